#pragma once
// OrlDrawBatch: the flat primitives of a 2D frame (textured quads and untextured line strips, each with
// its colour) gathered and drawn with few calls. A primitive joins the latest batch of its kind (its
// texture, or its line width) when no primitive added after that batch's start covers any pixel it
// covers; otherwise it opens a new batch at the end. Primitives that share a pixel therefore blend in
// the order they were added, and the picture is the one that drawing each on its own in that order
// gives; only the number of draws shrinks. A primitive that lies wholly outside the view is not drawn,
// nor, without multisampling, a quad whose box holds no pixel centre (it would colour no pixel).
//
// Overlap is judged by boxes in view space, each widened by the pixels its edges may touch (a pixel for a
// quad, a pixel and a half beyond half its width for a smoothed line): boxes that do not meet cover no
// common pixel.
//
// The caller keeps the GL state that is not the batch's own (blending, the matrices of the view, the
// textures' filters) as it wants it for every primitive; Draw sets only texturing, the bound texture,
// the line width and the client arrays (kept as they were). Threading: the thread of the GL context.

#include "framework/OrlPrimitives.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

// A corner of a textured quad: texture coordinates and view position.
struct OrlQuadCorner
{
    float m_fU = 0.0f;
    float m_fV = 0.0f;
    float m_fX = 0.0f;
    float m_fY = 0.0f;
};

class OrlDrawBatch
{
public:
    OrlDrawBatch();
    ~OrlDrawBatch();
    OrlDrawBatch(const OrlDrawBatch&) = delete;
    OrlDrawBatch& operator=(const OrlDrawBatch&) = delete;

    // Starts gathering a frame drawn into a viewport of the pixel size that shows the view box; what was
    // gathered and not drawn is dropped.
    void Begin(const OrlBox2& cView, int nPixelWidth, int nPixelHeight);

    // Quads of one texture in one colour (RGBA), four corners each in GL_QUADS order; they go into one
    // batch together, in their order. With bClampTexture the texture's wrap is set to clamp to its edge
    // in s and t before it is first drawn. Texture 0 draws the quads untextured, in their colour alone
    // (their texture coordinates are not used).
    void AddQuads(std::uint32_t uiTexture, bool bClampTexture, const std::array<float, 4>& afColour,
                  const OrlQuadCorner* pCorners, std::size_t uiQuads);
    // A line strip through the points (view space) with texturing off, at the line width in pixels. A
    // strip of fewer than two points draws nothing.
    void AddLineStrip(float fWidth, const std::array<float, 4>& afColour, const OrlVec2* pPoints,
                      std::size_t uiPoints);

    // Draws what was gathered in batch order and empties the batch. GL is flushed after every few
    // thousand vertices, so that a rasteriser of its own threads starts on the first of them while the
    // rest is set up; a batch is drawn in as many calls as that takes.
    void Draw();

    // The draw calls of the last Draw.
    std::size_t GetDrawCount() const { return m_uiDrawCount; }

private:
    struct SVertex
    {
        float m_fX;
        float m_fY;
        float m_fU;
        float m_fV;
    };
    struct SBatch
    {
        bool m_bLines = false;
        std::uint32_t m_uiTexture = 0;
        float m_fWidth = 0.0f;
        std::vector<SVertex> m_vVertices;
        // The colour of every vertex while they share one (m_vColours empty: drawn without a colour
        // array), otherwise a colour a vertex.
        std::array<float, 4> m_afColour{};
        std::vector<std::array<float, 4>> m_vColours;
        // The strips of a line batch: first vertex and count.
        std::vector<int> m_vFirsts;
        std::vector<int> m_vCounts;
    };
    // A box that a primitive covers, in the batch it was put into.
    struct SPlaced
    {
        OrlBox2 m_cBox;
        int m_nBatch;
    };
    // A placed box in a cell; m_nNext chains the cell's entries.
    struct SEntry
    {
        int m_nBox;
        int m_nNext;
    };

    // Whether a quad of the box can colour no pixel: one sample a pixel, and no pixel centre in the box.
    bool HoldsNoPixelCentre(const OrlBox2& cBox) const;
    // The widened box clipped to the view; false when nothing of it is in the view.
    bool Visible(OrlBox2& cBox, float fMarginPixels) const;
    // Whether a box of m_vBoxes meets one placed in a batch after nBatch.
    bool OverlapsAfter(int nBatch) const;
    // The batch for a primitive of the kind covering m_vBoxes, which are then recorded in it.
    SBatch& Place(bool bLines, std::uint32_t uiTexture, float fWidth);
    // The cells the box covers; false when they are more than a box is put into.
    bool CellRange(const OrlBox2& cBox, int& nX0, int& nY0, int& nX1, int& nY1) const;
    // Gives the batch's next uiVertices vertices the colour.
    static void AddColour(SBatch& sBatch, const std::array<float, 4>& afColour, std::size_t uiVertices);
    // Forgets the batches and the placed boxes.
    void Empty();
    // Leaves the number of cells, each of them empty, and no entries.
    void ClearCells(std::size_t uiCells);

    OrlBox2 m_cView;
    float m_fPixelX = 1.0f;
    float m_fPixelY = 1.0f;
    int m_nCellsX = 1;
    int m_nCellsY = 1;
    float m_fCellWidth = 1.0f;
    float m_fCellHeight = 1.0f;
    // False for a view or viewport without a size: nothing is culled and nothing moves before anything.
    bool m_bGrid = false;
    // Drawn with one sample a pixel, at the pixel's centre.
    bool m_bPixelCentres = false;
    // A cell's chain of entries and the latest batch of a box in it.
    struct SCell
    {
        int m_nHead = -1;
        int m_nLatest = -1;
    };
    // Every cell is empty while m_vEntries is.
    std::vector<SCell> m_vCells;
    std::vector<SEntry> m_vEntries;
    // The boxes in the cells, and those over too many cells to be put in them.
    std::vector<SPlaced> m_vBoxesPlaced;
    std::vector<SPlaced> m_vLarge;
    // The visible boxes of the primitive being added, and the quads of it that are drawn.
    std::vector<OrlBox2> m_vBoxes;
    std::vector<std::size_t> m_vQuads;
    // Batches in drawing order; those past m_uiBatches are kept for their storage.
    std::vector<SBatch> m_vBatches;
    std::size_t m_uiBatches = 0;
    std::vector<std::uint32_t> m_vClampTextures;
    std::size_t m_uiDrawCount = 0;
};
