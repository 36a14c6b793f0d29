// A generator's share of the wind weights and the model statistics: resetting its wind weights, and
// counting its render buffers and its batch node into the model's statistics.

#include "model/CGenerator.h"

#include "model/CNode.h"
#include "model/CTreeModel.h"

void CGenerator::ResetWindWeights()
{
    if (m_pTemplateNode == nullptr)
    {
        return;
    }
    m_pTemplateNode->ResetWindWeightsForGenerator(m_vDerivedProperties);
    MarkNodesAsDirty();
}

bool CGenerator::IsActiveForBatching() const
{
    return !IsHidden() && m_pTemplateNode != nullptr && m_pTemplateNode->IsBatched() && m_pModel != nullptr &&
           m_pModel->IsLinkedToByAnyGenerator(this);
}

void CGenerator::UpdateBatchedStats(SModelStats& sAll, SModelStats& sSelected, OrlBox3& cAllBox,
                                    OrlBox3& cSelectedBox)
{
    if (m_pBatchNode == nullptr || !IsActiveForBatching())
    {
        return;
    }
    // The primitive modes go through the node's unsigned slots; int and unsigned int may alias.
    m_pBatchNode->UpdateStats(
        sAll.m_auiPolygons, sSelected.m_auiPolygons, reinterpret_cast<unsigned int*>(sAll.m_anPrimitive),
        reinterpret_cast<unsigned int*>(sSelected.m_anPrimitive), cAllBox, cSelectedBox);
}
