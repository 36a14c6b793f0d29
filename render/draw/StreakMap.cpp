/*
 * Pads the colours of a render outward from its opaque parts, in two stages that run in order.
 * MakeStreakMap marks seeds from the opacity bytes, then sweeps the records so that Relax can hand
 * each pixel a nearer seed found by a neighbour. ApplyStreakMap divides the colours by the opacity
 * and then copies seed pixels over the pixels that point to them. The stages share only the map,
 * so both must be given the same opacity image.
 */
#include "render/draw/StreakMap.h"

#include <FreeImage.h>
#include <Imath/half.h>
#include <QImage>

#include <algorithm>
#include <cstddef>
#include <cstring>

namespace
{
// The neighbours in the order they are tried; a tie keeps the earlier one.
constexpr int c_aNeighbourX[8] = {-1, 1, 0, 0, -1, -1, 1, 1};
constexpr int c_aNeighbourY[8] = {0, 0, -1, 1, -1, 1, -1, 1};
// A multiple of four, so that each of the four scan directions gets the same number of sweeps,
// here 16 / 4 = 4.
constexpr int c_nSweeps = 16;

// The opacity image as raw RGB32 bytes; formats of another layout are converted once.
const QImage& AsRgb32(const QImage& image, QImage& converted)
{
    // The result refers either to image or to converted, so a caller keeps both alive for as long
    // as it reads pixels. The formats accepted as they are share one four-byte layout.
    const QImage::Format eFormat = image.format();
    if (eFormat == QImage::Format_RGB32 || eFormat == QImage::Format_ARGB32 ||
        eFormat == QImage::Format_ARGB32_Premultiplied)
        return image;
    converted = image.convertToFormat(QImage::Format_RGB32);
    return converted;
}

// Lets pixel (x, y) of pRow take a nearer seed from its neighbours. apRows holds the records of rows
// y - 1, y and y + 1 (null outside the image); apRows[1] is pRow.
void Relax(int x, int y, int nWidth, int* pRow, const int* const apRows[3])
{
    // Taken from the parameter pRow; the loop below reuses that name for the neighbour's row.
    int* pSelf = pRow + 3 * x;
    long long nBest = pSelf[2];
    // 0 is a seed and 1 is the least distance any other pixel can have, so neither can improve.
    if (nBest <= 1)
        return;
    for (int k = 0; k < 8; ++k)
    {
        const int nx = x + c_aNeighbourX[k];
        const int* pRow = apRows[c_aNeighbourY[k] + 1];
        if (nx < 0 || nx >= nWidth || !pRow)
            continue;
        const int* pOther = pRow + 3 * nx;
        // An unreached neighbour holds its own coordinates, which would otherwise pass for a seed
        // one step away.
        if (pOther[2] == c_nNoSeed)
            continue;
        // Measured afresh from the neighbour's seed to this pixel. For pixel (5, 5) and a
        // neighbour (4, 5) with seed (2, 4), dx = -3 and dy = -1 give 10.
        const long long dx = pOther[0] - x, dy = pOther[1] - y;
        const long long nDistance = dx * dx + dy * dy;
        if (nDistance < nBest)
        {
            pSelf[0] = pOther[0];
            pSelf[1] = pOther[1];
            // The cast loses nothing: the value is below nBest, which started as an int.
            pSelf[2] = static_cast<int>(nDistance);
            nBest = nDistance;
        }
    }
}

// fAlpha must not be 0; the caller skips such pixels. 0.25 at alpha 0.5 gives 0.5, while 0.9 at
// 0.5 gives 1.8 and is held at 1.
float Unpremultiplied(float fValue, float fAlpha)
{
    const float f = fValue / fAlpha;
    // NaN falls to 0 with the values at or below it.
    return f >= 1.0f ? 1.0f : (f > 0.0f ? f : 0.0f);
}
} // namespace

void MakeStreakMap(QImage& opacityImage, std::vector<int>& map)
{
    QImage converted;
    const QImage& image = AsRgb32(opacityImage, converted);
    const int nWidth = image.width(), nHeight = image.height();
    const std::size_t nRow = 3 * static_cast<std::size_t>(std::max(nWidth, 0));
    // Resized before the test for an empty image, so that such an image leaves an empty map rather
    // than earlier records.
    map.resize(nRow * static_cast<std::size_t>(std::max(nHeight, 0)));
    if (nWidth <= 0 || nHeight <= 0)
        return;

#pragma omp parallel for schedule(static)
    for (int y = 0; y < nHeight; ++y)
    {
        const uchar* pBytes = image.constScanLine(y);
        int* pRecord = map.data() + nRow * y;
        for (int x = 0; x < nWidth; ++x, pRecord += 3)
        {
            pRecord[0] = x;
            pRecord[1] = y;
            // An opacity of 65 makes a seed, 64 does not. Either way the record starts with the
            // pixel's own coordinates, so an unreached pixel is later left unpadded.
            pRecord[2] = pBytes[4 * x + 1] > c_nStreakSeedOpacity ? 0 : c_nNoSeed;
        }
    }

    // Per block, the row above its first and the row below its last, as they stand at a sweep's start.
    const int nBlocks = (nHeight + c_nStreakBlockRows - 1) / c_nStreakBlockRows;
    // Two rows a block, above then below. A height of 150 gives (150 + 63) / 64 = 3 blocks: rows
    // 0-63, 64-127 and 128-149.
    std::vector<int> vEdges(2 * nRow * static_cast<std::size_t>(nBlocks));
    for (int s = 0; s < c_nSweeps; ++s)
    {
        // Four sweeps make a cycle through both row orders and both column orders; upward here
        // means a rising row index.
        const bool bUpward = s % 4 >= 2, bRightward = s % 2 == 1;
#pragma omp parallel for schedule(static)
        // A loop of its own, because all copies must be finished before any block starts to change
        // its rows.
        for (int b = 0; b < nBlocks; ++b)
        {
            const int nFirst = b * c_nStreakBlockRows;
            const int nLast = std::min(nFirst + c_nStreakBlockRows, nHeight) - 1;
            int* pAbove = vEdges.data() + 2 * nRow * b;
            int* pBelow = pAbove + nRow;
            if (nFirst > 0)
                std::copy_n(map.data() + nRow * (nFirst - 1), nRow, pAbove);
            if (nLast + 1 < nHeight)
                std::copy_n(map.data() + nRow * (nLast + 1), nRow, pBelow);
        }
#pragma omp parallel for schedule(static)
        for (int b = 0; b < nBlocks; ++b)
        {
            const int nFirst = b * c_nStreakBlockRows;
            const int nLast = std::min(nFirst + c_nStreakBlockRows, nHeight) - 1;
            const int* pAbove = vEdges.data() + 2 * nRow * b;
            const int* pBelow = pAbove + nRow;
            for (int i = 0; i <= nLast - nFirst; ++i)
            {
                const int y = bUpward ? nFirst + i : nLast - i;
                int* pRow = map.data() + nRow * y;
                // Inside a block the neighbouring rows are read live, so a seed can travel through
                // the whole block in one sweep. Across a block border it passes through the
                // copies, at most one border a sweep.
                const int* apRows[3] = {y == 0 ? nullptr : (y == nFirst ? pAbove : pRow - nRow), pRow,
                                        y + 1 == nHeight ? nullptr : (y == nLast ? pBelow : pRow + nRow)};
                if (bRightward)
                    for (int x = 0; x < nWidth; ++x)
                        Relax(x, y, nWidth, pRow, apRows);
                else
                    for (int x = nWidth - 1; x >= 0; --x)
                        Relax(x, y, nWidth, pRow, apRows);
            }
        }
    }
}

void ApplyStreakMap(FIBITMAP* bitmap, QImage& opacityImage, std::vector<int>& map)
{
    if (!bitmap)
        return;
    QImage converted;
    const QImage& image = AsRgb32(opacityImage, converted);
    const int nWidth = image.width(), nHeight = image.height();
    if (nWidth <= 0 || nHeight <= 0 || static_cast<int>(FreeImage_GetWidth(bitmap)) != nWidth ||
        static_cast<int>(FreeImage_GetHeight(bitmap)) != nHeight ||
        map.size() != 3 * static_cast<std::size_t>(nWidth) * nHeight)
        return;

    const FREE_IMAGE_TYPE eType = FreeImage_GetImageType(bitmap);
    const bool bHalf = eType == FIT_RGBA16 || eType == FIT_RGB16;
    const int nPixel = eType == FIT_RGBA16                                     ? 8
                       : eType == FIT_RGB16                                    ? 6
                       : eType == FIT_BITMAP && FreeImage_GetBPP(bitmap) == 32 ? 4
                                                                               : 3;
    // A bitmap of fewer bytes a row (a palette image, say) is not one these renders make.
    if (FreeImage_GetLine(bitmap) < static_cast<unsigned>(nPixel * nWidth))
        return;
    BYTE* pBits = FreeImage_GetBits(bitmap);
    const std::size_t nPitch = FreeImage_GetPitch(bitmap);

#pragma omp parallel for schedule(static)
    for (int y = 0; y < nHeight; ++y)
    {
        const uchar* pOpacity = image.constScanLine(y);
        BYTE* pPixel = pBits + nPitch * y;
        for (int x = 0; x < nWidth; ++x, pPixel += nPixel)
        {
            const int nOpacity = pOpacity[4 * x + 1];
            // Dividing by 0 is avoided here; the pixel keeps its bytes unless the padding below
            // replaces them.
            if (nOpacity == 0)
                continue;
            if (bHalf)
            {
                const float fAlpha = static_cast<float>(nOpacity) / 255.0f;
                for (int c = 0; c < 3; ++c)
                {
                    Imath::half h;
                    // Copied through memcpy because the pixel bytes are not known to be aligned
                    // for a half.
                    std::memcpy(&h, pPixel + 2 * c, sizeof h);
                    h = Imath::half(Unpremultiplied(static_cast<float>(h), fAlpha));
                    std::memcpy(pPixel + 2 * c, &h, sizeof h);
                }
            }
            else
                // The integer part of value / (opacity / 255), exactly.
                for (int c = 0; c < 3; ++c)
                    pPixel[c] = static_cast<BYTE>(std::min(255, pPixel[c] * 255 / nOpacity));
        }
    }

    const std::size_t nRow = 3 * static_cast<std::size_t>(nWidth);
#pragma omp parallel for schedule(static)
    // Must follow the finished loop above: the seeds copied here already hold their divided
    // colours.
    for (int y = 0; y < nHeight; ++y)
    {
        const int* pRecord = map.data() + nRow * y;
        BYTE* pPixel = pBits + nPitch * y;
        for (int x = 0; x < nWidth; ++x, pRecord += 3, pPixel += nPixel)
        {
            const int sx = pRecord[0], sy = pRecord[1];
            // The map is the caller's, so its coordinates are checked before they are used as an
            // index.
            if ((sx == x && sy == y) || pRecord[2] == c_nNoSeed || sx < 0 || sx >= nWidth || sy < 0 ||
                sy >= nHeight)
                continue;
            // Only a pixel that is its own seed is copied from: no worker writes those here.
            const int* pSeed = map.data() + nRow * sy + 3 * sx;
            if (pSeed[0] != sx || pSeed[1] != sy)
                continue;
            std::memcpy(pPixel, pBits + nPitch * sy + static_cast<std::size_t>(nPixel) * sx, nPixel);
        }
    }
}
