/*
 * Rates the season light on a node by the strongest single force among its generator's groups.
 * NodeSeasonLightOffset hands SeasonLightOffset a callback for the direction, and that callback
 * uses AnatomicalAnchor to climb the node's ancestors. The climb therefore costs nothing where no
 * season light is enabled.
 */
#include "generators/kind/SeasonLight.h"

#include "model/generator/CForceGroup.h"
#include "model/node/CNode.h"
#include "model/node/CNodeHost.h"

#include "scene/CForceObject.h"

#include "framework/CSplineProperty.h"
#include "framework/OrlMatrix.h"
#include "framework/OrlProperty.h"

#include <algorithm>

namespace dvkind
{
float SeasonLightOffset(const CGenerator* pGenerator, const OrlVec3& vecPosition,
                        const std::function<OrlVec3()>& fnDirection)
{
    if (pGenerator == nullptr)
    {
        return 0.0f;
    }
    bool bDirection = false;
    OrlVec3 d(0.0f, 0.0f, 0.0f);
    float fLargest = 0.0f;
    for (const CForceGroup& cGroup : CNode::HostOf(pGenerator)->GetForceGroups())
    {
        CForceObject* pForce = cGroup.GetForceObject();
        if (!cGroup.IsEnabledForCompute() || pForce == nullptr ||
            pForce->GetForceType() != CForceObject::FORCE_SEASON_LIGHT)
        {
            continue;
        }
        if (!bDirection)
        {
            d = fnDirection();
            bDirection = true;
        }
        // The group's strength is its curve's own value (the property's variant is not kept with it).
        const float fStrength = cGroup.GetProperty() != nullptr ? cGroup.GetProperty()->m_fValue : 0.0f;
        OrlVec3 F(0.0f, 0.0f, 0.0f);
        const OrlMatrix3 matIdentity;
        const OrlVec3 vecUp(0.0f, 0.0f, 1.0f);
        pForce->Compute(false, 2, fStrength, vecPosition, matIdentity, vecPosition, matIdentity, vecUp, vecUp,
                        F, 0);
        const float m = F.Length();
        // A zero force is not divided by its length, and its share below comes to 0 through the
        // factor m.
        const OrlVec3 vecUnit = m != 0.0f ? F / m : F;
        // A force of length 2 counts 2 along d, 1 at right angles to it and 0 against it. Shares
        // are not summed.
        fLargest = std::max(fLargest, (vecUnit.Dot(d) + 1.0f) * 0.5f * m);
    }
    return fLargest;
}

OrlVec3 AnatomicalAnchor(CNode& cNode, int nLevels, float fStartPercent, float fOffset)
{
    const OrlVec3 vecNone(0.0f, 0.0f, 0.0f);
    if (cNode.m_fStartDistance == 0.0f)
    {
        return vecNone;
    }
    float p = fStartPercent;
    CNode* pCurrent = &cNode;
    for (int i = 0; i < nLevels; ++i)
    {
        CNode* pParent = pCurrent->GetNodeParent();
        if (pParent == nullptr)
        {
            break;
        }
        // Read before stepping up, so p belongs to the node just below the new pCurrent. With
        // nLevels 2, p ends as the parent's percent and pCurrent as the grandparent.
        p = pCurrent->GetAbsoluteStartPercent();
        pCurrent = pParent;
    }
    // Written as a negation so that a size that is no number is turned away too.
    if (!(pCurrent->GetSize() > 0.0f))
    {
        return vecNone;
    }
    OrlVec3 vecPoint(0.0f, 0.0f, 0.0f);
    OrlMatrix3 matFrame(true);
    OrlMatrix3 matBase(true);
    float fDistance = 0.0f;
    float fLimit = 0.0f;
    // The sum is held to the ancestor's length: p 0.9 with fOffset 0.3 asks for 1.
    if (pCurrent->ComputeAnchorPoint(std::clamp(fOffset + p, 0.0f, 1.0f), 0.0f, cNode.m_nAnchorIndex,
                                     vecPoint, matFrame, matBase, fDistance, fLimit, nullptr,
                                     cNode.m_uiSeedId, cNode.m_pGenerator, true))
    {
        return vecPoint;
    }
    return vecNone;
}

float NodeSeasonLightOffset(CNode& cNode, float fStartPercent)
{
    return SeasonLightOffset(
        cNode.m_pGenerator, cNode.m_vecStartPosition,
        [&cNode, fStartPercent]()
        {
            // Integer division: level 5 climbs two ancestors, level 1 none.
            const int nLevels = cNode.m_pGenerator != nullptr ? cNode.GetHost()->GetLevel() / 2 : 0;
            // Where no anchor is found the answer is the origin, so d becomes the normalised start
            // position itself.
            OrlVec3 d = cNode.m_vecStartPosition - AnatomicalAnchor(cNode, nLevels, fStartPercent, 0.0f);
            d.Normalize();
            return d;
        });
}
} // namespace dvkind
