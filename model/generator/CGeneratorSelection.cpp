// CGenerator: selection state (the generator's own selected bit, the sub-division question and the
// extents of its nodes).

#include "model/generator/CGenerator.h"

#include "model/node/CNode.h"

// The base class changes the bit first; the nodes are then told the state read back from
// IsSelected(), not the argument.
void CGenerator::Select(bool bSelect)
{
    OrlInput::Select(bSelect);
    if (m_pTemplateNode == nullptr || !m_pTemplateNode->ReactsToSelection())
    {
        return;
    }
    const bool bSelected = IsSelected();
    for (CNode* pNode : m_vNodes)
    {
        pNode->ReactToSelection(bSelected);
    }
}

// A cage answers yes at once. For a template that can take part, the nodes decide, and a generator
// without nodes yet counts as yes.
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

// Only grows cBox; without nodes it stays unchanged.
void CGenerator::AddToExtents(OrlBox3& cBox) const
{
    for (const CNode* pNode : m_vNodes)
    {
        MergeExtents(cBox, pNode->GetExtents());
    }
}
