#pragma once
// CProjection: how one viewport of the 3D display system looks at the scene. The display system owns four
// viewports, each a grid (CViewGrid), a camera record (OrlCameraDescription) and one projection, which it
// creates by type, replaces when the user picks another type and calls for every view of every frame:
// SetProjectionDimensions, PrepareToRender (the GL projection and model-view matrices, then the info pass
// that fills the record from GL), the scene, PostRender and DrawOverlay (letterbox bars and the view's
// label). The active view's mouse input reaches its projection as view pixels with the origin at the
// bottom left; motion and wheel steps are not passed to a locked view.
//
// The base keeps what every kind needs: the view's size and aspect ratio, the scene extents, the mouse
// bookkeeping, the capture camera (an idle-time drive that turns four rates into synthetic drags of 10
// pixels a second per unit rate, through StepSequence), the view lock, the label colours, the letterbox
// bars, and the common part of a projection's document element (Save, Load). The kinds are the perspective
// view (CPerspective), the orthographic plane views, the view through a camera object and the view through
// a scene camera.
//
// A view of zero width or height keeps an aspect ratio of 1, so that the matrices stay finite while a view
// is collapsed. Loaded values that are not finite take their defaults with a warning. Times are kept in
// the double seconds that OrlSysApp::GetTime answers, so that long uptimes keep their precision.
//
// Threading: GUI thread only, with the view's OpenGL context current while drawing. The letterbox offsets
// are shared by every projection of the program without a lock.

#include "framework/OrlPrimitives.h"
#include "framework/OrlVector.h"

#include <functional>
#include <string>

class CSceneCamera;
class CViewGrid;
class Orl3dCamera;
class OrlCameraDescription;
class OrlDisplayObject;
class OrlMouseState;
class OrlXMLInterface;

class CProjection
{
public:
    // The projection kinds as GetType answers them and documents store them per viewport.
    enum EType : int
    {
        PERSPECTIVE = 0,
        XY_PLANE = 1,
        XZ_PLANE = 2,
        YZ_PLANE = 3,
        CAMERA_OBJECT = 4,
        SCENE_CAMERA = 5,
        // Stored by old documents; always made into a perspective view.
        DEPRECATED_FBX_CAMERA = 6
    };

    // The suffix of a locked view's label.
    static constexpr const char* c_pszLockedSuffix = "-LOCKED!";

    // Neither argument is owned; both outlive the projection.
    CProjection(CViewGrid* pGrid, OrlCameraDescription* pCameraDescription);
    virtual ~CProjection();
    CProjection(const CProjection&) = delete;
    CProjection& operator=(const CProjection&) = delete;

    // Sets the GL projection and model-view matrices (with a pick matrix when picking), then runs
    // CollectProjectionInfo.
    virtual void PrepareToRender(bool bPicking) = 0;
    // After the view's scene is drawn; nothing here.
    virtual void PostRender();
    // The letterbox bars and the label in the view's pixels (skipped without a label, during a screenshot
    // and during a beauty render); the record's m_aiViewRect is read back from GL in every case. The
    // colour is not used.
    virtual void DrawOverlay(bool bActive, const OrlVec4& vecColor, bool bShowLabel);
    // The view's name.
    virtual std::string GetName() const = 0;
    // The label the overlay draws: the name, with "-LOCKED!" after it while the view is locked.
    std::string GetLabelText() const;
    // Fills the record from the GL matrices and viewport: both matrices in double and float form, the
    // camera's position and axes, the window size and the units per pixel.
    virtual void CollectProjectionInfo(bool bPicking);
    virtual EType GetType() const = 0;
    virtual Orl3dCamera* GetCamera() const;
    virtual void CopyCamera();
    virtual void PasteCamera();
    virtual void ResetCamera();
    virtual bool CanCopyCamera() const;
    virtual bool CanPasteCamera() const;
    virtual bool CanResetCamera() const;
    virtual void SetExtents(const OrlBox3& cExtents);
    virtual OrlBox3 GetExtents() const;
    // Frames the extents; the two directions and the scale are the display system's framing request.
    virtual void ZoomAll(const OrlVec3& vecLookA, const OrlVec3& vecLookB, float fScale) = 0;
    virtual void ZoomRegion(OrlBox3& cBox, const OrlVec3& vecLookA, const OrlVec3& vecLookB,
                            float fScale) = 0;
    virtual void ZoomPrevious() = 0;
    // The width in pixels of the label the last overlay drew.
    virtual int GetLabelWidth() const;
    // False: only the plane views finish rectangle selections.
    virtual bool QueryRectangularSelection(OrlBox3& cBox, bool& bFlag) const;
    virtual void HandleDisplayObjectDeletion(OrlDisplayObject* pObject);
    // The capture-camera step; true while the capture camera runs.
    virtual bool Advance();

    // Press and release bookkeeping. A press clears a finished selection rectangle, tells the grid the
    // position and records it as the press and current position. LeftMouseUp answers whether the middle
    // button is still down, MiddleMouseUp whether the left one is.
    virtual bool LeftMouseDown(int nX, int nY, const OrlMouseState& cMouse, bool bNavigate,
                               bool bHandDrawKey);
    virtual bool LeftMouseUp(int nX, int nY, const OrlMouseState& cMouse, bool bNavigate);
    virtual bool MiddleMouseDown(int nX, int nY, const OrlMouseState& cMouse, bool bNavigate);
    virtual bool MiddleMouseUp(int nX, int nY, const OrlMouseState& cMouse, bool bNavigate);
    // Records the position; false.
    virtual bool MouseMotion(int nX, int nY, int nDx, int nDy, const OrlMouseState& cMouse, bool bNavigate,
                             bool& bCameraMoved);
    virtual bool MouseWheelMotion(int nX, int nY, int nDelta, const OrlMouseState& cMouse, bool bNavigate);
    // True when the mouse is more than 3 pixels from the press position on either axis.
    virtual bool MovedEnough() const;
    // The view's drawing area; the aspect ratio is width / height, and 1 while either side is 0.
    virtual void SetProjectionDimensions(unsigned int uiWidth, unsigned int uiHeight);
    virtual void UpdateMousePosition(int nX, int nY);

    // The common elements: the extents' six values, the size, the aspect ratio and the background flag.
    virtual void Save(OrlXMLInterface* pXml);
    // Reads them, missing ones taking their defaults and values that are not finite theirs with one
    // warning; true.
    virtual bool Load(OrlXMLInterface* pXml);
    virtual void GlobalScale(float fFactor);
    virtual void SetFbxCameraName(const char* pszName);
    // The aspect ratio the view must keep, or -1 for none.
    virtual float GetAspectRatio();
    virtual void HandleNewNavPoint(OrlVec3 vecPoint);
    virtual void StartSequence();
    // Synthetic drags of the camera: left x, left y, middle x, middle y in pixels; nothing here.
    virtual void StepSequence(float fLeftX, float fLeftY, float fMiddleX, float fMiddleY);
    virtual void StopSequence();
    virtual void SaveCamera();
    virtual void RestoreCamera();
    virtual bool HasSavedCamera() const;
    virtual bool IsSceneCamera() const;
    virtual void FillOutSceneCamera(CSceneCamera* pNewCamera, const OrlBox3& cModelExtents);
    virtual CSceneCamera* GetSceneCamera();

    // The capture camera: on or off, and its four rates (left x, left y, middle x, middle y).
    void SetCaptureCameraData(bool bOn, float fLeftX, float fLeftY, float fMiddleX, float fMiddleY);

    // The letterbox offsets of the view being drawn, in pixels, shared by all projections; the display
    // system sets them while it fits a fixed aspect ratio into a view and resets them to (0, 0) otherwise.
    static void SetAspectRatioAjustment(int nX, int nY);
    static void GetAspectRatioAjustment(int& nX, int& nY);

    // The factor the perspective view applies to mouse motion; the display system sets it before each
    // motion event.
    void SetMotionScale(float fScale) { m_fMotionScale = fScale; }
    float GetMotionScale() const { return m_fMotionScale; }
    void SetLocked(bool bLocked) { m_bLocked = bLocked; }
    bool IsLocked() const { return m_bLocked; }
    void SetShowBackground(bool bShow) { m_bShowBackground = bShow; }
    bool GetShowBackground() const { return m_bShowBackground; }
    void SetLabelColors(const OrlVec4& vecInactive, const OrlVec4& vecActive);
    // The two letterbox bars in view pixels; drawn only while both are valid.
    void SetLetterBoxes(const OrlBox2& cBarA, const OrlBox2& cBarB);

    unsigned int GetWidth() const { return m_uiWidth; }
    unsigned int GetHeight() const { return m_uiHeight; }
    float GetAspect() const { return m_fAspectRatio; }
    CViewGrid* GetGrid() const { return m_pGrid; }
    OrlCameraDescription* GetCameraDescription() const { return m_pCameraDescription; }
    bool IsLeftButtonDown() const { return m_bLeftButtonDown; }
    bool IsMiddleButtonDown() const { return m_bMiddleButtonDown; }
    int GetMouseX() const { return m_nMouseX; }
    int GetMouseY() const { return m_nMouseY; }

protected:
    // Whether the current context has OpenGL 1.3, whose alpha-to-coverage state the overlays turn off.
    static bool HasAlphaToCoverage();
    // Loads into GL_PROJECTION the projection that fnProject multiplies in (glOrtho, gluPerspective):
    // when bPicking, first the pick region around the mouse with that projection, kept in the record's
    // pick projection (and the viewport it was taken in), then the projection alone. GL_MODELVIEW is the
    // matrix mode after.
    void LoadProjection(OrlCameraDescription& cRecord, bool bPicking,
                        const std::function<void()>& fnProject) const;

    CViewGrid* m_pGrid;
    OrlCameraDescription* m_pCameraDescription;
    bool m_bLeftButtonDown = false;
    bool m_bMiddleButtonDown = false;
    int m_nMouseX = 0;
    int m_nMouseY = 0;
    int m_nMouseDownX = 0;
    int m_nMouseDownY = 0;
    float m_fAspectRatio = 1.0f;
    unsigned int m_uiWidth = 0;
    unsigned int m_uiHeight = 0;
    OrlBox3 m_boxExtents{OrlVec3(-0.5f, -0.5f, -0.5f), OrlVec3(0.5f, 0.5f, 0.5f)};
    bool m_bSelectionRectangleReady = false;
    float m_fMotionScale = 1.0f;
    int m_nLabelWidth = 0;
    bool m_bShowBackground = true;
    bool m_bCaptureCamera = false;
    float m_afCaptureRates[4] = {0.0f, 0.0f, 0.0f, 0.0f};
    // Application time of the previous capture-camera step in seconds; negative for none.
    double m_dLastCaptureTime = -1.0;
    OrlVec4 m_vecLabelColor{1.0f, 1.0f, 1.0f, 1.0f};
    OrlVec4 m_vecActiveLabelColor{1.0f, 1.0f, 0.7f, 1.0f};
    bool m_bLocked = false;
    OrlBox2 m_boxLetterBoxA;
    OrlBox2 m_boxLetterBoxB;

private:
    // The GL part of DrawOverlay between the two matrix set-ups.
    void DrawLabelAndBars(bool bActive);

    static int m_nAspectAdjustX;
    static int m_nAspectAdjustY;
};
