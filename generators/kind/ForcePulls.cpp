/*
 * Sums the pulls of a node's forces on one spine point, starting from the sum the caller hands in.
 */
#include "generators/kind/ForcePulls.h"

#include "model/node/CNode.h"
#include "model/node/CNodeHost.h"
#include "model/node/CNodeRecords.h"

#include "scene/CForceObject.h"

#include "framework/OrlMatrix.h"
#include "framework/OrlVector.h"

#include <cstddef>

namespace dvkind
{
OrlVec3 AddForcePulls(const CNode& cNode, OrlVec3 vecSum, float t, const OrlMatrix3& matStart,
                      const OrlVec3& vecPoint, const OrlMatrix3& matGrowth, const OrlVec3& vecReference,
                      const OrlVec3& vecPrevious, bool bBehaviors)
{
    for (std::size_t nLink = 0; nLink < cNode.m_vForceOffsetProperties.size(); ++nLink)
    {
        const CNode::SForceOffsetProperty& sLink = cNode.m_vForceOffsetProperties[nLink];
        // The null test comes first, as the force is dereferenced below.
        if (sLink.m_pForce == nullptr || !sLink.IsEnabledForCompute(&cNode, false))
        {
            continue;
        }
        // nLink counts skipped links too, so with link 0 disabled, link 1 still asks for behaviour
        // index 1.
        const int nBehavior =
            bBehaviors && cNode.m_pGenerator != nullptr ? cNode.GetHost()->GetForceBehaviorIndex(nLink) : 0;
        OrlVec3 vecOut(0.0f, 0.0f, 0.0f);
        sLink.m_pForce->Compute(false, 2, sLink.ComputeStrength(t, &cNode, -1.0f), cNode.m_vecStartPosition,
                                matStart, vecPoint, matGrowth, vecReference, vecPrevious, vecOut, nBehavior);
        // The running sum is not passed to the next force, so no pull depends on the ones before
        // it.
        vecSum = vecSum + vecOut;
    }
    return vecSum;
}
} // namespace dvkind
