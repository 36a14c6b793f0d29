#include "generators/batched/CBatchedTwigNode.h"

#include "generators/kind/SKindRecordRow.h"

#include "model/node/SPropertyRec.h"

#include "framework/OrlConsole.h"

// The batched twig's ten records (rows of CBatchedTwigNodeRecordList.h), shown in record order.

namespace
{
using namespace dvkind;

const SKindRecordRow c_aRows[] = {DV_BATCHED_TWIG_RECORDS(DV_KIND_RECORD_ROW)};

static_assert(sizeof(c_aRows) / sizeof(c_aRows[0]) == CBatchedTwigNode::NUM_RECORDS, "one row per record");
} // namespace

const dvkind::SKindRecordRow* CBatchedTwigNode::RecordRows()
{
    return c_aRows;
}

bool CBatchedTwigNode::BuildPropertyOrder(std::vector<int>& vOrder, std::size_t uiRecordCount,
                                          const std::string& strNodeName)
{
    vOrder.resize(uiRecordCount);
    for (std::size_t i = 0; i < uiRecordCount; ++i)
    {
        vOrder[i] = static_cast<int>(i);
    }
    if (uiRecordCount == NUM_RECORDS)
    {
        return true;
    }
    OrlInternalError(strNodeName, "BatchedTwigNode template does not have matching property order and "
                                  "property record vectors.\n");
    return false;
}

void CBatchedTwigNode::FillKindTables(SNodeKindTables& sTables)
{
    dvkind::FillTables(sTables, {"Random Seeds:Leaves"}, c_aRows);
    BuildPropertyOrder(sTables.m_vPropertyOrder, sTables.m_vPropertyRecs.size(), TypeName());
}
