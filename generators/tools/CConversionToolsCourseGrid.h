#pragma once
// CConversionCourseGrid: which segments of a course a point can be near, for the clearance and mapping
// questions asked of every vertex of a large mesh. Each segment's box (its two samples grown by the
// clearance times the larger radius) is entered into the cells of a uniform grid it overlaps; a cell keeps
// its segments in course order. A point outside every segment's box cannot pass a segment's clearance
// test, so only its cell's segments need asking, in the same order as the whole course would be asked:
// the answers equal those of the whole course, bit for bit.
//
// Threading: built on one thread, then read-only; any number of threads may query it.

#include "generators/tools/CConversionToolsNode.h"

#include "framework/OrlVector.h"

#include <cstdint>
#include <vector>

class CConversionCourseGrid
{
public:
    CConversionCourseGrid() = default;
    CConversionCourseGrid(const CConversionToolsNode::SampleVector& vSamples, float fClearance)
    {
        Build(vSamples, fClearance);
    }

    // Enters the segments between consecutive samples, each grown by fClearance times its larger radius.
    // A course whose box is not finite (or a clearance that is not) has no cells: every point then gets
    // all segments, the plain scan.
    void Build(const CConversionToolsNode::SampleVector& vSamples, float fClearance);

    // The segments (ascending) a point can be near: [*pFirst, *pFirst + nCount). A point that is not finite
    // or lies outside the grid gets none; without cells every segment is handed out through bAll.
    void Candidates(const OrlVec3& vecPoint, const std::uint32_t*& pFirst, std::size_t& nCount,
                    bool& bAll) const;

    std::size_t SegmentCount() const { return m_uiSegments; }

private:
    OrlVec3 m_vecMin{0.0f, 0.0f, 0.0f};
    float m_fInverseCell = 0.0f;
    int m_anCells[3] = {0, 0, 0};
    std::size_t m_uiSegments = 0;
    bool m_bGrid = false;
    // Per cell, the range of m_vSegments holding its segments.
    std::vector<std::uint32_t> m_vCellStart;
    std::vector<std::uint32_t> m_vSegments;
};
