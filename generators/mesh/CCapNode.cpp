#include "generators/mesh/CCapNode.h"

#include "generators/kind/KindRecordRows.h"

#include "model/node/TNodeKind.h"

#include "framework/OrlBezierSpline.h"

#include <cfloat>

ORL_GUID CCapNode::ClassId()
{
    return ORL_GUID{0x67671B24u, 0x3809u, 0x485Eu, {0x96, 0x15, 0x36, 0xC8, 0x23, 0xC1, 0x15, 0x2B}};
}

ORL_GUID CCapNode::GeneratorGuid()
{
    return ORL_GUID{0xECD0E107u, 0xA51Eu, 0x4CCDu, {0xBA, 0x06, 0x58, 0xBE, 0x5D, 0xE9, 0x48, 0x67}};
}

const char* CCapNode::TypeName()
{
    return "Cap";
}

namespace
{
using namespace dvkind;

// The cap's 23 records in record order.
// clang-format off
const SRow c_aRows[] = {
    {"Cap:Material", 'I', 0.0f, 0.0f, -c_fMax, c_fMax, MATERIAL | FRAME, 0, 0, nullptr},
    {"Cap:Angle", 'R', 0.0f, 0.0f, -c_fMax, c_fMax, PARENT | VARIANCE | SKIN, MAX, 0, nullptr},
    {"Cap:Scale", 'R', 1.0f, 0.0f, 0.0f, 1.0f, PARENT | VARIANCE | SKIN, MAX, 0, nullptr},
    {"Cap:Offset", 'R', 0.0f, 0.0f, -c_fMax, c_fMax, PARENT | VARIANCE | SKIN, MAX, 0, nullptr},
    {"Cap:Slope", 'R', 0.5f, 0.0f, -c_fMax, c_fMax, PARENT | VARIANCE | SKIN, MAX, 0, nullptr},
    {"Cap:Spread", 'R', 0.0f, 0.0f, -1.0f, 1.0f, PARENT | PROFILE | VARIANCE | SKIN, MAX, EXP_GROWTH, nullptr},
    {"Cap:Lip:Thickness", 'R', 0.0f, 0.0f, 0.0f, 1.0f, PARENT | VARIANCE | SKIN, MAX, 0, nullptr},
    {"Cap:Lip:Height", 'R', 0.0f, 0.0f, 0.0f, 3.0f, PARENT | PROFILE | VARIANCE | SKIN, MAX, ROUND, nullptr},
    {"Segments:Rings", 'I', 1.0f, 0.0f, 0.0f, c_fMax, PARENT | SKIN, MAX, 0, nullptr},
    {"Segments:Lip", 'I', 1.0f, 0.0f, 1.0f, c_fMax, PARENT | SKIN, MAX, 0, nullptr},
    {"Displacement:Source", 'I', 0.0f, 0.0f, -c_fMax, c_fMax, ROUGHNESS | SKIN, 0, 0, nullptr},
    {"Displacement:Amount", 'R', 0.25f, 0.0f, -c_fMax, c_fMax, PARENT | PROFILE | VARIANCE | SKIN, MAX, MAX, nullptr},
    {"Displacement:U offset", 'R', 0.0f, 0.0f, -c_fMax, c_fMax, PARENT | VARIANCE | SKIN, MAX, 0, nullptr},
    {"Displacement:V offset", 'R', 0.0f, 0.0f, -c_fMax, c_fMax, PARENT | VARIANCE | SKIN, MAX, 0, nullptr},
    {"Displacement:UV tile", 'R', 1.0f, 0.0f, -c_fMax, c_fMax, PARENT | VARIANCE | SKIN, MAX, 0, nullptr},
    {"Displacement:Angle", 'R', 0.0f, 0.0f, -c_fMax, c_fMax, PARENT | VARIANCE | SKIN, MAX, 0, nullptr},
    {"Dynamic LOD:Weight", 'R', 1.0f, 0.0f, 0.0f, c_fMax, PARENT | VARIANCE | FRAME, MAX, 0, nullptr},
    {"Dynamic LOD:Ring segments", 'R', 1.0f, 0.0f, 0.0f, 1.0f, PROFILE, 0, LINEAR_DECAY, nullptr},
    {"Dynamic LOD:Lip segments", 'R', 1.0f, 0.0f, 0.0f, 1.0f, PROFILE, 0, LINEAR_DECAY, nullptr},
    {"Lightmap:Branch weight", 'R', 0.0f, 0.0f, 0.0f, c_fMax, PARENT | VARIANCE | FRAME, MAX, 0, nullptr},
    {"Lightmap:Cap weight", 'R', 0.0f, 0.0f, 0.0f, c_fMax, PARENT | VARIANCE | FRAME, MAX, 0, nullptr},
    {"Segments:Rings resolution", 'R', 1.0f, 0.0f, 0.0f, 1.0f, PROFILE | FRAME, 0, MAX, nullptr},
    {"Segments:Lip resolution", 'R', 1.0f, 0.0f, 0.0f, 1.0f, PROFILE | FRAME, 0, MAX, nullptr},
};
// clang-format on
} // namespace

void CCapNode::FillKindTables(SNodeKindTables& sTables)
{
    FillTables(sTables, {"Random Seeds:Geometry", "Random Seeds:Displacement", "Random Seeds:LOD"}, c_aRows);
}
