#pragma once
// OrlGeometrySmooth: turns a triangle soup into an indexed mesh with smoothed vertex normals. Corners at
// the same position (bit for bit) share a normal when their faces meet at no more than a given angle;
// where faces meet more sharply the position is split into several vertices. Each corner carries 64
// bits of data of its own, kept with its output vertex. All working data is local to a call, so
// different arrays may be smoothed on several threads at once.

#include "framework/OrlVector.h"

#include <cstdint>
#include <vector>

namespace OrlGeometrySmooth
{
struct SCorner
{
    OrlVec3 m_vecPosition;
    std::uint64_t m_uiData = 0;
};

struct STriangle
{
    SCorner m_aCorners[3];
};

struct SSmoothedVert
{
    OrlVec3 m_vecPosition;
    OrlVec3 m_vecNormal;
    std::uint64_t m_uiData = 0;
};

// Orders by the 32-byte image of the record: position, normal (each float as its little-endian bytes),
// then the corner data, compared byte by byte as unsigned.
bool operator<(const SSmoothedVert& a, const SSmoothedVert& b);

// Replaces vVertices by the distinct (position, normal, data) records in operator< order and vIndices by
// three indices per triangle into them. The angle (degrees) is clamped to 0 ... 180; a value that is
// not a number counts as 0. Always returns true.
bool Smooth(const std::vector<STriangle>& vTriangles, float fAngle, std::vector<SSmoothedVert>& vVertices,
            std::vector<std::uint32_t>& vIndices);
} // namespace OrlGeometrySmooth
