// CGenerator: selection state (the generator's own selected bit, the node cache that carries a node
// selection across a recompute, the sub-division question and the extents of its nodes).

#include "model/CGenerator.h"

#include "model/CNode.h"

// Nodes hear of the change only when the template node exists and reacts to selection; otherwise
// the generator's own bit is all that changes.
void CGenerator::Select(bool bSelect)
{
    OrlInput::Select(bSelect);
    if (m_pTemplateNode == nullptr || !m_pTemplateNode->ReactsToSelection())
    {
        return;
    }
    // Read back after the base call, so the nodes get the state the generator really has, not the
    // requested one.
    const bool bSelected = IsSelected();
    for (CNode* pNode : m_vNodes)
    {
        pNode->ReactToSelection(bSelected);
    }
}

void CGenerator::UpdateNodeCache()
{
    for (size_t i = 0; i < m_vNodes.size(); ++i)
    {
        if (m_vNodes[i]->IsSelected())
        {
            m_vNodeCache.push_back(static_cast<unsigned int>(i));
        }
    }
}

void CGenerator::GetNodeCache(std::vector<CNode*>& vOut) const
{
    if (m_vNodes.empty())
    {
        return;
    }
    for (unsigned int uiIndex : m_vNodeCache)
    {
        // The cache holds positions, which may exceed a shrunken node list, so they wrap: index 7
        // with 5 nodes gives node 2. The empty check above keeps the modulo from dividing by zero.
        vOut.push_back(m_vNodes[uiIndex % m_vNodes.size()]);
    }
}

bool CGenerator::AffectsSubD() const
{
    if (m_pTemplateNode == nullptr)
    {
        return false;
    }
    if (m_pTemplateNode->IsSubDivCage())
    {
        return true;
    }
    if (!m_pTemplateNode->CanBeSubDivNode())
    {
        return false;
    }
    // Without generated nodes, the template's ability to be sub-divided decides alone.
    if (m_vNodes.empty())
    {
        return true;
    }
    for (const CNode* pNode : m_vNodes)
    {
        if (pNode->IsSubDivNode())
        {
            return true;
        }
    }
    return false;
}

void CGenerator::AddToExtents(OrlBox3& cBox) const
{
    for (const CNode* pNode : m_vNodes)
    {
        MergeExtents(cBox, pNode->GetExtents());
    }
}
