#pragma once
// CLeafNode: the node kind of the older "Leaf" generator, which places one leaf on a point of each parent
// node: a card of four vertices facing the camera, or a mesh asset laid out in a frame the node turns.
// Documents still carry it and it still computes, but every frame pass reports it as no longer supported
// (the generation editor upgrades it). The records are listed once in CLeafNodeRecordList.h; the sources
// are split by area: CLeafNodeRecords.cpp (rows and display order), CLeafNode.cpp (construction, the simple
// answers, the level-of-detail basis, collision, buttons and resets), CLeafNodeFrame.cpp (placement,
// orientation and anchors), CLeafNodeSkin.cpp (cards, meshes and the level drop), CLeafNodeUi.cpp
// (property bar and handles), CLeafNodePersist.cpp (the document element), CLeafNodeExport.cpp (render
// buffers, export and instances) and CLeafNodeDraw.cpp (extras and indicator).
//
// Threading: a node's frame and skin passes run on the worker thread that computes the node; they read
// the parent (computed in an earlier generator pass), the class-wide tables, the level-of-detail basis of
// the generator (written before any node computes), the mesh assets and the model, and write only this
// node. Calculate, the buttons, the handles and drawing belong to the user-interface thread.

#include "generators/kind/HandleMembers.h"
#include "generators/kind/TMeshNodeKind.h"
#include "generators/leaf/CLeafNodeRecordList.h"

#include "model/node/CNodeRecords.h"

#include "geometry/CSkin.h"

#include "framework/OrlMatrix.h"
#include "framework/OrlVector.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class CTreeGeometry;
class OrlBezierSpline;
struct SMeshInfo;

class CLeafNode : public TMeshNodeKind<CLeafNode, 0 DV_LEAF_RECORDS(DV_KIND_RECORD_ONE)>
{
public:
    // --- Records -------------------------------------------------------------------------------------
    enum EProperties
    {
        DV_LEAF_RECORDS(DV_KIND_RECORD_INDEX) NUM_RECORDS
    };
    static_assert(NUM_RECORDS == 77 && NUM_RECORDS == c_nRecords, "the leaf has 77 records");

    enum ESeeds
    {
        SEED_PLACEMENT = 0,
        SEED_SKIN,
        SEED_LOD,
        NUM_SEEDS
    };

    // "No longer supported".
    static constexpr int c_nNoLongerSupported = 104;
    // Render stages: facing leaves and meshes of the first and the second wind group.
    static constexpr int c_nStageFacingFirst = 7;
    static constexpr int c_nStageMeshFirst = 8;
    static constexpr int c_nStageFacingSecond = 9;
    static constexpr int c_nStageMeshSecond = 10;
    // Export chunk kinds: meshes and camera-facing leaves.
    static constexpr int c_nMeshChunk = 4;
    static constexpr int c_nFacingChunk = 5;
    // "Meshes:Orientation".
    enum EOrientation
    {
        ORIENT_DEFAULT = 0,
        ORIENT_SKY_SENSITIVE = 1,
        ORIENT_CAMERA_FACING = 2
    };

    // --- Kind identity -------------------------------------------------------------------------------
    static ORL_GUID ClassId();
    static ORL_GUID GeneratorGuid();
    // "Leaf".
    static const char* TypeName();
    static void FillKindTables(SNodeKindTables& sTables);
    static const dvkind::SKindRecordRow* RecordRows();
    static const dvkind::SMeshKindTraits& MeshTraits();
    // The display order, one entry per record.
    static const int* PropertyOrder();

    // --- Level records -------------------------------------------------------------------------------
    struct SLod
    {
        // Null once the level was dropped or its leaf released.
        std::unique_ptr<CSkin> m_pSkin;
        // The leaf is neither drawn nor exported at this level.
        bool m_bDropped = false;
    };
    // The largest and the smallest leaf the generator's "Leaves:Size" can give.
    struct SLodBasis
    {
        float m_fMaxSize = 0.0f;
        float m_fMinSize = 0.0f;
    };

    CLeafNode();
    ~CLeafNode() override;

    // The skin of level nLod, null outside the levels or without one.
    CSkin* LodSkin(int nLod);

    // --- Kind questions ------------------------------------------------------------------------------
    bool IsLeaf() const override { return true; }
    bool CausesAutoComputes() const override { return true; }
    bool DoesGeneratorRepresentLeaves(const PropertyList& /*vProperties*/) const override { return true; }
    int ArtDirectorSupport() override { return 2; }
    int GetLodGroup() const override { return 5; }
    int GetMeshPropertyIndex() override { return REC_TYPE; }
    int GetWindWeightPropertyIndex() const override { return REC_WIND_SCALAR; }
    // From "Leaves:Type"'s alternate values: 0 the card, -3 the default geometry, else a mesh asset.
    int GetMeshId() override;
    // |max(min, max) - min| + 1 of the generator's placement distances.
    float GetRelativeSizeFactor(const PropertyList& vProperties) const override;
    // A leaf offers children no anchor points.
    bool ComputeAnchorPoint(float fPercent, float fAnglePercent, int nAnchorIndex, OrlVec3& vecPosition,
                            OrlMatrix3& matOrientation, OrlMatrix3& matAttachmentFrame, float& fStartDistance,
                            float& fRadiusLimit, CNode::SWeldHints* pHints, unsigned int uiSeedId,
                            CGenerator* pChildGenerator, bool bFlag) override;

    // --- Level-of-detail basis -------------------------------------------------------------------------
    // Called on the template node while the generator prepares a compute, before its nodes compute.
    void ComputeLodValues(const CGenerator* pGenerator, const PropertyList& vProperties) override;
    // (max size, min size, 0, 0) of the generator; null, with an internal error, when it has none.
    const OrlVec4* GetLodValues(const CGenerator* pGenerator) const override;
    // The basis as computed from a value, a variance and the size curve's largest and smallest values.
    static SLodBasis MakeLodBasis(float fValue, float fVariance, float fCurveMax, float fCurveMin);

    // --- Leaf collision --------------------------------------------------------------------------------
    void Cull(bool bCull) override;
    float GetCullScalar() const override;
    float GetSpreadScalar() const override;
    // With bWithCollision level 0's collision sphere, else the (cull) position with a third of the width.
    OrlVec4 GetPositionAndSize(bool bUseCullPosition, bool bWithCollision) override;
    void ResetCullPosition() override;

    // --- Frame (CLeafNodeFrame.cpp) --------------------------------------------------------------------
    void ComputeFrame() override;
    void ComputePosition();
    void SetActualExtents();
    // The point on the ancestors at fraction x (0.01..0.99) back along the leaf's anatomical distance.
    OrlVec3 ComputeAnatomicalAnchor(float fX);
    bool ComputeGlobalLightingPosition(OrlVec3& vecOut);
    bool ComputeGlobalSmoothingAnchor(OrlVec3& vecOut);
    void ComputeSkySensitiveLeafOrientation(OrlMatrix3& matFrame, const OrlVec3& vecUnused);
    OrlVec3 GetRangedNormal(const OrlVec3& vecNormal) const;
    // The same with the generator's range curve taken once by the caller (GeneratorRangeCurve): a card
    // ranges a dozen normals.
    OrlVec3 GetRangedNormal(const OrlVec3& vecNormal, OrlBezierSpline* pGeneratorCurve) const;
    OrlBezierSpline* GeneratorRangeCurve() const;
    // GetRangedNormal of each of uiCount normals into pOut (which may be pNormals), the range curve read
    // at all of them in one pass.
    void GetRangedNormals(const OrlVec3* pNormals, std::size_t uiCount, OrlBezierSpline* pGeneratorCurve,
                          OrlVec3* pOut) const;
    // The mapping of GetRangedNormal from the range curve's value at the normal's height.
    static OrlVec3 RangedNormal(const OrlVec3& vecNormal, float fCurveValue);
    // RangedNormal of each normal with its curve value, into pOut (which may be pNormals).
    static void RangedNormals(const OrlVec3* pNormals, const float* pCurveValues, std::size_t uiCount,
                              OrlVec3* pOut);
    // RangedNormal of four normals given by their x and y, with their curve values, into the three outputs.
    static void RangedFour(const float* pX, const float* pY, const float* pCurveValues, float* pOutX,
                           float* pOutY, float* pOutZ);
    // The range curve (the node's edit curve over the generator's, as GetRangedNormal reads it) at each
    // of uiCount heights, in place.
    void RangeCurveValues(float* pValues, std::size_t uiCount, OrlBezierSpline* pGeneratorCurve) const;
    bool IsFlipped();

    // --- Skin (CLeafNodeSkin.cpp) ----------------------------------------------------------------------
    void ComputeSkin() override;
    void ComputeManufacturedLeafCardBasics(OrlVec3& vecNormal, OrlVec3& vecUp, OrlVec3& vecRight);
    void ComputeManufacturedLeafCard(SLod& sLod, float fLodValue, OrlVec3& vecNormal, OrlVec3& vecUp,
                                     OrlVec3& vecRight);
    // The card smoothing's corner frames before they are ranged: corner i's normal, tangent and binormal
    // at avecFrames[3i], [3i + 1] and [3i + 2], its frame (right, up, normal) turned by fDegrees about its
    // diagonal (the last corner by -fDegrees).
    static void SmoothedCardFrames(const OrlVec3& vecRight, const OrlVec3& vecUp, const OrlVec3& vecNormal,
                                   float fDegrees, OrlVec3 avecFrames[12]);
    // SmoothedCardFrames with every frame then ranged as GetRangedNormals ranges them, bit for bit, the
    // corners kept side by side from the turn through the ranging.
    void SmoothedRangedCardFrames(const OrlVec3& vecRight, const OrlVec3& vecUp, const OrlVec3& vecNormal,
                                  float fDegrees, OrlBezierSpline* pGeneratorCurve,
                                  OrlVec3 avecFrames[12]) const;
    void ComputeLeafMeshBasics(int nMeshId, OrlMatrix3& matFrame, OrlVec3& vecNormal, OrlVec3& vecUp,
                               OrlVec3& vecRight);
    void ComputeLeafMesh(int nMeshId, SLod& sLod, float fLodValue, OrlMatrix3& matFrame, OrlVec3& vecNormal,
                         OrlVec3& vecUp, OrlVec3& vecRight);
    bool IsDropped(float fLodValue);
    // The generator's level-of-detail basis (GetLodValues of its template node), found once for the
    // generator: null without a generator or a basis.
    const OrlVec4* LodBasis();
    // The drop rule from its inputs: the keep override edit, the size fraction a, the influences, the keep
    // value and the keep curve's values at the wrapped fraction and at the level.
    static bool DropRule(int nKeepOverride, float fLodValue, float fKeepAtFraction, float fKeepValue,
                         float fKeepAtLevel);
    // The wrapped fraction g of the drop rule.
    static float DropFraction(float fSizeFraction, float fPositionInfluence, float fSizeInfluence,
                              float fFuzziness);
    void ClearLeafCards();
    void ClearLeafMeshes();
    // The level-of-detail data of one vertex of a growing leaf: the leaf has no level-of-detail morph, so
    // the LOD position is the vertex's position; the start, skin and the two values are not read.
    static void SetGrowLodData(const OrlVec3& vecStart, CSkinVertex& cVertex, CSkin* pSkin, float fFirst,
                               float fSecond);
    // The level of a mesh for the level-of-detail value f: the level with vertices nearest to 2f + 0.5,
    // at most 2; -1 for a mesh without levels.
    static int ChooseMeshLevel(const SMeshInfo* pMesh, float f);
    // std::pow(fDistance, fExponent) of the placement distance (at least 0, or not a number).
    static float DistanceShare(float fDistance, float fExponent);
    // The seed that a card offset in 0..1 gives a random stream: the offset times 2^31 taken through 64
    // bits (1.0 gives 2^31, not an overflow).
    static unsigned int OffsetSeed(float fOffset);

    // --- Property bar and handles (CLeafNodeUi.cpp) -----------------------------------------------------
    bool IsPropertyVisible(OrlProperty* pProperty) const override;
    bool IsGeneratorPropertyVisible(OrlProperty* pProperty, const PropertyList& vProperties) override;
    void GetFilterGroups(std::vector<SFilterGroup>& vGroups,
                         const std::vector<OrlProperty*>* pProperties) override;
    bool IsPropertyButton(OrlProperty* pProperty) const override;
    void ButtonPressed(OrlProperty* pProperty) override;
    bool IsGeneratorPropertyButton(OrlProperty* pProperty, const PropertyList& vProperties) override;
    void GeneratorButtonPressed(OrlProperty* pProperty, const PropertyList& vProperties) override;
    void EditLeafCollision();
    static constexpr int c_nHandles = 3;
    // "Size", "Position" and "Rotation".
    DV_KIND_HANDLE_MEMBERS;

    // --- Wind and lightmap resets (CLeafNode.cpp) ---------------------------------------------------------
    void HandleWindWizardLeafWindGroup(const PropertyList& vProperties, int nGroup, bool bForce) override;
    void ResetWindWeightsForGenerator(const PropertyList& vProperties) override;
    void ResetWindWeightOffsetsForNode() override;

    // --- Document (CLeafNodePersist.cpp) -----------------------------------------------------------------
    void Save(OrlXMLInterface* pXml) override;
    void Load(OrlXMLInterface* pXml) override;

    // --- Output (CLeafNodeExport.cpp) --------------------------------------------------------------------
    void GetRenderedSkins(int nLod, std::vector<CSkin*>& vSkins, bool bIncludeHidden) override;
    void FillTreeBuffers(int nBuffer, int nLod, int nSlot, int nSlotCount, bool bForce) override;
    void GatherExportData(CTreeGeometry& cGeometry) override;
    void GetInstanceInfo(std::map<std::string, std::vector<SWorldBuildingData>>& mapInstances) override;

    // --- Drawing (CLeafNodeDraw.cpp) ---------------------------------------------------------------------
    void DrawImmediateModeExtras(bool bRecurse, int nLod, EHintFlags eHints,
                                 const OrlCameraDescription* pCamera) override;
    void DrawImmediateModeIndicator(int nLod) override;

    // --- Node state ------------------------------------------------------------------------------------
    std::vector<SLod> m_vLods;
    OrlVec3 m_vecPosition{0.0f, 0.0f, 0.0f};
    OrlVec3 m_vecCullPosition{0.0f, 0.0f, 0.0f};
    OrlVec3 m_vecDirection{0.0f, 0.0f, 0.0f};
    OrlVec3 m_vecSpreadOffset{0.0f, 0.0f, 0.0f};
    float m_fPivotX = 0.0f;
    float m_fPivotY = 0.0f;
    float m_fWidth = 0.0f;
    float m_fHeight = 0.0f;
    OrlVec4 m_vecAxisAngle{0.0f, 0.0f, 1.0f, 0.0f};
    std::unique_ptr<CNode::SWeldHints> m_pWeldHints;
    bool m_bFlipped = false;
    bool m_bWelded = false;
    bool m_bFacing = false;
    // Set once the leaf contributed to its generator's buffers.
    bool m_bBuffersFilled = false;

private:
    // The record's profile at fX with the generator's curve only (without the node's edit curve).
    float GeneratorProfile(int nRecord, float fX) const;
    // The generator's value of a record without the node's edit, and the node's edit alone.
    float BaseValue(int nRecord) const;
    float EditValue(int nRecord) const;
    // Level 0's skin filled with the node's wind data, or the default.
    SBranchWindData ParentWind();

    const OrlVec4* m_pLodBasis = nullptr;
    std::uint64_t m_uiLodBasisSerial = 0;
};
