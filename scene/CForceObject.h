#pragma once
// CForceObject: a force of the scene. Generators bind to the model's forces and ask them, while nodes
// compute, for a vector at a point of a node: spines bend toward it, nodes turn their start orientation
// toward the sum of their aligning forces, knockout forces remove nodes. The force's kind is its
// "Force:Type" property; the force is placed and turned with the standard transform properties, and its
// axis is its local -Z axis in world space.
//
// This is the share of the force that nodes use: the properties "Force:Enabled", "Force:Type",
// "Force:Strength", "Force:Align strength", "Mesh:Mesh" and "Animation:Growth:Lifetime %", the
// per-compute preparation, the evaluation (Direction, Season wind and Knockout kinds; the other kinds
// answer a zero vector), the geometry source queries (no source generators yet: no warnings) and the
// highlight mark. Attenuation, containers, animation, behaviour sets and meshes are not evaluated.
//
// Nodes and generators are named only through forward declarations: the force sits below the model.
//
// Threading: properties, InitForCompute and the highlight mark belong to the GUI thread (the highlight
// mark is atomic, so drawing may read it anywhere). Once InitForCompute has run, Compute, GetMeshId,
// EvaluateLocalGrowthProfile and the source queries only read the force and may run on several worker
// threads at once for different nodes.

#include "framework/OrlDisplayObject.h"
#include "framework/OrlVector.h"
#include "scene/CGeneratorList.h"

#include <atomic>
#include <memory>
#include <string>
#include <vector>

class CGenerator;
class CSkin;
class CSplineProperty;
class CTreeGeometry;
struct OrlBox3;
class OrlMatrix3;
class OrlProperty;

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

    // A Direction force: enabled, strength 0.5, align strength 0, no mesh, a flat growth profile of 1;
    // transform properties at their neutral values; axis (0, 0, -1) at the origin.
    CForceObject();
    ~CForceObject() override;
    CForceObject(const CForceObject&) = delete;
    CForceObject& operator=(const CForceObject&) = delete;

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

    // Refreshes the world position of the force's origin and its axis from the transform, and the
    // behaviour table. Run once per model compute, before any node asks the force.
    void InitForCompute();

    // The force's vector at a point of a node, into vecOut:
    //   bAlign      true for alignment (fStrength is then the align strength, used as is), false for
    //               growth, knockout and season evaluations (fStrength is scaled by "Force:Strength");
    //   nAxis       which column (0..2) of the frames is the growth direction;
    //   vecOrigin, matFrame        the node's start and its frame;
    //   vecPosition, matGrowth     the point evaluated and the frame whose column nAxis is the growth;
    //   vecReference               the direction the Knockout and Return kinds use;
    //   vecPrevious                the previous point (geometry behaviours only);
    //   nBehavior                  index into the behaviour table (Geometry only).
    // A disabled force, or a zero strength when not aligning, gives (0, 0, 0). Direction and Season
    // wind give the axis times the strength; Knockout gives (1, 0, 0) when the reference direction lies
    // close enough to the axis for the strength, else (0, 0, 0). The other kinds give (0, 0, 0); a kind
    // outside 0..10 prints an internal error and gives (0, 0, 0).
    void Compute(bool bAlign, int nAxis, float fStrength, const OrlVec3& vecOrigin,
                 const OrlMatrix3& matFrame, const OrlVec3& vecPosition, const OrlMatrix3& matGrowth,
                 const OrlVec3& vecReference, const OrlVec3& vecPrevious, OrlVec3& vecOut,
                 int nBehavior) const;

    // True only for a Geometry force that takes its mesh from generators not yet computed before
    // pGenerator. No source generators exist yet: false.
    bool MaShouldWarnAboutPasses(const CGenerator* pGenerator) const;
    // Appends the force's source generators (none yet).
    void MaGetGenerators(std::vector<CGenerator*>& vGenerators) const;
    // The generators the force acts on, kept by identifier; the model sets the list's model when it
    // takes the force.
    CGeneratorList& GetGeneratorList() { return m_cGeneratorList; }
    // The force's own data in its "Extra": "fmv2" (true), then its generator list. Load reads "fmv2"
    // (false when missing) and adds the stored generators to the list.
    void Save(OrlXMLInterface* pXml) override;
    void Load(OrlXMLInterface* pXml) override;
    // Converts a Geometry force bound to a legacy mesh collection into one acting on the generators that
    // used the collection; true when it converted. The asset library marks no mesh as a collection yet,
    // so no force is bound to one: false.
    bool ReplaceCollectionIfNecessary() { return false; }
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
    // Sets the force's "Lightmap:Weight" to 1 when it has one.
    void ResetLightmapScalars();
    // --- end of model editing commands ---

    // The force's own properties; each lives as long as the force.
    // "Force:Enabled".
    bool IsForceEnabled() const;

    OrlProperty* GetEnabledProperty() const { return m_pEnabled; }
    OrlProperty* GetTypeProperty() const { return m_pType; }
    OrlProperty* GetStrengthProperty() const { return m_pStrength; }
    OrlProperty* GetAlignStrengthProperty() const { return m_pAlignStrength; }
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

    // The obstruction state of one spine crawling over the obstructing geometry forces; made, filled and
    // destroyed by the growing node, one per spine.
    struct SObstruct
    {
        int m_nMaxIterations = 0;
        float m_fToleranceFactor = 1.0f;
        // Degrees.
        float m_fDeflectionLimit = 0.0f;
        float m_fFollowStrength = 0.0f;
        // Degrees.
        float m_fFollowAngle = 0.0f;
        // 0 keep it, 1 prune it, 2 stop it, 3 destroy it.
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
        float m_fCurrentFraction = 0.0f;
        // Subtracted from geometry-force strengths; lowered by the recovery step after each step.
        float m_fBounce = 0.0f;
        float m_fBounceRecoveryStep = 0.0f;
        // A crawl failed and the give-up action kept the spine.
        bool m_bKeptFailure = false;
        bool m_bEnabled = false;
        bool m_bDebug = false;
        bool m_bDebugStep = false;
        unsigned int m_uiSeed = 0;
        unsigned int m_uiSecondSeed = 0;
        bool m_bSceneBuilt = false;

        // Combines the obstructing forces' meshes into one scene for the crawl.
        void BuildSuperScene();
        // Seeds the follow noise and the bounces.
        void Init(unsigned int uiSeed, unsigned int uiSecondSeed);
        // Releases the combined scene.
        void EndSuperScene();
    };

    // The collide action of a non-obstructing force on one path step. vecReference is the step's
    // direction before the forces; vecDirection may be changed. Answers an ECollision; bHit is set when
    // the step touches the force, bTookPart when the force acts on the step. Without a geometry force
    // kind to test against, no force has an effect.
    virtual int Collide(const OrlVec3& vecReference, const OrlVec3& vecPosition, OrlVec3& vecDirection,
                        float fStep, float fRadiusHere, float fRadiusNext, float fDistance, int nBehavior,
                        bool& bHit, bool& bTookPart);
    // Obstruction of one path step by the obstructing geometry forces: deflects the step around their
    // meshes. Answers an ECollision with the hit and too-bent flags (and the contact point when asked).
    virtual int MaCollideObstruct(const OrlVec3& vecReference, const OrlVec3& vecPosition,
                                  OrlVec3& vecDirection, float fStep, float fRadiusHere, float fRadiusNext,
                                  float fDistance, SObstruct* pRecord, bool& bHit, bool& bTooBent,
                                  OrlVec3* pContact);
    // True when the point lies inside the force's geometry.
    virtual bool MaPointInside(const OrlVec3& vecPoint, float fStep);
    // True when the force cuts the segment of length fLength from vecPosition along the unit vecDirection
    // with the radius fRadius.
    virtual bool NipIt(const OrlVec3& vecPosition, const OrlVec3& vecDirection, float fLength, float fRadius,
                       bool bFlag, OrlVec3* pHit, OrlVec3* pNormal);
    // True when the ray hits the force's geometry; fDistance then holds the distance to the hit.
    virtual bool RayIntersects(const OrlVec3& vecStart, const OrlVec3& vecDirection, OrlVec3& vecHit,
                               OrlVec3& vecNormal, float& fDistance, bool bFlag);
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
    bool IsMeshDisplayListStale() const { return m_bMeshDisplayListStale; }
    OrlProperty* GetIncludeInModelProperty() const { return m_pIncludeInModel; }
    OrlProperty* GetMaterialProperty() const { return m_pMaterial; }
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
    // Rebuilds the mesh buffers from the mesh levels and clears the stale mark. The levels themselves
    // come from the mesh build, which keeps them current.
    void RebuildMeshBuffers();

    // Reads a property's value without asking for a property of a missing slot.
    static float ReadFloat(OrlProperty* pProperty, float fDefault);
    static int ReadInt(OrlProperty* pProperty, int nDefault);

    OrlProperty* m_pEnabled = nullptr;
    OrlProperty* m_pType = nullptr;
    OrlProperty* m_pStrength = nullptr;
    OrlProperty* m_pAlignStrength = nullptr;
    OrlProperty* m_pMesh = nullptr;
    CSplineProperty* m_pGrowthProfile = nullptr;

    // World position of the origin and the unit force axis (local -Z), from InitForCompute.
    OrlVec3 m_vecPosition{0.0f, 0.0f, 0.0f};
    OrlVec3 m_vecAxis{0.0f, 0.0f, -1.0f};
    std::vector<SBehavior> m_vBehaviors;
    std::atomic<bool> m_bHighlight{false};

    // Export and mesh buffers.
    OrlProperty* m_pIncludeInModel = nullptr;
    OrlProperty* m_pMaterial = nullptr;
    std::vector<std::unique_ptr<CSkin>> m_vMeshLevels;
    bool m_bMeshDisplayListStale = true;

    CGeneratorList m_cGeneratorList;
    bool m_bFmv2 = false;
};
