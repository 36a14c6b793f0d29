#include "ui/shell/InstallServices.h"

#include "ui/dialogs/CShaderErrorDialog.h"

#include "render/display/CShader.h"
#include "render/display/ShaderErrorReporter.h"

#include "ui/widgets/CCodeEdit.h"

#include "framework/CShaderConstants.h"

#include "tests/support/GlReferenceImage.h"
#include "tests/support/GlWindowHost.h"
#include "tests/support/ModalDialogDriver.h"
#include "tests/support/ShaderTestInstallation.h"
#include "tests/support/TempDir.h"
#include "tests/support/TestSysApp.h"
#include "tests/support/model/SampleTreeView.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>
#include <QWidget>

#include <GL/gl.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace
{
using dvtest::CInteractiveSysApp;

CTreeWindow* NoTreeWindow()
{
    return nullptr;
}
} // namespace

// The window's services show a shader failure in the shader error dialog, parented to the main window,
// and answer the user's choice: 1 for Retry, 2 for Abort or Escape.
TEST(InstallServicesGl, TheWindowsServicesAskTheUserAboutAShaderFailure)
{
    CInteractiveSysApp cApp;
    QWidget cMainWindow;
    const std::unique_ptr<CInstalledServices> pServices = InstallServices(true, NoTreeWindow, &cMainWindow);
    {
        dvtest::ModalDialogDriver<CShaderErrorDialog> cDriver(
            [](CShaderErrorDialog& cDialog)
            {
                QTest::mouseClick(
                    cDialog.findChild<QDialogButtonBox*>("buttonBox")->button(QDialogButtonBox::Retry),
                    Qt::LeftButton);
            });
        EXPECT_EQ(1, ReportShaderError("Failed to compile fragment shader: 0:2(1): error", "a\nb\n"));
        EXPECT_TRUE(cDriver.Acted());
        EXPECT_EQ(&cMainWindow, cDriver.DialogParent());
    }
    {
        dvtest::ModalDialogDriver<CShaderErrorDialog> cDriver(
            [](CShaderErrorDialog& cDialog)
            {
                QWidget* pFocus = cDialog.focusWidget();
                QTest::keyClick(pFocus != nullptr ? pFocus : &cDialog, Qt::Key_Escape);
            });
        EXPECT_EQ(2, ReportShaderError("Failed to link render mode [Mode.fx]", ""));
        EXPECT_TRUE(cDriver.Acted());
    }
    EXPECT_TRUE(cApp.Messages().empty());
}

// The command line's services leave failures on the console, and so does the window once its services
// are gone.
TEST(InstallServicesGl, WithoutTheWindowsServicesShaderFailuresGoToTheConsole)
{
    CInteractiveSysApp cApp;
    {
        const std::unique_ptr<CInstalledServices> pServices = InstallServices(false, NoTreeWindow);
        EXPECT_EQ(1, ReportShaderError("Failed to compile vertex shader", "x"));
    }
    {
        QWidget cMainWindow;
        const std::unique_ptr<CInstalledServices> pServices =
            InstallServices(true, NoTreeWindow, &cMainWindow);
    }
    EXPECT_EQ(1, ReportShaderError("Failed to read [fs.fx]", ""));
    EXPECT_EQ((std::vector<std::string>{"Failed to compile vertex shader\n", "Failed to read [fs.fx]\n"}),
              cApp.Messages());
}

// As a person meets a broken shader file: a stray character in line 12 of fs.fx of the installation
// shows "Shader Error" over the main window with that line selected and in view (the dialog shows the
// program's whole source, fs.fx with its includes put in, so the line has the compiler's number there);
// the person repairs the file and presses Retry, the loads answer 0, and the view draws the lit triangle
// of the reference.
TEST(InstallServicesGl, ABrokenShaderLineIsShownAndRetryAfterTheRepairDrawsTheLitTriangle)
{
    CInteractiveSysApp cApp;
    dvtest::GlWindowHost cHost(96, 96);
    ASSERT_TRUE(cHost.IsValid()) << cHost.Error();
    cHost.MakeCurrent();
    const CShaderConstants cSaved = g_cShaderConstants;
    dvtest::ShaderTestInstallation cInstall(cApp);
    ASSERT_NO_FATAL_FAILURE(cInstall.SetPickLine(true));
    QWidget cMainWindow;
    const std::unique_ptr<CInstalledServices> pServices = InstallServices(true, NoTreeWindow, &cMainWindow);

    const std::string strMode = "_____Standard.fx";
    CShader cDepth;
    CShader cLit;
    QString strTitle;
    QString strSelected;
    int nLine = 0;
    int nNamedLine = -1;
    bool bInView = false;
    {
        dvtest::ModalDialogDriver<CShaderErrorDialog> cDriver(
            [&](CShaderErrorDialog& cDialog)
            {
                strTitle = cDialog.windowTitle();
                const CCodeEdit* pSource = cDialog.findChild<CCodeEdit*>("m_pDetails");
                if (pSource != nullptr)
                {
                    nLine = pSource->textCursor().blockNumber() + 1;
                    if (const QLabel* pError = cDialog.findChild<QLabel*>("m_pError"))
                        nNamedLine = CShaderErrorDialog::FailingLine(pError->text());
                    strSelected = pSource->textCursor().selectedText();
                    bInView = pSource->viewport()->rect().contains(pSource->cursorRect().center());
                }
                cInstall.SetPickLine(false);
                cInstall.Touch("standard_shaders/fs.fx");
                QTest::mouseClick(
                    cDialog.findChild<QDialogButtonBox*>("buttonBox")->button(QDialogButtonBox::Retry),
                    Qt::LeftButton);
            });
        EXPECT_EQ(LoadShaderSeries(
                      {[&](bool bReport) {
                           return cDepth.Load(strMode, "#define TREE_GEOM_BRANCH\n#define SHADER_DEPTH\n",
                                              bReport);
                       },
                       [&](bool bReport) {
                           return cLit.Load(strMode, "#define TREE_GEOM_BRANCH\n#define SHADER_RENDER_MODE\n",
                                            bReport);
                       }}),
                  0);
        EXPECT_TRUE(cDriver.Acted());
    }
    EXPECT_EQ(strTitle, "Shader Error");
    EXPECT_EQ(nLine, nNamedLine);
    EXPECT_EQ(strSelected.trimmed(), "@    gl_FragColor = v_vPickColor;");
    EXPECT_TRUE(bInView);
    EXPECT_TRUE(cDepth.IsValid());
    ASSERT_TRUE(cLit.IsValid());

    cHost.MakeCurrent();
    GLuint uiWhite = 0;
    glGenTextures(1, &uiWhite);
    glBindTexture(GL_TEXTURE_2D, uiWhite);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    const unsigned char aucWhite[4] = {255, 255, 255, 255};
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, aucWhite);
    const QImage cImage = dvtest::DrawThroughProgram(
        cHost, uiWhite, GL_TRIANGLES, dvtest::LitTriangle(), [&] { return cLit.Bind(); },
        [] { CShader::UnBind(); });
    EXPECT_TRUE(dvtest::GlReferenceImage("standard_shaders/lit_triangle", 2, 0).Matches(cImage))
        << cHost.Error();
    cHost.MakeCurrent();
    glDeleteTextures(1, &uiWhite);
    CShader::FlushCache(false);
    g_cShaderConstants = cSaved;
}

// As a new user meets the render modes: the sample opened in a shown view draws lit and shaded in the
// standard mode; choosing "Normal" and then "AO" (as the tree window's render-mode list does: the
// mode's name stored and the shaders reloaded) shows the normals and the occlusion; a render-mode file
// broken and chosen shows "Shader Error" with its failing line selected; the file repaired and Retry
// pressed, the view shows the mode.
TEST(InstallServicesGl, ANewUserChoosesRenderModesAndRepairsABrokenOne)
{
    CInteractiveSysApp cApp;
    dvtest::GlWindowHost cHost(dvtest::c_nSampleViewSize, dvtest::c_nSampleViewSize);
    ASSERT_TRUE(cHost.IsValid()) << cHost.Error();
    cHost.MakeCurrent();
    const CShaderConstants cSaved = g_cShaderConstants;
    dvtest::ShaderTestInstallation cInstall(cApp);
    QWidget cMainWindow;
    const std::unique_ptr<CInstalledServices> pServices = InstallServices(true, NoTreeWindow, &cMainWindow);
    std::unique_ptr<CTreeDocument> pDocument = dvtest::LoadSampleTree(
        dvtest::DataSourceFolder() + "/samples/sample_tree.dvm", [&] { cHost.MakeCurrent(); });
    ASSERT_TRUE(pDocument);
    CTreeModel& cModel = pDocument->GetModel();
    const auto fnChoose = [&](const std::string& strMode)
    {
        cHost.MakeCurrent();
        cModel.SetRenderMode(strMode);
        cModel.m_bShadersNeedLoading = true;
        cModel.LoadShaders();
        return cHost.Draw([&] { dvtest::PaintSampleTree(cModel); });
    };

    // A new document's empty mode becomes the installation's first: the standard one (no view has handed
    // the scene's ambient light on here).
    cHost.MakeCurrent();
    cModel.LoadShaders();
    EXPECT_EQ(cModel.GetRenderMode(), "_____Standard.fx");
    const QImage cStandard = cHost.Draw([&] { dvtest::PaintSampleTree(cModel); });
    EXPECT_TRUE(dvtest::GlReferenceImage("render_modes/sample_standard_no_ambient", 3, 0).Matches(cStandard));
    EXPECT_TRUE(dvtest::GlReferenceImage("render_modes/sample_normal", 3, 0)
                    .Matches(fnChoose("_Material/___Normal.fx")));
    EXPECT_TRUE(dvtest::GlReferenceImage("render_modes/sample_ao", 3, 0).Matches(fnChoose("___AO.fx")));

    // A stray character in line 3 of the normal mode.
    const std::string strNormal = "render_modes/_Material/___Normal.fx";
    std::string strText = dvtest::ReadFile(cInstall.File(strNormal));
    std::size_t uiAt = 0;
    for (int i = 1; i < 3; ++i)
        uiAt = strText.find('\n', uiAt) + 1;
    const std::string strRepaired = strText;
    strText.insert(uiAt, "@");
    cInstall.Write(strNormal, strText);
    QString strTitle;
    QString strSelected;
    QImage cNormal;
    {
        dvtest::ModalDialogDriver<CShaderErrorDialog> cDriver(
            [&](CShaderErrorDialog& cDialog)
            {
                strTitle = cDialog.windowTitle();
                if (const CCodeEdit* pSource = cDialog.findChild<CCodeEdit*>("m_pDetails"))
                    strSelected = pSource->textCursor().selectedText();
                cInstall.Write(strNormal, strRepaired);
                cInstall.Touch(strNormal);
                QTest::mouseClick(
                    cDialog.findChild<QDialogButtonBox*>("buttonBox")->button(QDialogButtonBox::Retry),
                    Qt::LeftButton);
            });
        cNormal = fnChoose("_Material/___Normal.fx");
        EXPECT_TRUE(cDriver.Acted());
    }
    EXPECT_EQ(strTitle, "Shader Error");
    EXPECT_TRUE(strSelected.trimmed().startsWith("@")) << strSelected.toStdString();
    EXPECT_TRUE(dvtest::GlReferenceImage("render_modes/sample_normal", 3, 0).Matches(cNormal));
    EXPECT_TRUE(cApp.FatalEnds().empty());

    cHost.MakeCurrent();
    pDocument.reset();
    CShader::FlushCache(false);
    g_cShaderConstants = cSaved;
}
