// A new user edits the sample's graph in the program's window: a click on Branches, Ctrl+C and Ctrl+V
// make an unlinked, selected copy "Branches 2"; a drag of its icon onto Trunk (the pointer moved and its
// button held on the X server) links it there beside Branches; Delete takes it away and Ctrl+Z twice
// brings it back and then unlinks it again; a Branch generator added from the template menu's default
// generators lands on level 1 and Ctrl+Z takes it away. Each grab is compared with its reference
// (tolerance 2).
#include "tests/ui/generationeditor/EditorWindowFixture.h"

#include "ui/generationeditor/CGenerationEditor.h"
#include "ui/shell/MainWindow.h"
#include "ui/treewindow/CTreeWindow.h"
#include "ui/view/CDisplaySystemWidget.h"

#include "generation/GenerationModes.h"
#include "generators/GeneratorKinds.h"
#include "generators/kind/KindIcon.h"
#include "model/generator/CGenerator.h"
#include "model/tree/CTreeModel.h"

#include "tests/support/GlReferenceImage.h"
#include "tests/support/TestDisplay.h"
#include "tests/support/TestSysApp.h"
#include "tests/support/XTestInput.h"

#include <QAction>
#include <QApplication>
#include <QDockWidget>
#include <QImage>
#include <QMenu>
#include <QSettings>
#include <QTest>

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace
{
class GenerationEditorEditsInTheWindow : public dvtest::EditorWindowFixture
{
protected:
    // A drag as a person's hand makes it: press, eight steps with the button held, release.
    static void Drag(dvtest::XTestPointer& cPointer, MainWindow& cWindow, const QPoint& cFrom,
                     const QPoint& cTo)
    {
        cPointer.MoveTo(cFrom.x(), cFrom.y());
        Settle(cWindow);
        cPointer.Press(1);
        Settle(cWindow);
        for (int nStep = 1; nStep <= 8; ++nStep)
        {
            cPointer.MoveTo(cFrom.x() + (cTo.x() - cFrom.x()) * nStep / 8,
                            cFrom.y() + (cTo.y() - cFrom.y()) * nStep / 8);
            QApplication::processEvents();
            QTest::qWait(20);
        }
        Settle(cWindow);
        cPointer.Release(1);
        Settle(cWindow);
    }

    static std::string ParentName(const CTreeModel& cModel, const CGenerator* pGenerator)
    {
        std::vector<CGenerator*> vParents;
        cModel.GetAllGeneratorsLinkedTo(pGenerator, vParents);
        return vParents.empty() ? std::string() : vParents.front()->GetName();
    }
};
} // namespace

TEST_F(GenerationEditorEditsInTheWindow, ANewUserCopiesPastesLinksDeletesUndoesAndAddsAGenerator)
{
    dvtest::XTestPointer cPointer(dvtest::TestDisplay());
    ASSERT_TRUE(cPointer.IsOpen());
    std::unique_ptr<MainWindow> pWindow;
    ASSERT_NO_FATAL_FAILURE(OpenSample(pWindow));
    MainWindow& cWindow = *pWindow;
    CGenerationEditor* pEditor = cWindow.GetGenerationEditor();
    ASSERT_NE(nullptr, pEditor);
    CTreeModel* pModel = pEditor->GetTreeModel();
    ASSERT_NE(nullptr, pModel);
    CDisplaySystemWidget& cView = *pEditor->GetViewWidget();
    Settle(cWindow);

    // A click on Branches selects it alone.
    CGenerator* pBranches = pModel->FindGeneratorNamed("Branches");
    CGenerator* pTrunk = pModel->FindGeneratorNamed("Trunk");
    ASSERT_NE(nullptr, pBranches);
    ASSERT_NE(nullptr, pTrunk);
    const QPoint cBranches = IconOnScreen(*pEditor, cView, pBranches);
    cPointer.MoveTo(cBranches.x(), cBranches.y());
    Settle(cWindow);
    cPointer.Press(1);
    Settle(cWindow);
    cPointer.Release(1);
    Settle(cWindow);
    EXPECT_TRUE(pBranches->IsSelected());
    EXPECT_FALSE(pTrunk->IsSelected());

    // Ctrl+C, Ctrl+V: an unlinked copy, selected.
    cView.setFocus();
    QTest::keyClick(&cView, Qt::Key_C, Qt::ControlModifier);
    QTest::keyClick(&cView, Qt::Key_V, Qt::ControlModifier);
    Settle(cWindow);
    CGenerator* pCopy = pModel->FindGeneratorNamed("Branches 2");
    ASSERT_NE(nullptr, pCopy);
    EXPECT_TRUE(pCopy->IsSelected());
    EXPECT_FALSE(pBranches->IsSelected());
    EXPECT_EQ("", ParentName(*pModel, pCopy));
    EXPECT_TRUE(dvtest::GlReferenceImage("generation_editor/edit_pasted").Matches(Grab(cView)));

    // The copy's icon dragged onto Trunk: linked there, one row above it beside Branches.
    Drag(cPointer, cWindow, IconOnScreen(*pEditor, cView, pCopy), IconOnScreen(*pEditor, cView, pTrunk));
    pCopy = pModel->FindGeneratorNamed("Branches 2");
    ASSERT_NE(nullptr, pCopy);
    EXPECT_EQ("Trunk", ParentName(*pModel, pCopy));
    EXPECT_EQ(2, pCopy->GetLevel());
    EXPECT_TRUE(dvtest::GlReferenceImage("generation_editor/edit_linked").Matches(Grab(cView)));

    // Delete takes the copy away.
    pCopy->Select(true);
    cView.setFocus();
    QTest::keyClick(&cView, Qt::Key_Delete);
    Settle(cWindow);
    EXPECT_EQ(nullptr, pModel->FindGeneratorNamed("Branches 2"));
    EXPECT_EQ(3u, pModel->GetGenerators().size());
    EXPECT_TRUE(dvtest::GlReferenceImage("generation_editor/edit_deleted").Matches(Grab(cView)));

    // Ctrl+Z brings it back linked, and again unlinked.
    QTest::keyClick(&cView, Qt::Key_Z, Qt::ControlModifier);
    Settle(cWindow);
    pCopy = pModel->FindGeneratorNamed("Branches 2");
    ASSERT_NE(nullptr, pCopy);
    EXPECT_EQ("Trunk", ParentName(*pModel, pCopy));
    EXPECT_TRUE(dvtest::GlReferenceImage("generation_editor/edit_undo_delete").Matches(Grab(cView)));
    QTest::keyClick(&cView, Qt::Key_Z, Qt::ControlModifier);
    Settle(cWindow);
    pCopy = pModel->FindGeneratorNamed("Branches 2");
    ASSERT_NE(nullptr, pCopy);
    EXPECT_EQ("", ParentName(*pModel, pCopy));
    EXPECT_TRUE(dvtest::GlReferenceImage("generation_editor/edit_undo_link").Matches(Grab(cView)));

    // A Branch generator from the template menu's default generators, with nothing selected and the
    // pointer over the tree's row: it lands on level 1; Ctrl+Z takes it away.
    pModel->SelectAll(false, true);
    const QPoint cTree = IconOnScreen(*pEditor, cView, pModel->GetTreeGenerator());
    cPointer.MoveTo(cTree.x() + 150, cTree.y());
    Settle(cWindow);
    QMenu cMenu;
    pEditor->PopulateTemplateMenu(&cMenu, QString());
    QAction* pDefaults = nullptr;
    for (QAction* pAction : cMenu.actions())
    {
        if (pAction->menu() != nullptr && pAction->text() == QStringLiteral("Default generator"))
            pDefaults = pAction;
    }
    ASSERT_NE(nullptr, pDefaults);
    cMenu.popup(cView.mapToGlobal(QPoint(20, 20)));
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&cMenu));
    // The keys walk to "Default generator", open its sub-menu and choose its first entry, "Branch".
    cMenu.setActiveAction(pDefaults);
    QTest::keyClick(&cMenu, Qt::Key_Right);
    QMenu* pSub = pDefaults->menu();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(pSub));
    ASSERT_EQ(QStringLiteral("Branch"), pSub->actions().front()->text());
    ASSERT_EQ(pSub->actions().front(), pSub->activeAction());
    QTest::keyClick(pSub, Qt::Key_Return);
    Settle(cWindow);
    ASSERT_EQ(5u, pModel->GetGenerators().size());
    CGenerator* pAdded = pModel->GetGenerators().back();
    EXPECT_EQ(1, pAdded->GetLevel());
    EXPECT_TRUE(pAdded->IsSelected());
    EXPECT_TRUE(dvtest::GlReferenceImage("generation_editor/edit_added").Matches(Grab(cView)));
    cView.setFocus();
    QTest::keyClick(&cView, Qt::Key_Z, Qt::ControlModifier);
    Settle(cWindow);
    EXPECT_EQ(4u, pModel->GetGenerators().size());
}

TEST_F(GenerationEditorEditsInTheWindow, ACopyLinkedBesideBranchesIsDraggedToTheFrontOfTheirRow)
{
    dvtest::XTestPointer cPointer(dvtest::TestDisplay());
    ASSERT_TRUE(cPointer.IsOpen());
    std::unique_ptr<MainWindow> pWindow;
    ASSERT_NO_FATAL_FAILURE(OpenSample(pWindow));
    MainWindow& cWindow = *pWindow;
    CGenerationEditor* pEditor = cWindow.GetGenerationEditor();
    ASSERT_NE(nullptr, pEditor);
    CTreeModel* pModel = pEditor->GetTreeModel();
    ASSERT_NE(nullptr, pModel);
    CDisplaySystemWidget& cView = *pEditor->GetViewWidget();
    Settle(cWindow);

    CGenerator* pBranches = pModel->FindGeneratorNamed("Branches");
    CGenerator* pTrunk = pModel->FindGeneratorNamed("Trunk");
    ASSERT_NE(nullptr, pBranches);
    ASSERT_NE(nullptr, pTrunk);
    pModel->SelectAll(false, true);
    pBranches->Select(true);
    cView.setFocus();
    QTest::keyClick(&cView, Qt::Key_C, Qt::ControlModifier);
    QTest::keyClick(&cView, Qt::Key_V, Qt::ControlModifier);
    Settle(cWindow);
    CGenerator* pCopy = pModel->FindGeneratorNamed("Branches 2");
    ASSERT_NE(nullptr, pCopy);
    Drag(cPointer, cWindow, IconOnScreen(*pEditor, cView, pCopy), IconOnScreen(*pEditor, cView, pTrunk));
    ASSERT_EQ("Trunk", ParentName(*pModel, pCopy));
    ASSERT_GT(pCopy->GetGenIconTarget().x, pBranches->GetGenIconTarget().x);

    // Dropped in the row's slot left of Branches: the copy comes first, still below Trunk, with no step
    // to undo.
    const OrlVec2 vecBranches = pBranches->GetGenIconTarget();
    int nX = 0;
    int nY = 0;
    pEditor->GetGrid().GetWindowCoordinates(
        CGenerationEditor::ToView(OrlVec2(vecBranches.x - 2.5f, vecBranches.y)), nX, nY);
    const QPoint cSlot = cView.mapToGlobal(QPoint(nX, cView.height() - 1 - nY));
    Drag(cPointer, cWindow, IconOnScreen(*pEditor, cView, pCopy), cSlot);
    EXPECT_EQ("Trunk", ParentName(*pModel, pCopy));
    EXPECT_EQ(2, pCopy->GetLevel());
    EXPECT_LT(pCopy->GetGenIconTarget().x, pBranches->GetGenIconTarget().x);
    EXPECT_TRUE(dvtest::GlReferenceImage("generation_editor/edit_row_reordered").Matches(Grab(cView)));
}
