#include "platform/file/OrlReadFile.h"

#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace
{
// Calls fnRead with bytes and a reason left empty by the caller: it reads or refuses as bRead says, the
// bytes are szBytes (none after a refusal) and a reason is given exactly when it refuses.
void ExpectRead(const std::function<bool(std::string&, std::string&)>& fnRead, bool bRead,
                const char* szBytes, const std::string& strCase)
{
    std::string strBytes = "left over";
    std::string strReason;
    EXPECT_EQ(fnRead(strBytes, strReason), bRead) << strCase;
    EXPECT_EQ(strBytes, szBytes) << strCase;
    EXPECT_EQ(strReason.empty(), bRead) << strCase << ": " << strReason;
}
} // namespace

// A whole file is read only within its limit; a directory, a missing path or a device is refused with a
// reason and leaves no bytes behind.
TEST(ReadRegularFile, ReadsWithinTheLimitAndRefusesTheRestWithAReason)
{
    dvtest::TempDir cDir;
    const std::string strPath = cDir.WriteFile("digits.txt", "0123456789");
    const std::string strEmpty = cDir.WriteFile("empty.txt", "");
    const struct
    {
        std::string strPath;
        long long nMaxBytes;
        bool bRead;
        const char* szBytes;
    } aCases[] = {{strPath, 10, true, "0123456789"}, {strPath, 1000, true, "0123456789"},
                  {strEmpty, 0, true, ""},           {strPath, 9, false, ""},
                  {cDir.Path(), 1000, false, ""},    {cDir.Path() + "/missing", 1000, false, ""},
                  {"/dev/zero", 1000, false, ""}};
    for (const auto& sCase : aCases)
    {
        ExpectRead([&sCase](std::string& strBytes, std::string& strReason)
                   { return OrlReadRegularFile(sCase.strPath, sCase.nMaxBytes, strBytes, strReason); },
                   sCase.bRead, sCase.szBytes, sCase.strPath + " " + std::to_string(sCase.nMaxBytes));
    }
}

// The start of a file: as many bytes as asked, fewer from a shorter file, nothing from what is no file.
TEST(ReadRegularFile, StartReadsAtMostTheCountAsked)
{
    dvtest::TempDir cDir;
    const std::string strPath = cDir.WriteFile("digits.txt", "0123456789");
    const struct
    {
        std::string strPath;
        std::size_t nCount;
        bool bRead;
        const char* szBytes;
    } aCases[] = {{strPath, 4, true, "0123"},         {strPath, 10, true, "0123456789"},
                  {strPath, 256, true, "0123456789"}, {strPath, 0, true, ""},
                  {cDir.Path(), 4, false, ""},        {cDir.Path() + "/missing", 4, false, ""}};
    for (const auto& sCase : aCases)
    {
        ExpectRead([&sCase](std::string& strBytes, std::string& strReason)
                   { return OrlReadFileStart(sCase.strPath, sCase.nCount, strBytes, strReason); },
                   sCase.bRead, sCase.szBytes, sCase.strPath + " " + std::to_string(sCase.nCount));
    }
}
