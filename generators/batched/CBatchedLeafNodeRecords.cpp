#include "generators/batched/CBatchedLeafNode.h"

#include "generators/kind/SKindRecordRow.h"

#include "model/node/TNodeKind.h"

namespace
{
using namespace dvkind;

// The batched leaf's records so far: its leaves, orientation, final adjustments and puffiness.
// clang-format off
const SKindRecordRow c_aRows[] = {
    {"Leaves:Size", REAL, 1.0f, 0.0f, 0.0f, c_fMax, -1, MAX, KEEP, PARENT | VARIANCE | FRAME},
    {"Leaves:Use actual size", BOOLEAN, 0.0f, 0.0f, -c_fMax, c_fMax, -1, KEEP, KEEP, FRAME},
    {"Leaves:Flip", BOOLEAN, 1.0f, 0.0f, -c_fMax, c_fMax, -1, KEEP, KEEP, SKIN},
    {"Leaves:Weld", BOOLEAN, 0.0f, 0.0f, -c_fMax, c_fMax, -1, KEEP, KEEP, FRAME},
    {"Leaves:Type", INT, 0.0f, 0.0f, -c_fMax, c_fMax, -1, KEEP, KEEP, SKIN | ASSET | GROUP},
    {"Local Orientation:Sky influence", REAL, 0.0f, 0.0f, 0.0f, 1.0f, -1, MAX, KEEP, PARENT | VARIANCE | FRAME},
    {"Local Orientation:Align", REAL, 0.0f, 0.0f, -1.0f, 1.0f, -1, MAX, KEEP, PARENT | VARIANCE | FRAME},
    {"Final Adjustments:Up", REAL, 0.0f, 0.0f, -1.0f, 1.0f, -1, MAX, KEEP, PARENT | VARIANCE | FRAME},
    {"Final Adjustments:Right", REAL, 0.0f, 0.0f, -1.0f, 1.0f, -1, MAX, KEEP, PARENT | VARIANCE | FRAME},
    {"Final Adjustments:Out", REAL, 0.0f, 0.0f, -1.0f, 1.0f, -1, MAX, KEEP, PARENT | VARIANCE | FRAME},
    {"Lighting:Parent Puffiness:Amount", REAL, 0.0f, 0.0f, -1.0f, 1.0f, -1, MAX, KEEP, PARENT | VARIANCE | FRAME},
    {"Lighting:Puffiness", REAL, 0.0f, 0.0f, 0.0f, 1.0f, -1, MAX, KEEP, PARENT | VARIANCE | FRAME},
    {"Lighting:Parent Puffiness:Anchor", INT, 1.0f, 0.0f, -c_fMax, c_fMax, -1, KEEP, KEEP, FRAME, "Global|Deep|Intermediate|Local|None|Height|Surface X|Surface Y|Surface Z"},
};
// clang-format on
} // namespace

void CBatchedLeafNode::FillKindTables(SNodeKindTables& sTables)
{
    FillTables(sTables, {"Random Seeds:Leaves"}, c_aRows);
}
