// The texture-packing dialog as a user composes a packer, and the two files it writes: their exact
// layout, the refused names and the files that cannot be written, where neither file may be left.
#include "ui/export/CTexturePackingDialog.h"
#include "ui/export/CTexturePackingDialogUi.h"

#include "export/core/TexturePacking.h"

#include "tests/support/TestSysApp.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QKeyEvent>
#include <QStandardPaths>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

#include <string>

namespace
{
// Drives the dialog through its form widgets and MakePacker, then reads back the .xml definition
// and the .fx shader from the user folder and compares them whole or by fragment. The fixture
// clears that folder around each test, so what a test finds there comes from its own calls. Rows
// are reached by index through Row and taken out through DeleteRow, and both look the row up in
// the dialog's current list. Some written definitions are also handed to
// ReadTexturePackerDefinition, which ties the dialog's output to what the export accepts.
const char* const c_pHead =
    "void TexturePacking(STexturePackingInput sInput, inout STexturePackingOutput sOutput)\n"
    "{\n"
    "\tconst float3 vBlack = float3(0,0,0);\n"
    "\tconst float3 vWhite = float3(1,1,1);\n"
    "\tconst float3 vFlippedGreenNormal = float3(sInput.m_vNormal.r, 1.0 - "
    "sInput.m_vNormal.g, sInput.m_vNormal.b);\n"
    "\tconst float3 vCombinedSubsurface = sInput.m_vSubsurfaceColor * "
    "sInput.m_fSubsurfaceAmount;\n"
    "\tconst float fNoisyOpacity = sInput.m_fOpacity * (sInput.m_fNoise * 2.0 + 1.0) / "
    "3.0;\n"
    "\n";
// The three escaped bytes are the UTF-8 byte order mark. A hex escape takes in every hex digit
// that follows it, so this works because '<' comes next; a letter from a to f there would be
// absorbed into the last byte.
const char* const c_pXmlHead = "\xEF\xBB\xBF<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                               "<!-- Dravolith Texture Packer -->\n";

class TexturePackingDialogTest : public ::testing::Test
{
protected:
    // Clears before the test as well as after it, because a run that was aborted never reached
    // TearDown and may have left files. The folder itself is not made again, so a test that needs
    // it in place beforehand calls mkpath.
    void SetUp() override
    {
        dvtest::SysApp().Clear();
        QDir(Folder()).removeRecursively();
    }
    void TearDown() override { QDir(Folder()).removeRecursively(); }

    // Callers append the file name directly, as in Folder() + "mine.xml", so the path has to end
    // with a separator.
    static QString Folder() { return CTexturePackingDialog::UserFolder(); }
    static std::string Read(const QString& strPath)
    {
        // Opened without the Text flag, so line ends are compared as the bytes on disk. A file
        // that cannot be opened gives "<missing>", which keeps it apart from an empty file in a
        // failed comparison.
        QFile cFile(strPath);
        if (!cFile.open(QIODevice::ReadOnly))
            return "<missing>";
        return cFile.readAll().toStdString();
    }
    // The reference is good only while that row exists. After DeleteRow the later rows move down
    // by one index, so fetch the row again instead of keeping the reference.
    static Ui_CTexturePackingTexture& Row(CTexturePackingDialog& cDialog, size_t i)
    {
        return *cDialog.Rows().at(i)->Form();
    }
    static void DeleteRow(CTexturePackingDialog& cDialog, size_t i)
    {
        QTest::mouseClick(cDialog.Rows().at(i)->findChild<QToolButton*>("m_pDelete"), Qt::LeftButton);
        // A widget released with deleteLater is destroyed only when its DeferredDelete event is
        // delivered. No event loop runs in these tests, so the events are delivered by hand, for
        // all receivers.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
};
} // namespace

TEST_F(TexturePackingDialogTest, ANewDialogWritesTheDefaultRowAsTheLayoutSays)
{
    CTexturePackingDialog cDialog;
    EXPECT_EQ(cDialog.windowTitle(), "Texture Packing Setup");
    ASSERT_EQ(cDialog.Rows().size(), 1u);
    Ui_CTexturePackingTexture& sRow = Row(cDialog, 0);
    EXPECT_EQ(cDialog.Form()->m_pName->text(), "New Texture Packer");
    EXPECT_EQ(sRow.m_pSuffix->text(), "");
    EXPECT_EQ(sRow.m_pType->currentText(), "Auto");
    EXPECT_TRUE(sRow.m_pSrgb->isChecked());
    // Channels 0 to 2 are red, green and blue, and each starts on the component of the same index.
    // Alpha starts on "Opacity", a single value, so its component box has nothing to choose and is
    // disabled.
    for (int c = 0; c < 3; ++c)
    {
        EXPECT_EQ(sRow.m_apFrom[c]->currentText(), "Color");
        EXPECT_EQ(sRow.m_apChannel[c]->currentIndex(), c);
        EXPECT_TRUE(sRow.m_apChannel[c]->isEnabled());
    }
    EXPECT_EQ(sRow.m_apFrom[3]->currentText(), "Opacity");
    EXPECT_FALSE(sRow.m_apChannel[3]->isEnabled());
    // Valid source indices are therefore 0 to 19, which is why the expression test uses 20 and -1
    // as the values just outside.
    EXPECT_EQ(sRow.m_apFrom[0]->count(), 20);

    cDialog.Form()->m_pName->setText("mine");
    std::string strError;
    // MakePacker returns the packer's name on success and an empty string on failure. The error
    // text is streamed after the comparison has run, so a failure prints what the call reported.
    EXPECT_EQ(cDialog.MakePacker(&strError), "mine") << strError;
    EXPECT_EQ(Read(Folder() + "mine.xml"),
              std::string(c_pXmlHead) +
                  "<DravolithTexturePacker Shader=\"mine.fx\">\n"
                  "\t<Texture0 Suffix=\"\" Type=\"Auto\" MipGenerationFlag=\"AlphaIsOpacity\" />\n"
                  "</DravolithTexturePacker>\n");
    // The order of the last statements matters: the output is clamped first and converted to sRGB
    // afterwards, and the conversion covers rgb only, so alpha stays linear.
    EXPECT_EQ(Read(Folder() + "mine.fx"),
              std::string(c_pHead) + "\tsOutput.m_vTexture0.r = sInput.m_vColor.r;\n"
                                     "\tsOutput.m_vTexture0.g = sInput.m_vColor.g;\n"
                                     "\tsOutput.m_vTexture0.b = sInput.m_vColor.b;\n"
                                     "\tsOutput.m_vTexture0.a = sInput.m_fOpacity;\n"
                                     "\tsOutput.m_vTexture0 = saturate(sOutput.m_vTexture0);\n"
                                     "\tsOutput.m_vTexture0.rgb = LinearTosRgb(sOutput.m_vTexture0.rgb);\n"
                                     "\n"
                                     "}\n");
    // The export's reader takes the definition as written.
    STexturePackerDefinition sDefinition;
    ASSERT_TRUE(ReadTexturePackerDefinition((Folder() + "mine.xml").toStdString(), sDefinition, strError))
        << strError;
    EXPECT_EQ(sDefinition.m_strShader, "mine.fx");
    EXPECT_EQ(sDefinition.m_nOutputs, 1);
    EXPECT_EQ(sDefinition.m_aOutputs[0].m_strMipGenerationFlag, "AlphaIsOpacity");
}

TEST_F(TexturePackingDialogTest, ExpressionsFollowTheSourceAndItsComponent)
{
    // Components 0 to 2 pick r, g or b and 3 asks for the luminance. Single-value sources ignore
    // the component, so source 3 gives the same text for 0 and 3, and an index outside the list
    // gives an empty expression.
    struct SCase
    {
        int m_nSource;
        int m_nComponent;
        const char* m_pCode;
    } const aCases[] = {
        {2, 0, "sInput.m_vColor.r"},
        {2, 2, "sInput.m_vColor.b"},
        {2, 3, "Luminance(sInput.m_vColor)"},
        {5, 3, "Luminance(sInput.m_vNormal)"},
        {3, 0, "sInput.m_fOpacity"},
        {3, 3, "sInput.m_fOpacity"},
        {10, 1, "1.0 - sInput.m_fGloss * sInput.m_fGloss"},
        {6, 1, "vFlippedGreenNormal.g"},
        {19, 3, "Luminance(sInput.m_vCustom2)"},
        {20, 0, ""},
        {-1, 0, ""},
    };
    for (const SCase& sCase : aCases)
        EXPECT_EQ(GetCode(sCase.m_nSource, sCase.m_nComponent).toStdString(), sCase.m_pCode)
            << sCase.m_nSource << "/" << sCase.m_nComponent;
}

TEST_F(TexturePackingDialogTest, TheRedSourceDecidesSrgbAndTheFlagFollowsAlphaFirst)
{
    CTexturePackingDialog cDialog;
    Ui_CTexturePackingTexture& sRow = Row(cDialog, 0);
    sRow.m_apFrom[0]->setCurrentIndex(5); // "Normal"
    EXPECT_FALSE(sRow.m_pSrgb->isChecked());
    sRow.m_apFrom[1]->setCurrentIndex(11); // green "Specular" leaves sRGB alone
    EXPECT_FALSE(sRow.m_pSrgb->isChecked());
    sRow.m_apFrom[0]->setCurrentIndex(11); // red "Specular"
    EXPECT_TRUE(sRow.m_pSrgb->isChecked());
    // Red goes back to "Normal" so that the conditions for both flags hold at once: a normal in
    // red and an opacity in alpha. Only then does the result show which is tested first.
    sRow.m_apFrom[0]->setCurrentIndex(5);
    sRow.m_apFrom[3]->setCurrentIndex(4); // "Opacity (noisy)": the alpha test comes first
    sRow.m_apChannel[1]->setCurrentIndex(3);
    sRow.m_pType->setCurrentIndex(3);
    cDialog.Form()->m_pName->setText("flags");
    ASSERT_EQ(cDialog.MakePacker(), "flags");
    const std::string strXml = Read(Folder() + "flags.xml");
    EXPECT_NE(
        strXml.find("<Texture0 Suffix=\"\" Type=\"FullTexture\" MipGenerationFlag=\"AlphaIsOpacity\" />"),
        std::string::npos)
        << strXml;
    const std::string strFx = Read(Folder() + "flags.fx");
    EXPECT_NE(strFx.find("\tsOutput.m_vTexture0.g = Luminance(sInput.m_vSpecularColor);\n"),
              std::string::npos);
    EXPECT_NE(strFx.find("\tsOutput.m_vTexture0.a = fNoisyOpacity;\n"), std::string::npos);
    // Choosing the normal for red unticked sRGB, so the shader must not contain the conversion.
    EXPECT_EQ(strFx.find("LinearTosRgb"), std::string::npos);

    // Alpha from something else: a normal map's flag.
    sRow.m_apFrom[3]->setCurrentIndex(16);
    ASSERT_EQ(cDialog.MakePacker(), "flags");
    EXPECT_NE(Read(Folder() + "flags.xml").find("MipGenerationFlag=\"RgbIsNormal\""), std::string::npos);
    // With "Color" in red and no opacity in alpha neither condition holds, and the attribute is
    // left out altogether instead of being written empty.
    sRow.m_apFrom[0]->setCurrentIndex(2);
    ASSERT_EQ(cDialog.MakePacker(), "flags");
    EXPECT_EQ(Read(Folder() + "flags.xml").find("MipGenerationFlag"), std::string::npos);
}

TEST_F(TexturePackingDialogTest, SixteenRowsAreTheLimitAndSuffixesKeepCounting)
{
    CTexturePackingDialog cDialog;
    QPushButton* pAdd = cDialog.Form()->m_pAdd;
    // The dialog opens with one row, so fifteen clicks make sixteen. The click after the loop must
    // change nothing.
    for (int i = 1; i < 16; ++i)
        QTest::mouseClick(pAdd, Qt::LeftButton);
    ASSERT_EQ(cDialog.Rows().size(), 16u);
    EXPECT_EQ(Row(cDialog, 1).m_pSuffix->text(), "_tex2");
    EXPECT_EQ(Row(cDialog, 15).m_pSuffix->text(), "_tex16");
    QTest::mouseClick(pAdd, Qt::LeftButton);
    EXPECT_EQ(cDialog.Rows().size(), 16u);

    // Index 3 holds "_tex4". The next row added gets "_tex17" and not the freed number, which also
    // shows that the refused click used up no number.
    DeleteRow(cDialog, 3);
    ASSERT_EQ(cDialog.Rows().size(), 15u);
    QTest::mouseClick(pAdd, Qt::LeftButton);
    ASSERT_EQ(cDialog.Rows().size(), 16u);
    EXPECT_EQ(Row(cDialog, 15).m_pSuffix->text(), "_tex17");

    cDialog.Form()->m_pName->setText("many");
    ASSERT_EQ(cDialog.MakePacker(), "many");
    const std::string strXml = Read(Folder() + "many.xml");
    // Output numbers follow the position in the list while suffixes stay with their row. After the
    // deletion "_tex5" is Texture3 and "_tex17" is Texture15, so the definition has no gap.
    EXPECT_NE(strXml.find("\t<Texture15 Suffix=\"_tex17\" Type=\"Auto\""), std::string::npos) << strXml;
    EXPECT_NE(strXml.find("\t<Texture3 Suffix=\"_tex5\""), std::string::npos) << strXml;
    STexturePackerDefinition sDefinition;
    std::string strError;
    ASSERT_TRUE(ReadTexturePackerDefinition((Folder() + "many.xml").toStdString(), sDefinition, strError));
    EXPECT_EQ(sDefinition.m_nOutputs, 16);

    // A new dialog numbers from the start again.
    CTexturePackingDialog cNext;
    QTest::mouseClick(cNext.Form()->m_pAdd, Qt::LeftButton);
    EXPECT_EQ(Row(cNext, 1).m_pSuffix->text(), "_tex2");
}

TEST_F(TexturePackingDialogTest, WithEveryRowDeletedTheDefinitionIsTheRootAlone)
{
    CTexturePackingDialog cDialog;
    DeleteRow(cDialog, 0);
    ASSERT_TRUE(cDialog.Rows().empty());
    cDialog.Form()->m_pName->setText("empty");
    ASSERT_EQ(cDialog.MakePacker(), "empty");
    // Without rows the root closes itself, and the shader is the fixed head followed by the brace,
    // without the blank line that ends a row's block.
    EXPECT_EQ(Read(Folder() + "empty.xml"),
              std::string(c_pXmlHead) + "<DravolithTexturePacker Shader=\"empty.fx\" />\n");
    EXPECT_EQ(Read(Folder() + "empty.fx"), std::string(c_pHead) + "}\n");
}

TEST_F(TexturePackingDialogTest, ReturnAndEnterNeitherAcceptNorReject)
{
    CTexturePackingDialog cDialog;
    cDialog.show();
    for (Qt::Key eKey : {Qt::Key_Return, Qt::Key_Enter})
    {
        QKeyEvent cKey(QEvent::KeyPress, eKey, Qt::NoModifier);
        QApplication::sendEvent(&cDialog, &cKey);
        EXPECT_TRUE(cDialog.isVisible());
        // The result is 0 from the start and QDialog::Rejected is 0 too, so this check cannot tell
        // a rejection by itself; the visibility check before it does.
        EXPECT_EQ(cDialog.result(), 0);
    }
    // Escape still closes the dialog, which shows that events sent this way reach its key
    // handling.
    QKeyEvent cEscape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QApplication::sendEvent(&cDialog, &cEscape);
    EXPECT_FALSE(cDialog.isVisible());
    EXPECT_EQ(cDialog.result(), QDialog::Rejected);
}

TEST_F(TexturePackingDialogTest, NamesThatAreNoPlainFileNameAreRefused)
{
    // The folder is made first so that a name such as "../x" would have a real place to land and
    // the two listings at the end look at existing folders.
    QDir().mkpath(Folder());
    for (const char* pName : {"", "../x", "a/b", "a\\b", "..", "x/../../y"})
    {
        CTexturePackingDialog cDialog;
        cDialog.Form()->m_pName->setText(QString::fromUtf8(pName));
        // Cleared for each name, so the message found below was told for this name and not for an
        // earlier one.
        dvtest::SysApp().Clear();
        std::string strError;
        EXPECT_EQ(cDialog.MakePacker(&strError), "") << pName;
        EXPECT_NE(strError.find("cannot be a file name"), std::string::npos) << strError;
        EXPECT_TRUE(dvtest::SysApp().Contains("<dravolith error> The texture packer's name")) << pName;
    }
    EXPECT_TRUE(QDir(Folder()).entryList(QDir::Files | QDir::NoDotAndDotDot).isEmpty());
    // "../x" and "x/../../y" would put their files beside the user folder, so its parent is
    // searched as well.
    EXPECT_TRUE(QDir(Folder() + "..").entryList({"x.*", "y.*"}, QDir::Files).isEmpty());
}

TEST_F(TexturePackingDialogTest, AShaderFileThatCannotBeWrittenLeavesNeitherFile)
{
    // A folder where the shader file belongs: the shader cannot be put there.
    ASSERT_TRUE(QDir().mkpath(Folder() + "blocked.fx"));
    CTexturePackingDialog cDialog;
    cDialog.Form()->m_pName->setText("blocked");
    std::string strError;
    EXPECT_EQ(cDialog.MakePacker(&strError), "");
    EXPECT_NE(strError.find("blocked.fx"), std::string::npos) << strError;
    // The definition must not stay behind alone, since it would name a shader that does not exist.
    EXPECT_FALSE(QFile::exists(Folder() + "blocked.xml"));
    EXPECT_EQ(QDir(Folder()).entryList({"*.tmp"}, QDir::Files).size(), 0);

    // A packer written before keeps both its files when a rewrite fails.
    cDialog.Form()->m_pName->setText("kept");
    ASSERT_EQ(cDialog.MakePacker(), "kept");
    const std::string strXml = Read(Folder() + "kept.xml");
    ASSERT_TRUE(QFile::remove(Folder() + "kept.fx"));
    ASSERT_TRUE(QDir().mkpath(Folder() + "kept.fx"));
    // The extra row makes the new definition differ from the saved one. Without it the final
    // comparison would pass even if the file had been overwritten.
    QTest::mouseClick(cDialog.Form()->m_pAdd, Qt::LeftButton);
    EXPECT_EQ(cDialog.MakePacker(), "");
    EXPECT_EQ(Read(Folder() + "kept.xml"), strXml);
}

TEST_F(TexturePackingDialogTest, AUserFolderThatCannotBeMadeIsTold)
{
    const QString strData = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    ASSERT_TRUE(QDir().mkpath(strData));
    // A plain file under the folder's name keeps the folder from being created.
    QFile cBlock(strData + "/texture_packing");
    ASSERT_TRUE(cBlock.open(QIODevice::WriteOnly));
    cBlock.close();
    CTexturePackingDialog cDialog;
    cDialog.Form()->m_pName->setText("mine");
    std::string strError;
    EXPECT_EQ(cDialog.MakePacker(&strError), "");
    EXPECT_NE(strError.find("cannot be made"), std::string::npos) << strError;
    // QDir::removeRecursively does not take away a plain file, so TearDown would leave this one
    // and the tests after it could not create the folder.
    QFile::remove(strData + "/texture_packing");
}
