// Drawing a batched generator: the batch node draws the whole generator, for the draw types and layers
// where the generator is drawn at all.

#include "model/generator/CGenerator.h"
#include "model/tree/CTreeModel.h"

#include "tests/support/GlContext.h"
#include "tests/support/TestSysApp.h"
#include "tests/support/model/RowGenerator.h"
#include "tests/support/model/TestNode.h"
#include "tests/support/model/TestTreeBuilder.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace
{
// A batched kind whose batch node logs the draw types it was asked to draw.
class CBatchDrawNode : public dvtest::CTestNode
{
public:
    explicit CBatchDrawNode(std::vector<EDrawType>* pDrawn) : m_pDrawn(pDrawn) {}
    // The clone keeps the same log pointer, so what the batch node draws lands in the vector that
    // the test reads.
    std::unique_ptr<CNode> Clone() const override { return std::make_unique<CBatchDrawNode>(m_pDrawn); }
    bool IsBatched() override { return true; }
    void DrawBatch(EDrawType eType, unsigned int& uiCount) override
    {
        m_pDrawn->push_back(eType);
        ++uiCount;
    }

private:
    std::vector<EDrawType>* m_pDrawn;
};

TEST(GeneratorBatchGl, TheBatchNodeDrawsByDrawTypeSelectionAndHover)
{
    dvtest::GlContext cGl;
    ASSERT_TRUE(cGl.IsValid()) << cGl.Error();
    dvtest::SysApp().Clear();
    // The log is declared before the tree, so it is destroyed after the nodes that hold a pointer
    // to it.
    std::vector<EDrawType> vDrawn;
    dvtest::CTestTreeBuilder cTree;
    CTreeModel& cModel = cTree.Model();
    CNode* pTemplate = cTree.GiveTemplate(std::make_unique<CBatchDrawNode>(&vDrawn));
    CGenerator* pGenerator = cTree.AddRowGenerator(pTemplate, cModel.GetTreeGenerator(), 0);
    ASSERT_TRUE(pGenerator->ComputeBatch());

    struct SCase
    {
        const char* m_pName;
        EDrawType m_eType;
        int m_nLayer;
        bool m_bSelected;
        bool m_bHovered;
        bool m_bDrawn;
    };
    // A row draws when its type needs no state, or when the state it needs is set. The outline and
    // node points rows set both states and still expect nothing, so neither selection nor hover
    // enables those types.
    const SCase aCases[] = {
        {"shaded", DRAW_SHADED, 0, false, false, true},
        {"shaded, a later layer", DRAW_SHADED, 1, false, false, false},
        {"picking", DRAW_PICK, 0, false, false, true},
        {"depth", DRAW_DEPTH, 0, false, false, true},
        {"wireframe", DRAW_WIREFRAME, 0, false, false, true},
        {"selected, not selected", DRAW_SELECTED, 0, false, false, false},
        {"selected", DRAW_SELECTED, 0, true, false, true},
        {"selected lines", DRAW_SELECTED_LINES, 0, true, false, true},
        {"hover, not hovered", DRAW_HOVER, 0, false, false, false},
        {"hover", DRAW_HOVER, 0, false, true, true},
        {"outline", DRAW_OUTLINE, 0, true, true, false},
        {"node points", DRAW_NODE_POINTS, 0, true, true, false},
    };
    for (const SCase& sCase : aCases)
    {
        SCOPED_TRACE(sCase.m_pName);
        pGenerator->Select(sCase.m_bSelected);
        // Hovering is a property of the model, not of the generator: the generator counts as
        // hovered while the model's pointer names it.
        cModel.m_pHoverObject = sCase.m_bHovered ? pGenerator : nullptr;
        vDrawn.clear();
        unsigned int uiPickCounter = 0;
        // Draw returns false in each row, even where the batch node was drawn, so the log and the
        // counter tell the outcome.
        EXPECT_FALSE(pGenerator->Draw(sCase.m_eType, 0, sCase.m_nLayer, uiPickCounter, false));
        EXPECT_EQ(vDrawn, sCase.m_bDrawn ? std::vector<EDrawType>{sCase.m_eType} : std::vector<EDrawType>{});
        EXPECT_EQ(uiPickCounter, sCase.m_bDrawn ? 1u : 0u);
    }
    // The last row leaves the generator as the hover object. Clearing it keeps the model from
    // pointing at a generator that is about to be destroyed.
    cModel.m_pHoverObject = nullptr;
}
} // namespace
