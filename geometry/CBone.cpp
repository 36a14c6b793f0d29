#include "geometry/CBone.h"

unsigned int CBone::m_uiNextID = 0;

float CBone::ComputeMassWithChildren()
{
    float fMass = m_fMass;
    for (CBone& cChild : m_vChildren)
        fMass += cChild.ComputeMassWithChildren();
    m_fMassWithChildren = fMass;
    return fMass;
}

unsigned int CBone::ComputeNumChildren()
{
    unsigned int uiCount = 0;
    for (CBone& cChild : m_vChildren)
        uiCount += cChild.ComputeNumChildren();
    m_uiNumChildren = uiCount;
    return uiCount + 1;
}

void CBone::ComputeDepth(int nDepth)
{
    m_nDepth = nDepth;
    for (CBone& cChild : m_vChildren)
        cChild.ComputeDepth(nDepth + 1);
}
