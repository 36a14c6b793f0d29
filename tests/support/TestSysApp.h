#pragma once
// A headless application-services object for the test programs. It runs as if from the command line
// (IsGuiSuppressed), keeps every console message in a thread-safe list instead of printing it, and
// records undo steps, redraw requests and hint-flag updates so that tests can check what an object
// asked of the application. Loading and undoing states can be set by tests, and so can a factory for
// the custom property types (none by default: CreateCustomProperty answers null).
//
// main publishes one instance as OrlSysApp::m_pOrlSysApp for the whole run (InstallSysApp); tests
// reach it through SysApp() and should Clear() it before they look at what it recorded.

#include "framework/OrlSysApp.h"

#include <functional>
#include <mutex>
#include <string>
#include <vector>

namespace dvtest
{
class TestSysApp : public OrlSysApp
{
public:
    struct SUndoCall
    {
        OrlSandboxIcon* m_pObject;
        std::string m_strLabel;
        bool m_bCreated;
    };

    struct SPropertyBarRedraw
    {
        bool m_bRefill;
        bool m_bImmediate;
    };

    // Stands for the document of the active tree window: while one is set, undo records, the undo
    // restore and the loading, saving and undoing states are forwarded to it, as the main window does.
    class IActiveDocument
    {
    public:
        virtual ~IActiveDocument() = default;
        virtual void AddToUndoBuffer(OrlSandboxIcon* object, const std::string& label, bool created) = 0;
        virtual void RestorePreviousUndoBuffer() = 0;
        virtual bool IsLoading() const = 0;
        virtual bool IsSaving() const = 0;
        virtual bool IsUndoing() const = 0;
    };

    using CustomPropertyFactory =
        std::function<OrlProperty*(OrlDataType, OrlPropertyContainer*, const std::string&, bool)>;

    // Not published; InstallSysApp publishes the shared instance.
    TestSysApp() = default;

    using OrlSysApp::PrintToConsole;
    void PrintToConsole(const std::string& text) const override;

    // Recorded (see UndoCalls), then forwarded to the active document.
    void AddToUndoBuffer(OrlSandboxIcon* object, const std::string& label, bool created) override;
    void RestorePreviousUndoBuffer() override;
    // Null: none. The document must stay alive until it is unset. Clear leaves it set.
    void SetActiveDocument(IActiveDocument* document);
    // The display system that GetActiveDisplaySystem answers, as the active tree window's (not owned;
    // null: none). It must stay alive until it is unset; Clear leaves it set.
    void SetActiveDisplaySystem(OrlDisplaySystem* system);
    OrlDisplaySystem* GetActiveDisplaySystem() override;
    bool IsLoading() const override;
    bool IsUndoing() const override;
    bool IsActualFileLoad() const override;
    bool IsGuiSuppressed() const override { return true; }
    void UpdateHintFlags(const std::string& text) override;
    void RedrawActiveDisplaySystem() override;
    void RedrawMaterialPreview() override;
    void RedrawPropertyBars(bool refill, bool immediate) override;
    // The factory's answer; null without a factory.
    OrlProperty* CreateCustomProperty(OrlDataType type, OrlPropertyContainer* owner, const std::string& name,
                                      bool saved) override;

    // Console messages in the order they arrived.
    std::vector<std::string> Messages() const;
    // True when some message contains the text.
    bool Contains(const std::string& text) const;
    // The number of messages that contain the text.
    int Count(const std::string& text) const;

    std::vector<SUndoCall> UndoCalls() const;
    std::vector<std::string> HintFlagUpdates() const;
    int ActiveDisplayRedraws() const;
    // Counts UpdateMenuStates.
    void UpdateMenuStates() override;
    int MenuStateUpdates() const;
    int MaterialPreviewRedraws() const;
    std::vector<SPropertyBarRedraw> PropertyBarRedraws() const;
    // Records the addresses opened in the system's browser (OpenedUrls, in order).
    void OpenURLInNativeBrowser(const std::string& url) override;
    std::vector<std::string> OpenedUrls() const;
    // Counts ShowActiveWindowProperties; keeps the last SetPropertyBarFilter.
    void ShowActiveWindowProperties() override;
    void SetPropertyBarFilter(const std::string& filter) override;
    int WindowPropertyShows() const;
    std::string PropertyBarFilter() const;
    // Records the status instead of ending the test program; FatalEnds lists them in order.
    void EndAfterFatalError(int nStatus) override;
    std::vector<int> FatalEnds() const;

    bool IsMouseButtonDown(OrlMouseState::EMouseButtonType button) override;
    // The buttons alone decide: the left one held without the right one.
    bool IsUserCausingComputes() override;
    // The mode set by SetEditMode: 0 generator editing (the default), 1 node editing, 2 free-hand editing.
    EEditMode GetEditMode() override;

    void SetLoading(bool loading);
    void SetUndoing(bool undoing);
    void SetActualFileLoad(bool actualFileLoad);
    void SetEditMode(int mode);
    void SetMouseButtonDown(OrlMouseState::EMouseButtonType button, bool down);
    // The application clock that GetTime answers (0 until set).
    double GetTime() const override;
    void SetTime(double seconds);
    // Keys held, by their character (upper case for letters), as SetCharacterDown sets them.
    bool IsCharacterDown(char c) override;
    void SetCharacterDown(char c, bool down);
    // The space bar held, as SetCharacterDown(' ', true) sets it.
    bool IsActionKeyDown() override { return IsCharacterDown(' '); }
    // Makes CreateCustomProperty answer through the factory (called outside the lock, so it may print).
    void SetCustomPropertyFactory(CustomPropertyFactory factory);

    // --- Selection services ---
    // Counts the calls; SelectAll does nothing else (the tests have no document window).
    void SelectAll(bool select, bool deselectModel) override;
    bool IsSaving() const override;
    int SelectAllCalls() const;
    void SetSaving(bool saving);
    // --- end of selection services ---

    // --- Node-edit losses, deletion and visibility ---
    // The warning setting (off by default) and the answer OkayToClearNodeEdits gives (yes by default);
    // each question's edit count is recorded.
    bool IsWarningAboutNodeEditLosses() const override;
    bool OkayToClearNodeEdits(int nEdits) override;
    void SetWarningAboutNodeEditLosses(bool warn);
    void SetOkayToClearNodeEdits(bool okay);
    std::vector<int> NodeEditLossQuestions() const;
    // --- end of node-edit losses, deletion and visibility ---

    // --- Control points and hand drawing ---
    // Counts the calls; the tests have no document window. GetExePath answers the set folder (the
    // running program's folder while none is set).
    void EndManipulation() override;
    void OrganizeSandbox(bool now) override;
    std::string GetExePath() const override;
    int EndManipulationCalls() const;
    int OrganizeSandboxCalls() const;
    void SetExePath(const std::string& path);
    // --- end of control points and hand drawing ---

    // --- Debug drawing ---
    // The values set by SetNormalSize and SetDisplayScaling (1 and 1 until set).
    float GetNormalSize() const override;
    float GetDisplayScaling(bool flag) const override;
    void SetNormalSize(float size);
    void SetDisplayScaling(float scaling);
    // --- end of debug drawing ---

    // --- Document saving ---
    // The values set by SetAutoSaving and SetManHeight (false and 6 until set).
    bool IsAutoSaving() const override;
    float GetManHeight() const override;
    void SetAutoSaving(bool autoSaving);
    void SetManHeight(float height);
    // --- end of document saving ---

    // --- Vertex buffers ---
    // In use (true, as in the main window) until SetVBOsActive(false) or a failure: NotifyThatVBOsFailed
    // records its reason and turns them off for the rest of the test, as the main window does for the run.
    bool VBOsActive() override;
    void NotifyThatVBOsFailed(const std::string& reason) override;
    void SetVBOsActive(bool active);
    std::vector<std::string> VBOFailures() const;
    // --- end of vertex buffers ---

    // --- Navigation ---
    // The control scheme (0 until set) and the modifier keys (up until set), scripted by the tests. The
    // navigation predicates answer from them and the recorded mouse buttons as the main window's scheme
    // table does: rotating, zooming and panning by scheme, wheel zoom reversed in schemes 1 and 2, zoom
    // reversed in scheme 2, right-click navigation in scheme 1 while Alt is held.
    int GetControlScheme() override;
    bool ShouldBeRotating() override;
    bool ShouldBePanning(bool extra) override;
    bool ShouldBeZooming(bool extra) override;
    bool IsRightClickNavigating() override;
    bool ShouldReverseWheelZoom() override;
    bool ShouldReverseZoom() override;
    bool IsShiftDown() override;
    bool IsCtrlDown() override;
    bool IsAltDown() override;
    void SetControlScheme(int scheme);
    void SetModifiers(bool shift, bool ctrl, bool alt);
    // --- end of navigation ---
    // Command-line export mode as the services report it; off after Clear.
    bool IsExportMode() override;
    void SetExportMode(bool exporting);

    // The application's shared context: MakeOpenGLCurrent calls the function a test sets (false while
    // none is set, as without a context). Clear drops it.
    bool MakeOpenGLCurrent() override;
    void SetMakeOpenGLCurrent(std::function<bool()> fnMakeCurrent);

    // --- Colour editing ---
    // EditColor and DisconnectColor go to the functions that a test sets (a picker of its own); nothing
    // happens while none is set. Clear drops them.
    using ColorEditor =
        std::function<void(const std::string&, const QColor&, QObject*, const char*, const QPoint&)>;
    using ColorDisconnector = std::function<void(QObject*, const char*)>;
    void EditColor(const std::string& title, const QColor& color, QObject* receiver, const char* slot,
                   const QPoint& pos) override;
    void DisconnectColor(QObject* receiver, const char* slot) override;
    void SetColorPicker(ColorEditor fnEdit, ColorDisconnector fnDisconnect);
    // --- end of colour editing ---

    // GetOpenFilenameAt asks the function a test sets (the user's answer; an empty path while none is
    // set, as when cancelled). Clear drops it.
    using OpenFileChooser = std::function<std::string(QWidget* parent, const std::string& caption,
                                                      const std::string& filter, const std::string& path)>;
    std::string GetOpenFilenameAt(QWidget* parent, const std::string& caption, const std::string& filter,
                                  const std::string& path) override;
    void SetOpenFileChooser(OpenFileChooser fnChoose);
    // GetOpenFilenames and GetSaveFilename ask the functions a test sets (nothing chosen while none is
    // set, as when cancelled). Clear drops them.
    using OpenFilesChooser = std::function<std::vector<std::string>(
        QWidget* parent, const std::string& caption, const std::string& filter)>;
    using SaveFileChooser = std::function<std::string(const std::string& caption, const std::string& filter,
                                                      const std::string& suggestedName)>;
    std::vector<std::string> GetOpenFilenames(QWidget* parent, const std::string& caption,
                                              const std::string& filter) override;
    std::string GetSaveFilename(const std::string& caption, const std::string& filter,
                                const std::string& suggestedName) override;
    void SetOpenFilesChooser(OpenFilesChooser fnChoose);
    void SetSaveFileChooser(SaveFileChooser fnChoose);

    // --- Property rows ---
    // Counts BreakQuantumCompute. The imports call the function a test sets (nothing while none is set:
    // an import the user cancelled) and are counted; EnsureAssetShowing is recorded as (kind, value,
    // is index). Clear forgets all of it.
    void BreakQuantumCompute() override;
    int QuantumBreaks() const;
    using AssetImport = std::function<void(bool bMaterial)>;
    void ImportMaterialAsset() override;
    void ImportMeshAssetFromAssetMenu() override;
    void SetAssetImport(AssetImport fnImport);
    int AssetImports() const;
    struct SShownAsset
    {
        int m_nType;
        int m_nValue;
        bool m_bIsIndex;
    };
    void EnsureAssetShowing(int nType, int nValue, bool bIsIndex) override;
    std::vector<SShownAsset> ShownAssets() const;
    // --- end of property rows ---

    // --- Final images ---
    // IsTakingScreenShot answers the function a test sets (a window's screenshot mark, as the main window
    // answers from its active window); false while none is set. Clear drops it.
    using ScreenshotMark = std::function<bool()>;
    bool IsTakingScreenShot() override;
    void SetScreenshotMark(ScreenshotMark fnMark);
    // --- end of final images ---

    // --- Wind object ---
    // The fan visibility (always until set).
    EFanVisibility GetFanVisibility() override;
    void SetFanVisibility(EFanVisibility visibility) override;
    // --- end of wind object ---

    // Forgets every message and request, clears the loading, actual-file-load, undoing, saving,
    // edit-mode, mouse-button, node-edit-loss, drawing-size, autosave, control-scheme and modifier states, the window-property shows, the property-bar filter and the fan visibility, restores the figure
    // height, turns vertex buffers on again forgetting their failures and drops the factory.
    void Clear();

private:
    mutable std::mutex m_cMutex;
    mutable std::vector<std::string> m_vMessages;
    std::vector<SUndoCall> m_vUndoCalls;
    std::vector<std::string> m_vHintFlagUpdates;
    int m_nActiveDisplayRedraws = 0;
    int m_nMenuStateUpdates = 0;
    int m_nMaterialPreviewRedraws = 0;
    std::vector<int> m_vFatalEnds;
    std::vector<SPropertyBarRedraw> m_vPropertyBarRedraws;
    std::vector<std::string> m_vOpenedUrls;
    int m_nWindowPropertyShows = 0;
    std::string m_strPropertyBarFilter;
    IActiveDocument* m_pActiveDocument = nullptr;
    OrlDisplaySystem* m_pActiveDisplaySystem = nullptr;
    bool m_bLoading = false;
    bool m_bUndoing = false;
    bool m_bActualFileLoad = false;
    int m_nEditMode = 0;
    bool m_abMouseButtonDown[3] = {false, false, false};
    double m_dTime = 0.0;
    bool m_abCharacterDown[128] = {};
    CustomPropertyFactory m_fnCustomProperty;
    int m_nSelectAllCalls = 0;
    bool m_bSaving = false;
    // Node-edit losses, deletion and visibility.
    bool m_bWarnNodeEditLosses = false;
    bool m_bOkayToClearNodeEdits = true;
    std::vector<int> m_vNodeEditLossQuestions;
    // Control points and hand drawing.
    int m_nEndManipulationCalls = 0;
    int m_nOrganizeSandboxCalls = 0;
    std::string m_strExePath;

    // Debug drawing.
    float m_fNormalSize = 1.0f;
    float m_fDisplayScaling = 1.0f;
    EFanVisibility m_eFanVisibility = FAN_ALWAYS;
    // Document saving.
    bool m_bAutoSaving = false;
    float m_fManHeight = 6.0f;
    // Vertex buffers.
    bool m_bVBOsActive = true;
    std::vector<std::string> m_vVBOFailures;
    // Colour editing.
    ColorEditor m_fnEditColor;
    ColorDisconnector m_fnDisconnectColor;
    OpenFileChooser m_fnChooseOpenFile;
    OpenFilesChooser m_fnChooseOpenFiles;
    SaveFileChooser m_fnChooseSaveFile;
    // Property rows.
    int m_nQuantumBreaks = 0;
    AssetImport m_fnAssetImport;
    ScreenshotMark m_fnScreenshotMark;
    int m_nAssetImports = 0;
    std::vector<SShownAsset> m_vShownAssets;
    // Navigation.
    int m_nControlScheme = 0;
    bool m_bShiftDown = false;
    bool m_bExportMode = false;
    std::function<bool()> m_fnMakeOpenGLCurrent;
    bool m_bCtrlDown = false;
    bool m_bAltDown = false;
};

// The application's custom-property factory for curve columns (type 22): a parent curve property with its
// first parent curve set to the Max preset, custom, added to the container. Null for any other type.
OrlProperty* MakeCurveColumn(OrlDataType type, OrlPropertyContainer* owner, const std::string& name,
                             bool saved);

// Application services of a run with a user interface, published as OrlSysApp::m_pOrlSysApp while it
// lives, in place of the shared instance.
class CInteractiveSysApp : public TestSysApp
{
public:
    CInteractiveSysApp() : m_pPrevious(OrlSysApp::m_pOrlSysApp) { OrlSysApp::m_pOrlSysApp = this; }
    ~CInteractiveSysApp() override { OrlSysApp::m_pOrlSysApp = m_pPrevious; }
    CInteractiveSysApp(const CInteractiveSysApp&) = delete;
    CInteractiveSysApp& operator=(const CInteractiveSysApp&) = delete;

    bool IsGuiSuppressed() const override { return false; }

private:
    OrlSysApp* m_pPrevious;
};

// The shared instance of the test programs.
TestSysApp& SysApp();
// Publishes the shared instance as OrlSysApp::m_pOrlSysApp; called once by main.
void InstallSysApp();
} // namespace dvtest
