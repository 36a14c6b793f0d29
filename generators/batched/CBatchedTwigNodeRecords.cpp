#include "generators/batched/CBatchedTwigNode.h"

#include "generators/kind/KindPropertyOrder.h"
#include "generators/kind/SKindRecordRow.h"

#include "model/node/SPropertyRec.h"

// The batched twig's ten records (rows of CBatchedTwigNodeRecordList.h), shown in record order.

namespace
{
using namespace dvkind;

const SKindRecordRow c_aRows[] = {DV_BATCHED_TWIG_RECORDS(DV_KIND_RECORD_ROW)};

// Shown in record order.
constexpr int c_anPropertyOrder[] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9};
} // namespace

DV_KIND_ROWS_AND_ORDER(CBatchedTwigNode, c_aRows, c_anPropertyOrder, "BatchedTwigNode")

void CBatchedTwigNode::FillKindTables(SNodeKindTables& sTables)
{
    dvkind::FillTables(sTables, {"Random Seeds:Leaves"}, c_aRows);
    BuildPropertyOrder(sTables.m_vPropertyOrder, sTables.m_vPropertyRecs.size(), TypeName());
}
