#include "generators/kind/KindPropertyOrder.h"
#include "generators/kind/SKindRecordRow.h"
#include "generators/mesh/CBranchMeshNode.h"

#include "model/node/SPropertyRec.h"

// The branch mesh's 42 records (rows of CBranchMeshNodeRecordList.h) and the order in which they are
// shown.

namespace
{
using namespace dvkind;

const SKindRecordRow c_aRows[] = {DV_BRANCH_MESH_RECORDS(DV_KIND_RECORD_ROW)};

// The mesh and its size, its resolution and orientation, the deformation, the weld, dynamic LOD, the
// vertex colours, the bake tools (create before export), wind and the lightmap weight.
constexpr int c_anPropertyOrder[] = {0,  36, 5,  1,  6,  19, 20, 41, 26, 25, 7,  8,  9,  35,
                                     3,  4,  21, 10, 34, 11, 12, 13, 14, 15, 16, 17, 18, 22,
                                     23, 24, 27, 28, 29, 30, 31, 32, 33, 39, 38, 37, 40, 2};

} // namespace

DV_KIND_ROWS_AND_ORDER(CBranchMeshNode, c_aRows, c_anPropertyOrder, "BranchMeshNode")

void CBranchMeshNode::FillKindTables(SNodeKindTables& sTables)
{
    dvkind::FillTables(sTables, {"Random Seeds:Geometry", "Random Seeds:LOD", "Random Seeds:Vertex colors"},
                       c_aRows);
    BuildPropertyOrder(sTables.m_vPropertyOrder, sTables.m_vPropertyRecs.size(), TypeName());
}
