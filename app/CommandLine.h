#pragma once
// The program's command line: what main reads from its arguments before anything else is built, and the
// exit status of each way the reading can end.
//
// Arguments from index 1 on are read one at a time, compared case-sensitively:
//   "-h"                prints the usage text; reading stops and the program ends with status 0;
//   "-export" file      the export file (relative: joined to the start directory); command-line mode;
//   "-export_game" file the same export file, written by a game exporter;
//   "-export_options" file  an export options (INI) file;
//   "-test" directory   test exports into the directory; command-line mode;
//   "-test_version" n   the version number of the test exports (0 when n is not a number);
//   anything else that is not empty and does not begin with "-" names the model document (the last one
//   named wins); other arguments are ignored.
// An option without its value prints "<dravolith error> Option '<option>' must be followed by a ...",
// and the program ends with status 1 before any window exists.
//
// A relative document path is joined to the start directory and made canonical when the file exists;
// a path to a missing file is kept (cleaned), so that loading it reports the missing file by name.

#include <QString>

struct SCommandLine
{
    // The program's exit status when reading ends the run: a usage error.
    static constexpr int c_nUsageError = 1;

    QString m_strStartDirectory;
    QString m_strDocument;
    QString m_strExportFile;
    QString m_strExportOptions;
    QString m_strTestDirectory;
    int m_nTestVersion = -1;
    // Cleared by "-export", "-export_game", "-test" and by a missing option value.
    bool m_bInteractive = true;
    // Cleared by a document path, "-export", "-export_game" and "-test".
    bool m_bNoDocument = true;
    // Set by "-export_game"; never cleared.
    bool m_bGame = false;
    // Cleared by "-h" and by a missing option value: the program ends with m_nExitStatus.
    bool m_bGoOn = true;
    int m_nExitStatus = 0;

    // Whether the run asks for an export or a test export (and so needs a document).
    bool WantsExport() const { return !m_strExportFile.isEmpty(); }
    bool WantsTest() const { return !m_strTestDirectory.isEmpty(); }
};

// Reads argv[1 .. argc-1] into sLine, whose start directory must be set. Writes the usage text and the
// messages of missing option values to standard output.
void ReadCommandLine(int argc, const char* const* argv, SCommandLine& sLine);

// The usage text, naming the formats of the two export registries, to standard output.
void PrintUsage();

// A path given on the command line: a relative one joined to the start directory with "/".
QString CommandLinePath(const QString& strStartDirectory, const QString& strPath);
