#pragma once
// CForceObject: a force of the scene. Generators bind to the model's forces and ask them, while nodes
// compute, for a vector at a point of a node: spines bend toward it, nodes turn their start orientation
// toward the sum of their aligning forces, knockout forces remove nodes, season forces change season
// values. The force's kind is its "Force:Type" property; the force is placed and turned with the standard
// transform properties; its axis is its local -Z axis in world space and its second axis its local -X.
//
// The force holds every property of its kind with its range, reacts to their changes (Calculate), keeps
// its behaviour sets (Geometry forces), names and colours, and evaluates all eleven kinds with distance
// attenuation, animation on the timeline and include and exclude containers. The mesh queries of Geometry
// forces (scenes of meshes and generators) answer "no effect" in this share of the force.
//
// Nodes, generators and the model are named only through forward declarations: the force sits below the
// model, which it reaches through the host record that the model installs (SetHost).
//
// Threading: properties, Calculate, InitForCompute and the highlight mark belong to the GUI thread (the
// highlight mark is atomic, so drawing may read it anywhere). InitForCompute takes a snapshot of every
// value the evaluation reads and brings the curve tables up to date; afterwards Compute, ComputeFalloff,
// IsPointInContainer, GetMeshId, EvaluateLocalGrowthProfile and the source queries only read the force
// and may run on several worker threads at once for different nodes.

#include "assets/CollectionMemberships.h"
#include "framework/CNoise.h"
#include "framework/CRandom.h"
#include "framework/OrlDisplayObject.h"
#include "framework/OrlMatrix.h"
#include "framework/OrlVector.h"
#include "scene/CGeneratorList.h"

#include <atomic>
#include <memory>
#include <set>
#include <string>
#include <vector>

class CGenerator;
class CNode;
class CSkin;
class CSplineProperty;
class CTreeBuffer;
class CTreeGeometry;
class CTreeModel;
class OrlMultiProperty;
struct OrlBox3;
class OrlCameraDescription;
class OrlMatrix3;
class OrlProperty;
struct SAssetInfo;
struct SForceTriangles;
struct SMeshInfo;
struct SSceneTriangle;
struct RTCSceneTy;

class CForceObject : public OrlDisplayObject
{
public:
    // The values of "Force:Type".
    enum EType
    {
        FORCE_DIRECTION = 0,
        FORCE_MAGNET = 1,
        FORCE_GNARL = 2,
        FORCE_TWIST = 3,
        FORCE_CURL = 4,
        FORCE_PLANAR = 5,
        FORCE_GEOMETRY = 6,
        FORCE_RETURN = 7,
        FORCE_SEASON_LIGHT = 8,
        FORCE_SEASON_WIND = 9,
        FORCE_KNOCKOUT = 10,
        FORCE_TYPE_COUNT = 11
    };

    // One behaviour set of a Geometry force: what growth does near the force's mesh.
    struct SBehavior
    {
        int m_nHiddenId = -1;
        std::string m_strName;
        // 0 avoid, 1 attract, 2 none.
        int m_nForceAction = 1;
        // 0 none, 1 obstruct, 2 prune, 3 stop.
        int m_nCollideAction = 1;
    };

    // What the force needs of the model that owns it; the model installs it once (SetHost), as the
    // generator lists' lookup is. Every entry may be null: a force without a model or host leaves
    // everything outside itself alone.
    struct SHost
    {
        // strName made unique among the model's forces, pLeaveOut not counted.
        std::string (*m_pUniqueName)(CTreeModel* pModel, const std::string& strName,
                                     const CForceObject* pLeaveOut) = nullptr;
        // The generators rebind to the force list before the next draw.
        void (*m_pNeedsForceUpdate)(CTreeModel* pModel) = nullptr;
        // The force changed: its generators recompute (bStrength: "Force:Strength" changed).
        void (*m_pForceChanged)(CTreeModel* pModel, const CForceObject* pForce, bool bStrength) = nullptr;
        // The force moved: generators that use it as a container recompute what they place.
        void (*m_pForceMoved)(CTreeModel* pModel, CForceObject* pForce) = nullptr;
        void (*m_pStopHighlighting)(CTreeModel* pModel) = nullptr;
        // The model's statistics, respectively its lightmap unwrap, are stale.
        void (*m_pStatisticsStale)(CTreeModel* pModel) = nullptr;
        void (*m_pLightmapUnwrapStale)(CTreeModel* pModel) = nullptr;
        // The model's light recomputes the global lighting.
        void (*m_pComputeGlobalLighting)(CTreeModel* pModel) = nullptr;
        // The model's forces in list order (the container candidates); null for none.
        const std::vector<CForceObject*>* (*m_pForces)(const CTreeModel* pModel) = nullptr;
        // Whether the document of the model is being read (loaded, pasted, imported).
        bool (*m_pLoading)(const CTreeModel* pModel) = nullptr;
        // Whether forces animate on the model's timeline, and its current frame.
        bool (*m_pTimeline)(const CTreeModel* pModel, unsigned int& uiFrame) = nullptr;
        // The mesh asset of the id (its combined levels when it has them); null for none.
        const SMeshInfo* (*m_pMesh)(const CTreeModel* pModel, int nMeshId) = nullptr;
        // The generator's nodes in node order; the node's generator; the node's rendered skins of level
        // 0, hidden ones included.
        void (*m_pNodesOf)(CGenerator* pGenerator, std::vector<CNode*>& vNodes) = nullptr;
        CGenerator* (*m_pGeneratorOf)(const CNode* pNode) = nullptr;
        void (*m_pSkinsOf)(CNode* pNode, std::vector<CSkin*>& vSkins) = nullptr;
        // The first pass in which the generator computes.
        int (*m_pPassOf)(const CGenerator* pGenerator) = nullptr;
        // The whole model recomputes.
        void (*m_pInvalidate)(CTreeModel* pModel) = nullptr;
        // The property bars show new display names.
        void (*m_pRedrawPropertyBars)() = nullptr;
        // Whether the mesh of the id is a legacy mesh collection; the model's generators, in model order,
        // that contribute to the collection of the id.
        // Whether the model builds fronds and meshes with quads, and whether its wind travels in the
        // vertex colours (the engine wind mode).
        bool (*m_pUseQuads)(const CTreeModel* pModel) = nullptr;
        bool (*m_pWindInColors)(const CTreeModel* pModel) = nullptr;
        // What the force's drawing reads of its model; filled by the model's entry, left at its defaults
        // without one.
        struct SDrawState
        {
            // The level of detail the model draws.
            int m_nLevel = 0;
            // The selection style: 0 "Outline", 1 "Wireframe".
            int m_nSelectStyle = 0;
            // Low-detail navigation is in effect (the view is navigated with it switched on).
            bool m_bLowDetail = false;
            // The model's draw flags (0x100 shows normals) and its hover object.
            unsigned int m_uiDrawFlags = 0;
            const OrlDisplayObject* m_pHover = nullptr;
            // The model's wireframe-overlay display (its geometry overdrawn with black lines), and its
            // rendering of the ambient-occlusion visibility lookup.
            bool m_bWireframeOverlay = false;
            bool m_bVisibilityLookup = false;
        };
        void (*m_pDrawState)(const CTreeModel* pModel, SDrawState& sState) = nullptr;
        // A pick hit the force's mesh drawn with the material of the id: the model keeps it as the
        // picked material (what a material drop replaces).
        void (*m_pPickedMaterial)(CTreeModel* pModel, int nMaterialId) = nullptr;
        bool (*m_pIsCollection)(const CTreeModel* pModel, int nMeshId) = nullptr;
        void (*m_pCollectionMembers)(const CTreeModel* pModel, int nMeshId,
                                     std::vector<CGenerator*>& vOut) = nullptr;
        // Every generator with a force group switched on for pForce (compute, not align) takes these
        // obstruction settings ("Forces:Obstruction:Max iterations", ":Deflection limit", ":Keep action")
        // and computes in the second pass.
        void (*m_pAdoptObstruction)(CTreeModel* pModel, const CForceObject* pForce, int nMaxIterations,
                                    float fMaxAngle, int nKeepAction) = nullptr;
        // Draws the generators' wireframes in the solid colour for the camera, then unbinds the program.
        void (*m_pDrawHighlighted)(CTreeModel* pModel, const OrlCameraDescription* pCamera,
                                   const OrlVec4& vecColour,
                                   const std::vector<CGenerator*>& vGenerators) = nullptr;
    };
    static void SetHost(const SHost& sHost);

    // A Direction force of the properties' defaults (strength 0.5, align strength 0, attenuation band 15
    // and 5, duration 300, one behaviour set, the next colour of the four-colour rotation), transform
    // properties at their neutral values, axis (0, 0, -1) at the origin. The model is the force's owner
    // (may be null: no host calls then); AddForce sets it too.
    explicit CForceObject(CTreeModel* pModel = nullptr);
    ~CForceObject() override;
    CForceObject(const CForceObject&) = delete;
    CForceObject& operator=(const CForceObject&) = delete;

    void SetTreeModel(CTreeModel* pModel);
    CTreeModel* GetTreeModel() const { return m_pModel; }

    // The name made unique among the model's forces (this one left out); a constructed force in a model
    // asks the model to rebind the generators' forces.
    bool SetName(const std::string& strName) override;
    // Selecting leaves freehand editing for generator editing and shows the force.
    void Select(bool bSelect) override;
    // The reaction to property changes (see the source for its steps).
    void Calculate() override;
    bool IsPropertyVisible(OrlProperty* pProperty) const override;
    bool IsPropertyButton(OrlProperty* pProperty) const override;
    void ButtonPressed(OrlProperty* pProperty) override;
    void ObjectTransformed(bool bFromParent) override;
    // False only for a Geometry force whose source is its generators.
    bool UsesTransforms() const override;
    // True only for a Geometry force.
    bool ContributesToSceneExtents() const override;
    bool CanDraw3D() const override { return true; }
    // The force in a pass of the 3D view, with its transform applied (see CForceObjectDraw.cpp): the
    // icon and body models of its kind at the view's icon size, a geometry force's mesh with its
    // selection outline (its translucent display in the translucent pass), the attenuation indicator
    // and, while selected, the ground spot. Needs the view's context current.
    void Draw3D(unsigned int nLimit, bool bSkip, const OrlCameraDescription* pCamera,
                bool bTranslucent) override;
    void Draw3DSelected(unsigned int /*nLimit*/, bool /*bSkip*/,
                        const OrlCameraDescription* /*pCamera*/) override
    {
    }
    // The normal, tangent and binormal lines of the level of a selected, shown geometry force's mesh
    // while the model shows normals; the caller's frame is the world's.
    void DrawImmediateModeExtras(int nLevel);
    // The files of a kind's body and icon models in the data folder's "Force Models" (no body for
    // Geometry; empty for a value outside the kinds).
    static std::string BodyModelFile(int nType);
    static std::string IconModelFile(int nType);
    bool AllowHighPerformancePicking() override { return false; }

    // The name of the force's own type.
    std::string GetNameFromType() const;

    // --- Behaviour sets (Geometry forces) ---
    // Gives every set without a hidden id the next free one (1 + the largest of the others, 0 for the
    // first) and the name "Behavior <id + 1>"; a later set whose id repeats an earlier one's gets a new id
    // too, so that every id names one set. True when any id was assigned.
    bool EnforceBehaviorIDs();
    // strName made unique among the names of the other sets than nRow.
    std::string UniqueBehaviorName(const std::string& strName, int nRow) const;
    // The index in the behaviour table of the set with the hidden id: 0 for -1 and, with an internal
    // error on the console, for an id no set has.
    int GetBehaviorIndexFromID(int nId) const;
    // The sets in row order for a Geometry force; empty for the other kinds.
    void GetBehaviors(std::vector<SBehavior>& vBehaviors) const;
    OrlMultiProperty* GetBehaviorSets() const { return m_pActions; }

    // --- Assets, levels and collections ---
    // The material and mesh choices: "None" = 0, then the listed assets by id; a value no longer listed
    // becomes 0.
    void MaterialAssetsChanged(const std::vector<SAssetInfo>& vAssets);
    void MeshAssetsChanged(const std::vector<SAssetInfo>& vAssets);
    // Switches on the membership of every collection record with the id.
    void EnableCollection(int nCollectionId);
    // The collection memberships ("Mesh:Collections:" + a mesh's name), rebuilt with every mesh list.
    const std::vector<SCollectionMembership>& GetCollections() const { return m_vCollections; }
    // The number of mesh levels to build (the model's level-of-detail count).
    void SetLodData(int nLevels);
    int GetLodCount() const { return m_nLodCount; }

    // The force's colour rotation: the colour the next force takes.
    static unsigned int NextColor();

    ORL_GUID GetClassID() const override;
    // "Force".
    std::string GetType() const override;

    // "Force:Type" read as a kind; a value outside the kinds stays as it is (Compute reports it).
    int GetForceType() const;
    // A dropped asset: a geometry force records the undo step ("dropped material", "dropped mesh") and
    // takes the id as its material (then asking for a property-bar refresh) or its mesh. Other kinds
    // ignore drops.
    void DropMaterial(int nMaterialId);
    void DropMesh(int nMeshId);
    // The display name of a kind ("Direction", ..., "Knockout"); empty outside 0..10.
    static std::string GetNameOfType(int nType);

    // Prepares one model compute: the world position of the origin, the force axis and the second axis,
    // the container lists, the behaviour table (Geometry), and a snapshot of every value Compute reads
    // (switch, type, strength, attenuation types and bands, animation and the timeline frame) with the
    // curve tables brought up to date. True for a Geometry force whose source is its generators. Run
    // once per model compute, before any node asks the force, on the computing thread.
    bool InitForCompute();
    // The attenuation of a distance: "Attenuation:Align:Type" with the align band when bAlign, else
    // "Attenuation:Type" with the distance band; in container mode "None" gives 0 instead of 1. From the
    // snapshot of the last InitForCompute.
    float ComputeFalloff(bool bAlign, float fDistance, bool bContainerMode) const;
    // For a Geometry force the closest point of its mesh (none in this share of the force): false with
    // vecClosest untouched.
    bool ProjectNormal(const OrlVec3& vecPoint, OrlVec3& vecClosest) const;
    // The world position, force axis and second axis of the last InitForCompute.
    const OrlVec3& GetComputePosition() const { return m_vecPosition; }
    const OrlVec3& GetComputeAxis() const { return m_vecAxis; }
    const OrlVec3& GetComputeSecondAxis() const { return m_vecSecondAxis; }

    // The force's vector at a point of a node, into vecOut:
    //   bAlign      true for alignment (fStrength is then the align strength, used as is), false for
    //               growth, knockout and season evaluations (fStrength is scaled by "Force:Strength");
    //   nAxis       which column (0..2) of the frames is the growth direction;
    //   vecOrigin, matFrame        the node's start and its frame;
    //   vecPosition, matGrowth     the point evaluated and the frame whose column nAxis is the growth;
    //   vecReference               the direction the Knockout and Return kinds use;
    //   vecPrevious                the previous point (geometry behaviours only);
    //   nBehavior                  index into the behaviour table (Geometry only).
    // The strength is first scaled by the animation profile (forces animated on the timeline), the
    // include and exclude containers and, without containers, the distance attenuation (not for Geometry
    // forces). A disabled force, or a zero strength when not aligning, gives (0, 0, 0). Then the kind's
    // model: Direction and Season wind along the axis, Magnet toward the force, Gnarl, Twist and Curl
    // sideways, Planar into the plane normal to the axis, Return along the reference direction, Season
    // light from the origin toward the force, Knockout (1, 0, 0) when the reference direction lies close
    // enough to the axis for the strength; Geometry through its behaviour set (no mesh queries here: zero).
    // A kind outside 0..10, or a behaviour index outside the table, prints an internal error and gives
    // (0, 0, 0).
    void Compute(bool bAlign, int nAxis, float fStrength, const OrlVec3& vecOrigin,
                 const OrlMatrix3& matFrame, const OrlVec3& vecPosition, const OrlMatrix3& matGrowth,
                 const OrlVec3& vecReference, const OrlVec3& vecPrevious, OrlVec3& vecOut,
                 int nBehavior) const;

    // True for a Geometry force built from generators when pGenerator may not use it yet: some source
    // has not delivered its skins or does not compute in an earlier pass than pGenerator (never for a
    // generator that is itself a source; never without sources).
    bool MaShouldWarnAboutPasses(const CGenerator* pGenerator) const;
    // "Mesh:Source" is "Generators".
    bool IsGeneratorSource() const;
    // For a Geometry force built from generators 1 + the highest pass among its sources (1 with none);
    // 0 for every other force.
    int MaGetHighestPass() const;
    // Appends the resolved source generators.
    void MaGetGenerators(std::vector<CGenerator*>& vGenerators) const;
    // The generators the force acts on, kept by identifier; the model sets the list's model when it
    // takes the force.
    CGeneratorList& GetGeneratorList() { return m_cGeneratorList; }
    // The force's own data in its "Extra": "fmv2" (true), then its generator list. Load reads "fmv2"
    // (false when missing) and adds the stored generators to the list.
    void Save(OrlXMLInterface* pXml) override;
    void Load(OrlXMLInterface* pXml) override;
    // Converts a Geometry force bound to a legacy mesh collection into one acting on the generators that
    // used the collection (in model order), whose force groups for this force take its obstruction
    // settings; true when it converted, also when no generator used the collection.
    bool ReplaceCollectionIfNecessary();
    // The document has restored the force's properties after Load: the force reacts to them at once, as
    // while loading (no rename after its kind, no set added), so that its kind, name and sets stand as
    // stored, and a document without behaviour sets is converted.
    void FinishLoading();
    // Whether the last Load found "fmv2" set.
    bool HasGeneratorListForm() const { return m_bFmv2; }
    // "Mesh:Mesh" for a Geometry force; -1 for the other kinds.
    int GetMeshId() const;
    // "Animation:Growth:Lifetime %" at fGrowth clamped to 0..1 (NaN reads as 0).
    float EvaluateLocalGrowthProfile(float fGrowth) const;
    // The behaviour sets, as InitForCompute last read them; empty for the kinds other than Geometry.
    const std::vector<SBehavior>& GetBehaviorTable() const { return m_vBehaviors; }

    // The highlight mark: set while a selected generator or node uses the force.
    void SetHighlight(bool bHighlight) { m_bHighlight.store(bHighlight); }
    bool IsHighlighted() const { return m_bHighlight.load(); }

    // --- Model editing commands ---
    // Scales the force's position and size.
    void GlobalScale(float fFactor);
    // "Mesh:Material:Lightmap:Scale" back to 1.
    void ResetLightmapScalars();
    // --- end of model editing commands ---

    // The force's own properties; each lives as long as the force.
    // "Force:Enabled": as now (GUI thread), and as the last InitForCompute read it (any thread; what the
    // compute's nodes ask).
    bool IsForceEnabled() const;
    bool IsForceEnabledForCompute() const { return m_sCompute.m_bEnabled; }
    // "Force:Normals projection" is "Enabled (used by global lighting)": as now (GUI thread), and as the
    // last InitForCompute read it (any thread).
    bool IsNormalsProjectionEnabled() const;
    bool IsNormalsProjectionEnabledForCompute() const { return m_sCompute.m_bNormalsProjection; }

    OrlProperty* GetEnabledProperty() const { return m_pEnabled; }
    OrlProperty* GetTypeProperty() const { return m_pType; }
    OrlProperty* GetStrengthProperty() const { return m_pStrength; }
    OrlProperty* GetAlignStrengthProperty() const { return m_pAlignStrength; }
    // "Force:Align strength" clamped to its range, as the last InitForCompute read it (any thread).
    float GetAlignStrengthForCompute() const { return m_sCompute.m_fAlignStrength; }
    OrlProperty* GetMeshProperty() const { return m_pMesh; }
    CSplineProperty* GetGrowthProfileProperty() const { return m_pGrowthProfile; }

    // --- Collision and obstruction of growing spines ---
    // What a contact test tells the growing spine to do.
    enum ECollision
    {
        COLLISION_NONE = 0,
        // The step's direction was changed (a crawl or a deflection).
        COLLISION_DIRECTION_CHANGED = 1,
        // Cut the spine after the sample.
        COLLISION_PRUNE = 2,
        // Stop the spine at the sample.
        COLLISION_STOP = 3,
        // Remove the node.
        COLLISION_REMOVE = 4
    };

    // The user data of an instance in a force scene or a combined obstruction scene: the force whose
    // geometry lies below the instance (its copies answer the surface vectors of a hit), the matrix that
    // turns the mesh's normals into world space (the inverse transpose of the instance's 3 x 3 part) and
    // the one that turns its binormals and tangents; null matrices leave the vectors as they are.
    struct SInstanceUserData
    {
        RTCSceneTy* m_pInstancedScene = nullptr;
        const CForceObject* m_pForce = nullptr;
        const OrlMatrix3* m_pNormalTransform = nullptr;
        const OrlMatrix3* m_pTangentTransform = nullptr;
    };

    // The obstruction state of one spine crawling over the obstructing geometry forces; made, filled and
    // destroyed by the growing node, one per spine. Copies are deep except for the combined scene, which
    // the record that built it releases (EndSuperScene) before it is destroyed.
    struct SObstruct
    {
        int m_nMaxIterations = 0;
        // 1 - the tolerance: the share of the end radius that must stay clear.
        float m_fToleranceFactor = 1.0f;
        // Degrees.
        float m_fDeflectionLimit = 0.0f;
        float m_fFollowStrength = 0.0f;
        // Degrees.
        float m_fFollowAngle = 0.0f;
        // A collision code: 0 keep it, 2 prune it, 3 stop it, 4 destroy it.
        int m_nGiveUpAction = 0;
        // Samples looked ahead.
        int m_nLookAhead = 0;
        std::vector<CForceObject*> m_vObstructingForces;
        bool m_bSkipBackFaces = true;
        // Degrees.
        float m_fFollowNoiseAmount = 0.0f;
        float m_fFollowNoiseTurbulence = 0.0f;
        float m_fBounceChance = 0.0f;
        float m_fBounceStrength = 0.0f;
        float m_fBounceRecovery = 0.0f;
        float m_fBounceVariation = 0.0f;
        // The profile values at the current step, set by the spine before each obstruction call.
        float m_fCurrentFollowNoiseAmount = 0.0f;
        float m_fCurrentFollowNoiseTurbulence = 0.0f;
        float m_fCurrentBounceChance = 0.0f;
        float m_fCurrentBounceStrength = 0.0f;
        float m_fCurrentBounceRecovery = 0.0f;
        // The noise coordinate: the current step's place along the spine.
        float m_fCurrentFraction = 0.0f;
        // The current bounce, which the spine applies and lowers by the recovery step after each step.
        float m_fBounce = 0.0f;
        float m_fBounceRecoveryStep = 0.0f;
        // A crawl failed and the give-up action kept the spine.
        bool m_bKeptFailure = false;
        // The record is in use (false in look-ahead copies).
        bool m_bEnabled = false;
        // Report the first obstructing hit to the caller's debug point.
        bool m_bDebug = false;
        bool m_bDebugStep = false;
        unsigned int m_uiSeed = 0;
        unsigned int m_uiSecondSeed = 0;
        bool m_bSceneBuilt = false;
        // The combined scene: one instance of each obstructing force's scene (null until built).
        RTCSceneTy* m_pSuperScene = nullptr;
        // One per obstructing force: the user data of its instance in the combined scene. The instances
        // point into the shared block, which lives as long as any record holding the scene.
        std::vector<SInstanceUserData> m_vSceneEntries;
        std::shared_ptr<std::vector<SInstanceUserData>> m_pSceneEntryBlock;
        CRandom m_cNoiseRandom;
        CQuickNoise m_cNoise;
        CRandom m_cBounceRandom;

        SObstruct() = default;
        // A copy holds the combined scene too (one more reference); the last holder releases it.
        SObstruct(const SObstruct& sOther);
        SObstruct& operator=(const SObstruct& sOther);
        ~SObstruct();

        // Combines the obstructing forces' scenes into one scene for the crawl (GUI or computing thread,
        // or the node's own worker: each record owns its scene).
        void BuildSuperScene();
        // Seeds the follow noise (uiSeed mod 9999) and the bounces (uiSecondSeed mod 9999).
        void Init(unsigned int uiSeed, unsigned int uiSecondSeed);
        // Releases the combined scene.
        void EndSuperScene();
        // The follow angle in degrees at the current noise position.
        float ComputeFollowAngle() const;
        // Draws whether a bounce starts and how strong it is (0: none).
        float ComputeBounce();
    };

    // The collide action of a non-obstructing force on one path step from vecPosition along the unit
    // vecDirection, fStep long, with the spine radius fRadiusHere at its start and fRadiusNext at its
    // end. vecReference is the step's direction before the forces. Answers an ECollision: 0 for none and
    // for obstruction (which runs through MaCollideObstruct), 2 prune, 3 stop, 4 remove (behaviour
    // action 4); bHit is set when the step touches the geometry, bTookPart when the force acts on the
    // step. Only a Geometry force with a ready scene has an effect.
    virtual int Collide(const OrlVec3& vecReference, const OrlVec3& vecPosition, OrlVec3& vecDirection,
                        float fStep, float fRadiusHere, float fRadiusNext, float fDistance, int nBehavior,
                        bool& bHit, bool& bTookPart);
    // The segment tests: 2 (respectively 3, 1) when the segment crosses the geometry or its end lies
    // within fStep (respectively the end radius, fStep) of it; else 0.
    int MaCollidePrune(const OrlVec3& vecReference, const OrlVec3& vecPosition, const OrlVec3& vecDirection,
                       float fStep, float fRadiusHere, float fRadiusNext) const;
    int MaCollideStop(const OrlVec3& vecReference, const OrlVec3& vecPosition, const OrlVec3& vecDirection,
                      float fStep, float fRadiusHere, float fRadiusNext) const;
    int MaSegmentHits(const OrlVec3& vecReference, const OrlVec3& vecPosition, const OrlVec3& vecDirection,
                      float fStep, float fRadiusHere, float fRadiusNext) const;
    // Obstruction of one path step by the record's obstructing forces: deflects the step (vecDirection,
    // in and out) around their geometry through the record's combined scene: look-ahead, crawl, follow
    // with noise and bounce, settle, give-up and final check. Answers an ECollision with the deflected
    // and too-bent flags (and the first obstructing contact point when asked and the record debugs).
    virtual int MaCollideObstruct(const OrlVec3& vecReference, const OrlVec3& vecPosition,
                                  OrlVec3& vecDirection, float fStep, float fRadiusHere, float fRadiusNext,
                                  float fDistance, SObstruct* pRecord, bool& bHit, bool& bTooBent,
                                  OrlVec3* pContact);
    // True when the point lies inside the force's mesh (an odd number of crossings along +X; at most
    // 10,000 crossings are counted, beyond which the point is outside). Forces of other kinds and
    // forces built from generators count every point as inside; a force without mesh geometry answers
    // false.
    virtual bool MaPointInside(const OrlVec3& vecPoint, float fStep);
    // Whether to cut a segment: the ray from vecPosition along vecDirection meets the geometry within
    // fLength, leaving it (its origin is inside) or, with bAnyHit, whatever the face; otherwise whether
    // the origin lies closer than fRadius to the geometry. pHit receives the ray's hit point and pNormal
    // its unit world normal when there is a hit.
    virtual bool NipIt(const OrlVec3& vecPosition, const OrlVec3& vecDirection, float fLength, float fRadius,
                       bool bAnyHit, OrlVec3* pHit, OrlVec3* pNormal);
    // True when a new position conflicts with the record's forces: the way from the old one hits their
    // geometry, or the new one lies within fRadius of it (or no closest point is found).
    bool MaNewPositionConflicts(const OrlVec3& vecOld, const OrlVec3& vecNew, float fRadius,
                                SObstruct* pRecord) const;
    // True when the ray hits the force's mesh asset (in the mesh's own space through the force's
    // transform): vecHit and vecNormal (not renormalised) are the interpolated hit vertex in world space
    // and fDistance its distance from vecStart. False without a collision mesh; bFlag has no effect.
    virtual bool RayIntersects(const OrlVec3& vecStart, const OrlVec3& vecDirection, OrlVec3& vecHit,
                               OrlVec3& vecNormal, float& fDistance, bool bFlag);

    // --- Geometry scenes (Geometry forces) ---
    // The Embree state of a Geometry force (CForceObjectGeometry.h, private to the force's sources).
    struct SGeometry;
    // Preparation runs on the computing thread between the parallel node computations; the queries run
    // on any number of worker threads at once on the committed scenes.

    // Takes the mesh asset of "Mesh:Mesh" for RayIntersects with the force's transform and its inverse.
    // A transform with a zero or non-finite scale leaves the force without a collision mesh.
    void ComputeCollisionMesh();
    // Rebuilds the collision mesh and scenes of a force whose mesh is nMeshId.
    void ComputeCollisionMeshIfIdMatches(int nMeshId);
    // Creates the force scene and, for a mesh source, the mesh scene and its instance.
    void MaInitRayCasting();
    // Before a compute: stale scenes rebuilt, skin geometries removed, sources fetched.
    void MaPrepareForCompute();
    // A generator (or one node) of the compute is done: a source's skins join the force scene.
    void MaHandleComputedGenerator(CGenerator* pGenerator);
    void MaHandleComputedNode(CNode* pNode);
    // Releases every Embree object; the next compute builds them again.
    void MaDestroyEmbreeScene();
    // Whether the force scene exists (the queries answer nothing without it).
    bool HasForceScene() const;
    // Whether every source generator delivered its skins in the current compute.
    bool AllSourcesComputed() const;
    // The geometry id of the mesh triangles in the mesh scene; -1 for none.
    int GetMeshGeometryId() const;
    // The nearest hit of a ray from vecOrigin along vecDirection in the scene (this force's when null),
    // with the optional hit point, unit world normal, surface vectors (normal, binormal, tangent, when
    // the hit came through an instance whose user data names them), geometry id and triangle. With
    // bSkipBackFaces faces turned away from the ray are passed (at most 64 times, and only while the
    // origin moves on; otherwise no hit).
    bool MaCastRay(RTCSceneTy* pScene, const OrlVec3& vecOrigin, const OrlVec3& vecDirection,
                   OrlVec3* pHitPoint, OrlVec3* pNormal, OrlVec3* pAttribute0, OrlVec3* pAttribute1,
                   OrlVec3* pAttribute2, unsigned int* pGeometryId, unsigned int* pTriangle,
                   bool bSkipBackFaces) const;
    // The closest point of the geometry (of the record's forces when a record with forces is given)
    // within fRadius; false when none.
    bool MaClosestPoint(const OrlVec3& vecPoint, OrlVec3& vecClosest, const SObstruct* pRecord,
                        float fRadius) const;
    // The same of this force's geometry, always through its Embree scene (MaClosestPoint measures the
    // triangles of a small mesh directly, with the same answers).
    bool MaClosestPointInScene(const OrlVec3& vecPoint, OrlVec3& vecClosest, float fRadius) const;
    // The skin of a skin geometry id of the force scene, or null.
    CSkin* MaGetSkinForID(unsigned int uiGeometryId) const;
    // What the combined obstruction scene instances: the force scene for a generator source, the mesh
    // scene for a mesh source (null for other kinds), its transform and the user data of its instance.
    RTCSceneTy* MaGetSceneForSuper() const;
    const OrlMatrix4& MaGetTransformForSuper() const;
    const OrlMatrix3* MaGetFaceNormalTransform() const;
    SInstanceUserData MaGetUserDataForSuper() const;
    // --- end of geometry scenes ---

    // --- Sources (Geometry forces built from generators) ---
    // Resolves the source set from the list (a Geometry force with "Generators" as source; else empty)
    // and shows the list's size in "Geometry:Select generators (%d)".
    void MaFetchGenerators();
    void MaSetGeneratorsAsSource();
    // List editing; each invalidates the whole model.
    void MaReplaceGenerators(const std::vector<CGenerator*>& vGenerators);
    void MaAddGenerators(const std::vector<CGenerator*>& vGenerators);
    void MaRemoveGenerators(const std::vector<CGenerator*>& vGenerators);
    void GetGenerators(std::vector<CGenerator*>& vGenerators);
    void GetGeneratorsAsSet(std::set<CGenerator*>& setGenerators);
    // Members of the resolved source set.
    bool MaUsesGenerator(const CGenerator* pGenerator) const;
    bool MaObstructsWithGenerator(const CGenerator* pGenerator) const;
    // Selects the list's generators ("Geometry:Select generators").
    void SelectGenerators();
    // While the force is selected and built from generators, draws the list's generators as wireframes
    // in the highlight colour (1, 1, 0.5, 1) for the camera. GUI thread, the model's context current.
    void MaHighlightGenerators(const OrlCameraDescription* pCamera);
    void GeneratorsChanged() {}
    void MaSetDefaultBehavior() {}
    // The display name of "Geometry:Select generators" as the last fetch set it.
    std::string GetSelectGeneratorsLabel() const;
    // --- end of collision and obstruction ---

    // --- Containers (location filling) ---
    // Whether a point (world space) lies inside the force as a container, with how deep in fAmount.
    // Container volumes are not evaluated in this share of the force: false, fAmount untouched. Only
    // reads the force; any thread once InitForCompute has run.
    virtual bool IsPointInContainer(const OrlVec3& vecPoint, float& fAmount) const;
    // Appends to vOut, in the order of vForces, each Geometry force other than pLeaveOut whose name
    // contains one of the space-separated pieces of strNames (case-sensitive), once. vOut is not
    // emptied; an empty text adds nothing.
    static void GatherContainers(const std::vector<CForceObject*>& vForces, const std::string& strNames,
                                 std::vector<CForceObject*>& vOut, const CForceObject* pLeaveOut);
    // --- end of containers ---

    // --- Export and mesh buffers ---
    // A Geometry force can be included in the model's own geometry and exported with it: "Mesh:Include
    // in model" and the material "Mesh:Material:Material" (0 none). Its mesh has one skin per level of
    // detail; the mesh build fills them (none yet), and the model marks the mesh buffers stale when they
    // must be rebuilt. GUI thread.

    // Hands the mesh of the level cGeometry gathers to it as one chunk (this force as the object,
    // geometry kind 6, the material, the level's skin) when all hold: the geometry gathers everything or
    // the force is selected; the force is a Geometry force, included in the model and not hidden; the
    // material is 1 or more; the level is one of the mesh's levels and has at least one triangle. A stale
    // mesh is rebuilt first.
    void GatherExportData(CTreeGeometry& cGeometry);
    // A shown Geometry force included in the model: its mesh counts as the model's geometry.
    bool IsShownModelGeometry();
    // The mesh skins, one per level of detail (level 0 full detail); the force owns them.
    std::vector<std::unique_ptr<CSkin>>& GetMeshLevels() { return m_vMeshLevels; }
    void SetMeshDisplayListStale(bool bStale) { m_bMeshDisplayListStale = bStale; }
    // Rebuilds the levels of the force mesh from the mesh asset and clears the stale mark: one level per
    // level of the model, each from the asset level that "Mesh:Level of detail" picks at its place (a
    // curve below 0 leaves the level empty); the mesh extents are those of the first level. A level
    // left empty (no mesh asset, curve below 0) counts no triangles, whatever it held before.
    void BuildMeshDL();
    // The box of the first level's mesh as the last BuildMeshDL found it (not valid when it is empty).
    const OrlBox3& GetMeshExtents() const { return m_cMeshExtents; }
    bool IsMeshDisplayListStale() const { return m_bMeshDisplayListStale; }
    OrlProperty* GetIncludeInModelProperty() const { return m_pIncludeInModel; }
    // A Geometry force whose mesh is drawn with the model or occludes it ("Mesh:Include in model" or
    // "Mesh:Ambient occluder" on): what the occlusion lookup and the test images draw beside the model.
    bool DrawsWithModel() const;
    // Draws every force of the list that DrawsWithModel, each placed by its composite transform on the
    // current model-view matrix (which is left as it was), through the camera; null entries are skipped.
    static void DrawThoseWithModel(const std::vector<CForceObject*>& vForces,
                                   const OrlCameraDescription* pCamera);
    OrlProperty* GetMaterialProperty() const { return m_pMaterial; }
    // The ambient-occlusion pass's share of a Geometry force included in the model or marked as an
    // occluder: every mesh level whose render buffer exists and has indices, with "Mesh:Material:Material",
    // one-sided, placed by the force's transform. The four vectors stay parallel.
    void CollectRenderBuffersForAO(std::vector<CTreeBuffer*>& vBuffers, std::vector<int>& vMaterials,
                                   std::vector<bool>& vTwoSided, std::vector<OrlMatrix4>& vTransforms);
    // --- end of export and mesh buffers ---

    // --- Statistics ---
    // Adds what a Geometry force's mesh shows at level nLod to the statistics: its triangles to the
    // geometry-force polygon count and, when it has any, the mesh placed by the force's transform to the
    // extents; to the whole model's record always and to the selection's too when the force is selected.
    // Only a force included in the model and not hidden counts; a level outside the mesh's levels counts
    // nothing. Stale mesh buffers are rebuilt first. GUI thread.
    void UpdateStats(int nLod, unsigned int& uiAllPolygons, OrlBox3& cAllExtents,
                     unsigned int& uiSelectedPolygons, OrlBox3& cSelectedExtents);
    // --- end of statistics ---

private:
    static const SHost& Host();

    // Avoid and attract behaviours at the point (see CForceObjectBehaviors.cpp).
    void ComputeAvoidForce(bool bAlign, int nAxis, float fStrength, const OrlVec3& vecPosition,
                           const OrlMatrix3& matFrame, const OrlVec3& vecReference, OrlVec3& vecOut) const;
    void ComputeAttractForce(bool bAlign, int nAxis, float fStrength, const OrlVec3& vecPosition,
                             const OrlMatrix3& matFrame, const OrlVec3& vecReference, OrlVec3& vecOut) const;
    // The triangles that a hit or point query of pScene (this force's scene or a combined one) names by
    // its instance and geometry, and the geometry of the force they belong to; null for none. Mesh
    // triangles lie in mesh space (pMirror: true where the force's transform mirrors them), skin triangles
    // in world space (pMirror: false).
    const SForceTriangles* HitTriangles(RTCSceneTy* pScene, const SSceneTriangle& sTriangle,
                                        const OrlMatrix4** ppToWorld, bool* pMirror) const;
    // The corners of a triangle that HitTriangles names, in world space (an FSceneCorners over the scene and
    // force that pSource names).
    static bool HitCorners(const void* pSource, const SSceneTriangle& sTriangle, OrlVec3* pCorners);
    // MaAddAssetMesh and MaSetInstanceTransform of the mesh source.
    void MaAddAssetMesh(const SMeshInfo* pMesh);
    void MaSetInstanceTransform();
    // Adds a node's level-0 skins to the force scene; true when the geometry count changed.
    bool AddNodeSkins(CNode* pNode, CGenerator* pGenerator);
    void ReleaseSkinGeometries();
    // Whether the force scene takes the skins of pGenerator: it exists and the generator is a source.
    bool TakesSourceSkins(CGenerator* pGenerator) const;
    // After a source's skins joined the force scene (uiBefore geometries before): commits the scene and the
    // combined ones, records the generator as computed and reports a change of the geometry count.
    void CommitSourceSkins(CGenerator* pGenerator, std::size_t uiBefore);

    // The values Compute reads, taken by InitForCompute so that the workers never read properties.
    struct SComputeState
    {
        bool m_bEnabled = true;
        int m_nType = FORCE_DIRECTION;
        float m_fStrength = 0.5f;
        int m_nAttenuation = 0;
        int m_nAlignAttenuation = 0;
        float m_fInner = 10.0f;
        float m_fOuter = 15.0f;
        float m_fAlignInner = 0.5f;
        float m_fAlignOuter = 1.0f;
        float m_fAlignStrength = 0.0f;
        // The animation profile's factor for this compute (1 when forces do not animate).
        float m_fAnimation = 1.0f;
        bool m_bNormalsProjection = false;
    };

    // --- Drawing (CForceObjectDraw.cpp) ---
    // The colour (icon models) or the material (body models, bLit) of the force's state.
    void SetForceMaterial(bool bLit);
    void TranslucentDraw(const OrlCameraDescription* pCamera);
    void DrawMesh(const OrlCameraDescription* pCamera);
    // One level of the mesh as lines or as flat polygons in the colour; nothing outside the levels.
    void DrawMeshLines(int nLevel, const OrlVec4& vecColour);
    void DrawMeshPlain(int nLevel, const OrlVec4& vecColour);
    void DrawIndicator(const OrlCameraDescription* pCamera);
    void DrawCirclesIndicator(const OrlCameraDescription* pCamera);
    void DrawMeshLinesIndicator();
    void DrawGroundSpot(const OrlCameraDescription* pCamera);
    // The model's drawing state (defaults without a model or its entry).
    SHost::SDrawState DrawState() const;
    // The level of the mesh the model draws, or 0 outside the levels.
    int DrawnLevel() const;

    // The properties in their order, with their defaults, ranges and choices.
    void CreateForceProperties();
    // The attenuation bands from the four attenuation values.
    void UpdateBands();
    // The animation factor at the frame: the profile at the frame's place in the animation.
    float AnimationFactor(unsigned int uiFrame) const;
    // The include and exclude containers' factor at a point (1 leaves the strength whole).
    float ContainerFactor(bool bAlign, const OrlVec3& vecPosition) const;
    // A choice list "None" = 0, then the assets by id; a value no longer listed becomes 0.
    static void SetAssetChoices(OrlProperty* pProperty, const std::vector<SAssetInfo>& vAssets);
    // The row's child of a behaviour-set column, or null.
    OrlProperty* BehaviorCell(unsigned int uiRow, unsigned int uiColumn) const;
    void RedrawActiveView() const;
    void RebuildPropertyBars() const;

    // Reads a property's value without asking for a property of a missing slot.
    static float ReadFloat(OrlProperty* pProperty, float fDefault);
    static int ReadInt(OrlProperty* pProperty, int nDefault);
    static bool Changed(const OrlProperty* pProperty);

    CTreeModel* m_pModel = nullptr;

    OrlProperty* m_pEnabled = nullptr;
    OrlProperty* m_pType = nullptr;
    OrlProperty* m_pStrength = nullptr;
    OrlProperty* m_pAlignStrength = nullptr;
    OrlProperty* m_pColor = nullptr;
    OrlProperty* m_pIndicatorScale = nullptr;
    OrlProperty* m_pNormalsProjection = nullptr;
    OrlProperty* m_pForceAction = nullptr;
    OrlProperty* m_pCollideAction = nullptr;
    OrlProperty* m_pKeepAction = nullptr;
    OrlProperty* m_pSource = nullptr;
    OrlProperty* m_pSelectGenerators = nullptr;
    OrlMultiProperty* m_pActions = nullptr;
    OrlProperty* m_pMesh = nullptr;
    OrlProperty* m_pAmbientOccluder = nullptr;
    OrlProperty* m_pMeshColor = nullptr;
    CSplineProperty* m_pLevelOfDetail = nullptr;
    OrlProperty* m_pLightmapScale = nullptr;
    OrlProperty* m_pAttenuationType = nullptr;
    OrlProperty* m_pDistance = nullptr;
    OrlProperty* m_pFalloff = nullptr;
    OrlProperty* m_pAlignAttenuationType = nullptr;
    OrlProperty* m_pAlignDistance = nullptr;
    OrlProperty* m_pAlignFalloff = nullptr;
    OrlProperty* m_pIncludeContainers = nullptr;
    OrlProperty* m_pExcludeContainers = nullptr;
    OrlProperty* m_pIndicator = nullptr;
    OrlProperty* m_pStartFrame = nullptr;
    OrlProperty* m_pDuration = nullptr;
    CSplineProperty* m_pAnimationProfile = nullptr;
    CSplineProperty* m_pGrowthProfile = nullptr;

    // Cached "Force:Type" and "Mesh:Source".
    int m_nType = FORCE_DIRECTION;
    int m_nSource = 0;
    // The attenuation bands (inner radius, outer radius).
    float m_fInner = 10.0f;
    float m_fOuter = 15.0f;
    float m_fAlignInner = 0.5f;
    float m_fAlignOuter = 1.0f;
    // Cached "Animation:Start frame" and "Animation:Duration".
    int m_nStartFrame = 0;
    int m_nDuration = 300;

    // World position of the origin, the unit force axis (local -Z) and second axis (local -X), from
    // InitForCompute.
    OrlVec3 m_vecPosition{0.0f, 0.0f, 0.0f};
    OrlVec3 m_vecAxis{0.0f, 0.0f, -1.0f};
    OrlVec3 m_vecSecondAxis{-1.0f, 0.0f, 0.0f};
    std::vector<CForceObject*> m_vIncludeContainers;
    std::vector<CForceObject*> m_vExcludeContainers;
    SComputeState m_sCompute;
    std::vector<SBehavior> m_vBehaviors;
    std::atomic<bool> m_bHighlight{false};

    // Export and mesh buffers.
    OrlProperty* m_pIncludeInModel = nullptr;
    OrlProperty* m_pMaterial = nullptr;
    std::vector<std::unique_ptr<CSkin>> m_vMeshLevels;
    bool m_bMeshDisplayListStale = true;
    OrlBox3 m_cMeshExtents;
    int m_nLodCount = 1;
    std::vector<SCollectionMembership> m_vCollections;

    // The display lists of the kind's models (shared by every force, kept for the program's life; 0 when
    // not loaded).
    unsigned int m_uiBodyList = 0;
    unsigned int m_uiIconList = 0;
    // The nominal box of the icon models.
    OrlBox3 m_cIconBox;

    // Change marks of the drawing and geometry machinery.
    bool m_bReload = true;
    bool m_bIndicatorDirty = true;
    bool m_bRayCastDirty = true;
    bool m_bMeshDirty = true;
    bool m_bUniformScale = true;
    // Construction is over: changes reach the model from now on.
    bool m_bConstructed = false;
    // The force told that its transform is not finite; set until it is again.
    bool m_bWarnedTransform = false;
    // Set while FinishLoading runs the reaction.
    bool m_bFinishingLoad = false;
    // The force's behaviour sets were converted from a document without them.
    bool m_bLegacyConverted = false;

    CGeneratorList m_cGeneratorList;
    std::unique_ptr<SGeometry> m_pGeometry;
    // "behavior index out of bounds" was told in this compute.
    mutable std::atomic<bool> m_bToldBehaviorIndex{false};
    // The document stored behaviour sets ("fmv2"); a force made in the program has them.
    bool m_bFmv2 = true;
};
