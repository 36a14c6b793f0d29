#pragma once
// The columns of a material group's rows as a property record lays them out: an optional Geometry
// column, the Material column, an optional Mesh column (only without Geometry), the Weight curve and an
// optional UV-patch column. The generator's material picks, asset lists and lookups all read rows
// through this one layout.

#include "model/node/SPropertyRec.h"

namespace dvmaterial
{
// The Material column's ids that name no asset: "None" (0), and "Inherited" (-2), which the rows of the
// kinds that inherit their material store (older documents have 0 there) and rows of the legacy kinds
// carry. A row of either gives its node no material of its own.
constexpr int c_nNoMaterial = 0;
constexpr int c_nInheritedMaterial = -2;

// The material a row's id gives a node: the id, or c_nNoMaterial for an id that names no asset.
inline int RowMaterial(int nId)
{
    return nId == c_nInheritedMaterial ? c_nNoMaterial : nId;
}

struct SColumns
{
    // -1 for a column that the record leaves out.
    int m_nGeometry = -1;
    int m_nMaterial = 0;
    int m_nMesh = -1;
    int m_nWeight = 1;
    int m_nUvPatch = -1;
    // The number of cells of a whole row.
    int m_nCount = 2;
};

inline SColumns ColumnsOf(const SPropertyRec& sRec)
{
    SColumns sColumns;
    const bool bGeometry = sRec.m_bGeometryColumn;
    const bool bMesh = sRec.m_bMeshColumn && !bGeometry;
    sColumns.m_nGeometry = bGeometry ? 0 : -1;
    sColumns.m_nMaterial = bGeometry ? 1 : 0;
    sColumns.m_nMesh = bMesh ? 1 : -1;
    sColumns.m_nWeight = bGeometry || bMesh ? 2 : 1;
    sColumns.m_nUvPatch = sRec.m_bUvPatchColumn ? sColumns.m_nWeight + 1 : -1;
    sColumns.m_nCount = sColumns.m_nWeight + (sRec.m_bUvPatchColumn ? 2 : 1);
    return sColumns;
}
} // namespace dvmaterial
