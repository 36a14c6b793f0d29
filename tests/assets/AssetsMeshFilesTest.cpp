// Mesh files: the library's text format and Wavefront OBJ, read and written; outside files that are
// truncated or hostile; and an independent reader (Assimp) agreeing with ours.
#include "assets/CAssets.h"

#include "framework/OrlTextScanner.h"
#include "tests/support/DomainAsserts.h"
#include "tests/support/TempDir.h"
#include "tests/support/TestSysApp.h"

#include <assimp/Importer.hpp>
#include <assimp/postprocess.h>
#include <assimp/scene.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

namespace
{
// Selects both the extension of the temporary file and the loader that Read calls.
enum class EReader
{
    DVH,
    OBJ
};

class MeshFiles : public ::testing::Test
{
protected:
    // The message log is reached through a shared accessor, so it is emptied before each test.
    // Within a test it keeps growing over several Read calls; tests that count messages per call
    // clear it themselves.
    void SetUp() override { dvtest::SysApp().Clear(); }

    // Reads the text as a mesh file; strSuffix ends the LOD's file name (a group filter "#Name").
    SMeshInfo::SLod Read(EReader eReader, const std::string& strText, const std::string& strSuffix = "")
    {
        // Each format reuses one file name, so a later Read replaces the earlier file. The
        // comparison with Assimp relies on this name to open the very text that was just read.
        const std::string strPath = m_cDir.WriteFile(eReader == EReader::DVH ? "m.dvh" : "m.obj", strText);
        SMeshInfo::SLod sLod;
        // The suffix goes into the level's file name alone. The scanner opens the plain path,
        // since no file called "m.obj#Leaves" exists; the loader takes the group filter from the
        // level.
        sLod.m_strFilename = strPath + strSuffix;
        OrlTextScanner cScanner;
        // The loaders get a scanner that is already set up and open. Whole numbers such as "0"
        // have to count as floats, because the vertex lines mix them freely with decimals.
        cScanner.SetReadIntsAsFloats(true);
        cScanner.SetSpaceDelimiter(true);
        cScanner.SetQuotesDelimitStrings(true);
        // A non-fatal check, because gtest's ASSERT macros return without a value and so cannot be
        // used in a function that returns a level.
        EXPECT_TRUE(cScanner.Open(strPath.c_str()));
        if (eReader == EReader::DVH)
            CAssets::LoadDVHFile(cScanner, nullptr, sLod);
        else
            CAssets::LoadOBJFile(cScanner, nullptr, sLod);
        cScanner.Close();
        return sLod;
    }

    static std::vector<std::string> Messages() { return dvtest::SysApp().Messages(); }

    dvtest::TempDir m_cDir;
};

// One corner of the text format in its shortest full form: position (0, 0, 0), normal (0, 0, 1),
// texture coordinates (0, 0). A second texture pair and a color may follow.
const char* const c_szCorner = "0 0 0 0 0 1 0 0\n";

std::string Lines(int nCount, const std::string& strLine)
{
    std::string strText;
    for (int i = 0; i < nCount; ++i)
        strText += strLine;
    return strText;
}

TEST_F(MeshFiles, TextFormatCountsBelowOneOrMissingReadNothingSilently)
{
    // Zero, a negative count, an empty file, a blank first line and a word. Apart from the empty
    // file, full corner lines follow, so an empty result means that the count alone stopped the
    // reading.
    for (const std::string& strText :
         {"0\n" + Lines(3, c_szCorner), "-3\n" + Lines(3, c_szCorner), std::string(),
          "\n" + Lines(3, c_szCorner), "abc\n" + Lines(3, c_szCorner)})
    {
        const SMeshInfo::SLod sLod = Read(EReader::DVH, strText);
        EXPECT_TRUE(sLod.m_vVertices.empty() && sLod.m_vTriangles.empty()) << strText;
    }
    EXPECT_TRUE(Messages().empty());
}

TEST_F(MeshFiles, TextFormatCountIsTruncatedAndLinesBeyondItIgnored)
{
    // 2.9 becomes 2 triangles, thus 6 corners. The nine lines have x = 0 to 8, so a largest x of 5
    // proves that the last three were not read, and the distinct positions keep welding from
    // hiding a miscount.
    std::string strText = "2.9\n";
    for (int i = 0; i < 9; ++i)
        strText += std::to_string(i) + " 0 0 0 0 1 0 0\n";
    const SMeshInfo::SLod sLod = Read(EReader::DVH, strText);
    EXPECT_EQ(6u, sLod.m_vTriangles.size());
    EXPECT_EQ(6u, sLod.m_vVertices.size());
    EXPECT_EQ(5.0f, sLod.m_cOrigExtents.m_vecMax.x);
}

TEST_F(MeshFiles, TextFormatEndingInsideATriangleKeepsTheWholeTrianglesOnly)
{
    // Two triangles promised, five corners present: the second triangle is incomplete.
    const SMeshInfo::SLod sLod = Read(EReader::DVH, "2\n" + Lines(4, c_szCorner) + "1 1 0 0 0 1 1 1\n");
    // Three equal corners weld to vertex 0 and make the one whole triangle; the remaining 5 - 3 =
    // 2 corners are those the warning counts.
    EXPECT_EQ((std::vector<int>{0, 0, 0}), sLod.m_vTriangles);
    EXPECT_EQ(
        std::vector<std::string>{"<warning> The mesh file ends inside a triangle; its last 2 corner(s) are "
                                 "left out\n"},
        Messages());
}

TEST_F(MeshFiles, TextFormatOptionalValuesTakeTheirDefaults)
{
    // The first corner stops after eight values and has a normal of length 2, which must come back
    // with length 1. The second has a zero normal, which must stay zero instead of turning into
    // NaN, and gives all thirteen values: 0.1 0.2 are the second texture pair and 0.3 0.4 0.5 the
    // color.
    const SMeshInfo::SLod sLod =
        Read(EReader::DVH, "1\n1 2 3 0 0 2 0.5 0.25\n0 0 0 0 0 0 0 0 0.1 0.2 0.3 0.4 0.5\n" +
                               std::string("0 1 0 0 0 1 0 0\n"));
    ASSERT_EQ(3u, sLod.m_vVertices.size());
    const SMeshAssetVertex& sFirst = sLod.m_vVertices[0];
    EXPECT_VEC3_NEAR(OrlVec3(0, 0, 1), sFirst.m_vecNormal, 0.0f);
    EXPECT_VEC2_NEAR(OrlVec2(0, 0), sFirst.m_vecTexCoords2, 0.0f);
    EXPECT_VEC3_NEAR(OrlVec3(1, 1, 1), sFirst.m_vecColor, 0.0f);
    EXPECT_VEC2_NEAR(OrlVec2(0.5f, 0.25f), sFirst.m_vecTexCoords, 0.0f);
    const SMeshAssetVertex& sSecond = sLod.m_vVertices[1];
    EXPECT_VEC3_NEAR(OrlVec3(0, 0, 0), sSecond.m_vecNormal, 0.0f);
    EXPECT_VEC3_NEAR(OrlVec3(0.3f, 0.4f, 0.5f), sSecond.m_vecColor, 0.0f);
    EXPECT_TRUE(Messages().empty());
}

TEST_F(MeshFiles, TextFormatShortLineIsReportedWithItsLineNumberAndStillUsed)
{
    const SMeshInfo::SLod sLod = Read(EReader::DVH, "1\n1 2 3 0 0\n" + Lines(2, c_szCorner));
    ASSERT_EQ(3u, sLod.m_vTriangles.size());
    EXPECT_VEC3_NEAR(OrlVec3(1, 2, 3), sLod.m_vVertices[0].m_vecPosition, 0.0f);
    EXPECT_VEC2_NEAR(OrlVec2(0, 0), sLod.m_vVertices[0].m_vecTexCoords, 0.0f);
    EXPECT_EQ(std::vector<std::string>{"<error> Invalid mesh vertex data on line 2\n"}, Messages());
}

TEST_F(MeshFiles, TextFormatWeldsEqualCornersOnly)
{
    const std::string strA = "0 0 0 0 0 1 0 0\n";
    const std::string strB = "1 0 0 0 0 1 0 0\n";
    const std::string strC = "1 1 0 0 0 1 0 0\n";
    const std::string strD = "0 1 0 0 0 1 0 0\n";
    // Corners A B C and A C D: the second triangle reuses vertices 0 and 2, so six corners give
    // four vertices.
    SMeshInfo::SLod sLod = Read(EReader::DVH, "2\n" + strA + strB + strC + strA + strC + strD);
    EXPECT_EQ(4u, sLod.m_vVertices.size());
    EXPECT_EQ((std::vector<int>{0, 1, 2, 0, 2, 3}), sLod.m_vTriangles);
    // The first two corners differ in the green of their color alone and stay apart. The third
    // leaves its color out, gets the default white, and therefore welds with the first: indices 0,
    // 1, 0.
    sLod = Read(EReader::DVH, "1\n0 0 0 0 0 1 0 0 0 0 1 1 1\n0 0 0 0 0 1 0 0 0 0 1 0 1\n" + strA);
    EXPECT_EQ(2u, sLod.m_vVertices.size());
    EXPECT_EQ((std::vector<int>{0, 1, 0}), sLod.m_vTriangles);
}

TEST_F(MeshFiles, WeldingNumbersVerticesByFirstUseAcrossManyCorners)
{
    // 1,500 distinct corners used three times each in a scrambled order: every corner becomes one vertex,
    // numbered by its first use, whatever the size of the welding table has to grow to.
    const int c_nDistinct = 1500;
    std::vector<int> vUses;
    for (int nRound = 0; nRound < 3; ++nRound)
        for (int i = 0; i < c_nDistinct; ++i)
            vUses.push_back((i * 7 + nRound * 11) % c_nDistinct);
    std::string strText = std::to_string(vUses.size() / 3) + "\n";
    // n % 40 and n / 40 together identify the corner: 83 becomes position (3, 2). The last texture
    // value follows from n as well, so repeated uses write identical lines.
    for (int n : vUses)
        strText += std::to_string(n % 40) + " " + std::to_string(n / 40) + " 0 0 0 1 0.5 " +
                   std::to_string(n % 3) + "\n";
    const SMeshInfo::SLod sLod = Read(EReader::DVH, strText);
    ASSERT_EQ(static_cast<size_t>(c_nDistinct), sLod.m_vVertices.size());
    // Rebuilds the expected numbering on its own: -1 marks a corner not met yet, and the first use
    // takes the next free number. The triangle list has to match it index by index.
    std::vector<int> vNumberOf(c_nDistinct, -1);
    int nNext = 0;
    ASSERT_EQ(vUses.size(), sLod.m_vTriangles.size());
    for (size_t k = 0; k < vUses.size(); ++k)
    {
        int& nNumber = vNumberOf[static_cast<size_t>(vUses[k])];
        if (nNumber < 0)
            nNumber = nNext++;
        EXPECT_EQ(nNumber, sLod.m_vTriangles[k]) << k;
    }
    // Checks that the numbers also lead to the right data: corner 83 must be found at x = 3 under
    // whatever number it was given.
    for (int n = 0; n < c_nDistinct; ++n)
        EXPECT_EQ(static_cast<float>(n % 40),
                  sLod.m_vVertices[static_cast<size_t>(vNumberOf[static_cast<size_t>(n)])].m_vecPosition.x);
}

TEST_F(MeshFiles, WeldingTakesSignedZerosAsEqualAndKeepsTheFirst)
{
    struct SCase
    {
        const char* m_szFirst;
        const char* m_szSecond;
        size_t m_nVertices;
        bool m_bFirstNegative;
    };
    // -0 and 0 compare equal but differ in their bits, so a hash over raw bytes would split them.
    // The third row puts the signed zero into the texture coordinates, and the fourth differs in
    // blue (0.5 against the default 1), which must still keep two vertices.
    const SCase c_aCases[] = {
        {"-0 0 0 0 0 1 0 0\n", "0 0 0 0 0 1 0 0\n", 1, true},
        {"0 0 0 0 0 1 0 0\n", "-0 0 0 0 0 1 0 0\n", 1, false},
        {"0 0 0 0 0 1 -0 0\n", "0 0 0 0 0 1 0 0\n", 1, false},
        {"-0 0 0 0 0 1 0 0 0 0 1 1 0.5\n", "0 0 0 0 0 1 0 0\n", 2, true},
    };
    for (const SCase& sCase : c_aCases)
    {
        const SMeshInfo::SLod sLod =
            Read(EReader::DVH, std::string("1\n") + sCase.m_szFirst + sCase.m_szSecond + sCase.m_szSecond);
        ASSERT_EQ(sCase.m_nVertices, sLod.m_vVertices.size()) << sCase.m_szFirst;
        // Looks at the sign bit because -0.0f == 0.0f is true; an ordinary comparison could not
        // tell which of the two corners was kept.
        EXPECT_EQ(sCase.m_bFirstNegative, std::signbit(sLod.m_vVertices[0].m_vecPosition.x))
            << sCase.m_szFirst;
    }
}

TEST_F(MeshFiles, TextFormatHostileCountsAndValuesAreBounded)
{
    // A count far beyond the lines present reserves no more than a small block and reads what is there.
    // Corners that end inside a triangle are left out.
    SMeshInfo::SLod sLod = Read(EReader::DVH, "1e30\n" + Lines(4, c_szCorner));
    EXPECT_EQ(3u, sLod.m_vTriangles.size());
    // The limit is on capacity, not size: memory must follow the lines present, not the count the
    // file claims.
    EXPECT_LE(sLod.m_vVertices.capacity(), 1u << 16);
    sLod = Read(EReader::DVH, "99999999999\n" + Lines(2, c_szCorner));
    EXPECT_TRUE(sLod.m_vTriangles.empty());
    // NaN corners weld consistently.
    sLod = Read(EReader::DVH, "2\n" + Lines(3, "nan 0 0 0 0 1 0 0\n") + Lines(3, "0 nan 0 0 0 1 0 0\n"));
    EXPECT_EQ(6u, sLod.m_vTriangles.size());
    // Binary garbage is read as words without crashing.
    sLod = Read(EReader::DVH, std::string("3\n\x01\xff\xfe 1 2\0 3\n\n\n\n\n", 17));
    EXPECT_LE(sLod.m_vTriangles.size(), 9u);
    EXPECT_EQ(0u, sLod.m_vTriangles.size() % 3);
}

TEST_F(MeshFiles, ObjTriangleWithoutNormalsGetsTheRightHandedFaceNormal)
{
    // The normal is (1, 0, 0) x (0, 1, 0) = (0, 0, 1); a reader that swapped the winding would
    // give -1 in z.
    const SMeshInfo::SLod sLod = Read(EReader::OBJ, "v 0 0 0\nv 1 0 0\nv 0 1 0\nf 1 2 3\n");
    ASSERT_EQ(3u, sLod.m_vVertices.size());
    EXPECT_EQ((std::vector<int>{0, 1, 2}), sLod.m_vTriangles);
    for (const SMeshAssetVertex& sVertex : sLod.m_vVertices)
        EXPECT_VEC3_NEAR(OrlVec3(0, 0, 1), sVertex.m_vecNormal, 1e-6f);
}

TEST_F(MeshFiles, ObjFaceShapes)
{
    const std::string strSquare =
        "v 0 0 0\nv 1 0 0\nv 1 1 0\nv 0 1 0\nv -1 0.5 0\nvt 0 0\nvt 1 0\nvt 1 1\nvt 0 1\n"
        "vn 0 0 1\nvn 0 0 1\nvn 0 0 1\nvn 0 0 1\n";
    // Four corners stay one quad and are not split, so the triangle list is empty.
    SMeshInfo::SLod sLod = Read(EReader::OBJ, strSquare + "f 1/1/1 2/2/2 3/3/3 4/4/4\n");
    EXPECT_EQ(4u, sLod.m_vVertices.size());
    EXPECT_EQ((std::vector<int>{0, 1, 2, 3}), sLod.m_vQuads);
    EXPECT_TRUE(sLod.m_vTriangles.empty());

    // A face of more than four corners becomes a fan around its first corner: five corners give 5
    // - 2 = 3 triangles, each starting with index 0.
    sLod = Read(EReader::OBJ, strSquare + "f 1 2 3 4 5\n");
    EXPECT_EQ((std::vector<int>{0, 1, 2, 0, 2, 3, 0, 3, 4}), sLod.m_vTriangles);

    // The extra leading position makes six in all and shifts the absolute numbers by one. Relative
    // numbers count back from the latest element, so -3 is the fourth position, (1, 1, 0), and -1
    // the sixth.
    sLod = Read(EReader::OBJ, "v 9 9 9\n" + strSquare + "f -3 -2 -1\n");
    ASSERT_EQ(3u, sLod.m_vVertices.size());
    EXPECT_VEC3_NEAR(OrlVec3(1, 1, 0), sLod.m_vVertices[0].m_vecPosition, 0.0f);
    EXPECT_VEC3_NEAR(OrlVec3(-1, 0.5f, 0), sLod.m_vVertices[2].m_vecPosition, 0.0f);

    // A face of one or two corners adds nothing.
    sLod = Read(EReader::OBJ, strSquare + "f 1 2\nf 1 2 3\n");
    EXPECT_EQ(3u, sLod.m_vTriangles.size());
}

TEST_F(MeshFiles, ObjCornerFormsAndIndicesReadBeforeTheirData)
{
    // 1/1 before any "vt": no texture coordinates; 2/5 names texture 5 and no normal.
    SMeshInfo::SLod sLod = Read(EReader::OBJ, "v 0 0 0\nv 1 0 0\nv 0 1 0\nf 1/1 2/1 3/1\nvt 0.5 0.5\n");
    ASSERT_EQ(3u, sLod.m_vVertices.size());
    EXPECT_VEC2_NEAR(OrlVec2(0, 0), sLod.m_vVertices[0].m_vecTexCoords, 0.0f);

    const std::string strData =
        "v 0 0 0\nv 1 0 0\nv 0 1 0\nvt 0 0\nvt 0 0\nvt 0 0\nvt 0 0\nvt 0.25 0.75 0.5\n";
    // The fifth "vt" has a third value, which is ignored. Corner 2/5 has no normal of its own in a
    // file that does have one, and must get (0, 0, 1), not its neighbors' (1, 0, 0).
    sLod = Read(EReader::OBJ, strData + "vn 1 0 0\nf 1/1/1 2/5 3//1\n");
    ASSERT_EQ(3u, sLod.m_vVertices.size());
    EXPECT_VEC2_NEAR(OrlVec2(0.25f, 0.75f), sLod.m_vVertices[1].m_vecTexCoords, 0.0f);
    EXPECT_VEC3_NEAR(OrlVec3(0, 0, 1), sLod.m_vVertices[1].m_vecNormal, 0.0f);
    EXPECT_VEC3_NEAR(OrlVec3(1, 0, 0), sLod.m_vVertices[2].m_vecNormal, 0.0f);

    // Without any "vn" the corner's normal is the smooth one.
    sLod = Read(EReader::OBJ, strData + "f 1/1 2/5 3/1\n");
    EXPECT_VEC3_NEAR(OrlVec3(0, 0, 1), sLod.m_vVertices[1].m_vecNormal, 1e-6f);

    // Positions may follow the faces; an upper-case keyword counts.
    sLod = Read(EReader::OBJ, "f 1 2 3\nV 0 0 0\nV 1 0 0\nV 0 1 0\n");
    EXPECT_EQ(3u, sLod.m_vVertices.size());
}

TEST_F(MeshFiles, ObjWeldsOnPositionNormalAndTextureCoordinates)
{
    const std::string strData = "v 0 0 0\nv 1 0 0\nv 0 1 0\nv 1 1 0\nvn 0 0 1\nvn 0 1 0\n";
    // Both faces name corners 2 and 3 with the same normal, so six corners give four vertices.
    // Below, 2//2 has the other normal and becomes a vertex of its own, which makes five.
    SMeshInfo::SLod sLod = Read(EReader::OBJ, strData + "f 1//1 2//1 3//1\nf 2//1 4//1 3//1\n");
    EXPECT_EQ(4u, sLod.m_vVertices.size());
    sLod = Read(EReader::OBJ, strData + "f 1//1 2//1 3//1\nf 2//2 4//1 3//1\n");
    EXPECT_EQ(5u, sLod.m_vVertices.size());
}

TEST_F(MeshFiles, ObjBytesOutsideAsciiInAKeywordLoadNothing)
{
    // The first start is a UTF-8 byte order mark, which runs into the first "v" and spoils that
    // keyword; the second is a line of its own. In both cases the well-formed lines that follow
    // must not be loaded either.
    for (const std::string& strStart : {std::string("\xEF\xBB\xBF"), std::string("\xC3\xA9 x\n")})
    {
        const SMeshInfo::SLod sLod = Read(EReader::OBJ, strStart + "v 0 0 0\nv 1 0 0\nv 0 1 0\nf 1 2 3\n");
        EXPECT_TRUE(sLod.m_vVertices.empty());
        EXPECT_TRUE(sLod.m_vTriangles.empty());
    }
}

TEST_F(MeshFiles, ObjGroupFilterKeepsTheNamedGroupsFaces)
{
    const std::string strText = "v 0 0 0\nv 1 0 0\nv 0 1 0\nv 1 1 0\n"
                                "g Bark\nf 1 2 3\n"
                                "g leaves\nf 2 4 3\n"
                                "g\nf 1 2 4\n"
                                "g LEAVES\nf 1 4 3\n";
    // The filter ignores case and takes a group each time it appears: "leaves" and "LEAVES" give
    // two triangles, or six indices. The bare "g" ends the group before it, so its face is left
    // out.
    const SMeshInfo::SLod sLod = Read(EReader::OBJ, strText, "#Leaves");
    EXPECT_EQ(6u, sLod.m_vTriangles.size());
    // The first kept face is "f 2 4 3", so its first corner must be the second position.
    EXPECT_VEC3_NEAR(OrlVec3(1, 0, 0),
                     sLod.m_vVertices[static_cast<size_t>(sLod.m_vTriangles[0])].m_vecPosition, 0.0f);
    EXPECT_EQ(12u, Read(EReader::OBJ, strText).m_vTriangles.size());
}

TEST_F(MeshFiles, ObjFacesNamingNoPositionAreSkippedWithOneWarning)
{
    // Three faces are refused: 9 is past the three positions, 0 is no valid number because OBJ
    // counts from 1, and the last number does not fit an int. They share one warning, so a damaged
    // file cannot flood the log.
    const SMeshInfo::SLod sLod =
        Read(EReader::OBJ, "v 0 0 0\nv 1 0 0\nv 0 1 0\nf 1 2 3\nf 1 2 9\nf 0 1 2\nf 1 2 2147483648000\n");
    EXPECT_EQ((std::vector<int>{0, 1, 2}), sLod.m_vTriangles);
    ASSERT_EQ(1u, Messages().size());
    EXPECT_NE(std::string::npos, Messages()[0].find("<warning>"));
    EXPECT_TRUE(Read(EReader::OBJ, "f 1 2 3\n").m_vVertices.empty());
    EXPECT_TRUE(Read(EReader::OBJ, "v 1 2 3\nvn\nvt\n").m_vVertices.empty());
}

// A mesh with one level: a unit right triangle and a unit square, with quads and triangles.
CAssets::SMesh TestMesh()
{
    CAssets::SMesh sMesh;
    SMeshInfo::SLod& sLod = sMesh.m_vLods[0];
    const OrlVec3 avecPositions[] = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}};
    for (const OrlVec3& vecPosition : avecPositions)
    {
        SMeshAssetVertex sVertex;
        sVertex.m_vecPosition = vecPosition;
        sVertex.m_vecNormal = OrlVec3(0, 0, 1);
        sVertex.m_vecTexCoords = OrlVec2(vecPosition.x, vecPosition.y);
        sVertex.m_vecColor = OrlVec3(0.5f, 0.25f, 1.0f);
        sLod.m_vVertices.push_back(sVertex);
    }
    // Both lists cover the same unit square, once as two triangles and once as a quad. A writer
    // that emitted both would draw it twice; the tests below check which list is used.
    sLod.m_vTriangles = {0, 1, 2, 0, 2, 3};
    sLod.m_vQuads = {0, 1, 2, 3};
    return sMesh;
}

TEST_F(MeshFiles, SavingChoosesTheFormatByExtension)
{
    const CAssets::SMesh sMesh = TestMesh();
    struct SCase
    {
        const char* szName;
        bool bText;
    };
    // Case does not matter and the part after the last dot decides. Other extensions, or none,
    // give OBJ. The first two characters tell the formats apart: the text format starts with its
    // triangle count, OBJ with a position.
    for (const SCase sCase : {SCase{"a.DVH", true}, SCase{"b.dvh", true}, SCase{"c.x.y.dvh", true},
                              SCase{"d.obj", false}, SCase{"e.txt", false}, SCase{"noextension", false}})
    {
        const std::string strPath = m_cDir.File(sCase.szName);
        ASSERT_TRUE(CAssets::SaveMesh(sMesh, sMesh.m_vLods[0], strPath, false));
        const std::string strText = dvtest::ReadFile(strPath);
        EXPECT_EQ(sCase.bText ? "2\n" : "v ", strText.substr(0, 2)) << sCase.szName;
    }
}

TEST_F(MeshFiles, TextFormatRoundTripKeepsTrianglesAndSixDigits)
{
    CAssets::SMesh sMesh = TestMesh();
    sMesh.m_vLods[0].m_vVertices[1].m_vecPosition = OrlVec3(1.23456789f, 0.0f, 0.0f);
    sMesh.m_vLods[0].m_vVertices[1].m_vecBinormal = OrlVec3(0.0f, 1.0f, 0.0f);
    const std::string strPath = m_cDir.File("round.dvh");
    ASSERT_TRUE(CAssets::SaveMesh(sMesh, sMesh.m_vLods[0], strPath, false));
    // The 33 characters cover the count and the first corner with all thirteen values, so this
    // fixes the column order as well as the number format.
    EXPECT_EQ(std::string("2\n0 0 0 0 0 1 0 0 0 0 0.5 0.25 1\n"), dvtest::ReadFile(strPath).substr(0, 33));
    const SMeshInfo::SLod sLod = Read(EReader::DVH, dvtest::ReadFile(strPath));
    // The file holds six corner lines and no indices. Reading welds them back to four vertices in
    // order of first use, which is the order of the original list, so the indices agree.
    EXPECT_EQ(sMesh.m_vLods[0].m_vTriangles, sLod.m_vTriangles);
    ASSERT_EQ(4u, sLod.m_vVertices.size());
    EXPECT_EQ(1.23457f, sLod.m_vVertices[1].m_vecPosition.x);
    // The format has no column for the binormal: the value set above is lost and reads back as
    // zero.
    EXPECT_VEC3_NEAR(OrlVec3(0, 0, 0), sLod.m_vVertices[1].m_vecBinormal, 0.0f);
    EXPECT_VEC3_NEAR(OrlVec3(0.5f, 0.25f, 1.0f), sLod.m_vVertices[1].m_vecColor, 0.0f);
}

TEST_F(MeshFiles, TextFormatWritesOneLinePerIndexAndTheWholeTriangleCount)
{
    CAssets::SMesh sMesh = TestMesh();
    // Seven indices give 7 / 3 = 2 triangles in the count line, yet all seven corners are written:
    // 1 + 7 = 8 lines.
    sMesh.m_vLods[0].m_vTriangles.push_back(1);
    const std::string strPath = m_cDir.File("seven.dvh");
    ASSERT_TRUE(CAssets::SaveMesh(sMesh, sMesh.m_vLods[0], strPath, false));
    const std::string strText = dvtest::ReadFile(strPath);
    EXPECT_EQ("2\n", strText.substr(0, 2));
    EXPECT_EQ(8, std::count(strText.begin(), strText.end(), '\n'));
}

TEST_F(MeshFiles, PositionsAreWrittenInFileUnits)
{
    CAssets::SMesh sMesh = TestMesh();
    sMesh.m_vLods[0].m_fOrigScale = 2.0f;
    sMesh.m_vLods[1] = sMesh.m_vLods[0];
    sMesh.m_vLods[1].m_fOrigScale = 3.0f;
    struct SCase
    {
        bool bUnitized;
        int nLod;
        const char* szSecondVertex;
    };
    // The vertex at x = 1 is multiplied by a scale. Without unitizing, level 1 shares the first
    // level's scale and is written as 2; when unitized, it uses its own scale, 3. The leading line
    // break in the search text keeps it to a whole line.
    for (const SCase sCase : {SCase{false, 0, "\nv 2 0 0\n"}, SCase{false, 1, "\nv 2 0 0\n"},
                              SCase{true, 1, "\nv 3 0 0\n"}, SCase{true, 0, "\nv 2 0 0\n"}})
    {
        sMesh.m_bUnitized = sCase.bUnitized;
        const std::string strPath = m_cDir.File("scaled.obj");
        ASSERT_TRUE(CAssets::SaveMesh(sMesh, sMesh.m_vLods[static_cast<size_t>(sCase.nLod)], strPath, false));
        EXPECT_NE(std::string::npos, dvtest::ReadFile(strPath).find(sCase.szSecondVertex))
            << sCase.bUnitized << " " << sCase.nLod;
    }
}

TEST_F(MeshFiles, ObjFacesFollowTheQuadSwitch)
{
    CAssets::SMesh sMesh = TestMesh();
    // The first quad repeats its last corner (2, 2), so it must be written as a triangle. With the
    // switch off, the quad list is ignored and the faces come from the triangle list.
    sMesh.m_vLods[0].m_vQuads = {0, 1, 2, 2, 0, 1, 2, 3};
    const std::string strPath = m_cDir.File("faces.obj");
    ASSERT_TRUE(CAssets::SaveMesh(sMesh, sMesh.m_vLods[0], strPath, true));
    std::string strText = dvtest::ReadFile(strPath);
    EXPECT_NE(std::string::npos, strText.find("f 1/1/1 2/2/2 3/3/3\nf 1/1/1 2/2/2 3/3/3 4/4/4\n"));
    ASSERT_TRUE(CAssets::SaveMesh(sMesh, sMesh.m_vLods[0], strPath, false));
    strText = dvtest::ReadFile(strPath);
    EXPECT_NE(std::string::npos, strText.find("f 1/1/1 2/2/2 3/3/3\nf 1/1/1 3/3/3 4/4/4\n"));
}

TEST_F(MeshFiles, FailedSaveIsReportedAndLeavesTheTargetAlone)
{
    const CAssets::SMesh sMesh = TestMesh();
    const std::string strMissing = m_cDir.File("no/such/folder/m.obj");
    EXPECT_FALSE(CAssets::SaveMesh(sMesh, sMesh.m_vLods[0], strMissing, false));
    ASSERT_FALSE(Messages().empty());
    EXPECT_EQ("<error> Could not save file [" + strMissing + "]\n", Messages()[0]);
    // A folder in the target's place is refused, and stays.
    const std::string strFolder = m_cDir.File("folder.obj");
    dvtest::SysApp().Clear();
    std::filesystem::create_directories(strFolder);
    // The file inside shows that the folder was neither removed nor replaced by the refused save.
    m_cDir.WriteFile("folder.obj/keep", "x");
    EXPECT_FALSE(CAssets::SaveMesh(sMesh, sMesh.m_vLods[0], strFolder, false));
    EXPECT_EQ("x", dvtest::ReadFile(strFolder + "/keep"));
    EXPECT_FALSE(CAssets::SaveMesh(sMesh, sMesh.m_vLods[0], "", false));
}

// Faces as lists of corner positions, sorted, so that two readers can be compared whatever their order.
using CFaces = std::vector<std::vector<std::array<float, 3>>>;

CFaces OurFaces(const SMeshInfo::SLod& sLod)
{
    CFaces vFaces;
    const auto Corner = [&sLod](int n)
    {
        const OrlVec3& vec = sLod.m_vVertices[static_cast<size_t>(n)].m_vecPosition;
        return std::array<float, 3>{vec.x, vec.y, vec.z};
    };
    // Written as t + 2 < size, because size() - 2 would wrap around to a huge number for an empty
    // list.
    for (size_t t = 0; t + 2 < sLod.m_vTriangles.size(); t += 3)
        vFaces.push_back({Corner(sLod.m_vTriangles[t]), Corner(sLod.m_vTriangles[t + 1]),
                          Corner(sLod.m_vTriangles[t + 2])});
    for (size_t q = 0; q + 3 < sLod.m_vQuads.size(); q += 4)
        vFaces.push_back({Corner(sLod.m_vQuads[q]), Corner(sLod.m_vQuads[q + 1]),
                          Corner(sLod.m_vQuads[q + 2]), Corner(sLod.m_vQuads[q + 3])});
    // The faces are sorted but the corners within a face are not, so a different winding or
    // starting corner still counts as a difference.
    std::sort(vFaces.begin(), vFaces.end());
    return vFaces;
}

CFaces AssimpFaces(const std::string& strPath, size_t& nVertices)
{
    Assimp::Importer cImporter;
    // Joining is requested because Assimp otherwise gives each face corner its own vertex, which
    // would make the vertex count meaningless. Triangulation is not requested, so quads stay
    // quads.
    const aiScene* pScene = cImporter.ReadFile(strPath, aiProcess_JoinIdenticalVertices);
    CFaces vFaces;
    nVertices = 0;
    if (pScene == nullptr)
    {
        ADD_FAILURE() << cImporter.GetErrorString();
        return vFaces;
    }
    // Assimp may split one file into several meshes, so vertices and faces are summed over all of
    // them. Positions are copied out because the importer owns the scene and frees it on return.
    for (unsigned m = 0; m < pScene->mNumMeshes; ++m)
    {
        const aiMesh* pMesh = pScene->mMeshes[m];
        nVertices += pMesh->mNumVertices;
        for (unsigned f = 0; f < pMesh->mNumFaces; ++f)
        {
            std::vector<std::array<float, 3>> vFace;
            for (unsigned k = 0; k < pMesh->mFaces[f].mNumIndices; ++k)
            {
                const aiVector3D& vec = pMesh->mVertices[pMesh->mFaces[f].mIndices[k]];
                vFace.push_back({vec.x, vec.y, vec.z});
            }
            vFaces.push_back(vFace);
        }
    }
    std::sort(vFaces.begin(), vFaces.end());
    return vFaces;
}

TEST_F(MeshFiles, AssimpReadsOurObjWithTheSameVerticesAndFaces)
{
    CAssets::SMesh sMesh = TestMesh();
    // Moves one corner off the plane and out of symmetry, so that swapped axes or signs show up.
    // The values are exact in binary, which lets the faces be compared without a tolerance.
    sMesh.m_vLods[0].m_vVertices[2].m_vecPosition = OrlVec3(1.5f, 1.25f, -0.5f);
    for (const bool bQuads : {false, true})
    {
        const std::string strPath = m_cDir.File(bQuads ? "quads.obj" : "triangles.obj");
        ASSERT_TRUE(CAssets::SaveMesh(sMesh, sMesh.m_vLods[0], strPath, bQuads));
        // OurFaces collects both lists, so the one that was not written is cleared from the copy
        // first.
        SMeshInfo::SLod sExpected = sMesh.m_vLods[0];
        (bQuads ? sExpected.m_vTriangles : sExpected.m_vQuads).clear();
        size_t nVertices = 0;
        EXPECT_EQ(OurFaces(sExpected), AssimpFaces(strPath, nVertices));
        EXPECT_EQ(4u, nVertices);
    }
}

TEST_F(MeshFiles, OurObjReaderAgreesWithAssimpOnPositionsAndFaces)
{
    const std::string strText = "# fixture\no Thing\nv 0 0 0\nv 2 0 0\nv 2 2 0\nv 0 2 0\nv 1 3 1\nv 3 1 -1\n"
                                "vt 0 0\nvt 1 0\nvt 1 1\nvt 0 1\nvn 0 0 1\nvn 0 1 0\n"
                                "usemtl bark\ns 1\n"
                                "f 1/1/1 2/2/1 3/3/1 4/4/1\n"
                                "f 4/4/2 3/3/2 5/1/2\n"
                                "f -5//1 -1//1 -4//1\n";
    const SMeshInfo::SLod sLod = Read(EReader::OBJ, strText);
    size_t nVertices = 0;
    // Opens the file that Read has just written. In the last face, -5, -1 and -4 of six positions
    // mean 2, 6 and 3.
    EXPECT_EQ(OurFaces(sLod), AssimpFaces(m_cDir.File("m.obj"), nVertices));
}
} // namespace

TEST_F(MeshFiles, ObjRelativeIndicesBeforeTheFirstElementLeaveTheFaceOutWithItsLine)
{
    // Each relative number reaches one before the first element read: the face is left out, never
    // drawn with the first element in its place.
    const std::string strData = "v 0 0 0\nv 1 0 0\nv 0 1 0\nvt 0 0\nvn 0 0 1\n";
    // With three positions, one "vt" and one "vn", -4 and the two -2 reach exactly one element too
    // far, and -99 far beyond.
    for (const char* pFace : {"f -99 2 3", "f -4 -3 -2", "f 1/-2 2/1 3/1", "f 1//-2 2//1 3//1"})
    {
        SCOPED_TRACE(pFace);
        dvtest::SysApp().Clear();
        const SMeshInfo::SLod sLod = Read(EReader::OBJ, strData + "f 1 2 3\n" + pFace + "\nf -3 -2 -1\n");
        EXPECT_EQ((std::vector<int>{0, 1, 2, 0, 1, 2}), sLod.m_vTriangles);
        ASSERT_EQ(1u, Messages().size());
        EXPECT_NE(std::string::npos, Messages()[0].find("<warning>"));
        EXPECT_NE(std::string::npos, Messages()[0].find("1 face(s)")) << Messages()[0];
        EXPECT_NE(std::string::npos, Messages()[0].find("line 7")) << Messages()[0];
    }
    // A face outside the group filter is not read at all.
    dvtest::SysApp().Clear();
    Read(EReader::OBJ, strData + "g Bark\nf -99 2 3\ng Leaves\nf 1 2 3\n", "#Leaves");
    EXPECT_TRUE(Messages().empty());
}
