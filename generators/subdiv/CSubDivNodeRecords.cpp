/*
 * Fills the node's kind tables from one static array of rows: the records are built first, then
 * the display order over them, and the record names are mapped last, when both are in place.
 */
#include "generators/kind/KindPropertyOrder.h"
#include "generators/kind/SKindRecordRow.h"
#include "generators/subdiv/CSubDivNode.h"

#include "model/node/SPropertyRec.h"

#include <string>
#include <vector>

// The sub-division generator's 104 property records (rows of CSubDivNodeRecordList.h) and their display
// order.

namespace
{
using namespace dvkind;

const SKindRecordRow c_aRows[] = {DV_SUBDIV_RECORDS(DV_KIND_RECORD_ROW)};

// clang-format off
constexpr int c_anPropertyOrder[] = {
    0,  1,  2,  3,  4,  5,  6,  7,  8,  9,  10, 11, 12, 14, 15, 16, 13, 88, 89, 90,
    91, 92, 17, 18, 19, 100, 20, 23, 21, 22, 24, 25, 26, 28, 29, 30, 31, 32, 33, 34,
    27, 35, 101, 102, 103, 36, 37, 38, 39, 40, 41, 42, 43, 44, 45, 46, 47, 48, 61, 49,
    50, 51, 52, 53, 54, 55, 56, 57, 58, 59, 60, 63, 62, 64, 65, 66, 67, 68, 69, 70,
    71, 72, 73, 74, 75, 76, 77, 78, 79, 80, 81, 82, 83, 84, 85, 86, 87, 94, 93, 97,
    98, 96, 95, 99};
// clang-format on

} // namespace

DV_KIND_ROWS_AND_ZEROED_ORDER(CSubDivNode, c_aRows, c_anPropertyOrder, "CSubDivNode", "SubDivNode")

void CSubDivNode::FillKindTables(SNodeKindTables& sTables)
{
    sTables.m_vSeedNames = {"Random Seeds:Spine", "Random Seeds:Skin"};
    dvkind::BuildRecords(sTables.m_vPropertyRecs, c_aRows, NUM_RECORDS);
    // Has to follow BuildRecords, because the size passed on is that of the filled record list;
    // called earlier, it would not count the rows that c_anPropertyOrder refers to by number.
    BuildPropertyOrder(sTables.m_vPropertyOrder, sTables.m_vPropertyRecs.size());
    dvkind::MapRecordNames(sTables);
}
