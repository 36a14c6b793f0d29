#include "generators/branch/CBranchNode.h"

#include "model/node/SPropertyRec.h"

#include "framework/OrlBezierSpline.h"

#include <cfloat>
#include <cmath>
#include <cstdint>
#include <limits>
#include <sstream>
#include <string>
#include <vector>

// The branch generator's property records as data: one row per record, grouped by topic in the order in
// which the groups are filled. Each row gives the record's fixed index, name, type, default, clamp,
// seed stream, curves, change flags, display name, choices and companion record.

namespace
{
// An unbounded end of a clamp.
constexpr float c_fNone = FLT_MAX;
// No clamp at all: the record keeps its default range, which nothing applies (Booleans, choices,
// material lists and the displacement-asset choice).
constexpr float c_fOpen = std::numeric_limits<float>::quiet_NaN();

// No curve of that kind.
constexpr int NONE = -1;
constexpr int PRESET_MAX = OrlBezierSpline::PRESET_MAX;
constexpr int PRESET_MIN = OrlBezierSpline::PRESET_MIN;
constexpr int PRESET_HALF = OrlBezierSpline::PRESET_HALF;
constexpr int PRESET_LINEAR_GROWTH = OrlBezierSpline::PRESET_LINEAR_GROWTH;
constexpr int PRESET_LINEAR_DECAY = OrlBezierSpline::PRESET_LINEAR_DECAY;
constexpr int PRESET_EXP_GROWTH = OrlBezierSpline::PRESET_EXP_GROWTH;
constexpr int PRESET_EXP_DECAY = OrlBezierSpline::PRESET_EXP_DECAY;
constexpr int PRESET_DROOP = OrlBezierSpline::PRESET_DROOP;
constexpr int PRESET_RESOLUTION_STANDARD = OrlBezierSpline::PRESET_RESOLUTION_STANDARD;
constexpr int PRESET_RESOLUTION_AGGRESSIVE = OrlBezierSpline::PRESET_RESOLUTION_AGGRESSIVE;

// Row flags.
enum : std::uint32_t
{
    DF = 1u << 0,  // a change marks the frame dirty
    DS = 1u << 1,  // a change marks the skin dirty
    RB = 1u << 2,  // a change redraws the property bars
    UG = 1u << 3,  // a change refreshes the node's interface
    RH = 1u << 4,  // a change re-samples a hand-drawn spine
    PB = 1u << 5,  // the node property is a plain Boolean (a button)
    SD = 1u << 6,  // a per-property random seed
    KL = 1u << 7,  // a generator-level change keeps the levels of detail
    IM = 1u << 8,  // a generator-level change invalidates the model
    ML = 1u << 9,  // a material list with a UV-patch column
    RA = 1u << 10, // the choice of a displacement asset
    RC = 1u << 11, // the profile curve is a resolution curve
    NV = 1u << 12, // the curve carries no value of its own
    DC = 1u << 13, // the profile curve is a distribution
    LC = 1u << 14, // the profile curve runs over the levels of detail
    CP = 1u << 15, // the profile curve's result is clamped to 0..1
    VA = 1u << 16  // the curve property has a variance
};

// The record that the material lists name as their displacement source ("Displacement:Source").
constexpr int c_nDisplacementSourceRecord = 29;

struct SRow
{
    int m_nIndex;
    const char* m_szName;
    // 'B'oolean, 'I'nteger or 'R'eal.
    char m_cType;
    float m_fDefault;
    float m_fMin;
    float m_fMax;
    int m_nSeed;
    int m_nProfilePreset;
    int m_nParentPreset;
    float m_fVariance;
    std::uint32_t m_uiFlags;
    const char* m_szDisplayName;
    // "value=name|value=name|..."; null without choices.
    const char* m_szChoices;
    int m_nCompanion;
};

// clang-format off
const SRow c_aRows[] = {
    // spine and segment records
    {0, "Segments:Accuracy", 'I', 50.0f, 0.0f, 100000.0f, -1, NONE, NONE, 0.0f, DF | DS, nullptr, nullptr, -1},
    {1, "Segments:Length:Absolute", 'I', 10.0f, 0.0f, 100000.0f, -1, PRESET_MAX, PRESET_MAX, 0.0f, DC | DF | DS, nullptr, nullptr, -1},
    {2, "Segments:Length: + Relative", 'R', 1.0f, 0.0f, c_fNone, -1, NONE, PRESET_MAX, 0.0f, DF | DS, nullptr, nullptr, -1},
    {3, "Spine:Length:Absolute", 'R', 20.0f, 0.0f, c_fNone, 0, NONE, PRESET_MAX, 0.0f, VA | DF | DS, nullptr, nullptr, -1},
    {4, "Spine:Orientation:Start angle", 'R', 0.0f, 0.0f, 1.0f, 0, NONE, PRESET_MAX, 0.0f, VA | DF | DS, nullptr, nullptr, -1},
    {5, "Spine:Break:Chance", 'R', 0.0f, 0.0f, 1.0f, 0, NONE, PRESET_DROOP, 0.0f, VA | DF | DS, nullptr, nullptr, -1},
    {6, "Spine:Break:Broken", 'B', 0.0f, c_fOpen, c_fOpen, -1, NONE, NONE, 0.0f, DF | DS, nullptr, nullptr, -1},
    {7, "Spine:Break:Spot", 'R', 0.5f, 0.0f, 1.0f, 0, NONE, PRESET_MAX, 0.25f, VA | DF | DS, nullptr, nullptr, -1},
    {8, "Spine:Break:Seed", 'I', 15000.0f, 0.0f, 30000.0f, 0, NONE, PRESET_MAX, 15000.0f, VA | DF | DS | SD, nullptr, nullptr, -1},
    {9, "Spine:Orientation:Alignment", 'R', 1.0f, 0.0f, 1.0f, 0, NONE, PRESET_MAX, 0.0f, VA | DF | DS, nullptr, nullptr, -1},
    {10, "Spine:Orientation:Roll", 'R', 0.0f, -1.0f, 1.0f, 0, NONE, PRESET_MAX, 0.0f, VA | DF | DS, nullptr, nullptr, -1},
    {11, "Spine:Shape:Twist", 'R', 0.0f, -c_fNone, c_fNone, 0, NONE, PRESET_MAX, 0.0f, VA | DF | DS, nullptr, nullptr, -1},
    {64, "Segments:Length:Optimization", 'R', 0.0f, 0.0f, c_fNone, -1, PRESET_MAX, PRESET_MAX, 0.0f, VA | DF | DS, nullptr, nullptr, -1},
    {73, "Spine:Length:+ % of parent", 'R', 0.5f, 0.0f, c_fNone, 0, NONE, PRESET_MAX, 0.0f, VA | DF | DS, nullptr, nullptr, -1},
    {92, "Spine:Orientation:Unify", 'B', 0.0f, c_fOpen, c_fOpen, -1, NONE, NONE, 0.0f, DF | DS | RB, nullptr, nullptr, -1},
    {99, "Spine:Shape:Straightness", 'R', 0.0f, 0.0f, 1.0f, 0, NONE, PRESET_MAX, 0.0f, VA | DF | DS, nullptr, nullptr, -1},
    {101, "Spine:Shape:Ancestor", 'R', 0.0f, -1.0f, 1.0f, 0, PRESET_LINEAR_DECAY, PRESET_MAX, 0.0f, VA | DF | DS, nullptr, nullptr, -1},
    {118, "Spine:Prune:Interior", 'R', 0.0f, 0.0f, 1.0f, 0, NONE, PRESET_MAX, 0.0f, VA | DF | DS, nullptr, nullptr, -1},
    {119, "Spine:Prune:Up", 'R', 0.0f, 0.0f, 1.0f, 0, NONE, PRESET_MAX, 0.0f, VA | DF | DS, nullptr, nullptr, -1},
    {120, "Spine:Prune:Down", 'R', 0.0f, 0.0f, 1.0f, 0, NONE, PRESET_MAX, 0.0f, VA | DF | DS, nullptr, nullptr, -1},
    {127, "Spine:Length:Shape scale", 'R', 1.0f, 0.0f, c_fNone, 0, NONE, PRESET_MAX, 0.0f, VA | DF | DS, nullptr, nullptr, -1},
    {128, "Spine:Length:Stop shape control", 'B', 0.0f, c_fOpen, c_fOpen, 0, NONE, NONE, 0.0f, DF | DS | IM, nullptr, nullptr, -1},
    {129, "Spine:Prune:Ground", 'B', 0.0f, c_fOpen, c_fOpen, 0, NONE, NONE, 0.0f, DF | DS, nullptr, nullptr, -1},
    {130, "Spine:Shape:Gravity", 'R', 0.0f, -c_fNone, c_fNone, 0, PRESET_LINEAR_GROWTH, PRESET_MAX, 0.0f, VA | DF | DS, nullptr, nullptr, -1},
    {146, "Spine:Length:+ % of radius", 'R', 0.0f, 0.0f, c_fNone, 0, NONE, PRESET_MAX, 0.0f, VA | DF | DS, nullptr, nullptr, -1},
    {151, "Spine:Length:Match one v tile", 'B', 0.0f, c_fOpen, c_fOpen, 0, NONE, NONE, 0.0f, DF | DS, nullptr, nullptr, -1},
    {161, "Spine:Prune:General", 'R', 0.0f, 0.0f, 1.0f, 0, NONE, PRESET_MAX, 0.0f, VA | DF | DS, nullptr, nullptr, -1},
    {171, "Spine:Orientation:Weld start", 'B', 0.0f, c_fOpen, c_fOpen, -1, NONE, NONE, 0.0f, DF | DS | RB, nullptr, nullptr, -1},
    {176, "Segments:Influence", 'R', 1.0f, 0.0f, c_fNone, -1, NONE, PRESET_MAX, 0.0f, DF | DS, nullptr, nullptr, -1},
    {179, "Spine:Length:Nearest whole v tile", 'B', 0.0f, c_fOpen, c_fOpen, 0, NONE, NONE, 0.0f, DF | DS, nullptr, nullptr, -1},
    {180, "Spine:Jink:Amount", 'R', 0.0f, 0.0f, 1.0f, 0, PRESET_MAX, PRESET_MAX, 0.0f, VA | DF | DS, nullptr, nullptr, -1},
    {181, "Spine:Jink:Absolute", 'I', 2.0f, 0.0f, 100000.0f, 0, PRESET_MAX, PRESET_MAX, 0.0f, VA | DF | DS, nullptr, nullptr, -1},
    {182, "Spine:Jink:+ Relative", 'R', 0.1f, 0.0f, c_fNone, 0, NONE, PRESET_MAX, 0.0f, VA | DF | DS, nullptr, nullptr, -1},
    {183, "Spine:Jink:Uniformity", 'R', 0.1f, 0.0f, 1.0f, 0, NONE, PRESET_MAX, 0.0f, VA | DF | DS, nullptr, nullptr, -1},
    {184, "Spine:Jink:Seed", 'I', 15000.0f, 0.0f, 30000.0f, 0, NONE, PRESET_MAX, 15000.0f, VA | DF | DS | SD, nullptr, nullptr, -1},
    {186, "Segments:Length:Relative basis", 'I', 0.0f, c_fOpen, c_fOpen, 0, NONE, NONE, 0.0f, DF | DS, nullptr, "0=Length only|1=Length / radius ratio|2=Parent's length segments", -1},
    {188, "Segments:Features:Freehand:Density", 'R', 1.0f, 0.0f, c_fNone, -1, NONE, PRESET_MAX, 0.0f, DF | DS, nullptr, nullptr, -1},
    {189, "Segments:Features:Freehand:Seed", 'I', 15000.0f, 0.0f, 30000.0f, 0, NONE, PRESET_MAX, 15000.0f, VA | DF | DS | SD, nullptr, nullptr, -1},
    {197, "Spine:Orientation:Start roll", 'R', 0.0f, -c_fNone, c_fNone, 0, NONE, PRESET_MAX, 0.0f, VA | DF | DS, nullptr, nullptr, -1},
    {208, "Spine:Shape:Parent Curl:Up", 'R', 0.0f, -c_fNone, c_fNone, 0, PRESET_LINEAR_GROWTH, PRESET_MAX, 0.0f, VA | DF | DS, nullptr, nullptr, -1},
    {209, "Spine:Shape:Parent Curl:Right", 'R', 0.0f, -c_fNone, c_fNone, 0, PRESET_LINEAR_GROWTH, PRESET_MAX, 0.0f, VA | DF | DS, nullptr, nullptr, -1},
    {210, "Spine:Shape:Parent Curl:Out", 'R', 0.0f, -c_fNone, c_fNone, 0, PRESET_LINEAR_GROWTH, PRESET_MAX, 0.0f, VA | DF | DS, nullptr, nullptr, -1},
    {211, "Spine:Shape:Zigzag:Segment length:Absolute", 'R', 0.0f, -c_fNone, c_fNone, 0, PRESET_MAX, PRESET_MAX, 0.0f, VA | DF | DS, nullptr, nullptr, -1},
    {212, "Spine:Shape:Zigzag:Segment length:+ Relative", 'R', 1.0f, -c_fNone, c_fNone, 0, NONE, PRESET_MAX, 0.0f, VA | DF | DS, nullptr, nullptr, -1},
    {213, "Spine:Shape:Zigzag:Intensity", 'R', 0.0f, -c_fNone, c_fNone, 0, PRESET_MAX, PRESET_MAX, 0.0f, VA | DF | DS, nullptr, nullptr, -1},
    {218, "Segments:Features:Mesh:LOD offset", 'I', 0.0f, -2.4f, 2.4f, -1, NONE, PRESET_MAX, 0.0f, DS, nullptr, nullptr, -1},
    {222, "Segments:Features:Mesh:Enabled", 'B', 0.0f, c_fOpen, c_fOpen, 0, NONE, NONE, 0.0f, DF | DS | UG, nullptr, nullptr, -1},
    {225, "Segments:Length:Style", 'I', 1.0f, c_fOpen, c_fOpen, 0, NONE, NONE, 0.0f, DF | DS, nullptr, "0=Default|1=Legacy", -1},
    {228, "Spine:Debug", 'I', 0.0f, 0.0f, 100000.0f, -1, NONE, NONE, 0.0f, DF | DS, nullptr, nullptr, -1},
    {243, "Segments:Features:Mesh:Scale", 'R', 1.0f, 0.0f, 1.0f, -1, NONE, PRESET_MAX, 0.0f, DF | DS, "Segments:Features:Mesh:Vertex %", nullptr, -1},
    {252, "Segments:Features:Mesh:Stitching:Style", 'I', 1.0f, c_fOpen, c_fOpen, 0, NONE, NONE, 0.0f, DF | DS, nullptr, "0=No new segments|1=Preserve cross section", -1},
    {253, "Segments:Features:Mesh:Stitching:Scale U", 'R', 1.0f, 0.0f, 2.0f, -1, NONE, PRESET_MAX, 0.0f, DF | DS, nullptr, nullptr, -1},
    {254, "Segments:Features:Mesh:Stitching:Scale V", 'R', 1.0f, 0.0f, 2.0f, -1, NONE, PRESET_MAX, 0.0f, DF | DS, nullptr, nullptr, -1},
    {255, "Segments:Features:Mesh:Keep chance", 'R', 1.0f, 0.0f, 1.0f, -1, NONE, PRESET_MAX, 0.0f, DF | DS, nullptr, nullptr, -1},
    {257, "Segments:Radial:Relative basis", 'I', 0.0f, c_fOpen, c_fOpen, 0, NONE, NONE, 0.0f, DF | DS, nullptr, "0=Radius|1=Parent's radial segments", -1},
    {258, "Segments:Scalar", 'R', 1.0f, 0.0f, c_fNone, -1, NONE, PRESET_MAX, 0.0f, DF | DS, nullptr, nullptr, -1},
    // skin, radius and material records
    {12, "Skin:Type", 'I', 0.0f, c_fOpen, c_fOpen, -1, NONE, NONE, 0.0f, DF | DS | RB | UG, nullptr, "0=Polygons|1=SubD surface (rectangular attachments)|2=SubD surface (arbitrary attachments)|3=Spine only", -1},
    {13, "Segments:Radial:Absolute", 'I', 3.0f, 0.0f, 100000.0f, -1, PRESET_MAX, PRESET_MAX, 0.0f, DF | DS, nullptr, nullptr, -1},
    {14, "Segments:Radial: + Relative", 'R', 1.0f, 0.0f, c_fNone, -1, NONE, PRESET_MAX, 0.0f, DF | DS, nullptr, nullptr, 13},
    {15, "Skin:Radius:Absolute", 'R', 0.0f, 0.0f, c_fNone, 1, PRESET_LINEAR_DECAY, PRESET_MAX, 0.0f, VA | DF | DS, nullptr, nullptr, -1},
    {16, "Skin:Radius:+ % of parent", 'R', 0.75f, 0.0f, c_fNone, 1, NONE, PRESET_MAX, 0.05f, VA | DF | DS, nullptr, nullptr, 15},
    {17, "Skin:Light seam reduction", 'R', 0.0f, 0.0f, 1.0f, 1, PRESET_MAX, PRESET_MAX, 0.0f, VA | DS, nullptr, nullptr, -1},
    {18, "Materials:Branch", 'I', 0.0f, c_fOpen, c_fOpen, 1, NONE, NONE, 0.0f, DF | DS | ML, nullptr, nullptr, -1},
    {72, "Skin:Roll", 'R', 0.0f, -1.0f, 1.0f, 1, NONE, PRESET_MAX, 0.0f, VA | DS, nullptr, nullptr, -1},
    {121, "Skin:Smooth", 'R', 0.0f, 0.0f, 1.0f, 1, NONE, PRESET_MAX, 0.0f, VA | DS, nullptr, nullptr, -1},
    {137, "Skin:Visibility", 'R', 1.0f, 0.0f, 1.0f, -1, NONE, PRESET_MAX, 0.0f, DF | DS, nullptr, nullptr, -1},
    {141, "Skin:Squash:Amount", 'R', 0.0f, 0.0f, 1.0f, 1, PRESET_MAX, PRESET_MAX, 0.0f, VA | DF | DS, nullptr, nullptr, -1},
    {142, "Skin:Squash:Rotate", 'R', 0.0f, -c_fNone, c_fNone, 1, PRESET_MAX, PRESET_MAX, 0.0f, VA | DF | DS, nullptr, nullptr, -1},
    {143, "Skin:Radius:Clamp to parent", 'B', 0.0f, c_fOpen, c_fOpen, -1, NONE, NONE, 0.0f, DF | DS, nullptr, nullptr, -1},
    {144, "Skin:Radius:Length compensation", 'R', 1.0f, 0.0f, c_fNone, 1, NONE, PRESET_MAX, 0.0f, VA | DF | DS, nullptr, nullptr, -1},
    {145, "Skin:Radius:Length kill ratio", 'R', 500.0f, 0.0f, c_fNone, 1, NONE, PRESET_MAX, 0.0f, VA | DF | DS, nullptr, nullptr, -1},
    {159, "Materials:Extension", 'I', 0.0f, c_fOpen, c_fOpen, 1, NONE, NONE, 0.0f, DF | DS | ML, nullptr, nullptr, -1},
    // texture-coordinate records
    {19, "UV Mapping:U:Absolute", 'I', 1.0f, -c_fNone, c_fNone, 1, NONE, PRESET_MAX, 0.0f, DF | DS, nullptr, nullptr, -1},
    {20, "UV Mapping:U:+ Relative", 'R', 1.0f, -c_fNone, c_fNone, 1, NONE, PRESET_MAX, 0.0f, DF | DS, nullptr, nullptr, -1},
    {21, "UV Mapping:U:Offset", 'R', 0.0f, -c_fNone, c_fNone, 1, NONE, PRESET_MAX, 1.0f, VA | DF | DS, nullptr, nullptr, -1},
    {22, "UV Mapping:U:Twist:Amount", 'R', 0.0f, -c_fNone, c_fNone, 1, NONE, PRESET_MAX, 0.0f, DF | DS, nullptr, nullptr, -1},
    {23, "UV Mapping:U:Twist:Random flip", 'B', 1.0f, c_fOpen, c_fOpen, -1, NONE, NONE, 0.0f, DF | DS, nullptr, nullptr, -1},
    {24, "UV Mapping:V:Style", 'I', 1.0f, c_fOpen, c_fOpen, -1, NONE, NONE, 0.0f, DF | DS, nullptr, "0=Absolute|1=Relative (keep aspect ratio)|2=Relative", -1},
    {25, "UV Mapping:V:Anchor", 'I', 0.0f, c_fOpen, c_fOpen, -1, NONE, NONE, 0.0f, DF | DS, nullptr, "0=Start|1=End", -1},
    {26, "UV Mapping:V:Scale", 'R', 1.0f, -c_fNone, c_fNone, 1, NONE, PRESET_MAX, 0.0f, DF | DS, nullptr, nullptr, -1},
    {27, "UV Mapping:V:Offset", 'R', 0.0f, -c_fNone, c_fNone, 1, NONE, PRESET_MAX, 1.0f, VA | DF | DS, nullptr, nullptr, -1},
    {133, "UV Mapping:V:Override V coords for extensions", 'I', 0.0f, c_fOpen, c_fOpen, 0, NONE, NONE, 0.0f, DF | DS | UG, "UV Mapping:Extension style", "0=Automatic|1=Manual (match)|2=Manual (match u only)|3=Manual (full control)", -1},
    {158, "UV Mapping:Style", 'I', 0.0f, c_fOpen, c_fOpen, -1, NONE, NONE, 0.0f, DF | DS, nullptr, "0=Unrestricted|1=U locked [0, 1], V unrestricted|2=U and V locked [0, 1]", -1},
    {164, "UV Mapping:U:Fractional:Enable", 'B', 0.0f, c_fOpen, c_fOpen, -1, NONE, NONE, 0.0f, DF | DS | RB | UG, nullptr, nullptr, -1},
    {165, "UV Mapping:U:Fractional:Value", 'R', 1.0f, -c_fNone, c_fNone, 1, NONE, PRESET_MAX, 0.0f, DF | DS, nullptr, nullptr, -1},
    {177, "UV Mapping:Tiling:Style", 'I', 0.0f, c_fOpen, c_fOpen, -1, NONE, NONE, 0.0f, DF | DS | UG, nullptr, "0=Tiling|1=0-1 patches (choose one assigned material)|2=0-1 patches (use all assigned materials)", -1},
    {178, "UV Mapping:Tiling:Seed", 'I', 15000.0f, 0.0f, 30000.0f, 1, NONE, PRESET_MAX, 15000.0f, VA | DS | SD, nullptr, nullptr, -1},
    {185, "UV Mapping:V:Pinch", 'R', 0.0f, -c_fNone, c_fNone, 1, NONE, PRESET_MAX, 0.0f, DF | DS, nullptr, nullptr, -1},
    {187, "UV Mapping:U:Fractional:Auto", 'B', 0.0f, c_fOpen, c_fOpen, -1, NONE, NONE, 0.0f, DF | DS | RB | UG, nullptr, nullptr, -1},
    {220, "UV Mapping:Tiling:Optimize segments", 'B', 1.0f, c_fOpen, c_fOpen, -1, NONE, NONE, 0.0f, DF | DS, nullptr, nullptr, -1},
    {221, "UV Mapping:Tiling:V tolerance", 'R', 0.025f, 0.0f, 0.25f, 1, NONE, PRESET_MAX, 0.0f, DF | DS, nullptr, nullptr, -1},
    {224, "UV Mapping:V:Skew correction", 'R', 0.0f, 0.0f, 1.0f, 1, PRESET_MAX, PRESET_MAX, 0.0f, DF | DS, nullptr, nullptr, -1},
    // displacement records
    {28, "Displacement:Amount", 'R', 0.5f, -c_fNone, c_fNone, 1, PRESET_MAX, PRESET_MAX, 0.0f, VA | DS, "Displacement:Radial amount", nullptr, -1},
    {29, "Displacement:Source", 'I', 0.0f, c_fOpen, c_fOpen, -1, NONE, NONE, 0.0f, DF | DS | RA, nullptr, nullptr, -1},
    {30, "Displacement:Mapping", 'I', 0.0f, c_fOpen, c_fOpen, -1, NONE, NONE, 0.0f, DS, nullptr, "0=Use UVs|1=Fit to geometry", -1},
    {31, "Displacement:U scale", 'R', 1.0f, 0.0f, c_fNone, 1, NONE, PRESET_MAX, 0.0f, VA | DS, nullptr, nullptr, -1},
    {32, "Displacement:V scale", 'R', 1.0f, 0.0f, c_fNone, 1, NONE, PRESET_MAX, 0.0f, VA | DS, nullptr, nullptr, -1},
    {33, "Displacement:Fine:Amount", 'R', 0.0f, -c_fNone, c_fNone, 1, PRESET_MAX, PRESET_MAX, 0.0f, VA | DS, nullptr, nullptr, -1},
    {34, "Displacement:Fine:Scale", 'R', 1.0f, 0.0f, c_fNone, 1, NONE, PRESET_MAX, 0.0f, VA | DS, nullptr, nullptr, -1},
    {35, "Displacement:Seed", 'I', 15000.0f, 0.0f, 30000.0f, 1, NONE, PRESET_MAX, 15000.0f, VA | DS | SD, nullptr, nullptr, -1},
    {36, "Displacement:Shape:Amount", 'R', 0.0f, 0.0f, c_fNone, 1, PRESET_LINEAR_DECAY, PRESET_MAX, 0.0f, VA | DS, nullptr, nullptr, -1},
    {37, "Displacement:Shape:Twist", 'R', 0.0f, 0.0f, c_fNone, 1, NONE, PRESET_MAX, 0.0f, VA | DS, nullptr, nullptr, -1},
    {38, "Displacement:Shape:Scale", 'R', 2.0f, 0.0f, c_fNone, 1, NONE, PRESET_MAX, 0.0f, VA | DS, nullptr, nullptr, -1},
    {39, "Displacement:Shape:Seed", 'I', 15000.0f, 0.0f, 30000.0f, 1, NONE, PRESET_MAX, 15000.0f, VA | DS | SD, nullptr, nullptr, -1},
    {40, "Displacement:Flares:Noise scale", 'R', 1.0f, 0.0f, c_fNone, 1, PRESET_MAX, PRESET_MAX, 0.0f, VA | DS, nullptr, nullptr, -1},
    {41, "Displacement:Flares:Radius", 'R', 0.5f, 0.0f, c_fNone, 1, NONE, PRESET_MAX, 0.0f, VA | DS, nullptr, nullptr, -1},
    {42, "Displacement:Flares:Height", 'R', 0.25f, 0.0f, 1.0f, 1, PRESET_EXP_DECAY, PRESET_MAX, 0.0f, VA | DS, nullptr, nullptr, -1},
    {43, "Displacement:Flares:Pinch", 'R', 0.5f, 0.0f, 1.0f, 1, PRESET_MAX, PRESET_MAX, 0.0f, VA | DS, nullptr, nullptr, -1},
    {44, "Displacement:Flares:Angle", 'R', 0.0f, -c_fNone, c_fNone, 1, PRESET_MAX, PRESET_MAX, 0.0f, VA | DS, nullptr, nullptr, -1},
    {45, "Displacement:Flares:Seed", 'I', 15000.0f, 0.0f, 30000.0f, 1, NONE, PRESET_MAX, 15000.0f, VA | DS | SD, nullptr, nullptr, -1},
    {139, "Displacement:Sharpness", 'R', 0.5f, 0.0f, 1.0f, 1, PRESET_LINEAR_GROWTH, NONE, 0.0f, NV | DS, nullptr, nullptr, -1},
    {140, "Displacement:Fine:Sharpness", 'R', 0.5f, 0.0f, 1.0f, 1, PRESET_LINEAR_GROWTH, NONE, 0.0f, NV | DS, nullptr, nullptr, -1},
    {226, "Displacement:Length amount", 'R', 0.0f, -c_fNone, c_fNone, 1, PRESET_MAX, PRESET_MAX, 0.0f, VA | DS, nullptr, nullptr, -1},
    // welding records
    {46, "Skin:Welding:Enabled", 'B', 0.0f, c_fOpen, c_fOpen, -1, NONE, NONE, 0.0f, DF | DS | RB, nullptr, nullptr, -1},
    {49, "Segments:Length:Weld scalar", 'R', 1.0f, 0.0f, c_fNone, -1, NONE, PRESET_MAX, 0.0f, DF | DS, nullptr, nullptr, -1},
    {50, "Skin:Subdivision:Upper spread", 'R', 2.0f, 0.0f, c_fNone, 4, NONE, PRESET_MAX, 0.0f, VA | DF | DS, nullptr, nullptr, -1},
    {51, "Skin:Subdivision:Lower spread", 'R', 2.0f, 0.0f, c_fNone, 4, NONE, PRESET_MAX, 0.0f, VA | DF | DS, nullptr, nullptr, -1},
    {79, "Skin:Welding:Offset", 'R', 1.0f, 0.0f, c_fNone, 4, NONE, PRESET_MAX, 0.0f, VA | DF | DS, nullptr, nullptr, -1},
    {80, "Skin:Welding:Spread:Amount", 'R', 0.1f, 0.0f, c_fNone, 4, PRESET_LINEAR_DECAY, PRESET_MAX, 0.0f, VA | DF | DS, nullptr, nullptr, -1},
    {81, "Skin:Welding:Spread:Upper scale", 'R', 0.25f, 0.0f, c_fNone, 4, NONE, PRESET_MAX, 0.0f, VA | DF | DS, nullptr, nullptr, -1},
    {82, "Skin:Welding:Spread:Lower scale", 'R', 0.25f, 0.0f, c_fNone, 4, NONE, PRESET_MAX, 0.0f, VA | DF | DS, nullptr, nullptr, -1},
    {83, "Skin:Welding:Blend:Texture", 'R', 0.75f, 0.0f, 5.0f, 4, NONE, PRESET_MAX, 0.0f, VA | DF | DS, nullptr, nullptr, -1},
    {84, "Skin:Welding:Blend:Lighting", 'R', 0.0f, 0.0f, 1.0f, -1, PRESET_EXP_DECAY, NONE, 0.0f, NV | DS, nullptr, nullptr, -1},
    {131, "Skin:Welding:Blend:Contrast", 'R', 5.0f, 0.0f, c_fNone, 4, NONE, PRESET_MAX, 0.0f, VA | DF | DS, nullptr, nullptr, -1},
    {132, "Skin:Welding:Blend:Noise", 'R', 3.0f, 0.0f, c_fNone, 4, NONE, PRESET_MAX, 0.0f, VA | DF | DS, nullptr, nullptr, -1},
    {172, "Skin:Welding:Keep failed", 'B', 0.0f, c_fOpen, c_fOpen, -1, NONE, NONE, 0.0f, DF | DS | RB, nullptr, nullptr, -1},
    {173, "Skin:Welding:Force ray casts", 'B', 0.0f, c_fOpen, c_fOpen, -1, NONE, NONE, 0.0f, DF | DS | RB, nullptr, nullptr, -1},
    {246, "Skin:Welding:Blend:Texture scale", 'R', 1.0f, 0.0f, 1.0f, 4, NONE, PRESET_MAX, 0.0f, VA | DF | DS, nullptr, nullptr, -1},
    {247, "Skin:Welding:Allow", 'R', 1.0f, 0.0f, c_fNone, -1, NONE, PRESET_MAX, 0.0f, NV | DF | DS, "Skin:Welding:Keep", nullptr, -1},
    // sub-division surface records
    {102, "Skin:Subdivision:Smooth", 'R', 0.5f, 0.0f, c_fNone, 1, NONE, PRESET_MAX, 0.05f, VA | DF | DS, nullptr, nullptr, -1},
    {103, "Skin:Subdivision:Relax scale", 'R', 1.0f, 0.0f, 1.0f, 1, PRESET_EXP_DECAY, PRESET_MAX, 0.0f, VA | DF | DS, nullptr, nullptr, -1},
    {104, "Skin:Subdivision:Texture density", 'R', 1.0f, 0.0f, c_fNone, -1, NONE, PRESET_MAX, 0.0f, VA | DF | DS, nullptr, nullptr, -1},
    // intersection texture-blend records
    {47, "Skin:Intersection:Texture Blend:Pull", 'R', 0.2f, 0.0f, 1.0f, -1, NONE, PRESET_MAX, 0.0f, VA | DF | DS, nullptr, nullptr, -1},
    {48, "Skin:Intersection:Texture Blend:Enabled", 'B', 1.0f, c_fOpen, c_fOpen, -1, NONE, NONE, 0.0f, DS, nullptr, nullptr, -1},
    {74, "Skin:Intersection:Texture Blend:Offset", 'R', 0.0f, -2.0f, 0.5f, -1, NONE, PRESET_MAX, 0.0f, VA | DF | DS, nullptr, nullptr, -1},
    // level-of-detail records
    {53, "Dynamic LOD:Length segments", 'R', 1.0f, 0.0f, 1.0f, -1, PRESET_MAX, NONE, 0.0f, LC | NV | DF | DS | KL, nullptr, nullptr, -1},
    {54, "Dynamic LOD:Radial segments", 'R', 1.0f, 0.0f, 1.0f, -1, PRESET_MAX, NONE, 0.0f, LC | NV | DF | DS | KL, nullptr, nullptr, -1},
    {65, "Dynamic LOD:Optimization", 'R', 0.0f, 0.0f, c_fNone, 2, PRESET_LINEAR_GROWTH, PRESET_MAX, 0.0f, LC | VA | DF | DS | KL, nullptr, nullptr, -1},
    {150, "Dynamic LOD:Weight", 'R', 1.0f, 0.0f, c_fNone, 2, NONE, PRESET_MAX, 0.0f, VA | DF, nullptr, nullptr, -1},
    {245, "Dynamic LOD:Features", 'R', 1.0f, 0.0f, 1.0f, -1, PRESET_MAX, NONE, 0.0f, LC | NV | DF | DS | KL, nullptr, nullptr, -1},
    // wind records
    {55, "Wind:Apply", 'B', 0.0f, c_fOpen, c_fOpen, -1, NONE, NONE, 0.0f, DF | DS, nullptr, nullptr, -1},
    {56, "Wind:Weight", 'R', 1.0f, -c_fNone, c_fNone, 0, PRESET_EXP_GROWTH, PRESET_MAX, 0.0f, VA | DF | DS, "Wind:Weight:Value", nullptr, -1},
    {57, "Wind:Offset", 'R', 0.0f, -1.0f, 1.0f, 0, NONE, PRESET_MAX, 1.0f, VA | DF | DS, nullptr, nullptr, -1},
    {58, "Wind:Rotation", 'R', 0.0f, -c_fNone, c_fNone, 0, NONE, PRESET_MAX, 1.0f, VA | DF | DS, nullptr, nullptr, -1},
    {70, "Wind:Edit global wind", 'B', 0.0f, c_fOpen, c_fOpen, -1, NONE, NONE, 0.0f, DF | DS | PB, nullptr, nullptr, -1},
    {138, "Wind:Level offset", 'I', 0.0f, 0.0f, 4.0f, 0, NONE, NONE, 0.0f, DF | DS, nullptr, nullptr, -1},
    {162, "Wind:Inherited weight scale", 'R', 1.0f, 0.0f, c_fNone, 0, NONE, PRESET_MAX, 0.0f, VA | DF | DS, nullptr, nullptr, -1},
    {214, "Wind:Weight:Amount", 'R', 0.0f, 0.0f, c_fNone, 0, PRESET_LINEAR_GROWTH, PRESET_MAX, 0.0f, VA | DF | DS, nullptr, nullptr, -1},
    {215, "Wind:Weight:Style", 'I', 0.0f, c_fOpen, c_fOpen, -1, NONE, NONE, 0.0f, DF | DS | RB | UG, nullptr, "0=Absolute|1=Anatomical", -1},
    {229, "Wind:VFX:Apply", 'B', 0.0f, c_fOpen, c_fOpen, -1, NONE, NONE, 0.0f, DF | DS, nullptr, nullptr, -1},
    {230, "Wind:VFX:Weight", 'R', 1.0f, -c_fNone, c_fNone, 0, PRESET_EXP_GROWTH, PRESET_MAX, 0.0f, VA | DF | DS, nullptr, nullptr, -1},
    {231, "Wind:VFX:Inherited weight scale", 'R', 1.0f, 0.0f, c_fNone, 0, NONE, PRESET_MAX, 0.0f, VA | DF | DS, nullptr, nullptr, -1},
    {232, "Wind:VFX:Level offset", 'I', 0.0f, 0.0f, 4.0f, 0, NONE, NONE, 0.0f, DF | DS, nullptr, nullptr, -1},
    {233, "Wind:Games:Apply", 'B', 0.0f, c_fOpen, c_fOpen, -1, NONE, NONE, 0.0f, DF | DS, nullptr, nullptr, -1},
    {234, "Wind:Games:Weight:Style", 'I', 0.0f, c_fOpen, c_fOpen, -1, NONE, NONE, 0.0f, DF | DS | RB | UG, nullptr, "0=Absolute|1=Anatomical", -1},
    {235, "Wind:Games:Weight:Value", 'R', 1.0f, -c_fNone, c_fNone, 0, PRESET_EXP_GROWTH, PRESET_MAX, 0.0f, VA | DF | DS, nullptr, nullptr, -1},
    {236, "Wind:Games:Weight:Amount", 'R', 1.0f, -c_fNone, c_fNone, 0, PRESET_EXP_GROWTH, PRESET_MAX, 0.0f, VA | DF | DS, nullptr, nullptr, -1},
    {237, "Wind:Games:Level offset", 'I', 0.0f, 0.0f, 4.0f, 0, NONE, NONE, 0.0f, DF | DS, nullptr, nullptr, -1},
    {238, "Wind:Legacy UE4/Tolva:Apply", 'B', 0.0f, c_fOpen, c_fOpen, -1, NONE, NONE, 0.0f, DF | DS, nullptr, nullptr, -1},
    {239, "Wind:Legacy UE4/Tolva:Weight", 'R', 1.0f, -c_fNone, c_fNone, 0, PRESET_EXP_GROWTH, PRESET_MAX, 0.0f, VA | DF | DS, nullptr, nullptr, -1},
    {240, "Wind:Legacy UE4/Tolva:Rotation", 'R', 0.0f, -c_fNone, c_fNone, 0, NONE, PRESET_MAX, 1.0f, VA | DF | DS, nullptr, nullptr, -1},
    {241, "Wind:Lumberyard:Apply", 'B', 0.0f, c_fOpen, c_fOpen, -1, NONE, NONE, 0.0f, DF | DS, nullptr, nullptr, -1},
    {242, "Wind:Lumberyard:Weight", 'R', 1.0f, -c_fNone, c_fNone, 0, PRESET_EXP_GROWTH, PRESET_MAX, 0.0f, VA | DF | DS, nullptr, nullptr, -1},
    // season records
    {105, "Season:Start offset", 'R', 0.0f, -0.25f, 0.25f, 1, NONE, PRESET_MAX, 0.05f, VA | DS, nullptr, nullptr, -1},
    {106, "Season:Time scale", 'R', 1.0f, 0.0f, 1.0f, 1, PRESET_LINEAR_GROWTH, PRESET_MAX, 0.05f, VA | DS, nullptr, nullptr, -1},
    {107, "Season:Descendant offset", 'R', 0.0f, 0.0f, 2.0f, 1, NONE, PRESET_MAX, 0.0f, VA | DS, nullptr, nullptr, -1},
    // physics records
    {52, "Physics:Bones", 'I', 1.0f, 0.0f, 100000.0f, -1, PRESET_MAX, PRESET_MAX, 0.0f, DC | VA | DF | DS, nullptr, nullptr, -1},
    {59, "Physics:Bone style", 'I', 0.0f, c_fOpen, c_fOpen, -1, NONE, NONE, 0.0f, DF | DS | RB | UG, nullptr, "0=Absolute|1=Relative", -1},
    {60, "Physics:Breakable chance", 'R', 0.0f, 0.0f, 1.0f, -1, PRESET_MIN, PRESET_MAX, 0.0f, VA | DS, nullptr, nullptr, -1},
    {61, "Physics:Density", 'R', 1.0f, 0.0f, c_fNone, 0, PRESET_MAX, PRESET_MAX, 0.1f, VA | DS, nullptr, nullptr, -1},
    {62, "Physics:Radius scalar", 'R', 1.0f, 0.001f, c_fNone, -1, PRESET_MAX, PRESET_MAX, 0.0f, DS, nullptr, nullptr, -1},
    {63, "Physics:Length scalar", 'R', 1.0f, 0.0f, 1.0f, -1, NONE, PRESET_MAX, 0.0f, DS, nullptr, nullptr, -1},
    // hand-drawn records
    {66, "Hand Drawn:New:Curve fit", 'R', 0.75f, 0.0f, c_fNone, -1, NONE, PRESET_MAX, 0.0f, 0, nullptr, nullptr, -1},
    {67, "Hand Drawn:New:Control point style", 'I', 0.0f, c_fOpen, c_fOpen, -1, NONE, NONE, 0.0f, DF | DS, nullptr, "0=Corner|1=Linear|2=Smooth", -1},
    {68, "Hand Drawn:Resample:Curve fit scalar", 'R', 1.0f, 0.0f, c_fNone, -1, NONE, PRESET_MAX, 0.0f, RH, nullptr, nullptr, -1},
    {69, "Hand Drawn:Resample:Control point style", 'I', 0.0f, c_fOpen, c_fOpen, -1, NONE, NONE, 0.0f, DF | DS | RH, nullptr, "0=Corner|1=Linear|2=Smooth", -1},
    {71, "Hand Drawn:Convert to hand drawn", 'B', 0.0f, c_fOpen, c_fOpen, -1, NONE, NONE, 0.0f, DF | DS | UG | PB, nullptr, nullptr, -1},
    {170, "Hand Drawn:Fit to mesh", 'B', 0.0f, c_fOpen, c_fOpen, -1, NONE, NONE, 0.0f, DF | DS | UG | PB, nullptr, nullptr, -1},
    // growth records
    {75, "Growth:Speed scale", 'R', 1.0f, 0.0f, c_fNone, 1, PRESET_LINEAR_GROWTH, PRESET_MAX, 0.0f, CP | VA | DF | DS | IM, nullptr, nullptr, -1},
    {76, "Growth:Radius", 'R', 0.0f, 0.0f, c_fNone, 1, PRESET_LINEAR_GROWTH, NONE, 0.0f, CP | NV | DF | DS | IM, nullptr, nullptr, -1},
    {77, "Growth:Noise:Wobble:Amount", 'R', 0.1f, 0.0f, 1.0f, 1, PRESET_EXP_DECAY, PRESET_MAX, 0.0f, CP | VA | DF | DS | IM, nullptr, nullptr, -1},
    {78, "Growth:Smoothing", 'R', 0.0f, 0.0f, 1.0f, 1, NONE, PRESET_MAX, 0.0f, VA | DF | DS | IM, nullptr, nullptr, -1},
    {85, "Growth:Timing:Start %", 'R', 1.0f, 0.0f, 1.0f, 1, NONE, PRESET_MAX, 0.0f, VA | DF | DS | IM, nullptr, nullptr, -1},
    {86, "Growth:Timing:Style", 'I', 0.0f, c_fOpen, c_fOpen, 1, NONE, NONE, 0.0f, DF | DS | RB | IM, nullptr, "0=In place|1=Parent|2=Parent's start and end", -1},
    {87, "Growth:Timing:Offset", 'I', 0.0f, 0.0f, 100000.0f, 1, NONE, PRESET_MAX, 0.0f, VA | DF | DS | IM, nullptr, nullptr, -1},
    {88, "Growth:Noise:Wobble:Frequency", 'R', 1.0f, 0.0f, c_fNone, 0, NONE, PRESET_MAX, 0.0f, VA | DF | DS | IM, nullptr, nullptr, -1},
    {89, "Growth:Mapping:Animate displacement", 'B', 0.0f, c_fOpen, c_fOpen, -1, NONE, NONE, 0.0f, DF | DS | RB | IM, nullptr, nullptr, -1},
    {90, "Growth:Mapping:Animate texture", 'B', 1.0f, c_fOpen, c_fOpen, -1, NONE, NONE, 0.0f, DF | DS | RB | IM, nullptr, nullptr, -1},
    {147, "Growth:Noise:Seed", 'I', 15000.0f, 0.0f, 30000.0f, 0, NONE, PRESET_MAX, 15000.0f, VA | DF | DS | IM | SD, nullptr, nullptr, -1},
    {148, "Growth:Noise:Speed:Amount", 'R', 0.5f, 0.0f, c_fNone, 1, PRESET_EXP_DECAY, PRESET_MAX, 0.0f, CP | VA | DF | DS | IM, nullptr, nullptr, -1},
    {149, "Growth:Noise:Speed:Frequency", 'R', 1.0f, 0.0f, c_fNone, 0, NONE, PRESET_MAX, 0.0f, VA | DF | DS | IM, nullptr, nullptr, -1},
    {174, "Growth:Allow extension control", 'B', 0.0f, c_fOpen, c_fOpen, 0, NONE, NONE, 0.0f, DF | DS, nullptr, nullptr, -1},
    {175, "Growth:Unfurl", 'R', 0.0f, 0.0f, 1.0f, 1, PRESET_EXP_DECAY, PRESET_MAX, 0.0f, VA | DF | DS | IM, nullptr, nullptr, -1},
    {227, "Growth:Radius style", 'I', 0.0f, c_fOpen, c_fOpen, -1, NONE, NONE, 0.0f, DF | DS | RB | IM, nullptr, "0=Reveal profile|1=Stretch profile", -1},
    // lightmap record
    {91, "Lightmap:Weight", 'R', 1.0f, 0.0f, c_fNone, 1, PRESET_DROOP, PRESET_MAX, 0.0f, DC | VA | DF | DS, nullptr, nullptr, -1},
    // spine path records
    {166, "Spine:Path:Amount", 'R', 0.0f, 0.0f, c_fNone, 0, PRESET_HALF, PRESET_MAX, 0.0f, VA | DF | DS, nullptr, nullptr, -1},
    {167, "Spine:Path:Length", 'R', 5.0f, 0.0f, c_fNone, 0, NONE, PRESET_MAX, 0.0f, VA | DF | DS, nullptr, nullptr, -1},
    {168, "Spine:Path:Offset", 'R', 0.0f, -c_fNone, c_fNone, 0, NONE, PRESET_MAX, 0.0f, VA | DF | DS, nullptr, nullptr, -1},
    {169, "Spine:Path:Twist", 'R', 0.0f, 0.0f, c_fNone, 0, PRESET_HALF, PRESET_MAX, 0.0f, VA | DF | DS, nullptr, nullptr, -1},
    // spine noise records
    {93, "Spine:Noise:Early:Amount", 'R', 0.0f, 0.0f, c_fNone, 0, PRESET_LINEAR_GROWTH, PRESET_MAX, 0.0f, VA | DF | DS, nullptr, nullptr, -1},
    {94, "Spine:Noise:Early:Turbulence", 'R', 0.5f, 0.0f, c_fNone, 0, NONE, PRESET_MAX, 0.0f, VA | DF | DS, nullptr, nullptr, -1},
    {95, "Spine:Noise:Early:Threshold", 'R', 0.5f, 0.0f, c_fNone, 0, NONE, PRESET_MAX, 0.0f, VA | DF | DS, nullptr, nullptr, -1},
    {96, "Spine:Noise:Late:Amount", 'R', 0.0f, 0.0f, c_fNone, 0, PRESET_LINEAR_GROWTH, PRESET_MAX, 0.0f, VA | DF | DS, nullptr, nullptr, -1},
    {97, "Spine:Noise:Late:Turbulence", 'R', 0.5f, 0.0f, c_fNone, 0, NONE, PRESET_MAX, 0.0f, VA | DF | DS, nullptr, nullptr, -1},
    {98, "Spine:Noise:Late:Smooth", 'R', 0.0f, 0.0f, 1.0f, 0, NONE, PRESET_MAX, 0.0f, VA | DF | DS, nullptr, nullptr, -1},
    {100, "Spine:Noise:Seed", 'I', 15000.0f, 0.0f, 30000.0f, 0, NONE, PRESET_MAX, 15000.0f, VA | DF | DS | SD, nullptr, nullptr, -1},
    // resolution records
    {108, "Segments:Resolution:Length", 'R', 1.0f, 0.0f, 1.0f, 0, PRESET_RESOLUTION_STANDARD, NONE, 0.0f, NV | DF | DS | RC, nullptr, nullptr, -1},
    {109, "Segments:Resolution:Radial", 'R', 1.0f, 0.0f, 1.0f, 0, PRESET_RESOLUTION_AGGRESSIVE, NONE, 0.0f, NV | DF | DS | RC, nullptr, nullptr, -1},
    {244, "Segments:Resolution:Features", 'R', 1.0f, 0.0f, 1.0f, 0, PRESET_RESOLUTION_AGGRESSIVE, NONE, 0.0f, NV | DF | DS | RC, nullptr, nullptr, -1},
    // split records
    {110, "Skin:Splits:Chance", 'R', 0.0f, 0.0f, 1.0f, 0, NONE, PRESET_MAX, 0.0f, VA | DF | DS, nullptr, nullptr, -1},
    {111, "Skin:Splits:Blend", 'R', 1.0f, 0.0f, 1.0f, 1, PRESET_LINEAR_GROWTH, NONE, 0.0f, NV | DF | DS, nullptr, nullptr, -1},
    {112, "Skin:Splits:Spread 1", 'R', 0.0f, 0.0f, 1.0f, 0, NONE, PRESET_MAX, 0.0f, VA | DF | DS, "Skin:Splits:Spread:Side 1", nullptr, -1},
    {113, "Skin:Splits:Spread 2", 'R', 0.0f, 0.0f, 1.0f, 0, NONE, PRESET_MAX, 0.0f, VA | DF | DS, "Skin:Splits:Spread:Side 2", nullptr, -1},
    {114, "Skin:Splits:Balance", 'R', 0.5f, 0.0f, 1.0f, 0, NONE, PRESET_MAX, 0.0f, VA | DF | DS, nullptr, nullptr, -1},
    {115, "Skin:Splits:Seed", 'I', 15000.0f, 0.0f, 30000.0f, 0, NONE, PRESET_MAX, 15000.0f, VA | DF | DS | SD, nullptr, nullptr, -1},
    {116, "Skin:Splits:Smooth:Inner", 'R', 0.25f, 0.0f, 1.0f, 0, NONE, PRESET_MAX, 0.0f, VA | DF | DS, nullptr, nullptr, -1},
    {117, "Skin:Splits:Smooth:Outer", 'R', 0.5f, 0.0f, 1.0f, 0, NONE, PRESET_MAX, 0.0f, VA | DF | DS, nullptr, nullptr, -1},
    {216, "Skin:Splits:Expand:Side 1", 'R', 0.0f, 0.0f, c_fNone, 0, NONE, PRESET_MAX, 0.0f, VA | DF | DS, nullptr, nullptr, -1},
    {217, "Skin:Splits:Expand:Side 2", 'R', 0.0f, 0.0f, c_fNone, 0, NONE, PRESET_MAX, 0.0f, VA | DF | DS, nullptr, nullptr, -1},
    // shape-control records
    {122, "Shape Control:Style", 'I', 0.0f, c_fOpen, c_fOpen, 0, NONE, NONE, 0.0f, DF | DS | RB | UG, nullptr, "0=None|1=Sphere|2=Enabled geometry forces", -1},
    {123, "Shape Control:Position", 'R', 0.75f, -c_fNone, c_fNone, 1, NONE, PRESET_MAX, 0.05f, VA | DF | DS, nullptr, nullptr, -1},
    {124, "Shape Control:Size:Absolute", 'R', 0.0f, 0.0f, c_fNone, 1, PRESET_MAX, PRESET_MAX, 0.05f, VA | DF | DS, nullptr, nullptr, -1},
    {125, "Shape Control:Size:+ % of size", 'R', 1.5f, 0.0f, c_fNone, 1, NONE, PRESET_MAX, 0.0f, VA | DF | DS, nullptr, nullptr, -1},
    {126, "Shape Control:Distribution", 'R', 0.75f, 0.0f, 1.0f, 1, NONE, PRESET_MAX, 0.0f, DF | DS, nullptr, nullptr, -1},
    {163, "Shape Control:Distribution style", 'I', 1.0f, c_fOpen, c_fOpen, 0, NONE, NONE, 0.0f, DF | DS | RB | UG, nullptr, "0=Branches only|1=All descendants", -1},
    // decorator records
    {134, "Decorator:Enabled", 'B', 0.0f, c_fOpen, c_fOpen, 0, NONE, NONE, 0.0f, DF | DS, nullptr, nullptr, -1},
    {135, "Decorator:Position", 'R', 0.5f, 0.0f, 1.0f, 0, NONE, PRESET_MAX, 0.25f, VA | DF | DS, nullptr, nullptr, -1},
    {136, "Decorator:Scale", 'R', 1.05f, 1.0f, 2.0f, 0, PRESET_MAX, PRESET_MAX, 0.0f, VA | DF | DS, nullptr, nullptr, -1},
    {223, "Decorator:Extension style", 'I', 0.0f, c_fOpen, c_fOpen, 0, NONE, NONE, 0.0f, DF | DS, nullptr, "0=Automatic|1=Manual|2=None", -1},
    // vertex-colour records
    {152, "Vertex Color:Red:Style", 'I', 1.0f, c_fOpen, c_fOpen, -1, NONE, NONE, 0.0f, DF | DS | UG, nullptr, "0=Set|1=Offset from parent", -1},
    {153, "Vertex Color:Red:Value", 'R', 0.0f, -c_fNone, c_fNone, 3, PRESET_MAX, PRESET_MAX, 0.0f, VA | DF | DS, nullptr, nullptr, -1},
    {154, "Vertex Color:Green:Style", 'I', 1.0f, c_fOpen, c_fOpen, -1, NONE, NONE, 0.0f, DF | DS | UG, nullptr, "0=Set|1=Offset from parent", -1},
    {155, "Vertex Color:Green:Value", 'R', 0.0f, -c_fNone, c_fNone, 3, PRESET_MAX, PRESET_MAX, 0.0f, VA | DF | DS, nullptr, nullptr, -1},
    {156, "Vertex Color:Blue:Style", 'I', 1.0f, c_fOpen, c_fOpen, -1, NONE, NONE, 0.0f, DF | DS | UG, nullptr, "0=Set|1=Offset from parent", -1},
    {157, "Vertex Color:Blue:Value", 'R', 0.0f, -c_fNone, c_fNone, 3, PRESET_MAX, PRESET_MAX, 0.0f, VA | DF | DS, nullptr, nullptr, -1},
    {160, "Vertex Color:Hidden Green:Value", 'R', 0.5f, 0.0f, 1.0f, 3, NONE, PRESET_MAX, 0.5f, VA | DF | DS, nullptr, nullptr, -1},
    // force records
    {190, "Forces:Obstruction:Max iterations", 'I', 30.0f, 0.0f, 100000.0f, 0, NONE, PRESET_MAX, 0.0f, VA | DF | DS, "Geometry Force Crawling:Max iterations", nullptr, -1},
    {191, "Forces:Obstruction:Deflection limit", 'R', 0.5f, 0.0f, 1.0f, 0, NONE, PRESET_MAX, 0.0f, VA | DF | DS, "Geometry Force Crawling:Max bend angle", nullptr, -1},
    {192, "Forces:Obstruction:Tolerance", 'R', 0.1f, 0.0f, 1.0f, 0, NONE, PRESET_MAX, 0.0f, VA | DF | DS, "Geometry Force Crawling:Tolerance", nullptr, -1},
    {193, "Forces:Obstruction:Give up action", 'I', 4.0f, c_fOpen, c_fOpen, 0, NONE, NONE, 0.0f, DF | DS, "Geometry Force Crawling:Results:Failed", "0=Keep it|2=Prune it|3=Stop it|4=Destroy it", -1},
    {194, "Forces:Obstruction:Look ahead", 'I', 2.0f, 0.0f, 100000.0f, 0, NONE, PRESET_MAX, 0.0f, VA | DF | DS, "Geometry Force Crawling:Look ahead", nullptr, -1},
    {195, "Forces:Obstruction:Follow:Strength", 'R', 0.0f, 0.0f, c_fNone, 0, NONE, PRESET_MAX, 0.0f, VA | DF | DS, "Geometry Force Crawling:Follow:Strength", nullptr, -1},
    {196, "Forces:Obstruction:Follow:Angle", 'R', 0.0f, -c_fNone, c_fNone, 0, NONE, PRESET_MAX, 0.0f, VA | DF | DS, "Geometry Force Crawling:Follow:Angle", nullptr, -1},
    {198, "Forces:Obstruction:Hit backfaces", 'B', 1.0f, c_fOpen, c_fOpen, 0, NONE, NONE, 0.0f, DF | DS, "Geometry Force Crawling:Hit backfaces", nullptr, -1},
    {199, "Forces:Obstruction:Follow:Noise:Amount", 'R', 0.0f, 0.0f, c_fNone, 0, PRESET_LINEAR_GROWTH, PRESET_MAX, 0.0f, VA | DF | DS, "Geometry Force Crawling:Follow:Noise:Amount", nullptr, -1},
    {200, "Forces:Obstruction:Follow:Noise:Turbulence", 'R', 0.5f, 0.0f, c_fNone, 0, PRESET_MAX, PRESET_MAX, 0.0f, VA | DF | DS, "Geometry Force Crawling:Follow:Noise:Turbulence", nullptr, -1},
    {201, "Forces:Obstruction:Follow:Noise:Seed", 'I', 15000.0f, 0.0f, 30000.0f, 0, NONE, PRESET_MAX, 15000.0f, VA | DF | DS | SD, "Geometry Force Crawling:Follow:Noise:Seed", nullptr, -1},
    {202, "Forces:Obstruction:Bounce:Chance", 'R', 0.0f, 0.0f, 1.0f, 0, PRESET_MAX, PRESET_MAX, 0.0f, VA | DF | DS, "Geometry Force Crawling:Follow:Bounce:Chance", nullptr, -1},
    {203, "Forces:Obstruction:Bounce:Strength", 'R', 0.5f, 0.0f, c_fNone, 0, PRESET_MAX, PRESET_MAX, 0.0f, VA | DF | DS, "Geometry Force Crawling:Follow:Bounce:Strength", nullptr, -1},
    {204, "Forces:Obstruction:Bounce:Variation", 'R', 0.5f, 0.0f, 1.0f, 0, NONE, PRESET_MAX, 0.0f, VA | DF | DS, "Geometry Force Crawling:Follow:Bounce:Variation", nullptr, -1},
    {205, "Forces:Align:Amount", 'R', 1.0f, 0.0f, 1.0f, 0, NONE, PRESET_MAX, 0.0f, VA | DF | DS, nullptr, nullptr, -1},
    {206, "Forces:Align:Style", 'I', 1.0f, c_fOpen, c_fOpen, 0, NONE, NONE, 0.0f, DF | DS | RB, nullptr, "0=None|1=Individual|2=Group", -1},
    {207, "Forces:Obstruction:Keep action", 'I', 0.0f, c_fOpen, c_fOpen, 0, NONE, NONE, 0.0f, DF | DS, "Geometry Force Crawling:Results:Succeeded", "0=Keep all|1=Keep hits|2=Keep misses|3=Reject mesh escapees", -1},
    {219, "Forces:Obstruction:Bounce:Recovery", 'R', 1.0f, 0.0f, c_fNone, 0, PRESET_MAX, PRESET_MAX, 0.0f, VA | DF | DS, "Geometry Force Crawling:Follow:Bounce:Recovery", nullptr, -1},
    // extension records
    {248, "Extensions:Spine:Length scale", 'R', 1.0f, 0.0f, c_fNone, 0, NONE, PRESET_MAX, 0.0f, VA | DF | DS, nullptr, nullptr, -1},
    {249, "Extensions:Spine:Spread", 'R', 0.0f, 0.0f, c_fNone, 0, PRESET_LINEAR_GROWTH, PRESET_MAX, 0.0f, VA | DF | DS, nullptr, nullptr, -1},
    {250, "Extensions:Skin:Radius", 'R', 0.0f, 0.0f, c_fNone, 1, PRESET_MAX, PRESET_MAX, 0.0f, VA | DF | DS, nullptr, nullptr, -1},
    {251, "Extensions:Skin:Normal smooth", 'R', 0.0f, 0.0f, c_fNone, 1, PRESET_LINEAR_DECAY, PRESET_MAX, 0.0f, VA | DF | DS, nullptr, nullptr, -1},
    {256, "Extensions:Skin:Displacement scale", 'R', 1.0f, 0.0f, c_fNone, 0, NONE, PRESET_MAX, 0.0f, VA | DF | DS, nullptr, nullptr, -1},
};
// clang-format on

const int c_anPropertyOrder[] = {
    71,  170, 67,  66,  69,  68,  0,   176, 258, 225, 1,   2,   186, 49,  64,  13,  14,  257, 222, 255,
    243, 218, 252, 253, 254, 188, 189, 108, 109, 244, 228, 3,   73,  146, 151, 179, 128, 127, 4,   197,
    9,   10,  92,  171, 130, 101, 99,  11,  208, 209, 210, 213, 211, 212, 118, 119, 120, 161, 129, 166,
    169, 167, 168, 93,  94,  95,  96,  97,  98,  100, 180, 181, 182, 183, 184, 6,   5,   7,   8,   122,
    123, 163, 126, 124, 125, 12,  137, 15,  16,  143, 144, 145, 17,  72,  121, 46,  247, 172, 173, 79,
    80,  81,  82,  83,  246, 131, 132, 84,  103, 102, 104, 50,  51,  48,  47,  74,  141, 142, 110, 111,
    114, 115, 112, 113, 216, 217, 116, 117, 248, 249, 250, 251, 256, 158, 133, 19,  20,  21,  164, 187,
    165, 22,  23,  24,  25,  26,  224, 185, 27,  177, 220, 221, 178, 18,  159, 28,  226, 139, 29,  30,
    31,  32,  35,  33,  140, 34,  36,  37,  38,  39,  41,  40,  42,  43,  44,  45,  150, 65,  53,  54,
    245, 55,  215, 56,  214, 162, 138, 57,  58,  70,  229, 230, 231, 232, 233, 234, 235, 236, 237, 238,
    239, 240, 241, 242, 105, 106, 107, 75,  227, 76,  78,  175, 174, 86,  85,  87,  77,  88,  148, 149,
    147, 90,  89,  59,  52,  62,  63,  61,  60,  152, 153, 154, 155, 156, 157, 160, 91,  134, 223, 135,
    136, 206, 205, 190, 191, 192, 194, 198, 195, 196, 202, 203, 219, 204, 199, 200, 201, 193, 207};

static_assert(sizeof(c_aRows) / sizeof(c_aRows[0]) == CBranchNode::NUM_RECORDS, "one row per record");
static_assert(sizeof(c_anPropertyOrder) / sizeof(c_anPropertyOrder[0]) == CBranchNode::NUM_RECORDS,
              "one order entry per record");

void ApplyChoices(SPropertyRec& sRec, const char* szChoices)
{
    std::istringstream cStream(szChoices);
    std::string strEntry;
    std::vector<int> vValues;
    bool bInSequence = true;
    while (std::getline(cStream, strEntry, '|'))
    {
        const std::string::size_type uiEquals = strEntry.find('=');
        const int nValue = std::stoi(strEntry.substr(0, uiEquals));
        bInSequence = bInSequence && nValue == static_cast<int>(vValues.size());
        vValues.push_back(nValue);
        sRec.m_vEnumerationNames.push_back(strEntry.substr(uiEquals + 1));
    }
    // Values are listed only where they are not 0, 1, 2, ...
    if (!bInSequence)
    {
        sRec.m_vEnumerationValues = vValues;
    }
}

void ApplyRow(SPropertyRec& sRec, const SRow& sRow)
{
    const std::uint32_t uiFlags = sRow.m_uiFlags;
    sRec.m_strName = sRow.m_szName;
    sRec.m_eDataType = sRow.m_cType == 'B' ? ORL_BOOLEAN : (sRow.m_cType == 'I' ? ORL_INTEGER : ORL_REAL);
    sRec.m_nSeedIndex = sRow.m_nSeed;
    if (!std::isnan(sRow.m_fMin))
    {
        sRec.m_fMin = sRow.m_fMin;
        sRec.m_fMax = sRow.m_fMax;
    }
    sRec.m_bDirtiesFrame = (uiFlags & DF) != 0;
    sRec.m_bDirtiesSkin = (uiFlags & DS) != 0;
    sRec.m_bRefreshesPropertyBars = (uiFlags & RB) != 0;
    sRec.m_bUpdatesGui = (uiFlags & UG) != 0;
    sRec.m_bResamplesHandDrawn = (uiFlags & RH) != 0;
    sRec.m_bButton = (uiFlags & PB) != 0;
    sRec.m_bRandomSeed = (uiFlags & SD) != 0;
    sRec.m_bLodOnly = (uiFlags & KL) != 0;
    sRec.m_bInvalidatesModel = (uiFlags & IM) != 0;
    sRec.m_bRoughnessAsset = (uiFlags & RA) != 0;
    sRec.m_bResolutionCurve = (uiFlags & RC) != 0;
    sRec.m_bHasValue = (uiFlags & NV) == 0;
    sRec.m_bDistributionCurve = (uiFlags & DC) != 0;
    sRec.m_bLodCurve = (uiFlags & LC) != 0;
    sRec.m_bClampProfileCurve = (uiFlags & CP) != 0;
    sRec.m_bHasVariance = (uiFlags & VA) != 0;
    if ((uiFlags & ML) != 0)
    {
        sRec.m_bMaterialAsset = true;
        sRec.m_bMaterialGroup = true;
        sRec.m_bUvPatchColumn = true;
        sRec.m_nDisplacementIndex = c_nDisplacementSourceRecord;
    }
    switch (sRec.m_eDataType)
    {
        case ORL_BOOLEAN:
            sRec.m_cDefault = sRow.m_fDefault != 0.0f;
            sRec.m_cVariance = 0.0f;
            break;
        case ORL_INTEGER:
            sRec.m_cDefault = static_cast<int>(sRow.m_fDefault);
            sRec.m_cVariance = static_cast<int>(sRow.m_fVariance);
            break;
        default:
            sRec.m_cDefault = sRow.m_fDefault;
            sRec.m_cVariance = sRow.m_fVariance;
            break;
    }
    sRec.m_bProfileCurve = sRow.m_nProfilePreset != NONE;
    sRec.m_bParentCurve = sRow.m_nParentPreset != NONE;
    if (sRec.m_bProfileCurve)
    {
        sRec.m_eProfileCurvePreset = static_cast<OrlBezierSpline::EPreset>(sRow.m_nProfilePreset);
    }
    if (sRec.m_bParentCurve)
    {
        sRec.m_eParentCurvePreset = static_cast<OrlBezierSpline::EPreset>(sRow.m_nParentPreset);
    }
    if (sRow.m_szChoices != nullptr)
    {
        ApplyChoices(sRec, sRow.m_szChoices);
    }
    if (sRow.m_szDisplayName != nullptr)
    {
        sRec.m_strDisplayName = sRow.m_szDisplayName;
    }
    sRec.m_nCompanionIndex = sRow.m_nCompanion;
}
} // namespace

void CBranchNode::BuildRecords(std::vector<SPropertyRec>& vRecs)
{
    vRecs.assign(NUM_RECORDS, SPropertyRec());
    for (const SRow& sRow : c_aRows)
    {
        ApplyRow(vRecs[static_cast<std::size_t>(sRow.m_nIndex)], sRow);
    }
}

void CBranchNode::BuildPropertyOrder(std::vector<int>& vOrder)
{
    vOrder.assign(std::begin(c_anPropertyOrder), std::end(c_anPropertyOrder));
}

void CBranchNode::FillKindTables(SNodeKindTables& sTables)
{
    sTables.m_vSeedNames = {"Random Seeds:Spine", "Random Seeds:Branch", "Random Seeds:LOD",
                            "Random Seeds:Vertex colors", "Random Seeds:Welding"};
    BuildRecords(sTables.m_vPropertyRecs);
    BuildPropertyOrder(sTables.m_vPropertyOrder);
    for (std::size_t i = 0; i < sTables.m_vPropertyRecs.size(); ++i)
    {
        sTables.m_mapPropertyRecIndices[sTables.m_vPropertyRecs[i].m_strName] = static_cast<int>(i);
    }
}
