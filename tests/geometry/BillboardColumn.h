#pragma once
// The tree the billboard tests fit their cards to: one batch below the root of the eight corners of a
// column 2 wide along x, 4 along y, from z = 0 to 10.

#include "geometry/CTreeGeometry.h"

inline void AddBillboardColumn(CTreeGeometry& cGeometry)
{
    STreeGeometryBatch* pChild = new STreeGeometryBatch;
    cGeometry.m_sRootBatch.m_vecChildren.push_back(pChild);
    for (float x : {-1.0f, 1.0f})
        for (float y : {-2.0f, 2.0f})
            for (float z : {0.0f, 10.0f})
            {
                SExportVertex v;
                v.m_vecOffset = OrlVec3(x, y, z);
                pChild->m_vecVertices.push_back(v);
            }
}
