// A projector's cast: the ray count of its shape, the rays from the generator's seed, their fuzz, and
// the casting at the skins of the targets and blockers. Rays are the parallel axis; each ray writes only its
// own record and reads only what no other ray writes, so the records are the same on any thread count.

#include "scene/CProjector.h"

#include "scene/CRayCast.h"

#include "framework/CRandom.h"
#include "framework/OrlMatrix.h"
#include "geometry/CSkin.h"
#include "geometry/CSkinVertex.h"

#include <omp.h>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <memory>
#include <new>

namespace
{
constexpr float c_fPi = 3.1415927f;
constexpr float c_fTwoPi = 6.2831855f;
constexpr float c_fHalfPi = 1.5707964f;
// The fuzz draws start here whatever the seed, so that ray k leans the same way in every cast.
constexpr unsigned int c_uiFuzzIndex = 444;

OrlVec3 TransformPoint(const float* m, const OrlVec3& p)
{
    return OrlVec3(m[0] * p.x + m[4] * p.y + m[8] * p.z + m[12], m[1] * p.x + m[5] * p.y + m[9] * p.z + m[13],
                   m[2] * p.x + m[6] * p.y + m[10] * p.z + m[14]);
}

// The skin's normal (unit), binormal and tangent interpolated at the hit with the corner weights
// (1 - u - v, u, v); false when the triangle's corners lie past the skin's live vertices.
bool SurfaceVectors(const CRayCast& cCaster, const CRayCast::SHit& sHit, OrlVec3 (&avOut)[3])
{
    const CSkin* pSkin = cCaster.GetSkin();
    if (pSkin == nullptr || sHit.m_nTriangle < 0 ||
        3u * static_cast<unsigned int>(sHit.m_nTriangle) + 2u >= pSkin->GetNumIndices())
        return false;
    const unsigned int* pCorners = pSkin->GetIndices() + 3u * static_cast<unsigned int>(sHit.m_nTriangle);
    const unsigned int uiVertices = pSkin->GetNumVertices();
    if (pCorners[0] >= uiVertices || pCorners[1] >= uiVertices || pCorners[2] >= uiVertices)
        return false;
    const float afWeights[3] = {1.0f - sHit.m_fU - sHit.m_fV, sHit.m_fU, sHit.m_fV};
    for (OrlVec3& vec : avOut)
        vec = OrlVec3(0.0f, 0.0f, 0.0f);
    for (int k = 0; k < 3; ++k)
    {
        const CSkinVertex& cVertex = pSkin->GetVertices()[pCorners[k]];
        avOut[0] = avOut[0] + cVertex.m_vecNormal * afWeights[k];
        avOut[1] = avOut[1] + cVertex.m_vecBinormal * afWeights[k];
        avOut[2] = avOut[2] + cVertex.m_vecTangent * afWeights[k];
    }
    avOut[0].Normalize();
    return true;
}

// The low seven bits of x spread to every third bit.
std::uint32_t SpreadBits3(std::uint32_t x)
{
    x &= 0x7fu;
    x = (x | (x << 16)) & 0x30000ffu;
    x = (x | (x << 8)) & 0x300f00fu;
    x = (x | (x << 4)) & 0x30c30c3u;
    x = (x | (x << 2)) & 0x9249249u;
    return x;
}

// Rays from this many on are cast in the order of CoherentOrder; the cast asks for the ray this many
// places ahead in that order while it casts one.
constexpr int c_nOrderedRays = 4096;
constexpr int c_nPrefetchAhead = 8;
// The steps a side of the grid of CoherentOrder, and the digits of its sort: two of 11 bits cover the
// 21-bit keys (few enough buckets that the scatter stays within the caches).
constexpr float c_fOrderSteps = 127.0f;
constexpr int c_nDigitBits = 11;
constexpr std::uint32_t c_uiDigits = 1u << c_nDigitBits;

// The rays in the order of their midpoints along a space-filling curve (the Morton order of the midpoints
// quantised to 128 steps a side of their bounding box; equal keys in ray order), as key << 32 | ray
// number: rays taken in this order walk the same parts of the scene's tree and of the hit skin in turn
// instead of reading them all over the memory for every ray. A ray's answer does not depend on the
// order; the order itself does not depend on the thread count.
void CoherentOrder(const std::vector<CProjector::SRayRec>& vRays, std::vector<std::uint64_t>& vOrder,
                   std::vector<std::uint64_t>& vScratch)
{
    const int nRays = static_cast<int>(vRays.size());
    vOrder.resize(vRays.size());
    vScratch.resize(vRays.size());
    float afMin[3] = {FLT_MAX, FLT_MAX, FLT_MAX};
    float afMax[3] = {-FLT_MAX, -FLT_MAX, -FLT_MAX};
    const auto Midpoint = [&vRays](int r)
    {
        const CProjector::SRayRec& sRay = vRays[static_cast<std::size_t>(r)];
        return sRay.m_vecOrigin + sRay.m_vecDirection * 0.5f;
    };
#pragma omp parallel
    {
        float afOwnMin[3] = {FLT_MAX, FLT_MAX, FLT_MAX};
        float afOwnMax[3] = {-FLT_MAX, -FLT_MAX, -FLT_MAX};
#pragma omp for schedule(dynamic, 8192) nowait
        for (int r = 0; r < nRays; ++r)
        {
            const OrlVec3 m = Midpoint(r);
            const float af[3] = {m.x, m.y, m.z};
            for (int a = 0; a < 3; ++a)
            {
                // Non-finite coordinates take no part in the box.
                if (std::isfinite(af[a]))
                {
                    afOwnMin[a] = std::min(afOwnMin[a], af[a]);
                    afOwnMax[a] = std::max(afOwnMax[a], af[a]);
                }
            }
        }
#pragma omp critical(ProjectorRayBox)
        for (int a = 0; a < 3; ++a)
        {
            afMin[a] = std::min(afMin[a], afOwnMin[a]);
            afMax[a] = std::max(afMax[a], afOwnMax[a]);
        }
    }
    float afScale[3];
    for (int a = 0; a < 3; ++a)
    {
        const float fExtent = afMax[a] - afMin[a];
        afScale[a] = fExtent > 0.0f && std::isfinite(fExtent) ? c_fOrderSteps / fExtent : 0.0f;
    }
    // Per thread and digit, the count of its block's keys, then the first place of its block's keys (made
    // here for the largest team: nothing is allocated, and so nothing thrown, within the team).
    std::vector<std::uint32_t> vCounts(static_cast<std::size_t>(std::max(omp_get_max_threads(), 1)) *
                                       c_uiDigits);
#pragma omp parallel
    {
        const int nThreads = omp_get_num_threads();
        const int nThread = omp_get_thread_num();
        const int nBegin = static_cast<int>(static_cast<std::int64_t>(nRays) * nThread / nThreads);
        const int nEnd = static_cast<int>(static_cast<std::int64_t>(nRays) * (nThread + 1) / nThreads);
        for (int r = nBegin; r < nEnd; ++r)
        {
            const OrlVec3 m = Midpoint(r);
            const float af[3] = {m.x, m.y, m.z};
            std::uint32_t uiKey = 0;
            for (int a = 0; a < 3; ++a)
            {
                const float q = (af[a] - afMin[a]) * afScale[a];
                const std::uint32_t uiStep =
                    q > 0.0f ? static_cast<std::uint32_t>(std::min(q, c_fOrderSteps)) : 0u;
                uiKey |= SpreadBits3(uiStep) << (2 - a);
            }
            vScratch[static_cast<std::size_t>(r)] =
                static_cast<std::uint64_t>(uiKey) << 32 | static_cast<std::uint32_t>(r);
        }
        // Two stable passes, the low digit from the scratch into the order, then the high digit back.
        for (int nPass = 0; nPass < 2; ++nPass)
        {
            const std::vector<std::uint64_t>& vFrom = nPass == 0 ? vScratch : vOrder;
            std::vector<std::uint64_t>& vTo = nPass == 0 ? vOrder : vScratch;
            const int nShift = 32 + nPass * c_nDigitBits;
            std::uint32_t* pCounts = vCounts.data() + static_cast<std::size_t>(nThread) * c_uiDigits;
            std::fill(pCounts, pCounts + c_uiDigits, 0u);
            for (int i = nBegin; i < nEnd; ++i)
                ++pCounts[(vFrom[static_cast<std::size_t>(i)] >> nShift) & (c_uiDigits - 1)];
#pragma omp barrier
#pragma omp single
            {
                std::uint32_t uiPlace = 0;
                for (std::uint32_t d = 0; d < c_uiDigits; ++d)
                    for (int t = 0; t < nThreads; ++t)
                    {
                        std::uint32_t& uiCount = vCounts[static_cast<std::size_t>(t) * c_uiDigits + d];
                        const std::uint32_t uiHere = uiCount;
                        uiCount = uiPlace;
                        uiPlace += uiHere;
                    }
            }
            for (int i = nBegin; i < nEnd; ++i)
            {
                const std::uint64_t uiEntry = vFrom[static_cast<std::size_t>(i)];
                vTo[pCounts[(uiEntry >> nShift) & (c_uiDigits - 1)]++] = uiEntry;
            }
#pragma omp barrier
        }
    }
    vOrder.swap(vScratch);
}

// Abs + trunc(x), x counted in double precision; NaN or negative parts count nothing.
double Count(int nAbsolute, double dRelativePart)
{
    const double dPart = dRelativePart >= 0.0 ? std::trunc(dRelativePart) : 0.0;
    return static_cast<double>(std::max(nAbsolute, 0)) + (std::isfinite(dPart) ? dPart : 1e300);
}
} // namespace

std::int64_t CProjector::RayCount(bool& bCapped) const
{
    const SSettings& s = m_sSettings;
    const double D = s.m_fDistance;
    const double dRel = s.m_dRelative;
    double dCount = 0.0;
    switch (s.m_eType)
    {
        case PROJECTOR_DISK:
            dCount = Count(s.m_nAbsolute, double(s.m_fRadius) * s.m_fRadius * c_fPi * dRel * 0.05);
            break;
        case PROJECTOR_RECTANGLE:
            dCount = Count(s.m_nAbsolute, dRel * (double(s.m_fWidth) * 0.5 * s.m_fHeight * 0.5) * 0.05);
            break;
        case PROJECTOR_SPHERE:
        {
            const double A = 12.566371 * D * D;
            dCount = A > 0.0 ? Count(s.m_nAbsolute, dRel * A * 0.01) : 0.0;
            break;
        }
        case PROJECTOR_CYLINDER:
        case PROJECTOR_CAPSULE:
        {
            const double c = c_fTwoPi * D;
            const double A =
                s.m_eType == PROJECTOR_CYLINDER ? c * s.m_fLength : c * s.m_fLength + 2.0 * c * D;
            dCount = A > 0.0 ? Count(s.m_nAbsolute, dRel * A * 0.05) : 0.0;
            break;
        }
        case PROJECTOR_SPOT:
        {
            const double r = D * std::sin(double(s.m_fAngle) * c_fHalfPi);
            dCount = Count(s.m_nAbsolute, r * r * c_fPi * dRel * 0.05);
            break;
        }
        default:
            break;
    }
    bCapped = !(dCount <= static_cast<double>(c_nMaxRays));
    return bCapped ? c_nMaxRays : static_cast<std::int64_t>(dCount);
}

bool CProjector::HasZeroArea() const
{
    const SSettings& s = m_sSettings;
    const float D = s.m_fDistance;
    return (s.m_eType == PROJECTOR_SPHERE && !(12.566371f * D * D > 0.0f)) ||
           ((s.m_eType == PROJECTOR_CYLINDER || s.m_eType == PROJECTOR_CAPSULE) && !(c_fTwoPi * D > 0.0f)) ||
           (s.m_eType == PROJECTOR_CYLINDER && !(s.m_fLength > 0.0f));
}

void CProjector::ComputeRays(std::vector<SRayRec>& vRays, CRandom& cRandom, bool bTransform) const
{
    const SSettings& s = m_sSettings;
    bool bCapped = false;
    const std::int64_t nCount = RayCount(bCapped);
    const float D = s.m_fDistance;
    const float L = s.m_fLength;
    // A shape of zero area makes no rays (and no fuzz runs).
    if (HasZeroArea())
        return;
    const auto n = static_cast<std::size_t>(nCount);
    // Every field of every ray is set below, on the workers: a vector of the right size is reused as it is.
    if (vRays.size() != n)
        vRays.resize(n);
    std::size_t nCap = 0;
    if (s.m_eType == PROJECTOR_CAPSULE)
    {
        const double c = c_fTwoPi * D;
        const double A = c * L + 2.0 * c * D;
        nCap = static_cast<std::size_t>(std::trunc(c * D / A * static_cast<double>(n)));
        nCap = std::min(nCap, n / 2);
    }
    const float h = s.m_fAngle * c_fHalfPi;
    // Ray i takes draws 2i and 2i + 1 of the stream, which repeats every table size draws: one period is
    // drawn here and the rays are then made on the workers; the stream is left where drawing them all in
    // turn leaves it.
    const std::size_t uiDraws = 2 * n;
    const std::size_t uiPeriod = std::min<std::size_t>(uiDraws, c_uiRandomTableSize);
    std::vector<float> vDraws(uiPeriod);
    for (float& fDraw : vDraws)
        fDraw = cRandom.GetNext();
    for (std::size_t k = 0; uiDraws > uiPeriod && k < uiDraws % c_uiRandomTableSize; ++k)
        cRandom.GetNext();
    const auto nRays = static_cast<std::int64_t>(n);
#pragma omp parallel for schedule(dynamic, 8192)
    for (std::int64_t iRay = 0; iRay < nRays; ++iRay)
    {
        const auto i = static_cast<std::size_t>(iRay);
        const float u1 = vDraws[(2 * i) % c_uiRandomTableSize];
        const float u2 = vDraws[(2 * i + 1) % c_uiRandomTableSize];
        OrlVec3 P0(0.0f, 0.0f, 0.0f);
        OrlVec3 P1(0.0f, 0.0f, 0.0f);
        switch (s.m_eType)
        {
            case PROJECTOR_DISK:
            {
                const float rho = std::sqrt(u1) * s.m_fRadius;
                const float theta = c_fTwoPi * u2;
                P0 = OrlVec3(rho * std::cos(theta), rho * std::sin(theta), 0.0f);
                P1 = OrlVec3(P0.x, P0.y, -D);
                break;
            }
            case PROJECTOR_RECTANGLE:
                P0 =
                    OrlVec3(u1 * s.m_fWidth - s.m_fWidth / 2.0f, u2 * s.m_fHeight - s.m_fHeight / 2.0f, 0.0f);
                P1 = OrlVec3(P0.x, P0.y, -D);
                break;
            case PROJECTOR_SPHERE:
            {
                const float theta = c_fTwoPi * u1;
                const float phi = c_fTwoPi * u2;
                P1 = OrlVec3(D * std::sin(phi) * std::cos(theta), D * std::sin(phi) * std::sin(theta),
                             D * std::cos(phi));
                break;
            }
            case PROJECTOR_CYLINDER:
            case PROJECTOR_CAPSULE:
            {
                const bool bBody = s.m_eType == PROJECTOR_CYLINDER || i < n - 2 * nCap;
                const float theta = c_fTwoPi * u1;
                if (bBody)
                {
                    const float z = L * u2 - L / 2.0f;
                    P0 = OrlVec3(0.0f, 0.0f, z);
                    P1 = OrlVec3(D * std::cos(theta), D * std::sin(theta), z);
                }
                else
                {
                    const bool bUpper = i >= n - nCap;
                    const float phi = c_fHalfPi * u2;
                    const float z0 = bUpper ? L / 2.0f : -L / 2.0f;
                    P0 = OrlVec3(0.0f, 0.0f, z0);
                    P1 = OrlVec3(D * std::sin(phi) * std::cos(theta), D * std::sin(phi) * std::sin(theta),
                                 z0 + (bUpper ? 1.0f : -1.0f) * D * std::cos(phi));
                }
                break;
            }
            case PROJECTOR_SPOT:
            {
                OrlMatrix3 m(true);
                m.RotateZ(360.0f * u1);
                m.RotateX(h * 57.295776f * u2);
                P1 = m * OrlVec3(0.0f, 0.0f, -D);
                break;
            }
            default:
                break;
        }
        if (bTransform)
        {
            P0 = TransformPoint(s.m_afTransform, P0);
            P1 = TransformPoint(s.m_afTransform, P1);
        }
        SRayRec& sRay = vRays[i];
        sRay = SRayRec();
        if (s.m_nDirection == 0)
        {
            sRay.m_vecOrigin = P0;
            sRay.m_vecDirection = P1 - P0;
        }
        else
        {
            sRay.m_vecDirection = P0 - P1;
            sRay.m_vecOrigin = P0 - sRay.m_vecDirection;
        }
    }
    FuzzTheRays(vRays, cRandom);
}

void CProjector::FuzzTheRays(std::vector<SRayRec>& vRays, CRandom& cRandom) const
{
    const float f = m_sSettings.m_fFuzziness;
    cRandom = CRandom(c_uiFuzzIndex);
    const std::size_t n = vRays.size();
    const auto nRays = static_cast<std::int64_t>(n);
    // Rays of no length take no draws, so the draws are handed out in ray order. When every ray has a
    // length, ray i takes draws 2i and 2i + 1 of the stream, which its start fixes: draw k is entry
    // (c_uiFuzzIndex + 1 + k) mod the table size, read on the workers.
    bool bAllLong = true;
#pragma omp parallel for schedule(dynamic, 8192) reduction(&& : bAllLong)
    for (std::int64_t iRay = 0; iRay < nRays; ++iRay)
        bAllLong = bAllLong && vRays[static_cast<std::size_t>(iRay)].m_vecDirection.Length() > 0.0f;
    std::vector<float> vDraws;
    if (!bAllLong)
    {
        vDraws.assign(2 * n, 0.0f);
        for (std::size_t i = 0; i < n; ++i)
        {
            if (vRays[i].m_vecDirection.Length() > 0.0f)
            {
                vDraws[2 * i] = cRandom.GetNext();
                vDraws[2 * i + 1] = cRandom.GetNext();
            }
        }
    }
#pragma omp parallel
    {
        // Rays of one direction (every ray of a disk or a rectangle) share the frame that turns the Z axis
        // onto it: it is made again only when the direction's bits change.
        OrlVec3 vecLastUnit(0.0f, 0.0f, 0.0f);
        OrlMatrix3 cOriented(true);
        bool bOriented = false;
#pragma omp for schedule(dynamic, 4096)
        for (std::int64_t iRay = 0; iRay < nRays; ++iRay)
        {
            const auto i = static_cast<std::size_t>(iRay);
            SRayRec& sRay = vRays[i];
            const float fLength = sRay.m_vecDirection.Length();
            if (!(fLength > 0.0f))
                continue;
            const float u1 = bAllLong ? CRandom::m_pTable[(c_uiFuzzIndex + 1 + 2 * i) % c_uiRandomTableSize]
                                      : vDraws[2 * i];
            const float u2 = bAllLong ? CRandom::m_pTable[(c_uiFuzzIndex + 2 + 2 * i) % c_uiRandomTableSize]
                                      : vDraws[2 * i + 1];
            const OrlVec3 vecUnit = sRay.m_vecDirection * (1.0f / fLength);
            if (!bOriented || std::memcmp(&vecUnit, &vecLastUnit, sizeof(OrlVec3)) != 0)
            {
                cOriented = OrlMatrix3(true);
                OrientMatrixToVector(vecUnit, OrlVec3(0.0f, 0.0f, 1.0f), cOriented);
                vecLastUnit = vecUnit;
                bOriented = true;
            }
            OrlMatrix3 O = cOriented;
            O.RotateZ(360.0f * u1);
            O.RotateX(90.0f * f * u2);
            sRay.m_vecDirection = O * OrlVec3(0.0f, 0.0f, fLength);
        }
    }
    // The stream ends where drawing in turn leaves it (it repeats every table size draws).
    for (std::size_t k = 0; bAllLong && k < (2 * n) % c_uiRandomTableSize; ++k)
        cRandom.GetNext();
}

void CProjector::FastCastAtEverything(std::vector<SRayRec>& vRays, std::vector<SRayHitLocation>& vHits)
{
    const SSettings& s = m_sSettings;
    const float D = s.m_fDistance;
    const float t = s.m_fAngleThreshold;
    const int nRays = static_cast<int>(vRays.size());
    const SHost& sHost = Host();
    // One record per ray after what the vector holds, written on the workers by the ray's nearest hit.
    const std::size_t uiFirst = vHits.size();
    vHits.resize(uiFirst + vRays.size());
    // Rays are cast in an order that keeps neighbours together; each writes only its own record.
    const bool bOrdered = nRays >= c_nOrderedRays;
    std::vector<std::uint64_t>& vOrder = m_vRayOrder;
    if (bOrdered)
        CoherentOrder(vRays, vOrder, m_vRayOrderScratch);
    for (std::size_t g = 0; g < m_vTargetGenerators.size(); ++g)
    {
        CGenerator* pGenerator = m_vTargetGenerators[g];
        if (pGenerator == nullptr || (sHost.m_pIsHidden != nullptr && sHost.m_pIsHidden(pGenerator)) ||
            sHost.m_pNodes == nullptr)
            continue;
        std::vector<CNode*> vNodes;
        sHost.m_pNodes(pGenerator, vNodes);
        for (CNode* pNode : vNodes)
        {
            // The node's own caster on its current edit skin: started here (and ended after) unless it was
            // running, in which case it is brought up to date with that skin first and left running.
            std::vector<CRayCast*> vCasters;
            std::vector<std::unique_ptr<CRayCast>> vOwned;
            CRayCast* pOwn = sHost.m_pCaster != nullptr ? sHost.m_pCaster(pNode) : nullptr;
            CSkin* pEdit = sHost.m_pEditSkin != nullptr ? sHost.m_pEditSkin(pNode, 0) : nullptr;
            bool bStartedHere = false;
            if (pOwn != nullptr)
            {
                if (!pOwn->IsStarted())
                {
                    pOwn->Start(pEdit);
                    bStartedHere = true;
                }
                else if (pOwn->GetSkin() != pEdit)
                {
                    pOwn->Update(pEdit);
                }
                vCasters.push_back(pOwn);
            }
            const bool bBranch = sHost.m_pIsBranch != nullptr && sHost.m_pIsBranch(pNode);
            const int nSkins = sHost.m_pNumEditSkins != nullptr ? sHost.m_pNumEditSkins(pNode) : 0;
            for (int j = 1; !bBranch && j < nSkins; ++j)
            {
                CSkin* pSkin = sHost.m_pEditSkin != nullptr ? sHost.m_pEditSkin(pNode, j) : nullptr;
                if (pSkin == nullptr || pSkin->GetNumVertices() == 0)
                    continue;
                vOwned.push_back(std::make_unique<CRayCast>());
                vOwned.back()->Start(pSkin);
                vCasters.push_back(vOwned.back().get());
            }
#pragma omp parallel for schedule(dynamic, 1024)
            for (int k = 0; k < nRays; ++k)
            {
                const int r =
                    bOrdered
                        ? static_cast<int>(static_cast<std::uint32_t>(vOrder[static_cast<std::size_t>(k)]))
                        : k;
                // The rays in this order lie all over their array and the records: the ones a few turns
                // ahead are asked of the memory now.
                if (bOrdered && k + c_nPrefetchAhead < nRays)
                {
                    const auto uiAhead =
                        static_cast<std::uint32_t>(vOrder[static_cast<std::size_t>(k + c_nPrefetchAhead)]);
                    __builtin_prefetch(&vRays[uiAhead]);
                    const SRayHitLocation* pAhead = &vHits[uiFirst + uiAhead];
                    __builtin_prefetch(pAhead, 1);
                    __builtin_prefetch(reinterpret_cast<const char*>(pAhead) + sizeof(SRayHitLocation) - 1,
                                       1);
                }
                SRayRec& sRay = vRays[static_cast<std::size_t>(r)];
                const float fLength = sRay.m_vecDirection.Length();
                if (!(fLength > 0.0f))
                    continue;
                const OrlVec3 vecUnit = sRay.m_vecDirection * (1.0f / fLength);
                for (const CRayCast* pCaster : vCasters)
                {
                    CRayCast::SHit sHit;
                    if (!pCaster->Cast(sRay.m_vecOrigin, sRay.m_vecDirection, 3.4028235e38f, sHit))
                        continue;
                    const float d = (sHit.m_vecPoint - sRay.m_vecOrigin).Length();
                    if (!(d < sRay.m_fNearest) || !(d < D))
                        continue;
                    OrlVec3 n = sHit.m_vecNormal;
                    n.Normalize();
                    if (!(-n.Dot(vecUnit) >= t))
                        continue;
                    OrlVec3 avVectors[3];
                    if (!SurfaceVectors(*pCaster, sHit, avVectors))
                        continue;
                    SRayHitLocation& sRecord = vHits[uiFirst + static_cast<std::size_t>(r)];
                    sRecord.m_vecHitPoint = sHit.m_vecPoint;
                    sRecord.m_vecNormal = avVectors[0];
                    sRecord.m_vecBinormal = avVectors[1];
                    sRecord.m_vecTangent = avVectors[2];
                    sRecord.m_vecRayDirection = sRay.m_vecDirection;
                    sRecord.m_vecFaceNormal = n;
                    sRecord.m_pHitNode = pNode;
                    sRecord.m_bHit = true;
                    sRay.m_nGeneratorIndex = static_cast<int>(g);
                    sRay.m_fNearest = d;
                }
            }
            if (bStartedHere)
                pOwn->End();
            for (std::unique_ptr<CRayCast>& pCaster : vOwned)
                pCaster->End();
        }
    }
    // A ray whose nearest hit is a blocker's places nothing (without blockers there is none).
    const int nTargets = m_nNumTargets;
    const bool bBlockers = m_vTargetGenerators.size() > static_cast<std::size_t>(std::max(nTargets, 0));
#pragma omp parallel for schedule(static) if (bBlockers)
    for (int r = 0; r < (bBlockers ? nRays : 0); ++r)
    {
        const int nIndex = vRays[static_cast<std::size_t>(r)].m_nGeneratorIndex;
        if (nIndex >= nTargets)
            vHits[uiFirst + static_cast<std::size_t>(r)] = SRayHitLocation();
    }
    if (vRays.size() > c_nKeptRays)
    {
        std::vector<std::uint64_t>().swap(m_vRayOrder);
        std::vector<std::uint64_t>().swap(m_vRayOrderScratch);
    }
}

bool CProjector::CastRays(CGenerator* pGenerator, int nPass, std::vector<SRayHitLocation>& vHits)
{
    if (!FeedsGenerator(pGenerator))
        return false;
    if (Host().m_pClearSegments != nullptr && m_pModel != nullptr)
        Host().m_pClearSegments(m_pModel);
    const unsigned int uiSeed = Host().m_pSeed != nullptr ? Host().m_pSeed(pGenerator) : 0u;
    m_uiLastSeed = uiSeed;
    CRandom cRandom(uiSeed);
    bool bCapped = false;
    RayCount(bCapped);
    if (bCapped && Host().m_pReport != nullptr)
        Host().m_pReport(pGenerator, MSG_TOO_MANY_RAYS);
    std::vector<SRayRec>& vRays = m_vCastRays;
    const std::size_t uiFirst = vHits.size();
    bool bCast = true;
    try
    {
        // The rays of the last cast are filled anew in place; a shape of zero area makes none.
        if (HasZeroArea())
            vRays.clear();
        else
            ComputeRays(vRays, cRandom, true);
        BuildTargetGenerators(pGenerator, nPass);
        vHits.reserve(uiFirst + vRays.size());
        FastCastAtEverything(vRays, vHits);
    }
    catch (const std::bad_alloc&)
    {
        // The machine cannot hold the records: nothing is placed rather than part of them.
        vHits.resize(uiFirst);
        if (Host().m_pReport != nullptr)
            Host().m_pReport(pGenerator, MSG_TOO_MANY_RAYS);
        bCast = false;
    }
    // The preview's rays, taken back into the projector's frame (its transform is a rotation and a
    // translation), so that drawing never makes the rays of a large cast again.
    m_vPreviewRays.clear();
    const float* m = m_sSettings.m_afTransform;
    for (const std::size_t i : PreviewRayIndices(vRays.size()))
    {
        const OrlVec3 o = vRays[i].m_vecOrigin - OrlVec3(m[12], m[13], m[14]);
        const OrlVec3& d = vRays[i].m_vecDirection;
        SRayRec sLocal;
        sLocal.m_vecOrigin =
            OrlVec3(m[0] * o.x + m[1] * o.y + m[2] * o.z, m[4] * o.x + m[5] * o.y + m[6] * o.z,
                    m[8] * o.x + m[9] * o.y + m[10] * o.z);
        sLocal.m_vecDirection =
            OrlVec3(m[0] * d.x + m[1] * d.y + m[2] * d.z, m[4] * d.x + m[5] * d.y + m[6] * d.z,
                    m[8] * d.x + m[9] * d.y + m[10] * d.z);
        m_vPreviewRays.push_back(sLocal);
    }
    if (vRays.size() > c_nKeptRays)
        std::vector<SRayRec>().swap(vRays);
    return bCast;
}
