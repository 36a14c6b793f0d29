#include "ui/shell/CSVGIconEngine.h"
#include "ui/shell/MainWindow.h"

#include "tests/support/TestSysApp.h"

#include <QApplication>
#include <QFile>
#include <QIcon>
#include <QImage>
#include <QPalette>
#include <QPixmap>

#include <gtest/gtest.h>

TEST(StyleSheetLengths, ScalesEveryPixelLengthOnce)
{
    struct SCase
    {
        const char* m_pIn;
        float m_fScale;
        const char* m_pOut;
    };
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
    strSheet.replace(" :", ":").replace(": ", ":");
    ASSERT_TRUE(strSheet.contains("px"));

    EXPECT_EQ(MainWindow::ScaleStyleSheetLengths(strSheet, 1.0f), qApp->styleSheet());
    EXPECT_EQ(11, QApplication::font().pixelSize());
    EXPECT_EQ(11, cWindow.font().pixelSize());

    cWindow.Preferences().m_fDisplayScaling = 0.5f;
    cWindow.SlotChangeTheme(0);
    EXPECT_EQ(MainWindow::ScaleStyleSheetLengths(strSheet, 2.0f), qApp->styleSheet());
}

namespace
{
// A 16 x 16 image with a red square over its left half.
const char* const c_pHalfSquare = R"(<svg xmlns="http://www.w3.org/2000/svg" width="16" height="16">
<rect x="0" y="0" width="8" height="16" fill="#ff0000"/></svg>)";

QImage Render(QIconEngine& cEngine, QIcon::Mode eMode)
{
    return cEngine.pixmap(QSize(16, 16), eMode, QIcon::Off).toImage().convertToFormat(QImage::Format_ARGB32);
}
} // namespace

TEST(SVGIconEngine, TintsTheShapeAndKeepsTheRestTransparent)
{
    CSVGIconEngine cEngine(QByteArray(c_pHalfSquare), QColor(0, 0, 255));
    const QImage cImage = Render(cEngine, QIcon::Normal);
    ASSERT_EQ(QSize(16, 16), cImage.size());
    EXPECT_EQ(qRgba(0, 0, 255, 255), cImage.pixel(2, 8));
    EXPECT_EQ(0, qAlpha(cImage.pixel(13, 8)));

    const QColor cDisabled = QGuiApplication::palette().color(QPalette::Disabled, QPalette::ButtonText);
    const QImage cGrey = Render(cEngine, QIcon::Disabled);
    EXPECT_EQ(cDisabled.rgb(), cGrey.pixel(2, 8) | 0xff000000u);
    EXPECT_EQ(0, qAlpha(cGrey.pixel(13, 8)));

    // An icon owns its engine; a copy made through clone draws the same.
    QIcon cIcon(cEngine.clone());
    const QImage cFromIcon = cIcon.pixmap(QSize(16, 16)).toImage().convertToFormat(QImage::Format_ARGB32);
    EXPECT_EQ(cImage, cFromIcon);
}

TEST(SVGIconEngine, AMissingFileDrawsNothing)
{
    CSVGIconEngine cEngine(QString("no such icon"), QColor(255, 255, 255));
    EXPECT_TRUE(cEngine.Svg().isEmpty());
    const QImage cImage = Render(cEngine, QIcon::Normal);
    for (int y = 0; y < cImage.height(); ++y)
        for (int x = 0; x < cImage.width(); ++x)
            ASSERT_EQ(0, qAlpha(cImage.pixel(x, y))) << x << "," << y;
}
