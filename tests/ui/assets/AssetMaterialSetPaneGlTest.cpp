// The material-set pane in the program's window: a set shown from outside brings the pane to the front
// of its tab group with that set, and a member's preview button shows the member in the material pane.

#include "tests/ui/assets/AssetPaneTestSupport.h"
#include "tests/ui/shell/MainWindowTestFixture.h"

#include "ui/assets/AssetMaterialSetPaneForm.h"
#include "ui/assets/CAssetMaterialPane.h"
#include "ui/assets/CAssetMaterialSetPane.h"
#include "ui/widgets/CDoubleSpinBox.h"

#include "tests/support/TempDir.h"
#include "tests/support/WaitUntil.h"
#include "tests/support/WindowActivation.h"

#include <QBuffer>
#include <QGroupBox>
#include <QImage>
#include <QPushButton>
#include <QTabBar>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace
{
class AssetMaterialSetPaneWindow : public dvtest::SampleWindowTest
{
protected:
    CAssets& Assets() { return *m_pTree->GetModel().GetAssets(); }
};
} // namespace

TEST_F(AssetMaterialSetPaneWindow, ASetShownFromOutsideComesToTheFrontWithThatSet)
{
    const std::vector<int> vIds =
        dvtest::AddMaterialRecords(m_pTree->GetModel(), {"Bark", "*Spring", "*Autumn"});
    const int nBark = vIds[0];
    const int nAutumn = vIds[2];
    Assets().FindMaterial(nAutumn)->m_vChildren = {{nBark, 1.0f}};
    m_pWindow->RepopulateAssetBars();
    CAssetMaterialSetPane& cSets = *m_pWindow->GetMaterialSetPane();
    int nMaterialsTab = -1;
    QTabBar* pTabs = dvtest::DockTabs(*m_pWindow, "Materials", nMaterialsTab);
    ASSERT_NE(nullptr, pTabs);
    // The material pane in front first, as a click on its tab puts it.
    QTest::mouseClick(pTabs, Qt::LeftButton, Qt::NoModifier, pTabs->tabRect(nMaterialsTab).center());
    ASSERT_TRUE(dvtest::WaitUntil([&]() { return cSets.visibleRegion().isEmpty(); }));
    EXPECT_EQ("Spring", cSets.GetNameCombo()->currentText().toStdString());

    m_pWindow->EnsureAssetShowing(MainWindow::ASSET_MATERIAL, nAutumn, false);
    EXPECT_TRUE(dvtest::WaitUntil([&]() { return !cSets.visibleRegion().isEmpty(); }));
    EXPECT_EQ("Material Sets", pTabs->tabText(pTabs->currentIndex()).toStdString());
    EXPECT_EQ("Autumn", cSets.GetNameCombo()->currentText().toStdString());
    EXPECT_EQ(nAutumn, Assets().Materials()[static_cast<size_t>(cSets.GetCurrentSet())].m_nId);
    ASSERT_EQ(1u, cSets.GetChildren().size());

    // The member's preview button: the material pane comes to the front with the member.
    QTest::mouseClick(cSets.GetChildren()[0]->Form().m_pPreview, Qt::LeftButton);
    CAssetMaterialPane& cMaterials = *m_pWindow->GetMaterialPane();
    EXPECT_TRUE(dvtest::WaitUntil([&]() { return !cMaterials.visibleRegion().isEmpty(); }));
    EXPECT_EQ("Bark", cMaterials.GetNameCombo()->currentText().toStdString());
}

TEST_F(AssetMaterialSetPaneWindow, TheSetBarRefillShowsAMembersNewPreviewPicture)
{
    const std::vector<int> vIds = dvtest::AddMaterialRecords(m_pTree->GetModel(), {"Bark", "*Set"});
    Assets().FindMaterial(vIds[1])->m_vChildren = {{vIds[0], 1.0f}};
    m_pWindow->RepopulateAssetBars();
    CAssetMaterialSetPane& cSets = *m_pWindow->GetMaterialSetPane();
    ASSERT_EQ(1u, cSets.GetChildren().size());
    QPushButton* pPreview = cSets.GetChildren()[0]->Form().m_pPreview;
    EXPECT_TRUE(pPreview->icon().isNull());

    // A picture stored as the material pane stores it after rendering.
    QImage cPicture(50, 50, QImage::Format_RGB32);
    cPicture.fill(Qt::darkRed);
    QByteArray aBytes;
    QBuffer cBuffer(&aBytes);
    cBuffer.open(QIODevice::WriteOnly);
    ASSERT_TRUE(cPicture.save(&cBuffer, "PNG", 10));
    Assets().FindMaterial(vIds[0])->m_vPreview.assign(aBytes.begin(), aBytes.end());
    m_pWindow->RepopulateMaterialSetBar();
    ASSERT_EQ(1u, cSets.GetChildren().size());
    ASSERT_FALSE(pPreview->icon().isNull());
    const QImage cShown = pPreview->icon().pixmap(50, 50).toImage();
    EXPECT_EQ(QColor(Qt::darkRed).rgb(), cShown.pixel(25, 25));
}

// A picture the material pane renders after an edit (a gloss value typed and taken with Return) reaches
// the row of every set that has the material as a member.
TEST_F(AssetMaterialSetPaneWindow, APictureTheMaterialPaneRendersReachesTheSetRows)
{
    dvtest::TempDir cDir;
    ASSERT_TRUE(
        ImportMaterialFromTexture(*m_pWindow, "plants/bark_furrowed.png", cDir.Path(), "bark_Color.png"));
    int nBark = -1;
    for (const CAssets::SMaterial& sMaterial : Assets().Materials())
        if (sMaterial.m_strName == "bark")
            nBark = sMaterial.m_nId;
    ASSERT_NE(-1, nBark);
    const std::vector<int> vIds = dvtest::AddMaterialRecords(m_pTree->GetModel(), {"*Set"});
    Assets().FindMaterial(vIds[0])->m_vChildren = {{nBark, 1.0f}};
    Assets().FindMaterial(nBark)->m_vPreview.clear();
    m_pWindow->RepopulateAssetBars();
    CAssetMaterialSetPane& cSets = *m_pWindow->GetMaterialSetPane();
    ASSERT_EQ(1u, cSets.GetChildren().size());
    EXPECT_TRUE(cSets.GetChildren()[0]->Form().m_pPreview->icon().isNull());

    // The material pane on its own, showing the bark with its texture loaded.
    CAssetMaterialPane& cMaterials = *m_pWindow->GetMaterialPane();
    cMaterials.setFloating(true);
    cMaterials.move(760, 40);
    cMaterials.resize(446, 613);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&cMaterials));
    m_pWindow->EnsureAssetShowing(MainWindow::ASSET_MATERIAL, nBark, false);
    ASSERT_TRUE(dvtest::WaitUntil(
        [&]()
        {
            cMaterials.RedrawPreview();
            return cMaterials.GetNameCombo()->currentText() == "bark" &&
                   Assets().FindMaterial(nBark)->m_aMaps[MAP_COLOR].m_vecTexSize.x > 0.0f;
        },
        20000));
    auto* pGloss = cMaterials.GetMapBox(MAP_GLOSS)->findChild<CDoubleSpinBox*>("MapNumber");
    ASSERT_NE(nullptr, pGloss);
    ASSERT_TRUE(dvtest::ActivateAndWait(cMaterials));
    QTest::mouseClick(pGloss, Qt::LeftButton);
    pGloss->selectAll();
    QTest::keyClicks(pGloss, "0.25");
    QTest::keyClick(pGloss, Qt::Key_Return);
    ASSERT_FALSE(Assets().FindMaterial(nBark)->m_vPreview.empty());
    EXPECT_TRUE(dvtest::WaitUntil(
        [&]() {
            return cSets.GetChildren().size() == 1 &&
                   !cSets.GetChildren()[0]->Form().m_pPreview->icon().isNull();
        },
        20000));
}
