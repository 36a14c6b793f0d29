#pragma once
// Pixel counts on drawn images: of objects over a black background, the pixels that are drawn at all and
// of those the yellow ones (selection colour); of any image, the pixels near a colour.

#include <QImage>
#include <QRect>

#include <cstdlib>

namespace dvtest
{
inline void CountLitAndYellow(const QImage& cImage, int& nLit, int& nYellow)
{
    nLit = 0;
    nYellow = 0;
    for (int y = 0; y < cImage.height(); ++y)
        for (int x = 0; x < cImage.width(); ++x)
        {
            const QRgb c = cImage.pixel(x, y);
            nLit += (c & 0xFFFFFFu) != 0u ? 1 : 0;
            nYellow += qRed(c) > 128 && qGreen(c) > 128 && qBlue(c) < 64 ? 1 : 0;
        }
}

// The pixels of the image (of cArea within it, when given) whose every channel is within nTolerance of
// the colour's.
inline int PixelsNear(const QImage& cImage, QRgb uiColour, int nTolerance, const QRect& cArea = QRect())
{
    const QRect cIn = cArea.isNull() ? cImage.rect() : cArea & cImage.rect();
    int nCount = 0;
    for (int y = cIn.top(); y <= cIn.bottom(); ++y)
        for (int x = cIn.left(); x <= cIn.right(); ++x)
        {
            const QRgb c = cImage.pixel(x, y);
            nCount += std::abs(qRed(c) - qRed(uiColour)) <= nTolerance &&
                              std::abs(qGreen(c) - qGreen(uiColour)) <= nTolerance &&
                              std::abs(qBlue(c) - qBlue(uiColour)) <= nTolerance
                          ? 1
                          : 0;
        }
    return nCount;
}
} // namespace dvtest
