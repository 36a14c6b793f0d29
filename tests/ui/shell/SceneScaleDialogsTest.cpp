// The scene-scaling forms and the unit factor: the scale field's limits (no factor of 0, at most 10000,
// five decimals) and the factors between the scene units.
#include "ui/shell/MainWindow.h"
#include "ui/shell/Ui_SceneScaleDialogs.h"

#include "framework/CAppPreferences.h"

#include <QComboBox>
#include <QDialog>
#include <QDoubleSpinBox>
#include <QLineEdit>
#include <QTest>

#include <gtest/gtest.h>

namespace
{
// Types a text into the scale field over what it holds and leaves it, as a person does.
double TypeScale(const char* szText)
{
    QDialog cDialog;
    Ui_ScaleDialog cForm;
    cForm.setupUi(&cDialog);
    cDialog.show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(&cDialog));
    cForm.m_pwScale->setFocus();
    cForm.m_pwScale->selectAll();
    QTest::keyClicks(cForm.m_pwScale, szText);
    QTest::keyClick(cForm.m_pwScale, Qt::Key_Return);
    cForm.m_pwScale->interpretText();
    return cForm.m_pwScale->value();
}
} // namespace

TEST(SceneScaleDialogs, TheScaleFieldTakesNoZeroAtMostTenThousandAndFiveDecimals)
{
    EXPECT_DOUBLE_EQ(2.0, TypeScale("2"));
    EXPECT_DOUBLE_EQ(0.00001, TypeScale("0.00001"));
    EXPECT_DOUBLE_EQ(10000.0, TypeScale("10000"));
    // What the field cannot take leaves a factor inside its range: never 0, never above 10000, never a
    // sixth decimal.
    for (const char* szTyped : {"0", "0.00000", "-3", "20000", "0.000015"})
    {
        const double dValue = TypeScale(szTyped);
        EXPECT_GE(dValue, Ui_ScaleDialog::c_dSmallestScale) << szTyped;
        EXPECT_LE(dValue, 10000.0) << szTyped;
        EXPECT_DOUBLE_EQ(dValue, QString::number(dValue, 'f', 5).toDouble()) << szTyped;
    }

    QDialog cDialog;
    Ui_ScaleDialog cForm;
    cForm.setupUi(&cDialog);
    EXPECT_EQ(5, cForm.m_pwScale->decimals());
    EXPECT_DOUBLE_EQ(10000.0, cForm.m_pwScale->maximum());
    EXPECT_GT(cForm.m_pwScale->minimum(), 0.0);
    EXPECT_DOUBLE_EQ(1.0, cForm.m_pwScale->value());
    EXPECT_EQ("Scene Scale", cDialog.windowTitle());
}

TEST(SceneScaleDialogs, TheUnitListsHoldTheUnitsInTheirTableOrder)
{
    QDialog cDialog;
    Ui_UnitConversionDialog cForm;
    cForm.setupUi(&cDialog);
    EXPECT_EQ("Scene Unit Conversion", cDialog.windowTitle());
    const char* aUnits[] = {"Kilometers", "Meters", "Centimeters", "Miles", "Yards", "Feet", "Inches"};
    for (QComboBox* pList : {cForm.m_pwConvertFrom, cForm.m_pwConvertTo})
    {
        ASSERT_EQ(7, pList->count());
        for (int n = 0; n < 7; ++n)
            EXPECT_EQ(aUnits[n], pList->itemText(n));
    }
}

TEST(SceneScaleDialogs, UnitFactors)
{
    using P = CAppPreferences;
    EXPECT_FLOAT_EQ(0.3048f, MainWindow::UnitConversionFactor(P::FOOT, P::METER));
    EXPECT_NEAR(3.2808, MainWindow::UnitConversionFactor(P::METER, P::FOOT), 1e-4);
    EXPECT_FLOAT_EQ(1000.0f, MainWindow::UnitConversionFactor(P::KILOMETER, P::METER));
    EXPECT_FLOAT_EQ(12.0f, MainWindow::UnitConversionFactor(P::FOOT, P::INCH));
    for (int n = 0; n < P::HEIGHT_INDICATOR_COUNT; ++n)
        EXPECT_FLOAT_EQ(1.0f, MainWindow::UnitConversionFactor(n, n));
}
