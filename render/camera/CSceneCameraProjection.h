#pragma once
// CSceneCameraProjection: the view through a camera placed in the model's scene (projection type 5). The
// view's record names the scene camera it looks through; the view itself is drawn as a perspective view
// of its own until the scene camera gives it its placement.
//
// Threading: GUI thread only, with the view's OpenGL context current while drawing.

#include "render/camera/CPerspective.h"

class CSceneCameraProjection : public CPerspective
{
public:
    CSceneCameraProjection(CViewGrid* pGrid, OrlCameraDescription* pCameraDescription);

    void PrepareToRender(bool bPicking) override;
    std::string GetName() const override;
    EType GetType() const override;
    bool IsSceneCamera() const override;
    CSceneCamera* GetSceneCamera() override;

    // The scene camera looked through (not owned, may be null); also written into the view's record.
    void SetSceneCamera(CSceneCamera* pCamera);

private:
    CSceneCamera* m_pSceneCamera = nullptr;
};
