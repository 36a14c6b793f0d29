/*
 * Lays out the freehand panel: a column of seven exclusive tool buttons on the left, and on the
 * right a mode message above a stack of seven pages. Local helpers create the named widgets, and
 * setupUi calls them page by page, storing in members what the owner has to reach. A page's index
 * is simply the order in which it was added, and it differs from the order of the buttons: Bend is
 * the first button but page 3. Nothing here links a button to a page or connects a signal, so the
 * owner must do both.
 */
#include "ui/editing/Ui_CFreehandWidget.h"

#include "ui/editing/CFreehandPaintWidget.h"
#include "ui/widgets/FormBuilder.h"

#include <QAbstractSpinBox>
#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QSlider>
#include <QStackedWidget>
#include <QTextEdit>
#include <QToolButton>
#include <QVBoxLayout>

namespace
{
// With bMessage the label is centred and wraps, for longer texts in a narrow panel; without it the
// label keeps Qt's default alignment and stays on one line.
QLabel* Label(QWidget* pParent, const char* pName, const QString& strText, bool bMessage)
{
    auto* pLabel = dvforms::NewNamed<QLabel>(pParent, pName);
    pLabel->setText(strText);
    if (bMessage)
    {
        pLabel->setAlignment(Qt::AlignCenter);
        pLabel->setWordWrap(true);
    }
    return pLabel;
}

QPushButton* Button(QWidget* pParent, const char* pName, const QString& strText)
{
    auto* pButton = dvforms::NewNamed<QPushButton>(pParent, pName);
    pButton->setText(strText);
    return pButton;
}

// Exclusive among siblings: the seven tools are all created with the panel as parent, so they form
// one set although headings split them into three groups. Giving one of them another parent would
// take it out of the set. Once a tool is checked, clicking it again does not uncheck it. The
// expanding width makes the buttons fill the column evenly.
QToolButton* Tool(QWidget* pParent, const char* pName, const QString& strText)
{
    auto* pButton = dvforms::NewNamed<QToolButton>(pParent, pName);
    pButton->setText(strText);
    pButton->setCheckable(true);
    pButton->setAutoExclusive(true);
    pButton->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    pButton->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    return pButton;
}

QSlider* BendSlider(QWidget* pParent, const char* pName)
{
    auto* pSlider = dvforms::NewNamed<QSlider>(pParent, pName);
    // A QSlider made with only a parent is vertical, so the orientation has to be set.
    pSlider->setOrientation(Qt::Horizontal);
    pSlider->setRange(0, 999);
    // A page step moves about a tenth of the range: nine steps from 0 reach 900, and the tenth
    // stops at 999.
    pSlider->setPageStep(100);
    return pSlider;
}

// The special entry takes index 0, so for the rest the index equals the ID shown: index 4 reads
// "4". Code that uses the index as an ID relies on strFirst being the only entry before the
// numbers.
QComboBox* IdCombo(QWidget* pParent, const char* pName, const QString& strFirst)
{
    auto* pCombo = dvforms::NewNamed<QComboBox>(pParent, pName);
    pCombo->addItem(strFirst);
    for (int i = 1; i <= 10; ++i)
        pCombo->addItem(QString::number(i));
    return pCombo;
}

// Appends a page to the stack and returns it, handing its layout back through pLayout. The
// caller's previous pointer is overwritten, but the earlier layout lives on, owned by its own
// page. Since addWidget appends, the order of calls fixes the page indices, and a new page put
// between two others shifts the index of those after it.
QWidget* Page(QStackedWidget* pStack, const char* pName, QVBoxLayout*& pLayout)
{
    auto* pPage = dvforms::NewNamed<QWidget>(pStack, pName);
    pLayout = new QVBoxLayout(pPage);
    pLayout->setContentsMargins(4, 4, 4, 4);
    pLayout->setSpacing(4);
    pStack->addWidget(pPage);
    return pPage;
}

// Hands back the inner layout as Page does, but does not place the box anywhere: the caller must
// add the returned group to a layout of its own.
QGroupBox* Group(QWidget* pParent, const char* pName, const QString& strTitle, QVBoxLayout*& pLayout)
{
    auto* pGroup = dvforms::NewNamed<QGroupBox>(pParent, pName);
    pGroup->setTitle(strTitle);
    pLayout = new QVBoxLayout(pGroup);
    pLayout->setSpacing(4);
    return pGroup;
}
} // namespace

void Ui_CFreehandWidget::setupUi(QWidget* pPanel)
{
    // A name the caller has already given the panel is kept.
    if (pPanel->objectName().isEmpty())
        pPanel->setObjectName(QStringLiteral("CFreehandWidget"));
    pPanel->setWindowTitle(QStringLiteral("Form"));
    pPanel->resize(553, 440);

    auto* pMain = new QHBoxLayout(pPanel);
    pMain->setSpacing(4);
    pMain->setContentsMargins(4, 4, 4, 4);

    // This layout has no parent until it is added to pMain below. The widgets are therefore
    // created with the panel as their parent from the start.
    auto* pTools = new QVBoxLayout();
    pTools->setSpacing(4);
    pTools->addWidget(Label(pPanel, "m_pwEditGroupLabel", QStringLiteral("Edit"), false));
    m_pBend = Tool(pPanel, "m_pBend", QStringLiteral("Bend"));
    m_pPaintDisplacement = Tool(pPanel, "m_pPaintDisplacement", QStringLiteral("Displacement"));
    pTools->addWidget(m_pBend);
    pTools->addWidget(m_pPaintDisplacement);
    pTools->addWidget(Label(pPanel, "m_pwCreateGroupLabel", QStringLiteral("Create"), false));
    m_pHandDraw = Tool(pPanel, "m_pHandDraw", QStringLiteral("Hand Draw"));
    m_pClickPlacement = Tool(pPanel, "m_pClickPlacement", QStringLiteral("Click Place"));
    pTools->addWidget(m_pHandDraw);
    pTools->addWidget(m_pClickPlacement);
    pTools->addWidget(Label(pPanel, "m_pwVertexGroupLabel", QStringLiteral("Vertex"), false));
    m_pVertexEdit = Tool(pPanel, "m_pVertexEdit", QStringLiteral("Edit"));
    m_pPaintVertices = Tool(pPanel, "m_pPaintVertices", QStringLiteral("Features"));
    m_pPaintVertexColors = Tool(pPanel, "m_pPaintVertexColors", QStringLiteral("Colors"));
    pTools->addWidget(m_pVertexEdit);
    pTools->addWidget(m_pPaintVertices);
    pTools->addWidget(m_pPaintVertexColors);
    pTools->addStretch(1);
    pMain->addLayout(pTools);

    auto* pRight = new QVBoxLayout();
    pRight->setSpacing(4);
    // Stands outside the stack, so it stays in place whichever page is shown.
    m_pwModeMessage = Label(pPanel, "m_pwModeMessage", QStringLiteral("Mode Message"), true);
    m_pwModeMessage->setMargin(40);
    pRight->addWidget(m_pwModeMessage);
    m_pStack = dvforms::NewNamed<QStackedWidget>(pPanel, "m_pStack");
    // The stretch gives spare height to the stack, not to the message above it.
    pRight->addWidget(m_pStack, 1);
    pMain->addLayout(pRight, 1);

    // Reused for every page: each Page call points it at the new page's layout, so a page must be
    // filled before the next one is made.
    QVBoxLayout* pLayout = nullptr;
    // Pages 0 to 2: the paint tools. The panels in them are put in their modes by the owner.
    QWidget* pPage = Page(m_pStack, "PaintDisplacement", pLayout);
    // Each paint page has a panel object of its own, and the owner has to set up and connect all
    // three.
    m_pPaintWidget = dvforms::NewNamed<CFreehandPaintWidget>(pPage, "m_pPaintWidget");
    pLayout->addWidget(m_pPaintWidget, 1);
    pPage = Page(m_pStack, "PaintVertices", pLayout);
    m_pPaintWidget_2 = dvforms::NewNamed<CFreehandPaintWidget>(pPage, "m_pPaintWidget_2");
    pLayout->addWidget(m_pPaintWidget_2, 1);
    pPage = Page(m_pStack, "PaintVertexColors", pLayout);
    // Only this paint page has a message of its own above the panel.
    m_pwVertexColorMessage = Label(pPage, "m_pwVertexColorMessage", QStringLiteral("TextLabel"), true);
    pLayout->addWidget(m_pwVertexColorMessage);
    m_pPaintWidget_3 = dvforms::NewNamed<CFreehandPaintWidget>(pPage, "m_pPaintWidget_3");
    pLayout->addWidget(m_pPaintWidget_3, 1);

    // Page 3: bend.
    pPage = Page(m_pStack, "Bend", pLayout);
    // Made without a parent and adopted by the page when addLayout is called after the rows are
    // in. Its widgets already have the page as parent.
    auto* pBendForm = new QFormLayout();
    pBendForm->setSpacing(4);
    m_pwBendSizeLabel = Label(pPage, "m_pwBendSizeLabel", QStringLiteral("Brush size"), false);
    m_pwBendBrushSize = BendSlider(pPage, "m_pwBendBrushSize");
    pBendForm->addRow(m_pwBendSizeLabel, m_pwBendBrushSize);
    m_pwBendCurvatureLabel = Label(pPage, "m_pwBendCurvatureLabel", QStringLiteral("Brush curvature"), false);
    m_pwBendBrushCurvature = BendSlider(pPage, "m_pwBendBrushCurvature");
    pBendForm->addRow(m_pwBendCurvatureLabel, m_pwBendBrushCurvature);
    m_pwBendRotateLabel = Label(pPage, "m_pwBendRotateLabel", QStringLiteral("Rotate gizmo"), false);
    m_pwBendGizmo = dvforms::NewNamed<QCheckBox>(pPage, "m_pwBendGizmo");
    pBendForm->addRow(m_pwBendRotateLabel, m_pwBendGizmo);
    pLayout->addLayout(pBendForm);
    auto* pIndexRow = new QHBoxLayout();
    pIndexRow->setSpacing(4);
    m_pwBendIndexLeft = Button(pPage, "m_pwBendIndexLeft", QStringLiteral("<"));
    m_pwBendIndexLeft->setMaximumWidth(30);
    m_pwBendIndexLabel = Label(pPage, "m_pwBendIndexLabel", QStringLiteral("Bend: 1 of 1"), false);
    // Centred here instead of through bMessage, which would also turn on wrapping and could break
    // the counter over two lines.
    m_pwBendIndexLabel->setAlignment(Qt::AlignCenter);
    m_pwBendIndexRight = Button(pPage, "m_pwBendIndexRight", QStringLiteral(">"));
    m_pwBendIndexRight->setMaximumWidth(30);
    pIndexRow->addWidget(m_pwBendIndexLeft);
    // The stretch lets the counter take the spare width, which keeps the two narrow arrow buttons
    // at the ends of the row.
    pIndexRow->addWidget(m_pwBendIndexLabel, 1);
    pIndexRow->addWidget(m_pwBendIndexRight);
    pLayout->addLayout(pIndexRow);
    m_pwBendClear = Button(pPage, "m_pwBendClear", QStringLiteral("Clear"));
    pLayout->addWidget(m_pwBendClear);
    m_pwBendMessage = Label(pPage, "m_pwBendMessage", QStringLiteral("Message"), true);
    pLayout->addWidget(m_pwBendMessage);
    // Takes up the height left over, so that the controls stay together at the top of the page.
    pLayout->addStretch(1);

    // Page 4: hand draw.
    pPage = Page(m_pStack, "HandDraw", pLayout);
    QVBoxLayout* pGroupLayout = nullptr;
    // Group sets pGroupLayout while the argument is evaluated, so from the next statement on it
    // refers to the inside of this box.
    pLayout->addWidget(Group(pPage, "m_pwNewBranchesGroup", QStringLiteral("New branches"), pGroupLayout));
    // The labels are created on the page, but adding them to the group's layout makes the group
    // box their parent. The same happens to the buttons in the two groups below.
    pGroupLayout->addWidget(
        Label(pPage, "m_pwHandDrawStep1",
              QStringLiteral("Step 1: Hold \"Space\" and click in the scene to start a new branch"), true));
    pGroupLayout->addWidget(Label(pPage, "m_pwHandDrawStep2",
                                  QStringLiteral("Step 2: Hold \"Space\" then click+drag the diamond at the "
                                                 "end to trace out the branch's shape."),
                                  true));
    // From here pGroupLayout means the Conversion box; anything meant for "New branches" has to be
    // added before this line.
    pLayout->addWidget(Group(pPage, "m_pwConversionGroup", QStringLiteral("Conversion"), pGroupLayout));
    m_pwConvertButton = Button(pPage, "m_pwConvertButton", QStringLiteral("Convert to hand drawn"));
    m_pwConvertGeneratorButton =
        Button(pPage, "m_pwConvertGeneratorButton", QStringLiteral("Convert generator to hand drawn"));
    pGroupLayout->addWidget(m_pwConvertButton);
    pGroupLayout->addWidget(m_pwConvertGeneratorButton);
    pLayout->addWidget(
        Group(pPage, "m_pwControlPointsGroup", QStringLiteral("Control points"), pGroupLayout));
    m_pwMoreControlPoints = Button(pPage, "m_pwMoreControlPoints", QStringLiteral("More"));
    m_pwFewerControlPoints = Button(pPage, "m_pwFewerControlPoints", QStringLiteral("Fewer"));
    m_pwRedistributeControlPoints =
        Button(pPage, "m_pwRedistributeControlPoints", QStringLiteral("Redistribute"));
    pGroupLayout->addWidget(m_pwMoreControlPoints);
    pGroupLayout->addWidget(m_pwFewerControlPoints);
    pGroupLayout->addWidget(m_pwRedistributeControlPoints);
    pLayout->addStretch(1);

    // Page 5: vertex editing.
    pPage = Page(m_pStack, "VertexEdit", pLayout);
    m_pwVertexSoftSelection = dvforms::NewNamed<QCheckBox>(pPage, "m_pwVertexSoftSelection");
    m_pwVertexSoftSelection->setText(QStringLiteral("Soft-Selection"));
    pLayout->addWidget(m_pwVertexSoftSelection);
    auto* pVertexForm = new QFormLayout();
    pVertexForm->setSpacing(4);
    m_pwVertexFalloffDistance = dvforms::NewNamed<QDoubleSpinBox>(pPage, "m_pwVertexFalloffDistance");
    m_pwVertexFalloffDistance->setDecimals(4);
    m_pwVertexFalloffDistance->setRange(0.0, 100000.0);
    m_pwVertexFalloffDistance->setSingleStep(0.01);
    // The step adapts to the value, one power of ten below it: 0.1 at 2.5 and 10 at 250. Near zero
    // it goes down to 0.0001, the smallest change that four decimals can show.
    m_pwVertexFalloffDistance->setStepType(QAbstractSpinBox::AdaptiveDecimalStepType);
    pVertexForm->addRow(QStringLiteral("Falloff distance"), m_pwVertexFalloffDistance);
    m_pwVertexFalloffCurve = dvforms::NewNamed<QComboBox>(pPage, "m_pwVertexFalloffCurve");
    // The order sets the indices, from 0 for "S-Curve" to 4 for "Constant", so code that selects
    // by index depends on it.
    m_pwVertexFalloffCurve->addItems({QStringLiteral("S-Curve"), QStringLiteral("Linear"),
                                      QStringLiteral("Sharp"), QStringLiteral("Round"),
                                      QStringLiteral("Constant")});
    pVertexForm->addRow(QStringLiteral("Falloff curve"), m_pwVertexFalloffCurve);
    // Gets no entries here; until the owner fills it, its current index is -1.
    m_pwVertexSkin = dvforms::NewNamed<QComboBox>(pPage, "m_pwVertexSkin");
    pVertexForm->addRow(QStringLiteral("Skin"), m_pwVertexSkin);
    pLayout->addLayout(pVertexForm);
    auto* pClearRow = new QHBoxLayout();
    m_pwVertexClearSelected = Button(pPage, "m_pwVertexClearSelected", QStringLiteral("Clear selected"));
    m_pwVertexClearAll = Button(pPage, "m_pwVertexClearAll", QStringLiteral("Clear all"));
    pClearRow->addWidget(m_pwVertexClearSelected);
    pClearRow->addWidget(m_pwVertexClearAll);
    pLayout->addLayout(pClearRow);
    m_pwVertexEditMessage = Label(pPage, "m_pwVertexEditMessage", QStringLiteral("Message"), true);
    pLayout->addWidget(m_pwVertexEditMessage);
    // Kept in a member and added to the page last, unlike the hand draw groups, so that it can be
    // given the stretch factor.
    m_pwVertexSelectedGroup =
        Group(pPage, "m_pwVertexSelectedGroup", QStringLiteral("Selected vertex"), pGroupLayout);
    m_pwVertexReport = dvforms::NewNamed<QTextEdit>(m_pwVertexSelectedGroup, "m_pwVertexReport");
    // The user can still select and copy the report, but not edit it.
    m_pwVertexReport->setReadOnly(true);
    pGroupLayout->addWidget(m_pwVertexReport);
    // The group takes the spare height, so this page needs no closing stretch.
    pLayout->addWidget(m_pwVertexSelectedGroup, 1);

    // Page 6: click placement.
    pPage = Page(m_pStack, "ClickPlacement", pLayout);
    QLabel* pNextLabel = Label(
        pPage, "m_pwNextClickLabel",
        QStringLiteral("Hold \"Space\" and click on an object to manually place a child with ID"), false);
    // Wraps the long sentence but leaves it left-aligned, which bMessage would not.
    pNextLabel->setWordWrap(true);
    pLayout->addWidget(pNextLabel);
    // Index 0 is "Auto", and indices 1 to 10 are the IDs themselves.
    m_pwNextClickID = IdCombo(pPage, "m_pwNextClickID", QStringLiteral("Auto"));
    pLayout->addWidget(m_pwNextClickID);
    pLayout->addWidget(
        Label(pPage, "m_pwClickListLabel", QStringLiteral("Selected node's click placements:"), false));
    m_pwClickList = dvforms::NewNamed<QListWidget>(pPage, "m_pwClickList");
    // Allows several rows to be selected at once with Shift or Ctrl, so a handler for the controls
    // below may find none, one or many.
    m_pwClickList->setSelectionMode(QAbstractItemView::ExtendedSelection);
    pLayout->addWidget(m_pwClickList, 1);
    auto* pSelectedRow = new QHBoxLayout();
    pSelectedRow->addWidget(Label(pPage, "m_pwSelectedClickLabel", QStringLiteral("Selected:"), false));
    m_pwRemoveClick = Button(pPage, "m_pwRemoveClick", QStringLiteral("Remove"));
    // "Change ID" at index 0 serves as the caption of the box and is not an ID; the choices are 1
    // to 10.
    m_pwSelectecClickID = IdCombo(pPage, "m_pwSelectecClickID", QStringLiteral("Change ID"));
    pSelectedRow->addWidget(m_pwRemoveClick);
    pSelectedRow->addWidget(m_pwSelectecClickID);
    pLayout->addLayout(pSelectedRow);
    m_pwClearClicks = Button(pPage, "m_pwClearClicks", QStringLiteral("Clear all"));
    pLayout->addWidget(m_pwClearClicks);
}
