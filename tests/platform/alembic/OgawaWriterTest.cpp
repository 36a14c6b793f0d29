/*
 * Checks the Ogawa writer by writing small trees of data and groups and reading them back, and the
 * 128-bit Murmur digest by comparing it with known values and a plain reference. Each write
 * returns a word naming what was written; a parent group takes the words of its children, and
 * Close takes the word of the root, so trees are built from the leaves up. Only a successful Close
 * marks the file as complete, which the failure tests check through the byte after the magic.
 * Memory, buffered and spooled output have to give identical bytes.
 */
#include "platform/alembic/OgawaWriter.h"
#include "platform/alembic/AbcDigest.h"

#include "tests/support/readers/OgawaReader.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

namespace
{
using dvabc::COgawaMemoryOutput;
using dvabc::COgawaSpoolOutput;
using dvabc::COgawaWriter;

std::vector<unsigned char> Bytes(const std::string& str)
{
    return std::vector<unsigned char>(str.begin(), str.end());
}

// Built from pointer and size, so a zero byte inside the data would not cut the text short.
std::string DataText(const dvreaders::COgawaFile& cFile, const dvreaders::SOgawaChild& sChild)
{
    const dvreaders::SOgawaData sData = cFile.Data(sChild.m_uiOffset);
    return std::string(reinterpret_cast<const char*>(sData.m_pBytes), sData.m_uiSize);
}

// root = [data "alpha", group [data "be" + "ta", empty data, empty group], empty data]
std::uint64_t WriteTree(COgawaWriter& cWriter)
{
    // The order matters: a group can only be written once the words of its children are known. The
    // two-piece call for "be" and "ta" makes one data of 4 bytes, and the word of the empty data
    // is used by both groups.
    const std::uint64_t uiAlpha = cWriter.WriteData("alpha", 5);
    const std::uint64_t uiBeta = cWriter.WriteData("be", 2, "ta", 2);
    const std::uint64_t uiEmpty = cWriter.WriteData(nullptr, 0);
    const std::uint64_t uiInner = cWriter.WriteGroup({uiBeta, uiEmpty, cWriter.WriteGroup({})});
    return cWriter.WriteGroup({uiAlpha, uiInner, uiEmpty});
}

TEST(OgawaWriter, TreeReadsBackThroughTheReader)
{
    COgawaMemoryOutput cOutput;
    COgawaWriter cWriter;
    ASSERT_TRUE(cWriter.Open(cOutput));
    ASSERT_TRUE(cWriter.Close(WriteTree(cWriter)));

    dvreaders::COgawaFile cFile;
    std::string strError;
    ASSERT_TRUE(cFile.Open(Bytes(cOutput.GetBytes()), strError)) << strError;
    EXPECT_EQ(cFile.Version(), 1);
    const std::vector<dvreaders::SOgawaChild>& vRoot = cFile.Group(cFile.RootOffset());
    ASSERT_EQ(vRoot.size(), 3u);
    EXPECT_TRUE(vRoot[0].m_bData);
    EXPECT_EQ(DataText(cFile, vRoot[0]), "alpha");
    ASSERT_FALSE(vRoot[1].m_bData);
    EXPECT_TRUE(vRoot[2].m_bData);
    // Empty data takes no room in the file and reads back with offset 0. The empty group further
    // down does too, so only the data flag tells the two apart.
    EXPECT_EQ(vRoot[2].m_uiOffset, 0u);
    const std::vector<dvreaders::SOgawaChild>& vInner = cFile.Group(vRoot[1].m_uiOffset);
    ASSERT_EQ(vInner.size(), 3u);
    EXPECT_EQ(DataText(cFile, vInner[0]), "beta");
    EXPECT_TRUE(vInner[1].m_bData);
    EXPECT_EQ(vInner[1].m_uiOffset, 0u);
    EXPECT_FALSE(vInner[2].m_bData);
    EXPECT_EQ(vInner[2].m_uiOffset, 0u);
    // Children stand before their parents: the root group is the last thing in the file.
    EXPECT_LT(vRoot[1].m_uiOffset, cFile.RootOffset());
    // A group is an 8-byte count followed by 8 bytes per child. With three children the root takes
    // 8 + 24 = 32 bytes, which must end exactly at the end of the file.
    EXPECT_EQ(cFile.RootOffset() + 8 + 3 * 8, cOutput.GetBytes().size());
}

TEST(OgawaWriter, UnclosedFileStaysUnfrozen)
{
    COgawaMemoryOutput cOutput;
    {
        // The inner scope destroys the writer without a Close. Its destructor must leave the file
        // marked as incomplete, while the output outlives it for the checks.
        COgawaWriter cWriter;
        ASSERT_TRUE(cWriter.Open(cOutput));
        WriteTree(cWriter);
    }
    const std::string& strBytes = cOutput.GetBytes();
    ASSERT_GE(strBytes.size(), 16u);
    EXPECT_EQ(strBytes.compare(0, 5, "Ogawa"), 0);
    // Byte 5 follows the five letters of the magic and is the frozen byte that the reader's error
    // names.
    EXPECT_EQ(static_cast<unsigned char>(strBytes[5]), 0x00);
    dvreaders::COgawaFile cFile;
    std::string strError;
    EXPECT_FALSE(cFile.Open(Bytes(strBytes), strError));
    EXPECT_NE(strError.find("frozen byte is 0x00"), std::string::npos) << strError;
}

TEST(OgawaWriter, FailedWriteFailsTheCloseWithTheReason)
{
    COgawaMemoryOutput cOutput;
    COgawaWriter cWriter;
    ASSERT_TRUE(cWriter.Open(cOutput));
    cWriter.WriteData("first", 5);
    // The output accepts "first" and fails from here on. The writer has to remember the failure,
    // since the values returned by the writes are not looked at.
    cOutput.SetFailure("no room left");
    cWriter.WriteData("second", 6);
    EXPECT_TRUE(cWriter.HasFailed());
    // The word names data at offset 16, straight after the file header, where "first" was written.
    // The root is thus a plausible one, and the refusal comes from the failed write.
    EXPECT_FALSE(cWriter.Close(cWriter.WriteGroup({COgawaWriter::c_uiDataBit | 16})));
    EXPECT_NE(cWriter.GetError().find("no room left"), std::string::npos) << cWriter.GetError();
    EXPECT_EQ(static_cast<unsigned char>(cOutput.GetBytes()[5]), 0x00);
}

// Buffered writes give the bytes and child words of plain ones, also with a data of more than a
// buffer's block among small ones, and a group made before and after the buffering ends.
TEST(OgawaWriter, BufferedWritesGiveTheSameBytes)
{
    std::string astrBytes[2];
    std::vector<std::uint64_t> avWords[2];
    for (int nBuffered = 0; nBuffered < 2; ++nBuffered)
    {
        COgawaMemoryOutput cOutput;
        COgawaWriter cWriter;
        ASSERT_TRUE(cWriter.Open(cOutput));
        std::vector<std::uint64_t>& vWords = avWords[nBuffered];
        // Pass 0 writes plainly and pass 1 through the buffer; the results are kept by the same
        // index and compared after the loop.
        cWriter.SetBuffered(nBuffered != 0);
        const std::vector<unsigned char> vBig((std::size_t{1} << 18) + 3, 0x3c);
        for (int i = 0; i < 3000; ++i)
        {
            const std::string strText = "item " + std::to_string(i);
            vWords.push_back(cWriter.WriteData(strText.data(), strText.size(), "!", 1));
            // The big data of 262147 bytes arrives with small items around it, so whatever waits
            // in the buffer has to go out before it and the order in the file must hold.
            if (i == 1500)
                vWords.push_back(cWriter.WriteData("big", 3, vBig.data(), vBig.size()));
        }
        vWords.push_back(cWriter.WriteGroup(vWords));
        // Ending the buffering has to bring out all pending bytes before the last group is
        // written, or that group would land at the wrong place.
        cWriter.SetBuffered(false);
        vWords.push_back(cWriter.WriteGroup({vWords.front(), vWords.back()}));
        ASSERT_TRUE(cWriter.Close(vWords.back()));
        astrBytes[nBuffered] = cOutput.GetBytes();
    }
    // The words carry file offsets, so a buffered write must already return the final offset, even
    // if its bytes have not reached the output yet.
    EXPECT_EQ(avWords[0], avWords[1]);
    EXPECT_TRUE(astrBytes[0] == astrBytes[1]);
    dvreaders::COgawaFile cFile;
    std::string strError;
    ASSERT_TRUE(cFile.Open(Bytes(astrBytes[1]), strError)) << strError;
    EXPECT_EQ(cFile.Group(cFile.RootOffset()).size(), 2u);
}

TEST(OgawaWriter, BufferedWriteFailureFailsTheClose)
{
    COgawaMemoryOutput cOutput;
    COgawaWriter cWriter;
    ASSERT_TRUE(cWriter.Open(cOutput));
    cWriter.SetBuffered(true);
    const std::uint64_t uiFirst = cWriter.WriteData("first", 5);
    cOutput.SetFailure("no room left");
    cWriter.WriteData("second", 6);
    EXPECT_FALSE(cWriter.Close(cWriter.WriteGroup({uiFirst})));
    // HasFailed is asked only after Close here. A buffered write may not reach the output at once,
    // so the failure need not show earlier.
    EXPECT_TRUE(cWriter.HasFailed());
    EXPECT_NE(cWriter.GetError().find("no room left"), std::string::npos) << cWriter.GetError();
    EXPECT_EQ(static_cast<unsigned char>(cOutput.GetBytes()[5]), 0x00);
}

TEST(OgawaWriter, CloseRefusesAMissingRoot)
{
    COgawaMemoryOutput cOutput;
    COgawaWriter cWriter;
    ASSERT_TRUE(cWriter.Open(cOutput));
    // An empty group reads back as offset 0 without the data flag, so the word 0 names no stored
    // group that could serve as root.
    EXPECT_FALSE(cWriter.Close(0));
    EXPECT_FALSE(cWriter.GetError().empty());
}

TEST(OgawaWriter, SpoolHandsOnTheSameBytes)
{
    COgawaMemoryOutput cMemory;
    COgawaSpoolOutput cSpool;
    for (dvabc::COgawaOutput* pOutput : std::vector<dvabc::COgawaOutput*>{&cMemory, &cSpool})
    {
        COgawaWriter cWriter;
        ASSERT_TRUE(cWriter.Open(*pOutput));
        // Large enough to pass the spool's copy block.
        const std::vector<unsigned char> vBig((std::size_t{3} << 19) + 7, 0x5a);
        // These 1572871 bytes force the copy to run in several pieces, with the tree of small
        // items following them.
        const std::uint64_t uiBig = cWriter.WriteData(vBig.data(), vBig.size());
        ASSERT_TRUE(cWriter.Close(cWriter.WriteGroup({uiBig, WriteTree(cWriter)})));
    }
    std::string strCopied;
    // The callback gets the pieces in file order and returns true to go on; appending them must
    // rebuild the whole file.
    ASSERT_TRUE(cSpool.CopyTo(
        [&](const char* pData, std::size_t nSize)
        {
            strCopied.append(pData, nSize);
            return true;
        }))
        << cSpool.GetError();
    EXPECT_EQ(cSpool.GetSize(), cMemory.GetBytes().size());
    EXPECT_TRUE(strCopied == cMemory.GetBytes());
}

TEST(OgawaWriter, SpoolCopyStopsWhenTheTargetRefuses)
{
    COgawaSpoolOutput cSpool;
    ASSERT_TRUE(cSpool.Write("abc", 3));
    EXPECT_FALSE(cSpool.CopyTo([](const char*, std::size_t) { return false; }));
}

// The text is measured with strlen, so a case cannot contain a zero byte.
struct SDigestCase
{
    const char* m_pszText;
    std::uint32_t m_uiSeed;
    const char* m_pszHex;
};

// Writes the bytes in digest order, high half first, so a byte 0x61 becomes "61".
std::string Hex(const dvabc::SDigest& aDigest)
{
    std::string strOut;
    const char* const pszDigits = "0123456789abcdef";
    for (unsigned char uc : aDigest)
    {
        strOut.push_back(pszDigits[uc >> 4]);
        strOut.push_back(pszDigits[uc & 15]);
    }
    return strOut;
}

TEST(AbcDigest, MurmurHashKnownValues)
{
    // The published values of MurmurHash3 x64-128 (bytes of the two halves, little-endian).
    const SDigestCase aCases[] = {
        {"", 0, "00000000000000000000000000000000"},
        {"foo", 0, "6145f501578671e2877dba2be487af7e"},
    };
    for (const SDigestCase& sCase : aCases)
        EXPECT_EQ(Hex(dvabc::Murmur3x64_128(sCase.m_pszText, std::strlen(sCase.m_pszText), sCase.m_uiSeed)),
                  sCase.m_pszHex)
            << sCase.m_pszText;
}

// Bytes handed on in pieces give the digest of all of them at once, wherever they are cut.
TEST(AbcDigest, PiecesGiveTheDigestOfTheWhole)
{
    // 75 bytes are four blocks of 16 and a tail of 11.
    std::vector<unsigned char> vBytes(75);
    for (std::size_t i = 0; i < vBytes.size(); ++i)
        vBytes[i] = static_cast<unsigned char>(i * 13 + 5);
    // Each list holds positions counted from the start, not piece lengths. They fall on, just
    // before and just after the block borders at 16 and 32; the cut at 0 adds an empty piece.
    const std::vector<std::vector<std::size_t>> vCuts = {
        {}, {0}, {1}, {7}, {15}, {16}, {17}, {3, 4}, {15, 16, 17}, {1, 2, 3, 4, 5, 6, 40}, {31, 32, 74}, {75},
    };
    for (std::size_t nSize :
         {std::size_t{0}, std::size_t{9}, std::size_t{16}, std::size_t{33}, vBytes.size()})
        for (const std::vector<std::size_t>& vCut : vCuts)
        {
            dvabc::CMurmur3x64_128 cDigest(4);
            std::size_t nDone = 0;
            // A cut beyond the size is skipped. With 9 bytes the cuts {3, 4} give pieces of 3, 1
            // and 5 bytes; with 33 bytes the cut at 40 is passed over and the rest goes in below.
            for (std::size_t nCut : vCut)
                if (nCut >= nDone && nCut <= nSize)
                {
                    cDigest.Add(vBytes.data() + nDone, nCut - nDone);
                    nDone = nCut;
                }
            cDigest.Add(vBytes.data() + nDone, nSize - nDone);
            EXPECT_EQ(Hex(cDigest.Finish()), Hex(dvabc::Murmur3x64_128(vBytes.data(), nSize, 4)))
                << nSize << " bytes, " << vCut.size() << " cuts";
        }
}

// MurmurHash3 x64-128 as its description gives it, byte by byte: the reference for every tail length.
std::string ReferenceMurmur(const unsigned char* pData, std::size_t nSize, std::uint32_t uiSeed)
{
    // Valid only for r from 1 to 63, since a shift by 64 would be undefined; the calls use 27, 31
    // and 33.
    const auto fnRotate = [](std::uint64_t x, int r) { return (x << r) | (x >> (64 - r)); };
    const auto fnMix = [](std::uint64_t k)
    {
        k ^= k >> 33;
        k *= 0xff51afd7ed558ccdULL;
        k ^= k >> 33;
        k *= 0xc4ceb9fe1a85ec53ULL;
        k ^= k >> 33;
        return k;
    };
    const std::uint64_t c1 = 0x87c37b91114253d5ULL;
    const std::uint64_t c2 = 0x4cf5ad432745937fULL;
    std::uint64_t h1 = uiSeed;
    std::uint64_t h2 = uiSeed;
    // Puts the word together byte by byte, lowest first, so the result does not depend on the
    // machine's byte order: the bytes 01 02 give 0x0201. Missing high bytes stay zero, which the
    // tail relies on.
    const auto fnWord = [&](std::size_t nAt, std::size_t nBytes)
    {
        std::uint64_t k = 0;
        for (std::size_t i = 0; i < nBytes; ++i)
            k |= std::uint64_t{pData[nAt + i]} << (8 * i);
        return k;
    };
    const std::size_t nBlocks = nSize / 16;
    for (std::size_t b = 0; b < nBlocks; ++b)
    {
        std::uint64_t k1 = fnWord(16 * b, 8);
        std::uint64_t k2 = fnWord(16 * b + 8, 8);
        h1 ^= fnRotate(k1 * c1, 31) * c2;
        // The first half is finished before the second, which adds the already updated h1 below.
        // Swapping the two would change the digest.
        h1 = fnRotate(h1, 27) + h2;
        h1 = h1 * 5 + 0x52dce729;
        h2 ^= fnRotate(k2 * c2, 33) * c1;
        h2 = fnRotate(h2, 31) + h1;
        h2 = h2 * 5 + 0x38495ab5;
    }
    // The tail is the 0 to 15 bytes after the last full block. With 11 bytes the second word gets
    // 3 and the first gets 8.
    const std::size_t nTail = nSize & 15;
    if (nTail > 8)
        h2 ^= fnRotate(fnWord(16 * nBlocks + 8, nTail - 8) * c2, 33) * c1;
    if (nTail > 0)
        h1 ^= fnRotate(fnWord(16 * nBlocks, std::min<std::size_t>(nTail, 8)) * c1, 31) * c2;
    // Mixing in the length separates inputs whose tails look alike once filled with zeros, such as
    // one zero byte and two.
    h1 ^= nSize;
    h2 ^= nSize;
    h1 += h2;
    h2 += h1;
    h1 = fnMix(h1);
    h2 = fnMix(h2);
    h1 += h2;
    h2 += h1;
    dvabc::SDigest aOut;
    for (std::size_t i = 0; i < 8; ++i)
    {
        aOut[i] = static_cast<unsigned char>(h1 >> (8 * i));
        aOut[8 + i] = static_cast<unsigned char>(h2 >> (8 * i));
    }
    return Hex(aOut);
}

// Every tail length, whole and in pieces: pieces of one byte, and pieces that leave a long tail before
// a short one (the bytes of the earlier tail still lie past the later one).
TEST(AbcDigest, EveryLengthMatchesTheReference)
{
    std::vector<unsigned char> vBytes(72);
    // The subtraction wraps and the cast keeps the low 8 bits: i = 8 gives 23 and i = 9 gives 250.
    for (std::size_t i = 0; i < vBytes.size(); ++i)
        vBytes[i] = static_cast<unsigned char>(0xff - i * 29);
    for (std::uint32_t uiSeed : {0u, 0x9747b28cu})
        for (std::size_t nSize = 0; nSize <= vBytes.size(); ++nSize)
        {
            const std::string strReference = ReferenceMurmur(vBytes.data(), nSize, uiSeed);
            EXPECT_EQ(Hex(dvabc::Murmur3x64_128(vBytes.data(), nSize, uiSeed)), strReference) << nSize;
            dvabc::CMurmur3x64_128 cBytes(uiSeed);
            for (std::size_t i = 0; i < nSize; ++i)
                cBytes.Add(vBytes.data() + i, 1);
            EXPECT_EQ(Hex(cBytes.Finish()), strReference) << nSize << " bytes one by one";
            dvabc::CMurmur3x64_128 cLongTail(uiSeed);
            // 31 bytes are one block and a tail of 15. For a size of 33 the second piece has 2
            // bytes: one completes the block and one remains as the new tail. Up to 31 bytes the
            // second piece is empty.
            const std::size_t nFirst = std::min<std::size_t>(nSize, 31);
            cLongTail.Add(vBytes.data(), nFirst);
            cLongTail.Add(vBytes.data() + nFirst, nSize - nFirst);
            EXPECT_EQ(Hex(cLongTail.Finish()), strReference) << nSize << " bytes after a tail of 15";
        }
}

TEST(AbcDigest, EveryTailLengthAndSeedChangesTheDigest)
{
    std::vector<unsigned char> vBytes(40);
    for (std::size_t i = 0; i < vBytes.size(); ++i)
        vBytes[i] = static_cast<unsigned char>(i * 7 + 1);
    std::vector<std::string> vSeen;
    for (std::size_t n = 0; n <= vBytes.size(); ++n)
        vSeen.push_back(Hex(dvabc::Murmur3x64_128(vBytes.data(), n, 4)));
    // The 41 lengths from 0 to 40 share seed 4; this adds the full length once more with another
    // seed, making 42 digests.
    vSeen.push_back(Hex(dvabc::Murmur3x64_128(vBytes.data(), vBytes.size(), 8)));
    // Sorting puts equal digests side by side, and std::unique finds only neighbours.
    std::sort(vSeen.begin(), vSeen.end());
    EXPECT_EQ(std::unique(vSeen.begin(), vSeen.end()), vSeen.end());
}
} // namespace
