/*
 * Builds the form of the file open dialog: a splitter with bookmarks, recent places and the
 * current folder on the left and a toolbar over a scrolling directory view on the right, with a
 * row of buttons below. setupUi creates the main splitter and lets the helper functions fill in
 * the members of the form object, each relying on members that an earlier step has set. The texts
 * follow at the end through retranslateUi. Only the look and starting state are set here; filling
 * the lists and reacting to buttons is left to the dialog.
 */
#include "ui/dialogs/Ui_COpenDialog.h"

#include "ui/dialogs/CDirectoryView.h"
#include "ui/widgets/CSmartSlider.h"
#include "ui/widgets/FormBuilder.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QDialog>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMetaObject>
#include <QPushButton>
#include <QScrollArea>
#include <QSpacerItem>
#include <QSplitter>
#include <QToolButton>
#include <QTreeView>
#include <QVBoxLayout>

namespace
{
// A group box of the left column: spacing 5, margins 5 except at the top.
QGroupBox* LeftGroup(QSplitter* pSplitter, const char* pszName, const char* pszLayout, QVBoxLayout*& pLayout)
{
    // The layout goes back through pLayout because the caller adds its widgets to it. Groups are
    // appended to the splitter, so the order of the calls is their order from top to bottom.
    auto* pGroup = dvforms::Named(new QGroupBox(pSplitter), pszName);
    pLayout = dvforms::Named(new QVBoxLayout(pGroup), pszLayout);
    pLayout->setSpacing(5);
    pLayout->setContentsMargins(5, 0, 5, 5);
    pSplitter->addWidget(pGroup);
    return pGroup;
}

// A list of places in its group: no drop indicator, per-pixel scrolling both ways.
QListWidget* PlaceList(QGroupBox* pGroup, QVBoxLayout* pLayout, const char* pszName)
{
    // Sets only what the bookmarks and the recent places share; the callers choose their drag
    // behaviour afterwards.
    auto* pList = dvforms::Named(new QListWidget(pGroup), pszName);
    pList->setDropIndicatorShown(false);
    pList->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    pList->setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    pLayout->addWidget(pList);
    return pList;
}

QToolButton* ViewButton(QWidget* pParent, const char* pszName)
{
    auto* pButton = dvforms::Named(new QToolButton(pParent), pszName);
    pButton->setCheckable(true);
    // Auto-exclusive buttons with the same parent act as one group: checking one view unchecks the
    // other two. All three must therefore be made with the same parent.
    pButton->setAutoExclusive(true);
    pButton->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    return pButton;
}

QPushButton* RowButton(QWidget* pParent, const char* pszName)
{
    auto* pButton = dvforms::Named(new QPushButton(pParent), pszName);
    // Push buttons in a dialog are auto-default unless told otherwise, and Enter pressed in the
    // path or filter edit would then click one of them.
    pButton->setAutoDefault(false);
    return pButton;
}

QSpacerItem* Spacer()
{
    // Grows in width only. The spacer has no owner until a layout receives it through addItem,
    // which then deletes it.
    return new QSpacerItem(10, 10, QSizePolicy::Expanding, QSizePolicy::Minimum);
}

// Needs m_pMainSplitter; it must run before MakeFileArea, since the splitter shows its children
// from left to right in the order they are added.
void MakeLeftColumn(Ui_COpenDialog& cForm)
{
    cForm.m_pLeftSplitter =
        dvforms::Named(new QSplitter(Qt::Vertical, cForm.m_pMainSplitter), "m_pLeftSplitter");
    // Keeps the user from dragging a group down to nothing.
    cForm.m_pLeftSplitter->setChildrenCollapsible(false);
    cForm.m_pMainSplitter->addWidget(cForm.m_pLeftSplitter);

    cForm.groupBox = LeftGroup(cForm.m_pLeftSplitter, "groupBox", "verticalLayout", cForm.verticalLayout);
    // Made without a parent, the row layout gets its owner from addLayout below; the buttons name
    // the group box as their parent themselves.
    cForm.horizontalLayout_3 = dvforms::Named(new QHBoxLayout(), "horizontalLayout_3");
    cForm.horizontalLayout_3->setSpacing(2);
    cForm.m_pAddBookmark = dvforms::Named(new QToolButton(cForm.groupBox), "m_pAddBookmark");
    cForm.horizontalLayout_3->addWidget(cForm.m_pAddBookmark);
    // Pushes the remove button to the right edge, away from the add button.
    cForm.horizontalLayout_3->addItem(Spacer());
    cForm.m_pRemoveBookmark = dvforms::Named(new QToolButton(cForm.groupBox), "m_pRemoveBookmark");
    cForm.horizontalLayout_3->addWidget(cForm.m_pRemoveBookmark);
    cForm.verticalLayout->addLayout(cForm.horizontalLayout_3);
    cForm.m_pBookmarks = PlaceList(cForm.groupBox, cForm.verticalLayout, "m_pBookmarks");
    cForm.m_pBookmarks->setDragEnabled(true);
    // Lets the user reorder the bookmarks by dragging within the list, but takes no drops from
    // other widgets.
    cForm.m_pBookmarks->setDragDropMode(QAbstractItemView::InternalMove);
    cForm.m_pBookmarks->setDefaultDropAction(Qt::MoveAction);

    cForm.groupBox_2 =
        LeftGroup(cForm.m_pLeftSplitter, "groupBox_2", "verticalLayout_2", cForm.verticalLayout_2);
    cForm.m_pRecent = PlaceList(cForm.groupBox_2, cForm.verticalLayout_2, "m_pRecent");
    cForm.m_pRecent->setEditTriggers(QAbstractItemView::NoEditTriggers);
    cForm.m_pRecent->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // A text too long for the list loses its beginning, so the end stays readable; for a path that
    // is the part that tells similar entries apart. The horizontal scroll bar is off to match.
    cForm.m_pRecent->setTextElideMode(Qt::ElideLeft);
    cForm.m_pRecent->setDragDropMode(QAbstractItemView::DragOnly);

    cForm.groupBox_3 =
        LeftGroup(cForm.m_pLeftSplitter, "groupBox_3", "verticalLayout_3", cForm.verticalLayout_3);
    cForm.m_pCustomPath = dvforms::Named(new QLineEdit(cForm.groupBox_3), "m_pCustomPath");
    cForm.verticalLayout_3->addWidget(cForm.m_pCustomPath);
    cForm.m_pCurrent = dvforms::Named(new QTreeView(cForm.groupBox_3), "m_pCurrent");
    cForm.m_pCurrent->setEditTriggers(QAbstractItemView::NoEditTriggers);
    cForm.m_pCurrent->setDragEnabled(true);
    cForm.m_pCurrent->setDragDropMode(QAbstractItemView::DragOnly);
    // A drag out of the tree is offered as a copy, so the view does not remove the dragged row
    // afterwards.
    cForm.m_pCurrent->setDefaultDropAction(Qt::CopyAction);
    cForm.m_pCurrent->setDropIndicatorShown(false);
    cForm.m_pCurrent->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    cForm.m_pCurrent->setAnimated(true);
    cForm.m_pCurrent->setAllColumnsShowFocus(true);
    cForm.m_pCurrent->setHeaderHidden(true);
    cForm.verticalLayout_3->addWidget(cForm.m_pCurrent);
}

// Lays out two rows on one grid of columns 0 to 14. It needs groupBox_4 as the parent of the
// widgets and verticalLayout_4 to receive the grid, so MakeFileArea creates both first.
void MakeToolbar(Ui_COpenDialog& cForm)
{
    QWidget* pBox = cForm.groupBox_4;
    QGridLayout* pGrid = cForm.gridLayout_2 = dvforms::Named(new QGridLayout(), "gridLayout_2");
    pGrid->setHorizontalSpacing(0);
    pGrid->setVerticalSpacing(2);
    cForm.m_pBack = dvforms::Named(new QToolButton(pBox), "m_pBack");
    pGrid->addWidget(cForm.m_pBack, 0, 0);
    cForm.m_pForward = dvforms::Named(new QToolButton(pBox), "m_pForward");
    pGrid->addWidget(cForm.m_pForward, 0, 1);
    cForm.m_pUp = dvforms::Named(new QToolButton(pBox), "m_pUp");
    pGrid->addWidget(cForm.m_pUp, 0, 2);
    pGrid->addItem(Spacer(), 0, 3);
    cForm.m_pViewIcons = ViewButton(pBox, "m_pViewIcons");
    // Spans columns 4 to 6, which lets the row below start a narrow search button in column 4 and
    // the filter edit in column 5.
    pGrid->addWidget(cForm.m_pViewIcons, 0, 4, 1, 3);
    cForm.m_pViewDetailed = ViewButton(pBox, "m_pViewDetailed");
    pGrid->addWidget(cForm.m_pViewDetailed, 0, 7);
    cForm.m_pViewBrowser = ViewButton(pBox, "m_pViewBrowser");
    // The starting view; the other two buttons of the exclusive group stay unchecked.
    cForm.m_pViewBrowser->setChecked(true);
    pGrid->addWidget(cForm.m_pViewBrowser, 0, 8);
    pGrid->addItem(Spacer(), 0, 9);
    cForm.m_pAllFiles = dvforms::Named(new QToolButton(pBox), "m_pAllFiles");
    // Checkable but not auto-exclusive, so it switches independently of the view buttons.
    cForm.m_pAllFiles->setCheckable(true);
    pGrid->addWidget(cForm.m_pAllFiles, 0, 10);
    pGrid->addItem(Spacer(), 0, 11);
    cForm.m_pSmall = dvforms::Named(new QLabel(pBox), "m_pSmall");
    pGrid->addWidget(cForm.m_pSmall, 0, 12);
    cForm.m_pIconSize = dvforms::Named(new CClickSlider(pBox), "m_pIconSize");
    cForm.m_pIconSize->setOrientation(Qt::Horizontal);
    // The range must precede the value: a Qt slider starts with 0 to 99 and would cut 100 down to
    // 99.
    cForm.m_pIconSize->setRange(64, 512);
    cForm.m_pIconSize->setPageStep(100);
    cForm.m_pIconSize->setValue(100);
    cForm.m_pIconSize->setMinimumWidth(50);
    pGrid->addWidget(cForm.m_pIconSize, 0, 13);
    cForm.m_pLarge = dvforms::Named(new QLabel(pBox), "m_pLarge");
    pGrid->addWidget(cForm.m_pLarge, 0, 14);

    cForm.m_pSort = dvforms::Named(new QComboBox(pBox), "m_pSort");
    cForm.m_pSort->setMinimumWidth(90);
    cForm.m_pSort->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    pGrid->addWidget(cForm.m_pSort, 1, 0, 1, 3);
    cForm.m_pSearch = dvforms::Named(new QToolButton(pBox), "m_pSearch");
    pGrid->addWidget(cForm.m_pSearch, 1, 4);
    cForm.m_pwUserFilter = dvforms::Named(new QLineEdit(pBox), "m_pwUserFilter");
    cForm.m_pwUserFilter->setMinimumWidth(100);
    cForm.m_pwUserFilter->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    // Covers columns 5 to 14, so the filter edit ends flush with the last label of the row above.
    pGrid->addWidget(cForm.m_pwUserFilter, 1, 5, 1, 10);
    // A strip two pixels high that keeps the toolbar apart from the directory view.
    pGrid->addItem(new QSpacerItem(10, 2, QSizePolicy::Minimum, QSizePolicy::Minimum), 2, 5);
    // Only the spacer in column 11 and the slider in column 13 have a stretch, so they take up the
    // width when the dialog is widened.
    pGrid->setColumnStretch(11, 1);
    pGrid->setColumnStretch(13, 1);
    cForm.verticalLayout_4->addLayout(pGrid);
}

void MakeFileArea(Ui_COpenDialog& cForm)
{
    cForm.groupBox_4 = dvforms::Named(new QGroupBox(cForm.m_pMainSplitter), "groupBox_4");
    cForm.m_pMainSplitter->addWidget(cForm.groupBox_4);
    cForm.verticalLayout_4 = dvforms::Named(new QVBoxLayout(cForm.groupBox_4), "verticalLayout_4");
    MakeToolbar(cForm);
    cForm.m_pViewScroll = dvforms::Named(new QScrollArea(cForm.groupBox_4), "m_pViewScroll");
    // With the bar permanently shown, the width left for the directory view does not jump when its
    // content grows past the visible height.
    cForm.m_pViewScroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    cForm.m_pViewScroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The content follows the width of the scroll area, which is why it can do without a
    // horizontal bar.
    cForm.m_pViewScroll->setWidgetResizable(true);
    // Has no parent yet; setWidget below hands it to the scroll area. Its layout is set before
    // that call, as QScrollArea needs it to size the content.
    cForm.scrollAreaWidgetContents = dvforms::Named(new QWidget(), "scrollAreaWidgetContents");
    cForm.verticalLayout_5 =
        dvforms::Named(new QVBoxLayout(cForm.scrollAreaWidgetContents), "verticalLayout_5");
    cForm.verticalLayout_5->setSpacing(0);
    cForm.verticalLayout_5->setContentsMargins(5, 5, 5, 5);
    cForm.m_pDirectoryView =
        dvforms::Named(new CDirectoryView(cForm.scrollAreaWidgetContents), "m_pDirectoryView");
    cForm.verticalLayout_5->addWidget(cForm.m_pDirectoryView);
    cForm.m_pViewScroll->setWidget(cForm.scrollAreaWidgetContents);
    cForm.verticalLayout_4->addWidget(cForm.m_pViewScroll);
}
} // namespace

void Ui_COpenDialog::setupUi(QDialog* pDialog)
{
    if (pDialog->objectName().isEmpty())
        pDialog->setObjectName(QStringLiteral("COpenDialog"));
    pDialog->setWindowModality(Qt::ApplicationModal);
    pDialog->resize(1000, 750);
    // Replaces the whole set of flags: the window can be maximized and closed, and it gets no
    // minimize or help button. Changing flags hides a visible window, so setupUi belongs before
    // the dialog is shown.
    pDialog->setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                            Qt::WindowMaximizeButtonHint | Qt::WindowCloseButtonHint);
    verticalLayout_6 = dvforms::Named(new QVBoxLayout(pDialog), "verticalLayout_6");
    verticalLayout_6->setSpacing(5);
    verticalLayout_6->setContentsMargins(5, 5, 5, 5);
    m_pMainSplitter = dvforms::Named(new QSplitter(Qt::Horizontal, pDialog), "m_pMainSplitter");
    m_pMainSplitter->setChildrenCollapsible(false);
    MakeLeftColumn(*this);
    MakeFileArea(*this);
    verticalLayout_6->addWidget(m_pMainSplitter);

    horizontalLayout_2 = dvforms::Named(new QHBoxLayout(), "horizontalLayout_2");
    horizontalLayout_2->setSpacing(5);
    m_pUseNative = RowButton(pDialog, "m_pUseNative");
    horizontalLayout_2->addWidget(m_pUseNative);
    horizontalLayout_2->addItem(Spacer());
    // Index 1 is the spacer, between Use Native Dialog at 0 and Open at 2. Inserting an item
    // before it would move the stretch to another item.
    horizontalLayout_2->setStretch(1, 1);
    m_pOpen = RowButton(pDialog, "m_pOpen");
    horizontalLayout_2->addWidget(m_pOpen);
    m_pCancel = RowButton(pDialog, "m_pCancel");
    horizontalLayout_2->addWidget(m_pCancel);
    verticalLayout_6->addLayout(horizontalLayout_2);

    // Runs once both columns and the button row exist, because it reads the widget pointers
    // unchecked.
    retranslateUi(pDialog);
    QMetaObject::connectSlotsByName(pDialog);
}

void Ui_COpenDialog::retranslateUi(QDialog* pDialog)
{
    const dvforms::CFormText Tr("COpenDialog");
    pDialog->setWindowTitle(Tr("Open"));
    groupBox->setTitle(Tr("Bookmarks"));
    m_pAddBookmark->setText(Tr("+"));
    m_pAddBookmark->setToolTip(Tr("Add new bookmark for the current directory"));
    m_pRemoveBookmark->setToolTip(Tr("Remove selected bookmark"));
    groupBox_2->setTitle(Tr("Recent"));
    groupBox_3->setTitle(Tr("Current"));
    // Gives a button its text and uses one tip both as tool tip and as status bar text, so the two
    // cannot drift apart.
    const auto Tool = [&Tr](QToolButton* pButton, const char* pszText, const char* pszTip)
    {
        pButton->setText(Tr(pszText));
        pButton->setToolTip(Tr(pszTip));
        pButton->setStatusTip(Tr(pszTip));
    };
    Tool(m_pBack, "Back", "Back");
    Tool(m_pForward, "Forward", "Forward");
    Tool(m_pUp, "Up", "Up");
    Tool(m_pViewIcons, "Icons", "View as icons");
    Tool(m_pViewDetailed, "Detailed", "View detailed information");
    Tool(m_pViewBrowser, "Browser", "View as browser");
    m_pAllFiles->setText(Tr("All Files"));
    m_pSmall->setText(Tr("Small"));
    m_pIconSize->setToolTip(Tr("Adjust icon size"));
    m_pIconSize->setStatusTip(Tr("Adjust icon size"));
    m_pLarge->setText(Tr("Large"));
    m_pSort->setToolTip(Tr("Sorting"));
    m_pSort->setStatusTip(Tr("Sorting"));
    m_pUseNative->setText(Tr("Use Native Dialog"));
    m_pOpen->setText(Tr("Open"));
    m_pCancel->setText(Tr("Cancel"));
}
