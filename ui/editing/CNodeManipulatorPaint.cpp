// The node manipulator's paint brush: its settings, the spot under the pointer on the edited node, the
// strokes of dabs the node turns into paint-map values, the drags of the brush's size, falloff and
// strength handles, and the clearing of a map. GUI thread only.
#include "ui/editing/CNodeManipulator.h"
#include "ui/editing/CPaintTextures.h"
#include "ui/editing/WindowUnproject.h"
#include "ui/widgets/ActiveViewRedraw.h"

#include "model/node/CNode.h"
#include "model/node/CNodeRecords.h"
#include "model/tree/CTreeModel.h"

#include "scene/CRayCast.h"

#include "framework/OrlCameraDescription.h"
#include "framework/OrlMathConstants.h"
#include "framework/OrlSysApp.h"

#include <GL/gl.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <string>
#include <utility>

namespace
{
// A dab's radius and strength in the node's paint coordinates, per unit of the brush settings.
constexpr float c_fDabRadiusPerSize = 0.25f;
constexpr float c_fDabStrengthPerStrength = 0.025f;
// How far one pixel of a handle drag moves a brush setting.
constexpr float c_fSettingPerPixel = 0.002f;
// The falloff circle sits just inside the size circle when the falloff is 0.
constexpr float c_fFalloffCircleShare = 0.95f;

// The NaN test has to come first: both of std::clamp's comparisons are false for a NaN, so it
// would hand the NaN straight back. Infinities need no such test and end at 0 or 1.
float Clamp01(float f)
{
    // A value that is not a number keeps nothing of the old setting but stays within the range.
    return std::isnan(f) ? 0.0f : std::clamp(f, 0.0f, 1.0f);
}
} // namespace

// The three setters clamp as DragPaintHandle does, so the circle radii and dab values computed
// from the settings can rely on 0 to 1.
void CNodeManipulator::SetPaintBrushSize(float fSize)
{
    m_fPaintBrushSize = Clamp01(fSize);
}

void CNodeManipulator::SetPaintBrushFalloff(float fFalloff)
{
    m_fPaintBrushFalloff = Clamp01(fFalloff);
}

void CNodeManipulator::SetPaintBrushStrength(float fStrength)
{
    m_fPaintBrushStrength = Clamp01(fStrength);
}

// Null both when no node is edited and when the edited node cannot be painted. The answer is
// worked out afresh at each call, so callers test it every time instead of keeping the pointer.
CNode* CNodeManipulator::PaintableHelper() const
{
    CNode* pHelper = GetHelperNode();
    return pHelper != nullptr && pHelper->CanBePainted() ? pHelper : nullptr;
}

// The three handles are switched together because they are all placed around the one paint spot:
// without a spot none of them has a position.
void CNodeManipulator::EnablePaintHandles(bool bEnable)
{
    for (SHandle* pHandle : {&m_hPaintSize, &m_hPaintFalloff, &m_hPaintStrength})
        pHandle->m_bEnabled = bEnable;
}

// The undo entry is requested once per stroke, before m_bPainting lets Paint apply dabs, so the
// node is handed over as it was before the first one. Without an application object the stroke
// still starts, with no undo entry.
void CNodeManipulator::BeginPaint()
{
    if (m_eFreeHandMode != TOOL_PAINT)
        return;
    CNode* pNode = PaintableHelper();
    if (pNode == nullptr)
        return;
    if (OrlSysApp* pApp = OrlSysApp::m_pOrlSysApp)
        pApp->AddToUndoBuffer(pNode, "Paint action", false);
    m_bPainting = true;
}

bool CNodeManipulator::PaintHover(int nX, int nY, const OrlCameraDescription* pCamera)
{
    CNode* pNode = PaintableHelper();
    if (pNode == nullptr)
        return false;
    // The old spot is given up before the search, so each failing return below leaves the spot
    // invalid and the handles disabled. Without a paintable node the function has already returned
    // and both keep their state.
    m_bPaintSpotValid = false;
    EnablePaintHandles(false);
    OrlRay cRay;
    CRayCast::SHit sHit;
    if (pCamera == nullptr || m_pTreeModel == nullptr || !ComputeRayThroughPointer(cRay, *pCamera, nX, nY) ||
        !m_pTreeModel->CastAtHelper(cRay, sHit) || sHit.m_nTriangle < 0)
        return false;
    m_vPaintSpot = sHit.m_vecPoint;
    // Three indices per triangle, so triangle 7 starts at index 21. A negative triangle number was
    // turned away above, since the cast would make it a huge index.
    unsigned int uiIndex = 3u * static_cast<unsigned int>(sHit.m_nTriangle);
    float fU = sHit.m_fU;
    float fV = sHit.m_fV;
    OrlVec2 vecUV(0.0f, 0.0f);
    float fScale = 1.0f;
    if (!pNode->ConvertRayHitToNormalizedUV(uiIndex, fU, fV, vecUV, fScale))
        return false;
    // The normal is zeroed before the node is asked for the radius at the spot. If it is still
    // zero afterwards, BrushFrame turns the brush towards the viewer instead.
    m_vPaintNormal = OrlVec3(0.0f, 0.0f, 0.0f);
    m_fPaintRadius = pNode->ConvertPositionToPaintRadius(vecUV.y, m_vPaintSpot, m_vPaintNormal);
    m_bPaintSpotValid = true;
    EnablePaintHandles(true);
    return true;
}

// The hover runs first so that the brush follows the pointer outside a stroke too. The result is
// false without a paintable node or a running stroke. During a stroke it is true even when the
// pointer misses the node, where no dab is made but the stroke goes on.
bool CNodeManipulator::Paint(const OrlCameraDescription* pCamera, int nX, int nY, const OrlVec2& /*vecDelta*/)
{
    CNode* pNode = PaintableHelper();
    if (pNode == nullptr)
        return false;
    PaintHover(nX, nY, pCamera);
    if (!m_bPainting)
        return false;
    // The ray is cast again because PaintHover keeps the hit's position but not the triangle and
    // coordinates that the dab needs.
    OrlRay cRay;
    CRayCast::SHit sHit;
    if (pCamera == nullptr || m_pTreeModel == nullptr || !ComputeRayThroughPointer(cRay, *pCamera, nX, nY) ||
        !m_pTreeModel->CastAtHelper(cRay, sHit) || sHit.m_nTriangle < 0)
        return true;
    OrlSysApp* pApp = OrlSysApp::m_pOrlSysApp;
    const bool bSubtract = pApp != nullptr && pApp->IsMouseButtonDown(OrlMouseState::MOUSE_BUTTON_RIGHT);
    // A brush strength of 0.8 gives 0.02 per dab, or -0.02 while the right button is down.
    const float fStrength = c_fDabStrengthPerStrength * m_fPaintBrushStrength * (bSubtract ? -1.0f : 1.0f);
    pNode->Paint(3u * static_cast<unsigned int>(sHit.m_nTriangle), sHit.m_fU, sHit.m_fV,
                 c_fDabRadiusPerSize * m_fPaintBrushSize, m_fPaintBrushFalloff, fStrength, m_fPaintSetValue,
                 m_vPaintColor, m_nPaintChannels, static_cast<CNode::EPaintTarget>(m_ePaintTarget),
                 static_cast<CNode::EPaintOps>(m_ePaintOp));
    return true;
}

// PaintHover searches the edited node, while the fallback places the brush at the start of pNode,
// so that the brush has a place even when the pointer is off the node or there is no camera. With
// a null pNode the spot stays as the hover left it.
void CNodeManipulator::FindSpotForPaintBrush(CNode* pNode, int nX, int nY,
                                             const OrlCameraDescription* pCamera)
{
    m_pPaintSpotNode = pNode;
    if (pCamera != nullptr && PaintHover(nX, nY, pCamera))
        return;
    if (pNode == nullptr)
        return;
    m_vPaintSpot = pNode->GetStartPosition();
    m_vPaintNormal = OrlVec3(0.0f, 0.0f, 0.0f);
    m_fPaintRadius = pNode->ConvertPositionToPaintRadius(0.0f, m_vPaintSpot, m_vPaintNormal);
    m_bPaintSpotValid = true;
    EnablePaintHandles(true);
}

// At 0.002 per pixel the full range takes 500 pixels: a size of 0.5 dragged by 100 pixels becomes
// 0.7. Size and falloff follow the secondary distance, strength the primary one. Any other handle
// returns false with nothing changed or redrawn.
bool CNodeManipulator::DragPaintHandle(const SHandle& sHandle, float fPrimaryPixels, float fSecondaryPixels)
{
    float* pfSetting = nullptr;
    float fChange = 0.0f;
    switch (sHandle.m_nToolBit)
    {
        case BIT_PAINT_SIZE:
            pfSetting = &m_fPaintBrushSize;
            fChange = fSecondaryPixels;
            break;
        case BIT_PAINT_FALLOFF:
            // Dragging outwards widens the falloff band, that is lowers the falloff.
            pfSetting = &m_fPaintBrushFalloff;
            // The sign matches PaintFalloffCircleRadius, whose circle grows as the setting falls:
            // 100 pixels take the falloff from 0.5 to 0.3 and the circle from 0.475 to 0.665 of
            // the size circle.
            fChange = -fSecondaryPixels;
            break;
        case BIT_PAINT_STRENGTH:
            pfSetting = &m_fPaintBrushStrength;
            fChange = fPrimaryPixels;
            break;
        default:
            return false;
    }
    *pfSetting = Clamp01(*pfSetting + fChange * c_fSettingPerPixel);
    m_bToolValueChanged = true;
    RedrawActiveView();
    return true;
}

// This asks for the edited node itself, not PaintableHelper, so a map can be cleared even while
// the node does not accept painting. An unknown target returns before the node is marked dirty.
void CNodeManipulator::ClearPaintMap()
{
    CNode* pNode = GetHelperNode();
    if (pNode == nullptr || pNode->m_pFreeHandData == nullptr)
        return;
    CNode::SFreeHandData& sData = *pNode->m_pFreeHandData;
    switch (m_ePaintTarget)
    {
        case CNode::PAINT_TARGET_DISPLACEMENT:
            sData.m_sPaintDisplacement.Allocate(0);
            break;
        case CNode::PAINT_TARGET_VERTICES:
            sData.m_sPaintVertices.Allocate(0);
            break;
        case CNode::PAINT_TARGET_COLOR:
            // A colour is spread over three layers, and one left behind would still tint the node.
            for (SFreeHandPaint* pLayer : {&sData.m_sPaintRed, &sData.m_sPaintGreen, &sData.m_sPaintBlue})
                pLayer->Allocate(0);
            break;
        default:
            return;
    }
    pNode->MarkFrameAsDirty();
    RedrawActiveView();
}

bool CNodeManipulator::VertexColorsEnabled() const
{
    return m_pTreeModel != nullptr && m_pTreeModel->ComputeVertexColors();
}

// An empty result means there is nothing to tell the user.
std::string CNodeManipulator::GetVertexColorPaintMessage() const
{
    if (VertexColorsEnabled())
        return std::string();
    return "Vertex colors are disabled. Select the 'Tree' generator to enable them.";
}

// Turns the dab radius that Paint passes on into a world length, counting one paint unit as the
// circumference at the spot. Size 0.5 with a paint radius of 2 gives 0.5 * 2 * 6.283 * 0.25, about
// 1.57. Sharing c_fDabRadiusPerSize with Paint keeps the circle in step with the dab.
float CNodeManipulator::PaintSizeCircleRadius() const
{
    return m_fPaintBrushSize * m_fPaintRadius * c_fTwoPi * c_fDabRadiusPerSize;
}

// Falls from 0.95 of the size circle at falloff 0 to nothing at falloff 1.
float CNodeManipulator::PaintFalloffCircleRadius() const
{
    return (1.0f - m_fPaintBrushFalloff) * PaintSizeCircleRadius() * c_fFalloffCircleShare;
}

namespace
{
constexpr int c_nCirclePoints = 64;
// The handles' bands reach this many pixels either side of what is drawn.
constexpr float c_fBandPixels = 10.0f;
// The target icon reaches this many pixels from the spot to each side.
constexpr float c_fIconPixels = 20.0f;
const OrlVec4 c_vYellow(1.0f, 1.0f, 0.0f, 1.0f);
const OrlVec4 c_vBlack(0.0f, 0.0f, 0.0f, 1.0f);

// The brush frame: its Z axis along the normal, its Y axis as near the camera's up as that allows.
void BrushFrame(const OrlVec3& vecNormal, const OrlCameraDescription& cCamera, OrlVec3& vecX, OrlVec3& vecY)
{
    OrlVec3 vecZ = vecNormal;
    if (!(vecZ.Length() > 0.0f))
        vecZ = cCamera.m_vecLook * -1.0f;
    vecZ.Normalize();
    // Taking away the part of up that lies along Z leaves Y perpendicular to it. With up and the
    // normal both (0, 1, 0) nothing remains, and the camera's right crossed with Z serves instead.
    vecY = cCamera.m_vecUp - vecZ * cCamera.m_vecUp.Dot(vecZ);
    if (!(vecY.Length() > 1e-6f))
        vecY = cCamera.m_vecRight.Cross(vecZ);
    vecY.Normalize();
    // Y and Z are perpendicular unit vectors, so X has unit length without normalising.
    vecX = vecY.Cross(vecZ);
}

// A point enters both lists or neither, so the same index means the same point in each.
void RecordPoint(SManipulatorHandle& sHandle, const OrlVec3& vecWorld, const OrlCameraDescription& cCamera)
{
    OrlVec3 vecWindow;
    if (!ProjectToWindowPoint(cCamera, vecWorld, vecWindow))
        return;
    sHandle.m_vWorldOutline.push_back(vecWorld);
    sHandle.m_vScreenOutline.push_back(vecWindow);
}
} // namespace

bool CNodeManipulator::BuildPaintBrush(const OrlCameraDescription& cCamera, bool bActionKey,
                                       SPaintBrushShape& sShape)
{
    if (m_eEditMode == EDIT_GENERATOR || m_eFreeHandMode != TOOL_PAINT || PaintableHelper() == nullptr)
        return false;
    // All three outlines are emptied before the stick is decided on, so a hidden strength handle
    // keeps no outline from an earlier frame.
    for (SHandle* pHandle : {&m_hPaintSize, &m_hPaintFalloff, &m_hPaintStrength})
    {
        pHandle->m_bClipped = false;
        pHandle->m_vScreenOutline.clear();
        pHandle->m_vWorldOutline.clear();
    }
    OrlVec3 vecX;
    OrlVec3 vecY;
    BrushFrame(m_vPaintNormal, cCamera, vecX, vecY);
    const OrlVec3& P = m_vPaintSpot;
    const auto fnAt = [&](float r, float a)
    { return P + vecX * (r * std::cos(a)) + vecY * (r * std::sin(a)); };
    const float R = PaintSizeCircleRadius();
    const float Rf = PaintFalloffCircleRadius();
    // Scaling by the pixel size at the spot keeps the bands equally wide on screen at any zoom: at
    // 0.02 world units per pixel, b is 0.2. If the spot does not project, the pixel size is 0 and
    // so is b.
    const float b = c_fBandPixels * GetPixelSizeForPoint(P, cCamera);
    const auto fnCircle = [&](float fRadius, SHandle& sHandle, std::vector<OrlVec3>& vCircle)
    {
        vCircle.clear();
        for (int i = 0; i < c_nCirclePoints; ++i)
        {
            // Dividing by 62 brings point 62 back to the angle of point 0 and point 63 to that of
            // point 1, so the circle closes with one step of overlap.
            const float a = static_cast<float>(i) * c_fTwoPi / static_cast<float>(c_nCirclePoints - 2);
            vCircle.push_back(fnAt(fRadius, a));
            OrlVec3 vecWindow;
            // Both band points, the outer one only after the inner one projected.
            if (ProjectToWindowPoint(cCamera, fnAt(fRadius - b, a), vecWindow))
            {
                RecordPoint(sHandle, fnAt(fRadius - b, a), cCamera);
                RecordPoint(sHandle, fnAt(fRadius + b, a), cCamera);
            }
        }
    };
    fnCircle(R, m_hPaintSize, sShape.m_vSizeCircle);
    fnCircle(Rf, m_hPaintFalloff, sShape.m_vFalloffCircle);
    sShape.m_vSizeColour = IsActive(m_hPaintSize) && !bActionKey ? c_vYellow : c_vBlack;
    sShape.m_vFalloffColour = IsActive(m_hPaintFalloff) && !bActionKey ? c_vYellow : c_vBlack;
    sShape.m_bStick = !m_bPainting && !bActionKey;
    if (!sShape.m_bStick)
        return true;
    // The stick starts at the corner of the square around the size circle, R times the root of 2
    // from the spot, and so clear of the circle. With R 1 and strength 0.5 the base lies 1.414
    // from the spot, the knob 1.914 and the end 2.414.
    const OrlVec3 c = P + vecX * R + vecY * R;
    OrlVec3 d = c - P;
    d.Normalize();
    sShape.m_vStickBase = c;
    sShape.m_vStickEnd = c + d * R;
    sShape.m_vKnob = c + d * (R * m_fPaintBrushStrength);
    sShape.m_vStickColour = IsActive(m_hPaintStrength) ? c_vYellow : c_vBlack;
    const OrlVec3& k = sShape.m_vKnob;
    // The corners run in pairs across the stick, first at the base, then at the knob. The margin b
    // keeps a square 2 b wide to grab even at strength 0, where the knob sits on the base.
    for (const OrlVec3& vecCorner :
         {c - vecY * b - vecX * b, c + vecY * b - vecX * b, k - vecY * b + vecX * b, k + vecY * b + vecX * b})
        RecordPoint(m_hPaintStrength, vecCorner, cCamera);
    // The icon is spanned by the camera's axes, not the brush frame, so it faces the viewer
    // however the surface is tilted.
    const float h = c_fIconPixels * GetPixelSizeForPoint(P, cCamera);
    const OrlVec3 vecRight = cCamera.m_vecRight * h;
    const OrlVec3 vecUp = cCamera.m_vecUp * h;
    sShape.m_avIcon[0] = P + vecRight + vecUp;
    sShape.m_avIcon[1] = P - vecRight + vecUp;
    sShape.m_avIcon[2] = P - vecRight - vecUp;
    sShape.m_avIcon[3] = P + vecRight - vecUp;
    return true;
}
