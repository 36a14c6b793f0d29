// The "Wind" element of the game raw file: the scene's wind settings of the model's wind mode. Lengths
// are converted with the export's scale; everything else is written as the configuration holds it.

#include "export/raw/CRawExporter.h"

#include "scene/CWindStateMgr.h"

#include <string>

namespace
{
using Dravolith::CWindStateMgr;

// A "Curve" of nCount values, each multiplied by fScale (1: as held).
void WriteCurve(OrlFastXMLWriter& cWriter, const char* pszName, const float* pValues, int nCount,
                float fScale = 1.0f)
{
    // pValues must hold at least nCount floats. Values 1 and 3 at a scale of 0.5 give the text
    // "0.5 1.5 ", with a blank after the last value too; a count of 0 still writes the Curve,
    // without values.
    std::string strList;
    for (int i = 0; i < nCount; ++i)
    {
        CRawExporterInner::AppendListValue(strList, fScale == 1.0f ? pValues[i] : pValues[i] * fScale);
    }
    cWriter.StartTag("Curve");
    cWriter.WriteAttribute("Name", std::string(pszName));
    cWriter.WriteValue(strList);
    cWriter.EndTag();
}

// The gust settings every wind mode with a common table shares, in the file's attribute order.
void WriteGusts(OrlFastXMLWriter& cWriter, const CWindStateMgr::SConfigCommon& k)
{
    // These land on whichever tag is open, so the caller must not have begun a child element yet:
    // WriteSdk calls this inside Common, WriteLegacy on Wind itself.
    cWriter.WriteAttribute("GustFrequency", k.GustFrequency);
    cWriter.WriteAttribute("GustStrengthMin", k.GustStrengthMin);
    cWriter.WriteAttribute("GustStrengthMax", k.GustStrengthMax);
    cWriter.WriteAttribute("GustDurationMin", k.GustDurationMin);
    cWriter.WriteAttribute("GustDurationMax", k.GustDurationMax);
    cWriter.WriteAttribute("GustRiseScalar", k.GustRiseScalar);
    cWriter.WriteAttribute("GustFallScalar", k.GustFallScalar);
}

// Expects the Wind tag to be open and still without children, since Version is written as its
// attribute; everything else goes into child elements. s is the length scale.
void WriteSdk(OrlFastXMLWriter& cWriter, const CWindStateMgr::SConfigSdk& c, float s)
{
    constexpr int n = CWindStateMgr::c_nSdkTable;
    cWriter.WriteAttribute("Version", std::string("9"));
    cWriter.StartTag("Common");
    const CWindStateMgr::SConfigCommon& k = c.m_sCommon;
    cWriter.WriteAttribute("StrengthResponse", k.StrengthResponse);
    cWriter.WriteAttribute("DirectionResponse", k.DirectionResponse);
    WriteGusts(cWriter, k);
    cWriter.EndTag();
    const char* const apszLevels[] = {"Shared", "Branch1", "Branch2"};
    // The index runs through the names, m_asLevels and the first three entries of Enabled in step;
    // the fourth entry of Enabled belongs to Ripple.
    for (int nLevel = 0; nLevel < 3; ++nLevel)
    {
        const CWindStateMgr::SConfigSdk::SBranchWindLevel& sLevel = c.m_asLevels[nLevel];
        cWriter.StartTag(apszLevels[nLevel]);
        cWriter.WriteAttribute("Enabled", c.Enabled[nLevel] ? 1 : 0);
        cWriter.WriteAttribute("Independence", s * sLevel.Independence);
        // Only the shared level has a start height and only the two branch levels have a stretch
        // limit, so StretchLimit is indexed one lower: Branch1 reads entry 0 and Branch2 entry 1.
        if (nLevel == 0)
        {
            cWriter.WriteAttribute("HeightStart", c.HeightStart);
        }
        else
        {
            cWriter.WriteAttribute("StretchLimit", s * c.StretchLimit[nLevel - 1]);
        }
        WriteCurve(cWriter, "Bend", sLevel.Bend, n, s);
        WriteCurve(cWriter, "Oscillation", sLevel.Oscillation, n, s);
        WriteCurve(cWriter, "Speed", sLevel.Speed, n, s);
        // No scale is passed for this curve and the next, so they are written as held, while the
        // three above follow the length scale.
        WriteCurve(cWriter, "Turbulence", sLevel.Turbulence, n);
        WriteCurve(cWriter, "Flexibility", sLevel.Flexibility, n);
        cWriter.EndTag();
    }
    // Shimmer is divided by the scale where Independence is multiplied by it: at a scale of 0.5, a
    // held 2 becomes 4 for Shimmer and 1 for Independence.
    const CWindStateMgr::SConfigSdk::SRippleGroup& sRipple = c.m_sRipple;
    cWriter.StartTag("Ripple");
    cWriter.WriteAttribute("Enabled", c.Enabled[3] ? 1 : 0);
    cWriter.WriteAttribute("ShimmerEnabled", c.ShimmerEnabled ? 1 : 0);
    // A scale of 0 would divide by zero: the shimmer is then written as held.
    cWriter.WriteAttribute("Shimmer", s != 0.0f ? sRipple.Shimmer / s : sRipple.Shimmer);
    cWriter.WriteAttribute("Independence", s * sRipple.Independence);
    WriteCurve(cWriter, "Planar", sRipple.Planar, n, s);
    WriteCurve(cWriter, "Directional", sRipple.Directional, n, s);
    WriteCurve(cWriter, "Speed", sRipple.Speed, n, s);
    WriteCurve(cWriter, "Flexibility", sRipple.Flexibility, n);
    cWriter.EndTag();
}

// nMode indexes the preset names and must lie in 0 to 5, which ExportWind checks before the call.
// The Wind tag must be open without children, because the settings up to the Options element are
// its own attributes.
void WriteLegacy(OrlFastXMLWriter& cWriter, const CWindStateMgr::SConfigLegacy& c, int nMode, float s)
{
    using SConfigLegacy = CWindStateMgr::SConfigLegacy;
    constexpr int n = CWindStateMgr::c_nLegacyTable;
    const CWindStateMgr::SConfigCommon& k = c.m_sCommon;
    // Differs from the "9" of WriteSdk, so a reader can tell the two layouts apart before it looks
    // at their contents.
    cWriter.WriteAttribute("Version", std::string("7"));
    cWriter.WriteAttribute("StrengthResponse", k.StrengthResponse);
    cWriter.WriteAttribute("DirectionResponse", k.DirectionResponse);
    cWriter.WriteAttribute("AnchorOffset", c.AnchorOffset);
    cWriter.WriteAttribute("AnchorDistanceScale", c.AnchorDistanceScale);
    WriteGusts(cWriter, k);
    // Heights, lengths and anchor components take the scale, while exponents, tiles and scalars
    // stay as held: at a scale of 0.5, a GlobalHeight of 10 is written as 5 and its exponent is
    // unchanged.
    cWriter.WriteAttribute("GlobalHeight", c.GlobalHeight * s);
    cWriter.WriteAttribute("GlobalHeightExponent", c.GlobalHeightExponent);
    cWriter.WriteAttribute("MaxBranchLength", c.MaxBranchLength * s);
    cWriter.WriteAttribute("FrondStyleBranchAnchorX", c.FrondStyleBranchAnchorX * s);
    cWriter.WriteAttribute("FrondStyleBranchAnchorY", c.FrondStyleBranchAnchorY * s);
    cWriter.WriteAttribute("FrondStyleBranchAnchorZ", c.FrondStyleBranchAnchorZ * s);
    cWriter.WriteAttribute("FrondRippleTile", c.FrondRippleTile);
    cWriter.WriteAttribute("FrondRippleLightingScalar", c.FrondRippleLightingScalar);

    // Ordered by mode number, from 0 for None to 5 for Palm. A further preset needs an entry here
    // as well as a wider range in ExportWind.
    static const char* const c_apszPresets[] = {"None", "Best", "Better", "Fast", "Fastest", "Palm"};
    cWriter.StartTag("Options");
    cWriter.WriteAttribute("Preset", std::string(c_apszPresets[nMode]));
    // Each option becomes an attribute of its own, named by OptionName, so all of them have to be
    // written before the tag is closed.
    for (int i = 0; i < SConfigLegacy::OPTION_COUNT; ++i)
    {
        cWriter.WriteAttribute(SConfigLegacy::OptionName(i), c.m_abOptions[i] ? 1 : 0);
    }
    cWriter.EndTag();

    // In this layout the distance curves take the scale; the direction adherence curves do not.
    WriteCurve(cWriter, "GlobalDistance", c.GlobalDistance, n, s);
    WriteCurve(cWriter, "GlobalDirectionAdherence", c.GlobalDirectionAdherence, n);
    WriteCurve(cWriter, "FrondRippleDistance", c.FrondRippleDistance, n, s);
    // Names pair with c.Osc by index. If OSC_COUNT grew without a new name here, the code would
    // still compile, but the last entries would be null and WriteCurve would build a string from a
    // null pointer.
    static const char* const c_apszOscillations[SConfigLegacy::OSC_COUNT] = {
        "Osc_Global",        "Osc_Branch_1",      "Osc_Branch_2",      "Osc_Leaf_1_Ripple",
        "Osc_Leaf_1_Tumble", "Osc_Leaf_1_Twitch", "Osc_Leaf_2_Ripple", "Osc_Leaf_2_Tumble",
        "Osc_Leaf_2_Twitch", "Osc_Frond_Ripple"};
    for (int i = 0; i < SConfigLegacy::OSC_COUNT; ++i)
    {
        WriteCurve(cWriter, c_apszOscillations[i], c.Osc[i], n);
    }
    // Level is written counting from 0, although the oscillation names above count their branches
    // from 1.
    for (int nLevel = 0; nLevel < 2; ++nLevel)
    {
        const SConfigLegacy::SBranchWindLevel& sBranch = c.m_asBranch[nLevel];
        cWriter.StartTag("Branch");
        cWriter.WriteAttribute("Level", nLevel);
        cWriter.WriteAttribute("Turbulence", sBranch.Turbulence);
        cWriter.WriteAttribute("Twitch", sBranch.Twitch);
        cWriter.WriteAttribute("TwitchFreqScale", sBranch.TwitchFreqScale);
        // The only curve of a branch level that is a length; the others are written as held.
        WriteCurve(cWriter, "Distance", sBranch.Distance, n, s);
        WriteCurve(cWriter, "DirectionAdherence", sBranch.DirectionAdherence, n);
        WriteCurve(cWriter, "Whip", sBranch.Whip, n);
        cWriter.EndTag();
    }
    // Both groups share the element name Leaf and are told apart by the Group attribute, 0 or 1.
    // RippleDistance alone takes the scale.
    for (int nGroup = 0; nGroup < 2; ++nGroup)
    {
        const SConfigLegacy::SLeafGroup& sLeaf = c.m_asLeaf[nGroup];
        cWriter.StartTag("Leaf");
        cWriter.WriteAttribute("Group", nGroup);
        cWriter.WriteAttribute("TwitchSharpness", sLeaf.TwitchSharpness);
        cWriter.WriteAttribute("LeewardScalar", sLeaf.LeewardScalar);
        WriteCurve(cWriter, "RippleDistance", sLeaf.RippleDistance, n, s);
        WriteCurve(cWriter, "TumbleFlip", sLeaf.TumbleFlip, n);
        WriteCurve(cWriter, "TumbleTwist", sLeaf.TumbleTwist, n);
        WriteCurve(cWriter, "TumbleDirectionAdherence", sLeaf.TumbleDirectionAdherence, n);
        WriteCurve(cWriter, "TwitchThrow", sLeaf.TwitchThrow, n);
        cWriter.EndTag();
    }
}
} // namespace

// Opens and closes the Wind element around whichever layout the mode selects, so the helpers only
// add attributes and children. A mode that matches no branch leaves the element empty.
void CTreeGeometryRawExporterGame::ExportWind(OrlFastXMLWriter& cWriter,
                                              const Dravolith::CWindStateMgr& cWind, float fScale)
{
    cWriter.StartTag("Wind");
    const int nMode = static_cast<int>(cWind.GetMode());
    if (nMode == Dravolith::SDK)
    {
        WriteSdk(cWriter, cWind.GetConfigSdk(), fScale);
    }
    else if (nMode >= 0 && nMode <= 5)
    {
        // The range test above is what keeps nMode within the six preset names.
        WriteLegacy(cWriter, cWind.GetConfigLegacy(), nMode, fScale);
    }
    else if (nMode == Dravolith::ENGINE)
    {
        // This mode is written as attributes alone, with neither a Version nor child elements.
        const CWindStateMgr::SConfigLumberyard& c = cWind.GetConfigLumberyard();
        cWriter.WriteAttribute("Bend", c.Bend);
        cWriter.WriteAttribute("BranchAmplitude", c.BranchAmplitude);
        cWriter.WriteAttribute("LeafAmplitude", c.LeafAmplitude);
        cWriter.WriteAttribute("DetailFrequency", c.DetailFrequency);
        cWriter.WriteAttribute("GlobalHeight", c.GlobalHeight);
    }
    cWriter.EndTag();
}
