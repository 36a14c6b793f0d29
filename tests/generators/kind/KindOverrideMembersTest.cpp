#include "generators/base/CBaseNode.h"
#include "generators/branch/CBranchNode.h"
#include "generators/spine/CSpineNode.h"
#include "generators/stitch/CStitchNode.h"
#include "generators/subdiv/CSubDivNode.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

namespace
{
// The kinds that grow their own spine answer that they take children and their parent's material, go
// hand drawn, start hand-drawn objects and carry branch wind; kinds without a spine give their own answers
// (the base takes children, the stitch children and material) and the node's for the rest.
TEST(KindSpineAnswers, OnlyTheKindsThatGrowASpineGoHandDrawnAndCarryBranchWind)
{
    struct SCase
    {
        const char* m_szKind;
        std::function<std::unique_ptr<CNode>()> m_fMake;
        bool m_bChildren;
        bool m_bMaterial;
        bool m_bHandDrawnAndWind;
    };
    const std::vector<SCase> vCases = {
        {"branch", [] { return std::make_unique<CBranchNode>(); }, true, true, true},
        {"spine", [] { return std::make_unique<CSpineNode>(); }, true, true, true},
        {"sub-division", [] { return std::make_unique<CSubDivNode>(); }, true, true, true},
        {"base", [] { return std::make_unique<CBaseNode>(); }, true, false, false},
        {"stitch", [] { return std::make_unique<CStitchNode>(); }, true, true, false},
    };
    const CNode::PropertyList vNoProperties;
    for (const SCase& sCase : vCases)
    {
        const std::unique_ptr<CNode> pNode = sCase.m_fMake();
        const CNode& cNode = *pNode;
        EXPECT_EQ(sCase.m_bChildren, cNode.CanHaveChildren()) << sCase.m_szKind;
        EXPECT_EQ(sCase.m_bMaterial, cNode.CanHaveInheritedMaterial()) << sCase.m_szKind;
        EXPECT_EQ(sCase.m_bHandDrawnAndWind, cNode.CanConvertToHandDrawn()) << sCase.m_szKind;
        EXPECT_EQ(sCase.m_bHandDrawnAndWind, cNode.CanOriginateHandDrawnObjects()) << sCase.m_szKind;
        EXPECT_EQ(sCase.m_bHandDrawnAndWind, cNode.CapableOfBranchWind(vNoProperties)) << sCase.m_szKind;
    }
}
} // namespace
