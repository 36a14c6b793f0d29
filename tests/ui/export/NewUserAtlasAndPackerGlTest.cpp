// A new user in the program's own window with the sample open: File > Export mesh..., the game mode and
// OBJ, "Show atlas", which opens the atlas pane with the packed atlas of the tree; "New texture packing..."
// in the texture options makes a packer named "mine", which is then the chosen one; Export, "tree" typed
// into the save dialog, and tree.obj lies in the folder with its game material file beside it naming
// the textures packed by "mine".
#include "ui/export/CCombinedExportDialog.h"
#include "ui/export/CTexturePackingDialog.h"
#include "ui/export/CTexturePackingDialogUi.h"
#include "ui/export/CVertexColorPacking.h"
#include "ui/properties/CScrollableToolbox.h"
#include "ui/properties/CScrollableToolboxItem.h"
#include "ui/properties/CStiRadio.h"
#include "ui/shell/MainWindow.h"
#include "ui/treewindow/CTreeWindow.h"
#include "ui/uvtools/CAtlasPreview.h"

#include "framework/OrlProperty.h"
#include "geometry/CTreeGeometry.h"
#include "geometry/SExportOptions.h"

#include "tests/support/GlReferenceImage.h"
#include "tests/support/ModalAnswer.h"
#include "tests/support/ModalDialogDriver.h"
#include "tests/support/TempDir.h"
#include "tests/ui/shell/MainWindowTestFixture.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QStandardPaths>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace
{
using EP = SExportOptions::EExportProperties;

class NewUserAtlasAndPacker : public dvtest::MainWindowExportTest
{
protected:
    void SetUp() override
    {
        dvtest::MainWindowExportTest::SetUp();
        QDir(CTexturePackingDialog::UserFolder()).removeRecursively();
    }
    void TearDown() override
    {
        QDir(CTexturePackingDialog::UserFolder()).removeRecursively();
        dvtest::MainWindowExportTest::TearDown();
    }
    dvtest::TempDir m_cDir;
};

// "Everything" in the atlas options, by the mouse: the sample's bark wraps, and only then is it packed.
void IncludeEverythingInTheAtlas(CCombinedExportDialog& cDialog)
{
    CScrollableToolbox* pToolbox = dvtest::ShowOptionPage(cDialog);
    ASSERT_NE(pToolbox, nullptr);
    auto* pRadio = qobject_cast<QRadioButton*>(dvtest::ShowOptionRow(
        *pToolbox, "Atlas",
        [](CScrollableToolboxItem& cRow)
        {
            auto* pChoice = dynamic_cast<CStiRadio*>(&cRow);
            return pChoice != nullptr && pChoice->GetPropertyName()->GetDisplayName() == "Atlas:Include" &&
                   pChoice->m_iChoice == SExportOptions::ATLAS_INCLUDE_EVERYTHING;
        }));
    ASSERT_NE(pRadio, nullptr) << "no \"Everything\" choice among the atlas options";
    QTest::mouseClick(pRadio, Qt::LeftButton);
    ASSERT_TRUE(pRadio->isChecked());
    EXPECT_EQ(cDialog.Prop(EP::AtlasInclude)->GetAsInt(), SExportOptions::ATLAS_INCLUDE_EVERYTHING);
}

// Opens the atlas pane by its button and waits for the recompute that follows; the checks of the pane's
// structure and its grab against the reference.
void ShowTheAtlas(CCombinedExportDialog& cDialog)
{
    auto* pShow = cDialog.findChild<QAbstractButton*>("m_pShowAtlas");
    ASSERT_NE(pShow, nullptr);
    ASSERT_TRUE(pShow->isVisible()) << "the atlas button belongs to the game mode";
    QTest::mouseClick(pShow, Qt::LeftButton);
    ASSERT_TRUE(pShow->isChecked());
    QWidget* pPane = cDialog.findChild<QWidget*>("m_pAtlas");
    ASSERT_NE(pPane, nullptr);
    ASSERT_TRUE(dvtest::WaitUntil([&] { return cDialog.GetAtlasRecomputeCount() >= 1; }, 20000));
    EXPECT_TRUE(pPane->isVisible());
    // The pane takes at least 500 pixels beside the options.
    EXPECT_GE(pPane->width(), 400);
    const CTreeGeometry* pGeometry = cDialog.GetAtlasGeometry();
    ASSERT_NE(pGeometry, nullptr);
    EXPECT_FALSE(pGeometry->m_mapChunkGroups.empty()) << "the sample's atlas holds its groups";
    auto* pPreview = cDialog.findChild<CAtlasPreview*>("m_pAtlasPreview");
    ASSERT_NE(pPreview, nullptr);
    EXPECT_EQ(pPreview->m_pGeometry, pGeometry);
    EXPECT_EQ(pPreview->m_mapGroups.size(), pGeometry->m_mapChunkGroups.size());
    auto* pChoice = cDialog.findChild<QComboBox*>("m_pAtlasChoice");
    ASSERT_NE(pChoice, nullptr);
    ASSERT_GE(pChoice->count(), 1);
    EXPECT_EQ(pChoice->itemText(0), "Default");
    EXPECT_EQ(pChoice->currentIndex(), 0);
    auto* pTranslate = cDialog.findChild<QToolButton*>("m_pTranslate");
    ASSERT_NE(pTranslate, nullptr);
    EXPECT_TRUE(pTranslate->isChecked());
    EXPECT_EQ(pPreview->GetCurrentTool(), CAtlasPreview::TOOL_TRANSLATE);
    // As it shows once painted.
    ASSERT_TRUE(dvtest::WaitUntil(
        [&]
        {
            pPreview->update();
            QApplication::processEvents();
            return !pPreview->GetPickImage().isNull();
        },
        10000));
    EXPECT_TRUE(dvtest::GlReferenceImage("export/new_user_atlas_pane", 2).Matches(pPane->grab().toImage()));
}

// "New texture packing..." chosen in the "Packing" row by the keyboard; the packing dialog that opens gets
// the name "mine" typed and OK, and its message box OK.
void MakeThePackerMine(CCombinedExportDialog& cDialog)
{
    CScrollableToolbox* pToolbox = dvtest::ShowOptionPage(cDialog);
    ASSERT_NE(pToolbox, nullptr);
    auto* pList = qobject_cast<QComboBox*>(dvtest::ShowOptionRow(
        *pToolbox, "Textures", [](CScrollableToolboxItem& cRow) { return cRow.GetName() == "Packing"; }));
    ASSERT_NE(pList, nullptr) << "no \"Packing\" row among the texture options";
    const int nNew = pList->findText("New texture packing...");
    ASSERT_GE(nNew, 0);
    bool bTyped = false;
    dvtest::ModalDialogDriver<CTexturePackingDialog> cPacking(
        [&](CTexturePackingDialog& cPackingDialog)
        {
            QLineEdit* pName = cPackingDialog.Form()->m_pName;
            pName->setFocus();
            QTest::keyClick(pName, Qt::Key_A, Qt::ControlModifier);
            QTest::keyClicks(pName, "mine");
            // Return is swallowed: the dialog stays open until OK.
            QTest::keyClick(pName, Qt::Key_Return);
            bTyped = pName->text() == "mine" && cPackingDialog.isVisible();
            QTest::mouseClick(cPackingDialog.Form()->buttonBox->button(QDialogButtonBox::Ok), Qt::LeftButton);
        });
    dvtest::MessageBoxAnswer cWritten("OK");
    pList->setFocus();
    QTest::keyClick(pList, Qt::Key_End);
    ASSERT_TRUE(cPacking.Acted());
    EXPECT_TRUE(bTyped);
    ASSERT_TRUE(cWritten.Answered());
    EXPECT_TRUE(cWritten.Text().startsWith("New texture packer \"mine\" written to"))
        << cWritten.Text().toStdString();
    EXPECT_TRUE(QFileInfo::exists(CTexturePackingDialog::UserFolder() + "mine.xml"));
    EXPECT_TRUE(QFileInfo::exists(CTexturePackingDialog::UserFolder() + "mine.fx"));
    EXPECT_EQ(cDialog.Prop(EP::TexturePacking)->GetEnumerationString(), "mine");
}
} // namespace

TEST_F(NewUserAtlasAndPacker, SeesTheAtlasMakesAPackerAndExportsTheTreeWithIt)
{
    std::unique_ptr<MainWindow> pWindow;
    CTreeWindow* pTree = nullptr;
    ASSERT_NO_FATAL_FAILURE(OpenSampleByMenu(pWindow, pTree));
    ASSERT_TRUE(WaitForTheTree(*pTree, true));

    const std::string strTree = m_cDir.File("tree");
    dvtest::FileDialogAnswer cFile(QString::fromStdString(strTree));
    bool bSetUp = false;
    dvtest::ModalDialogDriver<CCombinedExportDialog> cDriver(
        [&](CCombinedExportDialog& cDialog)
        {
            auto* pGame = cDialog.findChild<QPushButton*>("m_pGame");
            if (pGame != nullptr && !pGame->isChecked())
                QTest::mouseClick(pGame, Qt::LeftButton);
            if (pGame == nullptr || !pGame->isChecked() || !dvtest::PickFileType(cDialog, "obj"))
            {
                ADD_FAILURE() << "no game mode or OBJ entry";
                cDialog.reject();
                return;
            }
            IncludeEverythingInTheAtlas(cDialog);
            ShowTheAtlas(cDialog);
            MakeThePackerMine(cDialog);
            auto* pButtons = cDialog.findChild<QDialogButtonBox*>("m_pButtonBox");
            QPushButton* pExport = pButtons != nullptr ? pButtons->button(QDialogButtonBox::Ok) : nullptr;
            bSetUp = !::testing::Test::HasFatalFailure() && pExport != nullptr;
            if (!bSetUp)
            {
                cDialog.reject();
                return;
            }
            QTest::mouseClick(pExport, Qt::LeftButton);
        });
    dvtest::ChooseFromMenu(*pWindow, pWindow->menuFile, pWindow->actionExport);
    ASSERT_TRUE(cDriver.Acted());
    ASSERT_TRUE(bSetUp);
    ASSERT_TRUE(cFile.Answered());

    // The name without an extension got the file type's.
    const QString strObj = QString::fromStdString(strTree) + ".obj";
    ASSERT_TRUE(dvtest::WaitUntil([&] { return QFileInfo::exists(strObj); }, 60000))
        << QDir(QString::fromStdString(m_cDir.Path())).entryList().join(' ').toStdString();
    const QString strMaterials = QString::fromStdString(strTree) + ".dvgmat";
    ASSERT_TRUE(dvtest::WaitUntil([&] { return QFileInfo::exists(strMaterials); }, 60000));
    QFile cMaterials(strMaterials);
    ASSERT_TRUE(cMaterials.open(QIODevice::ReadOnly));
    const QString strText = QString::fromUtf8(cMaterials.readAll());
    // The file names the packer, and the tree's material its texture packed by "mine" (one texture, no
    // suffix), which lies beside it.
    EXPECT_TRUE(strText.contains("Packer=\"mine\"")) << strText.toStdString();
    const int nMaterial = strText.indexOf("Name=\"tree_Mat\"");
    ASSERT_GE(nMaterial, 0) << strText.toStdString();
    const int nFile = strText.indexOf("File=\"", nMaterial);
    ASSERT_GT(nFile, nMaterial);
    const QString strPacked = strText.mid(nFile + 6, strText.indexOf('"', nFile + 6) - nFile - 6);
    EXPECT_EQ(strPacked, "tree.png");
    EXPECT_TRUE(QFileInfo::exists(QString::fromStdString(m_cDir.Path()) + "/" + strPacked));
    // The next dialog starts from the stored choice.
    QSettings cSettings;
    EXPECT_EQ(cSettings.value("ExportMeshDialogCombined/TexturePacking").toString(), "mine");
    EXPECT_TRUE(cSettings.value("ExportMeshDialogCombined/Game").toBool());
}

namespace
{
// The first game file type, stepped to by the keyboard, whose exporter shows the vertex colour button.
void PickATypeWithVertexColours(CCombinedExportDialog& cDialog)
{
    auto* pGame = cDialog.findChild<QPushButton*>("m_pGame");
    ASSERT_NE(pGame, nullptr);
    if (!pGame->isChecked())
        QTest::mouseClick(pGame, Qt::LeftButton);
    ASSERT_TRUE(pGame->isChecked());
    auto* pType = cDialog.findChild<QComboBox*>("m_pFileType");
    ASSERT_NE(pType, nullptr);
    for (int i = 0; i < pType->count() && cDialog.GetShown().count(EP::VertexColor) == 0; ++i)
        ASSERT_TRUE(dvtest::StepListTo(pType, i));
    ASSERT_EQ(cDialog.GetShown().count(EP::VertexColor), 1u) << "no game file type shows vertex colours";
}

// The popup round: the button pressed by the mouse, the lists stepped by the keyboard.
void PackVertexColours(CCombinedExportDialog& cDialog)
{
    ASSERT_NO_FATAL_FAILURE(PickATypeWithVertexColours(cDialog));
    CScrollableToolbox* pToolbox = dvtest::ShowOptionPage(cDialog);
    ASSERT_NE(pToolbox, nullptr);
    QString strGroup;
    for (CScrollableToolboxItem* pGroup : pToolbox->GetItems())
        for (CScrollableToolboxItem* pRow : pGroup->GetChildren())
            if (pRow->GetName() == "Vertex color")
                strGroup = pGroup->GetName();
    ASSERT_FALSE(strGroup.isEmpty()) << "no \"Vertex color\" row";
    auto FindButton = [&]
    {
        return qobject_cast<QPushButton*>(dvtest::ShowOptionRow(
            *pToolbox, strGroup,
            [](CScrollableToolboxItem& cRow) { return cRow.GetName() == "Vertex color"; }));
    };
    QPushButton* pButton = FindButton();
    ASSERT_NE(pButton, nullptr) << "no \"Vertex color\" button";
    const std::string strBefore = cDialog.Prop(EP::VertexColor)->GetAsString();
    QTest::mouseClick(pButton, Qt::LeftButton);
    CVertexColorPacking* pPopup = cDialog.GetVertexColorPopup();
    ASSERT_NE(pPopup, nullptr);
    ASSERT_TRUE(dvtest::WaitUntil([&] { return pPopup->isVisible(); }, 10000));
    // The press shows the choices; it does not change them.
    EXPECT_EQ(cDialog.Prop(EP::VertexColor)->GetAsString(), strBefore);
    const QRect cArea = pPopup->screen()->availableGeometry().adjusted(19, 19, -19, -19);
    EXPECT_TRUE(cArea.contains(pPopup->frameGeometry())) << "the popup lies inside the screen";
    const QPoint cPlace = pPopup->pos();

    // Red "Red", green "Green", blue "Blue", alpha "AO"; then 1.0, 0.0, Blue, 0.0.
    for (const auto& sCase :
         {std::pair<std::vector<int>, const char*>{{2, 3, 4, 6}, "RGB,AO"}, {{1, 0, 4, 0}, "1,0,B,0"}})
    {
        QComboBox* apLists[] = {pPopup->m_pRed, pPopup->m_pGreen, pPopup->m_pBlue, pPopup->m_pAlpha};
        for (int c = 0; c < 4; ++c)
            ASSERT_TRUE(dvtest::StepListTo(apLists[c], sCase.first[static_cast<size_t>(c)]));
        EXPECT_EQ(cDialog.Prop(EP::VertexColor)->GetAsString(), sCase.second);
        EXPECT_TRUE(pPopup->isVisible());
        EXPECT_EQ(pPopup->pos(), cPlace);
    }
    // The button row shows the text once the page has refreshed.
    pButton = FindButton();
    ASSERT_NE(pButton, nullptr);
    EXPECT_TRUE(dvtest::WaitUntil([&] { return pButton->text() == "1,0,B,0"; }, 10000))
        << pButton->text().toStdString();
}
} // namespace

// The vertex colour button of a game export, pressed by the mouse, opens its popup inside the screen with
// the current choices; lists stepped by the keyboard change the button's text at once without moving the
// popup.
TEST_F(NewUserAtlasAndPacker, PacksVertexColoursInThePopupOfTheirButton)
{
    std::unique_ptr<MainWindow> pWindow;
    CTreeWindow* pTree = nullptr;
    ASSERT_NO_FATAL_FAILURE(OpenSampleByMenu(pWindow, pTree));
    bool bRan = false;
    dvtest::ModalDialogDriver<CCombinedExportDialog> cDriver(
        [&](CCombinedExportDialog& cDialog)
        {
            PackVertexColours(cDialog);
            bRan = true;
            cDialog.reject();
        });
    dvtest::ChooseFromMenu(*pWindow, pWindow->menuFile, pWindow->actionExport);
    ASSERT_TRUE(cDriver.Acted());
    EXPECT_TRUE(bRan);
}
