// Global lighting of batched leaves: each vertex normal blended with directions away from the leaf's
// centre and from anchors on its parent, toward the projectors and world up, by the model's global
// lighting and the generator's adjustments.
#include "generators/batched/CBatchedLeafNode.h"

#include "generators/leaf/CLeafMeshNode.h"

#include "model/generator/CGenerator.h"
#include "model/tree/CTreeModel.h"

#include "geometry/CSkinVertex.h"

#include <algorithm>
#include <cmath>

void CBatchedLeafNode::ComputeGlobalLighting(CSkin& cSkin, unsigned int uiFirstVertex, unsigned int uiCount,
                                             CNode* pParent, float fPercent, float fAngle)
{
    const CTreeModel* pModel = GetModel();
    const CTreeModel::SLightingData sData =
        pModel != nullptr ? pModel->GetGlobalLighting() : CTreeModel::SLightingData();
    const auto Adjustment = [&](int nRecord)
    {
        const float fValue = EvaluateParentProperty(nRecord, nullptr, fPercent, fAngle, pParent);
        return std::isfinite(fValue) ? std::min(1.0f, std::max(-1.0f, fValue)) : 0.0f;
    };
    const float afAdjust[7] = {Adjustment(REC_GLOBAL_TINY),    Adjustment(REC_GLOBAL_SMALL),
                               Adjustment(REC_GLOBAL_MEDIUM),  Adjustment(REC_GLOBAL_LARGE),
                               Adjustment(REC_GLOBAL_HUGE),    Adjustment(REC_GLOBAL_PROJECTORS),
                               Adjustment(REC_GLOBAL_WORLD_UP)};
    CLeafMeshNode::SGlobalBlend sBlend = CLeafMeshNode::GlobalBlendWeights(sData, afAdjust);
    // The puff anchors on the leaf's parent.
    if (pParent != nullptr)
    {
        const CNode::EAnchorType aeTypes[4] = {CNode::ANCHOR_LOCAL, CNode::ANCHOR_INTERMEDIATE,
                                               CNode::ANCHOR_DEEP, CNode::ANCHOR_HEIGHT};
        const float afShifts[4] = {sData.m_fSmallShift, sData.m_fMediumShift, sData.m_fLargeShift, 0.0f};
        for (int k = 0; k < 4; ++k)
        {
            if (sBlend.m_afPuffs[k] != 0.0f)
            {
                sBlend.m_abPuffs[k] =
                    pParent->ComputeAnchor(aeTypes[k], sBlend.m_avecPuffs[k], afShifts[k], 1.0f, true, true);
            }
        }
    }
    CLeafMeshNode::BlendGlobalLighting(cSkin, uiFirstVertex, uiCount, sBlend, pModel);
}
