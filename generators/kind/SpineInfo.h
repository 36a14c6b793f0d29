#pragma once
// What a node answers about one of its spines (CNode::GetSpineInfo) as one record, for the kinds that
// continue, join or read a parent's or a child's spine.
#include <vector>

class CNode;
class CSkin;
class CSpineVertex;

namespace dvkind
{
struct SSpineInfo
{
    std::vector<CSpineVertex>* m_pSpine = nullptr;
    CSkin* m_pSkin = nullptr;
    CSkin* m_pBlendSkin = nullptr;
    bool m_bSkinny = false;
    bool m_bBreak = false;
};

// The spine, skin and blend skin of pNode at spot nSpot (-1: its own spine) and level nLod, following
// extensions only with bFollowExtensions; nothing when pNode is null.
SSpineInfo SpineInfoOf(CNode* pNode, int nSpot, int nLod, bool bFollowExtensions = false);
// The last sample of the spine of sInfo; null without a spine or with an empty one.
const CSpineVertex* LastSample(const SSpineInfo& sInfo);
} // namespace dvkind
