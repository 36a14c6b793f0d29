// What a branch answers about itself: its real length, radius and start angle, its measured sizes,
// area and volume, the mesh level a feature mesh uses, its alignment axes, and the capabilities and
// fixed answers of the node interface.

#include "generators/branch/CBranchNode.h"

#include "generators/kind/ParentSize.h"
#include "generators/kind/SpineInfo.h"
#include "model/node/CNodeHost.h"
#include "model/node/CNodeRecords.h"
#include "model/node/RecordProperty.h"

#include "assets/SMeshInfo.h"

#include "framework/OrlMathConstants.h"
#include "framework/OrlMatrix.h"
#include "framework/OrlProperty.h"

#include <algorithm>
#include <cmath>

namespace
{
constexpr float c_fRadiansToDegrees = 57.2957763671875f;
// Answers of the LOD grouping.
constexpr int c_nLodGroupBranch = 0;
constexpr int c_nLodGroupDecorator = 1;
constexpr int c_nLodGroupSpineOnly = 6;

// Reads a record from a given property list instead of from the node, for questions asked about a
// generator's settings. A record missing from the list counts as 0.
int ListInt(const CNode::PropertyList& vProperties, int nRecord)
{
    OrlProperty* pProperty = RecordProperty(vProperties, nRecord);
    return pProperty != nullptr ? pProperty->GetAsInt() : 0;
}
} // namespace

// Adds a share of the own radius, a share of the parent's size and an absolute length, so
// m_fRadius must be set before. With radius 0.5 at 200 percent, half of a parent of size 20 whose
// scalar is 2, and absolute 3, the length is 1 + 5 + 3 = 9.
float CBranchNode::GetRealLength()
{
    CNode* pParent = GetNodeParent();
    float fRelative = 0.0f;
    if (pParent != nullptr)
    {
        // Negative percentages count by their magnitude, as does the absolute length below.
        fRelative = std::max(0.0f, std::fabs(RecordFloat(REC_LENGTH_PERCENT_OF_PARENT)) * pParent->GetSize());
        // Divides the parent's size scalar out again, so the parent's share is expressed without
        // it. A zero scalar drops the share instead of dividing by zero.
        const float fScalar = pParent->GetEffectiveSizeScalar();
        fRelative = fScalar != 0.0f ? fRelative / fScalar : 0.0f;
    }
    return RecordFloat(REC_LENGTH_PERCENT_OF_RADIUS) * m_fRadius + fRelative +
           std::max(0.0f, std::fabs(RecordFloat(REC_LENGTH_ABSOLUTE)));
}

// A growing node keeps the radius it has, and an extension continues its parent's end. Otherwise
// the radius is a scaled absolute part plus a share of the radius limit or, when the limit is -1,
// of the parent's radial size.
float CBranchNode::GetRealRadius()
{
    if (m_bGrowing)
    {
        return m_fRadius;
    }
    CNode* pParent = GetNodeParent();
    if (m_bExtension.load())
    {
        // The radius of the parent's last sample at the spot; no sample gives no radius.
        const CSpineVertex* pEnd = dvkind::LastSample(dvkind::SpineInfoOf(pParent, m_nExtensionSpotIndex, 0));
        return pEnd != nullptr ? pEnd->m_fRadius : 0.0f;
    }
    const float fPercent = std::max(0.0f, RecordFloat(REC_RADIUS_PERCENT_OF_PARENT));
    const float fScalar = m_fLocalSizeScalar + GetCommonOffsetValue(COMMON_SIZE_SCALAR);
    float fRelative = 0.0f;
    if (m_fRadiusLimit != -1.0f)
    {
        fRelative = fPercent * m_fRadiusLimit * fScalar;
        // The relative part never exceeds the limit, whatever the clamp record says. With limit 4,
        // 50 percent and scalar 1.5 it is 3.
        if (m_fRadiusLimit >= 0.0f)
        {
            fRelative = std::min(m_fRadiusLimit, fRelative);
        }
    }
    else if (pParent != nullptr)
    {
        fRelative = pParent->GetRadialSize() * fPercent * fScalar;
    }
    float fRadius = GetEffectiveSizeScalar() * std::max(0.0f, RecordFloat(REC_RADIUS_ABSOLUTE)) + fRelative;
    // The clamp record holds the sum to the limit as well: a relative 3 plus an absolute 2 gives
    // 5, or 4 when clamped to a limit of 4.
    if (RecordBool(REC_RADIUS_CLAMP_TO_PARENT) && m_fRadiusLimit >= 0.0f)
    {
        fRadius = std::min(m_fRadiusLimit, fRadius);
    }
    return fRadius;
}

// Answers in degrees. The record holds a fraction of a half turn, so 0.25 means 45 degrees, while
// a hand-drawn branch measures the angle between the beginning of its drawn line and the z axis of
// its start orientation.
float CBranchNode::GetRealStartAngle()
{
    if (m_bExtension.load())
    {
        return 0.0f;
    }
    const float fAngle = RecordFloat(REC_START_ANGLE);
    if (m_pHandDrawnData == nullptr || m_pHandDrawn == nullptr)
    {
        return fAngle * 180.0f;
    }
    std::vector<OrlVec3> vPoints;
    GetHandDrawnPointsInCurrentSpace(vPoints);
    // The direction below needs four points; a shorter drawing answers with a right angle.
    if (vPoints.size() < 4)
    {
        return 90.0f;
    }
    // The first four points are summed with weights 1, 2, 2, 1 and the sum is taken as a direction
    // from the origin of the current space. This steadies the angle against a single uneven point.
    OrlVec3 vecD = vPoints[0] + vPoints[1] * 2.0f + vPoints[2] * 2.0f + vPoints[3];
    if (vecD.Length() > 0.0f)
    {
        vecD.Normalize();
    }
    const OrlVec3 vecW = m_pHandDrawn->m_matStart * vecD;
    const OrlVec3 vecZ = m_matStartOrientation * OrlVec3::kUnitZ;
    const float fDivisor = vecW.Length() * vecZ.Length();
    if (fDivisor == 0.0f)
    {
        return 0.0f;
    }
    const float c = vecW.Dot(vecZ) / fDivisor;
    // Rounding can push the cosine slightly beyond 1 or -1, where acos yields no number, so the
    // ends are answered directly.
    if (c >= 1.0f)
    {
        return 0.0f;
    }
    return c <= -1.0f ? 180.0f : std::acos(c) * c_fRadiansToDegrees;
}

float CBranchNode::GetAccurateSize()
{
    CNode* pParent = GetNodeParent();
    // An extension passes the question to its parent, so its own spine is not measured here.
    if (m_bExtension.load() && pParent != nullptr)
    {
        return pParent->GetAccurateSize();
    }
    return GetMeasuredSize();
}

float CBranchNode::GetMeasuredSize()
{
    const std::vector<CSpineVertex>& vSamples = m_cLod0.m_cGeometry.m_vSamples;
    // The difference of the two lengths is used because the first sample need not start at 0.
    // Without LOD 0 samples, as before the first skin pass, the size is 0.
    return vSamples.empty() ? 0.0f : vSamples.back().m_fLength - vSamples.front().m_fLength;
}

float CBranchNode::GetSizeHint()
{
    // A branch without a skin has no width of its own to show, so it hands the question up and
    // falls back to its radius at the root.
    if (RecordEnumeration(REC_SKIN_TYPE) == SKIN_SPINE_ONLY)
    {
        CNode* pParent = GetNodeParent();
        return pParent != nullptr ? pParent->GetSizeHint() : m_fRadius;
    }
    return m_fRadius;
}

float CBranchNode::GetArea()
{
    const std::vector<CSpineVertex>& vSamples = m_cLod0.m_cGeometry.m_vSamples;
    float fArea = 0.0f;
    for (std::size_t i = 0; i + 1 < vSamples.size(); ++i)
    {
        // Each segment counts as a cylinder of the mean radius, ignoring the slant. Radii 1 and 3
        // over a length of 5 give 2 pi * 2 * 5, about 62.8. Fewer than two samples give 0.
        fArea += c_fTwoPi * (vSamples[i].m_fRadius + vSamples[i + 1].m_fRadius) * 0.5f *
                 (vSamples[i + 1].m_fLength - vSamples[i].m_fLength);
    }
    return fArea;
}

// Estimates the length from the generator's settings alone, without a node's own values. When no
// average is available for the parent, only the absolute length remains.
float CBranchNode::GetAverageSize(CGenerator* pGenerator, const PropertyList& vProperties) const
{
    float fParentTerm = 0.0f;
    float fAverage = 0.0f;
    if (dvkind::ParentAverageSize(pGenerator, fAverage))
    {
        fParentTerm = std::max(0.0f, fAverage * RecordValue(vProperties, REC_LENGTH_PERCENT_OF_PARENT));
    }
    return fParentTerm + RecordValue(vProperties, REC_LENGTH_ABSOLUTE);
}

float CBranchNode::GetVolume() const
{
    return m_fLength * m_fRadius;
}

float CBranchNode::GetLodWeight()
{
    return RecordFloat(REC_LOD_WEIGHT);
}

int CBranchNode::GetLodGroup() const
{
    // The spine-only test comes first, so such a branch keeps its group even when its decorator is
    // enabled.
    if (RecordEnumeration(REC_SKIN_TYPE) == SKIN_SPINE_ONLY)
    {
        return c_nLodGroupSpineOnly;
    }
    return RecordBool(REC_DECORATOR_ENABLED) ? c_nLodGroupDecorator : c_nLodGroupBranch;
}

float CBranchNode::GetSeasonOffset() const
{
    return RecordFloat(REC_SEASON_DESCENDANT_OFFSET);
}

// Spreads the model's LODs evenly over the mesh's levels. With 5 LODs and a mesh of 4 levels, LOD
// 2 gives 0.5 * 4 = level 2, and LOD 4 gives 4, cut to the last level 3. A null mesh answers -1.
int CBranchNode::GetMeshIndex(const SMeshInfo* pMesh, int nLod, int nLodOffset) const
{
    if (pMesh == nullptr)
    {
        return -1;
    }
    float f = 0.0f;
    const CNodeModelHost* pModel = GetModelHost();
    // A model with one LOD would divide by zero; it stays at fraction 0 and is moved only by the
    // offset.
    if (pModel != nullptr && pModel->GetNumLods() > 1)
    {
        f = std::min(1.0f,
                     std::max(0.0f, static_cast<float>(nLod) / static_cast<float>(pModel->GetNumLods() - 1)));
    }
    const int nLevels = static_cast<int>(pMesh->m_vLods.size());
    const int nIndex = std::min(nLevels - 1, static_cast<int>(static_cast<float>(nLevels) * f) + nLodOffset);
    // Levels without vertices are passed over towards the finer ones. Level 0 is returned
    // unchecked, also for a negative index or a mesh without levels, so callers cannot take 0 as
    // proof of usable geometry.
    for (int i = nIndex; i >= 1; --i)
    {
        if (!pMesh->m_vLods[static_cast<std::size_t>(i)].m_vVertices.empty())
        {
            return i;
        }
    }
    return 0;
}

void CBranchNode::GetAlignVectors(OrlVec3& vecAxis, OrlVec3& vecUp, int& nMode) const
{
    const CNode* pParent = GetNodeParent();
    // On a branch the axis is y and up is z; on any other parent, or none, the two are swapped.
    if (pParent != nullptr && pParent->IsBranchNode())
    {
        vecAxis = OrlVec3(0.0f, 1.0f, 0.0f);
        vecUp = OrlVec3(0.0f, 0.0f, 1.0f);
    }
    else
    {
        vecAxis = OrlVec3(0.0f, 0.0f, 1.0f);
        vecUp = OrlVec3(0.0f, 1.0f, 0.0f);
    }
    nMode = 2;
}

int CBranchNode::GetAlignStyle()
{
    return RecordEnumeration(REC_ALIGN_STYLE);
}

float CBranchNode::GetForceAlignValue()
{
    return RecordFloat(REC_ALIGN_AMOUNT);
}

OrlMatrix3 CBranchNode::GetBaseTransformForVertex(int /*nIndex*/)
{
    const std::vector<CSpineVertex>& vSamples = m_cLod0.m_cGeometry.m_vSamples;
    // The index plays no part, since every vertex gets the frame of the first LOD 0 sample. Before
    // the spine has been sampled, the start orientation stands in.
    return vSamples.empty() ? m_matStartOrientation : vSamples.front().m_mFrame;
}

// Maps old property indices to the current numbering, from which two pairs are gone. Indices up to
// 54 stay, 55 and 56 answer -1, 57..60 become 55..58, 61 and 62 answer -1, and 63 becomes 59. The
// steps must stay in step with each other, or edits land on the wrong property.
int CBranchNode::RecoverCorruptedNodeEditIndex(int nIndex)
{
    if (nIndex <= 54)
    {
        return nIndex;
    }
    if (nIndex <= 56)
    {
        return -1;
    }
    if (nIndex <= 60)
    {
        return nIndex - 2;
    }
    if (nIndex <= 62)
    {
        return -1;
    }
    return nIndex - 4;
}

bool CBranchNode::DoesGeneratorMakeGeometry(const PropertyList& vProperties) const
{
    // Answers for a whole generator from its property list, whereas IsSubDivNode reads the node's
    // own record. The two can differ when a node overrides the skin type.
    return ListInt(vProperties, REC_SKIN_TYPE) != SKIN_SPINE_ONLY;
}

bool CBranchNode::IsSubDivNode() const
{
    const int nType = RecordEnumeration(REC_SKIN_TYPE);
    return nType == SKIN_SUBD_RECTANGULAR || nType == SKIN_SUBD_ARBITRARY;
}

bool CBranchNode::CanBeSubDivNode() const
{
    return true;
}

bool CBranchNode::IsAffectingSubDiv(const PropertyList& vProperties) const
{
    const int nType = ListInt(vProperties, REC_SKIN_TYPE);
    return nType == SKIN_SUBD_RECTANGULAR || nType == SKIN_SUBD_ARBITRARY;
}

bool CBranchNode::IsUnderShapeInfluence()
{
    // True in both roles: for a branch that ComputeShaping made a shape for others, and for one
    // marked as controlled by a shape.
    return m_bShaped.load() || m_bShapeControlled;
}

bool CBranchNode::ShapingUsedAllDescendants(const PropertyList& vProperties)
{
    return ListInt(vProperties, REC_SHAPE_DISTRIBUTION_STYLE) == 1;
}

bool CBranchNode::RecomputeSkinIfParentSkinChanged() const
{
    // Only a weld makes this skin depend on the parent's, so other branches need not be rebuilt.
    return m_bWelded;
}

bool CBranchNode::CanBeKnockedOutByCollision()
{
    return m_bCollisionKilled;
}

CNode* CBranchNode::GetDeformParent()
{
    return this;
}

bool CBranchNode::HandlesExtensionsInternally()
{
    return true;
}

bool CBranchNode::CanBeStitched() const
{
    return true;
}

bool CBranchNode::CanBeShaped()
{
    return true;
}

bool CBranchNode::CanBeBent() const
{
    // ComputeSkin builds a decorator on a path of its own without the branch rings, so bends do
    // not apply to it.
    return !RecordBool(REC_DECORATOR_ENABLED);
}

bool CBranchNode::CanBePainted() const
{
    return !RecordBool(REC_DECORATOR_ENABLED);
}

bool CBranchNode::SupportsBends()
{
    return true;
}

bool CBranchNode::SupportsPolygonSubdivPlacement() const
{
    return true;
}

bool CBranchNode::CanHandleClickPlace() const
{
    return true;
}

int CBranchNode::ArtDirectorSupport()
{
    return 0;
}

void CBranchNode::AllowPaintWrapping(bool& bU, bool& bV)
{
    bU = true;
    bV = false;
}

const std::vector<std::string>& CBranchNode::GetUnscaledLengthProperties() const
{
    // The names must match the property names exactly. The list is built once and lives until the
    // program ends, so the returned reference stays valid.
    static const std::vector<std::string> s_vNames{"Displacement:Length amount",
                                                   "Shape Control:Size:Absolute",
                                                   "Spine:Shape:Zigzag:Segment length:Absolute"};
    return s_vNames;
}
