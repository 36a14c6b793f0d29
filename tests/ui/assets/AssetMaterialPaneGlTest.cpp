// The material pane's map slots in the program's window: the companion question after a new colour
// image in the map editor, the enable buttons, a material picked from outside past a set, the boxes'
// layout at two sizes and at none, and the document saved after the pane's edits.

#include "tests/ui/assets/AssetDropInput.h"
#include "tests/ui/shell/MainWindowTestFixture.h"

#include "ui/assets/AssetMaterialPaneForm.h"
#include "ui/assets/CAssetMaterialPane.h"
#include "ui/assets/CAssetPane.h"
#include "ui/assets/CMapDialog.h"
#include "ui/assets/COpenGLPushButton.h"
#include "ui/widgets/CDoubleSpinBox.h"

#include "tests/support/GlReferenceImage.h"
#include "tests/support/GrabPixels.h"
#include "tests/support/GzipText.h"
#include "tests/support/ModalAnswer.h"
#include "tests/support/PaintWatcher.h"
#include "tests/support/TempDir.h"
#include "tests/support/TestDisplay.h"
#include "tests/support/WaitUntil.h"
#include "tests/support/XTestInput.h"

#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QGroupBox>
#include <QLineEdit>
#include <QMessageBox>
#include <QScrollArea>
#include <QToolButton>

#include <FreeImage.h>
#include <gtest/gtest.h>
#include <pugixml.hpp>

#include <cstdlib>
#include <memory>
#include <string>

namespace
{
class AssetMaterialPaneWindow : public dvtest::MainWindowTest
{
protected:
    void SetUp() override
    {
        dvtest::MainWindowTest::SetUp();
        dvtest::UseQtFileDialogs();
        m_pPointer = std::make_unique<dvtest::XTestPointer>(dvtest::TestDisplay());
        ASSERT_TRUE(m_pPointer->IsOpen());
        OpenSampleWindow(m_pWindow, m_pTree);
        ASSERT_TRUE(WaitForTheTree(*m_pTree, true));
    }
    void TearDown() override
    {
        if (m_pWindow != nullptr)
            CloseWithoutSaving(m_pWindow);
        dvtest::MainWindowTest::TearDown();
    }

    CTreeModel& Model() { return m_pTree->GetModel(); }
    CAssetMaterialPane& Pane() { return *m_pWindow->GetMaterialPane(); }
    int IdOf(const std::string& strName)
    {
        for (const CAssets::SMaterial& sMaterial : Model().GetAssets()->Materials())
            if (sMaterial.m_strName == strName)
                return sMaterial.m_nId;
        return -1;
    }
    // The pane floated at the size, shown and laid out.
    void FloatPane(int nWidth, int nHeight)
    {
        CAssetMaterialPane& cPane = Pane();
        cPane.setFloating(true);
        cPane.move(760, 40);
        cPane.resize(nWidth, nHeight);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&cPane));
        ASSERT_TRUE(
            dvtest::WaitUntil([&]() { return cPane.width() == nWidth && cPane.height() == nHeight; }));
    }
    void ShowMaterial(const std::string& strName)
    {
        Ui_AssetMaterialPane& u = *Pane().GetForm();
        ASSERT_TRUE(
            dvtest::StepListTo(u.m_pwNameCombo, u.m_pwNameCombo->findText(QString::fromStdString(strName))));
    }
    // The pane floated at its form's size, active, showing the imported bark.
    void ShowBarkAtFormSize()
    {
        ASSERT_NO_FATAL_FAILURE(FloatPane(446, 613));
        ASSERT_TRUE(Activate(Pane()));
        ASSERT_NO_FATAL_FAILURE(ShowMaterial("bark"));
    }
    bool ClickWidget(QWidget& cWidget)
    {
        const QPoint cAt = cWidget.mapToGlobal(cWidget.rect().center());
        // The layout has settled when the point shows the widget (or one of its parts).
        return dvtest::WaitUntil(
                   [&]()
                   {
                       QWidget* pAt = QApplication::widgetAt(cAt);
                       return pAt == &cWidget || cWidget.isAncestorOf(pAt);
                   }) &&
               m_pPointer->ClickAndWait(cAt.x(), cAt.y());
    }
    // The Color box's button clicked: the map editor's file field once the editor is up, or null.
    QLineEdit* OpenColorMap()
    {
        if (!ClickWidget(*Pane().GetTextureButton(MAP_COLOR)))
            return nullptr;
        CMapDialog* pEditor = Pane().GetMapDialog();
        if (pEditor == nullptr ||
            !dvtest::WaitUntil([&]() { return pEditor->isVisible() && pEditor->isActiveWindow(); }, 20000))
            return nullptr;
        return pEditor->findChild<QLineEdit*>("m_pFilename");
    }
    // A path typed into the file field and taken with Return.
    static void TypeFile(QLineEdit& cField, const std::string& strPath)
    {
        cField.selectAll();
        QTest::keyClicks(&cField, QString::fromStdString(strPath));
        QTest::keyClick(&cField, Qt::Key_Return);
    }
    std::string UndoText()
    {
        m_pWindow->OnIdle();
        return m_pWindow->actionUndo->text().toStdString();
    }

    std::unique_ptr<dvtest::XTestPointer> m_pPointer;
    std::unique_ptr<MainWindow> m_pWindow;
    CTreeWindow* m_pTree = nullptr;
    dvtest::TempDir m_cDir;
};
} // namespace

TEST_F(AssetMaterialPaneWindow, ANewColourImageInTheMapEditorOffersItsCompanionsOnce)
{
    ASSERT_TRUE(
        ImportMaterialFromTexture(*m_pWindow, "plants/bark_furrowed.png", m_cDir.Path(), "bark_Color.png"));
    // The new colour image lies in a folder with a dot in its name, its normal map beside it.
    ASSERT_TRUE(QDir().mkpath(QString::fromStdString(m_cDir.File("a.v2"))));
    const std::string strTextures = m_pWindow->GetExePath() + "/../textures/plants/";
    ASSERT_TRUE(QFile::copy(QString::fromStdString(strTextures + "bark_pale_normal.png"),
                            QString::fromStdString(m_cDir.File("a.v2/leaf_Normal.png"))));
    ASSERT_TRUE(QFile::copy(QString::fromStdString(strTextures + "bark_furrowed.png"),
                            QString::fromStdString(m_cDir.File("a.v2/leaf_Color.png"))));
    ASSERT_NO_FATAL_FAILURE(ShowBarkAtFormSize());
    const int nBark = IdOf("bark");

    // The Color box's button opens the map editor; a new file typed into it is taken with Return.
    QLineEdit* pFile = OpenColorMap();
    ASSERT_NE(nullptr, pFile);
    CMapDialog* pEditor = Pane().GetMapDialog();
    std::string strAsked;
    dvtest::ModalDialogDriver<QMessageBox> cYes(
        [&](QMessageBox& cBox)
        {
            strAsked = cBox.text().toStdString();
            cBox.button(QMessageBox::Yes)->click();
        });
    TypeFile(*pFile, m_cDir.File("a.v2/leaf_Color.png"));
    ASSERT_TRUE(dvtest::WaitUntil([&]() { return cYes.Acted(); }, 20000));
    EXPECT_EQ("Maps for other material slots detected.\n\nUse them?", strAsked);
    ASSERT_TRUE(dvtest::WaitUntil(
        [&]()
        {
            return Model().GetAssets()->FindMaterial(nBark)->m_aMaps[MAP_NORMAL].m_strTexFilename ==
                   m_cDir.File("a.v2/leaf_Normal.png");
        },
        20000));
    const CAssets::SMaterial* pBark = Model().GetAssets()->FindMaterial(nBark);
    EXPECT_EQ(m_cDir.File("a.v2/leaf_Color.png"), pBark->m_aMaps[MAP_COLOR].m_strTexFilename);
    EXPECT_EQ(OrlVec3(1.0f, 1.0f, 1.0f), pBark->m_aMaps[MAP_NORMAL].m_vecColor);
    EXPECT_EQ("Undo map change", UndoText());

    // A further edit of the same colour image asks no more.
    dvtest::ModalDialogDriver<QMessageBox> cAgain([](QMessageBox& cBox)
                                                  { cBox.button(QMessageBox::No)->click(); });
    if (!pEditor->isVisible())
    {
        ASSERT_TRUE(ClickWidget(*Pane().GetTextureButton(MAP_COLOR)));
        ASSERT_TRUE(dvtest::WaitUntil([&]() { return pEditor->isVisible(); }, 20000));
    }
    auto* pReload = pEditor->findChild<QPushButton*>("m_pReload");
    ASSERT_NE(nullptr, pReload);
    pReload->click();
    ASSERT_TRUE(dvtest::WaitUntil([&]() { return !pEditor->IsUpdatePending(); }));
    QApplication::processEvents();
    EXPECT_FALSE(cAgain.Acted());
}

TEST_F(AssetMaterialPaneWindow, AnEnableButtonTurnsItsMapOffAsOneStep)
{
    ASSERT_TRUE(
        ImportMaterialFromTexture(*m_pWindow, "plants/bark_furrowed.png", m_cDir.Path(), "bark_Color.png"));
    ASSERT_NO_FATAL_FAILURE(ShowBarkAtFormSize());
    auto* pEnable = Pane().GetMapBox(MAP_OPACITY)->findChild<QToolButton*>("MapEnabled");
    ASSERT_NE(nullptr, pEnable);
    ASSERT_TRUE(pEnable->isChecked());
    ASSERT_TRUE(ClickWidget(*pEnable));
    EXPECT_FALSE(pEnable->isChecked());
    EXPECT_FALSE(Pane().GetTextureButton(MAP_OPACITY)->isEnabled());
    EXPECT_FALSE(Model()
                     .GetAssets()
                     ->FindMaterial(IdOf("bark"))
                     ->m_aMaps[MAP_OPACITY]
                     .HasFlag(CAssets::SMaterial::SMap::FLAG_ENABLED));
    EXPECT_EQ("Undo opacity change", UndoText());
    ASSERT_TRUE(Activate(*m_pWindow));
    QTest::keyClick(m_pWindow.get(), Qt::Key_Z, Qt::ControlModifier);
    EXPECT_TRUE(pEnable->isChecked());
    EXPECT_TRUE(Pane().GetTextureButton(MAP_OPACITY)->isEnabled());
}

TEST_F(AssetMaterialPaneWindow, AMaterialShownFromOutsidePastASetIsThatMaterial)
{
    CAssets& cAssets = *Model().GetAssets();
    cAssets.Materials()[cAssets.MakeNewMaterial("Set", -1)].m_bGroup = true;
    cAssets.MakeNewMaterial("Leaf", -1);
    cAssets.MakeNewMaterial("Twig", -1);
    cAssets.ComputeMapping();
    m_pWindow->RepopulateAssetBars();
    m_pWindow->EnsureAssetShowing(MainWindow::ASSET_MATERIAL, IdOf("Twig"), false);
    EXPECT_EQ("Twig", Pane().GetNameCombo()->currentText().toStdString());
    EXPECT_EQ(IdOf("Twig"), cAssets.Materials()[static_cast<size_t>(Pane().GetCurrentIndex())].m_nId);
    // A set goes to the set pane.
    m_pWindow->EnsureAssetShowing(MainWindow::ASSET_MATERIAL, IdOf("Set"), false);
    EXPECT_EQ("Twig", Pane().GetNameCombo()->currentText().toStdString());
    auto* pSets = m_pWindow->findChild<CAssetPane*>("dockMaterialSets");
    ASSERT_NE(nullptr, pSets);
    EXPECT_EQ("Set", pSets->GetNameCombo()->currentText().toStdString());
}

TEST_F(AssetMaterialPaneWindow, TheBoxesFillTheAreaAtTwoSizesAndWaitWithoutOne)
{
    ASSERT_TRUE(
        ImportMaterialFromTexture(*m_pWindow, "plants/bark_furrowed.png", m_cDir.Path(), "bark_Color.png"));
    const QPoint cAway(5, 1015);
    ASSERT_TRUE(m_pPointer->MoveToAndWait(cAway.x(), cAway.y()));
    QScrollArea* pScroll = Pane().GetForm()->m_pMapsScroll;
    for (const QSize& cSize : {QSize(446, 613), QSize(330, 700)})
    {
        FloatPane(cSize.width(), cSize.height());
        ShowMaterial("bark");
        ASSERT_TRUE(
            dvtest::WaitUntil([&]() { return !Model().GetAssets()->IsLoadingTextures(nullptr); }, 20000));
        const SMapLayout sLayout =
            SMapLayout::Compute(pScroll->viewport()->width(), pScroll->viewport()->height(), 1.0f);
        for (int i = 0; i < MAP_COUNT; ++i)
        {
            QGroupBox* pBox = Pane().GetMapBox(static_cast<EMapLayer>(i));
            EXPECT_EQ(QSize(sLayout.m_nBoxWidth, sLayout.m_nBoxHeight), pBox->size()) << i;
            EXPECT_EQ(QPoint(sLayout.m_anX[static_cast<size_t>(i)], sLayout.m_anY[static_cast<size_t>(i)]),
                      pBox->pos())
                << i;
        }
        Pane().RedrawPreview();
        QApplication::processEvents();
        const std::string strName = "assets/material_pane_maps_" + std::to_string(cSize.width()) + "x" +
                                    std::to_string(cSize.height());
        EXPECT_TRUE(dvtest::GlReferenceImage(strName, 2, 60).Matches(dvtest::GrabWindow(*pScroll)))
            << strName;
    }
    // A pane shown at no size keeps its boxes as they were, and lays them out again when it has room.
    const QSize cBox = Pane().GetMapBox(MAP_COLOR)->size();
    Pane().GetForm()->dockWidgetContents->resize(0, 0);
    pScroll->resize(0, 0);
    QApplication::processEvents();
    EXPECT_EQ(cBox, Pane().GetMapBox(MAP_COLOR)->size());
    FloatPane(446, 613);
    EXPECT_GT(Pane().GetMapBox(MAP_COLOR)->width(), 0);
}

TEST_F(AssetMaterialPaneWindow, TheDocumentSavedAfterPaneEditsHoldsThemAndThePreviewIsAPicture)
{
    ASSERT_TRUE(
        ImportMaterialFromTexture(*m_pWindow, "plants/bark_furrowed.png", m_cDir.Path(), "bark_Color.png"));
    ASSERT_NO_FATAL_FAILURE(ShowBarkAtFormSize());
    ASSERT_TRUE(dvtest::WaitUntil(
        [&]()
        {
            Pane().RedrawPreview();
            return Model().GetAssets()->FindMaterial(IdOf("bark"))->m_aMaps[MAP_COLOR].m_vecTexSize.x > 0.0f;
        },
        20000));
    // A value typed into the Gloss box and committed with Return.
    auto* pGloss = Pane().GetMapBox(MAP_GLOSS)->findChild<CDoubleSpinBox*>("MapNumber");
    ASSERT_NE(nullptr, pGloss);
    ASSERT_TRUE(ClickWidget(*pGloss));
    pGloss->selectAll();
    QTest::keyClicks(pGloss, "0.375");
    QTest::keyClick(pGloss, Qt::Key_Return);
    const CAssets::SMaterial* pBark = Model().GetAssets()->FindMaterial(IdOf("bark"));
    ASSERT_FLOAT_EQ(0.375f, pBark->m_aMaps[MAP_GLOSS].m_vecColor.x);
    EXPECT_EQ("Undo gloss change", UndoText());

    // The change repainted the preview and kept its picture: a PNG that FreeImage reads.
    ASSERT_FALSE(pBark->m_vPreview.empty());
    std::vector<std::uint8_t> vPreview = pBark->m_vPreview;
    FIMEMORY* pMemory = FreeImage_OpenMemory(vPreview.data(), static_cast<DWORD>(vPreview.size()));
    ASSERT_NE(nullptr, pMemory);
    EXPECT_EQ(FIF_PNG, FreeImage_GetFileTypeFromMemory(pMemory, 0));
    FIBITMAP* pPicture = FreeImage_LoadFromMemory(FIF_PNG, pMemory, 0);
    FreeImage_CloseMemory(pMemory);
    ASSERT_NE(nullptr, pPicture);
    EXPECT_GT(FreeImage_GetWidth(pPicture), 0u);
    EXPECT_GT(FreeImage_GetHeight(pPicture), 0u);
    FreeImage_Unload(pPicture);

    // File > Save As; the document's "Assets" hold the edit.
    const std::string strSaved = m_cDir.File("edited.dvm");
    dvtest::ModalDialogDriver<QFileDialog> cSave(
        [&](QFileDialog& cDialog) { dvtest::ChooseFiles(cDialog, {QString::fromStdString(strSaved)}); });
    m_pWindow->actionSaveAs->trigger();
    ASSERT_TRUE(cSave.Acted());
    pugi::xml_document cDocument;
    const std::string strText = dvtest::Inflate(strSaved);
    ASSERT_TRUE(cDocument.load_string(strText.c_str()));
    const pugi::xpath_node cMap =
        cDocument.select_node("//Assets/Material_v8[@Name='bark']//Map[@Name='Gloss']/ColorX");
    ASSERT_TRUE(cMap) << strText.substr(0, 200);
    EXPECT_FLOAT_EQ(0.375f, cMap.node().text().as_float());
    EXPECT_TRUE(cDocument.select_node("//Assets/Material_v8[@Name='bark']/Preview"));
}

TEST_F(AssetMaterialPaneWindow, TheMapEditorFindsItsMaterialAgainAfterAnUndoAndGoesWithIt)
{
    ASSERT_TRUE(
        ImportMaterialFromTexture(*m_pWindow, "plants/bark_furrowed.png", m_cDir.Path(), "bark_Color.png"));
    ASSERT_TRUE(QFile::copy(QString::fromStdString(m_cDir.File("bark_Color.png")),
                            QString::fromStdString(m_cDir.File("plain.png"))));
    ASSERT_NO_FATAL_FAILURE(ShowBarkAtFormSize());
    const int nBark = IdOf("bark");
    QLineEdit* pFile = OpenColorMap();
    ASSERT_NE(nullptr, pFile);
    CMapDialog* pEditor = Pane().GetMapDialog();
    TypeFile(*pFile, m_cDir.File("plain.png"));
    const auto ColorFile = [&]()
    {
        const CAssets::SMaterial* pBark = Model().GetAssets()->FindMaterial(nBark);
        return pBark != nullptr ? pBark->m_aMaps[MAP_COLOR].m_strTexFilename : std::string();
    };
    ASSERT_TRUE(dvtest::WaitUntil([&]() { return ColorFile() == m_cDir.File("plain.png"); }, 20000));
    EXPECT_EQ("Undo map change", UndoText());

    // Ctrl+Z in the editor (Tab first: the file field keeps Ctrl+Z for its own text): the library's records
    // are made again, and the editor stays on the bark as it is now.
    QTest::keyClick(pFile, Qt::Key_Tab);
    ASSERT_TRUE(dvtest::WaitUntil([&]() { return pEditor->focusWidget() != pFile; }));
    QTest::keyClick(pEditor->focusWidget() != nullptr ? pEditor->focusWidget() : pEditor, Qt::Key_Z,
                    Qt::ControlModifier);
    ASSERT_TRUE(dvtest::WaitUntil([&]() { return ColorFile() == m_cDir.File("bark_Color.png"); }, 20000));
    EXPECT_TRUE(pEditor->isVisible());
    EXPECT_EQ(Model().GetAssets()->FindMaterial(nBark), pEditor->GetMaterial());
    EXPECT_EQ(QString::fromStdString(m_cDir.File("bark_Color.png")), pFile->text());

    // The import undone too: the material is gone, and so is the editor; the pane has nothing to show.
    QTest::keyClick(pEditor->focusWidget() != nullptr ? pEditor->focusWidget() : pEditor, Qt::Key_Z,
                    Qt::ControlModifier);
    ASSERT_TRUE(
        dvtest::WaitUntil([&]() { return Model().GetAssets()->FindMaterial(nBark) == nullptr; }, 20000));
    EXPECT_TRUE(dvtest::WaitUntil([&]() { return pEditor->isHidden(); }));
    EXPECT_EQ(nullptr, pEditor->GetMaterial());
    EXPECT_EQ(-1, Pane().GetCurrentIndex());
    EXPECT_EQ("No materials", Pane().GetNameCombo()->currentText().toStdString());
}

// Paths that give no picture, typed into the map editor's file field: a file that does not exist, a text
// file named as an image and a PNG whose header claims 100,000 pixels a side. Each is kept as typed with
// one undo entry (nothing the user wrote is lost), the console names the file, and the window, the pane
// and the map editor go on drawing.
TEST_F(AssetMaterialPaneWindow, ImagePathsThatGiveNoPictureAreKeptWithTheirFileNamed)
{
    ASSERT_TRUE(
        ImportMaterialFromTexture(*m_pWindow, "plants/bark_furrowed.png", m_cDir.Path(), "bark_Color.png"));
    m_cDir.WriteFile("words.png", "These words are not a picture.\n");
    // The signature and a whole header chunk, nothing after it.
    static const char c_aHugeHeader[] =
        "\x89\x50\x4e\x47\x0d\x0a\x1a\x0a\x00\x00\x00\x0d\x49\x48\x44\x52\x00\x01"
        "\x86\xa0\x00\x01\x86\xa0\x08\x06\x00\x00\x00\xa8\x52\x0b\xc8";
    m_cDir.WriteFile("huge.png", std::string(c_aHugeHeader, sizeof(c_aHugeHeader) - 1));
    ASSERT_NO_FATAL_FAILURE(ShowBarkAtFormSize());
    const int nBark = IdOf("bark");
    QLineEdit* pFile = OpenColorMap();
    ASSERT_NE(nullptr, pFile);
    const auto ColorFile = [&]()
    {
        const CAssets::SMaterial* pBark = Model().GetAssets()->FindMaterial(nBark);
        return pBark != nullptr ? pBark->m_aMaps[MAP_COLOR].m_strTexFilename : std::string();
    };
    for (const std::string& strPath :
         {m_cDir.File("no such folder/leaf_Color.png"), m_cDir.File("words.png"), m_cDir.File("huge.png")})
    {
        SCOPED_TRACE(strPath);
        TypeFile(*pFile, strPath);
        ASSERT_TRUE(dvtest::WaitUntil([&]() { return ColorFile() == strPath; }, 20000));
        EXPECT_EQ("Undo map change", UndoText());
        // The views draw the material with its failed map: the tree window and the pane's preview.
        EXPECT_TRUE(dvtest::WaitUntil(
            [&]()
            {
                m_pTree->Redraw();
                Pane().RedrawPreview();
                return dvtest::ConsoleText(*m_pWindow).find(strPath) != std::string::npos;
            },
            20000))
            << dvtest::ConsoleText(*m_pWindow);
        EXPECT_TRUE(Pane().GetMapDialog()->isVisible());
    }
    // The last good picture is one edit back: Ctrl+Z in the editor (Tab first, the field keeps its own Ctrl+Z).
    QTest::keyClick(pFile, Qt::Key_Tab);
    CMapDialog* pEditor = Pane().GetMapDialog();
    ASSERT_TRUE(dvtest::WaitUntil([&]() { return pEditor->focusWidget() != pFile; }));
    QTest::keyClick(pEditor->focusWidget() != nullptr ? pEditor->focusWidget() : pEditor, Qt::Key_Z,
                    Qt::ControlModifier);
    EXPECT_TRUE(dvtest::WaitUntil([&]() { return ColorFile() == m_cDir.File("words.png"); }, 20000));
}

// The model's request to draw the material preview again (here from Tools > Reset lightmap scalars, chosen
// with the mouse) reaches the pane: its preview repaints at the next idle pass.
TEST_F(AssetMaterialPaneWindow, TheModelsPreviewRedrawReachesThePane)
{
    ASSERT_TRUE(
        ImportMaterialFromTexture(*m_pWindow, "plants/bark_furrowed.png", m_cDir.Path(), "bark_Color.png"));
    ASSERT_NO_FATAL_FAILURE(ShowBarkAtFormSize());
    QWidget* pPreview = Pane().GetForm()->m_pwPreview;
    ASSERT_TRUE(dvtest::WaitUntil([&]() { return pPreview->isVisible(); }));
    // Counts the preview's paints from here on, once the pane has settled.
    QTest::qWait(200);
    int nPaints = 0;
    dvtest::CPaintWatcher cWatcher(*pPreview, [&nPaints]() { ++nPaints; });
    ASSERT_TRUE(Activate(*m_pWindow));
    dvtest::ChooseFromMenu(*m_pWindow, m_pWindow->menuTools, m_pWindow->actionReset_lightmap_scalars);
    EXPECT_EQ("Undo reset lightmap scalars", UndoText());
    EXPECT_TRUE(dvtest::WaitUntil([&]() { return nPaints > 0; }, 20000));
}
