/*
 * Places a node's children on the anchor triangles of its finished skin. AnchorPointOnSkin has
 * AnchoredCorners look up the triangle, then turns its three corners into a point and a frame.
 * ParentAnchorPoint uses no skin and puts the question to the parent node instead.
 */
#include "generators/kind/AnchoredSkins.h"

#include "generators/kind/MeshAnchors.h"

#include "geometry/CSkin.h"
#include "geometry/CSkinVertex.h"

namespace dvkind
{
SAnchorCorners AnchoredCorners(CNode& cNode, const SAnchoredSkin& sSkin, int nAnchor)
{
    SAnchorCorners sCorners;
    if (sSkin.m_pLevel == nullptr)
    {
        return sCorners;
    }
    const SMeshInfo::SAnchor* pAnchor = nullptr;
    // AnchorTriangle writes the indices straight into the result through c, so a null m_pAnchor,
    // not the indices, tells that no triangle was found.
    unsigned int* c = sCorners.m_auiIndices;
    if (!AnchorTriangle(*sSkin.m_pSkin, *sSkin.m_pLevel, nAnchor, sSkin.m_bSwapCorners, c, &pAnchor))
    {
        cNode.ReportNewMessage(sSkin.m_eOutOfBounds);
        return sCorners;
    }
    const CSkinVertex* pVertices = sSkin.m_pSkin->GetVertices();
    sCorners.m_pAnchor = pAnchor;
    for (int k = 0; k < 3; ++k)
    {
        // These point into the skin's own vertex array and hold only while that array stays in
        // place.
        sCorners.m_apCorners[k] = &pVertices[c[k]];
    }
    return sCorners;
}

bool ParentAnchorPoint(CNode& cNode, float fPercent, float fAnglePercent, OrlVec3& vecPosition,
                       OrlMatrix3& matOrientation, OrlMatrix3& matAttachmentFrame, float& fStartDistance,
                       float& fRadiusLimit, CNode::SWeldHints* pHints, unsigned int uiSeedId,
                       CGenerator* pChildGenerator, bool bFlag)
{
    CNode* pParent = cNode.GetNodeParent();
    return pParent != nullptr &&
           pParent->ComputeAnchorPoint(fPercent, fAnglePercent, -1, vecPosition, matOrientation,
                                       matAttachmentFrame, fStartDistance, fRadiusLimit, pHints, uiSeedId,
                                       pChildGenerator, bFlag);
}

bool AnchorPointOnSkin(CNode& cNode, const SAnchoredSkin& sSkin, int nAnchor, float fAnglePercent,
                       OrlVec3& vecPosition, OrlMatrix3& matOrientation, OrlMatrix3& matAttachmentFrame,
                       float& fStartDistance, float& fRadiusLimit)
{
    const SAnchorCorners sCorners = AnchoredCorners(cNode, sSkin, nAnchor);
    if (sCorners.m_pAnchor == nullptr)
    {
        // The output arguments are still untouched here, so a caller must not read them after
        // false.
        return false;
    }
    OrlVec3 P(0.0f, 0.0f, 0.0f);
    const OrlMatrix3 matFrame =
        AnchorFrame(sCorners.m_apCorners[0]->m_vecPosition, sCorners.m_apCorners[1]->m_vecPosition,
                    sCorners.m_apCorners[2]->m_vecPosition, *sCorners.m_pAnchor, fAnglePercent, P,
                    sSkin.m_bReversedNormal);
    // The skin's positions are in model space.
    vecPosition = P;
    matOrientation = matFrame;
    matAttachmentFrame = matFrame;
    // The way is a straight line: a node at start distance 2 with the anchor point 3 units from
    // its start gives 5.
    fStartDistance = cNode.m_fStartDistance + (P - cNode.m_vecStartPosition).Length();
    fRadiusLimit = 1.0f;
    return true;
}
} // namespace dvkind
