// The buffer-object calls of GL 1.5, which Qt's headers would include without their prototypes.
#define GL_GLEXT_PROTOTYPES
#include "framework/OrlDrawBatch.h"
#include "framework/OrlFontFile.h"
#include "framework/OrlPrimitives.h"
#include "framework/OrlTextureText.h"

#include "tests/support/GlContext.h"
#include "tests/support/GlReferenceImage.h"
#include "tests/support/GlWindowHost.h"
#include "tests/support/ScopedPipe.h"
#include "tests/support/TempDir.h"
#include "tests/support/TestSysApp.h"

#include <QImage>
#include <QOpenGLContext>

#include <GL/gl.h>
#include <GL/glext.h>
#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace
{
const std::string c_strFontPath = std::string(DV_APP_DATA_SOURCE_DIR) + "/DejaVuSans.fnt";

std::string Bytes(const SFontFile& sFont)
{
    const std::vector<std::uint8_t> vBytes = WriteFontFile(sFont);
    return std::string(vBytes.begin(), vBytes.end());
}

bool Initialize(const std::string& strBytes)
{
    return OrlTextureText::Initialize(strBytes.data(), static_cast<unsigned int>(strBytes.size()));
}

// A font whose every glyph box is fully opaque, so that drawn text is a solid rectangle exactly as wide as
// the measured width and as high as the size. S = 32; the letters advance a whole S, '.' half of it;
// code 200 and code 5 have glyphs; ' ' has an empty box; 'x' has no glyph.
SFontFile OpaqueFont(std::uint32_t uiWidth = 16, std::uint32_t uiHeight = 16)
{
    SFontFile sFont;
    sFont.m_uiWidth = uiWidth;
    sFont.m_uiHeight = uiHeight;
    sFont.m_uiSize = 32;
    sFont.m_vImage.assign(std::size_t(uiWidth) * uiHeight, 255);
    const SFontGlyph sFull{0, 0, uiHeight, uiWidth, 1, 1.0f};
    for (int c = 'a'; c <= 'z'; ++c)
        sFont.m_asGlyphs[c] = sFull;
    sFont.m_asGlyphs['x'] = SFontGlyph();
    sFont.m_asGlyphs['.'] = {0, 0, uiHeight, uiWidth, 1, 0.5f};
    sFont.m_asGlyphs[200] = sFull;
    sFont.m_asGlyphs[5] = sFull;
    sFont.m_asGlyphs[' '] = {3, 3, 3, 3, 1, 0.5f};
    return sFont;
}

class TextureTextGl : public testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_cGl.IsValid()) << m_cGl.Error();
        m_pSurface = m_cGl.Context()->surface();
        OrlTextureText::DestroyFont();
        dvtest::SysApp().Clear();
    }
    void TearDown() override
    {
        MakeCurrent();
        OrlTextureText::DestroyFont();
    }

    void MakeCurrent() { m_cGl.Context()->makeCurrent(m_pSurface); }

    void LoadOpaqueFont()
    {
        ASSERT_TRUE(Initialize(Bytes(OpaqueFont())));
        ASSERT_TRUE(OrlTextureText::IsInitialized());
    }

    dvtest::GlContext m_cGl;
    QSurface* m_pSurface = nullptr;
};

// The ink of a grab (red above half) as a box in GL window coordinates: x from the left, y from the
// bottom, the maximum one past the last inked pixel. Empty when nothing is inked.
struct SInk
{
    int m_nLeft = 0;
    int m_nBottom = 0;
    int m_nRight = 0;
    int m_nTop = 0;
    bool m_bAny = false;
};

SInk InkOf(const QImage& cImage)
{
    SInk sInk;
    for (int nRow = 0; nRow < cImage.height(); ++nRow)
        for (int x = 0; x < cImage.width(); ++x)
        {
            if (qRed(cImage.pixel(x, nRow)) <= 127)
                continue;
            const int y = cImage.height() - 1 - nRow;
            if (!sInk.m_bAny)
                sInk = {x, y, x + 1, y + 1, true};
            sInk.m_nLeft = std::min(sInk.m_nLeft, x);
            sInk.m_nRight = std::max(sInk.m_nRight, x + 1);
            sInk.m_nBottom = std::min(sInk.m_nBottom, y);
            sInk.m_nTop = std::max(sInk.m_nTop, y + 1);
        }
    return sInk;
}

// Draws with the window's pixels as units, the origin at (x, y), in white.
void DrawAt(OrlTextureText& cText, const std::string& strText, float fX, float fY, float fLimit, int nWidth,
            int nHeight)
{
    OrlTextureText::StartFlatProjection(static_cast<unsigned int>(nWidth),
                                        static_cast<unsigned int>(nHeight));
    glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
    cText.PrepareForDrawing(true);
    glTranslatef(fX, fY, 0.0f);
    cText.Draw(strText, fLimit);
    OrlTextureText::EndFlatProjection();
}
} // namespace

TEST_F(TextureTextGl, WithoutAFontEveryDrawingCallSaysSoAndDoesNothing)
{
    OrlTextureText cText;
    EXPECT_FALSE(OrlTextureText::IsInitialized());
    cText.PrepareForDrawing(true);
    cText.Draw("abc", 0.0f);
    EXPECT_EQ(cText.GetStringWidth("abc"), 0.0f);
    EXPECT_EQ(dvtest::SysApp().Count("<error> OrlTextureText is not initialized.\n"), 3);
    EXPECT_FALSE(glIsEnabled(GL_BLEND));
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
}

TEST_F(TextureTextGl, InitializeRefusesBrokenFilesAndNeedsAContextAndKeepsTheFirstFont)
{
    // Refusals leave the font unbuilt and print nothing.
    std::string strBytes = Bytes(OpaqueFont());
    std::string strWrongMagic = strBytes;
    strWrongMagic[0] = 'X';
    EXPECT_FALSE(Initialize(strWrongMagic));
    EXPECT_FALSE(Initialize(strBytes.substr(0, 6000)));
    EXPECT_FALSE(Initialize(strBytes.substr(0, strBytes.size() - 1)));
    EXPECT_FALSE(OrlTextureText::Initialize(nullptr, 0));
    // An image wider than GL's largest texture gives no font rather than a texture without an image.
    GLint nMax = 0;
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &nMax);
    EXPECT_FALSE(Initialize(Bytes(OpaqueFont(static_cast<std::uint32_t>(nMax) + 1, 1))));
    EXPECT_FALSE(OrlTextureText::IsInitialized());
    EXPECT_TRUE(dvtest::SysApp().Messages().empty());

    // Without a current context nothing can be built.
    m_cGl.Context()->doneCurrent();
    EXPECT_FALSE(Initialize(strBytes));
    EXPECT_FALSE(OrlTextureText::IsInitialized());
    MakeCurrent();

    ASSERT_TRUE(Initialize(strBytes));
    const OrlTextureTextDef::SFontAttributes& sFont = OrlTextureTextDef::FontAttributes();
    EXPECT_TRUE(sFont.m_bInitialized);
    EXPECT_EQ(sFont.m_uiWidth, 16u);
    EXPECT_EQ(sFont.m_uiSize, 32u);
    EXPECT_TRUE(glIsTexture(sFont.m_uiTexture));
    EXPECT_TRUE(glIsList(sFont.m_uiListBase));
    EXPECT_TRUE(glIsList(sFont.m_uiListBase + 255));
    EXPECT_EQ(sFont.m_asGlyphs['.'].m_fAdvance, 16.0f);
    EXPECT_FALSE(sFont.m_asGlyphs['x'].m_bValid);

    // A second font changes nothing and is still answered with true.
    const std::uint32_t uiTexture = sFont.m_uiTexture;
    EXPECT_TRUE(Initialize(Bytes(OpaqueFont(8, 4))));
    EXPECT_EQ(sFont.m_uiWidth, 16u);
    EXPECT_EQ(sFont.m_uiTexture, uiTexture);
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
}

TEST_F(TextureTextGl, TheTextureIsWhiteWithTheCoverageAsAlphaAndTightRowsOfAnyWidth)
{
    // An odd width: rows of 2 x 3 bytes are not aligned to 4, and must be read as they are.
    SFontFile sFont = OpaqueFont(3, 2);
    sFont.m_vImage = {0, 10, 20, 30, 40, 250};
    ASSERT_TRUE(Initialize(Bytes(sFont)));
    const OrlTextureTextDef::SFontAttributes& sBuilt = OrlTextureTextDef::FontAttributes();
    glBindTexture(GL_TEXTURE_2D, sBuilt.m_uiTexture);
    GLint nMin = 0;
    GLint nWrap = 0;
    glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, &nMin);
    glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, &nWrap);
    EXPECT_EQ(nMin, GL_LINEAR_MIPMAP_LINEAR);
    EXPECT_EQ(nWrap, GL_CLAMP_TO_EDGE);
    // A side that is no power of two is padded to one with transparent white, the texels kept as they
    // are; the glyphs' coordinates divide by the texture's sides.
    GLint nWidth = 0;
    GLint nHeight = 0;
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_WIDTH, &nWidth);
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_HEIGHT, &nHeight);
    ASSERT_EQ(nWidth, 4);
    ASSERT_EQ(nHeight, 2);
    std::vector<std::uint8_t> vPixels(4 * 2 * 4);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glGetTexImage(GL_TEXTURE_2D, 0, GL_RGBA, GL_UNSIGNED_BYTE, vPixels.data());
    const std::uint8_t auiAlpha[8] = {0, 10, 20, 0, 30, 40, 250, 0};
    for (std::size_t i = 0; i < 8; ++i)
    {
        EXPECT_EQ(vPixels[4 * i], 255) << i;
        EXPECT_EQ(vPixels[4 * i + 1], 255) << i;
        EXPECT_EQ(vPixels[4 * i + 2], 255) << i;
        EXPECT_EQ(vPixels[4 * i + 3], auiAlpha[i]) << i;
    }
    EXPECT_FLOAT_EQ(sBuilt.m_asGlyphs['a'].m_fRight, 0.75f);
    EXPECT_FLOAT_EQ(sBuilt.m_asGlyphs['a'].m_fBottom, 1.0f);
    glBindTexture(GL_TEXTURE_2D, 0);
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
}

TEST_F(TextureTextGl, WidthsCountTheAdvancesOfPrintableCodesOnly)
{
    LoadOpaqueFont();
    OrlTextureText cText;
    cText.SetSize(16.0f);
    // S = 32 and size 16: a glyph of advance 0.5 measures 8 units, one of 1.0 measures 16.
    EXPECT_FLOAT_EQ(cText.GetStringWidth("."), 8.0f);
    EXPECT_FLOAT_EQ(cText.GetStringWidth("ab"), 32.0f);
    EXPECT_FLOAT_EQ(cText.GetStringWidth("a b"), 40.0f);
    // Code 200 and code 5 have glyphs but add nothing; 'x' has none and adds its advance of 0.
    EXPECT_FLOAT_EQ(cText.GetStringWidth("a\xC8"
                                         "b\x05"),
                    32.0f);
    EXPECT_FLOAT_EQ(cText.GetStringWidth("axb"), 32.0f);
    EXPECT_FLOAT_EQ(cText.GetStringWidth(""), 0.0f);
}

TEST_F(TextureTextGl, ALimitKeepsTheCharactersUpToTheOneThatReachesItEndingInDots)
{
    LoadOpaqueFont();
    OrlTextureText cText;
    cText.SetSize(32.0f);
    // Every letter is 32 wide: the sums after a, b, c, d are 32, 64, 96 and 128.
    struct SCase
    {
        const char* m_szText;
        float m_fLimit;
        const char* m_szDrawn;
    };
    const SCase asCases[] = {
        {"abcdef", 100.0f, "a..."}, // reached at the fourth character
        {"abcdef", 128.0f, "a..."}, // reaching it exactly counts
        {"abcdef", 32.0f, "."},     // reached at the first
        {"abcdef", 10.0f, "."},
        {"abcdef", 50.0f, ".."},
        {"abcdef", 70.0f, "..."},
        {"abcdef", 150.0f, "ab..."},
        {"abcdef", 192.5f, "abcdef"}, // stays below: drawn whole
        {"abcdef", 0.0f, "abcdef"},   // no limit
        {"abcdef", -5.0f, "abcdef"},
        // Code 200 adds nothing to the sum but is one of the characters kept.
        {"a\xC8"
         "bcd",
         64.0f, "..."},
        {"", 10.0f, ""},
    };
    for (const SCase& sCase : asCases)
        EXPECT_EQ(cText.GetLimitedText(sCase.m_szText, sCase.m_fLimit), sCase.m_szDrawn)
            << sCase.m_szText << " limited at " << sCase.m_fLimit;
}

TEST_F(TextureTextGl, AlignmentsPlaceTheTextBoxByTheirTable)
{
    LoadOpaqueFont();
    OrlTextureText cText;
    EXPECT_EQ(cText.GetAlignment(), TEXT_ALIGN_BOTTOM_LEFT);
    EXPECT_EQ(cText.GetSize(), 1.0f);
    EXPECT_TRUE(cText.GetUseTranslation());
    cText.SetSize(32.0f);
    // The offset of the text as multiples of its width w = 96 and its height h = 32.
    struct SCase
    {
        int m_nAlign;
        float m_fW;
        float m_fH;
    };
    const SCase asCases[] = {{0, 0.0f, -1.0f},   {1, -0.5f, -1.0f}, {2, -1.0f, -1.0f}, {3, 0.0f, -0.5f},
                             {4, -0.5f, -0.5f},  {5, -1.0f, -0.5f}, {6, 0.0f, -0.19f}, {7, -0.5f, -0.19f},
                             {8, -1.0f, -0.19f}, {9, 0.0f, 0.0f},   {10, -0.5f, 0.0f}, {11, -1.0f, 0.0f},
                             {12, 0.0f, 0.0f},   {-1, 0.0f, 0.0f},  {1000, 0.0f, 0.0f}};
    for (const SCase& sCase : asCases)
    {
        cText.SetAlignment(static_cast<ETextAlign>(sCase.m_nAlign));
        float fX = 1.0f;
        float fY = 1.0f;
        float fW = 0.0f;
        float fH = 0.0f;
        cText.GetAlignBounds("abc", fX, fY, fW, fH);
        EXPECT_FLOAT_EQ(fW, 96.0f);
        EXPECT_FLOAT_EQ(fH, 32.0f);
        EXPECT_FLOAT_EQ(fX, sCase.m_fW * 96.0f) << "alignment " << sCase.m_nAlign;
        EXPECT_FLOAT_EQ(fY, sCase.m_fH * 32.0f) << "alignment " << sCase.m_nAlign;
        const OrlBox3 box = cText.GetExtents("abc");
        EXPECT_FLOAT_EQ(box.m_vecMin.x, fX);
        EXPECT_FLOAT_EQ(box.m_vecMin.y, fY);
        EXPECT_FLOAT_EQ(box.m_vecMin.z, -0.01f);
        EXPECT_FLOAT_EQ(box.m_vecMax.x, fX + 96.0f);
        EXPECT_FLOAT_EQ(box.m_vecMax.y, fY + 32.0f);
        EXPECT_FLOAT_EQ(box.m_vecMax.z, 0.01f);
    }
    // An empty string at alignment 9 spans no width and the whole size.
    cText.SetAlignment(TEXT_ALIGN_BOTTOM_LEFT);
    const OrlBox3 box = cText.GetExtents("");
    EXPECT_EQ(box.m_vecMin, OrlVec3(0.0f, 0.0f, -0.01f));
    EXPECT_EQ(box.m_vecMax, OrlVec3(0.0f, 32.0f, 0.01f));

    // The styles and fonts that this renderer does not have stay as they are.
    cText.SetFont(TEXT_FONT_DEFAULT);
    EXPECT_EQ(cText.GetFont(), TEXT_FONT_DEFAULT);
    cText.SetStyle(true, true, true);
    cText.Release();
    EXPECT_FLOAT_EQ(cText.GetStringWidth("abc"), 96.0f);

    // Copies take the settings and keep their own record.
    const OrlTextureText cCopy = cText;
    EXPECT_EQ(cCopy.GetSize(), 32.0f);
    OrlTextureText cAssigned;
    cAssigned = cText;
    EXPECT_EQ(cAssigned.GetSize(), 32.0f);
}

TEST_F(TextureTextGl, WithTranslationTheMatrixKeepsTheAdvanceAndScaleWithoutItNothing)
{
    LoadOpaqueFont();
    OrlTextureText cText;
    cText.SetSize(16.0f);
    cText.SetAlignment(TEXT_ALIGN_BOTTOM_RIGHT);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    cText.PrepareForDrawing(true);
    EXPECT_TRUE(glIsEnabled(GL_BLEND));
    EXPECT_TRUE(glIsEnabled(GL_TEXTURE_2D));
    GLint nBase = 0;
    glGetIntegerv(GL_LIST_BASE, &nBase);
    EXPECT_EQ(static_cast<std::uint32_t>(nBase), OrlTextureTextDef::FontAttributes().m_uiListBase);

    // "ab": width 32 at scale 0.5, moved left by it; the two advances of 32 pixels each stay on the
    // matrix at that scale.
    cText.Draw("ab", 0.0f);
    GLfloat afMatrix[16] = {};
    glGetFloatv(GL_MODELVIEW_MATRIX, afMatrix);
    EXPECT_FLOAT_EQ(afMatrix[0], 0.5f);
    EXPECT_FLOAT_EQ(afMatrix[12], -32.0f + 0.5f * 64.0f);
    // The second string starts there, moved by its own alignment at the scale so far, and scaled again.
    // 'x' has no glyph: its list moves nothing; ' ' has an empty box and moves the pen.
    cText.Draw("a x", 0.0f);
    glGetFloatv(GL_MODELVIEW_MATRIX, afMatrix);
    EXPECT_FLOAT_EQ(afMatrix[0], 0.25f);
    EXPECT_FLOAT_EQ(afMatrix[12], 0.5f * -24.0f + 0.25f * 48.0f);

    glLoadIdentity();
    cText.SetUseTranslation(false);
    cText.Draw("abc", 0.0f);
    cText.DrawLimited(20.0f, "abc");
    cText.DrawCentered("abc");
    glGetFloatv(GL_MODELVIEW_MATRIX, afMatrix);
    EXPECT_FLOAT_EQ(afMatrix[0], 1.0f);
    EXPECT_FLOAT_EQ(afMatrix[12], 0.0f);
    EXPECT_EQ(cText.GetAlignment(), TEXT_ALIGN_BOTTOM_RIGHT);
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
}

TEST_F(TextureTextGl, TheFlatProjectionCoversTheViewportAndRestoresWhatItChanged)
{
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glTranslatef(1.0f, 2.0f, 3.0f);
    glMatrixMode(GL_TEXTURE);
    glEnable(GL_DEPTH_TEST);
    glDisable(GL_BLEND);
    glDisable(GL_TEXTURE_2D);

    OrlTextureText::StartFlatProjection(200, 100);
    GLint nMode = 0;
    glGetIntegerv(GL_MATRIX_MODE, &nMode);
    EXPECT_EQ(nMode, GL_MODELVIEW);
    GLfloat afProjection[16] = {};
    GLfloat afModelview[16] = {};
    glGetFloatv(GL_PROJECTION_MATRIX, afProjection);
    glGetFloatv(GL_MODELVIEW_MATRIX, afModelview);
    // (0, 0) to (200, 100) onto -1 to 1.
    EXPECT_FLOAT_EQ(afProjection[0], 2.0f / 200.0f);
    EXPECT_FLOAT_EQ(afProjection[5], 2.0f / 100.0f);
    EXPECT_FLOAT_EQ(afProjection[12], -1.0f);
    EXPECT_FLOAT_EQ(afProjection[13], -1.0f);
    for (int i = 0; i < 16; ++i)
        EXPECT_FLOAT_EQ(afModelview[i], i % 5 == 0 ? 1.0f : 0.0f) << i;
    EXPECT_TRUE(glIsEnabled(GL_TEXTURE_2D));
    EXPECT_TRUE(glIsEnabled(GL_BLEND));
    EXPECT_FALSE(glIsEnabled(GL_DEPTH_TEST));
    glTranslatef(5.0f, 5.0f, 0.0f);
    OrlTextureText::EndFlatProjection();

    glGetIntegerv(GL_MATRIX_MODE, &nMode);
    EXPECT_EQ(nMode, GL_TEXTURE);
    glGetFloatv(GL_PROJECTION_MATRIX, afProjection);
    glGetFloatv(GL_MODELVIEW_MATRIX, afModelview);
    EXPECT_FLOAT_EQ(afProjection[12], 1.0f);
    EXPECT_FLOAT_EQ(afProjection[14], 3.0f);
    EXPECT_FLOAT_EQ(afModelview[12], 0.0f);
    EXPECT_TRUE(glIsEnabled(GL_DEPTH_TEST));
    EXPECT_FALSE(glIsEnabled(GL_BLEND));
    EXPECT_FALSE(glIsEnabled(GL_TEXTURE_2D));
    glMatrixMode(GL_MODELVIEW);
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
}

TEST_F(TextureTextGl, GlNamesAreDeletedOnlyWithAContextAndQueuedWithoutOne)
{
    LoadOpaqueFont();
    const OrlTextureTextDef::SFontAttributes& sFont = OrlTextureTextDef::FontAttributes();
    const std::uint32_t uiLists = sFont.m_uiListBase;
    const std::uint32_t uiTexture = sFont.m_uiTexture;

    // With a context: the lists go, the font stays ready, and the next preparation builds them again.
    OrlTextureText::FlushCache(true);
    EXPECT_FALSE(glIsList(uiLists));
    EXPECT_TRUE(OrlTextureText::IsInitialized());
    EXPECT_TRUE(glIsTexture(uiTexture));
    OrlTextureText cText;
    cText.PrepareForDrawing(false);
    EXPECT_NE(sFont.m_uiListBase, 0u);
    EXPECT_TRUE(glIsList(sFont.m_uiListBase));
    const std::uint32_t uiRebuilt = sFont.m_uiListBase;

    // Without one (a model torn down on the command line): no GL call, the names wait.
    m_cGl.Context()->doneCurrent();
    OrlTextureText::FlushCache(true);
    OrlTextureText::DestroyFont();
    EXPECT_FALSE(OrlTextureText::IsInitialized());
    MakeCurrent();
    EXPECT_TRUE(glIsList(uiRebuilt));
    EXPECT_TRUE(glIsTexture(uiTexture));

    // The next call with a context deletes them.
    OrlTextureText::FlushCache(false);
    EXPECT_FALSE(glIsList(uiRebuilt));
    EXPECT_FALSE(glIsTexture(uiTexture));
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));

    // A later Initialize builds a font again.
    LoadOpaqueFont();
}

TEST_F(TextureTextGl, TheProgramsFontLoadsFromItsFileAndFifosAreRefusedAtOnce)
{
    std::string strReason;
    ASSERT_TRUE(OrlTextureText::InitializeFromFile(c_strFontPath, strReason)) << strReason;
    const OrlTextureTextDef::SFontAttributes& sFont = OrlTextureTextDef::FontAttributes();
    EXPECT_EQ(sFont.m_uiWidth, 1024u);
    EXPECT_EQ(sFont.m_uiHeight, 256u);
    EXPECT_EQ(sFont.m_uiSize, 32u);
    // Latin-1 without the control codes, and the space has a width.
    for (int c = 0; c < 256; ++c)
        EXPECT_EQ(sFont.m_asGlyphs[c].m_bValid, (c >= 32 && c <= 126) || c >= 160) << c;
    EXPECT_GT(sFont.m_asGlyphs[' '].m_fAdvance, 0.0f);
    EXPECT_GT(sFont.m_asGlyphs['W'].m_fAdvance, sFont.m_asGlyphs['i'].m_fAdvance);
    OrlTextureText::DestroyFont();

    // The page image committed beside the font for review is the font's image.
    const std::string strBytes = dvtest::ReadFile(c_strFontPath);
    SFontFile sFile;
    ASSERT_TRUE(ReadFontFile(reinterpret_cast<const std::uint8_t*>(strBytes.data()), strBytes.size(), sFile,
                             strReason));
    const QImage cPage(QString::fromStdString(std::string(DV_APP_DATA_SOURCE_DIR) + "/DejaVuSans.png"));
    ASSERT_EQ(cPage.width(), 1024);
    ASSERT_EQ(cPage.height(), 256);
    int nDifferent = 0;
    for (int y = 0; y < 256; ++y)
        for (int x = 0; x < 1024; ++x)
            nDifferent += qGray(cPage.pixel(x, y)) != sFile.m_vImage[std::size_t(y) * 1024 + std::size_t(x)];
    EXPECT_EQ(nDifferent, 0);

    dvtest::TempDir cDir;
    EXPECT_FALSE(OrlTextureText::InitializeFromFile(cDir.File("missing.fnt"), strReason));
    EXPECT_FALSE(strReason.empty());
    EXPECT_FALSE(OrlTextureText::InitializeFromFile(cDir.WriteFile("short.fnt", "abc"), strReason));
    EXPECT_NE(strReason.find("too few"), std::string::npos) << strReason;

    // A FIFO without a writer would block an ordinary open for ever.
    const dvtest::ScopedPipe cPipe(cDir.Path(), "pipe.fnt");
    const auto tStart = std::chrono::steady_clock::now();
    EXPECT_FALSE(OrlTextureText::InitializeFromFile(cPipe.Path(), strReason));
    EXPECT_LT(std::chrono::steady_clock::now() - tStart, std::chrono::seconds(2));
    EXPECT_NE(strReason.find("not a regular file"), std::string::npos) << strReason;
    EXPECT_FALSE(cPipe.ReaderWaited());
    EXPECT_FALSE(OrlTextureText::IsInitialized());
}

namespace
{
// Drawing tests in a shown window, as the views draw.
class TextureTextWindow : public testing::Test
{
protected:
    static constexpr int c_nWidth = 256;
    static constexpr int c_nHeight = 96;

    void SetUp() override
    {
        ASSERT_TRUE(m_cHost.IsValid()) << m_cHost.Error();
        m_cHost.MakeCurrent();
        OrlTextureText::DestroyFont();
    }
    void TearDown() override
    {
        m_cHost.MakeCurrent();
        OrlTextureText::DestroyFont();
    }

    QImage DrawText(OrlTextureText& cText, const std::string& strText, float fX, float fY, float fLimit)
    {
        return m_cHost.Draw([&] { DrawAt(cText, strText, fX, fY, fLimit, c_nWidth, c_nHeight); });
    }

    dvtest::GlWindowHost m_cHost{c_nWidth, c_nHeight};
};
} // namespace

TEST_F(TextureTextWindow, DrawnTextHasTheMeasuredWidthAndEachAlignmentsOffset)
{
    m_cHost.MakeCurrent();
    ASSERT_TRUE(Initialize(Bytes(OpaqueFont())));
    OrlTextureText cText;
    cText.SetSize(32.0f);
    cText.SetUseTranslation(false);
    const float fWidth = cText.GetStringWidth("ab.");
    ASSERT_FLOAT_EQ(fWidth, 80.0f);
    for (int nAlign = 0; nAlign <= 11; ++nAlign)
    {
        cText.SetAlignment(static_cast<ETextAlign>(nAlign));
        float fX = 0.0f;
        float fY = 0.0f;
        float fW = 0.0f;
        float fH = 0.0f;
        cText.GetAlignBounds("ab.", fX, fY, fW, fH);
        const QImage cGrab = DrawText(cText, "ab.", 128.0f, 48.0f, 0.0f);
        ASSERT_FALSE(cGrab.isNull()) << m_cHost.Error();
        const SInk sInk = InkOf(cGrab);
        ASSERT_TRUE(sInk.m_bAny) << "alignment " << nAlign;
        // The opaque glyphs fill the text box: its edges to a pixel (0.19 x 32 is no whole pixel).
        EXPECT_NEAR(sInk.m_nRight - sInk.m_nLeft, fWidth, 1.0) << "alignment " << nAlign;
        EXPECT_NEAR(sInk.m_nTop - sInk.m_nBottom, 32.0, 1.0) << "alignment " << nAlign;
        EXPECT_NEAR(sInk.m_nLeft, 128.0f + fX, 1.0) << "alignment " << nAlign;
        EXPECT_NEAR(sInk.m_nBottom, 48.0f + fY, 1.0) << "alignment " << nAlign;
    }
}

TEST_F(TextureTextWindow, CodesWithoutWidthAreDrawnAndAnEmptyStringDrawsNothing)
{
    m_cHost.MakeCurrent();
    ASSERT_TRUE(Initialize(Bytes(OpaqueFont())));
    OrlTextureText cText;
    cText.SetSize(32.0f);
    cText.SetUseTranslation(false);
    // Code 200 has a glyph but no width: it is drawn all the same, from the origin.
    EXPECT_EQ(cText.GetStringWidth("\xC8"), 0.0f);
    const SInk sInk = InkOf(DrawText(cText, "\xC8", 40.0f, 20.0f, 0.0f));
    ASSERT_TRUE(sInk.m_bAny);
    EXPECT_EQ(sInk.m_nLeft, 40);
    EXPECT_EQ(sInk.m_nRight, 72);
    EXPECT_EQ(sInk.m_nBottom, 20);
    // 'x' has no glyph and moves nothing: "axb" draws as "ab".
    EXPECT_TRUE(DrawText(cText, "axb", 40.0f, 20.0f, 0.0f) == DrawText(cText, "ab", 40.0f, 20.0f, 0.0f));
    dvtest::SysApp().Clear();
    EXPECT_FALSE(InkOf(DrawText(cText, "", 40.0f, 20.0f, 0.0f)).m_bAny);
    EXPECT_TRUE(dvtest::SysApp().Messages().empty());
}

// A label is one array of corners in memory: drawn while the caller has a buffer object bound and its own
// arrays set, it draws the same pixels and leaves the caller's arrays, pointers and buffer as they were.
TEST_F(TextureTextWindow, TheCallersArraysAndBufferStayAsTheyWereAndDoNotChangeTheText)
{
    m_cHost.MakeCurrent();
    ASSERT_TRUE(Initialize(Bytes(OpaqueFont())));
    OrlTextureText cText;
    cText.SetSize(32.0f);
    cText.SetUseTranslation(false);
    const QImage cPlain = DrawText(cText, "ab.b", 20.0f, 30.0f, 0.0f);
    ASSERT_TRUE(InkOf(cPlain).m_bAny);

    const std::vector<float> vJunk(64, 1e6f);
    GLuint uiBuffer = 0;
    GLint nBound = 0;
    GLint nStride = -1;
    GLvoid* pPointer = nullptr;
    GLboolean bVertexOn = GL_FALSE;
    GLboolean bTexCoordOn = GL_TRUE;
    const QImage cWithBuffer = m_cHost.Draw(
        [&]
        {
            glGenBuffers(1, &uiBuffer);
            glBindBuffer(GL_ARRAY_BUFFER, uiBuffer);
            glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vJunk.size() * sizeof(float)), vJunk.data(),
                         GL_STATIC_DRAW);
            glEnableClientState(GL_VERTEX_ARRAY);
            glVertexPointer(2, GL_FLOAT, 12, reinterpret_cast<const GLvoid*>(8));
            DrawAt(cText, "ab.b", 20.0f, 30.0f, 0.0f, c_nWidth, c_nHeight);
            glGetIntegerv(GL_ARRAY_BUFFER_BINDING, &nBound);
            glGetIntegerv(GL_VERTEX_ARRAY_STRIDE, &nStride);
            glGetPointerv(GL_VERTEX_ARRAY_POINTER, &pPointer);
            bVertexOn = glIsEnabled(GL_VERTEX_ARRAY);
            bTexCoordOn = glIsEnabled(GL_TEXTURE_COORD_ARRAY);
            glDisableClientState(GL_VERTEX_ARRAY);
            glBindBuffer(GL_ARRAY_BUFFER, 0);
            glDeleteBuffers(1, &uiBuffer);
        });
    EXPECT_TRUE(cWithBuffer == cPlain);
    EXPECT_EQ(nBound, static_cast<GLint>(uiBuffer));
    EXPECT_EQ(nStride, 12);
    EXPECT_EQ(pPointer, reinterpret_cast<GLvoid*>(8));
    EXPECT_EQ(bVertexOn, GL_TRUE);
    EXPECT_EQ(bTexCoordOn, GL_FALSE);
}

TEST_F(TextureTextWindow, TheProgramsFontDrawsReadableLabelsAsTheReference)
{
    m_cHost.MakeCurrent();
    std::string strReason;
    ASSERT_TRUE(OrlTextureText::InitializeFromFile(c_strFontPath, strReason)) << strReason;
    OrlTextureText cText;
    cText.SetUseTranslation(false);
    const QImage cGrab = m_cHost.Draw(
        [&]
        {
            OrlTextureText::StartFlatProjection(c_nWidth, c_nHeight);
            cText.PrepareForDrawing(true);
            glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
            cText.SetSize(32.0f);
            cText.SetAlignment(TEXT_ALIGN_BOTTOM_LEFT);
            glLoadIdentity();
            glTranslatef(4.0f, 58.0f, 0.0f);
            cText.Draw("Branch 12 (g)", 0.0f);
            glColor4f(1.0f, 0.8f, 0.2f, 1.0f);
            cText.SetSize(16.0f);
            cText.SetAlignment(TEXT_ALIGN_BASELINE_RIGHT);
            glLoadIdentity();
            glTranslatef(250.0f, 30.0f, 0.0f);
            cText.Draw("Leaf mesh: 4,096 tris", 0.0f);
            glColor4f(0.5f, 1.0f, 0.5f, 1.0f);
            cText.SetSize(12.0f);
            cText.SetAlignment(TEXT_ALIGN_TOP_LEFT);
            glLoadIdentity();
            glTranslatef(4.0f, 14.0f, 0.0f);
            cText.Draw("\xC0 la fa\xE7on: 12\xB0 \xB1 0.5", 0.0f);
            OrlTextureText::EndFlatProjection();
        });
    ASSERT_FALSE(cGrab.isNull()) << m_cHost.Error();
    EXPECT_TRUE(dvtest::GlReferenceImage("framework/texture_text_labels", 2).Matches(cGrab));
}

TEST_F(TextureTextWindow, RealGlyphsStayInsideTheTextBoxAndFillItsWidth)
{
    m_cHost.MakeCurrent();
    std::string strReason;
    ASSERT_TRUE(OrlTextureText::InitializeFromFile(c_strFontPath, strReason)) << strReason;
    OrlTextureText cText;
    cText.SetSize(40.0f);
    cText.SetUseTranslation(false);
    for (const ETextAlign eAlign : {TEXT_ALIGN_BOTTOM_LEFT, TEXT_ALIGN_MIDDLE_CENTER, TEXT_ALIGN_TOP_RIGHT})
    {
        cText.SetAlignment(eAlign);
        float fX = 0.0f;
        float fY = 0.0f;
        float fW = 0.0f;
        float fH = 0.0f;
        cText.GetAlignBounds("HgjH", fX, fY, fW, fH);
        const SInk sInk = InkOf(DrawText(cText, "HgjH", 128.0f, 48.0f, 0.0f));
        ASSERT_TRUE(sInk.m_bAny) << eAlign;
        const float fLeft = 128.0f + fX;
        const float fBottom = 48.0f + fY;
        EXPECT_GE(sInk.m_nLeft, fLeft - 1.0f) << eAlign;
        EXPECT_LE(sInk.m_nRight, fLeft + fW + 1.0f) << eAlign;
        EXPECT_GE(sInk.m_nBottom, fBottom - 1.0f) << eAlign;
        EXPECT_LE(sInk.m_nTop, fBottom + fH + 1.0f) << eAlign;
        // Only the side bearings of the two H stay blank.
        EXPECT_GT(sInk.m_nRight - sInk.m_nLeft, 0.8f * fW) << eAlign;
        // The descenders reach below the baseline at 0.19 of the size.
        EXPECT_LT(sInk.m_nBottom, fBottom + 0.19f * fH - 2.0f) << eAlign;
    }
}

TEST_F(TextureTextWindow, ALimitedStringDrawsExactlyItsDottedPrefix)
{
    m_cHost.MakeCurrent();
    std::string strReason;
    ASSERT_TRUE(OrlTextureText::InitializeFromFile(c_strFontPath, strReason)) << strReason;
    OrlTextureText cText;
    cText.SetSize(32.0f);
    cText.SetUseTranslation(false);
    const float fFour = cText.GetStringWidth("abcd");
    const float fThree = cText.GetStringWidth("abc");
    const float fLimit = (fThree + fFour) / 2.0f;
    ASSERT_EQ(cText.GetLimitedText("abcdef", fLimit), "a...");
    const QImage cLimited = DrawText(cText, "abcdef", 8.0f, 30.0f, fLimit);
    const QImage cDots = DrawText(cText, "a...", 8.0f, 30.0f, 0.0f);
    const QImage cWhole = DrawText(cText, "abcdef", 8.0f, 30.0f, 0.0f);
    ASSERT_FALSE(cLimited.isNull()) << m_cHost.Error();
    EXPECT_TRUE(cLimited == cDots);
    EXPECT_FALSE(cLimited == cWhole);
    // The dotted text stays within the limit.
    EXPECT_LE(InkOf(cLimited).m_nRight, 8.0f + fLimit);
}

TEST_F(TextureTextWindow, LaidOutQuadsAtAnOriginDrawWhatDrawDrawsTranslatedThere)
{
    m_cHost.MakeCurrent();
    std::string strReason;
    ASSERT_TRUE(OrlTextureText::InitializeFromFile(c_strFontPath, strReason)) << strReason;
    OrlTextureText cText;
    cText.SetUseTranslation(false);
    cText.SetSize(20.0f);
    const OrlBox2 cView(OrlVec2(0.0f, 0.0f), OrlVec2(c_nWidth, c_nHeight));
    struct SCase
    {
        const char* m_pszText;
        ETextAlign m_eAlign;
        float m_fLimit;
    };
    for (const SCase& sCase : {SCase{"Branch 12 (g)", TEXT_ALIGN_BOTTOM_CENTER, 0.0f},
                               SCase{"Leaf mesh: 4,096 tris", TEXT_ALIGN_TOP_RIGHT, 0.0f},
                               SCase{"A long name cut short", TEXT_ALIGN_MIDDLE_LEFT, 90.0f},
                               // More glyphs than Draw sends in one run.
                               SCase{"0123456789abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ"
                                     "0123456789abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ",
                                     TEXT_ALIGN_BOTTOM_CENTER, 0.0f}})
    {
        SCOPED_TRACE(sCase.m_pszText);
        cText.SetAlignment(sCase.m_eAlign);
        const QImage cDrawn = DrawText(cText, sCase.m_pszText, 130.3f, 47.6f, sCase.m_fLimit);
        const QImage cLaidOut = m_cHost.Draw(
            [&]
            {
                OrlTextureText::StartFlatProjection(c_nWidth, c_nHeight);
                cText.PrepareForDrawing(true);
                std::vector<OrlQuadCorner> vCorners;
                cText.LayOut(sCase.m_pszText, sCase.m_fLimit, 130.3f, 47.6f, vCorners);
                OrlDrawBatch cBatch;
                cBatch.Begin(cView, c_nWidth, c_nHeight);
                cBatch.AddQuads(OrlTextureText::GetFontTexture(), false, {{1.0f, 1.0f, 1.0f, 1.0f}},
                                vCorners.data(), vCorners.size() / 4);
                cBatch.Draw();
                OrlTextureText::EndFlatProjection();
            });
        ASSERT_FALSE(cDrawn.isNull()) << m_cHost.Error();
        EXPECT_TRUE(InkOf(cDrawn).m_bAny);
        EXPECT_EQ(dvtest::GlReferenceImage::DifferingPixels(cDrawn, cLaidOut, 0), 0);
    }
}
