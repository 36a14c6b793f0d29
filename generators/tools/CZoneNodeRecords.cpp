#include "generators/kind/SKindRecordRow.h"
#include "generators/tools/CZoneNode.h"

#include "model/node/SPropertyRec.h"

#include "framework/OrlConsole.h"

// The zone's 34 records (rows of CZoneNodeRecordList.h) and the order in which they are shown.

namespace
{
using namespace dvkind;

const SKindRecordRow c_aRows[] = {DV_ZONE_RECORDS(DV_KIND_RECORD_ROW)};

// Forces and placement first, then the orientation, the mesh, its growth settings, ambient occlusion and
// the lightmap weight.
constexpr int c_anPropertyOrder[] = {33, 32, 31, 10, 19, 7,  8,  11, 9,  2,  3,  4,  5,  6,  12, 13, 29,
                                     1,  0,  26, 27, 14, 28, 22, 21, 23, 20, 24, 25, 15, 16, 17, 18, 30};

static_assert(sizeof(c_aRows) / sizeof(c_aRows[0]) == CZoneNode::NUM_RECORDS, "one row per record");
static_assert(sizeof(c_anPropertyOrder) / sizeof(c_anPropertyOrder[0]) == CZoneNode::NUM_RECORDS,
              "every record shown");
static_assert(IsPermutation(c_anPropertyOrder, CZoneNode::NUM_RECORDS), "each record shown once");
} // namespace

const dvkind::SKindRecordRow* CZoneNode::RecordRows()
{
    return c_aRows;
}

bool CZoneNode::BuildPropertyOrder(std::vector<int>& vOrder, std::size_t uiRecordCount,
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
    OrlInternalError(
        strNodeName,
        "ZoneNode template does not have matching property order and property record vectors.\n");
    return false;
}

void CZoneNode::FillKindTables(SNodeKindTables& sTables)
{
    dvkind::FillTables(
        sTables, {"Random Seeds:Placement", "Random Seeds:Skin", "Random Seeds:Level of detail"}, c_aRows);
    BuildPropertyOrder(sTables.m_vPropertyOrder, sTables.m_vPropertyRecs.size(), TypeName());
}
