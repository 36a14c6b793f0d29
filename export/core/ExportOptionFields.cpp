#include "export/core/ExportOptionFields.h"

#include <iterator>

namespace
{
SOptionField B(bool SExportOptions::*p)
{
    SOptionField s;
    s.m_pBool = p;
    return s;
}
SOptionField I(int SExportOptions::*p)
{
    SOptionField s;
    s.m_pInt = p;
    return s;
}
SOptionField F(float SExportOptions::*p)
{
    SOptionField s;
    s.m_pFloat = p;
    return s;
}
SOptionField T(std::string SExportOptions::*p)
{
    SOptionField s;
    s.m_pText = p;
    return s;
}

using S = SExportOptions;
const SOptionField g_aFields[] = {
    B(&S::CombinedExport),
    T(&S::CombinedAtlasFilename),
    I(&S::CombinedTreeFilenames),
    B(&S::GroupingOnlySelected),
    I(&S::Grouping),
    I(&S::GroupingLod),
    I(&S::GroupingHierarchyLevel),
    B(&S::Include3dGeometry),
    B(&S::IncludeBones),
    B(&S::IncludeLeafReferences),
    B(&S::IncludeBranchSpines),
    B(&S::IncludeLightmapUVs),
    I(&S::IncludeVertexBlends),
    B(&S::VertexColor),
    T(&S::TransformSceneUnit),
    I(&S::TransformConvertUnit),
    F(&S::TransformScale),
    B(&S::TransformSwapYZ),
    B(&S::TransformFlipX),
    B(&S::TransformFlipY),
    B(&S::TransformFlipZ),
    B(&S::TransformFlipV),
    T(&S::TexturePacking),
    T(&S::TextureSaveFormat),
    I(&S::TextureMaxResolution),
    I(&S::TextureAtlasResolution),
    I(&S::TextureBillboardResolution),
    B(&S::TextureUnwrapUVs),
    B(&S::TextureVariations),
    B(&S::TextureFlipOpacity),
    B(&S::TextureFlipNormalG),
    I(&S::AtlasInclude),
    B(&S::AtlasAllowSeparate),
    B(&S::AtlasAllowVWrapping),
    B(&S::AtlasMaterialSeparate),
    B(&S::AtlasMaterialIgnoreSmoothLOD),
    I(&S::BillboardCount),
    B(&S::BillboardTopDown),
    F(&S::BillboardTopDownHeight),
    B(&S::AnimationGrowth),
    B(&S::AnimationWind),
    B(&S::AnimationWindLoop),
    B(&S::AnimationWindGusting),
    I(&S::AnimationWindStrengthFrom),
    F(&S::AnimationWindStrength),
    F(&S::AnimationFPS),
    F(&S::AnimationLength),
    T(&S::AnimationTotalFrames),
    B(&S::CacheExtraAttributes),
    B(&S::CacheVelocities),
    I(&S::CacheAlembicLeafRefs),
    I(&S::FBXAxis),
    I(&S::FBXCacheFormat),
    B(&S::FBXCacheCompatible),
    B(&S::FBXCacheFilePerFrame),
    B(&S::FBXBonesSmooth),
    I(&S::FBXRootObject),
    T(&S::SDKVertexPacking),
    T(&S::SDKBillboardVertexPacking),
    B(&S::ShowSummary),
    B(&S::TextureSkipWriting),
};
static_assert(std::size(g_aFields) == c_nOptionCount, "one field per option");
} // namespace

const SOptionField& OptionField(int i)
{
    return g_aFields[i];
}
