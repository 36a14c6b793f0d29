#pragma once
// Pixel checks on grabs of shown widgets, beside the reference-image comparison: one pixel's colour
// within a tolerance per channel.

#include <QColor>
#include <QImage>

#include <gtest/gtest.h>

class QWidget;

namespace dvtest
{
// Success when every channel of the pixel at (x, y) differs from cExpected by at most nTolerance.
testing::AssertionResult PixelNear(const QImage& cImage, int x, int y, const QColor& cExpected,
                                   int nTolerance = 2);
// The widget drawn as it is shown (its OpenGL children included), in ARGB32.
QImage GrabWindow(QWidget& cWidget);
} // namespace dvtest
