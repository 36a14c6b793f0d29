#include "generators/leaf/CLeafNode.h"

#include "generators/kind/KindRecordRows.h"

#include "model/node/TNodeKind.h"

#include "framework/OrlBezierSpline.h"

#include <cfloat>

ORL_GUID CLeafNode::ClassId()
{
    return ORL_GUID{0x19E97B12u, 0x874Du, 0x4B6Du, {0xBB, 0x26, 0xF6, 0x6D, 0x42, 0x5C, 0x98, 0x30}};
}

ORL_GUID CLeafNode::GeneratorGuid()
{
    return ORL_GUID{0xFF6D32DCu, 0x3D7Cu, 0x4B70u, {0xBD, 0x94, 0xB5, 0xD7, 0x65, 0x31, 0x4A, 0x4A}};
}

const char* CLeafNode::TypeName()
{
    return "Leaf";
}

namespace
{
using namespace dvkind;

// The legacy leaf's records so far: weld, leaves, mesh orientation and lighting.
// clang-format off
const SRow c_aRows[] = {
    {"Placement:Weld", 'B', 0.0f, 0.0f, -c_fMax, c_fMax, FRAME, 0, 0, nullptr},
    {"Leaves:Size", 'R', 4.0f, 0.5f, 0.0f, c_fMax, CURVE | VARIANCE | SKIN, 0, 0, nullptr},
    {"Leaves:Use actual size", 'B', 0.0f, 0.0f, -c_fMax, c_fMax, SKIN, 0, 0, nullptr},
    {"Leaves:Flip", 'B', 1.0f, 0.0f, -c_fMax, c_fMax, SKIN, 0, 0, nullptr},
    {"Leaves:Type", 'I', 0.0f, 0.0f, -c_fMax, c_fMax, MATERIAL | GEOMETRY | SKIN, 0, 0, nullptr},
    {"Meshes:Alignment", 'R', 1.0f, 0.0f, 0.0f, 1.0f, CURVE | VARIANCE | SKIN, 0, 0, nullptr},
    {"Meshes:Hang", 'R', 0.5f, 0.0f, 0.0f, 1.0f, CURVE | VARIANCE | SKIN, 0, 0, nullptr},
    {"Meshes:Up rotation", 'R', 0.0f, 0.0f, -c_fMax, c_fMax, CURVE | VARIANCE | SKIN, 0, 0, nullptr},
    {"Meshes:Out rotation", 'R', 0.0f, 0.0f, -c_fMax, c_fMax, CURVE | VARIANCE | SKIN, 0, 0, nullptr},
    {"Meshes:Right rotation", 'R', 0.0f, 0.0f, -c_fMax, c_fMax, CURVE | VARIANCE | SKIN, 0, 0, nullptr},
    {"Lighting:Global smoothing", 'R', 0.5f, 0.0f, 0.0f, 1.0f, CURVE | VARIANCE | SKIN, 0, 0, nullptr},
    {"Lighting:Puffiness", 'R', 0.0f, 0.0f, 0.0f, 1.0f, CURVE | VARIANCE | SKIN, 0, 0, nullptr},
};
// clang-format on
} // namespace

void CLeafNode::FillKindTables(SNodeKindTables& sTables)
{
    FillTables(sTables, {"Random Seeds:Placement", "Random Seeds:Skin", "Random Seeds:Level of detail"},
               c_aRows);
}
