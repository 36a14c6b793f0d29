#pragma once
// CSubDivNode: the node kind of the legacy "SubDiv" generator. A node grows one spine from a cage, or from
// another sub-division node below a cage, and builds around it quads for Catmull-Clark sub-division that
// its cage joins into one surface. Every frame pass tells the user that the kind is no longer supported;
// the node still computes in full.
//
// The frame pass (CSubDivNodeSpine.cpp) fetches the start on the parent, takes a hole of quads out of a
// sub-division parent, grows the raw spine (m_vSpine) and, on failure, empties the node. The skin pass
// resamples the raw spine into the sampled spine (m_vSamples), on which children are placed and whose
// samples carry the branch wind data (CSubDivNodeWind.cpp). The 104 property records and their display
// order live in CSubDivNodeRecords.cpp; construction, the reaction to changed records, the property-bar
// rules and the document form in CSubDivNode.cpp.
//
// The overrides stand under the node base's topic headings, in its order; the kind's own helpers follow,
// and the data members close the class.
//
// Threading: a node's passes run on the thread that computes it and write only the node's own members; a
// child's frame pass asks its sub-division parent for quads. The look-ups only read the sampled spine and
// may run in parallel for several children (the parent's generator computes before the child's). The
// class-wide tables are built once, before any computation, and only read afterwards.

#include "generators/kind/HandDrawnSettings.h"
#include "generators/kind/KindOverrideMembers.h"
#include "generators/kind/KindRecordList.h"
#include "generators/kind/STexCoordValues.h"
#include "generators/kind/TRecordKind.h"
#include "generators/spine/CFlare.h"
#include "generators/subdiv/CSubDivNodeRecordList.h"

#include "model/node/CNode.h"
#include "model/node/CSpineVertex.h"

#include "geometry/CBone.h"
#include "geometry/CCatmullClark.h"
#include "geometry/CQuad.h"
#include "geometry/CSkin.h"
#include "geometry/CSkinVertex.h"
#include "geometry/SBranchWindData.h"

#include "framework/OrlVector.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <vector>

class CControlPoint;

class CSubDivNode : public TRecordKind<CSubDivNode, 0 DV_SUBDIV_RECORDS(DV_KIND_RECORD_ONE)>
{
public:
    // Indices of the records, one per entry of the record list.
    enum ERecords
    {
        DV_SUBDIV_RECORDS(DV_KIND_RECORD_INDEX) NUM_RECORDS
    };
    static_assert(NUM_RECORDS == 104 && NUM_RECORDS == c_nRecords, "the sub-division kind has 104 records");

    // The seed names, in stream order.
    enum ESeeds
    {
        SEED_SPINE = 0,
        SEED_SKIN,
        NUM_SEEDS
    };

    // "Segments:Length Style", "Spine:Length style", "Branch:Radius style" and "Physics:Bone style" values.
    enum ESegmentLengthStyle
    {
        SEGMENTS_RELATIVE = 0,
        SEGMENTS_ABSOLUTE = 1
    };
    enum ESizeStyle
    {
        SIZE_ABSOLUTE = 0,
        SIZE_RELATIVE = 1
    };

    // The model message of every frame pass: the kind is no longer supported (catalogue number).
    static constexpr int c_nMsgNoLongerSupported = 104;

    // The raw spine never has more points, and the sampled spine never more samples, than this; and the
    // samples times the radial segments of their rings stay within c_ullMaxVertices, the vertex budget of
    // one node, so that no count overflows 32 bits. A document that asks for more is held to them with a
    // console error naming the node.
    static constexpr int c_nMaxSpinePoints = 100000;
    static constexpr std::uint64_t c_ullMaxVertices = 1ull << 26;

    // --- Node object and framework operations ------------------------------------------------------------
    // Every member at its initial value; the base's offset-property pointer points at the node's 104
    // offset properties.
    CSubDivNode();
    // A hand-drawn node's control points go from its model first.
    ~CSubDivNode() override;

    // Document form. After the base node: "AmbientOcclusion" ("Offset", "Contrast", "Min", "Max") for a
    // shown node while the model embeds geometry, not during an autosave or an undo. Loading reads the side
    // and cap skins of older documents from level 0 of their "LODs" element, then marks the frame dirty.
    void Save(OrlXMLInterface* pXml) override;
    void Load(OrlXMLInterface* pXml) override;

    // The base records the edits; then the first changed record, in record order, marks the frame or the
    // skin dirty (with the cage's frame) and asks the model to compute; its interface and property-bar
    // flags are acted on last.
    void Calculate() override;

    // Property-bar rules: "Hand Drawn:Toggle hand drawn" is the node's button; the relative and absolute
    // values of the three styles show by their style; the perturbance values are editable only while it is
    // enabled; "Physics:Breakable chance" is never shown.
    bool IsPropertyButton(OrlProperty* pProperty) const override;
    // The base's reset button resets the node's edits; the hand-drawn toggle leaves them.
    void ButtonPressed(OrlProperty* pProperty) override;
    bool IsPropertyVisible(OrlProperty* pProperty) const override;
    void GetFilterGroups(std::vector<SFilterGroup>& vGroups,
                         const std::vector<OrlProperty*>* pProperties) override;

    // --- Kind identity, generator link and kind questions ------------------------------------------------
    // Memory order a5 c6 3c a6 86 a2 ae 48 9e fd 0b 12 e2 b8 b3 0f: shared with the cage and the proxy; the
    // generator identifier is shared with the cage and the zone. Kinds are told apart by their type.
    static ORL_GUID ClassId();
    static ORL_GUID GeneratorGuid();
    // "SubDiv".
    static const char* TypeName();
    static void FillKindTables(SNodeKindTables& sTables);
    // The rows of the records, NUM_RECORDS of them, in record order.
    static const dvkind::SKindRecordRow* RecordRows();
    // The display order for uiRecordCount records; false, with the order zeroed and an internal error on
    // the console, when that count is not NUM_RECORDS (the node base then adds no properties, and the
    // session goes on).
    static bool BuildPropertyOrder(std::vector<int>& vOrder, std::size_t uiRecordCount);

    // The generator icon "generator_subdiv.tga".
    void BindGeneratorIconTexture(const PropertyList& vProperties) override;

    // Children, the parent's material, hand drawing and branch wind.
    DV_KIND_SPINE_ANSWERS;

    // --- Per-node properties and edits -------------------------------------------------------------------
    bool IsGeneratorPropertyVisible(OrlProperty* pProperty, const PropertyList& vProperties) override;
    // Nothing.
    void GeneratorButtonPressed(OrlProperty* pProperty, const PropertyList& vProperties) override;
    bool IsGeneratorPropertyButton(OrlProperty* pProperty, const PropertyList& vProperties) override;
    // "Physics:Bones" holds whole numbers while "Physics:Bone style" is "Absolute"; the generator's curve
    // is clamped to 0 .. no limit.
    void UpdateGeneratorGui(const PropertyList& vProperties) override;
    void UpdateGui() override;

    // --- Sizes -------------------------------------------------------------------------------------------
    // The spine's length.
    float GetSize() override;
    // "Spine:Length" in absolute style; in relative style the one linked generator's average size times
    // "Spine:Length %" (0 when the generator is linked to none or to several).
    float GetAverageSize(CGenerator* pGenerator, const PropertyList& vProperties) const override;
    // "Branch:Absolute radius": the size scalar reaches the spine's length but not this radius, which a
    // scene scaling scales itself.
    const std::vector<std::string>& GetUnscaledLengthProperties() const override;

    // --- Compute and dirty marks -------------------------------------------------------------------------
    // The frame pass (CSubDivNodeSpine.cpp).
    void ComputeFrame() override;
    // The frame pass of uiCount nodes in their order, each node given the bytes and the reports that
    // ComputeFrame gives it alone: the walks without forces of nodes on a cage wait until eight of them
    // go side by side in two groups of four SSE lanes (each lane in the walk's own order of operations,
    // so the same bits) and the waiting nodes then end in order; any other node is done alone, after the
    // nodes before it. Fewer held walks (at the end of the list, or before a node done alone) go four
    // side by side, and the rest one after another.
    // With bFrameOnly, each node's frame pass is its ComputeFrameOnly: a node whose pass is not due is
    // skipped, and the others are marked computed as they end.
    static void ComputeFrames(CSubDivNode* const* ppNodes, std::size_t uiCount, bool bFrameOnly = false);
    // The model's frame pass of this generator's nodes: ComputeFrames of them with bFrameOnly (every
    // node one by one when the list holds a node of another kind).
    void ComputeFramesOnly(const std::vector<CNode*>& vNodes) override;
    // The skin pass: empties the samples and skins, and for a placed node with a spine resolves the two
    // materials and samples the spine.
    void ComputeSkin() override;
    bool CausesAutoComputes() const override;

    // --- Anchors for children and surface queries (CSubDivNodeSpine.cpp) ---------------------------------
    // The point at fPercent on the sampled spine, its frame turned by fAnglePercent of a turn, the distance
    // from the root and 0.85 of the radius there. False on a node that lost its quads or for a percent
    // beyond the last sample.
    bool ComputeAnchorPoint(float fPercent, float fAnglePercent, int nAnchorIndex, OrlVec3& vecPosition,
                            OrlMatrix3& matOrientation, OrlMatrix3& matAttachmentFrame, float& fStartDistance,
                            float& fRadiusLimit, SWeldHints* pHints, unsigned int uiSeedId,
                            CGenerator* pChildGenerator, bool bFlag) override;
    // 0.85 of the radius (and of the second radius into fSecondLimit) at fPercent; 0 (nothing written) on
    // an empty sampled spine or beyond the last sample.
    float GetRadiusLimitFromPosition(float fPercent, unsigned int uiSeedId, float& fSecondLimit) override;

    // --- Bones (CSubDivNodeBones.cpp) --------------------------------------------------------------------
    // Rebuilds the chain of bones along the sampled spine ("Physics:" records), hung from pParent, and
    // hands every child the bone it starts on. Nothing at all while the generator is held out of
    // computation; no bones of its own for a hidden node, one without faces or a bone count of 0.
    void ComputeExtra(CBone* pParent, float fTopZ, bool bGrassWind) override;
    // The last bone starting at or before fPercent (above 0), else the parent's bone at the node's start.
    int GetBoneIDForPercent(float fPercent, int nIndex) override;
    // Copies of the bones of a visible node.
    void GetBones(int nLod, std::vector<CBone>& vBones) const;
    int GetNumBones(int nLod) override;

    // --- Render buffers and export (CSubDivNodeExport.cpp) ----------------------------------------------
    // The side skin at render stage 3 and the cap skin at stage 5, from the worker of the node's slot.
    void FillTreeBuffers(int nBuffer, int nLod, int nSlot, int nSlotCount, bool bForce) override;
    // The side and the cap skin; none for a culled, pruned or deleted node, for a hidden one unless
    // bForce, or while bit 20 of the model's draw flags is set.
    void GetRenderedSkins(int nLod, std::vector<CSkin*>& vSkins, bool bForce) override;
    // A "SubDivBranches" chunk for the side skin and a "Caps" chunk for the cap skin when each has
    // triangles, their vertices' bone ids written first, then the bones.
    void GatherExportData(CTreeGeometry& cGeometry) override;

    // --- Drawing (CSubDivNodeDraw.cpp) -------------------------------------------------------------------
    // The outlines of a loser's faces (draw flag 0x100000; orange, red for a trouble maker) while it or its
    // generator is selected, an edit mode is on or the space key is held; for a shown node the bone
    // glyphs (0x20; lit when bLit), and while selected the skin extras (0x100) and the sampled spine with
    // the cage vertices (0x80); with bLit the base's extras last.
    void DrawImmediateModeExtras(bool bLit, int nValue, EHintFlags eHints,
                                 const OrlCameraDescription* pCamera) override;
    // A loser's faces, filled, for picking.
    void DrawPickExtras() override;
    // The connection line from the node's start along its samples below the percent f0 + (f1 - f0) x f2
    // to pOther's start, or (bGlyphs) rows of the display list uiList along the spine, shrinking with the
    // distance from that percent (reach f3, softness f4).
    void DrawHelperHints(int nValue, bool bGlyphs, float f0, float f1, float f2, float f3, float f4,
                         CNode* pOther, unsigned int uiList, bool bHighlight) override;

    // --- Visibility, validity, culling and pruning -------------------------------------------------------
    // A valid position, neither pruned nor deleted nor hidden, the generator shown; with bCheckAncestors
    // every node ancestor valid as an ancestor too.
    bool IsValid(bool bCheckAncestors) override;

    // --- Materials, assets, texture coordinates and lightmaps --------------------------------------------
    // Between generators with "Leaves:Type" tables: the source's rows into an empty target table.
    void CopyGeneratorMaterials(CGenerator* pSource, CGenerator* pTarget) override;
    // The material that children inherit: for record 64 the side material, for 65 the cap material
    // (true); for any other record 0 (false).
    bool InheritMaterialId(int nIndex, int& nMaterialId) override;
    // Records 64 and 65.
    int GetBranchMaterialIndex() override;
    int GetCapMaterialIndex() override;
    int GetMeshPropertyIndex() override;
    // The "Texture Coordinates:Base:" and "Texture Coordinates:Detail:" settings (CSubDivNodeFaces.cpp).
    void FillBaseTexCoordValues(STexCoordValues& sValues) override;
    void FillDetailTexCoordValues(STexCoordValues& sValues) override;
    void ResetLightmapScalars() override;
    void ResetGeneratorLightmapScalars(const PropertyList& vProperties) override;

    // --- Levels of detail --------------------------------------------------------------------------------
    // The base's extents, then those of the two skins of a shown node.
    void AddExactExtents(OrlBox3& cBox) override;

    // --- Wind (CSubDivNodeWind.cpp) ----------------------------------------------------------------------
    void ResetWindWeightsForGenerator(const PropertyList& vProperties) override;
    void ResetWindWeightOffsetsForNode() override;
    // The record at fPercent on the sampled spine in the published wind mode, and the node's wind level.
    SBranchWindData GetBranchWindData(float fPercent, int nAnchorIndex, unsigned int uiLevel, int& nCount,
                                      bool bFlag) override;
    int GetBranchWindLevel() override;
    // A placed level-1 node adds its start to the sum and its length to the extent, then its children.
    void ComputeSecondaryWindAnchor(OrlVec3& vecSum, int& nCount, OrlVec4& vecAnchor,
                                    float& fRipple) override;
    bool BranchWindEnabledOnGenerator(const PropertyList& vProperties) override;
    void SetBranchWindEnabledOnGenerator(const PropertyList& vProperties, bool bEnabled) override;
    int GetWindWeightPropertyIndex() const override;

    // --- Manipulator handles and selection ---------------------------------------------------------------
    // The kind offers no handles.
    void AppendManipulatorHandles(std::vector<SManipulatorHandle>& vHandles,
                                  const OrlCameraDescription* pCamera) override;
    void UpdateManipulatorHandles(std::vector<SManipulatorHandle>& vHandles,
                                  const OrlCameraDescription* pCamera) override;

    // --- Hand-drawn nodes and control points (CSubDivNodeHandDrawn.cpp) ----------------------------------
    // Hand drawing switched on for the generator turns its perturbance off.
    void HandleGeneratorHandDrawEnable(const PropertyList& vProperties) override;
    // The four "Hand Drawn:" settings; the resample scalar at least 0.
    DV_KIND_HAND_DRAWN_SETTINGS_MEMBERS;
    // The identity turned about -X by the start angle: the frame of the drawn points in the start frame.
    OrlMatrix3 ComputeHandDrawnStartOrientation() override;
    // On: without bKeepForces the perturbance off ("False") and the forces off; the roll 0; the position
    // and rotation edits 0. Off: the drawn curve goes. Then the base's.
    void SetHandDrawn(bool bOn, const OrlVec3& vecStart, const OrlMatrix3& matFrame, float fCurveFit,
                      bool bKeepForces) override;
    // The base's, the drawn curve dropped, and (unless undoing or loading) the perturbance and forces of
    // the generator back. Always true.
    bool CeaseBeingHandDrawn() override;
    // The raw spine's points, appended in order.
    void GetConvertToHandDrawnPoints(std::vector<OrlVec3>& vPoints) override;
    // The side skin's first vertex and its U, and the first sample's X axis; nothing on an empty skin.
    void GetAnchorDataForConversion(OrlVec3& vecPoint, float& fValue, OrlVec3& vecVector) override;
    // The percent of the spine point closest to vecPoint, and the angle percent (-0.5 .. 0.5, 0 along the
    // anchor frame's Y axis) of the pick ray's hit on the plane of the two axes through the anchor there.
    // False without samples or an anchor (a loser), for a ray that does not face the plane or meets it
    // behind its start.
    bool GetNearestHandDrawnOriginationPercents(const OrlVec3& vecPoint, float& fPercent,
                                                float& fAnglePercent, ESeedRequirements& eRequirements,
                                                const OrlVec3& vecFirstAxis, const OrlVec3& vecSecondAxis,
                                                const OrlVec3& vecRayDirection) override;
    // One control point per world point of the drawn curve (dvkind::UpdateStrokeControlPoints). GUI thread.
    void UpdateControlPoints() override;
    // Forgets the control points the model has taken back.
    void KillControlPoints() override;
    // Nothing: the drawn frames are never turned about their own axes.
    void ComputeConversionRollCorrection();

    // --- Sub-division ------------------------------------------------------------------------------------
    bool IsSubDivNode() const override;
    bool CanBeSubDivNode() const override;
    bool IsSubDivLoser() const override;
    void FlagAsTroubleMaker() override;
    bool IsTroubleMaker() override;
    SBranchWindData GetWindConstructionData() override;
    std::vector<SSubDivFace>* GetFaces() override;
    // 0: the side skin, 1: the cap skin; none for any other slot.
    CSkin* GetSubDivSkin(int nSlot) override;
    // The quad exchange with sub-division children (CSubDivNodeExchange.cpp). TakeQuads cuts the child's
    // hole into this node's band quads under the quad lock (dvkind::CutHole): 0 taken, 1 no clean hole
    // (no hit, a face in the way taken or not takeable, no closed boundary), 4 no cage or a loser parent.
    // The twist is the boundary start's angle in degrees; the U tiles are this node's.
    int TakeQuads(OrlVec3& vecPosition, float& fStartAngle, float& fParentUTiles, const OrlMatrix3& matFrame,
                  float fRadius, float fUpperSpread, float fLowerSpread, float fRelaxScale,
                  std::vector<CSubDivVertex>& vRing, std::vector<int>& vQuads, bool bRectangular) override;
    // Frees the listed faces and quads (indices outside the lists skipped) and empties the list.
    void GiveBackQuads(std::vector<int>& vQuads) override;
    // The node contributes through its cage: false here, and the cage's generator's collections reported.
    bool CanContributeToCollections() override;
    void ReportCollectionsContributedTo(std::set<int>& setCollections) override;

    // --- Spine (CSubDivNodeSpine.cpp) --------------------------------------------------------------------
    // The procedural raw spine: "Segments:Accuracy" points grown from the start frame with start angle,
    // roll, return, forces, disturbance, jinks and collisions. A length of 0 clears the valid position.
    void ComputeSpine();
    // The raw spine of a hand-drawn node: the stroke's world points, the complete Bezier segments at
    // "Segments:Accuracy" (at least 2) even steps (a straight line between the first and last point when
    // there is none), resampled evenly, framed from the parent's anchor frame (half a turn where the curve
    // turns straight back) and walked (ComputeSpineFromCurve); the control points are refreshed on the GUI
    // thread. Fewer than 2 points leave the raw spine as it was; a curve of length 0 places nothing.
    void ComputeHandDrawnSpine();
    // The walk along the evenly spaced points with the curve's turns (vRelative): disturbance and jinks
    // (the jink frequency not raised), forces without the return pull or collisions, then the re-framing
    // along the path with the roll.
    void ComputeSpineFromCurve(const std::vector<OrlMatrix3>& vRelative);
    // The sampled spine from the raw spine: the length segments' distribution (cut below the smooth join on
    // a sub-division parent), blended positions and frames, five passes of frame smoothing, then the
    // samples' wind data.
    void SampleSpine();
    // Gives the taken quads back and empties the spines, the extents and the length.
    void Destroy();
    // Empties the samples, both skins, the faces and the quads.
    void Clear();
    float GetRealLength() const;
    float GetRealRadius() const;
    // Degrees, 0..180.
    float GetRealStartAngle() const;
    // The node's extents box becomes its current box.
    void SetActualExtents();
    // The samples around fPercent (the first whose percent reaches it, and the one before), the blend
    // between them and, with hints, the lower index and the distance past it. False on an empty sampled
    // spine or beyond the last sample. (The quick position and nearest-point searches over a list of
    // samples are the spine kind's, CSpineNode::QuickFindSpinePoint and FindClosestPointOnSpine.)
    bool FindPointOnSpine(float fPercent, const CSpineVertex*& pUpper, const CSpineVertex*& pLower,
                          float& fFraction, SWeldHints* pHints) const;

    // --- Rings (CSubDivNodeRings.cpp) -------------------------------------------------------------------
    // The rings of cage vertices around the sampled spine, one per sample and one seam vertex each, with
    // their texture coordinates, outward directions, displacements (roughness, direction noise, flares)
    // and relax weights; with a parent's hole loop the ring size and start angle fit the loop. Nothing
    // without a cage or samples.
    void ComputeRings();
    // A step of ComputeRings: the start angle of rings of n points beside a parent loop, the mean turn that
    // lines the first ring up with the loop (a quarter turn more when hand drawn); sets the bottom V.
    float LoopStartAngle(int n);
    // The node's flare lobes (m_vFlares).
    void ComputeFlareEntries();
    // Moves the first ring's face corners towards the loop of the parent's hole; after the joining faces.
    void RelaxLengthSegments();
    // Relaxes the parent loop itself; nothing calls it.
    void RelaxStitchLoop();
    // The bend of the sampled spine: (percent, degrees) per inner sample between (0, 0) and (1, 0).
    void GetSplitCurve(std::vector<OrlVec2>& vCurve) override;
    // The ring size: the parent loop's, else "Segments:Radial" made even (at least 4).
    int RingSize() const;
    // How many of ullSamples rings of nRing vertices (and a seam vertex each) fit the node's vertex
    // budget beside the ullLoop vertices of a parent loop, counted in 64 bits: all of them, else as many
    // as fit, and none when fewer than two would.
    static std::uint64_t RingsWithinBudget(std::uint64_t ullSamples, int nRing, std::uint64_t ullLoop);
    // The seed of the direction noise from the first roughness value r: the first draw reads table entry
    // ((r x 100000 truncated, taken unsigned) mod 9999) + 1, computed in 64 bits (beyond them reduced
    // exactly in double); a value that is not a number starts at entry 1.
    static unsigned int NoiseTableSeed(float r);
    // The start of the clamped detail texture's sector (degrees) for the detail U offset: negative starts
    // become 0, starts beyond a turn come back into it (a whole number of turns stays a full turn), and
    // anything not a number is 0.
    static float DetailSectorStart(float fOffset);

    // --- Faces (CSubDivNodeFaces.cpp) ----------------------------------------------------------------
    // The joining faces, the band quads and the cap, then the registration with the cage.
    void ReportQuads();
    // Empties the faces, the quads and the faces' spheres with their blocks, groups and strips.
    void ClearFaces();
    // The cap faces over the last band (CSubDivNodeCap.cpp): the last ring lifted by the cap roughness and
    // slope, a skirt of one band (three with a lip), "Segments:Cap rings" - 1 inner ring bands towards the
    // raised centre and a fan of n/2 quads; m_vCapVector is the centre and m_nCapRingCount the first face
    // of the last skirt band. Faces only: of the vertices, only the last ring's move.
    void ComputeCapQuads();
    // A detail V clamped into [bottom, top] while the detail V is clamped.
    float ClampDetailT(float fV) const;
    // The base and detail V at the parent loop (m_fBottomV, m_fBottomVB).
    void ComputeBottomV();
    // The parent loop's base UVs with U unwrapped across the seam, their mean and count.
    float ComputeBlendedUVs(std::vector<OrlVec2>& vUVs, float fUTiles, OrlVec2& vecAverage) const;
    // The detail V counted from the top: no coordinate changes, the detail V counts from the bottom.
    void ComputeDetailTexCoordsFromTop();
    // The quad's vertex index at corner 0-3, 0 for any other corner.
    static int PickQuad(const CQuad& cQuad, int nCorner);
    // Appends every face in use to the face array (nothing in the system calls it).
    void AddFaces(CCatmullClark<CSubDivNode>& cFaces) const;

    // --- Bone ids (CSubDivNodeBones.cpp, CSubDivNodeExport.cpp) --------------------------------------------
    // The side skin's vertices take the bone at their spine percent (the parent's below the first bone);
    // the cap's take the last bone's, or the parent's without bones.
    void AssignBoneIDs();

    // --- Wind data (CSubDivNodeWind.cpp) -----------------------------------------------------------------
    // The legacy encoding in the legacy wind modes; nothing in the others.
    void ComputeSecondaryWindData();
    void ComputeSecondaryWindDataLegacy();
    // The visual-effects encoding, four levels of anchor, direction and length; no compute calls it.
    void ComputeSecondaryWindDataVfx();

    // --- Data members ------------------------------------------------------------------------------------
    // The working data of a drawn spine.
    struct SDrawnCurve
    {
        // The stroke in world space, and the curve through it resampled evenly (one raw point each).
        std::vector<OrlVec3> m_vWorldPoints;
        std::vector<OrlVec3> m_vSpacedPoints;
        OrlMatrix3 m_matFirstFrame{true};
        // One per world point, owned by the model.
        std::vector<CControlPoint*> m_vControlPoints;
        // The start frame turned by the start angle: the frame of the drawn points.
        OrlMatrix3 m_matDrawingFrame{true};
        bool m_bSelected = false;
    };
    std::unique_ptr<SDrawnCurve> m_pControlPoints;
    // The raw spine of the frame pass: frames and positions only.
    std::vector<CSpineVertex> m_vSpine;
    float m_fLength = 0.0f;
    float m_fRadius = 0.0f;
    // Sub-division skin 0 (the side) and 1 (the cap).
    CSkin m_cSkin;
    CSkin m_cCapSkin;
    // The sampled spine, one sample per ring.
    std::vector<CSpineVertex> m_vSamples;
    // The loop of vertices handed over by a sub-division parent, and their displacement offsets.
    std::vector<CSubDivVertex> m_vParentVertices;
    std::vector<OrlVec3> m_vParentVertexOffsets;
    float m_fParentTwist = 0.0f;
    float m_fUTiles = 1.0f;
    float m_fDetailUTiles = 1.0f;
    float m_fParentUTiles = 1.0f;
    // The node's first four words of the legacy wind data.
    std::array<float, 4> m_vLegacyWind{{0.0f, 0.0f, 0.0f, 0.0f}};
    std::int32_t m_nWindLevel = 0;
    std::vector<CFlare> m_vFlares;
    float m_fSampledLength = 0.0f;
    float m_fBottomV = 0.0f;
    float m_fBottomVB = 0.0f;
    std::vector<CSubDivVertex> m_vVertices;
    std::vector<CSubDivVertex> m_vSeamVertices;
    std::vector<SSubDivFace> m_vFaces;
    std::vector<CQuad> m_vQuads;
    // One sphere around each face's corners (dvkind::ComputeFaceSpheres), made by the first child's cut
    // after a face build.
    std::vector<OrlVec4> m_vFaceSpheres;
    // The spheres' blocks (dvkind::ComputeSphereBlocks), groups (dvkind::ComputeSphereGroups) and strips
    // (dvkind::ComputeSphereStrips), made with them.
    std::vector<OrlVec4> m_vFaceSphereBlocks;
    std::vector<OrlVec4> m_vFaceSphereGroups;
    std::vector<OrlVec4> m_vFaceSphereStrips;
    // Indices of the parent's quads that this node holds.
    std::vector<std::int32_t> m_vTakenQuads;
    std::int32_t m_nFirstCapQuad = 0;
    OrlVec3 m_vCapVector{0.0f, 0.0f, 0.0f};
    SBranchWindData m_sWindConstruction;
    bool m_bTroubleMaker = false;
    bool m_bSubDivLoser = false;
    std::int32_t m_nCapRingCount = 0;
    std::int32_t m_nMaterialId = 0;
    std::int32_t m_nCapMaterialId = 0;
    std::vector<CBone> m_vBones;
    // Set by every fill of the render buffers.
    bool m_bBuffersFilled = false;
    // The node's current box, which the extents follow.
    OrlBox3 m_cBox;
    // The texture settings of the last ring pass.
    STexCoordValues m_sBaseTexCoords;
    STexCoordValues m_sDetailTexCoords;
    // Counts the node's face builds: a child's taken list belongs to the faces of the build it was taken
    // from (m_uiTakenStamp, from m_pTakenFrom) and is given back only to them.
    std::uint64_t m_uiFaceStamp = 0;
    std::uint64_t m_uiTakenStamp = 0;
    const CNode* m_pTakenFrom = nullptr;
    // Guards the in-use flags of the faces and quads for children on several threads.
    std::mutex m_cQuadLock;

private:
    // A walk without forces that the frame pass of several nodes holds back to go side by side with
    // others (CSubDivNodeSpine.cpp).
    struct SHeldWalk;
    // The frame pass up to its walk, which pHeld (when not null) may take instead of walking it here
    // (m_vSpine is then sized and waits for the walk); true when it did.
    bool BeginFrame(SHeldWalk* pHeld);
    // The frame pass after its walk: the finite check, the emptying of a node left unplaced, the extents.
    void EndFrame();
    // ComputeSpine, with the walk without forces held in pHeld when that is not null; true when it was.
    bool ComputeSpineOrHold(SHeldWalk* pHeld);
    // Radius profile of the current radius style at fPercent.
    float RadiusProfile(float fPercent) const;
    // The sample count and percents of the length segments; false (with the console error) when they were
    // held to the node's budget.
    bool LengthDistribution(std::vector<float>& vPercents);
    // Before a take: this node's own quads go back to the parent when they belong to its current faces,
    // with those of the sub-division siblings still to recompute; lists of older faces are dropped. In a
    // frame pass of several nodes (m_pReleasedParents set), the siblings are walked once for each parent
    // and face build: every sibling whose frame is due ends that walk holding nothing, and the nodes that
    // take after it end their frame pass before the next node begins, so a second walk would give back
    // nothing.
    void ReleaseQuadsBeforeTake(CSubDivNode& cParent);
    // The parents whose children's quads the current frame pass of several nodes has released (set only
    // while this node's frame is computed in such a pass), and on a parent the pass (that list) and the
    // face build of its last release, cleared when the pass ends.
    std::vector<CSubDivNode*>* m_pReleasedParents = nullptr;
    const std::vector<CSubDivNode*>* m_pReleasedIn = nullptr;
    std::uint64_t m_uiReleasedStamp = 0;
    // The sample's wind pair by the model's wind mode.
    void WindPair(const CSpineVertex& cSample, float afPair[2]) const;
};
