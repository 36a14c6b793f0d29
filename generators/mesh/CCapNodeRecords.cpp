#include "generators/kind/SKindRecordRow.h"
#include "generators/mesh/CCapNode.h"

#include "model/node/SPropertyRec.h"

#include "framework/OrlConsole.h"

// The cap's 23 records (rows of CCapNodeRecordList.h) and the order in which they are shown.

namespace
{
using namespace dvkind;

const SKindRecordRow c_aRows[] = {DV_CAP_RECORDS(DV_KIND_RECORD_ROW)};

// The cap's shape, its material, the segments with their resolutions, displacement, dynamic LOD and the
// lightmap weights.
constexpr int c_anPropertyOrder[] = {1,  2,  3,  4,  5,  6,  7,  0,  8,  21, 9, 22,
                                     10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20};

static_assert(sizeof(c_aRows) / sizeof(c_aRows[0]) == CCapNode::NUM_RECORDS, "one row per record");
static_assert(sizeof(c_anPropertyOrder) / sizeof(c_anPropertyOrder[0]) == CCapNode::NUM_RECORDS,
              "every record shown");
static_assert(IsPermutation(c_anPropertyOrder, CCapNode::NUM_RECORDS), "each record shown once");
} // namespace

const dvkind::SKindRecordRow* CCapNode::RecordRows()
{
    return c_aRows;
}

bool CCapNode::BuildPropertyOrder(std::vector<int>& vOrder, std::size_t uiRecordCount,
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
                     "CapNode template does not have matching property order and property record vectors.\n");
    return false;
}

void CCapNode::FillKindTables(SNodeKindTables& sTables)
{
    dvkind::FillTables(sTables, {"Random Seeds:Geometry", "Random Seeds:Displacement", "Random Seeds:LOD"},
                       c_aRows);
    BuildPropertyOrder(sTables.m_vPropertyOrder, sTables.m_vPropertyRecs.size(), TypeName());
}
