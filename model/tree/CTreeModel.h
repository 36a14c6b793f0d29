#pragma once
// CTreeModel: the model of one document: its generators, links, scene objects, assets, selection and
// compute loop. A new model has its tree generator (level 0) whose single generated node is the start
// node, the root of the node tree and a display child of the model.
//
// Ownership: the model owns its node templates, generators, links, force objects, projectors, collision
// objects, scene cameras, the wind object, the rule script and the timeline's curves; it holds its asset
// library and timeline record by value. Generated nodes belong to the scene graph below the start node
// and are destroyed by their generators when the model is cleared.
//
// Compute: the draw path calls Compute when IsComputeNeeded; the model walks its generators wave by wave
// from the tree generator (breadth first down the generator tree) and computes each generator's dirty
// nodes, then finishes the compute.
//
// Nodes reach the model through their generator to ask for a compute, to read the interactive
// degradation and timeline settings and the number of levels of detail, and to have their control
// points removed.
//
// Threading: NeedsCompute may be called from worker threads while nodes are computed; everything else
// belongs to the GUI thread.

#include "model/document/CMessageReporter.h"
#include "model/node/CNode.h"
#include "model/node/CNodeHost.h"
#include "model/node/SCollisionBucket.h"
#include "model/node/SDebugMark.h"
#include "model/node/SDegradation.h"
#include "model/node/SLightingData.h"
#include "model/node/STimelineData.h"
#include "model/services/SVisibilityInfo.h"
#include "model/tree/CControlPoint.h"
#include "model/tree/SModelStats.h"

#include "assets/CAssets.h"
#include "assets/SMeshInfo.h"
#include "framework/CComputeBudget.h"
#include "framework/CRandom.h"
#include "framework/OrlDisplayObject.h"
#include "framework/OrlTimer.h"
#include "framework/OrlVector.h"
#include "geometry/CBone.h"
#include "geometry/CDrawHelp.h"
#include "geometry/SAtlasTransform.h"
#include "scene/CCollisionThread.h"
#include "scene/CLightHost.h"
#include "scene/CRayCast.h"
#include "scene/CWindStateMgr.h"

#include <QMutex>

#include <atomic>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

struct SModelStats;

class CAxis;
class CCollisionObject;
class CLeafCollisionPass;
class CFan;
class CForceObject;
class CGenerator;
class CLink;
class CModelRuleScript;
class CNode;
class CProjector;
class CRandom;
class CSceneCamera;
class CSkin;
class CSplineProperty;
class CTreeDocument;
class CTreeGeometry;
class CTreeWindow;

class OrlBezierSpline;
class OrlCameraDescription;
class OrlMatrix4;
class OrlLight;
class OrlMouseState;
class OrlProperty;
class OrlPropertyContainer;
class OrlXMLInterface;

// Wind weights: the longest chain of measured sizes from pNode down its display children, added to
// fLength; fronds add nothing. An invalid node (IsValid(true) false) or null returns fLength.
float ComputeChainLength(CNode* pNode, float fLength);

class CTreeModel : public OrlDisplayObject, public CAssetsListener, public CLightHost, public CNodeModelHost
{
public:
    // --- Model object ------------------------------------------------------------------------------------
    // Builds the node templates and the tree generator with its start node; the model then needs a
    // compute.
    CTreeModel();
    // Clears every object the model owns (see Clear), then the scene objects.
    ~CTreeModel() override;
    CTreeModel(const CTreeModel&) = delete;
    CTreeModel& operator=(const CTreeModel&) = delete;

    // "TreeModel" and its class identifier.
    ORL_GUID GetClassID() const override;
    std::string GetType() const override;
    // Whether an animation step is pending (set by every finished compute).
    bool Advance() override;
    // A model property changed: with growth on and a changed growth curve, the whole model is
    // invalidated and redrawn.
    void Calculate() override;
    bool IsOverridingScenegraphTraversal() const override { return true; }
    // Leaves the list alone.
    bool TraversalOverride(unsigned int nPass, std::vector<OrlDisplayObject*>& vObjects) override;
    bool CompressSaveFile() const { return true; }
    // The document version of this program's documents and templates, the root attribute "Version"
    // that every save writes: a save writes every value in this program's form, whatever was loaded.
    static constexpr float c_fDocumentVersion = 8.0f;
    // The model's document version: c_fDocumentVersion in a new model, and from a template load on the
    // version that the template says its values were written for. Document loads leave it alone.
    float GetDocumentVersion() const { return m_fDocumentVersion; }
    void SetDocumentVersion(float fVersion) { m_fDocumentVersion = fVersion; }
    // The model's own settings in a document (inside the tree window's "Extra"): the timeline data, the
    // season labels, collision quality, the growth and wind curves, resolution, cluster plane scale,
    // compute options and the atlas adjustments. Load reads each with the current value as its
    // default; out-of-range collision quality, compute style and frames keep the current value with a
    // warning; timeline forces always end off; the atlas adjustments are emptied first.
    void Save(OrlXMLInterface* pXml) override;
    void Load(OrlXMLInterface* pXml) override;

    // Saved as "clusterplanescale".
    float m_fClusterPlaneScale = 0.0f;

private:
    // Fills the node templates: one prototype per kind in a fixed order, element 0 the start node's. A
    // kind that the object factory does not know leaves its position null, with an internal error.
    void BuildNodeTemplateVector();
    // Lets generator lists (scene/) find this layer's generators by identifier and select them.
    static void RegisterGeneratorListLookup();
    // Installs what the force objects ask of their model (CForceObject::SHost).
    static void RegisterForceHost();
    // Installs what the wind object asks of its model (CFan::SHost).
    static void RegisterFanHost();
    // Creates the tree generator and its start node; called once by the constructor.
    void AddStartNodeAndGenerator();

public:
    // --- Objects and the object factory ------------------------------------------------------------------
    // The number of prototype positions of a model; further kinds may be appended (AddNodeTemplate).
    static constexpr unsigned int c_nNumNodeTemplates = 22;
    // One prototype per node kind, owned by the model; element 0 is the start node's prototype (the tree
    // generator's template). A position whose kind is not registered holds null.
    const std::vector<CNode*>& GetNodeTemplates() const { return m_vNodeTemplates; }
    // The first template whose GetType is strType; null when none.
    CNode* GetNodeTemplate(const std::string& strType) const;
    // The template at that position; past the end, an internal error naming the position and the
    // number of templates, and null.
    CNode* GetNodeTemplate(unsigned int uiIndex) const;
    unsigned int GetNumNodeTemplates() const { return static_cast<unsigned int>(m_vNodeTemplates.size()); }
    // Appends a prototype of a further kind; the model owns it. Returns it (null for null).
    CNode* AddNodeTemplate(std::unique_ptr<CNode> pTemplate);
    // Adds the generators of the internal template file strFile (in the internal_templates folder one
    // level above the executable's) to this model's own document, recorded for undo as created objects
    // ("load template"). Returns the top generator of what was added: the last one at the lowest level
    // (a level of 0 counts as unset). With bLinkToTree it is set to level 1 and linked below the tree
    // generator, and the generation editor is laid out again. Null when the model has no document,
    // the file does not load or it adds no generator.
    CGenerator* AddInternalTemplate(const std::string& strFile, bool bLinkToTree) override;
    // Switches "Segments:Features:Mesh:Enabled" off on every generator that has it; no undo, no compute.
    void ProcessForTreeTemplates();
    // The library's state joins the open undo step of the model's document; nothing without a document.
    void AddAssetsToUndoBuffer(const std::string& strLabel) override;
    // CObjectManager::NewLink in this model.
    CLink* NewLink(CGenerator* pSource, CGenerator* pTarget) override;

    // Every generator in creation order (owned); the object factory appends them.
    const std::vector<CGenerator*>& GetGenerators() const override { return m_vGenerators; }
    const std::vector<CLink*>& GetLinks() const { return m_vLinks; }
    // The start node's generator; null while the model has no start node.
    CGenerator* GetTreeGenerator() const;
    // The root of the node tree; null only after Clear.
    CNode* GetStartNode() const override { return m_pStartNode; }
    // A start node read from a document becomes the root of the node tree, a child of the model, unless
    // the model has one already (then nothing, and false).
    bool AdoptStartNode(CNode* pStart);
    // The tree generator followed by its descendants in GetAllDescendantsOf order (rebuilt by every
    // compute).
    const std::vector<CGenerator*>& GetActiveGenerators() const { return m_vActiveGenerators; }

    // Scene objects; each Add takes ownership and returns the object (null for null).
    CForceObject* AddForceObject(std::unique_ptr<CForceObject> pForce);
    CProjector* AddProjector(std::unique_ptr<CProjector> pProjector);
    CCollisionObject* AddCollisionObject(std::unique_ptr<CCollisionObject> pObject);
    CSceneCamera* AddSceneCamera(std::unique_ptr<CSceneCamera> pCamera);
    const std::vector<CForceObject*>& GetForceObjects() const { return m_vForceObjects; }
    const std::vector<CProjector*>& GetProjectors() const { return m_vProjectors; }
    // The nearest of the closest points of the forces whose normals projection is enabled (as the compute
    // read them), in vecOut; false (vecOut untouched) when none finds one. Any thread during a compute.
    bool FindClosestPointOnProjectors(const OrlVec3& vecPoint, OrlVec3& vecOut) const override;
    // The number of forces whose normals projection is enabled.
    int NumProjectors() const;
    const std::vector<CCollisionObject*>& GetCollisionObjects() const { return m_vCollisionObjects; }
    const std::vector<CSceneCamera*>& GetSceneCameras() const { return m_vSceneCameras; }
    // The camera's position in the scene-camera list; -1 when absent.
    int GetSceneCameraIndex(const CSceneCamera* pCamera) const;
    // The camera at that position; null for a negative or too large index.
    CSceneCamera* GetSceneCamera(int nIndex) const;
    // The model's single wind object.
    CFan* GetFan() const override { return m_pFan; }
    // The rule script; null when the script layer registered none.
    CModelRuleScript* GetRuleScript() const { return m_pRuleScript.get(); }
    // True when the rule script's source is not empty.
    bool HasRules() const;
    // The rule script's name and identifier as an object of the model document (the "Name" and "GUID" of
    // its "RuleScript" element), kept by the model whether or not a script is installed, so that a
    // document keeps them through a save and a load. Until a document gives others the name is "Rules"
    // and the identifier is drawn when it is first asked for (OrlSysApp::CreateUuid; all zeros without
    // application services).
    const std::string& GetRuleScriptName() const { return m_strRuleScriptName; }
    void SetRuleScriptName(const std::string& strName) { m_strRuleScriptName = strName; }
    const ORL_GUID& GetRuleScriptGuid();
    void SetRuleScriptGuid(const ORL_GUID& cGuid);
    // The timeline's curves: "Growth" and "Wind Strength", owned by the model.
    CSplineProperty* GetGrowthCurve() const { return m_pGrowthCurve; }
    CSplineProperty* GetWindCurve() const { return m_pWindCurve; }
    // Tells every projector that the generator list changed.
    void GeneratorsChanged();

    // With bObjects: destroys every generator's generated nodes (directly, without the factory), then the
    // links, generators, force objects and collision objects, and empties their lists. With bTemplates:
    // destroys the node templates. Always leaves the model without a start node.
    void Clear(bool bObjects, bool bTemplates);

    // A name that no scene camera bears: while a camera bears the candidate, its last blank-separated
    // word counts up when it is an integer, else " 2" is appended. Case-sensitive.
    std::string UniqueCameraName(const std::string& strName) const;

    // The model's asset library (node assets and edits).
    CAssets* GetAssets() override { return &m_cAssets; }
    // The roughness of a displacement choice at (u, v), centred on 0.5: -2 the noise tile, -3 the
    // material's own roughness, any other value a roughness asset. Read-only; safe on worker threads.
    float GetCompositeRoughness(int nSource, int nMaterialId, float fU, float fV) const override;

    // Unless the force is in the model already: names it uniquely from strBaseName among the forces and
    // appends it (the model owns it from then on). Then the material and mesh lists are handed on again
    // and every generator rebinds to the force list. Returns the force (null for null).
    CForceObject* AddForce(CForceObject* pForce, const std::string& strBaseName);
    // As AddForce, for the projectors, without the asset lists and the generators' forces.
    CProjector* AddProjector(CProjector* pProjector, const std::string& strBaseName);

    // The scene light, the axis object and the wind object; each lives as long as the model.
    OrlLight* GetLight() const override { return m_pLight; }
    CAxis* GetAxis() const { return m_pAxis; }

    // Every generator of the model in creation order, and every link (both owned by the model).
    std::vector<CGenerator*> m_vGenerators;
    std::vector<CLink*> m_vLinks;

private:
    CAssets m_cAssets;

    std::vector<CNode*> m_vNodeTemplates;
    // Not owned.
    std::vector<CGenerator*> m_vActiveGenerators;
    std::vector<CProjector*> m_vProjectors;
    std::vector<CForceObject*> m_vForceObjects;
    std::vector<CCollisionObject*> m_vCollisionObjects;
    std::vector<CSceneCamera*> m_vSceneCameras;
    CNode* m_pStartNode = nullptr;
    CFan* m_pFan = nullptr;
    std::unique_ptr<CModelRuleScript> m_pRuleScript;
    std::string m_strRuleScriptName = "Rules";
    ORL_GUID m_cRuleScriptGuid;
    bool m_bRuleScriptGuidSet = false;
    CSplineProperty* m_pGrowthCurve = nullptr;
    CSplineProperty* m_pWindCurve = nullptr;

    OrlLight* m_pLight = nullptr;
    CAxis* m_pAxis = nullptr;

public:
    // --- Model messages ----------------------------------------------------------------------------------
    // The model's own reporter, for messages that belong to no generator.
    CMessageReporter* GetReporter() { return &m_cReporter; }
    // Consolidates every generator's reporter, in parallel over the generators (each iteration touches
    // only its own generator). GUI thread, after a compute, while no node reports.
    void ConsolidateGeneratorMessages();

    // Model-level messages.
    CMessageReporter m_cReporter;

    // --- Tree-wide switches and settings -----------------------------------------------------------------
    bool UseQuadsOnBranchesAndCaps() const override { return m_bUseQuadsOnBranchesAndCaps; }
    bool UseQuadsOnFrondsAndMeshes() const override { return m_bUseQuadsOnFrondsAndMeshes; }
    bool UseQuadsOnSubdivision() const override { return m_bUseQuadsOnSubdivision; }
    // Store the switch, invalidate the model and redraw.
    void SetUseQuadsOnBranchesAndCaps(bool bUse);
    void SetUseQuadsOnFrondsAndMeshes(bool bUse);
    // Stores the switch, marks the start node's frame dirty, asks for a compute and redraws.
    void SetUseQuadsOnSubdivision(bool bUse);
    bool FixWinding() const override { return false; }
    // The start node's user-data text ("Dravolith SDK:User data"); empty without a start node of the
    // tree kind or without that text.
    std::string GetUserData() const;
    void RunScript() {}
    void TreeLibraryCheck() {}
    // The start node's Embarquerate; the display lists are cleared on the next draw.
    void Embarquerate();

    // New reproducible seeds for the model (the same seed on the same model gives the same tree, on every
    // platform and run): every generator in order takes its new seeds from the seed sequence of nSeed
    // (CSeedSequence), recording "randomize"; the display lists are marked, a compute is requested and
    // the view redrawn.
    void RandomizeWithSeed(int nSeed);
    // The source that new generators draw their first seeds from and that a generator's Randomize draws
    // from without a source of the caller's. A new model seeds it once from the seed clock
    // (CGenerator::SeedTime, the one clock read of a new document); a document read seeds it with
    // SeedFromGenerators, so that what follows an opened document does not follow the clock.
    CRandom& GetSeedSource() { return m_cSeedSource; }
    // Seeds the source from the seeds that the generators hold now (SeedSourceOf), or with a fixed seed
    // (bFixed) while a document is read, whose generators are made before their seeds are read.
    void SeedFromGenerators(bool bFixed);
    // A stream seeded from the seeds that the generators hold, in list order: the same seeds give the
    // same stream, and nothing of the process's state is read.
    static CRandom SeedSourceOf(const std::vector<CGenerator*>& vGenerators);
    // Leaf collision settings; the flags of the two value setters are not used.
    void SetLeafCollisionTolerance(float fTolerance, bool bFlag);
    void SetLeafCollisionSpreadFactor(float fFactor, bool bFlag);
    // Restore culled and spread leaves, then store the style.
    void SetLeafCollisionAutomaticStyle(int nStyle);
    void SetLeafCollisionStyle(int nStyle);
    // Nothing when unchanged; switching off restores culled and spread leaves.
    void EnableLeafCollision(bool bEnable);
    // Un-culls the nodes of every leaf generator (progress "Restoring culled leaves"); nothing while a
    // document loads or an undo is applied.
    void UnCullLeaves();
    // Puts every spread leaf back in place, breadth first from the start node (progress "Restoring leaf
    // positions"; also while loading).
    void UnSpreadOutLeaves();
    // Spreading moves no leaf in this program: nothing.
    void SpreadOutLeaves() {}
    // Stores the two automatic collision-primitive values.
    void SetAutoCollisionPrimitives(int nFirst, int nSecond)
    {
        m_anAutoCollisionPrimitives[0] = nFirst;
        m_anAutoCollisionPrimitives[1] = nSecond;
    }
    int m_anAutoCollisionPrimitives[2] = {0, 0};
    // Culls every proxy, then, heaviest first, brings back each one that keeps (its broad cull radius plus
    // a kept one's) × the proxy collision scale from every proxy kept before it; proxies without a valid
    // position, deleted or pruned ones stay culled. A cancel leaves all culled. Progress "Culling Proxies".
    void CullProxies();
    // Un-culls every proxy (progress "Restoring Proxies"; a cancel leaves the rest culled).
    void RestoreProxies();
    // One proxy while culling runs.
    struct SProxyCull
    {
        CNode* m_pNode;
        float m_fWeight;
    };
    // Stores the switch; on culls the proxies at once, off restores them.
    void SetAutoCullProxies(bool bAuto);
    // Stores the scale; with bCull, culls the proxies.
    void SetProxyCollisionScale(float fScale, bool bCull);
    float GetLeafCollisionTolerance() const { return m_fLeafCollisionTolerance; }
    float GetLeafCollisionSpreadFactor() const { return m_fLeafCollisionSpreadFactor; }
    int GetLeafCollisionAutomaticStyle() const { return m_nLeafCollisionAutomaticStyle; }
    int GetLeafCollisionStyle() const { return m_nLeafCollisionStyle; }
    bool IsLeafCollisionEnabled() const { return m_bLeafCollisionEnabled; }
    bool GetAutoCullProxies() const { return m_bAutoCullProxies; }
    float GetProxyCollisionScale() const { return m_fProxyCollisionScale; }
    float m_fLeafCollisionTolerance = 0.45f;
    float m_fLeafCollisionSpreadFactor = 1.0f;
    int m_nLeafCollisionAutomaticStyle = 4;
    int m_nLeafCollisionStyle = 2;
    bool m_bLeafCollisionEnabled = false;
    bool m_bAutoCullProxies = false;
    float m_fProxyCollisionScale = 1.0f;

private:
    // The generated nodes of every generator whose template answers pfnKind, in generator order.
    std::vector<CNode*> CollectNodesOfKind(bool (*pfnKind)(const CNode&)) const;
    // After culling or restoring: the display lists are rebuilt and the view redrawn.
    void AfterCullingChange();

    bool m_bUseQuadsOnBranchesAndCaps = false;
    bool m_bUseQuadsOnFrondsAndMeshes = false;
    bool m_bUseQuadsOnSubdivision = false;

public:
    // --- Compute pipeline --------------------------------------------------------------------------------
    // One compute from the paint path: collision pre-pass, rule script, then ComputeNormal; the message
    // pane is told, and a compute that changed something or ran out of time asks for another idle pass.
    // Returns ComputeNormal's result.
    bool Compute();
    // Prepares and runs a compute over the active generators, breadth first from the tree generator, and
    // finishes it. bChanged must be false on entry; it comes back true when any node was computed.
    // Returns true (also when computing is switched off, which leaves the model needing a compute), and
    // false only when the progress dialog refused to start: then no generator was touched and the model
    // still needs a compute.
    bool ComputeNormal(bool& bChanged);
    // Compute, finishing every generator in this call whatever the slicing preference (a sliced compute
    // in progress is dropped; the preference is kept), for a caller that reads the result at once.
    void ComputeToEnd();
    // The finishing steps: timing, flags for the draw path, the progress dialog closed, the model no
    // longer needs a compute. True.
    bool FinishCompute(bool bAnyChanged);
    // Collision pre-pass over the node tree; only with collisions on.
    void Preprocess();
    // Rebuilds the active-generator list: the tree generator, then GetAllDescendantsOf it.
    void UpdateActiveGenerators();
    // Refreshes each active generator's excluded-from-compute flag: set when the generator and every one
    // of its descendants are hidden. Before that the shaping states are recomputed from the tree generator
    // down, and each active generator keeps the depth of its longest shaping chain.
    void ComputeActiveGeneratorsStatus();
    // Marks the whole model dirty and asks for a compute. While invalidation is held, the first call
    // is kept for the release and the rest cost nothing.
    void Invalidate() final;
    // A reader that makes many objects, each of which may invalidate the model, holds invalidation for
    // the read: released as often as held, the model is invalidated once if anything asked for it. GUI
    // thread only.
    void HoldInvalidation();
    void ReleaseInvalidation();
    // Invalidate, then a redraw.
    void GenerationOrderValuesChanged();
    // Switches computing off or back on (which invalidates the model); then a redraw.
    void ToggleCompute();
    // Switches between computing in one go (0) and in time slices (1); invalidates the model.
    void ToggleComputeStyle();
    void SetComputeVertexColors(bool bCompute);
    // Follow-up after a compute: while a compute is still owed only a redraw; otherwise the proxy culling
    // request is settled.
    void AutoCompute(bool bForce);

    void BumpNodeCycle() { ++m_uiNodeCycle; }

    // Sets the flag that a compute is needed. Any thread; a flag already up is only read, so that the
    // workers of a compute that mark nodes one after another leave its cache line shared.
    void NeedsCompute() override
    {
        if (!m_bNeedsCompute.load(std::memory_order_relaxed))
        {
            m_bNeedsCompute.store(true);
        }
    }
    bool IsComputeNeeded() const { return m_bNeedsCompute.load(); }
    // Whether the last compute found a geometry force built from generators, which keeps that compute
    // from applying the timeline's growth. GUI thread.
    bool IsGrowthHeldByGeneratorForces() const { return m_bForcesRecompute; }
    void ClearNeedsCompute() { m_bNeedsCompute.store(false); }

    // From the start of a compute walk (Compute or ComputeNormal) until it finishes; a sliced walk keeps
    // it between its slices.
    bool IsComputing() const override { return m_bComputing; }
    bool IsComputeOff() const { return m_bComputeOff; }
    bool HasComputedOnce() const { return m_bComputedOnce; }
    // The style the model computes in now: 0 unsliced, 1 in time slices. A compute that runs longer than
    // 300 ms switches to 1, a finished one whose generators took less switches back.
    int GetComputeStyle() const { return m_eComputeStyle; }
    // The style last chosen (ToggleComputeStyle) or read from a document: what documents keep, so that a
    // saved file does not depend on how fast the machine computed it.
    int GetChosenComputeStyle() const { return m_eChosenComputeStyle; }
    bool ComputeVertexColors() const override { return m_bComputeVertexColors; }
    unsigned int GetNodeCycle() const { return m_uiNodeCycle; }
    float GetLastComputeTime() const { return m_fLastComputeTime; }
    // How long the last paint of the model's window took to draw the shadow map and the views, in
    // milliseconds: the window measures its draw pass and keeps the result here (negative times as 0).
    float GetLastDrawTime() const { return m_fLastDrawTime; }
    void SetLastDrawTime(float fMilliseconds)
    {
        m_fLastDrawTime = fMilliseconds > 0.0f ? fMilliseconds : 0.0f;
    }
    int GetCollisionQuality() const { return m_eCollisionQuality; }
    void SetCollisionQuality(int eQuality) { m_eCollisionQuality = eQuality; }

    // While an animation recording runs no progress dialog is shown.
    bool m_bRecording = false;

private:
    std::atomic<bool> m_bNeedsCompute{false};

    bool m_bAdvance = false;
    bool m_bComputeOff = false;
    bool m_bComputedOnce = false;
    bool m_bComputing = false;
    bool m_bForcesRecompute = false;
    bool m_bComputeVertexColors = true;
    int m_eComputeStyle = 0;
    int m_eChosenComputeStyle = 0;
    int m_eCollisionQuality = 0;
    float m_fLastComputeTime = 0.0f;
    float m_fLastDrawTime = 0.0f;
    unsigned int m_uiNodeCycle = 1;
    OrlTimer m_cComputeTimer;

public:
    // --- Time slices -------------------------------------------------------------------------------------
    // The compute clock in milliseconds; a steady clock unless a test injects one (empty: steady clock).
    // Node-loop workers read it, so an injected clock must be safe to call from any thread.
    using ComputeClock = std::function<double()>;
    void SetComputeClock(ComputeClock fnClock) { m_fnComputeClock = std::move(fnClock); }
    double ComputeNowMs() const;
    // Worker threads of a generator's node loop; 0 (the default) takes the OpenMP maximum.
    void SetComputeThreadCount(int nThreads) { m_nComputeThreadCount = nThreads; }
    int GetComputeThreadCount() const override;
    // What one generator may make in one compute (CComputeBudget.h): the budget set here, else the
    // application's (OrlSysApp::GetComputeBudgetGigabytes), else a third of the machine's memory. A change
    // computes the model again.
    void SetComputeBudget(const SComputeBudget& sBudget);
    SComputeBudget GetComputeBudget() const;
    // Whether the last compute stopped on a generator that passed the budget or on memory that ran out
    // (told as an error); cleared when a compute starts.
    bool LastComputeFailed() const { return m_bComputeFailed; }
    // Whether sliced computes are allowed after the first one (the application's preference).
    void SetUseQuantumComputing(bool bUse) { m_bUseQuantumComputing = bUse; }
    // Sets up a new sliced compute: pass 0, the tree generator waiting, changed subtrees hidden.
    void SetupQuantizedCompute();
    // Runs one slice of the walk (the whole walk when unsliced); true.
    bool ComputeGeneralNewQuantized(bool& bChanged);
    // Offers the waiting generators the lowest pass that admits one of them.
    void ProcessQuantumDelayedGenerators();
    // Ends a slice that did not finish the compute; the next draw resumes it.
    void FinishQuantum();
    // Ends the sliced compute and finishes the model's compute.
    void FinishQuantizedCompute();
    // The slice budget in milliseconds: unlimited when unsliced, 30 while button 0 or 1 is held, 1000 while
    // the pointer lies over the window's overlay text panel, else 300.
    float GetQuantumTime() const;
    bool IsQuantizing() const { return m_bQuantizing; }
    // What a draw does: resumes a running sliced compute, or else computes when a compute is needed.
    // True while a sliced compute is still running (the caller draws again).
    bool ComputeForDraw();
    // "Computing " + name + " [" + ten progress places + "]" of the generator computed last.
    const std::string& GetComputeProgress() const { return m_strComputeProgress; }
    static std::string ComputeProgressText(const std::string& strName, float fProgress);

    // Abandons a running sliced compute; the next draw starts a fresh one.
    void BreakQuantizedCompute() final;
    // MarkAsDirty on every generator.
    void ResetGeneratorsForQuantumCompute();

    // Generators whose nodes obstruct others in the running sliced compute (not owned).
    std::vector<CGenerator*> m_vQuantumObstructers;

private:
    // One step of the walk over the current wave; bAllDone when the walk is complete.
    void ComputeQuantumStep(bool& bChanged, double& dSliceStartMs, bool& bKeepGoing, bool& bAllDone);
    // The slices of ComputeGeneralNewQuantized, which turns running out of memory into FailCompute.
    bool ComputeWalkSlices(bool& bChanged);
    // Runs one generator's node loop of the walk; a generator that passes the compute's budget or runs
    // out of memory is told as an error and makes nothing (FailGenerator), and the walk goes on.
    void ComputeGeneratorOfWalk(CGenerator* pGenerator, bool& bChanged, double& dSliceStartMs,
                                bool& bFinished);
    // Runs fnWork, pGenerator's work in a compute; false where it passed a budget (pFailed: the generator
    // whose share it was) or ran out of memory (pFailed: pGenerator), with the message to tell.
    bool RunForGenerator(CGenerator* pGenerator, const std::function<void()>& fnWork, CGenerator*& pFailed,
                         std::string& strMessage) const;
    // Tells strMessage as an error and leaves the generator without nodes (those of its subtree go with
    // them) unless a node holds edits, which stay; the generator counts as finished for the walk.
    void FailGenerator(CGenerator* pGenerator, const std::string& strMessage);
    // Ends a compute that ran out of memory outside a generator's loop: told as an error, nothing more
    // computes until the model changes again.
    void FailCompute();
    bool SliceTimeUp(double dSliceStartMs) const;
    // The generators linked from pGenerator whose nodes its coming loop may compute as their parents finish.
    std::vector<CGenerator*> AheadCandidates(const CGenerator* pGenerator) const;
    // Before a generator starts in a later pass than its parent computed: the parent's nodes place the
    // generator's children again at the current pass.
    void PlaceChildrenForLatePass(CGenerator* pGenerator);
    bool ModelTimeOver300() const;

    // Breaks a sliced compute and forgets the generators it held.
    void ForgetQuantizedCompute();

    // What the secondary wind anchor's walk over the nodes gathers, before the batch ripples and the
    // defaults: the sum and count of anchor points, the anchor maxima and the ripple.
    struct SWindAnchorWalk
    {
        OrlVec3 m_vecSum{0.0f, 0.0f, 0.0f};
        int m_nCount = 0;
        OrlVec4 m_vecAnchor{0.0f, 0.0f, 0.0f, 0.0f};
        float m_fRipple = 0.0f;
    };
    SWindAnchorWalk WalkWindAnchor();
    // ComputeWindAnchor with the walk's results already gathered.
    void ApplyWindAnchor(const SWindAnchorWalk& sWalk);
    // What the bone pass and the anchor walk read besides the nodes themselves: with the same inputs, no
    // node changed and no node's hierarchy validity changed, the two walks give what they gave before.
    struct SFinishingWalkInputs
    {
        const CNode* m_pStartNode = nullptr;
        float m_fTopZ = 0.0f;
        bool m_bGrassWind = false;
        // Per generator: its address, its node count, and whether it is excluded or hidden.
        std::vector<const CGenerator*> m_vGenerators;
        std::vector<std::size_t> m_vNodeCounts;
        std::vector<unsigned char> m_vStates;
        bool operator==(const SFinishingWalkInputs& other) const;
    };
    SFinishingWalkInputs FinishingWalkInputs() const;
    // The bone pass on this thread and the anchor walk, beside it on a second thread when the compute
    // has more than one; the walk's results go to m_sAnchorWalk. With a third thread the generators'
    // messages are consolidated beside them too; true when they were.
    bool RunFinishingWalks();

    // Set by a finished walk that changed no node and no hierarchy validity; FinishCompute then reuses
    // the last bone pass and anchor walk when their inputs are unchanged too.
    bool m_bFinishingWalksMayBeReused = false;
    // Whether the bones and m_sAnchorWalk are those of m_sFinishingInputs.
    bool m_bFinishingWalksCurrent = false;
    // HoldInvalidation's count, and whether an Invalidate waits for the release.
    int m_nInvalidationHolds = 0;
    bool m_bInvalidationWaits = false;
    SFinishingWalkInputs m_sFinishingInputs;
    SWindAnchorWalk m_sAnchorWalk;

    ComputeClock m_fnComputeClock;
    CRandom m_cSeedSource;
    int m_nComputeThreadCount = 0;
    // The budget SetComputeBudget set, with whether it did.
    SComputeBudget m_sComputeBudget;
    bool m_bComputeBudgetSet = false;
    bool m_bComputeFailed = false;
    // The generators told as failed in the running compute.
    std::vector<CGenerator*> m_vFailedInCompute;
    bool m_bUseQuantumComputing = true;
    bool m_bUnslicedCompute = true;
    bool m_bQuantumPassAdvanced = false;
    bool m_bQuantumChanged = false;
    // Whether a hierarchy validity changed at the end of a slice or of the walk of the running compute.
    bool m_bValidityChangedInCompute = false;
    int m_nQuantumPass = 0;
    int m_nQuantumActiveCount = 0;
    int m_nQuantumIndex = 0;
    int m_nQuantumCount = 0;
    double m_dComputeStartMs = 0.0;
    // The generators waiting for a later pass, each once, in the order the walk reached them: a pass
    // releases them in that order, so that their compute order follows the links, never the addresses.
    std::vector<CGenerator*> m_vQuantumWaiting;
    std::vector<CGenerator*> m_vQuantumGenerators;
    std::vector<CGenerator*> m_vQuantumPrevious;
    std::string m_strComputeProgress;
    OrlBox3 m_cQuantumExtents;

    bool m_bQuantizing = false;

public:
    // --- Timeline ----------------------------------------------------------------------------------------
    // Replaces the timeline settings (the record's curves stay the model's own) and derives the rates:
    // branch rate = branch-rate control / 10, leaf rate = leaf-rate control / 100. With growth on, or a
    // rule script that computes with the timeline, the model is invalidated; otherwise a changed season
    // marks the nodes of the season-dependent generators dirty. Nothing else is computed or redrawn.
    void SetTimelineData(const STimelineData& sData);
    const STimelineData& GetTimelineData() const override { return m_sTimelineData; }
    // Moves the timeline to the frame; with growth on (or a timeline-driven script) a compute follows.
    void SetTimelineCurrentFrame(unsigned int uiFrame);

    STimelineData m_sTimelineData;

    // --- Growth, sub-division and batches ----------------------------------------------------------------
    // With growth on, the growth position that the node kinds grow to: the end frame times the growth
    // curve's profile at current frame / end frame (at 0 when the end frame is 0). Nothing with growth off.
    void SetupGrowth();
    // The growth pass, breadth first down the node tree from the start node: each wave of nodes grows in
    // parallel (ComputeForGrowth) and is handed to the render buffers again; a hidden node grows but its
    // children do not. Then every batched active generator grows its batch. False when the user cancelled
    // through the progress dialog (nothing after the cancel runs), true otherwise. GUI thread.
    bool ComputeGrowth();
    // The sub-division pass before the generator walk: the return cage's frame, then the nodes of the
    // generators that take part in sub-division (level by level, skipping generators held out of the
    // compute), then the cages' sub-division and the return cage's. True.
    bool ComputeSubD();
    // The batch pass after the walk: every batched active generator whose nodes, or an ancestor
    // generator's nodes, changed in this compute rebuilds its batch. True when a batch was rebuilt.
    bool ComputeBatches();
    // Lets every active generator's template node set up its growth properties.
    void DoGrowthWizard(bool bFlag);

    // --- Generator graph queries -------------------------------------------------------------------------
    // The generators form a graph whose edges are the links (source = parent, target = child); every
    // query scans m_vLinks in list order. Output vectors are appended to, never cleared. The queries end
    // on any graph, a cyclic one included; on a forest the recursive ones give each generator once.
    // Pointers that are not the model's simply match no link.

    // Sources of the links into pGenerator (its parents).
    void GetAllGeneratorsLinkedTo(const CGenerator* pGenerator,
                                  std::vector<CGenerator*>& vOut) const override;
    // Targets of the links out of pGenerator (its children).
    void GetAllGeneratorsLinkedFrom(const CGenerator* pGenerator, std::vector<CGenerator*>& vOut) const;
    bool IsLinkedToByAnyGenerator(const CGenerator* pGenerator) const;
    // The source of the first link into pGenerator; null when none.
    CGenerator* GetParentOf(const CGenerator* pGenerator) const;
    void GetAllLinksFrom(const CGenerator* pGenerator, std::vector<CLink*>& vOut) const;
    void GetAllLinksTo(const CGenerator* pGenerator, std::vector<CLink*>& vOut) const;
    // The children of pGenerator in link order, then the subtree of the first child, then of the second,
    // and so on. Sets m_bHasDescendants of pGenerator and of every generator walked to whether it has
    // children now (a generator whose children were unlinked loses it).
    void GetAllDescendantsOf(CGenerator* pGenerator, std::vector<CGenerator*>& vOut) const override;
    // The parents of pGenerator, then the ancestors of each: nearest first.
    void GetAllAncestorsOf(const CGenerator* pGenerator, std::vector<CGenerator*>& vOut) const;
    // The first generator whose template node is a start node; null when none.
    CGenerator* GetStartGenerator() const override;
    // True when a child of pGenerator, or else a parent, has a stitch template node.
    bool IsGeneratorAttachedToStitch(const CGenerator* pGenerator) const;
    // True when a link from pSource to pTarget would close a cycle: pSource is pTarget or lies below it.
    bool WouldMakeCycle(const CGenerator* pSource, const CGenerator* pTarget) const;
    // True when the links hold a cycle (a generator is its own ancestor); for checks after loading.
    bool HasCycle() const;
    // strName, or a variant of it that no generator other than pSelf bears: while a generator bears the
    // candidate, its last blank-separated word counts up when it is an integer, else " 2" is appended
    // (Branches, Branches 2, Branches 3; Leaves 7 becomes Leaves 8). Case-sensitive.
    std::string UniqueGeneratorName(const std::string& strName, const CGenerator* pSelf) const;
    // The first generator in list order with the name (names may repeat: the first wins); null when none.
    // Case-sensitive.
    CGenerator* FindGeneratorNamed(const std::string& strName) const;

    // --- Selection ---------------------------------------------------------------------------------------
    // The model keeps no selection list: every object carries its own selected bit. These operations
    // read, count, change and react to those bits across the model's objects. Generator editing (edit
    // mode below 1) works on generators, node editing on the generated nodes below the start node.
    // GUI thread only.

    // The relational select actions (the values are fixed: the tree window passes them as action data).
    enum ESelectAction
    {
        SELECT_PARENT = 0,
        SELECT_NEXT_SIBLING = 1,
        SELECT_PREVIOUS_SIBLING = 2,
        SELECT_ALL_SIBLINGS = 3,
        SELECT_FIRST_CHILD = 4,
        SELECT_ALL_CHILDREN = 5,
        SELECT_ALL_DESCENDANTS = 6
    };
    // How the selection is drawn; values of 2 or more draw no highlight.
    enum ESelectStyle
    {
        SELECT_STYLE_OUTLINE = 0,
        SELECT_STYLE_WIREFRAME = 1
    };

    // Selects or deselects every object of the model: the model itself and the node tree below it, the
    // generators, links, forces, collision objects, scene cameras, projectors and control points. With
    // bDeselectModel the model object is deselected first.
    void SelectAll(bool bSelect, bool bDeselectModel);
    // Appends the selected objects to vSelected (forces, links, collision objects, scene cameras,
    // projectors, control points, then generators, then nodes in pre-order; with
    // bGeneratorsAndNodesOnly only the last two) and recounts every counter and flag below. Generators
    // with selected nodes get their has-selected-nodes flag and a fresh node cache. The last flag has no
    // effect.
    void CollectSelectedComponents(std::vector<OrlPropertyContainer*>& vSelected,
                                   bool bGeneratorsAndNodesOnly, bool bUnused);
    // Appends the selected objects of the display-object subtree at pRoot, pRoot included, in pre-order,
    // tagging the forces of each selected node and setting the sub-division flags it touches. Null
    // appends nothing.
    void GetSelectedDescendants(OrlDisplayObject* pRoot, std::vector<OrlPropertyContainer*>& vSelected);
    // Replaces the selection by the relatives of the selected generators (generator editing) or nodes
    // (node editing); see ESelectAction. A value outside the actions is refused with a warning.
    void SelectAction(ESelectAction eAction);
    // The reaction to a new selection: highlighting, dropping a helper node that is no longer selected,
    // ghosting and the stitch-nodes flag.
    void HandleChangeOfSelection(const std::vector<OrlPropertyContainer*>& vSelected);
    // Clears the ghosted flag of every active generator, then ghosts the branch-mesh ancestors of the
    // generators of the selected control points.
    void HandleGhosting(const std::vector<OrlPropertyContainer*>& vSelected);
    // The counts of the last CollectSelectedComponents (a selected centre control point counts twice),
    // plus one each for the wind object, the light and the axis when selected. Nothing is recounted.
    int GetNumObjectsSelected() const;
    bool AtLeastOneGeneratorSelected() const;
    // Appends the selected generators in model order.
    void GetSelectedGenerators(std::vector<CGenerator*>& vGenerators) const;
    // The helper node; else the first generated node of the first selected active generator that has
    // nodes; else null.
    CNode* GetBestNodeForModeSwitch() const;
    // The helper node's generator; else the first active generator with selected nodes; else null.
    CGenerator* GetBestGeneratorForModeSwitch() const;
    // The box around the nodes of the selected generators; the empty box when none is selected.
    OrlBox3 GetExtentsOfSelectedGenerators() const;
    // Stores the style for every model and redraws; the current style changes nothing.
    void SetSelectionStyle(ESelectStyle eStyle);
    static ESelectStyle GetSelectionStyle() { return m_eSelectStyle; }

    // Counters and flags of the last CollectSelectedComponents.
    int m_nNumGeneratorsSelected = 0;
    int m_nNumLinksSelected = 0;
    int m_nNumNodesSelected = 0;
    int m_nNumForcesSelected = 0;
    int m_nNumCollisionObjectsSelected = 0;
    int m_nNumControlPointsSelected = 0;
    int m_nNumCenterControlPointsSelected = 0;
    int m_nNumMeshForcesSelected = 0;
    int m_nNumOtherForcesSelected = 0;
    int m_nNumForces = 0;
    int m_nNumMeshForces = 0;
    // The selection holds a sub-division node or a generator that affects sub-division.
    bool m_bSelectionAffectsSubD = false;
    bool DoesSelectionAffectSubD() const override { return m_bSelectionAffectsSubD; }
    // The selection holds a sub-division cage node or a generator that affects sub-division.
    bool m_bSelectionAffectsCages = false;
    // Some active stitch generator has selected nodes.
    bool m_bStitchNodesSelected = false;
    bool AreStitchNodesSelected() const override { return m_bStitchNodesSelected; }
    // Selection highlighting is drawn (off while a document is saved).
    bool m_bHighlighting = false;

private:
    // Deselects the light, the wind object, the axis and the model's objects, then lets the application
    // deselect the rest.
    void DeselectEverything();
    // The relatives of the selected generators into vTargets; the descendants action selects them at once.
    void GatherGeneratorRelatives(ESelectAction eAction, std::vector<CGenerator*>& vTargets);
    // The relatives of the selected nodes into vTargets, after everything was deselected; the descendants
    // action selects each node and its visible descendants at once.
    void GatherNodeRelatives(ESelectAction eAction, std::vector<CNode*>& vTargets);
    static ESelectStyle m_eSelectStyle;

public:
    // --- Helper node -------------------------------------------------------------------------------------
    // The node that the node manipulator edits (not owned); null for none. Setting the current helper
    // again changes nothing; otherwise the highlight is rebuilt, the ghosting follows an empty selection
    // and the view is redrawn.
    void SetHelperNode(CNode* pNode);
    CNode* GetHelperNode() const override { return m_pHelperNode; }
    // Forgets pNode when it is the helper node.
    void ClearHelperIfNecessary(CNode* pNode);
    // Called by every node's destructor: the model whose helper node it is forgets it. Asks nothing of the
    // node, so it is safe however the node outlived its generator. Any thread.
    static void NodeDestroyed(CNode* pNode);

    // While interactive degradation is on, an edit of the helper node shows only the node and its
    // siblings (PrepareForEdit) until the edit ends (EndEdit).
    void PrepareForEdit();
    void EndEdit();

private:
    // Records (or with null drops) which model pNode is the helper of, for NodeDestroyed.
    static void RegisterHelper(const CNode* pNode, CTreeModel* pModel);
    // Drops the model's helper record when the model goes.
    struct SHelperRegistration
    {
        CTreeModel* m_pModel;
        ~SHelperRegistration();
    };
    CNode* m_pHelperNode = nullptr;
    SHelperRegistration m_sHelperRegistration{this};

public:
    // --- Control points and hand-drawn editing -----------------------------------------------------------
    // A hand-drawn node shows its curve as control points that the model lists (AddControlPoint) and the user
    // selects, grows, shrinks and extends. A stroke that starts on a node (the stroke node) becomes a new
    // node of a hand-drawn generator below the stroke node's generator, found among its children or made from
    // an internal template; generated nodes and whole generators can be turned into hand-drawn ones; a click
    // place finds a child generator that takes its id. The templates load through the document that holds the
    // model; a model without one makes its generators from its node templates. Changes are recorded through
    // the application's undo service ("hand drawn node", "Toggle hand drawn"). GUI thread only.

    // Control points shown in the view (owned); added by the direct-editing tools. The point is marked
    // just added and shown in the active document window when there is one. Null is refused.
    CControlPoint* AddControlPoint(std::unique_ptr<CControlPoint> pPoint) override;
    const std::vector<std::unique_ptr<CControlPoint>>& GetControlPoints() const { return m_vControlPoints; }

    // The internal templates, relative to the executable's folder.
    static const char* const c_szHandDrawnTrunkTemplate;
    static const char* const c_szHandDrawnBranchTemplate;
    static const char* const c_szHandDrawnSubDBranchTemplate;
    static const char* const c_szHandDrawnTargetTemplate;
    static const char* const c_szClickPlaceTemplate;

    // The document that holds the model (not owned; it sets itself); null for a model of its own.
    void SetDocument(CTreeDocument* pDocument) { m_pDocument = pDocument; }
    CTreeDocument* GetDocument() const { return m_pDocument; }
    // True while the document that holds the model loads a file, a paste or an undo step into it.
    bool IsDocumentLoading() const;

    // Starts a stroke on pStrokeNode: every control point goes, everything is deselected, a taker
    // generator is found or made (and linked below the stroke node's generator), and a new node of it is
    // stubbed out at the stroke's start (with a first node of a hand-drawn child generator when there is
    // one). False, with nothing created and the stroke cleared, for a null stroke node or a template that
    // cannot be loaded.
    bool StubNewHandDrawnNode(CNode* pStrokeNode, float fStartPercent, float fAnglePercent,
                              const OrlVec3& vecPoint, const OrlVec3& vecDirection);
    // Attaches pNewNode (a fresh clone that knows its generator; its parent node's display child from
    // then on) to pParentNode at the stroke's start, adds it to its generator with the seed, values it
    // and gives it a stub curve. vecOutDirection: the direction used (the parent's surface normal where a
    // ray from just behind vecPoint along vecDirection hits its skin from behind, else vecDirection).
    void StubItOut(CNode* pNewNode, CNode* pParentNode, float fStartPercent, float fAnglePercent,
                   unsigned int uiSeed, const OrlVec3& vecPoint, const OrlVec3& vecDirection,
                   OrlVec3& vecOutDirection);
    // The stroke's points while it is drawn; the nodes take them themselves.
    void HandDrawing(const std::vector<OrlVec3>& vPoints);
    // Ends the stroke: the new node fits its size and shows its control points; both stroke pointers clear.
    void StopHandDrawing();
    bool AtLeastOneHandDrawnGeneratorSelected() const;
    // A hand-drawn generator becomes the one that takes new strokes among its parent's children; other
    // generators are left alone. The generation editor is redrawn in any case.
    void ForceTargetOnThisGenerator(CGenerator* pGenerator);
    void ToggleHandDrawnSourceOnSelectedGenerators();
    // Every selected hand-drawn generator in model order: a target stops being one; another becomes the
    // only target among the children of its parent.
    void ToggleTargetsOnSelectedGenerators();
    // Turns a node into a hand-drawn one (its curve kept as points) or back into a generated one (its
    // control points go). bUseState: only towards bState; otherwise it toggles. bKeepFlag is handed to the
    // node. True when the node changed form; false when nothing was to be done or the node cannot give
    // its curve (then only its missing properties were added and its undo record taken).
    bool ConvertNodeToHandDrawn(CNode* pNode, bool bUseState, bool bState, bool bKeepFlag) override;
    // Turns every generated node of a generator that is not hand drawn into a hand-drawn one and makes the
    // generator hand drawn and the target among its siblings. Nothing for a hand-drawn generator, one
    // whose kind cannot convert or one without nodes.
    void ConvertGeneratorToHandDrawn(CGenerator* pGenerator) override;
    // Toggles every selected node / converts every selected generator.
    void ConvertSelectedNodesToHandDrawn();
    void ConvertSelectedGeneratorsToHandDrawn();
    // Makes sure a child of pGenerator takes click-place id nId: a child that takes it already ends the
    // search; else the first ready child takes it; else a generator of the click-place template is linked
    // below pGenerator to take it (only with a document, and only when the template loads).
    void EnsureTakerForClickPlaceID(CGenerator* pGenerator, int nId);
    // The last visible generator of the same kind (the first when all are hidden) copies its materials
    // to pGenerator.
    void CopyMaterialsIfPossible(CGenerator* pGenerator);

    // Control points. A point the model lists is marked just added and shown in the active document
    // window when there is one.
    // Remembers that an anchor point is to be inserted after entry nIndex of pNode's curve after the next
    // compute (one index per node: a later call replaces it).
    void AddControlPointToNode(CNode* pNode, int nIndex);
    bool AnyControlPointsSelected() const;
    // Recounts the selected centre points into m_nNumCenterControlPointsSelected and returns it.
    int GetNumCenterControlPointsSelected();
    // Hides every control point while highlighting is off, shows every one while it is on.
    void HideOrShowControlPoints();
    // Selects both neighbours of every selected point (one step at each end of every selected run).
    void GrowControlPointSelection();
    // Deselects every selected point that lacks a selected neighbour on either side.
    void ShrinkControlPointSelection();
    // The draw preparation: the grow and shrink requests of the control points.
    void ProcessControlPointSelectionRequests();
    // The compute's start: every pending insertion is made (in key order), and the property bars are
    // refilled when there was one.
    void AddPendingControlPoints();
    // The compute's end: the nodes of the pending insertions are selected and the insertions forgotten.
    void SelectNodesOfPendingControlPoints();

    // Direct editing (the nodes are not owned).
    CRayCast m_cHelperRayCast;
    CNode* m_pHandDrawnStrokeNode = nullptr;
    CNode* m_pHandDrawnNode = nullptr;
    std::vector<CNode*> m_vControlPointKillCandidates;
    std::map<CNode*, int> m_mapControlPointsToAdd;
    bool m_bGrowControlPointSelection = false;
    bool m_bShrinkControlPointSelection = false;
    OrlDisplayObject* m_pHoverObject = nullptr;
    // Marks of the tree window's mouse handling: a mouse button drives the view (not a node handle), and
    // the pointer lies over the window's overlay text panel (the compute slice is then 1000 ms).
    bool m_bViewDragging = false;
    bool m_bPointerOverPanel = false;
    CNode* m_pDropNode = nullptr;
    int m_nPickedBufferIndex = -1;
    int m_nPickedBufferSubIndex = -1;
    unsigned int m_uiAppliedMaterial = static_cast<unsigned int>(-1);
    std::map<OrlPropertyContainer*, unsigned int> m_mapHotPropertyIndex;

private:
    std::vector<std::unique_ptr<CControlPoint>> m_vControlPoints;
    CTreeDocument* m_pDocument = nullptr;
    float m_fDocumentVersion = c_fDocumentVersion;

public:
    // --- Node teardown and control-point kills -----------------------------------------------------------
    // Kills asked for inside a parallel region wait in m_cControlPointKills until the GUI thread drains
    // them. Every operation below but KillControlPoints belongs to the GUI thread.

    // Removes the model's control-point objects that belong to the node and lets the node kind drop its
    // own (the node's KillControlPoints); a null node removes every control point and tells each owner.
    // Without bForce nothing happens while one of the node's control points is selected. Nothing when
    // the model holds no control-point objects. Called inside a parallel region, the kill is queued for
    // the GUI thread (DrainControlPointKills); otherwise queued kills are carried out first.
    void KillControlPoints(CNode* pNode, bool bForce) override;

    // Notes pNode (a hand-drawn node being deselected) for ProcessControlPointKillCandidates; a node
    // noted already is not noted twice. Null is ignored.
    void SetControlPointKillCandidate(CNode* pNode) final;
    // Drains the queued kills, then kills the control points of every candidate that is no longer
    // selected (without force) and empties the candidate list. Called by the draw preparation.
    void ProcessControlPointKillCandidates();
    // Carries out the queued kills in the order they were asked for.
    void DrainControlPointKills();
    // KillControlPoints without the check for a parallel region and without draining the queue.
    void KillControlPointsNow(CNode* pNode, bool bForce) override;
    // Drops every pointer the model holds to pNode, which is being destroyed: its messages and its place
    // in its generator's lists (when the generator is one of the model's), its control points, its kill
    // candidacy, its pending control-point addition, the hand-drawn, drop and hover nodes and the helper
    // node. Of the node only its generator pointer is read.
    void ForgetNode(CNode* pNode);
    // Kills asked for from worker threads.
    CControlPointKillQueue m_cControlPointKills{this};
    // Asks for pNode's UpdateControlPoints. Called inside a parallel region (a node computing on a worker
    // thread), the refresh waits for the GUI thread (DrainControlPointKills carries it out after the
    // queued kills); otherwise it runs at once.
    void QueueControlPointUpdate(CNode* pNode) override;
    // Control-point refreshes asked for from worker threads (the flag is not used).
    CControlPointKillQueue m_cControlPointUpdates{this};

    // --- Visibility and focus ----------------------------------------------------------------------------
    // The model-wide visibility commands. They act on the two hidden bits of every scene object (hidden
    // and isolate hidden); generator editing (edit mode below 1) works on generators, node editing on the
    // generated nodes below the start node. Focus is no state of its own: it is the hidden bits of the
    // generated nodes. GUI thread only.

    // The values are fixed: the views pass them as action data.
    enum EVisibilityAction
    {
        VISIBILITY_TOGGLE_SELECTED = 0,
        VISIBILITY_ISOLATE_SELECTED = 1,
        VISIBILITY_SHOW_ALL = 2
    };
    // What stays visible besides the given nodes and their node ancestors.
    enum EFocusStyle
    {
        // Every descendant of each given node.
        FOCUS_DESCENDANTS = 0,
        // Every child of each given node's node parent.
        FOCUS_SIBLINGS = 1,
        // Nothing more.
        FOCUS_ANCESTORS = 2
    };

    // Runs the action (other values run none), refreshes every generator's visible-node list,
    // invalidates the model when it has projectors, and redraws the generation editor and the view.
    void VisibilityAction(EVisibilityAction eAction);
    // Toggles the hidden bit of the selected scene objects and of the selected nodes or generators; a
    // generator recomputes its nodes' children, and one that reappears and affects sub-division is
    // recomputed with its cages.
    void ToggleSelectedVisibility();
    // With something selected and some unselected candidate visible: isolate-hides every unselected
    // candidate (generators or nodes by the mode, forces, collision objects). Otherwise clears every
    // isolate-hidden bit of generators, nodes, forces and collision objects, marking what reappears dirty.
    void IsolateSelectedVisibility();
    // Shows every force, collision object, node and generator; scene cameras and projectors keep theirs.
    void ShowAll();
    // Recomputes IsAnythingIsolated from the candidates of the current mode; after loading a document.
    void UpdateAnythingIsolated();
    bool IsAnythingIsolated() const { return m_bAnythingIsolated; }
    // Conceal: hides the deepest visible level of active generators below the deepest selected level
    // (level 1 with nothing selected).
    void HideDown();
    // Expose: shows the shallowest hidden level of active generators at or below the deepest selected
    // level (the deepest visible level with nothing selected).
    void HideUp();
    // Hides every generated node but the given nodes, their node ancestors and what the style keeps;
    // the tree generator's nodes stay. Computing is paused during the command; the model is invalidated.
    void FocusOnNodes(std::vector<CNode*>& vNodes, EFocusStyle eStyle);
    // Clears the focus: every generated node is shown; generators keep their hidden state.
    void ShowEntireModel();
    // Frees what the draw path built from the model: every force's mesh buffers are marked stale, every
    // generator's buffers are refilled and the highlight rebuilt on the next draw.
    void ClearDisplayListsNow();

private:
    // The isolate candidates: generators (generator editing) or the start node and every display object
    // below it (node editing), then the forces and collision objects; bOtherMode gives the other kind
    // instead of the mode's, and nothing else.
    void GatherIsolateCandidates(std::vector<OrlDisplayObject*>& vCandidates, bool bOtherMode) const;
    bool m_bAnythingIsolated = false;

public:
    // --- Force changes and asset lists -------------------------------------------------------------------
    // Every generator rebinds its force groups to the current force list.
    void UpdateForcesOnGenerators();

    // Records that pForce, one of the model's forces, changed: while interactive degradation is on and
    // the left mouse button is held the change waits in the deferred set, otherwise it goes into the
    // changed set; then the active view is redrawn. A force the model does not hold is ignored. The
    // strength hint is not used.
    void ForceChanged(const CForceObject* pForce, bool bStrengthChanged);
    // With degradation on and the left button up, the deferred changes join the changed set; then every
    // generator hears of every changed force (CGenerator::ForceChanged), and the changed set is emptied.
    void UpdateChangedForces();
    // Every generator checks whether pForce is one of its container forces
    // (CGenerator::MarkDirtyForContainerForce).
    void MarkGeneratorsAsDirtyForContainerForce(CForceObject* pForce);
    // strName, or the first variant of it (last word counting up, or " 2" appended) that no force of the
    // list other than pLeaveOut bears. Case-sensitive.
    std::string UniqueForceName(const std::string& strName, const CForceObject* pLeaveOut) const;
    // The generators rebind to the force list before the next draw.
    void NeedsForceUpdate() { m_bNeedsForceUpdate = true; }
    // The last force of the list; null without forces.
    CForceObject* GetRecentlyAddedForceObject() const;
    // --- Collision objects ---
    // A candidate sphere of collision-primitive generation.
    struct SCollisionSphere
    {
        OrlVec3 m_vecCentre;
        float m_fRadius;
    };
    // Fills the model with collision objects by m_sCollisionParams: the old objects go (with
    // ClearExisting), capsules go to the spine and branch nodes nearest the root, bulkiest first within a
    // depth, and a few spheres enclose the leaves, zones and included geometry forces. Every object that
    // goes or comes is recorded for undo. Nothing without an active display system. GUI thread.
    void GenerateCollisionPrimitives();
    // The sphere candidates cut to the number fPercentage asks for (the largest kept), then merged pair by
    // pair, the closest first, down to nSpheres.
    static void ReduceCollisionSpheres(std::vector<SCollisionSphere>& vSpheres, int nSpheres,
                                       float fPercentage);
    // strBase, a blank and the smallest n = 1, 2, ... that no collision object of the model bears.
    std::string GetUniqueCollisionObjectName(const std::string& strBase) const;
    // At least one collision object is not hidden.
    bool AnyCollisionObjectsVisible() const;
    // Hides every collision object while any shows, else shows them all; redraws and refreshes the tool
    // bar.
    void ToggleCollsionObjectVisiblity();
    // At least one force that is not (respectively is) a geometry force is not hidden.
    bool AnyNonMeshForcesVisible() const;
    bool AnyMeshForcesVisible() const;
    // Hides every force of the group while any of it shows, else shows them all; refreshes the tool bar
    // and redraws.
    void ToggleNonMeshForcesVisiblity();
    void ToggleMeshForcesVisiblity();

    // A ray at the helper node's edit skin (its caster, updated after every compute): the nearest hit at
    // any distance; false without a helper or a hit.
    bool CastAtHelper(const OrlRay& cRay, CRayCast::SHit& sHit) const;

    // Each asks for a reset of the drawn buffers, hands the library's current list of its kind to every
    // generator (with bGenerators) and to the start node's tree (with bStartNode; masks always reach
    // the tree), and asks for a property-bar refresh and a redraw. Meshes first rebuild the library's
    // combined levels; meshes, masks (with a start node) and roughness invalidate the model. The third
    // flag hands the material and mesh lists to every force too; it has no other effect.
    void MaterialAssetsChanged(bool bGenerators, bool bStartNode, bool bForces) override;
    void RoughnessAssetsChanged(bool bGenerators, bool bStartNode, bool bRedraw) override;
    void MeshAssetsChanged(bool bGenerators, bool bStartNode, bool bForces) override;
    void MaskAssetsChanged(bool bGenerators, bool bStartNode, bool bRedraw) override;
    // Hands the library's material, roughness and mesh lists (after the combined levels are rebuilt) to
    // one generator, as the notifications above hand them to all; nothing else hears of it. A reader
    // that has just set the generator's values hands them again, so that rows it added get their choices
    // and the collection switches follow them, as for a generator that was edited.
    void HandAssetListsTo(CGenerator& cGenerator);
    // A generator new to the model: it takes the lists (HandAssetListsTo) and is marked dirty, and the
    // model asks for a reset of the drawn buffers and a compute. The other generators are left alone:
    // neither their lists nor their nodes changed.
    void GeneratorJoined(CGenerator& cGenerator);

    // --- Materials in drawing (a current context needed) -------------------------------------------------
    // Makes the material current for drawing through the library (CAssets::ApplyMaterial); the four
    // flags are not read. True when a material carries the id.
    // The generators' drawing calls both for every record it draws with a material; they are virtual so
    // that a model that stands in for the library can follow that drawing.
    bool ApplyMaterialAsset(unsigned int uiMaterialId, bool bAlternate = false, bool bFirst = false,
                            bool bSecond = false, bool bThird = false) override;
    // The neutral material of branches without one.
    virtual void ApplyBranchPassThroughMaterial();
    // Immediate-mode drawing with the stage shaders (CTreeModelShaders.cpp). SetSolidColor sets the OpenGL
    // current colour and hands the colour to the installed stage drawing for the solid programs.
    // StartShader makes one shader of the stage current through the installed stage drawing: the depth
    // shader with bDepth, else the solid shader with either solid flag, else the normal one; StopShader
    // unbinds it (both arguments unused). Without installed stage drawing they leave the fixed-function
    // state. A stage out of range binds handle 0.
    void SetSolidColor(const OrlVec4& vecColour) override;
    void StartShader(int nStage, bool bDepth, bool bSolid, bool bSecondSolid) override;
    void StopShader(int nStage, bool bFlag) override;
    bool MaterialAssetHasDetailTextures(int nMaterialId) const;
    // Makes the library's built-in textures once the model's context exists.
    void InitOpenGL() override;
    bool IsOpenGLInitialized() const { return m_bOpenGLInitialized; }
    // What the library's material drawing reads of the current draw. The draw hints (the word of the
    // current draw; SMaterialDrawState::c_uiHintOneSided makes every material one-sided), the
    // visibility-lookup flag (on while the lookup renders) and the light's values are set here by the
    // drawing layer before it draws.
    void SetDrawHints(std::uint32_t uiHints) { m_cAssets.DrawState().m_uiDrawHints = uiHints; }
    std::uint32_t GetDrawHints() const { return m_cAssets.DrawState().m_uiDrawHints; }
    void SetRenderingVisibilityLookup(bool bOn) { m_cAssets.DrawState().m_bVisibilityLookup = bOn; }
    // Ambient-occlusion values (brightness, contrast factor, minimum, maximum), ground-effect values and
    // the "Rendering:Flip backside normals" switch of the model's light.
    void SetLightDrawValues(const float afAo[4], const float afGround[4], bool bFlipBacksideNormals);

    // Forces changed since the last compute, and those changed while a mouse button is held (not owned).
    std::set<CForceObject*> m_setChangedForces;
    std::set<CForceObject*> m_setDeferredChangedForces;
    // The next draw hands the force list to every generator.
    bool m_bNeedsForceUpdate = false;
    // A roughness change waits for the mouse button to be released.
    bool m_bRoughnessPending = false;

    // --- Deletion ----------------------------------------------------------------------------------------
    // Deletes the listed objects of the model: nodes (with their subtrees, through the object factory),
    // links, generators, force objects, collision objects, scene cameras and projectors, each told
    // OnDelete and then destroyed and taken out of its list. With bUndo each is first recorded for undo ("object deletion") and the links
    // into and out of a deleted generator go with it. Objects that are not in their model list are
    // skipped, and so is a node whose ancestor is listed too (it goes with the ancestor). The tree
    // generator and the start node are never deleted here (a warning). A collapsed generator takes its
    // subtree along. Unless an undo is being applied, the user is asked first when node edits of the
    // generators concerned would be lost; declining returns false with nothing deleted. Afterwards the
    // model computes again, the views and property bars are redrawn and the selection change is
    // announced. Returns true otherwise. GUI thread.
    bool DeleteObjects(const std::vector<OrlPropertyContainer*>& vObjects, bool bUndo);
    // The same with the objects recorded under the caller's undo label (a command that deletes on its
    // way, as a new link replacing the old ones: "link creation").
    bool DeleteObjects(const std::vector<OrlPropertyContainer*>& vObjects, bool bUndo,
                       const std::string& strUndoLabel);
    // Moves an object of the model to that place of its list (a node to that place among its parent
    // node's children); a place past the end makes it the last. Objects of no list stay. An undo puts
    // the objects it makes again where they were.
    void MoveToListPosition(OrlPropertyContainer* pObject, std::size_t uiIndex);

    // Deletes what is selected in the views, recording each change for undo ("object deletion"): a hand-drawn
    // node goes (with its subtree), a placed node is only marked deleted; selected collision objects, forces,
    // scene cameras and projectors leave the views and are destroyed; selected generators go with their
    // links, except the tree generator. Asks nothing. GUI thread.
    void DeleteSelectedWindowObjects();
    // The generated nodes with edits that an operation on the generators would lose (with
    // bIncludeDescendants their descendants' too, breadth first; a selected generator below the first
    // level is not counted again); 0 when the application does not warn about such losses.
    int CountPotentialNodeEditLosses(const std::vector<CGenerator*>& vGenerators, bool bIncludeDescendants);
    // Marks sub-division cage generators dirty: with null every cage generator; with a generator that
    // affects sub-division the cage generators among its ancestors; otherwise none.
    void ResetCages(CGenerator* pGenerator);
    // The active display system hears of an object that is being deleted. On the GUI thread outside a
    // parallel region the notice goes at once; from a worker thread it waits until
    // FlushDeletionNotices runs on the GUI thread (the object is gone by then: the display system may
    // only compare the pointer). Any thread.
    static void NotifyObjectDeletion(OrlBase* pObject);
    // Sends the notices that worker threads left. GUI thread, outside a parallel region. The model's
    // deletions and every notice sent from the GUI thread flush first; the application may flush at any
    // time (after a compute, on its idle pass).
    static void FlushDeletionNotices();
    // Destroys a generator and links that a command has recorded for undo and taken out of the model's
    // lists itself (a converted generator and its old links): each hears OnDelete and goes, with the
    // deletion's reactions after them. GUI thread.
    void DestroyRemovedObjects(const std::vector<CLink*>& vLinks, CGenerator* pGenerator);

private:
    // What one deletion noticed on its way, for the reactions at its end.
    struct SDeletionNotes;
    // Each records the object for undo with bUndo, tells it OnDelete, takes it out of the model's lists
    // (a deleted generator's name leaves the links and parent pointers that still hold it; a scene object
    // first leaves the views) and destroys it; a force is destroyed by FinishDeletion.
    void DeleteLinkNow(CLink* pLink, bool bUndo, SDeletionNotes& sNotes);
    void DeleteGeneratorNow(CGenerator* pGenerator, bool bUndo, SDeletionNotes& sNotes);
    void DeleteSceneObjectNow(OrlDisplayObject* pObject, bool bUndo, SDeletionNotes& sNotes);
    // Force rebinding (then the deleted forces are destroyed), generator-list notice, shaping, link,
    // auto-compute and sub-division reactions, display lists and the active generators.
    void FinishDeletion(const SDeletionNotes& sNotes);

public:
    // --- Editing commands and property paste -------------------------------------------------------------
    // Model-wide commands of the menus, the timeline and the command line. Each records what it changes
    // for undo under its own label and leaves the model needing a compute, with the display lists cleared
    // on the next draw. Commands that would drop node edits ask the application first; a refusal leaves
    // the model untouched. GUI thread only.

    // Sets the property strPropertyName of the first generator named strGeneratorName (exact match) from
    // text: a curve property's value and a Real property take the text as a decimal number, an Integer
    // property as a decimal integer (saturated to the int range), a Boolean property becomes true only for
    // the exact text "true", a String or Filename property takes the text. An unknown generator or
    // property, a property of another type or a number that does not read prints
    // "<dravolith error> Unable to set property '...' on generator '...'." on the standard output and
    // changes nothing; returns whether the property was set. A number that is not finite ("nan", "inf")
    // is refused so as well, after the document reader's warning for it on the console.
    bool EditProperty(const std::string& strGeneratorName, const std::string& strPropertyName,
                      const std::string& strValue);
    // Scales the scene by fFactor, recorded under strLabel: the start node (with the tree generator's
    // sizes), the wind object, every force and every collision object; projectors and scene cameras keep
    // their size. A running sliced compute is abandoned. Nothing without a start node; a factor that is
    // not a finite positive number is refused with a warning.
    void GlobalScale(float fFactor, const std::string& strLabel);
    // New seeds for the selected (bSelectedOnly) or all generators in model order, drawn from pRandom (the
    // model's seed source when null); the helper node is dropped. Asks first when node edits would be
    // lost.
    void RandomizeGenerators(bool bSelectedOnly, CRandom* pRandom);
    // The start node, every force and generator and the asset library reset their lightmap scalars
    // ("reset lightmap scalars"); the model is invalidated and its unwrapping marked stale.
    void ResetLightmapScalars();
    // Each selected generator records its nodes with edits ("clear node edits") and is reset.
    void ResetSelectedGenerators();
    // The target of each selected link records all of its nodes ("reset") and deletes them; the next
    // compute generates them afresh.
    void ResetSelectedLinks();
    // Each selected generator records its nodes with edits ("clear freehand edits") and drops their
    // free-hand edits. Asks nothing.
    void ClearFreehandSelectedGenerators();
    // CountPotentialNodeEditLosses over every generator and its descendants.
    int CountNodeEdits();
    // With exactly one generator selected: its hot-property index moves by nDelta (not below 0); a
    // generator without an index gets 0.
    void AdjustHotProperty(int nDelta);
    // False; changes nothing.
    bool ScrollHotProperty(const OrlMouseState& cMouse, const OrlVec2& vecDelta, bool& bHandled);

    // Writes the process-wide copy buffer (CDravolithBaseObject::m_vGroupBuffer) into the matching
    // properties of every selected object (the tree generator when nothing is selected), one "Paste" undo
    // record per object. With pProperty (the property the user pastes onto) and a single entry, a
    // property of the same display name takes the entry when their types are compatible; otherwise
    // properties match by name, with strPrefix cut from both names when it is given. A value is
    // converted where the types convert (Integer and Real both ways, anything to text); a property that
    // matches by name but cannot take the entry is skipped with a warning. bTestOnly only answers
    // whether anything would be pasted. Returns whether a property matched.
    bool PasteGroupBuffer(std::string strPrefix, OrlProperty* pProperty, bool bTestOnly);

    // --- Display resolution ------------------------------------------------------------------------------
    // The display resolution steps, finest first: high, medium, low, draft.
    static constexpr float c_afResolutionSteps[4] = {0.0f, 0.333f, 0.667f, 1.0f};
    float GetResolution() const override { return m_fResolution; }
    // A new resolution (clamped to 0..1; not a number is refused with a warning): the collision pass
    // and a sliced compute stop, the helper node and the selection are dropped and the model is
    // invalidated. The current value changes nothing.
    void SetResolutionFromGUI(float fResolution);
    // One step coarser / finer. The helper node and the selection are always dropped; at the last step,
    // or from a value that is not a step, the resolution stays and nothing is recomputed.
    void DecreaseResolution();
    void IncreaseResolution();

    // Display resolution step: 0 (high), 0.333, 0.667 or 1 (draft); saved as "resolution".
    float m_fResolution = 0.0f;

    // --- Picking -----------------------------------------------------------------------------------------
    // Which generator and generated node lie under one pixel of a view: the active generators draw their
    // render records with pick identifiers as colours into the framebuffer that the caller bound, and the
    // pixel is read back. The view's picking pass calls RememberSelectedGenerators,
    // AssembleNodesForPicking and Pick in that order. GUI thread, with the view's context current.

    // Every generator's remembered-selection flag becomes its selected bit.
    void RememberSelectedGenerators();
    // The generated nodes that the view picks as scene objects: those of every active generator whose
    // kind asks for special picking, in order, appended to vObjects. Generators that cannot be picked
    // (inactive, hidden or ghosted) add none.
    void AssembleNodesForPicking(std::vector<OrlDisplayObject*>& vObjects);
    // Clears the bound framebuffer's colour to white (no identifier) and its depth, draws the active
    // generators' identifiers at the draw level of detail and reads pixel (nX, nY) in framebuffer
    // coordinates: pGenerator is the generator drawn there, and with bPickNode pNode its generated node
    // (none for batched kinds); fDepth is the depth there (1 on the background). A nearer pick extra of a
    // shown node of a pickable sub-division generator (in generator editing only of one remembered as
    // selected) replaces pNode. The picked
    // record's material and part code go to m_nPickedBufferIndex and m_nPickedBufferSubIndex (-1 when
    // none). Without a current context, or for a pixel outside the viewport, nothing is picked, fDepth is
    // 1 and nothing is drawn. pCamera is handed to the pick services only.
    void Pick(CGenerator*& pGenerator, CNode*& pNode, float& fDepth, OrlCameraDescription* pCamera, int nX,
              int nY, bool bPickNode);
    // Appends every selected force, then every selected control point, except pExclude: what a
    // screen-space drag of pExclude moves along with it.
    void AddSelectedScreenSpaceCandidates(std::vector<OrlDisplayObject*>& vObjects,
                                          OrlDisplayObject* pExclude);

    // --- Render stages, buffers and draw flags -----------------------------------------------------------
    // One drawing stage of the model: the draw flags that enable it and the pass it draws in.
    struct SRenderStage
    {
        // The stage is drawn when this mask shares a bit with the model's draw flags.
        int m_nDrawFlagMask = 0;
        // The stage's shaders by kind, as handles that only the render layer interprets (0: none). The
        // generator's drawing hands them to CStageDrawServices.
        enum EShader : int
        {
            SHADER_NORMAL = 0,
            SHADER_DEPTH = 1,
            SHADER_SOLID = 2,
            SHADER_SECOND_SOLID = 3,
            SHADER_COUNT = 4
        };
        unsigned int m_auiShaders[SHADER_COUNT] = {0, 0, 0, 0};
        // The pass of the draw pass in which the stage draws (0 or 1).
        int m_nPass = 0;
    };
    static constexpr int c_nNumRenderStages = 22;
    // nIndex from 0 to c_nNumRenderStages - 1.
    const SRenderStage& GetRenderStage(int nIndex) const { return m_asRenderStages[nIndex]; }
    // Stage shaders: the render layer stores a stage's shader handle of one kind; nothing for a stage or
    // kind out of range.
    void SetStageShader(int nStage, int eKind, unsigned int uiShader)
    {
        if (nStage >= 0 && nStage < c_nNumRenderStages && eKind >= 0 && eKind < SRenderStage::SHADER_COUNT)
            m_asRenderStages[nStage].m_auiShaders[eKind] = uiShader;
    }
    // The draw flag that shows the selected nodes' vertex frames: CNodeModelHost::c_uiDrawFrames.
    unsigned int GetDrawFlags() const override { return m_uiDrawFlags; }
    // Stores the flags, then asks for a redraw of the active view and an update of the menu states, also
    // when the value stays the same.
    void SetDrawFlags(unsigned int uiFlags);

    // --- The scene light's host (CTreeModelLight.cpp) -----------------------------------------------------
    // The light acts on this model and the windows that show it.
    OrlBox3 GetLightModelExtents() const override;
    unsigned int GetLightDrawFlags() const override { return m_uiDrawFlags; }
    void SetLightDrawFlags(unsigned int uiFlags) override { SetDrawFlags(uiFlags); }
    void GetLightingRecord(float afValues[CLightHost::c_nLightingValues]) const override;
    void SetLightingRecord(const float afValues[CLightHost::c_nLightingValues]) override;
    void ComputeLightingRecord(const float afValues[CLightHost::c_nLightingValues]) override;
    // The global lighting projects normals onto the forces that ask for it.
    int GetLightProjectorCount() const override { return NumProjectors(); }
    void SetLightGeneratorsToGlobal(bool bLeaves, bool bFronds) override;
    // Through the view notices: the window that draws the model renders the lookup and computes.
    void RequestAmbientOcclusion() override;
    void ClearAmbientOcclusion() override;
    bool HasLightWindow() const override;
    void RedrawLightWindows() override;
    void RebuildShadowBuffers() override;
    void ReloadShaders() override;
    void SetWindowBackground(int nStyle, const std::string& strImage) override;
    void ForceAmbientBackground() override;
    void ShowWindowSettings() override;
    int ShowLightMenu(const std::vector<std::string>& vEntries, const std::vector<bool>& vEnabled) override;
    void CopyToBuffer(const std::string& strName, const OrlPropertyContainer& cSource) override;
    void PasteFromBuffer(OrlPropertyContainer& cTarget) override;
    bool CanPasteBuffer(const std::string& strName) const override;

    // The blend masks found at start-up, shared by every model: names (the file name without folder and
    // extension) and files, index-aligned; the index is the number that stitch and conversion generators
    // store. Empty until InitBlendMasks. The lists themselves are model/node/BlendMasks.h's.
    static std::vector<std::string>& m_vBlendMaskNames;
    static std::vector<std::string>& m_vBlendMaskFilenames;

    // --- Shader programs (CTreeModelShaders.cpp) ------------------------------------------------------------
    // The programs themselves are the render layer's (CStageDrawServices); the model keeps their handles
    // (0: none) in its stages and here, and the text that every program shares.
    enum EModelShader : int
    {
        MODEL_SHADER_MESH = 0,
        MODEL_SHADER_MESH_SOLID,
        MODEL_SHADER_GROUND,
        MODEL_SHADER_TEXTURE_PREVIEW,
        MODEL_SHADER_ENVIRONMENT,
        MODEL_SHADER_MATERIAL_ASSET,
        MODEL_SHADER_COUNT
    };
    unsigned int GetModelShader(int eShader) const
    {
        return eShader >= 0 && eShader < MODEL_SHADER_COUNT ? m_auiModelShaders[eShader] : 0u;
    }
    void SetModelShader(int eShader, unsigned int uiShader)
    {
        if (eShader >= 0 && eShader < MODEL_SHADER_COUNT)
            m_auiModelShaders[eShader] = uiShader;
    }
    // The render mode: the path of a ".fx" file relative to the render-mode folder (empty: the first of
    // the installation's modes is taken at the next LoadShaders).
    const std::string& GetRenderMode() const { return m_strRenderMode; }
    void SetRenderMode(const std::string& strMode) { m_strRenderMode = strMode; }
    // Set when the programs must be built again before the next draw; LoadShaders clears it.
    bool m_bShadersNeedLoading = false;
    // The three screenshot-assist vectors that the view fills; a first component above 0 adds the
    // screenshot-assist define to every program.
    OrlVec4 m_avecScreenshotAssist[3];
    // Set while the shadow map is drawn: the depth programs replace the render-mode ones.
    bool m_bInShadowPass = false;

    // Builds every program of the render mode through the installed stage drawing (nothing without one).
    void LoadShaders();
    // The define text that every program starts with: shadow samples, the fixed lines, the 29 legacy wind
    // options in the legacy wind modes (0-5) only, the rolling option off once the wind has disabled it,
    // and the screenshot-assist line.
    std::string MakeBaseShaderDefines() const;
    // The scene-object mesh program: makes the material current, sets the solid colour (the colour with
    // bSolid, else opaque white) and binds the mesh solid or mesh render-mode program with the mesh's
    // world matrix. The camera and the fourth argument are not read.
    void StartMeshShader(int nMaterialId, const OrlCameraDescription* pCamera, const OrlMatrix4& matWorld,
                         bool bFlag, bool bSolid, const OrlVec4& vecColour);
    void StopMeshShader();
    void StartTexturePreviewShader();
    void StopTexturePreviewShader();
    // The material preview's program for one of its buffers: the centre (both flags false), the ring or
    // the base, lit from vecLight.
    void StartMaterialAssetShader(int nMaterialId, bool bRing, bool bBase, const OrlVec3& vecLight);
    void StopMaterialAssetShader();
    // Fills the two blend-mask lists once from the installation's "blend_masks/standard" and then
    // "blend_masks/custom" folders, each in listing order (framework/OrlFolderListing); nothing when the
    // lists are filled already.
    static void InitBlendMasks();
    // Binds blend mask nIndex to texture unit 10 with bSecond, else to unit 9; nothing for an index
    // outside the lists.
    static void BindBlendMask(int nIndex, bool bSecond);
    // Binds the depth program (in the shadow pass) or the render-mode program of the stage in
    // m_nCurrentTechnique.
    void UpdateTechnique();
    // Composes what the driver lacks for the shaders and discards it (kept for diagnosis).
    void ReportGraphicsCardError();
    // Disables every client array and generic attribute array that the tree buffers enable.
    void DisableVertexBufferFormats();

    // --- Ambient occlusion and visibility lookups (CTreeModelLight.cpp; the drawing layer computes) ---
    // What RenderVisibilityLookup renders: the level-of-detail lookup, or the ambient-occlusion lookup at
    // the light's quality (the values of its "Ambient Occlusion:Quality"; any other value counts as low).
    enum EVisibilityType
    {
        VISIBILITY_LOD = 0,
        VISIBILITY_LOW = 1,
        VISIBILITY_MEDIUM = 2,
        VISIBILITY_HIGH = 3,
        VISIBILITY_ULTRA = 4
    };
    // Renders the lookup of the type (a context of the main window made current); nothing for a model
    // without a start node or with empty extents.
    void RenderVisibilityLookup(int eType);
    // Writes the ambient-occlusion lookup into the vertices of every render buffer (generators and
    // geometry forces) and uploads them; nothing while the lookup is empty.
    void ComputeAmbientOcclusion();
    // The summary of the skins from the level-of-detail lookup (the default record for no vertices).
    SVisibilityInfo ComputeVisibilityInfo(std::vector<CSkin*>& vSkins);

    // The lookups: N x N x N cells (x + N (y + N z)) of the mean direction seen from (xyz) and the
    // visibility (w). Each stays until the next render of its kind.
    int m_nAoLookupResolution = 0;
    std::vector<OrlVec4> m_vAoLookup;
    int m_nLodLookupResolution = 0;
    std::vector<OrlVec4> m_vLodLookup;
    // The level-of-detail lookup was rendered since the last compute.
    bool m_bLodLookupValid = false;
    // The draw flags stored without a redraw or a menu update (the lookup's own pass).
    void StoreDrawFlags(unsigned int uiFlags) { m_uiDrawFlags = uiFlags; }

    // The drawing statistics that the generators count into (defined with CGenerator).
    using SStats = SModelStats;

    // Flags that the draw path reads and clears.
    bool m_bRebuildVertexBuffers = false;
    bool m_bDisplayListsDirty = false;
    bool m_bClearDisplayLists = false;
    void RequestClearDisplayLists() override { m_bClearDisplayLists = true; }
    bool m_bCullProxies = false;
    bool m_bUnwrapStale = false;
    bool m_bLodsDirty = true;
    bool m_bLodVisibilityCurrent = false;
    bool m_bHighlightBuffersDirty = true;
    bool m_bWindAnchorDirty = false;
    bool m_bCollisionPending = false;

    bool m_bRebuildNodePercentBuffers = false;

    int m_nCurrentTechnique = 0;
    int m_nTransparencyStyle = 0;
    bool m_bOpenGLInitialized = false;

    // Render stages drawn: a stage is drawn when its enable mask shares a bit with this mask.
    unsigned int m_uiActiveStageMask = ~0u;
    // Buffers keep the extra coordinates that animation needs.
    bool m_bAnimation = false;
    // Billboards are being rendered: zone and overlay stages are not drawn.
    bool m_bBillboardRendering = false;
    // Overlay stages are not drawn.
    bool m_bHideOverlays = false;
    bool AreOverlaysHidden() const override { return m_bHideOverlays; }

private:
    SRenderStage m_asRenderStages[c_nNumRenderStages];
    unsigned int m_auiModelShaders[MODEL_SHADER_COUNT] = {0, 0, 0, 0, 0, 0};
    std::string m_strRenderMode;
    unsigned int m_uiDrawFlags = 7711;

public:
    // --- Shader constants and the level of detail drawn (CTreeModelConstants.cpp) -----------------------
    // The model fills the model-wide part of the shared constant block (g_cShaderConstants) before it is
    // drawn. GUI thread; nothing here needs a current context except where the light binds its
    // environment map.

    // Camera, shadow, bounds, level-of-detail and switch constants for the camera record; a null record
    // writes nothing. The light's environment map is bound last.
    void SetupGlobalShaderVariables(const OrlCameraDescription* pCamera);
    // The generators' wireframes in one solid colour, through the model's programs (a force's highlight of
    // the generators it acts on); no program stays current. Needs a current context.
    void DrawHighlightedGenerators(const OrlCameraDescription* pCamera, const OrlVec4& vecColour,
                                   const std::vector<CGenerator*>& vGenerators);
    // The facing matrix of camera-facing geometry and the card orientation that the leaf kinds read,
    // from the record's view direction (in the shadow pass, unless picking, from the light direction in
    // the constant block). A direction whose z is slightly outside [-1, 1] counts as -1 or 1.
    void SetupFacingData(const OrlCameraDescription* pCamera);
    // Chooses the level of detail drawn and its transition and fade for the camera record (manual,
    // "Close" or "Far" by the projected size of the model's box).
    void SetLodValues(const OrlCameraDescription* pCamera);
    // The three ambient colours (linear) and the ambient factor.
    void SetLightAmbient(const OrlVec4& vecFirst, const OrlVec4& vecSecond, const OrlVec4& vecThird,
                         float fFactor);
    // The art-director vector (0, 0, 0, 1); the draw type is not read.
    void SetArtDirectorConstants(int eDrawType);
    // The transforms of the single-mesh, texture-preview and material-preview programs, from the
    // projection and model view given (the current GL matrices of their callers). The mesh form takes
    // the model's light view-projection in the shadow pass. The material preview's bRing chooses the ring
    // buffer over the base buffer; fU and fV are the material maps' width and height.
    void SetMeshShaderConstants(const OrlMatrix4& matProjection, const OrlMatrix4& matView,
                                const OrlMatrix4& matWorld) const;
    static void SetTexturePreviewConstants(const OrlMatrix4& matProjection, const OrlMatrix4& matView);
    static void SetMaterialPreviewConstants(const OrlMatrix4& matProjection, const OrlMatrix4& matView,
                                            const OrlVec3& vecLightPosition, bool bRing, float fU, float fV);

    const OrlMatrix4& GetFacingMatrix() const { return m_matFacing; }
    // The card orientation of this model's camera-facing leaves.
    const OrlMatrix4& GetCardOrientation() const override { return m_matCardOrientation; }
    const OrlVec3& GetLastCameraPosition() const { return m_vecLastCameraPosition; }
    const OrlVec3& GetLastCameraDirection() const { return m_vecLastCameraDirection; }
    float GetLodTransition() const { return m_fLodTransition; }
    float GetLodFade() const { return m_fLodFade; }
    // The number of levels of detail drawn: the dynamic levels' count, at least 1.
    int GetDrawLodCount() const;
    // How many times the wind state manager of timeline playback has been ticked (for the frame rate
    // of playback: drawing frames 0 to n in turn ticks it n + 1 times in all).
    unsigned long long GetTimelineWindTicks() const { return m_ullTimelineWindTicks; }

    // Draw the lowest level of detail whatever the camera.
    bool m_bForceLowestLod = false;
    // The light's view-projection of the shadow pass (set by the view), its projection alone, and the
    // shadow map's texture name (0: none).
    OrlMatrix4 m_matLightViewProjection;
    OrlMatrix4 m_matShadowProjection;
    unsigned int m_uiShadowTexture = 0;
    // Marks between the model and the window's paint: a compute finished since the window last looked;
    // the ambient occlusion is to be computed again (requested, and due at the next level-of-detail
    // computation); stitch drawing showed its hint during this paint.
    bool m_bComputeFinishedForView = false;
    bool m_bAmbientOcclusionRequest = false;
    bool IsAmbientOcclusionRequested() const override { return m_bAmbientOcclusionRequest; }
    bool m_bRecomputeAmbientOcclusion = false;
    bool m_bStitchHint = false;
    // The interactive capture camera's four hint values that the shaders read.
    float m_afCaptureHints[4] = {0.0f, 0.0f, 0.0f, 0.0f};
    // The view's four user shader constants and its three screenshot-assist vectors.
    float m_afUserShaderConstants[4] = {0.0f, 0.0f, 0.0f, 0.0f};
    float m_afScreenshotAssist[12] = {};
    // The ground-clip flag of the image request being rendered (0 without one).
    float m_fGroundClipRequest = 0.0f;
    // Whether the model turned the ground clip's plane on (and must turn it off when the request ends).
    bool m_bGroundClipPlane = false;
    // The application preference that the shaders read (set by the preferences).
    float m_fShaderPreference = 0.0f;

private:
    // The wind state manager that timeline playback replays, and what its replay depends on: it steps
    // on from the last frame it reached and starts again when the frame goes back or anything it was
    // replayed from changed.
    struct STimelineWind
    {
        Dravolith::CWindStateMgr m_cManager{Dravolith::OFF};
        // What the replay was made from: a new manager of the model's mode that the wind object filled
        // (m_cStart, compared byte for byte with m_cSetUp, this frame's), the rate, the end frame and the
        // strength curve's shape. Both have one random seed: gusts stay off through a replay.
        Dravolith::CWindStateMgr m_cStart{Dravolith::OFF};
        Dravolith::CWindStateMgr m_cSetUp{Dravolith::OFF};
        float m_fRate = 30.0f;
        unsigned int m_uiEndFrame = 0;
        const OrlBezierSpline* m_pCurve = nullptr;
        std::uint64_t m_uiCurveRevision = 0;
        bool m_bCurveClamped = false;
        float m_fCurveValue = 0.0f;
        // The last frame ticked; -1 before the first.
        long long m_nFrame = -1;
    };
    // The source of the wind constants for timeline playback at the current frame: the wind object sets
    // the model's manager up for playback (switched off again when it was off) and fills a new manager
    // of that mode, which is replayed from the start of the timeline. Null when the mode is off.
    const Dravolith::CWindStateMgr* TimelineWindSource();

    OrlMatrix4 m_matFacing;
    OrlMatrix4 m_matCardOrientation;
    OrlVec3 m_vecLastCameraPosition{0.0f, 0.0f, 0.0f};
    OrlVec3 m_vecLastCameraDirection{0.0f, -1.0f, 0.0f};
    float m_fLodTransition = 0.0f;
    float m_fLodFade = 1.0f;
    std::unique_ptr<STimelineWind> m_pTimelineWind;
    unsigned long long m_ullTimelineWindTicks = 0;

public:
    // --- The draw pass (CTreeModelDraw.cpp) --------------------------------------------------------------
    // Getting a frame ready, the main pass of the generators' render buffers pass by pass, and the
    // overlay pass (translucent volumes, selection outline, helper points, hover outline). GUI thread,
    // with the view's context current; every pass leaves the GL state as it found it, but for the
    // blend function of the main pass (source alpha over one minus source alpha, alpha added).

    // Finishes or continues the computation, fills the vertex buffers and takes in streamed textures.
    // Returns early while a computation has not finished: the view draws what the buffers hold.
    void PrepareToDraw(const OrlCameraDescription* pCamera);
    // The main pass, or with bOverlay the overlay pass; the first two arguments are not read.
    void Draw3D(unsigned int nLimit, bool bSkip, const OrlCameraDescription* pCamera, bool bOverlay) override;
    bool CanDraw3D() const override { return true; }
    void Draw3DSelected(unsigned int /*nLimit*/, bool /*bSkip*/,
                        const OrlCameraDescription* /*pCamera*/) override
    {
    }
    void DrawMessages(const OrlCameraDescription* /*pCamera*/) {}
    bool AllowHighPerformancePicking() override { return false; }
    // The passes of Draw3D.
    void DrawTreeBuffers(const OrlCameraDescription* pCamera);
    void DrawTreeBuffersTranslucent(const OrlCameraDescription* pCamera);
    void DrawSelectedTreeBuffers(const OrlCameraDescription* pCamera);
    void DrawHoverGeometry(const OrlCameraDescription* pCamera);
    // Every generator of the draw list with the draw type, pass by pass while any of them reports a
    // later pass (at most ten); bSkipZones leaves the zone generators out.
    void DrawPlainGeometry(int eDrawType, bool bSkipZones);
    // The object under the pointer (null: none); while the active tree window's hand-draw key is held
    // only a node that hand-drawn objects can start from, of a hand-drawn source generator.
    void SetHoverObject(OrlDisplayObject* pObject);
    OrlDisplayObject* GetHoverObject() const { return m_pHoverObject; }
    // Alpha test, blending and alpha-to-coverage for the transparency style and the render-mode name.
    void SetAlphaStates();
    // Fills the vertex buffers of the draw list at nLod (every level with bForce or while levels blend),
    // recounts the statistics and may start the collision thread. Nothing while a sliced compute runs.
    void CreateVertexBuffers(int nLod, bool bForce);
    // Turns selection highlighting off when the application hides the selection during edits.
    void StopHighlighting() override;
    // Clears the request for node percent buffers.
    void RebuildNodePercentBuffers() { m_bRebuildNodePercentBuffers = false; }
    void AbandonDisplayLists(const std::string& /*strName*/) {}
    // Lets every generator delete its tree buffers, the active window's context made current first.
    void ClearTreeBuffers();
    // The eight corners of a valid box as three inward lines each (a tenth of the box on each axis).
    static void DrawExtentsBox(const OrlBox3& cBox);
    // The time between the starts of the last two main passes, in milliseconds (0 until two ran).
    float GetFrameTime() const { return m_fFrameTime; }
    // The number of passes the last DrawTreeBuffers ran (without the scribed repeat).
    int GetLastPassCount() const { return m_nLastPassCount; }

    // The shadow map is drawn: depth only, no overlays.
    bool m_bShadowPass = false;
    // Ambient-occlusion visibility is rendered: no scribed lines, no selection, alpha state untouched.
    bool m_bVisibilityRender = false;
    // The render mode overdraws the geometry with lines ("_scribed"), or is a lightmap mode ("_lightmap").
    bool m_bScribed = false;
    bool m_bLightmap = false;
    // The render mode's name, whose "Opacity.", "Overdraw." and "Billboard_Subsurface_Amount" parts
    // change the alpha states.
    std::string m_strRenderModeName;
    // Every draw of a pass uses level of detail 0 and the current level comes back afterwards.
    bool m_bForceLod0 = false;
    // A request to turn selection highlighting on at the next main pass.
    bool m_bShowSelectionRequest = false;
    // The hover buffers must be rebuilt before the next hover outline.
    bool m_bHoverBuffersDirty = true;
    // Every generator's vertex buffers are refilled at the next CreateVertexBuffers.
    bool m_bRebuildAllVertexBuffers = false;
    // Copied from the view before each main pass; read by the generators.
    bool m_bIsolate = false;
    float m_fIsolateOpacity = 1.0f;
    // The hint flags the extras draw with while the user drives the computes (the view's).
    int m_nHintFlags = 0;
    int GetHintFlags() const override { return m_nHintFlags; }

private:
    // The level limit of drawing: the degradation's while it is active, else none.
    int DrawLevelLimit() const;
    // Draws every generator within the level limit with the type for passes 0, 1, ... while any of
    // them reports a later pass; the number of passes run.
    int DrawPasses(int eDrawType, int nLod);
    void DrawMainPass(const OrlCameraDescription* pCamera);
    void DrawOverlayPass(const OrlCameraDescription* pCamera);

    OrlTimer m_cFrameTimer;
    bool m_bFrameTimerStarted = false;
    float m_fFrameTime = 0.0f;
    // The levels of detail the selection's and the hover's index lists were built for (-1: none).
    int m_nHighlightLod = -1;
    int m_nHoverLod = -1;
    // The collision thread was started by the draw path; its end is applied on the next frame.
    bool m_bCollisionStarted = false;
    int m_nLastPassCount = 0;
    // A compute finished since the model last reset its compute state.
    bool m_bComputeFinishedForDraw = false;

public:
    // --- Default leaf meshes -----------------------------------------------------------------------------
    // The default leaf meshes ("Simple leaf"): hanging below its pivot, and standing above it.
    const SMeshInfo& GetDefaultLeafMesh() const override { return m_sDefaultLeafMesh; }
    const SMeshInfo& GetDefaultMesh() const override { return m_sDefaultMesh; }
    // Fills both default meshes; called by the constructor.
    void BuildDefaultGeometry();
    // The hanging mesh's quad list becomes (0, 1, 2, 3) with bQuads and empty without.
    void AdjustDefaultGeometry(bool bQuads);

private:
    SMeshInfo m_sDefaultLeafMesh;
    SMeshInfo m_sDefaultMesh;

public:
    // --- Levels of detail and degradation ----------------------------------------------------------------
    // Dynamic levels of detail: after a compute every generated node can build one skin per level (level
    // 0 is full detail). For each level the model ranks the nodes of each LOD group by visibility and
    // size and thins the group along the tree generator's "Dynamic LOD" curves. Levels are built lazily:
    // a compute or a changed setting marks them dirty, and the next draw that shows a reduced level (or
    // an export) builds them once.
    // Interactive degradation: while the user drags an editing control the compute and the drawing stop
    // at the generator level being edited; after the user lets go one restoring compute brings back full
    // detail.
    // GUI thread only.

    // The number of levels the model builds, draws, clears and exports: the level data's count (1 while
    // dynamic levels are off), the length to which every row of a node's vertex-editor table is sized.
    int GetNumLods() const override { return m_sLodData.m_nNumLods > 1 ? m_sLodData.m_nNumLods : 1; }
    void SetNumLods(int nLods) { m_sLodData.m_nNumLods = nLods; }

    // The level-of-detail preview styles ("Level of Detail:Preview style").
    enum ELodStyle : int
    {
        LOD_STYLE_MANUAL = 0,
        LOD_STYLE_SCREEN_AREA = 1,
        LOD_STYLE_DISTANCES = 2
    };

    // The dynamic level-of-detail settings as UpdateLodData last read them. The curves are owned copies,
    // never null: a new record has full curves (the Max preset).
    struct SLodData
    {
        SLodData();
        ~SLodData();
        SLodData(const SLodData&) = delete;
        SLodData& operator=(const SLodData&) = delete;

        bool m_bEnabled = false;
        // 1 to 10000; 1 while not enabled.
        int m_nNumLods = 1;
        std::unique_ptr<OrlBezierSpline> m_pBranchCurve;
        std::unique_ptr<OrlBezierSpline> m_pDecorationCurve;
        std::unique_ptr<OrlBezierSpline> m_pLeafCurve;
        std::unique_ptr<OrlBezierSpline> m_pFrondCurve;
        std::unique_ptr<OrlBezierSpline> m_pGrowScaleCurve;
    };

    // One node taking part in a level-of-detail build; the mean visibility is overwritten by its score.
    struct SLodEntry
    {
        CNode* m_pNode = nullptr;
        SVisibilityInfo m_sInfo;
    };
    // Highest score first.
    struct CLodSortFunctor
    {
        bool operator()(const SLodEntry& a, const SLodEntry& b) const
        {
            return a.m_sInfo.m_fMeanVisibility > b.m_sInfo.m_fMeanVisibility;
        }
    };

    // Reads the "Dynamic LOD" properties of the tree generator; nothing without a start node. Marks the
    // levels dirty; a changed level count clears the display lists. Then a redraw.
    void UpdateLodData();
    // Builds the levels when they are due: the displayed blend value is above 0 (or bForce), they are
    // dirty, enabled and more than one. Then the vertex buffers of every level and the ambient occlusion.
    void MakeLodsIfNecessary(bool bForce);
    // Builds every node's level-of-detail skins. Always clears the dirty mark; with one level, levels
    // disabled or bMarkOnly nothing else happens. Prints an error once per build when a node kind
    // without level-of-detail support takes part.
    void ComputeLods(bool bMarkOnly);
    // The draw path's level-of-detail selection style (an ELodStyle value).
    void SetLodStyle(int eStyle) { m_eLodStyle = eStyle; }
    int GetLodStyle() const { return m_eLodStyle; }

    // Refreshes the degradation record before a compute and before a draw.
    void SetupDegradation();
    // The degradation of the compute that is starting: active while the user drags or draws a hand-drawn
    // node, limited to the level being edited; a restoring compute once the user lets go.
    void StartComputeDegradation();
    // Takes over the enabled and low-detail-navigation flags of sSettings; bInvalidate invalidates the
    // model. The display lists are cleared on the next draw and the view redrawn.
    void UpdateDegradation(const SDegradation& sSettings, bool bInvalidate);

    SDegradation m_sDegradation;
    const SDegradation* GetDegradation() const override { return &m_sDegradation; }

    int m_nDrawLod = 0;
    int GetDrawLod() const override { return m_nDrawLod; }
    float m_fLodValue = 0.0f;
    int m_eLodStyle = 0;
    bool m_bDegradedCompute = false;
    bool IsDegradedCompute() const override { return m_bDegradedCompute; }

    SLodData m_sLodData;
    // Leaf settings of the dynamic levels: grow scale (at least 1), seed (0 to 30000), jumble (0 or more).
    float m_fLodGrowScale = 2.0f;
    int m_nLodSeed = 15000;
    float m_fLodJumble = 0.1f;

    // --- Export gathering, export compute and unwrapped coordinates --------------------------------------
    // Whether a window draws the model after ExportCompute.
    enum class EDrawnAfterExport
    {
        // Drawn, edited or exported again: every window's model.
        DRAWN,
        // Destroyed after one export without being drawn (the command line's model): from the export
        // compute on, the render buffers leave out the vertices that nothing but drawing reads.
        NOT_DRAWN
    };
    // What a gather does about the ambient occlusion that the gathered vertices carry.
    enum class EGatherOcclusion
    {
        // Rendered anew first where levels are grouped: what an exported file carries.
        RENDERED,
        // Left as the model holds it, for a caller that reads only where the geometry lies (the atlas
        // preview's packing, which the occlusion does not shape).
        KEPT
    };
    // Hands the computed model to a compiled geometry (not owned). Waits for a running collision pass and
    // brings the wind anchor up to date first. A game export that groups levels gathers every level of
    // the model after rendering the visibility lookup and the ambient occlusion (unless eOcclusion keeps
    // it) and building the levels when there are several; otherwise the highest level only. Each level:
    // the nodes breadth first from the start node, hidden ones included (each kind decides what it adds),
    // the batched generators, the force objects. Then one record per collision object (a sphere's second
    // position is its position). GUI thread.
    void GatherExportData(CTreeGeometry& cGeometry, EGatherOcclusion eOcclusion = EGatherOcclusion::RENDERED);
    // The complete compute before a command-line or test-data export: the transparency style of pWindow
    // (kept for null), the drawing context and shaders, every material map marked for reload, one
    // unsliced compute that finishes every generator in this call (a running sliced compute is dropped;
    // the slicing preference is kept), bones, display lists and level-0 vertex buffers, the collision pass
    // run to its end on this thread, statistics, then the visibility lookup and ambient occlusion. GUI
    // thread.
    void ExportCompute(CTreeWindow* pWindow, EDrawnAfterExport eDrawn = EDrawnAfterExport::DRAWN);
    // Whether the generators' render buffers hold a copy of the vertices (CTreeBuffer::SetHoldsVertices):
    // always while the model may be drawn again; for a model that is not, only while something else
    // reads the copies: the highest quality of leaf collision (its branch chunks) or the visibility
    // lookup of several levels of detail, which is drawn from them. The export reads none of them.
    bool RenderBuffersHoldVertices() const;
    // The lightmap preview: gathers the highest level into a temporary geometry (game export, no level
    // grouping), prepares its materials and lays out its lightmap coordinates at the start node's
    // resolution; keeps the resolution asked, the one used and the display size (used times the start
    // node's display multiplier). Clears m_bUnwrapStale, sets m_bClearDisplayLists and marks every force's
    // mesh buffers stale. Nothing else of the nodes changes. The argument is not used; returns true. GUI
    // thread.
    bool GenerateUnwrappedUVs(bool bFlag);

    // The manual atlas adjustments by group name; saved as "AtlasAdjustments" (without the flag).
    std::map<std::string, SAtlasTransform> m_mapAtlasAdjustments;

    int m_nLightmapResolution = 0;
    int m_nLightmapResolutionUsed = 0;
    int m_nLightmapDisplaySize = 0;
    // The lightmap preview's coordinates in triangle order (one per corner) and the owner of each
    // triangle (its scene object, else its node), as the last GenerateUnwrappedUVs laid them out.
    std::vector<OrlVec2> m_vecLightmapTexCoords;
    std::vector<const void*> m_vecLightmapOwners;
    // Raised by whoever writes the two lists above, so that views drawing them know the layout is new.
    std::uint64_t m_uiLightmapLayoutGeneration = 0;

private:
    // The leaf-collision pass also tests the branches' drawn triangles (their chunks).
    bool CollisionTestsBranches() const { return m_eCollisionQuality >= 2; }
    // The levels of detail are computed, from a visibility lookup drawn of the model.
    bool HasSeveralLevelsOfDetail() const override
    {
        return m_sLodData.m_bEnabled && m_sLodData.m_nNumLods > 1;
    }

    // As the last export compute was told.
    bool m_bDrawnAfterExport = true;

public:
    // --- Forest export and leaf instances ----------------------------------------------------------------
    // The file formats of ExportDVF.
    enum EWorldBuildingFormat
    {
        WORLD_BUILDING_ASCII = 0,
        WORLD_BUILDING_FOREST = 1
    };
    // Writes every instance that the node tree collects (proxy and zone nodes stand for whole trees),
    // repeated on a grid of 2 x uiTiles - 1 copies per axis spaced by the instances' extents, to a text
    // file at strPath: the world-building ASCII format (".dva") or the forest format (".dvf"). Progress
    // and a summary go to the console. The file is written beside the target under another name and
    // renamed into place only once complete. Names are written on one line each: control characters as
    // C escapes, and in the quoted ASCII form a double quote as \". True when the file was written; false,
    // with a console message and the target untouched, for a tile count outside 1 to 32768, an unknown
    // format, no instances, more than a hundred million instance lines in all, a value that is not a
    // finite number, or a file that cannot be opened or written (the export stops at the first failed
    // write). Nothing at all without a start node (false). GUI thread.
    bool ExportDVF(const std::string& strPath, CNode::EDVFNameSource eSource, unsigned int uiTiles,
                   EWorldBuildingFormat eFormat);

    // With a start node: every generator adds the instances of its leaves to the map (world-building
    // export).
    void GetLeafInstances(std::map<std::string, std::vector<CNode::SWorldBuildingData>>& mapInstances);

    // --- Wind weights and animation ----------------------------------------------------------------------
    // Wind: the model measures the wind-carrying chains of its tree and its wind anchor for the wind state
    // manager, which the wind object configures. GUI thread only.

    // For each wind level 1 to 4, the longest chain length (ComputeChainLength) of the valid generated
    // nodes of the active generators that originate at that level; element level - 1 of pOut receives it
    // when pOut is not null.
    void ComputeWindLengths(OrlVec4* pOut);
    // The same lengths; then, for every level whose length is above 0, the automatic wind-weight curve of
    // each generator concerned gets the value 1 / (length * 0.05) (marked dirty only when it changes) and
    // a profile shaped by nStyle (0 Linear growth, 1 and any other style a rising two-point curve), and
    // its wind-weight style property is set to 1.
    void SetAutomaticWindWeights(int nStyle, OrlVec4* pOut);
    // With a start node: every generator resets its wind weights, then the start node its wind-weight
    // offsets; the property bars are redrawn.
    void ResetWindWeights();
    // Gathers the secondary wind anchor and ripple from the start node and the batch nodes, hands what the
    // current wind mode needs to the wind state manager and clears m_bWindAnchorDirty. Components of the
    // anchor that come out 0 are written as 1.
    void ComputeWindAnchor();
    // False while the wind is suppressed or without a wind object; otherwise whether the wind object's
    // "Settings:Enabled" is on (a wind object without it counts as off) while the timeline does not drive
    // the wind.
    bool IsWindEnabled() const;
    // The timeline's wind strength curve at the current frame when the timeline drives the wind
    // (bFromTimeline true; 0 for an end frame of 0), otherwise the wind state manager's strength.
    float GetWindStrength(bool& bFromTimeline) const;
    // An animation recording: the manager's clock is reset and prerolled for four seconds, and the
    // recording clock starts there; RecordBumpTime moves it on.
    void RecordBegin();
    void RecordBumpTime(float fSeconds) { m_fRecordTime += fSeconds; }
    void RecordEnd();
    // Documents of version 8: every generator's template recovers its wind data from the old layout, then
    // the wind object its mode from the old algorithm (CFan::RecoverWindFromV8).
    void RecoverWindFromV8();

    // --- Fixes of documents written by earlier versions (run while a document loads) ---
    // Every frond generator that has "Collision:Style" gets style 3 (nothing collides).
    void HandleFrondCollisionPriorTo820();
    // Generators left behind by deleting collapsed generators in earlier versions are destroyed with
    // their links and nodes: a faded-out generator never linked, without ancestors and without
    // descendants, and one hidden by a collapse that no ancestor holds. A generator under a collapsed
    // ancestor is marked hidden by the collapse; a collapsed generator without descendants is
    // neither collapsed nor marked as having descendants afterwards.
    void HandleGeneratorCollapsedDeleteBug();
    // Every force converts itself when it is bound to a legacy mesh collection, then the library drops
    // its collections; three console notes when anything was converted or dropped. Returns whether it was.
    bool ConvertCollections();

    // --- Upgrade of legacy generators ----------------------------------------------------------------------
    // The label of every undo entry of the upgrade: "Upgrade generator".
    static const char* const c_strUpgradeUndoMessage;
    // Replaces the selected generators of the legacy kinds ("Spine", "SubDiv", "Leaf") at levels 1 and
    // above, level by level (only the levels present, in rising order) and in list order within a level:
    // a spine or sub-division generator becomes a branch generator, a leaf generator a leaf-mesh
    // generator (bIndividualLeaves) or a batched-leaf generator. The new generator takes the old one's
    // place in the list, its level, links, name, hidden and collapse state and generation settings, and
    // the converted settings. With bCaps a spine generator whose cap is on, and every sub-division
    // generator, gets a cap child; with bFronds a spine generator whose fronds are on gets a frond child;
    // created caps and fronds join the end of the list in creation order. bExtendParent sets the new
    // branch generators' "Generation:Shared:Extend parent" to "Any". Selected generators of other kinds
    // are left as they are. Everything goes into one undo step ("Upgrade generator"): the replaced
    // generators with their generated nodes (and the nodes below them, node edits included), the links
    // they had, the asset library before leaf and frond meshes move onto their materials, and the
    // created objects; undoing it restores the model. Replaced generators are destroyed afterwards, or
    // with bKeepReplaced put back, unlinked, at the end of the list before the created ones. A table
    // property that a generator lacks skips that conversion step.
    void UpgradeToV8(bool bKeepReplaced, bool bCaps, bool bFronds, bool bExtendParent,
                     bool bIndividualLeaves);
    // Every property of pOld whose name contains "Generation" is copied onto pNew's property of the same
    // name (curve properties by a conversion copy); properties pNew lacks are passed over.
    void CopyGeneration(CGenerator* pOld, CGenerator* pNew);
    // The converters the upgrade runs, each filling pNew from pOld by its table.
    void ConvertSpineToV8(CGenerator* pOld, CGenerator* pNew, bool bRootParent);
    void ConvertBranchToV8(CGenerator* pOld, CGenerator* pNew, bool bRootParent);
    void ConvertSubDivToV8(CGenerator* pOld, CGenerator* pNew, bool bRootParent);
    // A cap generator made from pCapPrototype and linked from pNew (the link is appended to vLinks, which
    // the caller appends to the model's links; the cap to vCreated): for a spine generator only when its
    // "Geometry Types:Cap" is on. A "None" or "Inherited" cap material takes the nearest ancestor's cap
    // material.
    void ConvertCapToV8(CGenerator* pOld, CGenerator* pNew, CNode* pCapPrototype,
                        std::vector<CGenerator*>& vCreated, std::vector<CLink*>& vLinks);
    void ConvertSubDivCapToV8(CGenerator* pOld, CGenerator* pNew, CNode* pCapPrototype,
                              std::vector<CGenerator*>& vCreated, std::vector<CLink*>& vLinks);
    // The leaf settings and leaf types; each legacy type's mesh becomes its material's cutout mesh (the
    // mesh upgraded), each material and each mesh at most once per upgrade (the two sets).
    void ConvertLeafToV8(CGenerator* pOld, CGenerator* pNew, std::set<int>& setMaterialsGivenMesh,
                         std::set<int>& setUpgradedMeshes);
    // A frond generator made from pFrondPrototype and linked from pNew, when the spine generator's
    // "Geometry Types:Frond" is on; its material groups move as the leaf types do (meshes not upgraded).
    void ConvertFrondToV8(CGenerator* pOld, CGenerator* pNew, CNode* pFrondPrototype,
                          std::vector<CGenerator*>& vCreated, std::vector<CLink*>& vLinks,
                          std::set<int>& setMaterialsGivenMesh, std::set<int>& setUpgradedMeshes);

    // Loads the wind shader constants through the installed animation services (nothing without them);
    // bWindOff draws without wind (exports).
    void SetupAnimationShaderVariables(bool bWindOff);
    // The tree window's step on each draw: the wind animation advances and its shader constants load.
    void AdvanceAnimation();

    OrlVec4 m_vWindAnchor{0.0f, 0.0f, 0.0f, 0.0f};
    float m_fWindRipple = 0.0f;
    bool m_bWindSuppressed = false;
    bool m_bRecordingWind = false;
    float m_fRecordTime = 0.0f;

    Dravolith::CWindStateMgr m_cWindStateMgr{Dravolith::CWindStateMgr::c_nModeEngine};
    Dravolith::CWindStateMgr& GetWindStateMgr() override { return m_cWindStateMgr; }
    const Dravolith::CWindStateMgr& GetWindStateMgr() const override { return m_cWindStateMgr; }

    // --- Global lighting ---------------------------------------------------------------------------------
    // Global lighting: fifteen values that the scene light fills from its settings; the node kinds read
    // the model's copy when they light their geometry.
    // The model's global lighting of leaves and fronds (model/node/SLightingData.h).
    using SLightingData = ::SLightingData;
    // Stores the settings (a running sliced compute is abandoned), marks the nodes of every active
    // generator whose kind supports global lighting dirty (asking for a compute when any was), redraws.
    void ComputeGlobalLighting(const SLightingData& sData);
    // Sets "Lighting:Style" to 0 on every leaf generator (bLeaves) and frond generator (bFronds) that has
    // it, marking their nodes dirty and asking for a compute; then redraws.
    void SetGeneratorsToGlobalLighting(bool bLeaves, bool bFronds);
    const SLightingData& GetGlobalLighting() const override { return m_sGlobalLighting; }

private:
    SLightingData m_sGlobalLighting;

public:
    // --- Asset checks and clean-up -----------------------------------------------------------------------
    // Deletes every asset that nothing of the model uses (generators, geometry forces and the node tree,
    // with the members of used material sets as deep as they nest, back materials and cutout meshes) as
    // one undo step "remove unused assets", then redraws.
    void RemoveUnusedAssets();
    // Appends a line (a tab, "<warning>", the message, a line feed) for every unused asset, disabled map
    // and asset file that is missing, outside the document folder or spelled in another letter case. The
    // folder is strDocumentFolder, else that of the application's current document; without either the
    // folder test is left out.
    void CheckAssetsForErrors(std::string& strReport, const std::string& strDocumentFolder = std::string());

private:
    // The ids of the assets in use, closed over sets, back materials and cutout meshes.
    void CollectUsedAssets(std::set<int>& setMaterials, std::set<int>& setMeshes,
                           std::set<int>& setDisplacements, std::set<int>& setMasks);

public:
    // --- Dropped assets ----------------------------------------------------------------------------------
    // An asset dragged from an asset pane: its kind (1 material, 2 mesh, 3 displacement, 4 mask), its row
    // in the pane and its id. The pane carries exactly these 12 bytes.
    struct SAssetDragDrop
    {
        std::int32_t m_eAssetType = 0;
        std::int32_t m_nIndex = -1;
        std::int32_t m_nID = -1;
    };
    // Applies a drop on the object under the pointer (null: empty space) by the asset's kind, using the
    // picked material, property and hover node of the last pick; the cages are reset after a drop on an
    // object. The asset is found by id in this model's library, and a drop whose id it lacks does nothing.
    void DroppedOnObject(const SAssetDragDrop& sDrop, OrlDisplayObject* pObject);
    void DropMaterial(const SAssetDragDrop& sDrop, OrlDisplayObject* pObject);
    void DropMesh(const SAssetDragDrop& sDrop, OrlDisplayObject* pObject);
    void DropDisplacement(const SAssetDragDrop& sDrop, OrlDisplayObject* pObject);
    void DropMask(const SAssetDragDrop& sDrop, OrlDisplayObject* pObject);
    // The objects a drop reaches: every selected one of the sort (generators and forces in list order,
    // nodes parent before children) when the object is selected, else the object alone.
    void GatherDropGenerators(CGenerator* pGenerator, std::vector<CGenerator*>& vGenerators);
    void GatherDropNodes(CNode* pNode, std::vector<CNode*>& vNodes);
    void GatherDropForces(CForceObject* pForce, std::vector<CForceObject*>& vForces);

private:
    // The end of a drop that changed the model: compute, reset the drawn buffers, redraw, rebuild the bar.
    void FinishDrop();
    // The geometry-force offer for a mesh dropped where nothing takes it; true when a force was added.
    bool OfferGeometryForce(int nMeshPosition);

public:
    // --- Statistics and reports --------------------------------------------------------------------------
    // Statistics of the whole model and of its selection.
    // Recounts both records from the active generators' render buffers and batch nodes, then clears
    // m_bStatsStale. Nothing while navigating with low-detail navigation.
    void UpdateStats();
    // The statistics of the computed model as a document records them: when a compute left the render
    // buffers out of date (a model that no window has drawn since, as on the command line), the buffers
    // of the drawn level are filled first (CreateVertexBuffers, which counts; no OpenGL call without a
    // context); otherwise stale statistics are counted again. GUI thread.
    void RefreshStats();
    // One line per generator: "<name>: <nodes> nodes, <polygons> polygons\n", the polygons of the skins
    // its nodes render at the highest level of detail (CGenerator::CountSkinPolygons), drawn or not.
    // Empty without generators.
    std::string GetGeneratorReportTest() const;

    // Prints "\nGenerators:\n" and each generator's report line to the console.
    void PrintGeneratorReport() const;

    bool m_bStatsStale = false;

    SStats m_sStats;
    SStats m_sSelectedStats;

    // --- Debug drawing -----------------------------------------------------------------------------------
    // A mark that a force leaves during a compute (model/node/SDebugMark.h).
    using SDebugMark = ::SDebugMark;
    // Appends a copy of sMark; any thread (under a named critical section).
    void AddForceDebugMark(const SDebugMark& sMark) override;
    // Emptied at the start of every compute.
    std::vector<SDebugMark> m_vDebugMarks;
    // The marks are drawn in the views while this is on (the window's force-debug switch).
    bool m_bForceDebugEnabled = false;

    // Debug axes, segments and points that computations leave for the view.
    CDrawHelp m_cDrawHelp;

    // --- Collision pass and bones ------------------------------------------------------------------------
    // The collision-generation parameters of the model.
    struct SCollisionParams
    {
        bool m_bClearExisting = true;
        bool m_bCapsules = true;
        int m_nBranchCapsules = 3;
        float m_fEncompassPercentage = 0.75f;
        bool m_bSpheres = true;
        int m_nLeafSpheres = 3;
        float m_fLeafEncompassPercentage = 0.5f;
        bool m_bSphereLeaves = true;
        bool m_bSphereForces = true;
        bool m_bSphereZones = true;
    };

    // --- The leaf-collision pass (CTreeModelCollision.cpp) ---
    // The pass removes leaf, card, fin, batched-leaf and frond pieces that cross other leaf geometry (and
    // branches from quality 2 on). It is prepared on the GUI thread (generators restore what the last pass
    // collapsed and file their drops, branches hand in their chunks, the pass copies what it tests), it
    // decides on the collision thread or in place, and its verdicts are applied on the GUI thread. A
    // stopped pass applies nothing and stays pending.
    //
    // The whole pass on the calling thread: prepare, decide, apply. It does not clear the stop request.
    void NewCollision();
    // The collision thread's part: the decisions of the pass that StartCollisionThread prepared.
    void ThreadedCollision();
    // The one entry of a pass run in place (exports, animation steps): waits for a pass on the thread
    // (without asking it to stop), clears the stop request, runs NewCollision and, unless stopped,
    // FinishNewCollision.
    void RunCollisionHere();
    // Starts the pass on the collision thread when one is pending, the quality is not 0, no pass runs or
    // waits to be applied and no export runs: clears the stop request, prepares on this (GUI) thread and
    // hands the decisions to the thread. True when it started one.
    bool StartCollisionThread();
    // Applies the result of a pass that ended on the collision thread, then FinishNewCollision; nothing
    // while it runs or when none waits. GUI thread (the idle pass and the paint).
    void CollectCollisionResult();
    // The display side of a finished pass on the GUI thread: clears m_bCollisionPending, marks the
    // unwrapped coordinates stale (and the model for a compute when growth is on), copies the running
    // counters of removed polygons to the reported ones, has every active generator refill its render
    // buffers, sets m_bDisplayListsDirty, m_bClearDisplayLists and m_bLodsDirty and redraws the view.
    void FinishNewCollision();
    // The removed leaf (with batched-leaf) and frond polygons of the last applied pass; 0 while a level of
    // detail above the first is drawn.
    int GetNumFrondPolysRemovedByCollision() const;

private:
    // Empties the buckets and the running counters, has every generator file its drops (restoring what
    // the last pass collapsed) and the branches hand in their chunks, and copies them into a new pass.
    // False when a stop request came between two generators: the pass then has no buckets.
    bool PrepareCollision();
    // A level of detail above the first is drawn.
    bool HigherLevelDrawn() const;

public:
    // Rebuilds the bone hierarchy (root bone 0, then the nodes' bones from the start node); skipped while
    // the degradation is active.
    void ComputeExtra();
    // Sets which generators' nodes the bone and wind-anchor walks visit: those whose kind, or the kind of
    // a descendant generator, builds bones or adds to the anchor.
    void MarkGeneratorsForFinishingWalks();
    // ComputeExtra with the generators already marked.
    void BuildBones();

    // While the pass runs: sets the collision abort flag under the collision mutex; then waits for the
    // collision thread without a time limit, and drops a result not yet applied (the geometry it was
    // decided on may change now). GUI thread.
    void StopCollisionThread();
    // The stop request, read under the collision mutex; any thread.
    bool CollisionStopRequested();

    // Guards the collision pass's stop request.
    QMutex m_cCollisionMutex;
    // The collision pass's buckets: emptied at the start of each pass and filled by every generator's
    // collidable items; kept until the next pass.
    CollisionBuckets m_mapCollisionBuckets;

    // The leaf-collision and proxy settings are among the tree-wide settings.
    bool m_bSphericalTests = false;
    SCollisionParams m_sCollisionParams;
    // Polygons removed by collision as reported: leaves with batched leaves, fronds and two further kinds.
    int m_anPolysRemovedByCollision[4] = {0, 0, 0, 0};
    // The counters of the pass under way, copied to the reported ones by FinishNewCollision.
    int m_anPolysRemovedRunning[2] = {0, 0};
    int GetNumBatchedLeafPolysRemovedByCollision() const;
    std::atomic<bool> m_bCollisionAbort{false};
    // The pass prepared last: its copies and verdicts until the next one is prepared.
    std::shared_ptr<CLeafCollisionPass> m_pCollisionPass;

    // The bone hierarchy, rebuilt by each compute; element 0 is the root.
    std::vector<CBone> m_vBones;
    // Runs the collision pass; declared late so that it goes before the state the pass reads.
    CCollisionThread m_cCollisionThread;
};
