#include "generators/subdiv/CSubDivNode.h"

#include "generators/kind/KindRecordRows.h"

#include "model/node/TNodeKind.h"

#include "framework/OrlBezierSpline.h"

#include <cfloat>

ORL_GUID CSubDivNode::ClassId()
{
    return ORL_GUID{0xA63CC6A5u, 0xA286u, 0x48AEu, {0x9E, 0xFD, 0x0B, 0x12, 0xE2, 0xB8, 0xB3, 0x0F}};
}

ORL_GUID CSubDivNode::GeneratorGuid()
{
    return ORL_GUID{0x03612FE7u, 0xAE31u, 0x43AAu, {0xB8, 0x87, 0x56, 0x36, 0xB7, 0x17, 0xEB, 0xC3}};
}

const char* CSubDivNode::TypeName()
{
    return "SubDiv";
}

namespace
{
using namespace dvkind;

// The legacy sub-division kind's records so far: segments, spine, perturbance, radius, intersection,
// flares, cap shape, texture coordinates, materials and displacement.
// clang-format off
const SRow c_aRows[] = {
    {"Segments:Accuracy", 'I', 50.0f, 0.0f, 0.0f, 100000.0f, FRAME, 0, 0, nullptr},
    {"Segments:Length Style", 'I', 1.0f, 0.0f, -c_fMax, c_fMax, FRAME, 0, 0, "Relative|Absolute"},
    {"Segments:Relative length", 'R', 20.0f, 0.0f, 0.0f, c_fMax, PARENT | VARIANCE | FRAME, MAX, 0, nullptr},
    {"Segments:Absolute length", 'I', 20.0f, 0.0f, 1.0f, 100000.0f, PARENT | FRAME, MAX, 0, nullptr},
    {"Segments:Radial", 'I', 10.0f, 0.0f, 3.0f, 100000.0f, PARENT | SKIN, MAX, 0, nullptr},
    {"Segments:Cap rings", 'I', 2.0f, 0.0f, 1.0f, 100000.0f, PARENT | FRAME, MAX, 0, nullptr},
    {"Spine:Length style", 'I', 0.0f, 0.0f, -c_fMax, c_fMax, FRAME, 0, 0, "Absolute|Relative"},
    {"Spine:Length", 'R', 20.0f, 5.0f, 0.0f, c_fMax, CURVE | VARIANCE | FRAME, 0, 0, nullptr},
    {"Spine:Length %", 'R', 0.5f, 0.0f, 0.0f, c_fMax, CURVE | VARIANCE | FRAME, 0, 0, nullptr},
    {"Spine:Start angle", 'R', 0.0f, 0.0f, 0.0f, 1.0f, CURVE | VARIANCE | FRAME, 0, 0, nullptr},
    {"Spine:Roll", 'R', 0.0f, 0.0f, -1.0f, 1.0f, PARENT | VARIANCE | FRAME, MAX, 0, nullptr},
    {"Spine:Perturbance:Enabled", 'B', 1.0f, 0.0f, -c_fMax, c_fMax, FRAME, 0, 0, nullptr},
    {"Spine:Perturbance:Disturbance", 'R', 0.1f, 0.05f, -c_fMax, c_fMax, PARENT | VARIANCE | FRAME, LINEAR_GROWTH, 0, nullptr},
    {"Spine:Perturbance:Jink frequency", 'R', 0.05f, 0.0f, 0.0f, 1.0f, PARENT | VARIANCE | FRAME, ROUND, 0, nullptr},
    {"Spine:Perturbance:Jink amount", 'R', 0.25f, 0.2f, 0.0f, c_fMax, PARENT | VARIANCE | FRAME, ROUND, 0, nullptr},
    {"Branch:Radius style", 'I', 0.0f, 0.0f, -c_fMax, c_fMax, FRAME, 0, 0, "Absolute|Relative"},
    {"Branch:Absolute radius", 'R', 3.0f, 0.05f, 0.0f, c_fMax, PARENT | VARIANCE | FRAME, LINEAR_DECAY, 0, nullptr},
    {"Branch:Relative radius", 'R', 1.0f, 0.05f, 0.0f, c_fMax, PARENT | VARIANCE | FRAME, LINEAR_DECAY, 0, nullptr},
    {"Branch:Intersection:Upper spread", 'R', 0.0f, 0.05f, 0.0f, c_fMax, CURVE | VARIANCE | FRAME, 0, 0, nullptr},
    {"Branch:Intersection:Lower spread", 'R', 0.0f, 0.05f, 0.0f, c_fMax, CURVE | VARIANCE | FRAME, 0, 0, nullptr},
    {"Branch:Intersection:Relax scale", 'R', 1.0f, 0.0f, 0.0f, 1.0f, PARENT | VARIANCE | FRAME, EXP_DECAY, 0, nullptr},
    {"Branch:Flares:Number", 'I', 0.0f, 0.0f, 0.0f, c_fMax, CURVE | SKIN, 0, 0, nullptr},
    {"Branch:Flares:Length", 'R', 1.0f, 0.0f, 0.0f, c_fMax, PARENT | VARIANCE | SKIN, MAX, 0, nullptr},
    {"Cap:Offset", 'R', 0.0f, 0.0f, -c_fMax, c_fMax, CURVE | VARIANCE | FRAME, 0, 0, nullptr},
    {"Cap:Lip", 'R', 0.05f, 0.0f, 0.0f, c_fMax, CURVE | VARIANCE | FRAME, 0, 0, nullptr},
    {"Cap:Slope", 'R', 0.0f, 0.0f, -c_fMax, c_fMax, CURVE | VARIANCE | FRAME, 0, 0, nullptr},
    {"Texture Coordinates:Base:Style", 'I', 0.0f, 0.0f, -c_fMax, c_fMax, SKIN, 0, 0, "Relative|U relative|V relative|Absolute"},
    {"Texture Coordinates:Base:U tile", 'R', 1.0f, 0.0f, -c_fMax, c_fMax, CURVE | VARIANCE | SKIN, 0, 0, nullptr},
    {"Texture Coordinates:Base:V tile", 'R', 1.0f, 0.0f, -c_fMax, c_fMax, PARENT | VARIANCE | SKIN, MAX, 0, nullptr},
    {"Texture Coordinates:Base:V offset", 'R', 0.0f, 1.0f, -c_fMax, c_fMax, CURVE | VARIANCE | SKIN, 0, 0, nullptr},
    {"Texture Coordinates:Base:Twist", 'R', 0.0f, 0.0f, -c_fMax, c_fMax, CURVE | VARIANCE | SKIN, 0, 0, nullptr},
    {"Texture Coordinates:Base:Flip twist", 'B', 1.0f, 0.0f, -c_fMax, c_fMax, SKIN, 0, 0, nullptr},
    {"Texture Coordinates:Cap:Coverage", 'R', 1.0f, 0.0f, 0.01f, 1.0f, CURVE | VARIANCE | SKIN, 0, 0, nullptr},
    {"Texture Coordinates:Cap:Angle", 'R', 0.0f, 0.0f, -1.0f, 1.0f, CURVE | VARIANCE | SKIN, 0, 0, nullptr},
    {"Materials:Branch", 'I', 0.0f, 0.0f, -c_fMax, c_fMax, MATERIAL | FRAME, 0, 0, nullptr},
    {"Materials:Cap", 'I', 0.0f, 0.0f, -c_fMax, c_fMax, MATERIAL | FRAME, 0, 0, nullptr},
    {"Displacement:Branch:Source", 'I', 0.0f, 0.0f, -c_fMax, c_fMax, ROUGHNESS | SKIN, 0, 0, nullptr},
    {"Displacement:Branch:Amount", 'R', 0.5f, 0.0f, -c_fMax, c_fMax, PARENT | VARIANCE | SKIN, MAX, 0, nullptr},
    {"Displacement:Branch:U tile", 'I', 1.0f, 0.0f, 0.0f, 100000.0f, CURVE | SKIN, 0, 0, nullptr},
    {"Displacement:Branch:V tile", 'R', 1.0f, 0.0f, -c_fMax, c_fMax, CURVE | VARIANCE | SKIN, 0, 0, nullptr},
    {"Displacement:Cap:Source", 'I', 0.0f, 0.0f, -c_fMax, c_fMax, ROUGHNESS | SKIN, 0, 0, nullptr},
    {"Displacement:Cap:Amount", 'R', 0.25f, 0.0f, -c_fMax, c_fMax, PARENT | VARIANCE | SKIN, MAX, 0, nullptr},
    {"Displacement:Cap:U offset", 'R', 0.0f, 0.0f, -c_fMax, c_fMax, CURVE | VARIANCE | SKIN, 0, 0, nullptr},
    {"Displacement:Cap:V offset", 'R', 0.0f, 0.0f, -c_fMax, c_fMax, CURVE | VARIANCE | SKIN, 0, 0, nullptr},
    {"Displacement:Cap:UV tile", 'R', 1.0f, 0.0f, -c_fMax, c_fMax, CURVE | VARIANCE | SKIN, 0, 0, nullptr},
    {"Displacement:Cap:Angle", 'R', 0.0f, 0.0f, -c_fMax, c_fMax, CURVE | VARIANCE | SKIN, 0, 0, nullptr},
};
// clang-format on
} // namespace

void CSubDivNode::FillKindTables(SNodeKindTables& sTables)
{
    FillTables(sTables, {"Random Seeds:Spine", "Random Seeds:Skin"}, c_aRows);
}
