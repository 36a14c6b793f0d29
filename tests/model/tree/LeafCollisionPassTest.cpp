#include "model/tree/CLeafCollisionPass.h"

#include "model/node/CNode.h"

#include "geometry/CSkinVertex.h"
#include "scene/MeshIntersect.h"
#include "tests/support/model/TestNode.h"

#include <gtest/gtest.h>

#include <omp.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <deque>
#include <memory>
#include <random>
#include <vector>

namespace
{
// A node that counts what the pass does to it.
class CRecordingNode : public dvtest::CTestNode
{
public:
    std::unique_ptr<CNode> Clone() const override { return std::make_unique<CRecordingNode>(); }
    void CollisionKill() override { ++m_nKills; }
    int m_nKills = 0;
};

// Square leaves of half-size 1 (one quad each, every one with a skin of its own) filed into buckets.
// Two squares at one centre with different facing axes cross each other; squares more than 2 apart on
// every axis never meet.
class CLeafScene
{
public:
    struct SLeaf
    {
        OrlVec3 m_vecKey;
        const CSkinVertex* m_pVertices;
    };

    // With m_nDivisions above 1 a square is a grid of that many quads a side, so that the pass meets
    // leaves of many triangles.
    SLeaf Add(const OrlVec3& vecKey, const OrlVec3& c, int nFacing, float fWeight, float fAnchorZ = 0.0f)
    {
        const int n = m_nDivisions;
        const std::uint32_t uiCount = 4u * static_cast<std::uint32_t>(n * n);
        std::vector<CSkinVertex>& vVertices = m_dqVertices.emplace_back(uiCount);
        std::vector<std::uint32_t>& vIndices = m_dqIndices.emplace_back(uiCount);
        // The two axes the square spans.
        const int u = (nFacing + 1) % 3;
        const int v = (nFacing + 2) % 3;
        const float afU[4] = {0.0f, 1.0f, 1.0f, 0.0f};
        const float afV[4] = {0.0f, 0.0f, 1.0f, 1.0f};
        const float fStep = 2.0f / static_cast<float>(n);
        OrlBox3 cBox;
        std::uint32_t uiVertex = 0;
        for (int i = 0; i < n; ++i)
            for (int j = 0; j < n; ++j)
                for (int k = 0; k < 4; ++k, ++uiVertex)
                {
                    OrlVec3 p = c;
                    p[u] += -1.0f + (static_cast<float>(i) + afU[k]) * fStep;
                    p[v] += -1.0f + (static_cast<float>(j) + afV[k]) * fStep;
                    vVertices[uiVertex].m_vecPosition = p;
                    vVertices[uiVertex].m_vecNormal = OrlVec3(0.0f, 0.0f, 1.0f);
                    vVertices[uiVertex].m_vecAnchor = OrlVec3(c.x, c.y, fAnchorZ);
                    vIndices[uiVertex] = uiVertex;
                    cBox.ExpandAround(p);
                }
        SDrop d;
        d.m_pVertices = vVertices.data();
        d.m_pIndices = vIndices.data();
        d.m_uiNumIndices = uiCount;
        d.m_uiNumSkinVertices = uiCount;
        d.m_uiNumSkinIndices = uiCount;
        d.m_bQuads = true;
        d.m_fWeight = fWeight;
        d.m_cBounds = cBox;
        FileDrop(m_mapBuckets, vecKey, d);
        return SLeaf{vecKey, vVertices.data()};
    }

    SDrop& Drop(const SLeaf& s)
    {
        for (SDrop& d : m_mapBuckets.at(s.m_vecKey).m_vDrops)
        {
            if (d.m_pVertices == s.m_pVertices)
                return d;
        }
        ADD_FAILURE() << "no such drop";
        return m_mapBuckets.at(s.m_vecKey).m_vDrops.front();
    }
    bool Gone(const SLeaf& s) { return Drop(s).m_bRemoved || Drop(s).m_bKnockedOut; }
    bool Collapsed(const SLeaf& s) const
    {
        return s.m_pVertices[0].m_vecPosition == OrlVec3(0.0f, 0.0f, 0.0f);
    }

    // A branch chunk: one upright quad through c facing nFacing, with its own anchors at vecAnchor.
    void AddChunk(const OrlVec3& c, int nFacing, CNode* pNode, const OrlVec3& vecAnchor)
    {
        std::vector<CSkinVertex>& vVertices = m_dqVertices.emplace_back(4);
        std::vector<std::uint32_t>& vIndices =
            m_dqIndices.emplace_back(std::vector<std::uint32_t>{0, 1, 2, 3});
        const int u = (nFacing + 1) % 3;
        const int v = (nFacing + 2) % 3;
        const float afU[4] = {-1.0f, 1.0f, 1.0f, -1.0f};
        const float afV[4] = {-1.0f, -1.0f, 1.0f, 1.0f};
        OrlBox3 cBox;
        for (int k = 0; k < 4; ++k)
        {
            OrlVec3 p = c;
            p[u] += afU[k];
            p[v] += afV[k];
            vVertices[k].m_vecPosition = p;
            vVertices[k].m_vecAnchor = vecAnchor;
            cBox.ExpandAround(p);
        }
        SSkinChunk s;
        s.m_uiFirstIndex = 0;
        s.m_uiEndIndex = 4;
        s.m_vecMin = cBox.m_vecMin;
        s.m_vecMax = cBox.m_vecMax;
        s.m_pVertices = vVertices.data();
        s.m_pIndices = vIndices.data();
        s.m_uiNumVertices = 4;
        s.m_bQuads = true;
        s.m_pNode = pNode;
        m_vChunks.push_back(s);
    }

    // Prepares, decides and applies; the removed leaf and frond polygons.
    std::pair<int, int> Run(int nQuality, float fClusterScale = 0.0f, bool bSpherical = false)
    {
        CLeafCollisionPass::SSettings s;
        s.m_nQuality = nQuality;
        s.m_fClusterPlaneScale = fClusterScale;
        s.m_bSphericalTests = bSpherical;
        m_cPass.Prepare(m_mapBuckets, m_vChunks, s);
        EXPECT_TRUE(m_cPass.Decide(nullptr));
        std::pair<int, int> sCounts{0, 0};
        m_cPass.Apply(sCounts.first, sCounts.second);
        return sCounts;
    }

    int m_nDivisions = 1;
    CollisionBuckets m_mapBuckets;
    std::vector<SSkinChunk> m_vChunks;
    CLeafCollisionPass m_cPass;

private:
    std::deque<std::vector<CSkinVertex>> m_dqVertices;
    std::deque<std::vector<std::uint32_t>> m_dqIndices;
};

const OrlVec3 c_vecBucketA(0.0f, 0.0f, 0.0f);
const OrlVec3 c_vecBucketB(10.0f, 0.0f, 0.0f);
const OrlVec3 c_vecOrigin(0.0f, 0.0f, 0.0f);

TEST(LeafCollisionPass, InOneBucketTheLeafFirstInOrderGoesAtEqualWeights)
{
    CLeafScene s;
    // Equal weights: the higher first anchor comes first in the bucket's order, and loses.
    const auto a = s.Add(c_vecBucketA, c_vecOrigin, 2, 0.5f, 1.0f);
    const auto b = s.Add(c_vecBucketA, c_vecOrigin, 0, 0.5f, 3.0f);
    const std::pair<int, int> sCounts = s.Run(1);
    EXPECT_FALSE(s.Gone(a));
    EXPECT_TRUE(s.Gone(b));
    EXPECT_TRUE(s.Drop(b).m_bRemoved);
    EXPECT_EQ(sCounts.first, 1);
    EXPECT_EQ(sCounts.second, 0);
    // A node-less drop collapses to the origin; the other stays where it was.
    EXPECT_TRUE(s.Collapsed(b));
    EXPECT_FALSE(s.Collapsed(a));
    // The bucket holds its drops in weight order, the box grown by both.
    const SBucket& cBucket = s.m_mapBuckets.at(c_vecBucketA);
    EXPECT_EQ(cBucket.m_vDrops[0].m_pVertices, b.m_pVertices);
    EXPECT_FLOAT_EQ(cBucket.m_cBounds.m_vecMin.x, -1.0f);
    EXPECT_FLOAT_EQ(cBucket.m_cBounds.m_vecMax.z, 1.0f);
}

TEST(LeafCollisionPass, InOneBucketTheHeavierLeafStays)
{
    CLeafScene s;
    const auto a = s.Add(c_vecBucketA, c_vecOrigin, 2, 0.2f, 5.0f);
    const auto b = s.Add(c_vecBucketA, c_vecOrigin, 0, 0.9f, 0.0f);
    s.Run(0);
    EXPECT_TRUE(s.Gone(a));
    EXPECT_FALSE(s.Gone(b));
}

TEST(LeafCollisionPass, AcrossBucketsLowAndMediumRemoveBothAndHighTheLighter)
{
    struct SCase
    {
        int m_nQuality;
        bool m_bLightGoes;
        bool m_bHeavyGoes;
    };
    const SCase asCases[] = {{0, false, false}, {1, true, true}, {2, true, true}, {3, true, false}};
    for (const SCase& c : asCases)
    {
        SCOPED_TRACE(c.m_nQuality);
        CLeafScene s;
        const auto light = s.Add(c_vecBucketA, c_vecOrigin, 2, 0.2f);
        const auto heavy = s.Add(c_vecBucketB, c_vecOrigin, 0, 0.9f);
        s.Run(c.m_nQuality);
        EXPECT_EQ(s.Gone(light), c.m_bLightGoes);
        EXPECT_EQ(s.Gone(heavy), c.m_bHeavyGoes);
        EXPECT_FALSE(s.Drop(light).m_bRemoved) << "across buckets the mark is the hit mark";
    }
}

TEST(LeafCollisionPass, AKnockOutOnlyPieceIsNeverRemoved)
{
    for (int nQuality : {0, 1, 3})
    {
        SCOPED_TRACE(nQuality);
        CLeafScene s;
        const auto keeper = s.Add(c_vecBucketA, c_vecOrigin, 2, 0.0f);
        const auto heavy = s.Add(c_vecBucketA, c_vecOrigin, 0, 0.9f);
        const auto far = s.Add(c_vecBucketB, c_vecOrigin, 1, 1.0f);
        s.Drop(keeper).m_bKnockOutOthersOnly = true;
        s.Run(nQuality);
        EXPECT_FALSE(s.Gone(keeper));
        EXPECT_TRUE(s.Gone(heavy));
        EXPECT_EQ(s.Gone(far), nQuality > 0);
    }
    // Two knock-out-only pieces leave each other alone.
    CLeafScene s;
    const auto a = s.Add(c_vecBucketA, c_vecOrigin, 2, 0.5f);
    const auto b = s.Add(c_vecBucketA, c_vecOrigin, 0, 0.5f);
    s.Drop(a).m_bKnockOutOthersOnly = true;
    s.Drop(b).m_bKnockOutOthersOnly = true;
    s.Run(1);
    EXPECT_FALSE(s.Gone(a));
    EXPECT_FALSE(s.Gone(b));
}

TEST(LeafCollisionPass, PairFilterRules)
{
    // Weights of exactly 0 never meet; 0 against a heavier weight loses.
    {
        CLeafScene s;
        const auto a = s.Add(c_vecBucketA, c_vecOrigin, 2, 0.0f);
        const auto b = s.Add(c_vecBucketA, c_vecOrigin, 0, 0.0f);
        s.Run(1);
        EXPECT_FALSE(s.Gone(a));
        EXPECT_FALSE(s.Gone(b));
    }
    {
        CLeafScene s;
        const auto a = s.Add(c_vecBucketA, c_vecOrigin, 2, 0.0f);
        const auto b = s.Add(c_vecBucketA, c_vecOrigin, 0, 0.1f);
        s.Run(1);
        EXPECT_TRUE(s.Gone(a));
        EXPECT_FALSE(s.Gone(b));
    }
    // Siblings that ignore each other stay in their bucket, but not across buckets.
    {
        CRecordingNode cParent;
        CLeafScene s;
        const auto a = s.Add(c_vecBucketA, c_vecOrigin, 2, 0.5f, 2.0f);
        const auto b = s.Add(c_vecBucketA, c_vecOrigin, 0, 0.5f, 1.0f);
        s.Drop(a).m_pParent = &cParent;
        s.Drop(b).m_pParent = &cParent;
        s.Drop(a).m_bIgnoreSiblings = true;
        s.Drop(b).m_bIgnoreSiblings = true;
        s.Run(1);
        EXPECT_FALSE(s.Gone(a));
        EXPECT_FALSE(s.Gone(b));
    }
    // A piece that ignores its parent does not collide with the parent's own piece.
    {
        CRecordingNode cParent;
        CLeafScene s;
        const auto a = s.Add(c_vecBucketA, c_vecOrigin, 2, 0.5f);
        const auto b = s.Add(c_vecBucketA, c_vecOrigin, 0, 0.9f);
        s.Drop(a).m_pParent = &cParent;
        s.Drop(a).m_bIgnoreParent = true;
        s.Drop(b).m_pNode = &cParent;
        s.Run(1);
        EXPECT_FALSE(s.Gone(a));
    }
}

TEST(LeafCollisionPass, SphereTestedPiecesMeetOnlyEachOtherUnlessTheModelAsksForSpheres)
{
    // Two squares side by side, 1.5 apart: their spheres (radius sqrt 2) overlap, their triangles do not.
    for (bool bSpherical : {false, true})
    {
        SCOPED_TRACE(bSpherical);
        CLeafScene s;
        const auto a = s.Add(c_vecBucketA, c_vecOrigin, 2, 0.2f);
        const auto b = s.Add(c_vecBucketA, OrlVec3(1.5f, 0.0f, 0.0f), 2, 0.9f);
        s.Drop(a).m_bSphereTest = true;
        s.Drop(a).m_fSphereThreshold = 1.0f;
        s.Drop(b).m_fSphereThreshold = 1.0f;
        s.Run(1, 0.0f, bSpherical);
        EXPECT_EQ(s.Gone(a), bSpherical);
    }
}

TEST(LeafCollisionPass, BranchesRemoveLeavesFromMediumOnButNeverSphereTestedOnes)
{
    CRecordingNode cBranch;
    struct SCase
    {
        int m_nQuality;
        bool m_bSphere;
        bool m_bGone;
    };
    const SCase asCases[] = {{1, false, false}, {2, false, true}, {3, false, true}, {2, true, false}};
    for (const SCase& c : asCases)
    {
        SCOPED_TRACE(c.m_nQuality);
        CLeafScene s;
        const auto a = s.Add(c_vecBucketA, c_vecOrigin, 2, 0.9f);
        s.Drop(a).m_bSphereTest = c.m_bSphere;
        s.AddChunk(c_vecOrigin, 0, &cBranch, OrlVec3(50.0f, 50.0f, 50.0f));
        s.Run(c.m_nQuality);
        EXPECT_EQ(s.Gone(a), c.m_bGone);
        EXPECT_EQ(s.m_mapBuckets.at(c_vecBucketA).m_vSkinChunks.size(), c.m_nQuality > 1 ? 1u : 0u);
    }
}

TEST(LeafCollisionPass, RemovingADropWithANodeEliminatesTheNodeAndLeavesTheSkin)
{
    CRecordingNode cNode;
    CRecordingNode cParent;
    CLeafScene s;
    const auto a = s.Add(c_vecBucketA, c_vecOrigin, 2, 0.1f);
    const auto b = s.Add(c_vecBucketA, c_vecOrigin, 0, 0.9f);
    s.Drop(a).m_pNode = &cNode;
    s.Drop(a).m_pParent = &cParent;
    s.Drop(a).m_bTakeParent = true;
    s.Run(1);
    EXPECT_TRUE(s.Gone(a));
    EXPECT_FALSE(s.Gone(b));
    EXPECT_TRUE(cNode.m_bEliminatedDuringCollision.load());
    EXPECT_EQ(cNode.m_nKills, 1);
    EXPECT_EQ(cParent.m_nKills, 1);
    EXPECT_FALSE(s.Collapsed(a));
}

TEST(LeafCollisionPass, FrondPiecesCountAsFrondPolygonsAndTakeTheirParent)
{
    CRecordingNode cParent;
    CLeafScene s;
    const auto a = s.Add(c_vecBucketA, c_vecOrigin, 2, 0.1f);
    s.Add(c_vecBucketA, c_vecOrigin, 0, 0.9f);
    s.Drop(a).m_bFrond = true;
    s.Drop(a).m_pParent = &cParent;
    const std::pair<int, int> sCounts = s.Run(1);
    EXPECT_EQ(sCounts.first, 0);
    EXPECT_EQ(sCounts.second, 1);
    EXPECT_EQ(cParent.m_nKills, 1);
}

TEST(LeafCollisionPass, ClusterPlanesHitTheLighterOrAtEqualWeightsTheLower)
{
    // Two flat squares 3 apart in x, in two buckets and at different heights: no triangle meets, but
    // their discs (radius sqrt 2 each) reach 2 sqrt 2 × ... as the scale allows.
    struct SCase
    {
        float m_fScale;
        float m_fWeightHigh;
        bool m_bLowGoes;
        bool m_bHighGoes;
    };
    // The scale multiplies only the partner's radius: sqrt 2 + sqrt 2 × 0.2 < 3 < sqrt 2 + sqrt 2 × 1.5.
    const SCase asCases[] = {
        {0.2f, 0.5f, false, false}, {1.5f, 0.5f, true, false}, {1.5f, 0.1f, false, true}};
    for (const SCase& c : asCases)
    {
        SCOPED_TRACE(c.m_fScale);
        CLeafScene s;
        const auto low = s.Add(c_vecBucketA, OrlVec3(0.0f, 0.0f, 0.0f), 2, 0.5f);
        const auto high = s.Add(c_vecBucketB, OrlVec3(3.0f, 0.0f, 5.0f), 2, c.m_fWeightHigh);
        s.Run(0, c.m_fScale);
        EXPECT_EQ(s.Gone(low), c.m_bLowGoes);
        EXPECT_EQ(s.Gone(high), c.m_bHighGoes);
    }
}

TEST(LeafCollisionPass, PiecesThatCannotBeTestedAreLeftOutAndCounted)
{
    CLeafScene s;
    const auto good = s.Add(c_vecBucketA, c_vecOrigin, 2, 0.5f);
    const auto nan = s.Add(c_vecBucketA, c_vecOrigin, 0, std::nanf(""));
    const auto inverted = s.Add(c_vecBucketA, c_vecOrigin, 1, 0.9f);
    const auto pastIndices = s.Add(c_vecBucketA, c_vecOrigin, 0, 0.9f);
    const auto pastVertices = s.Add(c_vecBucketA, c_vecOrigin, 1, 0.9f);
    const auto empty = s.Add(c_vecBucketA, c_vecOrigin, 0, 0.9f);
    std::swap(s.Drop(inverted).m_cBounds.m_vecMin, s.Drop(inverted).m_cBounds.m_vecMax);
    s.Drop(pastIndices).m_uiFirstIndex = 2;
    s.Drop(pastVertices).m_uiNumSkinVertices = 3;
    s.Drop(empty).m_cBounds = OrlBox3();
    s.Run(3, 0.5f);
    EXPECT_EQ(s.m_cPass.GetNumSkippedDrops(), 5);
    for (const auto& l : {good, nan, inverted, pastIndices, pastVertices, empty})
        EXPECT_FALSE(s.Gone(l));
    EXPECT_FALSE(s.Collapsed(good));
}

TEST(LeafCollisionPass, AStoppedPassAppliesNothing)
{
    CLeafScene s;
    const auto a = s.Add(c_vecBucketA, c_vecOrigin, 2, 0.1f);
    s.Add(c_vecBucketA, c_vecOrigin, 0, 0.9f);
    CLeafCollisionPass::SSettings sSettings;
    sSettings.m_nQuality = 3;
    s.m_cPass.Prepare(s.m_mapBuckets, s.m_vChunks, sSettings);
    EXPECT_FALSE(s.m_cPass.Decide([] { return true; }));
    EXPECT_TRUE(s.m_cPass.WasStopped());
    int nLeaves = 0;
    int nFronds = 0;
    s.m_cPass.Apply(nLeaves, nFronds);
    EXPECT_EQ(nLeaves, 0);
    EXPECT_FALSE(s.Collapsed(a));
}

// A field of random leaves in a grid of buckets: many overlaps within and between buckets.
void RandomField(CLeafScene& s, unsigned int uiSeed, int nLeaves)
{
    std::mt19937 cRandom(uiSeed);
    std::uniform_real_distribution<float> cPos(0.0f, 12.0f);
    std::uniform_real_distribution<float> cWeight(0.0f, 1.0f);
    for (int i = 0; i < nLeaves; ++i)
    {
        const OrlVec3 c(cPos(cRandom), cPos(cRandom), cPos(cRandom) * 0.25f);
        const OrlVec3 vecKey(std::floor(c.x / 3.0f), std::floor(c.y / 3.0f), 0.0f);
        const auto l = s.Add(vecKey, c, static_cast<int>(cRandom() % 3), cWeight(cRandom), c.z);
        s.Drop(l).m_bKnockOutOthersOnly = cRandom() % 17 == 0;
    }
}

// Every verdict of a random field, in map order.
std::vector<int> Verdicts(CLeafScene& s)
{
    std::vector<int> v;
    for (auto& e : s.m_mapBuckets)
        for (const SDrop& d : e.second.m_vDrops)
            v.push_back((d.m_bRemoved ? 1 : 0) + (d.m_bKnockedOut ? 2 : 0));
    return v;
}

// The serial passes written as the plain walk over every bucket pair and drop pair, on the pass's sorted
// and in-bucket-eliminated buckets.
void PlainSerialPasses(CollisionBuckets& mapBuckets, int nQuality, float fScale)
{
    std::vector<SBucket*> vBuckets;
    for (auto& e : mapBuckets)
        vBuckets.push_back(&e.second);
    auto fnMarked = [](const SDrop& d) { return d.m_bRemoved || d.m_bKnockedOut; };
    auto fnFilter = [&](const SDrop& a, const SDrop& b)
    {
        return !fnMarked(a) && !fnMarked(b) && !(a.m_bKnockOutOthersOnly && b.m_bKnockOutOthersOnly) &&
               !(a.m_fWeight == 0.0f && b.m_fWeight == 0.0f);
    };
    auto fnBoxes = [](const OrlBox3& a, const OrlBox3& b)
    {
        for (int i = 0; i < 3; ++i)
            if (a.m_vecMin[i] > b.m_vecMax[i] || b.m_vecMin[i] > a.m_vecMax[i])
                return false;
        return true;
    };
    auto fnIntersect = [](const SDrop& a, const SDrop& b)
    {
        return MeshesIntersect(a.m_fPivotDistance, a.m_fSphereThreshold, a.m_pVertices, a.m_pIndices,
                               a.m_uiFirstIndex, a.m_uiNumIndices, b.m_pVertices, b.m_pIndices,
                               b.m_uiFirstIndex, b.m_uiNumIndices, false, false, false, false, false, true,
                               true);
    };
    for (std::size_t p = 0; p < vBuckets.size() && nQuality > 0; ++p)
        for (std::size_t q = 0; q < vBuckets.size(); ++q)
        {
            if (p == q || !fnBoxes(vBuckets[p]->m_cBounds, vBuckets[q]->m_cBounds))
                continue;
            for (SDrop& a : vBuckets[p]->m_vDrops)
                for (SDrop& b : vBuckets[q]->m_vDrops)
                {
                    if (fnMarked(a))
                        break;
                    if (!fnFilter(a, b) || !fnBoxes(a.m_cBounds, b.m_cBounds) || !fnIntersect(a, b))
                        continue;
                    if (nQuality < 3)
                    {
                        b.m_bKnockedOut = b.m_bKnockedOut || !b.m_bKnockOutOthersOnly;
                        a.m_bKnockedOut = !a.m_bKnockOutOthersOnly;
                    }
                    else if (a.m_bKnockOutOthersOnly)
                        b.m_bKnockedOut = true;
                    else if (b.m_bKnockOutOthersOnly || !(b.m_fWeight < a.m_fWeight))
                        a.m_bKnockedOut = true;
                    else
                        b.m_bKnockedOut = true;
                }
        }
    if (!(fScale > 0.0f))
        return;
    auto fnDisc = [](const OrlBox3& b, float& x, float& y, float& z, float& r)
    {
        x = (b.m_vecMin.x + b.m_vecMax.x) * 0.5f;
        y = (b.m_vecMin.y + b.m_vecMax.y) * 0.5f;
        z = (b.m_vecMin.z + b.m_vecMax.z) * 0.5f;
        r = std::sqrt((b.m_vecMax.x - x) * (b.m_vecMax.x - x) + (b.m_vecMax.y - y) * (b.m_vecMax.y - y));
    };
    for (SBucket* pY : vBuckets)
        for (SBucket* pX : vBuckets)
            for (SDrop& a : pY->m_vDrops)
                for (SDrop& b : pX->m_vDrops)
                {
                    if (fnMarked(a))
                        break;
                    if (&a == &b || !fnFilter(a, b))
                        continue;
                    float xa, ya, za, ra, xb, yb, zb, rb;
                    fnDisc(a.m_cBounds, xa, ya, za, ra);
                    fnDisc(b.m_cBounds, xb, yb, zb, rb);
                    if (!(std::sqrt((xa - xb) * (xa - xb) + (ya - yb) * (ya - yb)) < rb * fScale + ra))
                        continue;
                    if (a.m_bKnockOutOthersOnly)
                        b.m_bKnockedOut = true;
                    else if (b.m_bKnockOutOthersOnly)
                        a.m_bKnockedOut = true;
                    else if (a.m_fWeight != b.m_fWeight)
                        (a.m_fWeight < b.m_fWeight ? a : b).m_bKnockedOut = true;
                    else
                        (za <= zb ? a : b).m_bKnockedOut = true;
                }
}

TEST(LeafCollisionPass, VerdictsFollowThePlainWalkOnAnyThreadCount)
{
    struct SCase
    {
        int m_nQuality;
        float m_fScale;
        int m_nDivisions;
    };
    // The last with leaves of 72 triangles, which the triangle test boxes.
    const SCase asCases[] = {{1, 0.0f, 1}, {3, 0.0f, 1}, {2, 0.35f, 1}, {0, 0.8f, 1}, {3, 0.0f, 6}};
    const int nThreads = omp_get_max_threads();
    for (const SCase& c : asCases)
    {
        SCOPED_TRACE(c.m_nQuality);
        SCOPED_TRACE(c.m_nDivisions);
        // The pass on one thread and on many.
        std::vector<int> avVerdicts[2];
        for (int t = 0; t < 2; ++t)
        {
            omp_set_num_threads(t == 0 ? 1 : 16);
            CLeafScene s;
            s.m_nDivisions = c.m_nDivisions;
            RandomField(s, 20261229u + static_cast<unsigned int>(c.m_nQuality), 600);
            s.Run(c.m_nQuality, c.m_fScale);
            avVerdicts[t] = Verdicts(s);
        }
        omp_set_num_threads(nThreads);
        EXPECT_EQ(avVerdicts[0], avVerdicts[1]);

        // The reference: the pass without its serial steps, then the plain walk.
        CLeafScene s;
        s.m_nDivisions = c.m_nDivisions;
        RandomField(s, 20261229u + static_cast<unsigned int>(c.m_nQuality), 600);
        CLeafCollisionPass::SSettings sSettings;
        sSettings.m_nQuality = 0;
        s.m_cPass.Prepare(s.m_mapBuckets, s.m_vChunks, sSettings);
        ASSERT_TRUE(s.m_cPass.Decide(nullptr));
        const std::vector<int> vInBucket = Verdicts(s);
        PlainSerialPasses(s.m_mapBuckets, c.m_nQuality, c.m_fScale);
        const std::vector<int> vReference = Verdicts(s);
        EXPECT_EQ(avVerdicts[0], vReference);
        // The field is dense enough that every pass decides something.
        EXPECT_NE(vInBucket, vReference);
    }
}
// A stop may come at any checkpoint of the decision: in the bucket preparation, the in-bucket
// elimination, the cross-bucket or the cluster-plane pass. Wherever it comes, the pass reports that it
// stopped and its Apply changes no skin and counts nothing.
TEST(LeafCollisionPass, AStopAtAnyCheckpointAppliesNothing)
{
    const int nThreads = omp_get_max_threads();
    omp_set_num_threads(1);
    CLeafCollisionPass::SSettings sSettings;
    sSettings.m_nQuality = 2;
    sSettings.m_fClusterPlaneScale = 0.35f;

    // The checkpoints of a whole decision, counted on one thread.
    int nCheckpoints = 0;
    {
        CLeafScene s;
        RandomField(s, 20261230u, 600);
        s.m_cPass.Prepare(s.m_mapBuckets, s.m_vChunks, sSettings);
        ASSERT_TRUE(s.m_cPass.Decide(
            [&]
            {
                ++nCheckpoints;
                return false;
            }));
    }
    ASSERT_GT(nCheckpoints, 20);

    // A stop raised at the k-th checkpoint and held from then on: the first few, some spread over the
    // decision, and the last (in the cluster-plane pass).
    std::vector<int> vStops;
    for (int k = 0; k < nCheckpoints - 1; k += (k < 8 ? 1 : std::max(1, nCheckpoints / 40)))
        vStops.push_back(k);
    vStops.push_back(nCheckpoints - 1);
    for (const int k : vStops)
    {
        SCOPED_TRACE(k);
        CLeafScene s;
        RandomField(s, 20261230u, 600);
        s.m_cPass.Prepare(s.m_mapBuckets, s.m_vChunks, sSettings);
        int nCalls = 0;
        EXPECT_FALSE(s.m_cPass.Decide([&] { return nCalls++ >= k; }));
        EXPECT_TRUE(s.m_cPass.WasStopped());
        EXPECT_FALSE(s.m_cPass.IsDecided());
        int nLeaves = 0;
        int nFronds = 0;
        s.m_cPass.Apply(nLeaves, nFronds);
        EXPECT_EQ(nLeaves, 0);
        EXPECT_EQ(nFronds, 0);
        for (const auto& e : s.m_mapBuckets)
            for (const SDrop& d : e.second.m_vDrops)
                ASSERT_NE(d.m_pVertices[0].m_vecPosition, OrlVec3(0.0f, 0.0f, 0.0f));
    }
    omp_set_num_threads(nThreads);
}
} // namespace
