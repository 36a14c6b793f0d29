/*
 * Supplies the cage's static record rows and their display order to the tables of its node kind.
 * The order is built after the rows are filled in, because it takes its length from the record
 * list in those same tables.
 */
#include "generators/kind/SKindRecordRow.h"
#include "generators/stitch/CCageNode.h"

#include "framework/OrlConsole.h"

// The cage's two records and the order in which they are shown.

namespace
{
using namespace dvkind;

// clang-format off
const SKindRecordRow c_aRows[] = {
    {"Subdivision:Level", INT, 0.0f, 0.0f, 0.0f, 12.0f, -1, KEEP, KEEP, FRAME},
    {"Subdivision:Relax", REAL, 0.25f, 0.0f, 0.0f, 1.0f, -1, KEEP, GROWTH, PROFILE | FRAME},
};
// clang-format on

constexpr int c_anPropertyOrder[] = {0, 1};

// A record added to the enumeration without a row and a place in the order stops the build here.
static_assert(sizeof(c_aRows) / sizeof(c_aRows[0]) == CCageNode::NUM_RECORDS, "one row per record");
static_assert(sizeof(c_anPropertyOrder) / sizeof(c_anPropertyOrder[0]) == CCageNode::NUM_RECORDS,
              "every record shown");
static_assert(IsPermutation(c_anPropertyOrder, CCageNode::NUM_RECORDS), "each record shown once");
} // namespace

const dvkind::SKindRecordRow* CCageNode::RecordRows()
{
    return c_aRows;
}

// On a count other than NUM_RECORDS the order falls back to the records' own, such as 0, 1, 2 for
// three, and the mismatch is reported with a false result.
bool CCageNode::BuildPropertyOrder(std::vector<int>& vOrder, std::size_t uiRecordCount,
                                   const std::string& strNodeName)
{
    if (uiRecordCount == NUM_RECORDS)
    {
        vOrder.assign(std::begin(c_anPropertyOrder), std::end(c_anPropertyOrder));
        return true;
    }
    vOrder.resize(uiRecordCount);
    for (std::size_t i = 0; i < uiRecordCount; ++i)
    {
        vOrder[i] = static_cast<int>(i);
    }
    OrlInternalError(
        strNodeName,
        "CageNode template does not have matching property order and property record vectors.\n");
    return false;
}

void CCageNode::FillKindTables(SNodeKindTables& sTables)
{
    dvkind::FillTables(sTables, {"Random Seeds:Cage"}, c_aRows);
    // The result is not read: after a mismatch the tables simply keep the fallback order.
    BuildPropertyOrder(sTables.m_vPropertyOrder, sTables.m_vPropertyRecs.size(), TypeName());
}
