// Bifurcation spots: where a branch turns sharply between two fairly straight stretches, so that a child
// placed there and the continuing branch look like the two arms of a fork.

#include "generators/branch/CBranchNode.h"
#include "generators/kind/KindVectors.h"

#include "model/node/CNodeRecords.h"

#include <algorithm>
#include <cmath>

using dvkind::Normalized;

namespace
{
float Falloff(float fDistance)
{
    // 1 at distance 0, about 0.03 at 0.5 and 0 at 1, so segments near the spot settle the
    // direction.
    const float f = 1.0f - fDistance;
    return f * f * f * f * f;
}
} // namespace

void CBranchNode::GetBifurcationSpots(float fThreshold, float fAngleFactor, float fReach, float fLocality,
                                      std::vector<OrlVec2>& vSpots, bool bBeforeBends)
{
    vSpots.clear();
    const std::vector<CSpineVertex>* pSamples = &m_cLod0.m_cGeometry.m_vSamples;
    // An index of 0, with the bends undone, still takes the unbent spine; without records or a
    // sampled unbent spine the level 0 samples serve.
    if (bBeforeBends && m_pFreeHandData != nullptr && m_pFreeHandData->m_nCurrentBendIndex >= 0 &&
        !m_vUnbentSpine.empty())
    {
        pSamples = &m_vUnbentSpine;
    }
    FindBifurcationSpots(*pSamples, fThreshold, fAngleFactor, fReach, fLocality, vSpots);
}

void CBranchNode::FindBifurcationSpots(const std::vector<CSpineVertex>& vSamples, float fThreshold,
                                       float fAngleFactor, float fReach, float fLocality,
                                       std::vector<OrlVec2>& vSpots)
{
    vSpots.clear();
    const int n = static_cast<int>(vSamples.size());
    // The two ends cannot be spots, so at least 3 samples are needed, and fReach is a divisor
    // below.
    if (n <= 2 || fReach == 0.0f)
    {
        return;
    }
    const float fStraightLimit = fAngleFactor * 90.0f;
    const float fMinScore = fThreshold * 0.25f;
    const float fMinSeparation = fReach * 0.5f;
    const auto P = [&](int i) -> const OrlVec3& { return vSamples[static_cast<std::size_t>(i)].m_vPosition; };
    const auto Pct = [&](int i) { return vSamples[static_cast<std::size_t>(i)].m_fPercent; };

    std::vector<int> vIndices;
    std::vector<OrlVec3> vBends;
    std::vector<float> vAngles;
    for (int i = 1; i <= n - 2; ++i)
    {
        OrlVec3 D = P(i) - P(i - 1);
        float fBack = Pct(i) - Pct(i - 1);
        for (int k = i - 2; k >= 0; --k)
        {
            const OrlVec3 s = P(k + 1) - P(k);
            // Compared with the direction gathered so far, not with the neighbouring segment, so
            // small turns that add up can end the stretch.
            if (D.AngleTo(s) >= fStraightLimit)
            {
                break;
            }
            D = D + s * Falloff(Pct(i) - Pct(k));
            fBack = Pct(i) - Pct(k);
        }
        OrlVec3 E = P(i + 1) - P(i);
        float fForward = Pct(i + 1) - Pct(i);
        for (int j = i + 1; j <= n - 2; ++j)
        {
            const OrlVec3 s = P(j + 1) - P(j);
            if (E.AngleTo(s) >= fStraightLimit)
            {
                break;
            }
            E = E + s * Falloff(Pct(j + 1) - Pct(i));
            fForward = Pct(j + 1) - Pct(i);
        }
        // With a reach of 0.2, stretches of 0.1 and 0.3 count 0.5 and 1, so q is 0.75.
        float q = (std::clamp(fForward / fReach, 0.0f, 1.0f) + std::clamp(fBack / fReach, 0.0f, 1.0f)) * 0.5f;
        const float a = (P(i) - P(i - 1)).AngleTo(P(i + 1) - P(i));
        const float m = std::clamp(a / 90.0f, 0.0f, 1.0f);
        q *= std::sqrt(m);
        // At locality 0 the score is q, at 1 the turn m alone. Continuing the numbers, a turn of
        // 45 gives m = 0.5 and q = 0.53, and a locality of 0.5 then scores about 0.515.
        const float fScore = q + (m - q) * fLocality;
        if (fScore >= fMinScore)
        {
            vSpots.emplace_back(Pct(i), fScore);
            vIndices.push_back(i);
            vBends.push_back(Normalized(E) - Normalized(D));
            vAngles.push_back(a);
        }
    }

    // Thinning: of two spots closer than the separation the lower score goes (on a tie the later one).
    std::size_t r = 0;
    while (r + 1 < vSpots.size())
    {
        const std::size_t s = r + 1;
        // Spots are in rising percent order, so comparing neighbours suffices. After a drop r
        // stays, and the survivor meets the next spot; the four lists must lose the same entry to
        // stay aligned.
        if (vSpots[s].x - vSpots[r].x < fMinSeparation)
        {
            const std::size_t nDrop = vSpots[s].y > vSpots[r].y ? r : s;
            vSpots.erase(vSpots.begin() + static_cast<std::ptrdiff_t>(nDrop));
            vIndices.erase(vIndices.begin() + static_cast<std::ptrdiff_t>(nDrop));
            vBends.erase(vBends.begin() + static_cast<std::ptrdiff_t>(nDrop));
            vAngles.erase(vAngles.begin() + static_cast<std::ptrdiff_t>(nDrop));
            continue;
        }
        ++r;
    }

    for (std::size_t k = 0; k < vSpots.size(); ++k)
    {
        const float a = vAngles[k];
        if (a > 0.0f)
        {
            // The spot slides along by up to 0.01: a turn of 45 adds 0.005.
            vSpots[k].x += 0.01f * std::min(a / 90.0f, 1.0f);
        }
        OrlMatrix3 F = vSamples[static_cast<std::size_t>(vIndices[k])].m_mFrame;
        const OrlVec3& v = vBends[k];
        const float e = (F * OrlVec3::kUnitY).AngleTo(v);
        F.RotateZ(e);
        const float e1 = (F * OrlVec3::kUnitY).AngleTo(v);
        // AngleTo gives no sign, so both turns are tried: first +e, then back by 2e to stand at
        // -e.
        F.RotateZ(-2.0f * e);
        const float e2 = (F * OrlVec3::kUnitY).AngleTo(v);
        // From here y is no longer the score but the roll toward the bend as a share of a full
        // turn, 90 becoming 0.25 or -0.25; the thinning must therefore come first.
        vSpots[k].y = e2 > e1 ? e / 360.0f : -e / 360.0f;
    }
}
