#pragma once
// CCardNode: the node kind of the "Card" generator, which stands one small mesh on a point of each parent
// node: the cutout mesh of the card's season material (or the model's "Simple leaf" quad, stretched by the
// material's aspect ratio), sized, turned by the final adjustments, optionally welded onto the parent's
// surface and sunk, bent and lit by the leaf builder, given lower levels of detail and hidden once its
// season has passed. Children grow on the anchors of a cutout mesh. The records are listed once in
// CCardNodeRecordList.h; the sources are split by area: CCardNode.cpp (identity, records, the simple
// answers), CCardNodeUi.cpp (property bar, handles), CCardNodePersist.cpp (document element),
// CCardNodeFrame.cpp (frame pass), CCardNodeSkin.cpp (skin pass, season, mesh level)
// and CCardNodeLods.cpp (levels of detail, children on anchors, buffers, export, collision).
//
// Threading: a node's frame, skin and level passes run on the worker thread that computes the node; they
// read the parent (computed in an earlier generator pass), the class-wide tables, the mesh assets and the
// model, and write only this node. Calculate, the handles and drawing belong to the user-interface thread.

#include "generators/card/CCardNodeRecordList.h"
#include "generators/kind/HandleMembers.h"
#include "generators/kind/KindLevels.h"
#include "generators/kind/KindTableMembers.h"
#include "generators/kind/TMeshNodeKind.h"
#include "generators/leaf/CLeafMeshNode.h"

#include "assets/SMeshInfo.h"
#include "geometry/CSkin.h"

#include "framework/OrlMatrix.h"
#include "framework/OrlVector.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

class CTreeGeometry;

namespace dvkind
{
struct SAnchoredSkin;
} // namespace dvkind

class CCardNode : public TMeshNodeKind<CCardNode, 0 DV_CARD_RECORDS(DV_KIND_RECORD_ONE)>
{
public:
    // --- Records -------------------------------------------------------------------------------------
    enum EProperties
    {
        DV_CARD_RECORDS(DV_KIND_RECORD_INDEX) NUM_RECORDS
    };
    static_assert(NUM_RECORDS == 45 && NUM_RECORDS == c_nRecords, "the card has 45 records");

    // The three seed streams.
    enum ESeeds
    {
        SEED_LEAVES = 0,
        SEED_LOD,
        SEED_VERTEX_COLORS,
        NUM_SEEDS
    };

    // Render stages of the two wind groups of leaf cards.
    static constexpr int c_nStageFirstGroup = 7;
    static constexpr int c_nStageSecondGroup = 9;
    // The export chunk kind of cards ("CameraFacingLeaves").
    static constexpr int c_nCardChunk = 5;
    // "Anchor index out of bounds".
    static constexpr int c_nAnchorOutOfBounds = 69;

    // --- Kind identity -------------------------------------------------------------------------------
    static ORL_GUID ClassId();
    static ORL_GUID GeneratorGuid();
    // "Card".
    static const char* TypeName();
    DV_MESH_KIND_TABLE_MEMBERS;

    // --- Level records -------------------------------------------------------------------------------
    struct SLod
    {
        CSkin m_cSkin;
        // Cleared with the skin; cards have no back faces.
        CSkin m_cBackSkin;
        // The card is not drawn at this level.
        bool m_bHidden = false;
    };

    CCardNode();
    ~CCardNode() override;

    // Level nLod: 0 is the node's own record, n the entry n - 1 of the last PrepareForLods. Null outside
    // the levels.
    SLod* GetLod(int nLod) { return dvkind::LevelOf(m_sLod, m_vLowerLods, nLod); }
    // The level's skin emptied.
    static void Clear(SLod& sLod);

    // --- Kind questions ------------------------------------------------------------------------------
    bool CanHaveChildren() const override { return true; }
    bool CausesAutoComputes() const override { return true; }
    bool UsesGenerationAnchors() const override { return true; }
    bool IsLeaf() const override { return true; }
    bool SupportsCollision() override { return true; }
    bool ShouldGeneratorSyncMaterials(const PropertyList& /*vProperties*/) override { return true; }
    bool DoesGeneratorRepresentLeaves(const PropertyList& /*vProperties*/) const override { return true; }
    bool HasReversedWinding() override { return false; }
    int ArtDirectorSupport() override { return 0; }
    int GetLodGroup() const override { return 2; }
    int GetMeshPropertyIndex() override { return REC_TYPE; }
    int GetWindWeightPropertyIndex() const override { return REC_WIND_SCALAR; }
    // "Leaves:Type"'s mesh with the node's mesh override.
    int GetMeshId() override;
    float GetSize() override { return m_fSize; }
    // π (size / 2)².
    float GetArea() override;
    // The card position and a third of its size.
    OrlVec4 GetPositionAndSize(bool bGlobal, bool bWithChildren) override;
    // The start data's radius limit; the out value is left alone.
    float GetRadiusLimitFromPosition(float fPercent, unsigned int uiSeedId, float& fSecondLimit) override;
    float GetLodWeight() override;
    bool IsLodDead(int nLod) override;
    // Makes the generator's resolution curves before the cards read them on the worker threads.
    void ComputeLodValues(const CGenerator* pGenerator, const PropertyList& vProperties) override;

    // --- Frame and skin (CCardNodeFrame.cpp, CCardNodeSkin.cpp) ----------------------------------------
    void ComputeFrame() override;
    void ComputeSkin() override;
    // The card's position, size, flip, frame, weld, colour and sink; always true.
    bool ComputeCardBasics(OrlMatrix3& matFrame, float fSeasonPercent);
    // Builds one level's skin from mesh nMeshId (-3 the model's default geometry).
    void ComputeCard(int nMeshId, SLod& sLod, float fLodFraction, const OrlMatrix3& matFrame,
                     float fSeasonPercent);
    // The season percent within [0, 1]; bDropped once it is past the drop time. bBlownAway is not written.
    float GetSeasonPercent(bool& bDropped, bool& bBlownAway) override;
    // The point nLevels ancestors up at the ancestors' percent plus fOffset; (0, 0, 0) without one.
    OrlVec3 ComputeAnatomicalAnchor(int nLevels, float fOffset);
    // Whether this node's card is mirrored: the node's "Leaves:Flip" choice (1 flipped, 2 not), else with
    // the generator's value set a draw of the node's seed.
    bool IsFlipped();
    // The mesh level for a level-of-detail value fX, or -2 for the default geometry.
    int GetMeshIndex(const SMeshInfo* pMesh, bool bCardFallback, float fX);
    // The same choice from its inputs: the resolution curve's value, the level offset and whether the
    // generator is a topological leaf. A mesh without levels counts as no mesh.
    static int ChooseMeshIndex(const SMeshInfo* pMesh, bool bCardFallback, bool bTopologicalLeaf,
                               float fResolution, int nOffset, float fX);
    // The node's extents: the card position grown by the mesh's reach at the card's size.
    void SetActualExtents();
    // The direction key of the wind data: the packed unit vector (x, y, z) of a card frame's wind direction.
    static float WindDirectionKey(const OrlVec3& vecDirection);

    // --- Levels of detail, children, output and collision (CCardNodeLods.cpp) --------------------------
    void PrepareForLods(int nCount) override;
    void ComputeLodSkin(int nLod, float fLodFraction, bool bDrop, const OrlVec3& vecCentre, float fScaleNow,
                        float fScaleNext, bool bLast) override;
    void GetLodSkins(std::vector<CSkin*>& vSkins) override;
    void GetRenderedSkins(int nLod, std::vector<CSkin*>& vSkins, bool bIncludeHidden) override;
    void FillLocationVector(std::vector<SLocation>& vLocations, CGenerator* pGenerator, unsigned int uiSeed,
                            float fFirst, float fLast, int nAnchorType) override;
    bool ComputeAnchorPoint(float fPercent, float fAnglePercent, int nAnchorIndex, OrlVec3& vecPosition,
                            OrlMatrix3& matOrientation, OrlMatrix3& matAttachmentFrame, float& fStartDistance,
                            float& fRadiusLimit, CNode::SWeldHints* pHints, unsigned int uiSeedId,
                            CGenerator* pChildGenerator, bool bFlag) override;
    OrlVec3 GetVertexColorFromPosition(float fPercent, int nAnchor, bool bFlag,
                                       const OrlVec3& vecPosition) override;
    // The level's skin in render stage 7 ("Wind:Group" 0) or 9.
    void FillTreeBuffers(int nBuffer, int nLod, int nSlot, int nSlotCount, bool bForce) override;
    // The level's skin as one card chunk.
    void GatherExportData(CTreeGeometry& cGeometry) override;
    // One instance under the material's name, or the generator's.
    void GetInstanceInfo(std::map<std::string, std::vector<SWorldBuildingData>>& mapInstances) override;
    // Level 0's positions zeroed in its tree buffer (within the buffer), then the children.
    void CollisionKill() override;
    // One sphere-tested drop for level 0's skin, under its grandparent's start position; none for the
    // style "Nothing" or a card that is not shown.
    void PrepareForCollisions(CollisionBuckets& mapBuckets, bool bRestore) override;

    // --- Wind actions (CCardNode.cpp) ------------------------------------------------------------------------
    // Group 0 or 1: "Wind:Group" and the weight profile's preset (Linear growth, Max); group 2 and up: the
    // weight set to 0.
    void HandleWindWizardLeafWindGroup(const PropertyList& vProperties, int nGroup, bool bFlag) override;
    void ResetWindWeightsForGenerator(const PropertyList& vProperties) override;
    void ResetWindWeightOffsetsForNode() override;
    // Selects the model's start generator alone, whose page holds the collision settings.
    void EditLeafCollision();

    // --- Property bar and document (CCardNodeUi.cpp, CCardNodePersist.cpp)
    bool IsPropertyVisible(OrlProperty* pProperty) const override;
    bool IsGeneratorPropertyVisible(OrlProperty* pProperty, const PropertyList& vProperties) override;
    void GetFilterGroups(std::vector<SFilterGroup>& vGroups,
                         const std::vector<OrlProperty*>* pProperties) override;
    // --- Direct editing and drawing (CCardNodeUi.cpp, CCardNodeDraw.cpp) ---------------------------------
    // Six handles: the up, right and out rotation rings and the size ring at the card's anchor, the
    // position arrow and the rotation ring at its start; radii and sizes follow the card's size.
    DV_KIND_HANDLE_MEMBERS;
    // A selected card's vertex frames and its parent puffiness anchor with a line to every vertex.
    void DrawImmediateModeExtras(bool bDrawBase, int nLod, EHintFlags eHints,
                                 const OrlCameraDescription* pCamera) override;
    void DrawImmediateModeIndicator(int nLod) override;

    // The node's element, with "AltOffset" when the node's own mesh choice is not 0.
    void Save(OrlXMLInterface* pXml) override;
    void Load(OrlXMLInterface* pXml) override;

    // --- Node state ------------------------------------------------------------------------------------
    SLod m_sLod;
    std::vector<SLod> m_vLowerLods;
    OrlMatrix3 m_matCard{true};
    float m_fSeasonPercent = 0.0f;
    OrlVec3 m_vecPosition{0.0f, 0.0f, 0.0f};
    OrlVec3 m_vecVertexColor{0.0f, 0.0f, 0.0f};
    float m_fSize = 1.0f;
    int m_nMaterialId = -1;
    int m_nMeshId = -1;
    // The mesh level that level 0's skin was built from (-1 before the first build).
    int m_nMeshLod0 = -1;
    std::unique_ptr<CNode::SWeldHints> m_pWeldHints;
    bool m_bFlipped = false;
    bool m_bWeld = false;
    // Set once the card has contributed to its generator's buffers.
    bool m_bBuffersFilled = false;
    // Level 0's positions as the skin pass built them: every level-of-detail pass scales from these.
    std::vector<OrlVec3> m_vKeptPositions;

private:
    CLeafMeshNode::SProfileCurves Curves(int nRecord) const;
    // "Lighting:Parent Puffiness:Anchor" as an anchor type; none for a value past the types.
    EAnchorType PuffinessAnchor() const;
    // Level 0's skin as its children's anchors read it, with the mesh level it was built from when
    // children may use its anchors (a cutout mesh of a valid card with a skin).
    dvkind::SAnchoredSkin AnchoredSkin();
};
