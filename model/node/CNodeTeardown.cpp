// Selection of a node in each edit mode. What the node's destruction releases beyond its own records, the
// models' references to it, is ForgetInModels (model/tree/NodeModelLinks.cpp).
#include "model/node/CNode.h"

#include "model/node/CNodeHost.h"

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
                GeneratorHost()->Select(true);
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
        CNodeModelHost* pModel = GeneratorModelHost();
        if (IsHandDrawn() && pModel != nullptr)
            pModel->SetControlPointKillCandidate(this);
        StoreNodeEditsAndDeleteProperties();
        if (IsSelected())
            ConsolidateNodeEdits();
    }
    OrlDisplayObject::Select(false);
}
