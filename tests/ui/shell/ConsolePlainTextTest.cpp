// The console's messages on standard output: the dock's tags read the same way, written as plain text.
#include "ui/shell/CConsolePlainText.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
// Each case is a run of messages fed to one reader, in order; the expected text is their output joined.
struct SPlainCase
{
    const char* m_szName;
    std::vector<std::string> m_vMessages;
    const char* m_szPlain;
    bool m_bFlushed;
};

const SPlainCase c_aCases[] = {
    {"severities become labels",
     {"<warning>Low memory\n", "<error>bad\n", "<note>seen\n"},
     "[WARNING] Low memory\n[ERROR] bad\n[NOTE] seen\n",
     false},
    {"flush asks for a flush and shows nothing", {"\nReady.\n<flush>"}, "\nReady.\n", true},
    {"styles, colours and indentation show nothing",
     {"<b>bold<b> <t+>in<t-> <fc00ff00>green<bc123456>"},
     "bold in green",
     false},
    {"alert and fatal only as a message's first tag",
     {"<alert>Disk full\n", "file <alert>.dvm\n"},
     "[ALERT] Disk full\nfile <alert>.dvm\n",
     false},
    {"a fatal tag at the start", {"<fatal>gone\n"}, "[FATAL ERROR] gone\n", false},
    {"other text in angle brackets stays",
     {"a < b", " <war> <br> <dravolith error> x"},
     "a < b <war> <br> <dravolith error> x",
     false},
    {"a colour tag longer than eight characters is text", {"<fc1234567>"}, "<fc1234567>", false},
    {"a line feed ends an open tag", {"<warn\nnext"}, "<warn\nnext", false},
    {"a tag left open continues in the next message", {"<warn", "ing>split\n"}, "[WARNING] split\n", false},
};
} // namespace

TEST(ConsolePlainText, TagsBecomePlainTextAsTheDockReadsThem)
{
    for (const SPlainCase& sCase : c_aCases)
    {
        SCOPED_TRACE(sCase.m_szName);
        CConsolePlainText cReader;
        std::string strOut;
        bool bAnyFlush = false;
        for (const std::string& strMessage : sCase.m_vMessages)
        {
            bool bFlush = true;
            strOut += cReader.Convert(strMessage, bFlush);
            bAnyFlush = bAnyFlush || bFlush;
        }
        EXPECT_EQ(sCase.m_szPlain, strOut);
        EXPECT_EQ(sCase.m_bFlushed, bAnyFlush);
    }
}
