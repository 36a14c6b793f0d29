#pragma once
// CMeshDetailNode: the node kind of the "MeshDetail" generator, which places one mesh asset on its
// parent's surface for each of its nodes and attaches it there. A detail takes its start frame, its
// season material and cutout, projects its start point onto the surface along its +Y axis, turns by its
// rotations (a mesh flat in its own XY plane is pitched to lie on the surface), and builds its mesh at
// the size it takes from the parent. Then the mesh is attached by its style: lifted by an offset, sunk
// until its open edges are hidden and blended into the surface (normals, vertex alpha, flattening, the
// parent's wind and colour, with a strip skin of the blended triangles), or wrapped around the parent's
// axis. Children hang on the anchors of the mesh. The records are listed once in
// CMeshDetailNodeRecordList.h; the sources are split by area: CMeshDetailNode.cpp (identity, records,
// the simple answers), CMeshDetailNodeFrame.cpp (frame pass), CMeshDetailNodeSkin.cpp (skin pass, mesh),
// CMeshDetailNodeWeld.cpp (sinking, blending, strips and wrapping), CMeshDetailNodeLods.cpp (levels of
// detail, drawing, export and the children on anchors), CMeshDetailNodeUi.cpp (property bar),
// CMeshDetailNodePersist.cpp (document element).
//
// Threading: a detail's frame and skin passes run on the worker thread that computes it; they read the
// parent (and cast rays into its shared caster), the class-wide tables, the mesh assets and the model,
// and write only this node.

#include "generators/kind/KindLevels.h"
#include "generators/kind/KindTableMembers.h"
#include "generators/kind/PropertyBarRules.h"
#include "generators/kind/SurfaceMeshMembers.h"
#include "generators/kind/TMeshNodeKind.h"
#include "generators/leaf/CMeshDetailNodeRecordList.h"

#include "assets/SMeshInfo.h"
#include "geometry/CSkin.h"

#include "framework/OrlMatrix.h"
#include "framework/OrlVector.h"

#include <memory>
#include <string>
#include <vector>

class CTreeGeometry;

class CMeshDetailNode : public TMeshNodeKind<CMeshDetailNode, 0 DV_MESH_DETAIL_RECORDS(DV_KIND_RECORD_ONE)>
{
public:
    // --- Records -------------------------------------------------------------------------------------
    enum EProperties
    {
        DV_MESH_DETAIL_RECORDS(DV_KIND_RECORD_INDEX) NUM_RECORDS
    };
    static_assert(NUM_RECORDS == 20 && NUM_RECORDS == c_nRecords, "the mesh detail has 20 records");

    enum ESeeds
    {
        SEED_GEOMETRY = 0,
        SEED_LOD,
        NUM_SEEDS
    };

    // "Placement:Attach:Style".
    enum EAttachType
    {
        ATTACH_NONE = 0,
        ATTACH_SINK_DISCARD = 1,
        ATTACH_SINK_KEEP = 2,
        ATTACH_WRAP = 3
    };

    // --- Kind identity -------------------------------------------------------------------------------
    static ORL_GUID ClassId();
    static ORL_GUID GeneratorGuid();
    // "MeshDetail".
    static const char* TypeName();
    // "Mesh detail".
    std::string GetGeneratorName() const override;
    DV_MESH_KIND_TABLE_MEMBERS;

    // --- Level records -------------------------------------------------------------------------------
    struct SLod
    {
        CSkin m_cSkin;
        // The copy of the blended triangles, drawn opaque under the blended main skin; not exported.
        CSkin m_cStripSkin;
        int m_nMeshLod = 0;
        bool m_bDead = false;
    };

    CMeshDetailNode();
    ~CMeshDetailNode() override;

    // Level nLod: 0 the node's own record, n the entry n - 1 of the last PrepareForLods; null outside.
    SLod* GetLod(int nLod) { return dvkind::LevelOf(m_sLod, m_vLowerLods, nLod); }
    static void Clear(SLod& sLod);
    int LodCount() const { return 1 + static_cast<int>(m_vLowerLods.size()); }

    // The mesh level for the mesh-index value fX, or -2: knocked out (no skin, no anchors).
    int GetMeshIndex(const SMeshInfo* pMesh, float fX) const;
    // The detail's mesh, null for none (an asset without levels is none).
    const SMeshInfo* Mesh() const;

    // --- Kind questions ------------------------------------------------------------------------------
    bool CanHaveChildren() const override { return true; }
    bool HandlesExtensionsInternally() override { return true; }
    bool UsesGenerationAnchors() const override { return true; }
    bool CausesAutoComputes() const override { return true; }
    bool DoesGeneratorRepresentLeaves(const PropertyList& /*vProperties*/) const override { return false; }
    bool CanBeSubDivNode() const override { return false; }
    int ArtDirectorSupport() override { return 0; }
    int GetLodGroup() const override { return 1; }
    float GetLodWeight() override;
    float GetSize() override { return m_fSize; }
    float GetArea() override { return 1.0f; }
    void ComputeLodValues(const CGenerator* pGenerator, const PropertyList& vProperties) override;

    // --- Frame, skin and mesh (CMeshDetailNodeFrame.cpp, CMeshDetailNodeSkin.cpp) --------------------------
    void ComputeFrame() override;
    void ComputeSkin() override;
    void ComputeForGrowth() override;
    // Both skins of a level from the mesh level that fFraction selects, attached by the style.
    void ComputeMesh(SLod& sLod, int nLod, float fFraction);

    // --- Attachment (CMeshDetailNodeWeld.cpp) ------------------------------------------------------------
    void WeldToSurface(EAttachType eStyle, const SMeshInfo::SLod& sLevel, SLod& sLod);
    // fNormals, fVertexDistance: the blend distances (0: no blend); fFlatten 0..1; fOffset the lift
    // against the sinking.
    void WeldSkinToSurface(EAttachType eStyle, const SMeshInfo::SLod& sLevel, CSkin& cSkin, float fNormals,
                           float fVertexDistance, float fFlatten, float fOffset);
    void WrapToSurface(const SMeshInfo::SLod& sLevel, SLod& sLod);
    void WrapSkinToSurface(const SMeshInfo::SLod& sLevel, CSkin& cSkin, float fOffset);
    // The triangles of the main skin that lie above the surface and within the blend distance, pushed
    // along their direction from the node's position.
    void CreateStripSkin(const CSkin& cSkin, CSkin& cStrip);

    // --- Levels, drawing, export and the children on the mesh's anchors (CMeshDetailNodeLods.cpp) ----------
    DV_SURFACE_MESH_LEVEL_MEMBERS;

    // --- Editing and the property bar ----------------------------------------------------------------
    // One edit skin, "Main" (else "Error").
    DV_SURFACE_MESH_EDIT_MEMBERS;
    void Load(OrlXMLInterface* pXml) override;
    DV_KIND_UNFORCED_PROPERTY_BAR;
    void GetFilterGroups(std::vector<SFilterGroup>& vGroups,
                         const std::vector<OrlProperty*>* pProperties) override;
    void UpdateManipulatorHandles(std::vector<SManipulatorHandle>& /*vHandles*/,
                                  const OrlCameraDescription* /*pCamera*/) override
    {
    }

    // --- State ---------------------------------------------------------------------------------------
    // 0: the substitute box; -9: no material passed the season test.
    int m_nMaterialId = -1;
    // -1 or 0: the material has no mesh.
    int m_nMeshId = -1;
    float m_fSize = 0.0f;
    // Render stages of the main skins (1 once vertex alpha is blended) and of the strip skins.
    int m_eSkinRenderStage = 0;
    int m_eStripRenderStage = 0;
    // The start position and frame, before the projection and the rotations.
    OrlVec3 m_vecUnprojectedPos{0.0f, 0.0f, 0.0f};
    OrlMatrix3 m_matUnrotated{true};
    bool m_bBuffersFilled = false;

protected:
    SLod m_sLod;
    std::vector<SLod> m_vLowerLods;

private:
    // The open-edge vertices of the mesh levels that the generator's details sink by their computed
    // edges, found once a compute pass by the first detail that needs a level's: held by the generator's
    // template node, made or emptied by its ComputeLodValues before any detail of the pass computes, and
    // read and filled by the details under its lock (CMeshDetailNodeWeld.cpp).
    struct SOpenEdgeCache;
    struct SOpenEdgeCacheRelease
    {
        void operator()(SOpenEdgeCache* pCache) const;
    };
    // The open-edge vertices of the level: from the template node's cache when it has one.
    std::vector<unsigned int> LevelOpenEdges(const SMeshInfo::SLod& sLevel) const;
    // Makes the cache (on the template node), or empties it for a new pass.
    void ResetOpenEdgeCache();
    std::unique_ptr<SOpenEdgeCache, SOpenEdgeCacheRelease> m_pOpenEdges;
};
