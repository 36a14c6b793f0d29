#include "render/draw/ImageReadBack.h"

#include "framework/OrlImageFile.h"
#include "framework/OrlSaveFile.h"

#include <FreeImage.h>
#include <GL/gl.h>

#include <cstddef>

namespace ImageReadBack
{
void SetPackStore(int nWidth)
{
    glPixelStorei(GL_PACK_ROW_LENGTH, nWidth);
    glPixelStorei(GL_PACK_SKIP_ROWS, 0);
    glPixelStorei(GL_PACK_SKIP_PIXELS, 0);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
}

void ReadRows(int nWidth, int nFirstRow, int nRows, bool bTopFirst, unsigned int eFormat, unsigned int eType,
              const std::function<void*(int)>& fnRow)
{
    SetPackStore(nWidth);
    for (int k = 0; k < nRows; ++k)
    {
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

bool SaveBytes(const std::string& strPath, const char* pData, std::size_t nSize, std::string& strError)
{
    OrlSaveFile cFile(strPath);
    const bool bSaved = cFile.Open(false) && cFile.Write(pData, nSize) && cFile.Commit();
    if (!bSaved)
        strError = cFile.GetError();
    return bSaved;
}

bool SaveBitmap(FIBITMAP* pBitmap, const std::string& strPath, int nFlags, std::string& strError)
{
    const FREE_IMAGE_FORMAT eFormat = OrlImageFile::FormatFromFilename(strPath);
    FIMEMORY* pMemory = FreeImage_OpenMemory(nullptr, 0);
    BYTE* pData = nullptr;
    DWORD uiSize = 0;
    const bool bEncoded = pBitmap != nullptr && pMemory != nullptr && eFormat != FIF_UNKNOWN &&
                          FreeImage_SaveToMemory(eFormat, pBitmap, pMemory, nFlags) &&
                          FreeImage_AcquireMemory(pMemory, &pData, &uiSize);
    bool bSaved = false;
    if (!bEncoded)
        strError = "the image cannot be encoded";
    else
        bSaved = SaveBytes(strPath, reinterpret_cast<const char*>(pData), uiSize, strError);
    if (pMemory != nullptr)
        FreeImage_CloseMemory(pMemory);
    return bSaved;
}
} // namespace ImageReadBack
