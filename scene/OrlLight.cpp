#include "scene/OrlLight.h"

#include "scene/CornerWidget.h"

#include "scene/CLightHost.h"

#include "framework/OrlGuidBytes.h"
#include "framework/OrlImage.h"
#include "framework/OrlMatrix.h"
#include "framework/OrlProperty.h"
#include "framework/OrlSysApp.h"
#include "framework/OrlTexture.h"
#include "framework/OrlTextureText.h"
#include "framework/OrlXMLInterface.h"
#include "geometry/CTreeGeometry.h"

#include <QCoreApplication>
#include <QThread>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdio>

const char* const OrlLight::c_strLightBufferName = "Light object";
const char* const OrlLight::c_apszTonemappers[7] = {"ACES",     "ACES (luminance)",     "Unreal", "Uncharted",
                                                    "Reinhard", "Reinhard (Luminance)", "None"};
const char* const OrlLight::c_apszTonemapDefines[7] = {
    "TONEMAP_ACES",     "TONEMAP_ACES_LUMINANCE",     "TONEMAP_UNREAL", "TONEMAP_UNCHARTED",
    "TONEMAP_REINHARD", "TONEMAP_REINHARD_LUMINANCE", "TONEMAP_NONE"};
const char* const OrlLight::c_apszShadowQuality[6] = {"Disabled",     "Low quality",       "Medium quality",
                                                      "High quality", "Very high quality", "Ultra quality"};
const int OrlLight::c_anShadowQualities[6] = {32, 1024, 2048, 4096, 8192, 16384};

namespace
{
constexpr unsigned int c_uiShadowBit = 0x800u;

// One property of the table: its name, type, range, default and whether the property bar hides it.
struct SPropertyRow
{
    const char* m_szName;
    OrlDataType m_eType;
    double m_dMin;
    double m_dMax;
    double m_dDefault;
    bool m_bHidden;
    // Enumeration names ('|'-separated) and, when given, their values.
    const char* m_szNames = nullptr;
    const char* m_szValues = nullptr;
};

constexpr double c_dMax = FLT_MAX;
constexpr double c_dNone = 0.0;

// The properties in creation order; colours give their packed default (red in the lowest byte).
const SPropertyRow c_asRowsBeforePresets[] = {
    {"Light:Type", ORL_INTEGER, 0, 2, 1, true, "Point light|Directional light|Spot light"},
    {"Icon:Scale", ORL_REAL, 0, c_dMax, 1, true},
    {"Icon:Show influence", ORL_INTEGER, 0, 2, 1, true, "Never|When selected|Always"},
    {"Icon:Attenuation segments", ORL_INTEGER, 3, 0x3fffffff, 5, true},
    {"Environment:Preset...", ORL_BOOLEAN, c_dNone, c_dNone, 0, false},
    {"Environment:Directional:Color", ORL_COLOR, c_dNone, c_dNone, 0xFFFFFFFFu, false},
    {"Environment:Directional:Intensity", ORL_REAL, 0, c_dMax, 2, false},
    {"Environment:Ambient:Type", ORL_INTEGER, 0, 1, 0, false, "3 Color|HDRI"},
    {"Environment:Ambient:Sky", ORL_COLOR, c_dNone, c_dNone, 0xFF5391D3u, false},
    {"Environment:Ambient:Horizon", ORL_COLOR, c_dNone, c_dNone, 0xFFB2E3FFu, false},
    {"Color:Ambient", ORL_COLOR, c_dNone, c_dNone, 0xFFCECECEu, true},
    {"Environment:Ambient:Ground", ORL_COLOR, c_dNone, c_dNone, 0xFF8A8570u, false},
    {"Environment:Ambient:HDRI", ORL_FILENAME, c_dNone, c_dNone, 0, false},
    {"Environment:Ambient:Intensity", ORL_REAL, 0, c_dMax, 0.4, false},
    {"Environment:Ambient:Directional tint", ORL_REAL, 0, 1, 0.25, false},
    {"Environment:Ambient:Specular scale", ORL_REAL, 0, c_dMax, 0.5, false},
    {"Environment:Ambient:Subsurface scale", ORL_REAL, 0, c_dMax, 0.25, false},
    {"Color:Specular", ORL_COLOR, c_dNone, c_dNone, 0xFFFFFFFFu, true},
    {"Rendering:Window background...", ORL_BOOLEAN, c_dNone, c_dNone, 0, false},
    {"Rendering:Tonemapper", ORL_INTEGER, 0, 6, 1, false,
     "ACES|ACES (luminance)|Unreal|Uncharted|Reinhard|Reinhard (Luminance)|None"},
    {"Rendering:Flip backside normals", ORL_BOOLEAN, c_dNone, c_dNone, 1, false},
    {"Attenuation:Constant", ORL_REAL, 1, c_dMax, 1, true},
    {"Attenuation:Linear", ORL_REAL, 0, c_dMax, 0, true},
    {"Attenuation:Quadratic", ORL_REAL, 0, c_dMax, 0, true},
    {"Spotlight:Angle", ORL_REAL, 0, 90, 45, true},
    {"Spotlight:Focus", ORL_REAL, 0, 1, 0.25, true},
    {"Ambient Occlusion:Brightness", ORL_REAL, -1, 1, 0, false},
    {"Ambient Occlusion:Contrast", ORL_REAL, -1, 1, 0, false},
    {"Ambient Occlusion:Min", ORL_REAL, 0, 1, 0.25, false},
    {"Ambient Occlusion:Max", ORL_REAL, 0, 1, 1, false},
    {"Ambient Occlusion:Quality", ORL_INTEGER, 1, 4, 2, false, "Low|Medium|High|Ultra", "1|2|3|4"},
    {"Ambient Occlusion:Ground Effect:Value", ORL_REAL, 0, 1, 0.85, false},
    {"Ambient Occlusion:Ground Effect:Distance", ORL_REAL, 0, 1, 0.15, false},
    {"Ambient Occlusion:Ground Effect:Blur", ORL_REAL, 0, 1, 0.1, false},
    {"Ambient Occlusion:Computation:Render", ORL_BOOLEAN, c_dNone, c_dNone, 0, false},
    {"Ambient Occlusion:Computation:Clear", ORL_BOOLEAN, c_dNone, c_dNone, 0, false},
    {"Shadows:Quality", ORL_INTEGER, 0, 5, 2, false,
     "Disabled|Low quality|Medium quality|High quality|Very high quality|Ultra quality"},
    {"Shadows:Bias", ORL_REAL, 0, 1, 0.5, true},
    {"Shadows:Ground weight", ORL_REAL, 0, 1, 0.3, false},
};

const SPropertyRow c_asRowsAfterPresets[] = {
    {"Commands:Copy", ORL_BOOLEAN, c_dNone, c_dNone, 0, true},
    {"Commands:Paste", ORL_BOOLEAN, c_dNone, c_dNone, 0, true},
    {"Global:Puffs:Tiny", ORL_REAL, 0, 1, 0, false},
    {"Global:Puffs:Small", ORL_REAL, 0, 1, 0, false},
    {"Global:Puffs:Medium", ORL_REAL, 0, 1, 0, false},
    {"Global:Puffs:Large", ORL_REAL, 0, 1, 0, false},
    {"Global:Puffs:Huge", ORL_REAL, 0, 1, 0, false},
    {"Global:World:Up", ORL_REAL, -1, 1, 0, false},
    {"Global:World:Projectors", ORL_REAL, 0, 1, 0, false},
    {"Global:Visualization:Show", ORL_INTEGER, 0, 2, 0, false, "Never|When Light is selected|Always"},
    {"Global:Visualization:Style", ORL_INTEGER, 0, 1, 0, false, "Some normals|All normals"},
    {"Global:Visualization:Scale", ORL_REAL, 0, c_dMax, 1, false},
    {"Global:Commands:Set all leaves to global", ORL_BOOLEAN, c_dNone, c_dNone, 0, false},
    {"Global:Commands:Set all fronds to global", ORL_BOOLEAN, c_dNone, c_dNone, 0, false},
};

const char* const c_apszButtons[] = {"Commands:Copy",
                                     "Commands:Paste",
                                     "Ambient Occlusion:Computation:Render",
                                     "Ambient Occlusion:Computation:Clear",
                                     "Rendering:Window background...",
                                     "Environment:Preset...",
                                     "Global:Commands:Set all leaves to global",
                                     "Global:Commands:Set all fronds to global"};

std::vector<std::string> Split(const char* szText)
{
    std::vector<std::string> vParts;
    std::string strPart;
    for (const char* p = szText; *p != '\0'; ++p)
    {
        if (*p == '|')
        {
            vParts.push_back(strPart);
            strPart.clear();
        }
        else
        {
            strPart += *p;
        }
    }
    vParts.push_back(strPart);
    return vParts;
}

const SPropertyRow* FindRow(const std::string& strName)
{
    for (const SPropertyRow& sRow : c_asRowsBeforePresets)
    {
        if (strName == sRow.m_szName)
        {
            return &sRow;
        }
    }
    for (const SPropertyRow& sRow : c_asRowsAfterPresets)
    {
        if (strName == sRow.m_szName)
        {
            return &sRow;
        }
    }
    return nullptr;
}

void ColorToFloats(unsigned int uiColor, float afColor[4])
{
    for (int i = 0; i < 4; ++i)
    {
        afColor[i] = static_cast<float>((uiColor >> (8 * i)) & 0xFFu) / 255.0f;
    }
}

unsigned int PackColor(const OrlVec3& vecColor)
{
    auto Byte = [](float f)
    {
        const float fClamped = std::min(std::max(f, 0.0f), 1.0f);
        return static_cast<unsigned int>(fClamped * 255.0f);
    };
    return Byte(vecColor.x) | (Byte(vecColor.y) << 8) | (Byte(vecColor.z) << 16) | 0xFF000000u;
}
} // namespace

OrlLight::OrlLight() : m_cGuiThread(std::this_thread::get_id())
{
    SetName("Light");
    CreateProperties();
}

OrlLight::~OrlLight() = default;

ORL_GUID OrlLight::GetClassID() const
{
    static const unsigned char c_aucBytes[16] = {0x0a, 0x1d, 0xc4, 0xb8, 0x21, 0x49, 0x97, 0x43,
                                                 0xbf, 0x9d, 0x19, 0x46, 0x2e, 0xe2, 0x24, 0xb0};
    return GuidFromBytes(c_aucBytes);
}

void OrlLight::CreateProperties()
{
    auto Create = [this](const SPropertyRow& sRow)
    {
        OrlProperty* pProperty = CreateProperty(sRow.m_szName, sRow.m_eType, true);
        if (pProperty == nullptr)
        {
            return;
        }
        switch (sRow.m_eType)
        {
            case ORL_INTEGER:
            {
                pProperty->SetClamp(static_cast<int>(sRow.m_dMin), static_cast<int>(sRow.m_dMax));
                if (sRow.m_szNames != nullptr)
                {
                    std::vector<int> vValues;
                    if (sRow.m_szValues != nullptr)
                    {
                        for (const std::string& strValue : Split(sRow.m_szValues))
                        {
                            vValues.push_back(std::stoi(strValue));
                        }
                    }
                    pProperty->SetEnumerationNames(Split(sRow.m_szNames), vValues);
                }
                pProperty->SetAsInt(static_cast<int>(sRow.m_dDefault));
                break;
            }
            case ORL_REAL:
                pProperty->SetClamp(static_cast<float>(sRow.m_dMin), static_cast<float>(sRow.m_dMax));
                pProperty->SetAsDouble(sRow.m_dDefault);
                break;
            case ORL_COLOR:
                pProperty->SetAsColor(static_cast<unsigned int>(sRow.m_dDefault));
                break;
            case ORL_BOOLEAN:
                pProperty->SetAsBool(sRow.m_dDefault != 0.0);
                break;
            default:
                pProperty->SetAsString(std::string());
                break;
        }
    };
    for (const SPropertyRow& sRow : c_asRowsBeforePresets)
    {
        Create(sRow);
    }
    BuildLightingPresets();
    for (const SPropertyRow& sRow : c_asRowsAfterPresets)
    {
        Create(sRow);
    }
    AddTransformProperties(false, true, false);
    OrlMatrix4 matRotation(true);
    matRotation.Rotate(OrlVec3(1.0f, 0.0f, 0.0f), 45.0f);
    SetRotation(matRotation.ConvertToAxisAngle());
    SetExtents(OrlBox3(OrlVec3(1.0f, 1.0f, 1.0f), OrlVec3(-1.0f, -1.0f, -1.0f)));
    ReadColors();
}

float OrlLight::Real(const char* szName) const
{
    OrlProperty* pProperty = GetProperty(szName);
    return pProperty != nullptr ? static_cast<float>(pProperty->GetAsDouble()) : 0.0f;
}

int OrlLight::Integer(const char* szName) const
{
    OrlProperty* pProperty = GetProperty(szName);
    return pProperty != nullptr ? pProperty->GetAsInt() : 0;
}

bool OrlLight::Changed(const char* szName) const
{
    OrlProperty* pProperty = GetProperty(szName);
    return pProperty != nullptr && pProperty->HasChanged();
}

bool OrlLight::OnGuiThread() const
{
    // The application's thread where there is one; otherwise the thread that made the light.
    if (const QCoreApplication* pApp = QCoreApplication::instance())
    {
        return QThread::currentThread() == pApp->thread();
    }
    return std::this_thread::get_id() == m_cGuiThread;
}

void OrlLight::ReadColors()
{
    auto Read = [this](const char* szName, float afColor[4])
    {
        if (OrlProperty* pProperty = GetProperty(szName))
        {
            ColorToFloats(pProperty->GetAsColor(), afColor);
        }
    };
    Read("Color:Ambient", m_afAmbient);
    Read("Environment:Directional:Color", m_afDiffuse);
    Read("Color:Specular", m_afSpecular);
}

// --- Document -----------------------------------------------------------------------------------------

void OrlLight::Save(OrlXMLInterface* pXml)
{
    if (pXml == nullptr)
    {
        return;
    }
    pXml->WriteBool("UpdatedTo9", true);
    pXml->WriteString("PresetHDRI", m_strPresetHdri);
}

void OrlLight::Load(OrlXMLInterface* pXml)
{
    if (pXml == nullptr)
    {
        return;
    }
    m_strPresetHdri = pXml->ReadString("PresetHDRI", std::string());
    if (!pXml->ReadBool("UpdatedTo9", false))
    {
        m_nPendingPresets = 2;
    }
    // The preset image is loaded by the next calculation.
    m_uiPendingReactions |= REACT_LOAD_HDRI;
    PropagateNodes();
}

// --- Calculation --------------------------------------------------------------------------------------

void OrlLight::Calculate()
{
    struct SCalculating
    {
        bool& m_bFlag;
        ~SCalculating() { m_bFlag = false; }
    } sCalculating{m_bCalculating};
    m_bCalculating = true;
    OrlLightObject::Calculate();
    ReadColors();
    unsigned int uiReactions = REACT_REDRAW;

    const int nType = Integer("Light:Type");
    for (const char* szName : {"Attenuation:Constant", "Attenuation:Linear", "Attenuation:Quadratic"})
    {
        if (OrlProperty* pProperty = GetProperty(szName))
        {
            pProperty->SetGuiEditable(nType != 1);
        }
    }
    for (const char* szName : {"Spotlight:Angle", "Spotlight:Focus"})
    {
        if (OrlProperty* pProperty = GetProperty(szName))
        {
            pProperty->SetGuiEditable(nType == 2);
        }
    }

    OrlProperty* pMin = GetProperty("Ambient Occlusion:Min");
    OrlProperty* pMax = GetProperty("Ambient Occlusion:Max");
    if (pMin != nullptr && pMax != nullptr && pMin->GetAsDouble() > pMax->GetAsDouble())
    {
        if (pMax->HasChanged())
        {
            pMin->SetAsDouble(pMax->GetAsDouble());
        }
        else
        {
            pMax->SetAsDouble(pMin->GetAsDouble());
        }
        uiReactions |= REACT_PROPERTY_BARS;
    }

    if (Changed("Shadows:Quality"))
    {
        uiReactions |= REACT_SHADOWS;
    }

    const bool bLoading = OrlSysApp::m_pOrlSysApp != nullptr && OrlSysApp::m_pOrlSysApp->IsLoading();
    const bool bHdriChanged = Changed("Environment:Ambient:HDRI");
    if (bHdriChanged)
    {
        uiReactions |= REACT_LOAD_HDRI;
        OrlProperty* pHdri = GetProperty("Environment:Ambient:HDRI");
        OrlProperty* pType = GetProperty("Environment:Ambient:Type");
        // A document being read keeps the ambient type it was saved with.
        if (!m_bApplying && !bLoading && pHdri != nullptr && pType != nullptr &&
            !pHdri->GetAsString().empty() && pType->GetAsInt() == 0)
        {
            pType->SetAsInt(1);
            if (OrlProperty* pTint = GetProperty("Environment:Ambient:Directional tint"))
            {
                pTint->SetAsDouble(0.0);
            }
            if (OrlProperty* pIntensity = GetProperty("Environment:Ambient:Intensity"))
            {
                pIntensity->SetAsDouble(1.0);
            }
            uiReactions |= REACT_PROPERTY_BARS;
        }
    }

    const int nAmbientType = Integer("Environment:Ambient:Type");
    for (const char* szName : {"Environment:Ambient:Specular scale", "Environment:Ambient:Subsurface scale",
                               "Environment:Ambient:HDRI"})
    {
        if (OrlProperty* pProperty = GetProperty(szName))
        {
            pProperty->SetGuiEditable(nAmbientType > 0);
        }
    }
    for (const char* szName :
         {"Environment:Ambient:Sky", "Environment:Ambient:Horizon", "Environment:Ambient:Ground"})
    {
        if (OrlProperty* pProperty = GetProperty(szName))
        {
            pProperty->SetGuiEditable(nAmbientType <= 0);
        }
    }

    if (Changed("Rendering:Tonemapper"))
    {
        uiReactions |= REACT_SHADERS;
    }
    if (Changed("Global:Puffs:Tiny") || Changed("Global:Puffs:Small") || Changed("Global:Puffs:Medium") ||
        Changed("Global:Puffs:Large") || Changed("Global:Puffs:Huge") || Changed("Global:World:Projectors") ||
        Changed("Global:World:Up"))
    {
        uiReactions |= REACT_GLOBAL_LIGHTING;
    }
    if (Changed("Global:Visualization:Show") || Changed("Global:Visualization:Style") ||
        Changed("Global:Visualization:Scale"))
    {
        uiReactions |= REACT_VISUALIZATION;
    }
    if (!bLoading && Changed("Ambient Occlusion:Quality"))
    {
        uiReactions |= REACT_OCCLUSION;
    }

    if (m_nPendingPresets > 0)
    {
        --m_nPendingPresets;
        if (!m_vPresets.empty())
        {
            // Its image and background follow with the reactions below.
            ApplyPresetValues(0);
            uiReactions |= REACT_LOAD_HDRI | REACT_BACKGROUND;
        }
    }

    if (OnGuiThread())
    {
        React(uiReactions | m_uiPendingReactions);
        m_uiPendingReactions = 0;
    }
    else
    {
        m_uiPendingReactions |= uiReactions;
    }
}

void OrlLight::React(unsigned int uiReactions)
{
    OrlSysApp* pApp = OrlSysApp::m_pOrlSysApp;
    if ((uiReactions & REACT_PROPERTY_BARS) != 0 && pApp != nullptr)
    {
        pApp->RedrawPropertyBars(false, false);
    }
    if ((uiReactions & REACT_SHADOWS) != 0 && m_pHost != nullptr)
    {
        const unsigned int uiFlags = m_pHost->GetLightDrawFlags();
        m_pHost->SetLightDrawFlags(Integer("Shadows:Quality") != 0 ? (uiFlags | c_uiShadowBit)
                                                                   : (uiFlags & ~c_uiShadowBit));
        m_pHost->RebuildShadowBuffers();
    }
    if ((uiReactions & REACT_LOAD_HDRI) != 0)
    {
        LoadHDRI();
    }
    if ((uiReactions & REACT_SHADERS) != 0 && m_pHost != nullptr)
    {
        m_pHost->ReloadShaders();
    }
    if ((uiReactions & REACT_GLOBAL_LIGHTING) != 0)
    {
        ComputeGlobalLighting();
    }
    if ((uiReactions & REACT_VISUALIZATION) != 0)
    {
        ChangeGlobalLightingVisualization();
    }
    if ((uiReactions & REACT_OCCLUSION) != 0 && m_pHost != nullptr)
    {
        m_pHost->RequestAmbientOcclusion();
    }
    if ((uiReactions & REACT_BACKGROUND) != 0 && m_pHost != nullptr)
    {
        m_pHost->ForceAmbientBackground();
    }
    if ((uiReactions & REACT_REDRAW) != 0 && m_pHost != nullptr)
    {
        m_pHost->RedrawLightWindows();
    }
}

void OrlLight::RunPendingWork()
{
    if (!OnGuiThread())
    {
        return;
    }
    CalculateIfDirty();
    const unsigned int uiReactions = m_uiPendingReactions;
    m_uiPendingReactions = 0;
    if (uiReactions != 0)
    {
        React(uiReactions);
    }
}

// --- Values -------------------------------------------------------------------------------------------

float OrlLight::GetLightScale()
{
    OrlProperty* pProperty = GetProperty("Environment:Directional:Intensity");
    if (pProperty == nullptr)
    {
        return 0.0f;
    }
    const float fValue = static_cast<float>(pProperty->GetAsDouble());
    float fMin = 0.0f;
    float fMax = FLT_MAX;
    pProperty->GetClamp(fMin, fMax);
    return std::min(std::max(fValue, fMin), fMax);
}

void OrlLight::SetShadowQuality(int i)
{
    if (OrlProperty* pProperty = GetProperty("Shadows:Quality"))
    {
        pProperty->SetAsInt(i);
    }
}

int OrlLight::GetShadowResolution()
{
    const int i = Integer("Shadows:Quality");
    return i >= 0 && i <= 5 ? c_anShadowQualities[i] : c_anShadowQualities[0];
}

int OrlLight::GetTonemap()
{
    return Integer("Rendering:Tonemapper");
}

const char* OrlLight::GetTonemapDefine()
{
    const int i = GetTonemap();
    return c_apszTonemapDefines[i >= 0 && i < 7 ? i : 1];
}

int OrlLight::GetAoQuality()
{
    return Integer("Ambient Occlusion:Quality");
}

void OrlLight::GetAoValues(float afValues[4])
{
    const float c = Real("Ambient Occlusion:Contrast");
    afValues[0] = Real("Ambient Occlusion:Brightness");
    afValues[1] = c < 0.0f ? c + 1.0f : 4.0f * c + 1.0f;
    afValues[2] = Real("Ambient Occlusion:Min");
    afValues[3] = Real("Ambient Occlusion:Max");
}

void OrlLight::GetGroundEffectValues(float afValues[4], const OrlBox3& cModelExtents)
{
    const OrlVec3 vecSize = cModelExtents.Dimensions();
    const float fHalfSize = 0.5f * std::max({vecSize.x, vecSize.y, vecSize.z});
    if (!cModelExtents.IsValid() || !(fHalfSize > 0.0f))
    {
        afValues[0] = 1.0f;
        afValues[1] = FLT_MAX;
        afValues[2] = 0.0f;
        afValues[3] = 1.0f;
        return;
    }
    const float fBlur = Real("Ambient Occlusion:Ground Effect:Blur");
    afValues[0] = Real("Ambient Occlusion:Ground Effect:Value");
    afValues[1] = cModelExtents.m_vecMax.z;
    afValues[2] = (Real("Ambient Occlusion:Ground Effect:Distance") - fBlur) * fHalfSize;
    // A blur of 0 would make a step: keep a sliver of range so heights stay numbers.
    afValues[3] = std::max(2.0f * fBlur * fHalfSize, 1e-6f * fHalfSize);
}

void OrlLight::GetGroundEffectValues(float afValues[4])
{
    GetGroundEffectValues(afValues, m_pHost != nullptr ? m_pHost->GetLightModelExtents() : OrlBox3());
}

void OrlLight::StoreExportValues(CTreeGeometry& cGeometry)
{
    GetAoValues(cGeometry.m_afAmbientOcclusion);
    GetGroundEffectValues(cGeometry.m_afGroundEffect, cGeometry.GetChunkExtents());
}

// --- Global lighting ----------------------------------------------------------------------------------

void OrlLight::ComputeGlobalLighting()
{
    if (m_pHost == nullptr)
    {
        return;
    }
    float afValues[CLightHost::c_nLightingValues] = {};
    m_pHost->GetLightingRecord(afValues);
    const char* const apszPuffs[5] = {"Global:Puffs:Tiny", "Global:Puffs:Small", "Global:Puffs:Medium",
                                      "Global:Puffs:Large", "Global:Puffs:Huge"};
    for (int i = 0; i < 5; ++i)
    {
        afValues[1 + i] = Real(apszPuffs[i]);
    }
    afValues[6] = m_pHost->GetLightProjectorCount() > 0 ? Real("Global:World:Projectors") : 0.0f;
    afValues[7] = Real("Global:World:Up");
    afValues[9] = 1.0f;
    afValues[10] = 1.0f;
    afValues[11] = 1.0f;
    m_pHost->ComputeLightingRecord(afValues);
}

void OrlLight::ChangeGlobalLightingVisualization()
{
    if (m_pHost == nullptr)
    {
        return;
    }
    float afValues[CLightHost::c_nLightingValues] = {};
    m_pHost->GetLightingRecord(afValues);
    afValues[13] = static_cast<float>(Integer("Global:Visualization:Show"));
    afValues[12] = Integer("Global:Visualization:Style") == 1 ? 1.0f : 10.0f;
    afValues[14] = Real("Global:Visualization:Scale");
    m_pHost->SetLightingRecord(afValues);
}

// --- Presets ------------------------------------------------------------------------------------------

void OrlLight::ApplyPresetValues(int i)
{
    const SPreset sPreset = m_vPresets[static_cast<std::size_t>(i)];
    auto SetColor = [this](const char* szName, const OrlVec3& vecColor)
    {
        if (OrlProperty* pProperty = GetProperty(szName))
        {
            pProperty->SetAsColor(PackColor(vecColor));
        }
    };
    auto SetReal = [this](const char* szName, float fValue)
    {
        if (OrlProperty* pProperty = GetProperty(szName))
        {
            pProperty->SetAsDouble(fValue);
        }
    };
    SetColor("Environment:Directional:Color", sPreset.m_vecDirectionalColor);
    SetReal("Environment:Directional:Intensity", sPreset.m_fDirectionalIntensity);
    SetColor("Environment:Ambient:Sky", sPreset.m_vecSky);
    SetColor("Environment:Ambient:Horizon", sPreset.m_vecHorizon);
    SetColor("Environment:Ambient:Ground", sPreset.m_vecGround);
    SetReal("Environment:Ambient:Intensity", sPreset.m_fAmbientIntensity);
    SetReal("Environment:Ambient:Directional tint", sPreset.m_fAmbientDirectionalTint);
    SetReal("Environment:Ambient:Specular scale", sPreset.m_fAmbientSpecularScale);
    SetReal("Environment:Ambient:Subsurface scale", sPreset.m_fAmbientSubsurfaceScale);
    if (OrlProperty* pType = GetProperty("Environment:Ambient:Type"))
    {
        pType->SetAsInt(sPreset.m_strAmbientHdri.empty() ? 0 : 1);
    }
    if (OrlProperty* pHdri = GetProperty("Environment:Ambient:HDRI"))
    {
        // Marked changed even when it was empty already, so that the preset's image is loaded.
        pHdri->SetAsString(std::string());
    }
    m_strPresetHdri = sPreset.m_strAmbientHdri;
    ReadColors();
}

void OrlLight::HandlePresetChange(int i)
{
    if (i < 0 || i >= static_cast<int>(m_vPresets.size()))
    {
        return;
    }
    const bool bWasApplying = m_bApplying;
    m_bApplying = true;
    ApplyPresetValues(i);
    // The preset's sun turns the light, so the direct light and the shadow map both come from it.
    const SPreset& sPreset = m_vPresets[static_cast<std::size_t>(i)];
    if (std::isfinite(sPreset.m_fDirectionalAzimuth) && std::isfinite(sPreset.m_fDirectionalAltitude))
    {
        SetRotation(SunRotation(sPreset.m_fDirectionalAzimuth, sPreset.m_fDirectionalAltitude));
    }
    // The calculation runs while the flag is on: the emptied name loads the preset's image and does not
    // switch the ambient type.
    GetProperty("Environment:Directional:Color")->GetAsColor();
    m_bApplying = bWasApplying;
    if (m_pHost != nullptr && OnGuiThread())
    {
        m_pHost->ForceAmbientBackground();
    }
}

OrlVec4 OrlLight::SunRotation(float fAzimuth, float fAltitude)
{
    constexpr float c_fDegrees = 57.29577951f;
    OrlMatrix4 matRotation(true);
    matRotation.Rotate(OrlVec3(0.0f, 0.0f, 1.0f), fAzimuth * c_fDegrees);
    matRotation.Rotate(OrlVec3(1.0f, 0.0f, 0.0f), 90.0f - fAltitude * c_fDegrees);
    return matRotation.ConvertToAxisAngle();
}

// --- Copy buffer --------------------------------------------------------------------------------------

void OrlLight::Copy()
{
    if (m_pHost != nullptr)
    {
        m_pHost->CopyToBuffer(c_strLightBufferName, *this);
    }
    if (OrlSysApp::m_pOrlSysApp != nullptr)
    {
        OrlSysApp::m_pOrlSysApp->RedrawPropertyBars(true, false);
    }
}

void OrlLight::Paste()
{
    if (m_pHost == nullptr || !m_pHost->CanPasteBuffer(c_strLightBufferName))
    {
        return;
    }
    if (OrlSysApp::m_pOrlSysApp != nullptr)
    {
        OrlSysApp::m_pOrlSysApp->AddToUndoBuffer(this, "light object paste", false);
    }
    m_bApplying = true;
    m_pHost->PasteFromBuffer(*this);
    GetLightScale();
    m_bApplying = false;
    if (OrlSysApp::m_pOrlSysApp != nullptr)
    {
        OrlSysApp::m_pOrlSysApp->RedrawPropertyBars(true, false);
    }
}

// --- Property-bar hooks -------------------------------------------------------------------------------

bool OrlLight::IsPropertyButton(OrlProperty* pProperty) const
{
    if (pProperty == nullptr)
    {
        return false;
    }
    const std::string strName = pProperty->GetName();
    for (const char* szButton : c_apszButtons)
    {
        if (strName == szButton)
        {
            return true;
        }
    }
    return OrlLightObject::IsPropertyButton(pProperty);
}

bool OrlLight::IsPropertyVisible(OrlProperty* pProperty) const
{
    if (pProperty == nullptr)
    {
        return false;
    }
    const std::string strName = pProperty->GetName();
    if (strName == "Commands:Paste")
    {
        pProperty->SetGuiEditable(m_pHost != nullptr && m_pHost->CanPasteBuffer(c_strLightBufferName));
    }
    else if (strName == "Global:World:Projectors")
    {
        pProperty->SetGuiEditable(m_pHost != nullptr && m_pHost->GetLightProjectorCount() > 0);
    }
    if (strName.find("Transform:") != std::string::npos)
    {
        return false;
    }
    const SPropertyRow* pRow = FindRow(strName);
    return pRow == nullptr || !pRow->m_bHidden;
}

void OrlLight::GetFilterGroups(std::vector<std::pair<std::string, std::string>>& vGroups) const
{
    vGroups.clear();
    vGroups.emplace_back("Environment", "Environment:|Rendering:");
    vGroups.emplace_back("Global", "Global:");
    vGroups.emplace_back("AO", "Ambient Occlusion:");
    vGroups.emplace_back("Shadows", "Shadows:");
}

std::string OrlLight::GetPropertyFilenameFilter(OrlProperty* pProperty) const
{
    if (pProperty != nullptr && pProperty->GetName() == "Environment:Ambient:HDRI")
    {
        return OrlImage::GetQtFilenameFilters();
    }
    return OrlLightObject::GetPropertyFilenameFilter(pProperty);
}

std::string OrlLight::GetPropertyDescription(const OrlProperty* pProperty) const
{
    static const std::pair<const char*, const char*> c_asDescriptions[] = {
        {"Light:Type", "Type of light: point, directional, or spot"},
        {"Icon:Show influence", "Show the extents of the influence of this light when attenuated"},
        {"Color:Ambient", "Ambient color of the light; unaffected by light direction"},
        {"Environment:Directional:Color", "Diffuse color of the light; affected by light direction"},
        {"Color:Specular", "Specular color of the light; shiny component"},
        {"Attenuation:Linear", "Attenuation (dimming) due to distance; dims linearly"},
        {"Attenuation:Quadratic", "Attenuation (dimming) due to distance squared; dims exponentially"},
        {"Spotlight:Angle", "Angle of the spot light, higher yields wider lighting"},
        {"Spotlight:Focus", "Softens the edges of the spotlight; higher is softer"},
        {"Attenuation:Constant",
         "Overall dimming effect; to higher the number, the dimmer the light becomes"},
    };
    if (pProperty != nullptr)
    {
        const std::string strName = pProperty->GetName();
        for (const auto& sEntry : c_asDescriptions)
        {
            if (strName == sEntry.first)
            {
                return sEntry.second;
            }
        }
    }
    return OrlLightObject::GetPropertyDescription(pProperty);
}

void OrlLight::Select(bool bSelect)
{
    if (bSelect && OrlSysApp::m_pOrlSysApp != nullptr)
    {
        OrlSysApp::m_pOrlSysApp->ForceGeneratorEditing();
    }
    OrlLightObject::Select(bSelect);
}

void OrlLight::ButtonPressed(OrlProperty* pProperty)
{
    if (pProperty == nullptr)
    {
        return;
    }
    const std::string strName = pProperty->GetName();
    if (strName == "Commands:Copy")
    {
        Copy();
    }
    else if (strName == "Commands:Paste")
    {
        Paste();
    }
    else if (strName == "Ambient Occlusion:Computation:Render")
    {
        if (m_pHost != nullptr)
        {
            m_pHost->RequestAmbientOcclusion();
        }
    }
    else if (strName == "Ambient Occlusion:Computation:Clear")
    {
        if (m_pHost != nullptr)
        {
            m_pHost->ClearAmbientOcclusion();
        }
    }
    else if (strName == "Rendering:Window background...")
    {
        ShowBackgroundMenu();
    }
    else if (strName == "Environment:Preset...")
    {
        ShowPresetMenu();
    }
    else if (strName == "Global:Commands:Set all leaves to global")
    {
        if (m_pHost != nullptr && m_pHost->HasLightWindow())
        {
            m_pHost->SetLightGeneratorsToGlobal(true, false);
        }
    }
    else if (strName == "Global:Commands:Set all fronds to global")
    {
        if (m_pHost != nullptr && m_pHost->HasLightWindow())
        {
            m_pHost->SetLightGeneratorsToGlobal(false, true);
        }
    }
    else
    {
        OrlLightObject::ButtonPressed(pProperty);
    }
}

void OrlLight::ShowBackgroundMenu()
{
    if (m_pHost == nullptr || !m_pHost->HasLightWindow())
    {
        return;
    }
    OrlProperty* pHdri = GetProperty("Environment:Ambient:HDRI");
    const std::string strHdri = pHdri != nullptr ? pHdri->GetAsString() : std::string();
    std::FILE* pFile = strHdri.empty() ? nullptr : std::fopen(strHdri.c_str(), "rb");
    const bool bExists = pFile != nullptr;
    if (pFile != nullptr)
    {
        std::fclose(pFile);
    }
    const bool bHdri = !strHdri.empty() && HasEnvironment() && bExists;
    const int nChoice = m_pHost->ShowLightMenu({"Ambient", "HDRI", std::string(), "Go to window settings..."},
                                               {true, bHdri, true, true});
    if (nChoice == 0)
    {
        m_pHost->SetWindowBackground(0, std::string());
    }
    else if (nChoice == 1 && bHdri)
    {
        m_pHost->SetWindowBackground(5, strHdri);
    }
    else if (nChoice == 3)
    {
        m_pHost->ShowWindowSettings();
    }
}

void OrlLight::ShowPresetMenu()
{
    if (m_pHost == nullptr || m_vPresets.empty())
    {
        return;
    }
    std::vector<std::string> vNames;
    for (const SPreset& sPreset : m_vPresets)
    {
        vNames.push_back(sPreset.m_strName);
    }
    const int nChoice = m_pHost->ShowLightMenu(vNames, std::vector<bool>(vNames.size(), true));
    if (nChoice < 0 || nChoice >= static_cast<int>(m_vPresets.size()))
    {
        return;
    }
    if (OrlSysApp::m_pOrlSysApp != nullptr)
    {
        OrlSysApp::m_pOrlSysApp->AddToUndoBuffer(this, "lighting preset", false);
    }
    HandlePresetChange(nChoice);
}

// --- Attenuation --------------------------------------------------------------------------------------

float OrlLight::ComputeAttenuation(const OrlVec3& vecOffset)
{
    const float d =
        std::sqrt(vecOffset.x * vecOffset.x + vecOffset.y * vecOffset.y + vecOffset.z * vecOffset.z);
    const float fSum =
        Real("Attenuation:Constant") + Real("Attenuation:Linear") * d + Real("Attenuation:Quadratic") * d * d;
    return fSum == 0.0f ? 1.0f : 1.0f / fSum;
}

float OrlLight::ComputeReverseAttenuation(float fValue)
{
    const float fLimit = m_fInfluenceLimit;
    if (!(Real("Attenuation:Linear") > 0.0f) && !(Real("Attenuation:Quadratic") > 0.0f))
    {
        return fLimit;
    }
    auto At = [this](float fDistance) { return ComputeAttenuation(OrlVec3(fDistance, 0.0f, 0.0f)); };
    float fLo = 0.0f;
    float fHi = fLimit;
    for (int nRound = 0; nRound < 10; ++nRound)
    {
        float fNewLo = fLo;
        float fNewHi = fHi;
        float fBestBelow = FLT_MAX;
        float fBestAbove = FLT_MAX;
        for (int k = 0; k < 20; ++k)
        {
            const float fDistance = fLo + static_cast<float>(k) * (fHi - fLo) / 20.0f;
            const float fAttenuation = At(fDistance);
            const float fGap = std::fabs(fAttenuation - fValue);
            if (fAttenuation < fValue)
            {
                if (fGap < fBestBelow)
                {
                    fBestBelow = fGap;
                    fNewHi = fDistance;
                }
            }
            else if (fGap < fBestAbove)
            {
                fBestAbove = fGap;
                fNewLo = fDistance;
            }
        }
        fLo = fNewLo;
        fHi = fNewHi;
    }
    const float fAnswer = std::fabs(At(fHi) - fValue) < std::fabs(At(fLo) - fValue) ? fHi : fLo;
    return std::min(fAnswer, fLimit);
}

std::string OrlLight::OverlayLabel()
{
    char szLabel[64];
    std::snprintf(szLabel, sizeof(szLabel), "%.2f",
                  static_cast<double>(Real("Environment:Directional:Intensity")));
    return szLabel;
}

int OrlLight::OverlaySize()
{
    return CornerWidgetSize();
}
