/*
 * Answers a node's questions with fixed values or public fields, so that the node's own arithmetic
 * runs with no document behind it. A node asks the generator stub first and gets from GetModelHost
 * to the model stub, where it reads resolution, wind, mesh and lighting. Getters that return
 * references hand out the field itself, so a change a test makes between two calls shows in the
 * next one. Calls that would change a document do nothing, apart from SetName and two counters
 * that a test reads afterwards.
 */
#pragma once
// A node host of a test's own, for a kind that computes without a generator or a model: CStubModelHost
// answers what a node asks of its model and CStubNodeHost what it asks of its generator, each from plain
// fields a test sets (the rest answer "none": no assets, no nodes, no curves, nothing selected). A test
// hands a node the generator host through CNode::SetHost; the generator host names the model host.
#include "model/generator/CForceGroup.h"
#include "model/node/CNodeHost.h"
#include "model/node/SLightingData.h"
#include "model/node/SPropertyRec.h"
#include "model/node/STimelineData.h"

#include "assets/SMeshInfo.h"
#include "framework/OrlMatrix.h"
#include "scene/CWindStateMgr.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace dvtest
{
// Holds the objects it refers to, so the references it returns stay valid just as long as the host
// does. Pointer answers are null, out parameters keep what the caller put in them, and lists
// passed in are neither cleared nor filled.
class CStubModelHost : public CNodeModelHost
{
public:
    CAssets* GetAssets() override { return nullptr; }
    void RoughnessAssetsChanged(bool, bool, bool) override {}
    // Both overloads return the same object, so a change made through this one shows in the const
    // one too.
    Dravolith::CWindStateMgr& GetWindStateMgr() override { return m_cWind; }
    const Dravolith::CWindStateMgr& GetWindStateMgr() const override { return m_cWind; }
    float GetCompositeRoughness(int, int, float, float) const override { return 0.0f; }
    const SMeshInfo& GetDefaultMesh() const override { return m_sMesh; }
    const STimelineData& GetTimelineData() const override { return m_sTimeline; }
    float GetResolution() const override { return m_fResolution; }
    bool ComputeVertexColors() const override { return false; }
    bool UseQuadsOnBranchesAndCaps() const override { return m_bQuadsOnBranchesAndCaps; }
    bool UseQuadsOnFrondsAndMeshes() const override { return false; }
    bool UseQuadsOnSubdivision() const override { return false; }
    int GetComputeThreadCount() const override { return 1; }
    // One level, which is why HasSeveralLevelsOfDetail answers false and GetDrawLod answers 0, the
    // one valid index. The three answers must keep agreeing if one of them changes.
    int GetNumLods() const override { return 1; }
    bool HasSeveralLevelsOfDetail() const override { return false; }
    int GetHintFlags() const override { return 0; }
    bool IsAmbientOcclusionRequested() const override { return false; }
    // The same object that GetDefaultMesh returns: a test cannot give leaves a mesh of their own,
    // and a change to m_sMesh shows through both.
    const SMeshInfo& GetDefaultLeafMesh() const override { return m_sMesh; }
    // Counts the request and runs nothing, so IsComputing stays false. Two requests in a row add
    // 2, since nothing merges them; Invalidate is not counted.
    void NeedsCompute() override { ++m_nComputeRequests; }
    bool IsComputing() const override { return false; }
    bool IsDegradedCompute() const override { return false; }
    bool FixWinding() const override { return false; }
    const SDegradation* GetDegradation() const override { return nullptr; }
    void Invalidate() override {}
    void BreakQuantizedCompute() override {}
    CNode* GetStartNode() const override { return nullptr; }
    CNode* GetHelperNode() const override { return nullptr; }
    // Filling m_vGenerators changes this answer alone: GetStartGenerator stays null and the calls
    // that collect generators still add none.
    const std::vector<CGenerator*>& GetGenerators() const override { return m_vGenerators; }
    CGenerator* GetStartGenerator() const override { return nullptr; }
    void GetAllGeneratorsLinkedTo(const CGenerator*, std::vector<CGenerator*>&) const override {}
    void KillControlPoints(CNode*, bool) override {}
    void KillControlPointsNow(CNode*, bool) override {}
    void SetControlPointKillCandidate(CNode*) override {}
    bool ConvertNodeToHandDrawn(CNode*, bool, bool, bool) override { return false; }
    void ConvertGeneratorToHandDrawn(CGenerator*) override {}
    void QueueControlPointUpdate(CNode*) override {}
    // Takes the control point by value, so it is destroyed by the end of the call. A raw pointer
    // taken from it beforehand must not be used afterwards, and the null result leaves the caller
    // nothing to hold on to.
    CControlPoint* AddControlPoint(std::unique_ptr<CControlPoint>) override { return nullptr; }
    CFan* GetFan() const override { return nullptr; }
    CGenerator* AddInternalTemplate(const std::string&, bool) override { return nullptr; }
    void GetAllDescendantsOf(CGenerator*, std::vector<CGenerator*>&) const override {}
    void AddAssetsToUndoBuffer(const std::string&) override {}
    CLink* NewLink(CGenerator*, CGenerator*) override { return nullptr; }
    unsigned int GetDrawFlags() const override { return 0u; }
    OrlLight* GetLight() const override { return nullptr; }
    int GetDrawLod() const override { return 0; }
    const OrlMatrix4& GetCardOrientation() const override { return m_matCards; }
    bool AreOverlaysHidden() const override { return false; }
    bool AreStitchNodesSelected() const override { return false; }
    bool DoesSelectionAffectSubD() const override { return false; }
    void StartShader(int, bool, bool, bool) override {}
    void StopShader(int, bool) override {}
    bool ApplyMaterialAsset(unsigned int, bool, bool, bool, bool) override { return false; }
    void StopHighlighting() override {}
    void SetSolidColor(const OrlVec4&) override {}
    void RequestClearDisplayLists() override {}
    const SLightingData& GetGlobalLighting() const override { return m_sLighting; }
    // False goes with an untouched result vector, so a caller must not read that vector as a
    // point.
    bool FindClosestPointOnProjectors(const OrlVec3&, OrlVec3&) const override { return false; }
    void AddForceDebugMark(const SDebugMark&) override {}

    // Read anew at each GetResolution call: a test that sets 0.5 between two computes gives the
    // second one 0.5.
    float m_fResolution = 1.0f;
    bool m_bQuadsOnBranchesAndCaps = false;
    // How often a node asked for a compute.
    int m_nComputeRequests = 0;
    Dravolith::CWindStateMgr m_cWind{Dravolith::OFF};
    STimelineData m_sTimeline;
    SMeshInfo m_sMesh;
    SLightingData m_sLighting;
    OrlMatrix4 m_matCards;
    std::vector<CGenerator*> m_vGenerators;
};

// Stands in for one generator. Its lists hold plain pointers and it deletes none of them, so the
// test keeps nodes, properties and curves alive while the host can still be asked for them.
// Filling a list does not change the counts or lookups that are answered with a constant.
class CStubNodeHost : public CNodeHost
{
public:
    // Keeps the pointer without owning it, so the model host must live as long as this host is
    // asked for it. m_bInFinishingWalks comes from the base class, which is why the body sets it
    // and not the initializer list.
    explicit CStubNodeHost(CNodeModelHost* pModel) : m_pModel(pModel) { m_bInFinishingWalks = false; }

    CNodeModelHost* GetModelHost() const override { return m_pModel; }
    const std::string& GetName() const override { return m_strName; }
    // Two stub hosts give the same serial, so code under test cannot tell generators apart by it.
    std::uint64_t GetSerial() const override { return 0u; }
    int GetLevel() const override { return 0; }
    bool IsHidden() const override { return false; }
    bool IsSelected() const override { return false; }
    bool IsTopologicalLeaf() const override { return false; }
    bool IsTreeGenerator() const override { return false; }
    bool IsHiddenDuringCompute() const override { return false; }
    void Select(bool) override {}
    bool SetName(const std::string& strName) override
    {
        // Stored as given, an empty or duplicate name included, and reported as accepted; GetName
        // returns it from then on.
        m_strName = strName;
        return true;
    }
    void SetLevel(int) override {}
    void Hide(bool) override {}
    bool IsAncestorOf(const CGenerator*) const override { return false; }
    bool HasDescendants() const override { return false; }
    bool ContributesToAnyCollections() const override { return false; }
    void SetEverBeenLinked(bool) override {}
    void AddToUndoBuffer(const std::string&, bool) override {}
    void MarkAsDirty() override {}
    void MarkParentGeneratorNodeChildrenAsDirty() override {}
    void RequestRebuildVertexBuffers() override {}
    void ReportNew(EMessage, SMessageReporterObject*) override {}
    void RememberLastClickPlaceID(int) override {}
    bool IsActive() const override { return true; }
    bool IsResolutionLocked() const override { return false; }
    int GetShapeChainDepth() const override { return 0; }
    CNode* GetTemplateNode() const override { return nullptr; }
    const std::vector<CNode*>& GetNodes() const override { return m_vNodes; }
    // Stays 0 whatever m_vNodes holds, so a kind that takes its count from here sees no nodes even
    // while GetNodes lists some.
    unsigned int GetNumGeneratedNodes() const override { return 0u; }
    CNode* GetBatchNode() const override { return nullptr; }
    void ComputeValuesForNodes(const std::vector<CNode*>&, bool, bool, int) override {}
    void ComputeNodeValues(CNode*, bool, bool) override {}
    // The int references keep their incoming values, so a caller gets back whatever it initialised
    // them with.
    void GetSeasonMaterialForNode(CNode*, int, int&, int&, bool, int*) override {}
    // Null even when m_vProperties has entries, and so is FindProperty; those entries are reached
    // through GetDerivedProperties.
    OrlProperty* GetDerivedProperty(unsigned int) const override { return nullptr; }
    OrlProperty* FindProperty(const std::string&) const override { return nullptr; }
    const std::vector<OrlProperty*>& GetDerivedProperties() const override { return m_vProperties; }
    OrlBezierSpline* GetProfileCurveForDerivedProperty(unsigned int uiIndex) override
    {
        // The bound check lets a test supply a short list: with two curves, indices 0 and 1 return
        // them and index 2 returns null, as does every index while the list is empty.
        return uiIndex < m_vProfileCurves.size() ? m_vProfileCurves[uiIndex] : nullptr;
    }
    const std::vector<SPropertyRec>& GetPropertyRecs() const override { return m_vRecs; }
    int GetGenerationSeed() const override { return 0; }
    int GetSeedValue(unsigned int) const override { return 0; }
    float EvaluateGenerationGreenCurve(CNode*, CSplineProperty*, CRandom*, float, float, float) override
    {
        // 1.0 is neutral where a curve's value serves as a factor: a size of 3 stays 3, and the
        // test sees the node's own numbers. The overload below and the prune and parent curves
        // answer the same.
        return 1.0f;
    }
    float EvaluateGenerationGreenCurve(CNode*, CSplineProperty*, CRandom*, float, float, float, int) override
    {
        return 1.0f;
    }
    float EvaluatePruneCurve(CNode*, CSplineProperty*, float) override { return 1.0f; }
    float EvaluateFirstLevelParentCurve(int, float) override { return 1.0f; }
    float EvaluateFirstLevelForceParentCurve(unsigned int, float) override { return 1.0f; }
    bool FillLocationVector(unsigned int, std::vector<SLocation>&, float, CNode*, bool) override
    {
        // Adds no locations to the caller's vector; entries already in it stay.
        return false;
    }
    bool GetRayPlacedHit(int, SRayHitLocation&) const override { return false; }
    void GetAllMaterialsForProperty(int, CNode*, std::vector<SUvAwareMaterial>&, bool) override {}
    void ReplaceMaterialId(int, int, int, bool, bool) override {}
    void ReplaceRoughnessId(int, int) override {}
    CSplineProperty* GetSizeScalarCurve() const override { return nullptr; }
    CSplineProperty* GetSinkCurve() const override { return nullptr; }
    CSplineProperty* GetPruningCurve() const override { return nullptr; }
    bool UsesMeshAlignment() const override { return false; }
    bool ComputeMeshAlignAxis(OrlVec3&, const OrlVec3&, const OrlVec3&, const OrlVec3&,
                              const OrlMatrix3&) const override
    {
        return false;
    }
    bool AreForcesAllowed() const override { return false; }
    const std::vector<CForceGroup>& GetForceGroups() const override { return m_vForces; }
    // Gives -1 for each group, those in m_vForces included, and AreForcesAllowed stays false, so
    // filling the list does not by itself turn forces on.
    int GetForceBehaviorIndex(std::size_t) const override { return -1; }
    void GetMasks(std::vector<unsigned int>&) const override {}
    void GetCollectionIds(std::vector<int>&) const override {}
    bool IsActiveForBatching() const override { return false; }
    void ContributeSkinToBuffer(int, int, int, int, int, unsigned int, CSkin*, unsigned int, unsigned int,
                                unsigned int) override
    {
        // Counts calls and not distinct skins: the same skin handed over twice adds 2. The
        // arguments are dropped, which leaves FindSkinBuffer nothing to find.
        ++m_nContributedSkins;
    }
    const CTreeBuffer* FindSkinBuffer(const CSkin*, int, unsigned int&, unsigned int&) const override
    {
        return nullptr;
    }

    CNodeModelHost* m_pModel;
    std::string m_strName = "stub";
    // How many skins a node handed to the render buffers.
    int m_nContributedSkins = 0;
    std::vector<CNode*> m_vNodes;
    std::vector<OrlProperty*> m_vProperties;
    // The profile curve of each record (none past the end), as a generator's derived properties hold them.
    std::vector<OrlBezierSpline*> m_vProfileCurves;
    std::vector<SPropertyRec> m_vRecs;
    std::vector<CForceGroup> m_vForces;
};
} // namespace dvtest
