#pragma once
// A button's icon as the 16 x 16 picture it is shown at (ARGB32; null when the icon has no picture), and
// how much of a picture is drawn: its pixels more than half opaque.

#include <QAbstractButton>
#include <QIcon>
#include <QImage>
#include <QPixmap>

namespace dvtest
{
inline QImage ButtonPicture(const QAbstractButton& cButton)
{
    return cButton.icon().pixmap(16, 16).toImage().convertToFormat(QImage::Format_ARGB32);
}

inline int DrawnPixels(const QImage& cPicture)
{
    int nDrawn = 0;
    for (int y = 0; y < cPicture.height(); ++y)
        for (int x = 0; x < cPicture.width(); ++x)
            nDrawn += qAlpha(cPicture.pixel(x, y)) > 128 ? 1 : 0;
    return nDrawn;
}
} // namespace dvtest
