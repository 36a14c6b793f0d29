#pragma once
// CSceneCameraViewHost: what a scene camera and the views through it need of the window that shows
// them. The tree window implements it; a scene camera or a scene-camera view finds it as the active
// display system (OrlSysApp::GetActiveDisplaySystem) and leaves everything alone when that display
// system is no host. Every operation has a neutral default; tests fake it.
//
// Threading: GUI thread only.

#include "framework/CInterface.h"

class CSceneCamera;

class CSceneCameraViewHost : public CInterface
{
public:
    // The window's drawing size in pixels (0 x 0 by default).
    virtual void GetSceneCameraWindowSize(int& rWidth, int& rHeight) const
    {
        rWidth = 0;
        rHeight = 0;
    }
    // Draws the scene as the camera sees it into the current viewport of nWidth x nHeight pixels (the
    // camera's picture-in-picture overlay); the viewport, scissor box and clear are the camera's.
    virtual void DrawSceneForOverlay(CSceneCamera* /*pCamera*/, int /*nWidth*/, int /*nHeight*/) {}
    // The active view shows the camera until RestoreViewAfterExporting.
    virtual void SetSceneCameraForExporting(CSceneCamera* /*pCamera*/) {}
    virtual void RestoreViewAfterExporting() {}
    // The scene camera at a position of the window's model's list (null outside it), and the position
    // of a camera in it (-1 when it is not there).
    virtual CSceneCamera* GetHostSceneCamera(int /*nIndex*/) { return nullptr; }
    virtual int GetHostSceneCameraIndex(const CSceneCamera* /*pCamera*/) { return -1; }

    // The active display system as a view host; null when there is none or it is no host.
    static CSceneCameraViewHost* Active();
};
