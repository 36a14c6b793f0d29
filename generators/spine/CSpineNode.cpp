/*
 * Answers questions about a whole spine node from its property records and from what its passes
 * have stored: sizes, materials, level-of-detail measures and the settings of its caps. Some
 * answers read a generator's property list, where no placed node exists yet, and others read one
 * node's records with its edits. Materials flow from parent to child through stored ids, so
 * UpdateMaterialIds has to run on the parent before the child and before the ids are asked for.
 * GetRealRadius likewise depends on the two radius limits already being set, and it leaves a
 * second result in m_fClampedRadius. InitCapSettings needs a part that has been sampled.
 */
#include "generators/spine/CSpineNode.h"
#include "generators/kind/GeneratorLodBases.h"
#include "generators/kind/TexCoordRecords.h"
#include "generators/spine/SpineCapRecords.h"

#include "generators/kind/ParentSize.h"
#include "model/node/CNodeHost.h"
#include "model/node/CNodeRecords.h"

#include "framework/CRandom.h"
#include "framework/CSplineProperty.h"
#include "framework/OrlBezierSpline.h"
#include "framework/OrlConsole.h"
#include "framework/OrlProperty.h"

#include <algorithm>
#include <cmath>

namespace
{
// The value of record nRecord of a generator's property list; 0 when the list does not hold it.
float ListFloat(const CNode::PropertyList& vProperties, int nRecord)
{
    // Callers pass lists that may be short or hold null entries, so both cases read as 0 here and
    // the callers do their arithmetic without further tests.
    if (nRecord < 0 || static_cast<std::size_t>(nRecord) >= vProperties.size() ||
        vProperties[static_cast<std::size_t>(nRecord)] == nullptr)
    {
        return 0.0f;
    }
    OrlProperty* pProperty = vProperties[static_cast<std::size_t>(nRecord)];
    // A curve property's value is its base value; the curves shape it per node.
    if (const auto* pCurve = dynamic_cast<const CSplineProperty*>(pProperty))
    {
        return pCurve->m_fValue;
    }
    return static_cast<float>(*pProperty);
}
} // namespace

CSpineNode::CSpineNode() = default;

CSpineNode::~CSpineNode()
{
    // The model still holds the control points of a hand-drawn node, so they are taken out while
    // the node's records are intact; the levels, weld hints and frame spines are freed afterwards.
    if (IsHandDrawn())
    {
        CNodeModelHost* pModel = GetModelHost();
        if (pModel != nullptr)
        {
            pModel->KillControlPoints(this, true);
        }
    }
    m_vLods.clear();
    m_pWeldHints.reset();
    for (std::unique_ptr<std::vector<CSpineVertex>>& pSpine : m_apFrameSpines)
    {
        pSpine.reset();
    }
}

// --- Levels -------------------------------------------------------------------------------------------------

CSpineNode::SLod& CSpineNode::PrepareLevelZero()
{
    // An existing level 0 is kept with its contents. The levels are held by pointer, so the
    // returned reference stays good when further levels are appended, until level 0 itself is
    // freed.
    if (m_vLods.empty())
    {
        m_vLods.push_back(std::make_unique<SLod>());
    }
    SLod& sLod = *m_vLods.front();
    for (int nPart = 0; nPart < 3; ++nPart)
    {
        std::unique_ptr<SGeometry>& pGeometry = sLod.m_apGeometry[static_cast<std::size_t>(nPart)];
        if (nPart < NumParts())
        {
            if (pGeometry == nullptr)
            {
                pGeometry = std::make_unique<SGeometry>();
            }
        }
        else
        {
            // A node that no longer forks drops its left and right geometry, so a null pointer
            // reliably means that the part does not exist. With NumParts() at 1, entries 1 and 2
            // are freed.
            pGeometry.reset();
        }
    }
    return sLod;
}

// --- Sizes and lengths --------------------------------------------------------------------------------------

float CSpineNode::GetSize()
{
    return m_fSize;
}

float CSpineNode::GetSizeHint()
{
    return m_fBaseRadius;
}

float CSpineNode::GetVolume() const
{
    return m_fTotalLength * m_fBaseRadius;
}

// Estimates the length for a generator from its property list. Style 1 takes a share of the parent
// generator's average size: an average of 200 and a percent of 0.3 give 60, and with the limit
// switched on and a length of 40 the answer is 40. Other styles return the length value as it
// stands.
float CSpineNode::GetAverageSize(CGenerator* pGenerator, const PropertyList& vProperties) const
{
    if (static_cast<int>(ListFloat(vProperties, REC_SPINE_LENGTH_STYLE)) != 1)
    {
        return ListFloat(vProperties, REC_SPINE_LENGTH);
    }
    float fAverage = 0.0f;
    // Without an average for the parent a relative length has nothing to refer to, and the
    // estimate is 0.
    if (!dvkind::ParentAverageSize(pGenerator, fAverage))
    {
        return 0.0f;
    }
    float x = std::max(fAverage * ListFloat(vProperties, REC_SPINE_LENGTH_PERCENT), 0.0f);
    if (ListFloat(vProperties, REC_SPINE_LIMIT_LENGTH) != 0.0f)
    {
        float fLength = ListFloat(vProperties, REC_SPINE_LENGTH);
        const OrlProperty* pLength = vProperties[REC_SPINE_LENGTH];
        float fMin = 0.0f;
        float fMax = 0.0f;
        // The limit is first brought into the property's own range, when it has one, so a stored
        // value outside that range does not widen or narrow the result.
        if (pLength != nullptr && pLength->GetClamp(fMin, fMax) != 0)
        {
            fLength = std::min(std::max(fLength, fMin), fMax);
        }
        x = std::min(std::max(std::fabs(fLength), 0.0f), x);
    }
    return x;
}

// Gives the node's length from its records. The relative style applies only with a parent; a node
// without one falls back to the absolute length, whatever its style.
float CSpineNode::GetRealLength() const
{
    const CNode* pParent = GetNodeParent();
    if (RecordEnumeration(REC_SPINE_LENGTH_STYLE) != 1 || pParent == nullptr)
    {
        return std::max(std::fabs(RecordFloat(REC_SPINE_LENGTH)), 0.0f);
    }
    float x = std::max(
        const_cast<CNode*>(pParent)->GetSize() * std::fabs(RecordFloat(REC_SPINE_LENGTH_PERCENT)), 0.0f);
    const float s = pParent->GetEffectiveSizeScalar();
    // The parent's effective size scalar is divided out again: a parent of size 100 with a scalar
    // of 2 and a percent of 0.5 gives 50, then 25. A scalar of 0 gives a length of 0 instead of a
    // division by zero.
    x = s != 0.0f ? x / s : 0.0f;
    if (RecordBool(REC_SPINE_LIMIT_LENGTH))
    {
        x = std::min(std::max(std::fabs(RecordFloat(REC_SPINE_LENGTH)), 0.0f), x);
    }
    return x;
}

// Works out two radii side by side: the returned one against the first limit, and m_fClampedRadius
// against the second. In the relative style a record of 0.5 with limits 4 and 3 and a scale of 1
// gives 2 and 1.5.
float CSpineNode::GetRealRadius()
{
    const float r = RecordFloat(REC_BRANCH_RADIUS);
    const float fParentRadius = m_fRadiusLimit;
    const float fLimit = m_fSecondRadiusLimit;
    m_fClampedRadius = r;
    float fRadius = r;
    // A first limit of -1 or 0 offers no parent radius to scale by, so even the relative style is
    // then treated as absolute and uses the effective size scalar.
    if (fParentRadius == -1.0f || fParentRadius == 0.0f || RecordEnumeration(REC_BRANCH_RADIUS_STYLE) != 1)
    {
        fRadius = GetEffectiveSizeScalar() * r;
        m_fClampedRadius = fRadius;
    }
    else
    {
        // The relative style scales by the node's local scalar plus its own edit, not by the
        // effective size scalar that the absolute style uses.
        const float k = m_fLocalSizeScalar + GetCommonOffsetValue(COMMON_SIZE_SCALAR);
        fRadius = r * fParentRadius * k;
        // Without a second limit from the parent the plain radius stands: r x r_q would be negative.
        m_fClampedRadius = fLimit >= 0.0f ? r * fLimit * k : fRadius;
    }
    const bool bClamp = RecordBool(REC_BRANCH_CLAMP_RADIUS);
    // A limit of -1 skips the clamp, but a limit of 0 counts: with clamping on, it brings the
    // radius down to 0.
    if (fParentRadius >= 0.0f && bClamp)
    {
        fRadius = std::min(fParentRadius, fRadius);
    }
    if (fLimit >= 0.0f && bClamp && m_fClampedRadius > fLimit)
    {
        m_fClampedRadius = fLimit;
    }
    return fRadius;
}

float CSpineNode::GetRealStartAngle() const
{
    // The record counts in half turns: 0.5 is 90 degrees.
    return RecordFloat(REC_SPINE_START_ANGLE) * 180.0f;
}

// Carries the size of a hand-drawn node back into the generator's length property, then removes
// the variance and resets the parent and profile curves to a preset, creating those that do not
// exist.
void CSpineNode::AccountForHandDrawnSize()
{
    if (m_pGenerator == nullptr)
    {
        return;
    }
    auto* pLength = dynamic_cast<CSplineProperty*>(GetHost()->GetDerivedProperty(REC_SPINE_LENGTH));
    if (pLength == nullptr)
    {
        return;
    }
    const float s = GetSize();
    // With several generated nodes the length only grows, so a shorter node cannot shrink it for
    // the others. With exactly one node it follows the size both ways: a size of 30 replaces a
    // length of 50.
    if (!(s > pLength->m_fValue) && GetHost()->GetNumGeneratedNodes() != 1)
    {
        return;
    }
    if (pLength->m_fValue != s)
    {
        pLength->m_fValue = s;
    }
    if (pLength->m_fVariance != 0.0f)
    {
        pLength->m_fVariance = 0.0f;
    }
    if (pLength->GetNumParentSplines() == 0)
    {
        pLength->AllocateParentSpline();
    }
    if (OrlBezierSpline* pParentCurve = pLength->GetParentSpline(0))
    {
        pParentCurve->SelectPreset(OrlBezierSpline::PRESET_MAX);
    }
    OrlBezierSpline* pProfile = pLength->GetProfileSpline();
    if (pProfile == nullptr)
    {
        pProfile = pLength->AllocateProfileSpline();
    }
    if (pProfile != nullptr)
    {
        pProfile->SelectPreset(OrlBezierSpline::PRESET_MAX);
    }
    // Marked last, once the value, the variance and both curves have changed.
    pLength->MarkAsDirty();
}

// --- Materials ----------------------------------------------------------------------------------------------

bool CSpineNode::RecomputeSkinIfParentSkinChanged() const
{
    // The first ring of a welded node lies on the parent's surface, so its skin goes stale when
    // the parent's skin changes; an unwelded node does not ask for the recompute.
    return m_bWelded;
}

int CSpineNode::InheritMaterial(int nIndex, int& nUvSlot) const
{
    // A spine node's materials have no UV slot.
    nUvSlot = -10;
    switch (nIndex)
    {
        case REC_MATERIALS_BRANCH:
            return m_nBranchMaterialId;
        case REC_MATERIALS_CAP:
            return m_nCapMaterialId;
        case REC_MATERIALS_FROND:
            return m_nFrondMaterialId;
        default:
            return 0;
    }
}

bool CSpineNode::InheritMaterialId(int nIndex, int& nMaterialId)
{
    int nUvSlot = 0;
    nMaterialId = InheritMaterial(nIndex, nUvSlot);
    // The result tells whether the index is one of the material records, not whether a material
    // was found: a known record with no material gives true and an id of 0.
    return nIndex == REC_MATERIALS_BRANCH || nIndex == REC_MATERIALS_CAP || nIndex == REC_MATERIALS_FROND;
}

int CSpineNode::InheritMeshId(int nIndex)
{
    return nIndex == REC_MATERIALS_FROND ? m_nFrondMeshId : 0;
}

int CSpineNode::GetCapMaterialID() const
{
    // The override serves this node's own cap. InheritMaterial hands children the plain cap id, so
    // an override does not pass down.
    const int nOverride = m_acOffsetProperties[REC_PHYSICS_CAP_OVERRIDE].GetAsMaterial(m_vEdits);
    return nOverride != 0 ? nOverride : m_nCapMaterialId;
}

int CSpineNode::GetMeshId()
{
    // The record table names the alternate-value slot of the frond record; an index outside 0..2
    // falls back to slot 0. The generator's value from that slot is then combined with the node's
    // single offset value.
    const int nSlot = KindTables().m_vPropertyRecs[REC_MATERIALS_FROND].m_nAltValueIndex;
    const OrlVariant& cAlt = nSlot >= 0 && nSlot < 3 ? m_acAltValues[nSlot] : m_acAltValues[0];
    return COffsetProperty::GetAsMesh(cAlt, m_cAltOffsetValue);
}

int CSpineNode::GetMeshPropertyIndex()
{
    return REC_MATERIALS_FROND;
}

bool CSpineNode::IsTreatedAsLeaf() const
{
    // Leaf style counts only while fronds are switched on, and GetCollisionSphere follows this
    // answer.
    return RecordBool(REC_GEOMETRY_FROND) && RecordBool(REC_GEOMETRY_LEAF_STYLE_FRONDS);
}

void CSpineNode::UpdateMaterialIds()
{
    CNode* pParent = GetNodeParent();
    // The node's own material wins. An id of 0 asks the parent, which answers with its stored,
    // already resolved id, so one step covers a longer chain: a grandparent's 7 reaches the parent
    // first and then this node. Without a parent, or when the parent does not know the record, the
    // id stays 0.
    const auto Pick = [&](int nRecord)
    {
        const int nOwn = m_acOffsetProperties[nRecord].GetAsMaterial(m_vEdits);
        if (nOwn != 0 || pParent == nullptr)
        {
            return nOwn;
        }
        int nInherited = 0;
        return pParent->InheritMaterialId(nRecord, nInherited) ? nInherited : 0;
    };
    m_nBranchMaterialId = Pick(REC_MATERIALS_BRANCH);
    m_nCapMaterialId = Pick(REC_MATERIALS_CAP);
    m_nFrondMaterialId = Pick(REC_MATERIALS_FROND);
}

// --- Camera, conversion and levels of detail -----------------------------------------------------------------

void CSpineNode::GetCameraFocusInfo(OrlVec3& vecPosition, OrlMatrix3& matFrame)
{
    if (m_vLods.empty() || m_vLods.front()->m_apGeometry[PART_MAIN] == nullptr)
    {
        return;
    }
    const std::vector<CSpineVertex>& vSamples = m_vLods.front()->m_apGeometry[PART_MAIN]->m_vSamples;
    if (vSamples.empty())
    {
        return;
    }
    const CSpineVertex& cSample = vSamples.size() > 1 ? vSamples[1] : vSamples[0];
    matFrame = cSample.m_mFrame;
    vecPosition = cSample.m_vPosition;
}

void CSpineNode::GetAnchorDataForConversion(OrlVec3& vecPosition, float& fU, OrlVec3& vecDirection)
{
    if (m_vLods.empty() || m_vLods.front()->m_apGeometry[PART_MAIN] == nullptr)
    {
        return;
    }
    const SGeometry& sMain = *m_vLods.front()->m_apGeometry[PART_MAIN];
    // The position and U come from the skin and the direction from the samples, so both are
    // checked before anything is written; the caller gets all three outputs or none.
    if (sMain.m_pBranchSkin == nullptr || sMain.m_pBranchSkin->GetNumVertices() == 0 ||
        sMain.m_vSamples.empty())
    {
        return;
    }
    const CSkinVertex& cFirst = sMain.m_pBranchSkin->GetVertices()[0];
    vecPosition = cFirst.m_vecPosition;
    fU = cFirst.m_fU;
    vecDirection = sMain.m_vSamples.front().m_mFrame * OrlVec3::kUnitX;
}

void CSpineNode::ComputeLodValues(const CGenerator* pGenerator, const PropertyList& vProperties)
{
    if (pGenerator == nullptr)
    {
        return;
    }
    // The largest value a curve property can give a node: its value at the top of its parent curve,
    // plus its whole variance.
    const auto Largest = [&vProperties](int nRecord)
    {
        if (nRecord < 0 || static_cast<std::size_t>(nRecord) >= vProperties.size())
        {
            return 0.0f;
        }
        // A record that is not a curve property counts as 0, and every measure below that
        // multiplies by it becomes 0 too.
        auto* pCurve = dynamic_cast<CSplineProperty*>(vProperties[static_cast<std::size_t>(nRecord)]);
        if (pCurve == nullptr)
        {
            return 0.0f;
        }
        // Asking for the largest value can change the property: a missing parent curve is created
        // here and stays with it.
        if (pCurve->GetNumParentSplines() == 0)
        {
            pCurve->AllocateParentSpline();
        }
        float fTop = 1.0f;
        if (OrlBezierSpline* pParent = pCurve->GetParentSpline(0))
        {
            pParent->CreateEvenlySpacedPoints(true);
            fTop = pParent->GetMaxValue();
        }
        // The variance counts by its size, whatever its sign: a value of 10, a curve top of 0.8
        // and a variance of -3 give 11.
        return pCurve->m_fValue * fTop + std::fabs(pCurve->m_fVariance);
    };
    const float fLength = Largest(REC_SPINE_LENGTH);
    const float fRadius = Largest(REC_BRANCH_RADIUS);
    const float fWidth = Largest(REC_FROND_WIDTH);
    // The order is volume, radius, frond area, length, as GetLodValues hands it back. A length of
    // 10, a radius of 2 and a width of 4 give 40, 2, 20 and 10; the volume leaves out pi, so it is
    // a relative measure.
    dvkind::SetGeneratorLodBasis(
        *pGenerator, OrlVec4(fRadius * fLength * fRadius, fRadius, fLength * fWidth * 0.5f, fLength));
}

const OrlVec4* CSpineNode::GetLodValues(const CGenerator* pGenerator) const
{
    return dvkind::GeneratorLodBasis(pGenerator, *this);
}

// --- Texture-coordinate values ------------------------------------------------------------------------------

void CSpineNode::FillBaseTexCoordValues(STexCoordValues& sValues)
{
    dvkind::FillBaseTexCoordRecords(*this, sValues);
}

void CSpineNode::FillDetailTexCoordValues(STexCoordValues& sValues)
{
    dvkind::FillDetailTexCoordRecords(*this, sValues);
}

// --- Drawing ------------------------------------------------------------------------------------------------

void CSpineNode::Embarquerate() {}

// --- Constant answers and the alternate values --------------------------------------------------------------

int CSpineNode::GetMaterialSyncIndex()
{
    return REC_MATERIALS_SYNC_INDEX;
}

int CSpineNode::GetWindWeightPropertyIndex() const
{
    return REC_WIND_WEIGHT;
}

int CSpineNode::GetLodGroup() const
{
    return 5;
}

int CSpineNode::ArtDirectorSupport()
{
    return 2;
}

// The node keeps one alternate offset value whatever the slot.
void CSpineNode::SetAltOffsetValue(int /*nIndex*/, const OrlVariant& cValue)
{
    m_cAltOffsetValue = cValue;
}

bool CSpineNode::IsAltValueGenerated(int /*nIndex*/)
{
    // An offset of 0 means that the node has no alternate value of its own.
    return m_cAltOffsetValue.GetInt() == 0;
}

int CSpineNode::GetAltOffsetValue(int /*nIndex*/)
{
    return m_cAltOffsetValue.GetInt();
}

void CSpineNode::SetAltGeneratorValue(int nIndex, const OrlVariant& cValue)
{
    // An index outside the three slots is ignored here and reads as 0 in GetAltGeneratorValue.
    if (nIndex >= 0 && nIndex < 3)
    {
        m_acAltValues[nIndex] = cValue;
    }
}

int CSpineNode::GetAltGeneratorValue(int nIndex)
{
    return nIndex >= 0 && nIndex < 3 ? m_acAltValues[nIndex].GetInt() : 0;
}

// --- Cap settings ------------------------------------------------------------------------------------------

float dvspine::CapRecordFloat(const CSpineNode& cNode, int nRecord)
{
    return cNode.RecordFloat(nRecord);
}

float dvspine::CapRecordProfile(const CSpineNode& cNode, int nRecord, float fX)
{
    return cNode.RecordProfile(nRecord, fX);
}

void CSpineNode::InitCapSettings(const SLod& sLod, EParts ePart, CCap& cCap)
{
    const SGeometry* pGeometry = sLod.m_apGeometry[static_cast<std::size_t>(ePart)].get();
    // A missing or unsampled part leaves the cap untouched.
    if (pGeometry == nullptr || pGeometry->m_vSamples.empty())
    {
        return;
    }
    cCap.m_pNode = this;
    cCap.m_cLastSample = pGeometry->m_vSamples.back();
    // An arm's texture runs on from the trunk's.
    const SGeometry* pTrunk = sLod.m_apGeometry[PART_MAIN].get();
    // V starts where the tube's length ends: a trunk of 12 and an arm of 5 start the arm's cap at
    // 17, while the trunk's own cap starts at 12.
    cCap.m_fVStart = ePart != PART_MAIN && pTrunk != nullptr ? pTrunk->m_fLength + pGeometry->m_fLength
                                                             : pGeometry->m_fLength;
    cCap.m_fVRate = 0.075f;
    cCap.m_fSizeScalar = GetEffectiveSizeScalar();
    cCap.m_nAmountRecord = REC_DISPLACEMENT_CAP_AMOUNT;
    cCap.m_nRoughnessId = m_acOffsetProperties[REC_DISPLACEMENT_CAP_SOURCE].GetAsRoughness(m_vEdits);
    float fUOffset = RecordFloat(REC_DISPLACEMENT_CAP_U_OFFSET);
    float fVOffset = RecordFloat(REC_DISPLACEMENT_CAP_V_OFFSET);
    float fAngle = RecordFloat(REC_DISPLACEMENT_CAP_ANGLE);
    // Only the right part is varied, which lets the two caps of a fork differ while the main and
    // left caps keep the plain record values.
    if (ePart == PART_RIGHT)
    {
        // The same stream as the right cap's angle and slope: its third to fifth draws.
        CRandom cRandom(static_cast<unsigned int>(RecordSeed(REC_BIFURCATION_SEED)));
        const float w = RecordFloat(REC_BIFURCATION_CAP_VARIANCE);
        cRandom.GetNext();
        cRandom.GetNext();
        // Each draw in 0..1 is spread over -w..w: a draw of 0.75 with w = 0.2 adds 0.1. The order
        // angle, V, U is part of the result, since swapping two lines hands the same draws to
        // other values.
        fAngle += (2.0f * cRandom.GetNext() - 1.0f) * w;
        fVOffset += (2.0f * cRandom.GetNext() - 1.0f) * w;
        fUOffset += (2.0f * cRandom.GetNext() - 1.0f) * w;
    }
    cCap.SetRoughnessMapping(fUOffset, fVOffset, RecordFloat(REC_DISPLACEMENT_CAP_UV_TILE), fAngle);
    // Both sets go back to their defaults before they are filled, so nothing from an earlier use
    // of the cap carries over.
    cCap.m_sBaseTexCoords = STexCoordValues();
    cCap.m_sDetailTexCoords = STexCoordValues();
    FillBaseTexCoordValues(cCap.m_sBaseTexCoords);
    FillDetailTexCoordValues(cCap.m_sDetailTexCoords);
}
