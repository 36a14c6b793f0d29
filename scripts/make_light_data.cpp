// Writes the scene light's data files of data/app_data: the lighting presets
// (light_presets/light_presets.xml) with their two sky images (light_presets/sky_day.hdr and
// light_presets/sky_dusk.exr), the three-colour fallback environment (ambient3color.exr) and the light's
// corner widget: four meshes in the mesh text format ("Scene Objects/Light.dvh", "LightDiffuse.dvh",
// "LightAmbient.dvh", "LightSpecular.dvh") and its texture ("Scene Objects/LightMap.dds", through NVIDIA
// Texture Tools). Everything is computed here from simple shapes; run it again only to change them:
//   c++ -std=c++17 -O2 scripts/make_light_data.cpp -lfreeimage -lnvtt -o /tmp/make_light_data
//   /tmp/make_light_data data/app_data
#include <FreeImage.h>
#include <nvtt/nvtt.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <sys/stat.h>
#include <vector>

namespace
{
constexpr float c_fPi = 3.14159265358979f;

// Serves as position, direction and colour alike; as a colour, x, y and z are red, green and blue
// and may exceed 1.
struct SVec
{
    float x, y, z;
};

SVec operator+(SVec a, SVec b)
{
    return {a.x + b.x, a.y + b.y, a.z + b.z};
}
SVec operator*(SVec a, float f)
{
    return {a.x * f, a.y * f, a.z * f};
}

// t is not clamped: 0 gives a, 1 gives b, and values outside that range extrapolate. Callers here
// pass results of Smooth, at times scaled down, which stay within 0..1.
SVec Mix(SVec a, SVec b, float t)
{
    return a * (1.0f - t) + b * t;
}

// Eases from 0 at e0 to 1 at e1 and holds those values beyond them. The edges must differ, as
// their difference is the divisor. Smooth(0, 1.2, 0.6) has t = 0.5 and gives 0.25 * 2 = 0.5.
float Smooth(float e0, float e1, float x)
{
    const float t = std::min(std::max((x - e0) / (e1 - e0), 0.0f), 1.0f);
    return t * t * (3.0f - 2.0f * t);
}

// --- Pictures ---------------------------------------------------------------------------------------

// A float RGB picture of the sky, rows bottom first as FreeImage keeps them: latitude -90 at the bottom.
using SkyFunction = SVec (*)(float fLat, float fLon);

// Asks fnSky for the colour at each pixel's centre and saves the result in the given format;
// nFlags are that format's own save flags. The answer is false when saving fails.
bool WriteSky(const std::string& strPath, int nWidth, int nHeight, SkyFunction fnSky,
              FREE_IMAGE_FORMAT eFormat, int nFlags)
{
    FIBITMAP* pBitmap = FreeImage_AllocateT(FIT_RGBF, nWidth, nHeight);
    for (int y = 0; y < nHeight; ++y)
    {
        FIRGBF* pRow = reinterpret_cast<FIRGBF*>(FreeImage_GetScanLine(pBitmap, y));
        // Half a pixel is added to sample centres, so no row lies exactly on a pole: with 256
        // rows, row 0 is at about -1.565 and row 255 at about +1.565 radians.
        const float fLat = ((static_cast<float>(y) + 0.5f) / static_cast<float>(nHeight) - 0.5f) * c_fPi;
        for (int x = 0; x < nWidth; ++x)
        {
            // Longitude runs from -pi to pi from left to right, with 0 at the middle of the
            // picture.
            const float fLon =
                ((static_cast<float>(x) + 0.5f) / static_cast<float>(nWidth) - 0.5f) * 2.0f * c_fPi;
            const SVec sColor = fnSky(fLat, fLon);
            pRow[x].red = sColor.x;
            pRow[x].green = sColor.y;
            pRow[x].blue = sColor.z;
        }
    }
    // The result is kept so that the bitmap is released whether or not the save succeeded.
    const bool bOk = FreeImage_Save(eFormat, pBitmap, strPath.c_str(), nFlags) != 0;
    FreeImage_Unload(pBitmap);
    return bOk;
}

// A sun disc with a soft glow at the given direction.
float Sun(float fLat, float fLon, float fSunLat, float fSunLon, float fSize)
{
    // Both directions are unit vectors with Z up, longitude 0 along +Y and a quarter turn along
    // +X, so their dot product is the cosine of the angle between them.
    const SVec sDir{std::cos(fLat) * std::sin(fLon), std::cos(fLat) * std::cos(fLon), std::sin(fLat)};
    const SVec sSun{std::cos(fSunLat) * std::sin(fSunLon), std::cos(fSunLat) * std::cos(fSunLon),
                    std::sin(fSunLat)};
    const float fCos = sDir.x * sSun.x + sDir.y * sSun.y + sDir.z * sSun.z;
    // Rounding can push the dot product slightly past 1, for which acos would give NaN; the clamp
    // prevents that.
    const float fAngle = std::acos(std::min(std::max(fCos, -1.0f), 1.0f));
    // The disc adds 40 inside fSize radians with a hard edge. The glow is 2 at the centre and
    // falls to 2/e at about 0.14 radians, so the middle reaches 42, which needs a picture format
    // that holds values above 1.
    return (fAngle < fSize ? 40.0f : 0.0f) + 2.0f * std::exp(-fAngle * fAngle / (0.02f));
}

// Above the horizon the colour reaches the zenith tone at 1.2 radians, below it the ground tone at
// 0.3. The lower side starts from 0.6 of the horizon colour, which leaves a visible step at
// latitude 0.
SVec DaySky(float fLat, float fLon)
{
    const SVec sZenith{0.15f, 0.35f, 0.9f};
    const SVec sHorizon{0.8f, 0.9f, 1.0f};
    const SVec sGround{0.25f, 0.2f, 0.14f};
    SVec sColor = fLat >= 0.0f ? Mix(sHorizon, sZenith, Smooth(0.0f, 1.2f, fLat))
                               : Mix(sHorizon * 0.6f, sGround, Smooth(0.0f, 0.3f, -fLat));
    if (fLat > 0.0f)
    {
        // A band of clouds in one half of the sky, so that the picture is not the same all round.
        const float fCloud = Smooth(0.2f, 0.8f, std::sin(3.0f * fLon) * std::sin(5.0f * fLat + 1.0f));
        // The clouds replace at most half of the sky colour. The sun is added after them, so they
        // never dim it.
        sColor = Mix(sColor, SVec{0.95f, 0.95f, 0.95f}, 0.5f * fCloud);
        // The sun's latitude 0.8 and longitude 0.6 equal the altitude and azimuth of the "Clear
        // sky (image)" preset; change them together or the directional light will no longer come
        // from the pictured sun.
        sColor = sColor + SVec{1.0f, 0.95f, 0.85f} * Sun(fLat, fLon, 0.8f, 0.6f, 0.03f);
    }
    return sColor;
}

SVec DuskSky(float fLat, float fLon)
{
    const SVec sZenith{0.12f, 0.1f, 0.35f};
    const SVec sHorizon{1.2f, 0.45f, 0.15f};
    const SVec sGround{0.08f, 0.06f, 0.06f};
    SVec sColor = fLat >= 0.0f ? Mix(sHorizon, sZenith, Smooth(0.0f, 0.9f, fLat))
                               : Mix(sHorizon * 0.3f, sGround, Smooth(0.0f, 0.2f, -fLat));
    // The sun stands at latitude 0.05 with a radius of 0.04, so its disc lies wholly above the
    // horizon. The lower limit lets part of its glow spill just below.
    if (fLat > -0.05f)
    {
        // Latitude 0.05 and longitude -1.2 match the "Dusk (image)" preset's altitude and azimuth
        // and must follow them.
        sColor = sColor + SVec{1.0f, 0.55f, 0.25f} * Sun(fLat, fLon, 0.05f, -1.2f, 0.04f);
    }
    return sColor;
}

// The three-colour fallback: eight tiles of 128 x 128 whose red, green and blue give the weights of the
// sky, horizon and ground colours by latitude, softer tile by tile as the roughness grows.
bool WriteAmbient3Color(const std::string& strPath)
{
    const int nSize = 128;
    // The tiles are stacked in one column, 128 wide and 1024 high, with tile 0 at the bottom
    // because scan lines count upwards.
    FIBITMAP* pBitmap = FreeImage_AllocateT(FIT_RGBF, nSize, nSize * 8);
    for (int k = 0; k < 8; ++k)
    {
        // Runs from 0.15 in tile 0 to 0.99 in tile 7.
        const float fSoftness = 0.15f + 0.12f * static_cast<float>(k);
        for (int i = 0; i < nSize; ++i)
        {
            // Dividing by 127, the tile size less one, puts the first and last rows of each tile
            // exactly on the poles, unlike the pixel centres of WriteSky. It has to change with
            // nSize.
            const float fLat = (static_cast<float>(i) / 127.0f - 0.5f) * c_fPi;
            const float fUp = std::sin(fLat);
            // Sky and ground overlap around the horizon. In tile 0 at fUp = 0 the sky weight is
            // Smooth(-0.15, 0.75, 0), about 0.07, and the ground weight Smooth(-0.15, 0.45, 0),
            // about 0.16, which leaves about 0.77 for the horizon.
            const float fSky = Smooth(-fSoftness, fSoftness + 0.6f, fUp);
            const float fGround = Smooth(-fSoftness, fSoftness + 0.3f, -fUp);
            // The horizon takes what the other two leave, so the three weights add up to 1; the
            // floor keeps a negative weight out of the picture.
            const float fHorizon = std::max(0.0f, 1.0f - fSky - fGround);
            FIRGBF* pRow = reinterpret_cast<FIRGBF*>(FreeImage_GetScanLine(pBitmap, k * nSize + i));
            for (int j = 0; j < nSize; ++j)
            {
                pRow[j].red = fSky;
                pRow[j].green = fHorizon;
                pRow[j].blue = fGround;
            }
        }
    }
    const bool bOk = FreeImage_Save(FIF_EXR, pBitmap, strPath.c_str(), EXR_DEFAULT | EXR_PIZ) != 0;
    FreeImage_Unload(pBitmap);
    return bOk;
}

// The widget's texture: a soft top light and a darker rim, with a seam line across the middle.
bool WriteLightMap(const std::string& strPath)
{
    const int nSize = 64;
    std::vector<unsigned char> vPixels(static_cast<std::size_t>(nSize) * nSize * 4);
    for (int y = 0; y < nSize; ++y)
    {
        for (int x = 0; x < nSize; ++x)
        {
            const float u = (static_cast<float>(x) + 0.5f) / nSize;
            const float v = (static_cast<float>(y) + 0.5f) / nSize;
            // Brightness climbs with v from 0.55 towards 1. Revolve stores the profile parameter
            // as v, so on a sphere the bright end is the top.
            float fValue = 0.55f + 0.45f * v;
            // With 64 rows this catches the four rows 30 to 33.
            if (std::fabs(v - 0.5f) < 0.03f)
            {
                fValue *= 0.6f;
            }
            // Four whole waves fit across u, dimming by a factor between 0.7 and 1, so the pattern
            // meets itself where u wraps round the body.
            fValue *= 0.85f + 0.15f * std::cos(8.0f * c_fPi * u);
            // The limit keeps the value in the range of a byte before the cast.
            const unsigned char c = static_cast<unsigned char>(std::min(255.0f, fValue * 255.0f));
            unsigned char* p = &vPixels[(static_cast<std::size_t>(y) * nSize + x) * 4];
            // Blue, green, red, alpha.
            p[0] = c;
            p[1] = c;
            p[2] = c;
            p[3] = 255;
        }
    }
    nvtt::InputOptions cInput;
    cInput.setTextureLayout(nvtt::TextureType_2D, nSize, nSize);
    cInput.setMipmapData(vPixels.data(), nSize, nSize);
    // Only the full-size level is supplied; the library derives the smaller ones from it.
    cInput.setMipmapGeneration(true);
    nvtt::CompressionOptions cCompression;
    cCompression.setFormat(nvtt::Format_DXT1);
    nvtt::OutputOptions cOutput;
    cOutput.setFileName(strPath.c_str());
    nvtt::Compressor cCompressor;
    return cCompressor.process(cInput, cCompression, cOutput);
}

// --- Meshes -----------------------------------------------------------------------------------------

struct SCorner
{
    // Already scaled and moved to its final place in the widget.
    SVec m_sPosition;
    SVec m_sNormal;
    float u, v;
};

// Triangles of a surface of revolution about +Y: the profile gives (radius, height) and the profile's
// normal (nr, ny) at parameter t in [0, 1].
using Profile = void (*)(float t, float& r, float& y, float& nr, float& ny);

// Appends to vCorners without clearing it: six unshared corners per cell, so 12 rings of 24
// segments give 576 triangles. The profile must run from bottom to top along the outside, or the
// triangles face inwards. Normals are left unscaled, which is right only because fScale is the
// same on all axes.
void Revolve(std::vector<SCorner>& vCorners, Profile fnProfile, int nRings, int nSegments, SVec sOffset,
             float fScale)
{
    // Asked for j = nSegments, it gives u = 1 at the place where j = 0 gives u = 0. Wrapping the
    // index instead would squeeze the whole texture backwards into the last cell.
    auto Corner = [&](int i, int j)
    {
        const float t = static_cast<float>(i) / nRings;
        const float a = 2.0f * c_fPi * static_cast<float>(j) / nSegments;
        float r = 0.0f;
        float y = 0.0f;
        float nr = 0.0f;
        float ny = 0.0f;
        fnProfile(t, r, y, nr, ny);
        SCorner sCorner;
        // Scaling comes before the offset, so sOffset is in final units and is not shrunk by
        // fScale.
        sCorner.m_sPosition = SVec{r * std::cos(a), y, r * std::sin(a)} * fScale + sOffset;
        sCorner.m_sNormal = SVec{nr * std::cos(a), ny, nr * std::sin(a)};
        sCorner.u = static_cast<float>(j) / nSegments;
        sCorner.v = t;
        return sCorner;
    };
    for (int i = 0; i < nRings; ++i)
    {
        for (int j = 0; j < nSegments; ++j)
        {
            // Where the profile's radius is zero, as at a sphere's poles, two of the four corners
            // coincide and one of the cell's two triangles has no area.
            const SCorner a = Corner(i, j);
            const SCorner b = Corner(i + 1, j);
            const SCorner c = Corner(i + 1, j + 1);
            const SCorner d = Corner(i, j + 1);
            // Counter-clockwise seen from outside.
            vCorners.insert(vCorners.end(), {a, b, c, a, c, d});
        }
    }
}

// A unit sphere from its lowest point at t = 0 to its highest at t = 1. On it the normal equals
// the position, so the same numbers serve for both.
void SphereProfile(float t, float& r, float& y, float& nr, float& ny)
{
    const float fLat = (t - 0.5f) * c_fPi;
    r = std::cos(fLat);
    y = std::sin(fLat);
    nr = r;
    ny = y;
}

// The arrow along -Y below the body: a shaft and a cone whose tip points down.
void ArrowProfile(float t, float& r, float& y, float& nr, float& ny)
{
    // The three ranges follow the outline upwards: cone side, flat back of the cone, shaft.
    // Revolve samples only at i / nRings, so a ring count divisible by 4 is needed to hit t = 0.25
    // and keep the cone's full radius of 0.2.
    if (t < 0.25f)
    {
        // Tip to the cone's rim.
        const float s = t / 0.25f;
        r = 0.2f * s;
        y = -1.35f + 0.3f * s;
        // Perpendicular to the cone's side: the outline rises 0.3 while widening 0.2, so the
        // normal is (0.3, -0.2) brought to about unit length.
        nr = 0.83f;
        ny = -0.55f;
    }
    else if (t < 0.35f)
    {
        const float s = (t - 0.25f) / 0.1f;
        // The radius shrinks from 0.2 to the shaft's 0.08 at constant height, forming a flat ring
        // that faces up.
        r = 0.2f - 0.12f * s;
        y = -1.05f;
        nr = 0.0f;
        ny = 1.0f;
    }
    else
    {
        const float s = (t - 0.35f) / 0.65f;
        r = 0.08f;
        // The shaft ends open at -0.45. Scaled by 0.85 in main that is about -0.38, inside the
        // body's radius of 0.5, so the body hides the opening.
        y = -1.05f + 0.6f * s;
        nr = 1.0f;
        ny = 0.0f;
    }
}

// Writes the triangle count, then one line per corner: position, normal, the texture coordinates
// twice and three ones. Every three lines form a triangle, so the size of vCorners must be a
// multiple of three.
bool WriteDvh(const std::string& strPath, const std::vector<SCorner>& vCorners)
{
    std::FILE* pFile = std::fopen(strPath.c_str(), "w");
    if (pFile == nullptr)
    {
        return false;
    }
    std::fprintf(pFile, "%d\n", static_cast<int>(vCorners.size() / 3));
    for (const SCorner& s : vCorners)
    {
        std::fprintf(pFile, "%g %g %g %g %g %g %g %g %g %g 1 1 1\n", s.m_sPosition.x, s.m_sPosition.y,
                     s.m_sPosition.z, s.m_sNormal.x, s.m_sNormal.y, s.m_sNormal.z, s.u, s.v, s.u, s.v);
    }
    // Output is buffered, so a full disk may show only on closing; the result of fclose therefore
    // decides.
    return std::fclose(pFile) == 0;
}

// A ring (torus) about +Y in the XZ plane.
std::vector<SCorner> Ring(float fMajor, float fMinor)
{
    // Here i goes round the axis and j round the tube, 32 by 8 cells or 512 triangles.
    std::vector<SCorner> vCorners;
    const int nMajor = 32;
    const int nMinor = 8;
    auto Corner = [&](int i, int j)
    {
        const float a = 2.0f * c_fPi * static_cast<float>(i) / nMajor;
        const float b = 2.0f * c_fPi * static_cast<float>(j) / nMinor;
        // Points from the tube's centre line to its surface: outwards at b = 0, up at a quarter
        // turn. It has unit length, so multiplying it by fMinor gives the surface point directly.
        const SVec sNormal{std::cos(b) * std::cos(a), std::sin(b), std::cos(b) * std::sin(a)};
        SCorner s;
        s.m_sPosition = SVec{fMajor * std::cos(a), 0.0f, fMajor * std::sin(a)} + sNormal * fMinor;
        s.m_sNormal = sNormal;
        s.u = static_cast<float>(i) / nMajor;
        s.v = static_cast<float>(j) / nMinor;
        return s;
    };
    for (int i = 0; i < nMajor; ++i)
    {
        for (int j = 0; j < nMinor; ++j)
        {
            const SCorner a = Corner(i, j);
            const SCorner b = Corner(i + 1, j);
            const SCorner c = Corner(i + 1, j + 1);
            const SCorner d = Corner(i, j + 1);
            // The order differs from Revolve's because i and j have swapped roles; the triangles
            // still come out counter-clockwise seen from outside.
            vCorners.insert(vCorners.end(), {a, c, b, a, d, c});
        }
    }
    return vCorners;
}

// The text starts right after the opening bracket because an XML declaration must be the very
// first thing in its document. The two AmbientHDRI names must match the pictures main writes
// beside this file.
const char* const c_szPresets = R"xml(<?xml version="1.0" encoding="UTF-8"?>
<!-- The lighting presets of the light's preset menu. Colours are "#rrggbb" or colour names; an
     AmbientHDRI name is looked for as given, then in this folder. -->
<LightPresets>
    <Preset Name="Default" DirectionalColor="#ffffff" DirectionalIntensity="2" DirectionalAzimuth="0"
            DirectionalAltitude="0.785" AmbientSky="#d39153" AmbientHorizon="#ffe3b2" AmbientGround="#70858a"
            AmbientIntensity="0.4" AmbientDirectionalTint="0.25" AmbientSpecularScale="0.5"
            AmbientSubsurfaceScale="0.25"/>
    <Preset Name="Overcast" DirectionalColor="#e6ebf0" DirectionalIntensity="0.8" DirectionalAzimuth="0"
            DirectionalAltitude="1.2" AmbientSky="#c8d2dc" AmbientHorizon="#dce1e6" AmbientGround="#6e6e64"
            AmbientIntensity="0.9" AmbientDirectionalTint="0.1" AmbientSpecularScale="0.3"
            AmbientSubsurfaceScale="0.4"/>
    <Preset Name="Warm evening" DirectionalColor="#ffb070" DirectionalIntensity="1.6" DirectionalAzimuth="2.4"
            DirectionalAltitude="0.2" AmbientSky="#4a5a9a" AmbientHorizon="#f0a060" AmbientGround="#403028"
            AmbientIntensity="0.35" AmbientDirectionalTint="0.4" AmbientSpecularScale="0.6"
            AmbientSubsurfaceScale="0.5"/>
    <Preset Name="Clear sky (image)" DirectionalColor="#fff4e0" DirectionalIntensity="1.8"
            DirectionalAzimuth="0.6" DirectionalAltitude="0.8" AmbientIntensity="1"
            AmbientHDRI="sky_day.hdr" AmbientDirectionalTint="0" AmbientSpecularScale="0.7"
            AmbientSubsurfaceScale="0.35"/>
    <Preset Name="Dusk (image)" DirectionalColor="#ff9a50" DirectionalIntensity="1.2"
            DirectionalAzimuth="-1.2" DirectionalAltitude="0.05" AmbientIntensity="1"
            AmbientHDRI="sky_dusk.exr" AmbientDirectionalTint="0" AmbientSpecularScale="0.8"
            AmbientSubsurfaceScale="0.5"/>
</LightPresets>
)xml";
} // namespace

// Tries every output even after a failure, then answers 1 if one failed; a wrong argument count
// gives 2.
int main(int argc, char** argv)
{
    if (argc != 2)
    {
        std::fprintf(stderr, "usage: %s <data/app_data>\n", argv[0]);
        return 2;
    }
    const std::string strRoot = argv[1];
    const std::string strPresets = strRoot + "/light_presets";
    const std::string strObjects = strRoot + "/Scene Objects";
    // The results are ignored because the folders usually exist already. Parent folders are not
    // created, so a wrong root shows up as failed writes below.
    mkdir(strPresets.c_str(), 0755);
    mkdir(strObjects.c_str(), 0755);
    FreeImage_Initialise(FALSE);
    bool bOk = true;

    std::FILE* pFile = std::fopen((strPresets + "/light_presets.xml").c_str(), "w");
    bOk = pFile != nullptr && std::fputs(c_szPresets, pFile) >= 0 && std::fclose(pFile) == 0 && bOk;
    // The call stands before bOk on purpose: written the other way round, an earlier failure would
    // short-circuit it and skip this file.
    bOk = WriteSky(strPresets + "/sky_day.hdr", 512, 256, DaySky, FIF_HDR, 0) && bOk;
    // EXR_FLOAT stores full 32-bit floats instead of the half floats that FreeImage writes by
    // default.
    bOk = WriteSky(strPresets + "/sky_dusk.exr", 512, 256, DuskSky, FIF_EXR, EXR_FLOAT | EXR_PIZ) && bOk;
    bOk = WriteAmbient3Color(strRoot + "/ambient3color.exr") && bOk;

    std::vector<SCorner> vBody;
    Revolve(vBody, SphereProfile, 12, 24, SVec{0.0f, 0.0f, 0.0f}, 0.5f);
    std::vector<SCorner> vArrow;
    Revolve(vArrow, ArrowProfile, 12, 16, SVec{0.0f, 0.0f, 0.0f}, 0.85f);
    std::vector<SCorner> vSpecular;
    // The centre lies about 0.46 from the origin, so with its radius of 0.12 this small sphere
    // bulges out of the body's 0.5 surface.
    Revolve(vSpecular, SphereProfile, 6, 12, SVec{0.18f, 0.3f, 0.3f}, 0.12f);
    bOk = WriteDvh(strObjects + "/Light.dvh", vBody) && bOk;
    bOk = WriteDvh(strObjects + "/LightDiffuse.dvh", vArrow) && bOk;
    // The ring's inner radius is 0.66, which leaves a gap around the body.
    bOk = WriteDvh(strObjects + "/LightAmbient.dvh", Ring(0.72f, 0.06f)) && bOk;
    bOk = WriteDvh(strObjects + "/LightSpecular.dvh", vSpecular) && bOk;
    bOk = WriteLightMap(strObjects + "/LightMap.dds") && bOk;

    FreeImage_DeInitialise();
    if (!bOk)
    {
        std::fprintf(stderr, "some files could not be written\n");
        return 1;
    }
    return 0;
}
