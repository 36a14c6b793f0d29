#pragma once
// OrlLabelCache: the images of the labels a view draws frame after frame (node names, values, status
// lines), each rendered once into an atlas texture and then drawn as one quad instead of a quad a glyph.
// A label is its text with the text object's size, alignment and limit, its colour, the font and its
// origin: a label that moves or changes in any of these is another image.
//
// A label is drawn by its glyph quads the first frame it appears; when a later frame draws it again, its
// glyph quads are rendered with the view's own viewport and matrices into a staging texture at the very
// window pixels they cover in the view, and those pixels are copied into a free place of the atlas;
// from then on one quad shows that image. The glyphs of a label abut and never overlap, so each pixel of
// the image holds the one fragment the glyph quads give it, unblended; the quad samples it texel for
// texel (nearest, white, modulated) and blends it with the text's blending as the glyph quad did, and
// the pixels no glyph covers are transparent and leave the view as it was. The view shows the pixels
// the glyph quads show.
//
// The glyph quads stay the way of drawing a label where an image could not show the same pixels or
// cannot be made: without framebuffer objects, in a multisampled view, with depth or stencil testing,
// lighting, fog, a program, another texture mode or blending than the text's, alpha testing other than
// "greater than" a reference that the images' bytes keep (the overlays' 0.1 is one), with a
// viewport other than the flat projection's, for a label not wholly inside the view (its image would be
// cut at the view's edge) and while the atlas has no room. Entries a frame did not use are dropped after
// a while; when the atlas is full and enough of it is held by dropped entries it is emptied and filled
// again. A change of context or of font empties it.
//
// Use, with the context current and the flat projection set (OrlTextureText::StartFlatProjection or the
// like: one unit a pixel from the viewport's corner) and the text prepared (PrepareForDrawing):
// BeginFrame, then AddText for each label, in the order they are drawn, into the frame's OrlDrawBatch;
// RenderPending before the batch's Draw. Threading: the thread of the GL context.

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

class OrlDrawBatch;
class OrlTextureText;
class QOpenGLContext;
struct OrlQuadCorner;

class OrlLabelCache
{
public:
    // The atlas is a square texture of the side (clamped to GL's largest texture).
    explicit OrlLabelCache(int nAtlasSide = 2048);
    ~OrlLabelCache();
    OrlLabelCache(const OrlLabelCache&) = delete;
    OrlLabelCache& operator=(const OrlLabelCache&) = delete;

    // Starts a frame of the view of the pixel size; decides whether images can show this frame's labels.
    void BeginFrame(int nViewWidth, int nViewHeight);
    // The label drawn at (fX, fY) as cText.LayOut lays it out, in the colour, added to the batch: as one
    // quad of the atlas, or as its glyph quads (scratch holds them).
    void AddText(OrlDrawBatch& cBatch, const OrlTextureText& cText, const std::string& strText, float fLimit,
                 float fX, float fY, const std::array<float, 4>& afColour,
                 std::vector<OrlQuadCorner>& vScratch);
    // Renders the images this frame's labels need into the atlas; call before the batch's Draw. Leaves
    // the GL state, the framebuffer binding and the viewport as they were.
    void RenderPending();
    // Forgets every image and deletes the atlas and the staging texture (with the context that made them
    // current, otherwise the names are left to the context's end).
    void Clear();

    // Off, every label is drawn by its glyph quads.
    void SetEnabled(bool bEnabled) { m_bEnabled = bEnabled; }
    bool IsEnabled() const { return m_bEnabled; }

    // What the last frame (since BeginFrame) did with its labels.
    struct SFrameCounts
    {
        std::size_t m_uiImages = 0;   // labels drawn as one quad of the atlas
        std::size_t m_uiRendered = 0; // of them, images rendered this frame
        std::size_t m_uiGlyphs = 0;   // labels drawn by their glyph quads
        bool m_bUsable = false;       // whether images could be used this frame at all
        bool m_bAtlasFull = false;    // a label found no room in the atlas
    };
    const SFrameCounts& GetFrameCounts() const { return m_sCounts; }
    // The labels remembered (with an image or seen once), and how often the atlas was emptied to make room.
    std::size_t GetEntryCount() const { return m_mapEntries.size(); }
    std::size_t GetResetCount() const { return m_uiResets; }
    // The atlas texture; 0 while there is none.
    std::uint32_t GetAtlasTexture() const { return m_uiTexture; }

private:
    // A label image's place in the atlas, its size, and its lower left pixel in the view.
    struct SImagePlace
    {
        int m_nAtlasX = 0;
        int m_nAtlasY = 0;
        int m_nWidth = 0;
        int m_nHeight = 0;
        int m_nPixelX = 0;
        int m_nPixelY = 0;
    };
    struct SEntry
    {
        std::uint64_t m_uiLastFrame = 0;
        bool m_bImage = false;
        SImagePlace m_sPlace;
    };
    // An image to render: its glyph quads (in m_vPendingCorners), colour and place.
    struct SPending
    {
        std::size_t m_uiFirstCorner = 0;
        std::size_t m_uiCorners = 0;
        std::array<float, 4> m_afColour{};
        SImagePlace m_sPlace;
    };
    struct SShelf
    {
        int m_nY = 0;
        int m_nHeight = 0;
        int m_nNextX = 0;
    };

    // Whether the current GL state lets an image show what the glyph quads show; keeps the viewport.
    bool StateAllowsImages(int nViewWidth, int nViewHeight);
    // The atlas, and the staging texture of the viewport's extent with its framebuffer, made when
    // missing or too small; false when they cannot be.
    bool EnsureTargets();
    // A free place of the size; false when the atlas has no room.
    bool Allocate(int nWidth, int nHeight, int& nX, int& nY);
    // Drops the labels seen once and not since for a while, and the images not drawn for the frames.
    void Sweep(std::uint64_t uiKeepImageFrames);
    void AddImageQuad(OrlDrawBatch& cBatch, const SEntry& sEntry) const;

    bool m_bEnabled = true;
    int m_nAtlasSide = 2048;
    // The context of the atlas' framebuffer and the font its images were drawn with.
    QOpenGLContext* m_pContext = nullptr;
    std::uint32_t m_uiFontGeneration = 0;
    std::uint32_t m_uiTexture = 0;
    // Where the images are drawn before they are copied into the atlas.
    std::uint32_t m_uiStagingTexture = 0;
    std::uint32_t m_uiFramebuffer = 0;
    int m_nStagingWidth = 0;
    int m_nStagingHeight = 0;
    std::array<int, 4> m_anViewport{};
    std::vector<SShelf> m_vShelves;
    int m_nShelvesTop = 0;
    // The area of the images dropped since the atlas was last emptied.
    long long m_nDroppedArea = 0;

    std::uint64_t m_uiFrame = 0;
    int m_nViewWidth = 0;
    int m_nViewHeight = 0;
    bool m_bUsable = false;
    bool m_bFullLastFrame = false;
    std::unordered_map<std::string, SEntry> m_mapEntries;
    std::string m_strKey;
    std::vector<SPending> m_vPending;
    std::vector<OrlQuadCorner> m_vPendingCorners;
    SFrameCounts m_sCounts;
    std::size_t m_uiResets = 0;
};
