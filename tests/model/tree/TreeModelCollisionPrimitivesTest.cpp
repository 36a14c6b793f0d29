/*
 * Tests how the model turns its tree into collision spheres and capsules. One group runs
 * ReduceCollisionSpheres against PlainReduce, a slow reference that must give the same spheres in
 * the same order. The other puts nodes with fixed collision answers under the model's generators,
 * swaps in services that name the active document and calls GenerateCollisionPrimitives. The
 * services object must be alive during that call, since without an active display system nothing
 * is made. Results are read from the collision objects and the undo labels.
 */
#include "model/tree/CTreeModel.h"

#include "model/document/CObjectManager.h"
#include "tests/support/model/EditDocument.h"

#include "scene/CCollisionObject.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <random>
#include <string>
#include <vector>

namespace
{
using Sphere = CTreeModel::SCollisionSphere;

// The merging written as its plain form: every round scans every pair for the least cost.
void PlainReduce(std::vector<Sphere>& v, int nSpheres, float fPercentage)
{
    const std::size_t n = v.size();
    // Half of the wanted fraction, rounded to nearest, survives the cut: 100 candidates at 0.5
    // give 25.5, truncated to 25. The next line raises this to at least nSpheres and then limits
    // it to n, so 2 candidates with 3 wanted stay 2.
    std::size_t uiTarget = static_cast<std::size_t>(std::trunc(n * fPercentage * 0.5f + 0.5f));
    uiTarget = std::min(std::max(uiTarget, static_cast<std::size_t>(nSpheres)), n);
    // Sorting happens only with a cut; uncut input keeps its order, which decides ties below. The
    // sort is stable so that equal radii keep their order too.
    if (uiTarget != n)
    {
        std::stable_sort(v.begin(), v.end(),
                         [](const Sphere& a, const Sphere& b) { return a.m_fRadius > b.m_fRadius; });
        v.resize(uiTarget);
    }
    // Needs nSpheres of at least 1, since a single sphere has no pair to merge.
    while (v.size() > static_cast<std::size_t>(nSpheres))
    {
        std::size_t bi = 0;
        std::size_t bj = 1;
        float fBest = FLT_MAX;
        for (std::size_t i = 0; i < v.size(); ++i)
            for (std::size_t j = i + 1; j < v.size(); ++j)
            {
                // The cost is the squared distance of the centres less the sum of the radii, so
                // near and large spheres merge first. Two spheres of radius 0.5 placed 1 apart
                // cost 1 - 1 = 0, diagonal neighbours on the lattice 2 - 1 = 1.
                const float f =
                    (v[i].m_vecCentre - v[j].m_vecCentre).LengthSquared() - (v[i].m_fRadius + v[j].m_fRadius);
                // Strictly less, so on a tie the first pair in scan order wins: the lowest i, then
                // the lowest j.
                if (f < fBest)
                {
                    fBest = f;
                    bi = i;
                    bj = j;
                }
            }
        const OrlVec3 d = v[bj].m_vecCentre - v[bi].m_vecCentre;
        const float l = d.Length();
        const OrlVec3 u = l > 0.0f ? d / l : OrlVec3(0.0f, 0.0f, 0.0f);
        Sphere s;
        // When neither sphere lies inside the other, this is the smallest sphere around both. For
        // radii 1 and 3 with centres 4 apart, the new centre is 2 + 1 = 3 from the first and the
        // radius is (1 + 3 + 4) / 2 = 4, covering -1 to 7.
        s.m_vecCentre =
            (v[bi].m_vecCentre + v[bj].m_vecCentre) * 0.5f + u * ((v[bj].m_fRadius - v[bi].m_fRadius) * 0.5f);
        s.m_fRadius = (v[bi].m_fRadius + v[bj].m_fRadius + l) * 0.5f;
        // bj is greater than bi, so erasing it leaves bi in place and keeps the order of the rest,
        // on which later ties depend.
        v[bi] = s;
        v.erase(v.begin() + static_cast<std::ptrdiff_t>(bj));
    }
}

// For n = 100 the step of 37 shares no factor with n, so each radius from 1 to 100 appears once:
// 1, 38, 75, 12 and so on.
std::vector<Sphere> RandomSpheres(int n, unsigned int uiSeed)
{
    std::mt19937 cRandom(uiSeed);
    std::uniform_real_distribution<float> cPos(-20.0f, 20.0f);
    std::vector<Sphere> v;
    for (int i = 0; i < n; ++i)
        // Radii 1 to n, shuffled by position.
        v.push_back(Sphere{OrlVec3(cPos(cRandom), cPos(cRandom), cPos(cRandom)),
                           static_cast<float>(1 + (i * 37) % n)});
    return v;
}

TEST(CollisionSpheres, AHundredCandidatesAtHalfKeepTheLargestQuarterAndMergeDownToThree)
{
    std::vector<Sphere> v = RandomSpheres(100, 7u);
    std::vector<Sphere> vPlain = v;
    CTreeModel::ReduceCollisionSpheres(v, 3, 0.5f);
    PlainReduce(vPlain, 3, 0.5f);
    ASSERT_EQ(v.size(), 3u);
    ASSERT_EQ(vPlain.size(), 3u);
    for (std::size_t i = 0; i < v.size(); ++i)
    {
        // Compared for equality, not nearness: both forms must pick the same pairs and do the same
        // arithmetic.
        EXPECT_EQ(v[i].m_vecCentre, vPlain[i].m_vecCentre);
        EXPECT_EQ(v[i].m_fRadius, vPlain[i].m_fRadius);
    }
    // The cut kept the 25 largest: every merged radius is at least the 25th largest, 76.
    for (const Sphere& s : v)
        EXPECT_GE(s.m_fRadius, 76.0f);
}

TEST(CollisionSpheres, MergingPicksThePairsOfAFullScanAlsoOnTies)
{
    // Equal spheres on a lattice: many pairs tie for the least cost.
    std::vector<Sphere> v;
    for (int x = 0; x < 6; ++x)
        for (int y = 0; y < 6; ++y)
            v.push_back(Sphere{OrlVec3(static_cast<float>(x), static_cast<float>(y), 0.0f), 0.5f});
    // The cut leaves trunc(36 * 0.5 + 0.5) = 18 spheres, the columns x = 0 to 2, and merging goes
    // on from there to each count.
    for (int nSpheres : {1, 4, 9})
    {
        std::vector<Sphere> a = v;
        std::vector<Sphere> b = v;
        CTreeModel::ReduceCollisionSpheres(a, nSpheres, 1.0f);
        PlainReduce(b, nSpheres, 1.0f);
        ASSERT_EQ(a.size(), b.size());
        for (std::size_t i = 0; i < a.size(); ++i)
        {
            EXPECT_EQ(a[i].m_vecCentre, b[i].m_vecCentre) << nSpheres << " " << i;
            EXPECT_EQ(a[i].m_fRadius, b[i].m_fRadius);
        }
    }
}

TEST(CollisionSpheres, FewerCandidatesThanSpheresStayAsTheyAre)
{
    std::vector<Sphere> v = {{OrlVec3(0.0f, 0.0f, 0.0f), 1.0f}, {OrlVec3(0.5f, 0.0f, 0.0f), 2.0f}};
    CTreeModel::ReduceCollisionSpheres(v, 3, 0.5f);
    ASSERT_EQ(v.size(), 2u);
    EXPECT_EQ(v[0].m_fRadius, 1.0f);
    // A fraction that is not a number counts as none.
    CTreeModel::ReduceCollisionSpheres(v, 1, std::nanf(""));
    EXPECT_EQ(v.size(), 1u);
}

// A branch-like node: a capsule from its position up by its length, and its volume.
class CCapsuleNode : public dvtest::CPartNode
{
public:
    CCapsuleNode(float fVolume, const OrlVec3& p) : m_fVolume(fVolume), m_vecAt(p)
    {
        m_bValidPosition.store(true);
    }
    float GetVolume() const override { return m_fVolume; }
    bool GetCollisionInfo(OrlVec3& a, float& fRadius, bool& bCapsule, OrlVec3& b, float fPercentage) override
    {
        a = m_vecAt;
        b = m_vecAt + OrlVec3(0.0f, 0.0f, 10.0f * fPercentage);
        fRadius = 0.5f;
        bCapsule = true;
        return true;
    }

private:
    float m_fVolume;
    OrlVec3 m_vecAt;
};

// A leaf at a place with a size.
class CLeafSpotNode : public dvtest::CPartNode
{
public:
    CLeafSpotNode(const OrlVec3& p, float fSize) : m_vecPlace(p.x, p.y, p.z, fSize)
    {
        m_bValidPosition.store(true);
    }
    ECollisionSphere GetCollisionSphere() const override { return ECollisionSphere::PLACE_AND_SIZE; }
    OrlVec4 GetPositionAndSize(bool, bool) override { return m_vecPlace; }

private:
    OrlVec4 m_vecPlace;
};

// The services with the document as the active display system, recording undo into it.
class CGeneratingSysApp : public dvtest::TestSysApp
{
public:
    explicit CGeneratingSysApp(CTreeDocument* pDocument)
        : m_pDocument(pDocument), m_pPrevious(OrlSysApp::m_pOrlSysApp)
    {
        // Replaces the global services for the lifetime of this object; the destructor puts the
        // former pointer back, so nested objects must end in reverse order of creation.
        OrlSysApp::m_pOrlSysApp = this;
    }
    ~CGeneratingSysApp() override { OrlSysApp::m_pOrlSysApp = m_pPrevious; }
    CGeneratingSysApp(const CGeneratingSysApp&) = delete;
    CGeneratingSysApp& operator=(const CGeneratingSysApp&) = delete;

    OrlDisplaySystem* GetActiveDisplaySystem() override { return m_pDocument; }
    void AddToUndoBuffer(OrlSandboxIcon* pObject, const std::string& strLabel, bool bCreated) override
    {
        m_vLabels.push_back(strLabel + (bCreated ? " +" : " -"));
        if (m_pDocument != nullptr)
            m_pDocument->AddToUndoBuffer(dynamic_cast<OrlPropertyContainer*>(pObject), strLabel, bCreated);
    }

    std::vector<std::string> m_vLabels;

private:
    CTreeDocument* m_pDocument;
    OrlSysApp* m_pPrevious;
};

class CollisionPrimitives : public dvtest::EditDocumentTest
{
protected:
    std::vector<std::string> Names()
    {
        std::vector<std::string> v;
        for (const CCollisionObject* p : Model().GetCollisionObjects())
            v.push_back(p->GetName());
        return v;
    }
    // Trunk and its branches by volume, each with capsule answers.
    void CapsuleTree()
    {
        m_pTrunkNode =
            Adopt(new CCapsuleNode(5.0f, OrlVec3(0.0f, 0.0f, 0.0f)), m_pTrunk, Model().GetStartNode());
        // The volumes come unsorted and double as the x position, so a capsule's place tells which
        // branch it came from.
        for (float f : {1.0f, 3.0f, 2.0f})
            Adopt(new CCapsuleNode(f, OrlVec3(f, 0.0f, 1.0f)), m_pBranches, m_pTrunkNode);
    }
    template <class T>
    T* Adopt(T* pNode, CGenerator* pGenerator, CNode* pParent)
    {
        pParent->AddChild(pNode, true);
        pNode->SetGenerator(pGenerator);
        pGenerator->AddNode(pNode);
        return pNode;
    }
    CNode* m_pTrunkNode = nullptr;
};

TEST_F(CollisionPrimitives, DefaultCapsulesGoToTheTrunkAndItsTwoBulkiestChildren)
{
    CapsuleTree();
    CCollisionObject* pOld = CObjectManager::NewCollisionObject(&Model());
    pOld->SetName("Mine 1");
    CGeneratingSysApp cApp(&m_cDocument);
    Model().m_sCollisionParams.m_bSpheres = false;
    Model().GenerateCollisionPrimitives();
    // Three capsules by default: the trunk, then volumes 3 and 2, while volume 1 gets none. The
    // old object is gone, and the numbering runs on across generators.
    EXPECT_EQ(Names(),
              (std::vector<std::string>{"Trunk Capsule 1", "Branches Capsule 2", "Branches Capsule 3"}));
    // The bulkiest branch (volume 3, at x 3) first, then volume 2.
    OrlVec3 a, b;
    float fRadius = 0.0f;
    bool bCapsule = false;
    std::string strUser;
    Model().GetCollisionObjects()[1]->GetInfo(a, fRadius, bCapsule, b, strUser);
    EXPECT_TRUE(bCapsule);
    EXPECT_FLOAT_EQ(a.x, 3.0f);
    // The branch starts at z = 1, and the default fraction of 0.75 takes 7.5 of its length of 10.
    EXPECT_FLOAT_EQ(b.z, 1.0f + 7.5f);
    Model().GetCollisionObjects()[2]->GetInfo(a, fRadius, bCapsule, b, strUser);
    EXPECT_FLOAT_EQ(a.x, 2.0f);
    // One entry comes first for the whole operation, then one for each object made. The old object
    // was created before cApp, so it leaves no label here.
    EXPECT_EQ(cApp.m_vLabels,
              (std::vector<std::string>{"generate collision primitives -", "generate collision objects +",
                                        "generate collision objects +", "generate collision objects +"}));
}

TEST_F(CollisionPrimitives, OneUndoTakesTheGeneratedObjectsAwayAndBringsTheOldBack)
{
    CapsuleTree();
    CCollisionObject* pOld = CObjectManager::NewCollisionObject(&Model());
    pOld->SetName("Mine 1");
    ResetHistory();
    {
        CGeneratingSysApp cApp(&m_cDocument);
        Model().m_sCollisionParams.m_bSpheres = false;
        Model().GenerateCollisionPrimitives();
    }
    ASSERT_EQ(Model().GetCollisionObjects().size(), 3u);
    // Closes the record, so that the single Undo takes back the removal and the creations
    // together.
    m_cDocument.EndUndoBufferRecord();
    m_cDocument.Undo();
    EXPECT_EQ(Names(), (std::vector<std::string>{"Mine 1"}));
}

TEST_F(CollisionPrimitives, LeafSpheresEncloseTheLeavesAtTheFractionOfTheirRadius)
{
    // A computed tree's start node has its place; only visible nodes give spheres.
    Model().GetStartNode()->m_bValidPosition.store(true);
    for (int i = 0; i < 100; ++i)
        Adopt(new CLeafSpotNode(OrlVec3(static_cast<float>(i % 10), static_cast<float>(i / 10), 0.0f),
                                0.1f + 0.01f * static_cast<float>(i)),
              m_pTrunk, Model().GetStartNode());
    CGeneratingSysApp cApp(&m_cDocument);
    Model().m_sCollisionParams.m_bCapsules = false;
    Model().GenerateCollisionPrimitives();
    EXPECT_EQ(Names(), (std::vector<std::string>{"Leaf Sphere 1", "Leaf Sphere 2", "Leaf Sphere 3"}));

    // The same candidates through the reduction: the objects carry half the merged radii.
    std::vector<Sphere> v;
    for (int i = 0; i < 100; ++i)
        v.push_back(Sphere{OrlVec3(static_cast<float>(i % 10), static_cast<float>(i / 10), 0.0f),
                           1.5f * (0.1f + 0.01f * static_cast<float>(i))});
    CTreeModel::ReduceCollisionSpheres(v, 3, 0.5f);
    ASSERT_EQ(v.size(), 3u);
    ASSERT_EQ(Model().GetCollisionObjects().size(), 3u);
    for (std::size_t k = 0; k < 3; ++k)
    {
        OrlVec3 a, b;
        float fRadius = 0.0f;
        // Starts as true, so the false expected below must come from GetInfo.
        bool bCapsule = true;
        std::string strUser;
        Model().GetCollisionObjects()[k]->GetInfo(a, fRadius, bCapsule, b, strUser);
        EXPECT_FALSE(bCapsule);
        EXPECT_FLOAT_EQ(fRadius, v[k].m_fRadius * 0.5f);
    }
}

TEST_F(CollisionPrimitives, SwitchesAndCountsOfZeroMakeNothing)
{
    CapsuleTree();
    Model().GetStartNode()->m_bValidPosition.store(true);
    Adopt(new CLeafSpotNode(OrlVec3(0.0f, 0.0f, 0.0f), 1.0f), m_pTrunk, Model().GetStartNode());
    CGeneratingSysApp cApp(&m_cDocument);
    CTreeModel::SCollisionParams& s = Model().m_sCollisionParams;
    s.m_nBranchCapsules = 0;
    s.m_nLeafSpheres = 0;
    Model().GenerateCollisionPrimitives();
    EXPECT_TRUE(Names().empty());
    // s refers to the model's own parameters, so this puts the defaults back; with the zero counts
    // still set, the switches below would prove nothing.
    s = CTreeModel::SCollisionParams();
    s.m_bCapsules = false;
    s.m_bSphereLeaves = false;
    s.m_bSphereZones = false;
    Model().GenerateCollisionPrimitives();
    EXPECT_TRUE(Names().empty()) << "only forces, and no geometry force is included";
}

TEST_F(CollisionPrimitives, WithoutADisplaySystemNothingHappens)
{
    CapsuleTree();
    CCollisionObject* pOld = CObjectManager::NewCollisionObject(&Model());
    pOld->SetName("Mine 1");
    CGeneratingSysApp cApp(nullptr);
    Model().GenerateCollisionPrimitives();
    // The old object survives and no label is logged, so generation stops before it clears or
    // records anything.
    EXPECT_EQ(Names(), (std::vector<std::string>{"Mine 1"}));
    EXPECT_TRUE(cApp.m_vLabels.empty());
}
} // namespace
