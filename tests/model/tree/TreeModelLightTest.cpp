/*
 * Writes to the properties of a model's light and checks where the values arrive: in the model's
 * global lighting and draw flags, and in the notices to the windows. Two models alive at once show
 * that a light reaches its host and leaves the other alone, while copy and paste carry values
 * across through a static buffer of CDravolithBaseObject. The lighting record is tested on its own
 * as a round trip through a flat float array. The notice recorder takes effect only while a
 * CModelServicesScope has it installed.
 */
#include "model/base/CDravolithBaseObject.h"
#include "model/document/CObjectManager.h"
#include "model/services/CModelViewNotices.h"
#include "model/services/SModelServices.h"
#include "model/tree/CTreeModel.h"

#include "framework/OrlProperty.h"
#include "scene/CForceObject.h"
#include "scene/OrlLight.h"
#include "tests/support/TestSysApp.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace
{
// The windows' notices about a model's light, by model.
class CLightNotices : public CModelViewNotices
{
public:
    void RebuildShadowBuffers(CTreeModel* pModel) override { m_vShadowRebuilds.push_back(pModel); }
    void ReloadModelShaders(CTreeModel* pModel) override { m_vShaderReloads.push_back(pModel); }
    void RedrawModelWindows(CTreeModel* pModel) override { m_vRedraws.push_back(pModel); }
    void ComputeAmbientOcclusion(CTreeModel* pModel) override { m_vOcclusion.push_back(pModel); }

    // One entry per notice, in call order, so comparing with a one-element vector checks both the
    // model and that the notice came once.
    std::vector<CTreeModel*> m_vShadowRebuilds;
    std::vector<CTreeModel*> m_vShaderReloads;
    std::vector<CTreeModel*> m_vRedraws;
    std::vector<CTreeModel*> m_vOcclusion;
};

// The model passed in decides whose light is written; the tests with two models depend on that.
OrlProperty* P(CTreeModel& cModel, const char* szName)
{
    return cModel.GetLight()->GetProperty(szName);
}
} // namespace

TEST(TreeModelLight, TheLightingValuesGoInFieldOrderWithTheStrideAndModeAsWholeNumbers)
{
    using SLighting = CTreeModel::SLightingData;
    float afValues[SLighting::c_nNumValues];
    for (int i = 0; i < SLighting::c_nNumValues; ++i)
    {
        // Slot i holds i + 0.5, so no two slots are alike and exchanged fields would show.
        afValues[i] = 0.5f + static_cast<float>(i);
    }
    afValues[13] = std::nanf("");
    SLighting sData;
    sData.FromValues(afValues);
    // Spells out the expected order of slots 0 to 11; stride, mode and normal scale follow in 12
    // to 14.
    const float afFloats[] = {sData.m_fBaseWeight,      sData.m_fTinyWeight,    sData.m_fSmallWeight,
                              sData.m_fMediumWeight,    sData.m_fLargeWeight,   sData.m_fHugeWeight,
                              sData.m_fProjectorWeight, sData.m_fWorldUpWeight, sData.m_fFurtherValue,
                              sData.m_fSmallShift,      sData.m_fMediumShift,   sData.m_fLargeShift};
    for (int i = 0; i < 12; ++i)
    {
        EXPECT_EQ(afFloats[i], afValues[i]) << i;
    }
    // 12.5 rounds away from zero; a value that is not a number gives 0.
    EXPECT_EQ(sData.m_nNormalStride, 13);
    EXPECT_EQ(sData.m_nNormalMode, 0);
    EXPECT_EQ(sData.m_fNormalScale, 14.5f);

    // Writing back gives the stored values and not the input: slot 12 returns 13 for 12.5, and
    // slot 13 returns 0 for NaN.
    float afBack[SLighting::c_nNumValues];
    sData.ToValues(afBack);
    for (int i = 0; i < 12; ++i)
    {
        EXPECT_EQ(afBack[i], afValues[i]) << i;
    }
    EXPECT_EQ(afBack[12], 13.0f);
    EXPECT_EQ(afBack[13], 0.0f);
    EXPECT_EQ(afBack[14], 14.5f);
}

TEST(TreeModelLight, DrawFlagsAlwaysRedrawAndUpdateTheMenus)
{
    CTreeModel cModel;
    EXPECT_EQ(cModel.GetDrawFlags(), 0x1E1Fu);
    dvtest::SysApp().Clear();
    // Stores the value the model already holds; one redraw and one menu update are due all the
    // same.
    cModel.SetDrawFlags(0x1E1Fu);
    EXPECT_EQ(dvtest::SysApp().ActiveDisplayRedraws(), 1);
    EXPECT_EQ(dvtest::SysApp().MenuStateUpdates(), 1);
    // This clears bit 0x400, a real change. The recorder is not emptied in between, so the menu
    // count goes on to 2.
    cModel.SetDrawFlags(0x1A1Fu);
    EXPECT_EQ(cModel.GetDrawFlags(), 0x1A1Fu);
    EXPECT_EQ(dvtest::SysApp().MenuStateUpdates(), 2);
}

TEST(TreeModelLight, ALightChangesOnlyItsOwnModel)
{
    CLightNotices cNotices;
    // Declared before the models, so they are destroyed while the recorder is still installed.
    const CModelServicesScope cScope(&cNotices);
    CTreeModel cActive;
    CTreeModel cOther;
    EXPECT_EQ(cOther.GetLight()->GetHost(), &cOther);
    // Global lighting projects normals onto the forces that ask for it.
    CForceObject* pForce = CObjectManager::NewForceObject(&cOther, CForceObject::FORCE_GEOMETRY);
    ASSERT_NE(pForce, nullptr);
    pForce->GetProperty("Force:Normals projection")->SetAsInt(1);
    // Held by value and taken before the other light is written, as the reference for the
    // comparison at the end.
    const CTreeModel::SLightingData sBefore = cActive.GetGlobalLighting();

    P(cOther, "Global:Puffs:Huge")->SetAsDouble(0.5);
    P(cOther, "Global:World:Projectors")->SetAsDouble(0.25);
    P(cOther, "Global:Visualization:Style")->SetAsInt(1);
    cOther.GetLight()->SetShadowQuality(0);
    P(cOther, "Rendering:Tonemapper")->SetAsInt(0);
    P(cOther, "Ambient Occlusion:Quality")->SetAsInt(4);
    cOther.GetLight()->GetLightScale();

    EXPECT_FLOAT_EQ(cOther.GetGlobalLighting().m_fHugeWeight, 0.5f);
    // The model has a force that projects normals: its value counts.
    EXPECT_FLOAT_EQ(cOther.GetGlobalLighting().m_fProjectorWeight, 0.25f);
    EXPECT_EQ(cOther.GetGlobalLighting().m_nNormalStride, 1);
    // The bit 0x800 is set in the starting flags 0x1E1F, so a zero here means that the writes
    // above cleared it in this model.
    EXPECT_EQ(cOther.GetDrawFlags() & 0x800u, 0u);
    EXPECT_EQ(cNotices.m_vShadowRebuilds, std::vector<CTreeModel*>{&cOther});
    EXPECT_EQ(cNotices.m_vShaderReloads, std::vector<CTreeModel*>{&cOther});
    EXPECT_EQ(cNotices.m_vOcclusion, std::vector<CTreeModel*>{&cOther});
    // How many redraws the writes cause is left open; each one recorded must name cOther.
    for (CTreeModel* pModel : cNotices.m_vRedraws)
    {
        EXPECT_EQ(pModel, &cOther);
    }

    EXPECT_EQ(cActive.GetDrawFlags(), 0x1E1Fu);
    float afBefore[CTreeModel::SLightingData::c_nNumValues];
    float afAfter[CTreeModel::SLightingData::c_nNumValues];
    sBefore.ToValues(afBefore);
    cActive.GetGlobalLighting().ToValues(afAfter);
    for (int i = 0; i < CTreeModel::SLightingData::c_nNumValues; ++i)
    {
        EXPECT_EQ(afAfter[i], afBefore[i]) << i;
    }
}

TEST(TreeModelLight, CopyAndPasteCarryTheLightsValuesBetweenModels)
{
    // The copy goes to the program's one property buffer: later tests find it as the program starts.
    struct SBufferReset
    {
        // A destructor also runs when an ASSERT leaves the test early, which clearing at the end
        // of the body would not.
        ~SBufferReset()
        {
            CDravolithBaseObject::m_vGroupBuffer.clear();
            CDravolithBaseObject::m_strGroupBufferName.clear();
        }
    } cReset;
    CTreeModel cSource;
    CTreeModel cTarget;
    OrlLight& cTo = *cTarget.GetLight();
    // Nothing has been copied yet, so the target does not show Paste.
    EXPECT_FALSE(cTo.IsPropertyVisible(cTo.GetProperty("Commands:Paste")));
    P(cSource, "Environment:Directional:Intensity")->SetAsDouble(5.0);
    P(cSource, "Environment:Ambient:Sky")->SetAsColor(0xFF102030u);
    cSource.GetLight()->ButtonPressed(P(cSource, "Commands:Copy"));
    // Called for its effect, with the answer dropped: the query brings the editable state read
    // next up to date.
    cTo.IsPropertyVisible(cTo.GetProperty("Commands:Paste"));
    EXPECT_TRUE(cTo.GetProperty("Commands:Paste")->IsGuiEditable());

    dvtest::SysApp().Clear();
    cTo.ButtonPressed(cTo.GetProperty("Commands:Paste"));
    // An ASSERT, because the next lines read element 0 and need it to exist.
    ASSERT_EQ(dvtest::SysApp().UndoCalls().size(), 1u);
    EXPECT_EQ(dvtest::SysApp().UndoCalls()[0].m_strLabel, "light object paste");
    EXPECT_EQ(dvtest::SysApp().UndoCalls()[0].m_pObject, &cTo);
    // The light scale reads back the directional intensity of 5 that was written to the source.
    EXPECT_FLOAT_EQ(cTo.GetLightScale(), 5.0f);
    EXPECT_EQ(cTo.GetProperty("Environment:Ambient:Sky")->GetAsColor(), 0xFF102030u);
    EXPECT_EQ(cTo.GetName(), "Light");
}
