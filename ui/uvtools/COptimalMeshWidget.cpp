// The cutout canvas: its state, the data the editor hands in and out, painting, the band, and the mouse
// and keys. The drawing is in COptimalMeshWidgetDraw.cpp.
#include "ui/uvtools/COptimalMeshWidget.h"

#include "ui/view/CViewCursors.h"

#include "model/tree/CTreeModel.h"

#include "framework/Orl3dCamera.h"
#include "framework/OrlConsole.h"
#include "framework/OrlPrimitives.h"
#include "framework/OrlSysApp.h"

#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QSurfaceFormat>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>

namespace
{
// Pick and marker radii in pixels, before the display scale.
constexpr float c_fPivotRadius = 10.0f;
// Also the clearance for new markers: mousePressEvent adds no outline point this close to an
// anchor and no anchor this close to an outline point.
constexpr float c_fPointRadius = 7.0f;
// The pivot of a new cutout.
const OrlVec3 c_vecPivot(0.5f, 0.25f, 0.0f);
// The UV-area argument of the aspect query that takes the whole texture.
constexpr int c_nWholeTexture = -10;

// Tells whether a button other than left and right is held. Such a button turns the mouse into a
// view control: middle alone pans, middle with left zooms, and neither edits the cutout.
bool NavigationButtons(Qt::MouseButtons eButtons)
{
    return (eButtons & ~(Qt::LeftButton | Qt::RightButton)) != 0;
}
} // namespace

COptimalMeshWidget::COptimalMeshWidget(QWidget* pParent, const QSurfaceFormat* pFormat)
    : QOpenGLWidget(pParent)
{
    // Qt takes a surface format only until the widget's context is created, so it is set here and
    // not later.
    if (pFormat != nullptr)
        setFormat(*pFormat);
    // Without a focus policy the canvas would receive no key presses, and keyPressEvent's A and Z
    // would do nothing.
    setFocusPolicy(Qt::StrongFocus);
    // Hover picking depends on tracking. mousePressEvent does no picking of its own but uses the
    // active point or anchor that the last mouseMoveEvent found, and without tracking no moves
    // arrive while no button is held.
    setMouseTracking(true);
    // Puts the pivot in entry 0 first; the outline points pushed next have to follow it.
    ResetPoints();
    for (const OrlVec3& vecPoint :
         {OrlVec3(0.5f, 0.25f, 0.0f), OrlVec3(0.1f, 0.1f, 0.0f), OrlVec3(0.9f, 0.1f, 0.0f),
          OrlVec3(0.9f, 0.9f, 0.0f), OrlVec3(0.1f, 0.9f, 0.0f)})
        m_vPoints.push_back(vecPoint);
    // The order of the five entries matters, since the drag and hover code addresses them by
    // index. Entries 0 to 3 start on the vertical line x = 0.5 from y = 0 to y = 1; entry 4 starts
    // level with entry 0, half a texture width to its right.
    m_aStraighten[0] = OrlVec3(0.5f, 0.0f, 0.0f);
    m_aStraighten[1] = OrlVec3(0.5f, 0.25f, 0.0f);
    m_aStraighten[2] = OrlVec3(0.5f, 0.75f, 0.0f);
    m_aStraighten[3] = OrlVec3(0.5f, 1.0f, 0.0f);
    m_aStraighten[4] = OrlVec3(1.0f, 0.0f, 0.0f);
    // The mask is still empty here, so this gives it no size; it gets one from SetMask.
    ResetMask();
    // Comes after the points are in place and keeps them, as it calls StartOver without bPoints.
    // It also decides the mode a new canvas is in: eAddAnchors, not the eAddPoints of the member's
    // initial value.
    ResetAnchors();
}

void COptimalMeshWidget::SetModel(CTreeModel* pModel)
{
    // Only the pointer is kept, so the owner has to set another model or null before this one is
    // destroyed.
    m_pModel = pModel;
    update();
}

float COptimalMeshWidget::Scale() const
{
    // Falls back to 1 while there is no application object, so pixel sizes are then used unscaled.
    return OrlSysApp::m_pOrlSysApp != nullptr ? OrlSysApp::m_pOrlSysApp->GetDisplayScaling(true) : 1.0f;
}

// --- View ----------------------------------------------------------------------------------------------

void COptimalMeshWidget::SetMode(EMode eMode)
{
    // The band is edited on the plain texture and every other mode shows the straightened one, so
    // the two have different aspects and a pan or zoom made in one does not fit the other.
    // Switching between two modes on the same side, such as eAddPoints to eSelectMove, keeps the
    // view.
    if (eMode != m_eMode && (eMode == eStraighten || m_eMode == eStraighten))
        ResetPanZoom();
    m_eMode = eMode;
    // The active indices have to go with the mode: in eStraighten m_nActivePoint counts into
    // m_aStraighten, in the other modes into m_vPoints. An index carried over would address an
    // unrelated marker.
    m_bDragging = false;
    m_bDraggingAnchor = false;
    m_nActivePoint = -1;
    m_nActiveAnchor = -1;
    if (eMode == ePaintColors || eMode == ePaintLayers)
        m_bColorDirty = true;
    update();
}

void COptimalMeshWidget::ResetPanZoom()
{
    m_sView.m_fZoom = 1.0f;
    // The pending zoom is dropped too; otherwise wheel steps not yet applied would change the view
    // just reset.
    m_sView.m_fZoomDelta = 0.0f;
    m_sView.m_cPan = OrlVec2(0.0f, 0.0f);
    update();
}

float COptimalMeshWidget::GetAspect() const
{
    // The material supplies only its ID and the model's asset library answers the query, so both
    // are needed. The neutral 1 stands in when either is null.
    if (m_pMaterial == nullptr || m_pModel == nullptr)
        return 1.0f;
    return m_pModel->GetAssets()->GetMaterialAspectRatio(m_pMaterial->m_nId, c_nWholeTexture);
}

float COptimalMeshWidget::ViewAspect() const
{
    // While the band is edited the whole texture is on view, so its own aspect counts; otherwise
    // it is the straightened band's, which CalculateCenterCurve last stored.
    return m_eMode == eStraighten ? GetAspect() : m_fStraightenAspect;
}

void COptimalMeshWidget::SetMaterial(CAssets::SMaterial* pMaterial, bool bShowColor, bool bShowOpacity,
                                     bool bShowHeight, int nMeshId)
{
    // The material is held by pointer and read again later, for example by GetAspect, so it must
    // outlive its use here or be replaced through another call.
    m_pMaterial = pMaterial;
    m_bShowColor = bShowColor;
    m_bShowOpacity = bShowOpacity;
    m_bShowHeight = bShowHeight;
    m_nMeshID = nMeshId;
    update();
}

// --- Points and anchors ----------------------------------------------------------------------------------

void COptimalMeshWidget::StartOver(EMode eMode, bool bPoints)
{
    // Any drag ends before the lists change, because the active indices would point at entries
    // that no longer exist.
    m_bDragging = false;
    m_bDraggingAnchor = false;
    m_nActivePoint = -1;
    m_nActiveAnchor = -1;
    m_eMode = eMode;
    // The list is never left without its pivot: it shrinks to exactly one entry, which GetPoints
    // and the new-anchor code rely on.
    if (bPoints)
        m_vPoints.assign(1, c_vecPivot);
    // The three anchor lists are cleared together. Pair k owns entries 2k and 2k + 1 of m_vAnchors
    // and entry k of the ID and side lists.
    m_vAnchors.clear();
    m_vAnchorIDs.clear();
    m_vAnchorSides.clear();
    update();
    // Despite its name the signal announces nearly every change of the cutout's data, painting and
    // anchors included, and not just a moved pivot.
    emit PivotMoved();
}

void COptimalMeshWidget::ResetPoints()
{
    // Drops the anchors as well, since StartOver clears them whatever bPoints says.
    StartOver(eAddPoints, true);
}

void COptimalMeshWidget::ResetAnchors()
{
    StartOver(eAddAnchors, false);
}

void COptimalMeshWidget::SetPoints(const std::vector<OrlVec3>& vPoints)
{
    // Cutting the list to one entry keeps the current pivot and drops the old outline. vPoints
    // must therefore not contain the pivot: three points passed in give four entries. GetPoints is
    // the counterpart and leaves the pivot out again.
    m_vPoints.resize(1);
    m_vPoints.insert(m_vPoints.end(), vPoints.begin(), vPoints.end());
    m_nActivePoint = -1;
    update();
    emit PivotMoved();
}

void COptimalMeshWidget::SetPivot(const OrlVec3& vecPivot)
{
    // Guards the write to entry 0 below. Unlike SetPoints, this function emits no PivotMoved.
    if (m_vPoints.empty())
        m_vPoints.resize(1);
    m_vPoints[0] = OrlVec3(vecPivot.x, vecPivot.y, 0.0f);
    update();
}

void COptimalMeshWidget::GetPoints(std::vector<OrlVec3>& vPoints) const
{
    // Needs at least the pivot in the list; with an empty one begin() + 1 would lie past the end.
    vPoints.assign(m_vPoints.begin() + 1, m_vPoints.end());
}

void COptimalMeshWidget::SetAnchors(const std::vector<OrlVec3>& vAnchors, const std::vector<int>& vIds,
                                    const std::vector<EAnchorSide>& vSides)
{
    // Pairs whose ID or side is missing are left out, so that the three lists stay in step.
    const std::size_t uiPairs = std::min({vAnchors.size() / 2, vIds.size(), vSides.size()});
    // The first test also catches an odd number of anchors. Five anchors with two IDs and two
    // sides give min(2, 2, 2) = 2 pairs, but 2 * 2 is not 5, so the warning appears and the fifth
    // anchor is dropped. Six anchors with three IDs and two sides keep two pairs, that is four
    // anchors.
    if (uiPairs * 2 != vAnchors.size() || uiPairs != vIds.size() || uiPairs != vSides.size())
        OrlWarning("The cutout's anchors do not pair with their IDs and sides; %zu pairs are kept.\n",
                   uiPairs);
    m_vAnchors.assign(vAnchors.begin(), vAnchors.begin() + static_cast<std::ptrdiff_t>(2 * uiPairs));
    m_vAnchorIDs.assign(vIds.begin(), vIds.begin() + static_cast<std::ptrdiff_t>(uiPairs));
    m_vAnchorSides.assign(vSides.begin(), vSides.begin() + static_cast<std::ptrdiff_t>(uiPairs));
    // The old index may lie past the end of the new list or mean another anchor.
    m_nActiveAnchor = -1;
    update();
    emit PivotMoved();
}

void COptimalMeshWidget::GetAnchors(std::vector<OrlVec3>& vAnchors, std::vector<int>& vIds,
                                    std::vector<EAnchorSide>& vSides) const
{
    vAnchors = m_vAnchors;
    vIds = m_vAnchorIDs;
    vSides = m_vAnchorSides;
}

void COptimalMeshWidget::SetMesh(const std::vector<OrlVec3>& vVertices, const std::vector<int>& vIndices)
{
    // Copies the mesh without asking for a redraw, unlike most setters here; it shows at the next
    // repaint.
    m_vMeshVertices = vVertices;
    m_vMeshIndices = vIndices;
}

void COptimalMeshWidget::SetTessellatedMesh(const std::vector<OrlVec3>& vVertices,
                                            const std::vector<int>& vIndices)
{
    // Once this mesh has indices, HasBadUVInterpolation checks it in place of the one from
    // SetMesh. Passing empty lists brings the plain mesh back.
    m_vTessVertices = vVertices;
    m_vTessIndices = vIndices;
}

void COptimalMeshWidget::EnsureSelected()
{
    // The flags run parallel to the marker lists, but adding and removing markers does not touch
    // them. A differing size is taken as out of date and that list's whole selection is cleared,
    // so call this before indexing the flags by marker.
    if (m_vPointSelected.size() != m_vPoints.size())
        m_vPointSelected.assign(m_vPoints.size(), false);
    if (m_vAnchorSelected.size() != m_vAnchors.size())
        m_vAnchorSelected.assign(m_vAnchors.size(), false);
}

// --- Painting ------------------------------------------------------------------------------------------

void COptimalMeshWidget::PaintMask(const OrlVec3& vecFrom, const OrlVec3& vecTo, bool bValue)
{
    // The positions are in screen pixels, so the radius is worked out from the brush size, display
    // scale and zoom at each call, and a zoom between two dabs is taken into account.
    const float fRadius =
        CutoutCanvas::MaskBrushRadius(m_fBrushSize, Scale(), m_sView.m_fZoom, m_fBrushScreen);
    CutoutCanvas::PaintMask(m_vMask, m_sView.m_cTextureToScreen, m_sView.m_cScreenToTexture, vecFrom, vecTo,
                            fRadius, bValue);
    // Only marks the texture as out of date, so several dabs between two repaints do not each need
    // an upload.
    m_bMaskDirty = true;
    emit PivotMoved();
}

void COptimalMeshWidget::PaintColor(const OrlVec3& vecFrom, const OrlVec3& vecTo)
{
    float fOuter = 0.0f;
    float fInner = 0.0f;
    CutoutCanvas::ColorBrushRadii(m_fBrushSize, m_fBrushFalloff, Scale(), m_sView.m_fZoom, m_fBrushScreen,
                                  fOuter, fInner);
    // Paints into m_vStroke alone. The colours and layers stay untouched until CommitStroke merges
    // the stroke when the button is released. The stroke takes the colour image's texel count,
    // also when a layer is being painted.
    CutoutCanvas::PaintColor(m_vStroke, m_vColors.size(), m_sView.m_cTextureToScreen,
                             m_sView.m_cScreenToTexture, vecFrom, vecTo, fOuter, fInner);
    m_bColorDirty = true;
    emit PivotMoved();
}

void COptimalMeshWidget::SetPaintColor(std::uint32_t uiColor)
{
    // The colour is read when the stroke is committed, not per dab, so a change during a stroke
    // applies to the whole of it.
    m_cPaintColor = uiColor;
    update();
}

void COptimalMeshWidget::SetPaintBrush(float fSize, float fFalloff, bool bScreen)
{
    m_fBrushSize = fSize;
    m_fBrushFalloff = fFalloff;
    // Kept as a number because the brush radius functions take it as a float: 1 for a brush sized
    // on the screen, 0 otherwise.
    m_fBrushScreen = bScreen ? 1.0f : 0.0f;
    update();
}

void COptimalMeshWidget::SetOpacityMask(const std::vector<bool>& vOpacity, int nWidth, int nHeight,
                                        float fMargin)
{
    // The weights are made for the colour image's texel count, so SetColor has to come first;
    // without colours the call has no effect.
    if (m_vColors.empty())
        return;
    if (!CutoutCanvas::OpacityWeights(vOpacity, nWidth, nHeight, fMargin, m_vColors.size(),
                                      m_vOpacityWeights))
        OrlWarning(
            "The texture's opacity raster (%d x %d, %zu values) does not fit its size; painting is not "
            "limited to the opaque texels.\n",
            nWidth, nHeight, vOpacity.size());
}

void COptimalMeshWidget::ResetColor(EResetColor eFill)
{
    if (m_eMode == ePaintColors)
    {
        // In the packed order with red lowest, the top byte is alpha, so both fixed fills are
        // opaque: 0xFF000000 is black and 0xFFFFFFFF white.
        const std::uint32_t uiColor =
            eFill == eFillBlack ? 0xFF000000u : (eFill == eFillWhite ? 0xFFFFFFFFu : m_cPaintColor);
        CutoutCanvas::FillColors(m_vColors, uiColor);
    }
    else if (m_nLayer >= 0 && static_cast<std::size_t>(m_nLayer) < m_vLayers.size())
    {
        // A layer holds one byte per texel and no colour, so only white gives 255 and every other
        // fill gives 0. The range test above skips a layer index that has no layer yet.
        CutoutCanvas::FillLayer(m_vLayers[static_cast<std::size_t>(m_nLayer)], eFill == eFillWhite ? 255 : 0);
    }
    m_bColorDirty = true;
    update();
    emit PivotMoved();
}

bool COptimalMeshWidget::SetMask(const std::vector<bool>& vMask)
{
    const int n = CutoutCanvas::RasterSide(vMask.size());
    const int nColor = CutoutCanvas::RasterSide(m_vColors.size());
    // Multiplying the side back tells squares from other sizes: 65536 texels pass with side 256,
    // while 65000 match no whole side and are refused.
    const bool bSquare = static_cast<std::size_t>(n) * static_cast<std::size_t>(n) == vMask.size();
    // The side is compared with the colour image's only when there is one, so a mask set before
    // any colours needs only to be square.
    if (!bSquare || (!m_vColors.empty() && n != nColor))
    {
        OrlWarning(
            "The cutout's mask of %zu texels is not a square of the colour image's side (%d); the mask "
            "is kept as it was.\n",
            vMask.size(), nColor);
        return false;
    }
    m_vMask = vMask;
    m_bMaskDirty = true;
    update();
    emit PivotMoved();
    return true;
}

void COptimalMeshWidget::ResetMask()
{
    // True is the unmarked state: eEraseMask paints true and eMarkMask paints false. The size
    // stays as it is, and an empty mask stays empty.
    m_vMask.assign(m_vMask.size(), true);
    m_bMaskDirty = true;
    update();
    emit PivotMoved();
}

bool COptimalMeshWidget::SetColor(const std::vector<std::uint32_t>& vColors)
{
    const int n = CutoutCanvas::RasterSide(vColors.size());
    if (static_cast<std::size_t>(n) * static_cast<std::size_t>(n) != vColors.size())
    {
        OrlWarning(
            "The cutout's colour image of %zu texels is not square; the colours are kept as they were.\n",
            vColors.size());
        return false;
    }
    m_vColors = vColors;
    // An unfinished stroke belongs to the old image and may have another texel count, so it must
    // not be committed into the new one.
    m_vStroke.clear();
    m_bColorDirty = true;
    update();
    emit PivotMoved();
    return true;
}

bool COptimalMeshWidget::SetLayers(const std::vector<std::vector<std::uint8_t>>& vLayers)
{
    // Every layer is checked before anything is assigned, so a single bad layer leaves the whole
    // old set in place.
    for (const std::vector<std::uint8_t>& vLayer : vLayers)
    {
        if (vLayer.size() != static_cast<std::size_t>(CutoutCanvas::c_nLayerTexels))
        {
            OrlWarning(
                "A painted layer of the cutout holds %zu bytes instead of 256 x 256; the layers are kept "
                "as they were.\n",
                vLayer.size());
            return false;
        }
    }
    if (vLayers.size() > static_cast<std::size_t>(CutoutCanvas::c_nMostLayers))
    {
        OrlWarning("The cutout has %zu painted layers, more than %d; the layers are kept as they were.\n",
                   vLayers.size(), CutoutCanvas::c_nMostLayers);
        return false;
    }
    m_vLayers = vLayers;
    m_bColorDirty = true;
    update();
    emit PivotMoved();
    return true;
}

void COptimalMeshWidget::SetLayerIndex(int nLayer)
{
    // The index is not checked here; ResetColor and CommitStroke deal with one that has no layer.
    m_nLayer = nLayer;
    m_bDragging = false;
    m_bDraggingAnchor = false;
    m_nActivePoint = -1;
    m_nActiveAnchor = -1;
    // The stroke carries no layer of its own and would otherwise be committed to the newly chosen
    // one.
    m_vStroke.clear();
    m_bColorDirty = true;
    update();
}

void COptimalMeshWidget::CommitStroke()
{
    // Merges the finished stroke into the colours or the current layer, limited by the opacity
    // weights, and empties it so that it is not applied twice. Called from mouseReleaseEvent;
    // without a stroke it changes no texel.
    if (m_eMode == ePaintColors && !m_vStroke.empty())
    {
        CutoutCanvas::CommitColorStroke(m_vColors, m_vStroke, m_vOpacityWeights, m_cPaintColor);
        m_vStroke.clear();
    }
    else if (m_eMode == ePaintLayers && !m_vStroke.empty())
    {
        if (!CutoutCanvas::CommitLayerStroke(m_vLayers, m_nLayer, m_vStroke, m_vOpacityWeights,
                                             m_cPaintColor))
            OrlWarning("Layer %d cannot be painted: the cutout holds at most %d layers.\n", m_nLayer,
                       CutoutCanvas::c_nMostLayers);
        m_vStroke.clear();
    }
    // Set even when nothing was merged, so the texture is built again without the stroke just
    // cleared.
    m_bColorDirty = true;
}

// --- Band ----------------------------------------------------------------------------------------------

void COptimalMeshWidget::CalculateCenterCurve()
{
    // Turns m_aStraighten into the three sampled curves and the band's aspect. Nothing here does
    // this by itself when the control points change, and DeformToOriginalUV, StraightenIsDefault
    // and HasBadUVInterpolation read the curves, so call it after a change and before any of them.
    CutoutCanvas::CalculateCenterCurve(m_aStraighten, GetAspect(), m_vCenterCurve, m_vRightCurve,
                                       m_vLeftCurve, m_fStraightenAspect);
}

OrlVec3 COptimalMeshWidget::DeformToOriginalUV(const OrlVec3& vecStraightened) const
{
    return CutoutCanvas::DeformToOriginalUV(vecStraightened, m_vCenterCurve, m_vRightCurve, m_vLeftCurve);
}

bool COptimalMeshWidget::StraightenIsDefault() const
{
    return CutoutCanvas::StraightenIsDefault(m_vRightCurve, m_vLeftCurve);
}

bool COptimalMeshWidget::HasBadUVInterpolation(std::vector<int>* pList) const
{
    // The tessellated mesh has precedence as soon as it has indices. Vertices and indices are
    // chosen by the same flag, so they always come from the same mesh.
    const bool bTessellated = !m_vTessIndices.empty();
    return CutoutCanvas::HasBadUVInterpolation(m_nUVWarnings,
                                               bTessellated ? m_vTessVertices : m_vMeshVertices,
                                               bTessellated ? m_vTessIndices : m_vMeshIndices, m_vAnchors,
                                               m_vCenterCurve, m_vRightCurve, m_vLeftCurve, pList);
}

// --- Input ---------------------------------------------------------------------------------------------

OrlVec3 COptimalMeshWidget::ScreenPosition(const QMouseEvent* pEvent) const
{
    const QPoint cPoint = pEvent->localPos().toPoint();
    // Qt counts y downwards from the top, the view's matrices upwards from the bottom. In a canvas
    // 600 pixels high, a click at y = 100 becomes 500.
    return OrlVec3(static_cast<float>(cPoint.x()), static_cast<float>(height() - cPoint.y()), 0.0f);
}

float COptimalMeshWidget::PointPickRadius(int nEntry) const
{
    // While removing, the brush is the pick area, so every entry has the same radius. Otherwise
    // the pivot has the larger one: at a display scale of 2, 20 pixels against 14 for the other
    // points.
    if (m_eMode == eRemovePoints)
        return CutoutCanvas::MaskBrushRadius(m_fBrushSize, Scale(), m_sView.m_fZoom, m_fBrushScreen);
    return (nEntry == 0 ? c_fPivotRadius : c_fPointRadius) * Scale();
}

float COptimalMeshWidget::AnchorPickRadius() const
{
    if (m_eMode == eRemoveAnchors)
        return CutoutCanvas::MaskBrushRadius(m_fBrushSize, Scale(), m_sView.m_fZoom, m_fBrushScreen);
    return c_fPointRadius * Scale();
}

void COptimalMeshWidget::HoverPick(const OrlVec3& vecScreen)
{
    // Both indices are renewed on each call, and a negative one is read as no marker under the
    // mouse. The pivot's radius is passed separately from that of the other points.
    m_nActivePoint = CutoutCanvas::PickMarker(m_vPoints, m_sView.m_cTextureToScreen, vecScreen,
                                              PointPickRadius(0), PointPickRadius(1));
    m_nActiveAnchor = CutoutCanvas::PickMarker(m_vAnchors, m_sView.m_cTextureToScreen, vecScreen,
                                               AnchorPickRadius(), AnchorPickRadius());
}

void COptimalMeshWidget::mousePressEvent(QMouseEvent* pEvent)
{
    const OrlVec3 p_s = ScreenPosition(pEvent);
    const OrlVec3 p_c = m_sView.m_cScreenToTexture * p_s;
    const bool bInside = p_c.x >= 0.0f && p_c.x <= 1.0f && p_c.y >= 0.0f && p_c.y <= 1.0f;
    m_cMousePos = p_s;
    // Stays put during the drag and becomes the fixed corner of the selection box in
    // mouseReleaseEvent.
    m_cMouseDownPos = p_s;
    const float fNear = c_fPointRadius * Scale();
    if (pEvent->button() == Qt::RightButton)
    {
        // An anchor under the mouse takes precedence over the copy menu in every mode. Halving the
        // index gives the pair whether the anchor or its handle was hit: entries 4 and 5 both give
        // pair 2.
        if (m_nActiveAnchor >= 0 && static_cast<std::size_t>(m_nActiveAnchor) < m_vAnchors.size())
            ShowAnchorMenu(pEvent->globalPos(), m_nActiveAnchor / 2);
        else if (m_eMode == eStraighten || m_eMode == eSelectMove || m_eMode == eAddPoints)
            ShowCopyMenu(pEvent->globalPos());
    }
    else if (pEvent->button() == Qt::LeftButton && !NavigationButtons(pEvent->buttons()))
    {
        switch (m_eMode)
        {
            case eAddPoints:
                // A press on an existing point grabs it; a press on free texture adds a point at
                // the end of the list and drags it at once. Points outside the texture or close to
                // an anchor are not added.
                if (m_nActivePoint >= 0)
                {
                    m_bDragging = true;
                }
                else if (bInside &&
                         !CutoutCanvas::AnyMarkerNear(m_vAnchors, m_sView.m_cTextureToScreen, p_s, fNear))
                {
                    m_vPoints.emplace_back(std::clamp(p_c.x, 0.0f, 1.0f), std::clamp(p_c.y, 0.0f, 1.0f),
                                           p_c.z);
                    m_nActivePoint = static_cast<int>(m_vPoints.size()) - 1;
                    m_bDragging = true;
                    emit PivotMoved();
                }
                break;
            case eStraighten:
                if (m_nActivePoint >= 0)
                    m_bDragging = true;
                break;
            case eSelectMove:
            case eRemovePoints:
                // Starts the drag even with no marker under the mouse. In eSelectMove that draws
                // the selection box; in eRemovePoints it only arms the removal, which
                // mouseMoveEvent carries out.
                m_bDragging = true;
                break;
            case eMarkMask:
            case eEraseMask:
                // Equal end points make a single dab, so a click without any movement paints too.
                PaintMask(p_s, p_s, m_eMode == eEraseMask);
                m_bDragging = true;
                break;
            case ePaintColors:
            case ePaintLayers:
                PaintColor(p_s, p_s);
                m_bDragging = true;
                break;
            case eAddAnchors:
                if (!bInside)
                    break;
                if (m_nActiveAnchor >= 0)
                {
                    m_bDraggingAnchor = true;
                }
                else if (!CutoutCanvas::AnyMarkerNear(m_vPoints, m_sView.m_cTextureToScreen, p_s, fNear))
                {
                    // Taken before the two entries are appended, so it is the index of the anchor
                    // itself and is even; its handle follows at the next index.
                    m_nActiveAnchor = static_cast<int>(m_vAnchors.size());
                    m_vAnchors.push_back(p_c);
                    // The pivot is the reference for the new handle, so the point list must not be
                    // empty here. ID and side are appended right after, so the lists stay in step.
                    m_vAnchors.push_back(CutoutCanvas::NewAnchorHandle(p_c, m_vPoints.front()));
                    m_vAnchorIDs.push_back(1);
                    m_vAnchorSides.push_back(eSideAutomatic);
                    m_bDraggingAnchor = true;
                    emit PivotMoved();
                }
                break;
            case eRemoveAnchors:
                // Uses the anchor flag instead of m_bDragging, so mouseMoveEvent keeps hover
                // picking while the button is down and then removes what it finds.
                m_bDraggingAnchor = true;
                break;
        }
    }
    update();
    pEvent->accept();
}

void COptimalMeshWidget::mouseMoveEvent(QMouseEvent* pEvent)
{
    setCursor(Qt::ArrowCursor);
    const OrlVec3 p_s = ScreenPosition(pEvent);
    const OrlVec3 p_c = m_sView.m_cScreenToTexture * p_s;
    if (NavigationButtons(pEvent->buttons()))
    {
        float dx = p_s.x - m_cMousePos.x;
        float dy = p_s.y - m_cMousePos.y;
        bool bTranslate = false;
        bool bRotate = false;
        bool bZoom = false;
        Orl3dCamera::GetReverseStates(bTranslate, bRotate, bZoom);
        if ((pEvent->buttons() & Qt::LeftButton) != 0)
        {
            setCursor(Qt::SizeVerCursor);
            // One pixel of vertical movement changes the pending zoom by 0.01, so a drag of 50
            // pixels adds or takes off 0.5, with the sign set by the user's camera option.
            m_sView.m_fZoomDelta += (bZoom ? 1.0f : -1.0f) * dy * 0.01f;
        }
        else
        {
            setCursor(CViewCursors::Get().GetSizeAllCursor());
            if (bTranslate)
            {
                dx = -dx;
                dy = -dy;
            }
            // The pan is a fraction of the canvas, not pixels: 60 pixels in a canvas 600 high move
            // it by 0.1. The tests avoid dividing by zero while the canvas has no size.
            if (height() > 0)
                m_sView.m_cPan.y += dy / static_cast<float>(height());
            if (width() > 0)
                m_sView.m_cPan.x += dx / static_cast<float>(width());
        }
        // Needed before the early return; otherwise the next event would count this movement
        // again.
        m_cMousePos = p_s;
        update();
        pEvent->accept();
        return;
    }

    if (m_bDragging)
    {
        switch (m_eMode)
        {
            case eMarkMask:
            case eEraseMask:
                // Paints from the previous position to this one, so a fast movement leaves an
                // unbroken line instead of separate dabs.
                PaintMask(m_cMousePos, p_s, m_eMode == eEraseMask);
                break;
            case ePaintColors:
            case ePaintLayers:
                PaintColor(m_cMousePos, p_s);
                break;
            case eAddPoints:
                if (m_nActivePoint >= 0 && static_cast<std::size_t>(m_nActivePoint) < m_vPoints.size())
                {
                    // The clamp keeps a point at the texture's edge when the mouse leaves it;
                    // dragged to x = 1.3, the point stays at x = 1.
                    m_vPoints[static_cast<std::size_t>(m_nActivePoint)] =
                        OrlVec3(std::clamp(p_c.x, 0.0f, 1.0f), std::clamp(p_c.y, 0.0f, 1.0f), p_c.z);
                    emit PivotMoved();
                }
                break;
            case eSelectMove:
                if (m_nActivePoint >= 0 || m_nActiveAnchor >= 0)
                {
                    EnsureSelected();
                    // Converts the movement from pixels to texture units: 50 pixels at 200 pixels
                    // per unit move the selection by 0.25. The matching flags were ensured just
                    // before, since MoveSelected gets them together with the lists.
                    const OrlVec3 vecDelta((p_s.x - m_cMousePos.x) / m_sView.m_fUnitPixelsX,
                                           (p_s.y - m_cMousePos.y) / m_sView.m_fUnitPixelsY,
                                           -m_cMousePos.z / m_sView.m_fUnitPixelsZ);
                    CutoutCanvas::MoveSelected(m_vPoints, m_vPointSelected, m_vAnchors, m_vAnchorSelected,
                                               vecDelta);
                    emit PivotMoved();
                }
                break;
            case eStraighten:
                // Changes only the control points. The sampled curves follow when
                // CalculateCenterCurve runs, and CenterMoved tells the owner about the change.
                CutoutCanvas::DragBand(m_aStraighten, m_nActivePoint, p_c, p_s,
                                       OrlSysApp::m_pOrlSysApp != nullptr &&
                                           OrlSysApp::m_pOrlSysApp->IsAltDown(),
                                       m_sView.m_cTextureToScreen, m_sView.m_cScreenToTexture);
                emit CenterMoved();
                break;
            case eAddAnchors:
                if (m_bDraggingAnchor)
                {
                    CutoutCanvas::DragAnchor(m_vAnchors, m_nActiveAnchor, p_c);
                    emit PivotMoved();
                }
                break;
            default:
                // Reached while removing points: the pick must be fresh at each movement, so that
                // the block below erases whatever the brush passes over.
                HoverPick(p_s);
                break;
        }
    }
    else if (m_eMode == eStraighten)
    {
        m_nActivePoint = -1;
        // The first hit ends the search, so where markers overlap the lower index wins. Entry 0
        // has the larger radius of the pivot marker.
        for (int k = 0; k < 5 && m_nActivePoint < 0; ++k)
        {
            const float fRadius = (k == 0 ? c_fPivotRadius : c_fPointRadius) * Scale();
            if ((m_sView.m_cTextureToScreen * m_aStraighten[k]).DistanceTo(p_s) < fRadius)
                m_nActivePoint = k;
        }
    }
    else if (m_eMode == eAddAnchors && m_bDraggingAnchor)
    {
        CutoutCanvas::DragAnchor(m_vAnchors, m_nActiveAnchor, p_c);
        emit PivotMoved();
    }
    else
    {
        HoverPick(p_s);
    }

    // Removes one point per movement. Entry 0 is excluded, so the pivot survives any sweep of the
    // brush and the list never becomes empty.
    if (m_eMode == eRemovePoints && m_bDragging && m_nActivePoint >= 1 &&
        static_cast<std::size_t>(m_nActivePoint) < m_vPoints.size())
    {
        m_vPoints.erase(m_vPoints.begin() + m_nActivePoint);
        m_nActivePoint = -1;
        emit PivotMoved();
    }
    // Only the even entry, the anchor itself, triggers a removal; a handle under the brush does
    // not. The last test makes sure that the handle exists before two entries are erased.
    if (m_eMode == eRemoveAnchors && m_bDraggingAnchor && m_nActiveAnchor >= 0 && m_nActiveAnchor % 2 == 0 &&
        static_cast<std::size_t>(m_nActiveAnchor) + 1 < m_vAnchors.size())
    {
        // Index 4 is pair 2: entries 4 and 5 go from the anchors and entry 2 from IDs and sides,
        // so later pairs stay aligned with their IDs and sides.
        const auto uiPair = static_cast<std::size_t>(m_nActiveAnchor / 2);
        m_vAnchors.erase(m_vAnchors.begin() + m_nActiveAnchor, m_vAnchors.begin() + m_nActiveAnchor + 2);
        if (uiPair < m_vAnchorIDs.size())
            m_vAnchorIDs.erase(m_vAnchorIDs.begin() + static_cast<std::ptrdiff_t>(uiPair));
        if (uiPair < m_vAnchorSides.size())
            m_vAnchorSides.erase(m_vAnchorSides.begin() + static_cast<std::ptrdiff_t>(uiPair));
        m_nActiveAnchor = -1;
        emit PivotMoved();
    }
    // Must come last: the strokes and deltas above measure from the previous position.
    m_cMousePos = OrlVec3(p_s.x, p_s.y, 0.0f);
    update();
    pEvent->accept();
}

void COptimalMeshWidget::mouseReleaseEvent(QMouseEvent* pEvent)
{
    // During an eSelectMove drag the active indices are not picked again, so two negative ones
    // here mean that the drag began on free ground and was a selection box. A drag that began on a
    // marker has moved the selection and leaves it as it is.
    if (m_eMode == eSelectMove && m_bDragging && m_nActivePoint < 0 && m_nActiveAnchor < 0)
    {
        CutoutCanvas::SelectInBox(m_cMouseDownPos, m_cMousePos, m_sView.m_cScreenToTexture, m_vPoints,
                                  m_vPointSelected);
        CutoutCanvas::SelectInBox(m_cMouseDownPos, m_cMousePos, m_sView.m_cScreenToTexture, m_vAnchors,
                                  m_vAnchorSelected);
    }
    // Has to run while the mode is still the one the stroke was painted in, because CommitStroke
    // chooses colours or layer by the mode.
    if (m_eMode == ePaintColors || m_eMode == ePaintLayers)
        CommitStroke();
    m_bDragging = false;
    m_bDraggingAnchor = false;
    update();
    pEvent->accept();
}

// Overriding this keeps the second press from editing, since Qt's default handler would pass it on
// to mousePressEvent.
void COptimalMeshWidget::mouseDoubleClickEvent(QMouseEvent* pEvent)
{
    if (pEvent->button() == Qt::LeftButton)
        ResetPanZoom();
    update();
    pEvent->accept();
}

void COptimalMeshWidget::wheelEvent(QWheelEvent* pEvent)
{
    // A usual wheel step reports 120, which changes the pending zoom by 0.12; turning away from
    // the user lowers it.
    m_sView.m_fZoomDelta -= 0.001f * static_cast<float>(pEvent->angleDelta().y());
    update();
    pEvent->accept();
}

void COptimalMeshWidget::keyPressEvent(QKeyEvent* pEvent)
{
    if (pEvent->key() == Qt::Key_A)
    {
        ResetPanZoom();
        pEvent->accept();
    }
    else if (pEvent->key() == Qt::Key_Z)
    {
        FrameSelection();
        pEvent->accept();
    }
    else
    {
        // Lets the parent widget handle keys that the canvas does not use.
        pEvent->ignore();
    }
    update();
}

void COptimalMeshWidget::FrameSelection()
{
    // The loop below indexes the flags by point, so their number has to match first.
    EnsureSelected();
    if (m_vPoints.empty())
    {
        ResetPanZoom();
        return;
    }
    OrlBox3 cBox;
    for (std::size_t i = 0; i < m_vPoints.size(); ++i)
    {
        if (m_vPointSelected[i])
            cBox.ExpandAround(m_vPoints[i]);
    }
    // The box stays invalid when no point is selected; the whole view is shown then. Selected
    // anchors do not count here.
    if (!cBox.IsValid())
    {
        ResetPanZoom();
        return;
    }
    if (m_pModel == nullptr)
        return;
    // The aspect has to be that of the current mode, or the box would be framed for another
    // picture. If no view can be made for the box, the plain view is restored.
    if (!CutoutCanvas::FrameBox(m_sView, cBox.m_vecMin, cBox.m_vecMax, ViewAspect(),
                                static_cast<float>(width()), static_cast<float>(height())))
        ResetPanZoom();
}

void COptimalMeshWidget::ShowCopyMenu(const QPoint& cGlobal)
{
    QMenu cMenu(this);
    QAction* pPivot = cMenu.addAction("Copy pivot from High");
    QAction* pStraighten = cMenu.addAction("Copy straighten from High");
    QAction* pChosen = cMenu.exec(cGlobal);
    // A closed menu gives null. The model and mesh ID are tested only now, so the menu opens even
    // when there is nothing to copy from.
    if (pChosen == nullptr || m_pModel == nullptr || m_nHighMeshId < 0)
        return;
    // The mesh is looked up now: reloads and undo replace its levels while the editor is open.
    const SMeshInfo* pMesh = m_pModel->GetAssets()->GetMesh(static_cast<unsigned int>(m_nHighMeshId));
    if (pMesh == nullptr || pMesh->m_vLods.empty())
        return;
    const SMeshInfo::SLod& sHigh = pMesh->m_vLods.front();
    if (pChosen == pPivot)
    {
        // Copies x and y into the existing pivot entry; the outline points stay where they are.
        m_vPoints.front().x = sHigh.m_vecPivot.x;
        m_vPoints.front().y = sHigh.m_vecPivot.y;
    }
    else if (pChosen == pStraighten)
    {
        // The level stores the five points as ten numbers, x before y: point 3 comes from values 6
        // and 7.
        for (int i = 0; i < 5; ++i)
            m_aStraighten[i] = OrlVec3(sHigh.m_sStraighten.m_afValues[2 * i],
                                       sHigh.m_sStraighten.m_afValues[2 * i + 1], 0.0f);
    }
    update();
    emit PivotMoved();
}

void COptimalMeshWidget::ShowAnchorMenu(const QPoint& cGlobal, int nPair)
{
    if (nPair < 0 || static_cast<std::size_t>(nPair) >= m_vAnchorIDs.size() ||
        static_cast<std::size_t>(nPair) >= m_vAnchorSides.size())
        return;
    const auto uiPair = static_cast<std::size_t>(nPair);
    QMenu cMenu(this);
    QMenu* pIds = cMenu.addMenu("ID");
    QMenu* pSides = cMenu.addMenu("Side");
    for (int nId = 1; nId <= 5; ++nId)
    {
        QAction* pAction = pIds->addAction(QString::number(nId));
        pAction->setCheckable(true);
        pAction->setChecked(m_vAnchorIDs[uiPair] == nId);
        // The entry's data tells the two submenus apart after the choice: IDs use 1 to 5, sides 10
        // to 12.
        pAction->setData(nId);
    }
    // The order must follow EAnchorSide, because the position in this list is compared with the
    // stored side and cast back to it.
    const char* apszSides[] = {"Automatic", "Left", "Right"};
    for (int nSide = 0; nSide < 3; ++nSide)
    {
        QAction* pAction = pSides->addAction(apszSides[nSide]);
        pAction->setCheckable(true);
        pAction->setChecked(m_vAnchorSides[uiPair] == nSide);
        pAction->setData(10 + nSide);
    }
    QAction* pChosen = cMenu.exec(cGlobal);
    // The menu runs its own event loop, in which the anchors can change, so the pair is checked
    // again before it is written.
    if (pChosen == nullptr || uiPair >= m_vAnchorIDs.size())
        return;
    const int nData = pChosen->data().toInt();
    // A value of 11 becomes side 1, eSideLeft, while 3 is stored as the ID. More than nine IDs
    // would run into the range of the sides.
    if (nData >= 10)
        m_vAnchorSides[uiPair] = static_cast<EAnchorSide>(nData - 10);
    else
        m_vAnchorIDs[uiPair] = nData;
    update();
    emit PivotMoved();
}
