/*
 * Decides whether a spot may carry a child by running it through the child generator's masks.
 * SpotPassesGeneratorMasks resolves each id with FindSpotMask and hands the record to
 * SpotPassesMask, which picks the test for its type and applies the exclusive flag last. The tests
 * share no state; they draw their blur from SpotRandomValue, which depends on the position alone,
 * so neither the order of calls nor the thread changes an answer.
 */
#include "generators/kind/SpotMasks.h"

#include "model/node/CNode.h"
#include "model/node/CNodeHost.h"

#include "assets/CAssets.h"
#include "framework/CRandom.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <vector>

namespace SpotMasks
{
namespace
{
// These values are matched against SMask::m_nType, so they must keep their numbers.
enum EMaskType
{
    MASK_TERRAIN = 0,
    MASK_TEXCOORDS = 1,
    MASK_IMAGE = 2
};

// A box whose corners still hold the empty-box sentinel (or are inverted) gives no meaningful height.
bool BoxHasPoints(const OrlBox3& cBox)
{
    return cBox.IsValid() && cBox.m_vecMin.z != FLT_MAX && cBox.m_vecMax.z != -FLT_MAX &&
           cBox.m_vecMin.z <= cBox.m_vecMax.z;
}
} // namespace

float SpotRandomValue(const OrlVec3& vecPosition)
{
    // The coordinates are summed as floats before widening, so spots with equal sums, such as (1,
    // 2, 0) and (2, 1, 0), share one value.
    const double dScaled = static_cast<double>(vecPosition.x + vecPosition.y + vecPosition.z) * 2147483648.0;
    // Values beyond the 64-bit range (or not numbers) have no integer part to take: they read as 0.
    const std::int64_t nWhole =
        std::isfinite(dScaled) && std::fabs(dScaled) < 9.2e18 ? static_cast<std::int64_t>(dScaled) : 0;
    // The unsigned casts keep the low 32 bits, negative sums included, and the index runs from 1
    // to 9999. A sum of 3.5 scales to 7516192768, leaves 3221225472 and reads entry 7627.
    const std::uint32_t uiIndex = static_cast<std::uint32_t>(static_cast<std::uint64_t>(nWhole)) % 9999u + 1u;
    return CRandom::m_pTable[uiIndex];
}

bool SpotPassesMask(const OrlVec3& vecPosition, const OrlMatrix3& matFrame, const CAssets::SMask& sMask,
                    const OrlBox3& cExtents, const SurfaceLookup& fnSurface)
{
    bool bPasses = false;
    switch (sMask.m_nType)
    {
        case MASK_TERRAIN:
            bPasses = SpotPassesTerrainMask(vecPosition, matFrame, sMask, cExtents);
            break;
        case MASK_TEXCOORDS:
            bPasses = SpotPassesUVMask(vecPosition, matFrame, sMask, fnSurface);
            break;
        case MASK_IMAGE:
            bPasses = SpotPassesImageMask(vecPosition, matFrame, sMask, fnSurface);
            break;
        default:
            bPasses = false;
            break;
    }
    // The inversion covers every failure above: an exclusive mask passes a spot without a surface,
    // and one of an unknown type passes all spots.
    return sMask.m_bExclusive ? !bPasses : bPasses;
}

bool SpotPassesTerrainMask(const OrlVec3& vecPosition, const OrlMatrix3& matFrame,
                           const CAssets::SMask& sMask, const OrlBox3& cExtents)
{
    const float F = sMask.m_fFuzziness;
    // Centred on 0 within the fuzziness: F 0.1 with a random value of 0.75 gives 0.05. The same
    // noise serves elevation and slope.
    const float fNoise = F * 2.0f * SpotRandomValue(vecPosition) - F;
    float z = vecPosition.z;
    float fLow = 0.0f;
    float fHigh = 0.0f;
    if (sMask.m_bUseRelative)
    {
        const float fBottom = cExtents.m_vecMin.z;
        const float fHeight = cExtents.m_vecMax.z - cExtents.m_vecMin.z;
        // Relative limits are fractions of the box height and may come in either order: 0.25 and
        // 0.5 in a box from 0 to 20 give 5 and 10.
        fLow = std::min(sMask.m_fMinElevation, sMask.m_fMaxElevation) * fHeight + fBottom;
        fHigh = std::max(sMask.m_fMinElevation, sMask.m_fMaxElevation) * fHeight + fBottom;
        // An empty box gives no height to blur by.
        if (BoxHasPoints(cExtents))
        {
            z += fHeight * fNoise;
        }
    }
    else
    {
        fLow = std::min(sMask.m_fAbsMinElevation, sMask.m_fAbsMaxElevation);
        fHigh = std::max(sMask.m_fAbsMinElevation, sMask.m_fAbsMaxElevation);
        // Here the blur scales with the band, not the box: limits 5 and 15 with noise 0.05 move z
        // by 0.5.
        z += (fHigh - fLow) * fNoise;
    }
    // The negated form also rejects an elevation that is no number.
    if (!(fLow <= z && z <= fHigh))
    {
        return false;
    }
    OrlVec3 vecAxis = matFrame * OrlVec3(0.0f, 0.0f, 1.0f);
    vecAxis.Normalize();
    // The slope is no angle but the axis's vertical part: 1 for an upright spine in either
    // direction, 0 for a level one.
    const float s = std::fabs(vecAxis.z);
    const float a = std::fabs(fNoise);
    // Taking the noise's magnitude means it only widens the slope range: 0.3 to 0.8 with noise
    // -0.05 becomes 0.25 to 0.85.
    const float fLower = sMask.m_fMinSlope - a;
    const float fUpper = std::min(sMask.m_fMaxSlope + a, 1.0f);
    if (fLower > 0.0f && s < fLower)
    {
        return false;
    }
    return s <= fUpper;
}

bool SpotPassesUVMask(const OrlVec3& vecPosition, const OrlMatrix3& matFrame, const CAssets::SMask& sMask,
                      const SurfaceLookup& fnSurface)
{
    float u = 0.0f;
    float v = 0.0f;
    // An empty lookup is tested first because calling an empty std::function throws.
    if (!fnSurface || !fnSurface(vecPosition, matFrame, u, v))
    {
        return false;
    }
    // The random value is not centred here, so a positive fuzziness only grows the rectangle: 0.1
    // with a value of 0.5 moves each side out by 0.05.
    const float F = sMask.m_fFuzziness * SpotRandomValue(vecPosition);
    return !(u < sMask.m_fMinU - F || v < sMask.m_fMinV - F || u > sMask.m_fMaxU + F ||
             v > sMask.m_fMaxV + F);
}

bool SpotPassesImageMask(const OrlVec3& vecPosition, const OrlMatrix3& matFrame, const CAssets::SMask& sMask,
                         const SurfaceLookup& fnSurface)
{
    float u = 0.0f;
    float v = 0.0f;
    if (!fnSurface || !fnSurface(vecPosition, matFrame, u, v))
    {
        return false;
    }
    const float F = sMask.m_fFuzziness;
    // The threshold lies around 0.5: F 0.2 with a random value of 0.75 asks for 0.6, and F 0 for
    // exactly 0.5.
    const float fThreshold = F * 2.0f * SpotRandomValue(vecPosition) - F + 0.5f;
    return CAssets::GetValueFromMaskImage(sMask, u, v) >= fThreshold;
}

const CAssets::SMask* FindSpotMask(const CGenerator* pGenerator, unsigned int uiMaskId)
{
    CNodeModelHost* pModel = pGenerator != nullptr ? CNode::HostOf(pGenerator)->GetModelHost() : nullptr;
    if (pModel == nullptr)
    {
        return nullptr;
    }
    return pModel->GetAssets()->GetMask(static_cast<int>(uiMaskId));
}

bool SpotPassesGeneratorMasks(const OrlVec3& vecPosition, const OrlMatrix3& matFrame,
                              CGenerator* pChildGenerator, const OrlBox3& cExtents,
                              const SurfaceLookup& fnSurface)
{
    if (pChildGenerator == nullptr)
    {
        return true;
    }
    std::vector<unsigned int> vMasks;
    CNode::HostOf(pChildGenerator)->GetMasks(vMasks);
    for (unsigned int uiMask : vMasks)
    {
        // Ids are resolved in the child's model, while the extents and surface lookup come from
        // the caller.
        const CAssets::SMask* pMask = FindSpotMask(pChildGenerator, uiMask);
        if (pMask != nullptr && !SpotPassesMask(vecPosition, matFrame, *pMask, cExtents, fnSurface))
        {
            return false;
        }
    }
    return true;
}
} // namespace SpotMasks
