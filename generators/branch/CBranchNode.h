#pragma once
// CBranchNode: the node kind of the branch generator. The generator's template node and every branch it
// places are branch nodes. The frame pass leaves an unsampled spine (m_vSpine); the skin pass samples it
// once per level of detail (LOD) and builds each LOD's meshes with ComputeBranch, whose stages run in a
// fixed order (texture settings, split and feature decisions, rings, texture coordinates, extension
// spots, normals, triangles and quads, vertex edits, the join to an extended parent, the blend skin, the
// sink, UV tiles and the bottom spine).
//
// LOD 0 lives inline (m_cLod0); the lower LODs 1..n-1 are an owned array (m_pLods) that the model's LOD
// computation replaces with PrepareForLods. Every LOD query accepts any index: an index that the node has
// no record for (the array was freed, or the model's LOD count changed) answers as a dead, empty LOD.
//
// The kind's 259 property records sit at fixed indices (ERecords names each, CBranchNodeRecordList.h);
// nodes read their values by index through their offset properties, in constant time. The table, the
// property order and the five seed names are built once (CBranchNodeRecords.cpp) and only read
// afterwards.
//
// Threading: a node's skin pass runs on the thread that computes it. It writes only the node's own
// records, except the extension join, which writes the joined ring of the parent's branch skin (a parent
// is computed before its children; split siblings write disjoint ranges of that ring). Model messages go
// through the per-thread reporter.
//
// The class lists the kind's own types and constants first, then its overrides under the node base's
// topic headings in the node base's order, then its own members (the tables, the helpers of each pass,
// the page and drawing helpers), and last its data members.

#include "generators/branch/CBranchNodeRecordList.h"
#include "generators/branch/SWeldData.h"
#include "generators/kind/KindOverrideMembers.h"
#include "generators/kind/KindRecordList.h"
#include "generators/kind/STexCoordValues.h"
#include "generators/kind/TRecordKind.h"

#include "model/node/CNode.h"
#include "model/node/COffsetProperty.h"
#include "model/node/CSpineVertex.h"

#include "geometry/CBone.h"
#include "geometry/CCatmullClark.h"
#include "geometry/CQuad.h"
#include "geometry/CSkin.h"
#include "geometry/CSkinVertex.h"

#include "framework/CCurveCrossings.h"
#include "framework/CNoise.h"
#include "framework/CRandom.h"

#include "framework/OrlPrimitives.h"
#include "framework/OrlVector.h"

#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <utility>
#include <vector>

class CAssets;
class CControlPoint;
class CForceObject;
class CSkinRayRuns;
class OrlXMLInterface;
struct SMeshInfo;
struct STimelineData;

class CBranchNode : public TRecordKind<CBranchNode, 0 DV_BRANCH_RECORDS(DV_KIND_RECORD_ONE)>
{
public:
    // --- Records, seeds, skin types and the node's owned records -----------------------------------------
    // Indices of the records, one per entry of the record list.
    enum ERecords
    {
        DV_BRANCH_RECORDS(DV_KIND_RECORD_INDEX) NUM_RECORDS
    };
    static_assert(NUM_RECORDS == 259 && NUM_RECORDS == c_nRecords, "the branch kind has 259 records");

    // The seed names, in stream order.
    enum ESeeds
    {
        SEED_SPINE = 0,
        SEED_BRANCH,
        SEED_LOD,
        SEED_VERTEX_COLORS,
        SEED_WELDING,
        NUM_SEEDS
    };

    // "Skin:Type" values.
    enum ESkinType
    {
        SKIN_POLYGONS = 0,
        SKIN_SUBD_RECTANGULAR,
        SKIN_SUBD_ARBITRARY,
        SKIN_SPINE_ONLY
    };

    // The model messages of the skin pass (catalogue numbers).
    enum ESkinMessage
    {
        MSG_SINK_COLLISION = 22,
        MSG_SPLIT_ONE_U_TILE = 26,
        MSG_SPLIT_SUBD = 27,
        MSG_TILE_MATERIAL_MISMATCH = 46,
        MSG_WELD_AND_SINK = 52,
        MSG_FEATURES_SPLIT = 82,
        MSG_VERTEX_EDITS_LOST = 103
    };

    // The geometry of one LOD.
    struct SGeometry
    {
        std::vector<CSpineVertex> m_vSamples;
        // Length of the sampled spine.
        float m_fLength = 0.0f;
        // The mesh that is rendered and exported.
        CSkin m_cSkin;
        std::vector<CBone> m_vBones;
        // Joins a welded branch to its parent; LOD 0 only.
        CSkin m_cBlendSkin;
    };

    // One LOD record. A new record has no extension spines, no bottom spine and both flags clear.
    struct SLod
    {
        SGeometry m_cGeometry;
        // The spines of the two extension spots of a split end; null with one spot.
        std::unique_ptr<std::array<std::vector<CSpineVertex>, 2>> m_pExtensionSpines;
        std::unique_ptr<std::vector<CSpineVertex>> m_pBottomSpine;
        // The LOD has no geometry.
        bool m_bDead = false;
        // The LOD is triangulated by the mesh-feature triangulator.
        bool m_bHasFeatures = false;
    };

    // The UV-tile data of a tiled branch: one cut per LOD and the materials dropped on tiles. Its
    // presence means the branch has UV tiles.
    struct SUvCutData
    {
        // The skins of one LOD cut along the UV tiles, one per tile.
        struct SCut
        {
            std::vector<CSkin> m_vSkins;
            std::vector<CSkin> m_vBlendSkins;
            // The material of every blend part and of every branch part.
            std::vector<SUvAwareMaterial> m_vBlendMaterials;
            std::vector<SUvAwareMaterial> m_vPartMaterials;
        };

        bool m_bTipFirst = false;
        // Every assigned material is used (tiling style 2).
        bool m_bPatchwork = false;
        std::vector<SCut> m_vCuts;
        // Materials dropped on tiles and the tiles they went to, entry by entry.
        std::vector<SUvAwareMaterial> m_vDropMaterials;
        std::vector<int> m_vDropTiles;

        // The one material of a branch that is not patchwork, chosen once per compute.
        SUvAwareMaterial m_sMaterial;
        bool m_bMaterialChosen = false;
        float m_fMaterialAspect = 1.0f;
        // The U tile range of a ring.
        int m_nFirstTileU = 0;
        int m_nLastTileU = 0;
        // The material of every branch part of LOD 0, in part order, and the aspect ratio of every ring
        // of tiles appended for LOD 0, which lower LODs replay from m_nRingReplay on.
        std::vector<SUvAwareMaterial> m_vTileMaterials;
        std::vector<float> m_vRingAspects;
        int m_nRingReplay = 0;
        // The LOD-0 part under the last drop test, and the UV area of the material being dropped.
        int m_nMarkedTile = -1;
        int m_nMarkedArea = -10;
        float m_fLastUvSectionLength = 1.0f;
        // The candidates: those marked 'First' (the first ring only) and all others, with their weight
        // sums, and the source of the choices (reseeded on every LOD-0 compute).
        CRandom m_cRandom;
        std::vector<SUvAwareMaterial> m_vFirstMaterials;
        std::vector<SUvAwareMaterial> m_vMaterials;
        float m_fMaterialsWeight = 0.0f;
        float m_fFirstMaterialsWeight = 0.0f;
    };

    // The sub-division data of a branch built as a sub-division surface. Its faces and quads are rebuilt
    // at every LOD-0 skin pass (BuildSubDFaces); between passes only sub-division children change their
    // flags, through TakeQuads and GiveBackQuads, under m_cQuadLock.
    struct SSubDData
    {
        // Empty vectors, zero position and tile counts, not failed, the default wind record.
        SSubDData() = default;
        // Back to the state of a new record; the vectors keep their capacity.
        void Reset();

        // What the cage writes for this node.
        CSkin m_cSubDivSkin;
        // The faces handed to the cage: first the joining faces, then one face per branch quad.
        std::vector<SSubDivFace> m_vFaces;
        // One quad per face, same index.
        std::vector<CQuad> m_vQuads;
        // The ring taken from a sub-division parent, in ring order; empty when none.
        std::vector<CSubDivVertex> m_vTakenVertices;
        // The quads taken from the parent, handed back at the next frame pass.
        std::vector<int> m_vTakenQuads;
        // One vertex per LOD-0 branch-skin vertex, then the taken ring when joining faces are built.
        std::vector<CSubDivVertex> m_vVertices;
        // Texture triples of the branch-skin vertices and of the taken-ring vertices.
        std::vector<OrlVec3> m_vVertexTexValues;
        std::vector<OrlVec3> m_vRingTexValues;
        // V of the first ring's vertex that meets each taken-ring vertex.
        std::vector<float> m_vBottomV;
        // The branch skin's quads with every seam duplicate replaced by its ring's first vertex, four
        // indices a quad (written by ComputeBranchQuads).
        std::vector<std::uint32_t> m_vQuadIndices;
        // The smooth spine of the sub-division surface (ComputeCubicSpine); children anchor on it.
        std::vector<CSpineVertex> m_vCubicSpine;
        // The first LOD-0 sample's wind record.
        SBranchWindData m_sWindData;
        // The attachment: the start position before TakeQuads, the hit point after.
        OrlVec3 m_vecStartPosition{0.0f, 0.0f, 0.0f};
        // Texture repeats around this branch and around the parent.
        float m_fUTiles = 0.0f;
        float m_fParentUTiles = 0.0f;
        // The quads could not be taken.
        bool m_bFailed = false;
        // Guards the face and quad flags while children take and give back quads.
        std::mutex m_cQuadLock;
    };

    // The weld rings of a welded branch on its parent's skin (generators/SWeldData.h).
    using SWeldData = ::SWeldData;
    using SWeldRingCache = ::SWeldRingCache;

    // Growth-animation data, present only while timeline growth is on.
    struct SGrowthCache
    {
        // LOD 0's samples of the fully grown branch.
        std::vector<CSpineVertex> m_vSamples;
        OrlVec3 m_vecStartPosition{0.0f, 0.0f, 0.0f};
        // The weld sample's position minus the start position, for a welded branch.
        OrlVec3 m_vecWeldAxis{0.0f, 0.0f, 0.0f};
        bool m_bValidAtFullGrowth = false;
        float m_fAdjustedPosition = 0.0f;
        float m_fAdjustedAngle = 1.0f;
        OrlMatrix3 m_matInitialOrientation{true};
        OrlMatrix3 m_matStart{true};
        // Turns the start frame's Z axis onto the initial direction.
        OrlMatrix3 m_matStartCorrection{true};
        float m_fGrowthStartFrame = 0.0f;
        // The frame of the parent's last sample, for an extension.
        OrlMatrix3 m_matParentEnd{true};
        float m_fExtensionRoll = 0.0f;
        // The weld rings relative to the start position; null until the first CacheWeldRing.
        std::unique_ptr<SWeldRingCache> m_pWeldRingCache;
        // The crossings of the growth speed curves, sampled by the branch's own growth step for the
        // children's GetFrameForLength (which walks the curves when these do not hold them).
        CCurveCrossings m_cSpeedCrossings;
    };

    // The control-point data of a hand-drawn branch.
    struct SControlPointData
    {
        // The first computed spine sample past a hand-drawn weld.
        unsigned int m_uiWeldStartIndex = 0;
        // The control points shown for the curve, in chain order; the model owns them.
        std::vector<CControlPoint*> m_vControlPoints;
    };

    // --- Types and constants of the frame pass -----------------------------------------------------------
    // A point of the cloud SmoothRelax smooths.
    struct SRelaxPoint
    {
        OrlVec3 m_vecPosition{0.0f, 0.0f, 0.0f};
        OrlVec3 m_vecNewPosition{0.0f, 0.0f, 0.0f};
        float m_fWeight = 0.0f;
        bool m_bFixed = false;
        bool m_bMoved = false;
    };
    // Orders positions by x, then y, then z (exact comparison).
    struct SPositionOrder
    {
        bool operator()(const OrlVec3& a, const OrlVec3& b) const;
    };
    using RelaxPoints = std::map<OrlVec3, SRelaxPoint, SPositionOrder>;
    // The state of one spine walk (CBranchNodeWalk.h).
    struct SWalk;
    // What the path walk reads once and carries from step to step (CBranchNodeSpinePath.cpp).
    struct SSpinePath;

    // --- Types and constants of the mesh stages ----------------------------------------------------------
    // The most vertices one ring may hold; larger counts (from unbounded segment settings or tile counts)
    // are capped with a console warning so that a document cannot exhaust memory.
    static constexpr int c_nMaxRingVertices = 4096;

    // Further model messages of the mesh stages (catalogue numbers).
    enum EMeshMessage
    {
        MSG_LEFT_RADIAL_NOT_ONE = 25,
        MSG_U_OFFSET_TWIST_DISABLED = 48
    };

    // Root flares of one ring build; PrepareForFlares fills it. A radius of 0 means no flares.
    struct SFlareRec
    {
        float m_fRadius = 0.0f;
        // Fraction of a turn.
        float m_fAngle = 0.0f;
        float m_fNoiseScale = 0.0f;
        // Fraction of the spine over which the flares fade out.
        float m_fHeight = 0.0f;
        float m_fPinch = 0.0f;
        CNoise m_cNoise{1, 0.8f};
    };
    // Shape noise of one ring build; PrepareForShapeNoise fills it. An amount of 0 means none.
    struct SShapeNoiseRec
    {
        float m_fAmount = 0.0f;
        float m_fTwist = 0.0f;
        float m_fScale = 0.0f;
        CNoise m_cNoise{1, 0.8f};
    };

    // One quad of a band between two rings, as PlanBandQuads plans it.
    struct SBandQuad
    {
        bool m_bFan = false;
        // A triangle (stored as a quad with a repeated corner) that closes the larger ring's last edge
        // where the two counts differ by an odd number.
        bool m_bClosing = false;
        // Cursor on the larger and on the smaller ring before the quad.
        int m_nLarge = 0;
        int m_nSmall = 0;
    };

    // A profile curve read once into the 1000-point table its own evaluation interpolates, so that worker
    // threads evaluate it without touching the live curves.
    struct SProfileTable
    {
        std::vector<float> m_vValues;
        void Fill(const CBranchNode& cNode, int nRecord);
        float Evaluate(float fX) const;
    };
    // The displacement settings of one pass; read-only during the vertex loops.
    struct SDisplacementRec
    {
        float m_fAmount = 0.0f;
        float m_fLengthAmount = 0.0f;
        float m_fFineAmount = 0.0f;
        float m_fFineScale = 0.0f;
        float m_fUScale = 0.0f;
        float m_fVScale = 0.0f;
        // Spine length over base radius; 0 without a positive radius.
        float m_fLengthRatio = 0.0f;
        // 0 "Use UVs", 1 "Fit to geometry".
        int m_eMapping = 0;
        // Roughness source: -2 noise, -3 the material's map, else a roughness asset.
        int m_nSource = -2;
        bool m_bAnimate = false;
        CNoise m_cNoise{2, 0.8f};
        float m_fNoiseOffsetU = 0.0f;
        float m_fNoiseOffsetV = 0.0f;
        // Length over which an extension blends from its parent's end.
        float m_fBlendLength = 0.0f;
        bool m_bOption = false;
        CNoise m_cLengthNoise{2, 0.8f};

        // Read before the vertex loop: the curves, the material, the tiles, and for an extension its
        // parent's spine and skin.
        SProfileTable m_cAmountProfile;
        SProfileTable m_cLengthProfile;
        SProfileTable m_cFineProfile;
        SProfileTable m_cSharpness;
        SProfileTable m_cFineSharpness;
        std::uint32_t m_uiMaterialId = 0;
        const CAssets* m_pAssets = nullptr;
        bool m_bTiled = false;
        bool m_bSubDivision = false;
        bool m_bExtension = false;
        const std::vector<CSpineVertex>* m_pParentSamples = nullptr;
        const CSkin* m_pParentSkin = nullptr;
    };
    // One sample's part of a displacement.
    struct SDisplacementLocalRec
    {
        OrlVec3 m_vSpinePos{0.0f, 0.0f, 0.0f};
        float m_fPercent = 0.0f;
        float m_fDistance = 0.0f;
        // k / (ring size - 1).
        float m_fUFraction = 0.0f;
        float m_fWeight = 1.0f;
        bool m_bBelowWeld = false;
        float m_fWeldFraction = 0.0f;
        OrlVec3 m_vAxis{0.0f, 0.0f, 1.0f};
        // The vertex's relief noise as its ring took it beforehand (RingReliefNoise); null: sampled here.
        const float* m_pReliefNoise = nullptr;
    };
    // What one displacement pass adds to the settings record: the displacement paint layer (null without
    // paint), the grown share of the branch while it grows (1 otherwise), and for a sub-division branch
    // the per-vertex sums that take the place of moving the skin.
    struct SDisplacementExtras
    {
        const SFreeHandPaint* m_pPaint = nullptr;
        float m_fGrowthFraction = 1.0f;
        bool m_bGrowing = false;
        std::vector<OrlVec3>* m_pSubDSums = nullptr;
    };

    // --- Types and constants of wind, curves and growth --------------------------------------------------
    // A level offset that skips a middle wind level (catalogue number).
    static constexpr int c_nMsgWindLevelSkip = 24;

    // The placed curve of a hand-drawn branch, rebuilt by every frame pass; it exists only while the node
    // is hand-drawn.
    struct SCurveData
    {
        // The curve's control points placed in the node's space.
        std::vector<OrlVec3> m_vCurvePoints;
        // Points evenly spaced along the evaluated curve; the curve spine takes its steps from them.
        std::vector<OrlVec3> m_vEvenPoints;
        // The curve's frame at its first point; the curve spine starts from it.
        OrlMatrix3 m_matCurveStart{true};
        // The start frame times the hand-drawn start orientation.
        OrlMatrix3 m_matHandDrawnFrame{true};
        // Cleared when the control points are refreshed.
        bool m_bPointsChanged = false;
    };

    // The growth state that each growth step writes beside the growth cache (present while the cache is).
    // The wind block is handed whole from parent to child: factors of wind levels 1 to 4 and, per level,
    // whether a branch on the path from the root has set it.
    struct SGrowthState
    {
        OrlVec3 m_vecGrownStartPosition{0.0f, 0.0f, 0.0f};
        float m_fPercent = 0.0f;
        float m_fRate = 0.0f;
        float m_fExtensionRadius = 0.0f;
        float m_fExtensionScale = 1.0f;
        std::array<float, 4> m_afWindFactors{{0.0f, 0.0f, 0.0f, 0.0f}};
        std::array<bool, 4> m_abWindSet{{false, false, false, false}};
    };

    // "Growth:Timing:Style" values.
    enum EGrowthTiming
    {
        GROWTH_IN_PLACE = 0,
        GROWTH_PARENT = 1,
        GROWTH_WITH_PARENT = 2
    };
    // "Growth:Radius style" values.
    enum EGrowthRadiusStyle
    {
        GROWTH_REVEAL_PROFILE = 0,
        GROWTH_STRETCH_PROFILE = 1
    };

    // --- Types and constants of UV tiles, mesh features and decorators -----------------------------------
    // Model messages of the tile and feature stages.
    enum EFeatureMessage
    {
        MSG_INVALID_TRIANGULATION = 50,
        MSG_FIRST_MATERIALS_SHIFTED = 53,
        MSG_FIRST_MATERIALS_SHIFTED_FLARES = 54
    };
    // The most rings of tiles a patchwork branch may hold (PatchworkBorders).
    static constexpr int c_nMaxPatchworkRings = 4096;
    // The most tiles all rings of a patchwork branch may hold together.
    static constexpr int c_nMaxPatchworkTiles = 1 << 20;

    // The feature points of one texture tile ("Preserve cross section" only): their box in point space,
    // the lowest and highest spine segment that holds one, their heights, and whether the keep chance
    // dropped the tile.
    struct SFeatureCell
    {
        OrlBox2 m_cBox;
        int m_nMinSegment = (1 << 30) - 1;
        int m_nMaxSegment = 0;
        std::vector<float> m_vY;
        bool m_bSkip = false;
    };
    // A snapped parent's loop and the normal matched for every feature vertex (x -1000: none).
    struct SFeatureSnap
    {
        std::vector<CSkinVertex> m_vLoop;
        std::vector<OrlVec3> m_vNormals;
    };
    // The painted grid never has more steps than this across either axis.
    static constexpr int c_nMaxPaintSteps = 1024;

    // Model message of a decorator whose parent gives no spine.
    enum EDecoratorMessage
    {
        MSG_DECORATOR_NO_PARENT_SPINE = 32
    };
    // "Decorator:Extension style" values.
    enum EDecoratorStyle
    {
        DECORATOR_AUTOMATIC = 0,
        DECORATOR_MANUAL,
        DECORATOR_NONE
    };

    // --- Node object and framework operations ------------------------------------------------------------
    // Every member at its initial value: 259 offset properties (the base's offset-property pointer
    // points at the first), five random streams seeded 0, an empty LOD 0 and no lower LODs.
    CBranchNode();
    // Removes the node's control points from its model before freeing its control-point data, then the
    // other owned records.
    ~CBranchNode() override;

    // The node base's content, then "UvDrops" with one "Drop" per material dropped on a UV tile (only
    // when there is at least one drop).
    void Save(OrlXMLInterface* pXml) override;
    // "UvDrops" first (the drops replace the node's; entries without a valid index are skipped), then
    // the node base's content; marks the frame dirty.
    void Load(OrlXMLInterface* pXml) override;
    // Marks the frame or the skin dirty by the flags of the records whose properties changed.
    void Calculate() override;

    // The node's page (CBranchNodeUi.cpp): shown properties (greying some as it answers), buttons,
    // randomize buttons and the filter tabs.
    bool IsPropertyVisible(OrlProperty* pProperty) const override;
    bool IsPropertyButton(OrlProperty* pProperty) const override;
    void ButtonPressed(OrlProperty* pProperty) override;
    bool IsPropertyRandom(OrlProperty* pProperty) const override;
    void GetFilterGroups(std::vector<SFilterGroup>& vGroups,
                         const std::vector<OrlProperty*>* pProperties) override;

    // --- Kind identity, generator link and kind questions ------------------------------------------------
    OrlVec4 GetDefaultBackgroundIconColor(const PropertyList& vProperties) override;
    bool IsBranchNode() const override;
    // "Branch" with a suffix for the skin type.
    std::string GetSelectionString(const PropertyList& vProperties) override;
    int GetVersion() const override;
    void BindGeneratorIconTexture(const PropertyList& vProperties) override;
    bool DoesGeneratorMakeGeometry(const PropertyList& vProperties) const override;
    // 2: where the generator inserts its own seed properties in the property order.
    int GetSeedIndex() const override;
    // Children, the parent's material, hand drawing and branch wind.
    DV_KIND_SPINE_ANSWERS;

    // --- Tree navigation, messages and deletion ----------------------------------------------------------
    // Prints the node's name, its first sample's radius (when it has samples) and its length.
    void Report() override;

    // --- Per-node properties and edits -------------------------------------------------------------------
    // Forgets the materials dropped on UV tiles.
    void ClearNodeEditsExtra() override;

    // The generator's page and the generation editor (CBranchNodeUi.cpp).
    bool IsGeneratorPropertyVisible(OrlProperty* pProperty, const PropertyList& vProperties) override;
    bool IsSeedPropertyVisible(unsigned int uiIndex, const PropertyList& vProperties) override;
    bool IsGeneratorPropertyButton(OrlProperty* pProperty, const PropertyList& vProperties) override;
    void GeneratorButtonPressed(OrlProperty* pProperty, const PropertyList& vProperties) override;
    void UpdateGeneratorGui(const PropertyList& vProperties) override;
    void UpdateGui() override;

    // --- Start values, start data, extensions and stitching ----------------------------------------------
    float GetSeasonOffset() const override;
    // The node itself, or for a "Spine only" node its parent's weld parent.
    CNode* GetWeldParent() override;
    CNode* GetDeformParent() override;
    bool HandlesExtensionsInternally() override;
    bool CanBeStitched() const override;
    // The stitch backup (the same skin for every LOD) and the LOD's branch skin; the skin stays as given
    // for an LOD the node holds no record for.
    void GetStitchSkin(int nLod, CSkin*& pBackup, CSkin*& pSkin) override;
    // Keeps LOD 0's branch skin for a stitch generator, and puts it back after a failed stitch.
    void PrepareToBeStitched() override;
    void RecoverFromBadStitch() override;

    // --- Sizes -------------------------------------------------------------------------------------------
    float GetSize() override;
    float GetAccurateSize() override;
    float GetMeasuredSize() override;
    float GetSizeHint() override;
    float GetArea() override;
    // The relief's offsets along the branch and the shape controls' and zigzags' absolute lengths.
    const std::vector<std::string>& GetUnscaledLengthProperties() const override;
    float GetAverageSize(CGenerator* pGenerator, const PropertyList& vProperties) const override;

    // --- Compute and dirty marks -------------------------------------------------------------------------
    // Marks the stitch parent's frame dirty too (outside a model computation).
    void MarkFrameAsDirty() override;
    // Places the node on its parent and grows its computed spine (m_vSpine): resets the pass state, takes
    // the season material, decides the weld, fetches and rolls the start frame, takes sub-division quads,
    // grows the spine, then shapes it. A failure leaves the position invalid.
    void ComputeFrame() override;
    // Builds LOD 0 from the frame pass's spine.
    void ComputeSkin() override;
    // Builds LOD 0's bones hanging from pParent and hands each child the bone it sits on.
    void ComputeExtra(CBone* pParent, float fTopZ, bool bGrassWind) override;
    int GetBoneIDForPercent(float fPercent, int nIndex) override;
    // The bend angle in degrees at every LOD-0 sample against its percent; untouched with 2 samples or
    // fewer.
    void GetSplitCurve(std::vector<OrlVec2>& vCurve) override;
    // Spots where the spine turns sharply between straight stretches: x the percent, y the turn around the
    // branch into the bend. The placement passes threshold, angle factor, reach and locality.
    void GetBifurcationSpots(float fThreshold, float fAngleFactor, float fReach, float fLocality,
                             std::vector<OrlVec2>& vSpots, bool bBeforeBends) override;
    void GetFractionalUData(float& fRadius, float& fUSpan) override;

    // --- Anchors for children and surface queries --------------------------------------------------------
    // The position and frame at fPercent along LOD 0's samples, turned by 360 x fAnglePercent degrees;
    // false without samples or a valid position.
    bool ComputeAnchorPoint(float fPercent, float fAnglePercent, int nAnchorIndex, OrlVec3& vecPosition,
                            OrlMatrix3& matOrientation, OrlMatrix3& matAttachmentFrame, float& fStartDistance,
                            float& fRadiusLimit, SWeldHints* pHints, unsigned int uiSeedId,
                            CGenerator* pChildGenerator, bool bFlag) override;
    // ComputeAnchorPoint's position and orientation of uiCount spots (percent pPercents[i], angle percent
    // pAngles[i]) at once, the blended frames made orthonormal four side by side: every spot gets the bits
    // of its own call. False at the first spot that finds no place, as the calls one after another stop
    // there (the hints then hold the last search those calls make; the outputs of the spots before it are
    // theirs, those from it on are not computed).
    bool ComputeAnchorPoints(std::size_t uiCount, const float* pPercents, const float* pAngles,
                             OrlVec3* pPositions, OrlMatrix3* pOrientations, SWeldHints* pHints,
                             CGenerator* pChildGenerator);
    // ComputeAnchorPoint's answer and position alone (no hints): the frame is worked out only when the
    // child generator's masks test it.
    bool ComputeAnchorPosition(float fPercent, float fAnglePercent, OrlVec3& vecPosition,
                               CGenerator* pChildGenerator);
    bool ComputeApproximateSubDAnchorPoint(float fPercent, float fAnglePercent, OrlVec3& vecPosition,
                                           OrlMatrix3& matOrientation, float& fStartDistance,
                                           unsigned int uiSeedId, CGenerator* pGenerator) override;
    bool RayIntersects(const OrlRay& cRay, float fLodFraction, CSkinVertex& cVertex, CSkinVertexExtra& cExtra,
                       unsigned int uiSeedId, float fDistance, SWeldHints* pHints, int& nIndex) override;
    bool RayIntersectsReverse(const OrlRay& cRay, CSkinVertex& cVertex, CSkinVertexExtra& cExtra) override;
    float GetRadiusLimitFromPosition(float fPercent, unsigned int uiSeedId, float& fSecondLimit) override;
    // 1 while LOD 0 has no extension spines; the decided number of spots otherwise.
    int GetNumExtensionSpots() override;
    // Samples and skins of LOD nLod: spine -1 (or an LOD without extension spines) the LOD's own
    // samples, 0 and 1 the extension spots', -5 the bottom spine. Outputs stay as given for a missing LOD.
    void GetSpineInfo(int nIndex, int nLod, std::vector<CSpineVertex>*& pSpine, CSkin*& pSkin,
                      CSkin*& pBlendSkin, bool& bSide, bool& bBreak, bool bFollowExtensions) override;
    void GetSkewInfo(float& fMaxRadius, float& fSkew) override;
    bool RecomputeSkinIfParentSkinChanged() const override;

    // --- Forces and alignment ----------------------------------------------------------------------------
    int GetAlignStyle() override;
    float GetForceAlignValue() override;
    void GetAlignVectors(OrlVec3& vecAxis, OrlVec3& vecUp, int& nMode) const override;

    // --- Materials, assets, texture coordinates and lightmaps --------------------------------------------
    // InheritBranchMaterial into nMaterialId; true for the two material records.
    bool InheritMaterialId(int nIndex, int& nMaterialId) override;
    // InheritBranchMaterial's UV area.
    int InheritUvArea(int nIndex) override;
    int GetBranchMaterialIndex() override;
    float GetUVAspectRatio() override;
    SUvAwareMaterial GetUvTileMaterial(const OrlIVec2& vecTile) override;
    bool ExtensionsRequireSeams() override;
    float GetLastUvSectionLength() override;
    bool HasUvTiles() override;
    // Stores a drop on the marked tile (patchwork; false when no tile is marked, a second drop on a tile
    // replacing the first) or on the whole branch; false without tile data. The mark serves this drop
    // only.
    bool DropMaterialOnUvTile(int nMaterialId) override;
    // Remembers the LOD-0 part under the ray in the displayed LOD (-1 when none) and the dropped
    // material's UV area.
    void MarkUvTileForDrop(OrlRay& cRay, int nUvArea) override;
    float GetSeasonPercent(bool& bFlag, bool& bBlownAway) override;
    void ReportExtraAssets(std::set<int>& setMaterials, std::set<int>& setMeshes, std::set<int>& setMasks,
                           std::set<int>& setRoughness) override;
    void ResetLightmapScalars() override;
    void ResetGeneratorLightmapScalars(const PropertyList& vProperties) override;

    // --- Levels of detail --------------------------------------------------------------------------------
    // How many of this branch's segments span fSize: kind 0 length, kind 1 radial; 0 otherwise.
    int GetNumRelativeSegments(int nKind, float fSize) override;
    // Appends LOD 0's branch skin.
    void GetLodSkins(std::vector<CSkin*>& vSkins) override;
    // Replaces the lower LODs with nCount - 1 new records (none for nCount 1 or less) and revives LOD 0.
    void PrepareForLods(int nCount) override;
    // Builds LOD nLod (1 or more) with the LOD fraction fLodFraction; the node's valid-position flag is
    // the same afterwards as before. bCheckParentLod kills the LOD unless the parent is a live stitch
    // node; bCopyToLodData writes the positions of this LOD into the LOD positions of the one above.
    // The point and the two scales are not used.
    void ComputeLodSkin(int nLod, float fLodFraction, bool bCheckParentLod, const OrlVec3& vecPoint, float fA,
                        float fB, bool bCopyToLodData) override;
    float GetLodWeight() override;
    int GetLodGroup() const override;
    // True also for an index the node holds no record for.
    bool IsLodDead(int nLod) override;
    void AccountForHandDrawnSize() override;

    // --- Drawing -----------------------------------------------------------------------------------------
    void FillTreeBuffers(int nBuffer, int nLod, int nSlot, int nSlotCount, bool bForce) override;
    // Appends the skins to draw for LOD nLod: the non-empty tile skins of a tiled branch, else the
    // sub-division skin of a sub-division branch or the branch skin, when they have vertices. Nothing for
    // a pruned or deleted node, a missing LOD, or (unless bIncludeHidden) a hidden node or generator.
    void GetRenderedSkins(int nLod, std::vector<CSkin*>& vSkins, bool bIncludeHidden) override;
    int GetNumBones(int nLod) override;
    // A shown branch that is selected (or whose generator is) draws the overlays of LOD nLod that the
    // model's draw flags ask for: the spine of a spine-only branch, normals, bones and the hints (accurate
    // spine, shape-control sphere, failed weld point); sub-division branches draw their cages even when
    // hidden or not selected; the model's helper node shows its wind origins. Then the children's extras
    // with bRecurse. Needs a current OpenGL context.
    void DrawImmediateModeExtras(bool bRecurse, int nLod, EHintFlags eHints,
                                 const OrlCameraDescription* pCamera) override;
    // A sub-division branch whose attachment failed draws its faces as outlines, so that it stays pickable.
    void DrawPickExtras() override;
    // Red, green and blue (0..1) at fPercent along LOD 0's samples; the anchor index and the position
    // are not used.
    OrlVec3 GetVertexColorFromPosition(float fPercent, int nIndex, bool bExtension,
                                       const OrlVec3& vecPosition) override;

    // --- Wind --------------------------------------------------------------------------------------------
    void ResetWindWeightsForGenerator(const PropertyList& vProperties) override;
    void ResetWindWeightOffsetsForNode() override;
    SBranchWindData GetBranchWindData(float fPercent, int nAnchorIndex, unsigned int uiSeedId, int& nLevel,
                                      bool bExtension) override;
    int GetBranchWindLevel() override;
    void ComputeSecondaryWindAnchor(OrlVec3& vecSum, int& nCount, OrlVec4& vecMaxLength,
                                    float& fExtra) override;
    SWindPropagationData GetWindPropagationData(int nLevel) override;
    float AdjustWindWeight(float fWeight) override;
    int GetWindOriginationLevel() override;
    int GetAutoWindWeightPropertyIndex() const override;
    int GetWindWeightStyleIndex() const override;
    bool BranchWindEnabledOnGenerator(const PropertyList& vProperties) override;
    void SetBranchWindEnabledOnGenerator(const PropertyList& vProperties, bool bEnabled) override;
    int GetWindWeightPropertyIndex() const override;

    // --- Collision and support ---------------------------------------------------------------------------
    bool MaSelfCollides() override;
    // Lets obstructing geometry forces bend the direction force alignment gives a new branch.
    void CollideForAlign(const OrlVec3& vecPosition, const OrlVec3& vecOther, OrlVec3& vecDirection) override;
    float GetVolume() const override;
    bool GetCollisionInfo(OrlVec3& vecBase, float& fRadius, bool& bFlag, OrlVec3& vecTip,
                          float fPercentLimit) override;
    void InsertBranchSkins(std::set<CSkin*>& setSkins) override;
    void BuildCollisionChunks(std::vector<SSkinChunk>& vChunks) override;
    void CollisionKill() override;
    bool CanBeKnockedOutByCollision() override;

    // --- Growth and camera -------------------------------------------------------------------------------
    void ComputeForGrowth() override;
    // A step of ComputeForGrowth: the growing spine's wobble about its start (by the growth frame's noise)
    // and its unfurling from the fetched frame's direction, a turn of every sample about the first.
    void WobbleAndUnfurl(std::vector<CSpineVertex>& vSamples, const STimelineData& sTimeline,
                         const OrlMatrix3& matFetched, float pct, bool bExtension);
    // The growth wind block: values 0..3 the factors of wind levels 1..4, value 4 the bits of the levels
    // whose factor is set. All zero without growth data.
    SGrowthWind GetGrowthWind() override;
    // Sets the growth records for a generator at level nLevel, for growth in place or from the parent.
    void GrowthWizard(const PropertyList& vProperties, bool bInPlace, int nLevel) override;
    // The branch's growth answer. Fields by meaning: m_bHasData valid, m_fRadiusScale the grown fraction,
    // m_fRadiusStart the grown length, m_fEnd the full length, m_fLengthScale "Growth:Speed scale",
    // m_fStart the start frame, m_fScale the growth scale, m_bFinished whether it is an extension,
    // m_fProgress the rate.
    SGrowthProgress GetGrowthProgress() override;
    // The timeline frame at which the growing branch reaches fLength; 5000000 without growth data, -1 for a
    // zero growth speed.
    int GetFrameForLength(float fLength) override;
    // Samples the growth speed curves' crossings for GetFrameForLength (a no-op while they are unchanged).
    void SampleSpeedCrossings();
    bool FetchGrowthStartData(float fPercent, float fAngle, int nAnchorIndex, OrlVec3& vecPosition,
                              OrlMatrix3& matOrientation, OrlVec3& vecGrowth) override;

    // --- Manipulator handles and selection ---------------------------------------------------------------
    // Manipulator handles (CBranchNodeUi.cpp): five general rings and a radius ring (not for a
    // hand-drawn branch, whose control points edit it), then one arrow per force offset.
    void AppendManipulatorHandles(std::vector<SManipulatorHandle>& vHandles,
                                  const OrlCameraDescription* pCamera) override;
    void UpdateManipulatorHandles(std::vector<SManipulatorHandle>& vHandles,
                                  const OrlCameraDescription* pCamera) override;
    float GetAnchorPercentFromPosition(const OrlVec3& vecPosition) override;

    // --- Hand-drawn nodes and control points -------------------------------------------------------------
    bool GetNearestHandDrawnOriginationPercents(const OrlVec3& vecPoint, float& fPercent,
                                                float& fAnglePercent, ESeedRequirements& eRequirements,
                                                const OrlVec3& vecFirstAxis, const OrlVec3& vecSecondAxis,
                                                const OrlVec3& vecThirdAxis) override;
    // The identity turned about Y by "Spine:Orientation:Roll" x 180 degrees.
    OrlMatrix3 ComputeHandDrawnStartOrientation() override;
    void HandleGeneratorHandDrawEnable(const PropertyList& vProperties) override;
    void SetHandDrawn(bool bOn, const OrlVec3& vecStart, const OrlMatrix3& matFrame, float fCurveFit,
                      bool bKeepForces) override;
    void ResetHandDrawn() override;
    void GetHandDrawnPointsInCurrentSpace(std::vector<OrlVec3>& vPoints) override;
    void GetConvertToHandDrawnPoints(std::vector<OrlVec3>& vPoints) override;
    // Control points (CBranchNodeControlPoints.cpp): one per point of the hand-drawn curve, linked along
    // the chain. A changed point count replaces the old points in the model's list. GUI thread only: a
    // computation asks through CTreeModel::QueueControlPointUpdate.
    void UpdateControlPoints() override;
    // Forgets the points, which the model has taken off its list.
    void KillControlPoints() override;
    void GetAnchorDataForConversion(OrlVec3& vecPoint, float& fValue, OrlVec3& vecVector) override;
    bool CeaseBeingHandDrawn() override;
    // vDestination's "Skin:Type" takes vSource's value.
    void MatchStyles(const PropertyList& vDestination, const PropertyList& vSource) const override;
    void FitHandDrawnToMesh() override;

    // --- Free-hand data: click places, bends and paint ---------------------------------------------------
    bool CanHandleClickPlace() const override;
    bool CanBeBent() const override;
    // The computed spine's sample nearest fPercent, moved by nOffset samples (not below the first).
    bool ComputeAccurateAnchorPoint(float fPercent, OrlVec3& vecPosition, int nOffset) override;
    float ConvertLineToPosition(OrlLine& cLine) override;
    using CNode::FreeHandBend;
    using CNode::FreeHandTwist;
    // One pointer move of a bend drag: bNew starts a new record; a continuing drag moves the last record's
    // drag point. bShift lets the bent stretch lengthen.
    void FreeHandBend(float fPivot, float fGrab, const OrlVec3& vecGrabAtBend, const OrlVec3& vecBendPos,
                      bool bNew, float fCurvature, bool bShift) override;
    void FreeHandTwist(float fPivot, float fGrab, float fTwist, bool bNew, float fCurvature) override;
    void GetAccurateLines(float fFrom, float fTo, std::vector<OrlVec3>& vLines) override;
    bool SupportsBends() override;
    bool CanBePainted() const override;
    // LOD 0's branch skin; null for other LODs.
    CSkin* GetPaintSkin(int nLod) override;
    bool ConvertRayHitToNormalizedUV(unsigned int& uiIndex, float& fB1, float& fB2, OrlVec2& vecUV,
                                     float& fAspect) override;
    // The LOD-0 radius at fPercent, with the direction from the spine there to vecPosition in vecOut; 0
    // (vecOut untouched) where the spine has no point.
    float ConvertPositionToPaintRadius(float fPercent, const OrlVec3& vecPosition, OrlVec3& vecOut) override;
    void AllowPaintWrapping(bool& bU, bool& bV) override;

    // --- Vertex editing ----------------------------------------------------------------------------------
    // Vertex editing and paint act on the branch skin (edit skin 0) and the blend skin (edit skin 1) of an
    // LOD; null for any other index or an LOD the node holds no record for. Decorators are not edited.
    bool CanBeVertexEdited() const override;
    int GetNumEditSkins() override;
    // "Branch", "Blend", or "Error" for any other index.
    std::string GetEditSkinName(int nIndex) override;
    CSkin* GetEditSkin(int nIndex, int nLod) override;
    OrlMatrix3 GetBaseTransformForVertex(int nIndex) override;
    // The unsampled spine's sample nearest vecPosition (the first of equals); 0 without a spine.
    int GetIndexForDebug(const OrlVec3& vecPosition) override;

    // --- Sub-division ------------------------------------------------------------------------------------
    bool IsSubDivNode() const override;
    bool CanBeSubDivNode() const override;
    bool IsAffectingSubDiv(const PropertyList& vProperties) const override;
    bool IsSubDivLoser() const override;
    bool SupportsPolygonSubdivPlacement() const override;
    SBranchWindData GetWindConstructionData() override;
    std::vector<SSubDivFace>* GetFaces() override;
    int TakeQuads(OrlVec3& vecPosition, float& fStartAngle, float& fParentUTiles, const OrlMatrix3& matFrame,
                  float fRadius, float fUpperSpread, float fLowerSpread, float fRelaxScale,
                  std::vector<CSubDivVertex>& vRing, std::vector<int>& vQuads, bool bRectangular) override;
    void GiveBackQuads(std::vector<int>& vQuads) override;
    CSkin* GetSubDivSkin(int nSlot) override;

    // --- Batching ----------------------------------------------------------------------------------------
    // The tile count around the branch from "UV Mapping:U:Absolute"; the other settings keep their
    // defaults.
    void FillBaseTexCoordValues(STexCoordValues& sValues) override;

    // --- Art direction and shaping -----------------------------------------------------------------------
    int ArtDirectorSupport() override;
    bool CanBeShaped() override;
    bool IsUnderShapeInfluence() override;
    float GetShapedLength(const OrlVec3& vecStart, const OrlVec3& vecLevelStart, const OrlVec3& vecDirection,
                          float fScale, int nLevel) override;
    // bIsShapeControl, bStopsShaping, bStartsShaping.
    void AnalyzeShapeControls(bool& bIsShapeControl, bool& bStopsShaping, bool& bStartsShaping,
                              const PropertyList& vProperties, bool bFlag) override;
    bool ShapingUsedAllDescendants(const PropertyList& vProperties) override;

    // --- Export, world building and old documents --------------------------------------------------------
    void ReportCollectionsContributedTo(std::set<int>& setCollections) override;
    void GatherExportData(CTreeGeometry& cGeometry) override;
    void RecoverWindDataFromV8(CGenerator* pGenerator) override;
    // Maps an edit index of the older record layout onto the current records.
    int RecoverCorruptedNodeEditIndex(int nIndex) override;

    // --- Identity and record tables ----------------------------------------------------------------------
    // {496FB9F8-CAE7-4205-BAB0-EAEC4B901732}.
    static ORL_GUID ClassId();
    // {96FBD971-931D-4472-946C-55EA0B2E3193}.
    static ORL_GUID GeneratorGuid();
    // "Branch": the type and the generator name.
    static const char* TypeName();
    // The five seed names, the 259 records and the property order (CBranchNodeRecords.cpp).
    static void FillKindTables(SNodeKindTables& sTables);
    // The rows of the records, NUM_RECORDS of them, in record order.
    static const dvkind::SKindRecordRow* RecordRows();
    // Fills the records into vRecs (sized to NUM_RECORDS here), group by group in builder order.
    static void BuildRecords(std::vector<SPropertyRec>& vRecs);
    // The fixed display order, a permutation of the record indices.
    static void BuildPropertyOrder(std::vector<int>& vOrder);

    // --- Sizes and materials -----------------------------------------------------------------------------
    // The length before the node's own size scalar: radius, parent and absolute terms.
    float GetRealLength();
    // The base radius: the parent's last radius for an extension, else absolute and parent terms.
    float GetRealRadius();
    // Degrees: the start-angle property, measured from the control points of a hand-drawn branch.
    float GetRealStartAngle();
    // Which level of a feature mesh to use at LOD nLod with nLodOffset; -1 without a mesh.
    int GetMeshIndex(const SMeshInfo* pMesh, int nLod, int nLodOffset) const;
    int GetBranchMaterialID() const { return m_nMaterial; }
    // The material a child inherits from record nRecord: for "Materials:Branch" the last tile's material
    // with its UV area (0 and -10 for an empty tile list) or, without tile data, m_uiMaterialId; for
    // "Materials:Extension" m_uiMaterialId; 0 for other records. nUvArea is -10 unless a tile gives one.
    std::uint32_t InheritBranchMaterial(int nRecord, int& nUvArea);

    // --- Frame pass --------------------------------------------------------------------------------------
    // (CBranchNodeFrame.cpp, CBranchNodeSpinePath.cpp, CBranchNodeNoise.cpp, CBranchNodeShaping.cpp,
    // CBranchNodeObstruction.cpp)
    // Empties the computed spine, frees the lower LODs and the sub-division skin, zeroes the spine length
    // and the extents and leaves the node unwelded and invalid. LOD 0 and m_fSize stay.
    void Destroy();

    // The path walk: N = max(2, "Segments:Accuracy") samples along the initial orientation, turned step by
    // step by twist, forces, spread, path curve, early noise, ancestor pull, zigzag, parent curl, gravity
    // and collisions; then break, late noise, linearity and jinks.
    void ComputeSpine();
    // Steps of ComputeSpine: the checks and the initial orientation before the walk (false: no spine; matO
    // the initial frame and fL the path length otherwise), and the messages, break, late noise, linearity
    // and jinks after it.
    bool PrepareSpine(OrlMatrix3& matO, float& fL);
    void FinishSpine(SWalk& sWalk);
    // Decides whether and where the branch breaks; nIndex is a sample a force pruned at, or -1.
    void BreakSpine(int nIndex);
    // The frame the branch starts to grow in (into matOrientation) and its path length (-1 when a shape
    // control allows none); fRoll receives the roll about the growth direction, in degrees.
    float ComputeInitialOrientation(OrlMatrix3& matOrientation, float& fRoll);

    // --- Spine deformations ---
    // Smooth sideways wandering of amplitude fAmount across the samples' frames, faded in over three radii.
    void LateNoise(float fAmount);
    // The same for a spine that crawled along a geometry force: stops before the first touching sample and
    // fades out over nLookAhead samples before it.
    void LateNoiseOnMesh(float fAmount, int nLookAhead);
    // Straightens the runs of samples whose direction stays within "Spine:Shape:Straightness" x 45 degrees.
    void Linearity();
    // Blends the spine toward a polyline of randomly long straight stretches.
    void Jink();
    // Turns sample nIndex - 1's frame so that its forward axis points at sample nIndex.
    void AimSampleAtNext(std::size_t nIndex);

    // --- Pruning, shaping and relaxation ---
    // False when a branch growing along vecDirection points into the centre of its neighbours by more than
    // fThreshold allows.
    bool ComputePruneInterior(float fThreshold, const OrlVec3& vecDirection);
    // Sets m_bShaped and, for a sphere, the shape control placed on or beyond the spine.
    void ComputeShaping();
    // Evens out the ring where a sub-division branch leaves its parent (offsets and v only).
    void RelaxLengthSegments();
    // One smoothing pass of the points around vecCenter; every new position is computed from the old ones.
    static void SmoothRelax(RelaxPoints& mapPoints, const OrlVec3& vecCenter);
    // Moves samples away from sharp bends where rings would cut through each other.
    void AdjustElbows();
    // The length the nearest shaped ancestor allows along vecDirection; -1 without one.
    float ComputeShapeOrientation(const OrlVec3& vecDirection);

    // --- Obstruction and collision ---
    // Fills the walk's obstruction record from the properties and the node's force links and answers the
    // first obstructing force (null when none); bRemove is set when the branch must go.
    CForceObject* FillObstruct(SWalk& sWalk, bool bForAlign, bool& bRemove);
    // Starts a walk along the spine: its obstruction record and first obstructing force, and no contact
    // with any force link yet. False, with the branch destroyed, when the branch must go.
    bool StartWalk(SWalk& sWalk);
    // The collision step at sample nStep of nCount: the slots of the force links and the obstruction may
    // turn matOrientation (vecDirection follows), mark the sample, prune or stop the branch. vecReference
    // is the step's direction before the forces. False when the branch was removed.
    bool CollideStep(SWalk& sWalk, int nStep, int nCount, float fStepLength, const OrlVec3& vecPosition,
                     const OrlVec3& vecReference, OrlVec3& vecDirection, OrlMatrix3& matOrientation);
    // The nip test of force link nSlot at step nStep: a welded branch whose first step a force cuts between
    // its weld and its unwelded start is removed (false).
    bool NipTest(int nStep, std::size_t nSlot, const OrlVec3& vecPosition, float fRadius);
    // The keep, ground and escapee rules after the walk; false when the branch was removed.
    bool KeepAfterWalk(SWalk& sWalk);

    // --- Skin pass ---------------------------------------------------------------------------------------
    // (CBranchNodeSkin.cpp, CBranchNodeLods.cpp, CBranchNodeStages.cpp, CBranchNodeSeams.cpp)
    // Builds one LOD's meshes from its samples. pWeld, when given, stands in for m_pWeldData until the
    // call returns.
    void ComputeBranch(SLod& sLod, float fLodFraction, int nLodIndex, SWeldData* pWeld);
    // The team size of the pass's data-parallel loops: the model's compute thread count (1 without a
    // model), so that a compute on one thread stays on one core.
    int LoopThreadCount() const;

    // --- LOD records ---
    // The number of LOD records the node holds (LOD 0 included).
    int GetNumLodRecords() const { return 1 + m_nNumLowerLods; }
    // LOD nLod; null for an index the node holds no record for.
    SLod* GetLod(int nLod);
    const SLod* GetLod(int nLod) const;
    // Frees the lower LODs and empties LOD 0's samples and skins (storage kept) and the sub-division skin.
    void ClearBranchData();
    // Empties the frame pass's spine, keeping its storage.
    void CleanUpFrameMemory();

    // --- Decisions taken before the rings ---
    // One spot unless the end splits by chance; a split needs two U tiles and a polygon skin.
    void ComputeNumExtensionSpots(const STexCoordValues& sValues);
    // Whether the LOD is triangulated with mesh features (paint, vertex edits, cutout meshes, a snapped
    // parent); a split end refuses features.
    void CheckForFeatures(SLod& sLod, int nLodIndex);

    // --- Stages of ComputeBranch on the whole LOD ---
    // Copies the parent's last ring onto this extension's first ring.
    void JoinExtensionToParent(SLod& sLod, int nLodIndex);
    // Moves the LOD's skins, samples and extension spines by the node's sink.
    void ApplySink(SLod& sLod, float fLodFraction);
    // Cuts the LOD's skins along the UV tiles; false when the tile materials do not cover the tile skins
    // (the tile data is dropped then).
    bool ApplyUvTiles(SLod& sLod, int nLodIndex);

private:
    void ApplyVertexEdits(int nSkin, CSkin& cSkin, int nLodIndex, bool bRecomputeNormals, SLod& sLod);

public:
    // --- Stages filled by the spine, ring, texture and mesh work ---
    // Samples the frame pass's spine for an LOD fraction into the LOD's samples.
    void SampleSpine(SLod& sLod, float fLodFraction);
    void ComputeCubicSpine();
    void FakeAWeldRing(SWeldData& sOut, int nLod, float fLodFraction);
    void UvAdjustLengthSamples(const STexCoordValues& sValues, SLod& sLod, int nLodIndex);
    void ComputeBranchRings(SLod& sLod, float fLodFraction, int nLodIndex, const STexCoordValues& sValues);
    // Steps of ComputeBranchRings: the roll that best fits a sub-division branch's taken ring, and the
    // rings of the welded lead-in blended from the weld ring into the branch.
    float TakenRingAlignment() const;
    void BlendWeldRings(const std::vector<CSpineVertex>& vSamples, CSkinVertex* pVertices, int nLodIndex,
                        int nTotal);
    void ShapeExtension(SLod& sLod);
    void CompleteConversionToHandDrawn();
    void ComputeBranchTexCoords(SLod& sLod, const STexCoordValues& sValues, bool bFirst, bool bSecond);
    void UvApplyVTolerance(SLod& sLod);
    void ComputeTwoExtensionSpots(SLod& sLod, const STexCoordValues& sValues);
    void ComputeBottomV();
    void ComputeBranchNormals(SLod& sLod);
    void ComputeFeatureTriangles(SLod& sLod, int nLodIndex, float fLodFraction);
    void ComputeBranchTriangles(SLod& sLod);
    void ComputeBranchQuads(SLod& sLod);
    void ComputeBlendSkin(SLod& sLod);
    void ComputeFeaturesBlendSkin(SLod& sLod);
    void ComputeBottomSpine(SLod& sLod);
    void ComputeAsDecorator(SLod& sLod, int nLodIndex);
    void BuildSubDFaces();

    // --- Spine sampling, child placement and weld rings --------------------------------------------------
    // (CBranchNodeSampling.cpp, CBranchNodePlacement.cpp, CBranchNodeWeld*.cpp)

    // --- Sampling ---
    // The sampling proper of one LOD into vSamples: length segment count and distribution, break and
    // stop, the weld lead-in, frames turned onto the sampled polyline, smoothing, adaptive thinning, the
    // sub-division trim and the checks. With a null pLod no extents and no sampled length are written.
    // fLodValue is 0 for LOD 0 and above 0 for lower LODs.
    void SampleSpineOnly(std::vector<CSpineVertex>& vSamples, SLod* pLod, float fLodValue);
    // Steps of SampleSpineOnly: the length segment count n of an LOD of a spine of N samples (false, the
    // position invalid, when a length-radius basis asks for more than the spine has); and the samples'
    // sub-division trim and their checks (too few, a coincident second, too few beyond a weld).
    bool CountLengthSegments(float fLodValue, std::size_t N, int& n);
    void TrimAndCheckSamples(std::vector<CSpineVertex>& vSamples);
    // Removes samples where the spine turns less than the optimization threshold since the last kept
    // one; the first and last samples and the weld lead-in stay.
    void ApplyAdaptiveAngleToSpines(std::vector<CSpineVertex>& vSamples, float fLodValue);
    // The ring vertex count of the branch for an LOD: at least 4, at most c_nMaxRingVertices.
    int ComputeMasterSegments(float fLodValue, int nLod);
    // Summed distance between a test ring of nCount - 1 points around the sample (turned by fAngle +
    // fOffset degrees) and the sub-division ring vertices; 0 when nCount < 2.
    float ComputeTestRingDistances(float fAngle, float fOffset, const CSpineVertex* pSample,
                                   int nCount) const;
    // Reports an empty spine and counts the reports, so that one sampling reports it once.
    void ReportEmptySpine();
    // Clears m_bSpinePercentsAscend while a pass that may change LOD 0's samples runs, and sets it from
    // them when the pass ends, however it ends.
    class CSpineOrderPass
    {
    public:
        explicit CSpineOrderPass(CBranchNode& cNode);
        ~CSpineOrderPass();
        CSpineOrderPass(const CSpineOrderPass&) = delete;
        CSpineOrderPass& operator=(const CSpineOrderPass&) = delete;

    private:
        CBranchNode& m_cNode;
    };

    // --- Child placement ---
    // The samples around fPercent in LOD 0: false without samples or past the last sample's percent
    // (1e-7 of slack). The two bools are not used.
    bool FindPointOnSpine(float fPercent, const CSpineVertex*& pUpper, const CSpineVertex*& pLower, float& fT,
                          SWeldHints* pHints, bool bA, bool bB) const;
    // The search of FindPointOnSpine over one geometry's samples; writes the hints when given.
    bool SearchSpine(float fPercent, const CSpineVertex*& pUpper, const CSpineVertex*& pLower, float& fT,
                     SWeldHints* pHints, const SGeometry& sGeometry, unsigned int& uiLowerIndex,
                     unsigned int& uiUpperIndex, bool bUnused) const;
    // The same search over the sub-division spine; false without one.
    bool SearchSubDSpine(float fPercent, const CSpineVertex*& pUpper, const CSpineVertex*& pLower, float& fT,
                         unsigned int& uiLowerIndex, unsigned int& uiUpperIndex) const;
    // The interpolated position at fPercent along any samples; false as the search.
    static bool QuickFindSpinePoint(const std::vector<CSpineVertex>& vSamples, OrlVec3& vecPosition,
                                    float fPercent);
    // The point of the samples' polyline closest to vecPoint and its percent; percent -1 (closest
    // untouched) with fewer than 2 samples.
    static void FindClosestPointOnSpine(const OrlVec3& vecPoint, const std::vector<CSpineVertex>& vSamples,
                                        OrlVec3& vecClosest, float& fPercent);
    void FindSpotOnRingForCoverage(float fAround, float fAlong, const CSpineVertex* pLower,
                                   const CSpineVertex* pUpper, const SGeometry& sGeometry,
                                   OrlVec3& vecPosition, float& fDistance) const;
    // False when one of the child generator's masks rejects the spot.
    bool SpotPassesGeneratorMasks(const OrlVec3& vecPosition, const OrlMatrix3& matFrame,
                                  CGenerator* pChildGenerator);
    // The branch surface's texture coordinates under a spot; false without a hit.
    bool SurfaceTexCoordsAtSpot(const OrlVec3& vecPosition, const OrlMatrix3& matFrame, float& fU, float& fV);

    // --- Weld rings ---
    // Moves the start onto the parent skin when "Spine:Orientation:Weld start" is on.
    void WeldStart();
    // Builds the weld rings on the weld parent's skin, moves the start onto it, or unwelds. bUseCaster
    // casts through one shared scene of the weld parent's edit skin.
    void ComputeWeldRing(bool bUseCaster);
    // A weld whose point or ray failed at fPercent on the weld parent: the unwelded start back, the rings
    // dropped and the failure told; the branch invalid unless it has node edits or keeps failed welds.
    void UndoFailedWeld(SWeldData& sWeld, float fPercent);
    // One weld ray: through the caster when given, else through the weld parent's RayIntersects (through
    // pRuns, the runs of a branch weld parent's skin, when given).
    bool WeldHit(const CRayCast* pCaster, const OrlVec3& vecOrigin, const OrlVec3& vecDirection,
                 CSkinVertex* pVertex, CSkinVertexExtra* pExtra, OrlVec3& vecHit,
                 const CSkinRayRuns* pRuns = nullptr);
    // Whether a branch whose weld failed stays in the model.
    bool ShouldKeepWeld() const;
    // Stores the rings relative to the start in the growth cache.
    void CacheWeldRing();
    // Casts the rings again from the cache for a growth step; false on the first miss.
    bool ComputeGrowthWeldRingFromCache(const OrlMatrix3& matGrowth, CNode* pWeldParent);
    // The vertex at fraction fX around the ring (x = 1 is the last vertex exactly).
    static void FindSpotOnWeldRing(CSkinVertex& cOut, float fX, const std::vector<CSkinVertex>& vRing,
                                   Dravolith::EWindMode eMode);
    void ComputeMeshWeldRing();
    void ComputeStartNodeWeldRing();
    void ComputeHandDrawnWeldRing();
    void ComputeHandDrawnMeshWeldRing();
    void ComputeHandDrawnStartNodeWeldRing();
    // The ring count n raised for a split end with nUTiles tiles around: the smallest c >= max(n, 3U)
    // with c - 1 a multiple of U.
    static int SplitAdjustSegments(int nCount, int nUTiles);
    // The branch radius a weld ring is sized by: the real radius at the base of the radius profile (the
    // whole radius when the shape fell back to a constant one).
    float WeldBaseRadius();
    // The vertex count of a weld ring: the branch's radial segments for LOD 0, raised for a split end
    // when bSplit and rounded to the U tiles when bUvTiles.
    int WeldRingCount(bool bSplit, bool bUvTiles);
    // The U seam of a weld: the weld ring unwrapped by the U period of its first extra, the texture ring
    // shifted into the weld ring's U range (the inner ring is left as it is).
    static void FixWeldSeam(SWeldData& sWeld);

    // --- Mesh stages -------------------------------------------------------------------------------------
    // Rings, faces, texture coordinates, displacement, normals, blend skin and the hand-over of the skins
    // (CBranchNodeRings.cpp, CBranchNodeTriangles.cpp, CBranchNodeTexCoords.cpp, CBranchNodeNormals.cpp,
    // CBranchNodeDisplace.cpp, CBranchNodeBlendSkin.cpp, CBranchNodeExport.cpp).

    // --- Rings ---
    // The radius factor at a spine percent: the radius profile, the extension radius and the radius floor.
    float RadiusProfile(float fPercent);
    // Every sample's two radius fields, and m_fMaxRadius.
    void ComputeRadiusForSpine(SLod& sLod);
    void PrepareForFlares(SFlareRec& sRec);
    void PrepareForShapeNoise(SShapeNoiseRec& sRec);
    // The ring vertex count of every sample (first ring vertex and count stored in the samples) and the
    // total; split target, sub-division parity, quad parity and weld counts applied.
    // nSnapLoop is the size of a stitch parent's snap loop (0 without one).
    int ComputeRingCounts(SLod& sLod, float fLodFraction, int nLodIndex, const STexCoordValues& sValues,
                          int nSnapLoop);

    // --- Faces ---
    // The band between rings of nLower and nUpper vertices as quads: the corner cursors of every quad,
    // regular or fan, in the order the float accumulator gives them. Exposed for tests.
    static void PlanBandQuads(int nLower, int nUpper, std::vector<SBandQuad>& vQuads);

    // --- Texture coordinates ---
    int UvAdjustSegments(int nSegments, const STexCoordValues& sValues);
    // V along the spine of an LOD into its samples (and the node's UV aspect ratio). bTiles lays it out for
    // a branch of one tiled material: V measured in its UV area's aspect, an extension continuing its
    // parent's last tile, and the tile data's last section length recorded.
    void LayOutSpineV(SLod& sLod, const STexCoordValues& sValues, bool bTiles);
    // V along the spine of a branch with tile data and no patchwork.
    void ComputeBranchVCoords(SLod& sLod, const STexCoordValues& sValues);
    // While the branch grows with an animated texture, every V slides by the ungrown share of the full V;
    // a branch that is not growing records its full V instead.
    void ApplyGrowthV(std::vector<CSpineVertex>& vSamples);
    // Inserts a sample at every whole V that lies between two neighbouring samples.
    void InsertWholeVSamples(std::vector<CSpineVertex>& vSamples) const;

    // --- Blend skin ---
    // The rows of a blend skin over nWeldSamples lead-in samples up to the height fraction fHeight: the
    // row count and how far the last row lies from the ring below it to its own ring (1 on the ring).
    // False when the blend covers no row beyond the first.
    static bool PlanBlendRows(int nWeldSamples, float fHeight, int& nRows, float& fLastB);

    // --- Displacement ---
    // Fills the record for this pass; bExtension blends from the parent's end.
    void PrepareForDisplacement(SDisplacementRec& sRec, bool bExtension, bool bOption);
    // Moves the vertex radially and along the spine. Thread-safe: reads only the record. Returns true
    // when the vertex was left for the tile step (displacement by UV area).
    static bool DisplaceVertex(CSkinVertex& cVertex, const SDisplacementRec& sRec,
                               const SDisplacementLocalRec& sLocal);
    // The same with the roughness read at the vertex's texture coordinates for a material.
    static void DisplaceVertexForUvArea(std::uint32_t uiMaterialId, CSkinVertex& cVertex,
                                        const SDisplacementRec& sRec, const SDisplacementLocalRec& sLocal);
    // DisplaceVertex with paint, animated noise and, for a sub-division branch, the offset added to
    // entry nVertex of the sums (nothing when nVertex is negative) instead of moving the vertex. The sums
    // are added to under a named critical section.
    static bool DisplaceVertex(CSkinVertex& cVertex, const SDisplacementRec& sRec,
                               const SDisplacementLocalRec& sLocal, const SDisplacementExtras& sExtras,
                               int nVertex);
    // DisplaceVertex on the nCount vertices of a ring (skin vertex nFirst + k at U fraction k / (nCount - 1)),
    // with the ring's relief noise pRelief as RingReliefNoise gives it (or null). A relief ring without
    // length or fine terms takes its amount once for the ring.
    static void DisplaceRing(CSkinVertex* pVertices, int nFirst, int nCount, const SDisplacementRec& sRec,
                             SDisplacementLocalRec sLocal, const SDisplacementExtras& sExtras,
                             const float* pRelief);
    // The relief noise of the nCount vertices of the ring of sLocal (vertex k at U fraction k / (nCount - 1)),
    // as DisplaceVertex samples it, taken for the whole ring at once in vScratch; null where DisplaceVertex
    // samples none. pRingPoints, when given, holds what RingReliefPoints gives for the count; with them,
    // pRings (one per thread) lets rings one after another share the noise's lattice planes.
    static const float* RingReliefNoise(const SDisplacementRec& sRec, const SDisplacementLocalRec& sLocal,
                                        const SDisplacementExtras& sExtras, int nCount,
                                        std::vector<float>& vScratch, const float* pRingPoints = nullptr,
                                        CValueNoiseRings* pRings = nullptr);
    // Where the vertices of every ring of nCount vertices sample the relief noise around the branch: their
    // x, then their y (their z is the ring's), the same for all rings of the pass.
    static void RingReliefPoints(const SDisplacementRec& sRec, int nCount, std::vector<float>& vPoints);
    // The extras of this node's current pass.
    SDisplacementExtras PrepareDisplacementExtras();

    // --- Normals ---
    void SmoothExtensionNormals(SLod& sLod);
    // The vertex at fPercent (0..1) around the ring of sample nSample, interpolated in pSkin (the LOD's
    // branch skin when null) into cVertex and cExtra; the other fields keep what the caller put there.
    void FindVertexByPercent(SLod& sLod, float fPercent, int nSample, CSkinVertex& cVertex,
                             CSkinVertexExtra& cExtra, CSkin* pSkin);

    // --- Export and collision ---
    // The collision runs of a range of nCount indices: n = 100 with quads, else 99; the last run shorter.
    static void CollisionRuns(unsigned int uiFirst, unsigned int uiEnd, bool bQuads,
                              std::vector<std::pair<unsigned int, unsigned int>>& vRuns);

    // --- Extension spots, mesh features, UV seams and UV tiles -------------------------------------------
    // (CBranchNodeExtensions.cpp, CBranchNodeUvTiles.cpp, CBranchNodeSeams.cpp, CBranchNodeFeatures.cpp)

    // --- Split end ---
    // (1 - 2a)^p below a = 0.5, (2(a - 0.5))^p from there (0^p for NaN): 1 at both ends of 0..1 with p = 1,
    // 0 in the middle.
    static float ComputeOutPercent(float a, float fPower);
    // The whole tiles of spot 0 out of nTiles for the balance, at least one and at most nTiles - 1; the
    // balance is raised to half a tile or lowered to one minus half a tile where that clamp applies.
    static int SplitSpotZeroTiles(int nTiles, float& fBalance);

    // --- UV tiles and tile materials ---
    // The weighted choice: x = fWeight times the next draw; the first candidate at which the running sum
    // of weights reaches x. {0, 1, -10} for an empty list or a walk that never reaches x.
    static SUvAwareMaterial ChooseUvMaterial(const std::vector<SUvAwareMaterial>& vCandidates, float fWeight,
                                             CRandom& cRandom);
    // Builds the candidate lists and reseeds the choice; LOD 0 only, at the start of the tile sampling.
    void UvPrepareMaterials();
    // Appends one ring of nTilesPerRing tiles for LOD 0 and returns its material aspect ratio; other LODs
    // replay LOD 0's ratios in order (1 past the end of the list).
    float UvAppendMaterialRing(int nLod, int nTilesPerRing);
    // V of every sample of a patchwork branch, one V unit per ring of tiles whose length follows its
    // material's aspect ratio, with samples inserted at the tile borders.
    void ComputeBranchVCoordsForPatchwork(SLod& sLod, int nLod, const STexCoordValues& sValues);
    // The tile borders of a patchwork branch of length fLength as (distance, V) pairs, appending the
    // rings of materials as it goes. A tile length that is not positive makes the branch one tile; the
    // number of rings is capped at c_nMaxPatchworkRings (and at c_nMaxPatchworkTiles tiles in all), the
    // last tile then reaching the end.
    void PatchworkBorders(float fLength, float fTileWidth, int nLod, int nTilesPerRing, bool bTipFirst,
                          std::vector<std::pair<float, float>>& vBorders);
    // Contributes the parts of LOD nLod's cut to the generator's buffers, each with its own material; a
    // dead LOD contributes nothing.
    void UvCutsFillTreeBuffers(int nBuffer, int nLod, int nSlot, int nUnused);
    // Drops the tile data for the rest of a compute; the drops stay with the node (saved with it and
    // taken back by the next tile data).
    void DetachUvTileData();
    // New tile data that carries the drops of detached tile data, if any.
    std::unique_ptr<SUvCutData> NewUvTileData();

    // --- Mesh features ---
    // Appends one row of points around the branch at height y (at least 4, relative to uiRingCount by
    // fScaleU): point 0 and its seam twin at x = fWidth (recorded in vSeams), then the others; a point
    // within a quarter spacing of an existing point is kept as a copy of point 0, one inside the box
    // grown by that margin is left out unless bKeepInside.
    static void Pad(float y, float fWidth, float fScaleU, const OrlBox2& cBox, unsigned int uiRingCount,
                    std::vector<double>& vPoints, std::vector<unsigned int>& vSeams, bool bKeepInside);
    // The triangles of a point list (x, y pairs): the points rounded down to a grid of 0.00001, the
    // Delaunay triangulation, every triangle turned counter-clockwise in the unrounded points. Exact
    // duplicates take part in no triangle. Throws std::invalid_argument when no triangulation exists.
    static void TriangulateFeaturePoints(const std::vector<double>& vPoints,
                                         std::vector<unsigned int>& vIndices);
    // The colour of a feature vertex: the spine colours of the two samples blended by t, the node's
    // paint layers added to red, green and blue (at fAround, fAlong).
    void ColorVertex(CSkinVertex& cVertex, const CSpineVertex* pLower, const CSpineVertex* pUpper, float t,
                     float fAround, float fAlong);
    // 2 pi base radius over the sampled length: the width of the unrolled branch in branch lengths.
    double FeatureWidth() const;
    // The point list of a LOD: its ring vertices, the cutout-mesh points with their padding rows, the
    // custom vertices and the painted points; points on no spine segment are kept as copies of point 0.
    void BuildFeaturePoints(const SLod& sLod, int nLodIndex, float fLodValue, std::vector<double>& vPoints,
                            std::vector<unsigned int>& vSeams);
    void AppendFeatureMeshPoints(const SLod& sLod, int nLodIndex, float fFraction, double W,
                                 const CVertexEditor* pEditor, unsigned int& uiRunning,
                                 std::vector<double>& vPoints, std::vector<unsigned int>& vSeams);
    void AppendPaintedPoints(float fDensity, double W, std::vector<double>& vPoints,
                             std::vector<unsigned int>& vSeams);
    // Places every point's vertex on the branch surface, reading the rings of cOld; vSampleOf receives
    // the spine sample below each vertex.
    void PlaceFeatureVertices(SLod& sLod, int nLodIndex, const CSkin& cOld,
                              const std::vector<double>& vPoints, std::vector<int>& vSampleOf,
                              SFeatureSnap& sSnap);
    void FeatureNormals(SLod& sLod, int nLodIndex, const std::vector<double>& vPoints,
                        const std::vector<int>& vSampleOf, const SFeatureSnap& sSnap);

private:
    // Vertices of the cutout meshes assigned to the branch material at this LOD.
    int CountFeatureMeshVertices(int nLodIndex) const;

public:
    // --- Wind data, vertex colours and bones -------------------------------------------------------------
    // (CBranchNodeWind.cpp, CBranchNodeColors.cpp, CBranchNodeBones.cpp)

    // --- Wind data ---
    // The wind mode of the model's wind state manager; the published default mode without a model.
    Dravolith::EWindMode ModelWindMode() const;
    // The record a node inherits: its wind parent's record where it sits, with the parent's level in
    // nLevel (0 and the mode's default record without a wind parent); LOD 0 keeps the level as the
    // node's own.
    SBranchWindData InheritWindData(const SLod& sLod, Dravolith::EWindMode eMode, int& nLevel);
    // Fills the wind records of the LOD's samples by the model's wind mode (nothing while it is off).
    void ComputeSecondaryWindData(SLod& sLod);
    void ComputeSecondaryWindDataLegacy(SLod& sLod);
    void ComputeSecondaryWindDataSdk(SLod& sLod);
    void ComputeSecondaryWindDataVfx(SLod& sLod);
    void ComputeSecondaryWindDataVertexColor(SLod& sLod);
    // The shared fill of the four-level modes: the Apply, weight and level-offset records (-1: none) and
    // the inherited-weight scale.
    void ComputeLayeredWindData(SLod& sLod, Dravolith::EWindMode eMode, int nApply, int nWeight,
                                int nLevelOffset, float fInheritedScale);
    // The legacy weight code between two samples: the whole thousandths interpolated and truncated, the
    // lower code's fraction kept.
    static float LerpLegacyWeightCode(float fLower, float fUpper, float t);

    // --- Vertex colours ---
    // The colours of the LOD's samples: the artist's gradient, the engine mode's wind channels, or
    // opaque white.
    void ComputeSpineVertexColors(SLod& sLod);
    // Channel to byte: 0 at or below 0, 255 at or above 1, else rounded to the nearest.
    static std::uint32_t ColorChannelToByte(float fChannel);

    // --- Bones ---
    // Appends copies of LOD nLod's bones; nothing for a hidden node or an LOD it holds no record for.
    void GetBones(int nLod, std::vector<CBone>& vBones) const;
    // Writes bone IDs into the extra records of the skin and of the blend skin (may be null).
    void AssignBoneID(SGeometry* pGeometry, CSkin* pSkin, CSkin* pBlendSkin);
    // The last bone whose start percent is at most fPercent; null when there is none.
    static const CBone* FindBoneForPercent(const std::vector<CBone>& vBones, float fPercent);
    // The parent branch a decorator shares its bones with; null for a node that is no decorator or whose
    // parent is not a branch.
    const CBranchNode* DecoratedBranch() const;

    // --- Curves, bends, growth, bifurcation and hand-drawn form ------------------------------------------
    // (CBranchNodeCurves.cpp, CBranchNodeBends.cpp, CBranchNodeGrowth.cpp, CBranchNodeBifurcation.cpp,
    // CBranchNodeHandDrawn.cpp)

    // --- Curve and cubic spines ---
    // The curve spine of a hand-drawn node: places the curve at the start, evaluates it into evenly spaced
    // points and frames and walks it under forces. Nothing without a curve of at least one full segment.
    void ComputeHandDrawnSpine();
    // Walks the even points from the curve's start frame, turning by the relative frames vRelative (one per
    // point) and letting forces bend, stop, prune or remove the spine.
    void ComputeSpineFromCurve(const std::vector<OrlMatrix3>& vRelative);
    // The Bezier chain vControl evaluated at nCount evenly stepped parameters into vOut. The segment
    // lookup stays within the last full segment, whatever the control-point count. Empty for fewer than
    // two control points or a count below 2.
    static void EvaluateCurveChain(const std::vector<OrlVec3>& vControl, int nCount,
                                   std::vector<OrlVec3>& vOut);
    // A uniform cubic B-spline through vSamples, nPerSpan points per span, repeats dropped, lengths and
    // percents along it (ComputeCubicSpine's smoothing, exposed for tests).
    static void BuildCubicSpine(const std::vector<CSpineVertex>& vSamples, int nPerSpan,
                                std::vector<CSpineVertex>& vOut);

    // --- Free-hand bends and twists ---
    // Replays the recorded bends, in order, on the computed spine.
    void FreeHandBendSpine();
    // The frame aligned with vecDirection and rolled so that its X axis turns toward vecRollX.
    static OrlMatrix3 BendFrame(const OrlVec3& vecDirection, const OrlVec3& vecRollX);
    // The sample a percent along nCount samples falls on: trunc(fPercent x (nCount - 1) + 0.5).
    static int BendSample(float fPercent, std::size_t nCount);

    // --- Growth along the timeline ---
    // The growth percent for the timeline's growth frame; 0 or less while the branch has not started.
    float ComputeGrowthPercent(const STimelineData& sTimeline, const SGrowthProgress& sParent, bool& bInPlace,
                               bool& bParentStart, float& fRate, bool& bWithParent);
    // Cuts vSamples at fPercent: the first sample past the percent is interpolated onto it and the later
    // ones dropped; with bStretch the radii first taper as the full branch's tip does.
    void CutSamplesAtPercent(std::vector<CSpineVertex>& vSamples, float fPercent, bool bStretch,
                             Dravolith::EWindMode eMode);

    // --- Bifurcation spots ---
    // The scan of GetBifurcationSpots over any samples (exposed for tests).
    static void FindBifurcationSpots(const std::vector<CSpineVertex>& vSamples, float fThreshold,
                                     float fAngleFactor, float fReach, float fLocality,
                                     std::vector<OrlVec2>& vSpots);

    // --- Hand-drawn form: conversion and fitting ---
    // Level-0 positions, radii and frames, then a corner fit of the computed spine (its points in
    // vFitted, one radius of 5 and the spine's frame per fitted index appended).
    void GetSpineData(std::vector<OrlVec3>& vFitted, std::vector<OrlVec3>& vPositions,
                      std::vector<float>& vRadii, std::vector<OrlMatrix3>& vFrames);
    // The roll between the converted frame and the curve's start frame, while a conversion completes.
    void ComputeConversionRollCorrection();
    // Moves vecPoint to the middle of the weld parent's mesh around it (100 rays about matFrame's Z axis,
    // hits within 7 x radius, all four quarters needed); fRadius < 0 means the branch radius.
    bool FitPointToMesh(OrlVec3& vecPoint, const OrlMatrix3& matFrame, float fRadius) override;

    // --- Decorator mode, sub-division faces, quad exchange and rays --------------------------------------
    // (CBranchNodeDecorator.cpp, CBranchNodeSubDiv.cpp, CBranchNodeRays.cpp)

    // The fraction of the parent's length one texture tile covers when its width spans the U range of the
    // parent's first ring: perimeter / U range / fAspect / the last sample's distance, at most 1. Answers
    // fFallback when the ring has no perimeter, no U range or the parent no length, or fAspect <= 0.
    static float DecoratorAutomaticReach(const std::vector<CSpineVertex>& vSamples, const CSkin& cSkin,
                                         float fAspect, float fFallback);
    // The no-geometry step of a decorator LOD.
    void DecoratorNoGeometry(SLod& sLod, int nLodIndex);

    // Before this node takes quads from pParent: the quads of this node and of every sub-division branch
    // sibling whose frame is still to be recomputed in this pass go back, so that the take sees only the
    // quads of siblings that keep theirs and a recompute hands the quads out as a fresh build does.
    void ReleaseQuadsBeforeTake(CNode* pParent);
    // The quad's vertex index at corner 0..3; 0 for any other corner.
    static int PickQuad(const CQuad& cQuad, int nCorner);
    // Sample nIndex, clamped to the first and the last; vSamples must not be empty.
    static const CSpineVertex& GetSpinePoint(int nIndex, const std::vector<CSpineVertex>& vSamples);
    // The taken ring's texture coordinates unwrapped across the U period fPeriod, pulled to their mean by
    // "Skin:Intersection:Texture Blend:Pull" and smoothed around the ring. Returns 0.
    int ComputeBlendedUVs(std::vector<OrlVec2>& vUnwrapped, std::vector<OrlVec2>& vBlended, float fPeriod);
    // A wind value as the legacy wind modes store it on cage faces: its whole part / 1000.
    static float LegacyCageWind(float fValue);

    // The search of RayIntersects (weld hints as there, fDistance the accepted distance), visiting only the
    // triangles whose runs the ray meets when pRuns (built on LOD 0's skin) is given; the same answer.
    // Welds on a branch parent ask this.
    virtual bool RayIntersectsSkin(const OrlRay& cRay, CSkinVertex& cVertex, CSkinVertexExtra& cExtra,
                                   float fDistance, const SWeldHints* pHints,
                                   const CSkinRayRuns* pRuns) const;
    // The runs of LOD 0's skin for the welds of the children: made by the first child that asks and shared
    // while the skin's positions and indices are those they were made from. Children ask from their compute
    // threads, while the skin does not change.
    std::shared_ptr<const CSkinRayRuns> WeldRayRuns();

    // --- Property pages, manipulator handles and drawing -------------------------------------------------
    // (CBranchNodeUi.cpp, CBranchNodeDraw.cpp)
    // The record named strName; -1 for a name that is no branch record.
    static int FindRecord(const std::string& strName);
    // The record whose property pProperty is: the node's own property of that record, or, with a list,
    // the list's entry for it; -1 for any other property.
    int RecordOfProperty(const OrlProperty* pProperty, const PropertyList* pList) const;
    // Wind records of the groups that the application's wind mode nMode does not use; nGamesStyle is
    // the games group's weight style. False for any other name.
    static bool IsWindRecordHiddenInMode(const std::string& strRecord, int nMode, int nGamesStyle);
    // The icon file (below the executable's folder) for the generator's settings.
    static const char* GetGeneratorIconFile(const PropertyList& vProperties);

    // Fills the node's slice of vHandles; stops with a warning at the end of the list.
    void FillOutManipulatorHandles(std::vector<SManipulatorHandle>& vHandles,
                                   const OrlCameraDescription* pCamera);
    // Write their rings from nIndex + 1 on, advancing nIndex; false when the list ended first.
    bool BuildGeneralGizmo(std::vector<SManipulatorHandle>& vHandles, const OrlCameraDescription* pCamera,
                           float fUnused, int& nIndex);
    bool BuildDisplacementGizmo(std::vector<SManipulatorHandle>& vHandles,
                                const OrlCameraDescription* pCamera, float fUnused, int& nIndex);

    // Overlays (CBranchNodeDraw.cpp). The samples of a bend brush from fStart to fEnd (fractions
    // of a spine of nSamples) and their point sizes, growing from fMinimum to fMaximum with the power
    // 10 fCurve; one point of fMaximum where both ends fall on one sample; none when the start lies past
    // the spine or after the end.
    static void BendBrushPoints(int nSamples, float fStart, float fEnd, float fCurve, float fMinimum,
                                float fMaximum, std::vector<int>& vIndices, std::vector<float>& vSizes);
    // The brush's points on the accurate spine (and the line through them with bLine) in the current
    // colour. Needs a current OpenGL context.
    void DrawBendBrush(float fStart, float fEnd, float fCurve, float fMinimum, float fMaximum,
                       bool bLine) override;
    // Points and a line through the accurate spine, over the mesh, while the node is selected or is the
    // model's helper node. Needs a current OpenGL context.
    void DrawAccurateSpine();

private:
    // The steps of DrawImmediateModeExtras.
    void DrawSpineOnly(const SLod& sLod, bool bSelected);
    void DrawCage(bool bSelected, bool bNodeSelected);
    void DrawBones(const SGeometry& sGeometry);
    void DrawHints(bool bShapeSphere, const OrlCameraDescription* pCamera);
    void DrawWeldPoint(float fAlpha) const;
    void DrawHelperOrigins() const;

public:
    // Appends the accurate spine's steps, up to nCount, to the model's debug marks. Any thread.
    void AddAccurateSpineAsDebugMarks(int nCount);

    // --- Members -----------------------------------------------------------------------------------------
    SLod m_cLod0;
    std::unique_ptr<SLod[]> m_pLods;
    int m_nNumLowerLods = 0;

    std::vector<CSpineVertex> m_vSpine;
    float m_fMarkPercent = 0.0f;
    float m_fSpineLength = 0.0f;
    float m_fSize = 0.0f;
    // Length of LOD 0's sampled spine.
    float m_fLength = 0.0f;
    float m_fRadius = 0.0f;
    bool m_bBroken = false;
    float m_fBreakPercent = -1.0f;
    float m_afShapeControl[7] = {0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f};
    float m_fRadiusFloor = 0.0f;

    float m_fUvAspectRatio = 1.0f;
    std::unique_ptr<SUvCutData> m_pUvCutData;

    // 0: inherit from the weld parent.
    std::uint32_t m_uiMaterialId = 0;
    int m_nInheritedMaterialSlot = -10;

    std::unique_ptr<SControlPointData> m_pHandDrawnData;
    std::unique_ptr<SWeldHints> m_pWeldHints;
    // While ComputeBranch runs with a substitute weld ring, this holds the substitute (not owned then).
    std::unique_ptr<SWeldData> m_pWeldData;
    std::unique_ptr<SSubDData> m_pSubDData;
    // WeldRayRuns' runs (read and replaced through the atomic shared-pointer functions) and the lock of
    // their making.
    std::mutex m_cWeldRunsLock;
    std::shared_ptr<const CSkinRayRuns> m_pWeldRuns;

    std::int16_t m_nNumExtensionSpots = 1;
    int m_nWindLevel = 0;

    std::unique_ptr<SGrowthCache> m_pGrowth;
    // The radius scale of a growth step's LOD-0 rebuild; 1 outside it, for the sampling scales every
    // radius by it.
    float m_fGrowthRadiusScale = 1.0f;
    float m_fMaxRadius = 0.0f;

    CSkin m_cPreStitchSkin;
    std::vector<float> m_vFrameScratch;
    // The node's bounding box of the last skin build: sampling resets it, the rings grow it, the sink
    // moves it.
    OrlBox3 m_cSkinBox;

    bool m_bWelded = false;
    // LOD 0's sample percents ascend (none is not a number): set when a frame, skin or growth pass ends
    // (cleared while it runs), so that the children's spine searches, in later passes, may halve.
    std::atomic<bool> m_bSpinePercentsAscend{false};
    bool m_bSubDivision = false;
    bool m_bFirstSpotSmaller = false;
    bool m_bGrowing = false;
    bool m_bHitObstruction = false;
    bool m_bWindOrigin = false;
    bool m_bCollisionKilled = false;
    bool m_bDisplaced = false;

    // --- Frame-pass state ---
    // Percent at which a geometry force stopped the spine; -1 when none.
    float m_fStopPercent = -1.0f;
    // Read by the radius profile: 1 for short branches, falling to 0 with length.
    float m_fLengthCompensation = 0.0f;
    // The branch material of the current season.
    int m_nMaterial = 0;
    float m_fGrowthScale = 1.0f;
    // The shape control a shaped branch carries for its descendants.
    float m_fShapeRadius = 0.0f;
    OrlVec3 m_vecShapeCenter{0.0f, 0.0f, 0.0f};
    OrlVec3 m_vecShapeAxis{0.0f, 0.0f, 0.0f};
    bool m_bProceduralSpine = false;
    bool m_bFlipped = false;
    bool m_bShapeFallback = false;
    bool m_bShapeControlled = false;
    bool m_bMeshCrawl = false;
    bool m_bCrawlIntact = true;
    bool m_bExtensionMain = false;

    // --- State of sampling, buffers, texture slide, bends, growth, hand-drawn form and UV drops ---
    // The empty-spine reports so far (ReportEmptySpine).
    std::size_t m_nEmptySpineReports = 0;
    // This node's geometry is in its generator's render buffers.
    bool m_bBuffersFilled = false;
    // The last V of the fully grown branch, for the texture slide while it grows.
    float m_fGrowthFullV = 0.0f;
    // The spine before the bends, sampled as LOD 0 (filled by every replay).
    std::vector<CSpineVertex> m_vUnbentSpine;
    std::unique_ptr<SGrowthState> m_pGrowthState;
    std::unique_ptr<SCurveData> m_pCurveData;
    // Degrees; written while a conversion to hand-drawn completes.
    float m_fConversionRollCorrection = 0.0f;
    // Drops kept from tile data that a failed cut detached.
    std::unique_ptr<SUvCutData> m_pDetachedUvDrops;
};

// Resamples vSource into vTarget, as many samples evenly spaced by arc length (CSpineVertex::Lerp with the
// wind mode), and answers the arc length of the resampled spine. Nothing happens with fewer than 2 source
// samples or a length of 0 or less; the answer is then fLength.
float ResampleSpine(const std::vector<CSpineVertex>& vSource, std::vector<CSpineVertex>& vTarget,
                    float fLength, Dravolith::EWindMode eWindMode);
