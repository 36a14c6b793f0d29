/*
 * Builds the mask form: the shared list row, a grid with behavior, type and fuzziness, and a stack
 * whose pages hold the settings of the three mask types. Local helpers create the labels, spin
 * boxes and page grids, and lay out the Min and Max boxes of the two range pages from small
 * tables. The base class supplies the file row and channel combo for the image page. Combo entries
 * are created blank, and retranslateUi, called near the end of setupUi, names them by index, so
 * counts and order must agree between the two methods.
 */
#include "ui/assets/Ui_AssetMaskPane.h"
#include "ui/assets/COpenGLPreview.h"
#include "ui/widgets/CDoubleSpinBox.h"
#include "ui/widgets/CNoWheelComboBox.h"
#include "ui/widgets/FormBuilder.h"

#include <QCoreApplication>
#include <QDockWidget>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpacerItem>
#include <QStackedWidget>
#include <QVBoxLayout>

#include <initializer_list>

namespace
{
constexpr Qt::Alignment c_eRight = Qt::AlignRight | Qt::AlignVCenter;
constexpr Qt::Alignment c_eColumnHead = Qt::AlignHCenter | Qt::AlignBottom;

QLabel* MakeLabel(QWidget* pParent, const char* pszName, Qt::Alignment eAlignment)
{
    auto* pLabel = dvforms::NewNamed<QLabel>(pParent, pszName);
    pLabel->setAlignment(eAlignment);
    return pLabel;
}

// The single step of 0.001 equals the smallest change that three decimals can show, so each step
// is visible.
CDoubleSpinBox* MakeSpin(QWidget* pParent, const char* pszName, double dMinimum, double dMaximum)
{
    auto* pSpin = dvforms::NewNamed<CDoubleSpinBox>(pParent, pszName);
    pSpin->setDecimals(3);
    pSpin->setRange(dMinimum, dMaximum);
    pSpin->setSingleStep(0.001);
    return pSpin;
}

// The "Min" and "Max" heads of a range page's columns 1 and 2.
void AddColumnHeads(QGridLayout* pGrid, QWidget* pPage, QLabel*& pMin, const char* pszMin, QLabel*& pMax,
                    const char* pszMax)
{
    // The heads go into row 0, which is why AddRangeBoxes starts at row 1. The labels are returned
    // through the references so that retranslateUi can set their texts later.
    pMin = MakeLabel(pPage, pszMin, c_eColumnHead);
    pGrid->addWidget(pMin, 0, 1);
    pMax = MakeLabel(pPage, pszMax, c_eColumnHead);
    pGrid->addWidget(pMax, 0, 2);
}

// One box of a range page: where it goes, its name and its limits.
struct SRangeBox
{
    // Address of the form's member that receives the new box. It lets a table name its targets
    // before the boxes exist; AddRangeBoxes writes the pointer.
    CDoubleSpinBox** m_ppSpin;
    const char* m_pszName;
    double m_dMinimum;
    double m_dMaximum;
};

// The boxes two to a row, Min in column 1 and Max in column 2, from row 1.
void AddRangeBoxes(QGridLayout* pGrid, QWidget* pPage, std::initializer_list<SRangeBox> vBoxes)
{
    // Counts boxes, not rows: i / 2 gives the row and i % 2 the column. For i = 3 this is row 2,
    // column 2, the Max box of the second row, so a table must list its boxes as Min, Max pairs in
    // row order.
    int i = 0;
    for (const SRangeBox& sBox : vBoxes)
    {
        *sBox.m_ppSpin = MakeSpin(pPage, sBox.m_pszName, sBox.m_dMinimum, sBox.m_dMaximum);
        pGrid->addWidget(*sBox.m_ppSpin, 1 + i / 2, 1 + i % 2);
        ++i;
    }
}

// Replaces only the top margin; the other three keep the values the grid already has.
QGridLayout* MakeGrid(QWidget* pPage, const char* pszName, int nTopMargin)
{
    auto* pGrid = dvforms::NewNamed<QGridLayout>(pPage, pszName);
    pGrid->setHorizontalSpacing(4);
    pGrid->setVerticalSpacing(3);
    const QMargins cMargins = pGrid->contentsMargins();
    pGrid->setContentsMargins(cMargins.left(), nTopMargin, cMargins.right(), cMargins.bottom());
    return pGrid;
}
} // namespace

// Pages are built completely before they join the stack, and the stack is filled before the texts
// are set. The members of every page exist from then on, whichever page is showing.
void Ui_AssetMaskPane::setupUi(QDockWidget* pDock)
{
    verticalLayout_2 = SetupDockTop(pDock, "AssetMaskPane", 557, 627, dockWidgetContents, "verticalLayout_2",
                                    QStringLiteral("verticalLayout_4"));

    gridLayout_2 = dvforms::Named(new QGridLayout(), "gridLayout_2");
    gridLayout_2->setSpacing(5);
    gridLayout_2->setContentsMargins(0, 0, 0, 5);
    label_6 = MakeLabel(dockWidgetContents, "label_6", c_eRight);
    gridLayout_2->addWidget(label_6, 0, 0);
    m_pwBehavior = dvforms::NewNamed<CNoWheelComboBox>(dockWidgetContents, "m_pwBehavior");
    // Two blank entries, inclusive and exclusive, which retranslateUi names by index.
    m_pwBehavior->addItems({QString(), QString()});
    gridLayout_2->addWidget(m_pwBehavior, 0, 1);
    label_5 = MakeLabel(dockWidgetContents, "label_5", c_eRight);
    gridLayout_2->addWidget(label_5, 1, 0);
    m_pwType = dvforms::NewNamed<CNoWheelComboBox>(dockWidgetContents, "m_pwType");
    // Three blank entries for terrain, texcoord and image, in that order. It differs from the
    // order of the stack's pages.
    m_pwType->addItems({QString(), QString(), QString()});
    gridLayout_2->addWidget(m_pwType, 1, 1);
    label_7 = MakeLabel(dockWidgetContents, "label_7", c_eRight);
    gridLayout_2->addWidget(label_7, 0, 2);
    m_pwFuzziness = MakeSpin(dockWidgetContents, "m_pwFuzziness", 0.0, 1.0);
    gridLayout_2->addWidget(m_pwFuzziness, 0, 3);
    // The field columns 1 and 3 get five times the stretch of the label columns 0 and 2, so spare
    // width goes mostly to the fields.
    for (const auto& [nColumn, nStretch] : {std::pair<int, int>{0, 1}, {1, 5}, {2, 1}, {3, 5}})
        gridLayout_2->setColumnStretch(nColumn, nStretch);
    verticalLayout_2->addLayout(gridLayout_2);

    m_pwStack = dvforms::NewNamed<QStackedWidget>(dockWidgetContents, "m_pwStack");

    // Pages are made without a parent; the stack takes ownership when addWidget is called.
    page = dvforms::Named(new QWidget(), "page");
    gridLayout_4 = MakeGrid(page, "gridLayout_4", 5);
    label_8 = MakeLabel(page, "label_8", c_eRight);
    label_8->setStyleSheet(QStringLiteral("margin-right: 2px;"));
    gridLayout_4->addWidget(label_8, 0, 0);
    // The file row and channel combo are made with the page as parent, not the dock's contents, so
    // that they show and hide with it.
    gridLayout_4->addLayout(SetupFileRow(page), 0, 1);
    label_9 = MakeLabel(page, "label_9", c_eRight);
    gridLayout_4->addWidget(label_9, 1, 0);
    gridLayout_4->addWidget(SetupChannelCombo(page), 1, 1);
    m_pwPreview = dvforms::NewNamed<COpenGLPreview>(page, "m_pwPreview");
    m_pwPreview->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    // Spans both columns, so the preview uses the label column's width too.
    gridLayout_4->addWidget(m_pwPreview, 2, 0, 1, 2);
    gridLayout_4->addItem(new QSpacerItem(20, 40, QSizePolicy::Minimum, QSizePolicy::Expanding), 3, 0);
    // A page's index is the order of its addWidget call: image 0, terrain 1, texcoord 2. Inserting
    // a page earlier shifts the later indices.
    m_pwStack->addWidget(page);

    page_2 = dvforms::Named(new QWidget(), "page_2");
    gridLayout_3 = MakeGrid(page_2, "gridLayout_3", 5);
    AddColumnHeads(gridLayout_3, page_2, label_3, "label_3", label_4, "label_4");
    m_pwLabel1 = MakeLabel(page_2, "m_pwLabel1", c_eRight);
    gridLayout_3->addWidget(m_pwLabel1, 1, 0);
    // Qt makes radio buttons with the same parent exclusive, so this one and m_pwAbsolute switch
    // each other off without a button group. Checking one at the start means that a choice always
    // exists. They also serve as the row labels of the two elevation ranges, in rows 2 and 3.
    m_pwRelative = dvforms::NewNamed<QRadioButton>(page_2, "m_pwRelative");
    m_pwRelative->setChecked(true);
    gridLayout_3->addWidget(m_pwRelative, 2, 0);
    m_pwAbsolute = dvforms::NewNamed<QRadioButton>(page_2, "m_pwAbsolute");
    gridLayout_3->addWidget(m_pwAbsolute, 3, 0);
    // The Min and Max boxes of the slope, relative and absolute elevation rows.
    AddRangeBoxes(gridLayout_3, page_2,
                  {{&m_pwMin1, "m_pwMin1", -1.0, 1.0},
                   {&m_pwMax1, "m_pwMax1", -1.0, 1.0},
                   {&m_pwMin2, "m_pwMin2", 0.0, 1.0},
                   {&m_pwMax2, "m_pwMax2", 0.0, 1.0},
                   {&m_pwAbsMin, "m_pwAbsMin", -1000000.0, 1000000.0},
                   {&m_pwAbsMax, "m_pwAbsMax", -1000000.0, 1000000.0}});
    // Sits in row 4, below the three rows of boxes, and takes up spare height so that they stay
    // together at the top.
    gridLayout_3->addItem(new QSpacerItem(20, 40, QSizePolicy::Minimum, QSizePolicy::Expanding), 4, 2);
    gridLayout_3->setColumnStretch(1, 5);
    gridLayout_3->setColumnStretch(2, 5);
    m_pwStack->addWidget(page_2);

    page_3 = dvforms::Named(new QWidget(), "page_3");
    gridLayout = MakeGrid(page_3, "gridLayout", 0);
    AddColumnHeads(gridLayout, page_3, label_11, "label_11", label_10, "label_10");
    m_pwLabel1_2 = MakeLabel(page_3, "m_pwLabel1_2", c_eRight);
    m_pwLabel1_2->setFixedSize(110, 20);
    gridLayout->addWidget(m_pwLabel1_2, 1, 0);
    m_pwLabel2_2 = MakeLabel(page_3, "m_pwLabel2_2", c_eRight);
    m_pwLabel2_2->setFixedSize(112, 20);
    gridLayout->addWidget(m_pwLabel2_2, 2, 0);
    // U and V are not held to 0 to 1: the limits are huge and symmetric, so coordinates of
    // repeated tiles, such as -2.5 or 7, can be entered.
    const double dLargest = 3.4028234663852886e38;
    AddRangeBoxes(gridLayout, page_3,
                  {{&m_pwMinU, "m_pwMinU", -dLargest, dLargest},
                   {&m_pwMaxU, "m_pwMaxU", -dLargest, dLargest},
                   {&m_pwMinV, "m_pwMinV", -dLargest, dLargest},
                   {&m_pwMaxV, "m_pwMaxV", -dLargest, dLargest}});
    // Must follow AddRangeBoxes, since the list copies the pointers as they are now. Qt derives a
    // spin box's size hints from the text of its limits, which is very long here; an explicit
    // minimum width takes precedence over the minimum hint and lets the boxes shrink to 100.
    for (CDoubleSpinBox* pSpin : {m_pwMinU, m_pwMaxU, m_pwMinV, m_pwMaxV})
        pSpin->setMinimumWidth(100);
    gridLayout->addItem(new QSpacerItem(20, 40, QSizePolicy::Minimum, QSizePolicy::Expanding), 3, 2);
    m_pwStack->addWidget(page_3);

    verticalLayout_2->addWidget(m_pwStack, 1);
    pDock->setWidget(dockWidgetContents);
    // Runs after all entries and labels have been created, because it writes through every one of
    // them.
    retranslateUi(pDock);
    // Selects the texcoord page as the one shown first. A type index is not a page index: terrain
    // is type 0 but page 1, texcoord type 1 but page 2, and image type 2 but page 0.
    m_pwStack->setCurrentIndex(2);
}

// Only replaces texts and tooltips, so values, selections and the current page survive a second
// call. The lookup context is the fixed "AssetMaskPane", whatever object name the dock has.
void Ui_AssetMaskPane::retranslateUi(QDockWidget* pDock)
{
    const char* const c = "AssetMaskPane";
    auto tr = [c](const char* pszText) { return QCoreApplication::translate(c, pszText); };
    pDock->setWindowTitle(tr("Masks"));
    RetranslateListRow(c, {"Drag this mask and drop it on the model or a generator to use it.",
                           "Select a mask to edit.\nMasks are applied in the 'Generation' group to control "
                           "where children can grow.",
                           "Manage the masks.", "Browse to an image and add it as a mask.",
                           "Reload this file."});
    label_6->setText(tr("Behavior"));
    label_6->setToolTip(tr("Control whether this mask controls what passes or what fails."));
    // Taken from the label after it was translated, so the label's tooltip has to be set first;
    // the type and fuzziness fields work the same way.
    m_pwBehavior->setToolTip(label_6->toolTip());
    m_pwBehavior->setItemText(0, tr("Inclusive"));
    m_pwBehavior->setItemText(1, tr("Exclusive"));
    label_5->setText(tr("Type"));
    label_5->setToolTip(tr("Select the mask type (objects must pass all applied masks)."));
    m_pwType->setToolTip(label_5->toolTip());
    m_pwType->setItemText(0, tr("Terrain"));
    m_pwType->setItemText(1, tr("Texcoord"));
    m_pwType->setItemText(2, tr("Image"));
    label_7->setText(tr("Fuzziness"));
    label_7->setToolTip(tr("Adds noise to the result to make mask edges more organic."));
    m_pwFuzziness->setToolTip(label_7->toolTip());
    RetranslateImageRows(c, label_8, label_9, "Channel   ");
    // The label numbers do not follow the columns: on the terrain page label_3 is Min and label_4
    // Max, but on the texcoord page label_11 is Min and label_10 Max.
    for (QLabel* pLabel : {label_3, label_11})
        pLabel->setText(tr("Min"));
    for (QLabel* pLabel : {label_4, label_10})
        pLabel->setText(tr("Max"));
    m_pwLabel1->setText(tr("Slope"));
    m_pwLabel1->setToolTip(tr("Restrict growth based on the slope."));
    // Blanks at the ends of texts, as here and in "V ", are part of the translation key and must
    // stay as they are for the lookup to succeed.
    m_pwRelative->setText(tr(" Relative elevation"));
    m_pwRelative->setToolTip(tr("Restrict growth based on relative elevation (0.0 = bottom, 1.0 = top)."));
    m_pwAbsolute->setText(tr("Absolute elevation"));
    m_pwAbsolute->setToolTip(
        tr("Restrict growth based on the height of the parent mesh in the mesh's units."));
    m_pwLabel1_2->setText(tr("U"));
    m_pwLabel1_2->setToolTip(tr("Restrict growth based on the U tex coord."));
    m_pwLabel2_2->setText(tr("V "));
    m_pwLabel2_2->setToolTip(tr("Restrict growth based on the V tex coord."));
}
