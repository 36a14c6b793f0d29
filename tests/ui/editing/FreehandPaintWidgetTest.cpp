// The paint panel on a node manipulator: the brush sliders both ways, the actions, the channel mask, the
// colour that Set paints through the shared picker, and a refresh without a manipulator.

#include "ui/editing/CFreehandPaintWidget.h"
#include "ui/editing/CNodeManipulator.h"
#include "ui/editing/Ui_CFreehandPaintWidget.h"
#include "ui/widgets/CColorButton.h"
#include "ui/widgets/CDoubleSpinBox.h"

#include "tests/support/TestSysApp.h"

#include <QCheckBox>
#include <QLabel>
#include <QMetaObject>
#include <QPushButton>
#include <QSlider>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace
{
// Drives a real, shown paint panel with simulated clicks and keys and compares its controls with
// the fields of one manipulator. Values travel both ways: a control writes to the manipulator when
// it changes, while a value set on the manipulator reaches the controls at the next UpdateGUI(),
// so the tests set, refresh and then look. The panel gets its manipulator through a callback, and
// clearing m_bManipulator makes that callback return null in the middle of a test. SetUp and
// TearDown clear the shared application object around each test.
class FreehandPaintWidget : public testing::Test
{
protected:
    void SetUp() override
    {
        dvtest::SysApp().Clear();
        m_pPanel = std::make_unique<CFreehandPaintWidget>();
        m_pPanel->SetManipulatorSource([this]() { return m_bManipulator ? &m_cManipulator : nullptr; });
        m_pPanel->show();
    }
    void TearDown() override
    {
        // The panel goes while the manipulator its callback hands out still exists.
        m_pPanel.reset();
        dvtest::SysApp().Clear();
    }
    Ui_CFreehandPaintWidget& Ui() { return m_pPanel->Form(); }
    // The indicator of a check box without text, at its left end.
    static void Tick(QCheckBox* pBox)
    {
        // A check box reacts only over its indicator and label, so a click in the middle of a wide
        // box without text could miss.
        QTest::mouseClick(pBox, Qt::LeftButton, Qt::NoModifier, QPoint(6, pBox->height() / 2));
    }

    CNodeManipulator m_cManipulator;
    bool m_bManipulator = true;
    std::unique_ptr<CFreehandPaintWidget> m_pPanel;
};

TEST_F(FreehandPaintWidget, TheSlidersShowTheBrushAndSetItBack)
{
    m_cManipulator.SetPaintBrushSize(0.5f);
    m_cManipulator.SetPaintBrushFalloff(0.25f);
    m_cManipulator.SetPaintBrushStrength(1.0f);
    m_pPanel->UpdateGUI();
    // The sliders end at 99, which stands for 1.0: 0.5 * 99 = 49.5 shows as 50, and 0.25 * 99 =
    // 24.75 as 25.
    EXPECT_EQ(Ui().m_pwBrushSize->value(), 50);
    EXPECT_EQ(Ui().m_pwBrushFalloff->value(), 25);
    EXPECT_EQ(Ui().m_pwBrushStrength->value(), 99);
    // The refresh wrote nothing back: 25 / 99 is not 0.25.
    EXPECT_EQ(m_cManipulator.GetPaintBrushFalloff(), 0.25f);

    Ui().m_pwBrushSize->setFocus();
    // End moves the slider to its maximum, and 99 / 99 gives exactly 1.0; Home gives exactly 0.
    QTest::keyClick(Ui().m_pwBrushSize, Qt::Key_End);
    EXPECT_EQ(m_cManipulator.GetPaintBrushSize(), 1.0f);
    QTest::keyClick(Ui().m_pwBrushSize, Qt::Key_Home);
    EXPECT_EQ(m_cManipulator.GetPaintBrushSize(), 0.0f);
}

TEST_F(FreehandPaintWidget, TheActionButtonsAreExclusiveAndEachWritesItsAction)
{
    struct SCase
    {
        // A pointer to member lets the table name a button of the form; Ui().*m_pButton finds it
        // in this test's panel.
        QPushButton* Ui_CFreehandPaintWidget::*m_pButton;
        int m_nOp;
    };
    // Neighbouring cases expect different operations, so a click that left m_ePaintOp alone would
    // fail at the next case.
    const SCase aCases[] = {{&Ui_CFreehandPaintWidget::m_pwSmoothCheck, 1},
                            {&Ui_CFreehandPaintWidget::m_pwSetCheck, 2},
                            {&Ui_CFreehandPaintWidget::m_pwPlusMinusCheck, 0}};
    for (const SCase& sCase : aCases)
    {
        QPushButton* pButton = Ui().*sCase.m_pButton;
        SCOPED_TRACE(pButton->text().toStdString());
        QTest::mouseClick(pButton, Qt::LeftButton);
        EXPECT_EQ(m_cManipulator.m_ePaintOp, sCase.m_nOp);
        int nChecked = 0;
        for (QPushButton* pAction : {Ui().m_pwPlusMinusCheck, Ui().m_pwSmoothCheck, Ui().m_pwSetCheck})
            nChecked += pAction->isChecked() ? 1 : 0;
        EXPECT_EQ(nChecked, 1);
    }
    // The loop ended with plus/minus checked, so the refresh has to move the check to Smooth by
    // itself.
    m_cManipulator.m_ePaintOp = 1;
    m_pPanel->UpdateGUI();
    EXPECT_TRUE(Ui().m_pwSmoothCheck->isChecked());
}

TEST_F(FreehandPaintWidget, TheChannelBoxesMakeTheMaskAndShowIt)
{
    // The channel boxes are visible only in colour mode, so this comes before they are clicked.
    m_pPanel->SetIsColor(true);
    m_cManipulator.m_nPaintChannels = 0;
    m_pPanel->UpdateGUI();
    Tick(Ui().m_pwG);
    // Each box is one bit of the mask: R is 1, G is 2 and B is 4. Ticking G turns 0 into 2, and B
    // then adds 4 to make 6.
    EXPECT_EQ(m_cManipulator.m_nPaintChannels, 2);
    Tick(Ui().m_pwB);
    EXPECT_EQ(m_cManipulator.m_nPaintChannels, 6);

    // 5 is 4 + 1, so B and R are shown ticked and G, whose bit is clear, loses its tick.
    m_cManipulator.m_nPaintChannels = 5;
    m_pPanel->UpdateGUI();
    EXPECT_TRUE(Ui().m_pwR->isChecked());
    EXPECT_FALSE(Ui().m_pwG->isChecked());
    EXPECT_TRUE(Ui().m_pwB->isChecked());
}

TEST_F(FreehandPaintWidget, ColourModeShowsTheButtonAndChannelsAndValueModeTheField)
{
    // False comes last, which leaves the panel in value mode for the field used after the loop.
    for (const bool bColor : {true, false})
    {
        m_pPanel->SetIsColor(bColor);
        EXPECT_EQ(Ui().m_pwSetColor->isVisible(), bColor);
        EXPECT_EQ(Ui().m_pwRGB->isVisible(), bColor);
        EXPECT_EQ(Ui().m_pwR->isVisible(), bColor);
        EXPECT_EQ(Ui().m_pwSetValue->isVisible(), !bColor);
    }
    Ui().m_pwSetValue->setValue(0.75);
    // 0.75 has an exact binary form, so the double from the field and the float compare equal.
    EXPECT_EQ(m_cManipulator.m_fPaintSetValue, 0.75f);
}

TEST_F(FreehandPaintWidget, TheColourButtonOpensTheSharedPickerWhoseColoursAreWritten)
{
    m_pPanel->SetIsColor(true);
    QObject* pReceiver = nullptr;
    std::string strSlot;
    QColor cShown;
    dvtest::SysApp().SetColorPicker(
        [&](const std::string&, const QColor& cColor, QObject* pTo, const char* pszSlot, const QPoint&)
        {
            cShown = cColor;
            pReceiver = pTo;
            strSlot = pszSlot;
        },
        [](QObject*, const char*) {});
    QTest::mouseClick(Ui().m_pwSetColor, Qt::LeftButton);
    // The call further down goes through this pointer, so a wrong receiver ends the test here.
    ASSERT_EQ(pReceiver, m_pPanel.get());
    // The leading 1 is what Qt's SLOT() macro puts before a signature.
    EXPECT_EQ(strSlot, "1ColorChanged(QColor)");
    EXPECT_EQ(cShown, Ui().m_pwSetColor->GetColor());

    // Calls the slot by name, as a picker would; invokeMethod returns false if the panel has no
    // such slot.
    ASSERT_TRUE(QMetaObject::invokeMethod(pReceiver, "ColorChanged", Q_ARG(QColor, QColor(255, 0, 0))));
    EXPECT_EQ(Ui().m_pwSetColor->GetColor(), QColor(255, 0, 0));
    // Channels go from 0..255 to 0..1: 255 becomes 1.0 and 0 stays 0.0.
    EXPECT_EQ(m_cManipulator.m_vPaintColor.x, 1.0f);
    EXPECT_EQ(m_cManipulator.m_vPaintColor.y, 0.0f);
}

TEST_F(FreehandPaintWidget, WithoutAManipulatorARefreshLeavesTheControlsAsTheyWere)
{
    m_cManipulator.SetPaintBrushSize(0.3f);
    m_pPanel->UpdateGUI();
    m_bManipulator = false;
    m_cManipulator.SetPaintBrushSize(0.9f);
    m_pPanel->UpdateGUI();
    // 0.3 * 99 = 29.7 shows as 30. Had the second refresh read the manipulator, 0.9 would show as
    // 89.
    EXPECT_EQ(Ui().m_pwBrushSize->value(), 30);
    // Nor do the controls write anywhere.
    QTest::mouseClick(Ui().m_pwClear, Qt::LeftButton);
    // A write would have stored 80 / 99, about 0.81, in place of 0.9.
    Ui().m_pwBrushSize->setValue(80);
    EXPECT_EQ(m_cManipulator.GetPaintBrushSize(), 0.9f);
}
} // namespace
