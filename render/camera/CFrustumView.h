#pragma once
// CPerspective: the ordinary 3D view of a viewport (projection type 0). It owns a program camera
// (C3dCamera, named "Perspective Camera") whose navigation turns the view's mouse input into orbiting,
// panning and dollying, and sets a gluPerspective projection from the camera record's field of view and
// clip planes. On top of the base it offers a view's camera commands: copy the camera into a buffer that
// every perspective view of the program shares and paste it into another view, reset the camera to the
// state a document loaded, keep a camera and return to it, glide the pivot to a newly picked point in half
// a second, drive the camera by the capture camera and camera sequences (two synthetic drags a step), draw
// the ground grid under the scene, and give a new scene camera the current view.
//
// Documents: after the common elements, "Camera" (the camera's navigation and "Special_Camera_Attributes")
// and, with a kept camera, "SavedCamera" (its matrix and pivot in Base64). While an undo or redo is applied
// only the common elements are written and read, so that undo never moves the view. A kept camera whose
// stored matrix is not finite is not taken.
//
// Threading: GUI thread only. The copy buffer is shared by every view without a lock.

#include "render/camera/CProjection.h"

#include "framework/OrlMatrix.h"

#include <memory>

class C3dCamera;
class OrlTransform;

class CPerspective : public CProjection
{
public:
    // How long a pivot glide takes, in seconds.
    static constexpr double c_dGlideSeconds = 0.5;

    CPerspective(CViewGrid* pGrid, OrlCameraDescription* pCameraDescription);
    ~CPerspective() override;

    void PrepareToRender(bool bPicking) override;
    // The ground grid: a square of the grid's step around the origin that reaches past the extents.
    void PostRender() override;
    std::string GetName() const override;
    EType GetType() const override;
    Orl3dCamera* GetCamera() const override;
    void CopyCamera() override;
    void PasteCamera() override;
    void ResetCamera() override;
    bool CanCopyCamera() const override;
    bool CanPasteCamera() const override;
    bool CanResetCamera() const override;
    void ZoomAll(const OrlVec3& vecLookA, const OrlVec3& vecLookB, float fScale) override;
    void ZoomRegion(OrlBox3& cBox, const OrlVec3& vecLookA, const OrlVec3& vecLookB, float fScale) override;
    void ZoomPrevious() override;
    // The capture camera, then one step of a running pivot glide.
    bool Advance() override;
    // The base's bookkeeping, then InputCamera when there is one; true.
    bool LeftMouseDown(int nX, int nY, const OrlMouseState& cMouse, bool bNavigate,
                       bool bHandDrawKey) override;
    bool LeftMouseUp(int nX, int nY, const OrlMouseState& cMouse, bool bNavigate) override;
    bool MiddleMouseDown(int nX, int nY, const OrlMouseState& cMouse, bool bNavigate) override;
    bool MiddleMouseUp(int nX, int nY, const OrlMouseState& cMouse, bool bNavigate) override;
    // The motion reaches InputCamera multiplied by InputMotionScale.
    bool MouseMotion(int nX, int nY, int nDx, int nDy, const OrlMouseState& cMouse, bool bNavigate,
                     bool& bCameraMoved) override;
    bool MouseWheelMotion(int nX, int nY, int nDelta, const OrlMouseState& cMouse, bool bNavigate) override;
    void Save(OrlXMLInterface* pXml) override;
    bool Load(OrlXMLInterface* pXml) override;
    void GlobalScale(float fFactor) override;
    // Starts a glide of the pivot from where it is to the point.
    void HandleNewNavPoint(OrlVec3 vecPoint) override;
    // A left drag by (left x, left y) and a middle drag by (middle x, middle y), each marked as a
    // sequence drag on its mouse record.
    void StepSequence(float fLeftX, float fLeftY, float fMiddleX, float fMiddleY) override;
    void SaveCamera() override;
    // Back to the kept camera; nothing without one.
    void RestoreCamera() override;
    bool HasSavedCamera() const override;

    // Gives a new camera object the current view: its name, "Settings:Type" 0, "Settings:FOV",
    // "Settings:Near" and "Settings:Far" from the camera record (each only where the camera has it), the
    // view's position as its translation and the rotation that turns its +Y axis along the view and its
    // +Z axis along the view's up; then selects it and asks for a redraw.
    void FillOutCamera(OrlTransform* pNewCamera, const OrlBox3& cModelExtents) const;
    // FillOutCamera for a camera of the scene.
    void FillOutSceneCamera(CSceneCamera* pNewCamera, const OrlBox3& cModelExtents) override;
    // The rotation that turns a camera looking along its +Y axis with +Z up into one looking along
    // vecLook with vecUp up. A half turn is made about an axis perpendicular to the turned axis (the
    // view direction for the up step), so that opposite directions never give a mirror or NaN.
    static OrlMatrix3 OrientationLookingAlong(const OrlVec3& vecLook, const OrlVec3& vecUp);

    // The glide's state, for the idle step and tests: whether one runs, and its target.
    bool IsGliding() const { return m_dGlideStartTime >= 0.0; }
    const OrlVec3& GetGlideTarget() const { return m_vecGlideTarget; }

    // The name a perspective view's camera gets.
    static constexpr const char* c_pszCameraName = "Perspective Camera";

protected:
    // The camera that the view's mouse input reaches, null for none: the view's own camera.
    virtual Orl3dCamera* InputCamera() const;
    // What the mouse motion is multiplied by on its way to InputCamera: the view's motion scale.
    virtual float InputMotionScale() const;
    // Loads the projection of the record's field of view and planes at the view's aspect ratio (with
    // bPicking, first the pick matrix about the pointer, kept in the record), leaving the model-view matrix
    // mode current.
    void LoadPerspectiveProjection(OrlCameraDescription& cRecord, bool bPicking) const;

private:
    std::unique_ptr<C3dCamera> m_pCamera;
    OrlMatrix4 m_matResetCamera;
    OrlVec3 m_vecResetPivot{0.0f, 0.0f, 0.0f};
    bool m_bCanReset = false;
    OrlVec3 m_vecGlideStart{0.0f, 0.0f, 0.0f};
    OrlVec3 m_vecGlideTarget{0.0f, 0.0f, 0.0f};
    // Application times of the glide in seconds; negative for no glide.
    double m_dGlideStartTime = -1.0;
    double m_dGlideEndTime = -1.0;
    OrlMatrix4 m_matSavedCamera;
    OrlVec3 m_vecSavedPivot{0.0f, 0.0f, 0.0f};
    bool m_bHasSavedCamera = false;

    // The program-wide copy buffer.
    static bool m_bCanPaste;
    static OrlMatrix4 m_cCopyBuffer;
    static OrlVec3 m_vecCopyPivot;
};
