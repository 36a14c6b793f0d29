#pragma once
// COpenGLPreview: the small OpenGL view that the asset panes and editors embed to show one record of a
// model's asset library: a material on the three-part preview model, a mesh asset (one level of detail,
// COpenGLPreviewMeshDraw.cpp), a roughness or mask image, or one map layer of a material. The material and
// mesh kinds turn with the mouse; the images zoom and pan. RenderPreviewImage draws the current picture
// into a 50 x 50 image, the material's preview picture.
//
// The preview never edits the records it shows. The material and texture kinds draw through the shaders
// of the model that the owner binds (SetModel: the pane's model); without one they show the background
// only. The three buffers of the material model are shared by every preview and built on first use;
// ReleaseStaticOpenGLInfo frees them while the application's shared context is current, and the next
// material paint builds them again.
//
// Bad records are drawn as far as they are valid: an image without pixels or with no size shows the
// background (and the missing-file cross when it names a file), mesh indices past the vertices and
// anchors past their lists are skipped, a short painted layer reads 0.
//
// Threading: GUI thread only.

#include "assets/CAssets.h"

#include "framework/OrlMatrix.h"
#include "framework/OrlTexture.h"
#include "framework/OrlTextureText.h"
#include "framework/OrlVector.h"

#include <QOpenGLWidget>
#include <QPixmap>

#include <memory>

class CTreeModel;
class QImage;
class QOpenGLFramebufferObject;
class QSurfaceFormat;

class COpenGLPreview : public QOpenGLWidget
{
    Q_OBJECT

public:
    enum EKind : unsigned int
    {
        KIND_MATERIAL = 0,
        KIND_MESH = 1,
        KIND_ROUGHNESS = 2,
        KIND_MASK = 3,
        KIND_TEXTURE = 4
    };

    // The default mesh view's turn about Z, degrees.
    static constexpr float c_fMeshOrientationAngle = 30.0f;
    // The material's default azimuth and elevation, and the elevation's limits.
    static constexpr float c_fDefaultAzimuth = -1.5707964f;
    static constexpr float c_fDefaultElevation = -1.7278761f;
    static constexpr float c_fHighestElevation = -0.31415927f;
    static constexpr float c_fLowestElevation = -2.3561945f;
    // Side of the background's checker cells, pixels.
    static constexpr int c_nCheckerCell = 7;
    // Side of the preview picture, pixels.
    static constexpr int c_nPreviewImageSize = 50;

    // Whether mesh previews draw the alignment help; switched by the mesh pane.
    static bool m_bShowAlignmentHelp;

    // A null format keeps Qt's default one.
    explicit COpenGLPreview(QWidget* pParent = nullptr, const QSurfaceFormat* pFormat = nullptr);
    ~COpenGLPreview() override;

    // The model whose shaders and asset library draw the material and texture kinds (not owned; null:
    // none, the background only). The owner keeps it bound as its pane is bound.
    void SetModel(CTreeModel* pModel);
    CTreeModel* GetModel() const { return m_pModel; }

    void SetMaterial(CAssets::SMaterial* pMaterial);
    void SetMesh(CAssets::SMesh* pMesh, bool bShowVertexColours = false, int nLayerIndex = -1);
    void SetRoughness(CAssets::SRoughness* pRoughness);
    void SetMask(CAssets::SMask* pMask);
    void SetTexture(CAssets::SMaterial* pMaterial, EMapLayer eLayer, bool bUseMapColour);
    void SetLodIndex(int nLod);
    void ForceDataReload();
    // Texture kind only: the zoom is fitted again on every paint from now on.
    void ZoomTexture();
    // Presets the mesh kind's first three menu switches ("Lit", "Cull backfaces", "Scribed") for owners
    // that show a mesh a particular way; a changed wire rebuilds the list.
    void SetMeshSwitches(bool bLit, bool bCullBackFaces, bool bScribed);

    // The current picture, 50 x 50, top row first, drawn in the application's shared context; a null
    // pixmap when no context or no off-screen buffer can be had (the caller keeps its old picture).
    QPixmap RenderPreviewImage();

    // Frees the material model's buffers; the application's shared context must be current. They are
    // built again on the next material paint.
    static void ReleaseStaticOpenGLInfo();
    // Whether the material model's buffers are built (for the application's teardown checks).
    static bool HasStaticOpenGLInfo();

    int heightForWidth(int nWidth) const override;

    // --- State, as the drawing and the mouse leave it ---
    unsigned int GetKind() const { return m_uiKind; }
    const OrlMatrix3& GetView() const { return m_matView; }
    bool IsLit() const { return m_bLit; }
    bool IsCullingBackFaces() const { return m_bCullBackFaces; }
    bool IsScribed() const { return m_bScribed; }
    bool IsShowingVertexColours() const { return m_bShowVertexColors; }
    bool IsShowingUniqueUVs() const { return m_bShowUniqueUVs; }
    bool IsReloadPending() const { return m_bReload; }
    // How many times the mesh's display list was compiled, and whether one is held.
    int GetMeshCompiles() const { return m_nMeshCompiles; }
    bool HasMeshList() const { return m_uiGLObject != 0 && m_bGLObjectIsList; }
    // The GL name of the image's texture or the first of the mesh's lists; 0 for none.
    unsigned int GetGLObject() const { return m_uiGLObject; }

    // --- The arithmetic of the drawing, shared with its tests ---
    // The background's checker columns and rows for a drawable size.
    static int CheckerColumns(int nWidth);
    static int CheckerRows(int nHeight);
    // The largest centred square of a drawable size: x, y, side.
    struct SSquare
    {
        int m_nX = 0;
        int m_nY = 0;
        int m_nSide = 0;
    };
    static SSquare CentredSquare(int nWidth, int nHeight);
    // The half-extents of the view of an image or map fitted into a drawable (the quad fills the tighter
    // direction at zoom 1); false when a size is 0 and nothing can be fitted.
    static bool FitImage(float fWidgetWidth, float fWidgetHeight, float fImageWidth, float fImageHeight,
                         float& fExtentX, float& fExtentY);
    // The fitted zoom of a map (ZoomTexture): the side ratio when it is 3 or more, else 1.
    static float FittedMapZoom(float fWidgetWidth, float fWidgetHeight, float fMapWidth, float fMapHeight);
    // The pan clamped to what the zoom lets show in a view of that half-extent.
    static float ClampPan(float fPan, float fZoom, float fExtent);
    // An image value as a byte: clamped to [0, 1] (NaN gives 0), times 255, truncated.
    static unsigned char ValueToByte(float fValue);
    // The colour of a painted layer's value.
    static OrlVec3 LayerColour(float fValue)
    {
        return OrlVec3(0.2f + 0.8f * fValue, 0.2f + 0.3f * fValue, 0.2f + 0.3f * fValue);
    }

protected:
    void mousePressEvent(QMouseEvent* pEvent) override;
    void mouseReleaseEvent(QMouseEvent* pEvent) override;
    void mouseDoubleClickEvent(QMouseEvent* pEvent) override;
    void mouseMoveEvent(QMouseEvent* pEvent) override;
    void wheelEvent(QWheelEvent* pEvent) override;
    void initializeGL() override;
    void resizeGL(int nWidth, int nHeight) override;
    void paintGL() override;
    // Compiles the shown level's display list (the last one goes first).
    void CompileMesh();

private:
    void ResetView();
    // Shows the record of the kind (a mesh, roughness or mask record), its data loaded again at the next
    // paint, in the kind's starting view.
    void ShowRecord(unsigned int uiKind, void* pRecord);
    void SetCentredSquareViewport() const;
    void DrawBackground() const;
    void DrawX() const;
    void DrawMaterial();
    void DrawImage(const std::shared_ptr<std::vector<float>>& pImage, int nImageWidth, int nImageHeight,
                   const std::string& strFilename);
    void DrawTexture();
    // The view's zoom held at 1 or more and its pan within what that zoom shows of the fitted half-extents;
    // returns the zoom.
    float ClampView(float fExtentX, float fExtentY);
    void DrawMesh();
    void DrawUniqueUVs();
    void WarnAboutUniqueUVs();
    void ShowMeshMenu(const QPoint& cGlobal);
    // The shown level of the mesh, or null.
    const SMeshInfo::SLod* ShownLod() const;
    void DeleteGLObject();
    bool IsExportRunning() const;

    unsigned int m_uiKind = KIND_MESH;
    void* m_pAsset = nullptr;
    // The shown material's identifier, taken when it is set (its record may move before it is set again).
    int m_nMaterialId = -1;
    EMapLayer m_eMapLayer = MAP_COLOR;
    bool m_bReload = true;
    unsigned int m_uiGLObject = 0;
    // Whether the GL object is the mesh's range of c_nMeshLists display lists, else a texture.
    bool m_bGLObjectIsList = false;
    static constexpr int c_nMeshLists = 3;
    int m_nLastMouseX = 0;
    int m_nLastMouseY = 0;
    int m_nWidth = 0;
    int m_nHeight = 0;
    OrlMatrix3 m_matView{true};
    int m_nLodIndex = 0;
    OrlVec3 m_vecOriginMarker{0.0f, 0.0f, 0.0f};
    bool m_bLit = true;
    bool m_bCullBackFaces = false;
    bool m_bScribed = true;
    bool m_bFitTexture = false;
    OrlTexture m_cAlignmentHelpTexture;
    OrlTextureText m_cBannerText;
    bool m_bUseMapColor = false;
    int m_nLayerIndex = -1;
    bool m_bShowUniqueUVs = false;
    bool m_bShowVertexColors = false;
    std::unique_ptr<QOpenGLFramebufferObject> m_pOffscreenBuffer;
    std::unique_ptr<QImage> m_pPreviewImage;

    CTreeModel* m_pModel = nullptr;
    int m_nMeshCompiles = 0;
};
