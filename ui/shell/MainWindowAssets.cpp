// The main window's services around assets and custom properties, and its cursors.
#include "ui/shell/MainWindow.h"

#include "ui/assets/CAssetDisplacementPane.h"
#include "ui/assets/CAssetMaskPane.h"
#include "ui/assets/CAssetMaterialPane.h"
#include "ui/assets/CAssetMaterialSetPane.h"
#include "ui/assets/CAssetMeshPane.h"
#include "ui/assets/CAssetPane.h"
#include "ui/treewindow/CTreeWindow.h"

#include "model/generator/CGenerator.h"

#include "assets/CAssets.h"

#include <QBitmap>
#include <QComboBox>
#include <QCursor>

#include <vector>

// Looks up assets, brings their panes forward, keeps those panes on the active document's model,
// and supplies two cursors. Asset panes address an asset by its index in the model's list, so an
// id is first turned into an index before a pane is raised and its combo set. Rebinding hands the
// panes the active model, or null when no document is active, while refreshing only updates their
// controls. Each cursor is built on first request and kept in a member for later calls.
OrlProperty* MainWindow::CreateCustomProperty(OrlDataType eType, OrlPropertyContainer* pOwner,
                                              const std::string& strName, bool bSaved)
{
    // The cast gives null both for a null owner and for an owner that is not a generator, so both
    // end in a null property.
    auto* pGenerator = dynamic_cast<CGenerator*>(pOwner);
    return pGenerator != nullptr ? pGenerator->CreateCustomColumn(eType, strName, bSaved) : nullptr;
}

// Returns the position of the first entry with this id: ids 7, 9, 4 and nId 4 give 2. An unknown
// type and an id not in the list both give -1.
int MainWindow::AssetIndexForId(CTreeModel& cModel, int nType, int nId)
{
    const CAssets* pAssets = cModel.GetAssets();
    std::vector<SAssetInfo> vList;
    switch (nType)
    {
        case ASSET_MATERIAL:
            pAssets->GetMaterialAssets(vList);
            break;
        case ASSET_MESH:
            pAssets->GetMeshAssets(vList);
            break;
        case ASSET_DISPLACEMENT:
            pAssets->GetRoughnessAssets(vList);
            break;
        case ASSET_MASK:
            pAssets->GetMaskAssets(vList);
            break;
        default:
            return -1;
    }
    for (size_t i = 0; i < vList.size(); ++i)
    {
        if (vList[i].m_nId == nId)
            return static_cast<int>(i);
    }
    return -1;
}

void MainWindow::EnsureAssetShowing(int nType, int nValue, bool bIsIndex)
{
    if (m_bGuiSuppressed)
        return;
    CTreeWindow* pWindow = GetActiveTreeWindow(true);
    if (pWindow == nullptr)
        return;
    const int nIndex = bIsIndex ? nValue : AssetIndexForId(pWindow->GetModel(), nType, nValue);
    if (nIndex < 0)
        return;
    CAssetPane* pPane = nullptr;
    switch (nType)
    {
        case ASSET_MATERIAL:
        {
            // Sets are listed by the set pane, plain materials by the material pane.
            const std::vector<CAssets::SMaterial>& vRecords = pWindow->GetModel().GetAssets()->Materials();
            // A caller's own index has not been checked against the list, so the bound comes
            // before the element access; an index past the end counts as a plain material.
            const bool bSet = nIndex < static_cast<int>(vRecords.size()) && vRecords[nIndex].m_bGroup;
            pPane = bSet ? static_cast<CAssetPane*>(m_pMaterialSetPane)
                         : static_cast<CAssetPane*>(m_pMaterialPane);
            break;
        }
        case ASSET_MESH:
            pPane = m_pMeshPane;
            break;
        case ASSET_DISPLACEMENT:
            pPane = m_pDisplacementPane;
            break;
        case ASSET_MASK:
            pPane = m_pMaskPane;
            break;
        default:
            break;
    }
    // Null here means the pane does not exist, or an index came with an unknown type; an id with
    // an unknown type has already returned as -1.
    if (pPane == nullptr)
        return;
    pPane->show();
    pPane->raise();
    // The combo's items carry the record index as data: the material pane lists no sets, so an item's
    // position is not the index.
    const int nItem = pPane->GetNameCombo()->findData(nIndex);
    // Without a match the combo keeps its selection; passing -1 on would clear it.
    if (nItem >= 0)
        pPane->GetNameCombo()->setCurrentIndex(nItem);
}

// BindToActive relies on this to move a pane to the active model before an import. LoadFile also
// calls it after a failed load has deleted its window.
void MainWindow::RepopulateAssetBars()
{
    if (m_bGuiSuppressed)
        return;
    CTreeWindow* pWindow = GetActiveTreeWindow(true);
    CTreeModel* pModel = pWindow != nullptr ? &pWindow->GetModel() : nullptr;
    // The casts give the braced list one element type, which the loop needs to deduce it.
    for (CAssetPane* pPane :
         {static_cast<CAssetPane*>(m_pMeshPane), static_cast<CAssetPane*>(m_pMaterialPane),
          static_cast<CAssetPane*>(m_pMaterialSetPane), static_cast<CAssetPane*>(m_pMaskPane),
          static_cast<CAssetPane*>(m_pDisplacementPane)})
    {
        if (pPane != nullptr)
            pPane->SelectionChanged(pModel);
    }
}

void MainWindow::RepopulateMaterialSetBar()
{
    if (m_bGuiSuppressed || m_pMaterialSetPane == nullptr)
        return;
    CTreeWindow* pWindow = GetActiveTreeWindow(true);
    m_pMaterialSetPane->SelectionChanged(pWindow != nullptr ? &pWindow->GetModel() : nullptr);
}

void MainWindow::RefreshAssetPanes()
{
    for (CAssetPane* pPane :
         {static_cast<CAssetPane*>(m_pMaterialPane), static_cast<CAssetPane*>(m_pMaterialSetPane),
          static_cast<CAssetPane*>(m_pMeshPane), static_cast<CAssetPane*>(m_pMaskPane),
          static_cast<CAssetPane*>(m_pDisplacementPane)})
    {
        if (pPane != nullptr)
            pPane->UpdateControls();
    }
}

namespace
{
// The caller owns the returned cursor. The hot spot applies only to the bitmap cursor; the
// fallback shape brings its own.
QCursor* MakeCursor(const std::string& strExePath, const char* pName, int nHotX, int nHotY,
                    Qt::CursorShape eFallback)
{
    const QString strBase = QString::fromStdString(strExePath) + "/../app_data/Cursors/" + pName;
    const QBitmap cShape(strBase + ".bmp");
    const QBitmap cMask(strBase + "_mask.bmp");
    // Both bitmaps must load, since shape and mask work as a pair; one missing file is enough for
    // the fallback.
    if (cShape.isNull() || cMask.isNull())
        return new QCursor(eFallback);
    return new QCursor(cShape, cMask, nHotX, nHotY);
}
} // namespace

QCursor* MainWindow::GetSizeAllCursor()
{
    // A fallback cursor is kept too, so the bitmap files are not tried again.
    if (m_pSizeAllCursor == nullptr)
        m_pSizeAllCursor = MakeCursor(m_strExePath, "size_all", 13, 13, Qt::SizeAllCursor);
    return m_pSizeAllCursor;
}

QCursor* MainWindow::GetRotateCursor()
{
    if (m_pRotateCursor == nullptr)
        m_pRotateCursor = MakeCursor(m_strExePath, "rotate", 12, 12, Qt::OpenHandCursor);
    return m_pRotateCursor;
}
