// The add-template popup: the groups read from a templates folder (labels, order, descriptions and
// pictures, a missing folder, unreadable pictures, a huge description), the buttons it lays out, and a
// click handing the template's absolute path to the adder.

#include "ui/dialogs/CAddTemplateDialog.h"

#include "tests/support/TempDir.h"
#include "tests/support/TestSysApp.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QToolButton>

#include <string>
#include <vector>

namespace
{
using TGroups = std::vector<CAddTemplateDialog::STemplateGroup>;

// The popup keeps the groups it has read in the static m_aGroups, which outlives any one dialog
// and is shared by all tests in the process. The fixture empties it before and after a test;
// otherwise a popup would offer the templates of an earlier test's temporary folder.
class AddTemplateDialog : public testing::Test
{
protected:
    void SetUp() override
    {
        // A red default picture, told apart from the templates' own green ones.
        QImage cRed(8, 8, QImage::Format_ARGB32);
        cRed.fill(Qt::red);
        m_cDefault = QIcon(QPixmap::fromImage(cRed));
        CAddTemplateDialog::m_aGroups.clear();
    }
    void TearDown() override { CAddTemplateDialog::m_aGroups.clear(); }

    // The popup tests set the executable's path to a "bin" folder beside this one, and that is how
    // the popup comes to find these files.
    QString Folder() const { return QString::fromStdString(m_cDir.Path()) + "/templates"; }
    // Missing parent folders are made first, so a name such as "_Leaves/Maple_Leaf.dvt" also
    // creates its group. A failed ASSERT here leaves this helper but not the calling test, which
    // goes on without the file.
    void Write(const QString& strName, const QByteArray& aBytes)
    {
        const QString strPath = Folder() + "/" + strName;
        ASSERT_TRUE(QDir().mkpath(QFileInfo(strPath).absolutePath()));
        QFile cFile(strPath);
        ASSERT_TRUE(cFile.open(QIODevice::WriteOnly));
        cFile.write(aBytes);
    }
    // The image format is taken from the name's suffix, so the name needs one that Qt can write,
    // such as ".png".
    void WritePicture(const QString& strName)
    {
        QImage cGreen(8, 8, QImage::Format_ARGB32);
        cGreen.fill(Qt::green);
        ASSERT_TRUE(QDir().mkpath(QFileInfo(Folder() + "/" + strName).absolutePath()));
        ASSERT_TRUE(cGreen.save(Folder() + "/" + strName));
    }
    // The test pictures are 8 x 8 pixels of a single colour, so the pixel at (4, 4) stands for the
    // whole icon.
    static QRgb Colour(const QIcon& cIcon) { return cIcon.pixmap(8, 8).toImage().pixel(4, 4); }

    dvtest::TempDir m_cDir;
    QIcon m_cDefault;
};

TEST_F(AddTemplateDialog, TemplatesAreGroupedByFolderLabelledAndOrderedIgnoringCase)
{
    Write("__Oak_Branch.dvt", "t");
    Write("birch.dvt", "t");
    // The upper-case suffix still counts as a template: "Ash" is among the expected labels.
    Write("Ash.DVT", "t");
    Write("___.dvt", "t");
    Write("notes.txt", "not a template");
    Write("_Leaves/Maple_Leaf.dvt", "t");
    Write("_Leaves/deeper/Hidden.dvt", "t");
    Write("bark/Rough.dvt", "t");

    const TGroups vGroups = CAddTemplateDialog::ReadTemplates(Folder(), m_cDefault);
    // The folder's own templates form the unnamed first group, followed by "_Leaves" and "bark".
    // notes.txt adds no entry, and the file in "deeper" makes no fourth group.
    ASSERT_EQ(3u, vGroups.size());
    EXPECT_EQ("", vGroups[0].m_strName);
    std::vector<std::string> vLabels;
    for (const auto& sTemplate : vGroups[0].m_aTemplates)
        vLabels.push_back(sTemplate.m_strLabel);
    // Leading underscores sort first by name; the label drops them, the rest become spaces.
    EXPECT_EQ((std::vector<std::string>{"", "Oak Branch", "Ash", "birch"}), vLabels);
    // Index 1 is "__Oak_Branch.dvt": it shares two underscores with "___.dvt", whose third one
    // sorts before the "O" when case is ignored. The stored path is absolute and keeps the file's
    // real name, unlike the label.
    EXPECT_EQ((QDir(Folder()).absolutePath() + "/__Oak_Branch.dvt").toStdString(),
              vGroups[0].m_aTemplates[1].m_strFilename);
    // Folder names stay as they are; deeper folders are not read.
    EXPECT_EQ("_Leaves", vGroups[1].m_strName);
    ASSERT_EQ(1u, vGroups[1].m_aTemplates.size());
    EXPECT_EQ("Maple Leaf", vGroups[1].m_aTemplates[0].m_strLabel);
    EXPECT_EQ("bark", vGroups[2].m_strName);
}

TEST_F(AddTemplateDialog, DescriptionsAndPicturesBesideATemplateGiveItsToolTipAndIcon)
{
    Write("Twig.dvt", "t");
    // The Windows line end is there on purpose: the description is expected back with a plain
    // "\n".
    Write("Twig.txt", "A thin twig.\r\nWith buds.");
    WritePicture("Twig.png");
    Write("Plain.dvt", "t");
    Write("Broken.dvt", "t");
    // The picture file exists but cannot be decoded, so the template must fall back to the default
    // icon just as one without a picture does.
    Write("Broken.png", "this is no picture");
    // A description far larger than any tool tip: only its first 64 KiB are read.
    Write("Huge.dvt", "t");
    Write("Huge.txt", QByteArray(3 * 1024 * 1024, 'x'));

    const TGroups vGroups = CAddTemplateDialog::ReadTemplates(Folder(), m_cDefault);
    ASSERT_EQ(1u, vGroups.size());
    const auto& vTemplates = vGroups[0].m_aTemplates;
    // The results come sorted by name, not in the order written: 0 is Broken, 1 Huge, 2 Plain and
    // 3 Twig. The indexes below rely on this.
    ASSERT_EQ(4u, vTemplates.size());
    EXPECT_EQ("Broken", vTemplates[0].m_strLabel);
    EXPECT_EQ(Colour(m_cDefault), Colour(vTemplates[0].m_icon));
    // The file holds 3 MiB of one-byte characters, so the length of the text equals the number of
    // bytes kept.
    EXPECT_EQ(static_cast<std::size_t>(CAddTemplateDialog::c_nMaxDescriptionBytes),
              vTemplates[1].m_strDescription.size());
    EXPECT_EQ("", vTemplates[2].m_strDescription);
    EXPECT_EQ(Colour(m_cDefault), Colour(vTemplates[2].m_icon));
    EXPECT_EQ("A thin twig.\nWith buds.", vTemplates[3].m_strDescription);
    EXPECT_EQ(qRgb(0, 255, 0), Colour(vTemplates[3].m_icon));
}

TEST_F(AddTemplateDialog, AMissingFolderGivesOnlyTheEmptyFirstGroupAndAnEmptyPopup)
{
    const TGroups vGroups = CAddTemplateDialog::ReadTemplates(Folder() + "/none", m_cDefault);
    // Even without a folder there is one group, so code may use the first group without checking
    // for an empty list.
    ASSERT_EQ(1u, vGroups.size());
    EXPECT_TRUE(vGroups[0].m_strName.empty());
    EXPECT_TRUE(vGroups[0].m_aTemplates.empty());

    // An installation without a templates folder: the popup opens with no buttons, and a click on nothing
    // adds nothing.
    dvtest::CInteractiveSysApp cApp;
    ASSERT_TRUE(QDir().mkpath(QString::fromStdString(m_cDir.Path()) + "/bin"));
    cApp.SetExePath(m_cDir.Path() + "/bin");
    CAddTemplateDialog cPopup(nullptr);
    EXPECT_TRUE(cPopup.findChildren<QToolButton*>().isEmpty());
    ASSERT_EQ(1u, CAddTemplateDialog::m_aGroups.size());
    // No button was clicked and no adder is set; the test passes if this call simply returns.
    cPopup.AddTemplate();
}

TEST_F(AddTemplateDialog, ThePopupLaysOutTheInstallationsTemplatesOnceAndAClickHandsOverThePath)
{
    Write("Twig.dvt", "t");
    Write("Twig.txt", "A twig");
    Write("_Leaves/Maple_Leaf.dvt", "t");
    dvtest::CInteractiveSysApp cApp;
    ASSERT_TRUE(QDir().mkpath(QString::fromStdString(m_cDir.Path()) + "/bin"));
    // The path must be set before the popup is made, because the constructor already reads the
    // templates and creates the buttons.
    cApp.SetExePath(m_cDir.Path() + "/bin");

    // Declared outside the block because the adder holds a reference to it and the results are
    // checked after the popup is gone.
    std::vector<std::string> vAdded;
    {
        CAddTemplateDialog cPopup(nullptr);
        cPopup.SetTemplateAdder([&vAdded](const std::string& strPath) { vAdded.push_back(strPath); });
        EXPECT_EQ("Add Geometry", cPopup.windowTitle());
        EXPECT_GE(cPopup.minimumWidth(), 600);
        EXPECT_GE(cPopup.minimumHeight(), 600);
        const QList<QToolButton*> vButtons = cPopup.findChildren<QToolButton*>();
        // The unnamed group's button comes first, so index 0 is Twig and index 1 is Maple Leaf.
        ASSERT_EQ(2, vButtons.size());
        EXPECT_EQ("A twig", vButtons[0]->toolTip());
        bool bHeading = false;
        for (const QLabel* pLabel : cPopup.findChildren<QLabel*>())
            bHeading = bHeading || pLabel->text() == "_Leaves";
        EXPECT_TRUE(bHeading);
        // Clicked in reverse order, so the recorded paths show that a button hands over its own
        // template and that the popup still works after a first click.
        vButtons[1]->click();
        vButtons[0]->click();
    }
    const std::string strFolder = QDir(Folder()).absolutePath().toStdString();
    EXPECT_EQ((std::vector<std::string>{strFolder + "/_Leaves/Maple_Leaf.dvt", strFolder + "/Twig.dvt"}),
              vAdded);

    // A template added while the program runs is not offered until the next run.
    Write("Later.dvt", "t");
    // The first popup is destroyed by now, so the two buttons here come from the static groups and
    // not from a new look at the folder, which holds three templates.
    CAddTemplateDialog cAgain(nullptr);
    EXPECT_EQ(2, cAgain.findChildren<QToolButton*>().size());
}
} // namespace

namespace
{
TEST_F(AddTemplateDialog, ALongNameWrapsUnderItsIconAndTheButtonGrowsToHoldIt)
{
    // The underscores become blanks in the label, which gives the text places to wrap.
    Write("A_rather_long_template_name_that_cannot_stand_on_one_line_under_its_icon.dvt", "t");
    dvtest::CInteractiveSysApp cApp;
    ASSERT_TRUE(QDir().mkpath(QString::fromStdString(m_cDir.Path()) + "/bin"));
    cApp.SetExePath(m_cDir.Path() + "/bin");
    CAddTemplateDialog cPopup(nullptr);
    cPopup.Show(QPoint(10, 10));
    // Pending layout and resize events are handled first, since the label's height below depends
    // on the button's final width.
    QApplication::processEvents();
    auto* pButton = dynamic_cast<CTemplateButton*>(cPopup.findChild<QWidget*>("NewTemplateButton"));
    // Catches both a missing widget of that name and one of another type, for which the cast gives
    // null.
    ASSERT_NE(nullptr, pButton);
    const int nLabel = pButton->m_pLabel->heightForWidth(pButton->width());
    // More than one and a half line heights means at least two lines: with a line height of 16 the
    // limit is 24, which one line (16) misses and two (32) pass.
    EXPECT_GT(nLabel, pButton->m_pLabel->fontMetrics().height() * 3 / 2);
    EXPECT_EQ(pButton->m_pButton->height() + nLabel, pButton->minimumHeight());
    EXPECT_GE(pButton->height(), pButton->minimumHeight());
    cPopup.hide();
}
} // namespace
