#include "ui/shell/InstallServices.h"

#include "ui/dialogs/CShaderErrorDialog.h"

#include "render/display/ShaderErrorReporter.h"

#include "tests/support/TestSysApp.h"
#include "tests/ui/dialogs/ModalDialogDriver.h"

#include <QDialogButtonBox>
#include <QPushButton>
#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
// Application services of a run with a user interface, published while it lives.
class CInteractiveSysApp : public dvtest::TestSysApp
{
public:
    CInteractiveSysApp() : m_pPrevious(OrlSysApp::m_pOrlSysApp) { OrlSysApp::m_pOrlSysApp = this; }
    ~CInteractiveSysApp() override { OrlSysApp::m_pOrlSysApp = m_pPrevious; }
    CInteractiveSysApp(const CInteractiveSysApp&) = delete;
    CInteractiveSysApp& operator=(const CInteractiveSysApp&) = delete;

    bool IsGuiSuppressed() const override { return false; }

private:
    OrlSysApp* m_pPrevious;
};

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
