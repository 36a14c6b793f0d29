/*
 * Presents the freehand tools as a stack of pages and keeps them in step with the node
 * manipulator. ChangePane carries the user's choice of tool to the manipulator, while
 * ShowCorrectPane goes the other way and selects the page from the manipulator's tool. Both end in
 * UpdateGUI, which fills the pages from the manipulator and its helper node; SaveGUI returns the
 * bend and vertex settings. While m_bUpdating is set, the slots that store control values return
 * at once, so filling a page does not write back. The click and hand-draw slots work on the helper
 * node or its tree model.
 */
#include "ui/editing/CFreehandWidget.h"

#include "ui/editing/CFreehandPaintWidget.h"
#include "ui/editing/CNodeManipulator.h"
#include "ui/editing/Ui_CFreehandWidget.h"
#include "ui/widgets/ActiveViewRedraw.h"

#include "framework/OrlProperty.h"
#include "framework/OrlSysApp.h"
#include "model/generator/CGenerator.h"
#include "model/node/CNode.h"
#include "model/node/CNodeRecords.h"
#include "model/node/STimelineData.h"
#include "model/tree/CTreeModel.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QGroupBox>
#include <QIcon>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSlider>
#include <QStackedWidget>
#include <QTextEdit>
#include <QToolButton>

#include <algorithm>
#include <array>
#include <cmath>
#include <set>

namespace
{
// The pages in stack order; the tool each selects is in c_aPageTools.
enum EPage : int
{
    // The numbers serve as stack index, as index into c_aPageTools and PageButtons, and for the
    // first three also as the paint target stored in the manipulator. A page that moves must move
    // in all of these places.
    PAGE_PAINT_DISPLACEMENT = 0,
    PAGE_PAINT_VERTICES = 1,
    PAGE_PAINT_VERTEX_COLORS = 2,
    PAGE_BEND = 3,
    PAGE_HAND_DRAW = 4,
    PAGE_VERTEX_EDIT = 5,
    PAGE_CLICK_PLACEMENT = 6,
    PAGE_COUNT = 7
};

// The manipulator's tool of each page; the three paint pages also name the paint target (their page).
constexpr CNodeManipulator::EFreeHandMode c_aPageTools[PAGE_COUNT] = {
    CNodeManipulator::TOOL_PAINT,      CNodeManipulator::TOOL_PAINT,     CNodeManipulator::TOOL_PAINT,
    CNodeManipulator::TOOL_BEND,       CNodeManipulator::TOOL_HAND_DRAW, CNodeManipulator::TOOL_VERTEX,
    CNodeManipulator::TOOL_CLICK_PLACE};

using CPageButtons = std::array<QToolButton*, PAGE_COUNT>;

// The tool buttons in page order.
CPageButtons PageButtons(const Ui_CFreehandWidget& ui)
{
    // The order must follow EPage, because ChangePane takes a button's position in this array as
    // its page number.
    return {ui.m_pPaintDisplacement, ui.m_pPaintVertices, ui.m_pPaintVertexColors, ui.m_pBend,
            ui.m_pHandDraw,          ui.m_pVertexEdit,    ui.m_pClickPlacement};
}

// The page that shows the manipulator's tool, or -1 for none (no tool, or a paint target without a page).
int PageOfTool(CNodeManipulator::EFreeHandMode eMode, int nPaintTarget)
{
    // Painting appears three times in c_aPageTools, so the search below would stop at page 0; the
    // paint target decides instead. Painting with target 2 gives page 2, with target 3 gives -1,
    // and the bend tool gives page 3.
    if (eMode == CNodeManipulator::TOOL_PAINT)
        return nPaintTarget >= 0 && nPaintTarget <= PAGE_PAINT_VERTEX_COLORS ? nPaintTarget : -1;
    for (int nPage = 0; nPage < PAGE_COUNT; ++nPage)
        if (c_aPageTools[nPage] == eMode)
            return nPage;
    return -1;
}

const char* const c_szSelectNode = "Pleaes select a node";
// The path by which the property is looked up on the node. The control point slots do nothing for
// a node on which the lookup yields null.
const char* const c_szCurveFitScalar = "Hand Drawn:Resample:Curve fit scalar";

// Sets the guard for the life of the object, clearing it on every way out.
class CGuard
{
public:
    // The destructor sets the flag to false rather than to its former value, so two guards on one
    // flag must not overlap: the end of the inner one would lift the outer one too.
    explicit CGuard(bool& bFlag) : m_bFlag(bFlag) { m_bFlag = true; }
    ~CGuard() { m_bFlag = false; }
    CGuard(const CGuard&) = delete;
    CGuard& operator=(const CGuard&) = delete;

private:
    bool& m_bFlag;
};

// Gives the slider position for a fraction, rounded to the nearest step: with a maximum of 200,
// 0.333 becomes 66.6, plus 0.5 is 67.1, and floor makes it 67.
int SliderValue(const QSlider* pSlider, float fValue)
{
    return static_cast<int>(std::floor(static_cast<double>(pSlider->maximum()) * fValue + 0.5));
}

// The way back from a position to a fraction: 67 of 200 gives 0.335. A slider whose maximum is 0
// yields 0 instead of a division by zero.
float SliderFraction(const QSlider* pSlider)
{
    return pSlider->maximum() > 0
               ? static_cast<float>(pSlider->value()) / static_cast<float>(pSlider->maximum())
               : 0.0f;
}

// Points at the node's own records, so a change through the result changes the node. Null stands
// for no node as well as for a node without freehand data; a result that is not null proves that
// the node exists.
std::vector<CNode::SFreeHandData::SClick>* ClickList(CNode* pNode)
{
    return pNode != nullptr && pNode->m_pFreeHandData ? &pNode->m_pFreeHandData->m_vClicks : nullptr;
}

// The rows of the list that are selected and still name a record, highest first.
std::vector<int> SelectedRows(const QListWidget* pList, size_t uiRecords)
{
    // The set sorts the rows and drops duplicates, and reading it backwards yields them in
    // descending order: rows 4, 1 and 2 come out as 4, 2, 1.
    std::set<int> sRows;
    for (const QListWidgetItem* pItem : pList->selectedItems())
    {
        const int nRow = pList->row(pItem);
        // The list is a copy made by FillClickList and the records may have become fewer since, so
        // a row past their end is left out. This keeps the callers' indexing within the vector.
        if (nRow >= 0 && static_cast<size_t>(nRow) < uiRecords)
            sRows.insert(nRow);
    }
    return std::vector<int>(sRows.rbegin(), sRows.rend());
}
} // namespace

CFreehandWidget::CFreehandWidget(QWidget* pParent)
    : QWidget(pParent), m_pUi(std::make_unique<Ui_CFreehandWidget>())
{
    Ui_CFreehandWidget& ui = *m_pUi;
    ui.setupUi(this);
    // The third panel belongs to vertex colours and shows the colour button with the channel
    // boxes; the other two paint a single value.
    ui.m_pPaintWidget->SetIsColor(false);
    ui.m_pPaintWidget_2->SetIsColor(false);
    ui.m_pPaintWidget_3->SetIsColor(true);
    ui.m_pPaintDisplacement->setChecked(true);
    ui.m_pStack->setCurrentIndex(PAGE_PAINT_DISPLACEMENT);

    // The clicked signal comes from the user and not from setChecked, so ShowPage can check a
    // button without starting ChangePane.
    for (QToolButton* pTool : PageButtons(ui))
        connect(pTool, &QToolButton::clicked, this, &CFreehandWidget::ChangePane);
    // The casts choose between the overloads of SaveGUI. The version without a parameter also
    // serves signals that carry a double or a bool, since a slot may take fewer arguments than its
    // signal.
    const auto fnSaveInt = static_cast<void (CFreehandWidget::*)(int)>(&CFreehandWidget::SaveGUI);
    const auto fnSave = static_cast<void (CFreehandWidget::*)()>(&CFreehandWidget::SaveGUI);
    connect(ui.m_pwBendBrushSize, &QSlider::valueChanged, this, fnSaveInt);
    connect(ui.m_pwBendBrushCurvature, &QSlider::valueChanged, this, fnSaveInt);
    connect(ui.m_pwBendClear, &QPushButton::clicked, this, &CFreehandWidget::BendClear);
    connect(ui.m_pwBendIndexLeft, &QPushButton::clicked, this, &CFreehandWidget::BendIndexLeft);
    connect(ui.m_pwBendIndexRight, &QPushButton::clicked, this, &CFreehandWidget::BendIndexRight);
    connect(ui.m_pwBendGizmo, &QCheckBox::toggled, this, &CFreehandWidget::BendGizmo);
    connect(ui.m_pwVertexFalloffCurve, QOverload<int>::of(&QComboBox::currentIndexChanged), this, fnSaveInt);
    connect(ui.m_pwVertexSkin, QOverload<int>::of(&QComboBox::currentIndexChanged), this, fnSaveInt);
    connect(ui.m_pwVertexFalloffDistance, QOverload<double>::of(&QDoubleSpinBox::valueChanged), this, fnSave);
    connect(ui.m_pwVertexSoftSelection, &QCheckBox::clicked, this, fnSave);
    connect(ui.m_pwVertexClearSelected, &QPushButton::clicked, this, &CFreehandWidget::VertexClearSelected);
    connect(ui.m_pwVertexClearAll, &QPushButton::clicked, this, &CFreehandWidget::VertexClearAll);
    connect(ui.m_pwClearClicks, &QPushButton::clicked, this, &CFreehandWidget::ClearClicks);
    connect(ui.m_pwRemoveClick, &QPushButton::clicked, this, &CFreehandWidget::RemoveClick);
    connect(ui.m_pwSelectecClickID, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            &CFreehandWidget::ChangeClick);
    connect(ui.m_pwNextClickID, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            &CFreehandWidget::ChangeNextClick);
    connect(ui.m_pwClickList, &QListWidget::itemSelectionChanged, this,
            &CFreehandWidget::UpdateClickListOptions);
    connect(ui.m_pwConvertButton, &QPushButton::clicked, this, &CFreehandWidget::ConvertToHandDrawn);
    connect(ui.m_pwConvertGeneratorButton, &QPushButton::clicked, this,
            &CFreehandWidget::ConvertGeneratorToHandDrawn);
    connect(ui.m_pwMoreControlPoints, &QPushButton::clicked, this, &CFreehandWidget::MoreControlPoints);
    connect(ui.m_pwFewerControlPoints, &QPushButton::clicked, this, &CFreehandWidget::FewerControlPoints);
    connect(ui.m_pwRedistributeControlPoints, &QPushButton::clicked, this,
            &CFreehandWidget::RedistributeControlPoints);

    const OrlSysApp* pApp = OrlSysApp::m_pOrlSysApp;
    // Without an application object there is no path to build on, and the buttons are left without
    // the icons.
    if (pApp != nullptr)
        LoadIcons(QString::fromStdString(pApp->GetExePath()) + "/../app_data/Property Bar/");
}

CFreehandWidget::~CFreehandWidget() = default;

void CFreehandWidget::SetManipulatorSource(std::function<CNodeManipulator*()> fnSource)
{
    // The argument is moved from here on, so the loop below must copy the member and not fnSource.
    m_fnManipulator = std::move(fnSource);
    for (CFreehandPaintWidget* pPaint :
         {m_pUi->m_pPaintWidget, m_pUi->m_pPaintWidget_2, m_pUi->m_pPaintWidget_3})
        pPaint->SetManipulatorSource(m_fnManipulator);
}

void CFreehandWidget::LoadIcons(const QString& strFolder)
{
    const Ui_CFreehandWidget& ui = *m_pUi;
    const std::pair<QToolButton*, const char*> aIcons[] = {
        {ui.m_pPaintDisplacement, "displacement_brush_icon.png"},
        {ui.m_pPaintVertices, "vertex_edit_icon.png"},
        {ui.m_pPaintVertexColors, "vertexcolor_brush_icon.png"},
        {ui.m_pBend, "bend_brush_icon.png"},
        {ui.m_pHandDraw, "hand_draw_icon.png"},
        {ui.m_pVertexEdit, "vertex_brush_icon.png"},
        {ui.m_pClickPlacement, "click_place_icon.png"}};
    for (const auto& sIcon : aIcons)
        sIcon.first->setIcon(QIcon(strFolder + QString::fromLatin1(sIcon.second)));
}

CNodeManipulator* CFreehandWidget::Manipulator() const
{
    return m_fnManipulator ? m_fnManipulator() : nullptr;
}

// The node the page slots work on is the manipulator's helper node; it is null without a
// manipulator or when the manipulator has none.
CNode* CFreehandWidget::Node() const
{
    const CNodeManipulator* pManipulator = Manipulator();
    return pManipulator != nullptr ? pManipulator->GetHelperNode() : nullptr;
}

// Needs a node that is not null. ChangeClick and RemoveClick meet this by returning early when
// ClickList gives null. The dirty mark is set before the redraw is asked for, so the drawing finds
// it.
void CFreehandWidget::NodeChanged(CNode* pNode)
{
    pNode->m_bFrameDirty = true;
    RedrawActiveView();
}

// The page indexes the button array unchecked and must lie from 0 to PAGE_COUNT - 1.
// ShowCorrectPane therefore sorts out the -1 of PageOfTool before calling.
void CFreehandWidget::ShowPage(int nPage)
{
    Ui_CFreehandWidget& ui = *m_pUi;
    ui.m_pStack->setCurrentIndex(nPage);
    PageButtons(ui)[nPage]->setChecked(true);
}

void CFreehandWidget::ChangePane()
{
    if (m_bUpdating)
        return;
    const Ui_CFreehandWidget& ui = *m_pUi;
    const QObject* pSender = sender();
    const CPageButtons aButtons = PageButtons(ui);
    // The sender's position among the buttons is the page: the bend button stands at position 3,
    // which is PAGE_BEND. A call that does not come from one of the buttons falls back to the
    // displacement page.
    const auto itSender = std::find(aButtons.begin(), aButtons.end(), pSender);
    const int nPage =
        itSender != aButtons.end() ? static_cast<int>(itSender - aButtons.begin()) : PAGE_PAINT_DISPLACEMENT;
    // The page turns before the manipulator is looked for, so the user can leaf through the tools
    // even when there is none.
    ui.m_pStack->setCurrentIndex(nPage);

    CNodeManipulator* pManipulator = Manipulator();
    if (pManipulator == nullptr)
        return;
    pManipulator->SetFreeHandMode(c_aPageTools[nPage]);
    // Only the paint pages set the target. Choosing another tool leaves the last target in place.
    if (c_aPageTools[nPage] == CNodeManipulator::TOOL_PAINT)
        pManipulator->m_ePaintTarget = nPage;
    // The controls may still show settings from before the switch, so they are read again for the
    // new tool.
    UpdateGUI();
    RedrawActiveView();
}

void CFreehandWidget::ShowCorrectPane()
{
    {
        // The guard ends with this inner block, before the call of UpdateGUI, which sets a guard
        // of its own on the same flag.
        CGuard cGuard(m_bUpdating);
        const CPageButtons aButtons = PageButtons(*m_pUi);
        // Exclusive buttons refuse to uncheck the last checked one, so the group is lifted meanwhile.
        for (QToolButton* pButton : aButtons)
            pButton->setAutoExclusive(false);
        // If no page fits the tool, the buttons remain unchecked while the stack stays on the page
        // it had.
        for (QToolButton* pButton : aButtons)
            pButton->setChecked(false);
        const CNodeManipulator* pManipulator = Manipulator();
        const int nPage = pManipulator != nullptr
                              ? PageOfTool(pManipulator->GetFreeHandMode(), pManipulator->m_ePaintTarget)
                              : -1;
        if (nPage >= 0)
            ShowPage(nPage);
        for (QToolButton* pButton : aButtons)
            pButton->setAutoExclusive(true);
    }
    UpdateGUI();
}

void CFreehandWidget::UpdateGUI()
{
    Ui_CFreehandWidget& ui = *m_pUi;
    CNodeManipulator* pManipulator = Manipulator();
    const CTreeModel* pModel = pManipulator != nullptr ? pManipulator->GetTreeModel() : nullptr;
    // Growth rules out freehand editing: the stack gives way to a message and nothing is filled.
    // The lines after this block undo that state on the next refresh once growth is off.
    if (pModel != nullptr && pModel->GetTimelineData().m_bGrowth)
    {
        ui.m_pStack->setEnabled(false);
        ui.m_pwModeMessage->setText(QStringLiteral("Disable growth to use freehand editing."));
        ui.m_pwModeMessage->show();
        ui.m_pStack->hide();
        return;
    }
    ui.m_pStack->setEnabled(true);
    ui.m_pStack->show();
    ui.m_pwModeMessage->hide();
    // With no manipulator the stack is visible again but its controls keep their last contents.
    if (pManipulator == nullptr)
        return;

    // From here on the controls are written, and their signals reach SaveGUI, ChangeClick and
    // ChangeNextClick, which must not take the values for input by the user.
    CGuard cGuard(m_bUpdating);
    CNode* pNode = pManipulator->GetHelperNode();
    for (CFreehandPaintWidget* pPaint : {ui.m_pPaintWidget, ui.m_pPaintWidget_2, ui.m_pPaintWidget_3})
        pPaint->UpdateGUI();
    UpdateBendPage(pManipulator, pNode);
    UpdateVertexPage(pManipulator, pNode);
    FillClickList();
    // Keeps the index within 0 to 10: an ID of 12 shows as entry 10, and the guard keeps that 10
    // from being stored in the manipulator.
    ui.m_pwNextClickID->setCurrentIndex(std::clamp(pManipulator->GetNextClickPlaceID(nullptr), 0, 10));
    UpdateClickListOptions();
    ui.m_pwVertexColorMessage->setText(QString::fromStdString(pManipulator->GetVertexColorPaintMessage()));
    ui.m_pPaintWidget_3->setEnabled(pManipulator->VertexColorsEnabled());
    UpdateHandDrawPage(pNode);
}

void CFreehandWidget::UpdateBendPage(CNodeManipulator* pManipulator, CNode* pNode)
{
    Ui_CFreehandWidget& ui = *m_pUi;
    ui.m_pwBendBrushSize->setValue(SliderValue(ui.m_pwBendBrushSize, pManipulator->GetBendBrushSize()));
    ui.m_pwBendBrushCurvature->setValue(
        SliderValue(ui.m_pwBendBrushCurvature, pManipulator->GetBendCurvature()));
    // The switch is a static member, so it is shared by all manipulators and not read from this
    // one.
    ui.m_pwBendGizmo->setChecked(CNodeManipulator::m_bShowBendGizmo);
    ui.m_pwBendIndexLabel->setText(QString::fromStdString(pManipulator->GetBendIndexString()));
    // Having no node and having a node that cannot bend both disable the controls; the message
    // tells the two cases apart.
    const bool bCanBend = pNode != nullptr && pNode->CanBeBent();
    if (pNode == nullptr)
        ui.m_pwBendMessage->setText(QString::fromLatin1(c_szSelectNode));
    else if (bCanBend)
        ui.m_pwBendMessage->setText(
            QStringLiteral("Tip: Hold down Ctrl to make the tool follow the pointer."));
    else
        ui.m_pwBendMessage->setText(QStringLiteral("The selected node cannot be bent with this tool."));
    ui.m_pwBendMessage->show();
    for (QWidget* pControl :
         {static_cast<QWidget*>(ui.m_pwBendBrushSize), static_cast<QWidget*>(ui.m_pwBendSizeLabel),
          static_cast<QWidget*>(ui.m_pwBendBrushCurvature), static_cast<QWidget*>(ui.m_pwBendCurvatureLabel),
          static_cast<QWidget*>(ui.m_pwBendGizmo), static_cast<QWidget*>(ui.m_pwBendRotateLabel),
          static_cast<QWidget*>(ui.m_pwBendIndexLeft), static_cast<QWidget*>(ui.m_pwBendIndexRight),
          static_cast<QWidget*>(ui.m_pwBendIndexLabel), static_cast<QWidget*>(ui.m_pwBendClear)})
        pControl->setEnabled(bCanBend);
}

void CFreehandWidget::UpdateVertexPage(CNodeManipulator* pManipulator, CNode* pNode)
{
    Ui_CFreehandWidget& ui = *m_pUi;
    ui.m_pwVertexFalloffDistance->setValue(pManipulator->GetVertexFalloffDistance());
    // The combo's entries have to stand in the order of the manipulator's falloff values, since
    // the number is used directly as the index here and cast back in SaveGUI.
    ui.m_pwVertexFalloffCurve->setCurrentIndex(static_cast<int>(pManipulator->GetVertexEditFalloff()));
    ui.m_pwVertexSoftSelection->setChecked(pManipulator->GetVertexSoftSelection());
    ui.m_pwVertexSelectedGroup->setTitle(
        QString::fromStdString(pManipulator->GetVertexEditSelectionString()));
    ui.m_pwVertexReport->setPlainText(QString::fromStdString(pManipulator->GetVertexEditVertexString()));
    // Emptying and refilling the combo changes its current index on the way. Under the guard of
    // UpdateGUI these steps do not reach the manipulator's skin index.
    ui.m_pwVertexSkin->clear();
    for (int i = 0; i < pManipulator->GetNumSkinsToVertexEdit(); ++i)
        ui.m_pwVertexSkin->addItem(QString::fromStdString(pManipulator->GetVertexEditSkinName(i)));
    // Comes after the refill because an index can be selected only once its entry exists.
    ui.m_pwVertexSkin->setCurrentIndex(pManipulator->GetVertexSkinIndex());
    const bool bCanEdit = pNode != nullptr && pNode->CanBeVertexEdited();
    if (bCanEdit)
        ui.m_pwVertexEditMessage->hide();
    else
    {
        ui.m_pwVertexEditMessage->setText(
            pNode == nullptr ? QString::fromLatin1(c_szSelectNode)
                             : QStringLiteral("Vertex editing is not available for the selected node."));
        ui.m_pwVertexEditMessage->show();
    }
    for (QWidget* pControl :
         {static_cast<QWidget*>(ui.m_pwVertexFalloffCurve),
          static_cast<QWidget*>(ui.m_pwVertexFalloffDistance),
          static_cast<QWidget*>(ui.m_pwVertexSelectedGroup),
          static_cast<QWidget*>(ui.m_pwVertexSoftSelection), static_cast<QWidget*>(ui.m_pwVertexSkin),
          static_cast<QWidget*>(ui.m_pwVertexClearSelected), static_cast<QWidget*>(ui.m_pwVertexClearAll)})
        pControl->setEnabled(bCanEdit);
}

void CFreehandWidget::UpdateHandDrawPage(CNode* pNode)
{
    Ui_CFreehandWidget& ui = *m_pUi;
    const bool bConvertible = pNode != nullptr && pNode->CanConvertToHandDrawn();
    const CGenerator* pGenerator = pNode != nullptr ? pNode->GetGenerator() : nullptr;
    // bConvertible is true only for a node that is not null, so the && keeps IsHandDrawn from
    // being called without one.
    ui.m_pwConvertButton->setEnabled(bConvertible && !pNode->IsHandDrawn());
    // Looks at the generator's own flag, so the generator can still be converted when the selected
    // node is already hand drawn.
    ui.m_pwConvertGeneratorButton->setEnabled(bConvertible && pGenerator != nullptr &&
                                              !pGenerator->m_bHandDrawn);
    // The control point buttons need a node that is hand drawn already; a merely convertible one
    // leaves them disabled.
    const bool bHandDrawn = pNode != nullptr && pNode->IsHandDrawn();
    for (QPushButton* pButton :
         {ui.m_pwMoreControlPoints, ui.m_pwFewerControlPoints, ui.m_pwRedistributeControlPoints})
        pButton->setEnabled(bHandDrawn);
}

void CFreehandWidget::SaveGUI(int /*nIgnored*/)
{
    SaveGUI();
}

// Stores the bend and vertex settings together, whichever control changed. The paint panels save
// themselves, and the click and hand-draw controls have their own slots.
void CFreehandWidget::SaveGUI()
{
    if (m_bUpdating)
        return;
    CNodeManipulator* pManipulator = Manipulator();
    if (pManipulator == nullptr)
        return;
    const Ui_CFreehandWidget& ui = *m_pUi;
    pManipulator->SetBendBrushSize(SliderFraction(ui.m_pwBendBrushSize));
    pManipulator->SetBendCurvature(SliderFraction(ui.m_pwBendBrushCurvature));
    pManipulator->SetVertexFalloffDistance(static_cast<float>(ui.m_pwVertexFalloffDistance->value()));
    const int nFalloff = ui.m_pwVertexFalloffCurve->currentIndex();
    // A combo without a selection reports -1; the range test keeps such an index from being cast
    // to a falloff, and the manipulator keeps its former one.
    if (nFalloff >= CNodeManipulator::FALLOFF_S_CURVE && nFalloff <= CNodeManipulator::FALLOFF_CONSTANT)
        pManipulator->SetVertexEditFalloff(static_cast<CNodeManipulator::EFalloff>(nFalloff));
    pManipulator->SetVertexSoftSelection(ui.m_pwVertexSoftSelection->isChecked());
    pManipulator->SetVertexSkinIndex(ui.m_pwVertexSkin->currentIndex());
    if (OrlSysApp::m_pOrlSysApp != nullptr)
        OrlSysApp::m_pOrlSysApp->UpdateFreeHand();
    RedrawActiveView();
}

void CFreehandWidget::BendGizmo(bool bShow)
{
    if (m_bUpdating)
        return;
    // Being static, the switch is set even when there is no manipulator whose bends could be
    // marked.
    CNodeManipulator::SetShowBendGizmo(bShow);
    // The rings are placed with the bends; placing them again shows the switch at the next draw.
    if (CNodeManipulator* pManipulator = Manipulator())
        pManipulator->SetBendsDirty();
}

void CFreehandWidget::BendClear()
{
    if (CNodeManipulator* pManipulator = Manipulator())
    {
        pManipulator->ClearBends();
        // Clearing the bends can change the index text and other bend settings on the page, so
        // they are read again.
        UpdateGUI();
    }
}

void CFreehandWidget::BendIndexLeft()
{
    if (CNodeManipulator* pManipulator = Manipulator())
    {
        // Moves by one step and leaves the limits to the manipulator; the refresh then shows the
        // index text it settled on. BendIndexRight does the same with +1.
        pManipulator->AdjustBendIndex(-1);
        UpdateGUI();
    }
}

void CFreehandWidget::BendIndexRight()
{
    if (CNodeManipulator* pManipulator = Manipulator())
    {
        pManipulator->AdjustBendIndex(1);
        UpdateGUI();
    }
}

void CFreehandWidget::VertexClearSelected()
{
    if (CNodeManipulator* pManipulator = Manipulator())
        pManipulator->VertexClearSelected();
}

void CFreehandWidget::VertexClearAll()
{
    if (CNodeManipulator* pManipulator = Manipulator())
        pManipulator->VertexClearAll();
}

void CFreehandWidget::FillClickList()
{
    Ui_CFreehandWidget& ui = *m_pUi;
    {
        // Clearing a list with a selection would announce a changed selection while the rows are
        // incomplete. The signals are held back, and the options are updated once after the
        // refill.
        const QSignalBlocker cBlock(ui.m_pwClickList);
        ui.m_pwClickList->clear();
        if (const auto* pClicks = ClickList(Node()))
        {
            // One row is added per record in the same order, so a row number is also the record's
            // index. SelectedRows and its callers depend on this.
            for (const CNode::SFreeHandData::SClick& sClick : *pClicks)
            {
                // A click on a surface spot is listed by its triangle, any other by its two
                // fractions: ID 3 with 0.5 and 0.25 reads "ID: 3", a tab, then "(p: 0.50, r:
                // 0.25)".
                ui.m_pwClickList->addItem(
                    sClick.m_bSurfaceSpot
                        ? QString::asprintf("ID: %d\t(tri: %d)", sClick.m_nClickPlaceID,
                                            static_cast<int>(sClick.m_uiTriangle))
                        : QString::asprintf("ID: %d\t(p: %4.2f, r: %4.2f)", sClick.m_nClickPlaceID,
                                            static_cast<double>(sClick.m_fPercent),
                                            static_cast<double>(sClick.m_fAnglePercent)));
            }
        }
    }
    UpdateClickListOptions();
}

void CFreehandWidget::UpdateClickListOptions()
{
    Ui_CFreehandWidget& ui = *m_pUi;
    const bool bSelection = !ui.m_pwClickList->selectedItems().isEmpty();
    ui.m_pwRemoveClick->setEnabled(bSelection);
    ui.m_pwSelectecClickID->setEnabled(bSelection);
    const QSignalBlocker cBlock(ui.m_pwSelectecClickID);
    // Returning to entry 0 lets the user pick the same ID twice in a row, since the combo reports
    // only a change of index. The blocker keeps the reset itself from being reported.
    ui.m_pwSelectecClickID->setCurrentIndex(0);
}

void CFreehandWidget::ChangeClick(int nIndex)
{
    // The index is used as the ID itself, from 1 to 10. Entry 0 is the resting position set by
    // UpdateClickListOptions and assigns nothing; -1 means no entry.
    if (m_bUpdating || nIndex <= 0 || nIndex > 10)
        return;
    CNode* pNode = Node();
    auto* pClicks = ClickList(pNode);
    if (pClicks == nullptr)
        return;
    for (const int nRow : SelectedRows(m_pUi->m_pwClickList, pClicks->size()))
        (*pClicks)[static_cast<size_t>(nRow)].m_nClickPlaceID = nIndex;
    // Refilling shows the new IDs but drops the selection, which disables the remove button and
    // the ID combo until rows are selected again.
    FillClickList();
    NodeChanged(pNode);
}

void CFreehandWidget::RemoveClick()
{
    CNode* pNode = Node();
    auto* pClicks = ClickList(pNode);
    // Covers a missing node as well, so NodeChanged below receives a valid one.
    if (pClicks == nullptr)
        return;
    // From the highest row down, so that each removal leaves the rows still to go where they were.
    for (const int nRow : SelectedRows(m_pUi->m_pwClickList, pClicks->size()))
        pClicks->erase(pClicks->begin() + nRow);
    FillClickList();
    NodeChanged(pNode);
}

void CFreehandWidget::ClearClicks()
{
    CNode* pNode = Node();
    if (pNode == nullptr)
        return;
    pNode->ClearClickPlaces();
    m_pUi->m_pwClickList->clear();
}

void CFreehandWidget::ChangeNextClick(int nIndex)
{
    // Here 0 is an ordinary value, unlike in ChangeClick, so the flag alone tells a refresh from a
    // choice by the user.
    if (m_bUpdating)
        return;
    if (CNodeManipulator* pManipulator = Manipulator())
        pManipulator->SetNextClickPlaceID(nIndex);
}

void CFreehandWidget::ConvertToHandDrawn()
{
    CNodeManipulator* pManipulator = Manipulator();
    CNode* pNode = Node();
    CTreeModel* pModel = pManipulator != nullptr ? pManipulator->GetTreeModel() : nullptr;
    // Whether the node can be converted is not tested again: UpdateHandDrawPage enables the button
    // only for a convertible node that is not yet hand drawn.
    if (pNode == nullptr || pModel == nullptr)
        return;
    pModel->ConvertNodeToHandDrawn(pNode, false, false, false);
    RedrawActiveView();
    if (OrlSysApp::m_pOrlSysApp != nullptr)
        OrlSysApp::m_pOrlSysApp->RedrawPropertyBars(true, true);
}

void CFreehandWidget::ConvertGeneratorToHandDrawn()
{
    CNodeManipulator* pManipulator = Manipulator();
    CNode* pNode = Node();
    CTreeModel* pModel = pManipulator != nullptr ? pManipulator->GetTreeModel() : nullptr;
    // Passes on the node's generator rather than the node, so a node without a generator ends
    // here.
    if (pNode == nullptr || pModel == nullptr || pNode->GetGenerator() == nullptr)
        return;
    pModel->ConvertGeneratorToHandDrawn(pNode->GetGenerator());
}

void CFreehandWidget::ScaleControlPoints(float fFactor)
{
    CNodeManipulator* pManipulator = Manipulator();
    CNode* pNode = Node();
    OrlProperty* pProperty = pNode != nullptr ? pNode->GetProperty(c_szCurveFitScalar) : nullptr;
    // A property implies a node, and a node implies a manipulator, so pManipulator can be used
    // below without a test of its own.
    if (pProperty == nullptr)
        return;
    if (CTreeModel* pModel = pManipulator->GetTreeModel())
        pModel->KillControlPoints(pNode, true);
    const double dScalar = pNode->GetResampleCurveFitScalar();
    double dMin = 0.0;
    double dMax = 0.0;
    double dCurrent = pProperty->GetAsDouble();
    // The clamp runs only with a valid range, because std::clamp is undefined when the lower limit
    // exceeds the upper.
    if (pProperty->GetRange(dMin, dMax) && dMin <= dMax)
        dCurrent = std::clamp(dCurrent, dMin, dMax);
    // Scales the node's scalar while keeping its distance from the property's value. With a scalar
    // of 2, a property of 1.5 and a factor of 1.5 this is 3 - 0.5 = 2.5; adding the distance of
    // 0.5 gives 3, which is 1.5 times 2. A factor of 0.5 gives 1 - 0.5 = 0.5.
    pProperty->SetAsDouble(static_cast<double>(fFactor) * dScalar - (dScalar - dCurrent));
    RedrawActiveView();
}

void CFreehandWidget::MoreControlPoints()
{
    ScaleControlPoints(1.5f);
}

void CFreehandWidget::FewerControlPoints()
{
    ScaleControlPoints(0.5f);
}

void CFreehandWidget::RedistributeControlPoints()
{
    CNodeManipulator* pManipulator = Manipulator();
    CNode* pNode = Node();
    // Uses the same property test as ScaleControlPoints to find out whether the node takes part,
    // but leaves the property's value alone.
    if (pNode == nullptr || pNode->GetProperty(c_szCurveFitScalar) == nullptr)
        return;
    if (CTreeModel* pModel = pManipulator->GetTreeModel())
        pModel->KillControlPoints(pNode, true);
    // No property changes here, so the resampling is called for directly, after the old control
    // points have been dropped and before the redraw.
    pNode->ResampleHandDrawn();
    RedrawActiveView();
}
