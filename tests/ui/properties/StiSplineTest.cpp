// Curve rows on a shown toolbox page: the controls a curve property gets, the variance texts and
// colours, variance mode, the enable switches and what they disable, the spin-box widths, the curve
// comparison behind the mixed curve buttons, the edits of the spin box, slider, wheel and randomize
// button, the curve buttons' requests, the force name button with its colour and behaviour menu, and
// the bad input that must not reach a property.
#include "ui/properties/CScrollableToolbox.h"
#include "ui/properties/CSplineButton.h"
#include "ui/properties/CStiSpline.h"
#include "ui/properties/CVarianceSettingsDialog.h"
#include "ui/widgets/CDoubleSpinBox.h"
#include "ui/widgets/CNoWheelComboBox.h"
#include "ui/widgets/CSplineEditorHost.h"
#include "ui/widgets/CThumbWheel.h"

#include "tests/support/FormInput.h"
#include "tests/support/TestSysApp.h"
#include "tests/support/UndoLabels.h"
#include "tests/support/model/EditDocument.h"

#include "framework/CSplineProperty.h"
#include "framework/OrlMultiProperty.h"
#include "model/document/CObjectManager.h"
#include "scene/CForceObject.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QLineEdit>
#include <QMenu>
#include <QPixmap>
#include <QPushButton>
#include <QSlider>
#include <QTest>
#include <QTimer>
#include <QWheelEvent>

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <functional>

namespace
{
// The test services with the curve editor's request recorded.
class CCurveRequests : public dvtest::TestSysApp
{
public:
    // Stands in for opening the editor: the arguments are kept as they came and the call is
    // counted, so a test can compare the latest request and still see how many were made.
    void EditSplines(const std::vector<CEditSpline>& vSplines, int nMode, const QPoint& ptPos, float fMin,
                     float fMax, int nLevel) override
    {
        m_vSplines = vSplines;
        m_nMode = nMode;
        m_ptPos = ptPos;
        m_fMin = fMin;
        m_fMax = fMax;
        m_nLevel = nLevel;
        ++m_nCalls;
    }
    std::vector<CEditSpline> m_vSplines;
    int m_nMode = 0;
    QPoint m_ptPos;
    // The limits start at -1 and the level at 0 because the curve buttons send 0, 1 and -1. A
    // request that never arrived therefore can't pass for a correct one.
    float m_fMin = -1.0f;
    float m_fMax = -1.0f;
    int m_nLevel = 0;
    int m_nCalls = 0;
};

// A container that is neither a generator nor a node.
class CLooseContainer : public OrlPropertyContainer
{
public:
    // An empty class ID is enough here, since the container serves just to own a curve that leads
    // to no generator.
    ORL_GUID GetClassID() const override { return ORL_GUID(); }
    std::string GetType() const override { return "Loose"; }
};

// Fixture for the curve rows. The document with its generators and nodes comes from the base
// class, the toolbox page is added here, and the helpers build rows on that page and drive their
// controls as a user would.
class StiSplineTest : public dvtest::EditDocumentTest
{
protected:
    // Runs before the base class takes the document down, so the rows let go of the properties
    // they are bound to while those still exist.
    ~StiSplineTest() override
    {
        m_cToolbox.Clear();
        // The variance mode is one static flag for all rows. Left on, it would make the rows of
        // the next test edit variances instead of values.
        CStiSpline::m_bEditingVariance = false;
    }

    // A curve property of the generator with a value, a variance, both curves and an enable box.
    static CSplineProperty* Curve(CGenerator* pGenerator, const std::string& strName = "Shape:Curve")
    {
        CSplineProperty* pCurve = pGenerator->CreateSplineProperty(strName);
        pCurve->m_bHasVariance = true;
        pCurve->m_bParentCurve = true;
        pCurve->m_bProfileCurve = true;
        pCurve->m_bHasEnabled = true;
        pCurve->m_bEnabled = true;
        // Allocating makes the curve on the first call. Later calls in the tests use the same
        // functions as plain access to the curve that is already there.
        pCurve->AllocateParentSpline();
        pCurve->AllocateProfileSpline();
        return pCurve;
    }
    // A row of the properties in a group of a page nWidth wide, laid out with its controls.
    CStiSpline* Row(const std::vector<OrlProperty*>& vProperties, int nWidth = 500,
                    const QString& strName = QStringLiteral("Curve"))
    {
        // Builds the page from the outside in: a group first, then the row inside it. The row gets
        // its properties before it joins the group, so the first layout already knows which
        // controls to make.
        auto* pGroup = m_cToolbox.GetCachedItem<CStiProperty>();
        pGroup->SetName(QStringLiteral("Group"));
        m_cToolbox.AddItem(pGroup);
        auto* pRow = m_cToolbox.GetCachedItem<CStiSpline>();
        pRow->SetName(strName);
        pRow->SetProperties(vProperties);
        pGroup->AddItem(pRow);
        m_cToolbox.resize(nWidth, 300);
        // The page must really be shown, because isVisible() is false for a child of a hidden
        // window and many tests ask for it. The short wait lets the pending show and resize events
        // arrive before the layout.
        m_cToolbox.show();
        QTest::qWait(1);
        Layout();
        // Drops whatever building the row recorded, so the undo labels and redraws a test reads
        // afterwards come from its own edits.
        dvtest::SysApp().Clear();
        return pRow;
    }
    void Layout()
    {
        // repaint() paints at once, where update() would only queue it. The controls are then
        // updated against rows that already have their places.
        m_cToolbox.viewport()->repaint();
        m_cToolbox.UpdateAllControls();
    }
    static CDoubleSpinBox* Spin(CStiSpline* pRow)
    {
        // Gives null for a row without controls as well as for a control of another type, so tests
        // can also use it to check that a spin box exists.
        return qobject_cast<CDoubleSpinBox*>(pRow->GetTabControl());
    }
    static std::vector<std::string> Labels() { return dvtest::RecordedUndoLabels(); }
    static void Drag(QWidget* pWidget, int dx, int nSteps) { dvtest::DragSideways(pWidget, dx, nSteps); }
    static void Type(CDoubleSpinBox* pSpin, const QString& strText)
    {
        // Selecting the old text first makes the typed keys replace it. Return is what commits the
        // number, as leaving the text uncommitted would not count as an edit.
        pSpin->setFocus();
        pSpin->selectAll();
        QTest::keyClicks(pSpin, strText);
        QTest::keyClick(pSpin, Qt::Key_Return);
    }
    // A geometry force named strName with two behaviour sets, bound to every generator.
    CForceObject* GeometryForce(const std::string& strName)
    {
        // The order matters: the second behaviour set is added first, then the sets get their IDs,
        // and last the generators are updated so that GetForceProperty(0) finds a curve for this
        // force.
        CForceObject* pForce = CObjectManager::NewForceObject(&Model(), CForceObject::FORCE_GEOMETRY);
        pForce->SetName(strName);
        // Its first set and one more.
        pForce->GetBehaviorSets()->AddPropertyGroup();
        pForce->EnforceBehaviorIDs();
        Model().UpdateForcesOnGenerators();
        return pForce;
    }
    // Runs fnChoose on the next popup menu once it is shown, from inside its event loop.
    static void OnMenu(std::function<void(QMenu&)> fnChoose)
    {
        // Must be called before the click that opens the menu, since that click does not return
        // until the menu is closed. The timer and the counter live on the heap because they
        // outlast this function.
        auto* pTimer = new QTimer();
        pTimer->setInterval(10);
        int* pPolls = new int(0);
        QObject::connect(pTimer, &QTimer::timeout,
                         [pTimer, pPolls, fnChoose]()
                         {
                             auto* pMenu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
                             // Without a menu it polls again every 10 ms and gives up at the 300th
                             // try, after about three seconds. A menu that never opens then ends
                             // the polling without a choice.
                             if (pMenu == nullptr && ++*pPolls < 300)
                                 return;
                             // The timer is stopped before fnChoose runs, as the choice handles
                             // events itself and another tick would use the deleted counter.
                             // deleteLater() is needed because this code is called from the
                             // timer's own signal.
                             pTimer->stop();
                             pTimer->deleteLater();
                             delete pPolls;
                             if (pMenu != nullptr)
                                 fnChoose(*pMenu);
                         });
        pTimer->start();
    }
    static void Choose(QMenu& cMenu, const QString& strText)
    {
        for (QAction* pAction : cMenu.actions())
            if (pAction->text() == strText)
            {
                // Makes the entry current and presses Return, so the choice goes through the
                // menu's own key handling and ends its event loop with that action.
                cMenu.setActiveAction(pAction);
                QTest::keyClick(&cMenu, Qt::Key_Return);
                return;
            }
        // Without a matching entry the menu is closed, otherwise its event loop would keep the
        // test waiting.
        cMenu.close();
    }

    CScrollableToolbox m_cToolbox;
};
} // namespace

// The button has room for about three characters. The sign and a leading zero are dropped, the
// decimals shrink as the number grows (.25, 2.5, 12), and 0.999 rounds up to 1.0. Zero and 1500
// both show "+/-"; the colour and the tool tip tell them apart.
TEST_F(StiSplineTest, TheVarianceButtonShowsTheVarianceShortly)
{
    const struct
    {
        float m_fVariance;
        const char* m_pText;
    } asCases[] = {{0.25f, ".25"},   {0.05f, ".05"}, {0.999f, "1.0"}, {2.5f, "2.5"}, {12.4f, "12"},
                   {1500.0f, "+/-"}, {0.0f, "+/-"},  {-0.25f, ".25"}, {-12.4f, "12"}};
    CSplineProperty* pCurve = Curve(m_pTrunk);
    for (const auto& sCase : asCases)
    {
        // The row is rebuilt for each case, so text, tip and colour come from a fresh layout and
        // not from the case before.
        m_cToolbox.Clear();
        pCurve->m_fVariance = sCase.m_fVariance;
        CStiSpline* pRow = Row({pCurve});
        ASSERT_NE(pRow->m_pVarianceButton, nullptr);
        EXPECT_EQ(pRow->m_pVarianceButton->text(), sCase.m_pText) << sCase.m_fVariance;
        // The tool tip keeps what the short text loses: -12.4 shows as "12" on the button and as
        // "-12.4" in the tip.
        EXPECT_EQ(pRow->m_pVarianceButton->toolTip(), QString::number(sCase.m_fVariance, 'g', 6));
        // Just the start of the style is compared, because the colour alone marks a variance and
        // the rest of the sheet may differ.
        const bool bColoured =
            pRow->m_pVarianceButton->styleSheet().startsWith("background-color:rgb(181,108,136);");
        EXPECT_EQ(bColoured, sCase.m_fVariance != 0.0f) << sCase.m_fVariance;
    }
}

// Walks through the flags of a curve property and checks which controls exist for each
// combination. Controls are made to fit the property, so a missing feature means a null pointer
// and not a hidden widget.
TEST_F(StiSplineTest, ARowGetsTheControlsItsPropertyOffers)
{
    CSplineProperty* pFull = Curve(m_pTrunk);
    CStiSpline* pRow = Row({pFull});
    EXPECT_NE(Spin(pRow), nullptr);
    EXPECT_NE(pRow->m_pVarianceButton, nullptr);
    EXPECT_NE(pRow->m_pParentButton, nullptr);
    EXPECT_NE(pRow->m_pProfileButton, nullptr);
    EXPECT_NE(pRow->m_pEnableCheck, nullptr);
    EXPECT_EQ(pRow->m_pEnableCombo, nullptr);
    EXPECT_EQ(pRow->m_pForceNameButton, nullptr);
    // Open range: a thumb wheel; a bounded value: a slider, and the wheel over it scrolls the page.
    EXPECT_NE(pRow->m_pThumbWheel, nullptr);
    EXPECT_EQ(pRow->m_pSlider, nullptr);
    m_cToolbox.Clear();
    pFull->m_fValueMin = 0.0f;
    pFull->m_fValueMax = 2.0f;
    pRow = Row({pFull});
    ASSERT_NE(pRow->m_pSlider, nullptr);
    // The slider has 1000 steps over the value range. The curve's initial value of 1 lies halfway
    // between 0 and 2, hence 500.
    EXPECT_EQ(pRow->m_pSlider->value(), 500);
    // One notch of an ordinary mouse wheel is an angle delta of 120.
    QWheelEvent cWheel(QPointF(5, 5), QPointF(5, 5), QPoint(), QPoint(0, 120), Qt::NoButton, Qt::NoModifier,
                       Qt::NoScrollPhase, false);
    // Returning true keeps the event from the slider, and leaving it unaccepted lets Qt offer it
    // to the parent widgets. Both are needed: with the first alone the page would stand still
    // under the pointer.
    EXPECT_TRUE(pRow->eventFilter(pRow->m_pSlider, &cWheel));
    EXPECT_FALSE(cWheel.isAccepted());
    EXPECT_EQ(pRow->m_pSlider->value(), 500);

    // A variance-only property: no variance button, the spin box edits the variance.
    m_cToolbox.Clear();
    CSplineProperty* pVariance = Curve(m_pTrunk, "Shape:Spread");
    // Without a value the spin box edits the variance even though the variance mode is off, and it
    // carries the variance icon to say so.
    pVariance->m_bHasValue = false;
    pVariance->m_fVariance = 0.5f;
    pVariance->m_bHasEnabled = false;
    pRow = Row({pVariance});
    EXPECT_EQ(pRow->m_pVarianceButton, nullptr);
    EXPECT_EQ(pRow->m_pEnableCheck, nullptr);
    EXPECT_DOUBLE_EQ(Spin(pRow)->value(), 0.5);
    EXPECT_TRUE(Spin(pRow)->styleSheet().contains("VarianceIcon.png"));
    Type(Spin(pRow), "0.75");
    EXPECT_FLOAT_EQ(pVariance->m_fVariance, 0.75f);
    // The value still has its initial 1, so the typed number went to the variance alone.
    EXPECT_FLOAT_EQ(pVariance->m_fValue, 1.0f);

    // No curves: no curve buttons; a property that is not a curve: nothing at all.
    m_cToolbox.Clear();
    CSplineProperty* pPlain = Curve(m_pTrunk, "Shape:Plain");
    pPlain->m_bParentCurve = false;
    pPlain->m_bProfileCurve = false;
    pRow = Row({pPlain});
    EXPECT_EQ(pRow->m_pParentButton, nullptr);
    EXPECT_EQ(pRow->m_pProfileButton, nullptr);
    m_cToolbox.Clear();
    // A length is an ordinary property, so the row finds no curve in what it is bound to and makes
    // no controls.
    pRow = Row({m_pTrunk->GetProperty("Shape:Length")});
    EXPECT_EQ(pRow->GetTabControl(), nullptr);
    EXPECT_FALSE(pRow->m_bControlsMade);
    // These entry points can be reached on such a row as well. They must cope with the null
    // controls and leave both the property and the undo record untouched.
    pRow->EditingFinished();
    pRow->Enable(false);
    pRow->SlotThumbWheelMoved(10);
    EXPECT_DOUBLE_EQ(m_pTrunk->GetProperty("Shape:Length")->GetAsDouble(), 1.0);
    EXPECT_TRUE(dvtest::SysApp().UndoCalls().empty());
}

// A row out of the shown band hides every control it holds and keeps the refresh it was asked for; back in
// the band they all show again, the curve value set meanwhile in its spin box.
TEST_F(StiSplineTest, ARowOutOfTheBandHidesEveryControlAndCatchesUpWhenBack)
{
    for (const bool bBounded : {true, false})
    {
        m_cToolbox.Clear();
        CSplineProperty* pCurve = Curve(m_pTrunk, bBounded ? "Shape:Bounded" : "Shape:Open");
        if (bBounded)
        {
            pCurve->m_fValueMin = 0.0f;
            pCurve->m_fValueMax = 2.0f;
        }
        pCurve->m_fValue = 0.5f;
        CStiSpline* pRow = Row({pCurve});
        // A range with both ends gives a slider beside the spin box, an open one a thumb wheel.
        // The test runs once for each, so both kinds are seen to hide and return.
        QWidget* pBeside = bBounded ? static_cast<QWidget*>(pRow->m_pSlider) : pRow->m_pThumbWheel;
        ASSERT_NE(pBeside, nullptr) << bBounded;
        const std::vector<QWidget*> vControls = {Spin(pRow),
                                                 pRow->m_pVarianceButton,
                                                 pRow->m_pParentButton,
                                                 pRow->m_pProfileButton,
                                                 pRow->m_pEnableCheck,
                                                 pBeside};
        for (QWidget* pControl : vControls)
            ASSERT_TRUE(pControl != nullptr && pControl->isVisible()) << bBounded;

        const int nBottom = m_cToolbox.m_iBottomStack;
        // Moves the lower end of the shown band to one pixel above the row, which puts the whole
        // row outside without scrolling.
        m_cToolbox.m_iBottomStack = pRow->m_rectRow.top() - 1;
        pCurve->m_fValue = 1.5f;
        // Asks for a refresh while the row is out of the band. The spin box keeps the old 0.5,
        // since the row merely notes the request.
        pRow->UpdateControls(1, true);
        for (QWidget* pControl : vControls)
            EXPECT_FALSE(pControl->isVisible()) << bBounded;
        EXPECT_DOUBLE_EQ(Spin(pRow)->value(), 0.5) << bBounded;

        m_cToolbox.m_iBottomStack = nBottom;
        // This call asks for no refresh itself. That 1.5 appears all the same shows that the
        // request made while hidden was remembered.
        pRow->UpdateControls(1, false);
        for (QWidget* pControl : vControls)
            EXPECT_TRUE(pControl->isVisible()) << bBounded;
        EXPECT_DOUBLE_EQ(Spin(pRow)->value(), 1.5) << bBounded;
    }
}

TEST_F(StiSplineTest, VarianceModeEditsTheVarianceWithItsIconAndDisablesTheRest)
{
    // The path must be set before the row is laid out, because the style sheet with the icon's
    // location is put together then.
    dvtest::SysApp().SetExePath("/opt/somewhere/bin");
    CSplineProperty* pCurve = Curve(m_pTrunk);
    pCurve->m_fValue = 3.5f;
    pCurve->m_fVariance = 0.25f;
    CSplineProperty* pValueOnly = Curve(m_pTrunk, "Shape:Other");
    pValueOnly->m_bHasVariance = false;
    // The flag is set before the row is made, so the controls come up in variance mode from the
    // start.
    CStiSpline::m_bEditingVariance = true;
    CStiSpline* pRow = Row({pCurve});
    CDoubleSpinBox* pSpin = Spin(pRow);
    EXPECT_DOUBLE_EQ(pSpin->value(), 0.25);
    // The icon is found beside the program wherever it was started from.
    EXPECT_EQ(
        pSpin->styleSheet(),
        "background-color:rgb(181,108,136);background-image:url('/opt/somewhere/bin/../app_data/Property "
        "Bar/VarianceIcon.png'); background-position:left; background-repeat:no-repeat; padding-left:12px; "
        "border:1px solid palette(mid);");
    EXPECT_TRUE(pSpin->isEnabled());
    // The two numbers change places in this mode: the spin box holds the variance, and the button
    // shows "#" with the value, 3.5, in its tool tip.
    EXPECT_EQ(pRow->m_pVarianceButton->text(), "#");
    EXPECT_EQ(pRow->m_pVarianceButton->toolTip(), "3.5");
    EXPECT_FALSE(pRow->m_pParentButton->isVisible());
    EXPECT_FALSE(pRow->m_pProfileButton->isVisible());
    // The enable box stays in view but can't be clicked, while the curve buttons disappear
    // altogether.
    EXPECT_TRUE(pRow->m_pEnableCheck->isVisible());
    EXPECT_FALSE(pRow->m_pEnableCheck->isEnabled());
    EXPECT_FALSE(pRow->m_pThumbWheel->isEnabled());
    // A typed number is the variance; the value stays.
    Type(pSpin, "0.5");
    EXPECT_FLOAT_EQ(pCurve->m_fVariance, 0.5f);
    EXPECT_FLOAT_EQ(pCurve->m_fValue, 3.5f);
    EXPECT_EQ(Labels(), std::vector<std::string>({"property change"}));

    // A value without a variance: nothing to edit here.
    m_cToolbox.Clear();
    pRow = Row({pValueOnly});
    // The missing variance shows twice: no button is made for it, and the spin box is disabled so
    // that typing can't change the value by mistake while the mode is on.
    EXPECT_EQ(pRow->m_pVarianceButton, nullptr);
    EXPECT_FALSE(Spin(pRow)->isEnabled());
    EXPECT_FALSE(Spin(pRow)->styleSheet().contains("VarianceIcon"));

    // A three-way list hides in variance mode.
    m_cToolbox.Clear();
    pCurve->m_bHasEnabledCombo = true;
    pRow = Row({pCurve});
    ASSERT_NE(pRow->m_pEnableCombo, nullptr);
    EXPECT_FALSE(pRow->m_pEnableCombo->isVisible());
}

TEST_F(StiSplineTest, AnUncheckedEnableBoxSwitchesTheRowOffButNotItself)
{
    std::vector<OrlProperty*> vCurves = {Curve(m_pTrunk), Curve(m_pBranches)};
    CStiSpline* pRow = Row(vCurves);
    // Order of the states: spin box, thumb wheel, variance, parent curve, profile curve and last
    // the enable box.
    const auto States = [&]()
    {
        return std::vector<bool>{Spin(pRow)->isEnabled(),
                                 pRow->m_pThumbWheel->isEnabled(),
                                 pRow->m_pVarianceButton->isEnabled(),
                                 pRow->m_pParentButton->isEnabled(),
                                 pRow->m_pProfileButton->isEnabled(),
                                 pRow->m_pEnableCheck->isEnabled()};
    };
    EXPECT_EQ(States(), std::vector<bool>(6, true));
    pRow->m_pEnableCheck->click();
    // The box itself has to stay enabled, or the user could never switch the row on again.
    EXPECT_EQ(States(), std::vector<bool>({false, false, false, false, false, true}));
    for (OrlProperty* pProperty : vCurves)
        EXPECT_FALSE(static_cast<CSplineProperty*>(pProperty)->m_bEnabled);
    // Two bound properties mean two undo entries, one for each object that changes.
    EXPECT_EQ(Labels(), std::vector<std::string>(2, "property change"));
    ASSERT_FALSE(dvtest::SysApp().PropertyBarRedraws().empty());
    // An ordinary enable box asks for a redraw without a refill, as the set of rows stays the
    // same.
    EXPECT_FALSE(dvtest::SysApp().PropertyBarRedraws().back().m_bRefill);
    // A refresh from the property bar keeps the state; ticking the box again switches the row on.
    Layout();
    // The layout pass sets the enabled states again from the property. It must arrive at the same
    // result as the click did.
    EXPECT_FALSE(Spin(pRow)->isEnabled());
    pRow->m_pEnableCheck->click();
    EXPECT_EQ(States(), std::vector<bool>(6, true));

    // Undone: the property is switched on again and the row shows it after its refresh.
    ResetHistory();
    dvtest::SysApp().Clear();
    pRow->m_pEnableCheck->click();
    m_cDocument.EndUndoBufferRecord();
    m_cDocument.Undo();
    // After the undo the property is looked up by name again instead of being read through the
    // pointer bound before it.
    auto* pAfter = dynamic_cast<CSplineProperty*>(m_pTrunk->GetProperty("Shape:Curve"));
    ASSERT_NE(pAfter, nullptr);
    EXPECT_TRUE(pAfter->m_bEnabled);
}

// The width is a third of the band, held between the two limits and never more than the band: 240
// / 3 = 80 is raised to 100, 390 / 3 = 130 stays, 600 / 3 = 200 is cut to 140, and a band of 60
// gives just 60.
TEST_F(StiSplineTest, TheSpinWidthFollowsTheRemainingBand)
{
    const struct
    {
        int m_nBand;
        int m_nWidth;
    } asCases[] = {{240, 100}, {390, 130}, {600, 140}, {60, 60}};
    for (const auto& sCase : asCases)
        EXPECT_EQ(CStiSpline::SpinWidth(sCase.m_nBand, 100, 140), sCase.m_nWidth) << sCase.m_nBand;

    // On the page: the band after the enable box ends where the curve column starts, the spin box takes
    // its width at the right end and the variance button sits after it.
    CStiSpline* pRow = Row({Curve(m_pTrunk)}, 560);
    const QRect rectVariance = pRow->m_pVarianceButton->geometry();
    const int nRight = rectVariance.right();
    // The band begins 17 pixels after the left edge of the enable box. As QRect::right() is the
    // last pixel inside, its width is right - left + 1.
    const int nLeft = pRow->m_pEnableCheck->geometry().left() + 17;
    const int s = CStiSpline::SpinWidth(nRight - nLeft + 1, 100, 140);
    // The width s covers the spin box and the variance button together, so the spin box starts s
    // pixels left of the band's end.
    EXPECT_EQ(Spin(pRow)->geometry().left(), nRight - s);
    // The variance button is 21 pixels wide and so starts at nRight - 20. Ending the spin box at
    // nRight - 24 leaves three pixels free between them, and the wheel keeps the same gap on the
    // other side.
    EXPECT_EQ(Spin(pRow)->geometry().right(), nRight - 20 - 4);
    EXPECT_EQ(rectVariance.width(), 21);
    EXPECT_EQ(pRow->m_pThumbWheel->geometry().right(), nRight - s - 4);
    // Too narrow for the wheel beside the spin box and the variance button: the wheel goes.
    for (int nWidth : {560, 300, 250})
    {
        m_cToolbox.resize(nWidth, 300);
        Layout();
        const int nBand = pRow->m_pVarianceButton->geometry().right() - nLeft + 1;
        // The wheel needs the band less 20 pixels to hold at least the spin width. A band of 130
        // leaves 110 against 100 and keeps it; a band of 110 leaves 90 and loses it.
        EXPECT_EQ(pRow->m_pThumbWheel->isVisible(), nBand - 20 >= CStiSpline::SpinWidth(nBand, 100, 140))
            << nWidth;
    }
    // At the last and narrowest width the wheel must be gone, which makes sure the loop really
    // reached the hidden case.
    EXPECT_FALSE(pRow->m_pThumbWheel->isVisible());
}

TEST_F(StiSplineTest, ProfileCurvesCountAsEqualWithinAThousandth)
{
    const struct
    {
        float m_fOffset;
        bool m_bMixed;
    } asCases[] = {{0.0f, false}, {0.0005f, false}, {0.002f, true}};
    CSplineProperty* pFirst = Curve(m_pTrunk);
    CSplineProperty* pSecond = Curve(m_pBranches);
    for (CSplineProperty* pCurve : {pFirst, pSecond})
    {
        // Both profiles get the same preset and are switched to drawn points, so they agree
        // everywhere but at the one point each case moves.
        pCurve->AllocateProfileSpline()->SelectPreset(OrlBezierSpline::PRESET_BELL);
        pCurve->AllocateProfileSpline()->SetDrawingMode(true);
    }
    for (const auto& sCase : asCases)
    {
        OrlBezierSpline* pProfile = pSecond->AllocateProfileSpline();
        // The point is read from the first curve in each round, so the offsets are measured from
        // the same base and don't add up over the cases.
        const OrlVec2 vecEntry = pFirst->AllocateProfileSpline()->GetEvenlySpacedPoints()[400];
        // One point among many is enough: 0.0005 is below the limit of a thousandth and counts as
        // equal, 0.002 is above it and makes the curves differ.
        ASSERT_TRUE(pProfile->SetDrawnPoint(400, OrlVec2(vecEntry.x, vecEntry.y + sCase.m_fOffset)));
        pProfile->FinishDrawnPoints();
        EXPECT_EQ(CStiSpline::CurvesDiffer(pFirst->AllocateProfileSpline(), pProfile), sCase.m_bMixed)
            << sCase.m_fOffset;
        m_cToolbox.Clear();
        CStiSpline* pRow = Row({pFirst, pSecond});
        EXPECT_EQ(pRow->m_pProfileButton->m_bMixed, sCase.m_bMixed) << sCase.m_fOffset;
        // The parent curves were not touched, so their button must not take over the mixed state
        // of the profiles.
        EXPECT_FALSE(pRow->m_pParentButton->m_bMixed);
    }
}

TEST_F(StiSplineTest, TypedValuesReachEveryPropertyAndBadNumbersNone)
{
    CSplineProperty* pFirst = Curve(m_pTrunk);
    CSplineProperty* pSecond = Curve(m_pBranches);
    pSecond->m_fValue = 2.0f;
    CStiSpline* pRow = Row({pFirst, pSecond});
    // The values 1 and 2 differ, and the spin box shows that with a background a little darker
    // than the palette's disabled window colour.
    const QColor cMixed = m_cToolbox.palette().color(QPalette::Disabled, QPalette::Window).darker(110);
    EXPECT_EQ(Spin(pRow)->styleSheet(), QStringLiteral("background-color:rgb(%1,%2,%3);")
                                            .arg(cMixed.red())
                                            .arg(cMixed.green())
                                            .arg(cMixed.blue()));
    Type(Spin(pRow), "4.5");
    EXPECT_FLOAT_EQ(pFirst->m_fValue, 4.5f);
    EXPECT_FLOAT_EQ(pSecond->m_fValue, 4.5f);
    EXPECT_EQ(Labels(), std::vector<std::string>(2, "property change"));
    EXPECT_GT(dvtest::SysApp().QuantumBreaks(), 0);
    EXPECT_GT(dvtest::SysApp().ActiveDisplayRedraws(), 0);

    // Not numbers, and beyond the float range: nothing stored but finite numbers.
    const struct
    {
        // The cases run in order on the same properties. "nan" and "inf" leave the 4.5 typed
        // before, 1e39 lies beyond the largest float (about 3.4e38) and is held at it, and "-0" is
        // stored as plain zero.
        const char* m_pText;
        float m_fStored;
    } asCases[] = {{"nan", 4.5f}, {"inf", 4.5f}, {"1e39", FLT_MAX}, {"-0", 0.0f}};
    for (const auto& sCase : asCases)
    {
        Type(Spin(pRow), sCase.m_pText);
        EXPECT_TRUE(std::isfinite(pFirst->m_fValue)) << sCase.m_pText;
        // The tolerance is relative, as a fixed one would mean nothing near FLT_MAX. For zero it
        // becomes zero and asks for an exact match.
        EXPECT_NEAR(pFirst->m_fValue, sCase.m_fStored, std::fabs(sCase.m_fStored) * 1e-5f) << sCase.m_pText;
        EXPECT_EQ(pSecond->m_fValue, pFirst->m_fValue) << sCase.m_pText;
        // -0 compares equal to 0, so the sign bit has to be checked on its own.
        EXPECT_FALSE(std::signbit(pFirst->m_fValue)) << sCase.m_pText;
    }
    // A value the others hold already: the first property records, the others are not written.
    pFirst->m_fValue = 5.0f;
    dvtest::SysApp().Clear();
    // The first curve holds 5 and the second still has the 0 from the last case. Typing 0
    // therefore writes to the first one alone, and the single undo entry names the trunk.
    Type(Spin(pRow), "0");
    EXPECT_EQ(pFirst->m_fValue, 0.0f);
    EXPECT_EQ(Labels(), std::vector<std::string>({"property change"}));
    ASSERT_EQ(dvtest::SysApp().UndoCalls().size(), 1u);
    EXPECT_EQ(dvtest::SysApp().UndoCalls()[0].m_pObject, m_pTrunk);
}

TEST_F(StiSplineTest, AnIntegerCurveDraggedByAFreshWheelGainsWholeSteps)
{
    CSplineProperty* pCurve = Curve(m_pTrunk);
    pCurve->m_bInteger = true;
    pCurve->m_fValue = 3.0f;
    CStiSpline* pRow = Row({pCurve});
    ASSERT_NE(pRow->m_pThumbWheel, nullptr);
    EXPECT_EQ(Spin(pRow)->decimals(), 0);
    // The 45 pixels take the value from 3 to 5. At the hundredth per pixel of a real curve it
    // would reach just 3.45, which a whole-number curve could not show as a change.
    Drag(pRow->m_pThumbWheel, 45, 3);
    EXPECT_FLOAT_EQ(pCurve->m_fValue, 5.0f);
    EXPECT_EQ(Spin(pRow)->text(), "5");
    EXPECT_EQ(Labels(), std::vector<std::string>({"property change"}));

    // A real curve: a hundredth per pixel, one undo entry for the drag.
    m_cToolbox.Clear();
    pCurve->m_bInteger = false;
    pCurve->m_fValue = 1.0f;
    pRow = Row({pCurve});
    Drag(pRow->m_pThumbWheel, 30, 3);
    // 30 pixels at 0.01 each add 0.3 to the 1. The three mouse moves belong to one drag and so
    // share one entry.
    EXPECT_NEAR(pCurve->m_fValue, 1.3f, 1e-5f);
    EXPECT_EQ(Labels(), std::vector<std::string>({"property change"}));
    // The flag that marks a drag in progress must be down after the release, so that the next drag
    // records an entry again.
    EXPECT_FALSE(pRow->m_bSpinning);
}

TEST_F(StiSplineTest, TheSliderMovesEveryValueWithoutEntriesOfItsOwn)
{
    std::vector<OrlProperty*> vCurves = {Curve(m_pTrunk), Curve(m_pBranches)};
    for (OrlProperty* pProperty : vCurves)
    {
        static_cast<CSplineProperty*>(pProperty)->m_fValueMin = 0.0f;
        static_cast<CSplineProperty*>(pProperty)->m_fValueMax = 2.0f;
    }
    CStiSpline* pRow = Row(vCurves);
    ASSERT_NE(pRow->m_pSlider, nullptr);
    // Position 250 of 1000 is a quarter of the range from 0 to 2, so both curves get 0.5 and the
    // spin box follows.
    pRow->m_pSlider->setValue(250);
    for (OrlProperty* pProperty : vCurves)
        EXPECT_FLOAT_EQ(static_cast<CSplineProperty*>(pProperty)->m_fValue, 0.5f);
    EXPECT_DOUBLE_EQ(Spin(pRow)->value(), 0.5);
    EXPECT_TRUE(Labels().empty());
}

// Each edit reads the properties back, so that their generators react (and the model recomputes) at once
// rather than at the next read of some other property.
TEST_F(StiSplineTest, EveryEditLetsTheGeneratorsCalculateAtOnce)
{
    const struct
    {
        const char* m_pEdit;
        // Sets up the property before the row is made, because the range and the list flag decide
        // which controls the row gets.
        std::function<void(CSplineProperty&)> m_fnPrepare;
        std::function<void(CStiSpline&)> m_fnEdit;
    } asCases[] = {
        {"typed value", [](CSplineProperty&) {}, [](CStiSpline& cRow) { Type(Spin(&cRow), "4.5"); }},
        {"thumb wheel", [](CSplineProperty&) {}, [](CStiSpline& cRow) { Drag(cRow.m_pThumbWheel, 30, 3); }},
        {"slider",
         [](CSplineProperty& cCurve)
         {
             cCurve.m_fValueMin = 0.0f;
             cCurve.m_fValueMax = 2.0f;
         },
         [](CStiSpline& cRow) { cRow.m_pSlider->setValue(250); }},
        {"enable box", [](CSplineProperty&) {}, [](CStiSpline& cRow) { cRow.m_pEnableCheck->click(); }},
        {"enable list",
         [](CSplineProperty& cCurve)
         {
             cCurve.m_bHasEnabledCombo = true;
             // Starts the list at entry 0 so that choosing entry 2 is a real change; a combo box
             // sends no change signal when the index stays the same.
             cCurve.m_nEnabledCombo = 0;
         },
         [](CStiSpline& cRow) { cRow.m_pEnableCombo->setCurrentIndex(2); }},
        {"randomize", [](CSplineProperty&) {}, [](CStiSpline& cRow) { cRow.Randomize(); }},
    };
    int nCase = 0;
    for (const auto& sCase : asCases)
    {
        m_cToolbox.Clear();
        // A new name for each case gives a new property, so nothing set by an earlier case carries
        // over.
        const std::string strName = "Shape:Curve " + std::to_string(nCase++);
        std::vector<OrlProperty*> vCurves;
        for (CGenerator* pGenerator : {m_pTrunk, m_pBranches})
        {
            CSplineProperty* pCurve = Curve(pGenerator, strName);
            sCase.m_fnPrepare(*pCurve);
            vCurves.push_back(pCurve);
            // Creating and preparing the curve may leave the generator dirty. It is calculated
            // here so that the check before the edit starts from a clean state.
            pGenerator->CalculateIfDirty();
        }
        CStiSpline* pRow = Row(vCurves);
        for (CGenerator* pGenerator : {m_pTrunk, m_pBranches})
            ASSERT_FALSE(pGenerator->IsDirty()) << sCase.m_pEdit;
        sCase.m_fnEdit(*pRow);
        for (CGenerator* pGenerator : {m_pTrunk, m_pBranches})
            EXPECT_FALSE(pGenerator->IsDirty()) << sCase.m_pEdit << " on " << pGenerator->GetName();
    }
}

TEST_F(StiSplineTest, TheEnableListShowsGenForUnsetAndRecordsItsChanges)
{
    std::vector<OrlProperty*> vCurves;
    for (CGenerator* pGenerator : {m_pTrunk, m_pBranches})
    {
        CSplineProperty* pCurve = Curve(pGenerator);
        pCurve->m_bHasEnabledCombo = true;
        // -1 stands for a choice never made. Showing the row turns it into entry 0, "Gen", without
        // an undo entry, as the user has changed nothing.
        pCurve->m_nEnabledCombo = -1;
        vCurves.push_back(pCurve);
    }
    auto* pFirst = static_cast<CSplineProperty*>(vCurves[0]);
    auto* pSecond = static_cast<CSplineProperty*>(vCurves[1]);
    CStiSpline* pRow = Row(vCurves);
    ASSERT_NE(pRow->m_pEnableCombo, nullptr);
    EXPECT_EQ(pRow->m_pEnableCheck, nullptr);
    ASSERT_EQ(pRow->m_pEnableCombo->count(), 3);
    EXPECT_EQ(pRow->m_pEnableCombo->currentText(), "Gen");
    EXPECT_EQ(pFirst->m_nEnabledCombo, 0);
    EXPECT_TRUE(Labels().empty());

    // Choosing "False": every property, one entry each, and undone the list's earlier value is back.
    ResetHistory();
    dvtest::SysApp().Clear();
    // Sets the index directly. The row reacts to the combo box's change signal, so no popup has to
    // be opened.
    pRow->m_pEnableCombo->setCurrentIndex(2);
    EXPECT_EQ(pFirst->m_nEnabledCombo, 2);
    EXPECT_EQ(pSecond->m_nEnabledCombo, 2);
    EXPECT_EQ(Labels(), std::vector<std::string>(2, "property change"));
    m_cDocument.EndUndoBufferRecord();
    m_cDocument.Undo();
    for (CGenerator* pGenerator : {m_pTrunk, m_pBranches})
        EXPECT_NE(dynamic_cast<CSplineProperty*>(pGenerator->GetProperty("Shape:Curve"))->m_nEnabledCombo, 2);

    // A document's value the list does not offer: no entry shown, the value kept until a choice.
    m_cToolbox.Clear();
    // The curve is fetched again because an undo has run since the old pointer was taken.
    pFirst = dynamic_cast<CSplineProperty*>(m_pTrunk->GetProperty("Shape:Curve"));
    pFirst->m_nEnabledCombo = 7;
    pRow = Row({pFirst});
    // Unlike -1, a value such as 7 is not replaced when the row is shown. The list has entries 0
    // to 2, so it shows none, and the document keeps its 7 until the user picks something.
    EXPECT_EQ(pRow->m_pEnableCombo->currentIndex(), -1);
    EXPECT_EQ(pFirst->m_nEnabledCombo, 7);
    pRow->m_pEnableCombo->setCurrentIndex(1);
    EXPECT_EQ(pFirst->m_nEnabledCombo, 1);
}

TEST_F(StiSplineTest, TheCurveButtonsOpenTheEditorOnEveryBoundCurve)
{
    CCurveRequests cRequests;
    // The third property is no curve. It is bound to the row like the others but must be missing
    // from the request, which is why two curves are expected from three properties.
    std::vector<OrlProperty*> vCurves = {Curve(m_pTrunk), Curve(m_pBranches),
                                         m_pTrunk->GetProperty("Shape:Length")};
    CStiSpline* pRow = Row(vCurves);
    OrlSysApp* pWas = OrlSysApp::m_pOrlSysApp;
    // The row sends its request through the global service pointer, so the recorder is put there
    // after the row is built and just for the clicks.
    OrlSysApp::m_pOrlSysApp = &cRequests;
    for (int nMode : {1, 2})
    {
        // Mode 1 asks for the parent curve and mode 2 for the profile curve.
        CSplineButton* pButton = nMode == 1 ? pRow->m_pParentButton : pRow->m_pProfileButton;
        QTest::mouseClick(pButton, Qt::LeftButton);
        EXPECT_EQ(cRequests.m_nMode, nMode);
        ASSERT_EQ(cRequests.m_vSplines.size(), 2u);
        EXPECT_EQ(cRequests.m_vSplines[0].m_pProperty, vCurves[0]);
        EXPECT_EQ(cRequests.m_vSplines[1].m_pProperty, vCurves[1]);
        // The editor is to open at the button's top right pixel, given in screen coordinates.
        EXPECT_EQ(cRequests.m_ptPos, pButton->mapToGlobal(QPoint(pButton->width() - 1, 0)));
        EXPECT_EQ(cRequests.m_fMin, 0.0f);
        EXPECT_EQ(cRequests.m_fMax, 1.0f);
        EXPECT_EQ(cRequests.m_nLevel, -1);
    }
    OrlSysApp::m_pOrlSysApp = pWas;
    EXPECT_EQ(cRequests.m_nCalls, 2);
}

TEST_F(StiSplineTest, TheVariancePopupIsMadeAtTheFirstRequestOnly)
{
    // The popup is shared by all rows and may exist already from an earlier test in the same run,
    // so the check compares with the state before and does not expect null.
    CVarianceSettingsDialog* pBefore = CStiSpline::VarianceDialog();
    CStiSpline* pRow = Row({Curve(m_pTrunk)});
    // Making and laying out rows makes no popup.
    EXPECT_EQ(CStiSpline::VarianceDialog(), pBefore);
    pRow->m_pVarianceButton->click();
    CVarianceSettingsDialog* pDialog = CStiSpline::VarianceDialog();
    ASSERT_NE(pDialog, nullptr);
    EXPECT_TRUE(pDialog->isVisible());
    // The popup belongs to the toolbox's window, not to the row, since rows come and go while the
    // popup is reused.
    EXPECT_EQ(pDialog->parentWidget(), m_cToolbox.window());
    ASSERT_EQ(pDialog->Splines().size(), 1u);
    pDialog->hide();
    pRow->m_pVarianceButton->click();
    // The second click must bring back the same popup object instead of making another.
    EXPECT_EQ(CStiSpline::VarianceDialog(), pDialog);
    pDialog->hide();
}

TEST_F(StiSplineTest, TheForceNameButtonShowsTheForceAndChoosesItsBehaviour)
{
    CForceObject* pForce = GeometryForce("Wall");
    pForce->GetProperty("Force:Color")->SetAsColor(0xff0a80c0u);
    std::vector<OrlProperty*> vCurves;
    for (CGenerator* pGenerator : {m_pTrunk, m_pBranches})
    {
        CSplineProperty* pCurve = pGenerator->GetForceProperty(0);
        ASSERT_NE(pCurve, nullptr);
        // This flag is what gives a row the force name button, and it is the mark of a curve that
        // links a generator to a force.
        ASSERT_TRUE(pCurve->m_bEnabledRebuildsBar);
        pCurve->m_bEnabled = true;
        // ID 0 is the first behaviour, so its name is the one expected in brackets behind the
        // force's name.
        pCurve->m_nForceBehaviorID = 0;
        vCurves.push_back(pCurve);
    }
    std::vector<CForceObject::SBehavior> vBehaviors;
    pForce->GetBehaviors(vBehaviors);
    ASSERT_EQ(vBehaviors.size(), 2u);
    CStiSpline* pRow = Row(vCurves, 500, QStringLiteral("Wall"));
    ASSERT_NE(pRow->m_pForceNameButton, nullptr);
    // ABGR 0xff0a80c0 is ARGB 0xffc0800a.
    EXPECT_EQ(pRow->m_pForceNameButton->styleSheet(), "border:none; border-left:3px solid #ffc0800a;");
    // Red is 02, green 01 and blue 00, which gives 0x00020100. It is written without leading zeros
    // and so ends up as #20100.
    EXPECT_EQ(CStiSpline::ForceColorStyle(0x00000102u), "border:none; border-left:3px solid #20100;");
    EXPECT_EQ(pRow->GetForceText(),
              QStringLiteral("Wall [%1]").arg(QString::fromStdString(vBehaviors[0].m_strName)));
    // The button shows the text shortened to its own width, so the expected text is shortened with
    // the same font and rectangle. The tool tip carries the name in full.
    EXPECT_EQ(pRow->m_pForceNameButton->text(),
              CScrollableToolboxItem::Elliditide(pRow->GetForceText(),
                                                 pRow->m_pForceNameButton->fontMetrics(),
                                                 pRow->m_pForceNameButton->geometry()));
    EXPECT_EQ(pRow->m_pForceNameButton->toolTip(), "Wall");

    // The menu: select, a header, one checkable entry per behaviour with the current one checked.
    QMenu cMenu;
    ASSERT_TRUE(pRow->FillBehaviorMenu(cMenu));
    const QList<QAction*> vActions = cMenu.actions();
    ASSERT_EQ(vActions.size(), 5);
    EXPECT_EQ(vActions[0]->text(), "Select force");
    // -1 can't be mistaken for a behaviour and marks the entry that selects the force.
    EXPECT_EQ(vActions[0]->data().toInt(), -1);
    EXPECT_TRUE(vActions[1]->isSeparator());
    // The header is an ordinary action that is disabled, so it can be read but not chosen.
    EXPECT_FALSE(vActions[2]->isEnabled());
    EXPECT_TRUE(vActions[3]->isChecked());
    EXPECT_FALSE(vActions[4]->isChecked());

    // The second behaviour, chosen from the menu: every generator's curve, a refill, one entry each.
    ResetHistory();
    dvtest::SysApp().Clear();
    const QString strSecond = QString::fromStdString(vBehaviors[1].m_strName);
    // Set up before the click, which blocks until the menu is closed.
    OnMenu([&](QMenu& cShown) { Choose(cShown, strSecond); });
    pRow->m_pForceNameButton->click();
    // The curve stores the behaviour's ID and not its place in the list, so the comparison uses
    // m_nHiddenId.
    for (OrlProperty* pProperty : vCurves)
        EXPECT_EQ(static_cast<CSplineProperty*>(pProperty)->m_nForceBehaviorID, vBehaviors[1].m_nHiddenId);
    ASSERT_FALSE(dvtest::SysApp().PropertyBarRedraws().empty());
    // Another behaviour asks for a refill of the property bar, where an ordinary enable box gets
    // by with a redraw.
    EXPECT_TRUE(dvtest::SysApp().PropertyBarRedraws().back().m_bRefill);
    EXPECT_EQ(Labels(), std::vector<std::string>(2, "property change"));
    m_cDocument.EndUndoBufferRecord();
    m_cDocument.Undo();
    for (CGenerator* pGenerator : {m_pTrunk, m_pBranches})
        EXPECT_EQ(pGenerator->GetForceProperty(0)->m_nForceBehaviorID, 0);

    // The force renamed away while the menu is open: nothing is written.
    m_cToolbox.Clear();
    // The curves are taken from the generators again after the undo before a new row is bound to
    // them.
    vCurves = {m_pTrunk->GetForceProperty(0), m_pBranches->GetForceProperty(0)};
    pRow = Row(vCurves, 500, QStringLiteral("Wall"));
    OnMenu(
        [&](QMenu& cShown)
        {
            // The rename happens inside the menu's event loop, after the entries were made. The
            // choice then refers to a force name the model no longer has, so the row must look the
            // force up again after the menu closes, write nothing and report it.
            pForce->SetName("Fence");
            Model().UpdateForcesOnGenerators();
            Choose(cShown, strSecond);
        });
    pRow->m_pForceNameButton->click();
    for (CGenerator* pGenerator : {m_pTrunk, m_pBranches})
        EXPECT_EQ(pGenerator->GetForceProperty(0)->m_nForceBehaviorID, 0);
    EXPECT_TRUE(dvtest::SysApp().Contains("no longer exists"));
}

TEST_F(StiSplineTest, AForceCurveOnANodeOrAnotherContainerNamesNoGenerator)
{
    // A node's force link finds the node's generator; a curve of a container that is neither is shown
    // without a colour, and its button does nothing.
    EXPECT_EQ(CStiSpline::GeneratorOf(nullptr), nullptr);
    // The curve sits on a node. GeneratorOf has to go from the node to the generator that holds
    // it, here the branches.
    CSplineProperty* pNodeCurve = m_pB1->CreateSplineProperty("Forces:Wind");
    ASSERT_NE(pNodeCurve, nullptr);
    EXPECT_EQ(CStiSpline::GeneratorOf(pNodeCurve), m_pBranches);
    CLooseContainer cLoose;
    auto* pLoose = new CSplineProperty("Forces:Loose", &cLoose);
    cLoose.AddProperty(pLoose);
    pLoose->m_bHasEnabled = true;
    // With this flag the row makes a force name button even though no generator stands behind the
    // curve, so colour and click both have to do without one.
    pLoose->m_bEnabledRebuildsBar = true;
    CStiSpline* pRow = Row({pLoose}, 500, QStringLiteral("Loose"));
    ASSERT_NE(pRow->m_pForceNameButton, nullptr);
    EXPECT_EQ(pRow->m_pForceNameButton->styleSheet(), "");
    pRow->m_pForceNameButton->click();
    EXPECT_TRUE(Labels().empty());
    // The container is local to this test while the toolbox lives on in the fixture. The row has
    // to go first, or it would stay bound to a curve whose container is gone.
    m_cToolbox.Clear();
}

// The seed is drawn once and then written to both curves, so generators edited together stay
// alike. It is a whole number from 0 up to but not including 30000, and each property gets its own
// undo entry.
TEST_F(StiSplineTest, RandomizeDrawsOneSeedForEveryProperty)
{
    CSplineProperty* pFirst = Curve(m_pTrunk);
    CSplineProperty* pSecond = Curve(m_pBranches);
    CStiSpline* pRow = Row({pFirst, pSecond});
    pRow->Randomize();
    EXPECT_EQ(pFirst->m_fValue, pSecond->m_fValue);
    EXPECT_GE(pFirst->m_fValue, 0.0f);
    EXPECT_LT(pFirst->m_fValue, 30000.0f);
    EXPECT_EQ(pFirst->m_fValue, std::floor(pFirst->m_fValue));
    EXPECT_EQ(Labels(), std::vector<std::string>(2, "randomize"));
}

// The program path is set to the app_data folder of the source tree. The icon is looked up in
// "../app_data" from there, which leads back to the same folder and its real picture.
TEST_F(StiSplineTest, TheVarianceMarkIsFoundBesideTheProgramFromAnyFolder)
{
    // The program started from another folder: the mark's picture is still found.
    dvtest::SysApp().SetExePath(std::string(DV_DATA_SOURCE_DIR) + "/app_data");
    const QString strWas = QDir::currentPath();
    // From the root folder a path relative to the working directory would find nothing, so the
    // picture loads only if its location is built from the program's path.
    ASSERT_TRUE(QDir::setCurrent(QDir::rootPath()));
    const QString strUrl = CStiSpline::VarianceIconUrl();
    // A pixmap is null when its file can't be read, which checks the picture itself and not merely
    // the text of the path.
    EXPECT_FALSE(QPixmap(strUrl).isNull()) << strUrl.toStdString();
    CStiSpline::m_bEditingVariance = true;
    CStiSpline* pRow = Row({Curve(m_pTrunk)});
    EXPECT_TRUE(Spin(pRow)->styleSheet().contains(QStringLiteral("url('%1')").arg(strUrl)));
    // The working directory belongs to the whole process, and other tests would look for their
    // files from the root folder if it stayed changed.
    QDir::setCurrent(strWas);
    dvtest::SysApp().SetExePath(std::string());
}
