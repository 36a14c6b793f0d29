#include "tests/support/GrabPixels.h"

#include <QApplication>
#include <QWidget>

#include <cstdlib>

namespace dvtest
{
testing::AssertionResult PixelNear(const QImage& cImage, int x, int y, const QColor& cExpected,
                                   int nTolerance)
{
    if (x < 0 || y < 0 || x >= cImage.width() || y >= cImage.height())
        return testing::AssertionFailure() << "(" << x << ", " << y << ") lies outside the " << cImage.width()
                                           << " x " << cImage.height() << " image";
    const QColor cActual = cImage.pixelColor(x, y);
    const int anDiff[] = {cActual.red() - cExpected.red(), cActual.green() - cExpected.green(),
                          cActual.blue() - cExpected.blue()};
    for (int nDiff : anDiff)
    {
        if (std::abs(nDiff) > nTolerance)
            return testing::AssertionFailure()
                   << "pixel (" << x << ", " << y << ") is " << cActual.name().toStdString() << ", expected "
                   << cExpected.name().toStdString() << " within " << nTolerance;
    }
    return testing::AssertionSuccess();
}

QImage GrabWindow(QWidget& cWidget)
{
    QApplication::processEvents();
    // The widget renders itself, its OpenGL children included: other windows on the same display (tests
    // running side by side) cannot show through as they would in a grab of the screen.
    return cWidget.grab().toImage().convertToFormat(QImage::Format_ARGB32);
}
} // namespace dvtest
