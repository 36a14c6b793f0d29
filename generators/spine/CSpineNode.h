#pragma once
// CSpineNode: the node kind of the "Spine" generator, the all-in-one generator that grows one spine, or
// one that forks once into a left and a right part, and builds along it a branch tube with root
// flares, an end cap and fronds. The generator's template node and every node it places are spine
// nodes.
//
// A node holds its levels of detail (SLod), each with one geometry record (SGeometry) per part (EParts):
// the main part alone, or main, left and right on a forked node. The skin pass lays rings of skin
// vertices around the sampled spine of each part (CSpineNodeRings.cpp), welds the first ring onto the
// parent's surface (CSpineNodeWeld.cpp) and thins straight stretches; children are placed through the
// point queries and masks of CSpineNodeQueries.cpp. The 196 property records, the display order, the
// filter tabs and the rules on a generator's property list live in CSpineNodeRecords.cpp and
// CSpineNodeUi.cpp; the node-level answers (sizes, materials, texture values, drawing) in
// CSpineNode.cpp.
//
// The overrides stand under the node base's topic headings, in its order, each topic opening with the
// answers defined in CSpineNode.cpp; a comment that names another source holds for the declarations
// after it up to the next such comment. The kind's own helpers follow, one heading per pass naming its
// source, and the data members close the class.
//
// Threading: a node's passes run on the thread that computes it and write only the node's own records;
// its queries only read and may run in parallel for several children. The class-wide tables are built
// once, before any computation, and only read afterwards; so is the map of level-of-detail bases, which
// generators fill while they prepare a computation on the interface thread.

#include "generators/kind/AltValueMembers.h"
#include "generators/kind/HandDrawnSettings.h"
#include "generators/kind/KindOverrideMembers.h"
#include "generators/kind/KindRecordList.h"
#include "generators/kind/STexCoordValues.h"
#include "generators/kind/SpotMasks.h"
#include "generators/kind/TRecordKind.h"
#include "generators/spine/CCap.h"
#include "generators/spine/CFlare.h"
#include "generators/spine/CSpineNodeRecordList.h"

#include "model/node/CNode.h"
#include "model/node/COffsetProperty.h"
#include "model/node/CSpineVertex.h"

#include "geometry/CBone.h"
#include "geometry/CSkin.h"
#include "geometry/CSkinVertex.h"

#include "framework/OrlPrimitives.h"
#include "framework/OrlVariant.h"
#include "framework/OrlVector.h"

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

class CControlPoint;

class CSpineNode : public TRecordKind<CSpineNode, 0 DV_SPINE_RECORDS(DV_KIND_RECORD_ONE)>
{
public:
    // The parts of a spine.
    enum EParts : std::int32_t
    {
        PART_MAIN = 0,
        PART_LEFT = 1,
        PART_RIGHT = 2
    };

    // Indices of the records, one per entry of the record list.
    enum ERecords
    {
        DV_SPINE_RECORDS(DV_KIND_RECORD_INDEX) NUM_RECORDS
    };
    static_assert(NUM_RECORDS == 196 && NUM_RECORDS == c_nRecords, "the spine kind has 196 records");

    // The seed names, in stream order.
    enum ESeeds
    {
        SEED_SPINE = 0,
        SEED_BRANCH,
        SEED_FROND,
        SEED_LOD,
        NUM_SEEDS
    };

    // "Segments:Style" values.
    enum ESegmentStyle
    {
        SEGMENTS_RELATIVE = 0,
        SEGMENTS_LENGTH_RELATIVE,
        SEGMENTS_RADIAL_RELATIVE,
        SEGMENTS_ABSOLUTE
    };

    // "Branch:Welding:Style" and "Branch:Welding:Intersection Blending:Style" values.
    enum EWeldStyle
    {
        WELD_CLASSIC = 0,
        WELD_GROWTH_FRIENDLY
    };
    enum EBlendStyle
    {
        BLEND_STANDARD = 0,
        BLEND_FORCE,
        BLEND_DISABLED
    };

    // "Bifurcation:Break:Style" values.
    enum EForkBreakStyle
    {
        FORK_BREAK_RANDOM = 0,
        FORK_BREAK_LEFT,
        FORK_BREAK_RIGHT,
        FORK_BREAK_BOTH,
        FORK_BREAK_NEITHER
    };

    // Model messages the node reports (catalogue numbers).
    enum EMessageNumber
    {
        MSG_FAILED_WELD = 98
    };

    // Radial segments of one ring are capped at this many vertices, and a part's vertex block at
    // c_uiMaxRingVertices in all, so that a count never overflows 32 bits.
    static constexpr int c_nMaxRadialSegments = 10000;
    static constexpr unsigned int c_uiMaxRingVertices = 1u << 26;

    // The geometry of one part of one level of detail. Owns its skins, cap, buffer and bones.
    struct SGeometry
    {
        std::vector<CSpineVertex> m_vSamples;
        // Working data of the skin pass.
        std::vector<CSpineVertex> m_vWorkSamples;
        float m_fLength = 0.0f;
        // A sample kept with the part by the skin pass; the texture pass reads its percent.
        CSpineVertex m_cReferenceSample;
        std::unique_ptr<CSkin> m_pBranchSkin;
        std::vector<CFlare> m_vFlares;
        std::unique_ptr<CCap> m_pCap;
        std::unique_ptr<CSkin> m_pFrondSkin;
        std::unique_ptr<CSkin> m_pFrondMeshSkin;
        std::unique_ptr<std::uint32_t> m_pBuffer;
        std::uint32_t m_uiFirstFrondSample = 0;
        std::uint32_t m_uiLastFrondSample = 0;
        float m_fFrondLength = 0.0f;
        std::uint32_t m_uiFrondIndexCount = 0;
        std::uint32_t m_uiRowVertexCount = 0;
        std::uint32_t m_uiFrondCount = 0;
        std::uint32_t m_uiSkippedRowCount = 0;
        float m_fFrondStartDistance = 0.0f;
        float m_fFrondRangeLength = 0.0f;
        std::vector<CBone> m_vBones;
        // The frond is mirrored across its width.
        bool m_bFrondFlipped = false;
        // The frond's texture runs the other way across it.
        bool m_bFrondMappingFlipped = false;
        // For every vertex of the frond mesh skin, its percent along the spine.
        std::vector<float> m_vMeshPercents;
    };

    // One level of detail.
    struct SLod
    {
        // Main, left, right; the side parts exist only on a forked node.
        std::array<std::unique_ptr<SGeometry>, 3> m_apGeometry;
        // The leading main-part samples that belong to the weld.
        std::int32_t m_nWeldSampleCount = 1;
        // The unit sum of the side parts' first-segment directions.
        OrlVec3 m_vecForkDirection{0.0f, 0.0f, 0.0f};
        OrlVec3 m_vecForkPoint{0.0f, 0.0f, 0.0f};
        float m_fForkLengthScalar = 0.0f;
        std::array<OrlVec3, 2> m_avecForkBounds{OrlVec3(0.0f, 0.0f, 0.0f), OrlVec3(0.0f, 0.0f, 0.0f)};
        // The frond guide pass's reach; the collision capsule is at least this wide with fronds on.
        float m_fFrondReach = 0.0f;
        bool m_bBranchLeftOut = false;
        bool m_bCapLeftOut = false;
        bool m_bFrondsLeftOut = false;
        // The node's welded flag as it stood when this level was welded.
        bool m_bWelded = false;
        // Bark skins by key; emptied by the skin pass.
        std::map<std::uint32_t, std::vector<std::unique_ptr<CSkin>>> m_mapBarkSkins;
    };

    // Where one part breaks: its percent along the part (-1: not broken) and whether it is broken.
    struct SBreak
    {
        float m_fPercent = -1.0f;
        bool m_bBroken = false;
    };

    // The level-of-detail basis of one generator.
    struct SLodBasis
    {
        float m_fVolume = 0.0f;
        float m_fRadius = 0.0f;
        float m_fFrondArea = 0.0f;
        float m_fLength = 0.0f;
    };

    // A mask asset as the spot tests read it (generators/kind/SpotMasks.h).
    using SSpotMask = CAssets::SMask;

    // "Frond:Mapping" values.
    enum EFrondMapping
    {
        FROND_MAPPING_CENTERED_SURFACE = 0,
        FROND_MAPPING_SURFACE,
        FROND_MAPPING_PLANAR
    };
    // Vertices across one guide row are capped here before the level-of-detail factors apply.
    static constexpr int c_nMaxFrondRowVertices = 10000;
    // All guide rows of a part's fronds together never hold more vertices than this; a document whose
    // rows, copies and row vertices ask for more gets fewer copies (and, if need be, fewer row vertices),
    // with a console error naming the node.
    static constexpr std::uint64_t c_ullMaxFrondVertices = 1ull << 20;

    // A part never has more samples than this; a document value that asks for more is capped with a
    // console error naming the node.
    static constexpr int c_nMaxPartSamples = 100000;

    // The deprecation notice every spine node reports (catalogue number).
    static constexpr int c_nMsgNoLongerSupported = 104;

    // The curve of a hand-drawn spine: its Bezier control points, the evenly spaced points along it and
    // the frames of the path's first point and of the start.
    struct SHandDrawnCurve
    {
        std::vector<OrlVec3> m_vControlPoints;
        std::vector<OrlVec3> m_vPoints;
        OrlMatrix3 m_matFirstFrame{true};
        OrlMatrix3 m_matStartFrame{true};
        // The control points shown for the polygon, one per point (owned by the model).
        std::vector<CControlPoint*> m_vControlPointObjects;
    };

    // Helper hints (CSpineNodeDraw.cpp), drawn along the node while a child C is placed or edited: the
    // path from this node's start along its samples to C (bFalloff clear), or glyphs (display list
    // uiList) along the parts whose size falls off around fCentre (bFalloff set).
    struct SHelperHints
    {
        std::vector<std::vector<OrlVec3>> m_vStrips;
        // Where a glyph goes and its uniform scale.
        std::vector<std::pair<OrlVec3, float>> m_vGlyphs;
    };

    // --- Node object and framework operations ------------------------------------------------------------
    // Every member at its initial value; the base's offset-property pointer points at the node's 196
    // offset properties.
    CSpineNode();
    // Takes the node's control points out of its model before freeing its own records.
    ~CSpineNode() override;

    // Document form (CSpineNodePersist.cpp). After the base node: "WindGroup" for leaf-style fronds,
    // "MeshOffset" and every level's meshes ("LODs", "LOD", "Part"), with "Bones" while the model embeds
    // geometry. Hidden nodes, smart saves, autosaves and the states written during an undo or redo carry
    // only the base node (and a converted spine's roll correction, "RollCorrection"). Loading restores
    // the meshes (never more levels than the document holds) and marks the frame dirty.
    void Save(OrlXMLInterface* pXml) override;
    void Load(OrlXMLInterface* pXml) override;

    // The property-change hook (CSpineNodeSkin.cpp): the base records the edits; then every changed record
    // of the first NUM_RECORDS dirties the frame or the skin, resamples a hand-drawn node, ends highlighting
    // or asks for the interface and property bars, as its flags say.
    void Calculate() override;

    // Property buttons (CSpineNodeUi.cpp): "Wind:Edit global wind" selects the wind object, "Hand
    // Drawn:Toggle hand drawn" converts the node; neither acts while a document loads or an undo runs.
    bool IsPropertyButton(OrlProperty* pProperty) const override;
    void ButtonPressed(OrlProperty* pProperty) override;
    // Property-bar rules.
    bool IsPropertyVisible(OrlProperty* pProperty) const override;
    bool IsPropertyRandom(OrlProperty* pProperty) const override;
    void GetFilterGroups(std::vector<SFilterGroup>& vGroups,
                         const std::vector<OrlProperty*>* pProperties) override;

    // --- Kind identity, generator link and kind questions ------------------------------------------------
    // Constant answers of the kind: children, the parent's material, hand drawing and branch wind.
    DV_KIND_SPINE_ANSWERS;

    // What TNodeKind and TRecordKind take the kind's identity and tables from (CSpineNodeRecords.cpp).
    // Memory order b6 f5 e5 f9 56 37 2f 4d 8a 46 83 59 0b a7 10 4b.
    static ORL_GUID ClassId();
    static ORL_GUID GeneratorGuid();
    // "Spine".
    static const char* TypeName();
    static void FillKindTables(SNodeKindTables& sTables);
    // The rows of the records, NUM_RECORDS of them, in record order.
    static const dvkind::SKindRecordRow* RecordRows();
    // 2: the generator inserts its seed properties at display position 2.
    int GetSeedIndex() const override;

    // The generator icon (CSpineNodeUi.cpp).
    void BindGeneratorIconTexture(const PropertyList& vProperties) override;

    // --- Per-node properties and edits -------------------------------------------------------------------
    // The alternate offset value is one whatever the slot, the alternate generator values are slots 0 to
    // 2.
    DV_KIND_ALT_VALUE_MEMBERS;

    // Generator property-bar rules (CSpineNodeUi.cpp).
    bool IsGeneratorPropertyVisible(OrlProperty* pProperty, const PropertyList& vProperties) override;
    bool IsSeedPropertyVisible(unsigned int uiIndex, const PropertyList& vProperties) override;
    bool SkipPropertyForTemplate(OrlProperty* pProperty, const PropertyList& vProperties) const override;
    void GeneratorButtonPressed(OrlProperty* pProperty, const PropertyList& vProperties) override;
    bool IsGeneratorPropertyButton(OrlProperty* pProperty, const PropertyList& vProperties) override;
    void UpdateGeneratorGui(const PropertyList& vProperties) override;
    void UpdateGui() override;

    // --- Sizes -------------------------------------------------------------------------------------------
    float GetSize() override;
    // The base radius.
    float GetSizeHint() override;
    float GetAverageSize(CGenerator* pGenerator, const PropertyList& vProperties) const override;

    // --- Compute and dirty marks -------------------------------------------------------------------------
    // Frame pass (CSpineNodeFrame.cpp). Reports the deprecation message, fetches the start data and
    // builds the procedural or hand-drawn spine paths into m_apFrameSpines.
    void ComputeFrame() override;
    // Skin pass (CSpineNodeSkin.cpp).
    void ComputeSkin() override;
    // The bone walk (CSpineNodeExport.cpp): cuts level 0 of each part into bones hung below pParentBone
    // and hands every child the bone it grows from. Every child is visited exactly once.
    void ComputeExtra(CBone* pParentBone, float fValue, bool bFlag) override;
    // In CSpineNodeBones.cpp.
    int GetBoneIDForPercent(float fPercent, int nSide) override;
    // In CSpineNodeSampling.cpp.
    void GetSplitCurve(std::vector<OrlVec2>& vCurve) override;

    // --- Anchors for children and surface queries --------------------------------------------------------
    bool RecomputeSkinIfParentSkinChanged() const override;

    // Point queries (CSpineNodeQueries.cpp).
    bool ComputeAnchorPoint(float fPercent, float fAnglePercent, int nAnchorIndex, OrlVec3& vecPosition,
                            OrlMatrix3& matOrientation, OrlMatrix3& matAttachmentFrame, float& fStartDistance,
                            float& fRadiusLimit, SWeldHints* pHints, unsigned int uiSeedId,
                            CGenerator* pChildGenerator, bool bFlag) override;
    float GetRadiusLimitFromPosition(float fPercent, unsigned int uiSeedId, float& fSecondLimit) override;

    // Rays (CSpineNodeBones.cpp).
    bool RayIntersects(const OrlRay& cRay, float fLodFraction, CSkinVertex& cVertex, CSkinVertexExtra& cExtra,
                       unsigned int uiSeedId, float fDistance, SWeldHints* pHints, int& nPart) override;

    // In CSpineNodeExport.cpp.
    void GetSplitAdjustments(int& nCount, float& fScale) override;

    // --- Materials, assets, texture coordinates and lightmaps --------------------------------------------
    // InheritMaterial into nMaterialId; true for the three material records.
    bool InheritMaterialId(int nIndex, int& nMaterialId) override;
    int InheritMeshId(int nIndex) override;
    // A constant answer of the kind.
    int GetMaterialSyncIndex() override;
    int GetMeshId() override;
    int GetMeshPropertyIndex() override;
    void Embarquerate() override;

    // Generator materials and lightmap scalars (CSpineNodeUi.cpp).
    void CopyGeneratorMaterials(CGenerator* pSource, CGenerator* pTarget) override;
    // The same, copying the texture-coordinate settings as well when bTexCoords is set.
    void CopyGeneratorMaterials(CGenerator* pSource, CGenerator* pTarget, bool bTexCoords);
    bool ShouldGeneratorSyncMaterials(const PropertyList& vProperties) override;
    void ResetGeneratorLightmapScalars(const PropertyList& vProperties) override;

    // The node's own "Lightmap:Weight" edit dropped (an undo step first), then the children's
    // (CSpineNodeExport.cpp).
    void ResetLightmapScalars() override;

    // --- Levels of detail --------------------------------------------------------------------------------
    // A constant answer of the kind.
    int GetLodGroup() const override;
    void ComputeLodValues(const CGenerator* pGenerator, const PropertyList& vProperties) override;
    // The generator's basis as (volume, radius, frond area, length); null, with a console error, for a
    // generator without one.
    const OrlVec4* GetLodValues(const CGenerator* pGenerator) const override;
    void AccountForHandDrawnSize() override;

    // In CSpineNodeExport.cpp.
    void AddExactExtents(OrlBox3& cBox) override;

    // --- Drawing -----------------------------------------------------------------------------------------
    // Render buffers and bones (CSpineNodeBones.cpp).
    void FillTreeBuffers(int nLevel, int nRow, int nColumn, int nColumnCount, bool bForce) override;
    int GetNumBones(int nLod) override;

    // In CSpineNodeSampling.cpp.
    void GetRenderedSkins(int nLod, std::vector<CSkin*>& vSkins, bool bIncludeHidden) override;

    // Drawing (CSpineNodeDraw.cpp): a selected node draws its meshes' extras (model draw flag 0x100) and a
    // glyph per bone (0x20) for level nLod, then, when asked, its children's extras.
    void DrawImmediateModeExtras(bool bChildren, int nLod, EHintFlags eHints,
                                 const OrlCameraDescription* pCamera) override;
    // The vertices of level nLod's skins as 12-pixel points.
    void DrawImmediateModeIndicator(int nLod) override;
    // The helper hints (SHelperHints).
    void DrawHelperHints(int nLevel, bool bFalloff, float fFrom, float fTo, float fCentre, float fReach,
                         float fSoftness, CNode* pChild, unsigned int uiList, bool bAltColour) override;

    // --- Wind --------------------------------------------------------------------------------------------
    // A constant answer of the kind.
    int GetWindWeightPropertyIndex() const override;

    // Wind-weight reset of the generator (CSpineNodeUi.cpp): "Wind:Weight", "Wind:Rotation" and
    // "Wind:Fronds:Ripple scale" back to their starting curves, the weight's parent curve from "Spine:Length".
    void ResetWindWeightsForGenerator(const PropertyList& vProperties) override;
    // The generator's wind settings.
    bool DoesGeneratorRepresentLeaves(const PropertyList& vProperties) const override;
    void HandleWindWizardLeafWindGroup(const PropertyList& vProperties, int nGroup, bool bForce) override;
    bool BranchWindEnabledOnGenerator(const PropertyList& vProperties) override;
    void SetBranchWindEnabledOnGenerator(const PropertyList& vProperties, bool bEnabled) override;

    // The node's own edits of "Wind:Weight", "Wind:Rotation" and "Wind:Fronds:Ripple scale" dropped, then
    // the children's (CSpineNodeExport.cpp).
    void ResetWindWeightOffsetsForNode() override;
    void ComputeSecondaryWindAnchor(OrlVec3& vecSum, int& nCount, OrlVec4& vecAnchor,
                                    float& fRipple) override;

    // Wind data (CSpineNodeWind.cpp).
    SBranchWindData GetBranchWindData(float fPercent, int nAnchorIndex, unsigned int uiSeedIndex, int& nLevel,
                                      bool bFlag) override;
    int GetBranchWindLevel() override;

    // --- Collision and support ---------------------------------------------------------------------------
    // Total length x base radius.
    float GetVolume() const override;

    // Collision (CSpineNodeBones.cpp).
    bool GetCollisionInfo(OrlVec3& vecStart, float& fRadius, bool& bCapsule, OrlVec3& vecEnd,
                          float fPercentLimit) override;

    // --- Growth and camera -------------------------------------------------------------------------------
    // Sample 1 (or 0 when alone) of level 0's main part; outputs untouched without one.
    void GetCameraFocusInfo(OrlVec3& vecPosition, OrlMatrix3& matFrame) override;

    // --- Manipulator handles and selection ---------------------------------------------------------------
    // Handles (CSpineNodeUi.cpp): with level 0's main part sampled, 6 handles of the node and one
    // per force offset, else none (the first handle index -1).
    void AppendManipulatorHandles(std::vector<SManipulatorHandle>& vHandles,
                                  const OrlCameraDescription* pCamera) override;
    void UpdateManipulatorHandles(std::vector<SManipulatorHandle>& vHandles,
                                  const OrlCameraDescription* pCamera) override;

    // In CSpineNodeQueries.cpp.
    float GetAnchorPercentFromPosition(const OrlVec3& vecPoint) override;
    // The part and percent of the spine point nearest vecPoint; 0 without a level.
    float GetAnchorPercentFromPosition(const OrlVec3& vecPoint, EParts& ePart) const;

    // --- Hand-drawn nodes and control points -------------------------------------------------------------
    // Level 0's main-part branch skin's first vertex; outputs untouched without one.
    void GetAnchorDataForConversion(OrlVec3& vecPosition, float& fU, OrlVec3& vecDirection) override;

    // In CSpineNodeQueries.cpp.
    bool GetNearestHandDrawnOriginationPercents(const OrlVec3& vecPoint, float& fPercent, float& fAngle,
                                                ESeedRequirements& eRequirements, const OrlVec3& vecAxisA,
                                                const OrlVec3& vecAxisB, const OrlVec3& vecView) override;

    // In CSpineNodeUi.cpp.
    void HandleGeneratorHandDrawEnable(const PropertyList& vProperties) override;

    // Hand drawing (CSpineNodeHandDrawn.cpp): the curve-fit settings of new and resampled curves (the
    // per-node "Hand Drawn:Resample:Curve fit scalar" when above 0, else 0), the start orientation of a
    // drawn spine, the points handed over when a spine is converted and the switches to and from
    // hand-drawn form.
    DV_KIND_HAND_DRAWN_SETTINGS_MEMBERS;
    // The identity turned about -X by the start angle and about -Y by the roll.
    OrlMatrix3 ComputeHandDrawnStartOrientation() override;
    // The main part's frame-spine positions, all of them or thinned to points more than 0.1 apart.
    void GetConvertToHandDrawnPoints(std::vector<OrlVec3>& vPoints) override;
    void GetHandDrawnPointsInCurrentSpace(std::vector<OrlVec3>& vPoints) override;
    // Switching on clears the roll and the position and rotation edits and, unless bKeepForces, turns the
    // perturbance off and the forces off; switching off frees the curve record.
    void SetHandDrawn(bool bOn, const OrlVec3& vecStart, const OrlMatrix3& matFrame, float fCurveFit,
                      bool bKeepForces) override;
    // Frees the curve record and, unless a document loads or an undo runs, gives the perturbance and the
    // forces back to the generator; true when the spine was not computed from properties.
    bool CeaseBeingHandDrawn() override;
    void ResetHandDrawn() override;
    // Control points: one per point of the hand-drawn polygon, made, placed, styled and linked along it;
    // the old ones leave through the model before the polygon changes length.
    void UpdateControlPoints() override;
    void KillControlPoints() override;

    // --- Batching ----------------------------------------------------------------------------------------
    void FillBaseTexCoordValues(STexCoordValues& sValues) override;
    void FillDetailTexCoordValues(STexCoordValues& sValues) override;

    // --- Art direction and shaping -----------------------------------------------------------------------
    // A constant answer of the kind.
    int ArtDirectorSupport() override;

    // --- Export, world building and old documents --------------------------------------------------------
    // The generator's collections, then the children's (CSpineNodeExport.cpp).
    void ReportCollectionsContributedTo(std::set<int>& setCollections) override;
    // Chunks of the gathered level's meshes with every vertex stamped with its bone, and the bones.
    void GatherExportData(CTreeGeometry& cGeometry) override;
    void ReportJunctions(std::vector<OrlVec3>& vPoints) override;
    void RespondToJunctions(const std::vector<OrlVec3>& vPoints) override;

    // --- Record tables (CSpineNodeRecords.cpp) -----------------------------------------------------------
    // The records, NUM_RECORDS of them, built from the table.
    static void BuildRecords(std::vector<SPropertyRec>& vRecs);
    // The display order for nRecordCount records: the fixed permutation when the count is NUM_RECORDS;
    // otherwise an alert on the console and false, with the order sized to the count (zeros).
    static bool BuildPropertyOrder(std::vector<int>& vOrder, std::size_t uiRecordCount);
    // A record's flags as the five flag bytes of the document form: curve, variance and dirty bits in the
    // first byte, asset kinds in the second, interface reactions in the third, saving and editing in the
    // fourth; the fifth is always 0.
    static std::array<std::uint8_t, 5> PackFlagBytes(const SPropertyRec& sRec);

    // --- Node-level values and materials (CSpineNode.cpp) ------------------------------------------------
    float GetRealLength() const;
    // Also writes the clamped radius.
    float GetRealRadius();
    float GetRealStartAngle() const;
    // The branch, cap or frond material id for records 16, 50, 79, else 0; the slot is always -10.
    int InheritMaterial(int nIndex, int& nUvSlot) const;
    int GetBranchMaterialID() const { return m_nBranchMaterialId; }
    int GetCapMaterialID() const;
    bool IsTreatedAsLeaf() const;
    // A spine drawn as leaves gives collision generation the sphere around its extents.
    ECollisionSphere GetCollisionSphere() const override
    {
        return IsTreatedAsLeaf() ? ECollisionSphere::EXTENTS : ECollisionSphere::NONE;
    }
    // Sets the material ids from the node's records, else from what the parent passes on.
    void UpdateMaterialIds();

    // --- Levels (CSpineNode.cpp) -------------------------------------------------------------------------
    // Level 0, made with one geometry per part (three when forked) when missing.
    SLod& PrepareLevelZero();
    bool IsBifurcated() const { return m_bBifurcated; }
    void SetBifurcated(bool bBifurcated) { m_bBifurcated = bBifurcated; }
    int NumParts() const { return m_bBifurcated ? 3 : 1; }

    // --- Frame pass (CSpineNodeFrame.cpp) ----------------------------------------------------------------
    // Turns matFrame by the angle between vecFrom and vecTo about their normalised cross product (a world
    // turn, pre-multiplied), then orthonormalises it; nothing within 0.0001 radians or without a turn axis
    // (the two directions opposite). The sub-division node's spine turns its frames the same way.
    static void TurnFrame(OrlMatrix3& matFrame, const OrlVec3& vecFrom, const OrlVec3& vecTo);
    void ComputeSpine();
    void ComputeHandDrawnSpine();
    // The trunk path along m_pHandDrawnCurve's points with one relative turn per point.
    void ComputeSpineFromCurve(const std::vector<OrlMatrix3>& vRelative);
    // Evaluates a piecewise cubic Bezier curve of vControl at nCount even parameter steps. Only complete
    // segments (3m + 1 points) are used; false when the points hold no segment at all.
    static bool SampleBezierPath(const std::vector<OrlVec3>& vControl, int nCount,
                                 std::vector<OrlVec3>& vOut);

    // --- Hand-drawn conversion (CSpineNodeHandDrawn.cpp) -------------------------------------------------
    // The roll that keeps a converted spine's rings where they were, and the frame spines' memory.

    // While a conversion is pending (the hand-drawn data's wrap-around flag): the signed angle about the
    // curve's start Z axis from its start X axis to the X axis the spine had before, into
    // m_fRollCorrection.
    void ComputeConversionRollCorrection();
    // A frame of the spine built from the curve, turned about its Z axis by the roll correction; marks the
    // correction used.
    void ApplyRollCorrection(OrlMatrix3& matFrame);
    // Ends a pending conversion: clears the wrap-around and roll-correction-used flags.
    void CompleteConversionToHandDrawn();
    // The skin pass's step on level 0 (bLevelZero): completes a conversion still pending.
    void CompletePendingConversion(bool bLevelZero);
    // Empties the three frame spines (their storage is kept).
    void CleanUpFrameMemory();

    // --- Sampling (CSpineNodeSampling.cpp) ---------------------------------------------------------------
    void SampleSpine(SLod& sLod, float fLod);
    // The sample percents of one part before the samples are made; also fills the fork, frond start and
    // frond end indices (-1 when not set).
    void BuildSamplePercents(SLod& sLod, float fLod, EParts ePart, std::vector<float>& vPercents, int& nFork,
                             int& nFrondStart, int& nFrondEnd);
    // A step of BuildSamplePercents: the frond's start and end placed among the percents (fSpine the
    // spine's length), with the percents too near them dropped; the fork's index follows the changes.
    void PlaceFrondInPercents(std::vector<float>& vList, bool bForked, float fSpine, int& nFork,
                              int& nFrondStart, int& nFrondEnd);
    void GetSpineData(EParts ePart, std::vector<OrlVec3>& vCurvePoints, std::vector<OrlVec3>& vPositions,
                      std::vector<float>& vRadii, std::vector<OrlMatrix3>& vFrames) const;

    // --- Skin pass (CSpineNodeSkin.cpp) ------------------------------------------------------------------
    void ComputeBranch(SLod& sLod, float fLod);
    void InitCap(SLod& sLod, float fLod, EParts ePart);
    void Destroy();
    void ClearBranchData();
    void ClearFrondData();
    // The web edge across the fork, from the side parts' second rings.
    void ComputeForkBounds(SLod& sLod);
    // The rest of a part's cap settings (CSpineNode.cpp): the last sample, the length its texture V runs
    // to, the size scalar, the roughness and its mapping (varied on the right part of a fork by the
    // fork's cap variance) and the texture settings.
    void InitCapSettings(const SLod& sLod, EParts ePart, CCap& cCap);

    // --- Rings, flares and breaks (CSpineNodeRings.cpp) --------------------------------------------------
    // The ring count N before the per-sample profile, and the odd quad count, for LOD value fLod.
    void ComputeRadialCounts(float fLod, int& nCount, int& nQuadCount);
    void ComputeBranchRings(SLod& sLod, float fLod, EParts ePart);
    void ComputeFlareEntries(SLod& sLod, EParts ePart);
    void ApplyAdaptiveAngleToSpines(SLod& sLod, float fLod);
    // anCollision: per part, the sample where a collision breaks it (-1: none); two draws of 0..1.
    void BreakSpine(const int anCollision[3], float fDrawLeft, float fDrawRight);

    // --- Welding (CSpineNodeWeld.cpp) --------------------------------------------------------------------
    void SetupWelding();
    void SetupWeldingNew();
    // Welds level sLod's main part; false when the node has no parent or the weld fails.
    bool Weld(SLod& sLod, float fLod);
    bool WeldNew(SLod& sLod, float fLod);
    void FindSpotOnRingForCoverage(float fAround, float fBetween, const CSpineVertex* pA,
                                   const CSpineVertex* pB, const SGeometry* pGeometry, OrlVec3& vecPoint,
                                   float& fGap) const;

    // --- Texture coordinates and displacement (CSpineNodeTexCoords.cpp) ----------------------------------
    void ComputeBranchTexCoords(SLod& sLod, float fLod, EParts ePart);

    // --- Triangles, quads, normals, caps and the fork stitch (CSpineNodeTriangles.cpp) -------------------
    void ComputeBranchTriangles(SLod& sLod, EParts ePart);
    void ComputeBranchQuads(SLod& sLod, EParts ePart);
    void ComputeBranchNormals(SLod& sLod, EParts ePart);
    void ComputeCap(SLod& sLod, float fLod, EParts ePart);
    void FixBase(SLod& sLod);
    void FixLeft(SLod& sLod);
    void FixRight(SLod& sLod);
    void FixBifurcation(SLod& sLod);
    static void AverageNormals(CSkinVertex& cA, CSkinVertex& cB);
    static void ClearBark(SLod& sLod);

    // --- Fronds (CSpineNodeFronds.cpp, CSpineNodeMeshFronds.cpp) -----------------------------------------
    // A frond is a ribbon of guide rows, one row of vertices across it at every kept sample of its range;
    // copies are fanned around the spine.

    // The frond of one part: guide rows, normals, triangles, mesh replacement, copies and sides.
    void ComputeFrond(SLod& sLod, float fLod, float fSecond, EParts ePart);
    void ComputeFrondGuides(SLod& sLod, float fLod, float fSecond, EParts ePart);
    void ComputeFrondNormals(SLod& sLod, EParts ePart);
    void ComputeFrondTriangles(SLod& sLod, EParts ePart);
    void ComputeExtraFronds(SLod& sLod, float fUnused, EParts ePart);
    // The mesh that replaces the frond: "Materials:Frond" as a mesh, -2 standing for the parent's.
    int ResolveFrondMeshId();
    // The two kept rows around fPercent along the frond, the blend between them and their indices; false
    // before the frond, past a dropped row or in an empty range.
    bool SearchSpineInFrondRange(float fPercent, const CSpineVertex*& pUpper, const CSpineVertex*& pLower,
                                 float& fBlend, const SGeometry& sGeometry, int& nLower, int& nUpper) const;
    // The arc length across every row of the frond skin (one entry per sample); false when a row names
    // vertices the skin does not have.
    static bool ComputeGuideDistances(const SGeometry& sGeometry, std::vector<float>& vWidths,
                                      std::vector<std::vector<float>>& vDistances);
    // The frond vertex at fraction fAcross of the row of cRow, with the row's direction there.
    static void FindSpotOnGuide(CSkinVertex& cVertex, CSkinVertexExtra& cExtra, const CSpineVertex& cRow,
                                float fAcross, const CSkin& cFrond, OrlVec3& vecDirection, float fWidth,
                                const std::vector<float>& vDistances, bool bLeafStyle);
    // Mesh fronds (CSpineNodeMeshFronds.cpp): a mesh asset bent along the guide rows.
    void ReplaceFrondGeometryWithMesh(int nMeshId, SLod& sLod, float fLod, EParts ePart);
    // A step of ReplaceFrondGeometryWithMesh: the local frame (r0 across, n off the surface) of a mesh
    // vertex between samples sA and sB at f: from its guide spots (d the direction at the first, vecAcross
    // the step between them) or, bAlongSpine, from the samples' sides turned by fRoll about the spine.
    static void MeshFrondFrame(bool bAlongSpine, OrlVec3 d, const OrlVec3& vecAcross, const CSpineVertex& sA,
                               const CSpineVertex& sB, float f, float fRoll, OrlVec3& r0, OrlVec3& n);

    // --- Point queries, anchors and masks (CSpineNodeQueries.cpp) ----------------------------------------
    // The bend of a list of samples as a curve: (0, 0), (percent, degrees between the segments arriving
    // and leaving) for every inner sample, (1, 0); nothing (vCurve untouched) for 2 samples or fewer.
    static void SplitCurve(const std::vector<CSpineVertex>& vSamples, std::vector<OrlVec2>& vCurve);
    // Locates fPercent on a list of samples; false for an empty list or a percent past the last sample.
    static bool SearchSamples(const std::vector<CSpineVertex>& vSamples, float fPercent, int& nLower,
                              int& nUpper, float& fBlend);
    bool SearchSpine(float fPercent, const CSpineVertex*& pUpper, const CSpineVertex*& pLower, float& fBlend,
                     SWeldHints* pHints, const SGeometry& sGeometry, int& nLower, int& nUpper,
                     bool bWorkList) const;
    // The part for fPercent and uiChoice on level 0, searched; the part is also written to ePart.
    bool FindPointOnSpine(float fPercent, const CSpineVertex*& pUpper, const CSpineVertex*& pLower,
                          float& fBlend, SWeldHints* pHints, unsigned int uiChoice,
                          EParts* pPart = nullptr) const;
    // FindPointOnSpine's point as a place on the spine: the position and frame blended between its two
    // samples, the position sunk by the effective sink along the Z axis of the main part's second sample
    // (when that part has two samples). False, with only the samples and the blend written, when
    // FindPointOnSpine finds none.
    bool FindSunkPlaceOnSpine(float fPercent, const CSpineVertex*& pUpper, const CSpineVertex*& pLower,
                              float& fBlend, SWeldHints* pHints, unsigned int uiChoice, OrlVec3& vecPosition,
                              OrlMatrix3& matFrame) const;
    static bool QuickFindSpinePoint(const std::vector<CSpineVertex>& vSamples, OrlVec3& vecPosition,
                                    float fPercent);
    // The vertex and extra at fraction fAround of the main-part ring of sample nSample.
    void FindVertexByPercent(const SLod& sLod, float fAround, int nSample, CSkinVertex& cVertex,
                             CSkinVertexExtra& cExtra) const;
    static void FindClosestPointOnSpine(const OrlVec3& vecPoint, const std::vector<CSpineVertex>& vSamples,
                                        OrlVec3& vecClosest, float& fPercent);
    bool ComputeProfileHandle(float fPercent, OrlVec3& vecPosition, OrlMatrix3& matFrame,
                              unsigned int uiChoice, int& nHandleKind, float& fRadius) const;
    // The shared spot test of one mask with the node's extents and surface.
    bool SpotPassesMask(const OrlVec3& vecPosition, const OrlMatrix3& matFrame, const SSpotMask& sMask);
    // The texture coordinates of the node's own surface under a spot; false without a hit.
    bool SurfaceTexCoordsAtSpot(const OrlVec3& vecPosition, const OrlMatrix3& matFrame, float& fU, float& fV);

    // --- Wind data (CSpineNodeWind.cpp) ------------------------------------------------------------------
    void ComputeSecondaryWindData(SLod& sLod);
    void ComputeSecondaryWindDataVfx(SLod& sLod, const SBranchWindData& sParent, int nParentLevel);
    void ComputeSecondaryWindDataLegacy(SLod& sLod, const SBranchWindData& sParent, int nParentLevel);
    static float InterpolatePackedFloats(float a, float b, float t);

    // --- Bones (CSpineNodeBones.cpp) ---------------------------------------------------------------------
    unsigned int GetSpineBoneCount(int nLod) const;
    void GetBones(int nLod, std::vector<CBone>& vBones) const;
    OrlVec3 GetBoneUpDir() const;

    // --- Export helpers (CSpineNodeExport.cpp) -----------------------------------------------------------
    // A child's position along this node: its start percent plus its "Common:Position" edit.
    static float ChildPositionPercent(const CNode& cChild);

    // --- Document form (CSpineNodePersist.cpp) -----------------------------------------------------------
    // --- Property bar, generator icon and handles (CSpineNodeUi.cpp) -------------------------------------
    // The icon file for the generator's geometry switches (a name inside the legacy icon folder).
    static const char* GetGeneratorIconFile(const PropertyList& vProperties);
    // The selection goes to the model's wind object and the property bar shows all of it.
    void EditGlobalWind();
    // Fills the node's handles from the first handle index on; an entry beyond the list stops the fill
    // with a console warning.
    void FillOutManipulatorHandles(std::vector<SManipulatorHandle>& vHandles,
                                   const OrlCameraDescription* pCamera);

    // --- Drawing helpers (CSpineNodeDraw.cpp) ------------------------------------------------------------
    void CollectHelperHints(int nLevel, bool bFalloff, float fFrom, float fTo, float fCentre, float fReach,
                            float fSoftness, const CNode* pChild, SHelperHints& sHints) const;
    // A bone's glyph as 8 triangles (24 corners): apexes at the bone's ends, a square waist a fifth along
    // it, turned by vecAcross about the bone.
    static void BoneGlyph(const CBone& cBone, const OrlVec3& vecAcross, std::vector<OrlVec3>& vTriangles);

    // --- Members -----------------------------------------------------------------------------------------
    OrlVariant m_acAltValues[3];
    std::vector<std::unique_ptr<SLod>> m_vLods;
    std::array<std::unique_ptr<std::vector<CSpineVertex>>, 3> m_apFrameSpines;
    float m_fComputedLength = 0.0f;
    float m_fSize = 0.0f;
    float m_fTotalLength = 0.0f;
    float m_fBaseRadius = 0.0f;

    // Working values of the frame and skin passes.
    float m_fBifurcationSpot = 0.0f;
    int m_nBifurcationSample = -1;
    float m_fMinForkBreakPercent = 0.0f;
    float m_fLeftForkRadiusOffset = 0.0f;
    float m_fRightForkRadiusOffset = 0.0f;
    float m_fForkCosine = 0.0f;
    OrlVec3 m_vecUp{0.0f, 1.0f, 0.0f};
    // The ring count of the main part's last ring.
    std::int32_t m_nLastMainRingCount = 0;
    float m_fCapScale = 1.0f;
    float m_fWeldDistance = 0.0f;
    // The node's bounding box of the last ring pass.
    OrlBox3 m_cBox;

    std::array<SBreak, 3> m_asBreaks;
    std::unique_ptr<SWeldHints> m_pWeldHints;
    std::int32_t m_nBranchMaterialId = 0;
    std::int32_t m_nCapMaterialId = 0;
    std::int32_t m_nFrondMaterialId = 0;
    std::int32_t m_nFrondMeshId = 0;
    float m_afExtent[2] = {0.0f, 1.0f};
    float m_fClampedRadius = 0.0f;
    OrlVariant m_cAltOffsetValue;
    bool m_bWelded = false;

    // The roll (degrees) that a converted spine's frames are turned by, and whether the hand-drawn pass
    // has used it since the conversion.
    float m_fRollCorrection = 0.0f;
    bool m_bRollCorrectionUsed = false;

    // Frame-pass results: per part the percent where a collision stopped it (-1: none), the length
    // without the extension into the parent, the cosines between the first directions after the fork
    // (right-left, left-trunk, trunk-right; never below 0) and the radius at the fork.
    std::array<float, 3> m_afStopPercent{{-1.0f, -1.0f, -1.0f}};
    float m_fBaseLength = 0.0f;
    std::array<float, 3> m_afBifurcationCosines{{0.0f, 0.0f, 0.0f}};
    float m_fBifurcationRadius = 0.0f;
    OrlVec3 m_vecStartUp{0.0f, 1.0f, 0.0f};
    std::unique_ptr<SHandDrawnCurve> m_pHandDrawnCurve;
    bool m_bBifurcationDrawn = false;
    bool m_bSpineComputed = false;
    bool m_bOrientationFlipped = false;
    // Skin-pass results: the level-of-detail measures of the node.
    float m_fBranchVolume = 0.0f;
    float m_fFrondArea = 0.0f;
    // Wind: the node's level in the wind hierarchy (0: none) and its legacy wind record.
    int m_nWindLevel = 0;
    std::array<float, 4> m_afLegacyWind{{0.0f, 0.0f, 0.0f, 0.0f}};
    // LOD positions collapse onto the spine.
    bool m_bCollapseLod = false;
    // The node's skins are in its generator's render buffers.
    bool m_bBuffersFilled = false;

private:
    // The path walk of ComputeSpine (CSpineNodeFrame.cpp).
    struct SSpineWalk;
    // The frond guides of ComputeFrondGuides (CSpineNodeFronds.cpp).
    struct SFrondGuideBuild;

    // The collision of force link nLink (sLink) with the step from vecBefore to P at percent t: the radius
    // profile's radius at t, and fDistance along the spine. Turns matFrame where the force bends the path and
    // reports an answer it does not know (then COLLISION_NONE); returns the answer for the caller to prune,
    // stop or remove.
    int CollideWithForce(const SForceOffsetProperty& sLink, std::size_t nLink, OrlMatrix3& matFrame,
                         const OrlVec3& vecBefore, const OrlVec3& P, float fStep, float fTipRadius,
                         float fDistance, float t);

    bool m_bBifurcated = false;
};
