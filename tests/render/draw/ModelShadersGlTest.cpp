// A model's programs built in a real context from a test installation of the shaders: the stage table
// with its shared programs, what a failing vertex-texture check, a failing and a repaired render mode,
// Abort and a missing installation do, the render-mode choice, and the bindings of programs and blend
// masks.
#include "render/draw/ModelShaders.h"

#include "render/display/CShader.h"
#include "render/display/ShaderErrorReporter.h"
#include "render/draw/RenderServices.h"

#include "model/services/SModelServices.h"
#include "model/tree/CTreeModel.h"
#include "scene/CFan.h"

#include "framework/CShaderConstants.h"
#include "tests/support/GlWindowHost.h"
#include "tests/support/ShaderTestInstallation.h"
#include "tests/support/TestSysApp.h"

#define GL_GLEXT_PROTOTYPES
#include <GL/gl.h>
#include <QImage>
#include <QOpenGLFramebufferObject>
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace fs = std::filesystem;

namespace
{
using SStage = CTreeModel::SRenderStage;
// The mode a model gets when it names none. The modes made to fail are built from its text, so
// they differ from it only in the added lines.
const std::string c_strStandard = "_____Standard.fx";
// The stages that build programs of their own.
const int c_anOwnStages[] = {0, 1, 3, 4, 5, 6, 7, 8, 9, 10, 15, 16, 17, 21};

// Runs the application as a window would: failures go to the installed reporter.
class CInteractiveSysApp : public dvtest::TestSysApp
{
public:
    bool IsGuiSuppressed() const override { return false; }
};

// A file that cannot be opened gives an empty text and no error.
std::string ReadText(const std::string& strPath)
{
    std::ifstream cIn(strPath, std::ios::binary);
    std::stringstream cText;
    cText << cIn.rdbuf();
    return cText.str();
}

// Answers 0 when no program is bound. The value is signed, as GL returns it, so handles are cast
// before they are compared.
GLint CurrentProgram()
{
    GLint iProgram = 0;
    glGetIntegerv(GL_CURRENT_PROGRAM, &iProgram);
    return iProgram;
}

// The program that binding the model's handle binds with the shared block and the drawing state as they
// are (a render-mode program's variant without the features that are off).
GLint BoundBy(CTreeModel& cModel, unsigned int uiHandle)
{
    // A comparison with the plain handle would fail wherever a variant is bound instead. The
    // answer depends on the shared constants and the drawing state at the time of the call, so ask
    // in the same state in which the program was bound.
    return static_cast<GLint>(ModelShaders::ProgramBoundBy(uiHandle, ModelShaders::BlankColorMapOf(cModel)));
}

// The query answers for the active unit, so the unit is switched for it. Unit 0 is made active
// again because binding a lit program looks at the colour map only while that unit is active.
GLint TextureOnUnit(unsigned int uiUnit)
{
    glActiveTexture(GL_TEXTURE0 + uiUnit);
    GLint iTexture = 0;
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &iTexture);
    glActiveTexture(GL_TEXTURE0);
    return iTexture;
}

// A shown window whose context the programs live in, a test installation, a model and the drawing
// layer's services installed for the test.
class ModelShadersGl : public testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_cHost.IsValid()) << m_cHost.Error();
        // The model's GL objects are made in whichever context is current, so this comes before
        // anything that creates them.
        m_cHost.MakeCurrent();
        // Starts from the services in force, fills in the drawing layer's and installs the result
        // through the scope. The scope is made before the model, so the services are in place when
        // InitOpenGL runs.
        SModelServices sServices = ModelServices();
        m_cRender.FillIn(sServices, true);
        m_pScope = std::make_unique<CModelServicesScope>(sServices);
        m_pModel = std::make_unique<CTreeModel>();
        m_pModel->InitOpenGL();
        // The constants are one global block. What a test writes there would reach the next test,
        // so a copy is taken here and put back in TearDown.
        m_cSaved = g_cShaderConstants;
        // Comes last, so that messages from the setup itself are not counted by a test.
        ClearMessages();
    }

    // Forgets what the application recorded; the installation stays the running one.
    void ClearMessages() const
    {
        dvtest::SysApp().Clear();
        // Set after Clear, not before, so that the path is there when the shaders are next looked
        // for: render_modes/ is found from the executable's folder.
        dvtest::SysApp().SetExePath(m_cInstall.File("bin"));
    }

    void TearDown() override
    {
        // Programs and the model's GL objects must be released in the context that made them. The
        // program is unbound before the cache is emptied, and the model goes before the services
        // it was made with.
        m_cHost.MakeCurrent();
        CShader::UnBind();
        // Programs left over would let the next test load without compiling, and the first-load
        // test expects the count of compilations to rise.
        CShader::FlushCache(false);
        m_pModel.reset();
        m_pScope.reset();
        g_cShaderConstants = m_cSaved;
        dvtest::SysApp().Clear();
    }

    CTreeModel& Model() { return *m_pModel; }

    // The standard mode with a line that fails to compile while the define is set.
    void WriteFailingMode(const std::string& strName, const std::string& strDefine) const
    {
        // The #error is reached only by programs whose defines contain the name; the others
        // compile the standard text. With TREE_GEOM_FROND, for example, stage 6 fails and the rest
        // build.
        m_cInstall.Write("render_modes/" + strName,
                         "#ifdef " + strDefine + "\n#error made to fail\n#endif\n" +
                             ReadText(m_cInstall.File("render_modes/" + c_strStandard)));
    }

    // The slots of the stages that build for themselves are checked first, then those of the
    // sharing stages, then the model's further programs. Find is asked instead of comparing with
    // 0, because a number other than 0 need not be a program.
    void ExpectCompleteSet(const char* szWhen)
    {
        SCOPED_TRACE(szWhen);
        for (int nStage : c_anOwnStages)
            for (int nSlot = 0; nSlot < SStage::SHADER_COUNT; ++nSlot)
                EXPECT_NE(ModelShaders::Find(Model().GetRenderStage(nStage).m_auiShaders[nSlot]), nullptr)
                    << "stage " << nStage << " slot " << nSlot;
        ExpectCopies();
        for (int eShader = 0; eShader < CTreeModel::MODEL_SHADER_COUNT; ++eShader)
            EXPECT_NE(ModelShaders::Find(Model().GetModelShader(eShader)), nullptr)
                << "model program " << eShader;
    }

    // Stages 2 and 20 carry the programs of stage 0 and stage 18 those of stage 15, while 11 to 14
    // and 19 have none. Only equality is checked for the sharing stages, so the rule can be tested
    // after a partly failed load as well.
    void ExpectCopies()
    {
        for (int nSlot = 0; nSlot < SStage::SHADER_COUNT; ++nSlot)
        {
            const unsigned int uiBranch = Model().GetRenderStage(0).m_auiShaders[nSlot];
            EXPECT_EQ(Model().GetRenderStage(2).m_auiShaders[nSlot], uiBranch) << "slot " << nSlot;
            EXPECT_EQ(Model().GetRenderStage(20).m_auiShaders[nSlot], uiBranch) << "slot " << nSlot;
            EXPECT_EQ(Model().GetRenderStage(18).m_auiShaders[nSlot],
                      Model().GetRenderStage(15).m_auiShaders[nSlot])
                << "slot " << nSlot;
            for (int nStage : {11, 12, 13, 14, 19})
                EXPECT_EQ(Model().GetRenderStage(nStage).m_auiShaders[nSlot], 0u) << "stage " << nStage;
        }
    }

    // Declared first and therefore destroyed last: the context outlives the members that hold GL
    // objects.
    dvtest::GlWindowHost m_cHost{32, 32};
    dvtest::ShaderTestInstallation m_cInstall;
    SRenderServices m_cRender;
    std::unique_ptr<CModelServicesScope> m_pScope;
    std::unique_ptr<CTreeModel> m_pModel;
    CShaderConstants m_cSaved;
};
} // namespace

TEST_F(ModelShadersGl, AFirstLoadBuildsEveryProgramAndASecondCompilesNothing)
{
    EXPECT_TRUE(Model().m_bShadersNeedLoading) << "InitOpenGL asks for the shaders";
    ASSERT_EQ(Model().GetRenderMode(), "");
    // Compared as a difference, so that compilations by earlier tests in the same process do not
    // matter.
    const std::uint64_t uiBefore = CShader::CompiledShaderCount();
    Model().LoadShaders();
    EXPECT_EQ(Model().GetRenderMode(), c_strStandard) << "the first mode of the sorted listing";
    EXPECT_FALSE(Model().m_bShadersNeedLoading);
    ExpectCompleteSet("first load");
    EXPECT_GT(CShader::CompiledShaderCount(), uiBefore);
    EXPECT_TRUE(dvtest::SysApp().Messages().empty()) << dvtest::SysApp().Messages().front();
    // One load asks for each redraw once, however many programs it builds.
    EXPECT_EQ(dvtest::SysApp().ActiveDisplayRedraws(), 1);
    EXPECT_EQ(dvtest::SysApp().MaterialPreviewRedraws(), 1);
    ASSERT_EQ(dvtest::SysApp().PropertyBarRedraws().size(), 1u);
    EXPECT_TRUE(dvtest::SysApp().PropertyBarRedraws()[0].m_bRefill);

    const std::uint64_t uiAfterFirst = CShader::CompiledShaderCount();
    // The first load has lowered the flag, so it is raised by hand to ask for the shaders again.
    Model().m_bShadersNeedLoading = true;
    Model().LoadShaders();
    EXPECT_EQ(CShader::CompiledShaderCount(), uiAfterFirst) << "every program comes back from the map";
    ExpectCompleteSet("second load");
    // The solid slots share one program; the branch stages share the branch programs.
    EXPECT_EQ(Model().GetRenderStage(0).m_auiShaders[SStage::SHADER_SOLID],
              Model().GetRenderStage(0).m_auiShaders[SStage::SHADER_SECOND_SOLID]);
    // Stage 3 is not among the stages compared in ExpectCopies, yet its normal slot ends up with
    // the same handle as that of stage 0.
    EXPECT_EQ(Model().GetRenderStage(3).m_auiShaders[SStage::SHADER_NORMAL],
              Model().GetRenderStage(0).m_auiShaders[SStage::SHADER_NORMAL]);
    // Stage 1 has a normal program that differs from the branch's, so the equal handles above do
    // not come from one program serving everywhere.
    EXPECT_NE(Model().GetRenderStage(1).m_auiShaders[SStage::SHADER_NORMAL],
              Model().GetRenderStage(0).m_auiShaders[SStage::SHADER_NORMAL]);
}

TEST_F(ModelShadersGl, TheMaterialPreviewProgramIsBuiltOnTheFirstLoadOnly)
{
    Model().LoadShaders();
    const unsigned int uiMaterial = Model().GetModelShader(CTreeModel::MODEL_SHADER_MATERIAL_ASSET);
    const unsigned int uiMesh = Model().GetModelShader(CTreeModel::MODEL_SHADER_MESH);
    // Needed for the comparison after the second load: two zeros would be equal as well.
    ASSERT_NE(uiMaterial, 0u);
    // A mode in a subfolder is a proper name; only one that leads out of the folder is refused.
    Model().SetRenderMode("_Material/____Opacity.fx");
    Model().LoadShaders();
    EXPECT_EQ(Model().GetModelShader(CTreeModel::MODEL_SHADER_MATERIAL_ASSET), uiMaterial);
    EXPECT_NE(Model().GetModelShader(CTreeModel::MODEL_SHADER_MESH), uiMesh)
        << "the other programs follow the mode";
    ExpectCompleteSet("after the change of mode");
}

TEST_F(ModelShadersGl, AFailingVertexFetchCheckSwitchesRollingOffAndTheSetStillBuilds)
{
    WriteFailingMode("NoFetch.fx", "SHADER_VTF_CHECK");
    // The wind mode and its rolling option are set up before the load, so that the false define
    // looked for afterwards is due to the failed check and not to an option that was off anyway.
    Model().m_cWindStateMgr.SetMode(3);
    Model().m_cWindStateMgr.GetConfigLegacy().m_abOptions[Dravolith::CWindStateMgr::SConfigLegacy::ROLLING] =
        true;
    Model().SetRenderMode("NoFetch.fx");
    // Choosing the mode alone does not disable rolling; the check runs during LoadShaders.
    ASSERT_FALSE(Model().GetFan()->IsRollingDisabled());
    Model().LoadShaders();
    EXPECT_TRUE(Model().GetFan()->IsRollingDisabled());
    // The defines are made anew after the load. The option in the wind configuration was set to
    // true, but a fan with rolling disabled makes the define false.
    EXPECT_NE(Model().MakeBaseShaderDefines().find("#define DV_WIND_LEGACY_ROLLING false\n"),
              std::string::npos);
    ExpectCompleteSet("without vertex fetch");
    EXPECT_TRUE(dvtest::SysApp().Messages().empty()) << "the check is no error";
}

TEST_F(ModelShadersGl, OnTheConsoleAFailingFrondProgramIsToldOnceAndTheRestBuilds)
{
    WriteFailingMode("NoFronds.fx", "TREE_GEOM_FROND");
    Model().SetRenderMode("NoFronds.fx");
    Model().LoadShaders();
    // Stage 6 has SHADER_COUNT slots and all of them stay empty, but the failure is told a single
    // time.
    EXPECT_EQ(dvtest::SysApp().Count("Failed to compile fragment shader"), 1);
    for (int nSlot = 0; nSlot < SStage::SHADER_COUNT; ++nSlot)
        EXPECT_EQ(Model().GetRenderStage(6).m_auiShaders[nSlot], 0u) << "the fronds draw without programs";
    // The stages that build for themselves, without the failing stage 6. Slot 0 stands for the
    // others here.
    for (int nStage : {0, 1, 3, 4, 5, 7, 8, 9, 10, 15, 16, 17, 21})
        EXPECT_NE(ModelShaders::Find(Model().GetRenderStage(nStage).m_auiShaders[0]), nullptr) << nStage;
    // The sharing rule must hold after a partial failure too, since the sharing stages take over
    // whatever their source stage holds.
    ExpectCopies();
    EXPECT_NE(Model().GetModelShader(CTreeModel::MODEL_SHADER_MATERIAL_ASSET), 0u);
    EXPECT_FALSE(Model().m_bShadersNeedLoading) << "the run goes on";

    // A second load with the file unchanged tries nothing and tells nothing.
    ClearMessages();
    // Read after the first load, so the comparison covers the second load alone. An equal count
    // shows that the failed programs are remembered and not compiled again.
    const std::uint64_t uiCompiled = CShader::CompiledShaderCount();
    Model().LoadShaders();
    EXPECT_EQ(dvtest::SysApp().Count("Failed to compile"), 0);
    EXPECT_EQ(CShader::CompiledShaderCount(), uiCompiled);
}

TEST_F(ModelShadersGl, AFrondProgramRepairedAtTheRetryGivesTheWholeSet)
{
    CInteractiveSysApp cApp;
    // The application is reached through a static pointer. It is exchanged by hand and must be put
    // back before cApp is destroyed at the end of the test.
    OrlSysApp* pKept = OrlSysApp::m_pOrlSysApp;
    OrlSysApp::m_pOrlSysApp = &cApp;
    // The new application object has no path of its own yet, and without it the test installation
    // would not be found.
    cApp.SetExePath(m_cInstall.File("bin"));
    WriteFailingMode("Repaired.fx", "TREE_GEOM_FROND");
    Model().SetRenderMode("Repaired.fx");
    // The programs an earlier load left in the stages that share them.
    Model().SetStageShader(2, 0, 77);
    // 77 and 78 are made-up handles. If the load left them in place, the comparison with stages 0
    // and 15 in ExpectCopies would show it.
    Model().SetStageShader(18, 0, 78);
    int nReports = 0;
    std::string strMessage;
    unsigned int uiBranchAtReport = 0;
    std::vector<unsigned int> vCopiesAtReport;
    const FShaderErrorReport fnKept = SetShaderErrorReporter(
        [&](const std::string& strText, const std::string&)
        {
            ++nReports;
            strMessage = strText;
            // Taken at the moment of the report to prove the order of building: stage 0 already
            // has its program when the fronds fail.
            uiBranchAtReport = Model().GetRenderStage(0).m_auiShaders[0];
            // The repair takes place inside the report, before it answers, just as a user may
            // correct the file before choosing to retry.
            m_cInstall.Write("render_modes/Repaired.fx",
                             ReadText(m_cInstall.File("render_modes/" + c_strStandard)));
            // Moves the file's time on. A failed program is not tried again while its file is
            // unchanged, and a write within the same clock step as the failing version could look
            // unchanged.
            m_cInstall.Touch("render_modes/Repaired.fx");
            // 1 asks for another try. The file is correct by then, so no second report follows.
            return 1;
        });
    Model().LoadShaders();
    // The reporter refers to local variables of this test and must be taken out before they go.
    SetShaderErrorReporter(fnKept);
    OrlSysApp::m_pOrlSysApp = pKept;

    EXPECT_EQ(nReports, 1);
    // With position 0, rfind can match only at the very start, so this tests how the message
    // begins.
    EXPECT_EQ(strMessage.rfind("Failed to compile fragment shader", 0), 0u) << strMessage;
    EXPECT_NE(uiBranchAtReport, 0u) << "stage 0 was built before the fronds";
    ExpectCompleteSet("after the retry");
    EXPECT_NE(Model().GetRenderStage(2).m_auiShaders[0], 77u);
    EXPECT_TRUE(cApp.FatalEnds().empty());
}

TEST_F(ModelShadersGl, AbortEndsTheProgramThroughTheApplication)
{
    CInteractiveSysApp cApp;
    OrlSysApp* pKept = OrlSysApp::m_pOrlSysApp;
    OrlSysApp::m_pOrlSysApp = &cApp;
    cApp.SetExePath(m_cInstall.File("bin"));
    // This define is set for programs that draw with the render mode, so the failure comes from
    // one of the regular programs.
    WriteFailingMode("Broken.fx", "SHADER_RENDER_MODE");
    Model().SetRenderMode("Broken.fx");
    int nReports = 0;
    const FShaderErrorReport fnKept = SetShaderErrorReporter(
        [&](const std::string&, const std::string&)
        {
            ++nReports;
            // 2 is the answer for Abort.
            return 2;
        });
    Model().LoadShaders();
    SetShaderErrorReporter(fnKept);
    OrlSysApp::m_pOrlSysApp = pKept;
    // A single report, although the same text would fail for further programs: after Abort no
    // other failure is shown.
    EXPECT_EQ(nReports, 1);
    // The test application records the exit code instead of ending the process, so the test can go
    // on and look at it.
    EXPECT_EQ(cApp.FatalEnds(), std::vector<int>{-1});
}

TEST_F(ModelShadersGl, AModeNameOutsideTheFolderIsRefusedForTheDefault)
{
    // The file exists and holds a working mode. The refusal can therefore rest only on its name,
    // not on a failed read.
    m_cInstall.Write("outside.fx", ReadText(m_cInstall.File("render_modes/" + c_strStandard)));
    Model().SetRenderMode("../outside.fx");
    Model().LoadShaders();
    // A refused name is replaced in the model, whereas the name of a mode that merely cannot be
    // found is kept.
    EXPECT_EQ(Model().GetRenderMode(), c_strStandard);
    EXPECT_EQ(
        dvtest::SysApp().Count("Render mode [../outside.fx] names a file outside the render-mode folder"), 1);
    ExpectCompleteSet("with the default mode");
}

TEST_F(ModelShadersGl, AnUnknownModeIsToldOnceAndLeavesEveryStageWithoutPrograms)
{
    Model().SetRenderMode("Gone.fx");
    Model().LoadShaders();
    EXPECT_EQ(Model().GetRenderMode(), "Gone.fx") << "the document keeps its mode";
    // The mode is needed by many programs, but the missing file is told once and not for each of
    // them.
    EXPECT_EQ(dvtest::SysApp().Count("Failed to read ["), 1) << dvtest::SysApp().Messages().size();
    // Goes through all stages, those that share programs included, so no handle of any kind may be
    // left in slot 0.
    for (int nStage = 0; nStage < CTreeModel::c_nNumRenderStages; ++nStage)
        EXPECT_EQ(Model().GetRenderStage(nStage).m_auiShaders[0], 0u) << nStage;
}

TEST_F(ModelShadersGl, AnInstallationWithoutModesSaysSoOnce)
{
    // Without the folder there is no mode to choose as the default, so the model's mode stays
    // empty.
    fs::remove_all(m_cInstall.File("render_modes"));
    Model().LoadShaders();
    EXPECT_EQ(Model().GetRenderMode(), "");
    // The total is checked as well as the text: no failed read of a file with an empty name may
    // follow the notice.
    EXPECT_EQ(dvtest::SysApp().Messages().size(), 1u);
    EXPECT_EQ(dvtest::SysApp().Count("No render mode (\".fx\" file) found in"), 1);
    EXPECT_EQ(Model().GetRenderStage(0).m_auiShaders[0], 0u);
    // The request counts as dealt with even though nothing was built.
    EXPECT_FALSE(Model().m_bShadersNeedLoading);
}

TEST_F(ModelShadersGl, StartShaderBindsByItsFlagsAndAnEmptySlotKeepsTheBoundProgram)
{
    Model().LoadShaders();
    const SStage& sBranch = Model().GetRenderStage(0);
    struct SCase
    {
        bool m_bDepth;
        bool m_bSolid;
        bool m_bSecond;
        int m_nSlot;
    };
    // Depth outweighs the solid flags: cases two and three set one of them as well and still get
    // the depth slot. Without depth either solid flag leads to the solid program, which both solid
    // slots share, so SHADER_SOLID is right for the last case too.
    for (const SCase& sCase :
         {SCase{false, false, false, SStage::SHADER_NORMAL}, SCase{true, true, false, SStage::SHADER_DEPTH},
          SCase{true, false, true, SStage::SHADER_DEPTH}, SCase{false, true, false, SStage::SHADER_SOLID},
          SCase{false, false, true, SStage::SHADER_SOLID}})
    {
        Model().StartShader(0, sCase.m_bDepth, sCase.m_bSolid, sCase.m_bSecond);
        EXPECT_EQ(CurrentProgram(), BoundBy(Model(), sBranch.m_auiShaders[sCase.m_nSlot]));
    }
    // The program of the last case is still bound here, so the comparison after starting stage 11
    // is one with a real program and not with 0.
    const GLint iBound = CurrentProgram();
    Model().StartShader(11, false, false, false);
    EXPECT_EQ(CurrentProgram(), iBound) << "stage 11 has no program";
    Model().StopShader(0, false);
    EXPECT_EQ(CurrentProgram(), 0);

    // UpdateTechnique takes the stage from m_nCurrentTechnique and lets the shadow pass choose
    // between the depth slot and the normal one.
    Model().m_nCurrentTechnique = 6;
    Model().m_bInShadowPass = true;
    Model().UpdateTechnique();
    EXPECT_EQ(CurrentProgram(),
              BoundBy(Model(), Model().GetRenderStage(6).m_auiShaders[SStage::SHADER_DEPTH]));
    Model().m_bInShadowPass = false;
    Model().UpdateTechnique();
    EXPECT_EQ(CurrentProgram(),
              BoundBy(Model(), Model().GetRenderStage(6).m_auiShaders[SStage::SHADER_NORMAL]));
}

TEST_F(ModelShadersGl, TheModelsFurtherProgramsBindWithTheirTransforms)
{
    Model().LoadShaders();
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    // A width of 4 scales x by 2 / (2 - (-2)) = 0.5. With an identity modelview this is the first
    // element of the product, expected in constant 0 below.
    glOrtho(-2.0, 2.0, -2.0, 2.0, -1.0, 1.0);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    OrlMatrix4 matWorld;
    // Element 12 is the x translation of a column-major matrix. The world matrix is expected from
    // constant 44 on, so the 3 shows up there, and its inverse gives the -3 in constant 28.
    matWorld[12] = 3.0f;
    Model().StartMeshShader(-1, nullptr, matWorld, false, true, OrlVec4(0.25f, 0.5f, 0.75f, 1.0f));
    EXPECT_EQ(CurrentProgram(),
              BoundBy(Model(), Model().GetModelShader(CTreeModel::MODEL_SHADER_MESH_SOLID)));
    EXPECT_FLOAT_EQ(g_cShaderConstants[0], 0.5f) << "projection times modelview";
    EXPECT_FLOAT_EQ(g_cShaderConstants[44], 3.0f) << "the world matrix";
    EXPECT_FLOAT_EQ(g_cShaderConstants[28], -3.0f) << "the inverse view times the inverse world";
    // The second component of the colour passed in, 0.5, arrives because the solid flag is set.
    EXPECT_FLOAT_EQ(g_cShaderConstants[CRenderStageDraw::c_nSolidColour + 1], 0.5f);
    // The same colour is passed again without the solid flag, so the 1 expected afterwards shows
    // that the colour is ignored and not left over.
    Model().StartMeshShader(-1, nullptr, matWorld, false, false, OrlVec4(0.25f, 0.5f, 0.75f, 1.0f));
    EXPECT_EQ(CurrentProgram(), BoundBy(Model(), Model().GetModelShader(CTreeModel::MODEL_SHADER_MESH)));
    EXPECT_FLOAT_EQ(g_cShaderConstants[CRenderStageDraw::c_nSolidColour + 1], 1.0f) << "white unless solid";
    Model().StopMeshShader();
    EXPECT_EQ(CurrentProgram(), 0);

    Model().StartTexturePreviewShader();
    EXPECT_EQ(CurrentProgram(),
              BoundBy(Model(), Model().GetModelShader(CTreeModel::MODEL_SHADER_TEXTURE_PREVIEW)));
    // This constant still held the 3 of the mesh's world matrix, so a 0 proves that the preview
    // writes a matrix of its own.
    EXPECT_FLOAT_EQ(g_cShaderConstants[44], 0.0f) << "an identity world";
    Model().StopTexturePreviewShader();

    Model().StartMaterialAssetShader(-1, false, true, OrlVec3(0.0f, 0.0f, 2.0f));
    EXPECT_EQ(CurrentProgram(),
              BoundBy(Model(), Model().GetModelShader(CTreeModel::MODEL_SHADER_MATERIAL_ASSET)));
    // The light at (0, 0, 2) has length 2; normalised and negated its z is -1. Without the
    // normalising it would be -2.
    EXPECT_FLOAT_EQ(g_cShaderConstants[104], -1.0f) << "the normalised negated light position";
    EXPECT_FLOAT_EQ(g_cShaderConstants[109], 1.0f);
    // One white texture stands in on several units. The handle is fetched once and compared with
    // units 6 and 2.
    const GLint iWhite = static_cast<GLint>(Model().GetAssets()->GetBuiltInTexture(CAssets::TEXTURE_WHITE));
    EXPECT_EQ(TextureOnUnit(6), iWhite);
    EXPECT_EQ(TextureOnUnit(2), iWhite) << "the base buffer draws with neutral textures";
    EXPECT_EQ(TextureOnUnit(1),
              static_cast<GLint>(Model().GetAssets()->GetBuiltInTexture(CAssets::TEXTURE_FLAT_NORMAL)));
    Model().StopMaterialAssetShader();
    EXPECT_EQ(CurrentProgram(), 0);
}

TEST_F(ModelShadersGl, BlendMasksBindToTheirUnitsAndABadFileIsWarnedAboutOnce)
{
    const std::string strMask = m_cInstall.File("mask.png");
    // The content of the picture does not matter, only that it can be loaded.
    QImage cMask(4, 4, QImage::Format_RGBA8888);
    cMask.fill(Qt::gray);
    ASSERT_TRUE(cMask.save(QString::fromStdString(strMask)));
    const std::string strBad = m_cInstall.File("bad.png");
    std::ofstream(strBad) << "not a picture";
    // The lists are static and shared by all models, so they are kept here and put back at the end
    // of the test.
    const std::vector<std::string> vKeptNames = CTreeModel::m_vBlendMaskNames;
    const std::vector<std::string> vKeptFiles = CTreeModel::m_vBlendMaskFilenames;
    CTreeModel::m_vBlendMaskNames = {"mask", "bad"};
    CTreeModel::m_vBlendMaskFilenames = {strMask, strBad};

    CTreeModel::BindBlendMask(0, false);
    const GLint iMask = TextureOnUnit(9);
    EXPECT_NE(iMask, 0);
    CTreeModel::BindBlendMask(0, true);
    // The second argument moves the mask from unit 9 to unit 10. The same texture name shows that
    // the file was not loaded a second time.
    EXPECT_EQ(TextureOnUnit(10), iMask);
    CTreeModel::BindBlendMask(-1, false);
    CTreeModel::BindBlendMask(2, false);
    // With two names in the list, -1 and 2 lie just outside at either end. Unit 9 keeps its mask
    // and is not cleared.
    EXPECT_EQ(TextureOnUnit(9), iMask) << "an index outside the list binds nothing";
    EXPECT_TRUE(dvtest::SysApp().Messages().empty());

    CTreeModel::BindBlendMask(1, false);
    // An index inside the list whose file cannot be loaded does change the unit: it binds 0.
    EXPECT_EQ(TextureOnUnit(9), 0);
    EXPECT_EQ(dvtest::SysApp().Count("Texture [" + strBad + "] failed to load"), 1);
    const int nMessages = static_cast<int>(dvtest::SysApp().Messages().size());
    // Puts a real texture back on unit 9, so that the 0 expected next comes from the second
    // failing call and not from the first.
    CTreeModel::BindBlendMask(0, false);
    CTreeModel::BindBlendMask(1, false);
    EXPECT_EQ(TextureOnUnit(9), 0);
    EXPECT_EQ(static_cast<int>(dvtest::SysApp().Messages().size()), nMessages)
        << "told once, not on every draw";

    CTreeModel::m_vBlendMaskNames = vKeptNames;
    CTreeModel::m_vBlendMaskFilenames = vKeptFiles;
}

TEST_F(ModelShadersGl, DisablingTheVertexFormatsLeavesNoArrayOn)
{
    glEnableClientState(GL_VERTEX_ARRAY);
    glEnableClientState(GL_NORMAL_ARRAY);
    glEnableClientState(GL_COLOR_ARRAY);
    for (GLenum eUnit : {GL_TEXTURE0, GL_TEXTURE3, GL_TEXTURE7})
    {
        // Texture-coordinate arrays are switched per client unit, so the unit is selected before
        // each of them is enabled.
        glClientActiveTexture(eUnit);
        glEnableClientState(GL_TEXTURE_COORD_ARRAY);
    }
    glClientActiveTexture(GL_TEXTURE0);
    // Attributes are switched separately from the fixed-function arrays. The numbers are samples
    // that include 0 and 15, the ends of the 16 attributes GL guarantees.
    for (GLuint uiAttribute : {0u, 2u, 3u, 9u, 15u})
        glEnableVertexAttribArray(uiAttribute);

    Model().DisableVertexBufferFormats();
    EXPECT_FALSE(glIsEnabled(GL_VERTEX_ARRAY));
    EXPECT_FALSE(glIsEnabled(GL_NORMAL_ARRAY));
    EXPECT_FALSE(glIsEnabled(GL_COLOR_ARRAY));
    GLint iActive = 0;
    glGetIntegerv(GL_CLIENT_ACTIVE_TEXTURE, &iActive);
    EXPECT_EQ(iActive, GL_TEXTURE0) << "unit 0 is the active client unit again";
    for (int i = 0; i < 8; ++i)
    {
        // All eight units are asked, not only the three that were enabled, so an array switched on
        // by mistake would show too.
        glClientActiveTexture(GLenum(GL_TEXTURE0 + i));
        EXPECT_FALSE(glIsEnabled(GL_TEXTURE_COORD_ARRAY)) << "unit " << i;
    }
    glClientActiveTexture(GL_TEXTURE0);
    for (GLuint uiAttribute : {0u, 2u, 3u, 9u, 15u})
    {
        // Starts at 1, so a query that fails and writes nothing cannot pass for a disabled array.
        GLint iEnabled = 1;
        glGetVertexAttribiv(uiAttribute, GL_VERTEX_ATTRIB_ARRAY_ENABLED, &iEnabled);
        EXPECT_EQ(iEnabled, 0) << "attribute " << uiAttribute;
    }
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
    // The unused report reads the driver's limits without leaving an error.
    Model().ReportGraphicsCardError();
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
}

namespace
{
// The floats that switch the features a render-mode program may be built without, each with a value
// that switches it on (0 switches each off).
struct SFrameFeature
{
    const char* m_szName;
    // An index into g_cShaderConstants.
    int m_nFloat;
    float m_fOn;
};
// The clip plane and the colour map are not listed here: they are drawing state and no floats, and
// CStateFeatures switches them.
const SFrameFeature c_asFrameFeatures[] = {{"environment picture", 395, 1.0f},
                                           {"shadows", 377, 1.0f},
                                           {"highlight", 145, 0.5f},
                                           {"lens pass", 416, 1.0f}};

// The features that the drawing state switches: a user clip plane, and a colour map other than the blank
// one on unit 0.
class CStateFeatures
{
public:
    CStateFeatures()
    {
        glGenTextures(2, m_auiTextures);
        const unsigned char aucTexels[2][4] = {{255, 255, 255, 255}, {200, 120, 40, 255}};
        for (int i = 0; i < 2; ++i)
        {
            glBindTexture(GL_TEXTURE_2D, m_auiTextures[i]);
            glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, aucTexels[i]);
            // The default minifying filter needs mipmaps. With a single level the texture would be
            // incomplete and would not be sampled as intended, so both filters are set to nearest.
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
        }
        // Begins with both features off, whatever state was left before.
        Switch(false, false);
    }
    // Runs also when an ASSERT leaves the test early, so the clip plane does not stay on. Switch
    // leaves unit 0 active, which makes the following call unbind the texture from the right unit
    // before both are deleted.
    ~CStateFeatures()
    {
        Switch(false, false);
        glBindTexture(GL_TEXTURE_2D, 0);
        glDeleteTextures(2, m_auiTextures);
    }
    // A copy would own the same textures and delete them a second time.
    CStateFeatures(const CStateFeatures&) = delete;
    CStateFeatures& operator=(const CStateFeatures&) = delete;

    // The blank colour map: white everywhere.
    GLuint Blank() const { return m_auiTextures[0]; }
    // Clip plane 0 on (x >= 0 in the model's space) or off, and the coloured map or the blank one on unit 0.
    void Switch(bool bClipPlane, bool bColorMap) const
    {
        const GLdouble adPlane[4] = {1.0, 0.0, 0.0, 0.0};
        glMatrixMode(GL_MODELVIEW);
        // glClipPlane transforms the plane by the modelview matrix of the moment. The identity
        // makes the plane mean exactly what the numbers say, and it stays loaded afterwards.
        glLoadIdentity();
        glClipPlane(GL_CLIP_PLANE0, adPlane);
        if (bClipPlane)
            glEnable(GL_CLIP_PLANE0);
        else
            glDisable(GL_CLIP_PLANE0);
        // Unit 0 stays active after the call. Choosing a variant depends on it, as the colour map
        // is compared with the blank one only on the active unit 0.
        glActiveTexture(GL_TEXTURE0);
        glBindTexture(GL_TEXTURE_2D, m_auiTextures[bColorMap ? 1 : 0]);
    }

private:
    GLuint m_auiTextures[2] = {};
};

// Only writes into the shared block. The bound program stays the same until the next
// ModelShaders::Bind reads these floats.
void SwitchFrameFeatures(bool bOn)
{
    for (const SFrameFeature& sFeature : c_asFrameFeatures)
        g_cShaderConstants[static_cast<std::size_t>(sFeature.m_nFloat)] = bOn ? sFeature.m_fOn : 0.0f;
}
} // namespace

TEST_F(ModelShadersGl, ALitProgramBindsWithoutTheFeaturesThatAreOffAndWithEachThatIsOn)
{
    Model().LoadShaders();
    const unsigned int uiLit = Model().GetRenderStage(0).m_auiShaders[SStage::SHADER_NORMAL];
    const unsigned int uiDepth = Model().GetRenderStage(0).m_auiShaders[SStage::SHADER_DEPTH];
    ASSERT_NE(uiLit, 0u);
    const CStateFeatures cState;
    const GLuint uiBlank = cState.Blank();

    SwitchFrameFeatures(false);
    ASSERT_TRUE(ModelShaders::Bind(uiLit, uiBlank));
    // The variant with every feature off. It is the first entry among the programs seen, with
    // which the later ones are compared.
    const GLint iLean = CurrentProgram();
    EXPECT_NE(iLean, 0);
    EXPECT_NE(iLean, static_cast<GLint>(uiLit)) << "every feature off";
    // Read after the first binding, so that building the variant itself is not counted.
    const std::uint64_t uiCompiled = CShader::CompiledShaderCount();
    ASSERT_TRUE(ModelShaders::Bind(uiLit, uiBlank));
    EXPECT_EQ(CurrentProgram(), iLean);
    EXPECT_EQ(CShader::CompiledShaderCount(), uiCompiled) << "a variant is built once";
    ASSERT_TRUE(ModelShaders::Bind(uiDepth, uiBlank));
    EXPECT_EQ(CurrentProgram(), static_cast<GLint>(uiDepth)) << "an unlit program binds itself";
    // Without a blank map named, the map on unit 0 is read, whatever it holds.
    ASSERT_TRUE(ModelShaders::Bind(uiLit));
    // The lean variant leaves out the colour map. Without a blank map to compare with, leaving it
    // out could change the picture, so another program is bound.
    EXPECT_NE(CurrentProgram(), iLean) << "no blank map named";

    // Each feature switched on alone binds a variant that keeps it: one of its own.
    std::set<GLint> setSeen = {iLean};
    for (const SFrameFeature& sFeature : c_asFrameFeatures)
    {
        // Everything is switched off first, so a pass has exactly one feature on.
        SwitchFrameFeatures(false);
        g_cShaderConstants[static_cast<std::size_t>(sFeature.m_nFloat)] = sFeature.m_fOn;
        ASSERT_TRUE(ModelShaders::Bind(uiLit, uiBlank)) << sFeature.m_szName;
        // A program seen before would mean that this feature was left out although it is on, or
        // that it shares a variant with another one.
        EXPECT_EQ(setSeen.count(CurrentProgram()), 0u) << sFeature.m_szName;
        setSeen.insert(CurrentProgram());
    }
    SwitchFrameFeatures(false);
    for (const bool bClipPlane : {true, false})
    {
        SCOPED_TRACE(bClipPlane ? "clip plane" : "colour map");
        // The two are switched in opposition: first the clip plane with the blank map, then the
        // coloured map without a plane.
        cState.Switch(bClipPlane, !bClipPlane);
        ASSERT_TRUE(ModelShaders::Bind(uiLit, uiBlank));
        EXPECT_EQ(setSeen.count(CurrentProgram()), 0u);
        setSeen.insert(CurrentProgram());
    }
    SwitchFrameFeatures(true);
    cState.Switch(true, true);
    ASSERT_TRUE(ModelShaders::Bind(uiLit, uiBlank));
    EXPECT_EQ(CurrentProgram(), static_cast<GLint>(uiLit)) << "every feature on: the program itself";
    // A texture unit other than the colour map's left active reads the map rather than guess.
    cState.Switch(true, false);
    // The blank map is on unit 0 and would allow a variant without the colour map. Only the change
    // of the active unit prevents it, and the full program is bound.
    glActiveTexture(GL_TEXTURE3);
    ASSERT_TRUE(ModelShaders::Bind(uiLit, uiBlank));
    glActiveTexture(GL_TEXTURE0);
    EXPECT_EQ(CurrentProgram(), static_cast<GLint>(uiLit)) << "another unit active";
}

TEST_F(ModelShadersGl, AVariantDrawsWhatItsProgramDrawsWithTheFeaturesOff)
{
    Model().LoadShaders();
    const unsigned int uiLit = Model().GetRenderStage(0).m_auiShaders[SStage::SHADER_NORMAL];
    // Binding through the CShader itself goes past the choice of a variant and gives the picture
    // to compare with.
    const CShader* pFull = ModelShaders::Find(uiLit);
    ASSERT_NE(pFull, nullptr);
    constexpr int c_nSide = 8;
    QOpenGLFramebufferObject cTarget(c_nSide, c_nSide, QOpenGLFramebufferObject::Depth);
    ASSERT_TRUE(cTarget.bind());
    glViewport(0, 0, c_nSide, c_nSide);
    // The blank colour map on unit 0.
    const CStateFeatures cState;

    // A transform that mirrors x (so that a clip plane in the model's space and one in the view's clip
    // space would leave out opposite halves), a light from the front and above, three ambient colours and
    // a tinted material; the features off.
    SwitchFrameFeatures(false);
    // i % 5 == 0 holds for 0, 5, 10 and 15, the diagonal of a 4 by 4 matrix, which makes an
    // identity.
    for (int i = 0; i < 16; ++i)
        g_cShaderConstants[static_cast<std::size_t>(i)] = i % 5 == 0 ? 1.0f : 0.0f;
    // The first element of the diagonal turned to -1 gives the mirrored x.
    g_cShaderConstants[0] = -1.0f;
    const float afValues[][2] = {{106, 0.3f}, {107, -0.4f}, {108, -0.8f}, {110, 0.5f},
                                 {111, 0.6f}, {112, 0.9f},  {113, 0.3f},  {114, 0.3f},
                                 {115, 0.2f}, {116, 0.1f},  {117, 0.05f}, {118, 0.0f},
                                 {122, 0.7f}, {140, 0.9f},  {141, 0.7f},  {142, 0.5f}};
    // The pairs hold an index and a value, both as float; indices this small are exact in a float,
    // so the cast gives them back unchanged.
    for (const auto& af : afValues)
        g_cShaderConstants[static_cast<std::size_t>(af[0])] = af[1];

    // Draws the same rectangle with the full program or with the variant chosen for the present
    // state, and answers the program used along with the pixels read back.
    auto fnDraw = [&](bool bVariant)
    {
        // Cleared to 0 in all channels, so a pixel the clip plane leaves out reads as 0.
        glClearColor(0.0f, 0.0f, 0.0f, 0.0f);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        if (bVariant)
            EXPECT_TRUE(ModelShaders::Bind(uiLit, cState.Blank()));
        else
            EXPECT_TRUE(pFull->Bind());
        GLint iProgram = 0;
        // Asked from GL because the variant's name is not known in advance. The attribute
        // locations are looked up for it in each draw, as two programs may place them differently.
        glGetIntegerv(GL_CURRENT_PROGRAM, &iProgram);
        const GLuint uiProgram = static_cast<GLuint>(iProgram);
        // Corners of the whole view with normals and colours that differ from corner to corner, and a
        // partial occlusion in the position's w.
        const float afPositions[] = {-1, -1, 0, 0.6f, 1, -1, 0, 0.9f, 1, 1, 0, 0.3f, -1, 1, 0, 1.0f};
        const float afNormals[] = {0, 0, 1, 0.6f, 0.2f, 0.7f, -0.5f, 0.5f, 0.3f, 0.1f, -0.9f, 0.4f};
        const unsigned char aucColours[] = {255, 200, 100, 255, 80,  255, 160, 255,
                                            200, 90,  255, 255, 255, 255, 255, 255};
        const GLint iPosition = glGetAttribLocation(uiProgram, "in_vPosition");
        const GLint iNormal = glGetAttribLocation(uiProgram, "in_vNormal");
        const GLint iColour = glGetAttribLocation(uiProgram, "in_vColor");
        const GLint iCoords = glGetAttribLocation(uiProgram, "in_vTexCoords");
        // The vertex colour is read unless the wind mode keeps its weights in it.
        EXPECT_TRUE(iPosition >= 0 && iNormal >= 0);
        // A location of -1 means that the program does not read the attribute. One constant
        // coordinate is enough otherwise, since the maps are a single texel.
        if (iCoords >= 0)
            glVertexAttrib4f(static_cast<GLuint>(iCoords), 0.5f, 0.5f, 0.0f, 0.0f);
        const std::pair<GLint, const void*> aArrays[] = {{iPosition, afPositions}, {iNormal, afNormals}};
        for (const auto& [iLocation, pData] : aArrays)
        {
            glEnableVertexAttribArray(static_cast<GLuint>(iLocation));
            // Four floats make a position and three a normal; the stride 0 stands for tightly
            // packed data. The pointers lead to local arrays, which have to live until
            // glDrawArrays has read them.
            glVertexAttribPointer(static_cast<GLuint>(iLocation), iLocation == iPosition ? 4 : 3, GL_FLOAT,
                                  GL_FALSE, 0, pData);
        }
        if (iColour >= 0)
        {
            glEnableVertexAttribArray(static_cast<GLuint>(iColour));
            // GL_TRUE maps the bytes 0 to 255 onto 0 to 1.
            glVertexAttribPointer(static_cast<GLuint>(iColour), 4, GL_UNSIGNED_BYTE, GL_TRUE, 0, aucColours);
        }
        // The four corners as a fan give two triangles that cover the whole view.
        glDrawArrays(GL_TRIANGLE_FAN, 0, 4);
        // The arrays point to variables of this call, so they must not stay enabled after it.
        for (GLint iLocation : {iPosition, iNormal, iColour})
            if (iLocation >= 0)
                glDisableVertexAttribArray(static_cast<GLuint>(iLocation));
        // 4 * 8 * 8 = 256 bytes. A row has 32, a multiple of GL's default alignment of 4, so no
        // padding comes between the rows.
        std::vector<unsigned char> vPixels(std::size_t(4 * c_nSide * c_nSide));
        glReadPixels(0, 0, c_nSide, c_nSide, GL_RGBA, GL_UNSIGNED_BYTE, vPixels.data());
        CShader::UnBind();
        return std::make_pair(static_cast<GLint>(uiProgram), vPixels);
    };
    // Without a clip plane and with one that leaves out the model's x < 0, the right half of the view,
    // whose variant keeps the clip vertex.
    for (const bool bClipPlane : {false, true})
    {
        SCOPED_TRACE(bClipPlane ? "clip plane" : "no clip plane");
        cState.Switch(bClipPlane, false);
        const auto [iFull, vFull] = fnDraw(false);
        const auto [iVariant, vVariant] = fnDraw(true);
        EXPECT_NE(iFull, iVariant) << "the variant is a program of its own";
        // Compared byte for byte, without a tolerance.
        EXPECT_EQ(vFull, vVariant);
        // Two empty pictures would be equal as well. More than eight different values prove that
        // something shaded was drawn.
        std::set<unsigned char> setValues(vFull.begin(), vFull.end());
        EXPECT_GT(setValues.size(), 8u) << "the lighting shows";
        // The pixels' red on the left and the right of the middle row.
        const unsigned char ucLeft = vFull[std::size_t(4 * (c_nSide * c_nSide / 2))];
        // With a side of 8 the left pixel is number 8 * 8 / 2 = 32, the first of row 4, with its
        // red at byte 128. The right one is 32 + 7 = 39, at byte 156.
        const unsigned char ucRight = vFull[std::size_t(4 * (c_nSide * c_nSide / 2 + c_nSide - 1))];
        // The left half shows the model's x > 0 because of the mirroring, so it is drawn with the
        // clip plane as well as without it.
        EXPECT_GT(ucLeft, 0);
        if (bClipPlane)
            EXPECT_EQ(ucRight, 0) << "clipped";
        else
            EXPECT_GT(ucRight, 0);
    }
    cState.Switch(false, false);
    cTarget.release();
}
