// The file browser's reading of a model document: the embedded thumbnail ("ThumbnailSize",
// "Thumbnail") and the tree information ("TreeInfo" items), the whole input being the document file.
// A thumbnail that comes out is at most 512 pixels a side in 32 bits, and the tree information holds
// no empty key or value.

#include "fuzz/FuzzTargets.h"

#include "ui/dialogs/CIconLoader.h"

#include <FreeImage.h>

void FuzzDocumentThumbnail(const std::uint8_t* pData, std::size_t nSize)
{
    const std::string strPath = FuzzInputFile("browsed.dvm", pData, nSize);
    SIconLoad sLoad;
    sLoad.m_strPath = QString::fromStdString(strPath);
    const bool bThumbnail = CIconLoader::ReadDocument(strPath, sLoad);
    FuzzCheck(bThumbnail == static_cast<bool>(sLoad.m_pBitmap),
              "document thumbnail: the answer and the bitmap disagree");
    FuzzCheck(bThumbnail || !sLoad.m_strMessage.empty(), "document thumbnail: a refusal without its reason");
    if (sLoad.m_pBitmap)
    {
        FIBITMAP* pBitmap = sLoad.m_pBitmap.get();
        FuzzCheck(FreeImage_GetBPP(pBitmap) == 32, "document thumbnail: not 32 bits a pixel");
        FuzzCheck(FreeImage_GetWidth(pBitmap) <= 512 && FreeImage_GetHeight(pBitmap) <= 512 &&
                      (FreeImage_GetWidth(pBitmap) == 512 || FreeImage_GetHeight(pBitmap) == 512),
                  "document thumbnail: its larger side is not 512");
    }
    for (const auto& sEntry : sLoad.m_mapTreeInfo)
        FuzzCheck(!sEntry.first.empty() && !sEntry.second.empty(),
                  "document thumbnail: an empty tree information entry");
}
