#pragma once
// The curve button of a curve property: a thumbnail of its curve. These are the thumbnail's line
// colours, packed ARGB.

#include <cstdint>

// A parent curve: opaque RGB 157, 192, 113.
inline constexpr std::uint32_t g_clParentColor = 0xff9dc071u;
// A profile curve: opaque RGB 124, 149, 164.
inline constexpr std::uint32_t g_clProfileColor = 0xff7c95a4u;
