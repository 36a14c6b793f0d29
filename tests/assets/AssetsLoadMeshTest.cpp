// Loading mesh assets: scaling of the levels, orientation and winding, clean-up of degenerate faces,
// failures and their warnings, the collection mark, the upgrade of flip codes and the list of missing
// files.

#include "assets/CAssets.h"

#include "tests/support/TempDir.h"
#include "tests/support/TestSysApp.h"

#include <QDir>
#include <QString>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>
#include <string>
#include <vector>

namespace
{
// Greatest distance of a vertex from the origin, or 0 for a level without vertices. After loading
// it shows the scale that was applied, since the fixture's triangle has a radius equal to its
// size.
float Radius(const SMeshInfo::SLod& sLod)
{
    float f = 0.0f;
    for (const SMeshAssetVertex& s : sLod.m_vVertices)
        f = std::max(f, s.m_vecPosition.Length());
    return f;
}

// The face normal of the first triangle.
OrlVec3 FirstFace(const SMeshInfo::SLod& sLod)
{
    // The level needs at least three triangle indices. The cross product is not normalised, so
    // callers use its direction alone: corners (0,0), (1,0), (0,1) give +z, and swapping the last
    // two gives -z.
    const OrlVec3& P = sLod.m_vVertices[static_cast<std::size_t>(sLod.m_vTriangles[0])].m_vecPosition;
    const OrlVec3& Q = sLod.m_vVertices[static_cast<std::size_t>(sLod.m_vTriangles[1])].m_vecPosition;
    const OrlVec3& S = sLod.m_vVertices[static_cast<std::size_t>(sLod.m_vTriangles[2])].m_vecPosition;
    return (Q - P).Cross(S - P);
}

// Gives each test a library with one mesh, "Leaf" with id 1, and a temporary folder for the files
// it writes. Tests change the mesh's settings and filenames directly and then load it again.
class LoadMeshAsset : public testing::Test
{
protected:
    void SetUp() override
    {
        // The message log is reached through a global function, so messages left by earlier tests
        // must go before a test checks its own.
        dvtest::SysApp().Clear();
        m_cAssets.MakeNewMesh("Leaf", 1);
    }

    // A one-triangle OBJ in the x-y plane (normal +z) scaled by fSize, with extra lines appended.
    std::string Triangle(const std::string& strName, float fSize, const std::string& strExtra = "")
    {
        const std::string s = std::to_string(fSize);
        // The two far corners lie at distance fSize from the origin. Each corner has its own
        // position and texture coordinate, while all three share one normal.
        return m_cDir.WriteFile(strName, "v 0 0 0\nv " + s + " 0 0\nv 0 " + s +
                                             " 0\nvn 0 0 1\nvt 0 0\nvt 1 0\nvt 0 1\n"
                                             "f 1/1/1 2/2/1 3/3/1\n" +
                                             strExtra);
    }

    // Refers into the library's vector, so a reference held across the making of another mesh may
    // dangle.
    CAssets::SMesh& Mesh() { return m_cAssets.Meshes()[0]; }

    dvtest::TempDir m_cDir;
    CAssets m_cAssets;
};
} // namespace

TEST_F(LoadMeshAsset, LevelsKeepTheirSizeRelativeToTheFirstUnlessUnitized)
{
    for (bool bUnitized : {false, true})
    {
        CAssets::SMesh& sMesh = Mesh();
        sMesh.m_bUnitized = bUnitized;
        sMesh.m_vLods[0].m_strFilename = Triangle("big.obj", 4.0f);
        sMesh.m_vLods[1].m_strFilename = Triangle("small.obj", 2.0f);
        // Level -1 loads all levels in one call; a number from 0 to 2 loads that level alone.
        ASSERT_TRUE(m_cAssets.LoadMesh(&sMesh, -1));
        EXPECT_NEAR(Radius(sMesh.m_vLods[0]), 1.0f, 1e-6f);
        // The first level's radius of 4 sets the common factor 1/4, so the second level becomes
        // 2/4 = 0.5. When unitized, each level is divided by its own radius and both end at 1.
        EXPECT_NEAR(Radius(sMesh.m_vLods[1]), bUnitized ? 1.0f : 0.5f, 1e-6f) << bUnitized;
        // The radius before scaling stays on record, although the vertices themselves now reach 1.
        EXPECT_NEAR(sMesh.m_vLods[0].m_fOrigScale, 4.0f, 1e-6f);
        // The origin lies inside the unscaled extents.
        EXPECT_EQ(sMesh.m_vLods[0].m_cOrigExtents.m_vecMin, OrlVec3(0, 0, 0));
        // Reloading the first level alone keeps the second's relative size.
        ASSERT_TRUE(m_cAssets.LoadMesh(&sMesh, 0));
        EXPECT_NEAR(Radius(sMesh.m_vLods[1]), bUnitized ? 1.0f : 0.5f, 1e-6f);
    }
}

TEST_F(LoadMeshAsset, OrientAndFlipDecideTheWinding)
{
    // The orientation and the flip code each may mirror the mesh, and two mirrors cancel:
    // orientation 1 reverses the corners with flip 0 but not with flip 1. Flipping the normals
    // counts as one more reversal, as orientation 6 shows with and without it.
    const struct
    {
        int nOrient, nFlip;
        bool bFlipNormals, bReversed;
    } aCases[] = {{6, 0, false, false}, {1, 0, false, true}, {1, 1, false, false}, {6, 0, true, true},
                  {3, 0, false, false}, {8, 4, false, true}, {0, 7, false, true},  {42, 3, false, true}};
    for (const auto& c : aCases)
    {
        CAssets::SMesh& sMesh = Mesh();
        sMesh.m_nOrient = c.nOrient;
        sMesh.m_nFlip = c.nFlip;
        sMesh.m_bFlipNormals = c.bFlipNormals;
        sMesh.m_vLods[0].m_strFilename = Triangle("t.obj", 1.0f);
        ASSERT_TRUE(m_cAssets.LoadMesh(&sMesh, 0));
        const SMeshInfo::SLod& sLod = sMesh.m_vLods[0];
        // Reversal keeps the first corner and swaps the other two, so {0, 1, 2} becomes {0, 2, 1}.
        SCOPED_TRACE("orient " + std::to_string(c.nOrient) + " flip " + std::to_string(c.nFlip));
        // An odd number of mirrors reverses the corners, so faces keep agreeing with their normals.
        EXPECT_EQ(sLod.m_vTriangles, c.bReversed ? (std::vector<int>{0, 2, 1}) : (std::vector<int>{0, 1, 2}));
        // A positive dot product means that the winding and the stored normal point to the same
        // side, whichever way the mesh was turned.
        EXPECT_GT(FirstFace(sLod).Dot(sLod.m_vVertices[0].m_vecNormal), 0.0f);
        // OBJ files carry no tangents, so these come from the loading itself and must have unit
        // length.
        for (const SMeshAssetVertex& s : sLod.m_vVertices)
            EXPECT_NEAR(s.m_vecTangent.Length(), 1.0f, 1e-5f);
    }
}

TEST_F(LoadMeshAsset, DegenerateFacesGoAndFixWindingTurnsFacesToTheirNormals)
{
    CAssets::SMesh& sMesh = Mesh();
    // A collinear triangle first, then the good one; a second good one wound against its normals.
    sMesh.m_vLods[0].m_strFilename =
        m_cDir.WriteFile("mixed.obj", "v 0 0 0\nv 1 0 0\nv 2 0 0\nv 0 1 0\nvn 0 0 1\n"
                                      "f 1//1 2//1 3//1\nf 1//1 2//1 4//1\nf 1//1 4//1 2//1\n");
    ASSERT_TRUE(m_cAssets.LoadMesh(&sMesh, 0));
    const SMeshInfo::SLod& sLod = sMesh.m_vLods[0];
    // Nine indices were written and the collinear face takes three of them away.
    ASSERT_EQ(sLod.m_vTriangles.size(), 6u);
    // The first face is now the good one, whose z is positive. The third face still winds the
    // other way, because winding is not being fixed yet.
    EXPECT_LT(FirstFace(sLod).z * -1.0f, 0.0f);

    // The setting acts during loading, so the mesh has to be loaded again to see its effect.
    sMesh.m_bFixWinding = true;
    ASSERT_TRUE(m_cAssets.LoadMesh(&sMesh, 0));
    const std::vector<int>& v = sMesh.m_vLods[0].m_vTriangles;
    // Still six indices: the new load replaces the old faces instead of adding to them, and the
    // face that winds wrongly is turned, not dropped.
    ASSERT_EQ(v.size(), 6u);
    for (std::size_t t = 0; t < 2; ++t)
    {
        const OrlVec3& P = sMesh.m_vLods[0].m_vVertices[static_cast<std::size_t>(v[3 * t])].m_vecPosition;
        const OrlVec3& Q = sMesh.m_vLods[0].m_vVertices[static_cast<std::size_t>(v[3 * t + 1])].m_vecPosition;
        const OrlVec3& S = sMesh.m_vLods[0].m_vVertices[static_cast<std::size_t>(v[3 * t + 2])].m_vecPosition;
        // The last face runs (0,0), (0,1), (1,0), which gives z = -1 against a normal of +1, so
        // two of its corners must have been swapped.
        EXPECT_GT((Q - P).Cross(S - P).z, 0.0f) << t;
    }
}

// Faces that name missing vertices or have no area are dropped wherever they stand; the others keep their
// order (and, under a mirroring orientation, their reversed corners). A partial face at the end goes too.
TEST_F(LoadMeshAsset, TheCleanUpKeepsTheGoodFacesInTheirOrder)
{
    // An orientation with the triangles and quads that should remain after the clean-up.
    struct SCase
    {
        int m_nOrient;
        std::vector<int> m_vTriangles;
        std::vector<int> m_vQuads;
    };
    // Both rows expect the same faces. Under orientation 1 the first corner stays and the rest run
    // backwards: triangle 0 1 3 becomes 0 3 1, and quad 0 1 4 3 becomes 0 3 4 1.
    const SCase asCases[] = {
        {6, {0, 1, 3, 1, 4, 3, 1, 2, 5, 2, 5, 4}, {0, 1, 4, 3, 1, 2, 5, 4}},
        {1, {0, 3, 1, 1, 3, 4, 1, 5, 2, 2, 4, 5}, {0, 3, 4, 1, 1, 4, 5, 2}},
    };
    for (const SCase& sCase : asCases)
    {
        SCOPED_TRACE(sCase.m_nOrient);
        CAssets::SMesh& sMesh = Mesh();
        sMesh.m_nOrient = sCase.m_nOrient;
        SMeshInfo::SLod& sLod = sMesh.m_vLods[0];
        // Both cases use the same level, so the points of the previous case must go or the indices
        // would start after them.
        sLod.m_vVertices.clear();
        // Two rows of three points in the x-y plane.
        for (int y = 0; y < 2; ++y)
        {
            for (int x = 0; x < 3; ++x)
            {
                SMeshAssetVertex sVertex;
                // A point's index is 3 * y + x, so index 4 is the point (1, 1) and valid indices
                // run from 0 to 5. That makes 9 and 7 in the lists below point at nothing.
                sVertex.m_vecPosition = OrlVec3(static_cast<float>(x), static_cast<float>(y), 0.0f);
                sVertex.m_vecNormal = OrlVec3(0.0f, 0.0f, 1.0f);
                sLod.m_vVertices.push_back(sVertex);
            }
        }
        // Good, on one line, good, a missing vertex, a repeated corner, good, good, a negative index, and
        // two indices of an unfinished face.
        sLod.m_vTriangles = {0, 1, 3, 0, 1, 2, 1, 4, 3, 1, 9, 3, 1, 1, 4, 1, 2, 5, 2, 5, 4, -1, 0, 1, 0, 1};
        // Good, without area, good, a missing vertex, three indices of an unfinished quad.
        sLod.m_vQuads = {0, 1, 4, 3, 0, 1, 2, 2, 1, 2, 5, 4, 0, 1, 7, 3, 0, 1, 4};
        // Works on a level already in memory, with no file involved. Of 26 triangle indices four
        // faces remain, which is 12 indices; of 19 quad indices two faces remain, which is 8.
        ASSERT_TRUE(CAssets::PrepareReadLevel(sMesh, 0));
        EXPECT_EQ(sLod.m_vTriangles, sCase.m_vTriangles);
        EXPECT_EQ(sLod.m_vQuads, sCase.m_vQuads);
    }

    // Nothing left, or no such level.
    CAssets::SMesh& sMesh = Mesh();
    // These three points lie on one line, so the single face is dropped and the level ends up
    // empty, which counts as failure.
    sMesh.m_vLods[0].m_vTriangles = {0, 1, 2};
    sMesh.m_vLods[0].m_vQuads.clear();
    EXPECT_FALSE(CAssets::PrepareReadLevel(sMesh, 0));
    EXPECT_TRUE(sMesh.m_vLods[0].m_vTriangles.empty());
    // The levels are numbered 0 to 2, so both 3 and -1 are refused here, although LoadMesh takes
    // -1 to mean all of them.
    EXPECT_FALSE(CAssets::PrepareReadLevel(sMesh, 3));
    EXPECT_FALSE(CAssets::PrepareReadLevel(sMesh, -1));
}

TEST_F(LoadMeshAsset, FailuresWarnReportFalseAndKeepTheOtherLevels)
{
    CAssets::SMesh& sMesh = Mesh();
    sMesh.m_vLods[0].m_strFilename = Triangle("big.obj", 4.0f);
    sMesh.m_vLods[1].m_strFilename = Triangle("small.obj", 2.0f);
    sMesh.m_vLods[2].m_strFilename = Triangle("tiny.obj", 1.0f);
    // Radii 4, 2 and 1 share the factor 1/4 and become 1, 0.5 and 0.25. The checks on level 2
    // below rely on that 0.25.
    ASSERT_TRUE(m_cAssets.LoadMesh(&sMesh, -1));
    for (const SMeshInfo::SLod& sLod : sMesh.m_vLods)
        EXPECT_TRUE(sLod.m_bValid) << sLod.m_strFilename;

    // Level 1 alone from an empty file: false, a warning naming it, levels 0 and 2 untouched.
    const std::vector<SMeshAssetVertex> vFirst = sMesh.m_vLods[0].m_vVertices;
    sMesh.m_vLods[1].m_strFilename = m_cDir.WriteFile("empty.obj", "");
    EXPECT_FALSE(m_cAssets.LoadMesh(&sMesh, 1));
    EXPECT_TRUE(dvtest::SysApp().Contains("<warning>Mesh [" + sMesh.m_vLods[1].m_strFilename +
                                          "] failed to load: it holds no faces.\n"));
    // A failed load leaves no geometry from the earlier successful one: the vertices go, the
    // extents return to zero and the level is marked invalid.
    EXPECT_TRUE(sMesh.m_vLods[1].m_vVertices.empty());
    EXPECT_EQ(sMesh.m_vLods[1].m_cExtents.m_vecMax, OrlVec3(0, 0, 0));
    EXPECT_EQ(sMesh.m_vLods[0].m_vVertices.size(), vFirst.size());
    EXPECT_NEAR(Radius(sMesh.m_vLods[2]), 0.25f, 1e-6f);
    EXPECT_FALSE(sMesh.m_vLods[1].m_bValid);
    EXPECT_TRUE(sMesh.m_vLods[0].m_bValid);
    EXPECT_TRUE(sMesh.m_vLods[2].m_bValid);

    // All three, one failing: the result is false though the last level loaded.
    sMesh.m_vLods[1].m_strFilename = m_cDir.File("missing.obj");
    // The result covers all the levels, so a later success must not overwrite an earlier failure.
    EXPECT_FALSE(m_cAssets.LoadMesh(&sMesh, -1));

    // A failed first level leaves the others at the scale they had.
    sMesh.m_vLods[0].m_strFilename = m_cDir.File("gone.obj");
    // Without a first level there is no new size to scale by, so level 2 must stay at 0.25 and not
    // be scaled by an empty or outdated measure.
    EXPECT_FALSE(m_cAssets.LoadMesh(&sMesh, 0));
    EXPECT_NEAR(Radius(sMesh.m_vLods[2]), 0.25f, 1e-6f);

    // Missing files of levels that failed are listed; an embedded mesh never is.
    const std::vector<std::string> vMissing = m_cAssets.GetUnreconciledMeshes();
    // Entries follow the order of the levels and pair the mesh name with the path. Level 1 failed
    // in an earlier call and is still listed; level 2 loaded and is absent.
    EXPECT_EQ(vMissing, (std::vector<std::string>{"Leaf: " + m_cDir.File("gone.obj"),
                                                  "Leaf: " + m_cDir.File("missing.obj")}));
    sMesh.m_bEmbedded = true;
    EXPECT_TRUE(m_cAssets.GetUnreconciledMeshes().empty());
}

TEST_F(LoadMeshAsset, AFailureTellsWhyOnceForTheLevelsThatShareItsFile)
{
    // A folder whose name ends like a mesh file passes for one by its extension, so the failure
    // has to come from trying to read it.
    ASSERT_TRUE(QDir().mkpath(QString::fromStdString(m_cDir.File("folder.obj"))));
    // The reasons come from different stages: the system cannot open the path, the file yields no
    // faces, the clean-up drops all of them, or the FBX reader meets a structure it cannot accept.
    // All must reach the same warning.
    const struct
    {
        std::string m_strPath;
        std::string m_strReason;
    } aCases[] = {
        {m_cDir.File("missing.obj"), "No such file or directory"},
        {m_cDir.File("folder.obj"), "Is a directory"},
        {m_cDir.WriteFile("empty.dvh", ""), "it holds no faces"},
        {m_cDir.WriteFile("line.obj", "v 0 0 0\nv 1 0 0\nv 2 0 0\nf 1 2 3\n"),
         "all its faces are degenerate"},
        {m_cDir.WriteFile("junk.fbx", "no scene at all"),
         "FBX binary: the file does not start with the binary FBX header"},
        {m_cDir.WriteFile("cut.fbx", "; FBX 7.4.0 project file\nObjects: {\n"),
         "FBX text: the file ends inside a nested list (a \"}\" is missing) at line 3"},
    };
    CAssets::SMesh& sMesh = Mesh();
    for (const auto& sCase : aCases)
    {
        SCOPED_TRACE(sCase.m_strPath);
        // All levels point at one bad file, so a single call meets the same failure three times.
        for (SMeshInfo::SLod& sLod : sMesh.m_vLods)
            sLod.m_strFilename = sCase.m_strPath;
        dvtest::SysApp().Clear();
        EXPECT_FALSE(m_cAssets.LoadMesh(&sMesh, -1));
        // Comparing the whole list proves that there was one warning and nothing else besides it.
        EXPECT_EQ(dvtest::SysApp().Messages(),
                  std::vector<std::string>{"<warning>Mesh [" + sCase.m_strPath +
                                           "] failed to load: " + sCase.m_strReason + ".\n"});
        // Calls that share what was told tell it once too, as the levels of one library element do.
        dvtest::SysApp().Clear();
        // The caller owns this set and passes it to all three calls. It starts empty, so the first
        // call still warns, and the later ones find the failure already told.
        std::set<std::string> setTold;
        for (int nLod = 0; nLod < 3; ++nLod)
            EXPECT_FALSE(m_cAssets.LoadMesh(&sMesh, nLod, &setTold));
        EXPECT_EQ(dvtest::SysApp().Messages().size(), 1u);
    }
}

TEST_F(LoadMeshAsset, ValuesThatAreNotFiniteReadAsZeroWithOneWarning)
{
    // A value can be bad in two ways: written as nan or inf, or too large for a float, such as
    // 1e39 when the limit is about 3.4e38. With the bad values read as 0, the corners are (0,0),
    // (1,0) and (0,1), so the face keeps an area and the load can succeed.
    const std::string strObj = m_cDir.WriteFile(
        "nan.obj", "v 0 0 0\nv 1 nan 0\nv 0 1 1e39\nvn 0 0 1\nvt inf 0\nf 1/1/1 2/1/1 3/1/1\n");
    const std::string strDvh =
        m_cDir.WriteFile("nan.dvh", "1\n0 0 0 0 0 1 0 0\n1 nan 0 0 0 1 1 0\n0 1 -1e40 0 0 1 0 1\n");
    // In FBX a negative index closes a polygon and stands for -i - 1, so -3 means vertex 2 and -4
    // means vertex 3. The fourth vertex holds the bad values and becomes the origin, which still
    // leaves both triangles with an area.
    const std::string strFbx =
        m_cDir.WriteFile("nan.fbx", "; FBX 7.5.0 project file\nFBXHeaderExtension: {\n FBXVersion: 7500\n}\n"
                                    "Objects: {\nModel: 10, \"Model::A\", \"Mesh\" {\n}\n"
                                    "Geometry: 20, \"Geometry::A\", \"Mesh\" {\n"
                                    "Vertices: *12 {\n a: 1,0,0,0,1,0,1,1,0,nan,0,inf\n}\n"
                                    "PolygonVertexIndex: *6 {\n a: 0,1,-3,0,1,-4\n}\n}\n}\n"
                                    "Connections: {\nC: \"OO\",10,0\nC: \"OO\",20,10\n}\n");
    // The words alone, which the number reader takes for 0: two positions, a normal and a texture value.
    const std::string strWords = m_cDir.WriteFile(
        "words.obj",
        "v 0 0 0\nv 1 NaN 0\nv 0 1 -Infinity\nvn 0 0 1\nvt inf nan(0x7) \nf 1/1/1 2/1/1 3/1/1\n");
    for (const std::string& strPath : {strObj, strDvh, strFbx, strWords})
    {
        SCOPED_TRACE(strPath);
        CAssets::SMesh& sMesh = Mesh();
        // Unitizing divides by the level's radius, so one infinite or undefined position that
        // slipped through would spoil all the vertices, not just its own.
        sMesh.m_bUnitized = true;
        for (SMeshInfo::SLod& sLod : sMesh.m_vLods)
            sLod.m_strFilename = strPath;
        dvtest::SysApp().Clear();
        ASSERT_TRUE(m_cAssets.LoadMesh(&sMesh, -1));
        const std::vector<std::string> vMessages = dvtest::SysApp().Messages();
        // Three levels read the same file, yet the warning appears once.
        ASSERT_EQ(vMessages.size(), 1u);
        // Searching backwards from position 0 can match at the start alone, so this checks the
        // prefix. The number of values follows it and is left open.
        EXPECT_EQ(vMessages[0].rfind("<warning>Mesh [" + strPath + "] holds ", 0), 0u) << vMessages[0];
        EXPECT_NE(vMessages[0].find(" value(s) that are not finite numbers; they were read as 0.\n"),
                  std::string::npos)
            << vMessages[0];
        for (const SMeshInfo::SLod& sLod : sMesh.m_vLods)
        {
            EXPECT_TRUE(sLod.m_bValid);
            const auto fnFinite = [](const OrlVec3& v)
            { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); };
            // The extents are checked apart from the vertices, because one bad position would be
            // enough to spoil them.
            EXPECT_TRUE(fnFinite(sLod.m_cExtents.m_vecMin) && fnFinite(sLod.m_cExtents.m_vecMax));
            for (const SMeshAssetVertex& s : sLod.m_vVertices)
            {
                EXPECT_TRUE(fnFinite(s.m_vecPosition) && fnFinite(s.m_vecNormal));
                EXPECT_TRUE(std::isfinite(s.m_vecTexCoords.x));
            }
        }
    }
}

TEST_F(LoadMeshAsset, RawFilesAndSingleLevels)
{
    const std::string strRaw = m_cDir.WriteFile(
        "tree.xml",
        "<DravolithRaw><Objects><Object ID=\"1\" Name=\"Trunk\"><Points Count=\"3\"><X>0 3 0 </X>"
        "<Y>0 0 3 </Y><Z>0 0 0 </Z></Points><Vertices Count=\"3\"><NormalZ>1 1 1 </NormalZ></Vertices>"
        "<Triangles Count=\"1\"><PointIndices>0 1 2 </PointIndices><VertexIndices>0 1 2 "
        "</VertexIndices></Triangles></Object></Objects></DravolithRaw>");
    CAssets::SMesh& sMesh = Mesh();
    // The part after # picks an object inside the file. The object is written "Trunk", so the load
    // succeeds despite the different case.
    sMesh.m_vLods[0].m_strFilename = strRaw + "#trunk";
    ASSERT_TRUE(m_cAssets.LoadMesh(&sMesh, 0));
    // The points reach a distance of 3 in the file and are scaled to 1, as with other formats.
    EXPECT_NEAR(Radius(sMesh.m_vLods[0]), 1.0f, 1e-6f);

    SMeshInfo::SLod sSingle;
    // The extension is in capitals and the file has no normals; neither stops the load.
    sSingle.m_strFilename = m_cDir.WriteFile("quad.OBJ", "v 0 0 0\nv 1 0 0\nv 1 1 0\nv 0 1 0\nf 1 2 3 4\n");
    ASSERT_TRUE(CAssets::LoadMeshSingle(&sSingle));
    // The quad is split into two triangles, so six indices replace its four.
    EXPECT_TRUE(sSingle.m_vQuads.empty());
    EXPECT_EQ(sSingle.m_vTriangles.size(), 6u);
    // No scaling is applied here: the corner stays at (1, 1, 0), while a unit radius would pull it
    // in to about 0.71.
    EXPECT_EQ(sSingle.m_cExtents.m_vecMax, OrlVec3(1, 1, 0));
    SMeshInfo::SLod sNone;
    // A level that was given no file is refused.
    EXPECT_FALSE(CAssets::LoadMeshSingle(&sNone));
}

TEST_F(LoadMeshAsset, CollectionMarkAndFlipUpgrade)
{
    CAssets::SMesh& sMesh = Mesh();
    sMesh.m_vLods[0].m_strFilename = Triangle("t.obj", 2.0f);
    ASSERT_TRUE(m_cAssets.LoadMesh(&sMesh, -1));
    // Marking the mesh as a collection drops its loaded geometry, and repeating the mark changes
    // nothing.
    m_cAssets.SetCollectionOnMesh(&sMesh, true);
    EXPECT_TRUE(sMesh.m_bCollection);
    EXPECT_TRUE(sMesh.m_vLods[0].m_vVertices.empty());
    m_cAssets.SetCollectionOnMesh(&sMesh, true);
    EXPECT_TRUE(sMesh.m_vLods[0].m_vVertices.empty());
    // Removing the mark brings the geometry back without a separate call to LoadMesh.
    m_cAssets.SetCollectionOnMesh(&sMesh, false);
    EXPECT_EQ(sMesh.m_vLods[0].m_vVertices.size(), 3u);

    // The upgrade below looks up both ids, so material 5 has to exist next to mesh 1.
    m_cAssets.MakeNewMaterial("Bark", 5);
    // Codes 0 and 2 change places, 5 becomes 7 and 9 stays as it is. A second upgrade of the same
    // mesh would therefore turn a converted 0 back into 2, so it must not be repeated.
    const struct
    {
        int nFrom, nTo;
    } aFlips[] = {{2, 0}, {5, 7}, {0, 2}, {9, 9}};
    for (const auto& c : aFlips)
    {
        sMesh.m_nFlip = c.nFrom;
        m_cAssets.UpgradeMeshToV8AndAssignToMaterial(5, 1, true);
        EXPECT_EQ(sMesh.m_nFlip, c.nTo) << c.nFrom;
    }
    // Besides the flip code, the call links the mesh to the material by id and sets the wind
    // vector to +y.
    EXPECT_EQ(m_cAssets.FindMaterial(5)->m_nCutoutMeshId, 1);
    EXPECT_EQ(sMesh.m_vecWind, OrlVec3(0, 1, 0));
    sMesh.m_nFlip = 3;
    // With false as the last argument the flip code is left alone.
    m_cAssets.UpgradeMeshToV8AndAssignToMaterial(5, 1, false);
    EXPECT_EQ(sMesh.m_nFlip, 3);
}
