// The property-bar rules and filter tabs, and a selected card's direct editing: the six handles the node manipulator shows (the up, right and out
// rotation rings and the size ring at the card's anchor on its parent, the position arrow and the rotation
// ring at its start), all scaled by the card's size. Interface thread.

#include "generators/card/CCardNode.h"

#include "generators/kind/FilterGroups.h"
#include "generators/kind/HandleDefinitions.h"
#include "generators/kind/KindHandles.h"
#include "generators/kind/PositionHandles.h"
#include "generators/kind/PropertyBarRules.h"

#include "model/node/CNodeHost.h"
#include "model/node/SManipulatorHandle.h"

#include "scene/CWindStateMgr.h"

#include "framework/EWindMode.h"
#include "framework/OrlProperty.h"

#include <algorithm>

namespace
{
constexpr int c_nHandleCount = 6;
constexpr int c_nKindArrow = 5;

// The four rings at the card's anchor, and their radii s + a h … s + b h of the card's size s and
// half-size h.
const dvkind::SRingRow c_asRings[4] = {
    {"Up rotation", CCardNode::REC_ADJUST_UP, -1, 49, 0.436332f, 500.0f, false},
    {"Right rotation", CCardNode::REC_ADJUST_RIGHT, -1, 49, 0.436332f, -500.0f, false},
    {"Out rotation", CCardNode::REC_ADJUST_OUT, -1, 49, 0.436332f, 500.0f, false},
    {"Size", CCardNode::REC_SIZE, CCardNode::REC_SIZE, 23, 0.20944f, 100.0f, true},
};
const float c_afInnerHalves[4] = {0.0f, 0.0f, 0.0f, 0.6f};
const float c_afOuterHalves[4] = {0.45f, 0.45f, 0.45f, 1.05f};

} // namespace

DV_KIND_APPEND_HANDLES(CCardNode, c_nHandleCount);

void CCardNode::FillOutManipulatorHandles(std::vector<SManipulatorHandle>& vHandles,
                                          const OrlCameraDescription* /*pCamera*/)
{
    const int k = m_nManipulatorHandleStart;
    const float s = m_fSize;
    const float h = 0.5f * s;
    const OrlMatrix3& F = m_matStartOrientation;
    CNode* pParent = GetNodeParent();
    const float fPercent = m_fAbsoluteStartPercent + GetCommonOffsetValue(COMMON_POSITION);
    const float fAngle = m_fAngleStartPercent + GetCommonOffsetValue(COMMON_ROTATION);
    const bool bProperties = m_bPropertiesAdded.load();

    // The handle at k + nOffset: past the list's end the first stops silently, the rings with the index and
    // count, the arrow and the rotation ring with the node's name.
    const auto Handle = [&](int nOffset) -> SManipulatorHandle*
    {
        const dvkind::EHandleWarning eWarning = nOffset == 0  ? dvkind::EHandleWarning::NONE
                                                : nOffset < 4 ? dvkind::EHandleWarning::INDEX_OF_COUNT
                                                              : dvkind::EHandleWarning::NODE_NAME;
        SManipulatorHandle* pHandle = dvkind::HandleSlot(vHandles, k, nOffset, *this, eWarning);
        if (pHandle != nullptr)
        {
            pHandle->m_fThickness = 0.05f * h;
            pHandle->m_fSize = h;
        }
        return pHandle;
    };

    // The four rings sit at the card's anchor on a parent of some size, else at the origin.
    OrlVec3 P(0.0f, 0.0f, 0.0f);
    if (pParent != nullptr && pParent->GetSize() > 0.0f)
    {
        OrlMatrix3 matAnchor(true);
        OrlMatrix3 matAttachment(true);
        float fStart = 0.0f;
        float fRadius = 0.0f;
        if (!pParent->ComputeAnchorPoint(std::clamp(fPercent, 0.0f, 1.0f), fAngle, -1, P, matAnchor,
                                         matAttachment, fStart, fRadius, nullptr, m_uiSeedId, m_pGenerator,
                                         true))
        {
            P = m_vecPosition;
        }
    }
    OrlMatrix3 matUp = F;
    matUp.RotateY(90.0f);
    OrlMatrix3 matRight = F;
    matRight.RotateX(90.0f);
    matRight.RotateY(90.0f);
    const OrlMatrix3* apBases[4] = {&matUp, &matRight, &F, &F};

    m_bHandlesStale.store(false);
    for (int i = 0; i < 4; ++i)
    {
        SManipulatorHandle* pHandle = Handle(i);
        if (pHandle == nullptr)
        {
            return;
        }
        OrlMatrix3 matRing = *apBases[i];
        matRing.RotateZ(0.0f);
        matRing.RotateX(45.0f);
        matRing.RotateY(0.0f);
        dvkind::FillRingHandle(*pHandle, c_asRings[i], matRing, P, s + c_afInnerHalves[i] * h,
                               s + c_afOuterHalves[i] * h,
                               bProperties ? GetNodeEditProperty(c_asRings[i].m_nRecord) : nullptr);
    }

    // The arrow and the rotation ring sit where the parent holds the node's unclamped percent.
    OrlVec3 P2 = m_vecStartPosition;
    float r = 0.5f * h;
    const float fParentSize = dvkind::HoldAtUnclampedPercent(*this, fPercent, P2, r);
    const OrlVec3 vecOut = F * OrlVec3(0.0f, 0.0f, h);

    SManipulatorHandle* pArrow = Handle(4);
    if (pArrow == nullptr)
    {
        return;
    }
    pArrow->m_eShape = c_nKindArrow;
    pArrow->m_strName = "Position";
    pArrow->m_pProperty = bProperties ? GetCommonProperty(COMMON_POSITION) : nullptr;
    pArrow->m_mOrientation = F;
    pArrow->m_vPosition = P2;
    pArrow->m_vTip = P2 + vecOut;
    pArrow->m_fSize = 0.25f * h;
    // A parent of size 0 gives no drag scale: the drag then runs as without a parent.
    pArrow->m_fDragScale = fParentSize > 0.0f ? 30.0f * fParentSize : 1.0f;
    pArrow->m_fDragScale2 = 500.0f;

    SManipulatorHandle* pRotation = Handle(5);
    if (pRotation == nullptr)
    {
        return;
    }
    OrlMatrix3 matRotation = F;
    matRotation.RotateY(90.0f);
    const dvkind::SRingRow sRotation = {"Rotation", -1, -1, 90, 0.0f, -500.0f, false};
    dvkind::FillRingHandle(*pRotation, sRotation, matRotation, P2, 1.5f * r, 1.5f * r + 0.25f * h,
                           bProperties ? GetCommonProperty(COMMON_ROTATION) : nullptr);
    pRotation->m_vTip = m_vecStartPosition + vecOut;
    pRotation->m_fArcStart = 2.3561945f;
    pRotation->m_fArcEnd = 3.9269907f;
}

bool CCardNode::IsPropertyVisible(OrlProperty* pProperty) const
{
    if (pProperty == nullptr)
    {
        return false;
    }
    const std::string& strName = pProperty->GetName();
    if (strName == "Common:Number of children" || strName == "Leaves:Fix winding")
    {
        return false;
    }
    CNodeModelHost* pModel = GetModelHost();
    if (pModel != nullptr && !pModel->ComputeVertexColors() && dvkind::Contains(strName, "Vertex Color:"))
    {
        return false;
    }
    if (pModel != nullptr && pModel->GetWindStateMgr().GetMode() == Dravolith::ENGINE &&
        (strName == "Wind:Group" || strName == "Wind:Seed"))
    {
        return false;
    }
    return true;
}

bool CCardNode::IsGeneratorPropertyVisible(OrlProperty* pProperty, const PropertyList& /*vProperties*/)
{
    if (pProperty == nullptr)
    {
        return false;
    }
    const std::string& strName = pProperty->GetName();
    if (strName == "Leaves:Fix winding")
    {
        return false;
    }
    CNodeModelHost* pModel = GetModelHost();
    return !(pModel != nullptr && !pModel->ComputeVertexColors() &&
             dvkind::Contains(strName, "Vertex Color:"));
}

void CCardNode::GetFilterGroups(std::vector<SFilterGroup>& vGroups,
                                const std::vector<OrlProperty*>* /*pProperties*/)
{
    const dvkind::CFilterGroupAdder Add(vGroups);
    Add.GenerationTabUnlessEditingNodes();
    Add("Skin", "Leaves:|Lighting:|Deformation:");
    Add("Orientation", "Orientation:|Sensitivity:|Adjustments:|Deformation:");
    Add("Lighting", "Lighting:|Material:|Lightmap");
    Add("Material", "Season|Leaves:Type|Vertex Color:");
    Add("LOD", "Dynamic LOD:");
    Add("Animation", "Wind|Growth");
    Add("Collision", "Collision:");
}
