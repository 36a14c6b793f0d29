#pragma once
// Compact rows for the property records of the smaller generator kinds: one row per record, in record
// order, and one builder that turns them into the kind's class-wide tables (records, display order in row
// order, name map). Kinds whose full record tables are written elsewhere (the spine and branch kinds)
// keep their own rows.

#include "framework/OrlBezierSpline.h"

#include <cfloat>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

struct SNodeKindTables;

namespace dvkind
{
// Shorthands of the row tables: the open range bound and the profile presets.
constexpr float c_fMax = FLT_MAX;
constexpr int MAX = OrlBezierSpline::PRESET_MAX;
constexpr int LINEAR_GROWTH = OrlBezierSpline::PRESET_LINEAR_GROWTH;
constexpr int LINEAR_DECAY = OrlBezierSpline::PRESET_LINEAR_DECAY;
constexpr int EXP_GROWTH = OrlBezierSpline::PRESET_EXP_GROWTH;
constexpr int EXP_DECAY = OrlBezierSpline::PRESET_EXP_DECAY;
constexpr int ROUND = OrlBezierSpline::PRESET_ROUND;

// Row flags.
enum : std::uint32_t
{
    PARENT = 1u << 0,   // a curve property with a parent curve
    PROFILE = 1u << 1,  // a curve property with a profile curve
    CURVE = 1u << 2,    // a curve property although it has neither curve
    VARIANCE = 1u << 3, // the curve property has a variance
    FRAME = 1u << 4,    // a change marks the frame dirty
    SKIN = 1u << 5,     // a change marks the skin dirty
    MATERIAL = 1u << 6, // a material group: a Material column and a Weight column
    GEOMETRY = 1u << 7, // the material group leads with a Geometry (mesh) column
    MESH = 1u << 8,     // the material group has a Mesh column after its Material column
    ROUGHNESS = 1u << 9 // the value is a displacement (roughness) asset
};

struct SRow
{
    const char* m_szName;
    // 'B'oolean, 'I'nteger or 'R'eal.
    char m_cType;
    float m_fDefault;
    float m_fVariance;
    // Clamp; -FLT_MAX and FLT_MAX for open ends.
    float m_fMin;
    float m_fMax;
    std::uint32_t m_uiFlags;
    // Curve presets (OrlBezierSpline::EPreset values), read only with the matching flag.
    int m_nParentPreset;
    int m_nProfilePreset;
    // "name|name|..." in value order; null without names.
    const char* m_szNames;
};

// Fills the kind's seed names, one record per row, the display order (row order) and the name map.
void FillTables(SNodeKindTables& sTables, const std::vector<std::string>& vSeedNames, const SRow* pRows,
                std::size_t uiRows);

template <std::size_t N>
void FillTables(SNodeKindTables& sTables, const std::vector<std::string>& vSeedNames, const SRow (&aRows)[N])
{
    FillTables(sTables, vSeedNames, aRows, N);
}
} // namespace dvkind
