/*
 * Turns repeated labels into single atlas quads in three steps that share m_mapEntries, the
 * shelves and the pending lists. BeginFrame checks context, font and GL state, sets m_bUsable and
 * makes room in the atlas. AddText looks a label up by a byte key: the first sighting leaves an
 * entry, a sighting in a later frame reserves a place and queues the glyph corners, and later ones
 * reuse the image. RenderPending draws the queue into the staging texture and copies it into the
 * atlas. Image quads enter the batch before their pixels exist, so RenderPending must run between
 * the last AddText and the batch's Draw.
 */
#include "framework/OrlLabelCache.h"

// The entry points past GL 1.1 (framebuffer objects, the array buffer) are declared with the header.
#define GL_GLEXT_PROTOTYPES
#include "framework/OrlDrawBatch.h"
#include "framework/OrlQuadArrays.h"
#include "framework/OrlTextureText.h"

#include <QOpenGLContext>
#include <QOpenGLFunctions>

#include <GL/gl.h>
#include <GL/glext.h>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace
{
// Frames an image, or a label seen once, stays remembered without being drawn.
constexpr std::uint64_t c_uiKeepImageFrames = 120;
constexpr std::uint64_t c_uiKeepSeenFrames = 16;
constexpr std::uint64_t c_uiSweepFrames = 16;
// Labels remembered at most; past that, new labels are drawn by their glyphs until a sweep.
constexpr std::size_t c_uiMaxEntries = 16384;
// Beyond this, a label's pixels are not worked out in int.
constexpr float c_fMaxCoordinate = 1.0e6f;
const std::array<float, 4> c_afWhite{{1.0f, 1.0f, 1.0f, 1.0f}};

// Appends the raw bytes of the value, so keys match on exact bit patterns: a label moved by a
// fraction of a pixel gets another key, and so do 0.0 and -0.0, which costs an extra entry but
// never a wrong match. T must be trivially copyable and free of padding, whose bytes would be
// arbitrary.
template <class T>
void AppendBytes(std::string& strKey, const T& value)
{
    char acBytes[sizeof(T)];
    std::memcpy(acBytes, &value, sizeof(T));
    strKey.append(acBytes, sizeof(T));
}

// For queries that yield a single value; one that yields more, such as GL_VIEWPORT, would write
// past nValue. A query GL rejects writes nothing, so the result is then 0.
GLint GetInteger(GLenum eName)
{
    GLint nValue = 0;
    glGetIntegerv(eName, &nValue);
    return nValue;
}
} // namespace

// A side below 16 is raised to 16. EnsureTargets may lower the side later to GL's largest texture,
// so m_nAtlasSide is final once the atlas exists.
OrlLabelCache::OrlLabelCache(int nAtlasSide) : m_nAtlasSide(std::max(nAtlasSide, 16)) {}

OrlLabelCache::~OrlLabelCache()
{
    Clear();
}

// Resets the bookkeeping in any case, but deletes GL objects when their own context is current,
// because the same numbers may name other objects elsewhere. m_pContext and the font generation
// stay, so the cache can go on in the same context: EnsureTargets makes new targets when a label
// next needs them.
void OrlLabelCache::Clear()
{
    if (m_pContext != nullptr && m_pContext == QOpenGLContext::currentContext())
    {
        if (m_uiFramebuffer != 0)
        {
            const GLuint uiFramebuffer = m_uiFramebuffer;
            glDeleteFramebuffers(1, &uiFramebuffer);
        }
        for (const std::uint32_t uiTexture : {m_uiTexture, m_uiStagingTexture})
        {
            const GLuint uiName = uiTexture;
            if (uiName != 0)
                glDeleteTextures(1, &uiName);
        }
    }
    m_uiFramebuffer = 0;
    m_uiTexture = 0;
    m_uiStagingTexture = 0;
    m_nStagingWidth = 0;
    m_nStagingHeight = 0;
    m_mapEntries.clear();
    m_vShelves.clear();
    m_nShelvesTop = 0;
    m_nDroppedArea = 0;
    m_vPending.clear();
    m_vPendingCorners.clear();
    m_bFullLastFrame = false;
}

namespace
{
// With alpha testing, an image's pixels are the fragments the test kept, their alpha stored in a byte;
// drawn, they must pass the test again, and the transparent ones fail it. So the test must be "greater
// than" a reference r such that the byte of any alpha just above r, round(255 x), is still above r.
bool AlphaTestKeepsImages()
{
    if (GetInteger(GL_ALPHA_TEST_FUNC) != GL_GREATER)
        return false;
    GLfloat fReference = 0.0f;
    glGetFloatv(GL_ALPHA_TEST_REF, &fReference);
    // Written as a negated range so that a reference that is not a number is refused too.
    if (!(fReference >= 0.0f && fReference < 1.0f))
        return false;
    // Finds the smallest byte an alpha just above the reference can round to. For 0.25: 63.75
    // rounds up to 64, and 64/255 = 0.251 is above 0.25, so images work. For 0.35: 89.25 rounds
    // down to 89, and 89/255 = 0.349 would fail the test when the image is drawn, so they are
    // refused. A reference of 0 is refused as well, since a tiny alpha becomes byte 0.
    const float fScaled = 255.0f * fReference;
    const float fWhole = std::floor(fScaled);
    const float fLowest = fWhole + (fScaled - fWhole >= 0.5f ? 1.0f : 0.0f);
    return fLowest / 255.0f > fReference;
}
} // namespace

// Reads the state as it stands at BeginFrame; the answer holds for the whole frame, so the caller
// must not change this state between BeginFrame and the batch's Draw.
bool OrlLabelCache::StateAllowsImages(int nViewWidth, int nViewHeight)
{
    GLint anViewport[4] = {0, 0, 0, 0};
    glGetIntegerv(GL_VIEWPORT, anViewport);
    std::copy(anViewport, anViewport + 4, m_anViewport.begin());
    // The staging texture uses the view's window positions and begins at (0, 0), so a viewport
    // with a negative origin would have pixels outside it. The size must equal the view's because
    // InView and the image quads count one unit as one pixel.
    if (anViewport[0] < 0 || anViewport[1] < 0 || anViewport[2] != nViewWidth || anViewport[3] != nViewHeight)
        return false;
    for (const GLenum eCapability : {GL_DEPTH_TEST, GL_STENCIL_TEST, GL_LIGHTING, GL_FOG, GL_COLOR_SUM,
                                     GL_COLOR_LOGIC_OP, GL_POLYGON_STIPPLE})
    {
        if (glIsEnabled(eCapability))
            return false;
    }
    if (glIsEnabled(GL_ALPHA_TEST) && !AlphaTestKeepsImages())
        return false;
    // Without blending, the transparent pixels around the glyphs would overwrite the view instead
    // of leaving it alone.
    if (!glIsEnabled(GL_BLEND))
        return false;
    if (GetInteger(GL_SAMPLE_BUFFERS) > 0 && glIsEnabled(GL_MULTISAMPLE))
        return false;
    if (GetInteger(GL_CURRENT_PROGRAM) != 0 || GetInteger(GL_ACTIVE_TEXTURE) != GL_TEXTURE0)
        return false;
    // With these factors a texel of (0, 0, 0, 0) adds nothing and keeps the view's colour whole.
    // The source alpha factor is left unchecked because it acts alike on a glyph's fragment and on
    // its copy in the image.
    if (GetInteger(GL_BLEND_SRC_RGB) != GL_SRC_ALPHA ||
        GetInteger(GL_BLEND_DST_RGB) != GL_ONE_MINUS_SRC_ALPHA ||
        GetInteger(GL_BLEND_EQUATION_RGB) != GL_FUNC_ADD ||
        GetInteger(GL_BLEND_EQUATION_ALPHA) != GL_FUNC_ADD)
        return false;
    // A transparent texel leaves the view's alpha as it is.
    const GLint nDstAlpha = GetInteger(GL_BLEND_DST_ALPHA);
    // For a source alpha of 0 both factors come to 1, so the old alpha is kept.
    if (nDstAlpha != GL_ONE && nDstAlpha != GL_ONE_MINUS_SRC_ALPHA)
        return false;
    GLint nMode = 0;
    glGetTexEnviv(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, &nMode);
    // Under modulation the white image quad yields the texel itself, with the label's colour
    // already in it.
    return nMode == GL_MODULATE;
}

void OrlLabelCache::BeginFrame(int nViewWidth, int nViewHeight)
{
    // Frame numbers begin at 1. AddText compares them to tell a label seen in an earlier frame
    // from one repeated within this frame, so BeginFrame must run once for each frame.
    ++m_uiFrame;
    m_sCounts = SFrameCounts();
    m_vPending.clear();
    m_vPendingCorners.clear();
    m_nViewWidth = nViewWidth;
    m_nViewHeight = nViewHeight;

    QOpenGLContext* pContext = QOpenGLContext::currentContext();
    const OrlTextureTextDef::SFontAttributes& sFont = OrlTextureTextDef::FontAttributes();
    // Images hold glyphs of one font generation and live in one context, so a change of either
    // makes all of them useless.
    if (pContext != m_pContext || sFont.m_uiGeneration != m_uiFontGeneration)
    {
        Clear();
        m_pContext = pContext;
        m_uiFontGeneration = sFont.m_uiGeneration;
    }
    else if (m_uiFramebuffer != 0 && (!glIsFramebuffer(m_uiFramebuffer) || !glIsTexture(m_uiTexture) ||
                                      !glIsTexture(m_uiStagingTexture)))
    {
        // Another context at the address of the one that made the atlas: its names are not ours.
        m_uiFramebuffer = 0;
        // The names are zeroed before Clear so that Clear finds nothing to delete; otherwise it
        // could delete objects that belong to the new context.
        m_uiTexture = 0;
        m_uiStagingTexture = 0;
        Clear();
    }
    // The order matters: the context is tested before it is used, and the GL state is queried
    // last, when a context is known to be current.
    m_bUsable = m_bEnabled && pContext != nullptr && sFont.m_bInitialized && nViewWidth > 0 &&
                nViewHeight > 0 && pContext->functions()->hasOpenGLFeature(QOpenGLFunctions::Framebuffers) &&
                StateAllowsImages(nViewWidth, nViewHeight);
    m_sCounts.m_bUsable = m_bUsable;

    // Places are given up here and not in AddText, because by then quads already in the batch may
    // point at them. At the start of a frame no quad of the new frame exists yet.
    if (m_bFullLastFrame)
    {
        // Make room: what the last frame did not draw goes, and when that is enough of the atlas, the
        // images left are made again as they are drawn.
        m_bFullLastFrame = false;
        // A keep of 1 spares what the last frame drew: in frame 50, a label last drawn in 49 stays
        // (49 + 1 is not below 50), and an image last drawn in 48 goes. Labels without an image
        // keep their usual span.
        Sweep(1);
        const long long nArea = static_cast<long long>(m_nAtlasSide) * m_nAtlasSide;
        // A quarter of the atlas must be held by dropped images: with a side of 2048 that is
        // 1048576 of 4194304 texels. Below that, making the remaining images again would win
        // little room, so the dropped area goes on adding up.
        if (m_nDroppedArea * 4 >= nArea)
        {
            // The entries stay with their last frame, so each label still shown counts as seen
            // before and gets a new image the next time it is drawn, without a frame of waiting.
            for (auto& prEntry : m_mapEntries)
                prEntry.second.m_bImage = false;
            m_vShelves.clear();
            m_nShelvesTop = 0;
            m_nDroppedArea = 0;
            ++m_uiResets;
        }
    }
    else if (m_uiFrame % c_uiSweepFrames == 0)
    {
        Sweep(c_uiKeepImageFrames);
    }
}

// Erases entries whose last frame plus their keep lies before the current frame. A label seen once
// in frame 10 is kept by the sweep in frame 16 and erased by the one in frame 32, since 10 + 16 <
// 32. An erased image does not free its place: the shelves only grow, so its area is added to
// m_nDroppedArea until BeginFrame empties the atlas.
void OrlLabelCache::Sweep(std::uint64_t uiKeepImageFrames)
{
    for (auto it = m_mapEntries.begin(); it != m_mapEntries.end();)
    {
        const SEntry& sEntry = it->second;
        const std::uint64_t uiKeep = sEntry.m_bImage ? uiKeepImageFrames : c_uiKeepSeenFrames;
        if (sEntry.m_uiLastFrame + uiKeep < m_uiFrame)
        {
            if (sEntry.m_bImage)
                m_nDroppedArea +=
                    static_cast<long long>(sEntry.m_sPlace.m_nWidth) * sEntry.m_sPlace.m_nHeight;
            it = m_mapEntries.erase(it);
        }
        else
        {
            ++it;
        }
    }
}

namespace
{
// A texture of the size, of four bytes a texel, sampled texel for texel.
GLuint MakeTexture(int nWidth, int nHeight)
{
    // Leaves the new texture bound; EnsureTargets puts the former binding back. The texels are
    // undefined until they are cleared or copied into.
    GLuint uiTexture = 0;
    glGenTextures(1, &uiTexture);
    glBindTexture(GL_TEXTURE_2D, uiTexture);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 0);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, nWidth, nHeight, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    return uiTexture;
}
} // namespace

// A nonzero m_uiFramebuffer means that atlas, staging texture and framebuffer all exist. May be
// called in the middle of a frame: the staging texture holds nothing between calls of
// RenderPending, so replacing it loses no image, and the atlas is left as it is.
bool OrlLabelCache::EnsureTargets()
{
    // The extent includes the viewport's origin: a viewport of 800 by 600 at (10, 20) needs 810 by
    // 620, as its pixels keep their window positions.
    const int nStagingWidth = m_anViewport[0] + m_anViewport[2];
    const int nStagingHeight = m_anViewport[1] + m_anViewport[3];
    if (m_uiFramebuffer != 0 && nStagingWidth <= m_nStagingWidth && nStagingHeight <= m_nStagingHeight)
        return true;
    const int nLargest = GetInteger(GL_MAX_TEXTURE_SIZE);
    if (nLargest <= 0 || nStagingWidth > nLargest || nStagingHeight > nLargest)
        return false;
    const GLint nBoundTexture = GetInteger(GL_TEXTURE_BINDING_2D);
    const GLint nDraw = GetInteger(GL_DRAW_FRAMEBUFFER_BINDING);
    const GLint nRead = GetInteger(GL_READ_FRAMEBUFFER_BINDING);
    if (m_uiTexture == 0)
    {
        // The clamped side is stored because Allocate and AddImageQuad must work with the atlas'
        // real size.
        m_nAtlasSide = std::min(m_nAtlasSide, nLargest);
        m_uiTexture = MakeTexture(m_nAtlasSide, m_nAtlasSide);
        m_vShelves.clear();
        m_nShelvesTop = 0;
    }
    // The view's pixels are drawn into the staging texture at the same window positions; a larger view
    // makes it again.
    if (m_uiFramebuffer != 0)
    {
        const GLuint uiFramebuffer = m_uiFramebuffer;
        const GLuint uiStaging = m_uiStagingTexture;
        glDeleteFramebuffers(1, &uiFramebuffer);
        glDeleteTextures(1, &uiStaging);
        m_uiFramebuffer = 0;
        m_uiStagingTexture = 0;
    }
    GLuint uiStaging = MakeTexture(nStagingWidth, nStagingHeight);
    glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(nBoundTexture));
    GLuint uiFramebuffer = 0;
    glGenFramebuffers(1, &uiFramebuffer);
    glBindFramebuffer(GL_FRAMEBUFFER, uiFramebuffer);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, uiStaging, 0);
    const bool bComplete = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    // Drawing and reading may have been bound to different framebuffers, so each is restored by
    // itself.
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, static_cast<GLuint>(nDraw));
    glBindFramebuffer(GL_READ_FRAMEBUFFER, static_cast<GLuint>(nRead));
    if (!bComplete)
    {
        glDeleteFramebuffers(1, &uiFramebuffer);
        glDeleteTextures(1, &uiStaging);
        // Not again in this context: the labels keep their glyphs.
        m_bEnabled = false;
        // Ends the use of images for the rest of this frame as well, so the following labels do
        // not repeat the attempt.
        m_bUsable = false;
        return false;
    }
    m_uiStagingTexture = uiStaging;
    m_uiFramebuffer = uiFramebuffer;
    m_nStagingWidth = nStagingWidth;
    m_nStagingHeight = nStagingHeight;
    return true;
}

// Packs images in shelves: rows of fixed height, filled from left to right. The first shelf that
// fits wins; single places are never given back.
bool OrlLabelCache::Allocate(int nWidth, int nHeight, int& nX, int& nY)
{
    if (nWidth > m_nAtlasSide || nHeight > m_nAtlasSide)
        return false;
    for (SShelf& sShelf : m_vShelves)
    {
        // The shelf may be taller than the image by at most a quarter plus 2, which limits the
        // wasted strip: an image 20 high accepts shelves of height 20 to 27 (20 + 5 + 2).
        // Otherwise a new shelf of exactly its height is opened.
        if (nHeight <= sShelf.m_nHeight && sShelf.m_nHeight <= nHeight + nHeight / 4 + 2 &&
            sShelf.m_nNextX + nWidth <= m_nAtlasSide)
        {
            nX = sShelf.m_nNextX;
            nY = sShelf.m_nY;
            sShelf.m_nNextX += nWidth;
            return true;
        }
    }
    if (m_nShelvesTop + nHeight > m_nAtlasSide)
        return false;
    m_vShelves.push_back(SShelf{m_nShelvesTop, nHeight, nWidth});
    nX = 0;
    nY = m_nShelvesTop;
    m_nShelvesTop += nHeight;
    return true;
}

// Maps the image's texels onto as many pixels: an image 50 wide at atlas column 100 spans 100/2048
// to 150/2048 in u and 50 units in x, at whole pixel positions. That match is what makes nearest
// sampling return the stored texels unchanged.
void OrlLabelCache::AddImageQuad(OrlDrawBatch& cBatch, const SEntry& sEntry) const
{
    const int nPixelX = sEntry.m_sPlace.m_nPixelX;
    const int nPixelY = sEntry.m_sPlace.m_nPixelY;
    const float fSide = static_cast<float>(m_nAtlasSide);
    const float fU0 = static_cast<float>(sEntry.m_sPlace.m_nAtlasX) / fSide;
    const float fU1 = static_cast<float>(sEntry.m_sPlace.m_nAtlasX + sEntry.m_sPlace.m_nWidth) / fSide;
    const float fV0 = static_cast<float>(sEntry.m_sPlace.m_nAtlasY) / fSide;
    const float fV1 = static_cast<float>(sEntry.m_sPlace.m_nAtlasY + sEntry.m_sPlace.m_nHeight) / fSide;
    const float fX0 = static_cast<float>(nPixelX);
    const float fX1 = static_cast<float>(nPixelX + sEntry.m_sPlace.m_nWidth);
    const float fY0 = static_cast<float>(nPixelY);
    const float fY1 = static_cast<float>(nPixelY + sEntry.m_sPlace.m_nHeight);
    // Counter-clockwise, as the glyph quads.
    const std::array<OrlQuadCorner, 4> asCorners{
        {OrlQuadCorner{fU0, fV0, fX0, fY0}, OrlQuadCorner{fU1, fV0, fX1, fY0},
         OrlQuadCorner{fU1, fV1, fX1, fY1}, OrlQuadCorner{fU0, fV1, fX0, fY1}}};
    cBatch.AddQuads(m_uiTexture, false, c_afWhite, asCorners.data(), 1);
}

void OrlLabelCache::AddText(OrlDrawBatch& cBatch, const OrlTextureText& cText, const std::string& strText,
                            float fLimit, float fX, float fY, const std::array<float, 4>& afColour,
                            std::vector<OrlQuadCorner>& vScratch)
{
    // vScratch must already hold the laid out label, four corners to a quad.
    const auto AddGlyphs = [&]()
    {
        ++m_sCounts.m_uiGlyphs;
        cBatch.AddQuads(OrlTextureText::GetFontTexture(), false, afColour, vScratch.data(),
                        vScratch.size() / 4);
    };
    vScratch.clear();
    const bool bPlaceable = std::isfinite(fX) && std::isfinite(fY) && std::fabs(fX) < c_fMaxCoordinate &&
                            std::fabs(fY) < c_fMaxCoordinate;
    // A position that is not finite or too large still goes through LayOut, but gets no key and no
    // entry.
    if (!m_bUsable || !bPlaceable)
    {
        cText.LayOut(strText, fLimit, fX, fY, vScratch);
        if (!vScratch.empty())
            AddGlyphs();
        return;
    }

    // The bytes after the text have a fixed length, so two different labels cannot form the same
    // key, even if a text holds a zero byte. m_strKey is a member so that its storage is reused
    // from label to label.
    m_strKey.assign(strText);
    m_strKey.push_back('\0');
    AppendBytes(m_strKey, fLimit);
    AppendBytes(m_strKey, cText.GetSize());
    AppendBytes(m_strKey, static_cast<int>(cText.GetAlignment()));
    AppendBytes(m_strKey, afColour);
    AppendBytes(m_strKey, fX);
    AppendBytes(m_strKey, fY);

    const auto InView = [this](int nX0, int nY0, int nWidth, int nHeight)
    { return nX0 >= 0 && nY0 >= 0 && nX0 + nWidth <= m_nViewWidth && nY0 + nHeight <= m_nViewHeight; };

    const auto it = m_mapEntries.find(m_strKey);
    if (it != m_mapEntries.end() && it->second.m_bImage)
    {
        SEntry& sEntry = it->second;
        sEntry.m_uiLastFrame = m_uiFrame;
        // The view may have become smaller since the image was made. The label then falls through
        // to its glyph quads, while the entry keeps its image for when it fits again.
        if (InView(sEntry.m_sPlace.m_nPixelX, sEntry.m_sPlace.m_nPixelY, sEntry.m_sPlace.m_nWidth,
                   sEntry.m_sPlace.m_nHeight))
        {
            ++m_sCounts.m_uiImages;
            AddImageQuad(cBatch, sEntry);
            return;
        }
    }

    cText.LayOut(strText, fLimit, fX, fY, vScratch);
    // A label without glyphs adds nothing to the batch, the counts or the entries.
    if (vScratch.empty())
        return;
    if (it == m_mapEntries.end())
    {
        // Seen for the first time: drawn by its glyphs, and given an image if it comes again.
        if (m_mapEntries.size() < c_uiMaxEntries)
        {
            SEntry sEntry;
            sEntry.m_uiLastFrame = m_uiFrame;
            m_mapEntries.emplace(m_strKey, sEntry);
        }
        AddGlyphs();
        return;
    }
    SEntry& sEntry = it->second;
    // Must be read before the last frame is overwritten. The same label drawn twice in its first
    // frame is not seen before the second time, so both go by glyphs; in the next frame the first
    // call makes the image and the second call reuses it.
    const bool bSeenBefore = sEntry.m_uiLastFrame < m_uiFrame;
    sEntry.m_uiLastFrame = m_uiFrame;
    if (sEntry.m_bImage || !bSeenBefore)
    {
        // Its image does not fit where it stands now, or it is new this frame.
        AddGlyphs();
        return;
    }

    // The pixels the glyphs may touch, and one more on each side.
    float fMinX = vScratch.front().m_fX;
    float fMaxX = fMinX;
    float fMinY = vScratch.front().m_fY;
    float fMaxY = fMinY;
    for (const OrlQuadCorner& sCorner : vScratch)
    {
        fMinX = std::min(fMinX, sCorner.m_fX);
        fMaxX = std::max(fMaxX, sCorner.m_fX);
        fMinY = std::min(fMinY, sCorner.m_fY);
        fMaxY = std::max(fMaxY, sCorner.m_fY);
    }
    // The negated form also sends extents that are infinite or not a number to the glyph quads,
    // before the conversions to int, which are undefined for such values.
    if (!(fMaxX - fMinX < c_fMaxCoordinate && fMaxY - fMinY < c_fMaxCoordinate))
    {
        AddGlyphs();
        return;
    }
    // Glyphs from x 10.3 to 42.6 give nPixelX = 10 - 1 = 9 and a width of 43 + 1 - 9 = 35, so the
    // image covers pixels 9 to 43. The border keeps rounding at the glyphs' edges from cutting off
    // a pixel.
    const int nPixelX = static_cast<int>(std::floor(fMinX)) - 1;
    const int nPixelY = static_cast<int>(std::floor(fMinY)) - 1;
    const int nWidth = static_cast<int>(std::ceil(fMaxX)) + 1 - nPixelX;
    const int nHeight = static_cast<int>(std::ceil(fMaxY)) + 1 - nPixelY;
    int nAtlasX = 0;
    int nAtlasY = 0;
    // EnsureTargets comes before Allocate because making the atlas clears the shelves and may
    // lower its side. A label outside the view does not cause the targets to be made.
    if (!InView(nPixelX, nPixelY, nWidth, nHeight) || !EnsureTargets())
    {
        AddGlyphs();
        return;
    }
    if (!Allocate(nWidth, nHeight, nAtlasX, nAtlasY))
    {
        // Acted on by the next BeginFrame. This label's last frame is already the current one, so
        // it survives that sweep and can try again.
        m_bFullLastFrame = true;
        m_sCounts.m_bAtlasFull = true;
        AddGlyphs();
        return;
    }
    // Marked as an image before it is rendered, so a repeat in this frame shares the place instead
    // of reserving another.
    sEntry.m_bImage = true;
    sEntry.m_sPlace = SImagePlace{nAtlasX, nAtlasY, nWidth, nHeight, nPixelX, nPixelY};
    SPending sPending;
    // An index and not a pointer, since m_vPendingCorners may move its storage as more labels are
    // added.
    sPending.m_uiFirstCorner = m_vPendingCorners.size();
    sPending.m_uiCorners = vScratch.size();
    sPending.m_afColour = afColour;
    sPending.m_sPlace = sEntry.m_sPlace;
    m_vPendingCorners.insert(m_vPendingCorners.end(), vScratch.begin(), vScratch.end());
    m_vPending.push_back(sPending);
    ++m_sCounts.m_uiImages;
    ++m_sCounts.m_uiRendered;
    AddImageQuad(cBatch, sEntry);
}

void OrlLabelCache::RenderPending()
{
    if (m_vPending.empty() || m_uiFramebuffer == 0)
    {
        m_vPending.clear();
        return;
    }
    // The attribute stack does not cover framebuffer bindings, so they are saved by hand.
    const GLint nDraw = GetInteger(GL_DRAW_FRAMEBUFFER_BINDING);
    const GLint nRead = GetInteger(GL_READ_FRAMEBUFFER_BINDING);
    // Alpha testing is left as the view has it, so an image keeps the very fragments the test
    // would pass in the view.
    glPushAttrib(GL_ENABLE_BIT | GL_SCISSOR_BIT | GL_COLOR_BUFFER_BIT | GL_CURRENT_BIT | GL_TEXTURE_BIT);
    // The view's own viewport and matrices: each glyph covers the pixels it covers in the view.
    glBindFramebuffer(GL_FRAMEBUFFER, m_uiFramebuffer);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glClearColor(0.0f, 0.0f, 0.0f, 0.0f);
    // Each pixel of an image takes the one fragment of its glyph as it is (the glyphs do not overlap).
    glDisable(GL_BLEND);
    glEnable(GL_SCISSOR_TEST);
    glEnable(GL_TEXTURE_2D);
    OrlPushQuadArrays();
    // The colour is set once for each label with glColor4fv; an enabled colour array would
    // override it.
    glDisableClientState(GL_COLOR_ARRAY);
    // The arrays point into m_vPendingCorners, which must not change until the last glDrawArrays.
    const OrlQuadCorner* pCorners = m_vPendingCorners.data();
    glVertexPointer(2, GL_FLOAT, sizeof(OrlQuadCorner), &pCorners->m_fX);
    glTexCoordPointer(2, GL_FLOAT, sizeof(OrlQuadCorner), &pCorners->m_fU);

    // Rounds of images whose pixels do not meet: drawn on the cleared staging texture, then copied.
    const int nViewX = m_anViewport[0];
    const int nViewY = m_anViewport[1];
    std::vector<bool> vDone(m_vPending.size(), false);
    std::vector<std::size_t> vRound;
    // Splits the pending images into rounds without overlaps, because overlapping labels would mix
    // their glyphs in the staging texture. Images over columns 0 to 49, 40 to 89 and 100 to 149 of
    // the same rows take two rounds: first and third, then the second. Images that merely touch
    // share a round. The first image left always joins the empty round, so the loop ends.
    for (std::size_t uiLeft = m_vPending.size(); uiLeft != 0;)
    {
        vRound.clear();
        for (std::size_t i = 0; i < m_vPending.size(); ++i)
        {
            if (vDone[i])
                continue;
            const SPending& sPending = m_vPending[i];
            const bool bMeets =
                std::any_of(vRound.begin(), vRound.end(),
                            [&](std::size_t j)
                            {
                                const SPending& sOther = m_vPending[j];
                                return sPending.m_sPlace.m_nPixelX <
                                           sOther.m_sPlace.m_nPixelX + sOther.m_sPlace.m_nWidth &&
                                       sOther.m_sPlace.m_nPixelX <
                                           sPending.m_sPlace.m_nPixelX + sPending.m_sPlace.m_nWidth &&
                                       sPending.m_sPlace.m_nPixelY <
                                           sOther.m_sPlace.m_nPixelY + sOther.m_sPlace.m_nHeight &&
                                       sOther.m_sPlace.m_nPixelY <
                                           sPending.m_sPlace.m_nPixelY + sPending.m_sPlace.m_nHeight;
                            });
            if (!bMeets)
                vRound.push_back(i);
        }
        // Bound anew in each round, since the copying below leaves the atlas bound.
        glBindTexture(GL_TEXTURE_2D, OrlTextureText::GetFontTexture());
        // glClear obeys the scissor, so it is off here to clear the whole staging texture and not
        // just the last label's rectangle.
        glDisable(GL_SCISSOR_TEST);
        glClear(GL_COLOR_BUFFER_BIT);
        glEnable(GL_SCISSOR_TEST);
        for (const std::size_t i : vRound)
        {
            const SPending& sPending = m_vPending[i];
            // Places are relative to the viewport while the scissor counts in window pixels, hence
            // the origin is added. The rectangle keeps a label's fragments out of its neighbours'
            // images.
            glScissor(nViewX + sPending.m_sPlace.m_nPixelX, nViewY + sPending.m_sPlace.m_nPixelY,
                      sPending.m_sPlace.m_nWidth, sPending.m_sPlace.m_nHeight);
            glColor4fv(sPending.m_afColour.data());
            glDrawArrays(GL_QUADS, static_cast<GLint>(sPending.m_uiFirstCorner),
                         static_cast<GLsizei>(sPending.m_uiCorners));
        }
        glBindTexture(GL_TEXTURE_2D, m_uiTexture);
        for (const std::size_t i : vRound)
        {
            const SPending& sPending = m_vPending[i];
            // Reads from the staging framebuffer, which is bound for reading as well. The whole
            // rectangle is copied with its transparent pixels, so whatever an emptied atlas still
            // held there is overwritten.
            glCopyTexSubImage2D(GL_TEXTURE_2D, 0, sPending.m_sPlace.m_nAtlasX, sPending.m_sPlace.m_nAtlasY,
                                nViewX + sPending.m_sPlace.m_nPixelX, nViewY + sPending.m_sPlace.m_nPixelY,
                                sPending.m_sPlace.m_nWidth, sPending.m_sPlace.m_nHeight);
            vDone[i] = true;
        }
        uiLeft -= vRound.size();
    }
    // The bindings go back before glPopAttrib, because the saved colour buffer state includes the
    // draw buffer, which applies to the framebuffer bound at that moment.
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, static_cast<GLuint>(nDraw));
    glBindFramebuffer(GL_READ_FRAMEBUFFER, static_cast<GLuint>(nRead));
    glPopClientAttrib();
    glPopAttrib();
    m_vPending.clear();
    m_vPendingCorners.clear();
}
