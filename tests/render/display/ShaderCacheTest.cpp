/*
 * Exercises the on-disk store of shader program binaries at three levels: the byte layout, the
 * cache file's name and path, and the map that loads and flushes it. Most layout tests start from
 * the entries of SampleMap, turn them into bytes, then read them back whole, cut short or damaged
 * through ReadCopy. Whatever survives is compared with the written map by ExpectSameBinaries. The
 * map tests depend on call order, because a CShaderProgramMap reads its file at the first Find
 * that can use binaries, and Flush behaves differently before and after that read.
 */
#include "render/display/ShaderCache.h"

#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <QByteArray>
#include <QCryptographicHash>

#include <cstring>
#include <filesystem>
#include <memory>
#include <random>
#include <string>
#include <vector>

namespace
{
// Leaves m_uiProgram at its default, since only the time, the binary and its format are meant to
// travel through the file.
SCachedShader Entry(std::int64_t iTicks, std::vector<unsigned char> vBinary, std::uint32_t uiFormat)
{
    SCachedShader sShader;
    sShader.m_cTimeStamp = CShaderTimeStamp::FromTicks(iTicks);
    sShader.m_vBinary = std::move(vBinary);
    sShader.m_uiBinaryFormat = uiFormat;
    return sShader;
}

// Four programs with binaries (one of them with a null time) (keys with a newline and of different lengths) and one without.
TShaderProgramMap SampleMap()
{
    TShaderProgramMap mapShaders;
    mapShaders[RenderModeKey("_Material/Color.fx", "#define TREE_GEOM_BRANCH\n")] =
        Entry(1234567, {1, 2, 3}, 0x8741);
    // The negative tick count needs a signed round trip, and 37 bytes is not a multiple of four,
    // so an exact length has to come back rather than one rounded to whole words.
    mapShaders[RenderModeKey("Plain.fx", "")] = Entry(-9, std::vector<unsigned char>(37, 0xab), 7);
    // A binary that begins with zero bytes must keep its stored length; treating it as text would
    // end it at once.
    mapShaders[TexturePackerKey("Packer.txt")] = Entry(0, {0, 0, 0, 0, 9}, 1);
    // It still gets a table in the file, so the written list counts five programs while a reader
    // takes four.
    mapShaders["Unbuilt.fx"] = SCachedShader();
    SCachedShader sNullTime = Entry(0, {5}, 2);
    // Replaces the zero ticks, so the map holds both a time of 0 (Packer) and a null time, and
    // each must come back as it was.
    sNullTime.m_cTimeStamp = CShaderTimeStamp();
    mapShaders["NullTime.fx"] = sNullTime;
    return mapShaders;
}

// Checks one direction only: every entry read must match a written one, but a written entry that
// was not read goes unnoticed. Partial reads can therefore use it too, and callers check the
// number of entries themselves.
void ExpectSameBinaries(const TShaderProgramMap& mapRead, const TShaderProgramMap& mapWritten,
                        const char* pszWhat)
{
    for (const auto& [strKey, sShader] : mapRead)
    {
        const auto itWritten = mapWritten.find(strKey);
        // Must be a fatal check, because the lines below dereference the iterator. It leaves just
        // this helper, not the calling test.
        ASSERT_NE(itWritten, mapWritten.end()) << pszWhat << ": " << strKey;
        EXPECT_EQ(sShader.m_cTimeStamp, itWritten->second.m_cTimeStamp) << pszWhat << ": " << strKey;
        EXPECT_EQ(sShader.m_vBinary, itWritten->second.m_vBinary) << pszWhat << ": " << strKey;
        EXPECT_EQ(sShader.m_uiBinaryFormat, itWritten->second.m_uiBinaryFormat) << pszWhat << ": " << strKey;
        // Reading restores the binary alone; no program object exists until something builds one
        // from it.
        EXPECT_EQ(sShader.m_uiProgram, 0u) << pszWhat << ": " << strKey;
    }
}

// Reads from a heap copy of exactly uiSize bytes, so that a read past them is caught by the address
// sanitizer.
std::size_t ReadCopy(const std::vector<unsigned char>& vBytes, std::size_t uiSize,
                     TShaderProgramMap& mapShaders)
{
    // uiSize must not exceed vBytes.size(), as the copy takes that many bytes from the front of
    // the vector.
    std::unique_ptr<unsigned char[]> pCopy(new unsigned char[uiSize == 0 ? 1 : uiSize]);
    if (uiSize > 0)
        std::memcpy(pCopy.get(), vBytes.data(), uiSize);
    return ReadShaderCacheBytes(pCopy.get(), uiSize, mapShaders);
}
} // namespace

TEST(ShaderCacheTest, EmptyMapWritesTheTokenAndAnEmptyProgramList)
{
    dvtest::TempDir cDir;
    const std::string strPath = cDir.File("cache.bin");
    ASSERT_TRUE(WriteShaderCacheFile(strPath, TShaderProgramMap()));
    const std::string strFile = dvtest::ReadFile(strPath);
    // Root table: one item at 8; the item is the empty table array (a count of 0).
    const std::string strExpected =
        std::string("DravolithShaderCache") + std::string("\x01\0\0\0\x08\0\0\0\0\0\0\0", 12);
    // 20 token bytes, 4 for the root count, 4 for its one offset and 4 for the empty list's count.
    // The offset 8 counts from the root table at byte 20, which puts the list at byte 28.
    EXPECT_EQ(strFile.size(), 32u);
    EXPECT_EQ(strFile, strExpected);
}

TEST(ShaderCacheTest, BinariesRoundTripAndEmptyOnesAreSkipped)
{
    const TShaderProgramMap mapWritten = SampleMap();
    dvtest::TempDir cDir;
    const std::string strPath = cDir.File("cache.bin");
    ASSERT_TRUE(WriteShaderCacheFile(strPath, mapWritten));

    TShaderProgramMap mapRead;
    EXPECT_EQ(ReadShaderCacheFile(strPath, mapRead), 4u);
    EXPECT_EQ(mapRead.size(), 4u);
    EXPECT_EQ(mapRead.count("Unbuilt.fx"), 0u) << "an entry without a binary makes no entry";
    ExpectSameBinaries(mapRead, mapWritten, "round trip");
    // The in-memory bytes equal the file's, so the tests below can cut and damage them without
    // going through the disk.
    const std::vector<unsigned char> vBytes = ShaderCacheBytes(mapWritten);
    EXPECT_EQ(std::string(vBytes.begin(), vBytes.end()), dvtest::ReadFile(strPath));
}

TEST(ShaderCacheTest, ForeignAndTokenOnlyFilesAreIgnored)
{
    const std::vector<unsigned char> vGood = ShaderCacheBytes(SampleMap());
    // Shared by all the reads below, so the final emptiness check also catches a rejected read
    // that returns 0 but leaves an entry behind.
    TShaderProgramMap mapRead;
    EXPECT_EQ(ReadCopy(vGood, 20, mapRead), 0u) << "the token alone";
    for (std::size_t i = 0; i < 20; ++i)
    {
        std::vector<unsigned char> vForeign = vGood;
        vForeign[i] ^= 0x20;
        EXPECT_EQ(ReadCopy(vForeign, vForeign.size(), mapRead), 0u) << "token byte " << i;
    }
    EXPECT_TRUE(mapRead.empty());

    dvtest::TempDir cDir;
    EXPECT_EQ(ReadShaderCacheFile(cDir.File("missing.bin"), mapRead), 0u);
    EXPECT_EQ(ReadShaderCacheFile(cDir.Path(), mapRead), 0u) << "a folder";
    EXPECT_EQ(ReadShaderCacheFile(cDir.WriteFile("short.bin", "DravolithShaderCache"), mapRead), 0u);
    EXPECT_TRUE(mapRead.empty());
}

TEST(ShaderCacheTest, TruncatedFilesKeepOnlyWholeProgramsBeforeTheCut)
{
    const TShaderProgramMap mapWritten = SampleMap();
    const std::vector<unsigned char> vGood = ShaderCacheBytes(mapWritten);
    std::size_t uiLast = 0;
    // Stops one byte short of the full size, so each pass is a real cut; the whole file is read
    // separately after the loop.
    for (std::size_t uiSize = 0; uiSize < vGood.size(); ++uiSize)
    {
        TShaderProgramMap mapRead;
        const std::size_t uiTaken = ReadCopy(vGood, uiSize, mapRead);
        EXPECT_GE(uiTaken, uiLast) << "a longer cut never holds fewer programs, at " << uiSize;
        EXPECT_LT(uiTaken, 4u) << "the last program is cut at " << uiSize;
        ExpectSameBinaries(mapRead, mapWritten, "truncated");
        uiLast = uiTaken;
    }
    TShaderProgramMap mapRead;
    EXPECT_EQ(ReadCopy(vGood, vGood.size(), mapRead), 4u);
}

TEST(ShaderCacheTest, CorruptedFilesReadNothingOutsideThemselves)
{
    const TShaderProgramMap mapWritten = SampleMap();
    const std::vector<unsigned char> vGood = ShaderCacheBytes(mapWritten);
    std::mt19937 cRandom(20261219);
    // Starting at 20 spares the token, without which the reader would give up before reaching any
    // table. Rounding a position down to a multiple of four keeps it at 20 or above.
    std::uniform_int_distribution<std::size_t> cPosition(20, vGood.size() - 1);
    std::uniform_int_distribution<int> cByte(0, 255);
    std::uniform_int_distribution<int> cFlips(1, 8);
    for (int iRun = 0; iRun < 4000; ++iRun)
    {
        std::vector<unsigned char> vBad = vGood;
        for (int iFlip = cFlips(cRandom); iFlip > 0; --iFlip)
            vBad[cPosition(cRandom)] = static_cast<unsigned char>(cByte(cRandom));
        // Large counts and offsets too, where a word's high byte was hit.
        if (iRun % 4 == 0)
            vBad[cPosition(cRandom) & ~std::size_t{3}] = 0xff;
        // The file holds five program tables; a damaged one may gain a binary, none can come from outside.
        TShaderProgramMap mapRead;
        EXPECT_LE(ReadCopy(vBad, vBad.size(), mapRead), 5u) << "run " << iRun;
        for (const auto& [strKey, sShader] : mapRead)
            EXPECT_LT(strKey.size() + sShader.m_vBinary.size(), vBad.size()) << "run " << iRun;
    }
}

TEST(ShaderCacheTest, BadProgramTableEndsTheReadingAndKeepsTheOnesBefore)
{
    const TShaderProgramMap mapWritten = SampleMap();
    std::vector<unsigned char> vBytes = ShaderCacheBytes(mapWritten);
    // The program list starts at byte 28: its count, then one offset per program.
    std::uint32_t uiCount = 0;
    std::memcpy(&uiCount, vBytes.data() + 28, 4);
    ASSERT_EQ(uiCount, 5u);
    // The third program (in key order: NullTime, Packer, Plain, Unbuilt, _Material) points past the file.
    const std::uint32_t uiFar = 0x7ffffff0u;
    // Skips the count and two offsets: 28 + 4 * 3 = 40 is the offset of the program at index 2.
    std::memcpy(vBytes.data() + 28 + 4 * 3, &uiFar, 4);
    TShaderProgramMap mapRead;
    // Reading stops at the bad offset instead of skipping it, so _Material is not read although
    // its own table is undamaged.
    EXPECT_EQ(ReadCopy(vBytes, vBytes.size(), mapRead), 2u);
    EXPECT_EQ(mapRead.count("NullTime.fx"), 1u);
    EXPECT_EQ(mapRead.count("Packer.txt"), 1u);
    ExpectSameBinaries(mapRead, mapWritten, "before the bad table");
}

TEST(ShaderCacheTest, FileNameIsUrlSafeAndPerFolder)
{
    // A folder whose digest spells "/" in the standard alphabet.
    std::string strFolder;
    QByteArray aStandard;
    // The first pass always runs, because indexOf gives -1 on the empty array; the search ends at
    // the first folder whose digest has a slash.
    for (int i = 0; aStandard.indexOf('/') < 0; ++i)
    {
        strFolder = "/opt/dravolith-" + std::to_string(i);
        aStandard = QCryptographicHash::hash(QByteArray::fromStdString(strFolder), QCryptographicHash::Md5)
                        .toBase64();
    }
    const std::string strName = ShaderCacheFileName(strFolder);
    // Searches from index 1 because the name itself begins with a slash.
    EXPECT_EQ(strName.find('/', 1), std::string::npos) << strName;
    QByteArray aUrlSafe = aStandard;
    aUrlSafe.replace('/', '_').replace('+', '-');
    EXPECT_EQ(strName, "/" + aUrlSafe.toStdString() + ".bin");
    EXPECT_EQ(strName.size(), 1u + 24u + 4u) << "16 digest bytes with their padding";
    EXPECT_EQ(ShaderCacheFileName(strFolder), strName);
    EXPECT_NE(ShaderCacheFileName(strFolder + "-copy"), strName);

    const std::string strPath = ShaderCachePath(strFolder);
    // The parent folder has to exist once the path is returned, since WriteShaderCacheFile fails
    // when it is missing.
    EXPECT_TRUE(std::filesystem::is_directory(std::filesystem::path(strPath).parent_path())) << strPath;
    EXPECT_EQ(strPath.substr(strPath.size() - strName.size()), strName);
}

TEST(ShaderCacheTest, MapReadsItsFileAtTheFirstLoadThatCanUseBinaries)
{
    dvtest::TempDir cDir;
    const std::string strPath = cDir.File("cache.bin");
    CShaderProgramMap cMap(strPath);
    // Written after the map was made: the map has not looked at the file yet.
    ASSERT_TRUE(WriteShaderCacheFile(strPath, SampleMap()));

    // Find makes an empty entry for a key it does not know, so Plain.fx is already in the map when
    // the next line triggers the read. The file's binary must fill that entry, giving four entries
    // and not five.
    EXPECT_TRUE(cMap.Find("Plain.fx", false).m_vBinary.empty()) << "no binaries: the file is not read";
    EXPECT_EQ(cMap.Find("Plain.fx", true).m_vBinary.size(), 37u);
    EXPECT_EQ(cMap.GetEntries().size(), 4u);

    // Later loads do not read again: a binary dropped in the map stays dropped.
    cMap.Find("Plain.fx", true).Reset();
    // Reset went through the reference that Find returns, so it changed the map's own entry; a
    // second read of the file would have brought the 37 bytes back.
    EXPECT_TRUE(cMap.Find("Plain.fx", true).m_vBinary.empty());
}

TEST(ShaderCacheTest, FlushWritesOrDeletesAndEmptiesTheMap)
{
    dvtest::TempDir cDir;
    const std::string strPath = cDir.File("cache.bin");
    CShaderProgramMap cMap(strPath);
    // This first Find with binaries looks for a file that does not exist yet. The attempt still
    // counts as the read, which lets the Flush below write.
    cMap.Find("A.fx", true) = Entry(5, {1, 2}, 3);
    // Leaves an entry without a binary, which is why one program, not two, comes back from the
    // file.
    cMap.Find("B.fx", true);

    cMap.Flush(true, true);
    EXPECT_TRUE(cMap.GetEntries().empty());
    TShaderProgramMap mapRead;
    EXPECT_EQ(ReadShaderCacheFile(strPath, mapRead), 1u);
    // Flush also makes the map ready to read again, otherwise this Find would return an empty
    // entry.
    EXPECT_EQ(cMap.Find("A.fx", true).m_vBinary.size(), 2u) << "a fresh load restores what was flushed";

    // Without program binaries the file is left as it is.
    const std::string strBefore = dvtest::ReadFile(strPath);
    cMap.Flush(true, false);
    EXPECT_EQ(dvtest::ReadFile(strPath), strBefore);

    cMap.Flush(false, true);
    EXPECT_FALSE(std::filesystem::exists(strPath));
    // The file is already gone here, so a flush with nothing to delete must still pass quietly.
    cMap.Flush(false, false);
    EXPECT_TRUE(cMap.GetEntries().empty());
    EXPECT_FALSE(WriteShaderCacheFile(cDir.File("missing/cache.bin"), SampleMap()));
}

TEST(ShaderCacheTest, FlushOfAMapThatNeverReadItsFileKeepsTheFile)
{
    // A run that used no binaries (or loaded nothing) would otherwise replace a full cache by its
    // empty map.
    dvtest::TempDir cDir;
    const std::string strPath = cDir.File("cache.bin");
    ASSERT_TRUE(WriteShaderCacheFile(strPath, SampleMap()));
    const std::string strBefore = dvtest::ReadFile(strPath);
    for (const bool bLoadedWithoutBinaries : {false, true})
    {
        // A new map for each case, so neither has read the file when Flush is called. In the
        // second case the map does hold an entry, but one without a binary.
        CShaderProgramMap cMap(strPath);
        if (bLoadedWithoutBinaries)
            cMap.Find("Plain.fx", false);
        cMap.Flush(true, true);
        EXPECT_EQ(dvtest::ReadFile(strPath), strBefore) << bLoadedWithoutBinaries;
    }
}

TEST(ShaderCacheTest, EntryIsStaleOnlyBeforeNewerSources)
{
    struct SCase
    {
        const char* m_pszName;
        CShaderTimeStamp m_cEntry;
        CShaderTimeStamp m_cSources;
        bool m_bStale;
    };
    // An entry is stale when its time lies before that of the sources, and a null time counts as
    // earlier than any real one. So null against 1 is stale, 2 against 2 is not, and 3 against
    // null is not: a binary whose sources have vanished stays usable.
    const SCase aCases[] = {
        {"never built", CShaderTimeStamp(), CShaderTimeStamp::FromTicks(1), true},
        {"sources newer", CShaderTimeStamp::FromTicks(1), CShaderTimeStamp::FromTicks(2), true},
        {"same time", CShaderTimeStamp::FromTicks(2), CShaderTimeStamp::FromTicks(2), false},
        {"sources older", CShaderTimeStamp::FromTicks(3), CShaderTimeStamp::FromTicks(2), false},
        {"sources gone", CShaderTimeStamp::FromTicks(3), CShaderTimeStamp(), false},
    };
    for (const SCase& sCase : aCases)
    {
        SCachedShader sShader;
        sShader.m_cTimeStamp = sCase.m_cEntry;
        EXPECT_EQ(sShader.IsStale(sCase.m_cSources), sCase.m_bStale) << sCase.m_pszName;
    }
}
