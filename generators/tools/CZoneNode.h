#pragma once
// CZoneNode: the node kind of the "Zone" generator, which marks an area on its parent node where the
// generators linked below it grow their children. The area is a flat disk of a given radius or a mesh
// asset (a patch of ground, a rock, a pot) whose triangles carry the children. A zone has no spine: its
// frame pass places and turns the zone on its anchor and builds the disk's two display skins or the mesh
// skin with its list of weighted triangles; its children ask it for anchor points, chosen on the disk or
// among the weighted triangles (optionally filtered by the child generator's masks). The mesh may be
// included in the model (drawn and exported with its material) or serve only as a placement surface.
//
// The records are listed once in CZoneNodeRecordList.h; the sources are split by area:
// CZoneNodeRecords.cpp (rows and display order), CZoneNode.cpp (construction and the small answers),
// CZoneNodeUi.cpp (property bar, icon, handles), CZoneNodePersist.cpp (document data), CZoneNodeFrame.cpp and
// CZoneNodeMesh.cpp (the frame pass: position, disk, mesh, weighted triangles, level-of-detail basis),
// CZoneNodePlacement.cpp (anchor points and masks), CZoneNodeDraw.cpp (buffers and extras) and
// CZoneNodeExport.cpp (export chunk, world-building bounds, ray queries, wind and colour).
//
// Threading: the frame pass runs on the worker thread that computes the node and writes only this node.
// The children of a generator ask for their anchors in parallel: they read only what the frame pass wrote
// (skin, triangles, frame) and the shared random table, and share the cache of mask-filtered triangle
// lists under its lock (the list last used is found without it). Handles, drawing, documents and the
// property bar belong to the GUI thread.

#include "generators/kind/HandleMembers.h"
#include "generators/kind/KindOverrideMembers.h"
#include "generators/kind/KindTableMembers.h"
#include "generators/kind/TMeshNodeKind.h"
#include "generators/tools/CZoneNodeRecordList.h"

#include "assets/CAssets.h"
#include "geometry/CSkin.h"

#include "framework/OrlPrimitives.h"

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

class CRandom;
class CSkinVertex;
class CTreeGeometry;

class CZoneNode : public TMeshNodeKind<CZoneNode, 0 DV_ZONE_RECORDS(DV_KIND_RECORD_ONE)>
{
public:
    // --- Records -------------------------------------------------------------------------------------
    enum EProperties
    {
        DV_ZONE_RECORDS(DV_KIND_RECORD_INDEX) NUM_RECORDS
    };
    static_assert(NUM_RECORDS == 34 && NUM_RECORDS == c_nRecords, "the zone has 34 records");

    enum ESeeds
    {
        SEED_PLACEMENT = 0,
        SEED_SKIN,
        SEED_LOD,
        NUM_SEEDS
    };

    // How one mesh vertex lies against one mask's range.
    enum EResult
    {
        RESULT_ABOVE = 0,
        RESULT_BELOW = 1,
        RESULT_INSIDE = 2
    };

    // One triangle of the mesh skin with its placement weight and area.
    struct STriangle
    {
        // Position of the triangle's first index in the skin's index array (3 x its number).
        std::uint32_t m_uiIndex = 0;
        float m_fWeight = 0.0f;
        float m_fArea = 0.0f;
    };
    // Larger weights first; equal weights by triangle position, so that the order is the same everywhere.
    struct CTriangleSortFunctor
    {
        bool operator()(const STriangle& sA, const STriangle& sB) const
        {
            return sA.m_fWeight > sB.m_fWeight ||
                   (sA.m_fWeight == sB.m_fWeight && sA.m_uiIndex < sB.m_uiIndex);
        }
    };
    // A shortcut into a sorted list of running sums: the values fall into buckets by one monotonic map
    // (value x scale, truncated, at most the last bucket), and m_vStarts[k] is the first position whose
    // value lies in bucket k or above, so that the first sum above any value of bucket k lies in
    // m_vStarts[k] .. m_vStarts[k + 1]. Empty when the sums are too few, not sorted or not finite: then
    // the whole list is searched.
    struct SAreaSearch
    {
        std::vector<std::uint32_t> m_vStarts;
        float m_fScale = 0.0f;
    };
    // The triangles that pass one list of masks, with the running sums of their areas.
    struct SMaskedTriangleList
    {
        // The mask ids the list was built for (its key in the cache).
        std::vector<unsigned int> m_vMaskIds;
        std::vector<const CAssets::SMask*> m_vMasks;
        std::vector<STriangle> m_vTriangles;
        std::vector<float> m_vAreaSums;
        SAreaSearch m_sAreaSearch;
    };
    // The largest and the smallest size of a generator's nodes.
    struct SLodBasis
    {
        float m_fLargest = 0.0f;
        float m_fSmallest = 0.0f;
    };

    // The most draws one child makes: the draws repeat with this period, so further attempts change
    // nothing.
    static constexpr int c_nMaxAttempts = 19998;
    // The most lower levels a document may give a zone mesh.
    static constexpr int c_nMaxLoadedLods = 16;
    // Bits of m_uiZoneFlags.
    static constexpr std::uint8_t c_ucMeshMode = 0x01;
    static constexpr std::uint8_t c_ucCollection = 0x02;
    // Six handles: three rotation rings and three offset arrows.
    static constexpr int c_nHandles = 6;

    // --- Kind identity -------------------------------------------------------------------------------
    static ORL_GUID ClassId();
    static ORL_GUID GeneratorGuid();
    // "Zone".
    static const char* TypeName();
    // The display order; false (with an internal error naming strNodeName, the order then being the
    // record order) when uiRecordCount is not the zone's record count.
    DV_MESH_KIND_TABLE_MEMBERS;

    CZoneNode();
    ~CZoneNode() override;

    // --- Kind questions ------------------------------------------------------------------------------
    bool IsZoneNode() const override { return true; }
    bool CanHaveChildren() const override { return true; }
    bool CanOriginateHandDrawnObjects() const override { return false; }
    int ArtDirectorSupport() override { return 0; }
    int GetLodGroup() const override { return 5; }
    bool AllowDropsOnHiddenProperties() const override { return true; }
    // Sets the generator's "Meshes:Enable" / "Meshes:Include in model".
    void ReactToMeshDrop(const PropertyList& vProperties) const override;
    void ReactToMaterialDrop(const PropertyList& vProperties) const override;
    // True exactly while the zone is a disk.
    bool SupportsSceneAnchorsNoMatterWhat() override { return !IsMeshMode(); }
    int GetMeshId() override;
    int GetMeshPropertyIndex() override { return REC_MESHES; }
    int GetAlignStyle() override;
    float GetForceAlignValue() override;
    // Empties the masked-triangle cache, then the children's.
    void MaskAssetsChanged() override;
    bool IsDropped(float /*fValue*/) const { return false; }

    // --- Sizes and levels of detail (CZoneNodeMesh.cpp) ----------------------------------------------
    // √ of the area.
    float GetSize() override;
    float GetAverageSize(CGenerator* pGenerator, const PropertyList& vProperties) const override;
    // |max(Min, Max) - Min| + 1 of the generator's distances.
    float GetRelativeSizeFactor(const PropertyList& vProperties) const override;
    void ComputeLodValues(const CGenerator* pGenerator, const PropertyList& vProperties) override;
    // (largest, smallest, 0, 0) of the generator; null, with an internal error, when none was computed.
    const OrlVec4* GetLodValues(const CGenerator* pGenerator) const override;

    // --- Frame pass (CZoneNodeFrame.cpp, CZoneNodeMesh.cpp) --------------------------------------------
    void ComputeFrame() override;
    void ComputeSkin() override;
    void Destroy();
    void ComputePosition();
    void ComputeDisk();
    void ComputeMesh();
    // pPositions, when given, holds the skin's vertices' positions in the model (the anchor added).
    void ComputeWeightedTriangles(const OrlVec3* pPositions = nullptr);
    void SetActualExtents();
    // The mesh level the level-of-detail value v picks among the mesh's levels, with the fallbacks to
    // levels that have vertices; -1 when the skin is to be cleared (v below 0).
    static int ChooseMeshLevel(const SMeshInfo& sMesh, float fValue);

    // --- Placement (CZoneNodePlacement.cpp) --------------------------------------------------------------
    bool ComputeAnchorPoint(float fPercent, float fAnglePercent, int nAnchorIndex, OrlVec3& vecPosition,
                            OrlMatrix3& matOrientation, OrlMatrix3& matAttachmentFrame, float& fStartDistance,
                            float& fRadiusLimit, CNode::SWeldHints* pHints, unsigned int uiSeedId,
                            CGenerator* pChildGenerator, bool bUseMesh) override;
    bool FetchGrowthStartData(float fPercent, float fAngle, int nAnchorIndex, OrlVec3& vecPosition,
                              OrlMatrix3& matOrientation, OrlVec3& vecGrowth) override;
    // The point at radial fraction fPercent and turn fAngle of the disk, with its frame.
    void DiskPoint(float fPercent, float fAngle, OrlVec3& vecPosition, OrlMatrix3& matOrientation) const;
    bool ComputeWeightedTriangleAnchorPoint(float fPercent, float fAngle, OrlVec3& vecPosition,
                                            OrlMatrix3& matOrientation, CNode::SWeldHints* pHints,
                                            unsigned int uiSeed, CGenerator* pChildGenerator);
    // The cached list of the triangles that pass every existing mask of vMaskIds (built on first use).
    const SMaskedTriangleList& MaskedTriangles(const std::vector<unsigned int>& vMaskIds);
    void BuildTrianglesFromMasks(const std::vector<unsigned int>& vMaskIds, SMaskedTriangleList& sList) const;
    bool TrianglePassesMask(const STriangle& sTriangle, const OrlVec3& vecUp,
                            const CAssets::SMask& sMask) const;
    // With pResult a mesh vertex is classified (no randomness); without it a spot is tested with fuzziness
    // drawn from pRandom.
    bool SpotPassesMask(const CSkinVertex& cVertex, const OrlVec3& vecUp, const CAssets::SMask& sMask,
                        EResult* pResult, CRandom* pRandom, bool bRelativeSkin) const;
    bool SpotPassesTerrainMask(const CSkinVertex& cVertex, const OrlVec3& vecUp, const CAssets::SMask& sMask,
                               EResult* pResult, CRandom* pRandom, bool bRelativeSkin) const;
    static bool SpotPassesUVMask(const CSkinVertex& cVertex, const CAssets::SMask& sMask, EResult* pResult,
                                 CRandom* pRandom);
    static bool SpotPassesImageMask(const CSkinVertex& cVertex, const CAssets::SMask& sMask, EResult* pResult,
                                    CRandom* pRandom);
    // The shortcut of the running sums vSums (empty when they do not allow one).
    static void BuildAreaSearch(const std::vector<float>& vSums, SAreaSearch& sSearch);
    // The position of the first of vSums above fTarget (vSums.size() when none is), as std::upper_bound
    // over all of vSums answers, through pSearch when it is given (built for vSums) and not empty.
    static std::size_t FirstSumAbove(const std::vector<float>& vSums, const SAreaSearch* pSearch,
                                     float fTarget);
    // std::fmod(fValue, 1.0f), bit for bit, without the library call for a value in [0, 3).
    static float FractionOf(float fValue);
    // The table position of a start value: ⌊x · 2^31⌋ - 1 in 64 bits, wrapped into 0..9998 (0 for a value
    // that is not finite).
    static unsigned int SeedPosition(float fValue);

    // --- Drawing and export (CZoneNodeDraw.cpp, CZoneNodeExport.cpp) --------------------------------------
    void FillTreeBuffers(int nBuffer, int nLod, int nSlot, int nSlotCount, bool bForce) override;
    void GetRenderedSkins(int nLod, std::vector<CSkin*>& vSkins, bool bIncludeHidden) override;
    void DrawImmediateModeExtras(bool bChildren, int nLod, EHintFlags eHints,
                                 const OrlCameraDescription* pCamera) override;
    void GatherExportData(CTreeGeometry& cGeometry) override;
    void CollectWorldBuildingData(std::map<std::string, std::vector<SWorldBuildingData>>& mapInstances,
                                  EDVFNameSource eSource, OrlBox3& cExtents,
                                  const std::string& strFolder) override;
    // Hits on the mesh no farther than 20 x fDistance; a disk is never hit.
    bool RayIntersects(const OrlRay& cRay, float fLodFraction, CSkinVertex& cVertex, CSkinVertexExtra& cExtra,
                       unsigned int uiSeedId, float fDistance, SWeldHints* pHints, int& nIndex) override;
    // The wind of the zone's own anchor on its parent, whatever position is asked.
    SBranchWindData GetBranchWindData(float fPercent, int nAnchorIndex, unsigned int uiLevel, int& nCount,
                                      bool bFlag) override;
    // The parent's answer.
    OrlVec3 GetVertexColorFromPosition(float fPercent, int nIndex, bool bFlag,
                                       const OrlVec3& vecPosition) override;
    bool IsValid(bool bCheckAncestors) override;
    // Visits the node and every display child below it, unculling those whose kind culls.
    static void RestoreChildProxies(CNode* pNode);

    // --- Handles (CZoneNodeUi.cpp) -------------------------------------------------------------------------
    DV_KIND_HANDLE_MEMBERS;

    // --- Documents and the property bar (CZoneNodeUi.cpp, CZoneNodePersist.cpp) ----------------------------
    void Save(OrlXMLInterface* pXml) override;
    void Load(OrlXMLInterface* pXml) override;
    OrlVec4 GetDefaultBackgroundIconColor(const PropertyList& vProperties) override;
    void BindGeneratorIconTexture(const PropertyList& vProperties) override;
    bool IsPropertyVisible(OrlProperty* pProperty) const override;
    bool IsGeneratorPropertyVisible(OrlProperty* pProperty, const PropertyList& vProperties) override;
    DV_KIND_NO_GENERATOR_BUTTONS;
    void GetFilterGroups(std::vector<SFilterGroup>& vGroups,
                         const std::vector<OrlProperty*>* pProperties) override;
    // Turns the generator to the mesh: "Meshes:Enable" and "Meshes:Place at origin" on, the mesh in the
    // geometry column of every row of "Meshes:Meshes" (a row added when there is none).
    static void SetGeneratorToUseMesh(int nMeshId, const PropertyList& vProperties);

    // --- State ---------------------------------------------------------------------------------------
    bool IsMeshMode() const { return (m_uiZoneFlags & c_ucMeshMode) != 0; }
    bool IsCollection() const { return (m_uiZoneFlags & c_ucCollection) != 0; }
    // The zone's Z axis.
    OrlVec3 ZoneUp() const;
    // The material of the mesh ("Meshes:Meshes").
    int MaterialId() const;

    OrlVec3 m_vCenter{0.0f, 0.0f, 0.0f};
    float m_fDistance = 0.0f;
    float m_fRadius = 0.0001f;
    float m_fArea = 0.0f;
    // The mesh skin: exactly one in mesh mode; documents may bring lower levels.
    std::vector<CSkin> m_vSkins;
    float m_fMinZ = 0.0f;
    float m_fMaxZ = 0.0f;
    std::vector<STriangle> m_vTriangles;
    // Running sums of m_vTriangles' areas, in its order.
    std::vector<float> m_vAreaSums;
    std::map<std::vector<unsigned int>, std::unique_ptr<SMaskedTriangleList>> m_mapMaskedTriangles;
    std::map<const CGenerator*, SLodBasis> m_mapLodBasis;
    OrlPlane m_cPlane;
    CSkin m_cOutlineSkin;
    CSkin m_cDiskSkin;
    std::uint8_t m_uiZoneFlags = 0;
    // The box of the mesh vertices that a triangle names, from the last mesh pass.
    OrlBox3 m_cMeshBox;
    // The last buffer fill contributed the node.
    bool m_bBuffersFilled = false;

private:
    // Reports, once per computation of the zone, that one of vMasks is an image mask without its image.
    void ReportMissingMaskImages(const std::vector<const CAssets::SMask*>& vMasks);

    // Empties the cache of mask-filtered triangle lists (under its lock).
    void ForgetMaskedTriangles();

    // Guards m_mapMaskedTriangles while the children of a generator ask for anchors in parallel.
    std::mutex m_cMaskedTrianglesLock;
    // The list last found or built in m_mapMaskedTriangles: the children of one generator all ask for
    // the same list, and find it here without taking the lock. Set under the lock, cleared with the map.
    std::atomic<const SMaskedTriangleList*> m_pLastMaskedTriangles{nullptr};
    // A missing mask image was reported since the zone last computed (which withdrew its messages).
    std::atomic<bool> m_bMaskImageReported{false};
    // The four values handed out by GetLodValues, per generator.
    mutable std::map<const CGenerator*, OrlVec4> m_mapLodValues;
    mutable std::mutex m_cLodValuesLock;
};
