#pragma once
// SModelStats: polygon statistics of a model (CTreeModel::SStats), kept once for the whole model and once
// for its selection. The generators and batch nodes count into it per render stage; the tree window shows
// it. A plain value type; a new record is cleared.

#include "framework/OrlPrimitives.h"

struct SModelStats
{
    static constexpr int c_nNumStages = 22;
    // Primitive mode 4 is shown as triangles, any other as quads.
    static constexpr int c_nTriangles = 4;

    SModelStats() { Clear(); }
    // Every count 0, every primitive mode 4, the extents empty.
    void Clear()
    {
        for (int i = 0; i < c_nNumStages; ++i)
        {
            m_auiPolygons[i] = 0;
            m_anPrimitive[i] = c_nTriangles;
        }
        m_uiProxies = 0;
        m_uiGeometryForcePolygons = 0;
        m_nTotalsPrimitive = c_nTriangles;
        m_uiBones = 0;
        m_uiCageQuads = 0;
        m_cExtents.MakeEmpty();
    }

    unsigned int m_auiPolygons[c_nNumStages];
    int m_anPrimitive[c_nNumStages];
    unsigned int m_uiProxies;
    unsigned int m_uiGeometryForcePolygons;
    int m_nTotalsPrimitive;
    unsigned int m_uiBones;
    unsigned int m_uiCageQuads;
    OrlBox3 m_cExtents;
};
