#include "framework/OrlTextureText.h"

#include "framework/OrlConsole.h"
#include "framework/OrlDrawBatch.h"
#include "framework/OrlFontFile.h"
#include "framework/OrlPrimitives.h"
#include "platform/file/OrlReadFile.h"

// Before Qt's OpenGL header includes GL's, so that the entry points past 1.1 are declared.
#define GL_GLEXT_PROTOTYPES
#include <QOpenGLContext>

#include <GL/gl.h>
#include <GL/glu.h>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace
{
// No font file comes near this; a larger file is refused before it is read.
constexpr long long c_nMaxFontFileBytes = 64ll << 20;
// Added to both v coordinates of every glyph (not to u).
constexpr float c_fGlyphVOffset = 1.0f / 512.0f;
constexpr int c_nLists = 256;

// The text's offset for each alignment, in multiples of its width and its height.
struct SAlignOffset
{
    float m_fWidths;
    float m_fHeights;
};
constexpr SAlignOffset c_asAlignOffsets[12] = {{0.0f, -1.0f},  {-0.5f, -1.0f},  {-1.0f, -1.0f},  // top
                                               {0.0f, -0.5f},  {-0.5f, -0.5f},  {-1.0f, -0.5f},  // middle
                                               {0.0f, -0.19f}, {-0.5f, -0.19f}, {-1.0f, -0.19f}, // baseline
                                               {0.0f, 0.0f},   {-0.5f, 0.0f},   {-1.0f, 0.0f}};  // bottom

// The process-wide font and the GL names that wait for a context to be deleted in. GUI thread only;
// never destroyed, so that objects that outlive main can still queue.
OrlTextureTextDef::SFontAttributes& Font()
{
    static auto* s_pFont = new OrlTextureTextDef::SFontAttributes();
    return *s_pFont;
}

struct SDeleteQueue
{
    std::vector<std::uint32_t> m_vTextures;
    std::vector<std::uint32_t> m_vListBases;
};

SDeleteQueue& DeleteQueue()
{
    static auto* s_pQueue = new SDeleteQueue();
    return *s_pQueue;
}

bool HasCurrentContext()
{
    return QOpenGLContext::currentContext() != nullptr;
}

void PrintNotInitialized()
{
    OrlPrint("<error> OrlTextureText is not initialized.\n");
}

// Deletes the queued names when a context is current.
void DeleteQueued()
{
    if (!HasCurrentContext())
        return;
    SDeleteQueue& sQueue = DeleteQueue();
    for (const std::uint32_t uiTexture : sQueue.m_vTextures)
    {
        const GLuint uiName = uiTexture;
        glDeleteTextures(1, &uiName);
    }
    for (const std::uint32_t uiBase : sQueue.m_vListBases)
        glDeleteLists(uiBase, c_nLists);
    sQueue.m_vTextures.clear();
    sQueue.m_vListBases.clear();
}

// The signed reading of the byte: codes 0 to 31 and 128 to 255 have no width.
bool HasWidth(char c)
{
    return static_cast<signed char>(c) > 31;
}

bool AtLeastGl12()
{
    const auto* pVersion = reinterpret_cast<const char*>(glGetString(GL_VERSION));
    int nMajor = 0;
    int nMinor = 0;
    if (pVersion == nullptr || std::sscanf(pVersion, "%d.%d", &nMajor, &nMinor) != 2)
        return false;
    return nMajor > 1 || (nMajor == 1 && nMinor >= 2);
}

// One list per code: a valid glyph's quad (none for an empty box) and the pen's advance; an invalid
// code's list is empty. 0 when GL gives no lists.
std::uint32_t CompileLists(const OrlTextureTextDef::SFontAttributes& sFont)
{
    const GLuint uiBase = glGenLists(c_nLists);
    if (uiBase == 0)
        return 0;
    const auto fSize = static_cast<float>(sFont.m_uiSize);
    for (int c = 0; c < c_nLists; ++c)
    {
        const OrlTextureTextDef::SGlyph& sGlyph = sFont.m_asGlyphs[c];
        glNewList(uiBase + static_cast<GLuint>(c), GL_COMPILE);
        if (sGlyph.m_bValid)
        {
            if (sGlyph.m_fLeft != sGlyph.m_fRight && sGlyph.m_fTop != sGlyph.m_fBottom)
            {
                const float fTop = sGlyph.m_fTop + c_fGlyphVOffset;
                const float fBottom = sGlyph.m_fBottom + c_fGlyphVOffset;
                glBegin(GL_QUADS);
                glNormal3f(0.0f, 0.0f, 1.0f);
                glTexCoord2f(sGlyph.m_fLeft, fBottom);
                glVertex3f(0.0f, 0.0f, 0.0f);
                glTexCoord2f(sGlyph.m_fRight, fBottom);
                glVertex3f(sGlyph.m_fAdvance, 0.0f, 0.0f);
                glTexCoord2f(sGlyph.m_fRight, fTop);
                glVertex3f(sGlyph.m_fAdvance, fSize, 0.0f);
                glTexCoord2f(sGlyph.m_fLeft, fTop);
                glVertex3f(0.0f, fSize, 0.0f);
                glEnd();
            }
            glTranslatef(sGlyph.m_fAdvance, 0.0f, 0.0f);
        }
        glEndList();
    }
    return uiBase;
}

// The quads of a string's glyphs, laid out as the string's lists lay them: each valid code's quad (none
// for an empty box) at the pen, the pen moved on by its advance; invalid codes draw and move nothing. The
// corners are placed at (fX, fY) + fScale x (pen, height), as a translation by (fX, fY) and a scale by
// fScale would place them, and given to fnCorner as (u, v, x, y) in GL_QUADS order. Returns the pen's
// final position, unscaled.
template <class FnCorner>
float LayOutGlyphs(const OrlTextureTextDef::SFontAttributes& sFont, const std::string& strText, float fX,
                   float fY, float fScale, FnCorner&& fnCorner)
{
    const auto fSize = static_cast<float>(sFont.m_uiSize);
    float fPen = 0.0f;
    for (const char c : strText)
    {
        const OrlTextureTextDef::SGlyph& sGlyph = sFont.m_asGlyphs[static_cast<unsigned char>(c)];
        if (!sGlyph.m_bValid)
            continue;
        if (sGlyph.m_fLeft != sGlyph.m_fRight && sGlyph.m_fTop != sGlyph.m_fBottom)
        {
            const float fTop = sGlyph.m_fTop + c_fGlyphVOffset;
            const float fBottom = sGlyph.m_fBottom + c_fGlyphVOffset;
            const float fRight = fPen + sGlyph.m_fAdvance;
            const float fX0 = fX + fScale * fPen;
            const float fX1 = fX + fScale * fRight;
            const float fY1 = fY + fScale * fSize;
            fnCorner(sGlyph.m_fLeft, fBottom, fX0, fY);
            fnCorner(sGlyph.m_fRight, fBottom, fX1, fY);
            fnCorner(sGlyph.m_fRight, fTop, fX1, fY1);
            fnCorner(sGlyph.m_fLeft, fTop, fX0, fY1);
        }
        fPen += sGlyph.m_fAdvance;
    }
    return fPen;
}

// The glyphs' quads as one draw. A list per glyph ends with a change of the matrix, which makes the driver
// draw every glyph on its own, and a glyph's vertices given one call at a time cost more than their
// drawing: one array of quads makes a label one draw. Returns the pen's final position, unscaled.
float DrawGlyphRun(const OrlTextureTextDef::SFontAttributes& sFont, const std::string& strText, float fX,
                   float fY, float fScale)
{
    // Texture coordinates and position of a corner, in GL_T2F_V3F's order; a label's corners are
    // gathered on the stack, and a string of more glyphs than it holds is drawn a run at a time.
    struct SCorner
    {
        float m_afValues[5];
    };
    constexpr std::size_t c_uiRunCorners = 4 * 64;
    std::array<SCorner, c_uiRunCorners> asCorners;
    std::size_t uiCorners = 0;
    bool bArrays = false;
    const auto DrawRun = [&asCorners, &uiCorners, &bArrays]()
    {
        if (!bArrays)
        {
            bArrays = true;
            glNormal3f(0.0f, 0.0f, 1.0f);
            // The pushed state holds the caller's arrays and array buffer: the corners are in memory.
            glPushClientAttrib(GL_CLIENT_VERTEX_ARRAY_BIT);
            glBindBuffer(GL_ARRAY_BUFFER, 0);
        }
        glInterleavedArrays(GL_T2F_V3F, 0, asCorners.data());
        glDrawArrays(GL_QUADS, 0, static_cast<GLsizei>(uiCorners));
        uiCorners = 0;
    };
    const float fPen = LayOutGlyphs(sFont, strText, fX, fY, fScale,
                                    [&](float fU, float fV, float fCornerX, float fCornerY)
                                    {
                                        asCorners[uiCorners++] = SCorner{{fU, fV, fCornerX, fCornerY, 0.0f}};
                                        if (uiCorners == c_uiRunCorners)
                                            DrawRun();
                                    });
    if (uiCorners != 0)
        DrawRun();
    if (bArrays)
        glPopClientAttrib();
    return fPen;
}

// What Draw and LayOut draw of a string: the characters the limit keeps, their alignment offset and the
// scale from the font's pixels.
struct SPlacedText
{
    std::string m_strDrawn;
    float m_fX = 0.0f;
    float m_fY = 0.0f;
    float m_fScale = 1.0f;
};

SPlacedText PlaceText(const OrlTextureText& cText, const OrlTextureTextDef::SFontAttributes& sFont,
                      const std::string& strText, float fLimit)
{
    SPlacedText sPlaced;
    sPlaced.m_fScale = cText.GetSize() / static_cast<float>(sFont.m_uiSize);
    sPlaced.m_strDrawn = cText.GetLimitedText(strText, fLimit);
    float fWidth = 0.0f;
    float fHeight = 0.0f;
    cText.GetAlignBounds(sPlaced.m_strDrawn, sPlaced.m_fX, sPlaced.m_fY, fWidth, fHeight);
    return sPlaced;
}

// The lists again after a flush; false without a context or lists.
bool EnsureLists()
{
    OrlTextureTextDef::SFontAttributes& sFont = Font();
    if (sFont.m_uiListBase == 0 && HasCurrentContext())
        sFont.m_uiListBase = CompileLists(sFont);
    return sFont.m_uiListBase != 0;
}

// The side of the texture that holds a side of the image: the next power of two. GLU would otherwise
// rescale the image to one, and its rescaling of two-channel rows loses rows; padding keeps every
// glyph's texels as they are. 0 when GL cannot hold it.
std::uint32_t TextureSide(std::uint32_t uiSide)
{
    GLint nMax = 0;
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &nMax);
    std::uint64_t uiPadded = 1;
    while (uiPadded < uiSide)
        uiPadded *= 2;
    return uiPadded <= static_cast<std::uint64_t>(std::max(nMax, 0)) ? static_cast<std::uint32_t>(uiPadded)
                                                                     : 0u;
}

// The coverage as a white luminance-alpha texture of the padded size (the padding transparent) with all
// its mipmap levels; 0 when GL refuses it.
std::uint32_t UploadTexture(const SFontFile& sFile, std::uint32_t uiTextureWidth,
                            std::uint32_t uiTextureHeight)
{
    std::vector<std::uint8_t> vPairs(std::size_t(uiTextureWidth) * uiTextureHeight * 2, 0);
    for (std::size_t i = 0; i < vPairs.size(); i += 2)
        vPairs[i] = 255;
    for (std::uint32_t y = 0; y < sFile.m_uiHeight; ++y)
    {
        const std::uint8_t* pRow = sFile.m_vImage.data() + std::size_t(y) * sFile.m_uiWidth;
        std::uint8_t* pPairs = vPairs.data() + std::size_t(y) * uiTextureWidth * 2;
        for (std::uint32_t x = 0; x < sFile.m_uiWidth; ++x)
            pPairs[2 * x + 1] = pRow[x];
    }
    GLint nBound = 0;
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &nBound);
    GLuint uiTexture = 0;
    glGenTextures(1, &uiTexture);
    glBindTexture(GL_TEXTURE_2D, uiTexture);
    // Rows of two bytes a pixel are packed tightly: with GL's default alignment of 4 a row of one pixel
    // would be read past the end of the pixels.
    glPushClientAttrib(GL_CLIENT_PIXEL_STORE_BIT);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
    glPixelStorei(GL_UNPACK_SKIP_ROWS, 0);
    glPixelStorei(GL_UNPACK_SKIP_PIXELS, 0);
    const GLint nResult = gluBuild2DMipmaps(GL_TEXTURE_2D, 4, static_cast<GLint>(uiTextureWidth),
                                            static_cast<GLint>(uiTextureHeight), GL_LUMINANCE_ALPHA,
                                            GL_UNSIGNED_BYTE, vPairs.data());
    glPopClientAttrib();
    if (nResult != 0)
    {
        glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(nBound));
        glDeleteTextures(1, &uiTexture);
        return 0;
    }
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    const GLint nWrap = AtLeastGl12() ? GL_CLAMP_TO_EDGE : GL_CLAMP;
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, nWrap);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, nWrap);
    glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(nBound));
    return uiTexture;
}
} // namespace

const OrlTextureTextDef::SFontAttributes& OrlTextureTextDef::FontAttributes()
{
    return Font();
}

OrlTextureText::OrlTextureText()
{
    m_cDef.m_pText = this;
}

OrlTextureText::OrlTextureText(const OrlTextureText& cOther) : OrlBaseText(cOther), m_cDef(cOther.m_cDef)
{
    m_cDef.m_pText = this;
}

OrlTextureText& OrlTextureText::operator=(const OrlTextureText& cOther)
{
    m_cDef = cOther.m_cDef;
    m_cDef.m_pText = this;
    return *this;
}

OrlTextureText::~OrlTextureText() = default;

bool OrlTextureText::Initialize(const char* pData, unsigned int uiLength)
{
    OrlTextureTextDef::SFontAttributes& sFont = Font();
    if (sFont.m_bInitialized)
        return true;
    if (!HasCurrentContext())
        return false;
    SFontFile sFile;
    std::string strReason;
    if (!ReadFontFile(reinterpret_cast<const std::uint8_t*>(pData), uiLength, sFile, strReason))
        return false;
    DeleteQueued();

    OrlTextureTextDef::SFontAttributes sBuilt;
    sBuilt.m_uiWidth = sFile.m_uiWidth;
    sBuilt.m_uiHeight = sFile.m_uiHeight;
    sBuilt.m_uiSize = sFile.m_uiSize;
    const std::uint32_t uiTextureWidth = TextureSide(sFile.m_uiWidth);
    const std::uint32_t uiTextureHeight = TextureSide(sFile.m_uiHeight);
    if (uiTextureWidth == 0 || uiTextureHeight == 0)
        return false;
    // Divided by the texture's sides, which are the image's unless it was padded.
    const auto fWidth = static_cast<float>(uiTextureWidth);
    const auto fHeight = static_cast<float>(uiTextureHeight);
    for (int c = 0; c < c_nLists; ++c)
    {
        const SFontGlyph& sRecord = sFile.m_asGlyphs[c];
        OrlTextureTextDef::SGlyph& sGlyph = sBuilt.m_asGlyphs[c];
        sGlyph.m_fLeft = static_cast<float>(sRecord.m_uiLeft) / fWidth;
        sGlyph.m_fRight = static_cast<float>(sRecord.m_uiRight) / fWidth;
        sGlyph.m_fTop = static_cast<float>(sRecord.m_uiTop) / fHeight;
        sGlyph.m_fBottom = static_cast<float>(sRecord.m_uiBottom) / fHeight;
        sGlyph.m_bValid = sRecord.m_nValid != 0;
        sGlyph.m_fAdvance = static_cast<float>(sFile.m_uiSize) * sRecord.m_fAdvance;
    }
    sBuilt.m_uiTexture = UploadTexture(sFile, uiTextureWidth, uiTextureHeight);
    if (sBuilt.m_uiTexture == 0)
        return false;
    sBuilt.m_uiListBase = CompileLists(sBuilt);
    if (sBuilt.m_uiListBase == 0)
    {
        const GLuint uiTexture = sBuilt.m_uiTexture;
        glDeleteTextures(1, &uiTexture);
        return false;
    }
    sBuilt.m_bInitialized = true;
    sBuilt.m_uiGeneration = sFont.m_uiGeneration + 1;
    sFont = sBuilt;
    return true;
}

bool OrlTextureText::InitializeFromFile(const std::string& strPath, std::string& strReason)
{
    if (IsInitialized())
        return true;
    std::string strBytes;
    if (!OrlReadRegularFile(strPath, c_nMaxFontFileBytes, strBytes, strReason))
        return false;
    SFontFile sFile;
    if (!ReadFontFile(reinterpret_cast<const std::uint8_t*>(strBytes.data()), strBytes.size(), sFile,
                      strReason))
        return false;
    if (!Initialize(strBytes.data(), static_cast<unsigned int>(strBytes.size())))
    {
        strReason = HasCurrentContext() ? "OpenGL refused its texture or display lists"
                                        : "no OpenGL context is current";
        return false;
    }
    return true;
}

bool OrlTextureText::IsInitialized()
{
    return Font().m_bInitialized;
}

void OrlTextureText::PrepareForDrawing(bool bTexturing) const
{
    const OrlTextureTextDef::SFontAttributes& sFont = Font();
    if (!sFont.m_bInitialized)
    {
        PrintNotInitialized();
        return;
    }
    EnsureLists();
    glEnable(GL_BLEND);
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE);
    if (bTexturing)
        glEnable(GL_TEXTURE_2D);
    glBindTexture(GL_TEXTURE_2D, sFont.m_uiTexture);
    // Once for every string drawn after this: a change of a texture's state, even to the same value,
    // makes the driver check the texture again at the next draw.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glListBase(sFont.m_uiListBase);
}

void OrlTextureText::Draw(const std::string& strText, float fLimit)
{
    const OrlTextureTextDef::SFontAttributes& sFont = Font();
    if (!sFont.m_bInitialized)
    {
        PrintNotInitialized();
        return;
    }
    if (strText.empty())
        return;
    if (sFont.m_uiListBase == 0)
    {
        // Flushed since the last PrepareForDrawing: the list base set then names deleted lists.
        if (!EnsureLists())
            return;
        glListBase(sFont.m_uiListBase);
    }
    const SPlacedText sPlaced = PlaceText(*this, sFont, strText, fLimit);
    if (m_cDef.m_bUseTranslation)
    {
        // The alignment, the scale and the pen's advance stay on the matrix for what the caller draws next.
        glTranslatef(sPlaced.m_fX, sPlaced.m_fY, 0.0f);
        glScalef(sPlaced.m_fScale, sPlaced.m_fScale, 1.0f);
        glTranslatef(DrawGlyphRun(sFont, sPlaced.m_strDrawn, 0.0f, 0.0f, 1.0f), 0.0f, 0.0f);
    }
    else
    {
        DrawGlyphRun(sFont, sPlaced.m_strDrawn, sPlaced.m_fX, sPlaced.m_fY, sPlaced.m_fScale);
    }
}

void OrlTextureText::LayOut(const std::string& strText, float fLimit, float fX, float fY,
                            std::vector<OrlQuadCorner>& vCorners) const
{
    const OrlTextureTextDef::SFontAttributes& sFont = Font();
    if (!sFont.m_bInitialized)
    {
        PrintNotInitialized();
        return;
    }
    const SPlacedText sPlaced = PlaceText(*this, sFont, strText, fLimit);
    LayOutGlyphs(sFont, sPlaced.m_strDrawn, sPlaced.m_fX, sPlaced.m_fY, sPlaced.m_fScale,
                 [&](float fU, float fV, float fCornerX, float fCornerY) {
                     vCorners.push_back(OrlQuadCorner{fU, fV, fX + fCornerX, fY + fCornerY});
                 });
}

std::uint32_t OrlTextureText::GetFontTexture()
{
    return Font().m_uiTexture;
}

void OrlTextureText::DrawLimited(float fLimit, const std::string& strText)
{
    Draw(strText, fLimit);
}

void OrlTextureText::DrawCentered(const std::string& strText)
{
    const ETextAlign eAlignment = m_cDef.m_eAlignment;
    m_cDef.m_eAlignment = TEXT_ALIGN_MIDDLE_CENTER;
    Draw(strText, 0.0f);
    m_cDef.m_eAlignment = eAlignment;
}

float OrlTextureText::GetStringWidth(const std::string& strText) const
{
    const OrlTextureTextDef::SFontAttributes& sFont = Font();
    if (!sFont.m_bInitialized)
    {
        PrintNotInitialized();
        return 0.0f;
    }
    float fPixels = 0.0f;
    for (const char c : strText)
        if (HasWidth(c))
            fPixels += sFont.m_asGlyphs[static_cast<unsigned char>(c)].m_fAdvance;
    return fPixels * (m_cDef.m_fSize / static_cast<float>(sFont.m_uiSize));
}

std::string OrlTextureText::GetLimitedText(const std::string& strText, float fLimit) const
{
    const OrlTextureTextDef::SFontAttributes& sFont = Font();
    if (!(fLimit > 0.0f) || !sFont.m_bInitialized)
        return strText;
    const float fScale = m_cDef.m_fSize / static_cast<float>(sFont.m_uiSize);
    float fSum = 0.0f;
    for (std::size_t i = 0; i < strText.size(); ++i)
    {
        const char c = strText[i];
        if (HasWidth(c))
            fSum += fScale * sFont.m_asGlyphs[static_cast<unsigned char>(c)].m_fAdvance;
        if (!(fSum < fLimit))
        {
            std::string strKept = strText.substr(0, i + 1);
            const std::size_t nDots = std::min<std::size_t>(strKept.size(), 3);
            std::fill(strKept.end() - static_cast<std::ptrdiff_t>(nDots), strKept.end(), '.');
            return strKept;
        }
    }
    return strText;
}

void OrlTextureText::GetAlignBounds(const std::string& strText, float& fX, float& fY, float& fWidth,
                                    float& fHeight) const
{
    fWidth = GetStringWidth(strText);
    fHeight = m_cDef.m_fSize;
    // Any other value acts as bottom left.
    const auto nAlignment = static_cast<unsigned int>(m_cDef.m_eAlignment);
    const SAlignOffset& sOffset = c_asAlignOffsets[nAlignment < 12 ? nAlignment : 9u];
    fX = sOffset.m_fWidths * fWidth;
    fY = sOffset.m_fHeights * fHeight;
}

OrlBox3 OrlTextureText::GetExtents(const std::string& strText) const
{
    float fX = 0.0f;
    float fY = 0.0f;
    float fWidth = 0.0f;
    float fHeight = 0.0f;
    GetAlignBounds(strText, fX, fY, fWidth, fHeight);
    return OrlBox3(OrlVec3(fX, fY, -0.01f), OrlVec3(fX + fWidth, fY + fHeight, 0.01f));
}

void OrlTextureText::SetStyle(bool, bool, bool) {}

void OrlTextureText::GetStyle(bool&, bool&, bool&) const {}

void OrlTextureText::SetFont(ETextFont) {}

ETextFont OrlTextureText::GetFont() const
{
    return TEXT_FONT_DEFAULT;
}

void OrlTextureText::Release() {}

void OrlTextureText::StartFlatProjection(unsigned int uiWidth, unsigned int uiHeight)
{
    glPushAttrib(GL_ENABLE_BIT | GL_TRANSFORM_BIT);
    glMatrixMode(GL_PROJECTION);
    glPushMatrix();
    glLoadIdentity();
    gluOrtho2D(0.0, static_cast<GLdouble>(uiWidth), 0.0, static_cast<GLdouble>(uiHeight));
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    glLoadIdentity();
    glEnable(GL_TEXTURE_2D);
    glEnable(GL_BLEND);
    glDisable(GL_DEPTH_TEST);
}

void OrlTextureText::EndFlatProjection()
{
    glMatrixMode(GL_PROJECTION);
    glPopMatrix();
    glMatrixMode(GL_MODELVIEW);
    glPopMatrix();
    glPopAttrib();
}

void OrlTextureText::FlushCache(bool bDeleteLists)
{
    OrlTextureTextDef::SFontAttributes& sFont = Font();
    if (bDeleteLists && sFont.m_uiListBase != 0)
    {
        DeleteQueue().m_vListBases.push_back(sFont.m_uiListBase);
        sFont.m_uiListBase = 0;
    }
    DeleteQueued();
}

void OrlTextureText::DestroyFont()
{
    OrlTextureTextDef::SFontAttributes& sFont = Font();
    if (sFont.m_uiTexture != 0)
        DeleteQueue().m_vTextures.push_back(sFont.m_uiTexture);
    if (sFont.m_uiListBase != 0)
        DeleteQueue().m_vListBases.push_back(sFont.m_uiListBase);
    const std::uint32_t uiGeneration = sFont.m_uiGeneration;
    sFont = OrlTextureTextDef::SFontAttributes();
    sFont.m_uiGeneration = uiGeneration + 1;
    DeleteQueued();
}
