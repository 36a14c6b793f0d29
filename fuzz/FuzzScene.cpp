// Scene readers: the lighting presets file of the scene light.

#include "fuzz/FuzzTargets.h"

#include "framework/OrlProperty.h"
#include "scene/OrlLight.h"

#include <cmath>
#include <cstdint>
#include <string>

namespace
{
bool Finite(const OrlVec3& v)
{
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}
} // namespace

void FuzzLightPresets(const std::uint8_t* pData, std::size_t nSize)
{
    const std::string strPath = FuzzInputFile("light_presets.xml", pData, nSize);
    OrlLight cLight;
    cLight.BuildLightingPresets(strPath);
    const std::vector<OrlLight::SPreset> vPresets = cLight.GetPresets();
    for (const OrlLight::SPreset& sPreset : vPresets)
    {
        FuzzCheck(Finite(sPreset.m_vecDirectionalColor) && Finite(sPreset.m_vecSky) &&
                      Finite(sPreset.m_vecHorizon) && Finite(sPreset.m_vecGround),
                  "a preset colour is not finite");
        FuzzCheck(
            std::isfinite(sPreset.m_fDirectionalIntensity) && std::isfinite(sPreset.m_fAmbientIntensity) &&
                std::isfinite(sPreset.m_fAmbientDirectionalTint) &&
                std::isfinite(sPreset.m_fAmbientSpecularScale) &&
                std::isfinite(sPreset.m_fAmbientSubsurfaceScale) &&
                std::isfinite(sPreset.m_fDirectionalAzimuth) && std::isfinite(sPreset.m_fDirectionalAltitude),
            "a preset value is not finite");
    }
    // Reading the file again gives the same presets.
    cLight.BuildLightingPresets(strPath);
    FuzzCheck(cLight.GetPresets().size() == vPresets.size(), "a second read gives another number of presets");
    // Applying a preset keeps the light's values inside their ranges. Images are not opened: the names
    // come from the input.
    for (std::size_t i = 0; i < vPresets.size() && i < 8; ++i)
    {
        if (!vPresets[i].m_strAmbientHdri.empty())
        {
            continue;
        }
        cLight.SetPreset(static_cast<int>(i));
        const float fTint =
            static_cast<float>(cLight.GetProperty("Environment:Ambient:Directional tint")->GetAsDouble());
        FuzzCheck(fTint >= 0.0f && fTint <= 1.0f, "the directional tint left its range");
        FuzzCheck(cLight.GetLightScale() >= 0.0f, "the intensity left its range");
    }
}
