#pragma once
// The application-services interface: the one object through which framework and model objects reach
// the running application (console output, undo records, redraw requests, edit state, identifiers,
// the executable's folder) without knowing its window classes. The application's main window
// implements it and publishes itself in OrlSysApp::m_pOrlSysApp for the life of the program. What the
// model tells its views (redraws, manipulators, selection, anchors) goes through the model's own notices
// interface (model/services/CModelViewNotices.h) instead.
//
// Every virtual operation has a neutral default: it does nothing and answers false, null or empty.
// The defaults of CreateUuid and GetExePath do real work, so that any implementation (the test
// programs' included) has identifiers and finds its data folders. A few defaults answer what a program
// without a user would: warn about node-edit losses, hide the selection on edit, use sliders, shaders in
// use, a figure height of 6, free-hand mode 5, wind mode off (9), node/generator conflicts resolved
// with 3, progress dialogs that go on.
//
// Threading: PrintToConsole may be called from worker threads; every other operation belongs to the
// GUI thread.

#include "framework/OrlGuid.h"
#include "framework/OrlInputState.h"
#include "framework/OrlString.h"

#include <string>
#include <vector>

enum OrlDataType : int;
namespace Dravolith
{
enum EWindMode : int;
}
// 0 generator editing, 1 node editing, 2 free-hand editing.
enum EEditMode : int;
class CSceneCamera;
class Orl3dCamera;
class OrlBase;
class OrlDisplayObject;
class OrlDisplaySystem;
class OrlPlugin;
class OrlProperty;
class OrlPropertyContainer;
class OrlSandboxIcon;
struct OrlVec3;
class QColor;
class QObject;
class QPoint;
class QWidget;
struct CEditSpline;
struct IDispatch;
// The ray-tracing library's device handle, as its own header declares it.
typedef struct RTCDeviceTy* RTCDevice;

class OrlSysApp
{
public:
    // Publishes self in m_pOrlSysApp unless it is null.
    explicit OrlSysApp(OrlSysApp* self = nullptr);
    // Clears m_pOrlSysApp when it still points at this object, so that it never dangles.
    virtual ~OrlSysApp();
    OrlSysApp(const OrlSysApp&) = delete;
    OrlSysApp& operator=(const OrlSysApp&) = delete;

    // The application-services object of the program; null until one has been published.
    static OrlSysApp* m_pOrlSysApp;

    // When the wind fan is drawn.
    enum EFanVisibility
    {
        FAN_ALWAYS = 0,
        FAN_WHEN_WIND_ON = 1,
        FAN_NEVER = 2
    };
    // Warnings a document window gives once in its lifetime, by kind; the third kind is only remembered.
    enum EOneTimeWarning
    {
        WARNING_CAMERA_FACING_EXPORT = 0,
        WARNING_PROXY_EXPORT = 1,
        WARNING_REMEMBERED_ONLY = 2,
        WARNING_QUADS = 3,
        WARNING_COUNT
    };
    // Control-bar identifiers; nothing in this program gives them a meaning.
    enum EControlBars
    {
        CONTROL_BAR_NONE = 0
    };

    // Formats a printf-style message of any length and hands it to the virtual PrintToConsole. A null
    // format prints nothing. A leading tag such as "<warning>" or "<error>" gives the kind of message;
    // messages bring their own line break.
    void PrintToConsole(const char* format, ...) const ORL_PRINTF_FORMAT(2, 3);
    // Shows the text on the console; may be called from worker threads.
    virtual void PrintToConsole(const std::string& text) const;

    // A new random (version 4) identifier.
    virtual ORL_GUID CreateUuid();

    // Makes a property of a type the framework does not create itself (types 22 and above) for a
    // container; null when the application cannot make it.
    virtual OrlProperty* CreateCustomProperty(OrlDataType type, OrlPropertyContainer* owner,
                                              const std::string& name, bool saved);
    // Records the object's state (or, with created, its creation) in the open undo step under the
    // label. Callers call it before they change the object.
    virtual void AddToUndoBuffer(OrlSandboxIcon* object, const std::string& label, bool created);

    virtual bool IsLoading() const;
    virtual bool IsUndoing() const;
    // Generator persistence: true while a file (not a paste or an import) is being loaded.
    virtual bool IsActualFileLoad() const;
    // True when the application runs without a user interface.
    virtual bool IsGuiSuppressed() const;
    virtual EEditMode GetEditMode();

    // Told the name of a curve property that changed.
    virtual void UpdateHintFlags(const std::string& text);
    // Requests a redraw of the active view on the next idle pass; nothing is drawn inside the call.
    virtual void RedrawActiveDisplaySystem();
    virtual void RedrawPropertyBars(bool refill, bool immediate);
    virtual void SetPropertyBarFilter(const std::string& /*filter*/) {}
    // The display system of the active document window; null when there is none.
    virtual OrlDisplaySystem* GetActiveDisplaySystem();
    // The viewing direction of the active document window's camera; (0, 1, 0) without one.
    virtual OrlVec3 GetLookVector();
    // Whether the mouse button is held down now; false for other values than left, middle and right.
    virtual bool IsMouseButtonDown(OrlMouseState::EMouseButtonType button);

    // --- Selection services ---
    // Selects or deselects everything of the active document window (its scene objects, its model, then
    // the view's own objects); deselectModel also deselects the model object.
    virtual void SelectAll(bool select, bool deselectModel);
    // True while the active document is being saved.
    virtual bool IsSaving() const;
    // True while the main window's autosave writes a backup copy.
    virtual bool IsAutoSaving() const { return false; }
    // --- end of selection services ---

    // The folder of the running executable, without a trailing separator; empty when it cannot be
    // found.
    virtual std::string GetExePath() const;

    // --- File names in documents ---
    // strPath relative to the folder strBase (as stored in documents); strPath itself when strBase is
    // empty or strPath is already relative.
    static std::string ConvertPathToRelative(const std::string& strPath, const std::string& strBase);
    // A stored path made absolute again: an absolute path (a leading "/" or "\", or a drive letter) is
    // only normalised; any other is joined to strBase first.
    static std::string ConvertPathToAbsolute(const std::string& strPath, const std::string& strBase);
    // Copies strSource into strFolder under its own file name, or, when another file of that name is
    // there already, under the first free name with "_2", "_3", ... before the extension; a file of the
    // same name and content there is used as it is. strNameUsed is the bare name the copy bears. False
    // (strNameUsed empty) when the source cannot be read or the copy cannot be written.
    static bool CopyFileTo(const std::string& strSource, const std::string& strFolder,
                           std::string& strNameUsed);

    // --- Model compute ---------------------------------------------------------------------------------
    // A modal progress dialog around a long computation. Start answers false when the dialog refuses to
    // start; Update answers false when the user cancelled. GUI thread.
    virtual bool StartProgressDialog(const std::string& /*title*/, int /*value*/, bool /*cancellable*/)
    {
        return true;
    }
    virtual bool UpdateProgressDialog(int /*value*/, const std::string& /*text*/) { return true; }
    virtual void StopProgressDialog() {}
    // Applies the multithreading preference to the parallel loops (called when a computation ends).
    virtual void EnableMultithreading(bool /*enable*/) {}
    // Asks for an idle pass after delayMs milliseconds unless one is pending; nothing from a worker
    // thread inside a parallel region.
    virtual void ScheduleOnIdle(float /*delayMs*/) {}
    // --- end of model compute ---

    // --- Levels of detail and degradation --------------------------------------------------------------
    // True while the user drags a value or a node so that computations follow the input; false without
    // a user.
    virtual bool IsUserCausingComputes() { return false; }
    // Make an OpenGL context current outside a paint: the active window's, or the main window's shared
    // one (an offscreen context without a window). MakeOpenGLCurrent answers false when no context could
    // be made current (always so here). GUI thread.
    virtual void MakeActiveWindowGlContextCurrent() {}
    virtual bool MakeOpenGLCurrent() { return false; }
    // --- end of levels of detail and degradation ---

    // --- Node-edit losses and deletion ---
    // The user's setting: warn before a command drops per-node edits. On by default.
    virtual bool IsWarningAboutNodeEditLosses() const { return true; }
    // Asks the user whether a command may drop nEdits node edits; true to go on (the default, without a
    // user to ask).
    virtual bool OkayToClearNodeEdits(int /*nEdits*/) { return true; }
    // --- end of node-edit losses and deletion ---

    // --- Control points and hand drawing ---
    // Ends the active document window's running manipulation and finishes its node manipulator.
    virtual void EndManipulation() {}
    // Lays out the generation editor's graph.
    virtual void OrganizeSandbox(bool /*now*/) {}
    // --- end of control points and hand drawing ---

    // --- Wind and debug drawing ---
    // The wind mode of the active document window's model; off (9) when no document window is active.
    // GUI thread: compute workers read the mode that the computing model published
    // (SBranchWindData::SetDefaultMode), never this.
    virtual Dravolith::EWindMode GetWindMode() const;
    // The length at which debug drawing shows normals and tangents; 1 by default.
    virtual float GetNormalSize() const { return 1.0f; }
    // The display scaling factor that debug drawing takes as its line width; 1 by default. The flag is
    // not used.
    virtual float GetDisplayScaling(bool /*flag*/) const { return 1.0f; }
    // Whether scrolled panels animate their scrolling (the "Animate scrolling" preference); on by default.
    virtual bool IsSmoothScrolling() const { return true; }
    // Whether a refill of the property bars is waiting for the idle pass; panels that show properties
    // paint nothing meanwhile. None by default.
    virtual bool IsPropertyBarRefillPending() const { return false; }
    // The samples per pixel of the program's OpenGL views, from the preferences; 0 (none) by default.
    virtual int GetViewSampleCount() const { return 0; }

    // --- Colour editing ---
    // Opens the application's shared colour picker for one colour at pos (global): the receiver's slot
    // (a SLOT() signature taking a QColor) hears every change while the picker stays open for it.
    // Nothing by default (no picker without a user interface).
    virtual void EditColor(const std::string& /*title*/, const QColor& /*color*/, QObject* /*receiver*/,
                           const char* /*slot*/, const QPoint& /*pos*/)
    {
    }
    // Removes the receiver's slot from the shared picker (every slot of it when slot is null).
    virtual void DisconnectColor(QObject* /*receiver*/, const char* /*slot*/) {}
    // --- end of colour editing ---
    // --- end of wind and debug drawing ---

    // True when the active document window's model has at least one selected object; false without one.
    virtual bool HasActiveModelSelection() const { return false; }
    // Asks the user for a file to open or to save (the save dialog proposes the suggested name) with a
    // file-dialog filter; the chosen path, empty when cancelled or without a user to ask.
    virtual std::string GetOpenFilename(const std::string& /*caption*/, const std::string& /*filter*/)
    {
        return std::string();
    }
    virtual std::string GetSaveFilename(const std::string& /*caption*/, const std::string& /*filter*/,
                                        const std::string& /*suggestedName*/)
    {
        return std::string();
    }
    // The open dialog over parent, starting in the folder of path (the remembered folder of the filter
    // when path names none); the chosen file, empty when cancelled or without a user to ask.
    virtual std::string GetOpenFilenameAt(QWidget* /*parent*/, const std::string& /*caption*/,
                                          const std::string& /*filter*/, const std::string& /*path*/)
    {
        return std::string();
    }
    // The multi-file open dialog over parent (the main window when null): the chosen files in the order
    // given, none when cancelled or without a user to ask.
    virtual std::vector<std::string> GetOpenFilenames(QWidget* /*parent*/, const std::string& /*caption*/,
                                                      const std::string& /*filter*/)
    {
        return {};
    }
    // Opens the documentation page of the container's kind at the group's anchor; nothing by default.
    virtual void ShowHelpForPropertyGroup(const OrlPropertyContainer* /*container*/,
                                          const std::string& /*group*/)
    {
    }

    // The height of the six-foot reference figure in scene units, from the preferences; 6 (feet) by
    // default.
    virtual float GetManHeight() const { return 6.0f; }

    // --- Further services --------------------------------------------------------------------------------
    // Selection and objects. The object lists are not read by any component; the defaults are empty.
    virtual void DeleteSelected() {}
    virtual void DeleteObjects(std::vector<OrlSandboxIcon*>& /*objects*/) {}
    // A selection change: with immediate the property bar follows before the call returns, otherwise on
    // the next idle pass.
    virtual void SelectionChanged(bool /*immediate*/) {}
    virtual void InvertSelection(bool /*flag*/) {}
    virtual std::vector<OrlBase*>* GetAllObjects() { return nullptr; }
    virtual std::vector<OrlBase*>* GetDisplayObjects() { return nullptr; }
    virtual std::vector<OrlBase*>* GetDisplaySystems() { return nullptr; }
    virtual std::vector<OrlBase*>* GetManipulators() { return nullptr; }
    virtual std::vector<OrlBase*>* GetInputs() { return nullptr; }
    virtual std::vector<OrlBase*>* GetDrivers() { return nullptr; }
    virtual std::vector<OrlBase*> GetExposedObjects() { return {}; }
    virtual int GetNumSelectedObjects() { return 0; }

    // Redraw requests: each sets a pending mark and schedules an idle or draw pass.
    virtual void RedrawAllDisplaySystems() {}
    virtual void RedrawSandbox() {}
    virtual void RedrawGenerationEditor(bool /*redrawView*/) {}
    virtual void HideBadSwap() {}
    virtual void HideNextSwap() {}
    virtual void RecoverFromBadSwap(bool /*flag*/) {}
    virtual void UpdateActiveToolBar() {}
    virtual void RedrawMaterialPreview() {}
    virtual void RedrawMeshPreview(bool /*flag*/) {}
    virtual void UpdateTimeline() {}
    // Vertex buffers: in use until they failed once.
    virtual bool VBOsActive() { return false; }
    virtual void NotifyThatVBOsFailed(const std::string& /*reason*/) {}

    // Property bar and dialogs.
    // The shared curve editor: opens it for the curves at the global point pos (its top-left corner),
    // with the X range [minimum, maximum]; mode 1 edits parent-level curves (at parentLevel when it is
    // not -1), 2 profile curves, any other value keeps the kind last edited. Nothing by default.
    virtual void EditSplines(const std::vector<CEditSpline>& /*splines*/, int /*mode*/, const QPoint& /*pos*/,
                             float /*minimum*/, float /*maximum*/, int /*parentLevel*/)
    {
    }
    // Runs the material pane's or the mesh pane's add operation; returns when done or cancelled. Nothing
    // by default (the lists then do not grow: the caller reads it as cancelled).
    virtual void ImportMaterialAsset() {}
    virtual void ImportMeshAssetFromAssetMenu() {}
    // Shows the asset of a kind (1 material, 2 mesh, 3 displacement, 4 mask) in its pane: nValue is its
    // identifier, or its index with bIsIndex. Nothing by default.
    virtual void EnsureAssetShowing(int /*nType*/, int /*nValue*/, bool /*bIsIndex*/) {}
    virtual void PropertyBarExpandGroup(const std::string& /*group*/) {}
    virtual void PropertyBarCollapseGroup(const std::string& /*group*/) {}
    virtual void ShowActiveWindowProperties() {}
    virtual void SetPropertyBarHighlight(const std::string& /*property*/) {}
    virtual void OpenDisplaySystem(OrlDisplaySystem* /*system*/) {}
    virtual void OpenDrawOrderDialog(OrlDisplayObject* /*object*/) {}
    virtual void OpenDrawOrderDialog(OrlDisplaySystem* /*system*/) {}
    // Turns the user interface's updates off (command-line runs) or on again.
    virtual void SuppressGuiUpdates(bool /*suppress*/) {}
    virtual void OpenRenameDialogForSelectedObjects() {}
    virtual void UpdateMenuStates() {}
    virtual void StartInteractiveDegradationCompute() {}
    // Shadow anti-aliasing samples.
    virtual int GetNumShadowSamples() { return 1; }
    virtual void BeginWaitCursor() {}
    virtual void EndWaitCursor() {}
    virtual bool HideSelectionOnEdit() { return true; }
    virtual bool UseSlidersOnPropertyBars() { return true; }
    virtual void ToggleSliders() {}
    virtual bool ShadersInUse() { return true; }
    virtual bool ConserveGraphicsMemory() { return false; }
    virtual void UpdateNodeManipulators() {}
    virtual bool IsTakingScreenShot() { return false; }
    virtual bool UseBackgroundGradient() { return false; }
    virtual float GetControlPointSizeScalar() { return 1.0f; }

    // Edit modes of the active document window.
    virtual void ForceEditMode(EEditMode /*mode*/) {}
    virtual void ForceGeneratorEditing() {}
    // Opens an address (a file:// address for the shipped pages) in the system's web browser.
    virtual void OpenURLInNativeBrowser(const std::string& /*url*/) {}
    virtual void ForceNodeEditing() {}
    virtual bool IsArtDirectorShowing() { return false; }
    virtual bool IsBeautyRender() { return false; }
    virtual void KillAllControlPoints() {}
    virtual int GetFreeHandMode() { return 5; }
    virtual void UpdateMessages() {}

    // Scene-camera outputs.
    virtual void ExportMaterialFromSceneCamera(CSceneCamera* /*camera*/) {}
    virtual void ExportImageFromSceneCamera(CSceneCamera* /*camera*/) {}
    virtual void RenderPhotoFromSceneCamera(CSceneCamera* /*camera*/) {}

    // Asks how a node edit that conflicts with its generator is resolved.
    virtual int ResolveNodeGeneratorConflict(const std::string& /*node*/, const std::string& /*generator*/)
    {
        return 3;
    }
    virtual EFanVisibility GetFanVisibility() { return FAN_ALWAYS; }
    virtual void SetFanVisibility(EFanVisibility /*visibility*/) {}
    // True when the warning is to be shown now (the first time for the active window).
    virtual bool OneTimeWarning(EOneTimeWarning /*kind*/) { return false; }

    // Navigation.
    virtual int GetControlScheme() { return 0; }
    virtual bool ShouldBeRotating() { return false; }
    virtual bool ShouldBePanning(bool /*flag*/) { return false; }
    virtual bool ShouldBeZooming(bool /*flag*/) { return false; }
    virtual bool IsRightClickNavigating() { return false; }
    virtual bool ShouldReverseWheelZoom() { return false; }
    virtual bool ShouldReverseZoom() { return false; }

    virtual void SetStatusBarText(const std::string& /*text*/) const {}
    virtual void ShowControlBar(EControlBars /*bar*/) {}
    virtual void AddPropertyToFavorites(std::string /*group*/, std::string /*property*/) {}
    virtual void RemovePropertyFromFavorites(std::string /*group*/, std::string /*property*/) {}
    virtual void ClearFavorites(std::string /*group*/) {}
    virtual std::string GetPropertyTab() { return std::string(); }
    virtual void RestorePreviousUndoBuffer() {}
    virtual bool IsExportingPlayer() const { return false; }
    virtual std::string GetHelpPath() const { return std::string(); }
    virtual std::string GetCurrentFilePath() const { return std::string(); }
    // The active document's forms of the file services above; empty and false by default.
    virtual std::string ConvertPathToRelative(const std::string& /*path*/) const { return std::string(); }
    virtual std::string ConvertPathToAbsolute(const std::string& /*path*/) const { return std::string(); }
    virtual bool CopyFileTo(const std::string& /*from*/, const std::string& /*to*/) const { return false; }
    // Loads an image into a newly allocated buffer (the caller frees it with delete[]).
    virtual bool LoadImageData(const std::string& /*path*/, bool /*flip*/, int& /*width*/, int& /*height*/,
                               int& /*channels*/, unsigned char*& /*data*/) const
    {
        return false;
    }
    // Resamples width x height pixels of the given channels to newWidth x newHeight into a newly allocated
    // buffer (the caller frees it with delete[]); null when it cannot.
    virtual unsigned char* ResizeImageData(int /*width*/, int /*height*/, int /*channels*/,
                                           const unsigned char* /*data*/, int /*newWidth*/,
                                           int /*newHeight*/) const
    {
        return nullptr;
    }
    virtual void GetCameras(std::vector<Orl3dCamera*>& /*cameras*/) const {}
    // Seconds since the application started.
    virtual double GetTime() const { return 0.0; }
    // Ends the program after an error it cannot go on from (a person chose Abort in the shader error
    // dialog): the application first writes the backups of its modified, named documents, then the
    // process ends with nStatus. The default ends at once; a test application may record it and return.
    virtual void EndAfterFatalError(int nStatus);
    virtual unsigned int SetTimer(OrlSandboxIcon* /*object*/, unsigned int /*milliseconds*/) { return 0; }
    virtual void KillTimer(unsigned int /*timer*/) {}
    virtual void GetPluginInterface(const std::string& /*name*/, IDispatch** /*dispatch*/) {}
    virtual void SetPluginInterface(OrlPlugin* /*plugin*/, IDispatch* /*dispatch*/) {}
    virtual void RemovePluginInterface(OrlPlugin* /*plugin*/) {}
    virtual void NameChanged(OrlSandboxIcon* /*object*/) {}

    // Keyboard state.
    virtual bool IsLeftCtrlDown() { return false; }
    virtual bool IsRightCtrlDown() { return false; }
    virtual bool IsCtrlDown() { return false; }
    virtual bool IsLeftShiftDown() { return false; }
    virtual bool IsRightShiftDown() { return false; }
    virtual bool IsShiftDown() { return false; }
    virtual bool IsLeftAltDown() { return false; }
    virtual bool IsRightAltDown() { return false; }
    virtual bool IsAltDown() { return false; }
    virtual bool IsCharacterDown(char /*c*/) { return false; }
    virtual bool IsActionKeyDown() { return false; }

    virtual bool IsExportMode() { return false; }
    // The click point of the active document window's camera; the origin without one.
    virtual OrlVec3 GetClickPoint();
    virtual void ShowScriptEditor() {}
    virtual bool IsUsingLocalCoordinates() { return false; }
    virtual void UpdateFreeHand() {}
    virtual void UpdateFreeHandGUI() {}
    // The ray-tracing device of the application; null without one.
    virtual RTCDevice GetEmbreeDevice() { return nullptr; }

    // Time slicing: whether long computations are cut into slices, and a request to drop a running
    // sliced computation so that it restarts from the changed values.
    virtual void BreakQuantumCompute() {}
    virtual bool UseQuantumComputing() { return false; }
    // The memory budget of a model's compute in gigabytes (the application's preference); 0, the
    // default, leaves it at a third of the machine's memory (see CComputeBudget.h).
    virtual double GetComputeBudgetGigabytes() { return 0.0; }
    virtual void ImportFbxCamera() {}

    // Asks for a draw pass after delayMs milliseconds unless one is pending; nothing from a worker thread
    // inside a parallel region.
    virtual void ScheduleOnIdleDraw(float /*delayMs*/) {}
    // The document window that shows the model (a CTreeModel); null when none does.
    virtual OrlDisplaySystem* GetTreeWindowForModel(const OrlDisplayObject* /*model*/) { return nullptr; }
    // --- Rule scripts ---
    // The answer to a rule script that has run long: no question asked (no user to ask: the script
    // stops at the limit), stop it, or let it go on.
    enum ELongScriptAnswer
    {
        LONG_SCRIPT_NOT_ASKED = 0,
        LONG_SCRIPT_STOP = 1,
        LONG_SCRIPT_CONTINUE = 2
    };
    // Asks whether the rule script that has run long is to stop. Not asked by default.
    virtual ELongScriptAnswer AskToStopRuleScript() { return LONG_SCRIPT_NOT_ASKED; }
    // Refreshes the property bar after nMilliseconds (the rules' rows after a run). Nothing by default.
    virtual void ScheduleRedrawPropertyBar(int /*nMilliseconds*/) {}
    // --- end of rule scripts ---
    // --- end of further services ---
};
