#pragma once
// CStartNode: the node kind of the tree generator. Every model has exactly one generated start node: the
// root of its node tree, a display child of the model, below which every other generated node hangs.
// The model's first node template is a start node too (the tree generator's template).
//
// The kind declares the tree-wide settings of the model as its property records (shape of the base
// disc, levels of detail, leaf and proxy collision, interactive degradation, file options, mesh
// topology, billboards, lightmap, sub-division, dynamic levels of detail, vertex colours, user data).
// The tree generator turns them into its derived properties, indexed like the records (ERecord);
// the model and the other subsystems read them by these indices. A new value handed to the node
// (SetOffsetPropertyValue) is passed on to the model where the setting lives there.
//
// The node's frame is a flat disc at the base of the tree from which the first generators grow: an
// outline skin (rim and one radius, as line pairs) and a fill skin (a triangle fan). Children anchor on
// the disc by their radial and angle percents.
//
// The start node also owns the model's return cage node (the sub-division cage), when the cage kind's
// maker is installed with the model's services (SModelServices::m_pReturnCageMaker); the cage is born and
// dies with the node.
//
// Threading: like every node (see CNode). ComputeFrame runs on the thread that computes the tree
// generator; the switches, persistence, scaling and drawing belong to the GUI thread. The class tables
// are built once (see TNodeKind) and only read afterwards.

#include "model/node/TNodeKind.h"

#include "geometry/CSkin.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

class COffsetProperty;

class CStartNode : public TNodeKind<CStartNode>
{
public:
    // The records of the kind, in record order: the derived properties of the tree generator use the
    // same indices.
    enum ERecord : unsigned int
    {
        SHAPE_RADIUS = 0,
        SHAPE_SINK,
        SHAPE_ROLL,
        LOD_COUNT,
        LOD_NEAR,
        LOD_FAR,
        LOD_BILLBOARD_START,
        LOD_BILLBOARD_END,
        LOD_PREVIEW_STYLE,
        LOD_TRANSITION_RANGE,
        LOD_ENABLED,
        LEAF_CULL_TOLERANCE,
        LEAF_CULL,
        LEAF_SPREAD_OUT,
        LEAF_RESTORE_CULLED,
        LEAF_SPREAD_FACTOR,
        LEAF_AUTOMATIC,
        LEAF_RESTORE_SPREAD,
        LEAF_ENABLED,
        DEGRADATION_ENABLED,
        DEGRADATION_LOW_DETAIL_NAVIGATION,
        FILE_USE_COMPRESSION,
        FILE_EMBED_GEOMETRY,
        FILE_COMPUTE_AO_ON_LOAD,
        FILE_FIX_LEAF_WINDING,
        FILE_MAXIMIZE_COMPATIBILITY,
        PROXY_AUTOMATIC,
        PROXY_CULL,
        PROXY_RESTORE_CULLED,
        PROXY_SCALE,
        QUADS_BRANCHES_AND_CAPS,
        QUADS_LEAVES_FRONDS_MESHES,
        QUADS_SUBDIVISION,
        LEAF_STYLE,
        COMPILE_MAKE_BILLBOARDS,
        COMPILE_HORIZONTAL_BILLBOARD,
        COMPILE_BILLBOARD_ATLAS_SIZE,
        LEAF_VIEW_BASED,
        LEAF_COLLISION_TEST,
        LOD_SCREEN_AREA_SCALE,
        LIGHTMAP_TARGET_RESOLUTION,
        LIGHTMAP_DISPLAY_MULTIPLIER,
        LIGHTMAP_WORLD_UNITS_SCALE,
        GLOBAL_RANDOMIZE_WITH_SEED,
        LEAF_CULL_SIBLINGS,
        SUBD_RELAX,
        SUBD_LEVEL,
        DYNAMIC_LOD_NUMBER,
        DYNAMIC_LOD_BRANCHES,
        DYNAMIC_LOD_LEAVES,
        DYNAMIC_LOD_FRONDS,
        DYNAMIC_LOD_ENABLED,
        DYNAMIC_LOD_GROW_SCALE,
        DYNAMIC_LOD_DECORATIONS,
        VERTEX_COLORS,
        VERTEX_COLOR_RED,
        VERTEX_COLOR_GREEN,
        VERTEX_COLOR_BLUE,
        DYNAMIC_LOD_JUMBLE,
        DYNAMIC_LOD_SEED,
        SDK_USER_DATA,
        RULES_EDIT_SCRIPT,
        SHAPE_UNIFY_CHILD_ORIENTATIONS,
        NUM_RECORDS
    };

    // "Leaf Collision:Automatic" choices.
    enum ELeafAutomatic : int
    {
        LEAF_AUTO_NONE = 0,
        LEAF_AUTO_CULL,
        LEAF_AUTO_SPREAD,
        LEAF_AUTO_SPREAD_THEN_CULL,
        LEAF_AUTO_CULL_THEN_SPREAD
    };

    // The disc's ring has at least this many segments, and int(10 R) + 32 once that is larger, but
    // never more than c_nMaxRingSegments (a larger radius would overflow the count and the skins).
    static constexpr int c_nMinRingSegments = 1024;
    static constexpr int c_nMaxRingSegments = 65536;
    // The number of ring segments for a disc of radius fRadius (any float, not finite included).
    static int RingSegments(float fRadius);

    // The 63 offset properties (bases at the records' defaults until the generator hands the node its
    // values) and the return cage node; TNodeKind gives it one random stream.
    CStartNode();
    ~CStartNode() override;

    // The kind's class identifier and the identifier shared by every tree generator.
    static ORL_GUID ClassId();
    static ORL_GUID GeneratorGuid();
    // "Tree": the type and the generator name.
    static const char* TypeName();
    // The seed name "Random Seeds:Physics", the records, their display order and the record-name map.
    static void FillKindTables(SNodeKindTables& sTables);

    // --- Framework operations --------------------------------------------------------------------------
    // Nothing: the start node is never selected itself.
    void Select(bool bSelect) override;
    // CNode::Save, then "m_fRadius", the level-of-detail summary ("LOD_enabled", "LOD_near", "LOD_far",
    // "LOD_BB_start", "LOD_BB_end"), "GeometryEmbedded" and the tree information ("TreeInfo" with one
    // "Item" per entry, attributes "Key" and "Value", in key order) under the node's element, on which
    // the cursor stays.
    void Save(OrlXMLInterface* pXml) override;
    // Reads "m_fRadius" (0 when missing) and the tree information (replacing the map; foreign elements
    // and items with an empty key or value are skipped, a repeated key keeps its last value), then
    // CNode::Load. The summary values are for outside readers and are not read back.
    void Load(OrlXMLInterface* pXml) override;
    // CNode::Calculate.
    void Calculate() override;
    // False: the start node's own properties never show; its settings are the tree generator's.
    bool IsPropertyVisible(OrlProperty* pProperty) const override;
    // "Gen", "Shape", "LOD" and "Collision", in that order.
    void GetFilterGroups(std::vector<SFilterGroup>& vGroups,
                         const std::vector<OrlProperty*>* pProperties) override;
    bool AreChildrenHiddenWithParent() const override;

    // --- Kind questions and identity ---------------------------------------------------------------------
    bool IsStartNode() const override;
    bool IsZoneNode() const override;
    // First the return cage's extras, then the base's.
    void DrawImmediateModeExtras(bool bFlag, int nValue, EHintFlags eHints,
                                 const OrlCameraDescription* pCamera) override;
    // Hands the outline (render stage 16) and the fill (stage 17) to the generator's render buffers of
    // level nLod, in the pass that the node's seed id selects among nSlotCount. Nothing while the skins
    // are contributed already (unless bForce), the node is pruned, deleted or hidden, its generator is
    // hidden, the radius is 0 or the frame or skin is dirty. Runs inside the buffer refill's parallel
    // region, each pass on one thread.
    void FillTreeBuffers(int nBuffer, int nLod, int nSlot, int nSlotCount, bool bForce) override;
    // A graded band on the disc between the fractions fFrom and fTo of the radius (alpha peaking at
    // fCentre, reaching fReach with fSoftness). Needs a current OpenGL context.
    void DrawHelperHints(int nValue, bool bDraw, float fFrom, float fTo, float fCentre, float fReach,
                         float fSoftness, CNode* pOther, unsigned int uiList, bool bSkip) override;
    // Also hands the generator to the return cage node.
    void SetGenerator(CGenerator* pGenerator) override;

    // --- Offsets -------------------------------------------------------------------------------------------
    // Stores the value in offset property uiIndex and passes the change on to the model (leaf and proxy
    // collision, degradation, quads, lightmap, randomise, dynamic levels of detail, vertex colours).
    // An index past the records changes nothing.
    void SetOffsetPropertyValue(unsigned int uiIndex, const OrlVariant& cValue) override;
    // Stores the value; the dynamic level-of-detail records also update the model's level-of-detail data.
    void SetOffsetPropertyValueAsFloat(unsigned int uiIndex, float fValue) override;

    // --- Size ----------------------------------------------------------------------------------------------
    // 0.001 + the disc's radius.
    float GetSize() override;
    // 0.5.
    float GetSizeHint() override;
    // The generator's "Shape:Radius" (derived property 0) clamped to its range; 0 without it.
    float GetAverageSize(CGenerator* pGenerator, const PropertyList& vProperties) const override;

    // --- Compute and anchors -------------------------------------------------------------------------------
    // Builds the disc from "Shape:Radius" times the effective size scalar, sunk by "Shape:Sink" and
    // turned by "Shape:Roll", then the return cage's frame.
    void ComputeFrame() override;
    // The point at radial percent fPercent and angle percent fAnglePercent on the disc, with a frame
    // turned a quarter turn ahead of its direction from the centre; width 0, extra -1; true. The anchor
    // index, hints, seed id, generator and flag are not used.
    bool ComputeAnchorPoint(float fPercent, float fAnglePercent, int nAnchorIndex, OrlVec3& vecPosition,
                            OrlMatrix3& matOrientation, OrlMatrix3& matAttachmentFrame, float& fStartDistance,
                            float& fRadiusLimit, SWeldHints* pHints, unsigned int uiSeedId,
                            CGenerator* pChildGenerator, bool bFlag) override;
    // The value of "Shape:Unify child orientations" with the node's edits.
    bool UnifyChildOrientations() override;
    // Ray tests against the disc's plane (the radius is not tested). A hit gives the hit point, the up
    // normal and the plane's frame; other vertex fields stay. Reverse tests the reversed ray first.
    bool RayIntersects(const OrlRay& cRay, float fLodFraction, CSkinVertex& cVertex, CSkinVertexExtra& cExtra,
                       unsigned int uiSeedId, float fDistance, SWeldHints* pHints, int& nIndex) override;
    bool RayIntersectsReverse(const OrlRay& cRay, CSkinVertex& cVertex, CSkinVertexExtra& cExtra) override;
    // (0, 0, 0) with out = 0.
    SBranchWindData GetBranchWindData(float fPercent, int nAnchorIndex, unsigned int uiLevel, int& nCount,
                                      bool bFlag) override;
    // The vertex colour of the disc: the "Vertex Color" records while the model computes vertex colours,
    // black otherwise. The arguments are not used.
    OrlVec3 GetVertexColorFromPosition(float fPercent, int nIndex, bool bFlag,
                                       const OrlVec3& vecPosition) override;
    bool CanContributeToCollections() override;
    bool AffectsSeason() const override;
    bool IsValid(bool bCheckAncestors) override;
    bool CanHaveChildren() const override;
    bool IsSeedPropertyVisible(unsigned int uiIndex, const PropertyList& vProperties) override;
    int ArtDirectorSupport() override;
    // The scene scaling: the generator's size scalar, sink and level-of-detail distances by fFactor,
    // then the node's own scaling. "Shape:Radius" follows the size scalar.
    void GlobalScale(float fFactor, const std::string& strUndoLabel) override;

    // --- Hand drawing --------------------------------------------------------------------------------------
    bool CanOriginateHandDrawnObjects() const override;
    // The disc's plane z = -sink.
    OrlPlane GetHandDrawnStartPlane() const override;
    // Where on the disc a stroke starting at vecPoint begins: true with the radial and angle percents
    // while the model draws zones (draw flag 512) and the point lies inside the rim; false with (-1, 0)
    // otherwise. No seed requirement is made; the axes are not used.
    bool GetNearestHandDrawnOriginationPercents(const OrlVec3& vecPoint, float& fPercent,
                                                float& fAnglePercent, ESeedRequirements& eRequirements,
                                                const OrlVec3& vecFirstAxis, const OrlVec3& vecSecondAxis,
                                                const OrlVec3& vecThirdAxis) override;
    // ComputeAnchorPoint with the same percents; vecGrowth is not written.
    bool FetchGrowthStartData(float fPercent, float fAngle, int nAnchorIndex, OrlVec3& vecPosition,
                              OrlMatrix3& matOrientation, OrlVec3& vecGrowth) override;
    // Sets the given "Leaf Collision:Enabled" property off; the other arguments are not used.
    void GrowthWizard(const PropertyList& vProperties, bool bFlag, int nValue) override;

    // --- Manipulator handles (GUI thread) ----------------------------------------------------------------
    // Remembers the first handle index, appends the three disc handles (radius, roll, sink) and fills them.
    void AppendManipulatorHandles(std::vector<SManipulatorHandle>& vHandles,
                                  const OrlCameraDescription* pCamera) override;
    // Fills the three disc handles from the node's first handle index on; nothing without a handle there.
    // A list that ends early is reported on the console and filled as far as it goes.
    void UpdateManipulatorHandles(std::vector<SManipulatorHandle>& vHandles,
                                  const OrlCameraDescription* pCamera) override;

    // --- Generator user interface --------------------------------------------------------------------------
    // Hides the level-of-detail, leaf-collision, file, compile, lightmap-scale, randomise and script
    // properties of the tree generator.
    bool IsGeneratorPropertyVisible(OrlProperty* pProperty, const PropertyList& vProperties) override;
    // True for the push buttons: leaf cull, spread out, restore culled, restore spread, proxy cull and
    // the script button.
    bool IsGeneratorPropertyButton(OrlProperty* pProperty, const PropertyList& vProperties) override;
    // The leaf-collision and proxy buttons' actions on the model; nothing for other properties.
    void GeneratorButtonPressed(OrlProperty* pProperty, const PropertyList& vProperties) override;
    // Which derived properties can be edited, from "Level of Detail:Enabled", "Compile:Make
    // billboards", "Leaf Collision:Enabled" and "File:Embed geometry".
    void UpdateGeneratorGui(const PropertyList& vProperties) override;

    // --- Sub-division cage
    // -----------------------------------------------------------------------------------
    bool IsSubDivCage() const override;
    // The return cage node (owned by the start node); null when no cage kind is registered.
    CNode* GetReturnCageNode() override;
    // The cage's quad count; 0 without a cage.
    int GetNumCageQuads() const override;

    // --- Tree-wide switches (GUI thread) -----------------------------------------------------------------
    // Hands the model the degradation settings of "Interactive Degradation:Enabled" and "...:Low detail
    // navigation"; bInvalidate asks the model to invalidate. Nothing without a model.
    void UpdateDegradation(bool bInvalidate);
    // Each flips or sets the tree generator's property of its record and answers the generator's
    // InvokeCalculate; false, changing nothing, when the generator lacks the property.
    bool ToggleInteractiveDegradation();
    bool SetInteractiveDegradation(bool bEnabled);
    bool ToggleLowDetailNavigation();
    bool SetLowDetailNavigation(bool bEnabled);
    // "Dynamic LOD:Enabled" ("Level of Detail:Enabled" is not touched).
    bool ToggleLodEnabled();
    // "Level of Detail:Preview style", as an integer.
    bool SetLodStyle(int eStyle);
    // Whether the compiled tree gets billboards: "Level of Detail:Enabled" and "Compile:Make
    // billboards" both on. bHorizontal and nAtlasSize (the choice index) are always written.
    bool MakeBillboards(bool& bHorizontal, int& nAtlasSize) const;
    // The lightmap's target resolution in texels (16 to 4096); 128 for a stored choice out of range.
    int GetLightmapResolution() const;
    // 1, 2, 4 or 8 by "Lightmap:Display multiplier".
    int GetLightmapDisplayScale() const;
    // "Lightmap:World units scale" with the node's edits.
    float GetLightmapWorldUnitsScale() const;
    // The text of the generator's "Dravolith SDK:User data"; empty without it.
    std::string GetUserData() const;

    // --- State -------------------------------------------------------------------------------------------
    // The disc's radius as of the last frame computation; 0 before.
    float GetRadius() const { return m_fRadius; }
    // The disc's rim and one radius as line pairs; the disc's surface as a triangle fan.
    const CSkin& GetOutlineSkin() const { return m_cOutlineSkin; }
    const CSkin& GetFillSkin() const { return m_cFillSkin; }
    // Whether the node's frame has been computed at least once.
    bool HasComputedFrame() const { return m_nComputeMarker == 0; }

    // The tree information (free key/value texts written with the document and the exported models).
    std::map<std::string, std::string> m_mapTreeInfo;

private:
    // Record values through the offset properties, with the node's edits.
    float RecordFloat(unsigned int uiRecord) const;
    int RecordInt(unsigned int uiRecord) const;
    bool RecordBool(unsigned int uiRecord) const;
    CTreeModel* Model() const;
    // The tree generator's property of the record, by the record's name; null without one.
    OrlProperty* GeneratorProperty(unsigned int uiRecord) const;
    // Flips (bToggle) or sets the generator's Boolean property of the record and runs the generator's
    // calculation; false, changing nothing, without the property.
    bool ChangeGeneratorBool(unsigned int uiRecord, bool bToggle, bool bValue);
    // The model's reaction to a new value of record uiIndex.
    void ReactToValue(unsigned int uiIndex, const OrlVariant& cValue);

    // The records of one topic each, written into v (FillKindTables calls them in order).
    static void BuildLodPropertyRecs(std::vector<SPropertyRec>& v);
    static void BuildLeafCollisionPropertyRecs(std::vector<SPropertyRec>& v);
    static void BuildInteractiveDegradationPropertyRecs(std::vector<SPropertyRec>& v);
    static void BuildFilePropertyRecs(std::vector<SPropertyRec>& v);
    static void BuildProxyCollisionPropertyRecs(std::vector<SPropertyRec>& v);
    static void BuildLightmapPropertyRecs(std::vector<SPropertyRec>& v);
    static void BuildSubDPropertyRecs(std::vector<SPropertyRec>& v);

    std::unique_ptr<COffsetProperty[]> m_pStartOffsetProperties;
    float m_fRadius = 0.0f;
    CSkin m_cOutlineSkin;
    CSkin m_cFillSkin;
    std::unique_ptr<CNode> m_pReturnCageNode;
};
