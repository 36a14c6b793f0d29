#pragma once
// CFrondNode: the node kind of the "Frond" generator. A frond lies along a stretch of its parent's spine:
// every parent sample inside the stretch becomes a row (SSuperVertex), from which a rib grows to either
// side (one more pair per weight layer of the frond's mesh). The skin pass covers the ribs with a grid of
// columns from the tip of one rib through the spine to the tip of the other (or, for a frond whose
// material carries a cut-out mesh, bends that mesh along them), with a back skin when the material has a
// back side. The records are listed once in CFrondNodeRecordList.h; the sources are split by area:
// CFrondNodeRecords.cpp (rows and display order), CFrondNode.cpp (construction, the simple answers, the
// level records, documents), CFrondNodeGuides.cpp (the frame pass: rows, mesh level, variances, ribs),
// CFrondNodeSpine.cpp (one rib), CFrondNodeSkin.cpp (the ribbed skin), CFrondNodeLighting.cpp (the
// lighting adjustments and puffiness).
//
// Threading: a node's frame and skin passes run on the worker thread that computes the node; they read
// the parent (finished earlier in the compute order), the class-wide tables, the assets and the model,
// and write only this node. Messages go through the calling thread's reporter.

#include "generators/card/CFrondNodeRecordList.h"
#include "generators/kind/TMeshNodeKind.h"

#include "model/node/CSpineVertex.h"

#include "assets/SMeshInfo.h"
#include "geometry/CSkin.h"
#include "geometry/SBranchWindData.h"

#include "framework/EWindMode.h"
#include "framework/OrlMatrix.h"
#include "framework/OrlVector.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// out = a + (b - a) t as the frond's rows take it: CSpineVertex::Lerp for every blended word, a's ring
// range, frond range 0 and 0, and out's own colour, first index and flags kept.
void LerpSpineVertices(CSpineVertex& out, const CSpineVertex& a, const CSpineVertex& b, float t,
                       Dravolith::EWindMode eMode);
// How LerpSpine reads a spine at a percent: nothing, a copy of one sample, or the blend of sample
// m_uiFirst and the next at m_fT. Spines whose samples lie at the same percents read alike.
struct SSpineTap
{
    enum EKind
    {
        NONE,
        COPY,
        BLEND
    };
    EKind m_eKind = NONE;
    std::size_t m_uiFirst = 0;
    float m_fT = 0.0f;
};
SSpineTap PlanSpineTap(const std::vector<CSpineVertex>& vSpine, float fPercent);
// The spine at fPercent: the first sample at 0, the last at 1, beyond 1 extrapolated along the last
// segment (t = ((percent - 1) × length + d) / d, d the last segment's length; 1 when d is 0), otherwise
// the segment that holds the percent and has length. Fewer than 2 samples, or a percent below the
// first, leave out unchanged.
void LerpSpine(CSpineVertex& out, const std::vector<CSpineVertex>& vSpine, float fPercent,
               Dravolith::EWindMode eMode);

class CSkinVertex;

class CFrondNode : public TMeshNodeKind<CFrondNode, 0 DV_FROND_RECORDS(DV_KIND_RECORD_ONE)>
{
public:
    // --- Records -------------------------------------------------------------------------------------
    enum EProperties
    {
        DV_FROND_RECORDS(DV_KIND_RECORD_INDEX) NUM_RECORDS
    };
    static_assert(NUM_RECORDS == 94 && NUM_RECORDS == c_nRecords, "the frond has 94 records");

    // The three seed streams.
    enum ESeeds
    {
        SEED_LEAVES = 0,
        SEED_LOD,
        SEED_VERTEX_COLORS,
        NUM_SEEDS
    };

    // The most vertices one node's skins, or samples its ribs, may hold (as a spine part's rings), so
    // that every count stays far inside 32 bits; a frond that needs more builds nothing and says so on
    // the console.
    static constexpr std::uint64_t c_ullMaxVertices = 1ull << 26;
    // The most rib samples one node's rows may hold: a sample takes about 170 bytes, so that the ribs of
    // a node stay under 200 MB whatever "Segments:Accuracy" asks.
    static constexpr std::uint64_t c_ullMaxRibSamples = 1ull << 20;

    // --- Kind identity -------------------------------------------------------------------------------
    static ORL_GUID ClassId();
    static ORL_GUID GeneratorGuid();
    // "Frond".
    static const char* TypeName();
    // Seed names, records, display order and name map.
    static void FillKindTables(SNodeKindTables& sTables);
    static const dvkind::SKindRecordRow* RecordRows();
    static const dvkind::SMeshKindTraits& MeshTraits();
    // The display order; false (with an internal error naming strNodeName, the order then the record
    // order) when its length does not match uiRecordCount.
    static bool BuildPropertyOrder(std::vector<int>& vOrder, std::size_t uiRecordCount,
                                   const std::string& strNodeName);
    // "Random Seeds:Fronds" for seed 0; empty (the seed's own name shows) for the others.
    std::string GetSeedDisplayName(int nIndex) override;

    // --- Rows, sections and levels -------------------------------------------------------------------
    // One row of the frond: the parent's spine sample (its percent re-expressed over the frond) with the
    // ribs grown from it. A rib's samples run from the spine (percent 0) to its tip (percent 1).
    struct SSuperVertex : public CSpineVertex
    {
        // The row's percent along the parent's spine.
        float m_fParentPercent = 0.0f;
        // The rib turned +90 degrees about the row's X axis, and the one turned -90 degrees.
        std::vector<CSpineVertex> m_vRib1;
        std::vector<CSpineVertex> m_vRib0;
        // One rib per mesh section on either side.
        std::vector<std::vector<CSpineVertex>> m_vExtraRibs1;
        std::vector<std::vector<CSpineVertex>> m_vExtraRibs0;
    };

    // The shape variance of one mesh section: drawn variances, then the copied offsets.
    struct SExtraSpine
    {
        float m_fGravityVariance = 0.0f;
        float m_fFoldVariance = 0.0f;
        float m_fCurlVariance = 0.0f;
        float m_fRollVariance = 0.0f;
        float m_fGravityOffset = 0.0f;
        float m_fFoldOffset = 0.0f;
        float m_fCurlOffset = 0.0f;
        float m_fRollOffset = 0.0f;
    };

    // One level of detail.
    struct SLod
    {
        // The front skin (material m_nMaterialId) and the back skin (m_nBackMaterialId, used while
        // m_bHasBackSkin holds).
        CSkin m_cSkin;
        CSkin m_cBackSkin;
        // The level renders and exports nothing.
        bool m_bDead = false;
    };

    CFrondNode();
    ~CFrondNode() override;

    // Level nLod: 0 is the node's own record, n the entry n - 1 of the lower levels; null outside them.
    SLod* GetLod(int nLod);
    // Level 0's front skin emptied (storage kept) and the lower levels dropped.
    void Clear();
    // The levels there are.
    int LodCount() const { return 1 + static_cast<int>(m_vLowerLods.size()); }

    // --- Kind questions ------------------------------------------------------------------------------
    bool IsFrond() const override { return true; }
    bool IsAutoGenerated() const override { return true; }
    bool CanHaveChildren() const override { return true; }
    bool CausesAutoComputes() const override { return true; }
    bool ShouldGeneratorSyncMaterials(const PropertyList& /*vProperties*/) override { return true; }
    bool UsesGenerationAnchors() const override { return true; }
    float GetAutoGeneratedPositionPercent() override { return 0.0f; }
    int ArtDirectorSupport() override { return 0; }
    bool DoesGeneratorRepresentLeaves(const PropertyList& /*vProperties*/) const override { return false; }
    bool SupportsCollision() override { return true; }
    int GetLodGroup() const override { return 3; }
    bool CanBeVertexEdited() const override { return true; }
    int GetNumEditSkins() override { return 2; }
    bool SupportsGlobalLighting() const override { return true; }
    int GetMeshId() override { return m_nMeshId; }
    int GetMeshPropertyIndex() override { return -1; }
    // "Dynamic LOD:Weight".
    float GetLodWeight() override;
    // The last row's distance along the parent's spine times m_fMaxRibExtent; 0 without rows.
    float GetSize() override;
    // The surface area of level 0's front skin.
    float GetArea() override;
    // "Front", "Back", else "Error"; the level's front or back skin, null for any other index.
    std::string GetEditSkinName(int nIndex) override;
    CSkin* GetEditSkin(int nIndex, int nLod) override;
    // The node's frame for every vertex.
    OrlMatrix3 GetBaseTransformForVertex(int nIndex) override;
    // No child is placed on a frond yet: false.
    bool ComputeAnchorPoint(float fPercent, float fAnglePercent, int nAnchorIndex, OrlVec3& vecPosition,
                            OrlMatrix3& matOrientation, OrlMatrix3& matAttachmentFrame, float& fStartDistance,
                            float& fRadiusLimit, CNode::SWeldHints* pHints, unsigned int uiSeedId,
                            CGenerator* pChildGenerator, bool bFlag) override;
    // True unless "Collision:Style" is "Knock out others only" or "Nothing".
    bool CanBeKnockedOutByCollision() override;

    // --- Documents -----------------------------------------------------------------------------------
    // The node base's element and, when the node overrides its mesh, "AltOffset".
    void Save(OrlXMLInterface* pXml) override;
    // The node base's element, "AltOffset" (0 when missing); the frame is built again.
    void Load(OrlXMLInterface* pXml) override;

    // --- Frame pass (CFrondNodeGuides.cpp) -------------------------------------------------------------
    // Takes the parent's season offset, start position and frame and builds the guides at level 0; the
    // position is valid when they are built, the skin cleared otherwise.
    void ComputeFrame() override;
    // Rows and ribs on the parent's spine of level nLod (or the nearest coarser level that has one);
    // false when no frond can be built there (with the model message where one applies).
    bool ComputeGuides(CNode* pParent, int nLod);
    // Turns a row frame about its Z axis toward the node's forces by "Forces:Align:Amount".
    void AlignRibsToForces(OrlMatrix3& matFrame, const OrlVec3& vecPosition);
    // The level of pMesh to use at the "Dynamic LOD:Mesh" value fValue, or -2 when the frond shows no
    // mesh at the model's resolution. A mesh without levels counts as no mesh.
    int GetMeshIndex(const SMeshInfo* pMesh, float fValue);
    // The choice of GetMeshIndex from its inputs: the index record, the resolution curve's value (the
    // node's for a missing or three-level mesh, the generator's otherwise), whether the generator is a
    // topological leaf.
    static int ChooseMeshIndex(const SMeshInfo* pMesh, int nIndex, float fResolution, bool bTopologicalLeaf,
                               float fValue);
    // Whether the frond is mirrored: the node's "Material:Flip" edit, else not with the generator's
    // false, else at random, alike for the siblings of one parent.
    bool IsFlipped();
    // uiCount sections, each drawing its gravity, fold, curl and roll variances in that order from one
    // stream seeded uiSeed within ±afAmounts (in that order), pulled toward their ends by fFavor, and
    // taking afOffsets.
    static void DrawSections(std::vector<SExtraSpine>& vSections, std::size_t uiCount, unsigned int uiSeed,
                             const float afAmounts[4], const float afOffsets[4], float fFavor);
    // The weight of vertex uiVertex in layer nLayer of a mesh level: 0 for a layer or vertex the level
    // does not have.
    static float LayerWeight(const SMeshInfo::SLod& sLevel, int nLayer, std::size_t uiVertex);

    // --- One rib (CFrondNodeSpine.cpp) ---------------------------------------------------------------
    // The rib of one row: nSegments samples from vecStart, fSegmentLength apart, grown from matFrame
    // under roll, fold, curl, gravity, the forces, collision and growth; then its own wind level. False
    // when the frond must not be built (a blocked rib, with the skin cleared, or a geometry force that is
    // not ready).
    bool ComputeSpine(std::vector<CSpineVertex>& vOut, int nSegments, OrlVec3 vecStart, OrlMatrix3& matFrame,
                      float fSegmentLength, bool bSide, float t, float fVariance,
                      const SBranchWindData& sWind, const OrlVec3& vecRowGrowth, SExtraSpine* pSection);

    // --- Skin pass (CFrondNodeSkin.cpp) --------------------------------------------------------------
    void ComputeSkin() override;
    // The ribbed surface into sLod: nLod picks the vertex-edit slot, fLodValue is where "Dynamic
    // LOD:Mesh" is read (0 at full detail).
    void ComputeFrondSkin(SLod& sLod, int nLod, float fLodValue);
    // Normal, binormal and tangent turned by the rotation that takes the normal's direction onto
    // vecTarget's; no turn for a zero vector or one of 0.001 degrees or less. An exactly opposite target
    // turns half a turn about an axis perpendicular to the normal.
    static void TurnNormalFrame(CSkinVertex& cVertex, const OrlVec3& vecTarget);
    // The columns across the frond at fLodValue, at least 2; counted in 64 bits.
    std::uint64_t ColumnCount(float fLodValue) const;

    // --- Lighting (CFrondNodeLighting.cpp) -------------------------------------------------------------
    // Normals turned away from the parent's anchor (toward it for a negative amount).
    void ComputeParentPuffiness(SLod& sLod);
    // One fixed turn of every normal frame by "Lighting:Adjustments:Up", ":Right" and ":Out".
    void ApplyLightingAdjustments(SLod& sLod);
    // Normals blended toward the model's global lighting directions with the node's offsets.
    void ComputeGlobalLighting(CSkin& cSkin);

    // --- State ---------------------------------------------------------------------------------------
    std::vector<SExtraSpine> m_vExtraSpines;
    SLod m_sLod0;
    // Levels 1 .. n - 1.
    std::vector<SLod> m_vLowerLods;
    // The front material (-9: none passed the season test; -1 until the first frame pass), its back
    // material, and the cut-out mesh (0 none: the ribbed skin; -3 the model's default geometry).
    int m_nMaterialId = -1;
    int m_nBackMaterialId = -1;
    int m_nMeshId = -1;
    std::vector<SSuperVertex> m_vSuperVertices;
    // The largest row width (both ribs) of the last frame pass.
    float m_fMaxRibExtent = 0.0f;
    bool m_bFlipped = false;
    bool m_bHasBackSkin = false;
    // Set while the growth pass recomputes guides and skin; cleared by every frame pass.
    bool m_bComputingForGrowth = false;

private:
    // Empties the rows, keeping them (with their ribs' storage) for the next frame pass.
    void DropRows();
    // The last rows given up, and the rows' samples while a frame pass lays them out.
    std::vector<SSuperVertex> m_vSpareRows;
    std::vector<CSpineVertex> m_vRowSamples;
};
