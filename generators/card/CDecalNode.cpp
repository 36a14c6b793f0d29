/*
 * Expands the decal's record list into the kind's tables and answers the small questions about
 * identity, mesh, size and edit skins that the other passes rely on. The tables are static for the
 * class, while the answers read the state of one node. Mesh choice takes two steps: the index that
 * ComputeFrame stores in m_nMesh leads to an asset, then a value of the mesh-index curve leads to
 * one of its levels. ComputeFrame does this with the curve at 0.
 */
#include "generators/card/CDecalNode.h"

#include "generators/kind/EditSkins.h"
#include "generators/kind/KindPropertyOrder.h"
#include "generators/kind/SKindRecordRow.h"
#include "generators/kind/SurfaceMeshes.h"

#include "model/node/CNodeHost.h"
#include "model/node/SPropertyRec.h"

#include "assets/CAssets.h"
#include "assets/SMeshInfo.h"

#include "framework/OrlConsole.h"
#include "framework/OrlSysApp.h"

#include <cstddef>

namespace
{
using namespace dvkind;

// Expanded from the same list as EProperties, so a row's position is its REC_ index. The order
// table below uses these numbers: its 12 after 8 shows "Decal:Failures" ahead of the material,
// record 9.
const SKindRecordRow c_aRows[] = {DV_DECAL_RECORDS(DV_KIND_RECORD_ROW)};

// The mesh and its scale, the decal's placement on the surface, its failures, material and levels.
constexpr int c_anPropertyOrder[] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 12, 9, 10, 11};

} // namespace

// --- Identity ------------------------------------------------------------------------------------------

ORL_GUID CDecalNode::ClassId()
{
    return ORL_GUID{0xA350DF68u, 0xA863u, 0x46DBu, {0x80, 0x25, 0x26, 0x25, 0x98, 0x5F, 0x24, 0x49}};
}

ORL_GUID CDecalNode::GeneratorGuid()
{
    return ORL_GUID{0xC699EC58u, 0xE911u, 0x4EE5u, {0xB7, 0x00, 0xA0, 0x0F, 0x0B, 0x34, 0x29, 0xE8}};
}

const char* CDecalNode::TypeName()
{
    return "Decal";
}

const dvkind::SMeshKindTraits& CDecalNode::MeshTraits()
{
    static const dvkind::SMeshKindTraits s_sTraits = {
        {171.0f / 255.0f, 136.0f / 255.0f, 13.0f / 255.0f, 1.0f},
        "/../app_data/generator_decal_node.tga",
        1,
        "Leaves:Type",
        nullptr,
        0,
        false,
        true};
    return s_sTraits;
}

DV_KIND_ROWS_AND_ORDER(CDecalNode, c_aRows, c_anPropertyOrder, "DecalNode")

void CDecalNode::FillKindTables(SNodeKindTables& sTables)
{
    // The seed names stand in the order of ESeeds: geometry 0, LOD 1.
    dvkind::FillTables(sTables, {"Random Seeds:Geometry", "Random Seeds:LOD"}, c_aRows);
    // Comes after FillTables because it takes the record count from the table's size at this
    // moment.
    BuildPropertyOrder(sTables.m_vPropertyOrder, sTables.m_vPropertyRecs.size(), TypeName());
}

// --- Construction and levels -----------------------------------------------------------------------------

CDecalNode::CDecalNode() = default;

CDecalNode::~CDecalNode() = default;

const SMeshInfo* CDecalNode::Mesh() const
{
    return dvkind::SurfaceMesh(*this, m_nMesh);
}

int CDecalNode::GetMeshIndex(const SMeshInfo* pMesh, float fX) const
{
    // The generator test comes first, so a node without one never reaches through GetHost() and
    // counts as no topological leaf.
    const bool bTopologicalLeaf = m_pGenerator != nullptr && GetHost()->IsTopologicalLeaf();
    return dvkind::ChooseSurfaceMeshLevel(pMesh, bTopologicalLeaf,
                                          dvkind::SurfaceMeshResolution(*this, REC_RESOLUTION),
                                          RecordInt(REC_MESH_LOD_OFFSET), fX);
}

float CDecalNode::MeshIndexValue(float fX) const
{
    return RecordProfile(REC_LOD_MESH_INDEX, fX);
}

void CDecalNode::ComputeLodValues(const CGenerator* pGenerator, const PropertyList& /*vProperties*/)
{
    // Read by every decal of the generator on the workers: made here, before any of them computes.
    dvkind::MakeResolutionCurve(pGenerator, REC_RESOLUTION);
}

// --- Simple answers ------------------------------------------------------------------------------------

float CDecalNode::GetLodWeight()
{
    return RecordFloat(REC_LOD_WEIGHT);
}

float CDecalNode::GetArea()
{
    // ComputeFrame resets m_fSize to 0, and the area is then 0 until a size is set. A size of 2
    // gives radius 1 and area 3.14.
    const float fHalf = 0.5f * m_fSize;
    return 3.1415927f * fHalf * fHalf;
}

// --- Editing and the property bar ----------------------------------------------------------------------

std::string CDecalNode::GetEditSkinName(int nIndex)
{
    return dvkind::EditSkinName({"Main"}, nIndex);
}

CSkin* CDecalNode::GetEditSkin(int nIndex, int nLod)
{
    // The skin list must keep the order of the names in GetEditSkinName.
    return dvkind::LevelEditSkin(GetLod(nLod), {&SLod::m_cSkin}, nIndex);
}

void CDecalNode::AppendManipulatorHandles(std::vector<SManipulatorHandle>& vHandles,
                                          const OrlCameraDescription* pCamera)
{
    // The node base's handles; the decal has none of its own.
    CNode::AppendManipulatorHandles(vHandles, pCamera);
}
