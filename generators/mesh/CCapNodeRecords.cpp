#include "generators/mesh/CCapNode.h"

#include "generators/kind/SKindRecordRow.h"

#include "model/node/TNodeKind.h"

namespace
{
using namespace dvkind;

// The cap's 23 records in record order.
// clang-format off
const SKindRecordRow c_aRows[] = {
    {"Cap:Material", INT, 0.0f, 0.0f, -c_fMax, c_fMax, -1, KEEP, KEEP, FRAME | ASSET | GROUP},
    {"Cap:Angle", REAL, 0.0f, 0.0f, -c_fMax, c_fMax, -1, MAX, KEEP, PARENT | VARIANCE | SKIN},
    {"Cap:Scale", REAL, 1.0f, 0.0f, 0.0f, 1.0f, -1, MAX, KEEP, PARENT | VARIANCE | SKIN},
    {"Cap:Offset", REAL, 0.0f, 0.0f, -c_fMax, c_fMax, -1, MAX, KEEP, PARENT | VARIANCE | SKIN},
    {"Cap:Slope", REAL, 0.5f, 0.0f, -c_fMax, c_fMax, -1, MAX, KEEP, PARENT | VARIANCE | SKIN},
    {"Cap:Spread", REAL, 0.0f, 0.0f, -1.0f, 1.0f, -1, MAX, EXP_GROWTH, PROFILE | PARENT | VARIANCE | SKIN},
    {"Cap:Lip:Thickness", REAL, 0.0f, 0.0f, 0.0f, 1.0f, -1, MAX, KEEP, PARENT | VARIANCE | SKIN},
    {"Cap:Lip:Height", REAL, 0.0f, 0.0f, 0.0f, 3.0f, -1, MAX, ROUND, PROFILE | PARENT | VARIANCE | SKIN},
    {"Segments:Rings", INT, 1.0f, 0.0f, 0.0f, c_fMax, -1, MAX, KEEP, PARENT | SKIN},
    {"Segments:Lip", INT, 1.0f, 0.0f, 1.0f, c_fMax, -1, MAX, KEEP, PARENT | SKIN},
    {"Displacement:Source", INT, 0.0f, 0.0f, -c_fMax, c_fMax, -1, KEEP, KEEP, SKIN | ROUGHNESS},
    {"Displacement:Amount", REAL, 0.25f, 0.0f, -c_fMax, c_fMax, -1, MAX, MAX, PROFILE | PARENT | VARIANCE | SKIN},
    {"Displacement:U offset", REAL, 0.0f, 0.0f, -c_fMax, c_fMax, -1, MAX, KEEP, PARENT | VARIANCE | SKIN},
    {"Displacement:V offset", REAL, 0.0f, 0.0f, -c_fMax, c_fMax, -1, MAX, KEEP, PARENT | VARIANCE | SKIN},
    {"Displacement:UV tile", REAL, 1.0f, 0.0f, -c_fMax, c_fMax, -1, MAX, KEEP, PARENT | VARIANCE | SKIN},
    {"Displacement:Angle", REAL, 0.0f, 0.0f, -c_fMax, c_fMax, -1, MAX, KEEP, PARENT | VARIANCE | SKIN},
    {"Dynamic LOD:Weight", REAL, 1.0f, 0.0f, 0.0f, c_fMax, -1, MAX, KEEP, PARENT | VARIANCE | FRAME},
    {"Dynamic LOD:Ring segments", REAL, 1.0f, 0.0f, 0.0f, 1.0f, -1, KEEP, DECAY, PROFILE},
    {"Dynamic LOD:Lip segments", REAL, 1.0f, 0.0f, 0.0f, 1.0f, -1, KEEP, DECAY, PROFILE},
    {"Lightmap:Branch weight", REAL, 0.0f, 0.0f, 0.0f, c_fMax, -1, MAX, KEEP, PARENT | VARIANCE | FRAME},
    {"Lightmap:Cap weight", REAL, 0.0f, 0.0f, 0.0f, c_fMax, -1, MAX, KEEP, PARENT | VARIANCE | FRAME},
    {"Segments:Rings resolution", REAL, 1.0f, 0.0f, 0.0f, 1.0f, -1, KEEP, MAX, PROFILE | FRAME},
    {"Segments:Lip resolution", REAL, 1.0f, 0.0f, 0.0f, 1.0f, -1, KEEP, MAX, PROFILE | FRAME},
};
// clang-format on
} // namespace

void CCapNode::FillKindTables(SNodeKindTables& sTables)
{
    FillTables(sTables, {"Random Seeds:Geometry", "Random Seeds:Displacement", "Random Seeds:LOD"}, c_aRows);
}
