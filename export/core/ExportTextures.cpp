/*
 * Turns a material's maps into float pixel arrays for export, either one layer at a time, several
 * layers at a common size, or colour and alpha merged into four channels. Every request goes
 * through LoadTexturesToSameSize, which first opens or generates all source bitmaps, because the
 * common size depends on all of them. Each source is then resized, read row by row into RGBA
 * floats, reduced to three channels and adjusted with settings gathered beforehand. Rows are
 * handled in parallel, each thread writing just its own rows. A layer without a usable image is
 * either filled with a constant colour or makes the call return false.
 */
#include "export/core/ExportTextures.h"

#include "export/core/GameMaterialFile.h"
#include "export/core/TextureHelpers.h"
#include "framework/CNoise.h"
#include "framework/OrlConsole.h"
#include "framework/OrlImageFile.h"
#include "geometry/ColorHelpers.h"
#include "platform/threads/RegionErrors.h"

#include <FreeImage.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>

namespace
{
using SMap = CAssets::SMaterial::SMap;
using namespace dvtexture;

constexpr int c_nGeneratedSize = c_nGeneratedTextureSide;
// Luminance weights for linear light, used for the colour remap, for source 5 and for the heights
// of generated normal maps. The saturation step in AdjustRow has a different set of weights of its
// own.
constexpr float c_fLumR = 0.2126f;
constexpr float c_fLumG = 0.7152f;
constexpr float c_fLumB = 0.0722f;

// Layers whose constant colour goes through SrgbToLinear and which obey FLAG_TO_LINEAR.
// LoadTexturesToSameSize treats the normal layer separately and takes a single number, the x of
// the colour, for the remaining layers.
bool IsColorLayer(EMapLayer eLayer)
{
    return eLayer == MAP_COLOR || eLayer == MAP_SPECULAR || eLayer == MAP_SUBSURFACE_COLOR ||
           eLayer == MAP_CUSTOM || eLayer == MAP_CUSTOM2;
}

// Maps of baked (unwrapped or atlased) materials are taken as they are, without their adjustments.
bool IsRawMaterial(const CTreeGeometry& cGeometry, const CAssets::SMaterial& sMaterial)
{
    // Outside game mode one option decides for all materials alike; in game mode the answer
    // differs per material.
    const SExportOptions& sOptions = cGeometry.m_sOptions;
    if (!sOptions.GameMode)
    {
        return sOptions.TextureUnwrapUVs;
    }
    // The sign is tested before the cast: an id of -1 would otherwise become 4294967295 and be
    // looked up as if it were a real key.
    return sOptions.AtlasInclude != 0 && sMaterial.m_nId >= 0 &&
           cGeometry.m_mapAtlasedMaterials.count(static_cast<std::uint32_t>(sMaterial.m_nId)) != 0;
}

// 0xAARRGGBB as (R, G, B, A) in [0, 1].
OrlVec4 UnpackColor(std::uint32_t uiColor)
{
    // For example 0xFF804000 gives R = 128/255 = 0.502, G = 64/255 = 0.251, B = 0 and A = 1.
    return OrlVec4(static_cast<float>((uiColor >> 16) & 0xFFu) / 255.0f,
                   static_cast<float>((uiColor >> 8) & 0xFFu) / 255.0f,
                   static_cast<float>(uiColor & 0xFFu) / 255.0f,
                   static_cast<float>((uiColor >> 24) & 0xFFu) / 255.0f);
}

float Clamp01(float f)
{
    // A NaN fails the first comparison and comes out as 0, so that it does not travel on into the
    // curve lookups or the output.
    return f > 0.0f ? (f < 1.0f ? f : 1.0f) : 0.0f;
}

void NormalizeInPlace(float& x, float& y, float& z)
{
    // A vector of length zero stays as it is instead of being divided by zero; callers must not
    // count on unit length in that case.
    const float fLengthSquared = x * x + y * y + z * z;
    if (fLengthSquared > 0.0f)
    {
        const float fLength = std::sqrt(fLengthSquared);
        x /= fLength;
        y /= fLength;
        z /= fLength;
    }
}

// --- Generated maps ---

struct SGeneratedSettings
{
    // The defaults describe a map that is not generated. ReadGenerated overwrites just the fields
    // its type uses, so the others keep these harmless values, such as a distance and a scale of
    // 1.
    int m_nType = SGenerateMap::TYPE_FILE;
    OrlVec2 m_vecCenter{0.0f, 0.0f};
    float m_fDistance = 1.0f;
    float m_fCos = 1.0f;
    float m_fSin = 0.0f;
    OrlVec4 m_vecLow;
    OrlVec4 m_vecHigh;
    // Points into the SGenerateMap that was read and owns nothing, so that object must outlive
    // these settings. Null marks a type without a generator.
    const OrlBezierSpline* m_pSpline = nullptr;
    float m_fScale = 1.0f;
    int m_nSeed = 0;
};

// Copies the fields of the active generator type into one common form, so that the pixel loop does
// not care which set of linear, radial or noise fields they came from.
SGeneratedSettings ReadGenerated(const SGenerateMap& sGenerate)
{
    SGeneratedSettings s;
    s.m_nType = sGenerate.m_nType;
    switch (sGenerate.m_nType)
    {
        case SGenerateMap::TYPE_LINEAR:
        {
            s.m_vecCenter = sGenerate.m_vecLinearCenter;
            s.m_fDistance = sGenerate.m_fLinearDistance;
            // The angle is in degrees. Cosine and sine are worked out once here, and the pixel
            // loop projects on that direction: 0 degrees runs the gradient along x, 90 degrees
            // along y.
            const double dAngle =
                static_cast<double>(sGenerate.m_fLinearAngle) * 3.14159265358979323846 / 180.0;
            s.m_fCos = static_cast<float>(std::cos(dAngle));
            s.m_fSin = static_cast<float>(std::sin(dAngle));
            s.m_vecLow = UnpackColor(sGenerate.m_uiLinearColorLow);
            s.m_vecHigh = UnpackColor(sGenerate.m_uiLinearColorHigh);
            s.m_pSpline = &sGenerate.m_cLinearSpline;
            break;
        }
        case SGenerateMap::TYPE_RADIAL:
            s.m_vecCenter = sGenerate.m_vecRadialCenter;
            s.m_fDistance = sGenerate.m_fRadialDistance;
            s.m_vecLow = UnpackColor(sGenerate.m_uiRadialColorLow);
            s.m_vecHigh = UnpackColor(sGenerate.m_uiRadialColorHigh);
            s.m_pSpline = &sGenerate.m_cRadialSpline;
            break;
        case SGenerateMap::TYPE_NOISE:
            s.m_vecCenter = sGenerate.m_vecNoiseCenter;
            s.m_fScale = sGenerate.m_fNoiseScale;
            s.m_nSeed = sGenerate.m_nNoiseSeed;
            s.m_vecLow = UnpackColor(sGenerate.m_uiNoiseColorLow);
            s.m_vecHigh = UnpackColor(sGenerate.m_uiNoiseColorHigh);
            s.m_pSpline = &sGenerate.m_cNoiseSpline;
            break;
        // File maps and unknown type numbers leave the spline null, which GenerateMapImage answers
        // with an empty image.
        default:
            break;
    }
    return s;
}

// A readable image: a file's bitmap, or a generated one. Null when the map has none.
using BitmapPtr = std::unique_ptr<FIBITMAP, SBitmapRelease>;

// Null when the bytes do not hold nWidth x nHeight pixels of four bytes.
BitmapPtr BitmapFromBytes(const std::vector<std::uint8_t>& vBytes, int nWidth, int nHeight)
{
    // Both sides are checked first, since the width is a divisor and the casts need positive
    // values. Dividing the byte count avoids a product that could overflow: for 10 x 10 pixels,
    // 399 bytes give 99 whole pixels, then 9 whole rows, which is less than 10 and refused.
    if (nWidth <= 0 || nHeight <= 0 ||
        vBytes.size() / 4 / static_cast<std::size_t>(nWidth) < static_cast<std::size_t>(nHeight))
    {
        return nullptr;
    }
    BitmapPtr pBitmap(FreeImage_Allocate(nWidth, nHeight, 32));
    if (!pBitmap)
    {
        return nullptr;
    }
    const std::size_t uiRow = static_cast<std::size_t>(nWidth) * 4;
    for (int y = 0; y < nHeight; ++y)
    {
        // Byte row y goes to scan line y. FreeImage counts scan lines from the bottom, and ReadRow
        // reads them back with the same index, so a generated image keeps its row order.
        std::copy_n(vBytes.data() + uiRow * static_cast<std::size_t>(y), uiRow,
                    FreeImage_GetScanLine(pBitmap.get(), y));
    }
    return pBitmap;
}

// The file's picture through the program's one picture reader, which refuses a size beyond its budget
// from the header before any pixel is decoded; a texture's sides have their own limit as well.
BitmapPtr LoadImageFile(const std::string& strFile, std::string& strError)
{
    BitmapPtr pBitmap(OrlImageFile::OpenBitmap(strFile, strError));
    if (!pBitmap)
    {
        return nullptr;
    }
    const unsigned uiWidth = FreeImage_GetWidth(pBitmap.get());
    const unsigned uiHeight = FreeImage_GetHeight(pBitmap.get());
    // A side exactly at the limit is accepted. On refusal the smart pointer releases the bitmap,
    // and the text in strError ends up in the warning of LoadSource.
    if (uiWidth > static_cast<unsigned>(c_nMaxTextureSide) ||
        uiHeight > static_cast<unsigned>(c_nMaxTextureSide))
    {
        strError = "the image is " + std::to_string(uiWidth) + " x " + std::to_string(uiHeight) +
                   " pixels; textures may have 1 to " + std::to_string(c_nMaxTextureSide) +
                   " pixels per side";
        return nullptr;
    }
    return pBitmap;
}

// The map's source image: its generated image, its texture file, or none.
BitmapPtr LoadSource(const SMap& sMap, EMapLayer eLayer, const std::string& strMaterial)
{
    // A disabled map and an empty file name give null silently, as they are ordinary states; a
    // generator type or file that cannot be used gives null with a warning. The caller treats both
    // the same way.
    if (!sMap.HasFlag(SMap::FLAG_ENABLED))
    {
        return nullptr;
    }
    if (sMap.m_sGenerate.m_nType != SGenerateMap::TYPE_FILE)
    {
        const std::vector<std::uint8_t> vImage = GenerateMapImage(sMap, eLayer);
        // TYPE_FILE has been ruled out above, so an empty image here means a type for which
        // ReadGenerated found no spline.
        if (vImage.empty())
        {
            OrlWarning("The %s texture of material \"%s\" is not used: its generated-map type %d is not one "
                       "of 1 (linear), 2 (radial) and 3 (noise).\n",
                       GetMapName(eLayer).c_str(), strMaterial.c_str(), sMap.m_sGenerate.m_nType);
            return nullptr;
        }
        return BitmapFromBytes(vImage, c_nGeneratedSize, c_nGeneratedSize);
    }
    if (sMap.m_strTexFilename.empty())
    {
        return nullptr;
    }
    std::string strError;
    BitmapPtr pBitmap = LoadImageFile(sMap.m_strTexFilename, strError);
    if (!pBitmap)
    {
        OrlWarning("The %s texture of material \"%s\" is not used: %s (\"%s\").\n",
                   GetMapName(eLayer).c_str(), strMaterial.c_str(), strError.c_str(),
                   sMap.m_strTexFilename.c_str());
    }
    return pBitmap;
}

// --- Reading pixels ---

// fnPixel(x, p) for every pixel x of a row, p its four floats: the pixel type is chosen once per row.
template <class F>
void ForEachPixel(int nWidth, float* pOut, F fnPixel)
{
    for (int x = 0; x < nWidth; ++x)
        fnPixel(x, pOut + 4 * x);
}

// One scan line as (R, G, B, A) floats, by the bitmap's pixel type. Standard bitmaps have 24 or 32 bits.
void ReadRow(FIBITMAP* pBitmap, FREE_IMAGE_TYPE eType, bool bTransparent, int y, int nWidth, float* pOut)
{
    const BYTE* pLine = FreeImage_GetScanLine(pBitmap, y);
    // Single-channel types repeat their value in red, green and blue and count as opaque, so that
    // choosing any of the colour channels later gives the same number.
    const auto Grey = [pOut](int x, float f)
    {
        pOut[4 * x] = f;
        pOut[4 * x + 1] = f;
        pOut[4 * x + 2] = f;
        pOut[4 * x + 3] = 1.0f;
    };
    switch (eType)
    {
        case FIT_BITMAP:
        {
            // PrepareSource has already brought standard bitmaps to 24 or 32 bits, so these two
            // steps cover them. A palette bitmap passed in directly would be read as if its
            // indices were colours.
            const int nStep = FreeImage_GetBPP(pBitmap) == 24 ? 3 : 4;
            // The fourth byte counts only if the source was reported transparent when it was
            // loaded; otherwise alpha is 1, whatever that byte holds.
            const bool bAlpha = bTransparent && nStep == 4;
            ForEachPixel(nWidth, pOut,
                         [pLine, nStep, bAlpha](int x, float* p)
                         {
                             const BYTE* q = pLine + nStep * x;
                             p[0] = static_cast<float>(q[FI_RGBA_RED]) / 255.0f;
                             p[1] = static_cast<float>(q[FI_RGBA_GREEN]) / 255.0f;
                             p[2] = static_cast<float>(q[FI_RGBA_BLUE]) / 255.0f;
                             p[3] = bAlpha ? static_cast<float>(q[FI_RGBA_ALPHA]) / 255.0f : 1.0f;
                         });
            break;
        }
        case FIT_UINT16:
            for (int x = 0; x < nWidth; ++x)
                Grey(x, static_cast<float>(reinterpret_cast<const std::uint16_t*>(pLine)[x]) / 65535.0f);
            break;
        case FIT_INT16:
            // Signed types can give negative values, here down to -32768 / 32767, slightly below
            // -1. They are clamped later in AdjustRow unless the material is raw.
            for (int x = 0; x < nWidth; ++x)
                Grey(x, static_cast<float>(reinterpret_cast<const std::int16_t*>(pLine)[x]) / 32767.0f);
            break;
        case FIT_UINT32:
            // The largest value, 4294967295, rounds to 2^32 when converted to float, so the
            // product is exactly 1 and does not exceed it.
            for (int x = 0; x < nWidth; ++x)
                Grey(x, static_cast<float>(reinterpret_cast<const std::uint32_t*>(pLine)[x]) * 0x1p-32f);
            break;
        case FIT_INT32:
            for (int x = 0; x < nWidth; ++x)
                Grey(x, static_cast<float>(reinterpret_cast<const std::int32_t*>(pLine)[x]) * 0x1p-31f);
            break;
        // Floating-point pixels are taken without scaling and may lie outside 0 to 1. Until
        // AdjustRow clamps them they also count in full for the smallest and largest value of the
        // map.
        case FIT_FLOAT:
            for (int x = 0; x < nWidth; ++x)
                Grey(x, reinterpret_cast<const float*>(pLine)[x]);
            break;
        case FIT_RGB16:
            ForEachPixel(nWidth, pOut,
                         [pLine](int x, float* p)
                         {
                             const FIRGB16& c = reinterpret_cast<const FIRGB16*>(pLine)[x];
                             p[0] = static_cast<float>(c.red) / 65535.0f;
                             p[1] = static_cast<float>(c.green) / 65535.0f;
                             p[2] = static_cast<float>(c.blue) / 65535.0f;
                             p[3] = 1.0f;
                         });
            break;
        case FIT_RGBA16:
            ForEachPixel(nWidth, pOut,
                         [pLine](int x, float* p)
                         {
                             const FIRGBA16& c = reinterpret_cast<const FIRGBA16*>(pLine)[x];
                             p[0] = static_cast<float>(c.red) / 65535.0f;
                             p[1] = static_cast<float>(c.green) / 65535.0f;
                             p[2] = static_cast<float>(c.blue) / 65535.0f;
                             p[3] = static_cast<float>(c.alpha) / 65535.0f;
                         });
            break;
        case FIT_RGBF:
            ForEachPixel(nWidth, pOut,
                         [pLine](int x, float* p)
                         {
                             const FIRGBF& c = reinterpret_cast<const FIRGBF*>(pLine)[x];
                             p[0] = c.red;
                             p[1] = c.green;
                             p[2] = c.blue;
                             p[3] = 1.0f;
                         });
            break;
        case FIT_RGBAF:
            ForEachPixel(nWidth, pOut,
                         [pLine](int x, float* p)
                         {
                             const FIRGBAF& c = reinterpret_cast<const FIRGBAF*>(pLine)[x];
                             p[0] = c.red;
                             p[1] = c.green;
                             p[2] = c.blue;
                             p[3] = c.alpha;
                         });
            break;
        // Types without a case of their own, such as FIT_DOUBLE, read as opaque black, so the row
        // buffer is fully written for every type.
        default:
            ForEachPixel(nWidth, pOut,
                         [](int, float* p)
                         {
                             p[0] = 0.0f;
                             p[1] = 0.0f;
                             p[2] = 0.0f;
                             p[3] = 1.0f;
                         });
            break;
    }
}

// Everything the second pass of one map needs, read before the pass starts.
struct SAdjustments
{
    // A raw map skips the whole adjustment chain in AdjustRow; just the conversion to linear and
    // the two flips still apply to it.
    bool m_bRaw = false;
    bool m_bNormal = false;
    bool m_bLinearize = false;
    bool m_bNormalize = false;
    bool m_abInvert[3] = {false, false, false};
    // From here to the constant, the defaults are neutral: nothing added, factors of 1 and a range
    // of 0 to 1.
    float m_fBrightness = 0.0f;
    float m_fContrast = 1.0f;
    float m_fSaturation = 1.0f;
    float m_afTint[3] = {0.0f, 0.0f, 0.0f};
    float m_fMin = 0.0f;
    float m_fMax = 1.0f;
    // Used for normal maps only, where it takes the place of the constant that other layers are
    // multiplied with.
    float m_fNormalStrength = 1.0f;
    float m_afConstant[3] = {1.0f, 1.0f, 1.0f};
    bool m_bVariation = false;
    OrlVec3 m_vecVariation{0.0f, 0.0f, 0.0f};
    float m_fVariationAmount = 0.0f;
    bool m_bBackToSrgb = false;
    bool m_bFlipGreen = false;
    bool m_bFlipAll = false;
};

// The adjustments of a row of nWidth RGB pixels. The row overlaps nothing else, so that the adjustments'
// values stay in registers over the row.
void AdjustRow(const SAdjustments& sAdjust, float fSmallest, float fRange, float* __restrict pRow, int nWidth)
{
    const SAdjustments a = sAdjust;
    for (int x = 0; x < nWidth; ++x)
    {
        float* __restrict c = pRow + 3 * x;
        if (a.m_bRaw)
        {
            if (a.m_bLinearize && !a.m_bNormal)
            {
                for (int i = 0; i < 3; ++i)
                    c[i] = SrgbToLinear(c[i]);
            }
        }
        else
        {
            // Stretching comes before inverting, because 1 - c needs values in 0 to 1. The
            // subtraction of 0.5 then puts mid-grey at zero for the contrast step. With a smallest
            // value of 0.2 and a range of 0.5, 0.3 becomes 0.2, inverted 0.8, and centred 0.3.
            for (int i = 0; i < 3; ++i)
            {
                // The range is zero for a map of one single value, and the test keeps that from
                // becoming a division by zero.
                if (a.m_bNormalize && fRange > 0.0f)
                    c[i] = (c[i] - fSmallest) / fRange;
                if (a.m_abInvert[i])
                    c[i] = 1.0f - c[i];
                c[i] = c[i] - 0.5f + a.m_fBrightness;
            }
            if (a.m_bNormal)
            {
                // Contrast tilts a normal by scaling x and y but not z; the vector is then brought
                // back to unit length and halved to fit -0.5 to 0.5. With contrast 2, the pixel
                // (0.75, 0.5, 1) is centred to (0.25, 0, 0.5), scaled to (0.5, 0, 0.5), and ends
                // as (0.854, 0.5, 0.854) once 0.5 is added back.
                c[0] *= a.m_fContrast;
                c[1] *= a.m_fContrast;
                NormalizeInPlace(c[0], c[1], c[2]);
                for (int i = 0; i < 3; ++i)
                    c[i] *= 0.5f;
            }
            else
            {
                // Since values are centred here, contrast pivots on mid-grey: with contrast 2, 0.7
                // becomes 0.2, then 0.4, then 0.9.
                for (int i = 0; i < 3; ++i)
                    c[i] *= a.m_fContrast;
            }
            for (int i = 0; i < 3; ++i)
                c[i] += 0.5f;
            // Saturation moves each channel away from or towards the pixel's grey value: a factor
            // of 0 leaves pure grey, 1 changes nothing. Normal maps pass through this and the next
            // two steps as well.
            const float fY = 0.299f * c[0] + 0.587f * c[1] + 0.114f * c[2];
            for (int i = 0; i < 3; ++i)
                c[i] = (c[i] - fY) * a.m_fSaturation + fY;
            // The clamp after tinting matters for the next step, which maps 0 to 1 onto the
            // minimum and maximum. With limits 0.2 and 0.6, an input of 0.5 gives 0.4, and no
            // input can leave the limits.
            for (int i = 0; i < 3; ++i)
                c[i] = Clamp01(c[i] + a.m_afTint[i]);
            for (int i = 0; i < 3; ++i)
                c[i] = Clamp01(c[i] * (a.m_fMax - a.m_fMin) + a.m_fMin);
            if (a.m_bNormal)
            {
                for (int i = 0; i < 3; ++i)
                    c[i] -= 0.5f;
                // A larger strength shrinks z and so tilts the normal further; the floor of 0.001
                // prevents a division by zero. With strength 2, the centred vector (0.3, 0, 0.4)
                // becomes (0.3, 0, 0.2), has length 0.361, and is stored as about (0.916, 0.5,
                // 0.777).
                c[2] /= std::max(a.m_fNormalStrength, 0.001f);
                NormalizeInPlace(c[0], c[1], c[2]);
                for (int i = 0; i < 3; ++i)
                    c[i] = c[i] * 0.5f + 0.5f;
            }
            else
            {
                for (int i = 0; i < 3; ++i)
                {
                    // Conversion comes before the multiplication because LoadTexturesToSameSize
                    // has already made the constant of a colour layer linear.
                    if (a.m_bLinearize)
                        c[i] = SrgbToLinear(c[i]);
                    c[i] *= a.m_afConstant[i];
                }
            }
            for (int i = 0; i < 3; ++i)
                c[i] = Clamp01(c[i]);

            if (a.m_bVariation)
            {
                // The pixel is moved towards the variation colour in RGB. Its hue is then taken
                // from the moved colour outright, while saturation and value go just the fraction
                // t of the way from the old to the moved ones. Grey 0.5 with pure red and t = 0.5
                // moves to (0.75, 0.25, 0.25), and ends near (0.625, 0.417, 0.417).
                const OrlVec3 vecPixel(c[0], c[1], c[2]);
                const OrlVec3 vecA = RGBtoHSV(vecPixel);
                const OrlVec3 vecMoved = vecPixel + (a.m_vecVariation - vecPixel) * a.m_fVariationAmount;
                const OrlVec3 vecB = RGBtoHSV(vecMoved);
                const float t = a.m_fVariationAmount;
                const OrlVec3 vecOut =
                    HSVtoRGB(OrlVec3(vecB.x, vecA.y + (vecB.y - vecA.y) * t, vecA.z + (vecB.z - vecA.z) * t));
                c[0] = vecOut.x;
                c[1] = vecOut.y;
                c[2] = vecOut.z;
            }
            // The encoding is put back last, so that the constant and the variation have worked on
            // linear values.
            if (a.m_bBackToSrgb)
            {
                for (int i = 0; i < 3; ++i)
                    c[i] = LinearToSrgb(c[i]);
            }
        }
        // The flips stand outside the branches above because they concern the exported format, and
        // so reach raw maps too. They must stay after the normal's last normalisation, which
        // expects the unflipped layout.
        if (a.m_bFlipGreen)
            c[1] = 1.0f - c[1];
        if (a.m_bFlipAll)
        {
            for (int i = 0; i < 3; ++i)
                c[i] = 1.0f - c[i];
        }
    }
}

// Gathers flags and numbers from the map, the material and the options once per map, so that the
// pixel loops look up nothing. pConstant must point to at least three floats.
SAdjustments ReadAdjustments(const CTreeGeometry& cGeometry, const CAssets::SMaterial& sMaterial,
                             EMapLayer eLayer, const float* pConstant, bool bLinearize)
{
    const SMap& sMap = sMaterial.m_aMaps[eLayer];
    const SExportOptions& sOptions = cGeometry.m_sOptions;
    SAdjustments a;
    a.m_bRaw = IsRawMaterial(cGeometry, sMaterial);
    a.m_bNormal = eLayer == MAP_NORMAL;
    a.m_bLinearize = bLinearize;
    a.m_bNormalize = sMap.HasFlag(SMap::FLAG_NORMALIZE);
    // The general flag and the channel flags are joined with OR, so a channel with both set is
    // inverted once, not twice.
    const bool bInvert = sMap.HasFlag(SMap::FLAG_INVERT);
    a.m_abInvert[0] = bInvert || sMap.HasFlag(SMap::FLAG_INVERT_RED);
    a.m_abInvert[1] = bInvert || sMap.HasFlag(SMap::FLAG_INVERT_GREEN);
    a.m_abInvert[2] = bInvert || sMap.HasFlag(SMap::FLAG_INVERT_BLUE);
    a.m_fBrightness = sMap.m_fTexBrightness;
    // The setting is stretched unevenly around zero: -1 gives a factor of 0, -0.5 gives 0.5, 0
    // gives 1, 0.5 gives 3 and 1 gives 5.
    a.m_fContrast =
        sMap.m_fTexContrast >= 0.0f ? sMap.m_fTexContrast * 4.0f + 1.0f : sMap.m_fTexContrast + 1.0f;
    a.m_fSaturation = sMap.m_fTexSaturation + 1.0f;
    // Each channel is shifted by its own setting less the mean of the other two, so equal settings
    // cancel out and the three shifts add up to zero. Settings of 0.3, 0.1 and 0.1 give 0.2, -0.1
    // and -0.1.
    a.m_afTint[0] = sMap.m_fTexRed - (sMap.m_fTexGreen + sMap.m_fTexBlue) / 2.0f;
    a.m_afTint[1] = sMap.m_fTexGreen - (sMap.m_fTexRed + sMap.m_fTexBlue) / 2.0f;
    a.m_afTint[2] = sMap.m_fTexBlue - (sMap.m_fTexRed + sMap.m_fTexGreen) / 2.0f;
    a.m_fMin = sMap.m_fTexMin;
    a.m_fMax = sMap.m_fTexMax;
    // The colour's x doubles as the strength of a normal map. It is copied for every layer, but
    // AdjustRow reads it for normals alone.
    a.m_fNormalStrength = sMap.m_vecColor.x;
    std::copy_n(pConstant, 3, a.m_afConstant);
    if ((eLayer == MAP_COLOR || eLayer == MAP_SUBSURFACE_COLOR) && sMaterial.m_fVariationAmount > 0.0f)
    {
        for (int k = 0; k < 3; ++k)
        {
            const float* pTriplet = sMaterial.m_afVariations + 3 * k;
            // A negative first component marks an unused slot. The first used one of the three
            // wins and the later ones are ignored; with none used, the variation stays off even if
            // its amount is positive.
            if (pTriplet[0] >= 0.0f)
            {
                a.m_bVariation = true;
                a.m_vecVariation = OrlVec3(pTriplet[0], pTriplet[1], pTriplet[2]);
                a.m_fVariationAmount = sMaterial.m_fVariationAmount;
                break;
            }
        }
    }
    // Re-encoding is requested only where a conversion to linear took place; otherwise values that
    // were never decoded would be encoded a second time.
    a.m_bBackToSrgb = bLinearize && cGeometry.m_bPackingTextures;
    a.m_bFlipGreen = eLayer == MAP_NORMAL && sOptions.TextureFlipNormalG;
    a.m_bFlipAll = eLayer == MAP_OPACITY && sOptions.TextureFlipOpacity;
    return a;
}

int NextPowerOfTwo(int n)
{
    // Rounds up: 5 gives 8, 8 stays 8, and zero or less gives 1. The bound of 2^30 stops the shift
    // before it could overflow an int, so larger inputs give 2^30.
    int nPower = 1;
    while (nPower < n && nPower < (1 << 30))
    {
        nPower <<= 1;
    }
    return nPower;
}

// Brings the source to nWidth x nHeight and 24- or 32-bit pixels where it is a standard bitmap. Null when the
// image library cannot resample its pixel type.
BitmapPtr PrepareSource(BitmapPtr pSource, int nWidth, int nHeight)
{
    // Takes ownership of the source; each replacement below releases the bitmap it replaces.
    // Resizing comes first because the resized bitmap may have another pixel depth, and the depth
    // test below must see the final one.
    if (static_cast<int>(FreeImage_GetWidth(pSource.get())) != nWidth ||
        static_cast<int>(FreeImage_GetHeight(pSource.get())) != nHeight)
    {
        BitmapPtr pScaled(FreeImage_Rescale(pSource.get(), nWidth, nHeight, FILTER_CATMULLROM));
        if (!pScaled)
        {
            // Pixel types the resampler does not take go through floating-point RGBA.
            BitmapPtr pFloat(FreeImage_ConvertToRGBAF(pSource.get()));
            if (pFloat)
            {
                pScaled.reset(FreeImage_Rescale(pFloat.get(), nWidth, nHeight, FILTER_CATMULLROM));
            }
        }
        if (!pScaled)
        {
            return nullptr;
        }
        pSource = std::move(pScaled);
    }
    // 24-bit colour is read as it is; other standard bitmaps (palettes, fewer bits) become 32-bit.
    const unsigned uiBpp = FreeImage_GetBPP(pSource.get());
    if (FreeImage_GetImageType(pSource.get()) == FIT_BITMAP && uiBpp != 32 &&
        !(uiBpp == 24 && FreeImage_GetColorType(pSource.get()) == FIC_RGB))
    {
        BitmapPtr p32(FreeImage_ConvertTo32Bits(pSource.get()));
        if (!p32)
        {
            return nullptr;
        }
        pSource = std::move(p32);
    }
    return pSource;
}

// Both passes of one map with an image: read, remap and pick the source channel, then adjust.
void ProcessImage(const CAssets::SMaterial& sMaterial, EMapLayer eLayer, FIBITMAP* pBitmap, bool bTransparent,
                  const SAdjustments& sAdjust, STextureData& sOut)
{
    // The caller must have set the width and height of sOut and sized its pixels to three floats
    // each, as the rows are written straight into that array.
    const SMap& sMap = sMaterial.m_aMaps[eLayer];
    const int nWidth = sOut.m_nWidth;
    const int nHeight = sOut.m_nHeight;
    const FREE_IMAGE_TYPE eType = FreeImage_GetImageType(pBitmap);
    const SGenerateMap& sGenerate = sMap.m_sGenerate;
    // The remap belongs to file images; generated ones have already been coloured through their
    // own curve.
    const bool bRemap = sGenerate.m_nType == SGenerateMap::TYPE_FILE && sGenerate.m_fFileRemap > 0.0f;
    const float fRemap = sGenerate.m_fFileRemap;
    const CCurveTable cCurve(sGenerate.m_cFileSpline);
    const OrlVec4 vecLow = UnpackColor(sGenerate.m_uiFileColorLow);
    const OrlVec4 vecHigh = UnpackColor(sGenerate.m_uiFileColorHigh);
    // Sources 1 to 4 pick red, green, blue or alpha, 5 picks the luminance, and any other number
    // keeps the three colour channels.
    const int nSource = sMap.m_nTexSource >= 1 && sMap.m_nTexSource <= 5 ? sMap.m_nTexSource : 0;
    float* pPixels = sOut.m_vecPixels.data();

    // Normalising needs the smallest and largest values of the whole map before the adjustments; without
    // it every pixel is adjusted as soon as it is read.
    const bool bStretch = sAdjust.m_bNormalize && !sAdjust.m_bRaw;
    // Starting at opposite extremes lets the first pixel replace both. The reduction merges the
    // results of the threads after the loop.
    float fSmallest = std::numeric_limits<float>::max();
    float fLargest = -std::numeric_limits<float>::max();
    // Each thread gets its own empty copy, which grows at its first row and is reused for the
    // later ones. Sharing one buffer would mix the rows of different threads.
    std::vector<float> vRow;
    dvthreads::CRegionErrors cErrors;
#pragma omp parallel for schedule(static) reduction(min                                                      \
                                                    : fSmallest) reduction(max                               \
                                                                           : fLargest) firstprivate(vRow)
    for (int y = 0; y < nHeight; ++y)
    {
        // The resize can throw, and an exception must not leave an OpenMP loop body, so the work
        // runs through cErrors and the error is raised again after the loop.
        cErrors.Run(
            [&]
            {
                vRow.resize(static_cast<std::size_t>(nWidth) * 4);
                ReadRow(pBitmap, eType, bTransparent, y, nWidth, vRow.data());
                float* pOut = pPixels + static_cast<std::size_t>(y) * static_cast<std::size_t>(nWidth) * 3;
                for (int x = 0; x < nWidth; ++x)
                {
                    float* c = vRow.data() + 4 * x;
                    if (bRemap)
                    {
                        // The luminance is clamped because it is the curve's input. The result
                        // blends the low and high colours, and fRemap blends the pixel with that:
                        // a channel of 0.2 with a target of 0.8 and a remap of 0.5 becomes 0.5.
                        // Alpha is remapped too, so source 4 sees the new value.
                        const float fLum = Clamp01(c[0] * c_fLumR + c[1] * c_fLumG + c[2] * c_fLumB);
                        const float s = cCurve.Value(fLum);
                        const float afTarget[4] = {
                            vecLow.x + (vecHigh.x - vecLow.x) * s, vecLow.y + (vecHigh.y - vecLow.y) * s,
                            vecLow.z + (vecHigh.z - vecLow.z) * s, vecLow.w + (vecHigh.w - vecLow.w) * s};
                        for (int i = 0; i < 4; ++i)
                            c[i] += (afTarget[i] - c[i]) * fRemap;
                    }
                    float* o = pOut + 3 * x;
                    if (nSource == 0)
                    {
                        o[0] = c[0];
                        o[1] = c[1];
                        o[2] = c[2];
                    }
                    else
                    {
                        const float f =
                            nSource == 5 ? c[0] * c_fLumR + c[1] * c_fLumG + c[2] * c_fLumB : c[nSource - 1];
                        o[0] = f;
                        o[1] = f;
                        o[2] = f;
                    }
                    // One range is kept for all three channels together, so that normalising does
                    // not shift them against each other. It is measured before AdjustRow, which
                    // overwrites the row.
                    fSmallest = std::min(fSmallest, std::min(o[0], std::min(o[1], o[2])));
                    fLargest = std::max(fLargest, std::max(o[0], std::max(o[1], o[2])));
                }
                if (!bStretch)
                    AdjustRow(sAdjust, 0.0f, 0.0f, pOut, nWidth);
            });
    }
    // Must come before the second pass, or a map with unread rows would be stretched by an
    // incomplete range.
    cErrors.Rethrow();
    if (!bStretch)
        return;

    // A map whose values are all equal cannot be stretched: normalising leaves it as it is.
    const float fRange = fLargest - fSmallest;
#pragma omp parallel for schedule(static)
    for (int y = 0; y < nHeight; ++y)
    {
        AdjustRow(sAdjust, fSmallest, fRange,
                  pPixels + static_cast<std::size_t>(y) * static_cast<std::size_t>(nWidth) * 3, nWidth);
    }
}
} // namespace

// Returns four bytes per pixel in FreeImage's channel order, or an empty vector for file maps and
// unknown types. Other layers are finished in one pass; a normal map keeps its brightness as
// heights in that pass and derives its directions from them in a second one.
std::vector<std::uint8_t> GenerateMapImage(const SMap& sMap, EMapLayer eLayer)
{
    const SGeneratedSettings s = ReadGenerated(sMap.m_sGenerate);
    if (s.m_nType == SGenerateMap::TYPE_FILE || s.m_pSpline == nullptr)
    {
        return {};
    }
    const CCurveTable cCurve(*s.m_pSpline);
    CNoise cNoise(4, 1.0f);
    cNoise.m_cFastNoise.SetSeed(s.m_nSeed);
    // A larger scale lowers the frequency and so widens the pattern: 2 gives 0.005. At or below
    // 0.0001 the frequency stays at 100, the value the formula reaches at that limit, which also
    // keeps zero and negative scales out of the division.
    cNoise.m_cFastNoise.SetFrequency(s.m_fScale > 0.0001f ? 0.01f / s.m_fScale : 100.0f);
    const CValueNoise& cValueNoise = cNoise.m_cFastNoise;
    const float fSize = static_cast<float>(c_nGeneratedSize);
    // The centre and the distance are fractions of the image side, so 0.5 is the middle whatever
    // the side is.
    const float fCenterX = fSize * s.m_vecCenter.x;
    const float fCenterY = fSize * s.m_vecCenter.y;
    // A gradient over no distance (or a broken one) is the low colour everywhere.
    const bool bNoDistance = !(s.m_fDistance > 0.0f) || !std::isfinite(s.m_fDistance);
    const float fDistance = fSize * s.m_fDistance;
    const bool bNormal = eLayer == MAP_NORMAL;

    const std::size_t uiPixels = static_cast<std::size_t>(c_nGeneratedSize) * c_nGeneratedSize;
    std::vector<std::uint8_t> vImage(uiPixels * 4);
    // Heights are kept as floats because rounding to bytes would turn gentle slopes into steps.
    // Other layers leave this vector empty.
    std::vector<float> vHeight(bNormal ? uiPixels : 0);
#pragma omp parallel for schedule(static)
    for (int y = 0; y < c_nGeneratedSize; ++y)
    {
        for (int x = 0; x < c_nGeneratedSize; ++x)
        {
            const float fx = static_cast<float>(x) - fCenterX;
            const float fy = static_cast<float>(y) - fCenterY;
            bool bLow = false;
            float g = 0.0f;
            switch (s.m_nType)
            {
                case SGenerateMap::TYPE_LINEAR:
                    bLow = bNoDistance;
                    // Projects the offset from the centre on the gradient's direction. At angle 0
                    // with centre 0.5 and distance 0.5, a pixel at three quarters of the width
                    // gives 0.25 / 0.5 = 0.5; pixels behind the centre come out negative and are
                    // clamped to 0 below.
                    g = bLow ? 0.0f : (fx * s.m_fCos + fy * s.m_fSin) / fDistance;
                    break;
                case SGenerateMap::TYPE_RADIAL:
                    bLow = bNoDistance;
                    g = bLow ? 0.0f : std::sqrt(fx * fx + fy * fy) / fDistance;
                    break;
                default:
                    // Brings noise from -1 to 1 into the 0 to 1 the curve expects; the clamp below
                    // catches anything beyond.
                    g = 0.5f * cValueNoise.GetNoise(fx, fy) + 0.5f;
                    break;
            }
            // The low case skips the curve as well, since a curve need not start at 0 and could
            // otherwise mix in the high colour.
            const float sValue = bLow ? 0.0f : cCurve.Value(Clamp01(g));
            const float r = s.m_vecLow.x + (s.m_vecHigh.x - s.m_vecLow.x) * sValue;
            const float gr = s.m_vecLow.y + (s.m_vecHigh.y - s.m_vecLow.y) * sValue;
            const float b = s.m_vecLow.z + (s.m_vecHigh.z - s.m_vecLow.z) * sValue;
            const std::size_t i =
                static_cast<std::size_t>(y) * c_nGeneratedSize + static_cast<std::size_t>(x);
            if (bNormal)
            {
                vHeight[i] = r * c_fLumR + gr * c_fLumG + b * c_fLumB;
            }
            else
            {
                std::uint8_t* p = vImage.data() + 4 * i;
                p[FI_RGBA_RED] = ToByte(r);
                p[FI_RGBA_GREEN] = ToByte(gr);
                p[FI_RGBA_BLUE] = ToByte(b);
                p[FI_RGBA_ALPHA] = 255;
            }
        }
    }
    // Each normal needs the heights of its neighbours, so this pass can start only when the loop
    // above has finished all rows.
    if (bNormal)
    {
        const int nLast = c_nGeneratedSize - 1;
        const auto H = [&vHeight](int x, int y)
        { return vHeight[static_cast<std::size_t>(y) * c_nGeneratedSize + static_cast<std::size_t>(x)]; };
        const auto Channel = [](float n) {
            // Maps -1 to 1 onto 0 to 255 by truncation: a component of 0 gives 127, and 1 gives
            // 255.
            return static_cast<std::uint8_t>(
                std::min(255, std::max(0, static_cast<int>((n + 1.0f) * 127.5f))));
        };
#pragma omp parallel for schedule(static)
        for (int y = 0; y < c_nGeneratedSize; ++y)
        {
            for (int x = 0; x < c_nGeneratedSize; ++x)
            {
                // Left minus right, so a height that rises with x gives a negative x and the
                // normal leans away from the slope. At the border the missing neighbour is
                // replaced by the pixel itself, which avoids reading outside the array.
                const float dx = H(std::max(x - 1, 0), y) - H(std::min(x + 1, nLast), y);
                const float dy = H(x, std::max(y - 1, 0)) - H(x, std::min(y + 1, nLast));
                // The vector is (dx, dy, 0.01), and 0.0001 is the square of that fixed z. It also
                // keeps the length above zero on flat ground, where the normal points straight
                // along z; a difference of 0.01 already tilts it by 45 degrees.
                const float fLength = std::sqrt(dx * dx + dy * dy + 0.0001f);
                std::uint8_t* p = vImage.data() + 4 * (static_cast<std::size_t>(y) * c_nGeneratedSize +
                                                       static_cast<std::size_t>(x));
                p[FI_RGBA_RED] = Channel(dx / fLength);
                p[FI_RGBA_GREEN] = Channel(dy / fLength);
                p[FI_RGBA_BLUE] = Channel(0.01f / fLength);
                p[FI_RGBA_ALPHA] = 255;
            }
        }
    }
    return vImage;
}

// vLayers and vOut belong together by index. Returns false if a requested layer has no usable
// image and bFill is off; that output stays untouched while the others are still filled. Null
// outputs and layer numbers out of range are skipped without affecting the result, though a valid
// layer with a null output still counts towards the common size.
bool LoadTexturesToSameSize(const CTreeGeometry& cGeometry, const CAssets::SMaterial& sMaterial,
                            const std::vector<EMapLayer>& vLayers, bool bFill,
                            const std::vector<STextureData*>& vOut)
{
    const SExportOptions& sOptions = cGeometry.m_sOptions;
    std::vector<BitmapPtr> vSources;
    std::vector<bool> vTransparent;
    int nWidth = 0;
    int nHeight = 0;
    for (const EMapLayer eLayer : vLayers)
    {
        BitmapPtr pSource;
        if (eLayer >= 0 && eLayer < MAP_COUNT)
        {
            pSource = LoadSource(sMaterial.m_aMaps[eLayer], eLayer, sMaterial.m_strName);
        }
        if (pSource)
        {
            // Width and height are maximised separately, so 1024 x 256 and 512 x 512 together give
            // 1024 x 512, and a map may be stretched in one direction.
            nWidth = std::max(nWidth, static_cast<int>(FreeImage_GetWidth(pSource.get())));
            nHeight = std::max(nHeight, static_cast<int>(FreeImage_GetHeight(pSource.get())));
        }
        // Transparency is asked of the original bitmap, since resizing or conversion to 32 bits
        // may change what the library reports. Skipped layers add an entry too, which keeps both
        // vectors aligned with vLayers.
        vTransparent.push_back(pSource && FreeImage_IsTransparent(pSource.get()));
        vSources.push_back(std::move(pSource));
    }
    // Without any image the size becomes 4 x 4, enough for a constant fill.
    nWidth = std::max(nWidth, 4);
    nHeight = std::max(nHeight, 4);
    // Baked materials keep their size; others are first limited and then, in game mode, rounded up
    // to powers of two. With a limit of 2048, 3000 x 1000 becomes 2048 x 682, and in game mode
    // 2048 x 1024.
    if (!IsBakedMaterial(sMaterial))
    {
        const int nLimit = sOptions.TextureMaxResolution;
        const int nLonger = std::max(nWidth, nHeight);
        if (nLimit > 0 && nLonger > nLimit)
        {
            // Integer arithmetic, so that the longer side becomes the limit exactly.
            nWidth = std::max(1, static_cast<int>(static_cast<std::int64_t>(nWidth) * nLimit / nLonger));
            nHeight = std::max(1, static_cast<int>(static_cast<std::int64_t>(nHeight) * nLimit / nLonger));
        }
        if (sOptions.GameMode)
        {
            nWidth = NextPowerOfTwo(nWidth);
            nHeight = NextPowerOfTwo(nHeight);
        }
    }

    bool bResult = true;
    for (std::size_t i = 0; i < vLayers.size(); ++i)
    {
        // An output list shorter than the layer list counts as having null outputs at its end.
        STextureData* pOut = i < vOut.size() ? vOut[i] : nullptr;
        const EMapLayer eLayer = vLayers[i];
        if (pOut == nullptr || eLayer < 0 || eLayer >= MAP_COUNT)
        {
            vSources[i].reset();
            continue;
        }
        const SMap& sMap = sMaterial.m_aMaps[eLayer];
        float afConstant[3];
        bool bLinearize = false;
        if (IsColorLayer(eLayer))
        {
            afConstant[0] = SrgbToLinear(sMap.m_vecColor.x);
            afConstant[1] = SrgbToLinear(sMap.m_vecColor.y);
            afConstant[2] = SrgbToLinear(sMap.m_vecColor.z);
            bLinearize = sMap.HasFlag(SMap::FLAG_TO_LINEAR);
        }
        else if (eLayer == MAP_NORMAL)
        {
            // The straight-up normal, (0, 0, 1) in stored form. It serves as the fill colour;
            // AdjustRow does not multiply normal maps by it.
            afConstant[0] = 0.5f;
            afConstant[1] = 0.5f;
            afConstant[2] = 1.0f;
        }
        else
        {
            std::fill_n(afConstant, 3, sMap.m_vecColor.x);
        }

        // Moving the bitmap out of the list frees it at the end of this turn, so the memory held
        // by sources shrinks as the outputs grow.
        BitmapPtr pSource = std::move(vSources[i]);
        if (pSource)
        {
            // A failure here makes the layer count as one without an image, so it continues to the
            // fill or to the false result below.
            pSource = PrepareSource(std::move(pSource), nWidth, nHeight);
            if (!pSource)
            {
                OrlWarning("The %s texture of material \"%s\" cannot be resized; it is not used.\n",
                           GetMapName(eLayer).c_str(), sMaterial.m_strName.c_str());
            }
        }
        if (pSource)
        {
            // The size and the pixel array must be ready before ProcessImage, which reads the size
            // from here and allocates no output itself.
            pOut->m_nWidth = nWidth;
            pOut->m_nHeight = nHeight;
            pOut->m_nChannels = 3;
            pOut->m_vecPixels.assign(static_cast<std::size_t>(nWidth) * static_cast<std::size_t>(nHeight) * 3,
                                     0.0f);
            const SAdjustments sAdjust =
                ReadAdjustments(cGeometry, sMaterial, eLayer, afConstant, bLinearize);
            ProcessImage(sMaterial, eLayer, pSource.get(), vTransparent[i], sAdjust, *pOut);
        }
        else if (bFill)
        {
            // With FLAG_TO_LINEAR set, the fill is the map's colour as entered; otherwise it is
            // the constant worked out above.
            const float afFill[3] = {bLinearize ? sMap.m_vecColor.x : afConstant[0],
                                     bLinearize ? sMap.m_vecColor.y : afConstant[1],
                                     bLinearize ? sMap.m_vecColor.z : afConstant[2]};
            pOut->m_nWidth = nWidth;
            pOut->m_nHeight = nHeight;
            pOut->m_nChannels = 3;
            const std::size_t uiPixels = static_cast<std::size_t>(nWidth) * static_cast<std::size_t>(nHeight);
            pOut->m_vecPixels.resize(uiPixels * 3);
            for (std::size_t p = 0; p < uiPixels; ++p)
            {
                std::copy_n(afFill, 3, pOut->m_vecPixels.data() + 3 * p);
            }
        }
        else
        {
            bResult = false;
        }
    }
    return bResult;
}

// A single layer follows the same rules for size, limit and filling, its own image being the only
// one that decides the size.
bool LoadTexture(const CTreeGeometry& cGeometry, const CAssets::SMaterial& sMaterial, EMapLayer eLayer,
                 bool bFill, STextureData& sOut)
{
    return LoadTexturesToSameSize(cGeometry, sMaterial, {eLayer}, bFill, {&sOut});
}

// Builds RGBA from two layers loaded at one size, with alpha taken from the first channel of the
// alpha layer. If bFill is off, both layers need an image. On failure sOut keeps its old content,
// since it is written at the very end.
bool LoadMergedTexture(const CTreeGeometry& cGeometry, const CAssets::SMaterial& sMaterial,
                       EMapLayer eColorLayer, EMapLayer eAlphaLayer, bool bFill, STextureData& sOut)
{
    // Checked here because both numbers index m_aMaps below, and because LoadTexturesToSameSize
    // skips bad layers without returning false.
    if (eColorLayer < 0 || eColorLayer >= MAP_COUNT || eAlphaLayer < 0 || eAlphaLayer >= MAP_COUNT)
    {
        return false;
    }
    STextureData sColor;
    STextureData sAlpha;
    if (!LoadTexturesToSameSize(cGeometry, sMaterial, {eColorLayer, eAlphaLayer}, bFill, {&sColor, &sAlpha}))
    {
        return false;
    }
    const int nWidth = std::max(sColor.m_nWidth, sAlpha.m_nWidth);
    const int nHeight = std::max(sColor.m_nHeight, sAlpha.m_nHeight);
    const OrlVec3& vecColor = sMaterial.m_aMaps[eColorLayer].m_vecColor;
    const float afFallback[3] = {eColorLayer == MAP_NORMAL ? 0.5f : SrgbToLinear(vecColor.x),
                                 eColorLayer == MAP_NORMAL ? 0.5f : SrgbToLinear(vecColor.y),
                                 eColorLayer == MAP_NORMAL ? 1.0f : SrgbToLinear(vecColor.z)};
    const float fAlphaFallback = sMaterial.m_aMaps[eAlphaLayer].m_vecColor.x;
    const std::size_t uiPixels = static_cast<std::size_t>(nWidth) * static_cast<std::size_t>(nHeight);
    // An array is read only if it holds exactly three floats for each merged pixel; otherwise the
    // constants above take its place, so the loop cannot run past its end.
    const bool bColor = sColor.m_vecPixels.size() == uiPixels * 3;
    const bool bAlpha = sAlpha.m_vecPixels.size() == uiPixels * 3;
    std::vector<float> vPixels(uiPixels * 4);
    // The loop counter is signed because older OpenMP versions do not accept unsigned ones.
    const long long nPixels = static_cast<long long>(uiPixels);
#pragma omp parallel for schedule(static)
    for (long long n = 0; n < nPixels; ++n)
    {
        const std::size_t p = static_cast<std::size_t>(n);
        float* o = vPixels.data() + 4 * p;
        const float* c = bColor ? sColor.m_vecPixels.data() + 3 * p : afFallback;
        o[0] = c[0];
        o[1] = c[1];
        o[2] = c[2];
        o[3] = bAlpha ? sAlpha.m_vecPixels[3 * p] : fAlphaFallback;
    }
    sOut.m_nWidth = nWidth;
    sOut.m_nHeight = nHeight;
    sOut.m_nChannels = 4;
    sOut.m_vecPixels = std::move(vPixels);
    return true;
}
