#pragma once
// CExportManager: drives the export of one model from the call that starts it to the written file. It
// shows the modal progress dialog (through the interface the window layer sets, CExportUi), builds the
// compiled geometry from the model and the export options, brings the model to the state the options ask
// for (growth at the timeline's end frame), gathers the export data, prepares the materials and lets the
// exporter registered for the output file's extension write the file. It then reports a failure, shows the
// optional summary, records the usage event and cleans up, leaving a growth or timeline-wind export's
// model at frame 0 again.
//
// SetProgress and WasCancelled are the progress and cancellation channel of every exporter and every
// long export step. While the progress dialog is hidden (always on the command line) they do nothing and
// WasCancelled answers false. Otherwise they let Qt process pending events so that the dialog repaints
// and its Cancel button works: SetProgress unless the message is unchanged, the previous fraction was at
// least 0.00001 and no more than 500 ms passed; WasCancelled only when more than 250 ms passed.
//
// Start answers how the export ended: written, failed or cancelled. A failure without a user interface
// is printed to standard output ("<dravolith error> Something went wrong when exporting [path].");
// with one it is shown in a warning box. A written export without a user interface prints one line,
// as batch tools do: "Wrote 3 files (/path/tree.obj, tree.dvmat, tree.mtl): 1234 vertices, 2345
// triangles." An exception thrown inside the export ends it as a failure.
//
// StartCombined exports several models at once, each to a file of its own, all files sharing one
// material set: equal materials of different models become one, other equal names are numbered
// ("Bark", "Bark 2"), and equal leaf shapes share one merged mesh index. It runs every model through the
// same steps as Start, with one progress dialog, one summary with a section per file and one usage event
// per model. CombineModels applies the same merge to geometries gathered elsewhere (the atlas preview).
//
// Threading: GUI thread only; one export at a time.

#include "framework/OrlTimer.h"
#include "geometry/SAtlasTransform.h"
#include "geometry/SUnwrapSettings.h"

#include <QString>

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

class CExportUi;
class CNode;
struct OrlVec2;
class CTreeGeometry;
class CTreeModel;
struct SExportOptions;

class CExportManager
{
public:
    enum EResult
    {
        EXPORT_WRITTEN = 0,
        EXPORT_FAILED = 1,
        EXPORT_CANCELLED = 2
    };

    // What becomes of the model after an export.
    enum class EModelAfter
    {
        // It is kept as it was: drawn, edited or exported again.
        KEPT,
        // It is destroyed without being drawn or computed again (the command line's one-shot export). A
        // still export whose exporter reads the compiled batches alone then lets the compile release the
        // model's meshes and render buffers as it reads them, so that the model's geometry and the
        // compiled one are not held at once. The written file is the same.
        DISCARDED
    };

    // The program's manager, created on first use.
    static CExportManager* Get();

    CExportManager();
    ~CExportManager();
    CExportManager(const CExportManager&) = delete;
    CExportManager& operator=(const CExportManager&) = delete;

    // The user interface of exports (not owned); null on the command line. Set once by the window layer.
    void SetUi(CExportUi* pUi) { m_pUi = pUi; }
    CExportUi* GetUi() const { return m_pUi; }
    // The unwrapped-mesh dialog's choices, which the exports started until they are cleared lay their
    // unwrapped textures out by (a game export keeps its atlas by material at the export's atlas size).
    // Without them the compiled geometry's own settings serve.
    void SetUnwrapSettings(const SUnwrapSettings& sSettings) { m_optUnwrapSettings = sSettings; }
    void ClearUnwrapSettings() { m_optUnwrapSettings.reset(); }
    const SUnwrapSettings* GetUnwrapSettings() const
    {
        return m_optUnwrapSettings.has_value() ? &*m_optUnwrapSettings : nullptr;
    }

    // Exports the model to the path with the options and returns when everything is done. The usage
    // data, already holding the chosen options, is completed with the model's polygon and bone counts and
    // recorded. Options that ask for texture unwrapping, or for lightmap coordinates in a game export,
    // fail the export with a message: those steps are not available yet.
    EResult Start(CTreeModel* pModel, const SExportOptions& sOptions, const QString& strPath,
                  std::map<std::string, std::string>& mapUsageData, EModelAfter eModel = EModelAfter::KEPT);

    // Exports every model to folder + "/" + its name + suffix (suffix "." and the extension) with one
    // shared material set, and answers each model's result in model order. The names, one per model,
    // are made unique in place (a second "Oak" becomes "Oak_2", compared ignoring case). Refused as a
    // whole, with a message and nothing written, when the names do not match the models, when a name
    // is empty or holds "/", "\" or ".." (so is the shared atlas's name when the options ask for it), or
    // when a model's animation cannot run. Without growth or collisions recomputed: every model is
    // exported as it stands. Textures asked to be unwrapped go into one shared atlas (or set of UDIM
    // tiles) named after the atlas name, over every model's groups; without a display, or when its maps
    // cannot be made, no model is written. A cancel during one model still enters the later ones,
    // which stop at their first check. The atlas adjustments serve the shared atlas.
    std::vector<EResult> StartCombined(const std::vector<CTreeModel*>& vModels,
                                       std::vector<std::string>& vNames, const SExportOptions& sOptions,
                                       const QString& strFolder, const QString& strSuffix,
                                       const QString& strAtlasName,
                                       const std::map<std::string, SAtlasTransform>& mapAtlasAdjustments,
                                       std::map<std::string, std::string>& mapUsageData);
    // The merge of StartCombined over geometries already gathered, each with the model it was built
    // from: their chunks are rewritten to the shared identifiers and their material maps filled from the
    // shared set, and the target's material map becomes a copy of that set.
    void CombineModels(CTreeGeometry* pTarget, const std::vector<CTreeGeometry*>& vGeometries,
                       const SExportOptions& sOptions);

    // True exactly while the progress dialog is visible.
    bool IsExporting() const;
    // The options of the export in progress (the compiled geometry's copy); null when none runs.
    const SExportOptions* GetCurrentOptions() const;

    // Reports progress: a short message and a fraction from 0 to 1.
    // Node texture exports: the node's (or the nodes') own geometry gathered into a capture and drawn into
    // image files. Each answers the file name chosen (or given), empty when the user cancelled or the
    // colour map could not be written. The tile texture writes the colour map to the name and every other
    // mapped layer of the material, and the height, beside it (stem + "_" + layer name).
    std::string ExportTileTexture(CNode* pNode, const OrlVec2& vecSize, const std::string* pPath);
    std::string ExportBlendTexture(CNode* pNode, const OrlVec2& vecSize);
    std::string ExportBlendedMaterial(const std::vector<CNode*>& vNodes, const OrlVec2& vecSize);
    // True when the last texture export had a file but wrote no colour map.
    bool LastCaptureFailed() const { return m_bCaptureFailed; }
    // A file the running export has put in place (its transaction committed it); the list starts empty
    // with every export.
    void NoteWritten(const std::string& strPath) { m_vPutInPlace.push_back(strPath); }

    void SetProgress(const QString& strMessage, float fFraction);
    // True after the user pressed Cancel in the progress dialog.
    bool WasCancelled();

private:
    // Brings the model to the state the options ask for (growth at the timeline's end frame), gathers its
    // export data into the geometry, prepares the materials, lays out lightmap coordinates and unwraps the
    // textures when the export asks for them. False (reported) when either could not be made.
    bool PrepareModel(const SExportOptions& sOptions);
    // Lays out the current geometry's lightmap coordinates at its model's resolution (the billboard
    // size for "Billboard only"). False (reported on the console) when they could not be laid out.
    bool LayOutLightmap(const SExportOptions& sOptions);
    // Unwraps the current geometry's texture coordinates into its atlas or UDIM tiles and renders their
    // maps (game exports: an atlas by material at the export's atlas size). False (reported on the
    // console) when the maps could not be made, and when the export was cancelled meanwhile.
    bool UnwrapTextures(const SExportOptions& sOptions);
    // The export proper of the current geometry: the registered exporter writes the file; a failure that
    // was not cancelled is reported. Exceptions end it as a failure.
    EResult Run();
    // The clean-up after an export: dialog closed, timeline frame 0 after growth or timeline wind, the
    // geometry deleted, the cursor restored, the active view redrawn.
    void Done();
    // The end every run shares: the geometry deleted, the cursor restored, the active view redrawn.
    void ReleaseRun();
    // The failure box, or its line on standard output without a user interface.
    void ReportFailure(const QString& strPath);
    // A file's time of change and size, or nothing when there is no such file.
    using TFileStamp = std::optional<std::pair<qint64, qint64>>;
    // The line on standard output, without a user interface, that says what an export wrote: the target
    // first when it is new or changed since its stamp before the export (cBefore) or the export put it in
    // place, then the other files the export put in place (by name beside the target, then by path
    // elsewhere, each in the order of their names), and the vertices (the batches' points, as the files hold
    // them) and triangles (a quad counts two) of the compiled geometry. Files that other programs write
    // into the same folder meanwhile are not the export's.
    void ReportWritten(const QString& strPath, const TFileStamp& cBefore);
    static TFileStamp FileStamp(const QString& strPath);
    // Restarts the progress timer and, with a user interface, sets the wait cursor and shows the cleared
    // progress dialog at 0 (shown only when the program has a GUI).
    void BeginProgress();
    // The summary of the exported geometries, shown only with a user interface and when asked for.
    void Summary(const std::vector<CTreeGeometry*>& vGeometries, const std::vector<std::string>& vNames,
                 const QString& strFolder, const QString& strSuffix);
    // One usage event per geometry, with its model's polygon and bone counts.
    void Analytics(const std::vector<CTreeGeometry*>& vGeometries,
                   std::map<std::string, std::string>& mapUsageData);
    // Lets Qt process pending events once and restarts the progress timer.
    enum class ECapture
    {
        TILE,
        BLEND,
        BLENDED_MATERIAL
    };
    std::string ChooseImageFile(CNode* pNode);
    bool Capture(const std::vector<CNode*>& vNodes, const OrlVec2& vecSize, const std::string& strFile,
                 ECapture eCapture);
    void ProcessEvents(bool bRepaint);
    // True when the progress dialog may be shown: a user interface is set and the program has a GUI.
    bool HasGui() const;
    // True while an export (single or combined) runs.
    bool IsBusy() const { return m_pGeometry != nullptr || !m_vCombined.empty(); }
    // Refusals of a combined export that come before anything is computed; false with the message.
    bool CheckCombined(const std::vector<CTreeModel*>& vModels, const std::vector<std::string>& vNames,
                       const SExportOptions& sOptions, const QString& strFolder, const QString& strSuffix,
                       const QString& strAtlasName, std::string& strRefusal) const;

    // Steps shared by both exports.
    // True when the options ask for texture unwrapping into an atlas.
    static bool AsksForUnwrap(const SExportOptions& sOptions);
    // True when lightmap coordinates are asked for and the game format of the path writes them.
    static bool AsksForLightmap(const SExportOptions& sOptions, const QString& strPath);
    // Runs the step; an exception thrown inside it is reported as an error of the export to the path,
    // and false is returned.
    static bool Guarded(const QString& strPath, const std::function<void()>& fnStep);
    // The random state of the wind at the start of every animated export, so that equal models give
    // equal files on every run, whatever the view's wind did before.
    static constexpr std::uint32_t c_uiExportWindSeed = 20261219u;

    CTreeModel* m_pModel = nullptr;
    std::unique_ptr<CTreeGeometry> m_pGeometry;
    // The geometries of a combined export, one per model; the one being exported is lent to m_pGeometry.
    std::vector<std::unique_ptr<CTreeGeometry>> m_vCombined;
    QString m_strPath;
    CExportUi* m_pUi = nullptr;
    std::optional<SUnwrapSettings> m_optUnwrapSettings;
    OrlTimer m_cProgressTimer;
    float m_fPreviousFraction = 0.0f;
    bool m_bCaptureFailed = false;
    std::vector<std::string> m_vPutInPlace;
};
