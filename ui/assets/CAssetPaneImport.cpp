// Adding assets from files: materials from images with their companion maps.
#include "ui/assets/AssetPaneTools.h"
#include "ui/assets/CAssetMaterialPane.h"
#include "ui/assets/CAssetPane.h"
#include "ui/assets/MaterialCompanionMaps.h"

#include "model/tree/CTreeModel.h"

#include "assets/CAssets.h"
#include "framework/OrlImage.h"
#include "framework/OrlString.h"
#include "framework/OrlSysApp.h"

#include <QComboBox>

#include <string>
#include <vector>

namespace
{
// The file's name without folder and extension, as every pane names assets made from files.
using dvassets::AssetNameOf;

std::vector<std::string> AskForFiles(QWidget* pParent, const char* pszCaption, const std::string& strFilter)
{
    OrlSysApp* pApp = OrlSysApp::m_pOrlSysApp;
    return pApp != nullptr ? pApp->GetOpenFilenames(pParent, pszCaption, strFilter)
                           : std::vector<std::string>();
}
} // namespace

void CAssetPane::AddToUndo(const std::string& strLabel)
{
    if (OrlSysApp* pApp = OrlSysApp::m_pOrlSysApp; pApp != nullptr && m_pModel != nullptr)
        pApp->AddToUndoBuffer(m_pModel->GetAssets(), strLabel, false);
}

void CAssetPane::FinishAdding(int nKind, int nLastId)
{
    CAssets* pAssets = m_pModel->GetAssets();
    pAssets->SetChanged();
    pAssets->ComputeMapping();
    UpdateControls();
    show();
    raise();
    if (nKind == 1)
        m_pModel->MaterialAssetsChanged(true, true, true);
    else
        m_pModel->MeshAssetsChanged(true, true, true);
    if (OrlSysApp* pApp = OrlSysApp::m_pOrlSysApp)
        pApp->EnsureAssetShowing(nKind, nLastId, false);
    emit RepopulateRequested();
}

void CAssetMaterialPane::AddSpecial()
{
    if (GetModel() == nullptr)
        return;
    const std::vector<std::string> vFiles = AskForFiles(this, "Open Map", OrlImage::GetQtFilenameFilters());
    CAssets* pAssets = GetModel()->GetAssets();
    int nLastId = -1;
    for (const std::string& strFile : vFiles)
    {
        const std::string strPath = dvassets::StripColorSuffixes(strFile);
        if (strPath.empty() || !CAssets::CheckFilenameForXML(strPath))
            continue;
        AddToUndo("add material");
        const unsigned int uiIndex = pAssets->MakeNewMaterial(AssetNameOf(strPath), -1);
        CAssets::SMaterial& sMaterial = pAssets->Materials()[uiIndex];
        nLastId = sMaterial.m_nId;
        dvassets::ApplyCompanionRows(strPath, &sMaterial, 1, 15, true);
        dvassets::ApplyCompanionColours(sMaterial);
    }
    if (nLastId != -1)
        FinishAdding(1, nLastId);
}
