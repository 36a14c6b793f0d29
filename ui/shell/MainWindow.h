#pragma once
// MainWindow: the program's one top-level window and its application-services object (OrlSysApp). It is
// built in one of two modes. Head-less (command-line) mode suppresses the user interface: console
// output goes to standard output, no idle or draw pass is ever scheduled, the active document window is
// the command-line window, and OpenGL work runs in an offscreen context. Interactive mode loads the
// preferences and schedules idle and draw passes; its form, docks and document area come with the
// interactive window.
//
// Both modes publish the window as OrlSysApp::m_pOrlSysApp, create the ray-tracing device and apply the
// theme. The destructor deletes the command-line window (joining its worker threads), writes the
// program-binary cache of the run's shader programs (deletes it when the preference to keep it is off
// or its clearing was asked) and releases the programs with the shared context current, and then
// releases the ray-tracing device.
//
// Threading: GUI thread, except PrintToConsole and the two scheduling calls, which worker threads of a
// parallel loop may make (a scheduling request from such a thread is dropped).

#include "framework/CAppPreferences.h"
#include "framework/OrlSysApp.h"
#include "framework/OrlTimer.h"

#include <QMainWindow>
#include <QSurfaceFormat>

#include <memory>
#include <string>

class CTreeModel;
class CTreeWindow;
class CInstalledServices;
class QAction;
class QCursor;
class QOffscreenSurface;
class QOpenGLContext;
class QTimer;

class MainWindow : public QMainWindow, public OrlSysApp
{
    Q_OBJECT

public:
    MainWindow(bool bInteractive, bool bNoDocument, QWidget* pParent = nullptr);
    ~MainWindow() override;

    // --- Document windows ---
    // The command-line document window: bPreferLoading also answers a window being loaded.
    CTreeWindow* GetActiveTreeWindow(bool bPreferLoading) const;
    CTreeWindow* GetTreeWindowForModel(const CTreeModel* pModel);
    OrlDisplaySystem* GetTreeWindowForModel(const OrlDisplayObject* pModel) override;
    // Replaces the command-line document window by a new, empty one and returns it; the main window
    // owns it.
    CTreeWindow* NewCommandLineTreeWindow();
    OrlDisplaySystem* GetActiveDisplaySystem() override;

    // --- OpenGL ---
    // The surface format of document windows: multisampling from the preference (1, 2, 3 give 2, 4, 8
    // samples, anything else none), 24-bit depth, 8-bit stencil and alpha, double buffered, swap
    // interval 1.
    QSurfaceFormat GetTreeWindowGLFormat() const;
    static int SamplesForPreference(int nSamples);
    // Makes the shared context current: without a user interface an offscreen context with the
    // document-window format, made on the first call. False (and, once, "<dravolith error> No OpenGL
    // context: ..." on the console) when no context could be made current.
    bool MakeOpenGLCurrent() override;
    void MakeActiveWindowGlContextCurrent() override;

    // --- Theme ---
    // Applies the style sheet "app_data/style.css" (next to the executable's folder) with its pixel
    // lengths scaled by GetDisplayScaling, the 11-pixel application font and, with a user interface,
    // the document area's background. The argument is not used.
    void SlotChangeTheme(int nUnused = 0);
    // Every "<number>px" of the text with the number multiplied by fScale and truncated after adding
    // 0.25; a "px" without digits before it gets a 0.
    static QString ScaleStyleSheetLengths(const QString& strSheet, float fScale);

    // --- Requests and passes ---
    void ScheduleOnIdle(float fDelayMs) override;
    void ScheduleOnIdleDraw(float fDelayMs) override;
    void ScheduleRedrawPropertyBar(float fDelayMs);
    void RedrawPropertyBars(bool bRefill, bool bImmediate) override;
    void RedrawGenerationEditor(bool bRedrawView) override;
    void UpdateActiveToolBar() override;
    void RedrawMeshPreview(bool bFlag) override;
    void SetPropertyBarFilter(const std::string& strFilter) override;
    void RedrawAllDisplaySystems() override;
    void RedrawActiveDisplaySystem() override;
    void SelectionChanged(bool bImmediate) override;
    void StartInteractiveDegradationCompute() override;
    bool UseQuantumComputing() override;
    void BreakQuantumCompute() override;
    bool IsUserCausingComputes() override;

    // --- Console and mode ---
    using OrlSysApp::PrintToConsole;
    void PrintToConsole(const std::string& strText) const override;
    void SuppressGuiUpdates(bool bSuppress) override { m_bGuiSuppressed = bSuppress; }
    bool IsGuiSuppressed() const override { return m_bGuiSuppressed; }

    // --- Service operations ---
    ORL_GUID CreateUuid() override;
    bool IsCtrlDown() override;
    bool IsShiftDown() override;
    bool IsAltDown() override;
    bool IsCharacterDown(char c) override;
    bool IsActionKeyDown() override;
    bool IsMouseButtonDown(OrlMouseState::EMouseButtonType eButton) override;
    float GetDisplayScaling(bool bUnused) const override;
    int GetNumShadowSamples() override;
    static int ShadowSamplesForPreference(int nShadowSamples);
    bool IsWarningAboutNodeEditLosses() const override;
    bool UseSlidersOnPropertyBars() override;
    void ToggleSliders() override;
    bool HideSelectionOnEdit() override;
    EFanVisibility GetFanVisibility() override;
    void SetFanVisibility(EFanVisibility eVisibility) override;
    void EnableMultithreading(bool bEnable) override;
    float GetManHeight() const override;
    double GetTime() const override;
    std::string GetExePath() const override;
    RTCDevice GetEmbreeDevice() override { return m_pEmbreeDevice; }
    bool IsAutoSaving() const override { return m_bAutoSaving; }
    void BeginWaitCursor() override;
    void EndWaitCursor() override;
    int GetControlScheme() override;

    EEditMode GetEditMode() override;
    // Switches the active window to the mode when it differs (0 generator, 1 node, 2 free-hand editing).
    void ForceEditMode(EEditMode eMode) override;
    void ForceGeneratorEditing() override;
    void ForceNodeEditing() override;
    int GetFreeHandMode() override;
    Dravolith::EWindMode GetWindMode() const override;
    float GetControlPointSizeScalar() override;
    float GetNormalSize() const override;
    void UpdateHintFlags(const std::string& strText) override;
    OrlVec3 GetLookVector() override;
    OrlVec3 GetClickPoint() override;
    void UpdateNodeManipulators() override;
    void HideNextSwap() override;
    bool IsBeautyRender() override;
    bool IsSaving() const override;
    bool IsLoading() const override;
    bool IsUndoing() const override;
    bool VBOsActive() override;
    // Reports on the console that vertex buffers failed; drawing uses immediate mode from then on.
    void NotifyThatVBOsFailed(const std::string& strReason) override;

    // Reads the preferences from the settings store (interactive runs only) and hands the message
    // window's style to its owner; SavePreferences first takes the class-wide values back from their
    // owners.
    void LoadPreferences();
    void SavePreferences();
    // A curve (type 22) or UV-patch (type 23) property made by a generator for itself and marked custom;
    // null for other owners and types.
    OrlProperty* CreateCustomProperty(OrlDataType eType, OrlPropertyContainer* pOwner,
                                      const std::string& strName, bool bUnused) override;

    // --- Asset panes ---
    // Asset kinds as the panes number them.
    enum EAssetType
    {
        ASSET_MATERIAL = 1,
        ASSET_MESH = 2,
        ASSET_DISPLACEMENT = 3,
        ASSET_MASK = 4
    };
    // Brings the asset's pane to the front with the asset selected. With bIsIndex false, nValue is an
    // asset identifier; one the active model does not hold shows nothing and changes nothing.
    void EnsureAssetShowing(int nType, int nValue, bool bIsIndex);
    // The list position of the asset of that kind and identifier in the model's library; -1 when it
    // holds none. The library is not changed.
    static int AssetIndexForId(CTreeModel& cModel, int nType, int nId);
    void RepopulateAssetBars();
    void RefreshAssetPanes();

    // The size-all and rotate cursors, made on first use from "app_data/Cursors"; Qt's own shapes
    // when the bitmaps are missing.
    QCursor* GetSizeAllCursor();
    QCursor* GetRotateCursor();

    // --- Documents ---
    // The one load routine of every way of opening a document. Makes a new document window and reads the
    // file into it (strPath as UTF-8; bComputeDisabled switches the model's computation off). On success
    // the window is the command-line window, the file becomes the current file (unless bAsNew, which
    // leaves the document unnamed) and its folder is remembered under "FilterDirectories/Dravolith Model
    // Files (*.dvm)". On failure the document reader has said why on the console, the path leaves the
    // recent-file list, the window is deleted and there is no command-line window. True when the
    // document was read.
    bool LoadFile(const QString& strPath, bool bAsNew, bool bComputeDisabled);
    // The recent-file list under "recentFileList": the path (backslashes made "/") put in front, at most 16
    // entries, no duplicates. Nothing in command-line mode.
    void SetCurrentFile(std::string strPath);
    // Every entry equal to the path leaves the stored recent-file list.
    static void RemoveFromRecentFiles(const QString& strPath);
    static constexpr int c_nMaxRecentFiles = 16;
    // The file-read mark of the active document (a window being loaded first); false without one.
    bool IsActualFileLoad() const override;
    // File names relative to the active document's folder (the window being loaded first; the
    // executable's folder when there is no document or it has no folder yet). ConvertPathToAbsolute
    // drops a leading "*" and keeps anything with a ":" or a leading "//" as it is; an absolute path is
    // only cleaned; any other path is joined to the folder and cleaned.
    using OrlSysApp::ConvertPathToAbsolute;
    using OrlSysApp::ConvertPathToRelative;
    std::string ConvertPathToRelative(const std::string& strPath) const override;
    std::string ConvertPathToAbsolute(const std::string& strPath) const override;
    std::string GetDocumentFolder() const;

    // The autosave backup of a document file: in its folder, "~", the file name without its last
    // extension, and ".dvk" ("/trees/oak.dvm" gives "/trees/~oak.dvk"); empty for an empty name.
    static std::string BackupPath(const std::string& strFile);
    // Writes the backups of the modified documents that have a file name (a never-saved document has
    // no backup); answers how many were written.
    int WriteBackupsOfModifiedDocuments();
    // After an error the program cannot go on from (Abort in the shader error dialog): the backups are
    // written first, then the process ends at once with the status.
    void EndAfterFatalError(int nStatus) override;

    // --- Exports ---
    // Exports the command-line document to strExportFile through the exporter registered for its
    // extension (the game registry with bGame), with the export dialog's options for that file type,
    // read from strOptionsFile when it is not empty. The exporter is looked up before anything is
    // computed. Every failure is printed to standard output; true only when the file was written.
    bool ExportCommandLineTree(const std::string& strExportFile, const std::string& strOptionsFile,
                               bool bGame);
    // Triggers the export action that the other windows' Export buttons stand for; nothing without one.
    void LaunchExport();
    void SetLaunchExportAction(QAction* pAction) { m_pLaunchExportAction = pAction; }
    // Test exports of the command-line document into an existing directory: "Info.txt" with one line per
    // generator ("<name>: <nodes> nodes, <polygons> polygons") and eight 1024 x 1024 images
    // ("Full_<mode>.png" and "Branches_<mode>.png" for the modes Opacity, Color, Normal and AO), each
    // four views of the model from 90 degrees apart. Every failure is printed; true only when all nine
    // files were written.
    bool ExportTestData(const std::string& strDirectory, int nVersion);
    // One series of four test images named strPrefix + mode + ".png"; nVersion does not change them.
    bool ExportTestImages(const QString& strPrefix, int nVersion);
    // The image name parts of the test images, in order.
    static const char* const c_aszTestImageModes[4];
    // Re-seeds the command-line model: -1 gives every generator a new random seed, any other value
    // seeds the model with it. Nothing without a command-line document.
    void RandomizeCommandLineTree(int nSeed);
    // Sets a property of a generator of the command-line model; nothing without a command-line document.
    void EditCommandLineTreeProperty(const std::string& strGenerator, const std::string& strProperty,
                                     const std::string& strValue);

    // The preferences dialog's "Clear Shader Cache": the program-binary cache file is deleted when the
    // window closes instead of written.
    void RequestShaderCacheClearing() { m_bClearShaderCache = true; }

    CAppPreferences& Preferences() { return m_cPreferences; }
    const CAppPreferences& Preferences() const { return m_cPreferences; }

public slots:
    void OnIdle();
    void OnIdleDraw();
    void ScheduledPropertyBarRedraw();
    void SlotRecoverFromInteractiveDegradation();

protected:
    // Makes the offscreen context and surface; false with the reason when they cannot be used. The
    // context is current on the surface when it returns true.
    virtual bool CreateOffscreenContext(std::string& strReason);

private:
    // Deletes the file textures that no handle uses (all of them with bForce) with the context current;
    // nothing while no context was ever made, since then no texture exists. Called when a document
    // window closes and, forced, at shut-down.
    void FlushTextures(bool bForce);
    void StartTimer(QTimer* pTimer, float fDelayMs);
    bool IsWorkerInParallelRegion() const;

    // Pending work of the idle and draw passes.
    bool m_bSelectionChanged = false;
    bool m_bRedrawAllDisplaySystems = false;
    bool m_bRedrawActiveDisplaySystem = false;
    bool m_bRedrawGenerationEditor = false;
    bool m_bRedrawPropertyBar = false;
    bool m_bRefillPropertyBar = false;
    bool m_bUpdateToolBar = false;
    bool m_bRedrawMeshPreview = false;
    bool m_bMeshPreviewArgument = false;
    bool m_bRepopulateAssetBars = false;
    bool m_bRepaintNow = false;
    std::string m_strPendingPropertyFilter;

    std::string m_strExePath;
    QTimer* m_pIdleTimer = nullptr;
    QTimer* m_pIdleDrawTimer = nullptr;
    QTimer* m_pDegradationTimer = nullptr;
    QTimer* m_pPropertyBarTimer = nullptr;
    CAppPreferences m_cPreferences;
    OrlTimer m_cTimer;

    CTreeWindow* m_pLoadingTreeWindow = nullptr;
    CTreeWindow* m_pCommandLineTreeWindow = nullptr;
    // The model's services (InstallServices), installed while the window lives; the view notices among
    // them answer for the active tree window, which only a user interface has.
    std::unique_ptr<CInstalledServices> m_pServices;
    QAction* m_pLaunchExportAction = nullptr;

    bool m_abKeyDown[128] = {};
    bool m_bLeftButton = false;
    bool m_bMiddleButton = false;
    bool m_bRightButton = false;
    bool m_bVBOsFailed = false;
    bool m_bGuiSuppressed = false;
    bool m_bConstructing = true;
    bool m_bClosing = false;
    bool m_bModalOperation = false;
    bool m_bAutoSaving = false;
    bool m_bShowLaunchDialog = false;
    bool m_bClearShaderCache = false;
    RTCDevice m_pEmbreeDevice = nullptr;
    QCursor* m_pSizeAllCursor = nullptr;
    QCursor* m_pRotateCursor = nullptr;

    // The offscreen OpenGL context of head-less runs: made once; after a failure it is not tried again.
    enum class EGlState
    {
        NOT_TRIED,
        READY,
        FAILED
    };
    EGlState m_eGlState = EGlState::NOT_TRIED;
    QOffscreenSurface* m_pOffscreenSurface = nullptr;
    QOpenGLContext* m_pOffscreenContext = nullptr;
};
