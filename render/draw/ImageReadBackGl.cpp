// ImageReadBack's reading of the bound framebuffer (the pack store and the rows).
#include "render/draw/ImageReadBack.h"

#include <FreeImage.h>
#include <GL/gl.h>

namespace ImageReadBack
{
void SetPackStore(int nWidth)
{
    glPixelStorei(GL_PACK_ROW_LENGTH, nWidth);
    glPixelStorei(GL_PACK_SKIP_ROWS, 0);
    glPixelStorei(GL_PACK_SKIP_PIXELS, 0);
    // A row of 5 pixels at 3 bytes takes 15 bytes; GL's default alignment of 4 would pad it to 16.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
}

void ReadRows(int nWidth, int nFirstRow, int nRows, bool bTopFirst, unsigned int eFormat, unsigned int eType,
              const std::function<void*(int)>& fnRow)
{
    SetPackStore(nWidth);
    for (int k = 0; k < nRows; ++k)
    {
        // With nFirstRow 10 and nRows 4, top first reads GL rows 13, 12, 11, 10 for k 0 to 3;
        // otherwise 10 up to 13.
        const int nGlRow = bTopFirst ? nFirstRow + nRows - 1 - k : nFirstRow + k;
        glReadPixels(0, nGlRow, nWidth, 1, eFormat, eType, fnRow(k));
    }
}

void ReadRows(FIBITMAP* pBitmap, int nWidth, int nFirstRow, int nRows, bool bTopFirst, unsigned int eFormat,
              unsigned int eType)
{
    if (pBitmap != nullptr)
        ReadRows(nWidth, nFirstRow, nRows, bTopFirst, eFormat, eType,
                 [pBitmap](int k) -> void* { return FreeImage_GetScanLine(pBitmap, k); });
}
} // namespace ImageReadBack
