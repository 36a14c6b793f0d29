#pragma once
// Dravolith::EWindMode: the wind mode of a model, shared by the wind state manager, the shaders and every
// per-vertex branch wind record, whose twelve values mean different things in each mode. The values are
// stored in documents and compared as numbers: 0 to 5 are the legacy modes, 6 the games SDK mode, 7 the
// visual-effects mode, 8 the engine mode (its wind travels in the vertex colours) and 9 off.

namespace Dravolith
{
enum EWindMode : int
{
    LEGACY_CUSTOM = 0,
    LEGACY_BEST = 1,
    LEGACY_BETTER = 2,
    LEGACY_FAST = 3,
    LEGACY_FASTEST = 4,
    LEGACY_PALM = 5,
    SDK = 6,
    VFX = 7,
    ENGINE = 8,
    OFF = 9
};

// True for the six legacy modes.
constexpr bool IsLegacyWindMode(EWindMode eMode)
{
    return static_cast<unsigned int>(eMode) <= static_cast<unsigned int>(LEGACY_PALM);
}
} // namespace Dravolith
