#include "generators/spine/CSpineNode.h"

#include "model/node/SPropertyRec.h"

#include "framework/OrlBezierSpline.h"
#include "framework/OrlConsole.h"

#include <cfloat>
#include <cmath>
#include <cstdint>
#include <limits>
#include <sstream>
#include <string>
#include <vector>

// The spine generator's 196 property records as data, one row per record in index order, and its
// display order. Each row gives the record's index, name, type, default and default variance, clamp,
// seed stream, parent and profile curve presets, the four flag bytes of the document form, the
// enumeration names, the record that holds a material group's displacement source and the alternate
// value slot.

namespace
{
constexpr float c_fMax = FLT_MAX;
// No clamp: the record keeps its default range (Booleans, enumerations, materials, sources).
constexpr float c_fOpen = std::numeric_limits<float>::quiet_NaN();

struct SRow
{
    int m_nIndex;
    const char* m_szName;
    // 'B'oolean, 'I'nteger or 'R'eal.
    char m_cType;
    float m_fDefault;
    float m_fVariance;
    float m_fMin;
    float m_fMax;
    int m_nSeed;
    int m_nParentPreset;
    int m_nProfilePreset;
    std::uint8_t m_aucFlags[4];
    // "name|name|..." in value order; null without names.
    const char* m_szNames;
    int m_nLinkedRecord;
    int m_nAltSlot;
};

// clang-format off
const SRow c_aRows[] = {
    {0, "Segments:Accuracy", 'I', 50.0f, 0.0f, 0.0f, 100000.0f, -1, 1, 4, {0xe0, 0x00, 0x00, 0x01}, nullptr, -1, -1},
    {1, "Segments:Length", 'I', 20.0f, 0.0f, 1.0f, 100000.0f, -1, 1, 1, {0xe7, 0x00, 0x00, 0x01}, nullptr, -1, -1},
    {2, "Spine:Length", 'R', 20.0f, 5.0f, 0.0f, c_fMax, 0, 1, 4, {0xf2, 0x00, 0x00, 0x01}, nullptr, -1, -1},
    {3, "Spine:Start angle", 'R', 0.0f, 0.0f, -1.0f, 1.0f, 0, 1, 4, {0xf2, 0x00, 0x00, 0x01}, nullptr, -1, -1},
    {4, "Spine:Disturbance", 'R', 0.1f, 0.05f, -c_fMax, c_fMax, 0, 1, 4, {0xf3, 0x00, 0x00, 0x01}, nullptr, -1, -1},
    {5, "Spine:Disturbance seed", 'I', 15000.0f, 15000.0f, 0.0f, 2147483648.0f, 0, 1, 4, {0xf2, 0x00, 0x00, 0x01}, nullptr, -1, -1},
    {6, "Spine:Break chance", 'R', 0.2f, 0.0f, 0.0f, 1.0f, 0, 9, 4, {0xf6, 0x00, 0x00, 0x01}, nullptr, -1, -1},
    {7, "Spine:Broken", 'B', 0.0f, 0.0f, c_fOpen, c_fOpen, -1, 1, 4, {0xf0, 0x00, 0x00, 0x01}, nullptr, -1, -1},
    {8, "Spine:Break spot", 'R', 0.5f, 0.25f, 0.0f, 1.0f, 0, 1, 4, {0xf2, 0x00, 0x00, 0x01}, nullptr, -1, -1},
    {9, "Spine:Break seed", 'I', 15000.0f, 15000.0f, 0.0f, 2147483648.0f, 0, 1, 4, {0xf2, 0x00, 0x00, 0x01}, nullptr, -1, -1},
    {10, "Spine:Alignment", 'R', 1.0f, 0.0f, 0.0f, 1.0f, 0, 1, 4, {0xf2, 0x00, 0x00, 0x01}, nullptr, -1, -1},
    {11, "Spine:Roll", 'R', 0.0f, 0.0f, -1.0f, 1.0f, 0, 1, 1, {0xf3, 0x00, 0x00, 0x01}, nullptr, -1, -1},
    {12, "Geometry Types:Branch", 'B', 1.0f, 0.0f, c_fOpen, c_fOpen, -1, 1, 4, {0xe0, 0x80, 0x00, 0x01}, nullptr, -1, -1},
    {13, "Segments:Radial", 'I', 10.0f, 0.0f, 3.0f, 100000.0f, -1, 1, 1, {0xa3, 0x00, 0x00, 0x01}, nullptr, -1, -1},
    {14, "Branch:Radius", 'R', 0.75f, 0.05f, 0.0f, c_fMax, 1, 1, 5, {0xf3, 0x00, 0x00, 0x01}, nullptr, -1, -1},
    {15, "Branch:Light seam reduction", 'R', 0.0f, 0.0f, 0.0f, 1.0f, 1, 1, 1, {0xb3, 0x00, 0x00, 0x01}, nullptr, -1, -1},
    {16, "Materials:Branch", 'I', 0.0f, 0.0f, c_fOpen, c_fOpen, 1, 1, 4, {0xe0, 0x03, 0x00, 0x01}, nullptr, 37, -1},
    {17, "Texture Coordinates:Layer", 'I', 0.0f, 0.0f, c_fOpen, c_fOpen, -1, 1, 4, {0x20, 0x40, 0x00, 0x00}, "Base|Detail|Both", -1, -1},
    {18, "Texture Coordinates:Base:Style", 'I', 0.0f, 0.0f, c_fOpen, c_fOpen, -1, 1, 4, {0xa0, 0x00, 0x00, 0x01}, "Relative|U relative|V relative|Absolute", -1, -1},
    {19, "Texture Coordinates:Base:U tile", 'R', 1.0f, 0.0f, -c_fMax, c_fMax, 1, 1, 4, {0xb2, 0x00, 0x00, 0x01}, nullptr, -1, -1},
    {20, "Texture Coordinates:Base:V tile", 'R', 1.0f, 0.0f, -c_fMax, c_fMax, 1, 1, 1, {0xb3, 0x00, 0x00, 0x01}, nullptr, -1, -1},
    {21, "Texture Coordinates:Base:U offset", 'R', 0.0f, 1.0f, -c_fMax, c_fMax, 1, 1, 4, {0xb2, 0x00, 0x00, 0x01}, nullptr, -1, -1},
    {22, "Texture Coordinates:Base:V offset", 'R', 0.0f, 1.0f, -c_fMax, c_fMax, 1, 1, 4, {0xb2, 0x00, 0x00, 0x01}, nullptr, -1, -1},
    {23, "Texture Coordinates:Base:Twist", 'R', 0.0f, 0.0f, -c_fMax, c_fMax, 1, 1, 4, {0xb2, 0x00, 0x00, 0x01}, nullptr, -1, -1},
    {24, "Texture Coordinates:Base:Flip twist", 'B', 1.0f, 0.0f, c_fOpen, c_fOpen, -1, 1, 4, {0xb0, 0x00, 0x00, 0x01}, nullptr, -1, -1},
    {25, "Texture Coordinates:Detail:Style", 'I', 0.0f, 0.0f, c_fOpen, c_fOpen, -1, 1, 4, {0xa0, 0x00, 0x00, 0x01}, "Relative|U relative|V relative|Absolute", -1, -1},
    {26, "Texture Coordinates:Detail:U tile", 'R', 1.0f, 0.0f, -c_fMax, c_fMax, 1, 1, 4, {0xb2, 0x00, 0x00, 0x01}, nullptr, -1, -1},
    {27, "Texture Coordinates:Detail:V tile", 'R', 1.0f, 0.0f, -c_fMax, c_fMax, 1, 1, 1, {0xb3, 0x00, 0x00, 0x01}, nullptr, -1, -1},
    {28, "Texture Coordinates:Detail:U offset", 'R', 0.0f, 0.0f, -c_fMax, c_fMax, 1, 1, 4, {0xb2, 0x00, 0x00, 0x01}, nullptr, -1, -1},
    {29, "Texture Coordinates:Detail:V offset", 'R', 0.0f, 0.0f, -c_fMax, c_fMax, 1, 1, 4, {0xb2, 0x00, 0x00, 0x01}, nullptr, -1, -1},
    {30, "Texture Coordinates:Detail:Twist", 'R', 0.0f, 0.0f, -c_fMax, c_fMax, 1, 1, 4, {0xb2, 0x00, 0x00, 0x01}, nullptr, -1, -1},
    {31, "Texture Coordinates:Detail:Flip twist", 'B', 1.0f, 0.0f, c_fOpen, c_fOpen, -1, 1, 4, {0xb0, 0x00, 0x00, 0x01}, nullptr, -1, -1},
    {32, "Texture Coordinates:Detail:Clamp:Style", 'I', 0.0f, 0.0f, c_fOpen, c_fOpen, -1, 1, 4, {0xa0, 0x00, 0x00, 0x01}, "Both|U|V|Neither", -1, -1},
    {33, "Texture Coordinates:Detail:Clamp:Left", 'R', 0.0f, 0.0f, -c_fMax, c_fMax, 1, 1, 4, {0xb2, 0x00, 0x00, 0x01}, nullptr, -1, -1},
    {34, "Texture Coordinates:Detail:Clamp:Right", 'R', 1.0f, 0.0f, -c_fMax, c_fMax, 1, 1, 4, {0xb2, 0x00, 0x00, 0x01}, nullptr, -1, -1},
    {35, "Texture Coordinates:Detail:Clamp:Bottom", 'R', 0.0f, 0.0f, -c_fMax, c_fMax, 1, 1, 4, {0xb2, 0x00, 0x00, 0x01}, nullptr, -1, -1},
    {36, "Texture Coordinates:Detail:Clamp:Top", 'R', 1.0f, 0.0f, -c_fMax, c_fMax, 1, 1, 4, {0xb2, 0x00, 0x00, 0x01}, nullptr, -1, -1},
    {37, "Displacement:Branch:Source", 'I', 0.0f, 0.0f, c_fOpen, c_fOpen, -1, 1, 4, {0xb0, 0x20, 0x00, 0x01}, nullptr, -1, -1},
    {38, "Displacement:Branch:Mapping", 'I', 0.0f, 0.0f, c_fOpen, c_fOpen, -1, 1, 4, {0xb0, 0x00, 0x00, 0x01}, "Use base tex coords|Override base tex coords", -1, -1},
    {39, "Displacement:Branch:Amount", 'R', 0.5f, 0.0f, -c_fMax, c_fMax, 1, 1, 1, {0xb3, 0x00, 0x00, 0x01}, nullptr, -1, -1},
    {40, "Displacement:Branch:U tile", 'I', 1.0f, 0.0f, 0.0f, 100000.0f, 1, 1, 4, {0xb2, 0x00, 0x00, 0x01}, nullptr, -1, -1},
    {41, "Displacement:Branch:V tile", 'R', 1.0f, 0.0f, -c_fMax, c_fMax, 1, 1, 4, {0xb2, 0x00, 0x00, 0x01}, nullptr, -1, -1},
    {42, "Displacement:Branch:U offset", 'R', 0.0f, 0.0f, -c_fMax, c_fMax, 1, 1, 4, {0xb2, 0x00, 0x00, 0x01}, nullptr, -1, -1},
    {43, "Displacement:Branch:V offset", 'R', 0.0f, 0.0f, -c_fMax, c_fMax, 1, 1, 4, {0xb2, 0x00, 0x00, 0x01}, nullptr, -1, -1},
    {44, "Branch:Flares:Seed", 'I', 15000.0f, 15000.0f, 0.0f, 2147483648.0f, 1, 1, 1, {0xb2, 0x00, 0x00, 0x01}, nullptr, -1, -1},
    {45, "Branch:Flares:Number", 'I', 0.0f, 0.0f, 0.0f, c_fMax, 1, 1, 5, {0xb2, 0x00, 0x00, 0x01}, nullptr, -1, -1},
    {46, "Branch:Flares:Balance", 'R', 1.0f, 0.0f, 0.0f, 1.0f, 1, 1, 5, {0xb2, 0x00, 0x00, 0x01}, nullptr, -1, -1},
    {47, "Branch:Flares:Length", 'R', 1.0f, 0.0f, 0.0f, c_fMax, 1, 1, 1, {0xb3, 0x00, 0x00, 0x01}, nullptr, -1, -1},
    {48, "Branch:Flares:Width", 'R', 0.5f, 0.0f, 0.0f, c_fMax, 1, 1, 1, {0xb2, 0x00, 0x00, 0x01}, nullptr, -1, -1},
    {49, "Branch:Flares:Height", 'R', 3.0f, 0.0f, 0.0f, c_fMax, 1, 1, 5, {0xb3, 0x00, 0x00, 0x01}, nullptr, -1, -1},
    {50, "Materials:Cap", 'I', 0.0f, 0.0f, 0.0f, 1.0f, 1, 1, 5, {0xe0, 0x03, 0x00, 0x01}, nullptr, 56, -1},
    {51, "Branch:Cap:Angle", 'R', 0.0f, 0.0f, -c_fMax, c_fMax, 1, 1, 1, {0xb2, 0x00, 0x00, 0x01}, nullptr, -1, -1},
    {52, "Branch:Cap:Scale", 'R', 1.0f, 0.0f, 0.0f, 1.0f, 1, 1, 1, {0xb2, 0x00, 0x00, 0x01}, nullptr, -1, -1},
    {53, "Branch:Cap:Border", 'R', 0.0f, 0.0f, 0.0f, c_fMax, 1, 1, 1, {0xb2, 0x00, 0x00, 0x01}, nullptr, -1, -1},
    {54, "Branch:Cap:Offset", 'R', 0.0f, 0.0f, -c_fMax, c_fMax, 1, 1, 1, {0xb2, 0x00, 0x00, 0x01}, nullptr, -1, -1},
    {55, "Segments:Cap", 'I', 1.0f, 0.0f, 1.0f, 100000.0f, -1, 1, 5, {0xa2, 0x00, 0x00, 0x01}, nullptr, -1, -1},
    {56, "Displacement:Cap:Source", 'I', 0.0f, 0.0f, -c_fMax, c_fMax, -1, 1, 1, {0xb0, 0x20, 0x00, 0x01}, nullptr, -1, -1},
    {57, "Displacement:Cap:Amount", 'R', 0.25f, 0.0f, -c_fMax, c_fMax, 1, 1, 1, {0xb3, 0x00, 0x00, 0x01}, nullptr, -1, -1},
    {58, "Displacement:Cap:U offset", 'R', 0.0f, 0.0f, -c_fMax, c_fMax, 1, 1, 1, {0xb2, 0x00, 0x00, 0x01}, nullptr, -1, -1},
    {59, "Displacement:Cap:V offset", 'R', 0.0f, 0.0f, -c_fMax, c_fMax, 1, 1, 1, {0xb2, 0x00, 0x00, 0x01}, nullptr, -1, -1},
    {60, "Displacement:Cap:UV tile", 'R', 1.0f, 0.0f, -c_fMax, c_fMax, 1, 1, 1, {0xb2, 0x00, 0x00, 0x01}, nullptr, -1, -1},
    {61, "Displacement:Cap:Angle", 'R', 0.0f, 0.0f, -c_fMax, c_fMax, 1, 1, 1, {0xb2, 0x00, 0x00, 0x01}, nullptr, -1, -1},
    {62, "Branch:Cap:Slope", 'R', 0.5f, 0.0f, -c_fMax, c_fMax, 1, 1, 1, {0xb2, 0x00, 0x00, 0x01}, nullptr, -1, -1},
    {63, "Branch:Welding:Enabled", 'B', 0.0f, 0.0f, c_fOpen, c_fOpen, -1, 1, 4, {0xe0, 0x80, 0x00, 0x01}, nullptr, -1, -1},
    {64, "Branch:Welding:Normal blending", 'R', 0.0f, 0.0f, 0.0f, 1.0f, -1, 1, 7, {0x81, 0x00, 0x00, 0x01}, nullptr, -1, -1},
    {65, "Branch:Welding:Intersection Blending:Texture pull", 'R', 0.2f, 0.0f, 0.0f, 1.0f, -1, 1, 4, {0xf2, 0x00, 0x00, 0x01}, nullptr, -1, -1},
    {66, "Branch:Welding:Blend texture", 'B', 0.0f, 0.0f, c_fOpen, c_fOpen, -1, 1, 4, {0xa0, 0x00, 0x00, 0x01}, nullptr, -1, -1},
    {67, "Segments:Weld", 'I', 2.0f, 0.0f, 1.0f, 100000.0f, -1, 1, 4, {0xe6, 0x00, 0x00, 0x01}, nullptr, -1, -1},
    {68, "Branch:Welding:Upper spread", 'R', 2.0f, 0.0f, 0.0f, c_fMax, -1, 1, 4, {0xf2, 0x00, 0x00, 0x01}, nullptr, -1, -1},
    {69, "Branch:Welding:Lower spread", 'R', 2.0f, 0.0f, 0.0f, c_fMax, -1, 1, 4, {0xf2, 0x00, 0x00, 0x01}, nullptr, -1, -1},
    {70, "Branch:Welding:Distance", 'R', 1.5f, 0.0f, 0.0f, c_fMax, -1, 1, 5, {0xf3, 0x00, 0x00, 0x01}, nullptr, -1, -1},
    {71, "Geometry Types:Frond", 'B', 0.0f, 0.0f, c_fOpen, c_fOpen, -1, 1, 4, {0xa0, 0x80, 0x00, 0x01}, nullptr, -1, -1},
    {72, "Segments:Frond shape", 'I', 1.0f, 0.0f, 1.0f, 100000.0f, -1, 1, 4, {0xa2, 0x00, 0x00, 0x01}, nullptr, -1, -1},
    {73, "Frond:Shape:Contour style", 'I', 1.0f, 0.0f, c_fOpen, c_fOpen, -1, 1, 4, {0xa0, 0x00, 0x00, 0x01}, "Right side|Full width", -1, -1},
    {74, "Frond:Shape:Contour", 'R', 1.0f, 0.0f, 0.0f, c_fMax, 2, 1, 10, {0x81, 0x00, 0x00, 0x01}, nullptr, -1, -1},
    {75, "Frond:Shape:Width", 'R', 1.0f, 0.0f, 0.0f, c_fMax, 2, 1, 1, {0xb3, 0x00, 0x00, 0x01}, nullptr, -1, -1},
    {76, "Frond:Shape:Height", 'R', 0.5f, 0.0f, -c_fMax, c_fMax, 2, 1, 1, {0xb3, 0x00, 0x00, 0x01}, nullptr, -1, -1},
    {77, "Frond:Flip", 'I', 0.0f, 0.0f, c_fOpen, c_fOpen, -1, 1, 4, {0xa0, 0x00, 0x00, 0x01}, "None|Mapping|Shape|Both", -1, -1},
    {78, "Frond:Shape:Lock aspect ratio", 'B', 1.0f, 0.0f, c_fOpen, c_fOpen, -1, 1, 4, {0xa0, 0x00, 0x00, 0x01}, nullptr, -1, -1},
    {79, "Materials:Frond", 'I', 0.0f, 0.0f, c_fOpen, c_fOpen, 2, 1, 4, {0xe0, 0x07, 0x00, 0x11}, nullptr, 89, 0},
    {80, "Frond:Start", 'R', 0.0f, 0.0f, 0.0f, 1.0f, 2, 1, 4, {0xb2, 0x00, 0x00, 0x01}, nullptr, -1, -1},
    {81, "Frond:End", 'R', 1.0f, 0.0f, 0.0f, 1.0f, 2, 1, 4, {0xb2, 0x00, 0x00, 0x01}, nullptr, -1, -1},
    {82, "Frond:Count", 'I', 1.0f, 0.0f, 1.0f, 100000.0f, -1, 1, 4, {0xb2, 0x00, 0x00, 0x01}, nullptr, -1, -1},
    {83, "Frond:Spacing", 'R', 1.0f, 0.0f, -c_fMax, c_fMax, 2, 1, 1, {0xb3, 0x00, 0x00, 0x01}, nullptr, -1, -1},
    {84, "Frond:Mapping", 'I', 0.0f, 0.0f, c_fOpen, c_fOpen, -1, 1, 4, {0xe0, 0x00, 0x00, 0x01}, "Centered surface|Surface|Planar", -1, -1},
    {85, "Frond:Normals:Alignment", 'R', 1.0f, 0.0f, -c_fMax, c_fMax, 2, 1, 1, {0xb3, 0x00, 0x00, 0x01}, nullptr, -1, -1},
    {86, "Frond:Normals:Spread", 'R', 0.5f, 0.0f, -c_fMax, c_fMax, 2, 1, 1, {0xb3, 0x00, 0x00, 0x01}, nullptr, -1, -1},
    {87, "Bifurcation:Adjust frond start", 'B', 0.0f, 0.0f, c_fOpen, c_fOpen, -1, 1, 4, {0xa0, 0x00, 0x00, 0x01}, nullptr, -1, -1},
    {88, "Frond:Roll", 'R', 1.0f, 0.0f, -c_fMax, c_fMax, 2, 1, 1, {0xb3, 0x00, 0x00, 0x01}, nullptr, -1, -1},
    {89, "Displacement:Frond:Source", 'I', 0.0f, 0.0f, c_fOpen, c_fOpen, -1, 1, 4, {0xb0, 0x20, 0x00, 0x01}, nullptr, -1, -1},
    {90, "Displacement:Frond:Amount", 'R', 0.0f, 0.0f, -c_fMax, c_fMax, 2, 1, 1, {0xb3, 0x00, 0x00, 0x01}, nullptr, -1, -1},
    {91, "Displacement:Frond:U tile", 'R', 1.0f, 0.0f, 0.0f, 100000.0f, 2, 1, 4, {0xb2, 0x00, 0x00, 0x01}, nullptr, -1, -1},
    {92, "Displacement:Frond:V tile", 'R', 1.0f, 0.0f, -c_fMax, c_fMax, 2, 1, 4, {0xb2, 0x00, 0x00, 0x01}, nullptr, -1, -1},
    {93, "Displacement:Frond:U offset", 'R', 0.0f, 0.0f, -c_fMax, c_fMax, 2, 1, 4, {0xb2, 0x00, 0x00, 0x01}, nullptr, -1, -1},
    {94, "Displacement:Frond:V offset", 'R', 0.0f, 0.0f, -c_fMax, c_fMax, 2, 1, 4, {0xb2, 0x00, 0x00, 0x01}, nullptr, -1, -1},
    {95, "Segments:Style", 'I', 1.0f, 0.0f, c_fOpen, c_fOpen, -1, 1, 4, {0xe0, 0x00, 0x01, 0x01}, "Relative|Length relative|Radial/width relative|Absolute", -1, -1},
    {96, "Physics:Bones", 'I', 1.0f, 0.0f, 0.0f, 100000.0f, -1, 1, 1, {0xb7, 0x00, 0x00, 0x01}, nullptr, -1, -1},
    {97, "Level of Detail:Length segments", 'R', 1.0f, 0.0f, 0.0f, 1.0f, -1, 1, 1, {0x89, 0x00, 0x00, 0x01}, nullptr, -1, -1},
    {98, "Level of Detail:Radial segments", 'R', 1.0f, 0.0f, 0.0f, 1.0f, -1, 1, 1, {0x89, 0x00, 0x00, 0x01}, nullptr, -1, -1},
    {99, "Level of Detail:Cap rings", 'R', 1.0f, 0.0f, 0.0f, 1.0f, -1, 1, 1, {0x89, 0x00, 0x00, 0x01}, nullptr, -1, -1},
    {100, "Level of Detail:Frond shape segments", 'R', 1.0f, 0.0f, 0.0f, 1.0f, -1, 1, 1, {0x89, 0x00, 0x00, 0x01}, nullptr, -1, -1},
    {101, "Level of Detail:Frond count", 'R', 1.0f, 0.0f, 0.0f, 1.0f, -1, 1, 1, {0x89, 0x00, 0x00, 0x01}, nullptr, -1, -1},
    {102, "Level of Detail:Branch volume threshold", 'R', 1.0f, 0.0f, 0.0f, 1.0f, 3, 1, 9, {0xbb, 0x00, 0x00, 0x01}, nullptr, -1, -1},
    {103, "Level of Detail:Cap threshold", 'R', 1.0f, 0.0f, 0.0f, 1.0f, 3, 1, 5, {0xbb, 0x00, 0x00, 0x01}, nullptr, -1, -1},
    {104, "Level of Detail:Frond area threshold", 'R', 1.0f, 0.0f, 0.0f, 1.0f, 3, 1, 1, {0xbb, 0x00, 0x00, 0x01}, nullptr, -1, -1},
    {105, "Level of Detail:Bones", 'R', 1.0f, 0.0f, 0.0f, 1.0f, -1, 1, 1, {0x89, 0x00, 0x00, 0x01}, nullptr, -1, -1},
    {106, "Bifurcation:Seed", 'I', 15000.0f, 15000.0f, 0.0f, 2147483648.0f, 0, 1, 4, {0xf2, 0x00, 0x00, 0x01}, nullptr, -1, -1},
    {107, "Bifurcation:Chance", 'R', 0.2f, 0.0f, 0.0f, 1.0f, 0, 1, 4, {0xf6, 0x00, 0x00, 0x01}, nullptr, -1, -1},
    {108, "Bifurcation:Bifurcated", 'B', 0.0f, 0.0f, c_fOpen, c_fOpen, -1, 1, 4, {0xf0, 0x00, 0x00, 0x01}, nullptr, -1, -1},
    {109, "Bifurcation:Spot", 'R', 0.4f, 0.1f, 0.0f, 1.0f, 0, 1, 4, {0xf2, 0x00, 0x00, 0x01}, nullptr, -1, -1},
    {110, "Bifurcation:Angle", 'R', 0.25f, 0.0f, 0.0f, 1.0f, 0, 1, 1, {0xf3, 0x00, 0x80, 0x01}, nullptr, -1, 1},
    {111, "Bifurcation:Distance", 'R', 0.8f, 0.0f, 0.0f, c_fMax, 0, 1, 4, {0xf2, 0x00, 0x00, 0x01}, nullptr, -1, -1},
    {112, "Bifurcation:Web:Angle", 'R', 0.9f, 0.0f, 0.5f, 1.0f, 0, 1, 4, {0xf2, 0x00, 0x00, 0x01}, nullptr, -1, -1},
    {113, "Bifurcation:Web:Thickness", 'R', 0.5f, 0.0f, 0.0f, 1.0f, 0, 1, 4, {0xf2, 0x00, 0x00, 0x01}, nullptr, -1, -1},
    {114, "Bifurcation:Radius scale", 'R', 0.85f, 0.0f, 0.0f, 1.0f, 0, 1, 4, {0xf2, 0x00, 0x80, 0x01}, nullptr, -1, 2},
    {115, "Bifurcation:Web:Spread", 'R', 0.5f, 0.0f, 0.0f, 1.0f, 0, 1, 4, {0xf2, 0x00, 0x00, 0x01}, nullptr, -1, -1},
    {116, "Bifurcation:Left angle", 'R', 0.0f, 0.0f, -c_fMax, c_fMax, 0, 1, 4, {0xf2, 0x00, 0x00, 0x01}, nullptr, -1, -1},
    {117, "Bifurcation:Left radius scale", 'R', 1.0f, 0.0f, -c_fMax, c_fMax, 0, 1, 4, {0xf2, 0x00, 0x00, 0x01}, nullptr, -1, -1},
    {118, "Bifurcation:Right angle", 'R', 0.0f, 0.0f, -c_fMax, c_fMax, 0, 1, 4, {0xf2, 0x00, 0x00, 0x01}, nullptr, -1, -1},
    {119, "Bifurcation:Right radius scale", 'R', 1.0f, 0.0f, -c_fMax, c_fMax, 0, 1, 4, {0xf2, 0x00, 0x00, 0x01}, nullptr, -1, -1},
    {120, "Bifurcation:Break:Left break spot", 'R', 0.1f, 0.0f, -1.0f, 1.0f, 0, 1, 4, {0xf2, 0x00, 0x00, 0x01}, nullptr, -1, -1},
    {121, "Bifurcation:Break:Right break spot", 'R', 0.1f, 0.0f, -1.0f, 1.0f, 0, 1, 4, {0xf2, 0x00, 0x00, 0x01}, nullptr, -1, -1},
    {122, "Bifurcation:Break:Cap variance", 'R', 0.5f, 0.25f, 0.0f, 1.0f, 0, 1, 4, {0xf2, 0x00, 0x00, 0x01}, nullptr, -1, -1},
    {123, "Bifurcation:Break:Style", 'I', 0.0f, 0.0f, c_fOpen, c_fOpen, -1, 1, 4, {0xe0, 0x00, 0x00, 0x01}, "Random|Left|Right|Both|Neither", -1, -1},
    {124, "Wind:Apply", 'B', 0.0f, 0.0f, c_fOpen, c_fOpen, -1, 1, 4, {0xe0, 0x00, 0x00, 0x01}, nullptr, -1, -1},
    {125, "Wind:Weight", 'R', 1.0f, 0.0f, -c_fMax, c_fMax, 0, 1, 6, {0xf3, 0x00, 0x00, 0x01}, nullptr, -1, -1},
    {126, "Wind:Offset", 'R', 0.0f, 1.0f, -1.0f, 1.0f, 0, 1, 4, {0xf2, 0x00, 0x00, 0x01}, nullptr, -1, -1},
    {127, "Wind:Rotation", 'R', 0.0f, 1.0f, -c_fMax, c_fMax, 0, 1, 4, {0xf2, 0x00, 0x00, 0x01}, nullptr, -1, -1},
    {128, "Segments:Multiplier", 'R', 1.0f, 0.0f, 0.0f, 2.0f, -1, 1, 4, {0xe0, 0x00, 0x00, 0x01}, nullptr, -1, -1},
    {129, "Spine:Jink frequency", 'R', 0.05f, 0.0f, 0.0f, 1.0f, 0, 1, 10, {0xf3, 0x00, 0x00, 0x01}, nullptr, -1, -1},
    {130, "Spine:Jink amount", 'R', 0.25f, 0.2f, 0.0f, c_fMax, 0, 1, 10, {0xf3, 0x00, 0x00, 0x01}, nullptr, -1, -1},
    {131, "Wind:Fronds:Ripple U", 'R', 0.5f, 0.1f, -c_fMax, c_fMax, 2, 1, 4, {0xb2, 0x00, 0x00, 0x01}, nullptr, -1, -1},
    {132, "Wind:Fronds:Ripple V", 'R', 10.0f, 1.0f, -c_fMax, c_fMax, 2, 1, 4, {0xb2, 0x00, 0x00, 0x01}, nullptr, -1, -1},
    {133, "Wind:Fronds:Ripple scale", 'R', 1.0f, 0.1f, -c_fMax, c_fMax, 2, 1, 1, {0xb3, 0x00, 0x00, 0x01}, nullptr, -1, -1},
    {134, "Level of Detail:Keep override", 'B', 0.0f, 0.0f, 0.0f, 1.0f, -1, 1, 4, {0xa0, 0x00, 0x00, 0x01}, nullptr, -1, -1},
    {135, "Level of Detail:Segment multiplier", 'R', 1.0f, 0.0f, 0.0f, 1.0f, -1, 1, 9, {0x89, 0x00, 0x00, 0x01}, nullptr, -1, -1},
    {136, "Physics:Bone style", 'I', 0.0f, 0.0f, c_fOpen, c_fOpen, -1, 1, 4, {0xe0, 0x80, 0x01, 0x01}, "Absolute|Relative", -1, -1},
    {137, "Physics:Breakable chance", 'R', 0.0f, 0.0f, 0.0f, 1.0f, -1, 1, 2, {0xb3, 0x00, 0x00, 0x01}, nullptr, -1, -1},
    {138, "Physics:Cap override", 'I', 0.0f, 0.0f, c_fOpen, c_fOpen, 1, 1, 4, {0xa0, 0x01, 0x00, 0x01}, nullptr, -1, -1},
    {139, "Physics:Use frond geometry", 'B', 0.0f, 0.0f, c_fOpen, c_fOpen, -1, 1, 4, {0xe0, 0x00, 0x00, 0x01}, nullptr, -1, -1},
    {140, "Physics:Density", 'R', 1.0f, 0.1f, 0.0f, c_fMax, 0, 1, 1, {0xb3, 0x00, 0x00, 0x01}, nullptr, -1, -1},
    {141, "Physics:Radius scalar", 'R', 1.0f, 0.0f, 0.001f, c_fMax, -1, 1, 1, {0xa3, 0x00, 0x00, 0x01}, nullptr, -1, -1},
    {142, "Physics:Length scalar", 'R', 1.0f, 0.0f, 0.0f, 1.0f, -1, 1, 4, {0xa2, 0x00, 0x00, 0x01}, nullptr, -1, -1},
    {143, "Bifurcation:Adjust frequency", 'B', 0.0f, 0.0f, c_fOpen, c_fOpen, -1, 1, 4, {0xf0, 0x00, 0x00, 0x01}, nullptr, -1, -1},
    {144, "Displacement:Branch:Offset", 'R', 0.0f, 0.0f, -1.0f, 1.0f, 1, 1, 4, {0xb2, 0x00, 0x00, 0x01}, nullptr, -1, -1},
    {145, "Displacement:Frond:Offset", 'R', 0.0f, 0.0f, -1.0f, 1.0f, 2, 1, 4, {0xb2, 0x00, 0x00, 0x01}, nullptr, -1, -1},
    {146, "Segments:Optimization", 'R', 0.0f, 0.0f, 0.0f, c_fMax, -1, 1, 1, {0xf3, 0x00, 0x00, 0x01}, nullptr, -1, -1},
    {147, "Segments:Frond optimization", 'R', 0.0f, 0.0f, 0.0f, c_fMax, -1, 1, 1, {0xb3, 0x00, 0x00, 0x01}, nullptr, -1, -1},
    {148, "Branch:Clamp radius", 'B', 1.0f, 0.0f, c_fOpen, c_fOpen, -1, 1, 4, {0xe0, 0x80, 0x00, 0x01}, nullptr, -1, -1},
    {149, "Level of Detail:Optimization", 'R', 0.25f, 0.0f, 0.0f, c_fMax, -1, 1, 4, {0xfb, 0x00, 0x00, 0x01}, nullptr, -1, -1},
    {150, "Texture Coordinates:Base:U correction", 'I', 1.0f, 0.0f, c_fOpen, c_fOpen, -1, 1, 4, {0xa0, 0x00, 0x00, 0x01}, "None|Early|Late", -1, -1},
    {151, "Geometry Types:Cap", 'B', 1.0f, 0.0f, c_fOpen, c_fOpen, -1, 1, 4, {0xe0, 0x80, 0x00, 0x01}, nullptr, -1, -1},
    {152, "Displacement:Branch:Jaggedness", 'R', 0.0f, 0.0f, -c_fMax, c_fMax, 1, 1, 1, {0xb3, 0x00, 0x00, 0x01}, nullptr, -1, -1},
    {153, "Displacement:Branch:Jaggedness tile", 'R', 1.0f, 0.0f, -c_fMax, c_fMax, 1, 1, 1, {0xb3, 0x00, 0x00, 0x01}, nullptr, -1, -1},
    {154, "Frond:Mesh:Normal bias", 'R', 1.0f, 0.0f, 0.0f, 1.0f, 2, 1, 4, {0xb2, 0x00, 0x00, 0x01}, nullptr, -1, -1},
    {155, "Frond:Mesh:Offset direction", 'I', 0.0f, 0.0f, c_fOpen, c_fOpen, 2, 1, 4, {0xb0, 0x00, 0x00, 0x01}, "Frond|Spine", -1, -1},
    {156, "Frond:Mesh:Z scale", 'R', 1.0f, 0.0f, -c_fMax, c_fMax, 2, 1, 1, {0xb3, 0x00, 0x00, 0x01}, nullptr, -1, -1},
    {157, "Hand Drawn:New:Curve fit", 'R', 0.75f, 0.0f, 0.0f, c_fMax, -1, 1, 4, {0x22, 0x00, 0x00, 0x01}, nullptr, -1, -1},
    {158, "Hand Drawn:New:Control point style", 'I', 0.0f, 0.0f, c_fOpen, c_fOpen, -1, 1, 4, {0xe0, 0x00, 0x00, 0x01}, "Corner|Linear|Smooth", -1, -1},
    {159, "Hand Drawn:Resample:Curve fit scalar", 'R', 1.0f, 0.0f, 0.0f, c_fMax, -1, 1, 4, {0x22, 0x00, 0x00, 0x03}, nullptr, -1, -1},
    {160, "Hand Drawn:Resample:Control point style", 'I', 0.0f, 0.0f, c_fOpen, c_fOpen, -1, 1, 4, {0xe0, 0x00, 0x00, 0x03}, "Corner|Linear|Smooth", -1, -1},
    {161, "Level of Detail:Frond size scalar", 'R', 1.0f, 0.0f, 0.0f, c_fMax, 3, 1, 4, {0xb2, 0x00, 0x00, 0x01}, nullptr, -1, -1},
    {162, "Geometry Types:Leaf style fronds", 'B', 0.0f, 0.0f, c_fOpen, c_fOpen, -1, 1, 4, {0x60, 0x80, 0x08, 0x01}, nullptr, -1, -1},
    {163, "Wind:Group", 'I', 0.0f, 0.0f, c_fOpen, c_fOpen, -1, 1, 4, {0xe0, 0x00, 0x01, 0x01}, "1|2", -1, -1},
    {164, "Level of Detail:Frond mesh index", 'R', 1.0f, 0.0f, 0.0f, 1.0f, -1, 1, 5, {0xab, 0x00, 0x00, 0x01}, nullptr, -1, -1},
    {165, "Wind:Edit global wind", 'B', 0.0f, 0.0f, c_fOpen, c_fOpen, -1, 1, 4, {0xe0, 0x00, 0x00, 0x09}, nullptr, -1, -1},
    {166, "Spine:Perturbance", 'B', 1.0f, 0.0f, c_fOpen, c_fOpen, -1, 1, 4, {0xf0, 0x80, 0x00, 0x01}, nullptr, -1, -1},
    {167, "Hand Drawn:Toggle hand drawn", 'B', 0.0f, 0.0f, c_fOpen, c_fOpen, -1, 1, 4, {0xe0, 0x00, 0x01, 0x09}, nullptr, -1, -1},
    {168, "Frond:Normals:Invert", 'B', 0.0f, 0.0f, c_fOpen, c_fOpen, -1, 1, 4, {0xa0, 0x80, 0x00, 0x01}, nullptr, -1, -1},
    {169, "Frond:Normals:Two sided", 'B', 0.0f, 0.0f, c_fOpen, c_fOpen, -1, 1, 4, {0xa0, 0x80, 0x00, 0x01}, nullptr, -1, -1},
    {170, "Branch:Roll", 'R', 0.0f, 0.0f, -1.0f, 1.0f, 1, 1, 4, {0xb2, 0x00, 0x00, 0x01}, nullptr, -1, -1},
    {171, "Wind:Frond style ripple", 'B', 0.0f, 0.0f, c_fOpen, c_fOpen, -1, 1, 4, {0xe0, 0x00, 0x00, 0x09}, nullptr, -1, -1},
    {172, "Texture Coordinates:Base:U lock", 'B', 1.0f, 0.0f, c_fOpen, c_fOpen, -1, 1, 4, {0xe0, 0x80, 0x00, 0x01}, nullptr, -1, -1},
    {173, "Texture Coordinates:Detail:U lock", 'B', 1.0f, 0.0f, c_fOpen, c_fOpen, -1, 1, 4, {0xe0, 0x80, 0x00, 0x01}, nullptr, -1, -1},
    {174, "Spine:Length style", 'I', 0.0f, 0.0f, c_fOpen, c_fOpen, -1, 1, 4, {0xe0, 0x80, 0x00, 0x01}, "Absolute|Relative", -1, -1},
    {175, "Spine:Length %", 'R', 0.5f, 0.0f, 0.0f, c_fMax, 0, 1, 4, {0xf2, 0x00, 0x00, 0x01}, nullptr, -1, -1},
    {176, "Spine:Limit length", 'B', 0.0f, 0.0f, c_fOpen, c_fOpen, -1, 1, 4, {0xe0, 0x80, 0x00, 0x01}, nullptr, -1, -1},
    {177, "Branch:Radius style", 'I', 1.0f, 0.0f, c_fOpen, c_fOpen, -1, 1, 4, {0xe0, 0x00, 0x00, 0x01}, "Absolute|Relative", -1, -1},
    {178, "Branch:Welding:Intersection Blending:Offset", 'R', 0.0f, 0.0f, -2.0f, 0.5f, -1, 1, 4, {0xf2, 0x00, 0x00, 0x01}, nullptr, -1, -1},
    {179, "Materials:Sync index", 'B', 1.0f, 0.0f, c_fOpen, c_fOpen, -1, 1, 4, {0xe0, 0x80, 0x00, 0x01}, nullptr, -1, -1},
    {180, "Branch:Welding:Intersection Blending:Style", 'I', 0.0f, 0.0f, c_fOpen, c_fOpen, -1, 1, 4, {0xe0, 0x00, 0x01, 0x01}, "Standard|Force|Disabled", -1, -1},
    {181, "Growth:Speed scale", 'R', 1.0f, 0.0f, 0.0f, c_fMax, 1, 1, 4, {0xf3, 0x00, 0x40, 0x01}, nullptr, -1, -1},
    {182, "Growth:Radius", 'R', 0.0f, 0.0f, 0.0f, c_fMax, 1, 1, 4, {0xc1, 0x00, 0x40, 0x01}, nullptr, -1, -1},
    {183, "Growth:Start Scalars:Start angle", 'R', 1.0f, 0.0f, 0.0f, c_fMax, 1, 1, 4, {0xf3, 0x00, 0x40, 0x01}, nullptr, -1, -1},
    {184, "Growth:Smoothing", 'R', 0.0f, 0.0f, 0.0f, 1.0f, 1, 1, 4, {0xf2, 0x00, 0x40, 0x01}, nullptr, -1, -1},
    {185, "Branch:Welding:Ratio", 'R', 0.75f, 0.0f, 0.0f, c_fMax, -1, 1, 5, {0xf3, 0x00, 0x00, 0x01}, nullptr, -1, -1},
    {186, "Growth:Timing:Start %", 'R', 1.0f, 0.0f, 0.0f, 1.0f, 1, 1, 4, {0xf2, 0x00, 0x40, 0x01}, nullptr, -1, -1},
    {187, "Growth:Timing:Sync with", 'I', 0.0f, 0.0f, c_fOpen, c_fOpen, 1, 1, 4, {0xe0, 0x80, 0x40, 0x01}, "Parent|Siblings|Parent's start and end|In place", -1, -1},
    {188, "Growth:Timing:Offset", 'R', 0.0f, 0.0f, -c_fMax, c_fMax, 1, 1, 4, {0xf2, 0x00, 0x40, 0x01}, nullptr, -1, -1},
    {189, "Growth:Start Scalars:Size", 'R', 0.0f, 0.0f, 0.0f, 1.0f, 0, 1, 4, {0xf2, 0x00, 0x40, 0x01}, nullptr, -1, -1},
    {190, "Frond:Normals:Light seam reduction", 'R', 0.0f, 0.0f, 0.0f, 1.0f, 2, 1, 7, {0xb3, 0x00, 0x00, 0x01}, nullptr, -1, -1},
    {191, "Branch:Welding:Style", 'I', 0.0f, 0.0f, c_fOpen, c_fOpen, -1, 1, 4, {0xe0, 0x80, 0x01, 0x01}, "Classic|Growth friendly", -1, -1},
    {192, "Growth:Mapping:Animate displacement", 'B', 0.0f, 0.0f, c_fOpen, c_fOpen, -1, 1, 4, {0xe0, 0x80, 0x00, 0x01}, nullptr, -1, -1},
    {193, "Growth:Mapping:Pull texture", 'B', 1.0f, 0.0f, c_fOpen, c_fOpen, -1, 1, 4, {0xe0, 0x80, 0x00, 0x01}, nullptr, -1, -1},
    {194, "Lightmap:Weight", 'R', 1.0f, 0.0f, 0.0f, c_fMax, 1, 1, 9, {0xf7, 0x00, 0x00, 0x01}, nullptr, -1, -1},
    {195, "Spine:Unify orientation", 'B', 0.0f, 0.0f, c_fOpen, c_fOpen, -1, 1, 4, {0xf0, 0x80, 0x00, 0x01}, nullptr, -1, -1},
};

const int c_anPropertyOrder[] = {
    71,  162, 12,  151, 167, 158, 157, 160, 159, 128, 95,  0,   1,   146, 13,  55,  67,  72,  147, 174,
    175, 176, 2,   3,   10,  11,  195, 166, 5,   4,   129, 130, 6,   7,   8,   9,   106, 107, 108, 109,
    110, 116, 118, 111, 114, 117, 119, 143, 87,  112, 113, 115, 123, 120, 121, 122, 75,  76,  74,  73,
    84,  77,  78,  80,  81,  88,  82,  83,  85,  86,  190, 169, 168, 154, 155, 156, 177, 14,  148, 15,
    170, 44,  45,  46,  48,  47,  49,  51,  52,  53,  54,  62,  63,  191, 66,  64,  70,  185, 68,  69,
    180, 65,  178, 17,  18,  150, 172, 19,  20,  21,  22,  23,  24,  25,  173, 26,  27,  28,  29,  30,
    31,  32,  33,  34,  35,  36,  16,  50,  79,  179, 37,  38,  39,  152, 153, 144, 40,  41,  42,  43,
    56,  57,  58,  59,  60,  61,  89,  90,  145, 91,  92,  93,  94,  134, 149, 135, 97,  98,  99,  100,
    101, 161, 102, 103, 104, 164, 105, 124, 125, 126, 127, 171, 131, 132, 133, 163, 165, 181, 182, 184,
    189, 183, 187, 186, 188, 193, 192, 139, 136, 96,  141, 142, 140, 137, 138, 194};
// clang-format on

static_assert(sizeof(c_aRows) / sizeof(c_aRows[0]) == CSpineNode::NUM_RECORDS, "one row per record");
static_assert(sizeof(c_anPropertyOrder) / sizeof(c_anPropertyOrder[0]) == CSpineNode::NUM_RECORDS,
              "one order entry per record");

void ApplyRow(SPropertyRec& sRec, const SRow& sRow)
{
    sRec.m_strName = sRow.m_szName;
    sRec.m_eDataType = sRow.m_cType == 'B' ? ORL_BOOLEAN : (sRow.m_cType == 'I' ? ORL_INTEGER : ORL_REAL);
    sRec.m_nSeedIndex = sRow.m_nSeed;
    if (!std::isnan(sRow.m_fMin))
    {
        sRec.m_fMin = sRow.m_fMin;
        sRec.m_fMax = sRow.m_fMax;
    }
    CSpineNode::ApplyFlagBytes(
        sRec, {sRow.m_aucFlags[0], sRow.m_aucFlags[1], sRow.m_aucFlags[2], sRow.m_aucFlags[3]});
    switch (sRec.m_eDataType)
    {
        case ORL_BOOLEAN:
            sRec.m_cDefault = sRow.m_fDefault != 0.0f;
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
    sRec.m_eParentCurvePreset = static_cast<OrlBezierSpline::EPreset>(sRow.m_nParentPreset);
    sRec.m_eProfileCurvePreset = static_cast<OrlBezierSpline::EPreset>(sRow.m_nProfilePreset);
    if (sRow.m_szNames != nullptr)
    {
        std::istringstream cStream(sRow.m_szNames);
        std::string strName;
        while (std::getline(cStream, strName, '|'))
        {
            sRec.m_vEnumerationNames.push_back(strName);
        }
    }
    sRec.m_nDisplacementIndex = sRow.m_nLinkedRecord;
    sRec.m_nAltValueIndex = sRow.m_nAltSlot;
}

constexpr bool Bit(std::uint8_t ucByte, int nBit)
{
    return (ucByte & (1u << nBit)) != 0;
}

constexpr std::uint8_t Mask(bool bSet, int nBit)
{
    return static_cast<std::uint8_t>(bSet ? (1u << nBit) : 0u);
}
} // namespace

ORL_GUID CSpineNode::ClassId()
{
    return ORL_GUID{0xF9E5F5B6u, 0x3756u, 0x4D2Fu, {0x8A, 0x46, 0x83, 0x59, 0x0B, 0xA7, 0x10, 0x4B}};
}

ORL_GUID CSpineNode::GeneratorGuid()
{
    return ORL_GUID{0x4276B3ABu, 0xF487u, 0x4E86u, {0xBB, 0x31, 0x25, 0x98, 0xF9, 0x4B, 0x70, 0xB5}};
}

const char* CSpineNode::TypeName()
{
    return "Spine";
}

int CSpineNode::GetSeedIndex() const
{
    return 2;
}

void CSpineNode::ApplyFlagBytes(SPropertyRec& sRec, const std::array<std::uint8_t, 4>& aucBytes)
{
    const std::uint8_t a = aucBytes[0];
    const std::uint8_t b = aucBytes[1];
    const std::uint8_t c = aucBytes[2];
    const std::uint8_t d = aucBytes[3];
    sRec.m_bProfileCurve = Bit(a, 0);
    sRec.m_bParentCurve = Bit(a, 1);
    sRec.m_bDistributionCurve = Bit(a, 2);
    sRec.m_bLodCurve = Bit(a, 3);
    sRec.m_bHasVariance = Bit(a, 4);
    sRec.m_bHasValue = Bit(a, 5);
    sRec.m_bDirtiesFrame = Bit(a, 6);
    sRec.m_bDirtiesSkin = Bit(a, 7);
    sRec.m_bMaterialAsset = Bit(b, 0);
    sRec.m_bMaterialGroup = Bit(b, 1);
    sRec.m_bGeometryColumn = Bit(b, 2);
    sRec.m_bRoughnessAsset = Bit(b, 5);
    sRec.m_bPlainEnumeration = Bit(b, 6);
    sRec.m_bRefreshesPropertyBars = Bit(b, 7);
    sRec.m_bUpdatesGui = Bit(c, 0);
    sRec.m_bStopsHighlighting = Bit(c, 3);
    sRec.m_bClampProfileCurve = Bit(c, 6);
    sRec.m_bAltGeneratorValue = Bit(c, 7);
    sRec.m_bSaved = Bit(d, 0);
    sRec.m_bResamplesHandDrawn = Bit(d, 1);
    sRec.m_bButton = Bit(d, 3);
    sRec.m_bInheritOption = Bit(d, 4);
}

std::array<std::uint8_t, 5> CSpineNode::PackFlagBytes(const SPropertyRec& sRec)
{
    std::array<std::uint8_t, 5> aucBytes{};
    aucBytes[0] = static_cast<std::uint8_t>(Mask(sRec.m_bProfileCurve, 0) | Mask(sRec.m_bParentCurve, 1) |
                                            Mask(sRec.m_bDistributionCurve, 2) | Mask(sRec.m_bLodCurve, 3) |
                                            Mask(sRec.m_bHasVariance, 4) | Mask(sRec.m_bHasValue, 5) |
                                            Mask(sRec.m_bDirtiesFrame, 6) | Mask(sRec.m_bDirtiesSkin, 7));
    aucBytes[1] =
        static_cast<std::uint8_t>(Mask(sRec.m_bMaterialAsset, 0) | Mask(sRec.m_bMaterialGroup, 1) |
                                  Mask(sRec.m_bGeometryColumn, 2) | Mask(sRec.m_bRoughnessAsset, 5) |
                                  Mask(sRec.m_bPlainEnumeration, 6) | Mask(sRec.m_bRefreshesPropertyBars, 7));
    aucBytes[2] =
        static_cast<std::uint8_t>(Mask(sRec.m_bUpdatesGui, 0) | Mask(sRec.m_bStopsHighlighting, 3) |
                                  Mask(sRec.m_bClampProfileCurve, 6) | Mask(sRec.m_bAltGeneratorValue, 7));
    aucBytes[3] = static_cast<std::uint8_t>(Mask(sRec.m_bSaved, 0) | Mask(sRec.m_bResamplesHandDrawn, 1) |
                                            Mask(sRec.m_bButton, 3) | Mask(sRec.m_bInheritOption, 4));
    return aucBytes;
}

void CSpineNode::BuildRecords(std::vector<SPropertyRec>& vRecs)
{
    vRecs.assign(NUM_RECORDS, SPropertyRec());
    for (const SRow& sRow : c_aRows)
    {
        ApplyRow(vRecs[static_cast<std::size_t>(sRow.m_nIndex)], sRow);
    }
}

bool CSpineNode::BuildPropertyOrder(std::vector<int>& vOrder, std::size_t uiRecordCount)
{
    if (uiRecordCount != static_cast<std::size_t>(NUM_RECORDS))
    {
        // The order cannot describe these records; the node base then creates no properties from them,
        // which the user sees, and the session (with its unsaved work) goes on.
        vOrder.assign(uiRecordCount, 0);
        OrlPrint("<alert>[INTERNAL ERROR - CSpineNode Template]SpineNode template does not have matching "
                 "property order and property record vectors.\n");
        return false;
    }
    vOrder.assign(std::begin(c_anPropertyOrder), std::end(c_anPropertyOrder));
    return true;
}

void CSpineNode::FillKindTables(SNodeKindTables& sTables)
{
    sTables.m_vSeedNames = {"Random Seeds:Spine", "Random Seeds:Branch", "Random Seeds:Frond",
                            "Random Seeds:LOD"};
    BuildRecords(sTables.m_vPropertyRecs);
    BuildPropertyOrder(sTables.m_vPropertyOrder, sTables.m_vPropertyRecs.size());
    for (std::size_t i = 0; i < sTables.m_vPropertyRecs.size(); ++i)
    {
        sTables.m_mapPropertyRecIndices[sTables.m_vPropertyRecs[i].m_strName] = static_cast<int>(i);
    }
}
