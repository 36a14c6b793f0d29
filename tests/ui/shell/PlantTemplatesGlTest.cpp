// The shipped plants open in the program's window as a new user opens them: each template of
// tree_templates/ computes, its textures load and its view matches the reference picture (looked at: the
// plant is recognisable in it), and the console holds no error or warning.
#include "ui/shell/MainWindow.h"

#include "ui/shell/CConsoleView.h"

#include "ui/treewindow/CTreeWindow.h"
#include "ui/view/CDisplaySystemWidget.h"

#include "assets/CAssets.h"
#include "framework/OrlProperty.h"
#include "model/tree/CTreeModel.h"

#include "tests/support/GlReferenceImage.h"
#include "tests/support/ShippedPlants.h"
#include "tests/ui/shell/MainWindowTestFixture.h"

#include <QApplication>
#include <QImage>
#include <QString>
#include <QTextEdit>

#include <gtest/gtest.h>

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

// The software rasteriser under test takes minutes a frame to filter the leaf pictures anisotropically
// (the window's default, x16), so the plants are viewed with plain filtering.
void ViewWithPlainFiltering(CTreeWindow& cTree)
{
    cTree.GetSetting(CTreeWindow::PROP_ANISOTROPIC)->SetAsInt(0);
}

class PlantTemplates : public dvtest::MainWindowTest, public testing::WithParamInterface<SPlantTemplate>
{
};
} // namespace

TEST_P(PlantTemplates, OpenWithTheirTexturesAndLookLikeTheirPlant)
{
    auto pWindow = std::make_unique<MainWindow>(true, false);
    QApplication::setActiveWindow(pWindow.get());
    ASSERT_TRUE(QTest::qWaitForWindowExposed(pWindow.get()));
    const std::string strPath =
        pWindow->GetExePath() + "/../tree_templates/" + GetParam().Template() + ".dvm";
    ASSERT_TRUE(pWindow->LoadFile(QString::fromStdString(strPath), false, false)) << strPath;
    CTreeWindow* pTree = pWindow->GetActiveTreeWindow(false);
    ASSERT_NE(nullptr, pTree);
    ASSERT_NE(nullptr, pTree->GetViewWidget());
    ViewWithPlainFiltering(*pTree);
    ASSERT_TRUE(WaitForTheTree(*pTree, true, 60000));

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
