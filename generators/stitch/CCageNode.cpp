#include "generators/stitch/CCageNode.h"

#include <algorithm>

ORL_GUID CCageNode::ClassId()
{
    return ORL_GUID{0xA63CC6A5u, 0xA286u, 0x48AEu, {0x9E, 0xFD, 0x0B, 0x12, 0xE2, 0xB8, 0xB3, 0x0F}};
}

ORL_GUID CCageNode::GeneratorGuid()
{
    return ORL_GUID{0x03612FE7u, 0xAE31u, 0x43AAu, {0xB8, 0x87, 0x56, 0x36, 0xB7, 0x17, 0xEB, 0xC3}};
}

const char* CCageNode::TypeName()
{
    return "Cage";
}

bool CCageNode::IsSubDivCage() const
{
    return true;
}

CNode* CCageNode::GetReturnCageNode()
{
    return this;
}

void CCageNode::AppendContributingNode(CNode* pNode)
{
    if (pNode == nullptr)
    {
        return;
    }
    const std::lock_guard<std::mutex> cGuard(m_cContributorsLock);
    if (std::find(m_vContributingNodes.begin(), m_vContributingNodes.end(), pNode) ==
        m_vContributingNodes.end())
    {
        m_vContributingNodes.push_back(pNode);
    }
}

std::vector<CNode*> CCageNode::GetContributingNodes() const
{
    std::vector<CNode*> vNodes;
    {
        const std::lock_guard<std::mutex> cGuard(m_cContributorsLock);
        vNodes = m_vContributingNodes;
    }
    std::stable_sort(vNodes.begin(), vNodes.end(),
                     [](const CNode* pA, const CNode* pB) { return pA->m_uiSeedId < pB->m_uiSeedId; });
    return vNodes;
}

void CCageNode::ClearContributingNodes()
{
    const std::lock_guard<std::mutex> cGuard(m_cContributorsLock);
    m_vContributingNodes.clear();
}
