#pragma once
// CTreeGeometryCustomExporter: an export format that an outside program provides, named by a definition
// file (".dme", any case) in the installation's custom_exporters folder (the executable's folder followed
// by "/../custom_exporters"). A definition is an XML document (plain or gzip-compressed) whose root
// "DravolithMeshExporter" holds the settings as child elements, the first of each name counting:
// "Name" (the file-type list's name), "Extension" (without the dot), "Executable", "ExtraArguments" and
// "GameExporter" ("true" in any case makes a game format).
//
// RegisterCustomExporters, which the main window runs as the last step of its construction, reads every
// definition in the folder in listing order (names compared in lower case) and registers one exporter
// per valid definition under its lower-cased extension, so that of two definitions of one extension the
// later file wins. A definition that does not load, has another root, or has an empty extension, one
// with characters other than letters, digits, "_" and "-", or "xml" (the intermediate document's own
// format) or "dve" (engine models, which no exporter writes) is skipped with a console warning naming
// the file; one that replaces a registered format (a built-in one or an earlier definition) is
// registered with a notice.
//
// An export writes the geometry as a raw XML document, the output path with ".xml" in place of its
// extension, through the exporter registered under "xml", and runs the program on it (OrlRunProgram, which
// the compile command shares): the program's path and an argument list (ExtraArguments split as a
// command line is, with quotes grouping, then the document's path as one argument), never through a
// shell, so no text of the definition or the path is interpreted. The program is looked up in the custom_exporters folder, else taken as an absolute path,
// else as a bare name on the search path; any other relative path is refused. Its standard input is
// empty and its standard output is discarded; the last lines of its error output are printed when it
// fails. The document is deleted afterwards; a file that already lies at the document's path fails the
// export before anything is written, since the export would replace and then delete it.
//
// The program writes the output itself, beside the document under the same base name. An older file at
// the output path (or at the file a symbolic link there points to) is moved aside while the program runs
// and comes back when the export fails; it is removed once the export succeeded. The export fails, with
// a console message, when the program cannot be started, exits with a code other than 0, crashes, writes
// no output, runs longer than the time limit, or the user cancels the export (the program is then
// killed); whatever the program left at the output path is removed then.
//
// Threading: GUI thread only, as every export. The program runs while the export waits for it in short
// slices, which let the progress dialog's Cancel be noticed.

#include "export/core/CTreeGeometryExporter.h"

#include <string>

class CTreeGeometryCustomExporter : public CTreeGeometryExporter
{
public:
    CTreeGeometryCustomExporter(const std::string& strExtension, const std::string& strName,
                                const std::string& strExecutable, const std::string& strExtraArguments,
                                bool bGameExporter);
    // Leaves the registry when it is still entered there, handing its key back to the exporter it
    // replaced at registration (none: the key is removed).
    ~CTreeGeometryCustomExporter() override;
    CTreeGeometryCustomExporter(const CTreeGeometryCustomExporter&) = delete;
    CTreeGeometryCustomExporter& operator=(const CTreeGeometryCustomExporter&) = delete;

    bool IsGameExporter() const override { return m_bGameExporter; }
    std::string GetExtension() const override { return m_strExtension; }
    std::string GetName() const override { return m_strName; }
    const std::string& GetExecutable() const { return m_strExecutable; }
    const std::string& GetExtraArguments() const { return m_strExtraArguments; }

    // Enters the exporter under its extension, remembering the exporter it replaces there.
    void RegisterReplacing();

    // The installation's folder of definitions, without a trailing separator.
    static std::string GetFolder();
    // The longest time a program may run, in milliseconds (10 minutes unless set).
    static void SetTimeLimit(int nMilliseconds);
    static int GetTimeLimit();

protected:
    bool ExportFile() override;

private:
    // The program to start: its path, or empty with the reason in strError.
    std::string FindProgram(std::string& strError) const;
    // Runs the program on the document and waits for it; false (printed) when it did not end well.
    bool RunProgram(const std::string& strProgram, const std::string& strDocument) const;

    std::string m_strExtension;
    std::string m_strName;
    std::string m_strExecutable;
    std::string m_strExtraArguments;
    bool m_bGameExporter = false;
    // The exporter that held the key before this one was registered; not owned.
    CTreeGeometryExporter* m_pReplaced = nullptr;
    bool m_bRegistered = false;
};

// Registers the exporters of the definitions in the custom_exporters folder, first taking away those of
// an earlier call (each key goes back to what it replaced). The exporters live until the next call or
// the end of the program.
void RegisterCustomExporters();
