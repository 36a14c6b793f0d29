#pragma once
// CCamera: the view through a camera object of the scene (projection type 4). While it has a camera the
// camera fills the view's record (SetupCamera) and the view is a gluPerspective projection of the
// record's field of view and planes, seen from the camera; framing asks the camera to zoom. Without a
// camera it behaves as a perspective view of its own.
//
// Threading: GUI thread only, with the view's OpenGL context current while drawing.

#include "render/camera/CPerspective.h"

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

    // The camera looked through, null for none.
    Orl3dCamera* GetViewCamera() const { return m_pViewCamera; }

private:
    Orl3dCamera* m_pViewCamera;
};
