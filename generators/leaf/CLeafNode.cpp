// The leaf's identity, construction, simple answers, the level-of-detail basis of its generators, its
// part in leaf collision and the wind resets.
#include "generators/leaf/CLeafNode.h"
#include "generators/kind/GeneratorLodBases.h"
#include "generators/kind/LeafWindGroups.h"

#include "generators/kind/WindCurves.h"

#include "model/node/RecordProperty.h"
#include "model/node/SPropertyRec.h"

#include "framework/CSplineProperty.h"
#include "framework/OrlBezierSpline.h"
#include "framework/OrlConsole.h"
#include "framework/OrlProperty.h"

#include <cmath>

namespace
{
// A reset gives the generator's lightmap weight 0 with a flat parent curve.
const dvkind::SLightmapReset c_aLightmapResets[] = {{CLeafNode::REC_LIGHTMAP_WEIGHT, 0.0f}};

} // namespace

// --- Identity ------------------------------------------------------------------------------------------

ORL_GUID CLeafNode::ClassId()
{
    return ORL_GUID{0x19E97B12u, 0x874Du, 0x4B6Du, {0xBB, 0x26, 0xF6, 0x6D, 0x42, 0x5C, 0x98, 0x30}};
}

ORL_GUID CLeafNode::GeneratorGuid()
{
    return ORL_GUID{0xFF6D32DCu, 0x3D7Cu, 0x4B70u, {0xBD, 0x94, 0xB5, 0xD7, 0x65, 0x31, 0x4A, 0x4A}};
}

const char* CLeafNode::TypeName()
{
    return "Leaf";
}

const dvkind::SMeshKindTraits& CLeafNode::MeshTraits()
{
    // Built once and returned by reference. The table points at c_aLightmapResets, whose static
    // storage keeps that pointer valid for the life of the program.
    static const dvkind::SMeshKindTraits s_sTraits = {{0.0f, 0.0f, 0.0f, 0.0f},
                                                      "/../app_data/generator_leaf.tga",
                                                      1,
                                                      "Leaves:Type",
                                                      c_aLightmapResets,
                                                      1,
                                                      false,
                                                      true};
    return s_sTraits;
}

// --- Construction --------------------------------------------------------------------------------------

CLeafNode::CLeafNode() = default;

CLeafNode::~CLeafNode() = default;

// The negative test comes first because the cast to an unsigned size would turn -1 into a huge
// index. The skin stays owned by its level, so callers must not delete it or keep it past a drop
// of that level.
CSkin* CLeafNode::LodSkin(int nLod)
{
    if (nLod < 0 || static_cast<std::size_t>(nLod) >= m_vLods.size())
    {
        return nullptr;
    }
    return m_vLods[static_cast<std::size_t>(nLod)].m_pSkin.get();
}

// --- Simple answers ------------------------------------------------------------------------------------

int CLeafNode::GetMeshId()
{
    return COffsetProperty::GetAsMesh(AltGeneratorVariant(0), AltOffsetVariant(0));
}

// The result is at least 1, since a maximum below the minimum counts as equal to it. Distances 2
// and 5 give 4; distances 5 and 2 give 1.
float CLeafNode::GetRelativeSizeFactor(const PropertyList& vProperties) const
{
    // Both distances are curve records on the generator: their value is the curve's own.
    const float fMin = RecordValue(vProperties, REC_MIN_DISTANCE);
    const float fMax = RecordValue(vProperties, REC_MAX_DISTANCE);
    return std::fabs(std::max(fMin, fMax) - fMin) + 1.0f;
}

// Leaves every output untouched, so a caller must look at the result before reading any of them.
bool CLeafNode::ComputeAnchorPoint(float /*fPercent*/, float /*fAnglePercent*/, int /*nAnchorIndex*/,
                                   OrlVec3& /*vecPosition*/, OrlMatrix3& /*matOrientation*/,
                                   OrlMatrix3& /*matAttachmentFrame*/, float& /*fStartDistance*/,
                                   float& /*fRadiusLimit*/, CNode::SWeldHints* /*pHints*/,
                                   unsigned int /*uiSeedId*/, CGenerator* /*pChildGenerator*/, bool /*bFlag*/)
{
    return false;
}

// The empty edit list is what keeps the node's own curve edits out of the result; passing m_vEdits
// would mix them in.
float CLeafNode::GeneratorProfile(int nRecord, float fX) const
{
    return m_acOffsetProperties[nRecord].EvaluateProfile(
        fX, dvkind::GeneratorProfileCurve(m_pGenerator, nRecord), std::vector<SEdit>());
}

float CLeafNode::BaseValue(int nRecord) const
{
    return m_acOffsetProperties[nRecord].GetBaseValueAsFloat();
}

// Reads the raw value from the node's edits, where BaseValue reads the value beneath them.
float CLeafNode::EditValue(int nRecord) const
{
    return m_acOffsetProperties[nRecord].GetRawPropertyValueAsFloat(m_vEdits);
}

// --- Level-of-detail basis -----------------------------------------------------------------------------

CLeafNode::SLodBasis CLeafNode::MakeLodBasis(float fValue, float fVariance, float fCurveMax, float fCurveMin)
{
    SLodBasis sBasis;
    sBasis.m_fMaxSize = fValue * fCurveMax + std::fabs(fVariance);
    sBasis.m_fMinSize = fValue * fCurveMin - std::fabs(fVariance);
    return sBasis;
}

// Derives the generator's size range from the property list and stores it under the generator,
// where GetLodValues looks it up. It must therefore run before any node of that generator asks for
// its basis.
void CLeafNode::ComputeLodValues(const CGenerator* pGenerator, const PropertyList& vProperties)
{
    if (pGenerator == nullptr)
    {
        return;
    }
    float fValue = 0.0f;
    float fVariance = 0.0f;
    // Neutral factors: a size without a parent curve keeps its value, widened only by the
    // variance.
    float fCurveMax = 1.0f;
    float fCurveMin = 1.0f;
    if (auto* pSize = dynamic_cast<CSplineProperty*>(RecordProperty(vProperties, REC_SIZE)))
    {
        fValue = pSize->m_fValue;
        fVariance = pSize->m_fVariance;
        if (OrlBezierSpline* pCurve = pSize->GetNumParentSplines() > 0 ? pSize->GetParentSpline(0) : nullptr)
        {
            // The curve's points are built before its extremes are read, so that maximum and
            // minimum describe the current curve.
            pCurve->CreateEvenlySpacedPoints(true);
            fCurveMax = pCurve->GetMaxValue();
            fCurveMin = pCurve->GetMinValue();
        }
    }
    else if (OrlProperty* pPlain = RecordProperty(vProperties, REC_SIZE))
    {
        // A size that is not a curve property has no variance or curve here, so the largest and
        // smallest sizes both equal the value.
        fValue = static_cast<float>(pPlain->GetAsDouble());
    }
    const SLodBasis sBasis = MakeLodBasis(fValue, fVariance, fCurveMax, fCurveMin);
    // Written even when the size record is missing; the basis is then all zeros rather than
    // absent.
    dvkind::SetGeneratorLodBasis(*pGenerator, OrlVec4(sBasis.m_fMaxSize, sBasis.m_fMinSize, 0.0f, 0.0f));
}

const OrlVec4* CLeafNode::GetLodValues(const CGenerator* pGenerator) const
{
    return dvkind::GeneratorLodBasis(pGenerator, *this);
}

// --- Leaf collision ------------------------------------------------------------------------------------

void CLeafNode::Cull(bool bCull)
{
    // Only records the verdict in an atomic flag; position and skins stay as they are.
    m_bCulled.store(bCull);
}

float CLeafNode::GetCullScalar() const
{
    return RecordFloat(REC_CULL_SCALAR);
}

float CLeafNode::GetSpreadScalar() const
{
    return RecordFloat(REC_SPREAD_SCALAR);
}

// Packs a sphere as centre in x, y, z and radius in w. With collision it is computed from level
// 0's skin, and bUseCullPosition is ignored.
OrlVec4 CLeafNode::GetPositionAndSize(bool bUseCullPosition, bool bWithCollision)
{
    if (bWithCollision)
    {
        // Stays all zeros when level 0 has no skin, for example after that level was dropped.
        OrlVec4 vecSphere(0.0f, 0.0f, 0.0f, 0.0f);
        if (const CSkin* pSkin = LodSkin(0))
        {
            pSkin->ComputeCollisionInfo(vecSphere);
        }
        return vecSphere;
    }
    const OrlVec3& vecAt = bUseCullPosition ? m_vecCullPosition : m_vecPosition;
    // The radius is a third of the width, so a leaf 3 wide collides with radius 1.
    return OrlVec4(vecAt.x, vecAt.y, vecAt.z, m_fWidth / 3.0f);
}

// Undoes the spread by moving the leaf back to its cull position. A leaf that ignores the spread,
// or one with edits of its own, stays where it is.
void CLeafNode::ResetCullPosition()
{
    if (RecordBool(REC_IGNORE_SPREAD) || !m_vEdits.empty())
    {
        return;
    }
    m_vecSpreadOffset = OrlVec3(0.0f, 0.0f, 0.0f);
    m_vecPosition = m_vecCullPosition;
    for (SLod& sLod : m_vLods)
    {
        // Dropped levels hold no skin. The others must all follow the new position, or the levels
        // of one leaf would sit in different places.
        if (sLod.m_pSkin != nullptr)
        {
            sLod.m_pSkin->SetPositionOffset(m_vecPosition, sLod.m_pSkin->HasRelativePositions());
        }
    }
}

// --- Wind resets ---------------------------------------------------------------------------------------

void CLeafNode::HandleWindWizardLeafWindGroup(const PropertyList& vProperties, int nGroup, bool bForce)
{
    auto* pWeight = dynamic_cast<CSplineProperty*>(RecordProperty(vProperties, REC_WIND_SCALAR));
    // The group is set first, and the curve is touched only if that succeeded. Group 1 then gets
    // the maximum preset, while other groups keep their weight curve unless bForce is set.
    if (dvkind::SetLeafWindGroup(pWeight, RecordProperty(vProperties, REC_WIND_GROUP), nGroup, 3) &&
        (nGroup == 1 || bForce))
    {
        pWeight->AllocateProfileSpline()->SelectPreset(OrlBezierSpline::PRESET_MAX);
        pWeight->MarkAsDirty();
    }
}

void CLeafNode::ResetWindWeightsForGenerator(const PropertyList& vProperties)
{
    dvkind::ResetWindWeightCurve(RecordProperty(vProperties, REC_WIND_SCALAR));
}

void CLeafNode::ResetWindWeightOffsetsForNode()
{
    // Puts the node's own wind weight offset back to the state its record row describes, then lets
    // the base class reset its share. The generator's curve is handled separately by
    // ResetWindWeightsForGenerator.
    m_acOffsetProperties[REC_WIND_SCALAR].Reset(GetPropertyRecs()[REC_WIND_SCALAR],
                                                GetNodeEditProperty(REC_WIND_SCALAR));
    CNode::ResetWindWeightOffsetsForNode();
}
