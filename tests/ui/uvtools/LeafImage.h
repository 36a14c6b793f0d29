#pragma once
// The test leaf of the cutout tests: an opaque green ellipse on a clear ground, 128 x 256, written as a
// PNG by FreeImage, and the ellipse's test for a texture position.

#include <FreeImage.h>

#include <string>

namespace dvtest
{
// Whether the texture position (u, v in 0..1, v up) lies inside the leaf.
inline bool InsideLeaf(float u, float v)
{
    const float x = u - 0.5f;
    const float y = v - 0.5f;
    return (x * x) / (0.35f * 0.35f) + (y * y) / (0.45f * 0.45f) < 1.0f;
}

// A leaf on a clear ground, 128 x 256: an opaque green ellipse filling most of the image.
inline bool WriteLeaf(const std::string& strPath)
{
    FIBITMAP* pBitmap = FreeImage_Allocate(128, 256, 32);
    if (pBitmap == nullptr)
        return false;
    for (int y = 0; y < 256; ++y)
    {
        // FreeImage keeps its rows from the bottom up, as the texture's v runs.
        BYTE* pRow = FreeImage_GetScanLine(pBitmap, y);
        for (int x = 0; x < 128; ++x)
        {
            const bool bLeaf =
                InsideLeaf((static_cast<float>(x) + 0.5f) / 128.0f, (static_cast<float>(y) + 0.5f) / 256.0f);
            BYTE* p = pRow + 4 * x;
            p[FI_RGBA_RED] = bLeaf ? 60 : 0;
            p[FI_RGBA_GREEN] = bLeaf ? static_cast<BYTE>(120 + y / 4) : 0;
            p[FI_RGBA_BLUE] = bLeaf ? 40 : 0;
            p[FI_RGBA_ALPHA] = bLeaf ? 255 : 0;
        }
    }
    const bool bSaved = FreeImage_Save(FIF_PNG, pBitmap, strPath.c_str(), 0) != 0;
    FreeImage_Unload(pBitmap);
    return bSaved;
}
} // namespace dvtest
