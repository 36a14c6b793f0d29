// Polygon stealing: which triangles leave the weld parent, which the stitch keeps and how it cuts them,
// the numbering of shared vertices, a second steal, the child's side, tessellation held to the budget,
// damaged and degenerate input.
#include "generators/kind/StitchMeshTools.h"
#include "generators/stitch/CStitchNode.h"

#include "geometry/CSkin.h"
#include "geometry/CSkinVertex.h"
#include "model/document/CMessageCatalogue.h"

#include "tests/generators/stitch/StitchNodeFixture.h"
#include "tests/support/TestSysApp.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <vector>

namespace
{
using S = CStitchNode;

class StitchSteal : public dvtest::CStitchFixture
{
protected:
    // A stitch whose axis runs from the origin to (0, 0, 1), clearance 1.2, over the parent's skin.
    CStitchNode& Stitch(int nStyle)
    {
        CStitchNode& cStitch = AddStitch();
        Set(cStitch, S::REC_SETTINGS_STYLE, nStyle);
        cStitch.m_eStyle = nStyle;
        PlaceAxis(cStitch, 1.0f);
        return cStitch;
    }
    bool Removed(unsigned int uiTriangle) const
    {
        const unsigned int* p = m_pParent->m_cSkin.GetIndices() + 3 * uiTriangle;
        return p[0] == 0 && p[1] == 0 && p[2] == 0;
    }
    static std::vector<OrlVec3> Positions(const CSkin& cSkin)
    {
        std::vector<OrlVec3> v;
        for (unsigned int i = 0; i < cSkin.GetNumVertices(); ++i)
        {
            v.push_back(cSkin.GetVertices()[i].m_vecPosition);
        }
        return v;
    }
};

// The Wrap steal welds after every cut and not again at the end: a weld of welded vertices must keep every
// vertex and index as it is, also where matches chain (each within the tolerance of the next only), where
// texture coordinates keep copies apart, and where a triangle names a vertex that is not there.
TEST(StitchStealWeld, AWeldOfWeldedVerticesChangesNothing)
{
    struct SCase
    {
        const char* m_szName;
        std::vector<OrlVec3> m_vPositions;
        std::vector<float> m_vU;
        std::vector<unsigned int> m_vIndices;
    };
    std::vector<SCase> vCases;
    vCases.push_back({"chain",
                      {{0, 0, 0}, {0.008f, 0, 0}, {0.016f, 0, 0}, {0.024f, 0, 0}, {0, 1, 0}},
                      {0, 0, 0, 0, 0},
                      {0, 1, 4, 1, 2, 4, 2, 3, 4}});
    vCases.push_back({"seam",
                      {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0.001f, 0, 0}, {1, 0.001f, 0}, {1, 1, 0}},
                      {0, 0.5f, 0, 1, 0.5f, 1},
                      {0, 1, 2, 3, 4, 5}});
    vCases.push_back({"missing",
                      {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0.002f, 0.002f, 0}},
                      {0, 0, 0, 0},
                      {0, 1, 2, 3, 1, 9, 3, 1, 2}});
    // A jittered grid of quads with corners of their own, as cut pieces hand them over.
    SCase sGrid{"grid", {}, {}, {}};
    for (int j = 0; j < 12; ++j)
    {
        for (int i = 0; i < 12; ++i)
        {
            const unsigned int uiFirst = static_cast<unsigned int>(sGrid.m_vPositions.size());
            for (int k = 0; k < 4; ++k)
            {
                const float fJitter = 0.004f * static_cast<float>((i * 7 + j * 3 + k * 5) % 5 - 2);
                sGrid.m_vPositions.emplace_back(0.1f * static_cast<float>(i + (k & 1)) + fJitter,
                                                0.1f * static_cast<float>(j + (k >> 1)) - fJitter, 0.0f);
                sGrid.m_vU.push_back(i == 6 && (k & 1) == 0 ? 1.0f : 0.0f);
            }
            sGrid.m_vIndices.insert(sGrid.m_vIndices.end(),
                                    {uiFirst, uiFirst + 1, uiFirst + 3, uiFirst, uiFirst + 3, uiFirst + 2});
        }
    }
    vCases.push_back(sGrid);
    for (const SCase& sCase : vCases)
    {
        SCOPED_TRACE(sCase.m_szName);
        std::vector<CSkinVertex> vVertices;
        for (std::size_t i = 0; i < sCase.m_vPositions.size(); ++i)
        {
            CSkinVertex cVertex;
            CSkinVertex::SetDefaultValues(&cVertex);
            cVertex.m_vecPosition = sCase.m_vPositions[i];
            cVertex.m_fU = sCase.m_vU[i];
            cVertex.m_fLodValue = static_cast<float>(i);
            vVertices.push_back(cVertex);
        }
        std::vector<unsigned int> vIndices = sCase.m_vIndices;
        StitchMeshTools::WeldVertices(vVertices, vIndices, 0.01f, 1e-6f, nullptr);
        const std::vector<CSkinVertex> vOnce = vVertices;
        const std::vector<unsigned int> vOnceIndices = vIndices;
        EXPECT_LT(vOnce.size(), sCase.m_vPositions.size());
        StitchMeshTools::WeldVertices(vVertices, vIndices, 0.01f, 1e-6f, nullptr);
        ASSERT_EQ(vVertices.size(), vOnce.size());
        EXPECT_EQ(std::memcmp(vVertices.data(), vOnce.data(), sizeof(CSkinVertex) * vOnce.size()), 0);
        EXPECT_EQ(vIndices, vOnceIndices);
    }
}

// A Wrap steal of triangles wholly between the planes (no cut) gives the main skin of one whole weld of
// the taken vertices in their order of first appearance, with the tolerance from the least distance
// between them: whether the source is welded, has triangles with corners of their own, corners repeated
// within 0.00001 of each other, or a weld scale under which neighbours a least distance apart agree. The
// Band's parent steal, whose cut at the base drops the triangles above it, keeps the vertices of that weld.
TEST_F(StitchSteal, StealsWithoutCutsWeldTheTakenVerticesAsAWholeWeldWould)
{
    // A grid of n x n points on a slanted plane wholly within the region, and its quads.
    const int n = 9;
    const auto fnPoint = [](int i, int j)
    {
        const float x = -0.4f + 0.1f * static_cast<float>(i);
        const float y = -0.4f + 0.07f * static_cast<float>(j);
        return OrlVec3(x, y, 0.5f + 0.3f * x + 0.1f * y);
    };
    struct SCase
    {
        const char* m_szName;
        // Each quad's corners its own, rather than shared with its neighbours.
        bool m_bOwnCorners;
        // A shift of the corners of every other quad, with corners of their own.
        float m_fShift;
        float m_fScale;
        // Whether the weld is to merge any vertices at all.
        bool m_bMerges;
    };
    const SCase asCases[] = {
        {"welded", false, 0.0f, 1.0f, false},
        {"welded, scale 1.1", false, 0.0f, 1.1f, false},
        {"corners of their own", true, 0.0f, 1.0f, true},
        {"corners repeated within the limit", true, 4.0e-6f, 1.0f, true},
        {"scale 2: neighbours agree", false, 0.0f, 2.0f, true},
    };
    for (const bool bBand : {false, true})
        for (const SCase& sCase : asCases)
        {
            SCOPED_TRACE(sCase.m_szName);
            SCOPED_TRACE(bBand ? "Band parent" : "Wrap");
            CStitchNode& cStitch = Stitch(bBand ? S::STYLE_BAND : S::STYLE_WRAP);
            Set(cStitch, S::REC_BLEND_GEOMETRY_TESSELATE, 0.0f);
            Set(cStitch, S::REC_SETTINGS_WELD_SCALE_POSITION, sCase.m_fScale);
            std::vector<OrlVec3> vPositions;
            std::vector<unsigned int> vIndices;
            for (int j = 0; j + 1 < n; ++j)
            {
                for (int i = 0; i + 1 < n; ++i)
                {
                    unsigned int auiCorner[4];
                    for (int k = 0; k < 4; ++k)
                    {
                        const int a = i + (k & 1);
                        const int b = j + (k >> 1);
                        if (sCase.m_bOwnCorners)
                        {
                            const float fShift = (i + j) % 2 == 0 ? sCase.m_fShift : 0.0f;
                            auiCorner[k] = static_cast<unsigned int>(vPositions.size());
                            vPositions.push_back(fnPoint(a, b) + OrlVec3(fShift, -fShift, 0.0f));
                        }
                        else
                        {
                            auiCorner[k] = static_cast<unsigned int>(b * n + a);
                        }
                    }
                    vIndices.insert(vIndices.end(), {auiCorner[0], auiCorner[1], auiCorner[3], auiCorner[0],
                                                     auiCorner[3], auiCorner[2]});
                }
            }
            if (!sCase.m_bOwnCorners)
            {
                for (int j = 0; j < n; ++j)
                {
                    for (int i = 0; i < n; ++i)
                    {
                        vPositions.push_back(fnPoint(i, j));
                    }
                }
            }
            m_pParent->MakeSkin(vPositions, vIndices);
            // The taken vertices as the steal copies them, numbered by first appearance, and their weld.
            std::vector<CSkinVertex> vExpected;
            std::vector<unsigned int> vExpectedIndices;
            std::vector<unsigned int> vNewOf(vPositions.size(), ~0u);
            for (const unsigned int uiSource : vIndices)
            {
                if (vNewOf[uiSource] == ~0u)
                {
                    vNewOf[uiSource] = static_cast<unsigned int>(vExpected.size());
                    vExpected.push_back(m_pParent->m_cSkin.GetVertices()[uiSource]);
                }
                vExpectedIndices.push_back(vNewOf[uiSource]);
            }
            const std::size_t uiTaken = vExpected.size();
            StitchMeshTools::WeldVertices(vExpected, vExpectedIndices,
                                          sCase.m_fScale * S::ComputeTolerance(vExpected), 1.0e-6f, nullptr);
            EXPECT_EQ(vExpected.size() < uiTaken, sCase.m_bMerges);

            if (bBand)
            {
                // Every taken triangle lies above the base.
                cStitch.StealFromParent(cStitch.m_sLod0, m_pParent, 0);
                vExpectedIndices.clear();
            }
            else
            {
                cStitch.Steal(cStitch.m_sLod0, 0, m_pParent);
            }
            const CSkin& cMain = cStitch.m_sLod0.m_cMainSkin;
            std::vector<OrlVec3> vExpectedPositions;
            for (const CSkinVertex& cVertex : vExpected)
            {
                vExpectedPositions.push_back(cVertex.m_vecPosition);
            }
            EXPECT_EQ(Positions(cMain), vExpectedPositions);
            EXPECT_EQ(
                std::vector<unsigned int>(cMain.GetIndices(), cMain.GetIndices() + cMain.GetNumIndices()),
                vExpectedIndices);
        }
}

TEST_F(StitchSteal, TakesTrianglesAboveTheBaseWithinTheClearanceAndDropsThoseBeyondTheTop)
{
    CStitchNode& cStitch = Stitch(S::STYLE_WRAP);
    // 0: one corner just above the base plane, all within the clearance; 1: wholly beyond the top plane;
    // 2: wholly below the base plane; 3: above the base but outside the clearance.
    m_pParent->MakeSkin({{0.1f, 0.0f, 0.01f},
                         {0.5f, 0.0f, -0.5f},
                         {0.0f, 0.5f, -0.5f},
                         {0.1f, 0.0f, 1.5f},
                         {0.5f, 0.0f, 1.6f},
                         {0.0f, 0.5f, 1.7f},
                         {0.1f, 0.0f, -0.1f},
                         {0.5f, 0.0f, -0.5f},
                         {0.0f, 0.5f, -0.5f},
                         {3.0f, 0.0f, 0.5f},
                         {3.5f, 0.0f, 0.5f},
                         {3.0f, 0.5f, 0.5f}},
                        {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11});
    cStitch.Steal(cStitch.m_sLod0, 0, m_pParent);
    EXPECT_TRUE(Removed(0));
    EXPECT_TRUE(Removed(1));
    EXPECT_FALSE(Removed(2));
    EXPECT_FALSE(Removed(3));
    ASSERT_EQ(m_pParent->m_vStolenCounts, std::vector<unsigned int>({2u}));
    const CSkin& cMain = cStitch.m_sLod0.m_cMainSkin;
    ASSERT_GT(cMain.GetNumIndices(), 0u);
    // Nothing of the triangle beyond the top plane is in the stitch's skin.
    for (const OrlVec3& p : Positions(cMain))
    {
        EXPECT_LE(p.z, 1.0f);
    }
    // Stealing again from the unchanged skin takes nothing.
    cStitch.Steal(cStitch.m_sLod0, 0, m_pParent);
    EXPECT_EQ(m_pParent->m_vStolenCounts.back(), 0u);
    EXPECT_EQ(cMain.GetNumIndices(), 0u);
}

// The weld parent's caster, started before the steal, must see the triangles the steal removed as gone:
// no later cast meets one, and a triangle the steal left is still met (through a removed one in front).
TEST_F(StitchSteal, CastsAfterEveryStealMeetNoRemovedTriangle)
{
    struct SCase
    {
        const char* m_szName;
        int m_nStyle;
        void (*m_fnSteal)(CStitchNode&, CNode*);
    };
    const SCase asCases[] = {
        {"Wrap", S::STYLE_WRAP, [](CStitchNode& c, CNode* p) { c.Steal(c.m_sLod0, 0, p); }},
        {"Cut", S::STYLE_CUT, [](CStitchNode& c, CNode* p) { c.Steal(c.m_sLod0, 0, p); }},
        {"Band parent", S::STYLE_BAND, [](CStitchNode& c, CNode* p) { c.StealFromParent(c.m_sLod0, p, 0); }},
        {"Band child", S::STYLE_BAND, [](CStitchNode& c, CNode* p) { c.StealFromChild(c.m_sLod0, p, 0); }},
    };
    for (const SCase& sCase : asCases)
    {
        CStitchNode& cStitch = Stitch(sCase.m_nStyle);
        // 0 and 1 lie in the region; 2 lies just under 0, outside the region; 3 lies far out.
        m_pParent->MakeSkin({{0.1f, 0.0f, 0.01f},
                             {0.5f, 0.0f, -0.5f},
                             {0.0f, 0.5f, -0.5f},
                             {0.1f, 0.0f, 0.9f},
                             {0.5f, 0.0f, 0.95f},
                             {0.0f, 0.5f, 0.97f},
                             {0.1f, 0.0f, -0.1f},
                             {0.5f, 0.0f, -0.5f},
                             {0.0f, 0.5f, -0.5f},
                             {3.0f, 0.0f, 0.5f},
                             {3.5f, 0.0f, 0.5f},
                             {3.0f, 0.5f, 0.5f}},
                            {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11});
        const std::vector<OrlRay> vRays = dvtest::StartCasterThroughTriangles(*m_pParent);
        ASSERT_EQ(dvtest::CastsMeetingRemovedTriangles(*m_pParent, vRays), 0) << sCase.m_szName;
        sCase.m_fnSteal(cStitch, m_pParent);
        ASSERT_TRUE(Removed(1) || Removed(0)) << sCase.m_szName;
        EXPECT_EQ(dvtest::CastsMeetingRemovedTriangles(*m_pParent, vRays), 0) << sCase.m_szName;
        for (unsigned int t = 0; t < vRays.size(); ++t)
        {
            CRayCast::SHit sHit;
            if (!Removed(t))
            {
                ASSERT_TRUE(m_pParent->RayCast(vRays[t], sHit)) << sCase.m_szName << " " << t;
                EXPECT_EQ(sHit.m_nTriangle, static_cast<int>(t)) << sCase.m_szName;
            }
        }
    }
}

TEST_F(StitchSteal, TheCutStyleKeepsOnlyThePartsBelowTheBasePlane)
{
    CStitchNode& cStitch = Stitch(S::STYLE_CUT);
    m_pParent->MakeSkin({{0.2f, 0.0f, 0.5f},
                         {0.6f, 0.0f, -0.5f},
                         {0.0f, 0.6f, -0.5f},
                         {0.1f, 0.1f, 0.2f},
                         {0.2f, 0.1f, 0.3f},
                         {0.1f, 0.2f, 0.4f}},
                        {0, 1, 2, 3, 4, 5});
    cStitch.Steal(cStitch.m_sLod0, 0, m_pParent);
    EXPECT_TRUE(Removed(0));
    EXPECT_TRUE(Removed(1));
    const CSkin& cMain = cStitch.m_sLod0.m_cMainSkin;
    ASSERT_GT(cMain.GetNumIndices(), 0u);
    for (unsigned int i = 0; i < cMain.GetNumIndices(); ++i)
    {
        EXPECT_LE(cMain.GetVertices()[cMain.GetIndices()[i]].m_vecPosition.z, 1e-6f);
    }
}

TEST_F(StitchSteal, ASharedVertexAppearsOnceNumberedByFirstAppearance)
{
    CStitchNode& cStitch = Stitch(S::STYLE_WRAP);
    // Two triangles inside the region share the corners 2 and 1; the first appearance is 2, 1, 0, 3.
    m_pParent->MakeSkin({{0.1f, 0.0f, 0.3f}, {0.2f, 0.0f, 0.3f}, {0.1f, 0.1f, 0.4f}, {0.2f, 0.2f, 0.5f}},
                        {2, 1, 0, 1, 2, 3});
    cStitch.Steal(cStitch.m_sLod0, 0, m_pParent);
    const CSkin& cMain = cStitch.m_sLod0.m_cMainSkin;
    const std::vector<OrlVec3> vExpected = {
        {0.1f, 0.1f, 0.4f}, {0.2f, 0.0f, 0.3f}, {0.1f, 0.0f, 0.3f}, {0.2f, 0.2f, 0.5f}};
    EXPECT_EQ(Positions(cMain), vExpected);
    const std::vector<unsigned int> vIndices(cMain.GetIndices(), cMain.GetIndices() + cMain.GetNumIndices());
    EXPECT_EQ(vIndices, std::vector<unsigned int>({0, 1, 2, 1, 0, 3}));
}

// The Band steals keep the taken triangles, before any cut, as skins of their own: there too a shared
// vertex appears once, numbered by its first appearance and not by its place in the source.
TEST_F(StitchSteal, TheBandStealsNumberTheirTakenVerticesByFirstAppearance)
{
    struct SCase
    {
        const char* m_szName;
        float m_fZ;
        void (CStitchNode::*m_pfSteal)(CStitchNode::SLod&, CNode*, int);
        CSkin CStitchNode::*m_pSkin;
    };
    const SCase asCases[] = {
        {"parent", 0.3f, &CStitchNode::StealFromParent, &CStitchNode::m_cStolenParentSkin},
        {"child", 0.8f, &CStitchNode::StealFromChild, &CStitchNode::m_cStolenChildSkin},
    };
    for (const SCase& sCase : asCases)
    {
        CStitchNode& cStitch = Stitch(S::STYLE_BAND);
        const float z = sCase.m_fZ;
        // An unused vertex first, then two triangles sharing the corners 3 and 2: the first appearance
        // is 3, 2, 1, 4.
        m_pParent->MakeSkin({{0.0f, 0.0f, z},
                             {0.1f, 0.0f, z},
                             {0.2f, 0.0f, z},
                             {0.1f, 0.1f, z + 0.1f},
                             {0.2f, 0.2f, z + 0.1f}},
                            {3, 2, 1, 2, 3, 4});
        (cStitch.*sCase.m_pfSteal)(cStitch.m_sLod0, m_pParent, 0);
        const CSkin& cSkin = cStitch.*sCase.m_pSkin;
        const std::vector<OrlVec3> vExpected = {
            {0.1f, 0.1f, z + 0.1f}, {0.2f, 0.0f, z}, {0.1f, 0.0f, z}, {0.2f, 0.2f, z + 0.1f}};
        EXPECT_EQ(Positions(cSkin), vExpected) << sCase.m_szName;
        const std::vector<unsigned int> vIndices(cSkin.GetIndices(),
                                                 cSkin.GetIndices() + cSkin.GetNumIndices());
        EXPECT_EQ(vIndices, std::vector<unsigned int>({0, 1, 2, 1, 0, 3})) << sCase.m_szName;
        EXPECT_TRUE(Removed(0)) << sCase.m_szName;
        EXPECT_TRUE(Removed(1)) << sCase.m_szName;
    }
}

TEST_F(StitchSteal, WrapSegmentsBelowTwoAddNoIntermediatePlane)
{
    // A triangle standing across the region: an intermediate plane leaves vertices between its ends.
    auto fCutBetween = [this](int nSegments)
    {
        CStitchNode& cStitch = Stitch(S::STYLE_WRAP);
        Set(cStitch, S::REC_BLEND_GEOMETRY_SEGMENTS, nSegments);
        m_pParent->MakeSkin({{0.1f, 0.0f, 0.05f}, {0.5f, 0.0f, 0.05f}, {0.3f, 0.0f, 0.95f}}, {0, 1, 2});
        cStitch.Steal(cStitch.m_sLod0, 0, m_pParent);
        const std::vector<OrlVec3> vPositions = Positions(cStitch.m_sLod0.m_cMainSkin);
        return std::count_if(vPositions.begin(), vPositions.end(),
                             [](const OrlVec3& p) { return p.z > 0.06f && p.z < 0.94f; });
    };
    EXPECT_EQ(fCutBetween(0), 0);
    EXPECT_EQ(fCutBetween(1), 0);
    EXPECT_GT(fCutBetween(2), 0);
    EXPECT_GT(fCutBetween(4), 0);
}

TEST_F(StitchSteal, TheChildGivesItsTrianglesNearTheTopPointAndIsCutThere)
{
    CStitchNode& cStitch = Stitch(S::STYLE_BAND);
    // The "child" is a tube of radius 0.5 crossing the top plane; one triangle lies wholly beyond it.
    m_pParent->MakeSkin({{0.5f, 0.0f, 0.5f},
                         {0.0f, 0.5f, 0.5f},
                         {0.0f, 0.5f, 1.5f},
                         {0.5f, 0.0f, 1.5f},
                         {0.0f, 0.5f, 1.5f},
                         {0.0f, 0.5f, 1.8f}},
                        {0, 1, 2, 3, 4, 5});
    cStitch.StealFromChild(cStitch.m_sLod0, m_pParent, 0);
    EXPECT_TRUE(Removed(0));
    EXPECT_FALSE(Removed(1));
    EXPECT_EQ(cStitch.m_cStolenChildSkin.GetNumIndices(), 3u);
    // The child cut plane faces the base: the part kept lies beyond the top plane.
    EXPECT_EQ(cStitch.m_sLod0.m_vChildCutPoints.size(), 2u);
    for (const OrlVec3& p : cStitch.m_sLod0.m_vChildCutPoints)
    {
        EXPECT_NEAR(p.z, 1.0f, 1e-5f);
    }
}

// The Band driver hands the child steal the region the background skin took from the same skin: the steal
// must give what it gives finding the region itself (the removed triangles, the stolen copy and the cut
// child band skin), and must find the region again when it was taken from another skin.
TEST_F(StitchSteal, TheChildStealTakesTheBackgroundsRegionOnlyFromItsOwnSkin)
{
    // A tube of radius 0.5 crossing the top plane, a triangle wholly beyond it, one outside the clearance
    // and a removed one; corners shared between the taken triangles.
    const std::vector<OrlVec3> vPositions = {{0.5f, 0.0f, 0.5f}, {0.0f, 0.5f, 0.5f}, {0.0f, 0.5f, 1.5f},
                                             {0.5f, 0.0f, 1.5f}, {0.0f, 0.5f, 1.8f}, {-0.5f, 0.0f, 0.7f},
                                             {3.0f, 0.0f, 0.5f}, {3.0f, 0.5f, 0.5f}, {3.0f, 0.0f, 1.5f}};
    const std::vector<unsigned int> vIndices = {0, 1, 2, 3, 2, 4, 0, 2, 3, 5, 1,
                                                0, 6, 7, 8, 0, 0, 0, 1, 5, 2};
    struct SResult
    {
        std::vector<unsigned int> m_vSource;
        std::vector<unsigned char> m_vStolen;
        std::vector<unsigned char> m_vBand;
        std::vector<OrlVec3> m_vCutPoints;
    };
    const auto fBytes = [](const CSkin& cSkin)
    {
        const auto* pVertices = reinterpret_cast<const unsigned char*>(cSkin.GetVertices());
        const auto* pIndices = reinterpret_cast<const unsigned char*>(cSkin.GetIndices());
        std::vector<unsigned char> v(pVertices, pVertices + sizeof(CSkinVertex) * cSkin.GetNumVertices());
        v.insert(v.end(), pIndices, pIndices + sizeof(unsigned int) * cSkin.GetNumIndices());
        return v;
    };
    enum class ERegion
    {
        None,
        Background,
        OtherSkin
    };
    const auto fSteal = [&](ERegion eRegion)
    {
        CStitchNode& cStitch = Stitch(S::STYLE_BAND);
        m_pParent->MakeSkin(vPositions, vIndices);
        S::SChildRegion sRegion;
        CSkin cOther;
        if (eRegion == ERegion::Background)
        {
            cStitch.ComputeBackgroundSkin(m_pParent, 0, &sRegion);
            EXPECT_EQ(sRegion.m_pSkin, &m_pParent->m_cSkin);
        }
        else if (eRegion == ERegion::OtherSkin)
        {
            // Nothing of this region may be used.
            sRegion.m_pSkin = &cOther;
            sRegion.m_vSlots = {12};
            sRegion.m_vSources = {8, 7, 6};
            sRegion.m_vIndices = {0, 1, 2};
        }
        cStitch.StealFromChild(cStitch.m_sLod0, m_pParent, 0, eRegion == ERegion::None ? nullptr : &sRegion);
        const CSkin& cSource = m_pParent->m_cSkin;
        return SResult{
            std::vector<unsigned int>(cSource.GetIndices(), cSource.GetIndices() + cSource.GetNumIndices()),
            fBytes(cStitch.m_cStolenChildSkin), fBytes(cStitch.m_sLod0.m_cChildBandSkin),
            cStitch.m_sLod0.m_vChildCutPoints};
    };
    const SResult sAlone = fSteal(ERegion::None);
    ASSERT_GT(sAlone.m_vStolen.size(), 0u);
    EXPECT_EQ(std::count(sAlone.m_vSource.begin(), sAlone.m_vSource.end(), 0u), 3 * 4 + 3);
    for (const ERegion eRegion : {ERegion::Background, ERegion::OtherSkin})
    {
        SCOPED_TRACE(eRegion == ERegion::Background ? "background's region" : "another skin's region");
        const SResult sGiven = fSteal(eRegion);
        EXPECT_EQ(sGiven.m_vSource, sAlone.m_vSource);
        EXPECT_EQ(sGiven.m_vStolen, sAlone.m_vStolen);
        EXPECT_EQ(sGiven.m_vBand, sAlone.m_vBand);
        ASSERT_EQ(sGiven.m_vCutPoints.size(), sAlone.m_vCutPoints.size());
        for (std::size_t i = 0; i < sAlone.m_vCutPoints.size(); ++i)
        {
            EXPECT_EQ(std::memcmp(&sGiven.m_vCutPoints[i], &sAlone.m_vCutPoints[i], sizeof(OrlVec3)), 0) << i;
        }
    }
}

TEST_F(StitchSteal, TheParentsBandCutPointsLieOnTheBasePlane)
{
    CStitchNode& cStitch = Stitch(S::STYLE_BAND);
    m_pParent->MakeSkin({{0.2f, 0.0f, 0.5f}, {0.6f, 0.0f, -0.5f}, {0.0f, 0.6f, -0.5f}}, {0, 1, 2});
    cStitch.StealFromParent(cStitch.m_sLod0, m_pParent, 0);
    EXPECT_EQ(cStitch.m_cStolenParentSkin.GetNumIndices(), 3u);
    ASSERT_FALSE(cStitch.m_sLod0.m_vParentCutPoints.empty());
    for (const OrlVec3& p : cStitch.m_sLod0.m_vParentCutPoints)
    {
        EXPECT_NEAR(p.z, 0.0f, 1e-5f);
    }
}

TEST_F(StitchSteal, AHugeTessellationIsHeldToTheBudgetAndSaysSo)
{
    CStitchNode& cStitch = Stitch(S::STYLE_WRAP);
    Set(cStitch, S::REC_BLEND_GEOMETRY_TESSELATE, 1.0e30f);
    m_pParent->MakeSkin({{0.1f, 0.0f, 0.3f}, {0.6f, 0.0f, 0.3f}, {0.1f, 0.5f, 0.4f}}, {0, 1, 2});
    cStitch.Steal(cStitch.m_sLod0, 0, m_pParent);
    const unsigned int uiVertices = cStitch.m_sLod0.m_cMainSkin.GetNumVertices();
    EXPECT_GT(uiVertices, 3u);
    EXPECT_LE(uiVertices, S::c_uiMaxTessellatedVertices + 3u);
    EXPECT_TRUE(Reported(S::c_nTessellationCappedMessage));
    const SMessageData* pEntry =
        GetMessageCatalogueEntry(static_cast<EMessage>(S::c_nTessellationCappedMessage));
    ASSERT_NE(pEntry, nullptr);
    EXPECT_STREQ(pEntry->m_szTitle, "Stitch tessellation capped");
    EXPECT_EQ(pEntry->m_nSeverity, c_nSeverityWarning);

    // A tessellation within the budget grows the skin and says nothing.
    CStitchNode& cModest = Stitch(S::STYLE_WRAP);
    Set(cModest, S::REC_BLEND_GEOMETRY_TESSELATE, 2.0f);
    m_pParent->MakeSkin({{0.1f, 0.0f, 0.3f}, {0.6f, 0.0f, 0.3f}, {0.1f, 0.5f, 0.4f}}, {0, 1, 2});
    dvtest::SysApp().Clear();
    ClearReports();
    cModest.Steal(cModest.m_sLod0, 0, m_pParent);
    EXPECT_GT(cModest.m_sLod0.m_cMainSkin.GetNumVertices(), 3u);
    EXPECT_FALSE(Reported(S::c_nTessellationCappedMessage));
}

TEST_F(StitchSteal, DamagedOrDegenerateInputBuildsNothingAndKeepsTheParent)
{
    struct SCase
    {
        const char* m_szName;
        float m_fHeight;
        bool m_bDamaged;
    };
    for (const SCase& sCase :
         {SCase{"an axis of no length", 0.0f, false}, SCase{"indices past the vertices", 1.0f, true}})
    {
        SCOPED_TRACE(sCase.m_szName);
        CStitchNode& cStitch = Stitch(S::STYLE_WRAP);
        PlaceAxis(cStitch, sCase.m_fHeight);
        m_pParent->MakeSkin({{0.1f, 0.0f, 0.3f}, {0.6f, 0.0f, 0.3f}, {0.1f, 0.5f, 0.4f}},
                            {0, 1, sCase.m_bDamaged ? 7u : 2u});
        cStitch.Steal(cStitch.m_sLod0, 0, m_pParent);
        EXPECT_EQ(cStitch.m_sLod0.m_cMainSkin.GetNumIndices(), 0u);
        EXPECT_FALSE(Removed(0));
        EXPECT_EQ(cStitch.m_bValidPosition.load(), sCase.m_bDamaged);
    }
    // An empty parent gives an empty skin for every operation, and the stitch stays valid.
    CStitchNode& cStitch = Stitch(S::STYLE_BAND);
    m_pParent->MakeSkin({}, {});
    cStitch.Steal(cStitch.m_sLod0, 0, m_pParent);
    cStitch.StealFromParent(cStitch.m_sLod0, m_pParent, 0);
    cStitch.StealFromChild(cStitch.m_sLod0, m_pParent, 0);
    EXPECT_TRUE(cStitch.m_bValidPosition.load());
    EXPECT_EQ(cStitch.m_sLod0.m_cMainSkin.GetNumVertices(), 0u);
    EXPECT_EQ(cStitch.m_sLod0.m_cChildBandSkin.GetNumVertices(), 0u);
    EXPECT_TRUE(cStitch.m_sLod0.m_vParentCutPoints.empty());
}
} // namespace

// A Wrap stitch refines its main skin in lists it keeps from one steal to the next: a steal after steals
// of other regions (a larger one and a smaller one) gives every byte of the main skin that a stitch
// stealing the region first gives.
TEST_F(StitchSteal, AWrapStealAfterOthersGivesTheMainSkinOfAFirstSteal)
{
    // A sheet of n x n quads over the wall inside the clearance, slightly tilted, between the planes.
    const auto fSheet = [this](int n)
    {
        std::vector<OrlVec3> vPositions;
        std::vector<unsigned int> vIndices;
        const unsigned int uiRow = static_cast<unsigned int>(n + 1);
        for (int j = 0; j <= n; ++j)
        {
            for (int i = 0; i <= n; ++i)
            {
                const float x = -0.4f + 0.8f * static_cast<float>(i) / static_cast<float>(n);
                const float y = -0.4f + 0.8f * static_cast<float>(j) / static_cast<float>(n);
                vPositions.push_back(OrlVec3(x, y, 0.4f + 0.1f * x + 0.05f * y * y));
            }
        }
        for (unsigned int j = 0; j < static_cast<unsigned int>(n); ++j)
        {
            for (unsigned int i = 0; i < static_cast<unsigned int>(n); ++i)
            {
                const unsigned int a = j * uiRow + i;
                vIndices.insert(vIndices.end(), {a, a + 1, a + uiRow + 1, a, a + uiRow + 1, a + uiRow});
            }
        }
        m_pParent->MakeSkin(vPositions, vIndices);
    };
    const auto fBytes = [](const CSkin& cSkin)
    {
        const auto* pVertices = reinterpret_cast<const unsigned char*>(cSkin.GetVertices());
        const auto* pIndices = reinterpret_cast<const unsigned char*>(cSkin.GetIndices());
        std::vector<unsigned char> vBytes(pVertices,
                                          pVertices + sizeof(CSkinVertex) * cSkin.GetNumVertices());
        vBytes.insert(vBytes.end(), pIndices, pIndices + sizeof(unsigned int) * cSkin.GetNumIndices());
        return vBytes;
    };
    CStitchNode& cFirst = Stitch(S::STYLE_WRAP);
    Set(cFirst, S::REC_BLEND_GEOMETRY_TESSELATE, 3.0f);
    fSheet(9);
    cFirst.Steal(cFirst.m_sLod0, 0, m_pParent);
    const std::vector<unsigned char> vFirst = fBytes(cFirst.m_sLod0.m_cMainSkin);
    ASSERT_GT(cFirst.m_sLod0.m_cMainSkin.GetNumIndices(), 3u * 2u * 81u);

    CStitchNode& cAgain = Stitch(S::STYLE_WRAP);
    Set(cAgain, S::REC_BLEND_GEOMETRY_TESSELATE, 3.0f);
    for (const int n : {16, 3, 9})
    {
        fSheet(n);
        cAgain.Steal(cAgain.m_sLod0, 0, m_pParent);
    }
    EXPECT_EQ(fBytes(cAgain.m_sLod0.m_cMainSkin), vFirst);
}
