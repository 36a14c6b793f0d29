/*
 * Gives the batched leaf kind its fixed identity and answers, and finds points on the ancestors of
 * a node. The identity and the traits are constants that read no node state. The anchor search
 * walks up the parents and then has the node it reaches compute the point.
 */
#include "generators/batched/CBatchedLeafNode.h"

#include "framework/CRandom.h"
#include "framework/CSplineProperty.h"
#include "framework/OrlBezierSpline.h"

#include <algorithm>
#include <cmath>

ORL_GUID CBatchedLeafNode::ClassId()
{
    return ORL_GUID{0x6C8E8170u, 0x9CE2u, 0x4389u, {0xBA, 0xD4, 0xD7, 0x31, 0x3A, 0x3D, 0xA3, 0xA8}};
}

ORL_GUID CBatchedLeafNode::GeneratorGuid()
{
    return ClassId();
}

const char* CBatchedLeafNode::TypeName()
{
    return "BatchedLeaf";
}

std::string CBatchedLeafNode::GetGeneratorName() const
{
    return "Batched leaf";
}

CBatchedLeafNode::CBatchedLeafNode() = default;

CBatchedLeafNode::~CBatchedLeafNode() = default;

const dvkind::SMeshKindTraits& CBatchedLeafNode::MeshTraits()
{
    static const dvkind::SLightmapReset c_asResets[] = {{REC_LIGHTMAP_WEIGHT, 0.0f}};
    // Static, since the caller receives a reference that must outlive the call.
    static const dvkind::SMeshKindTraits c_sTraits = {{0.1882353f, 0.62352943f, 0.38431373f, 1.0f},
                                                      "/../app_data/generator_leaf_batch.tga",
                                                      0,
                                                      "Leaves:Type",
                                                      c_asResets,
                                                      1,
                                                      false,
                                                      false};
    return c_sTraits;
}

bool CBatchedLeafNode::CanBeKnockedOutByCollision()
{
    const int nStyle = RecordEnumeration(REC_COLLISION_STYLE);
    return nStyle == 0 || nStyle == 1;
}

// Each step up takes the start percent of the node being left, so the percent lies on the node
// reached. With two levels, a node at 0.4 on a branch that starts at 0.7 on the trunk gives the
// trunk at 0.7 plus fOffset.
OrlVec3 CBatchedLeafNode::ComputeAnatomicalAnchor(int nLevels, float fOffset, CNode* pNode, int nAnchorIndex)
{
    const OrlVec3 vecOrigin(0.0f, 0.0f, 0.0f);
    if (pNode == nullptr)
    {
        return vecOrigin;
    }
    float p = pNode->GetAbsoluteStartPercent();
    for (int i = 0; i < nLevels; ++i)
    {
        CNode* pParent = pNode->GetNodeParent();
        if (pParent == nullptr)
        {
            // With fewer ancestors than nLevels, the topmost one reached is used.
            break;
        }
        p = pNode->GetAbsoluteStartPercent();
        pNode = pParent;
    }
    // Written as a negation so that a NaN size also ends at the origin.
    if (!(pNode->GetSize() > 0.0f))
    {
        return vecOrigin;
    }
    OrlVec3 vecPosition;
    OrlMatrix3 matFrame(true);
    OrlMatrix3 matAttachment(true);
    float fStart = 0.0f;
    float fLimit = 0.0f;
    // The sum is held within 0 to 1: 0.9 plus an offset of 0.3 asks for 1.
    if (!pNode->ComputeAnchorPoint(std::min(1.0f, std::max(0.0f, fOffset + p)), 0.0f, nAnchorIndex,
                                   vecPosition, matFrame, matAttachment, fStart, fLimit, nullptr, 0,
                                   m_pGenerator, true))
    {
        return vecOrigin;
    }
    return vecPosition;
}
