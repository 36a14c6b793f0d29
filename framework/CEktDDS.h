#pragma once
// CEktDDS: a DDS file (the DirectDraw Surface container) into a new OpenGL 2D texture holding every
// level the file stores. DXT1, DXT3 and DXT5 blocks are uploaded as they are, without decompression;
// 8-bit grey, grey with alpha, blue-green-red and blue-green-red-alpha pixels as bytes. DDS pictures
// run top row first and the program's textures bottom row first, so the reader can flip every level
// vertically, compressed ones included, by moving blocks and the rows inside them.
//
// Files are outside input: the header, each level's size (in 64 bits) and the level count (at most the
// chain the size allows) are checked against the bytes before anything is read or uploaded. Everything
// the reader refuses answers 0 without a message, so that the caller can try the picture library: cube
// maps, volumes, other FourCCs, pixel layouts that are not the plain byte orders above, a size of 0 or
// beyond the GL's largest texture, a GL without texture compression, DXT data on a GL without S3TC.
//
// Reading the layout and flipping need no GL; the texture members need the drawing context current.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

class CEktDDS
{
public:
    enum class EFormat
    {
        DXT1,
        DXT3,
        DXT5,
        LUMINANCE,
        LUMINANCE_ALPHA,
        BGR,
        BGRA
    };

    // One stored level: where its bytes start in the file, how many, and its size.
    struct SLevel
    {
        std::size_t m_uiOffset = 0;
        std::size_t m_uiBytes = 0;
        std::uint32_t m_uiWidth = 0;
        std::uint32_t m_uiHeight = 0;
    };

    // What the header says, with the levels the data holds.
    struct SLayout
    {
        EFormat m_eFormat = EFormat::BGRA;
        std::uint32_t m_uiWidth = 0;
        std::uint32_t m_uiHeight = 0;
        // False when the header stores one level without a mip count: the texture then filters linearly.
        bool m_bMipmapped = false;
        std::vector<SLevel> m_vLevels;
    };

    // What the GL offers of what the upload needs; Current() asks the current context.
    struct SGlSupport
    {
        bool m_bCompression = false;
        bool m_bS3tc = false;
        std::uint32_t m_uiMaxSide = 0;
        static SGlSupport Current();
    };

    // The largest side a level may have: its size is kept in 16 bits.
    static constexpr std::uint32_t c_uiMaxSide = 65535;

    static bool IsCompressed(EFormat eFormat) { return eFormat <= EFormat::DXT5; }
    // Bytes of a 4 x 4 block (compressed) or of a pixel.
    static std::uint32_t UnitBytes(EFormat eFormat);
    // The levels of a full chain from that size down to 1 x 1.
    static std::size_t ChainLevels(std::uint32_t uiWidth, std::uint32_t uiHeight);
    // Bytes of a level of that size, in 64 bits.
    static std::uint64_t LevelBytes(EFormat eFormat, std::uint32_t uiWidth, std::uint32_t uiHeight);

    // Reads the header and finds every stored level in the data; false for anything refused (see above)
    // and for data that does not hold all the levels the header names.
    static bool ReadLayout(const std::uint8_t* pData, std::size_t uiLength, SLayout& sLayout);

    // Turns a level of that format and size upside down in place. Compressed levels move whole 4 x 4
    // blocks: a level narrower or lower than 4 pixels stays as it is, and a partial last block row or
    // column keeps its place.
    static void FlipLevel(std::uint8_t* pLevel, EFormat eFormat, std::uint32_t uiWidth,
                          std::uint32_t uiHeight);

    // The file's texture: the GL name, 0 when it is refused or cannot be read (only regular files, at
    // most OrlImageFile::c_nMaxFileBytes). uiWidth and uiHeight receive the size of level 0 (0 on
    // failure). A file that stores one level without a mip count filters linearly whatever is asked.
    static std::uint32_t LoadFromFile(const std::string& strPath, unsigned int eMinFilter,
                                      unsigned int eMagFilter, std::uint16_t& uiWidth,
                                      std::uint16_t& uiHeight, bool bFlip);
    // The levels a mipmapped file does not store are made by the GL (GL_GENERATE_MIPMAP, on only then).
    // The same from the file's bytes, which the flip rearranges in place; with the GL's support given
    // (for tests) or asked of the current context.
    static std::uint32_t LoadFromData(std::uint8_t* pData, std::size_t uiLength, unsigned int eMinFilter,
                                      unsigned int eMagFilter, std::uint16_t& uiWidth,
                                      std::uint16_t& uiHeight, bool bFlip);
    static std::uint32_t LoadFromData(std::uint8_t* pData, std::size_t uiLength, unsigned int eMinFilter,
                                      unsigned int eMagFilter, std::uint16_t& uiWidth,
                                      std::uint16_t& uiHeight, bool bFlip, const SGlSupport& sSupport);
};
