// A file texture's upload: a 4096 x 4096 picture with its whole mip chain built here and uploaded
// (target: at most 150 ms), and a 2048 x 2048 DXT5 file with its stored chain, the GL finished before
// the clock stops.
#include "framework/CEktDDS.h"
#include "framework/OrlImage.h"
#include "framework/OrlTexture.h"

#include <GL/gl.h>
#include <benchmark/benchmark.h>
#include <nvtt/nvtt.h>

#include <cstdint>
#include <vector>

namespace
{
void BM_TextureWithMipChain4096(benchmark::State& state)
{
    OrlImage cImage;
    if (!cImage.Create(4096, 4096, 4))
    {
        state.SkipWithError("no image");
        return;
    }
    std::uint8_t* pPixels = cImage.GetRawData();
    // A row is 4096 * 4 = 16384 bytes, so i >> 14 is the row number, and it varies the pattern
    // from row to row. Byte 16385, the second of row 1, becomes 7 ^ 1 = 6, where row 0 has 7.
    for (std::size_t i = 0; i < std::size_t(4096) * 4096 * 4; ++i)
        pPixels[i] = static_cast<std::uint8_t>((i * 7) ^ (i >> 14));
    for (auto _ : state)
    {
        GLuint uiTexture = OrlTexture::CreateTexture(cImage);
        // GL may return before the upload is done; waiting here puts all of it inside the timed
        // part.
        glFinish();
        if (uiTexture == 0)
        {
            state.SkipWithError("the upload failed");
            return;
        }
        // Deleting is not timed, and the second glFinish completes it before the clock runs again,
        // so that it cannot slow the next upload.
        state.PauseTiming();
        glDeleteTextures(1, &uiTexture);
        glFinish();
        state.ResumeTiming();
    }
    // Only the top level's pixels are counted; the smaller levels add about a third more work that
    // the rate does not show.
    state.SetItemsProcessed(state.iterations() * 4096 * 4096);
}
BENCHMARK(BM_TextureWithMipChain4096)->Unit(benchmark::kMillisecond)->UseRealTime();
} // namespace

namespace
{
// Gathers the compressor's output in memory as one file: the pieces are appended in the order they
// arrive, so the starts of the images need no handling.
struct SBytes : nvtt::OutputHandler
{
    void beginImage(int, int, int, int, int, int) override {}
    bool writeData(const void* pData, int nSize) override
    {
        m_vBytes.insert(m_vBytes.end(), static_cast<const std::uint8_t*>(pData),
                        static_cast<const std::uint8_t*>(pData) + nSize);
        // Returning true tells the compressor that the bytes were taken.
        return true;
    }
    std::vector<std::uint8_t> m_vBytes;
};

// A 2048 x 2048 DXT5 file with its whole chain, flipped and uploaded as stored.
void BM_DdsUpload2048(benchmark::State& state)
{
    const int nSide = 2048;
    std::vector<std::uint8_t> vPixels(std::size_t(nSide) * nSide * 4);
    for (std::size_t i = 0; i < vPixels.size(); ++i)
        vPixels[i] = static_cast<std::uint8_t>((i * 7) ^ (i >> 13));
    nvtt::InputOptions cInput;
    // The layout has to be set before the pixels, since setMipmapData checks its size against it.
    // Only the top level is handed over; the compressor makes the smaller ones.
    cInput.setTextureLayout(nvtt::TextureType_2D, nSide, nSide, 1);
    cInput.setFormat(nvtt::InputFormat_BGRA_8UB);
    cInput.setMipmapData(vPixels.data(), nSide, nSide);
    nvtt::CompressionOptions cCompression;
    cCompression.setFormat(nvtt::Format_DXT5);
    cCompression.setQuality(nvtt::Quality_Fastest);
    SBytes cOutput;
    nvtt::OutputOptions cOutputOptions;
    cOutputOptions.setOutputHandler(&cOutput);
    nvtt::Compressor cCompressor;
    cCompressor.enableCudaAcceleration(false);
    if (!cCompressor.process(cInput, cCompression, cOutputOptions))
    {
        state.SkipWithError("no DDS file");
        return;
    }
    std::vector<std::uint8_t> vFile;
    for (auto _ : state)
    {
        state.PauseTiming();
        // Every iteration loads a fresh copy, so changes the loader makes to the buffer do not
        // reach the next one. DXT5 takes one byte a pixel, about 5.6 million bytes with the chain,
        // hence the copy is made with the clock stopped.
        vFile = cOutput.m_vBytes;
        state.ResumeTiming();
        std::uint16_t uiWidth = 0;
        std::uint16_t uiHeight = 0;
        GLuint uiTexture = CEktDDS::LoadFromData(vFile.data(), vFile.size(), GL_LINEAR_MIPMAP_LINEAR,
                                                 GL_LINEAR, uiWidth, uiHeight, true);
        glFinish();
        if (uiTexture == 0)
        {
            state.SkipWithError("the upload failed");
            return;
        }
        state.PauseTiming();
        glDeleteTextures(1, &uiTexture);
        glFinish();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_DdsUpload2048)->Unit(benchmark::kMillisecond)->UseRealTime();
} // namespace
