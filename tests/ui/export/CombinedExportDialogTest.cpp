/*
 * Exercises the combined mesh export dialog, its vertex colour popup and its preset and texture
 * packing dialogs against two fake exporters, one for VFX mode and one for game mode. A typical
 * test builds a dialog through the fixture, puts it into a mode with PrepareForCommandLine,
 * changes options through Prop, and reads the outcome from SaveTo, from widgets found by object
 * name, or from messages kept by the test application services. The exporter registry, the
 * settings store, the user folders and the application services are shared by the whole process,
 * so the fixture resets them and scoped helpers put back what a test replaces. Exporters, presets
 * and model lists have to be in place before the dialog is built. The atlas tests extend the same
 * fixture and also need the event loop to run, because the recompute waits on a timer.
 */
#include "ui/export/CCombinedExportDialog.h"
#include "ui/export/CTexturePackingDialog.h"
#include "ui/export/CTexturePackingDialogUi.h"
#include "ui/export/CVertexColorPacking.h"
#include "ui/properties/CScrollableToolbox.h"
#include "ui/widgets/CNewPresetDialog.h"
#include "ui/widgets/Ui_CNewPresetDialog.h"

#include "export/core/CTreeGeometryExporter.h"
#include "framework/OrlProperty.h"
#include "model/document/CTreeDocument.h"
#include "model/tree/CTreeModel.h"
#include "scene/CFan.h"

#include "tests/support/ModalDialogDriver.h"
#include "tests/support/TempDir.h"
#include "tests/support/TestSysApp.h"
#include "tests/ui/widgets/PopupMenuChooser.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QSettings>
#include <QStandardPaths>
#include <QTest>
#include <QTimer>
#include <QWheelEvent>
#include <QWidget>

#include <gtest/gtest.h>

#include <limits>
#include <map>
#include <memory>
#include <random>
#include <set>
#include <string>
#include <vector>

namespace
{
using EP = SExportOptions::EExportProperties;

// A format that shows a fixed set of options.
class CTestExporter : public CTreeGeometryExporter
{
public:
    // The strings and the set come in by value and are moved into the members, so a shared
    // constant such as c_setMeshOptions can be passed and stays unchanged. Registration is a
    // separate step, done by SetUp or by CRegistered.
    CTestExporter(std::string strName, std::string strExtension, bool bGame, std::set<EP> setShown)
        : m_strName(std::move(strName)), m_strExtension(std::move(strExtension)), m_bGame(bGame),
          m_setShown(std::move(setShown))
    {
    }
    bool IsGameExporter() const override { return m_bGame; }
    std::string GetExtension() const override { return m_strExtension; }
    std::string GetName() const override { return m_strName; }
    int GetWantedWindAlgorithm() const override { return m_nWanted; }
    // Adds to the set it is handed instead of assigning to it, so entries that are already there
    // stay. The tests on GetShown compare against the union of this exporter's options and the
    // dialog's own additions.
    void SetupCombinedDialog(std::set<EP>& setShown) override
    {
        setShown.insert(m_setShown.begin(), m_setShown.end());
    }

    // The warning tests assign this before they build their dialog: 2 for the 'Legacy UE4/Tolva'
    // wording and 1 for 'Games'. A warning is expected when the Settings:Mode value of a tree that
    // counts differs from it.
    int m_nWanted = 4;

protected:
    // Reports success without writing a file, so no test can use an exported file as evidence that
    // an export ran.
    bool ExportFile() override { return true; }

private:
    std::string m_strName;
    std::string m_strExtension;
    bool m_bGame;
    std::set<EP> m_setShown;
};

// Both fixture exporters show this set. It leaves out Grouping, GroupingHierarchyLevel,
// GroupingLod, ShowSummary and TextureSkipWriting on purpose of the checks below: tests find those
// shown by the dialog itself. If one of them were added here, those checks would no longer prove
// that the dialog contributes it.
const std::set<EP> c_setMeshOptions = {
    EP::Include3dGeometry,         EP::IncludeBones,          EP::IncludeLeafReferences, EP::TexturePacking,
    EP::TextureMaxResolution,      EP::BillboardCount,        EP::AnimationGrowth,       EP::AnimationWind,
    EP::AnimationWindStrengthFrom, EP::AnimationWindStrength, EP::AnimationFPS,          EP::AnimationLength,
    EP::AnimationTotalFrames,      EP::TextureVariations,     EP::AtlasAllowVWrapping,   EP::VertexColor};

// Registers an exporter for the scope: a test that ends early leaves no exporter behind, which later
// dialogs would list before the fixture's own (an exporter that lives on the ended test's stack).
class CRegistered
{
public:
    // Keeps a reference, so the exporter has to be declared before this object and the dialog
    // after it. Locals are destroyed in reverse order: first the dialog, then this registration,
    // and last the exporter, which therefore still exists when it is unregistered.
    explicit CRegistered(CTestExporter& cExporter) : m_cExporter(cExporter)
    {
        CTreeGeometryExporter::Register(cExporter.GetExtension(), &cExporter);
    }
    ~CRegistered() { CTreeGeometryExporter::Unregister(m_cExporter.GetExtension(), &m_cExporter); }
    // A copy would unregister the same exporter a second time when it is destroyed.
    CRegistered(const CRegistered&) = delete;
    CRegistered& operator=(const CRegistered&) = delete;

private:
    CTestExporter& m_cExporter;
};

// Gives every test two registered exporters, a cleared settings store and temporary folders.
// Dialogs are locals of the test bodies, so they are gone before TearDown unregisters the
// exporters. A test that needs more than one model replaces m_vModels before it calls MakeDialog.
class CombinedExportDialogTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The default settings store outlives a test, and the dialog keeps its mode, preset, file
        // type and options there under ExportMeshDialogCombined. Without the clearing, the values
        // of an earlier test would decide how the next dialog starts.
        QSettings().clear();
        dvtest::SysApp().Clear();
        // The executable folder is placed one level below the temporary root because the dialog
        // looks for its data folders beside it. With a root of /tmp/a, the executable path is
        // /tmp/a/bin and an installed VFX preset lies in /tmp/a/export_presets/VFX.
        dvtest::SysApp().SetExePath(m_cExeRoot.Path() + "/bin");
        QDir().mkpath(QString::fromStdString(m_cExeRoot.Path() + "/bin"));
        // User presets lie outside the temporary folders and would survive the test. They are
        // removed here as well as in TearDown, so that files left by a run that ended early cannot
        // add entries to the preset list.
        QDir(UserPresets("VFX")).removeRecursively();
        QDir(UserPresets("Games")).removeRecursively();
        CTreeGeometryExporter::Register("tmsh", &m_cMesh);
        CTreeGeometryExporter::Register("tgam", &m_cGame);
        m_vModels = {&m_cModel};
        // The dialogs of these tests start on the first file type of their mode: any other exporter an
        // earlier test of the process left registered would change what they show.
        ASSERT_EQ(CTreeGeometryExporter::GetExportFilenameFilters(false), "Test mesh (*.tmsh)");
        // A fatal failure in SetUp keeps the test body from running, but googletest still calls
        // TearDown, so both exporters are unregistered in that case too.
        ASSERT_EQ(CTreeGeometryExporter::GetExportFilenameFilters(true), "Test game (*.tgam)");
    }
    void TearDown() override
    {
        CTreeGeometryExporter::Unregister("tmsh", &m_cMesh);
        CTreeGeometryExporter::Unregister("tgam", &m_cGame);
        dvtest::SysApp().SetExePath(std::string());
        QDir(UserPresets("VFX")).removeRecursively();
        QDir(UserPresets("Games")).removeRecursively();
    }

    // strMode is the folder name, "VFX" or "Games". The root is the writable data folder of the
    // current user and application name, so two test processes that run at once under the same
    // names would share these presets.
    static QString UserPresets(const QString& strMode)
    {
        return QStandardPaths::writableLocation(QStandardPaths::AppDataLocation) + "/export_presets/" +
               strMode;
    }
    // Has to run before the dialog is built, since the preset list is filled then. The text is
    // written up to its first zero byte, and the file is closed when cFile goes out of scope. A
    // failed open is reported with EXPECT_TRUE because the ASSERT macros cannot be used in a
    // function that returns a value.
    std::string InstalledPreset(const std::string& strMode, const std::string& strFile,
                                const std::string& strText)
    {
        const QString strFolder = QString::fromStdString(m_cExeRoot.Path() + "/export_presets/" + strMode);
        QDir().mkpath(strFolder);
        const QString strPath = strFolder + "/" + QString::fromStdString(strFile);
        QFile cFile(strPath);
        EXPECT_TRUE(cFile.open(QIODevice::WriteOnly));
        cFile.write(strText.c_str());
        return strPath.toStdString();
    }
    // Hands the dialog the model list as it stands at the time of the call, with no parent widget,
    // so the returned pointer is the sole owner. The dialog starts in the mode found in the
    // settings store, which is VFX when the store is empty.
    std::unique_ptr<CCombinedExportDialog> MakeDialog()
    {
        return std::make_unique<CCombinedExportDialog>(nullptr, m_vModels);
    }
    // This and the helpers below find widgets by their object names. If a name changes in the
    // dialog, findChild returns null.
    static QComboBox* Presets(CCombinedExportDialog& cDialog)
    {
        return cDialog.findChild<QComboBox*>("m_pPreset");
    }
    static QString Warning(CCombinedExportDialog& cDialog)
    {
        return cDialog.findChild<QLabel*>("m_pWarningText")->text();
    }
    // Asks isHidden instead of isVisible because the warning tests do not show the dialog. A child
    // of a window that is not shown reports isVisible() as false even if it was never hidden
    // itself, whereas isHidden() tells whether the widget itself was hidden.
    static bool WarningShown(CCombinedExportDialog& cDialog)
    {
        return !cDialog.findChild<QWidget*>("m_pWarning")->isHidden();
    }
    static void SetWindAlgorithm(CTreeModel& cModel, int nAlgorithm)
    {
        // A bare model may lack the property, so it is created on first use. Later calls find it
        // and overwrite the value, which lets a test change the algorithm of one model several
        // times.
        OrlProperty* pMode = cModel.GetFan()->GetProperty("Settings:Mode");
        if (pMode == nullptr)
            pMode = cModel.GetFan()->CreateProperty("Settings:Mode", ORL_INTEGER, true);
        pMode->SetAsInt(nAlgorithm);
    }

    dvtest::TempDir m_cExeRoot;
    dvtest::TempDir m_cFiles;
    // The registry holds pointers to these exporters and the dialogs receive pointers to the
    // model. They are fixture members, so they outlive both the dialogs and the unregistering in
    // TearDown.
    CTestExporter m_cMesh{"Test mesh", "tmsh", false, c_setMeshOptions};
    CTestExporter m_cGame{"Test game", "tgam", true, c_setMeshOptions};
    CTreeModel m_cModel;
    std::vector<CTreeModel*> m_vModels;
};

TEST_F(CombinedExportDialogTest, IdentifiesItselfAndHasOneButton)
{
    auto pDialog = MakeDialog();
    EXPECT_EQ(pDialog->GetType(), "ExportContainer");
    EXPECT_EQ(pDialog->windowTitle(), "Export Mesh");
    EXPECT_EQ(pDialog->GetNumProperties(), 61u);
    // Casts 0 to 60 to the enumeration, so its values have to run from 0 without gaps. A new
    // option changes the count of 61, and one inserted ahead of the button option also moves the
    // index 13.
    for (int i = 0; i < 61; ++i)
        EXPECT_EQ(pDialog->IsPropertyButton(pDialog->Prop(static_cast<EP>(i))), i == 13) << i;
}

TEST_F(CombinedExportDialogTest, AnEmptyStoreGivesVfxModeWithTheFirstFileType)
{
    auto pDialog = MakeDialog();
    EXPECT_FALSE(pDialog->IsGameMode());
    EXPECT_EQ(pDialog->findChild<QComboBox*>("m_pFileType")->currentText(), "Test mesh (*.tmsh)");
    // The exporter's options and the dialog's own additions for VFX mode.
    std::set<EP> setExpected = c_setMeshOptions;
    // GroupingOnlySelected is absent here because these services report no selection. The test
    // with CSelectionSysApp covers the case in which it appears.
    setExpected.insert({EP::ShowSummary, EP::TextureSkipWriting, EP::Grouping, EP::GroupingHierarchyLevel});
    EXPECT_EQ(pDialog->GetShown(), setExpected);
}

TEST_F(CombinedExportDialogTest, GameModeAddsTheCombineOptionsOnlyForSeveralModels)
{
    CTreeModel cSecond;
    // With one model CombinedExport is absent, with two it is present. GroupingLod takes the place
    // of Grouping in both rounds, since that depends on the mode and not on the number of models.
    // cSecond is declared outside the loop so that it outlives the dialog that refers to it.
    for (size_t nModels : {1u, 2u})
    {
        m_vModels = nModels == 1 ? std::vector<CTreeModel*>{&m_cModel}
                                 : std::vector<CTreeModel*>{&m_cModel, &cSecond};
        auto pDialog = MakeDialog();
        ASSERT_TRUE(pDialog->PrepareForCommandLine(true, "out.tgam", QString()));
        const auto& setShown = pDialog->GetShown();
        EXPECT_EQ(setShown.count(EP::CombinedExport), nModels == 1 ? 0u : 1u);
        EXPECT_EQ(setShown.count(EP::GroupingLod), 1u);
        EXPECT_EQ(setShown.count(EP::Grouping), 0u);
        EXPECT_EQ(setShown.count(EP::GroupingOnlySelected), 0u);
    }
}

TEST_F(CombinedExportDialogTest, WithoutAnyExporterOnlyTheDialogsOwnOptionsAreShown)
{
    // TearDown unregisters the same exporter again, so Unregister has to accept one that is
    // already gone.
    CTreeGeometryExporter::Unregister("tgam", &m_cGame);
    auto pDialog = MakeDialog();
    ASSERT_TRUE(pDialog->PrepareForCommandLine(true, "out.tgam", QString()));
    EXPECT_TRUE(pDialog->IsGameMode());
    EXPECT_EQ(pDialog->GetShown(), (std::set<EP>{EP::GroupingLod, EP::ShowSummary, EP::TextureSkipWriting}));
    SExportOptions sOptions;
    pDialog->SaveTo(sOptions);
    EXPECT_TRUE(sOptions.GameMode);
    // With no exporter to ask, the game mode default of 2048 applies. A VFX options file that does
    // not name this option gives 99999999 instead, as the grouping test below shows.
    EXPECT_EQ(sOptions.TextureMaxResolution, 2048);
}

TEST_F(CombinedExportDialogTest, AnOptionsFileWithOnlyGroupingGivesTheConstructorDefaultsElsewhere)
{
    const std::string strFile = m_cFiles.WriteFile("grouping.ini", "[General]\nGrouping=Material\n");
    auto pDialog = MakeDialog();
    // Values that the file does not name must not survive.
    pDialog->Prop(EP::IncludeBones)->SetAsBool(true);
    // The upper-case "TMSH" checks that the file type is matched without regard to case. The bones
    // option was switched on just before, so finding it off afterwards proves that loading resets
    // what the file leaves out instead of merging into the current values.
    ASSERT_TRUE(pDialog->PrepareForCommandLine(false, "tree.TMSH", QString::fromStdString(strFile)));
    SExportOptions sOptions;
    pDialog->SaveTo(sOptions);
    EXPECT_EQ(sOptions.Grouping, 1);
    EXPECT_EQ(sOptions.TextureMaxResolution, 99999999);
    EXPECT_FALSE(sOptions.IncludeBones);
    EXPECT_TRUE(sOptions.Include3dGeometry);
    EXPECT_EQ(sOptions.BillboardCount, 8);
    EXPECT_FLOAT_EQ(sOptions.AnimationFPS, 30.0f);
}

TEST_F(CombinedExportDialogTest, StoredListOptionsAndChannelsLoadAsTheirEntriesOrNumbers)
{
    // A list option is accepted as an entry text or as a number, so "Material" and "1" both give
    // 1. Channel numbers are clamped to 0 to 9: 12 becomes 9 and -3 becomes 0. Where the line does
    // not name the channel, red stays at 2, and where it does not name the grouping, that stays at
    // 0.
    struct SCase
    {
        const char* m_pLine;
        int m_nGrouping;
        int m_nRed;
    } const aCases[] = {
        {"Grouping=Material", 1, 2}, {"Grouping=1", 1, 2},       {"VertexColorRed=12", 0, 9},
        {"VertexColorRed=-3", 0, 0}, {"VertexColorRed=7", 0, 7},
    };
    // One file per case: the settings store caches files by path and time.
    int nCase = 0;
    for (const SCase& sCase : aCases)
    {
        const std::string strFile = m_cFiles.WriteFile("case" + std::to_string(nCase++) + ".ini",
                                                       std::string("[General]\n") + sCase.m_pLine + "\n");
        auto pDialog = MakeDialog();
        ASSERT_TRUE(pDialog->PrepareForCommandLine(false, "a.tmsh", QString::fromStdString(strFile)))
            << sCase.m_pLine;
        SExportOptions sOptions;
        pDialog->SaveTo(sOptions);
        EXPECT_EQ(sOptions.Grouping, sCase.m_nGrouping) << sCase.m_pLine;
        EXPECT_EQ(sOptions.VertexColorRed, sCase.m_nRed) << sCase.m_pLine;
    }
}

TEST_F(CombinedExportDialogTest, AGameExportTakesAFileSavedInVfxModeWithItsOptions)
{
    const std::string strFile = m_cFiles.File("vfx.ini");
    {
        auto pDialog = MakeDialog();
        ASSERT_FALSE(pDialog->IsGameMode());
        pDialog->Prop(EP::IncludeBones)->SetAsBool(true);
        pDialog->Prop(EP::BillboardCount)->SetAsInt(12);
        // SaveTo has two uses in these tests: with a path it writes an options file, with an
        // SExportOptions it fills that record. The block ends the first dialog, so the second one
        // can get these values only from the file.
        ASSERT_TRUE(pDialog->SaveTo(QString::fromStdString(strFile)));
        QSettings cStore(QString::fromStdString(strFile), QSettings::IniFormat);
        EXPECT_EQ(cStore.value("Type").toString(), "VFX");
        // VFX mode writes no channel keys.
        EXPECT_FALSE(cStore.contains("VertexColorRed"));
        EXPECT_EQ(cStore.value("BillboardCount").toString(), "12");
    }
    auto pDialog = MakeDialog();
    ASSERT_TRUE(pDialog->PrepareForCommandLine(true, "out.tgam", QString::fromStdString(strFile)));
    EXPECT_TRUE(pDialog->IsGameMode());
    EXPECT_EQ(pDialog->findChild<QComboBox*>("m_pFileType")->currentText(), "Test game (*.tgam)");
    SExportOptions sOptions;
    pDialog->SaveTo(sOptions);
    EXPECT_TRUE(sOptions.GameMode);
    EXPECT_TRUE(sOptions.IncludeBones);
    EXPECT_EQ(sOptions.BillboardCount, 12);
    // The VFX file holds no channel keys, so the channels take the values of options that a file
    // leaves out: red 2 and alpha 1. A game mode dialog prepared without a file or preset has
    // alpha 5 instead, as the popup test shows.
    EXPECT_EQ(sOptions.VertexColorRed, 2);
    EXPECT_EQ(sOptions.VertexColorAlpha, 1);
}

TEST_F(CombinedExportDialogTest, WithoutAnOptionsFileTheFirstPresetApplies)
{
    // Both files set BillboardCount, so the value tells which preset was taken: 5 comes from
    // B_first, the first in sorted order, and 6 would mean that C was loaded.
    InstalledPreset("VFX", "B_first.ini", "[General]\nIncludeBones=true\nBillboardCount=5\n");
    InstalledPreset("VFX", "C.ini", "[General]\nBillboardCount=6\n");
    auto pDialog = MakeDialog();
    ASSERT_TRUE(pDialog->PrepareForCommandLine(false, "a.tmsh", QString()));
    SExportOptions sOptions;
    pDialog->SaveTo(sOptions);
    EXPECT_TRUE(sOptions.IncludeBones);
    EXPECT_EQ(sOptions.BillboardCount, 5);
}

TEST_F(CombinedExportDialogTest, WithoutPresetsTheStoredStateApplies)
{
    {
        QSettings cSettings;
        cSettings.beginGroup("ExportMeshDialogCombined");
        cSettings.setValue("Game", false);
        cSettings.setValue("Preset", QString());
        // The stored file type is the full filter text of the exporter, not just its extension.
        // The option values are stored as text, which is also how SaveTo writes them to a file.
        cSettings.setValue("Filetype", "Test mesh (*.tmsh)");
        cSettings.setValue("BillboardCount", "9");
    }
    auto pDialog = MakeDialog();
    // An index of -1 means that no preset is selected. Preparing without an options file then has
    // no preset to apply, so the 9 from the store has to survive.
    EXPECT_EQ(Presets(*pDialog)->currentIndex(), -1);
    ASSERT_TRUE(pDialog->PrepareForCommandLine(false, "a.tmsh", QString()));
    SExportOptions sOptions;
    pDialog->SaveTo(sOptions);
    EXPECT_EQ(sOptions.BillboardCount, 9);
}

TEST_F(CombinedExportDialogTest, BadOptionsFilesAreRefusedWithTheKeyNamed)
{
    // Covers unreadable values and values out of range. 1e39 does not fit into a float, whose
    // largest value is about 3.4e38, while 1e38 fits and is still refused as a scale. A rate of
    // 100000 over a length of 3000 would make 300,000,000 frames; that fault is told under the
    // rate's key.
    struct SCase
    {
        const char* m_pText;
        const char* m_pKey;
    } const aCases[] = {
        {"AnimationFPS=0\n", "AnimationFPS"},
        {"AnimationFPS=-30\n", "AnimationFPS"},
        {"AnimationLength=1e30\n", "AnimationLength"},
        {"AnimationFPS=100000\nAnimationLength=3000\n", "AnimationFPS"},
        {"TextureMaxResolution=0\n", "TextureMaxResolution"},
        {"BillboardCount=20\n", "BillboardCount"},
        // A text that is neither an entry (they are case-sensitive) nor a number.
        {"Grouping=material\n", "Grouping"},
        // The scale multiplies every coordinate: no number, zero, a mirror or an overflow.
        {"TransformScale=abc\n", "TransformScale"},
        {"TransformScale=0\n", "TransformScale"},
        {"TransformScale=-1\n", "TransformScale"},
        {"TransformScale=1e38\n", "TransformScale"},
        {"TransformScale=inf\n", "TransformScale"},
        {"AnimationWindStrength=1e39\n", "AnimationWindStrength"},
        {"IncludeBones=maybe\n", "IncludeBones"},
        {"BillboardCount=five\n", "BillboardCount"},
        {"VertexColorRed=red\n", "VertexColorRed"},
    };
    int nCase = 0;
    for (const SCase& sCase : aCases)
    {
        const std::string strFile = m_cFiles.WriteFile("bad" + std::to_string(nCase++) + ".ini",
                                                       std::string("[General]\n") + sCase.m_pText);
        auto pDialog = MakeDialog();
        // Cleared after the dialog is built, so that a message from its construction cannot
        // satisfy the check on the error line below.
        dvtest::SysApp().Clear();
        std::string strError;
        EXPECT_FALSE(
            pDialog->PrepareForCommandLine(false, "a.tmsh", QString::fromStdString(strFile), &strError))
            << sCase.m_pText;
        EXPECT_NE(strError.find(sCase.m_pKey), std::string::npos) << strError;
        EXPECT_TRUE(dvtest::SysApp().Contains("<dravolith error>")) << sCase.m_pText;
    }
}

TEST_F(CombinedExportDialogTest, EveryFaultOfAnOptionsFileIsToldWithItsLine)
{
    const std::string strFile = m_cFiles.WriteFile("faults.ini", "; a comment\n"
                                                                 "[General]\n"
                                                                 "Groupng=Material\n"
                                                                 "TransformScale=abc\n"
                                                                 "just some words\n"
                                                                 "\n"
                                                                 "IncludeBones=true\n"
                                                                 "[Other]\n"
                                                                 "IncludeBones=true\n");
    auto pDialog = MakeDialog();
    dvtest::SysApp().Clear();
    std::string strError;
    EXPECT_FALSE(pDialog->PrepareForCommandLine(false, "a.tmsh", QString::fromStdString(strFile), &strError));
    const std::string strStart = "<dravolith error> The options file " + strFile + ", ";
    for (const std::string strFault :
         {"line 3: the option \"Groupng\" is unknown.",
          "line 4: the option TransformScale holds \"abc\", which is not a number.",
          "line 5: \"just some words\" is no option (key=value).",
          "line 9: the option \"Other/IncludeBones\" is unknown."})
    {
        EXPECT_TRUE(dvtest::SysApp().Contains(strStart + strFault)) << strFault;
        EXPECT_NE(strError.find(strFault), std::string::npos) << strError;
    }
    EXPECT_EQ(dvtest::SysApp().Count("<dravolith error>"), 4);
    // Nothing of the file is used.
    SExportOptions sOptions;
    pDialog->SaveTo(sOptions);
    EXPECT_FALSE(sOptions.IncludeBones);

    // A range fault names the line of its key.
    const std::string strRange =
        m_cFiles.WriteFile("range.ini", "[General]\nIncludeBones=true\nTransformScale=1e38\n");
    pDialog = MakeDialog();
    EXPECT_FALSE(
        pDialog->PrepareForCommandLine(false, "a.tmsh", QString::fromStdString(strRange), &strError));
    // Equality, not a search, because strError still held the four earlier faults before this
    // call: the new failure has to replace that text. A range fault is worded around the option
    // and does not name the file.
    EXPECT_EQ(strError, "The option TransformScale (line 3) holds 1e38, which is out of its range.");
}

TEST_F(CombinedExportDialogTest, AnOptionsFileOfRandomBytesIsRefusedWithoutUsingAnything)
{
    // The seed is fixed and the standard defines the sequence of mt19937, so each run tests the
    // same eight files and a failure can be repeated.
    std::mt19937 cRandom(20261219);
    for (int nFile = 0; nFile < 8; ++nFile)
    {
        std::string strBytes(4096, '\0');
        for (char& c : strBytes)
            c = static_cast<char>(cRandom() & 0xFF);
        const std::string strFile = m_cFiles.WriteFile("random" + std::to_string(nFile) + ".ini", strBytes);
        auto pDialog = MakeDialog();
        dvtest::SysApp().Clear();
        std::string strError;
        EXPECT_FALSE(
            pDialog->PrepareForCommandLine(false, "a.tmsh", QString::fromStdString(strFile), &strError))
            << nFile;
        // The error has to point at a line even though the bytes are not text, which shows that
        // the file went through the line check and was not turned away as a whole.
        EXPECT_NE(strError.find(", line "), std::string::npos) << strError;
        EXPECT_TRUE(dvtest::SysApp().Contains("<dravolith error> The options file " + strFile)) << nFile;
    }
}

// "Load options" reads a file as the command line does: every fault is told with its line and nothing of
// the file is used; a good file's options are taken.
TEST_F(CombinedExportDialogTest, LoadingOptionsInTheDialogRefusesAFaultyFileWithItsLines)
{
    const std::string strFile = m_cFiles.WriteFile(
        "load.ini", "[General]\nIncludeBones=true\nGroupng=Material\nGrouping=Materials\n");
    auto pDialog = MakeDialog();
    dvtest::SysApp().Clear();
    std::string strError;
    EXPECT_FALSE(pDialog->LoadFrom(QString::fromStdString(strFile), false, &strError));
    const std::string strStart = "The options file " + strFile + ", ";
    // Pins the exact text: the faults stand in file order, each with the file name, separated by
    // one line break and with none at the end.
    EXPECT_EQ(strStart + "line 3: the option \"Groupng\" is unknown.\n" + strStart +
                  "line 4: the option Grouping holds \"Materials\", which is not one of its choices.",
              strError);
    EXPECT_EQ(2, dvtest::SysApp().Count("<dravolith error> " + strStart));
    SExportOptions sOptions;
    pDialog->SaveTo(sOptions);
    EXPECT_FALSE(sOptions.IncludeBones);

    const std::string strGood =
        m_cFiles.WriteFile("good.ini", "[General]\nIncludeBones=true\nGrouping=Material\n");
    // The same dialog takes a good file after the refused one, so a refusal leaves no state behind
    // that blocks the next load.
    EXPECT_TRUE(pDialog->LoadFrom(QString::fromStdString(strGood), false, &strError)) << strError;
    pDialog->SaveTo(sOptions);
    EXPECT_TRUE(sOptions.IncludeBones);
    EXPECT_EQ(1, sOptions.Grouping);
}

TEST_F(CombinedExportDialogTest, AMissingOptionsFileIsAnError)
{
    auto pDialog = MakeDialog();
    std::string strError;
    EXPECT_FALSE(pDialog->PrepareForCommandLine(
        false, "a.tmsh", QString::fromStdString(m_cFiles.File("none.ini")), &strError));
    EXPECT_NE(strError.find("none.ini"), std::string::npos);
    // A folder is refused as well, although the path exists.
    EXPECT_FALSE(pDialog->LoadFrom(QString::fromStdString(m_cFiles.Path()), false));
}

TEST_F(CombinedExportDialogTest, AStoreNeverSelectsTheNewTexturePackingEntry)
{
    // The entry's text is a real member of the list, but choosing it asks for a new packing, so a
    // file must not be able to select it. Unlike an unknown text, it does not make the file fail:
    // the bones option on the next line is still taken.
    const std::string strFile = m_cFiles.WriteFile(
        "packing.ini", "[General]\nTexturePacking=New texture packing...\nIncludeBones=true\n");
    auto pDialog = MakeDialog();
    ASSERT_TRUE(pDialog->PrepareForCommandLine(false, "a.tmsh", QString::fromStdString(strFile)));
    SExportOptions sOptions;
    pDialog->SaveTo(sOptions);
    EXPECT_NE(sOptions.TexturePacking, "New texture packing...");
    EXPECT_TRUE(sOptions.IncludeBones);
    // Chosen directly, the entry falls back to the previous choice at the next recalculation.
    const int nBefore = pDialog->Prop(EP::TexturePacking)->GetAsInt();
    // 999 is the value of the "New texture packing..." entry, as the packer list test shows. The
    // fallback is expected right after the assignment, with no call to InvokeCalculate in between.
    pDialog->Prop(EP::TexturePacking)->SetAsInt(999);
    EXPECT_EQ(pDialog->Prop(EP::TexturePacking)->GetAsInt(), nBefore);
}

TEST_F(CombinedExportDialogTest, ChangingTheFileTypeResetsHiddenOptionsToTheModesDefaults)
{
    CTestExporter cOther("Other mesh", "tmsb", false, {EP::IncludeBones});
    const CRegistered cRegistered(cOther);
    auto pDialog = MakeDialog();
    ASSERT_TRUE(pDialog->PrepareForCommandLine(false, "a.tmsh", QString()));
    pDialog->Prop(EP::BillboardCount)->SetAsInt(12);
    pDialog->Prop(EP::IncludeBones)->SetAsBool(true);
    // The new extension selects cOther, which does not show BillboardCount. The 12 set for the
    // first file type must not stay on as a value the user can no longer see, so the option
    // returns to 8.
    ASSERT_TRUE(pDialog->PrepareForCommandLine(false, "a.tmsb", QString()));
    EXPECT_EQ(pDialog->Prop(EP::BillboardCount)->GetAsInt(), 8);
    SExportOptions sOptions;
    pDialog->SaveTo(sOptions);
    EXPECT_EQ(sOptions.BillboardCount, 8);
}

TEST_F(CombinedExportDialogTest, OptionsThatNoStoreNamesExportAsTheirDefaults)
{
    // A format that shows the geometry switch, reached first and with nothing stored: the switch is on,
    // as the defaults say, and every other option is its default too.
    CTestExporter cOther("Other mesh", "tmsb", false, {EP::Include3dGeometry, EP::IncludeLightmapUVs});
    const CRegistered cRegistered(cOther);
    auto pDialog = MakeDialog();
    ASSERT_TRUE(pDialog->PrepareForCommandLine(false, "a.tmsb", QString()));
    SExportOptions sOptions;
    pDialog->SaveTo(sOptions);
    // Compares with a default-constructed record instead of fixed numbers, so the test follows a
    // change of the defaults. Include3dGeometry is the exception: it has to be true, whatever the
    // record says.
    const SExportOptions sDefaults;
    EXPECT_TRUE(sOptions.Include3dGeometry);
    EXPECT_EQ(sOptions.IncludeLightmapUVs, sDefaults.IncludeLightmapUVs);
    EXPECT_EQ(sOptions.BillboardCount, sDefaults.BillboardCount);
}

TEST_F(CombinedExportDialogTest, TotalFramesAreRateTimesLengthRoundedUp)
{
    auto pDialog = MakeDialog();
    ASSERT_TRUE(pDialog->PrepareForCommandLine(false, "a.tmsh", QString()));
    // 30 x 5.01 is 150.3 and rounds up to 151, while 30 x 5 is exactly 150 and must not gain a
    // frame. The pair catches both rounding down and adding one without need.
    for (auto [fLength, pFrames] : {std::pair<float, const char*>{5.01f, "151"}, {5.0f, "150"}})
    {
        pDialog->Prop(EP::AnimationFPS)->SetAsDouble(30.0);
        pDialog->Prop(EP::AnimationLength)->SetAsDouble(fLength);
        EXPECT_EQ(pDialog->Prop(EP::AnimationTotalFrames)->GetAsString(), pFrames);
    }
}

TEST_F(CombinedExportDialogTest, LeafReferencesDisableTheAnimationOptions)
{
    auto pDialog = MakeDialog();
    ASSERT_TRUE(pDialog->PrepareForCommandLine(false, "a.tmsh", QString()));
    pDialog->Prop(EP::AnimationWind)->SetAsBool(true);
    // With wind on and this choice at 1, the wind strength can be edited. Checking that first
    // makes the later loop meaningful, since the options would otherwise be disabled already.
    pDialog->Prop(EP::AnimationWindStrengthFrom)->SetAsInt(1);
    pDialog->InvokeCalculate();
    EXPECT_TRUE(pDialog->Prop(EP::AnimationWindStrength)->IsGuiEditable());
    EXPECT_TRUE(pDialog->Prop(EP::AnimationFPS)->IsGuiEditable());
    pDialog->Prop(EP::IncludeLeafReferences)->SetAsBool(true);
    pDialog->InvokeCalculate();
    for (EP eMember : {EP::AnimationWind, EP::AnimationGrowth, EP::AnimationWindStrength, EP::AnimationFPS,
                       EP::AnimationLength})
        EXPECT_FALSE(pDialog->Prop(eMember)->IsGuiEditable()) << static_cast<int>(eMember);
    // A disabled option is neither taken nor stored.
    SExportOptions sOptions;
    pDialog->SaveTo(sOptions);
    // The property itself was set to true above and is not set back by the test. The export record
    // reports false because SaveTo leaves out an option that is disabled.
    EXPECT_FALSE(sOptions.AnimationWind);
}

TEST_F(CombinedExportDialogTest, SceneUnitFollowsTheFigureHeight)
{
    // Set before the dialog is built, since the unit is read right after construction. A figure
    // 1.8 units tall is expected to give "Meter".
    dvtest::SysApp().SetManHeight(1.8f);
    auto pDialog = MakeDialog();
    EXPECT_EQ(pDialog->Prop(EP::TransformSceneUnit)->GetAsString(), "Meter");
}

TEST_F(CombinedExportDialogTest, PresetsListInstalledSortedThenUserPresetsAfterASeparator)
{
    // An underscore in the file name is shown as a space, and the list is ordered by the shown
    // names: "Low Poly" comes before "LowPoly" because a space sorts before a letter. The text
    // file is skipped.
    InstalledPreset("VFX", "LowPoly.ini", "[General]\n");
    InstalledPreset("VFX", "Low_Poly.ini", "[General]\n");
    InstalledPreset("VFX", "notes.txt", "");
    {
        auto pDialog = MakeDialog();
        QComboBox* pPresets = Presets(*pDialog);
        ASSERT_EQ(pPresets->count(), 2);
        EXPECT_EQ(pPresets->itemText(0), "Low Poly");
        EXPECT_EQ(pPresets->itemText(1), "LowPoly");
    }
    QDir().mkpath(UserPresets("VFX"));
    QFile cMine(UserPresets("VFX") + "/ Mine .ini");
    ASSERT_TRUE(cMine.open(QIODevice::WriteOnly));
    cMine.close();
    auto pDialog = MakeDialog();
    QComboBox* pPresets = Presets(*pDialog);
    ASSERT_EQ(pPresets->count(), 4);
    // The four entries are two installed presets, the separator at index 2 and one user preset.
    // The separator carries no data, while the data of a user preset starts with '&', which tells
    // it from an installed one. The spaces around "Mine" in the file name are trimmed.
    EXPECT_TRUE(pPresets->itemData(2).toString().isEmpty());
    EXPECT_EQ(pPresets->itemText(3), "Mine");
    EXPECT_TRUE(pPresets->itemData(3).toString().startsWith('&'));
    // Game mode lists the other pair of folders.
    ASSERT_TRUE(pDialog->PrepareForCommandLine(true, "a.tgam", QString()));
    EXPECT_EQ(pPresets->count(), 0);
}

// The preset menu's "Save new preset..." opens the naming popup; its OK writes the preset.
TEST_F(CombinedExportDialogTest, ThePresetPopupOpensThroughItsFormAndSavesAPreset)
{
    dvtest::CInteractiveSysApp cApp;
    // cApp is a services object of its own, so the path given to the shared services in SetUp has
    // to be set again. It is declared before the dialog and therefore outlives it.
    cApp.SetExePath(m_cExeRoot.Path() + "/bin");
    auto pDialog = MakeDialog();
    pDialog->show();
    {
        // The chooser has to exist before the click, because the click opens the menu and the
        // choice has to be made while the menu is up.
        dvtest::PopupMenuChooser cChooser(QStringLiteral("Save new preset..."));
        pDialog->findChild<QPushButton*>("m_pSavePreset")->click();
        EXPECT_TRUE(cChooser.Chosen());
    }
    CNewPresetDialog* pPopup = pDialog->findChild<CNewPresetDialog*>();
    ASSERT_NE(nullptr, pPopup);
    EXPECT_TRUE(pPopup->isVisible());
    EXPECT_TRUE(pPopup->m_bNewPreset);
    EXPECT_EQ(QStringLiteral("New preset"), pPopup->m_pUi->m_pName->text());
    pPopup->m_pUi->m_pName->setText(QStringLiteral("Mine"));
    pPopup->m_pUi->m_pDescription->setPlainText(QStringLiteral("from the popup"));
    pPopup->m_pUi->m_pOk->click();
    EXPECT_FALSE(pPopup->isVisible());
    const QString strPreset = UserPresets("VFX") + "/Mine.ini";
    // The popup only collects the name and description; its OK button leads to the file in the
    // user's VFX folder, named after the typed text. The new preset also becomes the current one
    // in the list.
    ASSERT_TRUE(QFile::exists(strPreset));
    EXPECT_EQ(QSettings(strPreset, QSettings::IniFormat).value("Description").toString(), "from the popup");
    EXPECT_EQ(Presets(*pDialog)->currentText(), "Mine");
}

TEST_F(CombinedExportDialogTest, UserPresetsAreSavedRenamedAndDeleted)
{
    auto pDialog = MakeDialog();
    pDialog->Prop(EP::BillboardCount)->SetAsInt(10);
    // The last argument true writes a new preset. The later calls pass false, which replaces the
    // current preset under the name given.
    ASSERT_TRUE(pDialog->WritePreset("Mine", "first", true));
    const QString strFolder = UserPresets("VFX");
    EXPECT_TRUE(QFile::exists(strFolder + "/Mine.ini"));
    EXPECT_EQ(Presets(*pDialog)->currentText(), "Mine");
    {
        QSettings cStore(strFolder + "/Mine.ini", QSettings::IniFormat);
        EXPECT_EQ(cStore.value("Description").toString(), "first");
        EXPECT_EQ(cStore.value("BillboardCount").toString(), "10");
    }

    // Replacing under another name is a rename: "Ours" is written, the file of "Mine" goes, and
    // the list moves to the new name.
    ASSERT_TRUE(pDialog->WritePreset("Ours", "second", false));
    EXPECT_FALSE(QFile::exists(strFolder + "/Mine.ini"));
    EXPECT_TRUE(QFile::exists(strFolder + "/Ours.ini"));
    EXPECT_EQ(Presets(*pDialog)->currentText(), "Ours");

    // Renaming to the same name keeps the file.
    ASSERT_TRUE(pDialog->WritePreset("Ours", "third", false));
    // Old and new name are the same file here. A rename that deleted the old file after writing
    // the new one would lose the preset.
    EXPECT_TRUE(QFile::exists(strFolder + "/Ours.ini"));

    EXPECT_TRUE(pDialog->DeleteCurrentPreset());
    EXPECT_FALSE(QFile::exists(strFolder + "/Ours.ini"));
    EXPECT_EQ(Presets(*pDialog)->count(), 0);
}

TEST_F(CombinedExportDialogTest, PresetNamesThatLeaveTheFolderAreRefused)
{
    auto pDialog = MakeDialog();
    ASSERT_TRUE(pDialog->WritePreset("Mine", "", true));
    // Path parts, both kinds of slash and blank names are tried. The calls pass false, so each
    // would replace the current preset "Mine" if it were accepted.
    for (const char* pName : {"../x", "..", "a/b", "a\\b", "", "  "})
    {
        std::string strError;
        EXPECT_FALSE(pDialog->WritePreset(pName, "", false, &strError)) << pName;
        EXPECT_FALSE(strError.empty());
    }
    // A refused rename keeps the preset it would have replaced.
    EXPECT_TRUE(QFile::exists(UserPresets("VFX") + "/Mine.ini"));
    EXPECT_FALSE(QFile::exists(UserPresets("VFX") + "/../x.ini"));
}

TEST_F(CombinedExportDialogTest, GameWarningsNameTheWantedAlgorithm)
{
    m_cGame.m_nWanted = 2;
    SetWindAlgorithm(m_cModel, 1);
    auto pDialog = MakeDialog();
    ASSERT_TRUE(pDialog->PrepareForCommandLine(true, "a.tgam", QString()));
    EXPECT_TRUE(WarningShown(*pDialog));
    EXPECT_TRUE(Warning(*pDialog).contains(
        "This tree is not set to the 'Legacy UE4/Tolva' wind algorithm expected by "
        "the 'Test game' file type."))
        << Warning(*pDialog).toStdString();

    SetWindAlgorithm(m_cModel, 2);
    // The algorithm was changed on the model directly, without going through one of the dialog's
    // options, so the test asks for the warning to be worked out again.
    pDialog->UpdateWarning();
    EXPECT_FALSE(WarningShown(*pDialog));
}

TEST_F(CombinedExportDialogTest, VfxWarningsStandOneBlankLineApart)
{
    SetWindAlgorithm(m_cModel, 1);
    // Growth is off in the tree's timeline and exported by the dialog, and the wind mode of 1 does
    // not match the mesh exporter's 4. Both conditions hold at once, which makes the two warnings
    // appear together.
    m_cModel.m_sTimelineData.m_bGrowth = false;
    auto pDialog = MakeDialog();
    ASSERT_TRUE(pDialog->PrepareForCommandLine(false, "a.tmsh", QString()));
    pDialog->Prop(EP::AnimationWind)->SetAsBool(true);
    pDialog->Prop(EP::AnimationGrowth)->SetAsBool(true);
    pDialog->InvokeCalculate();
    // The whole text is compared, so it fixes the order of the two warnings, the two line breaks
    // between them, and that none follows the last one.
    EXPECT_EQ(
        Warning(*pDialog),
        "<p style=\"line-height:16px;\">This tree is not set to the 'Visual Effects' wind algorithm. Wind "
        "animation point caches may not work correctly.<br/><br/>Growth is being exported, but one or more "
        "trees is not set up for growth.</p>");
}

TEST_F(CombinedExportDialogTest, UsageDataHoldsListTextsAndShortNumbers)
{
    auto pDialog = MakeDialog();
    ASSERT_TRUE(pDialog->PrepareForCommandLine(false, "a.tmsh", QString()));
    pDialog->Prop(EP::Grouping)->SetAsInt(3);
    pDialog->Prop(EP::AnimationWind)->SetAsBool(true);
    pDialog->Prop(EP::AnimationWindStrengthFrom)->SetAsInt(1);
    pDialog->Prop(EP::AnimationWindStrength)->SetAsDouble(0.25);
    pDialog->Prop(EP::AnimationFPS)->SetAsDouble(30.0);
    std::map<std::string, std::string> mapData;
    pDialog->GetAnalyticsData(mapData);
    EXPECT_EQ(mapData["Type"], "VFX");
    EXPECT_EQ(mapData["Filetype"], "Test mesh (*.tmsh)");
    // The key is counted before it is read because operator[] of a map inserts a missing key with
    // an empty value. Without this line, a missing preset key would look the same as an empty one.
    ASSERT_EQ(mapData.count("Preset"), 1u);
    EXPECT_EQ(mapData["Preset"], "");
    EXPECT_EQ(mapData["AnimationFPS"], "30");
    EXPECT_EQ(mapData["AnimationWindStrength"], "0.25");
    EXPECT_EQ(mapData["Grouping"], "Generator");
    EXPECT_EQ(mapData["AnimationWind"], "true");
    EXPECT_EQ(mapData["VertexColor"], "RGB,Blend");
    // FBXAxis is not among the options this exporter shows. AnimationTotalFrames is shown but
    // still left out of the data; its value follows from the rate and the length.
    EXPECT_EQ(mapData.count("FBXAxis"), 0u);
    EXPECT_EQ(mapData.count("AnimationTotalFrames"), 0u);
}

TEST_F(CombinedExportDialogTest, PausesAreCounted)
{
    auto pDialog = MakeDialog();
    EXPECT_TRUE(pDialog->AreReactionsConnected());
    pDialog->PauseGUI();
    pDialog->PauseGUI();
    pDialog->ResumeGUI();
    EXPECT_FALSE(pDialog->AreReactionsConnected());
    pDialog->ResumeGUI();
    EXPECT_TRUE(pDialog->AreReactionsConnected());
    // One resume more than there were pauses. The count must not drop below zero: at -1, the
    // following pause would only bring it back to zero and the reactions would stay connected.
    pDialog->ResumeGUI();
    EXPECT_TRUE(pDialog->AreReactionsConnected());
    pDialog->PauseGUI();
    EXPECT_FALSE(pDialog->AreReactionsConnected());
}

TEST_F(CombinedExportDialogTest, RowsShowEachOptionOnceWithRadioColumns)
{
    auto pDialog = MakeDialog();
    ASSERT_TRUE(pDialog->PrepareForCommandLine(false, "a.tmsh", QString()));
    pDialog->RefillProperties();
    auto* pToolbox = pDialog->findChild<CScrollableToolbox*>("m_pToolbox");
    ASSERT_NE(pToolbox, nullptr);
    std::vector<std::string> vGroups;
    CScrollableToolboxItem* pGrouping = nullptr;
    for (CScrollableToolboxItem* pItem : pToolbox->GetItems())
    {
        vGroups.push_back(pItem->GetName().toStdString());
        if (pItem->GetName() == "Grouping")
            pGrouping = pItem;
    }
    // The list fixes the order of the groups as well as their names. It depends on the options in
    // c_setMeshOptions, so a change there can add or remove a group here.
    EXPECT_EQ(vGroups, (std::vector<std::string>{"Grouping", "Include", "Textures", "Atlas", "Billboard",
                                                 "Animation", "Extra"}));
    ASSERT_NE(pGrouping, nullptr);
    // Four radio rows for "By", the name on the first only, then the hierarchy level.
    ASSERT_EQ(pGrouping->GetChildren().size(), 5u);
    // One option with four choices takes up four rows, one radio button each, so the five rows
    // stand for two options.
    EXPECT_EQ(pGrouping->GetChildren()[0]->GetName(), "By");
    EXPECT_EQ(pGrouping->GetChildren()[1]->GetName(), "");
    EXPECT_EQ(pGrouping->GetChildren()[4]->GetName(), "Hierarchy level");
}

// Runs the page's paint (and its layout pass) whatever the platform exposes.
void PaintPage(CScrollableToolbox& cToolbox)
{
    // Rendering into an image runs the paint code at once, without waiting for the window system
    // to ask for it. Row rectangles, header buttons and the name column width are read after such
    // a call, so it has to follow each resize, scroll or refill.
    QImage cImage(cToolbox.viewport()->size(), QImage::Format_ARGB32_Premultiplied);
    cToolbox.viewport()->render(&cImage);
}

// The dialog shown nWidth wide for a command-line export with its options open, its toolbox in pToolbox,
// painted once.
void ShowOptionsPage(CCombinedExportDialog& cDialog, int nWidth, CScrollableToolbox*& pToolbox)
{
    // The function returns nothing and hands the toolbox back through a parameter because the
    // ASSERT macros need a void function. Callers wrap it in ASSERT_NO_FATAL_FAILURE, so that they
    // stop too and do not go on with a null toolbox.
    ASSERT_TRUE(cDialog.PrepareForCommandLine(false, "a.tmsh", QString()));
    cDialog.resize(nWidth, 360);
    cDialog.show();
    cDialog.RefillProperties();
    auto* pShowOptions = cDialog.findChild<QPushButton*>("m_pShowOptions");
    ASSERT_NE(pShowOptions, nullptr);
    // The button toggles the options, so it is clicked only when they are closed. A click on an
    // open pane would close it.
    if (!pShowOptions->isChecked())
        QTest::mouseClick(pShowOptions, Qt::LeftButton);
    QApplication::processEvents();
    pToolbox = cDialog.findChild<CScrollableToolbox*>("m_pToolbox");
    ASSERT_NE(pToolbox, nullptr);
    PaintPage(*pToolbox);
}

// A person opens the dialog and sees its options as grouped rows under their headers, wheels down and the
// page moves by whole rows, clicks the "Animation" header and the page glides until that group shows, then
// narrows the dialog: long names end with an ellipsis while the name column stays at most a third wide.
TEST_F(CombinedExportDialogTest, ANewUserWheelsThroughTheOptionsAndClicksAGroupHeader)
{
    auto pDialog = MakeDialog();
    CScrollableToolbox* pToolbox = nullptr;
    ASSERT_NO_FATAL_FAILURE(ShowOptionsPage(*pDialog, 420, pToolbox));
    QScrollBar* pBar = pToolbox->verticalScrollBar();
    // The dialog is only 360 high, so the rows do not fit. Without a scroll range, the wheel and
    // header checks below would have nothing to move.
    ASSERT_GT(pBar->maximum(), 0);

    const QPoint point = pToolbox->viewport()->rect().center();
    // An angle of -120 is one notch of an ordinary mouse wheel, turned down. The event goes
    // straight to the viewport, so the test does not depend on where the real pointer is.
    QWheelEvent cWheel(point, pToolbox->viewport()->mapToGlobal(point), QPoint(), QPoint(0, -120),
                       Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(pToolbox->viewport(), &cWheel);
    EXPECT_GT(pBar->value(), 0);
    // Rows are 20 pixels high, so a position that divides by 20 leaves a whole row at the top of
    // the page.
    EXPECT_EQ(pBar->value() % 20, 0);

    CScrollableToolboxItem* pAnimation = nullptr;
    for (CScrollableToolboxItem* pItem : pToolbox->GetItems())
        if (pItem->GetName() == "Animation")
            pAnimation = pItem;
    ASSERT_NE(pAnimation, nullptr);
    PaintPage(*pToolbox);
    auto* pHeader = qobject_cast<QPushButton*>(pAnimation->m_pGroupButton);
    ASSERT_NE(pHeader, nullptr);
    EXPECT_EQ(pHeader->text(), "Animation");
    QTest::mouseClick(pHeader, Qt::LeftButton);
    // The page glides to its target over time, so the test waits up to 3 seconds and paints in
    // every round. qWaitFor lets timers run between the rounds. The row rectangle is read only
    // once the bar has reached the target, when it no longer moves.
    ASSERT_TRUE(QTest::qWaitFor(
        [&]()
        {
            PaintPage(*pToolbox);
            return pBar->value() == pToolbox->m_iScrollTarget;
        },
        3000));
    EXPECT_GE(pAnimation->m_rectRow.top(), 0);
    EXPECT_LT(pAnimation->m_rectRow.bottom(), pToolbox->viewport()->height());

    pDialog->resize(260, 360);
    QApplication::processEvents();
    PaintPage(*pToolbox);
    const int nWidth = pToolbox->viewport()->width();
    // The limit is cut to a whole pixel: a viewport 200 wide allows a name column of at most 70.
    EXPECT_LE(pToolbox->m_iNameWidth, static_cast<int>(static_cast<float>(nWidth) * 0.35f));
    const QFontMetrics cMetrics(pToolbox->font());
    bool bElided = false;
    for (CScrollableToolboxItem* pGroup : pToolbox->GetItems())
        for (CScrollableToolboxItem* pRow : pGroup->GetChildren())
        {
            QRect rect = pRow->m_rectRow;
            // Rebuilds the space a name has: from the left edge of its row to the right edge of
            // the name column. Comparing the result with the full name as well keeps a name that
            // ends in an ellipsis by itself from counting as shortened.
            rect.setRight(pToolbox->m_iNameRight);
            const QString strShown = CScrollableToolboxItem::Elliditide(pRow->GetName(), cMetrics, rect);
            if (strShown != pRow->GetName() && strShown.endsWith(QChar(0x2026)))
                bElided = true;
        }
    EXPECT_TRUE(bElided);
}

TEST_F(CombinedExportDialogTest, ARefillWithTheSameRowsCreatesNoWidgetAndKeepsTheScrollPosition)
{
    auto pDialog = MakeDialog();
    CScrollableToolbox* pToolbox = nullptr;
    ASSERT_NO_FATAL_FAILURE(ShowOptionsPage(*pDialog, 400, pToolbox));
    // The range has to exceed 40, or the scroll bar would clamp the value set next and the later
    // comparison with 40 would fail for the wrong reason.
    ASSERT_GT(pToolbox->verticalScrollBar()->maximum(), 40);
    pToolbox->verticalScrollBar()->setValue(40);
    PaintPage(*pToolbox);
    // Counted after a paint, and compared after the refill has been painted too, so widgets that
    // the layout pass creates are part of both numbers.
    const int nChildren = pToolbox->viewport()->children().size();
    // The dialog's own page shows no menu buttons and never stacks its headers.
    EXPECT_FALSE(pToolbox->m_bShowMenuButtons);
    EXPECT_FALSE(pToolbox->IsSlamming());
    EXPECT_EQ(pToolbox->GetItems()[0]->m_pMenuButton, nullptr);

    pDialog->RefillProperties();
    PaintPage(*pToolbox);
    EXPECT_EQ(pToolbox->viewport()->children().size(), nChildren);
    EXPECT_EQ(pToolbox->verticalScrollBar()->value(), 40);
}
} // namespace

namespace
{
// Application services whose active model has a selection.
class CSelectionSysApp : public dvtest::TestSysApp
{
public:
    // Puts itself in place of the global services pointer and restores the former one when it is
    // destroyed. Such objects have to end in the reverse order of their creation, or the pointer
    // would be left on one that is gone. The dialog is declared after it and so ends first.
    CSelectionSysApp() : m_pPrevious(OrlSysApp::m_pOrlSysApp) { OrlSysApp::m_pOrlSysApp = this; }
    ~CSelectionSysApp() override { OrlSysApp::m_pOrlSysApp = m_pPrevious; }
    CSelectionSysApp(const CSelectionSysApp&) = delete;
    CSelectionSysApp& operator=(const CSelectionSysApp&) = delete;

    bool HasActiveModelSelection() const override { return true; }

private:
    OrlSysApp* m_pPrevious;
};

TEST_F(CombinedExportDialogTest, OnlySelectedIsShownInVfxModeWhileTheActiveModelHasASelection)
{
    CSelectionSysApp cApp;
    auto pDialog = MakeDialog();
    ASSERT_TRUE(pDialog->PrepareForCommandLine(false, "a.tmsh", QString()));
    EXPECT_EQ(pDialog->GetShown().count(EP::GroupingOnlySelected), 1u);
    // The selection is still reported here, so it is the switch to game mode alone that removes
    // the option.
    ASSERT_TRUE(pDialog->PrepareForCommandLine(true, "a.tgam", QString()));
    EXPECT_EQ(pDialog->GetShown().count(EP::GroupingOnlySelected), 0u);
}

TEST_F(CombinedExportDialogTest, TheStoredStateOfCustomOptionsIsTheNextDialogsStart)
{
    {
        auto pDialog = MakeDialog();
        ASSERT_TRUE(pDialog->PrepareForCommandLine(true, "a.tgam", QString()));
        pDialog->Prop(EP::BillboardCount)->SetAsInt(11);
        pDialog->InvokeCalculate();
        // Changing an option by hand leaves no preset selected. That matters for the next dialog,
        // which has to take the stored values and not those of a preset.
        EXPECT_EQ(Presets(*pDialog)->currentIndex(), -1);
        pDialog->SaveDialogState();
        QSettings cSettings;
        EXPECT_EQ(cSettings.value("ExportMeshDialogCombined/VertexColorAlpha").toInt(), 5);
    }
    // PrepareForCommandLine is not called on this dialog, so its mode and values can come only
    // from the settings store.
    auto pDialog = MakeDialog();
    EXPECT_TRUE(pDialog->IsGameMode());
    EXPECT_EQ(Presets(*pDialog)->currentIndex(), -1);
    SExportOptions sOptions;
    pDialog->SaveTo(sOptions);
    EXPECT_EQ(sOptions.BillboardCount, 11);
    EXPECT_EQ(sOptions.VertexColorAlpha, 5);
}
} // namespace

namespace
{
TEST_F(CombinedExportDialogTest, SeveralCombinedModelsAreWarnedAboutByTheFirstModel)
{
    m_cGame.m_nWanted = 1;
    CTreeModel cSecond;
    CTreeModel cThird;
    // The game exporter wants 1. With modes 1, 1 and 0 the first model fits and the third does
    // not, which gives the wording "One or more trees". After the modes are changed to 0, 1 and 1
    // below, the first model itself is wrong, which gives "This tree".
    SetWindAlgorithm(m_cModel, 1);
    SetWindAlgorithm(cSecond, 1);
    SetWindAlgorithm(cThird, 0);
    m_vModels = {&m_cModel, &cSecond, &cThird};
    auto pDialog = MakeDialog();
    ASSERT_TRUE(pDialog->PrepareForCommandLine(true, "a.tgam", QString()));
    pDialog->Prop(EP::CombinedExport)->SetAsBool(true);
    pDialog->InvokeCalculate();
    EXPECT_TRUE(Warning(*pDialog).contains("One or more trees are not set to the 'Games' wind algorithm"));

    // Only the first model counts while the models are not combined.
    pDialog->Prop(EP::CombinedExport)->SetAsBool(false);
    pDialog->InvokeCalculate();
    EXPECT_FALSE(WarningShown(*pDialog));

    // The first model decides the wording.
    SetWindAlgorithm(m_cModel, 0);
    SetWindAlgorithm(cThird, 1);
    pDialog->Prop(EP::CombinedExport)->SetAsBool(true);
    pDialog->InvokeCalculate();
    EXPECT_TRUE(Warning(*pDialog).contains("This tree is not set to the 'Games' wind algorithm"));
}

TEST_F(CombinedExportDialogTest, VertexColourChoicesGiveTheButtonText)
{
    // Red, green and blue are joined where they belong together: 2, 3, 4 give "RGB", 7, 8, 9 give
    // "RGB*AO", and three equal entries of 6 give a single "AO". Any other mix is listed channel
    // by channel, so 1, 0, 4, 0 gives "1,0,B,0". The alpha channel follows after a comma.
    struct SCase
    {
        int m_aChoice[4];
        const char* m_pText;
    } const aCases[] = {
        {{2, 3, 4, 6}, "RGB,AO"},
        {{1, 0, 4, 0}, "1,0,B,0"},
        {{6, 6, 6, 1}, "AO,1"},
        {{7, 8, 9, 5}, "RGB*AO,Blend"},
    };
    int nCase = 0;
    for (const SCase& sCase : aCases)
    {
        std::string strText = "[General]\n";
        const char* apKeys[] = {"VertexColorRed", "VertexColorGreen", "VertexColorBlue", "VertexColorAlpha"};
        for (int c = 0; c < 4; ++c)
            strText += std::string(apKeys[c]) + "=" + std::to_string(sCase.m_aChoice[c]) + "\n";
        const std::string strFile = m_cFiles.WriteFile("colors" + std::to_string(nCase++) + ".ini", strText);
        auto pDialog = MakeDialog();
        ASSERT_TRUE(pDialog->PrepareForCommandLine(true, "a.tgam", QString::fromStdString(strFile)));
        EXPECT_EQ(pDialog->Prop(EP::VertexColor)->GetAsString(), sCase.m_pText);
    }
}

TEST_F(CombinedExportDialogTest, PackerListsComeFromTheDataFolders)
{
    const QString strRoot = QString::fromStdString(m_cExeRoot.Path());
    QDir().mkpath(strRoot + "/texture_packing");
    QDir().mkpath(strRoot + "/vertex_packing");
    const QString strUser =
        QStandardPaths::writableLocation(QStandardPaths::AppDataLocation) + "/texture_packing";
    QDir().mkpath(strUser);
    for (const QString& strPath :
         {strRoot + "/texture_packing/Standard.xml", strRoot + "/texture_packing/Standard.fx",
          strRoot + "/vertex_packing/Compact.xml", strUser + "/mine.xml"})
    {
        // Opening for writing creates an empty file, and the lists are built from the names alone.
        // The .fx file beside Standard.xml must not give a second entry.
        QFile cFile(strPath);
        ASSERT_TRUE(cFile.open(QIODevice::WriteOnly));
    }
    auto pDialog = MakeDialog();
    std::vector<std::string> vNames;
    std::vector<int> vValues;
    pDialog->Prop(EP::TexturePacking)->GetEnumerationNames(vNames, vValues);
    EXPECT_EQ(vNames, (std::vector<std::string>{"Standard", "mine", "-", "New texture packing..."}));
    // Packers are numbered from 0 in list order, installed ones before the user's. The separator
    // has -1 and the entry for a new packing 999, so neither can be confused with a packer's
    // index.
    EXPECT_EQ(vValues, (std::vector<int>{0, 1, -1, 999}));
    pDialog->Prop(EP::SDKVertexPacking)->GetEnumerationNames(vNames, vValues);
    EXPECT_EQ(vNames, (std::vector<std::string>{"Compact"}));

    // A new packer made in the user's folder becomes the choice.
    pDialog->FillTexturePacking("mine");
    EXPECT_EQ(pDialog->Prop(EP::TexturePacking)->GetAsInt(), 1);
    // SetUp and TearDown do not clear this folder. If it stayed, "mine" would turn up in the
    // packing lists of later tests.
    QDir(strUser).removeRecursively();
}
} // namespace

namespace
{
class CombinedExportDialogAtlasTest : public CombinedExportDialogTest
{
protected:
    // Game mode and an open atlas pane are both needed before a change can start the timer. The
    // preparation is checked with EXPECT_TRUE because the function returns a value.
    std::unique_ptr<CCombinedExportDialog> GameDialogWithPane()
    {
        auto pDialog = MakeDialog();
        EXPECT_TRUE(pDialog->PrepareForCommandLine(true, "a.tgam", QString()));
        pDialog->findChild<QAbstractButton*>("m_pShowAtlas")->setChecked(true);
        return pDialog;
    }
    // Null until a change has first started the timer, which the tests use as proof that nothing
    // was scheduled.
    static QTimer* AtlasTimer(CCombinedExportDialog& cDialog)
    {
        return cDialog.findChild<QTimer*>("m_pAtlasTimer");
    }
    static QStringList AtlasNames(CCombinedExportDialog& cDialog)
    {
        QStringList vNames;
        auto* pChoice = cDialog.findChild<QComboBox*>("m_pAtlasChoice");
        for (int i = 0; i < pChoice->count(); ++i)
            vNames.push_back(pChoice->itemText(i));
        return vNames;
    }
};
} // namespace

TEST_F(CombinedExportDialogAtlasTest, ABurstOfChangesGivesOneRecomputeCountedFromTheFirst)
{
    auto pDialog = GameDialogWithPane();
    QElapsedTimer cSinceFirst;
    // The clock starts just before the first change, so the time it shows at the end covers at
    // least the whole wait of the timer.
    cSinceFirst.start();
    pDialog->AtlasNeedsRecompute();
    QTimer* pTimer = AtlasTimer(*pDialog);
    ASSERT_NE(pTimer, nullptr);
    ASSERT_TRUE(pTimer->isActive());
    EXPECT_TRUE(pTimer->isSingleShot());
    EXPECT_EQ(pTimer->interval(), 500);
    // If a later change restarted the timer, the remaining time would jump back towards 500. It
    // can only shrink when the timer is left alone, which the comparison with nFirst checks.
    const int nFirst = pTimer->remainingTime();
    // Two more atlas-shaping changes within the burst: the running timer is left alone.
    pDialog->Prop(EP::AtlasInclude)->SetAsInt(1);
    pDialog->InvokeCalculate();
    pDialog->Prop(EP::TextureAtlasResolution)->SetAsInt(1);
    pDialog->InvokeCalculate();
    EXPECT_TRUE(pTimer->isActive());
    EXPECT_LE(pTimer->remainingTime(), nFirst);
    EXPECT_TRUE(QTest::qWaitFor([&]() { return pDialog->GetAtlasRecomputeCount() >= 1; }, 20000));
    // Counted from the first change (a coarse timer of 500 ms may fire up to 5 % early), and once.
    EXPECT_GE(cSinceFirst.elapsed(), 475);
    EXPECT_FALSE(pTimer->isActive());
    // Three changes were made and one recompute ran, so the burst was merged.
    EXPECT_EQ(pDialog->GetAtlasRecomputeCount(), 1);
    EXPECT_NE(pDialog->GetAtlasGeometry(), nullptr);
}

TEST_F(CombinedExportDialogAtlasTest, InVfxModeOrWithThePaneClosedNoChangeStartsTheTimer)
{
    auto pDialog = MakeDialog();
    ASSERT_TRUE(pDialog->PrepareForCommandLine(false, "a.tmsh", QString()));
    pDialog->findChild<QAbstractButton*>("m_pShowAtlas")->setChecked(true);
    // Each half of the test meets one of the two conditions and misses the other: first the pane
    // is open in VFX mode, then the pane is closed in game mode.
    pDialog->AtlasNeedsRecompute();
    EXPECT_EQ(AtlasTimer(*pDialog), nullptr);
    ASSERT_TRUE(pDialog->PrepareForCommandLine(true, "a.tgam", QString()));
    pDialog->findChild<QAbstractButton*>("m_pShowAtlas")->setChecked(false);
    pDialog->AtlasNeedsRecompute();
    EXPECT_EQ(AtlasTimer(*pDialog), nullptr);
}

TEST_F(CombinedExportDialogAtlasTest, NothingToPackLeavesOnlyTheDefaultAtlas)
{
    CTreeModel cSecond;
    for (bool bCombined : {false, true})
    {
        m_vModels =
            bCombined ? std::vector<CTreeModel*>{&m_cModel, &cSecond} : std::vector<CTreeModel*>{&m_cModel};
        auto pDialog = GameDialogWithPane();
        pDialog->Prop(EP::CombinedExport)->SetAsBool(bCombined);
        // The settings build on each other within one dialog, so GroupingLod is still 3 when
        // AtlasInclude becomes 2. The recompute is called directly, which needs neither the timer
        // nor the event loop.
        for (auto [eMember, nValue] :
             {std::pair<EP, int>{EP::AtlasInclude, 0}, {EP::GroupingLod, 3}, {EP::AtlasInclude, 2}})
        {
            pDialog->Prop(eMember)->SetAsInt(nValue);
            pDialog->RecomputeAtlas();
            EXPECT_EQ(AtlasNames(*pDialog), QStringList{"Default"}) << bCombined;
            ASSERT_NE(pDialog->GetAtlasGeometry(), nullptr);
        }
    }
}

TEST_F(CombinedExportDialogAtlasTest, StoredAdjustmentsAnswerUntilARecomputeAppliedThem)
{
    auto pDialog = GameDialogWithPane();
    SAtlasTransform sMoved;
    sMoved.m_fTranslateX = 0.25f;
    SAtlasTransform sBroken;
    sBroken.m_fScaleX = std::numeric_limits<float>::quiet_NaN();
    pDialog->SetAtlasAdjustments({{"Bark", sMoved}, {"Broken", sBroken}});
    std::map<std::string, SAtlasTransform> mapOut;
    pDialog->GetAtlasAdjustments(mapOut);
    // Before the first recompute the stored map is returned as it was given, including the entry
    // that is not a number. The recompute is the step that sorts it out.
    EXPECT_EQ(mapOut.size(), 2u);
    dvtest::SysApp().Clear();
    pDialog->RecomputeAtlas();
    // A value that is no number is dropped with one line; a name without an item is kept for later.
    EXPECT_EQ(dvtest::SysApp().Count("no numbers were ignored: \"Broken\""), 1);
    // The map is emptied by the test before each query, so an old entry cannot pass for a new
    // answer.
    mapOut.clear();
    pDialog->GetAtlasAdjustments(mapOut);
    ASSERT_EQ(mapOut.size(), 1u);
    EXPECT_FLOAT_EQ(mapOut["Bark"].m_fTranslateX, 0.25f);
    // A later recompute keeps what the preview holds.
    pDialog->RecomputeAtlas();
    mapOut.clear();
    pDialog->GetAtlasAdjustments(mapOut);
    EXPECT_EQ(mapOut.count("Bark"), 1u);
}

TEST_F(CombinedExportDialogTest, TheVertexColourPopupOpensOnThePressAndSetsTheText)
{
    auto pDialog = MakeDialog();
    ASSERT_TRUE(pDialog->PrepareForCommandLine(true, "a.tgam", QString()));
    EXPECT_EQ(pDialog->GetVertexColorPopup(), nullptr);
    pDialog->ButtonPressed(pDialog->Prop(EP::VertexColor));
    CVertexColorPacking* pPopup = pDialog->GetVertexColorPopup();
    ASSERT_NE(pPopup, nullptr);
    EXPECT_EQ(pPopup->windowTitle(), "Edit Vertex Color");
    // The list positions are the channel numbers of the options: 0 and 1 are the constants, 2 to 4
    // the colours, 6 is AO, and 9, the last of ten, is "Blue * AO". Reordering the lists would
    // change the meaning of stored numbers.
    EXPECT_EQ(pPopup->m_pRed->count(), 10);
    EXPECT_EQ(pPopup->m_pAlpha->itemText(9), "Blue * AO");
    // The lists take the current choices.
    EXPECT_EQ(pPopup->m_pRed->currentIndex(), 2);
    EXPECT_EQ(pPopup->m_pAlpha->currentIndex(), 5);

    struct SCase
    {
        const char* m_apChoice[4];
        const char* m_pText;
    } const aCases[] = {
        {{"Red", "Green", "Blue", "AO"}, "RGB,AO"},
        {{"1.0", "0.0", "Blue", "0.0"}, "1,0,B,0"},
        {{"AO", "AO", "AO", "1.0"}, "AO,1"},
    };
    for (const SCase& sCase : aCases)
    {
        QComboBox* apLists[] = {pPopup->m_pRed, pPopup->m_pGreen, pPopup->m_pBlue, pPopup->m_pAlpha};
        for (int c = 0; c < 4; ++c)
            apLists[c]->setCurrentText(sCase.m_apChoice[c]);
        // No button is pressed after the choices: each change in a list reaches the option's text
        // at once. The last case leaves AO in the three colours and 1.0 in alpha, which is where
        // the 6 and the 1 below come from.
        EXPECT_EQ(pDialog->Prop(EP::VertexColor)->GetAsString(), sCase.m_pText);
    }
    SExportOptions sOptions;
    pDialog->SaveTo(sOptions);
    EXPECT_EQ(sOptions.VertexColorRed, 6);
    EXPECT_EQ(sOptions.VertexColorAlpha, 1);

    // A loaded record reaches the lists, and a second press only resets them.
    const std::string strFile =
        m_cFiles.WriteFile("channels.ini", "[General]\nVertexColorRed=7\nVertexColorGreen=8\n"
                                           "VertexColorBlue=9\nVertexColorAlpha=5\n");
    ASSERT_TRUE(pDialog->LoadFrom(QString::fromStdString(strFile), true));
    EXPECT_EQ(pPopup->m_pRed->currentIndex(), 7);
    EXPECT_EQ(pDialog->Prop(EP::VertexColor)->GetAsString(), "RGB*AO,Blend");
    // With its signals blocked, the list changes to 0 while the dialog still holds 8. The next
    // press has to bring the list back to the dialog's value and reuse the same popup instead of
    // making another.
    pPopup->m_pGreen->blockSignals(true);
    pPopup->m_pGreen->setCurrentIndex(0);
    pPopup->m_pGreen->blockSignals(false);
    pDialog->ButtonPressed(pDialog->Prop(EP::VertexColor));
    EXPECT_EQ(pDialog->GetVertexColorPopup(), pPopup);
    EXPECT_EQ(pPopup->m_pGreen->currentIndex(), 8);
}

TEST_F(CombinedExportDialogTest, AChosenNameWithoutTheFileTypesExtensionGetsIt)
{
    // Only the file type's own extension counts, compared without regard to case and kept as
    // typed. Another ending is part of the name, so "oak.young" becomes "oak.young.fbx", and the
    // dot in the folder "/out.d" is ignored. A type without an extension leaves the name alone.
    struct SCase
    {
        const char* m_pChosen;
        const char* m_pExtension;
        const char* m_pPath;
    } const aCases[] = {
        {"/out/tree", "obj", "/out/tree.obj"},
        {"/out/tree.obj", "obj", "/out/tree.obj"},
        {"/out/tree.OBJ", "obj", "/out/tree.OBJ"},
        {"/out/oak.young", "fbx", "/out/oak.young.fbx"},
        {"C:\\out\\tree", "fbx", "C:\\out\\tree.fbx"},
        {"/out.d/tree", "abc", "/out.d/tree.abc"},
        {"/out/tree", "", "/out/tree"},
    };
    for (const SCase& sCase : aCases)
        EXPECT_EQ(CCombinedExportDialog::WithExtension(sCase.m_pChosen, sCase.m_pExtension).toStdString(),
                  sCase.m_pPath);
}

TEST_F(CombinedExportDialogTest, AcceptingWithoutATreeWindowOrWithTheFileDialogCancelledKeepsTheDialogOpen)
{
    dvtest::CInteractiveSysApp cApp;
    auto pDialog = MakeDialog();
    ASSERT_TRUE(pDialog->PrepareForCommandLine(false, "a.tmsh", QString()));
    pDialog->show();
    {
        QSettings cSettings;
        // The marker lies in the group where the dialog keeps its state. It would be lost if a
        // cancelled export cleared the group, and the missing Filetype key below shows that
        // nothing was written either.
        cSettings.setValue("ExportMeshDialogCombined/Marker", "kept");
    }
    // No tree window: nothing happens.
    pDialog->OnAccept();
    EXPECT_TRUE(pDialog->isVisible());
    EXPECT_EQ(pDialog->result(), 0);
    // A tree window, and the file dialog answers nothing (cancelled): still open, the store untouched.
    CTreeDocument cDocument;
    cApp.SetActiveDisplaySystem(&cDocument);
    pDialog->OnAccept();
    // The document ends before cApp does, so the services must let go of it here or they would
    // keep a pointer to a dead object.
    cApp.SetActiveDisplaySystem(nullptr);
    EXPECT_TRUE(pDialog->isVisible());
    EXPECT_EQ(pDialog->result(), 0);
    EXPECT_TRUE(pDialog->GetFilename().isEmpty());
    QSettings cSettings;
    EXPECT_EQ(cSettings.value("ExportMeshDialogCombined/Marker").toString(), "kept");
    EXPECT_FALSE(cSettings.contains("ExportMeshDialogCombined/Filetype"));
    pDialog->hide();
}

// A dialog given its own way of asking for the file asks it, not the application: with the caption, the
// file type's entry and the document's name with the type's extension; its answer gets the extension, and
// an empty answer is a cancel that leaves the dialog open.
TEST_F(CombinedExportDialogTest, AcceptanceAsksTheDialogsOwnFilenameAskerWhenOneIsSet)
{
    dvtest::CInteractiveSysApp cApp;
    int nAppAsked = 0;
    cApp.SetSaveFileChooser(
        [&](const std::string&, const std::string&, const std::string&)
        {
            ++nAppAsked;
            return std::string("/elsewhere/app.tmsh");
        });
    auto pDialog = MakeDialog();
    ASSERT_TRUE(pDialog->PrepareForCommandLine(false, "a.tmsh", QString()));
    std::vector<std::string> vAsked;
    std::string strAnswer;
    // The callback captures both locals by reference. That is how vAsked shows what was asked, and
    // how a later change of strAnswer turns the cancel into an answer without setting a new
    // callback.
    pDialog->SetFilenameAsker(
        [&](const std::string& strCaption, const std::string& strFilter, const std::string& strName)
        {
            vAsked = {strCaption, strFilter, strName};
            return strAnswer;
        });
    CTreeDocument cDocument;
    cDocument.SetCurrentFilename("/trees/oak.dvm");
    cApp.SetActiveDisplaySystem(&cDocument);
    pDialog->show();
    // Cancelled: still open, nothing chosen.
    pDialog->OnAccept();
    EXPECT_TRUE(pDialog->isVisible());
    EXPECT_TRUE(pDialog->GetFilename().isEmpty());
    const QString strEntry = pDialog->findChild<QComboBox*>("m_pFileType")->currentText();
    // The suggested name is the document's file name without its folder, with the ending
    // exchanged: "/trees/oak.dvm" gives "oak.tmsh".
    EXPECT_EQ(vAsked, (std::vector<std::string>{"Export Mesh", strEntry.toStdString(), "oak.tmsh"}));
    // Answered without the extension.
    strAnswer = "/out/oak";
    pDialog->OnAccept();
    cApp.SetActiveDisplaySystem(nullptr);
    EXPECT_EQ(pDialog->result(), QDialog::Accepted);
    EXPECT_EQ(pDialog->GetFilename().toStdString(), "/out/oak.tmsh");
    // Zero over both attempts, so a cancel in the dialog's own asker does not fall back to the
    // application's file dialog.
    EXPECT_EQ(nAppAsked, 0);
}

TEST_F(CombinedExportDialogAtlasTest, StoredAdjustmentsAreAskedAboutOnceOnShowing)
{
    dvtest::CInteractiveSysApp cApp;
    SAtlasTransform sMoved;
    sMoved.m_fRotate = 0.5f;
    for (const char* pAnswer : {"No", "Yes"})
    {
        auto pDialog = GameDialogWithPane();
        auto* pShowAtlas = pDialog->findChild<QAbstractButton*>("m_pShowAtlas");
        // The pane is closed and the delay shortened before the adjustments are set, so a pane
        // that is open later was opened by the answer, and the recompute comes soon.
        pShowAtlas->setChecked(false);
        pDialog->SetAtlasRecomputeDelay(50);
        pDialog->SetAtlasAdjustments({{"Bark", sMoved}});
        QString strAsked;
        // The driver has to exist before show(), because the question is a modal box that comes up
        // while the dialog is being shown. Button texts may hold an '&' that marks the shortcut
        // key; it is removed before the comparison.
        dvtest::ModalDialogDriver<QMessageBox> cAnswer(
            [&](QMessageBox& cBox)
            {
                strAsked = cBox.windowTitle() + "|" + cBox.text();
                for (QAbstractButton* pButton : cBox.buttons())
                    if (pButton->text().remove('&') == pAnswer)
                        QTest::mouseClick(pButton, Qt::LeftButton);
            });
        pDialog->show();
        ASSERT_TRUE(cAnswer.Acted()) << pAnswer;
        EXPECT_TRUE(strAsked.startsWith("Atlas Adjustments|Manual atlas adjustments were made on this tree "
                                        "previously.\n\nDo you wish to use these adjustments again?"))
            << strAsked.toStdString();
        std::map<std::string, SAtlasTransform> mapOut;
        pDialog->GetAtlasAdjustments(mapOut);
        if (std::string(pAnswer) == "No")
        {
            // Declined: the preview's (none) from now on, and the pane stays closed.
            EXPECT_TRUE(mapOut.empty());
            EXPECT_FALSE(pShowAtlas->isChecked());
            EXPECT_EQ(AtlasTimer(*pDialog), nullptr);
        }
        else
        {
            // Taken: the pane opens and the stored map answers until the recompute applied it.
            EXPECT_TRUE(pShowAtlas->isChecked());
            EXPECT_TRUE(pDialog->findChild<QWidget*>("m_pAtlas")->isVisible());
            // The stored map answers at once, before the recompute has run. The later query shows
            // that the adjustment also survives being handed over to the preview.
            EXPECT_EQ(mapOut.size(), 1u);
            EXPECT_TRUE(QTest::qWaitFor([&]() { return pDialog->GetAtlasRecomputeCount() == 1; }, 10000));
            mapOut.clear();
            pDialog->GetAtlasAdjustments(mapOut);
            ASSERT_EQ(mapOut.count("Bark"), 1u);
            EXPECT_FLOAT_EQ(mapOut["Bark"].m_fRotate, 0.5f);
        }
        // Shown again, nothing is asked.
        pDialog->hide();
        pDialog->show();
        pDialog->hide();
    }
}

TEST(VertexColorPacking, AFreshPopupShowsTheFirstEntryAndEditKeepsItInsideTheScreen)
{
    QWidget cOwner;
    cOwner.resize(300, 200);
    cOwner.show();
    CVertexColorPacking cPopup(&cOwner);
    EXPECT_FALSE(cPopup.isVisible());
    for (QComboBox* pList : {cPopup.m_pRed, cPopup.m_pGreen, cPopup.m_pBlue, cPopup.m_pAlpha})
        EXPECT_EQ(pList->currentText(), "0.0");
    QScreen* pScreen = cOwner.screen();
    ASSERT_NE(pScreen, nullptr);
    // The popup is expected to keep 20 pixels of distance from each edge of the usable screen
    // area. The two points lie beyond opposite corners, so the popup has to be moved back from the
    // right and bottom once and from the left and top once.
    const QRect cInside = pScreen->availableGeometry().adjusted(20, 20, -20, -20);
    for (const QPoint& cAt : {cInside.bottomRight() + QPoint(500, 500), cInside.topLeft() - QPoint(300, 300)})
    {
        cPopup.Edit(cAt);
        EXPECT_TRUE(cPopup.isVisible());
        EXPECT_TRUE(cInside.contains(cPopup.frameGeometry()))
            << cInside.width() << "x" << cInside.height() << " " << cPopup.frameGeometry().width() << "x"
            << cPopup.frameGeometry().height() << " " << cPopup.frameGeometry().x() << ","
            << cPopup.frameGeometry().y();
        cPopup.hide();
    }
}

TEST_F(CombinedExportDialogTest, NewTexturePackingCancelledOrRefusedReturnsToThePreviousEntry)
{
    dvtest::CInteractiveSysApp cApp;
    auto pDialog = MakeDialog();
    ASSERT_TRUE(pDialog->PrepareForCommandLine(false, "a.tmsh", QString()));
    OrlProperty* pPacking = pDialog->Prop(EP::TexturePacking);
    std::vector<std::string> vBefore;
    std::vector<int> vValues;
    pPacking->GetEnumerationNames(vBefore, vValues);
    const int nBefore = pPacking->GetAsInt();
    struct SCase
    {
        const char* m_pName;
        // Cancel must end without a message. OK with "../mine" must be refused with one, since the
        // name would leave the folder.
        QDialogButtonBox::StandardButton m_eButton;
    } const aCases[] = {{"mine", QDialogButtonBox::Cancel}, {"../mine", QDialogButtonBox::Ok}};
    for (const SCase& sCase : aCases)
    {
        bool bRefusalTold = false;
        // Both drivers have to be in place before InvokeCalculate, which opens the packing dialog.
        // The refusal box comes up on top of that dialog, so the two need a driver each.
        dvtest::ModalDialogDriver<QMessageBox> cRefusal(
            [&](QMessageBox& cBox)
            {
                bRefusalTold = cBox.text().contains("cannot be a file name");
                cBox.accept();
            });
        dvtest::ModalDialogDriver<CTexturePackingDialog> cPacking(
            [&](CTexturePackingDialog& cPackingDialog)
            {
                cPackingDialog.Form()->m_pName->setText(sCase.m_pName);
                QTest::mouseClick(cPackingDialog.Form()->buttonBox->button(sCase.m_eButton), Qt::LeftButton);
            });
        pPacking->SetAsInt(999);
        pDialog->InvokeCalculate();
        EXPECT_TRUE(cPacking.Acted()) << sCase.m_pName;
        EXPECT_EQ(bRefusalTold, sCase.m_eButton == QDialogButtonBox::Ok) << sCase.m_pName;
        EXPECT_EQ(pPacking->GetAsInt(), nBefore) << sCase.m_pName;
        std::vector<std::string> vAfter;
        pPacking->GetEnumerationNames(vAfter, vValues);
        EXPECT_EQ(vAfter, vBefore);
    }
    // Neither case may have written a packing file. The path is joined without a slash, so it
    // counts on UserFolder() ending in one.
    EXPECT_FALSE(QFileInfo::exists(CTexturePackingDialog::UserFolder() + "mine.xml"));
}
