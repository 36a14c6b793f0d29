/*
 * Runs the name box, file field, copy and paste, and drag and drop for panes whose records come
 * from image files, reaching the records through calls such as MakeRecord, LoadRecord and
 * RecordFilename. The derived pane builds its form and passes it to SetupShared before the rest is
 * used. An edit of the shown record makes its undo entry first, then changes the record, loads its
 * image, refreshes the controls and notifies the model. m_nCurrent is the shown record's index, or
 * -1, and RefreshList brings it into line with the name box. m_bUpdating makes slots ignore
 * signals caused by a refresh.
 */
#include "ui/assets/CAssetImagePane.h"
#include "ui/assets/AssetPaneTools.h"
#include "ui/assets/CAssetAddRemoveDialog.h"
#include "ui/assets/COpenGLPreview.h"
#include "ui/assets/Ui_AssetListRow.h"
#include "ui/widgets/CNoWheelComboBox.h"

#include "model/tree/CTreeModel.h"

#include "assets/CAssets.h"
#include "framework/OrlSysApp.h"

#include <QAction>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QIcon>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>

CAssetImagePane::CAssetImagePane(const QString& strObjectName, const QString& strTitle, const SKind& sKind,
                                 QWidget* pParent)
    : CAssetPane(strObjectName, strTitle, pParent), m_sKind(sKind)
{
}

// Has to run before SelectionChanged or RefreshList, which use the two pointers stored here. Just
// the addresses are kept, so the form must outlive the pane's use of it.
void CAssetImagePane::SetupShared(Ui_AssetListRow& cRow, COpenGLPreview* pwPreview)
{
    m_pRow = &cRow;
    m_pwPreview = pwPreview;
    SetNameCombo(cRow.m_pwNameCombo);
    setAcceptDrops(true);
    m_apCopyPaste = dvassets::MakeCopyPasteMenu(cRow.m_pwCopyPaste, this);
    for (QAction* pAction : m_apCopyPaste)
        connect(pAction, &QAction::triggered, this, &CAssetImagePane::slotCopyPaste);
    cRow.m_pwDrag->setIcon(QIcon(QString::fromStdString(dvassets::AssetBarPath("drag.png"))));
    cRow.m_pwCopyPaste->setIcon(QIcon(QString::fromStdString(dvassets::AssetBarPath("copy_paste.png"))));
    // The form's add-from-file and reload icons are ours, drawn into the same folder.
    cRow.m_pwAddSpecial->setIcon(QIcon(QString::fromStdString(dvassets::AssetBarPath("add_from_file.png"))));
    cRow.m_pwReload->setIcon(QIcon(QString::fromStdString(dvassets::AssetBarPath("reload.png"))));
    connect(cRow.m_pwNameCombo, qOverload<int>(&QComboBox::currentIndexChanged), this,
            &CAssetImagePane::NameComboChange);
    connect(cRow.m_pwAddRemove, &QPushButton::clicked, this, &CAssetImagePane::AddRemove);
    connect(cRow.m_pwAddSpecial, &QPushButton::clicked, this, &CAssetImagePane::AddSpecial);
    // The signal is pressed and not clicked, because a drag has to start while the button is still
    // held.
    connect(cRow.m_pwDrag, &QPushButton::pressed, this, &CAssetImagePane::Drag);
    connect(cRow.m_pwFilename, &QLineEdit::editingFinished, this, &CAssetImagePane::Filename);
    connect(cRow.m_pwBrowse, &QPushButton::clicked, this, &CAssetImagePane::Browse);
    connect(cRow.m_pwReload, &QPushButton::clicked, this, &CAssetImagePane::Reload);
}

void CAssetImagePane::SelectionChanged(CTreeModel* pModel)
{
    // Bound first, so that the preview and UpdateControls work on the new model.
    BindModel(pModel);
    m_pwPreview->SetModel(pModel);
    UpdateControls();
}

// The undo entry precedes fnChange so that it holds the old state, and the reload follows it so
// that the image is read with the changed setting. Without a shown record nothing happens.
void CAssetImagePane::EditShown(const char* pszLabel, const std::function<void(int nIndex)>& fnChange,
                                bool bReload)
{
    if (m_bUpdating || !HasCurrent())
        return;
    AddToUndo(pszLabel);
    fnChange(m_nCurrent);
    if (bReload)
        LoadRecord(m_nCurrent);
    UpdateControls();
    NotifyModel();
}

// m_nCurrent can be left over from a longer list, so it is checked against the count on each call.
bool CAssetImagePane::HasCurrent() const
{
    return Assets() != nullptr && m_nCurrent >= 0 && m_nCurrent < RecordCount();
}

void CAssetImagePane::Redraw()
{
    if (OrlSysApp* pApp = OrlSysApp::m_pOrlSysApp)
        pApp->RedrawActiveDisplaySystem();
}

// Refills the name box and settles m_nCurrent; true means that there is a record to show. The
// caller must hold m_bUpdating, as clearing and filling the box emits index changes that
// NameComboChange would otherwise act on.
bool CAssetImagePane::RefreshList(QWidget* pContents, const QString& strNone)
{
    Ui_AssetListRow& u = *m_pRow;
    const bool bBound = Assets() != nullptr;
    pContents->setEnabled(bBound);
    const bool bRecords = bBound && RecordCount() > 0;
    if (bBound)
    {
        dvassets::EnableRecordControls(pContents, bRecords,
                                       {u.m_pwAddRemove, u.m_pwAddSpecial, u.m_pwCopyPaste});
        dvassets::EnableCopyPasteMenu(m_apCopyPaste, bRecords, m_bHasCopy);
    }
    // Read before clear(), which resets it to -1. The position is kept, not the record: with row 4
    // shown and three records left, 4 is out of range and row 0 is shown.
    int nShown = u.m_pwNameCombo->currentIndex();
    u.m_pwNameCombo->clear();
    if (!bRecords)
    {
        u.m_pwNameCombo->addItem(strNone);
        u.m_pwNameCombo->setCurrentIndex(0);
        m_nCurrent = -1;
        return false;
    }
    const std::vector<std::string> vNames = RecordNames();
    for (size_t i = 0; i < vNames.size(); ++i)
        u.m_pwNameCombo->addItem(QString::fromStdString(vNames[i]), static_cast<int>(i));
    if (nShown < 0 || nShown >= static_cast<int>(vNames.size()))
        nShown = 0;
    u.m_pwNameCombo->setCurrentIndex(nShown);
    m_nCurrent = nShown;
    return true;
}

void CAssetImagePane::NameComboChange(int nIndex)
{
    if (m_bUpdating || nIndex < 0 || nIndex == m_nCurrent)
        return;
    m_nCurrent = nIndex;
    UpdateControls();
}

void CAssetImagePane::Filename()
{
    if (m_bUpdating || !HasCurrent())
        return;
    const std::string strFile = m_pRow->m_pwFilename->text().toStdString();
    // Confirming the same name loads the file again and makes no undo entry.
    if (strFile == RecordFilename(m_nCurrent))
    {
        Reload();
        return;
    }
    if (CAssets::CheckFilenameForXML(strFile))
    {
        AddToUndo(m_sKind.m_pszLoadLabel);
        RecordFilename(m_nCurrent) = strFile;
        LoadRecord(m_nCurrent);
        NotifyModel();
    }
    // Also reached after a refused name, when the refresh shows the record as it still is.
    UpdateControls();
}

void CAssetImagePane::Reload()
{
    if (m_bUpdating || !HasCurrent())
        return;
    LoadRecord(m_nCurrent);
    UpdateControls();
    NotifyModel();
}

void CAssetImagePane::Browse()
{
    OrlSysApp* pApp = OrlSysApp::m_pOrlSysApp;
    if (m_bUpdating || !HasCurrent() || pApp == nullptr)
        return;
    const std::string strFile =
        pApp->GetOpenFilenameAt(this, m_sKind.m_pszOpenCaption, CAssets::GetImageFilters(),
                                dvassets::FolderOf(RecordFilename(m_nCurrent)));
    if (strFile.empty())
        return;
    // setText doesn't emit editingFinished, so Filename is called directly.
    m_pRow->m_pwFilename->setText(QString::fromStdString(strFile));
    Filename();
}

// bOneEntry decides the undo steps: three dropped files make one entry, three picked in AddSpecial
// make three. Empty or refused paths make none, and false means that nothing was added.
bool CAssetImagePane::AddFiles(const std::vector<std::string>& vPaths, bool bOneEntry)
{
    CAssets* pAssets = Assets();
    if (pAssets == nullptr)
        return false;
    int nLast = -1;
    for (const std::string& strPath : vPaths)
    {
        if (strPath.empty() || !CAssets::CheckFilenameForXML(strPath))
            continue;
        if (!bOneEntry || nLast == -1)
            AddToUndo(m_sKind.m_pszAddLabel);
        nLast = MakeRecord(dvassets::AssetNameOf(strPath));
        TakeFile(nLast, strPath);
        LoadRecord(nLast);
    }
    if (nLast == -1)
        return false;
    pAssets->ComputeMapping();
    pAssets->SetChanged();
    // The names must be in the box before row nLast can be chosen. The second refresh covers the
    // case where the index doesn't change and no signal comes: the first record lands on row 0,
    // which is already selected.
    UpdateControls();
    m_pRow->m_pwNameCombo->setCurrentIndex(nLast);
    UpdateControls();
    NotifyModel();
    emit RepopulateRequested();
    return true;
}

void CAssetImagePane::AddSpecial()
{
    m_pRow->m_pwAddSpecial->setDown(false);
    OrlSysApp* pApp = OrlSysApp::m_pOrlSysApp;
    if (m_bUpdating || Assets() == nullptr || pApp == nullptr)
        return;
    AddFiles(pApp->GetOpenFilenames(this, m_sKind.m_pszOpenCaption, CAssets::GetImageFilters()), false);
}

void CAssetImagePane::dragEnterEvent(QDragEnterEvent* pEvent)
{
    if (Assets() != nullptr && dvassets::AcceptsImageFiles(pEvent->mimeData()))
        pEvent->acceptProposedAction();
    else
        pEvent->ignore();
}

void CAssetImagePane::dropEvent(QDropEvent* pEvent)
{
    // Checked again, as the library may have gone since the drag entered.
    if (Assets() == nullptr)
    {
        pEvent->ignore();
        return;
    }
    AddFiles(dvassets::DroppedPaths(pEvent->mimeData()), true);
    pEvent->acceptProposedAction();
    Redraw();
}

void CAssetImagePane::slotCopyPaste(bool)
{
    auto* pAction = qobject_cast<QAction*>(sender());
    CAssets* pAssets = Assets();
    if (m_bUpdating || pAction == nullptr || pAssets == nullptr)
        return;
    // As handled below, 0 copies the shown record, 1 pastes onto it, 2 pastes as a new record and
    // 3 duplicates the shown one.
    const int nCommand = pAction->data().toInt();
    const bool bCurrent = HasCurrent();
    if (nCommand == 0 && bCurrent)
    {
        CopyToBuffer(m_nCurrent);
        m_bHasCopy = true;
        UpdateControls();
    }
    else if (nCommand == 1 && bCurrent && m_bHasCopy)
    {
        AddToUndo(m_sKind.m_pszPasteLabel);
        TakeSettingsOf(m_nCurrent, -1);
        LoadRecord(m_nCurrent);
        pAssets->SetChanged();
        NotifyModel();
        UpdateControls();
        emit RepopulateRequested();
    }
    else if ((nCommand == 2 && m_bHasCopy) || (nCommand == 3 && bCurrent))
    {
        const bool bPaste = nCommand == 2;
        // The shown record's name is taken before the list grows.
        const std::string strName = bPaste ? BufferName() : RecordNames()[static_cast<size_t>(m_nCurrent)];
        // -1 names the copy buffer as the source; otherwise it is the shown record's index.
        const int nSource = bPaste ? -1 : m_nCurrent;
        AddToUndo(bPaste ? m_sKind.m_pszPasteLabel : m_sKind.m_pszDuplicateLabel);
        const int nNew = MakeRecord(strName.empty() ? std::string(m_sKind.m_pszAsset) : strName);
        TakeSettingsOf(nNew, nSource);
        FinishNewRecord();
    }
}

// Relies on the new record being the last one: RecordCount() - 1 is loaded and the box's last row
// chosen. It needs a library, which slotCopyPaste has checked.
void CAssetImagePane::FinishNewRecord()
{
    CAssets* pAssets = Assets();
    LoadRecord(RecordCount() - 1);
    pAssets->ComputeMapping();
    pAssets->SetChanged();
    UpdateControls();
    m_pRow->m_pwNameCombo->setCurrentIndex(m_pRow->m_pwNameCombo->count() - 1);
    dvassets::LetEventsThrough(m_bUpdating);
    UpdateControls();
    NotifyModel();
    emit RepopulateRequested();
}

void CAssetImagePane::AddRemove()
{
    m_pRow->m_pwAddRemove->setDown(false);
    CTreeModel* pModel = GetModel();
    if (m_bUpdating || pModel == nullptr)
        return;
    CAssetAddRemoveDialog cDialog(parentWidget() != nullptr ? parentWidget() : this);
    cDialog.SetAsset(m_sKind.m_pszAsset, m_sKind.m_pszAssets);
    const std::vector<std::string> vNames = RecordNames();
    for (int i = 0; i < RecordCount(); ++i)
    {
        SAssetInfo sEntry;
        sEntry.m_strName = vNames[static_cast<size_t>(i)];
        sEntry.m_nId = RecordId(i);
        cDialog.m_asAssets.push_back(sEntry);
    }
    // Remembered by id, since reordering or removing entries changes the index.
    const int nShownId = HasCurrent() ? RecordId(m_nCurrent) : -1;
    // exec() runs its own event loop, during which the active model can change; the edited list
    // then belongs to another model and is dropped.
    if (cDialog.exec() != QDialog::Accepted || GetModel() != pModel)
        return;
    std::vector<SAssetInfo> vEntries = cDialog.m_asAssets;
    AddToUndo(m_sKind.m_pszListLabel);
    const int nFirstNew = ApplyList(vEntries);
    UpdateControls();
    // A newly added asset is shown in preference to the one shown before. When no position is
    // found, the choice made by RefreshList stands.
    const int nPosition = PositionOf(nFirstNew != -1 ? nFirstNew : nShownId);
    if (nPosition >= 0)
        m_pRow->m_pwNameCombo->setCurrentIndex(nPosition);
    UpdateControls();
    emit RepopulateRequested();
    NotifyModel();
}

std::vector<char> CAssetImagePane::DragData() const
{
    return dvassets::AssetDragBytes(m_sKind.m_nDragKind, m_nCurrent,
                                    HasCurrent() ? RecordId(m_nCurrent) : -1);
}

void CAssetImagePane::Drag()
{
    // The drag takes over the mouse, so the button may not see its release and is raised by hand.
    m_pRow->m_pwDrag->setDown(false);
    if (m_bUpdating || !HasCurrent())
        return;
    dvassets::StartAssetDrag(this, m_sKind.m_pszDragFormat, DragData());
}
