#include "export/core/ExportFaceRuns.h"

#include <algorithm>

std::size_t CutFaceRuns(const STreeGeometryBatch& sBatch, std::vector<SFaceRun>& vRuns,
                        std::map<std::uint32_t, std::size_t>& mapFirst, std::size_t& uiFaces,
                        std::size_t nRunPolygons)
{
    uiFaces = 0;
    for (const auto& [uiMaterial, vPolygons] : sBatch.m_mapPolygons)
    {
        mapFirst[uiMaterial] = uiFaces;
        for (std::size_t n = 0; n < vPolygons.size(); n += nRunPolygons)
        {
            SFaceRun sRun;
            sRun.m_pPolygons = vPolygons.data() + n;
            sRun.m_nPolygons = std::min(nRunPolygons, vPolygons.size() - n);
            sRun.m_nFirstFace = uiFaces + n;
            vRuns.push_back(sRun);
        }
        uiFaces += vPolygons.size();
    }
    const auto nRuns = static_cast<long long>(vRuns.size());
#pragma omp parallel for schedule(static) if (nRuns > 1)
    for (long long r = 0; r < nRuns; ++r)
    {
        SFaceRun& sRun = vRuns[static_cast<std::size_t>(r)];
        std::size_t uiRunCorners = 0;
        for (std::size_t n = 0; n < sRun.m_nPolygons; ++n)
            uiRunCorners += sRun.m_pPolygons[n].IsTriangle() ? 3 : 4;
        // Counted here, made the run's first corner below.
        sRun.m_nFirstCorner = uiRunCorners;
    }
    std::size_t uiCorners = 0;
    for (SFaceRun& sRun : vRuns)
    {
        const std::size_t uiRunCorners = sRun.m_nFirstCorner;
        sRun.m_nFirstCorner = uiCorners;
        uiCorners += uiRunCorners;
    }
    return uiCorners;
}
