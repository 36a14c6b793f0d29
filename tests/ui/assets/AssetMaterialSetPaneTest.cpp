// The material-set pane without the program's window: its states, the member rows and their undo
// entries, copy and paste, the add/remove walk, the curves and the curve popup, preview pictures from
// documents and the drag's record.
#include "ui/assets/AssetMaterialSetPaneForm.h"
#include "ui/assets/CAssetAddRemoveDialog.h"
#include "ui/assets/CAssetMaterialSetPane.h"
#include "ui/properties/CSplineButton.h"
#include "ui/properties/CSplineEditorDialog.h"
#include "ui/widgets/AssetDragData.h"
#include "ui/widgets/CDoubleSpinBox.h"
#include "ui/widgets/CSplineEditorHost.h"

#include "assets/CAssets.h"
#include "framework/CSplineProperty.h"
#include "model/tree/CTreeModel.h"
#include "tests/support/ModalDialogDriver.h"
#include "tests/support/TestSysApp.h"
#include "tests/ui/assets/AssetPaneTestSupport.h"

#include <QAction>
#include <QApplication>
#include <QBuffer>
#include <QComboBox>
#include <QImage>
#include <QLineEdit>
#include <QListWidget>
#include <QMimeData>
#include <QMouseEvent>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace
{
// Binds a material-set pane to a small model, works its controls, and checks the stored records,
// the member rows and the undo labels. Sets and plain materials share one record list; a set is a
// record with m_bGroup whose members name materials by ID. GetCurrentSet() is a position in that
// whole list, while the name list counts sets alone, so the two numbers often differ. Tests that
// change records directly then call SelectionChanged or UpdateControls to have the pane show them.
// The helper functions ahead of the tests build preview pictures, including one whose header
// claims a false size.
class AssetMaterialSetPane : public testing::Test
{
protected:
    // The test application outlives a single test, so labels and messages are cleared on both
    // sides to keep them out of the neighbouring tests.
    void SetUp() override { dvtest::SysApp().Clear(); }
    void TearDown() override { dvtest::SysApp().Clear(); }

    // A leading "*" makes the record a set and is not part of its stored name. The IDs come back
    // in the order of the names.
    std::vector<int> AddRecords(const std::vector<std::string>& vNames)
    {
        return dvtest::AddMaterialRecords(m_cModel, vNames);
    }
    // Looks up by ID and dereferences without a check, so the ID must belong to a record still in
    // m_cModel.
    CAssets::SMaterial& Record(int nId) { return *m_cModel.GetAssets()->FindMaterial(nId); }
    Ui_AssetMaterialSetPane& Form() const { return *m_cPane.GetForm(); }
    // uiRow must be below GetChildren().size(), which is why tests assert the row count first.
    // Fetch the row again after a step that may rebuild the rows.
    Ui_MaterialGroupChild& Row(size_t uiRow) const { return m_cPane.GetChildren()[uiRow]->Form(); }
    static std::vector<std::string> ComboTexts(QComboBox* pCombo) { return dvtest::ComboTexts(*pCombo); }
    static std::vector<std::string> UndoLabels() { return dvtest::UndoLabels(); }
    std::vector<std::string> RecordNames() { return dvtest::MaterialRecordNames(m_cModel); }
    static void Trigger(QAction* pAction) { pAction->trigger(); }
    // Every member row the pane holds, shown or kept hidden.
    std::vector<CMaterialGroupChildWidget*> Rows() const
    {
        std::vector<CMaterialGroupChildWidget*> vRows;
        // Searches all descendants by object name, so it also finds rows the pane keeps hidden and
        // no longer lists in GetChildren(). The cast leaves out other widgets of that name.
        for (QWidget* pWidget : m_cPane.findChildren<QWidget*>("MaterialGroupChild"))
        {
            if (auto* pRow = dynamic_cast<CMaterialGroupChildWidget*>(pWidget))
                vRows.push_back(pRow);
        }
        return vRows;
    }
    // Needs a shown set: with none, GetCurrentSet() is -1 and the cast would turn it into a huge
    // index.
    const CAssets::SMaterial& ShownSet()
    {
        return m_cModel.GetAssets()->Materials()[static_cast<size_t>(m_cPane.GetCurrentSet())];
    }

    // Declared before the pane, so the pane is destroyed first, while the model it may still be
    // bound to exists.
    CTreeModel m_cModel;
    CAssetMaterialSetPane m_cPane;
};

// A PNG of the size, as a document would store a preview.
std::vector<std::uint8_t> PngBytes(int nWidth, int nHeight)
{
    // One plain colour is enough, since the tests look at size and at whether the picture decodes.
    QImage cImage(nWidth, nHeight, QImage::Format_RGB32);
    cImage.fill(Qt::darkGreen);
    QByteArray aBytes;
    QBuffer cBuffer(&aBytes);
    cBuffer.open(QIODevice::WriteOnly);
    cImage.save(&cBuffer, "PNG");
    return std::vector<std::uint8_t>(aBytes.begin(), aBytes.end());
}

// The CRC-32 that PNG chunks carry, computed bit by bit: the register starts with all bits set and
// is inverted at the end. Speed does not matter for the 17 bytes it is used on.
std::uint32_t Crc32(const std::uint8_t* pData, size_t uiSize)
{
    std::uint32_t uiCrc = 0xFFFFFFFFu;
    for (size_t i = 0; i < uiSize; ++i)
    {
        uiCrc ^= pData[i];
        // Subtracting the low bit from 0 gives a mask: all ones when the bit is 1, zero when it is
        // 0. The polynomial is thus applied only when a 1 is shifted out, without a branch.
        for (int k = 0; k < 8; ++k)
            uiCrc = (uiCrc >> 1) ^ (0xEDB88320u & (0u - (uiCrc & 1u)));
    }
    return ~uiCrc;
}

// A small PNG whose header claims the size, with the header's checksum made right for it.
std::vector<std::uint8_t> PngClaiming(std::uint32_t uiWidth, std::uint32_t uiHeight)
{
    std::vector<std::uint8_t> vBytes = PngBytes(4, 4);
    // Signature (8), IHDR length (4), "IHDR" (4), width and height at 16 and 20, checksum at 29.
    const std::uint32_t auSize[2] = {uiWidth, uiHeight};
    // PNG stores numbers with the highest byte first, so the shifts run 24, 16, 8, 0. A width of
    // 100000 (0x000186A0) becomes 00 01 86 A0 at offsets 16 to 19, and the height follows at 20.
    for (int i = 0; i < 2; ++i)
        for (int k = 0; k < 4; ++k)
            vBytes[static_cast<size_t>(16 + 4 * i + k)] =
                static_cast<std::uint8_t>(auSize[i] >> (24 - 8 * k));
    // The checksum covers the chunk's type and data but not its length: 4 + 13 = 17 bytes from
    // offset 12. It must be computed after the size is written; with a wrong checksum a decoder
    // could refuse the picture for that reason, and the claimed size would go untested.
    const std::uint32_t uiCrc = Crc32(&vBytes[12], 17);
    for (int k = 0; k < 4; ++k)
        vBytes[static_cast<size_t>(29 + k)] = static_cast<std::uint8_t>(uiCrc >> (24 - 8 * k));
    return vBytes;
}

// Goes through three states in turn: no model, a model without sets, and the same model after a
// set was copied elsewhere. The copy/paste actions are numbered 0 copy, 1 paste, 2 paste new and 3
// duplicate.
TEST_F(AssetMaterialSetPane, WithoutAModelOrSetsOnlyTheListButtonsWorkAndPasteNewFollowsACopy)
{
    EXPECT_EQ(ComboTexts(Form().m_pwNameCombo), std::vector<std::string>{"No material sets"});
    EXPECT_EQ(m_cPane.GetCurrentSet(), -1);
    EXPECT_FALSE(Form().dockWidgetContents->isEnabled());
    EXPECT_EQ(m_cPane.windowTitle().toStdString(), "Material Sets");
    EXPECT_EQ(m_cPane.objectName().toStdString(), "dockMaterialSets");
    EXPECT_EQ(m_cPane.GetType(), "MaterialSetPane");
    const ORL_GUID cId = m_cPane.GetClassID();
    const unsigned char auExpected[16] = {0x63, 0x7B, 0x1F, 0xE3, 0x96, 0xE7, 0x05, 0x41,
                                          0x9A, 0xEE, 0xEE, 0x8F, 0x8E, 0xD4, 0x22, 0x0E};
    EXPECT_EQ(std::memcmp(&cId, auExpected, 16), 0);
    // With no set to carry there is no drag data, and callers get a null pointer.
    EXPECT_EQ(m_cPane.CreateDragData(), nullptr);

    // A model with plain materials only: "+/-" and the copy/paste button, no action.
    AddRecords({"Bark", "Leaf"});
    m_cPane.SelectionChanged(&m_cModel);
    EXPECT_EQ(ComboTexts(Form().m_pwNameCombo), std::vector<std::string>{"No material sets"});
    EXPECT_EQ(m_cPane.GetCurrentSet(), -1);
    EXPECT_TRUE(Form().dockWidgetContents->isEnabled());
    // Checks all widgets below the contents, nested ones too, so a control added later must also
    // be disabled while there is no set, or be listed in bTop.
    for (QWidget* pWidget : Form().dockWidgetContents->findChildren<QWidget*>())
    {
        const bool bTop = pWidget == Form().m_pwAddRemove || pWidget == Form().m_pwCopyPaste;
        EXPECT_EQ(pWidget->isEnabled(), bTop) << pWidget->objectName().toStdString();
    }
    for (int i = 0; i < 4; ++i)
        EXPECT_FALSE(m_cPane.GetCopyPasteAction(i)->isEnabled()) << i;

    // A set copied in another model makes "Paste new" the one action here.
    CTreeModel cOther;
    dvtest::AddMaterialRecords(cOther, {"*Set"});
    m_cPane.SelectionChanged(&cOther);
    Trigger(m_cPane.GetCopyPasteAction(0));
    // The copied set survives the change of model. Binding back also takes the pane off cOther, a
    // local that is destroyed before the fixture's pane.
    m_cPane.SelectionChanged(&m_cModel);
    // Paste, copy and duplicate need a shown set; pasting as a new set needs just something
    // copied.
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(m_cPane.GetCopyPasteAction(i)->isEnabled(), i == 2) << i;
    Trigger(m_cPane.GetCopyPasteAction(2));
    EXPECT_EQ(RecordNames(), (std::vector<std::string>{"Bark", "Leaf", "*Set"}));
    EXPECT_EQ(UndoLabels(), std::vector<std::string>{"paste material set"});
    m_cPane.SelectionChanged(nullptr);
}

TEST_F(AssetMaterialSetPane, SetsWithoutPlainMaterialsDisableAddAndAShorterListShowsTheFirstSet)
{
    // Sets cannot be members here, so with three sets and no plain material there is nothing for
    // Add to offer.
    AddRecords({"*A", "*B", "*C"});
    m_cPane.SelectionChanged(&m_cModel);
    EXPECT_EQ(ComboTexts(Form().m_pwNameCombo), (std::vector<std::string>{"A", "B", "C"}));
    EXPECT_FALSE(Form().m_pAddChild->isEnabled());
    // Without a plain material a press on the disabled button does nothing; a direct call adds a member
    // that names none.
    m_cPane.AddChild();
    ASSERT_EQ(ShownSet().m_vChildren.size(), 1u);
    // -1 marks a member that names no material. The row shows it as "<INVALID>" and does not leave
    // it out.
    EXPECT_EQ(ShownSet().m_vChildren[0].m_nMaterialId, -1);
    m_cPane.UpdateControls();
    ASSERT_EQ(m_cPane.GetChildren().size(), 1u);
    EXPECT_EQ(Row(0).m_pMaterial->currentText().toStdString(), "<INVALID>");

    Form().m_pwNameCombo->setCurrentIndex(2);
    EXPECT_EQ(m_cPane.GetCurrentSet(), 2);
    // The later record is deleted first, so that the 1 in the next call still means "B".
    m_cModel.GetAssets()->DeleteMaterial(2);
    m_cModel.GetAssets()->DeleteMaterial(1);
    m_cPane.UpdateControls();
    EXPECT_EQ(ComboTexts(Form().m_pwNameCombo), std::vector<std::string>{"A"});
    // The pane still remembered position 2, which no longer exists, and falls back to the first
    // set.
    EXPECT_EQ(m_cPane.GetCurrentSet(), 0);
}

// AddChild can be called directly, past the disabled button, so it has to cope with a model
// without sets and with no model at all. Neither case may leave an undo entry.
TEST_F(AssetMaterialSetPane, AddWithoutAShownSetChangesNothing)
{
    AddRecords({"Bark"});
    m_cPane.SelectionChanged(&m_cModel);
    m_cPane.AddChild();
    EXPECT_TRUE(UndoLabels().empty());
    EXPECT_TRUE(m_cPane.GetChildren().empty());
    m_cPane.SelectionChanged(nullptr);
    m_cPane.AddChild();
    EXPECT_TRUE(UndoLabels().empty());
}

TEST_F(AssetMaterialSetPane, AddTakesTheFirstPlainMaterialWithWeightOneAndItsCurve)
{
    // The set stands first in the list on purpose: the new member must be "Bark", the first plain
    // material, not the first record.
    const std::vector<int> vIds = AddRecords({"*Set", "Bark", "Leaf"});
    // Gives the material's curve a known start value, 0.2 at position 0, by which the row's curve
    // is recognised below.
    Record(vIds[1]).m_cSeasonCurve = OrlBezierSpline::Curve(0.2f, 0.1f, 0.4f, 0.1f);
    m_cPane.SelectionChanged(&m_cModel);
    QTest::mouseClick(Form().m_pAddChild, Qt::LeftButton);
    EXPECT_EQ(UndoLabels(), std::vector<std::string>{"child material change"});
    ASSERT_EQ(Record(vIds[0]).m_vChildren.size(), 1u);
    EXPECT_EQ(Record(vIds[0]).m_vChildren[0].m_nMaterialId, vIds[1]);
    EXPECT_FLOAT_EQ(Record(vIds[0]).m_vChildren[0].m_fWeight, 1.0f);
    ASSERT_EQ(m_cPane.GetChildren().size(), 1u);
    // The row's list offers the plain materials and leaves the set out.
    EXPECT_EQ(ComboTexts(Row(0).m_pMaterial), (std::vector<std::string>{"Bark", "Leaf"}));
    EXPECT_EQ(Row(0).m_pMaterial->currentText().toStdString(), "Bark");
    EXPECT_DOUBLE_EQ(Row(0).m_pWeight->value(), 1.0);
    EXPECT_FLOAT_EQ(m_cPane.GetChildren()[0]->GetSeasonProperty()->GetProfileSpline()->Evaluate(0.0f), 0.2f);
    EXPECT_TRUE(Row(0).m_pSeason->isEnabled());
    EXPECT_EQ(Row(0).m_pSeason->objectName().toStdString(), "CurveButton");

    // Another material picked in the row: one step, the member follows.
    QTest::keyClick(Row(0).m_pMaterial, Qt::Key_Down);
    // Key Down moves from "Bark" to "Leaf", and the member's ID in the record changes with it.
    EXPECT_EQ(Record(vIds[0]).m_vChildren[0].m_nMaterialId, vIds[2]);
    EXPECT_EQ(UndoLabels().size(), 2u);
    // The delete button: one step, no member, no row.
    QTest::mouseClick(Row(0).m_pDelete, Qt::LeftButton);
    EXPECT_TRUE(Record(vIds[0]).m_vChildren.empty());
    EXPECT_TRUE(m_cPane.GetChildren().empty());
    EXPECT_EQ(UndoLabels().size(), 3u);
}

TEST_F(AssetMaterialSetPane, AWeightDragIsOneStepWhenItStartsAndATypedWeightOneStep)
{
    const std::vector<int> vIds = AddRecords({"Bark", "*Set"});
    Record(vIds[1]).m_vChildren.push_back({vIds[0], 1.0f});
    m_cPane.SelectionChanged(&m_cModel);
    ASSERT_EQ(m_cPane.GetChildren().size(), 1u);
    CDoubleSpinBox* pWeight = Row(0).m_pWeight;
    // The pane is shown for real because the test depends on mouse presses at a place in the box
    // and on keyboard focus.
    m_cPane.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&m_cPane));

    // The press starts the drag; each move up adds a tenth (a step of 0.001 per pixel squared).
    const QPoint cAt = pWeight->findChild<QLineEdit*>()->geometry().center();
    QTest::mousePress(pWeight, Qt::LeftButton, Qt::NoModifier, cAt);
    // The entry is recorded at the press, before the value has moved, so undo leads back to the
    // weight from before the drag.
    EXPECT_EQ(UndoLabels(), std::vector<std::string>{"child material change"});
    // Ten moves of 0.1 take the weight from 1.0 to 2.0. The events all have the same position and
    // still add, so the distance counts from the press and not from the previous move.
    for (int i = 0; i < 10; ++i)
    {
        // Built by hand so that the left button is given as held, while the button that caused the
        // event is none, as Qt defines it for moves.
        QMouseEvent cMove(QEvent::MouseMove, QPointF(cAt.x(), cAt.y() - 100), Qt::NoButton, Qt::LeftButton,
                          Qt::NoModifier);
        QApplication::sendEvent(pWeight, &cMove);
    }
    QTest::mouseRelease(pWeight, Qt::LeftButton, Qt::NoModifier, cAt);
    EXPECT_NEAR(pWeight->value(), 2.0, 1e-9);
    EXPECT_FLOAT_EQ(Record(vIds[1]).m_vChildren[0].m_fWeight, 2.0f);
    // Still the single entry from the press: neither the ten moves nor the release added one.
    EXPECT_EQ(UndoLabels(), std::vector<std::string>{"child material change"});

    // 0.5 typed into the focused box and Enter: one step more, 0.5 stored; leaving the box adds none.
    pWeight->setFocus();
    pWeight->selectAll();
    QTest::keyClicks(pWeight, "0.5");
    // Typing alone does not reach the record; the old 2.0 stands until Return takes the text.
    EXPECT_FLOAT_EQ(Record(vIds[1]).m_vChildren[0].m_fWeight, 2.0f);
    QTest::keyClick(pWeight, Qt::Key_Return);
    EXPECT_FLOAT_EQ(Record(vIds[1]).m_vChildren[0].m_fWeight, 0.5f);
    Form().m_pAddChild->setFocus();
    // Moving the focus away could take the same value a second time. The count after it must stay
    // at two: one for the drag, one for the typed value.
    QApplication::processEvents();
    EXPECT_EQ(UndoLabels(), (std::vector<std::string>{"child material change", "child material change"}));
}

TEST_F(AssetMaterialSetPane, PasteKeepsNameAndIdWhilePasteNewAndDuplicateAppendAndShow)
{
    const std::vector<int> vIds = AddRecords({"*Spring", "Bark", "*Autumn"});
    // The same material may be a member twice with different weights, and a copy has to keep both
    // entries.
    Record(vIds[0]).m_vChildren = {{vIds[1], 2.0f}, {vIds[1], 0.5f}};
    Record(vIds[0]).m_bOverrideSeason = true;
    m_cPane.SelectionChanged(&m_cModel);
    Trigger(m_cPane.GetCopyPasteAction(0));
    EXPECT_TRUE(UndoLabels().empty());
    for (int i = 0; i < 4; ++i)
        EXPECT_TRUE(m_cPane.GetCopyPasteAction(i)->isEnabled()) << i;

    // Entry 1 of the name list is "Autumn", which is record 2, because "Bark" lies between the two
    // sets.
    Form().m_pwNameCombo->setCurrentIndex(1);
    Trigger(m_cPane.GetCopyPasteAction(1));
    // Read before the next two actions: they append records, which can move the list in memory and
    // leave this reference dangling.
    const CAssets::SMaterial& sAutumn = *m_cModel.GetAssets()->FindMaterial(vIds[2]);
    EXPECT_EQ(sAutumn.m_strName, "Autumn");
    EXPECT_EQ(sAutumn.m_vChildren.size(), 2u);
    EXPECT_TRUE(sAutumn.m_bOverrideSeason);

    Trigger(m_cPane.GetCopyPasteAction(2));
    Trigger(m_cPane.GetCopyPasteAction(3));
    EXPECT_EQ(UndoLabels(), (std::vector<std::string>{"paste material set", "paste material set",
                                                      "duplicate material set"}));
    const std::vector<CAssets::SMaterial>& vRecords = m_cModel.GetAssets()->Materials();
    ASSERT_EQ(vRecords.size(), 5u);
    // Begins with the three existing IDs and grows with each new one, so the second new set is
    // also compared with the first.
    std::vector<int> vSeen = vIds;
    for (size_t i = 3; i < 5; ++i)
    {
        EXPECT_TRUE(vRecords[i].m_bGroup);
        EXPECT_EQ(vRecords[i].m_vChildren.size(), 2u);
        EXPECT_EQ(std::count(vSeen.begin(), vSeen.end(), vRecords[i].m_nId), 0) << i;
        vSeen.push_back(vRecords[i].m_nId);
    }
    // A pasted set may not take its source's name, nor a duplicate the name of the set it was made
    // from.
    EXPECT_NE(vRecords[3].m_strName, "Spring");
    EXPECT_NE(vRecords[4].m_strName, vRecords[3].m_strName);
    // The duplicate is shown, the list's last entry.
    EXPECT_EQ(m_cPane.GetCurrentSet(), 4);
    EXPECT_EQ(Form().m_pwNameCombo->currentIndex(), Form().m_pwNameCombo->count() - 1);
    EXPECT_EQ(m_cPane.GetChildren().size(), 2u);
}

// Members are stored as IDs, and an ID has meaning within one model. Pasting into another model
// keeps the number as it is, so the member may name nothing there.
TEST_F(AssetMaterialSetPane, APastedSetKeepsItsMemberIdsAndShowsInvalidForTheMissing)
{
    const std::vector<int> vIds = AddRecords({"Bark", "*Set"});
    Record(vIds[1]).m_vChildren = {{vIds[0], 1.0f}};
    m_cPane.SelectionChanged(&m_cModel);
    Trigger(m_cPane.GetCopyPasteAction(0));

    CTreeModel cOther;
    dvtest::AddMaterialRecords(cOther, {"Leaf", "Twig"});
    m_cPane.SelectionChanged(&cOther);
    Trigger(m_cPane.GetCopyPasteAction(2));
    const CAssets::SMaterial& sPasted = cOther.GetAssets()->Materials().back();
    ASSERT_EQ(sPasted.m_vChildren.size(), 1u);
    EXPECT_EQ(sPasted.m_vChildren[0].m_nMaterialId, vIds[0]);
    ASSERT_EQ(m_cPane.GetChildren().size(), 1u);
    Ui_MaterialGroupChild& r = Row(0);
    // Both models hand out their own IDs, so the ID of "Bark" may happen to belong to "Leaf" or
    // "Twig" in the other model. The "<INVALID>" checks apply when it does not.
    const bool bNamesLeaf = cOther.GetAssets()->FindMaterial(vIds[0]) != nullptr;
    if (!bNamesLeaf)
    {
        EXPECT_EQ(r.m_pMaterial->currentText().toStdString(), "<INVALID>");
        EXPECT_FALSE(r.m_pSeason->isEnabled());
        EXPECT_TRUE(r.m_pPreview->icon().isNull());
    }

    // A member whose material was deleted, here: "<INVALID>"; choosing it again stores -1.
    m_cPane.SelectionChanged(&m_cModel);
    m_cModel.GetAssets()->DeleteMaterial(0);
    m_cModel.GetAssets()->ComputeMapping();
    m_cPane.UpdateControls();
    ASSERT_EQ(m_cPane.GetChildren().size(), 1u);
    // No plain material is left, so the placeholder for the missing member is the list's one
    // entry.
    EXPECT_EQ(ComboTexts(Row(0).m_pMaterial), std::vector<std::string>{"<INVALID>"});
    EXPECT_FALSE(Row(0).m_pSeason->isEnabled());
    // Showing "<INVALID>" does not rewrite the record: the old ID stays in the member.
    EXPECT_EQ(ShownSet().m_vChildren[0].m_nMaterialId, vIds[0]);
    m_cPane.SelectionChanged(nullptr);
}

// The records start as Bark, Old A, Leaf, Old B, Twig. The dialog sees the two sets alone, and its
// result has to be merged back without moving the plain materials between them.
TEST_F(AssetMaterialSetPane, TheAddRemoveWalkKeepsPlainMaterialsInPlaceAndShowsTheFirstAdded)
{
    const std::vector<int> vIds = AddRecords({"Bark", "*Old A", "Leaf", "*Old B", "Twig"});
    Record(vIds[3]).m_vChildren = {{vIds[0], 3.0f}};
    Record(vIds[3]).m_bOverrideSeason = true;
    m_cPane.SelectionChanged(&m_cModel);
    {
        // A driver answers one dialog here. The block ends it before the second driver, with other
        // actions, is made.
        dvtest::ModalDialogDriver<CAssetAddRemoveDialog> cDriver(
            [](CAssetAddRemoveDialog& cDialog) { cDialog.findChild<QPushButton*>("cancelButton")->click(); });
        QTest::mouseClick(Form().m_pwAddRemove, Qt::LeftButton);
        EXPECT_TRUE(cDriver.Acted());
    }
    EXPECT_TRUE(UndoLabels().empty());

    std::vector<SAssetInfo> vOffered;
    dvtest::ModalDialogDriver<CAssetAddRemoveDialog> cDriver(
        [&](CAssetAddRemoveDialog& cDialog)
        {
            // Copied first, before the clicks below change the dialog's list and while the dialog
            // still exists.
            vOffered = cDialog.m_asAssets;
            auto* pList = cDialog.findChild<QListWidget*>("m_pwList");
            // Old A removed, Old B duplicated, one new set added.
            pList->item(0)->setSelected(true);
            // After the removal "Old B" moves up to item 0, so the next selection of item 0 means
            // another set. The selection is cleared in between so that nothing but "Old B" is
            // duplicated.
            cDialog.findChild<QPushButton*>("m_pwRemove")->click();
            pList->clearSelection();
            pList->item(0)->setSelected(true);
            cDialog.findChild<QPushButton*>("m_pwDuplicate")->click();
            cDialog.findChild<QPushButton*>("m_pwAdd")->click();
            cDialog.findChild<QPushButton*>("okButton")->click();
        });
    QTest::mouseClick(Form().m_pwAddRemove, Qt::LeftButton);
    ASSERT_TRUE(cDriver.Acted());
    ASSERT_EQ(vOffered.size(), 2u);
    EXPECT_EQ(vOffered[0].m_strName, "Old A");
    // Removing, duplicating and adding in one dialog make one undo entry, and the cancelled dialog
    // made none.
    EXPECT_EQ(UndoLabels(), std::vector<std::string>{"material sets change"});
    // "Old A" leaves its place, "Old B" stays between "Leaf" and "Twig", and the two new sets go
    // to the end, in the order they were made.
    EXPECT_EQ(RecordNames(),
              (std::vector<std::string>{"Bark", "Leaf", "*Old B", "Twig", "*Old B Copy", "*Material Set"}));
    const std::vector<CAssets::SMaterial>& vRecords = m_cModel.GetAssets()->Materials();
    EXPECT_EQ(vRecords[2].m_nId, vIds[3]);
    // The duplicate has its source's members and override under an ID of its own.
    EXPECT_EQ(vRecords[4].m_vChildren.size(), 1u);
    EXPECT_TRUE(vRecords[4].m_bOverrideSeason);
    EXPECT_NE(vRecords[4].m_nId, vIds[3]);
    // The lookup from ID to position must know the new records too; otherwise the set would be in
    // the list but could not be found by its ID.
    EXPECT_EQ(m_cModel.GetAssets()->MaterialPosition(vRecords[5].m_nId), 5);
    // The first added set is shown.
    EXPECT_EQ(m_cPane.GetCurrentSet(), 4);
    EXPECT_EQ(Form().m_pwNameCombo->currentText().toStdString(), "Old B Copy");
}

// Either the set's own curve or the members' curves are in force, so exactly one side's buttons
// work at a time. Space toggles the box as a user would.
TEST_F(AssetMaterialSetPane, TheOverrideSwitchesWhichCurveButtonsWork)
{
    const std::vector<int> vIds = AddRecords({"Bark", "Leaf", "*Set"});
    Record(vIds[2]).m_vChildren = {{vIds[0], 1.0f}, {vIds[1], 1.0f}};
    m_cPane.SelectionChanged(&m_cModel);
    EXPECT_FALSE(Form().m_pwSeason_2->isEnabled());
    EXPECT_TRUE(Row(0).m_pSeason->isEnabled());
    QTest::keyClick(Form().m_pOverrideSeason, Qt::Key_Space);
    EXPECT_TRUE(Record(vIds[2]).m_bOverrideSeason);
    EXPECT_TRUE(Form().m_pwSeason_2->isEnabled());
    for (size_t i = 0; i < 2; ++i)
        EXPECT_FALSE(Row(i).m_pSeason->isEnabled()) << i;
    // The switch is stored at once but leaves no undo entry.
    EXPECT_TRUE(UndoLabels().empty());
    QTest::keyClick(Form().m_pOverrideSeason, Qt::Key_Space);
    EXPECT_FALSE(Record(vIds[2]).m_bOverrideSeason);
    EXPECT_FALSE(Form().m_pwSeason_2->isEnabled());
    EXPECT_TRUE(Row(1).m_pSeason->isEnabled());
}

// Calculate() takes the curves out of the pane's properties and stores them: the rows' into the
// member materials, the pane's own into the set. It does so for the rows as well while the
// override is on, though their buttons are disabled then.
TEST_F(AssetMaterialSetPane, ACurveEditCopiesEveryRowsCurveIntoItsMaterialWithMaxBelowTwoPoints)
{
    const std::vector<int> vIds = AddRecords({"Bark", "Leaf", "*Set"});
    Record(vIds[2]).m_vChildren = {{vIds[0], 1.0f}, {vIds[1], 1.0f}};
    Record(vIds[2]).m_bOverrideSeason = true;
    m_cPane.SelectionChanged(&m_cModel);
    int nRepopulations = 0;
    QObject::connect(&m_cPane, &CAssetPane::RepopulateRequested, [&]() { ++nRepopulations; });

    // Runs from 0.1 at position 0 to 0.9 at position 1; the end value is what the check on "Bark"
    // looks for.
    const OrlBezierSpline cRamp = OrlBezierSpline::Curve(0.1f, 0.1f, 0.9f, 0.1f);
    // One control point does not span a range, so a curve like this is stored as the constant
    // maximum curve.
    OrlBezierSpline cSingle;
    cSingle.AddControlPoint(OrlVec2(0.5f, 0.3f), OrlVec2(1.0f, 0.0f), 0.1f);
    m_cPane.GetChildren()[0]->GetSeasonProperty()->SetProfileSpline(cRamp);
    m_cPane.GetChildren()[1]->GetSeasonProperty()->SetProfileSpline(cSingle);
    m_cPane.GetSeasonProperty()->SetProfileSpline(cSingle);
    m_cPane.Calculate();
    EXPECT_FLOAT_EQ(Record(vIds[0]).m_cSeasonCurve.Evaluate(1.0f), 0.9f);
    EXPECT_TRUE(Record(vIds[1]).m_cSeasonCurve.IsMaxCurve());
    EXPECT_TRUE(Record(vIds[2]).m_cSeasonCurve.IsMaxCurve());
    // Three curves were stored, but the repopulation is asked for once, after a single call.
    EXPECT_EQ(nRepopulations, 1);
    EXPECT_TRUE(UndoLabels().empty());
}

// Guards against a dangling pointer: the popup holds a row's property while its own edit makes the
// pane show a set with fewer rows. Deleting that row would leave the popup with a property that is
// gone.
TEST_F(AssetMaterialSetPane, ACurveEditThatShortensTheSetKeepsTheRowThePopupHolds)
{
    const std::vector<int> vIds = AddRecords({"Bark", "Leaf", "*Long", "*Short"});
    Record(vIds[2]).m_vChildren = {{vIds[0], 1.0f}, {vIds[1], 1.0f}, {vIds[0], 2.0f}};
    Record(vIds[3]).m_vChildren = {{vIds[1], 1.0f}};
    m_cPane.SelectionChanged(&m_cModel);
    ASSERT_EQ(m_cPane.GetChildren().size(), 3u);
    // Taken from the third row because the shorter set needs one row, so this one is sure to be
    // surplus.
    CSplineProperty* pHeld = m_cPane.GetChildren()[2]->GetSeasonProperty();

    // The repopulation after the edit shows the shorter set, as it would after a pick elsewhere.
    QObject::connect(&m_cPane, &CAssetPane::RepopulateRequested,
                     [&]()
                     {
                         // Entry 1 of the name list is "Short", record 3. This runs inside
                         // ApplyChanges, so the rows shrink from three to one while the popup is
                         // still at work.
                         m_cPane.GetForm()->m_pwNameCombo->setCurrentIndex(1);
                         m_cPane.UpdateControls();
                     });
    CSplineEditorDialog cPopup;
    CEditSpline sEdit;
    sEdit.m_pProperty = pHeld;
    cPopup.EditSplines({sEdit}, CSplineEditorDialog::c_nKindProfile);
    *pHeld->GetProfileSpline() = OrlBezierSpline::Curve(0.3f, 0.1f, 0.6f, 0.1f);
    // Sets off the whole chain: the pane stores the curves, asks for a repopulation, and the slot
    // above switches the set before this call returns.
    cPopup.ApplyChanges(true, false);
    EXPECT_EQ(m_cPane.GetCurrentSet(), 3);
    EXPECT_EQ(m_cPane.GetChildren().size(), 1u);
    // The row the popup edits is kept, hidden: its property is whole.
    ASSERT_EQ(cPopup.Splines().size(), 1u);
    EXPECT_EQ(cPopup.Splines()[0].m_pProperty, pHeld);
    EXPECT_FLOAT_EQ(pHeld->GetProfileSpline()->Evaluate(1.0f), 0.6f);
    int nHidden = 0;
    // Counts the rows that hold the popup's property and are hidden as well; a kept row left
    // visible would not count.
    for (CMaterialGroupChildWidget* pRow : Rows())
        nHidden += pRow->GetSeasonProperty() == pHeld && pRow->isHidden() ? 1 : 0;
    EXPECT_EQ(nHidden, 1);
    // Of three rows the second was deleted. What remains is the row of "Short" and the hidden one.
    EXPECT_EQ(Rows().size(), 2u);
    // Once the popup edits another curve the kept row goes at the next drop of a row.
    CEditSpline sOther;
    // The popup is given the set's own curve, so no row is in use any more. This has to come
    // before the update below, or the hidden row would be kept again.
    sOther.m_pProperty = m_cPane.GetSeasonProperty();
    cPopup.EditSplines({sOther}, CSplineEditorDialog::c_nKindProfile);
    // Emptying the set drops its last visible row, and that drop also clears out the hidden one.
    Record(vIds[3]).m_vChildren.clear();
    m_cPane.UpdateControls();
    EXPECT_TRUE(Rows().empty());
}

// Preview bytes come from documents and can hold anything. Four cases are used: a fitting picture,
// one that is too wide, a tiny file claiming a huge size, and plain text.
TEST_F(AssetMaterialSetPane, PreviewPicturesAreShownOnlyWhenTheyAreSmallPngs)
{
    const std::vector<int> vIds = AddRecords({"Small", "Wide", "Claimed", "Text", "*Set"});
    Record(vIds[0]).m_vPreview = PngBytes(64, 64);
    Record(vIds[1]).m_vPreview = PngBytes(2000, 8);
    // Decoded at the claimed size, with four bytes a pixel, this would need about 40 GB, so the
    // size has to be refused from the header before decoding.
    Record(vIds[2]).m_vPreview = PngClaiming(100000, 100000);
    const std::string strText = "not a picture";
    Record(vIds[3]).m_vPreview.assign(strText.begin(), strText.end());
    Record(vIds[4]).m_vChildren = {{vIds[0], 1.0f}, {vIds[1], 1.0f}, {vIds[2], 1.0f}, {vIds[3], 1.0f}};
    m_cPane.SelectionChanged(&m_cModel);
    ASSERT_EQ(m_cPane.GetChildren().size(), 4u);
    const QIcon cIcon = Row(0).m_pPreview->icon();
    ASSERT_FALSE(cIcon.isNull());
    // The 64 pixel picture is scaled down to the button's 50.
    EXPECT_EQ(cIcon.availableSizes().value(0).width(), 50);
    for (size_t i = 1; i < 4; ++i)
        EXPECT_TRUE(Row(i).m_pPreview->icon().isNull()) << i;

    // A picture that does not decode leaves the icon shown before.
    Record(vIds[4]).m_vChildren[1].m_nMaterialId = vIds[0];
    // Row 1 now names the material with the good picture and gets its icon, which sets up the next
    // step.
    m_cPane.UpdateControls();
    ASSERT_FALSE(Row(1).m_pPreview->icon().isNull());
    Record(vIds[0]).m_vPreview.assign(strText.begin(), strText.end());
    // The same material's bytes no longer decode. Unlike the rows above, which never had an icon,
    // this row has one and keeps it.
    m_cPane.UpdateControls();
    EXPECT_FALSE(Row(1).m_pPreview->icon().isNull());
}

TEST_F(AssetMaterialSetPane, APickedMaterialInTwoSetsShowsTheFirst)
{
    const std::vector<int> vIds = AddRecords({"*Other", "Bark", "*First", "*Second"});
    Record(vIds[2]).m_vChildren = {{vIds[1], 1.0f}};
    Record(vIds[3]).m_vChildren = {{vIds[1], 1.0f}};
    // The picked index is matched against the members' material IDs, here that of "Bark", which
    // both "First" and "Second" contain.
    m_cModel.m_nPickedBufferIndex = vIds[1];
    m_cPane.SelectionChanged(&m_cModel);
    // "First" is record 2. "*Other" stands before it but has no members, so the choice is not
    // merely the first set in the list.
    EXPECT_EQ(m_cPane.GetCurrentSet(), 2);
    EXPECT_EQ(Form().m_pwNameCombo->currentText().toStdString(), "First");
    // Once shown, the list moves on from there and comes back at the next binding.
    Form().m_pwNameCombo->setCurrentIndex(0);
    // The pick does not hold the list: another set can be chosen while the picked index is still
    // set. It is looked at again when the model is bound.
    EXPECT_EQ(m_cPane.GetCurrentSet(), 0);
    m_cPane.SelectionChanged(&m_cModel);
    EXPECT_EQ(m_cPane.GetCurrentSet(), 2);
}

TEST_F(AssetMaterialSetPane, TheDragCarriesTheShownSetAsOneMaterialRecord)
{
    const std::vector<int> vIds = AddRecords({"Bark", "*Set"});
    m_cPane.SelectionChanged(&m_cModel);
    // The caller owns the returned data. In a real drag QDrag would take it over; here the smart
    // pointer deletes it.
    std::unique_ptr<QMimeData> pData(m_cPane.CreateDragData());
    ASSERT_NE(pData, nullptr);
    EXPECT_EQ(pData->formats(), QStringList{"DV_Material"});
    CTreeModel::SAssetDragDrop sDrop;
    ASSERT_TRUE(ReadAssetDragDrop(*pData, sDrop));
    EXPECT_EQ(sDrop.m_eAssetType, 1);
    // The index is the position in the whole record list, where the set comes second, not its
    // place among the sets, which would be 0. The ID travels beside it.
    EXPECT_EQ(sDrop.m_nIndex, 1);
    EXPECT_EQ(sDrop.m_nID, vIds[1]);
}
} // namespace
