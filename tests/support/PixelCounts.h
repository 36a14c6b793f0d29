#pragma once
// Pixel counts on drawn images of objects over a black background: the pixels that are drawn at all,
// and of those the yellow ones (selection colour).

#include <QImage>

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
} // namespace dvtest
