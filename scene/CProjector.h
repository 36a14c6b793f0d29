#pragma once
// CProjector: a projector of a model's scene, owned by the model's projector list. From a simple shape
// (disk, rectangle, sphere, cylinder, capsule or spot) placed by its own translation and rotation it casts
// rays at the skins of chosen target generators; each ray becomes one placement record for the Base
// generators it feeds, a hit where the nearest accepted surface belongs to a target, a zero record
// otherwise. It keeps its nineteen settings, one box per Base generator (which it feeds) and per other
// generator (which it hits), keyed by the generator's identifier so that ticks survive renaming and
// reordering, and the seed of its last cast for the ray preview.
//
// The projector sits below the model: what it asks of generators and nodes goes through the host record
// that the model installs (SetHost). The cast reads no property: PrepareForCompute, run by the model on
// the GUI thread before every compute, settles a pending reaction and takes the snapshot it casts from.
//
// Threading: properties, Calculate, the boxes and drawing belong to the GUI thread. CastRays runs in the
// model's compute, never beside another cast; its rays are cast on the OpenMP workers in contiguous
// blocks, each ray written by one thread only, so the records do not depend on the thread count.

#include "framework/OrlDisplayObject.h"
#include "framework/OrlGuid.h"
#include "framework/OrlVector.h"
#include "scene/SRayHitLocation.h"

#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

class CGenerator;
class CNode;
class CRandom;
class CRayCast;
class CSkin;
class CStringValidator;
class CTreeModel;
class OrlCameraDescription;
class OrlProperty;

class CProjector : public OrlDisplayObject
{
public:
    // The shapes, in the order of the "Shape:Type" choices.
    enum EType : int
    {
        PROJECTOR_DISK = 0,
        PROJECTOR_RECTANGLE = 1,
        PROJECTOR_SPHERE = 2,
        PROJECTOR_CYLINDER = 3,
        PROJECTOR_CAPSULE = 4,
        PROJECTOR_SPOT = 5,
        PROJECTOR_TYPE_COUNT = 6
    };

    // The most rays one cast makes: a larger count is cut to it with a model message (2^24 rays hold
    // about 1.5 GB of records).
    static constexpr std::int64_t c_nMaxRays = std::int64_t(1) << 24;

    // What the projector needs of the model and its generators; the model installs it once. Every entry
    // may be null: the projector then leaves that part alone.
    struct SHost
    {
        // The model's generators in list order, and its active ones (the tree's start generator followed
        // by every generator below it).
        void (*m_pGenerators)(const CTreeModel* pModel, std::vector<CGenerator*>& vOut) = nullptr;
        void (*m_pActiveGenerators)(const CTreeModel* pModel, std::vector<CGenerator*>& vOut) = nullptr;
        std::string (*m_pName)(const CGenerator* pGenerator) = nullptr;
        const ORL_GUID& (*m_pGuid)(const CGenerator* pGenerator) = nullptr;
        // The generator's template node is a Base node, respectively the tree's start node.
        bool (*m_pIsBase)(const CGenerator* pGenerator) = nullptr;
        bool (*m_pIsStart)(const CGenerator* pGenerator) = nullptr;
        bool (*m_pIsHidden)(const CGenerator* pGenerator) = nullptr;
        // Computes in a pass before nPass and is computed.
        bool (*m_pReadyFor)(CGenerator* pGenerator, int nPass) = nullptr;
        unsigned int (*m_pSeed)(const CGenerator* pGenerator) = nullptr;
        // Reports a model message (by number) on the generator.
        void (*m_pReport)(CGenerator* pGenerator, int nMessage) = nullptr;
        void (*m_pNodes)(CGenerator* pGenerator, std::vector<CNode*>& vOut) = nullptr;
        bool (*m_pIsBranch)(const CNode* pNode) = nullptr;
        // The node's own ray caster, its number of edit skins and edit skin j of level 0.
        CRayCast* (*m_pCaster)(CNode* pNode) = nullptr;
        int (*m_pNumEditSkins)(CNode* pNode) = nullptr;
        CSkin* (*m_pEditSkin)(CNode* pNode, int nSkin) = nullptr;
        // The whole model recomputes (a projector changed).
        void (*m_pProjectorChanged)(CTreeModel* pModel, CProjector* pProjector) = nullptr;
        // The model's debug drawing forgets its line segments (a cast starts).
        void (*m_pClearSegments)(CTreeModel* pModel) = nullptr;
    };
    static void SetHost(const SHost& sHost);

    // Model messages the projector reports on the Base generator it casts for.
    enum EMessage
    {
        MSG_PASS_TOO_LATE = 107,
        MSG_TOO_MANY_RAYS = 109
    };

    // One ray of a cast: origin, direction (its length is the reach), the index of the generator of its
    // nearest accepted hit in the target list (targets, then blockers; -1 none) and that hit's distance.
    // The hit's record goes straight to the cast's output.
    struct SRayRec
    {
        OrlVec3 m_vecOrigin{0.0f, 0.0f, 0.0f};
        OrlVec3 m_vecDirection{0.0f, 0.0f, 0.0f};
        int m_nGeneratorIndex = -1;
        float m_fNearest = 3.4028235e38f;
    };

    // The values a cast reads, taken by PrepareForCompute.
    struct SSettings
    {
        int m_nStatus = 0;
        int m_eType = PROJECTOR_DISK;
        int m_nAbsolute = 10;
        double m_dRelative = 0.0;
        float m_fDistance = 20.0f;
        int m_nDirection = 0;
        float m_fAngleThreshold = 0.0f;
        float m_fFuzziness = 0.0f;
        int m_nBlockers = 0;
        int m_nTargetStyle = 0;
        std::string m_strTargetFilter;
        int m_nBaseStyle = 0;
        std::string m_strBaseFilter;
        float m_fRadius = 5.0f;
        float m_fLength = 5.0f;
        float m_fWidth = 10.0f;
        float m_fHeight = 4.0f;
        float m_fAngle = 0.25f;
        // The ticked boxes by generator identifier.
        std::map<ORL_GUID, bool> m_mapTargets;
        std::map<ORL_GUID, bool> m_mapBases;
        // The projector's transform (translation and rotation).
        float m_afTransform[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    };

    // A Disk projector of pModel (not owned; null for a projector outside any model), named "Projector",
    // with its nineteen properties, then the translation and rotation groups.
    explicit CProjector(CTreeModel* pModel = nullptr);
    ~CProjector() override;

    ORL_GUID GetClassID() const override;
    std::string GetType() const override { return "Projector"; }
    bool ContributesToSceneExtents() const override { return true; }
    bool CanDraw3D() const override { return true; }
    bool AllowHighPerformancePicking() override { return false; }

    CTreeModel* GetModel() const { return m_pModel; }
    // "Shape:Type"; null only when the container refused the property.
    OrlProperty* GetShapeTypeProperty() const { return m_pShapeType; }
    // The shape in effect (taken from "Shape:Type" by Calculate).
    EType GetShapeInEffect() const { return m_eType; }

    bool IsPropertyVisible(OrlProperty* pProperty) const override;
    // Takes the shape, invalidates the model and redraws (the property bars too when visibility changes).
    void Calculate() override;
    void ObjectTransformed(bool bFromParent) override;

    // The model's scene scaling: the position, the shape's sizes and the reach scale by the factor, the
    // relative ray count (rays per unit of area) against its square, so that the rays meet the scaled tree
    // where they met it before and as many of them.
    void GlobalScale(float fFactor);

    // The model's generator list changed: one box per generator, ticks kept by identifier.
    virtual void RefreshGeneratorProperties();
    // Settles a pending reaction and takes the snapshot that the next casts read. GUI thread, before the
    // compute.
    void PrepareForCompute();
    const SSettings& GetSettings() const { return m_sSettings; }

    // --- Ray casting (location filling) ---
    // Casts the projector's rays for pGenerator (a Base generator computing in nPass) and appends exactly
    // one record per ray to vHits (a zero record for a ray without a target hit); false, nothing appended,
    // when the projector does not feed the generator.
    virtual bool CastRays(CGenerator* pGenerator, int nPass, std::vector<SRayHitLocation>& vHits);
    // Whether the projector feeds the generator (status, base list or filter).
    bool FeedsGenerator(const CGenerator* pGenerator) const;
    // The targets (then the blockers) of one cast, with message 107 for a chosen target that is not ready.
    void BuildTargetGenerators(CGenerator* pGenerator, int nPass);
    const std::vector<CGenerator*>& GetTargetGenerators() const { return m_vTargetGenerators; }
    int GetNumTargets() const { return m_nNumTargets; }
    // The ray count of the shape in effect (counted in double precision and capped at c_nMaxRays; bCapped
    // tells whether the cap cut it). 0 for a shape of zero area.
    std::int64_t RayCount(bool& bCapped) const;
    // The rays of the shape in effect from the random source, in the projector's frame or, with
    // bTransform, in world space; then fuzzed. A shape of zero area leaves the vector as it is.
    void ComputeRays(std::vector<SRayRec>& vRays, CRandom& cRandom, bool bTransform) const;
    // Tilts every ray by the fuzziness; the draws start at index 444 whatever the seed.
    void FuzzTheRays(std::vector<SRayRec>& vRays, CRandom& cRandom) const;
    // Casts every ray at the targets and blockers; appends one record per ray.
    void FastCastAtEverything(std::vector<SRayRec>& vRays, std::vector<SRayHitLocation>& vHits);
    // The generation seed of the last cast; 0 before any.
    unsigned int GetLastSeed() const { return m_uiLastSeed; }
    // --- end of ray casting ---

    // The rays the preview draws of n: every ray up to 100, else one of every n / 100.
    static std::vector<std::size_t> PreviewRayIndices(std::size_t n);

    // --- Drawing (CProjectorDraw.cpp) ---
    // The icon model in the projector's frame, sized by "Settings:Icon scale" and the camera's icon size;
    // when selected, the outline of the shape in effect in yellow and the preview of the last cast's rays.
    // Nothing in the shadow pass, a screenshot or a beauty render; with bFinal only the extents and the
    // line state. GUI thread, the view's context current and the projector's transform applied.
    void Draw3D(unsigned int nLimit, bool bSkip, const OrlCameraDescription* pCamera, bool bFinal) override;
    void Draw3DSelected(unsigned int /*nLimit*/, bool /*bSkip*/,
                        const OrlCameraDescription* /*pCamera*/) override
    {
    }
    // The number of segments of an outline circle of radius r: 16 up to radius 1, 64 from radius 11.
    static int CircleSegments(float fRadius);
    // --- end of drawing ---

    // The per-generator boxes, by generator identifier.
    const std::map<ORL_GUID, OrlProperty*>& GetTargetBoxes() const { return m_mapTargetGeneratorProperties; }
    const std::map<ORL_GUID, OrlProperty*>& GetBaseBoxes() const { return m_mapBaseGeneratorProperties; }

private:
    static const SHost& Host();
    void DirtyTheModel();
    // The shape in effect has no area (a sphere, cylinder or capsule of distance 0, a cylinder of length
    // 0): it makes no rays at all.
    bool HasZeroArea() const;
    // The selected projector's yellow outline of the shape in effect, then the ray preview.
    void DrawOutline(const OrlCameraDescription* pCamera);
    // The last cast's rays in the projector's frame, thinned to at most 199 lines.
    void DrawRayPreview();
    void CreateProjectorProperties();

    CTreeModel* m_pModel;
    EType m_eType = PROJECTOR_DISK;
    OrlProperty* m_pStatus = nullptr;
    OrlProperty* m_pIconScale = nullptr;
    OrlProperty* m_pShapeType = nullptr;
    OrlProperty* m_pAbsolute = nullptr;
    OrlProperty* m_pRelative = nullptr;
    OrlProperty* m_pDistance = nullptr;
    OrlProperty* m_pDirection = nullptr;
    OrlProperty* m_pAngleThreshold = nullptr;
    OrlProperty* m_pFuzziness = nullptr;
    OrlProperty* m_pBlockers = nullptr;
    OrlProperty* m_pTargetStyle = nullptr;
    OrlProperty* m_pTargetFilter = nullptr;
    OrlProperty* m_pBaseStyle = nullptr;
    OrlProperty* m_pBaseFilter = nullptr;
    OrlProperty* m_pRadius = nullptr;
    OrlProperty* m_pLength = nullptr;
    OrlProperty* m_pWidth = nullptr;
    OrlProperty* m_pHeight = nullptr;
    OrlProperty* m_pAngle = nullptr;
    std::map<ORL_GUID, OrlProperty*> m_mapBaseGeneratorProperties;
    std::map<ORL_GUID, OrlProperty*> m_mapTargetGeneratorProperties;
    std::vector<CGenerator*> m_vTargetGenerators;
    // The rays of the last cast, kept (up to c_nKeptRays of them) so that the next cast of a like count
    // fills them in place instead of allocating and clearing them anew.
    static constexpr std::size_t c_nKeptRays = std::size_t(1) << 21;
    std::vector<SRayRec> m_vCastRays;
    // The order the last cast took its rays in (space-filling-curve key and ray number) and its sorting
    // scratch, kept with the rays.
    std::vector<std::uint64_t> m_vRayOrder;
    std::vector<std::uint64_t> m_vRayOrderScratch;
    // The rays the preview draws of the last cast (at most 199), in the projector's frame.
    std::vector<SRayRec> m_vPreviewRays;
    unsigned int m_uiLastSeed = 0;
    int m_nNumTargets = 0;
    SSettings m_sSettings;
    bool m_bSnapshotting = false;
    // The name filters of the last PrepareForCompute, compiled once for the whole compute; null for an
    // empty filter, which picks no generator.
    std::shared_ptr<const CStringValidator> m_pBaseValidator;
    std::shared_ptr<const CStringValidator> m_pTargetValidator;
};
