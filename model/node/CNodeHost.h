#pragma once
// CNodeHost and CNodeModelHost: what a node asks of its generator and of its generator's model while it
// computes, draws, loads and exports. The generator answers CNodeHost and hands out its model's
// CNodeModelHost; the node kinds reach both through the node (CNode::GetHost, CNode::GetModelHost,
// CNode::HostOf for another generator), so that a kind names these interfaces and never the generator's
// or the model's class. The members keep the names of the generator's and the model's own members that
// answer them.
//
// Threading: what a compute reads (assets, wind state, timeline, resolution, vertex-colour and quad
// settings, derived properties) may be asked from the worker thread that computes the node; the rest
// belongs to the GUI thread, as the answering member says.

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class CAssets;
class CControlPoint;
class CFan;
class CForceGroup;
class CGenerator;
class CLink;
class CNode;
class CRandom;
class CSkin;
class CSplineProperty;
class CTreeBuffer;
class OrlLight;
class OrlMatrix3;
class OrlMatrix4;
class OrlVec3;
class OrlVec4;
class OrlBezierSpline;
class OrlProperty;
struct SDebugMark;
struct SDegradation;
struct SLightingData;
struct SMessageReporterObject;
struct SLocation;
struct SMeshInfo;
struct SPropertyRec;
struct SRayHitLocation;
struct STimelineData;
struct SUvAwareMaterial;

namespace Dravolith
{
class CWindStateMgr;
}

// Model-message numbers of the message catalogue; -1 withdraws an object's messages.
enum EMessage : int;

// What a node asks of the model of its generator; the model implements it.
class CNodeModelHost
{
public:
    CNodeModelHost() = default;
    CNodeModelHost(const CNodeModelHost&) = delete;
    CNodeModelHost& operator=(const CNodeModelHost&) = delete;

    // --- Assets and wind ---
    virtual CAssets* GetAssets() = 0;
    // Hands the changed roughness assets on (see CTreeModel::RoughnessAssetsChanged).
    virtual void RoughnessAssetsChanged(bool bGenerators, bool bStartNode, bool bRedraw) = 0;
    virtual Dravolith::CWindStateMgr& GetWindStateMgr() = 0;
    virtual const Dravolith::CWindStateMgr& GetWindStateMgr() const = 0;
    // The surface roughness of material nMaterialId of the source at (fU, fV).
    virtual float GetCompositeRoughness(int nSource, int nMaterialId, float fU, float fV) const = 0;
    // The mesh a mesh-based kind draws while its own mesh asset is missing.
    virtual const SMeshInfo& GetDefaultMesh() const = 0;

    // --- The settings a compute reads ---
    virtual const STimelineData& GetTimelineData() const = 0;
    virtual float GetResolution() const = 0;
    virtual bool ComputeVertexColors() const = 0;
    virtual bool UseQuadsOnBranchesAndCaps() const = 0;
    virtual bool UseQuadsOnFrondsAndMeshes() const = 0;
    virtual bool UseQuadsOnSubdivision() const = 0;
    virtual int GetComputeThreadCount() const = 0;
    // The number of levels of detail, at least 1, and whether levels of detail are on with more than one.
    virtual int GetNumLods() const = 0;
    virtual bool HasSeveralLevelsOfDetail() const = 0;
    // The model's "hint" draw flags (m_nHintFlags) and whether an ambient-occlusion render is asked for.
    virtual int GetHintFlags() const = 0;
    virtual bool IsAmbientOcclusionRequested() const = 0;
    virtual const SMeshInfo& GetDefaultLeafMesh() const = 0;

    // --- Computing ---
    // Asks for a compute (any thread); whether a compute walk is under way.
    virtual void NeedsCompute() = 0;
    virtual bool IsComputing() const = 0;
    // The running compute is degraded (interactive editing): placements thin out.
    virtual bool IsDegradedCompute() const = 0;
    virtual bool FixWinding() const = 0;
    // The running compute's interactive-degradation record (m_sDegradation).
    virtual const SDegradation* GetDegradation() const = 0;
    // The model's results are stale as a whole (see CTreeModel::Invalidate); the quantized compute under
    // way starts again (see CTreeModel::BreakQuantizedCompute). GUI thread.
    virtual void Invalidate() = 0;
    virtual void BreakQuantizedCompute() = 0;

    // --- The node tree and its control points (GUI thread) ---
    virtual CNode* GetStartNode() const = 0;
    virtual CNode* GetHelperNode() const = 0;
    // Every generator of the model, in the model's order.
    virtual const std::vector<CGenerator*>& GetGenerators() const = 0;
    // The first generator whose template node is a start node; null when none.
    virtual CGenerator* GetStartGenerator() const = 0;
    // Appends the sources of the links into pGenerator (its parents), in link order.
    virtual void GetAllGeneratorsLinkedTo(const CGenerator* pGenerator,
                                          std::vector<CGenerator*>& vOut) const = 0;
    // Removes the control points of pNode (every one for null), see CTreeModel::KillControlPoints.
    virtual void KillControlPoints(CNode* pNode, bool bForce) = 0;
    virtual void KillControlPointsNow(CNode* pNode, bool bForce) = 0;
    // The node's control points go at the next draw unless it is selected again (see CTreeModel).
    virtual void SetControlPointKillCandidate(CNode* pNode) = 0;
    // Turns the node, respectively every node of the generator, into a hand-drawn one (see CTreeModel).
    virtual bool ConvertNodeToHandDrawn(CNode* pNode, bool bUseState, bool bState, bool bKeepFlag) = 0;
    virtual void ConvertGeneratorToHandDrawn(CGenerator* pGenerator) = 0;
    virtual void QueueControlPointUpdate(CNode* pNode) = 0;
    // Hands the point to the model's list; the point the list keeps.
    virtual CControlPoint* AddControlPoint(std::unique_ptr<CControlPoint> pPoint) = 0;
    virtual CFan* GetFan() const = 0;

    // --- Internal templates (GUI thread) ---
    // Adds the generators of an internal template file to the model's document (see
    // CTreeModel::AddInternalTemplate); the top generator added, null when none.
    virtual CGenerator* AddInternalTemplate(const std::string& strFile, bool bLinkToTree) = 0;
    // The children of pGenerator in link order, then each child's subtree (see CTreeModel).
    virtual void GetAllDescendantsOf(CGenerator* pGenerator, std::vector<CGenerator*>& vOut) const = 0;
    // The asset library's state joins the open undo step of that label (CTreeDocument::AddAssetsToUndoBuffer);
    // nothing without a document.
    virtual void AddAssetsToUndoBuffer(const std::string& strLabel) = 0;
    // Links pTarget below pSource in this model (CObjectManager::NewLink); the new link, null for none.
    virtual CLink* NewLink(CGenerator* pSource, CGenerator* pTarget) = 0;

    // --- Drawing ---
    // The draw flag that shows the selected nodes' vertex frames.
    static constexpr unsigned int c_uiDrawFrames = 0x100;
    virtual unsigned int GetDrawFlags() const = 0;
    virtual OrlLight* GetLight() const = 0;
    // The level of detail drawn; the orientation that cards face.
    virtual int GetDrawLod() const = 0;
    virtual const OrlMatrix4& GetCardOrientation() const = 0;
    // The window hides its overlays; stitch nodes are selected; a selection reaches the sub-division
    // cages.
    virtual bool AreOverlaysHidden() const = 0;
    virtual bool AreStitchNodesSelected() const = 0;
    virtual bool DoesSelectionAffectSubD() const = 0;
    // Makes a shader of stage nStage current, and ends it (see CTreeModel::StartShader).
    virtual void StartShader(int nStage, bool bDepth, bool bSolid, bool bSecondSolid) = 0;
    virtual void StopShader(int nStage, bool bFlag) = 0;
    virtual bool ApplyMaterialAsset(unsigned int uiMaterialId, bool bAlternate = false, bool bFirst = false,
                                    bool bSecond = false, bool bThird = false) = 0;
    virtual void StopHighlighting() = 0;
    virtual void SetSolidColor(const OrlVec4& vecColour) = 0;
    // The display lists are cleared on the next draw (m_bClearDisplayLists).
    virtual void RequestClearDisplayLists() = 0;
    // The global lighting of leaves and fronds, as the scene's light set it.
    virtual const SLightingData& GetGlobalLighting() const = 0;
    // Appends a copy of a mark that a force leaves during a compute; any thread.
    virtual void AddForceDebugMark(const SDebugMark& sMark) = 0;
    // The point of the model's projectors closest to vecPoint; false without projectors.
    virtual bool FindClosestPointOnProjectors(const OrlVec3& vecPoint, OrlVec3& vecOut) const = 0;

protected:
    ~CNodeModelHost() = default;
};

// What a node asks of its generator; the generator implements it.
class CNodeHost
{
public:
    CNodeHost() = default;
    CNodeHost(const CNodeHost&) = delete;
    CNodeHost& operator=(const CNodeHost&) = delete;

    // The generator's model; null while the generator belongs to none.
    virtual CNodeModelHost* GetModelHost() const = 0;

    // --- The generator in its tree ---
    virtual const std::string& GetName() const = 0;
    virtual std::uint64_t GetSerial() const = 0;
    virtual int GetLevel() const = 0;
    virtual bool IsHidden() const = 0;
    virtual bool IsSelected() const = 0;
    virtual bool IsTopologicalLeaf() const = 0;
    virtual bool IsTreeGenerator() const = 0;
    virtual bool IsHiddenDuringCompute() const = 0;
    // Selects or deselects the generator (see CGenerator::Select).
    virtual void Select(bool bSelect) = 0;
    // Renames, re-levels, hides or shows the generator (see CGenerator and OrlBase).
    virtual bool SetName(const std::string& strName) = 0;
    virtual void SetLevel(int nLevel) = 0;
    virtual void Hide(bool bHide) = 0;
    // True when pGenerator stands below the generator (see CGenerator::IsAncestorOf).
    virtual bool IsAncestorOf(const CGenerator* pGenerator) const = 0;
    // Whether generators hang below this one (m_bHasDescendants), and whether it contributes to any
    // collection (see CGenerator::ContributesToAnyCollections).
    virtual bool HasDescendants() const = 0;
    virtual bool ContributesToAnyCollections() const = 0;
    // Marks the generator as linked once (m_bEverBeenLinked).
    virtual void SetEverBeenLinked(bool bLinked) = 0;
    // The generator's state joins the open undo step of that label (OrlSysApp::AddToUndoBuffer).
    virtual void AddToUndoBuffer(const std::string& strLabel, bool bCreated) = 0;
    // The generator's buffers are rebuilt, and the nodes of the parent generators make their children
    // again (see CGenerator::MarkAsDirty, CGenerator::MarkParentGeneratorNodeChildrenAsDirty).
    virtual void MarkAsDirty() = 0;
    virtual void MarkParentGeneratorNodeChildrenAsDirty() = 0;
    // The vertex buffers are rebuilt on the next draw (m_bRebuildVertexBuffers); any thread.
    virtual void RequestRebuildVertexBuffers() = 0;
    // Hands the message on to the generator's reporter (CMessageReporter::ReportNew); any thread.
    virtual void ReportNew(EMessage eId, SMessageReporterObject* pObject) = 0;
    // Keeps the click place that a node of the generator was last given.
    virtual void RememberLastClickPlaceID(int nId) = 0;
    // The generator's compute state: active, left out of the running compute, taking part in the
    // finishing walks, its resolution locked, and the length of the shaping chain it stands in. The two
    // flags below are read on every node of the model's walks, so they are the host's own fields.
    virtual bool IsActive() const = 0;
    bool IsExcludedFromCompute() const { return m_bExcludedFromCompute.load(); }
    bool IsInFinishingWalks() const { return m_bInFinishingWalks; }
    virtual bool IsResolutionLocked() const = 0;
    virtual int GetShapeChainDepth() const = 0;
    virtual CNode* GetTemplateNode() const = 0;
    virtual const std::vector<CNode*>& GetNodes() const = 0;
    virtual unsigned int GetNumGeneratedNodes() const = 0;
    // The batch node of a batched kind's generator; null for none.
    virtual CNode* GetBatchNode() const = 0;

    // --- Properties ---
    // The generator's values onto the nodes (see CGenerator::ComputeValuesForNodes). GUI thread.
    virtual void ComputeValuesForNodes(const std::vector<CNode*>& vNodes, bool bForcesChanged,
                                       bool bAllValues, int nThreads = 0) = 0;
    // The generator's values onto one node (see CGenerator::ComputeNodeValues).
    virtual void ComputeNodeValues(CNode* pNode, bool bForcesChanged, bool bAllValues) = 0;
    // The season's material and mesh of record nRecord for pNode (see CGenerator::GetSeasonMaterialForNode).
    virtual void GetSeasonMaterialForNode(CNode* pNode, int nRecord, int& nMaterial, int& nMesh, bool bQuiet,
                                          int* pUvArea) = 0;
    virtual OrlProperty* GetDerivedProperty(unsigned int uiIndex) const = 0;
    // The generator's own property of that name (OrlPropertyContainer::GetProperty); null for none.
    virtual OrlProperty* FindProperty(const std::string& strName) const = 0;
    virtual const std::vector<OrlProperty*>& GetDerivedProperties() const = 0;
    virtual OrlBezierSpline* GetProfileCurveForDerivedProperty(unsigned int uiIndex) = 0;
    virtual const std::vector<SPropertyRec>& GetPropertyRecs() const = 0;
    virtual int GetGenerationSeed() const = 0;
    virtual int GetSeedValue(unsigned int uiIndex) const = 0;
    // The curves' values as CGenerator's members of these names compute them.
    virtual float EvaluateGenerationGreenCurve(CNode* pParent, CSplineProperty* pCurve, CRandom* pRandom,
                                               float fX, float fY, float fOffset) = 0;
    virtual float EvaluateGenerationGreenCurve(CNode* pParent, CSplineProperty* pCurve, CRandom* pRandom,
                                               float fX, float fY, float fOffset, int nGenerationSeed) = 0;
    virtual float EvaluatePruneCurve(CNode* pParent, CSplineProperty* pCurve, float fX) = 0;
    virtual float EvaluateFirstLevelParentCurve(int nRecord, float fX) = 0;
    virtual float EvaluateFirstLevelForceParentCurve(unsigned int uiGroup, float fX) = 0;
    // Appends the generator's locations on pParent (see CGenerator::FillLocationVector).
    virtual bool FillLocationVector(unsigned int uiSeed, std::vector<SLocation>& vLocations,
                                    float fParentSize, CNode* pParent, bool bFromBatch) = 0;
    // The ray hit that placed node i of a ray placement; false without one.
    virtual bool GetRayPlacedHit(int i, SRayHitLocation& sOut) const = 0;
    // Every material that group nRecord can give pNode (see CGenerator::GetAllMaterialsForProperty).
    virtual void GetAllMaterialsForProperty(int nRecord, CNode* pNode, std::vector<SUvAwareMaterial>& vOut,
                                            bool bUvSelector) = 0;
    // Replaces material nOldId by nNewId in the generator's material rows (see CGenerator).
    virtual void ReplaceMaterialId(int nOldId, int nNewId, int nIndex, bool bAllRows, bool bAddRow) = 0;
    // Sets the roughness map of the derived property at nIndex (see CGenerator::ReplaceRoughnessId).
    virtual void ReplaceRoughnessId(int nNewId, int nIndex) = 0;
    // The generator's size-scalar, sink and pruning curves (null while it has none).
    virtual CSplineProperty* GetSizeScalarCurve() const = 0;
    virtual CSplineProperty* GetSinkCurve() const = 0;
    virtual CSplineProperty* GetPruningCurve() const = 0;
    virtual bool UsesMeshAlignment() const = 0;
    virtual bool ComputeMeshAlignAxis(OrlVec3& vecAxis, const OrlVec3& vecNormal, const OrlVec3& vecBinormal,
                                      const OrlVec3& vecTangent, const OrlMatrix3& matOrientation) const = 0;

    // --- Forces, masks and collections ---
    virtual bool AreForcesAllowed() const = 0;
    virtual const std::vector<CForceGroup>& GetForceGroups() const = 0;
    virtual int GetForceBehaviorIndex(std::size_t uiIndex) const = 0;
    virtual void GetMasks(std::vector<unsigned int>& vMasks) const = 0;
    // Whether GetMasks would add any mask; asked for each spot, so a host may answer without gathering.
    virtual bool HasMasks() const
    {
        std::vector<unsigned int> vMasks;
        GetMasks(vMasks);
        return !vMasks.empty();
    }
    virtual void GetCollectionIds(std::vector<int>& vIds) const = 0;
    virtual bool IsActiveForBatching() const = 0;

    // --- Render buffers ---
    // Adds the skin to the record of (nStage, uiMaterialId) in pass nPass of level nLod (see
    // CGenerator::ContributeSkinToBuffer); node kinds call it from FillTreeBuffers.
    virtual void ContributeSkinToBuffer(int nStage, int nPickIndex, int nPartCode, int nLod, int nPass,
                                        unsigned int uiMaterialId, CSkin* pSkin, unsigned int uiProxyCount,
                                        unsigned int uiBoneCount, unsigned int uiCountC) = 0;
    // The buffer of level nLod that holds the skin and the skin's index range in it; null for none.
    virtual const CTreeBuffer* FindSkinBuffer(const CSkin* pSkin, int nLod, unsigned int& uiFirst,
                                              unsigned int& uiEnd) const = 0;

    // Held out of computation: its nodes are neither computed nor drawn.
    std::atomic<bool> m_bExcludedFromCompute{false};
    // Whether the model's bone and wind-anchor walks visit this generator's nodes; the model sets it
    // before the walks (CNode::BuildsBonesOrWindAnchor).
    bool m_bInFinishingWalks = true;

protected:
    ~CNodeHost() = default;
};
