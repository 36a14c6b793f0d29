#pragma once
// A batch's polygons cut into runs, for the exporters that fill or make their face arrays a run at a
// time on all cores: each material's polygons in ascending material order, with each run's first face
// and first corner in the mesh's arrays.

#include "geometry/CTreeGeometry.h"

#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

// A run of one material's polygons, with the places of its first face and corner in the mesh's arrays.
struct SFaceRun
{
    const STreeGeometryBatch::SPolygon* m_pPolygons = nullptr;
    std::size_t m_nPolygons = 0;
    std::size_t m_nFirstFace = 0;
    std::size_t m_nFirstCorner = 0;
};

// The polygons of a run that the team takes as one piece.
constexpr std::size_t c_nRunPolygons = 4096;

// Each material's polygons cut into runs of nRunPolygons (the last of a material's runs shorter), in
// ascending material order, with each run's first face and its corners counted on the team and then each
// run's first corner; mapFirst: the first face of each material's polygons. Gives the corners' count;
// uiFaces the faces'.
std::size_t CutFaceRuns(const STreeGeometryBatch& sBatch, std::vector<SFaceRun>& vRuns,
                        std::map<std::uint32_t, std::size_t>& mapFirst, std::size_t& uiFaces,
                        std::size_t nRunPolygons = c_nRunPolygons);

// True when every point of the batch names one of its vertices; otherwise false with strError saying
// which batch does not.
inline bool BatchPointsHeld(const STreeGeometryBatch& sBatch, std::string& strError)
{
    const std::size_t uiVertices = sBatch.m_vecVertices.size();
    for (const std::uint32_t uiVertex : sBatch.m_vecPoints)
    {
        if (uiVertex >= uiVertices)
        {
            strError = "the batch \"" + sBatch.m_strName + "\" names a vertex it does not hold.";
            return false;
        }
    }
    return true;
}
