/*
 * Edits a list of names and ids in a modal window and leaves the outcome in m_asAssets for the
 * caller to read after exec(). The vector is the truth and the list widget a view of it: the
 * editing slots change the vector, then RefillList rebuilds the rows, so row i and entry i match
 * again. A rename goes the other way, from the row's editor through ItemChanged into the vector.
 * m_bRefilling keeps signals caused by a rebuild from being taken for user edits.
 */
#include "ui/assets/CAssetAddRemoveDialog.h"

#include "framework/OrlSysApp.h"
#include "ui/widgets/FormBuilder.h"

#include <QHBoxLayout>
#include <QIcon>
#include <QListWidget>
#include <QPushButton>
#include <QShowEvent>
#include <QSpacerItem>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

// The dialog's form: the action buttons in a column left of the list, OK and Cancel below.
class Ui_AssetAddRemove
{
public:
    QVBoxLayout* verticalLayout_2 = nullptr;
    QHBoxLayout* horizontalLayout_2 = nullptr;
    QVBoxLayout* verticalLayout = nullptr;
    QHBoxLayout* horizontalLayout = nullptr;
    QHBoxLayout* buttons = nullptr;
    QPushButton* m_pwAdd = nullptr;
    QPushButton* m_pwDuplicate = nullptr;
    QPushButton* m_pwRename = nullptr;
    QToolButton* m_pwMoveUp = nullptr;
    QToolButton* m_pwMoveDown = nullptr;
    QPushButton* m_pwRemove = nullptr;
    QListWidget* m_pwList = nullptr;
    QPushButton* okButton = nullptr;
    QPushButton* cancelButton = nullptr;

    // Creates the widgets first, then sets the texts, then connects OK and Cancel, since the later
    // steps use the pointers set by the earlier ones. An object name given beforehand is kept.
    void setupUi(QDialog* pDialog)
    {
        if (pDialog->objectName().isEmpty())
            pDialog->setObjectName("AssetAddRemove");
        pDialog->setWindowModality(Qt::ApplicationModal);
        pDialog->setModal(true);
        pDialog->resize(490, 336);
        pDialog->setFocusPolicy(Qt::NoFocus);
        pDialog->setContextMenuPolicy(Qt::NoContextMenu);
        pDialog->setSizeGripEnabled(true);

        verticalLayout_2 = dvforms::NewNamed<QVBoxLayout>(pDialog, "verticalLayout_2");
        verticalLayout_2->setSpacing(5);
        verticalLayout_2->setContentsMargins(5, 5, 5, 5);
        horizontalLayout_2 = dvforms::Named(new QHBoxLayout(), "horizontalLayout_2");
        horizontalLayout_2->setSpacing(5);
        verticalLayout = dvforms::Named(new QVBoxLayout(), "verticalLayout");
        verticalLayout->setSpacing(5);

        const QSizePolicy cPreferredFixed(QSizePolicy::Preferred, QSizePolicy::Fixed);
        m_pwAdd = MakeButton(pDialog, "m_pwAdd", cPreferredFixed);
        m_pwDuplicate = dvforms::NewNamed<QPushButton>(pDialog, "m_pwDuplicate");
        m_pwRename = MakeButton(pDialog, "m_pwRename", cPreferredFixed);
        verticalLayout->addWidget(m_pwAdd);
        verticalLayout->addWidget(m_pwDuplicate);
        verticalLayout->addWidget(m_pwRename);

        horizontalLayout = dvforms::Named(new QHBoxLayout(), "horizontalLayout");
        horizontalLayout->setSpacing(4);
        m_pwMoveUp = MakeArrow(pDialog, "m_pwMoveUp");
        m_pwMoveDown = MakeArrow(pDialog, "m_pwMoveDown");
        horizontalLayout->addWidget(m_pwMoveUp);
        horizontalLayout->addWidget(m_pwMoveDown);
        verticalLayout->addLayout(horizontalLayout);
        // The expanding spacer takes the column's spare height, which holds Remove at the bottom,
        // apart from the other buttons.
        verticalLayout->addItem(new QSpacerItem(20, 0, QSizePolicy::Minimum, QSizePolicy::Expanding));
        m_pwRemove = MakeButton(pDialog, "m_pwRemove", cPreferredFixed);
        verticalLayout->addWidget(m_pwRemove);
        horizontalLayout_2->addLayout(verticalLayout);

        m_pwList = dvforms::NewNamed<QListWidget>(pDialog, "m_pwList");
        m_pwList->setFocusPolicy(Qt::StrongFocus);
        m_pwList->setSelectionMode(QAbstractItemView::ExtendedSelection);
        horizontalLayout_2->addWidget(m_pwList);
        // Stretch 1 against the button row's 0 gives the extra height of a resized dialog to the
        // list.
        verticalLayout_2->addLayout(horizontalLayout_2, 1);

        buttons = dvforms::Named(new QHBoxLayout(), "buttons");
        buttons->setSpacing(4);
        buttons->setContentsMargins(0, 0, 0, 0);
        buttons->addItem(new QSpacerItem(0, 0, QSizePolicy::Expanding, QSizePolicy::Minimum));
        const QSizePolicy cMinimumFixed(QSizePolicy::Minimum, QSizePolicy::Fixed);
        okButton = MakeButton(pDialog, "okButton", cMinimumFixed);
        okButton->setDefault(true);
        cancelButton = MakeButton(pDialog, "cancelButton", cMinimumFixed);
        buttons->addWidget(okButton);
        buttons->addWidget(cancelButton);
        verticalLayout_2->addLayout(buttons);

        retranslateUi(pDialog);
        QObject::connect(okButton, &QPushButton::clicked, pDialog, &QDialog::accept);
        QObject::connect(cancelButton, &QPushButton::clicked, pDialog, &QDialog::reject);
    }

    void retranslateUi(QDialog* pDialog)
    {
        pDialog->setWindowTitle(Tr("Add/Remove Assets"));
        m_pwAdd->setText(Tr("Add new"));
        m_pwAdd->setToolTip(Tr("Add new asset"));
        m_pwDuplicate->setText(Tr("Duplicate"));
        m_pwDuplicate->setToolTip(Tr("Duplicate selected"));
        m_pwRename->setText(Tr("Rename"));
        m_pwRename->setToolTip(Tr("Rename selected"));
        m_pwMoveUp->setToolTip(Tr("Move up"));
        m_pwMoveDown->setToolTip(Tr("Move down"));
        m_pwRemove->setText(Tr("Remove"));
        m_pwRemove->setToolTip(Tr("Remove selected assets"));
        okButton->setText(Tr("OK"));
        cancelButton->setText(Tr("Cancel"));
    }

private:
    static constexpr dvforms::CFormText Tr{"AssetAddRemove"};

    static QPushButton* MakeButton(QDialog* pDialog, const char* pszName, const QSizePolicy& cPolicy)
    {
        auto* pButton = dvforms::NewNamed<QPushButton>(pDialog, pszName);
        pButton->setSizePolicy(cPolicy);
        return pButton;
    }

    static QToolButton* MakeArrow(QDialog* pDialog, const char* pszName)
    {
        auto* pButton = dvforms::NewNamed<QToolButton>(pDialog, pszName);
        pButton->setFixedSize(20, 20);
        return pButton;
    }
};

namespace
{
// Steps one level up from what GetExePath returns, so "X" gives "X/../app_data/Asset
// Bars/move_up.png". A QIcon whose file can't be found just shows nothing, and the buttons still
// work.
QIcon AssetBarIcon(const char* pszFile)
{
    OrlSysApp* pApp = OrlSysApp::m_pOrlSysApp;
    const std::string strExe = pApp != nullptr ? pApp->GetExePath() : std::string();
    return QIcon(QString::fromStdString(strExe + "/../app_data/Asset Bars/" + pszFile));
}
} // namespace

CAssetAddRemoveDialog::CAssetAddRemoveDialog(QWidget* pParent)
    : QDialog(pParent, Qt::WindowTitleHint | Qt::WindowSystemMenuHint), m_pUi(new Ui_AssetAddRemove)
{
    m_pUi->setupUi(this);
    m_pUi->m_pwMoveUp->setIcon(AssetBarIcon("move_up.png"));
    m_pUi->m_pwMoveDown->setIcon(AssetBarIcon("move_down.png"));
    connect(m_pUi->m_pwAdd, &QPushButton::clicked, this, &CAssetAddRemoveDialog::Add);
    connect(m_pUi->m_pwRename, &QPushButton::clicked, this, &CAssetAddRemoveDialog::Rename);
    connect(m_pUi->m_pwRemove, &QPushButton::clicked, this, &CAssetAddRemoveDialog::Remove);
    connect(m_pUi->m_pwDuplicate, &QPushButton::clicked, this, &CAssetAddRemoveDialog::Duplicate);
    connect(m_pUi->m_pwMoveUp, &QToolButton::clicked, this, &CAssetAddRemoveDialog::MoveUp);
    connect(m_pUi->m_pwMoveDown, &QToolButton::clicked, this, &CAssetAddRemoveDialog::MoveDown);
    connect(m_pUi->m_pwList, &QListWidget::itemChanged, this, &CAssetAddRemoveDialog::ItemChanged);
    connect(m_pUi->m_pwList, &QListWidget::itemSelectionChanged, this,
            &CAssetAddRemoveDialog::SelectionChanged);
}

CAssetAddRemoveDialog::~CAssetAddRemoveDialog()
{
    // Frees just the struct of pointers; the widgets are children of the dialog and go with it.
    delete m_pUi;
}

void CAssetAddRemoveDialog::SetAsset(const std::string& strAssetName, const std::string& strTitle)
{
    m_strAssetName = strAssetName;
    setWindowTitle(QString::fromStdString(strTitle));
}

void CAssetAddRemoveDialog::FindUniqueName(std::string& strName) const
{
    strName = CAssets::FindUniqueName(strName, m_asAssets);
}

// Walks the rows from the top, so the result is ascending. Remove depends on that order when it
// erases from the back, and RefillList when it takes the first element.
std::vector<int> CAssetAddRemoveDialog::SelectedIndices() const
{
    std::vector<int> vIndices;
    for (int nRow = 0; nRow < m_pUi->m_pwList->count(); ++nRow)
    {
        if (m_pUi->m_pwList->item(nRow)->isSelected())
            vIndices.push_back(nRow);
    }
    return vIndices;
}

// Adds to the selection that is there, so a caller that wants these rows alone clears it first. A
// row outside the list yields a null item and is skipped.
void CAssetAddRemoveDialog::SelectRows(const std::vector<int>& vIndices)
{
    for (const int nRow : vIndices)
    {
        if (QListWidgetItem* pItem = m_pUi->m_pwList->item(nRow))
            pItem->setSelected(true);
    }
}

void CAssetAddRemoveDialog::FocusOn(QWidget* pWidget)
{
    pWidget->setFocus(Qt::OtherFocusReason);
}

void CAssetAddRemoveDialog::RefillList()
{
    QListWidget* pList = m_pUi->m_pwList;
    // The selection must be read before clear(), which deletes the items holding it.
    const std::vector<int> vSelected = SelectedIndices();
    const int nRemembered = vSelected.empty() ? -1 : vSelected.front();
    // Clearing and selecting rows emit list signals; with the flag up, SelectionChanged and
    // ItemChanged ignore them.
    m_bRefilling = true;
    pList->clear();
    for (size_t i = 0; i < m_asAssets.size(); ++i)
    {
        auto* pItem = new QListWidgetItem(QString::fromStdString(m_asAssets[i].m_strName));
        pItem->setFlags(pItem->flags() | Qt::ItemIsEditable);
        // The entry's index travels with the row, so that ItemChanged and Duplicate can get from
        // an item back to its entry.
        pItem->setData(Qt::UserRole, static_cast<int>(i));
        pList->addItem(pItem);
        // It is the position that is remembered, not the entry. With A, B, C and row 1 removed, C
        // moves up to row 1 and becomes selected; with row 2 removed, index 2 no longer exists and
        // nothing is selected.
        if (static_cast<int>(i) == nRemembered)
        {
            pItem->setSelected(true);
            pList->setCurrentItem(pItem, QItemSelectionModel::Current);
        }
    }
    // The flag has to drop before the call, or SelectionChanged would return without setting the
    // buttons.
    m_bRefilling = false;
    SelectionChanged();
}

// Appends an entry named after the base name from SetAsset. The new row isn't selected, because
// RefillList goes by the earlier selection.
void CAssetAddRemoveDialog::Add()
{
    if (m_bRefilling)
        return;
    SAssetInfo sEntry;
    sEntry.m_strName = m_strAssetName;
    FindUniqueName(sEntry.m_strName);
    m_asAssets.push_back(sEntry);
    RefillList();
    FocusOn(m_pUi->okButton);
}

// Copies one entry, the first of selectedItems(), even when several rows are selected, and opens
// the copy's name for editing.
void CAssetAddRemoveDialog::Duplicate()
{
    if (m_bRefilling)
        return;
    const QList<QListWidgetItem*> vSelection = m_pUi->m_pwList->selectedItems();
    if (vSelection.isEmpty())
        return;
    const int nSource = vSelection.front()->data(Qt::UserRole).toInt();
    if (nSource < 0 || nSource >= static_cast<int>(m_asAssets.size()))
        return;
    // A reference into the vector, which the insert below may invalidate, so what is needed from
    // it goes into sCopy first.
    const SAssetInfo& sSource = m_asAssets[static_cast<size_t>(nSource)];
    SAssetInfo sCopy;
    sCopy.m_strName = sSource.m_strName + " Copy";
    FindUniqueName(sCopy.m_strName);
    // A copy of a copy that is not in the library yet takes its settings from the first asset.
    sCopy.m_nDuplicateOf = sSource.m_nId >= 0 ? sSource.m_nId : sSource.m_nDuplicateOf;
    m_asAssets.insert(m_asAssets.begin() + nSource + 1, sCopy);
    RefillList();
    QListWidget* pList = m_pUi->m_pwList;
    // RefillList has reselected the old position, so that is cleared before the copy's row takes
    // over: a source at 2 puts the copy at 3. The item is looked up only now because the refill
    // deleted the earlier items.
    pList->clearSelection();
    QListWidgetItem* pNew = pList->item(nSource + 1);
    pNew->setSelected(true);
    pList->setCurrentItem(pNew);
    FocusOn(pList);
    pList->editItem(pNew);
}

// Just opens the row's editor; the new text arrives later through ItemChanged.
void CAssetAddRemoveDialog::Rename()
{
    if (m_bRefilling)
        return;
    const QList<QListWidgetItem*> vSelection = m_pUi->m_pwList->selectedItems();
    if (!vSelection.isEmpty())
        m_pUi->m_pwList->editItem(vSelection.front());
}

// Takes over the text of a committed inline edit. A typed name is stored as it stands, with no
// call to FindUniqueName, and rebuilding the rows also puts the old name back on a row that was
// emptied.
void CAssetAddRemoveDialog::ItemChanged(QListWidgetItem* pItem)
{
    if (m_bRefilling || pItem == nullptr)
        return;
    const int nIndex = pItem->data(Qt::UserRole).toInt();
    if (nIndex < 0 || nIndex >= static_cast<int>(m_asAssets.size()))
        return;
    // An emptied name is no name to apply: the entry keeps the one it had.
    const std::string strName = pItem->text().toUtf8().toStdString();
    if (!strName.empty())
        m_asAssets[static_cast<size_t>(nIndex)].m_strName = strName;
    // The rebuild deletes pItem, so nothing may use it after this line.
    RefillList();
    FocusOn(m_pUi->m_pwList);
}

void CAssetAddRemoveDialog::Remove()
{
    if (m_bRefilling)
        return;
    const std::vector<int> vSelected = SelectedIndices();
    if (vSelected.empty())
        return;
    // Erasing from the back keeps the remaining indices valid. With 1 and 3 selected, 3 goes first
    // and then 1; the other way round, the entry at 3 would have slid to 2 by the time it was due.
    for (auto it = vSelected.rbegin(); it != vSelected.rend(); ++it)
        m_asAssets.erase(m_asAssets.begin() + *it);
    RefillList();
    FocusOn(m_pUi->okButton);
}

void CAssetAddRemoveDialog::MoveUp()
{
    MoveSelected(-1);
}

void CAssetAddRemoveDialog::MoveDown()
{
    MoveSelected(1);
}

void CAssetAddRemoveDialog::MoveSelected(int nStep)
{
    if (m_bRefilling)
        return;
    // The smaller count bounds both the items and the entries. With fewer than two rows the loop
    // body is never entered.
    const int nRows = std::min(m_pUi->m_pwList->count(), static_cast<int>(m_asAssets.size()));
    std::vector<int> vMoved;
    // The rows are visited from the one next to the end they move towards: each selected row swaps with its
    // neighbour on that side, so that a selected block moves as a whole (a selected row at that end stays).
    for (int nRow = nStep < 0 ? 1 : nRows - 2; nRow >= 0 && nRow < nRows; nRow -= nStep)
    {
        if (!m_pUi->m_pwList->item(nRow)->isSelected())
            continue;
        // Moving up with rows 1 and 2 of A, B, C, D selected: row 1 swaps to give B, A, C, D, then
        // row 2 gives B, C, A, D, and vMoved is 0, 1. The widget's rows don't change during the
        // loop, so isSelected() still refers to the old positions.
        std::swap(m_asAssets[static_cast<size_t>(nRow)], m_asAssets[static_cast<size_t>(nRow + nStep)]);
        vMoved.push_back(nRow + nStep);
    }
    RefillList();
    // The refill selected the old first position, which may now hold a different entry, so the
    // selection is set anew from the moved rows.
    m_pUi->m_pwList->clearSelection();
    SelectRows(vMoved);
    FocusOn(m_pUi->okButton);
}

void CAssetAddRemoveDialog::SelectionChanged()
{
    if (m_bRefilling)
        return;
    const bool bAny = !m_pUi->m_pwList->selectedItems().isEmpty();
    for (QWidget* pButton :
         {static_cast<QWidget*>(m_pUi->m_pwRemove), static_cast<QWidget*>(m_pUi->m_pwRename),
          static_cast<QWidget*>(m_pUi->m_pwMoveUp), static_cast<QWidget*>(m_pUi->m_pwMoveDown)})
        pButton->setEnabled(bAny);
    // A list widget can keep a current row with nothing selected; dropping it leaves no row
    // marked.
    if (!bAny)
        m_pUi->m_pwList->setCurrentItem(nullptr);
}

// The rows are built here because the caller fills m_asAssets after construction. A later show
// event rebuilds them from the vector, so stored edits survive it.
void CAssetAddRemoveDialog::showEvent(QShowEvent* pEvent)
{
    RefillList();
    m_pUi->m_pwList->setCurrentItem(nullptr);
    SelectionChanged();
    QDialog::showEvent(pEvent);
}
