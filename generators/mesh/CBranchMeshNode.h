#pragma once
// CBranchMeshNode: the node kind of the "BranchMesh" generator ("Mesh"). Each node shows one mesh asset,
// sized relative to its parent and either set rigidly on it or bent along the spine of the branch it
// grows on; its base can be welded into the parent's surface, and children can sit on its triangles or on
// the mesh's anchors. The records are listed once in CBranchMeshNodeRecordList.h; the sources are split
// by area: CBranchMeshNodeRecords.cpp (rows and display order), CBranchMeshNode.cpp (construction, the
// simple answers, the level records, the placeholder services), CBranchMeshNodeFrame.cpp (the frame pass,
// the rigid and bent mesh passes, the mesh-level choice, the sizes), CBranchMeshNodeSkin.cpp (the skin
// pass, the levels of detail, bones), CBranchMeshNodeWeld.cpp (welding), CBranchMeshNodeAnchors.cpp
// (children on the mesh), CBranchMeshNodeExport.cpp (export, wind, colours, blend maps),
// CBranchMeshNodeDraw.cpp (render buffers and the weld display), CBranchMeshNodeUi.cpp (property bar,
// buttons, editing hooks), CBranchMeshNodePersist.cpp (documents).
//
// Threading: a node's frame and skin passes run on the worker thread that computes the node; they read
// the parent, the deform parent, the class-wide tables, the mesh assets and the model, and write only this
// node. Children placed on the node read its lists and skins from their own threads; the ray caster is
// built once on first use (CRayCast), and the debug axes of the alignment step are written under a lock.
// The static services write only what they are handed.

#include "generators/kind/KindLevels.h"
#include "generators/kind/KindTableMembers.h"
#include "generators/kind/TMeshNodeKind.h"
#include "generators/mesh/CBranchMeshNodeRecordList.h"

#include "assets/CAssets.h"
#include "geometry/CDrawHelp.h"
#include "geometry/CSkin.h"
#include "geometry/SBranchWindData.h"

#include "framework/OrlMatrix.h"
#include "framework/OrlPrimitives.h"
#include "framework/OrlVector.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

class CRandom;
class CSkinVertex;
class CSkinVertexExtra;
class CSpineVertex;
class CTreeGeometry;
struct SMeshInfo;

class CBranchMeshNode : public TMeshNodeKind<CBranchMeshNode, 0 DV_BRANCH_MESH_RECORDS(DV_KIND_RECORD_ONE)>
{
public:
    // --- Records -------------------------------------------------------------------------------------
    enum EProperties
    {
        DV_BRANCH_MESH_RECORDS(DV_KIND_RECORD_INDEX) NUM_RECORDS
    };
    static_assert(NUM_RECORDS == 42 && NUM_RECORDS == c_nRecords, "the branch mesh has 42 records");

    // The three seed streams.
    enum ESeeds
    {
        SEED_GEOMETRY = 0,
        SEED_LOD,
        SEED_VERTEX_COLORS,
        NUM_SEEDS
    };

    // Weld messages of the catalogue.
    enum EWeldMessages
    {
        MESSAGE_WELD_EMPTY_KEPT = 4,
        MESSAGE_WELD_MISSED_KEPT = 5,
        MESSAGE_WELD_EMPTY_REMOVED = 6,
        MESSAGE_WELD_MISSED_REMOVED = 7,
        MESSAGE_NO_MESH = 67,
        MESSAGE_NO_SEASON_MATERIAL = 68,
        MESSAGE_ANCHOR_OUT_OF_BOUNDS = 69,
        MESSAGE_VERTEX_EDITS_LOST = 103
    };

    // The mesh-level answer that means "no mesh at this level".
    static constexpr int c_nNoMeshLevel = -2;
    // The mesh id of no mesh.
    static constexpr int c_nNoMesh = -3;

    // --- Kind identity -------------------------------------------------------------------------------
    static ORL_GUID ClassId();
    static ORL_GUID GeneratorGuid();
    // "BranchMesh".
    static const char* TypeName();
    // "Mesh".
    std::string GetGeneratorName() const override;
    DV_MESH_KIND_TABLE_MEMBERS;

    // --- Level records -------------------------------------------------------------------------------
    struct SLod
    {
        CSkin m_cMeshSkin;
        // The welded band.
        CSkin m_cBlendSkin;
        // Emptied with the others; no pass fills it.
        CSkin m_cThirdSkin;
        bool m_bDead = false;
    };

    CBranchMeshNode();
    ~CBranchMeshNode() override;

    // Level nLod: 0 the node's own record, n the entry n - 1 of the last PrepareForLods; null outside
    // them (a level the node does not have is dead, never indexed).
    SLod* GetLod(int nLod) { return dvkind::LevelOf(m_sLod, m_vLowerLods, nLod); }
    const SLod* GetLod(int nLod) const { return dvkind::LevelOf(m_sLod, m_vLowerLods, nLod); }
    int LodCount() const { return 1 + static_cast<int>(m_vLowerLods.size()); }
    // The three skins emptied, and the failed weld rays.
    void Clear(SLod& sLod);

    // --- Kind questions ------------------------------------------------------------------------------
    bool IsUnsupported() const override { return false; }
    bool IsMeshNode() const override { return true; }
    bool CanHaveChildren() const override { return true; }
    bool CanHaveInheritedMaterial() const override { return false; }
    int GetBranchMaterialIndex() override { return 0; }
    bool CanOriginateHandDrawnObjects() const override { return true; }
    bool CausesAutoComputes() const override { return true; }
    bool CanBeStitched() const override { return true; }
    // A branch mesh never serves as deform parent.
    CNode* GetDeformParent() override { return nullptr; }
    int GetAlignStyle() override { return 0; }
    int ArtDirectorSupport() override { return 0; }
    bool AffectsSeason() const override { return false; }
    bool SupportsSceneAnchorsNoMatterWhat() override { return true; }
    bool CanBeVertexEdited() const override { return true; }
    bool CanHandleClickPlace() const override { return true; }
    bool ClickPlaceUsesAnchors() const override { return true; }
    bool UsesGenerationAnchors() const override { return m_bUsesGenerationAnchors; }
    void SetUseBlendSkin(bool bUse) override { m_bUseBlendSkin = bUse; }
    // The render material when above 0, else the material.
    bool InheritMaterialId(int nIndex, int& nMaterialId) override;
    float GetLodWeight() override;
    // The deformation's absolute start (the mesh's own size follows the size scalar).
    const std::vector<std::string>& GetUnscaledLengthProperties() const override;
    // "Dynamic LOD:Treat as": Branches 0, Leaves 2, Fronds 3, Decorators 1, Meshes 8, above 4: 4.
    int GetLodGroup() const override;
    static int LodGroupOf(int nTreatAs);
    // A level the node does not have is dead.
    bool IsLodDead(int nLod) override { return dvkind::LevelDead(GetLod(nLod)); }
    int GetMeshId() override { return m_nMeshId; }
    int GetMeshPropertyIndex() override { return REC_MATERIAL; }

    // --- Frame and mesh (CBranchMeshNodeFrame.cpp) ------------------------------------------------------
    void ComputeFrame() override;
    // The mesh set rigidly at the node, scaled and turned.
    void ComputeMesh(SLod& sLod, int nLod, float fLodPercent);
    // The mesh bent along the deform parent's spine.
    void ComputeDeformedMesh(SLod& sLod, float fLodPercent);
    // The level emptied and the extents with it; the stitch skin too (as the empty mesh skin) with
    // bStitchSkin.
    void EmptyMesh(SLod& sLod, bool bStitchSkin);
    // The node's mesh asset; null without a model or such a mesh.
    const SMeshInfo* MeshAsset(CNodeModelHost* pModel) const;
    // Level nLevel (within the mesh's levels) of the mesh; a level with oriented anchors makes the node
    // use generation anchors.
    const SMeshInfo::SLod& TakeMeshLevel(const SMeshInfo& sMesh, int nLevel);
    // The mesh level for the mesh-index value fValue, or c_nNoMeshLevel (the level is empty).
    int GetMeshIndex(const SMeshInfo* pMesh, float fValue);
    // The same choice from its inputs: the resolution curve's value, the level offset and whether the
    // generator is a topological leaf. A mesh without levels counts as no mesh.
    static int ChooseMeshIndex(const SMeshInfo* pMesh, float fResolution, int nOffset, bool bTopologicalLeaf,
                               float fValue);
    void ComputeMapSkin();
    // "Mesh:Child relative scale" x the largest side of the extents; 0 for empty extents.
    float GetSize() override;
    // "Mesh:Child relative scale" x a quarter of the side the rule picks; 0 for empty extents.
    float GetRadialSize() override;
    static float RadialSideOf(const OrlBox3& cBox);
    // The lowest and highest y of a mesh level: its box's, or its vertices' when the box was never set.
    static void LevelHeights(const SMeshInfo& sMesh, int nLevel, float& fLow, float& fHigh);
    float GetArea() override;

    // --- Skin and levels (CBranchMeshNodeSkin.cpp) -----------------------------------------------------
    void ComputeSkin() override;
    void PrepareForLods(int nCount) override;
    void ComputeLodSkin(int nLod, float fLodPercent, bool bDead, const OrlVec3& vecCollapse, float fFirst,
                        float fSecond, bool bFlag) override;
    void GetRenderedSkins(int nLod, std::vector<CSkin*>& vSkins, bool bIncludeHidden) override;
    void GetLodSkins(std::vector<CSkin*>& vSkins) override;
    void ComputeExtra(CBone* pBone, float fValue, bool bFlag) override;
    int GetBoneIDForPercent(float fPercent, int nIndex) override;

    // --- Welding (CBranchMeshNodeWeld.cpp) ---------------------------------------------------------------
    void Weld(SLod& sLod);
    void ReportStolenPolygons(unsigned int uiCount, unsigned int uiUnused) override;
    // The band of the weld: A, B and the planes through them along the node's down axis.
    struct SWeldBand
    {
        OrlVec3 m_vecStart{0.0f, 0.0f, 0.0f};
        OrlVec3 m_vecEnd{0.0f, 0.0f, 0.0f};
        OrlVec3 m_vecDown{0.0f, -1.0f, 0.0f};
    };
    // A = P - D x start x s x 0.1, B = A + D x distance x s x 0.1, B kept at least a tenth of the start
    // distance away from P.
    static SWeldBand WeldBand(const OrlVec3& vecPosition, const OrlMatrix3& matOrientation, float fSize,
                              float fStart, float fDistance);

    // --- Children on the mesh (CBranchMeshNodeAnchors.cpp) -----------------------------------------------
    struct STriangle
    {
        // Position of the triangle's first index.
        unsigned int m_uiIndex = 0;
        float m_fWeight = 0.0f;
        float m_fArea = 0.0f;
        // The corners' positions (with the skin's anchor where its positions are relative to it), kept so
        // that a spot reads no vertex; false for a triangle naming a vertex the skin lacks.
        bool m_bCorners = false;
        OrlVec3 m_avecCorners[3];
    };
    // Outcome of a mask test with a result record.
    enum EResult
    {
        RESULT_ABOVE = 0,
        RESULT_BELOW = 1,
        RESULT_INSIDE = 2
    };
    void ComputeWeightedTriangles();
    // The weighted triangles are built on the first spot asked for after the skin pass (only nodes that
    // carry children need them): once, by whichever child thread comes first; the list depends on the
    // stitch skin alone.
    void PrepareWeightedTriangles();
    // The entry whose cumulative area first exceeds fTarget (searched by halving); -1 when none does.
    static int FindWeightedTriangle(const std::vector<float>& vCumulative, float fTarget);
    // The same answer through the last area of every block of c_uiAreaBlock entries (vBlockEnds, made by
    // BlockEnds): the block first, then the entry within it. Only for cumulative areas that never fall.
    static int FindWeightedTriangle(const std::vector<float>& vCumulative,
                                    const std::vector<float>& vBlockEnds, float fTarget);
    // The last cumulative area of every block, or none when the areas are not a rising list of numbers
    // (a value that falls or is not a number), which only the plain halving searches as it always has.
    static std::vector<float> BlockEnds(const std::vector<float>& vCumulative);
    static constexpr std::size_t c_uiAreaBlock = 32;
    // Percent x 2^31 taken as an unsigned 32-bit value, in 64 bits (NaN as 0), mod 9999 + 1.
    static unsigned int TableIndexOf(float fPercent);
    bool ComputeAnchorPoint(float fPercent, float fAnglePercent, int nAnchorIndex, OrlVec3& vecPosition,
                            OrlMatrix3& matOrientation, OrlMatrix3& matAttachmentFrame, float& fStartDistance,
                            float& fRadiusLimit, CNode::SWeldHints* pHints, unsigned int uiSeedId,
                            CGenerator* pChildGenerator, bool bFlag) override;
    bool ComputeWeightedTriangleAnchorPoint(float fPercent1, float fPercent2, OrlVec3& vecPosition,
                                            OrlMatrix3& matOrientation, CNode::SWeldHints* pHints,
                                            unsigned int uiSeed, CGenerator* pChildGenerator, bool bAlign);
    bool ComputeAnchorFromMeshAnchor(int nAnchorIndex, OrlVec3& vecPosition, OrlMatrix3& matOrientation,
                                     OrlMatrix3& matCopy, bool bUnused);
    float ComputeParentCurvePercent(float fPercent, float fValue, int nIndex,
                                    CGenerator* pGenerator) override;
    void FillLocationVector(std::vector<SLocation>& vLocations, CGenerator* pGenerator, unsigned int uiIndex,
                            float fLower, float fUpper, int nGroup) override;
    bool SpotPassesMask(const CSkinVertex& cSpot, const OrlVec3& vecUp, const CAssets::SMask& sMask,
                        EResult* pResult, CRandom* pRandom, bool bUnused) const;
    bool SpotPassesTerrainMask(const CSkinVertex& cSpot, const OrlVec3& vecUp, const CAssets::SMask& sMask,
                               EResult* pResult, CRandom* pRandom) const;
    static bool SpotPassesUVMask(const CSkinVertex& cSpot, const CAssets::SMask& sMask, EResult* pResult,
                                 CRandom* pRandom);
    static bool SpotPassesImageMask(const CSkinVertex& cSpot, const CAssets::SMask& sMask, EResult* pResult,
                                    CRandom* pRandom);
    bool GetClosestPoint(const OrlVec3& vecPoint, OrlVec3& vecClosest, float& fDistance,
                         unsigned int& uiTriangle) override;
    bool RayIntersects(const OrlRay& cRay, float fLodFraction, CSkinVertex& cVertex, CSkinVertexExtra& cExtra,
                       unsigned int uiSeedId, float fDistance, SWeldHints* pHints, int& nIndex) override;
    bool RayIntersectsReverse(const OrlRay& cRay, CSkinVertex& cVertex, CSkinVertexExtra& cExtra) override;

    // --- Export, wind and colours (CBranchMeshNodeExport.cpp) ---------------------------------------------
    void GatherExportData(CTreeGeometry& cGeometry) override;
    bool ApplyWind();
    SBranchWindData GetBranchWindData(float fPercent, int nAnchorIndex, unsigned int uiLevel, int& nWindLevel,
                                      bool bFlag) override;
    OrlVec3 GetVertexColorFromPosition(float fPercent, int nIndex, bool bFlag,
                                       const OrlVec3& vecPosition) override;
    // The blended material of this node and its stitched children rendered into an image through the
    // model's bake service; false, with the reason on the console, when nothing was written (no service,
    // a material without textures, a cancel). strFile receives the saved file (empty without one).
    bool ExportBlendMaps(std::string& strFile);
    // ExportBlendMaps, then a material of the saved file, shown in the material pane; its id or 0.
    int CreateBlendMaterial();

    // --- Drawing (CBranchMeshNodeDraw.cpp) ----------------------------------------------------------------
    void FillTreeBuffers(int nBuffer, int nLod, int nSlot, int nSlotCount, bool bForce) override;
    void DrawImmediateModeExtras(bool bChildren, int nLod, EHintFlags eHints,
                                 const OrlCameraDescription* pCamera) override;
    // The 64 points of a weld ring about vecCentre in the mesh orientation's X-Z plane.
    static std::vector<OrlVec3> WeldRing(const OrlVec3& vecCentre, const OrlMatrix3& matOrientation,
                                         float fRadius);

    // --- Editing and the property bar (CBranchMeshNodeUi.cpp) -----------------------------------------------
    int GetNumEditSkins() override { return 1; }
    // "Mesh" for 0, else "Error".
    std::string GetEditSkinName(int nIndex) override;
    CSkin* GetEditSkin(int nIndex, int nLod) override;
    OrlMatrix3 GetBaseTransformForVertex(int nIndex) override;
    void GetStitchSkin(int nLod, CSkin*& pFirst, CSkin*& pSecond) override;
    CNode* SnapGetCaster() override { return this; }
    void SnapStartMatching() override;
    void SnapEndMatching() override;
    bool SnapRenderChildBlends() override { return m_nRenderMaterialId <= 0; }
    // Both percents 0.
    bool GetNearestHandDrawnOriginationPercents(const OrlVec3& vecPoint, float& fPercent,
                                                float& fAnglePercent, ESeedRequirements& eRequirements,
                                                const OrlVec3& vecFirstAxis, const OrlVec3& vecSecondAxis,
                                                const OrlVec3& vecThirdAxis) override;
    void GetTransformForSceneHelpers(OrlMatrix4& matTransform) override;
    void Load(OrlXMLInterface* pXml) override;
    bool IsPropertyVisible(OrlProperty* pProperty) const override;
    bool IsGeneratorPropertyVisible(OrlProperty* pProperty, const PropertyList& vProperties) override;
    bool IsPropertyButton(OrlProperty* pProperty) const override;
    bool IsGeneratorPropertyButton(OrlProperty* pProperty, const PropertyList& vProperties) override;
    void ButtonPressed(OrlProperty* pProperty) override;
    void GeneratorButtonPressed(OrlProperty* pProperty, const PropertyList& vProperties) override;
    void GetFilterGroups(std::vector<SFilterGroup>& vGroups,
                         const std::vector<OrlProperty*>* pProperties) override;

    // --- Services of the mesh-based kinds ---------------------------------------------------------------
    // The placeholder of a node without a usable mesh: a textured box of side fSize whose base sits on
    // vecPosition and which grows along the orientation's Z axis; 24 vertices, 36 indices. cBox becomes
    // the box of its positions.
    static void ComputeStandInMesh(CSkin& cSkin, float fSize, const OrlVec3& vecPosition,
                                   const OrlMatrix3& matOrientation, OrlBox3& cBox);
    // The skin of the vertices and indices, with the extra records and the spine percents where given.
    // Extras or floats whose count differs from the vertices' are refused with an internal warning: the
    // skin is left empty. True when the skin was made.
    static bool GenerateSkinFromVectors(CSkin& cSkin, const std::vector<CSkinVertex>& vVertices,
                                        const std::vector<unsigned int>& vIndices,
                                        const std::vector<CSkinVertexExtra>* pExtras = nullptr,
                                        const std::vector<float>* pFloats = nullptr);

    // --- Node state --------------------------------------------------------------------------------------
    SLod m_sLod;
    std::vector<SLod> m_vLowerLods;
    // Level 0's mesh as the mesh pass left it, before welding.
    CSkin m_cStitchSkin;
    CSkin m_cMapSkin;
    float m_fNodeSize = 1.0f;
    int m_nMaterialId = -1;
    int m_nRenderMaterialId = -1;
    int m_nMeshId = -1;
    CNode* m_pDeformParent = nullptr;
    unsigned int m_uiStolenPolygons = 0;
    std::vector<STriangle> m_vWeightedTriangles;
    std::atomic<bool> m_bWeightedTrianglesReady{false};
    std::mutex m_cWeightedTrianglesLock;
    // The cumulative areas of the weighted triangles, in list order.
    std::vector<float> m_vCumulativeAreas;
    // BlockEnds of the cumulative areas.
    std::vector<float> m_vAreaBlockEnds;
    float m_fTotalArea = 0.0f;
    OrlPlane m_cMeshPlane;
    float m_fMeshHeightLower = 3.4028235e38f;
    float m_fMeshHeightUpper = -3.4028235e38f;
    float m_fDeformationStartOffset = 0.0f;
    // Weld state.
    OrlPlane m_cStartPlane;
    OrlPlane m_cEndPlane;
    OrlVec3 m_vecWeldStart{0.0f, 0.0f, 0.0f};
    OrlVec3 m_vecWeldEnd{0.0f, 0.0f, 0.0f};
    OrlVec3 m_vecStartRingCentre{0.0f, 0.0f, 0.0f};
    OrlVec3 m_vecEndRingCentre{0.0f, 0.0f, 0.0f};
    float m_fClearance = 0.0f;
    std::vector<OrlVec3> m_vFailedWeldRays;
    float m_fGroupSizeFactor = 1.0f;
    OrlMatrix3 m_matMeshOrientation{true};
    // Debug axes of the alignment step; children's threads write it under the lock.
    CDrawHelp m_cDrawHelp;
    std::mutex m_cDrawHelpLock;
    bool m_bUsesGenerationAnchors = false;
    bool m_bWeldAttempted = false;
    bool m_bWeldFailed = false;
    bool m_bUseBlendSkin = false;
    bool m_bBuffersFilled = false;

private:
    // The node's mesh when it has one, a valid position and a level-0 skin; null otherwise.
    const SMeshInfo* AnchorMesh();
    // The mesh level that children use, null for the empty level.
    const SMeshInfo* MeshAndLevel(int& nLevel);
    // The node size by the shared formula (with bLock the parent's size).
    float NodeSizeFor(float fRealSize, bool bLock);
    // The colour inputs of the mesh passes.
    struct SColorInputs;
    void GatherColorInputs(SColorInputs& sInputs) const;
};
