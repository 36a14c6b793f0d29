/*
 * Checks how pixel lengths in style sheet text are scaled, and which sheet and font size a window
 * gives the application. The table pins ScaleStyleSheetLengths on its own; the window test then
 * uses that function to build its expected sheets, so it relies on the table's results.
 */
#include "ui/shell/MainWindow.h"

#include "tests/support/TestSysApp.h"

#include <QApplication>
#include <QFile>

#include <gtest/gtest.h>

TEST(StyleSheetLengths, ScalesEveryPixelLengthOnce)
{
    struct SCase
    {
        const char* m_pIn;
        float m_fScale;
        const char* m_pOut;
    };
    // Halves show the rounding: 3 x 1.5 = 4.5 gives 4 and 0.5 x 1 gives 0, so rounding halves up
    // would fail.
    const SCase aCases[] = {
        {"a{width:10.5px}", 2.0f, "a{width:21px}"},
        {"a{width:3px}", 1.5f, "a{width:4px}"},
        {"a{width:1px}", 2.0f, "a{width:2px}"},
        // Unscaled, only the rounding applies.
        {"a{width:2px;height:0.5px}", 1.0f, "a{width:2px;height:0px}"},
        // A "px" with no digits before it gets a 0.
        {"a{margin:px}", 2.0f, "a{margin:0px}"},
        {"px", 3.0f, "0px"},
        // Numbers that grow or shrink do not hide or repeat the next length.
        {"1px 2px 3px", 20.0f, "20px 40px 60px"},
        {"10.5px;2px", 2.0f, "21px;4px"},
        {"99px", 3.0f, "297px"},
        {"no lengths", 2.0f, "no lengths"},
        // An unreadable run counts as 0.
        {"1.2.3px", 2.0f, "0px"},
    };
    for (const SCase& c : aCases)
        EXPECT_EQ(QString(c.m_pOut), MainWindow::ScaleStyleSheetLengths(QString(c.m_pIn), c.m_fScale))
            << c.m_pIn;
}

namespace
{
class Theme : public testing::Test
{
protected:
    void TearDown() override
    {
        // Both settings are process-wide and the test's window is already destroyed here, so later
        // tests start from the shared object and an empty sheet.
        OrlSysApp::m_pOrlSysApp = &dvtest::SysApp();
        qApp->setStyleSheet(QString());
    }
};
} // namespace

TEST_F(Theme, AppliesTheScaledStyleSheetAndTheFont)
{
    MainWindow cWindow(false, true);
    QFile cFile(QString::fromStdString(cWindow.GetExePath() + "/../app_data/style.css"));
    ASSERT_TRUE(cFile.open(QIODevice::ReadOnly | QIODevice::Text));
    QString strSheet = QString::fromLatin1(cFile.readAll());
    // The applied sheet has no blanks beside its colons, so the file's text must lose them before
    // the comparison.
    strSheet.replace(" :", ":").replace(": ", ":");
    ASSERT_TRUE(strSheet.contains("px"));

    EXPECT_EQ(MainWindow::ScaleStyleSheetLengths(strSheet, 1.0f), qApp->styleSheet());
    EXPECT_EQ(11, QApplication::font().pixelSize());
    EXPECT_EQ(11, cWindow.font().pixelSize());

    // The sheet scales by the inverse of this preference: 1 / 0.5 = 2.
    cWindow.Preferences().m_fDisplayScaling = 0.5f;
    cWindow.SlotChangeTheme(0);
    EXPECT_EQ(MainWindow::ScaleStyleSheetLengths(strSheet, 2.0f), qApp->styleSheet());
}
