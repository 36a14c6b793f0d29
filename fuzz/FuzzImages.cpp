// Image readers of data in memory: TGA data and the DDS reader's layout and flip (the part that touches
// the file's bytes; the upload needs a GL context and takes the layout as it is).

#include "fuzz/FuzzTargets.h"

#include "framework/CEktDDS.h"
#include "framework/OrlImage.h"

#include <cstring>
#include <string>
#include <vector>

namespace
{
// The image as an uncompressed true-colour TGA, lowest row first.
std::vector<std::uint8_t> WriteTga(const OrlImage& cImage)
{
    std::vector<std::uint8_t> vBytes(18, 0);
    vBytes[2] = 2;
    vBytes[12] = static_cast<std::uint8_t>(cImage.GetWidth() & 0xFF);
    vBytes[13] = static_cast<std::uint8_t>(cImage.GetWidth() >> 8);
    vBytes[14] = static_cast<std::uint8_t>(cImage.GetHeight() & 0xFF);
    vBytes[15] = static_cast<std::uint8_t>(cImage.GetHeight() >> 8);
    vBytes[16] = static_cast<std::uint8_t>(cImage.GetDepth() * 8);
    vBytes[17] = cImage.GetDepth() == 4 ? 8 : 0;
    const std::size_t uiBytes = std::size_t(cImage.GetWidth()) * cImage.GetHeight() * cImage.GetDepth();
    vBytes.insert(vBytes.end(), cImage.GetRawData(), cImage.GetRawData() + uiBytes);
    return vBytes;
}
} // namespace

void FuzzTgaData(const std::uint8_t* pData, std::size_t nSize)
{
    OrlImage cImage;
    if (!cImage.LoadTGA(pData, nSize))
    {
        FuzzCheck(!cImage.IsValid() && cImage.GetWidth() == 0, "a refused TGA left pixels behind");
        return;
    }
    FuzzCheck(cImage.IsValid() && (cImage.GetDepth() == 3 || cImage.GetDepth() == 4),
              "a read TGA has no pixels");
    const std::vector<std::uint8_t> vWritten = WriteTga(cImage);
    OrlImage cRead;
    FuzzCheck(cRead.LoadTGA(vWritten.data(), vWritten.size()), "the written TGA is refused");
    const std::size_t uiBytes = std::size_t(cImage.GetWidth()) * cImage.GetHeight() * cImage.GetDepth();
    FuzzCheck(cRead.GetWidth() == cImage.GetWidth() && cRead.GetHeight() == cImage.GetHeight() &&
                  cRead.GetDepth() == cImage.GetDepth() &&
                  std::memcmp(cRead.GetRawData(), cImage.GetRawData(), uiBytes) == 0,
              "the written TGA reads back differently");
}

void FuzzDds(const std::uint8_t* pData, std::size_t nSize)
{
    CEktDDS::SLayout sLayout;
    if (!CEktDDS::ReadLayout(pData, nSize, sLayout))
    {
        FuzzCheck(sLayout.m_vLevels.empty(), "a refused DDS file kept levels");
        return;
    }
    FuzzCheck(!sLayout.m_vLevels.empty(), "a read DDS file has no level");
    // The flip works on the caller's bytes: a copy, flipped twice, must come back unchanged.
    std::vector<std::uint8_t> vBytes(pData, pData + nSize);
    for (const CEktDDS::SLevel& sLevel : sLayout.m_vLevels)
    {
        FuzzCheck(sLevel.m_uiOffset >= 128 && sLevel.m_uiOffset <= nSize &&
                      sLevel.m_uiBytes <= nSize - sLevel.m_uiOffset,
                  "a level lies outside the file");
        FuzzCheck(sLevel.m_uiBytes ==
                      CEktDDS::LevelBytes(sLayout.m_eFormat, sLevel.m_uiWidth, sLevel.m_uiHeight),
                  "a level's size does not match its sides");
        std::uint8_t* pLevel = vBytes.data() + sLevel.m_uiOffset;
        CEktDDS::FlipLevel(pLevel, sLayout.m_eFormat, sLevel.m_uiWidth, sLevel.m_uiHeight);
        CEktDDS::FlipLevel(pLevel, sLayout.m_eFormat, sLevel.m_uiWidth, sLevel.m_uiHeight);
    }
    FuzzCheck(std::memcmp(vBytes.data(), pData, nSize) == 0, "flipping a DDS level twice changed it");
}
