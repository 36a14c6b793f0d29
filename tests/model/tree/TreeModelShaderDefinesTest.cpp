// The model's side of its programs, without a context: the define text that every program shares, the
// blend-mask lists, and the forwarding of bindings to the installed stage drawing.
#include "model/tree/CTreeModel.h"

#include "model/services/CStageDrawServices.h"
#include "model/services/SModelServices.h"
#include "scene/CFan.h"

#include "tests/support/TempDir.h"
#include "tests/support/TestSysApp.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

namespace
{
using SLegacy = Dravolith::CWindStateMgr::SConfigLegacy;

std::vector<std::string> Lines(const std::string& strText)
{
    std::vector<std::string> vLines;
    std::istringstream cStream(strText);
    for (std::string strLine; std::getline(cStream, strLine);)
        vLines.push_back(strLine);
    return vLines;
}

int CountLegacyLines(const std::string& strText)
{
    int nCount = 0;
    for (const std::string& strLine : Lines(strText))
        nCount += strLine.rfind("#define DV_WIND_LEGACY_", 0) == 0 ? 1 : 0;
    return nCount;
}
} // namespace

TEST(TreeModelShaderDefines, LegacyWindModesAddTheirOptionsInOrderAndOtherModesNone)
{
    CTreeModel cModel;
    cModel.m_cWindStateMgr.SetMode(3);
    SLegacy& sLegacy = cModel.m_cWindStateMgr.GetConfigLegacy();
    for (int i = 0; i < SLegacy::OPTION_COUNT; ++i)
        sLegacy.m_abOptions[i] = i % 3 == 0;
    sLegacy.m_abOptions[SLegacy::ROLLING] = true;

    const std::vector<std::string> vLines = Lines(cModel.MakeBaseShaderDefines());
    ASSERT_EQ(vLines.size(), 4u + SLegacy::OPTION_COUNT);
    EXPECT_EQ(vLines[0], "#define NUM_SHADOW_SAMPLES 1");
    EXPECT_EQ(vLines[1], "#define DV_OPENGL 1");
    EXPECT_EQ(vLines[2], "#define DV_WIND_REDAVEV 1");
    EXPECT_EQ(vLines[3], "#define DV_WIND_CODE_GPU");
    EXPECT_EQ(vLines[4], "#define DV_WIND_LEGACY_GLOBAL_WIND true");
    EXPECT_EQ(vLines[5], "#define DV_WIND_LEGACY_GLOBAL_PRESERVE_SHAPE false");
    EXPECT_EQ(vLines[4 + SLegacy::LEAF_OCCLUSION_2], "#define DV_WIND_LEGACY_LEAF_OCCLUSION_2 false");
    EXPECT_EQ(vLines[4 + SLegacy::FROND_RIPPLE_ONE_SIDED],
              "#define DV_WIND_LEGACY_FROND_RIPPLE_ONE_SIDED true");
    EXPECT_EQ(vLines[4 + SLegacy::ROLLING], "#define DV_WIND_LEGACY_ROLLING true");
    EXPECT_EQ(vLines.back(), "#define DV_WIND_LEGACY_VFX false");

    // Once the driver could not fetch textures in the vertex stage, rolling is off whatever the option says.
    cModel.GetFan()->DisableRolling();
    EXPECT_EQ(Lines(cModel.MakeBaseShaderDefines())[4 + SLegacy::ROLLING],
              "#define DV_WIND_LEGACY_ROLLING false");

    for (int nMode : {6, 7, 8, 9})
    {
        cModel.m_cWindStateMgr.SetMode(nMode);
        EXPECT_EQ(CountLegacyLines(cModel.MakeBaseShaderDefines()), 0) << "mode " << nMode;
    }
    cModel.m_cWindStateMgr.SetMode(0);
    EXPECT_EQ(CountLegacyLines(cModel.MakeBaseShaderDefines()), SLegacy::OPTION_COUNT);
}

TEST(TreeModelShaderDefines, ScreenshotAssistAddsItsLineOnlyWhenEnabled)
{
    CTreeModel cModel;
    cModel.m_cWindStateMgr.SetMode(9);
    const std::string strAssist = "#define SCREENSHOT_ASSIST true\n";
    EXPECT_EQ(cModel.MakeBaseShaderDefines().find(strAssist), std::string::npos);
    cModel.m_avecScreenshotAssist[0].x = 1.0f;
    const std::string strDefines = cModel.MakeBaseShaderDefines();
    ASSERT_GE(strDefines.size(), strAssist.size());
    EXPECT_EQ(strDefines.substr(strDefines.size() - strAssist.size()), strAssist);
}

TEST(TreeModelShaderDefines, AlgorithmDefinesNameEveryModeAndSetOnlyTheCurrent)
{
    const std::vector<std::string> vLines = Lines(CFan::GetAlgorithmDefine(7));
    const std::vector<std::string> vExpected = {"#define DV_WIND_SHADER_MODE_LEGACY_CUSTOM 0",
                                                "#define DV_WIND_SHADER_MODE_LEGACY_BEST 0",
                                                "#define DV_WIND_SHADER_MODE_LEGACY_BETTER 0",
                                                "#define DV_WIND_SHADER_MODE_LEGACY_FAST 0",
                                                "#define DV_WIND_SHADER_MODE_LEGACY_FASTEST 0",
                                                "#define DV_WIND_SHADER_MODE_LEGACY_PALM 0",
                                                "#define DV_WIND_SHADER_MODE_SDK 0",
                                                "#define DV_WIND_SHADER_MODE_VFX 1",
                                                "#define DV_WIND_SHADER_MODE_LUMBERYARD 0",
                                                "#define DV_WIND_SHADER_MODE_OFF 0"};
    EXPECT_EQ(vLines, vExpected);
    EXPECT_EQ(CFan::GetAlgorithmDefine(42).find(" 1\n"), std::string::npos);
}

// --- Blend masks ------------------------------------------------------------------------------------------

namespace
{
struct SMaskBinding
{
    std::string m_strFile;
    bool m_bSecond;
};

class CRecordingMasks : public CStageDrawServices
{
public:
    void BindBlendMask(const std::string& strFile, bool bSecond) override
    {
        m_vBindings.push_back(SMaskBinding{strFile, bSecond});
    }
    std::vector<SMaskBinding> m_vBindings;
};

// An installation with masks written out of order; the class-wide lists are emptied before and after.
class BlendMaskTest : public testing::Test
{
protected:
    void SetUp() override
    {
        Empty();
        std::filesystem::create_directories(m_cDir.File("bin"));
        dvtest::SysApp().SetExePath(m_cDir.File("bin"));
    }
    void TearDown() override
    {
        dvtest::SysApp().SetExePath(std::string());
        Empty();
    }
    static void Empty()
    {
        CTreeModel::m_vBlendMaskNames.clear();
        CTreeModel::m_vBlendMaskFilenames.clear();
    }
    void Write(const std::string& strName)
    {
        std::filesystem::create_directories(std::filesystem::path(m_cDir.File(strName)).parent_path());
        m_cDir.WriteFile(strName, "not read here");
    }
    dvtest::TempDir m_cDir;
};
} // namespace

TEST_F(BlendMaskTest, StandardMasksComeFirstThenCustomOnesEachSorted)
{
    for (const char* szName : {"blend_masks/custom/zebra.png", "blend_masks/standard/Wave.png",
                               "blend_masks/custom/Alpha.tga", "blend_masks/standard/bark.v2.png",
                               "blend_masks/standard/noise", "blend_masks/standard/folder/inner.png"})
        Write(szName);
    CTreeModel::InitBlendMasks();
    EXPECT_EQ(CTreeModel::m_vBlendMaskNames,
              (std::vector<std::string>{"bark.v2", "noise", "Wave", "Alpha", "zebra"}));
    const std::string strBin = m_cDir.File("bin");
    ASSERT_EQ(CTreeModel::m_vBlendMaskFilenames.size(), 5u);
    EXPECT_EQ(CTreeModel::m_vBlendMaskFilenames[0], strBin + "/../blend_masks/standard/bark.v2.png");
    EXPECT_EQ(CTreeModel::m_vBlendMaskFilenames[3], strBin + "/../blend_masks/custom/Alpha.tga");

    // Filled once: a mask added later joins only the next run's lists.
    Write("blend_masks/standard/aaa.png");
    CTreeModel::InitBlendMasks();
    EXPECT_EQ(CTreeModel::m_vBlendMaskNames.size(), 5u);
}

TEST_F(BlendMaskTest, MissingFoldersLeaveTheListsEmpty)
{
    CTreeModel::InitBlendMasks();
    EXPECT_TRUE(CTreeModel::m_vBlendMaskNames.empty());
    EXPECT_TRUE(CTreeModel::m_vBlendMaskFilenames.empty());
}

TEST_F(BlendMaskTest, BindingHandsTheMasksFileOnAndIgnoresIndicesOutsideTheList)
{
    Write("blend_masks/standard/a.png");
    Write("blend_masks/standard/b.png");
    CTreeModel::InitBlendMasks();
    CRecordingMasks cMasks;
    SModelServices sServices;
    sServices.m_pStageDraw = &cMasks;
    CModelServicesScope cScope(sServices);

    for (int nIndex : {-1, 2, 1000, -1000})
        CTreeModel::BindBlendMask(nIndex, false);
    EXPECT_TRUE(cMasks.m_vBindings.empty());
    CTreeModel::BindBlendMask(1, true);
    CTreeModel::BindBlendMask(0, false);
    ASSERT_EQ(cMasks.m_vBindings.size(), 2u);
    EXPECT_EQ(cMasks.m_vBindings[0].m_strFile, CTreeModel::m_vBlendMaskFilenames[1]);
    EXPECT_TRUE(cMasks.m_vBindings[0].m_bSecond);
    EXPECT_EQ(cMasks.m_vBindings[1].m_strFile, CTreeModel::m_vBlendMaskFilenames[0]);
    EXPECT_FALSE(cMasks.m_vBindings[1].m_bSecond);
}
