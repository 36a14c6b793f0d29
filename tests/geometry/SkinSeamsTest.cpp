#include "geometry/CSkin.h"
#include "geometry/CSkinSeams.h"

#include "tests/support/TestSysApp.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <string>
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

// Owns the output skins of one cut.
struct SOut
{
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
    EXPECT_EQ(sOut.m_vSkins[0]->GetNumIndices(), 6u);
    EXPECT_EQ(sOut.m_vSkins[1]->GetNumIndices(), 3u);
    for (float u : Us(*sOut.m_vSkins[0]))
    {
        EXPECT_TRUE(u == 0.5f || u == 1.0f) << u;
    }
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
    pFirst->SetPositionOffset(OrlVec3(7.0f, 0.0f, 0.0f), false);
    cSkin.CutUVSeams(5e-5f, c_eMode, sOut.m_vSkins);
    ASSERT_EQ(sOut.m_vSkins.size(), 3u);
    EXPECT_EQ(sOut.m_vSkins[0], pFirst);
    EXPECT_EQ(pFirst->GetAnchor(), OrlVec3(7.0f, 0.0f, 0.0f));
    EXPECT_EQ(sOut.m_vSkins[0]->GetUVTile(), OrlIVec2(0, 0));
    EXPECT_EQ(sOut.m_vSkins[1]->GetUVTile(), OrlIVec2(1, 0));
    EXPECT_EQ(sOut.m_vSkins[2]->GetUVTile(), OrlIVec2(0, 1));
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
    EXPECT_EQ(sOut.m_vSkins[0]->GetNumVertices(), 5u);
    EXPECT_EQ(sOut.m_vSkins[0]->GetNumIndices(), 9u);
}

TEST(SkinSeamsTest, NonFiniteCoordinatesAreLeftOut)
{
    const float fNaN = std::numeric_limits<float>::quiet_NaN();
    const CSkin cSkin = MakeSkin({{{0, 0, 0}, 0.5f, 0.2f},
                                  {{1, 0, 0}, 1.5f, 0.5f},
                                  {{0, 1, 0}, 0.5f, 0.8f},
                                  {{0, 0, 1}, fNaN, 0.5f},
                                  {{0, 1, 1}, std::numeric_limits<float>::infinity(), 0.5f}},
                                 {0, 1, 2, 3, 4, 0, 0, 1, 3});
    SOut sOut;
    dvtest::SysApp().Clear();
    cSkin.CutUVSeams(5e-5f, c_eMode, sOut.m_vSkins);
    ASSERT_EQ(sOut.m_vSkins.size(), 2u);
    EXPECT_EQ(sOut.m_vSkins[0]->GetNumIndices() + sOut.m_vSkins[1]->GetNumIndices(), 9u);
    const std::vector<std::string> vMessages = dvtest::SysApp().Messages();
    ASSERT_EQ(vMessages.size(), 1u);
    EXPECT_NE(vMessages[0].find("<warning>2 triangles"), std::string::npos) << vMessages[0];
}
