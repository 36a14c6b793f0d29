// The screenshot options dialog and the render-sequence form, shown and driven with the mouse and the
// keyboard: the aspect lock with the ratio of the last show, the coupled timing, the ground left out with
// alpha or streak colours, the background picker, "To clipboard", the material form and the stored
// preferences it reads.
#include "ui/dialogs/CRenderSequenceDialog.h"
#include "ui/dialogs/CScreenshotDialog.h"

#include "ui/widgets/CColorButton.h"
#include "ui/widgets/CMiniColorDialog.h"

#include "tests/support/FormInput.h"
#include "tests/support/ModalDialogDriver.h"

#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QPushButton>
#include <QSettings>
#include <QTest>

#include <gtest/gtest.h>

using dvtest::Child;

namespace
{
class ScreenshotDialogTest : public testing::Test
{
protected:
    void SetUp() override { QSettings().clear(); }
    void TearDown() override { QSettings().clear(); }

    void Show()
    {
        m_cDialog.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&m_cDialog));
    }
    QDoubleSpinBox* Spin(const char* pszName) { return Child<QDoubleSpinBox>(m_cDialog, pszName); }
    QCheckBox* Box(const char* pszName) { return Child<QCheckBox>(m_cDialog, pszName); }

    CScreenshotDialog m_cDialog;
};
} // namespace

TEST_F(ScreenshotDialogTest, TheAspectLockKeepsTheRatioOfTheLastShowAndTheLargerSideDrives)
{
    Spin("m_pwWidth")->setValue(800);
    Spin("m_pwHeight")->setValue(400);
    Show();
    // Unlocked, the sides change on their own.
    dvtest::TypeOver(Spin("m_pwWidth"), "1000");
    EXPECT_EQ(Spin("m_pwHeight")->value(), 400.0);
    // Locking re-derives the smaller side from the larger one, with the 2:1 of the show.
    dvtest::ClickIndicator(Box("m_pwAspect"));
    EXPECT_EQ(Spin("m_pwHeight")->value(), 500.0);
    dvtest::TypeOver(Spin("m_pwHeight"), "300");
    EXPECT_EQ(Spin("m_pwWidth")->value(), 600.0);
}

TEST_F(ScreenshotDialogTest, FrameRateAndLengthFollowEachOtherThroughTheFrameCountAndZeroGivesZero)
{
    m_cDialog.SetNumFrames(120);
    Box("m_pwWind")->setChecked(true);
    Show();
    EXPECT_FALSE(Spin("m_pwFrames")->isEnabled());
    EXPECT_FALSE(Child<QLabel>(m_cDialog, "m_pwFramesLabel")->isEnabled());
    // A given frame count hides "To clipboard".
    EXPECT_FALSE(Child<QPushButton>(m_cDialog, "m_pwClipboard")->isVisible());
    dvtest::TypeOver(Spin("m_pwFrameRate"), "24");
    EXPECT_EQ(Spin("m_pwLength")->value(), 5.0);
    dvtest::TypeOver(Spin("m_pwLength"), "4");
    EXPECT_EQ(Spin("m_pwFrameRate")->value(), 30.0);
    dvtest::TypeOver(Spin("m_pwFrameRate"), "0");
    EXPECT_EQ(Spin("m_pwLength")->value(), 0.0);
    dvtest::TypeOver(Spin("m_pwFrameRate"), "10");
    dvtest::TypeOver(Spin("m_pwLength"), "0");
    EXPECT_EQ(Spin("m_pwFrameRate")->value(), 0.0);

    // Without wind, frame rate and length are not chosen.
    dvtest::ClickIndicator(Box("m_pwWind"));
    EXPECT_FALSE(Spin("m_pwFrameRate")->isEnabled());
    EXPECT_FALSE(Child<QLabel>(m_cDialog, "m_pwLengthLabel")->isEnabled());
}

TEST_F(ScreenshotDialogTest, AlphaOrStreakColoursLeaveTheGroundOutUntilBothAreOff)
{
    Box("m_pwShadow")->setChecked(true);
    Show();
    EXPECT_TRUE(Box("m_pwShadow")->isEnabled());
    dvtest::ClickIndicator(Box("m_pwAlpha"));
    EXPECT_FALSE(Box("m_pwShadow")->isChecked());
    EXPECT_FALSE(Box("m_pwShadow")->isEnabled());
    dvtest::ClickIndicator(Box("m_pwStreak"));
    dvtest::ClickIndicator(Box("m_pwAlpha"));
    EXPECT_FALSE(Box("m_pwShadow")->isEnabled());
    dvtest::ClickIndicator(Box("m_pwStreak"));
    EXPECT_TRUE(Box("m_pwShadow")->isEnabled());
    EXPECT_TRUE(Child<QLabel>(m_cDialog, "m_pwShadowLabel")->isEnabled());
    EXPECT_FALSE(Box("m_pwShadow")->isChecked());
}

TEST_F(ScreenshotDialogTest, TheBackgroundButtonOpensThePickerOnItsColour)
{
    Show();
    CColorButton* pButton = Child<CColorButton>(m_cDialog, "m_pwBackground");
    EXPECT_EQ(pButton->GetColor(), QColor(Qt::gray));
    QTest::mouseClick(pButton, Qt::LeftButton);
    CMiniColorDialog* pPicker = m_cDialog.findChild<CMiniColorDialog*>();
    ASSERT_NE(nullptr, pPicker);
    EXPECT_TRUE(pPicker->isVisible());
    EXPECT_EQ(pPicker->GetColor(), QColor(Qt::gray));
    pPicker->SetColor(QColor(10, 200, 30));
    EXPECT_EQ(pButton->GetColor().rgb(), qRgb(10, 200, 30));
    pPicker->hide();
}

TEST_F(ScreenshotDialogTest, ToClipboardAcceptsWithTheClipboardResultAndOkWithout)
{
    const struct
    {
        bool m_bClipboard;
    } asCases[] = {{true}, {false}};
    for (const auto& c : asCases)
    {
        CScreenshotDialog cDialog;
        dvtest::ModalDialogDriver<CScreenshotDialog> cDriver(
            [&](CScreenshotDialog& cShown)
            {
                if (c.m_bClipboard)
                    QTest::mouseClick(Child<QPushButton>(cShown, "m_pwClipboard"), Qt::LeftButton);
                else
                    QTest::mouseClick(
                        Child<QDialogButtonBox>(cShown, "buttonBox")->button(QDialogButtonBox::Ok),
                        Qt::LeftButton);
            });
        EXPECT_EQ(cDialog.exec(), QDialog::Accepted);
        EXPECT_EQ(cDialog.IsClipboard(), c.m_bClipboard);
    }
}

TEST_F(ScreenshotDialogTest, TheMaterialFormReadsItsStoredSizeAndShowsTheTransmissionScalarAndTheNote)
{
    {
        QSettings cSettings;
        cSettings.setValue("preferences/export_material_width", 512);
        cSettings.setValue("preferences/export_material_aspect_ratio", true);
        cSettings.setValue("preferences/export_material_transmission_scalar", 2.5);
        cSettings.setValue("preferences/export_sequence_frame_rate", 60.0f);
    }
    m_cDialog.SetMaterialMode(true);
    Show();
    EXPECT_EQ(Spin("m_pwWidth")->value(), 512.0);
    EXPECT_EQ(Spin("m_pwHeight")->value(), 1024.0);
    EXPECT_TRUE(Box("m_pwAspect")->isChecked());
    EXPECT_EQ(Spin("m_pwTransmissionMaskScalar")->value(), 2.5);
    EXPECT_EQ(Spin("m_pwFrameRate")->value(), 60.0);
    EXPECT_TRUE(Spin("m_pwTransmissionMaskScalar")->isVisible());
    EXPECT_TRUE(Child<QLabel>(m_cDialog, "m_pwClipboardNote2")->isVisible());
    EXPECT_FALSE(Box("m_pwAlpha")->isVisible());
    EXPECT_FALSE(Child<QLabel>(m_cDialog, "m_pwShadowLabel")->isVisible());
    EXPECT_FALSE(Child<QPushButton>(m_cDialog, "m_pwClipboard")->isVisible());
    // Nothing is written back.
    EXPECT_FALSE(QSettings().contains("preferences/export_material_height"));
}

TEST(RenderSequenceDialog, TheTimingFormSavesOrCancels)
{
    for (const bool bSave : {true, false})
    {
        CRenderSequenceDialog cDialog;
        EXPECT_EQ(cDialog.windowTitle(), "Render Sequence");
        for (const char* pszName : {"m_pwFrameRate", "m_pwLength", "m_pwFrames"})
            Child<QDoubleSpinBox>(cDialog, pszName);
        dvtest::ModalDialogDriver<CRenderSequenceDialog> cDriver(
            [&](CRenderSequenceDialog& cShown)
            {
                QDialogButtonBox* pBox = Child<QDialogButtonBox>(cShown, "m_pwButtonBox");
                QTest::mouseClick(pBox->button(bSave ? QDialogButtonBox::Save : QDialogButtonBox::Cancel),
                                  Qt::LeftButton);
            });
        EXPECT_EQ(cDialog.exec(), bSave ? QDialog::Accepted : QDialog::Rejected);
    }
}
