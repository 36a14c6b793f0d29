#pragma once
// CSceneCamera: a camera placed in a model's scene, owned by the model's scene-camera list. It fixes a
// viewpoint from which images are rendered and exported: a perspective camera, an orthographic camera
// (a box-shaped view volume for material captures) or an FBX camera that follows an animated camera of
// an FBX scene, sampled once per animation frame. All of its settings are properties; its own frame
// looks along +Y with X horizontal and Z vertical.
//
// What it needs of the views (their size, the overlay's scene draw, the export bracket) goes through the
// view host (CSceneCameraViewHost) that the active display system implements; what it needs of its
// model (the timeline frame) through the frame source the model installs.
//
// Threading: GUI thread only. Sampling an FBX camera is plain code and needs no GL context; only
// SetCameraFromFbx and the drawing touch OpenGL.

#include "framework/OrlDisplayObject.h"
#include "framework/OrlGuid.h"
#include "framework/OrlMatrix.h"
#include "framework/OrlPrimitives.h"
#include "framework/OrlVector.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class CFbxWrapper;
class CTreeModel;
class OrlProperty;

class CSceneCamera : public OrlDisplayObject
{
public:
    // How the camera projects: the choices of "Settings:Type".
    enum ECameraType : int
    {
        CAMERA_PERSPECTIVE = 0,
        CAMERA_ORTHOGRAPHIC = 1,
        CAMERA_FBX = 2
    };

    // The choices of "Overlay:Show".
    enum EOverlayStyle : int
    {
        OVERLAY_WHEN_SELECTED = 0,
        OVERLAY_ALWAYS = 1,
        OVERLAY_NEVER = 2
    };

    // One sampled frame of an FBX camera. The default frame stands for a camera without samples.
    struct SCameraFrame
    {
        // The model-view matrix at that frame, and its inverse.
        OrlMatrix4 m_matView;
        OrlMatrix4 m_matCameraToWorld;
        // Rotation only: columns right, up and direction, turned by 180 degrees about Y.
        OrlMatrix4 m_matOrientation;
        OrlVec3 m_vecPosition{0.0f, 0.0f, 0.0f};
        OrlVec3 m_vecUp{0.0f, 0.0f, 0.0f};
        OrlVec3 m_vecRight{0.0f, 0.0f, 0.0f};
        OrlVec3 m_vecDirection{0.0f, 0.0f, 0.0f};
        float m_fFieldOfView = 45.0f;
        float m_fAspectRatio = 1.0f;
        float m_fNear = 0.1f;
        float m_fFar = 10.0f;
        float m_fOrthoWidth = 1.0f;
        float m_fOrthoHeight = 1.0f;
        bool m_bOrthographic = false;
    };

    // The most frames one camera samples: a longer span is cut to it with a warning.
    static constexpr std::int64_t c_nMaxFbxFrames = 100000;
    // The widest field of view a lens is given, in degrees.
    static constexpr float c_fMaxFieldOfView = 179.0f;

    // pModel owns the camera once it is in the model's list. Only CObjectManager::NewCamera makes one.
    explicit CSceneCamera(CTreeModel* pModel);
    ~CSceneCamera() override;
    CSceneCamera(const CSceneCamera&) = delete;
    CSceneCamera& operator=(const CSceneCamera&) = delete;

    ORL_GUID GetClassID() const override;
    std::string GetType() const override;
    // The camera keeps nothing of its own in documents; loading refreshes the frustum.
    void Save(OrlXMLInterface* pXml) override;
    void Load(OrlXMLInterface* pXml) override;
    void Calculate() override;
    void ButtonPressed(OrlProperty* pProperty) override;
    bool IsPropertyButton(OrlProperty* pProperty) const override;
    bool IsPropertyVisible(OrlProperty* pProperty) const override;
    void ObjectTransformed(bool bFromParent) override;
    bool ContributesToSceneExtents() const override { return true; }
    bool CanDraw3D() const override { return true; }
    void Draw3D(unsigned int nLimit, bool bSkip, const OrlCameraDescription* pCamera,
                bool bSecondPass) override;
    void Draw3DSelected(unsigned int /*nLimit*/, bool /*bSkip*/,
                        const OrlCameraDescription* /*pCamera*/) override
    {
    }
    // The picture-in-picture view of what the camera sees, in the lower left of the window, by
    // "Overlay:Show"; nothing while a screenshot is taken or without a view host.
    void DrawOverlay(const OrlCameraDescription* pCamera) override;
    bool AllowHighPerformancePicking() override { return false; }
    bool AddToFront() override { return false; }

    CTreeModel* GetModel() const { return m_pModel; }
    // The model's current timeline frame; the model installs it when it takes the camera (frame 0
    // without one).
    void SetFrameSource(std::function<unsigned int()> fnFrame) { m_fnFrame = std::move(fnFrame); }
    unsigned int GetTimelineFrame() const { return m_fnFrame ? m_fnFrame() : 0u; }

    // The cached "Settings:Type", as the last Calculate took it; asking runs a pending calculation first,
    // so that a camera never answers the orthographic kind it starts with before its first calculation.
    ECameraType GetCameraType() const;
    // Sets "Settings:Type"; the next Calculate takes it.
    void SetCameraType(ECameraType eType);

    // Refreshes the near and far rectangles of a perspective lens (nothing for an orthographic one).
    void ComputeFrustum();
    const OrlBox3& GetNearRectangle() const { return m_cNearRectangle; }
    const OrlBox3& GetFarRectangle() const { return m_cFarRectangle; }
    // Width, height and depth of the orthographic view volume, as the last Calculate read them.
    float GetOrthoWidth() const { return m_fOrthoWidth; }
    float GetOrthoHeight() const { return m_fOrthoHeight; }
    float GetOrthoDepth() const { return m_fOrthoDepth; }
    // Lens values as the views use them: the field of view at most c_fMaxFieldOfView degrees, near and
    // far as set.
    float GetFieldOfView() const;
    float GetNearPlane() const;
    float GetFarPlane() const;

    // Width over height of what the camera sees; 1 when that cannot be formed (a height or ratio that
    // is not a positive finite number).
    float GetAspectRatio() const;
    // The pixel size of the longer side of an exported material image.
    int GetLargestExportDimension() const;
    // The pixel width and height of the image the camera exports or renders, each at least 1.
    void GetExportDimensions(int& rWidth, int& rHeight) const;

    // The overlay's size in pixels for a window nWindowWidth wide: (width - 150) x "Overlay:Size" + 50
    // wide, as high as the aspect ratio gives, both truncated and at least 1.
    static void GetOverlaySize(int nWindowWidth, float fSize, float fAspect, int& rWidth, int& rHeight);
    // Where the overlay's lower-left corner sits in the window, in pixels from the lower left.
    static constexpr int c_nOverlayOffset = 50;

    // The three actions, each bracketed by the view host's export view; nothing without a host.
    void ExportImage();
    void ExportMaterial();
    void RenderPhoto();

    // --- FBX camera ---
    // Binds the camera to the file and its camera at nIndex: the file name and the FBX type are set
    // first; a file that cannot be opened names the object "Error!" with an error line and leaves no
    // reader. Unless bKeepName the object is named after the chosen camera.
    void SetFbxFile(const std::string& strPath, int nIndex, bool bKeepName);
    // Reopens "Settings:FBX filename", lists its cameras in "Settings:Cameras" and samples the chosen one.
    void LoadFbxFile();
    // Samples the camera chosen in "Settings:Cameras" at every frame of the scene's span.
    void ChangeFbxCamera();
    // The sample of the model's timeline frame (held at the first or last outside the span); the
    // default frame without samples.
    SCameraFrame GetCurrentFrameFbx() const;
    // Loads the FBX camera at the timeline frame into the GL projection and model-view matrices and
    // reports its near, far and aspect ratio; without a reader multiplies the current matrix by a
    // 45-degree perspective of aspect 1 (outputs untouched). Needs a current context.
    void SetCameraFromFbx(float& rNear, float& rFar, float& rAspect);

    // The open FBX scene, or null.
    CFbxWrapper* GetFbxWrapper() const { return m_pFbxWrapper.get(); }
    int GetFbxCameraIndex() const { return m_nFbxCameraIndex; }
    const std::string& GetFbxCameraName() const { return m_strFbxCameraName; }
    std::int64_t GetFirstFbxFrame() const { return m_nFirstFrame; }
    std::int64_t GetLastFbxFrame() const { return m_nLastFrame; }
    const OrlBox3& GetFbxPathBox() const { return m_cFbxPathBox; }
    bool IsFbxCameraOrthographic() const { return m_bFbxOrthographic; }
    const std::vector<SCameraFrame>& GetFbxFrames() const { return m_vFbxFrames; }

    // The properties, for the views, the window and tests.
    OrlProperty* GetTypeProperty() const { return m_pType; }

private:
    void CreateCameraProperties();
    // Opens and imports the file as the camera's reader; false, with no reader left, when it cannot.
    bool OpenFbxFile(const std::string& strPath);
    // The shared steps of the three actions: the export view around the application's dialog.
    void RunExportAction(void (*pfnAction)(CSceneCamera* pCamera));
    // Whether the type shows the export (material) or the render (image, photo) settings.
    bool ShowsExportSettings() const;
    bool ShowsRenderSettings() const;
    // Reads a property's value; 0 when it was not made.
    static int IntOf(OrlProperty* pProperty);
    static float FloatOf(OrlProperty* pProperty);
    void RedrawPropertyBars() const;
    // The drawing of each kind in the camera's own frame, with the view's icon scale.
    void DrawPerspective(float fIconScale);
    void DrawOrtho(float fIconScale);
    void DrawFbx(float fIconScale);
    // The yellow frustum of a perspective lens: the near and far rectangles, the lines from the origin to
    // the far corners and the two short axis marks of length |far - near| / 1000.
    void DrawFrustumLines(float fNear, float fFar) const;
    static void DrawPerspectiveCameraIcon(float fScale, bool bSelected);
    static void DrawOrthographicCameraIcon(float fScale, bool bInPlace, float fHeight, float fDepth,
                                           bool bSelected);

    CTreeModel* m_pModel;
    std::function<unsigned int()> m_fnFrame;
    ECameraType m_eCameraType = CAMERA_ORTHOGRAPHIC;

    OrlProperty* m_pType = nullptr;
    OrlProperty* m_pWidth = nullptr;
    OrlProperty* m_pHeight = nullptr;
    OrlProperty* m_pDepth = nullptr;
    OrlProperty* m_pFieldOfView = nullptr;
    OrlProperty* m_pNear = nullptr;
    OrlProperty* m_pFar = nullptr;
    OrlProperty* m_pIconScale = nullptr;
    OrlProperty* m_pOverlayShow = nullptr;
    OrlProperty* m_pOverlaySize = nullptr;
    OrlProperty* m_pExportResolution = nullptr;
    OrlProperty* m_pExportCustomResolution = nullptr;
    OrlProperty* m_pExportMaterial = nullptr;
    OrlProperty* m_pRenderResolution = nullptr;
    OrlProperty* m_pRenderWidth = nullptr;
    OrlProperty* m_pRenderHeight = nullptr;
    OrlProperty* m_pRenderPhoto = nullptr;
    OrlProperty* m_pExportImage = nullptr;
    OrlProperty* m_pFbxFilename = nullptr;
    OrlProperty* m_pFbxCameras = nullptr;
    OrlProperty* m_pFbxScale = nullptr;

    OrlBox3 m_cNearRectangle;
    OrlBox3 m_cFarRectangle;
    float m_fOrthoWidth = 0.0f;
    float m_fOrthoHeight = 0.0f;
    float m_fOrthoDepth = 0.0f;

    std::unique_ptr<CFbxWrapper> m_pFbxWrapper;
    int m_nFbxCameraIndex = -1;
    std::string m_strFbxCameraName;
    std::int64_t m_nFirstFrame = 0;
    std::int64_t m_nLastFrame = 0;
    OrlBox3 m_cFbxPathBox;
    bool m_bFbxOrthographic = false;
    std::vector<SCameraFrame> m_vFbxFrames;
};
