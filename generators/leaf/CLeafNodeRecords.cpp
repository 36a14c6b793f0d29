#include "generators/leaf/CLeafNode.h"

#include "generators/kind/SKindRecordRow.h"

#include "model/node/TNodeKind.h"

namespace
{
using namespace dvkind;

// The legacy leaf's records so far: weld, leaves, mesh orientation and lighting.
// clang-format off
const SKindRecordRow c_aRows[] = {
    {"Placement:Weld", BOOLEAN, 0.0f, 0.0f, -c_fMax, c_fMax, -1, KEEP, KEEP, FRAME},
    {"Leaves:Size", REAL, 4.0f, 0.5f, 0.0f, c_fMax, -1, KEEP, KEEP, CURVE | VARIANCE | SKIN},
    {"Leaves:Use actual size", BOOLEAN, 0.0f, 0.0f, -c_fMax, c_fMax, -1, KEEP, KEEP, SKIN},
    {"Leaves:Flip", BOOLEAN, 1.0f, 0.0f, -c_fMax, c_fMax, -1, KEEP, KEEP, SKIN},
    {"Leaves:Type", INT, 0.0f, 0.0f, -c_fMax, c_fMax, -1, KEEP, KEEP, SKIN | ASSET | GROUP | GEOMETRY},
    {"Meshes:Alignment", REAL, 1.0f, 0.0f, 0.0f, 1.0f, -1, KEEP, KEEP, CURVE | VARIANCE | SKIN},
    {"Meshes:Hang", REAL, 0.5f, 0.0f, 0.0f, 1.0f, -1, KEEP, KEEP, CURVE | VARIANCE | SKIN},
    {"Meshes:Up rotation", REAL, 0.0f, 0.0f, -c_fMax, c_fMax, -1, KEEP, KEEP, CURVE | VARIANCE | SKIN},
    {"Meshes:Out rotation", REAL, 0.0f, 0.0f, -c_fMax, c_fMax, -1, KEEP, KEEP, CURVE | VARIANCE | SKIN},
    {"Meshes:Right rotation", REAL, 0.0f, 0.0f, -c_fMax, c_fMax, -1, KEEP, KEEP, CURVE | VARIANCE | SKIN},
    {"Lighting:Global smoothing", REAL, 0.5f, 0.0f, 0.0f, 1.0f, -1, KEEP, KEEP, CURVE | VARIANCE | SKIN},
    {"Lighting:Puffiness", REAL, 0.0f, 0.0f, 0.0f, 1.0f, -1, KEEP, KEEP, CURVE | VARIANCE | SKIN},
};
// clang-format on
} // namespace

void CLeafNode::FillKindTables(SNodeKindTables& sTables)
{
    FillTables(sTables, {"Random Seeds:Placement", "Random Seeds:Skin", "Random Seeds:Level of detail"},
               c_aRows);
}
