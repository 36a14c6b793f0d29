// Tools > Compile tree... in the program's own window, against a stand-in for the outside compiler: a
// small shell script that reads the settings file it is given and writes a picture and a model file into
// "<output folder>/<atlas>/". Its results land beside the document (the picture read back by FreeImage),
// also for a document named with quotes and "&"; a missing tool and an exit status of 3 are told on the
// console and copy nothing, and so does a run stopped with the progress dialog's Cancel; the temporary
// folder is gone afterwards on every path.
#include "ui/shell/CConsoleView.h"
#include "ui/shell/MainWindow.h"
#include "ui/treewindow/CTreeWindow.h"
#include "ui/widgets/CExportProgressDialog.h"

#include "tests/support/ModalDialogDriver.h"
#include "tests/support/TempDir.h"
#include "tests/ui/shell/MainWindowTestFixture.h"

#include <QAction>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QPushButton>

#include <FreeImage.h>
#include <gtest/gtest.h>

#include <memory>
#include <sstream>
#include <string>

namespace
{
// The stand-in: checks its arguments, records them and the output folder in strRecord, writes a 1 x 1
// blue 32-bit picture and a model file into the atlas folder and a link to the settings file named as a
// picture (which is no result), then ends with strEnd.
std::string StandIn(const std::string& strRecord, const std::string& strEnd)
{
    return "#!/bin/sh\n"
           "[ \"$1\" = \"-compile\" ] && [ \"$#\" = 2 ] || exit 2\n"
           "out=$(sed -n 's/.*Name=\"General:Output directory\" Value=\"\\*\\([^\"]*\\)\".*/\\1/p' \"$2\")\n"
           "atlas=$(sed -n 's/.*<Atlas Name=\"\\([^\"]*\\)\">.*/\\1/p' \"$2\" | "
           "sed 's/&quot;/\"/g; s/&lt;/</g; s/&gt;/>/g; s/&amp;/\\&/g')\n"
           "printf '%s\\n%s\\n%s\\n' \"$2\" \"$out\" \"$atlas\" > '" +
           strRecord +
           "'\n"
           "mkdir -p \"$out$atlas\" || exit 4\n"
           "printf "
           "'\\000\\000\\002\\000\\000\\000\\000\\000\\000\\000\\000\\000\\001\\000\\001\\000\\040\\010"
           "\\377\\000\\000\\377' > \"$out$atlas/tree_Diffuse.tga\"\n"
           "printf 'compiled' > \"$out$atlas/tree.dvr\"\n"
           "ln -s \"$2\" \"$out$atlas/linked.tga\"\n" +
           strEnd + "\n";
}

class CompileTreeInTheWindow : public dvtest::MainWindowTest
{
protected:
    // The sample copied into the test's folder under strName, opened in a new main window.
    void OpenCopy(const std::string& strName)
    {
        m_pWindow = std::make_unique<MainWindow>(true, false);
        QApplication::setActiveWindow(m_pWindow.get());
        ASSERT_TRUE(QTest::qWaitForWindowExposed(m_pWindow.get()));
        m_strDocument = m_cDir.File(strName);
        ASSERT_TRUE(
            QFile::copy(QString::fromStdString(m_pWindow->GetExePath() + "/../samples/sample_tree.dvm"),
                        QString::fromStdString(m_strDocument)));
        ASSERT_TRUE(m_pWindow->LoadFile(QString::fromStdString(m_strDocument), false, false));
        ASSERT_NE(nullptr, m_pWindow->GetActiveTreeWindow(false));
    }

    void UseStandIn(const std::string& strEnd)
    {
        const std::string strTool = m_cDir.WriteFile("compiler " + std::to_string(++m_nTools),
                                                     StandIn(m_cDir.File("record"), strEnd));
        QFile::setPermissions(QString::fromStdString(strTool),
                              QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        m_pWindow->SetCompilerToolPath(strTool);
    }

    // Tools > Compile tree... with the mouse; the console's text afterwards.
    std::string Compile()
    {
        m_pWindow->UpdateMenuStates();
        EXPECT_TRUE(m_pWindow->actionCompile_tree->isEnabled());
        dvtest::ChooseFromMenu(*m_pWindow, m_pWindow->menuTools, m_pWindow->actionCompile_tree);
        m_pWindow->textOutput->ShowEverything();
        return m_pWindow->textOutput->toPlainText().toStdString();
    }

    // The output folder that the stand-in was given, which must be gone.
    void ExpectTheTemporaryFolderGone()
    {
        std::istringstream cRecord(dvtest::ReadFile(m_cDir.File("record")));
        std::string strSettings;
        std::string strOut;
        std::getline(cRecord, strSettings);
        std::getline(cRecord, strOut);
        ASSERT_FALSE(strOut.empty());
        EXPECT_EQ(strOut + "temp.dvs", strSettings);
        EXPECT_EQ('}', strOut.at(strOut.size() - 2)) << strOut;
        EXPECT_FALSE(QFileInfo::exists(QString::fromStdString(strOut))) << strOut;
    }

    dvtest::TempDir m_cDir;
    std::string m_strDocument;
    std::unique_ptr<MainWindow> m_pWindow;
    int m_nTools = 0;
};
} // namespace

TEST_F(CompileTreeInTheWindow, TheResultsLandBesideTheDocumentAlsoForAQuotedNameWithAnAmpersand)
{
    for (const std::string strName : {"oak.young.dvm", "oak \"quoted\" & co.dvm"})
    {
        SCOPED_TRACE(strName);
        ASSERT_NO_FATAL_FAILURE(OpenCopy(strName));
        UseStandIn("exit 0");
        // An older result is replaced.
        m_cDir.WriteFile("tree.dvr", "old");
        const std::string strConsole = Compile();
        EXPECT_NE(std::string::npos, strConsole.find("2 of 2 files copied")) << strConsole;
        EXPECT_EQ("compiled", dvtest::ReadFile(m_cDir.File("tree.dvr")));
        EXPECT_FALSE(QFileInfo::exists(QString::fromStdString(m_cDir.File("linked.tga"))));
        const std::string strPicture = m_cDir.File("tree_Diffuse.tga");
        FIBITMAP* pPicture = FreeImage_Load(FIF_TARGA, strPicture.c_str());
        ASSERT_NE(nullptr, pPicture);
        EXPECT_EQ(1u, FreeImage_GetWidth(pPicture));
        EXPECT_EQ(1u, FreeImage_GetHeight(pPicture));
        RGBQUAD sColour{};
        EXPECT_TRUE(FreeImage_GetPixelColor(pPicture, 0, 0, &sColour));
        EXPECT_EQ(255, sColour.rgbBlue);
        EXPECT_EQ(0, sColour.rgbRed);
        FreeImage_Unload(pPicture);
        // The atlas the stand-in read back from the settings file is the document's own name.
        std::istringstream cRecord(dvtest::ReadFile(m_cDir.File("record")));
        std::string strLine;
        std::getline(cRecord, strLine);
        std::getline(cRecord, strLine);
        std::getline(cRecord, strLine);
        EXPECT_EQ(strName.substr(0, strName.find('.')) + "_Atlas", strLine);
        ExpectTheTemporaryFolderGone();
        m_pWindow.reset();
        QFile::remove(QString::fromStdString(m_strDocument));
    }
}

TEST_F(CompileTreeInTheWindow, AFailedRunIsToldAndCopiesNothing)
{
    ASSERT_NO_FATAL_FAILURE(OpenCopy("tree.dvm"));
    const std::string strDocument = dvtest::ReadFile(m_strDocument);
    m_cDir.WriteFile("tree.dvr", "old");

    m_pWindow->SetCompilerToolPath(m_cDir.File("no such compiler"));
    std::string strConsole = Compile();
    EXPECT_NE(std::string::npos, strConsole.find("the compiler \"" + m_cDir.File("no such compiler") +
                                                 "\" is missing or cannot be run"))
        << strConsole;

    UseStandIn("exit 3");
    strConsole = Compile();
    EXPECT_NE(std::string::npos, strConsole.find("failed with exit code 3")) << strConsole;
    EXPECT_NE(std::string::npos, strConsole.find("was not compiled; nothing was copied")) << strConsole;
    ExpectTheTemporaryFolderGone();

    EXPECT_EQ("old", dvtest::ReadFile(m_cDir.File("tree.dvr")));
    EXPECT_FALSE(QFileInfo::exists(QString::fromStdString(m_cDir.File("tree_Diffuse.tga"))));
    EXPECT_EQ(strDocument, dvtest::ReadFile(m_strDocument));
}

TEST_F(CompileTreeInTheWindow, ADocumentWhoseFileIsGoneIsToldAndNotCreated)
{
    ASSERT_NO_FATAL_FAILURE(OpenCopy("tree.dvm"));
    UseStandIn("exit 0");
    ASSERT_TRUE(QFile::remove(QString::fromStdString(m_strDocument)));
    const std::string strConsole = Compile();
    EXPECT_NE(std::string::npos, strConsole.find("is not saved as a file")) << strConsole;
    EXPECT_FALSE(QFileInfo::exists(QString::fromStdString(m_strDocument)));
    EXPECT_FALSE(QFileInfo::exists(QString::fromStdString(m_cDir.File("record"))));
}

TEST_F(CompileTreeInTheWindow, CancelInTheProgressDialogStopsTheToolAndCopiesNothing)
{
    ASSERT_NO_FATAL_FAILURE(OpenCopy("tree.dvm"));
    // The results are written, but the tool never ends by itself.
    UseStandIn("exec sleep 120");
    dvtest::ModalDialogDriver<CExportProgressDialog> cDriver(
        [](CExportProgressDialog& cDialog)
        {
            EXPECT_EQ("Compiling Tree", cDialog.GetCurrentMessage());
            QTest::mouseClick(cDialog.findChild<QPushButton*>(), Qt::LeftButton);
        });
    QElapsedTimer cTimer;
    cTimer.start();
    const std::string strConsole = Compile();
    EXPECT_TRUE(cDriver.Acted());
    EXPECT_LT(cTimer.elapsed(), 60000);
    EXPECT_NE(std::string::npos, strConsole.find("The compile was cancelled")) << strConsole;
    EXPECT_FALSE(QFileInfo::exists(QString::fromStdString(m_cDir.File("tree.dvr"))));
    EXPECT_FALSE(QFileInfo::exists(QString::fromStdString(m_cDir.File("tree_Diffuse.tga"))));
    ExpectTheTemporaryFolderGone();
}
