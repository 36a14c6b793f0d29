// Adding assets from files: the panes' shared ending (each pane adds its own kind).
#include "ui/assets/CAssetPane.h"

#include "model/tree/CTreeModel.h"

#include "assets/CAssets.h"
#include "framework/OrlSysApp.h"

#include <string>

// Ends adding assets to a pane: AddToUndo hands the labelled library to the application's undo
// buffer, while FinishAdding recomputes the mapping, brings the pane forward and reports the
// addition.
void CAssetPane::AddToUndo(const std::string& strLabel)
{
    if (OrlSysApp* pApp = OrlSysApp::m_pOrlSysApp; pApp != nullptr && m_pModel != nullptr)
        pApp->AddToUndoBuffer(m_pModel->GetAssets(), strLabel, false);
}

// Needs a bound model, which AddToUndo can do without.
void CAssetPane::FinishAdding(int nKind, int nLastId)
{
    CAssets* pAssets = m_pModel->GetAssets();
    pAssets->SetChanged();
    pAssets->ComputeMapping();
    UpdateControls();
    show();
    raise();
    // Kind 1 is announced as a material change, other kinds as a mesh change.
    if (nKind == 1)
        m_pModel->MaterialAssetsChanged(true, true, true);
    else
        m_pModel->MeshAssetsChanged(true, true, true);
    if (OrlSysApp* pApp = OrlSysApp::m_pOrlSysApp)
        pApp->EnsureAssetShowing(nKind, nLastId, false);
    emit RepopulateRequested();
}
