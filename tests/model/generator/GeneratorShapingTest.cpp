// Shaping states of the generator tree and the length of its shaping chains, as the generators compute
// them and as the model's active-status pass stores them.

#include "model/generator/CGenerator.h"
#include "model/generator/CLink.h"
#include "model/node/CNode.h"
#include "model/tree/CTreeModel.h"

#include "tests/support/TestSysApp.h"
#include "tests/support/model/RowGenerator.h"
#include "tests/support/model/TestNode.h"
#include "tests/support/model/TestTreeBuilder.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace
{
// What a node kind says about shaping.
struct SShapeKind
{
    // The kind analyses shape controls; without it the node base's answer applies.
    bool m_bAnalyzes = false;
    // This answer and the next two are given only when m_bAnalyzes is set.
    bool m_bEndsHere = false;
    bool m_bStops = false;
    bool m_bForced = false;
    // This answer and the next one apply whether or not the kind analyses shape controls.
    bool m_bCanBeShaped = true;
    bool m_bAllDescendants = false;
};

// A template node whose answers about shaping are fixed by its kind, so a test can set up any
// combination without real properties. The property lists passed in are not looked at, except that
// the base class receives them when the kind does not analyse.
class CShapeNode : public dvtest::CTestNode
{
public:
    explicit CShapeNode(const SShapeKind& sKind) : m_sKind(sKind) {}
    // The copy has to carry the kind, or it would answer like a plain node.
    std::unique_ptr<CNode> Clone() const override { return std::make_unique<CShapeNode>(m_sKind); }

    void AnalyzeShapeControls(bool& bEndsHere, bool& bStops, bool& bForced, const PropertyList& vProperties,
                              bool bFlag) override
    {
        if (!m_sKind.m_bAnalyzes)
        {
            CNode::AnalyzeShapeControls(bEndsHere, bStops, bForced, vProperties, bFlag);
            return;
        }
        // All three outputs are written, so no value the caller had in them before shows through.
        bEndsHere = m_sKind.m_bEndsHere;
        bStops = m_sKind.m_bStops;
        bForced = m_sKind.m_bForced;
    }
    bool CanBeShaped() override { return m_sKind.m_bCanBeShaped; }
    bool ShapingUsedAllDescendants(const PropertyList& /*vProperties*/) override
    {
        return m_sKind.m_bAllDescendants;
    }

private:
    SShapeKind m_sKind;
};

SShapeKind Plain()
{
    return SShapeKind{};
}
// Counts as a link of a shape chain but ends it there, and does not start shaping by itself.
SShapeKind Control()
{
    SShapeKind s;
    s.m_bAnalyzes = true;
    s.m_bEndsHere = true;
    return s;
}
// Starts shaping at its own generator, whatever the parent's state is.
SShapeKind Forcing()
{
    SShapeKind s;
    s.m_bAnalyzes = true;
    s.m_bForced = true;
    return s;
}
// Ends shaping at its own generator and for the plain ones below, unless the same kind also
// forces.
SShapeKind Stopping()
{
    SShapeKind s;
    s.m_bAnalyzes = true;
    s.m_bStops = true;
    return s;
}
// Changes a copy of the given kind, so kinds can be combined, as in Unshapeable(Forcing()).
SShapeKind Unshapeable(SShapeKind s)
{
    s.m_bCanBeShaped = false;
    return s;
}
// Lets plain descendants count in the chain when the walk starts at this kind's generator.
SShapeKind AllDescendants(SShapeKind s)
{
    s.m_bAllDescendants = true;
    return s;
}

// A model whose generators below the tree generator are given as (parent index, kind); index -1 is the
// tree generator, other indices are earlier entries.
struct SGeneratorSpec
{
    int m_nParent;
    SShapeKind m_sKind;
};

class ShapingTest : public ::testing::Test
{
protected:
    void SetUp() override { dvtest::SysApp().Clear(); }

    // Returns the generators in the order of the specs, so index i in a test means entry i. A
    // parent has to come earlier in the list, because at() throws for an entry that has not been
    // built yet.
    std::vector<CGenerator*> Build(CTreeModel& cModel, const std::vector<SGeneratorSpec>& vSpecs)
    {
        dvtest::CTestTreeBuilder cTree(cModel);
        std::vector<CGenerator*> vGenerators;
        for (const SGeneratorSpec& sSpec : vSpecs)
        {
            CNode* pTemplate = cTree.GiveTemplate(std::make_unique<CShapeNode>(sSpec.m_sKind));
            CGenerator* pParent =
                sSpec.m_nParent < 0 ? cModel.GetTreeGenerator() : vGenerators.at(sSpec.m_nParent);
            vGenerators.push_back(cTree.AddRowGenerator(pTemplate, pParent, 0));
        }
        return vGenerators;
    }
};

TEST_F(ShapingTest, ShapingStatesFollowTheChainFromTheTreeGeneratorDown)
{
    struct SCase
    {
        const char* m_pName;
        // A chain: the first below the tree generator, each next below the one before.
        std::vector<SShapeKind> m_vChain;
        std::vector<bool> m_vShaping;
        std::vector<bool> m_vForced;
    };
    // Two patterns are easy to miss. Shaping flows downwards only, so the plain generator above
    // the forcing one stays false. The forced state is not inherited: behind the forcing control
    // the states are shaping but not forced. The two are also stored separately, so an unshapeable
    // forcing kind is forced without shaping.
    const SCase aCases[] = {
        {"nothing starts shaping",
         {Plain(), Plain(), Control()},
         {false, false, false},
         {false, false, false}},
        {"a forcing control shapes its descendants",
         {Plain(), Forcing(), Plain(), Plain()},
         {false, true, true, true},
         {false, true, false, false}},
        {"a stopping control ends shaping below it",
         {Forcing(), Stopping(), Plain()},
         {true, false, false},
         {true, false, false}},
        {"a kind that cannot be shaped breaks the chain",
         {Forcing(), Unshapeable(Plain()), Plain()},
         {true, false, false},
         {true, false, false}},
        {"a forcing control that cannot be shaped is not shaping",
         {Unshapeable(Forcing()), Plain()},
         {false, false},
         {true, false}},
        {"forcing wins over stopping",
         {Plain(),
          []
          {
              // Sets both answers on one kind, to show that forcing is decided before stopping.
              SShapeKind s = Forcing();
              s.m_bStops = true;
              return s;
          }()},
         {false, true},
         {false, true}},
    };
    for (const SCase& sCase : aCases)
    {
        SCOPED_TRACE(sCase.m_pName);
        CTreeModel cModel;
        std::vector<SGeneratorSpec> vSpecs;
        for (std::size_t i = 0; i < sCase.m_vChain.size(); ++i)
        {
            // Entry 0 gets parent -1, the tree generator, and entry i gets i - 1. The cast comes
            // before the subtraction, since an unsigned 0 minus 1 would wrap around.
            vSpecs.push_back({static_cast<int>(i) - 1, sCase.m_vChain[i]});
        }
        const std::vector<CGenerator*> vGenerators = Build(cModel, vSpecs);
        // A stale state must not survive.
        for (CGenerator* pGenerator : vGenerators)
        {
            // Both states start as true, so a pass that only wrote the true results would fail
            // where false is expected.
            pGenerator->m_bShaping = true;
            pGenerator->m_bForcedShaping = true;
        }

        cModel.UpdateActiveGenerators();
        cModel.ComputeActiveGeneratorsStatus();

        // The tree generator stays out of shaping even when the first generator below it forces.
        EXPECT_FALSE(cModel.GetTreeGenerator()->IsShaping());
        for (std::size_t i = 0; i < vGenerators.size(); ++i)
        {
            SCOPED_TRACE("generator " + std::to_string(i));
            EXPECT_EQ(vGenerators[i]->IsShaping(), sCase.m_vShaping[i]);
            EXPECT_EQ(vGenerators[i]->IsForcedShaping(), sCase.m_vForced[i]);
        }
    }
}

TEST_F(ShapingTest, ShapingStatesPassTheParentsStateThroughKindsWithoutShapeControls)
{
    CTreeModel cModel;
    const std::vector<CGenerator*> vGenerators =
        Build(cModel, {{-1, Plain()}, {0, Plain()}, {0, Unshapeable(Plain())}});
    // Calls the walk directly with a parent state of true. No kind here forces, so the state can
    // only have come from the argument, and the unshapeable child refuses it.
    vGenerators[0]->ProcessShapingStates(true);
    EXPECT_TRUE(vGenerators[0]->IsShaping());
    EXPECT_TRUE(vGenerators[1]->IsShaping());
    EXPECT_FALSE(vGenerators[2]->IsShaping());
    EXPECT_FALSE(vGenerators[0]->IsForcedShaping());
}

TEST_F(ShapingTest, ShapeChainDepthOfTheFirstGeneratorBelowTheTree)
{
    struct SCase
    {
        const char* m_pName;
        std::vector<SGeneratorSpec> m_vSpecs;
        int m_nDepth;
    };
    // The depth counts the generators below the first one. In the two-branch case the control at
    // index 1 gives 1, while the path over 2 and 3 to the control at 4 gives 3, and the stopping
    // child of 2 adds nothing. In the last case everything under the stopping generator is lost,
    // so the control beside it leaves a depth of 1.
    const SCase aCases[] = {
        {"no children", {{-1, Plain()}}, 0},
        {"a plain child, not all descendants", {{-1, Plain()}, {0, Plain()}}, 0},
        {"a stopping child", {{-1, AllDescendants(Plain())}, {0, Stopping()}}, 0},
        {"a shape control below", {{-1, Plain()}, {0, Control()}}, 1},
        {"a control ends the chain", {{-1, Plain()}, {0, Control()}, {1, Plain()}, {2, Plain()}}, 1},
        {"all descendants down three levels",
         {{-1, AllDescendants(Plain())}, {0, Plain()}, {1, Plain()}, {2, Plain()}},
         3},
        {"the longest of two branches",
         {{-1, AllDescendants(Plain())},
          {0, Control()},
          {0, Plain()},
          {2, Plain()},
          {3, Control()},
          {2, Stopping()}},
         3},
        {"a stopping generator cuts its branch",
         {{-1, AllDescendants(Plain())}, {0, Stopping()}, {1, Plain()}, {2, Plain()}, {0, Control()}},
         1},
    };
    for (const SCase& sCase : aCases)
    {
        SCOPED_TRACE(sCase.m_pName);
        CTreeModel cModel;
        const std::vector<CGenerator*> vGenerators = Build(cModel, sCase.m_vSpecs);
        // The walk counts the generator it starts from as well, hence one more than the depth that
        // the model stores.
        EXPECT_EQ(vGenerators[0]->ComputeLongestShapeChain(true, false), sCase.m_nDepth + 1);

        // No chain can have this depth, so the check below fails if the pass leaves the field
        // alone.
        vGenerators[0]->m_nShapeChainDepth = -7;
        cModel.UpdateActiveGenerators();
        cModel.ComputeActiveGeneratorsStatus();
        EXPECT_EQ(vGenerators[0]->m_nShapeChainDepth, sCase.m_nDepth);
    }
}

TEST_F(ShapingTest, BelowTheRootTheCallersAllDescendantsDecides)
{
    // Not the root: the template's own all-descendants answer is not asked.
    CTreeModel cModel;
    const std::vector<CGenerator*> vGenerators =
        Build(cModel, {{-1, AllDescendants(Plain())}, {0, Plain()}, {1, Plain()}});
    // As neither the caller nor a control asks for it, a plain generator does not even count
    // itself. With the caller's flag set, all three count.
    EXPECT_EQ(vGenerators[0]->ComputeLongestShapeChain(false, false), 0);
    EXPECT_EQ(vGenerators[0]->ComputeLongestShapeChain(false, true), 3);
    // Called as the root, the walk asks the template, whose yes outweighs the false passed in.
    EXPECT_EQ(vGenerators[0]->ComputeLongestShapeChain(true, false), 3);
}

TEST_F(ShapingTest, WalksEndOnALinkCycle)
{
    // Links made through the factory never form a cycle; one put into the model's list directly must
    // still not make the walks recurse for ever.
    CTreeModel cModel;
    const std::vector<CGenerator*> vGenerators =
        Build(cModel, {{-1, AllDescendants(Forcing())}, {0, Plain()}, {1, Plain()}});
    auto* pBackLink = new CLink(&cModel);
    // Closes the ring: generator 0 leads to 1, 1 to 2, and 2 back to 0.
    pBackLink->SetSourceGenerator(vGenerators[2]);
    pBackLink->SetTargetGenerator(vGenerators[0]);
    cModel.m_vLinks.push_back(pBackLink);

    // Each generator on the ring counts once, so the result is 3, the same as without the back
    // link.
    EXPECT_EQ(vGenerators[0]->ComputeLongestShapeChain(false, true), 3);
    // Generator 0 forces shaping although the state passed in is false, and it has to reach
    // generator 2 before the walk ends.
    vGenerators[0]->ProcessShapingStates(false);
    EXPECT_TRUE(vGenerators[2]->IsShaping());
}
} // namespace
