// Texture saving: floating-point images into bitmaps of the target's layout, and bitmaps into files.

#include "export/core/CExportTransaction.h"
#include "export/core/ExportMaterials.h"
#include "export/core/ExportTextures.h"
#include "export/core/TextureHelpers.h"
#include "export/core/TexturePng.h"
#include "framework/OrlConsole.h"
#include "framework/OrlImageFile.h"
#include "framework/OrlSaveFile.h"

#include <FreeImage.h>
#include <nvtt/nvtt.h>
#include <zlib.h>

#include <QFileInfo>
#include <QProcess>
#include <QString>
#include <QStringList>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <mutex>

const char* const c_pszFoliageExportSettings =
    "/autooptimizefile=0 /M=40,50,55,65,75,80 /mc=1 /mipgenblur=0.330000 /mipgeneval=sum "
    "/mipgentype=kaiser-sinc /preset=AlbedoWithGenericAlpha /reduce=1";

namespace
{
using namespace dvtexture;
using BitmapPtr = std::unique_ptr<FIBITMAP, SBitmapRelease>;

// The console tool may take a while on large textures, but never forever.
constexpr int c_nConsoleToolTimeoutMs = 10 * 60 * 1000;

// The lower-case text after the last dot of the path's file name; empty without one.
std::string FileExtension(const std::string& strPath)
{
    const size_t nSlash = strPath.find_last_of("/\\");
    const size_t nFirst = nSlash == std::string::npos ? 0 : nSlash + 1;
    const size_t nDot = strPath.rfind('.');
    if (nDot == std::string::npos || nDot < nFirst)
    {
        return std::string();
    }
    std::string strExtension = strPath.substr(nDot + 1);
    std::transform(strExtension.begin(), strExtension.end(), strExtension.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return strExtension;
}

// The name the image is first written under: a console texture goes through a DDS file beside it.
std::string FirstWrittenName(const std::string& strFile)
{
    return FileExtension(strFile) == "gnf" ? CutFileExtension(strFile) + ".dds" : strFile;
}

// A texture's save file: with an export's transaction one of its files, put in place when the export
// commits; otherwise a file of its own, put in place by Close.
class CTextureFile
{
public:
    CTextureFile(const std::string& strPath, bool bText, CExportTransaction* pFiles)
    {
        if (pFiles != nullptr)
        {
            m_pFile = pFiles->Open(strPath, bText);
            return;
        }
        m_pOwn = std::make_unique<OrlSaveFile>(strPath);
        if (m_pOwn->Open(bText))
            m_pFile = m_pOwn.get();
        else
            OrlError("%s\n", m_pOwn->GetError().c_str());
    }
    // Null when the file cannot be opened (the reason was printed).
    OrlSaveFile* Get() const { return m_pFile; }
    bool Write(const char* pData, std::size_t uiSize)
    {
        if (m_pFile == nullptr)
            return false;
        if (m_pFile->Write(pData, uiSize))
            return true;
        OrlError("%s\n", m_pFile->GetError().c_str());
        return false;
    }
    // The writes are done: a file of its own takes its place now, an export's file at the commit.
    bool Close()
    {
        if (m_pFile == nullptr)
            return false;
        if (m_pOwn == nullptr || m_pOwn->Commit())
            return true;
        OrlError("%s\n", m_pOwn->GetError().c_str());
        return false;
    }

private:
    std::unique_ptr<OrlSaveFile> m_pOwn;
    OrlSaveFile* m_pFile = nullptr;
};

// Errors of the compressor show in its result; the callback itself has nothing to add.
struct SDDSErrorHandler : nvtt::ErrorHandler
{
    void error(nvtt::Error /*eError*/) override {}
};

// The compressor's output into a file that replaces its target only once complete.
struct SSaveFileOutput : nvtt::OutputHandler
{
    explicit SSaveFileOutput(OrlSaveFile& cFile) : m_cFile(cFile) {}
    void beginImage(int /*nSize*/, int /*nWidth*/, int /*nHeight*/, int /*nDepth*/, int /*nFace*/,
                    int /*nMipLevel*/) override
    {
    }
    bool writeData(const void* pData, int nSize) override
    {
        return nSize >= 0 && m_cFile.Write(static_cast<const char*>(pData), static_cast<size_t>(nSize));
    }
    OrlSaveFile& m_cFile;
};

// Discards the compressor's output.
struct SDiscardOutput : nvtt::OutputHandler
{
    void beginImage(int /*nSize*/, int /*nWidth*/, int /*nHeight*/, int /*nDepth*/, int /*nFace*/,
                    int /*nMipLevel*/) override
    {
    }
    bool writeData(const void* /*pData*/, int /*nSize*/) override { return true; }
};

// The compressor's first run in a process compresses some blocks differently from every later run (its
// tables are completed on first use), which would make the first DDS file of a session differ from the
// same export repeated. One small compression before the first real one makes every run alike.
void PrepareCompressor()
{
    static std::once_flag s_cOnce;
    std::call_once(s_cOnce,
                   []
                   {
                       // A block of varied colours and alphas: a flat one takes a path that completes nothing.
                       std::vector<std::uint8_t> vBlock(4 * 4 * 4);
                       for (std::size_t i = 0; i < vBlock.size(); ++i)
                           vBlock[i] = static_cast<std::uint8_t>((i / 4) * 16 + (i % 4) * 40);
                       nvtt::InputOptions cInput;
                       cInput.setTextureLayout(nvtt::TextureType_2D, 4, 4, 1);
                       cInput.setFormat(nvtt::InputFormat_BGRA_8UB);
                       cInput.setMipmapData(vBlock.data(), 4, 4, 1, 0, 0);
                       nvtt::CompressionOptions cCompression;
                       cCompression.setFormat(nvtt::Format_DXT5);
                       cCompression.setQuality(nvtt::Quality_Normal);
                       SDiscardOutput cOutput;
                       SDDSErrorHandler cErrors;
                       nvtt::OutputOptions cOutputOptions;
                       cOutputOptions.setOutputHandler(&cOutput);
                       cOutputOptions.setErrorHandler(&cErrors);
                       nvtt::Compressor cCompressor;
                       cCompressor.enableCudaAcceleration(false);
                       cCompressor.process(cInput, cCompression, cOutputOptions);
                   });
}

// The bitmap's pixels as 32-bit rows without padding, scan line 0 first.
bool BitmapBytes32(FIBITMAP* pBitmap, std::vector<std::uint8_t>& vBytes)
{
    BitmapPtr pStandard;
    FIBITMAP* pSource = pBitmap;
    if (FreeImage_GetImageType(pSource) != FIT_BITMAP)
    {
        pStandard.reset(FreeImage_ConvertToStandardType(pSource, TRUE));
        if (!pStandard)
        {
            return false;
        }
        pSource = pStandard.get();
    }
    BitmapPtr p32;
    if (FreeImage_GetBPP(pSource) != 32)
    {
        p32.reset(FreeImage_ConvertTo32Bits(pSource));
        if (!p32)
        {
            return false;
        }
        pSource = p32.get();
    }
    const int nWidth = static_cast<int>(FreeImage_GetWidth(pSource));
    const int nHeight = static_cast<int>(FreeImage_GetHeight(pSource));
    const std::size_t uiRow = static_cast<std::size_t>(nWidth) * 4;
    vBytes.resize(uiRow * static_cast<std::size_t>(nHeight));
    for (int y = 0; y < nHeight; ++y)
    {
        std::memcpy(vBytes.data() + uiRow * static_cast<std::size_t>(y), FreeImage_GetScanLine(pSource, y),
                    uiRow);
    }
    return true;
}

bool WriteDds(FIBITMAP* pBitmap, const std::string& strFile, CTreeGeometry::EMipHandling eMipHandling,
              CExportTransaction* pFiles)
{
    const bool bAlpha = FreeImage_GetImageType(pBitmap) == FIT_BITMAP && FreeImage_GetBPP(pBitmap) == 32;
    const int nWidth = static_cast<int>(FreeImage_GetWidth(pBitmap));
    const int nHeight = static_cast<int>(FreeImage_GetHeight(pBitmap));
    std::vector<std::uint8_t> vLevel;
    if (!BitmapBytes32(pBitmap, vLevel))
    {
        OrlError("The texture \"%s\" cannot be converted for compression.\n", strFile.c_str());
        return false;
    }

    nvtt::InputOptions cInput;
    cInput.setAlphaMode(bAlpha ? nvtt::AlphaMode_Transparency : nvtt::AlphaMode_None);
    cInput.setWrapMode(nvtt::WrapMode_Clamp);
    cInput.setTextureLayout(nvtt::TextureType_2D, nWidth, nHeight, 1);
    cInput.setFormat(nvtt::InputFormat_BGRA_8UB);
    cInput.setMipmapGeneration(true, -1);
    cInput.setMipmapFilter(nvtt::MipmapFilter_Box);
    cInput.setNormalizeMipmaps(false);
    int nLevelWidth = nWidth;
    int nLevelHeight = nHeight;
    for (int nLevel = 0; nLevelWidth >= 2 && nLevelHeight >= 2; ++nLevel)
    {
        cInput.setMipmapData(vLevel.data(), nLevelWidth, nLevelHeight, 1, 0, nLevel);
        vLevel = MakeMipLevel(vLevel, nLevelWidth, nLevelHeight, eMipHandling);
        nLevelWidth = std::max(1, nLevelWidth / 2);
        nLevelHeight = std::max(1, nLevelHeight / 2);
    }
    if (nWidth < 2 || nHeight < 2)
    {
        // A one-pixel-high or -wide image is handed over as it is.
        cInput.setMipmapData(vLevel.data(), nWidth, nHeight, 1, 0, 0);
    }

    nvtt::CompressionOptions cCompression;
    cCompression.setFormat(bAlpha ? nvtt::Format_DXT5 : nvtt::Format_DXT1);
    cCompression.setQuality(nvtt::Quality_Normal);

    CTextureFile cFile(strFile, false, pFiles);
    if (cFile.Get() == nullptr)
    {
        return false;
    }
    SDDSErrorHandler cErrors;
    SSaveFileOutput cOutput(*cFile.Get());
    nvtt::OutputOptions cOutputOptions;
    cOutputOptions.setErrorHandler(&cErrors);
    cOutputOptions.setOutputHandler(&cOutput);
    PrepareCompressor();
    nvtt::Compressor cCompressor;
    cCompressor.enableCudaAcceleration(false);
    if (!cCompressor.process(cInput, cCompression, cOutputOptions))
    {
        OrlError("The texture \"%s\" could not be compressed.\n", strFile.c_str());
        return false;
    }
    return cFile.Close();
}

// Runs the console texture tool of the SDK named by SCE_PROSPERO_SDK_DIR on the DDS file. Only a tool
// that exists, runs to its end in time with exit code 0 and leaves the output file counts as success.
bool ConvertToConsoleFormat(const std::string& strDds, const std::string& strOutput)
{
    const char* pszSdk = std::getenv("SCE_PROSPERO_SDK_DIR");
    if (pszSdk == nullptr || *pszSdk == '\0')
    {
        OrlError("There was a problem starting image2gnf.exe: SCE_PROSPERO_SDK_DIR is not set.\n");
        return false;
    }
    const QString strTool = QString::fromLocal8Bit(pszSdk) + QStringLiteral("/host_tools/bin/image2gnf.exe");
    const QFileInfo cTool(strTool);
    if (!cTool.isFile() || !cTool.isExecutable())
    {
        OrlError("There was a problem starting image2gnf.exe: \"%s\" is not an executable file.\n",
                 strTool.toLocal8Bit().constData());
        return false;
    }
    // A result left by an earlier run must not pass for this one's.
    std::remove(strOutput.c_str());
    QProcess cProcess;
    cProcess.setProcessChannelMode(QProcess::MergedChannels);
    cProcess.start(strTool, QStringList{QStringLiteral("-f"), QStringLiteral("Auto"), QStringLiteral("-i"),
                                        QString::fromStdString(strDds), QStringLiteral("-o"),
                                        QString::fromStdString(strOutput)});
    if (!cProcess.waitForStarted())
    {
        OrlError("There was a problem starting image2gnf.exe\n");
        return false;
    }
    if (!cProcess.waitForFinished(c_nConsoleToolTimeoutMs))
    {
        cProcess.kill();
        cProcess.waitForFinished();
        OrlError("image2gnf.exe did not finish in time; \"%s\" was not written.\n", strOutput.c_str());
        return false;
    }
    if (cProcess.exitStatus() != QProcess::NormalExit || cProcess.exitCode() != 0)
    {
        OrlError("image2gnf.exe failed (exit code %d); \"%s\" was not written.\n", cProcess.exitCode(),
                 strOutput.c_str());
        return false;
    }
    if (!QFileInfo(QString::fromStdString(strOutput)).isFile())
    {
        OrlError("image2gnf.exe did not write \"%s\".\n", strOutput.c_str());
        return false;
    }
    return true;
}

// Writes the text file through a temporary file, as every other file.
bool WriteTextFile(const std::string& strPath, const std::string& strText, CExportTransaction* pFiles)
{
    CTextureFile cFile(strPath, true, pFiles);
    return cFile.Write(strText.data(), strText.size()) && cFile.Close();
}

// " (Grayscale)", " (RGB)" or " (RGBA)" by the bitmap's channels.
const char* ChannelLabel(FIBITMAP* pBitmap)
{
    switch (FreeImage_GetImageType(pBitmap))
    {
        case FIT_BITMAP:
            return FreeImage_GetBPP(pBitmap) == 8    ? " (Grayscale)"
                   : FreeImage_GetBPP(pBitmap) == 32 ? " (RGBA)"
                                                     : " (RGB)";
        case FIT_RGB16:
        case FIT_RGBF:
            return " (RGB)";
        case FIT_RGBA16:
        case FIT_RGBAF:
            return " (RGBA)";
        default:
            return " (Grayscale)";
    }
}

// BMP files are written uncompressed: the image library's run-length encoded BMP files are not read back
// by the library itself.
int SaveFlags(FREE_IMAGE_FORMAT eFormat)
{
    switch (eFormat)
    {
        case FIF_PNG:
            return PNG_Z_BEST_SPEED;
        case FIF_TARGA:
            return TARGA_SAVE_RLE;
        case FIF_TIFF:
            return TIFF_LZW;
        default:
            return 0;
    }
}

// Whether the PNG encoder here takes the bitmap: 8-bit grey, 24-bit colour or 32-bit colour with alpha.
// Palette images and deeper pixel types go through the image library.
bool IsOwnPngLayout(FIBITMAP* pBitmap)
{
    if (FreeImage_GetImageType(pBitmap) != FIT_BITMAP)
    {
        return false;
    }
    switch (FreeImage_GetBPP(pBitmap))
    {
        case 8:
            return FreeImage_GetColorType(pBitmap) == FIC_MINISBLACK;
        case 24:
        case 32:
            return true;
        default:
            return false;
    }
}

// Row nRow from the top of a bitmap of IsOwnPngLayout, in the PNG's channel order.
void BitmapPngRow(const void* pContext, int nRow, std::uint8_t* pOut)
{
    FIBITMAP* pBitmap = const_cast<FIBITMAP*>(static_cast<const FIBITMAP*>(pContext));
    const unsigned uiWidth = FreeImage_GetWidth(pBitmap);
    const unsigned uiHeight = FreeImage_GetHeight(pBitmap);
    const BYTE* pLine = FreeImage_GetScanLine(pBitmap, static_cast<int>(uiHeight) - 1 - nRow);
    const unsigned uiPixel = FreeImage_GetBPP(pBitmap) / 8;
    if (uiPixel == 1)
    {
        std::memcpy(pOut, pLine, uiWidth);
        return;
    }
    for (unsigned x = 0; x < uiWidth; ++x)
    {
        const BYTE* p = pLine + x * uiPixel;
        std::uint8_t* o = pOut + x * uiPixel;
        o[0] = p[FI_RGBA_RED];
        o[1] = p[FI_RGBA_GREEN];
        o[2] = p[FI_RGBA_BLUE];
        if (uiPixel == 4)
        {
            o[3] = p[FI_RGBA_ALPHA];
        }
    }
}

bool WriteFileBytes(const std::string& strFile, const char* pData, std::size_t uiSize,
                    CExportTransaction* pFiles)
{
    CTextureFile cFile(strFile, false, pFiles);
    return cFile.Write(pData, uiSize) && cFile.Close();
}

bool WriteWithImageLibrary(FIBITMAP* pBitmap, FREE_IMAGE_FORMAT eFormat, const std::string& strFile,
                           CExportTransaction* pFiles)
{
    if (eFormat == FIF_PNG && IsOwnPngLayout(pBitmap))
    {
        // PNG files are deflated on all cores: the image library's codec works on one.
        std::string strPng;
        if (!EncodePng(
                static_cast<int>(FreeImage_GetWidth(pBitmap)), static_cast<int>(FreeImage_GetHeight(pBitmap)),
                static_cast<int>(FreeImage_GetBPP(pBitmap) / 8), BitmapPngRow, pBitmap, Z_BEST_SPEED, strPng))
        {
            OrlError("The texture \"%s\" could not be encoded as PNG.\n", strFile.c_str());
            return false;
        }
        return WriteFileBytes(strFile, strPng.data(), strPng.size(), pFiles);
    }
    struct SMemoryRelease
    {
        void operator()(FIMEMORY* pMemory) const { FreeImage_CloseMemory(pMemory); }
    };
    std::unique_ptr<FIMEMORY, SMemoryRelease> pMemory(FreeImage_OpenMemory());
    if (!pMemory || !FreeImage_SaveToMemory(eFormat, pBitmap, pMemory.get(), SaveFlags(eFormat)))
    {
        OrlError("The texture \"%s\" could not be encoded as %s.\n", strFile.c_str(),
                 FreeImage_GetFormatFromFIF(eFormat));
        return false;
    }
    BYTE* pData = nullptr;
    DWORD uiSize = 0;
    if (!FreeImage_AcquireMemory(pMemory.get(), &pData, &uiSize))
    {
        OrlError("The texture \"%s\" could not be encoded.\n", strFile.c_str());
        return false;
    }
    return WriteFileBytes(strFile, reinterpret_cast<const char*>(pData), uiSize, pFiles);
}
// Where the channels of one 8-bit pixel go: bitmaps keep the image library's order, PNG rows R, G, B, A.
struct SByteLayout
{
    int m_iRed;
    int m_iGreen;
    int m_iBlue;
    int m_iAlpha;
};
constexpr SByteLayout c_sBitmapLayout = {FI_RGBA_RED, FI_RGBA_GREEN, FI_RGBA_BLUE, FI_RGBA_ALPHA};
constexpr SByteLayout c_sPngLayout = {0, 1, 2, 3};

// One row of nWidth floating-point pixels of nChannels values as nBpp-bit pixels (8 the luminance, 24
// colour, 32 colour and alpha), converted to sRGB when bToSrgb.
void RowToBytes(const float* pRow, int nWidth, int nChannels, int nBpp, bool bToSrgb,
                const SByteLayout& sLayout, std::uint8_t* pOut)
{
    const int nPixel = nBpp / 8;
    for (int x = 0; x < nWidth; ++x)
    {
        const float* c = pRow + static_cast<std::size_t>(x) * static_cast<std::size_t>(nChannels);
        std::uint8_t* p = pOut + x * nPixel;
        if (nBpp != 8 && bToSrgb)
        {
            p[sLayout.m_iRed] = LinearToSrgbByte(c[0]);
            p[sLayout.m_iGreen] = LinearToSrgbByte(c[1]);
            p[sLayout.m_iBlue] = LinearToSrgbByte(c[2]);
        }
        else if (nBpp != 8)
        {
            p[sLayout.m_iRed] = ToByte(c[0]);
            p[sLayout.m_iGreen] = ToByte(c[1]);
            p[sLayout.m_iBlue] = ToByte(c[2]);
        }
        else
        {
            const float r = bToSrgb ? LinearToSrgb(c[0]) : c[0];
            const float g = bToSrgb ? LinearToSrgb(c[1]) : c[1];
            const float b = bToSrgb ? LinearToSrgb(c[2]) : c[2];
            p[0] = ToByte(0.2126f * r + 0.7152f * g + 0.0722f * b);
        }
        if (nBpp == 32)
            p[sLayout.m_iAlpha] = nChannels == 4 ? ToByte(c[3]) : 255;
    }
}

// A floating-point image read as the rows of a PNG file of nBpp-bit pixels, top row first.
struct SPngRows
{
    const STextureData* m_pTexture;
    int m_nBpp;
    bool m_bToSrgb;
};

void TexturePngRow(const void* pContext, int nRow, std::uint8_t* pOut)
{
    const SPngRows& s = *static_cast<const SPngRows*>(pContext);
    const STextureData& t = *s.m_pTexture;
    const std::size_t uiRow = static_cast<std::size_t>(t.m_nHeight - 1 - nRow);
    RowToBytes(t.m_vecPixels.data() +
                   uiRow * static_cast<std::size_t>(t.m_nWidth) * static_cast<std::size_t>(t.m_nChannels),
               t.m_nWidth, t.m_nChannels, s.m_nBpp, s.m_bToSrgb, c_sPngLayout, pOut);
}
} // namespace

std::vector<std::uint8_t> MakeMipLevel(const std::vector<std::uint8_t>& vSource, int nWidth, int nHeight,
                                       CTreeGeometry::EMipHandling eMipHandling)
{
    const int nOutWidth = std::max(1, nWidth / 2);
    const int nOutHeight = std::max(1, nHeight / 2);
    std::vector<std::uint8_t> vOut(static_cast<std::size_t>(nOutWidth) *
                                   static_cast<std::size_t>(nOutHeight) * 4);
    if (nWidth <= 0 || nHeight <= 0 ||
        vSource.size() < static_cast<std::size_t>(nWidth) * static_cast<std::size_t>(nHeight) * 4)
    {
        return vOut;
    }
    // The alpha exponent of foliage: thin alpha is kept a little longer in small levels.
    float fPower = 1.0f;
    if (nOutWidth >= 2048)
    {
        fPower = 0.75f;
    }
    else if (nOutWidth > 0)
    {
        const float fRatio = static_cast<float>(nOutWidth) / 2048.0f;
        fPower = 1.0f - 0.25f * fRatio * fRatio;
    }
    const auto Store = [](float v)
    {
        const int n = static_cast<int>(v * 255.0f);
        return static_cast<std::uint8_t>(std::min(255, std::max(0, n)));
    };
#pragma omp parallel for schedule(static)
    for (int y = 0; y < nOutHeight; ++y)
    {
        const int y0 = std::min(2 * y, nHeight - 1);
        const int y1 = std::min(2 * y + 1, nHeight - 1);
        for (int x = 0; x < nOutWidth; ++x)
        {
            const int x0 = std::min(2 * x, nWidth - 1);
            const int x1 = std::min(2 * x + 1, nWidth - 1);
            const std::uint8_t* apBlock[4] = {
                vSource.data() + 4 * (static_cast<std::size_t>(y0) * static_cast<std::size_t>(nWidth) +
                                      static_cast<std::size_t>(x0)),
                vSource.data() + 4 * (static_cast<std::size_t>(y0) * static_cast<std::size_t>(nWidth) +
                                      static_cast<std::size_t>(x1)),
                vSource.data() + 4 * (static_cast<std::size_t>(y1) * static_cast<std::size_t>(nWidth) +
                                      static_cast<std::size_t>(x0)),
                vSource.data() + 4 * (static_cast<std::size_t>(y1) * static_cast<std::size_t>(nWidth) +
                                      static_cast<std::size_t>(x1))};
            float afMean[4] = {0.0f, 0.0f, 0.0f, 0.0f};
            float fLargestAlpha = 0.0f;
            for (const std::uint8_t* p : apBlock)
            {
                for (int c = 0; c < 4; ++c)
                    afMean[c] += static_cast<float>(p[c]) / 255.0f * 0.25f;
                fLargestAlpha = std::max(fLargestAlpha, static_cast<float>(p[3]) / 255.0f);
            }
            std::uint8_t* o =
                vOut.data() + 4 * (static_cast<std::size_t>(y) * static_cast<std::size_t>(nOutWidth) +
                                   static_cast<std::size_t>(x));
            switch (eMipHandling)
            {
                case CTreeGeometry::MIP_HANDLING_FOLIAGE_ALBEDO:
                {
                    const float b = afMean[3] + (fLargestAlpha - afMean[3]) * 0.5f;
                    afMean[3] = std::pow(b, fPower);
                    break;
                }
                case CTreeGeometry::MIP_HANDLING_NORMAL_MAP:
                {
                    float n[3] = {afMean[0] - 0.5f, afMean[1] - 0.5f, afMean[2] - 0.5f};
                    const float fLengthSquared = n[0] * n[0] + n[1] * n[1] + n[2] * n[2];
                    if (fLengthSquared > 0.0f)
                    {
                        const float fLength = std::sqrt(fLengthSquared);
                        for (float& f : n)
                            f /= fLength;
                    }
                    for (int c = 0; c < 3; ++c)
                        afMean[c] = 0.5f + 0.5f * n[c];
                    break;
                }
                default:
                    break;
            }
            for (int c = 0; c < 4; ++c)
                o[c] = Store(afMean[c]);
        }
    }
    return vOut;
}

std::vector<std::pair<int, int>> OwnMipLevelSizes(int nWidth, int nHeight)
{
    std::vector<std::pair<int, int>> vSizes;
    if (nWidth <= 0 || nHeight <= 0)
    {
        return vSizes;
    }
    vSizes.emplace_back(nWidth, nHeight);
    while (nWidth >= 2 && nHeight >= 2)
    {
        nWidth /= 2;
        nHeight /= 2;
        vSizes.emplace_back(nWidth, nHeight);
    }
    return vSizes;
}

bool DoActualImageSave(FIBITMAP* pBitmap, const std::string& strFile,
                       CTreeGeometry::EMipHandling eMipHandling, STextureSummary* pSummary,
                       CExportTransaction* pFiles)
{
    if (pBitmap == nullptr || !FreeImage_HasPixels(pBitmap))
    {
        OrlError("No image to write as \"%s\".\n", strFile.c_str());
        return false;
    }
    const bool bConsole = FileExtension(strFile) == "gnf";
    const std::string strName = FirstWrittenName(strFile);
    const FREE_IMAGE_FORMAT eFormat = OrlImageFile::FormatFromFilename(strName);
    const int nWidth = static_cast<int>(FreeImage_GetWidth(pBitmap));
    const int nHeight = static_cast<int>(FreeImage_GetHeight(pBitmap));
    if (eFormat == FIF_DDS)
    {
        const bool b32 = FreeImage_GetImageType(pBitmap) == FIT_BITMAP && FreeImage_GetBPP(pBitmap) == 32;
        // The console tool reads the DDS file from the disk: that one is put in place at once.
        bool bResult = WriteDds(pBitmap, strName, eMipHandling, bConsole ? nullptr : pFiles);
        if (bConsole)
        {
            bResult = bResult && ConvertToConsoleFormat(strName, strFile);
            std::remove(strName.c_str());
        }
        if (bResult && pSummary != nullptr)
        {
            // The file that remains: the console texture, or the DDS file itself.
            pSummary->m_strFile = bConsole ? strFile : strName;
            pSummary->m_strFormat = b32 ? "DDS (DXT5)" : "DDS (DXT1)";
            pSummary->m_nWidth = nWidth;
            pSummary->m_nHeight = nHeight;
        }
        return bResult;
    }
    if (eFormat == FIF_UNKNOWN || !FreeImage_FIFSupportsWriting(eFormat))
    {
        OrlError("Textures cannot be written as \"%s\": the image format is not supported.\n",
                 strName.c_str());
        return false;
    }
    if (eFormat == FIF_TIFF && eMipHandling == CTreeGeometry::MIP_HANDLING_FOLIAGE_ALBEDO &&
        FreeImage_GetImageType(pBitmap) == FIT_BITMAP && FreeImage_GetBPP(pBitmap) == 32 &&
        !WriteTextFile(strName + ".exportsettings", c_pszFoliageExportSettings, pFiles))
    {
        return false;
    }
    if (!WriteWithImageLibrary(pBitmap, eFormat, strName, pFiles))
    {
        return false;
    }
    if (pSummary != nullptr)
    {
        pSummary->m_strFile = strName;
        pSummary->m_strFormat = std::string(FreeImage_GetFormatFromFIF(eFormat)) + ChannelLabel(pBitmap);
        pSummary->m_nWidth = nWidth;
        pSummary->m_nHeight = nHeight;
    }
    return true;
}

bool SaveTexture(const std::string& strFile, bool bGrayscale, const STextureData& sTexture, bool bToSrgb,
                 STextureSummary* pSummary, CTreeGeometry::EMipHandling eMipHandling,
                 CExportTransaction* pFiles)
{
    const int nWidth = sTexture.m_nWidth;
    const int nHeight = sTexture.m_nHeight;
    const int nChannels = sTexture.m_nChannels;
    if (nWidth <= 0 || nHeight <= 0 || (nChannels != 3 && nChannels != 4) ||
        sTexture.m_vecPixels.size() != static_cast<std::size_t>(nWidth) * static_cast<std::size_t>(nHeight) *
                                           static_cast<std::size_t>(nChannels))
    {
        OrlError("The texture \"%s\" has no complete image to write.\n", strFile.c_str());
        return false;
    }
    const std::string strName = FirstWrittenName(strFile);
    const FREE_IMAGE_FORMAT eFormat = OrlImageFile::FormatFromFilename(strName);
    if (eFormat == FIF_UNKNOWN)
    {
        OrlError("Textures cannot be written as \"%s\": the image format is not known.\n", strFile.c_str());
        return false;
    }
    const bool bDds = eFormat == FIF_DDS;
    if (!bDds && !FreeImage_FIFSupportsWriting(eFormat))
    {
        OrlError("Textures cannot be written as \"%s\": the image format is not supported.\n",
                 strFile.c_str());
        return false;
    }
    const bool bExr = eFormat == FIF_EXR;
    const bool bGray = bGrayscale && !bDds;
    int nBpp = bDds ? 32 : bGray ? 8 : nChannels == 4 ? 32 : 24;
    // Formats without an alpha channel get the colour alone rather than failing. JPEG is named because
    // the library offers 32 bits for it (as CMYK), which an RGBA image is not.
    if (nBpp == 32 && !bDds && (eFormat == FIF_JPEG || !FreeImage_FIFSupportsExportBPP(eFormat, 32)))
    {
        nBpp = 24;
    }
    if (eFormat == FIF_PNG)
    {
        // PNG files are encoded straight from the image, band by band on all cores, without a bitmap.
        const SPngRows sRows{&sTexture, nBpp, bToSrgb};
        std::string strPng;
        if (!EncodePng(nWidth, nHeight, nBpp / 8, TexturePngRow, &sRows, Z_BEST_SPEED, strPng))
        {
            OrlError("The texture \"%s\" could not be encoded as PNG.\n", strFile.c_str());
            return false;
        }
        if (!WriteFileBytes(strName, strPng.data(), strPng.size(), pFiles))
        {
            return false;
        }
        if (pSummary != nullptr)
        {
            pSummary->m_strFile = strName;
            pSummary->m_strFormat = std::string("PNG") + (nBpp == 8    ? " (Grayscale)"
                                                          : nBpp == 32 ? " (RGBA)"
                                                                       : " (RGB)");
            pSummary->m_nWidth = nWidth;
            pSummary->m_nHeight = nHeight;
        }
        return true;
    }
    BitmapPtr pBitmap;
    if (bExr)
    {
        const FREE_IMAGE_TYPE eType = bGray ? FIT_FLOAT : nChannels == 4 ? FIT_RGBAF : FIT_RGBF;
        pBitmap.reset(FreeImage_AllocateT(eType, nWidth, nHeight));
    }
    else
    {
        pBitmap.reset(FreeImage_Allocate(nWidth, nHeight, nBpp));
        if (pBitmap && nBpp == 8)
        {
            RGBQUAD* pPalette = FreeImage_GetPalette(pBitmap.get());
            for (int i = 0; i < 256; ++i)
            {
                pPalette[i].rgbRed = pPalette[i].rgbGreen = pPalette[i].rgbBlue = static_cast<BYTE>(i);
                pPalette[i].rgbReserved = 0;
            }
        }
    }
    if (!pBitmap)
    {
        OrlError("No memory for the %d x %d texture \"%s\".\n", nWidth, nHeight, strFile.c_str());
        return false;
    }
    FIBITMAP* pOut = pBitmap.get();
    const float* pPixels = sTexture.m_vecPixels.data();
#pragma omp parallel for schedule(static)
    for (int y = 0; y < nHeight; ++y)
    {
        // DDS files keep the top row first.
        BYTE* pLine = FreeImage_GetScanLine(pOut, bDds ? nHeight - 1 - y : y);
        const float* pRow = pPixels + static_cast<std::size_t>(y) * static_cast<std::size_t>(nWidth) *
                                          static_cast<std::size_t>(nChannels);
        if (!bExr)
        {
            RowToBytes(pRow, nWidth, nChannels, nBpp, bToSrgb, c_sBitmapLayout, pLine);
            continue;
        }
        float* pFloat = reinterpret_cast<float*>(pLine);
        for (int x = 0; x < nWidth; ++x)
        {
            const float* c = pRow + static_cast<std::size_t>(x) * static_cast<std::size_t>(nChannels);
            if (bGray)
            {
                pFloat[x] = 0.2126f * c[0] + 0.7152f * c[1] + 0.0722f * c[2];
            }
            else
            {
                for (int i = 0; i < nChannels; ++i)
                    pFloat[x * nChannels + i] = c[i];
            }
        }
    }
    return DoActualImageSave(pOut, strFile, eMipHandling, pSummary, pFiles);
}
