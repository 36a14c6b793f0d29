#include "generators/leaf/CLeafMeshNode.h"

#include "generators/kind/KindRecordRows.h"

#include "model/node/TNodeKind.h"

#include "framework/OrlBezierSpline.h"

#include <cfloat>

ORL_GUID CLeafMeshNode::ClassId()
{
    return ORL_GUID{0xA094D086u, 0xEF8Eu, 0x4916u, {0x93, 0x03, 0x28, 0xD2, 0x39, 0x13, 0xA5, 0x49}};
}

ORL_GUID CLeafMeshNode::GeneratorGuid()
{
    return ORL_GUID{0x672D2537u, 0xF701u, 0x48D4u, {0xA6, 0x08, 0x4F, 0xDC, 0xC7, 0x9F, 0xCF, 0x9F}};
}

const char* CLeafMeshNode::TypeName()
{
    return "Leaf Mesh";
}

std::string CLeafMeshNode::GetGeneratorName() const
{
    return "Leaf mesh";
}

namespace
{
using namespace dvkind;

// The leaf mesh's records so far: its leaves, orientation, final adjustments and puffiness.
// clang-format off
const SRow c_aRows[] = {
    {"Leaves:Size", 'R', 1.0f, 0.0f, 0.0f, c_fMax, PARENT | VARIANCE | FRAME, MAX, 0, nullptr},
    {"Leaves:Use actual size", 'B', 0.0f, 0.0f, -c_fMax, c_fMax, FRAME, 0, 0, nullptr},
    {"Leaves:Flip", 'B', 1.0f, 0.0f, -c_fMax, c_fMax, SKIN, 0, 0, nullptr},
    {"Leaves:Weld", 'B', 0.0f, 0.0f, -c_fMax, c_fMax, FRAME, 0, 0, nullptr},
    {"Leaves:Type", 'I', 0.0f, 0.0f, -c_fMax, c_fMax, MATERIAL | SKIN, 0, 0, nullptr},
    {"Local Orientation:Sky influence", 'R', 0.0f, 0.0f, 0.0f, 1.0f, PARENT | VARIANCE | FRAME, MAX, 0, nullptr},
    {"Local Orientation:Align", 'R', 0.0f, 0.0f, -1.0f, 1.0f, PARENT | VARIANCE | FRAME, MAX, 0, nullptr},
    {"Final Adjustments:Up", 'R', 0.0f, 0.0f, -c_fMax, c_fMax, PARENT | VARIANCE | FRAME, MAX, 0, nullptr},
    {"Final Adjustments:Right", 'R', 0.0f, 0.0f, -c_fMax, c_fMax, PARENT | VARIANCE | FRAME, MAX, 0, nullptr},
    {"Final Adjustments:Out", 'R', 0.0f, 0.0f, -c_fMax, c_fMax, PARENT | VARIANCE | FRAME, MAX, 0, nullptr},
    {"Lighting:Parent Puffiness:Amount", 'R', 0.0f, 0.0f, -1.0f, 1.0f, PARENT | VARIANCE | FRAME, MAX, 0, nullptr},
    {"Lighting:Puffiness", 'R', 0.0f, 0.0f, 0.0f, 1.0f, PARENT | VARIANCE | FRAME, MAX, 0, nullptr},
    {"Lighting:Parent Puffiness:Anchor", 'I', 1.0f, 0.0f, -c_fMax, c_fMax, FRAME, 0, 0,
     "Global|Deep|Intermediate|Local|None|Height|Surface X|Surface Y|Surface Z"},
};
// clang-format on
} // namespace

void CLeafMeshNode::FillKindTables(SNodeKindTables& sTables)
{
    FillTables(sTables, {"Random Seeds:Leaves", "Random Seeds:LOD", "Random Seeds:Vertex colors"}, c_aRows);
}
