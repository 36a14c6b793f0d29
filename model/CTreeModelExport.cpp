// The model's hand-over to export: the complete compute before a command-line export and the gathering
// of the computed geometry into a compiled geometry.

#include "model/CTreeModel.h"

#include "model/CGenerator.h"
#include "model/CNode.h"
#include "model/CNodeChildren.h"
#include "model/CTreeGeometry.h"

#include <algorithm>
#include <deque>
#include <iterator>

void CTreeModel::GatherExportData(CTreeGeometry& cGeometry)
{
    int nLods = 1;
    if (cGeometry.m_bGameExport && cGeometry.m_nGroupingLod != 0)
    {
        nLods = m_nNumLods;
    }
    std::deque<CNode*> dqQueue;
    for (int nLod = 0; nLod < nLods; ++nLod)
    {
        cGeometry.m_nCurrentLod = nLod;
        if (m_pStartNode != nullptr)
        {
            dqQueue.push_back(m_pStartNode);
        }
        while (!dqQueue.empty())
        {
            CNode* pNode = dqQueue.front();
            dqQueue.pop_front();
            pNode->GatherExportData(cGeometry);
            dvnode::ForEachChildNode(*pNode, [&](CNode& cChild) { dqQueue.push_back(&cChild); });
        }
        for (CGenerator* pGenerator : m_vGenerators)
        {
            CNode* pTemplate = pGenerator->GetTemplateNode();
            if (pTemplate != nullptr && pTemplate->IsBatched())
            {
                pGenerator->GatherExportData(cGeometry);
            }
        }
    }
}

void CTreeModel::ExportCompute(int nTransparencyStyle)
{
    m_nTransparencyStyle = nTransparencyStyle;
    // An export needs every generator finished now: a sliced compute in progress is dropped (its
    // generators stay dirty and recompute), and this compute runs in one go whatever the preference.
    BreakQuantizedCompute();
    const bool bUseQuantumComputing = m_bUseQuantumComputing;
    m_bUseQuantumComputing = false;
    Compute();
    m_bUseQuantumComputing = bUseQuantumComputing;
    m_bCollisionAbort.store(false);
    std::fill(std::begin(m_anPolysRemovedByCollision), std::end(m_anPolysRemovedByCollision), 0);
}
