#pragma once
// STextureLoad: one request for a packed material texture and, once prepared, its result. A material is
// drawn through six OpenGL textures (EGlTextures); each packs one map into the colour channels and a
// second map into alpha. The asset library fills a request for one of them, the texture streamer
// prepares the pixels (files read, maps generated, packed, resized, mipmapped) and the library uploads
// the result on the GUI thread.
//
// A request is a value: it carries copies of the maps' file names and generation settings, never the
// material records. The pixels belong to the request that holds them and move with it; a queued copy
// never carries them.

#include "assets/SGenerateMap.h"
#include "framework/OrlVector.h"

#include <cstdint>
#include <string>
#include <vector>

// The six packed textures of a material: colour map + alpha map.
enum EGlTextures : int
{
    GL_TEXTURES_COLOR_OPACITY = 0,
    GL_TEXTURES_NORMAL_GLOSS = 1,
    GL_TEXTURES_SPECULAR_METALLIC = 2,
    GL_TEXTURES_SUBSURFACE = 3,
    GL_TEXTURES_CUSTOM_AO = 4,
    GL_TEXTURES_CUSTOM2_HEIGHT = 5,
    GL_TEXTURES_COUNT = 6
};

struct STextureLoad
{
    // The material the texture belongs to, and which of its packed textures this is.
    std::uint32_t m_uiMaterialId = 0;
    EGlTextures m_eTextures = GL_TEXTURES_COLOR_OPACITY;
    // Limit in pixels for the larger side of the prepared texture.
    int m_nMaxResolution = 0;
    // The material's texture size when the request was made; carried through unchanged.
    OrlVec2 m_vecMaterialSize{0.0f, 0.0f};

    // The colour map: its layer, image file (empty: none), source image size (set by preparation),
    // whether its file failed to load, and how it is generated (type 0: from the file).
    EMapLayer m_eLayer = static_cast<EMapLayer>(-1);
    std::string m_strFilename;
    float m_fWidth = 0.0f;
    float m_fHeight = 0.0f;
    bool m_bFailed = false;
    SGenerateMap m_sGenerate;

    // The alpha map, and which channel of its image becomes alpha: 0 luminance, 1 red, 2 green, 3 blue,
    // 4 alpha; any other value luminance.
    EMapLayer m_eLayer2 = static_cast<EMapLayer>(-1);
    std::string m_strFilename2;
    int m_nChannel2 = 1;
    float m_fWidth2 = 0.0f;
    float m_fHeight2 = 0.0f;
    // Lowest, highest and mean prepared alpha (0 to 1) over the largest level.
    float m_fMin = 0.0f;
    float m_fMax = 0.0f;
    float m_fAverage = 0.0f;
    bool m_bFailed2 = false;
    SGenerateMap m_sGenerate2;

    // The prepared pixels: 32-bit words whose bytes are blue, green, red, alpha, rows bottom up, level
    // after level, m_fTextureWidth x m_fTextureHeight first and each further level with both sides
    // halved. Prepared textures hold LevelChainWords words; the levels stop at the first side of 16 or
    // less and the words after them are zero.
    float m_fTextureWidth = 0.0f;
    float m_fTextureHeight = 0.0f;
    std::vector<std::uint32_t> m_vPixels;
    // Set when preparation ran on the request (it then filled in the sizes); a placeholder leaves it
    // false.
    bool m_bLoaded = false;

    // True when the request names something to prepare: a file or a generated map for either map.
    bool NamesSomething() const;
    // The priority order of pending requests: lower kind first, then the request naming fewer files.
    bool operator<(const STextureLoad& sOther) const;
    // Words that preparation allocates for a W x H texture, room for every level: floor(4 W H / 3).
    static std::uint64_t LevelChainWords(std::uint64_t uiWidth, std::uint64_t uiHeight);
};
