// The tree information dialog: the form filled from a map and read back, custom rows beyond the five
// the form starts with, Copy's clipboard text, Paste and Clear through the copy menu, and the pick-lists
// of the file of choices, also when that file is missing or damaged.

#include "ui/dialogs/CTreeInfoDialog.h"

#include "tests/support/TempDir.h"
#include "tests/support/TestSysApp.h"
#include "tests/ui/widgets/PopupMenuChooser.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTest>
#include <QToolButton>

#include <string>

namespace
{
using TTreeInfo = CTreeInfoDialog::TTreeInfo;

class TreeInfoDialog : public testing::Test
{
protected:
    void SetUp() override
    {
        CTreeInfoDialog::m_mapCopyBuffer.clear();
        // The executable's folder is bin/ beside an app_data of the test's own.
        ASSERT_TRUE(QDir().mkpath(Folder() + "/bin"));
        ASSERT_TRUE(QDir().mkpath(Folder() + "/app_data"));
        m_cApp.SetExePath((Folder() + "/bin").toStdString());
    }
    void TearDown() override { CTreeInfoDialog::m_mapCopyBuffer.clear(); }

    QString Folder() const { return QString::fromStdString(m_cDir.Path()); }
    void WriteChoices(const QByteArray& aText)
    {
        QFile cFile(Folder() + "/app_data/TreeInfoChoices.ini");
        ASSERT_TRUE(cFile.open(QIODevice::WriteOnly));
        cFile.write(aText);
    }
    static QLineEdit& Edit(CTreeInfoDialog& cDialog, const char* pName)
    {
        return *cDialog.findChild<QLineEdit*>(pName);
    }
    static QToolButton& ToolButton(CTreeInfoDialog& cDialog, const char* pName)
    {
        return *cDialog.findChild<QToolButton*>(pName);
    }
    // Clicks the button and chooses the entry of the menu it opens; what the menu offered.
    static std::vector<QString> ChooseFromMenu(QToolButton& cButton, const QString& strEntry)
    {
        dvtest::PopupMenuChooser cChooser(strEntry);
        cButton.click();
        return cChooser.Order();
    }

    dvtest::TempDir m_cDir;
    dvtest::CInteractiveSysApp m_cApp;
};

TEST_F(TreeInfoDialog, KnownKeysFillTheirFieldsAndOtherKeysTheCustomRowsInKeyOrder)
{
    const TTreeInfo mapInfo = {{"Names", "Oak"}, {"Tags", "Autumn"}, {"Description", "Line one\nLine two"},
                               {"age", "80"},    {"Zone", "North"},  {"Height", "20 m"}};
    CTreeInfoDialog cDialog(nullptr, mapInfo);
    EXPECT_EQ("Oak", Edit(cDialog, "m_pNames").text());
    EXPECT_EQ("Autumn", Edit(cDialog, "m_pTags").text());
    EXPECT_EQ("20 m", Edit(cDialog, "m_pHeight").text());
    EXPECT_EQ("Line one\nLine two", cDialog.findChild<QPlainTextEdit*>("m_pDescription")->toPlainText());
    // Upper-case letters sort first.
    EXPECT_EQ("Zone", Edit(cDialog, "m_pCustom1").text());
    EXPECT_EQ("North", Edit(cDialog, "m_pCustom1Value").text());
    EXPECT_EQ("age", Edit(cDialog, "m_pCustom2").text());
    EXPECT_EQ("80", Edit(cDialog, "m_pCustom2Value").text());
    EXPECT_EQ(mapInfo, cDialog.GetTreeInfo());
    EXPECT_EQ("Tree Info", cDialog.windowTitle());
}

TEST_F(TreeInfoDialog, EveryCustomKeySurvivesAndTheFormOffersARowBeyondTheLastFilledOne)
{
    TTreeInfo mapInfo = {{"Names", "Birch"}};
    for (int i = 1; i <= 7; ++i)
        mapInfo["Key" + std::to_string(i)] = "Value " + std::to_string(i);
    CTreeInfoDialog cDialog(nullptr, mapInfo);
    EXPECT_EQ("Key7", Edit(cDialog, "m_pCustom7").text());
    EXPECT_EQ(mapInfo, cDialog.GetTreeInfo());

    // The user fills the last row: an empty row follows for the next key.
    EXPECT_EQ(nullptr, cDialog.findChild<QLineEdit*>("m_pCustom8"));
    Edit(cDialog, "m_pCustom7Value").end(false);
    QTest::keyClicks(&Edit(cDialog, "m_pCustom7Value"), "!");
    ASSERT_NE(nullptr, cDialog.findChild<QLineEdit*>("m_pCustom8"));
    Edit(cDialog, "m_pCustom8").setText("Key8");
    Edit(cDialog, "m_pCustom8Value").setText("Value 8");
    mapInfo["Key7"] = "Value 7!";
    mapInfo["Key8"] = "Value 8";
    EXPECT_EQ(mapInfo, cDialog.GetTreeInfo());
}

TEST_F(TreeInfoDialog, EmptyFieldsWriteNothingAndLaterRowsOverrideEarlierOnes)
{
    CTreeInfoDialog cDialog(nullptr, TTreeInfo{{"Names", "Ash"}, {"Author", "Me"}});
    Edit(cDialog, "m_pAuthor").clear();
    // A named row without a value stores nothing; a value without a name goes under the empty key; a row
    // named like a known key overrides that field.
    Edit(cDialog, "m_pCustom1").setText("Loose");
    Edit(cDialog, "m_pCustom2Value").setText("nameless");
    Edit(cDialog, "m_pCustom3").setText("Names");
    Edit(cDialog, "m_pCustom3Value").setText("Mountain ash");
    const TTreeInfo mapExpected = {{"", "nameless"}, {"Names", "Mountain ash"}};
    EXPECT_EQ(mapExpected, cDialog.GetTreeInfo());
}

TEST_F(TreeInfoDialog, CopyWritesTheKnownKeysInTheirOrderThenTheOthersAndPasteFollowsIt)
{
    const TTreeInfo mapInfo = {{"Description", "Tall"}, {"Names", "Oak"},  {"Author", "A"},
                               {"Color", "Green"},      {"Biome", "Moor"}, {"ScientificNames", "Quercus"}};
    EXPECT_EQ("Names:Oak\nScientificNames:Quercus\nBiome:Moor\nAuthor:A\nDescription:Tall\nColor:Green\n",
              CTreeInfoDialog::ClipboardText(mapInfo));

    QApplication::clipboard()->setText("not tree information");
    CTreeInfoDialog cFirst(nullptr, TTreeInfo{{"Names", "Oak"}, {"Color", "Green"}});
    QToolButton& cCopyPaste = ToolButton(cFirst, "m_pCopyPaste");
    {
        // Nothing copied in this run: Paste stays disabled whatever the clipboard holds.
        dvtest::PopupMenuChooser cChooser(QStringLiteral("Paste"));
        cCopyPaste.click();
        EXPECT_FALSE(cChooser.Entries().at("Paste"));
        EXPECT_TRUE(cChooser.Entries().at("Copy"));
    }
    ChooseFromMenu(cCopyPaste, "Copy");
    EXPECT_EQ("Names:Oak\nColor:Green\n", QApplication::clipboard()->text());

    // Another model's dialog pastes the buffer over its own fields; Clear empties the form.
    CTreeInfoDialog cSecond(nullptr, TTreeInfo{{"Tags", "Old"}});
    ChooseFromMenu(ToolButton(cSecond, "m_pCopyPaste"), "Paste");
    EXPECT_EQ((TTreeInfo{{"Names", "Oak"}, {"Color", "Green"}}), cSecond.GetTreeInfo());
    ChooseFromMenu(ToolButton(cSecond, "m_pCopyPaste"), "Clear");
    EXPECT_TRUE(cSecond.GetTreeInfo().empty());
}

TEST_F(TreeInfoDialog, AChoiceIsAppendedAsWrittenAndShownWithItsAmpersandDoubled)
{
    WriteChoices("[General]\nSpeciesChoices=Conifer, Leaves & Twigs\nTagChoices=Old\n");
    CTreeInfoDialog cDialog(nullptr, TTreeInfo());
    QToolButton& cSpecies = ToolButton(cDialog, "m_pSpeciesChoice");
    const std::vector<QString> vOffered = ChooseFromMenu(cSpecies, "Leaves && Twigs");
    EXPECT_EQ((std::vector<QString>{"Conifer", "Leaves && Twigs"}), vOffered);
    EXPECT_EQ("Leaves & Twigs", Edit(cDialog, "m_pSpecies").text());
    ChooseFromMenu(cSpecies, "Conifer");
    EXPECT_EQ("Leaves & Twigs, Conifer", Edit(cDialog, "m_pSpecies").text());
    // A key the file lacks gives an empty menu.
    EXPECT_TRUE(ChooseFromMenu(ToolButton(cDialog, "m_pBiomeChoice"), "Moor").empty());
    EXPECT_TRUE(Edit(cDialog, "m_pBiome").text().isEmpty());
}

TEST_F(TreeInfoDialog, AMissingOrDamagedFileOfChoicesOffersNothingAndLosesNothing)
{
    const TTreeInfo mapInfo = {{"Tags", "Old"}};
    for (const bool bDamaged : {false, true})
    {
        if (bDamaged)
        {
            static const char c_szDamaged[] = "[General\n\x01\x02=\xff\xfe broken";
            WriteChoices(QByteArray(c_szDamaged, static_cast<int>(sizeof(c_szDamaged) - 1)));
        }
        CTreeInfoDialog cDialog(nullptr, mapInfo);
        dvtest::PopupMenuChooser cChooser(QStringLiteral("anything"));
        ToolButton(cDialog, "m_pTagChoice").click();
        EXPECT_TRUE(cChooser.Order().empty()) << bDamaged;
        // A missing file opens an empty menu; one that does not parse opens none.
        EXPECT_EQ(!bDamaged, cChooser.Opened()) << bDamaged;
        EXPECT_EQ(mapInfo, cDialog.GetTreeInfo()) << bDamaged;
    }
}
} // namespace

namespace
{
TEST_F(TreeInfoDialog, InformationOfAnySizeAndContentComesBackAsItWent)
{
    TTreeInfo mapInfo = {{"Names", "Eiche, \xc3\xa9rable, \xe6\xa9\xa1"},
                         {"Description", std::string(100000, 'd')}};
    for (int i = 0; i < 300; ++i)
        mapInfo["Key \xe2\x80\x94 " + std::to_string(i)] =
            "value: with, commas & ampersands " + std::to_string(i);
    // Keys that differ from the known ones only in case or spacing are keys of the user's own.
    mapInfo["names"] = "lower";
    mapInfo["Names "] = "spaced";
    mapInfo["Lines"] = "first\nsecond\ttabbed";
    CTreeInfoDialog cDialog(nullptr, mapInfo);
    EXPECT_EQ(mapInfo, cDialog.GetTreeInfo());
}
} // namespace
