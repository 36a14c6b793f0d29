// A new user gives the branches a UV patch in the program's own window on the test display. The sample's
// library holds a bark material whose map is split into two UV areas, "Left" and "Right" (laid out by the
// test, as the library's panes do not edit areas yet). The person clicks Branches in the generation
// editor, chooses 0-1 patches of one material in its tiling list, gives its material group a row with the
// group's plus button and the bark in the row's material list, presses the row's UV patch button, picks
// the second area in the popup and sees the branches wear only that half of the bark; saves the document
// under a name of their own, opens it in a new window and finds the button's label still naming the
// area. The mouse is the X server's (XTest).
#include "ui/shell/MainWindow.h"

#include "ui/properties/CPropertyBar.h"
#include "ui/properties/CScrollableToolbox.h"
#include "ui/properties/CStiMultiGroup.h"
#include "ui/properties/CStiUvPatchButton.h"
#include "ui/treewindow/CTreeWindow.h"
#include "ui/uvtools/CUvPatchDialog.h"

#include "assets/CAssets.h"
#include "framework/OrlMultiProperty.h"
#include "model/document/CTreeDocument.h"
#include "model/generator/CGenerator.h"
#include "model/generator/CUvPatchProperty.h"
#include "model/tree/CTreeModel.h"

#include "tests/support/GlReferenceImage.h"
#include "tests/support/ModalAnswer.h"
#include "tests/support/TempDir.h"
#include "tests/support/WaitUntil.h"
#include "tests/support/XTestInput.h"
#include "tests/ui/properties/PropertyBarWindowFixture.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QFileInfo>
#include <QImage>
#include <QPushButton>
#include <QSettings>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace
{
class NewUserUvPatch : public dvtest::PropertyBarWindowTest
{
protected:
    void SetUp() override
    {
        dvtest::PropertyBarWindowTest::SetUp();
        dvtest::UseQtFileDialogs();
    }

    // The bark: dark brown rings on the left half of the map, pale yellow stripes on the right, so that
    // the branches look plainly different in either area.
    static void WriteBark(const std::string& strFile)
    {
        QImage cBark(128, 128, QImage::Format_RGB32);
        for (int y = 0; y < cBark.height(); ++y)
            for (int x = 0; x < cBark.width(); ++x)
            {
                const bool bStripe = (y / 8) % 2 == 0;
                cBark.setPixel(x, y,
                               x < cBark.width() / 2 ? (bStripe ? qRgb(70, 40, 20) : qRgb(120, 70, 35))
                                                     : (bStripe ? qRgb(240, 230, 120) : qRgb(200, 200, 60)));
            }
        ASSERT_TRUE(cBark.save(QString::fromStdString(strFile), "PNG"));
    }

    // The sample with a bark material in its library whose map has two areas, its halves.
    static std::string WriteDocument(const dvtest::TempDir& cDir)
    {
        const std::string strMap = cDir.File("bark_Color.png");
        WriteBark(strMap);
        CTreeDocument cDocument;
        EXPECT_TRUE(cDocument.LoadFile(std::string(DV_DATA_SOURCE_DIR) + "/samples/sample_tree.dvm"));
        CTreeModel& cModel = cDocument.GetModel();
        CAssets& cAssets = *cModel.GetAssets();
        int nId = 1;
        for (const CAssets::SMaterial& sMaterial : cAssets.Materials())
            nId = std::max(nId, sMaterial.m_nId + 1);
        CAssets::SMaterial sBark;
        sBark.m_strName = "Bark";
        sBark.m_nId = nId;
        sBark.m_aMaps[MAP_COLOR].m_strTexFilename = strMap;
        sBark.m_aMaps[MAP_COLOR].SetFlag(CAssets::SMaterial::SMap::FLAG_ENABLED, true);
        sBark.m_vUVAreas = {{"Left", {{0.0f, 0.0f}, {0.5f, 0.0f}, {0.5f, 1.0f}, {0.0f, 1.0f}}},
                            {"Right", {{0.5f, 0.0f}, {1.0f, 0.0f}, {1.0f, 1.0f}, {0.5f, 1.0f}}}};
        EXPECT_TRUE(cAssets.AddMaterial(sBark));
        const std::string strDocument = cDir.File("barked.dvm");
        EXPECT_TRUE(cDocument.SaveFile(strDocument, false, false));
        return strDocument;
    }

    // The first row of the bar's page, at any depth, that the test accepts.
    static CScrollableToolboxItem* FindRow(const std::vector<CScrollableToolboxItem*>& vItems,
                                           const std::function<bool(CScrollableToolboxItem*)>& fnWanted)
    {
        for (CScrollableToolboxItem* pItem : vItems)
        {
            if (fnWanted(pItem))
                return pItem;
            if (CScrollableToolboxItem* pFound = FindRow(pItem->GetChildren(), fnWanted))
                return pFound;
        }
        return nullptr;
    }
    static bool Shows(CScrollableToolboxItem* pItem, const OrlProperty* pProperty)
    {
        auto* pRow = dynamic_cast<CStiProperty*>(pItem);
        return pRow != nullptr && std::find(pRow->GetProperties().begin(), pRow->GetProperties().end(),
                                            pProperty) != pRow->GetProperties().end();
    }

    // Opens the list with a click and steps its popup to the entry with the arrow keys, then Return, as
    // a person does; whether the list shows the entry then. The pointer first rests over the list, so
    // that the click lands on it also while the X server still places a window just shown.
    static bool ChooseInList(dvtest::XTestPointer& cPointer, QComboBox* pList, int nEntry)
    {
        const QPoint ptList = Centre(pList);
        EXPECT_TRUE(dvtest::WaitUntil(
            [&] {
                return cPointer.MoveToAndWait(ptList.x(), ptList.y(), 500) &&
                       QApplication::widgetAt(ptList) == pList;
            },
            15000))
            << "the pointer does not reach the list";
        Click(cPointer, ptList);
        QAbstractItemView* pView = pList->view();
        if (!dvtest::WaitUntil([&] { return pView != nullptr && pView->isVisible(); }, 15000))
        {
            ADD_FAILURE() << "the list's popup does not open";
            return false;
        }
        for (int i = 0; i < pList->count() && pView->currentIndex().row() != nEntry; ++i)
            QTest::keyClick(pView, pView->currentIndex().row() < nEntry ? Qt::Key_Down : Qt::Key_Up);
        QTest::keyClick(pView, Qt::Key_Return);
        return dvtest::WaitUntil([&] { return pList->currentIndex() == nEntry && !pView->isVisible(); },
                                 15000);
    }

    static QWidget* GroupButton(CScrollableToolboxItem& cRow) { return cRow.m_pGroupButton; }
    static QWidget* TabControl(CScrollableToolboxItem& cRow) { return cRow.GetTabControl(); }

    // The control (fnControl of the row) of the first row of the kind TRow that shows the property, once
    // the bar shows it on screen; null after five seconds without.
    template <class TRow, class TControl>
    static TControl* ShownControl(CPropertyBar& cBar, const OrlProperty* pProperty,
                                  QWidget* (*fnControl)(CScrollableToolboxItem&))
    {
        for (int i = 0; i < 50; ++i)
        {
            CScrollableToolbox& cToolbox = *cBar.GetToolbox();
            cToolbox.UpdateAllControls();
            CScrollableToolboxItem* pRow =
                FindRow(cToolbox.GetItems(), [&](CScrollableToolboxItem* pItem)
                        { return dynamic_cast<TRow*>(pItem) != nullptr && Shows(pItem, pProperty); });
            auto* pControl = pRow != nullptr ? qobject_cast<TControl*>(fnControl(*pRow)) : nullptr;
            if (pControl != nullptr && pControl->isVisible())
                return pControl;
            Run(100);
        }
        return nullptr;
    }

    // The branches' own UV patch: the one of their material group's first row.
    static CUvPatchProperty* BranchPatch(CTreeModel& cModel)
    {
        CGenerator* pBranches = cModel.FindGeneratorNamed("Branches");
        auto* pGroup = pBranches != nullptr
                           ? dynamic_cast<OrlMultiProperty*>(pBranches->GetProperty("Materials:Branch"))
                           : nullptr;
        if (pGroup == nullptr || pGroup->GetNumGroups() == 0)
            return nullptr;
        for (OrlProperty* pColumn : pGroup->GetPropertiesInGroup(0))
            if (auto* pPatch = dynamic_cast<CUvPatchProperty*>(pColumn))
                return pPatch;
        return nullptr;
    }
};
} // namespace

TEST_F(NewUserUvPatch, PicksTheSecondAreaForTheBranchesAndTheReopenedDocumentNamesIt)
{
    dvtest::XTestPointer cPointer(Display());
    ASSERT_TRUE(cPointer.IsOpen());
    dvtest::TempDir cDir;
    const QString strSaved = QString::fromStdString(cDir.File("my_patched_tree.dvm"));
    {
        auto pWindow = std::make_unique<MainWindow>(true, false);
        MainWindow& cWindow = *pWindow;
        QApplication::setActiveWindow(pWindow.get());
        ASSERT_TRUE(QTest::qWaitForWindowExposed(pWindow.get()));
        const std::string strDocument = WriteDocument(cDir);
        ASSERT_FALSE(strDocument.empty());
        ASSERT_TRUE(cWindow.LoadFile(QString::fromStdString(strDocument), false, false));
        CTreeWindow* pTree = cWindow.GetActiveTreeWindow(false);
        ASSERT_NE(nullptr, pTree);
        ASSERT_TRUE(WaitForTheTree(*pTree, true, 20000));
        CTreeModel& cModel = pTree->GetModel();
        const QImage cBefore = Settled(*pTree);
        ASSERT_FALSE(cBefore.isNull());

        // Branches, clicked in the generation editor; its material group still has no row.
        ASSERT_TRUE(ClickGenerator(cPointer, cWindow, "Branches"));
        CGenerator* pBranches = cModel.FindGeneratorNamed("Branches");
        auto* pGroup = dynamic_cast<OrlMultiProperty*>(pBranches->GetProperty("Materials:Branch"));
        ASSERT_NE(nullptr, pGroup);
        ASSERT_EQ(0u, pGroup->GetNumGroups());
        CPropertyBar& cBar = *cWindow.GetPropertyBar();

        // Their texture laid out in 0-1 patches of one assigned material, chosen in the tiling list.
        OrlProperty* pTiling = pBranches->GetProperty("UV Mapping:Tiling:Style");
        ASSERT_NE(nullptr, pTiling);
        Search(cPointer, cBar, "Tiling:Style");
        auto* pStyles = ShownControl<CStiProperty, QComboBox>(cBar, pTiling, TabControl);
        ASSERT_NE(nullptr, pStyles) << "no list of tiling styles on the bar";
        ASSERT_TRUE(ChooseInList(cPointer, pStyles, 1));
        EXPECT_EQ(1, pTiling->GetAsInt());
        Search(cPointer, cBar, "Materials:Branch");

        // The group's plus: a row, with its UV patch.
        auto* pPlus = ShownControl<CStiMultiGroup, QPushButton>(cBar, pGroup, GroupButton);
        ASSERT_NE(nullptr, pPlus) << "no plus button on the material group's row";
        Click(cPointer, Centre(pPlus));
        for (int i = 0; i < 50 && pGroup->GetNumGroups() == 0; ++i)
            Run(100);
        ASSERT_EQ(1u, pGroup->GetNumGroups());
        CUvPatchProperty* pPatch = BranchPatch(cModel);
        ASSERT_NE(nullptr, pPatch);
        EXPECT_EQ(CUvPatchProperty::c_nNoArea, pPatch->m_nAreaIndex);

        // The row's material: the bark, chosen in its list (an inherited material names no areas).
        OrlProperty* pMaterial = nullptr;
        for (OrlProperty* pColumn : pGroup->GetPropertiesInGroup(0))
            if (pColumn != nullptr && QString::fromStdString(pColumn->GetName()).endsWith(":Material"))
                pMaterial = pColumn;
        ASSERT_NE(nullptr, pMaterial);
        auto* pMaterials = ShownControl<CStiProperty, QComboBox>(cBar, pMaterial, TabControl);
        ASSERT_NE(nullptr, pMaterials) << "no material list on the group's row";
        ASSERT_TRUE(ChooseInList(cPointer, pMaterials, pMaterials->findText("Bark")));
        const QImage cWholeMap = Settled(*pTree);

        // The UV patch button: the popup lists the whole map, any area and the two areas.
        QPushButton* pButton = ShownControl<CStiUvPatchButton, QPushButton>(cBar, pPatch, GroupButton);
        ASSERT_NE(nullptr, pButton) << "no UV patch button on the bar";
        Click(cPointer, Centre(pButton));
        CUvPatchDialog* pDialog = nullptr;
        for (int i = 0; i < 50 && pDialog == nullptr; ++i)
        {
            pDialog = pButton->findChild<CUvPatchDialog*>(QString(), Qt::FindDirectChildrenOnly);
            Run(pDialog == nullptr ? 100 : 0);
        }
        ASSERT_NE(nullptr, pDialog);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(pDialog));
        auto* pAreas = pDialog->findChild<QComboBox*>("m_pwMapArea");
        ASSERT_NE(nullptr, pAreas);
        ASSERT_EQ(4, pAreas->count());
        EXPECT_EQ("Right", pAreas->itemText(3));

        // The second area, picked in the list with the mouse and the keys: the branches show the other
        // half of the bark.
        ASSERT_TRUE(ChooseInList(cPointer, pAreas, 3));
        EXPECT_EQ(1, pPatch->m_nAreaIndex);
        const QImage cRight = Settled(*pTree, cWholeMap);
        EXPECT_NE(cRight, cWholeMap);
        EXPECT_TRUE(dvtest::GlReferenceImage("uvtools/new_user_patch_second_area", 2, 60).Matches(cRight));

        // Saved under the person's own name.
        Click(cPointer, Centre(pTree->GetViewWidget()) + QPoint(200, 150));
        Run(200);
        dvtest::FileDialogAnswer cSaveAs(strSaved);
        dvtest::ChooseFromMenu(cWindow, cWindow.menuFile, cWindow.actionSaveAs);
        ASSERT_TRUE(cSaveAs.Answered());
        ASSERT_TRUE(QFileInfo::exists(strSaved));
        EXPECT_TRUE(cWindow.close());
        QApplication::processEvents();
    }

    // Opened again in a new window: the button names the area and the branches wear it.
    auto pWindow = std::make_unique<MainWindow>(true, false);
    MainWindow& cWindow = *pWindow;
    QApplication::setActiveWindow(pWindow.get());
    ASSERT_TRUE(QTest::qWaitForWindowExposed(pWindow.get()));
    dvtest::FileDialogAnswer cOpen(strSaved);
    dvtest::ChooseFromMenu(cWindow, cWindow.menuFile, cWindow.actionOpen);
    ASSERT_TRUE(cOpen.Answered());
    CTreeWindow* pTree = cWindow.GetActiveTreeWindow(false);
    ASSERT_NE(nullptr, pTree);
    ASSERT_TRUE(WaitForTheTree(*pTree, true, 20000));
    CUvPatchProperty* pPatch = BranchPatch(pTree->GetModel());
    ASSERT_NE(nullptr, pPatch);
    EXPECT_EQ(1, pPatch->m_nAreaIndex);
    ASSERT_TRUE(ClickGenerator(cPointer, cWindow, "Branches"));
    CPropertyBar& cBar = *cWindow.GetPropertyBar();
    Search(cPointer, cBar, "Materials:Branch");
    QPushButton* pButton = ShownControl<CStiUvPatchButton, QPushButton>(cBar, pPatch, GroupButton);
    ASSERT_NE(nullptr, pButton);
    EXPECT_TRUE(pButton->text().contains("Right")) << pButton->text().toStdString();
    EXPECT_TRUE(cWindow.close());
    QApplication::processEvents();
    pWindow.reset();
}
