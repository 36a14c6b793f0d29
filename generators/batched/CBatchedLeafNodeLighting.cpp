// Global lighting of batched leaves: each vertex normal blended with directions away from the leaf's
// centre and from anchors on its parent, toward the projectors and world up, by the model's global
// lighting and the generator's adjustments.
#include "generators/batched/CBatchedLeafNode.h"

#include "generators/kind/GlobalLighting.h"

#include "model/node/CNodeHost.h"

#include "geometry/CSkinVertex.h"

#include <algorithm>
#include <cmath>

void CBatchedLeafNode::ComputeGlobalLighting(CSkin& cSkin, unsigned int uiFirstVertex, unsigned int uiCount,
                                             CNode* pParent, float fPercent, float fAngle)
{
    const CNodeModelHost* pModel = GetModelHost();
    const auto Adjustment = [&](int nRecord)
    {
        const float fValue = EvaluateParentProperty(nRecord, nullptr, fPercent, fAngle, pParent);
        return std::isfinite(fValue) ? std::min(1.0f, std::max(-1.0f, fValue)) : 0.0f;
    };
    dvkind::SGlobalLightingOffsets sOffsets;
    const int anPuffs[5] = {REC_GLOBAL_TINY, REC_GLOBAL_SMALL, REC_GLOBAL_MEDIUM, REC_GLOBAL_LARGE,
                            REC_GLOBAL_HUGE};
    for (int i = 0; i < 5; ++i)
    {
        sOffsets.m_afPuffs[i] = Adjustment(anPuffs[i]);
    }
    sOffsets.m_fProjectors = Adjustment(REC_GLOBAL_PROJECTORS);
    sOffsets.m_fUp = Adjustment(REC_GLOBAL_WORLD_UP);
    dvkind::SGlobalBlend sBlend = dvkind::GlobalBlendWeights(pModel, sOffsets);
    // The puff anchors on the leaf's parent.
    if (pParent != nullptr)
    {
        for (int k = 0; k < 4; ++k)
        {
            if (sBlend.m_afPuffs[k] != 0.0f)
            {
                sBlend.m_abPuffs[k] =
                    pParent->ComputeAnchor(dvkind::c_aeGlobalPuffAnchors[k], sBlend.m_avecPuffs[k],
                                           sBlend.m_afShifts[k], 1.0f, true, true);
            }
        }
    }
    dvkind::BlendGlobalLighting(cSkin, uiFirstVertex, uiCount, sBlend, pModel);
}
