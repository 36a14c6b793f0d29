#pragma once
// CCageNode: the node kind of the "Cage" generator, and the root node's cage. A cage gathers the quads that
// the sub-division nodes below it (branches and caps in sub-division mode, sub-division nodes) hand in,
// merges their corners into one cage mesh, relaxes it, refines it into one Catmull-Clark surface and
// gives each contributor its share of the result as the contents of its sub-division skins.
//
// A cage node is placed like any node but passes placement requests on to its own parent, so its
// children sit on the cage's parent as if the cage were not there. The tree's root owns one more cage
// (made by MakeReturnCage) for the contributors without a cage node above them; it reads its level and
// relax amount from two records of the tree generator instead of its own.
//
// The sources: CCageNodeRecords.cpp (rows and display order), CCageNode.cpp (construction, the record
// reactions, contributors, level, validity, placement), CCageNodeBuild.cpp (the surface), CCageNodeDraw.cpp
// (the outlines of the cage quads).
//
// Threading: contributors append themselves from the worker threads of the model's sub-division pass
// (under the cage's own lock). A cage builds on one thread, cages of different generators at once; the
// build's inner loops run in parallel, each item (a point, a quad, a contribution) computed whole by one
// thread, and give the same numbers on any thread count: the contributions are put in the order of their
// place in the tree before anything is numbered.

#include "generators/kind/TRecordKind.h"

#include "geometry/CSkinVertex.h"

#include "framework/OrlVector.h"

#include <array>
#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <unordered_set>
#include <vector>

struct SSubDivFace;

class CCageNode : public TRecordKind<CCageNode, 2>
{
public:
    // --- Records -------------------------------------------------------------------------------------
    enum EProperties
    {
        REC_LEVEL = 0,
        REC_RELAX,
        NUM_RECORDS
    };
    static_assert(NUM_RECORDS == c_nRecords, "the cage has 2 records");

    // The levels a cage refines to.
    static constexpr int c_nMaxLevel = 12;
    // At most this many refined quads per cage (four output corners each: the node vertex budget of 2^26);
    // a cage that would exceed it refines to a lower level. It also keeps quad indices exact as floats.
    static constexpr std::uint64_t c_uiMaxRefinedQuads = 1u << 24;
    // Relaxation passes over the cage points.
    static constexpr int c_nRelaxPasses = 10;

    // --- Kind identity -------------------------------------------------------------------------------
    static ORL_GUID ClassId();
    static ORL_GUID GeneratorGuid();
    // "Cage".
    static const char* TypeName();
    static void FillKindTables(SNodeKindTables& sTables);
    static const dvkind::SKindRecordRow* RecordRows();
    // The display order (0, 1); false (with an internal error naming strNodeName, the order then that of
    // the records) when uiRecordCount is not 2.
    static bool BuildPropertyOrder(std::vector<int>& vOrder, std::size_t uiRecordCount,
                                   const std::string& strNodeName);
    // The root node's cage: level and relax amount from the tree generator's records nLevelRecord and
    // nRelaxRecord.
    static std::unique_ptr<CNode> MakeReturnCage(int nLevelRecord, int nRelaxRecord);

    CCageNode();
    ~CCageNode() override;

    // --- Records and the property bar ------------------------------------------------------------------
    void Calculate() override;
    // Hides "Forces:" properties and the node's "Common:Number of children".
    bool IsPropertyVisible(OrlProperty* pProperty) const override;
    bool IsGeneratorPropertyVisible(OrlProperty* pProperty, const PropertyList& vProperties) override;
    void GeneratorButtonPressed(OrlProperty* /*pProperty*/, const PropertyList& /*vProperties*/) override {}
    bool IsGeneratorPropertyButton(OrlProperty* /*pProperty*/, const PropertyList& /*vProperties*/) override
    {
        return false;
    }
    void GetFilterGroups(std::vector<SFilterGroup>& /*vGroups*/,
                         const std::vector<OrlProperty*>* /*pProperties*/) override
    {
    }
    void BindGeneratorIconTexture(const PropertyList& vProperties) override;
    int GetMeshPropertyIndex() override { return -1; }

    // --- Documents -------------------------------------------------------------------------------------
    // The node base's element only.
    void Save(OrlXMLInterface* pXml) override;
    // The node base's element; the cage is built again.
    void Load(OrlXMLInterface* pXml) override;

    // --- Kind questions --------------------------------------------------------------------------------
    // One unit of the cage's size scalar (inherited from the tree): the measure its children's lengths and
    // radii relative to their parent take, so that they scale with the rest of the tree.
    float GetSize() override;
    bool CanHaveChildren() const override { return true; }
    bool CanOriginateHandDrawnObjects() const override { return false; }
    bool CausesAutoComputes() const override { return true; }
    bool CanContributeToCollections() override { return true; }
    void ReportCollectionsContributedTo(std::set<int>& setCollections) override;
    // A valid position, neither pruned nor deleted nor hidden (a cage has no skin of its own); with
    // bCheckAncestors also every node ancestor valid.
    bool IsValid(bool bCheckAncestors) override;

    // --- Computation ---------------------------------------------------------------------------------
    // Valid where the parent gives start data; the contributions are dropped.
    void ComputeFrame() override;
    void ComputeSkin() override;
    // Builds the surface when the cage has contributions and was not built since it last lost them.
    void ComputeSubD() override;
    // The parent's anchor (the cage is transparent to placement); without a parent, the cage's own start.
    bool ComputeAnchorPoint(float fPercent, float fAnglePercent, int nAnchorIndex, OrlVec3& vecPosition,
                            OrlMatrix3& matOrientation, OrlMatrix3& matAttachmentFrame, float& fStartDistance,
                            float& fRadiusLimit, CNode::SWeldHints* pHints, unsigned int uiSeedId,
                            CGenerator* pChildGenerator, bool bFlag) override;

    // --- Sub-division --------------------------------------------------------------------------------
    bool IsSubDivCage() const override { return true; }
    CNode* GetReturnCageNode() override { return this; }
    int GetNumCageQuads() const override;
    // The sub-division level: the record's value (through the node's edits), or the tree generator's for
    // the root's cage, within 0 .. c_nMaxLevel; 0 while the user drags with the model's degradation on.
    // Any thread.
    virtual int GetCageLevel() const;
    // Adds a contribution for pNode when it is a sub-division node and not yet a contributor; anything
    // else is ignored. Safe from several threads.
    void AppendContributingNode(CNode* pNode);
    // The contributing nodes in the order the cage builds them (their place in the tree).
    std::vector<CNode*> GetContributingNodes() const;
    void ClearContributingNodes();
    // Drops the contributions and the cage; the next ComputeSubD builds again.
    void DestroyCage();

    // --- The build (CCageNodeBuild.cpp) -----------------------------------------------------------------
    // One contribution: the node. Its merged output vertices go straight to its two sub-division skins.
    struct SNodeData
    {
        CNode* m_pNode = nullptr;
    };

    // What a quad of the build's result belongs to: its contribution and its cage quad. Its corners name
    // rows of c_nCornerValues face-varying values: u, v, four wind weights and the percent along the
    // parent's spine.
    struct SQuadRecord
    {
        std::uint32_t m_uiOwner = 0;
        std::uint32_t m_uiQuad = 0;
    };
    static constexpr int c_nCornerValues = 7;

    // Builds the cage from the contributions, then refines it or hands it out unrefined.
    void OpenSubDivBuild();
    // Hands out the unrefined cage.
    void RedistributeCage();
    // Normals, binormals, wind weights and merged vertices of the quads (four indices each into
    // pPositions, three floats per position, and four into pValues, c_nCornerValues floats per row; one
    // record per quad), written into the contributors' sub-division skins. A quad that names no cage quad,
    // no contribution, no position or no value row changes no skin. bRowsOwned: every value row is named
    // only by corners of one quad record's cage quad at one position (as the refiner's face-varying values
    // are), so that its corners' vertex is found once.
    void BreakUpMesh(const float* pPositions, std::size_t uiPositions, const float* pValues,
                     std::size_t uiValues, const std::vector<SQuadRecord>& vRecords,
                     const std::vector<std::uint32_t>& vCorners, const std::vector<std::uint32_t>& vQuads,
                     bool bRowsOwned = false);
    // The contributions in the order of their nodes' place in the tree (from the root down: generator,
    // seed, position among the parent's children), whatever order the threads appended them in.
    static void SortByPlace(std::vector<SNodeData>& vData);
    // The highest level up to nLevel at which uiQuads cage quads stay within c_uiMaxRefinedQuads.
    static int AffordableLevel(std::uint64_t uiQuads, int nLevel);

    // --- Drawing (CCageNodeDraw.cpp) -------------------------------------------------------------------
    void DrawImmediateModeExtras(bool bChildren, int nLod, EHintFlags eHints,
                                 const OrlCameraDescription* pCamera) override;

    // --- State ---------------------------------------------------------------------------------------
    // Where the level and relax amount come from: 0 and 1 the cage's own records, otherwise records of
    // the tree generator.
    int m_nLevelPropertyIndex = REC_LEVEL;
    int m_nRelaxPropertyIndex = REC_RELAX;
    std::atomic<bool> m_bNeedsBuild{true};
    // The cage of the last build: points, four point indices per quad, the contribution and face of each,
    // and the skin slot of each (its face's part, read while the faces are, so that the refined quads find
    // it without a visit to their face).
    std::vector<COSDVertex> m_vCagePoints;
    std::vector<std::uint32_t> m_vCageQuads;
    std::vector<std::uint32_t> m_vQuadOwners;
    std::vector<const SSubDivFace*> m_vQuadFaces;
    std::vector<std::uint8_t> m_vQuadSlots;
    std::vector<SNodeData> m_vNodeData;
    // The last build found bad edges and handed out the cage; m_vErrorPos is the last point found joined
    // to itself.
    bool m_bSubDError = false;
    OrlVec3 m_vErrorPos{0.0f, 0.0f, 0.0f};
    // The level the last build refined to (lower than asked when the surface would have been too large).
    int m_nBuiltLevel = 0;

    // What the last build kept of its cage's connectivity (the refiner, the relax neighbours, whether the
    // edges passed), used again while the points and quads stay as they were: a drag or a new seed that
    // moves the cage but keeps its topology refines with new positions only. CCageNodeBuild.cpp.
    struct STopologyCache;
    struct STopologyCacheDeleter
    {
        void operator()(STopologyCache* pCache) const;
    };
    std::unique_ptr<STopologyCache, STopologyCacheDeleter> m_pTopologyCache;

private:
    // The tree generator's level and relax amount, read on the pass thread when the root's cage computes
    // its frame, so that worker threads never read the generator's properties.
    struct SGeneratorValues
    {
        int m_nLevel = 0;
        float m_fRelax = 0.0f;
    };
    void ReadGeneratorValues();
    // The steps of OpenSubDivBuild: the cage's points and quads merged from the contributions' faces (gives
    // the largest relax parameter), the points moved by their offsets and relaxed, the edge checks (false:
    // bad edges, the cage handed out as it is) and the surface refined to nLevel and handed out.
    float MergeCagePoints(STopologyCache& sCache);
    // The same merge on a team of nTeam threads (the same points, quads and movers, bit for bit).
    float MergeCagePointsOnTeam(STopologyCache& sCache, int nTeam);
    void MoveCagePoints(STopologyCache& sCache, float fMaxRelax, int nThreads);
    bool CheckCageEdges(STopologyCache& sCache);
    void RefineCage(STopologyCache& sCache, int nLevel, int nThreads);
    // The relax amount and the relax weight curve at x (clamped to 0..1).
    float RelaxAmount() const;
    float RelaxCurve(float fX) const;

    mutable std::mutex m_cContributorsLock;
    // The nodes of m_vNodeData, so that a node registers once without a walk through the list.
    std::unordered_set<const CNode*> m_setContributors;
    SGeneratorValues m_sGeneratorValues;
};
