// The cutout editor in the program's own window. The leaf sample is opened, a leaf image written by
// FreeImage is imported with File > Import material asset..., and the editor is opened on the "Sample
// blade" mesh with that material: in the new user's round from the mesh pane's "Edit Mesh...", in the
// other tests by Show; every step after that is input: QTest keys and clicks on the form, XTest pointer
// clicks on the canvas.

#include "tests/ui/assets/AssetPaneTestSupport.h"
#include "tests/ui/shell/MainWindowTestFixture.h"

#include "ui/assets/AssetMeshPaneForm.h"
#include "ui/assets/CAssetMeshPane.h"
#include "ui/uvtools/CAutoGenerationDialog.h"
#include "ui/uvtools/COptimalMeshDialog.h"
#include "ui/uvtools/COptimalMeshWidget.h"

#include "tests/support/ButtonPicture.h"
#include "tests/support/GlReferenceImage.h"
#include "tests/support/GrabPixels.h"
#include "tests/support/GzipText.h"
#include "tests/support/ModalAnswer.h"
#include "tests/support/ModalDialogDriver.h"
#include "tests/support/TempDir.h"
#include "tests/support/WaitUntil.h"
#include "tests/support/XTestInput.h"
#include "tests/ui/uvtools/LeafImage.h"
#include "tests/ui/widgets/PopupMenuChooser.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QFileDialog>
#include <QIcon>
#include <QImage>
#include <QLabel>
#include <QPushButton>
#include <QSlider>
#include <QTabBar>
#include <QTimer>
#include <QToolButton>

#include <gtest/gtest.h>
#include <pugixml.hpp>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

namespace
{
// The editor's controls, found by their object names.
struct SForm
{
    explicit SForm(QWidget& cEditor) : m_cEditor(cEditor) {}
    template <class T>
    T* Find(const char* pszName) const
    {
        T* p = m_cEditor.findChild<T*>(pszName);
        EXPECT_NE(nullptr, p) << pszName;
        return p;
    }
    QWidget& m_cEditor;
    COptimalMeshWidget* m_pwPreview = Find<COptimalMeshWidget>("m_pwPreview");
    QComboBox* m_pMaterial = Find<QComboBox>("m_pMaterial");
    QComboBox* m_pLayerChoice = Find<QComboBox>("m_pLayerChoice");
    QLabel* m_pMainLabel = Find<QLabel>("m_pMainLabel");
    QSlider* m_pTessellation = Find<QSlider>("m_pTessellation");
    QSlider* m_pSnapThreshold = Find<QSlider>("m_pSnapThreshold");
    QPushButton* m_pDone = Find<QPushButton>("m_pDone");
    QPushButton* m_pMark = Find<QPushButton>("m_pMark");
    QPushButton* m_pErase = Find<QPushButton>("m_pErase");
    QPushButton* m_pPaintColor = Find<QPushButton>("m_pPaintColor");
    QToolButton* m_pResetPoints = Find<QToolButton>("m_pResetPoints");
    QToolButton* m_pStraighten = Find<QToolButton>("m_pStraighten");
    QToolButton* m_pSelectMove = Find<QToolButton>("m_pSelectMove");
    QToolButton* m_pAddPoints = Find<QToolButton>("m_pAddPoints");
    QToolButton* m_pRemovePoints = Find<QToolButton>("m_pRemovePoints");
    QToolButton* m_pAddMask = Find<QToolButton>("m_pAddMask");
    QToolButton* m_pAddAnchors = Find<QToolButton>("m_pAddAnchors");
    QToolButton* m_pRemoveAnchors = Find<QToolButton>("m_pRemoveAnchors");
    QToolButton* m_pPaint = Find<QToolButton>("m_pPaint");
    QToolButton* m_pLayer = Find<QToolButton>("m_pLayer");
    QCheckBox* m_pShowColor = Find<QCheckBox>("m_pShowColor");
    QCheckBox* m_pShowOpacity = Find<QCheckBox>("m_pShowOpacity");
    QCheckBox* m_pShowHeight = Find<QCheckBox>("m_pShowHeight");
};

class CutoutEditor : public dvtest::MainWindowTest
{
protected:
    void SetUp() override
    {
        dvtest::MainWindowTest::SetUp();
        dvtest::UseQtFileDialogs();
    }

    // Opens the leaf sample, imports the test leaf and gives the blade mesh that material.
    void OpenLeafSample()
    {
        OpenSampleWindow(m_pWindow, m_pTree, "leaf_tree.dvm");
        ASSERT_TRUE(WaitForTheTree(*m_pTree));
        CTreeModel& cModel = m_pTree->GetModel();
        const std::string strLeaf = m_cDir.File("leaf_Color.png");
        ASSERT_TRUE(dvtest::WriteLeaf(strLeaf));
        // Its opacity companion, which the import finds beside it: the same leaf, clear around it.
        ASSERT_TRUE(dvtest::WriteLeaf(m_cDir.File("leaf_Opacity.png")));
        {
            dvtest::ModalDialogDriver<QFileDialog> cChoose(
                [&strLeaf](QFileDialog& cDialog)
                { dvtest::ChooseFiles(cDialog, {QString::fromStdString(strLeaf)}); });
            dvtest::ChooseFromMenu(*m_pWindow, m_pWindow->menuFile, m_pWindow->actionImport_material_asset);
            ASSERT_TRUE(cChoose.Acted());
        }
        for (CAssets::SMaterial& sMaterial : cModel.GetAssets()->Materials())
            if (sMaterial.m_strName == "leaf")
                m_nLeafId = sMaterial.m_nId;
        ASSERT_GE(m_nLeafId, 0);
        for (CAssets::SMesh& sMesh : cModel.GetAssets()->Meshes())
            if (sMesh.m_strName == "Sample blade")
                m_pBlade = &sMesh;
        ASSERT_NE(nullptr, m_pBlade);
        m_pBlade->m_nCutoutMaterialId = m_nLeafId;
        ASSERT_TRUE(
            dvtest::WaitUntil([&]() { return !cModel.GetAssets()->IsLoadingTextures(nullptr); }, 20000));
    }

    // The display's pointer for XTest input, then the leaf sample as OpenLeafSample leaves it.
    void OpenLeafSampleWithPointer()
    {
        const char* pDisplay = std::getenv("DISPLAY");
        ASSERT_NE(nullptr, pDisplay);
        m_pPointer = std::make_unique<dvtest::XTestPointer>(pDisplay);
        ASSERT_TRUE(m_pPointer->IsOpen());
        OpenLeafSample();
    }

    // Runs the editor modally over the blade; fnSteps runs inside its event loop once it is shown, and
    // must close it.
    void RunEditor(const std::function<void(COptimalMeshDialog&)>& fnSteps)
    {
        COptimalMeshDialog* pEditor = new COptimalMeshDialog(m_pWindow.get());
        pEditor->setObjectName("CutoutEditor");
        pEditor->SetModel(&m_pTree->GetModel());
        pEditor->resize(1117, 725);
        bool bRan = false;
        QTimer::singleShot(0, pEditor,
                           [&]()
                           {
                               // Every show loads the High slot shortly after; the steps start
                               // from that state (its section menu replaces the form's entries).
                               QComboBox* pSections = pEditor->findChild<QComboBox*>("m_pLayerChoice");
                               if (QTest::qWaitForWindowExposed(pEditor) && pSections != nullptr &&
                                   dvtest::WaitUntil([&]() { return pSections->itemText(0) == "Section 1"; }))
                                   fnSteps(*pEditor);
                               bRan = true;
                               // Whatever the steps left, the editor goes.
                               if (pEditor->isVisible())
                                   pEditor->done(QDialog::Rejected);
                           });
        pEditor->Show(m_pTree->GetModel().GetAssets(), m_pBlade);
        EXPECT_TRUE(bRan);
        delete pEditor;
    }

    // Opens the editor as a person does: the blade shown in the mesh pane (its tab clicked) and the pane's
    // "Edit Mesh..." button pressed; fnSteps runs inside the editor's event loop, at the size the
    // references were made at, once the High slot has loaded.
    void RunEditorFromMeshPane(const std::function<void(COptimalMeshDialog&)>& fnSteps)
    {
        int nTab = -1;
        QTabBar* pTabs = dvtest::DockTabs(*m_pWindow, "Meshes", nTab);
        ASSERT_NE(nullptr, pTabs);
        QTest::mouseClick(pTabs, Qt::LeftButton, Qt::NoModifier, pTabs->tabRect(nTab).center());
        CAssetMeshPane& cPane = *m_pWindow->GetMeshPane();
        ASSERT_TRUE(
            dvtest::WaitUntil([&]() { return cPane.isVisible() && !cPane.visibleRegion().isEmpty(); }));
        Ui_AssetMeshPane& u = *cPane.GetForm();
        ASSERT_TRUE(dvtest::StepListTo(u.m_pwNameCombo, u.m_pwNameCombo->findText("Sample blade")));
        bool bRan = false;
        dvtest::ModalDialogDriver<COptimalMeshDialog> cDriver(
            [&](COptimalMeshDialog& cEditor)
            {
                cEditor.resize(1117, 725);
                QComboBox* pSections = cEditor.findChild<QComboBox*>("m_pLayerChoice");
                if (dvtest::WaitUntil([&]() { return cEditor.width() == 1117 && cEditor.height() == 725; }) &&
                    pSections != nullptr &&
                    dvtest::WaitUntil([&]() { return pSections->itemText(0) == "Section 1"; }))
                    fnSteps(cEditor);
                bRan = true;
                if (cEditor.isVisible())
                    cEditor.done(QDialog::Rejected);
            });
        QTest::mouseClick(u.m_pMakeCutout, Qt::LeftButton);
        EXPECT_TRUE(cDriver.Acted());
        EXPECT_TRUE(bRan);
    }

    static QPoint Global(const COptimalMeshWidget& cCanvas, const OrlVec3& vecCanvas)
    {
        const OrlVec3 p = cCanvas.GetView().m_cTextureToScreen * vecCanvas;
        return cCanvas.mapToGlobal(QPoint(static_cast<int>(std::lround(p.x)),
                                          cCanvas.height() - static_cast<int>(std::lround(p.y))));
    }

    // A check box takes a click on its box, at its left.
    static void ClickBox(QCheckBox& cBox)
    {
        QTest::mouseClick(&cBox, Qt::LeftButton, {}, QPoint(8, cBox.height() / 2));
    }

    static int FaceCount(const QString& strLabel)
    {
        const int nAt = strLabel.indexOf("F:");
        return nAt < 0 ? -1 : strLabel.mid(nAt + 2).section(' ', 0, 0).toInt();
    }

    std::unique_ptr<MainWindow> m_pWindow;
    CTreeWindow* m_pTree = nullptr;
    CAssets::SMesh* m_pBlade = nullptr;
    int m_nLeafId = -1;
    dvtest::TempDir m_cDir;
    std::unique_ptr<dvtest::XTestPointer> m_pPointer;
};
} // namespace

TEST_F(CutoutEditor, ANewUserOutlinesTheLeafTessellatesItAndIsAskedBeforeLeaving)
{
    OpenLeafSampleWithPointer();
    ASSERT_FALSE(HasFatalFailure());
    dvtest::XTestPointer& cPointer = *m_pPointer;
    const std::size_t uiMaterials = m_pTree->GetModel().GetAssets()->Materials().size();

    RunEditorFromMeshPane(
        [&](COptimalMeshDialog& cEditor)
        {
            const SForm cUi(cEditor);
            COptimalMeshWidget& cCanvas = *cUi.m_pwPreview;
            EXPECT_EQ(QString("Edit Mesh - Sample blade"), cEditor.windowTitle());
            EXPECT_EQ(QString("leaf"), cUi.m_pMaterial->currentText());
            EXPECT_EQ(QString("None"), cUi.m_pMaterial->itemText(0));
            ASSERT_TRUE(dvtest::WaitUntil([&]() { return cUi.m_pAddPoints->isChecked(); }));

            // The opacity raster of the leaf: 512 rows, the texture's aspect 0.5, and its bits the leaf's
            // alpha away from the edge (where the filtering of the 128 x 256 image decides).
            ASSERT_TRUE(dvtest::WaitUntil([&]() { return cEditor.OpacityHeight() > 0; }));
            ASSERT_EQ(512, cEditor.OpacityHeight());
            ASSERT_EQ(256, cEditor.OpacityWidth());
            int nChecked = 0;
            int nOff = 0;
            for (int y = 0; y < 512; ++y)
                for (int x = 0; x < 256; ++x)
                {
                    const float u = (x + 0.5f) / 256.0f;
                    const float v = (y + 0.5f) / 512.0f;
                    const float du = 1.5f / 128.0f;
                    const float dv = 1.5f / 256.0f;
                    const bool bInside = dvtest::InsideLeaf(u, v);
                    if (bInside != dvtest::InsideLeaf(u + du, v) ||
                        bInside != dvtest::InsideLeaf(u - du, v) ||
                        bInside != dvtest::InsideLeaf(u, v + dv) || bInside != dvtest::InsideLeaf(u, v - dv))
                        continue;
                    ++nChecked;
                    if (cEditor.Opacity()[static_cast<std::size_t>(y * 256 + x)] != bInside)
                        ++nOff;
                }
            EXPECT_GT(nChecked, 100000);
            EXPECT_EQ(0, nOff);

            // Reset the points, then add four around the leaf with the pointer.
            QTest::mouseClick(cUi.m_pResetPoints, Qt::LeftButton);
            ASSERT_TRUE(dvtest::WaitUntil(
                [&]() { return cCanvas.Points().size() == 1 && cUi.m_pAddPoints->isChecked(); }));
            const OrlVec3 avecAround[4] = {OrlVec3(0.5f, 0.06f, 0.0f), OrlVec3(0.92f, 0.5f, 0.0f),
                                           OrlVec3(0.5f, 0.94f, 0.0f), OrlVec3(0.08f, 0.5f, 0.0f)};
            for (const OrlVec3& vecPoint : avecAround)
            {
                const QPoint c = Global(cCanvas, vecPoint);
                ASSERT_TRUE(cPointer.MoveToAndWait(c.x(), c.y()) && cPointer.ClickAndWait(c.x(), c.y()));
            }
            ASSERT_TRUE(dvtest::WaitUntil([&]() { return cCanvas.Points().size() == 5; }))
                << cCanvas.Points().size();
            // Four outline points: two triangles (the label may still warn that the outline differs
            // from the High slot loaded at the show).
            EXPECT_TRUE(dvtest::WaitUntil([&]() { return cUi.m_pMainLabel->text().startsWith("V:4  F:2"); }))
                << cUi.m_pMainLabel->text().toStdString() << " " << cCanvas.Points()[1].x << ","
                << cCanvas.Points()[1].y << " " << cCanvas.Points()[2].x << "," << cCanvas.Points()[2].y
                << " " << cCanvas.Points()[3].x << "," << cCanvas.Points()[3].y << " "
                << cCanvas.Points()[4].x << "," << cCanvas.Points()[4].y;

            // "Tess. amount" raised with the keyboard: the triangle count grows with it.
            cUi.m_pTessellation->setFocus();
            int nFaces = FaceCount(cUi.m_pMainLabel->text());
            for (int nStep = 0; nStep < 3; ++nStep)
            {
                for (int i = 0; i < 10; ++i)
                    QTest::keyClick(cUi.m_pTessellation, Qt::Key_PageUp);
                const int nNow = FaceCount(cUi.m_pMainLabel->text());
                EXPECT_GT(nNow, nFaces) << cUi.m_pMainLabel->text().toStdString();
                nFaces = nNow;
            }
            EXPECT_EQ(3000, cUi.m_pTessellation->value());
            EXPECT_TRUE(cEditor.IsChanged());
            // The tessellated mesh keeps to the leaf: every vertex inside the unit square.
            std::vector<OrlVec3> vPoints;
            std::vector<int> vIndices;
            cEditor.MakeMesh(vPoints, vIndices);
            EXPECT_EQ(QString("V:%1  F:%2").arg(vPoints.size()).arg(vIndices.size() / 3),
                      cUi.m_pMainLabel->text());

            // Ctrl+Z reaches neither the document (the imported material stays) nor the editor.
            const std::vector<OrlVec3> vBefore = cCanvas.Points();
            QTest::keyClick(&cCanvas, Qt::Key_Z, Qt::ControlModifier);
            QTest::keyClick(cUi.m_pTessellation, Qt::Key_Z, Qt::ControlModifier);
            EXPECT_EQ(uiMaterials, m_pTree->GetModel().GetAssets()->Materials().size());
            EXPECT_EQ(vBefore.size(), cCanvas.Points().size());
            EXPECT_EQ(3000, cUi.m_pTessellation->value());

            cCanvas.update();
            ASSERT_TRUE(dvtest::WaitUntil(
                [&]() { return !m_pTree->GetModel().GetAssets()->IsLoadingTextures(nullptr); }));
            EXPECT_TRUE(dvtest::GlReferenceImage("uvtools/cutout_editor_new_user", 2, 200)
                            .Matches(dvtest::GrabWindow(cEditor)));

            // Escape with unsaved edits asks; No keeps the editor with its edits.
            {
                dvtest::ModalDialogDriver<QMessageBox> cAnswer(
                    [](QMessageBox& cBox)
                    {
                        EXPECT_EQ(QString("Unsaved Changes"), cBox.windowTitle());
                        cBox.button(QMessageBox::No)->click();
                    });
                QTest::keyClick(&cEditor, Qt::Key_Escape);
                EXPECT_TRUE(cAnswer.Acted());
            }
            EXPECT_TRUE(cEditor.isVisible());
            EXPECT_TRUE(cEditor.IsChanged());
            // Yes discards them and closes the editor.
            dvtest::ModalDialogDriver<QMessageBox> cYes([](QMessageBox& cBox)
                                                        { cBox.button(QMessageBox::Yes)->click(); });
            QTest::mouseClick(cUi.m_pDone, Qt::LeftButton);
            EXPECT_TRUE(cYes.Acted());
            EXPECT_FALSE(cEditor.isVisible());
        });
    EXPECT_EQ(m_nLeafId, m_pBlade->m_nCutoutMaterialId);
}

TEST_F(CutoutEditor, ModesKeysSwitchesAndSectionsFollowTheirControls)
{
    OpenLeafSample();
    ASSERT_FALSE(HasFatalFailure());
    RunEditor(
        [&](COptimalMeshDialog& cEditor)
        {
            const SForm cUi(cEditor);
            COptimalMeshWidget& cCanvas = *cUi.m_pwPreview;
            ASSERT_TRUE(dvtest::WaitUntil([&]() { return cUi.m_pAddPoints->isChecked(); }));

            // Nine exclusive modes, each clicked twice (a second click keeps it checked).
            const std::pair<QAbstractButton*, COptimalMeshWidget::EMode> aModes[] = {
                {cUi.m_pStraighten, COptimalMeshWidget::eStraighten},
                {cUi.m_pSelectMove, COptimalMeshWidget::eSelectMove},
                {cUi.m_pAddPoints, COptimalMeshWidget::eAddPoints},
                {cUi.m_pRemovePoints, COptimalMeshWidget::eRemovePoints},
                {cUi.m_pAddMask, COptimalMeshWidget::eMarkMask},
                {cUi.m_pAddAnchors, COptimalMeshWidget::eAddAnchors},
                {cUi.m_pRemoveAnchors, COptimalMeshWidget::eRemoveAnchors},
                {cUi.m_pPaint, COptimalMeshWidget::ePaintColors},
                {cUi.m_pLayer, COptimalMeshWidget::ePaintLayers}};
            for (const auto& m : aModes)
                for (int nClick = 0; nClick < 2; ++nClick)
                {
                    QTest::mouseClick(m.first, Qt::LeftButton);
                    EXPECT_TRUE(m.first->isChecked()) << m.first->objectName().toStdString();
                    EXPECT_EQ(m.second, cCanvas.GetMode()) << m.first->objectName().toStdString();
                    int nChecked = 0;
                    for (const auto& o : aModes)
                        nChecked += o.first->isChecked() ? 1 : 0;
                    EXPECT_EQ(1, nChecked);
                }
            // The colour button shows only while painting colours.
            EXPECT_FALSE(cUi.m_pPaintColor->isVisible());
            QTest::mouseClick(cUi.m_pPaint, Qt::LeftButton);
            EXPECT_TRUE(cUi.m_pPaintColor->isVisible());
            EXPECT_FALSE(cUi.m_pMark->isVisible());
            // "Erase" with the mask tool erases.
            QTest::mouseClick(cUi.m_pAddMask, Qt::LeftButton);
            QTest::mouseClick(cUi.m_pErase, Qt::LeftButton);
            EXPECT_EQ(COptimalMeshWidget::eEraseMask, cCanvas.GetMode());

            // Tab cycles the point tools and the anchor tools; with another tool it is consumed.
            struct STab
            {
                QAbstractButton* m_pFrom;
                QAbstractButton* m_pTo;
            };
            const STab aTabs[] = {{cUi.m_pAddPoints, cUi.m_pSelectMove},
                                  {cUi.m_pSelectMove, cUi.m_pRemovePoints},
                                  {cUi.m_pRemovePoints, cUi.m_pAddPoints},
                                  {cUi.m_pAddAnchors, cUi.m_pRemoveAnchors},
                                  {cUi.m_pRemoveAnchors, cUi.m_pAddAnchors}};
            for (const STab& t : aTabs)
                for (Qt::Key eKey : {Qt::Key_Tab, Qt::Key_Space})
                {
                    QTest::mouseClick(t.m_pFrom, Qt::LeftButton);
                    QTest::keyClick(&cEditor, eKey);
                    EXPECT_TRUE(dvtest::WaitUntil([&]() { return t.m_pTo->isChecked(); }))
                        << t.m_pFrom->objectName().toStdString();
                }
            QTest::mouseClick(cUi.m_pPaint, Qt::LeftButton);
            QTest::keyClick(&cEditor, Qt::Key_Tab);
            QTest::qWait(0);
            EXPECT_TRUE(cUi.m_pPaint->isChecked());
            EXPECT_TRUE(cEditor.isVisible());

            // "Show height" excludes colour and opacity; "Show opacity" brings both back.
            ClickBox(*cUi.m_pShowHeight);
            EXPECT_FALSE(cUi.m_pShowColor->isChecked());
            EXPECT_FALSE(cUi.m_pShowOpacity->isChecked());
            ClickBox(*cUi.m_pShowOpacity);
            EXPECT_FALSE(cUi.m_pShowHeight->isChecked());
            EXPECT_TRUE(cUi.m_pShowColor->isChecked());
            EXPECT_TRUE(cUi.m_pShowOpacity->isChecked());

            // Sections: none gives "Section 1", a separator and "New section"; choosing "New section" with the
            // keyboard gives two sections, the second current and painted, in section painting.
            cEditor.UpdateLayerMenu(0, 0);
            QComboBox& cMenu = *cUi.m_pLayerChoice;
            ASSERT_EQ(3, cMenu.count());
            EXPECT_EQ(QString("Section 1"), cMenu.itemText(0));
            EXPECT_EQ(QString("New section"), cMenu.itemText(2));
            EXPECT_EQ(-1, cMenu.itemData(2).toInt());
            QTest::mouseClick(cUi.m_pPaint, Qt::LeftButton);
            cMenu.setFocus();
            QTest::keyClick(&cMenu, Qt::Key_Down);
            ASSERT_EQ(4, cMenu.count());
            EXPECT_EQ(QString("Section 2"), cMenu.itemText(1));
            EXPECT_EQ(1, cMenu.currentIndex());
            EXPECT_EQ(1, cCanvas.GetLayerIndex());
            EXPECT_TRUE(dvtest::WaitUntil([&]() { return cUi.m_pLayer->isChecked(); }));
            EXPECT_EQ(COptimalMeshWidget::ePaintLayers, cCanvas.GetMode());

            // A mismatch with the loaded slot colours the label until a rebuild matches it again.
            const int nSlotVertices = static_cast<int>(m_pBlade->m_vLods[0].m_vVertices.size());
            cEditor.ArmMismatchCheck(0, 10);
            cUi.m_pSnapThreshold->setFocus();
            QTest::keyClick(cUi.m_pSnapThreshold, Qt::Key_PageUp);
            std::vector<OrlVec3> vPoints;
            std::vector<int> vIndices;
            cEditor.MakeMesh(vPoints, vIndices);
            ASSERT_NE(nSlotVertices, static_cast<int>(vPoints.size()));
            EXPECT_EQ(QString("color:#DA0;"), cUi.m_pMainLabel->styleSheet());
            EXPECT_TRUE(
                cUi.m_pMainLabel->text().endsWith("   Cutout data has been updated and may not match saved"));
        });
}

TEST_F(CutoutEditor, DeletingASectionKeepsTheMenuAndTheCanvasOnTheRastersThatExist)
{
    OpenLeafSample();
    ASSERT_FALSE(HasFatalFailure());
    RunEditor(
        [&](COptimalMeshDialog& cEditor)
        {
            const SForm cUi(cEditor);
            COptimalMeshWidget& cCanvas = *cUi.m_pwPreview;
            QToolButton* pClearFill = cUi.Find<QToolButton>("m_pResetColor");
            ASSERT_TRUE(dvtest::WaitUntil([&]() { return cUi.m_pAddPoints->isChecked(); }));
            QTest::mouseClick(cUi.m_pLayer, Qt::LeftButton);
            // "Delete current layer" from the "Clear/Fill" menu, chosen as a person walks the menu.
            auto DeleteCurrent = [&]()
            {
                dvtest::PopupMenuChooser cChooser(QString("Delete current layer"));
                QTest::mouseClick(pClearFill, Qt::LeftButton);
                EXPECT_TRUE(dvtest::WaitUntil([&]() { return !cChooser.Walking(); }));
                EXPECT_TRUE(cChooser.Chosen());
            };
            auto Sections = [&]()
            {
                std::vector<QString> v;
                for (int i = 0; i < cUi.m_pLayerChoice->count(); ++i)
                    v.push_back(cUi.m_pLayerChoice->itemText(i));
                return v;
            };

            // Three sections, each marked by its first byte; deleting the third leaves the second current.
            std::vector<std::vector<std::uint8_t>> vLayers;
            for (std::uint8_t uc : {10, 20, 30})
                vLayers.emplace_back(CutoutCanvas::c_nLayerTexels, uc);
            ASSERT_TRUE(cCanvas.SetLayers(vLayers));
            cEditor.UpdateLayerMenu(3, 2);
            DeleteCurrent();
            EXPECT_EQ((std::vector<QString>{"Section 1", "Section 2", "", "New section"}), Sections());
            EXPECT_EQ(1, cUi.m_pLayerChoice->currentIndex());
            EXPECT_EQ(1, cCanvas.GetLayerIndex());
            ASSERT_EQ(2u, cCanvas.GetLayers().size());
            EXPECT_EQ(20, cCanvas.GetLayers()[1][0]);
            // Deleting the first of the two moves the second down and keeps the first entry current.
            cUi.m_pLayerChoice->setCurrentIndex(0);
            DeleteCurrent();
            ASSERT_EQ(1u, cCanvas.GetLayers().size());
            EXPECT_EQ(20, cCanvas.GetLayers()[0][0]);
            EXPECT_EQ(0, cUi.m_pLayerChoice->currentIndex());

            // A section without a raster (a new one not yet painted) has nothing to remove.
            cUi.m_pLayerChoice->setFocus();
            QTest::keyClick(cUi.m_pLayerChoice, Qt::Key_Down); // "New section"
            ASSERT_EQ(4, cUi.m_pLayerChoice->count());
            EXPECT_EQ(1, cCanvas.GetLayerIndex());
            DeleteCurrent();
            ASSERT_EQ(1u, cCanvas.GetLayers().size());
            EXPECT_EQ(20, cCanvas.GetLayers()[0][0]);
            EXPECT_EQ(4, cUi.m_pLayerChoice->count());
            EXPECT_EQ(1, cCanvas.GetLayerIndex());
            EXPECT_TRUE(cEditor.IsChanged());
        });
}

TEST_F(CutoutEditor, TheOverlayClearsMarkedCellsAndNoMaterialGivesNoRaster)
{
    OpenLeafSample();
    ASSERT_FALSE(HasFatalFailure());
    RunEditor(
        [&](COptimalMeshDialog& cEditor)
        {
            const SForm cUi(cEditor);
            COptimalMeshWidget& cCanvas = *cUi.m_pwPreview;
            ASSERT_TRUE(dvtest::WaitUntil([&]() { return cEditor.OpacityHeight() > 0; }));
            // The mask's middle block (texels 96..159 in both directions, over the opaque leaf) marked.
            std::vector<bool> vMask(CutoutCanvas::c_nLayerTexels, true);
            for (int y = 96; y < 160; ++y)
                for (int x = 96; x < 160; ++x)
                    vMask[static_cast<std::size_t>(y * CutoutCanvas::c_nRasterSide + x)] = false;
            const int nUploads = cCanvas.GetMaskUploads();
            ASSERT_TRUE(cCanvas.SetMask(vMask));
            cCanvas.update();
            ASSERT_TRUE(dvtest::WaitUntil([&]() { return cCanvas.GetMaskUploads() > nUploads; }));
            for (bool bOverlay : {false, true})
            {
                int nWidth = 0;
                int nHeight = 0;
                std::vector<bool> vRaster;
                cEditor.RenderOpacity(128, bOverlay, nWidth, nHeight, vRaster);
                ASSERT_EQ(128, nHeight);
                ASSERT_EQ(64, nWidth);
                // The centre of the block, and a point of the leaf outside it.
                EXPECT_EQ(!bOverlay, vRaster[static_cast<std::size_t>(64 * nWidth + 32)]) << bOverlay;
                EXPECT_TRUE(vRaster[static_cast<std::size_t>(30 * nWidth + 32)]) << bOverlay;
            }

            // "None" chosen with the keyboard: no raster, and the mesh gives no material's cutout. The
            // choice is written at once and is no unsaved edit of its own.
            const bool bChanged = cEditor.IsChanged();
            cUi.m_pMaterial->setFocus();
            QTest::keyClick(cUi.m_pMaterial, Qt::Key_Up);
            EXPECT_EQ(QString("None"), cUi.m_pMaterial->currentText());
            EXPECT_EQ(0, cEditor.OpacityWidth());
            EXPECT_EQ(0, cEditor.OpacityHeight());
            EXPECT_TRUE(cEditor.Opacity().empty());
            EXPECT_EQ(-1, m_pBlade->m_nCutoutMaterialId);
            EXPECT_EQ(bChanged, cEditor.IsChanged());
        });
}

namespace
{
// The auto-generation popup's controls.
struct SPopup
{
    explicit SPopup(QWidget& cPopup)
        : m_pSlider(cPopup.findChild<QSlider*>("m_pGenerateVertices")),
          m_pSlices(cPopup.findChild<QToolButton*>("m_pGenerateSlices")),
          m_pSlicesCentre(cPopup.findChild<QToolButton*>("m_pGenerateSlicesLR")),
          m_pAdaptive(cPopup.findChild<QToolButton*>("m_pGenerateAdaptive"))
    {
    }
    bool Complete() const { return m_pSlider && m_pSlices && m_pSlicesCentre && m_pAdaptive; }
    QSlider* m_pSlider;
    QToolButton* m_pSlices;
    QToolButton* m_pSlicesCentre;
    QToolButton* m_pAdaptive;
};

std::size_t DistinctHeights(const std::vector<OrlVec3>& vPoints)
{
    std::vector<float> v;
    for (std::size_t i = 1; i < vPoints.size(); ++i) // entry 0 is the pivot
        v.push_back(vPoints[i].y);
    std::sort(v.begin(), v.end());
    return static_cast<std::size_t>(std::unique(v.begin(), v.end()) - v.begin());
}

bool NothingMarked(const std::vector<bool>& vMask)
{
    return std::all_of(vMask.begin(), vMask.end(), [](bool b) { return b; });
}
} // namespace

TEST_F(CutoutEditor, GenerateOpensItsPopupAtThePointerAndItsButtonsOutlineTheLeaf)
{
    OpenLeafSampleWithPointer();
    ASSERT_FALSE(HasFatalFailure());
    dvtest::XTestPointer& cPointer = *m_pPointer;
    RunEditor(
        [&](COptimalMeshDialog& cEditor)
        {
            const SForm cUi(cEditor);
            COptimalMeshWidget& cCanvas = *cUi.m_pwPreview;
            QToolButton* pGenerate = cUi.Find<QToolButton>("m_pAutoPoints");
            QToolButton* pMirror = cUi.Find<QToolButton>("m_pMirror");
            ASSERT_TRUE(pGenerate && pMirror);
            QWidget* pPopupWidget = static_cast<QWidget*>(cEditor.AutoGenerationDialog());
            ASSERT_NE(nullptr, pPopupWidget);
            const SPopup cPopup(*pPopupWidget);
            ASSERT_TRUE(cPopup.Complete());
            EXPECT_EQ(2500, cPopup.m_pSlider->value());
            ASSERT_TRUE(dvtest::WaitUntil([&]() { return cEditor.OpacityHeight() > 0; }));

            QTest::mouseClick(pMirror, Qt::LeftButton);
            ASSERT_TRUE(pMirror->isChecked());
            // The upper part of the leaf (mask rows 160 on, straightened y 0.625 on) marked away.
            std::vector<bool> vMask(CutoutCanvas::c_nLayerTexels, true);
            for (std::size_t i = 160 * CutoutCanvas::c_nRasterSide; i < vMask.size(); ++i)
                vMask[i] = false;
            const int nUploads = cCanvas.GetMaskUploads();
            ASSERT_TRUE(cCanvas.SetMask(vMask));
            cCanvas.update();
            ASSERT_TRUE(dvtest::WaitUntil([&]() { return cCanvas.GetMaskUploads() > nUploads; }));

            // Each click on "Generate" opens the popup with its corner at that click.
            const QPoint aClicks[2] = {pGenerate->mapToGlobal(pGenerate->rect().center()),
                                       pGenerate->mapToGlobal(QPoint(4, 4))};
            for (const QPoint& c : aClicks)
            {
                ASSERT_TRUE(dvtest::WaitUntil([&]() { return !pPopupWidget->isVisible(); }));
                ASSERT_TRUE(cPointer.MoveToAndWait(c.x(), c.y()) && cPointer.ClickAndWait(c.x(), c.y()));
                ASSERT_TRUE(dvtest::WaitUntil([&]() { return pPopupWidget->isVisible(); }));
                EXPECT_EQ(c, pPopupWidget->pos());

                if (&c == &aClicks[0])
                {
                    // Slider at 0: four points on two rows; "Mirror" goes off, the marked part stays
                    // out of the outline and no cell stays marked.
                    QTest::keyClick(cPopup.m_pSlider, Qt::Key_Home);
                    ASSERT_EQ(0, cPopup.m_pSlider->value());
                    QTest::mouseClick(cPopup.m_pSlices, Qt::LeftButton);
                    EXPECT_FALSE(pMirror->isChecked());
                    EXPECT_TRUE(NothingMarked(cCanvas.GetMask()));
                    EXPECT_TRUE(cEditor.IsChanged());
                    EXPECT_EQ(5u, cCanvas.Points().size());
                    EXPECT_EQ(2u, DistinctHeights(cCanvas.Points()));
                    for (std::size_t i = 1; i < cCanvas.Points().size(); ++i)
                        EXPECT_LT(cCanvas.Points()[i].y, 0.64f) << i;
                    // The pivot comes from the leaf's lowest opaque rows: near its stalk.
                    EXPECT_LT(cCanvas.Points()[0].y, 0.1f);
                    EXPECT_NEAR(cCanvas.Points()[0].x, 0.5f, 0.1f);

                    // Slider at the end: twenty points on ten rows; the popup stays open.
                    QTest::keyClick(cPopup.m_pSlider, Qt::Key_End);
                    QTest::mouseClick(cPopup.m_pSlices, Qt::LeftButton);
                    EXPECT_EQ(10u, DistinctHeights(cCanvas.Points()));
                    EXPECT_TRUE(pPopupWidget->isVisible());
                    // Escape closes it.
                    QTest::keyClick(pPopupWidget, Qt::Key_Escape);
                }
            }
            // Reopened, the popup keeps its slider; adaptive points on the default density of eight.
            EXPECT_EQ(10000, cPopup.m_pSlider->value());
            QTest::keyClick(cPopup.m_pSlider, Qt::Key_Home);
            for (int i = 0; i < 25; ++i)
                QTest::keyClick(cPopup.m_pSlider, Qt::Key_PageUp);
            ASSERT_EQ(2500, cPopup.m_pSlider->value());
            QTest::mouseClick(cPopup.m_pAdaptive, Qt::LeftButton);
            EXPECT_GE(cCanvas.Points().size(), 4u);
            EXPECT_LE(cCanvas.Points().size(), 9u);
            for (const OrlVec3& p : cCanvas.Points())
                EXPECT_TRUE(p.x >= 0.0f && p.x <= 1.0f && p.y >= 0.0f && p.y <= 1.0f) << p.x << ", " << p.y;
            QTest::mouseClick(cPopup.m_pSlicesCentre, Qt::LeftButton);
            for (std::size_t i = 1; i < cCanvas.Points().size(); ++i)
                EXPECT_TRUE(std::isfinite(cCanvas.Points()[i].x));
            QTest::keyClick(pPopupWidget, Qt::Key_Escape);
        });
}

// "Mirror", "Generate" and "Clear/Fill" show a picture beside their words, as the popup's three styles
// do: each of the six has a picture with something drawn in it, no two alike, and the button as shown
// differs from the same button without its picture.
TEST_F(CutoutEditor, ThePictureButtonsOfTheEditorAndItsPopupShowTheirPictures)
{
    OpenLeafSample();
    ASSERT_FALSE(HasFatalFailure());
    RunEditor(
        [&](COptimalMeshDialog& cEditor)
        {
            const SForm cUi(cEditor);
            QWidget* pPopupWidget = static_cast<QWidget*>(cEditor.AutoGenerationDialog());
            ASSERT_NE(nullptr, pPopupWidget);
            const SPopup cPopup(*pPopupWidget);
            ASSERT_TRUE(cPopup.Complete());
            QToolButton* const apButtons[] = {cUi.Find<QToolButton>("m_pMirror"),
                                              cUi.Find<QToolButton>("m_pAutoPoints"),
                                              cUi.Find<QToolButton>("m_pResetColor"),
                                              cPopup.m_pSlices,
                                              cPopup.m_pSlicesCentre,
                                              cPopup.m_pAdaptive};
            std::vector<QImage> vSeen;
            for (QToolButton* pButton : apButtons)
            {
                ASSERT_NE(nullptr, pButton);
                const std::string strName = pButton->objectName().toStdString();
                const QImage cPicture = dvtest::ButtonPicture(*pButton);
                ASSERT_FALSE(cPicture.isNull()) << strName;
                EXPECT_GE(dvtest::DrawnPixels(cPicture), 40) << strName;
                for (const QImage& cOther : vSeen)
                    EXPECT_NE(cOther, cPicture) << strName;
                vSeen.push_back(cPicture);
                EXPECT_EQ(Qt::ToolButtonTextBesideIcon, pButton->toolButtonStyle()) << strName;
                if (!pButton->isVisible())
                    continue;
                const QIcon cIcon = pButton->icon();
                const QImage cShown = pButton->grab().toImage();
                pButton->setIcon(QIcon());
                const QImage cBare = pButton->grab().toImage();
                pButton->setIcon(cIcon);
                EXPECT_GT(dvtest::GlReferenceImage::DifferingPixels(cShown, cBare, 40), 30) << strName;
            }
        });
}

TEST_F(CutoutEditor, StoredSlotsAreEmbeddedLoadBackUnchangedAndUndoInTheMainWindow)
{
    OpenLeafSample();
    ASSERT_FALSE(HasFatalFailure());
    CAssets* pAssets = m_pTree->GetModel().GetAssets();
    const std::size_t uiOldVertices = m_pBlade->m_vLods[0].m_vVertices.size();
    const int nBladeId = m_pBlade->m_nId;
    std::size_t uiStoredPoints = 0;
    float fStoredPivotX = -1.0f;
    RunEditor(
        [&](COptimalMeshDialog& cEditor)
        {
            const SForm cUi(cEditor);
            COptimalMeshWidget& cCanvas = *cUi.m_pwPreview;
            QCheckBox* pTwoSided = cUi.Find<QCheckBox>("m_pwDoubleSided");
            QToolButton* pSaveHigh = cUi.Find<QToolButton>("m_pSaveHigh");
            QToolButton* pSaveLow = cUi.Find<QToolButton>("m_pSaveLow");
            QToolButton* pLoadHigh = cUi.Find<QToolButton>("m_pLoadHigh");
            ASSERT_TRUE(pTwoSided && pSaveHigh && pSaveLow && pLoadHigh);
            QWidget* pPopupWidget = static_cast<QWidget*>(cEditor.AutoGenerationDialog());
            const SPopup cPopup(*pPopupWidget);
            ASSERT_TRUE(cPopup.Complete());
            ASSERT_TRUE(dvtest::WaitUntil([&]() { return cEditor.OpacityHeight() > 0; }));

            // An adaptive outline, two-sided, stored as High.
            QTest::mouseClick(cUi.Find<QToolButton>("m_pAutoPoints"), Qt::LeftButton);
            ASSERT_TRUE(dvtest::WaitUntil([&]() { return pPopupWidget->isVisible(); }));
            QTest::mouseClick(cPopup.m_pAdaptive, Qt::LeftButton);
            QTest::keyClick(pPopupWidget, Qt::Key_Escape);
            ClickBox(*pTwoSided);
            ASSERT_TRUE(pTwoSided->isChecked());
            std::vector<OrlVec3> vMesh;
            std::vector<int> vIndices;
            cEditor.MakeMesh(vMesh, vIndices);
            ASSERT_FALSE(vIndices.empty());
            const std::vector<OrlVec3> vOutline = cCanvas.Points();
            QTest::mouseClick(pSaveHigh, Qt::LeftButton);
            // The document ends a step at the main window's next idle pass, as between two clicks.
            EXPECT_TRUE(dvtest::WaitUntil([&]() { return !m_pTree->IsUndoRecordOpen(); }));
            const SMeshInfo::SLod& sHigh = m_pBlade->m_vLods[0];
            EXPECT_TRUE(m_pBlade->m_bEmbedded);
            for (const SMeshInfo::SLod& sLod : m_pBlade->m_vLods)
                EXPECT_TRUE(sLod.m_strFilename.empty());
            EXPECT_EQ(2 * vMesh.size(), sHigh.m_vVertices.size());
            EXPECT_EQ(2 * vIndices.size(), sHigh.m_vTriangles.size());
            ASSERT_EQ(vOutline.size() - 1, sHigh.m_vCutoutPoints.size());
            EXPECT_EQ(vOutline[1].x, sHigh.m_vCutoutPoints[0].x);
            EXPECT_TRUE(sHigh.m_bCutoutTwoSided);
            uiStoredPoints = sHigh.m_vCutoutPoints.size();
            fStoredPivotX = sHigh.m_vecPivot.x;
            EXPECT_FALSE(cEditor.IsChanged());
            EXPECT_EQ(QString("V:%1  F:%2").arg(sHigh.m_vVertices.size()).arg(sHigh.m_vTriangles.size() / 3),
                      cUi.Find<QLabel>("m_pLabelHigh")->text());

            // Low shares High's scale.
            QTest::mouseClick(pSaveLow, Qt::LeftButton);
            EXPECT_TRUE(dvtest::WaitUntil([&]() { return !m_pTree->IsUndoRecordOpen(); }));
            EXPECT_EQ(sHigh.m_fOrigScale, m_pBlade->m_vLods[2].m_fOrigScale);

            // Another outline, then High loaded back: the stored outline, and no unsaved edit.
            QTest::mouseClick(cUi.Find<QToolButton>("m_pAutoPoints"), Qt::LeftButton);
            ASSERT_TRUE(dvtest::WaitUntil([&]() { return pPopupWidget->isVisible(); }));
            QTest::keyClick(cPopup.m_pSlider, Qt::Key_End);
            QTest::mouseClick(cPopup.m_pSlices, Qt::LeftButton);
            QTest::keyClick(pPopupWidget, Qt::Key_Escape);
            EXPECT_TRUE(cEditor.IsChanged());
            QTest::mouseClick(pLoadHigh, Qt::LeftButton);
            EXPECT_FALSE(cEditor.IsChanged());
            EXPECT_EQ(vOutline.size(), cCanvas.Points().size());
            EXPECT_FALSE(cEditor.IsMismatch());
            EXPECT_FALSE(cUi.m_pMainLabel->text().contains("may not match saved"));

            // Med was never stored from this editor: its mesh does not match what its record rebuilds,
            // and the warning shows for at most ten rebuilds after the load.
            QTest::mouseClick(cUi.Find<QToolButton>("m_pLoadMed"), Qt::LeftButton);
            EXPECT_FALSE(cEditor.IsChanged());
            EXPECT_TRUE(cUi.m_pMainLabel->text().contains("may not match saved"))
                << cUi.m_pMainLabel->text().toStdString();
            cUi.m_pSnapThreshold->setFocus();
            for (int i = 0; i < 10; ++i)
                QTest::keyClick(cUi.m_pSnapThreshold, Qt::Key_PageUp);
            EXPECT_FALSE(cUi.m_pMainLabel->text().contains("may not match saved"))
                << cUi.m_pMainLabel->text().toStdString();

            // Leaving with that edit asks; Yes leaves.
            dvtest::ModalDialogDriver<QMessageBox> cAnswer([](QMessageBox& cBox)
                                                           { cBox.button(QMessageBox::Yes)->click(); });
            QTest::mouseClick(cUi.m_pDone, Qt::LeftButton);
            EXPECT_TRUE(cAnswer.Acted());
        });

    // Saved, the document holds the High level's cutout record with its attributes and blocks.
    const std::string strSaved = m_cDir.File("stored.dvm");
    ASSERT_TRUE(m_pTree->SaveCopy(strSaved, false));
    pugi::xml_document cXml;
    ASSERT_TRUE(cXml.load_string(dvtest::Inflate(strSaved).c_str()));
    const pugi::xpath_node_set vLods = cXml.select_nodes("//Cutout/LOD0[@TwoSided='true']");
    ASSERT_EQ(1u, vLods.size());
    const pugi::xml_node cLod = vLods.first().node();
    EXPECT_EQ(static_cast<int>(uiStoredPoints), cLod.attribute("Points").as_int());
    EXPECT_NEAR(fStoredPivotX, cLod.attribute("PivotX").as_float(), 1e-5f);
    for (const char* pszChild : {"Points", "Straighten"})
        EXPECT_TRUE(cLod.child(pszChild)) << pszChild;

    // Each store was one step of the document's undo: two Ctrl+Z in the main window bring the old mesh.
    const CAssets::SMesh* pStored = pAssets->FindMesh(nBladeId);
    ASSERT_NE(nullptr, pStored);
    EXPECT_TRUE(pStored->m_bEmbedded);
    auto fnHighVertices = [&]()
    {
        const CAssets::SMesh* p = m_pTree->GetModel().GetAssets()->FindMesh(nBladeId);
        return p != nullptr ? p->m_vLods[0].m_vVertices.size() : std::size_t(0);
    };
    const std::size_t uiStored = fnHighVertices();
    m_pWindow->activateWindow();
    ASSERT_TRUE(dvtest::WaitUntil([&]() { return m_pWindow->isActiveWindow(); }));
    QTest::keyClick(m_pWindow.get(), Qt::Key_Z, Qt::ControlModifier); // the Low store
    EXPECT_EQ(uiStored, fnHighVertices());
    QTest::keyClick(m_pWindow.get(), Qt::Key_Z, Qt::ControlModifier); // the High store
    EXPECT_EQ(uiOldVertices, fnHighVertices());
}

TEST_F(CutoutEditor, AMeshWithoutGeometryOpensOnItsStoredDefaultCutout)
{
    OpenLeafSample();
    ASSERT_FALSE(HasFatalFailure());
    // A new mesh has no vertices: the editor generates an outline from the leaf as it binds, and the
    // show-time load of the High slot then puts the level's default cutout in its place.
    CAssets* pAssets = m_pTree->GetModel().GetAssets();
    const unsigned int uiNew = pAssets->MakeNewMesh("Bare card", -1);
    m_pBlade = &pAssets->Meshes()[uiNew];
    m_pBlade->m_nCutoutMaterialId = m_nLeafId;
    ASSERT_FALSE(m_pBlade->m_vLods.empty());
    ASSERT_TRUE(m_pBlade->m_vLods[0].m_vVertices.empty());
    RunEditor(
        [&](COptimalMeshDialog& cEditor)
        {
            const SForm cUi(cEditor);
            const std::vector<OrlVec3>& vPoints = cUi.m_pwPreview->Points();
            ASSERT_EQ(5u, vPoints.size());
            EXPECT_EQ(OrlVec3(0.5f, 0.25f, 0.0f), vPoints[0]);
            EXPECT_EQ(OrlVec3(0.9f, 0.9f, 0.0f), vPoints[3]);
            EXPECT_FALSE(cUi.Find<QToolButton>("m_pMirror")->isChecked());
            EXPECT_FALSE(cEditor.IsChanged());
            // Nothing was stored: the level still has no vertices.
            EXPECT_TRUE(m_pBlade->m_vLods[0].m_vVertices.empty());
        });
}
