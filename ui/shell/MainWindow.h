#pragma once
// MainWindow: the program's one top-level window and its application-services object (OrlSysApp). It is
// built in one of two modes. Head-less (command-line) mode suppresses the user interface: console
// output goes to standard output, no idle or draw pass is ever scheduled, the active document window is
// the command-line window, and OpenGL work runs in an offscreen context. Interactive mode loads the
// preferences and schedules idle and draw passes.
//
// The interactive window builds the form (Ui_MainWindow) with its menus, the document area in which every
// open document is a tree window in a tab, and the docks around it: the generation editor and the
// property bar on the left, the asset panes, the Output console and the hidden timeline and rule-script
// docks on the right and at the bottom. It routes undo, redo and selection changes to the document of the
// active tab and keeps the menus' enabled states and labels (UpdateMenuStates).
//
// Both modes publish the window as OrlSysApp::m_pOrlSysApp, create the ray-tracing device and apply the
// theme. The destructor deletes the command-line window (joining its worker threads), writes the
// program-binary cache of the run's shader programs (deletes it when the preference to keep it is off
// or its clearing was asked) and releases the programs with the shared context current, and then
// releases the ray-tracing device.
//
// Threading: GUI thread, except PrintToConsole and the two scheduling calls, which any thread may make: a
// scheduling request from a worker inside a parallel region is dropped, one from any other thread is
// carried out on the GUI thread; console text from another thread reaches the console through the GUI
// thread.

#include "framework/CAppPreferences.h"
#include "framework/OrlSysApp.h"
#include "framework/OrlTimer.h"
#include "ui/properties/CPropertyBarHost.h"
#include "ui/shell/CSaveFilenameHost.h"
#include "ui/shell/Ui_MainWindow.h"

#include <QFileDialog>
#include <QMainWindow>
#include <QPointer>
#include <QSurfaceFormat>

#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

struct SAtlasTransform;
class CAddTemplateDialog;
class CAssetDisplacementPane;
class CAssetMaskPane;
class CAssetMaterialPane;
class CAssetMaterialSetPane;
class CAssetMeshPane;
class CConsolePlainText;
class CDisplaySystemGroupWidget;
class CGenerationEditor;
class CHelpLinks;
class CMiniColorDialog;
class CPropertyBar;
class CRenderModeImageDialog;
class CRenderPhotoDialog;
class CScriptPane;
class CSplineEditorDialog;
class CTimelineDockWidget;
class CTreeModel;
class CTreeWindow;
class CInstalledServices;
class CViewCursors;
class QAction;
class QNetworkAccessManager;
class QNetworkReply;
class QCursor;
class QDockWidget;
class QFontMetrics;
class QLabel;
class QLineEdit;
class QMdiSubWindow;
class QOffscreenSurface;
class QOpenGLContext;
class QTabBar;
class QTimer;
class QUrl;

class MainWindow : public QMainWindow,
                   public Ui::MainWindow,
                   public OrlSysApp,
                   public CPropertyBarHost,
                   public CSaveFilenameHost
{
    Q_OBJECT

public:
    MainWindow(bool bInteractive, bool bNoDocument, QWidget* pParent = nullptr);
    ~MainWindow() override;

    // --- Document windows ---
    // The command-line document window with the interface suppressed; otherwise the window being loaded
    // when bPreferLoading asks for it, else the tree window of the document area's current tab.
    CTreeWindow* GetActiveTreeWindow(bool bPreferLoading) const;
    // The command-line window with the interface suppressed; otherwise the first tab's window (in
    // creation order) that holds the model.
    CTreeWindow* GetTreeWindowForModel(const CTreeModel* pModel);
    OrlDisplaySystem* GetTreeWindowForModel(const OrlDisplayObject* pModel) override;
    // Replaces the command-line document window by a new, empty one and returns it; the main window
    // owns it.
    CTreeWindow* NewCommandLineTreeWindow();
    OrlDisplaySystem* GetActiveDisplaySystem() override;
    // Shows a new tree window in a maximised tab of the document area: its group widget (parented to the
    // main window, in the document windows' surface format), InitializeGui, OnCreate and the keyboard
    // focus. The tab's OpenGL widget owns the tree window from then on.
    CDisplaySystemGroupWidget* createTreeWindowWidget(CTreeWindow* pWindow);
    // The tree window a document tab shows; null for none.
    static CTreeWindow* TreeWindowOfSubWindow(const QMdiSubWindow* pSubWindow);
    // The tree windows of the document area's tabs, in creation order.
    std::vector<CTreeWindow*> GetTreeWindows() const;

    // --- Undo, redo and selection (MainWindowUndo.cpp); all on the active document ---
    void AddToUndoBuffer(OrlSandboxIcon* pObject, const std::string& strLabel, bool bFlag) override;
    void RestorePreviousUndoBuffer() override;
    void UndoSelection();
    void RedoSelection();
    // Select or deselect everything of the active document; its own properties leave the page.
    void SelectAll(bool bSelect, bool bUnused) override;
    // Shows the active document window's own properties in the property bar.
    void ShowActiveWindowProperties() override;
    void ClearPropertyBar();

    // --- The property bar's requests (MainWindowPropertyBar.cpp) ---
    void AddPropertyToFavorites(std::string strType, std::string strName) override;
    void RemovePropertyFromFavorites(std::string strType, std::string strName) override;
    void ClearFavorites(std::string strType) override;
    std::string GetPropertyTab() override;
    void SetPropertyBarHighlight(const std::string& strName) override;
    CTreeModel* GetActivePropertyModel() override;
    OrlSandboxIcon* GetActiveWind() override;
    OrlSandboxIcon* GetActiveLight() override;
    void RunPropertyBarCommand(ECommand eCommand) override;
    void OpenPropertyBarUrl(const std::string& strUrl) override;

    // --- Form and menus (MainWindowMenus.cpp) ---
    // Enabled states, labels and check marks of the menus; nothing while the interface is suppressed.
    void UpdateMenuStates() override;
    // The text shortened in the middle ("..." in place of the dropped characters) so that it is narrower
    // than nLimit pixels; the text itself when it already fits or when no shortening fits.
    static QString Eliditide(const QString& strText, int nLimit, const QFontMetrics& cMetrics);
    // The sub-window-activation handling of the document area.
    void setupWindowActions();
    // The menu entries whose commands the program does not have yet; UpdateMenuStates keeps them
    // disabled.
    std::vector<QAction*> UnavailableEntries() const;
    // The full-screen mode: 0 normal, 1 full screen, 2 full screen without bars.
    int GetFullscreenMode() const { return m_nFullscreenMode; }

    // --- Window layout (MainWindowLayout.cpp) ---
    // Mode 1 and 2 show the window full screen, 2 also hides every dock; 0 shows it maximised. Entering
    // mode 2 stores the dock and tool-bar state under "MainWindow/Geometry"; leaving it brings that state
    // back. The same mode again, or one outside 0 to 2, changes nothing.
    void SetFullscreenMode(int nMode);
    // The next mode: 0, 1, 2 and 0 again (Alt+Return).
    void StepFullscreen();
    // Stores the dock and tool-bar state under "MainWindow/State" unless the layout was reset in this run.
    void SaveWindowState();
    bool IsLayoutReset() const { return m_bLayoutReset; }
    // The default widths of the left dock column (generation editor and properties) and of the right one
    // (the asset panes and the output) for a window nWidth pixels wide: 30 % and 16 % of it, within 420
    // to 500 and 200 to 340 pixels, so that the row names fit in the properties' name column (at most
    // 35 % of its width) and the view keeps more than half the width.
    static void DefaultDockWidths(int nWidth, int& nLeft, int& nRight);
    // Gives the dock columns their default widths for the window's width. The window does so after
    // opening and at every resize, until a stored layout is restored or the user presses on the window's
    // own area between the docks (where their separators are dragged).
    void FitDocksToWidth();

    // The docks (null without the interface).
    CPropertyBar* GetPropertyBar() const { return m_pPropertyBar; }
    CGenerationEditor* GetGenerationEditor() const { return m_pGenerationEditor; }
    CAssetMaterialPane* GetMaterialPane() const { return m_pMaterialPane; }
    CAssetMaterialSetPane* GetMaterialSetPane() const { return m_pMaterialSetPane; }
    CAssetMeshPane* GetMeshPane() const { return m_pMeshPane; }
    CTimelineDockWidget* GetTimelineDock() const { return m_pTimelineDock; }
    CScriptPane* GetScriptPane() const { return m_pScriptPane; }
    CSplineEditorDialog* GetSplineEditorDialog() const { return m_pSplineEditorDialog; }
    // The one add-template popup, made at the first call; its clicks add templates through the
    // generation editor.
    CAddTemplateDialog* GetAddTemplateDialog();
    // Shows the add-template popup with its top-left corner at the global point.
    void ShowAddGeometryDialog(const QPoint& ptGlobal);
    // What a new tree window's menus borrow of the main window: the generation editor's templates, the
    // add-template popup and the export command (MainWindowView.cpp).
    void GiveTreeWindowHooks(CTreeWindow& cWindow);
    QLineEdit* GetSearchHelpEdit() const { return m_pSearchHelpEdit; }

    // --- OpenGL ---
    // The surface format of document windows: multisampling from the preference (1, 2, 3 give 2, 4, 8
    // samples, anything else none), 24-bit depth, 8-bit stencil and alpha, double buffered, swap
    // interval 1.
    QSurfaceFormat GetTreeWindowGLFormat() const;
    int GetViewSampleCount() const override;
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
    // The rule scripts' refresh of the property bar and their long-run question (MainWindowRuleScript.cpp).
    void ScheduleRedrawPropertyBar(int nMilliseconds) override;
    ELongScriptAnswer AskToStopRuleScript() override;
    void RedrawPropertyBars(bool bRefill, bool bImmediate) override;
    void RedrawGenerationEditor(bool bRedrawView) override;
    // The timeline dock refreshes its controls from the active model.
    void UpdateTimeline() override;
    // The set of generators changed: the generation editor lays its graph out again and repaints.
    void OrganizeSandbox(bool bNow) override;
    void UpdateActiveToolBar() override;
    void RedrawMeshPreview(bool bFlag) override;
    void RedrawMaterialPreview() override;
    void SetPropertyBarFilter(const std::string& strFilter) override;
    void RedrawAllDisplaySystems() override;
    void RedrawActiveDisplaySystem() override;
    // The free-hand panel refreshes its controls; the active tree window's hover follows the panel's tools.
    void UpdateFreeHandGUI() override;
    void UpdateFreeHand() override;
    void SelectionChanged(bool bImmediate) override;
    void StartInteractiveDegradationCompute() override;
    bool UseQuantumComputing() override;
    double GetComputeBudgetGigabytes() override;
    void BreakQuantumCompute() override;
    bool IsUserCausingComputes() override;

    // --- Console and mode ---
    using OrlSysApp::PrintToConsole;
    // Standard output; with a window also the Output dock's console, both inside the named critical
    // section "PrintToConsole", standard output then flushed with each refresh of the console. What the
    // console does with the text happens after it, on the GUI thread.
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
    // The active tree window's choice of coordinates for its handles; false without one.
    bool IsUsingLocalCoordinates() override;
    float GetDisplayScaling(bool bUnused) const override;
    // Passed unchanged to the shared colour picker; nothing on the command line, which has none.
    void EditColor(const std::string& strTitle, const QColor& cColor, QObject* pReceiver, const char* pSlot,
                   const QPoint& cPos) override;
    void DisconnectColor(QObject* pReceiver, const char* pSlot) override;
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
    // --- Help (MainWindowHelp.cpp) ---
    // The one opener of addresses: http and https addresses, and file addresses of existing files in the
    // data folder (app_data), go to the desktop; any other is refused with a console warning.
    void OpenURLInNativeBrowser(const std::string& strUrl) override;
    void ShowHelpForPropertyGroup(const OrlPropertyContainer* pOwner, const std::string& strGroup) override;
    // Opens an endpoint's address (CHelpLinks::EEndpoint), or says once that its setting is empty.
    void OpenEndpointAddress(int nEndpoint, const QString& strAddress);
    // The window's builder of help and web addresses (made at its first use).
    const CHelpLinks& HelpLinks();
    // The version text "9.5.1 ", the full name " Zerodar 9.5.1 " and the empty suffix.
    static void GetVersionDetails(std::string& strVersion, std::string& strFullName, std::string& strSuffix);
    // How long the update check waits for its whole reply; 0, the default, is the standard 10 s. Tests
    // shorten it.
    void SetUpdateCheckTimeout(int nMs) { m_nUpdateTimeoutMs = nMs; }
    void ForceNodeEditing() override;
    int GetFreeHandMode() override;
    Dravolith::EWindMode GetWindMode() const override;
    float GetControlPointSizeScalar() override;
    float GetNormalSize() const override;
    void UpdateHintFlags(const std::string& strText) override;
    OrlVec3 GetLookVector() override;
    OrlVec3 GetClickPoint() override;
    bool OneTimeWarning(EOneTimeWarning eKind) override;
    void UpdateNodeManipulators() override;
    void HideNextSwap() override;
    bool IsBeautyRender() override;
    bool IsSaving() const override;
    bool IsLoading() const override;
    // The active document is applying an undo or redo step.
    bool IsUndoing() const override;
    bool VBOsActive() override;
    // Reports on the console that vertex buffers failed; drawing uses immediate mode from then on.
    void NotifyThatVBOsFailed(const std::string& strReason) override;

    // Reads the preferences from the settings store (interactive runs only) and hands the message
    // window's style to its owner; SavePreferences first takes the class-wide values back from their
    // owners.
    void LoadPreferences();
    void SavePreferences();
    // A curve (type 22) or UV-patch (type 23) property made by a generator for itself and marked custom
    // (CGenerator::CreateCustomColumn); null for other owners and types.
    OrlProperty* CreateCustomProperty(OrlDataType eType, OrlPropertyContainer* pOwner,
                                      const std::string& strName, bool bSaved) override;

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
    void EnsureAssetShowing(int nType, int nValue, bool bIsIndex) override;
    // Forwards every argument to the one curve editor dialog.
    void EditSplines(const std::vector<CEditSpline>& vSplines, int nMode, const QPoint& ptPos, float fMin,
                     float fMax, int nParentLevel) override;
    // The list position of the asset of that kind and identifier in the model's library; -1 when it
    // holds none. The library is not changed.
    static int AssetIndexForId(CTreeModel& cModel, int nType, int nId);
    void RepopulateAssetBars();
    // The same for the material-set pane alone: after a material's preview picture was rendered, its
    // member rows show the new picture.
    void RepopulateMaterialSetBar();
    void RefreshAssetPanes();

    // Delivers a release of the left button with no button held to the window at once, so that the
    // recorded button states all become released.
    void ForceMouseUp();

    // The size-all and rotate cursors, made on first use from "app_data/Cursors"; Qt's own shapes
    // when the bitmaps are missing.
    QCursor* GetSizeAllCursor();
    QCursor* GetRotateCursor();

    // --- File dialogs (MainWindowFileDialogs.cpp) ---
    // Every dialog starts in the folder remembered for its filter ("FilterDirectories/" and the filter),
    // remembers the folder of the chosen file and holds the idle passes while it runs; a cancelled dialog
    // answers nothing and remembers nothing. The open dialog starts in the samples folder when no folder
    // is remembered or the remembered one has gone, and is the program's own unless the native-dialog
    // preference is on; the save dialog starts in the home folder until a file is saved with its filter.
    // A starting path with a folder is taken as it is; a bare name is put in the remembered folder.
    QString GetOpenFilename(QWidget* pParent, const QString& strCaption, const QString& strFilter,
                            const QString& strStart, QFileDialog::Options eOptions = {});
    QStringList GetOpenFilenames(QWidget* pParent, const QString& strCaption, const QString& strFilter,
                                 const QString& strStart, QFileDialog::Options eOptions = {});
    // The services' forms: the main window's dialogs with it as parent (the save dialog proposes the
    // suggested name in the remembered folder).
    std::string GetOpenFilename(const std::string& strCaption, const std::string& strFilter) override;
    std::string GetOpenFilenameAt(QWidget* pParent, const std::string& strCaption,
                                  const std::string& strFilter, const std::string& strPath) override;
    std::vector<std::string> GetOpenFilenames(QWidget* pParent, const std::string& strCaption,
                                              const std::string& strFilter) override;
    std::string GetSaveFilename(const std::string& strCaption, const std::string& strFilter,
                                const std::string& strSuggestedName) override;
    // bCallerRedraws: the caller redraws the view and passes the pending events itself once its command
    // is done (the export), so that the dialog's end asks for neither.
    QString GetSaveFilename(QWidget* pParent, const QString& strCaption, const QString& strFilter,
                            const QString& strStart, QFileDialog::Options eOptions = {},
                            QString* pSelectedFilter = nullptr, bool bCallerRedraws = false);
    // GetSaveFilename with the default options, for the widgets that ask their window.
    QString AskSaveFilename(QWidget* pParent, const QString& strCaption, const QString& strFilter,
                            const QString& strStart) override;
    // The services' save dialog over the main window, with bCallerRedraws as GetSaveFilename has it.
    std::string SaveFilenameOverWindow(const std::string& strCaption, const std::string& strFilter,
                                       const std::string& strSuggestedName, bool bCallerRedraws);

    // --- Documents ---
    // The one load routine of every way of opening a document. Makes a new document window and reads the
    // file into it (strPath as UTF-8; bComputeDisabled switches the model's computation off). On success
    // the window is the command-line window, the file becomes the current file (unless bAsNew, which
    // leaves the document unnamed) and its folder is remembered under "FilterDirectories/Dravolith Model
    // Files (*.dvm)". On failure the document reader has said why on the console, the path leaves the
    // recent-file list, the window is deleted and there is no command-line window. In the program's
    // window a document that was read opens in a new tab instead of becoming the command-line window.
    // True when the document was read.
    bool LoadFile(const QString& strPath, bool bAsNew, bool bComputeDisabled);
    // The recent-file list under "recentFileList": the path (backslashes made "/") put in front, at most 16
    // entries, no duplicates; the current tab is titled after the file name ("oak.dvm[*]", "New
    // Dravolith[*]" for an empty path) with the full path as its tool tip. Nothing in command-line mode.
    void SetCurrentFile(std::string strPath);
    // Forgets the active document's file name: it is untitled from then on.
    void ClearSaveInfo();
    // Every entry equal to the path leaves the stored recent-file list.
    static void RemoveFromRecentFiles(const QString& strPath);
    static constexpr int c_nMaxRecentFiles = 16;
    // Rebuilds the "Recents" menu from the stored list; the placeholder stands disabled for an empty one.
    void UpdateRecentFileMenu();
    // The text of the recent-file entry at nIndex (from 0): "&1 " to "&9 " before the first nine paths,
    // three blanks before the others; an "&" of the path is doubled so that it shows as itself.
    static QString RecentFileEntryText(int nIndex, const QString& strPath);
    // The actions of the "Recents" menu made for the stored files, in menu order.
    const std::vector<QAction*>& GetRecentFileActions() const { return m_vRecentActions; }

    // --- Saving and closing (MainWindowSaving.cpp) ---
    // Writes the active document to its file; a document never saved, or opened from an autosave backup
    // ("~" names), asks for a name instead. True when it was written.
    bool Save();
    // Asks for a name and writes the active document there (bWithAssets copies its files beside it); the
    // old name's backup goes once the new file is written. True when it was written.
    bool SaveAs(bool bWithAssets);
    // The close questions of the active document (unconfirmed unembedded meshes, unsaved changes); true
    // when it may close.
    bool AllowClose();
    // Asks before a command drops per-node edits; "Always Yes" stops the question for the preferences'
    // lifetime. Yes without a user or with the warning off.
    bool OkayToClearNodeEdits(int nEdits) override;
    // 0 "Generator", 1 "Generator (clearing the conflicting node edit)", 2 "Node", 3 "Cancel" or closed.
    int ResolveNodeGeneratorConflict(const std::string& strText, const std::string& strInformative) override;
    // Copies one file; never over an existing target (false then).
    bool CopyFileTo(const std::string& strFrom, const std::string& strTo) const override;
    // The text of the node-edit question for a count.
    static QString NodeEditLossText(int nEdits);

    // --- Autosave and recovery (MainWindowAutosave.cpp) ---
    // (Re)starts the single-shot autosave timer from the preferences; stopped while autosave is off.
    void ScheduleAutoSave();
    // The timer's interval for an interval in minutes: never under the preferences' least interval.
    static int AutosaveIntervalMs(float fMinutes);
    // The autosave timer; null before the first scheduling with autosave on.
    QTimer* GetAutosaveTimer() const { return m_pAutosaveTimer; }
    // At start-up: offers the backup that "LastBackupFile" names when it still exists. Yes opens it, No
    // keeps it for the next start, "No (and delete the file)" deletes it; closing the box keeps it.
    void CheckForBackupRecovery();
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
    // A file the backup rule can have named: its name begins with "~" and ends with ".dvk".
    static bool IsBackupFile(const std::string& strFile);
    // Writes the backups of the modified documents that have a file name (a never-saved document has
    // no backup), those in the tabs included; answers how many were written.
    int WriteBackupsOfModifiedDocuments();
    // After an error the program cannot go on from (Abort in the shader error dialog): the backups are
    // written first, then the process ends at once with the status.
    void EndAfterFatalError(int nStatus) override;

    // --- Exports ---
    // Exports the command-line document to strExportFile through the exporter registered for its
    // extension (the game registry with bGame), with the export dialog's options for that file type,
    // read from strOptionsFile when it is not empty. The exporter is looked up before anything is
    // computed. Every failure is printed to standard output; true only when the file was written. The
    // model is not drawn again afterwards (the program ends): the export may release its meshes.
    bool ExportCommandLineTree(const std::string& strExportFile, const std::string& strOptionsFile,
                               bool bGame);
    // The export order of uiWindows windows in creation order with the one at uiActive first: each is
    // appended in turn, and when the active one has just been appended behind another, the first and
    // the last entries change places.
    static std::vector<std::size_t> ExportOrder(std::size_t uiWindows, std::size_t uiActive);
    // "Sequential" file names: the base name, then base name + "_2", "_3", ...
    static std::vector<std::string> SequentialExportNames(const QString& strBaseName, std::size_t uiCount);
    // Two sets of atlas adjustments are the same when they hold the same names and every value differs
    // by less than 1e-5.
    static bool SameAtlasAdjustments(const std::map<std::string, SAtlasTransform>& mapA,
                                     const std::map<std::string, SAtlasTransform>& mapB);
    // Triggers the export action that the other windows' Export buttons stand for; nothing without one or
    // while it is disabled (no document).
    void LaunchExport();
    // The wind wizard on the active document's wind object; nothing without a document.
    void RunWindWizard();
    // File > Render photo...: the photo dialog over the active tree window, through the view's active or
    // selected scene camera when there is one (taken before the selection is cleared and shown in the view
    // while the dialog is up); nothing without a tree window.
    void SlotRenderPhoto();
    CRenderPhotoDialog* GetPhotoDialog() const { return m_pPhotoDialog; }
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
    bool IsShaderCacheClearingRequested() const { return m_bClearShaderCache; }
    // The factor that turns lengths in one scene unit into another (CAppPreferences::EHeightIndicator).
    static float UnitConversionFactor(int nFrom, int nTo);
    // The compiler tool the compile command runs: "Dravolith Compiler" in the executable's folder unless
    // another path was set (an empty path goes back to that).
    std::string CompilerToolPath() const;
    void SetCompilerToolPath(const std::string& strPath) { m_strCompilerTool = strPath; }

    CAppPreferences& Preferences() { return m_cPreferences; }
    const CAppPreferences& Preferences() const { return m_cPreferences; }

    // The docks and tool bars have no context menu.
    QMenu* createPopupMenu() override { return nullptr; }

    // --- Navigation (MainWindowNavigation.cpp): which drag rotates, pans or zooms by the control scheme
    // (0 default, 1 and 2 the other two; any other value acts as the default) ---
    bool ShouldBeRotating() override;
    bool ShouldBePanning(bool bPlainButtons) override;
    bool ShouldBeZooming(bool bPlainButtons) override;
    bool IsRightClickNavigating() override;
    bool ShouldReverseWheelZoom() override;
    bool ShouldReverseZoom() override;
    bool UseBackgroundGradient() override { return true; }

    // --- Input of the whole application (MainWindowDrops.cpp) ---
    // Installed on the application: records the buttons and the printable keys, turns a Tab released
    // outside the editing widgets into the next edit mode, asks for an idle pass on a button release and
    // opens the desktop's file-open requests.
    bool eventFilter(QObject* pObject, QEvent* pEvent) override;
    // The dropped files whose extension is "dvm" (any case) open in tabs of their own; how many opened.
    int OpenDroppedFiles(const QList<QUrl>& vUrls);

    // The rename service of the tree window, the generation editor and the forces: one name for every
    // selected object of the active document, each recorded as its own "rename" step. The dialog opens
    // with the name of a single object, empty for several; an empty answer renames nothing.
    void OpenRenameDialogForSelectedObjects() override;
    // Resamples 3- or 4-channel pixels (rows top to bottom) to the new size with a smooth filter, colour
    // and alpha each on its own (no alpha weighting), into a new buffer the caller frees with delete[].
    // Null for sizes of 0 or less or over 16384 and for other channel counts.
    unsigned char* ResizeImageData(int nWidth, int nHeight, int nChannels, const unsigned char* pData,
                                   int nNewWidth, int nNewHeight) const override;
    // True while the active document's window takes a final image (its screenshot mark): the views'
    // helpers, icons and labels stay out of it.
    bool IsTakingScreenShot() override;
    // A scene camera's image and material buttons: the dialog of the preset sized by the camera, which the
    // camera has already shown in its window's view.
    void ExportImageFromSceneCamera(CSceneCamera* pCamera) override;
    void ExportMaterialFromSceneCamera(CSceneCamera* pCamera) override;
    // Called after every save that wrote its document; the document's thumbnail is written with it, so
    // this does nothing.
    void SaveThumbScreenshot();

    // A scene camera's photo button: the photo dialog sized by the camera, which has already shown itself
    // in its window's view.
    void RenderPhotoFromSceneCamera(CSceneCamera* pCamera) override;

public slots:
    // Edit > Preferences... (page 0, "General") and the property bar's command (page 2, "Property Bar"):
    // the preferences dialog over the in-memory preferences (MainWindowPreferences.cpp). Accepted, every
    // value is taken over and the ones that act at once are applied: a changed background-computing
    // choice breaks the running sliced compute, then the navigation inversion, autosave, the theme, the
    // thread count and the property bar's stacking and group click. The settings store is written at close.
    void slotPreferences(int nPage = 0);
    // Tools > Arbitrary scene scale... and Scene unit conversion... (MainWindowSceneScale.cpp): the active
    // document's scene scaled by a typed factor (0.00001 to 10000) or by the ratio of two units, one undo
    // step under the command's name, then redrawn and framed. Nothing without a document or on Cancel.
    void SlotArbitrarySceneScale();
    // File > Export world building data... (hidden; MainWindowWorldExport.cpp): the option dialog over
    // the remembered "WorldExport_NameSource", "WorldExport_Tile" and "WorldExport_Format", the save
    // dialog, then the model's ExportDVF. The choices are stored whenever the option dialog is accepted.
    void SlotExportDvf();
    // Tools > Compile tree... (MainWindowCompile.cpp): the compiler tool (CompilerToolPath) is run with
    // the arguments "-compile" and the path of "temp.dvs" (CompilerSettings.h) in a fresh "{uuid}"
    // temporary folder, through OrlRunProgram with a time limit and the progress dialog's Cancel; the
    // ".tga" and ".dvr" files it writes into the atlas-named subfolder are copied beside the document
    // (each through OrlSaveFile, so a failed copy keeps an older result). A document that is not saved
    // as a file, a missing tool, a failed, crashed or cancelled run and a run without results are told
    // on the console and copy nothing; the temporary folder is removed on every path.
    void CompileTree();
    // Tools > Sketch pad... (MainWindowSketch.cpp): the sketch pad runs modally on the active tree window
    // (nothing without one); OK adds the sketch's forces and generators to its document as one undo step.
    // Whatever the answer, the generation editor lays its graph out again.
    void LaunchSketchPad();
    // File > New from sketch...: the sketch pad on a new untitled document.
    void SlotNewFromSketch();
    void SlotSceneUnitConversion();
    // File > Export mesh...: the export dialog over every open model (the active one first), then the
    // export of the active model, or of all of them with the combined export. Nothing without a document
    // or when the dialog is cancelled. Only after everything was written are the windows marked for an
    // occlusion recompute and, in a game export, given the dialog's atlas adjustments (a changed set
    // marks the document modified); a plain export keeps the stored adjustments.
    // It runs from the File menu, Ctrl+E and the other windows' Export buttons.
    void SlotExport(bool bUnused = false);
    // File > Export image..., Export material... (F10) and Export image sequence...: the render-mode image
    // dialog of the preset ("TreeImage", "Material", "Sequence"), made on first use and kept, over the
    // active document's window; nothing without one. The image and material dialogs look through the
    // view's active or selected scene camera while they are up; the sequence takes no camera and needs
    // the timeline dock, which a command-line window lacks.
    void SlotScreenshot();
    void SlotExportMaterial();
    void SlotImageSequence();
    // The Tools commands on the active document; nothing without one (the growth wizard asks first).
    void SlotComputeAmbientOcclusion();
    void SlotClearAmbientOcclusion();
    void SlotGenerateCollsionPrimitives();
    void SlotGrowthWizard();
    void SlotRemoveUnusedAssets();
    void SlotResetLightmapScalars();
    void SlotProcessTreeTemplates();
    // Toggles the draw-flag bits held as the sending action's data on the active model.
    void SlotDrawFlag();
    void OnIdle();
    void OnIdleDraw();
    void ScheduledPropertyBarRedraw();
    void SlotRecoverFromInteractiveDegradation();
    // Edit > Undo and Redo on the active document.
    void SlotUndo();
    void SlotRedo();
    void SlotShowWindowProperties() { ShowActiveWindowProperties(); }
    // Edit > Tree info...: edits the active model's tree information in its dialog; on OK records the
    // undo step "file info" and replaces the root node's map by the dialog's. Nothing without a model.
    void TreeInfo();
    // A sub-window of the document area was activated.
    void WindowActivated();
    // A document's tab is about to delete its tree window: nothing the window keeps may show its model
    // after it.
    void DocumentClosing(QMdiSubWindow* pSubWindow);
    void DockingBarsChanged(bool bUnused);
    // A dock tab bar's tabs were reordered: the docks follow on the next idle pass.
    void SlotRearrangeTab(int nFrom, int nTo);
    // The fan-visibility choices (0 always, 1 when the wind is on, 2 never).
    void SlotFanAlways();
    void SlotFanWhenWindIsOn();
    void SlotFanNever();
    // The dock entries of the Window menu: shows and raises the sender's dock, or hides it.
    void SlotToggleVisibilityAndRaise();
    // Tools > Create geometry force from selected generators, on the active tree window.
    void SlotCreateGeometryForce();
    // The active tree window's extras and show switches (MainWindowView.cpp); nothing without one.
    void SlotToggleExtras();
    void SlotToggleOverlay();
    void SlotToggleLight();
    void SlotToggleHeightIndicator();
    void SlotToggleAxisIndicator();
    void SlotToggleGrid();
    void SlotToggleGroundShadow();
    // The Fullscreen entries: the mode in the sending entry's data (0, 1, 2); without one, the next mode.
    void ToggleFullscreen();
    // Window > Reset layout...: after the question, the stored layout and window size go and the layout
    // is not stored again when the window closes; the running window keeps its layout.
    void ResetLayout();
    // Help > User manual... (F1): the manual's root.
    void Help();
    // The manual's page of that id.
    void ShowHelpPage(const QString& strPageId);
    // The help-search field's return key: the field's text, emptied, searched with "+" between words.
    void SearchHelp();
    void SlotVideoTutorials();
    void SlotYouTube();
    void SlotTwitter();
    void SlotFacebook();
    void SlotWebSite();
    void SlotShopForTrees();
    void SlotUE4Issues();
    void SlotUE4ModelingIssues();
    void SlotAbout();
    // Asks the store server for its version; quiet shows neither the error nor the no-updates box. An
    // unset endpoint sends nothing.
    void CheckForUpdates(bool bQuiet = false);
    void SlotUpdateCheckFinished(QNetworkReply* pReply);
    // Says on the console that the installation has no system-information program.
    void SystemInformation();
    // File > Open... and a double click on the empty document area: every chosen document in a tab of its
    // own, in the order chosen.
    void fileOpen();
    // File > New...: the launch dialog on its New page; its start-up box is stored under "ShowNewOnStart".
    void fileNew();
    // A new untitled document with the model's default tree, in a tab of its own.
    void NewEmptyDocument();
    // At start-up without a named document and with "ShowNewOnStart" (default true): fileNew as soon as
    // the event loop runs.
    void ScheduleLaunchDialog();
    // As fileOpen, each document with its model's computation switched off.
    void fileOpenComputeDisabled();
    // As fileOpen, the dialog starting among the samples.
    void OpenSampleTree();
    // Merges a chosen document into the active one with the import dialog's choices.
    void fileImport();
    // The material pane's and the mesh pane's add-from-file, for the active document; nothing without
    // one.
    void ImportMaterialAsset() override;
    void ImportMeshAsset();
    void ImportMeshAssetFromAssetMenu() override { ImportMeshAsset(); }
    // Scene cameras from chosen FBX files ("Import Camera from fbx"), one per file that holds a camera,
    // in the active document; nothing without one.
    void SlotImportCamera();
    void ImportFbxCamera() override { SlotImportCamera(); }
    // The recent-file entry that sent it.
    void SlotRecentFile();
    void SlotSave() { Save(); }
    void SlotSaveAs() { SaveAs(false); }
    void SlotSaveAsWithAssets() { SaveAs(true); }
    void SlotSaveIncremental();
    // Reloads the active document from its file after the question; the old tab and its backup go only
    // once the file was read again.
    void SlotRevert();
    // Closes the active document after its questions; false when it stays.
    bool SlotClose();
    // The close button of the tab at nIndex (creation order).
    void SlotCloseTab(int nIndex);
    // The next idle pass saves the active document and ends the program (status 0) when the save
    // succeeded; a failed save leaves the program running with an alert.
    void SaveAndExit();
    void SlotAutoSave();

protected:
    bool event(QEvent* pEvent) override;
    void keyPressEvent(QKeyEvent* pEvent) override;
    void resizeEvent(QResizeEvent* pEvent) override;
    // Closes every document after its questions (the first refusal keeps the window and the rest), then
    // stores the window state and the preferences, also when the close was refused.
    void closeEvent(QCloseEvent* pEvent) override;
    void dragEnterEvent(QDragEnterEvent* pEvent) override;
    void dropEvent(QDropEvent* pEvent) override;
    // The save-and-exit step of the idle pass: saves and, after a successful save, ends the process.
    // Overridden by tests, which must not end.
    virtual void ExitAfterSave(int nStatus);

    // Makes the offscreen context and surface; false with the reason when they cannot be used. The
    // context is current on the surface when it returns true.
    virtual bool CreateOffscreenContext(std::string& strReason);

private:
    // Runs the dialog (or message box) modally with the modal-operation flag set, so that the idle work
    // waits meanwhile, and answers its result. Afterwards the flag is cleared, or with bKeepOuter given back
    // as it was, for a box that may open inside another modal operation.
    int ExecModal(QDialog& cDialog, bool bKeepOuter = false);
    // What an undo or a redo leaves to refresh: the page of the selection, the asset bars, the view, the
    // property bars, the menu states, the curve editor's points and the generation editor's hover.
    void RefreshAfterHistoryStep();
    // Shows the render-mode image dialog of the preset (CRenderModeImageDialog::EPreset) over the active
    // document's window, sized by the scene camera when one is given.
    void ShowRenderModeImageDialog(int nPreset, CSceneCamera* pCamera = nullptr);
    // The image and material commands: the view's active or selected scene camera, when there is one,
    // shown in the view for the dialog and the view given back after it.
    void ShowRenderModeImageDialogForTheView(int nPreset);
    // Runs the photo dialog over the active document's window, sized by the scene camera when one is
    // given (MainWindowPhoto.cpp).
    void ShowPhotoDialog(CSceneCamera* pCamera);

    // Scales the document's scene by fFactor under strLabel, redraws and frames it.
    void ScaleScene(CTreeWindow& cWindow, float fFactor, const std::string& strLabel);
    // Deletes the file textures that no handle uses (all of them with bForce) with the context current;
    // nothing while no context was ever made, since then no texture exists. Called when a document
    // window closes and, forced, at shut-down.
    void FlushTextures(bool bForce);
    void StartTimer(QTimer* pTimer, float fDelayMs);
    // Starts the idle timer pTimer names, from any thread: nothing inside a worker's parallel region or
    // while the interface is suppressed or closing; a request from another thread is carried out on the
    // interface thread.
    void ScheduleIdleTimer(QTimer* MainWindow::*pTimer, float fDelayMs);
    bool IsWorkerInParallelRegion() const;
    // The steps of the interactive construction after the common start.
    void ConstructInteractive();
    void ArrangeDocks();
    // Connects the menu entries to their handlers and sets the entries the form cannot.
    void setupMenuActions();
    // Help: the Help entries' and the help-search field's connections; the data folder of the local
    // pages; an endpoint's address opened, or the note (once) that its setting is empty; the
    // updates-found dialog.
    void SetupHelpActions();
    QString HelpDataFolder() const;
    void ShowUpdatesFound();
    // A rich-text label of a help dialog whose links go through the opener.
    QLabel* NewLinkLabel(QWidget* pParent, const char* pszName, bool bWrap);
    void SetFanVisibilityChoice(int nChoice);
    // The active view widget of the idle pass: the document area's active sub-window's (null while the
    // main window is not active).
    CTreeWindow* ActiveSubWindowTreeWindow(QWidget** ppViewWidget) const;
    void RetabifyRearrangedDocks();
    // The dock that a Window menu entry drives; null for any other entry.
    QDockWidget* DockForAction(const QAction* pAction) const;
    QString OpenDialogStart(const QString& strKey, const QString& strStart, bool bFallBack) const;
    // The open dialog for one file or several; what was chosen.
    QStringList RunOpenDialog(QWidget* pParent, const QString& strCaption, const QString& strFilter,
                              const QString& strStart, QFileDialog::Options eOptions, bool bSeveral);
    // The File menu's document entries, the tabs' close buttons and the recent files.
    void SetupFileActions();
    // Loads every file in order; one that fails does not stop the others.
    void LoadFiles(const QStringList& vFiles, bool bComputeDisabled);
    // Removes a document tab: its backup first, then the tab; bFocusFirst gives the tab the focus and
    // activates it before it goes.
    void RemoveTab(QMdiSubWindow* pTab, bool bFocusFirst);
    bool AllowCloseOf(CTreeWindow* pWindow);
    // Deletes the backup of a document file if there is one.
    static void DeleteBackupOf(const std::string& strFile);
    // The save-and-exit request of the idle pass.
    void RunSaveAndExit();
    // The next edit mode of the active document (generator, node, free-hand editing, and round again).
    void AdvanceActiveEditMode();

    // Pending work of the idle and draw passes.
    bool m_bSelectionChanged = false;
    bool m_bRedrawAllDisplaySystems = false;
    bool m_bRedrawActiveDisplaySystem = false;
    bool m_bRedrawGenerationEditor = false;
    bool m_bRedrawPropertyBar = false;
    bool m_bRefillPropertyBar = false;
    bool m_bUpdateToolBar = false;
    bool m_bRedrawMeshPreview = false;
    bool m_bRedrawMaterialPreview = false;
    bool m_bMeshPreviewArgument = false;
    bool m_bRepopulateAssetBars = false;
    bool m_bRepaintNow = false;
    std::string m_strPendingPropertyFilter;
    // What the generation editor was last asked to draw of the active document (EditorShownState): a
    // redraw of the tree's view that leaves it as it was, an orbit or a hover, does not draw the editor.
    std::vector<std::uintptr_t> m_vEditorShown;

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
    // The size-all and rotate cursors as the views reach them.
    std::unique_ptr<CViewCursors> m_pViewCursors;
    // The window's copy of the console on standard output, its tags read into plain text; used inside
    // the console's critical section only.
    std::unique_ptr<CConsolePlainText> m_pConsolePlainText;
    QAction* m_pLaunchExportAction = nullptr;

    bool m_abKeyDown[128] = {};
    // The next Tab release switches the edit mode: set by a Tab press outside the editing widgets.
    bool m_bNextTabChangesMode = false;
    // Ctrl, Shift, Alt and Meta as the last input event that reached the window carried them (the key
    // being handled, the click, the wheel step or the drag), never as the keyboard is by the time it is
    // handled: a quick Ctrl+1 has its Ctrl released by then.
    Qt::KeyboardModifiers m_eModifiers = Qt::NoModifier;
    bool m_bLeftButton = false;
    bool m_bMiddleButton = false;
    bool m_bRightButton = false;
    bool m_bVBOsFailed = false;
    bool m_bGuiSuppressed = false;
    bool m_bConstructing = true;
    bool m_bClosing = false;
    bool m_bModalOperation = false;
    bool m_bAutoSaving = false;
    bool m_bSaveAndExit = false;
    QTimer* m_pAutosaveTimer = nullptr;
    std::vector<QAction*> m_vRecentActions;
    bool m_bShowLaunchDialog = false;
    bool m_bClearShaderCache = false;
    // The compile command's tool, when not the installation's own.
    std::string m_strCompilerTool;
    bool m_bPreferencesReset = false;
    bool m_bLaunchEventRecorded = false;
    int m_nFullscreenMode = 0;
    // The dock and tool-bar state taken when full screen without bars was entered.
    QByteArray m_aFullscreenState;
    bool m_bLayoutReset = false;
    // The dock columns follow the window's width (FitDocksToWidth).
    bool m_bFitDocks = false;

    CGenerationEditor* m_pGenerationEditor = nullptr;
    CPropertyBar* m_pPropertyBar = nullptr;
    CSplineEditorDialog* m_pSplineEditorDialog = nullptr;
    CAddTemplateDialog* m_pAddTemplateDialog = nullptr;
    // The render-mode image dialogs by preset, children of the window.
    CRenderModeImageDialog* m_apRenderModeImageDialogs[3] = {nullptr, nullptr, nullptr};
    CMiniColorDialog* m_pMiniColorDialog = nullptr;
    CRenderPhotoDialog* m_pPhotoDialog = nullptr;
    CAssetMeshPane* m_pMeshPane = nullptr;
    CAssetMaterialPane* m_pMaterialPane = nullptr;
    CAssetMaterialSetPane* m_pMaterialSetPane = nullptr;
    CAssetMaskPane* m_pMaskPane = nullptr;
    CAssetDisplacementPane* m_pDisplacementPane = nullptr;
    CTimelineDockWidget* m_pTimelineDock = nullptr;
    CScriptPane* m_pScriptPane = nullptr;
    QLineEdit* m_pSearchHelpEdit = nullptr;
    // Help: the endpoints whose missing address the console reported (one bit per endpoint), the update
    // check's network access (made by the first check) and its quiet flag and time-out.
    unsigned m_uEndpointsNoted = 0;
    std::unique_ptr<CHelpLinks> m_pHelpLinks;
    QNetworkAccessManager* m_pUpdateNetwork = nullptr;
    bool m_bQuietUpdateCheck = false;
    int m_nUpdateTimeoutMs = 0;
    // Guarded: a closed tab's sub-window must not match a new one at the same address.
    QPointer<QMdiSubWindow> m_pLastSubWindow;
    QTabBar* m_pRearrangedTabBar = nullptr;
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
    // The generation editor's context was made current (and GLEW loaded in it).
    bool m_bWidgetContextUsed = false;
    bool m_bWidgetEntryPointsLoaded = false;
    QOffscreenSurface* m_pOffscreenSurface = nullptr;
    QOpenGLContext* m_pOffscreenContext = nullptr;
};

// Removes a folder with everything in it. A symbolic link inside it is removed itself, never followed, so
// that nothing outside the folder is touched. Each entry that could not be removed is named in
// pNotRemoved (when given); true when the folder is gone (or never was).
bool DeleteNonEmptyDirectory(const QString& strFolder, QStringList* pNotRemoved = nullptr);
