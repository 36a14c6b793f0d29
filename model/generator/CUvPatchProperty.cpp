/*
 * Stores the area and placement of a texture patch, and turns each change made through the setter
 * or Load into a change of the property's Real value. Both store first and jog last, because the
 * jog reads the value back and may start a computation that uses the settings. The label is built
 * on request from the current settings and the model's UV areas.
 */
#include "model/generator/CUvPatchProperty.h"

#include "assets/CAssets.h"
#include "framework/OrlXMLInterface.h"
#include "model/generator/CGenerator.h"
#include "model/tree/CTreeModel.h"

#include <vector>

CUvPatchProperty::CUvPatchProperty(const std::string& strName, OrlPropertyContainer* pContainer)
    : OrlProperty(strName, pContainer, ORL_REAL, true)
{
}

CUvPatchProperty::~CUvPatchProperty() = default;

void CUvPatchProperty::SetVSetting(ESetting eSetting)
{
    m_eVSetting = eSetting;
    JogProperty();
}

void CUvPatchProperty::JogProperty()
{
    // Above 0 goes to 0, the rest to 1, so the written value differs from the one just read; from
    // 0, two jogs give 1 and then 0.
    SetAsDouble(GetAsDouble() > 0.0 ? 0.0 : 1.0);
    static_cast<void>(GetAsDouble());
}

void CUvPatchProperty::Save(OrlXMLInterface* pXml) const
{
    if (pXml == nullptr)
        return;
    pXml->WriteInt("m_eVSetting", static_cast<int>(m_eVSetting));
    pXml->WriteInt("m_nAreaIndex", m_nAreaIndex);
}

void CUvPatchProperty::Load(OrlXMLInterface* pXml)
{
    if (pXml == nullptr)
        return;
    const auto ReadChecked = [&](const char* szChild, int nDefault)
    {
        bool bDamaged = false;
        const int nValue = pXml->ReadInt(szChild, nDefault, bDamaged);
        if (!bDamaged)
            return nValue;
        pXml->WarnDamagedValue("Property [" + GetName() + "] has \"" + pXml->ReadString(szChild, "") +
                               "\" as " + szChild + ", which is not a whole number; " +
                               std::to_string(nDefault) + " was used.\n");
        return nDefault;
    };
    m_eVSetting = static_cast<ESetting>(ReadChecked("m_eVSetting", ANYWHERE));
    m_nAreaIndex = ReadChecked("m_nAreaIndex", c_nNoArea);
    JogProperty();
}

std::string CUvPatchProperty::GetDisplayName() const
{
    const std::string strDisplay = OrlProperty::GetDisplayName();
    // The last colon counts: with area -10 and FIRST, "A:B:x" becomes "A:B:[Whole map, First]
    // ..."; a name without a colon is returned unchanged.
    const std::size_t uiColon = strDisplay.rfind(':');
    if (uiColon == std::string::npos)
        return strDisplay;
    std::string strSummary = "[";
    if (m_nAreaIndex == c_nNoArea)
    {
        strSummary += "Whole map, ";
    }
    else if (m_nAreaIndex >= 0)
    {
        const auto* pGenerator = dynamic_cast<const CGenerator*>(GetContainer());
        CTreeModel* pModel = pGenerator != nullptr ? pGenerator->GetModel() : nullptr;
        if (pModel != nullptr)
        {
            std::vector<SUVArea> vAreas;
            pModel->GetAssets()->GetAllMaterialAssignedUVAreas(m_nMaterial, 0, vAreas);
            // An index past the list adds no name: 2 with two areas leaves only the placement.
            if (static_cast<std::size_t>(m_nAreaIndex) < vAreas.size())
                strSummary += vAreas[static_cast<std::size_t>(m_nAreaIndex)].m_strName + ", ";
        }
    }
    if (m_eVSetting == ANYWHERE)
        strSummary += "Anywhere";
    else if (m_eVSetting == FIRST)
        strSummary += "First";
    strSummary += "] ...";
    return strDisplay.substr(0, uiColon + 1) + strSummary;
}
