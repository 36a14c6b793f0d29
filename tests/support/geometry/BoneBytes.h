#pragma once
// A bone tree as bytes, for tests that compare skeletons exactly (across thread counts, whole or sliced):
// depth first from a bone, every bone's ID, parent ID, ends, radius, mass, mass with its children, count of
// bones below it and number of links, then the bones it links to.

#include "geometry/CBone.h"

#include "tests/support/geometry/SkinBytes.h"

#include <cstddef>
#include <vector>

namespace dvtest
{
// nBones counts the bones appended.
inline void AppendBoneBytes(const CBone& cBone, std::vector<unsigned char>& vBytes, std::size_t& nBones)
{
    ++nBones;
    AppendBytes(&cBone.m_uiID, 1, vBytes);
    AppendBytes(&cBone.m_nParentID, 1, vBytes);
    AppendBytes(&cBone.m_vecStart, 1, vBytes);
    AppendBytes(&cBone.m_vecEnd, 1, vBytes);
    AppendBytes(&cBone.m_fRadius, 1, vBytes);
    AppendBytes(&cBone.m_fMass, 1, vBytes);
    AppendBytes(&cBone.m_fMassWithChildren, 1, vBytes);
    AppendBytes(&cBone.m_uiNumChildren, 1, vBytes);
    const std::size_t nLinks = cBone.m_vChildren.size();
    AppendBytes(&nLinks, 1, vBytes);
    for (const CBone* pChild : cBone.m_vChildren)
    {
        AppendBoneBytes(*pChild, vBytes, nBones);
    }
}
} // namespace dvtest
