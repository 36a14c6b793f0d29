#include "generators/kind/QuadExchange.h"
#include "generators/kind/TMeshNodeKind.h"
#include "generators/subdiv/CSubDivNode.h"

#include "model/node/CNodeChildren.h"

#include <mutex>
#include <utility>

// The quad exchange of a sub-division node: the parent's side (TakeQuads, GiveBackQuads under the quad
// lock, through the cut shared with the branch kind) and the child's (its quads given back before it
// takes again), and what the node reports through its cage.
//
// Determinism: the model computes the frames of sub-division siblings one after another in node order,
// so the quads go to them in that order whatever the thread count. A child's taken list is stamped with
// the parent's face build it came from: before a take, the lists of the child and of its siblings still
// to recompute go back when they belong to the parent's current faces, and older lists (the parent has
// built its faces again, every one in use) are dropped, so that a stale list never frees another child's
// quads.

int CSubDivNode::TakeQuads(OrlVec3& vecPosition, float& fStartAngle, float& fParentUTiles,
                           const OrlMatrix3& matFrame, float fRadius, float fUpperSpread, float fLowerSpread,
                           float /*fRelaxScale*/, std::vector<CSubDivVertex>& vRing, std::vector<int>& vQuads,
                           bool /*bRectangular*/)
{
    vQuads.clear();
    vRing.clear();
    if (GetCage() == nullptr || m_bSubDivLoser)
    {
        return 4;
    }
    const std::lock_guard<std::mutex> cGuard(m_cQuadLock);
    fParentUTiles = m_fUTiles;
    // The faces' spheres, made by the first cut after a face build.
    if (m_vFaceSpheres.size() != m_vFaces.size())
    {
        dvkind::ComputeFaceSpheres(m_vFaces, m_vFaceSpheres);
        dvkind::ComputeSphereBlocks(m_vFaceSpheres, m_vFaceSphereBlocks);
        dvkind::ComputeSphereGroups(m_vFaceSpheres, m_vFaceSphereGroups);
        dvkind::ComputeSphereStrips(m_vFaceSpheres, m_vFaceSphereStrips);
    }
    else
    {
        if (m_vFaceSphereBlocks.size() !=
            (m_vFaceSpheres.size() + dvkind::c_uiSphereBlock - 1) / dvkind::c_uiSphereBlock)
        {
            dvkind::ComputeSphereBlocks(m_vFaceSpheres, m_vFaceSphereBlocks);
        }
        if (m_vFaceSphereGroups.size() !=
            (m_vFaceSpheres.size() + dvkind::c_uiSphereGroup - 1) / dvkind::c_uiSphereGroup)
        {
            dvkind::ComputeSphereGroups(m_vFaceSpheres, m_vFaceSphereGroups);
        }
        if (m_vFaceSphereStrips.size() !=
            (m_vFaceSpheres.size() + dvkind::c_uiSphereStrip - 1) / dvkind::c_uiSphereStrip)
        {
            dvkind::ComputeSphereStrips(m_vFaceSpheres, m_vFaceSphereStrips);
        }
    }
    // A sub-division parent cuts round holes only.
    const dvkind::SHoleRequest sRequest{vecPosition, matFrame, fRadius, fUpperSpread, fLowerSpread, false};
    dvkind::SHoleCut sCut;
    const dvkind::EHoleCut eCut =
        dvkind::CutHole(m_vFaces, m_vQuads, m_vVertices, &m_vFaceSpheres, sRequest, sCut,
                        &m_vFaceSphereBlocks, &m_vFaceSphereGroups, &m_vFaceSphereStrips);
    if (eCut == dvkind::EHoleCut::NO_HIT)
    {
        return 1;
    }
    vecPosition = sCut.m_vecHit;
    fStartAngle = sCut.m_fTwist;
    vQuads = std::move(sCut.m_vTaken);
    if (eCut != dvkind::EHoleCut::TAKEN)
    {
        return 1;
    }
    vRing = std::move(sCut.m_vLoop);
    return 0;
}

void CSubDivNode::GiveBackQuads(std::vector<int>& vQuads)
{
    const std::lock_guard<std::mutex> cGuard(m_cQuadLock);
    dvkind::GiveBackHole(m_vFaces, m_vQuads, vQuads);
}

void CSubDivNode::ReleaseQuadsBeforeTake(CSubDivNode& cParent)
{
    const auto Release = [&cParent](CSubDivNode& cChild)
    {
        if (cChild.m_vTakenQuads.empty())
        {
            return;
        }
        if (cChild.m_pTakenFrom == &cParent && cChild.m_uiTakenStamp == cParent.m_uiFaceStamp)
        {
            cParent.GiveBackQuads(cChild.m_vTakenQuads);
        }
        cChild.m_vTakenQuads.clear();
    };
    Release(*this);
    if (m_pReleasedParents != nullptr && cParent.m_pReleasedIn == m_pReleasedParents &&
        cParent.m_uiReleasedStamp == cParent.m_uiFaceStamp)
    {
        return;
    }
    dvnode::ForEachChildNode(cParent,
                             [&](CNode& cSibling)
                             {
                                 auto* pSibling = dynamic_cast<CSubDivNode*>(&cSibling);
                                 if (pSibling != nullptr && pSibling != this &&
                                     pSibling->m_bFrameDirty.load())
                                 {
                                     Release(*pSibling);
                                 }
                             });
    if (m_pReleasedParents != nullptr)
    {
        if (cParent.m_pReleasedIn != m_pReleasedParents)
        {
            m_pReleasedParents->push_back(&cParent);
        }
        cParent.m_pReleasedIn = m_pReleasedParents;
        cParent.m_uiReleasedStamp = cParent.m_uiFaceStamp;
    }
}

bool CSubDivNode::CanContributeToCollections()
{
    return false;
}

void CSubDivNode::ReportCollectionsContributedTo(std::set<int>& setCollections)
{
    if (CNode* pCage = GetCage())
    {
        dvkind::ReportGeneratorCollections(*pCage, setCollections);
    }
    CNode::ReportCollectionsContributedTo(setCollections);
}
