// The render-mode image dialog over a stand-in window: the sizes it takes from the view and the aspect
// lock, the coupled frame fields, the image list, the alpha background's grey, the presets and their
// stored settings, and what it makes of bad stored values and a missing or incomplete render-mode folder.
#include "ui/dialogs/CRenderModeImageDialog.h"

#include "ui/dialogs/CRenderModeImage.h"
#include "ui/widgets/CColorButton.h"
#include "ui/widgets/CMiniColorDialog.h"

#include "render/draw/CRenderModeImageRenderer.h"
#include "scene/CSceneCamera.h"

#include "framework/OrlProperty.h"

#include "tests/support/FormInput.h"
#include "tests/support/ModalDialogDriver.h"
#include "tests/support/TempDir.h"
#include "tests/support/TestSysApp.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QDoubleSpinBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QSettings>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace
{
using dvtest::Child;

// The dialog's controls by their object names.
struct SDialogForm
{
    // Each pointer is looked up once by object name and belongs to the dialog, so a form is only
    // good while that dialog lives. A control renamed in the dialog must be renamed here too, as
    // the name is a plain string the compiler can't check.
    explicit SDialogForm(const QWidget& c)
        : m_pAspectRatio(Child<QCheckBox>(c, "m_pAspectRatio")),
          m_pWidth(Child<QDoubleSpinBox>(c, "m_pWidth")), m_pHeight(Child<QDoubleSpinBox>(c, "m_pHeight")),
          m_pMultisampling(Child<QCheckBox>(c, "m_pMultisampling")),
          m_pOverrideBackground(Child<QCheckBox>(c, "m_pOverrideBackground")),
          m_pShadows(Child<QCheckBox>(c, "m_pShadows")), m_pStreak(Child<QCheckBox>(c, "m_pStreak")),
          m_pGround(Child<QCheckBox>(c, "m_pGround")), m_pSequence(Child<QGroupBox>(c, "m_pSequence")),
          m_pUseTimeline(Child<QCheckBox>(c, "m_pUseTimeline")), m_pWind(Child<QCheckBox>(c, "m_pWind")),
          m_pLength(Child<QDoubleSpinBox>(c, "m_pLength")), m_pFps(Child<QDoubleSpinBox>(c, "m_pFps")),
          m_pFrames(Child<QDoubleSpinBox>(c, "m_pFrames")), m_pTurntable(Child<QCheckBox>(c, "m_pTurntable")),
          m_pRotations(Child<QDoubleSpinBox>(c, "m_pRotations")),
          m_pAddImage(Child<QPushButton>(c, "m_pAddImage")),
          m_pButtonBox(Child<QDialogButtonBox>(c, "m_pButtonBox"))
    {
    }
    QCheckBox* m_pAspectRatio;
    QDoubleSpinBox *m_pWidth, *m_pHeight;
    QCheckBox *m_pMultisampling, *m_pOverrideBackground, *m_pShadows, *m_pStreak, *m_pGround;
    QGroupBox* m_pSequence;
    QCheckBox *m_pUseTimeline, *m_pWind;
    QDoubleSpinBox *m_pLength, *m_pFps, *m_pFrames;
    QCheckBox* m_pTurntable;
    QDoubleSpinBox* m_pRotations;
    QPushButton* m_pAddImage;
    QDialogButtonBox* m_pButtonBox;
};

// An image entry's controls.
struct SEntryForm
{
    // The entry pointer is dereferenced at once and must not be null. The pointers found here
    // belong to that entry, so a test that deletes entries reads them again through Images()
    // instead of keeping an old form.
    explicit SEntryForm(const QWidget* p)
        : m_pDelete(Child<QToolButton>(*p, "m_pDelete")), m_pName(Child<QGroupBox>(*p, "m_pName")),
          m_pSuffix(Child<QLineEdit>(*p, "m_pSuffix")), m_pRGB(Child<QComboBox>(*p, "m_pRGB")),
          m_pAlpha(Child<QComboBox>(*p, "m_pAlpha")),
          m_pBackgroundRGB(Child<CColorButton>(*p, "m_pBackgroundRGB")),
          m_pBackgroundAlpha(Child<CColorButton>(*p, "m_pBackgroundAlpha"))
    {
    }
    QToolButton* m_pDelete;
    QGroupBox* m_pName;
    QLineEdit* m_pSuffix;
    QComboBox *m_pRGB, *m_pAlpha;
    CColorButton *m_pBackgroundRGB, *m_pBackgroundAlpha;
};

// A window of a given size and timeline that draws nothing.
class CStandInDraw : public CRenderModeImageDraw
{
public:
    CTreeModel& GetModel() override { return *static_cast<CTreeModel*>(nullptr); }
    // With no context to make current, the tests that press OK or ask for a thumbnail run the
    // dialog's own logic and stop short of drawing.
    bool MakeCurrent() override { return false; }
    void RenderScreenshot(unsigned int, unsigned int, bool, bool, const std::string&, bool, const OrlVec4&,
                          QOpenGLFramebufferObject*) override
    {
    }
    void GetWindowSize(int& nWidth, int& nHeight, bool /*bSafeFrame*/) override
    {
        nWidth = m_nWidth;
        nHeight = m_nHeight;
    }
    // The half-transparent alpha is deliberate input: a new entry must show this colour with alpha
    // 255, so a dialog that passed the alpha through would be noticed.
    OrlVec4 GetClearColor() override { return OrlVec4(0.5f, 0.25f, 0.0f, 0.5f); }
    // The extra dot shows that only the last extension is replaced: the proposed file name must be
    // "oak.v2.png", not "oak.png".
    std::string GetDocumentFileName() override { return "/trees/oak.v2.dvm"; }
    void GetTimelineStartEnd(int& nStart, int& nEnd) override
    {
        nStart = m_nStart;
        nEnd = m_nEnd;
    }

    // Tests change these public fields before a show to play another window size or timeline. The
    // default timeline of 300 frames equals the form's default 10 s at 30 frames per second.
    int m_nWidth = 1000, m_nHeight = 600;
    int m_nStart = 0, m_nEnd = 300;
};

// An installation whose render-mode folder holds the named files (none: no folder at all).
class RenderModeImageDialogTest : public testing::Test
{
protected:
    // Stored settings and logged messages outlive a single test, so both are emptied before the
    // modes are installed. The dialog is a fixture member and thus already constructed when this
    // runs, which means it has to read the mode folder later. The eight files are "Standard" plus
    // the seven modes the material preset asks for. Leading underscores do not show in the listed
    // names, and a subfolder becomes a prefix: "_Material/____Color.fx" is listed as "Material /
    // Color".
    void SetUp() override
    {
        QSettings().clear();
        dvtest::SysApp().Clear();
        Install({"_____Standard.fx", "___AO.fx", "_Material/____Color.fx", "_Material/____Opacity.fx",
                 "_Material/___Normal.fx", "_Material/___Gloss.fx", "_Material/__Subsurface.fx",
                 "_Material/__Subsurface_Amount.fx"});
    }
    // The executable path still points into this test's own directory and the settings may hold a
    // saved preset, so both are reset before another test starts.
    void TearDown() override
    {
        dvtest::SysApp().SetExePath(std::string());
        QSettings().clear();
    }

    // Builds "bin" and "render_modes" side by side and names "bin" as the executable's folder,
    // from which the dialog finds the modes. A test may call it again after SetUp: the new
    // directory then replaces the first one whole, so the modes of the two calls never mix.
    void Install(const std::vector<std::string>& vFiles)
    {
        m_pDir = std::make_unique<dvtest::TempDir>();
        QDir().mkpath(QString::fromStdString(m_pDir->File("bin")));
        for (const std::string& strFile : vFiles)
        {
            // The parent folder is made before the file is written. For "_Material/____Color.fx"
            // that is render_modes/_Material, for "___AO.fx" render_modes itself.
            QDir().mkpath(
                QFileInfo(QString::fromStdString(m_pDir->File("render_modes/" + strFile))).absolutePath());
            m_pDir->WriteFile("render_modes/" + strFile, "// mode\n");
        }
        dvtest::SysApp().SetExePath(m_pDir->File("bin"));
    }

    // Shows the dialog for the preset and runs fnAction on it while it is up, then cancels it.
    void ShowAnd(CRenderModeImageDialog::EPreset ePreset, const std::function<void()>& fnAction)
    {
        // The driver has to exist before Show, because it is what acts on the dialog and closes it
        // while the show is running.
        dvtest::ModalDialogDriver<CRenderModeImageDialog> cDriver(
            [&](CRenderModeImageDialog& cDialog)
            {
                fnAction();
                // An action may already have closed the dialog with OK. It must therefore note
                // isVisible() itself, since after this call the dialog is closed either way.
                cDialog.reject();
            });
        m_cDialog.Show(&m_cDraw, ePreset);
        // Without this check an action that never ran would leave the captured variables at their
        // initial values. A failed ASSERT returns only from this helper, so the calling test still
        // goes on to its own expectations.
        ASSERT_TRUE(cDriver.Acted());
    }

    // The spin boxes hold doubles, but the width is set to show no decimals, so the cast is not
    // expected to cut anything off.
    QSize Size() { return QSize(int(Form().m_pWidth->value()), int(Form().m_pHeight->value())); }
    SDialogForm Form() const { return SDialogForm(m_cDialog); }

    // Reads the text from the entries' widgets in list order at the moment of the call, so a test
    // must call it again after each change to the list.
    std::vector<QString> Suffixes() const
    {
        std::vector<QString> v;
        for (CRenderModeImage* pImage : m_cDialog.Images())
            v.push_back(SEntryForm(pImage).m_pSuffix->text());
        return v;
    }
    std::vector<QString> Titles() const
    {
        std::vector<QString> v;
        for (CRenderModeImage* pImage : m_cDialog.Images())
            v.push_back(SEntryForm(pImage).m_pName->title());
        return v;
    }

    std::unique_ptr<dvtest::TempDir> m_pDir;
    CStandInDraw m_cDraw;
    CRenderModeImageDialog m_cDialog;
};

// Counts only the warnings logged under the dialog's name. Messages pile up from SetUp on, so the
// number covers every show the test has made so far, not just the last one.
int WarningsOf(const std::vector<std::string>& vMessages)
{
    int n = 0;
    for (const std::string& strLine : vMessages)
        n += strLine.find("<warning> CRenderModeImageDialog") != std::string::npos ? 1 : 0;
    return n;
}
} // namespace

// The first block reads the form before any show, so it sees the constructor's state. The rest
// checks what the sequence preset makes of it.
TEST_F(RenderModeImageDialogTest, TheFormHasItsDefaultsAndTheTitleFollowsThePreset)
{
    EXPECT_EQ(m_cDialog.windowTitle(), "Render Images");
    EXPECT_TRUE(Form().m_pAspectRatio->isChecked());
    EXPECT_EQ(Form().m_pWidth->decimals(), 0);
    EXPECT_EQ(Form().m_pWidth->minimum(), 8.0);
    EXPECT_TRUE(Form().m_pMultisampling->isChecked());
    EXPECT_FALSE(Form().m_pOverrideBackground->isChecked());
    EXPECT_FALSE(Form().m_pSequence->isChecked());
    EXPECT_TRUE(Form().m_pWind->isChecked());
    EXPECT_EQ(Form().m_pLength->value(), 10.0);
    EXPECT_EQ(Form().m_pFps->value(), 30.0);
    // The frame count results from other fields, so the user can't type it.
    EXPECT_FALSE(Form().m_pFrames->isEnabled());
    EXPECT_TRUE(Form().m_pFrames->isReadOnly());
    EXPECT_FALSE(Form().m_pRotations->isEnabled());

    QString strTitle;
    bool bRotationsWithTurntable = false;
    ShowAnd(CRenderModeImageDialog::PRESET_SEQUENCE,
            [&]()
            {
                strTitle = m_cDialog.windowTitle();
                dvtest::ClickIndicator(Form().m_pTurntable);
                bRotationsWithTurntable = Form().m_pRotations->isEnabled();
                // The second click turns the turntable off again, so the check after the show also
                // proves that the rotations field is disabled on the way back and not merely from
                // the start.
                dvtest::ClickIndicator(Form().m_pTurntable);
            });
    EXPECT_TRUE(bRotationsWithTurntable);
    EXPECT_EQ(strTitle, "Export Image Sequence");
    // The first show resets to the preset: one image, a sequence with wind, the turntable off.
    EXPECT_TRUE(Form().m_pSequence->isChecked());
    EXPECT_TRUE(Form().m_pWind->isChecked());
    EXPECT_FALSE(Form().m_pRotations->isEnabled());
    EXPECT_EQ(m_cDialog.Images().size(), 1u);
}

TEST_F(RenderModeImageDialogTest, TheFirstShowTakesTheViewSizeCappedAndForMaterialsInPowersOfTwo)
{
    // For a tree image the longer side is capped at 4096 and the other scaled along: 8192 x 4096
    // halves to 4096 x 2048, and 1000 x 9000 gives 1000 * 4096 / 9000 = 455.1, so 455. The
    // material case turns 1000 x 600 into 1024 x 1024, so 600 does not drop to the nearer power,
    // 512.
    const struct
    {
        CRenderModeImageDialog::EPreset m_ePreset;
        int m_nViewWidth, m_nViewHeight;
        QSize m_cSize;
    } asCases[] = {
        {CRenderModeImageDialog::PRESET_MATERIAL, 1000, 600, QSize(1024, 1024)},
        {CRenderModeImageDialog::PRESET_TREE_IMAGE, 1000, 600, QSize(1000, 600)},
        {CRenderModeImageDialog::PRESET_TREE_IMAGE, 8192, 4096, QSize(4096, 2048)},
        {CRenderModeImageDialog::PRESET_TREE_IMAGE, 1000, 9000, QSize(455, 4096)},
    };
    for (const auto& c : asCases)
    {
        // Each case needs a dialog that was never shown, as one shown before may keep its earlier
        // size. ShowAnd can't serve here because it is tied to the fixture's own dialog.
        CRenderModeImageDialog cDialog;
        m_cDraw.m_nWidth = c.m_nViewWidth;
        m_cDraw.m_nHeight = c.m_nViewHeight;
        QSize cSize;
        dvtest::ModalDialogDriver<CRenderModeImageDialog> cDriver(
            [&](CRenderModeImageDialog& cShown)
            {
                cSize = QSize(int(SDialogForm(cShown).m_pWidth->value()),
                              int(SDialogForm(cShown).m_pHeight->value()));
                cShown.reject();
            });
        cDialog.Show(&m_cDraw, c.m_ePreset);
        EXPECT_EQ(cSize, c.m_cSize) << c.m_nViewWidth << " x " << c.m_nViewHeight;
    }
}

TEST_F(RenderModeImageDialogTest, TheAspectLockCouplesTypedSizesWithinTheCap)
{
    // At 16:9, a width of 800 gives a height of 450. A height of 3000 would need a width of 5333,
    // beyond the cap, so the width stops at 4096 and the typed height is itself pulled down to
    // 4096 * 9 / 16 = 2304.
    m_cDraw.m_nWidth = 1600;
    m_cDraw.m_nHeight = 900;
    QSize cAfterWidth, cAfterHeight, cLater;
    ShowAnd(CRenderModeImageDialog::PRESET_TREE_IMAGE,
            [&]()
            {
                dvtest::TypeOver(Form().m_pWidth, "800");
                cAfterWidth = Size();
                dvtest::TypeOver(Form().m_pHeight, "3000");
                cAfterHeight = Size();
            });
    EXPECT_EQ(cAfterWidth, QSize(800, 450));
    EXPECT_EQ(cAfterHeight, QSize(4096, 2304));

    // A later show keeps the size while the view's aspect agrees, and takes the view's again when not.
    ShowAnd(CRenderModeImageDialog::PRESET_TREE_IMAGE, [&]() { cLater = Size(); });
    EXPECT_EQ(cLater, QSize(4096, 2304));
    // The view is now 900 x 900, a ratio of 1 against the 16:9 of the kept size, so the kept 4096
    // x 2304 is given up for the view's own size.
    m_cDraw.m_nWidth = 900;
    ShowAnd(CRenderModeImageDialog::PRESET_TREE_IMAGE, [&]() { cLater = Size(); });
    EXPECT_EQ(cLater, QSize(900, 900));
}

TEST_F(RenderModeImageDialogTest, FramesFollowTheTimelineAndCoupleLengthAndFrameRate)
{
    // The timeline from 10 to 130 spans 120 frames. Before it is used, frames are length times
    // rate: 2 s * 30 = 60. Once it is used, the count is fixed at 120 and the two fields determine
    // each other: 4 s gives 120 / 4 = 30 frames per second, and a rate of 24 gives 120 / 24 = 5 s.
    m_cDraw.m_nStart = 10;
    m_cDraw.m_nEnd = 130;
    double fFrames = 0, fFpsAfterLength = 0, fLengthAfterFps = 0, fPlainFrames = 0;
    ShowAnd(CRenderModeImageDialog::PRESET_SEQUENCE,
            [&]()
            {
                dvtest::TypeOver(Form().m_pLength, "2");
                fPlainFrames = Form().m_pFrames->value();
                dvtest::ClickIndicator(Form().m_pUseTimeline);
                fFrames = Form().m_pFrames->value();
                dvtest::TypeOver(Form().m_pLength, "4");
                fFpsAfterLength = Form().m_pFps->value();
                dvtest::TypeOver(Form().m_pFps, "24");
                fLengthAfterFps = Form().m_pLength->value();
            });
    EXPECT_EQ(fPlainFrames, 60.0);
    EXPECT_EQ(fFrames, 120.0);
    EXPECT_EQ(fFpsAfterLength, 30.0);
    EXPECT_EQ(fLengthAfterFps, 5.0);
}

TEST_F(RenderModeImageDialogTest, AddedImagesTakeTheSmallestFreeNumberAndDeletingRenumbersTheTitles)
{
    std::vector<QString> vAdded, vAfterDelete, vTitles, vNext;
    ShowAnd(CRenderModeImageDialog::PRESET_TREE_IMAGE,
            [&]()
            {
                // The preset's own entry is removed first, so the numbering is seen starting from
                // an empty list.
                QTest::mouseClick(SEntryForm(m_cDialog.Images()[0]).m_pDelete, Qt::LeftButton);
                for (int i = 0; i < 3; ++i)
                    QTest::mouseClick(Form().m_pAddImage, Qt::LeftButton);
                vAdded = Suffixes();
                QTest::mouseClick(SEntryForm(m_cDialog.Images()[1]).m_pDelete, Qt::LeftButton);
                vAfterDelete = Suffixes();
                vTitles = Titles();
                QTest::mouseClick(Form().m_pAddImage, Qt::LeftButton);
                vNext = Suffixes();
            });
    // Number 1 is written as an empty suffix. Deleting the middle entry leaves the suffixes "" and
    // "3" untouched while the titles, which count positions, become "1" and "2". The next entry
    // goes to the end of the list but takes the freed "2", so suffix and title need not agree.
    EXPECT_EQ(vAdded, (std::vector<QString>{"", "2", "3"}));
    EXPECT_EQ(vAfterDelete, (std::vector<QString>{"", "3"}));
    EXPECT_EQ(vTitles, (std::vector<QString>{"1", "2"}));
    EXPECT_EQ(vNext, (std::vector<QString>{"", "3", "2"}));
    // A new entry lists every mode, the first chosen, no alpha, the view's clear colour made opaque.
    const SEntryForm cNew(m_cDialog.Images().back());
    EXPECT_EQ(cNew.m_pRGB->currentText(), "Standard");
    EXPECT_EQ(cNew.m_pAlpha->currentText(), "None");
    // The alpha combo has one more line than the RGB combo, for "None".
    EXPECT_EQ(cNew.m_pAlpha->count(), cNew.m_pRGB->count() + 1);
    EXPECT_EQ(cNew.m_pBackgroundRGB->GetColor().rgba(), qRgba(128, 64, 0, 255));
    EXPECT_EQ(cNew.m_pBackgroundAlpha->GetColor().rgba(), qRgba(0, 0, 0, 255));
}

TEST_F(RenderModeImageDialogTest, TheAlphaBackgroundShowsThePickedColourAsGreyAndTheRgbOneAsPicked)
{
    QColor cAlpha, cRgb;
    ShowAnd(CRenderModeImageDialog::PRESET_TREE_IMAGE,
            [&]()
            {
                const SEntryForm cEntry(m_cDialog.Images()[0]);
                // Both buttons share one colour dialog, and the picked colour goes to the button
                // clicked last. The click must therefore come before SetColor, and the dialog is
                // hidden before the other button takes its turn.
                QTest::mouseClick(cEntry.m_pBackgroundAlpha, Qt::LeftButton);
                m_cDialog.ColorDialog()->SetColor(QColor(255, 0, 0));
                cAlpha = cEntry.m_pBackgroundAlpha->GetColor();
                m_cDialog.ColorDialog()->hide();
                QTest::mouseClick(cEntry.m_pBackgroundRGB, Qt::LeftButton);
                m_cDialog.ColorDialog()->SetColor(QColor(255, 0, 0));
                cRgb = cEntry.m_pBackgroundRGB->GetColor();
                m_cDialog.ColorDialog()->hide();
            });
    // Pure red becomes 76, which fits the usual luma weight of red: 0.299 * 255 = 76.2. A plain
    // average of the channels would give 85.
    EXPECT_EQ(cAlpha.rgba(), qRgba(76, 76, 76, 255));
    EXPECT_EQ(cRgb.rgba(), qRgba(255, 0, 0, 255));
}

TEST_F(RenderModeImageDialogTest, TheMaterialPresetListsItsSevenMapsAndTheSettingsRecordNamesTheirFiles)
{
    // Nothing is done during the show: the preset's values stay in the form after the cancel and
    // are read from there.
    ShowAnd(CRenderModeImageDialog::PRESET_MATERIAL, []() {});
    EXPECT_EQ(m_cDialog.windowTitle(), "Export Material");
    EXPECT_FALSE(Form().m_pAspectRatio->isChecked());
    EXPECT_TRUE(Form().m_pStreak->isChecked());
    EXPECT_TRUE(Form().m_pOverrideBackground->isChecked());
    EXPECT_FALSE(Form().m_pShadows->isChecked());
    EXPECT_FALSE(Form().m_pGround->isChecked());
    EXPECT_EQ(Suffixes(), (std::vector<QString>{"", "Opacity", "Normal", "Gloss", "AO", "Subsurface",
                                                "SubsurfaceAmount"}));
    // The request names modes by their file path relative to the mode folder, not by the text in
    // the combo. AO lies directly in that folder, the other six under _Material.
    const SRenderModeImageSettings s = m_cDialog.Settings();
    ASSERT_EQ(s.m_vImages.size(), 7u);
    const char* const c_aszModes[] = {"_Material/____Color.fx",
                                      "_Material/____Opacity.fx",
                                      "_Material/___Normal.fx",
                                      "_Material/___Gloss.fx",
                                      "___AO.fx",
                                      "_Material/__Subsurface.fx",
                                      "_Material/__Subsurface_Amount.fx"};
    for (std::size_t i = 0; i < 7; ++i)
    {
        EXPECT_EQ(s.m_vImages[i].m_strRgbMode, c_aszModes[i]);
        EXPECT_TRUE(s.m_vImages[i].m_strAlphaMode.empty());
    }
    // The colour has passed through the button's 8-bit channels, so 0.25 comes back as 64 / 255 =
    // 0.25098. The tolerance is tight enough to tell the two apart.
    EXPECT_NEAR(s.m_vImages[0].m_vecBackgroundRgb.y, 64.0f / 255.0f, 1e-6f);
    EXPECT_EQ(s.m_nWidth, 1024);
    // With a complete folder the preset must not warn, which makes the single warning of the next
    // test attributable to the missing file.
    EXPECT_EQ(WarningsOf(dvtest::SysApp().Messages()), 0);
}

TEST_F(RenderModeImageDialogTest, AMissingPresetModeIsToldOnceAndStoredUnderItsNameUntilItIsBack)
{
    // The same set as in SetUp but without Gloss, which is the preset's fourth map and so sits at
    // index 3.
    Install({"_____Standard.fx", "___AO.fx", "_Material/____Color.fx", "_Material/____Opacity.fx",
             "_Material/___Normal.fx", "_Material/__Subsurface.fx", "_Material/__Subsurface_Amount.fx"});
    ShowAnd(CRenderModeImageDialog::PRESET_MATERIAL, []() {});
    EXPECT_EQ(WarningsOf(dvtest::SysApp().Messages()), 1);
    // The entry stays in the list with nothing chosen. It does not fall back to the first mode,
    // which would quietly render the wrong map.
    EXPECT_EQ(SEntryForm(m_cDialog.Images()[3]).m_pRGB->currentIndex(), -1);
    // The entry without a mode is left out of the request.
    EXPECT_EQ(m_cDialog.Settings().m_vImages.size(), 6u);
    m_cDialog.Save(QStringLiteral("Material"));
    // QSettings numbers array elements from 1 in its keys, so the entry at index 3 is stored under
    // 4. The stored value is the listed name, not the file path.
    EXPECT_EQ(QSettings().value("ExportImage_Material/Images/4/RGB").toString(), "Material / Gloss");
}

TEST_F(RenderModeImageDialogTest, SavedSettingsComeBackAndAStoredListReplacesTheEntries)
{
    // The sequence preset, whose frame fields are enabled.
    ShowAnd(CRenderModeImageDialog::PRESET_SEQUENCE,
            [&]()
            {
                QTest::mouseClick(Form().m_pAddImage, Qt::LeftButton);
                const SEntryForm cSecond(m_cDialog.Images()[1]);
                // Modes are picked by their listed text, so the test doesn't depend on their
                // order. A wrong text would give -1 and clear the choice.
                cSecond.m_pRGB->setCurrentIndex(cSecond.m_pRGB->findText("Material / Color"));
                cSecond.m_pAlpha->setCurrentIndex(cSecond.m_pAlpha->findText("Material / Opacity"));
                cSecond.m_pBackgroundRGB->SetColor(QColor(10, 20, 30));
                dvtest::ClickIndicator(Form().m_pShadows);
                dvtest::TypeOver(Form().m_pFps, "25");
            });
    // The name passed to Save only selects the settings group, so the state made under the
    // sequence preset can be stored as "TreeImage".
    m_cDialog.Save(QStringLiteral("TreeImage"));

    CRenderModeImageDialog cOther;
    // This dialog is never shown, so its mode list has to be filled by hand before entries are
    // added and stored names are looked up.
    cOther.FillRenderModes();
    // Starting with more entries than are stored shows that Load replaces the list: appending
    // would leave seven, and overwriting in place would leave five.
    for (int i = 0; i < 5; ++i)
        cOther.AddImage();
    cOther.Load(QStringLiteral("TreeImage"));
    ASSERT_EQ(cOther.Images().size(), 2u);
    const SEntryForm cSecond(cOther.Images()[1]);
    EXPECT_EQ(cSecond.m_pSuffix->text(), "2");
    EXPECT_EQ(cSecond.m_pRGB->currentText(), "Material / Color");
    EXPECT_EQ(cSecond.m_pAlpha->currentText(), "Material / Opacity");
    EXPECT_EQ(cSecond.m_pBackgroundRGB->GetColor().rgba(), qRgba(10, 20, 30, 255));
    EXPECT_FALSE(SDialogForm(cOther).m_pShadows->isChecked());
    EXPECT_EQ(SDialogForm(cOther).m_pFps->value(), 25.0);
    // The 250 frames follow from the loaded fields: 10 s at 25 frames per second.
    EXPECT_EQ(SDialogForm(cOther).m_pFrames->value(), 250.0);
    const SRenderModeImageSettings s = cOther.Settings();
    ASSERT_EQ(s.m_vImages.size(), 2u);
    EXPECT_EQ(s.m_vImages[1].m_strAlphaMode, "_Material/____Opacity.fx");
    EXPECT_EQ(s.m_vImages[1].m_strSuffix, "2");
}

TEST_F(RenderModeImageDialogTest, BadStoredValuesAreToldOneLineEachAndLeaveTheControlsUsable)
{
    {
        // The inner block closes the group and destroys this settings object before the dialog
        // reads the values.
        QSettings cSettings;
        cSettings.beginGroup("ExportImage_TreeImage");
        cSettings.setValue("Shadows", "perhaps");
        cSettings.setValue("Fps", "fast");
        // This is a valid number but out of range. It is refused and not clamped, so the field is
        // expected to keep its default of 10.
        cSettings.setValue("Length", 1e9);
        cSettings.setValue("Rotations", -3);
        cSettings.setValue("NoSuchKey", 12);
        cSettings.beginWriteArray("Images", 2);
        cSettings.setArrayIndex(0);
        cSettings.setValue("RGB", "No such mode");
        cSettings.setValue("Alpha", "Neither");
        cSettings.setValue("BackgroundRGB", "red");
        cSettings.setArrayIndex(1);
        // A stored mode that looks like a path gets no special treatment: it is simply not a
        // listed mode and ends at "Standard", like the unknown name in the first entry.
        cSettings.setValue("RGB", "../../outside");
        cSettings.endArray();
        cSettings.endGroup();
    }
    ShowAnd(CRenderModeImageDialog::PRESET_TREE_IMAGE, []() {});
    // Shadows, Fps, Length, Rotations, a colour and two missing modes.
    EXPECT_EQ(WarningsOf(dvtest::SysApp().Messages()), 7);
    EXPECT_TRUE(Form().m_pShadows->isChecked());
    EXPECT_EQ(Form().m_pFps->value(), 30.0);
    EXPECT_EQ(Form().m_pLength->value(), 10.0);
    EXPECT_EQ(Form().m_pRotations->value(), 1.0);
    ASSERT_EQ(m_cDialog.Images().size(), 2u);
    // An unknown stored mode falls back to the first listed one, unlike a mode missing for a
    // preset, which leaves the combo without a choice.
    for (CRenderModeImage* pImage : m_cDialog.Images())
    {
        EXPECT_EQ(SEntryForm(pImage).m_pRGB->currentText(), "Standard");
        EXPECT_EQ(SEntryForm(pImage).m_pAlpha->currentText(), "None");
    }
}

TEST_F(RenderModeImageDialogTest, WithoutARenderModeFolderTheCombosAreEmptyAndOkRendersNothing)
{
    Install({});
    bool bAsked = false;
    // Takes the place of the file dialog, so that OK can run without waiting for a user, and notes
    // whether a name was asked for at all.
    m_cDialog.SetFileNameAsker(
        [&](QWidget*, const QString&, const QString&, const QString&, const QString&)
        {
            bAsked = true;
            return QString::fromStdString(m_pDir->File("tree.png"));
        });
    bool bStillOpen = false;
    ShowAnd(CRenderModeImageDialog::PRESET_TREE_IMAGE,
            [&]()
            {
                QTest::mouseClick(Form().m_pButtonBox->button(QDialogButtonBox::Ok), Qt::LeftButton);
                bStillOpen = m_cDialog.isVisible();
            });
    // The entry exists although it has no mode to offer, and its alpha combo still holds "None".
    // That entry is enough for OK to ask for a name and close the dialog, even though the request
    // has no image and no file appears.
    ASSERT_EQ(m_cDialog.Images().size(), 1u);
    EXPECT_EQ(SEntryForm(m_cDialog.Images()[0]).m_pRGB->count(), 0);
    EXPECT_EQ(SEntryForm(m_cDialog.Images()[0]).m_pAlpha->count(), 1);
    EXPECT_TRUE(m_cDialog.Settings().m_vImages.empty());
    EXPECT_TRUE(bAsked);
    EXPECT_FALSE(QFileInfo::exists(QString::fromStdString(m_pDir->File("tree.png"))));
    EXPECT_FALSE(bStillOpen);

    // Without an entry OK asks nothing and keeps the dialog open.
    bAsked = false;
    ShowAnd(CRenderModeImageDialog::PRESET_TREE_IMAGE,
            [&]()
            {
                // Deleting the only entry makes the list itself empty, which OK treats differently
                // from an entry without a mode.
                QTest::mouseClick(SEntryForm(m_cDialog.Images()[0]).m_pDelete, Qt::LeftButton);
                QTest::mouseClick(Form().m_pButtonBox->button(QDialogButtonBox::Ok), Qt::LeftButton);
                bStillOpen = m_cDialog.isVisible();
            });
    EXPECT_FALSE(bAsked);
    EXPECT_TRUE(bStillOpen);
}

TEST_F(RenderModeImageDialogTest, OkProposesTheDocumentsNameAsPngAndACancelledNameKeepsTheDialogOpen)
{
    QString strProposed, strSelected;
    m_cDialog.SetFileNameAsker(
        [&](QWidget* pParent, const QString&, const QString&, const QString& strName,
            const QString& strFilter)
        {
            EXPECT_EQ(pParent, &m_cDialog);
            strProposed = strName;
            strSelected = strFilter;
            // An empty name is what the dialog gets when the user cancels the file choice.
            return QString();
        });
    bool bStillOpen = false;
    ShowAnd(CRenderModeImageDialog::PRESET_TREE_IMAGE,
            [&]()
            {
                QTest::mouseClick(Form().m_pButtonBox->button(QDialogButtonBox::Ok), Qt::LeftButton);
                bStillOpen = m_cDialog.isVisible();
            });
    EXPECT_EQ(strProposed, "oak.v2.png");
    EXPECT_EQ(strSelected, "Portable Network Graphics (*.png)");
    EXPECT_TRUE(bStillOpen);
    // Neither the cancelled name nor the cancelled dialog may store the preset's settings.
    EXPECT_FALSE(QSettings().childGroups().contains("ExportImage_TreeImage"));
}

TEST_F(RenderModeImageDialogTest, AThumbnailWithoutADrawingContextIsEmptyAndSaysSo)
{
    EXPECT_TRUE(CRenderModeImageDialog::RenderThumbnail(m_cDraw).isEmpty());
    const std::vector<std::string> vMessages = dvtest::SysApp().Messages();
    // This has to be an ASSERT: one counted warning also guarantees that the vector read through
    // back() below is not empty.
    ASSERT_EQ(WarningsOf(vMessages), 1);
    EXPECT_NE(vMessages.back().find("without a thumbnail"), std::string::npos);
}

TEST_F(RenderModeImageDialogTest, AModeAddedToTheFolderBetweenShowsDoesNotShiftAnEntrysMode)
{
    ShowAnd(CRenderModeImageDialog::PRESET_TREE_IMAGE,
            [&]()
            {
                const SEntryForm cEntry(m_cDialog.Images()[0]);
                cEntry.m_pRGB->setCurrentIndex(cEntry.m_pRGB->findText("Material / Color"));
            });
    // Listed before the Material folder, the new mode moves every later mode one place on.
    m_pDir->WriteFile("render_modes/____Aaa.fx", "// mode\n");
    ShowAnd(CRenderModeImageDialog::PRESET_TREE_IMAGE, []() {});
    // Confirms that the new mode really landed ahead of the chosen one. If it were listed last, no
    // index would shift and the final check would prove nothing. An entry that kept its old index
    // would now request the mode listed just before Color.
    ASSERT_EQ(m_cDialog.RenderModeNames().indexOf("Aaa"), 1);
    const SRenderModeImageSettings s = m_cDialog.Settings();
    ASSERT_EQ(s.m_vImages.size(), 1u);
    EXPECT_EQ(s.m_vImages[0].m_strRgbMode, "_Material/____Color.fx");
}

TEST_F(RenderModeImageDialogTest, ASceneCameraSizesOneShowAndItsRequestThenTheSizeFieldsServeAgain)
{
    CSceneCamera cCamera(nullptr);
    cCamera.GetProperty("Render:Resolution")->SetAsDouble(5); // "Custom"
    cCamera.GetProperty("Render:Width")->SetAsDouble(640);
    cCamera.GetProperty("Render:Height")->SetAsDouble(200);
    cCamera.InvokeCalculate();

    // Asked for a file, the camera's request is rendered (without a context here, nothing is drawn).
    m_cDialog.SetFileNameAsker([](QWidget*, const QString&, const QString&, const QString&, const QString&)
                               { return QStringLiteral("/nowhere/tree.png"); });
    m_cDialog.SetSceneCamera(&cCamera);
    QSize cShown;
    // These start at the opposite of the expected values, so they can't pass unless the driver has
    // set them.
    bool bAspectEnabled = true, bAspectChecked = true, bSizeEnabled = true;
    SRenderModeImageSettings sRequest;
    bool bClosedByOk = false;
    dvtest::ModalDialogDriver<CRenderModeImageDialog> cDriver(
        [&](CRenderModeImageDialog& cDialog)
        {
            cShown = Size();
            bAspectEnabled = Form().m_pAspectRatio->isEnabled();
            bAspectChecked = Form().m_pAspectRatio->isChecked();
            bSizeEnabled = Form().m_pWidth->isEnabled() || Form().m_pHeight->isEnabled();
            // The request is taken while the dialog is up, because the camera is dropped by the
            // time the show is over.
            sRequest = cDialog.Settings();
            QTest::mouseClick(Form().m_pButtonBox->button(QDialogButtonBox::Ok), Qt::LeftButton);
            bClosedByOk = !cDialog.isVisible();
            // If OK did not close the dialog, it is cancelled here so that Show can return and the
            // test can report the failure.
            if (!bClosedByOk)
                cDialog.reject();
        });
    m_cDialog.Show(&m_cDraw, CRenderModeImageDialog::PRESET_TREE_IMAGE);
    ASSERT_TRUE(cDriver.Acted());
    EXPECT_EQ(cShown, QSize(640, 200));
    EXPECT_FALSE(bAspectEnabled);
    EXPECT_FALSE(bAspectChecked);
    EXPECT_FALSE(bSizeEnabled);
    EXPECT_TRUE(sRequest.m_bCameraSize);
    EXPECT_EQ(sRequest.m_nCameraWidth, 640);
    EXPECT_EQ(sRequest.m_nCameraHeight, 200);
    EXPECT_TRUE(bClosedByOk);
    // The dialog only borrows the camera for one show and must not hold the pointer afterwards.
    EXPECT_EQ(m_cDialog.GetSceneCamera(), nullptr);

    // The next show without a camera gives the size back to the user and the request to the fields.
    bool bEnabledAgain = false;
    SRenderModeImageSettings sLater;
    ShowAnd(CRenderModeImageDialog::PRESET_TREE_IMAGE,
            [&]()
            {
                bEnabledAgain = Form().m_pAspectRatio->isEnabled() && Form().m_pWidth->isEnabled() &&
                                Form().m_pHeight->isEnabled();
                dvtest::TypeOver(Form().m_pWidth, "300");
                sLater = m_cDialog.Settings();
            });
    EXPECT_TRUE(bEnabledAgain);
    EXPECT_FALSE(sLater.m_bCameraSize);
    EXPECT_EQ(sLater.m_nWidth, 300);
    // The height stays at the 200 left by the camera's show, because the aspect lock is enabled
    // again but still unchecked. With the lock on, a width of 300 would have pulled it to about
    // 94.
    EXPECT_EQ(sLater.m_nHeight, 200);

    // A camera given to a show that is cancelled does not reach the next one.
    m_cDialog.SetSceneCamera(&cCamera);
    ShowAnd(CRenderModeImageDialog::PRESET_TREE_IMAGE, []() {});
    EXPECT_EQ(m_cDialog.GetSceneCamera(), nullptr);
}
