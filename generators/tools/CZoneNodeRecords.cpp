#include "generators/kind/KindPropertyOrder.h"
#include "generators/kind/SKindRecordRow.h"
#include "generators/tools/CZoneNode.h"

#include "model/node/SPropertyRec.h"

// The zone's 34 records (rows of CZoneNodeRecordList.h) and the order in which they are shown.

namespace
{
using namespace dvkind;

const SKindRecordRow c_aRows[] = {DV_ZONE_RECORDS(DV_KIND_RECORD_ROW)};

// Forces and placement first, then the orientation, the mesh, its growth settings, ambient occlusion and
// the lightmap weight.
constexpr int c_anPropertyOrder[] = {33, 32, 31, 10, 19, 7,  8,  11, 9,  2,  3,  4,  5,  6,  12, 13, 29,
                                     1,  0,  26, 27, 14, 28, 22, 21, 23, 20, 24, 25, 15, 16, 17, 18, 30};

} // namespace

DV_KIND_ROWS_AND_ORDER(CZoneNode, c_aRows, c_anPropertyOrder, "ZoneNode")

void CZoneNode::FillKindTables(SNodeKindTables& sTables)
{
    dvkind::FillTables(
        sTables, {"Random Seeds:Placement", "Random Seeds:Skin", "Random Seeds:Level of detail"}, c_aRows);
    BuildPropertyOrder(sTables.m_vPropertyOrder, sTables.m_vPropertyRecs.size(), TypeName());
}
