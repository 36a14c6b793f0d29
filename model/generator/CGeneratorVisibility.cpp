// Hidden state of a generator and of its generated nodes as a whole.
#include "model/generator/CGenerator.h"

#include "model/node/CNode.h"
#include "platform/threads/LoopSchedule.h"

namespace
{
// Below this many nodes a team of threads costs more than it saves.
constexpr long c_nParallelNodes = 512;

// Hides or shows every generated node of a generator other than the tree generator; showing clears the
// isolate-hidden state too. A static parallel loop over the nodes; each iteration touches one node.
void SetAllNodesHidden(CGenerator& cGenerator, bool bHide)
{
    if (cGenerator.IsTreeGenerator())
    {
        return;
    }
    cGenerator.m_bRebuildVertexBuffers.store(true);
    const std::vector<CNode*>& vNodes = cGenerator.GetNodes();
    const long nCount = static_cast<long>(vNodes.size());
    dvthreads::UseLoopSchedule(dvthreads::ELoopSchedule::STATIC, 0);
#pragma omp parallel for schedule(runtime) if (nCount >= c_nParallelNodes)
    for (long i = 0; i < nCount; ++i)
    {
        CNode* pNode = vNodes[static_cast<std::size_t>(i)];
        if (pNode->IsHiddenRaw() != bHide)
        {
            pNode->Hide(bHide);
        }
        if (!bHide)
        {
            pNode->IsolateHide(false);
        }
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
    MarkNodeGeometryAsUnreported();
    MarkNodesAsDirty();
}

void CGenerator::ToggleHidden()
{
    OrlInput::ToggleHidden();
    m_bRebuildVertexBuffers.store(true);
    MarkNodeGeometryAsUnreported();
    if (m_pTemplateNode != nullptr && m_pTemplateNode->IsStitchNode())
    {
        MarkNodesAsDirty();
    }
}

void CGenerator::HideAllNodes()
{
    SetAllNodesHidden(*this, true);
}

void CGenerator::ShowAllNodes()
{
    SetAllNodesHidden(*this, false);
}
