// A projector's cast: the ray count of its shape, the rays from the generator's seed, their fuzz, and
// the casting at the skins of the targets and blockers. Rays are the parallel axis; each thread takes one
// contiguous block of rays and writes only those, so the records are the same on any thread count.

#include "scene/CProjector.h"

#include "scene/CRayCast.h"

#include "framework/CRandom.h"
#include "framework/OrlMatrix.h"
#include "geometry/CSkin.h"
#include "geometry/CSkinVertex.h"

#include <omp.h>

#include <algorithm>
#include <cmath>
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
    // The draws are taken in ray order on this thread; the rays are then made on the workers.
    std::vector<float> vDraws(2 * n);
    for (float& fDraw : vDraws)
        fDraw = cRandom.GetNext();
    const auto nRays = static_cast<std::int64_t>(n);
#pragma omp parallel for schedule(static)
    for (std::int64_t iRay = 0; iRay < nRays; ++iRay)
    {
        const auto i = static_cast<std::size_t>(iRay);
        const float u1 = vDraws[2 * i];
        const float u2 = vDraws[2 * i + 1];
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
#pragma omp parallel for schedule(static) reduction(&& : bAllLong)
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
#pragma omp parallel for schedule(static)
    for (std::int64_t iRay = 0; iRay < nRays; ++iRay)
    {
        const auto i = static_cast<std::size_t>(iRay);
        SRayRec& sRay = vRays[i];
        const float fLength = sRay.m_vecDirection.Length();
        if (!(fLength > 0.0f))
            continue;
        const float u1 =
            bAllLong ? CRandom::m_pTable[(c_uiFuzzIndex + 1 + 2 * i) % c_uiRandomTableSize] : vDraws[2 * i];
        const float u2 = bAllLong ? CRandom::m_pTable[(c_uiFuzzIndex + 2 + 2 * i) % c_uiRandomTableSize]
                                  : vDraws[2 * i + 1];
        OrlMatrix3 O(true);
        OrientMatrixToVector(sRay.m_vecDirection * (1.0f / fLength), OrlVec3(0.0f, 0.0f, 1.0f), O);
        O.RotateZ(360.0f * u1);
        O.RotateX(90.0f * f * u2);
        sRay.m_vecDirection = O * OrlVec3(0.0f, 0.0f, fLength);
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
#pragma omp parallel
            {
                // Contiguous blocks: floor(n / T) rays a thread, the first n mod T threads one more.
                const int nThreads = omp_get_num_threads();
                const int nThread = omp_get_thread_num();
                const int nBase = nRays / nThreads;
                const int nExtra = nRays % nThreads;
                const int nBegin = nThread * nBase + std::min(nThread, nExtra);
                const int nEnd = nBegin + nBase + (nThread < nExtra ? 1 : 0);
                for (int r = nBegin; r < nEnd; ++r)
                {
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
                        SRayHitLocation& sRecord = sRay.m_sHit;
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
            }
            if (bStartedHere)
                pOwn->End();
            for (std::unique_ptr<CRayCast>& pCaster : vOwned)
                pCaster->End();
        }
    }
    // One record per ray after what the vector holds, written on the workers.
    const std::size_t uiFirst = vHits.size();
    vHits.resize(uiFirst + vRays.size());
    const int nTargets = m_nNumTargets;
#pragma omp parallel for schedule(static)
    for (int r = 0; r < nRays; ++r)
    {
        const SRayRec& sRay = vRays[static_cast<std::size_t>(r)];
        if (sRay.m_nGeneratorIndex >= 0 && sRay.m_nGeneratorIndex < nTargets)
            vHits[uiFirst + static_cast<std::size_t>(r)] = sRay.m_sHit;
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
