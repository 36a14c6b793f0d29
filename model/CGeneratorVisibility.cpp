// Hidden state of a generator and of its generated nodes as a whole.
#include "model/CGenerator.h"

#include "model/CNode.h"

namespace
{
// Below this many nodes a team of threads costs more than it saves.
constexpr long c_nParallelNodes = 512;

// A parallel loop over the generated nodes; each iteration touches one node.
template <typename Fn>
void ForEachNodeInParallel(const std::vector<CNode*>& vNodes, Fn fnVisit)
{
    const long nCount = static_cast<long>(vNodes.size());
#pragma omp parallel for schedule(static) if (nCount >= c_nParallelNodes)
    for (long i = 0; i < nCount; ++i)
    {
        fnVisit(vNodes[static_cast<std::size_t>(i)]);
    }
}
} // namespace

void CGenerator::Hide(bool bHide)
{
    if (IsHiddenRaw() == bHide)
    {
        return;
    }
    OrlInput::Hide(bHide);
    m_bRebuildVertexBuffers.store(true);
    MarkNodesAsDirty();
}

void CGenerator::ToggleHidden()
{
    OrlInput::ToggleHidden();
    m_bRebuildVertexBuffers.store(true);
    if (m_pTemplateNode != nullptr && m_pTemplateNode->IsStitchNode())
    {
        MarkNodesAsDirty();
    }
}

void CGenerator::HideAllNodes()
{
    if (m_bIsTreeGenerator)
    {
        return;
    }
    m_bRebuildVertexBuffers.store(true);
    ForEachNodeInParallel(m_vNodes,
                          [](CNode* pNode)
                          {
                              if (!pNode->IsHiddenRaw())
                              {
                                  pNode->Hide(true);
                              }
                          });
}

void CGenerator::ShowAllNodes()
{
    if (m_bIsTreeGenerator)
    {
        return;
    }
    m_bRebuildVertexBuffers.store(true);
    ForEachNodeInParallel(m_vNodes,
                          [](CNode* pNode)
                          {
                              if (pNode->IsHiddenRaw())
                              {
                                  pNode->Hide(false);
                              }
                              pNode->IsolateHide(false);
                          });
}
