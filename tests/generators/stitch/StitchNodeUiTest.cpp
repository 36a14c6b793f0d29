// The stitch's editing hooks, levels of detail, buffers and export: what the property bar shows and which
// rows are buttons, the filter tabs by style and edit mode, the edit skins, the band-texture buttons with
// their alerts, sizes and baking flag, lower levels built beside level 0, and the chunks of each style.
#include "generators/stitch/CStitchNode.h"

#include "model/generator/CGenerator.h"
#include "model/node/SPropertyRec.h"
#include "model/services/CExportServices.h"
#include "model/services/SModelServices.h"

#include "geometry/CSkin.h"
#include "geometry/CSkinVertex.h"
#include "geometry/CTreeGeometry.h"

#include "framework/CSplineProperty.h"
#include "framework/OrlProperty.h"

#include "tests/generators/stitch/StitchNodeFixture.h"
#include "tests/support/TestSysApp.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace
{
using S = CStitchNode;
constexpr float c_fTwoPi = 6.28318530718f;

// Records the blend-texture bakes; answers with the outcome it is given.
class CRecordingExport : public CExportServices
{
public:
    EBlendBake ExportBlendTexture(CNode* pNode, int nWidth, int nHeight, std::string& strFile) override
    {
        // The baking flag is sampled inside the call because it is clear again once
        // GenerateTextures returns, so a check after the button press could not see it. A node
        // that is not a stitch counts as not baking.
        const auto* pStitch = dynamic_cast<const CStitchNode*>(pNode);
        m_bBakingSeen = pStitch != nullptr && pStitch->m_bBakingTextures;
        m_vSizes.push_back({nWidth, nHeight});
        // A file name is handed back for SAVED alone; with another outcome the caller gets an
        // empty one.
        strFile = m_eOutcome == EBlendBake::SAVED ? "blend.png" : "";
        return m_eOutcome;
    }
    // One width and height pair per call, in call order and whatever the outcome, so the size of
    // this list is also the number of bakes asked for.
    std::vector<std::pair<int, int>> m_vSizes;
    // Overwritten by each call, so it tells about the latest bake and not about all of them.
    bool m_bBakingSeen = false;
    EBlendBake m_eOutcome = EBlendBake::SAVED;
};

// A mesh whose stitch skins are its own copies per level of detail (levels past the last take the last).
class CLevelledMesh : public dvtest::CStitchParent
{
public:
    // A fixed answer, so the computing steps can be run on this mesh without a frame pass of its
    // own.
    bool ValidToRender() const override { return true; }
    // Both outputs get the same skin, or null for a negative level or a mesh without levels. With
    // two levels, nLod 2 gives min(2, 1) = 1, the last one. The pointers lead into m_vLevels, so
    // adding or removing levels makes earlier answers stale.
    void GetStitchSkin(int nLod, CSkin*& pFirst, CSkin*& pSecond) override
    {
        if (nLod < 0 || m_vLevels.empty())
        {
            pFirst = pSecond = nullptr;
            return;
        }
        pFirst = pSecond =
            &m_vLevels[std::min<std::size_t>(static_cast<std::size_t>(nLod), m_vLevels.size() - 1)];
    }
    std::vector<CSkin> m_vLevels;
};

// Builds an open tube around the z axis, without caps, from two rings of nSides corners at fLow
// and fHigh. fRadius is the distance of the corners from the axis, so the flat sides lie a little
// closer to it.
void Tube(dvtest::CStitchParent& cMesh, int nSides, float fRadius, float fLow, float fHigh, bool bOutward)
{
    std::vector<OrlVec3> vPositions;
    std::vector<unsigned int> vIndices;
    for (int k = 0; k < nSides; ++k)
    {
        // The half step keeps the corners off the x axis: with 16 sides the first one sits at
        // 11.25 degrees and the next at 33.75.
        const float a = c_fTwoPi * (static_cast<float>(k) + 0.5f) / static_cast<float>(nSides);
        for (float z : {fLow, fHigh})
        {
            vPositions.emplace_back(fRadius * std::cos(a), fRadius * std::sin(a), z);
        }
        // Every side adds its low corner at an even index and its high corner right after it. Side
        // 0 therefore joins 0 and 1 to 2 and 3, and the remainder closes the ring: the last of 31
        // sides has i = 60 and j = 0.
        const unsigned int i = 2u * static_cast<unsigned int>(k);
        const unsigned int j = 2u * static_cast<unsigned int>((k + 1) % nSides);
        if (bOutward)
        {
            // Seen from outside these triangles run counter-clockwise, so their normals point away
            // from the axis. Side 0 gives 0, 2, 1 and 2, 3, 1.
            vIndices.insert(vIndices.end(), {i, j, i + 1, j, j + 1, i + 1});
        }
        else
        {
            // The same two triangles with the winding reversed, so the normals point to the axis:
            // 0, 1, 2 and 2, 1, 3 for side 0.
            vIndices.insert(vIndices.end(), {i, i + 1, j, j, i + 1, j + 1});
        }
    }
    cMesh.MakeSkin(vPositions, vIndices);
}

// Gives the tests two ways to a record's property, through the generator's list and through the
// node, since the two hold separate values and are asked about visibility and buttons by different
// calls. ComputedBand adds a finished level 0 for the tests that need real geometry.
class StitchHooks : public dvtest::CStitchFixture
{
protected:
    // The generator's derived properties are indexed by the record number itself, unlike the
    // node's, where NodeProperty has to go through the record's m_nPropertyIndex.
    OrlProperty* GeneratorProperty(int nRecord) const
    {
        return m_cGenerator.GetDerivedProperties()[static_cast<std::size_t>(nRecord)];
    }
    // The template gets the whole property list besides the row, because the answer depends on
    // other values such as the style. A test therefore sets those on the generator first and asks
    // afterwards.
    bool Shown(int nRecord)
    {
        return m_cTemplate.IsGeneratorPropertyVisible(GeneratorProperty(nRecord),
                                                      m_cGenerator.GetDerivedProperties());
    }
    // The tests call AddPropertiesIfNecessary on the stitch before they come here, so that the
    // property index of the record has a property behind it.
    static OrlProperty* NodeProperty(CStitchNode& cStitch, int nRecord)
    {
        const SPropertyRec& sRec = cStitch.GetPropertyRecs()[static_cast<std::size_t>(nRecord)];
        return cStitch.GetProperty(static_cast<unsigned int>(sRec.m_nPropertyIndex));
    }
    // Flattens the tabs to "label=filter" texts so that one comparison covers their number, order
    // and content, for example "Settings=Settings:|Band:". A null list asks about the node itself;
    // otherwise the given properties are passed on.
    static std::vector<std::string> Labels(CStitchNode& cStitch, const std::vector<OrlProperty*>* pProperties)
    {
        std::vector<CStitchNode::SFilterGroup> vGroups;
        cStitch.GetFilterGroups(vGroups, pProperties);
        std::vector<std::string> vLabels;
        for (const auto& sGroup : vGroups)
        {
            vLabels.push_back(sGroup.m_strLabel + "=" + sGroup.m_strFilter);
        }
        return vLabels;
    }
    // A Band stitch computed at level 0 on a levelled tube parent with a levelled tube child: the child
    // has 16 sides at level 0 and 8 below.
    CStitchNode& ComputedBand()
    {
        auto& cParent = AddNodeOfKind(std::make_unique<CLevelledMesh>());
        m_pParent = &cParent;
        // In the coordinates given here no corner of the 31-sided parent shares an angle with a
        // corner of the 16-sided or 8-sided child, because 31 is odd and the half steps never
        // meet.
        Tube(cParent, 31, 1.0f, -5.0f, 1.0f, true);
        // The parent is the same at all three levels, so a difference between the stitch's levels
        // comes from the child.
        cParent.m_vLevels.assign(3, cParent.m_cSkin);
        CStitchNode& cStitch = AddNode(m_pParent);
        m_cGenerator.InvokeCalculate();
        Set(cStitch, S::REC_SETTINGS_STYLE, static_cast<int>(S::STYLE_BAND));
        Set(cStitch, S::REC_BLEND_HEIGHT, 0.5f);
        // The record and m_eStyle are separate values. This helper calls the computing steps
        // directly and not through ComputeFrame, so it sets both.
        cStitch.m_eStyle = S::STYLE_BAND;
        auto& cChild = AddNodeOfKind(std::make_unique<CLevelledMesh>(), &cStitch);
        m_pChild = &cChild;
        Tube(cChild, 16, 0.5f, -1.0f, 3.0f, true);
        // The 16-sided skin has to be copied before the next Tube call, which makes the 8-sided
        // one in m_cSkin. With two entries, level 2 falls back to the 8-sided skin as well.
        cChild.m_vLevels.assign(1, cChild.m_cSkin);
        Tube(cChild, 8, 0.5f, -1.0f, 3.0f, true);
        cChild.m_vLevels.push_back(cChild.m_cSkin);
        // Set by hand because no frame pass runs here. The steps below work on this flag's stitch,
        // and the tests check it after the call before they rely on the geometry.
        cStitch.m_bValidPosition.store(true);
        cStitch.ComputeAnchor(m_pParent);
        cStitch.ComputeTextureBlend(cStitch.m_sLod0, 0);
        return cStitch;
    }
    // Copies the vertices and then the indices into one block, so that two skins can be compared
    // bit for bit instead of within a tolerance. An empty skin gives an empty block and skips the
    // copying.
    static std::vector<unsigned char> Bytes(const CSkin& cSkin)
    {
        std::vector<unsigned char> v(cSkin.GetNumVertices() * sizeof(CSkinVertex) +
                                     cSkin.GetNumIndices() * sizeof(unsigned int));
        if (!v.empty())
        {
            std::memcpy(v.data(), cSkin.GetVertices(), cSkin.GetNumVertices() * sizeof(CSkinVertex));
            std::memcpy(v.data() + cSkin.GetNumVertices() * sizeof(CSkinVertex), cSkin.GetIndices(),
                        cSkin.GetNumIndices() * sizeof(unsigned int));
        }
        return v;
    }

    // Null until ComputedBand has run. It does not own the node: the unique_ptr went to
    // AddNodeOfKind.
    dvtest::CStitchParent* m_pChild = nullptr;
};

TEST_F(StitchHooks, TheGeneratorRowsFollowTheStyle)
{
    AddStitch();
    GeneratorProperty(S::REC_SETTINGS_STYLE)->SetAsInt(S::STYLE_BAND);
    EXPECT_TRUE(Shown(S::REC_BAND_GEOMETRY_U_SHIFT));
    // Being shown and being editable are two answers: the shift row is visible but locked until
    // the UV style is set to the existing maps. Every IsGuiEditable check follows a Shown call for
    // the same row; keep that order when adding rows.
    EXPECT_FALSE(GeneratorProperty(S::REC_BAND_GEOMETRY_U_SHIFT)->IsGuiEditable());
    EXPECT_TRUE(Shown(S::REC_BAND_GEOMETRY_V_SCALE));
    EXPECT_FALSE(GeneratorProperty(S::REC_BAND_GEOMETRY_V_SCALE)->IsGuiEditable());
    GeneratorProperty(S::REC_BAND_GEOMETRY_UV_STYLE)->SetAsInt(S::UV_USE_EXISTING_MAPS);
    EXPECT_TRUE(Shown(S::REC_BAND_GEOMETRY_U_SHIFT));
    EXPECT_TRUE(GeneratorProperty(S::REC_BAND_GEOMETRY_U_SHIFT)->IsGuiEditable());
    EXPECT_TRUE(Shown(S::REC_BAND_MATERIAL_TEXTURE_SIZE));
    EXPECT_FALSE(Shown(S::REC_BLEND_GEOMETRY_SEAL));
    EXPECT_FALSE(Shown(S::REC_SNAP_FALLOFF));
    // The stitch's first node is not in place.
    EXPECT_FALSE(Shown(S::REC_BAND_GEOMETRY_CHILD_RADIUS_SCALE));

    // The UV style still stands at the existing maps from above, so it is the Cut style alone that
    // hides the shift row here.
    GeneratorProperty(S::REC_SETTINGS_STYLE)->SetAsInt(S::STYLE_CUT);
    EXPECT_FALSE(Shown(S::REC_BLEND_HEIGHT));
    EXPECT_FALSE(Shown(S::REC_BAND_GEOMETRY_U_SHIFT));
    GeneratorProperty(S::REC_SETTINGS_STYLE)->SetAsInt(S::STYLE_WRAP);
    EXPECT_TRUE(Shown(S::REC_BLEND_HEIGHT));
    EXPECT_TRUE(Shown(S::REC_BLEND_GEOMETRY_SEAL));
    GeneratorProperty(S::REC_SETTINGS_STYLE)->SetAsInt(S::STYLE_BAKE);
    EXPECT_TRUE(Shown(S::REC_SNAP_FALLOFF));
    // In every style: the enable row, the weld group, the level-of-detail group and the tools are hidden.
    for (int nRecord : {S::REC_BAND_ENABLE, S::REC_WELD_ENABLED, S::REC_WELD_SPREAD_AMOUNT, S::REC_LOD_WEIGHT,
                        S::REC_TOOL_CENTER, S::REC_BLEND_TEXTURE_BLEND_PINCH, S::REC_SETTINGS_WELD_THRESHOLD})
    {
        EXPECT_FALSE(Shown(nRecord)) << nRecord;
    }
    for (int nRecord : {S::REC_BLEND_CLEARANCE, S::REC_LIGHTMAP_WEIGHT, S::REC_SETTINGS_IN_PLACE})
    {
        EXPECT_TRUE(Shown(nRecord)) << nRecord;
    }
    EXPECT_TRUE(m_cTemplate.IsGeneratorPropertyButton(GeneratorProperty(S::REC_BLEND_TEXTURE_BLEND_RANDOMIZE),
                                                      m_cGenerator.GetDerivedProperties()));
    EXPECT_FALSE(m_cTemplate.IsGeneratorPropertyButton(GeneratorProperty(S::REC_TOOL_COPY_PLACEMENT),
                                                       m_cGenerator.GetDerivedProperties()));
}

TEST_F(StitchHooks, NodeRowsButtonsAndEditSkins)
{
    CStitchNode& cStitch = AddStitch();
    cStitch.AddPropertiesIfNecessary();
    // A loose property made on the spot, to ask about a row that does not come from the stitch's
    // records.
    OrlProperty cChildren("Common:Number of children", nullptr, ORL_INTEGER, false);
    EXPECT_FALSE(cStitch.IsPropertyVisible(&cChildren));
    // The generator's bar does show this row; it is the node's bar that leaves it out.
    EXPECT_FALSE(cStitch.IsPropertyVisible(NodeProperty(cStitch, S::REC_SETTINGS_IN_PLACE)));
    EXPECT_FALSE(cStitch.IsPropertyVisible(NodeProperty(cStitch, S::REC_BLEND_TEXTURE_BLEND_SHARPNESS)));
    EXPECT_FALSE(cStitch.IsPropertyVisible(NodeProperty(cStitch, S::REC_BAND_ENABLE)));
    EXPECT_TRUE(cStitch.IsPropertyVisible(NodeProperty(cStitch, S::REC_BLEND_CLEARANCE)));
    EXPECT_TRUE(cStitch.IsPropertyButton(NodeProperty(cStitch, S::REC_BAND_MATERIAL_GENERATE_TEXTURES)));

    // The valid skin numbers are 0 to 2. Number 3 is the first one past the end and must give the
    // name "Error" and a null skin.
    EXPECT_EQ(cStitch.GetNumEditSkins(), 3);
    EXPECT_EQ(cStitch.GetEditSkinName(1), "Band");
    EXPECT_EQ(cStitch.GetEditSkinName(3), "Error");
    EXPECT_EQ(cStitch.GetEditSkin(3, 0), nullptr);
    EXPECT_EQ(cStitch.GetEditSkin(0, 0), &cStitch.m_sLod0.m_cMainSkin);
    // The levels must exist before level 2 is asked for. Skin 1 then still comes from the node
    // itself, while skin 2 comes from the level that was named.
    cStitch.PrepareForLods(3);
    EXPECT_EQ(cStitch.GetEditSkin(1, 2), &cStitch.m_cBlendBackSkin);
    EXPECT_EQ(cStitch.GetEditSkin(2, 2), &cStitch.GetLod(2)->m_cChildBandSkin);
    EXPECT_EQ(cStitch.GetLodGroup(), 7);
    for (int nStyle :
         {S::STYLE_WRAP, S::STYLE_BAND, S::STYLE_CUT, S::STYLE_DISABLED, S::STYLE_SNAP_RING, S::STYLE_BAKE})
    {
        cStitch.m_eStyle = nStyle;
        EXPECT_EQ(cStitch.CanBeVertexEdited(),
                  nStyle == S::STYLE_WRAP || nStyle == S::STYLE_BAND || nStyle == S::STYLE_BAKE);
    }
    const OrlVec4 vecColour = cStitch.GetDefaultBackgroundIconColor({});
    // The colour parts are fractions of 1. Adding a half before the cast rounds to the nearest
    // step, as the cast alone would turn 75.999 into 75.
    EXPECT_EQ(static_cast<int>(vecColour.y * 255.0f + 0.5f), 76);
}

// Which records are buttons on the node's bar and on the generator's, and that the generator's bar hides
// the placement tools in every style.
TEST_F(StitchHooks, ButtonsOfEachBar)
{
    CStitchNode& cStitch = AddStitch();
    cStitch.AddPropertiesIfNecessary();
    const auto NodeButton = [&cStitch](int nRecord)
    { return cStitch.IsPropertyButton(NodeProperty(cStitch, nRecord)); };
    const auto GeneratorButton = [this](int nRecord)
    {
        return m_cTemplate.IsGeneratorPropertyButton(GeneratorProperty(nRecord),
                                                     m_cGenerator.GetDerivedProperties());
    };
    const std::vector<int> vPlacementTools = {S::REC_TOOL_CENTER,
                                              S::REC_TOOL_ORIENT_TO_LOOK_VECTOR,
                                              S::REC_TOOL_ALIGN_WITH_PARENT_SHORT_BRANCH,
                                              S::REC_TOOL_ALIGN_WITH_PARENT_MEDIUM_BRANCH,
                                              S::REC_TOOL_ALIGN_WITH_PARENT_LONG_BRANCH,
                                              S::REC_TOOL_RESET};
    // Being a button and being shown are independent: the generator's bar calls these rows buttons
    // although it hides them in the styles tried below.
    for (int nRecord : vPlacementTools)
    {
        EXPECT_TRUE(NodeButton(nRecord)) << nRecord;
        EXPECT_TRUE(GeneratorButton(nRecord)) << nRecord;
        for (int nStyle : {S::STYLE_WRAP, S::STYLE_BAND, S::STYLE_CUT, S::STYLE_BAKE})
        {
            GeneratorProperty(S::REC_SETTINGS_STYLE)->SetAsInt(nStyle);
            EXPECT_FALSE(Shown(nRecord)) << nRecord << " in style " << nStyle;
        }
    }
    for (int nRecord : {S::REC_BAND_MATERIAL_GENERATE_TEXTURES, S::REC_BAND_MATERIAL_CREATE_APPLY_MATERIAL})
    {
        EXPECT_TRUE(NodeButton(nRecord)) << nRecord;
        EXPECT_TRUE(GeneratorButton(nRecord)) << nRecord;
    }
    // Copy and paste of a placement are the node's alone.
    for (int nRecord : {S::REC_TOOL_COPY_PLACEMENT, S::REC_TOOL_PASTE_PLACEMENT})
    {
        EXPECT_TRUE(NodeButton(nRecord)) << nRecord;
        EXPECT_FALSE(GeneratorButton(nRecord)) << nRecord;
    }
    EXPECT_TRUE(GeneratorButton(S::REC_BLEND_TEXTURE_BLEND_RANDOMIZE));
    // Ordinary value rows, among them one from the tool group, must not become buttons on either
    // bar.
    for (int nRecord : {S::REC_TOOL_ALIGN_LENGTH_SCALE, S::REC_BLEND_CLEARANCE, S::REC_SETTINGS_STYLE})
    {
        EXPECT_FALSE(NodeButton(nRecord)) << nRecord;
        EXPECT_FALSE(GeneratorButton(nRecord)) << nRecord;
    }
}

TEST_F(StitchHooks, FilterGroupsByStyleAndEditMode)
{
    CStitchNode& cStitch = AddStitch();
    dvtest::SysApp().SetEditMode(0);
    Set(cStitch, S::REC_SETTINGS_STYLE, static_cast<int>(S::STYLE_BAND));
    EXPECT_EQ(
        Labels(cStitch, nullptr),
        (std::vector<std::string>{"Gen=Generation:", "Settings=Settings:|Band:", "Lightmap=Lightmap:"}));
    dvtest::SysApp().SetEditMode(1);
    Set(cStitch, S::REC_SETTINGS_STYLE, static_cast<int>(S::STYLE_BAKE));
    EXPECT_EQ(Labels(cStitch, nullptr), (std::vector<std::string>{"Settings=Settings:|Bake:"}));
    Set(cStitch, S::REC_SETTINGS_STYLE, static_cast<int>(S::STYLE_DISABLED));
    EXPECT_EQ(Labels(cStitch, nullptr), (std::vector<std::string>{"Settings=Settings:"}));
    // The node's own style was last set to Disabled, so the "Wrap:" filter expected next can come
    // only from the generator's properties passed in.
    GeneratorProperty(S::REC_SETTINGS_STYLE)->SetAsInt(S::STYLE_WRAP);
    EXPECT_EQ(Labels(cStitch, &m_cGenerator.GetDerivedProperties()),
              (std::vector<std::string>{"Settings=Settings:|Wrap:", "Lightmap=Lightmap:"}));
    // The edit mode belongs to the application object and not to the stitch, so it is put back
    // here.
    dvtest::SysApp().SetEditMode(0);
}

TEST_F(StitchHooks, RandomizeDrawsTheSevenTextureBlendValues)
{
    AddStitch();
    // A fixed time makes the draw repeatable; the second press below relies on it.
    dvtest::SysApp().SetTime(1234.5);
    m_cTemplate.GeneratorButtonPressed(GeneratorProperty(S::REC_BLEND_TEXTURE_BLEND_RANDOMIZE),
                                       m_cGenerator.GetDerivedProperties());
    // Reads both kinds of row: a curve property is read through its m_fValue, any other one as a
    // plain number.
    const auto Value = [&](int nRecord)
    {
        OrlProperty* pProperty = GeneratorProperty(nRecord);
        const auto* pCurve = dynamic_cast<const CSplineProperty*>(pProperty);
        return pCurve != nullptr ? pCurve->m_fValue : static_cast<float>(pProperty->GetAsDouble());
    };
    EXPECT_GE(Value(S::REC_BLEND_TEXTURE_BLEND_NOISE_SCALE), 2.0f);
    EXPECT_LT(Value(S::REC_BLEND_TEXTURE_BLEND_NOISE_SCALE), 20.0f);
    // The loop walks record numbers, so it relies on the records from pinch to sharpness standing
    // in one unbroken run. The noise scale has its own range, from 2 up to but not including 20,
    // and must stay outside that run.
    for (int nRecord = S::REC_BLEND_TEXTURE_BLEND_PINCH; nRecord <= S::REC_BLEND_TEXTURE_BLEND_SHARPNESS;
         ++nRecord)
    {
        EXPECT_GE(Value(nRecord), 0.0f);
        EXPECT_LT(Value(nRecord), 1.0f);
    }
    // The same time draws the same values.
    const float fFirst = Value(S::REC_BLEND_TEXTURE_BLEND_PINCH);
    m_cTemplate.GeneratorButtonPressed(GeneratorProperty(S::REC_BLEND_TEXTURE_BLEND_RANDOMIZE),
                                       m_cGenerator.GetDerivedProperties());
    EXPECT_EQ(Value(S::REC_BLEND_TEXTURE_BLEND_PINCH), fFirst);
}

TEST_F(StitchHooks, TextureButtonsAlertBakeAtTheChosenSizeAndAlwaysClearTheBakingFlag)
{
    // Declared before the scope on purpose: locals are destroyed in reverse order, so the scope
    // ends while the recording export and the services still exist.
    CRecordingExport cExport;
    SModelServices sServices = ModelServices();
    sServices.m_pExport = &cExport;
    CModelServicesScope cScope(sServices);
    CStitchNode& cStitch = ComputedBand();
    ASSERT_TRUE(cStitch.m_bValidPosition.load());
    ASSERT_GT(cStitch.m_sLod0.m_cBandSkin.GetNumIndices(), 0u);
    // The fixture's generator holds the parent and the child too: the stitch is the selected one.
    dvtest::SysApp().SetEditMode(1);
    // The stitch is selected in edit mode 1 and the mode then goes back to 0; the assertion below
    // makes sure the selection outlives the switch.
    cStitch.Select(true);
    dvtest::SysApp().SetEditMode(0);
    ASSERT_TRUE(cStitch.IsSelected());
    // The fixture's parent is its own backup: the blend skin is made here as a stand-in.
    cStitch.m_cBlendSkin = cStitch.m_cBackgroundSkin;
    // "1024", the third of "4096|2048|1024|512".
    Set(cStitch, S::REC_BAND_MATERIAL_TEXTURE_SIZE, 2);
    // The height follows from the width and the band's aspect: 1024 * 0.75 = 768.
    cStitch.m_fBandAspect = 0.75f;
    cStitch.GenerateTextures();
    ASSERT_EQ(cExport.m_vSizes.size(), 1u);
    EXPECT_EQ(cExport.m_vSizes[0], std::make_pair(1024, 768));
    EXPECT_TRUE(cExport.m_bBakingSeen);
    EXPECT_FALSE(cStitch.m_bBakingTextures);

    // A cancelled bake makes no material and leaves the flag clear.
    cExport.m_eOutcome = CExportServices::EBlendBake::CANCELLED;
    // This button bakes too, which is why the count of sizes rises to 2 even though the bake is
    // cancelled.
    cStitch.CreateAndApplyMaterial();
    EXPECT_EQ(cExport.m_vSizes.size(), 2u);
    EXPECT_FALSE(cStitch.m_bBakingTextures);

    // A hostile aspect gives a picture of at least one row.
    cStitch.m_fBandAspect = 0.0f;
    // The outcome is still CANCELLED, but the recorder notes the size before it answers. 1024 * 0
    // would be 0 rows, and the height is raised to 1.
    cStitch.GenerateTextures();
    EXPECT_EQ(cExport.m_vSizes.back(), std::make_pair(1024, 1));

    // No band: the not-ready alert, and nothing baked.
    cStitch.m_sLod0.m_cBandSkin.Clear();
    // The count stays at 3, which shows that the alert replaces the bake and does not merely come
    // with it.
    cStitch.GenerateTextures();
    EXPECT_EQ(cExport.m_vSizes.size(), 3u);
    EXPECT_TRUE(dvtest::SysApp().Contains("<alert>This stitch node is not ready for textures."));
}

TEST_F(StitchHooks, TwoStitchesWithNeitherSelectedAlertAboutMultipleStitches)
{
    CRecordingExport cExport;
    SModelServices sServices = ModelServices();
    sServices.m_pExport = &cExport;
    CModelServicesScope cScope(sServices);
    CStitchNode& cStitch = AddStitch();
    // A second stitch under the same parent, with neither selected, leaves the button without a
    // clear target, so it must alert and bake nothing.
    AddNode(m_pParent);
    cStitch.GenerateTextures();
    EXPECT_TRUE(dvtest::SysApp().Contains("<alert>This generator has created multiple stitches."));
    EXPECT_TRUE(cExport.m_vSizes.empty());
}

TEST_F(StitchHooks, LowerLevelsLeaveLevelZerosNodeSkinsAsTheyWere)
{
    CStitchNode& cStitch = ComputedBand();
    ASSERT_TRUE(cStitch.m_bValidPosition.load());
    // The background skin, the stolen parent skin, the spine and the aspect are held once by the
    // node and not per level. Copies are taken before level 1 is built, because a lower level that
    // wrote to them would spoil level 0.
    const std::vector<unsigned char> vBackground = Bytes(cStitch.m_cBackgroundSkin);
    const std::vector<unsigned char> vStolen = Bytes(cStitch.m_cStolenParentSkin);
    const std::vector<CSpineVertex> vSpine = cStitch.m_vStitchSpine;
    const float fAspect = cStitch.m_fBandAspect;
    cStitch.PrepareForLods(3);
    // Band stitches build their lower levels in the model's closing sweep (its last argument false).
    cStitch.ComputeLodSkin(1, 0.5f, false, OrlVec3(0, 0, 0), 0.0f, 0.0f, false);
    ASSERT_TRUE(cStitch.m_bValidPosition.load());
    // Level 1 was built from the coarser child ...
    EXPECT_GT(cStitch.GetLod(1)->m_cBandSkin.GetNumIndices(), 0u);
    // The child has 8 sides at level 1 against 16 at level 0, so a shorter loop proves that the
    // lower level read its own child skin.
    EXPECT_LT(cStitch.GetLod(1)->m_vChildLoop.size(), cStitch.m_sLod0.m_vChildLoop.size());
    // ... and level 0's node skins and spine are the ones level 0 made.
    EXPECT_TRUE(Bytes(cStitch.m_cBackgroundSkin) == vBackground);
    EXPECT_TRUE(Bytes(cStitch.m_cStolenParentSkin) == vStolen);
    EXPECT_EQ(cStitch.m_vStitchSpine.size(), vSpine.size());
    // Compared exactly, since the value must be left alone and not merely worked out again to
    // something close.
    EXPECT_EQ(cStitch.m_fBandAspect, fAspect);
}

TEST_F(StitchHooks, RenderedSkinsAndExportChunksByStyle)
{
    CStitchNode& cStitch = ComputedBand();
    ASSERT_TRUE(cStitch.m_bValidPosition.load());
    std::vector<CSkin*> vSkins;
    cStitch.GetRenderedSkins(0, vSkins, false);
    EXPECT_EQ(vSkins, (std::vector<CSkin*>{&cStitch.m_sLod0.m_cMainSkin, &cStitch.m_sLod0.m_cChildBandSkin,
                                           &cStitch.m_sLod0.m_cBandSkin}));
    // Emptied first so that the next count is that of GetLodSkins alone. No lower levels were
    // prepared, so it finds the three skins of level 0.
    vSkins.clear();
    cStitch.GetLodSkins(vSkins);
    EXPECT_EQ(vSkins.size(), 3u);

    // Without a band material: the background with the child's material and the blend skin split off.
    cStitch.m_cBlendSkin = cStitch.m_cBackgroundSkin;
    cStitch.m_nChildMaterialId = 4;
    cStitch.m_nParentMaterialId = 5;
    // Every case gathers into a fresh geometry, so that chunks of an earlier case cannot add to
    // its count.
    CTreeGeometry cGeometry;
    cStitch.GatherExportData(cGeometry);
    ASSERT_EQ(cGeometry.GetChunks().size(), 2u);
    EXPECT_EQ(cGeometry.GetChunks()[0].m_pSkin, &cStitch.m_cBackgroundSkin);
    EXPECT_EQ(cGeometry.GetChunks()[0].m_nMaterial, 4);
    EXPECT_EQ(cGeometry.GetChunks()[1].m_nMaterial, 5);

    // With one: band, parent piece and child piece, each with its own material.
    cStitch.m_nBandMaterialId = 7;
    CTreeGeometry cBanded;
    cStitch.GatherExportData(cBanded);
    ASSERT_EQ(cBanded.GetChunks().size(), 3u);
    EXPECT_EQ(cBanded.GetChunks()[0].m_pSkin, &cStitch.m_sLod0.m_cBandSkin);
    EXPECT_EQ(cBanded.GetChunks()[0].m_nMaterial, 7);
    // The export puts the band first, whereas GetRenderedSkins above lists it last; the checks by
    // index depend on that order.
    EXPECT_EQ(cBanded.GetChunks()[1].m_pSkin, &cStitch.m_sLod0.m_cMainSkin);
    EXPECT_EQ(cBanded.GetChunks()[2].m_pSkin, &cStitch.m_sLod0.m_cChildBandSkin);

    // An extension band has no background skin: its band and pieces, the band in material 0.
    cStitch.m_nBandMaterialId = -1;
    cStitch.m_cBackgroundSkin.Clear();
    CTreeGeometry cExtension;
    cStitch.GatherExportData(cExtension);
    ASSERT_EQ(cExtension.GetChunks().size(), 3u);
    EXPECT_EQ(cExtension.GetChunks()[0].m_pSkin, &cStitch.m_sLod0.m_cBandSkin);
    // With the band's id at -1 the chunk carries material 0, so the negative id does not reach the
    // export.
    EXPECT_EQ(cExtension.GetChunks()[0].m_nMaterial, 0);

    // Disabled: nothing.
    cStitch.m_eStyle = S::STYLE_DISABLED;
    // The band and its pieces are still filled from the case before, so the empty result comes
    // from the style and not from a lack of geometry.
    CTreeGeometry cDisabled;
    cStitch.GatherExportData(cDisabled);
    EXPECT_TRUE(cDisabled.GetChunks().empty());
}
} // namespace
