#pragma once
// COptimalMeshWidget: the OpenGL canvas of the cutout editor. It holds the editable data of one cutout
// while the editor is open (the outline points with the pivot first, anchor pairs with IDs and sides, the
// five control points of the straightening band, the mask, the colour image and the painted layers) and
// shows the material's texture, straightened along the band or, while the band is edited, as it is, with
// everything the user edits on top. The editor fills it from a level's cutout record and reads it back.
//
// The arithmetic (band, mapping back into the texture, UV checks, view, brushes, strokes, commits, fills,
// opacity weights, picking and drags) is geometry/CutoutCanvas's; this class keeps the state, draws it
// and turns the mouse and keys into those calls. The texture is drawn through the texture-preview program
// of the model the owner binds (SetModel, standing for the active document's model); without a model
// the canvas shows its background only and frames nothing.
//
// Bad input keeps what is valid: rasters of another size than the colour image's are refused with a
// console line and the old ones kept, mesh indices past their vertices are skipped, a material without
// texture shows the background, a degenerate band keeps the last aspect.
//
// Threading: GUI thread only; the per-texel loops inside run on OpenMP workers that write only their own
// texels.

#include "geometry/CutoutCanvas.h"

#include "framework/OrlTextureText.h"
#include "framework/OrlVector.h"

#include "assets/CAssets.h"

#include <QOpenGLWidget>

#include <cstdint>
#include <vector>

class CTreeModel;
class QSurfaceFormat;

class COptimalMeshWidget : public QOpenGLWidget
{
    Q_OBJECT

public:
    enum EMode
    {
        eStraighten = 0,
        eSelectMove = 1,
        eAddPoints = 2,
        eRemovePoints = 3,
        eMarkMask = 4,
        eEraseMask = 5,
        eAddAnchors = 6,
        eRemoveAnchors = 7,
        ePaintColors = 8,
        ePaintLayers = 9
    };
    enum EResetColor
    {
        eFillBlack = 0,
        eFillWhite = 1,
        eFillPaintColor = 2
    };
    enum EAnchorSide
    {
        eSideAutomatic = 0,
        eSideLeft = 1,
        eSideRight = 2
    };

    // A null format keeps Qt's default one; the editor passes the tree views' format.
    explicit COptimalMeshWidget(QWidget* pParent = nullptr, const QSurfaceFormat* pFormat = nullptr);
    ~COptimalMeshWidget() override;

    // The model whose asset library and texture-preview program the canvas uses (not owned; null: none).
    void SetModel(CTreeModel* pModel);
    CTreeModel* GetModel() const { return m_pModel; }

    // --- View ---
    void SetMode(EMode eMode);
    EMode GetMode() const { return m_eMode; }
    void ResetPanZoom();
    // Width / height of the material's texture; 1 without a material or a model.
    float GetAspect() const;
    void SetMaterial(CAssets::SMaterial* pMaterial, bool bShowColor, bool bShowOpacity, bool bShowHeight,
                     int nMeshId);
    // Draws the texture's geometry for the texture-preview program: the straightened band, or the plain
    // texture quad while the band is edited (and bStraightened is false).
    void DrawTexture(bool bStraightened) const;
    // Draws the material's opacity as grey (its adjustments applied) over the geometry of DrawTexture, with
    // the colour texture bound by the caller; the offscreen opacity render of the editor uses it.
    void DrawOpacityLayer(bool bStraightened) const;
    CAssets::SMaterial* GetMaterial() const { return m_pMaterial; }
    // The unit square with texture coordinates equal to its positions, in immediate mode.
    static void DrawUnitQuad();
    const CutoutCanvas::SView& GetView() const { return m_sView; }

    // --- Points and anchors ---
    void ResetPoints();
    void ResetAnchors();
    void SetPoints(const std::vector<OrlVec3>& vPoints);
    // Entry 0 of the points; z is kept 0.
    void SetPivot(const OrlVec3& vecPivot);
    void GetPoints(std::vector<OrlVec3>& vPoints) const;
    void SetAnchors(const std::vector<OrlVec3>& vAnchors, const std::vector<int>& vIds,
                    const std::vector<EAnchorSide>& vSides);
    void GetAnchors(std::vector<OrlVec3>& vAnchors, std::vector<int>& vIds,
                    std::vector<EAnchorSide>& vSides) const;
    void SetMesh(const std::vector<OrlVec3>& vVertices, const std::vector<int>& vIndices);
    void SetTessellatedMesh(const std::vector<OrlVec3>& vVertices, const std::vector<int>& vIndices);
    void EnsureSelected();

    // --- Painting ---
    void PaintMask(const OrlVec3& vecFrom, const OrlVec3& vecTo, bool bValue);
    void PaintColor(const OrlVec3& vecFrom, const OrlVec3& vecTo);
    // Packed: red in the lowest byte.
    void SetPaintColor(std::uint32_t uiColor);
    void SetPaintBrush(float fSize, float fFalloff, bool bScreen);
    void SetOpacityMask(const std::vector<bool>& vOpacity, int nWidth, int nHeight, float fMargin);
    void ResetColor(EResetColor eFill);
    const std::vector<bool>& GetMask() const { return m_vMask; }
    // The set functions take square rasters only: the mask of the colour image's side, layers of
    // 256 x 256 bytes. Others are refused with a console line; false then, and nothing changes.
    bool SetMask(const std::vector<bool>& vMask);
    void ResetMask();
    const std::vector<std::uint32_t>& GetColor() const { return m_vColors; }
    bool SetColor(const std::vector<std::uint32_t>& vColors);
    const std::vector<std::vector<std::uint8_t>>& GetLayers() const { return m_vLayers; }
    bool SetLayers(const std::vector<std::vector<std::uint8_t>>& vLayers);
    void SetLayerIndex(int nLayer);

    // --- Band ---
    void CalculateCenterCurve();
    static void MakeSpline(const OrlVec3 aPoints[4], std::vector<OrlVec3>& vSamples, float* pLength)
    {
        CutoutCanvas::MakeSpline(aPoints, vSamples, pLength);
    }
    OrlVec3 DeformToOriginalUV(const OrlVec3& vecStraightened) const;
    bool StraightenIsDefault() const;
    bool HasBadUVInterpolation(std::vector<int>* pList) const;

    // --- State, as the editing and the drawing leave it ---
    const std::vector<OrlVec3>& Points() const { return m_vPoints; }
    const std::vector<bool>& PointSelection() const { return m_vPointSelected; }
    const std::vector<OrlVec3>& Anchors() const { return m_vAnchors; }
    const std::vector<int>& AnchorIds() const { return m_vAnchorIDs; }
    const std::vector<EAnchorSide>& AnchorSides() const { return m_vAnchorSides; }
    const std::vector<bool>& AnchorSelection() const { return m_vAnchorSelected; }
    const std::vector<float>& Stroke() const { return m_vStroke; }
    int GetActivePoint() const { return m_nActivePoint; }
    int GetActiveAnchor() const { return m_nActiveAnchor; }
    int GetLayerIndex() const { return m_nLayer; }
    bool IsDragging() const { return m_bDragging; }
    // How many times each texture was uploaded.
    int GetMaskUploads() const { return m_nMaskUploads; }
    int GetColorUploads() const { return m_nColorUploads; }

    // Written and read by the editor directly.
    OrlVec3 m_aStraighten[5];
    float m_fStraightenAspect = 1.0f;
    float m_fAngle = 0.0f;
    // The mesh whose High level (level 0) the copy entries of the menu read, looked up when an entry is
    // chosen (a held level would not survive a reload or an undo); -1 for none.
    int m_nHighMeshId = -1;
    int m_nUVWarnings = CutoutCanvas::UV_WARNINGS_LOW;
    unsigned int m_uiMaskTexture = 0;

signals:
    void PivotMoved();
    void CenterMoved();

protected:
    void mousePressEvent(QMouseEvent* pEvent) override;
    void mouseReleaseEvent(QMouseEvent* pEvent) override;
    void mouseDoubleClickEvent(QMouseEvent* pEvent) override;
    void mouseMoveEvent(QMouseEvent* pEvent) override;
    void wheelEvent(QWheelEvent* pEvent) override;
    void keyPressEvent(QKeyEvent* pEvent) override;
    void paintGL() override;

private:
    // Every drag and pick ended, the mode set and the anchors dropped; with bPoints the points too, back
    // to the pivot alone. The view is redrawn and the pivot's move told.
    void StartOver(EMode eMode, bool bPoints);
    // The display scale of pixel sizes.
    float Scale() const;
    // The aspect of what the view shows in the current mode.
    float ViewAspect() const;
    OrlVec3 ScreenPosition(const QMouseEvent* pEvent) const;
    float PointPickRadius(int nEntry) const;
    float AnchorPickRadius() const;
    void HoverPick(const OrlVec3& vecScreen);
    void FrameSelection();
    void ShowCopyMenu(const QPoint& cGlobal);
    void ShowAnchorMenu(const QPoint& cGlobal, int nPair);
    void CommitStroke();

    // Drawing.
    void RefreshTextures();
    void UploadTexture(unsigned int& uiTexture, const std::vector<std::uint32_t>& vTexels);
    void DrawMaterialTexture();
    void DrawBandOverlay();
    void DrawOtherMeshes();
    void DrawWireframes() const;
    void DrawUVWarnings();
    void DrawMarkers();
    void DrawOverlays();
    void DrawCursor();
    void DrawCircle(const OrlVec3& vecCentre, float fRadius, const OrlVec4& vecColor, bool bOutline);

    EMode m_eMode = eAddPoints;
    OrlVec3 m_cMousePos{0.0f, 0.0f, 0.0f};
    OrlVec3 m_cMouseDownPos{0.0f, 0.0f, 0.0f};
    std::vector<OrlVec3> m_vPoints;
    bool m_bDragging = false;
    int m_nActivePoint = -1;
    std::vector<bool> m_vPointSelected;
    std::vector<OrlVec3> m_vCenterCurve;
    std::vector<OrlVec3> m_vRightCurve;
    std::vector<OrlVec3> m_vLeftCurve;
    std::vector<OrlVec3> m_vAnchors;
    std::vector<int> m_vAnchorIDs;
    std::vector<EAnchorSide> m_vAnchorSides;
    bool m_bDraggingAnchor = false;
    int m_nActiveAnchor = -1;
    std::vector<bool> m_vAnchorSelected;
    bool m_bMaskDirty = true;
    std::vector<bool> m_vMask;
    bool m_bColorDirty = true;
    std::vector<std::uint32_t> m_vColors;
    std::vector<float> m_vStroke;
    unsigned int m_uiColorTexture = 0;
    std::vector<std::vector<std::uint8_t>> m_vLayers;
    int m_nLayer = 0;
    std::uint32_t m_cPaintColor = 0xFFFFFFFFu;
    float m_fBrushSize = 0.0f;
    float m_fBrushFalloff = 0.0f;
    float m_fBrushScreen = 0.0f;
    CAssets::SMaterial* m_pMaterial = nullptr;
    bool m_bShowColor = false;
    bool m_bShowOpacity = false;
    bool m_bShowHeight = false;
    int m_nMeshID = -1;
    std::vector<OrlVec3> m_vMeshVertices;
    std::vector<int> m_vMeshIndices;
    std::vector<OrlVec3> m_vTessVertices;
    std::vector<int> m_vTessIndices;
    // The matrices, unit-pixel factors, zoom, pending zoom and pan.
    CutoutCanvas::SView m_sView;
    OrlTextureText m_cText;
    std::vector<float> m_vOpacityWeights;

    CTreeModel* m_pModel = nullptr;
    // The disc and circle lists of the markers, in this canvas's context; 0 until first drawn.
    unsigned int m_uiCircleLists = 0;
    int m_nMaskUploads = 0;
    int m_nColorUploads = 0;
};
