// The asset records: defaults, copy rules and the merge test of materials.
#include "assets/CAssets.h"

#include <cmath>

namespace
{
// Starting values of one map, which the SMaterial constructor writes over those the map was built
// with.
struct SLayerDefaults
{
    OrlVec3 m_vecColor;
    int m_nSource;
    bool m_bToLinear;
};

// The constructor reads this table by map index, so the rows must stay in the order of the MAP_
// values.
const SLayerDefaults c_aLayerDefaults[MAP_COUNT] = {
    {{1.0f, 1.0f, 1.0f}, MAP_SOURCE_RGB, true},    // Color
    {{1.0f, 1.0f, 1.0f}, MAP_SOURCE_RED, false},   // Opacity
    {{1.0f, 1.0f, 1.0f}, MAP_SOURCE_RGB, false},   // Normal
    {{0.25f, 1.0f, 1.0f}, MAP_SOURCE_RED, false},  // Gloss
    {{0.75f, 0.75f, 0.75f}, MAP_SOURCE_RGB, true}, // Specular
    {{0.0f, 0.0f, 0.0f}, MAP_SOURCE_RED, false},   // Metallic
    {{1.0f, 1.0f, 1.0f}, MAP_SOURCE_RGB, true},    // SubsurfaceColor
    {{0.0f, 0.0f, 0.0f}, MAP_SOURCE_RED, false},   // SubsurfaceAmount
    {{1.0f, 1.0f, 1.0f}, MAP_SOURCE_RED, false},   // AO
    {{0.5f, 1.0f, 1.0f}, MAP_SOURCE_RED, false},   // Height
    {{0.0f, 0.0f, 0.0f}, MAP_SOURCE_RGB, true},    // Custom
    {{0.0f, 0.0f, 0.0f}, MAP_SOURCE_RED, false}};  // Custom2

// The tolerance is absolute, whatever the size of the values. A NaN is near nothing, not even
// itself, so a material holding one in a compared map value does not merge even with its own copy.
bool Near(float a, float b)
{
    return std::fabs(a - b) <= 0.00001f;
}

// The flags that can keep two maps apart. A flag missing from this list may differ without
// stopping a merge.
const CAssets::SMaterial::SMap::EFlag c_aFlags[] = {
    CAssets::SMaterial::SMap::FLAG_ENABLED,    CAssets::SMaterial::SMap::FLAG_TO_LINEAR,
    CAssets::SMaterial::SMap::FLAG_NORMALIZE,  CAssets::SMaterial::SMap::FLAG_INVERT,
    CAssets::SMaterial::SMap::FLAG_INVERT_RED, CAssets::SMaterial::SMap::FLAG_INVERT_GREEN,
    CAssets::SMaterial::SMap::FLAG_INVERT_BLUE};

// Compares what the map is set to, not what was loaded for it: generator settings, image range,
// texture size and load state may differ. File names must match as text, so two spellings of one
// path count as different.
bool MapsMergeable(const CAssets::SMaterial::SMap& a, const CAssets::SMaterial::SMap& b)
{
    for (int i = 0; i < 3; ++i)
        if (!Near(a.m_vecColor[i], b.m_vecColor[i]))
            return false;
    if (a.m_strTexFilename != b.m_strTexFilename || a.m_nTexSource != b.m_nTexSource)
        return false;
    const float afA[] = {a.m_fTexBrightness, a.m_fTexContrast, a.m_fTexSaturation, a.m_fTexRed,
                         a.m_fTexGreen,      a.m_fTexBlue,     a.m_fTexMin,        a.m_fTexMax};
    const float afB[] = {b.m_fTexBrightness, b.m_fTexContrast, b.m_fTexSaturation, b.m_fTexRed,
                         b.m_fTexGreen,      b.m_fTexBlue,     b.m_fTexMin,        b.m_fTexMax};
    // 8 is the length of both arrays above, which must list the same fields in the same order; a
    // field added to them needs a higher bound here.
    for (size_t i = 0; i < 8; ++i)
        if (!Near(afA[i], afB[i]))
            return false;
    for (const auto eFlag : c_aFlags)
        if (a.HasFlag(eFlag) != b.HasFlag(eFlag))
            return false;
    return true;
}
} // namespace

// Copies field by field, so a new field of the map needs a line here. The texture size is not
// copied: SMaterial's assignment does that itself.
CAssets::SMaterial::SMap& CAssets::SMaterial::SMap::operator=(const SMap& sOther)
{
    if (this == &sOther)
        return *this;
    m_vecColor = sOther.m_vecColor;
    m_strTexFilename = sOther.m_strTexFilename;
    m_nTexSource = sOther.m_nTexSource;
    m_fTexBrightness = sOther.m_fTexBrightness;
    m_fTexContrast = sOther.m_fTexContrast;
    m_fTexSaturation = sOther.m_fTexSaturation;
    m_fTexRed = sOther.m_fTexRed;
    m_fTexGreen = sOther.m_fTexGreen;
    m_fTexBlue = sOther.m_fTexBlue;
    m_fTexMin = sOther.m_fTexMin;
    m_fTexMax = sOther.m_fTexMax;
    m_uiFlags = sOther.m_uiFlags;
    m_sGenerate = sOther.m_sGenerate;
    m_fImageMin = sOther.m_fImageMin;
    m_fImageMax = sOther.m_fImageMax;
    m_fImageValue = sOther.m_fImageValue;
    // Replaces the whole load state instead of adding a bit, so neither the source's state nor the
    // earlier one of this map survives.
    m_uiLoadState = LOAD_REGENERATE;
    return *this;
}

CAssets::SMaterial::SMaterial()
{
    // A material counts fully in every season until its curve is changed (as every copy already has it).
    m_cSeasonCurve.SelectPreset(OrlBezierSpline::PRESET_MAX);
    for (int i = 0; i < MAP_COUNT; ++i)
    {
        SMap& sMap = m_aMaps[i];
        sMap.m_vecColor = c_aLayerDefaults[i].m_vecColor;
        sMap.m_nTexSource = c_aLayerDefaults[i].m_nSource;
        sMap.SetFlag(SMap::FLAG_TO_LINEAR, c_aLayerDefaults[i].m_bToLinear);
    }
    // Only the normal map gets these generator settings; the other maps keep what SGenerateMap
    // starts with.
    SGenerateMap& sNormal = m_aMaps[MAP_NORMAL].m_sGenerate;
    sNormal.m_cLinearSpline.SelectPreset(OrlBezierSpline::PRESET_EXP_GROWTH);
    sNormal.m_cRadialSpline.SelectPreset(OrlBezierSpline::PRESET_EXP_GROWTH);
    sNormal.m_cNoiseSpline.SelectPreset(OrlBezierSpline::PRESET_EXP_GROWTH);
    sNormal.m_uiRadialColorLow = 0xFFFFFFFFu;
    sNormal.m_uiRadialColorHigh = 0xFF000000u;
}

// Copies member by member, so unlike the assignment below it also takes the source's texture slots
// and height data.
CAssets::SMaterial::SMaterial(const SMaterial& sOther) = default;

// Every field that should follow the source needs its own line here, since nothing is copied by
// default.
CAssets::SMaterial& CAssets::SMaterial::operator=(const SMaterial& sOther)
{
    if (this == &sOther)
        return *this;
    // Texture slots and height data stay with this record.
    STextureSlot aTextures[c_nTextureSlots];
    std::copy(std::begin(m_aTextures), std::end(m_aTextures), aTextures);
    SRoughness sHeightData = m_sHeightData;

    m_strName = sOther.m_strName;
    m_nId = sOther.m_nId;
    m_bTwoSided = sOther.m_bTwoSided;
    std::copy(std::begin(sOther.m_afVariations), std::end(sOther.m_afVariations), m_afVariations);
    m_fVariationAmount = sOther.m_fVariationAmount;
    m_fUnwrapScale = sOther.m_fUnwrapScale;
    m_strUserData = sOther.m_strUserData;
    m_cSeasonCurve = sOther.m_cSeasonCurve;
    m_nCutoutMeshId = sOther.m_nCutoutMeshId;
    m_nBackMaterialId = sOther.m_nBackMaterialId;
    m_fBackSpacing = sOther.m_fBackSpacing;
    m_vSupplementalCutoutMeshIds = sOther.m_vSupplementalCutoutMeshIds;
    m_nUnwrapAction = sOther.m_nUnwrapAction;
    m_nResolution = sOther.m_nResolution;
    m_nAtlas = sOther.m_nAtlas;
    m_strAtlasName = sOther.m_strAtlasName;
    m_vUVAreas = sOther.m_vUVAreas;
    for (int i = 0; i < MAP_COUNT; ++i)
    {
        // The order matters: the map's assignment leaves the texture size out and resets the load
        // state, so the size is copied separately and the load bits are added last. Set earlier,
        // LOAD_AT_ONCE would be lost.
        m_aMaps[i] = sOther.m_aMaps[i];
        m_aMaps[i].m_vecTexSize = sOther.m_aMaps[i].m_vecTexSize;
        m_aMaps[i].m_uiLoadState |= SMap::LOAD_REGENERATE | SMap::LOAD_AT_ONCE;
    }
    m_vPreview = sOther.m_vPreview;
    m_vecPlaceholderSize = sOther.m_vecPlaceholderSize;
    m_vPlaceholder = sOther.m_vPlaceholder;
    m_uiSpecularMetal = sOther.m_uiSpecularMetal;
    m_uiSubsurface = sOther.m_uiSubsurface;
    m_uiNormalGloss = sOther.m_uiNormalGloss;
    m_bGroup = sOther.m_bGroup;
    m_bOverrideSeason = sOther.m_bOverrideSeason;
    m_vChildren = sOther.m_vChildren;

    std::copy(std::begin(aTextures), std::end(aTextures), m_aTextures);
    m_sHeightData = sHeightData;
    // The height data kept above belongs to the maps this record had before, so it no longer
    // matches the copied ones. Self-assignment returns earlier and leaves this mark unchanged.
    m_bHeightDataOutOfDate = true;
    return *this;
}

// Tells whether two materials agree in the settings compared here. Name, id, season curve, cutout
// meshes and user data are not among them, so materials that differ only in those can merge.
bool CAssets::SMaterial::CanMergeWith(const SMaterial& sOther) const
{
    if (m_bTwoSided != sOther.m_bTwoSided || m_nAtlas != sOther.m_nAtlas ||
        m_strAtlasName != sOther.m_strAtlasName || m_nUnwrapAction != sOther.m_nUnwrapAction)
        return false;
    // Compared exactly, unlike the values that go through Near: 1.0 and 1.000001 already keep two
    // materials apart.
    if (!(m_fUnwrapScale == sOther.m_fUnwrapScale))
        return false;
    if (m_nBackMaterialId != sOther.m_nBackMaterialId)
        return false;
    if (!Near(m_fVariationAmount, sOther.m_fVariationAmount))
        return false;
    // With an amount of 0 the nine variations are not looked at, so differing values there do not
    // prevent a merge.
    if (m_fVariationAmount > 0.0f)
    {
        for (int i = 0; i < 9; ++i)
            if (!Near(m_afVariations[i], sOther.m_afVariations[i]))
                return false;
    }
    // Disabled maps are compared as well: two materials whose disabled maps name different files
    // do not merge.
    for (int i = 0; i < MAP_COUNT; ++i)
        if (!MapsMergeable(m_aMaps[i], sOther.m_aMaps[i]))
            return false;
    return true;
}

// Copies the texture slots, the part that assignment leaves with each record; a caller that wants
// both must use both.
void CAssets::SMaterial::CopyGLFrom(const SMaterial& sOther)
{
    std::copy(std::begin(sOther.m_aTextures), std::end(sOther.m_aTextures), m_aTextures);
}

CAssets::SMesh::SMesh()
{
    // Levels 0 to 2 exist from the start, each with its default contents.
    m_vLods.resize(3);
}

// Exchanges the settings but not the texture slots or height data, because both steps use
// SMaterial's assignment. If a is "Bark" and b is "Leaf", a ends as "Leaf" with the slots it had
// before. Both records come out with their maps marked for regeneration and their height data out
// of date.
void OrlSwap(CAssets::SMaterial& a, CAssets::SMaterial& b)
{
    const CAssets::SMaterial sTemporary(a);
    a = b;
    b = sTemporary;
}
