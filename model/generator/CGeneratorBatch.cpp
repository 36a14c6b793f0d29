// CGenerator: the batch node of batched kinds (creation, compute, growth, vertex buffers, statistics,
// drops and export).

#include "model/generator/CGenerator.h"

#include "model/node/CNode.h"
#include "model/tree/CTreeModel.h"

#include "framework/OrlTimer.h"
#include "framework/OrlXMLInterface.h"

// Keeps one batch node per generator and forwards compute, growth, vertex buffers, statistics,
// drops and export to it. The node is a clone of a template: of the type named in the document on
// load, or of the generator's own template node at the first ComputeBatch that finds none. Later
// computes reuse it, and a failed clone leaves the present one in place. Statistics and drops go
// through ActiveBatchNode, which also demands a batched kind that the model reports as linked to;
// the other paths ask for less.
bool CGenerator::AdoptBatchNodeFrom(const CNode& cTemplate)
{
    std::unique_ptr<CNode> pBatchNode = cTemplate.Clone();
    if (pBatchNode == nullptr)
    {
        return false;
    }
    pBatchNode->SetGenerator(this);
    m_pBatchNode = std::move(pBatchNode);
    return true;
}

void CGenerator::LoadBatchNode(OrlXMLInterface* pXml)
{
    if (!pXml->HasData("Batched"))
    {
        return;
    }
    // The pop at the end runs on every path below, so the reader returns to where it was even if
    // the type is unknown.
    pXml->PushPosition();
    if (pXml->MoveToChildNode("Batched"))
    {
        const std::string strType = pXml->ReadStringAttribute("Type", "&$UNKNOWN&$");
        const CNode* pTemplate = m_pModel != nullptr ? m_pModel->GetNodeTemplate(strType) : nullptr;
        // The null test must stand first: the adoption dereferences the template. Either failure
        // leads to the same warning, and nothing is read into a node.
        if (pTemplate == nullptr || !AdoptBatchNodeFrom(*pTemplate))
        {
            WarnDocument("\"Batched\" names the node type '" + strType +
                         "', which has no node template; the batch node was not loaded");
        }
        else
        {
            m_pBatchNode->Load(pXml);
        }
    }
    pXml->PopPosition();
}

CNode* CGenerator::ActiveBatchNode() const
{
    return m_pBatchNode != nullptr && IsActiveForBatching() ? m_pBatchNode.get() : nullptr;
}

bool CGenerator::ComputeBatch()
{
    if (IsHidden() || m_pTemplateNode == nullptr || !m_pTemplateNode->IsBatched())
    {
        return false;
    }
    OrlTimer cTimer;
    cTimer.Start();
    // Cloning happens inside the timed span, so the first compute's time includes it.
    if (m_pBatchNode == nullptr && !AdoptBatchNodeFrom(*m_pTemplateNode))
    {
        return false;
    }
    m_bRebuildVertexBuffers.store(true);
    m_pBatchNode->ComputeBatch();
    cTimer.Stop();
    m_fLastComputeTime = cTimer.GetMilliSec();
    return true;
}

void CGenerator::ComputeBatchGrowth()
{
    if (IsHidden() || m_pBatchNode == nullptr)
    {
        return;
    }
    m_bRebuildVertexBuffers.store(true);
    m_pBatchNode->ComputeForGrowth();
}

void CGenerator::BuildBatchVertexBuffers()
{
    if (m_pBatchNode != nullptr)
    {
        m_pBatchNode->BuildBatchVertexBuffers();
    }
}

bool CGenerator::IsActiveForBatching() const
{
    return !IsHidden() && m_pTemplateNode != nullptr && m_pTemplateNode->IsBatched() && m_pModel != nullptr &&
           m_pModel->IsLinkedToByAnyGenerator(this);
}

void CGenerator::UpdateBatchedStats(SModelStats& sAll, SModelStats& sSelected, OrlBox3& cAllBox,
                                    OrlBox3& cSelectedBox)
{
    CNode* pBatchNode = ActiveBatchNode();
    if (pBatchNode == nullptr)
    {
        return;
    }
    // The primitive modes go through the node's unsigned slots; int and unsigned int may alias.
    pBatchNode->UpdateStats(sAll.m_auiPolygons, sSelected.m_auiPolygons,
                            reinterpret_cast<unsigned int*>(sAll.m_anPrimitive),
                            reinterpret_cast<unsigned int*>(sSelected.m_anPrimitive), cAllBox, cSelectedBox);
}

void CGenerator::DropMaterialOnBatch(int nMaterialId)
{
    if (CNode* pBatchNode = ActiveBatchNode())
    {
        pBatchNode->DropMaterialOnBatch(nMaterialId);
    }
}

void CGenerator::DropMeshOnBatch(int nMeshId)
{
    if (CNode* pBatchNode = ActiveBatchNode())
    {
        pBatchNode->DropMeshOnBatch(nMeshId);
    }
}

void CGenerator::GatherExportData(CTreeGeometry& cGeometry)
{
    // Asks only for a visible generator with a batch node, not for a link to it, so a batch that
    // statistics leave out can still be exported.
    if (IsHidden() || m_pBatchNode == nullptr)
    {
        return;
    }
    m_pBatchNode->GatherExportData(cGeometry);
}
