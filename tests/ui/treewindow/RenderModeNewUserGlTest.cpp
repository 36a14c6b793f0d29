// A new user meets the render modes in the program's own window on the test display: the sample opens
// drawn lit and shaded in the standard mode; the right-click menu's "Render mode" list, walked with the
// keys, shows the normals ("Material", "Normal") and then the occlusion ("AO", computed by the window's
// first draw); a mode of the user's own folder with a broken line, chosen from the list, shows the
// "Shader Error" dialog with that line selected; the file repaired and Retry pressed, the view draws
// the mode.
#include "ui/shell/MainWindow.h"

#include "ui/dialogs/CShaderErrorDialog.h"
#include "ui/shell/CConsoleView.h"
#include "ui/treewindow/CTreeWindow.h"
#include "ui/view/CDisplaySystemWidget.h"
#include "ui/widgets/CCodeEdit.h"

#include "model/tree/CTreeModel.h"

#include "tests/support/GlReferenceImage.h"
#include "tests/support/ModalDialogDriver.h"
#include "tests/support/TempDir.h"
#include "tests/support/TestDisplay.h"
#include "tests/support/XTestInput.h"
#include "tests/ui/shell/MainWindowTestFixture.h"

#include <QApplication>
#include <QByteArray>
#include <QColor>
#include <QDialogButtonBox>
#include <QImage>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QTextEdit>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace
{
// The user's data location in a temporary folder while the object lives.
class CUserDataFolder
{
public:
    CUserDataFolder() : m_bHad(qEnvironmentVariableIsSet("XDG_DATA_HOME")), m_strOld(qgetenv("XDG_DATA_HOME"))
    {
        qputenv("XDG_DATA_HOME", QByteArray::fromStdString(m_cDir.Path()));
    }
    ~CUserDataFolder()
    {
        if (m_bHad)
            qputenv("XDG_DATA_HOME", m_strOld);
        else
            qunsetenv("XDG_DATA_HOME");
    }
    CUserDataFolder(const CUserDataFolder&) = delete;
    CUserDataFolder& operator=(const CUserDataFolder&) = delete;

private:
    dvtest::TempDir m_cDir;
    bool m_bHad;
    QByteArray m_strOld;
};

void WriteText(const std::string& strPath, const std::string& strText, int nSecondsAhead)
{
    std::filesystem::create_directories(std::filesystem::path(strPath).parent_path());
    std::ofstream(strPath, std::ios::binary) << strText;
    // Newer than any program built before, as an editor's save would be.
    std::filesystem::last_write_time(strPath, std::filesystem::file_time_type::clock::now() +
                                                  std::chrono::seconds(nSecondsAhead));
}

// The pixels of a frame that differ from an earlier one of the same view by more than 8 in a channel
// (what the test program leaves out not counted), and how many of them are not grey (two channels more
// than 2 apart).
struct SChangedPixels
{
    int m_nChanged = 0;
    int m_nColoured = 0;
};

SChangedPixels ChangedPixels(const QImage& cBefore, const QImage& cAfter)
{
    SChangedPixels sPixels;
    if (cBefore.size() != cAfter.size())
        return sPixels;
    const std::vector<QRect> vLeftOut = dvtest::GlReferenceImage::LeftOutRegionsOf(cBefore);
    for (int y = 0; y < cAfter.height(); ++y)
        for (int x = 0; x < cAfter.width(); ++x)
        {
            if (std::any_of(vLeftOut.begin(), vLeftOut.end(),
                            [&](const QRect& r) { return r.contains(x, y); }))
                continue;
            const QRgb uiBefore = cBefore.pixel(x, y);
            const QRgb uiAfter = cAfter.pixel(x, y);
            const int nChange = std::max({std::abs(qRed(uiBefore) - qRed(uiAfter)),
                                          std::abs(qGreen(uiBefore) - qGreen(uiAfter)),
                                          std::abs(qBlue(uiBefore) - qBlue(uiAfter))});
            if (nChange <= 8)
                continue;
            ++sPixels.m_nChanged;
            if (std::abs(qRed(uiAfter) - qGreen(uiAfter)) > 2 ||
                std::abs(qGreen(uiAfter) - qBlue(uiAfter)) > 2)
                ++sPixels.m_nColoured;
        }
    return sPixels;
}

class RenderModeNewUser : public dvtest::MainWindowTest
{
};
} // namespace

TEST_F(RenderModeNewUser, TheStandardNormalAndAoModesShowAndABrokenUserModeIsRepairedThroughTheDialog)
{
    dvtest::XTestPointer cPointer(dvtest::TestDisplay());
    ASSERT_TRUE(cPointer.IsOpen());
    CUserDataFolder cUserData;
    std::unique_ptr<MainWindow> pWindow;
    CTreeWindow* pTree = nullptr;
    OpenSampleWindow(pWindow, pTree);
    ASSERT_NE(nullptr, pTree);
    ASSERT_TRUE(Settle(*pTree));
    CTreeModel& cModel = pTree->GetModel();

    // The new document's mode is the installation's first, the standard one, lit and shaded.
    EXPECT_EQ("_____Standard.fx", cModel.GetRenderMode());
    const QImage cStandard = Grab(*pTree);
    EXPECT_TRUE(dvtest::GlReferenceImage("treewindow/render_mode_standard", 2, 60).Matches(cStandard));
    const std::string strConsole = pWindow->textOutput->toPlainText().toStdString();
    EXPECT_EQ(strConsole.find("<error>"), std::string::npos) << strConsole;

    // The normals, from the material modes' sub-menu.
    ASSERT_TRUE(ChooseFromRightClickMenu(cPointer, *pTree, {"Render mode", "Material", "Normal"}));
    EXPECT_EQ("_Material/___Normal.fx", cModel.GetRenderMode());
    ASSERT_TRUE(Settle(*pTree));
    EXPECT_TRUE(dvtest::GlReferenceImage("treewindow/render_mode_normal", 2, 60).Matches(Grab(*pTree)));

    // The occlusion, a top-level mode: the tree in grey, darker in the crotches and at the trunk's base,
    // the rest of the frame as the standard mode drew it.
    ASSERT_TRUE(ChooseFromRightClickMenu(cPointer, *pTree, {"Render mode", "AO"}));
    EXPECT_EQ("___AO.fx", cModel.GetRenderMode());
    ASSERT_TRUE(Settle(*pTree));
    const QImage cOcclusion = Grab(*pTree);
    EXPECT_TRUE(dvtest::GlReferenceImage("treewindow/render_mode_ao", 2, 60).Matches(cOcclusion));
    const SChangedPixels sOcclusion = ChangedPixels(cStandard, cOcclusion);
    EXPECT_GT(sOcclusion.m_nChanged, 20000);
    // The outline's pixels blend the grey with the background's blue: about one in twenty.
    EXPECT_LT(sOcclusion.m_nColoured, sOcclusion.m_nChanged / 10) << sOcclusion.m_nChanged << " changed";

    // The user's copy of the normal mode with a stray character in its third line.
    const std::string strShipped =
        CTreeWindow::ShippedRenderModeFolder().toStdString() + "_Material/___Normal.fx";
    const std::string strRepaired = dvtest::ReadFile(strShipped);
    ASSERT_FALSE(strRepaired.empty()) << strShipped;
    std::string strBroken = strRepaired;
    std::size_t uiAt = 0;
    for (int i = 1; i < 3; ++i)
        uiAt = strBroken.find('\n', uiAt) + 1;
    strBroken.insert(uiAt, "@");
    const std::string strUserMode = CTreeWindow::UserRenderModeFolder().toStdString() + "__My_Normal.fx";
    WriteText(strUserMode, strBroken, 5);

    QString strTitle;
    QString strSelected;
    int nSelectedLine = 0;
    int nNamedLine = -1;
    {
        dvtest::ModalDialogDriver<CShaderErrorDialog> cDriver(
            [&](CShaderErrorDialog& cDialog)
            {
                strTitle = cDialog.windowTitle();
                if (const CCodeEdit* pSource = cDialog.findChild<CCodeEdit*>("m_pDetails"))
                {
                    strSelected = pSource->textCursor().selectedText();
                    nSelectedLine = pSource->textCursor().blockNumber() + 1;
                }
                if (const QLabel* pError = cDialog.findChild<QLabel*>("m_pError"))
                    nNamedLine = CShaderErrorDialog::FailingLine(pError->text());
                // The person mends the file in an editor and presses Retry.
                WriteText(strUserMode, strRepaired, 10);
                QTest::mouseClick(
                    cDialog.findChild<QDialogButtonBox*>("buttonBox")->button(QDialogButtonBox::Retry),
                    Qt::LeftButton);
            });
        ASSERT_TRUE(ChooseFromRightClickMenu(cPointer, *pTree, {"Render mode", "My Normal"}));
        EXPECT_EQ("__My_Normal.fx", cModel.GetRenderMode());
        EXPECT_TRUE(QTest::qWaitFor([&]() { return cDriver.Acted(); }, dvtest::c_nDialogWaitMs));
    }
    EXPECT_EQ("Shader Error", strTitle);
    EXPECT_TRUE(strSelected.trimmed().startsWith("@")) << strSelected.toStdString();
    EXPECT_EQ(nNamedLine, nSelectedLine);
    ASSERT_TRUE(Settle(*pTree));
    // The repaired copy is the shipped mode's text: it draws the normals of the reference.
    EXPECT_TRUE(dvtest::GlReferenceImage("treewindow/render_mode_normal", 2, 60).Matches(Grab(*pTree)));

    EXPECT_TRUE(pWindow->close());
    QApplication::processEvents();
    pWindow.reset();
}
