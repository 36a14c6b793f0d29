#include "generators/card/CFrondNode.h"

#include "model/node/CSpineVertex.h"

#include <vector>

// The frame pass: the frond's guides on its parent's spine.

void CFrondNode::ComputeFrame()
{
    DropRows();
    m_bHasSkin.store(false);
    m_bValidPosition.store(false);
    m_bComputingForGrowth = false;
    m_vFrameSpine.clear();
    CNode* pParent = GetNodeParent();
    if (pParent != nullptr)
    {
        m_fEffectiveSeasonOffset = pParent->GetEffectiveSeasonOffset() + GetSeasonOffset();
        m_vecStartPosition = pParent->GetStartPosition();
        m_matStartOrientation = pParent->m_matStartOrientation;
        if (ComputeGuides(pParent, 0))
        {
            std::vector<CSpineVertex>* pSpine = nullptr;
            bool bEmpty = false;
            if (m_nMeshId != 0 && ParentSpineLevel(pParent, 0, pSpine, bEmpty) == 0)
            {
                m_vFrameSpine.assign(pSpine->begin(), pSpine->end());
            }
            m_bValidPosition.store(true);
            return;
        }
    }
    // A frond that cannot be built leaves nothing for the skin pass.
    DropRows();
    Clear();
}
