/*
 * Writes XML through OrlFastXMLWriter into a temporary folder and checks the bytes, then in some
 * tests reads them back with pugixml and OrlMasterXMLInterface. A document runs from Open through
 * nested StartTag and EndTag calls to Close, and attributes follow their StartTag before any
 * content. The target file takes on the new text only at Close, which is why the fixture closes
 * the writer before it reads the file. Further tests cover calls on a closed writer, output larger
 * than the buffer and writes that fail.
 */
#include "framework/OrlFastXMLWriter.h"

#include "framework/OrlXMLInterface.h"
#include "tests/framework/XmlTestSupport.h"
#include "tests/support/CommaLocale.h"
#include "tests/support/TempDir.h"

#include <pugixml.hpp>

#include <gmock/gmock.h>

#include <algorithm>
#include <filesystem>
#include <string>

using testing::HasSubstr;

namespace
{
// The UTF-8 byte order mark. It starts each expected file, including those without a declaration.
const std::string kBom = "\xEF\xBB\xBF";
const std::string kDeclaration = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
} // namespace

// Holds one writer and one target path, which a test may reopen as often as it likes; each Open
// begins a new document there.
class FastXMLWriterTest : public testing::Test
{
protected:
    // Opens the writer on a fresh file of the test folder.
    void Open(const std::string& strComment = "", bool bNoDeclaration = false)
    {
        ASSERT_TRUE(m_writer.Open(m_strPath, strComment, bNoDeclaration)) << m_writer.GetLastError();
    }

    // Closes the writer and gives what it wrote.
    std::string Written()
    {
        // A fatal assertion cannot be used in a function that returns a value, so a failed Close
        // is recorded and the file is read anyway.
        EXPECT_TRUE(m_writer.Close()) << m_writer.GetLastError();
        return dvtest::ReadFile(m_strPath);
    }

    // The order matters: m_strPath is initialised from m_dir, and the writer, declared last, is
    // destroyed before the folder object.
    dvtest::TempDir m_dir;
    std::string m_strPath = m_dir.File("out.xml");
    OrlFastXMLWriter m_writer;
};

TEST_F(FastXMLWriterTest, WritesIndentedElementsValuesAndAttributes)
{
    Open("made by a test");
    m_writer.StartTag("Root");
    m_writer.WriteAttribute("version", 3);
    m_writer.WriteValueInTag("Value", "x & y");
    m_writer.StartTag("Empty");
    m_writer.WriteAttribute("name", std::string("a\"b"));
    m_writer.EndTag();
    m_writer.StartTag("Group");
    m_writer.StartTag("Inner");
    m_writer.WriteValue("1 2 3");
    m_writer.EndTag();
    m_writer.EndTag();
    m_writer.EndTag();
    // What an element holds decides its form: nothing gives " />", text keeps the end tag on the
    // same line, and child elements put it on a line of its own at the start tag's indentation.
    EXPECT_EQ(Written(), kBom + kDeclaration +
                             "<!-- made by a test -->\n"
                             "<Root version=\"3\">\n"
                             "\t<Value>x &amp; y</Value>\n"
                             "\t<Empty name=\"a&quot;b\" />\n"
                             "\t<Group>\n"
                             "\t\t<Inner>1 2 3</Inner>\n"
                             "\t</Group>\n"
                             "</Root>\n");
}

TEST_F(FastXMLWriterTest, HeaderLines)
{
    struct Case
    {
        const char* pComment;
        bool bNoDeclaration;
        std::string strExpected;
    };
    // Leaving out the declaration leaves the byte order mark in place, an empty comment writes no
    // comment line, and comment text is escaped like any other.
    const Case aCases[] = {
        {"", true, kBom + "<A />\n"},
        {"note", true, kBom + "<!-- note -->\n<A />\n"},
        {"a<b", false, kBom + kDeclaration + "<!-- a&lt;b -->\n<A />\n"},
        {"", false, kBom + kDeclaration + "<A />\n"},
    };
    for (const Case& c : aCases)
    {
        Open(c.pComment, c.bNoDeclaration);
        m_writer.StartTag("A");
        m_writer.EndTag();
        EXPECT_EQ(Written(), c.strExpected) << c.pComment;
    }
}

TEST_F(FastXMLWriterTest, CloseEndsOpenElementsInnermostFirst)
{
    Open("", true);
    m_writer.StartTag("A");
    m_writer.StartTag("B");
    m_writer.StartTag("C");
    m_writer.WriteValue("v");
    // C holds text and so ends on its own line, while B and A hold elements and get indented end
    // tags.
    EXPECT_EQ(Written(), kBom + "<A>\n\t<B>\n\t\t<C>v</C>\n\t</B>\n</A>\n");
}

TEST_F(FastXMLWriterTest, AttributeNumbers)
{
    Open("", true);
    m_writer.StartTag("A");
    m_writer.WriteAttribute("u", 4294967295u);
    // Floats come out with at most six significant digits: 0.1f gives 0.1 and not its longer
    // binary value, and 1234567 is rounded to 1.23457e+06.
    m_writer.WriteAttribute("f", 0.1f);
    m_writer.WriteAttribute("g", 1234567.0f);
    m_writer.WriteAttribute("h", -0.000012345678f);
    // The smallest int is written as a subtraction because 2147483648 does not fit an int; its
    // negation would have a wider type and could not select the int overload directly.
    m_writer.WriteAttribute("i", -2147483647 - 1);
    m_writer.EndTag();
    EXPECT_EQ(
        Written(),
        kBom + "<A u=\"4294967295\" f=\"0.1\" g=\"1.23457e+06\" h=\"-1.23457e-05\" i=\"-2147483648\" />\n");
}

TEST_F(FastXMLWriterTest, NumbersIgnoreTheLocale)
{
    // Under a locale with a decimal comma, number formatting that follows the locale would give
    // "2,5", which readers of the file would not take as 2.5.
    dvtest::ScopedCommaLocale locale;
    if (!locale.IsActive())
        GTEST_SKIP() << "no locale with a decimal comma can be set here";
    Open("", true);
    m_writer.StartTag("A");
    m_writer.WriteAttribute("f", 2.5f);
    m_writer.EndTag();
    EXPECT_EQ(Written(), kBom + "<A f=\"2.5\" />\n");
}

TEST_F(FastXMLWriterTest, EscapesOnlyTheFiveMarkupCharacters)
{
    // Escaping does not look for existing entities, so "&amp;" is escaped once more and callers
    // must pass raw text. Line breaks, tabs, control characters and UTF-8 bytes pass through here
    // unchanged.
    const std::pair<std::string, std::string> aCases[] = {
        {"", ""},
        {"plain", "plain"},
        {"\"&'<>", "&quot;&amp;&apos;&lt;&gt;"},
        {"&amp;", "&amp;amp;"},
        {"line\nbreak\ttab \xC3\xA4 \x01", "line\nbreak\ttab \xC3\xA4 \x01"},
    };
    for (const auto& [strText, strEscaped] : aCases)
        EXPECT_EQ(OrlFastXMLWriter::EscapeXMLChars(strText), strEscaped);
}

TEST_F(FastXMLWriterTest, WhiteSpaceComesBackExactlyThroughBothReaders)
{
    struct Case
    {
        std::string strText;
        const char* pAttribute; // as written in an attribute value
        const char* pValue;     // as written as a value
    };
    // XML readers turn a literal tab or line break in an attribute into a space, so there both are
    // written as character references. In element text only the carriage return needs one, since a
    // reader would turn it into a line feed.
    const Case aCases[] = {
        {"a\tb", "a&#09;b", "a\tb"},       {"a\nb", "a&#10;b", "a\nb"}, {"a\rb", "a&#13;b", "a&#13;b"},
        {"\r\n", "&#13;&#10;", "&#13;\n"}, {" \t ", " &#09; ", " \t "}, {"  ", "  ", "  "},
    };
    Open("", true);
    m_writer.StartTag("Root");
    for (const Case& c : aCases)
    {
        m_writer.StartTag("Item");
        m_writer.WriteAttribute("a", c.strText);
        m_writer.WriteValue(c.strText);
        m_writer.EndTag();
    }
    const std::string strWritten = Written();
    for (const Case& c : aCases)
        EXPECT_THAT(strWritten,
                    HasSubstr(std::string("<Item a=\"") + c.pAttribute + "\">" + c.pValue + "</Item>"));

    pugi::xml_document document;
    // By default pugixml drops text made only of white space. This flag keeps it where it is the
    // sole child, so the Items of blanks keep their text while the indentation between elements
    // still yields no nodes.
    ASSERT_TRUE(document.load_file(m_strPath.c_str(), pugi::parse_default | pugi::parse_ws_pcdata_single));
    OrlMasterXMLInterface xml;
    ASSERT_TRUE(xml.LoadDataFromFile(m_strPath)) << xml.GetLastError();
    ASSERT_TRUE(xml.MoveToChildNode("Item"));
    // Both readers now stand on the first Item and move on together, one sibling for each case, so
    // the cases must be checked in the order they were written.
    pugi::xml_node hItem = document.document_element().child("Item");
    for (const Case& c : aCases)
    {
        SCOPED_TRACE(testing::PrintToString(c.strText));
        EXPECT_EQ(hItem.attribute("a").value(), c.strText);
        EXPECT_EQ(hItem.child_value(), c.strText);
        EXPECT_EQ(xml.ReadStringAttribute("a", "?"), c.strText);
        EXPECT_EQ(xml.GetNodeContent(), c.strText);
        hItem = hItem.next_sibling();
        xml.MoveToNextSibling();
    }
}

// A plain value, short, empty, or longer than the writer's buffer, gives the bytes WriteValueInTag gives.
// A plain value written whole, and written in runs (none, empty runs, runs of one character and runs
// longer than the writer's buffer), gives the bytes of the escaped value.
TEST_F(FastXMLWriterTest, PlainValuesWriteTheSameBytesAsEscapedOnes)
{
    // About 229,000 characters, well beyond one buffer. Only digits and spaces occur, which
    // escaping leaves alone; that is what lets the plain and escaped ways agree.
    std::string strLong;
    for (int i = 0; i < 40000; ++i)
        strLong += std::to_string(i) + ' ';
    enum class EWay
    {
        Escaped,
        Plain,
        InRuns
    };
    // Writes the same document in the chosen way and gives its bytes. Each call reopens the file,
    // so the text must be fetched before the next call.
    const auto fnWrite = [&](EWay eWay)
    {
        Open();
        m_writer.StartTag("Root");
        m_writer.WriteAttribute("Count", 3);
        for (const std::string& strText : {std::string("1 2 3 "), std::string(), strLong, std::string("4 ")})
        {
            if (eWay == EWay::Plain)
                m_writer.WritePlainValueInTag("List", strText);
            else if (eWay == EWay::Escaped)
                m_writer.WriteValueInTag("List", strText);
            else
            {
                // For the empty string the loop below makes no run at all, and the element must
                // still look like one written with an empty value.
                m_writer.StartPlainValue("List");
                for (std::size_t uiAt = 0, uiRun = 0; uiAt < strText.size(); ++uiRun)
                {
                    // Run lengths go 1, 8, 64, 512, 4096, 32768 and then 262144, cut to what is
                    // left. The long value thus ends in a run of 191,441 characters, more than a
                    // whole buffer at once.
                    const std::size_t uiSize =
                        std::min(strText.size() - uiAt, std::size_t{1} << (uiRun * 3 % 19));
                    m_writer.WritePlainText(strText.data() + uiAt, uiSize);
                    // A run of length 0 between two others must add nothing.
                    m_writer.WritePlainText(strText.data(), 0);
                    uiAt += uiSize;
                }
                m_writer.EndTag();
            }
        }
        // A following element shows that a plain value leaves the writer ready for ordinary tags.
        m_writer.StartTag("Empty");
        m_writer.EndTag();
        return Written();
    };
    const std::string strEscaped = fnWrite(EWay::Escaped);
    EXPECT_GT(strEscaped.size(), strLong.size());
    // Comparing inside EXPECT_TRUE keeps a failure from printing both long texts.
    EXPECT_TRUE(fnWrite(EWay::Plain) == strEscaped);
    EXPECT_TRUE(fnWrite(EWay::InRuns) == strEscaped);
}

TEST_F(FastXMLWriterTest, IndentationStopsGrowingAtItsLimit)
{
    // With a tab for each level, this depth would need about nine million tabs; the limit makes
    // the size grow in step with the depth.
    constexpr int nLevels = 3000;
    Open("", true);
    for (int i = 0; i < nLevels; ++i)
        m_writer.StartTag("L");
    m_writer.WriteValue("deepest");
    // Two lines of 64 tabs, with "<L>" or "</L>" and a line break, come to 68 + 69 = 137 bytes a
    // level. The spare 3 bytes a level cover the byte order mark and the value.
    const std::string strWritten = Written();
    // Every level: a start and an end tag of at most 64 tabs and five characters each.
    EXPECT_LT(strWritten.size(), size_t(nLevels) * 140);
    const std::string strIndent(64, '\t');
    EXPECT_THAT(strWritten, HasSubstr("\n" + strIndent + "<L>deepest</L>\n" + strIndent + "</L>\n"));
    // No line may start with a 65th tab.
    EXPECT_EQ(strWritten.find("\n" + strIndent + "\t"), std::string::npos);
    pugi::xml_document document;
    ASSERT_TRUE(document.load_file(m_strPath.c_str()));
    int nDepth = 0;
    // Levels past the limit look alike in the text, so the nesting itself is counted to show that
    // none was lost.
    for (pugi::xml_node hLevel = document.child("L"); hLevel; hLevel = hLevel.child("L"))
        ++nDepth;
    EXPECT_EQ(nDepth, nLevels);
}

TEST_F(FastXMLWriterTest, NothingIsWrittenWhileClosed)
{
    m_writer.StartTag("A");
    m_writer.WriteValue("x");
    m_writer.EndTag();
    EXPECT_FALSE(m_writer.IsOpen());
    // Closing a writer that was never opened counts as success.
    EXPECT_TRUE(m_writer.Close());
    EXPECT_FALSE(std::filesystem::exists(m_strPath));

    Open("", true);
    m_writer.StartTag("A");
    EXPECT_TRUE(m_writer.Close());
    m_writer.StartTag("B");
    m_writer.WriteAttribute("n", 1);
    m_writer.WriteValueInTag("C", "x");
    m_writer.EndTag();
    // Calls after Close neither fail nor reach the finished file.
    EXPECT_EQ(dvtest::ReadFile(m_strPath), kBom + "<A />\n");

    // An end tag without an open element does nothing; the next Open starts afresh.
    Open("", true);
    m_writer.EndTag();
    m_writer.StartTag("D");
    m_writer.StartTag("E");
    // Opening again without Close drops the unfinished document with its open D and E, so only F
    // appears, at the outermost level.
    ASSERT_TRUE(m_writer.Open(m_strPath, "", true));
    m_writer.StartTag("F");
    EXPECT_EQ(Written(), kBom + "<F />\n");
}

TEST_F(FastXMLWriterTest, OutputReadsBackThroughBothReaders)
{
    Open("export");
    m_writer.StartTag("Geometry");
    m_writer.WriteAttribute("count", 2000u);
    for (int i = 0; i < 2000; ++i)
    {
        m_writer.StartTag("Vertex");
        m_writer.WriteAttribute("index", i);
        // Multiples of a half up to 999.5 fit in six significant digits, so they are written
        // without loss.
        m_writer.WriteAttribute("x", 0.5f * static_cast<float>(i));
        m_writer.WriteValueInTag("Name", "v<" + std::to_string(i) + "> & 'q'");
        m_writer.EndTag();
    }
    const std::string strText = Written();
    // Stops the test if the output no longer crosses a buffer boundary, as the read-back would
    // then prove less.
    ASSERT_GT(strText.size(), 0x10000u) << "more than one buffer";

    pugi::xml_document document;
    ASSERT_TRUE(document.load_file(m_strPath.c_str()));
    const pugi::xml_node hGeometry = document.document_element();
    EXPECT_EQ(hGeometry.attribute("count").as_uint(), 2000u);
    EXPECT_EQ(std::distance(hGeometry.begin(), hGeometry.end()), 2000);
    EXPECT_STREQ(hGeometry.last_child().child_value("Name"), "v<1999> & 'q'");

    OrlMasterXMLInterface xml;
    ASSERT_TRUE(xml.LoadDataFromFile(m_strPath)) << xml.GetLastError();
    EXPECT_EQ(xml.GetRootNodeName(), "Geometry");
    ASSERT_TRUE(xml.MoveToChildNode("Vertex"));
    // Moves to the second Vertex, index 1, whose x is 0.5 * 1 = 0.5.
    ASSERT_TRUE(xml.MoveToNextSibling());
    EXPECT_EQ(xml.ReadIntAttribute("index", 0), 1);
    EXPECT_EQ(xml.ReadFloatAttribute("x", 0.0f), 0.5f);
    EXPECT_EQ(xml.ReadString("Name", ""), "v<1> & 'q'");
}

TEST_F(FastXMLWriterTest, TargetIsReplacedOnlyWhenEverythingWasWritten)
{
    const std::string strOld = "<Old>precious</Old>";
    m_strPath = m_dir.WriteFile("out.xml", strOld);

    Open();
    m_writer.StartTag("New");
    EXPECT_EQ(dvtest::ReadFile(m_strPath), strOld) << "replaced only on Close";
    EXPECT_EQ(Written(), kBom + kDeclaration + "<New />\n");
    // The name of the target alone in the folder shows that no working file stays behind.
    EXPECT_EQ(dvtest::ListFolder(m_dir.Path()), "out.xml");

    // Past the limit within the last buffer, and past it many buffers before the end.
    for (int nItems : {300, 20000})
    {
        m_dir.WriteFile("out.xml", strOld);
        {
            // The limit covers only this block, so the checks and the next round's rewriting of
            // the old file run without it.
            dvtest::ScopedFileSizeLimit limit(4096);
            Open();
            m_writer.StartTag("Big");
            for (int i = 0; i < nItems; ++i)
                m_writer.WriteValueInTag("Item", "some text to fill the file");
            EXPECT_FALSE(m_writer.Close()) << nItems;
        }
        // The reason stays available after the failed Close, and the message names the target
        // path.
        EXPECT_EQ(m_writer.GetLastError(), "Cannot write \"" + m_strPath + "\": File too large");
        EXPECT_EQ(dvtest::ReadFile(m_strPath), strOld);
        EXPECT_EQ(dvtest::ListFolder(m_dir.Path()), "out.xml");
    }
}

TEST_F(FastXMLWriterTest, OpenFailsWhereNoFileCanBeMade)
{
    // The parent folder does not exist, and Open does not create it.
    const std::string strNowhere = m_dir.File("missing/out.xml");
    EXPECT_FALSE(m_writer.Open(strNowhere, "", false));
    EXPECT_FALSE(m_writer.IsOpen());
    EXPECT_THAT(m_writer.GetLastError(), HasSubstr(strNowhere));
    m_writer.StartTag("A");
    // A failed Open leaves the writer closed, so Close succeeds here as well. Callers must look at
    // the result of Open, since Close does not repeat its failure.
    EXPECT_TRUE(m_writer.Close());
    EXPECT_FALSE(std::filesystem::exists(strNowhere));
}
