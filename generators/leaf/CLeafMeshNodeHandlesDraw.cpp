// A selected leaf's direct editing: the eight handles the node manipulator shows (three rotation rings,
// the size, fold and curl rings, the position arrow and the rotation ring), and the extra drawing of a
// selected leaf (skin vectors, lighting anchors). Interface thread, with a current OpenGL context for the
// drawing.

#include "generators/leaf/CLeafMeshNode.h"

#include "generators/kind/HandleDefinitions.h"
#include "generators/kind/KindHandles.h"
#include "generators/kind/KindLevels.h"
#include "generators/kind/PositionHandles.h"

#include "model/node/CNodeHost.h"
#include "model/node/SManipulatorHandle.h"

#include "scene/OrlLight.h"

#include "framework/OrlSysApp.h"

#include <GL/gl.h>

#include <algorithm>

namespace
{
// Must cover the offsets FillOutManipulatorHandles uses, 0 to 5 for the tilted rings, 6 for the
// position arrow and 7 for the rotation ring, because the same count goes to the macro that
// appends the slots.
constexpr int c_nHandleCount = 8;
constexpr int c_nKindArrow = 5;
// Every handle's line thickness.
constexpr float c_fHandleThickness = 0.05f;
// Hint bits of the extras: the skin's vectors, the lighting anchors.
constexpr int c_nHintSkinVectors = 0x100;
// Both bits are tested against the model's GetHintFlags() in DrawImmediateModeExtras, not against
// the eHints argument passed to it.
constexpr int c_nHintLightingAnchors = 0x80;

// The anchor's cross of half-size fHalf at vecCentre and a thin line from it to vecTo.
void DrawAnchorMark(const OrlVec3& vecCentre, const OrlVec3& vecTo, float fHalf, const OrlVec4& vecColour)
{
    // The line below sets no colour of its own, so it takes whatever GL colour is current once the
    // cross has been drawn.
    dvkind::DrawAnchorCross(vecCentre, fHalf, vecColour);
    glBegin(GL_LINES);
    glVertex3f(vecCentre.x, vecCentre.y, vecCentre.z);
    glVertex3f(vecTo.x, vecTo.y, vecTo.z);
    glEnd();
}
} // namespace

// --- Handles ---------------------------------------------------------------------------------------------

DV_KIND_APPEND_HANDLES(CLeafMeshNode, c_nHandleCount);

// Writes into slots that already lie in vHandles from m_nManipulatorHandleStart on, and adds none
// itself. The six leaf rings sit at the anchor point P, while the arrow and the rotation ring sit
// at P2, which follows the unclamped percent. A missing slot ends the filling there, leaving the
// later handles as they were.
void CLeafMeshNode::FillOutManipulatorHandles(std::vector<SManipulatorHandle>& vHandles,
                                              const OrlCameraDescription* /*pCamera*/)
{
    const int k = m_nManipulatorHandleStart;
    const bool R = m_bReversedFacing;
    CNode* pParent = GetNodeParent();
    const float fPercent = m_fAbsoluteStartPercent + GetCommonOffsetValue(COMMON_POSITION);
    const float fAngle = m_fAngleStartPercent + GetCommonOffsetValue(COMMON_ROTATION);

    // The anchor on the parent.
    OrlMatrix3 F = m_matStartOrientation;
    // Without a parent, or with a parent of size 0, the anchor call is not made: P stays at the
    // origin and F stays the start orientation.
    OrlVec3 P(0.0f, 0.0f, 0.0f);
    OrlMatrix3 matBase(true);
    float fDistance = 0.0f;
    float fScale = 0.0f;
    // The stored leaf position stands in only when the anchor call was made and failed. The
    // percent is clamped here, so a start of 0.9 with an offset of 0.3 asks for the anchor at 1.0,
    // while the arrow below still works with 1.2.
    if (pParent != nullptr && pParent->GetSize() > 0.0f &&
        !pParent->ComputeAnchorPoint(std::clamp(fPercent, 0.0f, 1.0f), fAngle, -1, P, F, matBase, fDistance,
                                     fScale, nullptr, m_uiSeedId, m_pGenerator, true))
    {
        P = m_vecLeafPosition;
    }
    // F has to be turned before matUp and matRight are copied from it, since both take over the
    // half turn of a reversed leaf that way.
    if (R)
    {
        F.RotateY(180.0f);
    }
    OrlMatrix3 matUp = F;
    matUp.RotateY(90.0f);
    OrlMatrix3 matRight = F;
    matRight.RotateX(R ? -90.0f : 90.0f);
    matRight.RotateY(R ? -90.0f : 90.0f);

    // Flips the sign of drag scales and tilts on a reversed leaf: "Right rotation" goes from -500
    // to 500 and its tilt from 45 to -45 degrees. The "Up rotation" row and its tilt are not
    // mirrored.
    const float fMirror = R ? -1.0f : 1.0f;
    const dvkind::SRingRow asRings[6] = {
        {"Up rotation", REC_ADJUST_UP, -1, 49, 0.4363f, 500.0f, false},
        {"Right rotation", REC_ADJUST_RIGHT, -1, 49, 0.4363f, -500.0f * fMirror, false},
        {"Out rotation", REC_ADJUST_OUT, -1, 49, 0.4363f, 500.0f * fMirror, false},
        {"Size", REC_SIZE, REC_SIZE, 23, 0.2094f, 100.0f, true},
        {"Fold", REC_FOLD, REC_FOLD, 11, 0.1047f, 500.0f, true},
        {"Curl", REC_CURL, REC_CURL, 11, 0.1047f, 500.0f, true},
    };
    // The tilts, radii and bases run parallel to asRings and share its index, so a row that is
    // moved or added must be moved or added in each of them.
    const float afTilts[6] = {45.0f,           45.0f * fMirror, 45.0f * fMirror,
                              45.0f * fMirror, 30.0f * fMirror, 45.0f * fMirror};
    // Every band is 0.45 wide. The fold band (3.275 to 3.725) and the curl band (3.5 to 3.95)
    // overlap in radius, and their tilts of 30 and 45 degrees set them apart.
    const float afInner[6] = {2.0f, 2.0f, 2.0f, 2.6f, 3.2749999f, 3.4999998f};
    const float afOuter[6] = {2.45f, 2.45f, 2.45f, 3.05f, 3.725f, 3.9499998f};
    const OrlMatrix3* apBases[6] = {&matUp, &matRight, &F, &F, &F, &F};
    // Read once, so that all handles of one call agree on whether they carry a property pointer.
    // Until the properties are added, each handle gets null.
    const bool bProperties = m_bPropertiesAdded.load();

    // The handle at k + nOffset, or null past the list's end (the first with the index and count, the
    // others with the node's name).
    const auto Handle = [&](int nOffset) -> SManipulatorHandle*
    {
        SManipulatorHandle* pHandle = dvkind::HandleSlot(vHandles, k, nOffset, *this,
                                                         nOffset == 0 ? dvkind::EHandleWarning::INDEX_OF_COUNT
                                                                      : dvkind::EHandleWarning::NODE_NAME);
        if (pHandle != nullptr)
        {
            pHandle->m_fThickness = c_fHandleThickness;
        }
        return pHandle;
    };

    // Cleared before the filling starts, so a change flagged while the handles are being written
    // keeps the flag set instead of being wiped at the end.
    m_bHandlesStale.store(false);
    for (int i = 0; i < 6; ++i)
    {
        SManipulatorHandle* pHandle = Handle(i);
        if (pHandle == nullptr)
        {
            return;
        }
        // A copy is needed because four rings share F, and tilting it in place would add each
        // ring's tilt to the next one's.
        OrlMatrix3 matRing = *apBases[i];
        matRing.RotateZ(0.0f);
        matRing.RotateX(afTilts[i]);
        matRing.RotateY(0.0f);
        dvkind::FillRingHandle(*pHandle, asRings[i], matRing, P, afInner[i], afOuter[i],
                               bProperties ? GetNodeEditProperty(asRings[i].m_nRecord) : nullptr);
    }

    // Position and rotation sit where the parent holds the node's unclamped percent.
    OrlVec3 P2 = m_vecStartPosition;
    // Starting value for a helper that may replace both P2 and s. At 0.5 the rotation ring has an
    // inner radius of 0.75 and an outer one of 1.0.
    float s = 0.5f;
    const float fParentSize = dvkind::HoldAtUnclampedPercent(*this, fPercent, P2, s);
    const float r = 1.5f * s;
    const OrlVec3 vecOut = m_matStartOrientation * OrlVec3(0.0f, 0.0f, 1.0f);

    SManipulatorHandle* pArrow = Handle(6);
    if (pArrow == nullptr)
    {
        return;
    }
    pArrow->m_eShape = c_nKindArrow;
    pArrow->m_strName = "Position";
    pArrow->m_pProperty = bProperties ? GetCommonProperty(COMMON_POSITION) : nullptr;
    pArrow->m_mOrientation = m_matStartOrientation;
    pArrow->m_vPosition = P2;
    pArrow->m_vTip = P2 + vecOut;
    pArrow->m_fSize = 0.25f;
    // A parent of size 0 gives no drag scale: the drag then runs as without a parent.
    pArrow->m_fDragScale = fParentSize > 0.0f ? 30.0f * fParentSize : 1.0f;
    pArrow->m_fDragScale2 = 500.0f;

    SManipulatorHandle* pRotation = Handle(7);
    if (pRotation == nullptr)
    {
        return;
    }
    OrlMatrix3 matRotation = m_matStartOrientation;
    matRotation.RotateY(90.0f);
    // The two -1 entries name no record, since the rotation is a common property and its pointer
    // is passed separately below.
    const dvkind::SRingRow sRotation = {"Rotation", -1, -1, 90, 0.0f, -500.0f, false};
    dvkind::FillRingHandle(*pRotation, sRotation, matRotation, P2, r, r + 0.25f,
                           bProperties ? GetCommonProperty(COMMON_ROTATION) : nullptr);
    // The tip and the arc are set after FillRingHandle so that nothing it writes can replace them.
    pRotation->m_vTip = m_vecStartPosition + vecOut;
    // In radians, 2.3562 to 3.9270 is 135 to 225 degrees, a quarter turn centred on 180.
    pRotation->m_fArcStart = 2.3562f;
    pRotation->m_fArcEnd = 3.9270f;
}

// The index is ignored: each vertex of the leaf gets the same start orientation.
OrlMatrix3 CLeafMeshNode::GetBaseTransformForVertex(int /*nIndex*/)
{
    return m_matStartOrientation;
}

// --- Drawing extras --------------------------------------------------------------------------------------

void CLeafMeshNode::DrawImmediateModeExtras(bool bDrawBase, int nLod, EHintFlags eHints,
                                            const OrlCameraDescription* pCamera)
{
    if (dvkind::NodeGone(*this))
    {
        return;
    }
    // Being hidden suppresses only the leaf's own extras. The base class call at the end still
    // runs when bDrawBase is set.
    const bool bHidden = dvkind::HiddenWithGenerator(*this);
    CNodeModelHost* pModel = GetModelHost();
    if (!bHidden && pModel != nullptr)
    {
        const int nStyle = RecordEnumeration(REC_LIGHTING_STYLE);
        // Style 0 draws its normals from level 0's front skin, whatever nLod is, and does so
        // without the leaf being selected.
        if (nStyle == 0)
        {
            const OrlLight* pLight = pModel->GetLight();
            DrawGlobalLightingNormals(m_sLod0.m_cFrontSkin, pModel->GetGlobalLighting(),
                                      pLight != nullptr && pLight->IsSelected());
        }
        const bool bSelected = dvkind::SelectedWithGenerator(*this);
        const int nHints = pModel->GetHintFlags();
        SLod* pLod = GetLod(nLod);
        // The level may be missing for this nLod, so the pointer is tested along with the hint bit
        // before any skin is touched.
        if (bSelected && (nHints & c_nHintSkinVectors) != 0 && pLod != nullptr)
        {
            pLod->m_cFrontSkin.DrawExtras(0.0f, false, nullptr, false, 0.3f * m_fLeafSize);
            if (m_bHasBackMaterial)
            {
                pLod->m_cBackSkin.DrawExtras(0.0f, false, nullptr, false, 0.3f * m_fLeafSize);
            }
        }
        // Stricter than the skin vectors: being selected through the generator is not enough, the
        // node itself must be selected or be the model's helper node. Style 1 is also the one for
        // which ComputeLightingNormals applies the puffiness anchor.
        if (bSelected && (nHints & c_nHintLightingAnchors) != 0 && nStyle == 1 &&
            (IsSelected() || pModel->GetHelperNode() == this))
        {
            glLineWidth(2.0f);
            // Maps all depths to the nearest value, so with an ordinary less-than depth test the
            // marks show through the leaf.
            glDepthRange(0.0, 0.0);
            const float fHalf = 0.05f * m_fLeafSize;
            OrlVec3 vecAnchor(0.0f, 0.0f, 0.0f);
            // An amount of 0 has no effect on the lighting, so the anchor is neither computed nor
            // drawn. ComputeAnchor can also fail, and then vecAnchor must not be used.
            if (RecordFloat(REC_PUFF_PARENT_AMOUNT) != 0.0f &&
                ComputeAnchor(AnchorChoice(REC_PUFF_PARENT_ANCHOR, ANCHOR_NONE), vecAnchor,
                              RecordFloat(REC_PUFF_SHIFT_POSITION), RecordFloat(REC_PUFF_SHIFT_AMOUNT), false,
                              false))
            {
                DrawAnchorMark(vecAnchor, m_vecStartPosition, fHalf, OrlVec4(1.0f, 0.5f, 0.0f, 1.0f));
            }
            if (RecordFloat(REC_SENSITIVITY_PARENT) != 0.0f &&
                ComputeAnchor(AnchorChoice(REC_SENSITIVITY_ANCHOR, ANCHOR_NONE), vecAnchor, 0.0f, 0.0f, false,
                              false))
            {
                DrawAnchorMark(vecAnchor, m_vecStartPosition, fHalf, OrlVec4(1.0f, 0.25f, 1.0f, 1.0f));
            }
            // Puts back GL's default depth range and line width. Without this, whatever is drawn
            // next would also land on the near plane.
            glDepthRange(0.0, 1.0);
            glLineWidth(1.0f);
        }
    }
    if (bDrawBase)
    {
        CNode::DrawImmediateModeExtras(true, nLod, eHints, pCamera);
    }
}

void CLeafMeshNode::DrawImmediateModeIndicator(int nLod)
{
    glPointSize(12.0f);
    if (SLod* pLod = GetLod(nLod))
    {
        pLod->m_cFrontSkin.DrawPoints();
    }
}
