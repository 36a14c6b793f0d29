#pragma once
// CTreeGeometryExporter: one file format that compiled geometry can be written in. Each format is one
// object for the whole run, entered under its lower-case file extension into one of two registries: the
// plain (visual-effects) registry or the game registry, chosen by IsGameExporter. Everything that needs a
// format finds it there by the extension of an output path's file name (folders do not count).
//
// The built-in formats are entered by the registration list run at start-up (RegisterExporters, in
// ExporterRegistration.h), not by static initialisers, which a static library would drop. Custom formats
// may be entered later at run time. Registering under a taken key replaces the entry; unregistering
// removes the key whatever it maps to.
//
// Writing: an exporter opens its main output, its own side files and its texture files (the material
// step's maps and packed textures, through the transaction handed to them) in one CExportTransaction and
// commits it only when the export succeeded, so that after a failure or a cancel every older file of the export
// stays as it was.
//
// Threading: registration and lookups run on the GUI thread (or before it runs anything else).

#include "export/core/ExportProgress.h"
#include "geometry/SExportOptions.h"

#include <map>
#include <set>
#include <string>

class CTreeGeometry;
struct STreeGeometryBatch;

class CTreeGeometryExporter
{
public:
    using Registry = std::map<std::string, CTreeGeometryExporter*>;

    virtual ~CTreeGeometryExporter() = default;

    // Whether the exporter belongs to the game registry.
    virtual bool IsGameExporter() const { return false; }
    // The extension without the dot, lower case.
    virtual std::string GetExtension() const = 0;
    // The format's name in the file-type lists.
    virtual std::string GetName() const = 0;
    // The wind algorithm the format expects of the exported models; 4 expects none.
    virtual int GetWantedWindAlgorithm() const { return 4; }
    // True when game exports of the format group batches by wind geometry type.
    virtual bool GameExportGroupByWindGeometryType() const { return false; }
    // True when the exporter reads the compiled batches and nothing of the model's meshes (no chunk's
    // skin): an export whose model is not used again may then let the compile release the meshes as it
    // reads them (CTreeGeometry::SetReleasesSkins).
    virtual bool ReadsBatchesOnly() const { return false; }
    // Keeps the geometry and the path, then writes the file; true on success.
    bool Export(CTreeGeometry* pGeometry, const std::string& strPath);
    // Adds the export options that apply to the format, which the export dialog then shows. The base adds
    // none.
    virtual void SetupCombinedDialog(std::set<SExportOptions::EExportProperties>& /*setShown*/) {}

    // Enters the exporter under the key in its own registry, replacing any entry there.
    static void Register(const std::string& strExtension, CTreeGeometryExporter* pExporter);
    // Removes the key from the exporter's registry; an absent key is no error.
    static void Unregister(const std::string& strExtension, CTreeGeometryExporter* pExporter);

    // The lower-cased text after the last dot of a path's file name (the text after the last '/' or '\');
    // empty when the file name has no dot or ends in one.
    static std::string GetExtensionOfFilename(const std::string& strFilename);
    // The exporter of the plain registry for the file's extension; null when there is none.
    static CTreeGeometryExporter* GetExporterForFilename(const std::string& strFilename);
    // The same in the game registry.
    static CTreeGeometryExporter* GetGameExporterForFilename(const std::string& strFilename);
    // The game or plain registry's exporter for the file.
    static CTreeGeometryExporter* GetExporterForFilename(const std::string& strFilename, bool bGame);

    // Writes the geometry to the path through the exporter registered for the path's extension, in the game
    // registry when the geometry's options are for a game engine: names the root batch after the file,
    // makes the material variations and export names, prepares the geometry for the exporter
    // (PrepareForExport), then lets it write. False, with an error message, when no exporter is registered
    // for the path. Engine model files (".dve") are ExportEngineModel's.
    static bool ExportGeometry(CTreeGeometry* pGeometry, const std::string& strPath);
    // The root batch's name for an output path: the file name without its extension, blanks as "_".
    static std::string RootBatchName(const std::string& strPath);
    // An engine model (".dve"): the material file of every material of the model beside the path, and a
    // copy of the active tree window's document that records the texture format (none without a tree
    // window). The geometry is not written. False when the material file or the copy cannot be written.
    static bool ExportEngineModel(CTreeGeometry& cGeometry, const std::string& strPath);
    // Rewrites the vertex colours of the batch tree from the options' four channel choices (0 "0.0",
    // 1 "1.0", 2-4 red, green, blue, 5 the blend weight, 6 the occlusion, 7-9 red, green, blue times the
    // occlusion, any other 1.0), each vertex from its values before the rewrite.
    static void PackGameVertexColors(STreeGeometryBatch& sBatch, const SExportOptions& sOptions);
    // What every exporter reads ready made: when geometry, bones, leaf references or spines are exported,
    // the light's occlusion values, the batch tree and its preprocessing; packed vertex colours for game
    // exports; bones (with their children lists) and collision objects in export space; and the frame
    // count (the timeline's end frame for growth, the animation's length times its rate for wind, else 1).
    static void PrepareForExport(CTreeGeometry& cGeometry);

    // The file-dialog filters of a registry: "name (*.ext)" per exporter, sorted as byte strings and
    // joined with ";;"; empty for an empty registry.
    static std::string GetExportFilenameFilters(bool bGame);
    // The registry itself, created empty on first use.
    static const Registry& GetRegistry(bool bGame);

protected:
    // Adds the scene-unit, scale, axis-swap and flip options that every format which converts its
    // geometry's axes shows in the export dialog.
    static void AddTransformOptions(std::set<SExportOptions::EExportProperties>& setShown);
    // Adds the grouping, geometry, texture and wind-animation options that the animated scene formats
    // (Alembic, FBX) both show in the export dialog.
    static void AddAnimatedSceneOptions(std::set<SExportOptions::EExportProperties>& setShown);
    // The format's own export of m_pGeometry to m_strOutputPath.
    virtual bool ExportFile() = 0;
    // True once the user cancelled the running export (the export manager's flag; false without a manager).
    // Exporters ask between their steps; tests override it to cancel at a chosen question.
    virtual bool IsCancelled() const;

    // The file name of the export in progress.
    std::string m_strOutputPath;
    // The geometry being exported; not owned.
    CTreeGeometry* m_pGeometry = nullptr;

private:
    static Registry& Exporters(bool bGame);
};
