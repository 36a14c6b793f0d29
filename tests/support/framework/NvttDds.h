#pragma once
// DDS files written by NVIDIA Texture Tools' library, an independent writer, for the DDS reader's tests.

#include <nvtt/nvtt.h>

#include <cstdint>
#include <string>
#include <vector>

namespace dvtest
{
namespace detail
{
struct SNvttBytes : nvtt::OutputHandler
{
    void beginImage(int, int, int, int, int, int) override {}
    bool writeData(const void* pData, int nSize) override
    {
        m_strBytes.append(static_cast<const char*>(pData), static_cast<std::size_t>(nSize));
        return true;
    }
    std::string m_strBytes;
};

struct SNvttQuiet : nvtt::ErrorHandler
{
    void error(nvtt::Error) override {}
};
} // namespace detail

// The DDS file of a w x h picture given as blue, green, red, alpha bytes, top row first (as DDS stores
// it): compressed in eFormat (nvtt::Format_RGBA writes 32-bit blue-green-red-alpha pixels), with the
// whole mip chain when bMipmaps. Empty when the library fails.
inline std::string NvttDdsBytes(const std::vector<std::uint8_t>& vBgraTopFirst, int nWidth, int nHeight,
                                nvtt::Format eFormat, bool bMipmaps)
{
    nvtt::InputOptions cInput;
    cInput.setTextureLayout(nvtt::TextureType_2D, nWidth, nHeight, 1);
    cInput.setFormat(nvtt::InputFormat_BGRA_8UB);
    cInput.setAlphaMode(eFormat == nvtt::Format_DXT1 ? nvtt::AlphaMode_None : nvtt::AlphaMode_Transparency);
    cInput.setMipmapGeneration(bMipmaps);
    cInput.setMipmapData(vBgraTopFirst.data(), nWidth, nHeight);
    nvtt::CompressionOptions cCompression;
    cCompression.setFormat(eFormat);
    cCompression.setQuality(nvtt::Quality_Fastest);
    if (eFormat == nvtt::Format_RGBA)
        cCompression.setPixelFormat(32, 0xFF0000, 0xFF00, 0xFF, 0xFF000000);
    detail::SNvttBytes cOutput;
    detail::SNvttQuiet cErrors;
    nvtt::OutputOptions cOutputOptions;
    cOutputOptions.setOutputHandler(&cOutput);
    cOutputOptions.setErrorHandler(&cErrors);
    nvtt::Compressor cCompressor;
    cCompressor.enableCudaAcceleration(false);
    if (!cCompressor.process(cInput, cCompression, cOutputOptions))
        return std::string();
    return cOutput.m_strBytes;
}

// A w x h picture of smooth colour and alpha ramps with a few sharp edges, blue, green, red, alpha,
// top row first.
inline std::vector<std::uint8_t> RampPicture(int nWidth, int nHeight)
{
    std::vector<std::uint8_t> vPixels;
    for (int y = 0; y < nHeight; ++y)
        for (int x = 0; x < nWidth; ++x)
        {
            const bool bEdge = (x / 16 + y / 16) % 2 == 0;
            vPixels.push_back(static_cast<std::uint8_t>(x * 255 / (nWidth - 1)));
            vPixels.push_back(static_cast<std::uint8_t>(y * 255 / (nHeight - 1)));
            vPixels.push_back(bEdge ? 220 : 40);
            vPixels.push_back(static_cast<std::uint8_t>(bEdge ? 255 : (x + y) * 2));
        }
    return vPixels;
}
} // namespace dvtest
