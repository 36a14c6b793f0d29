/*
 * Drives a tree document through edits, pastes, deletions, saves and loads, and checks what undo,
 * redo, revert and selection undo bring back. A change is recorded before it is made, so a step
 * holds the earlier state; an object just created is recorded afterwards with a flag that makes
 * undo delete it. Changes gather in one open step until EndUndoBufferRecord or an undo closes it.
 * Held properties are a separate store, filled by holding, saving or loading a document, and read
 * by a revert. Undo and redo may destroy and remake objects, so the tests keep identifiers and
 * look the objects up again afterwards.
 */
#include "model/document/CHeldPropertiesPacker.h"
#include "model/document/CTreeDocument.h"

#include "model/document/CObjectManager.h"
#include "model/generator/CGenerator.h"
#include "model/generator/CLink.h"
#include "model/node/CNode.h"
#include "model/node/CNodeChildren.h"
#include "model/services/CModelViewNotices.h"
#include "model/services/SModelServices.h"
#include "model/tree/CTreeModel.h"

#include "framework/CSplineProperty.h"
#include "framework/OrlBezierSpline.h"
#include "framework/OrlMultiProperty.h"
#include "framework/OrlProperty.h"
#include "framework/OrlSysApp.h"
#include "framework/OrlXMLInterface.h"
#include "scene/CForceObject.h"
#include "scene/CProjector.h"
#include "scene/CSceneCamera.h"
#include "scene/OrlLight.h"
#include "tests/support/CommaLocale.h"
#include "tests/support/TempDir.h"
#include "tests/support/TestSysApp.h"
#include "tests/support/model/ActiveDocument.h"
#include "tests/support/model/EditDocument.h"

#include <QDir>
#include <QFileInfo>

#include <gtest/gtest.h>
#include <pugixml.hpp>

#include <atomic>
#include <clocale>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

using dvtest::SysApp;

namespace
{
using UndoTest = dvtest::EditDocumentTest;

// The snapshot of a closed step as text.
std::string SnapshotText(const CTreeDocument::SUndoRedoRecord& sRecord)
{
    // The buffer is loaded through the XML interface because a closed step holds compressed bytes,
    // not readable text.
    OrlMasterXMLInterface cXml;
    if (sRecord.m_pBuffer == nullptr ||
        !cXml.LoadDataFromMemory(sRecord.m_pBuffer.get(), sRecord.m_uiBufferSize))
    {
        // A step without a buffer, or one whose bytes do not load, gives an empty string, which
        // then fails to parse in the calling test instead of crashing it.
        return std::string();
    }
    return cXml.SaveDataToString();
}

// Identifiers in child order. They are copied out, so a list taken before a deletion can still be
// compared once the nodes themselves are gone, and comparing two lists checks the order as well as
// the members.
std::vector<ORL_GUID> Children(const CNode* pNode)
{
    std::vector<ORL_GUID> vOut;
    for (const CNode* pChild : dvnode::ChildNodes(*pNode))
    {
        vOut.push_back(pChild->GetGuid());
    }
    return vOut;
}

// The length goes 1.0, 2.0, 3.0 within one step. The snapshot is taken before the first change and
// not renewed by the second, so undo jumps to 1.0 and not 2.0, while redo returns to 3.0, the
// state at the time of the undo.
TEST_F(UndoTest, ChangesOfOneActionFormOneStepWithTheStateBeforeTheFirst)
{
    // The last argument leaves the step open. Without it EditLength closes the step itself, as the
    // tests that count one step for each edit rely on.
    EditLength(m_pTrunk, 2.0, "length", false);
    EditLength(m_pTrunk, 3.0, "length", false);
    EXPECT_TRUE(m_cDocument.IsUndoRecordOpen());
    m_cDocument.EndUndoBufferRecord();

    ASSERT_EQ(1u, m_cDocument.GetUndoBuffer().size());
    const CTreeDocument::SUndoRedoRecord& sRecord = *m_cDocument.GetUndoBuffer().back();
    EXPECT_EQ(nullptr, sRecord.m_pXml) << "a closed step keeps only its compressed bytes";
    pugi::xml_document cDoc;
    ASSERT_TRUE(cDoc.load_string(SnapshotText(sRecord).c_str()));
    const pugi::xml_node cGenerators = cDoc.child("Dravolith").child("Generators");
    // The trunk was recorded twice but is written once: a second element would hold the length 2.0
    // and could overwrite the earlier state on undo.
    EXPECT_EQ(
        1, std::distance(cGenerators.children("Generator").begin(), cGenerators.children("Generator").end()));
    EXPECT_EQ("Undo length", m_cDocument.GetUndoText());

    m_cDocument.Undo();
    EXPECT_DOUBLE_EQ(1.0, Length(m_pTrunk)) << "the state before the first change comes back";
    EXPECT_EQ("Nothing to undo", m_cDocument.GetUndoText());
    EXPECT_EQ("Redo length", m_cDocument.GetRedoText());
    m_cDocument.Redo();
    EXPECT_DOUBLE_EQ(3.0, Length(m_pTrunk));
}

// The label survives when both changes carry the same one, even though they touch different
// generators. Labels that differ give the general text, and the comparison heeds case, so "revert"
// and "Revert" count as two actions.
TEST_F(UndoTest, LabelsOfOneStep)
{
    struct SCase
    {
        const char* m_szFirst;
        const char* m_szSecond;
        const char* m_szLabel;
    };
    const SCase aCases[] = {{"length", "length", "Undo length"},
                            {"length", "paste", "Undo multiple actions"},
                            {"revert", "Revert", "Undo multiple actions"}};
    for (const SCase& sCase : aCases)
    {
        SCOPED_TRACE(std::string(sCase.m_szFirst) + "/" + sCase.m_szSecond);
        // Each case expects exactly one step in the buffer, so the step of the case before must be
        // gone.
        ResetHistory();
        EditLength(m_pTrunk, 2.0, sCase.m_szFirst, false);
        EditLength(m_pBranches, 2.0, sCase.m_szSecond, false);
        m_cDocument.EndUndoBufferRecord();
        ASSERT_EQ(1u, m_cDocument.GetUndoBuffer().size());
        EXPECT_EQ(sCase.m_szLabel, m_cDocument.GetUndoText());
    }
}

// Edit i finds the length i and sets i + 1, so step i holds the length i. Step 1, with the length
// 1.0, is dropped when step 101 arrives; the hundred that stay hold 2.0 to 101.0, and undoing them
// all ends at 2.0.
TEST_F(UndoTest, TheHundredAndFirstStepPushesOutTheOldest)
{
    for (int i = 1; i <= 101; ++i)
    {
        EditLength(m_pTrunk, 1.0 + i);
    }
    EXPECT_EQ(CTreeDocument::m_uiMaxUndoRedoBufferSize, m_cDocument.GetUndoBuffer().size());
    for (int i = 0; i < 100; ++i)
    {
        m_cDocument.Undo();
    }
    EXPECT_DOUBLE_EQ(2.0, Length(m_pTrunk)) << "the step of the first action is gone";
    EXPECT_EQ("Nothing to undo", m_cDocument.GetUndoText());
    // One undo more than there are steps changes neither the model nor the redo stack, which still
    // counts the hundred steps undone.
    m_cDocument.Undo();
    EXPECT_DOUBLE_EQ(2.0, Length(m_pTrunk));
    EXPECT_EQ(100u, m_cDocument.GetRedoBuffer().size());
    // The state the document was saved in lies before the dropped step: it is out of reach.
    EXPECT_TRUE(m_cDocument.IsModified());
}

// Redo steps describe a future that starts from the undone state. Once another edit is made from
// there they no longer fit, so they are dropped, even though the new edit touches a different
// generator.
TEST_F(UndoTest, ANewStepEmptiesTheRedoStack)
{
    EditLength(m_pTrunk, 2.0);
    EditLength(m_pTrunk, 3.0);
    m_cDocument.Undo();
    EXPECT_EQ("Redo length", m_cDocument.GetRedoText());
    EditLength(m_pBranches, 5.0, "width");
    EXPECT_EQ("Nothing to redo", m_cDocument.GetRedoText());
    EXPECT_EQ("Undo width", m_cDocument.GetUndoText());
}

// The mark depends on the position in the history compared with the position at the last save, not
// on whether anything was done since. A save may therefore lie ahead of the current position as
// well as behind it.
TEST_F(UndoTest, TheModifiedMarkFollowsTheSavePoint)
{
    // Each row: an operation, then whether the document differs from its file.
    enum EOp
    {
        EDIT,
        UNDO,
        REDO,
        SAVE
    };
    struct SStep
    {
        EOp m_eOp;
        bool m_bModified;
    };
    // Traced as positions, starting at 0 with the save point at 0: edit 1, undo 0, redo 1, save at
    // 1, undo 0, redo 1, edit 2, undo 1, undo 0, save at 0, redo 1, undo 0. The document is
    // modified just where the position differs from the save point.
    const SStep aSteps[] = {{EDIT, true}, {UNDO, false}, {REDO, true}, {SAVE, false},
                            {UNDO, true}, {REDO, false}, {EDIT, true}, {UNDO, false},
                            {UNDO, true}, {SAVE, false}, {REDO, true}, {UNDO, false}};
    double dLength = 1.0;
    int nStep = 0;
    for (const SStep& sStep : aSteps)
    {
        SCOPED_TRACE("step " + std::to_string(nStep++));
        switch (sStep.m_eOp)
        {
            case EDIT:
                // The length is raised before it is used, so the two edits of the table set 2.0
                // and 3.0 and each is a real change.
                EditLength(m_pTrunk, ++dLength);
                break;
            case UNDO:
                m_cDocument.Undo();
                break;
            case REDO:
                m_cDocument.Redo();
                break;
            case SAVE:
                m_cDocument.MarkSavePoint();
                break;
        }
        EXPECT_EQ(sStep.m_bModified, m_cDocument.IsModified());
    }
}

// A paste is recorded as a creation: undo deletes what it made, and redo has to build the objects
// from the step, with the same identifiers, names and link ends.
TEST_F(UndoTest, UndoOfAPasteDeletesThePastedObjectsAndRedoMakesThemAgain)
{
    // Both ends of the link are selected, so the copy carries the link between them too. That is
    // why the paste adds two generators and one link.
    SelectOnly({m_pTrunk, m_pBranches});
    m_cDocument.Copy(nullptr, false);
    const std::size_t uiGenerators = Model().GetGenerators().size();
    const std::size_t uiLinks = Model().GetLinks().size();
    ASSERT_TRUE(m_cDocument.Paste(nullptr));
    m_cDocument.EndUndoBufferRecord();
    ASSERT_EQ(uiGenerators + 2, Model().GetGenerators().size());
    ASSERT_EQ(uiLinks + 1, Model().GetLinks().size());
    // Identifiers are kept instead of pointers, since the first undo destroys the pasted objects.
    const ORL_GUID cTrunk2 = Named("Trunk 2")->GetGuid();
    const ORL_GUID cBranches2 = Named("Branches 2")->GetGuid();
    const ORL_GUID cLink = Model().GetLinks().back()->GetGuid();
    EXPECT_EQ("Undo paste", m_cDocument.GetUndoText());

    // The second round undoes objects that a redo made, not the ones the paste made, so it checks
    // that remade objects are still tied to their step.
    for (int nRound = 0; nRound < 2; ++nRound)
    {
        SCOPED_TRACE("round " + std::to_string(nRound));
        // The counter runs on over the whole test, so its value just before the undo is the base
        // for the comparison.
        const int nOrganize = SysApp().OrganizeSandboxCalls();
        m_cDocument.Undo();
        EXPECT_EQ(uiGenerators, Model().GetGenerators().size());
        EXPECT_EQ(uiLinks, Model().GetLinks().size());
        EXPECT_EQ(nullptr, m_cDocument.FindGenerator(cTrunk2));
        EXPECT_EQ(nullptr, m_cDocument.FindLink(cLink));
        EXPECT_GT(SysApp().OrganizeSandboxCalls(), nOrganize) << "the generator graph is laid out again";

        m_cDocument.Redo();
        // The pointers are looked up afresh after each redo, and the link must point at these new
        // generators and not at the destroyed ones.
        CGenerator* pTrunk2 = m_cDocument.FindGenerator(cTrunk2);
        CGenerator* pBranches2 = m_cDocument.FindGenerator(cBranches2);
        CLink* pLink = m_cDocument.FindLink(cLink);
        ASSERT_NE(nullptr, pTrunk2);
        ASSERT_NE(nullptr, pBranches2);
        ASSERT_NE(nullptr, pLink);
        EXPECT_EQ("Trunk 2", pTrunk2->GetName());
        // Both ends are compared as pointers: the link has to be connected to the remade
        // generators themselves, which equal names would not prove.
        EXPECT_EQ(pTrunk2, pLink->GetSourceGenerator());
        EXPECT_EQ(pBranches2, pLink->GetTargetGenerator());
    }
}

// A new link that replaces the old one into its target is one step, "link creation" (not "multiple
// actions" or "object deletion"), whose undo brings the old link back.
TEST_F(UndoTest, ALinkThatReplacesAnotherIsOneLinkCreationStep)
{
    // Other brings its own link into the model. That link has nothing to do with the replacement
    // and must still be there at the end.
    CGenerator* pOther = MakeGenerator(m_cDocument, "Other", m_pTree, 1);
    const ORL_GUID cOld = Model().GetLinks().back()->GetGuid();
    // Making Other is set-up, so its traces are cleared and the undo below meets the link creation
    // alone.
    ResetHistory();
    const ORL_GUID cReplaced = m_pBranches->GetGuid();
    CLink* pOld = nullptr;
    // The link into Branches is searched by its target, because the last link in the list is now
    // the one that belongs to Other.
    for (CLink* pLink : Model().GetLinks())
    {
        if (pLink->GetTargetGenerator() == m_pBranches)
        {
            pOld = pLink;
        }
    }
    ASSERT_NE(nullptr, pOld);
    // Read before NewLink, which removes this link from the document; afterwards pOld must not be
    // used.
    const ORL_GUID cOldIntoBranches = pOld->GetGuid();
    // The caller records the new link itself, as the commands that link do.
    CLink* pNew = CObjectManager::NewLink(&Model(), pOther, m_pBranches);
    ASSERT_NE(nullptr, pNew);
    // The flag true marks the object as created, so undo deletes it. The removal of the old link
    // is already in the open step by then, and this call joins it without turning the label into
    // "multiple actions".
    OrlSysApp::m_pOrlSysApp->AddToUndoBuffer(pNew, "link creation", true);
    m_cDocument.EndUndoBufferRecord();
    EXPECT_EQ("Undo link creation", m_cDocument.GetUndoText());
    EXPECT_EQ(nullptr, m_cDocument.FindLink(cOldIntoBranches));
    m_cDocument.Undo();
    CLink* pBack = m_cDocument.FindLink(cOldIntoBranches);
    ASSERT_NE(nullptr, pBack);
    // The old link must come back with both of its ends, Trunk as the source and Branches as the
    // target, and not merely with its identifier.
    EXPECT_EQ(m_pTrunk, pBack->GetSourceGenerator());
    EXPECT_EQ(cReplaced, pBack->GetTargetGenerator()->GetGuid());
    EXPECT_NE(nullptr, m_cDocument.FindLink(cOld));
}

// A table's curve column, as the generator makes it without the application's services, is a parent curve:
// an undo step keeps its curve, and Ctrl+Z brings the curve back.
TEST_F(UndoTest, UndoBringsBackTheCurveOfATablesCurveColumn)
{
    // Without a factory the generator makes the column's property by itself, which is the case
    // this test is about.
    SysApp().SetCustomPropertyFactory(nullptr);
    OrlMultiProperty* pTable = m_pBranches->CreateMultiPropertyGroup(
        "Material:Rows", {":%d:Material", ":%d:Weight"}, {ORL_INTEGER, ORL_CURVE}, true);
    ASSERT_NE(nullptr, pTable);
    // The table starts without rows. One is added so that the Weight column, index 1 in row 0, has
    // a property to look at.
    ASSERT_NE(nullptr, pTable->AddPropertyGroup());
    auto* pWeight = dynamic_cast<CSplineProperty*>(pTable->GetProperty(0, 1));
    ASSERT_NE(nullptr, pWeight);
    EXPECT_TRUE(pWeight->m_bParentCurve) << "the curve dialog shows and edits its parent curve";
    OrlBezierSpline cBent;
    // The middle point at height 0.9 is what the check at the end looks for; the preset chosen
    // later replaces this shape.
    cBent.AddControlPoint(OrlVec2(0.0f, 0.2f), OrlVec2(1.0f, 0.0f), 0.0f);
    cBent.AddControlPoint(OrlVec2(0.5f, 0.9f), OrlVec2(1.0f, 0.0f), 0.0f);
    cBent.AddControlPoint(OrlVec2(1.0f, 0.4f), OrlVec2(1.0f, 0.0f), 0.0f);
    *pWeight->GetParentSpline(0) = cBent;
    ResetHistory();

    // Recorded before the preset is chosen. The other way round the step would hold the preset's
    // curve and undo would change nothing.
    OrlSysApp::m_pOrlSysApp->AddToUndoBuffer(m_pBranches, "curve change", false);
    pWeight->GetParentSpline(0)->SelectPreset(OrlBezierSpline::PRESET_LINEAR_GROWTH);
    m_cDocument.EndUndoBufferRecord();
    m_cDocument.Undo();

    // The table, its row and the curve are fetched again after the undo, so the checks do not
    // depend on old pointers outliving the reload.
    pTable = dynamic_cast<OrlMultiProperty*>(m_pBranches->GetProperty(std::string("Material:Rows")));
    ASSERT_NE(nullptr, pTable);
    ASSERT_EQ(1u, pTable->GetNumGroups());
    pWeight = dynamic_cast<CSplineProperty*>(pTable->GetProperty(0, 1));
    ASSERT_NE(nullptr, pWeight);
    const auto& vPoints = pWeight->GetParentSpline(0)->GetControlPoints();
    ASSERT_EQ(3u, vPoints.size());
    EXPECT_FLOAT_EQ(0.9f, vPoints[1].m_vecPos.y);
}

// Deleted objects have to return to their former positions in the lists and not to the end of
// them, since the order of generators, links and children is part of the document.
TEST_F(UndoTest, UndoOfADeletionPutsObjectsBackWithTheirIdentifiersAndPlaces)
{
    // Middle is followed by Last, so a restore that simply appended would put Middle after Last
    // and be caught by the comparison of names.
    CGenerator* pMiddle = MakeGenerator(m_cDocument, "Middle", m_pTrunk, 2);
    MakeGenerator(m_cDocument, "Last", m_pTree, 1);
    ResetHistory();
    const std::vector<std::string> vNames = GeneratorNames();
    const ORL_GUID cMiddle = pMiddle->GetGuid();
    std::vector<ORL_GUID> vLinkGuids;
    for (const CLink* pLink : Model().GetLinks())
    {
        vLinkGuids.push_back(pLink->GetGuid());
    }
    const ORL_GUID cB2 = m_pB2->GetGuid();
    // Taken before the deletion, as B1, B2, B3. After the undo the whole list must match, which
    // puts B2 back between the other two.
    const std::vector<ORL_GUID> vChildren = Children(m_pT1);

    // A generator that is neither first nor last (with its link) and the middle node of three go in one
    // action.
    ASSERT_TRUE(Model().DeleteObjects({m_pB2}, true));
    ASSERT_TRUE(Model().DeleteObjects({pMiddle}, true));
    m_cDocument.EndUndoBufferRecord();
    ASSERT_EQ(nullptr, m_cDocument.FindGenerator(cMiddle));
    // Deleting Middle takes its incoming link along, although the link was not named in the call.
    ASSERT_EQ(vLinkGuids.size() - 1, Model().GetLinks().size());

    m_cDocument.Undo();
    EXPECT_EQ(vNames, GeneratorNames()) << "the generator is back at its old place";
    ASSERT_EQ(vLinkGuids.size(), Model().GetLinks().size());
    // Compared index by index, so a link that is back in the wrong place fails as well as one that
    // is lost.
    for (std::size_t i = 0; i < vLinkGuids.size(); ++i)
    {
        EXPECT_TRUE(Model().GetLinks()[i]->GetGuid() == vLinkGuids[i]) << "link " << i;
    }
    CGenerator* pRestored = m_cDocument.FindGenerator(cMiddle);
    ASSERT_NE(nullptr, pRestored);
    // The parent is derived from the restored link, so this shows that the link and the generator
    // found each other again.
    EXPECT_EQ(m_pTrunk, Model().GetParentOf(pRestored));
    ASSERT_NE(nullptr, m_cDocument.FindNode(cB2));
    EXPECT_TRUE(vChildren == Children(m_pT1)) << "the node is back between its siblings";

    m_cDocument.Redo();
    EXPECT_EQ(nullptr, m_cDocument.FindGenerator(cMiddle));
    EXPECT_EQ(nullptr, m_cDocument.FindNode(cB2));
    // The redo removes the node once more and leaves its siblings in their order, B1 before B3.
    EXPECT_TRUE((std::vector<ORL_GUID>{m_pB1->GetGuid(), m_pB3->GetGuid()}) == Children(m_pT1));
    m_cDocument.Undo();
    EXPECT_EQ(vNames, GeneratorNames());
}

// The step lists the twig before the node it hangs from. An undo that simply created nodes in
// recorded order would meet the twig while its parent does not exist yet.
TEST_F(UndoTest, ANodeRecordedBeforeItsParentComesBackBelowIt)
{
    // The twig sits below B1, which is itself the first child of T1, so both a parent link and a
    // sibling position have to be restored.
    CNode* pTwig = MakeNode("Twig", m_pBranches, m_pB1);
    const ORL_GUID cTwig = pTwig->GetGuid();
    const ORL_GUID cB1 = m_pB1->GetGuid();
    ResetHistory();
    // Deepest first, as the views delete a subtree.
    ASSERT_TRUE(Model().DeleteObjects({pTwig}, true));
    ASSERT_TRUE(Model().DeleteObjects({m_pB1}, true));
    m_cDocument.EndUndoBufferRecord();
    ASSERT_EQ(nullptr, m_cDocument.FindNode(cB1));

    m_cDocument.Undo();
    CNode* pB1 = m_cDocument.FindNode(cB1);
    CNode* pRestored = m_cDocument.FindNode(cTwig);
    ASSERT_NE(nullptr, pB1);
    ASSERT_NE(nullptr, pRestored);
    // Compared with the restored B1. The m_pB1 of the fixture was deleted above and is not used
    // again.
    EXPECT_EQ(pB1, pRestored->GetParent());
    EXPECT_TRUE(Children(m_pT1).front() == cB1);
    // The log is searched for the words that would report an object the undo could not place.
    EXPECT_FALSE(SysApp().Contains("left out")) << "nothing was lost on the way";
}

// Compares the whole document as text, so a difference in any written setting, order or identifier
// shows up, not just the values changed here.
TEST_F(UndoTest, ADocumentAfterAnEditAndItsUndoIsTheSame)
{
    CForceObject* pForce = CObjectManager::NewForceObject(&Model(), CForceObject::FORCE_MAGNET);
    CObjectManager::NewForceObject(&Model(), CForceObject::FORCE_DIRECTION);
    Model().UpdateForcesOnGenerators();
    // As after a computation.
    Model().UpdateActiveGenerators();
    ResetHistory();
    // Taken after the forces and active generators were updated. Otherwise that updating could
    // itself appear as a difference between the two texts.
    const std::string strBefore = DocumentText(m_cDocument);

    // One open step mixes two property changes with the deletion of a node and of a force, so the
    // undo has to handle reloading and recreating together.
    EditLength(m_pTrunk, 7.0, "length", false);
    EditLength(m_pBranches, 3.0, "width", false);
    ASSERT_TRUE(Model().DeleteObjects({m_pB1, pForce}, true));
    m_cDocument.EndUndoBufferRecord();
    // Guards the test itself: if the edits left the text unchanged, the equality after the undo
    // would prove nothing.
    ASSERT_NE(strBefore, DocumentText(m_cDocument));

    m_cDocument.Undo();
    EXPECT_EQ(strBefore, DocumentText(m_cDocument));
    EXPECT_FALSE(m_cDocument.IsModified());
    m_cDocument.Redo();
    EXPECT_TRUE(m_cDocument.IsModified());
    // The second undo starts from objects that were partly remade by the first one, and must reach
    // the same text again.
    m_cDocument.Undo();
    EXPECT_EQ(strBefore, DocumentText(m_cDocument));
}

// Projectors and cameras live in lists of their own, so each kind needs its own path for being
// removed by an undo and remade by a redo.
TEST_F(UndoTest, CreatedSceneObjectsOfEveryKindGoAndComeBack)
{
    CProjector* pProjector = CObjectManager::NewProjector(&Model(), static_cast<CProjector::EType>(0));
    CSceneCamera* pCamera = CObjectManager::NewCamera(&Model());
    // Recorded after creation and flagged as created. Both calls belong to one step, so a single
    // undo empties both lists.
    m_cDocument.AddToUndoBuffer(pProjector, "projector creation", true);
    m_cDocument.AddToUndoBuffer(pCamera, "projector creation", true);
    m_cDocument.EndUndoBufferRecord();
    // Read while the objects still exist; after the undo the two pointers are no longer valid.
    const ORL_GUID cProjector = pProjector->GetGuid();
    const ORL_GUID cCamera = pCamera->GetGuid();

    m_cDocument.Undo();
    EXPECT_TRUE(Model().GetProjectors().empty());
    EXPECT_TRUE(Model().GetSceneCameras().empty());
    m_cDocument.Redo();
    ASSERT_EQ(1u, Model().GetProjectors().size());
    ASSERT_EQ(1u, Model().GetSceneCameras().size());
    EXPECT_TRUE(Model().GetProjectors()[0]->GetGuid() == cProjector);
    EXPECT_TRUE(Model().GetSceneCameras()[0]->GetGuid() == cCamera);
    m_cDocument.Undo();
    EXPECT_TRUE(Model().GetProjectors().empty());
}

// Undoing a deletion must restore a camera's settings from the step and not leave a new camera
// with default values.
TEST_F(UndoTest, UndoingTheDeletionOfASceneCameraBringsItsSettingsBack)
{
    CSceneCamera* pCamera = CObjectManager::NewCamera(&Model());
    pCamera->SetName("Plan");
    // The type, depth and resolution are set by hand so that a camera that came back with its
    // defaults would be noticed.
    pCamera->GetProperty("Settings:Type")->SetAsInt(CSceneCamera::CAMERA_ORTHOGRAPHIC);
    pCamera->GetProperty("Settings:Depth")->SetAsDouble(7.5);
    pCamera->GetProperty("Export:Resolution")->SetAsInt(3);
    const ORL_GUID cCamera = pCamera->GetGuid();
    ResetHistory();

    ASSERT_TRUE(Model().DeleteObjects({pCamera}, true));
    m_cDocument.EndUndoBufferRecord();
    ASSERT_TRUE(Model().GetSceneCameras().empty());
    m_cDocument.Undo();
    ASSERT_EQ(1u, Model().GetSceneCameras().size());
    CSceneCamera* pBack = Model().GetSceneCameras()[0];
    EXPECT_TRUE(pBack->GetGuid() == cCamera);
    EXPECT_EQ("Plan", pBack->GetName());
    EXPECT_EQ(7.5, pBack->GetProperty("Settings:Depth")->GetAsDouble());
    EXPECT_EQ(3, pBack->GetProperty("Export:Resolution")->GetAsInt());
    int nWidth = 0, nHeight = 0;
    // The export size is worked out from the settings, so it shows that the restored type and
    // resolution take effect: here they give 8192 by 8192.
    pBack->InvokeCalculate();
    pBack->GetExportDimensions(nWidth, nHeight);
    EXPECT_EQ(8192, nWidth);
    EXPECT_EQ(8192, nHeight);
}

// While the working lock is held the document is being written or read, and a record made then
// could catch a half-finished state. The call is refused and logged, and no step is opened.
TEST_F(UndoTest, RecordingDuringASerializationIsRefused)
{
    ASSERT_TRUE(m_cDocument.CheckWorkingLock());
    m_cDocument.AddToUndoBuffer(m_pTrunk, "length", false);
    // A null object has no name to report, so it gets a message of its own instead of being
    // dereferenced.
    m_cDocument.AddToUndoBuffer(nullptr, "length", false);
    // Released before the step is closed, so the empty undo buffer comes from the refused records
    // and not from a lock still held.
    m_cDocument.ReleaseWorkingLock();
    m_cDocument.EndUndoBufferRecord();
    EXPECT_TRUE(m_cDocument.GetUndoBuffer().empty());
    EXPECT_TRUE(SysApp().Contains(
        "<error> Object [Trunk] tried to be added to the undo buffer during a save or load.\n"));
    EXPECT_TRUE(SysApp().Contains(
        "<error> Null object tried to be added to the undo buffer during a save or load.\n"));
}

// Restoring takes back the open step alone and throws it away: the closed step before it stays,
// and nothing is left to redo.
TEST_F(UndoTest, RestoringThePreviousStepTakesBackTheEditAndWhatItCreated)
{
    EditLength(m_pTrunk, 2.0);
    const std::size_t uiGenerators = Model().GetGenerators().size();
    // A cancelled computation after an edit that is still open: a change and a paste.
    SelectOnly({m_pBranches});
    m_cDocument.Copy(nullptr, false);
    // The step stays open and uses the label "paste", so the paste that follows joins it. The
    // length goes from 2.0 to 9.0 and one generator is added, all in one step.
    EditLength(m_pTrunk, 9.0, "paste", false);
    m_cDocument.Paste(nullptr);
    ASSERT_EQ(uiGenerators + 1, Model().GetGenerators().size());

    SysApp().RestorePreviousUndoBuffer();
    // The length is 2.0, the value at the start of the open step, and not the 1.0 that undoing the
    // closed step would give.
    EXPECT_DOUBLE_EQ(2.0, Length(m_pTrunk));
    EXPECT_EQ(uiGenerators, Model().GetGenerators().size()) << "the pasted generator goes too";
    EXPECT_EQ(nullptr, Named("Branches 2"));
    EXPECT_EQ(1u, m_cDocument.GetUndoBuffer().size());
    EXPECT_TRUE(m_cDocument.GetRedoBuffer().empty());
}

// Numbers in a step are text, and C number formatting follows the process locale. If 1.25 were
// written or read with a comma, the fraction could be lost on the way back.
TEST_F(UndoTest, StepsKeepNumbersExactUnderACommaLocaleAndLeaveTheLocaleAlone)
{
    dvtest::ScopedCommaLocale cLocale;
    if (!cLocale.IsActive())
    {
        // The locales installed differ between machines, so the test is skipped rather than failed
        // where none suits.
        GTEST_SKIP() << "no locale with a decimal comma is installed";
    }
    // Copied into a string, because a later call of setlocale may overwrite the buffer it
    // returned.
    const std::string strLocale = std::setlocale(LC_NUMERIC, nullptr);
    // Both lengths have a fraction, since whole numbers read the same under either decimal sign.
    m_pTrunk->GetProperty("Shape:Length")->SetAsDouble(1.25);
    EditLength(m_pTrunk, 2.5);
    m_cDocument.Undo();
    EXPECT_DOUBLE_EQ(1.25, Length(m_pTrunk));
    EXPECT_EQ(strLocale, std::setlocale(LC_NUMERIC, nullptr));
    m_cDocument.Redo();
    EXPECT_DOUBLE_EQ(2.5, Length(m_pTrunk));
}

// The collision pass reads the model on another thread. An edit that changed the generators while
// it ran could leave it with pointers to deleted objects, so each of these operations has to end
// the pass first.
TEST_F(UndoTest, EditsThatDeleteOrReloadObjectsStopTheCollisionPassFirst)
{
    SelectOnly({m_pBranches});
    m_cDocument.Copy(nullptr, false);
    struct SCase
    {
        const char* m_szWhat;
        std::function<void()> m_fnRun;
    };
    // The order matters: undo takes back the paste before it and redo makes it again, so both have
    // a step to work on.
    const SCase aCases[] = {
        {"paste", [&] { m_cDocument.Paste(nullptr); }},
        {"undo", [&] { m_cDocument.Undo(); }},
        {"redo", [&] { m_cDocument.Redo(); }},
        {"paste into", [&] { m_cDocument.PasteInto(); }},
        {"duplicate with link", [&] { m_cDocument.DuplicateGeneratorWithLink(m_pBranches); }},
    };
    for (const SCase& sCase : aCases)
    {
        SCOPED_TRACE(sCase.m_szWhat);
        // Closes the step of the previous case, so that undo and redo meet finished steps.
        m_cDocument.EndUndoBufferRecord();
        const std::size_t uiBefore = Model().GetGenerators().size();
        std::atomic<bool> bStarted{false};
        std::atomic<std::size_t> uiSeen{0};
        // A pass that reads the model until it is told to stop.
        ASSERT_TRUE(Model().m_cCollisionThread.Start(
            [&]
            {
                bStarted.store(true);
                while (!Model().m_bCollisionAbort.load())
                {
                    std::this_thread::yield();
                }
                // Read after the abort was seen but before the pass returns. If an operation
                // changed the model without waiting, for example by adding the pasted generator,
                // this number could differ from uiBefore.
                uiSeen.store(Model().GetGenerators().size());
            }));
        // Waits until the pass is really running; otherwise the operation might finish before the
        // thread has read anything, and the case would test nothing.
        while (!bStarted.load())
        {
            std::this_thread::yield();
        }
        sCase.m_fnRun();
        // Also ends the pass if the operation did not, so that a failure is reported instead of
        // the loop running on, and uiSeen is final when it is read.
        Model().StopCollisionThread();
        EXPECT_EQ(uiBefore, uiSeen.load()) << "the pass was stopped before the model changed";
    }
}

// Writing a step shortens the path, so both ways back, undo and restore, have to expand it to the
// full path again.
TEST_F(UndoTest, FileNamesComeBackWhole)
{
    // Stored relative to the program's folder while the step is written.
    const std::string strFile = SysApp().GetExePath() + "/textures/bark.png";
    OrlProperty* pFile = m_pTrunk->CreateProperty("Texture:File", ORL_FILENAME, true);
    pFile->SetAsString(strFile);
    // The first round ends with the original path back in place, so the second one starts from the
    // same state.
    for (const bool bRestore : {false, true})
    {
        SCOPED_TRACE(bRestore ? "restore" : "undo");
        // The step is left open on purpose: the restore works on an open step, and the undo closes
        // it by itself.
        m_cDocument.AddToUndoBuffer(m_pTrunk, "texture", false);
        pFile->SetAsString("/elsewhere/moss.png");
        if (bRestore)
        {
            m_cDocument.RestorePreviousUndoBuffer();
        }
        else
        {
            m_cDocument.Undo();
        }
        EXPECT_EQ(strFile, pFile->GetAsString());
    }
}

TEST_F(UndoTest, AnUndoWhileAStepIsOpenClosesItFirst)
{
    EditLength(m_pTrunk, 4.0, "length", false);
    m_cDocument.Undo();
    EXPECT_FALSE(m_cDocument.IsUndoRecordOpen());
    EXPECT_DOUBLE_EQ(1.0, Length(m_pTrunk));
    m_cDocument.Redo();
    EXPECT_DOUBLE_EQ(4.0, Length(m_pTrunk));
}

// A step that cannot be read is used up without touching the model: the length stays 4.0 and the
// stack is empty, so the damaged step does not block later undos.
TEST_F(UndoTest, AStepWhoseBytesAreDamagedLoadsNothing)
{
    EditLength(m_pTrunk, 4.0);
    // The document gives out its steps as constant, so the cast is needed to damage one in place.
    CTreeDocument::SUndoRedoRecord& sRecord =
        const_cast<CTreeDocument::SUndoRedoRecord&>(*m_cDocument.GetUndoBuffer().back());
    // The first four bytes and the size stay as they were, so the damage lies in the content and
    // the loading has to notice it.
    for (unsigned int i = 4; i < sRecord.m_uiBufferSize; ++i)
    {
        sRecord.m_pBuffer[i] = static_cast<char>(0x5a);
    }
    m_cDocument.Undo();
    EXPECT_DOUBLE_EQ(4.0, Length(m_pTrunk));
    EXPECT_TRUE(m_cDocument.GetUndoBuffer().empty());
}

// --- Held properties ---

TEST_F(UndoTest, RevertBringsBackTheHeldSettingsSeedsAndGenerationIncluded)
{
    // The seed, the anchors and the length are held together as 11, 1 and 1.0, then changed to 99,
    // 0 and 6.0, so each value shows which state it came from.
    m_pTrunk->GetProperty("Random Seeds:Generation")->SetAsInt(11);
    m_pTrunk->GetProperty("Generation:Anchors")->SetAsInt(1);
    m_cDocument.HoldProperties(m_pTrunk);
    m_pTrunk->GetProperty("Shape:Length")->SetAsDouble(6.0);
    m_pTrunk->GetProperty("Random Seeds:Generation")->SetAsInt(99);
    m_pTrunk->GetProperty("Generation:Anchors")->SetAsInt(0);
    m_pTrunk->SetName("Renamed");

    // A revert is recorded by its caller. This step holds the state just before it, 6.0 and 99,
    // which is what the undo at the end brings back.
    SysApp().AddToUndoBuffer(m_pTrunk, "revert", false);
    m_cDocument.RevertProperties(m_pTrunk);
    m_cDocument.EndUndoBufferRecord();
    EXPECT_DOUBLE_EQ(1.0, Length(m_pTrunk));
    EXPECT_EQ(11, m_pTrunk->GetProperty("Random Seeds:Generation")->GetAsInt());
    EXPECT_EQ(1, m_pTrunk->GetProperty("Generation:Anchors")->GetAsInt());
    EXPECT_EQ("Renamed", m_pTrunk->GetName()) << "the name stays";
    EXPECT_FALSE(m_cDocument.IsRevertingProperties());

    // A generator that holds nothing stays as it is.
    m_pBranches->GetProperty("Shape:Length")->SetAsDouble(8.0);
    m_cDocument.RevertProperties(m_pBranches);
    EXPECT_DOUBLE_EQ(8.0, Length(m_pBranches));

    m_cDocument.Undo();
    EXPECT_DOUBLE_EQ(6.0, Length(m_pTrunk));
    EXPECT_EQ(99, m_pTrunk->GetProperty("Random Seeds:Generation")->GetAsInt());
}

// A generator's held copy is written in deferred form: its text and packed block are those of the copy
// written into a document directly, curves, seeds and a renamed generator included.
TEST_F(UndoTest, AHeldCopyIsTheGeneratorsElementWrittenDirectly)
{
    m_pTrunk->GetProperty("Random Seeds:Generation")->SetAsInt(11);
    // 0.1 has no exact binary form, so the two ways of writing must also agree on how they format
    // such a number.
    m_pTrunk->GetProperty("Shape:Length")->SetAsDouble(0.1);
    // The name holds characters that XML has to escape, which both ways of writing must do alike.
    m_pBranches->SetName("Branches & <leaves> \"x\"");
    for (CGenerator* pGenerator : {m_pTrunk, m_pBranches})
    {
        OrlMasterXMLInterface cDirect;
        cDirect.NewData("Dravolith", "");
        m_cDocument.SaveObject(pGenerator, &cDirect, 0, true);
        // The same element is written a second time into a document in deferred form, with the
        // same arguments, so the way of writing is the one difference between the two.
        OrlMasterXMLInterface cDeferred;
        cDeferred.NewDeferredData("Dravolith", "");
        m_cDocument.SaveObject(pGenerator, &cDeferred, 0, true);
        unsigned nDirect = 0;
        unsigned nDeferred = 0;
        const std::unique_ptr<char[]> pDirect(cDirect.SaveDataToMemory(nDirect, true, true));
        const std::unique_ptr<char[]> pDeferred(cDeferred.SaveDataToMemory(nDeferred, true, true));
        ASSERT_NE(pDirect, nullptr);
        ASSERT_NE(pDeferred, nullptr);
        // The strings are built with their lengths because packed bytes may contain zeros, at
        // which a plain C string would end.
        EXPECT_EQ(std::string(pDeferred.get(), nDeferred), std::string(pDirect.get(), nDirect));
        const std::string strText = cDirect.SaveDataToString();
        // Makes sure the generators really have curves; without one the comparison would miss the
        // case it is meant for.
        EXPECT_NE(strText.find("<SplineProperty>"), std::string::npos);
        EXPECT_EQ(cDeferred.SaveDataToString(), strText);
    }
}

// Copies are packed in batches, so a revert must find the right copy whichever batch it fell into,
// and the latest one where a generator was held more than once.
TEST_F(UndoTest, ManyHeldGeneratorsEachRevertToTheirOwnLastHeldSettings)
{
    // More generators than are packed in one batch, each held with a seed of its own; the trunk is held
    // twice in the same batch and the later hold wins.
    constexpr std::size_t c_uiBatch = CHeldPropertiesPacker::c_uiBatchCopies;
    std::vector<CGenerator*> vMany{m_pTrunk};
    // With the trunk this makes two full batches and a part of a third, so complete and incomplete
    // batches both occur.
    for (std::size_t i = 0; i < 2 * c_uiBatch + 44; ++i)
    {
        vMany.push_back(CObjectManager::NewGenerator(&Model(), m_pTrunk->GetTemplateNode()));
    }
    m_pTrunk->GetProperty("Random Seeds:Generation")->SetAsInt(-1);
    m_cDocument.HoldProperties(m_pTrunk);
    for (std::size_t i = 0; i < vMany.size(); ++i)
    {
        // Generator i is held with the seed 1000 + i, so a mixed-up copy shows at once. The trunk,
        // at index 0, gets 1000 in place of the -1 held just before.
        vMany[i]->GetProperty("Random Seeds:Generation")->SetAsInt(static_cast<int>(1000 + i));
        m_cDocument.HoldProperties(vMany[i]);
    }
    for (CGenerator* pGenerator : vMany)
    {
        // Overwrites the seeds after holding. A copy that was taken late, from the live generator,
        // would give 7.
        pGenerator->GetProperty("Random Seeds:Generation")->SetAsInt(7);
    }
    // The first two generators, the two at the batch boundary and the last one, which lies in the
    // unfinished batch.
    for (std::size_t i : {std::size_t{0}, std::size_t{1}, c_uiBatch - 1, c_uiBatch, vMany.size() - 1})
    {
        m_cDocument.RevertProperties(vMany[i]);
        EXPECT_EQ(static_cast<int>(1000 + i), vMany[i]->GetProperty("Random Seeds:Generation")->GetAsInt())
            << i;
    }
    EXPECT_EQ(7, vMany[2]->GetProperty("Random Seeds:Generation")->GetAsInt()) << "only the reverted change";
}

// With several threads, batches may finish in another order than they were handed over. The later
// hold of the trunk must win all the same, and the copies must not depend on the number of
// threads.
TEST_F(UndoTest, HeldCopiesAreTheSameOnOneAndManyThreadsAndALaterHoldWinsAcrossBatches)
{
    std::vector<CGenerator*> vMany{m_pTrunk};
    for (std::size_t i = 0; i < 3 * CHeldPropertiesPacker::c_uiBatchCopies + 16; ++i)
    {
        vMany.push_back(CObjectManager::NewGenerator(&Model(), m_pTrunk->GetTemplateNode()));
    }
    for (int nThreads : {1, 3, 16})
    {
        SCOPED_TRACE(nThreads);
        Model().SetComputeThreadCount(nThreads);
        // The trunk is held first, then again after several batches have gone to the packer.
        m_pTrunk->GetProperty("Random Seeds:Generation")->SetAsInt(-5);
        m_cDocument.HoldProperties(m_pTrunk);
        for (std::size_t i = 1; i < vMany.size(); ++i)
        {
            // The thread count is part of the seed, so a copy left over from an earlier round is
            // noticed: with 3 threads generator 38 holds 3038, with 16 threads 16038.
            vMany[i]->GetProperty("Random Seeds:Generation")->SetAsInt(static_cast<int>(nThreads * 1000 + i));
            m_cDocument.HoldProperties(vMany[i]);
        }
        // The trunk now has two copies many holds apart, -5 and the thread count. A revert that
        // gives -5 has picked the older one.
        m_pTrunk->GetProperty("Random Seeds:Generation")->SetAsInt(nThreads);
        m_cDocument.HoldProperties(m_pTrunk);
        for (CGenerator* pGenerator : vMany)
        {
            pGenerator->GetProperty("Random Seeds:Generation")->SetAsInt(7);
        }
        m_cDocument.RevertProperties(m_pTrunk);
        EXPECT_EQ(nThreads, m_pTrunk->GetProperty("Random Seeds:Generation")->GetAsInt());
        // A sample of every 37th generator, starting at 1, spreads the checks over the batches
        // without reverting them all.
        for (std::size_t i = 1; i < vMany.size(); i += 37)
        {
            m_cDocument.RevertProperties(vMany[i]);
            EXPECT_EQ(static_cast<int>(nThreads * 1000 + i),
                      vMany[i]->GetProperty("Random Seeds:Generation")->GetAsInt())
                << i;
        }
    }
    Model().SetComputeThreadCount(0);
}

// Saving and loading both replace the held copies without a call of HoldProperties, so a revert
// goes back to the last file state.
TEST_F(UndoTest, ASavedOrLoadedDocumentHoldsWhatRevertBringsBack)
{
    dvtest::TempDir cDir;
    const std::string strPath = cDir.File("held.dvm");
    m_pTrunk->GetProperty("Random Seeds:Generation")->SetAsInt(5);
    ASSERT_TRUE(m_cDocument.SaveFile(strPath, false, false));
    m_pTrunk->GetProperty("Random Seeds:Generation")->SetAsInt(6);
    m_cDocument.RevertProperties(m_pTrunk);
    EXPECT_EQ(5, m_pTrunk->GetProperty("Random Seeds:Generation")->GetAsInt());

    CTreeDocument cLoaded;
    Prepare(cLoaded);
    ASSERT_TRUE(cLoaded.LoadFile(strPath));
    CGenerator* pTrunk = cLoaded.FindGenerator(m_pTrunk->GetGuid());
    ASSERT_NE(nullptr, pTrunk);
    pTrunk->GetProperty("Random Seeds:Generation")->SetAsInt(9);
    cLoaded.RevertProperties(pTrunk);
    EXPECT_EQ(5, pTrunk->GetProperty("Random Seeds:Generation")->GetAsInt());
    // The revert was called without a record, so it neither opens a step nor marks the document as
    // modified.
    EXPECT_FALSE(cLoaded.IsModified());
    EXPECT_TRUE(cLoaded.GetUndoBuffer().empty());

    // Loading a file into a document with a history drops the steps, which name the objects it had.
    EditLength(m_pBranches, 2.0);
    m_cDocument.Undo();
    EditLength(m_pBranches, 3.0);
    ASSERT_TRUE(m_cDocument.LoadFile(strPath));
    EXPECT_TRUE(m_cDocument.GetUndoBuffer().empty());
    EXPECT_TRUE(m_cDocument.GetRedoBuffer().empty());
    EXPECT_FALSE(m_cDocument.IsModified());
    // With no steps left this undo has nothing to apply; a step kept from before the load would
    // show here as a change.
    m_cDocument.Undo();
    EXPECT_FALSE(m_cDocument.IsModified());
}

// The saved document at strPath with its header rewritten as a document of an older version writes it
// (plain text, which a load reads as well as the compressed form).
void MakeOlderVersion(const std::string& strPath)
{
    // The file is first read through the XML interface, which accepts the compressed form, and
    // then parsed again from text so that its header can be edited.
    OrlMasterXMLInterface cXml;
    ASSERT_TRUE(cXml.LoadDataFromFile(strPath)) << cXml.GetLastError();
    pugi::xml_document cDoc;
    ASSERT_TRUE(cDoc.load_string(cXml.SaveDataToString().c_str()));
    pugi::xml_node cRoot = cDoc.child("Dravolith");
    // These attributes have to exist already: setting a value on a missing one does nothing in
    // pugixml and would leave the file at the current version.
    cRoot.attribute("VersionString").set_value("8.1.0");
    cRoot.attribute("Version").set_value("7");
    cRoot.child("RecoverWindFromV8").text().set("true");
    // An ASSERT leaves this function only, not the test that called it, so after a failure here
    // the caller still goes on to its load.
    ASSERT_TRUE(cDoc.save_file(strPath.c_str()));
}

// Runs the same sequence of edits, reverts, undos and a save on a file of each version, because
// the held state has to be the loaded one even when the load first adapts an older document.
TEST_F(UndoTest, RevertBringsBackTheLastLoadedOrSavedStateThroughEditsAndUndo)
{
    struct SCase
    {
        const char* m_szName;
        bool m_bOlder;
    };
    for (const SCase& sCase : {SCase{"current version", false}, SCase{"older version", true}})
    {
        SCOPED_TRACE(sCase.m_szName);
        dvtest::TempDir cDir;
        const std::string strPath = cDir.File("held.dvm");
        // Set anew in each round, so both start from the same file: the trunk with seed 5, the
        // branches with seed 25 and anchors 1.
        m_pTrunk->GetProperty("Random Seeds:Generation")->SetAsInt(5);
        m_pBranches->GetProperty("Random Seeds:Generation")->SetAsInt(25);
        m_pBranches->GetProperty("Generation:Anchors")->SetAsInt(1);
        ASSERT_TRUE(m_cDocument.SaveFile(strPath, false, false));
        if (sCase.m_bOlder)
        {
            MakeOlderVersion(strPath);
        }

        CTreeDocument cLoaded;
        Prepare(cLoaded);
        ASSERT_TRUE(cLoaded.LoadFile(strPath));
        CGenerator* pTrunk = cLoaded.FindGenerator(m_pTrunk->GetGuid());
        CGenerator* pBranches = cLoaded.FindGenerator(m_pBranches->GetGuid());
        ASSERT_NE(nullptr, pTrunk);
        ASSERT_NE(nullptr, pBranches);
        const auto Seed = [](CGenerator* pGenerator)
        { return pGenerator->GetProperty("Random Seeds:Generation")->GetAsInt(); };
        const auto Anchors = [](CGenerator* pGenerator)
        { return pGenerator->GetProperty("Generation:Anchors")->GetAsInt(); };
        const auto Edit = [&](CGenerator* pGenerator, int nSeed, int nAnchors)
        {
            // Recorded first and closed at the end, so each call of Edit or Revert is exactly one
            // step and the undos below can be counted.
            cLoaded.AddToUndoBuffer(pGenerator, "edit", false);
            pGenerator->GetProperty("Random Seeds:Generation")->SetAsInt(nSeed);
            pGenerator->GetProperty("Generation:Anchors")->SetAsInt(nAnchors);
            cLoaded.EndUndoBufferRecord();
        };
        const auto Revert = [&](CGenerator* pGenerator)
        {
            cLoaded.AddToUndoBuffer(pGenerator, "revert", false);
            cLoaded.RevertProperties(pGenerator);
            cLoaded.EndUndoBufferRecord();
        };

        // After the load and an edit.
        Edit(pTrunk, 6, 1);
        Revert(pTrunk);
        EXPECT_EQ(5, Seed(pTrunk));
        EXPECT_EQ(0, Anchors(pTrunk));
        // After an undo of the revert, and of the edit.
        cLoaded.Undo();
        EXPECT_EQ(6, Seed(pTrunk));
        Revert(pTrunk);
        EXPECT_EQ(5, Seed(pTrunk));
        // Two steps are on the stack, the edit and the second revert. The first undo gives 6
        // again, the second the loaded 5.
        cLoaded.Undo();
        cLoaded.Undo();
        EXPECT_EQ(5, Seed(pTrunk));
        // The branches are reverted here for the first time, so the copy they go back to must come
        // from the load itself.
        Edit(pBranches, 8, 0);
        Revert(pBranches);
        EXPECT_EQ(25, Seed(pBranches)) << "a generator that no revert touched before";
        EXPECT_EQ(1, Anchors(pBranches));

        // After a save the saved state is the one held.
        Edit(pTrunk, 9, 1);
        ASSERT_TRUE(cLoaded.SaveFile(cDir.File("again.dvm"), false, false));
        // The save held 9 and 1. After this change to 10 and 0 the revert must give those values,
        // not the 5 from the first load.
        Edit(pTrunk, 10, 0);
        Revert(pTrunk);
        EXPECT_EQ(9, Seed(pTrunk));
        EXPECT_EQ(1, Anchors(pTrunk));
        cLoaded.Undo();
        EXPECT_EQ(10, Seed(pTrunk));
        // The save took the branches at 25, the value their earlier revert had left, so that is
        // still what they go back to.
        Edit(pBranches, 11, 0);
        Revert(pBranches);
        EXPECT_EQ(25, Seed(pBranches));
    }
}

TEST_F(UndoTest, ASaveWithAssetsHoldsTheFilesTheGeneratorsName)
{
    dvtest::TempDir cSources;
    dvtest::TempDir cTarget;
    dvtest::TempDir cWorking;
    const std::string strFile = cSources.WriteFile("bark.png", "image bytes");
    OrlProperty* pFile = m_pTrunk->CreateProperty("Texture:File", ORL_FILENAME, true);
    pFile->SetAsString(strFile);
    // Copies that go astray land in the working folder.
    const QString strWasCurrent = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(QString::fromStdString(cWorking.Path())));
    // The result is kept and checked after the working folder is set back. A failing ASSERT before
    // that would leave the tests that follow in a folder about to be deleted.
    const bool bSaved = m_cDocument.SaveFile(cTarget.File("tree.dvm"), true, false);
    QDir::setCurrent(strWasCurrent);
    ASSERT_TRUE(bSaved);
    EXPECT_TRUE(QFileInfo::exists(QString::fromStdString(cTarget.File("bark.png"))));
    EXPECT_TRUE(QDir(QString::fromStdString(cWorking.Path())).isEmpty()) << "nothing copied elsewhere";

    pFile->SetAsString(cSources.File("other.png"));
    m_cDocument.RevertProperties(m_pTrunk);
    // The held copy names the source file in full, not the copy that was placed beside the saved
    // document.
    EXPECT_EQ(strFile, pFile->GetAsString());
}

// --- Selection undo ---

using SelectionUndoTest = dvtest::EditDocumentTest;

// The history is the empty selection, then Trunk, then Branches. Stepping moves back and forth
// along it and stops at either end.
TEST_F(SelectionUndoTest, StepsBackAndForthThroughSelections)
{
    SelectOnly({m_pTrunk});
    // Selections are noticed only when this is called: it compares the current one with the last
    // known and records a step if they differ. It therefore has to follow each change.
    m_cDocument.TestForSelectionChanges();
    SelectOnly({m_pBranches});
    m_cDocument.TestForSelectionChanges();

    m_cDocument.UndoSelection();
    EXPECT_TRUE(m_pTrunk->IsSelected());
    EXPECT_FALSE(m_pBranches->IsSelected());
    m_cDocument.TestForSelectionChanges();
    EXPECT_TRUE(m_cDocument.CanRedoSelection()) << "the selection an undo makes records nothing";
    m_cDocument.RedoSelection();
    EXPECT_FALSE(m_pTrunk->IsSelected());
    EXPECT_TRUE(m_pBranches->IsSelected());

    // Back to the empty selection the history began with, then nothing further.
    m_cDocument.UndoSelection();
    m_cDocument.UndoSelection();
    EXPECT_FALSE(m_pTrunk->IsSelected());
    EXPECT_FALSE(m_cDocument.CanUndoSelection());
    // A further undo at the start of the history does nothing and leaves the selection empty.
    m_cDocument.UndoSelection();
    EXPECT_FALSE(m_pBranches->IsSelected());
}

// A selection is compared as a set. If the order counted, the second call would record a step and
// one undo would not be enough to reach the empty selection.
TEST_F(SelectionUndoTest, TheSameObjectsInAnotherOrderRecordNothing)
{
    SelectOnly({m_pTrunk, m_pBranches});
    m_cDocument.TestForSelectionChanges();
    SelectOnly({m_pBranches, m_pTrunk});
    m_cDocument.TestForSelectionChanges();
    m_cDocument.UndoSelection();
    EXPECT_FALSE(m_pTrunk->IsSelected());
    EXPECT_FALSE(m_cDocument.CanUndoSelection());
}

// As with edits, a new selection made after an undo drops the steps ahead, and the redo that
// follows leaves the new selection as it is.
TEST_F(SelectionUndoTest, ANewSelectionAfterAnUndoEmptiesTheRedoStack)
{
    SelectOnly({m_pTrunk});
    m_cDocument.TestForSelectionChanges();
    SelectOnly({m_pBranches});
    m_cDocument.TestForSelectionChanges();
    m_cDocument.UndoSelection();
    SelectOnly({m_pTree});
    m_cDocument.TestForSelectionChanges();
    EXPECT_FALSE(m_cDocument.CanRedoSelection());
    m_cDocument.RedoSelection();
    EXPECT_TRUE(m_pTree->IsSelected());
    EXPECT_FALSE(m_pBranches->IsSelected());
}

// A selection step can outlive the objects it names. Those that no longer exist are skipped, and
// the rest of the selection is still restored.
TEST_F(SelectionUndoTest, DeletedObjectsArePassedOver)
{
    CGenerator* pExtra = MakeGenerator(m_cDocument, "Extra", m_pTree, 1);
    SelectOnly({pExtra, m_pTrunk});
    m_cDocument.TestForSelectionChanges();
    SelectOnly({m_pBranches});
    m_cDocument.TestForSelectionChanges();
    ASSERT_TRUE(Model().DeleteObjects({pExtra}, false));

    m_cDocument.UndoSelection();
    EXPECT_TRUE(m_pTrunk->IsSelected());
    std::vector<CGenerator*> vSelected;
    // Asks the model for the whole selection, so a leftover entry for the deleted generator would
    // be caught as well.
    Model().GetSelectedGenerators(vSelected);
    EXPECT_EQ((std::vector<CGenerator*>{m_pTrunk}), vSelected);
}

// After a computation the history starts over. Trunk was selected at that time, yet the first step
// back leads to the empty selection and not to Trunk.
TEST_F(SelectionUndoTest, AFinishedComputationStartsTheHistoryAfresh)
{
    SelectOnly({m_pTrunk});
    m_cDocument.TestForSelectionChanges();
    Model().FinishCompute(false);
    EXPECT_FALSE(m_cDocument.CanUndoSelection());
    // The first change afterwards records the empty selection as its step back.
    SelectOnly({m_pBranches});
    m_cDocument.TestForSelectionChanges();
    m_cDocument.UndoSelection();
    EXPECT_FALSE(m_pBranches->IsSelected());
    EXPECT_FALSE(m_pTrunk->IsSelected());
}
} // namespace

namespace
{
// The light's menus answer with a set choice.
class CMenuChoice : public CModelViewNotices
{
public:
    int ShowMenu(const std::vector<std::string>& vEntries, const std::vector<bool>& /*vEnabled*/) override
    {
        // Keeps the entries offered, so the test can compare them with the light's presets after
        // the menu has been answered.
        m_vEntries = vEntries;
        return m_nChoice;
    }
    std::vector<std::string> m_vEntries;
    // An index into the entries. It starts at -1, which names no entry, so a test has to set a
    // choice before it opens a menu.
    int m_nChoice = -1;
};
} // namespace

TEST_F(UndoTest, UndoingAPresetChosenFromTheLightsMenuBringsThePreviousLightBack)
{
    // Declared before the scope that refers to it, so it is destroyed after that scope has ended.
    CMenuChoice cMenu;
    const CModelServicesScope cScope(&cMenu);
    const dvtest::CActiveDocument cActive(m_cDocument);
    OrlLight& cLight = *Model().GetLight();
    // The choice below is index 1, so at least two presets are needed.
    ASSERT_GE(cLight.GetPresets().size(), 2u) << "the installation's presets";
    cLight.GetProperty("Environment:Directional:Intensity")->SetAsDouble(4.5);
    cLight.GetProperty("Environment:Ambient:Sky")->SetAsColor(0xFF112233u);
    cLight.GetLightScale();
    ResetHistory();

    // Set before the button is pressed, because the menu is answered within that call.
    cMenu.m_nChoice = 1;
    cLight.ButtonPressed(cLight.GetProperty("Environment:Preset..."));
    m_cDocument.EndUndoBufferRecord();
    ASSERT_FALSE(cMenu.m_vEntries.empty());
    // Entry 1 of the menu must be preset 1 of the light, since the choice is passed back as an
    // index alone.
    EXPECT_EQ(cMenu.m_vEntries[1], cLight.GetPresets()[1].m_strName);
    EXPECT_FLOAT_EQ(cLight.GetLightScale(), cLight.GetPresets()[1].m_fDirectionalIntensity);
    EXPECT_EQ("Undo lighting preset", m_cDocument.GetUndoText());

    m_cDocument.Undo();
    // The light is asked for again, so the checks hold even if the undo put another object in its
    // place.
    OrlLight& cBack = *Model().GetLight();
    EXPECT_FLOAT_EQ(cBack.GetLightScale(), 4.5f);
    EXPECT_EQ(cBack.GetProperty("Environment:Ambient:Sky")->GetAsColor(), 0xFF112233u);
}

// The timeline's speed and end-frame boxes record undo steps: an undo brings the rates and the end frame
// back, and leaves the other settings and the played frame as they are.
TEST_F(UndoTest, UndoBringsBackTheTimelinesRatesAndEndFrameAndLeavesTheOtherSettings)
{
    STimelineData sData = Model().GetTimelineData();
    sData.m_fBranchRateGUI = 1.0f;
    sData.m_uiEndFrame = 300;
    sData.m_uiCurrentFrame = 120;
    Model().SetTimelineData(sData);
    // Read back from the model instead of using sData, because setting the data also updates the
    // working rates that follow from the values set in the GUI fields.
    const STimelineData sBefore = Model().GetTimelineData();
    ResetHistory();

    // The timeline dock records the model's document, whose element carries the model's settings.
    m_cDocument.AddToUndoBuffer(&m_cDocument, "BranchRate change", false);
    sData = Model().GetTimelineData();
    sData.m_fBranchRateGUI = 4.0f;
    sData.m_uiEndFrame = 100;
    sData.m_uiCurrentFrame = 90;
    Model().SetTimelineData(sData);
    m_cDocument.EndUndoBufferRecord();
    // Just the GUI value was set to 4.0, so this shows that the working rate followed it and that
    // the undo has two rates to bring back.
    ASSERT_NE(sBefore.m_fBranchRate, Model().GetTimelineData().m_fBranchRate);
    // Played on, and a setting that records no step, changed after the step.
    sData = Model().GetTimelineData();
    sData.m_uiCurrentFrame = 95;
    Model().SetTimelineData(sData);
    // Picks a value that surely differs from the current one: above 0.5 it takes 0.25, otherwise
    // 0.75. An undo that also reset the resolution would then be seen.
    const float fResolution = Model().GetResolution() > 0.5f ? 0.25f : 0.75f;
    Model().SetResolutionFromGUI(fResolution);

    m_cDocument.Undo();
    const STimelineData& sNow = Model().GetTimelineData();
    EXPECT_EQ(sBefore.m_fBranchRateGUI, sNow.m_fBranchRateGUI);
    EXPECT_EQ(sBefore.m_fBranchRate, sNow.m_fBranchRate);
    EXPECT_EQ(sBefore.m_fLeafRate, sNow.m_fLeafRate);
    EXPECT_EQ(300u, sNow.m_uiEndFrame);
    // The frame was 120 when the step was recorded, 90 after the edit and 95 now. The undo must
    // leave 95, although the step's element was written at 120.
    EXPECT_EQ(95u, sNow.m_uiCurrentFrame) << "the played frame is no edit";
    EXPECT_EQ(fResolution, Model().GetResolution()) << "a setting without an undo step stays";
}
