#pragma once
// CCountingGenerator: a generator that counts its calculations. A property change marks the property
// changed and dirties the generator, and the next read of a property computes it, which clears the mark
// again; tests that must see a change signal count the calculations it caused. SCountingGeneratorSetup
// gives one in a model of its own, of a value kind with one seed: the owner of the tests' UV patches.

#include "model/generator/CGenerator.h"
#include "model/tree/CTreeModel.h"
#include "tests/support/model/ValueFixture.h"

#include <memory>

namespace dvtest
{
class CCountingGenerator : public CGenerator
{
public:
    using CGenerator::CGenerator;
    void Calculate() override
    {
        ++m_nCalculations;
        CGenerator::Calculate();
    }
    int m_nCalculations = 0;
};

struct SCountingGeneratorSetup
{
    SCountingGeneratorSetup()
    {
        m_sTables.m_vSeedNames = {"Random Seeds:Base"};
        m_pTemplate = std::make_unique<CValueNode>(&m_sTables);
        m_pGenerator = std::make_unique<CCountingGenerator>(&m_cModel, m_pTemplate.get());
    }

    SKindTables m_sTables;
    CTreeModel m_cModel;
    std::unique_ptr<CValueNode> m_pTemplate;
    std::unique_ptr<CCountingGenerator> m_pGenerator;
};
} // namespace dvtest
