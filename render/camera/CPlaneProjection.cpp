/*
 * Drives an orthographic view along one world axis by way of the framework grid's 2D view box.
 * Framing projects a 3D box onto the view's right and up axes and hands the result to the grid as
 * its new view. The mouse handlers run the base class's bookkeeping first, then turn drags into
 * grid pans, zooms or a selection. The snap points of press and release later become a world box
 * for selection queries. The extents set the depth of the view volume, along the axis that the
 * cross product of right and up gives.
 */
#include "render/camera/CPlaneProjection.h"

#include "scene/CSceneCamera.h"

#include "render/camera/CViewGrid.h"

#include "framework/Orl3dCamera.h"
#include "framework/OrlCameraDescription.h"
#include "framework/OrlGrid.h"
#include "framework/OrlInputState.h"
#include "framework/OrlMatrix.h"
#include "framework/OrlProperty.h"
#include "framework/OrlSysApp.h"
#include "framework/OrlXMLInterface.h"
#include "model/services/AppServices.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

using dvmodel::App;

namespace
{
// The depth either side of the plane through the origin that a plane view shows at the least.
constexpr double c_dLeastDepth = 1000.0;

// False without an application. Save and Load skip the kept camera text while this is true, so an
// undo step neither stores nor overwrites it.
bool Undoing()
{
    return App() != nullptr && App()->IsUndoing();
}
} // namespace

CPlaneProjection::CPlaneProjection(CViewGrid* pGrid, OrlCameraDescription* pCameraDescription)
    : CProjection(pGrid, pCameraDescription)
{
}

// Calls the grid to drop the frame that PrepareToRender set, so the grid has to outlive the
// projection.
CPlaneProjection::~CPlaneProjection()
{
    if (m_pGrid != nullptr)
        m_pGrid->ResetPlaneFrame();
}

// The threshold of 0.5 is enough because the axes are unit world directions. For the XZ plane X
// cross Z is (0, -1, 0), so the answer is 1; the sign does not matter.
int CPlaneProjection::DepthAxis() const
{
    const OrlVec3 vecBack = Backward();
    return std::fabs(vecBack.x) > 0.5f ? 0 : std::fabs(vecBack.y) > 0.5f ? 1 : 2;
}

void CPlaneProjection::SetExtents(const OrlBox3& cExtents)
{
    CProjection::SetExtents(cExtents);
    const int nAxis = DepthAxis();
    // Takes the farther of the two faces, so that a volume symmetric about the origin holds both:
    // faces at -20 and 50 give 4 * 50 = 200.
    const float fDepth =
        4.0f * std::max(std::fabs(cExtents.m_vecMin[nAxis]), std::fabs(cExtents.m_vecMax[nAxis]));
    // The default steps in for an invalid box, for faces that both lie at 0 and for a product that
    // overflows to infinity. It is no lower limit: faces at -1 and 2 give a depth of 8.
    m_fDepth = cExtents.IsValid() && std::isfinite(fDepth) && fDepth > 0.0f
                   ? fDepth
                   : static_cast<float>(c_dLeastDepth);
    // PrepareToRender builds the view volume from the same m_fDepth, so the grid's planes have to
    // change together with it.
    if (OrlGrid* pGrid = FrameworkGrid())
        pGrid->SetClippingPlanes(-m_fDepth, m_fDepth);
}

void CPlaneProjection::FillOutSceneCamera(CSceneCamera* pNewCamera, const OrlBox3& cModelExtents)
{
    if (pNewCamera == nullptr || m_pGrid == nullptr)
        return;
    const EType eType = GetType();
    pNewCamera->SetName(eType == XY_PLANE   ? "Dropped XY plane camera"
                        : eType == XZ_PLANE ? "Dropped XZ plane camera"
                                            : "Dropped YZ plane camera");
    pNewCamera->SetCameraType(CSceneCamera::CAMERA_ORTHOGRAPHIC);
    const OrlBox2 cView = m_pGrid->GetCurrentView();
    const int nAxis = DepthAxis();
    const bool bValid = cModelExtents.IsValid();
    // A property the camera lacks is skipped, and the other settings still apply.
    const auto fnSet = [pNewCamera](const char* szName, double dValue)
    {
        if (OrlProperty* pProperty = pNewCamera->GetProperty(szName))
            pProperty->SetAsDouble(dValue);
    };
    fnSet("Settings:Width", cView.m_vecMax.x - cView.m_vecMin.x);
    fnSet("Settings:Height", cView.m_vecMax.y - cView.m_vecMin.y);
    fnSet("Settings:Depth", bValid ? cModelExtents.m_vecMax[nAxis] - cModelExtents.m_vecMin[nAxis] : 0.0f);
    // The view's bottom middle on its two axes, the model's centre along the third.
    const OrlVec3 vecPosition =
        Right() * (0.5f * (cView.m_vecMin.x + cView.m_vecMax.x)) + Up() * cView.m_vecMin.y;
    // Right and up have no part along the depth axis, so that component is still 0 and can be
    // overwritten without loss. An XZ view box of (-4, -1)-(6, 5) gives width 10, height 6 and a
    // position of x = 1, z = -1, with y taken from the model's centre.
    OrlVec3 vecTranslation = vecPosition;
    vecTranslation[nAxis] =
        bValid ? 0.5f * (cModelExtents.m_vecMin[nAxis] + cModelExtents.m_vecMax[nAxis]) : 0.0f;
    pNewCamera->SetTranslation(vecTranslation);
    // The XY plane has no branch, so its camera keeps the rotation it came with. The XZ plane
    // takes a quarter turn about X, the YZ plane two quarter turns merged into one axis and angle.
    if (eType == XZ_PLANE)
    {
        pNewCamera->SetRotation(OrlVec4(1.0f, 0.0f, 0.0f, 90.0f));
    }
    else if (eType == YZ_PLANE)
    {
        OrlMatrix3 matRotation;
        matRotation.RotateY(90.0f);
        matRotation.RotateZ(90.0f);
        pNewCamera->SetRotation(matRotation.ConvertToAxisAngle());
    }
}

// The cross product keeps the three axes right-handed, so the matrix that PrepareToRender builds
// from them turns the scene without mirroring it. A new kind must give right and up as
// perpendicular unit vectors.
OrlVec3 CPlaneProjection::Backward() const
{
    return Right().Cross(Up());
}

// Projecting two opposite corners is enough because right and up are parallel to world axes; a
// tilted view would need all eight. The result also depends on the pixel size last stored by
// SetProjectionDimensions or Load.
OrlBox2 CPlaneProjection::FrameBox(const OrlBox3& cBox, float fScale) const
{
    if (!cBox.IsValid())
    {
        return OrlBox2(OrlVec2(-10.0f, -10.0f), OrlVec2(10.0f, 10.0f));
    }
    const OrlVec3 vecRight = Right();
    const OrlVec3 vecUp = Up();
    OrlVec2 vecMin(vecRight.Dot(cBox.m_vecMin), vecUp.Dot(cBox.m_vecMin));
    OrlVec2 vecMax(vecRight.Dot(cBox.m_vecMax), vecUp.Dot(cBox.m_vecMax));
    // An axis along a negative world direction makes the projected corners change places, and the
    // swap puts min below max again. The three kinds use positive directions, so a valid box
    // passes unchanged.
    if (vecMin.x > vecMax.x)
        std::swap(vecMin.x, vecMax.x);
    if (vecMin.y > vecMax.y)
        std::swap(vecMin.y, vecMax.y);
    const float fScaleUsed = std::isfinite(fScale) && fScale > 0.0f ? fScale : 1.0f;
    const OrlVec2 vecCentre = (vecMin + vecMax) * 0.5f;
    OrlVec2 vecHalf = (vecMax - vecMin) * (0.5f * 1.1f * fScaleUsed);
    // A flat box still shows an area around it.
    const float fLeast = std::max({vecHalf.x, vecHalf.y, 0.5f});
    // Keeps the thinner side at a twentieth of the longer one or more. A 10 by 0 box at scale 1
    // has halves of 5.5 and 0, so the flat side becomes 0.275; a single point has halves of 0 and
    // gets 0.025 on both axes.
    vecHalf.x = std::max(vecHalf.x, 0.05f * fLeast);
    vecHalf.y = std::max(vecHalf.y, 0.05f * fLeast);
    OrlVec2 vecFramedMin = vecCentre - vecHalf;
    OrlVec2 vecFramedMax = vecCentre + vecHalf;
    OrlVec2 vecAspectMin;
    OrlVec2 vecAspectMax;
    // Comes last, so that the margin and the least size are already part of the box that is fitted
    // to the view's shape.
    AdjustAspect(static_cast<int>(m_uiWidth), static_cast<int>(m_uiHeight), vecFramedMin, vecFramedMax,
                 vecAspectMin, vecAspectMax);
    OrlBox2 cFramed(vecAspectMin, vecAspectMax);
    // Extreme corners can still end in an unusable box, which the grid would otherwise be given as
    // its view.
    if (!cFramed.IsValid())
    {
        return OrlBox2(OrlVec2(-10.0f, -10.0f), OrlVec2(10.0f, 10.0f));
    }
    return cFramed;
}

// Frames the extents last given to SetExtents or read by Load. The look vectors go unused because
// the kind of plane fixes the direction.
void CPlaneProjection::ZoomAll(const OrlVec3& /*vecLookA*/, const OrlVec3& /*vecLookB*/, float fScale)
{
    if (m_pGrid != nullptr)
        m_pGrid->SetCurrentView(FrameBox(m_boxExtents, fScale));
}

void CPlaneProjection::ZoomRegion(OrlBox3& cBox, const OrlVec3& /*vecLookA*/, const OrlVec3& /*vecLookB*/,
                                  float fScale)
{
    if (m_pGrid != nullptr)
        m_pGrid->SetCurrentView(FrameBox(cBox, fScale));
}

// A plane view records no earlier boxes to go back to; SaveCamera keeps a single state instead.
void CPlaneProjection::ZoomPrevious() {}

OrlGrid* CPlaneProjection::FrameworkGrid() const
{
    return m_pGrid != nullptr ? m_pGrid->GetFrameworkGrid() : nullptr;
}

// Callers hand the mouse position to the grid first, otherwise the point would belong to an
// earlier event. Without a framework grid a default OrlVec2 comes back.
OrlVec2 CPlaneProjection::SnapPoint() const
{
    OrlVec2 vecPoint;
    if (OrlGrid* pGrid = FrameworkGrid())
        pGrid->GetSnapPoint(vecPoint, false);
    return vecPoint;
}

bool CPlaneProjection::LeftMouseDown(int nX, int nY, const OrlMouseState& cMouse, bool bNavigate,
                                     bool bHandDrawKey)
{
    // Runs first to drop the previous selection and to store the press position that MovedEnough
    // measures from on release.
    CProjection::LeftMouseDown(nX, nY, cMouse, bNavigate, bHandDrawKey);
    OrlGrid* pGrid = FrameworkGrid();
    if (pGrid == nullptr)
        return false;
    pGrid->SetMouseCoordinates(nX, nY);
    m_vecDownPoint = SnapPoint();
    // No box is started while the middle button is held. Shift is looked at on the press alone, so
    // letting it go during the drag does not change the kind of box.
    if (!m_bMiddleButtonDown && bNavigate)
    {
        const bool bShift = App() != nullptr && App()->IsShiftDown();
        pGrid->SetZoomStart(nX, nY, bShift ? OrlGrid::DRAG_ZOOM : OrlGrid::DRAG_SELECT);
    }
    return false;
}

bool CPlaneProjection::LeftMouseUp(int nX, int nY, const OrlMouseState& cMouse, bool bNavigate)
{
    const bool bStillDown = CProjection::LeftMouseUp(nX, nY, cMouse, bNavigate);
    OrlGrid* pGrid = FrameworkGrid();
    if (pGrid == nullptr)
        return bStillDown;
    // The base release does not store the position, so it is set here before MovedEnough compares
    // it with the press. Otherwise a release without a motion event before it would be judged by
    // an older position.
    m_nMouseX = nX;
    m_nMouseY = nY;
    pGrid->SetMouseCoordinates(nX, nY);
    m_vecUpPoint = SnapPoint();
    if (bNavigate)
    {
        // A Shift drag of 3 pixels or less counts as a click and goes to the other branch, which
        // ends the drag without zooming.
        if (pGrid->GetDragging() == OrlGrid::DRAG_ZOOM && MovedEnough())
        {
            pGrid->InitiateZoom(nX, nY);
        }
        else
        {
            if (pGrid->GetDragging() == OrlGrid::DRAG_SELECT && MovedEnough())
            {
                // Stays set until the next press of either button or a middle release, so the
                // selection can be queried more than once.
                m_bSelectionRectangleReady = true;
                pGrid->SetMouseCoordinates(nX, nY);
            }
            pGrid->SetDragging(OrlGrid::DRAG_NONE);
        }
    }
    return bStillDown;
}

bool CPlaneProjection::MiddleMouseDown(int nX, int nY, const OrlMouseState& cMouse, bool bNavigate)
{
    CProjection::MiddleMouseDown(nX, nY, cMouse, bNavigate);
    if (OrlGrid* pGrid = FrameworkGrid())
    {
        // Ends a left drag in progress, so that the left release that follows finds no box to
        // finish.
        pGrid->SetDragging(OrlGrid::DRAG_NONE);
        pGrid->SetMouseCoordinates(nX, nY);
        m_vecDownPoint = SnapPoint();
    }
    return false;
}

bool CPlaneProjection::MiddleMouseUp(int nX, int nY, const OrlMouseState& cMouse, bool bNavigate)
{
    const bool bStillDown = CProjection::MiddleMouseUp(nX, nY, cMouse, bNavigate);
    if (OrlGrid* pGrid = FrameworkGrid())
    {
        pGrid->SetDragging(OrlGrid::DRAG_NONE);
        pGrid->SetMouseCoordinates(nX, nY);
        m_vecUpPoint = SnapPoint();
    }
    return bStillDown;
}

// The first gesture that applies takes the motion, in the order rotate, pan, zoom. bCameraMoved
// keeps the caller's value, here and in the base.
bool CPlaneProjection::MouseMotion(int nX, int nY, int nDx, int nDy, const OrlMouseState& cMouse,
                                   bool bNavigate, bool& bCameraMoved)
{
    CProjection::MouseMotion(nX, nY, nDx, nDy, cMouse, bNavigate, bCameraMoved);
    OrlGrid* pGrid = FrameworkGrid();
    if (pGrid == nullptr)
        return false;
    pGrid->SetMouseCoordinates(nX, nY);
    bool bTranslate = false;
    bool bRotate = false;
    bool bZoom = false;
    Orl3dCamera::GetReverseStates(bTranslate, bRotate, bZoom);
    if (!bNavigate)
        return true;
    OrlSysApp* pApp = App();
    if (pApp == nullptr)
        return false;
    // A plane view cannot turn, so the rotate gesture stretches the box that LeftMouseDown
    // started.
    if (pApp->ShouldBeRotating())
    {
        pGrid->UpdateZoomPosition(nX, nY);
        return true;
    }
    if (pApp->ShouldBePanning(false))
    {
        if (bTranslate)
            pGrid->PanGrid(-nDx, -nDy);
        else
            pGrid->PanGrid(nDx, nDy);
        return true;
    }
    if (pApp->ShouldBeZooming(false))
    {
        // ShouldReverseZoom flips the vertical part alone, bZoom both parts. With both on, nDy = 6
        // becomes -6 and then 6 again, while nDx ends up negated.
        const int nD = pApp->ShouldReverseZoom() ? -nDy : nDy;
        if (bZoom)
            pGrid->CursorZoom(-nDx, -nD);
        else
            pGrid->CursorZoom(nDx, nD);
        return true;
    }
    return false;
}

bool CPlaneProjection::MouseWheelMotion(int nX, int nY, int nDelta, const OrlMouseState& cMouse,
                                        bool bNavigate)
{
    CProjection::MouseWheelMotion(nX, nY, nDelta, cMouse, bNavigate);
    OrlGrid* pGrid = FrameworkGrid();
    if (pGrid == nullptr)
        return false;
    bool bTranslate = false;
    bool bRotate = false;
    bool bReverse = false;
    Orl3dCamera::GetReverseStates(bTranslate, bRotate, bReverse);
    // The two reverse settings cancel each other when both are on.
    if (App() != nullptr && App()->ShouldReverseWheelZoom())
        bReverse = !bReverse;
    // Integer division rounds towards zero: a delta of 120 gives 60, while 1 or -1 gives 0.
    const int nQ = nDelta / 2;
    pGrid->CursorZoom(0, bReverse ? -nQ : nQ);
    return true;
}

bool CPlaneProjection::QueryRectangularSelection(OrlBox3& cBox, bool& /*bFlag*/) const
{
    if (!m_bSelectionRectangleReady)
        return false;
    const OrlVec3 vecRight = Right();
    const OrlVec3 vecUp = Up();
    // Leaves 1 on the axis that neither right nor up uses, (0, 1, 0) for the XZ plane. This relies
    // on both being parallel to world axes.
    const OrlVec3 vecDepth(1.0f - std::fabs(vecRight.x) - std::fabs(vecUp.x),
                           1.0f - std::fabs(vecRight.y) - std::fabs(vecUp.y),
                           1.0f - std::fabs(vecRight.z) - std::fabs(vecUp.z));
    // Sorted, since a drag may run left or down. In an XZ view a press at (5, 2) and a release at
    // (1, 8) give x from 1 to 5 and z from 2 to 8.
    const float fMinU = std::min(m_vecDownPoint.x, m_vecUpPoint.x);
    const float fMaxU = std::max(m_vecDownPoint.x, m_vecUpPoint.x);
    const float fMinV = std::min(m_vecDownPoint.y, m_vecUpPoint.y);
    const float fMaxV = std::max(m_vecDownPoint.y, m_vecUpPoint.y);
    for (int i = 0; i < 3; ++i)
    {
        // Each world axis is the view's right axis, its up axis or the one it looks along.
        if (vecRight[i] != 0.0f)
        {
            cBox.m_vecMin[i] = fMinU;
            cBox.m_vecMax[i] = fMaxU;
        }
        else if (vecUp[i] != 0.0f)
        {
            cBox.m_vecMin[i] = fMinV;
            cBox.m_vecMax[i] = fMaxV;
        }
        else if (vecDepth[i] != 0.0f)
        {
            // A size computed as max minus min overflows to infinity on this axis, so callers
            // should compare with the bounds instead.
            cBox.m_vecMin[i] = -FLT_MAX;
            cBox.m_vecMax[i] = FLT_MAX;
        }
    }
    return true;
}

void CPlaneProjection::SetProjectionDimensions(unsigned int uiWidth, unsigned int uiHeight)
{
    CProjection::SetProjectionDimensions(uiWidth, uiHeight);
    if (OrlGrid* pGrid = FrameworkGrid())
    {
        // The grid gets the new pixel size before it is asked to adjust its ratio. The base call
        // above has already stored that size.
        pGrid->SetMapDimensions(static_cast<int>(m_uiWidth), static_cast<int>(m_uiHeight));
        pGrid->AdjustAspectRatio();
    }
}

// Replaces the state kept before; there is room for one.
void CPlaneProjection::SaveCamera()
{
    OrlGrid* pGrid = FrameworkGrid();
    if (pGrid == nullptr)
        return;
    OrlMasterXMLInterface cXml;
    cXml.NewData("Grid", "SavedCamera");
    pGrid->Save(&cXml);
    m_strSavedCamera = cXml.SaveDataToString();
}

void CPlaneProjection::RestoreCamera()
{
    OrlGrid* pGrid = FrameworkGrid();
    if (pGrid == nullptr || m_strSavedCamera.empty())
        return;
    OrlMasterXMLInterface cXml;
    // The text is kept after loading, so the same state can be restored again.
    if (cXml.LoadDataFromString(m_strSavedCamera))
        pGrid->Load(&cXml);
}

bool CPlaneProjection::HasSavedCamera() const
{
    return !m_strSavedCamera.empty();
}

void CPlaneProjection::Save(OrlXMLInterface* pXml)
{
    CProjection::Save(pXml);
    if (pXml == nullptr || Undoing() || m_strSavedCamera.empty())
        return;
    if (pXml->AddAndMoveToChildNode("SavedCamera"))
    {
        pXml->WriteString("m_strSavedCamera", m_strSavedCamera);
        pXml->MoveToParent();
    }
}

bool CPlaneProjection::Load(OrlXMLInterface* pXml)
{
    const bool bLoaded = CProjection::Load(pXml);
    if (pXml == nullptr || Undoing())
        return bLoaded;
    if (pXml->MoveToChildNode("SavedCamera"))
    {
        // A missing element or value leaves the present text as it is and does not change the
        // result, which stays that of the base.
        m_strSavedCamera = pXml->ReadString("m_strSavedCamera", m_strSavedCamera);
        pXml->MoveToParent();
    }
    return bLoaded;
}
