/*
 * Puts a node on the ray hit its generator holds for it, turns it by two orientation rules and
 * passes the resulting frame on to the generators below. ComputeFrame copies the hit into
 * m_sRayHit, then runs Point and Align on m_matStartOrientation in that order. m_bValidPosition
 * ties the rest together: while it is false, ComputeAnchorPoint refuses children and ValidHitNode
 * answers null, so the parent and size queries fall back to the node itself or to 0. Calculate
 * turns edits of the node's records into dirty marks and redraws.
 */
#include "generators/base/CBaseNode.h"

#include "model/node/CNodeHost.h"
#include "model/node/CNodeRecords.h"
#include "model/node/SPropertyRec.h"
#include "model/services/CModelViewNotices.h"

#include "framework/OrlConsole.h"
#include "framework/OrlProperty.h"

#include <algorithm>

namespace
{
// Turns of 0.001 degrees or less are not made.
constexpr float c_fSmallestTurn = 0.001f;

// Takes its argument by value, so a const hit field can be passed without being changed.
OrlVec3 Normalized(OrlVec3 vec)
{
    vec.Normalize();
    return vec;
}

// A right-handed turn of fDegrees about vecAxis (normalised here; a zero axis stays zero).
OrlMatrix3 Turn(const OrlVec3& vecAxis, float fDegrees)
{
    // Normalising here lets callers pass axes of any length: Point hands over a raw cross product,
    // Align a target direction as the hit stores it.
    return OrlMatrix3::Rotation(Normalized(vecAxis), fDegrees);
}

} // namespace

CBaseNode::CBaseNode() = default;

CBaseNode::~CBaseNode() = default;

// --- Identity --------------------------------------------------------------------------------------------

ORL_GUID CBaseNode::ClassId()
{
    return ORL_GUID{0xC55699DDu, 0x6436u, 0x4A6Cu, {0xB9, 0xD5, 0xD0, 0xD3, 0x7C, 0x1C, 0xE0, 0xEA}};
}

ORL_GUID CBaseNode::GeneratorGuid()
{
    return ORL_GUID{0x5FE5B000u, 0xC167u, 0x423Cu, {0xB9, 0x66, 0xE0, 0x10, 0x66, 0x37, 0x75, 0xB8}};
}

const char* CBaseNode::TypeName()
{
    return "Base";
}

// --- Framework operations --------------------------------------------------------------------------------

void CBaseNode::Load(OrlXMLInterface* pXml)
{
    CNode::Load(pXml);
    MarkFrameAsDirty();
}

void CBaseNode::Calculate()
{
    if (m_bSuppressCalculate.load())
    {
        // Leaves before CNode::Calculate, so the base class's part is skipped too and no changed
        // record is looked at.
        return;
    }
    CNode::Calculate();
    // The tests form one chain, so a changed record causes at most one reaction: a plain
    // enumeration only redraws the bars, whatever dirty flags it carries, and a frame mark takes
    // precedence over a skin mark.
    const dvkind::SRecordChanges sChanges = ReactToChangedRecords(
        [&](int, const SPropertyRec& sRec)
        {
            if (sRec.m_bPlainEnumeration)
            {
                ViewNotices().RedrawPropertyBars(false, false);
            }
            else if (sRec.m_bDirtiesFrame)
            {
                MarkFrameAsDirty();
            }
            else if (sRec.m_bDirtiesSkin)
            {
                MarkSkinAsDirty();
            }
        });
    if (sChanges.m_bUpdateGui)
    {
        UpdateGui();
    }
    if (sChanges.m_bRefreshBars && IsSelected())
    {
        ViewNotices().RedrawPropertyBars(false, false);
    }
}

bool CBaseNode::IsPropertyVisible(OrlProperty* pProperty) const
{
    // The null test must come first, because the common properties are dereferenced right after
    // it; without them every property is visible.
    return m_pCommonProperties == nullptr || pProperty != m_pCommonProperties->m_pNumberOfChildren;
}

void CBaseNode::GetFilterGroups(std::vector<SFilterGroup>& vGroups,
                                const std::vector<OrlProperty*>* /*pProperties*/)
{
    vGroups.clear();
}

// --- Kind answers ----------------------------------------------------------------------------------------

OrlVec4 CBaseNode::GetDefaultBackgroundIconColor(const PropertyList& /*vProperties*/)
{
    return OrlVec4(165.0f / 255.0f, 165.0f / 255.0f, 165.0f / 255.0f, 1.0f);
}

bool CBaseNode::IsBaseGenerator() const
{
    return true;
}

bool CBaseNode::BuildPropertyOrder(std::vector<int>& vOrder, std::size_t uiRecordCount,
                                   const std::string& strNodeName)
{
    // The order is filled before the count is checked, so a mismatch still leaves a usable
    // numbering: five records give 0 to 4 and the answer false.
    vOrder.resize(uiRecordCount);
    for (std::size_t i = 0; i < uiRecordCount; ++i)
    {
        vOrder[i] = static_cast<int>(i);
    }
    if (uiRecordCount == NUM_RECORDS)
    {
        return true;
    }
    OrlInternalError(
        strNodeName,
        "BaseNode template does not have matching property order and property record vectors.\n");
    return false;
}

// --- Alternate values ------------------------------------------------------------------------------------

void CBaseNode::SetAltGeneratorValue(int nIndex, const OrlVariant& cValue)
{
    if (nIndex == 0)
    {
        // Slot 0 holds the generator's value and slot 1 the node's; the slot is not nIndex, which
        // only selects the alternate value.
        m_aAltValues[0] = cValue;
    }
}

void CBaseNode::SetAltOffsetValue(int nIndex, const OrlVariant& cValue)
{
    if (nIndex == 0)
    {
        m_aAltValues[1] = cValue;
    }
}

bool CBaseNode::IsAltValueGenerated(int nIndex)
{
    // A node value of 0 means "take the generator's", so 0 cannot be told apart from an edit that
    // chose 0.
    return nIndex != 0 || m_aAltValues[1].GetInt() == 0;
}

int CBaseNode::GetAltGeneratorValue(int nIndex)
{
    return nIndex == 0 ? m_aAltValues[0].GetInt() : 0;
}

int CBaseNode::GetAltOffsetValue(int nIndex)
{
    return nIndex == 0 ? m_aAltValues[1].GetInt() : 0;
}

// --- Start values and placement --------------------------------------------------------------------------

CNode* CBaseNode::ValidHitNode() const
{
    // Null has two causes: the position is invalid, or the hit is valid but names no node. Callers
    // need just the one null test.
    return m_bValidPosition.load() ? m_sRayHit.m_pHitNode : nullptr;
}

CNode* CBaseNode::GetRayParent()
{
    CNode* pHitNode = ValidHitNode();
    return pHitNode != nullptr ? pHitNode : this;
}

CNode* CBaseNode::GetWeldParent()
{
    CNode* pHitNode = ValidHitNode();
    // Asks the hit node in turn, so if that is another Base node the search goes on to its own
    // hit; GetRayParent stops at the first hit node.
    return pHitNode != nullptr ? pHitNode->GetWeldParent() : this;
}

void CBaseNode::AdjustStartValues(float& fAbsolute, float& fRelative, float& fAngle)
{
    fAbsolute = m_fAbsoluteStartPercent;
    fRelative = m_fAbsoluteStartPercent;
    fAngle = m_fAngleStartPercent;
}

float CBaseNode::GetSize()
{
    CNode* pHitNode = ValidHitNode();
    return pHitNode != nullptr ? pHitNode->GetSize() : 0.0f;
}

bool CBaseNode::CausesAutoComputes() const
{
    return true;
}

// --- Compute ---------------------------------------------------------------------------------------------

int CBaseNode::RecordValue(int nRecord) const
{
    // The per-node property offers "Generated" in front of the names: an edit holds the chosen position.
    return RecordEnumeration(nRecord);
}

void CBaseNode::ComputeFrame()
{
    // Cleared before anything else, so that a failed computation cannot leave the previous
    // position marked valid.
    m_bValidPosition.store(false);
    // Resets the hit to a plain frame (tangent X, binormal Y, normal Z) at the origin with no hit
    // node, so an early return leaves no pointer from an earlier hit.
    m_sRayHit.m_vecHitPoint = OrlVec3(0.0f, 0.0f, 0.0f);
    m_sRayHit.m_vecNormal = OrlVec3::kUnitZ;
    m_sRayHit.m_vecBinormal = OrlVec3::kUnitY;
    m_sRayHit.m_vecTangent = OrlVec3::kUnitX;
    m_sRayHit.m_vecFaceNormal = OrlVec3::kUnitZ;
    m_sRayHit.m_pHitNode = nullptr;

    // Without a record, or with one that holds no hit, the position stays invalid (also when a node
    // without a ray index found a start on its parent).
    if (!FetchStartData(nullptr, nullptr) || m_pGenerator == nullptr ||
        !GetHost()->GetRayPlacedHit(m_nRayPlacementIndex, m_sRayHit) || !m_sRayHit.m_bHit)
    {
        // Needed a second time because FetchStartData may already have found a start when a later
        // test fails.
        m_bValidPosition.store(false);
        return;
    }
    // Point has to run before Align: Align turns about the direction returned here, which leaves
    // the pointed axis in place.
    const OrlVec3 vecPointed = Point(m_matStartOrientation, RecordValue(REC_POINT_AXIS),
                                     TargetVector(RecordValue(REC_POINT_TOWARDS), m_sRayHit));
    Align(m_matStartOrientation, RecordValue(REC_ALIGN_AXIS), vecPointed,
          TargetVector(RecordValue(REC_ALIGN_WITH), m_sRayHit));
    // Copied only after both turns, so that children receive the finished orientation.
    m_matAttachmentFrame = m_matStartOrientation;
}

void CBaseNode::ComputeSkin()
{
    m_bHasSkin.store(true);
}

bool CBaseNode::ComputeAnchorPoint(float /*fPercent*/, float /*fAnglePercent*/, int /*nAnchorIndex*/,
                                   OrlVec3& vecPosition, OrlMatrix3& matOrientation,
                                   OrlMatrix3& matAttachmentFrame, float& fStartDistance, float& fRadiusLimit,
                                   SWeldHints* /*pHints*/, unsigned int /*uiSeedId*/,
                                   CGenerator* /*pChildGenerator*/, bool /*bFlag*/)
{
    if (!m_bValidPosition.load())
    {
        // The output arguments are left untouched on this path.
        return false;
    }
    vecPosition = m_vecStartPosition;
    matOrientation = m_matStartOrientation;
    matAttachmentFrame = m_matAttachmentFrame;
    fStartDistance = 0.0f;
    fRadiusLimit = m_fRadiusLimit;
    return true;
}

bool CBaseNode::IsGeneratorPropertyVisible(OrlProperty* pProperty, const PropertyList& /*vProperties*/)
{
    // Matches "Forces:" anywhere in the name, not only at its start; a null property counts as
    // visible.
    return pProperty == nullptr || pProperty->GetName().find("Forces:") == std::string::npos;
}

bool CBaseNode::CanHaveChildren() const
{
    return true;
}

bool CBaseNode::IsAutoGenerated() const
{
    return true;
}

// --- Orientation rules -----------------------------------------------------------------------------------

OrlVec3 CBaseNode::AxisVector(int nAxis)
{
    switch (nAxis)
    {
        case AXIS_X:
            return OrlVec3(1.0f, 0.0f, 0.0f);
        case AXIS_Y:
            return OrlVec3(0.0f, 1.0f, 0.0f);
        case AXIS_NEG_X:
            return OrlVec3(-1.0f, 0.0f, 0.0f);
        case AXIS_NEG_Y:
            return OrlVec3(0.0f, -1.0f, 0.0f);
        case AXIS_NEG_Z:
            return OrlVec3(0.0f, 0.0f, -1.0f);
        // AXIS_Z has no case of its own and is answered here.
        default:
            return OrlVec3(0.0f, 0.0f, 1.0f);
    }
}

OrlVec3 CBaseNode::TargetVector(int nTarget, const SRayHitLocation& sHit)
{
    // Reads the hit node's orientation as it stands now, so that node's frame must be computed
    // before this one. With no hit node the object axes equal the world axes.
    const OrlMatrix3 matObject =
        sHit.m_pHitNode != nullptr ? sHit.m_pHitNode->m_matStartOrientation : OrlMatrix3(true);
    switch (nTarget)
    {
        case TARGET_NORMAL:
            return sHit.m_vecNormal;
        case TARGET_TANGENT:
            return sHit.m_vecTangent;
        case TARGET_BINORMAL:
            return sHit.m_vecBinormal;
        case TARGET_OBJECT_X:
            return matObject.Column(0);
        case TARGET_OBJECT_Y:
            return matObject.Column(1);
        case TARGET_OBJECT_Z:
            return matObject.Column(2);
        case TARGET_WORLD_X:
            return OrlVec3(1.0f, 0.0f, 0.0f);
        case TARGET_WORLD_Y:
            return OrlVec3(0.0f, 1.0f, 0.0f);
        case TARGET_PROJECTOR_RAY:
            return Normalized(sHit.m_vecRayDirection);
        case TARGET_REFLECTION:
        case TARGET_REFLECTION_RIGHT:
        {
            const OrlVec3 vecRay = Normalized(sHit.m_vecRayDirection);
            const OrlVec3& vecNormal = sHit.m_vecNormal;
            // Mirrors the ray at the surface, which needs a unit normal. Ray (0.6, 0, -0.8) and
            // normal (0, 0, 1) have dot product -0.8, giving (0.6, 0, 0.8); the right-hand variant
            // is then (0, 1, 0).
            const OrlVec3 vecReflection = Normalized(vecRay - vecNormal * (2.0f * vecNormal.Dot(vecRay)));
            return nTarget == TARGET_REFLECTION ? vecReflection : Normalized(vecNormal.Cross(vecReflection));
        }
        case TARGET_FACE_NORMAL:
            return Normalized(sHit.m_vecFaceNormal);
        default:
            return OrlVec3(0.0f, 0.0f, 1.0f);
    }
}

OrlVec3 CBaseNode::Point(OrlMatrix3& matFrame, int nAxis, const OrlVec3& vecTarget)
{
    // The chosen axis as the frame holds it now. For an identity frame, axis Z and target (1, 0,
    // 0), the angle is 90 degrees and the turn axis Z x X = Y, which carries Z onto X.
    const OrlVec3 vecAxis = matFrame * AxisVector(nAxis);
    const float fDegrees = vecAxis.AngleTo(vecTarget);
    if (fDegrees <= c_fSmallestTurn)
    {
        return vecTarget;
    }
    OrlVec3 vecTurnAxis = vecAxis.Cross(vecTarget);
    if (vecTurnAxis.LengthSquared() == 0.0f)
    {
        // The axis points exactly away from the target: half a turn about an axis perpendicular to it
        // keeps the frame a rotation (the cross product gives no axis).
        vecTurnAxis = vecAxis.Cross(OrlVec3::kUnitX);
        // X is no help when the axis itself lies along it. The limit scales with the axis length
        // and means a sine below 0.001, about 0.06 degrees. Axis (-1, 0, 0) falls through to Y and
        // turns about (0, 0, -1).
        if (vecTurnAxis.LengthSquared() < 1e-6f * vecAxis.LengthSquared())
        {
            vecTurnAxis = vecAxis.Cross(OrlVec3::kUnitY);
        }
    }
    // Multiplied from the left because the turn axis is given in the outer space, not in the
    // frame's own axes.
    matFrame.MultiplyLeft(Turn(vecTurnAxis, fDegrees));
    return vecTarget;
}

void CBaseNode::Align(OrlMatrix3& matFrame, int nAxis, const OrlVec3& vecPointed, const OrlVec3& vecTarget)
{
    const OrlVec3 vecAxis = matFrame * AxisVector(nAxis);
    const OrlVec3 vecPerpendicular = Normalized(vecPointed.Cross(vecTarget));
    // The two cross products leave the part of the target perpendicular to vecPointed. Pointed (0,
    // 0, 1) and target (0.6, 0, 0.8) give (0, 1, 0), then (1, 0, 0).
    const OrlVec3 vecInPlane = Normalized(vecPerpendicular.Cross(vecPointed));
    const float fDegrees = vecAxis.AngleTo(vecInPlane);
    if (fDegrees <= c_fSmallestTurn)
    {
        return;
    }
    // The angle carries no sign, so both directions are tried and measured. With vecPointed on Z,
    // the axis on Y and the goal on X, +90 degrees ends at -X with 180 left and -90 ends at X with
    // 0 left, so the negative turn is applied.
    const OrlMatrix3 matPlus = Turn(vecPointed, fDegrees);
    const OrlMatrix3 matMinus = Turn(vecPointed, -fDegrees);
    const float fLeftPlus = (matPlus * vecAxis).AngleTo(vecInPlane);
    const float fLeftMinus = (matMinus * vecAxis).AngleTo(vecInPlane);
    matFrame.MultiplyLeft(fLeftMinus > fLeftPlus ? matPlus : matMinus);
}
