#include "generators/kind/KindPropertyOrder.h"
#include "generators/kind/SKindRecordRow.h"
#include "generators/leaf/CLeafMeshNode.h"

#include "model/node/SPropertyRec.h"

// The leaf mesh's 122 records (rows of CLeafMeshNodeRecordList.h) and the order in which they are shown.

namespace
{
using namespace dvkind;

const SKindRecordRow c_aRows[] = {DV_LEAF_MESH_RECORDS(DV_KIND_RECORD_ROW)};

// Forces, leaves, local orientation, sensitivity, final adjustments, deformation, lighting, wind, growth,
// season, dynamic LOD, vertex colour, collision and the lightmap weight.
// clang-format off
constexpr int c_anPropertyOrder[] = {
    90, 89, 91, 92, 93, 1, 0, 86, 3, 97, 54, 71, 2, 110, 4, 55, 49, 48, 111, 73, 5, 6, 7, 8, 9, 74, 10, 11, 12,
    13, 121, 14, 15, 66, 19, 20, 21, 16, 17, 18, 112, 83, 22, 75, 95, 96, 23, 72, 68, 70, 69, 94, 120, 113, 114,
    115, 116, 117, 118, 119, 24, 88, 25, 47, 87, 98, 99, 100, 101, 102, 103, 104, 105, 106, 107, 108, 109, 26, 82,
    34, 27, 28, 29, 30, 32, 31, 33, 77, 78, 80, 81, 79, 35, 36, 37, 38, 39, 40, 41, 42, 43, 45, 44, 57, 58, 56, 59,
    60, 61, 62, 63, 64, 76, 65, 50, 51, 85, 84, 52, 53, 67, 46};
// clang-format on
} // namespace

DV_KIND_ROWS_AND_ORDER(CLeafMeshNode, c_aRows, c_anPropertyOrder, "LeafNode")

void CLeafMeshNode::FillKindTables(SNodeKindTables& sTables)
{
    sTables.m_vSeedNames = {"Random Seeds:Leaves", "Random Seeds:LOD", "Random Seeds:Vertex colors"};
    dvkind::BuildRecords(sTables.m_vPropertyRecs, c_aRows, NUM_RECORDS);
    BuildPropertyOrder(sTables.m_vPropertyOrder, sTables.m_vPropertyRecs.size(), TypeName());
    for (std::size_t i = 0; i < sTables.m_vPropertyRecs.size(); ++i)
    {
        sTables.m_mapPropertyRecIndices[sTables.m_vPropertyRecs[i].m_strName] = static_cast<int>(i);
    }
}
