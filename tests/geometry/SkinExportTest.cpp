#include "geometry/CSkin.h"

#include <gtest/gtest.h>

#include <map>
#include <vector>

namespace
{
struct SCorner
{
    OrlVec3 m_vecPosition;
    float u;
    float v;
};

CSkin MakeSkin(const std::vector<SCorner>& vCorners, const std::vector<unsigned int>& vIndices)
{
    CSkin cSkin;
    cSkin.SetNumVertices(static_cast<unsigned int>(vCorners.size()));
    for (std::size_t i = 0; i < vCorners.size(); ++i)
    {
        CSkinVertex& cVertex = cSkin.GetVertices()[i];
        cVertex.m_vecPosition = vCorners[i].m_vecPosition;
        cVertex.m_fU = vCorners[i].u;
        cVertex.m_fV = vCorners[i].v;
    }
    cSkin.CopyIndices(vIndices);
    return cSkin;
}

struct SExport
{
    std::vector<CSkinVertex> m_vVertices;
    std::vector<CSkinVertexExtra> m_vExtras;
    std::vector<unsigned int> m_vIndices;
    std::vector<unsigned int> m_vQuads;
    std::map<int, int> m_mapRemap;

    void Run(const CSkin& cSkin)
    {
        cSkin.OptimizeForExport(m_vVertices, m_vExtras, m_vIndices, m_vQuads, m_mapRemap);
    }
};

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

TEST(SkinExportTest, CollinearTriangleAppendsNothing)
{
    SExport sExport;
    sExport.Run(MakeSkin({{{0, 0, 0}, 0, 0}, {{1, 0, 0}, 0, 0}, {{2, 0, 0}, 0, 0}}, {0, 1, 2}));
    EXPECT_TRUE(sExport.m_vVertices.empty());
    EXPECT_TRUE(sExport.m_vIndices.empty());
    EXPECT_TRUE(sExport.m_mapRemap.empty());
}

TEST(SkinExportTest, VerticesAreRenumberedByFirstUseAndSharedAcrossCalls)
{
    // Vertex 0 is never used; vertex 4 is used by three triangles.
    const CSkin cSkin = MakeSkin(
        {{{9, 9, 9}, 0, 0}, {{0, 0, 0}, 0, 0}, {{1, 0, 0}, 0, 0}, {{1, 1, 0}, 0, 0}, {{0.5f, 0.5f, 1}, 0, 0}},
        {4, 1, 2, 4, 2, 3, 4, 3, 1});
    SExport sExport;
    sExport.Run(cSkin);
    EXPECT_EQ(sExport.m_vIndices, (std::vector<unsigned int>{0, 1, 2, 0, 2, 3, 0, 3, 1}));
    ASSERT_EQ(sExport.m_vVertices.size(), 4u);
    EXPECT_EQ(sExport.m_vVertices[0].m_vecPosition, OrlVec3(0.5f, 0.5f, 1.0f));
    sExport.Run(cSkin);
    EXPECT_EQ(sExport.m_vVertices.size(), 4u);
    EXPECT_EQ(sExport.m_vIndices.size(), 18u);
    EXPECT_EQ(sExport.m_vIndices[9], 0u);
}

TEST(SkinExportTest, FoldedQuadsBecomeTriangleQuads)
{
    struct SCase
    {
        OrlVec3 m_vecD;
        std::vector<unsigned int> m_vExpected;
    };
    const SCase asCases[] = {
        {{0, 1, 0}, {0, 1, 2, 3}},
        // d folded over a-c onto the side of b: the halves face away from each other.
        {{2, 1, -5}, {0, 1, 2, 2, 0, 2, 3, 3}},
        // d on the line a-c: that half has no area.
        {{2, 2, 0}, {0, 1, 2, 2}},
    };
    for (const SCase& sCase : asCases)
    {
        CSkin cSkin =
            MakeSkin({{{0, 0, 0}, 0, 0}, {{1, 0, 0}, 0, 0}, {{1, 1, 0}, 0, 0}, {sCase.m_vecD, 0, 0}}, {});
        // Also as triangles (0, 1, 2), (0, 2, 3), which number the vertices as they are.
        cSkin.CopyQuadIndices({0, 1, 2, 3}, true);
        SExport sExport;
        sExport.Run(cSkin);
        EXPECT_EQ(sExport.m_vQuads, sCase.m_vExpected);
    }
}

TEST(SkinExportTest, UnitTileSkinsStayUnchanged)
{
    CSkin cSkin =
        MakeSkin({{{0, 0, 0}, 0.0f, 0.0f}, {{1, 0, 0}, 1.0f, 0.0f}, {{0, 1, 0}, 0.0f, 1.0f}}, {0, 1, 2});
    cSkin.Ensure01UVs();
    EXPECT_EQ(Us(cSkin), (std::vector<float>{0.0f, 1.0f, 0.0f}));
    // No crossing: not even wrapped.
    CSkin cFar =
        MakeSkin({{{0, 0, 0}, 2.0f, 0.0f}, {{1, 0, 0}, 3.0f, 0.0f}, {{0, 1, 0}, 2.5f, 1.0f}}, {0, 1, 2});
    cFar.Ensure01UVs();
    EXPECT_EQ(Us(cFar), (std::vector<float>{2.0f, 3.0f, 2.5f}));
}

TEST(SkinExportTest, CrossingTrianglesAreCutAndWrapped)
{
    CSkin cSkin =
        MakeSkin({{{0, 0, 0}, 0.5f, 0.2f}, {{1, 0, 0}, 1.5f, 0.5f}, {{0, 1, 0}, 0.5f, 0.8f}}, {0, 1, 2});
    cSkin.Ensure01UVs();
    EXPECT_EQ(cSkin.GetNumIndices(), 9u);
    EXPECT_EQ(cSkin.GetNumVertices(), 9u);
    EXPECT_FLOAT_EQ(cSkin.ComputeSurfaceArea(), 0.5f);
    for (float u : Us(cSkin))
    {
        EXPECT_TRUE(u == 0.5f || u == 0.0f) << u;
    }
}

TEST(SkinExportTest, CutsNearAWholeNumberEndKeepEveryTriangle)
{
    // A crossing within 0.001 of the first corner, and an edge from exactly 2 to 0.5 (which crosses 1,
    // not 2): neither triangle may disappear.
    struct SCase
    {
        float m_afU[3];
    };
    for (const SCase& sCase : {SCase{{0.9995f, 1.5f, 0.9995f}}, SCase{{2.0f, 0.5f, 2.0f}}})
    {
        CSkin cSkin = MakeSkin({{{0, 0, 0}, sCase.m_afU[0], 0.2f},
                                {{1, 0, 0}, sCase.m_afU[1], 0.5f},
                                {{0, 1, 0}, sCase.m_afU[2], 0.8f}},
                               {0, 1, 2});
        cSkin.Ensure01UVs();
        EXPECT_GE(cSkin.GetNumIndices(), 6u);
        EXPECT_NEAR(cSkin.ComputeSurfaceArea(), 0.5f, 1e-5f);
        for (float u : Us(cSkin))
        {
            EXPECT_TRUE(u >= 0.0f && u < 1.0f) << u;
        }
    }
}
