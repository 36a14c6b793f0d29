// The mesh preview of the icon loader, drawn with Mesa into its 512 x 512 framebuffer and read back as
// BGRA: a cube loaded from an OBJ file through the loader shows the background (51, 76, 102) in the
// corners and grey shading in the middle, matching its reference; meshes with indices past their
// vertices, a single point and invalid extents still give a picture.

#include "ui/dialogs/CIconLoader.h"

#include "tests/support/GlContext.h"
#include "tests/support/GlReferenceImage.h"
#include "tests/support/TempDir.h"

#include <FreeImage.h>

#include <gtest/gtest.h>

#include <QImage>
#include <QOpenGLFramebufferObject>

#include <algorithm>
#include <array>
#include <cfloat>
#include <cmath>
#include <memory>
#include <string>

namespace
{
// A cube of side 2, turned 70 degrees about the X axis away from the origin, so that the preview's camera above
// it sees one face almost square on and one at a slant, lit less; its faces as triangles with their own
// normals.
std::string CubeObj()
{
    const double dAngle = 70.0 * 3.14159265358979 / 180.0;
    const double c = std::cos(dAngle), s = std::sin(dAngle);
    // (x, y, z) turned about X: (x, c y - s z, s y + c z).
    auto fnTurned = [&](double x, double y, double z)
    { return std::to_string(x) + " " + std::to_string(c * y - s * z) + " " + std::to_string(s * y + c * z); };
    std::string strObj;
    // The corners away from the origin: the preview centres the mesh on its extents.
    for (int n = 0; n < 8; ++n)
        strObj +=
            "v " + fnTurned(((n & 1) ? 1 : -1) + 3, ((n & 2) ? 1 : -1) + 1, ((n & 4) ? 1 : -1) - 2) + "\n";
    for (const auto& aNormal :
         {std::array<int, 3>{-1, 0, 0}, {1, 0, 0}, {0, -1, 0}, {0, 1, 0}, {0, 0, -1}, {0, 0, 1}})
        strObj += "vn " + fnTurned(aNormal[0], aNormal[1], aNormal[2]) + "\n";
    // Each face by its four corners, counter-clockwise seen from outside.
    const int aaiFaces[6][4] = {{1, 5, 7, 3}, {2, 4, 8, 6}, {1, 2, 6, 5},
                                {3, 7, 8, 4}, {1, 3, 4, 2}, {5, 6, 8, 7}};
    for (int f = 0; f < 6; ++f)
    {
        const std::string n = "//" + std::to_string(f + 1);
        const int* a = aaiFaces[f];
        strObj += "f " + std::to_string(a[0]) + n + " " + std::to_string(a[1]) + n + " " +
                  std::to_string(a[2]) + n + "\n";
        strObj += "f " + std::to_string(a[0]) + n + " " + std::to_string(a[2]) + n + " " +
                  std::to_string(a[3]) + n + "\n";
    }
    return strObj;
}

// The read-back as an image, rows as stored (the first row in memory is GL's bottom row).
QImage PreviewImage(FIBITMAP* pBitmap)
{
    const QImage cView(FreeImage_GetBits(pBitmap), static_cast<int>(FreeImage_GetWidth(pBitmap)),
                       static_cast<int>(FreeImage_GetHeight(pBitmap)),
                       static_cast<int>(FreeImage_GetPitch(pBitmap)), QImage::Format_ARGB32);
    return cView.copy();
}

class IconLoaderPreview : public testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(m_cContext.IsValid()) << m_cContext.Error(); }

    dvtest::GlContext m_cContext;
    std::unique_ptr<QOpenGLFramebufferObject> m_pTarget;
};

TEST_F(IconLoaderPreview, AnObjCubeIsShadedGreyOnTheBackground)
{
    dvtest::TempDir cDir;
    CIconLoader cLoader;
    SIconLoad sLoad;
    sLoad.m_strPath = QString::fromStdString(cDir.WriteFile("cube.obj", CubeObj()));
    cLoader.ActualLoad(&sLoad);
    ASSERT_TRUE(sLoad.m_pMesh) << sLoad.m_strMessage;
    const TSharedBitmap pPreview = CIconLoader::RenderMeshPreview(*sLoad.m_pMesh, m_pTarget);
    ASSERT_TRUE(pPreview);
    ASSERT_EQ(512u, FreeImage_GetWidth(pPreview.get()));
    ASSERT_EQ(512u, FreeImage_GetHeight(pPreview.get()));
    ASSERT_EQ(32u, FreeImage_GetBPP(pPreview.get()));
    const QImage cImage = PreviewImage(pPreview.get());
    for (const QPoint& cCorner : {QPoint(0, 0), QPoint(511, 0), QPoint(0, 511), QPoint(511, 511)})
        EXPECT_EQ(qRgb(51, 76, 102), cImage.pixel(cCorner) | 0xFF000000u)
            << cCorner.x() << "," << cCorner.y();
    // The middle is lit grey; the slanted face is darker than the one seen square on.
    const QColor cMiddle = cImage.pixelColor(256, 256);
    EXPECT_EQ(cMiddle.red(), cMiddle.green());
    EXPECT_EQ(cMiddle.green(), cMiddle.blue());
    EXPECT_GT(cMiddle.red(), 100);
    int nDarkest = 255;
    for (int y = 150; y < 362; y += 4)
    {
        const QColor cAt = cImage.pixelColor(256, y);
        if (cAt.red() == cAt.green() && cAt.green() == cAt.blue() && cAt.red() > 100)
            nDarkest = std::min(nDarkest, cAt.red());
    }
    EXPECT_LT(nDarkest, 230);
    EXPECT_TRUE(dvtest::GlReferenceImage("dialogs/icon_loader_cube_preview", 2, 0).Matches(cImage));

    // A second preview reuses the framebuffer and gives the same pixels.
    const QOpenGLFramebufferObject* pFirst = m_pTarget.get();
    const TSharedBitmap pAgain = CIconLoader::RenderMeshPreview(*sLoad.m_pMesh, m_pTarget);
    ASSERT_TRUE(pAgain);
    EXPECT_EQ(pFirst, m_pTarget.get());
    EXPECT_EQ(cImage, PreviewImage(pAgain.get()));
}

// Corners past the vertex list drop their triangle; the mesh's other triangles still draw.
TEST_F(IconLoaderPreview, TrianglesWithIndicesPastTheVerticesAreSkipped)
{
    SMeshInfo::SLod sLod;
    for (const OrlVec3& v : {OrlVec3(-1, 0, -1), OrlVec3(1, 0, -1), OrlVec3(0, 0, 1)})
    {
        SMeshAssetVertex sVertex;
        sVertex.m_vecPosition = v;
        sVertex.m_vecNormal = OrlVec3(0, 1, 0);
        sLod.m_vVertices.push_back(sVertex);
        sLod.m_cExtents.ExpandAround(v);
    }
    sLod.m_vTriangles = {0, 1, 2, 0, 1, 70000000, -5, 1, 2, 2, 1};
    const TSharedBitmap pPreview = CIconLoader::RenderMeshPreview(sLod, m_pTarget);
    ASSERT_TRUE(pPreview);
    const QImage cImage = PreviewImage(pPreview.get());
    EXPECT_EQ(qRgb(51, 76, 102), cImage.pixel(0, 0) | 0xFF000000u);
    EXPECT_NE(qRgb(51, 76, 102), cImage.pixel(256, 256) | 0xFF000000u);
}

// A single point has no radius, so only the background shows; invalid extents centre the mesh at the
// origin.
TEST_F(IconLoaderPreview, DegenerateMeshesStillGiveAPicture)
{
    SMeshInfo::SLod sPoint;
    SMeshAssetVertex sVertex;
    sVertex.m_vecPosition = OrlVec3(4, 4, 4);
    sPoint.m_vVertices.push_back(sVertex);
    sPoint.m_vTriangles = {0, 0, 0};
    sPoint.m_cExtents.ExpandAround(sVertex.m_vecPosition);
    const TSharedBitmap pPoint = CIconLoader::RenderMeshPreview(sPoint, m_pTarget);
    ASSERT_TRUE(pPoint);
    const QImage cPoint = PreviewImage(pPoint.get());
    for (const QPoint& cAt : {QPoint(0, 0), QPoint(256, 256), QPoint(511, 300)})
        EXPECT_EQ(qRgb(51, 76, 102), cPoint.pixel(cAt) | 0xFF000000u);

    SMeshInfo::SLod sInvalid;
    for (const OrlVec3& v : {OrlVec3(-1, 0, -1), OrlVec3(1, 0, -1), OrlVec3(0, 0, 1)})
    {
        sVertex.m_vecPosition = v;
        sVertex.m_vecNormal = OrlVec3(0, 1, 0);
        sInvalid.m_vVertices.push_back(sVertex);
    }
    sInvalid.m_vTriangles = {0, 1, 2};
    ASSERT_FALSE(sInvalid.m_cExtents.IsValid());
    const TSharedBitmap pInvalid = CIconLoader::RenderMeshPreview(sInvalid, m_pTarget);
    ASSERT_TRUE(pInvalid);
    EXPECT_NE(qRgb(51, 76, 102), PreviewImage(pInvalid.get()).pixel(256, 256) | 0xFF000000u);
}
} // namespace
