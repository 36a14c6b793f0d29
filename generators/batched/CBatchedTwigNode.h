#pragma once
// CBatchedTwigNode: the node kind of the "BatchedTwig" generator. Like the batched leaf, no node exists per
// twig: the generator's batch node places every twig on the parent generator's nodes as location records
// grouped in chunks (BatchChunks.h, c_nChunks of them), builds each twig as a tube of constant radius along
// a spine that may droop, one skin per chunk and material, and draws them from its own buffers. The kind is
// not registered with the object factory: no document, menu or conversion makes one, and a generator of it
// clones a template that its maker hands the model.
//
// The records are listed once in CBatchedTwigNodeRecordList.h; the sources are split by area:
// CBatchedTwigNodeRecords.cpp (rows), CBatchedTwigNode.cpp (construction, the simple answers,
// parent-dependent values), CBatchedTwigNodePlacement.cpp (the batch: chunks and materials),
// CBatchedTwigNodeSkin.cpp (the material table, the spines and skins), CBatchedTwigNodeDraw.cpp (drawing,
// picking and occlusion), CBatchedTwigNodeUi.cpp (the property bar, the icon and material drops). What it
// answers like the batched leaf (kind questions, curves, buffer fill and statistics) is TBatchedKind.h's.
//
// Threading: ComputeBatch runs on the thread that computes the model; its placement and skin passes are
// parallel regions over whole chunks, each worker writing only its chunks' locations, draw calls, skins and
// spines and reading the node's copied values, the generator's curves, the parent nodes and the assets.
// Drawing and uploads stay on the thread that owns the OpenGL context.

#include "generators/batched/BatchChunks.h"
#include "generators/batched/CBatchedTwigNodeRecordList.h"
#include "generators/batched/TBatchedKind.h"
#include "generators/kind/KindOverrideMembers.h"
#include "generators/kind/KindTableMembers.h"
#include "generators/kind/TRecordKind.h"

#include "model/node/CSpineVertex.h"
#include "model/node/SLocation.h"

#include "framework/OrlBezierSpline.h"
#include "framework/OrlMatrix.h"
#include "framework/OrlVector.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class CRandom;
class CSkinVertex;
class CSplineProperty;
class CTreeGeometry;

class CBatchedTwigNode
    : public TBatchedKind<CBatchedTwigNode,
                          TRecordKind<CBatchedTwigNode, 0 DV_BATCHED_TWIG_RECORDS(DV_KIND_RECORD_ONE)>>
{
public:
    // --- Records -------------------------------------------------------------------------------------
    enum EProperties
    {
        DV_BATCHED_TWIG_RECORDS(DV_KIND_RECORD_INDEX) NUM_RECORDS
    };
    static_assert(NUM_RECORDS == 10 && NUM_RECORDS == c_nRecords, "the batched twig has 10 records");

    static ORL_GUID ClassId();
    static ORL_GUID GeneratorGuid();
    // "BatchedTwig".
    static const char* TypeName();
    // The display order (record order); false (with an internal error naming strNodeName) when its length
    // does not match uiRecordCount.
    DV_KIND_TABLE_MEMBERS;
    // "Batched Twig".
    std::string GetGeneratorName() const override;

    // --- Batch records -------------------------------------------------------------------------------
    // The chunks of a batch, whatever the number of threads.
    static constexpr int c_nChunks = 24;

    // One twig material: an entry of a material group of "Materials:Twig".
    struct SMaterial
    {
        int m_nMaterialId = 0;
        // The group's ":%d:Weight" curve (not owned; the generator's).
        CSplineProperty* m_pWeightProperty = nullptr;
        OrlBezierSpline m_cTypeSeasonCurve;
        OrlBezierSpline m_cMaterialSeasonCurve;
        // Weight within its material group; 1 for a plain material.
        float m_fGroupWeight = 1.0f;
    };

    // One material's twigs within one chunk. The back skin and buffer of the shared record stay empty.
    struct SDrawCall : dvbatch::SBatchDrawCall
    {
        int m_nAssignedTwigs = 0;
        int m_nBuiltTwigs = 0;
        int m_nFailedAnchors = 0;
        // Marked positions that a selected batch draws with its anchors shown; the twigs record none.
        OrlVec3 m_vAnchorMark{0.0f, 0.0f, 0.0f};
        OrlVec3 m_vAnchorMark2{0.0f, 0.0f, 0.0f};
    };

    struct SChunk
    {
        std::vector<SLocation> m_vLocations;
        std::vector<std::unique_ptr<SDrawCall>> m_vDrawCalls;
        // Index in m_vBranches of the spine of the chunk's first location.
        std::uint32_t m_uiFirstBranch = 0;
    };

    // One twig's spine.
    struct SBranch
    {
        std::vector<CSpineVertex> m_vSpine;
    };

    // What one twig is built from.
    struct SDNA
    {
        OrlVec3 m_vStart{0.0f, 0.0f, 0.0f};
        OrlMatrix3 m_mOrientation{true};
        std::uint32_t m_uiSegments = 0;
        std::uint32_t m_uiRadialSegments = 0;
        float m_fLength = 10.0f;
        float m_fLengthPercent = 0.0f;
        float m_fStartAngle = 0.0f;
        float m_fGravity = 0.0f;
        float m_fRadius = 0.5f;
        float m_fRadiusPercent = 0.0f;
        // The parent's radius at the anchor, which the radius's percent takes.
        float m_fParentRadius = 0.0f;
    };

    // The rings and ring size of every twig of a batch, and what one twig takes of a skin.
    struct STwigShape
    {
        std::uint32_t m_uiRings = 2;
        std::uint32_t m_uiRingSize = 4;
        std::uint64_t Vertices() const { return static_cast<std::uint64_t>(m_uiRings) * m_uiRingSize; }
        std::uint64_t Indices() const
        {
            return 6ull * (static_cast<std::uint64_t>(m_uiRingSize) - 1) *
                   (static_cast<std::uint64_t>(m_uiRings) - 1);
        }
    };
    // Rings from "Segments:Length" (k + 1, at least 2) and the ring size from the stored value of
    // "Segments:Radial" (rounded, plus the seam's duplicate, at least 4).
    static STwigShape ShapeFor(int nLengthSegments, float fRadialSegments);

    CBatchedTwigNode();
    ~CBatchedTwigNode() override;

    // --- Kind questions (the rest as every batched kind: TBatchedKind.h) ----------------------------------
    bool SupportsCollision() override { return false; }
    void ResetGeneratorLightmapScalars(const PropertyList& /*vProperties*/) override {}
    DV_KIND_NO_GENERATOR_BUTTONS;
    // Nothing but the node base's reaction, and not while the node's updates are suppressed.
    void Calculate() override;
    // Twigs give the compiled geometry nothing.
    void GatherExportData(CTreeGeometry& /*cGeometry*/) override {}

    // --- Batch (CBatchedTwigNodePlacement.cpp) ---------------------------------------------------------
    void ComputeBatch() override;
    // The batch below another batched-twig generator: the chunks laid out, no twig placed.
    void ComputeBatchOnBatch(CBatchedTwigNode* pParentBatch);
    void ClearBatch();
    // Built twigs over every draw call.
    int GetBatchCount() override;

    // --- Skins (CBatchedTwigNodeSkin.cpp) ----------------------------------------------------------------
    void SetupMaterials();
    // Builds every placed twig into its draw call's skin, each skin holding exactly what was built. A batch
    // past dvbatch::c_uiMaxBatchVertices builds nothing and reports it.
    void BuildSkins();
    // One twig: its spine of sDna's rings into sBranch and its vertices and indices into cSkin from
    // uiFirstVertex and uiFirstIndex, which must have room for them. pParent gives the size that the
    // length's percent takes; the radius is the absolute one plus its percent of the parent's radius. Every
    // vertex starts as pTemplate (null: opaque white with the default wind record).
    static void ComputeBranch(const SDNA& sDna, SBranch& sBranch, CNode* pParent, std::uint32_t uiFirstVertex,
                              std::uint32_t uiFirstIndex, CSkin& cSkin,
                              const CSkinVertex* pTemplate = nullptr);

    // --- Drawing (CBatchedTwigNodeDraw.cpp) ----------------------------------------------------------------
    void DrawBatch(EDrawType eType, unsigned int& uiCount) override;
    bool UsedBufferIndex(int nBuffer, unsigned int uiIndex, unsigned int& uiMaterial, int& nKind) override;
    void CollectRenderBuffersForAOBatch(std::vector<CTreeBuffer*>& vBuffers, std::vector<int>& vMaterials,
                                        std::vector<bool>& vFlags) override;

    // --- Property bar, icon and drops (CBatchedTwigNodeUi.cpp) ---------------------------------------------
    OrlVec4 GetDefaultBackgroundIconColor(const PropertyList& vProperties) override;
    void BindGeneratorIconTexture(const PropertyList& vProperties) override;
    // Every row but vertex colours.
    bool IsGeneratorPropertyVisible(OrlProperty* pProperty, const PropertyList& vProperties) override;
    void GetFilterGroups(std::vector<SFilterGroup>& vGroups,
                         const std::vector<OrlProperty*>* pProperties) override;
    void DropMaterialOnBatch(int nMaterialId) override;

    // --- Batch state ---------------------------------------------------------------------------------------
    std::vector<SBranch> m_vBranches;
    std::vector<SChunk> m_vChunks;
    std::vector<SMaterial> m_vMaterials;

private:
    // The chunks laid out for the materials, every draw call back to empty, no locations.
    void ResetChunks();
};
