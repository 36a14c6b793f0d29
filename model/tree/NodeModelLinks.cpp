// The node's members that need the classes standing above model/node: its generator and its model as
// hosts, the compute walk's per-node questions (the frame's dirty mark, the degradation record, the
// messages), the object factory's deletion of its children, its anchors' notice and the models that forget
// a destroyed node. The rest of the node reaches these classes only through CNodeHost and CNodeModelHost.
#include "model/document/CMessageReporter.h"
#include "model/document/CObjectManager.h"
#include "model/generator/CGenerator.h"
#include "model/node/CNode.h"
#include "model/node/CNodeHost.h"
#include "model/tree/CAnchor.h"
#include "model/tree/CControlPoint.h"
#include "model/tree/CTreeModel.h"

#include <atomic>
#include <vector>

// --- The generator and the model as hosts ----------------------------------------------------------------

CTreeModel* CNode::GetModel() const
{
    return m_pGenerator != nullptr ? m_pGenerator->GetModel() : nullptr;
}

CNodeModelHost* CNode::GeneratorModelHost() const
{
    return GetModel();
}

CNodeModelHost* CNode::GetModelHost() const
{
    if (m_bHandedHost)
    {
        return m_pHost->GetModelHost();
    }
    return GetModel();
}

CNodeHost* CNode::HostOf(CGenerator* pGenerator)
{
    return pGenerator;
}

const CNodeHost* CNode::HostOf(const CGenerator* pGenerator)
{
    return pGenerator;
}

// --- The compute walk's per-node questions -----------------------------------------------------------------
// Asked of every node that a compute visits: the generator and the model are called directly (their own
// members, inlined here), not through the host's virtual members.

void CNode::MarkFrameAsDirty()
{
    // Release stores: whoever reads the marks after synchronising with this thread sees them, and an edit
    // that marks many nodes one after another does not wait on each node's cache line in turn, as a full
    // fence after every store would make it.
    m_bFrameDirty.store(true, std::memory_order_release);
    m_bSkinDirty.store(true, std::memory_order_release);
    m_bChildrenDirty.store(true, std::memory_order_release);
    m_bGeometryReported.store(false, std::memory_order_release);
    if (m_pGenerator != nullptr)
    {
        m_pGenerator->MarkAsDirty();
        if (CTreeModel* pModel = m_pGenerator->GetModel())
        {
            pModel->NeedsCompute();
        }
    }
}

const SDegradation* CNode::GetDegradation() const
{
    if (m_pGenerator == nullptr || m_pGenerator->GetModel() == nullptr)
    {
        return nullptr;
    }
    return &m_pGenerator->GetModel()->m_sDegradation;
}

void CNode::ReportNewMessage(EMessage eId)
{
    if (m_pGenerator == nullptr)
    {
        return;
    }
    SMessageReporterObject* pObject = this;
    m_pGenerator->GetReporter()->ReportNew(eId, pObject);
}

// --- Children, anchors and teardown ----------------------------------------------------------------------

void CNode::DestroyChildren()
{
    // Copy first: deleting a child takes it out of the list being walked.
    const std::vector<OrlDisplayObject*> vChildren = GetChildren();
    for (OrlDisplayObject* pChild : vChildren)
    {
        RemoveChild(pChild, true);
        if (CNode* pNode = dynamic_cast<CNode*>(pChild))
        {
            CObjectManager::DeleteNode(pNode, true, true, true);
        }
    }
}

CNode::CAnchorList::~CAnchorList()
{
    // Taken out first: each anchor leaves the list while it hears of the deletion.
    std::vector<CAnchor*> vAnchors;
    vAnchors.swap(m_vAnchors);
    for (CAnchor* pAnchor : vAnchors)
    {
        pAnchor->OnObjectDeletion(m_pNode);
    }
}

void CNode::ForgetInModels()
{
    // The model that holds the helper record, and every model with a control-point list, forget the node;
    // neither asks anything of it, so it may have outlived its generator.
    CTreeModel::NodeDestroyed(this);
    CControlPointKillQueue::NodeDestroyed(this);
}
