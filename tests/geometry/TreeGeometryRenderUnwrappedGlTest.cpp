#include "geometry/CTreeGeometry.h"
#include "geometry/SCaptureServices.h"

#include "tests/support/GlContext.h"
#include "tests/support/GlReferenceImage.h"
#include "tests/support/geometry/GeometryBuilder.h"

#include <QImage>
#include <QOpenGLContext>
#include <QString>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <GL/gl.h>

#include <cstdlib>
#include <vector>

namespace
{
using dvtest::CGeometryBuilder;

// Within 2 of each channel.
bool Near(QRgb a, QRgb b)
{
    return std::abs(qRed(a) - qRed(b)) <= 2 && std::abs(qGreen(a) - qGreen(b)) <= 2 &&
           std::abs(qBlue(a) - qBlue(b)) <= 2;
}

class RenderUnwrappedGl : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_cGl.IsValid()) << m_cGl.Error();
        m_sServices.m_fnMakeContextCurrent = [] { return QOpenGLContext::currentContext() != nullptr; };
        m_pScope = std::make_unique<CCaptureServicesScope>(m_sServices);
        m_cGeometry.m_vecChunks.reserve(8);
        m_cGeometry.m_sUnwrapSettings.m_nSize = 64;
        // Two cut-out materials of their own colour, each one 1 x 1 grid in its own atlas cell.
        for (int nMaterial : {1, 2})
        {
            CAssets::SMaterial& sMaterial = m_cGeometry.m_mapMaterials[nMaterial];
            sMaterial.m_nId = nMaterial;
            sMaterial.m_strName = "M" + std::to_string(nMaterial);
            sMaterial.m_aMaps[MAP_COLOR].m_vecColor =
                nMaterial == 1 ? OrlVec3(1.0f, 0.0f, 0.0f) : OrlVec3(0.0f, 0.0f, 1.0f);
            sMaterial.m_aMaps[MAP_OPACITY].m_vecColor = OrlVec3(1.0f, 1.0f, 1.0f);
            sMaterial.m_aMaps[MAP_OPACITY].m_strTexFilename = "cut.png";
            m_cGeometry.AddChunk(CGeometryBuilder::Chunk(m_cBuilder.Node(), nullptr, &m_cBuilder.Grid(1, 1),
                                                         GEOMETRY_LEAVES, nMaterial));
        }
    }

    dvtest::GlContext m_cGl;
    SCaptureServices m_sServices;
    std::unique_ptr<CCaptureServicesScope> m_pScope;
    CGeometryBuilder m_cBuilder;
    CTreeGeometry m_cGeometry;
};

TEST_F(RenderUnwrappedGl, EveryGroupIsDrawnInItsCellInItsMaterialsColourOverTheClearColour)
{
    std::string strError;
    ASSERT_TRUE(m_cGeometry.Unwrap("/out/tree.fbx", nullptr, false, false, nullptr, strError)) << strError;
    const CAssets::SMaterial& sRed = m_cGeometry.m_mapMaterials.at(1);
    const QImage cColour(QString::fromStdString(sRed.m_aMaps[MAP_COLOR].m_strTexFilename));
    const QImage cOpacity(QString::fromStdString(sRed.m_aMaps[MAP_OPACITY].m_strTexFilename));
    ASSERT_EQ(cColour.size(), QSize(64, 64));
    ASSERT_EQ(cOpacity.size(), QSize(64, 64));
    int nRed = 0;
    int nBlue = 0;
    int nClear = 0;
    for (const auto& sEntry : m_cGeometry.m_mapChunkGroups)
    {
        const SChunkGroup& sGroup = sEntry.second;
        // The cell's centre, in image rows counted from the top (V = 1).
        const int x = static_cast<int>((sGroup.m_vecOutPos.x + 0.5f * sGroup.m_vecOutSize.x) * 64.0f);
        const int y = 63 - static_cast<int>((sGroup.m_vecOutPos.y + 0.5f * sGroup.m_vecOutSize.y) * 64.0f);
        const QRgb uiExpected = sEntry.first.m_nMaterial == 1 ? qRgb(255, 0, 0) : qRgb(0, 0, 255);
        EXPECT_TRUE(Near(cColour.pixel(x, y), uiExpected)) << std::hex << cColour.pixel(x, y);
        EXPECT_TRUE(Near(cOpacity.pixel(x, y), qRgb(255, 255, 255)));
    }
    for (int y = 0; y < 64; ++y)
    {
        for (int x = 0; x < 64; ++x)
        {
            const QRgb uiPixel = cColour.pixel(x, y);
            nRed += Near(uiPixel, qRgb(255, 0, 0)) ? 1 : 0;
            nBlue += Near(uiPixel, qRgb(0, 0, 255)) ? 1 : 0;
            nClear += Near(cOpacity.pixel(x, y), qRgb(0, 0, 0)) ? 1 : 0;
        }
    }
    EXPECT_GT(nRed, 100);
    EXPECT_GT(nBlue, 100);
    EXPECT_GT(nClear, 0) << "the margins and the room left stay clear in the opacity";
    EXPECT_EQ(nRed + nBlue + nClear, 64 * 64) << "the cells in their colours, clear elsewhere";
    // The cells' places and margins, as written.
    EXPECT_TRUE(dvtest::GlReferenceImage("geometry/unwrapped_colour_atlas", 3).Matches(cColour));
    // The Normal layer is the flat normal everywhere (drawn and cleared alike): dropped.
    EXPECT_TRUE(QImage(QString::fromStdString(sRed.m_aMaps[MAP_NORMAL].m_strTexFilename)).isNull());
}

TEST_F(RenderUnwrappedGl, AMapWithAFileIsDrawnFromItsPicture)
{
    // The red material's colour map: a picture red on the left and green on the right, and its gloss the
    // picture's green channel.
    QTemporaryDir cDir;
    ASSERT_TRUE(cDir.isValid());
    QImage cPicture(32, 2, QImage::Format_RGB32);
    for (int x = 0; x < 32; ++x)
    {
        for (int y = 0; y < 2; ++y)
            cPicture.setPixel(x, y, x < 16 ? qRgb(255, 0, 0) : qRgb(0, 255, 0));
    }
    const QString strPicture = cDir.filePath("halves.png");
    ASSERT_TRUE(cPicture.save(strPicture));
    CAssets::SMaterial& sRed = m_cGeometry.m_mapMaterials.at(1);
    for (EMapLayer eLayer : {MAP_COLOR, MAP_GLOSS})
    {
        sRed.m_aMaps[eLayer].m_strTexFilename = strPicture.toStdString();
        sRed.m_aMaps[eLayer].m_vecColor = OrlVec3(1.0f, 1.0f, 1.0f);
    }
    sRed.m_aMaps[MAP_GLOSS].m_nTexSource = MAP_SOURCE_GREEN;
    std::string strError;
    ASSERT_TRUE(m_cGeometry.Unwrap("/out/tree.fbx", nullptr, false, false, nullptr, strError)) << strError;
    const QImage cColour(QString::fromStdString(sRed.m_aMaps[MAP_COLOR].m_strTexFilename));
    const QImage cGloss(QString::fromStdString(sRed.m_aMaps[MAP_GLOSS].m_strTexFilename));
    ASSERT_FALSE(cColour.isNull());
    ASSERT_FALSE(cGloss.isNull());
    int nRed = 0;
    int nGreen = 0;
    int nWhite = 0;
    for (int y = 0; y < 64; ++y)
    {
        for (int x = 0; x < 64; ++x)
        {
            nRed += Near(cColour.pixel(x, y), qRgb(255, 0, 0)) ? 1 : 0;
            nGreen += Near(cColour.pixel(x, y), qRgb(0, 255, 0)) ? 1 : 0;
            nWhite += Near(cGloss.pixel(x, y), qRgb(255, 255, 255)) ? 1 : 0;
        }
    }
    EXPECT_GT(nRed, 50) << "the picture's left half";
    EXPECT_GT(nGreen, 50) << "and its right half";
    EXPECT_GT(nWhite, 50) << "the green channel, grey";
}

TEST_F(RenderUnwrappedGl, AnAtlasWithoutOpaqueTexelsKeepsTheClearColoursAroundItsCells)
{
    for (auto& sEntry : m_cGeometry.m_mapMaterials)
    {
        CAssets::SMaterial& sMaterial = sEntry.second;
        sMaterial.m_aMaps[MAP_OPACITY].m_vecColor = OrlVec3(0.0f, 0.0f, 0.0f);
        sMaterial.m_aMaps[MAP_CUSTOM].m_vecColor = OrlVec3(0.25f, 0.25f, 0.25f);
        sMaterial.m_aMaps[MAP_CUSTOM2].m_vecColor = OrlVec3(0.75f, 0.75f, 0.75f);
        sMaterial.m_aMaps[MAP_NORMAL].m_vecColor = OrlVec3(1.0f, 1.0f, 1.0f);
        sMaterial.m_aMaps[MAP_NORMAL].m_strTexFilename = "missing_normal.png";
    }
    // Every layer's clear colour outside the cells; the normal drawn as the flat normal inside.
    SCaptureServices sServices = m_sServices;
    sServices.m_fnMakeStreakMap = [](QImage& cOpacity, std::vector<int>& vMap)
    {
        // No pixel is opaque: every pixel names itself.
        vMap.resize(3u * static_cast<std::size_t>(cOpacity.width() * cOpacity.height()));
        for (int y = 0; y < cOpacity.height(); ++y)
        {
            for (int x = 0; x < cOpacity.width(); ++x)
            {
                int* p = &vMap[3u * static_cast<std::size_t>(y * cOpacity.width() + x)];
                p[0] = x;
                p[1] = y;
                p[2] = 2147483647;
            }
        }
    };
    CCaptureServicesScope cScope(sServices);
    std::string strError;
    ASSERT_TRUE(m_cGeometry.Unwrap("/out/tree.fbx", nullptr, false, false, nullptr, strError)) << strError;
    const CAssets::SMaterial& sMaterial = m_cGeometry.m_mapMaterials.at(1);
    const QImage cCustom(QString::fromStdString(sMaterial.m_aMaps[MAP_CUSTOM].m_strTexFilename));
    const QImage cCustom2(QString::fromStdString(sMaterial.m_aMaps[MAP_CUSTOM2].m_strTexFilename));
    ASSERT_FALSE(cCustom.isNull());
    ASSERT_FALSE(cCustom2.isNull());
    EXPECT_TRUE(Near(cCustom.pixel(0, 0), qRgb(255, 255, 255))) << std::hex << cCustom.pixel(0, 0);
    EXPECT_TRUE(Near(cCustom2.pixel(0, 0), qRgb(0, 0, 0))) << std::hex << cCustom2.pixel(0, 0);
    EXPECT_TRUE(QImage(QString::fromStdString(sMaterial.m_aMaps[MAP_NORMAL].m_strTexFilename)).isNull())
        << "the flat normal inside and out: (128, 128, 255) throughout, dropped";
    // The cells keep their own values: nothing was streaked over them or over the clear colour.
    for (const auto& sEntry : m_cGeometry.m_mapChunkGroups)
    {
        const SChunkGroup& sGroup = sEntry.second;
        const int x = static_cast<int>((sGroup.m_vecOutPos.x + 0.5f * sGroup.m_vecOutSize.x) * 64.0f);
        const int y = 63 - static_cast<int>((sGroup.m_vecOutPos.y + 0.5f * sGroup.m_vecOutSize.y) * 64.0f);
        EXPECT_TRUE(Near(cCustom.pixel(x, y), qRgb(64, 64, 64))) << std::hex << cCustom.pixel(x, y);
        EXPECT_TRUE(Near(cCustom2.pixel(x, y), qRgb(191, 191, 191))) << std::hex << cCustom2.pixel(x, y);
    }
}

TEST_F(RenderUnwrappedGl, EveryUdimTileHoldsItsGroupOverTheWholeTile)
{
    m_cGeometry.m_sUnwrapSettings.m_bAtlas = false;
    m_cGeometry.m_sUnwrapSettings.m_nSize = 32;
    std::string strError;
    ASSERT_TRUE(m_cGeometry.Unwrap("/out/tree.fbx", nullptr, false, false, nullptr, strError)) << strError;
    ASSERT_EQ(m_cGeometry.m_nMaxTileCount, 2);
    for (int nMaterial : {1, 2})
    {
        const CAssets::SMaterial& sMaterial = m_cGeometry.m_mapMaterials.at(nMaterial);
        const QImage cTile(QString::fromStdString(
            m_cGeometry.GetUnwrapTexturePath(&sMaterial, MAP_COLOR, 1000 + nMaterial)));
        ASSERT_EQ(cTile.size(), QSize(32, 32)) << nMaterial;
        const QRgb uiExpected = nMaterial == 1 ? qRgb(255, 0, 0) : qRgb(0, 0, 255);
        for (const QPoint p : {QPoint(1, 1), QPoint(30, 30), QPoint(16, 16), QPoint(30, 1)})
            EXPECT_TRUE(Near(cTile.pixel(p), uiExpected)) << nMaterial << " " << p.x() << "," << p.y();
    }
}

TEST_F(RenderUnwrappedGl, DrawingPutsBackTheStateItChanges)
{
    std::string strError;
    ASSERT_TRUE(m_cGeometry.Unwrap("/out/tree.fbx", nullptr, false, true, nullptr, strError)) << strError;
    glViewport(3, 4, 50, 60);
    glEnable(GL_DEPTH_TEST);
    glEnable(GL_CULL_FACE);
    glClearColor(0.25f, 0.5f, 0.75f, 1.0f);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glOrtho(-3.0, 3.0, -2.0, 2.0, -1.0, 1.0);
    GLint anViewport[4];
    GLfloat afProjection[16];
    GLint nFramebuffer = 0;
    glGetFloatv(GL_PROJECTION_MATRIX, afProjection);
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &nFramebuffer);

    ASSERT_TRUE(m_cGeometry.RenderUnwrapped(true, OrlVec2(32.0f, 32.0f), "/out/tree.fbx", 0, false, strError))
        << strError;

    glGetIntegerv(GL_VIEWPORT, anViewport);
    EXPECT_EQ(anViewport[0], 3);
    EXPECT_EQ(anViewport[3], 60);
    EXPECT_TRUE(glIsEnabled(GL_DEPTH_TEST));
    EXPECT_TRUE(glIsEnabled(GL_CULL_FACE));
    GLfloat afClear[4];
    glGetFloatv(GL_COLOR_CLEAR_VALUE, afClear);
    EXPECT_FLOAT_EQ(afClear[2], 0.75f);
    GLfloat afAfter[16];
    glGetFloatv(GL_PROJECTION_MATRIX, afAfter);
    for (int i = 0; i < 16; ++i)
        EXPECT_FLOAT_EQ(afAfter[i], afProjection[i]);
    GLint nAfter = -1;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &nAfter);
    EXPECT_EQ(nAfter, nFramebuffer);
    GLint nMode = 0;
    glGetIntegerv(GL_MATRIX_MODE, &nMode);
    EXPECT_EQ(nMode, GL_PROJECTION);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST_F(RenderUnwrappedGl, AnAtlasLargerThanTheCardHoldsIsHeldToItsLargestSide)
{
    m_sServices.m_fnMaxTextureSize = [] { return 32; };
    CCaptureServicesScope cScope(m_sServices);
    std::string strError;
    m_cGeometry.m_sUnwrapSettings.m_nSize = 128;
    ASSERT_TRUE(m_cGeometry.Unwrap("/out/tree.fbx", nullptr, false, false, nullptr, strError)) << strError;
    const QImage cColour(
        QString::fromStdString(m_cGeometry.m_mapMaterials.at(1).m_aMaps[MAP_COLOR].m_strTexFilename));
    EXPECT_EQ(cColour.size(), QSize(32, 32));
}
} // namespace
