#include "generators/kind/KindPropertyOrder.h"
#include "generators/kind/SKindRecordRow.h"
#include "generators/mesh/CKnotNode.h"

#include "model/node/SPropertyRec.h"

// The knot's 43 records (rows of CKnotNodeRecordList.h) and the order in which they are shown.

namespace
{
using namespace dvkind;

const SKindRecordRow c_aRows[] = {DV_KNOT_RECORDS(DV_KIND_RECORD_ROW)};

// The outer size, offset, rotation, scale and lip, the outer noise, the inner and core records, the two
// materials, the segments, the dynamic LOD records and the lightmap weights.
constexpr int c_anPropertyOrder[] = {2,  3,  6,  4,  5,  7,  8,  9,  10, 11, 12, 13, 14, 15, 16,
                                     17, 18, 19, 20, 21, 22, 23, 24, 25, 26, 27, 28, 29, 30, 31,
                                     0,  1,  32, 33, 34, 35, 36, 37, 39, 38, 40, 41, 42};

} // namespace

DV_KIND_ROWS_AND_ORDER(CKnotNode, c_aRows, c_anPropertyOrder, "KnotNode")

void CKnotNode::FillKindTables(SNodeKindTables& sTables)
{
    dvkind::FillTables(sTables, {"Random Seeds:Geometry", "Random Seeds:LOD"}, c_aRows);
    BuildPropertyOrder(sTables.m_vPropertyOrder, sTables.m_vPropertyRecs.size(), TypeName());
}
