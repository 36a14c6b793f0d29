// The asset library in an undo step: recorded once per step, before the caller changes it, beside the
// objects of the same step.

#include "model/document/CTreeDocument.h"

#include "model/generator/CGenerator.h"
#include "model/tree/CTreeModel.h"

#include "assets/CAssets.h"
#include "framework/OrlXMLInterface.h"
#include "tests/support/TestSysApp.h"
#include "tests/support/model/EditDocument.h"

#include <gtest/gtest.h>
#include <pugixml.hpp>

#include <string>

namespace
{
using AssetsUndoTest = dvtest::EditDocumentTest;

// The open step's snapshot as a parsed document.
pugi::xml_document OpenStep(CTreeDocument& cDocument)
{
    // Stays empty when there is no step or the newest one has no XML. Lookups in an empty document
    // give null nodes, so the tests then fail on their expectations. The newest step is already in
    // the buffer while it is still open.
    pugi::xml_document cDoc;
    const auto& vSteps = cDocument.GetUndoBuffer();
    if (!vSteps.empty() && vSteps.back()->m_pXml != nullptr)
    {
        cDoc.load_string(vSteps.back()->m_pXml->SaveDataToString().c_str());
    }
    return cDoc;
}

// Gives -100 when material 5 or its cutout element is absent, which keeps that apart from -1, the
// recorded state of a material without a cutout mesh.
int CutoutOfFive(const pugi::xml_document& cDoc)
{
    const pugi::xml_node cMaterial =
        cDoc.child("Dravolith").child("Assets").find_child_by_attribute("Material_v8", "ID", "5");
    return cMaterial ? cMaterial.child("CutoutMeshID").text().as_int(-100) : -100;
}

// The library is offered to the same step twice, before and after the upgrade. Recording it again
// would give two "Assets" elements, and replacing the first record would show cutout mesh 3 in
// place of -1.
TEST_F(AssetsUndoTest, TheLibraryIsRecordedOnceInItsStateBeforeTheFirstChange)
{
    CAssets& cAssets = *Model().GetAssets();
    cAssets.MakeNewMaterial("Five", 5);
    cAssets.MakeNewMesh("Three", 3);
    m_cDocument.AddToUndoBuffer(m_pTrunk, "Upgrade generator", false);
    m_cDocument.AddAssetsToUndoBuffer("Upgrade generator");
    cAssets.UpgradeMeshToV8AndAssignToMaterial(5, 3, false);
    m_cDocument.AddAssetsToUndoBuffer("Upgrade generator");

    const pugi::xml_document cStep = OpenStep(m_cDocument);
    int nAssets = 0;
    for (pugi::xml_node cNode : cStep.child("Dravolith").children("Assets"))
    {
        (void)cNode;
        ++nAssets;
    }
    EXPECT_EQ(nAssets, 1);
    EXPECT_EQ(CutoutOfFive(cStep), -1);
    // The trunk's own record must still be there: adding the library joins the open step and does
    // not replace it.
    EXPECT_TRUE(cStep.child("Dravolith").child("Generators"));
    m_cDocument.EndUndoBufferRecord();
    ASSERT_EQ(m_cDocument.GetUndoBuffer().size(), 1u);
    // Both kinds of record used the same label, so the step keeps it and does not turn into
    // "multiple actions".
    EXPECT_EQ(m_cDocument.GetUndoText(), "Undo Upgrade generator");
}

TEST_F(AssetsUndoTest, UndoPutsTheRecordedLibraryBack)
{
    CAssets& cAssets = *Model().GetAssets();
    cAssets.MakeNewMaterial("Five", 5);
    cAssets.MakeNewMesh("Three", 3);
    m_cDocument.AddAssetsToUndoBuffer("Upgrade generator");
    cAssets.UpgradeMeshToV8AndAssignToMaterial(5, 3, false);
    m_cDocument.EndUndoBufferRecord();
    // The library is fetched from the model again here and after Undo, so the checks do not depend
    // on cAssets still naming the library in use.
    ASSERT_NE(Model().GetAssets()->FindMaterial(5), nullptr);
    // Confirms that the upgrade really assigned mesh 3. Without this, the -1 after Undo could also
    // come from an upgrade that did nothing.
    ASSERT_EQ(Model().GetAssets()->FindMaterial(5)->m_nCutoutMeshId, 3);

    m_cDocument.Undo();
    ASSERT_NE(Model().GetAssets()->FindMaterial(5), nullptr);
    EXPECT_EQ(Model().GetAssets()->FindMaterial(5)->m_nCutoutMeshId, -1);
    // The mesh was made before the library was recorded, so undoing the upgrade must not remove
    // it.
    EXPECT_NE(Model().GetAssets()->FindMesh(3), nullptr);
}

TEST_F(AssetsUndoTest, TheLibraryAloneOpensAStepAndASecondLabelMakesItMultiple)
{
    // No object has been recorded yet, so this call has to open the step itself. The "randomize"
    // record then joins it under a different label.
    m_cDocument.AddAssetsToUndoBuffer("dropped material");
    ASSERT_TRUE(m_cDocument.IsUndoRecordOpen());
    m_cDocument.AddToUndoBuffer(m_pTrunk, "randomize", false);
    m_cDocument.EndUndoBufferRecord();
    ASSERT_EQ(m_cDocument.GetUndoBuffer().size(), 1u);
    EXPECT_EQ(m_cDocument.GetUndoText(), "Undo multiple actions");
    // The next step records the library again.
    m_cDocument.AddAssetsToUndoBuffer("dropped material");
    // The once-per-step rule ends with the step: after EndUndoBufferRecord the library must be
    // written into the new step too.
    EXPECT_TRUE(OpenStep(m_cDocument).child("Dravolith").child("Assets"));
    m_cDocument.EndUndoBufferRecord();
    EXPECT_EQ(m_cDocument.GetUndoBuffer().size(), 2u);
}

TEST_F(AssetsUndoTest, ASerializationUnderWayRefusesTheLibraryWithAnError)
{
    // A successful check also takes the lock, which is why it is released below. The library is
    // offered while the lock is held and must be refused: no step opens, the buffer stays empty
    // and an error is logged.
    ASSERT_TRUE(m_cDocument.CheckWorkingLock());
    m_cDocument.AddAssetsToUndoBuffer("dropped material");
    m_cDocument.ReleaseWorkingLock();
    EXPECT_FALSE(m_cDocument.IsUndoRecordOpen());
    EXPECT_TRUE(m_cDocument.GetUndoBuffer().empty());
    EXPECT_TRUE(dvtest::SysApp().Contains("asset library tried to be added to the undo buffer"));
}
} // namespace
