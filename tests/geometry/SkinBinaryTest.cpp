/*
 * Checks writing a skin to a binary file, reading it back and converting files with an older
 * vertex layout. A file is a 32-bit vertex count, records of 164 bytes, a 32-bit index count and
 * 32-bit indices. The tests build such files byte by byte, with counts that may disagree with the
 * content, and compare the skin, the file and the reported messages afterwards. The message log is
 * shared, so it is cleared before each failure that is examined.
 */
#include "geometry/CSkin.h"

#include "tests/support/DomainAsserts.h"
#include "tests/support/TempDir.h"
#include "tests/support/TestSysApp.h"

#include <gtest/gtest.h>

#include <QFile>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace
{
CSkin MakeSkin(unsigned int uiVertices, const std::vector<unsigned int>& vIndices)
{
    CSkin cSkin;
    cSkin.SetNumVertices(uiVertices);
    for (unsigned int i = 0; i < uiVertices; ++i)
    {
        CSkinVertex& cVertex = cSkin.GetVertices()[i];
        cVertex.m_vecPosition = OrlVec3(static_cast<float>(i), 1.0f, 2.0f);
        cVertex.m_fPositionW = 0.25f * static_cast<float>(i);
        cVertex.m_sWindData.m_afData[11] = 3.0f;
        cVertex.m_uiPickIndex = 0x01020304u + i;
    }
    // The indices are stored as given, which lets the saving test build a skin that names a vertex
    // it does not have.
    cSkin.CopyIndices(vIndices);
    return cSkin;
}

std::string U32(std::uint32_t uiValue)
{
    // The explicit length keeps zero bytes, which would otherwise end the string. The bytes are in
    // the machine's own order.
    return std::string(reinterpret_cast<const char*>(&uiValue), sizeof(uiValue));
}

// The bytes of a skin file with the given counts, records of 164 zero bytes and the given indices.
std::string FileBytes(std::uint32_t uiVertices, std::uint32_t uiRecords, std::uint32_t uiIndexCount,
                      const std::vector<std::uint32_t>& vIndices)
{
    // The stated counts and the written records and indices are separate parameters, so a file can
    // claim more than it holds.
    std::string strBytes =
        U32(uiVertices) + std::string(164 * std::size_t{uiRecords}, '\0') + U32(uiIndexCount);
    for (std::uint32_t uiIndex : vIndices)
    {
        strBytes += U32(uiIndex);
    }
    return strBytes;
}

bool SameVertices(const CSkin& a, const CSkin& b)
{
    // The counts are compared first, so the byte comparison does not read past the smaller skin.
    return a.GetNumVertices() == b.GetNumVertices() &&
           std::memcmp(a.GetVertices(), b.GetVertices(), a.GetNumVertices() * sizeof(CSkinVertex)) == 0;
}

std::vector<unsigned int> IndicesOf(const CSkin& cSkin)
{
    return std::vector<unsigned int>(cSkin.GetIndices(), cSkin.GetIndices() + cSkin.GetNumIndices());
}
} // namespace

TEST(SkinBinary, AFileHoldsTheCountsVerticesAndIndicesAndLoadsBack)
{
    dvtest::TempDir cDir;
    const std::string strPath = cDir.File("mesh.skd");
    const CSkin cSaved = MakeSkin(3, {0, 1, 2, 2, 1, 0, 1, 1, 1});
    ASSERT_TRUE(cSaved.SaveBinarySkin(strPath));
    // Two counts, three records and nine indices: 8 + 492 + 36 = 536 bytes.
    EXPECT_EQ(dvtest::ReadFile(strPath).size(), 8u + 164u * 3 + 4u * 9);

    // Starts with other sizes than the file, so loading has to replace both the vertices and the
    // indices.
    CSkin cLoaded = MakeSkin(7, {0, 1, 2});
    ASSERT_TRUE(cLoaded.LoadBinarySkin(strPath));
    EXPECT_TRUE(SameVertices(cLoaded, cSaved));
    EXPECT_EQ(IndicesOf(cLoaded), IndicesOf(cSaved));
    // The occlusion kept in the position's w goes back into the zeroed extra records.
    EXPECT_VEC4_NEAR(cLoaded.GetExtras()[1].m_vecAmbientOcclusion, OrlVec4(0.0f, 0.0f, 0.0f, 0.25f), 0.0f);
    EXPECT_EQ(cLoaded.GetExtras()[1].m_vecKeptPosition, OrlVec3(0.0f, 0.0f, 0.0f));

    const CSkin cEmpty;
    ASSERT_TRUE(cEmpty.SaveBinarySkin(strPath));
    // An empty skin is a valid file of just two zero counts, and loading it must empty a skin that
    // held data.
    EXPECT_EQ(dvtest::ReadFile(strPath), FileBytes(0, 0, 0, {}));
    ASSERT_TRUE(cLoaded.LoadBinarySkin(strPath));
    EXPECT_EQ(cLoaded.GetNumVertices(), 0u);
    EXPECT_EQ(cLoaded.GetNumIndices(), 0u);
}

// A file is accepted only when its size is exactly what its counts say and every index names a vertex;
// anything else is reported and leaves the skin as it was, without sizing storage from the counts.
TEST(SkinBinary, MalformedFilesAreReportedAndLeaveTheSkinAsItWas)
{
    struct SCase
    {
        const char* m_szName;
        std::string m_strBytes;
        const char* m_szMessage;
    };
    // The sizes follow from the counts: one record and three indices need 4 + 164 + 4 + 12 = 184
    // bytes, but with two indices written there are 180. The huge index count needs 172 + 4 *
    // 4294967295 = 17179869352 bytes, a sum that would wrap in 32 bits. The last case has the
    // right size and fails on the index alone, since two vertices allow 0 and 1.
    const SCase asCases[] = {
        {"empty", "", "is too short to be a skin file"},
        {"only a zero vertex count", U32(0), "is too short to be a skin file"},
        {"huge vertex count", FileBytes(0x7FFFFFFFu, 1, 0, {}), "is too short for the 2147483647 vertices"},
        {"records cut short", FileBytes(2, 1, 0, {}), "is too short for the 2 vertices"},
        {"indices cut short", FileBytes(1, 1, 3, {0, 0}), "holds 180 bytes, not the 184"},
        {"huge index count", FileBytes(1, 1, 0xFFFFFFFFu, {0}), "not the 17179869352"},
        {"trailing bytes", FileBytes(1, 1, 0, {}) + "x", "holds 173 bytes, not the 172"},
        {"index past the vertices", FileBytes(2, 2, 3, {0, 1, 2}), "names vertex 2 of 2"},
    };
    dvtest::TempDir cDir;
    for (const SCase& sCase : asCases)
    {
        SCOPED_TRACE(sCase.m_szName);
        // Without this, messages of the previous case would break the count of one below.
        dvtest::SysApp().Clear();
        const std::string strPath = cDir.WriteFile("broken.skd", sCase.m_strBytes);
        CSkin cSkin = MakeSkin(2, {0, 1, 1});
        EXPECT_FALSE(cSkin.LoadBinarySkin(strPath));
        EXPECT_TRUE(SameVertices(cSkin, MakeSkin(2, {0, 1, 1})));
        EXPECT_EQ(IndicesOf(cSkin), (std::vector<unsigned int>{0, 1, 1}));
        ASSERT_EQ(dvtest::SysApp().Messages().size(), 1u);
        // Finding the text at position 0 means that the message starts with it, so the file's path
        // is part of the report.
        EXPECT_EQ(dvtest::SysApp().Messages()[0].rfind("<error>The skin file \"" + strPath + "\"", 0), 0u);
        EXPECT_TRUE(dvtest::SysApp().Contains(sCase.m_szMessage)) << dvtest::SysApp().Messages()[0];
    }
    dvtest::SysApp().Clear();
    CSkin cSkin;
    EXPECT_FALSE(cSkin.LoadBinarySkin(cDir.File("missing.skd")));
    EXPECT_TRUE(dvtest::SysApp().Contains("cannot be opened"));
    // A folder, or anything else that is no regular file, is refused without being read.
    dvtest::SysApp().Clear();
    EXPECT_FALSE(cSkin.LoadBinarySkin(cDir.Path()));
    EXPECT_TRUE(dvtest::SysApp().Contains("cannot be opened"));
}

TEST(SkinBinary, SavingNeverLeavesAHalfWrittenOrUnreadableFile)
{
    dvtest::TempDir cDir;
    const std::string strPath = cDir.File("mesh.skd");
    ASSERT_TRUE(MakeSkin(2, {0, 1, 1}).SaveBinarySkin(strPath));
    // Kept to show that the refused save below leaves the earlier good file byte for byte as it
    // was.
    const std::string strBefore = dvtest::ReadFile(strPath);

    dvtest::SysApp().Clear();
    EXPECT_FALSE(MakeSkin(2, {0, 1, 5}).SaveBinarySkin(strPath));
    EXPECT_TRUE(dvtest::SysApp().Contains("the skin names vertex 5 of 2"));
    EXPECT_EQ(dvtest::ReadFile(strPath), strBefore);

    dvtest::SysApp().Clear();
    // Missing folders are not created; the save fails with a message.
    EXPECT_FALSE(MakeSkin(2, {0, 1, 1}).SaveBinarySkin(cDir.File("no/such/folder/mesh.skd")));
    EXPECT_TRUE(dvtest::SysApp().Contains("<error>Cannot write"));
}

TEST(SkinBinary, OlderFilesConvertInPlaceKeepingTheirGeometryAndSize)
{
    // An older record: position with w, normal, a word of its own, binormal, another word, tangent and
    // texture coordinates, then words the current record uses otherwise.
    COldSkinVertex cOld;
    // Word i holds i + 1, so each value found after the conversion tells which old word it came
    // from. The 41 words make 164 bytes, the size of a current record, which is why the file can
    // keep its length.
    for (int i = 0; i < 41; ++i)
    {
        cOld.m_afWords[i] = static_cast<float>(i + 1);
    }
    std::string strBytes = U32(1) + std::string(reinterpret_cast<const char*>(&cOld), sizeof(cOld)) + U32(3);
    strBytes += U32(0) + U32(0) + U32(0);
    dvtest::TempDir cDir;
    const std::string strPath = cDir.WriteFile("old.skd", strBytes);

    ASSERT_TRUE(FixBinarySkin(strPath));
    EXPECT_EQ(dvtest::ReadFile(strPath).size(), strBytes.size());
    CSkin cSkin;
    ASSERT_TRUE(cSkin.LoadBinarySkin(strPath));
    const CSkinVertex& cVertex = cSkin.GetVertices()[0];
    EXPECT_EQ(cVertex.m_vecPosition, OrlVec3(1.0f, 2.0f, 3.0f));
    EXPECT_EQ(cVertex.m_fPositionW, 4.0f);
    EXPECT_EQ(cVertex.m_vecNormal, OrlVec3(5.0f, 6.0f, 7.0f));
    // The old word with value 8 lay between normal and binormal and must be dropped, not carried
    // into this field. The same goes for value 12 after the binormal.
    EXPECT_EQ(cVertex.m_fNormalW, 0.0f);
    EXPECT_EQ(cVertex.m_vecBinormal, OrlVec3(9.0f, 10.0f, 11.0f));
    EXPECT_EQ(cVertex.m_fBinormalW, 0.0f);
    EXPECT_EQ(cVertex.m_vecTangent, OrlVec3(13.0f, 14.0f, 15.0f));
    EXPECT_EQ(cVertex.m_fU, 16.0f);
    EXPECT_EQ(cVertex.m_fV, 17.0f);
    // The old words past the texture coordinates had another meaning, so these fields must be zero
    // and not 18 or higher.
    EXPECT_EQ(cVertex.m_fLodValue, 0.0f);
    EXPECT_EQ(cVertex.m_uiPickIndex, 0u);
    EXPECT_EQ(cSkin.GetNumIndices(), 3u);

    // A malformed file is reported and stays as it was.
    dvtest::SysApp().Clear();
    // The count claims five vertices but no record follows, so the conversion must refuse the file
    // before writing anything to it.
    const std::string strBroken = cDir.WriteFile("broken.skd", U32(5));
    EXPECT_FALSE(FixBinarySkin(strBroken));
    EXPECT_EQ(dvtest::ReadFile(strBroken), U32(5));
    EXPECT_TRUE(dvtest::SysApp().Contains("<error>The skin file"));
}
