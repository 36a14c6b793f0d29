// Number rows on a shown toolbox page: which controls a property gets, the enumeration list with its
// separators and import entries, the backgrounds, the spin-box widths, and the edits of every control
// (typed values at Enter, a drag as one undo entry per property, the thumb wheel's steps and pixels,
// the slider, randomize), with the bad input that must not reach a property.
#include "ui/properties/CScrollableToolbox.h"
#include "ui/properties/CStiNumber.h"
#include "ui/widgets/CDoubleSpinBox.h"
#include "ui/widgets/CNoWheelComboBox.h"
#include "ui/widgets/CThumbWheel.h"

#include "tests/support/FormInput.h"
#include "tests/support/TestSysApp.h"
#include "tests/support/UndoLabels.h"
#include "tests/support/model/EditDocument.h"

#include "assets/CAssets.h"

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QSlider>
#include <QTest>
#include <QWheelEvent>

#include <gtest/gtest.h>

#include <cfloat>
#include <climits>
#include <cmath>
#include <set>

namespace
{
// Puts a CStiNumber row on a visible toolbox page and works its controls the way a user would.
// Row() builds the page, lays it out and clears the recorded calls, so the undo labels a test
// reads come from its own edits. Spin() and Combo() fetch the row's main control, and Drag() and
// Type() send the input. Tests that need several rows call m_cToolbox.Clear() before building the
// next one. Results are read from the properties, from the controls, and from dvtest::SysApp(),
// which all tests share.
class StiNumberTest : public dvtest::EditDocumentTest
{
protected:
    // Empties the page while the document in the base class, and with it the properties the rows
    // point to, still exists.
    ~StiNumberTest() override { m_cToolbox.Clear(); }

    // A row of the properties in a group of a page nWidth wide, laid out with its controls.
    CStiNumber* Row(const std::vector<OrlProperty*>& vProperties, int nWidth = 500)
    {
        auto* pGroup = m_cToolbox.GetCachedItem<CStiProperty>();
        pGroup->SetName(QStringLiteral("Group"));
        m_cToolbox.AddItem(pGroup);
        auto* pRow = m_cToolbox.GetCachedItem<CStiNumber>();
        pRow->SetName(QStringLiteral("Value"));
        pRow->SetProperties(vProperties);
        pGroup->AddItem(pRow);
        m_cToolbox.resize(nWidth, 300);
        m_cToolbox.show();
        // Lets the event loop deliver the show and resize events before the page is painted.
        QTest::qWait(1);
        // repaint() paints at once, unlike update(), so the positions are known when
        // UpdateAllControls() runs.
        m_cToolbox.viewport()->repaint();
        m_cToolbox.UpdateAllControls();
        // From here on the records hold only what the test does.
        dvtest::SysApp().Clear();
        return pRow;
    }
    // Null when the row's control is of another kind, as an enumeration's list is.
    static CDoubleSpinBox* Spin(CStiNumber* pRow)
    {
        return qobject_cast<CDoubleSpinBox*>(pRow->GetTabControl());
    }
    static CNoWheelComboBox* Combo(CStiNumber* pRow)
    {
        return qobject_cast<CNoWheelComboBox*>(pRow->GetTabControl());
    }
    // The same-named property of Trunk and Branches.
    std::vector<OrlProperty*> Both(const std::string& strName, OrlDataType eType)
    {
        return {m_pTrunk->CreateProperty(strName, eType, true),
                m_pBranches->CreateProperty(strName, eType, true)};
    }
    static std::vector<std::string> Labels() { return dvtest::RecordedUndoLabels(); }
    static void Drag(QWidget* pWidget, int dx, int nSteps) { dvtest::DragSideways(pWidget, dx, nSteps); }
    // Replaces the whole text but does not press Enter, so callers can look at the state before
    // the value is applied.
    static void Type(CDoubleSpinBox* pSpin, const QString& strText)
    {
        pSpin->setFocus();
        pSpin->selectAll();
        QTest::keyClicks(pSpin, strText);
    }

    CScrollableToolbox m_cToolbox;
};
} // namespace

TEST_F(StiNumberTest, AnEnumerationShowsItsNamesWithSeparatorsAndWritesThePositionChosen)
{
    OrlProperty* pMode = m_pTrunk->CreateProperty("Shape:Mode", ORL_INTEGER, true);
    // No values are given, so the position itself is written. The separator "-" takes a position
    // too: "__Third", shown without its underscores, is 2 and not 1.
    pMode->SetEnumerationNames({"First", "-", "__Third"}, {});
    CStiNumber* pRow = Row({pMode});
    CNoWheelComboBox* pCombo = Combo(pRow);
    ASSERT_NE(pCombo, nullptr);
    ASSERT_EQ(pCombo->count(), 3);
    EXPECT_EQ(pCombo->itemText(0), "First");
    // A separator carries no item data, which tells it from a real entry.
    EXPECT_FALSE(pCombo->itemData(1).isValid());
    EXPECT_EQ(pCombo->itemText(2), "Third");
    EXPECT_EQ(pRow->m_pThumbWheel, nullptr);
    pCombo->setCurrentIndex(2);
    EXPECT_EQ(pMode->GetAsInt(), 2);
    EXPECT_EQ(Labels(), std::vector<std::string>({"property change"}));
    EXPECT_GT(dvtest::SysApp().QuantumBreaks(), 0);
}

TEST_F(StiNumberTest, AssetListsGetAnImportEntryAndACancelledImportChangesNothing)
{
    // Which rows get which entry: material rows always, mesh rows outside generation and kill actions.
    const struct
    {
        const char* m_pPath;
        const char* m_pEntry;
    } asCases[] = {
        {"Leaves:Material", "----Import new material----"},
        {"Shape:Geometry", "----Import new mesh----"},
        {"Generation:Geometry", nullptr},
        {"Kill action:Geometry", nullptr},
    };
    for (const auto& sCase : asCases)
    {
        // Drops the previous case's row first, so that the page never holds two.
        m_cToolbox.Clear();
        OrlProperty* pAsset = m_pTrunk->CreateProperty(sCase.m_pPath, ORL_INTEGER, true);
        // Here values are given, so the list position and the value differ: 7 is the second entry,
        // index 1.
        pAsset->SetEnumerationNames({"Bark", "Moss"}, {5, 7});
        pAsset->SetAsInt(7);
        CNoWheelComboBox* pCombo = Combo(Row({pAsset}));
        ASSERT_NE(pCombo, nullptr);
        EXPECT_EQ(pCombo->currentIndex(), 1) << sCase.m_pPath;
        if (sCase.m_pEntry == nullptr)
        {
            EXPECT_EQ(pCombo->count(), 2) << sCase.m_pPath;
            continue;
        }
        // The import entry follows the assets, two of them plus one.
        ASSERT_EQ(pCombo->count(), 3) << sCase.m_pPath;
        EXPECT_EQ(pCombo->itemText(2), sCase.m_pEntry);
        // Nothing is imported: the value, the list and the undo history stay as they were.
        pCombo->setCurrentIndex(2);
        EXPECT_EQ(dvtest::SysApp().AssetImports(), 1);
        EXPECT_EQ(pAsset->GetAsInt(), 7) << sCase.m_pPath;
        EXPECT_EQ(pCombo->currentIndex(), 1);
        EXPECT_TRUE(dvtest::SysApp().UndoCalls().empty());
        const std::vector<dvtest::TestSysApp::SPropertyBarRedraw> vRedraws =
            dvtest::SysApp().PropertyBarRedraws();
        // back() needs at least one redraw.
        ASSERT_FALSE(vRedraws.empty());
        EXPECT_TRUE(vRedraws.back().m_bRefill);
    }
}

TEST_F(StiNumberTest, AnImportedMaterialBecomesTheValue)
{
    OrlProperty* pAsset = m_pTrunk->CreateProperty("Leaves:Material", ORL_INTEGER, true);
    pAsset->SetEnumerationNames({"Bark"}, {0});
    CNoWheelComboBox* pCombo = Combo(Row({pAsset}));
    std::vector<SAssetInfo> vBefore;
    Model().GetAssets()->GetMaterialAssets(vBefore);
    int nNewId = -1;
    // Takes the place of the import and runs while the choice below is being handled. An ASSERT
    // inside leaves only the lambda, not the test, which is why the id is checked again
    // afterwards.
    dvtest::SysApp().SetAssetImport(
        [&](bool bMaterial)
        {
            ASSERT_TRUE(bMaterial);
            nNewId = 4242;
            ASSERT_TRUE(Model().GetAssets()->AddMaterialAsset("Imported", nNewId));
            // As the model's notice of a new material does, the list offers it.
            pAsset->SetEnumerationNames({"Bark", "Imported"}, {0, nNewId});
        });
    // The import entry is the last one in the list.
    pCombo->setCurrentIndex(pCombo->count() - 1);
    // The lambda refers to local variables of this test, so it must not stay in the shared
    // application object.
    dvtest::SysApp().SetAssetImport(nullptr);
    ASSERT_GE(nNewId, 0);
    EXPECT_EQ(pAsset->GetAsInt(), nNewId);
    // The import and the new value together make a single undo entry.
    EXPECT_EQ(Labels(), std::vector<std::string>({"property change"}));
}

TEST_F(StiNumberTest, DifferentValuesDarkenTheFieldAndAValueOnANodeIsHighlighted)
{
    std::vector<OrlProperty*> vLengths = {m_pTrunk->GetProperty("Shape:Length"),
                                          m_pBranches->GetProperty("Shape:Length")};
    // Trunk stays at 1.0, so the row now stands for two different values.
    vLengths[1]->SetAsDouble(2.0);
    CStiNumber* pRow = Row(vLengths);
    const QColor cMixed = CStiNumber::Background(m_cToolbox.palette(), true, false);
    EXPECT_EQ(cMixed, m_cToolbox.palette().color(QPalette::Disabled, QPalette::Window).darker(110));
    EXPECT_EQ(Spin(pRow)->styleSheet(), QStringLiteral("background-color:rgb(%1,%2,%3);")
                                            .arg(cMixed.red())
                                            .arg(cMixed.green())
                                            .arg(cMixed.blue()));

    m_cToolbox.Clear();
    std::vector<OrlProperty*> vNodes;
    for (CNode* pNode : {m_pB1, m_pB2})
    {
        vNodes.push_back(pNode->CreateProperty("Shape:Offset", ORL_REAL, true));
        // Both nodes get the same value, so the colour below comes from the value sitting on a
        // node and not from a difference.
        vNodes.back()->SetAsDouble(0.5);
    }
    pRow = Row(vNodes);
    EXPECT_EQ(Spin(pRow)->styleSheet(), "background-color:rgb(124,117,88);");
    // Equal values on generators: no background.
    m_cToolbox.Clear();
    // Equal again, and on generators: neither reason for a background is left, and the style sheet
    // is empty rather than set to a default colour.
    vLengths[1]->SetAsDouble(1.0);
    EXPECT_EQ(Spin(Row(vLengths))->styleSheet(), "");
}

TEST_F(StiNumberTest, TheSpinBoxWidthFollowsTheBandAndTheWheelGoesWhenItWouldBeTooNarrow)
{
    EXPECT_EQ(CStiNumber::SpinWidth(250), 100);
    EXPECT_EQ(CStiNumber::SpinWidth(350), 116);
    EXPECT_EQ(CStiNumber::SpinWidth(500), 140);
    EXPECT_EQ(CStiNumber::SpinWidth(60), 60);

    CStiNumber* pRow = Row({m_pTrunk->GetProperty("Shape:Length")}, 500);
    ASSERT_NE(pRow->m_pThumbWheel, nullptr);
    EXPECT_TRUE(pRow->m_pThumbWheel->isVisible());
    const QRect rectSpin = Spin(pRow)->geometry();
    // QRect::right() is the last pixel inside, so a difference of 5 leaves four free pixels
    // between wheel and spin box.
    EXPECT_EQ(pRow->m_pThumbWheel->geometry().right(), rectSpin.left() - 5);
    // A band narrower than the spin box's width plus 19: the spin box takes it alone.
    const int nBand = rectSpin.right() - (m_cToolbox.m_iNameWidth + 5) + 1;
    EXPECT_EQ(rectSpin.width(), CStiNumber::SpinWidth(nBand));
    m_cToolbox.resize(220, 300);
    // Resizing alone does not move the controls; the page is painted and updated again as in
    // Row().
    m_cToolbox.viewport()->repaint();
    m_cToolbox.UpdateAllControls();
    const int nNarrow = Spin(pRow)->geometry().right() - (m_cToolbox.m_iNameWidth + 5) + 1;
    // With a band of 500 the wheel shows, as 140 < 481; with one of 60 it does not, as 60 is not
    // below 41.
    EXPECT_EQ(pRow->m_pThumbWheel->isVisible(), CStiNumber::SpinWidth(nNarrow) < nNarrow - 1 - 18);
    // The line above would hold in either state, so this one fixes that 220 pixels really are too
    // narrow.
    EXPECT_FALSE(pRow->m_pThumbWheel->isVisible());
}

// The same 45 pixels are sent as one move and as 45 moves of one pixel. Both must add two steps to
// an integer, so the part of a step left over has to be carried from move to move; rounding each
// move on its own would lose the single pixels.
TEST_F(StiNumberTest, AFreshWheelDragged45PixelsAddsTwoStepsOrAHundredthPerPixel)
{
    for (int nMoves : {1, 45})
    {
        m_cToolbox.Clear();
        OrlProperty* pCount = m_pTrunk->CreateProperty("Shape:Count", ORL_INTEGER, true);
        // Set in each round, because the drag before left 12.
        pCount->SetAsInt(10);
        CStiNumber* pRow = Row({pCount});
        ASSERT_NE(pRow->m_pThumbWheel, nullptr);
        Drag(pRow->m_pThumbWheel, 45, nMoves);
        EXPECT_EQ(pCount->GetAsInt(), 12) << nMoves;
        EXPECT_DOUBLE_EQ(Spin(pRow)->value(), 12.0);
        // One entry for the whole drag.
        EXPECT_EQ(Labels(), std::vector<std::string>({"property change"}));

        m_cToolbox.Clear();
        std::vector<OrlProperty*> vLengths = {m_pTrunk->GetProperty("Shape:Length"),
                                              m_pBranches->GetProperty("Shape:Length")};
        vLengths[0]->SetAsDouble(1.0);
        vLengths[1]->SetAsDouble(1.0);
        pRow = Row(vLengths);
        Drag(pRow->m_pThumbWheel, 45, nMoves);
        // 45 pixels at 0.01 each turn 1.0 into 1.45; the tolerance covers values held in single
        // precision.
        EXPECT_NEAR(vLengths[0]->GetAsDouble(), 1.45, 1e-5) << nMoves;
        EXPECT_NEAR(vLengths[1]->GetAsDouble(), 1.45, 1e-5) << nMoves;
        // One entry for each property, however many moves the drag had.
        EXPECT_EQ(Labels(), std::vector<std::string>({"property change", "property change"}));
        EXPECT_GT(dvtest::SysApp().QuantumBreaks(), 0);
    }
}

TEST_F(StiNumberTest, AnIntegerAtTheTopOfItsRangeWheeledUpStaysThere)
{
    OrlProperty* pCount = m_pTrunk->CreateProperty("Shape:Count", ORL_INTEGER, true);
    // One more step would overflow a signed int, which is undefined in C++; the value has to be
    // limited before it is converted.
    pCount->SetAsInt(INT_MAX);
    CStiNumber* pRow = Row({pCount});
    Drag(pRow->m_pThumbWheel, 200, 4);
    EXPECT_EQ(pCount->GetAsInt(), INT_MAX);
    // The lower end tested is -INT_MAX, one above INT_MIN, so the range is symmetric.
    pCount->SetAsInt(-INT_MAX);
    // The value was changed past the row, so the controls must catch up before the next drag
    // starts from them.
    m_cToolbox.UpdateAllControls();
    Drag(pRow->m_pThumbWheel, -200, 4);
    EXPECT_EQ(pCount->GetAsInt(), -INT_MAX);
}

TEST_F(StiNumberTest, TypingAppliesAtEnterWithOneEntryPerProperty)
{
    std::vector<OrlProperty*> vLengths = {m_pTrunk->GetProperty("Shape:Length"),
                                          m_pBranches->GetProperty("Shape:Length")};
    CStiNumber* pRow = Row(vLengths);
    Type(Spin(pRow), "2.5");
    // Typing alone leaves the property and the undo history untouched; both change only with the
    // Return key.
    EXPECT_DOUBLE_EQ(vLengths[0]->GetAsDouble(), 1.0);
    EXPECT_TRUE(dvtest::SysApp().UndoCalls().empty());
    QTest::keyClick(Spin(pRow), Qt::Key_Return);
    EXPECT_DOUBLE_EQ(vLengths[0]->GetAsDouble(), 2.5);
    EXPECT_DOUBLE_EQ(vLengths[1]->GetAsDouble(), 2.5);
    EXPECT_EQ(Labels(), std::vector<std::string>({"property change", "property change"}));
}

TEST_F(StiNumberTest, ADragOnTheSpinBoxAppliesEveryStepWithOneEntryPerProperty)
{
    std::vector<OrlProperty*> vLengths = {m_pTrunk->GetProperty("Shape:Length"),
                                          m_pBranches->GetProperty("Shape:Length")};
    CStiNumber* pRow = Row(vLengths);
    CDoubleSpinBox* pSpin = Spin(pRow);
    const QPoint ptStart = pSpin->rect().center();
    QTest::mousePress(pSpin, Qt::LeftButton, Qt::NoModifier, ptStart);
    // Both lengths start equal, so the first one's value can serve as the start for comparing the
    // second.
    double dLast = vLengths[0]->GetAsDouble();
    for (int i = 1; i <= 3; ++i)
    {
        // Qt's y axis points down, so the moves at 10, 20 and 30 pixels above the start raise the
        // value.
        const QPoint pt = ptStart - QPoint(0, 10 * i);
        // A move event names no button that caused it; the held one is given in the buttons
        // argument, by which a widget knows that a drag is going on.
        QMouseEvent cMove(QEvent::MouseMove, pt, pSpin->mapToGlobal(pt), Qt::NoButton, Qt::LeftButton,
                          Qt::NoModifier);
        QApplication::sendEvent(pSpin, &cMove);
        EXPECT_GT(vLengths[1]->GetAsDouble(), dLast) << i;
        dLast = vLengths[1]->GetAsDouble();
    }
    QTest::mouseRelease(pSpin, Qt::LeftButton, Qt::NoModifier, ptStart);
    // The release ends the drag; a flag left set would make the row take later changes for part of
    // it.
    EXPECT_FALSE(pRow->m_bSpinning);
    EXPECT_DOUBLE_EQ(vLengths[0]->GetAsDouble(), vLengths[1]->GetAsDouble());
    EXPECT_EQ(Labels(), std::vector<std::string>({"property change", "property change"}));
}

TEST_F(StiNumberTest, TextThatIsNoNumberOrBeyondTheRangeNeverReachesAProperty)
{
    OrlProperty* pLength = m_pTrunk->GetProperty("Shape:Length");
    CStiNumber* pRow = Row({pLength});
    // "nan" and "inf" matter because a number parser can accept them, and such a value would
    // spread through everything computed from it.
    for (const char* pText : {"nan", "abc", "inf"})
    {
        Type(Spin(pRow), pText);
        QTest::keyClick(Spin(pRow), Qt::Key_Return);
        EXPECT_DOUBLE_EQ(pLength->GetAsDouble(), 1.0) << pText;
    }
    // This is a valid double but above FLT_MAX, about 3.4e38, so storing it in single precision
    // without a limit could give infinity.
    Type(Spin(pRow), "1e39");
    QTest::keyClick(Spin(pRow), Qt::Key_Return);
    EXPECT_TRUE(std::isfinite(pLength->GetAsDouble()));
    EXPECT_LE(pLength->GetAsDouble(), static_cast<double>(FLT_MAX));

    m_cToolbox.Clear();
    OrlProperty* pCount = m_pTrunk->CreateProperty("Shape:Count", ORL_INTEGER, true);
    pRow = Row({pCount});
    // Above INT_MAX, which is 2147483647; the value ends at the limit instead of wrapping round.
    Type(Spin(pRow), "99999999999");
    QTest::keyClick(Spin(pRow), Qt::Key_Return);
    EXPECT_EQ(pCount->GetAsInt(), INT_MAX);
}

TEST_F(StiNumberTest, AClampedRealGetsASliderThatTheWheelScrollsPast)
{
    OrlProperty* pPart = m_pTrunk->CreateProperty("Shape:Part", ORL_REAL, true);
    pPart->SetClamp(0.0f, 2.0f);
    pPart->SetAsDouble(0.5);
    CStiNumber* pRow = Row({pPart});
    // A clamped real has a slider where an unclamped one has the wheel, never both.
    ASSERT_NE(pRow->m_pSlider, nullptr);
    EXPECT_EQ(pRow->m_pThumbWheel, nullptr);
    // The slider's 1000 steps cover the clamp range: 0.5 of 2 is a quarter, position 250, and
    // position 750 gives 1.5.
    EXPECT_EQ(pRow->m_pSlider->value(), 250);
    pRow->m_pSlider->setValue(750);
    EXPECT_NEAR(pPart->GetAsDouble(), 1.5, 1e-6);
    EXPECT_NEAR(Spin(pRow)->value(), 1.5, 1e-6);
    // The wheel over the slider leaves it to the page.
    const QPoint pt = pRow->m_pSlider->rect().center();
    // An angle delta of -120 is one notch downwards, which a plain QSlider would take as a change
    // of its value.
    QWheelEvent cWheel(pt, pRow->m_pSlider->mapToGlobal(pt), QPoint(), QPoint(0, -120), Qt::NoButton,
                       Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(pRow->m_pSlider, &cWheel);
    EXPECT_EQ(pRow->m_pSlider->value(), 750);
}

// A row out of the shown band hides all it holds, the slider or wheel beside its spin box too, and keeps the
// refresh it was asked for; back in the band its controls show again with the value set meanwhile.
TEST_F(StiNumberTest, ARowOutOfTheBandHidesEveryControlAndCatchesUpWhenBack)
{
    for (const bool bClamped : {true, false})
    {
        m_cToolbox.Clear();
        OrlProperty* pValue = m_pTrunk->GetProperty("Shape:Length");
        if (bClamped)
        {
            pValue = m_pTrunk->CreateProperty("Shape:Part", ORL_REAL, true);
            pValue->SetClamp(0.0f, 2.0f);
        }
        pValue->SetAsDouble(0.5);
        CStiNumber* pRow = Row({pValue});
        // Slider and wheel are different classes, so one branch needs the cast for both to meet as
        // QWidget pointers.
        QWidget* pBeside = bClamped ? static_cast<QWidget*>(pRow->m_pSlider) : pRow->m_pThumbWheel;
        ASSERT_NE(pBeside, nullptr) << bClamped;
        ASSERT_TRUE(pBeside->isVisible()) << bClamped;

        const int nBottom = m_cToolbox.m_iBottomStack;
        // Ends the shown band just above the row, which puts the row outside without scrolling the
        // page.
        m_cToolbox.m_iBottomStack = pRow->m_rectRow.top() - 1;
        pValue->SetAsDouble(1.5);
        pRow->UpdateControls(1, true);
        EXPECT_FALSE(Spin(pRow)->isVisible()) << bClamped;
        EXPECT_FALSE(pBeside->isVisible()) << bClamped;
        // The refresh was asked for while the row was hidden, so the old 0.5 still stands in the
        // field.
        EXPECT_DOUBLE_EQ(Spin(pRow)->value(), 0.5) << bClamped;

        m_cToolbox.m_iBottomStack = nBottom;
        // No refresh is requested this time; the new value can only come from the request
        // remembered above.
        pRow->UpdateControls(1, false);
        EXPECT_TRUE(Spin(pRow)->isVisible()) << bClamped;
        EXPECT_TRUE(pBeside->isVisible()) << bClamped;
        EXPECT_NEAR(Spin(pRow)->value(), 1.5, 1e-6) << bClamped;
    }
}

TEST_F(StiNumberTest, RandomizeWritesOneSeedBelow30000IntoEverySelectedObject)
{
    std::vector<OrlProperty*> vSeeds = {m_pTrunk->GetProperty("Random Seeds:Generation"),
                                        m_pBranches->GetProperty("Random Seeds:Generation")};
    ASSERT_NE(vSeeds[0], nullptr);
    CStiNumber* pRow = Row(vSeeds);
    ASSERT_NE(pRow->m_pRandomizeButton, nullptr);
    EXPECT_EQ(pRow->m_pThumbWheel, nullptr);
    EXPECT_EQ(pRow->m_pSlider, nullptr);
    std::set<int> setSeen;
    for (int i = 0; i < 3; ++i)
    {
        // Each click draws one seed and writes it to both objects, so they match after every
        // click.
        QTest::mouseClick(pRow->m_pRandomizeButton, Qt::LeftButton);
        const int nSeed = vSeeds[0]->GetAsInt();
        EXPECT_GE(nSeed, 0);
        EXPECT_LT(nSeed, 30000);
        EXPECT_EQ(vSeeds[1]->GetAsInt(), nSeed);
        setSeen.insert(nSeed);
    }
    // Three draws may repeat, but with even chances all three agree only once in 900 million runs.
    EXPECT_GT(setSeen.size(), 1u);
    EXPECT_EQ(Labels().front(), "randomize");
    // Three clicks on two objects give six entries.
    EXPECT_EQ(Labels().size(), 6u);
}

TEST_F(StiNumberTest, AMaskRowsNameShowsTheChosenMask)
{
    OrlProperty* pMask = m_pTrunk->CreateProperty("Masks:Leaves", ORL_INTEGER, true);
    pMask->SetEnumerationNames({"None", "Spots"}, {0, 3});
    CStiNumber* pRow = Row({pMask});
    ASSERT_NE(pRow->m_pMaskLabel, nullptr);
    EXPECT_TRUE(pRow->m_pMaskLabel->isVisible());
    // The value is 0, "None", so there is no mask to show and the click does nothing.
    QTest::mouseClick(pRow->m_pMaskLabel, Qt::LeftButton);
    EXPECT_TRUE(dvtest::SysApp().ShownAssets().empty());
    // The row is not refreshed after this, so the click must read the property's present value.
    pMask->SetAsInt(3);
    QTest::mouseClick(pRow->m_pMaskLabel, Qt::LeftButton);
    ASSERT_EQ(dvtest::SysApp().ShownAssets().size(), 1u);
    EXPECT_EQ(dvtest::SysApp().ShownAssets()[0].m_nType, 4);
    EXPECT_EQ(dvtest::SysApp().ShownAssets()[0].m_nValue, 3);
}
