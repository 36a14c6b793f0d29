/*
 * Gathers a node's spine answers into one record of borrowed pointers, from which LastSample
 * points into the spine vector itself, so its result lasts only while that vector is unchanged.
 */
#include "generators/kind/SpineInfo.h"

#include "model/node/CNode.h"
#include "model/node/CSpineVertex.h"

namespace dvkind
{
SSpineInfo SpineInfoOf(CNode* pNode, int nSpot, int nLod, bool bFollowExtensions)
{
    SSpineInfo sInfo;
    if (pNode != nullptr)
    {
        pNode->GetSpineInfo(nSpot, nLod, sInfo.m_pSpine, sInfo.m_pSkin, sInfo.m_pBlendSkin, sInfo.m_bSkinny,
                            sInfo.m_bBreak, bFollowExtensions);
    }
    return sInfo;
}

const CSpineVertex* LastSample(const SSpineInfo& sInfo)
{
    return sInfo.m_pSpine != nullptr && !sInfo.m_pSpine->empty() ? &sInfo.m_pSpine->back() : nullptr;
}
} // namespace dvkind
