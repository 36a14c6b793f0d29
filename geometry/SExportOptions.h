#pragma once
// SExportOptions: every choice of one export, filled by the export dialog (or the command line) and
// copied whole into the compiled geometry, which every exporter reads it from. A plain value: its only
// behaviour is its defaults and the texture file extension derived from the save format.
//
// The first 61 fields are the dialog's options, in the order of EExportProperties; each field, its
// EExportProperties member and its settings key bear one name. The last nine fields have no dialog
// property. Enumeration fields hold the enumeration's value as a plain int, so that a value the dialog
// never offers (Grouping 4) survives copies.

#include "framework/OrlVariant.h"

#include <string>

struct SExportOptions
{
    enum ETreeCombine
    {
        TREE_COMBINE_SEQUENTIAL = 0,
        TREE_COMBINE_TREE_NAME = 1,
        TREE_COMBINE_COUNT
    };
    enum EGrouping
    {
        GROUPING_HIERARCHY = 0,
        GROUPING_MATERIAL = 1,
        GROUPING_GEOMETRY_TYPE = 2,
        GROUPING_GENERATOR = 3,
        // Set by the export commands for game exporters that group by wind geometry type; the dialog
        // never offers it and it has no text.
        GROUPING_WIND_GEOMETRY_TYPE = 4,
        GROUPING_COUNT
    };
    enum EGroupingLod
    {
        GROUPING_LOD_HIGHEST_ONLY = 0,
        GROUPING_LOD_ALL = 1,
        GROUPING_LOD_WITH_BILLBOARD = 2,
        GROUPING_LOD_BILLBOARD_ONLY = 3,
        GROUPING_LOD_COUNT
    };
    enum EVertexBlends
    {
        VERTEX_BLENDS_EXCLUDE = 0,
        VERTEX_BLENDS_INCLUDE = 1,
        VERTEX_BLENDS_SEPARATE = 2,
        VERTEX_BLENDS_COUNT
    };
    enum EConvertUnit
    {
        CONVERT_UNIT_NONE = 0,
        CONVERT_UNIT_KILOMETER,
        CONVERT_UNIT_METER,
        CONVERT_UNIT_CENTIMETER,
        CONVERT_UNIT_MILE,
        CONVERT_UNIT_YARD,
        CONVERT_UNIT_FOOT,
        CONVERT_UNIT_INCH,
        CONVERT_UNIT_COUNT
    };
    enum EAtlasInclude
    {
        ATLAS_INCLUDE_NOTHING = 0,
        ATLAS_INCLUDE_NON_WRAPPING = 1,
        ATLAS_INCLUDE_EVERYTHING = 2,
        ATLAS_INCLUDE_COUNT
    };
    enum EWindStrengthFrom
    {
        WIND_STRENGTH_CURRENT = 0,
        WIND_STRENGTH_CUSTOM = 1,
        WIND_STRENGTH_TIMELINE = 2,
        WIND_STRENGTH_COUNT
    };
    enum EAlembicLeafRef
    {
        ALEMBIC_LEAF_REF_TRANSFORMS = 0,
        ALEMBIC_LEAF_REF_PARTICLES = 1,
        ALEMBIC_LEAF_REF_COUNT
    };
    enum EFBXAxis
    {
        FBX_AXIS_MAYA_Y_UP = 0,
        FBX_AXIS_MAYA_Z_UP,
        FBX_AXIS_3DS_MAX,
        FBX_AXIS_LIGHTWAVE,
        FBX_AXIS_MOTIONBUILDER,
        FBX_AXIS_OPENGL,
        FBX_AXIS_DIRECTX,
        FBX_AXIS_COUNT
    };
    enum EFBXCacheFormat
    {
        FBX_CACHE_MCX = 0,
        FBX_CACHE_MCC = 1,
        FBX_CACHE_PC2 = 2,
        FBX_CACHE_COUNT
    };
    enum EFBXRootObject
    {
        FBX_ROOT_NONE = 0,
        FBX_ROOT_TRANSFORM = 1,
        FBX_ROOT_LOD_GROUP = 2,
        FBX_ROOT_COUNT
    };

    // The dialog's option properties in the order the dialog creates them; a value is its position.
    // Scoped, because the members bear the names of the fields.
    enum class EExportProperties : int
    {
        CombinedExport,
        CombinedAtlasFilename,
        CombinedTreeFilenames,
        GroupingOnlySelected,
        Grouping,
        GroupingLod,
        GroupingHierarchyLevel,
        Include3dGeometry,
        IncludeBones,
        IncludeLeafReferences,
        IncludeBranchSpines,
        IncludeLightmapUVs,
        IncludeVertexBlends,
        VertexColor,
        TransformSceneUnit,
        TransformConvertUnit,
        TransformScale,
        TransformSwapYZ,
        TransformFlipX,
        TransformFlipY,
        TransformFlipZ,
        TransformFlipV,
        TexturePacking,
        TextureSaveFormat,
        TextureMaxResolution,
        TextureAtlasResolution,
        TextureBillboardResolution,
        TextureUnwrapUVs,
        TextureVariations,
        TextureFlipOpacity,
        TextureFlipNormalG,
        AtlasInclude,
        AtlasAllowSeparate,
        AtlasAllowVWrapping,
        AtlasMaterialSeparate,
        AtlasMaterialIgnoreSmoothLOD,
        BillboardCount,
        BillboardTopDown,
        BillboardTopDownHeight,
        AnimationGrowth,
        AnimationWind,
        AnimationWindLoop,
        AnimationWindGusting,
        AnimationWindStrengthFrom,
        AnimationWindStrength,
        AnimationFPS,
        AnimationLength,
        AnimationTotalFrames,
        CacheExtraAttributes,
        CacheVelocities,
        CacheAlembicLeafRefs,
        FBXAxis,
        FBXCacheFormat,
        FBXCacheCompatible,
        FBXCacheFilePerFrame,
        FBXBonesSmooth,
        FBXRootObject,
        SDKVertexPacking,
        SDKBillboardVertexPacking,
        ShowSummary,
        TextureSkipWriting,
        EXPORT_PROPERTY_COUNT
    };

    // How the dialog shows an option: the property's data type and whether it lists named entries.
    struct SPropertyInfo
    {
        // "Group:Label" as the dialog's property bar names it.
        const char* m_pName;
        OrlDataType m_eType;
        bool m_bList;
    };

    // The dialog's display name and type of an option; null name and ORL_UNINITIALIZED outside the
    // members. The display name of AtlasAllowSeparate depends on the mode.
    static SPropertyInfo GetPropertyInfo(EExportProperties eProperty, bool bGameMode = false);
    // The settings key of an option: the member's name ("" outside the members).
    static const char* GetPropertyKey(EExportProperties eProperty);

    // The texts of an enumerated option (the eleven enumerations and GroupingHierarchyLevel) as the
    // dialog shows them and settings store them, and their count (0 for other options); null for a
    // value without a text (Grouping 4, values out of range).
    static const char* GetEnumText(EExportProperties eProperty, int nValue);
    static int GetEnumTextCount(EExportProperties eProperty);
    // The texts of the vertex-colour channel choices 0..9 ("0.0", "1.0", "Red", ... "Blue * AO").
    static const char* GetVertexColorChannelText(int nChoice);
    static constexpr int VERTEX_COLOR_CHANNEL_COUNT = 10;

    // "." and the lower-case texture save format: "PNG" gives ".png".
    std::string GetTextureExtension() const;

    bool CombinedExport = false;
    std::string CombinedAtlasFilename = "Atlas";
    int CombinedTreeFilenames = TREE_COMBINE_SEQUENTIAL;
    bool GroupingOnlySelected = false;
    int Grouping = GROUPING_HIERARCHY;
    int GroupingLod = GROUPING_LOD_ALL;
    // 0 is all levels.
    int GroupingHierarchyLevel = 0;
    bool Include3dGeometry = true;
    bool IncludeBones = false;
    bool IncludeLeafReferences = false;
    bool IncludeBranchSpines = false;
    bool IncludeLightmapUVs = true;
    int IncludeVertexBlends = VERTEX_BLENDS_INCLUDE;
    // A button in the dialog; the channel choices are the four VertexColor fields at the end.
    bool VertexColor = false;
    std::string TransformSceneUnit = "Foot";
    int TransformConvertUnit = CONVERT_UNIT_NONE;
    float TransformScale = 1.0f;
    bool TransformSwapYZ = false;
    bool TransformFlipX = false;
    bool TransformFlipY = false;
    bool TransformFlipZ = false;
    bool TransformFlipV = false;
    // The chosen entry's text; empty for none.
    std::string TexturePacking;
    std::string TextureSaveFormat = "PNG";
    // -1: no limit.
    int TextureMaxResolution = -1;
    int TextureAtlasResolution = 2048;
    int TextureBillboardResolution = 2048;
    bool TextureUnwrapUVs = false;
    bool TextureVariations = true;
    bool TextureFlipOpacity = false;
    bool TextureFlipNormalG = false;
    int AtlasInclude = ATLAS_INCLUDE_NON_WRAPPING;
    bool AtlasAllowSeparate = true;
    bool AtlasAllowVWrapping = false;
    bool AtlasMaterialSeparate = false;
    bool AtlasMaterialIgnoreSmoothLOD = false;
    int BillboardCount = 8;
    bool BillboardTopDown = true;
    // A fraction 0..1.
    float BillboardTopDownHeight = 0.5f;
    bool AnimationGrowth = false;
    bool AnimationWind = false;
    bool AnimationWindLoop = false;
    bool AnimationWindGusting = true;
    int AnimationWindStrengthFrom = WIND_STRENGTH_CURRENT;
    float AnimationWindStrength = 0.25f;
    float AnimationFPS = 30.0f;
    float AnimationLength = 5.0f;
    std::string AnimationTotalFrames = "0";
    bool CacheExtraAttributes = false;
    bool CacheVelocities = false;
    int CacheAlembicLeafRefs = ALEMBIC_LEAF_REF_TRANSFORMS;
    int FBXAxis = FBX_AXIS_MAYA_Y_UP;
    int FBXCacheFormat = FBX_CACHE_MCX;
    bool FBXCacheCompatible = false;
    bool FBXCacheFilePerFrame = false;
    bool FBXBonesSmooth = true;
    int FBXRootObject = FBX_ROOT_LOD_GROUP;
    std::string SDKVertexPacking;
    std::string SDKBillboardVertexPacking;
    bool ShowSummary = false;
    bool TextureSkipWriting = false;

    // The options are for a game engine (false: visual effects).
    bool GameMode = false;
    // The level of detail being gathered; written by the model and copied into every chunk.
    int GatherLod = 0;
    // Vertex-colour channel choices 0..9 (GetVertexColorChannelText).
    int VertexColorRed = 2;
    int VertexColorGreen = 3;
    int VertexColorBlue = 4;
    int VertexColorAlpha = 1;
    // Handed to the wind computation with each wind instance.
    float WindInstanceValue = 0.0f;
    // Each export animation step advances the wind by one frame.
    bool AnimationTickWind = true;
    bool WindInstanceFlag = false;
};
