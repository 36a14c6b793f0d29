#include "generators/leaf/CLeafMeshNode.h"

#include "generators/kind/SKindRecordRow.h"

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
const SKindRecordRow c_aRows[] = {
    {"Leaves:Size", REAL, 1.0f, 0.0f, 0.0f, c_fMax, -1, MAX, KEEP, PARENT | VARIANCE | FRAME},
    {"Leaves:Use actual size", BOOLEAN, 0.0f, 0.0f, -c_fMax, c_fMax, -1, KEEP, KEEP, FRAME},
    {"Leaves:Flip", BOOLEAN, 1.0f, 0.0f, -c_fMax, c_fMax, -1, KEEP, KEEP, SKIN},
    {"Leaves:Weld", BOOLEAN, 0.0f, 0.0f, -c_fMax, c_fMax, -1, KEEP, KEEP, FRAME},
    {"Leaves:Type", INT, 0.0f, 0.0f, -c_fMax, c_fMax, -1, KEEP, KEEP, SKIN | ASSET | GROUP},
    {"Local Orientation:Sky influence", REAL, 0.0f, 0.0f, 0.0f, 1.0f, -1, MAX, KEEP, PARENT | VARIANCE | FRAME},
    {"Local Orientation:Align", REAL, 0.0f, 0.0f, -1.0f, 1.0f, -1, MAX, KEEP, PARENT | VARIANCE | FRAME},
    {"Final Adjustments:Up", REAL, 0.0f, 0.0f, -c_fMax, c_fMax, -1, MAX, KEEP, PARENT | VARIANCE | FRAME},
    {"Final Adjustments:Right", REAL, 0.0f, 0.0f, -c_fMax, c_fMax, -1, MAX, KEEP, PARENT | VARIANCE | FRAME},
    {"Final Adjustments:Out", REAL, 0.0f, 0.0f, -c_fMax, c_fMax, -1, MAX, KEEP, PARENT | VARIANCE | FRAME},
    {"Lighting:Parent Puffiness:Amount", REAL, 0.0f, 0.0f, -1.0f, 1.0f, -1, MAX, KEEP, PARENT | VARIANCE | FRAME},
    {"Lighting:Puffiness", REAL, 0.0f, 0.0f, 0.0f, 1.0f, -1, MAX, KEEP, PARENT | VARIANCE | FRAME},
    {"Lighting:Parent Puffiness:Anchor", INT, 1.0f, 0.0f, -c_fMax, c_fMax, -1, KEEP, KEEP, FRAME, "Global|Deep|Intermediate|Local|None|Height|Surface X|Surface Y|Surface Z"},
};
// clang-format on
} // namespace

void CLeafMeshNode::FillKindTables(SNodeKindTables& sTables)
{
    FillTables(sTables, {"Random Seeds:Leaves", "Random Seeds:LOD", "Random Seeds:Vertex colors"}, c_aRows);
}
