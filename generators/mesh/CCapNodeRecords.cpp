#include "generators/kind/KindPropertyOrder.h"
#include "generators/kind/SKindRecordRow.h"
#include "generators/mesh/CCapNode.h"

#include "model/node/SPropertyRec.h"

// The cap's 23 records (rows of CCapNodeRecordList.h) and the order in which they are shown.

namespace
{
using namespace dvkind;

const SKindRecordRow c_aRows[] = {DV_CAP_RECORDS(DV_KIND_RECORD_ROW)};

// The cap's shape, its material, the segments with their resolutions, displacement, dynamic LOD and the
// lightmap weights.
constexpr int c_anPropertyOrder[] = {1,  2,  3,  4,  5,  6,  7,  0,  8,  21, 9, 22,
                                     10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20};

} // namespace

DV_KIND_ROWS_AND_ORDER(CCapNode, c_aRows, c_anPropertyOrder, "CapNode")

void CCapNode::FillKindTables(SNodeKindTables& sTables)
{
    dvkind::FillTables(sTables, {"Random Seeds:Geometry", "Random Seeds:Displacement", "Random Seeds:LOD"},
                       c_aRows);
    BuildPropertyOrder(sTables.m_vPropertyOrder, sTables.m_vPropertyRecs.size(), TypeName());
}
