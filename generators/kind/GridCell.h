#pragma once
// A cell of a grid of points in whole-number cell coordinates, and its hash for open-addressed tables:
// the stitch's point grid and the mesh tools' weld grid file their points by it.

#include <cstddef>
#include <cstdint>

namespace dvkind
{
struct SGridCell
{
    std::int64_t m_aiAxis[3];
    bool operator==(const SGridCell& other) const
    {
        return m_aiAxis[0] == other.m_aiAxis[0] && m_aiAxis[1] == other.m_aiAxis[1] &&
               m_aiAxis[2] == other.m_aiAxis[2];
    }
};

// The three coordinates mixed in turn; a table masks the answer to its slot count.
struct SGridCellHash
{
    std::size_t operator()(const SGridCell& sCell) const
    {
        std::uint64_t h = 0x9E3779B97F4A7C15ull;
        for (std::int64_t i : sCell.m_aiAxis)
        {
            h ^= static_cast<std::uint64_t>(i) + 0x9E3779B97F4A7C15ull + (h << 6) + (h >> 2);
            h *= 0xBF58476D1CE4E5B9ull;
        }
        return static_cast<std::size_t>(h ^ (h >> 31));
    }
};
} // namespace dvkind
