#pragma once
// CCountingGenerator: a generator that counts its calculations. A property change marks the property
// changed and dirties the generator, and the next read of a property computes it, which clears the mark
// again; tests that must see a change signal count the calculations it caused.

#include "model/generator/CGenerator.h"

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
} // namespace dvtest
