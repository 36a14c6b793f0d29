// The main window's image-data services: resampling of raw pixels for the images of the model.
#include "ui/shell/MainWindow.h"

#include <QImage>

#include <cstddef>
#include <cstring>

namespace
{
// The largest side an image may have; larger sizes are refused rather than allocated.
constexpr int c_nLargestSide = 16384;

bool IsUsableSize(int nWidth, int nHeight)
{
    return nWidth > 0 && nHeight > 0 && nWidth <= c_nLargestSide && nHeight <= c_nLargestSide;
}
} // namespace

unsigned char* MainWindow::ResizeImageData(int nWidth, int nHeight, int nChannels, const unsigned char* pData,
                                           int nNewWidth, int nNewHeight) const
{
    if (pData == nullptr || (nChannels != 3 && nChannels != 4) || !IsUsableSize(nWidth, nHeight) ||
        !IsUsableSize(nNewWidth, nNewHeight))
        return nullptr;
    const std::size_t uiNewBytes =
        static_cast<std::size_t>(nNewWidth) * static_cast<std::size_t>(nNewHeight) * nChannels;
    if (nNewWidth == nWidth && nNewHeight == nHeight)
    {
        unsigned char* pCopy = new unsigned char[uiNewBytes];
        std::memcpy(pCopy, pData, uiNewBytes);
        return pCopy;
    }

    // Colour and alpha are scaled as two opaque images, so that colour is averaged without alpha
    // weighting and alpha as a grey level of its own. The bytes are carried through by position.
    const bool bAlpha = nChannels == 4;
    QImage cColor(nWidth, nHeight, QImage::Format_ARGB32);
    QImage cAlpha = bAlpha ? QImage(nWidth, nHeight, QImage::Format_ARGB32) : QImage();
    if (cColor.isNull() || (bAlpha && cAlpha.isNull()))
        return nullptr;
    for (int y = 0; y < nHeight; ++y)
    {
        const unsigned char* pSource = pData + static_cast<std::size_t>(y) * nWidth * nChannels;
        unsigned char* pColor = cColor.scanLine(y);
        unsigned char* pAlphaRow = bAlpha ? cAlpha.scanLine(y) : nullptr;
        for (int x = 0; x < nWidth; ++x, pSource += nChannels, pColor += 4)
        {
            pColor[0] = pSource[0];
            pColor[1] = pSource[1];
            pColor[2] = pSource[2];
            pColor[3] = 255;
            if (pAlphaRow != nullptr)
            {
                pAlphaRow[0] = pAlphaRow[1] = pAlphaRow[2] = pSource[3];
                pAlphaRow[3] = 255;
                pAlphaRow += 4;
            }
        }
    }
    const QImage cScaledColor =
        cColor.scaled(nNewWidth, nNewHeight, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    const QImage cScaledAlpha =
        bAlpha ? cAlpha.scaled(nNewWidth, nNewHeight, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
               : QImage();
    if (cScaledColor.width() != nNewWidth || cScaledColor.height() != nNewHeight ||
        (bAlpha && (cScaledAlpha.width() != nNewWidth || cScaledAlpha.height() != nNewHeight)))
        return nullptr;

    unsigned char* pResult = new unsigned char[uiNewBytes];
    for (int y = 0; y < nNewHeight; ++y)
    {
        const unsigned char* pColor = cScaledColor.constScanLine(y);
        const unsigned char* pAlphaRow = bAlpha ? cScaledAlpha.constScanLine(y) : nullptr;
        unsigned char* pTarget = pResult + static_cast<std::size_t>(y) * nNewWidth * nChannels;
        for (int x = 0; x < nNewWidth; ++x, pColor += 4, pTarget += nChannels)
        {
            pTarget[0] = pColor[0];
            pTarget[1] = pColor[1];
            pTarget[2] = pColor[2];
            if (pAlphaRow != nullptr)
                pTarget[3] = pAlphaRow[4 * x];
        }
    }
    return pResult;
}
