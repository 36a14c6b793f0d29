/*
 * Cuts small hand-made skins and large random ones along the whole-number lines of their texture
 * coordinates and checks the skins that come out, one per tile. A test builds its input with
 * MakeSkin or RandomSeamSkin, lets CutUVSeams fill an SOut's list, then reads tiles, vertices and
 * indices back. The small cases can be worked out by hand; the large ones are compared with a
 * simple weld and with cuts on other thread counts. The rotation of a single piece is tested
 * without a cut.
 */
#include "geometry/CSkin.h"
#include "geometry/CSkinSeams.h"

#include "tests/support/TestSysApp.h"
#include "tests/support/geometry/CornerSkin.h"

#include <gtest/gtest.h>
#include <omp.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <vector>

namespace
{
using dvtest::MakeSkin;
using dvtest::SCorner;

// Owns the output skins of one cut.
struct SOut
{
    // Deletes what the list holds at the end, including skins a test put there itself. A copied
    // SOut would delete the same pointers again, so keep one owner per list.
    ~SOut()
    {
        for (CSkin* pSkin : m_vSkins)
        {
            delete pSkin;
        }
    }
    std::vector<CSkin*> m_vSkins;
};

const Dravolith::EWindMode c_eMode = Dravolith::EWindMode();

std::vector<float> Us(const CSkin& cSkin)
{
    std::vector<float> vU;
    for (unsigned int i = 0; i < cSkin.GetNumVertices(); ++i)
    {
        vU.push_back(cSkin.GetVertices()[i].m_fU);
    }
    return vU;
}
} // namespace

TEST(SkinSeamsTest, RotateMovesCornersOnePlace)
{
    SCutTriangle sPiece;
    for (int k = 0; k < 5; ++k)
    {
        sPiece.m_acVertices[k].m_fU = static_cast<float>(k);
        sPiece.m_acExtras[k].m_uiBoneID = static_cast<unsigned int>(k);
    }
    sPiece.Rotate();
    // Corner 2 comes to slot 0, and corners 0 and 1 move up one. Slots 3 and 4 take no part in the
    // rotation.
    const float afExpected[5] = {2, 0, 1, 3, 4};
    for (int k = 0; k < 5; ++k)
    {
        EXPECT_EQ(sPiece.m_acVertices[k].m_fU, afExpected[k]);
        EXPECT_EQ(sPiece.m_acExtras[k].m_uiBoneID, static_cast<unsigned int>(afExpected[k]));
    }
}

TEST(SkinSeamsTest, SkinsInsideOneTileAreNotCut)
{
    struct SCase
    {
        float m_fOffset;
        int m_nTile;
    };
    // The second case is the same square two tiles along: u runs from 2 to 3, and the side at u =
    // 3 still belongs to tile 2.
    for (const SCase& sCase : {SCase{0.0f, 0}, SCase{2.0f, 2}})
    {
        const float o = sCase.m_fOffset;
        const CSkin cSkin = MakeSkin({{{0, 0, 0}, o + 0.0f, 0.0f},
                                      {{1, 0, 0}, o + 1.0f, 0.0f},
                                      {{1, 1, 0}, o + 1.0f, 1.0f},
                                      {{0, 1, 0}, o + 0.0f, 1.0f}},
                                     {0, 1, 2, 0, 2, 3});
        SOut sOut;
        cSkin.CutUVSeams(5e-5f, c_eMode, sOut.m_vSkins);
        ASSERT_EQ(sOut.m_vSkins.size(), 1u);
        const CSkin& cOut = *sOut.m_vSkins[0];
        EXPECT_EQ(cOut.GetUVTile(), OrlIVec2(sCase.m_nTile, 0));
        EXPECT_EQ(cOut.GetNumVertices(), 4u);
        EXPECT_EQ(cOut.GetNumIndices(), 6u);
        // The tile is subtracted from u: 2, 3, 3, 2 less 2 gives 0, 1, 1, 0. The far side stays 1
        // instead of wrapping to 0.
        EXPECT_EQ(Us(cOut), (std::vector<float>{0.0f, 1.0f, 1.0f, 0.0f}));
    }
}

TEST(SkinSeamsTest, TriangleAcrossALineIsCutIntoTwoTiles)
{
    // u 0.5, 1.5, 0.5: the line u = 1 cuts edges 0 and 1.
    const CSkin cSkin =
        MakeSkin({{{0, 0, 0}, 0.5f, 0.2f}, {{1, 0, 0}, 1.5f, 0.5f}, {{0, 1, 0}, 0.5f, 0.8f}}, {0, 1, 2});
    SOut sOut;
    cSkin.CutUVSeams(5e-5f, c_eMode, sOut.m_vSkins);
    ASSERT_EQ(sOut.m_vSkins.size(), 2u);
    EXPECT_EQ(sOut.m_vSkins[0]->GetUVTile(), OrlIVec2(0, 0));
    EXPECT_EQ(sOut.m_vSkins[1]->GetUVTile(), OrlIVec2(1, 0));
    // Corners 0 and 2 and the two cut points form a quad left of the line, stored as two
    // triangles. Corner 1 and the same two points make the single triangle on the right.
    EXPECT_EQ(sOut.m_vSkins[0]->GetNumIndices(), 6u);
    EXPECT_EQ(sOut.m_vSkins[1]->GetNumIndices(), 3u);
    for (float u : Us(*sOut.m_vSkins[0]))
    {
        EXPECT_TRUE(u == 0.5f || u == 1.0f) << u;
    }
    // Less tile 1, corner 1's u of 1.5 becomes 0.5, and the cut points are 0 here but 1 in the
    // left tile. They can be compared exactly because u = 1 falls halfway along both edges.
    for (float u : Us(*sOut.m_vSkins[1]))
    {
        EXPECT_TRUE(u == 0.5f || u == 0.0f) << u;
    }
    // The pieces cover the triangle's area.
    EXPECT_FLOAT_EQ(sOut.m_vSkins[0]->ComputeSurfaceArea() + sOut.m_vSkins[1]->ComputeSurfaceArea(), 0.5f);
}

TEST(SkinSeamsTest, LineThroughACornerCutsOnce)
{
    const CSkin cSkin =
        MakeSkin({{{0, 0, 0}, 1.0f, 0.5f}, {{1, 0, 0}, 0.5f, 0.2f}, {{0, 1, 0}, 1.5f, 0.2f}}, {0, 1, 2});
    SOut sOut;
    cSkin.CutUVSeams(5e-5f, c_eMode, sOut.m_vSkins);
    ASSERT_EQ(sOut.m_vSkins.size(), 2u);
    // Corner 0 lies on u = 1, so only the edge from 0.5 to 1.5 is crossed, leaving one triangle on
    // each side. Another cut at the corner would raise an index count.
    EXPECT_EQ(sOut.m_vSkins[0]->GetNumIndices(), 3u);
    EXPECT_EQ(sOut.m_vSkins[1]->GetNumIndices(), 3u);
}

TEST(SkinSeamsTest, TilesComeOutByVThenUAndTheListIsReusedAndTrimmed)
{
    // Triangles in tiles (1, 0), (0, 1) and (0, 0), in that order.
    const CSkin cSkin = MakeSkin({{{0, 0, 0}, 1.1f, 0.1f},
                                  {{1, 0, 0}, 1.2f, 0.1f},
                                  {{0, 1, 0}, 1.1f, 0.2f},
                                  {{0, 0, 1}, 0.1f, 1.1f},
                                  {{1, 0, 1}, 0.2f, 1.1f},
                                  {{0, 1, 1}, 0.1f, 1.2f},
                                  {{0, 0, 2}, 0.1f, 0.1f},
                                  {{1, 0, 2}, 0.2f, 0.1f},
                                  {{0, 1, 2}, 0.1f, 0.2f}},
                                 {0, 1, 2, 3, 4, 5, 6, 7, 8});
    SOut sOut;
    for (int i = 0; i < 5; ++i)
    {
        sOut.m_vSkins.push_back(new CSkin());
    }
    CSkin* pFirst = sOut.m_vSkins[0];
    // A mark to find again after the cut: the reused skin keeps its anchor while its triangles are
    // replaced.
    pFirst->SetPositionOffset(OrlVec3(7.0f, 0.0f, 0.0f), false);
    cSkin.CutUVSeams(5e-5f, c_eMode, sOut.m_vSkins);
    ASSERT_EQ(sOut.m_vSkins.size(), 3u);
    EXPECT_EQ(sOut.m_vSkins[0], pFirst);
    EXPECT_EQ(pFirst->GetAnchor(), OrlVec3(7.0f, 0.0f, 0.0f));
    EXPECT_EQ(sOut.m_vSkins[0]->GetUVTile(), OrlIVec2(0, 0));
    EXPECT_EQ(sOut.m_vSkins[1]->GetUVTile(), OrlIVec2(1, 0));
    EXPECT_EQ(sOut.m_vSkins[2]->GetUVTile(), OrlIVec2(0, 1));
    // Only the input's last triangle lies at z = 2, so the reused skin now holds the geometry of
    // tile (0, 0).
    EXPECT_EQ(sOut.m_vSkins[0]->GetVertices()[0].m_vecPosition.z, 2.0f);

    CSkin().CutUVSeams(5e-5f, c_eMode, sOut.m_vSkins);
    EXPECT_TRUE(sOut.m_vSkins.empty());
}

TEST(SkinSeamsTest, SnappingAndWelding)
{
    // 0.99997 snaps onto the line u = 1, so nothing is cut; 0.9999 does not.
    const CSkin cSnapped =
        MakeSkin({{{0, 0, 0}, 0.2f, 0.2f}, {{1, 0, 0}, 0.99997f, 0.2f}, {{0, 1, 0}, 0.2f, 0.8f}}, {0, 1, 2});
    SOut sOut;
    cSnapped.CutUVSeams(5e-5f, c_eMode, sOut.m_vSkins);
    ASSERT_EQ(sOut.m_vSkins.size(), 1u);
    // The distance to the line is 1 - 0.99997 = 0.00003, below the tolerance of 0.00005, so the
    // stored u must be exactly 1. As the far side of tile 0 it does not open tile 1.
    EXPECT_EQ(sOut.m_vSkins[0]->GetVertices()[1].m_fU, 1.0f);

    // Corners with equal texture coordinates but different positions stay distinct vertices; equal
    // corners of two triangles are joined.
    const CSkin cShared = MakeSkin({{{0, 0, 0}, 0.2f, 0.2f},
                                    {{1, 0, 0}, 0.6f, 0.2f},
                                    {{0, 1, 0}, 0.2f, 0.6f},
                                    {{5, 5, 5}, 0.2f, 0.2f},
                                    {{1, 1, 0}, 0.6f, 0.6f}},
                                   {0, 1, 2, 3, 1, 4, 2, 1, 4});
    cShared.CutUVSeams(5e-5f, c_eMode, sOut.m_vSkins);
    ASSERT_EQ(sOut.m_vSkins.size(), 1u);
    // Vertex 1 is used three times, 2 and 4 twice each, so nine corners make 9 - 2 - 1 - 1 = 5
    // vertices. Joining by texture coordinates alone would merge 0 with 3 and give 4.
    EXPECT_EQ(sOut.m_vSkins[0]->GetNumVertices(), 5u);
    EXPECT_EQ(sOut.m_vSkins[0]->GetNumIndices(), 9u);
}

TEST(SkinSeamsTest, NonFiniteCoordinatesAreLeftOut)
{
    const float fNaN = std::numeric_limits<float>::quiet_NaN();
    // The second triangle has a NaN and an infinite u; the third has the NaN vertex beside two
    // finite corners. One such corner is enough to leave a triangle out.
    const CSkin cSkin = MakeSkin({{{0, 0, 0}, 0.5f, 0.2f},
                                  {{1, 0, 0}, 1.5f, 0.5f},
                                  {{0, 1, 0}, 0.5f, 0.8f},
                                  {{0, 0, 1}, fNaN, 0.5f},
                                  {{0, 1, 1}, std::numeric_limits<float>::infinity(), 0.5f}},
                                 {0, 1, 2, 3, 4, 0, 0, 1, 3});
    SOut sOut;
    // The message log outlasts a single cut, so it is emptied before messages are counted.
    dvtest::SysApp().Clear();
    cSkin.CutUVSeams(5e-5f, c_eMode, sOut.m_vSkins);
    ASSERT_EQ(sOut.m_vSkins.size(), 2u);
    EXPECT_EQ(sOut.m_vSkins[0]->GetNumIndices() + sOut.m_vSkins[1]->GetNumIndices(), 9u);
    const std::vector<std::string> vMessages = dvtest::SysApp().Messages();
    ASSERT_EQ(vMessages.size(), 1u);
    EXPECT_NE(vMessages[0].find("<warning>2 triangles"), std::string::npos) << vMessages[0];
}

namespace
{
// A random skin of about 2 * nQuads small triangles spread over a band of tiles: corners with coordinates
// on and near whole numbers, corners that share coordinates but not positions, negative coordinates,
// varied normals and extras, and vertices used by several triangles.
CSkin RandomSeamSkin(unsigned int uiSeed, int nQuads)
{
    std::mt19937 cRandom(uiSeed);
    std::uniform_real_distribution<float> cNoise(-0.02f, 0.02f);
    std::uniform_real_distribution<float> cUnit(0.0f, 1.0f);
    // The highest index used below is a + 3 with a = nQuads - 1, which is nQuads + 2, the last
    // vertex.
    const int nVertices = nQuads + 3;
    // Along a row u climbs by 0.03 from -2 to about 3.97; the next row starts at -2 again with v
    // 0.03 higher. Triangles joining a row's end to the next row's start therefore span nearly six
    // tiles and cross several lines.
    const int nRow = 200;
    CSkin cSkin;
    cSkin.SetNumVertices(static_cast<unsigned int>(nVertices));
    for (int i = 0; i < nVertices; ++i)
    {
        CSkinVertex& cVertex = cSkin.GetVertices()[i];
        cVertex.m_vecPosition = OrlVec3(cUnit(cRandom), cUnit(cRandom), static_cast<float>(i % 7));
        cVertex.m_vecNormal = OrlVec3(cUnit(cRandom), 1.0f, 0.0f);
        cVertex.m_fU = -2.0f + 0.03f * static_cast<float>(i % nRow) + cNoise(cRandom);
        cVertex.m_fV = -1.0f + 0.03f * static_cast<float>(i / nRow) + cNoise(cRandom);
        switch (i % 5)
        {
            case 0:
                cVertex.m_fU = std::round(cVertex.m_fU);
                break;
            case 1:
                // Off the line by 0.00002, within the 0.00005 tolerance that the tests pass, so
                // this v is close enough to snap.
                cVertex.m_fV = std::round(cVertex.m_fV) + 2e-5f;
                break;
            case 2:
                // Same coordinates as the vertex before, elsewhere in space.
                cVertex.m_fU = cSkin.GetVertices()[i - 1].m_fU;
                cVertex.m_fV = cSkin.GetVertices()[i - 1].m_fV;
                break;
            default:
                break;
        }
        cVertex.m_aucColor[0] = static_cast<std::uint8_t>(i);
        cSkin.GetExtras()[i].m_uiBoneID = static_cast<unsigned int>(i % 11);
    }
    // Triangles between nearby vertices, so that many corners are shared.
    std::uniform_int_distribution<unsigned int> cNear(1u, 3u);
    std::vector<unsigned int> vIndices;
    for (int i = 0; i < nQuads; ++i)
    {
        const unsigned int a = static_cast<unsigned int>(i);
        // A pick of 1 repeats a corner: a = 5 gives {5, 6, 6}, so triangles without area are in
        // the mix.
        vIndices.insert(vIndices.end(), {a, a + cNear(cRandom), a + 1u});
        vIndices.insert(vIndices.end(), {a + 1u, a + cNear(cRandom), a + 2u});
    }
    cSkin.CopyIndices(vIndices);
    return cSkin;
}

// The bytes of the cut's skins: tiles, vertices, extras and indices, in order.
std::vector<unsigned char> SkinBytes(const std::vector<CSkin*>& vSkins)
{
    std::vector<unsigned char> vBytes;
    // Raw bytes are stricter than comparing floats: 0 and -0 are equal as numbers but differ here.
    auto fnAppend = [&vBytes](const void* pData, std::size_t uiSize)
    {
        const unsigned char* p = static_cast<const unsigned char*>(pData);
        vBytes.insert(vBytes.end(), p, p + uiSize);
    };
    for (const CSkin* pSkin : vSkins)
    {
        const OrlIVec2 vecTile = pSkin->GetUVTile();
        fnAppend(&vecTile, sizeof(vecTile));
        fnAppend(pSkin->GetVertices(), sizeof(CSkinVertex) * pSkin->GetNumVertices());
        fnAppend(pSkin->GetExtras(), sizeof(CSkinVertexExtra) * pSkin->GetNumVertices());
        fnAppend(pSkin->GetIndices(), sizeof(unsigned int) * pSkin->GetNumIndices());
    }
    return vBytes;
}
} // namespace

TEST(SkinSeamsTest, LargeSkinWeldsEachTileLikeTheVertexOrder)
{
    const CSkin cSkin = RandomSeamSkin(7u, 30000);
    SOut sOut;
    cSkin.CutUVSeams(5e-5f, c_eMode, sOut.m_vSkins);
    // 30003 vertices fill 151 rows, so v climbs from -1 to about 3.5 while u covers six tiles:
    // around 30 tiles in all.
    ASSERT_GT(sOut.m_vSkins.size(), 20u);
    std::size_t uiTriangles = 0;
    for (const CSkin* pSkin : sOut.m_vSkins)
    {
        // Each tile's vertices are its corners joined by the vertex order, numbered in the order of their
        // first corner, with the extra record of that corner.
        std::map<CSkinVertex, unsigned int> mapSeen;
        std::vector<unsigned int> vExpected;
        const unsigned int* pIndices = pSkin->GetIndices();
        for (unsigned int i = 0; i < pSkin->GetNumIndices(); ++i)
        {
            ASSERT_LT(pIndices[i], pSkin->GetNumVertices());
            const CSkinVertex& cCorner = pSkin->GetVertices()[pIndices[i]];
            // The map's size is read before the insertion, so a new vertex gets the next number
            // and a known one keeps its own: corners A, B, A, C give 0, 1, 0, 2.
            vExpected.push_back(
                mapSeen.try_emplace(cCorner, static_cast<unsigned int>(mapSeen.size())).first->second);
        }
        // A lower count would mean equal vertices left unjoined, or vertices that no corner uses.
        EXPECT_EQ(mapSeen.size(), pSkin->GetNumVertices());
        EXPECT_EQ(std::vector<unsigned int>(pIndices, pIndices + pSkin->GetNumIndices()), vExpected);
        uiTriangles += pSkin->GetNumIndices() / 3;
    }
    EXPECT_GT(uiTriangles, static_cast<std::size_t>(cSkin.GetNumTriangles()));
}

TEST(SkinSeamsTest, LargeSkinCutsAlikeOnAnyThreadCount)
{
    const CSkin cSkin = RandomSeamSkin(11u, 20000);
    // The setting outlives this test, so it is put back after the loop. An ASSERT inside the loop
    // could return early and skip that.
    const int nThreads = omp_get_max_threads();
    std::vector<std::vector<unsigned char>> vResults;
    for (int n : {1, 4, 16})
    {
        omp_set_num_threads(n);
        SOut sOut;
        cSkin.CutUVSeams(5e-5f, c_eMode, sOut.m_vSkins);
        vResults.push_back(SkinBytes(sOut.m_vSkins));
    }
    omp_set_num_threads(nThreads);
    // Without this, three empty results would pass as equal.
    EXPECT_FALSE(vResults[0].empty());
    EXPECT_EQ(vResults[0], vResults[1]);
    EXPECT_EQ(vResults[0], vResults[2]);
}
