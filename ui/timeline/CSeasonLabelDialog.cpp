/*
 * Keeps the season labels as editable rows and writes them to the active model. The layout and
 * m_lRows run in parallel: layout item i holds the widgets of m_lRows[i], and after the rows come
 * two more items, the "Add" row and a spacer. AddLabel and DeleteLabel depend on that arrangement.
 * Typing in a row or adding one changes only the rows; CopyToTreeModel carries them over later.
 */
#include "ui/timeline/CSeasonLabelDialog.h"

#include "ui/timeline/ActiveTimelineModel.h"
#include "ui/timeline/Ui_CSeasonLabelDialog.h"
#include "ui/widgets/CDoubleSpinBox.h"

#include "model/tree/CTreeModel.h"

#include <QHBoxLayout>
#include <QHideEvent>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QScrollArea>
#include <QSpacerItem>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

namespace
{
// A row widget with its horizontal layout, both without margins.
QHBoxLayout* NewRowLayout(QWidget* pRow)
{
    pRow->setContentsMargins(0, 0, 0, 0);
    auto* pLayout = new QHBoxLayout(pRow);
    pLayout->setContentsMargins(0, 0, 0, 0);
    pLayout->setSpacing(5);
    return pLayout;
}
} // namespace

CSeasonLabelDialog::CSeasonLabelDialog(QWidget* pParent)
    : CClickAwayDialog(pParent), m_pUi(new Ui_CSeasonLabelDialog)
{
    m_pUi->setupUi(this);
    auto* pList = new QWidget(this);
    m_pListLayout = new QVBoxLayout(pList);
    m_pListLayout->setContentsMargins(0, 0, 0, 0);
    m_pListLayout->setSpacing(5);
    m_pUi->m_pScroll->setWidget(pList);
    // Comes before the loop so that the list has its button even without a model or labels. Each
    // AddLabel then takes these two items off and puts them back behind its row.
    AddButton();
    if (CTreeModel* pModel = ActiveTimelineModel())
        for (const STimelineData::SSeasonLabel& sLabel : pModel->GetTimelineData().m_asSeasonLabels)
            AddLabel(sLabel.m_strName, sLabel.m_fPosition, false);
    connect(m_pUi->m_pReset, &QPushButton::clicked, this, &CSeasonLabelDialog::Reset);
}

// The row records are plain structs that Qt does not own, so they are freed here; the widgets go
// with the dialog as its children.
CSeasonLabelDialog::~CSeasonLabelDialog()
{
    delete m_pUi;
    qDeleteAll(m_lRows);
}

void CSeasonLabelDialog::Edit(QPoint ptPos, const std::string& strTitle)
{
    ShowTimelinePopup(*this, ptPos, strTitle);
}

void CSeasonLabelDialog::AddButton()
{
    auto* pRow = new QWidget();
    QHBoxLayout* pLayout = NewRowLayout(pRow);
    pLayout->addItem(new QSpacerItem(0, 0, QSizePolicy::MinimumExpanding, QSizePolicy::Minimum));
    m_pAddButton = new QPushButton(tr("Add"), pRow);
    pLayout->addWidget(m_pAddButton);
    pLayout->addItem(new QSpacerItem(0, 0, QSizePolicy::MinimumExpanding, QSizePolicy::Minimum));
    pLayout->setStretch(0, 1);
    pLayout->setStretch(1, 1);
    pLayout->setStretch(2, 1);
    connect(m_pAddButton, &QPushButton::clicked, this, &CSeasonLabelDialog::Add);
    m_pListLayout->addWidget(pRow);
    m_pListLayout->addItem(new QSpacerItem(0, 0, QSizePolicy::Minimum, QSizePolicy::MinimumExpanding));
}

// Works from the back, so the indexes before nFirst stay valid. Deleting a layout item does not
// delete its widget, hence the two deletes, the widget first because it is reached through the
// item. A spacer has no widget, and deleting null does nothing.
void CSeasonLabelDialog::DeleteItemsFrom(int nFirst)
{
    while (m_pListLayout->count() > nFirst)
    {
        QLayoutItem* pItem = m_pListLayout->takeAt(m_pListLayout->count() - 1);
        delete pItem->widget();
        delete pItem;
    }
}

void CSeasonLabelDialog::AddLabel(const std::string& strName, float fPosition, bool bSelect)
{
    // The "Add" row and the spacer go, and come back after the new row.
    DeleteItemsFrom(std::max(0, m_pListLayout->count() - 2));
    // The button was deleted with its row. AddButton makes a new one below, so a pointer from
    // GetAddButton does not outlive an added label.
    m_pAddButton = nullptr;

    auto* pRow = new QWidget();
    QHBoxLayout* pLayout = NewRowLayout(pRow);
    auto* pLabel = new SLabel;
    pLabel->m_pDelete = new QToolButton(pRow);
    pLabel->m_pDelete->setText(QStringLiteral("X"));
    connect(pLabel->m_pDelete, &QToolButton::clicked, this, &CSeasonLabelDialog::DeleteLabel);
    pLabel->m_pName = new QLineEdit(QString::fromStdString(strName), pRow);
    pLabel->m_pName->setMinimumWidth(150);
    pLabel->m_pPosition = new CDoubleSpinBox(pRow);
    pLabel->m_pPosition->setMinimum(0.0);
    pLabel->m_pPosition->setMaximum(1.0);
    pLabel->m_pPosition->setSingleStep(0.001);
    // Set before the value, which is rounded to the decimals: a position of 0.3336 becomes 0.334,
    // and that is what goes back to the model.
    pLabel->m_pPosition->setDecimals(3);
    pLabel->m_pPosition->setValue(fPosition);
    pLabel->m_pPosition->setMinimumWidth(100);
    pLayout->addWidget(pLabel->m_pDelete, 0);
    pLayout->addWidget(pLabel->m_pName, 1);
    pLayout->addWidget(pLabel->m_pPosition, 0);
    // With the two trailing items gone, the row lands at the index its record gets in m_lRows.
    m_pListLayout->addWidget(pRow);
    m_lRows.append(pLabel);
    AddButton();
    if (bSelect)
    {
        pLabel->m_pName->setFocus();
        pLabel->m_pName->selectAll();
    }
}

// Places the new label at the model's current season, or at 0 without a model. The selected name
// is ready to be typed over.
void CSeasonLabelDialog::Add()
{
    const CTreeModel* pModel = ActiveTimelineModel();
    AddLabel("New", pModel != nullptr ? pModel->GetTimelineData().m_fSeason : 0.0f, true);
}

// Finds the row by the button that sent the signal. Called directly it has no sender, so no row
// goes, but the copy to the model still runs.
void CSeasonLabelDialog::DeleteLabel()
{
    for (int i = 0; i < m_lRows.size(); ++i)
    {
        if (m_lRows[i]->m_pDelete != sender())
            continue;
        // The same index serves both lists: for the second of three rows, layout item 1 and record
        // 1 go.
        QLayoutItem* pItem = m_pListLayout->takeAt(i);
        delete pItem->widget();
        delete pItem;
        delete m_lRows.takeAt(i);
        break;
    }
    CopyToTreeModel();
}

void CSeasonLabelDialog::Reset()
{
    // The question takes the activation from this popup, which would otherwise hide and close the
    // editing. The flag must be set back on every way out, whatever the answer.
    m_bHideOnDeactivate = false;
    const QMessageBox::StandardButton eAnswer = QMessageBox::question(
        this, QString(), tr("Are you sure you wish to reset the season labels to default?"),
        QMessageBox::Yes | QMessageBox::No);
    if (eAnswer == QMessageBox::Yes)
    {
        // Removes the "Add" row as well and leaves the records pointing at deleted widgets, so
        // they are freed at once and AddButton follows.
        DeleteItemsFrom(0);
        qDeleteAll(m_lRows);
        m_lRows.clear();
        AddButton();
        // A newly made record supplies the default labels. It lives until the loop ends because
        // the range refers to its member.
        for (const STimelineData::SSeasonLabel& sLabel : STimelineData().m_asSeasonLabels)
            AddLabel(sLabel.m_strName, sLabel.m_fPosition, false);
        CopyToTreeModel();
    }
    m_bHideOnDeactivate = true;
}

void CSeasonLabelDialog::CopyToTreeModel()
{
    if (CTreeModel* pModel = ActiveTimelineModel())
    {
        // Starts from a copy of the whole record, so the season and the other settings survive;
        // only the labels are replaced. Without rows the model gets an empty list.
        STimelineData sData = pModel->GetTimelineData();
        sData.m_asSeasonLabels.clear();
        for (const SLabel* pLabel : m_lRows)
        {
            // A position typed but not yet committed is held to the field's 0..1 first.
            pLabel->m_pPosition->FixValue();
            sData.m_asSeasonLabels.push_back({pLabel->m_pName->text().toUtf8().toStdString(),
                                              static_cast<float>(pLabel->m_pPosition->value())});
        }
        // The selector's Previous and Next search the list in ascending order. Only the record is
        // sorted; the rows on the screen keep their places.
        std::sort(sData.m_asSeasonLabels.begin(), sData.m_asSeasonLabels.end(), CSortLabels());
        pModel->SetTimelineData(sData);
    }
    // The season selector paints the labels from the model, so it has to be redrawn.
    if (parentWidget() != nullptr)
        parentWidget()->update();
}

void CSeasonLabelDialog::hideEvent(QHideEvent* pEvent)
{
    // Comes before Closed, so that whoever receives the signal finds the new labels in the model.
    CopyToTreeModel();
    CClickAwayDialog::hideEvent(pEvent);
    emit Closed();
}
