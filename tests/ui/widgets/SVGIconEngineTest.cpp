/*
 * Renders icon engines to 16 x 16 images through Render and checks their pixels. One engine gets
 * its drawing as SVG text, the other a file name that leads nowhere. The given colour must replace
 * the drawing's own red, disabled mode must use the palette's text colour, and a clone must draw
 * the same image as its source.
 */
#include "ui/widgets/CSVGIconEngine.h"

#include <QGuiApplication>
#include <QIcon>
#include <QImage>
#include <QPalette>
#include <QPixmap>

#include <gtest/gtest.h>

namespace
{
// A 16 x 16 image with a red square over its left half.
const char* const c_pHalfSquare = R"(<svg xmlns="http://www.w3.org/2000/svg" width="16" height="16">
<rect x="0" y="0" width="8" height="16" fill="#ff0000"/></svg>)";

QImage Render(QIconEngine& cEngine, QIcon::Mode eMode)
{
    // One fixed format lets two renderings be compared as whole images, since QImage's comparison
    // looks at the format too.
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
    // QColor::rgb() reports full alpha, so the pixel's alpha is forced to 255 and only the colour
    // counts.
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
