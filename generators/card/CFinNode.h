#pragma once
// CFinNode: the node kind of the "Fin" generator, which drapes copies of a mesh over the surface of each
// node of its parent (normally a branch). A fin reads its mesh's x-z plane as coordinates around and
// along the parent, finds the parent's surface under every vertex by one anchor query and one ray query,
// and raises the vertex above the surface by the mesh's height. Before the mapping the mesh is scaled,
// displaced by noise, folded and curled; afterwards its normals may be puffed and matched to the surface.
// The orientation styles stand the mesh out of the bark ("Protrusion") or lay it along it ("Peeling bark").
// A fin offers its children no anchor. The records are listed once in CFinNodeRecordList.h; the sources are
// split by area: CFinNodeRecords.cpp (rows and display order), CFinNode.cpp (construction, the simple
// answers, the level records, the mesh level choice), CFinNodeFrame.cpp (frame pass), CFinNodeSkin.cpp (skin
// pass, the skin builder), CFinNodeLods.cpp (levels of detail, buffers, export, collision),
// CFinNodeGrowth.cpp (growth timing, the growth wizard, seasons), CFinNodeUi.cpp (property bar, handles),
// CFinNodePersist.cpp (document element) and CFinNodeDraw.cpp (drawing extras).
//
// Threading: a node's frame, skin, level and growth passes run on the worker thread that computes the
// node; they read the parent (computed in an earlier generator pass), the class-wide tables, the mesh
// assets and the model, and write only this node. Calculate, the handles, the wizard and drawing belong
// to the user-interface thread.

#include "generators/card/CFinNodeRecordList.h"
#include "generators/kind/HandleMembers.h"
#include "generators/kind/KindLevels.h"
#include "generators/kind/KindTableMembers.h"
#include "generators/kind/TMeshNodeKind.h"
#include "generators/leaf/CLeafMeshNode.h"

#include "model/node/SCollisionBucket.h"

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

class CTreeGeometry;
class OrlBezierSpline;
struct STimelineData;

class CFinNode : public TMeshNodeKind<CFinNode, 0 DV_FIN_RECORDS(DV_KIND_RECORD_ONE)>
{
public:
    // --- Records -------------------------------------------------------------------------------------
    enum EProperties
    {
        DV_FIN_RECORDS(DV_KIND_RECORD_INDEX) NUM_RECORDS
    };
    static_assert(NUM_RECORDS == 46 && NUM_RECORDS == c_nRecords, "the fin has 46 records");

    // The three seed streams.
    enum ESeeds
    {
        SEED_FINS = 0,
        SEED_LOD,
        SEED_VERTEX_COLORS,
        NUM_SEEDS
    };

    // "Orientation:Style".
    enum EOrientationStyle
    {
        STYLE_PROTRUSION = 0,
        STYLE_PEELING_UP = 1,
        STYLE_PEELING_DOWN = 2,
        STYLE_PEELING_UP_AND_DOWN = 3
    };

    // "Growth:Timing:Style".
    enum ETimingStyle
    {
        TIMING_IN_PLACE = 0,
        TIMING_PARENT = 1,
        TIMING_PARENTS_START_AND_END = 2
    };

    // The message a fin reports when a vertex cannot be mapped onto its parent: "Failed to attach fin".
    static constexpr int c_nFailedToAttach = 56;

    // --- Kind identity -------------------------------------------------------------------------------
    static ORL_GUID ClassId();
    static ORL_GUID GeneratorGuid();
    // "Fin".
    static const char* TypeName();
    DV_MESH_KIND_TABLE_MEMBERS;

    // --- Level records -------------------------------------------------------------------------------
    struct SLod
    {
        CSkin m_cSkin;
        // The level draws and exports nothing.
        bool m_bDead = false;
    };

    // What the frame, skin and growth passes keep while the timeline grows the model; exists only while
    // the timeline's growth is on.
    struct SGrowthRecord
    {
        float m_fStartPercent = 0.0f;
        float m_fAnglePercent = 1.0f;
        // Of the last full (not growing) skin build.
        float m_fStartAngle = 0.0f;
        float m_fRoll = 0.0f;
        // The growth time (frames) at which the fin starts to grow.
        float m_fGrowthStartFrame = 0.0f;
        OrlVec3 m_vecStartPosition{0.0f, 0.0f, 0.0f};
        float m_fSize = 0.0f;
        // Added to curl and fold while the fin grows.
        float m_fGrowthCurl = 0.0f;
        float m_fGrowthFold = 0.0f;
        OrlMatrix3 m_matFrame{true};
        float m_fSeasonPercent = 0.0f;
        // 0..1: how far the fin has grown.
        float m_fGrowthPercent = 0.0f;
        float m_fRadius = 0.0f;
        float m_fParentSize = 0.0f;
        float m_fGrowthStartPercent = 0.0f;
        // The last full skin build left the node valid: only then may a growth pass run.
        bool m_bValid = false;
        OrlVec3 m_vecGrowthVector{0.0f, 0.0f, 0.0f};
        // Scale of the per-vertex growth offset.
        float m_fGrowthAmount = 0.0f;
        // The growth amount was taken from the parent's progress.
        bool m_bParentTimed = false;
    };

    // A profile taken once for many evaluations (the leaf kinds' form): the generator's curve and the
    // node's own curve of the record. Without either curve the profile is 1.
    using SCurves = CLeafMeshNode::SProfileCurves;

    // The fin's shaping values gathered once per level, so that the per-vertex builder reads no property.
    struct SDNA
    {
        float m_fSize = 1.0f;
        bool m_bQuads = false;
        // Along and around the parent (percent, turns).
        float m_fAlong = 0.0f;
        float m_fAround = 0.0f;
        float m_fStartAngle = 0.0f;
        float m_fRoll = 0.0f;
        int m_nNoiseSeed = 0;
        float m_fNoiseAmount = 0.0f;
        SCurves m_sNoiseCurves;
        float m_fNoiseScale = 0.25f;
        float m_fCurl = 0.0f;
        float m_fFold = 0.0f;
        SCurves m_sFoldCurves;
        bool m_bFlipped = false;
        // An orientation style other than "Protrusion", and for the peeling styles whether the strip is
        // turned up.
        bool m_bPeeling = false;
        bool m_bTurned = false;
        // Carried, not used.
        float m_fBlend = 1.0f;
        OrlVec3 m_vecGrowthVector{0.0f, 0.0f, 0.0f};
        float m_fGrowthOffset = 0.0f;
        float m_afScale[3] = {1.0f, 1.0f, 1.0f};
        SBranchWindData m_sParentWind;
        float m_fRipple = 0.0f;
        SCurves m_sRippleCurves;
        float m_fMatchSurface = 0.0f;
        SCurves m_sMatchCurves;
        float m_fRandom = 0.0f;
        CGenerator* m_pGenerator = nullptr;
        float m_fCollisionWeight = 0.5f;
        CNode* m_pCollisionNode = nullptr;
        // Vertex colours (filled only while the model computes them): "Offset from parent" per channel,
        // the channel values, the mesh's contribution and their profiles.
        bool m_abOffsetFromParent[3] = {false, false, false};
        float m_afColorValues[3] = {0.0f, 0.0f, 0.0f};
        float m_fMeshContribution = 0.0f;
        SCurves m_asColorCurves[3];
        SCurves m_sContributionCurves;
    };

    CFinNode();
    ~CFinNode() override;

    // Level nLod: 0 is the node's own record, n the entry n - 1 of the last PrepareForLods. Null outside
    // the levels.
    SLod* GetLod(int nLod) { return dvkind::LevelOf(m_sLod0, m_vLowerLods, nLod); }
    // The level's skin emptied.
    static void Clear(SLod& sLod);
    int LodCount() const { return 1 + static_cast<int>(m_vLowerLods.size()); }

    // --- Kind questions ------------------------------------------------------------------------------
    bool CausesAutoComputes() const override { return true; }
    bool SupportsCollision() override { return true; }
    bool ShouldGeneratorSyncMaterials(const PropertyList& /*vProperties*/) override { return true; }
    int ArtDirectorSupport() override { return 0; }
    int GetAlignStyle() override { return 0; }
    int GetLodGroup() const override { return 1; }
    int GetMeshPropertyIndex() override { return REC_TYPE; }
    // "Fins:Type"'s mesh with the node's mesh override.
    int GetMeshId() override;
    float GetLodWeight() override;
    // LOD 0's surface area.
    float GetArea() override;
    // A fin offers children no place: always false.
    bool ComputeAnchorPoint(float fPercent, float fAnglePercent, int nAnchorIndex, OrlVec3& vecPosition,
                            OrlMatrix3& matOrientation, OrlMatrix3& matAttachmentFrame, float& fStartDistance,
                            float& fRadiusLimit, CNode::SWeldHints* pHints, unsigned int uiSeedId,
                            CGenerator* pChildGenerator, bool bFlag) override;
    // Whether this node's fin is mirrored: the node's "Fins:Flip" choice (1 flipped, 2 not), else with the
    // generator's value set a draw of the node's seed.
    bool IsFlipped();

    // --- Frame and skin (CFinNodeFrame.cpp, CFinNodeSkin.cpp) ------------------------------------------
    void ComputeFrame() override;
    void ComputeSkin() override;
    // Builds one level's skin from mesh nMeshId (-3 the model's default geometry).
    void ComputeFin(int nMeshId, SLod& sLod, int nLod, float fLodFraction, float fSeasonPercent);
    // Makes the generator's resolution curve before the fins read it on the worker threads.
    void ComputeLodValues(const CGenerator* pGenerator, const PropertyList& vProperties) override;
    // The mesh level for a level-of-detail value fX, or -2 for the default geometry.
    int GetMeshIndex(const SMeshInfo* pMesh, float fX);
    // The same choice from its inputs: the resolution curve's value, the level offset and whether the
    // generator is a topological leaf. A mesh without levels counts as no mesh.
    static int ChooseMeshIndex(const SMeshInfo* pMesh, float fResolution, int nOffset, bool bTopologicalLeaf,
                               float fX);
    // Fills vertices uiFirstVertex.. of the skin (which must hold them) from mesh level nMeshLod, mapped
    // onto pParent; radius and parent size scale the mapping. True when a vertex could not be anchored or
    // cast onto the parent: every vertex of the range is then reset to its defaults.
    static bool ComputeSkinFromMesh(const SMeshInfo* pMesh, CNode* pParent, float fRadius, float fParentSize,
                                    CNode::SWeldHints* pHints, unsigned int uiFirstVertex, CSkin& cSkin,
                                    float fLodFraction, int nMeshLod, SDNA& sDna, OrlBox3& cBox,
                                    bool bVertexColors, Dravolith::EWindMode eWindMode, bool bGrowing,
                                    float fGrowthPercent);

    // --- Levels of detail, output and collision (CFinNodeLods.cpp) -------------------------------------
    void PrepareForLods(int nCount) override;
    void ComputeLodSkin(int nLod, float fLodFraction, bool bDrop, const OrlVec3& vecValue, float fFirst,
                        float fSecond, bool bFlag) override;
    bool IsLodDead(int nLod) override { return dvkind::LevelDead(GetLod(nLod)); }
    void GetLodSkins(std::vector<CSkin*>& vSkins) override;
    void GetRenderedSkins(int nLod, std::vector<CSkin*>& vSkins, bool bIncludeHidden) override;
    // The level's skin in render stage 6.
    void FillTreeBuffers(int nBuffer, int nLod, int nSlot, int nSlotCount, bool bForce) override;
    // The level's skin as one chunk of the frond geometry type.
    void GatherExportData(CTreeGeometry& cGeometry) override;
    // One instance under the material's name, or the generator's.
    void GetInstanceInfo(std::map<std::string, std::vector<SWorldBuildingData>>& mapInstances) override;
    // LOD 0's skin zeroed.
    void CollisionKill() override;
    // "Everything" and "Ignore siblings".
    bool CanBeKnockedOutByCollision() override;
    // One triangle-tested drop for level 0's skin that ignores the fin's parent, under its grandparent's
    // start position; none for the style "Nothing" or a fin that is not shown. Kept positions are not
    // restored: a fin is rebuilt whole before each pass.
    void PrepareForCollisions(CollisionBuckets& mapBuckets, bool bRestore) override;

    // --- Growth and seasons (CFinNodeGrowth.cpp) -------------------------------------------------------
    void ComputeForGrowth() override;
    // The fin's growth at the timeline's growth time: -1 before it starts, 0..1 the fraction grown.
    // bInPlace and bFromParent tell the timing taken. Needs the growth record (0 without it).
    float ComputeGrowthPercent(const STimelineData& sTimeline, const SGrowthProgress& sParent, bool& bInPlace,
                               bool& bFromParent);
    // Writes the fin growth settings into the generator's template properties (the int is not used).
    void GrowthWizard(const PropertyList& vProperties, bool bInPlace, int nUnused) override;
    // The season percent within [0, 1]; neither flag is ever set.
    float GetSeasonPercent(bool& bDropped, bool& bHidden) override;
    // The point nLevels ancestors up at the ancestors' percent plus fOffset; (0, 0, 0) without one.
    OrlVec3 ComputeAnatomicalAnchor(int nLevels, float fOffset);

    // --- Property bar, handles and document (CFinNodeUi.cpp) -------------------------------------------
    bool IsPropertyVisible(OrlProperty* pProperty) const override;
    bool IsGeneratorPropertyVisible(OrlProperty* pProperty, const PropertyList& vProperties) override;
    void GetFilterGroups(std::vector<SFilterGroup>& vGroups,
                         const std::vector<OrlProperty*>* pProperties) override;
    static constexpr int c_nHandles = 7;
    // "Start angle", "Roll", "Size", "Fold", "Curl", "Position" and "Rotation".
    // Fills the node's seven handles from its first handle index on; a list too short is reported on the
    // console and filled as far as it goes.
    DV_KIND_HANDLE_MEMBERS;
    // A fin with a mesh of its own is saved even where its subtree holds no edits.
    bool ForceNodeSaves() const override;
    // The node's element, with "AltOffset" when the node's own mesh choice is not 0.
    void Save(OrlXMLInterface* pXml) override;
    void Load(OrlXMLInterface* pXml) override;

    // --- Vertex editing --------------------------------------------------------------------------------
    bool CanBeVertexEdited() const override { return true; }
    // "Fin".
    int GetNumEditSkins() override { return 1; }
    std::string GetEditSkinName(int nIndex) override;
    CSkin* GetEditSkin(int nIndex, int nLod) override;
    // The node's start frame for every vertex.
    OrlMatrix3 GetBaseTransformForVertex(int nIndex) override;

    // --- Drawing (CFinNodeDraw.cpp) ------------------------------------------------------------------
    // A selected fin's skin vectors, by the model's hint flags; then the base drawing with bDrawBase.
    // Needs a current OpenGL context.
    void DrawImmediateModeExtras(bool bDrawBase, int nLod, EHintFlags eHints,
                                 const OrlCameraDescription* pCamera) override;
    // The points of level nLod's skin, 10 pixels wide.
    void DrawImmediateModeIndicator(int nLod) override;

    // --- Node state ------------------------------------------------------------------------------------
    SLod m_sLod0;
    std::vector<SLod> m_vLowerLods;
    // The start position as last fetched: where a dropped level shrinks to.
    OrlVec3 m_vecStartCopy{0.0f, 0.0f, 0.0f};
    // The season's material (-9: none) and mesh (-3: the default geometry).
    int m_nMaterialId = 0;
    int m_nMeshId = -1;
    int m_nRememberedMaterial = -1;
    std::unique_ptr<CNode::SWeldHints> m_pWeldHints;
    std::unique_ptr<SGrowthRecord> m_pGrowth;
    bool m_bFlipped = false;
    // Set while ComputeForGrowth builds LOD 0.
    bool m_bGrowing = false;
    // Set once the fin has contributed to its generator's buffers.
    bool m_bBuffersFilled = false;

private:
    // The curves of record nRecord's profile.
    SCurves Curves(int nRecord) const;
    // The record's profile with the node's curve first.
    float Profile(int nRecord, float fX) const { return RecordProfile(nRecord, fX); }
};
