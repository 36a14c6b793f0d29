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
// programs' included) has identifiers and finds its data folders; IsUserCausingComputes answers from
// the mouse buttons.
//
// Threading: PrintToConsole may be called from worker threads; every other operation belongs to the
// GUI thread.

#include "framework/OrlGuid.h"
#include "framework/OrlInputState.h"
#include "framework/OrlString.h"

#include <string>

enum OrlDataType : int;
namespace Dravolith
{
enum EWindMode : int;
}
// 0 generator editing, 1 node editing, 2 free-hand editing.
enum EEditMode : int;
class OrlDisplayObject;
class OrlDisplaySystem;
class OrlProperty;
class OrlPropertyContainer;
class OrlSandboxIcon;
class OrlVec3;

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
    // True while the user drags a value so that computations follow the input. The default knows only the
    // buttons: the left one held without the right one; the main window adds what has the focus.
    virtual bool IsUserCausingComputes()
    {
        return IsMouseButtonDown(OrlMouseState::MOUSE_BUTTON_LEFT) &&
               !IsMouseButtonDown(OrlMouseState::MOUSE_BUTTON_RIGHT);
    }
    // Make an OpenGL context current outside a paint: the active window's, or the main window's shared
    // one (an offscreen context without a window). GUI thread.
    virtual void MakeActiveWindowGlContextCurrent() {}
    virtual void MakeOpenGLCurrent() {}
    // --- end of levels of detail and degradation ---

    // --- Node-edit losses and deletion ---
    // The user's setting: warn before a command drops per-node edits. Off by default.
    virtual bool IsWarningAboutNodeEditLosses() const { return false; }
    // Asks the user whether a command may drop nEdits node edits; true to go on (the default, without a
    // user to ask).
    virtual bool OkayToClearNodeEdits(int /*nEdits*/) { return true; }
    // --- end of node-edit losses and deletion ---

    // --- Control points and hand drawing ---
    // Shows a scene object (a control point) in the active document window's view; nothing without one.
    virtual void AddObjectToActiveWindow(const OrlDisplayObject* /*object*/) {}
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

    // The height of the six-foot reference figure in scene units, from the preferences; 6 (feet) by
    // default.
    virtual float GetManHeight() const { return 6.0f; }
};
