#include "generators/card/CFrondNode.h"

#include "generators/kind/KindRecordRows.h"

#include "model/node/TNodeKind.h"

#include "framework/OrlBezierSpline.h"

#include <cfloat>

ORL_GUID CFrondNode::ClassId()
{
    return ORL_GUID{0xC85C1860u, 0x49FBu, 0x4EEAu, {0xA0, 0x11, 0xFD, 0x97, 0xE5, 0x22, 0x84, 0xC7}};
}

ORL_GUID CFrondNode::GeneratorGuid()
{
    return ORL_GUID{0x35E2DCF1u, 0x972Bu, 0x4374u, {0xA4, 0x46, 0xD7, 0xBF, 0xCB, 0x04, 0x96, 0x4A}};
}

const char* CFrondNode::TypeName()
{
    return "Frond";
}

namespace
{
using namespace dvkind;

// The frond's records so far: its material group, shape, lighting and width segments.
// clang-format off
const SRow c_aRows[] = {
    {"Material:Frond", 'I', 0.0f, 0.0f, -c_fMax, c_fMax, MATERIAL | MESH | FRAME, 0, 0, nullptr},
    {"Shape:Boundary:Start", 'R', 0.0f, 0.0f, 0.0f, 1.0f, PARENT | VARIANCE | FRAME, MAX, 0, nullptr},
    {"Shape:Boundary:End", 'R', 1.0f, 0.0f, 0.0f, 1.0f, PARENT | VARIANCE | FRAME, MAX, 0, nullptr},
    {"Shape:Scale:Width", 'R', 1.0f, 0.0f, 0.0f, c_fMax, PARENT | PROFILE | VARIANCE | FRAME, MAX, MAX, nullptr},
    {"Shape:Scale:Height", 'R', 1.0f, 0.0f, 0.0f, c_fMax, PARENT | PROFILE | VARIANCE | FRAME, MAX, MAX, nullptr},
    {"Lighting:Alignment", 'R', 0.0f, 0.0f, 0.0f, c_fMax, PARENT | PROFILE | VARIANCE | FRAME, MAX, MAX, nullptr},
    {"Lighting:Spread", 'R', 0.0f, 0.0f, 0.0f, c_fMax, PARENT | PROFILE | VARIANCE | FRAME, MAX, MAX, nullptr},
    {"Segments:Width:Absolute", 'I', 4.0f, 0.0f, 0.0f, 100000.0f, PARENT | FRAME, MAX, 0, nullptr},
    {"Segments:Width: + Relative", 'R', 1.0f, 0.0f, 0.0f, c_fMax, PARENT | FRAME, MAX, 0, nullptr},
    {"Shape:Roll", 'R', 0.0f, 0.0f, -c_fMax, c_fMax, PARENT | PROFILE | VARIANCE | FRAME, MAX, LINEAR_GROWTH, nullptr},
};
// clang-format on
} // namespace

void CFrondNode::FillKindTables(SNodeKindTables& sTables)
{
    FillTables(sTables, {"Random Seeds:Leaves", "Random Seeds:LOD", "Random Seeds:Vertex colors"}, c_aRows);
}
