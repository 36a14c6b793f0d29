#pragma once
// Files for the file browser's tests: pictures in two bands made with FreeImage and encoded in any of its
// formats, JPEG files whose header declares another size, and model documents saved by the document
// code with a thumbnail handed out by a test view notice.

#include "model/document/CTreeDocument.h"
#include "model/services/CModelViewNotices.h"
#include "model/services/SModelServices.h"
#include "model/tree/CStartNode.h"
#include "model/tree/CTreeModel.h"

#include "tests/support/framework/PictureBytes.h"

#include <FreeImage.h>

#include <map>
#include <string>
#include <vector>

namespace dvtest
{
// A picture whose top half is red and bottom half blue, in the given depth.
inline FIBITMAP* TwoBands(int nWidth, int nHeight, int nBpp)
{
    FIBITMAP* pBitmap = FreeImage_Allocate(nWidth, nHeight, 24);
    for (int y = 0; y < nHeight; ++y)
    {
        // FreeImage's first scan line is the bottom one.
        BYTE* pLine = FreeImage_GetScanLine(pBitmap, y);
        const bool bTop = y >= nHeight / 2;
        for (int x = 0; x < nWidth; ++x)
        {
            pLine[3 * x + FI_RGBA_RED] = bTop ? 255 : 0;
            pLine[3 * x + FI_RGBA_GREEN] = 0;
            pLine[3 * x + FI_RGBA_BLUE] = bTop ? 0 : 255;
        }
    }
    if (nBpp == 32)
    {
        FIBITMAP* p32 = FreeImage_ConvertTo32Bits(pBitmap);
        FreeImage_Unload(pBitmap);
        pBitmap = p32;
    }
    return pBitmap;
}

inline std::string Encode(FIBITMAP* pBitmap, FREE_IMAGE_FORMAT eFormat)
{
    return EncodedBitmap(pBitmap, eFormat, eFormat == FIF_JPEG ? JPEG_QUALITYSUPERB : 0);
}

// A JPEG whose frame header is changed to declare nWidth x nHeight pixels.
inline std::string JpegDeclaring(int nWidth, int nHeight)
{
    std::string strJpeg = Encode(TwoBands(16, 16, 24), FIF_JPEG);
    for (std::size_t i = 0; i + 9 < strJpeg.size(); ++i)
        if (static_cast<unsigned char>(strJpeg[i]) == 0xFF &&
            static_cast<unsigned char>(strJpeg[i + 1]) == 0xC0)
        {
            strJpeg[i + 5] = static_cast<char>(nHeight >> 8);
            strJpeg[i + 6] = static_cast<char>(nHeight & 0xFF);
            strJpeg[i + 7] = static_cast<char>(nWidth >> 8);
            strJpeg[i + 8] = static_cast<char>(nWidth & 0xFF);
            break;
        }
    return strJpeg;
}

// Red, green, blue of a thumbnail's pixel; row 0 is the top one after the flip.
inline std::vector<int> TopRowPixel(FIBITMAP* pBitmap, int nRow, int x)
{
    const BYTE* pLine = FreeImage_GetScanLine(pBitmap, nRow);
    return {pLine[4 * x + FI_RGBA_RED], pLine[4 * x + FI_RGBA_GREEN], pLine[4 * x + FI_RGBA_BLUE]};
}

// View notices that hand out a fixed thumbnail.
class CThumbnailNotices : public CModelViewNotices
{
public:
    std::string RenderThumbnail() override { return m_strThumbnail; }
    std::string m_strThumbnail;
};

// Saves a model document at the path with the thumbnail bytes and the tree information; false when the
// document code could not write it.
inline bool SaveBrowserDocument(const std::string& strPath, const std::string& strThumbnail,
                                const std::map<std::string, std::string>& mapInfo)
{
    CThumbnailNotices cNotices;
    cNotices.m_strThumbnail = strThumbnail;
    const CModelServicesScope cScope(&cNotices);
    CTreeDocument cDocument;
    static_cast<CStartNode*>(cDocument.GetModel().GetStartNode())->m_mapTreeInfo = mapInfo;
    return cDocument.SaveCopy(strPath, false);
}
// The samples of the source tree.
inline const std::string c_strSourceSamples = std::string(DV_DATA_SOURCE_DIR) + "/samples/";

// A thumbnail of its own colour for each sample: a band of the colour over a lighter one.
inline std::string SampleThumbnail(int nIndex)
{
    FIBITMAP* pBitmap = FreeImage_Allocate(160, 120, 24);
    for (int y = 0; y < 120; ++y)
    {
        BYTE* pLine = FreeImage_GetScanLine(pBitmap, y);
        for (int x = 0; x < 160; ++x)
        {
            const int nShade = y < 60 ? 90 : 200;
            pLine[3 * x + FI_RGBA_RED] = static_cast<BYTE>((nIndex * 70) % 256 * nShade / 255);
            pLine[3 * x + FI_RGBA_GREEN] = static_cast<BYTE>(nShade);
            pLine[3 * x + FI_RGBA_BLUE] = static_cast<BYTE>((255 - nIndex * 40) % 256 * nShade / 255);
        }
    }
    return Encode(pBitmap, FIF_JPEG);
}

// The sample loaded by the document code and saved again with its thumbnail; false when it cannot be.
inline bool CopySampleWithThumbnail(const std::string& strSample, const std::string& strTarget, int nIndex)
{
    CThumbnailNotices cNotices;
    cNotices.m_strThumbnail = SampleThumbnail(nIndex);
    const CModelServicesScope cScope(&cNotices);
    CTreeDocument cDocument;
    return cDocument.LoadFile(c_strSourceSamples + strSample) && cDocument.SaveCopy(strTarget, false);
}
} // namespace dvtest
