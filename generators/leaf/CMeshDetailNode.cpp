/*
 * Defines a node kind that places a mesh on a surface, supplying its identity, record table, mesh
 * traits and choice of mesh level. Most of the work is handed to shared dvkind helpers, which
 * receive the node, its records or its mesh id. ComputeLodValues prepares the resolution curve for
 * the generator before any detail computes, and GetMeshIndex then picks a level for each detail
 * from its resolution and level offset. The edit methods expose one skin of each level.
 */
#include "generators/leaf/CMeshDetailNode.h"

#include "generators/kind/EditSkins.h"
#include "generators/kind/KindPropertyOrder.h"
#include "generators/kind/SKindRecordRow.h"
#include "generators/kind/SurfaceMeshes.h"

#include "model/node/CNodeHost.h"
#include "model/node/SPropertyRec.h"

#include "assets/CAssets.h"
#include "assets/SMeshInfo.h"

#include "framework/OrlConsole.h"
#include "framework/OrlProperty.h"
#include "framework/OrlSysApp.h"

#include <cstddef>

namespace
{
using namespace dvkind;

// The rows come from the kind's record list macro. The order array below names each index from 0
// to 19 once, so a new record needs a place there too; record 14, for instance, comes twelfth and
// record 11 eighteenth.
const SKindRecordRow c_aRows[] = {DV_MESH_DETAIL_RECORDS(DV_KIND_RECORD_ROW)};

// The mesh and its scale, the placement and attachment, the blending, the material and the levels.
constexpr int c_anPropertyOrder[] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 14, 17, 18, 15, 16, 19, 11, 12, 13};
} // namespace

// --- Identity ------------------------------------------------------------------------------------------

ORL_GUID CMeshDetailNode::ClassId()
{
    return ORL_GUID{0x19C1D34Bu, 0x1374u, 0x49ADu, {0xAB, 0x35, 0x5C, 0xE7, 0x9B, 0x15, 0x02, 0xB6}};
}

// Differs from ClassId(), so the two cannot stand in for each other.
ORL_GUID CMeshDetailNode::GeneratorGuid()
{
    return ORL_GUID{0x88D78AB3u, 0xF922u, 0x4CEFu, {0x9B, 0x5C, 0x71, 0xB6, 0xDA, 0x4F, 0xA3, 0x70}};
}

const char* CMeshDetailNode::TypeName()
{
    return "MeshDetail";
}

std::string CMeshDetailNode::GetGeneratorName() const
{
    return "Mesh detail";
}

const dvkind::SMeshKindTraits& CMeshDetailNode::MeshTraits()
{
    // Built on the first call and shared by all later ones, so the returned reference stays valid.
    // The values are positional and must follow the member order of SMeshKindTraits. The first
    // four are colour parts scaled from 255: 148 becomes about 0.58.
    static const dvkind::SMeshKindTraits s_sTraits = {{148.0f / 255.0f, 84.0f / 255.0f, 31.0f / 255.0f, 1.0f},
                                                      "/../app_data/generator_mesh_detail_node.tga",
                                                      1,
                                                      "Leaves:Type",
                                                      nullptr,
                                                      0,
                                                      false,
                                                      true};
    return s_sTraits;
}

DV_KIND_ROWS_AND_ORDER(CMeshDetailNode, c_aRows, c_anPropertyOrder, "MeshDetailNode")

void CMeshDetailNode::FillKindTables(SNodeKindTables& sTables)
{
    dvkind::FillTables(sTables, {"Random Seeds:Geometry", "Random Seeds:LOD"}, c_aRows);
    // Must follow FillTables, because it takes the number of records from the table just filled.
    BuildPropertyOrder(sTables.m_vPropertyOrder, sTables.m_vPropertyRecs.size(), TypeName());
}

// --- Construction and levels -----------------------------------------------------------------------------

CMeshDetailNode::CMeshDetailNode() = default;

CMeshDetailNode::~CMeshDetailNode() = default;

// Empties both skins of the one level passed in; the node's other levels are untouched.
void CMeshDetailNode::Clear(SLod& sLod)
{
    sLod.m_cSkin.Clear();
    sLod.m_cStripSkin.Clear();
}

const SMeshInfo* CMeshDetailNode::Mesh() const
{
    return dvkind::SurfaceMesh(*this, m_nMeshId);
}

int CMeshDetailNode::GetMeshIndex(const SMeshInfo* pMesh, float fX) const
{
    // The host is asked only when the detail has a generator; without one it does not count as a
    // topological leaf.
    const bool bTopologicalLeaf = m_pGenerator != nullptr && GetHost()->IsTopologicalLeaf();
    return dvkind::ChooseSurfaceMeshLevel(pMesh, bTopologicalLeaf,
                                          dvkind::SurfaceMeshResolution(*this, REC_RESOLUTION),
                                          RecordInt(REC_MESH_LOD_OFFSET), fX);
}

void CMeshDetailNode::ComputeLodValues(const CGenerator* pGenerator, const PropertyList& /*vProperties*/)
{
    // Read by every detail of the generator on the workers: made here, before any of them computes.
    dvkind::MakeResolutionCurve(pGenerator, REC_RESOLUTION);
    // The mesh levels may have changed since the last pass: their open edges are found again.
    ResetOpenEdgeCache();
}

// --- Simple answers ------------------------------------------------------------------------------------

float CMeshDetailNode::GetLodWeight()
{
    return RecordFloat(REC_LOD_WEIGHT);
}

// --- Editing -------------------------------------------------------------------------------------------

std::string CMeshDetailNode::GetEditSkinName(int nIndex)
{
    return dvkind::EditSkinName({"Main"}, nIndex);
}

CSkin* CMeshDetailNode::GetEditSkin(int nIndex, int nLod)
{
    // The single skin listed here pairs with the single name "Main" in GetEditSkinName, so both
    // lists must keep the same order and length. The strip skin is not offered for editing.
    return dvkind::LevelEditSkin(GetLod(nLod), {&SLod::m_cSkin}, nIndex);
}
