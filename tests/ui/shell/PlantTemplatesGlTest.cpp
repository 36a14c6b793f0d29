// The shipped plants open in the program's window as a new user opens them: each template of
// tree_templates/ computes, its textures load and its view matches the reference picture (looked at: the
// plant is recognisable in it), and the console holds no error or warning.
#include "ui/shell/MainWindow.h"

#include "ui/shell/CConsoleView.h"

#include "ui/treewindow/CTreeWindow.h"
#include "ui/treewindow/CTreeWindowImageDraw.h"
#include "ui/view/CDisplaySystemWidget.h"

#include "assets/CAssets.h"
#include "model/tree/CTreeModel.h"
#include "render/draw/CRenderModeImageRenderer.h"

#include "tests/support/GlReferenceImage.h"
#include "tests/support/ShippedPlants.h"
#include "tests/ui/shell/MainWindowTestFixture.h"

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <QString>
#include <QTextEdit>

#include <gtest/gtest.h>

#include <iterator>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

namespace
{
struct SPlantTemplate
{
    const char* m_szForm;
    dvtest::SShippedPlant m_sPlant;

    // The template's path below tree_templates/, without ".dvm" ("Games/Broadleaf"), and its reference's
    // name ("games_broadleaf").
    std::string Template() const { return std::string(m_szForm) + "/" + m_sPlant.m_szTitle; }
    std::string Reference() const
    {
        const QString strForm = QString::fromLatin1(m_szForm).toLower();
        return strForm.toStdString() + "_" + m_sPlant.m_szStem;
    }
};

void PrintTo(const SPlantTemplate& sTemplate, std::ostream* pStream)
{
    *pStream << sTemplate.Template();
}

std::vector<SPlantTemplate> ShippedTemplates()
{
    std::vector<SPlantTemplate> vTemplates;
    for (const dvtest::SShippedPlant& sPlant : dvtest::c_aShippedPlants)
        for (const char* szForm : dvtest::c_aPlantForms)
            vTemplates.push_back({szForm, sPlant});
    return vTemplates;
}

// Opens shipped templates in the program's window as a new user does.
class ShippedPlantWindow : public dvtest::MainWindowTest
{
protected:
    // A new main window with the template ("Games/Broadleaf") open and its tree computed and drawn.
    void Open(const std::string& strTemplate, std::unique_ptr<MainWindow>& pWindow, CTreeWindow*& pTree)
    {
        pWindow = std::make_unique<MainWindow>(true, false);
        QApplication::setActiveWindow(pWindow.get());
        ASSERT_TRUE(QTest::qWaitForWindowExposed(pWindow.get()));
        const std::string strPath = pWindow->GetExePath() + "/../tree_templates/" + strTemplate + ".dvm";
        ASSERT_TRUE(pWindow->LoadFile(QString::fromStdString(strPath), false, false)) << strPath;
        pTree = pWindow->GetActiveTreeWindow(false);
        ASSERT_NE(nullptr, pTree);
        ASSERT_NE(nullptr, pTree->GetViewWidget());
        ASSERT_TRUE(WaitForTheTree(*pTree, true, 60000));
    }
};

class PlantTemplates : public ShippedPlantWindow, public testing::WithParamInterface<SPlantTemplate>
{
};

// The image renderer's progress: messages kept, never stopped.
class CKeptMessages : public CRenderModeImageProgress
{
public:
    void Start(const std::string&) override {}
    bool Update(const std::string&) override { return true; }
    void Stop() override {}
    void Message(const std::string& strLine) override { m_vMessages.push_back(strLine); }

    std::vector<std::string> m_vMessages;
};
} // namespace

TEST_P(PlantTemplates, OpenWithTheirTexturesAndLookLikeTheirPlant)
{
    std::unique_ptr<MainWindow> pWindow;
    CTreeWindow* pTree = nullptr;
    ASSERT_NO_FATAL_FAILURE(Open(GetParam().Template(), pWindow, pTree));

    // Every material with a colour map has it in its texture.
    int nTextured = 0;
    for (const CAssets::SMaterial& sMaterial : pTree->GetModel().GetAssets()->Materials())
    {
        if (sMaterial.m_aMaps[MAP_COLOR].m_strTexFilename.empty())
            continue;
        ++nTextured;
        EXPECT_NE(0u, sMaterial.m_aTextures[GL_TEXTURES_COLOR_OPACITY].m_uiTexture) << sMaterial.m_strName;
    }
    EXPECT_GE(nTextured, 2);
    EXPECT_TRUE(
        dvtest::GlReferenceImage("shell/plants/" + GetParam().Reference(), 2, 400).Matches(Grab(*pTree)));
    const std::string strConsole = pWindow->textOutput->toPlainText().toStdString();
    EXPECT_EQ(strConsole.find("<error>"), std::string::npos) << strConsole;
    EXPECT_EQ(strConsole.find("<warning>"), std::string::npos) << strConsole;
}

INSTANTIATE_TEST_SUITE_P(Shipped, PlantTemplates, testing::ValuesIn(ShippedTemplates()));

// The Games form of every plant drawn by the program's image renderer from its window (the view's
// render mode, ground and shadows, no overlay) and put side by side: the picture of the README
// (tests/data/reference/shell/plants/side_by_side.png; looked at: broadleaf, conifer, palm, shrub, fern
// and birch from left to right).
TEST_F(ShippedPlantWindow, TheGamesPlantsSideBySideMatchTheReadmePicture)
{
    constexpr int c_nWidth = 320;
    constexpr int c_nHeight = 480;
    const int nPlants = static_cast<int>(std::size(dvtest::c_aShippedPlants));
    QImage cSideBySide(c_nWidth * nPlants, c_nHeight, QImage::Format_RGB32);
    cSideBySide.fill(Qt::white);
    QPainter cPainter(&cSideBySide);
    for (int i = 0; i < nPlants; ++i)
    {
        SCOPED_TRACE(dvtest::c_aShippedPlants[i].m_szTitle);
        std::unique_ptr<MainWindow> pWindow;
        CTreeWindow* pTree = nullptr;
        ASSERT_NO_FATAL_FAILURE(
            Open(std::string("Games/") + dvtest::c_aShippedPlants[i].m_szTitle, pWindow, pTree));
        ASSERT_TRUE(Settle(*pTree));
        SRenderModeImageSettings sSettings;
        sSettings.m_nWidth = c_nWidth;
        sSettings.m_nHeight = c_nHeight;
        sSettings.m_vImages.emplace_back();
        CTreeWindowImageDraw cDraw(*pTree);
        CKeptMessages cMessages;
        QImage cPlant;
        ASSERT_TRUE(
            CRenderModeImageRenderer::Render(sSettings, "plant.png", &cPlant, false, cDraw, cMessages))
            << (cMessages.m_vMessages.empty() ? "" : cMessages.m_vMessages.front());
        ASSERT_EQ(cPlant.size(), QSize(c_nWidth, c_nHeight));
        cPainter.drawImage(i * c_nWidth, 0, cPlant.mirrored());
    }
    cPainter.end();
    EXPECT_TRUE(dvtest::GlReferenceImage("shell/plants/side_by_side", 2, 400).Matches(cSideBySide));
}
