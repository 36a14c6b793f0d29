#include "assets/SGenerateMap.h"

#include "framework/CSplineProperty.h"
#include "framework/OrlConsole.h"
#include "framework/OrlXMLInterface.h"

#include <array>
#include <cstdio>

namespace
{
std::string ColorText(std::uint32_t uiColor)
{
    char acText[16];
    std::snprintf(acText, sizeof(acText), "%x", uiColor);
    return acText;
}

std::uint32_t ReadColor(OrlXMLInterface* pXml, const char* szName, std::uint32_t uiDefault)
{
    return ColorFromString(pXml->ReadStringAttribute(szName, ColorText(uiDefault)));
}

void SaveSource(OrlXMLInterface* pXml, std::uint32_t uiLow, std::uint32_t uiHigh,
                const OrlBezierSpline& cSpline)
{
    pXml->WriteStringAttribute("ColorLow", ColorText(uiLow));
    pXml->WriteStringAttribute("ColorHigh", ColorText(uiHigh));
    if (pXml->AddAndMoveToChildNode("Spline"))
    {
        CSplineProperty::SaveSpline(pXml, &cSpline);
        pXml->MoveToParent();
    }
}

void LoadColorsAndSpline(OrlXMLInterface* pXml, std::uint32_t& uiLow, std::uint32_t& uiHigh,
                         OrlBezierSpline& cSpline, const char* szOwner)
{
    uiLow = ReadColor(pXml, "ColorLow", uiLow);
    uiHigh = ReadColor(pXml, "ColorHigh", uiHigh);
    if (pXml->MoveToChildNode("Spline"))
    {
        CSplineProperty::LoadSpline(pXml, &cSpline, szOwner);
        pXml->MoveToParent();
    }
}
} // namespace

const std::string& GetMapName(EMapLayer eLayer)
{
    static const std::array<std::string, MAP_COUNT> c_aNames = {
        "Color",           "Opacity",          "Normal", "Gloss",  "Specular", "Metallic",
        "SubsurfaceColor", "SubsurfaceAmount", "AO",     "Height", "Custom",   "Custom2"};
    return c_aNames[static_cast<size_t>(eLayer)];
}

const std::string& GetMapSourceName(EMapSource eSource)
{
    static const std::array<std::string, MAP_SOURCE_COUNT> c_aNames = {"RGB",  "Red",   "Green",
                                                                       "Blue", "Alpha", "Luminance"};
    return c_aNames[static_cast<size_t>(eSource)];
}

std::uint32_t ColorFromString(const std::string& strText)
{
    std::uint32_t uiValue = 0;
    for (const char c : strText)
    {
        std::uint32_t uiDigit = 0;
        if (c >= '0' && c <= '9')
            uiDigit = static_cast<std::uint32_t>(c - '0');
        else if (c >= 'a' && c <= 'f')
            uiDigit = static_cast<std::uint32_t>(c - 'a' + 10);
        else if (c >= 'A' && c <= 'F')
            uiDigit = static_cast<std::uint32_t>(c - 'A' + 10);
        uiValue = (uiValue << 4) + uiDigit;
    }
    return uiValue;
}

SGenerateMap::SGenerateMap()
{
    m_cFileSpline.SelectPreset(OrlBezierSpline::PRESET_LINEAR_GROWTH);
    m_cLinearSpline.SelectPreset(OrlBezierSpline::PRESET_S_CURVE);
    m_cRadialSpline.SelectPreset(OrlBezierSpline::PRESET_S_CURVE);
    m_cNoiseSpline.SelectPreset(OrlBezierSpline::PRESET_S_CURVE);
}

void SGenerateMap::Save(OrlXMLInterface* pXml) const
{
    if (!pXml->AddAndMoveToChildNode("Generate"))
        return;
    pXml->WriteIntAttribute("Type", m_nType);

    if (pXml->AddAndMoveToChildNode("File"))
    {
        pXml->WriteFloatAttribute("Remap", m_fFileRemap);
        SaveSource(pXml, m_uiFileColorLow, m_uiFileColorHigh, m_cFileSpline);
        pXml->MoveToParent();
    }
    if (pXml->AddAndMoveToChildNode("Linear"))
    {
        pXml->WriteFloatAttribute("CenterX", m_vecLinearCenter.x);
        pXml->WriteFloatAttribute("CenterY", m_vecLinearCenter.y);
        pXml->WriteFloatAttribute("Distance", m_fLinearDistance);
        pXml->WriteFloatAttribute("Angle", m_fLinearAngle);
        SaveSource(pXml, m_uiLinearColorLow, m_uiLinearColorHigh, m_cLinearSpline);
        pXml->MoveToParent();
    }
    if (pXml->AddAndMoveToChildNode("Radial"))
    {
        pXml->WriteFloatAttribute("CenterX", m_vecRadialCenter.x);
        pXml->WriteFloatAttribute("CenterY", m_vecRadialCenter.y);
        pXml->WriteFloatAttribute("Distance", m_fRadialDistance);
        SaveSource(pXml, m_uiRadialColorLow, m_uiRadialColorHigh, m_cRadialSpline);
        pXml->MoveToParent();
    }
    if (pXml->AddAndMoveToChildNode("Noise"))
    {
        pXml->WriteFloatAttribute("CenterX", m_vecNoiseCenter.x);
        pXml->WriteFloatAttribute("CenterY", m_vecNoiseCenter.y);
        pXml->WriteFloatAttribute("Scale", m_fNoiseScale);
        pXml->WriteIntAttribute("Seed", m_nNoiseSeed);
        SaveSource(pXml, m_uiNoiseColorLow, m_uiNoiseColorHigh, m_cNoiseSpline);
        pXml->MoveToParent();
    }
    pXml->MoveToParent();
}

void SGenerateMap::Load(OrlXMLInterface* pXml, const std::string& strOwner)
{
    if (!pXml->MoveToChildNode("Generate"))
        return;
    const int nType = pXml->ReadIntAttribute("Type", m_nType);
    if (nType >= TYPE_FILE && nType <= TYPE_NOISE)
        m_nType = nType;
    else
        OrlWarning("Assets : The generated-map type %d of %s is not one of 0 (file) to 3 (noise); type %d is "
                   "kept.\n",
                   nType, strOwner.c_str(), m_nType);
    if (pXml->MoveToChildNode("File"))
    {
        m_fFileRemap = pXml->ReadFloatAttribute("Remap", m_fFileRemap);
        LoadColorsAndSpline(pXml, m_uiFileColorLow, m_uiFileColorHigh, m_cFileSpline, "file curve");
        pXml->MoveToParent();
    }
    if (pXml->MoveToChildNode("Linear"))
    {
        m_vecLinearCenter.x = pXml->ReadFloatAttribute("CenterX", m_vecLinearCenter.x);
        m_vecLinearCenter.y = pXml->ReadFloatAttribute("CenterY", m_vecLinearCenter.y);
        m_fLinearDistance = pXml->ReadFloatAttribute("Distance", m_fLinearDistance);
        m_fLinearAngle = pXml->ReadFloatAttribute("Angle", m_fLinearAngle);
        LoadColorsAndSpline(pXml, m_uiLinearColorLow, m_uiLinearColorHigh, m_cLinearSpline, "linear curve");
        pXml->MoveToParent();
    }
    if (pXml->MoveToChildNode("Radial"))
    {
        m_vecRadialCenter.x = pXml->ReadFloatAttribute("CenterX", m_vecRadialCenter.x);
        m_vecRadialCenter.y = pXml->ReadFloatAttribute("CenterY", m_vecRadialCenter.y);
        m_fRadialDistance = pXml->ReadFloatAttribute("Distance", m_fRadialDistance);
        LoadColorsAndSpline(pXml, m_uiRadialColorLow, m_uiRadialColorHigh, m_cRadialSpline, "radial curve");
        pXml->MoveToParent();
    }
    if (pXml->MoveToChildNode("Noise"))
    {
        m_vecNoiseCenter.x = pXml->ReadFloatAttribute("CenterX", m_vecNoiseCenter.x);
        m_vecNoiseCenter.y = pXml->ReadFloatAttribute("CenterY", m_vecNoiseCenter.y);
        m_fNoiseScale = pXml->ReadFloatAttribute("Scale", m_fNoiseScale);
        m_nNoiseSeed = pXml->ReadIntAttribute("Seed", m_nNoiseSeed);
        LoadColorsAndSpline(pXml, m_uiNoiseColorLow, m_uiNoiseColorHigh, m_cNoiseSpline, "noise curve");
        pXml->MoveToParent();
    }
    pXml->MoveToParent();
}
