#include "generators/card/CFinNode.h"
#include "generators/kind/SKindRecordRow.h"

#include "model/node/SPropertyRec.h"

#include "framework/OrlConsole.h"

// The fin's 46 records (rows of CFinNodeRecordList.h) and the order in which they are shown.

namespace
{
using namespace dvkind;

const SKindRecordRow c_aRows[] = {DV_FIN_RECORDS(DV_KIND_RECORD_ROW)};

// The fin, its orientation and deformation, lighting, wind, growth, season, resolution, dynamic LOD,
// vertex colour, collision and the lightmap weight.
// clang-format off
constexpr int c_anPropertyOrder[] = {
    0, 1, 2, 3, 4, 5, 6, 7, 8, 12, 13, 14, 9, 10, 11, 15, 36, 16, 17, 25, 18, 19, 20, 21, 23, 22, 24, 26, 27, 28,
    29, 32, 31, 37, 38, 39, 40, 41, 42, 43, 44, 45, 33, 34, 35, 30};
// clang-format on

static_assert(sizeof(c_aRows) / sizeof(c_aRows[0]) == CFinNode::NUM_RECORDS, "one row per record");
static_assert(sizeof(c_anPropertyOrder) / sizeof(c_anPropertyOrder[0]) == CFinNode::NUM_RECORDS,
              "every record shown");
static_assert(IsPermutation(c_anPropertyOrder, CFinNode::NUM_RECORDS), "each record shown once");
} // namespace

const dvkind::SKindRecordRow* CFinNode::RecordRows()
{
    return c_aRows;
}

bool CFinNode::BuildPropertyOrder(std::vector<int>& vOrder, std::size_t uiRecordCount,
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
    OrlInternalError(strNodeName,
                     "FinNode template does not have matching property order and property record vectors.\n");
    return false;
}

void CFinNode::FillKindTables(SNodeKindTables& sTables)
{
    dvkind::FillTables(sTables, {"Random Seeds:Fins", "Random Seeds:LOD", "Random Seeds:Vertex colors"},
                       c_aRows);
    BuildPropertyOrder(sTables.m_vPropertyOrder, sTables.m_vPropertyRecs.size(), TypeName());
}
