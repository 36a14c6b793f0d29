#pragma once
// CBatchedLeafNode: the node kind of the "BatchedLeaf" generator. No node exists per leaf: the
// generator's batch node places every leaf of the generator on the parent generator's nodes as plain
// location records grouped in chunks (BatchChunks.h), builds them into one skin per chunk and leaf type
// with the leaf mesh's builder, and draws them from its own buffers. The records are listed once in
// CBatchedLeafNodeRecordList.h; the sources are split by area: CBatchedLeafNodeRecords.cpp (rows and
// display order), CBatchedLeafNode.cpp (construction, the simple answers, parent-dependent values),
// CBatchedLeafNodePlacement.cpp (the batch: chunks, seasons and leaf types), CBatchedLeafNodeSkin.cpp
// (the leaf-type table and the skins), CBatchedLeafNodeLighting.cpp (global lighting),
// CBatchedLeafNodeExport.cpp (export, instances and asset drops), CBatchedLeafNodeDraw.cpp (drawing,
// picking and occlusion), CBatchedLeafNodeUi.cpp (the property bar and the wind settings). What it
// answers like the batched twig (kind questions, curves, buffer fill and statistics) is TBatchedKind.h's.
//
// Threading: ComputeBatch runs on the thread that computes the model; its placement and skin passes
// are parallel regions over whole chunks, each worker writing only its chunks' locations, draw calls
// and skins and reading the node's copied property values, the generator's curves, the parent nodes and
// the assets. Drawing and uploads stay on the thread that owns the OpenGL context.

#include "generators/batched/BatchChunks.h"
#include "generators/batched/CBatchedLeafNodeRecordList.h"
#include "generators/batched/TBatchedKind.h"
#include "generators/kind/KindTableMembers.h"
#include "generators/kind/TMeshNodeKind.h"

#include "model/node/SLocation.h"

#include "geometry/CDrawHelp.h"
#include "model/node/SCollisionBucket.h"
#include "model/node/SLightingData.h"
#include "model/node/STimelineData.h"

#include "framework/EWindMode.h"
#include "framework/OrlBezierSpline.h"
#include "framework/OrlMatrix.h"
#include "framework/OrlVector.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

class CRandom;
class CSplineProperty;
class CTreeGeometry;
struct SMeshInfo;

class CBatchedLeafNode
    : public TBatchedKind<CBatchedLeafNode,
                          TMeshNodeKind<CBatchedLeafNode, 0 DV_BATCHED_LEAF_RECORDS(DV_KIND_RECORD_ONE)>>
{
public:
    // --- Records -------------------------------------------------------------------------------------
    enum EProperties
    {
        DV_BATCHED_LEAF_RECORDS(DV_KIND_RECORD_INDEX) NUM_RECORDS
    };
    static_assert(NUM_RECORDS == 88 && NUM_RECORDS == c_nRecords, "the batched leaf has 88 records");

    static ORL_GUID ClassId();
    static ORL_GUID GeneratorGuid();
    // "BatchedLeaf".
    static const char* TypeName();
    // MeshTraits: icon, no alternate values, the "Leaves:Type" table, the lightmap weight's reset.
    DV_MESH_KIND_TABLE_MEMBERS;
    // "Batched leaf".
    std::string GetGeneratorName() const override;

    // --- Batch records -------------------------------------------------------------------------------
    // One leaf type: a material of "Leaves:Type" (a group's members each one) with one of its meshes.
    struct SMaterial
    {
        int m_nMaterialId = 0;
        // -3: the model's built-in card.
        int m_nMeshId = -3;
        // The group entry's ":%d:Weight" curve (not owned; the generator's).
        CSplineProperty* m_pWeight = nullptr;
        int m_nBackMaterialId = -1;
        // Vertices of the mesh level in use; 1 when the mesh is missing.
        int m_nLodVertexCount = 1;
        float m_fBackThickness = 0.0f;
        OrlBezierSpline m_cSeasonCurve;
        OrlBezierSpline m_cSeasonCurve2;
        // Weight within its material group; 1 for a plain material.
        float m_fWeight = 1.0f;
    };

    struct SDrawCall : dvbatch::SBatchDrawCall
    {
        int m_nAssignedLeaves = 0;
        int m_nBuiltLeaves = 0;
        int m_nFailedAnchors = 0;
        OrlVec3 m_vSensitivityAnchor{0.0f, 0.0f, 0.0f};
        OrlVec3 m_vPuffinessAnchor{0.0f, 0.0f, 0.0f};
    };

    struct SChunk
    {
        std::vector<SLocation> m_vLocations;
        std::vector<std::unique_ptr<SDrawCall>> m_vDrawCalls;
    };

    // One built leaf as export sees it.
    struct SExportNodeInfo
    {
        const SLocation* m_pLocation = nullptr;
        SDrawCall* m_pDrawCall = nullptr;
        const SMaterial* m_pMaterial = nullptr;
        OrlVec3 m_vPosition{0.0f, 0.0f, 0.0f};
        OrlMatrix3 m_mOrientation{true};
        float m_fSize = 0.0f;
        std::uint32_t m_uiFirstVertex = 0;
        std::uint32_t m_uiVertexCount = 0;
        std::uint32_t m_uiFirstIndex = 0;
        std::uint32_t m_uiIndexCount = 0;
        std::uint32_t m_uiFirstQuadIndex = 0;
        std::uint32_t m_uiQuadIndexCount = 0;
        std::uint32_t m_uiExportLod = 0;
        int m_nMeshId = 0;
        int m_nMeshLod = 0;
    };

    // Vertices one batch may hold in all; a batch past it builds nothing and tells the user.
    static constexpr std::uint64_t c_uiMaxBatchVertices = dvbatch::c_uiMaxBatchVertices;

    CBatchedLeafNode();
    ~CBatchedLeafNode() override;

    // --- Kind questions (the rest as every batched kind: TBatchedKind.h) ----------------------------------
    bool SupportsCollision() override { return true; }
    bool SupportsGlobalLighting() const override { return true; }
    // "Everything" and "Ignore siblings".
    bool CanBeKnockedOutByCollision() override;
    // One drop for every built leaf of every draw call, keyed by its parent's parent; nothing for
    // "Nothing". The batch files all the generator's leaves at once.
    void PrepareForCollisions(CollisionBuckets& mapBuckets, bool bRestore) override;
    void AppendManipulatorHandles(std::vector<SManipulatorHandle>& /*vHandles*/,
                                  const OrlCameraDescription* /*pCamera*/) override
    {
    }
    void UpdateManipulatorHandles(std::vector<SManipulatorHandle>& /*vHandles*/,
                                  const OrlCameraDescription* /*pCamera*/) override
    {
    }

    // --- Values --------------------------------------------------------------------------------------
    // The point nLevels ancestors up from pNode at their percent plus fOffset; the origin without one.
    OrlVec3 ComputeAnatomicalAnchor(int nLevels, float fOffset, CNode* pNode, int nAnchorIndex);

    // --- Batch (CBatchedLeafNodePlacement.cpp) ---------------------------------------------------------
    void ComputeBatch() override;
    void ClearBatch();
    int GetBatchCount() override;
    void BatchUpdateRipple(float& fRipple) override;
    // The location's season percent; bDropped set (never cleared) past the drop time, bRemoved assigned.
    float ComputeSeasonPercentForNode(SLocation& sLocation, CRandom* pRandom, bool& bDropped, bool& bRemoved);

    // --- Skins (CBatchedLeafNodeSkin.cpp) ----------------------------------------------------------------
    void SetupMaterials();
    // Mesh level 0, 1 or 2 by "Leaves:Resolution:Mesh LOD" at the model's resolution; -2 (the built-in
    // card) for a curve value of 0 or less when bCardAllowed.
    int GetMeshIndex(bool bCardAllowed) const;
    // The level for a curve value.
    static int MeshIndexForValue(float fValue, bool bCardAllowed);
    // Rebuilds every draw call's skins; with pExport one record per built leaf, in chunk, draw-call and
    // location order. Every vertex extra of a leaf holds the leaf's collision weight in its first
    // generator value and the index of its location in the chunk in its second.
    void BuildSkins(std::vector<SExportNodeInfo>* pExport);
    // The triangles (and quads with the model's quads) of uiLeafCount leaves of mesh level nLevel, leaf n
    // offset by n vertex counts, mirrored where vMirror says (with bFlip).
    void SetupIndicesForSkin(const SMeshInfo& sMesh, CSkin& cSkin, int nLevel, unsigned int uiLeafCount,
                             bool bFlip, const std::vector<bool>& vMirror, bool bFixWinding) const;
    // A fallen leaf without acting ground forces: moved along its fall direction onto the plane z = 0
    // when the direction falls at least half-way down (z <= -0.5); false (the leaf dies) otherwise.
    static bool LandOnGroundPlane(OrlVec3& vecPosition, const OrlVec3& vecFall);
    // The wind weight a leaf stores: a twentieth for fallen leaves, within [-10, 10], 0 for no number.
    static float LeafWindWeight(float fWeight, bool bFallen);
    // Turns a leaf frame toward the forces of the align-enabled force groups.
    void BatchAlignToForces(bool bGroup, const OrlVec3& vecPosition, const SLocation& sLocation,
                            OrlMatrix3& matLeaf, OrlMatrix3& matReference);
    // Whether an enabled geometry force cuts an edge of the leaf's triangles farther than fTolerance from
    // the leaf position.
    bool AccurateKill(CSkin& cSkin, unsigned int uiFirstVertex, int nMeshLod, const SMeshInfo* pMesh,
                      const OrlVec3& vecPosition, float fTolerance);

    // --- Lighting (CBatchedLeafNodeLighting.cpp) ---------------------------------------------------------
    // Relights one leaf's vertices with the model's global lighting and the generator's adjustments.
    void ComputeGlobalLighting(CSkin& cSkin, unsigned int uiFirstVertex, unsigned int uiCount, CNode* pParent,
                               float fPercent, float fAngle);

    // --- Export (CBatchedLeafNodeExport.cpp) -------------------------------------------------------------
    void GatherExportData(CTreeGeometry& cGeometry) override;
    void GetInstanceInfo(std::map<std::string, std::vector<SWorldBuildingData>>& mapInstances) override;
    void DropMaterialOnBatch(int nMaterialId) override;
    void DropMeshOnBatch(int nMeshId) override;

    // --- Drawing (CBatchedLeafNodeDraw.cpp) ----------------------------------------------------------------
    void DrawBatch(EDrawType eType, unsigned int& uiCount) override;
    bool UsedBufferIndex(int nBuffer, unsigned int uiIndex, unsigned int& uiMaterial, int& nKind) override;
    void CollectRenderBuffersForAOBatch(std::vector<CTreeBuffer*>& vBuffers, std::vector<int>& vMaterials,
                                        std::vector<bool>& vFlags) override;
    // For a selected generator: the skins' vertex frames (model draw flag bit 8) and the last sensitivity
    // and puffiness anchors of every draw call (bit 7). Needs a current OpenGL context.
    void DrawSelectedExtras(unsigned int uiDrawFlags, float fScaling);
    // The lit normals of every main skin as lines. Needs a current OpenGL context.
    void DrawGlobalLightingNormals(const SLightingData& sData, bool bLightSelected);

    // --- Property bar and wind (CBatchedLeafNodeUi.cpp) ----------------------------------------------------
    // Whether record nRecord (-1: by name only) shows with the model's vertex colours, the wind mode and
    // the lighting style.
    static bool IsRecordShown(int nRecord, const std::string& strName, bool bVertexColors,
                              Dravolith::EWindMode eMode, int nLightingStyle);
    bool IsGeneratorPropertyVisible(OrlProperty* pProperty, const PropertyList& vProperties) override;
    void GetFilterGroups(std::vector<SFilterGroup>& vGroups,
                         const std::vector<OrlProperty*>* pProperties) override;
    bool IsGeneratorPropertyButton(OrlProperty* pProperty, const PropertyList& vProperties) override;
    void GeneratorButtonPressed(OrlProperty* pProperty, const PropertyList& vProperties) override;
    void HandleWindWizardLeafWindGroup(const PropertyList& vProperties, int nGroup, bool bFlag) override;
    void RecoverWindDataFromV8(CGenerator* pGenerator) override;

    // --- Batch state ---------------------------------------------------------------------------------------
    std::vector<SChunk> m_vChunks;
    std::vector<SMaterial> m_vMaterials;
    float m_fLeafSize = 1.0f;
    float m_fMaxRipple = 0.0f;
    // Debug segments, cleared by every skin build and drawn first by DrawBatch.
    CDrawHelp m_cDrawHelp;

private:
    // The steps of BuildSkins (CBatchedLeafNodeSkin.cpp): the whole build, one draw call, one leaf.
    struct SSkinBuild;
    struct SDrawCallBuild;
    struct SLeafBuild;
};
