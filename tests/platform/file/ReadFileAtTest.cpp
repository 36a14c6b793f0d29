/*
 * Interleaves plain reads, which move the descriptor's position, with a read at offset 6 on the
 * same descriptor; the second plain read then tells whether the position moved.
 */
#include "platform/file/OrlReadFile.h"

#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <string>
#include <unistd.h>

// Bytes read at an offset leave the descriptor where it was, and a read past the end is refused whole.
TEST(ReadFileAt, ReadsAtTheOffsetAndLeavesThePositionAlone)
{
    dvtest::TempDir cDir;
    const std::string strPath = cDir.WriteFile("digits.txt", "0123456789");
    std::string strReason;
    long long nSize = 0;
    const int nFile = OrlOpenRegularFile(strPath, strReason, nSize);
    ASSERT_GE(nFile, 0) << strReason;
    ASSERT_EQ(nSize, 10);

    char aFirst[3] = {};
    ASSERT_EQ(read(nFile, aFirst, 2), 2);
    char aAt[5] = {};
    ASSERT_TRUE(OrlReadFileAt(nFile, 6, aAt, 4));
    EXPECT_EQ(std::string(aAt, 4), "6789");
    char aNext[3] = {};
    ASSERT_EQ(read(nFile, aNext, 2), 2);
    EXPECT_EQ(std::string(aNext, 2), "23") << "the position is where the plain read left it";

    // Each range leaves the ten bytes: 7 + 4 = 11 overruns by one, 10 starts at the end, -1 lies
    // before the start, and 2^40 does not fit in 32 bits.
    const struct
    {
        long long nOffset;
        std::size_t nCount;
    } aRefused[] = {{7, 4}, {10, 1}, {-1, 1}, {1LL << 40, 1}};
    for (const auto& sCase : aRefused)
    {
        char aBuffer[8] = {};
        EXPECT_FALSE(OrlReadFileAt(nFile, sCase.nOffset, aBuffer, sCase.nCount)) << sCase.nOffset;
    }
    OrlCloseFile(nFile);
}
