#include "generators/subdiv/CSubDivNode.h"

#include "generators/kind/SKindRecordRow.h"

#include "model/node/TNodeKind.h"

namespace
{
using namespace dvkind;

// The legacy sub-division kind's records so far: segments, spine, perturbance, radius, intersection,
// flares, cap shape, texture coordinates, materials and displacement.
// clang-format off
const SKindRecordRow c_aRows[] = {
    {"Segments:Accuracy", INT, 50.0f, 0.0f, 0.0f, 100000.0f, -1, KEEP, KEEP, FRAME},
    {"Segments:Length Style", INT, 1.0f, 0.0f, -c_fMax, c_fMax, -1, KEEP, KEEP, FRAME, "Relative|Absolute"},
    {"Segments:Relative length", REAL, 20.0f, 0.0f, 0.0f, c_fMax, -1, MAX, KEEP, PARENT | VARIANCE | FRAME},
    {"Segments:Absolute length", INT, 20.0f, 0.0f, 1.0f, 100000.0f, -1, MAX, KEEP, PARENT | FRAME},
    {"Segments:Radial", INT, 10.0f, 0.0f, 3.0f, 100000.0f, -1, MAX, KEEP, PARENT | SKIN},
    {"Segments:Cap rings", INT, 2.0f, 0.0f, 1.0f, 100000.0f, -1, MAX, KEEP, PARENT | FRAME},
    {"Spine:Length style", INT, 0.0f, 0.0f, -c_fMax, c_fMax, -1, KEEP, KEEP, FRAME, "Absolute|Relative"},
    {"Spine:Length", REAL, 20.0f, 5.0f, 0.0f, c_fMax, -1, KEEP, KEEP, CURVE | VARIANCE | FRAME},
    {"Spine:Length %", REAL, 0.5f, 0.0f, 0.0f, c_fMax, -1, KEEP, KEEP, CURVE | VARIANCE | FRAME},
    {"Spine:Start angle", REAL, 0.0f, 0.0f, 0.0f, 1.0f, -1, KEEP, KEEP, CURVE | VARIANCE | FRAME},
    {"Spine:Roll", REAL, 0.0f, 0.0f, -1.0f, 1.0f, -1, MAX, KEEP, PARENT | VARIANCE | FRAME},
    {"Spine:Perturbance:Enabled", BOOLEAN, 1.0f, 0.0f, -c_fMax, c_fMax, -1, KEEP, KEEP, FRAME},
    {"Spine:Perturbance:Disturbance", REAL, 0.1f, 0.05f, -c_fMax, c_fMax, -1, GROWTH, KEEP, PARENT | VARIANCE | FRAME},
    {"Spine:Perturbance:Jink frequency", REAL, 0.05f, 0.0f, 0.0f, 1.0f, -1, ROUND, KEEP, PARENT | VARIANCE | FRAME},
    {"Spine:Perturbance:Jink amount", REAL, 0.25f, 0.2f, 0.0f, c_fMax, -1, ROUND, KEEP, PARENT | VARIANCE | FRAME},
    {"Branch:Radius style", INT, 0.0f, 0.0f, -c_fMax, c_fMax, -1, KEEP, KEEP, FRAME, "Absolute|Relative"},
    {"Branch:Absolute radius", REAL, 3.0f, 0.05f, 0.0f, c_fMax, -1, DECAY, KEEP, PARENT | VARIANCE | FRAME},
    {"Branch:Relative radius", REAL, 1.0f, 0.05f, 0.0f, c_fMax, -1, DECAY, KEEP, PARENT | VARIANCE | FRAME},
    {"Branch:Intersection:Upper spread", REAL, 0.0f, 0.05f, 0.0f, c_fMax, -1, KEEP, KEEP, CURVE | VARIANCE | FRAME},
    {"Branch:Intersection:Lower spread", REAL, 0.0f, 0.05f, 0.0f, c_fMax, -1, KEEP, KEEP, CURVE | VARIANCE | FRAME},
    {"Branch:Intersection:Relax scale", REAL, 1.0f, 0.0f, 0.0f, 1.0f, -1, EXP_DECAY, KEEP, PARENT | VARIANCE | FRAME},
    {"Branch:Flares:Number", INT, 0.0f, 0.0f, 0.0f, c_fMax, -1, KEEP, KEEP, CURVE | SKIN},
    {"Branch:Flares:Length", REAL, 1.0f, 0.0f, 0.0f, c_fMax, -1, MAX, KEEP, PARENT | VARIANCE | SKIN},
    {"Cap:Offset", REAL, 0.0f, 0.0f, -c_fMax, c_fMax, -1, KEEP, KEEP, CURVE | VARIANCE | FRAME},
    {"Cap:Lip", REAL, 0.05f, 0.0f, 0.0f, c_fMax, -1, KEEP, KEEP, CURVE | VARIANCE | FRAME},
    {"Cap:Slope", REAL, 0.0f, 0.0f, -c_fMax, c_fMax, -1, KEEP, KEEP, CURVE | VARIANCE | FRAME},
    {"Texture Coordinates:Base:Style", INT, 0.0f, 0.0f, -c_fMax, c_fMax, -1, KEEP, KEEP, SKIN, "Relative|U relative|V relative|Absolute"},
    {"Texture Coordinates:Base:U tile", REAL, 1.0f, 0.0f, -c_fMax, c_fMax, -1, KEEP, KEEP, CURVE | VARIANCE | SKIN},
    {"Texture Coordinates:Base:V tile", REAL, 1.0f, 0.0f, -c_fMax, c_fMax, -1, MAX, KEEP, PARENT | VARIANCE | SKIN},
    {"Texture Coordinates:Base:V offset", REAL, 0.0f, 1.0f, -c_fMax, c_fMax, -1, KEEP, KEEP, CURVE | VARIANCE | SKIN},
    {"Texture Coordinates:Base:Twist", REAL, 0.0f, 0.0f, -c_fMax, c_fMax, -1, KEEP, KEEP, CURVE | VARIANCE | SKIN},
    {"Texture Coordinates:Base:Flip twist", BOOLEAN, 1.0f, 0.0f, -c_fMax, c_fMax, -1, KEEP, KEEP, SKIN},
    {"Texture Coordinates:Cap:Coverage", REAL, 1.0f, 0.0f, 0.01f, 1.0f, -1, KEEP, KEEP, CURVE | VARIANCE | SKIN},
    {"Texture Coordinates:Cap:Angle", REAL, 0.0f, 0.0f, -1.0f, 1.0f, -1, KEEP, KEEP, CURVE | VARIANCE | SKIN},
    {"Materials:Branch", INT, 0.0f, 0.0f, -c_fMax, c_fMax, -1, KEEP, KEEP, FRAME | ASSET | GROUP},
    {"Materials:Cap", INT, 0.0f, 0.0f, -c_fMax, c_fMax, -1, KEEP, KEEP, FRAME | ASSET | GROUP},
    {"Displacement:Branch:Source", INT, 0.0f, 0.0f, -c_fMax, c_fMax, -1, KEEP, KEEP, SKIN | ROUGHNESS},
    {"Displacement:Branch:Amount", REAL, 0.5f, 0.0f, -c_fMax, c_fMax, -1, MAX, KEEP, PARENT | VARIANCE | SKIN},
    {"Displacement:Branch:U tile", INT, 1.0f, 0.0f, 0.0f, 100000.0f, -1, KEEP, KEEP, CURVE | SKIN},
    {"Displacement:Branch:V tile", REAL, 1.0f, 0.0f, -c_fMax, c_fMax, -1, KEEP, KEEP, CURVE | VARIANCE | SKIN},
    {"Displacement:Cap:Source", INT, 0.0f, 0.0f, -c_fMax, c_fMax, -1, KEEP, KEEP, SKIN | ROUGHNESS},
    {"Displacement:Cap:Amount", REAL, 0.25f, 0.0f, -c_fMax, c_fMax, -1, MAX, KEEP, PARENT | VARIANCE | SKIN},
    {"Displacement:Cap:U offset", REAL, 0.0f, 0.0f, -c_fMax, c_fMax, -1, KEEP, KEEP, CURVE | VARIANCE | SKIN},
    {"Displacement:Cap:V offset", REAL, 0.0f, 0.0f, -c_fMax, c_fMax, -1, KEEP, KEEP, CURVE | VARIANCE | SKIN},
    {"Displacement:Cap:UV tile", REAL, 1.0f, 0.0f, -c_fMax, c_fMax, -1, KEEP, KEEP, CURVE | VARIANCE | SKIN},
    {"Displacement:Cap:Angle", REAL, 0.0f, 0.0f, -c_fMax, c_fMax, -1, KEEP, KEEP, CURVE | VARIANCE | SKIN},
};
// clang-format on
} // namespace

void CSubDivNode::FillKindTables(SNodeKindTables& sTables)
{
    FillTables(sTables, {"Random Seeds:Spine", "Random Seeds:Skin"}, c_aRows);
}
