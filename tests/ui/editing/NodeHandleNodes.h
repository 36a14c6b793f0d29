#pragma once
// What the node manipulator's tests hand it: the handle node kinds and a model with the edited node set,
// under the cap kind's test generator.

#include "generators/mesh/CCapNode.h"
#include "model/tree/CTreeModel.h"

#include "tests/support/generators/KindFixture.h"
#include "tests/ui/editing/HandleNodeKinds.h"

#include <vector>

namespace dvtest
{
// A model under the cap kind's generator, whose nodes are valid for node manipulation.
class CNodeHandleFixture : public TKindFixture<CCapNode>
{
protected:
    CHandleNode& AddHandleNode(std::vector<SManipulatorHandle> vPublished, int nSupport = 0)
    {
        CHandleNode& cNode = AddNodeOfKind(std::make_unique<CHandleNode>());
        cNode.m_vPublished = std::move(vPublished);
        cNode.m_nSupport = nSupport;
        cNode.m_bValidPosition.store(true);
        return cNode;
    }
    // A cap on a spine end, with its properties, so that its seven ring handles edit them.
    CCapNode& AddCapOnSpine()
    {
        CSpineEnd& cParent = AddNodeOfKind(std::make_unique<CSpineEnd>());
        cParent.m_bValidPosition.store(true);
        CCapNode& cCap = AddNode(&cParent);
        cCap.m_bValidPosition.store(true);
        cCap.AddPropertiesIfNecessary();
        return cCap;
    }
    CTreeModel& Model() { return m_cTree.Model(); }
};
} // namespace dvtest
