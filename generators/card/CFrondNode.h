#pragma once
// CFrondNode: the node kind of the "Frond" generator. A frond lies along a stretch of its parent's spine:
// every parent sample inside the stretch becomes a row (SSuperVertex), from which a rib grows to either
// side (one more pair per weight layer of the frond's mesh). The skin pass covers the ribs with a grid of
// columns from the tip of one rib through the spine to the tip of the other (or, for a frond whose
// material carries a cut-out mesh, bends that mesh along them), with a back skin when the material has a
// back side. The records are listed once in CFrondNodeRecordList.h; the sources are split by area:
// CFrondNodeRecords.cpp (rows and display order), CFrondNode.cpp (construction, the simple answers, the
// level records), CFrondNodePersist.cpp (documents), CFrondNodeFrame.cpp and CFrondNodeGuides.cpp (the frame
// pass: rows, mesh level, variances, ribs),
// CFrondNodeSpine.cpp (one rib), CFrondNodeSkin.cpp (the ribbed skin), CFrondNodeMesh.cpp (the skin bent
// from a mesh), CFrondNodeLighting.cpp (the lighting adjustments and puffiness), CFrondNodeAnchors.cpp
// (children on the mesh's anchors, season, growth, wind and bones), CFrondNodeLods.cpp (lower levels),
// CFrondNodeExport.cpp (buffers, export chunks, collision input), CFrondNodeUi.cpp (the property bar,
// the wizard and the handles) and CFrondNodeDraw.cpp (the overlays).
//
// Threading: a node's frame and skin passes run on the worker thread that computes the node; they read
// the parent (finished earlier in the compute order), the class-wide tables, the assets and the model,
// and write only this node. Messages go through the calling thread's reporter.

#include "generators/card/CFrondNodeRecordList.h"
#include "generators/kind/HandleMembers.h"
#include "generators/kind/KindLevels.h"
#include "generators/kind/KindTableMembers.h"
#include "generators/kind/TMeshNodeKind.h"

#include "model/node/CSpineVertex.h"
#include "model/node/SCollisionBucket.h"

#include "assets/SMeshInfo.h"
#include "geometry/CSkin.h"
#include "geometry/SBranchWindData.h"

#include "framework/EWindMode.h"
#include "framework/OrlMatrix.h"
#include "framework/OrlVector.h"

#include <cstddef>
#include <cstdint>
#include <map>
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

class CBone;
class CSkinVertex;
class CTreeGeometry;
struct SLocation;

namespace dvkind
{
struct SAnchoredSkin;
} // namespace dvkind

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
    // The display order; false (with an internal error naming strNodeName, the order then the record
    // order) when its length does not match uiRecordCount.
    DV_MESH_KIND_TABLE_MEMBERS;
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
    SLod* GetLod(int nLod) { return dvkind::LevelOf(m_sLod0, m_vLowerLods, nLod); }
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
    // The relative width segments, so many per unit of the widest rib.
    const std::vector<std::string>& GetPerLengthProperties() const override;
    // "Front", "Back", else "Error"; the level's front or back skin, null for any other index.
    std::string GetEditSkinName(int nIndex) override;
    CSkin* GetEditSkin(int nIndex, int nLod) override;
    // The node's frame for every vertex.
    OrlMatrix3 GetBaseTransformForVertex(int nIndex) override;
    // True unless "Collision:Style" is "Knock out others only" or "Nothing".
    bool CanBeKnockedOutByCollision() override;

    // --- Documents -----------------------------------------------------------------------------------
    // The node base's element and, when the node overrides its mesh, "AltOffset".
    void Save(OrlXMLInterface* pXml) override;
    // The node base's element, "AltOffset" (0 when missing); the frame is built again.
    void Load(OrlXMLInterface* pXml) override;

    // --- Frame pass (CFrondNodeFrame.cpp, CFrondNodeGuides.cpp) ----------------------------------------
    // Takes the parent's season offset, start position and frame and builds the guides at level 0; the
    // position is valid when they are built, the skin cleared otherwise.
    void ComputeFrame() override;
    // Rows and ribs on the parent's spine of level nLod (or the nearest coarser level that has one);
    // false when no frond can be built there (with the model message where one applies).
    bool ComputeGuides(CNode* pParent, int nLod);
    // A step of ComputeGuides: the rows from the parent's spine samples s between the boundaries (the
    // samples between them, with samples made at the boundaries between two), each aligned to the forces.
    void AppendAlignedRows(const std::vector<CSpineVertex>& s, float fStart, float fEnd,
                           Dravolith::EWindMode eWindMode);
    // The level of the parent's spine that rows of level nLod lie on: nLod or the nearest coarser level
    // whose spine has samples (pSpine), -1 with pSpine null when none has; bEmpty tells whether a level
    // answered a spine without samples.
    int ParentSpineLevel(CNode* pParent, int nLod, std::vector<CSpineVertex>*& pSpine, bool& bEmpty);
    // Whether the parent answers, for level nLod, its level-0 spine as the frame pass found it
    // (m_vFrameSpine).
    bool OnFrameSpine(CNode* pParent, int nLod);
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
    // A row's two ribs (vOut0 on side false from matFrame0, vOut1 on side true from matFrame1), as two
    // ComputeSpine calls give them; without forces their steps are taken in turns.
    bool ComputeRibPair(std::vector<CSpineVertex>& vOut0, std::vector<CSpineVertex>& vOut1, int nSegments,
                        OrlVec3 vecStart, OrlMatrix3& matFrame0, OrlMatrix3& matFrame1, float fSegmentLength,
                        float t, float fVariance0, float fVariance1, const SBranchWindData& sWind,
                        const OrlVec3& vecRowGrowth, SExtraSpine* pSection);
    // All ribs of cRow, its own pair and those of the first uiSections sections of m_vExtraSpines, as
    // ComputeSpine gives them one after the other; false as soon as one is not built.
    bool ComputeRowRibs(SSuperVertex& cRow, int nSegments, OrlMatrix3& matSecond, OrlMatrix3& matFirst,
                        float fSegmentLength, float t, float fVariance0, float fVariance1,
                        std::size_t uiSections);
    // ComputeSpine's parts: the values taken once, one sample, and the rib's wind level.
    struct SRibGrowth;
    void BeginRib(SRibGrowth& sRib, std::vector<CSpineVertex>& vOut, int nSegments, OrlVec3 vecStart,
                  const OrlMatrix3& matFrame, float fSegmentLength, bool bSide, float t, float fVariance,
                  const SBranchWindData& sWind, const OrlVec3& vecRowGrowth, SExtraSpine* pSection);
    bool StepRib(SRibGrowth& sRib, int i);
    // StepRib's halves before and after its gravity turn, which StartRibStep leaves in sRib, so that ribs
    // grown in turns take their turns together.
    void StartRibStep(SRibGrowth& sRib, int i);
    bool EndRibStep(SRibGrowth& sRib, int i);
    bool FinishRib(SRibGrowth& sRib);

    // --- Skin pass (CFrondNodeSkin.cpp) --------------------------------------------------------------
    void ComputeSkin() override;
    // The ribbed surface into sLod: nLod picks the vertex-edit slot, fLodValue is where "Dynamic
    // LOD:Mesh" is read (0 at full detail).
    void ComputeFrondSkin(SLod& sLod, int nLod, float fLodValue);
    // Empties both skins of sLod and forgets the back skin; on level 0 also the wind scaling of the extras
    // pass. Both skin builds start with it.
    void StartLevelSkins(SLod& sLod, int nLod);
    // A step of ComputeFrondSkin: the triangles (and with bQuads the quads) of a grid of rows by cols
    // vertices, two per cell, on uiPasses sides, the back cells after the front ones with the other winding.
    void WriteFrondGridIndices(CSkin& cSkin, unsigned int rows, unsigned int cols, unsigned int uiPasses,
                               bool bQuads) const;
    // Normal, binormal and tangent turned by the rotation that takes the normal's direction onto
    // vecTarget's; no turn for a zero vector or one of 0.001 degrees or less. An exactly opposite target
    // turns half a turn about an axis perpendicular to the normal.
    static void TurnNormalFrame(CSkinVertex& cVertex, const OrlVec3& vecTarget);
    // The columns across the frond at fLodValue, at least 2; counted in 64 bits.
    std::uint64_t ColumnCount(float fLodValue) const;

    // --- Skin from a mesh (CFrondNodeMesh.cpp) -------------------------------------------------------
    // The mesh of m_nMeshId (the model's default card for -3) bent along the ribs into sLod, with the same
    // arguments as ComputeFrondSkin; both skins stay empty when there is no mesh or its level does not fit.
    void ComputeFrondSkinFromMesh(SLod& sLod, int nLod, float fLodValue);
    // The skin's counts and faces from a mesh level: a back copy after the front one on two sides (the
    // other winding), quads only while the model asks for them, the whole winding reversed for a flipped
    // frond. The faces are checked first: false, with the skin left empty, when an index names no vertex
    // of the level or a list is not whole faces.
    bool SetupSkinForMesh(CSkin& cSkin, const SMeshInfo* pMesh, int nMeshLod, bool bTwoSided);
    // Whether a mesh level can be bent along a frond: its mapping box set, ordered and of height and
    // half-width above 0, its file box (when it has one) ordered and not flat, and at least one vertex;
    // otherwise false with what is wrong in strWhy.
    static bool MeshLevelFits(const SMeshInfo::SLod& sLevel, std::string& strWhy);
    // The mesh a frond with mesh id nMeshId bends and the level it uses at fLodValue: null when there is
    // none; nMeshId -3 (kept) or a level that answers -2 (then nMeshId becomes -3) give the default card.
    const SMeshInfo* MeshForSkin(int& nMeshId, float fLodValue, int& nMeshLod);

    // --- Lighting (CFrondNodeLighting.cpp) -------------------------------------------------------------
    // Normals turned away from the parent's anchor (toward it for a negative amount).
    void ComputeParentPuffiness(SLod& sLod);
    // One fixed turn of every normal frame by "Lighting:Adjustments:Up", ":Right" and ":Out".
    void ApplyLightingAdjustments(SLod& sLod);
    // Normals blended toward the model's global lighting directions with the node's offsets.
    void ComputeGlobalLighting(CSkin& cSkin);

    // --- Children, anchors, growth and season (CFrondNodeAnchors.cpp) -----------------------------------
    // One location per anchor of the mesh level the frond shows whose group matches (0 matches every
    // anchor) and whose percent lies in [fFirst, fLast]; pruned ones are kept with their flag.
    void FillLocationVector(std::vector<SLocation>& vLocations, CGenerator* pGenerator, unsigned int uiSeed,
                            float fFirst, float fLast, int nGroup) override;
    // A child's point and frame on its mesh anchor; anchor -1 is the parent's answer. False (with message
    // 62 for an anchor the mesh or the skin does not hold) when there is no anchor to sit on.
    bool ComputeAnchorPoint(float fPercent, float fAnglePercent, int nAnchorIndex, OrlVec3& vecPosition,
                            OrlMatrix3& matOrientation, OrlMatrix3& matAttachmentFrame, float& fStartDistance,
                            float& fRadiusLimit, CNode::SWeldHints* pHints, unsigned int uiSeedId,
                            CGenerator* pChildGenerator, bool bFlag) override;
    // The point on the ancestor nLevels up where the frond's line leaves it, moved by fOffset.
    OrlVec3 ComputeAnatomicalAnchor(int nLevels, float fOffset);
    // The start offset, the effective season offset, the season lights and the model's season times the
    // time scale, clamped to [0, 1]; both flags false.
    float GetSeasonPercent(bool& bDropped, bool& bBlownAway) override;
    // Rebuilds rows and level 0 for a stage of the growth animation, or hides and clears the frond.
    void ComputeForGrowth() override;
    SGrowthProgress GetGrowthProgress() override;
    // Wind data and colour at a child's anchor (the first vertex's wind for anchor -1); zero, black and
    // message 62 as ComputeAnchorPoint.
    SBranchWindData GetBranchWindData(float fPercent, int nAnchorIndex, unsigned int uiLevel, int& nLevel,
                                      bool bFlag) override;
    OrlVec3 GetVertexColorFromPosition(float fPercent, int nAnchorIndex, bool bFlag,
                                       const OrlVec3& vecPosition) override;
    // The wind level the ribs take above the parent's: in the games mode with its ribs' branch wind on the
    // parent's level + 1 while below 3, in the visual-effects mode likewise while below 5, the parent's own
    // level at the ceiling; -1 otherwise.
    int GetBranchWindLevel() override;
    // --- Wind settings (CFrondNodeWind.cpp) ----------------------------------------------------------------
    // The wind wizard's frond preset on the generator's properties, for the application's wind mode:
    // the family's weight to 1 rising linearly, its cross (and, unless the children make geometry, its
    // boost) growing exponentially, and the ribs' branch wind and weight (0.5 in the effects mode).
    void HandleWindWizardFrondRippleWeight(const PropertyList& vProperties, bool bChildrenMakeGeometry,
                                           bool bWideFlatFronds) const override;
    // The same preset for wind mode nMode.
    static void ApplyWizardPreset(const PropertyList& vProperties, int nMode, bool bChildrenMakeGeometry,
                                  bool bWideFlatFronds);
    // The mode-free ribs records: branch wind on or off, and a full weight rising linearly when on.
    void SetBranchWindEnabledOnFrondRibs(const PropertyList& vProperties, bool bEnabled) override;
    // The version-8 weight and cross copied whole into every wind family's own records.
    void RecoverWindDataFromV8(CGenerator* pGenerator) override;
    // The parent's growth start data.
    bool FetchGrowthStartData(float fPercent, float fAngle, int nAnchorIndex, OrlVec3& vecPosition,
                              OrlMatrix3& matOrientation, OrlVec3& vecGrowth) override;
    // The radius grows to half the widest row, then the children are asked.
    void ComputeSecondaryWindAnchor(OrlVec3& vecSum, int& nCount, OrlVec4& vecAnchor,
                                    float& fRadius) override;
    // The parent's bone at the percent; 0 without a parent.
    int GetBoneIDForPercent(float fPercent, int nIndex) override;
    // With bApply on a visible node, level 0's first two wind words divided by fScale, once per skin build
    // and only for a scale above 0; then the children. Nothing for a hidden generator.
    void ComputeExtra(CBone* pBone, float fScale, bool bApply) override;

    // --- Levels of detail and export (CFrondNodeLods.cpp, CFrondNodeExport.cpp) ------------------------
    void PrepareForLods(int nCount) override;
    // Level nLod built from the parent's spine of that level, from a copy of the rows: level 0's rows,
    // mesh, widths and extents are what they were. A level that cannot be built is dead and empty.
    void ComputeLodSkin(int nLod, float fValue, bool bCollapse, const OrlVec3& vecValue, float fGrowScale,
                        float fNextGrowScale, bool bFlag) override;
    bool IsLodDead(int nLod) override { return dvkind::LevelDead(GetLod(nLod)); }
    void GetLodSkins(std::vector<CSkin*>& vSkins) override;
    void GetRenderedSkins(int nLod, std::vector<CSkin*>& vSkins, bool bIncludeHidden) override;
    void FillTreeBuffers(int nBuffer, int nLod, int nSlot, int nSlotCount, bool bForce) override;
    // One "Fronds" chunk per skin of the level with indices, the back skin's with the back flag; bones by
    // the rows' percents on a parent branch that has bones, else the parent's bone at the frond's start.
    void GatherExportData(CTreeGeometry& cGeometry) override;

    // --- Editing hooks (CFrondNodeUi.cpp) ----------------------------------------------------------
    // Whether the property bar shows record nRecord (named strName) of the generator: no "Vertex Color:"
    // row without the model's vertex colours, no mode-free wind row, the wind rows of eMode's family only,
    // and the lighting rows of the chosen style only.
    static bool IsRecordShown(int nRecord, const std::string& strName, bool bVertexColors,
                              Dravolith::EWindMode eMode, int nLightingStyle);
    bool IsGeneratorPropertyVisible(OrlProperty* pProperty, const PropertyList& vProperties) override;
    // The node's own rows by the same rules (with the node's own lighting style and no vertex-colour rule),
    // and never the node base's child count.
    bool IsPropertyVisible(OrlProperty* pProperty) const override;
    void GetFilterGroups(std::vector<SFilterGroup>& vGroups,
                         const std::vector<OrlProperty*>* pProperties) override;
    bool IsPropertyButton(OrlProperty* pProperty) const override;
    bool IsGeneratorPropertyButton(OrlProperty* pProperty, const PropertyList& vProperties) override;
    // "Edit global settings..." selects the model's light with the bar on its global settings; nothing
    // while a document loads or an undo runs.
    void ButtonPressed(OrlProperty* pProperty) override;
    void GeneratorButtonPressed(OrlProperty* pProperty, const PropertyList& vProperties) override;
    void GrowthWizard(const PropertyList& vProperties, bool bInPlace, int nUnused) override;
    // One record under the material's name (the generator's without a material): the frame, no place.
    void GetInstanceInfo(std::map<std::string, std::vector<SWorldBuildingData>>& mapInstances) override;

    // --- Collision input (CFrondNodeExport.cpp) ---------------------------------------------------------
    // The collision settings as the last skin pass read them: the collision pass runs on its own thread
    // and reads these, never the properties the interface may be editing.
    struct SCollisionValues
    {
        int m_nStyle = 0;
        float m_fWeight = 0.0f;
        float m_fPivotThreshold = 0.0f;
        bool m_bRemoveDescendants = false;
    };
    void TakeCollisionValues();
    // Level 0's drop, filed under the start position of the frond's third ancestor up ((0, 0, 0) with
    // fewer ancestors); none for a hidden, culled, pruned or deleted frond, style "Nothing" or no skin.
    void PrepareForCollisions(CollisionBuckets& mapBuckets, bool bRestore) override;
    // Level 0's front skin zeroed; the children too with "Collision:Also remove descendants". Called
    // where the collision pass applies its result, on the thread that draws.
    void CollisionKill() override;

    // --- Handles (CFrondNodeUi.cpp) -------------------------------------------------------------------
    static constexpr int c_nHandles = 4;
    // "Roll", "Width scale", "Fold" and "Curl" at the frond's tip, from the current rows and values.
    DV_KIND_HANDLE_MEMBERS;

    // --- Drawing (CFrondNodeDraw.cpp) ----------------------------------------------------------------
    // The lighting normals, vertex frames, the puffiness anchor and the ribs of a selected frond, then
    // with bDrawBase the children's.
    void DrawImmediateModeExtras(bool bDrawBase, int nLod, EHintFlags eHints,
                                 const OrlCameraDescription* pCamera) override;
    void DrawImmediateModeIndicator(int nLod) override;
    // Every row's ribs and section ribs, over the scene, for a selected frond or the model's helper node.
    void DrawRibs();

    // --- State ---------------------------------------------------------------------------------------
    SCollisionValues m_sCollision;
    // The skins went to the render buffers in the last fill.
    bool m_bBuffersFilled = false;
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
    // The steps of ComputeFrondSkinFromMesh (CFrondNodeMesh.cpp).
    struct SMeshSkinBuild;

    // The tail of both skin builders: the back skin from the front one, smoothing with (for a mesh) the
    // parent's puffiness and the lighting, and the node's vertex edits of both skins.
    void MakeBackSkin(SLod& sLod);
    void SmoothAndLight(SLod& sLod, bool bPuffiness);
    void ApplyVertexEdits(SLod& sLod, int nLod);
    // Level 0's skin as its children's anchors read it (the last two corners swapped for a flipped frond;
    // message 62 for an anchor the level or the skin does not hold), with the mesh level it was built
    // from; no level when children have nothing to sit on.
    dvkind::SAnchoredSkin AnchoredSkin();

    // Level 0's wind words have been divided by the extras pass's scale since the skin was built.
    bool m_bWindScaled = false;
    // Clear() when the guides of level 0 fail; guides built for a lower level free nothing, since the
    // level being built is held by its caller.
    void ClearLevelZero(int nLod);
    // Empties the rows, keeping them (with their ribs' storage) for the next frame pass.
    void DropRows();
    // The last rows given up, and the rows' samples while a frame pass lays them out.
    std::vector<SSuperVertex> m_vSpareRows;
    std::vector<CSpineVertex> m_vRowSamples;
    // The rows the last lower level was built on, kept for the next one built (every level lays its rows
    // out anew in them, so one set serves all levels), and level 0's sections while a lower level draws
    // its own.
    std::vector<SSuperVertex> m_vLodRows;
    std::vector<SExtraSpine> m_vKeptSections;
    // A copy of the parent's spine that the last frame pass built a mesh frond's rows on; empty for other
    // rows (a ribbed frond's, the growth pass's, none). A lower level that finds the same spine there
    // is built over these rows.
    std::vector<CSpineVertex> m_vFrameSpine;
    // The curl and gravity curves at the rib percents i / (segments - 1), read once while a frame pass
    // grows its ribs (and empty at every other time): all ribs of a frond have their samples there.
    std::vector<float> m_vRibCurl;
    std::vector<float> m_vRibGravity;
};
