#pragma once
// The mesh converter tests' common ground: a fixture that puts a converter with its records at their
// defaults below a source holding a welded tube.

#include "generators/tools/CConversionToolsNode.h"

#include "tests/support/TestSysApp.h"
#include "tests/support/generators/KindFixture.h"
#include "tests/support/model/WeldedTube.h"

#include <memory>

namespace dvtest
{
class CConversionFixture : public TKindFixture<CConversionToolsNode>
{
protected:
    using C = CConversionToolsNode;

    // The converter below a source holding a capped straight tube of radius 1 along Z from 0 to 20.
    CConversionToolsNode& AddConverter()
    {
        m_pSource = &AddNodeOfKind(std::make_unique<CTubeSource>());
        m_pSource->SetTube(MakeWeldedTube(StraightPath(0.0f, 20.0f, 10), 1.0f, 64, true));
        return AddNode(m_pSource);
    }

    CTubeSource* m_pSource = nullptr;
};
} // namespace dvtest
