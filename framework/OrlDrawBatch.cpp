#include "framework/OrlDrawBatch.h"
#include "framework/OrlQuadArrays.h"

// The entry points past GL 1.1 (the multiple draw of line strips, the array buffer) are declared with
// the header.
#define GL_GLEXT_PROTOTYPES
#include <GL/gl.h>
#include <GL/glext.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

namespace
{
// The side of a cell of the overlap grid in pixels, and the most cells along a side.
constexpr float c_fCellPixels = 8.0f;
constexpr int c_nMaxCells = 512;
// A box over more cells than this is kept in one list that every test reads, and a test of such a box
// reads every box: a curve segment across the view would otherwise fill and read every cell.
constexpr int c_nLargeCells = 64;
// Pixels beyond a primitive's box that it may still touch: a pixel (or a sample of it) whose square
// meets a quad, and for a line the smoothed fringe beyond half its width too. Two primitives whose
// boxes widened so do not meet share no pixel.
constexpr float c_fQuadMarginPixels = 1.0f;
constexpr float c_fLineMarginPixels = 1.5f;
// Beyond the 1/256 pixel to which the rasteriser snaps a corner, and the rounding of the projection.
constexpr float c_fSnapPixels = 1.0f / 64.0f;
// Consecutive segments of a strip that share one box.
constexpr std::size_t c_uiSegmentsPerBox = 4;
// The vertices sent between flushes of a frame's drawing. A flush hands what was sent to the rasteriser,
// which then fills its pixels while the rest is still being set up: with a rasteriser of the processor's
// threads most of a frame is otherwise rasterised only after the last draw.
constexpr std::size_t c_uiFlushVertices = 4096;

bool Finite(const OrlBox2& cBox)
{
    return std::isfinite(cBox.m_vecMin.x) && std::isfinite(cBox.m_vecMin.y) &&
           std::isfinite(cBox.m_vecMax.x) && std::isfinite(cBox.m_vecMax.y);
}

bool Meet(const OrlBox2& cA, const OrlBox2& cB)
{
    return cA.m_vecMin.x <= cB.m_vecMax.x && cB.m_vecMin.x <= cA.m_vecMax.x &&
           cA.m_vecMin.y <= cB.m_vecMax.y && cB.m_vecMin.y <= cA.m_vecMax.y;
}
} // namespace

OrlDrawBatch::OrlDrawBatch() = default;

OrlDrawBatch::~OrlDrawBatch() = default;

void OrlPushQuadArrays()
{
    // The pushed state holds the caller's arrays and array buffer: the vertices are in memory.
    glPushClientAttrib(GL_CLIENT_VERTEX_ARRAY_BIT);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    glDisableClientState(GL_NORMAL_ARRAY);
    glDisableClientState(GL_INDEX_ARRAY);
    glDisableClientState(GL_EDGE_FLAG_ARRAY);
    glDisableClientState(GL_SECONDARY_COLOR_ARRAY);
    glDisableClientState(GL_FOG_COORD_ARRAY);
    glEnableClientState(GL_VERTEX_ARRAY);
    glEnableClientState(GL_TEXTURE_COORD_ARRAY);
}

void OrlDrawBatch::Begin(const OrlBox2& cView, int nPixelWidth, int nPixelHeight)
{
    m_cView = cView;
    m_uiBatches = 0;
    m_vBoxesPlaced.clear();
    m_vLarge.clear();
    m_vClampTextures.clear();
    const float fWidth = cView.m_vecMax.x - cView.m_vecMin.x;
    const float fHeight = cView.m_vecMax.y - cView.m_vecMin.y;
    m_bGrid = nPixelWidth > 0 && nPixelHeight > 0 && fWidth > 0.0f && fHeight > 0.0f && Finite(cView) &&
              std::isfinite(fWidth) && std::isfinite(fHeight);
    if (!m_bGrid)
    {
        m_nCellsX = 1;
        m_nCellsY = 1;
        ClearCells(1);
        return;
    }
    m_fPixelX = fWidth / static_cast<float>(nPixelWidth);
    m_fPixelY = fHeight / static_cast<float>(nPixelHeight);
    const auto Cells = [](int nPixels)
    {
        const int nCells = static_cast<int>(std::ceil(static_cast<float>(nPixels) / c_fCellPixels));
        return std::clamp(nCells, 1, c_nMaxCells);
    };
    m_nCellsX = Cells(nPixelWidth);
    m_nCellsY = Cells(nPixelHeight);
    m_fCellWidth = fWidth / static_cast<float>(m_nCellsX);
    m_fCellHeight = fHeight / static_cast<float>(m_nCellsY);
    // With one sample a pixel a quad shows only in the pixels whose centres it holds.
    GLint nSamples = 0;
    glGetIntegerv(GL_SAMPLES, &nSamples);
    m_bPixelCentres = nSamples <= 1 || glIsEnabled(GL_MULTISAMPLE) == GL_FALSE;
    ClearCells(static_cast<std::size_t>(m_nCellsX) * static_cast<std::size_t>(m_nCellsY));
}

bool OrlDrawBatch::HoldsNoPixelCentre(const OrlBox2& cBox) const
{
    if (!m_bGrid || !m_bPixelCentres)
        return false;
    // A box a pixel and a half across both ways holds a pixel centre whatever the rounding below.
    if (cBox.m_vecMax.x - cBox.m_vecMin.x >= 1.5f * m_fPixelX &&
        cBox.m_vecMax.y - cBox.m_vecMin.y >= 1.5f * m_fPixelY)
        return false;
    // No whole number k with min <= k + 1/2 <= max along either axis, in pixels from the view's corner.
    const auto Misses = [](float fMin, float fMax)
    { return std::floor(fMax - 0.5f + c_fSnapPixels) < std::ceil(fMin - 0.5f - c_fSnapPixels); };
    return Misses((cBox.m_vecMin.x - m_cView.m_vecMin.x) / m_fPixelX,
                  (cBox.m_vecMax.x - m_cView.m_vecMin.x) / m_fPixelX) ||
           Misses((cBox.m_vecMin.y - m_cView.m_vecMin.y) / m_fPixelY,
                  (cBox.m_vecMax.y - m_cView.m_vecMin.y) / m_fPixelY);
}

bool OrlDrawBatch::Visible(OrlBox2& cBox, float fMarginPixels) const
{
    if (!Finite(cBox))
        return false;
    if (!m_bGrid)
        return true;
    cBox.m_vecMin.x -= fMarginPixels * m_fPixelX;
    cBox.m_vecMax.x += fMarginPixels * m_fPixelX;
    cBox.m_vecMin.y -= fMarginPixels * m_fPixelY;
    cBox.m_vecMax.y += fMarginPixels * m_fPixelY;
    if (!Meet(cBox, m_cView))
        return false;
    cBox.m_vecMin.x = std::max(cBox.m_vecMin.x, m_cView.m_vecMin.x);
    cBox.m_vecMin.y = std::max(cBox.m_vecMin.y, m_cView.m_vecMin.y);
    cBox.m_vecMax.x = std::min(cBox.m_vecMax.x, m_cView.m_vecMax.x);
    cBox.m_vecMax.y = std::min(cBox.m_vecMax.y, m_cView.m_vecMax.y);
    return true;
}

bool OrlDrawBatch::CellRange(const OrlBox2& cBox, int& nX0, int& nY0, int& nX1, int& nY1) const
{
    if (!m_bGrid)
    {
        nX0 = nY0 = nX1 = nY1 = 0;
        return true;
    }
    const auto Cell = [](float fOffset, float fCell, int nCells)
    { return std::clamp(static_cast<int>(std::floor(fOffset / fCell)), 0, nCells - 1); };
    nX0 = Cell(cBox.m_vecMin.x - m_cView.m_vecMin.x, m_fCellWidth, m_nCellsX);
    nX1 = Cell(cBox.m_vecMax.x - m_cView.m_vecMin.x, m_fCellWidth, m_nCellsX);
    nY0 = Cell(cBox.m_vecMin.y - m_cView.m_vecMin.y, m_fCellHeight, m_nCellsY);
    nY1 = Cell(cBox.m_vecMax.y - m_cView.m_vecMin.y, m_fCellHeight, m_nCellsY);
    return (nX1 - nX0 + 1) * (nY1 - nY0 + 1) <= c_nLargeCells;
}

bool OrlDrawBatch::OverlapsAfter(int nBatch) const
{
    // Nothing was placed after the latest batch; without a grid every primitive keeps its place after
    // everything before it.
    if (!m_bGrid || nBatch + 1 >= static_cast<int>(m_uiBatches))
        return nBatch + 1 < static_cast<int>(m_uiBatches);
    const auto Later = [nBatch](const SPlaced& sPlaced, const OrlBox2& cBox)
    { return sPlaced.m_nBatch > nBatch && Meet(sPlaced.m_cBox, cBox); };
    for (const OrlBox2& cBox : m_vBoxes)
    {
        for (const SPlaced& sPlaced : m_vLarge)
            if (Later(sPlaced, cBox))
                return true;
        int nX0 = 0;
        int nY0 = 0;
        int nX1 = 0;
        int nY1 = 0;
        if (!CellRange(cBox, nX0, nY0, nX1, nY1))
        {
            for (const SPlaced& sPlaced : m_vBoxesPlaced)
                if (Later(sPlaced, cBox))
                    return true;
            continue;
        }
        for (int nY = nY0; nY <= nY1; ++nY)
        {
            for (int nX = nX0; nX <= nX1; ++nX)
            {
                const SCell& sCell = m_vCells[static_cast<std::size_t>(nY * m_nCellsX + nX)];
                if (sCell.m_nLatest <= nBatch)
                    continue;
                for (int n = sCell.m_nHead; n >= 0; n = m_vEntries[static_cast<std::size_t>(n)].m_nNext)
                    if (Later(m_vBoxesPlaced[static_cast<std::size_t>(
                                  m_vEntries[static_cast<std::size_t>(n)].m_nBox)],
                              cBox))
                        return true;
            }
        }
    }
    return false;
}

OrlDrawBatch::SBatch& OrlDrawBatch::Place(bool bLines, std::uint32_t uiTexture, float fWidth)
{
    // The latest batch of the kind, unless something after its start covers a pixel of the primitive.
    int nBatch = -1;
    for (int n = static_cast<int>(m_uiBatches) - 1; n >= 0; --n)
    {
        const SBatch& sBatch = m_vBatches[static_cast<std::size_t>(n)];
        if (sBatch.m_bLines == bLines && sBatch.m_uiTexture == uiTexture && sBatch.m_fWidth == fWidth)
        {
            nBatch = n;
            break;
        }
    }
    if (nBatch >= 0 && OverlapsAfter(nBatch))
        nBatch = -1;
    if (nBatch < 0)
    {
        if (m_uiBatches == m_vBatches.size())
            m_vBatches.emplace_back();
        SBatch& sNew = m_vBatches[m_uiBatches];
        sNew.m_bLines = bLines;
        sNew.m_uiTexture = uiTexture;
        sNew.m_fWidth = fWidth;
        sNew.m_vVertices.clear();
        sNew.m_vColours.clear();
        sNew.m_vFirsts.clear();
        sNew.m_vCounts.clear();
        nBatch = static_cast<int>(m_uiBatches++);
    }
    if (m_bGrid)
    {
        for (const OrlBox2& cBox : m_vBoxes)
        {
            int nX0 = 0;
            int nY0 = 0;
            int nX1 = 0;
            int nY1 = 0;
            if (!CellRange(cBox, nX0, nY0, nX1, nY1))
            {
                m_vLarge.push_back(SPlaced{cBox, nBatch});
                continue;
            }
            const int nBox = static_cast<int>(m_vBoxesPlaced.size());
            m_vBoxesPlaced.push_back(SPlaced{cBox, nBatch});
            for (int nY = nY0; nY <= nY1; ++nY)
            {
                for (int nX = nX0; nX <= nX1; ++nX)
                {
                    SCell& sCell = m_vCells[static_cast<std::size_t>(nY * m_nCellsX + nX)];
                    m_vEntries.push_back(SEntry{nBox, sCell.m_nHead});
                    sCell.m_nHead = static_cast<int>(m_vEntries.size() - 1);
                    sCell.m_nLatest = std::max(sCell.m_nLatest, nBatch);
                }
            }
        }
    }
    return m_vBatches[static_cast<std::size_t>(nBatch)];
}

void OrlDrawBatch::AddQuads(std::uint32_t uiTexture, bool bClampTexture, const std::array<float, 4>& afColour,
                            const OrlQuadCorner* pCorners, std::size_t uiQuads)
{
    // The quads that can colour a pixel, and their box.
    m_vQuads.clear();
    OrlBox2 cBox;
    // Whether every quad is drawn (the usual case: the corners are then copied in one run).
    bool bAll = true;
    for (std::size_t i = 0; i < uiQuads; ++i)
    {
        const OrlQuadCorner* pQuad = pCorners + 4 * i;
        OrlBox2 cQuad;
        for (int j = 0; j < 4; ++j)
            cQuad.ExpandAround(OrlVec2(pQuad[j].m_fX, pQuad[j].m_fY));
        if (HoldsNoPixelCentre(cQuad))
        {
            bAll = false;
            continue;
        }
        m_vQuads.push_back(i);
        cBox.ExpandAround(cQuad.m_vecMin);
        cBox.ExpandAround(cQuad.m_vecMax);
    }
    m_vBoxes.clear();
    if (m_vQuads.empty() || !Visible(cBox, c_fQuadMarginPixels))
        return;
    m_vBoxes.push_back(cBox);
    if (bClampTexture && uiTexture != 0 &&
        std::find(m_vClampTextures.begin(), m_vClampTextures.end(), uiTexture) == m_vClampTextures.end())
        m_vClampTextures.push_back(uiTexture);
    SBatch& sBatch = Place(false, uiTexture, 0.0f);
    AddColour(sBatch, afColour, 4 * m_vQuads.size());
    const auto Copy = [&sBatch](const OrlQuadCorner* pFrom, std::size_t uiCorners)
    {
        const std::size_t uiFirst = sBatch.m_vVertices.size();
        sBatch.m_vVertices.resize(uiFirst + uiCorners);
        SVertex* pTo = sBatch.m_vVertices.data() + uiFirst;
        for (std::size_t j = 0; j < uiCorners; ++j)
            pTo[j] = SVertex{pFrom[j].m_fX, pFrom[j].m_fY, pFrom[j].m_fU, pFrom[j].m_fV};
    };
    if (bAll)
    {
        Copy(pCorners, 4 * uiQuads);
        return;
    }
    for (const std::size_t i : m_vQuads)
        Copy(pCorners + 4 * i, 4);
}

void OrlDrawBatch::AddLineStrip(float fWidth, const std::array<float, 4>& afColour, const OrlVec2* pPoints,
                                std::size_t uiPoints)
{
    if (uiPoints < 2)
        return;
    const float fMargin = c_fLineMarginPixels + 0.5f * std::max(fWidth, 0.0f);
    m_vBoxes.clear();
    for (std::size_t i = 0; i + 1 < uiPoints; i += c_uiSegmentsPerBox)
    {
        OrlBox2 cBox;
        const std::size_t uiEnd = std::min(uiPoints - 1, i + c_uiSegmentsPerBox);
        for (std::size_t j = i; j <= uiEnd; ++j)
            cBox.ExpandAround(pPoints[j]);
        if (Visible(cBox, fMargin))
            m_vBoxes.push_back(cBox);
    }
    if (m_vBoxes.empty())
        return;
    SBatch& sBatch = Place(true, 0, fWidth);
    sBatch.m_vFirsts.push_back(static_cast<int>(sBatch.m_vVertices.size()));
    sBatch.m_vCounts.push_back(static_cast<int>(uiPoints));
    AddColour(sBatch, afColour, uiPoints);
    for (std::size_t i = 0; i < uiPoints; ++i)
        sBatch.m_vVertices.push_back(SVertex{pPoints[i].x, pPoints[i].y, 0.0f, 0.0f});
}

void OrlDrawBatch::Draw()
{
    m_uiDrawCount = 0;
    if (m_uiBatches == 0)
    {
        Empty();
        return;
    }
    for (const std::uint32_t uiTexture : m_vClampTextures)
    {
        glBindTexture(GL_TEXTURE_2D, uiTexture);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    }
    OrlPushQuadArrays();
    float fWidth = -1.0f;
    // The vertices sent since the last flush.
    std::size_t uiSent = 0;
    const auto Sent = [this, &uiSent](std::size_t uiVertices)
    {
        ++m_uiDrawCount;
        uiSent += uiVertices;
        if (uiSent >= c_uiFlushVertices)
        {
            glFlush();
            uiSent = 0;
        }
    };
    for (std::size_t n = 0; n < m_uiBatches; ++n)
    {
        const SBatch& sBatch = m_vBatches[n];
        const SVertex* pFirst = sBatch.m_vVertices.data();
        glVertexPointer(2, GL_FLOAT, sizeof(SVertex), &pFirst->m_fX);
        glTexCoordPointer(2, GL_FLOAT, sizeof(SVertex), &pFirst->m_fU);
        if (sBatch.m_vColours.empty())
        {
            // One colour: the same value as a colour a vertex, with half the vertex data.
            glDisableClientState(GL_COLOR_ARRAY);
            glColor4fv(sBatch.m_afColour.data());
        }
        else
        {
            glEnableClientState(GL_COLOR_ARRAY);
            glColorPointer(4, GL_FLOAT, 0, sBatch.m_vColours.data());
        }
        if (sBatch.m_bLines)
        {
            glDisable(GL_TEXTURE_2D);
            if (sBatch.m_fWidth != fWidth)
            {
                fWidth = sBatch.m_fWidth;
                glLineWidth(fWidth);
            }
            // Whole strips, as many as the room before the next flush takes (one at least).
            const std::size_t uiStrips = sBatch.m_vCounts.size();
            for (std::size_t i = 0; i < uiStrips;)
            {
                std::size_t j = i;
                std::size_t uiVertices = 0;
                do
                {
                    uiVertices += static_cast<std::size_t>(sBatch.m_vCounts[j++]);
                } while (j < uiStrips &&
                         uiSent + uiVertices + static_cast<std::size_t>(sBatch.m_vCounts[j]) <=
                             c_uiFlushVertices);
                glMultiDrawArrays(GL_LINE_STRIP, sBatch.m_vFirsts.data() + i, sBatch.m_vCounts.data() + i,
                                  static_cast<GLsizei>(j - i));
                Sent(uiVertices);
                i = j;
            }
        }
        else
        {
            if (sBatch.m_uiTexture == 0)
            {
                glDisable(GL_TEXTURE_2D);
            }
            else
            {
                glEnable(GL_TEXTURE_2D);
                glBindTexture(GL_TEXTURE_2D, sBatch.m_uiTexture);
            }
            // Whole quads, as many as the room before the next flush takes (one at least).
            const std::size_t uiVertices = sBatch.m_vVertices.size();
            for (std::size_t uiFirst = 0; uiFirst < uiVertices;)
            {
                const std::size_t uiRoom = std::max<std::size_t>(4, (c_uiFlushVertices - uiSent) / 4 * 4);
                const std::size_t uiCount = std::min(uiVertices - uiFirst, uiRoom);
                glDrawArrays(GL_QUADS, static_cast<GLint>(uiFirst), static_cast<GLsizei>(uiCount));
                Sent(uiCount);
                uiFirst += uiCount;
            }
        }
    }
    glPopClientAttrib();
    Empty();
}

void OrlDrawBatch::AddColour(SBatch& sBatch, const std::array<float, 4>& afColour, std::size_t uiVertices)
{
    const std::size_t uiBefore = sBatch.m_vVertices.size();
    if (uiBefore == 0)
    {
        sBatch.m_afColour = afColour;
        return;
    }
    if (sBatch.m_vColours.empty())
    {
        // Compared bit for bit: the one colour must be every vertex's value.
        if (std::memcmp(sBatch.m_afColour.data(), afColour.data(), sizeof(afColour)) == 0)
            return;
        sBatch.m_vColours.assign(uiBefore, sBatch.m_afColour);
    }
    sBatch.m_vColours.insert(sBatch.m_vColours.end(), uiVertices, afColour);
}

void OrlDrawBatch::Empty()
{
    m_uiBatches = 0;
    m_vBoxesPlaced.clear();
    m_vLarge.clear();
    m_vClampTextures.clear();
    ClearCells(m_vCells.size());
}

void OrlDrawBatch::ClearCells(std::size_t uiCells)
{
    if (m_vCells.size() != uiCells)
        m_vCells.assign(uiCells, SCell());
    else if (!m_vEntries.empty())
        std::fill(m_vCells.begin(), m_vCells.end(), SCell());
    m_vEntries.clear();
}
