#pragma once
// CCamera: the view through a camera object of the scene (projection type 4). While it has a camera the
// camera fills the view's record (SetupCamera) and the view is a gluPerspective projection of the
// record's field of view and planes (for an orthographic camera a box that the field of view sizes),
// seen from the camera; framing asks the camera to zoom, mouse input
// reaches the camera while it is neither frozen nor locked, and the view's idle step is the camera's own.
// Without a camera it behaves as a perspective view of its own.
//
// Threading: GUI thread only, with the view's OpenGL context current while drawing.

#include "render/camera/CFrustumView.h"

#include "framework/OrlMatrix.h"

class CCamera : public CPerspective
{
public:
    // pCamera (not owned, may be null) is the camera looked through.
    CCamera(Orl3dCamera* pCamera, CViewGrid* pGrid, OrlCameraDescription* pCameraDescription);

    void PrepareToRender(bool bPicking) override;
    std::string GetName() const override;
    EType GetType() const override;
    // The camera looked through; the view's own camera without one.
    Orl3dCamera* GetCamera() const override;
    void ZoomAll(const OrlVec3& vecLookA, const OrlVec3& vecLookB, float fScale) override;
    void ZoomRegion(OrlBox3& cBox, const OrlVec3& vecLookA, const OrlVec3& vecLookB, float fScale) override;
    void HandleDisplayObjectDeletion(OrlDisplayObject* pObject) override;
    // The camera's idle step (a self-animating camera keeps the idle loop running through it).
    bool Advance() override;

    // The base elements and, with a camera, "Camera_Index": its place in the application's camera list
    // (-1 when it is not there). Load answers true only with an index other than -1, which the next draw
    // resolves; a view without one comes back as a perspective view.
    void Save(OrlXMLInterface* pXml) override;
    bool Load(OrlXMLInterface* pXml) override;
    int GetLoadedCameraIndex() const { return m_nLoadedCameraIndex; }

    // The orthographic box (left, right, bottom, top) for a field of view in degrees and an aspect ratio:
    // a fiftieth of the field of view high on each side of the centre.
    static void OrthographicBox(float fFieldOfView, float fAspect, float afBox[4]);
    // The model-view matrix of a camera transform, its inverse; false, with rView untouched, for a
    // transform that cannot be inverted (a camera scaled to nothing). The transform is taken as it is
    // (not orthonormalised), so that a camera's own scale stays in its view.
    static bool ViewMatrix(const OrlMatrix4& matCamera, OrlMatrix4& rView);

    // The camera looked through, null for none.
    Orl3dCamera* GetViewCamera() const { return m_pViewCamera; }

protected:
    // Mouse input reaches the camera looked through when it takes input (neither frozen nor locked),
    // else nothing; without one, the view's own camera.
    Orl3dCamera* InputCamera() const override;
    // The motion reaches the camera looked through as it is, without the view's motion scale.
    float InputMotionScale() const override;

private:
    // Takes the camera a document named from the application's camera list, once it is there.
    void FindLoadedCamera();

    Orl3dCamera* m_pViewCamera;
    int m_nLoadedCameraIndex = -1;
    // The last model-view matrix a camera transform gave, kept while the transform is singular.
    OrlMatrix4 m_matLastView;
};
