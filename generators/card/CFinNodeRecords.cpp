#include "generators/card/CFinNode.h"
#include "generators/kind/KindPropertyOrder.h"
#include "generators/kind/SKindRecordRow.h"

#include "model/node/SPropertyRec.h"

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
} // namespace

DV_KIND_ROWS_AND_ORDER(CFinNode, c_aRows, c_anPropertyOrder, "FinNode")

void CFinNode::FillKindTables(SNodeKindTables& sTables)
{
    dvkind::FillTables(sTables, {"Random Seeds:Fins", "Random Seeds:LOD", "Random Seeds:Vertex colors"},
                       c_aRows);
    BuildPropertyOrder(sTables.m_vPropertyOrder, sTables.m_vPropertyRecs.size(), TypeName());
}
