#include "generators/card/CFrondNode.h"
#include "generators/kind/KindPropertyOrder.h"
#include "generators/kind/SKindRecordRow.h"

#include "model/node/SPropertyRec.h"
#include "model/node/TNodeKind.h"

// The frond's 94 records (rows of CFrondNodeRecordList.h) and the order in which they are shown.

namespace
{
using namespace dvkind;

const SKindRecordRow c_aRows[] = {DV_FROND_RECORDS(DV_KIND_RECORD_ROW)};

// The force amount; the material group, flip and two-sided; shape (unification, height, gravity, fold,
// curl, roll, boundaries, left-right variance, scale, the section variances with "Favor outliers" first
// and their seed last); lighting (style first, the edit button before the global adjustments); segments;
// season; the mesh index and resolution; collision; wind (general, then effects, games, legacy and
// engine, each boost before its rib settings); growth; dynamic LOD; vertex colour; the lightmap weight.
constexpr int c_anPropertyOrder[] = {
    49, 2,  0,  1,  37, 82, 83, 50, 7,  8,  51, 3,  4,  9,  10, 5,  6,  93, 86, 87, 84, 85, 88, 89,
    90, 91, 92, 73, 11, 12, 45, 47, 46, 70, 71, 72, 81, 74, 75, 76, 77, 78, 79, 80, 13, 14, 15, 16,
    17, 18, 19, 20, 21, 22, 48, 23, 24, 54, 52, 53, 55, 56, 59, 57, 58, 60, 61, 64, 62, 63, 65, 66,
    67, 68, 69, 40, 41, 43, 44, 42, 25, 26, 27, 28, 29, 30, 31, 32, 33, 34, 35, 39, 36, 38};

} // namespace

DV_KIND_ROWS_AND_ORDER(CFrondNode, c_aRows, c_anPropertyOrder, "FrondNode")

void CFrondNode::FillKindTables(SNodeKindTables& sTables)
{
    dvkind::FillTables(sTables, {"Random Seeds:Leaves", "Random Seeds:LOD", "Random Seeds:Vertex colors"},
                       c_aRows);
    BuildPropertyOrder(sTables.m_vPropertyOrder, sTables.m_vPropertyRecs.size(), TypeName());
}
