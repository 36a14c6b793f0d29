#include "geometry/CBone.h"

#include "framework/OrlXMLInterface.h"

#include <string>

thread_local unsigned int CBone::m_uiNextID = 0;

float CBone::ComputeMassWithChildren()
{
    float fMass = m_fMass;
    for (CBone* pChild : m_vChildren)
    {
        if (pChild != nullptr)
        {
            fMass += pChild->ComputeMassWithChildren();
        }
    }
    m_fMassWithChildren = fMass;
    return fMass;
}

unsigned int CBone::ComputeNumChildren()
{
    unsigned int uiCount = 0;
    for (CBone* pChild : m_vChildren)
    {
        if (pChild != nullptr)
        {
            uiCount += pChild->ComputeNumChildren();
        }
    }
    m_uiNumChildren = uiCount;
    return uiCount + 1;
}

void CBone::ComputeDepth(int nDepth)
{
    m_nDepth = nDepth;
    for (CBone* pChild : m_vChildren)
    {
        if (pChild != nullptr)
        {
            pChild->ComputeDepth(nDepth + 1);
        }
    }
}

namespace
{
void WritePoint(OrlXMLInterface* pXml, const std::string& strName, const OrlVec3& vecPoint)
{
    pXml->AddAndMoveToChildNode(strName);
    pXml->WriteFloat("X", vecPoint.x);
    pXml->WriteFloat("Y", vecPoint.y);
    pXml->WriteFloat("Z", vecPoint.z);
    pXml->MoveToParent();
}
} // namespace

void CBone::Save(OrlXMLInterface* pXml) const
{
    if (pXml == nullptr || !pXml->AddAndMoveToChildNode("Bone"))
    {
        return;
    }
    // The ID is unsigned: written as its own digits rather than through a signed integer.
    pXml->WriteStringAttribute("ID", std::to_string(m_uiID));
    pXml->WriteInt("ParentID", m_nParentID);
    pXml->WriteFloat("Radius", m_fRadius);
    pXml->WriteFloat("Mass", m_fMass);
    pXml->WriteFloat("MassWithChildren", m_fMassWithChildren);
    pXml->WriteInt("Depth", m_nDepth);
    pXml->WriteInt("NumChildren", static_cast<int>(m_uiNumChildren));
    pXml->WriteBool("Breakable", m_bBreakable);
    WritePoint(pXml, "Start", m_vecStart);
    WritePoint(pXml, "End", m_vecEnd);
    pXml->MoveToParent();
}
