// The Tools commands and the rename service in the program's own window with the sample open: rendering
// ambient occlusion darkens the inner branches (against a reference), resetting the lightmap scalars is
// one undoable step, and renaming the selection asks once and records every object under "rename".
#include "ui/shell/MainWindow.h"
#include "ui/treewindow/CTreeWindow.h"

#include "model/generator/CGenerator.h"
#include "model/tree/CTreeModel.h"

#include "tests/support/GlReferenceImage.h"
#include "tests/support/ModalDialogDriver.h"
#include "tests/ui/shell/MainWindowTestFixture.h"

#include <QAction>
#include <QInputDialog>
#include <QLabel>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace
{
class ToolsInTheWindow : public dvtest::MainWindowTest
{
protected:
    // Selects exactly the first uiCount generators of the model.
    static std::vector<CGenerator*> SelectGenerators(CTreeModel& cModel, std::size_t uiCount)
    {
        cModel.SelectAll(false, true);
        std::vector<CGenerator*> vSelected;
        for (CGenerator* pGenerator : cModel.GetGenerators())
        {
            if (vSelected.size() == uiCount)
                break;
            pGenerator->Select(true);
            vSelected.push_back(pGenerator);
        }
        return vSelected;
    }
};
} // namespace

TEST_F(ToolsInTheWindow, RenderAmbientOcclusionDarkensTheInnerBranchesAndClearBringsTheLightBack)
{
    std::unique_ptr<MainWindow> pWindow;
    CTreeWindow* pTree = nullptr;
    ASSERT_NO_FATAL_FAILURE(OpenSampleWindow(pWindow, pTree));
    ASSERT_TRUE(Settle(*pTree));

    pWindow->UpdateMenuStates();
    ASSERT_TRUE(pWindow->actionClear_ambient_occlusion->isEnabled());
    pWindow->actionClear_ambient_occlusion->trigger();
    ASSERT_TRUE(Settle(*pTree));
    const QImage cCleared = Grab(*pTree);

    pWindow->actionCompute_ambient_occlusion->trigger();
    ASSERT_TRUE(Settle(*pTree));
    const QImage cOccluded = Grab(*pTree);
    EXPECT_TRUE(dvtest::GlReferenceImage("shell/sample_ambient_occlusion", 2, 60).Matches(cOccluded));
    // The occluded tree is darker as a whole: its inner parts get less of the sky.
    EXPECT_LT(TreeBrightness(cOccluded), TreeBrightness(cCleared) - 2.0);

    pWindow->actionClear_ambient_occlusion->trigger();
    ASSERT_TRUE(Settle(*pTree));
    EXPECT_EQ(0, dvtest::GlReferenceImage::DifferingPixels(cCleared, Grab(*pTree), 2));
}

TEST_F(ToolsInTheWindow, ResetLightmapScalarsIsOneUndoableStep)
{
    std::unique_ptr<MainWindow> pWindow;
    CTreeWindow* pTree = nullptr;
    ASSERT_NO_FATAL_FAILURE(OpenSampleWindow(pWindow, pTree));
    ASSERT_TRUE(Settle(*pTree));
    const std::size_t uiSteps = pTree->GetUndoBuffer().size();
    pWindow->actionReset_lightmap_scalars->trigger();
    ASSERT_GT(pTree->GetUndoBuffer().size(), uiSteps);
    EXPECT_EQ("reset lightmap scalars", pTree->GetUndoBuffer().back()->m_strLabel);
    pWindow->UpdateMenuStates();
    EXPECT_EQ("Undo reset lightmap scalars", pWindow->actionUndo->text().toStdString());
}

TEST_F(ToolsInTheWindow, RenamingTheSelectionAsksOnceAndRecordsEveryObjectUnderRename)
{
    std::unique_ptr<MainWindow> pWindow;
    CTreeWindow* pTree = nullptr;
    ASSERT_NO_FATAL_FAILURE(OpenSampleWindow(pWindow, pTree));
    ASSERT_TRUE(Settle(*pTree));
    CTreeModel& cModel = pTree->GetModel();
    ASSERT_GE(cModel.GetGenerators().size(), 3u);

    // One object: the dialog opens with its name.
    const std::vector<CGenerator*> vOne = SelectGenerators(cModel, 1);
    QString strTitle, strLabel, strOffered;
    // Opens the dialog, reads what it shows and cancels it.
    const auto fnLook = [&]()
    {
        dvtest::ModalDialogDriver<QInputDialog> cDriver(
            [&](QInputDialog& cDialog)
            {
                strTitle = cDialog.windowTitle();
                strLabel = cDialog.labelText();
                strOffered = cDialog.textValue();
                cDialog.reject();
            });
        pWindow->OpenRenameDialogForSelectedObjects();
        return cDriver.Acted();
    };
    ASSERT_TRUE(fnLook());
    EXPECT_EQ("Rename Selected", strTitle.toStdString());
    EXPECT_EQ("New name", strLabel.toStdString());
    EXPECT_EQ(vOne.front()->GetName(), strOffered.toStdString());

    // Two objects: empty, and the label says so.
    SelectGenerators(cModel, 2);
    ASSERT_TRUE(fnLook());
    EXPECT_EQ("New name (multiple selected)", strLabel.toStdString());
    EXPECT_TRUE(strOffered.isEmpty());

    // Three objects renamed to one text: each is recorded under "rename", in the one step of the user's
    // action, which gives all three names back.
    const std::vector<CGenerator*> vThree = SelectGenerators(cModel, 3);
    std::vector<std::string> vOldNames;
    for (CGenerator* pGenerator : vThree)
        vOldNames.push_back(pGenerator->GetName());
    const std::size_t uiSteps = pTree->GetUndoBuffer().size();
    {
        dvtest::ModalDialogDriver<QInputDialog> cDriver(
            [](QInputDialog& cDialog)
            {
                cDialog.setTextValue("Twig");
                cDialog.accept();
            });
        pWindow->OpenRenameDialogForSelectedObjects();
        ASSERT_TRUE(cDriver.Acted());
    }
    for (CGenerator* pGenerator : vThree)
        EXPECT_EQ("Twig", pGenerator->GetName());
    ASSERT_EQ(uiSteps + 1, pTree->GetUndoBuffer().size());
    EXPECT_EQ("rename", pTree->GetUndoBuffer().back()->m_strLabel);
    pWindow->UpdateMenuStates();
    ASSERT_TRUE(pWindow->actionUndo->isEnabled());
    pWindow->actionUndo->trigger();
    ASSERT_TRUE(Settle(*pTree));
    std::vector<std::string> vRestored;
    for (CGenerator* pGenerator : cModel.GetGenerators())
        if (vRestored.size() < 3)
            vRestored.push_back(pGenerator->GetName());
    EXPECT_EQ(vOldNames, vRestored);

    // A cancelled dialog renames nothing.
    ASSERT_TRUE(fnLook());
    for (CGenerator* pGenerator : cModel.GetGenerators())
        EXPECT_NE("Twig", pGenerator->GetName());
}
