#pragma once
// The map layers and channel choices of a material, and SGenerateMap: how a map's image is produced
// (read from a file and recoloured, or made as a linear gradient, a radial gradient or noise). Each
// source carries a low and a high colour and a curve between them. Producing the picture is the work of
// texture loading; this record only keeps the settings and writes and reads them ("Generate").

#include "framework/OrlBezierSpline.h"

#include <cstdint>
#include <string>

class OrlXMLInterface;

// The twelve map layers of a material, in storage order.
enum EMapLayer : int
{
    MAP_COLOR = 0,
    MAP_OPACITY,
    MAP_NORMAL,
    MAP_GLOSS,
    MAP_SPECULAR,
    MAP_METALLIC,
    MAP_SUBSURFACE_COLOR,
    MAP_SUBSURFACE_AMOUNT,
    MAP_AO,
    MAP_HEIGHT,
    MAP_CUSTOM,
    MAP_CUSTOM2,
    MAP_COUNT
};

// Which channel of a map's image is used.
enum EMapSource : int
{
    MAP_SOURCE_RGB = 0,
    MAP_SOURCE_RED,
    MAP_SOURCE_GREEN,
    MAP_SOURCE_BLUE,
    MAP_SOURCE_ALPHA,
    MAP_SOURCE_LUMINANCE,
    MAP_SOURCE_COUNT
};

// "Color" ... "Custom2"; also the layer names of the asset element. Only the enumeration's values.
const std::string& GetMapName(EMapLayer eLayer);
// "RGB", "Red", "Green", "Blue", "Alpha", "Luminance". Only the enumeration's values.
const std::string& GetMapSourceName(EMapSource eSource);

// A 32-bit colour from hexadecimal text: each character shifts the value four bits left and adds its
// digit; characters that are no hexadecimal digit count as 0. Empty text gives 0.
std::uint32_t ColorFromString(const std::string& strText);

struct SGenerateMap
{
    enum EType : int
    {
        TYPE_FILE = 0,
        TYPE_LINEAR = 1,
        TYPE_RADIAL = 2,
        TYPE_NOISE = 3
    };

    // Noise seed 0; a new material of a library gets a seed of the library's own for each map
    // (CAssets::MakeNewMaterial).
    SGenerateMap();

    int m_nType = TYPE_FILE;

    float m_fFileRemap = 0.0f;
    std::uint32_t m_uiFileColorLow = 0xFF000000u;
    std::uint32_t m_uiFileColorHigh = 0xFFFFFFFFu;
    OrlBezierSpline m_cFileSpline;

    OrlVec2 m_vecLinearCenter{0.0f, 0.0f};
    float m_fLinearDistance = 1.0f;
    float m_fLinearAngle = 90.0f;
    std::uint32_t m_uiLinearColorLow = 0xFF000000u;
    std::uint32_t m_uiLinearColorHigh = 0xFFFFFFFFu;
    OrlBezierSpline m_cLinearSpline;

    OrlVec2 m_vecRadialCenter{0.5f, 0.5f};
    float m_fRadialDistance = 0.5f;
    std::uint32_t m_uiRadialColorLow = 0xFF000000u;
    std::uint32_t m_uiRadialColorHigh = 0xFFFFFFFFu;
    OrlBezierSpline m_cRadialSpline;

    OrlVec2 m_vecNoiseCenter{0.5f, 0.5f};
    float m_fNoiseScale = 1.0f;
    int m_nNoiseSeed = 0;
    std::uint32_t m_uiNoiseColorLow = 0xFF000000u;
    std::uint32_t m_uiNoiseColorHigh = 0xFFFFFFFFu;
    OrlBezierSpline m_cNoiseSpline;

    // Writes the "Generate" child of the cursor's element (all four sources) and returns to it.
    void Save(OrlXMLInterface* pXml) const;
    // Reads the "Generate" child when there is one; every missing value keeps its current setting. A type
    // other than the four is refused with a console warning naming strOwner: the current type stays.
    void Load(OrlXMLInterface* pXml, const std::string& strOwner = "a material map");
};
