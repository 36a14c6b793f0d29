#pragma once
// Children on the mesh anchors of a node's skin (the card and the frond): the skin built from a mesh
// level, the anchor's triangle on it and a child's point and frame there, and the parent's point for
// anchor -1, written once.
//
// Threading: as ComputeAnchorPoint and the kinds' anchor queries: on the worker that places the node's
// children, after the node's skin is built.

#include "model/node/CNode.h"

#include "assets/SMeshInfo.h"

#include "framework/OrlMatrix.h"
#include "framework/OrlVector.h"

class CGenerator;
class CSkin;
class CSkinVertex;

namespace dvkind
{
// A node's skin as its children's anchors read it.
struct SAnchoredSkin
{
    const CSkin* m_pSkin = nullptr;
    // The mesh level the skin was built from; null: no anchors to read.
    const SMeshInfo::SLod* m_pLevel = nullptr;
    // The skin's triangles have their last two corners exchanged (a flipped card or frond).
    bool m_bSwapCorners = false;
    // A child's frame takes the reversed normal of the same triangle (AnchorFrame's bReversed).
    bool m_bReversedNormal = false;
    // Reported on the node for an anchor whose triangle the level or the skin does not hold.
    EMessage m_eOutOfBounds = static_cast<EMessage>(0);
};

// The triangle of an anchor on the skin: the anchor (null: none) and its three corner vertices.
struct SAnchorCorners
{
    const SMeshInfo::SAnchor* m_pAnchor = nullptr;
    const CSkinVertex* m_apCorners[3] = {nullptr, nullptr, nullptr};
    // The corners' indices in the skin's vertices.
    unsigned int m_auiIndices[3] = {0, 0, 0};
};

// Anchor nAnchor's triangle on sSkin; none without a level, and none, with sSkin.m_eOutOfBounds reported on
// cNode, for an anchor the level or the skin does not hold.
SAnchorCorners AnchoredCorners(CNode& cNode, const SAnchoredSkin& sSkin, int nAnchor);

// ComputeAnchorPoint for anchor -1: the point of cNode's parent, false without a parent.
bool ParentAnchorPoint(CNode& cNode, float fPercent, float fAnglePercent, OrlVec3& vecPosition,
                       OrlMatrix3& matOrientation, OrlMatrix3& matAttachmentFrame, float& fStartDistance,
                       float& fRadiusLimit, CNode::SWeldHints* pHints, unsigned int uiSeedId,
                       CGenerator* pChildGenerator, bool bFlag);

// A child's point and frame on anchor nAnchor of sSkin (AnchorFrame's, at fAnglePercent), its start
// distance the node's plus the way from the node's start, its radius limit 1; false where
// AnchoredCorners finds no triangle.
bool AnchorPointOnSkin(CNode& cNode, const SAnchoredSkin& sSkin, int nAnchor, float fAnglePercent,
                       OrlVec3& vecPosition, OrlMatrix3& matOrientation, OrlMatrix3& matAttachmentFrame,
                       float& fStartDistance, float& fRadiusLimit);

// ComputeAnchorPoint of a node whose children sit on its skin's anchors: anchor -1 is ParentAnchorPoint,
// any other AnchorPointOnSkin on the skin fnSkin() gives (asked only then).
template <class FSkin>
bool SkinAnchorPoint(CNode& cNode, FSkin&& fnSkin, float fPercent, float fAnglePercent, int nAnchorIndex,
                     OrlVec3& vecPosition, OrlMatrix3& matOrientation, OrlMatrix3& matAttachmentFrame,
                     float& fStartDistance, float& fRadiusLimit, CNode::SWeldHints* pHints,
                     unsigned int uiSeedId, CGenerator* pChildGenerator, bool bFlag)
{
    if (nAnchorIndex == -1)
    {
        return ParentAnchorPoint(cNode, fPercent, fAnglePercent, vecPosition, matOrientation,
                                 matAttachmentFrame, fStartDistance, fRadiusLimit, pHints, uiSeedId,
                                 pChildGenerator, bFlag);
    }
    return AnchorPointOnSkin(cNode, fnSkin(), nAnchorIndex, fAnglePercent, vecPosition, matOrientation,
                             matAttachmentFrame, fStartDistance, fRadiusLimit);
}
} // namespace dvkind
