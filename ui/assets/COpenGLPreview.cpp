// The asset preview: its state and setters and the mouse. Its drawing is in COpenGLPreviewDraw.cpp, the
// mesh kind in COpenGLPreviewMeshDraw.cpp.
#include "ui/assets/COpenGLPreview.h"

#include "ui/view/CViewCursors.h"
#include "ui/widgets/FlatDrawingGl.h"

#include "export/core/CExportManager.h"
#include "model/tree/CTreeModel.h"

#include "geometry/CSkin.h"
#include "geometry/CTreeBuffer.h"

#include "framework/CShaderConstants.h"
#include "framework/Orl3dCamera.h"
#include "framework/OrlSysApp.h"

#include <QImage>
#include <QMouseEvent>
#include <QOpenGLContext>
#include <QOpenGLFramebufferObject>
#include <QSurfaceFormat>
#include <QWheelEvent>

#include <GL/gl.h>
#include <GL/glext.h>
#include <GL/glu.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

// Being a static member, this switch is shared by every preview at once.
bool COpenGLPreview::m_bShowAlignmentHelp = true;

namespace
{
std::string ExePath()
{
    return OrlSysApp::m_pOrlSysApp != nullptr ? OrlSysApp::m_pOrlSysApp->GetExePath() : std::string();
}
} // namespace

COpenGLPreview::COpenGLPreview(QWidget* pParent, const QSurfaceFormat* pFormat) : QOpenGLWidget(pParent)
{
    // Qt takes the format when it creates the widget's context, so it has to be set before the
    // widget is first shown.
    if (pFormat != nullptr)
        setFormat(*pFormat);
    QSizePolicy cPolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    cPolicy.setHeightForWidth(false);
    setSizePolicy(cPolicy);
    ResetView();
}

COpenGLPreview::~COpenGLPreview()
{
    // A widget that was never shown has no context of its own, which is why both clean-up steps
    // below need another route.
    const bool bOwnContext = context() != nullptr && context()->isValid();
    // The off-screen buffer lives in the application's context, where the pictures are drawn.
    if (m_pOffscreenBuffer != nullptr)
    {
        // The off-screen buffer tries the application's context first, whereas the display list or
        // texture further down prefers the widget's own.
        if (OrlSysApp::m_pOrlSysApp != nullptr && OrlSysApp::m_pOrlSysApp->MakeOpenGLCurrent() &&
            QOpenGLContext::currentContext() != nullptr)
        {
            m_pOffscreenBuffer.reset();
        }
        else if (bOwnContext)
        {
            // The application is going: the widget's own context shares its names.
            makeCurrent();
            m_pOffscreenBuffer.reset();
        }
        else
        {
            // Without any context its names cannot be freed; the buffer object must not try.
            (void)m_pOffscreenBuffer.release();
        }
    }
    // The display list or texture is shared by the application's contexts: any of them frees it.
    if (m_uiGLObject != 0)
    {
        if (bOwnContext)
            makeCurrent();
        else if (OrlSysApp::m_pOrlSysApp != nullptr)
            OrlSysApp::m_pOrlSysApp->MakeOpenGLCurrent();
        if (QOpenGLContext::currentContext() != nullptr)
            DeleteGLObject();
        if (bOwnContext)
            doneCurrent();
    }
}

void COpenGLPreview::SetModel(CTreeModel* pModel)
{
    m_pModel = pModel;
    update();
}

// The view matrix doubles as plain storage whose meaning depends on the kind. A material keeps
// azimuth in element 0 and elevation in element 1, a mesh keeps a real rotation, and the flat
// kinds keep zoom in 0 and the horizontal and vertical pan in 1 and 2. Numbers left by one kind
// are meaningless to another, so every setter that changes the kind calls this afterwards, never
// before.
void COpenGLPreview::ResetView()
{
    switch (m_uiKind)
    {
        case KIND_MATERIAL:
            m_matView[0] = c_fDefaultAzimuth;
            m_matView[1] = c_fDefaultElevation;
            break;
        case KIND_MESH:
            m_matView = OrlMatrix3(true);
            m_matView.RotateZ(c_fMeshOrientationAngle);
            m_matView.RotateX(-30.0f);
            break;
        default:
            m_matView = OrlMatrix3(true);
            break;
    }
}

void COpenGLPreview::SetMaterial(CAssets::SMaterial* pMaterial)
{
    m_uiKind = KIND_MATERIAL;
    m_pAsset = pMaterial;
    // The ID is kept beside the pointer, with -1 standing for no material.
    m_nMaterialId = pMaterial != nullptr ? pMaterial->m_nId : -1;
    ResetView();
    QSizePolicy cPolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    cPolicy.setHeightForWidth(true);
    setSizePolicy(cPolicy);
    updateGeometry();
    update();
}

void COpenGLPreview::SetMesh(CAssets::SMesh* pMesh, bool bShowVertexColours, int nLayerIndex)
{
    // Both values are stored before ShowRecord requests the reload and repaint, so the next
    // drawing already finds them.
    m_bShowVertexColors = bShowVertexColours;
    m_nLayerIndex = nLayerIndex;
    ShowRecord(KIND_MESH, pMesh);
}

void COpenGLPreview::SetRoughness(CAssets::SRoughness* pRoughness)
{
    ShowRecord(KIND_ROUGHNESS, pRoughness);
}

void COpenGLPreview::SetMask(CAssets::SMask* pMask)
{
    ShowRecord(KIND_MASK, pMask);
}

// Common path of the mesh, roughness and mask setters. The kind must be assigned before ResetView,
// which chooses the starting view by it.
void COpenGLPreview::ShowRecord(unsigned int uiKind, void* pRecord)
{
    m_uiKind = uiKind;
    m_pAsset = pRecord;
    m_bReload = true;
    ResetView();
    updateGeometry();
    update();
}

void COpenGLPreview::SetTexture(CAssets::SMaterial* pMaterial, EMapLayer eLayer, bool bUseMapColour)
{
    m_uiKind = KIND_TEXTURE;
    m_pAsset = pMaterial;
    m_eMapLayer = eLayer;
    m_bUseMapColor = bUseMapColour;
    ResetView();
    QSizePolicy cPolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    cPolicy.setHeightForWidth(false);
    setSizePolicy(cPolicy);
    updateGeometry();
    update();
}

void COpenGLPreview::SetLodIndex(int nLod)
{
    // The comparison has to precede the assignment; choosing the level already shown costs a
    // repaint but no data reload.
    if (nLod != m_nLodIndex)
        m_bReload = true;
    m_nLodIndex = nLod;
    update();
}

void COpenGLPreview::ForceDataReload()
{
    m_bReload = true;
    update();
}

void COpenGLPreview::ZoomTexture()
{
    if (m_uiKind == KIND_TEXTURE)
        m_bFitTexture = true;
}

void COpenGLPreview::SetMeshSwitches(bool bLit, bool bCullBackFaces, bool bScribed)
{
    // Only the scribed switch forces the data to be reloaded; lighting and culling need just a
    // repaint.
    if (bScribed != m_bScribed)
        m_bReload = true;
    m_bLit = bLit;
    m_bCullBackFaces = bCullBackFaces;
    m_bScribed = bScribed;
    update();
}

// The ratio never drops below 1, so the preview is square or taller, never flatter. At a width of
// 300, a 200 x 400 image gives 600, while a 400 x 200 image gives 300. Missing records, empty
// images and masks other than type 2 with an image also stay square. Adding 0.5 rounds to the
// nearest pixel.
int COpenGLPreview::heightForWidth(int nWidth) const
{
    if (!isVisible())
        return nWidth;
    float fRatio = 1.0f;
    auto fnRatio = [](int nImageWidth, int nImageHeight)
    {
        if (nImageWidth <= 0 || nImageHeight <= 0)
            return 1.0f;
        return std::max(static_cast<float>(nImageHeight) / static_cast<float>(nImageWidth), 1.0f);
    };
    if (m_uiKind == KIND_ROUGHNESS && m_pAsset != nullptr)
    {
        const auto* pRoughness = static_cast<const CAssets::SRoughness*>(m_pAsset);
        fRatio = fnRatio(pRoughness->m_nImageWidth, pRoughness->m_nImageHeight);
    }
    else if (m_uiKind == KIND_MASK && m_pAsset != nullptr)
    {
        const auto* pMask = static_cast<const CAssets::SMask*>(m_pAsset);
        if (pMask->m_nType == 2 && pMask->m_pImage != nullptr)
            fRatio = fnRatio(pMask->m_nImageWidth, pMask->m_nImageHeight);
    }
    return static_cast<int>(static_cast<float>(nWidth) * fRatio + 0.5f);
}

int COpenGLPreview::CheckerColumns(int nWidth)
{
    return CheckerCells(nWidth, c_nCheckerCell);
}

int COpenGLPreview::CheckerRows(int nHeight)
{
    return CheckerCells(nHeight, c_nCheckerCell);
}

// A 300 x 200 area gives side 200 at (50, 0). A negative size gives side 0.
COpenGLPreview::SSquare COpenGLPreview::CentredSquare(int nWidth, int nHeight)
{
    SSquare sSquare;
    sSquare.m_nSide = std::max(0, std::min(nWidth, nHeight));
    sSquare.m_nX = (nWidth - sSquare.m_nSide) / 2;
    sSquare.m_nY = (nHeight - sSquare.m_nSide) / 2;
    return sSquare;
}

// Computes how far the widget reaches beyond the image along each axis, where 1 means the image
// fills that axis. A 200 x 100 widget with a 100 x 100 image has e = 1 and f = 2, so the
// horizontal extent becomes 2 and the vertical one stays 1. Check the result before using the
// extents.
bool COpenGLPreview::FitImage(float fWidgetWidth, float fWidgetHeight, float fImageWidth, float fImageHeight,
                              float& fExtentX, float& fExtentY)
{
    fExtentX = 1.0f;
    fExtentY = 1.0f;
    // Written as a negated test so that NaN, which fails every comparison, is refused along with
    // zero and negative sizes.
    if (!(fWidgetWidth > 0.0f && fWidgetHeight > 0.0f && fImageWidth > 0.0f && fImageHeight > 0.0f))
        return false;
    const float e = fWidgetHeight / fImageHeight;
    const float f = fWidgetWidth / fImageWidth;
    if (e > f)
        fExtentY = e / f;
    else
        fExtentX = f / e;
    return std::isfinite(fExtentX) && std::isfinite(fExtentY);
}

float COpenGLPreview::FittedMapZoom(float fWidgetWidth, float fWidgetHeight, float fMapWidth,
                                    float fMapHeight)
{
    if (!(fWidgetWidth > 0.0f && fWidgetHeight > 0.0f && fMapWidth > 0.0f && fMapHeight > 0.0f))
        return 1.0f;
    const float e = fWidgetWidth / fMapWidth;
    const float f = fWidgetHeight / fMapHeight;
    // r is the larger scale over the smaller, so it is at least 1 whichever side is longer. In a
    // 100 x 100 widget a 400 x 100 map gives 4 and is zoomed, while a 200 x 100 map gives 2, stays
    // under the threshold of 3 and keeps zoom 1.
    const float r = f > e ? f / e : e / f;
    return r >= 3.0f && std::isfinite(r) ? r : 1.0f;
}

float COpenGLPreview::ClampPan(float fPan, float fZoom, float fExtent)
{
    if (!(fExtent > 0.0f && fZoom > 0.0f) || !std::isfinite(fPan))
        return 0.0f;
    // The limit is the part of the zoomed image that overhangs the widget, so panning cannot pull
    // an edge inwards. Zoom 2 with extent 1 allows -0.5 to 0.5; zoom 1 with extent 2 leaves no
    // overhang and pins the pan to 0.
    const float fLimit = std::max(fZoom - fExtent, 0.0f) / fExtent / fZoom;
    return std::clamp(fPan, -fLimit, fLimit);
}

unsigned char COpenGLPreview::ValueToByte(float fValue)
{
    // NaN lands here too and becomes 0. With the upper test below, only values between 0 and 1
    // reach the cast, which truncates: 0.5 gives 127.
    if (!(fValue > 0.0f))
        return 0;
    if (fValue >= 1.0f)
        return 255;
    return static_cast<unsigned char>(fValue * 255.0f);
}

bool COpenGLPreview::IsExportRunning() const
{
    return CExportManager::Get()->IsExporting();
}

void COpenGLPreview::initializeGL()
{
    // Qt can call this again when the widget moves to another top-level window; a texture that is
    // still valid is not loaded twice.
    if (!m_cAlignmentHelpTexture.IsValid())
        m_cAlignmentHelpTexture.LoadFromFile(ExePath() + "/../app_data/Asset Bars/mesh_visual_aids.tga",
                                             true);
}

void COpenGLPreview::resizeGL(int nWidth, int nHeight)
{
    m_nWidth = nWidth;
    m_nHeight = nHeight;
}

// --- Mouse -------------------------------------------------------------------------------------------

void COpenGLPreview::mousePressEvent(QMouseEvent* pEvent)
{
    const QPoint cPosition = pEvent->localPos().toPoint();
    // Gives the first move event a starting point; without it the view would jump by the distance
    // from the previous drag.
    m_nLastMouseX = cPosition.x();
    m_nLastMouseY = cPosition.y();
    if (m_uiKind == KIND_MESH && pEvent->button() == Qt::RightButton)
        ShowMeshMenu(pEvent->globalPos());
}

void COpenGLPreview::mouseReleaseEvent(QMouseEvent* /*pEvent*/)
{
    setCursor(Qt::ArrowCursor);
    update();
}

void COpenGLPreview::mouseDoubleClickEvent(QMouseEvent* /*pEvent*/)
{
    ResetView();
    update();
}

void COpenGLPreview::mouseMoveEvent(QMouseEvent* pEvent)
{
    const QPoint cPosition = pEvent->localPos().toPoint();
    const int dx = cPosition.x() - m_nLastMouseX;
    const int dy = cPosition.y() - m_nLastMouseY;
    m_nLastMouseX = cPosition.x();
    m_nLastMouseY = cPosition.y();
    bool bTranslate = false;
    bool bRotate = false;
    bool bZoom = false;
    Orl3dCamera::GetReverseStates(bTranslate, bRotate, bZoom);
    const Qt::MouseButtons eButtons = pEvent->buttons();
    switch (m_uiKind)
    {
        // No button is tested for materials and meshes, so dragging with any of them turns the
        // view.
        case KIND_MATERIAL:
            setCursor(CViewCursors::Get().GetRotateCursor());
            // Elevation is clamped while azimuth may grow without bound. A drag of 50 pixels
            // changes either by 0.5.
            m_matView[1] = std::clamp(m_matView[1] + static_cast<float>(dy) * 0.01f, c_fLowestElevation,
                                      c_fHighestElevation);
            m_matView[0] += static_cast<float>(dx) * -0.01f;
            break;
        case KIND_MESH:
            setCursor(CViewCursors::Get().GetRotateCursor());
            m_matView.RotateX(static_cast<float>(dy) * -0.5f);
            m_matView.RotateZ(static_cast<float>(dx) * -0.5f);
            // Each move multiplies another small rotation into the matrix; without this step
            // rounding errors would build up and skew or scale the mesh.
            m_matView.OrthoNormalize();
            break;
        default:
        {
            const bool bLeft = (eButtons & Qt::LeftButton) != 0;
            const bool bMiddle = (eButtons & Qt::MiddleButton) != 0;
            // Both buttons together must be tested first, since the next branch accepts either one
            // alone.
            if (bLeft && bMiddle)
            {
                setCursor(Qt::SizeVerCursor);
                const float fStep = static_cast<float>(dy) * 0.01f;
                m_matView[0] = std::max(m_matView[0] + (bZoom ? -fStep : fStep), 1.0f);
            }
            else if (bLeft || bMiddle)
            {
                setCursor(CViewCursors::Get().GetSizeAllCursor());
                const float fZoom = std::max(m_matView[0], 1.0f);
                // Dividing by the zoom keeps the image moving with the pointer at any
                // magnification. At width 400 and zoom 2, k is 1, so 100 pixels pan by 0.25. The
                // vertical term is subtracted because widget coordinates grow downwards.
                const float k = (bTranslate ? -2.0f : 2.0f) / fZoom;
                if (m_nHeight > 0)
                    m_matView[2] -= static_cast<float>(dy) * k / static_cast<float>(m_nHeight);
                if (m_nWidth > 0)
                    m_matView[1] += static_cast<float>(dx) * k / static_cast<float>(m_nWidth);
            }
            break;
        }
    }
    update();
}

void COpenGLPreview::wheelEvent(QWheelEvent* pEvent)
{
    bool bTranslate = false;
    bool bRotate = false;
    bool bZoom = false;
    Orl3dCamera::GetReverseStates(bTranslate, bRotate, bZoom);
    // A usual wheel notch reports 120, so it changes the zoom by 0.12; rolling forward lowers it
    // unless zoom is reversed.
    float fStep = -static_cast<float>(pEvent->angleDelta().y()) * 0.001f;
    if (bZoom)
        fStep = -fStep;
    if (m_uiKind == KIND_ROUGHNESS || m_uiKind == KIND_MASK || m_uiKind == KIND_TEXTURE)
        m_matView[0] = std::max(m_matView[0] + fStep, 1.0f);
    // Accepted for every kind, even those the wheel does not zoom, so a surrounding scroll area
    // does not move.
    pEvent->accept();
    update();
}

// --- Preview picture ---------------------------------------------------------------------------------
