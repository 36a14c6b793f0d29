#pragma once
// CDecalNode: the node kind of the "Decal" generator, which lays a mesh asset onto its parent's surface.
// Each decal takes the start frame its generator gives it, picks its season material and one of the
// material's cutout meshes, snaps onto the parent's surface along its +Y axis, lays the mesh out around
// that point (turned so that the mesh's flat axis faces the surface) and moves every vertex onto the
// surface with one ray along the decal's -Y axis, lifted a little off it and raised by the material's
// roughness. Children hang on the anchors of the mesh. The records are listed once in
// CDecalNodeRecordList.h; the sources are split by area: CDecalNode.cpp (identity, records, the simple
// answers), CDecalNodeUi.cpp (the property bar), CDecalNodeFrame.cpp (frame, mesh and projection),
// CDecalNodeSkin.cpp (the skin pass),
// CDecalNodeLods.cpp (levels of detail, drawing, export and the children on anchors),
// CDecalNodePersist.cpp (document element).
//
// Threading: a decal's frame and skin passes run on the worker thread that computes it; they read the
// parent (and cast rays into its shared caster), the class-wide tables, the mesh assets and the model,
// and write only this node.

#include "generators/card/CDecalNodeRecordList.h"
#include "generators/kind/KindLevels.h"
#include "generators/kind/KindTableMembers.h"
#include "generators/kind/PropertyBarRules.h"
#include "generators/kind/SurfaceMeshMembers.h"
#include "generators/kind/TMeshNodeKind.h"

#include "geometry/CSkin.h"

#include "framework/OrlMatrix.h"
#include "framework/OrlVector.h"

#include <memory>
#include <string>
#include <vector>

class CTreeGeometry;
struct SMeshInfo;

class CDecalNode : public TMeshNodeKind<CDecalNode, 0 DV_DECAL_RECORDS(DV_KIND_RECORD_ONE)>
{
public:
    // --- Records -------------------------------------------------------------------------------------
    enum EProperties
    {
        DV_DECAL_RECORDS(DV_KIND_RECORD_INDEX) NUM_RECORDS
    };
    static_assert(NUM_RECORDS == 13 && NUM_RECORDS == c_nRecords, "the decal has 13 records");

    enum ESeeds
    {
        SEED_GEOMETRY = 0,
        SEED_LOD,
        NUM_SEEDS
    };

    // "Decal:Failures".
    enum EFailures
    {
        FAILURES_KEEP = 0,
        FAILURES_DISCARD = 1
    };

    // --- Kind identity -------------------------------------------------------------------------------
    static ORL_GUID ClassId();
    static ORL_GUID GeneratorGuid();
    // "Decal".
    static const char* TypeName();
    DV_MESH_KIND_TABLE_MEMBERS;

    // --- Level records -------------------------------------------------------------------------------
    struct SLod
    {
        CSkin m_cSkin;
        // The mesh-asset level the skin was built from.
        int m_nMeshLod = 0;
        // Not shown: killed by the parent's level, hidden, or discarded.
        bool m_bDead = false;
    };

    CDecalNode();
    ~CDecalNode() override;

    // Level nLod: 0 the node's own record, n the entry n - 1 of the last PrepareForLods; null outside.
    SLod* GetLod(int nLod) { return dvkind::LevelOf(m_sLod, m_vLowerLods, nLod); }
    static void Clear(SLod& sLod) { sLod.m_cSkin.Clear(); }
    int LodCount() const { return 1 + static_cast<int>(m_vLowerLods.size()); }

    // The mesh level for the mesh-index value fX, or -2: knocked out (no skin, no anchors).
    int GetMeshIndex(const SMeshInfo* pMesh, float fX) const;
    // The mesh-index curve at fX (the node's edit of it added to the generator's).
    float MeshIndexValue(float fX) const;
    // The decal's mesh, null for none (an asset without levels is none).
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
    // π (size / 2)².
    float GetArea() override;
    void ComputeLodValues(const CGenerator* pGenerator, const PropertyList& vProperties) override;

    // --- Frame, mesh and projection (CDecalNodeFrame.cpp, CDecalNodeSkin.cpp) --------------------------
    void ComputeFrame() override;
    void ComputeSkin() override;
    void ComputeForGrowth() override;
    // The skin of level nLod from the mesh level that fLodValue selects, projected onto the surface.
    void ComputeMesh(SLod& sLod, int nLod, float fLodValue);
    // Moves every vertex of the skin onto the parent's surface; true when a ray missed, or (with
    // "Discard") hit a back face.
    bool Decal(CSkin& cSkin);

    // --- Levels, drawing, export and the children on the mesh's anchors (CDecalNodeLods.cpp) ---------------
    DV_SURFACE_MESH_LEVEL_MEMBERS;

    // --- Editing and the property bar (CDecalNode.cpp, CDecalNodePersist.cpp, CDecalNodeUi.cpp) --------
    // One edit skin, "Main" (else "Error").
    DV_SURFACE_MESH_EDIT_MEMBERS;
    void Load(OrlXMLInterface* pXml) override;
    DV_KIND_UNFORCED_PROPERTY_BAR;
    void GetFilterGroups(std::vector<SFilterGroup>& vGroups,
                         const std::vector<OrlProperty*>* pProperties) override;
    void AppendManipulatorHandles(std::vector<SManipulatorHandle>& vHandles,
                                  const OrlCameraDescription* pCamera) override;
    void UpdateManipulatorHandles(std::vector<SManipulatorHandle>& /*vHandles*/,
                                  const OrlCameraDescription* /*pCamera*/) override
    {
    }

    // --- State ---------------------------------------------------------------------------------------
    // 0: the substitute box; -9: no material passed the season test.
    int m_nMaterial = -1;
    // -3: no mesh.
    int m_nMesh = -1;
    // The edge length the mesh is scaled to (the mesh's scale factor included after the skin pass).
    float m_fSize = 0.0f;
    // The frame after the surface snap, before the decal's own turn: its -Y axis is the projection.
    OrlMatrix3 m_matProjection{true};
    // The start position, before the snap.
    OrlVec3 m_vecUnsnappedPos{0.0f, 0.0f, 0.0f};
    bool m_bBuffersFilled = false;

    // The grid that stands in for a missing mesh asset (read once; nullptr when it cannot be read).
    static const SMeshInfo* SubstituteGrid();

protected:
    SLod m_sLod;
    // Levels 1 .. n - 1.
    std::vector<SLod> m_vLowerLods;
};
