// What the model programs' building decides without a context: each stage's define text, the default
// render mode of an installation, and which mode names stay inside the render-mode folder.
#include "render/draw/ModelShaders.h"

#include "model/tree/CTreeModel.h"

#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

// The comparison is on the whole text, so the order of the defines counts as well as their
// presence. In the normal slot, stages 1 and 21 put their blend define ahead of TREE_GEOM_BRANCH;
// their other slots drop it and match stage 0's text.
TEST(ModelShaders, StageDefinesFollowTheStageTable)
{
    using SStage = CTreeModel::SRenderStage;
    struct SCase
    {
        int m_nStage;
        int m_nSlot;
        const char* m_szDefines;
    };
    // Stage 16 is the odd row: its normal slot expects SHADER_SOLID where the other stages with
    // programs expect SHADER_RENDER_MODE.
    const SCase asCases[] = {
        {0, SStage::SHADER_NORMAL, "#define TREE_GEOM_BRANCH\n#define SHADER_RENDER_MODE\n"},
        {0, SStage::SHADER_DEPTH, "#define TREE_GEOM_BRANCH\n#define SHADER_DEPTH\n"},
        {0, SStage::SHADER_SOLID, "#define TREE_GEOM_BRANCH\n#define SHADER_SOLID\n"},
        {0, SStage::SHADER_SECOND_SOLID, "#define TREE_GEOM_BRANCH\n#define SHADER_SOLID\n"},
        {1, SStage::SHADER_NORMAL,
         "#define TREE_GEOM_BRANCH_BLEND\n#define TREE_GEOM_BRANCH\n#define SHADER_RENDER_MODE\n"},
        {1, SStage::SHADER_DEPTH, "#define TREE_GEOM_BRANCH\n#define SHADER_DEPTH\n"},
        {6, SStage::SHADER_NORMAL, "#define TREE_GEOM_FROND\n#define SHADER_RENDER_MODE\n"},
        {7, SStage::SHADER_SOLID, "#define TREE_GEOM_FACINGLEAF1\n#define SHADER_SOLID\n"},
        {10, SStage::SHADER_DEPTH, "#define TREE_GEOM_LEAF2\n#define SHADER_DEPTH\n"},
        {15, SStage::SHADER_NORMAL, "#define TREE_GEOM_ZONE\n#define SHADER_RENDER_MODE\n"},
        {16, SStage::SHADER_NORMAL, "#define TREE_GEOM_ZONE\n#define SHADER_SOLID\n"},
        {17, SStage::SHADER_DEPTH, "#define TREE_GEOM_ZONE\n#define SHADER_DEPTH\n"},
        {21, SStage::SHADER_NORMAL,
         "#define TREE_GEOM_STITCH_BLEND\n#define TREE_GEOM_BRANCH\n#define SHADER_RENDER_MODE\n"},
        {21, SStage::SHADER_SOLID, "#define TREE_GEOM_BRANCH\n#define SHADER_SOLID\n"},
        // Stages without programs of their own, and values outside the table.
        {2, SStage::SHADER_NORMAL, ""},
        {11, SStage::SHADER_DEPTH, ""},
        {18, SStage::SHADER_NORMAL, ""},
        {19, SStage::SHADER_SOLID, ""},
        {20, SStage::SHADER_NORMAL, ""},
        {22, SStage::SHADER_NORMAL, ""},
        {-1, SStage::SHADER_NORMAL, ""},
        {0, SStage::SHADER_COUNT, ""},
    };
    for (const SCase& sCase : asCases)
        EXPECT_EQ(ModelShaders::StageDefines(sCase.m_nStage, sCase.m_nSlot), sCase.m_szDefines)
            << "stage " << sCase.m_nStage << " slot " << sCase.m_nSlot;
}

TEST(ModelShaders, TheDefaultModeIsTheFirstFxFileOfTheSortedWalk)
{
    // The folder grows step by step, and each check depends on the files written before it. A
    // missing folder and one without an .fx file both give the empty name.
    dvtest::TempDir cDir;
    EXPECT_EQ(ModelShaders::DefaultRenderMode(cDir.File("missing")), "");
    cDir.WriteFile("README.md", "x");
    EXPECT_EQ(ModelShaders::DefaultRenderMode(cDir.Path()), "");

    std::filesystem::create_directories(cDir.File("_Material"));
    // A folder whose own name ends in .fx must not be taken for a mode.
    std::filesystem::create_directories(cDir.File("Other.fx"));
    cDir.WriteFile("_Material/____Color.fx", "x");
    EXPECT_EQ(ModelShaders::DefaultRenderMode(cDir.Path()), "_Material/____Color.fx");
    cDir.WriteFile("Other.fx/Depth.FX", "x");
    cDir.WriteFile("___AO.fx", "x");
    cDir.WriteFile("_____Standard.fx", "x");
    cDir.WriteFile("____notes", "x");
    // In plain byte order 'A' (0x41) sorts before '_' (0x5F), which would put ___AO.fx first. The
    // expected name needs an order with the underscore ahead of the letters, as when they are
    // compared in lower case. The trailing slash must not change the result.
    EXPECT_EQ(ModelShaders::DefaultRenderMode(cDir.Path() + "/"), "_____Standard.fx");
}

TEST(ModelShaders, ModeNamesThatLeaveTheFolderAreRefused)
{
    // Two dots are harmless inside a longer part: "a..b.fx", "..fx" and "...fx" are ordinary
    // names. Only a part that is exactly ".." climbs out.
    for (const char* szName :
         {"_____Standard.fx", "_Material/____Color.fx", "Other\\Depth.fx", "a..b.fx", "..fx", "x/...fx"})
        EXPECT_TRUE(ModelShaders::IsSafeRenderModeName(szName)) << szName;
    // Both slashes count as separators, so "..\\x.fx" is refused like "../x.fx". "c:x.fx" has no
    // slash at all, yet its drive prefix leaves the folder.
    for (const char* szName : {"", "../x.fx", "..", "_Material/../../x.fx", "a/..", "..\\x.fx", "/etc/x.fx",
                               "\\x.fx", "C:/x.fx", "c:x.fx"})
        EXPECT_FALSE(ModelShaders::IsSafeRenderModeName(szName)) << szName;
}
