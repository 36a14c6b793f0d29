// The mesh pane without a display: the three states of its controls, the readings of wind, ripple,
// orientation and counts, the editing slots' undo entries, the texture scale, the search for the lower
// levels' files, adding meshes from chosen and dropped files, drops on a level, browse, export and the
// drag record, and the pictures of its buttons.
#include "ui/assets/AssetMeshPaneForm.h"
#include "ui/assets/AssetPaneTools.h"
#include "ui/assets/CAssetAddRemoveDialog.h"
#include "ui/assets/CAssetMeshPane.h"
#include "ui/assets/COpenGLPreview.h"
#include "ui/widgets/AssetDragData.h"
#include "ui/widgets/CDoubleSpinBox.h"

#include "assets/CAssets.h"
#include "model/tree/CTreeModel.h"
#include "tests/support/ButtonPicture.h"
#include "tests/support/MeshAssetFiles.h"
#include "tests/support/ModalDialogDriver.h"
#include "tests/support/TempDir.h"
#include "tests/support/TestSysApp.h"
#include "tests/support/UndoLabels.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QDir>
#include <QDragEnterEvent>
#include <QFile>
#include <QImage>
#include <QListWidget>
#include <QMessageBox>
#include <QMimeData>
#include <QPushButton>
#include <QResizeEvent>
#include <QSettings>
#include <QTest>
#include <QToolButton>
#include <QUrl>

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace
{
// Shared setup for the pane tests: a model, a pane reading it and a temporary folder for files on
// disk. A test either drives a control and checks the library, or writes to the library directly
// and calls Refresh before checking the controls. Undo entries are observed as labels recorded by
// the test application object, so a test can tell both how many steps an edit made and that a mere
// display made none.
class AssetMeshPane : public testing::Test
{
protected:
    void SetUp() override
    {
        // The application object outlives a single test. Clearing it first drops undo labels
        // recorded earlier, so that UndoLabels holds just what this test caused.
        dvtest::SysApp().Clear();
        m_cPane.SelectionChanged(&m_cModel);
    }
    void TearDown() override
    {
        // The pane lets go of the model while both still exist, before the members are destroyed.
        m_cPane.SelectionChanged(nullptr);
        dvtest::SysApp().Clear();
    }

    Ui_AssetMeshPane& Form() const { return *m_cPane.GetForm(); }
    // Gives the model's own library, so a change made through it bypasses the pane and its undo
    // steps.
    CAssets& Assets() { return *m_cModel.GetAssets(); }
    // A mesh whose first level holds the square of two triangles with texture corners 0 to 1.
    CAssets::SMesh& AddMesh(const std::string& strName, bool bGeometry = true)
    {
        // MakeNewMesh gives a position in the mesh vector, not an id. The reference returned at
        // the end points into that vector, so adding another mesh may invalidate it; callers copy
        // the id or index again afterwards.
        const unsigned int uiIndex = Assets().MakeNewMesh(strName, -1);
        CAssets::SMesh& sMesh = Assets().Meshes()[uiIndex];
        if (bGeometry)
        {
            SMeshInfo::SLod& sLod = sMesh.m_vLods[0];
            const float afCorners[4][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
            for (const auto& afCorner : afCorners)
            {
                SMeshAssetVertex sVertex;
                sVertex.m_vecPosition = OrlVec3(afCorner[0], afCorner[1], 0.0f);
                sVertex.m_vecTexCoords = OrlVec2(afCorner[0], afCorner[1]);
                sLod.m_vVertices.push_back(sVertex);
            }
            // Both triangles share the diagonal from corner 0 to corner 2. Six indices over four
            // vertices is what later reads as "V:4  F:2", and the texture area is 0.5 + 0.5 = 1.
            sLod.m_vTriangles = {0, 1, 2, 0, 2, 3};
        }
        Assets().ComputeMapping();
        return Assets().Meshes()[uiIndex];
    }
    // Makes the controls read the library again. Tests need it after direct writes; after an edit
    // through a control the pane has already updated itself.
    void Refresh() { m_cPane.UpdateControls(); }
    std::vector<std::string> UndoLabels() const { return dvtest::RecordedUndoLabels(); }
    // The files of a leaf mesh written into the folder under the names.
    std::vector<std::string> WriteLeaves(const std::vector<std::string>& vNames) const
    {
        // LeafObj gives four vertices, which is why tests check for a count of 4 to prove that a
        // file was really read and not just named.
        std::vector<std::string> vPaths;
        for (const std::string& strName : vNames)
            vPaths.push_back(m_cFolder.WriteFile(strName, dvtest::LeafObj()));
        return vPaths;
    }
    // A drag of the files over the widget, entered, then dropped or left; whether the enter was accepted.
    bool DropFiles(QWidget& cTarget, const std::vector<std::string>& vPaths)
    {
        QMimeData cData;
        QList<QUrl> vUrls;
        for (const std::string& strPath : vPaths)
            vUrls.push_back(QUrl::fromLocalFile(QString::fromStdString(strPath)));
        cData.setUrls(vUrls);
        // The pane laid out as shown, so that the point finds the widget, without a window on screen.
        m_cPane.setAttribute(Qt::WA_DontShowOnScreen);
        // The size is fixed before showing so that the layout is settled when the target's centre
        // is computed.
        m_cPane.resize(390, 680);
        m_cPane.show();
        // The events go to the pane itself and not to the target, so the pane has to work out from
        // this point which of its widgets lies under the drag.
        const QPoint cAt = cTarget.mapTo(&m_cPane, cTarget.rect().center());
        QDragEnterEvent cEnter(cAt, Qt::CopyAction, &cData, Qt::LeftButton, Qt::NoModifier);
        // The event starts as refused, so a true result can only come from the pane accepting it.
        cEnter.setAccepted(false);
        QApplication::sendEvent(&m_cPane, &cEnter);
        if (!cEnter.isAccepted())
        {
            // A refused drag ends with a leave and gets no drop, as in a real drag. A true return
            // speaks of the enter alone: the drop may still change nothing, as with a level of an
            // embedded mesh.
            QDragLeaveEvent cLeave;
            QApplication::sendEvent(&m_cPane, &cLeave);
            return false;
        }
        QDropEvent cDrop(cAt, Qt::CopyAction, &cData, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(&m_cPane, &cDrop);
        return true;
    }
    // Builds the handler that a ModalDialogDriver runs on a message box. The box must offer
    // eButton, because button() gives null for one it lacks, and pText must outlive the driver.
    static std::function<void(QMessageBox&)> Answer(QMessageBox::StandardButton eButton,
                                                    QString* pText = nullptr)
    {
        return [eButton, pText](QMessageBox& cBox)
        {
            // The text is copied before the click, since the click ends the box.
            if (pText != nullptr)
                *pText = cBox.text();
            cBox.button(eButton)->click();
        };
    }

    // The order of these members matters: destruction runs backwards, so the pane goes before the
    // model it was given.
    CTreeModel m_cModel;
    CAssetMeshPane m_cPane;
    dvtest::TempDir m_cFolder;
};

TEST_F(AssetMeshPane, WithoutModelEverythingIsDisabledAndTheListSaysNoMeshes)
{
    m_cPane.SelectionChanged(nullptr);
    EXPECT_FALSE(Form().dockWidgetContents->isEnabled());
    // The single entry is a placeholder, so the list's count is not the number of meshes;
    // GetCurrentMesh tells the two apart by giving -1.
    ASSERT_EQ(1, Form().m_pwNameCombo->count());
    EXPECT_EQ("No meshes", Form().m_pwNameCombo->currentText().toStdString());
    EXPECT_EQ(-1, m_cPane.GetCurrentMesh());
}

TEST_F(AssetMeshPane, ModelWithoutMeshesLeavesOnlyTheListButtonsEnabled)
{
    Refresh();
    EXPECT_TRUE(Form().dockWidgetContents->isEnabled());
    EXPECT_EQ("No meshes", Form().m_pwNameCombo->currentText().toStdString());
    // findChildren descends through all levels, and isEnabled is false for any widget inside a
    // disabled parent. The enabled container checked above is therefore a condition for the three
    // list buttons to be usable at all.
    for (QWidget* pWidget : Form().dockWidgetContents->findChildren<QWidget*>())
    {
        const bool bListButton = pWidget == Form().m_pwAddRemove || pWidget == Form().m_pwAddSpecial ||
                                 pWidget == Form().m_pwCopyPaste;
        // Comparing the two flags checks both directions: the three buttons must be enabled and
        // every other widget must be disabled.
        EXPECT_EQ(bListButton, pWidget->isEnabled()) << pWidget->objectName().toStdString();
    }
}

// Every picture button shows a picture with something drawn in it, each function its own one: the three
// reload buttons the same, the three export buttons the same, and no two functions alike.
TEST_F(AssetMeshPane, EveryPictureButtonShowsThePictureOfItsFunction)
{
    const Ui_AssetMeshPane& u = Form();
    // The function name is the key for comparison: buttons with the same text must look identical,
    // and buttons with different texts must differ.
    const struct
    {
        const QAbstractButton* m_pButton;
        const char* m_pszFunction;
    } asButtons[] = {
        {u.m_pwDrag, "drag"},     {u.m_pwAddSpecial, "add"},      {u.m_pwCopyPaste, "copy/paste"},
        {u.m_pwReload, "reload"}, {u.m_pwReloadLevel1, "reload"}, {u.m_pwReloadLevel2, "reload"},
        {u.m_pwExport, "export"}, {u.m_pwExportLevel1, "export"}, {u.m_pwExportLevel2, "export"}};
    std::vector<std::pair<std::string, QImage>> vSeen;
    for (const auto& sButton : asButtons)
    {
        const std::string strName = sButton.m_pButton->objectName().toStdString();
        const QImage cPicture = dvtest::ButtonPicture(*sButton.m_pButton);
        // A null picture stops the test, because two null pictures would compare equal and blur
        // the comparison below.
        ASSERT_FALSE(cPicture.isNull()) << strName;
        EXPECT_GE(dvtest::DrawnPixels(cPicture), 40) << strName;
        // Each button is held against all earlier ones, so nine buttons give 36 pairs. For
        // instance reload against reload must match, and reload against export must not.
        for (const auto& sSeen : vSeen)
            EXPECT_EQ(sSeen.first == sButton.m_pszFunction, sSeen.second == cPicture)
                << strName << " against a " << sSeen.first << " button";
        vSeen.emplace_back(sButton.m_pszFunction, cPicture);
    }
}

TEST_F(AssetMeshPane, ShowsTheMeshesAndFallsBackToTheFirstWhenTheShownOneIsGone)
{
    AddMesh("leaf");
    AddMesh("frond");
    Refresh();
    ASSERT_EQ(2, Form().m_pwNameCombo->count());
    // Picking an entry in the list also makes it the pane's current mesh, without a Refresh.
    Form().m_pwNameCombo->setCurrentIndex(1);
    EXPECT_EQ(1, m_cPane.GetCurrentMesh());
    EXPECT_EQ("frond", Form().m_pwNameCombo->currentText().toStdString());
    // The shown mesh was at position 1, which is past the end once a single mesh remains; the next
    // refresh has to move to position 0 instead of keeping the stale index.
    Assets().DeleteMesh(1);
    Refresh();
    EXPECT_EQ(0, m_cPane.GetCurrentMesh());
    EXPECT_EQ("leaf", Form().m_pwNameCombo->currentText().toStdString());
}

TEST_F(AssetMeshPane, FollowsThePickedMaterialsCutoutMesh)
{
    AddMesh("first");
    // The id is copied at once, as the reference from AddMesh need not survive later additions.
    const int nId = AddMesh("cutout").m_nId;
    const unsigned int uiMaterial = Assets().MakeNewMaterial("bark", -1);
    // The material points to its cutout mesh by id, while the pane answers with a position. The
    // mesh \"cutout\" is second, hence the expected 1.
    Assets().Materials()[uiMaterial].m_nCutoutMeshId = nId;
    Assets().ComputeMapping();
    // The picked index carries the material's id here, not its position in the material list.
    m_cModel.m_nPickedBufferIndex = Assets().Materials()[uiMaterial].m_nId;
    // Giving the same model again is enough to make the pane look at the picked material anew.
    m_cPane.SelectionChanged(&m_cModel);
    EXPECT_EQ(1, m_cPane.GetCurrentMesh());
}

TEST_F(AssetMeshPane, EmbeddedAndCollectionMeshesShowTheirFieldsAndLockTheTransform)
{
    CAssets::SMesh& sMesh = AddMesh("leaf");
    sMesh.m_bEmbedded = true;
    sMesh.m_nFlip = 3;
    sMesh.m_nOrient = 2;
    Refresh();
    for (CMyLineEdit* pField : {Form().m_pwFilename, Form().m_pwFilenameLevel1, Form().m_pwFilenameLevel2})
    {
        EXPECT_EQ("Embedded", pField->text().toStdString());
        EXPECT_FALSE(pField->isEnabled());
    }
    // The stored code is not the list position: code 2 stands at position 6 of the orientation
    // list. Checking the text proves that the code was translated.
    EXPECT_EQ("Z-Up Right-handed", Form().m_pwOrient->currentText().toStdString());
    EXPECT_EQ("X Y Z", Form().m_pwFlip->currentText().toStdString());
    EXPECT_FALSE(Form().m_pwOrient->isEnabled());
    EXPECT_FALSE(Form().m_pwFlip->isEnabled());

    // The same mesh turns from embedded to collection, so the fields must also lose what the first
    // state had put in them: the first field changes its text and the second one becomes empty.
    Assets().Meshes()[0].m_bEmbedded = false;
    Assets().Meshes()[0].m_bCollection = true;
    Refresh();
    EXPECT_EQ("<Embedded>", Form().m_pwFilename->text().toStdString());
    EXPECT_EQ("", Form().m_pwFilenameLevel1->text().toStdString());
    EXPECT_FALSE(Form().m_pwBrowse->isEnabled());
    // High has geometry from AddMesh and can be exported even though nothing can be loaded into
    // it; the level without geometry offers no export.
    EXPECT_TRUE(Form().m_pwExport->isEnabled());
    EXPECT_FALSE(Form().m_pwExportLevel1->isEnabled());
}

TEST_F(AssetMeshPane, OrientationItemsCarryTheirCodes)
{
    // List order and stored codes differ: position 0 holds code 6 and position 4 holds code 0. The
    // loop checks the item data and the reverse lookup against the same table, so both have to
    // change together.
    const int anCodes[10] = {6, 7, 8, 9, 0, 1, 2, 3, 4, 5};
    for (int i = 0; i < 10; ++i)
    {
        EXPECT_EQ(anCodes[i], Form().m_pwOrient->itemData(i).toInt());
        EXPECT_EQ(i, CAssetMeshPane::OrientIndexOfCode(anCodes[i]));
    }
    CAssets::SMesh& sMesh = AddMesh("leaf", false);
    sMesh.m_nOrient = 4;
    Refresh();
    EXPECT_EQ("ZXY", Form().m_pwOrient->currentText().toStdString());
    // Position 1 carries code 7, so 7 and not 1 must reach the mesh. The single label also shows
    // that the Refresh before it, which moved the list to code 4, was not taken for an edit.
    Form().m_pwOrient->setCurrentIndex(1);
    EXPECT_EQ(7, Assets().Meshes()[0].m_nOrient);
    EXPECT_EQ(std::vector<std::string>{"orient change"}, UndoLabels());
}

TEST_F(AssetMeshPane, WindAndRippleReadTheirAxes)
{
    // The wind cases fix the order of precedence: a zero vector falls back to +Y, and (1, 0, -1)
    // reads as -Z, so Z wins over X when both are set.
    const struct
    {
        OrlVec3 m_vecWind;
        const char* m_pszShown;
    } asWinds[] = {{OrlVec3(0, 0, 0), "+Y"},
                   {OrlVec3(0, 0, -1), "-Z"},
                   {OrlVec3(1, 0, -1), "-Z"},
                   {OrlVec3(-1, 0, 0), "-X"},
                   {OrlVec3(0, 1, 0), "+Y"}};
    // For ripple a zero vector reads as Z and (1, 1, 0) as Y. The normal flag wins over whatever
    // direction is stored, as (1, 0, 0) with the flag shows.
    const struct
    {
        bool m_bNormal;
        OrlVec3 m_vecDirection;
        const char* m_pszShown;
    } asRipples[] = {{false, OrlVec3(0, 0, 0), "Z"},
                     {false, OrlVec3(1, 1, 0), "Y"},
                     {false, OrlVec3(1, 0, 0), "X"},
                     {true, OrlVec3(1, 0, 0), "Normal"}};
    AddMesh("leaf", false);
    for (const auto& sCase : asWinds)
    {
        Assets().Meshes()[0].m_vecWind = sCase.m_vecWind;
        Refresh();
        EXPECT_EQ(sCase.m_pszShown, Form().m_pwWind->currentText().toStdString());
    }
    for (const auto& sCase : asRipples)
    {
        Assets().Meshes()[0].m_bRippleDirectionIsNormal = sCase.m_bNormal;
        Assets().Meshes()[0].m_vecRippleDir = sCase.m_vecDirection;
        Refresh();
        EXPECT_EQ(sCase.m_pszShown, Form().m_pwRipple->currentText().toStdString());
    }
    // Nine refreshes moved the lists by program, and none of them may be mistaken for a user's
    // choice and written back as an undo step.
    EXPECT_TRUE(UndoLabels().empty());
}

TEST_F(AssetMeshPane, ChosenWindAndRippleAreStoredAsUnitAxes)
{
    AddMesh("leaf", false);
    Assets().Meshes()[0].m_bRippleDirectionIsNormal = false;
    Refresh();
    // The entry is looked up by its text, so the test does not depend on where it stands in the
    // list.
    Form().m_pwWind->setCurrentIndex(Form().m_pwWind->findText("-Y"));
    // This reference stays usable through the later edits because no mesh is added or removed in
    // this test.
    const CAssets::SMesh& sMesh = Assets().Meshes()[0];
    EXPECT_EQ(0.0f, sMesh.m_vecWind.x);
    EXPECT_EQ(-1.0f, sMesh.m_vecWind.y);
    EXPECT_EQ(0.0f, sMesh.m_vecWind.z);
    Form().m_pwRipple->setCurrentIndex(Form().m_pwRipple->findText("X"));
    EXPECT_FALSE(sMesh.m_bRippleDirectionIsNormal);
    EXPECT_EQ(1.0f, sMesh.m_vecRippleDir.x);
    EXPECT_EQ(0.0f, sMesh.m_vecRippleDir.z);
    // The first entry is the normal choice. It sets the flag and also resets the direction to (0,
    // 0, 1), so the X axis chosen before does not linger in the mesh.
    Form().m_pwRipple->setCurrentIndex(0);
    EXPECT_TRUE(sMesh.m_bRippleDirectionIsNormal);
    EXPECT_EQ(0.0f, sMesh.m_vecRippleDir.x);
    EXPECT_EQ(1.0f, sMesh.m_vecRippleDir.z);
    EXPECT_EQ((std::vector<std::string>{"wind direction change", "ripple direction change",
                                        "ripple direction change"}),
              UndoLabels());
}

TEST_F(AssetMeshPane, EachSettingIsOneUndoStepUnderItsLabel)
{
    AddMesh("leaf", false);
    Refresh();
    // The cases run in order on one mesh and build on each other. Each edit must differ from the
    // control's present state, because Qt signals a change of index or check only when there is
    // one. The collection is switched on before its spine and pivot styles, and stays on for the
    // checks after the loop.
    const struct
    {
        const char* m_pszLabel;
        std::function<void()> m_fnEdit;
        std::function<bool(const CAssets::SMesh&)> m_fnStored;
    } asCases[] = {
        {"flip change", [&]() { Form().m_pwFlip->setCurrentIndex(5); },
         [](const CAssets::SMesh& sMesh) { return sMesh.m_nFlip == 5; }},
        {"flip normals change", [&]() { Form().m_pwFlipNormals->setChecked(true); },
         [](const CAssets::SMesh& sMesh) { return sMesh.m_bFlipNormals; }},
        {"winding fix change", [&]() { Form().m_pwFixWinding->setChecked(true); },
         [](const CAssets::SMesh& sMesh) { return sMesh.m_bFixWinding; }},
        {"draft mesh change", [&]() { Form().m_pSimpleAtDraft->setChecked(false); },
         [](const CAssets::SMesh& sMesh) { return !sMesh.m_bSimpleMesh; }},
        {"toggle collection", [&]() { Form().m_pwCollectionGroupBox->setChecked(true); },
         [](const CAssets::SMesh& sMesh) { return sMesh.m_bCollection; }},
        {"spine collection change", [&]() { Form().m_pwSpineCollectionStyle->setCurrentIndex(2); },
         [](const CAssets::SMesh& sMesh) { return sMesh.m_nSpineStyle == 2; }},
        {"pivot style change", [&]() { Form().m_pwPivotStyle->setCurrentIndex(1); },
         [](const CAssets::SMesh& sMesh) { return sMesh.m_nPivotStyle == 1; }},
    };
    for (const auto& sCase : asCases)
    {
        // The labels are emptied before every edit, so exactly one label per case proves one step,
        // not a running total.
        dvtest::SysApp().Clear();
        sCase.m_fnEdit();
        EXPECT_EQ(std::vector<std::string>{sCase.m_pszLabel}, UndoLabels());
        EXPECT_TRUE(sCase.m_fnStored(Assets().Meshes()[0])) << sCase.m_pszLabel;
    }
    // A collection's controls: the spine and pivot lists enabled, the file fields and transform locked.
    EXPECT_TRUE(Form().m_pwSpineCollectionStyle->isEnabled());
    EXPECT_FALSE(Form().m_pwFilename->isEnabled());
    EXPECT_FALSE(Form().m_pMakeCutout->isEnabled());
}

TEST_F(AssetMeshPane, AlignmentHelpIsStoredInTheSettingsAndReadByTheNextPane)
{
    // The setting is persistent and outlives the test. It is removed here and again at the end, so
    // that no value stored by this test reaches panes built later.
    QSettings().remove("preferences/meshpane/showalignmenthelp");
    Form().m_pwShowAlignmentHelp->setChecked(false);
    // The flag is a static member of the preview class, so the choice applies to all previews and
    // not just to this pane's own.
    EXPECT_FALSE(COpenGLPreview::m_bShowAlignmentHelp);
    // The fallback given here is true, so reading false proves that the value was stored and is
    // not just a missing key.
    EXPECT_EQ(false, QSettings().value("preferences/meshpane/showalignmenthelp", true).toBool());
    {
        // A pane reads the setting when it is built; it needs no model for that.
        CAssetMeshPane cNext;
        EXPECT_FALSE(cNext.GetForm()->m_pwShowAlignmentHelp->isChecked());
    }
    Form().m_pwShowAlignmentHelp->setChecked(true);
    EXPECT_TRUE(COpenGLPreview::m_bShowAlignmentHelp);
    CAssetMeshPane cNext;
    EXPECT_TRUE(cNext.GetForm()->m_pwShowAlignmentHelp->isChecked());
    QSettings().remove("preferences/meshpane/showalignmenthelp");
}

TEST_F(AssetMeshPane, TheMoreListLeavesTheShownMeshOut)
{
    AddMesh("a", false);
    const int nIdB = AddMesh("b", false).m_nId;
    AddMesh("c", false);
    // Only the link from the first mesh to the second is stored, as an id; the list below has to
    // translate it into an entry.
    Assets().Meshes()[0].m_nMoreLodsMeshId = nIdB;
    Refresh();
    // \"None\" plus the two other meshes makes three entries. Mesh \"a\" is left out because it is
    // the one shown, so it cannot name itself.
    ASSERT_EQ(3, Form().m_pMoreLods->count());
    EXPECT_EQ("None", Form().m_pMoreLods->itemText(0).toStdString());
    EXPECT_EQ("b", Form().m_pMoreLods->itemText(1).toStdString());
    EXPECT_EQ("c", Form().m_pMoreLods->itemText(2).toStdString());
    EXPECT_EQ("b", Form().m_pMoreLods->currentText().toStdString());

    // An id that no mesh has must read as \"None\" and not leave the previous entry standing.
    Assets().Meshes()[0].m_nMoreLodsMeshId = 999;
    Refresh();
    EXPECT_EQ("None", Form().m_pMoreLods->currentText().toStdString());
    Form().m_pMoreLods->setCurrentIndex(2);
    // With the first mesh shown, \"None\" takes the slot of the omitted mesh, so entry 2 is the
    // mesh at position 2. What is stored is its id, not the entry's number.
    EXPECT_EQ(Assets().Meshes()[2].m_nId, Assets().Meshes()[0].m_nMoreLodsMeshId);
    EXPECT_EQ(std::vector<std::string>{"mesh lod change"}, UndoLabels());
}

TEST_F(AssetMeshPane, TextureScaleIsTheRootOfTheTextureArea)
{
    SMeshInfo::SLod sLod;
    const float afCorners[3][2] = {{0, 0}, {1, 0}, {0, 1}};
    for (const auto& afCorner : afCorners)
    {
        SMeshAssetVertex sVertex;
        sVertex.m_vecTexCoords = OrlVec2(afCorner[0], afCorner[1]);
        sLod.m_vVertices.push_back(sVertex);
    }
    sLod.m_vTriangles = {0, 1, 2};
    // The corners span half the unit square, an area of 0.5, whose root is about 0.707.
    EXPECT_FLOAT_EQ(std::sqrt(0.5f), CAssetMeshPane::TextureScale(sLod));
    // A triangle that names a vertex past the level's is left out, not read.
    sLod.m_vTriangles = {0, 1, 2, 0, 7, 2, -1, 0, 1};
    // Of the three triangles only the first counts: index 7 is past the three vertices and -1 is
    // below zero. The result must equal the one above.
    EXPECT_FLOAT_EQ(std::sqrt(0.5f), CAssetMeshPane::TextureScale(sLod));
    for (SMeshAssetVertex& sVertex : sLod.m_vVertices)
        sVertex.m_vecTexCoords = OrlVec2(0.3f, 0.3f);
    // With all corners on one point the area is zero, and the scale comes out as exactly 0 instead
    // of an invalid number.
    EXPECT_EQ(0.0f, CAssetMeshPane::TextureScale(sLod));
}

TEST_F(AssetMeshPane, ComputeScaleTakesTheFirstLevelWithGeometry)
{
    CAssets::SMesh& sEmpty = AddMesh("empty", false);
    sEmpty.m_fScale = 2.5f;
    Refresh();
    // No level has geometry to measure, so the mesh keeps its 2.5 and is not set to 0. The click
    // is still recorded as a step.
    Form().m_pwComputeScale->click();
    EXPECT_EQ(2.5f, Assets().Meshes()[0].m_fScale);
    EXPECT_EQ(std::vector<std::string>{"scale change"}, UndoLabels());

    // Adding this mesh may move the vector, so sEmpty must not be used from here on; the checks
    // index the library again.
    CAssets::SMesh& sLeaf = AddMesh("leaf");
    // High has none: Med's square of area 1 is taken.
    std::swap(sLeaf.m_vLods[0], sLeaf.m_vLods[1]);
    Refresh();
    Form().m_pwNameCombo->setCurrentIndex(1);
    Form().m_pwComputeScale->click();
    // The two halves of the square add up to an area of 1, whose root is 1. The spin box has to
    // follow the computed value as well.
    EXPECT_FLOAT_EQ(1.0f, Assets().Meshes()[1].m_fScale);
    EXPECT_FLOAT_EQ(1.0f, static_cast<float>(Form().m_pwScale->value()));
}

TEST_F(AssetMeshPane, CountsTextShowsVerticesFacesAndAnchors)
{
    SMeshInfo::SLod sLod;
    sLod.m_vVertices.resize(4);
    sLod.m_vTriangles = {0, 1, 2, 0, 2, 3};
    // Faces are indices divided by three, 6 / 3 = 2. The anchor part is left out while there are
    // no anchors.
    EXPECT_EQ("V:4  F:2", CAssetMeshPane::StatsText(sLod, false).toStdString());
    sLod.m_vAnchors.resize(2);
    sLod.m_v3dAnchors.resize(1);
    // Both kinds of anchors are added into one number, 2 + 1 = 3.
    EXPECT_EQ("V:4  F:2  A:3", CAssetMeshPane::StatsText(sLod, false).toStdString());
    sLod.m_vQuads = {0, 1, 2, 3};
    // With the second argument true the faces are counted from the quads, 4 / 4 = 1, and the
    // triangles are ignored.
    EXPECT_EQ("V:4  F:1  A:3", CAssetMeshPane::StatsText(sLod, true).toStdString());

    AddMesh("leaf");
    Refresh();
    EXPECT_EQ("V:4  F:2", Form().m_pwStats->text().toStdString());
}

TEST_F(AssetMeshPane, ScaleDragIsOneUndoStepWithLiveValuesAndATypedValueAnother)
{
    AddMesh("leaf", false);
    Refresh();
    CDoubleSpinBox& cScale = *Form().m_pwScale;
    // StartSpin and EndSpin enclose a drag. In between, every value goes straight to the mesh so
    // the view can follow, yet the whole drag leaves one undo entry.
    emit cScale.StartSpin();
    for (double dValue : {1.5, 2.0, 3.0})
    {
        cScale.setValue(dValue);
        EXPECT_FLOAT_EQ(static_cast<float>(dValue), Assets().Meshes()[0].m_fScale);
    }
    emit cScale.EndSpin();
    EXPECT_EQ(std::vector<std::string>{"scale change"}, UndoLabels());

    cScale.setValue(2.0);
    // Outside a drag a new value waits in the box: the mesh keeps 3 from the drag until
    // editingFinished brings it over as 2.
    EXPECT_FLOAT_EQ(3.0f, Assets().Meshes()[0].m_fScale);
    emit cScale.editingFinished();
    EXPECT_FLOAT_EQ(2.0f, Assets().Meshes()[0].m_fScale);
    // Editing finished again without a change (the box left after a drag) is no step.
    emit cScale.editingFinished();
    // The weight box was not touched, so its finished signal must not add a step either; fields
    // send it on merely losing focus.
    emit Form().m_pwWeight->editingFinished();
    EXPECT_EQ((std::vector<std::string>{"scale change", "scale change"}), UndoLabels());
    Form().m_pwWeight->setValue(0.5);
    emit Form().m_pwWeight->editingFinished();
    EXPECT_FLOAT_EQ(0.5f, Assets().Meshes()[0].m_fWeight);
    EXPECT_EQ((std::vector<std::string>{"scale change", "scale change", "weight change"}), UndoLabels());
}

TEST_F(AssetMeshPane, FocusOnAFileFieldShowsItsLevelOnlyWhenItHasSomething)
{
    AddMesh("leaf");
    Refresh();
    m_cPane.CMyLineEditFocusIn(Form().m_pwFilenameLevel1);
    // The level has neither a file name nor geometry, so the focus must not switch the preview
    // away from High.
    EXPECT_EQ(0, Form().m_pwLodCombo->currentIndex());
    // Text in the field alone is enough to count as something. The mesh's level is still empty,
    // which is why the counts then read zero.
    Form().m_pwFilenameLevel1->setText("med.obj");
    m_cPane.CMyLineEditFocusIn(Form().m_pwFilenameLevel1);
    EXPECT_EQ(1, Form().m_pwLodCombo->currentIndex());
    EXPECT_EQ("V:0  F:0", Form().m_pwStats->text().toStdString());
}

TEST_F(AssetMeshPane, APaneFiveHundredHighKeepsAPreviewAFifthOfIt)
{
    m_cPane.resize(390, 500);
    // Qt holds back the resize event of a widget that is not shown, so the test sends it by hand.
    QResizeEvent cResize(QSize(390, 500), QSize(390, 680));
    QApplication::sendEvent(&m_cPane, &cResize);
    // A fifth of 500 is 100.
    EXPECT_EQ(100, Form().m_pwPreview->minimumHeight());
}

// --- Mesh files ---

TEST(AssetMeshFiles, LodSearchTakesTheLevelsListedAfterTheChosenFile)
{
    // Candidates are matched without regard to case and may have another mesh extension than the
    // chosen file. They fill the two levels in listing order, not by their digits: in the second
    // case LOD1 is listed before the chosen file and is passed over, so LOD2 becomes the first
    // result. Further matches such as LOD3 are dropped, and a chosen file absent from the listing
    // finds nothing.
    const struct
    {
        const char* m_pszPath;
        std::vector<std::string> m_vListing;
        const char* m_pszLod1;
        const char* m_pszLod2;
    } asCases[] = {
        {"/m/tree_LOD0.obj",
         {"tree_LOD0.obj", "tree_LOD1.obj", "tree_LOD2.obj", "tree_LOD3.obj"},
         "/m/tree_LOD1.obj",
         "/m/tree_LOD2.obj"},
        {"/m/tree_LOD0.obj", {"tree_LOD1.obj", "tree_LOD0.obj", "tree_LOD2.obj"}, "/m/tree_LOD2.obj", ""},
        {"/m/tree_lod.obj", {"tree_lod.obj", "readme.txt", "Tree_Lod2.FBX"}, "/m/Tree_Lod2.FBX", ""},
        {"/m/rock.obj",
         {"rock.obj", "rock_lod1.fbx", "rocky.obj", "rock_lod2.dvh"},
         "/m/rock_lod1.fbx",
         "/m/rock_lod2.dvh"},
        // Another stem, another extension or no "lod" before the digits is not a level.
        {"/m/tree_LOD0.obj", {"tree_LOD0.obj", "bush_LOD1.obj", "tree_LOD1.png", "tree_1.obj"}, "", ""},
        // A name of digits alone or no name at all has no stem that would take every mesh.
        {"/m/1.obj", {"1.obj", "1lod2.obj", "x_lod1.obj", "2.obj"}, "/m/1lod2.obj", ""},
        {"/m/.obj", {".obj", "x_lod1.obj", "lod2.obj"}, "", ""},
        {"/m/lod.obj", {"lod.obj", "lod1.obj", "other_lod2.obj"}, "", ""},
        {"/m/tree_LOD0.obj", {"tree_LOD2.obj"}, "", ""},
    };
    for (const auto& sCase : asCases)
    {
        // The results start with a filler text, so an empty expectation also proves that the
        // search clears strings it does not fill.
        std::string strLod1 = "x", strLod2 = "x";
        CAssetMeshPane::FindLodFilesIn(sCase.m_pszPath, sCase.m_vListing, strLod1, strLod2);
        EXPECT_EQ(sCase.m_pszLod1, strLod1) << sCase.m_pszPath;
        EXPECT_EQ(sCase.m_pszLod2, strLod2) << sCase.m_pszPath;
    }
}

TEST(AssetMeshFiles, LodSearchReadsTheFolderByNameWithoutFoldersAndLinks)
{
    dvtest::TempDir cFolder;
    // The files are empty because the search goes by names alone and never needs their contents.
    const std::string strChosen = cFolder.WriteFile("Tree_lod0.OBJ", "");
    cFolder.WriteFile("tree_LOD1.obj", "");
    // A folder and a link both carry names that would fit the second level. Passing over them is
    // what makes LOD3 the second result.
    ASSERT_TRUE(QDir(QString::fromStdString(cFolder.Path())).mkdir("tree_LOD2.obj"));
    ASSERT_TRUE(QFile::link(QString::fromStdString(cFolder.File("tree_LOD1.obj")),
                            QString::fromStdString(cFolder.File("tree_LOD2.fbx"))));
    cFolder.WriteFile("tree_LOD3.obj", "");
    cFolder.WriteFile("Tree_LOD.obj", "");
    std::string strLod1, strLod2;
    // By name whatever order the file system lists them in: Tree_LOD.obj comes before the chosen file.
    CAssetMeshPane::FindLodFiles(strChosen, strLod1, strLod2);
    EXPECT_EQ(cFolder.File("tree_LOD1.obj"), strLod1);
    EXPECT_EQ(cFolder.File("tree_LOD3.obj"), strLod2);
    // Started from the last name in the folder there is nothing left to find, and the names from
    // the search before must be cleared.
    CAssetMeshPane::FindLodFiles(cFolder.File("tree_LOD3.obj"), strLod1, strLod2);
    EXPECT_EQ("", strLod1);
    EXPECT_EQ("", strLod2);
}

TEST(AssetMeshFiles, NamesAndDraggedFileTypes)
{
    // Only a dot after the last separator starts an extension, so the folder \"a.v2\" cuts nothing
    // off. Both slash and backslash separate, and of several dots only the last one counts.
    EXPECT_EQ("rock", dvassets::AssetNameOf("a.v2/rock"));
    EXPECT_EQ("leaf", dvassets::AssetNameOf("C:\\m\\leaf.dvh"));
    EXPECT_EQ("tree_LOD0", dvassets::AssetNameOf("/m/tree_LOD0.obj"));
    EXPECT_EQ("tree.v2", dvassets::AssetNameOf("tree.v2.obj"));
    // The check ignores case and accepts a name without an extension; a dot in a folder name must
    // not confuse it.
    const struct
    {
        const char* m_pszPath;
        bool m_bMesh;
    } asCases[] = {{"/m/mesh.OBJ", true},   {"/m/notes.txt", false}, {"/m/noextension", true},
                   {"/a.b/leaf.Dvh", true}, {"/m/tree.fbx", true},   {"/m/image.png", false}};
    for (const auto& sCase : asCases)
        EXPECT_EQ(sCase.m_bMesh, CAssetMeshPane::IsMeshFileName(sCase.m_pszPath)) << sCase.m_pszPath;
}

TEST(AssetMeshFiles, DragDataCarriesKindIndexAndId)
{
    // The caller owns the record made here, hence the unique_ptr. Reading it back with
    // ReadAssetDragDrop checks that writer and reader agree on the format.
    const std::unique_ptr<QMimeData> pData(CAssetMeshPane::MakeDragData(3, 17));
    CTreeModel::SAssetDragDrop sDrop;
    ASSERT_TRUE(ReadAssetDragDrop(*pData, sDrop));
    // 2 is the kind under which a mesh travels; position and id are both carried, with different
    // values here so that a mix-up would show.
    EXPECT_EQ(2, sDrop.m_eAssetType);
    EXPECT_EQ(3, sDrop.m_nIndex);
    EXPECT_EQ(17, sDrop.m_nID);
}

TEST_F(AssetMeshPane, AddSpecialAddsAMeshPerFileWithItsLevels)
{
    const std::vector<std::string> vFiles = WriteLeaves({"tree_LOD0.obj", "tree_LOD1.obj", "tree_LOD2.obj"});
    std::vector<std::string> vFilters;
    dvtest::SysApp().SetOpenFilesChooser(
        [&](QWidget*, const std::string& strCaption, const std::string& strFilter)
        {
            EXPECT_EQ("Open Mesh", strCaption);
            vFilters.push_back(strFilter);
            // The empty path in the middle must be skipped: four answers give three meshes.
            return std::vector<std::string>{vFiles[0], "", vFiles[1], vFiles[2]};
        });
    Form().m_pwAddSpecial->click();
    ASSERT_EQ(std::vector<std::string>{g_strMeshLoadFilter}, vFilters);
    ASSERT_EQ(3u, Assets().Meshes().size());
    // Files chosen through the button make one step each, unlike files dropped together, which
    // share one.
    EXPECT_EQ((std::vector<std::string>{"add mesh", "add mesh", "add mesh"}), UndoLabels());
    EXPECT_EQ(2, m_cPane.GetCurrentMesh());
    EXPECT_EQ("tree_LOD2", Form().m_pwNameCombo->currentText().toStdString());
    // The reference is taken after all additions, when the vector no longer moves. The first mesh
    // found both later files as its levels, and those files still became meshes of their own.
    const CAssets::SMesh& sFirst = Assets().Meshes()[0];
    EXPECT_EQ("tree_LOD0", sFirst.m_strName);
    EXPECT_EQ(vFiles[1], sFirst.m_vLods[1].m_strFilename);
    EXPECT_EQ(vFiles[2], sFirst.m_vLods[2].m_strFilename);
    EXPECT_EQ(4u, sFirst.m_vLods[2].m_vVertices.size());
    EXPECT_EQ(4u, sFirst.m_vLods[0].m_vVertices.size());
}

TEST_F(AssetMeshPane, FilesDroppedOnTheFreeAreaAreOneStepWithoutLevelSearch)
{
    const std::vector<std::string> vFiles = WriteLeaves({"tree_LOD0.obj", "tree_LOD1.obj", "bush.obj"});
    // The counts label belongs to no level, so a drop there adds meshes instead of filling a
    // level.
    ASSERT_TRUE(DropFiles(*Form().m_pwStats, vFiles));
    ASSERT_EQ(3u, Assets().Meshes().size());
    EXPECT_EQ(std::vector<std::string>{"add mesh"}, UndoLabels());
    // LOD1 lies in the same folder and was even dropped along, but a drop does not search for
    // levels, so the first mesh has its High file alone.
    EXPECT_EQ("", Assets().Meshes()[0].m_vLods[1].m_strFilename);
    EXPECT_EQ(2, m_cPane.GetCurrentMesh());
    EXPECT_EQ("bush", Assets().Meshes()[2].m_strName);
}

TEST_F(AssetMeshPane, DragsAreTakenOnlyWhenEveryFileIsAMeshFile)
{
    const std::vector<std::string> vFiles = WriteLeaves({"mesh.OBJ", "noextension"});
    const std::string strNotes = m_cFolder.WriteFile("notes.txt", "text");
    // One unsuitable file refuses the whole drag, even when a mesh file comes first; nothing is
    // added from a mixed set.
    EXPECT_FALSE(DropFiles(*Form().m_pwStats, {vFiles[0], strNotes}));
    EXPECT_FALSE(DropFiles(*Form().m_pwStats, {strNotes}));
    EXPECT_TRUE(Assets().Meshes().empty());
    EXPECT_TRUE(DropFiles(*Form().m_pwStats, vFiles));
    EXPECT_EQ(2u, Assets().Meshes().size());
    // A file that does not read keeps its mesh without geometry; the library says why.
    const std::string strBroken = m_cFolder.WriteFile("broken.obj", "v 1 2\nf 9 9 9\n");
    // The drag is judged by the file name, so a broken file is still taken. The mesh is added and
    // keeps the path, with no triangles.
    EXPECT_TRUE(DropFiles(*Form().m_pwStats, {strBroken}));
    ASSERT_EQ(3u, Assets().Meshes().size());
    EXPECT_TRUE(Assets().Meshes()[2].m_vLods[0].m_vTriangles.empty());
    EXPECT_EQ(strBroken, Assets().Meshes()[2].m_vLods[0].m_strFilename);
}

TEST_F(AssetMeshPane, AFileDroppedOnALevelSetsThatLevelOnly)
{
    const std::vector<std::string> vFiles = WriteLeaves({"med.obj", "low.obj"});
    AddMesh("leaf");
    Refresh();
    // No question comes for a level below High: a box would wait here for an answer.
    ASSERT_TRUE(DropFiles(*Form().m_pwFilenameLevel1, {vFiles[0]}));
    const CAssets::SMesh& sMesh = Assets().Meshes()[0];
    EXPECT_EQ(vFiles[0], sMesh.m_vLods[1].m_strFilename);
    // The drop must not spill over: High keeps its empty file name and no further mesh is added.
    EXPECT_EQ("", sMesh.m_vLods[0].m_strFilename);
    EXPECT_EQ(4u, sMesh.m_vLods[1].m_vVertices.size());
    EXPECT_EQ(1u, Assets().Meshes().size());
    EXPECT_EQ(std::vector<std::string>{"load mesh"}, UndoLabels());
    // The level list moves to the level just loaded, so the preview shows the new file.
    EXPECT_EQ(1, Form().m_pwLodCombo->currentIndex());

    // The preview stands for whichever level the list shows, so with Low selected a drop on it
    // goes to level 2.
    Form().m_pwLodCombo->setCurrentIndex(2);
    ASSERT_TRUE(DropFiles(*Form().m_pwPreview, {vFiles[1]}));
    EXPECT_EQ(vFiles[1], Assets().Meshes()[0].m_vLods[2].m_strFilename);

    // An embedded mesh's levels take no dropped file.
    Assets().Meshes()[0].m_bEmbedded = true;
    Refresh();
    // The drag is accepted because the file is a mesh file; the refusal comes at the drop, which
    // leaves the level's old path in place.
    ASSERT_TRUE(DropFiles(*Form().m_pwFilenameLevel1, {vFiles[1]}));
    EXPECT_EQ(vFiles[0], Assets().Meshes()[0].m_vLods[1].m_strFilename);
    // The two entries are those of the earlier drops; the ignored one adds none.
    EXPECT_EQ(2u, UndoLabels().size());
}

TEST_F(AssetMeshPane, HighFileAsksForTheLevelSearch)
{
    const std::vector<std::string> vFiles = WriteLeaves({"tree_LOD0.obj", "tree_LOD1.obj"});
    AddMesh("tree", false);
    Refresh();
    // The same edit is answered first with No and then with Yes. The lower level is emptied before
    // each round, so that what it holds afterwards comes from that round.
    for (const QMessageBox::StandardButton eAnswer : {QMessageBox::No, QMessageBox::Yes})
    {
        Assets().Meshes()[0].m_vLods[1].m_strFilename.clear();
        QString strQuestion;
        // The driver must exist before the edit is sent: the question box is modal and holds up
        // SendEditingFinished until something answers it.
        dvtest::ModalDialogDriver<QMessageBox> cAnswer(Answer(eAnswer, &strQuestion));
        Form().m_pwFilename->setText(QString::fromStdString(vFiles[0]));
        // In the second round the field already names this file, yet finishing the edit loads it
        // and asks again, hence two labels in the end.
        Form().m_pwFilename->SendEditingFinished();
        EXPECT_TRUE(cAnswer.Acted());
        EXPECT_EQ("Attempt to find associated LOD meshes?", strQuestion.toStdString());
        EXPECT_EQ(vFiles[0], Assets().Meshes()[0].m_vLods[0].m_strFilename);
        EXPECT_EQ(4u, Assets().Meshes()[0].m_vLods[0].m_vVertices.size());
        EXPECT_EQ(eAnswer == QMessageBox::Yes ? vFiles[1] : std::string(),
                  Assets().Meshes()[0].m_vLods[1].m_strFilename);
    }
    EXPECT_EQ((std::vector<std::string>{"load mesh", "load mesh"}), UndoLabels());
}

TEST_F(AssetMeshPane, BrowseGivesUpEmbeddedDataOnlyForAChosenFile)
{
    const std::vector<std::string> vFiles = WriteLeaves({"med.obj"});
    AddMesh("leaf").m_bEmbedded = true;
    Refresh();
    // An empty path stands for a cancelled file dialog. The chooser captures the variable by
    // reference, so setting it later changes the answer of the next round.
    std::string strChosen;
    dvtest::SysApp().SetOpenFileChooser(
        [&](QWidget*, const std::string&, const std::string&, const std::string&) { return strChosen; });
    {
        QString strQuestion;
        dvtest::ModalDialogDriver<QMessageBox> cYes(Answer(QMessageBox::Yes, &strQuestion));
        // The warning is confirmed but the file dialog is then cancelled. The embedded data may go
        // only when both have been agreed to.
        Form().m_pwBrowseLevel1->click();
        EXPECT_EQ("Loading a file will delete this asset's embedded data.\n\nDo you wish to continue?",
                  strQuestion.toStdString());
    }
    // Cancelled: still embedded, nothing to undo.
    EXPECT_TRUE(Assets().Meshes()[0].m_bEmbedded);
    EXPECT_TRUE(UndoLabels().empty());
    {
        // Here a file would be available, but No to the warning must end the action before the
        // file is used.
        dvtest::ModalDialogDriver<QMessageBox> cNo(Answer(QMessageBox::No));
        strChosen = vFiles[0];
        Form().m_pwBrowseLevel1->click();
    }
    EXPECT_TRUE(Assets().Meshes()[0].m_bEmbedded);
    EXPECT_TRUE(UndoLabels().empty());
    {
        dvtest::ModalDialogDriver<QMessageBox> cYes(Answer(QMessageBox::Yes));
        Form().m_pwBrowseLevel1->click();
    }
    EXPECT_FALSE(Assets().Meshes()[0].m_bEmbedded);
    EXPECT_EQ(vFiles[0], Assets().Meshes()[0].m_vLods[1].m_strFilename);
    EXPECT_EQ(std::vector<std::string>{"load mesh"}, UndoLabels());
}

TEST_F(AssetMeshPane, ExportProposesTheLevelsNameAndKeepsTheFileWhenWritingFails)
{
    const std::vector<std::string> vFiles = WriteLeaves({"leaf.obj"});
    CAssets::SMesh& sMesh = AddMesh("leaf", false);
    sMesh.m_vLods[0].m_strFilename = vFiles[0];
    // Reads the file named just above, so that High has real geometry to write out later.
    Assets().LoadMesh(&sMesh, -1);
    Refresh();
    // While this is empty the save dialog counts as cancelled; the first clicks are made only to
    // collect the proposed names.
    std::string strAnswer;
    std::vector<std::string> vProposed;
    dvtest::SysApp().SetSaveFileChooser(
        [&](const std::string& strCaption, const std::string& strFilter, const std::string& strSuggested)
        {
            EXPECT_EQ("Save Mesh", strCaption);
            EXPECT_EQ("Wavefront object (*.obj);;", strFilter);
            vProposed.push_back(strSuggested);
            return strAnswer;
        });
    Form().m_pwExport->click();
    EXPECT_EQ(std::vector<std::string>{m_cFolder.File("leaf.obj")}, vProposed);
    // A level read from a mesh text file proposes its name with the OBJ extension, its folder kept.
    Assets().Meshes()[0].m_vLods[1].m_strFilename = "C:/m.v2/leaf.dvh";
    Assets().Meshes()[0].m_vLods[1].m_vTriangles = {0, 1, 2};
    // The button takes its state from the changed level, and click() does nothing on a disabled
    // button, so the refresh has to come first.
    Refresh();
    Form().m_pwExportLevel1->click();
    EXPECT_EQ("C:/m.v2/leaf.obj", vProposed.back());
    Assets().Meshes()[0].m_vLods[1].m_strFilename = "C:/m.v2/noextension";
    Form().m_pwExportLevel1->click();
    // No refresh came between, so the proposal is read from the mesh at the moment of the click.
    // The dot in \"m.v2\" is not taken for an extension: \".obj\" is appended to the whole name.
    EXPECT_EQ("C:/m.v2/noextension.obj", vProposed.back());

    // A folder that does not exist takes no file: a warning, and the level keeps its own.
    strAnswer = m_cFolder.File("missing/out.obj");
    {
        dvtest::ModalDialogDriver<QMessageBox> cOk(Answer(QMessageBox::Ok));
        Form().m_pwExport->click();
        EXPECT_TRUE(cOk.Acted());
    }
    EXPECT_EQ(vFiles[0], Assets().Meshes()[0].m_vLods[0].m_strFilename);
    EXPECT_EQ(4u, Assets().Meshes()[0].m_vLods[0].m_vVertices.size());

    strAnswer = m_cFolder.File("out.obj");
    Form().m_pwExport->click();
    // After a successful export the level refers to the new file, while its geometry stays as it
    // was. This change of path makes no undo entry.
    EXPECT_EQ(strAnswer, Assets().Meshes()[0].m_vLods[0].m_strFilename);
    EXPECT_EQ(4u, Assets().Meshes()[0].m_vLods[0].m_vVertices.size());
    EXPECT_TRUE(QFile::exists(QString::fromStdString(strAnswer)));
    EXPECT_TRUE(UndoLabels().empty());

    // An embedded level without a file proposes the mesh's name.
    Assets().Meshes()[0].m_bEmbedded = true;
    Assets().Meshes()[0].m_vLods[0].m_strFilename.clear();
    Refresh();
    strAnswer.clear();
    Form().m_pwExport->click();
    // The proposal is the bare mesh name with the extension, without any folder.
    EXPECT_EQ("leaf.obj", vProposed.back());
}

// --- The list as a whole and the clipboard ---

TEST_F(AssetMeshPane, AcceptedListsAreAppliedUnderOneEntryAndCancelChangesNothing)
{
    AddMesh("Leaf");
    AddMesh("Frond", false).m_vLods[1].m_strFilename = "/m/frond.obj";
    AddMesh("Rock", false);
    // The ids are kept to recognise the meshes after they have been reordered and renamed.
    const int nRock = Assets().Meshes()[2].m_nId;
    const int nFrond = Assets().Meshes()[1].m_nId;
    Refresh();
    {
        // Cancelling must leave no trace, not even an empty undo step.
        dvtest::ModalDialogDriver<CAssetAddRemoveDialog> cCancel(
            [](CAssetAddRemoveDialog& cDialog) { cDialog.findChild<QPushButton*>("cancelButton")->click(); });
        QTest::mouseClick(Form().m_pwAddRemove, Qt::LeftButton);
        EXPECT_TRUE(cCancel.Acted());
    }
    EXPECT_TRUE(UndoLabels().empty());

    std::vector<SAssetInfo> vOffered;
    dvtest::ModalDialogDriver<CAssetAddRemoveDialog> cDriver(
        [&](CAssetAddRemoveDialog& cDialog)
        {
            // The same member serves both ways: it holds the meshes offered when the dialog opens
            // and is read back as the wanted list when it is accepted.
            vOffered = cDialog.m_asAssets;
            // Leaf removed, Frond duplicated, Rock moved to the top and renamed; a copy of a mesh the
            // library no longer holds becomes a plain new mesh.
            std::vector<SAssetInfo> vList;
            // Entries taken over from the offered list keep their identity, so a new name or place
            // does not turn them into new meshes. Leaf is removed simply by not being listed.
            vList.push_back(cDialog.m_asAssets[2]);
            vList.back().m_strName = "Stone";
            vList.push_back(cDialog.m_asAssets[1]);
            SAssetInfo sCopy;
            sCopy.m_strName = "Frond Copy";
            // The source of a copy is named by id, and is looked up in the library when the list
            // is applied.
            sCopy.m_nDuplicateOf = nFrond;
            vList.push_back(sCopy);
            SAssetInfo sOrphan;
            sOrphan.m_strName = "Orphan";
            sOrphan.m_nDuplicateOf = 999;
            vList.push_back(sOrphan);
            cDialog.m_asAssets = vList;
            cDialog.findChild<QPushButton*>("okButton")->click();
        });
    QTest::mouseClick(Form().m_pwAddRemove, Qt::LeftButton);
    ASSERT_TRUE(cDriver.Acted());
    ASSERT_EQ(3u, vOffered.size());
    EXPECT_EQ("Frond", vOffered[1].m_strName);
    EXPECT_EQ(std::vector<std::string>{"meshes change"}, UndoLabels());
    std::vector<std::string> vNames;
    for (const CAssets::SMesh& sMesh : Assets().Meshes())
        vNames.push_back(sMesh.m_strName);
    EXPECT_EQ((std::vector<std::string>{"Stone", "Frond", "Frond Copy", "Orphan"}), vNames);
    const std::vector<CAssets::SMesh>& vMeshes = Assets().Meshes();
    EXPECT_EQ(nRock, vMeshes[0].m_nId);
    EXPECT_EQ(nFrond, vMeshes[1].m_nId);
    // The copy needs an id of its own but takes over the data, shown by the file name of its
    // second level. The orphan, whose source id 999 does not exist, has none.
    EXPECT_NE(nFrond, vMeshes[2].m_nId);
    EXPECT_EQ("/m/frond.obj", vMeshes[2].m_vLods[1].m_strFilename);
    EXPECT_EQ("", vMeshes[3].m_vLods[1].m_strFilename);
    // Finding the copy by its new id shows that the lookup from id to position was brought up to
    // date with the new order.
    EXPECT_EQ(2, Assets().MeshPosition(vMeshes[2].m_nId));
    // The first new mesh is shown.
    EXPECT_EQ(2, m_cPane.GetCurrentMesh());
    EXPECT_EQ("Frond Copy", Form().m_pwNameCombo->currentText().toStdString());

    dvtest::ModalDialogDriver<CAssetAddRemoveDialog> cEmpty(
        [](CAssetAddRemoveDialog& cDialog)
        {
            // An accepted empty list is a valid answer that deletes all meshes, unlike a cancelled
            // dialog.
            cDialog.m_asAssets.clear();
            cDialog.findChild<QPushButton*>("okButton")->click();
        });
    QTest::mouseClick(Form().m_pwAddRemove, Qt::LeftButton);
    ASSERT_TRUE(cEmpty.Acted());
    EXPECT_TRUE(Assets().Meshes().empty());
    EXPECT_EQ("No meshes", Form().m_pwNameCombo->currentText().toStdString());
}

TEST_F(AssetMeshPane, CopyPasteKeepsTheTargetsNameAndIdAndNewOnesBecomeCurrent)
{
    // The test addresses the actions by order: copy, paste onto the shown mesh, paste as new,
    // duplicate.
    const QList<QAction*> vListed = Form().m_pwCopyPaste->actions();
    const std::vector<QAction*> vActions(vListed.begin(), vListed.end());
    ASSERT_EQ(4u, vActions.size());
    Refresh();
    // Without meshes only Paste new can be offered, and only after a Copy.
    for (QAction* pAction : vActions)
        EXPECT_FALSE(pAction->isEnabled()) << pAction->text().toStdString();

    CAssets::SMesh& sLeaf = AddMesh("Leaf");
    sLeaf.m_fScale = 2.0f;
    // The combined levels are held by a shared pointer. A paste that copied the pointer would tie
    // two meshes to one object, so the target is later checked to have none.
    sLeaf.m_pCombinedLods = std::make_shared<SMeshInfo>();
    AddMesh("Rock", false);
    Refresh();
    EXPECT_TRUE(vActions[0]->isEnabled());
    EXPECT_FALSE(vActions[1]->isEnabled());
    EXPECT_FALSE(vActions[2]->isEnabled());
    EXPECT_TRUE(vActions[3]->isEnabled());
    vActions[0]->trigger();
    // Both paste actions become available through the copy itself, without a refresh.
    EXPECT_TRUE(vActions[1]->isEnabled());
    EXPECT_TRUE(vActions[2]->isEnabled());

    const int nRock = Assets().Meshes()[1].m_nId;
    Form().m_pwNameCombo->setCurrentIndex(1);
    // Pasting replaces the content of Rock, here scale and geometry, but its name and id stay, so
    // that references to it by id still hold.
    vActions[1]->trigger();
    const CAssets::SMesh& sRock = Assets().Meshes()[1];
    EXPECT_EQ("Rock", sRock.m_strName);
    EXPECT_EQ(nRock, sRock.m_nId);
    EXPECT_EQ(2.0f, sRock.m_fScale);
    EXPECT_EQ(4u, sRock.m_vLods[0].m_vVertices.size());
    EXPECT_EQ(nullptr, sRock.m_pCombinedLods);

    vActions[2]->trigger();
    ASSERT_EQ(3u, Assets().Meshes().size());
    EXPECT_EQ(2, m_cPane.GetCurrentMesh());
    // The source's name is already taken, so the new mesh must come under a different one.
    EXPECT_NE("Leaf", Assets().Meshes()[2].m_strName);
    EXPECT_EQ(Form().m_pwNameCombo->currentText().toStdString(), Assets().Meshes()[2].m_strName);
    // The duplicate is made from the current mesh, which is now the pasted one; its scale of 2 has
    // thus travelled through two copies.
    vActions[3]->trigger();
    ASSERT_EQ(4u, Assets().Meshes().size());
    EXPECT_EQ(3, m_cPane.GetCurrentMesh());
    EXPECT_EQ(2.0f, Assets().Meshes()[3].m_fScale);
    // A set drops equal values, so four entries for four meshes prove that no id was given twice.
    std::set<int> vIds;
    for (const CAssets::SMesh& sMesh : Assets().Meshes())
        vIds.insert(sMesh.m_nId);
    EXPECT_EQ(4u, vIds.size());
    // Copying alone records nothing, and both ways of pasting share one label.
    EXPECT_EQ((std::vector<std::string>{"paste mesh", "paste mesh", "duplicate mesh"}), UndoLabels());
}

TEST_F(AssetMeshPane, EditCutoutEmbedsAFileMeshAfterTheQuestionAndRunsTheEditor)
{
    std::vector<const CAssets::SMesh*> vEdited;
    // The runner replaces the real editor, so that no editor dialog opens and the test can see
    // which mesh was handed over. The stored pointers stay comparable because no mesh is added
    // afterwards.
    m_cPane.SetCutoutEditorRunner(
        [&](CTreeModel* pModel, CAssets::SMesh* pMesh)
        {
            EXPECT_EQ(&m_cModel, pModel);
            vEdited.push_back(pMesh);
        });
    AddMesh("blade").m_bEmbedded = true;
    AddMesh("leaf");
    Refresh();
    // An embedded mesh goes to the editor at once; a material given becomes its cutout material.
    m_cPane.EditCutout(7);
    ASSERT_EQ(1u, vEdited.size());
    EXPECT_EQ(&Assets().Meshes()[0], vEdited[0]);
    EXPECT_EQ(7, Assets().Meshes()[0].m_nCutoutMaterialId);
    EXPECT_TRUE(UndoLabels().empty());

    Form().m_pwNameCombo->setCurrentIndex(1);
    {
        QString strQuestion;
        dvtest::ModalDialogDriver<QMessageBox> cNo(Answer(QMessageBox::No, &strQuestion));
        Form().m_pMakeCutout->click();
        EXPECT_EQ("Editing this mesh will convert it to embedded.\nIt will no longer reference files on "
                  "disk.\n\nDo you "
                  "wish to continue?",
                  strQuestion.toStdString());
    }
    // After No neither the editor runs nor is the mesh converted, so the count stays at the one
    // earlier call.
    EXPECT_EQ(1u, vEdited.size());
    EXPECT_FALSE(Assets().Meshes()[1].m_bEmbedded);
    EXPECT_TRUE(UndoLabels().empty());
    {
        dvtest::ModalDialogDriver<QMessageBox> cYes(Answer(QMessageBox::Yes));
        Form().m_pMakeCutout->click();
    }
    ASSERT_EQ(2u, vEdited.size());
    EXPECT_EQ(&Assets().Meshes()[1], vEdited[1]);
    EXPECT_TRUE(Assets().Meshes()[1].m_bEmbedded);
    // The button passes no material, so the mesh keeps -1, in contrast to the 7 given directly
    // above.
    EXPECT_EQ(-1, Assets().Meshes()[1].m_nCutoutMaterialId);
    // The one step is for giving up the file reference; the field then reads \"Embedded\" without
    // a refresh from the test.
    EXPECT_EQ(std::vector<std::string>{"embed mesh"}, UndoLabels());
    EXPECT_EQ("Embedded", Form().m_pwFilename->text().toStdString());
}
} // namespace
