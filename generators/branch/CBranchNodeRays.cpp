// Rays at a branch's skin: children that weld to the branch or fit points onto it cast rays at its LOD-0
// skin (or at its sub-division skin), starting near their own attachment when they pass weld hints. The
// queries only read the skins, so several children may cast at once from their compute threads.

#include "generators/branch/CBranchNode.h"

#include "generators/branch/CSkinRayRuns.h"

#include "model/node/CNodeRecords.h"

#include <atomic>
#include <cfloat>
#include <memory>
#include <mutex>
#include <thread>

bool CBranchNode::RayIntersects(const OrlRay& cRay, float /*fLodFraction*/, CSkinVertex& cVertex,
                                CSkinVertexExtra& cExtra, unsigned int /*uiSeedId*/, float fDistance,
                                SWeldHints* pHints, int& nIndex)
{
    // A sub-division branch leaves the index alone.
    if (!m_bSubDivision || m_pSubDData == nullptr)
    {
        nIndex = 0;
    }
    return RayIntersectsSkin(cRay, cVertex, cExtra, fDistance, pHints, nullptr);
}

bool CBranchNode::RayIntersectsSkin(const OrlRay& cRay, CSkinVertex& cVertex, CSkinVertexExtra& cExtra,
                                    float fDistance, const SWeldHints* pHints,
                                    const CSkinRayRuns* pRuns) const
{
    float fHitDistance = 0.0f;
    if (m_bSubDivision && m_pSubDData != nullptr)
    {
        return m_pSubDData->m_cSubDivSkin.RayIntersects(cRay, cVertex, cExtra, fHitDistance, fDistance, 0,
                                                        false, true, 1.0f);
    }
    const CSkin& cSkin = m_cLod0.m_cGeometry.m_cSkin;
    // The first hit nearer than fDistance from uiStart on, else the nearest.
    const auto Search = [&](unsigned int uiStart, float fFacingLimit)
    {
        return pRuns != nullptr ? pRuns->RayIntersects(cSkin, cRay, cVertex, cExtra, fHitDistance, fDistance,
                                                       uiStart, fFacingLimit)
                                : cSkin.RayIntersects(cRay, cVertex, cExtra, fHitDistance, fDistance, uiStart,
                                                      false, true, fFacingLimit);
    };
    const std::vector<CSpineVertex>& vSamples = m_cLod0.m_cGeometry.m_vSamples;
    if (pHints != nullptr && pHints->m_uiSampleIndex < vSamples.size())
    {
        // Start at the band where the child sits, walking back along the spine until the search distance
        // is covered; only triangles that face the ray count there.
        std::size_t uiSample = pHints->m_uiSampleIndex;
        unsigned int uiStart = 0;
        if (uiSample > 0)
        {
            float fCovered = pHints->m_fDistancePastSample;
            while (fCovered < fDistance && uiSample > 0)
            {
                fCovered += vSamples[uiSample].m_fLength - vSamples[uiSample - 1].m_fLength;
                --uiSample;
            }
            uiStart = static_cast<unsigned int>(std::max(vSamples[uiSample].m_nFirstIndex, 0));
        }
        if (Search(uiStart, -0.25f))
        {
            return true;
        }
    }
    return Search(0, 1.0f);
}

std::shared_ptr<const CSkinRayRuns> CBranchNode::WeldRayRuns()
{
    // The welding siblings ask at once. Runs that bound the skin as it is pass without the lock; the one
    // sibling that finds none builds them under it, and the others wait for it without sleeping, so that
    // they do not wake one after another.
    const CSkin& cSkin = m_cLod0.m_cGeometry.m_cSkin;
    while (true)
    {
        const std::shared_ptr<const CSkinRayRuns> pSeen = std::atomic_load(&m_pWeldRuns);
        if (pSeen != nullptr && pSeen->Matches(cSkin))
        {
            return pSeen;
        }
        std::unique_lock<std::mutex> cGuard(m_cWeldRunsLock, std::try_to_lock);
        while (!cGuard.owns_lock())
        {
            std::this_thread::yield();
            cGuard.try_lock();
        }
        // Runs made meanwhile by another sibling are looked at again outside the lock.
        if (std::atomic_load(&m_pWeldRuns) == pSeen)
        {
            auto pRuns = std::make_shared<CSkinRayRuns>();
            pRuns->Build(cSkin);
            const std::shared_ptr<const CSkinRayRuns> pBuilt = std::move(pRuns);
            std::atomic_store(&m_pWeldRuns, pBuilt);
            return pBuilt;
        }
    }
}

bool CBranchNode::RayIntersectsReverse(const OrlRay& cRay, CSkinVertex& cVertex, CSkinVertexExtra& cExtra)
{
    return m_cLod0.m_cGeometry.m_cSkin.RayIntersectsReverse(cRay, cVertex, cExtra, false);
}

int CBranchNode::GetIndexForDebug(const OrlVec3& vecPosition)
{
    int nBest = 0;
    float fBest = FLT_MAX;
    for (std::size_t i = 0; i < m_vSpine.size(); ++i)
    {
        const float fDistance = (m_vSpine[i].m_vPosition - vecPosition).LengthSquared();
        if (fDistance < fBest)
        {
            fBest = fDistance;
            nBest = static_cast<int>(i);
        }
    }
    return nBest;
}
