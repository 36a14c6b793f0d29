#include "generators/batched/CBatchedLeafNode.h"

#include "generators/kind/SKindRecordRow.h"

#include "model/node/SPropertyRec.h"

#include "framework/OrlConsole.h"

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

static_assert(sizeof(c_aRows) / sizeof(c_aRows[0]) == CBatchedLeafNode::NUM_RECORDS, "one row per record");
static_assert(sizeof(c_anPropertyOrder) / sizeof(c_anPropertyOrder[0]) == CBatchedLeafNode::NUM_RECORDS,
              "every record shown");
static_assert(IsPermutation(c_anPropertyOrder, CBatchedLeafNode::NUM_RECORDS), "each record shown once");
} // namespace

const dvkind::SKindRecordRow* CBatchedLeafNode::RecordRows()
{
    return c_aRows;
}

bool CBatchedLeafNode::BuildPropertyOrder(std::vector<int>& vOrder, std::size_t uiRecordCount,
                                          const std::string& strNodeName)
{
    vOrder.resize(uiRecordCount);
    if (uiRecordCount == NUM_RECORDS)
    {
        vOrder.assign(std::begin(c_anPropertyOrder), std::end(c_anPropertyOrder));
        return true;
    }
    for (std::size_t i = 0; i < uiRecordCount; ++i)
    {
        vOrder[i] = static_cast<int>(i);
    }
    OrlInternalError(strNodeName, "BatchedLeafNode template does not have matching property order and "
                                  "property record vectors.\n");
    return false;
}

void CBatchedLeafNode::FillKindTables(SNodeKindTables& sTables)
{
    dvkind::FillTables(sTables, {"Random Seeds:Leaves"}, c_aRows);
    BuildPropertyOrder(sTables.m_vPropertyOrder, sTables.m_vPropertyRecs.size(), TypeName());
}
