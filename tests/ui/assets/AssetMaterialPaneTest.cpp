// The material pane without a display: its list and its three states, the season curve, the box layout
// arithmetic, the map slots' undo entries and the application of the add/remove dialog's list.
#include "ui/assets/AssetMaterialPaneForm.h"
#include "ui/assets/CAssetAddRemoveDialog.h"
#include "ui/assets/CAssetMaterialPane.h"
#include "ui/assets/COpenGLPushButton.h"
#include "ui/widgets/CColorButton.h"
#include "ui/widgets/CDoubleSpinBox.h"

#include "assets/CAssets.h"
#include "framework/CSplineProperty.h"
#include "model/tree/CTreeModel.h"
#include "tests/support/ModalDialogDriver.h"
#include "tests/support/TestSysApp.h"
#include "tests/support/WaitUntil.h"
#include "tests/ui/assets/MaterialPaneFixture.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QGroupBox>
#include <QListWidget>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace
{
// Runs the pane as a user would: records go into the model, SelectionChanged() binds it, and
// clicks, keys and set values then change the shown record. The results are read from the records,
// the list and the undo labels. Three numbers must be kept apart throughout: the row in the list,
// the place in the records, which GetCurrentIndex() gives, and the material's id. They differ as
// soon as a set stands among the materials.
class AssetMaterialPane : public dvtest::MaterialPaneFixture
{
};

TEST_F(AssetMaterialPane, WithoutAModelEverythingIsOffAndNoMaterialsShows)
{
    EXPECT_EQ(ComboTexts(), std::vector<std::string>{"No materials"});
    // -1 means that no material is shown. The list still has one row then, the placeholder text,
    // so its row count does not tell.
    EXPECT_EQ(m_cPane.GetCurrentIndex(), -1);
    EXPECT_FALSE(m_cPane.GetForm()->dockWidgetContents->isEnabled());
    for (int i = 0; i < MAP_COUNT; ++i)
        EXPECT_FALSE(m_cPane.GetTextureButton(static_cast<EMapLayer>(i))->isEnabled());
    EXPECT_EQ(m_cPane.GetType(), "MaterialPane");
    EXPECT_EQ(m_cPane.GetName(), "Material");
    const ORL_GUID cId = m_cPane.GetClassID();
    const unsigned char auExpected[16] = {0x63, 0x7B, 0x1F, 0xE3, 0x99, 0xE7, 0x05, 0x41,
                                          0x9A, 0xEE, 0xEE, 0x7F, 0x8E, 0xD4, 0x22, 0x0E};
    // Compares the id as raw memory, so the order of the bytes counts as well as their values.
    EXPECT_EQ(std::memcmp(&cId, auExpected, 16), 0);
}

TEST_F(AssetMaterialPane, OnlySetsLeaveTheThreeTopButtonsOn)
{
    AddRecords({"*Set A", "*Set B"});
    m_cPane.SelectionChanged(&m_cModel);
    const Ui_AssetMaterialPane& u = *m_cPane.GetForm();
    EXPECT_EQ(ComboTexts(), std::vector<std::string>{"No materials"});
    EXPECT_EQ(m_cPane.GetCurrentIndex(), -1);
    EXPECT_TRUE(u.dockWidgetContents->isEnabled());
    // The search goes through all levels. A disabled parent disables its children too, so a
    // container put between the contents and one of the three buttons would fail here, being
    // either on itself or switching its button off.
    for (QWidget* pWidget : u.dockWidgetContents->findChildren<QWidget*>())
    {
        const bool bTop =
            pWidget == u.m_pwAddRemove || pWidget == u.m_pwAddSpecial || pWidget == u.m_pwCopyPaste;
        EXPECT_EQ(pWidget->isEnabled(), bTop) << pWidget->objectName().toStdString();
    }
    // The button stays on, but with no material shown none of its actions can be used.
    for (QAction* pAction : u.m_pwCopyPaste->actions())
        EXPECT_FALSE(pAction->isEnabled()) << pAction->text().toStdString();
}

TEST_F(AssetMaterialPane, TheListSkipsSetsAndCarriesRecordIndices)
{
    AddRecords({"*A", "B", "C"});
    m_cPane.SelectionChanged(&m_cModel);
    ASSERT_EQ(ComboTexts(), (std::vector<std::string>{"B", "C"}));
    // The set "*A" holds place 0, so row 0 of the list carries place 1. The pane finds its record
    // through this number and not through the row.
    EXPECT_EQ(Combo()->itemData(0).toInt(), 1);
    EXPECT_EQ(Combo()->itemData(1).toInt(), 2);
    EXPECT_EQ(m_cPane.GetCurrentIndex(), 1);
    QTest::keyClick(Combo(), Qt::Key_Down);
    EXPECT_EQ(m_cPane.GetCurrentIndex(), 2);
    for (QAction* pAction : m_cPane.GetForm()->m_pwCopyPaste->actions())
    {
        // Nothing has been copied in this test, so the actions with data 1, 2 and 4 are off and
        // the others on.
        const bool bNeedsCopy =
            pAction->data().toInt() == 1 || pAction->data().toInt() == 2 || pAction->data().toInt() == 4;
        EXPECT_EQ(pAction->isEnabled(), !bNeedsCopy) << pAction->text().toStdString();
    }

    // The shown position survives a refresh while it is still listed, else the first is shown.
    m_cPane.UpdateControls();
    EXPECT_EQ(m_cPane.GetCurrentIndex(), 2);
    // Takes away C, the shown record at place 2, so the refresh has to fall back to B at place 1.
    m_cModel.GetAssets()->DeleteMaterial(2);
    m_cPane.UpdateControls();
    EXPECT_EQ(ComboTexts(), std::vector<std::string>{"B"});
    EXPECT_EQ(m_cPane.GetCurrentIndex(), 1);
}

TEST_F(AssetMaterialPane, BindingShowsTheMaterialPickedInTheView)
{
    AddRecords({"A", "*Set", "B", "C"});
    // Despite its name the member is given the id of the picked material here, not its place.
    m_cModel.m_nPickedBufferIndex = m_cModel.GetAssets()->Materials()[3].m_nId;
    m_cPane.SelectionChanged(&m_cModel);
    EXPECT_EQ(Combo()->currentText(), "C");
    EXPECT_EQ(m_cPane.GetCurrentIndex(), 3);

    // Shown again on every binding, whatever was shown before.
    Combo()->setCurrentIndex(0);
    ASSERT_EQ(m_cPane.GetCurrentIndex(), 0);
    m_cPane.SelectionChanged(&m_cModel);
    EXPECT_EQ(m_cPane.GetCurrentIndex(), 3);

    // A picked set or an id of no material leaves the shown one.
    for (const int nPicked : {m_cModel.GetAssets()->Materials()[1].m_nId, 4711})
    {
        // Row 1 is B, whose place is 2 because the set comes before it. It is chosen anew for each
        // case, so the expected 2 shows that the binding left it alone.
        Combo()->setCurrentIndex(1);
        m_cModel.m_nPickedBufferIndex = nPicked;
        m_cPane.SelectionChanged(&m_cModel);
        EXPECT_EQ(m_cPane.GetCurrentIndex(), 2) << nPicked;
    }
}

TEST_F(AssetMaterialPane, AnIndexLeftOnASetOrPastTheRecordsChangesNothing)
{
    AddRecords({"B", "C"});
    m_cPane.SelectionChanged(&m_cModel);
    QTest::keyClick(Combo(), Qt::Key_Down);
    ASSERT_EQ(m_cPane.GetCurrentIndex(), 1);
    // An undo may take records away under the pane before it is refreshed.
    m_cModel.GetAssets()->Materials().pop_back();
    auto* pSpin = ValueWidget<CDoubleSpinBox>(MAP_OPACITY);
    pSpin->setValue(0.25);
    EXPECT_TRUE(UndoLabels().empty());
    AddRecords({"D"});
    // D has filled place 1, so the index is in range again, but the flag turns that record into a
    // set, which the pane must not edit as a material.
    m_cModel.GetAssets()->Materials()[1].m_bGroup = true;
    // The value has to differ from the 0.25 set before, or the spin box would send no signal and
    // the check would prove nothing.
    pSpin->setValue(0.5);
    EXPECT_TRUE(UndoLabels().empty());
    EXPECT_FLOAT_EQ(m_cModel.GetAssets()->Materials()[1].m_aMaps[MAP_OPACITY].m_vecColor.x, 1.0f);
}

TEST_F(AssetMaterialPane, ASeasonCurveOfOnePointIsStoredAsMax)
{
    AddRecords({"Bark"});
    // Starts from a curve that is not the max curve, confirmed by the assertion below, so the
    // result can't be left over from the start.
    m_cModel.GetAssets()->Materials()[0].m_cSeasonCurve = OrlBezierSpline::Curve(0.2f, 0.1f, 0.4f, 0.1f);
    m_cPane.SelectionChanged(&m_cModel);
    ASSERT_FALSE(m_cModel.GetAssets()->Materials()[0].m_cSeasonCurve.IsMaxCurve());
    OrlBezierSpline cSingle;
    cSingle.AddControlPoint(OrlVec2(0.5f, 0.3f), OrlVec2(1.0f, 0.0f), 0.1f);
    ASSERT_EQ(cSingle.GetControlPoints().size(), 1u);
    m_cPane.GetSeasonProperty()->SetProfileSpline(cSingle);
    // Carries the property's curve over to the shown record, so it has to follow
    // SetProfileSpline().
    m_cPane.Calculate();
    const OrlBezierSpline& cStored = m_cModel.GetAssets()->Materials()[0].m_cSeasonCurve;
    EXPECT_TRUE(cStored.IsMaxCurve());
}

TEST(MapLayout, DoesFitCountsRowsOfBoxesFourThirdsAsHighAsWide)
{
    const struct
    {
        // At size 100 a box is about 133 high. 300 x 400 gives three columns and three rows, nine
        // boxes, which is too few; 300 x 600 gives four rows, twelve boxes, which is enough. A
        // width of 50 is less than one box and can still fit, given enough height. For 430 x 560,
        // size 107 gives four columns and three rows, but 108 drops to three columns.
        int m_nWidth, m_nHeight, m_nSize;
        bool m_bFits;
    } asCases[] = {{300, 400, 100, false}, {300, 600, 100, true}, {50, 10000, 100, true},
                   {50, 1000, 100, false}, {430, 560, 107, true}, {430, 560, 108, false}};
    for (const auto& s : asCases)
        EXPECT_EQ(DoesFit(s.m_nWidth, s.m_nHeight, s.m_nSize), s.m_bFits)
            << s.m_nWidth << " x " << s.m_nHeight << " size " << s.m_nSize;
}

TEST(MapLayout, TheLargestFittingBoxOrTheMinimumFillsTheColumns)
{
    const SMapLayout s = SMapLayout::Compute(430, 560, 1.0f);
    // 107 is the size at which 430 x 560 still fits, as the test above shows; 108 does not.
    EXPECT_EQ(s.m_nFit, 107);
    EXPECT_EQ(s.m_nColumns, 4);
    // The step from box to box is the fit, 107, with 4 of it left as a gap, so the box is 103
    // wide. Downwards the step is 107 * 4 / 3, cut to 142, and the box 138 high.
    EXPECT_EQ(s.m_nBoxWidth, 103);
    EXPECT_EQ(s.m_nBoxHeight, 138);
    EXPECT_EQ((std::vector<int>(s.m_anX.begin(), s.m_anX.begin() + 4)), (std::vector<int>{0, 107, 214, 321}));
    // Indices 0, 4 and 8 are the first boxes of the three rows, as there are four columns.
    EXPECT_EQ((std::vector<int>{s.m_anY[0], s.m_anY[4], s.m_anY[8]}), (std::vector<int>{0, 142, 284}));
    // The top of the last row plus one box: 284 + 138.
    EXPECT_EQ(s.m_nMinimumHeight, 422);

    // Too small an area takes the minimum box and scrolls.
    const SMapLayout sSmall = SMapLayout::Compute(300, 400, 1.0f);
    // The fit is still reported as 75, but the boxes are laid out with the minimum step of 100:
    // 300 / 100 gives three columns, and the box is 100 - 4 = 96 wide.
    EXPECT_EQ(sSmall.m_nFit, 75);
    EXPECT_EQ(sSmall.m_nColumns, 3);
    EXPECT_EQ(sSmall.m_nBoxWidth, 96);
    EXPECT_EQ(sSmall.m_nBoxHeight, 129);
    // Four rows with a step of 133: 3 * 133 + 129 = 528. That is more than the 400 given, hence
    // the scrolling.
    EXPECT_EQ(sSmall.m_nMinimumHeight, 528);

    // No area, no layout (no negative sizes).
    for (const auto& a : {std::pair<int, int>{0, 0}, {0, 500}, {500, 0}, {-3, -3}})
        EXPECT_EQ(SMapLayout::Compute(a.first, a.second, 1.0f).m_nColumns, 0);
    // A huge viewport stays in range.
    const SMapLayout sHuge = SMapLayout::Compute(2000000000, 2000000000, 1.0f);
    EXPECT_GT(sHuge.m_nBoxWidth, 0);
}

TEST_F(AssetMaterialPane, LayerLabelsAreTheMapNamesInLowerCase)
{
    EXPECT_EQ(CAssetMaterialPane::LayerLabel(MAP_OPACITY), "opacity change");
    EXPECT_EQ(CAssetMaterialPane::LayerLabel(MAP_SPECULAR), "specular change");
    EXPECT_EQ(CAssetMaterialPane::LayerLabel(MAP_SUBSURFACE_COLOR), "subsurfacecolor change");
    EXPECT_EQ(CAssetMaterialPane::LayerLabel(MAP_CUSTOM2), "custom2 change");
}

TEST_F(AssetMaterialPane, TypedValuesRecordOneEntryEachAndAHeightChangeMarksTheHeightData)
{
    AddRecords({"Bark"});
    m_cPane.SelectionChanged(&m_cModel);
    CAssets::SMaterial& sBark = m_cModel.GetAssets()->Materials()[0];
    auto* pOpacity = ValueWidget<CDoubleSpinBox>(MAP_OPACITY);
    // No StartSpin goes before these values, so each counts as an edit of its own and the two
    // equal labels are not merged.
    pOpacity->setValue(0.5);
    pOpacity->setValue(0.25);
    EXPECT_EQ(UndoLabels(), (std::vector<std::string>{"opacity change", "opacity change"}));
    // A map with a single value keeps it in the x of its colour.
    EXPECT_FLOAT_EQ(sBark.m_aMaps[MAP_OPACITY].m_vecColor.x, 0.25f);
    // Editing a map's value also makes that map the current layer.
    EXPECT_EQ(m_cPane.GetCurrentLayer(), MAP_OPACITY);

    // Cleared after the opacity edits, so that the height edit alone can account for the flag.
    sBark.m_bHeightDataOutOfDate = false;
    ValueWidget<CDoubleSpinBox>(MAP_HEIGHT)->setValue(0.125);
    EXPECT_TRUE(sBark.m_bHeightDataOutOfDate);
    EXPECT_EQ(UndoLabels().back(), "height change");
}

TEST_F(AssetMaterialPane, ColoursPickedInThePickerRecordOneEntryAndTheMovedPaneLetsGo)
{
    AddRecords({"Bark", "Leaf"});
    m_cPane.SelectionChanged(&m_cModel);
    RecordColorPicker();
    auto* pSpecular = ValueWidget<CColorButton>(MAP_SPECULAR);
    // The click settles which map the colours are for; the slot called below receives a colour and
    // nothing else.
    QTest::mouseClick(pSpecular, Qt::LeftButton);
    ASSERT_EQ(m_pPickerReceiver, &m_cPane);
    for (int i = 0; i < 10; ++i)
        QMetaObject::invokeMethod(&m_cPane, "ColorChanged", Q_ARG(QColor, QColor(10 * i, 20, 30)));
    EXPECT_EQ(UndoLabels(), std::vector<std::string>{"specular change"});
    const OrlVec3& vecColor = m_cModel.GetAssets()->Materials()[0].m_aMaps[MAP_SPECULAR].m_vecColor;
    // The last of the ten picks has i = 9, so red ends at 90. The nine before it are overwritten
    // and leave no entries of their own.
    EXPECT_NEAR(vecColor.x, 90.0f / 255.0f, 1e-6f);
    EXPECT_EQ(pSpecular->GetColor(), QColor(90, 20, 30));

    // Another material shown: the picker is let go.
    EXPECT_EQ(m_nPickerDisconnects, 0);
    QTest::keyClick(Combo(), Qt::Key_Down);
    EXPECT_EQ(m_nPickerDisconnects, 1);
}

TEST_F(AssetMaterialPane, AcceptedListsAreAppliedUnderOneEntryAndCancelChangesNothing)
{
    AddRecords({"Bark", "*Set", "Leaf", "Twig"});
    CAssets* pAssets = m_cModel.GetAssets();
    pAssets->Materials()[0].m_bTwoSided = true;
    const int nLeaf = pAssets->Materials()[2].m_nId;
    m_cPane.SelectionChanged(&m_cModel);
    {
        // The driver has to exist before the click, because the modal dialog holds up the test
        // until it is closed. The inner block ends this driver before the next one is set up.
        dvtest::ModalDialogDriver<CAssetAddRemoveDialog> cDriver(
            [](CAssetAddRemoveDialog& cDialog) { cDialog.findChild<QPushButton*>("cancelButton")->click(); });
        QTest::mouseClick(m_cPane.GetForm()->m_pwAddRemove, Qt::LeftButton);
        EXPECT_TRUE(cDriver.Acted());
    }
    EXPECT_TRUE(UndoLabels().empty());
    EXPECT_EQ(RecordNames(), (std::vector<std::string>{"Bark", "*Set", "Leaf", "Twig"}));

    std::vector<SAssetInfo> vOffered;
    dvtest::ModalDialogDriver<CAssetAddRemoveDialog> cDriver(
        [&](CAssetAddRemoveDialog& cDialog)
        {
            // Copied before the edits below, so it holds what the pane offered: the three
            // materials without the set.
            vOffered = cDialog.m_asAssets;
            auto* pList = cDialog.findChild<QListWidget*>("m_pwList");
            // Twig removed, Bark duplicated, Leaf moved up to the top and renamed, an id gone from the
            // library skipped.
            pList->item(2)->setSelected(true);
            cDialog.findChild<QPushButton*>("m_pwRemove")->click();
            // Rows add up in the selection, so the old one is cleared before each new step;
            // otherwise the button would act on the earlier rows too.
            pList->clearSelection();
            pList->item(0)->setSelected(true);
            cDialog.findChild<QPushButton*>("m_pwDuplicate")->click();
            pList->clearSelection();
            // The copy went in right after Bark, which puts Leaf in row 2. Two moves up bring it
            // to row 0, so the rename below hits Leaf.
            pList->item(2)->setSelected(true);
            cDialog.findChild<QToolButton*>("m_pwMoveUp")->click();
            cDialog.findChild<QToolButton*>("m_pwMoveUp")->click();
            cDialog.m_asAssets[0].m_strName = "Needles";
            // No record has the id 999, so the entry must neither create a record nor spoil the
            // others.
            SAssetInfo sGone;
            sGone.m_strName = "Gone";
            sGone.m_nId = 999;
            cDialog.m_asAssets.push_back(sGone);
            cDialog.findChild<QPushButton*>("okButton")->click();
        });
    QTest::mouseClick(m_cPane.GetForm()->m_pwAddRemove, Qt::LeftButton);
    ASSERT_TRUE(cDriver.Acted());
    ASSERT_EQ(vOffered.size(), 3u);
    EXPECT_EQ(vOffered[1].m_strName, "Leaf");
    EXPECT_EQ(UndoLabels(), std::vector<std::string>{"materials change"});
    // The dialog never lists the set, which keeps place 1. The accepted materials fill the places
    // around it in their new order: 0, 2 and 3.
    EXPECT_EQ(RecordNames(), (std::vector<std::string>{"Needles", "*Set", "Bark", "Bark Copy"}));
    // The renamed record is still Leaf by its id, so whatever refers to that id goes on finding
    // it.
    EXPECT_EQ(pAssets->Materials()[0].m_nId, nLeaf);
    // The flag was set on Bark at the start; the copy takes over Bark's settings but gets an id of
    // its own.
    EXPECT_TRUE(pAssets->Materials()[3].m_bTwoSided);
    EXPECT_NE(pAssets->Materials()[3].m_nId, pAssets->Materials()[2].m_nId);
    // The look-up from id to place must know the new record too, not just the vector.
    EXPECT_EQ(pAssets->MaterialPosition(pAssets->Materials()[3].m_nId), 3);
    EXPECT_EQ(ComboTexts(), (std::vector<std::string>{"Needles", "Bark", "Bark Copy"}));
    // The new material is shown.
    EXPECT_EQ(Combo()->currentText(), "Bark Copy");
    EXPECT_EQ(m_cPane.GetCurrentIndex(), 3);
}

TEST_F(AssetMaterialPane, AReorderedListKeepsTheShownMaterialWhereverItGoes)
{
    AddRecords({"Bark", "*Set", "Leaf", "Twig"});
    m_cPane.SelectionChanged(&m_cModel);
    QTest::keyClick(Combo(), Qt::Key_Down);
    ASSERT_EQ(Combo()->currentText(), "Leaf");
    // Noted before the dialog opens, in the order Bark, set, Leaf, Twig, so the ids can be matched
    // with the new places afterwards.
    std::vector<int> vIds;
    for (const CAssets::SMaterial& sRecord : m_cModel.GetAssets()->Materials())
        vIds.push_back(sRecord.m_nId);
    dvtest::ModalDialogDriver<CAssetAddRemoveDialog> cDriver(
        [&](CAssetAddRemoveDialog& cDialog)
        {
            auto* pList = cDialog.findChild<QListWidget*>("m_pwList");
            // Row 2 is Twig; two moves up give Twig, Bark, Leaf.
            pList->item(2)->setSelected(true);
            cDialog.findChild<QToolButton*>("m_pwMoveUp")->click();
            cDialog.findChild<QToolButton*>("m_pwMoveUp")->click();
            cDialog.findChild<QPushButton*>("okButton")->click();
        });
    QTest::mouseClick(m_cPane.GetForm()->m_pwAddRemove, Qt::LeftButton);
    ASSERT_TRUE(cDriver.Acted());
    EXPECT_EQ(RecordNames(), (std::vector<std::string>{"Twig", "*Set", "Bark", "Leaf"}));
    // Every id stays, the set keeps its place, and Leaf is still shown.
    const std::vector<CAssets::SMaterial>& vRecords = m_cModel.GetAssets()->Materials();
    EXPECT_EQ((std::vector<int>{vRecords[0].m_nId, vRecords[1].m_nId, vRecords[2].m_nId, vRecords[3].m_nId}),
              (std::vector<int>{vIds[3], vIds[1], vIds[0], vIds[2]}));
    EXPECT_EQ(Combo()->currentText(), "Leaf");
    // Leaf went from place 2 to place 3. Had the pane kept its old number, it would now show Bark.
    EXPECT_EQ(m_cPane.GetCurrentIndex(), 3);
}
} // namespace

namespace
{
TEST_F(AssetMaterialPane, RecordsWithRepeatedOrMissingIdsAreEditedByTheirOwnPlace)
{
    // A document may carry an id twice, or none: the pane goes by the record's place, not by its id.
    AddRecords({"First", "Second", "Unnamed"});
    std::vector<CAssets::SMaterial>& vRecords = m_cModel.GetAssets()->Materials();
    vRecords[1].m_nId = vRecords[0].m_nId;
    vRecords[2].m_nId = -1;
    vRecords[0].m_nBackMaterialId = 9999;
    // The ids were changed by hand, so the library's look-up has to be built again before the pane
    // is bound.
    m_cModel.GetAssets()->ComputeMapping();
    m_cPane.SelectionChanged(&m_cModel);
    ASSERT_EQ(ComboTexts(), (std::vector<std::string>{"First", "Second", "Unnamed"}));
    for (const int nRow : {1, 2})
    {
        QTest::keyClick(Combo(), Qt::Key_Down);
        ASSERT_EQ(m_cPane.GetCurrentIndex(), nRow);
        // Row 1 stores 0.125 and row 2 stores 0.25, so each record shows which edit reached it.
        ValueWidget<CDoubleSpinBox>(MAP_OPACITY)->setValue(0.125 * nRow);
    }
    // First shares its id with Second. Its untouched 1.0 shows that the edit of Second did not
    // land here by way of the id.
    EXPECT_FLOAT_EQ(vRecords[0].m_aMaps[MAP_OPACITY].m_vecColor.x, 1.0f);
    EXPECT_FLOAT_EQ(vRecords[1].m_aMaps[MAP_OPACITY].m_vecColor.x, 0.125f);
    EXPECT_FLOAT_EQ(vRecords[2].m_aMaps[MAP_OPACITY].m_vecColor.x, 0.25f);
}
} // namespace
