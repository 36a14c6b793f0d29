// Branch wind data: the wind record of every spine sample by wind mode, the model's wind anchor, the wind
// questions children and the model ask a branch, the wind-weight resets and the move of version-8 wind
// settings into the per-mode properties.
//
// Wind is organised in levels. A branch inherits its wind parent's record where it sits or, with its
// mode's Apply on and a level still free, originates the next level: it writes its own motion into that
// level's floats and keeps the inherited levels below. Parents are computed before their children, so a
// wind parent's LOD-0 samples and level are final when a child asks.

#include "generators/branch/CBranchNode.h"
#include "generators/kind/WindCurves.h"

#include "model/document/CMessageCatalogue.h"
#include "model/node/CNodeChildren.h"
#include "model/node/CNodeHost.h"
#include "model/node/SPropertyRec.h"

#include "framework/CSplineProperty.h"
#include "framework/OrlSysApp.h"
#include "scene/CWindStateMgr.h"

#include <algorithm>
#include <cmath>

namespace
{
using Dravolith::EWindMode;

// Computes the wind floats that the spine samples of a branch carry and answers questions about
// them. ComputeSecondaryWindData picks a routine by the model's wind mode; that routine asks the
// wind parent for its record and level, then either passes them on or writes a new level over
// them. LOD 0 has to be filled first, because it settles m_nWindLevel, and the other LODs reuse
// that level and LOD 0's spine ends and length. Children read the result through GetBranchWindData
// and GetWindPropagationData. The generator functions at the end work on property lists and follow
// the application's mode instead of the model's.
constexpr float c_fRateScale = 0.05f;
// Stands in for an inherited weight of exactly 0 once another level is stacked on top of it.
constexpr float c_fLowestLevelWeight = 0.0001f;

// The negated comparison sends a value that is not a number to 0 as well.
float Clamp01(float f)
{
    if (!(f > 0.0f))
    {
        return 0.0f;
    }
    return f >= 1.0f ? 1.0f : f;
}

// The fraction, taken toward zero.
float Fraction(float f)
{
    // Keeps the sign: -1.25 gives -0.25.
    return f - std::trunc(f);
}

// The application's wind mode; off without an application.
EWindMode ApplicationWindMode()
{
    return OrlSysApp::m_pOrlSysApp != nullptr ? OrlSysApp::m_pOrlSysApp->GetWindMode() : Dravolith::OFF;
}

// Any index outside the list gives null, including the -1 of BranchWindApplyRecord, so callers
// need only test the pointer.
OrlProperty* PropertyAt(const CNode::PropertyList& vProperties, int nIndex)
{
    return nIndex >= 0 && static_cast<std::size_t>(nIndex) < vProperties.size()
               ? vProperties[static_cast<std::size_t>(nIndex)]
               : nullptr;
}

// The Apply record of the modes in which a generator switches branch wind; -1 for the others.
int BranchWindApplyRecord(EWindMode eMode)
{
    if (Dravolith::IsLegacyWindMode(eMode))
    {
        return CBranchNode::REC_WIND_LEGACY_APPLY;
    }
    if (eMode == Dravolith::SDK)
    {
        return CBranchNode::REC_WIND_GAMES_APPLY;
    }
    if (eMode == Dravolith::VFX)
    {
        return CBranchNode::REC_WIND_VFX_APPLY;
    }
    return -1;
}

// The positions of LOD 0's first and last samples (the LOD being filled when LOD 0 has none).
void SpineEnds(const std::vector<CSpineVertex>& vLod0, const std::vector<CSpineVertex>& vOwn,
               OrlVec3& vecBase, OrlVec3& vecTip)
{
    // One of the two lists must hold a sample; ComputeSecondaryWindData ensures it by returning
    // early when the LOD being filled is empty.
    const std::vector<CSpineVertex>& v = vLod0.empty() ? vOwn : vLod0;
    vecBase = v.front().m_vPosition;
    vecTip = v.back().m_vPosition;
}

OrlVec3 Direction(const OrlVec3& vecBase, const OrlVec3& vecTip)
{
    OrlVec3 d = vecTip - vecBase;
    d.Normalize();
    return d;
}

// x grown towards q x by t: x + (q x - x) t. An ancestor of no size hands its weight on unchanged.
float ScaleWeight(float x, float fNumerator, float fDenominator, float t)
{
    if (fDenominator == 0.0f)
    {
        return x;
    }
    // With x = 2, sizes 3 over 2 and t = 0.5, q is 1.5 and the result is 2 + (3 - 2) * 0.5 = 2.5.
    // At t = 0 the weight is unchanged.
    const float q = fNumerator / fDenominator;
    return x + (q * x - x) * t;
}
} // namespace

// --- Filling the samples ----------------------------------------------------------------------------------------

Dravolith::EWindMode CBranchNode::ModelWindMode() const
{
    CNodeModelHost* pModel = GetModelHost();
    return pModel != nullptr ? static_cast<EWindMode>(pModel->GetWindStateMgr().GetMode())
                             : SBranchWindData::GetDefaultMode();
}

SBranchWindData CBranchNode::InheritWindData(const SLod& sLod, Dravolith::EWindMode eMode, int& nLevel)
{
    SBranchWindData sData(eMode);
    if (Dravolith::IsLegacyWindMode(eMode))
    {
        // Only the first four floats are used in the legacy modes; clearing them makes a branch
        // without a wind parent start from no wind.
        std::fill(sData.m_afData, sData.m_afData + 4, 0.0f);
    }
    nLevel = 0;
    CNode* pParent = GetNodeParent();
    CNode* pWindParent = pParent != nullptr ? pParent->GetWeldParent() : nullptr;
    if (pWindParent != nullptr)
    {
        // Asked at the branch's own position on its parent; the call also reports the parent's
        // level through nLevel.
        sData = pWindParent->GetBranchWindData(GetAdjustedPosition(), m_nAnchorIndex, m_uiSeedId, nLevel,
                                               m_bExtension.load());
    }
    // Recognised by address. The other LODs inherit the same data but leave the level alone, since
    // LOD 0 may already have raised it.
    if (&sLod == &m_cLod0)
    {
        m_nWindLevel = nLevel;
    }
    return sData;
}

// Fills the wind record of one LOD. The origin flag is cleared on each call, so the routine for
// the mode has to set it again for whichever LOD it fills. A mode without a routine leaves the
// samples as they are.
void CBranchNode::ComputeSecondaryWindData(SLod& sLod)
{
    if (sLod.m_cGeometry.m_vSamples.empty())
    {
        return;
    }
    m_bWindOrigin = false;
    const EWindMode eMode = ModelWindMode();
    if (Dravolith::IsLegacyWindMode(eMode))
    {
        ComputeSecondaryWindDataLegacy(sLod);
    }
    else if (eMode == Dravolith::SDK)
    {
        ComputeSecondaryWindDataSdk(sLod);
    }
    else if (eMode == Dravolith::VFX)
    {
        ComputeSecondaryWindDataVfx(sLod);
    }
    else if (eMode == Dravolith::ENGINE)
    {
        ComputeSecondaryWindDataVertexColor(sLod);
    }
}

void CBranchNode::ComputeSecondaryWindDataLegacy(SLod& sLod)
{
    std::vector<CSpineVertex>& vSamples = sLod.m_cGeometry.m_vSamples;
    int nParentLevel = 0;
    const SBranchWindData sParent = InheritWindData(sLod, ModelWindMode(), nParentLevel);
    // Legacy wind has two levels, so a branch whose parent is already on level 2 can only pass on
    // what it inherits.
    if (!RecordBool(REC_WIND_LEGACY_APPLY) || nParentLevel > 1)
    {
        for (CSpineVertex& sSample : vSamples)
        {
            std::copy(sParent.m_afData, sParent.m_afData + 4, sSample.m_sWindData.m_afData);
        }
        return;
    }
    m_nWindLevel = nParentLevel + 1;

    const float fRotation = RecordFloat(REC_WIND_LEGACY_ROTATION);
    OrlMatrix3 matRotation(true);
    // The rotation record counts whole turns: 0.25 turns the sample frames by 90 degrees.
    matRotation.RotateZ(360.0f * fRotation);
    OrlVec3 vecSum(0.0f, 0.0f, 0.0f);
    for (const CSpineVertex& sSample : vSamples)
    {
        // Adds up the turned X axes along the spine, so the whole branch shares one averaged
        // direction.
        vecSum = vecSum + (sSample.m_mFrame * matRotation) * OrlVec3::kUnitX;
    }
    vecSum.Normalize();
    const float fPacked = PackNormalizedFloat(vecSum);

    const float fWeight = RecordFloat(REC_WIND_LEGACY_WEIGHT);
    float afOwn[4] = {0.0f, 0.0f, 0.0f, 0.0f};
    if (m_nWindLevel == 1)
    {
        afOwn[0] = fWeight;
        afOwn[1] = fPacked;
    }
    else if (m_nWindLevel == 2)
    {
        // Level 2 keeps the parent's weight and direction in the first pair and puts its own in
        // the second.
        afOwn[0] = sParent.m_afData[0];
        afOwn[1] = sParent.m_afData[1];
        afOwn[2] = fWeight;
        afOwn[3] = fPacked;
    }
    // The same for all samples, and without sign: rotations of 0.25, -0.25 and 1.25 all give 0.25.
    const float fFraction = Fraction(std::fabs(fRotation));
    for (CSpineVertex& sSample : vSamples)
    {
        const float c = std::max(0.0f, RecordProfile(REC_WIND_LEGACY_WEIGHT, sSample.m_fPercent));
        float* w = sSample.m_sWindData.m_afData;
        std::copy(afOwn, afOwn + 4, w);
        if (m_nWindLevel == 1)
        {
            // One float carries two values: the weight in whole thousandths and the rotation in
            // the fraction. A curve value of 0.5, a weight of 0.5 and a rotation of 0.25 give 250
            // + 0.25 = 250.25. Truncating the weight keeps its own fraction out of the rotation.
            w[0] = std::trunc(c * afOwn[0] * 1000.0f) + fFraction;
        }
        else if (m_nWindLevel == 2)
        {
            w[2] = std::trunc(c * afOwn[2] * 1000.0f) + fFraction;
        }
    }
}

void CBranchNode::ComputeSecondaryWindDataSdk(SLod& sLod)
{
    std::vector<CSpineVertex>& vSamples = sLod.m_cGeometry.m_vSamples;
    int nParentLevel = 0;
    SBranchWindData sData = InheritWindData(sLod, Dravolith::SDK, nParentLevel);
    // Covers the branch that starts no level of its own; the weight loop further down overwrites
    // it for one that does.
    for (CSpineVertex& sSample : vSamples)
    {
        sSample.m_sWindData = sData;
    }
    // Floats 10 and 11 hold the distances accumulated for levels 1 and 2, and continue from the
    // parent's values.
    float fChain1 = sData.m_afData[10];
    float fChain2 = sData.m_afData[11];

    if (RecordBool(REC_WIND_GAMES_APPLY) && nParentLevel <= 1)
    {
        // Level, offset and message are handled for LOD 0 alone. Repeating them would raise the
        // message again for each LOD.
        if (&sLod == &m_cLod0)
        {
            m_nWindLevel = nParentLevel + 1;
            const int nOffset = RecordInt(REC_WIND_GAMES_LEVEL_OFFSET);
            if (nOffset != 0)
            {
                // An offset on a branch that is not on level 1 is reported but still applied.
                if (m_nWindLevel != 1)
                {
                    ReportNewMessage(static_cast<EMessage>(c_nMsgWindLevelSkip));
                }
                m_nWindLevel += nOffset;
            }
        }
        OrlVec3 vecBase;
        OrlVec3 vecTip;
        // Taken from LOD 0, so all LODs carry the same tip and direction.
        SpineEnds(m_cLod0.m_cGeometry.m_vSamples, vSamples, vecBase, vecTip);
        const OrlVec3 d = Direction(vecBase, vecTip);
        float* D = sData.m_afData;
        // Level 1 owns floats 0 to 2 for its tip, 3 for the weight, 8 for the direction and 10 for
        // the distance; level 2 owns 4 to 6, 7, 9 and 11. A level moved past 2 by the offset
        // matches neither block and writes nothing of its own.
        if (m_nWindLevel == 1)
        {
            m_bWindOrigin = true;
            D[0] = vecTip.x;
            D[1] = vecTip.y;
            D[2] = vecTip.z;
            D[8] = PackNormalizedFloat(d);
            // Level 1 fills the direction of level 2 with straight up until a level 2 branch
            // replaces it.
            D[9] = PackNormalizedFloat(OrlVec3::kUnitZ);
            D[10] = 0.0f;
            D[11] = 0.0f;
        }
        else if (m_nWindLevel == 2)
        {
            m_bWindOrigin = true;
            D[4] = vecTip.x;
            D[5] = vecTip.y;
            D[6] = vecTip.z;
            D[9] = PackNormalizedFloat(d);
            D[11] = 0.0f;
        }

        const bool bAnatomical = RecordEnumeration(REC_WIND_GAMES_WEIGHT_STYLE) == 1;
        // An amount of 0.4 gives 0.02 per unit of length.
        const float fRate = RecordFloat(REC_WIND_GAMES_WEIGHT_AMOUNT) * c_fRateScale;
        const float fValue = RecordFloat(REC_WIND_GAMES_WEIGHT_VALUE);
        float fRun = 0.0f;
        for (std::size_t i = 0; i < vSamples.size(); ++i)
        {
            CSpineVertex& sSample = vSamples[i];
            sSample.m_sWindData = sData;
            float fWeight = 0.0f;
            float fDistance = 0.0f;
            if (!bAnatomical)
            {
                // In this style the weight follows the curve over the sample's position, and the
                // distance stays 0.
                fWeight = Clamp01(fValue * RecordProfile(REC_WIND_GAMES_WEIGHT_VALUE, sSample.m_fPercent));
            }
            else if (i > 0 && fRate > 0.0f && m_fRadius > 0.0f)
            {
                // The first sample has no predecessor, so its distance and weight stay 0. With a
                // rate of 0.02 and samples at lengths 0, 5 and 10 the distances are 0, 0.1 and
                // 0.2, and the curve turns them into weights.
                fRun += (sSample.m_fLength - vSamples[i - 1].m_fLength) * fRate;
                fDistance = fRun;
                fWeight = Clamp01(RecordProfile(REC_WIND_GAMES_WEIGHT_AMOUNT, fDistance));
            }
            float* w = sSample.m_sWindData.m_afData;
            if (m_nWindLevel == 1)
            {
                w[3] = fWeight;
                w[10] = fDistance;
            }
            else if (m_nWindLevel == 2)
            {
                w[7] = fWeight;
                w[11] = fDistance;
            }
        }
        // Picks up the distances that starting a level has reset, so the loop below does not
        // continue from the old values.
        fChain1 = D[10];
        fChain2 = D[11];
    }

    // The chain distances grow along the branch at the rates of the level origins above it.
    SWindPropagationData sLevel1;
    SWindPropagationData sLevel2;
    if (CNode* pParent = GetNodeParent())
    {
        if (CNode* pWindParent = pParent->GetWeldParent())
        {
            // Answered by the nearest ancestor that started the level; it supplies both the rate
            // of growth and the curve that turns distance into weight.
            sLevel1 = pWindParent->GetWindPropagationData(1);
            sLevel2 = pWindParent->GetWindPropagationData(2);
        }
    }
    // The origins are only read: their weight curves answer the accumulated distances.
    CNode* pOrigin1 = const_cast<CNode*>(sLevel1.m_pOrigin);
    CNode* pOrigin2 = const_cast<CNode*>(sLevel2.m_pOrigin);
    // The first sample keeps the inherited values, which joins the branch to its parent without a
    // jump.
    for (std::size_t i = 1; i < vSamples.size(); ++i)
    {
        const float fDelta = vSamples[i].m_fLength - vSamples[i - 1].m_fLength;
        float* w = vSamples[i].m_sWindData.m_afData;
        // Tests the parent's level, not the branch's own, so only inherited levels are continued.
        // A branch starting level 2 has its level 1 floats advanced here and keeps its own in 7
        // and 11.
        if (nParentLevel >= 1)
        {
            // An inherited distance of 0.3, a rate of 0.02 and a step of 5 give 0.4. Without an
            // origin the distance itself serves as the weight.
            fChain1 += fDelta * sLevel1.m_fRate;
            w[3] = pOrigin1 != nullptr ? Clamp01(pOrigin1->AdjustWindWeight(fChain1)) : fChain1;
            w[10] = fChain1;
        }
        if (nParentLevel >= 2)
        {
            fChain2 += fDelta * sLevel2.m_fRate;
            w[7] = pOrigin2 != nullptr ? Clamp01(pOrigin2->AdjustWindWeight(fChain2)) : fChain2;
            w[11] = fChain2;
        }
    }
}

void CBranchNode::ComputeSecondaryWindDataVfx(SLod& sLod)
{
    const float fScale = RecordFloat(REC_WIND_VFX_INHERITED_WEIGHT_SCALE);
    ComputeLayeredWindData(sLod, Dravolith::VFX, REC_WIND_VFX_APPLY, REC_WIND_VFX_WEIGHT,
                           REC_WIND_VFX_LEVEL_OFFSET, fScale);
}

// This mode has no level offset record, which the -1 tells ComputeLayeredWindData, and it does not
// scale inherited weights further.
void CBranchNode::ComputeSecondaryWindDataVertexColor(SLod& sLod)
{
    ComputeLayeredWindData(sLod, Dravolith::ENGINE, REC_WIND_ENGINE_APPLY, REC_WIND_ENGINE_WEIGHT, -1, 1.0f);
}

void CBranchNode::ComputeLayeredWindData(SLod& sLod, Dravolith::EWindMode eMode, int nApply, int nWeight,
                                         int nLevelOffset, float fInheritedScale)
{
    std::vector<CSpineVertex>& vSamples = sLod.m_cGeometry.m_vSamples;
    int nParentLevel = 0;
    SBranchWindData sData = InheritWindData(sLod, eMode, nParentLevel);
    // Four levels fit into the record, so a branch whose parent is on level 4 passes the record on
    // unchanged.
    if (!RecordBool(nApply) || nParentLevel > 3)
    {
        for (CSpineVertex& sSample : vSamples)
        {
            sSample.m_sWindData = sData;
        }
        return;
    }
    // Other LODs take the level from m_nWindLevel as LOD 0 left it, which is why LOD 0 must be
    // computed before them.
    if (&sLod == &m_cLod0)
    {
        m_nWindLevel = nParentLevel + 1;
        const int nOffset = nLevelOffset >= 0 ? RecordInt(nLevelOffset) : 0;
        if (nOffset != 0)
        {
            if (m_nWindLevel != 1)
            {
                ReportNewMessage(static_cast<EMessage>(c_nMsgWindLevelSkip));
            }
            m_nWindLevel += nOffset;
        }
    }
    const int L = m_nWindLevel;
    // An offset can move the level out of the range of slots, and then no slot may be written.
    const bool bOwnLevel = L >= 1 && L <= 4;

    // Every LOD carries the node's own origin, as LOD 0 does.
    float* D = sData.m_afData;
    if (bOwnLevel)
    {
        m_bWindOrigin = true;
        // Three floats belong to a level: origin, direction and weight. Level 3 starts at slot 6
        // and uses floats 6, 7 and 8, so D[nSlot - 1] below is the weight of the level beneath.
        const int nSlot = 3 * (L - 1);
        D[nSlot] = PackArbitraryVector(m_vecStartPosition);
        if (L >= 2 && D[nSlot - 1] == 0.0f)
        {
            D[nSlot - 1] = c_fLowestLevelWeight;
        }
    }
    OrlVec3 d = OrlVec3::kUnitZ;
    if (bOwnLevel)
    {
        OrlVec3 vecBase;
        OrlVec3 vecTip;
        SpineEnds(m_cLod0.m_cGeometry.m_vSamples, vSamples, vecBase, vecTip);
        d = Direction(vecBase, vecTip);
    }
    const float fPacked = PackNormalizedFloat(d);

    const float s = fInheritedScale * (m_bExtension.load() ? 2.0f : 1.0f);
    // LOD 0's length is used for all LODs, so the weights do not change with the level of detail.
    const float K = m_cLod0.m_cGeometry.m_fLength;
    CNode* pParent = GetNodeParent();
    CNode* pWindParent = pParent != nullptr ? pParent->GetWeldParent() : nullptr;
    CNode* pGrandParent = pWindParent != nullptr ? pWindParent->GetNodeParent() : nullptr;
    CNode* pGreatGrandParent = pGrandParent != nullptr ? pGrandParent->GetNodeParent() : nullptr;
    // An ancestor that does not exist counts as size 0.
    const float S = GetSize();
    const float Sp = pWindParent != nullptr ? pWindParent->GetSize() : 0.0f;
    const float Sg = pGrandParent != nullptr ? pGrandParent->GetSize() : 0.0f;
    const float Sgg = pGreatGrandParent != nullptr ? pGreatGrandParent->GetSize() : 0.0f;
    const float fValue = RecordFloat(nWeight);
    // Length from the start of the chain to the tip of this branch: the distance already covered
    // at its start plus its own spine.
    const float fChain = m_fSpineLength + m_fStartDistance;

    for (CSpineVertex& sSample : vSamples)
    {
        const float c = RecordProfile(nWeight, sSample.m_fPercent);
        sSample.m_sWindData = sData;
        // Grows along the spine, so the inherited weights join the parent's at the base. With s =
        // 1, halfway up a spine of length 1 that starts at distance 3, t is 0.5 * 3 / 4 = 0.375.
        float t = s * sSample.m_fPercent;
        if (fChain > 0.0f)
        {
            t *= m_fStartDistance / fChain;
        }
        // With a curve value of 1, a weight record of 0.5 and a length of 4 the weight is 1.0.
        const float w = 0.5f * c * fValue * K;
        float* f = sSample.m_sWindData.m_afData;
        switch (L)
        {
            case 1:
                f[1] = fPacked;
                f[2] = w;
                break;
            case 2:
                // A branch of size 1 on a parent of size 2 has a ratio of 1.5, so at t = 0.5 an
                // inherited weight of 0.2 becomes 0.25.
                f[2] = ScaleWeight(f[2], S + Sp, Sp, t);
                f[4] = fPacked;
                f[5] = w;
                break;
            case 3:
                // Without the ancestors the ratios need, the inherited weights stay as they are;
                // the branch's own direction and weight are written either way.
                if (pGrandParent != nullptr)
                {
                    f[5] = ScaleWeight(f[5], S + Sp, Sp, t);
                    f[2] = ScaleWeight(f[2], S + Sp + Sg, Sg + Sp, t);
                }
                f[7] = fPacked;
                f[8] = w;
                break;
            case 4:
                if (pGrandParent != nullptr && pGreatGrandParent != nullptr)
                {
                    f[8] = ScaleWeight(f[8], S + Sp, Sp, t);
                    f[5] = ScaleWeight(f[5], S + Sp + Sg, Sp + Sg, t);
                    f[2] = ScaleWeight(f[2], S + Sp + Sg + Sgg, Sgg + Sg + Sp, t);
                }
                f[10] = fPacked;
                f[11] = w;
                break;
            // Reached when the offset moved the level out of range; the sample keeps the inherited
            // record.
            default:
                break;
        }
    }
}

void CBranchNode::ComputeSecondaryWindAnchor(OrlVec3& vecSum, int& nCount, OrlVec4& vecMaxLength,
                                             float& fExtra)
{
    // Branches that are not placed, pruned or deleted add nothing, and the base class is not
    // called for them either.
    if (!m_bValidPosition.load() || m_bPruned.load() || m_bDeleted.load())
    {
        return;
    }
    // Only level 1 branches contribute a position and a count to the anchor. The longest spine of
    // each level is kept in its own component, x for level 1 through w for level 4.
    switch (m_nWindLevel)
    {
        case 1:
            vecSum = vecSum + m_vecStartPosition;
            ++nCount;
            vecMaxLength.x = std::max(vecMaxLength.x, m_fSpineLength);
            break;
        case 2:
            vecMaxLength.y = std::max(vecMaxLength.y, m_fSpineLength);
            break;
        case 3:
            vecMaxLength.z = std::max(vecMaxLength.z, m_fSpineLength);
            break;
        case 4:
            vecMaxLength.w = std::max(vecMaxLength.w, m_fSpineLength);
            break;
        default:
            break;
    }
    CNode::ComputeSecondaryWindAnchor(vecSum, nCount, vecMaxLength, fExtra);
}

// --- Questions of children and the model ------------------------------------------------------------------------

float CBranchNode::LerpLegacyWeightCode(float fLower, float fUpper, float t)
{
    // The whole parts are interpolated as they are: going through thousandths in single precision loses
    // a unit on some midpoints.
    const float fLowerWhole = std::trunc(fLower);
    const float fUpperWhole = std::trunc(fUpper);
    // The fraction holds a rotation, not part of the weight, so it is taken from the lower code
    // and not blended: 200.25 and 400.25 at t = 0.5 give 300.25.
    return std::trunc(fLowerWhole + (fUpperWhole - fLowerWhole) * t) + Fraction(fLower);
}

SBranchWindData CBranchNode::GetBranchWindData(float fPercent, int /*nAnchorIndex*/,
                                               unsigned int /*uiSeedId*/, int& nLevel, bool bExtension)
{
    const EWindMode eMode = ModelWindMode();
    // Set before the early returns, so the caller learns the level on each path.
    nLevel = m_nWindLevel;
    SBranchWindData sResult(eMode);
    const std::vector<CSpineVertex>& vSamples = m_cLod0.m_cGeometry.m_vSamples;
    // An extension continues the branch from its tip, so it takes the last record whatever the
    // percent.
    if (bExtension && !vSamples.empty())
    {
        return vSamples.back().m_sWindData;
    }
    const CSpineVertex* pUpper = nullptr;
    const CSpineVertex* pLower = nullptr;
    float t = 1.0f;
    const bool bFound = FindPointOnSpine(fPercent, pUpper, pLower, t, nullptr, false, false);
    if (eMode == Dravolith::SDK || eMode == Dravolith::VFX)
    {
        if (bFound)
        {
            // These two modes hand out the upper sample's record whole, without interpolating.
            return pUpper->m_sWindData;
        }
        // When the spine search fails, a percent at or beyond an end still gets that end's record;
        // anything strictly between gets the default record.
        if (!vSamples.empty())
        {
            if (fPercent >= 1.0f)
            {
                return vSamples.back().m_sWindData;
            }
            if (fPercent <= 0.0f)
            {
                return vSamples.front().m_sWindData;
            }
        }
        return sResult;
    }
    float* r = sResult.m_afData;
    if (!bFound)
    {
        std::fill(r, r + 4, 0.0f);
        return sResult;
    }
    const float* lo = pLower->m_sWindData.m_afData;
    const float* hi = pUpper->m_sWindData.m_afData;
    // The weight codes need their whole and fractional parts treated separately, while the packed
    // directions are blended directly.
    r[0] = LerpLegacyWeightCode(lo[0], hi[0], t);
    r[1] = lo[1] + (hi[1] - lo[1]) * t;
    r[2] = LerpLegacyWeightCode(lo[2], hi[2], t);
    r[3] = lo[3] + (hi[3] - lo[3]) * t;
    return sResult;
}

int CBranchNode::GetBranchWindLevel()
{
    return m_nWindLevel;
}

int CBranchNode::GetWindOriginationLevel()
{
    // 0 for a branch that merely passes inherited wind on, even though its level is then above 0.
    return m_nWindLevel > 0 && m_bWindOrigin ? m_nWindLevel : 0;
}

CNode::SWindPropagationData CBranchNode::GetWindPropagationData(int nLevel)
{
    // The search climbs through the parents until a branch that started the level answers. With no
    // such ancestor the caller gets a default record.
    if (m_nWindLevel == nLevel && m_bWindOrigin)
    {
        SWindPropagationData sData;
        sData.m_pOrigin = this;
        // The rate must match the one the origin used for its own samples. In the other weight
        // style it is 0, so distances stop growing below this branch.
        sData.m_fRate = RecordEnumeration(REC_WIND_GAMES_WEIGHT_STYLE) == 1
                            ? RecordFloat(REC_WIND_GAMES_WEIGHT_AMOUNT) * c_fRateScale
                            : 0.0f;
        return sData;
    }
    CNode* pParent = GetNodeParent();
    return pParent != nullptr ? pParent->GetWindPropagationData(nLevel) : SWindPropagationData();
}

float CBranchNode::AdjustWindWeight(float fWeight)
{
    // The argument is an accumulated distance that is looked up on the curve. The result is not
    // limited here; ComputeSecondaryWindDataSdk clamps it.
    return RecordProfile(REC_WIND_GAMES_WEIGHT_AMOUNT, fWeight);
}

int CBranchNode::GetWindWeightPropertyIndex() const
{
    // Follows the application's mode, and modes other than legacy and SDK share the VFX weight
    // record.
    const EWindMode eMode = ApplicationWindMode();
    if (Dravolith::IsLegacyWindMode(eMode))
    {
        return REC_WIND_LEGACY_WEIGHT;
    }
    return eMode == Dravolith::SDK ? REC_WIND_GAMES_WEIGHT_VALUE : REC_WIND_VFX_WEIGHT;
}

int CBranchNode::GetAutoWindWeightPropertyIndex() const
{
    return REC_WIND_GAMES_WEIGHT_AMOUNT;
}

int CBranchNode::GetWindWeightStyleIndex() const
{
    return REC_WIND_GAMES_WEIGHT_STYLE;
}

bool CBranchNode::BranchWindEnabledOnGenerator(const PropertyList& vProperties)
{
    OrlProperty* pApply = PropertyAt(vProperties, BranchWindApplyRecord(ApplicationWindMode()));
    if (pApply == nullptr)
    {
        return false;
    }
    // The property's data is pulled before its value is read.
    pApply->PullData();
    return static_cast<bool>(*pApply);
}

void CBranchNode::SetBranchWindEnabledOnGenerator(const PropertyList& vProperties, bool bEnabled)
{
    // Does nothing in a mode without an Apply record or when the list is too short to hold it.
    if (OrlProperty* pApply = PropertyAt(vProperties, BranchWindApplyRecord(ApplicationWindMode())))
    {
        pApply->SetAsBool(bEnabled);
    }
}

// Answers the first sample's record for a branch with sub-division data, and a default record for
// one without it or without samples.
SBranchWindData CBranchNode::GetWindConstructionData()
{
    // The sub-division faces are built from LOD 0's samples, which keep their records until LOD 0 is
    // sampled again.
    if (m_pSubDData == nullptr || m_cLod0.m_cGeometry.m_vSamples.empty())
    {
        return SBranchWindData();
    }
    return m_cLod0.m_cGeometry.m_vSamples.front().m_sWindData;
}

// --- Resets and older documents ---------------------------------------------------------------------------------

void CBranchNode::ResetWindWeightsForGenerator(const PropertyList& vProperties)
{
    const EWindMode eMode = ApplicationWindMode();
    if (Dravolith::IsLegacyWindMode(eMode))
    {
        dvkind::ResetWindWeightCurve(PropertyAt(vProperties, REC_WIND_LEGACY_WEIGHT));
        dvkind::ResetWindRotationCurve(PropertyAt(vProperties, REC_WIND_LEGACY_ROTATION));
    }
    else if (eMode == Dravolith::SDK)
    {
        // Both weight curves are reset, whichever weight style is in use.
        dvkind::ResetWindWeightCurve(PropertyAt(vProperties, REC_WIND_GAMES_WEIGHT_VALUE));
        dvkind::ResetWindWeightCurve(PropertyAt(vProperties, REC_WIND_GAMES_WEIGHT_AMOUNT));
    }
    else if (eMode == Dravolith::VFX)
    {
        dvkind::ResetWindWeightCurve(PropertyAt(vProperties, REC_WIND_VFX_WEIGHT));
    }
    else if (eMode == Dravolith::ENGINE)
    {
        dvkind::ResetWindWeightCurve(PropertyAt(vProperties, REC_WIND_ENGINE_WEIGHT));
    }
}

void CBranchNode::ResetWindWeightOffsetsForNode()
{
    // Unlike the generator's reset, this follows the model's mode and touches only the node's own
    // offsets.
    const EWindMode eMode = ModelWindMode();
    std::vector<int> vRecords;
    if (Dravolith::IsLegacyWindMode(eMode))
    {
        vRecords = {REC_WIND_LEGACY_WEIGHT, REC_WIND_LEGACY_ROTATION};
    }
    else if (eMode == Dravolith::SDK)
    {
        vRecords = {REC_WIND_GAMES_WEIGHT_VALUE, REC_WIND_GAMES_WEIGHT_AMOUNT};
    }
    else if (eMode == Dravolith::VFX)
    {
        vRecords = {REC_WIND_VFX_WEIGHT};
    }
    else if (eMode == Dravolith::ENGINE)
    {
        vRecords = {REC_WIND_ENGINE_WEIGHT};
    }
    const std::vector<SPropertyRec>& vRecs = GetPropertyRecs();
    for (int nRecord : vRecords)
    {
        // One record number indexes the offsets, the property records and the edit properties
        // alike, so the three must keep the same order.
        m_acOffsetProperties[nRecord].Reset(vRecs[static_cast<std::size_t>(nRecord)],
                                            GetNodeEditProperty(nRecord));
    }
    CNode::ResetWindWeightOffsetsForNode();
}

void CBranchNode::RecoverWindDataFromV8(CGenerator* pGenerator)
{
    if (pGenerator == nullptr)
    {
        return;
    }
    // Looks up a property of the generator by record number; the result is tested before use, so a
    // missing property is skipped.
    const auto Source = [&](int nRecord)
    { return HostOf(pGenerator)->GetDerivedProperty(static_cast<unsigned int>(nRecord)); };
    const auto CopyCurve = [&](CSplineProperty* pFrom, int nTarget)
    {
        // The cast yields null for a missing property as well as for one that is not a curve, and
        // in both cases nothing is copied.
        CSplineProperty* pTo = dynamic_cast<CSplineProperty*>(Source(nTarget));
        if (pFrom != nullptr && pTo != nullptr)
        {
            *pTo = *pFrom;
        }
    };

    if (OrlProperty* pApply = Source(REC_WIND_V8_APPLY))
    {
        pApply->PullData();
        const bool bApply = static_cast<bool>(*pApply);
        // One old switch governed all modes, so its value goes to the Apply record of each.
        for (int nTarget :
             {REC_WIND_VFX_APPLY, REC_WIND_GAMES_APPLY, REC_WIND_LEGACY_APPLY, REC_WIND_ENGINE_APPLY})
        {
            if (OrlProperty* pTo = Source(nTarget))
            {
                pTo->SetAsBool(bApply);
            }
        }
    }
    if (CSplineProperty* pWeight = dynamic_cast<CSplineProperty*>(Source(REC_WIND_V8_WEIGHT)))
    {
        // The old weight becomes the position-based weight in SDK mode; the distance-based curve
        // has its own source further down.
        for (int nTarget : {REC_WIND_VFX_WEIGHT, REC_WIND_GAMES_WEIGHT_VALUE, REC_WIND_LEGACY_WEIGHT,
                            REC_WIND_ENGINE_WEIGHT})
        {
            CopyCurve(pWeight, nTarget);
        }
    }
    // Only VFX mode has a record for scaling inherited weights.
    CopyCurve(dynamic_cast<CSplineProperty*>(Source(REC_WIND_V8_INHERITED_WEIGHT_SCALE)),
              REC_WIND_VFX_INHERITED_WEIGHT_SCALE);
    if (OrlProperty* pOffset = Source(REC_WIND_V8_LEVEL_OFFSET))
    {
        const int nOffset = pOffset->GetAsInt();
        // The legacy and ENGINE modes have no level offset to receive the value.
        for (int nTarget : {REC_WIND_VFX_LEVEL_OFFSET, REC_WIND_GAMES_LEVEL_OFFSET})
        {
            if (OrlProperty* pTo = Source(nTarget))
            {
                pTo->SetAsInt(nOffset);
            }
        }
    }
    if (OrlProperty* pStyle = Source(REC_WIND_V8_WEIGHT_STYLE))
    {
        if (OrlProperty* pTo = Source(REC_WIND_GAMES_WEIGHT_STYLE))
        {
            pTo->SetAsInt(pStyle->GetAsInt());
        }
    }
    CopyCurve(dynamic_cast<CSplineProperty*>(Source(REC_WIND_V8_WEIGHT_AMOUNT)),
              REC_WIND_GAMES_WEIGHT_AMOUNT);
    // The rotation is used by the legacy modes alone.
    CopyCurve(dynamic_cast<CSplineProperty*>(Source(REC_WIND_V8_ROTATION)), REC_WIND_LEGACY_ROTATION);
}
