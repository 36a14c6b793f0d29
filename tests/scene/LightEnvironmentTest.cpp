/*
 * Checks how a picture file becomes the lighting environment of OrlLight. The helpers write small
 * pictures with known values into a temporary folder; LoadEnvironmentBase turns such a file into a
 * square float RGB base, and PrefilterEnvironment turns the base into eight tiles of that size
 * laid one after another in one array. The tests compare those arrays with worked-out numbers,
 * with a turned copy of the picture, or with each other byte for byte. Two tests drive a whole
 * light through its properties and presets instead. Some set process-wide state, such as the
 * OpenMP thread count and the program path, and put another value in place when they finish.
 */
#include "scene/OrlLight.h"

#include "framework/OrlProperty.h"

#include "tests/support/TempDir.h"
#include "tests/support/TestSysApp.h"

#include <FreeImage.h>
#include <gtest/gtest.h>
#include <omp.h>

#include <cmath>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

namespace
{
constexpr int c_nSize = OrlLight::c_nEnvironmentSize;
constexpr float c_fPi = 3.14159265358979f;

// A float picture filled by the function of (column, row), rows bottom first.
template <typename F>
std::string WriteFloatPicture(const dvtest::TempDir& cDir, const std::string& strName, int nWidth,
                              int nHeight, FREE_IMAGE_FORMAT eFormat, F fnColor)
{
    // FIT_RGBF stores three 32-bit floats a pixel in red, green, blue order, so values above 1 and
    // below 0 can be written unchanged into the bitmap.
    FIBITMAP* pImage = FreeImage_AllocateT(FIT_RGBF, nWidth, nHeight);
    for (int y = 0; y < nHeight; ++y)
    {
        FIRGBF* pRow = reinterpret_cast<FIRGBF*>(FreeImage_GetScanLine(pImage, y));
        for (int x = 0; x < nWidth; ++x)
        {
            const OrlVec3 vecColor = fnColor(x, y);
            pRow[x] = FIRGBF{vecColor.x, vecColor.y, vecColor.z};
        }
    }
    const std::string strPath = cDir.File(strName);
    // EXPECT rather than ASSERT, because googletest's ASSERT macros return without a value and so
    // can't be used in a function that returns a string. A failed save is reported here and the
    // path is still returned.
    EXPECT_TRUE(FreeImage_Save(eFormat, pImage, strPath.c_str(), 0));
    FreeImage_Unload(pImage);
    return strPath;
}

// An 8-bit picture of one grey value.
std::string WriteGreyPicture(const dvtest::TempDir& cDir, const std::string& strName, int nValue)
{
    FIBITMAP* pImage = FreeImage_Allocate(32, 16, 24);
    for (int y = 0; y < 16; ++y)
    {
        BYTE* pRow = FreeImage_GetScanLine(pImage, y);
        // With 24 bits a pixel, a row is 32 * 3 = 96 bytes, and the same byte in all three
        // channels makes grey, so the channel order doesn't matter.
        std::memset(pRow, nValue, 32 * 3);
    }
    const std::string strPath = cDir.File(strName);
    EXPECT_TRUE(FreeImage_Save(FIF_PNG, pImage, strPath.c_str(), 0));
    FreeImage_Unload(pImage);
    return strPath;
}

// A latitude-longitude picture that varies all round, with a bright band at one longitude.
OrlVec3 Varied(int x, int y)
{
    // One sine period spans 256 columns, so in a picture 256 wide the last column runs on smoothly
    // into the first, as the wrap test needs. The half centres the sample in its pixel. In a wider
    // picture the angle simply runs past a full turn.
    const float fLon = 2.0f * c_fPi * (static_cast<float>(x) + 0.5f) / 256.0f;
    const float fLat = static_cast<float>(y) / 128.0f;
    // Red follows longitude, green rises with the row from 0.5, and blue holds the sharp band: 8
    // in columns 40 to 47 and 0.2 elsewhere.
    return OrlVec3(1.0f + std::sin(fLon), 0.5f + fLat, x >= 40 && x < 48 ? 8.0f : 0.2f);
}

// Sums the absolute steps between horizontal neighbours in the red channel of one tile. Blurring
// flattens the peaks and so lowers the sum. The step from the last column back to the first isn't
// counted.
float TotalVariation(const std::vector<float>& vImage, int nTile)
{
    double dSum = 0.0;
    const std::size_t nBase = static_cast<std::size_t>(nTile) * c_nSize * c_nSize * 3;
    for (int i = 0; i < c_nSize; ++i)
    {
        for (int j = 0; j + 1 < c_nSize; ++j)
        {
            // Offset of the red value of row i, column j; adding 3 reaches the red value of the
            // next pixel, which is why j stops one column early.
            const std::size_t k = nBase + (static_cast<std::size_t>(i) * c_nSize + j) * 3;
            dSum += std::fabs(vImage[k + 3] - vImage[k]);
        }
    }
    return static_cast<float>(dSum);
}
} // namespace

TEST(LightEnvironment, HammersleyPointsAndGgxSamplesFollowTheirFormulas)
{
    const OrlVec2 a = Hammersley(0, 256);
    EXPECT_EQ(a.x, 0.0f);
    EXPECT_EQ(a.y, 0.0f);
    const OrlVec2 b = Hammersley(1, 256);
    EXPECT_FLOAT_EQ(b.x, 1.0f / 256.0f);
    // The second coordinate mirrors the index's binary digits about the point: 1 gives 0.1 in
    // binary, or 0.5; 3 gives 0.11, or 0.75; 2 gives 0.01, or 0.25. It doesn't depend on the
    // count, which only scales the first coordinate.
    EXPECT_FLOAT_EQ(b.y, 0.5f);
    EXPECT_FLOAT_EQ(Hammersley(3, 256).y, 0.75f);
    EXPECT_FLOAT_EQ(Hammersley(2, 8).y, 0.25f);

    // A smooth surface reflects about the normal; any sample is a unit vector on the normal's side.
    const OrlVec3 n(0.0f, 0.6f, 0.8f);
    // With roughness 0 the GGX lobe shrinks to a single direction, so whatever sample point is
    // passed must return the normal itself. The normal is already of unit length: 0.36 + 0.64 = 1.
    const OrlVec3 h0 = ImportanceSampleGGX(OrlVec2(0.3f, 0.7f), 0.0f, n);
    EXPECT_NEAR(h0.x, n.x, 1e-5f);
    EXPECT_NEAR(h0.y, n.y, 1e-5f);
    EXPECT_NEAR(h0.z, n.z, 1e-5f);
    // The two normals along the z axis matter because a tangent frame built by a cross product
    // with that axis would collapse to zero length there.
    for (const OrlVec3& vecNormal : {n, OrlVec3(0.0f, 0.0f, 1.0f), OrlVec3(0.0f, 0.0f, -1.0f)})
    {
        for (unsigned int i = 0; i < 16; ++i)
        {
            const OrlVec3 h = ImportanceSampleGGX(Hammersley(i, 16), 0.8f, vecNormal);
            EXPECT_NEAR(h.x * h.x + h.y * h.y + h.z * h.z, 1.0f, 1e-4f);
            // The small negative bound leaves room for rounding in samples that lie almost at
            // right angles to the normal.
            EXPECT_GE(h.x * vecNormal.x + h.y * vecNormal.y + h.z * vecNormal.z, -1e-5f);
        }
    }
}

TEST(LightEnvironment, TheExtensionDecidesWhetherValuesAreDisplayEncoded)
{
    dvtest::TempDir cDir;
    const auto Half = [](int, int) { return OrlVec3(0.5f, 0.5f, 0.5f); };
    // The sRGB decoding curve for byte 128: 128 / 255 is about 0.502, which decodes to about
    // 0.216. That is far enough from 0.502 for the tolerance of 0.002 to tell a decoded value from
    // a raw one.
    const float fDecoded = std::pow((128.0f / 255.0f + 0.055f) / 1.055f, 2.4f);
    const std::string strPng = WriteGreyPicture(cDir, "grey.png", 128);
    {
        std::ifstream cIn(strPng, std::ios::binary);
        std::ofstream cOut(cDir.File("grey_no_extension"), std::ios::binary);
        cOut << cIn.rdbuf();
    }
    struct SCase
    {
        std::string m_strPath;
        float m_fExpected;
    };
    // The two .hdr cases must keep 0.5 as it is, in either letter case. The copy without an
    // extension holds PNG bytes, so its format has to be found from the content, and its values
    // still count as display encoded.
    for (const SCase& c : {SCase{WriteFloatPicture(cDir, "lower.hdr", 32, 16, FIF_HDR, Half), 0.5f},
                           SCase{WriteFloatPicture(cDir, "UPPER.HDR", 32, 16, FIF_HDR, Half), 0.5f},
                           SCase{strPng, fDecoded}, SCase{cDir.File("grey_no_extension"), fDecoded}})
    {
        std::vector<float> vBase;
        std::string strReason;
        ASSERT_TRUE(OrlLight::LoadEnvironmentBase(c.m_strPath, vBase, strReason)) << c.m_strPath << strReason;
        ASSERT_EQ(vBase.size(), static_cast<std::size_t>(c_nSize * c_nSize * 3));
        EXPECT_NEAR(vBase[0], c.m_fExpected, 2e-3f) << c.m_strPath;
        // A second element near the middle of the array shows that the fill reaches beyond the
        // first pixel. Which channel it falls on doesn't matter, as all three are equal.
        EXPECT_NEAR(vBase[vBase.size() / 2 + 7], c.m_fExpected, 2e-3f) << c.m_strPath;
    }

    // Values beyond 65000 and below 0 are clamped before anything else.
    const std::string strHot = WriteFloatPicture(cDir, "hot.exr", 32, 16, FIF_EXR,
                                                 [](int, int) { return OrlVec3(90000.0f, -5.0f, 1.0f); });
    std::vector<float> vBase;
    std::string strReason;
    ASSERT_TRUE(OrlLight::LoadEnvironmentBase(strHot, vBase, strReason)) << strReason;
    // FreeImage's default EXR flags store half floats, whose largest finite value is 65504, so
    // 90000 reaches the loader as infinity and the clamp has to handle that too. The tolerance of
    // 65 is a thousandth of the limit.
    EXPECT_NEAR(vBase[0], 65000.0f, 65.0f);
    EXPECT_EQ(vBase[1], 0.0f);
}

TEST(LightEnvironment, BadPicturesGiveNoEnvironment)
{
    dvtest::TempDir cDir;
    const std::string strGood = WriteFloatPicture(cDir, "good.hdr", 64, 32, FIF_HDR,
                                                  [](int, int) { return OrlVec3(1.0f, 1.0f, 1.0f); });
    const std::string strBytes = dvtest::ReadFile(strGood);
    const std::vector<std::string> vBad = {
        cDir.File("missing.hdr"), cDir.WriteFile("text.hdr", "no picture at all"),
        cDir.WriteFile("truncated.hdr", strBytes.substr(0, strBytes.size() / 3)),
        // A header that asks for far more pixels than the reader takes.
        cDir.WriteFile("enormous.hdr", "#?RADIANCE\nFORMAT=32-bit_rle_rgbe\n\n-Y 200000 +X 400000\n"),
        cDir.Path()};
    for (const std::string& strPath : vBad)
    {
        std::vector<float> vBase;
        std::string strReason;
        EXPECT_FALSE(OrlLight::LoadEnvironmentBase(strPath, vBase, strReason)) << strPath;
        // A failed load must leave the output empty and give a reason, so a caller can test either
        // one.
        EXPECT_TRUE(vBase.empty());
        EXPECT_FALSE(strReason.empty()) << strPath;
    }
    // Through the light: no environment and one line each.
    for (const std::string& strPath : {vBad[0], vBad[1], vBad[3]})
    {
        // Clearing first makes the count below cover this light alone.
        dvtest::SysApp().Clear();
        OrlLight cLight;
        cLight.GetProperty("Environment:Ambient:HDRI")->SetAsString(strPath);
        // The checks come after both the property change and the pending work, so a failure
        // reported once in each step would give 2 and fail the test.
        cLight.RunPendingWork();
        EXPECT_FALSE(cLight.HasEnvironment()) << strPath;
        EXPECT_EQ(dvtest::SysApp().Count(strPath), 1) << strPath;
    }
}

TEST(LightEnvironment, TheTexturesTilesAreTheBaseAndSmootherLobesThatWrapAround)
{
    dvtest::TempDir cDir;
    const std::string strPath = WriteFloatPicture(cDir, "varied.exr", 256, 128, FIF_EXR, Varied);
    // The same picture turned half way round.
    const std::string strTurned = WriteFloatPicture(cDir, "turned.exr", 256, 128, FIF_EXR,
                                                    [](int x, int y) { return Varied((x + 128) % 256, y); });
    std::vector<float> vBase;
    std::vector<float> vTurnedBase;
    std::string strReason;
    ASSERT_TRUE(OrlLight::LoadEnvironmentBase(strPath, vBase, strReason)) << strReason;
    ASSERT_TRUE(OrlLight::LoadEnvironmentBase(strTurned, vTurnedBase, strReason)) << strReason;
    const std::vector<float> vImage = OrlLight::PrefilterEnvironment(vBase);
    const std::vector<float> vTurned = OrlLight::PrefilterEnvironment(vTurnedBase);
    ASSERT_EQ(vImage.size(), static_cast<std::size_t>(c_nSize * c_nSize * 8 * 3));

    // Tile 0 is the base image itself.
    EXPECT_EQ(std::memcmp(vImage.data(), vBase.data(), vBase.size() * sizeof(float)), 0);

    // Every tile wraps across longitude: turning the picture half way round turns each tile by half its
    // width, so no tile has a seam of its own.
    for (int k = 0; k < 8; ++k)
    {
        float fWorst = 0.0f;
        for (int i = 0; i < c_nSize; ++i)
        {
            for (int j = 0; j < c_nSize; ++j)
            {
                for (int c = 0; c < 3; ++c)
                {
                    const std::size_t nRow = static_cast<std::size_t>(k * c_nSize + i) * c_nSize;
                    // The same half turn in tile pixels: column j of the turned tile is compared
                    // with column j + 64 of the original, wrapped at the tile's width.
                    const float a = vImage[(nRow + static_cast<std::size_t>((j + 64) % c_nSize)) * 3 + c];
                    const float b = vTurned[(nRow + static_cast<std::size_t>(j)) * 3 + c];
                    // The error is relative for values above 1 and absolute below, so dark pixels
                    // don't magnify rounding. At a value of 8 the limit of 0.02 allows a
                    // difference of 0.16, at 0.2 only 0.02.
                    fWorst = std::max(fWorst, std::fabs(a - b) / std::max(1.0f, std::fabs(a)));
                }
            }
        }
        EXPECT_LT(fWorst, 0.02f) << "tile " << k;
    }

    // Rougher tiles are smoother.
    for (int k = 1; k < 8; ++k)
    {
        // Each tile is compared with the one before it, so the tiles must be ordered by rising
        // roughness, starting from the unfiltered base.
        EXPECT_LT(TotalVariation(vImage, k), TotalVariation(vImage, k - 1)) << k;
    }
}

TEST(LightEnvironment, PrefilteringGivesTheSameBytesOnOneAndSixteenThreads)
{
    dvtest::TempDir cDir;
    const std::string strPath = WriteFloatPicture(cDir, "varied.hdr", 300, 150, FIF_HDR, Varied);
    // The thread count outlives the test, so it is kept here and put back after the loop.
    const int nThreads = omp_get_max_threads();
    std::vector<std::vector<float>> vResults;
    for (int n : {1, 16})
    {
        omp_set_num_threads(n);
        std::vector<float> vBase;
        std::string strReason;
        ASSERT_TRUE(OrlLight::LoadEnvironmentBase(strPath, vBase, strReason)) << strReason;
        vResults.push_back(OrlLight::PrefilterEnvironment(vBase));
    }
    omp_set_num_threads(nThreads);
    ASSERT_EQ(vResults[0].size(), vResults[1].size());
    // Bytes are compared, not values within a tolerance. Float addition depends on its order, so a
    // sum split differently for another thread count would show up here.
    EXPECT_EQ(std::memcmp(vResults[0].data(), vResults[1].data(), vResults[0].size() * sizeof(float)), 0);
}

TEST(LightEnvironment, EveryRegisterWidthGivesTheSameBytes)
{
    dvtest::TempDir cDir;
    const std::string strPath = WriteFloatPicture(cDir, "varied.exr", 256, 128, FIF_EXR, Varied);
    std::vector<float> vBase;
    std::string strReason;
    ASSERT_TRUE(OrlLight::LoadEnvironmentBase(strPath, vBase, strReason)) << strReason;
    // The narrowest width serves as the reference for the others. The test requests each width
    // without asking what the processor supports, so each call must return a full image.
    const std::vector<float> vNarrowest =
        OrlLight::PrefilterEnvironment(vBase, OrlLight::EPrefilterWidth::Sse);
    ASSERT_EQ(vNarrowest.size(), static_cast<std::size_t>(c_nSize * c_nSize * 8 * 3));
    for (const OrlLight::EPrefilterWidth eWidth :
         {OrlLight::EPrefilterWidth::Avx2, OrlLight::EPrefilterWidth::Avx512,
          OrlLight::EPrefilterWidth::Widest})
    {
        const std::vector<float> vImage = OrlLight::PrefilterEnvironment(vBase, eWidth);
        ASSERT_EQ(vImage.size(), vNarrowest.size());
        // The array's size stands for no difference found, and it also ends the loop at the first
        // mismatch. Dividing the index by the floats in one tile then names the tile where the
        // results part.
        std::size_t nFirst = vImage.size();
        for (std::size_t i = 0; i < vImage.size() && nFirst == vImage.size(); ++i)
        {
            // memcmp compares the bits, so 0 and -0 count as different, while == would call them
            // equal.
            if (std::memcmp(&vImage[i], &vNarrowest[i], sizeof(float)) != 0)
            {
                nFirst = i;
            }
        }
        EXPECT_EQ(nFirst, vImage.size()) << "width " << static_cast<int>(eWidth) << ": tile "
                                         << nFirst / (c_nSize * c_nSize * 3) << " differs first";
    }
}

TEST(LightEnvironment, AnImageNamedByAPresetIsFoundInThePresetFolder)
{
    dvtest::TempDir cDir;
    dvtest::TempDir cExe;
    // The installation's layout: <root>/bin for the program, <root>/app_data/light_presets for images.
    const std::string strRoot = cExe.Path();
    // The single quotes keep a path with spaces in one piece for the shell.
    ASSERT_EQ(system(("mkdir -p '" + strRoot + "/bin' '" + strRoot + "/app_data/light_presets'").c_str()), 0);
    // The picture is made under another name in another folder and then copied, so own_sky.hdr
    // exists only in the preset folder, not beside presets.xml.
    WriteFloatPicture(cDir, "x.hdr", 64, 32, FIF_HDR, [](int, int) { return OrlVec3(2.0f, 1.0f, 0.5f); });
    ASSERT_EQ(
        system(
            ("cp '" + cDir.File("x.hdr") + "' '" + strRoot + "/app_data/light_presets/own_sky.hdr'").c_str()),
        0);
    const std::string strPresets = cDir.WriteFile(
        "presets.xml",
        "<P><Preset Name=\"Sky\" AmbientHDRI=\"own_sky.hdr\" AmbientDirectionalTint=\"0.1\"/></P>");
    // The path has to be set before the preset is applied, because the image folder is found from
    // it: from <root>/bin to <root>/app_data/light_presets.
    dvtest::SysApp().SetExePath(strRoot + "/bin");
    {
        OrlLight cLight;
        cLight.BuildLightingPresets(strPresets);
        cLight.SetPreset(0);
        EXPECT_TRUE(cLight.HasEnvironment());
        // ASSERT stops the test on an empty array, so element 0 is not read from it. The picture
        // is one flat colour, so resampling leaves the red value at 2.
        ASSERT_FALSE(cLight.GetPendingEnvironment().empty());
        EXPECT_NEAR(cLight.GetPendingEnvironment()[0], 2.0f, 1e-3f);
        // Back to the three colours: the image stays, unused.
        cLight.GetProperty("Environment:Ambient:Type")->SetAsInt(0);
        cLight.RunPendingWork();
        EXPECT_TRUE(cLight.HasEnvironment());
    }
    dvtest::SysApp().SetExePath(std::string());
}
