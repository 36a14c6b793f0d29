/*
 * Checks a light's numbers and its reactions without drawing: occlusion and ground values,
 * property ranges, presets, sun directions, and saving and loading. The tests set properties by
 * path and then call a getter, which runs the outstanding calculation before it answers; that is
 * why some getter results are dropped. A recording host takes the place of the model, keeps what
 * the light sends it and answers menus with a choice set beforehand. Messages, undo steps and the
 * loading flag live in the application object the tests share, so tests clear its log before they
 * count messages.
 */
#include "scene/OrlLight.h"

#include "scene/CLightHost.h"

#include "framework/OrlMatrix.h"
#include "framework/OrlPrimitives.h"
#include "framework/OrlProperty.h"
#include "framework/OrlXMLInterface.h"
#include "geometry/CTreeGeometry.h"

#include "tests/support/DomainAsserts.h"
#include "tests/support/TempDir.h"
#include "tests/support/TestSysApp.h"
#include "tests/support/geometry/GeometryBuilder.h"

#include <FreeImage.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstring>
#include <thread>
#include <utility>
#include <vector>

// The expected factors lie on two lines that meet at 1: 1 + c for negative contrast, so -0.5 gives
// 0.5, and 1 + 4c for positive contrast, so 0.25 gives 2 and 1 gives 5.
TEST(Light, OcclusionValuesMapTheContrast)
{
    OrlLight cLight;
    struct SCase
    {
        float m_fContrast;
        float m_fFactor;
    };
    for (const SCase& c : {SCase{0.0f, 1.0f}, SCase{0.25f, 2.0f}, SCase{-0.5f, 0.5f}, SCase{1.0f, 5.0f}})
    {
        cLight.GetProperty("Ambient Occlusion:Contrast")->SetAsDouble(c.m_fContrast);
        float afValues[4];
        cLight.GetAoValues(afValues);
        EXPECT_FLOAT_EQ(afValues[1], c.m_fFactor) << c.m_fContrast;
    }
}

// The box is 10 high, so its half size is 5. The 2.5 is the blur of 0.5 times that half size, and
// the 10 is the top of the box. The amount 0.2 is passed through unscaled.
TEST(Light, GroundHeightsComeFromTheExportedModel)
{
    OrlLight cLight;
    cLight.GetProperty("Ambient Occlusion:Ground Effect:Value")->SetAsDouble(0.2f);
    cLight.GetProperty("Ambient Occlusion:Ground Effect:Distance")->SetAsDouble(1.0f);
    cLight.GetProperty("Ambient Occlusion:Ground Effect:Blur")->SetAsDouble(0.5f);
    float afValues[4];
    cLight.GetGroundEffectValues(afValues, OrlBox3(OrlVec3(-2, -2, 0), OrlVec3(2, 2, 10)));
    EXPECT_FLOAT_EQ(afValues[0], 0.2f);
    EXPECT_FLOAT_EQ(afValues[1], 10.0f);
    EXPECT_FLOAT_EQ(afValues[2], 2.5f);
    EXPECT_FLOAT_EQ(afValues[3], 5.0f);

    // No extents: the occlusion is left alone instead of collapsing to the ground amount.
    cLight.GetGroundEffectValues(afValues, OrlBox3());
    EXPECT_FLOAT_EQ(afValues[0], 1.0f);
    EXPECT_EQ(afValues[1], FLT_MAX);
}

// Follows the light's values through the geometry's own preprocessing. Both vertices start with
// occlusion 0.8; the one at height 0 must fall to nearly 0, the ground amount, while the one at
// height 20 keeps its 0.8.
TEST(Light, APreprocessedModelKeepsOcclusionAboveItsGround)
{
    OrlLight cLight;
    // The darkening starts at the model's base and rises over 4 units; the occlusion range is left whole.
    cLight.GetProperty("Ambient Occlusion:Min")->SetAsDouble(0.0);
    cLight.GetProperty("Ambient Occlusion:Ground Effect:Value")->SetAsDouble(0.0f);
    cLight.GetProperty("Ambient Occlusion:Ground Effect:Distance")->SetAsDouble(0.2f);
    cLight.GetProperty("Ambient Occlusion:Ground Effect:Blur")->SetAsDouble(0.2f);
    CTreeGeometry cGeometry;
    // Both value sets have to be in the geometry before the preprocessing call, which gets only
    // the batch and an offset and rewrites the vertices in place.
    cLight.GetAoValues(cGeometry.m_afAmbientOcclusion);
    cLight.GetGroundEffectValues(cGeometry.m_afGroundEffect, OrlBox3(OrlVec3(0, 0, 0), OrlVec3(1, 1, 20)));
    for (float fZ : {0.0f, 20.0f})
    {
        SExportVertex v;
        v.m_fAmbientOcclusion = 0.8f;
        v.m_vecOffset = OrlVec3(0.0f, 0.0f, fZ);
        cGeometry.m_sRootBatch.m_vecVertices.push_back(v);
    }
    cGeometry.PreProcessBatchGeometryRecursive(&cGeometry.m_sRootBatch, OrlVec3(0.0f, 0.0f, 0.0f));
    EXPECT_LT(cGeometry.m_sRootBatch.m_vecVertices[0].m_fAmbientOcclusion, 0.01f);
    EXPECT_NEAR(cGeometry.m_sRootBatch.m_vecVertices[1].m_fAmbientOcclusion, 0.8f, 0.01f);
}

// The light has no host here, so the extents can come only from the two chunks: a 4 by 2 grid at
// height 0 and a 1 by 1 grid at height 6.
TEST(Light, ExportValuesTakeTheGeometrysOwnExtents)
{
    dvtest::CGeometryBuilder cBuilder;
    CTreeGeometry cGeometry;
    cGeometry.AddChunk(dvtest::CGeometryBuilder::Chunk(cBuilder.Node(), nullptr, &cBuilder.Grid(4, 2)));
    cGeometry.AddChunk(dvtest::CGeometryBuilder::Chunk(cBuilder.Node(), nullptr,
                                                       &cBuilder.Grid(1, 1, OrlVec3(0.0f, 0.0f, 6.0f))));
    OrlLight cLight;
    cLight.GetProperty("Ambient Occlusion:Contrast")->SetAsDouble(0.25f);
    cLight.GetProperty("Ambient Occlusion:Ground Effect:Value")->SetAsDouble(0.5f);
    cLight.GetProperty("Ambient Occlusion:Ground Effect:Distance")->SetAsDouble(1.0f);
    cLight.GetProperty("Ambient Occlusion:Ground Effect:Blur")->SetAsDouble(0.5f);
    cLight.StoreExportValues(cGeometry);
    EXPECT_FLOAT_EQ(cGeometry.m_afAmbientOcclusion[1], 2.0f);
    // Extents (0, 0, 0) to (4, 2, 6): half size 3, top 6.
    EXPECT_FLOAT_EQ(cGeometry.m_afGroundEffect[0], 0.5f);
    EXPECT_FLOAT_EQ(cGeometry.m_afGroundEffect[1], 6.0f);
    // The blur of 0.5 times the half size of 3.
    EXPECT_FLOAT_EQ(cGeometry.m_afGroundEffect[2], 1.5f);
    EXPECT_FLOAT_EQ(cGeometry.m_afGroundEffect[3], 3.0f);
}

namespace
{
// A model that records what its light asks of it.
class CRecordingHost : public CLightHost
{
public:
    // Holds a default box until a test fills it in, which counts as having no extents.
    OrlBox3 GetLightModelExtents() const override { return m_cExtents; }
    unsigned int GetLightDrawFlags() const override { return m_uiFlags; }
    void SetLightDrawFlags(unsigned int uiFlags) override { m_uiFlags = uiFlags; }
    void GetLightingRecord(float afValues[c_nLightingValues]) const override
    {
        std::copy(m_afRecord, m_afRecord + c_nLightingValues, afValues);
    }
    void SetLightingRecord(const float afValues[c_nLightingValues]) override
    {
        std::copy(afValues, afValues + c_nLightingValues, m_afRecord);
    }
    // Stores the values as a plain write does and also counts the call, so a test can tell a
    // recompute from a write.
    void ComputeLightingRecord(const float afValues[c_nLightingValues]) override
    {
        SetLightingRecord(afValues);
        ++m_nComputes;
    }
    int GetLightProjectorCount() const override { return m_nProjectors; }
    void RequestAmbientOcclusion() override { ++m_nAoComputes; }
    void ClearAmbientOcclusion() override { ++m_nAoClears; }
    // Keeps the two flags of each call in order, leaves first and fronds second, so one list shows
    // both what was asked and how often.
    void SetLightGeneratorsToGlobal(bool bLeaves, bool bFronds) override
    {
        m_vGlobal.push_back(std::make_pair(bLeaves, bFronds));
    }
    bool HasLightWindow() const override { return m_bWindow; }
    void RebuildShadowBuffers() override { ++m_nShadowRebuilds; }
    void ReloadShaders() override { ++m_nShaderReloads; }
    void SetWindowBackground(int nStyle, const std::string& strImage) override
    {
        m_nBackground = nStyle;
        m_strBackground = strImage;
    }
    // Records the entries and their enabled marks, then returns m_nChoice at once. A test must set
    // the choice before it presses the button.
    int ShowLightMenu(const std::vector<std::string>& vEntries, const std::vector<bool>& vEnabled) override
    {
        m_vMenu = vEntries;
        m_vMenuEnabled = vEnabled;
        return m_nChoice;
    }

    OrlBox3 m_cExtents;
    // The start value contains bit 0x800, the one the light clears at shadow quality 0; the other
    // bits are there to show that they are left alone.
    unsigned int m_uiFlags = 0x1E1Fu;
    float m_afRecord[c_nLightingValues] = {};
    int m_nComputes = 0;
    int m_nProjectors = 0;
    int m_nAoComputes = 0;
    int m_nAoClears = 0;
    std::vector<std::pair<bool, bool>> m_vGlobal;
    bool m_bWindow = true;
    int m_nShadowRebuilds = 0;
    int m_nShaderReloads = 0;
    // Starts at -1 so that style 0 can be told apart from no call at all.
    int m_nBackground = -1;
    std::string m_strBackground;
    std::vector<std::string> m_vMenu;
    std::vector<bool> m_vMenuEnabled;
    // The default of -1 names no entry, as if the menu had been closed without a choice.
    int m_nChoice = -1;
};

// Reaches a property by its full path; a path the light does not know fails the test and prints
// its name.
OrlProperty& P(OrlLight& cLight, const char* szName)
{
    OrlProperty* pProperty = cLight.GetProperty(szName);
    EXPECT_NE(pProperty, nullptr) << szName;
    static OrlProperty* s_pNone = nullptr;
    return pProperty != nullptr ? *pProperty : *s_pNone;
}

// A presets file of two presets: one with three colours and missing attributes, one with an image.
const char* const c_szTwoPresets = R"(<?xml version="1.0"?>
<LightPresets>
  <Preset Name="Plain" DirectionalColor="#ff0000" DirectionalIntensity="3" AmbientSky="blue" AmbientHorizon="nonsense"/>
  <Comment Name="skipped"/>
  <Preset Name="Image" AmbientHDRI="does_not_exist.hdr" AmbientDirectionalTint="0.6" AmbientIntensity="0.7"/>
</LightPresets>
)";
} // namespace

TEST(Light, ANewLightHasTheDocumentedDefaults)
{
    OrlLight cLight;
    EXPECT_EQ(cLight.GetName(), "Light");
    EXPECT_EQ(cLight.GetType(), "Light");
    const ORL_GUID sId = cLight.GetClassID();
    // The class id is compared as 16 raw bytes, so their order in memory counts as well as their
    // values.
    const unsigned char aucExpected[16] = {0x0a, 0x1d, 0xc4, 0xb8, 0x21, 0x49, 0x97, 0x43,
                                           0xbf, 0x9d, 0x19, 0x46, 0x2e, 0xe2, 0x24, 0xb0};
    EXPECT_EQ(std::memcmp(&sId, aucExpected, 16), 0);
    EXPECT_EQ(P(cLight, "Light:Type").GetAsInt(), 1);
    EXPECT_EQ(P(cLight, "Environment:Directional:Color").GetAsColor(), 0xFFFFFFFFu);
    EXPECT_FLOAT_EQ(cLight.GetLightScale(), 2.0f);
    EXPECT_EQ(P(cLight, "Environment:Ambient:Type").GetAsInt(), 0);
    EXPECT_EQ(P(cLight, "Environment:Ambient:Sky").GetAsColor(), 0xFF5391D3u);
    EXPECT_EQ(P(cLight, "Environment:Ambient:Horizon").GetAsColor(), 0xFFB2E3FFu);
    EXPECT_EQ(P(cLight, "Environment:Ambient:Ground").GetAsColor(), 0xFF8A8570u);
    EXPECT_FLOAT_EQ(static_cast<float>(P(cLight, "Environment:Ambient:Intensity").GetAsDouble()), 0.4f);
    EXPECT_EQ(cLight.GetTonemap(), 1);
    EXPECT_STREQ(cLight.GetTonemapDefine(), "TONEMAP_ACES_LUMINANCE");
    EXPECT_EQ(P(cLight, "Rendering:Tonemapper").GetEnumerationString(), "ACES (luminance)");
    EXPECT_EQ(cLight.GetShadowResolution(), 2048);
    EXPECT_EQ(cLight.GetAoQuality(), 2);
    EXPECT_EQ(P(cLight, "Ambient Occlusion:Quality").GetEnumerationString(), "Medium");
    // The rotation holds an axis in x, y and z and an angle in degrees in w, so a new light is
    // turned 45 degrees about +X.
    const OrlVec4 vecRotation = cLight.GetRotation();
    EXPECT_NEAR(vecRotation.x, 1.0f, 1e-5f);
    EXPECT_NEAR(vecRotation.y, 0.0f, 1e-5f);
    EXPECT_NEAR(vecRotation.z, 0.0f, 1e-5f);
    EXPECT_NEAR(vecRotation.w, 45.0f, 1e-3f);
    // A light has no size of its own and must not enlarge the scene's bounds.
    EXPECT_FALSE(cLight.GetExtents().IsValid());
    EXPECT_FALSE(cLight.ContributesToSceneExtents());
    // The fixed-function colours follow the properties: ambient 0xCE grey, white diffuse and specular.
    EXPECT_FLOAT_EQ(cLight.GetAmbientColor()[0], 206.0f / 255.0f);
    EXPECT_FLOAT_EQ(cLight.GetDiffuseColor()[1], 1.0f);
    EXPECT_FLOAT_EQ(cLight.GetSpecularColor()[3], 1.0f);
}

// The order is part of the contract: the table's 53 properties fill positions 0 to 52, and the
// rotation properties follow from 53 on.
TEST(Light, PropertiesComeInTableOrderWithTheirRangesAndHiddenMarks)
{
    OrlLight cLight;
    std::vector<OrlProperty*> vProperties;
    cLight.GetProperties(vProperties, false);
    std::vector<std::string> vNames;
    for (OrlProperty* pProperty : vProperties)
    {
        vNames.push_back(pProperty->GetName());
    }
    const std::vector<std::string> vExpectedStart = {"Light:Type",
                                                     "Icon:Scale",
                                                     "Icon:Show influence",
                                                     "Icon:Attenuation segments",
                                                     "Environment:Preset...",
                                                     "Environment:Directional:Color",
                                                     "Environment:Directional:Intensity",
                                                     "Environment:Ambient:Type"};
    // Fatal, because the slice of eight names and the loop from 53 below rely on this many
    // entries.
    ASSERT_GE(vNames.size(), 53u);
    EXPECT_EQ(std::vector<std::string>(vNames.begin(), vNames.begin() + 8), vExpectedStart);
    // A name that is not in the list yields the list's size, which is past every real position.
    const auto Position = [&](const std::string& strName)
    { return std::find(vNames.begin(), vNames.end(), strName) - vNames.begin(); };
    EXPECT_EQ(Position("Commands:Copy"), Position("Shadows:Ground weight") + 1);
    EXPECT_EQ(Position("Global:Commands:Set all fronds to global"), 52);
    // The rotation properties come last.
    for (std::size_t i = 53; i < vNames.size(); ++i)
    {
        EXPECT_NE(vNames[i].find("Transform:"), std::string::npos) << vNames[i];
        EXPECT_FALSE(cLight.IsPropertyVisible(vProperties[i]));
    }

    // Hidden properties can still be looked up and set by path; only their visibility mark
    // differs. The list mixes both kinds so that a constant answer fails.
    struct SHidden
    {
        const char* m_szName;
        bool m_bVisible;
    };
    for (const SHidden& s :
         {SHidden{"Light:Type", false}, SHidden{"Icon:Scale", false}, SHidden{"Color:Ambient", false},
          SHidden{"Color:Specular", false}, SHidden{"Attenuation:Linear", false},
          SHidden{"Spotlight:Focus", false}, SHidden{"Shadows:Bias", false}, SHidden{"Commands:Paste", false},
          SHidden{"Shadows:Ground weight", true}, SHidden{"Environment:Ambient:HDRI", true},
          SHidden{"Global:Visualization:Scale", true}})
    {
        EXPECT_EQ(cLight.IsPropertyVisible(cLight.GetProperty(s.m_szName)), s.m_bVisible) << s.m_szName;
    }

    // Values beyond a range are clamped.
    P(cLight, "Spotlight:Angle").SetAsDouble(120.0);
    EXPECT_FLOAT_EQ(static_cast<float>(P(cLight, "Spotlight:Angle").GetAsDouble()), 90.0f);
    P(cLight, "Global:World:Up").SetAsDouble(-3.0);
    EXPECT_FLOAT_EQ(static_cast<float>(P(cLight, "Global:World:Up").GetAsDouble()), -1.0f);
    P(cLight, "Attenuation:Constant").SetAsDouble(0.0);
    EXPECT_FLOAT_EQ(static_cast<float>(P(cLight, "Attenuation:Constant").GetAsDouble()), 1.0f);

    for (const char* szButton :
         {"Commands:Copy", "Commands:Paste", "Ambient Occlusion:Computation:Render",
          "Ambient Occlusion:Computation:Clear", "Rendering:Window background...", "Environment:Preset...",
          "Global:Commands:Set all leaves to global", "Global:Commands:Set all fronds to global"})
    {
        EXPECT_TRUE(cLight.IsPropertyButton(cLight.GetProperty(szButton))) << szButton;
    }
    EXPECT_FALSE(cLight.IsPropertyButton(cLight.GetProperty("Rendering:Flip backside normals")));

    // Each pair is a group's label and the name prefixes it shows, with a bar between prefixes
    // when there are several.
    std::vector<std::pair<std::string, std::string>> vGroups;
    cLight.GetFilterGroups(vGroups);
    EXPECT_EQ(vGroups,
              (std::vector<std::pair<std::string, std::string>>{{"Environment", "Environment:|Rendering:"},
                                                                {"Global", "Global:"},
                                                                {"AO", "Ambient Occlusion:"},
                                                                {"Shadows", "Shadows:"}}));
    EXPECT_EQ(cLight.GetPropertyDescription(cLight.GetProperty("Spotlight:Angle")),
              "Angle of the spot light, higher yields wider lighting");
}

// The end of the range that was changed last wins and drags the other along. With the maximum at
// 0.5, a minimum of 0.8 lifts both to 0.8; a maximum of 0.1 then pulls both down to 0.1.
TEST(Light, OcclusionRangeKeepsMinimumAtOrBelowMaximum)
{
    OrlLight cLight;
    P(cLight, "Ambient Occlusion:Max").SetAsDouble(0.5);
    // Settles the change of the maximum first. Otherwise both changes would be outstanding
    // together and the next calculation could not take the minimum as the one that moved.
    cLight.GetLightScale();
    P(cLight, "Ambient Occlusion:Min").SetAsDouble(0.8);
    EXPECT_FLOAT_EQ(static_cast<float>(P(cLight, "Ambient Occlusion:Max").GetAsDouble()), 0.8f);
    EXPECT_FLOAT_EQ(static_cast<float>(P(cLight, "Ambient Occlusion:Min").GetAsDouble()), 0.8f);
    P(cLight, "Ambient Occlusion:Max").SetAsDouble(0.1);
    EXPECT_FLOAT_EQ(static_cast<float>(P(cLight, "Ambient Occlusion:Min").GetAsDouble()), 0.1f);
    EXPECT_FLOAT_EQ(static_cast<float>(P(cLight, "Ambient Occlusion:Max").GetAsDouble()), 0.1f);
}

TEST(Light, ContrastAndShadowTablesMapAsDocumented)
{
    OrlLight cLight;
    for (const auto& c : {std::pair<float, float>{-1.0f, 0.0f}, {0.0f, 1.0f}, {1.0f, 5.0f}})
    {
        P(cLight, "Ambient Occlusion:Contrast").SetAsDouble(c.first);
        float afValues[4];
        cLight.GetAoValues(afValues);
        EXPECT_FLOAT_EQ(afValues[1], c.second) << c.first;
    }
    // The resolutions belong to the quality indices 0 to 5. Index 0 is also the setting at which
    // the light clears the host's shadow flag.
    const int anExpected[6] = {32, 1024, 2048, 4096, 8192, 16384};
    EXPECT_EQ(OrlLight::NumShadowQualities(), 6);
    for (int i = 0; i < 6; ++i)
    {
        // The loop also ties the index to the property's enumeration, whose text must match the
        // static name table entry by entry.
        cLight.SetShadowQuality(i);
        EXPECT_EQ(cLight.GetShadowResolution(), anExpected[i]) << i;
        EXPECT_EQ(P(cLight, "Shadows:Quality").GetEnumerationString(), OrlLight::ShadowQualityName(i));
    }
}

// Typing an image name while three colours are active changes the type to 1 and also sets the tint
// to 0 and the intensity to 1, replacing the default intensity of 0.4.
TEST(Light, AnImageNameUnderThreeColorsSwitchesToTheImage)
{
    dvtest::SysApp().Clear();
    OrlLight cLight;
    P(cLight, "Environment:Ambient:HDRI").SetAsString("/nonexistent/sky.hdr");
    EXPECT_EQ(P(cLight, "Environment:Ambient:Type").GetAsInt(), 1);
    EXPECT_FLOAT_EQ(static_cast<float>(P(cLight, "Environment:Ambient:Directional tint").GetAsDouble()),
                    0.0f);
    EXPECT_FLOAT_EQ(static_cast<float>(P(cLight, "Environment:Ambient:Intensity").GetAsDouble()), 1.0f);
    // The image cannot be read: no environment, one line.
    EXPECT_FALSE(cLight.HasEnvironment());
    // Exactly one message, although several getters have run since the name was set: the failed
    // read is not repeated on each calculation.
    EXPECT_EQ(dvtest::SysApp().Count("/nonexistent/sky.hdr"), 1);
    // Image properties become editable, the three colours not.
    EXPECT_TRUE(P(cLight, "Environment:Ambient:Specular scale").IsGuiEditable());
    EXPECT_FALSE(P(cLight, "Environment:Ambient:Sky").IsGuiEditable());
}

// Two hosts exist but only one is attached, so a reaction that went to other models would show in
// the second. The steps go through the lighting record, the draw flags, the shadow buffers and the
// shaders in turn.
TEST(Light, TheModelReactionsReachOnlyTheLightsOwnModel)
{
    CRecordingHost cHost;
    CRecordingHost cOther;
    OrlLight cLight;
    cLight.SetHost(&cHost);
    for (int i = 0; i < CLightHost::c_nLightingValues; ++i)
    {
        // Fills each slot with 100 plus its index. A slot the light leaves alone keeps that value,
        // as 0, 8 and 12 do below, while a slot written with 0 is noticed.
        cHost.m_afRecord[i] = 100.0f + static_cast<float>(i);
    }

    P(cLight, "Global:Puffs:Small").SetAsDouble(0.5);
    P(cLight, "Global:World:Up").SetAsDouble(0.25);
    P(cLight, "Global:World:Projectors").SetAsDouble(0.75);
    // Three properties were changed, but they are settled by one calculation, so the host sees one
    // compute.
    cLight.GetLightScale();
    EXPECT_EQ(cHost.m_nComputes, 1);
    EXPECT_FLOAT_EQ(cHost.m_afRecord[0], 100.0f);
    EXPECT_FLOAT_EQ(cHost.m_afRecord[2], 0.5f);
    // Without a projector the projector value stays 0.
    EXPECT_FLOAT_EQ(cHost.m_afRecord[6], 0.0f);
    EXPECT_FLOAT_EQ(cHost.m_afRecord[7], 0.25f);
    EXPECT_FLOAT_EQ(cHost.m_afRecord[8], 108.0f);
    for (int i : {9, 10, 11})
    {
        EXPECT_FLOAT_EQ(cHost.m_afRecord[i], 1.0f) << i;
    }
    EXPECT_FLOAT_EQ(cHost.m_afRecord[12], 112.0f);
    cHost.m_nProjectors = 1;
    // The projector count changed in the host and not in a property, so the light has no reason of
    // its own to recalculate and is asked directly.
    cLight.ComputeGlobalLighting();
    EXPECT_FLOAT_EQ(cHost.m_afRecord[6], 0.75f);

    struct SStyle
    {
        int m_nStyle;
        float m_fStride;
    };
    // Only the style decides slot 12: style 1 gives a stride of 1 and style 0 a stride of 10.
    // Slots 13 and 14 carry the Show and Scale values unchanged.
    for (const SStyle& s : {SStyle{1, 1.0f}, SStyle{0, 10.0f}})
    {
        P(cLight, "Global:Visualization:Style").SetAsInt(s.m_nStyle);
        P(cLight, "Global:Visualization:Show").SetAsInt(2);
        P(cLight, "Global:Visualization:Scale").SetAsDouble(3.0);
        cLight.GetLightScale();
        EXPECT_FLOAT_EQ(cHost.m_afRecord[12], s.m_fStride) << s.m_nStyle;
        EXPECT_FLOAT_EQ(cHost.m_afRecord[13], 2.0f);
        EXPECT_FLOAT_EQ(cHost.m_afRecord[14], 3.0f);
    }

    cLight.SetShadowQuality(0);
    cLight.GetLightScale();
    // Only bit 0x800 goes: 0x1E1F becomes 0x161F. Quality 3 brings it back, and the two quality
    // changes account for the two shadow rebuilds.
    EXPECT_EQ(cHost.m_uiFlags, 0x1E1Fu & ~0x800u);
    cLight.SetShadowQuality(3);
    cLight.GetLightScale();
    EXPECT_EQ(cHost.m_uiFlags, 0x1E1Fu);
    EXPECT_EQ(cHost.m_nShadowRebuilds, 2);
    P(cLight, "Rendering:Tonemapper").SetAsInt(4);
    cLight.GetLightScale();
    EXPECT_EQ(cHost.m_nShaderReloads, 1);
    EXPECT_STREQ(cLight.GetTonemapDefine(), "TONEMAP_REINHARD");

    // Ground heights from the light's own model.
    cHost.m_cExtents = OrlBox3(OrlVec3(-2, -2, 0), OrlVec3(2, 2, 10));
    float afGround[4];
    // This overload takes no box and asks the host for its extents, so the result follows the box
    // set just above.
    cLight.GetGroundEffectValues(afGround);
    EXPECT_FLOAT_EQ(afGround[1], 10.0f);

    // The other model saw nothing.
    EXPECT_EQ(cOther.m_nComputes, 0);
    EXPECT_EQ(cOther.m_uiFlags, 0x1E1Fu);
    EXPECT_EQ(cOther.m_nShadowRebuilds, 0);
}

// A quality change made while a document loads is taken in without a compute and is not made up
// for later: the count is still 0 after loading, and the next change brings it to 1.
TEST(Light, AnOcclusionQualityChangeRecomputesUnlessADocumentLoads)
{
    CRecordingHost cHost;
    OrlLight cLight;
    cLight.SetHost(&cHost);
    dvtest::SysApp().SetLoading(true);
    P(cLight, "Ambient Occlusion:Quality").SetAsInt(3);
    // Has to run while the loading flag is set; a calculation after the flag is cleared would
    // count as an ordinary edit.
    cLight.GetLightScale();
    dvtest::SysApp().SetLoading(false);
    EXPECT_EQ(cHost.m_nAoComputes, 0);
    P(cLight, "Ambient Occlusion:Quality").SetAsInt(4);
    cLight.GetLightScale();
    EXPECT_EQ(cHost.m_nAoComputes, 1);
    EXPECT_EQ(cLight.GetAoQuality(), 4);
}

// A calculation on a worker thread updates the plain values but leaves the image load and the
// occlusion request waiting. RunPendingWork, called here on the test's own thread, carries out
// both.
TEST(Light, ACalculationOffTheGuiThreadLeavesLoadsAndComputesToIt)
{
    CRecordingHost cHost;
    OrlLight cLight;
    cLight.SetHost(&cHost);
    dvtest::TempDir cDir;
    FIBITMAP* pImage = FreeImage_AllocateT(FIT_RGBF, 64, 32);
    ASSERT_NE(pImage, nullptr);
    const std::string strPath = cDir.File("sky.hdr");
    ASSERT_TRUE(FreeImage_Save(FIF_HDR, pImage, strPath.c_str(), 0));
    FreeImage_Unload(pImage);

    P(cLight, "Environment:Ambient:HDRI").SetAsString(strPath);
    P(cLight, "Ambient Occlusion:Quality").SetAsInt(1);
    std::thread cWorker(
        [&cLight]
        {
            float afValues[4];
            cLight.GetAoValues(afValues);
        });
    // Joined before the light and the host are read again, so the two threads never use them at
    // the same time.
    cWorker.join();
    // The light counts as calculated although work is still waiting, so a clean state alone does
    // not mean that the environment is loaded.
    EXPECT_FALSE(cLight.IsDirty());
    EXPECT_FALSE(cLight.HasEnvironment());
    EXPECT_EQ(cHost.m_nAoComputes, 0);
    cLight.RunPendingWork();
    EXPECT_TRUE(cLight.HasEnvironment());
    EXPECT_EQ(cHost.m_nAoComputes, 1);
}

// The first preset shows how gaps are filled: a missing ground colour reads as white, a missing
// altitude as 0.5 and a missing ambient intensity as 0.25. Elements other than Preset are passed
// over, which is why the file gives two entries and not three.
TEST(Light, PresetsReadTheirAttributesWithDefaults)
{
    dvtest::TempDir cDir;
    dvtest::SysApp().Clear();
    OrlLight cLight;
    cLight.BuildLightingPresets(cDir.WriteFile("presets.xml", c_szTwoPresets));
    ASSERT_EQ(cLight.GetPresets().size(), 2u);
    const OrlLight::SPreset& sPlain = cLight.GetPresets()[0];
    EXPECT_EQ(sPlain.m_strName, "Plain");
    EXPECT_FLOAT_EQ(sPlain.m_vecDirectionalColor.x, 1.0f);
    EXPECT_FLOAT_EQ(sPlain.m_vecDirectionalColor.y, 0.0f);
    EXPECT_FLOAT_EQ(sPlain.m_fDirectionalIntensity, 3.0f);
    EXPECT_FLOAT_EQ(sPlain.m_vecSky.z, 1.0f);
    EXPECT_FLOAT_EQ(sPlain.m_vecSky.x, 0.0f);
    // Text the colour parser rejects reads as black.
    EXPECT_FLOAT_EQ(sPlain.m_vecHorizon.x + sPlain.m_vecHorizon.y + sPlain.m_vecHorizon.z, 0.0f);
    EXPECT_FLOAT_EQ(sPlain.m_vecGround.x, 1.0f);
    EXPECT_FLOAT_EQ(sPlain.m_fDirectionalAltitude, 0.5f);
    EXPECT_FLOAT_EQ(sPlain.m_fAmbientIntensity, 0.25f);
    EXPECT_FLOAT_EQ(sPlain.m_fAmbientSpecularScale, 1.0f);
    EXPECT_EQ(cLight.GetPresets()[1].m_strAmbientHdri, "does_not_exist.hdr");

    // The cases are a file that does not exist, text that is not well-formed XML, and a sound file
    // with numbers that cannot be used. Only the last still yields a preset.
    struct SBad
    {
        const char* m_szFile;
        const char* m_szText;
        std::size_t m_nPresets;
    };
    // Each case has its own file name because a problem is reported once per path; a shared name
    // would silence the later cases.
    for (const SBad& s : {SBad{"missing.xml", nullptr, 0}, SBad{"broken.xml", "<LightPresets><Preset", 0},
                          SBad{"values.xml",
                               "<LightPresets><Preset Name=\"N\" DirectionalIntensity=\"lots\" "
                               "AmbientIntensity=\"nan\"/></LightPresets>",
                               1}})
    {
        dvtest::SysApp().Clear();
        const std::string strPath =
            s.m_szText != nullptr ? cDir.WriteFile(s.m_szFile, s.m_szText) : cDir.File(s.m_szFile);
        cLight.BuildLightingPresets(strPath);
        EXPECT_EQ(cLight.GetPresets().size(), s.m_nPresets) << s.m_szFile;
        // The file with two unusable numbers also gives a single message, not one per value.
        EXPECT_EQ(dvtest::SysApp().Count(strPath), 1) << s.m_szFile;
        // Told once per file: a second light reading it stays quiet.
        cLight.BuildLightingPresets(strPath);
        EXPECT_EQ(dvtest::SysApp().Count(strPath), 1) << s.m_szFile;
        // A preset index outside the list does nothing.
        cLight.SetPreset(5);
        cLight.SetPreset(-1);
    }
    // The list now comes from the last case. Both "lots" and "nan" give way to the defaults 1 and
    // 0.25, although C number parsing accepts "nan" as a value.
    EXPECT_FLOAT_EQ(cLight.GetPresets()[0].m_fDirectionalIntensity, 1.0f);
    EXPECT_FLOAT_EQ(cLight.GetPresets()[0].m_fAmbientIntensity, 0.25f);
}

// A preset's image is kept apart from the name a user types into the HDRI property, and
// GetPresetHdri gives it back. The test applies presets directly first and then through the
// button's menu.
TEST(Light, APresetWritesItsValuesAndItsImageName)
{
    dvtest::TempDir cDir;
    CRecordingHost cHost;
    OrlLight cLight;
    cLight.SetHost(&cHost);
    cLight.BuildLightingPresets(cDir.WriteFile("presets.xml", c_szTwoPresets));
    const OrlVec4 vecRotation = cLight.GetRotation();

    cLight.SetPreset(1);
    EXPECT_EQ(P(cLight, "Environment:Ambient:Type").GetAsInt(), 1);
    EXPECT_EQ(P(cLight, "Environment:Ambient:HDRI").GetAsString(), "");
    EXPECT_EQ(cLight.GetPresetHdri(), "does_not_exist.hdr");
    // The preset's own tint and intensity, not the values of a typed name.
    EXPECT_FLOAT_EQ(static_cast<float>(P(cLight, "Environment:Ambient:Directional tint").GetAsDouble()),
                    0.6f);
    EXPECT_FLOAT_EQ(static_cast<float>(P(cLight, "Environment:Ambient:Intensity").GetAsDouble()), 0.7f);

    cLight.SetPreset(0);
    EXPECT_EQ(P(cLight, "Environment:Ambient:Type").GetAsInt(), 0);
    EXPECT_EQ(cLight.GetPresetHdri(), "");
    // Red sits in the lowest byte, so the preset's "#ff0000" becomes 0xFF0000FF with full alpha on
    // top.
    EXPECT_EQ(P(cLight, "Environment:Directional:Color").GetAsColor(), 0xFF0000FFu);
    EXPECT_FLOAT_EQ(cLight.GetLightScale(), 3.0f);
    EXPECT_FLOAT_EQ(cLight.GetDiffuseColor()[0], 1.0f);
    EXPECT_FLOAT_EQ(cLight.GetDiffuseColor()[1], 0.0f);
    // A preset without a sun of its own turns the light to the default sun (azimuth 0, altitude 0.5).
    const OrlVec4 vecDefaultSun = OrlLight::SunRotation(0.0f, 0.5f);
    EXPECT_FLOAT_EQ(cLight.GetRotation().w, vecDefaultSun.w);
    // The default sun stands at 0.5 radians, about 28.6 degrees, and a new light is turned by 45
    // degrees, so the angle has to change.
    EXPECT_NE(cLight.GetRotation().w, vecRotation.w);

    // Through the button's menu: an undo step first, then the chosen preset.
    dvtest::SysApp().Clear();
    // Set before the press because the recording host answers the menu immediately. Entry 1 is the
    // preset with the image.
    cHost.m_nChoice = 1;
    cLight.ButtonPressed(cLight.GetProperty("Environment:Preset..."));
    EXPECT_EQ(cHost.m_vMenu, (std::vector<std::string>{"Plain", "Image"}));
    // Fatal, because the next line reads element 0.
    ASSERT_EQ(dvtest::SysApp().UndoCalls().size(), 1u);
    EXPECT_EQ(dvtest::SysApp().UndoCalls()[0].m_strLabel, "lighting preset");
    EXPECT_EQ(cLight.GetPresetHdri(), "does_not_exist.hdr");

    // The background menu: "HDRI" is greyed without an environment; "Ambient" sets style 0.
    cHost.m_nChoice = 0;
    cLight.ButtonPressed(cLight.GetProperty("Rendering:Window background..."));
    EXPECT_EQ(cHost.m_vMenu, (std::vector<std::string>{"Ambient", "HDRI", "", "Go to window settings..."}));
    // The preset chosen just before names an image that does not exist, so there is no environment
    // to show.
    EXPECT_FALSE(cHost.m_vMenuEnabled[1]);
    EXPECT_EQ(cHost.m_nBackground, 0);
}

// A preset's sun turns the light: the direction the draw and the shadow map take from the light's turn
// comes from the preset's azimuth (about +Z) and altitude, so presets of other suns light and shadow the
// tree from elsewhere; a new light's own turn is the sun of azimuth 0 a quarter turn down from the top.
TEST(Light, APresetsSunTurnsTheLightAndItsShadow)
{
    // Turns the light's local -Z into world space. Subtracting the transformed origin removes the
    // translation and leaves only the direction.
    const auto fnDirection = [](OrlLight& cLight)
    {
        OrlMatrix4 matLight;
        cLight.GetTransform(matLight);
        return matLight * OrlVec3(0.0f, 0.0f, -1.0f) - matLight * OrlVec3(0.0f, 0.0f, 0.0f);
    };
    {
        OrlLight cNew;
        const OrlVec3 vecNew = fnDirection(cNew);
        OrlLight cTurned;
        // 0.78539816 radians is 45 degrees, the angle of a new light, so both lights have to shine
        // the same way.
        cTurned.SetRotation(OrlLight::SunRotation(0.0f, 0.78539816f));
        EXPECT_VEC3_NEAR(fnDirection(cTurned), vecNew, 1e-6f);
    }
    dvtest::TempDir cDir;
    OrlLight cLight;
    cLight.BuildLightingPresets(cDir.WriteFile("presets.xml", R"(<?xml version="1.0"?>
<LightPresets>
  <Preset Name="Evening" DirectionalAzimuth="2.4" DirectionalAltitude="0.2"/>
  <Preset Name="Image" DirectionalAzimuth="0.6" DirectionalAltitude="0.8" AmbientHDRI="does_not_exist.hdr"/>
  <Preset Name="Behind" DirectionalAzimuth="-1.2" DirectionalAltitude="0.05"/>
</LightPresets>
)"));
    // Fatal, because the loop below indexes three presets.
    ASSERT_EQ(cLight.GetPresets().size(), 3u);
    std::vector<OrlVec3> vDirections;
    for (int i = 0; i < 3; ++i)
    {
        const OrlLight::SPreset& sPreset = cLight.GetPresets()[static_cast<std::size_t>(i)];
        cLight.SetPreset(i);
        const float a = sPreset.m_fDirectionalAzimuth;
        const float h = sPreset.m_fDirectionalAltitude;
        // The light shines down at the altitude, away from where it stands.
        const OrlVec3 vecExpected(-std::cos(h) * std::sin(a), std::cos(h) * std::cos(a), -std::sin(h));
        EXPECT_VEC3_NEAR(fnDirection(cLight), vecExpected, 1e-5f) << sPreset.m_strName;
        vDirections.push_back(fnDirection(cLight));
    }
    // Guards against a turn that ignores the preset: the first two suns give directions about 1.4
    // apart, far beyond the limit of 0.5.
    EXPECT_GT((vDirections[0] - vDirections[1]).Length(), 0.5f);
}

// Saving writes a marker and the preset's image name. On loading, the marker decides whether the
// light keeps its values or takes over the first preset.
TEST(Light, TheDocumentValuesMarkOldDocumentsForTheFirstPreset)
{
    dvtest::TempDir cDir;
    OrlMasterXMLInterface cXml;
    // Gives the interface an element to hold the values that Save writes and Load reads.
    cXml.NewData("Extra", "");
    {
        OrlLight cLight;
        cLight.BuildLightingPresets(cDir.WriteFile("presets.xml", c_szTwoPresets));
        cLight.SetPreset(1);
        cLight.Save(&cXml);
    }
    EXPECT_TRUE(cXml.ReadBool("UpdatedTo9", false));
    EXPECT_EQ(cXml.ReadString("PresetHDRI", "?"), "does_not_exist.hdr");

    // This version's document keeps its values.
    OrlLight cCurrent;
    cCurrent.BuildLightingPresets(cDir.File("presets.xml"));
    cCurrent.Load(&cXml);
    EXPECT_EQ(cCurrent.GetPresetHdri(), "does_not_exist.hdr");
    // 2 is the intensity of a new light. Applying preset 0 would have made it 3, so no preset was
    // applied.
    EXPECT_FLOAT_EQ(cCurrent.GetLightScale(), 2.0f);

    // An older one gets preset 0 on the next calculations.
    OrlMasterXMLInterface cOld;
    // The element holds no marker, and that absence is what makes the document count as old.
    cOld.NewData("Extra", "");
    OrlLight cOldLight;
    cOldLight.BuildLightingPresets(cDir.File("presets.xml"));
    cOldLight.Load(&cOld);
    EXPECT_FLOAT_EQ(cOldLight.GetLightScale(), 3.0f);
    // The preset is applied on two calculations. The first gives 3, the 7 set here is overwritten
    // by the second, and only the 7 set after that one stays.
    P(cOldLight, "Environment:Directional:Intensity").SetAsDouble(7.0);
    EXPECT_FLOAT_EQ(cOldLight.GetLightScale(), 3.0f);
    P(cOldLight, "Environment:Directional:Intensity").SetAsDouble(7.0);
    EXPECT_FLOAT_EQ(cOldLight.GetLightScale(), 7.0f);
}

// The distance is the length of the vector, 5 for (3, 4, 0). With the default factors only the
// constant 1 counts, so the light does not fade at all.
TEST(Light, AttenuationFollowsItsThreeFactors)
{
    OrlLight cLight;
    EXPECT_FLOAT_EQ(cLight.ComputeAttenuation(OrlVec3(3, 4, 0)), 1.0f);
    P(cLight, "Attenuation:Linear").SetAsDouble(1.0);
    P(cLight, "Attenuation:Quadratic").SetAsDouble(0.5);
    // 1 / (1 + 5 + 12.5)
    EXPECT_FLOAT_EQ(cLight.ComputeAttenuation(OrlVec3(3, 4, 0)), 1.0f / 18.5f);
}

// Pressing a button has to reach the host with the right arguments: one call for leaves only and
// one for fronds only, in the order pressed.
TEST(Light, TheCommandButtonsActOnTheLightsOwnModel)
{
    CRecordingHost cHost;
    OrlLight cLight;
    cLight.SetHost(&cHost);
    cLight.ButtonPressed(cLight.GetProperty("Global:Commands:Set all leaves to global"));
    cLight.ButtonPressed(cLight.GetProperty("Global:Commands:Set all fronds to global"));
    EXPECT_EQ(cHost.m_vGlobal, (std::vector<std::pair<bool, bool>>{{true, false}, {false, true}}));
    cLight.ButtonPressed(cLight.GetProperty("Ambient Occlusion:Computation:Render"));
    cLight.ButtonPressed(cLight.GetProperty("Ambient Occlusion:Computation:Clear"));
    EXPECT_EQ(cHost.m_nAoComputes, 1);
    EXPECT_EQ(cHost.m_nAoClears, 1);

    // Without a window showing the model the generator commands and the background menu do nothing.
    cHost.m_bWindow = false;
    // Emptied so that a menu left over from an earlier call cannot be mistaken for a new one.
    cHost.m_vMenu.clear();
    cLight.ButtonPressed(cLight.GetProperty("Global:Commands:Set all leaves to global"));
    cLight.ButtonPressed(cLight.GetProperty("Rendering:Window background..."));
    // Still the two calls made while the window existed; the press without a window added nothing.
    EXPECT_EQ(cHost.m_vGlobal.size(), 2u);
    EXPECT_TRUE(cHost.m_vMenu.empty());
    // A light of no model ignores every button.
    OrlLight cAlone;
    cAlone.ButtonPressed(cAlone.GetProperty("Global:Commands:Set all leaves to global"));
    cAlone.ButtonPressed(cAlone.GetProperty("Environment:Preset..."));
    cAlone.ButtonPressed(cAlone.GetProperty("Commands:Paste"));
}
