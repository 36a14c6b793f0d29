// Raw XML geometry files as mesh levels: the number parsers, object selection, index shifting, point
// placement, leaf anchors with their material order, and damaged or hostile files.

#include "assets/CAssets.h"

#include "tests/support/TempDir.h"
#include "tests/support/TestSysApp.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

namespace
{
std::vector<float> Floats(const char* szText, std::size_t uiCount)
{
    std::vector<float> v(uiCount, -99.0f);
    LoadArrayFromString(szText, v.data(), uiCount, sizeof(float));
    return v;
}

std::vector<std::int32_t> Ints(const char* szText, std::size_t uiCount)
{
    std::vector<std::int32_t> v(uiCount, -99);
    LoadIntArrayFromString(szText, v.data(), uiCount, sizeof(std::int32_t));
    return v;
}

// One object: its points, four vertices (normals up), the triangles and any extra children.
std::string Object(int nId, int nParent, const std::string& strName, const std::string& strPoints,
                   const std::string& strTriangles, const std::string& strExtra = "",
                   const char* szOffset = "")
{
    return "<Object ID=\"" + std::to_string(nId) + "\" ParentID=\"" + std::to_string(nParent) + "\" Name=\"" +
           strName + "\" " + szOffset + ">" + strPoints +
           "<Vertices Count=\"4\"><NormalX>0 0 0 0 </NormalX><NormalY>0 0 0 0 </NormalY><NormalZ>1 1 1 1 "
           "</NormalZ><TexcoordU>0 1 1 0 </TexcoordU><TexcoordV>0 0 1 1 </TexcoordV></Vertices>" +
           strTriangles + strExtra + "</Object>";
}

const std::string c_strSquare = "<Points Count=\"4\"><X>0 1 1 0 </X><Y>0 0 1 1 </Y><Z>0 0 0 0 </Z></Points>";
const std::string c_strTwoTriangles =
    "<Triangles Count=\"2\" Material=\"1\"><PointIndices>0 1 2 0 2 3 "
    "</PointIndices><VertexIndices>0 1 2 0 2 3 </VertexIndices></Triangles>";

class RawMeshFile : public testing::Test
{
protected:
    void SetUp() override { dvtest::SysApp().Clear(); }

    SMeshInfo::SLod Read(const std::string& strObjects, const std::string& strSuffix = "",
                         const char* szRoot = "DravolithRaw")
    {
        const std::string strPath =
            m_cDir.WriteFile("raw.xml", std::string("<?xml version=\"1.0\"?><") + szRoot + "><Objects>" +
                                            strObjects + "</Objects></" + szRoot + ">");
        SMeshInfo::SLod sLod;
        sLod.m_strFilename = strPath + strSuffix;
        CAssets::LoadRawFile(nullptr, sLod);
        return sLod;
    }

    dvtest::TempDir m_cDir;
};
} // namespace

TEST(RawNumberArrays, FloatsAndIntegers)
{
    EXPECT_EQ(Floats("1 2.5 -3e-2 4E+1", 4), (std::vector<float>{1.0f, 2.5f, -0.03f, 40.0f}));
    EXPECT_EQ(Floats("1 x 3", 3), (std::vector<float>{1.0f, 0.0f, 0.0f}));
    // Blanks may stand between the exponent mark and its digits.
    EXPECT_EQ(Floats(" +7 5. . 2e 3", 5), (std::vector<float>{7.0f, 5.0f, 0.0f, 2000.0f, 0.0f}));
    // The text ends: the element reached is 0, the ones after it are not written.
    EXPECT_EQ(Floats("4 -", 4), (std::vector<float>{4.0f, 0.0f, -99.0f, -99.0f}));
    EXPECT_EQ(Floats("1.25e-7\t\r\n6.5e+02", 2), (std::vector<float>{1.25e-7f, 650.0f}));

    EXPECT_EQ(Ints("5 x 7", 3), (std::vector<std::int32_t>{5, 0, 7}));
    EXPECT_EQ(Ints("5x7", 2), (std::vector<std::int32_t>{5, 7}));
    EXPECT_EQ(Ints("12", 1), (std::vector<std::int32_t>{12}));
    // A minus sign without a digit reads 0 and takes the next character with it.
    EXPECT_EQ(Ints("-3 - 4 8", 3), (std::vector<std::int32_t>{-3, 0, 4}));
    EXPECT_EQ(Ints("1 2", 4), (std::vector<std::int32_t>{1, 2, -99, -99}));
    // Numbers beyond the 32-bit range stop at its ends.
    EXPECT_EQ(Ints("99999999999 -99999999999", 2), (std::vector<std::int32_t>{INT32_MAX, INT32_MIN}));

    // A stride writes one member of consecutive records.
    SMeshAssetVertex asVertices[3];
    LoadArrayFromString("0.5 0.25 0.125", &asVertices[0].m_vecTexCoords.y, 3, sizeof(SMeshAssetVertex));
    EXPECT_EQ(asVertices[2].m_vecTexCoords.y, 0.125f);
    EXPECT_EQ(asVertices[2].m_vecTexCoords.x, 0.0f);
    EXPECT_EQ(asVertices[1].m_vecColor.x, 1.0f);
}

TEST_F(RawMeshFile, PointsPlaceTheVerticesTheTrianglesName)
{
    const SMeshInfo::SLod sLod = Read(
        Object(1, -1, "Trunk", c_strSquare, c_strTwoTriangles, "", "AbsX=\"10\" AbsY=\"0\" AbsZ=\"-1\""));
    ASSERT_EQ(sLod.m_vVertices.size(), 4u);
    EXPECT_EQ(sLod.m_vTriangles, (std::vector<int>{0, 1, 2, 0, 2, 3}));
    const OrlVec3 avecExpected[4] = {{10, 0, -1}, {11, 0, -1}, {11, 1, -1}, {10, 1, -1}};
    for (int i = 0; i < 4; ++i)
    {
        EXPECT_EQ(sLod.m_vVertices[static_cast<std::size_t>(i)].m_vecPosition, avecExpected[i]) << i;
        EXPECT_EQ(sLod.m_vVertices[static_cast<std::size_t>(i)].m_vecNormal, OrlVec3(0, 0, 1));
        EXPECT_EQ(sLod.m_vVertices[static_cast<std::size_t>(i)].m_vecColor, OrlVec3(1, 1, 1));
    }
    EXPECT_EQ(sLod.m_vVertices[2].m_vecTexCoords, OrlVec2(1, 1));
    EXPECT_TRUE(dvtest::SysApp().Messages().empty());
}

TEST_F(RawMeshFile, AnObjectWithoutChildrenDoesNotEndTheWalk)
{
    // A batch without geometry of its own (the root of every export) is an element without children.
    const SMeshInfo::SLod sLod = Read("<Object ID=\"0\" Name=\"tree\" AbsX=\"0\" AbsY=\"0\" AbsZ=\"0\" />" +
                                      Object(1, 0, "Trunk", c_strSquare, c_strTwoTriangles) +
                                      "<Object ID=\"2\" ParentID=\"0\" Name=\"empty\" />" +
                                      Object(3, 0, "Branch", c_strSquare, c_strTwoTriangles));
    EXPECT_EQ(sLod.m_vVertices.size(), 8u);
    EXPECT_EQ(sLod.m_vTriangles.size(), 12u);
}

TEST_F(RawMeshFile, ObjectsAreSelectedByNameAndParent)
{
    const std::string strQuads = "<Quads Count=\"1\" Material=\"2\"><PointIndices>0 1 2 3 </PointIndices>"
                                 "<VertexIndices>0 1 2 3 </VertexIndices></Quads>";
    const std::string strFile = Object(1, -1, "Leaves", c_strSquare, c_strTwoTriangles) +
                                Object(2, -1, "trunk", c_strSquare, c_strTwoTriangles) +
                                Object(3, 2, "Branch", c_strSquare, strQuads) +
                                Object(4, 3, "Twig", c_strSquare, c_strTwoTriangles) +
                                Object(5, 1, "Leaf", c_strSquare, c_strTwoTriangles);
    // Without a filter every object is read, each shifting its indices past the vertices before it.
    const SMeshInfo::SLod sAll = Read(strFile);
    EXPECT_EQ(sAll.m_vVertices.size(), 20u);
    EXPECT_EQ(sAll.m_vTriangles.size(), 24u);
    EXPECT_EQ(sAll.m_vTriangles[6], 4);
    EXPECT_EQ(sAll.m_vQuads, (std::vector<int>{8, 9, 10, 11}));

    // "#Trunk" takes trunk (any case) and the objects below it, not the others.
    const SMeshInfo::SLod sTrunk = Read(strFile, "#Trunk");
    EXPECT_EQ(sTrunk.m_vVertices.size(), 12u);
    EXPECT_EQ(sTrunk.m_vTriangles, (std::vector<int>{0, 1, 2, 0, 2, 3, 8, 9, 10, 8, 10, 11}));
    EXPECT_EQ(sTrunk.m_vQuads, (std::vector<int>{4, 5, 6, 7}));

    EXPECT_TRUE(Read(strFile, "#Nothing").m_vVertices.empty());
    EXPECT_TRUE(Read(strFile, "", "SomethingElse").m_vVertices.empty());
}

TEST_F(RawMeshFile, LeafReferencesBecomeAnchorsWithMaterialOrder)
{
    const auto Leaves = [](int nMaterial, const char* szX)
    {
        return "<LeafReferences Count=\"2\" Material=\"" + std::to_string(nMaterial) + "\"><X>" + szX +
               "</X><Y>0 0 </Y><Z>0 0 </Z><RotAxisX>0 0 </RotAxisX><RotAxisY>0 0 </RotAxisY><RotAxisZ>1 1 "
               "</RotAxisZ><RotAngle>90 0 </RotAngle></LeafReferences>";
    };
    const SMeshInfo::SLod sLod =
        Read(Object(1, -1, "Tree", c_strSquare, c_strTwoTriangles,
                    Leaves(7, "1 2 ") + Leaves(3, "3 4 ") + Leaves(7, "5 6 "), "AbsX=\"0.5\""));
    ASSERT_EQ(sLod.m_v3dAnchors.size(), 6u);
    const int anOrders[6] = {1, 1, 2, 2, 1, 1};
    for (std::size_t i = 0; i < 6; ++i)
    {
        EXPECT_EQ(sLod.m_v3dAnchors[i].m_nMaterialOrder, anOrders[i]) << i;
        EXPECT_EQ(sLod.m_v3dAnchors[i].m_nIndex, -1);
        EXPECT_EQ(sLod.m_v3dAnchors[i].m_vecPosition.x, static_cast<float>(i + 1) + 0.5f);
    }
    // A quarter turn about z, then none.
    EXPECT_NEAR(sLod.m_v3dAnchors[0].m_afRotation[0], 0.0f, 1e-6f);
    EXPECT_NEAR(std::fabs(sLod.m_v3dAnchors[0].m_afRotation[1]), 1.0f, 1e-6f);
    EXPECT_EQ(sLod.m_v3dAnchors[1].m_afRotation[0], 1.0f);
}

TEST_F(RawMeshFile, HostileCountsAndIndicesAreRefused)
{
    // A count far beyond the data: the element is passed over, nothing is sized from it.
    const std::string strHuge = "<Points Count=\"2000000000\"><X>0 1 </X><Y>0 0 </Y><Z>0 0 </Z></Points>";
    const SMeshInfo::SLod sHuge = Read(Object(1, -1, "A", strHuge, c_strTwoTriangles));
    EXPECT_TRUE(sHuge.m_vTriangles.empty());
    EXPECT_TRUE(dvtest::SysApp().Contains("<warning>"));

    // A face naming a point or vertex the object lacks is dropped; the good face stays.
    dvtest::SysApp().Clear();
    const std::string strBad = "<Triangles Count=\"3\"><PointIndices>0 1 2 0 2 9 -1 1 2 </PointIndices>"
                               "<VertexIndices>0 1 2 0 2 3 0 1 2 </VertexIndices></Triangles>"
                               "<Triangles Count=\"1\"><PointIndices>0 1 2 </PointIndices>"
                               "<VertexIndices>0 1 7 </VertexIndices></Triangles>";
    const SMeshInfo::SLod sBad = Read(Object(1, -1, "A", c_strSquare, strBad));
    EXPECT_EQ(sBad.m_vTriangles, (std::vector<int>{0, 1, 2}));
    EXPECT_TRUE(dvtest::SysApp().Contains("dropped"));

    // Not XML at all, or missing: the level is left as it was.
    SMeshInfo::SLod sLod;
    sLod.m_strFilename = m_cDir.WriteFile("broken.xml", "<DravolithRaw><Objects><Object");
    CAssets::LoadRawFile(nullptr, sLod);
    EXPECT_TRUE(sLod.m_vVertices.empty());
    sLod.m_strFilename = m_cDir.File("absent.xml");
    CAssets::LoadRawFile(nullptr, sLod);
    EXPECT_TRUE(sLod.m_vVertices.empty());
}
