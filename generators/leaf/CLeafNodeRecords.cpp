#include "generators/kind/SKindRecordRow.h"
#include "generators/leaf/CLeafNode.h"

#include "model/node/SPropertyRec.h"

// The leaf's 77 records (rows of CLeafNodeRecordList.h) and the order in which they are shown.

namespace
{
using namespace dvkind;

const SKindRecordRow c_aRows[] = {DV_LEAF_RECORDS(DV_KIND_RECORD_ROW)};

// Placement, leaves, meshes, cards, lighting, wind, level of detail, growth, season and the lightmap.
// clang-format off
constexpr int c_anPropertyOrder[] = {
    41, 76, 42, 18, 15, 16, 17, 19, 33, 34, 36, 35, 0, 50, 1, 20, 45, 46, 49, 48, 47, 43, 10, 11, 12, 13, 14,
    44, 2, 5, 3, 4, 6, 7, 8, 9, 65, 67, 22, 66, 23, 21, 24, 74, 32, 25, 37, 38, 40, 26, 27, 28, 29, 30, 31,
    39, 68, 69, 70, 71, 72, 73, 51, 58, 53, 52, 55, 56, 57, 54, 59, 60, 61, 62, 63, 64, 75};
// clang-format on

static_assert(sizeof(c_aRows) / sizeof(c_aRows[0]) == CLeafNode::NUM_RECORDS, "one row per record");
static_assert(sizeof(c_anPropertyOrder) / sizeof(c_anPropertyOrder[0]) == CLeafNode::NUM_RECORDS,
              "every record shown");
static_assert(IsPermutation(c_anPropertyOrder, CLeafNode::NUM_RECORDS), "each record shown once");
} // namespace

const dvkind::SKindRecordRow* CLeafNode::RecordRows()
{
    return c_aRows;
}

const int* CLeafNode::PropertyOrder()
{
    return c_anPropertyOrder;
}

void CLeafNode::FillKindTables(SNodeKindTables& sTables)
{
    FillTables(sTables, {"Random Seeds:Placement", "Random Seeds:Skin", "Random Seeds:Level of detail"},
               c_aRows, NUM_RECORDS, c_anPropertyOrder);
}
