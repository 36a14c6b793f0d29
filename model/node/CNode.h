#pragma once
// CNode: the base of every node kind. A node is either the template node of a generator (the
// prototype that the generator clones) or one generated node, placed by its generator on one node of
// the parent generator. Generated nodes hang in the scene graph as display-object children of the node
// they were placed on, so the nodes of a model form one tree below the tree generator's single node.
// Every generator kind derives directly from CNode and overrides only the operations that concern it;
// the base answers are neutral (false, 0, none, nothing), so callers can tell from them that a kind
// takes no part in a feature.
//
// A node carries its start data (position, orientation, start percents, size scalars), two random
// streams that the kinds seed and draw from, its dirty marks and flags, and the records it owns: the
// common-properties record, the edit list, the hand-drawn and free-hand records and a ray-cast object.
// The offset-property array belongs to the kind that supplies it; the generator is not owned.
//
// The virtual interface below is declared once, grouped by topic with the node's own members; the kinds
// list their overrides by the same topics.
//
// Threading: nodes are computed on the GUI thread and, inside a generator's parallel loop, on worker
// threads, each node on one thread, while a parent may mark its children dirty from another. The
// flags are therefore separate atomics (never bit-fields sharing a word). Node construction draws from
// one file-level random stream under a lock, so nodes may be made on any thread; the order of the
// draws, and so the buffer buckets, follow the order of construction.
// The recursive visitors and the dirty marks take no locks; run them while no computation of the same
// subtree is in progress.

#include "model/base/CDravolithBaseObject.h"
#include "model/node/SUvAwareMaterial.h"

#include "framework/CRandom.h"
#include "framework/OrlDisplayObject.h"
#include "framework/OrlMatrix.h"
#include "framework/OrlPrimitives.h"
#include "framework/OrlVector.h"
#include "scene/CRayCast.h"

#include <atomic>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <utility>
#include <vector>

class CAnchor;
class CBone;
class CForceObject;
class CGenerator;
class CMessageReporter;
class CNodeHost;
class CNodeModelHost;
class COffsetProperty;
class CSkin;
class CSkinVertex;
class CSkinVertexExtra;
class CSplineProperty;
class CSubDivVertex;
class CSpineVertex;
class CTreeBuffer;
class CTreeGeometry;
class CTreeModel;
class CVertexEditor;
class OrlBezierSpline;
class OrlCameraDescription;
class OrlProperty;
class OrlVariant;
struct OrlVec3Comparator;
struct SAssetInfo;
struct SBucket;
struct SBranchWindData;
struct SDegradation;
struct SEdit;
struct SFreeHandBend;
struct SFreeHandPaint;
struct SLocation;
struct SManipulatorHandle;
struct SPropertyRec;
struct SRayHitLocation;
struct SSkinChunk;
struct SSubDivFace;
struct STexCoordValues;
// Model-message numbers of the message catalogue; -1 withdraws an object's messages.
enum EMessage : int;
// Which hints the views draw over the model.
enum EHintFlags : int;
// Which pass a batched kind draws.
enum EDrawType : int;

class CNode : public OrlDisplayObject, public CDravolithBaseObject
{
public:
    // --- Node records and shared types -------------------------------------------------------------------
    // The fifteen per-node offsets that every kind has; the value indexes m_anCommonEditIndex.
    enum ECommonOffsets
    {
        COMMON_POSITION = 0,
        COMMON_ROTATION,
        COMMON_SIZE_SCALAR,
        COMMON_NUMBER_OF_CHILDREN,
        COMMON_X,
        COMMON_Y,
        COMMON_Z,
        COMMON_SINK,
        COMMON_ANCHOR_X,
        COMMON_ANCHOR_Y,
        COMMON_ANCHOR_Z,
        COMMON_ANCHOR_AXIS_X,
        COMMON_ANCHOR_AXIS_Y,
        COMMON_ANCHOR_AXIS_Z,
        COMMON_ANCHOR_ANGLE,
        COMMON_OFFSET_COUNT
    };

    // How an exported instance is named: the proxy mesh's path relative to the export folder, a name
    // stored with the proxy's mesh asset, or the name of the proxy's material asset.
    enum EDVFNameSource
    {
        DVF_NAME_MESH_PATH = 0,
        DVF_NAME_MESH_ASSET = 1,
        DVF_NAME_MATERIAL_ASSET = 2
    };

    // Records owned by the node; defined in model/CNodeRecords.h.
    struct SCommonProperties;
    struct SForceOffsetProperty;
    struct SHandDrawnData;
    struct SFreeHandData;
    // Passed by mesh-type kinds through the start-data fetch to their parent; the base never looks in.
    struct SWeldHints;

    // Progress of a node's growth at the current timeline frame; the base answers the empty record.
    struct SGrowthProgress
    {
        bool m_bHasData = false;
        float m_fScale = 1.0f;
        float m_fStart = 0.0f;
        float m_fEnd = 0.0f;
        float m_fLengthScale = 1.0f;
        float m_fRadiusStart = 0.0f;
        float m_fRadiusScale = 1.0f;
        bool m_bFinished = false;
        float m_fProgress = 0.0f;
    };

    // The material shown on one UV tile of a kind's mesh (model/node/SUvAwareMaterial.h).
    using SUvAwareMaterial = ::SUvAwareMaterial;

    // Five values of a node's growth wind; the base answers all zero.
    struct SGrowthWind
    {
        float m_afValues[5] = {0.0f, 0.0f, 0.0f, 0.0f, 0.0f};
    };

    // Where the wind of a branch level originates and how fast it travels; zero from the base.
    struct SWindPropagationData
    {
        const CNode* m_pOrigin = nullptr;
        float m_fRate = 0.0f;
    };

    // One exported instance: position, orientation row by row, uniform scale.
    struct SWorldBuildingData
    {
        float m_afPosition[3] = {0.0f, 0.0f, 0.0f};
        float m_afOrientation[9] = {1.0f, 0.0f, 0.0f, 0.0f, 1.0f, 0.0f, 0.0f, 0.0f, 1.0f};
        float m_fScale = 1.0f;
    };

    // Immediate-mode overlay geometry that the model holds for drawing lines and points.
    struct SRenderGeometry;

    using PropertyList = std::vector<OrlProperty*>;

    // --- Node object and framework operations ------------------------------------------------------------
    // Constructs the display-object part and the fields at their initial values, then draws the buffer
    // bucket from the file-level stream (see the threading note above).
    CNode();
    // Frees the owned records; the kind's offset-property array is not freed.
    ~CNode() override;
    // Nodes are made by Clone, never copied: the owned records and the scene-graph place are the
    // node's own.
    CNode(const CNode&) = delete;
    CNode& operator=(const CNode&) = delete;

    // With a generator: "<generator name>_node_(X:x, Y:y, Z:z)" from the start position, six significant
    // digits in the shortest form; without one, GetType().
    const std::string& GetName() const override;
    // Ignores the name: a node's name derives from its generator and position. Returns true.
    bool SetName(const std::string& name) override;
    // Selects or deselects by the edit mode; a change of selection of a node that supports scene anchors
    // is told to the active anchor view.
    void Select(bool bSelect) override;
    // The node's part of its element: edits and their indices, flags, the hand-drawn and the free-hand
    // records. Load replaces what the element holds (during undo the edits too) and refuses damaged
    // blocks and indices with a console message naming the node or its generator.
    void Save(OrlXMLInterface* pXml) override;
    void Load(OrlXMLInterface* pXml) override;
    // Records the changes of the node's own properties as edits and marks the node (and, for some
    // records, its parent and sub-division cage) dirty. Does nothing while m_bSuppressCalculate is set.
    void Calculate() override;
    void ButtonPressed(OrlProperty* pProperty) override;
    bool IsPropertyButton(OrlProperty* pProperty) const override;
    bool UsesTransforms() const override;
    void Hide(bool bHide) override;
    void ToggleHidden() override;
    // True when the node is culled, pruned or deleted.
    bool AreChildrenHiddenWithParent() const override;
    // Nodes are drawn by their generator from its buffers: drawing one directly is an internal error,
    // reported on the console; nothing is drawn.
    void Draw3D(unsigned int nLimit, bool bSkip, const OrlCameraDescription* pCamera,
                bool bTranslucent) override;
    void Draw3DSelected(unsigned int nLimit, bool bSkip, const OrlCameraDescription* pCamera) override;
    bool IsTreeNode() const final;
    // Both bases ask this question with the same default (true); one answer serves both.
    bool IsPropertyVisible(OrlProperty* pProperty) const override;

private:
    // GetName's text; rewritten only when the name changes, so a reference handed out stays valid
    // until the generator's name or the start position changes.
    mutable std::string m_strNameCache;
    mutable std::mutex m_cNameMutex;

public:
    // --- Kind identity, generator link and kind questions ------------------------------------------------
    virtual OrlVec4 GetDefaultForegroundIconColor(const PropertyList& vProperties);
    virtual OrlVec4 GetDefaultBackgroundIconColor(const PropertyList& vProperties);

    virtual bool IsBeta() const;
    virtual bool IsUnsupported() const;
    virtual bool IsBaseGenerator() const;
    virtual bool RestrictToOneChild() const;
    virtual bool IsStartNode() const;
    virtual bool IsZoneNode() const;
    virtual bool IsMeshNode() const;
    virtual bool IsStitchNode() const;
    virtual bool IsTargetNode() const;
    virtual bool IsBranchNode() const;
    virtual bool IsNodeThatGetsAnAnchor() const;
    virtual bool AreGenerationPropertiesUseless() const;
    virtual bool IsElligibleForHints() const;
    virtual bool IsAnchorSelected() const;

    virtual void SetGenerator(CGenerator* pGenerator);
    virtual CGenerator* GetGenerator() const;
    // The model of the node's generator; null while the node has no generator.
    CTreeModel* GetModel() const;
    // What the node asks of its generator and of its generator's model (CNodeHost.h): the same objects as
    // GetGenerator and GetModel, null while the node has no generator. HostOf is the host of another
    // generator (null for null), for a kind that is handed one.
    CNodeHost* GetHost() const { return m_bHandedHost ? m_pHost : m_pGeneratorHost; }
    CNodeModelHost* GetModelHost() const;
    // Answers GetHost (and through it GetModelHost) with pHost (null: the generator again) until the next
    // SetGenerator, which takes its generator as the host again; GetGenerator and GetModel are unchanged.
    // A kind's test hands a node a host of its own this way, so that the node computes without a
    // generator or a model.
    void SetHost(CNodeHost* pHost);
    static CNodeHost* HostOf(CGenerator* pGenerator);
    static const CNodeHost* HostOf(const CGenerator* pGenerator);
    // The node's own generator as a host, and that generator's model (GetModel), whatever SetHost handed
    // over: the base's own questions go to the generator that made the node. Null without a generator
    // (so a walk tests it instead of m_pGenerator).
    CNodeHost* GeneratorHost() const { return m_pGeneratorHost; }
    CNodeModelHost* GeneratorModelHost() const;
    virtual std::string GetGeneratorName() const = 0;
    virtual ORL_GUID GetGeneratorGuid() const = 0;
    // GetType().
    virtual std::string GetSelectionString(const PropertyList& vProperties);
    virtual int GetVersion() const;
    // A new node of the same kind in its default-constructed state: nothing is copied (the generator
    // sets up what it needs). The caller owns the node.
    virtual std::unique_ptr<CNode> Clone() const = 0;
    // nCount new nodes as Clone makes them, each owned by the caller on its own, so that each can be
    // destroyed on its own (as the object factory destroys nodes).
    virtual std::vector<std::unique_ptr<CNode>> CloneMultiple(unsigned int nCount) const = 0;
    // The size of the kind's objects in bytes.
    virtual unsigned int SizeOf() const = 0;
    // Binds the kind's generator-graph icon texture; the base binds a 4x4 opaque white texture that it
    // makes on first use. Needs a current OpenGL context.
    virtual void BindGeneratorIconTexture(const PropertyList& vProperties);
    virtual bool DoesGeneratorMakeGeometry(const PropertyList& vProperties) const;
    // The kind's class-wide tables.
    virtual std::vector<std::string>& GetSeedNames() = 0;
    virtual std::string GetSeedDisplayName(int nIndex);
    virtual int GetSeedIndex() const;
    virtual std::vector<SPropertyRec>& GetPropertyRecs() = 0;
    virtual std::vector<int>& GetPropertyOrder() = 0;
    virtual std::map<std::string, int>& GetPropertyRecIndexMap() = 0;
    // The kind's random stream nIndex; none from the base.
    virtual CRandom* GetRandom(int nIndex);
    virtual void BuildPropertyRecs();

    virtual bool IsLeaf() const;
    virtual bool IsFrond() const;
    virtual bool CanHaveChildren() const;
    virtual bool CanHaveInheritedMaterial() const;

    virtual bool IsAutoGenerated() const;
    virtual bool IsAutoGeneratedAsExtension() const;

    // Set through SetGenerator, which keeps the generator's host (GetHost) beside it.
    CGenerator* m_pGenerator = nullptr;
    // What the model's walks over every node read (position validity, dirty marks, visibility), together
    // on the generator pointer's cache line: a walk over a large model waits on memory for most of each
    // visit.
    std::atomic<bool> m_bValidPosition{false};
    std::atomic<bool> m_bExtension{false};
    std::atomic<bool> m_bFrameDirty{true};
    std::atomic<bool> m_bSkinDirty{true};
    std::atomic<bool> m_bChildrenDirty{false};
    std::atomic<bool> m_bHierarchyValid{true};
    std::atomic<bool> m_bCulled{false};
    std::atomic<bool> m_bPruned{false};
    std::atomic<bool> m_bNotGrown{false};
    std::atomic<bool> m_bHandlesStale{false};

    // --- Tree navigation, messages and deletion ----------------------------------------------------------
    virtual void Report();

    // The display-object parent when it is a tree node, then that parent's ConfirmParent; null otherwise.
    CNode* GetNodeParent() const;
    // This node when its identifier matches, else the first match depth-first in child order; null when
    // none matches.
    CNode* FindNodeByGuid(const ORL_GUID& cGuid);
    // A key that orders nodes across the whole tree (unsigned arithmetic, wrapping).
    unsigned int GetCumulativeSeedId() const;
    // The model's interactive-degradation record; null without a generator or model.
    const SDegradation* GetDegradation() const;

    // Hands the message to the generator's reporter with this node as the reporting object; nothing without a
    // generator. The id -1 withdraws the node's messages. May run on worker threads.
    void ReportNewMessage(EMessage eId);

    // Marks the node deleted, lets the model remove its control points, marks the children of the parent
    // generators' nodes dirty and deselects the node. The node stays (and is saved so).
    void Delete();
    void Undelete();
    // Destroys every child through the object factory and empties the child list.
    void DestroyChildren();

    // Computes m_bSkipChildrenSave for the node and its subtree and returns the node's flag.
    bool ComputeChildrenSkipFlag();
    // The flag of the last ComputeChildrenSkipFlag: the node's subtree below it can be regenerated.
    bool GetSkipChildrenSave() const { return m_bSkipChildrenSave.load(); }

    std::atomic<bool> m_bDeleted{false};
    std::atomic<bool> m_bSkipChildrenSave{false};
    // The shaping flags and the geometry-reported flag (cleared by MarkFrameAsDirty), declared here in the
    // padding before the generator's host, so that the node keeps its size and every other member its
    // place.
    std::atomic<bool> m_bShaped{false};
    std::atomic<bool> m_bUnderInheritedShape{false};
    std::atomic<bool> m_bGeometryReported{false};

private:
    // Node teardown: drops the node from every model that still names it (control points, queued kills,
    // kill candidates, helper and editing nodes). Called by the destructor.
    void ForgetInModels();

    // Whether SetHost handed over a host (m_pHost, at the end of the node: only tests hand one over).
    bool m_bHandedHost = false;
    // The generator's own host (HostOf(m_pGenerator)), set with the generator (SetGenerator), so that
    // the walks over every node ask it without a call; on the cache line of m_pGenerator and the walk
    // flags above, which the child loops fetch ahead.
    CNodeHost* m_pGeneratorHost = nullptr;

public:
    // --- Per-node properties and edits -------------------------------------------------------------------
    // User-interface thread. Calculate (above) turns changes of the node's own properties into edits of
    // m_vEdits; Save and Load write and read the edits with their indices, the flags, the hand-drawn
    // record and the free-hand record at the node's element.

    // The base value of offset property uiIndex becomes the value. An index at or past the kind's
    // number of records, or a node without an offset-property array, changes nothing.
    virtual void SetOffsetPropertyValue(unsigned int uiIndex, const OrlVariant& cValue);
    virtual void SetOffsetPropertyValueAsFloat(unsigned int uiIndex, float fValue);
    virtual void SetAltGeneratorValue(int nIndex, const OrlVariant& cValue);
    virtual void SetAltOffsetValue(int nIndex, const OrlVariant& cValue);
    virtual bool IsAltValueGenerated(int nIndex);
    virtual int GetAltGeneratorValue(int nIndex);
    virtual int GetAltOffsetValue(int nIndex);

    virtual void ResetOffsets();
    virtual void ClearNodeEditsExtra();
    virtual void ClearFreehand();
    virtual bool IsGeneratorPropertyVisible(OrlProperty* pProperty, const PropertyList& vProperties);
    virtual bool IsSeedPropertyVisible(unsigned int uiIndex, const PropertyList& vProperties);
    virtual bool SkipPropertyForTemplate(OrlProperty* pProperty, const PropertyList& vProperties) const;
    virtual void GeneratorButtonPressed(OrlProperty* pProperty, const PropertyList& vProperties);
    virtual bool IsGeneratorPropertyButton(OrlProperty* pProperty, const PropertyList& vProperties);
    virtual void UpdateGeneratorGui(const PropertyList& vProperties);
    virtual void UpdateGui();
    virtual bool ForceNodeSaves() const;

    // Per-node properties (user-interface thread). The properties belong to the node as a container and
    // exist only while the node is edited; the edits outlive them.
    // Creates the common, force and per-record properties, in that order. Nothing when the common record
    // exists already; a property order whose length differs from vRecs is reported and leaves the node
    // without per-record properties.
    void AddPropertiesFromRecs(std::vector<SPropertyRec>& vRecs);
    // Creates and sets the properties when missing, refreshes the asset choices and clears the changed
    // marks, with the node's reactions suppressed.
    void AddPropertiesIfNecessary();
    // Makes every per-node property show the node's current edit (or the generated state).
    void SetPropertyDefaults(const std::vector<SPropertyRec>& vRecs);
    // A curve property of the node, added to its list; null (and nothing kept) when adding fails.
    CSplineProperty* CreateSplineProperty(const std::string& strName);
    // Creates the properties when missing; null for a value outside the fifteen common offsets.
    OrlProperty* GetCommonProperty(ECommonOffsets eWhich);

    // The generator's profile of derived property nIndex at fX clamped to 0..1, plus the node's own curve
    // when its edit has one.
    float EvaluatePropertyProfile(float fX, int nIndex);

    // Assets and edits (user-interface thread).
    // Refreshes the material, roughness and mesh choices from the model's asset library.
    void UpdateAssetProperties(bool bRecurse);
    // The edit list is not empty, or the node has free-hand data.
    bool HasNodeEdits() const;
    // The node's property of record nIndex while the properties exist; null otherwise.
    OrlProperty* GetNodeEditProperty(int nIndex) const;
    // Drops the node's edit of record nIndex and its alternate value.
    void ResetProperty(int nIndex);
    // Deletes every property of the node; the edits, the offset properties and the force links stay.
    void StoreNodeEditsAndDeleteProperties();
    // Removes the edits that change nothing and closes the gaps in the edit list.
    void ConsolidateNodeEdits();
    // Makes this node's properties show pSource's property values.
    void CopyNodeEdits(CNode* pSource);
    // Copies the generator property strName from pFrom to pTo; nothing when either is missing.
    static void CopyGeneratorProperty(CGenerator* pFrom, CGenerator* pTo, const std::string& strName);

    // The edit value of a common offset, read as a float; 0 without an edit (or with an edit index that
    // does not lie in the edit list).
    float GetCommonOffsetValue(ECommonOffsets eOffset) const;

    // Whether the node has its own value for record nRecord: an edit, or an alternate value that the
    // kind holds as edited. False for a record outside the kind's records.
    bool IsPropertyNodeEdited(int nRecord);
    // Lets record nRecord follow the generator again; the edit stays in the list, unreferenced. The
    // record's property, while it exists, shows the generated state without that counting as an edit.
    // Nothing for a record outside the kind's records.
    void ClearPropertyNodeEdit(int nRecord);
    // Refills the kind's name-to-record map from its records (a repeated name keeps the later record).
    void BuildPropertyRecMap();
    // The displacement index of record nRecord; -1 for a record outside the kind's records.
    int GetDisplacementIndex(int nRecord);

    // The offset-property array that the node made itself when its kind supplied none (then
    // m_pOffsetProperties points into it); null otherwise.
    std::unique_ptr<COffsetProperty[]> m_pOwnedOffsetProperties;

    std::unique_ptr<SCommonProperties> m_pCommonProperties;
    // Supplied by the kind (an array it holds), one per property record; not owned.
    COffsetProperty* m_pOffsetProperties = nullptr;
    std::int16_t m_anCommonEditIndex[COMMON_OFFSET_COUNT];
    std::vector<SEdit> m_vEdits;

    std::atomic<bool> m_bSuppressCalculate{false};
    std::atomic<bool> m_bPropertiesAdded{false};

    // --- Start values, start data, extensions and stitching ----------------------------------------------
    // Sets both relative start percents.
    virtual void SetRelativeStartPercent(float fPercent);
    virtual float GetRelativeStartPercent() const;
    virtual float GetRelativeStartPercentForParentCurve() const;
    virtual void SetAbsoluteStartPercent(float fPercent);
    virtual float GetAbsoluteStartPercent() const;
    virtual void SetAngleStartPercent(float fPercent);
    virtual float GetAngleStartPercent() const;
    virtual void SetSink(float fSink);
    virtual float GetSink() const;
    // (GetSink() + the sink offset) x GetEffectiveSizeScalar().
    virtual float GetEffectiveSink() const;
    virtual float GetEffectiveSeasonOffset() const;
    virtual float GetSeasonOffset() const;
    // Adds one for this node and one for every descendant.
    virtual void Count(unsigned int& uiCount);
    virtual CNode* GetRayParent();
    virtual CNode* ConfirmParent();
    virtual CNode* GetWeldParent();
    virtual CNode* GetDeformParent();
    // A parent may change a child's start percents before the child's start is fetched.
    virtual void AdjustStartValues(float& fAbsolute, float& fRelative, float& fAngle);
    virtual bool UsesGenerationAnchors() const;
    virtual void FillLocationVector(std::vector<SLocation>& vLocations, CGenerator* pGenerator,
                                    unsigned int uiCount, float fFirst, float fLast, int nMode);
    virtual bool HandlesExtensionsInternally();
    virtual bool ExtensionsRequireShapingAndHandling();
    virtual bool CanBeStitched() const;
    virtual void GetStitchSkin(int nLod, CSkin*& pFirst, CSkin*& pSecond);
    virtual bool ForceChildToOverrideExtensionUVs();
    virtual void PrepareToBeStitched();
    virtual void RecoverFromBadStitch();

    // Start data (the thread that computes the node; reads the parent, writes only this node).
    // Computes the start position, orientation, attachment frame, radius limits and start distance from
    // the parent by the node's start rule and stores the result in m_bValidPosition. Either pointer may
    // be null.
    bool FetchStartData(SWeldHints* pHints, OrlMatrix3* pExtraRotation);
    // Applies the X/Y/Z offsets, the anchor offset and the anchor rotation to a frame; true when any
    // anchor offset or the anchor angle is not 0.
    bool ApplyPositionAndRotationOffsets(OrlVec3& vecPosition, OrlMatrix3& matOrientation);

    OrlMatrix3 m_matStartOrientation{true};
    OrlMatrix3 m_matAttachmentFrame{true};
    OrlVec3 m_vecStartPosition{0.0f, 0.0f, 0.0f};
    std::uint32_t m_uiSeedId = 0;
    // Made by a children pass, whose threads draw no identifiers: the node's identifier is drawn when its
    // generator's compute starts, in node order (CGenerator::DrawPendingIdentifiers).
    bool m_bIdentifierPending = false;
    float m_fAbsoluteStartPercent = 0.0f;
    float m_fRelativeStartPercent = -1.0f;
    float m_fRelativeStartPercentForParentCurve = -1.0f;
    float m_fAngleStartPercent = 0.0f;
    float m_fSink = 0.0f;
    float m_fEffectiveSeasonOffset = 0.0f;
    float m_fRadiusLimit = -1.0f;
    float m_fSecondRadiusLimit = -1.0f;
    float m_fStartDistance = 0.0f;
    float m_fAdjustedStartPercent = 0.0f;
    int m_nLocationMode = 2;
    std::int16_t m_nLocationCode = 0;
    int m_nLocationValue = 0;
    int m_nAnchorIndex = -1;
    int m_nRayPlacementIndex = -1;

    std::atomic<bool> m_bExtensionChain{false};
    std::atomic<bool> m_bParentGeneration{false};
    std::atomic<bool> m_bSurfaceSpot{false};
    std::atomic<bool> m_bSiblingExtensions{false};
    // The frame is mirrored (an extension grown from its parent's bottom spine); its winding is reversed.
    std::atomic<bool> m_bMirrored{false};
    // Which extension spot of its parent an extension continues.
    std::int16_t m_nExtensionSpotIndex = 0;

private:
    // The steps of FetchStartData once the parent's size is known. The start frame on cParent by the
    // node's start rule, with the offsets applied; whether it is valid.
    bool ComputeStartFrame(CNode& cParent, float fAngle, SWeldHints* pHints, OrlMatrix3* pExtraRotation);
    // Aligns the start orientation to the forces by the kind's align style; false when the reference
    // anchor of the alignment cannot be found.
    bool AlignStartToForces(CNode& cParent, SWeldHints* pHints);

public:
    // --- Sizes -------------------------------------------------------------------------------------------
    virtual float GetSize();
    virtual float GetRadialSize();
    virtual float GetAccurateSize();
    virtual float GetMeasuredSize();
    virtual float GetSizeHint();
    virtual float GetArea();
    virtual float GetAverageSize(CGenerator* pGenerator, const PropertyList& vProperties) const;
    // Stores the local size scalar, then passes the effective size scalar down (also when unchanged).
    virtual void SetLocalSizeScalar(float fScalar);
    virtual float GetLocalSizeScalar() const;
    // Nothing when equal; otherwise stores it and passes the effective size scalar down.
    virtual void SetInheritedSizeScalar(float fScalar);
    // (m_fLocalSizeScalar + the size-scalar offset) x m_fInheritedSizeScalar.
    virtual float GetEffectiveSizeScalar() const;
    virtual float GetRelativeSizeFactor(const PropertyList& vProperties) const;
    virtual void GlobalScale(float fFactor, const std::string& strUndoLabel);
    // The names of the kind's generator properties that hold lengths in scene units which the size scalar
    // does not reach; a scaling of the whole scene multiplies them with it. None here.
    virtual const std::vector<std::string>& GetUnscaledLengthProperties() const;
    // The names of the kind's generator properties that count so many per scene unit of length (the size
    // scalar does not reach them either); a scaling of the whole scene divides them by its factor, so that
    // the scaled tree keeps its counts. None here.
    virtual const std::vector<std::string>& GetPerLengthProperties() const;
    virtual void ComputeExtents();

    // MarkFrameAsDirty, then gives every child fScalar as its inherited size scalar.
    void PropagateInheritedSizeScalar(float fScalar);

    float m_fLocalSizeScalar = 1.0f;
    float m_fInheritedSizeScalar = 1.0f;

    // --- Compute and dirty marks -------------------------------------------------------------------------
    // Frame, skin and children dirty, geometry not reported; marks the generator changed and asks the
    // model to compute.
    virtual void MarkFrameAsDirty();
    // Nothing when the skin is already dirty; otherwise marks it, lets the children follow
    // (PropagateDirtySkin) and asks the model to compute.
    virtual void MarkSkinAsDirty();
    // Children dirty; a sub-division node also marks its cage's frame dirty. Asks the model to compute.
    virtual void MarkChildrenAsDirty();

    virtual void ComputeFrame();
    virtual void ComputeSkin();
    // Nothing when the generator is held out of computation; otherwise the same call on every child
    // whose generator is not held out and is in the walk (BuildsBonesOrWindAnchor).
    virtual void ComputeExtra(CBone* pParent, float fTopZ, bool bGrassWind);
    // Child->ComputeExtra(pBone, fTopZ, bGrassWind) for every (child, bone) pair, as in this order. Inside
    // the compute team, children that hold a large subtree between them walk on the team; the bones,
    // their IDs and their child lists are those of the walk in order.
    static void ComputeExtraOfChildren(const std::vector<std::pair<CNode*, CBone*>>& vChildren, float fTopZ,
                                       bool bGrassWind);
    // Whether nodes of this kind build bones in ComputeExtra or add to the secondary wind anchor in
    // ComputeSecondaryWindAnchor; a kind that overrides either keeps the default, true. The model leaves
    // a generator's nodes out of both walks when its kind and the kinds of all its descendant generators
    // answer false, as nothing in their subtrees would add anything.
    virtual bool BuildsBonesOrWindAnchor() const;
    // The bone of the nearest ancestor whose kind answers it, at the position where the node just below
    // that ancestor sits; 0 when no ancestor answers.
    virtual int GetBoneIDForPercent(float fPercent, int nIndex);
    // Computes every child's frame and skin, then its children, in child order; clears the node's
    // children-dirty mark.
    virtual void CleanChildren();
    virtual void GetSplitCurve(std::vector<OrlVec2>& vCurve);
    virtual void GetBifurcationSpots(float fStartPercent, float fEndPercent, float fAnglePercent,
                                     float fSpreadPercent, std::vector<OrlVec2>& vSpots, bool bFlag);
    virtual void GetFractionalUData(float& fUOffset, float& fUScale);

    virtual bool ShouldForceSingleThreadedCompute();
    virtual bool ShouldCauseSingleThreadedComputeOfChildren();
    virtual bool CausesAutoComputes() const;

    // When the kind recomputes its skin after its parent's skin changed: marks the skin dirty and passes the
    // mark on to the children; otherwise nothing.
    void PropagateDirtySkin();

    // Brings the node up to date for a pass (-1: the sub-division pass): frame and skin as their dirty marks
    // ask, then the children pass. True when the frame or the skin was recomputed. Runs on the worker threads
    // of a generator's node loop.
    bool Compute(int nPass);
    // Turns the locations of every generator linked below the node's generator into child nodes,
    // reusing, creating and deleting children. It holds the process-wide children lock while the
    // locations are filled and children are created or deleted, not while children are reused and
    // placed; callers must not hold it.
    void ComputeChildren(int nPass);
    // The same for one child generator only.
    void ComputeChildrenForGenerator(CGenerator* pGenerator, int nPass);
    // The children pass with pass 0 when the children are dirty; no frame, no skin.
    void ComputeChildrenOnly();
    // Orders locations by ascending absolute start percent, then ascending angle start percent.
    struct CLocationSortFunctor
    {
        bool operator()(const SLocation& sA, const SLocation& sB) const;
    };

    // Recomputes m_bHierarchyValid down the tree. On more than one thread (nThreads, 0: the OpenMP
    // default) and outside a parallel region (bInParallel false) the walk goes level by level, a level of
    // many nodes in one parallel loop, never nested. True when any node's validity changed.
    bool PropagateHierachyValid(bool bParentValid, bool bInParallel, int nThreads = 0);
    void ComputeFrameOnly();
    // ComputeFrameOnly in two halves, for a kind whose nodes' frame passes run side by side: false when
    // this node's frame pass is not due (then nothing was done); otherwise its messages are cleared and
    // its frame pass (ComputeFrame) must follow, then EndFrameOnly.
    bool BeginFrameOnly();
    void EndFrameOnly();
    // The frame pass (ComputeFrameOnly) of a generator's nodes in their order, called on the generator's
    // template, whose kind the nodes share. A kind that runs several nodes' frame passes at once
    // overrides it, giving each node what ComputeFrameOnly gives it alone.
    virtual void ComputeFramesOnly(const std::vector<CNode*>& vNodes);
    void ComputeSkinOnly();
    // Sets bFound when a computation will have to knock nodes out by collision.
    void Preprocess(bool bDirtyAbove, bool& bFound);
    void FinishPreprocess(bool bKnockout);

    CRandom m_cRandomA{0};
    CRandom m_cRandomB{0};
    // 5000000 until the frame is first computed.
    int m_nComputeMarker = 5000000;
    // The microseconds the node's last compute took in an unsliced node loop of a few nodes per thread;
    // that loop hands out the costliest nodes first. 0 before such a compute.
    float m_fLastComputeMicroseconds = 0.0f;
    // The first bone ID of the split bone walk's group that began with this node, at the last walk; the
    // next walk numbers that group from it and walks it again only when the bones before it have changed
    // in number. Any value gives the same bones.
    unsigned int m_uiSplitBoneStart = 0;

    std::atomic<bool> m_bHasSkin{false};

    // --- Anchors for children and surface queries --------------------------------------------------------
    // Where and how a child with these start values attaches.
    virtual bool ComputeAnchorPoint(float fPercent, float fAnglePercent, int nAnchorIndex,
                                    OrlVec3& vecPosition, OrlMatrix3& matOrientation,
                                    OrlMatrix3& matAttachmentFrame, float& fStartDistance,
                                    float& fRadiusLimit, SWeldHints* pHints, unsigned int uiSeedId,
                                    CGenerator* pChildGenerator, bool bFlag) = 0;
    virtual float ComputeParentCurvePercent(float fPercent, float fValue, int nIndex, CGenerator* pGenerator);
    // True: children take the orientation of their node parent.
    virtual bool UnifyChildOrientations();
    virtual bool ComputeApproximateSubDAnchorPoint(float fPercent, float fAnglePercent, OrlVec3& vecPosition,
                                                   OrlMatrix3& matOrientation, float& fStartDistance,
                                                   unsigned int uiSeedId, CGenerator* pGenerator);
    virtual bool GetStartFrameFromPosition(float fPercent);
    virtual bool RayIntersects(const OrlRay& cRay, float fLodFraction, CSkinVertex& cVertex,
                               CSkinVertexExtra& cExtra, unsigned int uiSeedId, float fDistance,
                               SWeldHints* pHints, int& nIndex);
    virtual bool RayIntersectsReverse(const OrlRay& cRay, CSkinVertex& cVertex, CSkinVertexExtra& cExtra);
    virtual bool GetClosestPoint(const OrlVec3& vecPoint, OrlVec3& vecClosest, float& fDistance,
                                 unsigned int& uiTriangle);
    // Sets the second limit to -1 and answers -1 (no limit).
    virtual float GetRadiusLimitFromPosition(float fPercent, unsigned int uiSeedId, float& fSecondLimit);
    // Count 1, scale 1.
    virtual void GetSplitAdjustments(int& nCount, float& fScale);
    virtual int GetNumExtensionSpots();
    virtual void GetSpineInfo(int nIndex, int nLod, std::vector<CSpineVertex>*& pSpine, CSkin*& pSkin,
                              CSkin*& pBlendSkin, bool& bSkinny, bool& bBreak, bool bFollowExtensions);
    virtual void GetSkewInfo(float& fSkewAngle, float& fSkewAmount);
    virtual bool RecomputeSkinIfParentSkinChanged() const;

    // Where ComputeAnchor puts a kind's anchor: on an ancestor a fraction of the way up towards the
    // trunk level (global, deep, intermediate, local), above the trunk's base (height), or far out
    // along minus one of the node's attachment axes (surface X, Y, Z).
    enum EAnchorType
    {
        ANCHOR_GLOBAL = 0,
        ANCHOR_DEEP = 1,
        ANCHOR_INTERMEDIATE = 2,
        ANCHOR_LOCAL = 3,
        ANCHOR_NONE = 4,
        ANCHOR_HEIGHT = 5,
        ANCHOR_SURFACE_X = 6,
        ANCHOR_SURFACE_Y = 7,
        ANCHOR_SURFACE_Z = 8
    };

    // The anchor point of the given type for the node's lighting, puffiness, guides and drawing (fPercent
    // a percent of the caller's, fScale how far the anchor moves towards it, bDeep the deeper climb for
    // "Deep", bFromSelf to climb from this node rather than its parent). False, leaving vecOut
    // untouched, for ANCHOR_NONE and for a climb past the root; true otherwise.
    bool ComputeAnchor(EAnchorType eType, OrlVec3& vecOut, float fPercent, float fScale, bool bDeep,
                       bool bFromSelf);

    // The node's ray caster over its edit skin 0 of level 0 (GetEditSkin), started once: nothing when it is
    // started already. Siblings may start it at once (CRayCast builds its scene once).
    void RayStartEdit();
    // The ray cast with unbounded length through the started caster; true on a hit, with its position
    // and normal in sHit. False when the caster was not started.
    bool RayCast(const OrlRay& cRay, CRayCast::SHit& sHit) const;

    CRayCast m_cRayCast;

    // --- Visibility, validity, culling and pruning -------------------------------------------------------
    virtual bool IsValid(bool bCheckAncestors);
    // A valid position, neither pruned nor deleted.
    virtual bool IsValidForNodeManipulation() const;
    // A valid position, the hierarchy valid, neither pruned nor deleted.
    virtual bool IsValidAncestor() const;
    virtual bool HasValidAncestors();

    virtual OrlVec4 GetPositionAndSize(bool bGlobal, bool bWithChildren);
    virtual void Cull(bool bCull);
    virtual bool IsCulled();
    virtual void HandleNewPosition(OrlVec4 vecPosition);
    virtual void ResetCullPosition();
    // Sets the pruned mark to bPrune and answers it.
    virtual bool Prune(bool bPrune);
    virtual bool IsPruned();

    // Whether the node is shown: valid to render, neither culled, pruned, deleted, not grown nor
    // hidden, its generator not hidden (unless ignored), and no ancestor ruling it out (an ungrown
    // extension is passed over). The ancestors' generators are not consulted.
    bool IsVisible(bool bIgnoreGeneratorHidden) const;

private:
    // What hiding or showing the node sets off.
    void HiddenStateChanged();
    // IsVisible without its ancestors: the node's own marks and its generator's hidden state.
    bool IsVisibleItself(bool bIgnoreGeneratorHidden) const;
    // Sets m_bHierarchyValid from the parent's validity; true when it changed. A node of a generator
    // left out of the compute keeps its flag and its subtree's (IsLeftOutOfValidity). bParentTaken says
    // bParentValid is the flag the parent has just taken in the same walk: a valid parent was visible,
    // with every ancestor, so the node's visibility needs only its own marks.
    bool TakeHierarchyValid(bool bParentValid, bool bParentTaken);
    // The serial walk below a node whose flag is taken.
    bool PropagateHierachyValidBelow();
    bool IsLeftOutOfValidity() const;

public:
    // --- Scene anchors and the anchor object -------------------------------------------------------------
    virtual bool SupportsSceneAnchorsNoMatterWhat();
    virtual OrlVec3 GetGizmoOffset();

    // Whether the tree window shows a scene anchor for the node: always for kinds that say so,
    // otherwise when the node's parent is the start node or a stitch node.
    bool SupportsSceneAnchors();

    // Places a stitch node from a point picked in a view and the view's look direction; nothing in the
    // base (the stitch kind overrides it).
    virtual void AutoPosition(const OrlVec3& vecPoint, const OrlVec3& vecLookVector);
    // Node anchor notices: tells the views (CModelViewNotices::HandleAnchorForNode) that the node's anchor
    // values or its selection changed. GUI thread.
    void HandleAnchorForNode(bool bSkip);
    // Select's work in the application's edit mode, without the anchor notice.
    void SelectForEditMode(bool bSelect);

    // The anchor objects attached to a node (CAnchor::SetNode), not owned; an anchor leaves the list when
    // it is detached or destroyed. Destroying the list with its node tells every anchor still on it
    // (OnObjectDeletion), so that none keeps a pointer to the node. GUI thread only.
    class CAnchorList
    {
    public:
        explicit CAnchorList(CNode* pNode) : m_pNode(pNode) {}
        CAnchorList(const CAnchorList&) = delete;
        CAnchorList& operator=(const CAnchorList&) = delete;
        ~CAnchorList();
        // An anchor already listed is not listed twice; null is ignored.
        void Add(CAnchor* pAnchor);
        void Remove(CAnchor* pAnchor);
        const std::vector<CAnchor*>& GetAnchors() const { return m_vAnchors; }

    private:
        CNode* m_pNode;
        std::vector<CAnchor*> m_vAnchors;
    };
    CAnchorList m_cAnchors{this};

    // --- Forces and alignment ----------------------------------------------------------------------------
    // The links to the model's forces (m_vForceOffsetProperties) follow the model's force order. The
    // operations that change links or properties belong to the GUI thread; CheckKnockoutForces and
    // AlignToForces run while the node computes (also on worker threads) and write only the node's own
    // orientation and m_matForceAlignment.

    virtual bool AnyActiveForceUsesMesh(int nMeshId);

    virtual int GetAlignStyle();
    virtual float GetForceAlignValue();
    // Unit Z, unit Y and style 2.
    virtual void GetAlignVectors(OrlVec3& vecAxis, OrlVec3& vecUp, int& nMode) const;
    virtual bool ShouldMatchAlignToBranchParent();

    // Appends a link to the force with the generator's switch; creates its property at once while the
    // node has its common properties. The force is not owned.
    void AddForceProperty(CForceObject* pForce, bool bEnabledOnGenerator);
    // Creates and configures the link's property "Forces:<force name>" from the link's edit (or the
    // neutral values without one). Nothing when the link has a property or no force.
    void CreateForceProperty(SForceOffsetProperty* pLink);
    // The generator's settings for link uiIndex (the curve is not owned); nothing for an index past the
    // links. A property whose enable combo is -1 gets it derived from its toggle.
    void SetForcePropertyValue(unsigned int uiIndex, bool bEnabled, float fStrength, OrlBezierSpline* pCurve);
    // Renames the property of link nIndex after its force; nothing without a property or for an index
    // outside the links.
    void ChangeForceName(int nIndex, const std::string& strName);
    // Marks the frame dirty when link nIndex acts on the node (knockout forces included).
    void CheckForce(int nIndex);
    // Drops the links (and their properties) whose force is no longer at the same place of vForces.
    // Links for new forces come from AddForceProperty.
    void UpdateForces(const std::vector<CForceObject*>& vForces);
    // Sets the highlight mark of every force that acts on the node (knockout forces excluded).
    void TagForces();
    // Switches "Forces:Allow forces" off while the node has its common properties.
    void DisableForces();
    // Copies the generator's toggle of each force property into the node's property of the same name.
    void MatchForcesToGenerator();
    // The property of link nIndex; null for an index outside the links or while it has none.
    CSplineProperty* GetForceNodeEditProperty(int nIndex) const;
    // False when an enabled knockout force removes the node at its start; true otherwise.
    bool CheckKnockoutForces();
    // Turns the aligned axis of the frames toward the sum of the aligning forces by fAmount (clamped to
    // 0..1); with bUseAlternateFrame the alternate frame is turned and orientation follows the same
    // change. Stores the added rotation in m_matForceAlignment. With fAmount exactly 0, or no aligning
    // force, nothing changes. Always answers true. orientation and alternateFrame may be one matrix.
    bool AlignToForces(bool bUseAlternateFrame, float fAmount, CNode* pParent, OrlMatrix3& matOrientation,
                       OrlMatrix3& matAlternateFrame);

    std::vector<SForceOffsetProperty> m_vForceOffsetProperties;
    OrlMatrix3 m_matForceAlignment{true};

    std::atomic<bool> m_bAllowForces{true};

    // --- Materials, assets, texture coordinates and lightmaps --------------------------------------------
    virtual void CopyGeneratorMaterials(CGenerator* pSource, CGenerator* pTarget);
    virtual bool AllowDropsOnHiddenProperties() const;
    virtual void ReactToMeshDrop(const PropertyList& vProperties) const;
    virtual void ReactToMaterialDrop(const PropertyList& vProperties) const;

    virtual bool InheritMaterialId(int nIndex, int& nMaterialId);
    // The UV area that goes with the material InheritMaterialId hands on for record nIndex; -10 (none) by
    // default.
    virtual int InheritUvArea(int nIndex);
    virtual int InheritMeshId(int nIndex);
    virtual int GetBranchMaterialIndex();
    virtual int GetFrondMaterialIndex();
    virtual int GetCapMaterialIndex();

    virtual float GetAutoGeneratedPositionPercent();
    virtual bool HasReversedWinding();
    virtual float GetUVAspectRatio();
    virtual SUvAwareMaterial GetUvTileMaterial(const OrlIVec2& vecTile);
    virtual bool ExtensionsRequireSeams();
    virtual float GetLastUvSectionLength();
    virtual bool HasUvTiles();
    virtual bool DropMaterialOnUvTile(int nMaterialId);
    virtual void MarkUvTileForDrop(OrlRay& cRay, int nMaterialId);

    virtual bool AffectsSeason() const;

    virtual bool ShouldGeneratorSyncMaterials(const PropertyList& vProperties);
    virtual int GetMaterialSyncIndex();
    virtual int GetMeshId();
    virtual int GetMeshPropertyIndex();

    virtual void MaterialAssetsChanged(const std::vector<SAssetInfo>& vAssets, bool bRecurse);
    virtual void RoughnessAssetsChanged(const std::vector<SAssetInfo>& vAssets, bool bRecurse);
    virtual void MeshAssetsChanged(const std::vector<SAssetInfo>& vAssets, bool bRecurse);
    // Visits the children.
    virtual void MaskAssetsChanged();
    // 0; the flags are left untouched.
    virtual float GetSeasonPercent(bool& bFlag, bool& bBlownAway);
    virtual void ReportExtraAssets(std::set<int>& setMaterials, std::set<int>& setMeshes,
                                   std::set<int>& setMasks, std::set<int>& setRoughness);

    virtual void ResetLightmapScalars();
    virtual void ResetGeneratorLightmapScalars(const PropertyList& vProperties);
    virtual void Embarquerate();

    // Put a dropped asset's identifier into the node's property of record nRecord (the old identifier is
    // not used), creating the properties first, and record it as an edit. Materials and meshes go into
    // the record's material group and change nothing for a record that has none; nothing for a record
    // outside the kind's records.
    void ReplaceMaterialId(unsigned int uiOldId, unsigned int uiNewId, int nRecord);
    void ReplaceMeshId(unsigned int uiOldId, unsigned int uiNewId, int nRecord);
    void ReplaceRoughnessId(unsigned int uiId, int nRecord);

    // The row that this node's value pass picked in its generator's first material group, and the
    // candidate that its season-aware lookup of that group chose; -1 until one is picked. Later groups
    // of the same node follow them when the kind keeps materials in step. Only the evaluation of this
    // node writes or reads them, so nodes evaluated on other threads never see each other's picks.
    int m_nMaterialSyncRow = -1;
    int m_nSeasonMaterialSyncIndex = -1;

    // --- Levels of detail --------------------------------------------------------------------------------
    virtual int GetNumRelativeSegments(int nLod, float fValue);
    virtual void GetLodSkins(std::vector<CSkin*>& vSkins);
    virtual void PrepareForLods(int nCount);
    virtual void ComputeLodSkin(int nLod, float fAmount, bool bDrop, const OrlVec3& vecValue,
                                float fGrowScale, float fNextGrowScale, bool bFlag);
    virtual float GetLodWeight();
    virtual int GetLodGroup() const;
    virtual bool IsLodDead(int nLod);
    virtual bool ValidToRender() const;
    // Grows the box by the node's own extents when they are valid, then visits the children.
    virtual void AddExactExtents(OrlBox3& cBox);
    // A batched kind appends its buffers for ambient occlusion with their material ids and flags (the three
    // vectors stay parallel); nothing here.
    virtual void CollectRenderBuffersForAOBatch(std::vector<CTreeBuffer*>& vBuffers,
                                                std::vector<int>& vMaterials, std::vector<bool>& vFlags);

    virtual void ComputeLodValues(const CGenerator* pGenerator, const PropertyList& vProperties);
    // The generator's level-of-detail basis, four values of the kind's own meaning; null without one.
    virtual const OrlVec4* GetLodValues(const CGenerator* pGenerator) const;
    virtual void AccountForHandDrawnSize();

    // --- Drawing -----------------------------------------------------------------------------------------
    // Adds the node's geometry to its generator's vertex buffers.
    virtual void FillTreeBuffers(int nBuffer, int nLod, int nSlot, int nSlotCount, bool bForce);
    virtual void GetRenderedSkins(int nLod, std::vector<CSkin*>& vSkins, bool bFlag);
    virtual int GetNumBones(int nLod);
    virtual int GetNumProxies(int nLod);
    // Nothing when the generator is held out of computation or the node is hidden, pruned, deleted or
    // not grown; otherwise the same call on every child while the generator's level is below the
    // degradation's level limit.
    virtual void DrawImmediateModeExtras(bool bFlag, int nValue, EHintFlags eHints,
                                         const OrlCameraDescription* pCamera);
    virtual void DrawImmediateModeIndicator(int nValue);
    virtual void DrawPickExtras();
    virtual void DrawHelperHints(int nValue, bool bDraw, float fFrom, float fTo, float fCentre, float fReach,
                                 float fSoftness, CNode* pOther, unsigned int uiList, bool bSkip);

    virtual OrlVec3 GetVertexColorFromPosition(float fPercent, int nIndex, bool bFlag,
                                               const OrlVec3& vecPosition);

    virtual bool SupportsGlobalLighting() const;

    virtual bool SupportsSpecialPicking();

    // 0..1023: a node contributes to slice k of n buffer slices when m_nBufferBucket mod n = k.
    int m_nBufferBucket = 0;
    // Whether the node contributes to buffer slice nSlot of nSlotCount; a count below 1 counts as 1.
    bool IsInBufferSlot(int nSlot, int nSlotCount) const
    {
        return m_nBufferBucket % (nSlotCount < 1 ? 1 : nSlotCount) == nSlot;
    }
    // Whether the node gives its skins to buffer slice nSlot of nSlotCount now: placed in a valid hierarchy,
    // neither pruned nor deleted, frame and skin computed, in the slice, and neither it nor its generator
    // hidden. A kind's FillTreeBuffers asks this first and then picks its level.
    bool ContributesToBuffers(int nSlot, int nSlotCount) const;

    // --- Wind --------------------------------------------------------------------------------------------
    virtual void ProcessMeshWind(int nIndex, bool bFlag, OrlVec3& vecValue, float& fPrimaryWeight,
                                 float& fSecondaryWeight, float& fRipple);

    virtual void ResetWindWeightsForGenerator(const PropertyList& vProperties);
    virtual void ResetWindWeightOffsetsForNode();

    // The parent's record at the point where the node sits; count 0 and a default record without a tree-node
    // parent.
    virtual SBranchWindData GetBranchWindData(float fPercent, int nAnchorIndex, unsigned int uiLevel,
                                              int& nCount, bool bFlag);
    virtual int GetBranchWindLevel();
    // The base asks every child whose generator is in the walk (BuildsBonesOrWindAnchor), in child order.
    virtual void ComputeSecondaryWindAnchor(OrlVec3& vecSum, int& nCount, OrlVec4& vecAnchor, float& fRipple);
    virtual SWindPropagationData GetWindPropagationData(int nLevel);
    virtual float AdjustWindWeight(float fWeight);
    virtual int GetWindOriginationLevel();
    virtual int GetAutoWindWeightPropertyIndex() const;
    virtual int GetWindWeightStyleIndex() const;

    virtual bool DoesGeneratorRepresentLeaves(const PropertyList& vProperties) const;
    virtual void HandleWindWizardLeafWindGroup(const PropertyList& vProperties, int nGroup, bool bFlag);
    virtual void HandleWindWizardFrondRippleWeight(const PropertyList& vProperties, bool bRipple,
                                                   bool bWeight) const;

    virtual bool CapableOfBranchWind(const PropertyList& vProperties) const;
    virtual bool BranchWindEnabledOnGenerator(const PropertyList& vProperties);
    virtual void SetBranchWindEnabledOnGenerator(const PropertyList& vProperties, bool bEnabled);
    virtual void SetBranchWindEnabledOnFrondRibs(const PropertyList& vProperties, bool bEnabled);
    virtual int GetWindWeightPropertyIndex() const;

    // --- Collision and support ---------------------------------------------------------------------------
    virtual CNode* GetSupportNode();
    virtual bool MaSelfCollides();
    virtual void CollideForAlign(const OrlVec3& vecPosition, const OrlVec3& vecDirection, OrlVec3& vecOut);

    virtual float GetVolume() const;
    virtual bool GetCollisionInfo(OrlVec3& vecCentre, float& fRadius, bool& bFlag, OrlVec3& vecValue,
                                  float fValue);
    // How collision-primitive generation takes the node as a candidate sphere: not at all, by its place
    // and size (leaves and leaf meshes), or by the sphere around its extents box (spines drawn as leaves).
    // Zones are taken through IsZoneNode.
    enum class ECollisionSphere
    {
        NONE,
        PLACE_AND_SIZE,
        EXTENTS
    };
    virtual ECollisionSphere GetCollisionSphere() const;
    virtual float GetCullScalar() const;
    virtual float GetSpreadScalar() const;
    virtual bool SupportsCollision();
    // Files the node's collision items into the model's buckets (see SCollisionBucket.h); bRestore puts
    // back the skin positions an earlier pass zeroed first. The base files nothing.
    virtual void PrepareForCollisions(std::map<OrlVec3, SBucket, OrlVec3Comparator>& mapBuckets,
                                      bool bRestore);
    virtual void InsertBranchSkins(std::set<CSkin*>& setSkins);
    // Appends the node's collision runs (see SSkinChunk), then asks the children.
    virtual void BuildCollisionChunks(std::vector<SSkinChunk>& vChunks);
    virtual void CollisionKill();
    virtual void EliminatedDuringCollision();
    virtual bool CanBeKnockedOutByCollision();

    std::atomic<bool> m_bEliminatedDuringCollision{false};

    // --- Growth and camera -------------------------------------------------------------------------------
    virtual void ComputeForGrowth();
    virtual SGrowthWind GetGrowthWind();

    virtual void GetCameraFocusInfo(OrlVec3& vecPosition, OrlMatrix3& matOrientation);
    virtual void GrowthWizard(const PropertyList& vProperties, bool bFlag, int nValue);
    virtual SGrowthProgress GetGrowthProgress();
    virtual int GetFrameForLength(float fLength);
    virtual bool FetchGrowthStartData(float fPercent, float fAngle, int nAnchorIndex, OrlVec3& vecPosition,
                                      OrlMatrix3& matOrientation, OrlVec3& vecGrowth);

    // --- Manipulator handles and selection ---------------------------------------------------------------
    // Adds no handle; remembers how many handles the list held (m_nManipulatorHandleStart). Kinds append
    // theirs after calling it.
    virtual void AppendManipulatorHandles(std::vector<SManipulatorHandle>& vHandles,
                                          const OrlCameraDescription* pCamera);
    virtual void UpdateManipulatorHandles(std::vector<SManipulatorHandle>& vHandles,
                                          const OrlCameraDescription* pCamera);
    virtual bool ComputeProfileHandleForPosition(const OrlVec3& vecPosition, int nIndex, float& fPercent,
                                                 float& fValue);
    virtual float GetAnchorPercentFromPosition(const OrlVec3& vecPosition);
    virtual void ReportStolenPolygons(unsigned int uiFirst, unsigned int uiSecond);
    virtual bool ReactsToSelection() const;
    virtual void ReactToSelection(bool bSelected);

    int m_nManipulatorHandleStart = -1;

    // --- Hand-drawn nodes and control points -------------------------------------------------------------
    virtual bool CanConvertToHandDrawn() const;
    virtual bool CanOriginateHandDrawnObjects() const;
    // Which part of a forked parent a hand-drawn child starts on: no requirement (the main part), the
    // left part or the right part.
    enum ESeedRequirements
    {
        SEED_REQUIREMENT_NONE = 0,
        SEED_REQUIREMENT_LEFT = 1,
        SEED_REQUIREMENT_RIGHT = 2
    };
    // Where on the node a stroke at vecPoint starts, and on which part; the base answers false with both
    // percents -1 and no requirement.
    virtual bool
    GetNearestHandDrawnOriginationPercents(const OrlVec3& vecPoint, float& fPercent, float& fAnglePercent,
                                           ESeedRequirements& eRequirements, const OrlVec3& vecFirstAxis,
                                           const OrlVec3& vecSecondAxis, const OrlVec3& vecThirdAxis);
    virtual OrlMatrix3 ComputeHandDrawnStartOrientation();
    virtual void HandleGeneratorHandDrawEnable(const PropertyList& vProperties);
    virtual void SetHandDrawn(bool bOn, const OrlVec3& vecStart, const OrlMatrix3& matFrame, float fCurveFit,
                              bool bFlag);
    virtual void SetHandDrawnWrapAroundPoint(const OrlVec3& vecPoint, float fValue, const OrlVec3& vecVector);
    // Gives the node a new hand-drawn record with a straight 20-point stub from its parent's anchor:
    // straight up (3 x the parent's effective size scalar) on a parent of a level-0 generator, else
    // against vecDirection flattened into the plane of the anchor frame's axis and the line from
    // vecStart to the anchor. Kills the node's control points first; a warning and nothing else
    // without a parent node. GUI thread.
    virtual void StubHandDrawn(const OrlVec3& vecStart, float fCurveFit, const OrlVec3& vecDirection);
    virtual void ResetHandDrawn();
    virtual void SetHandDrawnData(const std::vector<OrlVec3>& vPoints, float fCurveFit, int nPointStyle);
    // The plane z = 0.
    virtual OrlPlane GetHandDrawnStartPlane() const;
    virtual void GetHandDrawnPoints(std::vector<OrlVec3>& vPoints);
    virtual void GetHandDrawnPointsInCurrentSpace(std::vector<OrlVec3>& vPoints);
    virtual void GetConvertToHandDrawnPoints(std::vector<OrlVec3>& vPoints);
    virtual void ResampleHandDrawn();
    virtual void UpdateControlPoints();
    virtual void KillControlPoints();
    virtual void RecordControlPointOffset(int nIndex, const OrlVec3& vecOffset);
    virtual void RecordControlPointStyle(int nIndex, int nStyle);
    virtual float GetCurveFitForNewHandDrawnObjects();
    virtual int GetPointStyleForNewHandDrawnObjects();
    virtual float GetResampleCurveFitScalar();
    virtual int GetResamplePointStyle();
    virtual bool ForceNewPointsWhenResampled();
    // Moves a hand-drawn curve point onto the parent's mesh, turned by matFrame; false, leaving it, for
    // kinds that cannot (all but the branch).
    virtual bool FitPointToMesh(OrlVec3& vecPoint, const OrlMatrix3& matFrame, float fRadius);
    virtual void GetAnchorDataForConversion(OrlVec3& vecPoint, float& fValue, OrlVec3& vecVector);
    virtual bool CeaseBeingHandDrawn();
    // The start position, and the start orientation applied to unit Z (its Z axis).
    virtual void GetErrorHints(OrlVec3& vecPosition, OrlVec3& vecDirection);
    virtual void MatchStyles(const PropertyList& vFirst, const PropertyList& vSecond) const;
    virtual void FitHandDrawnToMesh();
    virtual void SetHandDrawnGenerationData(const OrlVec3& vecPoint, const OrlVec3& vecDirection,
                                            CNode* pParent);
    // m_fAbsoluteStartPercent + the position offset, clamped to 0..1.
    virtual float GetAdjustedPosition();
    // m_fAngleStartPercent + the rotation offset, not clamped.
    virtual float GetAdjustedAngle();

    bool IsHandDrawn() const { return m_pHandDrawn != nullptr; }

    // Marks three neighbouring control points for deletion (the first three for index 0, the last three
    // for the last index, else nIndex - 1 .. nIndex + 1); nothing for an index outside the curve, and a
    // warning, marking nothing, while the curve has fewer than five control points.
    void AccumulateControlPointsForDeletion(int nIndex);
    // Removes the marked control points with their offsets, styles and marks; clears the marks.
    void DeleteAccumulatedControlPoints();
    // The number of control points - 1; -1 when the node is not hand-drawn.
    int GetHighestControlPointRank() const;
    // Inserts an anchor point with its two handles after entry nIndex + 1 (at 0.2, 0.5 and 0.8 of the
    // way to the next entry), or, past the last handle, appends three entries that continue the last
    // segment (0.4, 1.0 and 1.6 of it beyond the end); new entries have zero offset and style 0. The
    // model's control points of the node are killed first; then the selection is refreshed and the
    // frame marked dirty (also when nothing was added). Nothing without a hand-drawn record. GUI thread.
    void AddControlPointAfter(int nIndex);
    // The node's "HandDrawn" child (written only for a hand-drawn node) with the stroke, the control
    // points, their offsets and styles and the start frame; called by Save with the cursor on the node's
    // element, which it keeps.
    void SaveHandDrawn(OrlXMLInterface* pXml) const;
    // Reads the "HandDrawn" child when there is one and makes the node hand-drawn with it (with the start
    // data written beside the record); without one the node stops being hand-drawn. Damaged lists load
    // empty with a warning naming the node. The cursor stays on the node's element.
    void LoadHandDrawn(OrlXMLInterface* pXml);

    std::unique_ptr<SHandDrawnData> m_pHandDrawn;

private:
    // Lets the model remove the node's control-point objects (forced).
    void KillModelControlPoints();
    // Refits the hand-drawn curve to the stroke taken into start space; every style becomes eStyle.
    void FitHandDrawnStroke(float fCurveFit, int nStyle);
    // The parent's anchor frame for the node's start percents; false (frame untouched) without a
    // parent or when the parent gives no anchor.
    bool ComputeParentAnchor(int nAnchorIndex, unsigned int uiSeedId, OrlVec3& vecPosition,
                             OrlMatrix3& matOrientation);
    // Makes the record's start frame (position, orientation and its inverse).
    void SetHandDrawnStartFrame(const OrlVec3& vecPosition, const OrlMatrix3& matOrientation);

public:
    // --- Free-hand data: click places, bends and paint ---------------------------------------------------
    virtual bool CanHandleClickPlace() const;
    virtual bool ClickPlaceUsesAnchors() const;

    virtual bool CanBeBent() const;
    virtual bool ComputeAccurateAnchorPoint(float fPercent, OrlVec3& vecPosition, int nIndex);
    virtual float ConvertLineToPosition(OrlLine& cLine);
    virtual void FreeHandBend(const OrlVec3& vecFrom, const OrlVec3& vecTo, float fRadius, float fStrength);
    virtual void FreeHandTwist(const OrlVec3& vecPosition, float fAngle, float fRadius, float fStrength);
    // One pointer move of the free-hand tool's bend or twist drag: the pivot and grab percents along the
    // node, the grabbed point and the point under the pointer (a bend) or the angle (a twist), whether the
    // drag starts, the curvature of the ramp and whether the bend may stretch. Nothing in the base.
    virtual void FreeHandBend(float fPivot, float fGrab, const OrlVec3& vecGrabAtBend,
                              const OrlVec3& vecBendPos, bool bNew, float fCurvature, bool bShift);
    virtual void FreeHandTwist(float fPivot, float fGrab, float fTwist, bool bNew, float fCurvature);
    // The bend brush's span in the current colour and line width: from fStart to fEnd along the node
    // (fractions of its length), points growing from fMinimum to fMaximum with the curvature fCurve,
    // and with bLine the spine line through them. Needs a current OpenGL context; nothing in the base.
    virtual void DrawBendBrush(float fStart, float fEnd, float fCurve, float fMinimum, float fMaximum,
                               bool bLine);
    virtual void GetAccurateLines(float fFrom, float fTo, std::vector<OrlVec3>& vLines);
    virtual void ClearBends();
    virtual void SetBendIndex(int nIndex);
    virtual int GetBendIndex();
    virtual int GetNumBends();
    virtual bool SupportsBends();

    virtual bool CanBePainted() const;
    virtual CSkin* GetPaintSkin(int nLod);
    virtual bool ConvertRayHitToNormalizedUV(unsigned int& uiTriangle, float& fU, float& fV, OrlVec2& vecUV,
                                             float& fScale);
    virtual float ConvertPositionToPaintRadius(float fRadius, const OrlVec3& vecPosition, OrlVec3& vecOut);
    // Both false.
    virtual void AllowPaintWrapping(bool& bU, bool& bV);

    // What a paint dab changes: the displacement layer, the vertices layer or the colour layers.
    enum EPaintTarget
    {
        PAINT_TARGET_DISPLACEMENT = 0,
        PAINT_TARGET_VERTICES = 1,
        PAINT_TARGET_COLOR = 2
    };
    // How a paint dab changes the texels it covers: "+/-", "Smooth" or "Set".
    enum EPaintOps
    {
        PAINT_OP_ADD = 0,
        PAINT_OP_SMOOTH = 1,
        PAINT_OP_SET = 2
    };
    // The bend at m_nCurrentBendIndex (counted from 1) when that lies among the bends; null otherwise.
    // The pointer stays valid until the bend list changes.
    SFreeHandBend* GetCurrentBend();
    // One brush dab at the ray hit (triangle, barycentric fB1, fB2) on the kind's paint skin. fRadius is
    // a fraction of the layer's side, fFalloff (0..1) the outer part of the brush whose weight falls
    // off; strength may be negative. Displacement and vertices dabs use fValue, colour dabs the
    // components of vecColor chosen by nChannels (bit 0 red, 1 green, 2 blue). The layers painted are
    // made 1024 x 1024 first (other sizes are replaced by zeros), and the frame is marked dirty.
    // Nothing on a kind without a paint skin or hit-to-uv mapping, and nothing (with a warning) for
    // arguments that are not finite. GUI thread.
    void Paint(unsigned int uiTriangle, float fB1, float fB2, float fRadius, float fFalloff, float fStrength,
               float fValue, const OrlVec3& vecColor, int nChannels, EPaintTarget eTarget, EPaintOps eOp);
    // Writes a paint layer's "m_nWidth", "m_nHeight" and "m_pData" at the interface's current element.
    static void SavePaint(OrlXMLInterface* pXml, const SFreeHandPaint& sLayer);
    // Reads a layer written by SavePaint from the current element. Sizes missing from the document keep
    // the layer's; a layer that is not square, larger than the cap, or whose data does not decode to
    // exactly its size is refused with a warning naming the node and leaves the layer unchanged. False
    // when the layer was refused.
    bool LoadPaint(OrlXMLInterface* pXml, SFreeHandPaint& sLayer, const char* szElement);
    // The bends ("Bends") and the paint layers ("PaintDisplacement", ... "PaintBlue") of the free-hand
    // data, written and read with the cursor on the node's "FreeHand" element, which they keep. Loading
    // makes the free-hand data when the node has none and replaces its bends and its displacement and
    // vertices layers; the colour layers that the element does not hold keep their contents.
    void SaveFreeHandBendsAndPaint(OrlXMLInterface* pXml) const;
    void LoadFreeHandBendsAndPaint(OrlXMLInterface* pXml);

    // The most click places a node keeps; AddClickPlace refuses more and documents claiming more are
    // refused, so that every saved list loads again.
    static constexpr int c_nMaxClickPlaces = 100000;

    // Append a click place in the percent form or the surface-spot form, creating the free-hand data
    // when needed; then tell the generator the identifier, mark the frame dirty and ask for a redraw.
    // Nothing is added, with a warning, at c_nMaxClickPlaces or for values that cannot place a child
    // (not finite, or a triangle beyond the range of an anchor index). GUI thread.
    void AddClickPlace(float fPercent, float fAnglePercent, int nId);
    void AddClickPlace(unsigned int uiTriangle, float fBarycentric1, float fBarycentric2, int nId);
    // Empties the click places, marks the frame dirty and asks for a redraw; nothing (no redraw) when
    // there are none.
    void ClearClickPlaces();
    // Appends one location of pGenerator per click place whose identifier is nId (every one for -1),
    // in list order; the relative percent is taken within fFirst..fLast (left 0 when they are equal).
    // Reads only this node's click places, so generators may call it from worker threads.
    void AppendClickPlaces(std::vector<SLocation>& vLocations, CGenerator* pGenerator, float fFirst,
                           float fLast, int nId) const;
    // The "Clicks" element under the cursor: "NumClicks" and "Spots" (28-byte records). Save writes
    // nothing without click places; Load reads 28-byte and older 12-byte blocks, replaces the list and
    // refuses (with a warning naming the node, leaving no click places) a count out of range or a block
    // whose decoded length does not match it; single records that cannot place a child are dropped
    // with a warning. Nothing is read when the element is missing. The cursor is left where it was.
    void SaveClickPlaces(OrlXMLInterface* pXml) const;
    void LoadClickPlaces(OrlXMLInterface* pXml);

    std::unique_ptr<SFreeHandData> m_pFreeHandData;

private:
    SFreeHandData& FreeHandData();

public:
    // --- Vertex editing ----------------------------------------------------------------------------------
    virtual bool CanBeVertexEdited() const;
    virtual int GetNumEditSkins();
    virtual std::string GetEditSkinName(int nIndex);
    virtual CSkin* GetEditSkin(int nIndex, int nLod);
    // m_matStartOrientation.
    virtual OrlMatrix3 GetBaseTransformForVertex(int nIndex);
    virtual bool ValidToDraw(int nIndex);
    virtual void HelperMoved(int nIndex, const OrlVec3& vecPosition);
    virtual void UpdateHelperOrientation(int nIndex);
    virtual void CancelHelper(int nIndex);
    virtual int GetIndexForDebug(const OrlVec3& vecPosition);

    // Sizes the vertex-editor table to GetNumEditSkins() rows of the model's level count (1 without a
    // model), creating the free-hand data when needed; dropped rows and entries destroy their editors.
    // Nothing for a kind without edit skins. GUI thread, or the thread computing the node.
    void PrepareToBeVertexEdited();
    // The editor of edit skin nSkin at level nLod; null for indices outside the table (or no table).
    // With bCreate an empty entry gets a new editor, bound at once to GetEditSkin(nSkin, nLod). The
    // node owns the editor.
    CVertexEditor* GetVertexEditor(int nSkin, int nLod, bool bCreate);
    // The "VertexEdits" child of the "FreeHand" element: written only for a table with at least one
    // row, with one "Editor" per edited editor. Loading sizes the table from the document and reads
    // each "Editor" whose "Skin" and "Lod" lie inside it; others are skipped with a warning naming the
    // node. Without the element the table keeps its editors. The cursor stays on "FreeHand".
    void SaveVertexEdits(OrlXMLInterface* pXml) const;
    void LoadVertexEdits(OrlXMLInterface* pXml);

    // --- Sub-division ------------------------------------------------------------------------------------
    virtual void ComputeSubD();

    virtual bool IsSubDivNode() const;
    virtual bool CanBeSubDivNode() const;
    virtual bool IsAffectingSubDiv(const PropertyList& vProperties) const;
    virtual bool IsSubDivCage() const;
    // The return cage of the nearest ancestor that is a sub-division cage; none without one.
    virtual CNode* GetCage();
    virtual CNode* GetReturnCageNode();
    virtual bool IsSubDivLoser() const;
    virtual bool SupportsPolygonSubdivPlacement() const;
    virtual int GetNumCageQuads() const;
    virtual void FlagAsTroubleMaker();
    virtual bool IsTroubleMaker();
    virtual SBranchWindData GetWindConstructionData();
    virtual std::vector<SSubDivFace>* GetFaces();
    // Cuts the faces under a sub-division child's footprint out of this node's cage faces. In: the child's
    // position (moved onto the hit face), its frame (grows along the frame's Y axis), base radius, the
    // upper and lower spreads of the footprint, a relax scale and whether the cut must be rectangular.
    // Out: the start angle of the hole's boundary in degrees, this node's U tiles, the boundary ring of
    // this node's sub-division vertices and the indices of the taken quads. A result code: 0 taken, 1
    // conflict, 2 this kind gives no quads (the base), 3 no face hit, 4 no cage or a failed attachment.
    virtual int TakeQuads(OrlVec3& vecPosition, float& fStartAngle, float& fParentUTiles,
                          const OrlMatrix3& matFrame, float fRadius, float fUpperSpread, float fLowerSpread,
                          float fRelaxScale, std::vector<CSubDivVertex>& vRing, std::vector<int>& vQuads,
                          bool bRectangular);
    // Frees the listed quads again and empties the list.
    virtual void GiveBackQuads(std::vector<int>& vQuads);
    virtual CSkin* GetSubDivSkin(int nSlot);

    // --- Batching ----------------------------------------------------------------------------------------
    virtual bool IsBatched();
    virtual void ComputeBatch();
    virtual void BuildBatchVertexBuffers();
    virtual std::string GetBatchCountMessage();
    virtual void UpdateStats(unsigned int* pFirst, unsigned int* pSecond, unsigned int* pThird,
                             unsigned int* pFourth, OrlBox3& cFirstBox, OrlBox3& cSecondBox);
    virtual void DrawBatch(EDrawType eType, unsigned int& uiCount);
    virtual void DropMaterialOnBatch(int nMaterialId);
    virtual void DropMeshOnBatch(int nMeshId);
    virtual bool UsedBufferIndex(int nBuffer, unsigned int uiIndex, unsigned int& uiOut, int& nOut);
    virtual void RefreshVBs();
    virtual int GetBatchCount();
    virtual void BatchUpdateRipple(float& fRipple);
    virtual void FillBaseTexCoordValues(STexCoordValues& sValues);
    virtual void FillDetailTexCoordValues(STexCoordValues& sValues);

    // --- Art direction and shaping -----------------------------------------------------------------------
    virtual bool GetShapingInfo(float& fStartPercent, float& fEndPercent, float& fStrength);
    virtual float EvaluateShapingProfile(float fX);

    virtual int ArtDirectorSupport();
    virtual bool CanBeShaped();
    virtual bool IsUnderShapeInfluence();
    virtual float GetShapedLength(const OrlVec3& vecStart, const OrlVec3& vecControl, const OrlVec3& vecEnd,
                                  float fValue, int nIndex);
    // bForced = false; bStops = true when bFlag is false; bEndsHere is left untouched.
    virtual void AnalyzeShapeControls(bool& bEndsHere, bool& bStops, bool& bForced,
                                      const PropertyList& vProperties, bool bFlag);
    virtual bool ShapingUsedAllDescendants(const PropertyList& vProperties);
    virtual void TreeLibraryCheck(std::string& strReport, const PropertyList& vProperties);
    virtual bool IsShell(const PropertyList& vProperties);
    // m_bShaped and m_bUnderInheritedShape stand with the deletion flags (below Delete).

    // --- Snapping and blend skins ------------------------------------------------------------------------
    virtual bool IsSnapped();
    virtual void SnapGetLoop(int nIndex, std::vector<CSkinVertex>& vLoop);
    virtual float SnapGetAngle(int nLoop, int nVertex, float fValue, int nVertexCount);
    virtual void SnapStartMatching();
    virtual void SnapEndMatching();
    virtual CNode* SnapGetCaster();
    virtual float SnapMatch(const OrlVec3& vecPoint, const OrlVec3& vecDirection, const OrlVec3& vecNormal,
                            OrlVec3& vecOut);
    virtual float SnapGetFalloff(float fValue);
    virtual bool SnapRenderChildBlends();
    virtual bool HasBlendSkin() const;
    virtual void SetUseBlendSkin(bool bUse);

    // --- Export, world building and old documents --------------------------------------------------------
    virtual bool CanContributeToCollections();
    virtual void ReportCollectionsContributedTo(std::set<int>& setCollections);

    virtual void GetInstanceInfo(std::map<std::string, std::vector<SWorldBuildingData>>& mapInstances);
    virtual void GatherExportData(CTreeGeometry& cGeometry);
    virtual void RecoverWindDataFromV8(CGenerator* pGenerator);

    virtual void ReportJunctions(std::vector<OrlVec3>& vPoints);
    virtual void RespondToJunctions(const std::vector<OrlVec3>& vPoints);
    virtual void
    CollectWorldBuildingData(std::map<std::string, std::vector<SWorldBuildingData>>& mapInstances,
                             EDVFNameSource eSource, OrlBox3& cExtents, const std::string& strFolder);
    virtual bool IsProxy() const;
    virtual float GetBroadCullRadius();
    virtual OrlVec3 GetStartPosition() const;
    virtual bool HasValidPosition() const;
    virtual bool AccurateCollide(CNode* pOther, float fValue);
    virtual float GetWorldBuildingCollisionWeight();
    virtual void GetTransformForSceneHelpers(OrlMatrix4& matTransform);

    virtual int RecoverCorruptedNodeEditIndex(int nIndex);
    virtual void CorrectLeafOrientationBug(OrlMatrix3& matOrientation, int nIndex);
    // m_bGeometryReported stands with the deletion flags (below Delete).

private:
    // The host that SetHost handed over (see m_bHandedHost); null otherwise.
    CNodeHost* m_pHost = nullptr;
};

// The text that starts the names of force properties.
extern const char* const c_strForceNamePrefix;
