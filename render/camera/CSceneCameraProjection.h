#pragma once
// CSceneCameraProjection: the view through a camera placed in the model's scene (projection type 5). It
// fits the camera's frame into the view keeping the camera's aspect ratio; the rest of the view is covered
// by the two grey letterbox bars the base overlay draws. A perspective or FBX camera narrows the GL
// viewport to its frame; an orthographic one widens its volume to the view. The view has no navigation of
// its own: it moves when the camera object moves. The camera's transform goes into the projection matrix;
// the model-view matrix stays as the display system set it.
//
// A view read from a document names its camera by its position in the model's list ("index"); it is
// resolved through the active window (CSceneCameraViewHost) at once or on a later draw or label.
//
// Threading: GUI thread only, with the view's OpenGL context current while drawing.

#include "framework/OrlPrimitives.h"
#include "render/camera/CProjection.h"

class CSceneCameraProjection : public CProjection
{
public:
    // How a camera's frame fits a view: the GL viewport relative to the view's own (x, y, width, height),
    // the two letterbox bars in view pixels and, for an orthographic camera, its volume
    // (left, right, bottom, top, near, far).
    struct SFit
    {
        int m_aiViewport[4] = {0, 0, 0, 0};
        OrlBox2 m_cBarA, m_cBarB;
        float m_afOrtho[6] = {0, 0, 0, 0, 0, 0};
    };

    // The least size an orthographic volume is given on each side.
    static constexpr float c_fLeastSize = 1e-6f;

    CSceneCameraProjection(CViewGrid* pGrid, OrlCameraDescription* pCameraDescription);
    ~CSceneCameraProjection() override;

    void PrepareToRender(bool bPicking) override;
    std::string GetName() const override;
    EType GetType() const override;
    void ZoomAll(const OrlVec3& /*vecLookA*/, const OrlVec3& /*vecLookB*/, float /*fScale*/) override {}
    void ZoomRegion(OrlBox3& /*cBox*/, const OrlVec3& /*vecLookA*/, const OrlVec3& /*vecLookB*/,
                    float /*fScale*/) override
    {
    }
    void ZoomPrevious() override {}
    bool QueryRectangularSelection(OrlBox3& /*cBox*/, bool& /*bFlag*/) const override { return false; }
    bool IsSceneCamera() const override;
    CSceneCamera* GetSceneCamera() override;
    // The base elements and, unless undoing, "index": the camera's position in the active window's model.
    void Save(OrlXMLInterface* pXml) override;
    bool Load(OrlXMLInterface* pXml) override;

    // The scene camera looked through (not owned, may be null); also written into the view's record.
    void SetSceneCamera(CSceneCamera* pCamera);
    // Resolves a camera index read from a document through the active window; nothing once resolved.
    void RetrieveCamera() const;
    int GetSceneCameraIndex() const { return m_nSceneCameraIndex; }
    // The GL viewport found by the last PrepareToRender.
    const int* GetSavedViewport() const { return m_aiSavedViewport; }

    // The fit of a camera of the kind (CSceneCamera::ECameraType) and aspect ratio fAspect in a view of
    // uiWidth x uiHeight pixels and aspect ratio fViewAspect; fWidth, fHeight and fDepth are the
    // orthographic size. Plain arithmetic: the viewport of a perspective camera is narrowed by whole
    // pixels, the orthographic volume keeps the camera's frame from -W/2 to W/2 and 0 to H.
    static SFit Fit(int nType, float fAspect, float fViewAspect, unsigned int uiWidth, unsigned int uiHeight,
                    float fWidth, float fHeight, float fDepth);

private:
    mutable CSceneCamera* m_pSceneCamera = nullptr;
    int m_aiSavedViewport[4] = {0, 0, 0, 0};
    mutable int m_nSceneCameraIndex = -1;
};
