#include "geometry/SExportOptions.h"

#include <cctype>
#include <iterator>

namespace
{
using EP = SExportOptions::EExportProperties;

struct SPropertyRow
{
    const char* m_pKey;
    const char* m_pName;
    OrlDataType m_eType;
    bool m_bList;
};

// Indexed by EExportProperties.
const SPropertyRow g_aProperties[] = {
    {"CombinedExport", "Combine:Combine all open trees", ORL_BOOLEAN, false},
    {"CombinedAtlasFilename", "Combine:Atlas filename", ORL_STRING, false},
    {"CombinedTreeFilenames", "Combine:Tree filenames", ORL_INTEGER, true},
    {"GroupingOnlySelected", "Grouping:Only selected", ORL_BOOLEAN, false},
    {"Grouping", "Grouping:By", ORL_INTEGER, true},
    {"GroupingLod", "Grouping:LOD", ORL_INTEGER, true},
    {"GroupingHierarchyLevel", "Grouping:Hierarchy level", ORL_INTEGER, true},
    {"Include3dGeometry", "Include:Geometry", ORL_BOOLEAN, false},
    {"IncludeBones", "Include:Bones/Skeleton", ORL_BOOLEAN, false},
    {"IncludeLeafReferences", "Include:Leaf references", ORL_BOOLEAN, false},
    {"IncludeBranchSpines", "Include:Branch spines", ORL_BOOLEAN, false},
    {"IncludeLightmapUVs", "Include:Lightmap UVs", ORL_BOOLEAN, false},
    {"IncludeVertexBlends", "Include:Vertex blends", ORL_INTEGER, true},
    {"VertexColor", "Include:Vertex color", ORL_STRING, false},
    {"TransformSceneUnit", "Transform:Scene unit", ORL_STRING, false},
    {"TransformConvertUnit", "Transform:Convert to unit", ORL_INTEGER, true},
    {"TransformScale", "Transform:+Scale", ORL_REAL, false},
    {"TransformSwapYZ", "Transform:Swap YZ", ORL_BOOLEAN, false},
    {"TransformFlipX", "Transform:Flip X", ORL_BOOLEAN, false},
    {"TransformFlipY", "Transform:Flip Y", ORL_BOOLEAN, false},
    {"TransformFlipZ", "Transform:Flip Z", ORL_BOOLEAN, false},
    {"TransformFlipV", "Transform:Flip V texcoord", ORL_BOOLEAN, false},
    {"TexturePacking", "Textures:Packing", ORL_INTEGER, true},
    {"TextureSaveFormat", "Textures:Format", ORL_INTEGER, true},
    {"TextureMaxResolution", "Textures:Max resolution", ORL_INTEGER, true},
    {"TextureAtlasResolution", "Textures:Atlas resolution", ORL_INTEGER, true},
    {"TextureBillboardResolution", "Textures:Billboard atlas resolution", ORL_INTEGER, true},
    {"TextureUnwrapUVs", "Textures:Unwrap UVs", ORL_BOOLEAN, false},
    {"TextureVariations", "Textures:Include variations", ORL_BOOLEAN, false},
    {"TextureFlipOpacity", "Textures:Flip opacity", ORL_BOOLEAN, false},
    {"TextureFlipNormalG", "Textures:Flip normal G", ORL_BOOLEAN, false},
    {"AtlasInclude", "Atlas:Include", ORL_INTEGER, true},
    {"AtlasAllowSeparate", "Textures:Allow separate atlases", ORL_BOOLEAN, false},
    {"AtlasAllowVWrapping", "Atlas:Allow V wrapping", ORL_BOOLEAN, false},
    {"AtlasMaterialSeparate", "Atlas:Separate materials", ORL_BOOLEAN, false},
    {"AtlasMaterialIgnoreSmoothLOD", "Atlas:Ignore smooth LOD", ORL_BOOLEAN, false},
    {"BillboardCount", "Billboard:Faces", ORL_INTEGER, true},
    {"BillboardTopDown", "Billboard:Top down", ORL_BOOLEAN, false},
    {"BillboardTopDownHeight", "Billboard:Top down height %", ORL_REAL, false},
    {"AnimationGrowth", "Animation:Growth", ORL_BOOLEAN, false},
    {"AnimationWind", "Animation:Wind", ORL_BOOLEAN, false},
    {"AnimationWindLoop", "Animation:Wind looping", ORL_BOOLEAN, false},
    {"AnimationWindGusting", "Animation:Wind gusting", ORL_BOOLEAN, false},
    {"AnimationWindStrengthFrom", "Animation:Wind strength from", ORL_INTEGER, true},
    {"AnimationWindStrength", "Animation:Wind strength", ORL_REAL, false},
    {"AnimationFPS", "Animation:Frame rate (fps)", ORL_REAL, false},
    {"AnimationLength", "Animation:Length (sec)", ORL_REAL, false},
    {"AnimationTotalFrames", "Animation:Total frames", ORL_STRING, false},
    {"CacheExtraAttributes", "Format-specific:Extra attributes", ORL_BOOLEAN, false},
    {"CacheVelocities", "Format-specific:Compute velocity", ORL_BOOLEAN, false},
    {"CacheAlembicLeafRefs", "Format-specific:Leaf references", ORL_INTEGER, true},
    {"FBXAxis", "Format-specific:Axis", ORL_INTEGER, true},
    {"FBXCacheFormat", "Format-specific:Cache format", ORL_INTEGER, true},
    {"FBXCacheCompatible", "Format-specific:Compatible", ORL_BOOLEAN, false},
    {"FBXCacheFilePerFrame", "Format-specific:File per frame", ORL_BOOLEAN, false},
    {"FBXBonesSmooth", "Format-specific:Smooth bones", ORL_BOOLEAN, false},
    {"FBXRootObject", "Format-specific:Root object", ORL_INTEGER, true},
    {"SDKVertexPacking", "Format-specific:Vertex packing", ORL_INTEGER, true},
    {"SDKBillboardVertexPacking", "Format-specific:Billboard vertex packing", ORL_INTEGER, true},
    {"ShowSummary", "Extra:Show summary", ORL_BOOLEAN, false},
    {"TextureSkipWriting", "Extra:Skip texture save", ORL_BOOLEAN, false},
};
static_assert(std::size(g_aProperties) == static_cast<size_t>(EP::EXPORT_PROPERTY_COUNT),
              "one row per option");

const char* const g_aTreeCombine[] = {"Sequential", "Tree name"};
// Value 4 (by wind geometry type) has no text.
const char* const g_aGrouping[] = {"Hierarchy", "Material", "Geometry type", "Generator"};
const char* const g_aGroupingLod[] = {"Highest only", "All LODs", "LODs + billboard", "Billboard only"};
const char* const g_aHierarchyLevel[] = {
    "0 - All", "1 - Trunk", "2 - Major branches", "3", "4", "5", "6", "7", "8", "9"};
const char* const g_aVertexBlends[] = {"Exclude", "Include", "Separate"};
const char* const g_aConvertUnit[] = {"None", "Kilometer", "Meter", "Centimeter",
                                      "Mile", "Yard",      "Foot",  "Inch"};
const char* const g_aAtlasInclude[] = {"Nothing", "Non-wrapping", "Everything"};
const char* const g_aWindStrengthFrom[] = {"Current", "Custom", "Timeline"};
const char* const g_aAlembicLeafRef[] = {"Transforms", "Particles"};
const char* const g_aFbxAxis[] = {"Maya Y-up",     "Maya Z-up", "3D Studio MAX", "Lightwave",
                                  "Motionbuilder", "OpenGL",    "DirectX"};
const char* const g_aFbxCacheFormat[] = {"MCX", "MCC", "PC2"};
const char* const g_aFbxRootObject[] = {"None", "Transform", "LOD group"};
const char* const g_aVertexColorChannels[] = {"0.0",   "1.0", "Red",      "Green",      "Blue",
                                              "Blend", "AO",  "Red * AO", "Green * AO", "Blue * AO"};

struct SEnumTexts
{
    const char* const* m_pTexts;
    int m_nCount;
};

template <size_t N>
SEnumTexts Texts(const char* const (&a)[N])
{
    return {a, static_cast<int>(N)};
}

SEnumTexts EnumTexts(EP eProperty)
{
    switch (eProperty)
    {
        case EP::CombinedTreeFilenames:
            return Texts(g_aTreeCombine);
        case EP::Grouping:
            return Texts(g_aGrouping);
        case EP::GroupingLod:
            return Texts(g_aGroupingLod);
        case EP::GroupingHierarchyLevel:
            return Texts(g_aHierarchyLevel);
        case EP::IncludeVertexBlends:
            return Texts(g_aVertexBlends);
        case EP::TransformConvertUnit:
            return Texts(g_aConvertUnit);
        case EP::AtlasInclude:
            return Texts(g_aAtlasInclude);
        case EP::AnimationWindStrengthFrom:
            return Texts(g_aWindStrengthFrom);
        case EP::CacheAlembicLeafRefs:
            return Texts(g_aAlembicLeafRef);
        case EP::FBXAxis:
            return Texts(g_aFbxAxis);
        case EP::FBXCacheFormat:
            return Texts(g_aFbxCacheFormat);
        case EP::FBXRootObject:
            return Texts(g_aFbxRootObject);
        default:
            return {nullptr, 0};
    }
}

bool InRange(EP eProperty)
{
    return static_cast<int>(eProperty) >= 0 && eProperty < EP::EXPORT_PROPERTY_COUNT;
}
} // namespace

SExportOptions::SPropertyInfo SExportOptions::GetPropertyInfo(EExportProperties eProperty, bool bGameMode)
{
    if (!InRange(eProperty))
        return {nullptr, ORL_UNINITIALIZED, false};
    const SPropertyRow& row = g_aProperties[static_cast<int>(eProperty)];
    SPropertyInfo info{row.m_pName, row.m_eType, row.m_bList};
    if (eProperty == EP::AtlasAllowSeparate && bGameMode)
        info.m_pName = "Atlas:Allow separate atlases";
    return info;
}

const char* SExportOptions::GetPropertyKey(EExportProperties eProperty)
{
    return InRange(eProperty) ? g_aProperties[static_cast<int>(eProperty)].m_pKey : "";
}

const char* SExportOptions::GetEnumText(EExportProperties eProperty, int nValue)
{
    SEnumTexts texts = EnumTexts(eProperty);
    return nValue >= 0 && nValue < texts.m_nCount ? texts.m_pTexts[nValue] : nullptr;
}

int SExportOptions::GetEnumTextCount(EExportProperties eProperty)
{
    return EnumTexts(eProperty).m_nCount;
}

const char* SExportOptions::GetVertexColorChannelText(int nChoice)
{
    return nChoice >= 0 && nChoice < VERTEX_COLOR_CHANNEL_COUNT ? g_aVertexColorChannels[nChoice] : nullptr;
}

std::string SExportOptions::GetTextureExtension() const
{
    std::string strExtension = ".";
    for (char c : TextureSaveFormat)
        strExtension += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return strExtension;
}
