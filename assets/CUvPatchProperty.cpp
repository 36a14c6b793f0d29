/*
 * Stores the two integers of a patch property in XML and reads them back; SavePatch and LoadPatch
 * must use the same names, and both do nothing when given a null interface.
 */
#include "assets/CUvPatchProperty.h"

#include "framework/OrlXMLInterface.h"

CUvPatchProperty::CUvPatchProperty(const std::string& strName, OrlPropertyContainer* pContainer)
    : OrlProperty(strName, pContainer, ORL_REAL, true)
{
}

void CUvPatchProperty::SavePatch(OrlXMLInterface* pXml) const
{
    if (pXml == nullptr)
        return;
    pXml->WriteInt("m_eVSetting", m_eVSetting);
    pXml->WriteInt("m_nAreaIndex", m_nAreaIndex);
}

void CUvPatchProperty::LoadPatch(OrlXMLInterface* pXml)
{
    if (pXml == nullptr)
        return;
    m_eVSetting = pXml->ReadInt("m_eVSetting", m_eVSetting);
    m_nAreaIndex = pXml->ReadInt("m_nAreaIndex", m_nAreaIndex);
}
