// The uniform grid of a course's segment boxes.
#include "generators/tools/CConversionToolsCourseGrid.h"

#include <algorithm>
#include <cmath>

namespace
{
// Cells in the whole grid at most, and along one axis at most.
constexpr double c_dMaxCells = 32768.0;
// Keeps a long thin course from being cut into a very long row of tiny cells.
constexpr int c_nMaxAxisCells = 256;
// A box is grown a little beyond its radius so that rounding in the distance tests cannot lose a segment.
constexpr float c_fRelativeMargin = 1.001f;

bool FiniteVec(const OrlVec3& v)
{
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}
} // namespace

// m_bGrid is cleared first, so the early returns below leave the object in its plain-scan state,
// where Candidates answers with bAll. It may be called again on the same object; the old cells are
// dropped.
void CConversionCourseGrid::Build(const CConversionToolsNode::SampleVector& vSamples, float fClearance)
{
    m_bGrid = false;
    m_vCellStart.clear();
    m_vSegments.clear();
    // The size is tested before subtracting because an unsigned 0 - 1 would wrap to a huge count.
    m_uiSegments = vSamples.size() < 2 ? 0 : vSamples.size() - 1;
    if (m_uiSegments == 0)
    {
        return;
    }
    std::vector<OrlVec3> vMin(m_uiSegments);
    std::vector<OrlVec3> vMax(m_uiSegments);
    OrlVec3 vecLow(0.0f, 0.0f, 0.0f);
    OrlVec3 vecHigh(0.0f, 0.0f, 0.0f);
    bool bAny = false;
    for (std::size_t k = 0; k < m_uiSegments; ++k)
    {
        const CConversionToolsNode::SSample& a = vSamples[k];
        const CConversionToolsNode::SSample& b = vSamples[k + 1];
        float fGrow = fClearance * std::max(a.m_fRadius, b.m_fRadius);
        if (!(fGrow > 0.0f))
        {
            // Nothing can be nearer than a clearance of 0 or less: an empty box.
            fGrow = -1.0f;
        }
        if (!std::isfinite(fGrow) || !FiniteVec(a.m_vPos) || !FiniteVec(b.m_vPos))
        {
            return;
        }
        fGrow *= c_fRelativeMargin;
        for (int i = 0; i < 3; ++i)
        {
            const float fScale = std::max(std::fabs(a.m_vPos[i]), std::fabs(b.m_vPos[i]));
            // The second term covers float rounding far from the origin, where a small radius
            // alone would not: at a coordinate of 1000 it adds 0.001, while neighbouring floats
            // there are about 0.00006 apart.
            const float fPad = fGrow + fScale * 1e-6f;
            vMin[k][i] = std::min(a.m_vPos[i], b.m_vPos[i]) - fPad;
            vMax[k][i] = std::max(a.m_vPos[i], b.m_vPos[i]) + fPad;
        }
        if (fGrow < 0.0f)
        {
            continue;
        }
        if (!bAny)
        {
            vecLow = vMin[k];
            vecHigh = vMax[k];
            bAny = true;
        }
        for (int i = 0; i < 3; ++i)
        {
            vecLow[i] = std::min(vecLow[i], vMin[k][i]);
            vecHigh[i] = std::max(vecHigh[i], vMax[k][i]);
        }
    }
    m_bGrid = true;
    m_vecMin = vecLow;
    if (!bAny)
    {
        // No segment can be near anything: no cells, no candidates.
        m_anCells[0] = m_anCells[1] = m_anCells[2] = 0;
        return;
    }
    double adExtent[3];
    double dVolume = 1.0;
    double dLargest = 0.0;
    for (int i = 0; i < 3; ++i)
    {
        // Computed in double, since the product of three extents can leave the float range. The
        // tiny floor keeps the volume and the cell size above zero.
        adExtent[i] = std::max(static_cast<double>(vecHigh[i]) - static_cast<double>(vecLow[i]), 1e-30);
        dVolume *= adExtent[i];
        dLargest = std::max(dLargest, adExtent[i]);
    }
    // The cell is a cube sized by volume, unless the longest axis would then need more than 256
    // cells. Extents of 64, 32 and 16 give a cell of 1 and 64 x 32 x 16 cells; extents of 1024, 1
    // and 1 give 4 rather than 0.315, so 256 x 1 x 1 cells.
    const double dCell = std::max(std::cbrt(dVolume / c_dMaxCells), dLargest / c_nMaxAxisCells);
    m_fInverseCell = static_cast<float>(1.0 / dCell);
    // A cell too small or too large for its inverse to fit a float puts the course back on the
    // plain scan.
    if (!std::isfinite(m_fInverseCell) || !(m_fInverseCell > 0.0f))
    {
        m_bGrid = false;
        return;
    }
    for (int i = 0; i < 3; ++i)
    {
        m_anCells[i] =
            std::max(1, std::min(c_nMaxAxisCells, static_cast<int>(std::ceil(adExtent[i] / dCell))));
    }
    const std::size_t uiCells = static_cast<std::size_t>(m_anCells[0]) *
                                static_cast<std::size_t>(m_anCells[1]) *
                                static_cast<std::size_t>(m_anCells[2]);
    // Uses the same subtraction and scaling as Candidates. Both steps keep order under rounding,
    // so a point inside a box lands in a cell within that box's range. The clamp puts a box edge
    // lying exactly on the grid's upper face into the last cell.
    const auto CellRange = [this](const OrlVec3& lo, const OrlVec3& hi, int* pLo, int* pHi)
    {
        for (int i = 0; i < 3; ++i)
        {
            const float fLo = (lo[i] - m_vecMin[i]) * m_fInverseCell;
            const float fHi = (hi[i] - m_vecMin[i]) * m_fInverseCell;
            pLo[i] = std::max(0, std::min(m_anCells[i] - 1, static_cast<int>(std::floor(fLo))));
            pHi[i] = std::max(0, std::min(m_anCells[i] - 1, static_cast<int>(std::floor(fHi))));
        }
    };
    // Two passes: count per cell, then fill in segment order, so each cell lists its segments ascending.
    std::vector<std::uint32_t> vCount(uiCells + 1, 0u);
    for (int nPass = 0; nPass < 2; ++nPass)
    {
        for (std::size_t k = 0; k < m_uiSegments; ++k)
        {
            if (vMax[k][0] < vMin[k][0])
            {
                continue;
            }
            int anLo[3];
            int anHi[3];
            CellRange(vMin[k], vMax[k], anLo, anHi);
            for (int z = anLo[2]; z <= anHi[2]; ++z)
            {
                for (int y = anLo[1]; y <= anHi[1]; ++y)
                {
                    for (int x = anLo[0]; x <= anHi[0]; ++x)
                    {
                        const std::size_t c =
                            (static_cast<std::size_t>(z) * static_cast<std::size_t>(m_anCells[1]) +
                             static_cast<std::size_t>(y)) *
                                static_cast<std::size_t>(m_anCells[0]) +
                            static_cast<std::size_t>(x);
                        if (nPass == 0)
                        {
                            // Counted one place ahead, so that the running sum below turns the
                            // counts into start offsets.
                            ++vCount[c + 1];
                        }
                        else
                        {
                            // vCount[c] serves as the write position of cell c and moves on with
                            // each entry.
                            m_vSegments[vCount[c]++] = static_cast<std::uint32_t>(k);
                        }
                    }
                }
            }
        }
        if (nPass == 0)
        {
            for (std::size_t c = 0; c < uiCells; ++c)
            {
                // Counts of 2, 0 and 3 stand as 0, 2, 0, 3 and become 0, 2, 2, 5: cell 1 is empty
                // and cell 2 owns entries 2 to 4.
                vCount[c + 1] += vCount[c];
            }
            // Copied before the second pass, which advances vCount and would otherwise destroy the
            // starts.
            m_vCellStart = vCount;
            m_vSegments.resize(vCount[uiCells]);
        }
    }
}

void CConversionCourseGrid::Candidates(const OrlVec3& vecPoint, const std::uint32_t*& pFirst,
                                       std::size_t& nCount, bool& bAll) const
{
    pFirst = nullptr;
    nCount = 0;
    bAll = !m_bGrid;
    if (bAll || m_anCells[0] == 0)
    {
        return;
    }
    // A coordinate that is not a number, or infinite, falls outside the grid here.
    const float fx = (vecPoint.x - m_vecMin.x) * m_fInverseCell;
    const float fy = (vecPoint.y - m_vecMin.y) * m_fInverseCell;
    const float fz = (vecPoint.z - m_vecMin.z) * m_fInverseCell;
    // Written as a negated conjunction because comparisons with a value that is not a number are
    // false. It also has to come before the conversions to an unsigned index below.
    if (!(fx >= 0.0f && fy >= 0.0f && fz >= 0.0f && fx < static_cast<float>(m_anCells[0]) &&
          fy < static_cast<float>(m_anCells[1]) && fz < static_cast<float>(m_anCells[2])))
    {
        return;
    }
    // Must match the cell numbering in Build: x runs fastest, then y, then z. In a grid of 4 x 3 x
    // 2 cells, cell (1, 2, 1) is (1 * 3 + 2) * 4 + 1 = 21.
    const std::size_t c = (static_cast<std::size_t>(fz) * static_cast<std::size_t>(m_anCells[1]) +
                           static_cast<std::size_t>(fy)) *
                              static_cast<std::size_t>(m_anCells[0]) +
                          static_cast<std::size_t>(fx);
    // Points into m_vSegments, so the range holds until the next Build or the end of the grid's
    // life. nCount is 0 for a cell that no box touches.
    pFirst = m_vSegments.data() + m_vCellStart[c];
    nCount = m_vCellStart[c + 1] - m_vCellStart[c];
}
