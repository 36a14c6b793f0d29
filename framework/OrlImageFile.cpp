#include "framework/OrlImageFile.h"

#include "platform/file/OrlReadFile.h"

#include <Iex.h>
#include <ImfIO.h>
#include <ImfRgbaFile.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <exception>
#include <mutex>
#include <vector>

namespace
{
using OrlImageFile::SHeader;

// The most bytes of a DDS, GIF or Radiance file that the header readers look at: headers are a few
// hundred bytes, and a GIF's first picture follows its comments and colour table within them.
constexpr std::size_t c_nHeaderWindow = std::size_t(1) << 20;
// Radiance header lines are short; the picture library refuses lines of 255 bytes and more.
constexpr std::size_t c_nMaxRadianceLine = 200;

// The stream the picture library reads: the file with its size and the position the library moved to.
struct SStream
{
    std::FILE* m_pFile = nullptr;
    long long m_nSize = 0;
    long long m_nAt = 0;
};

// An open picture file, which the picture library and OpenEXR read through its stream.
class CPictureFile
{
public:
    CPictureFile() = default;
    ~CPictureFile()
    {
        if (m_sStream.m_pFile != nullptr)
            std::fclose(m_sStream.m_pFile);
    }
    CPictureFile(const CPictureFile&) = delete;
    CPictureFile& operator=(const CPictureFile&) = delete;

    bool Open(const std::string& strPath, std::string& strReason)
    {
        long long nSize = 0;
        const int nFile = OrlOpenRegularFile(strPath, strReason, nSize);
        if (nFile < 0)
        {
            strReason = "the file cannot be opened: " + strReason;
            return false;
        }
        if (nSize > OrlImageFile::c_nMaxFileBytes || nSize == 0)
        {
            OrlCloseFile(nFile);
            strReason = nSize == 0
                            ? "the file is empty"
                            : "the file holds " + std::to_string(nSize) + " bytes, more than the " +
                                  std::to_string(OrlImageFile::c_nMaxFileBytes) + " a picture file may have";
            return false;
        }
#ifdef _WIN32
        m_sStream.m_pFile = _fdopen(nFile, "rb");
#else
        m_sStream.m_pFile = fdopen(nFile, "rb");
#endif
        if (m_sStream.m_pFile == nullptr)
        {
            OrlCloseFile(nFile);
            strReason = "the file cannot be opened";
            return false;
        }
        m_sStream.m_nSize = nSize;
        m_sStream.m_nAt = 0;
        return true;
    }

    std::FILE* Get() const
    {
        return m_sStream.m_pFile;
    }
    // The handle the picture library reads through.
    fi_handle Handle()
    {
        return &m_sStream;
    }
    long long Size() const
    {
        return m_sStream.m_nSize;
    }
    bool Rewind()
    {
        m_sStream.m_nAt = 0;
        return std::fseek(m_sStream.m_pFile, 0, SEEK_SET) == 0;
    }

    // Up to nCount bytes from the start; fewer when the file is shorter.
    std::string Start(std::size_t nCount)
    {
        std::string strBytes(nCount, '\0');
        if (!Rewind())
            return std::string();
        strBytes.resize(std::fread(strBytes.data(), 1, nCount, m_sStream.m_pFile));
        Rewind();
        return strBytes;
    }

private:
    SStream m_sStream;
};

// --- The picture library's view of the stream ---

// A read at or past the end answers at once: the library's readers read row by row, seeking between rows,
// so a truncated file that claims millions of rows would otherwise cost a system call per row (a 354-byte
// file of 3 million rows took over 10 seconds).
unsigned ReadProc(void* pBuffer, unsigned uiSize, unsigned uiCount, fi_handle pHandle)
{
    SStream& sStream = *static_cast<SStream*>(pHandle);
    if (sStream.m_nAt >= sStream.m_nSize || uiSize == 0)
        return 0;
    const std::size_t nRead = std::fread(pBuffer, uiSize, uiCount, sStream.m_pFile);
    // A short read ends the file for the library (a part of an item may have been taken).
    sStream.m_nAt =
        nRead < uiCount ? sStream.m_nSize : sStream.m_nAt + static_cast<long long>(nRead) * uiSize;
    return static_cast<unsigned>(nRead);
}

unsigned WriteProc(void*, unsigned, unsigned, fi_handle)
{
    return 0;
}

int SeekProc(fi_handle pHandle, long nOffset, int nOrigin)
{
    SStream& sStream = *static_cast<SStream*>(pHandle);
    long long nTo = nOffset;
    if (nOrigin == SEEK_CUR)
        nTo += sStream.m_nAt;
    else if (nOrigin == SEEK_END)
        nTo += sStream.m_nSize;
    else if (nOrigin != SEEK_SET)
        return -1;
    if (nTo < 0 || nTo > OrlImageFile::c_nMaxFileBytes ||
        std::fseek(sStream.m_pFile, static_cast<long>(nTo), SEEK_SET) != 0)
        return -1;
    sStream.m_nAt = nTo;
    return 0;
}

long TellProc(fi_handle pHandle)
{
    return static_cast<long>(static_cast<SStream*>(pHandle)->m_nAt);
}

FreeImageIO* Io()
{
    static FreeImageIO s_sIo = {ReadProc, WriteProc, SeekProc, TellProc};
    return &s_sIo;
}

// OpenEXR's view of the stream: a short read is an exception, as the library expects.
class CExrStream : public Imf::IStream
{
public:
    CExrStream(std::FILE* pFile, const std::string& strPath) : Imf::IStream(strPath.c_str()), m_pFile(pFile)
    {
    }

    bool read(char c[], int n) override
    {
        if (n < 0 || std::fread(c, 1, static_cast<std::size_t>(n), m_pFile) != static_cast<std::size_t>(n))
            throw IEX_NAMESPACE::InputExc("the file ends early");
        return true;
    }
    uint64_t tellg() override
    {
        const long nAt = std::ftell(m_pFile);
        return nAt < 0 ? 0 : static_cast<uint64_t>(nAt);
    }
    void seekg(uint64_t uiPos) override
    {
        if (uiPos > static_cast<uint64_t>(OrlImageFile::c_nMaxFileBytes) ||
            std::fseek(m_pFile, static_cast<long>(uiPos), SEEK_SET) != 0)
            throw IEX_NAMESPACE::InputExc("a seek leaves the file");
    }
    void clear() override { std::clearerr(m_pFile); }

private:
    std::FILE* m_pFile;
};

std::uint32_t Get16(const std::string& strBytes, std::size_t uiAt)
{
    return std::uint32_t(static_cast<unsigned char>(strBytes[uiAt])) |
           std::uint32_t(static_cast<unsigned char>(strBytes[uiAt + 1])) << 8;
}

std::uint32_t Get32(const std::string& strBytes, std::size_t uiAt)
{
    return Get16(strBytes, uiAt) | Get16(strBytes, uiAt + 2) << 16;
}

// --- Headers that the picture library reads only with the pixels, or misreads ---

bool ReadDdsHeader(CPictureFile& cFile, SHeader& sHeader, std::string& strReason)
{
    const std::string strBytes = cFile.Start(128);
    if (strBytes.size() < 128 || strBytes.compare(0, 4, "DDS ") != 0 || Get32(strBytes, 4) != 124)
    {
        strReason = "the DDS header is damaged";
        return false;
    }
    constexpr std::uint32_t c_uiHasDepth = 0x800000;
    sHeader.m_uiHeight = Get32(strBytes, 12);
    sHeader.m_uiWidth = Get32(strBytes, 16);
    const std::uint32_t uiDepth = Get32(strBytes, 24);
    sHeader.m_uiDepth = (Get32(strBytes, 8) & c_uiHasDepth) != 0 && uiDepth > 1 ? uiDepth : 1;
    // The smallest pixels a DDS holds are the block-compressed ones: 8 bytes per 4 x 4 pixels.
    const std::uint64_t uiLeast =
        128 + (std::uint64_t(sHeader.m_uiWidth) + 3) / 4 * ((std::uint64_t(sHeader.m_uiHeight) + 3) / 4) * 8;
    if (static_cast<std::uint64_t>(cFile.Size()) < uiLeast)
    {
        strReason = "the DDS file ends before its picture (" + std::to_string(cFile.Size()) + " bytes for " +
                    std::to_string(sHeader.m_uiWidth) + " x " + std::to_string(sHeader.m_uiHeight) +
                    " pixels)";
        return false;
    }
    return true;
}

// The larger of the logical screen and the first picture, whose own size the library allocates.
bool ReadGifHeader(CPictureFile& cFile, SHeader& sHeader, std::string& strReason)
{
    const std::string strBytes = cFile.Start(c_nHeaderWindow);
    if (strBytes.size() < 13 || strBytes.compare(0, 4, "GIF8") != 0)
    {
        strReason = "the GIF header is damaged";
        return false;
    }
    sHeader.m_uiWidth = Get16(strBytes, 6);
    sHeader.m_uiHeight = Get16(strBytes, 8);
    const unsigned char ucPacked = static_cast<unsigned char>(strBytes[10]);
    std::size_t uiAt = 13 + ((ucPacked & 0x80) != 0 ? std::size_t(3) << ((ucPacked & 7) + 1) : 0);
    // Extension blocks (a label, then sub-blocks of a length byte each) stand before the first picture.
    while (uiAt < strBytes.size() && strBytes[uiAt] == 0x21)
    {
        uiAt += 2;
        while (uiAt < strBytes.size() && strBytes[uiAt] != 0)
            uiAt += 1 + static_cast<unsigned char>(strBytes[uiAt]);
        ++uiAt;
    }
    if (uiAt + 9 > strBytes.size() || strBytes[uiAt] != 0x2C)
    {
        strReason = "the GIF file's first picture is missing or damaged";
        return false;
    }
    sHeader.m_uiWidth = std::max(sHeader.m_uiWidth, Get16(strBytes, uiAt + 5));
    sHeader.m_uiHeight = std::max(sHeader.m_uiHeight, Get16(strBytes, uiAt + 7));
    return true;
}

// The picture library takes the size line's width as it is when it decodes but as its absolute value
// when it allocates, so that a negative width writes far outside the pixels: the size line must name a
// positive height and width, in the one orientation the library reads.
bool ReadRadianceHeader(CPictureFile& cFile, SHeader& sHeader, std::string& strReason)
{
    const std::string strBytes = cFile.Start(c_nHeaderWindow);
    const auto Damaged = [&strReason](const std::string& strWhy)
    {
        strReason = "the Radiance header is damaged: " + strWhy;
        return false;
    };
    if (strBytes.compare(0, 2, "#?") != 0)
        return Damaged("it does not start with \"#?\"");
    // Lines up to the empty one that ends the header, then the size line.
    std::size_t uiAt = 0;
    bool bEnded = false;
    for (;;)
    {
        const std::size_t uiEnd = strBytes.find('\n', uiAt);
        if (uiEnd == std::string::npos)
            return Damaged("it has no end");
        if (uiEnd - uiAt > c_nMaxRadianceLine)
            return Damaged("a line is longer than " + std::to_string(c_nMaxRadianceLine) + " bytes");
        const std::string strLine = strBytes.substr(uiAt, uiEnd - uiAt);
        uiAt = uiEnd + 1;
        if (bEnded)
        {
            int nHeight = 0;
            int nWidth = 0;
            if (std::sscanf(strLine.c_str(), "-Y %d +X %d", &nHeight, &nWidth) != 2 || nHeight <= 0 ||
                nWidth <= 0)
                return Damaged("the size line \"" + strLine +
                               "\" is not \"-Y height +X width\" of two positive numbers");
            sHeader.m_uiWidth = static_cast<std::uint32_t>(nWidth);
            sHeader.m_uiHeight = static_cast<std::uint32_t>(nHeight);
            return true;
        }
        bEnded = strLine.empty();
    }
}

// --- Pixel data that the header promises ---

// Whether a file that holds uiSize bytes can hold the least that a picture of its kind and size takes
// (bytes before the pixels, then the pixels themselves); otherwise the reason. The picture library reads
// a short Targa or BMP file at the size its header claims, its missing pixels left as they were, and
// walks every missing row of it: such files are refused before any pixel is decoded.
bool RefuseShort(std::uint64_t uiSize, std::uint64_t uiLeast, const char* szKind, const SHeader& sHeader,
                 std::string& strReason)
{
    if (uiSize >= uiLeast)
        return true;
    strReason = std::string("the ") + szKind + " file ends before its picture (" + std::to_string(uiSize) +
                " bytes, where " + std::to_string(sHeader.m_uiWidth) + " x " +
                std::to_string(sHeader.m_uiHeight) + " pixels take at least " + std::to_string(uiLeast) + ")";
    return false;
}

// A Targa file: the 18 bytes of its header, its identification text and colour map, then the pixels,
// each of its stored bytes, or for run-length data packets of at most 128 pixels, each at least its
// count byte and one pixel.
bool TargaHoldsItsPixels(CPictureFile& cFile, const SHeader& sHeader, std::string& strReason)
{
    const std::string strBytes = cFile.Start(18);
    if (strBytes.size() < 18)
    {
        strReason = "the Targa header is damaged";
        return false;
    }
    const auto Byte = [&strBytes](std::size_t uiAt)
    { return std::uint64_t(static_cast<unsigned char>(strBytes[uiAt])); };
    const std::uint64_t uiType = Byte(2);
    const std::uint64_t uiPixelBytes = (Byte(16) + 7) / 8;
    std::uint64_t uiLeast = 18 + Byte(0);
    if (Byte(1) != 0)
        uiLeast += Get16(strBytes, 5) * ((Byte(7) + 7) / 8);
    const std::uint64_t uiPixels = std::uint64_t(sHeader.m_uiWidth) * sHeader.m_uiHeight;
    if (uiType >= 1 && uiType <= 3)
        uiLeast += uiPixels * uiPixelBytes;
    else if (uiType >= 9 && uiType <= 11)
        uiLeast += (uiPixels + 127) / 128 * (1 + uiPixelBytes);
    return RefuseShort(static_cast<std::uint64_t>(cFile.Size()), uiLeast, "Targa", sHeader, strReason);
}

// A BMP file: its 14-byte file header and its information header, then, for pixels stored plainly, every
// row padded to four bytes; run-length pixels take at least the two bytes that end them.
bool BmpHoldsItsPixels(CPictureFile& cFile, const SHeader& sHeader, std::string& strReason)
{
    const std::string strBytes = cFile.Start(34);
    if (strBytes.size() < 26)
    {
        strReason = "the BMP header is damaged";
        return false;
    }
    const std::uint64_t uiInfoBytes = Get32(strBytes, 14);
    std::uint64_t uiBits = 0;
    std::uint64_t uiCompression = 0;
    if (uiInfoBytes == 12)
        uiBits = Get16(strBytes, 24);
    else if (strBytes.size() >= 34)
    {
        uiBits = Get16(strBytes, 28);
        uiCompression = Get32(strBytes, 30);
    }
    std::uint64_t uiLeast = 14 + uiInfoBytes;
    // Plain pixels: no compression, or bit fields (with or without alpha).
    if (uiCompression == 0 || uiCompression == 3 || uiCompression == 6)
        uiLeast += (std::uint64_t(sHeader.m_uiWidth) * uiBits + 31) / 32 * 4 * sHeader.m_uiHeight;
    else if (uiCompression == 1 || uiCompression == 2)
        uiLeast += 2;
    return RefuseShort(static_cast<std::uint64_t>(cFile.Size()), uiLeast, "BMP", sHeader, strReason);
}

// --- Reading ---

// The data window's width and height; false when it holds no pixels.
bool ExrSize(const Imath::Box2i& cWindow, std::int64_t& nWidth, std::int64_t& nHeight)
{
    nWidth = static_cast<std::int64_t>(cWindow.max.x) - cWindow.min.x + 1;
    nHeight = static_cast<std::int64_t>(cWindow.max.y) - cWindow.min.y + 1;
    return nWidth > 0 && nHeight > 0 && nWidth <= UINT32_MAX && nHeight <= UINT32_MAX;
}

bool ReadExrHeader(CPictureFile& cFile, const std::string& strPath, SHeader& sHeader, std::string& strReason)
{
    try
    {
        CExrStream cStream(cFile.Get(), strPath);
        const Imf::RgbaInputFile cExr(cStream);
        std::int64_t nWidth = 0;
        std::int64_t nHeight = 0;
        if (!ExrSize(cExr.dataWindow(), nWidth, nHeight))
        {
            strReason = "the OpenEXR picture has no pixels";
            return false;
        }
        sHeader.m_uiWidth = static_cast<std::uint32_t>(nWidth);
        sHeader.m_uiHeight = static_cast<std::uint32_t>(nHeight);
        return true;
    }
    catch (const std::exception& cError)
    {
        strReason = std::string("the OpenEXR file is damaged (") + cError.what() + ")";
        return false;
    }
}

// OpenEXR pictures are read by the OpenEXR library itself: it reports a damaged or short file by an
// exception, where the picture library's own reader would read past the end without stopping.
FIBITMAP* LoadExr(CPictureFile& cFile, const std::string& strPath, std::string& strReason)
{
    try
    {
        CExrStream cStream(cFile.Get(), strPath);
        Imf::RgbaInputFile cExr(cStream);
        const Imath::Box2i cWindow = cExr.dataWindow();
        std::int64_t nWidth = 0;
        std::int64_t nHeight = 0;
        if (!ExrSize(cWindow, nWidth, nHeight) ||
            static_cast<std::uint64_t>(nWidth * nHeight) > OrlImageFile::c_uiMaxPixels)
            return nullptr;
        std::vector<Imf::Rgba> vPixels(static_cast<std::size_t>(nWidth * nHeight));
        cExr.setFrameBuffer(vPixels.data() - cWindow.min.x -
                                static_cast<std::int64_t>(cWindow.min.y) * nWidth,
                            1, static_cast<std::size_t>(nWidth));
        cExr.readPixels(cWindow.min.y, cWindow.max.y);
        FIBITMAP* pBitmap =
            FreeImage_AllocateT(FIT_RGBAF, static_cast<int>(nWidth), static_cast<int>(nHeight));
        if (pBitmap == nullptr)
        {
            strReason = "there is no memory for its pixels";
            return nullptr;
        }
        // The file runs top down, the picture library's rows bottom up.
        for (std::int64_t y = 0; y < nHeight; ++y)
        {
            auto* pLine =
                reinterpret_cast<FIRGBAF*>(FreeImage_GetScanLine(pBitmap, static_cast<int>(nHeight - 1 - y)));
            const Imf::Rgba* pIn = vPixels.data() + y * nWidth;
            for (std::int64_t x = 0; x < nWidth; ++x)
                pLine[x] = FIRGBAF{static_cast<float>(pIn[x].r), static_cast<float>(pIn[x].g),
                                   static_cast<float>(pIn[x].b), static_cast<float>(pIn[x].a)};
        }
        return pBitmap;
    }
    catch (const std::exception& cError)
    {
        strReason = std::string("the OpenEXR file is damaged (") + cError.what() + ")";
        return nullptr;
    }
}

int LoadFlags(FREE_IMAGE_FORMAT eFormat)
{
    // Icons without an alpha channel take their transparency from their mask.
    if (eFormat == FIF_ICO)
        return ICO_MAKEALPHA;
    return eFormat == FIF_JPEG ? JPEG_ACCURATE | JPEG_EXIFROTATE : 0;
}

// The format and the size from the header, the stream back at the start; the size within the budget.
bool ReadOpenHeader(CPictureFile& cFile, const std::string& strPath, SHeader& sHeader, std::string& strReason)
{
    sHeader = SHeader();
    FREE_IMAGE_FORMAT eFormat = FreeImage_GetFileTypeFromHandle(Io(), cFile.Handle(), 0);
    if (!cFile.Rewind())
    {
        strReason = "the file cannot be read";
        return false;
    }
    if (eFormat == FIF_UNKNOWN)
        eFormat = OrlImageFile::FormatFromFilename(strPath);
    if (!OrlImageFile::IsReadFormat(eFormat))
    {
        strReason = "the image format is not known";
        return false;
    }
    sHeader.m_eFormat = eFormat;
    bool bRead = false;
    if (eFormat == FIF_DDS)
        bRead = ReadDdsHeader(cFile, sHeader, strReason);
    else if (eFormat == FIF_GIF)
        bRead = ReadGifHeader(cFile, sHeader, strReason);
    else if (eFormat == FIF_EXR)
        bRead = ReadExrHeader(cFile, strPath, sHeader, strReason);
    else if (eFormat != FIF_HDR || ReadRadianceHeader(cFile, sHeader, strReason))
    {
        const SHeader sOwn = sHeader;
        FIBITMAP* pHeader =
            FreeImage_LoadFromHandle(eFormat, Io(), cFile.Handle(), LoadFlags(eFormat) | FIF_LOAD_NOPIXELS);
        if (pHeader != nullptr)
        {
            sHeader.m_uiWidth = FreeImage_GetWidth(pHeader);
            sHeader.m_uiHeight = FreeImage_GetHeight(pHeader);
            FreeImage_Unload(pHeader);
        }
        // Our own reading of a Radiance header must agree with the library's.
        bRead = pHeader != nullptr && (eFormat != FIF_HDR || (sOwn.m_uiWidth == sHeader.m_uiWidth &&
                                                              sOwn.m_uiHeight == sHeader.m_uiHeight));
        if (!bRead)
            strReason = "the image cannot be read";
    }
    if (!cFile.Rewind() || !bRead)
    {
        if (strReason.empty())
            strReason = "the file cannot be read";
        return false;
    }
    const std::uint64_t uiPixels = std::uint64_t(sHeader.m_uiWidth) * sHeader.m_uiHeight * sHeader.m_uiDepth;
    if (uiPixels == 0 || uiPixels > OrlImageFile::c_uiMaxPixels)
    {
        strReason = "the image is " + std::to_string(sHeader.m_uiWidth) + " x " +
                    std::to_string(sHeader.m_uiHeight) +
                    (sHeader.m_uiDepth > 1 ? " x " + std::to_string(sHeader.m_uiDepth) : std::string()) +
                    " pixels; a picture may have 1 to " + std::to_string(OrlImageFile::c_uiMaxPixels) +
                    " pixels (8192 x 8192)";
        return false;
    }
    if (eFormat == FIF_TARGA || eFormat == FIF_BMP)
    {
        const bool bHolds = eFormat == FIF_TARGA ? TargaHoldsItsPixels(cFile, sHeader, strReason)
                                                 : BmpHoldsItsPixels(cFile, sHeader, strReason);
        if (!cFile.Rewind())
        {
            strReason = "the file cannot be read";
            return false;
        }
        return bHolds;
    }
    return true;
}

// A standard bitmap of another depth as 32 bits a pixel (the original unloaded); other pixel types as
// they are. Null with the reason when there is no memory.
FIBITMAP* StandardTo32Bits(FIBITMAP* pBitmap, std::string& strReason)
{
    if (FreeImage_GetImageType(pBitmap) != FIT_BITMAP || FreeImage_GetBPP(pBitmap) == 32)
        return pBitmap;
    FIBITMAP* pConverted = FreeImage_ConvertTo32Bits(pBitmap);
    FreeImage_Unload(pBitmap);
    if (pConverted == nullptr)
        strReason = "there is no memory for its pixels";
    return pConverted;
}
} // namespace

bool OrlImageFile::IsReadFormat(FREE_IMAGE_FORMAT eFormat)
{
    switch (eFormat)
    {
        case FIF_BMP:
        case FIF_DDS:
        case FIF_EXR:
        case FIF_GIF:
        case FIF_HDR:
        case FIF_ICO:
        case FIF_JPEG:
        case FIF_PNG:
        case FIF_TARGA:
        case FIF_TIFF:
            return true;
        default:
            return false;
    }
}

FREE_IMAGE_FORMAT OrlImageFile::FormatFromFilename(const std::string& strPath)
{
    static std::mutex s_cLookUp;
    const std::lock_guard<std::mutex> cLock(s_cLookUp);
    return FreeImage_GetFIFFromFilename(strPath.c_str());
}

bool OrlImageFile::ReadHeader(const std::string& strPath, SHeader& sHeader, std::string& strReason)
{
    strReason.clear();
    CPictureFile cFile;
    return cFile.Open(strPath, strReason) && ReadOpenHeader(cFile, strPath, sHeader, strReason);
}

FIBITMAP* OrlImageFile::OpenBitmap(const std::string& strPath, std::string& strReason)
{
    strReason.clear();
    CPictureFile cFile;
    SHeader sHeader;
    if (!cFile.Open(strPath, strReason) || !ReadOpenHeader(cFile, strPath, sHeader, strReason))
        return nullptr;
    FIBITMAP* pBitmap =
        sHeader.m_eFormat == FIF_EXR
            ? LoadExr(cFile, strPath, strReason)
            : FreeImage_LoadFromHandle(sHeader.m_eFormat, Io(), cFile.Handle(), LoadFlags(sHeader.m_eFormat));
    if (pBitmap == nullptr)
    {
        if (strReason.empty())
            strReason = "the image cannot be read";
        return nullptr;
    }
    const std::uint64_t uiPixels = std::uint64_t(FreeImage_GetWidth(pBitmap)) * FreeImage_GetHeight(pBitmap);
    if (uiPixels == 0 || uiPixels > c_uiMaxPixels ||
        (FreeImage_GetImageType(pBitmap) == FIT_BITMAP && !FreeImage_HasPixels(pBitmap)))
    {
        FreeImage_Unload(pBitmap);
        strReason = "the image cannot be read";
        return nullptr;
    }
    return StandardTo32Bits(pBitmap, strReason);
}

FIBITMAP* OrlImageFile::OpenJpegFromMemory(const std::string& strBytes, std::string& strReason)
{
    strReason.clear();
    if (strBytes.empty() || strBytes.size() > static_cast<std::size_t>(c_nMaxFileBytes))
    {
        strReason = strBytes.empty() ? "the picture is empty" : "the picture holds too many bytes";
        return nullptr;
    }
    // The library reads the memory without changing it.
    FIMEMORY* pMemory = FreeImage_OpenMemory(reinterpret_cast<BYTE*>(const_cast<char*>(strBytes.data())),
                                             static_cast<DWORD>(strBytes.size()));
    if (pMemory == nullptr)
    {
        strReason = "there is no memory for the picture";
        return nullptr;
    }
    FIBITMAP* pBitmap = nullptr;
    if (FreeImage_GetFileTypeFromMemory(pMemory, 0) != FIF_JPEG)
        strReason = "the picture is no JPEG image";
    else
    {
        FIBITMAP* pHeader = FreeImage_LoadFromMemory(FIF_JPEG, pMemory, FIF_LOAD_NOPIXELS);
        const std::uint64_t uiPixels =
            pHeader != nullptr ? std::uint64_t(FreeImage_GetWidth(pHeader)) * FreeImage_GetHeight(pHeader)
                               : 0;
        if (pHeader != nullptr)
            FreeImage_Unload(pHeader);
        if (uiPixels == 0 || uiPixels > c_uiMaxPixels)
            strReason = pHeader == nullptr ? "the image cannot be read"
                                           : "the image has " + std::to_string(uiPixels) +
                                                 " pixels; a picture may have 1 to " +
                                                 std::to_string(c_uiMaxPixels) + " pixels (8192 x 8192)";
        else
        {
            FreeImage_SeekMemory(pMemory, 0, SEEK_SET);
            pBitmap = FreeImage_LoadFromMemory(FIF_JPEG, pMemory, LoadFlags(FIF_JPEG));
            if (pBitmap == nullptr || !FreeImage_HasPixels(pBitmap))
            {
                if (pBitmap != nullptr)
                    FreeImage_Unload(pBitmap);
                pBitmap = nullptr;
                strReason = "the image cannot be read";
            }
        }
    }
    FreeImage_CloseMemory(pMemory);
    return pBitmap != nullptr ? StandardTo32Bits(pBitmap, strReason) : nullptr;
}

FIBITMAP* OrlImageFile::ToRgbFloats(FIBITMAP* pSource)
{
    const FREE_IMAGE_TYPE eType = FreeImage_GetImageType(pSource);
    if (eType != FIT_RGBAF && eType != FIT_FLOAT && eType != FIT_RGBF)
    {
        return FreeImage_ConvertToRGBF(pSource);
    }
    const int nWidth = static_cast<int>(FreeImage_GetWidth(pSource));
    const int nHeight = static_cast<int>(FreeImage_GetHeight(pSource));
    FIBITMAP* pTarget = FreeImage_AllocateT(FIT_RGBF, nWidth, nHeight);
    if (pTarget == nullptr)
    {
        return nullptr;
    }
    const int nChannels = eType == FIT_RGBAF ? 4 : (eType == FIT_RGBF ? 3 : 1);
    for (int y = 0; y < nHeight; ++y)
    {
        const float* pIn = reinterpret_cast<const float*>(FreeImage_GetScanLine(pSource, y));
        float* pOut = reinterpret_cast<float*>(FreeImage_GetScanLine(pTarget, y));
        for (int x = 0; x < nWidth; ++x)
        {
            for (int c = 0; c < 3; ++c)
            {
                pOut[3 * x + c] = pIn[nChannels * x + (nChannels == 1 ? 0 : c)];
            }
        }
    }
    return pTarget;
}

std::string OrlImageFile::LowerExtension(const std::string& strPath)
{
    const std::size_t nSlash = strPath.find_last_of("/\\");
    const std::size_t nDot = strPath.rfind('.');
    if (nDot == std::string::npos || (nSlash != std::string::npos && nDot < nSlash))
    {
        return std::string();
    }
    std::string strExtension = strPath.substr(nDot + 1);
    for (char& c : strExtension)
    {
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    return strExtension;
}

FIBITMAP* OrlImageFile::OpenRgbFloats(const std::string& strPath, bool& bDisplayEncoded,
                                      std::string& strReason)
{
    const std::string strExtension = LowerExtension(strPath);
    bDisplayEncoded = strExtension != "hdr" && strExtension != "exr";
    FIBITMAP* pLoaded = OpenBitmap(strPath, strReason);
    if (pLoaded == nullptr)
        return nullptr;
    FIBITMAP* pImage = ToRgbFloats(pLoaded);
    FreeImage_Unload(pLoaded);
    if (pImage == nullptr)
    {
        strReason = "the picture cannot be turned into floating-point colours (out of memory?)";
        return nullptr;
    }
    if (FreeImage_GetWidth(pImage) < 1 || FreeImage_GetHeight(pImage) < 1)
    {
        FreeImage_Unload(pImage);
        strReason = "the picture is empty";
        return nullptr;
    }
    return pImage;
}
