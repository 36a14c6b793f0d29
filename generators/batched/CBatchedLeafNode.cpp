#include "generators/batched/CBatchedLeafNode.h"

#include "generators/kind/KindRecordRows.h"

#include "model/node/TNodeKind.h"

#include "framework/OrlBezierSpline.h"

#include <cfloat>

ORL_GUID CBatchedLeafNode::ClassId()
{
    return ORL_GUID{0x6C8E8170u, 0x9CE2u, 0x4389u, {0xBA, 0xD4, 0xD7, 0x31, 0x3A, 0x3D, 0xA3, 0xA8}};
}

ORL_GUID CBatchedLeafNode::GeneratorGuid()
{
    return ORL_GUID{0x6C8E8170u, 0x9CE2u, 0x4389u, {0xBA, 0xD4, 0xD7, 0x31, 0x3A, 0x3D, 0xA3, 0xA8}};
}

const char* CBatchedLeafNode::TypeName()
{
    return "BatchedLeaf";
}

std::string CBatchedLeafNode::GetGeneratorName() const
{
    return "Batched leaf";
}

namespace
{
using namespace dvkind;

// The batched leaf's records so far: its leaves, orientation, final adjustments and puffiness.
// clang-format off
const SRow c_aRows[] = {
    {"Leaves:Size", 'R', 1.0f, 0.0f, 0.0f, c_fMax, PARENT | VARIANCE | FRAME, MAX, 0, nullptr},
    {"Leaves:Use actual size", 'B', 0.0f, 0.0f, -c_fMax, c_fMax, FRAME, 0, 0, nullptr},
    {"Leaves:Flip", 'B', 1.0f, 0.0f, -c_fMax, c_fMax, SKIN, 0, 0, nullptr},
    {"Leaves:Weld", 'B', 0.0f, 0.0f, -c_fMax, c_fMax, FRAME, 0, 0, nullptr},
    {"Leaves:Type", 'I', 0.0f, 0.0f, -c_fMax, c_fMax, MATERIAL | SKIN, 0, 0, nullptr},
    {"Local Orientation:Sky influence", 'R', 0.0f, 0.0f, 0.0f, 1.0f, PARENT | VARIANCE | FRAME, MAX, 0, nullptr},
    {"Local Orientation:Align", 'R', 0.0f, 0.0f, -1.0f, 1.0f, PARENT | VARIANCE | FRAME, MAX, 0, nullptr},
    {"Final Adjustments:Up", 'R', 0.0f, 0.0f, -1.0f, 1.0f, PARENT | VARIANCE | FRAME, MAX, 0, nullptr},
    {"Final Adjustments:Right", 'R', 0.0f, 0.0f, -1.0f, 1.0f, PARENT | VARIANCE | FRAME, MAX, 0, nullptr},
    {"Final Adjustments:Out", 'R', 0.0f, 0.0f, -1.0f, 1.0f, PARENT | VARIANCE | FRAME, MAX, 0, nullptr},
    {"Lighting:Parent Puffiness:Amount", 'R', 0.0f, 0.0f, -1.0f, 1.0f, PARENT | VARIANCE | FRAME, MAX, 0, nullptr},
    {"Lighting:Puffiness", 'R', 0.0f, 0.0f, 0.0f, 1.0f, PARENT | VARIANCE | FRAME, MAX, 0, nullptr},
    {"Lighting:Parent Puffiness:Anchor", 'I', 1.0f, 0.0f, -c_fMax, c_fMax, FRAME, 0, 0,
     "Global|Deep|Intermediate|Local|None|Height|Surface X|Surface Y|Surface Z"},
};
// clang-format on
} // namespace

void CBatchedLeafNode::FillKindTables(SNodeKindTables& sTables)
{
    FillTables(sTables, {"Random Seeds:Leaves"}, c_aRows);
}
