#include "generators/card/CFrondNode.h"

#include "generators/kind/SKindRecordRow.h"

#include "model/node/TNodeKind.h"

namespace
{
using namespace dvkind;

// The frond's records so far: its material group, shape, lighting and width segments.
// clang-format off
const SKindRecordRow c_aRows[] = {
    {"Material:Frond", INT, 0.0f, 0.0f, -c_fMax, c_fMax, -1, KEEP, KEEP, FRAME | ASSET | GROUP | MESH},
    {"Shape:Boundary:Start", REAL, 0.0f, 0.0f, 0.0f, 1.0f, -1, MAX, KEEP, PARENT | VARIANCE | FRAME},
    {"Shape:Boundary:End", REAL, 1.0f, 0.0f, 0.0f, 1.0f, -1, MAX, KEEP, PARENT | VARIANCE | FRAME},
    {"Shape:Scale:Width", REAL, 1.0f, 0.0f, 0.0f, c_fMax, -1, MAX, MAX, PROFILE | PARENT | VARIANCE | FRAME},
    {"Shape:Scale:Height", REAL, 1.0f, 0.0f, 0.0f, c_fMax, -1, MAX, MAX, PROFILE | PARENT | VARIANCE | FRAME},
    {"Lighting:Alignment", REAL, 0.0f, 0.0f, 0.0f, c_fMax, -1, MAX, MAX, PROFILE | PARENT | VARIANCE | FRAME},
    {"Lighting:Spread", REAL, 0.0f, 0.0f, 0.0f, c_fMax, -1, MAX, MAX, PROFILE | PARENT | VARIANCE | FRAME},
    {"Segments:Width:Absolute", INT, 4.0f, 0.0f, 0.0f, 100000.0f, -1, MAX, KEEP, PARENT | FRAME},
    {"Segments:Width: + Relative", REAL, 1.0f, 0.0f, 0.0f, c_fMax, -1, MAX, KEEP, PARENT | FRAME},
    {"Shape:Roll", REAL, 0.0f, 0.0f, -c_fMax, c_fMax, -1, MAX, GROWTH, PROFILE | PARENT | VARIANCE | FRAME},
};
// clang-format on
} // namespace

void CFrondNode::FillKindTables(SNodeKindTables& sTables)
{
    FillTables(sTables, {"Random Seeds:Leaves", "Random Seeds:LOD", "Random Seeds:Vertex colors"}, c_aRows);
}
