#include "scene/CFan.h"

#include "scene/CWindStateMgr.h"

#include "framework/OrlPrimitives.h"
#include "framework/OrlProperty.h"

#include <algorithm>
#include <vector>

namespace
{
// "Settings:Strength", or fCurrent when the wind object has no such property.
float StrengthOf(const CFan& cFan, float fCurrent)
{
    OrlProperty* pStrength = cFan.GetProperty("Settings:Strength");
    return pStrength != nullptr ? static_cast<float>(pStrength->GetAsDouble()) : fCurrent;
}
} // namespace

float CFan::ModelHeight(const OrlBox3& cExtents)
{
    return cExtents.IsValid() ? std::max(0.0f, cExtents.m_vecMax.z) : c_fDefaultHeight;
}

void CFan::SetWindParameters(Dravolith::CWindStateMgr& cManager, const OrlBox3& cExtents)
{
    const int nMode = cManager.GetMode();
    const float fHeight = ModelHeight(cExtents);
    if (nMode >= 0 && nMode < Dravolith::CWindStateMgr::c_nModeSdk)
    {
        Dravolith::CWindStateMgr::SConfigLegacy sConfig = cManager.GetConfigLegacy();
        sConfig.GlobalHeight = fHeight;
        cManager.Configure(sConfig);
    }
    else if (nMode == Dravolith::CWindStateMgr::c_nModeSdk)
    {
        Dravolith::CWindStateMgr::SConfigSdk sConfig = cManager.GetConfigSdk();
        const float afBox[6] = {cExtents.m_vecMin.x, cExtents.m_vecMin.y, cExtents.m_vecMin.z,
                                cExtents.m_vecMax.x, cExtents.m_vecMax.y, cExtents.m_vecMax.z};
        std::copy(afBox, afBox + 6, sConfig.m_afBoundingBox);
        cManager.Configure(sConfig);
    }
    else if (nMode == Dravolith::CWindStateMgr::c_nModeVfx)
    {
        Dravolith::CWindStateMgr::SConfigVfx sConfig = cManager.GetConfigVfx();
        sConfig.GlobalHeight = fHeight;
        cManager.Configure(sConfig);
    }
    else
    {
        return;
    }
    cManager.SetStrength(StrengthOf(*this, cManager.GetStrength()));
    cManager.Tick(cManager.GetTime(), true);
}

void CFan::RecoverWindFromV8()
{
    OrlProperty* pAlgorithm = GetProperty("Settings:Algorithm");
    OrlProperty* pMode = GetProperty("Settings:Mode");
    if (pAlgorithm == nullptr || pMode == nullptr)
    {
        return;
    }
    int nMode = 0;
    switch (pAlgorithm->GetAsInt())
    {
        case 0:
        case 1:
            nMode = 2;
            break;
        case 3:
            nMode = 3;
            break;
        case 4:
            nMode = 1;
            break;
        default:
            break;
    }
    pMode->SetAsInt(nMode);
}

int CFan::GetWindAlgorithm() const
{
    OrlProperty* pMode = GetProperty("Settings:Mode");
    return pMode != nullptr ? pMode->GetAsInt() : 0;
}

void CFan::DisableRolling()
{
    m_bRollingDisabled = true;
    std::vector<OrlProperty*> vProperties;
    GetProperties(vProperties, false);
    for (OrlProperty* pProperty : vProperties)
    {
        if (pProperty != nullptr && pProperty->GetName().find("Rolling:") != std::string::npos)
            pProperty->SetGuiEditable(false);
    }
}

std::string CFan::GetAlgorithmDefine(int nMode)
{
    static const char* const s_apszModes[] = {"LEGACY_CUSTOM",  "LEGACY_BEST", "LEGACY_BETTER", "LEGACY_FAST",
                                              "LEGACY_FASTEST", "LEGACY_PALM", "SDK",           "VFX",
                                              "LUMBERYARD",     "OFF"};
    std::string strDefines;
    for (int i = 0; i < 10; ++i)
    {
        strDefines +=
            std::string("#define DV_WIND_SHADER_MODE_") + s_apszModes[i] + (i == nMode ? " 1\n" : " 0\n");
    }
    return strDefines;
}
