/*
 * Maps a running index to the byte position of a float in each of four configuration record types,
 * and uses that map to give access to single fields and to write whole records as text. Each table
 * is filled on first use by walking an empty record field by field, and the order of that walk
 * alone defines the indices. Field access and dumps share the tables, so the number in a dump line
 * is the index that ConfigField takes. Moving, adding or removing an Add call renumbers every
 * field after it, and the float counts in the header must follow.
 */
#include "scene/WindConfigLayout.h"

#include <array>
#include <cstddef>
#include <cstdio>

namespace Dravolith
{
namespace
{
using SLegacy = CWindStateMgr::SConfigLegacy;
using SVfx = CWindStateMgr::SConfigVfx;
using SSdk = CWindStateMgr::SConfigSdk;
using SLumberyard = CWindStateMgr::SConfigLumberyard;

// Collects the byte offsets of fields of one record in index order.
template <typename TRecord, std::size_t N>
struct SOffsets
{
    // Offsets are measured from this member, so Add must be given fields of this very object and
    // not of a copy; the difference to another record's address would mean nothing.
    const TRecord m_sRecord{};
    std::array<std::size_t, N> m_auiOffsets{};
    // The next free index. Nothing checks it against N, so the Add calls of a record must supply
    // exactly N floats: more would write past the array, fewer would leave trailing offsets at 0,
    // which point at the record's start.
    std::size_t m_uiCount = 0;

    void Add(const float& fField)
    {
        m_auiOffsets[m_uiCount++] = static_cast<std::size_t>(reinterpret_cast<const char*>(&fField) -
                                                             reinterpret_cast<const char*>(&m_sRecord));
    }
    template <std::size_t M>
    void Add(const float (&afFields)[M])
    {
        // Iterating by reference matters, since the address of each element is what gets stored.
        for (const float& fField : afFields)
            Add(fField);
    }
    // Each builder calls this first, which gives the nine common fields the indices 0 to 8 in
    // every record type.
    void Add(const CWindStateMgr::SConfigCommon& sCommon)
    {
        for (const float* pField :
             {&sCommon.StrengthResponse, &sCommon.DirectionResponse, &sCommon.GustFrequency,
              &sCommon.GustStrengthMin, &sCommon.GustStrengthMax, &sCommon.GustDurationMin,
              &sCommon.GustDurationMax, &sCommon.GustRiseScalar, &sCommon.GustFallScalar})
        {
            Add(*pField);
        }
    }
};

const std::array<std::size_t, c_nLegacyFloats>& LegacyOffsets()
{
    // The table lives until the program ends, so the returned reference stays valid and later
    // calls skip the walk.
    static const std::array<std::size_t, c_nLegacyFloats> s_auiOffsets = []
    {
        SOffsets<SLegacy, c_nLegacyFloats> sOffsets;
        const SLegacy& s = sOffsets.m_sRecord;
        sOffsets.Add(s.m_sCommon);
        sOffsets.Add(s.AnchorOffset);
        sOffsets.Add(s.AnchorDistanceScale);
        // Row by row, ten floats each from index 11: entry 4 of table 3 (both counted from 0) is
        // 11 + 3 * 10 + 4 = 45.
        for (const auto& afTable : s.Osc)
            sOffsets.Add(afTable);
        sOffsets.Add(s.GlobalHeight);
        sOffsets.Add(s.GlobalHeightExponent);
        sOffsets.Add(s.GlobalDistance);
        sOffsets.Add(s.GlobalDirectionAdherence);
        // Each level takes 33 indices, so the second one starts at 133 + 33 = 166. All fields of
        // one level come before the next level's.
        for (const auto& sLevel : s.m_asBranch)
        {
            sOffsets.Add(sLevel.Distance);
            sOffsets.Add(sLevel.DirectionAdherence);
            sOffsets.Add(sLevel.Whip);
            sOffsets.Add(sLevel.Turbulence);
            sOffsets.Add(sLevel.Twitch);
            sOffsets.Add(sLevel.TwitchFreqScale);
        }
        sOffsets.Add(s.FrondStyleBranchAnchorX);
        sOffsets.Add(s.FrondStyleBranchAnchorY);
        sOffsets.Add(s.FrondStyleBranchAnchorZ);
        sOffsets.Add(s.MaxBranchLength);
        // Each group takes 52 indices: the first starts at 203, the second at 255, and the frond
        // ripple follows at 307.
        for (const auto& sGroup : s.m_asLeaf)
        {
            sOffsets.Add(sGroup.RippleDistance);
            sOffsets.Add(sGroup.TumbleFlip);
            sOffsets.Add(sGroup.TumbleTwist);
            sOffsets.Add(sGroup.TumbleDirectionAdherence);
            sOffsets.Add(sGroup.TwitchThrow);
            sOffsets.Add(sGroup.TwitchSharpness);
            sOffsets.Add(sGroup.LeewardScalar);
        }
        sOffsets.Add(s.FrondRippleDistance);
        sOffsets.Add(s.FrondRippleTile);
        sOffsets.Add(s.FrondRippleLightingScalar);
        return sOffsets.m_auiOffsets;
    }();
    return s_auiOffsets;
}

const std::array<std::size_t, c_nVfxFloats>& VfxOffsets()
{
    static const std::array<std::size_t, c_nVfxFloats> s_auiOffsets = []
    {
        SOffsets<SVfx, c_nVfxFloats> sOffsets;
        const SVfx& s = sOffsets.m_sRecord;
        sOffsets.Add(s.m_sCommon);
        sOffsets.Add(s.GlobalHeight);
        sOffsets.Add(s.MaxBranchLength);
        // Level n, counted from 0, starts at 14 + 402 * n, so level 3 starts at 1220 and the leaf
        // groups follow at 14 + 5 * 402 = 2024.
        for (const auto& sLevel : s.m_asLevels)
        {
            sOffsets.Add(sLevel.Frequency);
            sOffsets.Add(sLevel.Bend);
            sOffsets.Add(sLevel.Turbulence);
            sOffsets.Add(sLevel.Flexibility);
            sOffsets.Add(sLevel.Independence);
            sOffsets.Add(sLevel.Chaos);
        }
        for (const auto& sGroup : s.m_asLeaf)
        {
            sOffsets.Add(sGroup.Bend);
            sOffsets.Add(sGroup.TurbulenceFrequency);
            sOffsets.Add(sGroup.TurbulenceAmount);
            sOffsets.Add(sGroup.TurbulenceIndependence);
            sOffsets.Add(sGroup.FlutterFrequency);
            sOffsets.Add(sGroup.FlutterAmount);
        }
        sOffsets.Add(s.m_sFrond.Bend);
        sOffsets.Add(s.m_sFrond.TurbulenceFrequency);
        sOffsets.Add(s.m_sFrond.TurbulenceAmount);
        sOffsets.Add(s.m_sFrond.TurbulenceIndependence);
        sOffsets.Add(s.m_sFrond.Ripple);
        return sOffsets.m_auiOffsets;
    }();
    return s_auiOffsets;
}

const std::array<std::size_t, c_nSdkFloats>& SdkOffsets()
{
    static const std::array<std::size_t, c_nSdkFloats> s_auiOffsets = []
    {
        SOffsets<SSdk, c_nSdkFloats> sOffsets;
        const SSdk& s = sOffsets.m_sRecord;
        sOffsets.Add(s.m_sCommon);
        sOffsets.Add(s.m_afBoundingBox);
        sOffsets.Add(s.StretchLimit);
        // Three entries of 101 floats from index 17 end at 319, which puts the ripple at 320.
        for (const auto& sLevel : s.m_asLevels)
        {
            sOffsets.Add(sLevel.Bend);
            sOffsets.Add(sLevel.Oscillation);
            sOffsets.Add(sLevel.Speed);
            sOffsets.Add(sLevel.Turbulence);
            sOffsets.Add(sLevel.Flexibility);
            sOffsets.Add(sLevel.Independence);
        }
        sOffsets.Add(s.m_sRipple.Planar);
        sOffsets.Add(s.m_sRipple.Directional);
        sOffsets.Add(s.m_sRipple.Speed);
        sOffsets.Add(s.m_sRipple.Flexibility);
        sOffsets.Add(s.m_sRipple.Independence);
        sOffsets.Add(s.m_sRipple.Shimmer);
        // Added after the ripple so that it takes the last index, 402.
        sOffsets.Add(s.HeightStart);
        return sOffsets.m_auiOffsets;
    }();
    return s_auiOffsets;
}

const std::array<std::size_t, c_nLumberyardFloats>& LumberyardOffsets()
{
    static const std::array<std::size_t, c_nLumberyardFloats> s_auiOffsets = []
    {
        SOffsets<SLumberyard, c_nLumberyardFloats> sOffsets;
        const SLumberyard& s = sOffsets.m_sRecord;
        sOffsets.Add(s.m_sCommon);
        sOffsets.Add(s.Bend);
        sOffsets.Add(s.BranchAmplitude);
        sOffsets.Add(s.LeafAmplitude);
        sOffsets.Add(s.DetailFrequency);
        sOffsets.Add(s.GlobalHeight);
        return sOffsets.m_auiOffsets;
    }();
    return s_auiOffsets;
}

// Returns a reference into the caller's record, valid as long as that record lives. The index is
// not checked and must lie in 0 to N - 1; a negative one becomes a huge unsigned number in the
// cast.
template <typename TRecord, std::size_t N>
float& FieldAt(TRecord& sConfig, const std::array<std::size_t, N>& auiOffsets, int nIndex)
{
    return *reinterpret_cast<float*>(reinterpret_cast<char*>(&sConfig) +
                                     auiOffsets[static_cast<std::size_t>(nIndex)]);
}

template <typename TRecord, std::size_t N>
std::string DumpFloats(const TRecord& sConfig, const std::array<std::size_t, N>& auiOffsets)
{
    std::string strDump;
    char szLine[64];
    for (std::size_t i = 0; i < N; ++i)
    {
        const float fValue =
            *reinterpret_cast<const float*>(reinterpret_cast<const char*>(&sConfig) + auiOffsets[i]);
        // Nine significant digits tell any two different finite floats apart, so equal text means
        // equal values. The float 0.1 at index 3 gives "3 0.100000001".
        std::snprintf(szLine, sizeof(szLine), "%zu %.9g\n", i, static_cast<double>(fValue));
        strDump += szLine;
    }
    return strDump;
}

// Numbering starts at 0 in each call, so a record dumped with two calls repeats "option 0".
void DumpSwitches(std::string& strDump, const bool* pSwitches, int nCount)
{
    for (int i = 0; i < nCount; ++i)
        strDump += "option " + std::to_string(i) + (pSwitches[i] ? " 1\n" : " 0\n");
}
} // namespace

float& ConfigField(SLegacy& sConfig, int nIndex)
{
    return FieldAt(sConfig, LegacyOffsets(), nIndex);
}

float& ConfigField(SVfx& sConfig, int nIndex)
{
    return FieldAt(sConfig, VfxOffsets(), nIndex);
}

float& ConfigField(SSdk& sConfig, int nIndex)
{
    return FieldAt(sConfig, SdkOffsets(), nIndex);
}

float& ConfigField(SLumberyard& sConfig, int nIndex)
{
    return FieldAt(sConfig, LumberyardOffsets(), nIndex);
}

std::string DumpConfig(const SLegacy& sConfig)
{
    std::string strDump = DumpFloats(sConfig, LegacyOffsets());
    DumpSwitches(strDump, sConfig.m_abOptions, SLegacy::OPTION_COUNT);
    return strDump;
}

std::string DumpConfig(const SVfx& sConfig)
{
    return DumpFloats(sConfig, VfxOffsets());
}

std::string DumpConfig(const SSdk& sConfig)
{
    std::string strDump = DumpFloats(sConfig, SdkOffsets());
    DumpSwitches(strDump, sConfig.Enabled, 4);
    // The shimmer switch is passed as an array of one and appears as a second "option 0" after the
    // four lines of the other switches.
    DumpSwitches(strDump, &sConfig.ShimmerEnabled, 1);
    return strDump;
}

std::string DumpConfig(const SLumberyard& sConfig)
{
    return DumpFloats(sConfig, LumberyardOffsets());
}
} // namespace Dravolith
