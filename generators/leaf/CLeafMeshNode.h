#pragma once
// CLeafMeshNode: the node kind of the "Leaf Mesh" generator. Each node is one leaf: a mesh asset (or the
// model's built-in card) placed on its parent, oriented, sized, deformed and lit. The records are listed
// once in CLeafMeshNodeRecordList.h; the sources are split by area: CLeafMeshNodeRecords.cpp (rows and
// display order), CLeafMeshNode.cpp (construction, the simple answers, the level records),
// CLeafMeshNodeFrame.cpp (the frame pass and the orientation services), CLeafMeshNodeSkin.cpp (the skin
// pass and the skin builder), CLeafMeshNodeLighting.cpp (the lighting), CLeafMeshNodeDraw.cpp
// (drawing: the lighting normals and the render buffers), CLeafMeshNodePersist.cpp (document element).
//
// Threading: a node's frame and skin passes run on the worker thread that computes the node; they read
// the parent, the class-wide tables, the mesh assets and the model, and write only this node. The static
// services write only what they are handed.

#include "generators/kind/HandleMembers.h"
#include "generators/kind/KindLevels.h"
#include "generators/kind/TMeshNodeKind.h"
#include "generators/leaf/CLeafMeshNodeRecordList.h"

#include "model/node/SCollisionBucket.h"
#include "model/node/SLightingData.h"
#include "model/node/STimelineData.h"

#include "assets/SMeshInfo.h"
#include "geometry/CSkin.h"
#include "geometry/SBranchWindData.h"

#include "framework/EWindMode.h"
#include "framework/OrlMatrix.h"
#include "framework/OrlVector.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

class CNodeModelHost;
class CTreeGeometry;
class OrlBezierSpline;

// out = m × v, with m's nine floats taken row after row: out.x = m[0]·v.x + m[3]·v.y + m[6]·v.z, ...
void MultiplyAndAssignVec3Mat3(OrlVec3& vecOut, const OrlVec3& vecIn, const OrlMatrix3& matFrame);

class CLeafMeshNode : public TMeshNodeKind<CLeafMeshNode, 0 DV_LEAF_MESH_RECORDS(DV_KIND_RECORD_ONE)>
{
public:
    // --- Records -------------------------------------------------------------------------------------
    enum EProperties
    {
        DV_LEAF_MESH_RECORDS(DV_KIND_RECORD_INDEX) NUM_RECORDS
    };
    static_assert(NUM_RECORDS == 122 && NUM_RECORDS == c_nRecords, "the leaf mesh has 122 records");

    // The three seed streams.
    enum ESeeds
    {
        SEED_LEAVES = 0,
        SEED_LOD,
        SEED_VERTEX_COLORS,
        NUM_SEEDS
    };

    // --- Kind identity -------------------------------------------------------------------------------
    static ORL_GUID ClassId();
    static ORL_GUID GeneratorGuid();
    // "Leaf Mesh".
    static const char* TypeName();
    // Seed names, records, display order and name map.
    static void FillKindTables(SNodeKindTables& sTables);
    static const dvkind::SKindRecordRow* RecordRows();
    static const dvkind::SMeshKindTraits& MeshTraits();
    // The display order; false (with an internal error naming strNodeName) when its length does not
    // match uiRecordCount.
    static bool BuildPropertyOrder(std::vector<int>& vOrder, std::size_t uiRecordCount,
                                   const std::string& strNodeName);
    // "Leaf mesh".
    std::string GetGeneratorName() const override;

    // --- Level records -------------------------------------------------------------------------------
    struct SLod
    {
        CSkin m_cFrontSkin;
        CSkin m_cBackSkin;
        // The mesh-asset level the skins were built from.
        int m_nMeshLod = 0;
        // The leaf draws nothing at this level.
        bool m_bDead = false;
    };

    CLeafMeshNode();
    ~CLeafMeshNode() override;

    // Level nLod: 0 is the node's own record, the others the array of the last PrepareForLods. Null
    // outside the levels.
    SLod* GetLod(int nLod);
    // Both skins cleared, mesh level 0, not dead.
    static void Clear(SLod& sLod);
    // The mesh-asset level for a mesh-index value fX (see the source), or -2 for the built-in card. A mesh
    // without levels counts as no mesh.
    int GetMeshIndex(const SMeshInfo* pMesh, bool bSimpleCard, float fX);
    // The same choice from its inputs: the resolution value fResolution (0..1), the level offset, whether
    // the card may replace the asset, and the mesh's level vertex counts (null: no mesh).
    static int ChooseMeshIndex(const SMeshInfo* pMesh, bool bSimpleCard, bool bTopologicalLeaf,
                               float fResolution, int nOffset, float fX);

    // --- Kind questions ------------------------------------------------------------------------------
    bool CanHaveChildren() const override { return true; }
    bool CausesAutoComputes() const override { return true; }
    bool UsesGenerationAnchors() const override { return true; }
    bool IsLeaf() const override { return true; }
    bool SupportsCollision() override { return true; }
    ECollisionSphere GetCollisionSphere() const override { return ECollisionSphere::PLACE_AND_SIZE; }
    bool SupportsGlobalLighting() const override { return true; }
    bool ShouldGeneratorSyncMaterials(const PropertyList& /*vProperties*/) override { return true; }
    bool DoesGeneratorRepresentLeaves(const PropertyList& /*vProperties*/) const override { return true; }
    int ArtDirectorSupport() override { return 0; }
    int GetMeshPropertyIndex() override { return REC_TYPE; }
    int GetMeshId() override { return m_nMeshId; }
    float GetSize() override { return m_fLeafSize; }
    // π (size / 2)².
    float GetArea() override;
    // The leaf position and a third of its size.
    OrlVec4 GetPositionAndSize(bool bGlobal, bool bWithChildren) override;
    // The start data's radius limit; the out value is left alone.
    float GetRadiusLimitFromPosition(float fPercent, unsigned int uiSeedId, float& fSecondLimit) override;
    bool HasReversedWinding() override { return m_bWindingFlipped; }
    int GetAlignStyle() override;
    float GetForceAlignValue() override;
    bool ShouldMatchAlignToBranchParent() override;
    // Unit Y, unit Z, count 1.
    void GetAlignVectors(OrlVec3& vecFirst, OrlVec3& vecSecond, int& nCount) const override;
    // Maps the index of a saved edit whose property name is no longer known onto today's records.
    int RecoverCorruptedNodeEditIndex(int nIndex) override;
    void ComputeLodValues(const CGenerator* pGenerator, const PropertyList& vProperties) override;

    // --- Children on mesh anchors (CLeafMeshNodeAnchors.cpp) -----------------------------------------
    // One location per anchor of the leaf's mesh level (its oriented anchors when it has any) of the
    // asked type inside first..last; pruned ones flagged.
    void FillLocationVector(std::vector<SLocation>& vLocations, CGenerator* pGenerator, unsigned int uiSeed,
                            float fFirst, float fLast, int nAnchorType) override;
    // The point and frame of anchor nAnchorIndex on the level-0 skin; the parent's answer for -1.
    bool ComputeAnchorPoint(float fPercent, float fAnglePercent, int nAnchorIndex, OrlVec3& vecPosition,
                            OrlMatrix3& matOrientation, OrlMatrix3& matAttachmentFrame, float& fStartDistance,
                            float& fRadiusLimit, CNode::SWeldHints* pHints, unsigned int uiSeedId,
                            CGenerator* pChildGenerator, bool bFlag) override;

    // --- Drawing and export (CLeafMeshNodeDraw.cpp, CLeafMeshNodeExport.cpp) ---------------------------
    // The level's front skin, and the back skin with a back material, handed to the generator's buffers:
    // stage 8 for the first wind group of the effects mode, 10 otherwise.
    void FillTreeBuffers(int nBuffer, int nLod, int nSlot, int nSlotCount, bool bForce) override;
    // The level's front skin as one leaf chunk, the back skin with the back material as a second.
    void GatherExportData(CTreeGeometry& cGeometry) override;
    // One instance under the generator's name, or the leaf material's.
    void GetInstanceInfo(std::map<std::string, std::vector<SWorldBuildingData>>& mapInstances) override;
    // The colour of the level-0 skin at mesh anchor nAnchor, black without one (message 62 for an index
    // past the anchors).
    OrlVec3 GetVertexColorFromPosition(float fPercent, int nAnchor, bool bFlag,
                                       const OrlVec3& vecPosition) override;
    // A channel value as a colour byte: 255 from 1 up, 0 from 0 down, rounded between.
    static std::uint8_t ColorByte(float fValue);

    // --- Levels of detail (CLeafMeshNodeLods.cpp) ------------------------------------------------------
    void PrepareForLods(int nCount) override;
    void ComputeLodSkin(int nLod, float fLodValue, bool bDead, const OrlVec3& vecCentre, float fSizeA,
                        float fSizeB, bool bFlag) override;
    // LOD 0's front skin.
    void GetLodSkins(std::vector<CSkin*>& vSkins) override;
    void GetRenderedSkins(int nLod, std::vector<CSkin*>& vSkins, bool bFrontOnly) override;
    float GetLodWeight() override;
    int GetLodGroup() const override { return 2; }
    // A level the node does not have counts as dead.
    bool IsLodDead(int nLod) override { return dvkind::LevelDead(GetLod(nLod)); }

    // --- Wind (CLeafMeshNodeWind.cpp) --------------------------------------------------------------------
    // The records of a wind mode's weight, cross and lock (-1: the mode has none).
    struct SWindRecords
    {
        int m_nWeight = -1;
        int m_nCross = -1;
        int m_nLock = -1;
    };
    static SWindRecords WindRecords(Dravolith::EWindMode eMode);
    // 1 or 2: "Wind:VFX:Group" + 1 in the effects mode, 1 in every other.
    int GetWindGroup(Dravolith::EWindMode eMode);
    SBranchWindData GetBranchWindData(float fPercent, int nAnchor, unsigned int uiSeedId, int& nLevel,
                                      bool bTip) override;
    // A locked child's weight and random value from this leaf's skin at its anchor; the anchor and the
    // direction from the topmost leaf mesh of the chain.
    void ProcessMeshWind(int nAnchor, bool bTakeWeight, OrlVec3& vecAnchor, float& fWeight, float& fDirection,
                         float& fRandom) override;
    void ComputeSecondaryWindAnchor(OrlVec3& vecSum, int& nCount, OrlVec4& vecAnchor,
                                    float& fLargestExtent) override;
    void ResetWindWeightsForGenerator(const PropertyList& vProperties) override;
    void ResetWindWeightOffsetsForNode() override;
    void HandleWindWizardLeafWindGroup(const PropertyList& vProperties, int nGroup, bool bFlag) override;
    // Copies the version-8 wind settings into the per-mode records; false without the old lock.
    bool RecoverWindFromV8(CGenerator* pGenerator);
    void RecoverWindDataFromV8(CGenerator* pGenerator) override { RecoverWindFromV8(pGenerator); }
    int GetWindWeightPropertyIndex() const override { return REC_WIND_SCALAR; }

    // --- Frame -----------------------------------------------------------------------------------------
    void ComputeFrame() override;
    // The leaf's size, position, fall, orientation, force alignment, weld, removal tests, colour and sink;
    // false removes the leaf.
    bool ComputeLeafMeshBasics(OrlMatrix3& matFrame, float fSeasonPercent, OrlVec3& vecUp);
    // A step of ComputeLeafMeshBasics: a leaf on the ground falls along the season wind and its spread onto
    // the nearest geometry force (vecUp its normal) or, without one, onto the plane z = 0; false when it
    // finds no ground or a slope too steep.
    bool FallToTheGround(OrlVec3& vecUp);
    bool IsFlipped();
    void CorrectLeafOrientationBug(OrlMatrix3& matFrame, int nAnchorIndex) override;
    // The node's extents: the leaf position grown by the mesh's reach at the leaf's size.
    void SetActualExtents();

    // Orientation services of the leaf kinds (the batched-leaf and card kinds call them).
    static void AddLocalOrientation(OrlMatrix3& matFrame, float fSkyInfluence, float fFold, float fAlign,
                                    float fFace, bool bReversed, const OrlVec3& vecFoldReference);
    static void AddSensitivityOrientation(OrlMatrix3& matFrame, float fSky, float fParentAmount,
                                          const OrlVec3& vecStart, float fSize, const OrlVec3& vecAnchor,
                                          bool bFirstOnly);
    static void AddFinalAdjustmentOrientation(OrlMatrix3& matFrame, float fUp, float fRight, float fOut,
                                              float fDroop, bool bReversed, bool bFirstOnly);

    // --- Skin ------------------------------------------------------------------------------------------
    // A profile taken once for many evaluations: the generator's curve and the node's own curve of the
    // property, as COffsetProperty::EvaluateProfile reads them. Without either curve the profile is 1.
    struct SProfileCurves
    {
        OrlBezierSpline* m_pGenerator = nullptr;
        OrlBezierSpline* m_pNode = nullptr;
        float Evaluate(float fX) const;
        // Either curve is there.
        bool IsSet() const { return m_pGenerator != nullptr || m_pNode != nullptr; }
    };

    // The vertex noise of one mesh level, kept with what it was worked out from: the level, its vertex
    // count, the noise seed, the noise scale (by its bits) and the cross turn. The noise depends on
    // nothing else but the level's points, so a growing leaf takes it from one frame to the next; the
    // skin pass, which runs again whenever the mesh asset changes, always works it out anew.
    struct SKeptNoise
    {
        // The values were worked out from these inputs.
        bool Holds(const SMeshInfo::SLod* pLevel, std::size_t uiCount, int nSeed, float fScale,
                   bool bCross) const;
        void Keep(const SMeshInfo::SLod* pLevel, std::size_t uiCount, int nSeed, float fScale, bool bCross);

        const SMeshInfo::SLod* m_pLevel = nullptr;
        std::size_t m_uiCount = 0;
        int m_nSeed = 0;
        float m_fScale = 0.0f;
        bool m_bCross = false;
        // One value per vertex of the level, as the noise source answers it (before its amplitude).
        std::vector<float> m_vValues;
    };

    // The profiles of one mesh level's vertices that depend on the vertex alone, kept with what they were
    // worked out from: the level, its vertex count, which profiles were taken and the revisions of their
    // curves. Per vertex: the vertex amount's and the wind weight's profiles at its distance scale and
    // the wind cross profile at its distance across. Like the vertex noise, a growing leaf takes them from
    // one frame to the next and the skin pass always works them out anew.
    struct SKeptProfiles
    {
        enum EProfile : unsigned int
        {
            PROFILE_AMOUNT = 1u,
            PROFILE_WEIGHT = 2u,
            PROFILE_CROSS = 4u
        };
        // The profiles taken (EProfile bits) and the revisions of the generator's and the node's curve of
        // each, in the order amount, weight, cross (0: no curve).
        struct SKey
        {
            unsigned int m_uiProfiles = 0;
            std::uint64_t m_auiRevisions[6] = {};
            bool operator==(const SKey& sOther) const;
        };
        // The values were worked out from these inputs.
        bool Holds(const SMeshInfo::SLod* pLevel, std::size_t uiCount, const SKey& sKey) const;

        const SMeshInfo::SLod* m_pLevel = nullptr;
        std::size_t m_uiCount = 0;
        SKey m_sKey;
        // One value per vertex of the level for each profile the key takes.
        std::vector<float> m_vAmounts;
        std::vector<float> m_vWeights;
        std::vector<float> m_vCrosses;
    };

    // The fold of each vertex of one mesh level, kept with what it was worked out from: the level, its
    // vertex count, the fold, the x scale, the mirror and the fold curves' revisions, and for each vertex
    // its x (by its bits) after the vertex noise. A vertex whose x is the one kept takes its fold's weight,
    // target and turn as they are; any other works them out and keeps them.
    struct SKeptFolds
    {
        struct SKey
        {
            std::uint32_t m_uiFold = 0;
            std::uint32_t m_uiScaleX = 0;
            bool m_bMirrored = false;
            std::uint64_t m_auiRevisions[2] = {};
            bool operator==(const SKey& sOther) const;
        };
        struct SVertex
        {
            bool m_bSet = false;
            std::uint32_t m_uiX = 0;
            float m_fWeight = 0.0f;
            float m_fTargetX = 0.0f;
            float m_fTargetZ = 0.0f;
            // The cosine and the sine of the turn about Y.
            float m_fCos = 1.0f;
            float m_fSin = 0.0f;
        };
        // The vertices' folds for this level and key: kept ones while the level and key hold, none set
        // otherwise (from then on kept for them).
        SVertex* Take(const SMeshInfo::SLod* pLevel, std::size_t uiCount, const SKey& sKey);

        const SMeshInfo::SLod* m_pLevel = nullptr;
        std::size_t m_uiCount = 0;
        SKey m_sKey;
        std::vector<SVertex> m_vVertices;
    };

    // The leaf's shaping values gathered once per level, so that the per-vertex builder reads no
    // property. Other leaf kinds fill it for their own leaves.
    struct SDNA
    {
        float m_fSize = 1.0f;
        bool m_bUseActualSize = false;
        bool m_bUseQuads = false;
        OrlVec3 m_vecWindAnchor{0.0f, 0.0f, 0.0f};
        OrlVec3 m_vecPositionOffset{0.0f, 0.0f, 0.0f};
        int m_nVertexSeed = 0;
        float m_fVertexAmount = 0.0f;
        SProfileCurves m_sVertexAmountCurves;
        float m_fVertexNoise = 0.25f;
        // Where the builder keeps the vertex noise and the vertices' own profiles for the next build
        // (null: it keeps none), and whether it may take the values kept there when they hold for this
        // build's inputs; without, it works them out again and keeps them.
        SKeptNoise* m_pKeptNoise = nullptr;
        SKeptProfiles* m_pKeptProfiles = nullptr;
        SKeptFolds* m_pKeptFolds = nullptr;
        bool m_bTakeKept = false;
        float m_fCurl = 0.0f;
        float m_fFold = 0.0f;
        SProfileCurves m_sFoldCurves;
        float m_fTwist = 0.0f;
        SProfileCurves m_sTwistCurves;
        float m_fHeight = 0.0f;
        SProfileCurves m_sHeightCurves;
        float m_fReferenceRoughness = 0.0f;
        bool m_bMirrored = false;
        bool m_bCross = false;
        bool m_bFallen = false;
        OrlVec3 m_vecMotion{0.0f, 0.0f, 0.0f};
        float m_fGrowthRate = 0.0f;
        float m_afScale[3] = {1.0f, 1.0f, 1.0f};
        float m_fHalf = 0.5f;
        float m_fSmooth = 0.0f;

        // Wind: the parent's record at the attachment point, the games mode's two propagation rates, the
        // weight (with its profiles unless locked to the parent), the packed direction, the random value.
        SBranchWindData m_sParentWind;
        float m_afPropagation[2] = {0.0f, 0.0f};
        float m_fWindWeight = 1.0f;
        bool m_bWindCurves = false;
        SProfileCurves m_sWeightCurves;
        SProfileCurves m_sCrossCurves;
        float m_fWindDirection = 0.0f;
        float m_afWindDraws[2] = {0.0f, 0.0f};
        float m_fWindRandom = 0.0f;

        // Vertex colour: base, values and their profiles, the mesh asset's contribution and its style.
        float m_afColorBase[3] = {0.0f, 0.0f, 0.0f};
        float m_afColorValues[3] = {0.0f, 0.0f, 0.0f};
        SProfileCurves m_asColorCurves[3];
        float m_fMeshContribution = 0.0f;
        SProfileCurves m_sContributionCurves;
        bool m_bMeshAdd = false;
    };
    void ComputeSkin() override;
    void ComputeLeafMesh(int nMeshId, SLod& sLod, float fLodValue, const OrlMatrix3& matFrame,
                         float fSeasonPercent, const OrlVec3& vecUp, const OrlVec3& vecMotion);
    // The wind fields of the DNA for mode eMode (the leaf's frame turns the asset's wind vector).
    void GatherWind(SDNA& sDna, const SMeshInfo& sMesh, const OrlMatrix3& matFrame,
                    Dravolith::EWindMode eMode);
    // The colour fields of the DNA.
    void GatherColors(SDNA& sDna, bool bVertexColors, Dravolith::EWindMode eMode) const;
    // Fills one skin vertex per vertex of mesh level nMeshLod from uiFirstVertex on (the skin must hold
    // them). Other leaf kinds call it to put many leaves into one skin.
    static void ComputeSkinFromMesh(const SMeshInfo& sMesh, unsigned int uiFirstVertex, CSkin& cSkin,
                                    float fLodValue, int nMeshLod, const OrlMatrix3& matFrame, SDNA& sDna,
                                    bool bVertexColors, bool bTopologicalLeaf, Dravolith::EWindMode eWindMode,
                                    const CNodeModelHost* pModel, unsigned int uiMaterialId);
    // Sizes the skin for mesh level nMeshLod and copies its triangles (and quads with bQuads); reversed
    // with bFlipped.
    static void SetupSkinForMesh(CSkin& cSkin, const SMeshInfo& sMesh, int nMeshLod, bool bQuads,
                                 bool bFlipped);

    // The mesh of a mesh id: for -3 the model's built-in card that stands above its pivot (the leaf-mesh,
    // card, fin and batched-leaf kinds all take it), else the asset; null without one.
    static const SMeshInfo* MeshOf(int nMeshId, const CNodeModelHost& cModel);

    // --- Lighting normals --------------------------------------------------------------------------------
    // The lighting stage of a built skin: the local chain or the global blend, by "Lighting:Style".
    void ComputeLightingNormals(SLod& sLod, const SMeshInfo& sMesh, int nMeshLod, const SDNA& sDna);
    // Normals turned away from the centre of the range's box, fully from a quarter of its largest side
    // divided by the amount outward.
    static void ComputePuffiness(float fAmount, CSkin* pSkin, unsigned int uiFirst, unsigned int uiCount);
    // Normals turned away from the anchor (towards it for a negative amount) by |amount| of their angle.
    static void ComputeParentPuffiness(float fAmount, const OrlVec3& vecUnused, const OrlVec3& vecAnchor,
                                       float fSize, CSkin* pSkin, unsigned int uiFirst, unsigned int uiCount);
    // Normals and tangents drawn towards the range's averages.
    static void UnifyNormals(float fAmount, CSkin* pSkin, unsigned int uiFirst, unsigned int uiCount);
    // The blend of the model's global lighting with the node's offsets.
    void ComputeGlobalLighting(CSkin& cSkin);
    // The normal of vertex 0 and every stride-th vertex after it as orange lines, by the data's mode.
    // Needs a current OpenGL context.
    static void DrawGlobalLightingNormals(CSkin& cSkin, const SLightingData& sData, bool bLightSelected);

    // --- Growth and seasons (CLeafMeshNodeGrowth.cpp) ----------------------------------------------------
    // What the frame and skin passes keep of the fully grown leaf while the timeline grows the model.
    struct SGrowthRecord
    {
        // Position percent along the parent (with the node's position edit) and angle in turns.
        float m_fPercent = 0.0f;
        float m_fAngle = 1.0f;
        // The fully grown leaf frame, the node's start frame and the leaf frame relative to it.
        OrlMatrix3 m_matFull{true};
        OrlMatrix3 m_matNoise{true};
        OrlMatrix3 m_matRelative{true};
        float m_fStartFrame = 0.0f;
        // Added to the noise sample points: the node's start position.
        OrlVec3 m_vecNoiseOffset{0.0f, 0.0f, 0.0f};
        float m_fFullSize = 0.0f;
        // The growth's current curl and fold, added to the leaf's while it grows.
        float m_fCurl = 0.0f;
        float m_fFold = 0.0f;
        // From the node's start position to the fully grown leaf position.
        OrlVec3 m_vecSlideDirection{0.0f, 0.0f, 0.0f};
        float m_fSlideLength = 0.0f;
        OrlMatrix3 m_matInverseLeaf{true};
        // The skin pass found the leaf valid.
        bool m_bActive = false;
        // Handed to children that grow with this leaf's start and end.
        float m_fPassedOn = 0.0f;
        float m_fGrowthPercent = 0.0f;
        bool m_bSynchronised = false;
        // The level-0 skin's vertex noise: the skin pass works it out and keeps it, the growth steps
        // take it.
        SKeptNoise m_sVertexNoise;
        // The level-0 skin's profiles of each vertex alone, kept and taken as the vertex noise.
        SKeptProfiles m_sVertexProfiles;
        // The level-0 skin's fold of each vertex, kept and taken as the vertex noise.
        SKeptFolds m_sVertexFolds;
        // The speed noise last sampled, with its seed, frequency and point (compared by their bits): a
        // leaf that has not started, or has grown fully, samples the same point frame after frame.
        struct SSpeedNoise
        {
            bool Holds(int nSeed, float fFrequency, const OrlVec3& vecPoint) const;

            bool m_bSet = false;
            int m_nSeed = 0;
            float m_fFrequency = 0.0f;
            OrlVec3 m_vecPoint{0.0f, 0.0f, 0.0f};
            float m_fValue = 0.0f;
        };
        SSpeedNoise m_sSpeedNoise;
    };
    // LOD 0 rebuilt for the timeline's growth time, or emptied and hidden (m_bNotGrown).
    void ComputeForGrowth() override;
    // The leaf's growth percent (0..1) at the timeline's growth time, or a value <= 0 before it starts;
    // bInPlace and bParentTiming tell the timing taken. Needs the growth record.
    float ComputeGrowthPercent(const STimelineData& sTimeline, const SGrowthProgress& sParent, bool& bInPlace,
                               bool& bParentTiming);
    // Progress record field use (as the branch answers it): m_fRadiusScale the grown fraction,
    // m_fRadiusStart the current size, m_fEnd the full size, m_fLengthScale the speed scale, m_fStart the
    // start frame, m_fProgress the passed-on value.
    SGrowthProgress GetGrowthProgress() override;
    // Writes the leaf growth settings into the generator's template properties (the int is not used).
    void GrowthWizard(const PropertyList& vProperties, bool bInPlace, int nUnused) override;
    // The leaf's season percent; bDropped is set (never cleared) once past the drop time, bGone while
    // past the ground duration or dropped with dropped leaves not shown.
    float GetSeasonPercent(bool& bDropped, bool& bGone) override;
    // The point and frame of anchor nAnchorIndex (or the parent's answer for -1) for a growing child.
    bool FetchGrowthStartData(float fPercent, float fAngle, int nAnchorIndex, OrlVec3& vecPosition,
                              OrlMatrix3& matOrientation, OrlVec3& vecGrowth) override;
    // The point nLevels ancestors up at the ancestors' percent plus fOffset; (0, 0, 0) without one.
    OrlVec3 ComputeAnatomicalAnchor(int nLevels, float fOffset);
    // The leaf's growth rate at its growth percent: "Growth:Speed scale" × fLeafRate × the slope of the
    // speed profile; 0 without a growth record.
    float GrowthRate(float fLeafRate);

    std::unique_ptr<SGrowthRecord> m_pGrowth;
    // Set while ComputeForGrowth builds LOD 0: the skin takes the growth's curl, fold and rate.
    bool m_bGrowing = false;

    // --- Collision (CLeafMeshNodeCollision.cpp) ------------------------------------------------------------
    // Files the leaf's drop (its level-0 front skin) under its grandparent's start position: nothing when
    // the leaf is hidden, culled, pruned, deleted, dead at level 0, without a skin or of style "Nothing".
    void PrepareForCollisions(CollisionBuckets& mapBuckets, bool bRestore) override;
    // Zeroes both level-0 skins; the descendants too with "Collision:Also remove descendants".
    void CollisionKill() override;
    // "Everything" and "Ignore siblings".
    bool CanBeKnockedOutByCollision() override;
    // Whether an enabled geometry force cuts an edge of the level-0 front skin farther than the
    // tolerance from the leaf position.
    bool AccurateKill();
    // Selects the model's start generator alone, whose page holds the collision settings.
    void EditLeafCollision();

    // --- Direct editing and drawing extras (CLeafMeshNodeHandlesDraw.cpp) --------------------------------------
    // Eight handles: "Up rotation", "Right rotation", "Out rotation", "Size", "Fold" and "Curl" rings at the
    // leaf's anchor on its parent, the "Position" arrow and the "Rotation" ring.
    // Fills the node's eight handles from its first handle index on; a list too short is reported on the
    // console and filled as far as it goes.
    DV_KIND_HANDLE_MEMBERS;
    // The node's frame for every vertex.
    OrlMatrix3 GetBaseTransformForVertex(int nIndex) override;
    // The global lighting normals, and for a selected leaf by the model's hint flags its skins' vectors
    // and its lighting anchors; then the base drawing with bDrawBase. Needs a current OpenGL context.
    void DrawImmediateModeExtras(bool bDrawBase, int nLod, EHintFlags eHints,
                                 const OrlCameraDescription* pCamera) override;
    // The points of level nLod's front skin, 12 pixels wide.
    void DrawImmediateModeIndicator(int nLod) override;

    // --- Property bar and document (CLeafMeshNodeUi.cpp, CLeafMeshNodePersist.cpp) ------------------------------------------------
    // Whether record nRecord (-1: none, then by name only) shows: the vertex-colour rows only with the
    // model's vertex colours, the wind rows of mode eMode only, the rows of the lighting style only.
    static bool IsRecordShown(int nRecord, const std::string& strName, bool bVertexColors,
                              Dravolith::EWindMode eMode, int nLightingStyle);
    bool IsPropertyVisible(OrlProperty* pProperty) const override;
    bool IsGeneratorPropertyVisible(OrlProperty* pProperty, const PropertyList& vProperties) override;
    void GetFilterGroups(std::vector<SFilterGroup>& vGroups,
                         const std::vector<OrlProperty*>* pProperties) override;
    // "Lighting:Global Adjustments:Edit global settings..." only.
    bool IsPropertyButton(OrlProperty* pProperty) const override;
    bool IsGeneratorPropertyButton(OrlProperty* pProperty, const PropertyList& vProperties) override;
    void ButtonPressed(OrlProperty* pProperty) override;
    void GeneratorButtonPressed(OrlProperty* pProperty, const PropertyList& vProperties) override;
    // A leaf with a mesh choice of its own is saved even where its subtree holds no edits.
    bool ForceNodeSaves() const override;
    // The node's element, with "AltOffset" when the node's own mesh choice is not 0.
    void Save(OrlXMLInterface* pXml) override;
    void Load(OrlXMLInterface* pXml) override;

    // --- Vertex editing ------------------------------------------------------------------------------------
    bool CanBeVertexEdited() const override { return true; }
    // "Front" and "Back".
    int GetNumEditSkins() override { return 2; }
    std::string GetEditSkinName(int nIndex) override;
    CSkin* GetEditSkin(int nIndex, int nLod) override;

    // --- Node state --------------------------------------------------------------------------------------
    SLod m_sLod0;
    std::unique_ptr<SLod[]> m_pLods;
    int m_nLodCount = 1;
    OrlMatrix3 m_matLeafFrame{true};
    OrlMatrix3 m_matSavedLeafFrame{true};
    OrlVec3 m_vecUp{0.0f, 0.0f, 1.0f};
    float m_fSeasonPercent = 0.0f;
    OrlVec3 m_vecLeafPosition{0.0f, 0.0f, 0.0f};
    float m_afVertexColor[3] = {0.0f, 0.0f, 0.0f};
    float m_fLeafSize = 1.0f;
    int m_nMaterialId = -1;
    int m_nMeshId = -1;
    int m_nBackMaterialId = -1;
    std::unique_ptr<CNode::SWeldHints> m_pWeldHints;
    bool m_bFlipped = false;
    bool m_bWelded = false;
    bool m_bHasBackMaterial = false;
    bool m_bReversedFacing = false;
    bool m_bOnTheGround = false;
    bool m_bWindingFlipped = false;
    bool m_bGrowthActive = false;
    // Set once the leaf has contributed to its generator's buffers.
    bool m_bBuffersFilled = false;

private:
    // The anchor type that enumeration record nRecord chooses among the first nLast + 1; none for a value
    // outside them (a damaged document).
    EAnchorType AnchorChoice(int nRecord, int nLast) const;
    // Clears the flags of the leaf.
    void ClearLeafFlags();
    // The leaf's mesh when it has one, a valid position and a level-0 skin; null otherwise.
    const SMeshInfo* AnchorMesh();
    // Mesh anchor nAnchor of mesh level nMeshLod with the corners of its triangle in the level-0 skin
    // (the last two swapped with bSwap); null for a level or anchor the mesh lacks or a triangle the skin
    // lacks.
    const SMeshInfo::SAnchor* LevelAnchor(const SMeshInfo& sMesh, int nMeshLod, int nAnchor, bool bSwap,
                                          unsigned int auiCorners[3]) const;
    // The curves of record nRecord's profile.
    SProfileCurves ProfileCurves(int nRecord) const;
    // ComputeGrowthPercent without the growth's curl and fold, which only a growing leaf needs.
    float NoisedGrowthPercent(const STimelineData& sTimeline, const SGrowthProgress& sParent, bool& bInPlace,
                              bool& bParentTiming);
    // The growth's curl and fold at growth percent fPercent into the growth record.
    void TakeGrowthTransitions(float fPercent);
};
