// Selection of a node in each edit mode, and what the node's destruction releases beyond its own
// records: the model's references to it.
#include "model/node/CNode.h"

#include "model/generator/CGenerator.h"
#include "model/tree/CControlPoint.h"
#include "model/tree/CTreeModel.h"

#include "framework/OrlSysApp.h"

// --- Selection -------------------------------------------------------------------------------------------

void CNode::Select(bool bSelect)
{
    const bool bWas = IsSelected();
    SelectForEditMode(bSelect);
    if (IsSelected() != bWas && SupportsSceneAnchors())
    {
        HandleAnchorForNode(false);
    }
}

void CNode::SelectForEditMode(bool bSelect)
{
    OrlSysApp* pSysApp = OrlSysApp::m_pOrlSysApp;
    // 0 generator editing, 1 node editing, 2 free-hand editing.
    const int nEditMode = pSysApp != nullptr ? static_cast<int>(pSysApp->GetEditMode()) : 0;
    const bool bNodeEditing = nEditMode >= 1;
    if (bSelect)
    {
        if (!bNodeEditing)
        {
            // Generator editing: the generator stands for its nodes.
            if (m_pGenerator != nullptr)
                m_pGenerator->Select(true);
            OrlDisplayObject::Select(false);
            return;
        }
        AddPropertiesIfNecessary();
        OrlDisplayObject::Select(true);
        return;
    }
    if (bNodeEditing)
    {
        // The control points stay until the next draw finds the node no longer selected.
        CTreeModel* pModel = GetModel();
        if (IsHandDrawn() && pModel != nullptr)
            pModel->SetControlPointKillCandidate(this);
        StoreNodeEditsAndDeleteProperties();
        if (IsSelected())
            ConsolidateNodeEdits();
    }
    OrlDisplayObject::Select(false);
}

// --- Teardown --------------------------------------------------------------------------------------------

void CNode::ForgetInModels()
{
    // The model that holds the helper record, and every model with a control-point list, forget the node;
    // neither asks anything of it, so it may have outlived its generator.
    CTreeModel::NodeDestroyed(this);
    CControlPointKillQueue::NodeDestroyed(this);
}
