/*
 * Asks a node's parent for the anchor point at a percent and returns the parent's size.
 */
#include "generators/kind/PositionHandles.h"

#include "model/node/CNode.h"
#include "model/node/SManipulatorHandle.h"

namespace dvkind
{
float HoldAtUnclampedPercent(CNode& cNode, float fPercent, OrlVec3& vecPoint, float& fRadiusLimit)
{
    CNode* pParent = cNode.GetNodeParent();
    if (pParent == nullptr)
    {
        return 0.0f;
    }
    // The two matrices and fStart only receive results that are dropped; the point and the radius
    // limit go to the caller.
    OrlMatrix3 matAnchor(true);
    OrlMatrix3 matAttachment(true);
    float fStart = 0.0f;
    pParent->ComputeAnchorPoint(fPercent, 0.0f, -1, vecPoint, matAnchor, matAttachment, fStart, fRadiusLimit,
                                nullptr, cNode.m_uiSeedId, cNode.m_pGenerator, false);
    return pParent->GetSize();
}
} // namespace dvkind
