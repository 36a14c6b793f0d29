#pragma once
// CRowGenerator: a generator that places a row of nodes on each parent node at evenly spaced start
// percents, for trees that the model itself places when it computes.

#include "model/generator/CGenerator.h"

#include <vector>

namespace dvtest
{
class CRowGenerator : public CGenerator
{
public:
    using CGenerator::CGenerator;
    // As many locations as m_vPerParent gives for the parent's seed id, else m_nPerParent; the k-th of n
    // at (k + 1) / (n + 1).
    bool FillLocationVector(unsigned int uiSeed, std::vector<SLocation>& vLocations, float fParentSize,
                            CNode* pParent, bool bFromBatch) override;

    int m_nPerParent = 1;
    std::vector<int> m_vPerParent;
};
} // namespace dvtest
