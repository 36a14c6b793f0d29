#include "tests/support/GrabPixels.h"

#include <QApplication>
#include <QScreen>
#include <QWidget>
#include <QWindow>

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
    // The screen's pixels hold what the OpenGL children drew as well.
    QScreen* pScreen = cWidget.window()->windowHandle() ? cWidget.window()->windowHandle()->screen()
                                                        : QGuiApplication::primaryScreen();
    const QPoint cOrigin = cWidget.mapToGlobal(QPoint(0, 0));
    return pScreen->grabWindow(0, cOrigin.x(), cOrigin.y(), cWidget.width(), cWidget.height())
        .toImage()
        .convertToFormat(QImage::Format_ARGB32);
}
} // namespace dvtest
