#pragma once
// 32-bit digests (FNV-1a) of bytes, of points' coordinates and of skins (vertices, extras, quad and
// triangle indices) for the benchmarks: equal on every thread count, and before and after a change that
// keeps the results, so that a faster build shows it gives the same surfaces and points.

#include "geometry/CSkin.h"
#include "geometry/CSkinVertex.h"

#include "framework/OrlVector.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

namespace dvbench
{
// The digest before any byte.
constexpr std::uint32_t c_uiDigestStart = 2166136261u;

inline void AddBytesDigest(const void* pData, std::size_t uiBytes, std::uint32_t& uiDigest)
{
    const auto* pBytes = static_cast<const unsigned char*>(pData);
    for (std::size_t i = 0; i < uiBytes; ++i)
    {
        uiDigest = (uiDigest ^ pBytes[i]) * 16777619u;
    }
}

// The points' coordinates, one 32-bit word (a float's bits) at a time.
inline std::uint32_t PointsDigest(const std::vector<OrlVec3>& vPoints)
{
    std::uint32_t uiDigest = c_uiDigestStart;
    for (const OrlVec3& vec : vPoints)
    {
        for (const float f : {vec.x, vec.y, vec.z})
        {
            std::uint32_t uiBits = 0;
            std::memcpy(&uiBits, &f, sizeof(uiBits));
            uiDigest = (uiDigest ^ uiBits) * 16777619u;
        }
    }
    return uiDigest;
}

inline void AddSkinDigest(const CSkin& cSkin, std::uint32_t& uiDigest)
{
    const auto Add = [&uiDigest](const void* pData, std::size_t uiBytes)
    { AddBytesDigest(pData, uiBytes, uiDigest); };
    Add(cSkin.GetVertices(), sizeof(CSkinVertex) * cSkin.GetNumVertices());
    Add(cSkin.GetExtras(), sizeof(CSkinVertexExtra) * cSkin.GetNumVertices());
    Add(cSkin.GetQuadIndices(), sizeof(unsigned int) * cSkin.GetNumQuadIndices());
    Add(cSkin.GetIndices(), sizeof(unsigned int) * cSkin.GetNumIndices());
}
} // namespace dvbench
