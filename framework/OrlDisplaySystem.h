#pragma once
// OrlDisplaySystem: the framework base of a window that draws a scene. The hosting widget hands it the
// window's life-cycle and input events and asks it how to clear and draw; it keeps the window size, a
// redraw request, the tablet record and the open-on-load switch, and draws nothing itself. Every hook has
// a neutral default, so that a window overrides only what it uses. The model's tree document is one (and
// through it every tree window); objects below the views reach the active one through
// OrlSysApp::GetActiveDisplaySystem and tell it when a display object is about to go, so that the views,
// the picking state and the manipulators never keep a pointer to a destroyed object.
//
// The class also holds the program-wide record of where the current GL viewport lies in the window being
// drawn (SetCurrentViewportInfo), through which code that only knows coordinates relative to its viewport
// (picking, a grid's viewport) reaches window pixels. The record is shared by every display system.
//
// Threading: GUI thread only; the viewport record is valid only while one GL context draws.

#include "framework/OrlPropertyContainer.h"
#include "framework/OrlVector.h"

#include <cstdint>
#include <memory>
#include <vector>

class OrlDisplayObject;
class OrlDisplaySystemDef;
class OrlKeyState;
class OrlMouseState;

class OrlDisplaySystem : public OrlPropertyContainer
{
public:
    // What a pen tablet last reported; the display system only stores and returns it.
    struct STabletData
    {
        bool m_bActive = false;
        std::int32_t m_aiValues[6] = {0, 0, 0, 0, 0, 0};
    };

    // Where a window's own toolbar would dock (no window of the program has one).
    enum EToolbarDock
    {
        TOOLBAR_DOCK_TOP = 0,
        TOOLBAR_DOCK_BOTTOM = 1,
        TOOLBAR_DOCK_LEFT = 2,
        TOOLBAR_DOCK_RIGHT = 3
    };

    enum EZoomTypes
    {
        ZOOM_ALL = 0,      // frame everything
        ZOOM_SELECTION = 1 // frame the selection
    };

    // Named "Display System Template"; redraw requested, size 0 x 0, opening on load allowed, tablet
    // record zero.
    OrlDisplaySystem();
    // The property-container part, then the window size, the redraw flag and the open-on-load flag; the
    // tablet record is not copied (a copy starts with zeros, an assigned one keeps its own).
    OrlDisplaySystem(const OrlDisplaySystem& cSource);
    OrlDisplaySystem& operator=(const OrlDisplaySystem& cSource);
    ~OrlDisplaySystem() override;

    // (0.85, 0.5, 0.9, 1).
    const OrlVec4& GetIconColor() const override;
    // An object (a node) is being deleted: the views and the manipulators drop it. On the GUI thread it
    // comes before the object is destroyed; a deletion inside a parallel compute is reported later, when
    // the object is already gone, so the pointer may only be compared, never used or kept. Nothing here.
    void OnObjectDeletion(OrlBase* pObject) override;

    // Life-cycle and input events of the hosting widget; nothing by default.
    virtual void OnCreate();
    virtual void WindowCreated();
    virtual void WindowDestroyed();
    virtual void MouseButtonPress(const OrlMouseState& cMouse);
    virtual void MouseButtonDoublePress(const OrlMouseState& cMouse);
    virtual void MouseButtonRelease(const OrlMouseState& cMouse);
    virtual void MouseWheelMotion(const OrlMouseState& cMouse, short nDelta);
    // True when the motion was handled; bRedraw is left as it is by default. False by default.
    virtual bool MouseMotion(const OrlMouseState& cMouse, OrlVec2 vecDelta, bool& bRedraw);
    virtual void PostSwap();
    virtual void Draw();
    // Stores the new size (GetWindowSize).
    virtual void WindowResized(unsigned int uiWidth, unsigned int uiHeight);
    virtual void KeyPressed(const OrlKeyState& cKey);
    virtual void KeyReleased(const OrlKeyState& cKey);
    virtual void CharacterPressed(const OrlKeyState& cKey);
    // Sets the redraw flag (NeedsRedraw).
    virtual void Redraw();
    // True.
    virtual bool AllowFocusManipulation();
    // False.
    virtual bool AllowMultisampling();
    // True while the window's camera moves (a drag or a burst of wheel steps), when the hosting widget
    // draws quicker frames and the full one once it rests. False.
    virtual bool IsCameraMoving() const;
    virtual void HandleChangeOfSelection();
    virtual void SuspendSwap(bool bSuspend);
    // False.
    virtual bool IsSwapSuspended() const;
    // True.
    virtual bool BailOutIfProgressDialogIsUp();
    // Appends the top-level display objects; none by default.
    virtual void GetDisplayObjects(std::vector<OrlDisplayObject*>& vObjects) const;
    // The list of top-level display objects itself; null by default.
    virtual std::vector<OrlDisplayObject*>* GetDisplayObjects();
    // Adds a display object to the objects the window draws and picks (it is not owned); nothing here.
    virtual void AddObject(const OrlDisplayObject* pObject);
    // The display system forgets a display object (a force, a collision object) that is about to be
    // deleted; nothing here.
    virtual void RemoveObject(const OrlDisplayObject* pObject);
    // The size stored by WindowResized; bDevicePixels is not used by the base.
    virtual void GetWindowSize(unsigned int& uiWidth, unsigned int& uiHeight, bool bDevicePixels);
    // (0, 0, 0, 0).
    virtual OrlVec4 GetClearColor();
    // Colour, depth and stencil together (a GL bit mask).
    virtual unsigned int GetClearBit();
    // False: the hosting widget clears before Draw.
    virtual bool IsManagingScreenClears();
    // False, the outputs untouched: no toolbar.
    virtual bool GetToolbarInfo(void*& pInfo, unsigned int& uiCount, EToolbarDock& eDock);
    virtual void UpdateToolbarButton(unsigned int uiButton, bool& bEnabled, bool& bChecked);
    virtual void ToolbarButtonPress(unsigned int uiButton);
    virtual void UpdateToolBar();
    virtual void Zoom(EZoomTypes eType);
    virtual void SetTabletData(const STabletData& sData);
    virtual const STabletData& GetTabletData() const;
    virtual bool NeedsRedraw();
    virtual void ResetRedrawFlag();
    virtual void SetAllowOpenOnLoad(bool bAllow);
    virtual bool IsAllowedOpenOnLoad();
    virtual void EndManipulation();
    // 5 for display systems.
    virtual int GetCategory() const;

    // The program-wide viewport record: the GL viewport in use (window pixels) and the size of the
    // window being drawn. All zero until the first SetCurrentViewportInfo.
    static void SetCurrentViewportInfo(int nX, int nY, int nWidth, int nHeight, unsigned int uiWindowWidth,
                                       unsigned int uiWindowHeight);
    static void GetCurrentViewportInfo(int& nX, int& nY, int& nWidth, int& nHeight);
    // Viewport and scissor both to the rectangle given relative to the current viewport's origin. Does
    // nothing while the window size of the record is zero in either direction. Needs a current context.
    static void SetViewport(int nX, int nY, int nWidth, int nHeight);
    // The scissor alone, under the same condition.
    static void SetScissor(int nX, int nY, int nWidth, int nHeight);
    // The window pixel of a pixel given relative to the current viewport.
    static void GetScreenCoordinate(int nX, int nY, int& nScreenX, int& nScreenY);

private:
    std::unique_ptr<OrlDisplaySystemDef> m_pDef;
};
