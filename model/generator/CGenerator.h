#pragma once
// CGenerator: one generator of a model. It places its nodes on the nodes of its parent generator,
// cloning them from its template node (the model's prototype of the generator's kind, not owned), and
// keeps non-owning lists of the nodes it placed; the scene graph and the object factory own them. Its
// message reporter collects the model messages of its nodes.
//
// It owns one generation-algorithm object per generation mode and, for batched kinds, one batch node;
// it keeps a list of the nodes it placed and of those of them that are shown, deletes them in the ways
// the model needs, and writes and reads its own part ("Extra") of its element in the model document.
//
// Threading: nodes raise the changed and rebuild-buffers flags and report messages from worker threads
// while they compute; those flags are atomics. Everything else belongs to the GUI thread.

#include "framework/OrlInput.h"
#include "model/base/CDravolithBaseObject.h"
#include "model/document/CMessageReporter.h"
#include "model/generator/CForceGroup.h"
#include "model/node/CNode.h"
#include "model/node/CNodeHost.h"
#include "model/node/EDrawType.h"

#include "model/node/SPropertyRec.h"
#include "model/tree/SModelStats.h"

#include "framework/CComputeBudget.h"
#include "framework/CNoise.h"
#include "framework/OrlBezierSpline.h"
#include "framework/OrlMatrix.h"
#include "framework/OrlPrimitives.h"
#include "framework/OrlVector.h"
#include "geometry/CTreeBuffer.h"
#include "scene/SRayHitLocation.h"

#include <array>
#include <atomic>
#include <cstdint>
#include <ctime>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <unordered_set>
#include <vector>

class CForceObject;
class CGenerationAlgorithm;
class CNode;
class CRandom;
class CSeedSequence;
class CSplineProperty;
class CTreeGeometry;
class OrlMultiProperty;

class CSkin;
struct SAssetInfo;
struct SLocation;
class CTreeModel;
class CUvPatchProperty;

class CGenerator : public OrlInput, public CDravolithBaseObject, public CNodeHost
{
public:
    // --- Generator object and generator tree -------------------------------------------------------------
    // pModel owns the generator; pTemplateNode is the model's prototype of the kind (not owned). The
    // tree generator is the one whose template is the start node kind. The generator is named after its
    // kind ("Tree" for the tree generator) and makes and sets up its ten generation-algorithm objects.
    CGenerator(CTreeModel* pModel, CNode* pTemplateNode);
    ~CGenerator() override;
    CGenerator(const CGenerator&) = delete;
    CGenerator& operator=(const CGenerator&) = delete;

    // The template node's generator identifier; every generator of one kind has the same class id.
    ORL_GUID GetClassID() const override;
    // The template node's type ("Tree", "Branch", ...); empty without a template.
    std::string GetType() const override;

    // Depth in the generator tree: 0 for the tree generator, the parent's level plus one otherwise.
    // Documents are refused levels above c_nMaxLevel, far deeper than any real model.
    static constexpr int c_nMaxLevel = 1000000;
    int GetLevel() const override { return m_nLevel; }
    void SetLevel(int nLevel) override { m_nLevel = nLevel; }

    CTreeModel* GetModel() const { return m_pModel; }
    CNodeModelHost* GetModelHost() const override;
    CNode* GetTemplateNode() const override { return m_pTemplateNode; }
    // The generator's display state, as its nodes ask it.
    bool IsHidden() const override { return OrlInput::IsHidden(); }
    bool IsSelected() const override { return OrlInput::IsSelected(); }
    const std::string& GetName() const override { return OrlInput::GetName(); }
    bool SetName(const std::string& strName) override { return OrlInput::SetName(strName); }
    // An identity that no other generator of the process carries, before or after this one: data kept
    // per generator outside it is keyed by it, so a later generator at the same address never finds it.
    std::uint64_t GetSerial() const override { return m_uiSerial; }
    // Functions that every generator's destructor calls with its serial, so that data kept per
    // generator outside it goes with it; registered once each (a repeat is ignored), never removed
    // (model/node/SerialForgetters.h keeps them).
    using SerialForgetter = void (*)(std::uint64_t uiSerial);
    static void AddSerialForgetter(SerialForgetter pForget);
    bool IsTreeGenerator() const override { return m_bIsTreeGenerator; }

    // Sets the changed flag, and the edited-in-edit-mode flag when the views are in an edit mode.
    void MarkAsDirty() final;
    // True when pGenerator is among the generator's descendants (this generator itself is not), going up
    // from pGenerator by the model's links or, without a link, by the parent pointers. Ends on cycles.
    bool IsAncestorOf(const CGenerator* pGenerator) const final;
    // A new node cloned from the template, owned by the caller; without a template prints
    // "<error>Attempting to create nodes from an invalid generator %s\n" and returns null.
    std::unique_ptr<CNode> CreateNodeFromTemplate() const;

    // The generator tree. The parent link is set by whoever links the generators; null for the tree
    // generator and for a generator without a link. A parent that is this generator or lies below it by
    // the parent links is refused.
    CGenerator* GetParentGenerator() const { return m_pParentGenerator; }
    void SetParentGenerator(CGenerator* pParent);

    // The generator's own reporter, into which its nodes report.
    CMessageReporter* GetReporter() override { return &m_cReporter; }
    void ReportNew(EMessage eId, SMessageReporterObject* pObject) final;

    using PropertyList = std::vector<OrlProperty*>;

    // Called by the model before it deletes the generator: deletes the generated nodes, then the
    // properties' deletion notice.
    void OnDelete() override;
    // A generator has no transform of its own and draws nothing itself (the model draws its buffers).
    bool UsesTransforms() const override { return false; }
    void Draw3D(unsigned int nLimit, bool bSkip, const OrlCameraDescription* pCamera,
                bool bTranslucent) override;
    // The template node's filter tabs for the generator's derived properties (pProperties is ignored).
    void GetFilterGroups(std::vector<SFilterGroup>& vGroups,
                         const std::vector<OrlProperty*>* pProperties) override;
    // (0, 0, 0, 0); no generator operation changes it.
    virtual OrlVec4 GetColor() const { return m_vecColor; }

    // Copies onto pOther the hidden state (with its effects on pOther's nodes), the name, the collapse
    // flags and m_bHasDescendants, and takes pOther back into computation. Nothing for null.
    void MatchBasics(CGenerator* pOther) const;
    // Only for a generator of the same template: the template node copies its style properties from
    // pOther's derived properties onto this generator's.
    void MatchStyles(CGenerator* pOther);
    // The findings of a template-library check ("<warning>..." and "<error>..." lines); empty when
    // nothing is found.
    std::string TreeLibraryCheck();
    // Records every generated node and the node subtree below it (with their identifiers and node edits)
    // in the open undo step under the label, before the caller deletes them, so that undoing the step
    // brings them back. Nothing without application services.
    void PreserveNodeEditsForUndo(const std::string& strLabel);
    void DebugPrint() {}

    // Saved flag: the generator has descendants in the generator tree.
    bool m_bHasDescendants = false;
    bool HasDescendants() const final { return m_bHasDescendants; }
    // Raised by MarkAsDirty.
    std::atomic<bool> m_bGeneratorChanged{true};
    std::atomic<bool> m_bEditedInEditMode{true};

private:
    // The parent of cGenerator: the source of the model's first link into it, else its parent pointer.
    static const CGenerator* ParentOf(const CGenerator& cGenerator);

    CTreeModel* m_pModel;
    CNode* m_pTemplateNode;
    std::uint64_t m_uiSerial;
    bool m_bIsTreeGenerator;
    int m_nLevel = 0;
    CGenerator* m_pParentGenerator = nullptr;
    std::vector<CGenerator*> m_vChildGenerators;
    CMessageReporter m_cReporter;

    OrlVec4 m_vecColor{0.0f, 0.0f, 0.0f, 0.0f};

public:
    // --- Generated nodes ---------------------------------------------------------------------------------
    // The nodes the generator placed (not owned). AddNode appends a node to the generated and the visible
    // lists; a node already listed, or null, is not added again. Parents place their children on several
    // threads at once, so the order of adding follows thread timing: RestoreNodeOrder puts both lists
    // back in tree order before anything walks them.
    void AddNode(CNode* pNode);
    // After nodes were added: both lists in tree order, the order of a fresh compute on one thread and
    // of a loaded document. The nodes below each parent node come in the parent's child order (a node
    // below a node of this list right after it), the parents in their own generator's list order and
    // their generators in the model's order; nodes without a parent node in another list keep their
    // order, ahead of the rest. Does nothing when no node was added since the last call. GUI thread,
    // no compute running in this generator; the parent generators' lists are in order already.
    void RestoreNodeOrder();
    // Gives the nodes that a children pass made (CNode::m_bIdentifierPending) their identifiers, in list
    // order. The node loop does it at its start, after RestoreNodeOrder; the model's compute does it for
    // every generator when it finishes. GUI thread, no compute running in this generator.
    void DrawPendingIdentifiers();
    void RemoveNode(CNode* pNode);
    const std::vector<CNode*>& GetNodes() const override { return m_vNodes; }

    // The generated nodes that are not hidden, in the order of the generated-node list.
    const std::vector<CNode*>& GetVisibleNodes() const { return m_vVisibleNodes; }
    unsigned int GetNumGeneratedNodes() const override { return static_cast<unsigned int>(m_vNodes.size()); }
    // Rebuilds the visible-node list from the generated nodes, keeping those that are not hidden.
    void UpdateVisibleNodes();
    // Deletes every generated node with its scene-graph subtree through the object factory, in list
    // order, and empties both lists; sets the rebuild-buffers flag. A node that went already with an
    // earlier node's subtree is not deleted twice.
    void DeleteGeneratedNodes();
    // Deletes every generated node directly (no factory bookkeeping), in list order, and empties both
    // lists. Only for clearing a whole model, where every generator is emptied this way first.
    void DeleteGeneratedNodesFast();
    // As DeleteGeneratedNodes, after marking the children of the parent generator's nodes dirty, and
    // detaching each node from a parent that is a tree node first. Used to regenerate from scratch.
    void DestroyGeneratedNodes();
    // Resets the offsets of the generated nodes (see ResetOffsetsOfGeneratedNodes) unless this is the
    // tree generator (level 0), which is never reset.
    void Reset();
    // Marks the children of the parent generator's nodes dirty, then every generated node resets its
    // offsets and stops being hand drawn.
    void ResetOffsetsOfGeneratedNodes();
    // Appends the generated nodes to vOut.
    void AppendGeneratedNodes(std::vector<CNode*>& vOut) const;
    // Writes the generated nodes into vOut from uiIndex on, advancing uiIndex by one per node; vOut must
    // already hold enough elements (those past its end are not written).
    void CollectNodes(unsigned int& uiIndex, std::vector<CNode*>& vOut) const;
    // The number of generated nodes that have node edits and are not marked deleted.
    unsigned int NumGeneratedNodesWithEdits() const;
    // The template node of the parent generator (the source of the model's first link into this one, or
    // else the parent set with SetParentGenerator); null without a parent generator.
    CNode* GetParentTemplateNode() const;

private:
    // Deletes the generated nodes in list order, detaching each from a tree-node parent first with
    // bDetach; empties both lists.
    void DeleteNodeList(bool bDetach);

    // While the lists are being deleted: the nodes not yet deleted (RemoveNode takes them out).
    struct SPendingDeletion;

    std::vector<CNode*> m_vNodes;

    std::vector<CNode*> m_vVisibleNodes;
    SPendingDeletion* m_pPendingDeletion = nullptr;

    // Membership of the generated-node list, so that AddNode refuses a node twice in constant time; kept
    // by AddNode, RemoveNode and the list deletions.
    std::unordered_set<const CNode*> m_setListedNodes;
    // Set by AddNode (under the children lock while parents place), cleared by RestoreNodeOrder.
    bool m_bNodeOrderStale = false;
    // Set by AddNode for a node that waits for its identifier (under the children lock while parents
    // place), cleared by DrawPendingIdentifiers: without it that call does not look through the list.
    bool m_bIdentifiersPending = false;

public:
    // --- Document element and saved flags ----------------------------------------------------------------
    // The generator's own part of its document element, written and read with the cursor on "Extra":
    // the saved flags, the icon colours and, for a batched kind, a "Batched" element with the batch
    // node. Missing elements keep the current values; the hand-drawing flags m_bHandDrawnTarget,
    // m_bEverBeenLinked and m_bHandDrawnSource are read only while an undo is applied or a file is
    // loaded (not on a paste or import). Damaged values are refused with a warning. The cursor is left
    // where it was.
    void Save(OrlXMLInterface* pXml) override;
    void Load(OrlXMLInterface* pXml) override;

    // Saved flags (see Save).
    bool m_bHandDrawnSource = true;
    bool m_bEverBeenLinked = false;
    void SetEverBeenLinked(bool bLinked) override { m_bEverBeenLinked = bLinked; }
    // The generator in the open undo step (OrlSysApp::AddToUndoBuffer); nothing without an application.
    void AddToUndoBuffer(const std::string& strLabel, bool bCreated) override;
    bool m_bCollapsed = false;
    bool m_bHiddenByCollapse = false;
    // Icon fade state: 0 shown, 1 fading in, 2 hidden, 3 fading out.
    int m_eFadePolicy = 0;
    int m_nOrderValue = 0;
    int m_nMaPass = 0;
    bool m_bSetForegroundIconColor = false;
    OrlVec4 m_vecForegroundIconColor{0.0f, 0.0f, 0.0f, 0.0f};
    bool m_bSetBackgroundIconColor = false;
    OrlVec4 m_vecBackgroundIconColor{0.0f, 0.0f, 0.0f, 0.0f};
    // An inactive generator neither places nor draws.
    bool m_bActive = true;

    // The generator places hand-drawn nodes.
    bool m_bHandDrawn = false;
    // Among the hand-drawn children of one parent generator, the one that receives new strokes.
    bool m_bHandDrawnTarget = false;

private:
    // Reads the "Batched" child of "Extra" into a new batch node of its type.
    void LoadBatchNode(OrlXMLInterface* pXml);
    // A warning naming the generator, for refused document values.
    void WarnDocument(const std::string& strWhat) const;

public:
    // --- Generation properties and property reaction -----------------------------------------------------
    // Every generator carries the same generation properties ("Generation:...", "Forces:Allow forces"),
    // whatever its kind: where along the parent its nodes go, how they turn, sit, scale, sink, are pruned
    // and knocked out, which placement mode runs and in which compute pass. They are created and given
    // their defaults by the constructor; the handles below point at them (owned by the container, never
    // null once constructed unless the container refused a property). What the constructor set counts as
    // unchanged: a new generator has nothing to react to.
    //
    // When properties change, Calculate decides what the next compute must redo and marks it; the marking
    // operations below only mark and re-evaluate values. All of this runs on the GUI thread.

    // Multiplies the named property by fFactor for a scaling of the whole scene: a curve property's value
    // and variance (marked dirty when that changes them), any other property's value clamped to its range.
    // False when the generator has no such property.
    bool ScalePropertyValue(const std::string& strName, float fFactor);

    // The algorithm object of one generation mode (0 Classic ... 9 Parent); null outside the modes.
    CGenerationAlgorithm* GetGenerationAlgorithm(int nMode) const;
    // The mode in use; 0 until the generation properties choose another.
    int GetCurrentGenerationAlgorithmIndex() const { return m_nCurrentAlgorithm; }

    // The time that seeds a new model's seed source (CTreeModel::GetSeedSource), which new generators
    // draw their first seeds from: the seed clock installed with the model's services
    // (SModelServices::m_pSeedClock), the wall clock without one.
    static std::time_t SeedTime();
    // The wall clock (std::time).
    static std::time_t WallClock();

    // Creates "Generation:Mode", the ten algorithm objects with their own properties, then
    // "Generation:Anchors".
    void CreateGenerationAlgorithms();
    // Creates the other generation properties, in their display order, with their display names.
    void CreateGenerationProperties();
    // A curve property of that name added to the generator; null (and nothing kept) when refused.
    CSplineProperty* CreateSplineProperty(const std::string& strName);
    // A custom curve column of that name (a material table's, say): a parent curve property whose first
    // parent curve starts at the Max preset; null when refused.
    CSplineProperty* CreateCurveColumn(const std::string& strName);
    // Mode 0, every algorithm's defaults in mode order, Anchors 0.
    void SetGenerationAlgorithmsDefaults();
    // The defaults of every generation property: switches, values, variances, ranges, curves.
    void SetGenerationDefaults();
    // Makes the mode in "Generation:Mode" the one in use and marks the node children of the parent
    // generators dirty.
    void ChangeGenerationAlgorithm();
    // Makes the first mode (0) the one in use, leaving "Generation:Mode" as it is, and has it place
    // uiCount nodes per parent from now on (its SetFrequency). Nothing without generation properties.
    // The model calls it when it turns the generator into a hand-drawn one. GUI thread.
    void ForceSpecificNumberOfGeneratedNodes(unsigned int uiCount);

    // The property bar's questions.
    bool IsPropertyVisible(OrlProperty* pProperty) const override;
    // IsPropertyVisible of the derived property at that record index; false past the last record.
    bool IsPropertyVisible(int nIndex) const;
    // Push buttons: the transform's, any name holding "shabidoo", "Random Seeds:Randomize all" and what
    // the kind calls a button. A press of "Randomize all" first draws new seeds (undo step
    // "randomize"); every press then goes to the first generated node (else the batch node) and last
    // to the transform.
    bool IsPropertyButton(OrlProperty* pProperty) const override;
    void ButtonPressed(OrlProperty* pProperty) override;
    // True for the generation and force seeds, every per-seed property and every derived property whose
    // record is a random seed: the property bar gives them a randomise button.
    bool IsPropertyRandom(OrlProperty* pProperty) const override;
    // True when a template document leaves the property out: force-group properties, and whatever the
    // kind leaves out; a simple-leaf material group keeps a row without geometry.
    bool SkipPropertyForTemplate(OrlProperty* pProperty) const;

    // Property reaction: run by the framework when properties of the generator changed. Marks what the
    // next compute must redo (nodes, node children, parent generators, the model's levels of detail) and
    // re-evaluates the values of the shown nodes.
    void Calculate() override;

    // Dirty marking. Only shown (not hidden) generated nodes are marked; a node shown again is marked by
    // the visibility code. The parent generators are the sources of the model's links into this one (the
    // parent pointer for a generator outside the model's links).
    // Clears the reporter, asks for new render buffers and marks the frame of every shown node dirty.
    void MarkNodesAsDirty();
    // Clears the reporter and marks the children of every shown node dirty (for a batched kind: the
    // nodes-changed flag). A mesh kind with a stitch generator below it marks its nodes dirty as well.
    void MarkNodeChildrenAsDirty();
    // MarkNodesAsDirty on every parent generator, after clearing the reporter.
    void MarkParentGeneratorNodesAsDirty();
    // MarkNodeChildrenAsDirty on every parent generator, after clearing the reporter.
    void MarkParentGeneratorNodeChildrenAsDirty() final;
    // MaskAssetsChanged on every shown node.
    void NotifyNodesOfMaskChange();
    // NotifyNodesOfMaskChange on every parent generator.
    void NotifyParentGeneratorNodeChildrenThatMasksChanged();

    // Handles of the generation properties.
    OrlProperty* m_pGenerationMode = nullptr;
    OrlProperty* m_pGenerationAnchors = nullptr;
    CSplineProperty* m_pActive = nullptr;
    OrlProperty* m_pPass = nullptr;
    CSplineProperty* m_pFirst = nullptr;
    CSplineProperty* m_pLast = nullptr;
    CSplineProperty* m_pClip = nullptr;
    CSplineProperty* m_pRotation = nullptr;
    CSplineProperty* m_pPosition = nullptr;
    CSplineProperty* m_pSizeScalar = nullptr;
    CSplineProperty* m_pSink = nullptr;
    CSplineProperty* m_pPruning = nullptr;
    CSplineProperty* GetSizeScalarCurve() const override { return m_pSizeScalar; }
    CSplineProperty* GetSinkCurve() const override { return m_pSink; }
    CSplineProperty* GetPruningCurve() const override { return m_pPruning; }
    OrlProperty* m_pExtendParent = nullptr;
    CSplineProperty* m_pExtendParentCount = nullptr;
    OrlProperty* m_pClickPlace = nullptr;
    CSplineProperty* m_pKnockout = nullptr;
    CSplineProperty* m_pResolution = nullptr;
    CSplineProperty* m_pProximityRange = nullptr;
    CSplineProperty* m_pProximityWeight = nullptr;
    OrlProperty* m_pForceInclude = nullptr;
    OrlProperty* m_pForceExclude = nullptr;
    OrlMultiProperty* m_pMasks = nullptr;
    OrlProperty* m_pAllowForces = nullptr;
    OrlProperty* m_pMeshAlignment = nullptr;

    // Set by location filling while the parent nodes place on generation anchors; shows
    // "Generation:Anchors". Atomic: batch computations fill from several threads.
    std::atomic<bool> m_bUsesGenerationAnchors{false};

private:
    // The parent generators (see the marking operations).
    std::vector<CGenerator*> ParentGenerators() const;
    // The generated nodes that are not hidden, in list order.
    std::vector<CNode*> ShownNodes() const;
    // One record's share of Calculate; false ends Calculate (a broken seed reference).
    struct SReaction;
    bool ReactToRecord(size_t uiRecord, SReaction& sReaction);
    bool CheckSeedIndex(const SPropertyRec& sRecord, OrlProperty* pProperty, SReaction& sReaction);
    // Whether a force group's switch or curve changed; every group refreshes the switch it remembers.
    bool ForceGroupsChanged();

    std::array<std::unique_ptr<CGenerationAlgorithm>, 10> m_apAlgorithms;

    int m_nCurrentAlgorithm = 0;

public:
    // --- Derived properties and node values --------------------------------------------------------------
    // The generator copies its template kind's property records and makes one property per record (the
    // derived properties: a curve property for a curve record, a material group for a material-group
    // record, a plain property otherwise) with the "Random Seeds:" group beside them. It writes their
    // values onto each generated node: plain values as they are, curves through the node's ancestry,
    // variance from the node's random source of the record's seed, re-seeded from the node's cumulative
    // seed id so that equal seeds give equal values in any order and on any thread count.
    //
    // Threading: building and defaults belong to the constructor. The evaluations read the generator's
    // properties and write only the node they are given, so they run for many nodes at once, as long as
    // nobody changes the generator's properties meanwhile. Randomize and the seed flags belong to the GUI
    // thread.

    // Writes the generator's values onto one of its nodes: the values of all of pNode's records
    // (bAllValues), or of the records of changed seeds only; with either flag the node's frame is marked
    // dirty afterwards. Nothing for a hidden node or while the model's compute is off. Any thread, each
    // node on one thread. A pending property reaction runs first; when it deletes the node (a new
    // generation seed regenerates every node), nothing is written. Virtual so that tests can watch the
    // calls.
    void ComputeNodeValues(CNode* pNode, bool bForcesChanged, bool bAllValues) override;

    // One generator property per property record of the kind, indexed by record index; handed to the
    // template node whenever it reads the generator's values.
    const PropertyList& GetDerivedProperties() const override { return m_vDerivedProperties; }
    OrlProperty* FindProperty(const std::string& strName) const override { return GetProperty(strName); }

    // One seed of the template kind: its Integer property and whether it changed since the last value
    // pass (set and cleared by the property reaction; a partial pass re-evaluates only changed seeds).
    struct SRandomRec
    {
        OrlProperty* m_pProperty = nullptr;
        bool m_bChanged = false;
    };

    // Copies the template's records and builds the seed group and one derived property per record, in
    // the template's display order. Called once, by the constructor.
    void BuildDerivedProperties();
    // Seeds from the clock (in seconds) and the records' defaults onto the derived properties; last, the
    // size curve ("Generation:Size scalar") of the tree generator loses its variance and parent curve,
    // every other generator's gets both. Called once, by the constructor.
    void SetDerivedDefaults();
    // The derived property of record uiIndex; null, with an error on the console, past the records.
    OrlProperty* GetDerivedProperty(unsigned int uiIndex) const override;
    // The profile curve of the curve property of record i, made with the Max preset on first use (safe
    // from compute threads). A record that is not a curve record gets a curve of its own, kept by the
    // generator, and an error on the console once.
    OrlBezierSpline* GetProfileCurveForDerivedProperty(unsigned int i) override;
    const std::vector<SPropertyRec>& GetPropertyRecs() const override { return m_vPropertyRecs; }
    std::vector<SRandomRec>& GetSeedRecords() { return m_vSeedRecords; }
    // The record index of the first material group in display order; 0 without one.
    int GetFirstMaterialGroupIndex() const { return m_nFirstMaterialGroupIndex; }
    // Seed record i's value; 0 past the seed records.
    int GetSeedValue(unsigned int i) const override;
    // The value of "Random Seeds:Generation" (0 without it).
    int GetGenerationSeed() const override;
    // New seeds for "Random Seeds:Generation" (kept on hand-drawn and stitch-bound generators), "Random
    // Seeds:Forces" and every seed record, each the integer part of 2^30 x the next draw of pRandom, or
    // of the model's seed source without one (a source seeded from this generator's seeds without a
    // model). Records the undo step "randomize" unless bWithoutUndo.
    void Randomize(CRandom* pRandom, bool bWithoutUndo);
    // The same, each new seed the next value of the seed sequence (CTreeModel::RandomizeWithSeed).
    void Randomize(CSeedSequence& cSeeds, bool bWithoutUndo);

    // Evaluates record uiRecord onto pNode; out-of-range records and seeds print an error and write
    // nothing.
    void ComputeNewValuesForGeneratedNode(CNode* pNode, unsigned int uiRecord);
    // ComputeNewValuesForGeneratedNode of one record on every visible node, in list order.
    void ComputeNewValuesForSeedlessProperty(unsigned int uiRecord);
    // ComputeNodeValues on every node of vNodes, split among nThreads threads (0: the OpenMP default).
    // The property values are read once, on the calling thread, so the property reaction may call it
    // while it calculates. Equal inputs give bit-identical values on any thread count. GUI thread.
    // A pending property reaction runs first (as it does for ComputeNodeValues); nodes that it deletes
    // are skipped.
    void ComputeValuesForNodes(const std::vector<CNode*>& vNodes, bool bForcesChanged, bool bAllValues,
                               int nThreads = 0) override;
    // Writes one value of a record that is not a material group: pProperty's own value without a curve,
    // else the curve's value for the node (see EvaluateParentCurve), with the record's dirty marks.
    void ApplyPropertyValue(CNode* pNode, unsigned int uiRecord, const SPropertyRec& sRec,
                            OrlProperty* pProperty, CSplineProperty* pCurve, CRandom* pRandom);
    // The curve's value for an existing node: its "Value" while the parent-curve switch is off, else the
    // product of the parent-level curves at the node's and its ancestors' start percents (stopping at
    // the tree generator's node), with variance from pRandom and cohesion noise placed by fOffset.
    float EvaluateParentCurve(CNode* pNode, CSplineProperty* pCurve, CRandom* pRandom, float fOffset);
    // The curve's value at (fX along, fY around) on pParent before a node exists there.
    float EvaluateGenerationGreenCurve(CNode* pParent, CSplineProperty* pCurve, CRandom* pRandom, float fX,
                                       float fY, float fOffset) override;
    // The same two with the generation seed given ("Random Seeds:Generation" as read beforehand), so that
    // worker threads read no property of the generator.
    float EvaluateParentCurve(CNode* pNode, CSplineProperty* pCurve, CRandom* pRandom, float fOffset,
                              int nGenerationSeed);
    float EvaluateGenerationGreenCurve(CNode* pParent, CSplineProperty* pCurve, CRandom* pRandom, float fX,
                                       float fY, float fOffset, int nGenerationSeed) override;
    // The survival chance at fX on pParent: the parent-level product alone (1 without levels or parent).
    float EvaluatePruneCurve(CNode* pParent, CSplineProperty* pCurve, float fX) override;
    // Parent-level curve 0 of the curve property of record nRecord at fX; 1 when there is none.
    float EvaluateFirstLevelParentCurve(int nRecord, float fX) override;

    // Set by the property reaction while it applies a change that needs no level-of-detail rebuild: the
    // values written then mark no frame or skin dirty.
    bool m_bCheapChange = false;

private:
    struct SValueInputs;
    struct SNodePlace;
    // Makes the seed group: "Random Seeds:Generation", "Random Seeds:Forces", the kind's seeds,
    // "Random Seeds:Randomize all" and "Random Seeds:Style".
    void CreateSeedProperties();
    OrlProperty* CreateDerivedProperty(const SPropertyRec& sRec, unsigned int uiRecord);
    void SetCurveDefaults(const SPropertyRec& sRec, CSplineProperty& cCurve);
    void SetMaterialGroupDefaults(const SPropertyRec& sRec, unsigned int uiRecord);
    void SetPlainDefaults(const SPropertyRec& sRec, OrlProperty& cProperty);
    // Runs a pending property reaction before node values are written: it may delete the generator's
    // nodes (a new generation seed regenerates them). The nodes of vNodes that went, by address only.
    std::vector<const CNode*> SettleBeforeValues(const std::vector<CNode*>& vNodes);
    // Reads the value inputs of a pass on the calling thread into the pass lists (seed values, plain values,
    // material rows, and with bForces the force groups).
    void ReadValueInputs(SValueInputs& sInputs, bool bForces);
    // The node values with the property values read through sInputs.
    void EvaluateNodeValues(CNode* pNode, const SValueInputs& sInputs, bool bForcesChanged, bool bAllValues);
    void EvaluateRecord(CNode* pNode, const SNodePlace& sPlace, const SValueInputs& sInputs,
                        unsigned int uiRecord);
    void WriteRecordValue(CNode* pNode, const SNodePlace& sPlace, const OrlVariant* pPlainValue,
                          unsigned int uiRecord, const SPropertyRec& sRec, OrlProperty* pProperty,
                          CSplineProperty* pCurve, CRandom* pRandom);
    // The node's place for curve evaluations: its ancestry's start percents and its noise place.
    void MakeNodePlace(CNode* pNode, float fGenerationSeed, SNodePlace& sPlace) const;
    float EvaluateCurveAt(const SNodePlace& sPlace, CSplineProperty& cCurve, CRandom* pRandom, float fOffset);
    // The product of the curve's parent levels from fX on pParent up its ancestry (at least one level).
    static float ParentChainProduct(CNode* pParent, CSplineProperty& cCurve, float fX);
    // False, with an error on the console, for a record index past the records.
    bool CheckRecordIndex(unsigned int uiRecord) const;
    static bool IsCurveRecord(const SPropertyRec& sRec);
    void PrintConsole(const std::string& strText) const;

    // The curve's value for the node with the generation seed / 1000 given (see EvaluateParentCurve).
    float EvaluateCurveForNode(CNode* pNode, CSplineProperty* pCurve, CRandom* pRandom, float fOffset,
                               float fGenerationSeed);

    PropertyList m_vDerivedProperties;

    std::vector<SPropertyRec> m_vPropertyRecs;
    std::vector<SRandomRec> m_vSeedRecords;
    OrlProperty* m_pGenerationSeed = nullptr;
    OrlProperty* m_pForcesSeed = nullptr;
    int m_nFirstMaterialGroupIndex = 0;
    // Cohesion noise of property variance: one octave, frequency scale 0.8, seed 777.
    CNoise m_cNoise{1, 0.8f};
    // Values of the last ComputeValuesForNodes, kept so that later passes allocate nothing.
    // Value inputs read when a compute started (ReadValueInputsForCompute) for the node evaluations of its
    // workers; dropped by any later read of the pass lists, a property reaction or a force change.
    std::atomic<bool> m_bComputeInputsRead{false};
    float m_fComputeGenerationSeed = 0.0f;
    int m_nComputeForcesSeed = 0;
    std::vector<int> m_vPassSeedValues;
    std::vector<OrlVariant> m_vPassPlainValues;
    // Curves handed out for records that are not curve records.
    std::map<unsigned int, std::unique_ptr<OrlBezierSpline>> m_mapStrayProfiles;
    std::mutex m_cStrayProfileMutex;
    // The derived properties' profile curves as a node loop starts (null where a record has none yet or is
    // not a curve record), for GetProfileCurveForDerivedProperty while the loop runs: no derived property
    // changes during a compute, and a curve, once made, lives as long as its property. Taken and dropped
    // outside any parallel region (CLoopProfileCurves).
    std::vector<OrlBezierSpline*> m_vLoopProfileCurves;
    std::atomic<bool> m_bLoopProfileCurves{false};
    class CLoopProfileCurves;

public:
    // --- Material variation, asset-bound properties and material lookup ----------------------------------
    // A material group is a derived multi-property whose rows are weighted choices: a material and, by
    // the record's flags, a geometry, a mesh and a UV patch, with a Weight curve over the node's place
    // along its parents. Each generated node takes one row per group; on kinds that keep materials in
    // step, later groups follow the row that the node's first group chose. The chosen row of a node is
    // kept on the node itself (CNode::m_nMaterialSyncRow), never on the generator, so equal seeds give
    // equal picks on any number of threads.
    //
    // Properties that name assets (a group's Material, Geometry and Mesh columns, roughness properties,
    // the rows of "Generation:Masks") are Integer enumerations of fixed choices followed by the library's
    // assets; the AssetsChanged operations rebuild them from a new list, keep every value whose asset is
    // still listed (by id) and reset the others. Asset lists, replacements and drops: GUI thread.

    // The material and mesh that the material group of derived property nRecord gives pNode this season
    // (pUvArea: its UV area, when asked for): 0 and 0 when the group gives no material, -9 and -9 (with
    // message 68, or 97 for a blown-away leaf, unless bQuiet) when none can be picked. While the generator
    // has no material group at that index the outputs keep what was passed in. Any thread, each node on
    // one.
    void GetSeasonMaterialForNode(CNode* pNode, int nRecord, int& nMaterial, int& nMesh, bool bQuiet,
                                  int* pUvArea) final;

    // The model's asset lists changed (see the asset-bound properties above).
    virtual void MaterialAssetsChanged(const std::vector<SAssetInfo>& vMaterials);
    virtual void RoughnessAssetsChanged(const std::vector<SAssetInfo>& vRoughness);
    virtual void MeshAssetsChanged(const std::vector<SAssetInfo>& vMeshes);
    virtual void MaskAssetsChanged(const std::vector<SAssetInfo>& vMasks);

    // Makes a UV-patch property named strName and adds it to the generator, which owns it; null (and
    // nothing kept) when the generator refuses it. GUI thread.
    CUvPatchProperty* CreateUvPatchProperty(const std::string& strName);
    // The generator's own custom columns: a curve column (type 22, CreateCurveColumn, marked changed)
    // or a UV patch (type 23) marked custom; null for other types. GUI thread.
    OrlProperty* CreateCustomColumn(OrlDataType eType, const std::string& strName, bool bSaved) override;
    // A hook for kinds that keep weight sums of their material groups: Calculate hands it every material
    // group whose value or cells changed. Nothing here. GUI thread.
    virtual void UpdateMultiMaterialSums(const SPropertyRec& sRec, OrlMultiProperty* pGroup);

    // Picks a row of the group for the node with one draw from pRandom and writes the node's value (and
    // alternate value) for uiRecord, with the record's dirty marks. Any thread, each node on one thread;
    // a negative Weight counts as 0 and is reset to 0 only outside parallel regions.
    void ApplyMultiMaterial(CNode* pNode, unsigned int uiRecord, const SPropertyRec& sRec,
                            OrlProperty* pProperty, CRandom* pRandom);
    // Weighs the rows for the node: fTotal the sum and vCumulative the running sum after each row.
    void UpdateMultiMaterialSumPerNode(CNode* pNode, const SPropertyRec& sRec, OrlMultiProperty* pGroup,
                                       float& fTotal, std::vector<float>& vCumulative);
    // The same pick into uiValue (the row's material) and uiAlternate (its geometry, with a Geometry
    // column), without following the first group; both are left as they are when nothing is picked.
    void GetMaterialFromBank(CNode* pNode, int nRecord, CRandom& cRandom, unsigned int& uiValue,
                             unsigned int& uiAlternate);

    // Rebuild one asset-bound property from a new list; null is ignored.
    void UpdateMaterialAssetProperty(OrlProperty* pProperty, const std::vector<SAssetInfo>& vMaterials,
                                     const SPropertyRec& sRec);
    void UpdateMeshAssetProperty(OrlProperty* pProperty, const std::vector<SAssetInfo>& vMeshes,
                                 const SPropertyRec& sRec);
    void UpdateRoughnessAssetProperty(OrlProperty* pProperty, const std::vector<SAssetInfo>& vRoughness);
    void UpdateMaskAssetProperty(OrlProperty* pProperty, const std::vector<SAssetInfo>& vMasks);
    // Rebuilds a group's Mesh column from the meshes that use each row's material; a row whose Mesh no
    // longer fits becomes "Any" and, unless bKeepMaterials, loses its material too (not while loading).
    void UpdateManyMeshAssetProperty(OrlProperty* pProperty, bool bKeepMaterials);
    // Drops: a material, a mesh or a roughness map dropped onto the generator lands in the derived
    // property at nIndex; bAddRow (the caller passes it while the Alt key is held) always adds a row.
    void ReplaceMaterialId(int nOldId, int nNewId, int nIndex, bool bAllRows, bool bAddRow) override;
    void ReplaceMeshId(int nMaterialId, int nOldMesh, int nNewMesh, int nIndex, bool bAllRows, bool bAddRow);
    void ReplaceRoughnessId(int nNewId, int nIndex) override;
    // Adds a row to "Generation:Masks" (undo step "dropped mask") holding the mask.
    void DropMask(int nMaskId);
    // Appends every row's value of "Generation:Masks" in row order (-1 rows included).
    void GetMasks(std::vector<unsigned int>& vMasks) const override;
    bool HasMasks() const override;
    void ReactToMaterialDrop();
    void ReactToMeshDrop();
    // Tells the row's UV patch (when the record has one) which material the row names.
    void UpdateUvPatchMaterial(const SPropertyRec& sRec, const std::vector<OrlProperty*>& vCells);
    // Material copying between generators is the template nodes' business.
    void CopyMaterialsTo(CGenerator* /*pGenerator*/, bool /*bFlag*/) {}
    // In every group, after the first row holding nExistingId, appends a row holding nNewId with the
    // same geometry and a copy of the row's Weight value and first parent curve.
    void AddMaterialVariation(int nExistingId, int nNewId);

    // Every material that group nRecord can give pNode, with its weight and UV area; bUvSelector takes
    // the rows whose UV patch serves V setting 1, else the others.
    void GetAllMaterialsForProperty(int nRecord, CNode* pNode, std::vector<CNode::SUvAwareMaterial>& vOut,
                                    bool bUvSelector) override;

private:
    // One row of a material group as a pick reads it: its cells, read on the thread that owns the
    // properties, so that parallel value passes never read the group's properties themselves.
    struct SMaterialRow
    {
        int m_nColumns = 0;
        int m_nMaterial = 0;
        int m_nGeometry = 0;
        int m_nMesh = 0;
        // The UV patch's area and V setting; m_bHasPatch false without a UV-patch cell.
        bool m_bHasPatch = false;
        int m_nAreaIndex = -10;
        int m_nVSetting = 0;
        CSplineProperty* m_pWeight = nullptr;
    };
    using MaterialRows = std::vector<SMaterialRow>;
    // The rows of a group, row by row; a row with a hole or too few cells keeps only its cell count.
    void ReadMaterialRows(OrlMultiProperty& cGroup, const SPropertyRec& sRec, MaterialRows& vRows) const;
    // Weighs the rows at the node (negative weights count as 0; the cell is reset to 0 only outside
    // parallel regions) into fTotal and the running sums.
    void WeighMaterialRows(CNode* pNode, const SPropertyRec& sRec, const MaterialRows& vRows,
                           float fGenerationSeed, float& fTotal, std::vector<float>& vCumulative);
    // The first row whose running sum reaches fTotal x fDraw; -1 when there is none.
    static int PickWeightedIndex(float fTotal, float fDraw, const std::vector<float>& vCumulative);
    // The pick and write of ApplyMultiMaterial from read rows (null: the property is not a group).
    void ApplyMaterialRows(CNode* pNode, unsigned int uiRecord, const SPropertyRec& sRec,
                           const MaterialRows* pRows, float fGenerationSeed, CRandom* pRandom);
    // Reads every material group for a value pass; a negative Weight is reset to 0 here.
    void ReadMaterialGroupsForPass();
    // The material group of derived property nRecord; null outside the records or for another property.
    OrlMultiProperty* GetMaterialGroup(int nRecord) const;
    // The same for a drop: null, and an error on the console, when the index names another property.
    OrlMultiProperty* GetMaterialGroupForDrop(int nIndex) const;
    // The record-count check of the AssetsChanged operations.
    bool CheckRecordsMatchProperties() const;
    // The property reaction's share when a cell of row uiRow of a material group changed: the row's UV
    // patch follows its material, and a Mesh column its material's meshes.
    void ReactToMaterialRowChange(const SPropertyRec& sRec, OrlProperty* pProperty, unsigned int uiRow);
    // Per record: the rows read by ReadMaterialGroupsForPass (empty for other records).
    std::vector<MaterialRows> m_vPassMaterialRows;

public:
    // --- Generator forces --------------------------------------------------------------------------------
    // One force group per force of the model, in the model's force order (group i belongs to force i);
    // each group's curve property "Forces:<force name>" says whether and how strongly the force acts on
    // the generator's nodes, and every generated node keeps its own link per group. Forces are not
    // owned. Everything here runs on the GUI thread; the compute only reads the groups.

    // Brings the groups in line with vForces: a group whose force is no longer at its index is dropped
    // with its curve (later groups move down); a renamed force renames its curve and every node's force
    // property; every generated node rebinds its links; forces past the last group get new groups with
    // fresh curves at the end, and every node a link to each, valued from the new curve.
    virtual void UpdateForces(const std::vector<CForceObject*>& vForces);
    // A force's properties changed: the nodes whose link to it is on recompute their frames (not for a
    // geometry force that takes its mesh from this generator), a geometry force's curve drops a behaviour
    // choice the force no longer has (switching the group off), and a batched kind recomputes when any
    // group is on. Forces without a group are ignored, except for the batched kinds' recompute. When a
    // node's frame is dirty afterwards, the sub-division cages above the generator are reset.
    virtual void ForceChanged(const CForceObject* pForce);
    const std::vector<CForceGroup>& GetForceGroups() const override { return m_vForceGroups; }
    // "Forces:Allow forces" is on (or missing) and the template node is not the tree's start node.
    bool AreForcesAllowed() const override;
    // Gives a newly added node one force link per group, in group order, on when the group is switched on
    // and forces are allowed.
    void AddForceProperties(CNode* pNode);
    // Nothing: groups are made by UpdateForces.
    void CreateForceProperties() {}
    // Writes each group's strength (the curve evaluated for pNode with the node's force source, as
    // ComputeNodeValues does), profile curve and switch into pNode's force links. Nothing for null.
    void SetNodeForceValues(CNode* pNode);
    // A fresh "Random Seeds:Forces" drawn from the new-seed source (NewSeedSource).
    void SetForceDefaults();
    // Where new seeds come from: the model's seed source, or without a model cOwn, seeded from this
    // generator's seeds.
    CRandom& NewSeedSource(CRandom& cOwn);
    // Randomize's assignments, each new seed from fnNewSeed.
    template <typename FNewSeed>
    void GiveNewSeeds(FNewSeed fnNewSeed, bool bWithoutUndo);
    // The group curves are editable in the property bar exactly when forces are allowed.
    void UpdateForcesGui();
    // Tags (highlights) the force of every group that is switched on.
    void TagForces();
    // Not for the tree generator: a switched-on group's force is selected.
    bool AnyForcesSelected() const;
    // A switched-on group is bound to pForce.
    bool MaUsesForce(const CForceObject* pForce) const;
    // Marks the node children of the parent generators dirty when pForce is among the include containers
    // or the exclude containers of a list in use (both lists decide where nodes go).
    void MarkDirtyForContainerForce(const CForceObject* pForce);
    // Group nIndex's curve; null outside the groups.
    CSplineProperty* GetForceProperty(int nIndex) const;
    // The force of the first group whose force now carries strName; null when none.
    CForceObject* GetForce(const std::string& strName) const;
    // The "Force:Color" of GetForce(strName); 0xFFFFFFFF when there is no such force or colour.
    unsigned int GetForceColor(const std::string& strName) const;
    // When a group's force carries strName: everything is deselected, that force selected, and the
    // application told that the selection changed. Nothing otherwise.
    void SelectForce(const std::string& strName);
    // With the same non-zero number of groups, copies every group curve onto pOther's curve of the same
    // index. Nothing for null.
    void MatchForces(CGenerator* pOther) const;
    // Switches every group off.
    void DisableForces();
    // The forces' share of the preparation at the start of each compute: the container forces are
    // gathered from the include and exclude texts and every group refreshes its behaviour index.
    void PrepareForcesForCompute();
    // The behaviour index of group i for the node compute; 0 outside the groups. Any thread.
    int GetForceBehaviorIndex(size_t i) const override;
    // AddForceProperties with the allowed switch given: the compute's node additions use the switch read
    // when the compute started, so that worker threads never read the generator's properties.
    void AddForceLinks(CNode* pNode, bool bAllowed);

    // The first parent-level curve of force group uiGroup's curve at fX (clamped to [0, 1]), consulting
    // neither switch, value nor variance; 1 for a group past the groups or a curve without parent levels.
    // Any thread while nothing changes the groups.
    float EvaluateFirstLevelForceParentCurve(unsigned int uiGroup, float fX) override;

    std::atomic<bool> m_bForcesAllowedForCompute{false};

private:
    // The force groups as a value pass reads them on the calling thread, so that
    // its workers read no property; kept so that later passes allocate nothing.
    struct SPassForce
    {
        CSplineProperty* m_pCurve = nullptr;
        OrlBezierSpline* m_pProfile = nullptr;
        // The group is switched on and forces are allowed.
        bool m_bOn = false;
    };
    // Group uiGroup as an evaluation reads it; its profile curve is made when it has none.
    SPassForce ReadForce(size_t uiGroup, bool bAllowed);
    // "Random Seeds:Forces"; 0 without it.
    int ForcesSeed() const;
    void ReadForcesForPass(SValueInputs& sInputs);
    // Restarts the node's force source from its cumulative seed id and "Random Seeds:Forces" and writes
    // the strength, profile curve and switch of groups uiFirst and on; earlier groups draw but are not
    // written, so every group sees the stream of a full evaluation.
    void WriteForceValues(CNode* pNode, const SNodePlace& sPlace, const SValueInputs& sInputs,
                          size_t uiFirst);
    // WriteForceValues with the groups read here; nothing for null.
    void SetNodeForceValuesFrom(CNode* pNode, size_t uiFirst);

    // The force groups.
    std::vector<CForceGroup> m_vForceGroups;

    std::vector<SPassForce> m_vPassForces;

public:
    // --- Location filling and click places ---------------------------------------------------------------
    // FillLocationVector appends one record per node of this generator on pParent, from the first source
    // that applies: the parent's own generation anchors, the projectors' rays (Base generators on the
    // start node), or the current generation mode plus the parent's stored click places; then knockout,
    // the force containers, an auto-generated or extension record, and last the placement seeds with the
    // rotation and position offsets and clipping to the boundaries. Records are only appended; rejected
    // ones are marked pruned so that seed ids stay stable. Nothing is placed without "Random Seeds:
    // Generation", by a hand-drawn or inactive generator, or by a batched kind outside its batch. A Base
    // generator on a parent other than the start node reports message 108 and places no ray records.
    // Equal seeds, parent and properties give equal records. Runs from the children passes of several
    // parents at once, or from a batch computation's parallel loop (one parent per iteration): it writes
    // the vector and the anchor-placement flag; a Base generator also writes its ray-placed hits and runs
    // inside the children pass's lock.

    // The identifier of the click placement that the user made last; 1 until one is made.
    void RememberLastClickPlaceID(int nId) override { m_nLastClickPlaceID = nId; }
    int GetLastClickPlaceID() const { return m_nLastClickPlaceID; }

    float GetKnockoutSpacing(CNode* /*pNode*/) const { return 0.0f; }

    // Copies ray-hit record i into sOut; false for i < 0 or i at or past the number of records.
    bool GetRayPlacedHit(int i, SRayHitLocation& sOut) const override;
    // The axis along which the generator aligns meshes on a surface, by GetMeshAlignment(): 1 the normal,
    // 2 the tangent, 3 the binormal, 4 to 6 the orientation's X, Y or Z axis, 7 to 9 the model's X, Y or
    // Z axis. Any other setting: false and no axis.
    bool ComputeMeshAlignAxis(OrlVec3& vecAxis, const OrlVec3& vecNormal, const OrlVec3& vecBinormal,
                              const OrlVec3& vecTangent, const OrlMatrix3& matOrientation) const override;

    // Appends the generator's locations on pParent (uiSeed: the parent's seed; fParentSize: the parent's size
    // for the placement; bFromBatch: the batch computation asks), as described above. Virtual so that tests
    // can place children of their own. The answer is not used.
    bool FillLocationVector(unsigned int uiSeed, std::vector<SLocation>& vLocations, float fParentSize,
                            CNode* pParent, bool bFromBatch) override;

    // Click places: only for a template kind that can take them. CanHandleClickPlace: "Generation:Shared:
    // Click place" is -1 ("Any") or nId. IsClickPlaceReady: it is -3 ("Ready"). GetClickPlaceID: its
    // value, -2 ("None") for a kind without click places. HandleClickPlace sets it to nId.
    bool CanHandleClickPlace(int nId) const;
    bool IsClickPlaceReady() const;
    int GetClickPlaceID() const;
    void HandleClickPlace(int nId);
    // "Generation:Shared:Mesh alignment"; 0 ("None") for a generator without the property.
    int GetMeshAlignment() const;
    bool UsesMeshAlignment() const override { return GetMeshAlignment() != 0; }
    // The boundaries of the generator's range on pNode's children: "Generation:First" and
    // "Generation:Last" at pNode's relative start percent, without variance.
    void DeriveFirstAndLast(CNode* pNode, float& fFirst, float& fLast);

    // Container forces gathered for the compute: with the include flag a record survives only inside
    // one of the include containers; with the exclude flag one inside an exclude container is pruned.
    // GatherForceContainers fills them at the start of every compute from the model's Geometry forces
    // named in "Generation:Shared:Force Mesh Containers:Include" and "...:Exclude" (a list is in use
    // when its text is not empty). GUI thread, before the nodes compute.
    void GatherForceContainers();

    // The records of the projectors' ray hits that place the generator's nodes.
    std::vector<SRayHitLocation> m_vRayPlacedHits;

    std::vector<CForceObject*> m_vIncludeContainers;
    std::vector<CForceObject*> m_vExcludeContainers;
    bool m_bIncludeContainers = false;
    bool m_bExcludeContainers = false;

private:
    // The placement state of one fill call.
    struct SFill;
    void PlaceFromProjectors(SFill& sFill);
    void ApplyKnockout(SFill& sFill);
    void ApplyContainers(SFill& sFill);
    void AppendExtensionRecords(SFill& sFill);
    void FinishRecords(SFill& sFill);
    float ModelResolution() const;
    // "Random Seeds:Generation" and "Random Seeds:Style", found by name; null where missing.
    struct SSeedProperties
    {
        OrlProperty* m_pGeneration = nullptr;
        OrlProperty* m_pStyle = nullptr;
    };
    // Resolved again whenever the property list has grown; any thread.
    SSeedProperties GetSeedProperties() const;

    int m_nLastClickPlaceID = 1;

    // Resolved under the mutex; the stamp (the property count they were resolved at, published last)
    // tells readers that they are current.
    mutable SSeedProperties m_sSeedProperties;
    mutable std::atomic<unsigned int> m_uiSeedPropertiesStamp{~0u};
    mutable std::mutex m_cSeedPropertiesMutex;

public:
    // --- Compute driver ----------------------------------------------------------------------------------
    // Runs or continues the node loop: the generated nodes recompute in ascending seed id on one thread,
    // or in list order in chunks of one node per thread. cExtents grows by the computed nodes' boxes;
    // bChanged is OR-ed with whether a node changed; dSliceStartMs is restarted (model clock) before the
    // loop; bDone comes back true when nothing is left for this compute; dModelStartMs is when the
    // model's compute began. With bQuantize the loop stops once the slice exceeds the model's quantum
    // time, otherwise once the model's compute exceeds 300 ms; a later call resumes at the next node.
    // An unlimited quantum time (an unsliced compute) leaves nothing to stop: the loop reads no clock
    // and hands out ascending blocks of nodes.
    void ComputeNodesQuantized(OrlBox3& cExtents, bool& bChanged, double& dSliceStartMs, bool& bDone,
                               double dModelStartMs, bool bQuantize);
    // Prepares a sliced compute; true when the generator will recompute its nodes. With bForce false a
    // generator that is unchanged, with clean visible nodes and current buffers, is marked finished.
    bool HideForQuantizedCompute(bool bForce);
    // Ends the running compute's node loop of a generator whose loop failed (out of memory, a passed
    // budget): the loop counts as finished, and its nodes, which may be half computed, compute again the
    // next time. GUI thread.
    void AbandonNodeLoop();
    // Before every model compute: pass bookkeeping and the message reporter are reset, the first allowed
    // pass is taken from "Generation:Shared:Pass" minus one, and the value inputs of the compute's node
    // evaluations are read (GUI thread).
    void InitForCompute();
    // This generator's share of the running compute's budget: started by InitForCompute with the model's
    // budget and finished by FinishCompute; the skins of its nodes count on it while its node loop computes
    // them, and its new nodes when a parent places them.
    CBudgetAccount& GetBudgetAccount() { return m_cBudgetAccount; }
    // Settles a pending property reaction and reads the value inputs that the compute's workers use instead
    // of the properties. GUI thread.
    void ReadValueInputsForCompute();
    // After every model compute: clears the nodes-changed flag and drops the compute's value inputs.
    void FinishCompute();
    bool HasAtLeastStartedComputing() const;
    // False before the generator's first allowed pass; otherwise true, remembering the pass while the
    // generator has not computed yet.
    bool MaOkayForPass(int nPass);
    bool MaComputedForPass(int /*nPass*/) const { return m_bComputedForPass; }
    // True once per compute, after the generator computed.
    bool MaOkayToReport();
    // The first pass the generator may compute in (its pass setting minus one).
    int GetFirstAllowedPass() const { return m_nFirstAllowedPass; }
    void SetFirstAllowedPass(int nPass) { m_nFirstAllowedPass = nPass; }
    int GetCurrentPass() const { return m_nCurrentPass; }
    void SetCurrentPass(int nPass) { m_nCurrentPass = nPass; }
    int GetResumeIndex() const { return m_nResumeIndex; }
    // 0 to 1: how far the node loop has come.
    float GetComputeProgress() const { return m_fComputeProgress; }
    // Milliseconds of the last compute (so far, while interrupted; 0 when excluded).
    float GetLastComputeTime() const { return m_fLastComputeTime; }
    bool IsActive() const override { return m_bActive; }
    bool IsResolutionLocked() const override { return m_bResolutionLocked; }
    int GetShapeChainDepth() const override { return m_nShapeChainDepth; }
    bool IsHiddenDuringCompute() const override { return m_bHiddenDuringCompute; }
    bool IsComputeFinished() const { return m_bComputeFinished; }
    // The angle offset, which then grows by 29 (fans out the force indicators).
    float MaGetAngleOffset();
    // Back to 0, before the force indicators are drawn again.
    void ResetAngleOffset() { m_fAngleOffset = 0.0f; }
    // Milliseconds per generated node of the last compute; 0 without nodes.
    float GetAverageComputeTime() const;
    // Grows cTarget by cBox when cBox is valid.
    static void MergeExtents(OrlBox3& cTarget, const OrlBox3& cBox);
    // The generators linked from this one that may have their nodes computed by this one's unsliced
    // parallel loop as their parents finish (set by the model's walk for the coming loop; cleared by
    // InitForCompute).
    void SetAheadCandidates(std::vector<CGenerator*> vCandidates);
    // A node of this generator changed while its parent generator's loop computed it ahead.
    void NoteNodeChangedAhead();

    // The active-status pass of the model: the active flag becomes whether the "Generation:Shared:Active"
    // profile at the model's resolution (clamped to [0, 1]) is at least 0.5, marking the nodes dirty
    // when it flips; then refreshes the topological-leaf flag and clears the compute-while-hidden flag.
    // Without generation properties the active flag is left as it is. GUI thread.
    void UpdateActiveStatus();
    // Sets the topological-leaf flag: every generator linked from this one is hidden, or there is none
    // (clear without a model).
    void ComputeTopologicalLeaf();
    bool IsTopologicalLeaf() const override { return m_bTopologicalLeaf; }
    // Appends to the node cache the index of every selected generated node, ascending; the cache is not
    // emptied first.
    void UpdateNodeCache();
    // Appends to vOut the generated node of every cached index, taken modulo the current node count so
    // that the indices stay valid when the list shrank; nothing without generated nodes.
    void GetNodeCache(std::vector<CNode*>& vOut) const;
    void ClearNodeCache() { m_vNodeCache.clear(); }
    // Compute driver, hand-drawn values and resolution lock:
    // Hand-drawn nodes keep the place the user gave them; only their size scalar and sink follow the
    // "Generation:Size scalar" and "Generation:Sink" curves, evaluated on the node's parent at its start
    // percent with a random stream seeded by its cumulative seed id. Nothing without the curve. GUI thread.
    void ComputeSizeScalarsForHandDrawnNodes();
    void ComputeSinkForHandDrawnNodes();
    // The current generation algorithm's answer; false without one.
    bool ShouldStopParentFromChangingResolution() const;

    // m_bExcludedFromCompute and m_bInFinishingWalks, the compute-walk flags, are the node host's fields
    // (CNodeHost.h).

    // Raised by worker threads when a node recomputed; cleared by FinishCompute.
    std::atomic<bool> m_bNodesChanged{false};
    bool m_bRefillAll = true;
    // The nodes feed a geometry force, so they compute even while hidden.
    std::atomic<bool> m_bComputeWhileHidden{false};

    // Set by the model's active-status pass when a generator linked from this one answers
    // ShouldStopParentFromChangingResolution true.
    bool m_bResolutionLocked = false;

private:
    enum class ELoop
    {
        eSeedOrder,
        eListOrder,
        eParallel
    };
    // Milliseconds on the model's compute clock.
    double ComputeNowMs() const;
    bool IsTimeUp(double dSliceStartMs, double dModelStartMs, bool bQuantize) const;
    void RunSeedOrderLoop(OrlBox3& cExtents, bool& bChanged, double& dSliceStartMs, bool& bDone,
                          double dModelStartMs, bool bQuantize);
    void RunListOrderLoop(OrlBox3& cExtents, bool& bChanged, double& dSliceStartMs, bool& bDone,
                          double dModelStartMs, bool bQuantize);
    void RunParallelLoop(OrlBox3& cExtents, bool& bChanged, double& dSliceStartMs, bool& bDone,
                         double dModelStartMs, bool bQuantize);
    void FinishNodeLoop(bool& bChanged, bool& bDone);
    void InterruptNodeLoop();
    // The candidates whose nodes this loop may compute ahead: those whose own loop would compute them in
    // any order.
    std::vector<CGenerator*> GeneratorsComputedAhead() const;
    // The model owes a full-detail compute, so clean nodes recompute too.
    bool IsRestoringCompute() const;

    ELoop m_eLoop = ELoop::eSeedOrder;
    // Raised by a worker that changed one of this generator's nodes in the parent generator's loop; taken
    // into the changed flags when this generator's own loop finishes.
    std::atomic<bool> m_bChangedAhead{false};
    CBudgetAccount m_cBudgetAccount;
    // The model's candidates for the coming loop (SetAheadCandidates).
    std::vector<CGenerator*> m_vAheadCandidates;
    bool m_bComputeStarted = false;
    bool m_bComputeFinished = false;
    bool m_bHiddenDuringCompute = false;
    bool m_bAnyNodeChanged = false;
    bool m_bComputedForPass = false;
    bool m_bReportedForPass = false;
    int m_nResumeIndex = 0;
    int m_nThreadCount = 1;
    int m_nFirstAllowedPass = 0;
    int m_nCurrentPass = 0;
    float m_fComputeProgress = 0.0f;
    float m_fLastComputeTime = 0.0f;
    double m_dComputeStartMs = 0.0;
    float m_fAngleOffset = 0.0f;
    bool m_bTopologicalLeaf = false;
    // Indices into the generated-node list of the nodes selected when UpdateNodeCache ran.
    std::vector<unsigned int> m_vNodeCache;

public:
    // --- Batch node, shaping and per-kind hooks ----------------------------------------------------------
    // Much of what a generator does depends on its node kind, which it reaches through its template node
    // (handing it the derived properties) or through its generated nodes; where a kind does not override
    // an operation, the node base's neutral answer applies. GUI thread, except that the batch node's own
    // compute may run parallel loops of its kind.
    //
    // A batched kind (template IsBatched: batched leaves and twigs) has one batch node instead of one node
    // per location: a clone of the template, owned by the generator, set to it, and destroyed with it (or
    // replaced when a document brings another). It computes, draws, picks, exports and reports the whole
    // generator. For other kinds the batch operations do nothing and answer false.

    // The batch node of a batched kind (owned); null for other kinds.
    CNode* GetBatchNode() const override { return m_pBatchNode.get(); }

    // Whether the generator's nodes feed any geometry collection.
    bool ContributesToAnyCollections() const override { return m_bContributesToCollections; }

    // Unless hidden, for a batched kind: makes the batch node when there is none, asks for the render
    // buffers to be refilled, lets the batch node compute and keeps the milliseconds it took as the last
    // compute time. True when the batch was computed.
    bool ComputeBatch();
    // Unless hidden, when a batch node exists: refills the buffers and lets the batch node grow.
    void ComputeBatchGrowth();
    // When a batch node exists, it builds its own vertex buffers (the end of every CreateVertexBuffers).
    void BuildBatchVertexBuffers();
    // The generator is shown, its kind is batched and some generator links to it.
    bool IsActiveForBatching() const override;
    // When active for batching with a batch node: the batch node counts its polygons, primitive modes and
    // extents into both records (cAllBox and cSelectedBox grow with them).
    void UpdateBatchedStats(SModelStats& sAll, SModelStats& sSelected, OrlBox3& cAllBox,
                            OrlBox3& cSelectedBox);
    // When active for batching with a batch node: a material or mesh dropped on the generator goes to it.
    void DropMaterialOnBatch(int nMaterialId);
    void DropMeshOnBatch(int nMeshId);
    // Unless hidden, when a batch node exists: the batch node hands its meshes to the geometry (the nodes
    // of other kinds are gathered by the model's export walk).
    void GatherExportData(CTreeGeometry& cGeometry);

    // Shaping: the model recomputes these for the whole generator tree from the tree generator down.
    // The shaping flag: the generation editor draws shaped generators differently and the model consults
    // it when it deletes objects. The forced-shaping flag: the template's shape controls start shaping
    // here whatever the parent does.
    bool IsShaping() const { return m_bShaping; }
    bool IsForcedShaping() const { return m_bForcedShaping; }
    // Sets both flags from bParentShaping and the template's shape-control analysis (a control that stops
    // shaping clears it, one that forces it sets it; a kind that cannot be shaped is never shaping), then
    // passes the result on to every generator linked from this one.
    void ProcessShapingStates(bool bParentShaping);
    // The length of the longest chain of shape-influenced generators from this one down the links,
    // counting this one: with bRoot, bAllDescendants comes from the template; below the root a shape
    // control that stops shaping ends the chain with 0 and one that is a control ends it with 1, and
    // without either a chain continues only with bAllDescendants. 1 for a root without children.
    int ComputeLongestShapeChain(bool bRoot, bool bAllDescendants);

    // Collisions and instances. Nothing when hidden; active for batching: the batch node prepares the
    // collision buckets; otherwise, for a kind that supports collision, every generated node does.
    void PrepareForCollisions(std::map<OrlVec3, SBucket, OrlVec3Comparator>& mapBuckets, bool bRestore);
    // Leaf kinds only: a batched generator that is shown asks its batch node, any other every visible
    // generated node, to add its instances.
    void GetLeafInstances(std::map<std::string, std::vector<CNode::SWorldBuildingData>>& mapInstances);

    // Wind, lightmaps, hand drawing and collections.
    // The wind wizard's leaf wind group, handed to the template.
    void HandleWindWizardLeafWindGroup(int nGroup, bool bFlag);
    // The branch wind level of the first valid generated node (-1 for a kind without wind levels); 0 when
    // no node is valid.
    int GetWindLevel() const;
    // The template resets the lightmap scalars among the derived properties.
    void ResetLightmapScalars();
    // Sets m_bHandDrawn; switching it on also switches "Forces:Allow forces" off and lets the template
    // react. Switching it off changes nothing else.
    void SetHandDrawn(bool bHandDrawn);
    // Not for the tree generator: marks the parents' node children dirty, then every generated node drops
    // its free-hand data and stops being hand drawn.
    void ClearFreehand();
    // Appends the ids of the collections the generator belongs to, in group order.
    void GetCollectionIds(std::vector<int>& vIds) const override;
    // Switches on every membership of collection nId.
    void EnableCollection(int nId);

    // The current generation algorithm's hooks for the property bar; null or nothing without one. Fewer
    // and More then let the application refresh the node manipulators, the view and the property bars.
    CSplineProperty* GetJumbleProperty() const;
    CSplineProperty* GetSpreadProperty() const;
    void Fewer();
    void More();

    // The template node resets the wind-weight properties among the derived properties, then the nodes
    // are marked dirty. Nothing without a template.
    void ResetWindWeights();

    bool m_bShaping = false;
    bool m_bForcedShaping = false;
    // ComputeLongestShapeChain(true, false) - 1, written by the model's active-status pass.
    int m_nShapeChainDepth = 0;

    bool m_bContributesToCollections = false;

private:
    // Makes the batch node a clone of cTemplate set to this generator, replacing any earlier one; false
    // (and the batch node kept) when the kind cannot clone.
    bool AdoptBatchNodeFrom(const CNode& cTemplate);
    // The batch node when the generator is active for batching; null otherwise.
    CNode* ActiveBatchNode() const;

    std::unique_ptr<CNode> m_pBatchNode;

    // The generator's collection memberships ("Generation:Collections:"), rebuilt with the mesh list.
    std::vector<SCollectionGroup> m_vCollectionGroups;

public:
    // --- Render buffers and picking ----------------------------------------------------------------------
    // The generator gathers its nodes' skins into one CTreeBuffer per (render stage, material) of each
    // pass of each level of detail, and draws, picks and counts through them. GUI thread with the
    // OpenGL context current for drawing; filling and counting need no context.
    using ERenderStage = int;
    // An index list into one record's vertices (selection, hover or the node under the cursor), with
    // its GPU index buffer (0 until uploaded) and the bones and proxies of the nodes in it.
    struct SIndexList
    {
        std::vector<unsigned int> m_vIndices;
        unsigned int m_uiIndexBuffer = 0;
        unsigned int m_uiBones = 0;
        unsigned int m_uiProxies = 0;
    };
    // Ordered by render stage first, material second.
    struct SRenderKey
    {
        ERenderStage m_eRenderStage = 0;
        unsigned int m_uiMaterialId = 0;
        bool operator<(const SRenderKey& sOther) const
        {
            return m_eRenderStage != sOther.m_eRenderStage ? m_eRenderStage < sOther.m_eRenderStage
                                                           : m_uiMaterialId < sOther.m_uiMaterialId;
        }
    };
    // One buffer of one key with its highlight lists. The index range of every skin added is kept so
    // that the highlight lists can be built from the nodes' skins. Frees its GPU index buffers (with a
    // current context) when destroyed.
    struct SRenderData
    {
        SRenderData() : m_cBuffer(1024, 1024) {}
        ~SRenderData();
        SRenderData(const SRenderData&) = delete;
        SRenderData& operator=(const SRenderData&) = delete;

        CTreeBuffer m_cBuffer;
        SIndexList m_sSelected;
        SIndexList m_sHover;
        SIndexList m_sNode;
        // Set while drawing for picking; all ones when the record was not drawn for picking.
        unsigned int m_uiPickId = ~0u;
        int m_nPartCode = -1;
        std::map<const CSkin*, std::pair<unsigned int, unsigned int>> m_mapSkinRanges;
    };
    using SRenderPass = std::map<SRenderKey, std::unique_ptr<SRenderData>>;

    // Finds or makes the record of (eStage, uiMaterialId) in pass nPass of level nLod and adds the skin
    // (when it has vertices) with nPickIndex, the part code and the counters. The level and pass must
    // exist (CreateVertexBuffers makes them); otherwise nothing happens and a warning is printed. Node
    // kinds call it from FillTreeBuffers, on the thread that fills the pass.
    virtual void ContributeSkinToBuffer(ERenderStage eStage, int nPickIndex, int nPartCode, int nLod,
                                        int nPass, unsigned int uiMaterialId, CSkin* pSkin,
                                        unsigned int uiProxyCount, unsigned int uiBoneCount,
                                        unsigned int uiCountC) override;
    // The buffer of level nLod that holds the skin, with the skin's range [first, end) of that buffer's
    // indices; null when no buffer of the level holds it (ranges are forgotten when a buffer is emptied).
    const CTreeBuffer* FindSkinBuffer(const CSkin* pSkin, int nLod, unsigned int& uiFirst,
                                      unsigned int& uiEnd) const override;
    // Refills level nLod from the generated nodes when the rebuild-buffers flag is set; the flag is
    // cleared once nLod reaches nLodCount - 1. The buffers hold the vertices as BuffersHoldVertices says;
    // a level's records made for the other choice are emptied and filled again whole.
    void CreateVertexBuffers(int nLod, int nLodCount, bool bKeepBuffers);
    // Whether the render buffers hold a copy of the vertices: the model's answer, always without one.
    bool BuffersHoldVertices() const;
    // Resizes to nLodCount empty levels when that number changed (freeing everything), else empties
    // every buffer keeping its GPU objects; sets the rebuild-buffers and edited-in-edit-mode flags.
    void ClearVertexBuffers(int nLodCount);
    // Frees every record with its GPU objects and empties the levels.
    void ClearTreeBuffers();
    // Draws level nLod by draw type; true when a stage of a later layer was skipped (type 0). For
    // picking (type 3) every record drawn takes the next value of uiPickCounter as its pick identifier.
    bool Draw(EDrawType eType, int nLod, int nLayer, unsigned int& uiPickCounter, bool bTranslucentPass);
    void DrawTreeBufferForStage(EDrawType eType, ERenderStage eStage, SRenderData* pData,
                                unsigned int& uiPickCounter);
    void DrawTreeBufferForStageInRange(EDrawType eType, ERenderStage eStage, SRenderData* pData,
                                       const SIndexList& sList);
    // The selected-index lists (selected nodes and pNode) and node-index lists (pNode) of level nLod.
    void RebuildNodeBuffers(int nLod, CNode* pNode);
    void ClearNodeBuffers(int nLod);
    // The hover-index lists: pNode's skins when it is one of this generator's nodes; the whole
    // generator is highlighted when pHovered is this generator.
    void RebuildHoverBuffers(int nLod, CNode* pNode, CGenerator* pHovered);
    void ClearHoverBuffers(int nLod);
    // The material and part code of the record that was drawn with pick identifier uiPickId; false
    // when there is none (a hidden generator, or the identifier all ones, which no record drawn has).
    bool UsedBufferIndex(int nLod, unsigned int uiPickId, unsigned int& uiMaterialId, int& nPartCode);
    // The generated node under pixel (nX, nY) of the current framebuffer within the record drawn with
    // uiPickId; null when none. Draws into the current framebuffer's pixel (nX, nY) only.
    CNode* PickNode(int nLod, unsigned int uiPickId, int nX, int nY);
    void AssembleNodesForPicking(std::vector<OrlDisplayObject*>& vObjects);
    // Empties the extents of every buffer of level nLod (not for a sub-division cage kind).
    void PrepareForStats(int nLod);
    // Counts level nLod into the model's statistics (see CTreeModel::SStats) and sets the polygon count.
    void UpdateStats(int nLod, SModelStats& sAll, SModelStats& sSelected);
    void CollectRenderBuffersForAO(std::vector<CTreeBuffer*>& vBuffers, std::vector<int>& vMaterials,
                                   std::vector<bool>& vLeaves);
    // Clears the geometry-contributed mark of every generated node.
    void MarkNodeGeometryAsUnreported();
    int GetPolygonCount() const { return m_nPolygonCount; }
    // The polygons of the skins that the generated nodes render at level nLod (a skin's quads where it
    // has them, else its triangles), asked of the nodes themselves: the same whether or not the render
    // buffers were filled. 0 for a hidden generator.
    std::size_t CountSkinPolygons(int nLod) const;
    // The passes of each level (one per level after CreateVertexBuffers).
    const std::vector<std::vector<SRenderPass>>& GetRenderPasses() const { return m_vRenderPasses; }

    // Asks every generated node, and its ancestor nLevels up, for its rendered skins of level nLod (the
    // answers are not kept), then finishes every buffer of that level's passes. Nothing else for a level
    // without buffers. GUI thread.
    void SetNodePercents(int nLod, int nLevels);

    // The render buffers must be refilled.
    std::atomic<bool> m_bRebuildVertexBuffers{true};
    void RequestRebuildVertexBuffers() override { m_bRebuildVertexBuffers.store(true); }

    // The selected bit as the model's last RememberSelectedGenerators found it.
    bool m_bRememberedSelection = false;

    // The whole generator is hovered.
    bool m_bHoverHighlight = false;
    std::vector<std::vector<SRenderPass>> m_vRenderPasses;
    // Set while CreateVertexBuffers fills the records: the skins are added pending, and their vertices
    // copied on the team once every node has contributed.
    bool m_bPendingSkinCopies = false;
    int m_nPolygonCount = 0;

private:
    // The stage's enable mask shares a bit with the model's active stages (stages the model does not
    // know are drawn).
    bool IsStageActive(int nStage) const;
    // The stage's draw-flag mask shares a bit with the model's draw flags (stages the model does not
    // know are drawn); Draw skips the others.
    bool IsStageInDrawFlags(int nStage) const;
    void DrawRecordByType(EDrawType eType, int nStage, unsigned int uiMaterialId, SRenderData* pData,
                          unsigned int& uiPickCounter, int nEditMode);
    // Stage shaders and materials: the stage's shader of one kind through the installed stage drawing, and
    // the record's material (the neutral branch material for the neutral branch stage) through the model.
    void BindStageShader(int nStage, int eKind);
    void ApplyRecordMaterial(int nStage, unsigned int uiMaterialId, bool bNeutralBranch);
    // Appends the index ranges of pNode's rendered skins to each record's list pList (and pSecondList
    // when given), with the node's bones and proxies counted once.
    void AddNodeSkinsToLists(int nLod, CNode* pNode, SIndexList SRenderData::*pList,
                             SIndexList SRenderData::*pSecondList);
    void UploadLists(int nLod, SIndexList SRenderData::*pList);
    void ClearLists(int nLod, SIndexList SRenderData::*pList);
    // The record of level nLod drawn with pick identifier uiPickId (its key in ppKey); null when none.
    SRenderData* FindPickedRecord(int nLod, unsigned int uiPickId, const SRenderKey** ppKey);

public:
    // --- Selection ---------------------------------------------------------------------------------------
    // Selects or deselects the generator; when the template's kind reacts to selection, every generated
    // node is told the new state.
    void Select(bool bSelect) override;
    // True when the template is a sub-division cage, or when the kind can be a sub-division node and the
    // generator has no nodes or one of its nodes is a sub-division node.
    bool AffectsSubD() const;
    // Grows cBox by the extents of every generated node whose extents are valid.
    void AddToExtents(OrlBox3& cBox) const;

    // Selects or deselects every generated node.
    void SelectGeneratedNodes(bool bSelect);
    // Selects exactly the generated nodes that carry node edits; the others are deselected.
    void SelectNodesWithEdits();
    // Every hidden generated node is shown and selected.
    void SelectAndRevealHiddenNodes();
    // When some generated node is selected: the node cache becomes the list indices of the selected nodes
    // and the generator is selected. Otherwise the generator is deselected and the cache is kept.
    void SelectIfAnyGeneratedNodesAreSelected();
    // For a selected generator with nodes: selects the node at each cached index (modulo the node count),
    // then deselects the generator. With SelectIfAnyGeneratedNodesAreSelected this carries a node
    // selection across a switch from node editing to generator editing and back.
    void SwitchToNodeEditingMode();

    // At least one generated node was in the model's last collected selection.
    bool m_bHasSelectedNodes = false;
    // Not saved. The generation editor draws the generator as a ghost under the mouse while it is in the
    // editor's drag set.
    bool m_bBeingDragged = false;
    // Not saved. The icon image is the kind's own (BindGeneratorIconTexture); cleared, the editor shows
    // its default image.
    bool m_bHasIconTexture = true;
    // Draws with the ghost setting and cannot be picked; written by the model's ghosting.
    bool m_bGhosted = false;

    // --- Visibility --------------------------------------------------------------------------------------
    // Hiding a generator keeps its nodes; a hidden generator draws nothing. A change of the hidden state
    // refills the render buffers and marks the nodes dirty, so that they come back computed; hiding a
    // hidden generator again changes nothing.
    void Hide(bool bHide) override;
    // The framework's toggle and a buffer refill; a stitch kind's nodes are marked dirty too.
    void ToggleHidden() override;
    // HideAllNodes hides every generated node; ShowAllNodes shows every generated node and clears its
    // isolate-hidden state. Both do nothing for the tree generator and run a static parallel loop over
    // the node list, each iteration touching one node. GUI thread.
    void HideAllNodes();
    void ShowAllNodes();

    // Remember the hidden state, and later hide or show the generator as remembered.
    void SaveHiddenStates();
    void RestoreHiddenStates();
    // Every generated node not in setKeep is recorded for undo ("compute focus") and hidden.
    void FocusOnNodes(const std::set<CNode*>& setKeep);

private:
    bool m_bSavedHidden = false;

public:
    // --- Generator icon ----------------------------------------------------------------------------------
    // The generation editor shows each generator as an icon: it sets target positions, then samples the
    // icon position and opacity with its animation fraction t in [0, 1] each frame. Collapsing a
    // generator folds its subtree into its icon (the descendants fade out and move there); fading ends by
    // itself once t reaches 1. GUI thread, except where said.

    // With bImmediately the icon jumps to vecPosition first; then an animated move runs from the icon's
    // current position to vecPosition.
    void SetGenIconPosition(const OrlVec2& vecPosition, bool bImmediately);
    // start + (target - start) * t per component; stored as the icon's current position.
    OrlVec2 GetGenIconPosition(float fT);
    // The position the icon moves to, without touching the current one.
    const OrlVec2& GetGenIconTarget() const { return m_vecIconTarget; }
    // For a generator with children (links out of it in its model): flips m_bCollapsed and collapses or
    // expands every child towards the icon position at t. Without children nothing changes.
    void ToggleCollapsed(float fT);
    // Collapse: the icon fades out (unless already hidden by a collapse), is hidden by the collapse and
    // moves (animated) to vecPosition; the children follow. Expand: the icon fades in when it was hidden
    // by a collapse and jumps to vecPosition; the children follow unless this generator is collapsed
    // itself.
    void Collapse(bool bCollapse, const OrlVec2& vecPosition, float fT);
    // For a collapsed generator, every descendant moves (animated) to this icon's position at t; then
    // each child does the same for its own subtree.
    void CleanUpCollapsedIconPositions(float fT);
    // The icon's opacity: 1 shown, 0 hidden, 1 - (1 - t)^1.5 fading in, (1 - t)^1.5 fading out. At t >= 1
    // a fade ends: fading in becomes shown, fading out becomes hidden. An unknown fade policy prints an
    // internal error naming the generator and gives 1.
    float GetFadeValue(float fT);

    // The user's icon colours when set, else the template kind's defaults for the derived properties
    // (white foreground, zero background without a template). A user colour cannot be cleared.
    OrlVec4 GetForegroundIconColor() const;
    OrlVec4 GetBackgroundIconColor() const;
    void SetForegroundIconColor(const OrlVec4& vecColor);
    void SetBackgroundIconColor(const OrlVec4& vecColor);
    // The template kind binds its icon texture; without a template an internal error names the
    // generator.
    virtual void BindGeneratorIconTexture();

private:
    OrlVec2 m_vecIconTarget{0.0f, 0.0f};
    OrlVec2 m_vecIconStart{0.0f, 0.0f};
    OrlVec2 m_vecIcon{0.0f, 0.0f};

public:
    // --- Selection string and reports --------------------------------------------------------------------
    // The template kind's selection string (its type for kinds without one); empty without a template.
    // Generators that answer the same string count as alike.
    std::string GetSelectionString() const;
    // The node-count text written on links: a batched kind's batch-count message, else the number of
    // generated nodes with comma thousands separators (1,234,567).
    std::string GetFrequencyMessage() const;
    // A node count as GetFrequencyMessage writes it.
    static std::string FrequencyText(unsigned int uiCount);
    // Prints "\t<name>,\t<n> nodes (<v> visible)\n" to the console.
    void PrintReport() const;
    // Formats its arguments and discards the text; it produces no output.
    void Debug(const char* szFormat, ...) ORL_PRINTF_FORMAT(2, 3);
};
