#include "generators/base/CBaseNode.h"
#include "generators/kind/KindPropertyOrder.h"
#include "generators/kind/SKindRecordRow.h"

#include "model/node/SPropertyRec.h"

// The Base generator's four records (rows of CBaseNodeRecordList.h); they are shown in record order and
// looked up by index only, so the name map stays empty.

namespace
{
using namespace dvkind;

const SKindRecordRow c_aRows[] = {DV_BASE_RECORDS(DV_KIND_RECORD_ROW)};

// Shown in record order.
constexpr int c_anPropertyOrder[] = {0, 1, 2, 3};
} // namespace

DV_KIND_ROWS_AND_ORDER(CBaseNode, c_aRows, c_anPropertyOrder, "BaseNode")

void CBaseNode::FillKindTables(SNodeKindTables& sTables)
{
    sTables.m_vSeedNames.assign(1, "Random Seeds:Base");
    dvkind::BuildRecords(sTables.m_vPropertyRecs, c_aRows, NUM_RECORDS);
    BuildPropertyOrder(sTables.m_vPropertyOrder, sTables.m_vPropertyRecs.size(), TypeName());
}
