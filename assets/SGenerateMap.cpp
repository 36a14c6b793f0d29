/*
 * Converts the map settings to and from XML and supplies the fixed layer and channel names. Save
 * and Load walk the same template, handing it a writer or a reader, so the element names,
 * attribute names and their order are stated once for both directions. Colours travel as
 * hexadecimal text and each curve as a child element. The functions share one XML cursor: whoever
 * enters an element steps back out of it, because the next value is written to or read from
 * wherever the cursor stands.
 */
#include "assets/SGenerateMap.h"

#include "framework/CSplineProperty.h"
#include "framework/OrlConsole.h"
#include "framework/OrlXMLInterface.h"

#include <array>
#include <cstdio>

namespace
{
// Leading zeros are dropped: 0x00FF0000 becomes "ff0000", which ColorFromString turns back into
// the same number. A 32-bit value needs at most eight digits and the terminator, so it fits the
// buffer.
std::string ColorText(std::uint32_t uiColor)
{
    char acText[16];
    std::snprintf(acText, sizeof(acText), "%x", uiColor);
    return acText;
}

std::uint32_t ReadColor(OrlXMLInterface* pXml, const char* szName, std::uint32_t uiDefault)
{
    // The default makes the trip through text and back without loss, so an absent attribute yields
    // uiDefault exactly.
    return ColorFromString(pXml->ReadStringAttribute(szName, ColorText(uiDefault)));
}

void SaveSource(OrlXMLInterface* pXml, std::uint32_t uiLow, std::uint32_t uiHigh,
                const OrlBezierSpline& cSpline)
{
    pXml->WriteStringAttribute("ColorLow", ColorText(uiLow));
    pXml->WriteStringAttribute("ColorHigh", ColorText(uiHigh));
    // The step back belongs inside the branch: if the child could not be made, the cursor has not
    // moved, and MoveToParent would leave the source's own element too early.
    if (pXml->AddAndMoveToChildNode("Spline"))
    {
        CSplineProperty::SaveSpline(pXml, &cSpline);
        pXml->MoveToParent();
    }
}

void LoadColorsAndSpline(OrlXMLInterface* pXml, std::uint32_t& uiLow, std::uint32_t& uiHigh,
                         OrlBezierSpline& cSpline, const char* szOwner)
{
    // Each reference is both the default and the result. A file without a "Spline" child leaves
    // the curve as it is, for example at the constructor's preset.
    uiLow = ReadColor(pXml, "ColorLow", uiLow);
    uiHigh = ReadColor(pXml, "ColorHigh", uiHigh);
    if (pXml->MoveToChildNode("Spline"))
    {
        CSplineProperty::LoadSpline(pXml, &cSpline, szOwner);
        pXml->MoveToParent();
    }
}

// Writes the sources' elements: each value under its attribute name.
struct SSourceWriter
{
    OrlXMLInterface* m_pXml;

    bool Enter(const char* szElement) const { return m_pXml->AddAndMoveToChildNode(szElement); }
    void Leave() const { m_pXml->MoveToParent(); }
    // Takes the value by copy, so the template can pass members of a const map; the reader's
    // counterpart takes a reference and overwrites the member in place.
    void Float(const char* szName, float fValue) const { m_pXml->WriteFloatAttribute(szName, fValue); }
    void Int(const char* szName, int nValue) const { m_pXml->WriteIntAttribute(szName, nValue); }
    void ColorsAndSpline(std::uint32_t uiLow, std::uint32_t uiHigh, const OrlBezierSpline& cSpline,
                         const char* /*szOwner*/) const
    {
        SaveSource(m_pXml, uiLow, uiHigh, cSpline);
    }
};

// Reads the sources' elements that are there; a missing element or attribute keeps its value.
struct SSourceReader
{
    OrlXMLInterface* m_pXml;

    bool Enter(const char* szElement) const { return m_pXml->MoveToChildNode(szElement); }
    void Leave() const { m_pXml->MoveToParent(); }
    void Float(const char* szName, float& fValue) const
    {
        fValue = m_pXml->ReadFloatAttribute(szName, fValue);
    }
    void Int(const char* szName, int& nValue) const { nValue = m_pXml->ReadIntAttribute(szName, nValue); }
    void ColorsAndSpline(std::uint32_t& uiLow, std::uint32_t& uiHigh, OrlBezierSpline& cSpline,
                         const char* szOwner) const
    {
        LoadColorsAndSpline(m_pXml, uiLow, uiHigh, cSpline, szOwner);
    }
};

// The four sources' elements below "Generate", in the order they are written, for the writer (a const
// map) and the reader alike.
template <class TMap, class TFields>
void ExchangeSources(TMap& sMap, const TFields& cFields)
{
    // For the writer Enter creates the element; for the reader it is false when the element is
    // absent, and the whole source then keeps its settings. A field added to a block is saved and
    // loaded alike. Renaming one makes documents saved under the old name fall back to the current
    // value.
    if (cFields.Enter("File"))
    {
        cFields.Float("Remap", sMap.m_fFileRemap);
        cFields.ColorsAndSpline(sMap.m_uiFileColorLow, sMap.m_uiFileColorHigh, sMap.m_cFileSpline,
                                "file curve");
        cFields.Leave();
    }
    if (cFields.Enter("Linear"))
    {
        cFields.Float("CenterX", sMap.m_vecLinearCenter.x);
        cFields.Float("CenterY", sMap.m_vecLinearCenter.y);
        cFields.Float("Distance", sMap.m_fLinearDistance);
        cFields.Float("Angle", sMap.m_fLinearAngle);
        cFields.ColorsAndSpline(sMap.m_uiLinearColorLow, sMap.m_uiLinearColorHigh, sMap.m_cLinearSpline,
                                "linear curve");
        cFields.Leave();
    }
    if (cFields.Enter("Radial"))
    {
        cFields.Float("CenterX", sMap.m_vecRadialCenter.x);
        cFields.Float("CenterY", sMap.m_vecRadialCenter.y);
        cFields.Float("Distance", sMap.m_fRadialDistance);
        cFields.ColorsAndSpline(sMap.m_uiRadialColorLow, sMap.m_uiRadialColorHigh, sMap.m_cRadialSpline,
                                "radial curve");
        cFields.Leave();
    }
    if (cFields.Enter("Noise"))
    {
        cFields.Float("CenterX", sMap.m_vecNoiseCenter.x);
        cFields.Float("CenterY", sMap.m_vecNoiseCenter.y);
        cFields.Float("Scale", sMap.m_fNoiseScale);
        cFields.Int("Seed", sMap.m_nNoiseSeed);
        cFields.ColorsAndSpline(sMap.m_uiNoiseColorLow, sMap.m_uiNoiseColorHigh, sMap.m_cNoiseSpline,
                                "noise curve");
        cFields.Leave();
    }
}
} // namespace

const std::string& GetMapName(EMapLayer eLayer)
{
    // The position in the list is the enumeration value, so MAP_AO (8) picks the ninth name; the
    // two must change together. The names are also used in the asset element, so they are part of
    // the stored format. Being static, the list outlives the returned reference.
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
        // "1F" gives 1, then 16 + 15 = 31. A stray character still takes up a digit's place: "1G2"
        // gives 0x102, or 258. Beyond eight characters the earliest ones are shifted out, so the
        // last eight decide the value.
        uiValue = (uiValue << 4) + uiDigit;
    }
    return uiValue;
}

SGenerateMap::SGenerateMap()
{
    // The curves get their defaults here rather than at their declarations. Load relies on them
    // for a source whose curve is not in the document.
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
    ExchangeSources(*this, SSourceWriter{pXml});
    pXml->MoveToParent();
}

void SGenerateMap::Load(OrlXMLInterface* pXml, const std::string& strOwner)
{
    if (!pXml->MoveToChildNode("Generate"))
        return;
    // An absent "Type" reads as the current type, so it passes the range test without a warning.
    const int nType = pXml->ReadIntAttribute("Type", m_nType);
    if (nType >= TYPE_FILE && nType <= TYPE_NOISE)
        m_nType = nType;
    else
        OrlWarning("Assets : The generated-map type %d of %s is not one of 0 (file) to 3 (noise); type %d is "
                   "kept.\n",
                   nType, strOwner.c_str(), m_nType);
    // The sources are read even when the type was refused, so their settings are not lost along
    // with it.
    ExchangeSources(*this, SSourceReader{pXml});
    pXml->MoveToParent();
}
