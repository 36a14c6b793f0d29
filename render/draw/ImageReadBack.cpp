/*
 * Encodes a bitmap in memory and hands the bytes to a save file that is committed only after a
 * complete write, so an encoding failure does not touch the target path.
 */
#include "render/draw/ImageReadBack.h"

#include "framework/OrlImageFile.h"
#include "framework/OrlSaveFile.h"

#include <FreeImage.h>

#include <cstddef>

namespace ImageReadBack
{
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
    // The tests run left to right, each guarding the next; an unknown extension stops before
    // anything is encoded.
    const bool bEncoded = pBitmap != nullptr && pMemory != nullptr && eFormat != FIF_UNKNOWN &&
                          FreeImage_SaveToMemory(eFormat, pBitmap, pMemory, nFlags) &&
                          FreeImage_AcquireMemory(pMemory, &pData, &uiSize);
    bool bSaved = false;
    if (!bEncoded)
        strError = "the image cannot be encoded";
    else
        bSaved = SaveBytes(strPath, reinterpret_cast<const char*>(pData), uiSize, strError);
    // pData points into this memory stream, so it is closed only after SaveBytes has written.
    if (pMemory != nullptr)
        FreeImage_CloseMemory(pMemory);
    return bSaved;
}
} // namespace ImageReadBack
