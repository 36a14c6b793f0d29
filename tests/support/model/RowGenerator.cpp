/*
 * Appends evenly spread start locations for one parent to the caller's list, without clearing it.
 */
#include "tests/support/model/RowGenerator.h"

#include "model/node/CNode.h"
#include "model/node/SLocation.h"

namespace dvtest
{
bool CRowGenerator::FillLocationVector(unsigned int /*uiSeed*/, std::vector<SLocation>& vLocations,
                                       float /*fParentSize*/, CNode* pParent, bool /*bFromBatch*/)
{
    int nCount = m_nPerParent;
    // A null parent or a seed id past the table's end keeps the common count; an entry of 0 yields
    // no locations.
    if (pParent != nullptr && pParent->m_uiSeedId < m_vPerParent.size())
    {
        nCount = m_vPerParent[pParent->m_uiSeedId];
    }
    for (int k = 0; k < nCount; ++k)
    {
        SLocation sLocation;
        // Three nodes land at 0.25, 0.5 and 0.75, so none sits on either end of the parent.
        sLocation.m_fAbsoluteStartPercent = static_cast<float>(k + 1) / static_cast<float>(nCount + 1);
        sLocation.m_fRelativeStartPercent = sLocation.m_fAbsoluteStartPercent;
        sLocation.m_pGenerator = this;
        vLocations.push_back(sLocation);
    }
    return true;
}
} // namespace dvtest
