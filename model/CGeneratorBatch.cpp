// The batch node of batched generator kinds: creation, compute, growth and export.

#include "model/CGenerator.h"

#include "model/CNode.h"

#include "framework/OrlTimer.h"

bool CGenerator::ComputeBatch()
{
    if (IsHidden() || m_pTemplateNode == nullptr || !m_pTemplateNode->IsBatched())
    {
        return false;
    }
    OrlTimer cTimer;
    cTimer.Start();
    // The batch node is cloned on the first successful call and kept, so later calls recompute the
    // same node. It is linked to this generator before its first compute.
    if (m_pBatchNode == nullptr)
    {
        m_pBatchNode = m_pTemplateNode->Clone();
        if (m_pBatchNode == nullptr)
        {
            // The last compute time keeps its earlier value here.
            return false;
        }
        m_pBatchNode->SetGenerator(this);
    }
    m_bRebuildVertexBuffers.store(true);
    m_pBatchNode->ComputeBatch();
    cTimer.Stop();
    m_fLastComputeTime = cTimer.GetMilliSec();
    return true;
}

void CGenerator::ComputeBatchGrowth()
{
    // Growth reworks the node that ComputeBatch made, so it does nothing until that has succeeded
    // once.
    if (IsHidden() || m_pBatchNode == nullptr)
    {
        return;
    }
    m_bRebuildVertexBuffers.store(true);
    m_pBatchNode->ComputeForGrowth();
}

void CGenerator::GatherExportData(CTreeGeometry& cGeometry)
{
    if (IsHidden() || m_pBatchNode == nullptr)
    {
        return;
    }
    m_pBatchNode->GatherExportData(cGeometry);
}
