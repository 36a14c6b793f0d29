#include "generators/batched/CBatchedLeafNode.h"

#include "generators/kind/KindPropertyOrder.h"
#include "generators/kind/SKindRecordRow.h"

#include "model/node/SPropertyRec.h"

// The batched leaf's 88 records (rows of CBatchedLeafNodeRecordList.h) and the order in which they are
// shown.

namespace
{
using namespace dvkind;

const SKindRecordRow c_aRows[] = {DV_BATCHED_LEAF_RECORDS(DV_KIND_RECORD_ROW)};

// Forces, leaves, orientation, adjustments, deformation, lighting, wind, season, collision, vertex colour
// and the lightmap weight.
constexpr int c_anPropertyOrder[] = {59, 58, 60, 61, 62, 1,  0,  3,  65, 42, 57, 2,  75, 4,  43, 37, 76, 56,
                                     5,  6,  7,  8,  9,  53, 10, 11, 12, 13, 86, 14, 15, 51, 19, 20, 16, 17,
                                     18, 77, 21, 54, 63, 64, 22, 87, 23, 85, 78, 79, 80, 81, 82, 83, 84, 24,
                                     25, 66, 67, 68, 69, 70, 71, 72, 73, 74, 26, 27, 28, 29, 30, 31, 32, 33,
                                     34, 36, 35, 40, 41, 38, 39, 44, 45, 46, 47, 48, 49, 55, 50, 52};

} // namespace

DV_KIND_ROWS_AND_ORDER(CBatchedLeafNode, c_aRows, c_anPropertyOrder, "BatchedLeafNode")

void CBatchedLeafNode::FillKindTables(SNodeKindTables& sTables)
{
    dvkind::FillTables(sTables, {"Random Seeds:Leaves"}, c_aRows);
    BuildPropertyOrder(sTables.m_vPropertyOrder, sTables.m_vPropertyRecs.size(), TypeName());
}
