/*
 * Draws unwrapped tree geometry through a real OpenGL context and checks the pixels of the images
 * written. A fixture gives the tests a context, capture services in a scope and a geometry of two
 * cut-out groups; tests with other needs build their own geometry or open a second scope over the
 * first. In most tests Unwrap places the chunk groups, draws the map layers and leaves the image
 * names in the material records, which the test then loads as pictures. Expected places come from
 * the groups' cells, whose V runs upward while image rows run downward. GL state, the current
 * context and failure messages are checked as well.
 */
#include "geometry/CTreeGeometry.h"
#include "geometry/SCaptureServices.h"

#include "framework/OrlSysApp.h"

#include "tests/support/GlContext.h"
#include "tests/support/GlReferenceImage.h"
#include "tests/support/TestSysApp.h"
#include "tests/support/geometry/GeometryBuilder.h"

#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QOpenGLContext>
#include <QOpenGLFunctions>
#include <QString>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <GL/gl.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

namespace
{
using dvtest::CGeometryBuilder;

// Within 2 of each channel.
bool Near(QRgb a, QRgb b)
{
    // Alpha takes no part, so two pixels that differ in alpha alone count as near. The limit is
    // inclusive: a red of 253 is near 255, a red of 252 is not.
    return std::abs(qRed(a) - qRed(b)) <= 2 && std::abs(qGreen(a) - qGreen(b)) <= 2 &&
           std::abs(qBlue(a) - qBlue(b)) <= 2;
}

// Holds what the drawing tests share. The two groups are ready when a test body starts, so a test
// may still change materials, settings or services before it calls Unwrap.
class RenderUnwrappedGl : public ::testing::Test
{
protected:
    // A failed assertion here is fatal, so the test body is not run without a working context. The
    // scope is opened before the geometry is filled, and it lasts as long as the fixture.
    void SetUp() override
    {
        ASSERT_TRUE(m_cGl.IsValid()) << m_cGl.Error();
        // Nothing is made current here: the function only answers whether some context already is.
        // A test that uses it must therefore leave a context current when it draws.
        m_sServices.m_fnMakeContextCurrent = [] { return QOpenGLContext::currentContext() != nullptr; };
        m_pScope = std::make_unique<CCaptureServicesScope>(m_sServices);
        AddTwoCutOutGroups(m_cGeometry);
    }

    // Two cut-out materials of their own colour, each one 1 x 1 grid in its own cell of a 64 x 64 atlas.
    void AddTwoCutOutGroups(CTreeGeometry& cGeometry)
    {
        // Room is taken ahead so that the vector's elements keep their addresses while it grows to
        // at most eight; without it, adding a chunk could move the earlier ones.
        cGeometry.m_vecChunks.reserve(8);
        cGeometry.m_sUnwrapSettings.m_nSize = 64;
        for (int nMaterial : {1, 2})
        {
            // The opacity's file name makes the material a cut-out. No picture of that name is
            // made here, and the map's colour stays white, so the cells are expected to come out
            // fully opaque.
            ColourMaterial(cGeometry, nMaterial).m_aMaps[MAP_OPACITY].m_strTexFilename = "cut.png";
            cGeometry.AddChunk(CGeometryBuilder::Chunk(m_cBuilder.Node(), nullptr, &m_cBuilder.Grid(1, 1),
                                                       GEOMETRY_LEAVES, nMaterial));
        }
    }

    // An opaque material: material 1 red, the others blue.
    static CAssets::SMaterial& ColourMaterial(CTreeGeometry& cGeometry, int nMaterial)
    {
        // Indexing creates the record on first use. A second call for the same number reaches the
        // same record and sets its name and two colours again, but leaves a file name or a texture
        // already put in it.
        CAssets::SMaterial& sMaterial = cGeometry.m_mapMaterials[nMaterial];
        sMaterial.m_nId = nMaterial;
        sMaterial.m_strName = "M" + std::to_string(nMaterial);
        sMaterial.m_aMaps[MAP_COLOR].m_vecColor =
            nMaterial == 1 ? OrlVec3(1.0f, 0.0f, 0.0f) : OrlVec3(0.0f, 0.0f, 1.0f);
        sMaterial.m_aMaps[MAP_OPACITY].m_vecColor = OrlVec3(1.0f, 1.0f, 1.0f);
        return sMaterial;
    }

    // A red branch unwrapped in its own UV space; its blue blend skin lies over the left half of the
    // branch's coordinates (kept in its side records), fully blue at the bottom and gone at the top, read
    // through the blend masks of the two slots where the first is not negative. Answers the colour atlas.
    QImage UnwrapBlendedBranch(int nFirstMask, int nSecondMask)
    {
        // The geometry is local, so each call starts from fresh groups and materials. The skins
        // come from the fixture's builder and outlive it.
        CTreeGeometry cGeometry;
        cGeometry.m_vecChunks.reserve(2);
        cGeometry.m_sUnwrapSettings.m_nSize = 64;
        cGeometry.m_sUnwrapSettings.m_vecRows.assign(1, SUnwrapSettings::SRow{true, 1.0f});
        for (int nMaterial : {1, 2})
            ColourMaterial(cGeometry, nMaterial);
        CSkin& cBranch = m_cBuilder.Grid(2, 1);
        CSkin& cBlend = m_cBuilder.Grid(1, 1);
        // A fatal assertion cannot be used in a function that returns a value, so the check is
        // followed by an explicit return. The null image then makes the caller's own checks fail
        // before it reads a pixel.
        EXPECT_NE(cBlend.GetExtras(), nullptr);
        if (cBlend.GetExtras() == nullptr)
            return QImage();
        for (unsigned int i = 0; i < cBlend.GetNumVertices(); ++i)
        {
            CSkinVertex& v = cBlend.GetVertices()[i];
            CSkinVertexExtra& e = cBlend.GetExtras()[i];
            // The corners at U 0 and 1 go to 0 and 0.5, the left half of the branch. This has to
            // be read before U is moved by 5 at the end of the loop: afterward the same line would
            // give 2.5 and 3.
            e.m_afSurfaceValues[0] = 0.5f * v.m_fU;
            e.m_afSurfaceValues[1] = v.m_fV;
            e.m_afInterpolatedValues[0] = 0.0f;
            // V = 0 gives a blend value of 1 and V = 1 gives 0, so the skin covers the branch
            // fully at the bottom and fades out upward.
            v.m_fLodValue = 1.0f - v.m_fV;
            // The parent's coordinates, far from the branch's: they place nothing, and the masks repeat
            // across them.
            v.m_fU += 5.0f;
        }
        STreeGeometryChunk sChunk =
            CGeometryBuilder::Chunk(m_cBuilder.Node(), nullptr, &cBranch, GEOMETRY_BRANCHES, 1);
        sChunk.m_nBlendMaterial = 2;
        sChunk.m_pBlendSkin = &cBlend;
        sChunk.m_nBlendMaskSlot0 = nFirstMask;
        sChunk.m_nBlendMaskSlot1 = nSecondMask;
        // The first slot alone decides whether masks are used: (-1, -1) turns them off, while (0,
        // -1) and (3, 2) turn them on, with one mask and with two.
        sChunk.m_bBlendMasks = nFirstMask >= 0;
        // With this option the blend skin stays attached to its chunk instead of becoming a chunk
        // of its own, which the count of one chunk after the unwrapping confirms.
        cGeometry.m_sOptions.TextureUnwrapUVs = true;
        cGeometry.AddChunk(sChunk);

        std::string strError;
        const bool bUnwrapped = cGeometry.Unwrap("/out/tree.fbx", nullptr, false, false, nullptr, strError);
        EXPECT_TRUE(bUnwrapped) << strError;
        EXPECT_EQ(cGeometry.m_vecChunks.size(), 1u) << "the blend skin stays on its unwrapped chunk";
        if (!bUnwrapped)
            return QImage();
        // Unwrap has put the written atlas's name into the record, so the name is read after the
        // call. The constructor loads the pixels at once, so the answer depends neither on the
        // file nor on the geometry that ends here.
        return QImage(
            QString::fromStdString(cGeometry.m_mapMaterials.at(1).m_aMaps[MAP_COLOR].m_strTexFilename));
    }

    // Members are destroyed in reverse order, and the order here matters: the geometry goes before
    // the builder whose skins its chunks point to, the scope before the services it was opened
    // with, and the context last.
    dvtest::GlContext m_cGl;
    SCaptureServices m_sServices;
    std::unique_ptr<CCaptureServicesScope> m_pScope;
    CGeometryBuilder m_cBuilder;
    CTreeGeometry m_cGeometry;
};

// Checks the atlas in two ways: the centre of each group's cell against that group's material,
// then the count of red, blue and clear pixels over the whole image.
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
        // V rises from the bottom while rows are counted from the top, hence the subtraction from
        // 63: a cell at 0.5 with size 0.5 has its centre at 0.75, which is 48 from the bottom and
        // row 15 of the image.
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
            // Clear pixels are counted in the opacity atlas and the two colours in the colour
            // atlas. A pixel that were both coloured and clear would count twice and push the sum
            // past 4096, so the sum also tests that the two atlases agree on where the cells end.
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

// The expected colour is red times (1 - b) plus blue times b, where b is the blend value at the
// pixel's centre. In an atlas 64 high, row 63 has b = 63.5 / 64, a blue of about 253; row 0 has a
// blue of about 2; row 32 has b = 0.508, about 129 in both channels. The limits of 240, 16 and 128
// plus or minus 8 leave room around these.
TEST_F(RenderUnwrappedGl, ABlendSkinOfAnUnwrappedChunkIsDrawnOverItByItsBlendValues)
{
    const QImage cColour = UnwrapBlendedBranch(-1, -1);
    ASSERT_FALSE(cColour.isNull());
    const int w = cColour.width();
    const int h = cColour.height();
    // Image rows from the top (V = 1): the blend's top is red, its bottom blue, halfway between.
    EXPECT_GT(qBlue(cColour.pixel(w / 4, h - 1)), 240) << std::hex << cColour.pixel(w / 4, h - 1);
    EXPECT_LT(qRed(cColour.pixel(w / 4, h - 1)), 16) << std::hex << cColour.pixel(w / 4, h - 1);
    EXPECT_GT(qRed(cColour.pixel(w / 4, 0)), 240) << std::hex << cColour.pixel(w / 4, 0);
    EXPECT_LT(qBlue(cColour.pixel(w / 4, 0)), 16) << std::hex << cColour.pixel(w / 4, 0);
    const QRgb uiMiddle = cColour.pixel(w / 4, h / 2);
    EXPECT_NEAR(qRed(uiMiddle), 128, 8) << std::hex << uiMiddle;
    EXPECT_NEAR(qBlue(uiMiddle), 128, 8) << std::hex << uiMiddle;
    // Column 3w / 4 lies outside the blend skin, which ends at w / 2, so the branch's red has to
    // stay unchanged from top to bottom.
    for (int y : {0, h / 2, h - 1})
        EXPECT_TRUE(Near(cColour.pixel(3 * w / 4, y), qRgb(255, 0, 0))) << "the right half is the branch's";
    EXPECT_TRUE(dvtest::GlReferenceImage("geometry/unwrapped_blend_atlas", 3).Matches(cColour));
}

// Binds hand-made masks through the service and compares three mask settings with the same branch
// drawn without masks. It checks which masks are asked for, the colours under the blend skin and
// that the other half does not change.
TEST_F(RenderUnwrappedGl, ABlendSkinWithMasksIsMixedByTheMasksOnlyWhereItLies)
{
    // The masks the model would bind: 0 white on the left half of a turn and black on the right, 1 an
    // even rise from black at the bottom to white at the top, 2 white, 3 black.
    std::vector<GLuint> vMasks;
    // Makes one grey texture and appends it to vMasks, so the order of the calls below gives the
    // masks their numbers. OpenGL takes the first row as the bottom one, which is why a grey of y
    // rises from black at the bottom.
    const auto fnMask = [&](int nWidth, int nHeight, const std::function<int(int, int)>& fnGrey)
    {
        std::vector<unsigned char> vBytes;
        for (int y = 0; y < nHeight; ++y)
            for (int x = 0; x < nWidth; ++x)
                vBytes.insert(vBytes.end(), 3, static_cast<unsigned char>(fnGrey(x, y)));
        GLuint uiTexture = 0;
        glGenTextures(1, &uiTexture);
        glBindTexture(GL_TEXTURE_2D, uiTexture);
        // The rows are 6 or 3 bytes long with no padding. Under the default alignment of 4 OpenGL
        // would step 8 or 4 bytes from row to row and read the taller mask wrongly, past the end
        // of the vector.
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        // The default minifying filter wants mipmaps, and only level 0 is given, so the filter has
        // to be set for the texture to be complete. The mask two texels wide is read without
        // smoothing to keep its step sharp; the rise is smoothed. Wrapping stays at the default
        // repeat, so U from 5 to 6 reads like 0 to 1.
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, nWidth > 1 ? GL_NEAREST : GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, nWidth > 1 ? GL_NEAREST : GL_LINEAR);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGB8, nWidth, nHeight, 0, GL_RGB, GL_UNSIGNED_BYTE, vBytes.data());
        vMasks.push_back(uiTexture);
    };
    fnMask(2, 1, [](int x, int) { return x == 0 ? 255 : 0; });
    fnMask(1, 256, [](int, int y) { return y; });
    fnMask(1, 1, [](int, int) { return 255; });
    fnMask(1, 1, [](int, int) { return 0; });
    std::vector<std::pair<int, bool>> vBound;
    m_sServices.m_fnBindBlendMask = [&](int nIndex, bool bSecond)
    {
        // The calls are recorded in the order they come, so that each case can check both which
        // masks were asked for and for which slot.
        vBound.emplace_back(nIndex, bSecond);
        QOpenGLFunctions* pFunctions = QOpenGLContext::currentContext()->functions();
        // The first mask goes to texture unit 9 and the second to unit 10. Unit 0 is made active
        // again afterward, so that later texture calls that expect it do not replace a mask.
        pFunctions->glActiveTexture(bSecond ? GL_TEXTURE10 : GL_TEXTURE9);
        glBindTexture(GL_TEXTURE_2D, vMasks[static_cast<std::size_t>(nIndex)]);
        pFunctions->glActiveTexture(GL_TEXTURE0);
    };
    // Opened after the binding function is set, over the fixture's own scope, and lasts to the end
    // of the test, so the drawings below run with the masks available.
    const CCaptureServicesScope cMasks(m_sServices);
    const QImage cPlain = UnwrapBlendedBranch(-1, -1);
    ASSERT_FALSE(cPlain.isNull());

    // How much of the blend material a pixel takes, by its place across the blend skin's turn (0 to 1)
    // and its blend value (1 at the bottom, 0 at the top).
    const struct
    {
        const char* m_pszName;
        int m_nFirst;
        int m_nSecond;
        // Answers the share of blue expected at a place, from 0 to 1. In the third case the black
        // mask weighs b and the white one 1 - b, so b * 0 + (1 - b) * 1 leaves 1 - b.
        std::function<float(float, float)> m_fnBlend;
    } asCases[] = {
        {"the left half of the turn fully, the right half not", 0, -1,
         [](float u, float) { return u < 0.5f ? 1.0f : 0.0f; }},
        {"an even rise gives the blend value itself", 1, -1, [](float, float b) { return b; }},
        {"two masks: the first toward the full end, the second toward the empty end", 3, 2,
         [](float, float b) { return 1.0f - b; }},
    };
    for (const auto& sCase : asCases)
    {
        SCOPED_TRACE(sCase.m_pszName);
        // The record is shared by the cases, so it is emptied before each drawing; otherwise the
        // count below would include the binds of the case before.
        vBound.clear();
        const QImage cMasked = UnwrapBlendedBranch(sCase.m_nFirst, sCase.m_nSecond);
        ASSERT_EQ(cMasked.size(), cPlain.size());
        std::vector<std::pair<int, bool>> vExpected{{sCase.m_nFirst, false}};
        if (sCase.m_nSecond >= 0)
            vExpected.emplace_back(sCase.m_nSecond, true);
        // Once for each of the twelve layers.
        ASSERT_EQ(vBound.size(), vExpected.size() * MAP_COUNT);
        // Compares the binds of the first layer alone, as the range is as long as vExpected. The
        // size assertion above it ensures that vBound is long enough: 12 entries with one mask, 24
        // with two.
        EXPECT_TRUE(std::equal(vExpected.begin(), vExpected.end(), vBound.begin()));
        const int w = cMasked.width();
        const int h = cMasked.height();
        int nChecked = 0;
        for (int y = 0; y < h; ++y)
        {
            for (int x = 0; x < w; ++x)
            {
                const QRgb uiMasked = cMasked.pixel(x, y);
                if (x >= w / 2)
                {
                    // Outside the blend skin the masks change nothing.
                    ASSERT_EQ(uiMasked, cPlain.pixel(x, y)) << x << ", " << y;
                    continue;
                }
                // Pixel centres are used, and u spans the blend skin rather than the atlas: in an
                // atlas 64 wide, column 16 has u = 16.5 / 32 = 0.516. Since b grows with the row,
                // it is 0 at the top and 1 at the bottom, like the skin's blend value.
                const float u = (static_cast<float>(x) + 0.5f) / (0.5f * static_cast<float>(w));
                const float b = (static_cast<float>(y) + 0.5f) / static_cast<float>(h);
                // Pixels beside a step of the masks or the skin's edges are not judged.
                if (std::fabs(u - 0.5f) < 0.1f || u < 0.1f || u > 0.9f || b < 0.05f || b > 0.95f)
                    continue;
                const float fBlend = sCase.m_fnBlend(u, b);
                // For an expected share of 0.75 blue has to be near 191 and red near 64. Testing
                // both channels also catches a pixel that is simply too dark.
                ASSERT_NEAR(qBlue(uiMasked), 255.0f * fBlend, 10.0f) << x << ", " << y;
                ASSERT_NEAR(qRed(uiMasked), 255.0f * (1.0f - fBlend), 10.0f) << x << ", " << y;
                ++nChecked;
            }
        }
        // Guards against a loop that skips everything and passes. In a 64 x 64 atlas 20 columns
        // and 58 rows are left to judge, 1160 pixels against the 512 asked for.
        EXPECT_GT(nChecked, w * h / 8);
    }
    EXPECT_TRUE(dvtest::GlReferenceImage("geometry/unwrapped_blend_mask_atlas", 3)
                    .Matches(UnwrapBlendedBranch(0, -1)));
    // The textures are deleted after the last drawing, since the reference image above is still
    // drawn with mask 0 bound.
    glDeleteTextures(static_cast<GLsizei>(vMasks.size()), vMasks.data());
}

// Draws through RenderBlendMap instead of Unwrap: the chunks keep their own texture coordinates
// over the whole image and lie on top of one another in the order they were added. The test also
// follows the progress messages and the files left in the directory.
TEST_F(RenderUnwrappedGl, ABlendMapDrawsEveryChunkOverTheFirstAtItsOwnCoordinatesAndKeepsItsImages)
{
    QTemporaryDir cDir;
    ASSERT_TRUE(cDir.isValid());
    CTreeGeometry cGeometry;
    cGeometry.m_vecChunks.reserve(2);
    cGeometry.m_bCaptureMode = true;
    cGeometry.m_bBlendCapture = true;
    cGeometry.m_vecCaptureSize = OrlVec2(64.0f, 64.0f);
    // As the capture's options have it: blend skins stay on their chunks.
    cGeometry.m_sOptions.TextureSaveFormat = "PNG";
    cGeometry.m_sOptions.TextureUnwrapUVs = true;
    for (int nMaterial : {1, 2, 3})
        ColourMaterial(cGeometry, nMaterial);
    // ColourMaterial makes every material but the first blue; the third is turned green here so
    // that the blend band can be told from the square.
    cGeometry.m_mapMaterials.at(3).m_aMaps[MAP_COLOR].m_vecColor = OrlVec3(0.0f, 1.0f, 0.0f);
    // The ground: red over the whole turn. Over it a blue square two turns to the right, in the middle
    // of the turn, whose green blend band runs up the left quarter, empty at the bottom and full at the
    // top.
    cGeometry.AddChunk(
        CGeometryBuilder::Chunk(m_cBuilder.Node(), nullptr, &m_cBuilder.Grid(1, 1), GEOMETRY_MESHES, 1));
    CSkin& cSquare = m_cBuilder.Grid(1, 1);
    for (unsigned int i = 0; i < cSquare.GetNumVertices(); ++i)
    {
        CSkinVertex& v = cSquare.GetVertices()[i];
        // U runs from 2.25 to 2.75 and V from 0.25 to 0.75. Without its whole turns U covers 0.25
        // to 0.75, so the square is expected around the centre of the image, where pixel (32, 32)
        // is read.
        v.m_fU = 2.25f + 0.5f * v.m_fU;
        v.m_fV = 0.25f + 0.5f * v.m_fV;
    }
    CSkin& cBand = m_cBuilder.Grid(1, 1);
    for (unsigned int i = 0; i < cBand.GetNumVertices(); ++i)
    {
        CSkinVertex& v = cBand.GetVertices()[i];
        // The band covers U from 0 to 0.25, beside the square and not over it, so it is seen
        // blending with the red ground. Its blend value is V itself: 0 at the bottom, 1 at the
        // top.
        v.m_fU *= 0.25f;
        v.m_fLodValue = v.m_fV;
    }
    STreeGeometryChunk sOver =
        CGeometryBuilder::Chunk(m_cBuilder.Node(), nullptr, &cSquare, GEOMETRY_MESHES, 2);
    sOver.m_nBlendMaterial = 3;
    sOver.m_pBlendSkin = &cBand;
    cGeometry.AddChunk(sOver);

    const std::string strFile = cDir.filePath("bake.png").toStdString();
    std::string strError;
    // Asked for its progress, the drawing tells each layer by name as it draws it and then the dilation
    // ("streaking"); the displacement pass has no name of its own.
    cGeometry.m_bPrintUnwrapProgress = true;
    // Messages left from earlier work are dropped first, because the list is compared whole below:
    // an extra line or another order would fail as well.
    dvtest::SysApp().Clear();
    ASSERT_TRUE(cGeometry.RenderBlendMap(strFile, strError)) << strError;
    std::vector<std::string> vExpected;
    for (int nLayer = 0; nLayer < MAP_COUNT; ++nLayer)
        vExpected.push_back("  " + GetMapName(static_cast<EMapLayer>(nLayer)) + "\n");
    vExpected.push_back("Streaking maps...\n");
    EXPECT_EQ(vExpected, dvtest::SysApp().Messages());
    EXPECT_TRUE(cGeometry.m_vecTemporaryFiles.empty()) << "a capture keeps its images";
    // The two chunks were drawn as two passes, the first one under the other.
    ASSERT_EQ(cGeometry.m_mapChunkGroups.size(), 2u);
    // The groups are ordered by key, so the first and last entries show the pass numbers: counting
    // starts at 1, and the chunk added later has the higher pass.
    EXPECT_EQ(cGeometry.m_mapChunkGroups.begin()->first.m_nPass, 1);
    EXPECT_EQ(cGeometry.m_mapChunkGroups.rbegin()->first.m_nPass, 2);

    const QImage cColour(QString::fromStdString(strFile));
    ASSERT_EQ(cColour.size(), QSize(64, 64));
    // Rows from the top (V = 1).
    EXPECT_TRUE(Near(cColour.pixel(32, 32), qRgb(0, 0, 255))) << std::hex << cColour.pixel(32, 32);
    EXPECT_TRUE(Near(cColour.pixel(56, 8), qRgb(255, 0, 0))) << std::hex << cColour.pixel(56, 8);
    EXPECT_GT(qGreen(cColour.pixel(8, 0)), 240) << std::hex << cColour.pixel(8, 0);
    EXPECT_LT(qRed(cColour.pixel(8, 0)), 16) << std::hex << cColour.pixel(8, 0);
    EXPECT_GT(qRed(cColour.pixel(8, 63)), 240) << std::hex << cColour.pixel(8, 63);
    EXPECT_LT(qGreen(cColour.pixel(8, 63)), 16) << std::hex << cColour.pixel(8, 63);
    // Row 32 has its centre at V = 31.5 / 64 = 0.492, so about 125 of green is expected there,
    // inside the tolerance around 128.
    EXPECT_NEAR(qGreen(cColour.pixel(8, 32)), 128, 8) << std::hex << cColour.pixel(8, 32);
    EXPECT_TRUE(dvtest::GlReferenceImage("geometry/blend_map_colour", 3).Matches(cColour));
    // Beside it, in its format: the displacement pass; no opacity, which only guides the dilation.
    EXPECT_TRUE(QFileInfo::exists(cDir.filePath("bake_VertexDisplacement.png")));
    EXPECT_FALSE(QFileInfo::exists(cDir.filePath("bake_Opacity.png")));
    // Going through the whole directory also catches files with other names or formats, which the
    // two checks by name above would not notice.
    for (const QString& strName : QDir(cDir.path()).entryList(QDir::Files))
        EXPECT_TRUE(strName.startsWith("bake") && strName.endsWith(".png")) << strName.toStdString();
    // Not asked, it tells nothing.
    cGeometry.m_bPrintUnwrapProgress = false;
    dvtest::SysApp().Clear();
    ASSERT_TRUE(cGeometry.RenderBlendMap(cDir.filePath("again.png").toStdString(), strError)) << strError;
    EXPECT_TRUE(dvtest::SysApp().Messages().empty());

    // Outside a blended-material capture nothing is drawn.
    cGeometry.m_bBlendCapture = false;
    EXPECT_FALSE(cGeometry.RenderBlendMap(cDir.filePath("other.png").toStdString(), strError));
    EXPECT_FALSE(strError.empty());
    EXPECT_FALSE(QFileInfo::exists(cDir.filePath("other.png")));
}

// Runs the same red material with variations left out and included. The gloss is read beside the
// colour to show that the variation reaches colour layers and not scalar ones.
TEST_F(RenderUnwrappedGl, AColourVariationMovesTheColourLayersOfExportsThatIncludeVariations)
{
    for (const bool bVariations : {false, true})
    {
        SCOPED_TRACE(bVariations ? "variations included" : "variations left out");
        // The red material varies half way toward green (the first colour of its three; the others
        // unset), as the texture exports vary it: the hue of the moved colour, the value half way,
        // (191, 191, 0).
        CTreeGeometry cGeometry;
        AddTwoCutOutGroups(cGeometry);
        CAssets::SMaterial& sRed = cGeometry.m_mapMaterials.at(1);
        sRed.m_fVariationAmount = 0.5f;
        // A negative value marks a variation colour as unset. The whole array is filled first and
        // the first three values are then set to green, so exactly one colour remains in play.
        std::fill(std::begin(sRed.m_afVariations), std::end(sRed.m_afVariations), -1.0f);
        sRed.m_afVariations[0] = 0.0f;
        sRed.m_afVariations[1] = 1.0f;
        sRed.m_afVariations[2] = 0.0f;
        sRed.m_aMaps[MAP_GLOSS].m_vecColor = OrlVec3(0.75f, 0.75f, 0.75f);
        cGeometry.m_sOptions.TextureVariations = bVariations;
        std::string strError;
        ASSERT_TRUE(cGeometry.Unwrap("/out/tree.fbx", nullptr, false, false, nullptr, strError)) << strError;
        const SChunkGroup* pRed = nullptr;
        for (const auto& sEntry : cGeometry.m_mapChunkGroups)
        {
            if (sEntry.first.m_nMaterial == 1)
                pRed = &sEntry.second;
        }
        // Stays null if no group carries material 1, so it is checked before the cell is read
        // through it.
        ASSERT_NE(pRed, nullptr);
        const int x = static_cast<int>((pRed->m_vecOutPos.x + 0.5f * pRed->m_vecOutSize.x) * 64.0f);
        const int y = 63 - static_cast<int>((pRed->m_vecOutPos.y + 0.5f * pRed->m_vecOutSize.y) * 64.0f);
        const QImage cColour(QString::fromStdString(sRed.m_aMaps[MAP_COLOR].m_strTexFilename));
        const QImage cGloss(QString::fromStdString(sRed.m_aMaps[MAP_GLOSS].m_strTexFilename));
        ASSERT_FALSE(cColour.isNull());
        ASSERT_FALSE(cGloss.isNull());
        // Half way from red to green is (0.5, 0.5, 0), a yellow of value 0.5. Half way between
        // that value and red's 1 is 0.75, which gives 191 in red and green.
        const QRgb uiExpected = bVariations ? qRgb(191, 191, 0) : qRgb(255, 0, 0);
        EXPECT_TRUE(Near(cColour.pixel(x, y), uiExpected)) << std::hex << cColour.pixel(x, y);
        EXPECT_TRUE(Near(cGloss.pixel(x, y), qRgb(191, 191, 191))) << "a scalar layer does not vary";
    }
}

// Both the library's record and the geometry's record name a texture for the same material in both
// rounds. The colour in the atlas therefore shows which of the two was used, and the flag on the
// geometry is the only thing that changes.
TEST_F(RenderUnwrappedGl, TheCardsTexturesComeFromTheLibraryOrFromRecordsThatCarryTheirOwn)
{
    // One-texel textures on the card: the library's record of material 1 holds a green one, the
    // geometry's own record (as a combined export's shared set holds it) a yellow one.
    GLuint auiTextures[2] = {0, 0};
    glGenTextures(2, auiTextures);
    const unsigned char aucTexels[2][4] = {{0, 255, 0, 255}, {255, 255, 0, 255}};
    for (int i = 0; i < 2; ++i)
    {
        glBindTexture(GL_TEXTURE_2D, auiTextures[i]);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, aucTexels[i]);
    }
    glBindTexture(GL_TEXTURE_2D, 0);
    CAssets cLibrary;
    CAssets::SMaterial sLibraryMaterial;
    sLibraryMaterial.m_nId = 1;
    sLibraryMaterial.m_strName = "Library";
    ASSERT_TRUE(cLibrary.AddMaterial(sLibraryMaterial));
    ASSERT_NE(cLibrary.FindMaterial(1), nullptr);
    // The handle is put into the record found in the library, after the material was added. The
    // assertion above keeps a failed search from being followed through a null pointer.
    cLibrary.FindMaterial(1)->m_aTextures[0].m_uiTexture = auiTextures[0];

    for (const bool bCarried : {false, true})
    {
        SCOPED_TRACE(bCarried ? "records that carry their textures" : "the library's");
        CTreeGeometry cGeometry(nullptr, SExportOptions(), &cLibrary);
        cGeometry.m_vecChunks.reserve(2);
        cGeometry.m_sUnwrapSettings.m_nSize = 32;
        CAssets::SMaterial& sMaterial = ColourMaterial(cGeometry, 1);
        // White replaces the red set by ColourMaterial, so that the atlas shows the texture's own
        // colour and not a tinted one.
        sMaterial.m_aMaps[MAP_COLOR].m_vecColor = OrlVec3(1.0f, 1.0f, 1.0f);
        sMaterial.m_aTextures[0].m_uiTexture = auiTextures[1];
        cGeometry.m_bMaterialsCarryTextures = bCarried;
        cGeometry.AddChunk(
            CGeometryBuilder::Chunk(m_cBuilder.Node(), nullptr, &m_cBuilder.Grid(1, 1), GEOMETRY_LEAVES, 1));
        std::string strError;
        ASSERT_TRUE(cGeometry.Unwrap("/out/tree.fbx", nullptr, false, false, nullptr, strError)) << strError;
        const QImage cColour(
            QString::fromStdString(cGeometry.m_mapMaterials.at(1).m_aMaps[MAP_COLOR].m_strTexFilename));
        ASSERT_FALSE(cColour.isNull());
        const QRgb uiExpected = bCarried ? qRgb(255, 255, 0) : qRgb(0, 255, 0);
        EXPECT_TRUE(Near(cColour.pixel(cColour.width() / 2, cColour.height() / 2), uiExpected))
            << std::hex << cColour.pixel(cColour.width() / 2, cColour.height() / 2);
    }
    // Both handles are used again in the second round, so they are deleted only after the loop.
    glDeleteTextures(2, auiTextures);
}

// Reads one picture through two maps: the colour takes it whole, while the gloss takes its green
// channel as a grey. The green half of the picture therefore has to appear white in the gloss.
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
            // Near leaves out the mixed pixels where the halves meet, so the counts take clear red
            // and clear green alone. The limit of 50 asks for a real area of each without fixing
            // the exact size of the cell.
            nRed += Near(cColour.pixel(x, y), qRgb(255, 0, 0)) ? 1 : 0;
            nGreen += Near(cColour.pixel(x, y), qRgb(0, 255, 0)) ? 1 : 0;
            nWhite += Near(cGloss.pixel(x, y), qRgb(255, 255, 255)) ? 1 : 0;
        }
    }
    EXPECT_GT(nRed, 50) << "the picture's left half";
    EXPECT_GT(nGreen, 50) << "and its right half";
    EXPECT_GT(nWhite, 50) << "the green channel, grey";
}

// With black opacity in both materials no texel is opaque, so the dilation has nothing to spread.
// The clear colours around the cells and the values inside them have to survive it unchanged.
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
                // The map holds three values per pixel, row by row, beginning with the column and
                // row of the pixel to copy from. In an atlas 64 wide, pixel (2, 1) starts at 3 *
                // (64 + 2) = 198 and holds 2 and 1: itself.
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
    // The corner lies in the margin outside the cells. The two custom layers are cleared
    // differently, white and black, and neither matches the greys of the cells, 64 and 191, so a
    // value spread from a cell would show.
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

// Without the atlas each group takes a tile of its own instead of a cell in a shared image. The
// two materials are expected in tiles 1001 and 1002, hence the 1000 + nMaterial below.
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
        // The points lie one pixel in from three corners and near the centre of a 32 x 32 tile. A
        // margin like the one around the atlas cells would leave the corner points uncoloured.
        for (const QPoint p : {QPoint(1, 1), QPoint(30, 30), QPoint(16, 16), QPoint(30, 1)})
            EXPECT_TRUE(Near(cTile.pixel(p), uiExpected)) << nMaterial << " " << p.x() << "," << p.y();
    }
}

// Sets a state of its own, draws, and reads the state again. It is set after Unwrap so that
// RenderUnwrapped is the one drawing call between the setting and the checks.
TEST_F(RenderUnwrappedGl, DrawingPutsBackTheStateItChanges)
{
    std::string strError;
    ASSERT_TRUE(m_cGeometry.Unwrap("/out/tree.fbx", nullptr, false, true, nullptr, strError)) << strError;
    // The viewport, clear colour and projection are given unusual values, so that a drawing that
    // merely went back to OpenGL's defaults would not pass.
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
    // Read back from OpenGL rather than worked out here, so the comparison after the drawing is
    // between two values that OpenGL itself stored.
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
    // Starts at a value that no framebuffer name has, so a query that wrote nothing cannot pass
    // for the default framebuffer 0.
    GLint nAfter = -1;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &nAfter);
    EXPECT_EQ(nAfter, nFramebuffer);
    GLint nMode = 0;
    glGetIntegerv(GL_MATRIX_MODE, &nMode);
    EXPECT_EQ(nMode, GL_PROJECTION);
    // An OpenGL error stays recorded until it is asked for, so this one check at the end covers
    // the drawing and the test's own calls before it.
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST_F(RenderUnwrappedGl, TheWindowIsMarkedWhileTheMapsAreDrawnAndTheContextBeforeIsCurrentAgain)
{
    bool bMarked = false;
    int nDrawnMarked = 0;
    int nDrawnUnmarked = 0;
    m_sServices.m_fnMakeContextCurrent = [&]
    {
        // Called when a drawing asks for the context, so the counts tell how often that happened
        // with the window marked and without the mark.
        ++(bMarked ? nDrawnMarked : nDrawnUnmarked);
        return m_cGl.Context()->makeCurrent(m_cGl.Context()->surface());
    };
    // Sets the mark and answers the function that takes it back; the caller has to keep that
    // function and call it when the drawing is done.
    m_sServices.m_fnMarkScreenshot = [&]() -> std::function<void()>
    {
        bMarked = true;
        return [&] { bMarked = false; };
    };
    CCaptureServicesScope cScope(m_sServices);
    {
        // Another context current (a window's, say), not the one the captures share.
        const dvtest::GlContext cOther;
        ASSERT_TRUE(cOther.IsValid()) << cOther.Error();
        std::string strError;
        ASSERT_TRUE(m_cGeometry.Unwrap("/out/tree.fbx", nullptr, false, false, nullptr, strError))
            << strError;
        EXPECT_GE(nDrawnMarked, MAP_COUNT) << "every layer drawn with the window marked";
        EXPECT_FALSE(bMarked) << "the mark is taken back";
        // The drawing switched to the shared context through the service, so the other context has
        // to have been made current again before Unwrap came back.
        EXPECT_EQ(QOpenGLContext::currentContext(), cOther.Context());
    }
    // The other context ended with the block above, which leaves none current. The fixture's
    // context is made current again before the fixture is taken down.
    m_cGl.Context()->makeCurrent(m_cGl.Context()->surface());
}

// The layer program takes its map adjustments from the installation's standard shaders: without the
// file, the unwrapping fails with a message that names it and writes no map.
TEST_F(RenderUnwrappedGl, AnInstallationWithoutTheMapAdjustmentsShaderFailsWithItsName)
{
    QTemporaryDir cDir;
    ASSERT_TRUE(cDir.isValid());
    // The path is changed on the test's application object, which has an effect only if that is
    // the object the program reads, so this is made certain first.
    ASSERT_EQ(OrlSysApp::m_pOrlSysApp, &dvtest::SysApp());
    // The new directory is empty, so no shaders can be found from this path.
    dvtest::SysApp().SetExePath(cDir.filePath("bin").toStdString());
    std::string strError;
    const bool bUnwrapped = m_cGeometry.Unwrap("/out/tree.fbx", nullptr, false, false, nullptr, strError);
    // Put back straight after the call and before the checks, because the application object is
    // shared and the changed path would otherwise reach later tests.
    dvtest::SysApp().SetExePath(std::string());
    EXPECT_FALSE(bUnwrapped);
    EXPECT_NE(strError.find("standard_shaders/maps.h cannot be read"), std::string::npos) << strError;
    // Either outcome is accepted: no file name in the record, or a name with no file behind it.
    // What must not happen is a map on disk.
    EXPECT_TRUE(m_cGeometry.m_mapMaterials.at(1).m_aMaps[MAP_COLOR].m_strTexFilename.empty() ||
                !QFileInfo::exists(QString::fromStdString(
                    m_cGeometry.m_mapMaterials.at(1).m_aMaps[MAP_COLOR].m_strTexFilename)));
}

TEST_F(RenderUnwrappedGl, AnAtlasLargerThanTheCardHoldsIsHeldToItsLargestSide)
{
    // The limit comes from the service, so the test does not depend on the real card: 128 is asked
    // for, 32 is the largest side allowed, and the image has to be 32 x 32.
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

// A map's adjustments reach its layer in the atlas as they reach the map's texture in the texture exports:
// a picture of (64, 128, 192) (the gloss its green channel) under each adjustment gives the table's
// colour in the first material's cell, while the second material's cell, drawn from the same picture without adjustments, keeps the
// picture's colour. A map without adjustments gives the atlas of the drawing before adjustments reached
// it, byte for byte (its reference was made before).
TEST_F(RenderUnwrappedGl, AMapsAdjustmentsChangeItsLayerInTheAtlasAsTheyChangeItsTexture)
{
    QTemporaryDir cDir;
    ASSERT_TRUE(cDir.isValid());
    QImage cPicture(8, 8, QImage::Format_RGB32);
    cPicture.fill(qRgb(64, 128, 192));
    const std::string strPicture = cDir.filePath("picture.png").toStdString();
    ASSERT_TRUE(cPicture.save(QString::fromStdString(strPicture)));
    using SMap = CAssets::SMaterial::SMap;
    const struct
    {
        const char* m_szName;
        EMapLayer m_eLayer;
        std::function<void(SMap&)> m_fnAdjust;
        // The colours follow from (64, 128, 192). A brightness of 0.25 adds 64 and stops at 255. A
        // contrast of 0.25 doubles the distance from the middle: 2 * 128 - 127.5 gives 129, while
        // 64 ends near 0 and 192 at 255. Inverting takes each value from 255. A red of 0.2 adds 51
        // to red and takes about 26 from the other two.
        QRgb m_uiExpected;
    } asCases[] = {
        {"none", MAP_COLOR, [](SMap&) {}, qRgb(64, 128, 192)},
        {"brightness", MAP_COLOR, [](SMap& s) { s.m_fTexBrightness = 0.25f; }, qRgb(128, 192, 255)},
        {"contrast", MAP_COLOR, [](SMap& s) { s.m_fTexContrast = 0.25f; }, qRgb(0, 129, 255)},
        {"invert", MAP_COLOR, [](SMap& s) { s.SetFlag(SMap::FLAG_INVERT, true); }, qRgb(191, 127, 63)},
        {"invert green", MAP_COLOR, [](SMap& s) { s.SetFlag(SMap::FLAG_INVERT_GREEN, true); },
         qRgb(64, 127, 192)},
        {"saturation", MAP_COLOR, [](SMap& s) { s.m_fTexSaturation = -1.0f; }, qRgb(116, 116, 116)},
        {"red", MAP_COLOR, [](SMap& s) { s.m_fTexRed = 0.2f; }, qRgb(115, 102, 166)},
        {"range", MAP_COLOR,
         [](SMap& s)
         {
             // The range 0.5 to 1 squeezes the values into the upper half: 127.5 + 0.5 * 64 gives
             // 160, and 128 and 192 become 192 and 224.
             s.m_fTexMin = 0.5f;
             s.m_fTexMax = 1.0f;
         },
         qRgb(160, 192, 224)},
        {"gloss brightness", MAP_GLOSS, [](SMap& s) { s.m_fTexBrightness = 0.25f; }, qRgb(192, 192, 192)},
        // A normal map is contrasted across and kept of unit length; its colour's first value scales it
        // in depth (0.5: twice as steep).
        {"normal contrast", MAP_NORMAL, [](SMap& s) { s.m_fTexContrast = 0.25f; }, qRgb(14, 128, 185)},
        {"normal strength", MAP_NORMAL, [](SMap& s) { s.m_vecColor = OrlVec3(0.5f, 0.5f, 0.5f); },
         qRgb(71, 128, 242)},
    };
    for (const auto& sCase : asCases)
    {
        SCOPED_TRACE(sCase.m_szName);
        CTreeGeometry cGeometry;
        AddTwoCutOutGroups(cGeometry);
        for (int nMaterial : {1, 2})
        {
            SMap& sMap = cGeometry.m_mapMaterials.at(nMaterial).m_aMaps[sCase.m_eLayer];
            sMap.m_strTexFilename = strPicture;
            sMap.m_vecColor = OrlVec3(1.0f, 1.0f, 1.0f);
            // Set for every case, though it shows in the gloss, where the picture's green of 128
            // becomes the grey expected below. The colour and normal cases still expect all three
            // channels.
            sMap.m_nTexSource = MAP_SOURCE_GREEN;
        }
        // Done after the loop, because the loop sets the colour to white and would undo the case
        // that adjusts the colour. Only the first material is changed; the second stays as the
        // comparison.
        sCase.m_fnAdjust(cGeometry.m_mapMaterials.at(1).m_aMaps[sCase.m_eLayer]);
        std::string strError;
        ASSERT_TRUE(cGeometry.Unwrap("/out/tree.fbx", nullptr, false, false, nullptr, strError)) << strError;
        const QImage cLayer(
            QString::fromStdString(cGeometry.m_mapMaterials.at(1).m_aMaps[sCase.m_eLayer].m_strTexFilename));
        ASSERT_EQ(cLayer.size(), QSize(64, 64));
        const QRgb uiPlain = sCase.m_eLayer == MAP_GLOSS ? qRgb(128, 128, 128) : qRgb(64, 128, 192);
        for (const auto& sEntry : cGeometry.m_mapChunkGroups)
        {
            const SChunkGroup& sGroup = sEntry.second;
            const int x = static_cast<int>((sGroup.m_vecOutPos.x + 0.5f * sGroup.m_vecOutSize.x) * 64.0f);
            const int y =
                63 - static_cast<int>((sGroup.m_vecOutPos.y + 0.5f * sGroup.m_vecOutSize.y) * 64.0f);
            if (sEntry.first.m_nMaterial == 1)
            {
                EXPECT_TRUE(Near(cLayer.pixel(x, y), sCase.m_uiExpected)) << std::hex << cLayer.pixel(x, y);
            }
            else
            {
                // The alpha bits are filled in because qRgb makes an opaque value and the
                // comparison is of whole pixels. It is exact, without Near's tolerance, so even a
                // small leak of the adjustment into this cell fails.
                EXPECT_EQ(uiPlain, cLayer.pixel(x, y) | 0xFF000000u) << "the other cell is not adjusted";
            }
        }
        if (std::string(sCase.m_szName) == "none")
        {
            EXPECT_TRUE(dvtest::GlReferenceImage("geometry/unwrapped_picture_atlas", 0).Matches(cLayer));
        }
    }
}
