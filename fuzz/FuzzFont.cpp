// The reader of the views' bitmap-font files (".fnt"): what it reads writes back to the same bytes up to
// the end of the image, and reads again to the same font.

#include "fuzz/FuzzTargets.h"

#include "framework/OrlFontFile.h"

#include <cstring>
#include <string>

void FuzzFontFile(const std::uint8_t* pData, std::size_t nSize)
{
    SFontFile sRead;
    std::string strReason;
    if (!ReadFontFile(pData, nSize, sRead, strReason))
    {
        FuzzCheck(!strReason.empty(), "font_file: a refusal without a reason");
        return;
    }
    FuzzCheck(sRead.m_uiWidth != 0 && sRead.m_uiHeight != 0 && sRead.m_uiSize != 0,
              "font_file: a font of size 0 was read");
    FuzzCheck(sRead.m_vImage.size() == std::uint64_t{sRead.m_uiWidth} * sRead.m_uiHeight,
              "font_file: the image is not W x H bytes");
    const std::vector<std::uint8_t> vWritten = WriteFontFile(sRead);
    FuzzCheck(vWritten.size() <= nSize && std::memcmp(vWritten.data(), pData, vWritten.size()) == 0,
              "font_file: the font writes other bytes than it was read from");
    SFontFile sAgain;
    FuzzCheck(ReadFontFile(vWritten.data(), vWritten.size(), sAgain, strReason),
              "font_file: the written font does not read: " + strReason);
    FuzzCheck(WriteFontFile(sAgain) == vWritten, "font_file: the font reads differently after a round trip");
}
