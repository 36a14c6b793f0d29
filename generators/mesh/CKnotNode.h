#pragma once
// CKnotNode: the node kind of the "Knot" generator, which lays knots on the bark of its parent branch or
// trunk. A knot is three meshes found on the parent's surface by anchor queries and rays: the rim (rings
// that follow the bark, take the parent's material and texture coordinates and bend out at the lip), the
// inner wall (a funnel from the rim's inner edge down to the core) and the core disc. A knot has no spine
// and carries no children. The records are listed once in CKnotNodeRecordList.h; the sources are split by
// area: CKnotNodeRecords.cpp (rows and display order), CKnotNode.cpp (construction, working values, the
// simple answers), CKnotNodeFrame.cpp (frame pass), CKnotNodeSkin.cpp (skin pass, the three builders),
// CKnotNodeRings.cpp (rings into skins), CKnotNodeLods.cpp (levels, buffers, export, growth) and
// CKnotNodeUi.cpp (property bar, handles and drawn extras); CKnotNodePersist.cpp holds the document element.
//
// Threading: a node's frame and skin passes run on the worker thread that computes the node; they only
// query the parent (anchors, rays, materials, UV tiles), read the class-wide tables and the model, and
// write only this node. Handles and extras belong to the GUI thread.

#include "generators/kind/HandleMembers.h"
#include "generators/kind/KindLevels.h"
#include "generators/kind/KindTableMembers.h"
#include "generators/kind/TMeshNodeKind.h"
#include "generators/mesh/CKnotNodeRecordList.h"

#include "geometry/CSkin.h"
#include "geometry/CSkinVertex.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class CNoise;
class CRayCast;
class CTreeGeometry;

class CKnotNode : public TMeshNodeKind<CKnotNode, 0 DV_KNOT_RECORDS(DV_KIND_RECORD_ONE)>
{
public:
    // --- Records -------------------------------------------------------------------------------------
    enum EProperties
    {
        DV_KNOT_RECORDS(DV_KIND_RECORD_INDEX) NUM_RECORDS
    };
    static_assert(NUM_RECORDS == 43 && NUM_RECORDS == c_nRecords, "the knot has 43 records");

    enum ESeeds
    {
        SEED_GEOMETRY = 0,
        SEED_LOD,
        NUM_SEEDS
    };

    // The UV styles of the inner wall and the core.
    enum EUvStyle
    {
        UV_MATCH_TRUNK = 0,
        UV_RING = 1
    };

    // No part of a knot holds more vertices than this; larger segment counts are cut down to it with a
    // console error.
    static constexpr std::uint64_t c_uiMaxVertices = 1u << 20;
    static constexpr int c_nNoUvArea = -10;

    // --- Kind identity -------------------------------------------------------------------------------
    static ORL_GUID ClassId();
    static ORL_GUID GeneratorGuid();
    // "Knot".
    static const char* TypeName();
    DV_MESH_KIND_TABLE_MEMBERS;

    // --- Records of one compute ----------------------------------------------------------------------
    // One ring of points, each a skin vertex with its extra record.
    struct SRing
    {
        std::vector<CSkinVertex> m_vVertices;
        std::vector<CSkinVertexExtra> m_vExtras;
    };
    using RingList = std::vector<SRing>;

    // One level of detail.
    struct SLod
    {
        CSkin m_cRimSkin;
        CSkin m_cInnerSkin;
        CSkin m_cCoreSkin;
        // Not drawn, not filled into buffers; its whole skins are not exported.
        bool m_bDead = false;
        // The skins cut at their UV-tile seams, where the parent asks for seams; the rim pieces each with
        // the parent's material of their tile.
        std::vector<CSkin> m_vRimPieces;
        std::vector<SUvAwareMaterial> m_vRimPieceMaterials;
        std::vector<CSkin> m_vInnerPieces;
        std::vector<CSkin> m_vCorePieces;
    };

    // The working values of one compute (S: the node's radius limit; G: the growth scale while the node
    // grows).
    struct SPropertyValues
    {
        float m_fOuterRadius = 0.0f;
        float m_fOuterHeight = 0.0f;
        float m_fOuterScale = 1.0f;
        float m_fLip = 0.0f;
        // Degrees.
        float m_fRotation = 0.0f;
        float m_fOuterShapeAmount = 0.0f;
        float m_fOuterShapeScale = 0.0f;
        float m_fOuterOffsetAmount = 0.0f;
        float m_fOuterOffsetScale = 0.0f;
        float m_fInnerRadius = 0.0f;
        float m_fInnerScale = 1.0f;
        float m_fInnerShapeAmount = 0.0f;
        float m_fInnerShapeScale = 0.0f;
        float m_fWallLength = 0.0f;
        float m_fCurvature = 0.0f;
        float m_fOverlap = 0.0f;
        float m_fCoreSizeFactor = 0.0f;
        float m_fCoreRadius = 0.0f;
        float m_fCoreHeight = 0.0f;
        float m_fCoreShapeAmount = 0.0f;
        float m_fCoreShapeScale = 0.0f;
        float m_fCoreOffsetAmount = 0.0f;
        float m_fCoreOffsetScale = 0.0f;
        float m_fLengthFactor = 0.0f;
    };

    // The knot's place while the model's growth animation runs.
    struct SGrowth
    {
        float m_fStartPercent = 0.0f;
        float m_fAnglePercent = 1.0f;
        float m_fScale = 0.0f;
        bool m_bValid = false;
        OrlVec3 m_vecStart{0.0f, 0.0f, 0.0f};
    };

    // What the rim hands the inner wall and the core.
    struct SRimResult
    {
        // The u range of the rim's first ring (minimum, maximum) and its v span.
        OrlVec2 m_vecURange{0.0f, 0.0f};
        float m_fVSpan = 0.0f;
        // The centre hit lifted by the core height.
        OrlVec3 m_vecCoreCentre{0.0f, 0.0f, 0.0f};
    };

    // The noise of one compute: the knot's seeded noise and its two offsets.
    struct SNoise;

    CKnotNode();
    ~CKnotNode() override;

    // Level nLod: 0 is the node's own record, n the entry n - 1 of the array of the last PrepareForLods.
    // Null outside the levels (a level that does not exist is dead, never indexed).
    SLod* GetLod(int nLod) { return dvkind::LevelOf(m_sLod, m_vLowerLods, nLod); }
    const SLod* GetLod(int nLod) const { return dvkind::LevelOf(m_sLod, m_vLowerLods, nLod); }
    int LodCount() const { return 1 + static_cast<int>(m_vLowerLods.size()); }
    // The three skins emptied (storage kept).
    static void Clear(SLod& sLod);

    void FillPropertyValues(SPropertyValues& sValues) const;

    // --- Kind questions ------------------------------------------------------------------------------
    bool CanHaveChildren() const override { return false; }
    bool CausesAutoComputes() const override { return true; }
    int GetAlignStyle() override { return 0; }
    int ArtDirectorSupport() override { return 0; }
    int GetLodGroup() const override { return 1; }
    float GetLodWeight() override;
    float GetSize() override { return m_fKnotSize; }
    float GetArea() override;
    // The offset noises' scales: the noise is read at the skin's positions times the scale, so many
    // features per unit of length.
    const std::vector<std::string>& GetPerLengthProperties() const override;
    bool ComputeAnchorPoint(float fPercent, float fAnglePercent, int nAnchorIndex, OrlVec3& vecPosition,
                            OrlMatrix3& matOrientation, OrlMatrix3& matAttachmentFrame, float& fStartDistance,
                            float& fRadiusLimit, CNode::SWeldHints* pHints, unsigned int uiSeedId,
                            CGenerator* pChildGenerator, bool bFlag) override;
    float GetRadiusLimitFromPosition(float fPercent, unsigned int uiSeedId, float& fValue) override;

    // --- Geometry (CKnotNodeFrame.cpp, CKnotNodeSkin.cpp) --------------------------------------------
    void ComputeFrame() override;
    void ComputeSkin() override;
    // The points per ring and rings of one part at LOD value fLod for a ring record: at least 4 and 2,
    // and at most c_uiMaxVertices points together.
    void Counts(int nRingRecord, float fLod, int& nPoints, int& nRings) const;
    // The three builders; each false (the node then has no valid position) when a point found no place.
    bool ComputeBranch(const SPropertyValues& sValues, SLod& sLod, int nLod, float fLod, const SNoise& sNoise,
                       SRimResult& sRim);
    bool ComputeKnot(const SPropertyValues& sValues, SLod& sLod, int nLod, float fLod, const SRimResult& sRim,
                     const SNoise& sNoise);
    bool ComputeCap(const SPropertyValues& sValues, SLod& sLod, int nLod, float fLod, const SRimResult& sRim,
                    const SNoise& sNoise);
    // Builds every part of sLod that the values ask for; false when the node lost its position.
    bool BuildLevel(SLod& sLod, int nLod, float fLod);

    // --- Rings into skins (CKnotNodeRings.cpp) -------------------------------------------------------
    // Frames from the ring geometry (ring 0 keeps its own with bKeepFirstRing), u wrapped into vecURange
    // with bWrapU, tangents along the rings with bRingFrames, the last ring flat with bFlatLastRing; then
    // the vertices ring after ring and two triangles (and, with bQuads, one quad) per cell.
    static void ComputeSkinsFromRing(CSkin& cSkin, RingList& vRings, bool bKeepFirstRing, bool bWrapU,
                                     bool bRingFrames, bool bFlatLastRing, const OrlVec2& vecURange,
                                     bool bQuads);
    // The same on a skin whose vertex and extra records already hold the nRings rings of nPoints points
    // one after another (ring i's point j at i x nPoints + j): the builders place their points there, so
    // that the records are written where they stay.
    static void ComputeSkinFromRings(CSkin& cSkin, int nRings, int nPoints, bool bKeepFirstRing, bool bWrapU,
                                     bool bRingFrames, bool bFlatLastRing, const OrlVec2& vecURange,
                                     bool bQuads);

    // --- Levels, drawing, export and growth (CKnotNodeLods.cpp) ---------------------------------------
    void PrepareForLods(int nCount) override;
    void ComputeLodSkin(int nLod, float fAmount, bool bDrop, const OrlVec3& vecValue, float fFirst,
                        float fSecond, bool bFlag) override;
    // The LOD positions of the record's vertices onto their positions, while the node has a position.
    void ComputeLod(SLod& sLod, int nLod, float fLod);
    bool IsLodDead(int nLod) override { return dvkind::LevelDead(GetLod(nLod)); }
    // LOD 0's core, rim and inner-wall skins.
    void GetLodSkins(std::vector<CSkin*>& vSkins) override;
    void GetRenderedSkins(int nLod, std::vector<CSkin*>& vSkins, bool bIncludeHidden) override;
    void FillTreeBuffers(int nBuffer, int nLod, int nSlot, int nSlotCount, bool bForce) override;
    void GatherExportData(CTreeGeometry& cGeometry) override;
    void ComputeForGrowth() override;

    // --- Handles and extras (CKnotNodeUi.cpp) ---------------------------------------------------------
    static constexpr int c_nHandles = 7;
    DV_KIND_HANDLE_MEMBERS;
    void DrawImmediateModeExtras(bool bChildren, int nLod, EHintFlags eHints,
                                 const OrlCameraDescription* pCamera) override;

    // --- Editing -------------------------------------------------------------------------------------
    bool CanBeVertexEdited() const override { return true; }
    int GetNumEditSkins() override { return 3; }
    // "Outer", "Inner", "Core", else "Error".
    std::string GetEditSkinName(int nIndex) override;
    CSkin* GetEditSkin(int nIndex, int nLod) override;
    OrlMatrix3 GetBaseTransformForVertex(int nIndex) override;

    // --- Documents and the property bar --------------------------------------------------------------
    // The node base's element; a loaded knot is placed and built again.
    void Load(OrlXMLInterface* pXml) override;
    // Hides the node's "Common:Number of children" and every "Forces:" property.
    bool IsPropertyVisible(OrlProperty* pProperty) const override;
    // Hides the generator's "Forces:" properties.
    bool IsGeneratorPropertyVisible(OrlProperty* pProperty, const PropertyList& vProperties) override;
    void GetFilterGroups(std::vector<SFilterGroup>& vGroups,
                         const std::vector<OrlProperty*>* pProperties) override;

    // --- State ---------------------------------------------------------------------------------------
    unsigned int m_uiRimMaterial = 0;
    unsigned int m_uiInnerMaterial = 0;
    unsigned int m_uiCoreMaterial = 0;
    OrlVec3 m_vecKnotCentre{0.0f, 0.0f, 0.0f};
    float m_fKnotSize = 0.0f;
    int m_nInnerUvArea = c_nNoUvArea;
    int m_nCoreUvArea = c_nNoUvArea;
    std::unique_ptr<SGrowth> m_pGrowth;
    bool m_bComputingForGrowth = false;
    // The last buffer fill contributed the node, starting with this skin.
    bool m_bBuffersFilled = false;
    const CSkin* m_pFilledSkin = nullptr;

private:
    // Whether any part failed, and the message it reports (by the node's position on the parent).
    void ReportNoPlace();
    // Applies vertex edits of edit skin nSkin at level nLod to cSkin.
    void ApplyVertexEdits(CSkin& cSkin, int nSkin, int nLod);
    // Cuts cSkin at its UV seams into vPieces (or applies the UV area to the whole skin without seams).
    void ApplyUvAreaOrCut(CSkin& cSkin, std::vector<CSkin>& vPieces, unsigned int uiMaterial, int nArea);
    // Whether the node has a parent of some size; without one the node has no valid position and sLod is
    // emptied.
    bool HasSizedParent(SLod& sLod);
    // The scratch's m_vOffsets for nRings rings of nPoints points: each point's fnOffset(t, angle), t its
    // ring's place from 0 (first ring) to 1 (last ring).
    template <typename FOffset>
    void FillOffsets(int nRings, int nPoints, FOffset fnOffset);
    // fnPoint(t, j, vertex, out direction, index) for point j of each of the nRings rings of nPoints points
    // of cSkin, t the ring's place from 0 to 1; then, while the node computes for its growth, the growth
    // start into the point's extra record.
    template <typename FPoint>
    void LiftPoints(CSkin& cSkin, int nRings, int nPoints, FPoint fnPoint);
    // MapPoints; where a point finds no place, the message reported and the level emptied.
    bool PlacePoints(const SPropertyValues& sValues, float fLod, bool bRim, CSkin& cSkin, int nRings,
                     int nPoints, SLod& sLod);
    // What the inner wall and the core disc each keep of their own: their skin and its seam cuts in a level,
    // their material and UV area, the records of the material and the rings, and the edit skin (whose UV area is
    // the alternate value one below it).
    struct SInnerLayer
    {
        CSkin& m_cSkin;
        std::vector<CSkin>& m_vSeamCuts;
        unsigned int& m_uiMaterial;
        int& m_nUvArea;
        int m_nMaterialRecord;
        int m_nRingRecord;
        int m_nSkin;
    };
    SInnerLayer InnerLayer(SLod& sLod, int nSkin);
    // The start both inner layers make: seam cuts, material and UV area reset; false (the level emptied, no
    // valid position) without a parent of some size; else the material and UV area read, the rings counted
    // and sized, and the angles filled.
    bool StartInnerLayer(const SInnerLayer& sLayer, const SPropertyValues& v, SLod& sLod, float fLod,
                         const SNoise& n, int& nPoints, int& nRings);
    // The end both inner layers make: the skin from its rings, the vertex edits, the UV area or the cut.
    void FinishInnerLayer(const SInnerLayer& sLayer, int nLod, int nRings, int nPoints, bool bRingFrames,
                          bool bFlatLastRing, const SRimResult& sRim);
    // m_vAngles for rings of nPoints points (kept when they already hold as many).
    void FillAngles(int nPoints, const SPropertyValues& v, const SNoise& n);
    // The noise at the positions of the nRings x nPoints vertices, each scaled by fScale and moved by
    // *pShift when given, into vOut: every point of a ring that vRingWanted marks (one entry a ring) the
    // value it has alone, every other point 0. nSlot names the noise (0 outer offset, 1 core offset), whose
    // last ring of this build lends its values to the first ring here.
    void PointsNoise(const CNoise& cNoise, const CSkinVertex* pVertices, int nRings, int nPoints,
                     float fScale, const OrlVec3* pShift, int nSlot,
                     const std::vector<unsigned char>& vRingWanted, std::vector<float>& vOut);
    // The caster of the parent's level-0 skin, started, where the parent is a branch searched on that skin;
    // null otherwise (the parent's own ray search then answers).
    CRayCast* ParentCaster() const;
    // The hit of a ray cast down the frame's y axis from 5 radius limits above the position.
    bool CastFromAbove(const OrlVec3& vecPosition, const OrlMatrix3& matFrame, float fLod, bool bRim,
                       CSkinVertex& cVertex, CSkinVertexExtra& cExtra);
    // Places the points of the scratch's m_vOffsets (R rings of P points, offsets in angle percent about the knot's
    // centre) on the parent by anchor queries and rays, into the first R x P vertex and extra records of
    // cSkin and their out directions into m_vOuts; false when a point finds no anchor or no hit. Rays go
    // in packets of sixteen through the parent's caster where it has one.
    bool MapPoints(const SPropertyValues& sValues, float fLod, bool bRim, CSkin& cSkin, int nRings,
                   int nPoints);

    SLod m_sLod;
    std::vector<SLod> m_vLowerLods;
    std::unique_ptr<CNode::SWeldHints> m_pWeldHints;
    // The rotation of the point offsets about the centre (m[0], m[1], m[3], m[4]) of this compute.
    float m_afRotation[4] = {1.0f, 0.0f, 0.0f, 1.0f};
    // Per point of a ring: the angle's cosine and sine and the outer, inner and core shape noises there.
    struct SAngle
    {
        float m_fCos;
        float m_fSin;
        float m_fOuterShape;
        float m_fInnerShape;
        float m_fCoreShape;
    };
    // The working records of a build, which only the build reads and which every build writes before it
    // reads them: the worker thread's own, lent to the node while BuildLevel runs (null otherwise), so
    // that they stay in the thread's caches from knot to knot.
    struct SLastRing
    {
        std::size_t m_uiPoints = 0;
        std::vector<float> m_vPercents;
        std::vector<float> m_vAngles;
        std::vector<CSkinVertex> m_vHits;
        std::vector<CSkinVertexExtra> m_vHitExtras;
        std::vector<OrlVec3> m_vOuts;
    };
    // The noise coordinates and values of a ring (none with 0 points).
    struct SNoiseRing
    {
        std::size_t m_uiPoints = 0;
        std::vector<float> m_vX;
        std::vector<float> m_vY;
        std::vector<float> m_vZ;
        std::vector<float> m_vValues;
    };
    struct SScratch
    {
        // The points of the part being built: offsets and out directions.
        std::vector<OrlVec2> m_vOffsets;
        std::vector<OrlVec3> m_vOuts;
        // The anchor spots of the part's points, where each takes its hit from, and the points that are
        // cast.
        std::vector<float> m_vSpotPercents;
        std::vector<float> m_vSpotAngles;
        std::vector<unsigned char> m_vSpotSource;
        std::vector<unsigned int> m_vCast;
        // The spots of the points that are cast, in their order, and their anchors.
        std::vector<float> m_vCastPercents;
        std::vector<float> m_vCastAngles;
        std::vector<OrlVec3> m_vAnchorPositions;
        std::vector<OrlMatrix3> m_vAnchorFrames;
        // The last ring the parent's caster placed in this build (none with 0 points): its spots, hits and
        // out directions as they were placed.
        SLastRing m_sLastRing;
        // The rim's last ring before its lip.
        std::vector<OrlVec3> m_vUnlipped;
        // The noise's positions and values at the points of the part.
        std::vector<float> m_vNoiseX;
        std::vector<float> m_vNoiseY;
        std::vector<float> m_vNoiseZ;
        std::vector<float> m_vNoise;
        std::vector<float> m_vOtherNoise;
        // Where each point takes its noise from, and the coordinates and values of the points asked.
        std::vector<unsigned char> m_vNoiseSource;
        std::vector<float> m_vNoiseAsked;
        // The rings of a part that read the noise asked for.
        std::vector<unsigned char> m_vNoiseRings;
        // The last ring of each noise of this build (PointsNoise's slots).
        SNoiseRing m_asNoiseRings[2];
        std::vector<SAngle> m_vAngles;
        // The points per ring, the noise's seed and the outer, inner and core shape scales of m_vAngles
        // (no points: none yet).
        int m_nAnglePoints = 0;
        int m_nAngleSeed = 0;
        float m_afAngleScales[3] = {0.0f, 0.0f, 0.0f};
    };
    SScratch* m_pScratch = nullptr;
};
