#pragma once
// The per-triangle data that the skin's closest-point and plane-normal queries read: one plane (unit
// normal and offset), normal and pair of edges (b - a, c - a) per triangle of the index array.

#include "framework/OrlPrimitives.h"
#include "framework/OrlVector.h"

#include <vector>

struct SSkinComputationData
{
    std::vector<OrlPlane> m_vPlanes;
    std::vector<OrlVec3> m_vNormals;
    std::vector<OrlVec3> m_vEdgesAB;
    std::vector<OrlVec3> m_vEdgesAC;
};
