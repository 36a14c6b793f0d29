// A target on a trunk: a branch generator below a closest-point target grows from the point the target
// found on the trunk's bark, with the target's frame, alike on one and sixteen threads and after a save
// and reload; a locked target keeps its point through the reload.
#include "generators/tools/CTargetNode.h"

#include "generation/GenerationModes.h"
#include "generators/GeneratorKinds.h"
#include "generators/branch/CBranchNode.h"
#include "model/document/CObjectManager.h"
#include "model/document/CTreeDocument.h"
#include "model/generator/CGenerator.h"
#include "model/tree/CTreeModel.h"

#include "framework/OrlProperty.h"

#include "tests/generators/tools/SamePoints.h"
#include "tests/support/TestSysApp.h"
#include "tests/support/model/ApplicationProperties.h"
#include "tests/support/model/TreeNodes.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>
#include <omp.h>

#include <string>
#include <utility>
#include <vector>

namespace
{
// What one computed model yields, kept in the order TreeNodesOfKind returns the nodes, so that two
// models can be compared index by index. Entry i of the targets and of the found flags belongs to
// one target, whose axes are entries 3i to 3i+2 of the target frames; the children's starts and
// frames pair up the same way.
struct STargetTree
{
    std::vector<OrlVec3> m_vTargets;
    std::vector<bool> m_vFound;
    std::vector<OrlVec3> m_vChildStarts;
    // The axes of each target's frame and of each child's start frame, three to a frame.
    std::vector<OrlVec3> m_vTargetFrames;
    std::vector<OrlVec3> m_vChildFrames;
    // Each child starts where its own target is, with its frame.
    bool m_bChildrenAtTheirTargets = true;
};

// Splits a frame into its three columns, so that frames can go through the same SamePoints
// comparison as positions.
void AppendAxes(const OrlMatrix3& M, std::vector<OrlVec3>& vAxes)
{
    for (int c = 0; c < 3; ++c)
    {
        vAxes.push_back(M.Column(c));
    }
}

class TargetTree : public testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        RegisterGenerationModes();
        RegisterGeneratorKinds();
    }
    void SetUp() override
    {
        dvtest::SysApp().Clear();
        dvtest::SysApp().SetCustomPropertyFactory(dvtest::MakeApplicationProperty);
    }
    // Recompute changes the OpenMP thread count, which outlives the test, so the count from before
    // the test is put back.
    void TearDown() override { omp_set_num_threads(m_nThreads); }

    static void Recompute(CTreeModel& cModel, int nThreads)
    {
        // OpenMP and the model each hold a thread count of their own; both get the same number, so
        // that a run meant for one thread is not split by the other setting.
        omp_set_num_threads(nThreads);
        cModel.SetUseQuantumComputing(false);
        cModel.SetComputeThreadCount(nThreads);
        bool bChanged = false;
        cModel.ComputeNormal(bChanged);
    }

    // Tree: a trunk, two closest-point targets on it, a branch generator of two branches on the targets.
    static std::string Build(CTreeModel& cModel, const char* szStyle = "1")
    {
        // One template serves both the trunk and the shoots; only their links and edits tell them
        // apart.
        CNode* pBranch = cModel.GetNodeTemplate("Branch");
        CGenerator* pTrunk = CObjectManager::NewGenerator(&cModel, pBranch);
        CGenerator* pTargets = CObjectManager::NewGenerator(&cModel, cModel.GetNodeTemplate("Target"));
        CGenerator* pShoots = CObjectManager::NewGenerator(&cModel, pBranch);
        // The null checks come first and short-circuit, so no link is tried with a generator that
        // was not made. The links then form the chain tree, trunk, targets, shoots. Failure is
        // returned as text and success as an empty string, which the tests compare with "".
        if (pTrunk == nullptr || pTargets == nullptr || pShoots == nullptr ||
            CObjectManager::NewLink(&cModel, cModel.GetTreeGenerator(), pTrunk) == nullptr ||
            CObjectManager::NewLink(&cModel, pTrunk, pTargets) == nullptr ||
            CObjectManager::NewLink(&cModel, pTargets, pShoots) == nullptr)
        {
            return "the generators cannot be made";
        }
        // The names must be set before the edits below, which find their generator by name.
        pTrunk->SetName("Trunk");
        pTargets->SetName("Targets");
        pShoots->SetName("Shoots");
        // The two frequencies multiply: 2 targets with 2 shoots on each give the 4 child starts
        // the tests expect.
        for (const auto& sEdit :
             std::vector<std::vector<const char*>>{{"Trunk", "Spine:Orientation:Start angle", "0.5"},
                                                   {"Targets", "Generation:Frequency", "2"},
                                                   {"Targets", "Settings:Style", szStyle},
                                                   {"Shoots", "Generation:Frequency", "2"}})
        {
            if (!cModel.EditProperty(sEdit[0], sEdit[1], sEdit[2]))
            {
                return std::string("cannot set ") + sEdit[1];
            }
        }
        // A fixed seed keeps the tree the same from run to run.
        cModel.RandomizeWithSeed(4);
        return std::string();
    }

    static STargetTree Measure(CTreeModel& cModel)
    {
        STargetTree sTree;
        for (CTargetNode* pTarget : dvtest::TreeNodesOfKind<CTargetNode>(cModel))
        {
            sTree.m_vTargets.push_back(pTarget->m_vTarget);
            sTree.m_vFound.push_back(pTarget->m_bTargetFound);
            AppendAxes(pTarget->m_mTargetFrame, sTree.m_vTargetFrames);
        }
        for (CBranchNode* pBranch : dvtest::TreeNodesOfKind<CBranchNode>(cModel))
        {
            CNode* pParent = pBranch->GetNodeParent();
            // The trunk is a branch node too, but its parent is no target, so only the shoots are
            // measured.
            if (pParent != nullptr && pParent->IsTargetNode())
            {
                sTree.m_vChildStarts.push_back(pBranch->GetStartPosition());
                AppendAxes(pBranch->m_matStartOrientation, sTree.m_vChildFrames);
                const CTargetNode* pTarget = static_cast<const CTargetNode*>(pParent);
                // One mismatch anywhere turns the flag false for good. The comparison is exact,
                // without a tolerance, and the flag stays true when there are no children, so it
                // means something only together with a check of the child count.
                sTree.m_bChildrenAtTheirTargets = sTree.m_bChildrenAtTheirTargets &&
                                                  pBranch->GetStartPosition() == pTarget->m_vTarget &&
                                                  pBranch->m_matStartOrientation == pTarget->m_mTargetFrame;
            }
        }
        return sTree;
    }

    // Turns every target's laser from straight up to across, into the trunk, three units up: the
    // properties are all fetched before any is set, and reading one back makes them the node's edits.
    static void AimAtTheTrunk(CTreeModel& cModel)
    {
        for (CTargetNode* pTarget : dvtest::TreeNodesOfKind<CTargetNode>(cModel))
        {
            const std::pair<CNode::ECommonOffsets, double> aEdits[] = {{CNode::COMMON_ANCHOR_Z, 3.0},
                                                                       {CNode::COMMON_ANCHOR_AXIS_X, 1.0},
                                                                       {CNode::COMMON_ANCHOR_AXIS_Y, 0.0},
                                                                       {CNode::COMMON_ANCHOR_AXIS_Z, 0.0},
                                                                       {CNode::COMMON_ANCHOR_ANGLE, 90.0}};
            std::vector<OrlProperty*> vProperties;
            for (const auto& sEdit : aEdits)
            {
                vProperties.push_back(pTarget->GetCommonProperty(sEdit.first));
            }
            // Properties and edits share the index i, so the order of aEdits must be kept; entry 0
            // is the anchor's Z.
            for (std::size_t i = 0; i < vProperties.size(); ++i)
            {
                ASSERT_NE(vProperties[i], nullptr);
                vProperties[i]->SetAsDouble(aEdits[i].second);
            }
            // The value is dropped; the call is made for its effect on the node.
            vProperties[0]->GetAsDouble();
        }
    }

    QTemporaryDir m_cDir;
    // Read when the fixture is constructed, before a test can call Recompute.
    const int m_nThreads = omp_get_max_threads();
};

} // namespace

TEST_F(TargetTree, BranchesGrowFromTheTargetsPointAlikeOnAnyThreadCountAndAfterAReload)
{
    CTreeDocument cSingle;
    ASSERT_EQ(Build(cSingle.GetModel()), "");
    Recompute(cSingle.GetModel(), 1);
    const STargetTree sSingle = Measure(cSingle.GetModel());
    // Targets and found flags are filled together, so this size check also guards the indexing of
    // m_vFound below.
    ASSERT_EQ(sSingle.m_vTargets.size(), 2u);
    EXPECT_TRUE(sSingle.m_vFound[0] && sSingle.m_vFound[1]);
    // Two shoots on each target, every one at its target's point.
    ASSERT_EQ(sSingle.m_vChildStarts.size(), 4u);
    // A start is accepted at either target, as the list does not say which target a child belongs
    // to.
    for (std::size_t i = 0; i < sSingle.m_vChildStarts.size(); ++i)
    {
        const OrlVec3& P = sSingle.m_vChildStarts[i];
        EXPECT_TRUE(P == sSingle.m_vTargets[0] || P == sSingle.m_vTargets[1]) << i;
    }

    const std::string strSaved = m_cDir.filePath("targets.dvm").toStdString();
    ASSERT_TRUE(cSingle.SaveFile(strSaved, false, false));
    CTreeDocument cMany;
    ASSERT_TRUE(cMany.LoadFile(strSaved, false, nullptr, false));
    // The reloaded model is computed on 16 threads, so the comparisons below cover the reload and
    // the thread count at once.
    Recompute(cMany.GetModel(), 16);
    const STargetTree sMany = Measure(cMany.GetModel());
    EXPECT_TRUE(dvtest::SamePoints(sSingle.m_vTargets, sMany.m_vTargets));
    EXPECT_TRUE(dvtest::SamePoints(sSingle.m_vChildStarts, sMany.m_vChildStarts));

    // Locked, the targets keep their points after a reload, though the trunk grows elsewhere.
    cMany.GetModel().EditProperty("Targets", "Settings:Style", "3");
    Recompute(cMany.GetModel(), 4);
    const std::string strLocked = m_cDir.filePath("locked.dvm").toStdString();
    ASSERT_TRUE(cMany.SaveFile(strLocked, false, false));
    CTreeDocument cLocked;
    ASSERT_TRUE(cLocked.LoadFile(strLocked, false, nullptr, false));
    // The angle goes from 0.5 to 0.4 only after the load, so a target that searched the moved
    // trunk again would land elsewhere; equal points mean that the stored ones were kept.
    cLocked.GetModel().EditProperty("Trunk", "Spine:Orientation:Start angle", "0.4");
    Recompute(cLocked.GetModel(), 4);
    EXPECT_TRUE(dvtest::SamePoints(sSingle.m_vTargets, Measure(cLocked.GetModel()).m_vTargets));
}

TEST_F(TargetTree, BranchesGrowFromALasersHitOnTheTrunkWithItsFrameAlikeOnAnyThreadCountAndAfterAReload)
{
    CTreeDocument cSingle;
    ASSERT_EQ(Build(cSingle.GetModel(), "0"), "");
    Recompute(cSingle.GetModel(), 1);
    // Beside the trunk and pointing up, the lasers miss.
    const STargetTree sUp = Measure(cSingle.GetModel());
    ASSERT_EQ(sUp.m_vFound.size(), 2u);
    EXPECT_FALSE(sUp.m_vFound[0] || sUp.m_vFound[1]);

    // The new aim shows only after another compute, so Measure must wait for the Recompute below.
    AimAtTheTrunk(cSingle.GetModel());
    Recompute(cSingle.GetModel(), 1);
    const STargetTree sSingle = Measure(cSingle.GetModel());
    ASSERT_EQ(sSingle.m_vTargets.size(), 2u);
    ASSERT_TRUE(sSingle.m_vFound[0] && sSingle.m_vFound[1]);
    std::vector<CTargetNode*> vTargets = dvtest::TreeNodesOfKind<CTargetNode>(cSingle.GetModel());
    for (CTargetNode* pTarget : vTargets)
    {
        // The hit lies across from the start on the trunk's near side, the frame's Y on the bark's normal.
        const OrlVec3 P = pTarget->m_vecStartPosition;
        // The laser runs along +X towards a trunk around x = 0, so the hit must lie between the
        // start and the axis: from a start at x = -2, between -2 and 0.
        EXPECT_GT(pTarget->m_vTarget.x, P.x);
        EXPECT_LT(pTarget->m_vTarget.x, 0.0f);
        // A level beam keeps its height; the tolerance allows for float rounding in the turn.
        EXPECT_NEAR(pTarget->m_vTarget.z, P.z, 1e-4f);
        // The bark's normal on the near side points back towards the start, to negative x.
        EXPECT_LT(pTarget->m_mTargetFrame.Column(1).x, 0.0f);
    }
    ASSERT_EQ(sSingle.m_vChildStarts.size(), 4u);
    EXPECT_TRUE(sSingle.m_bChildrenAtTheirTargets);

    const std::string strSaved = m_cDir.filePath("lasers.dvm").toStdString();
    ASSERT_TRUE(cSingle.SaveFile(strSaved, false, false));
    CTreeDocument cMany;
    ASSERT_TRUE(cMany.LoadFile(strSaved, false, nullptr, false));
    // AimAtTheTrunk is not called again here, so the lasers' aim has to come from the saved file.
    Recompute(cMany.GetModel(), 16);
    const STargetTree sMany = Measure(cMany.GetModel());
    EXPECT_TRUE(sMany.m_bChildrenAtTheirTargets);
    EXPECT_TRUE(dvtest::SamePoints(sSingle.m_vTargets, sMany.m_vTargets));
    // Two targets give 6 axes to compare, and the four children below give 12.
    EXPECT_TRUE(dvtest::SamePoints(sSingle.m_vTargetFrames, sMany.m_vTargetFrames));
    EXPECT_TRUE(dvtest::SamePoints(sSingle.m_vChildStarts, sMany.m_vChildStarts));
    EXPECT_TRUE(dvtest::SamePoints(sSingle.m_vChildFrames, sMany.m_vChildFrames));
}
