/*
 * Writes, walks, saves and loads XML documents through OrlMasterXMLInterface and compares the
 * results with independent references: pugixml, zlib, Qt's compression and the C library's number
 * functions. NewData or a load puts the cursor on the root, and the later reads, writes and moves
 * act on the element under that cursor. Each fixture test has its own document and its own scratch
 * folder, so no document state passes from one test to the next. The OpenMP thread count belongs
 * to the process instead, so the tests that change it save it first and set it back at the end.
 * The Base64 tests need no document and call the static functions directly.
 */
#include "framework/OrlXMLInterface.h"

#include "tests/framework/XmlTestSupport.h"
#include "tests/support/CommaLocale.h"
#include "tests/support/ScopedPipe.h"
#include "tests/support/TempDir.h"

#include <omp.h>
#include <pugixml.hpp>
#include <zlib.h>

#include <QByteArray>

#include <gmock/gmock.h>

#include <array>
#include <clocale>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <limits>
#include <memory>
#include <random>
#include <vector>

using testing::HasSubstr;

namespace
{
// The declaration of a document begun with NewData. A loaded document is saved with pugixml's
// shorter one, so tests compare a loaded document either with another loaded one or from the first
// line break on.
const std::string kDeclaration = "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"no\"?>\n";

// A document with every kind of value, large enough to need several reads when loaded from a file.
void WriteSampleDocument(OrlMasterXMLInterface& xml, int nItems)
{
    // The second argument becomes a comment ahead of the root. Loading drops it, so the text saved
    // after a load differs from this one before the root element.
    xml.NewData("Model", "sample document");
    // Markup characters, both kinds of quotes and UTF-8 sequences of two and three bytes, so that
    // a fault in escaping or in the encoding shows in one value.
    xml.WriteString("Name", "tree & <bush> \"quoted\" 'single' \xC3\xA4\xE2\x82\xAC");
    xml.AddAndMoveToChildNode("Items");
    // Attributes go to the element under the cursor, so this has to follow the move into Items.
    xml.WriteIntAttribute("Count", nItems);
    for (int i = 0; i < nItems; ++i)
    {
        xml.AddAndMoveToChildNode("Item");
        xml.WriteFloatAttribute("Weight", 0.1f * static_cast<float>(i));
        xml.WriteInt("Index", i);
        xml.WriteDouble("Value", 1.0 / (i + 3));
        xml.WriteBool("Even", i % 2 == 0);
        // Sixteen bytes with high bits and zero bytes among them. The product wraps as unsigned
        // arithmetic does, and item 2999 holds 2999 * 7919 = 23749081 in the second word, which a
        // later test reads back.
        const uint32_t anData[4] = {uint32_t(i), uint32_t(i) * 7919u, 0xFFFFFFFFu, 0x80u};
        xml.WriteData("Data", reinterpret_cast<const char*>(anData), sizeof(anData));
        // Back to Items, so that the next Item becomes a sibling. Without this step the items
        // would nest, and a document of 2000 of them would pass the depth limit of 1000 levels on
        // loading.
        xml.MoveToParent();
    }
    // Callers read and move from the root after this function returns.
    xml.MoveToRootNode();
}

// The text of /Root/<name> read with pugixml directly from serialised text.
std::string ElementText(const std::string& strXml, const char* pName)
{
    pugi::xml_document document;
    // A text that does not parse marks the test as failed but lets the function go on; the lookup
    // below then yields an empty string.
    EXPECT_TRUE(document.load_string(strXml.c_str())) << strXml;
    // pugixml answers an empty string for a child that does not exist, so an expected "" does not
    // tell an empty element from a missing one.
    return document.document_element().child(pName).text().get();
}

// Runs the given writes on a new document whose cursor stands on Root. What they add becomes
// children or attributes of Root, which is where ElementText looks for them.
std::string Serialised(const std::function<void(OrlMasterXMLInterface&)>& write)
{
    OrlMasterXMLInterface xml;
    xml.NewData("Root", "");
    write(xml);
    return xml.SaveDataToString();
}

// Compares the stored bits, because == takes 0.0 and -0.0 for equal and a NaN for different from
// itself.
bool SameBits(double a, double b)
{
    return std::memcmp(&a, &b, sizeof(a)) == 0;
}

// A float needs its own overload: widened to double it would be compared by other bits than those
// that were read.
bool SameBits(float a, float b)
{
    return std::memcmp(&a, &b, sizeof(a)) == 0;
}
} // namespace

// GoogleTest builds a new object of this class for each test, so m_xml starts without a document
// and m_dir holds just what the test itself puts there.
class XMLInterfaceTest : public testing::Test
{
protected:
    // Loads text as a document with one root and gives the interface on the root.
    OrlMasterXMLInterface& Load(const std::string& strXml)
    {
        // The ASSERT macros return without a value and do not compile in a function that returns a
        // reference, so a failed load is reported and the test runs on.
        EXPECT_TRUE(m_xml.LoadDataFromString(strXml)) << m_xml.GetLastError();
        // The reference is to m_xml itself. A caller that keeps it sees the new document after the
        // next call of Load.
        return m_xml;
    }

    // One object serves a whole test. NewData and a load, even a failed one, replace the document
    // it held.
    OrlMasterXMLInterface m_xml;
    dvtest::TempDir m_dir;
};

TEST_F(XMLInterfaceTest, NewDocumentSerialisesDeclarationCommentAndRoot)
{
    // An empty second argument leaves the comment out altogether, and an element without content
    // is written in the short form.
    m_xml.NewData("Root", "");
    EXPECT_TRUE(m_xml.IsValid());
    EXPECT_EQ(m_xml.SaveDataToString(), kDeclaration + "<Root />\n");

    // A second NewData discards the first document, so nothing of Root may show in the text below.
    m_xml.NewData("Doc", "made by a test");
    m_xml.WriteInt("A", 1);
    // AddAndMoveToChildNode takes the cursor into Group while AddChildNode leaves it where it is.
    // That is why Empty ends up inside Group, one tab deeper than A.
    m_xml.AddAndMoveToChildNode("Group");
    m_xml.AddChildNode("Empty");
    EXPECT_EQ(m_xml.SaveDataToString(),
              kDeclaration +
                  "<!--made by a test-->\n<Doc>\n\t<A>1</A>\n\t<Group>\n\t\t<Empty />\n\t</Group>\n</Doc>\n");
}

// Floats are written with up to 9 significant digits and doubles with up to 17, which is enough to
// get the same value back. Trailing zeros are dropped: 1.0f becomes "1", while 0.1f becomes
// "0.100000001".
TEST_F(XMLInterfaceTest, WritesValuesInTheirTextForms)
{
    struct Case
    {
        const char* pWhat;
        std::function<void(OrlMasterXMLInterface&)> write;
        std::string strText;
    };
    // The expected texts are those after parsing, so '&' and '<' stand here unescaped although the
    // file holds them escaped. The string row also keeps its leading space and its final line
    // break.
    const Case aCases[] = {
        {"float 0.1", [](auto& x) { x.WriteFloat("V", 0.1f); }, "0.100000001"},
        {"float 1", [](auto& x) { x.WriteFloat("V", 1.0f); }, "1"},
        {"float -0", [](auto& x) { x.WriteFloat("V", -0.0f); }, "-0"},
        {"float smallest", [](auto& x) { x.WriteFloat("V", std::numeric_limits<float>::denorm_min()); },
         "1.40129846e-45"},
        {"float largest", [](auto& x) { x.WriteFloat("V", std::numeric_limits<float>::max()); },
         "3.40282347e+38"},
        {"double 0.1", [](auto& x) { x.WriteDouble("V", 0.1); }, "0.10000000000000001"},
        {"double 1e300", [](auto& x) { x.WriteDouble("V", 1e300); }, "1.0000000000000001e+300"},
        {"double 2.5", [](auto& x) { x.WriteDouble("V", 2.5); }, "2.5"},
        {"bool true", [](auto& x) { x.WriteBool("V", true); }, "true"},
        {"bool false", [](auto& x) { x.WriteBool("V", false); }, "false"},
        {"int -7", [](auto& x) { x.WriteInt("V", -7); }, "-7"},
        {"int min", [](auto& x) { x.WriteInt("V", std::numeric_limits<int>::min()); }, "-2147483648"},
        {"char", [](auto& x) { x.WriteChar("V", '&'); }, "&"},
        {"string", [](auto& x) { x.WriteString("V", " a<b & \"c\" 'd'\n"); }, " a<b & \"c\" 'd'\n"},
    };
    // Each value gets a document of its own. In a shared one the second "V" would be appended
    // behind the first, and ElementText would go on finding the first.
    for (const Case& c : aCases)
        EXPECT_EQ(ElementText(Serialised(c.write), "V"), c.strText) << c.pWhat;
}

TEST_F(XMLInterfaceTest, NumberTextsMatchPrintf)
{
    // The fixed seed repeats the same values on every run with the same standard library, so a
    // failure can be reproduced.
    std::mt19937 random(7);
    std::uniform_int_distribution<uint64_t> bits;
    for (int i = 0; i < 2000; ++i)
    {
        // Random bits, unlike random numbers of a range, reach all exponents: huge, tiny, denormal
        // and infinite values. The upper half of the same bits makes the float.
        const uint64_t nBits = bits(random);
        double dValue;
        std::memcpy(&dValue, &nBits, sizeof(dValue));
        float fValue;
        const uint32_t nFloatBits = static_cast<uint32_t>(nBits >> 32);
        std::memcpy(&fValue, &nFloatBits, sizeof(fValue));
        // The text that printf gives for a NaN depends on the platform. One NaN of the pair skips
        // the whole round, the other value included.
        if (std::isnan(dValue) || std::isnan(fValue))
            continue;
        char acDouble[64], acFloat[64];
        // The %g form follows the C locale of the process, so this reference holds as long as the
        // decimal mark is a point.
        std::snprintf(acDouble, sizeof(acDouble), "%.17g", dValue);
        std::snprintf(acFloat, sizeof(acFloat), "%.9g", static_cast<double>(fValue));
        const std::string strXml = Serialised(
            [&](auto& x)
            {
                x.WriteDouble("D", dValue);
                x.WriteFloat("F", fValue);
            });
        // Fatal checks stop at the first wrong number instead of reporting up to 2000 of them.
        ASSERT_EQ(ElementText(strXml, "D"), acDouble);
        ASSERT_EQ(ElementText(strXml, "F"), acFloat);
    }
}

TEST_F(XMLInterfaceTest, NumbersRoundTripExactly)
{
    // The edges of the range and both signs of zero and of infinity, where a conversion most
    // easily loses a bit.
    std::vector<double> vDoubles = {0.0,
                                    -0.0,
                                    0.1,
                                    1.0 / 3.0,
                                    std::numeric_limits<double>::max(),
                                    std::numeric_limits<double>::lowest(),
                                    std::numeric_limits<double>::min(),
                                    std::numeric_limits<double>::denorm_min(),
                                    std::numeric_limits<double>::epsilon(),
                                    std::numeric_limits<double>::infinity(),
                                    -std::numeric_limits<double>::infinity()};
    // 16777217 is 2^24 + 1, which a float cannot hold: the literal is already rounded to 16777216
    // before it is written.
    std::vector<float> vFloats = {0.0f,
                                  -0.0f,
                                  0.1f,
                                  16777217.0f,
                                  std::numeric_limits<float>::max(),
                                  std::numeric_limits<float>::lowest(),
                                  std::numeric_limits<float>::min(),
                                  std::numeric_limits<float>::denorm_min(),
                                  std::numeric_limits<float>::infinity()};
    std::mt19937_64 random(11);
    for (int i = 0; i < 500; ++i)
    {
        const uint64_t nBits = random();
        double dValue;
        std::memcpy(&dValue, &nBits, sizeof(dValue));
        float fValue;
        const uint32_t nFloatBits = static_cast<uint32_t>(nBits);
        std::memcpy(&fValue, &nFloatBits, sizeof(fValue));
        // Here each value is tested for NaN by itself, so the two lists may end up with different
        // lengths.
        if (!std::isnan(dValue))
            vDoubles.push_back(dValue);
        if (!std::isnan(fValue))
            vFloats.push_back(fValue);
    }
    m_xml.NewData("Root", "");
    // The order written here is the order the walk below relies on: all the D elements first, then
    // for each float an F followed by an A that bears the same value as an attribute.
    for (double dValue : vDoubles)
        m_xml.WriteDouble("D", dValue);
    for (float fValue : vFloats)
    {
        m_xml.WriteFloat("F", fValue);
        m_xml.AddAndMoveToChildNode("A");
        m_xml.WriteFloatAttribute("F", fValue);
        m_xml.MoveToParent();
    }

    OrlMasterXMLInterface copy;
    ASSERT_TRUE(copy.LoadDataFromString(m_xml.SaveDataToString()));
    // Puts the cursor on the first D. From here on the test moves by siblings alone.
    ASSERT_TRUE(copy.MoveToFirstChildNode());
    for (double dValue : vDoubles)
    {
        EXPECT_EQ(copy.GetNodeName(), "D");
        // strtod on the bare text tests the writing by itself. The ReadDouble below then tests the
        // interface's own parsing of the same value.
        EXPECT_TRUE(SameBits(std::strtod(copy.GetNodeContent().c_str(), nullptr), dValue));
        // ReadDouble reads the first element of a name: check it on a document of one element.
        OrlMasterXMLInterface single;
        single.NewData("Root", "");
        single.WriteDouble("D", dValue);
        // SaveDataToString has returned its complete text before the load replaces the document it
        // was taken from.
        ASSERT_TRUE(single.LoadDataFromString(single.SaveDataToString()));
        // None of the fixed values is 5, so a lookup that missed the element would show as the
        // default.
        EXPECT_TRUE(SameBits(single.ReadDouble("D", 5.0), dValue)) << dValue;
        copy.MoveToNextSibling();
    }
    for (float fValue : vFloats)
    {
        EXPECT_EQ(copy.GetNodeName(), "F");
        EXPECT_TRUE(SameBits(std::strtof(copy.GetNodeContent().c_str(), nullptr), fValue));
        // From the F to the A behind it, whose attribute repeats the value; the move after the
        // check goes on to the next F.
        copy.MoveToNextSibling();
        EXPECT_TRUE(SameBits(copy.ReadFloatAttribute("F", 5.0f), fValue)) << fValue;
        copy.MoveToNextSibling();
    }
}

TEST_F(XMLInterfaceTest, ReadsNumbersByStrtodRules)
{
    // strtod follows the process locale and the interface does not, so the comparison is valid
    // just while the decimal mark is a point.
    ASSERT_STREQ(std::localeconv()->decimal_point, ".") << "strtod is the reference";
    // Among the edges: "0x-7" is the number 0 followed by unread text, and "1e+" reads as 1
    // because the exponent has no digits. 3.4028235e38 still rounds to the largest float, whereas
    // 3.40282357e38 lies past the halfway point and becomes infinity. 1e39 overflows a float but
    // not a double.
    const char* apTexts[] = {"1.5",
                             " \t\n1.25",
                             "+3",
                             "-4e2",
                             "1.5abc",
                             "abc",
                             "",
                             ".5",
                             "5.",
                             "e5",
                             "1e",
                             "1e+",
                             "0x10",
                             "0X1.8p1",
                             "-0x",
                             "0xg",
                             "0x-7",
                             "-0x-7",
                             "0x+7",
                             "0x 7",
                             "0x.8",
                             "0x.",
                             "0x-1p3",
                             "inf",
                             "-Infinity",
                             "nan",
                             "+-1",
                             "--1",
                             "1e400",
                             "-1e400",
                             "1e-400",
                             "1e-310",
                             "0.000000000000000000001e330",
                             "1e39",
                             "-1e39",
                             "3.4028235e38",
                             "3.40282357e38",
                             "1e-46",
                             "0x1p-1080",
                             "0x1p1030",
                             "000000000000000000000000000000000000001"};
    for (const char* pText : apTexts)
    {
        // The text is pasted in unescaped, so a row added to the list must not contain '<' or '&'.
        Load("<Root><V>" + std::string(pText) + "</V></Root>");
        const double dExpected = std::strtod(pText, nullptr);
        // A default of 99 tells a missing element from text that is not a number: "abc" and the
        // empty text have to read as 0.
        const double dRead = m_xml.ReadDouble("V", 99.0);
        // Two NaNs may differ in sign or payload, so being NaN on both sides counts as agreement.
        EXPECT_TRUE(SameBits(dRead, dExpected) || (std::isnan(dRead) && std::isnan(dExpected)))
            << "'" << pText << "' read " << dRead << ", strtod " << dExpected;
        // The float is compared with strtof, which rounds the text once. Narrowing the result of
        // strtod would round twice and could differ in the last bit.
        const float fExpected = std::strtof(pText, nullptr);
        const float fRead = m_xml.ReadFloat("V", 99.0f);
        EXPECT_TRUE(SameBits(fRead, fExpected) || (std::isnan(fRead) && std::isnan(fExpected)))
            << "'" << pText << "' read " << fRead << ", strtod " << fExpected;
    }

    // Integers accept hexadecimal digits, stop at the decimal point, so that "7.9" gives 7, and
    // are held at the largest int when the text is too big.
    const std::pair<const char*, int> aIntegers[] = {{"12", 12},   {" -3", -3}, {"+4", 4},
                                                     {"0x1F", 31}, {"0x-7", 0}, {"7.9", 7},
                                                     {"abc", 0},   {"", 0},     {"99999999999", 2147483647}};
    for (const auto& [pText, nExpected] : aIntegers)
    {
        Load("<Root><V>" + std::string(pText) + "</V></Root>");
        EXPECT_EQ(m_xml.ReadInt("V", 99), nExpected) << pText;
    }
}

TEST_F(XMLInterfaceTest, NumbersIgnoreTheLocale)
{
    // Has to be in force for the writing as well as for the reading below, since both directions
    // could pick up the comma.
    dvtest::ScopedCommaLocale locale;
    if (!locale.IsActive())
        GTEST_SKIP() << "no locale with a decimal comma can be set here";
    // Proves that the C library really prints a comma now. Otherwise the checks below would pass
    // without testing anything.
    char acProbe[16];
    std::snprintf(acProbe, sizeof(acProbe), "%g", 0.5);
    ASSERT_STREQ(acProbe, "0,5");

    m_xml.NewData("Root", "");
    m_xml.WriteFloat("F", 0.1f);
    m_xml.WriteDouble("D", 1.25);
    m_xml.WriteFloatAttribute("A", 2.5f);
    const std::string strXml = m_xml.SaveDataToString();
    EXPECT_EQ(ElementText(strXml, "F"), "0.100000001");
    EXPECT_EQ(ElementText(strXml, "D"), "1.25");
    EXPECT_THAT(strXml, HasSubstr("A=\"2.5\""));

    // Read back while the comma locale is still set.
    Load(strXml);
    EXPECT_EQ(m_xml.ReadFloat("F", 0.0f), 0.1f);
    EXPECT_EQ(m_xml.ReadDouble("D", 0.0), 1.25);
    EXPECT_EQ(m_xml.ReadFloatAttribute("A", 0.0f), 2.5f);
    // A comma is not a decimal mark in documents.
    Load("<Root><V>1,5</V></Root>");
    // Parsing stops at the comma, so "1,5" gives 1 and not 1.5.
    EXPECT_EQ(m_xml.ReadDouble("V", 0.0), 1.0);
}

TEST_F(XMLInterfaceTest, ReadsBooleansAsTrueInAnyCaseOnly)
{
    const std::pair<const char*, bool> aCases[] = {{"true", true}, {"TRUE", true},    {"True", true},
                                                   {"tRuE", true}, {"1", false},      {"yes", false},
                                                   {"", false},    {"truely", false}, {" true", false}};
    for (const auto& [pText, bExpected] : aCases)
    {
        // The same text goes into an attribute and an element, so both readers are held to one
        // rule.
        Load("<Root b=\"" + std::string(pText) + "\"><V>" + pText + "</V></Root>");
        // The default is the opposite of the expected value. An unrecognised or empty text that
        // fell back to the default would therefore fail here.
        EXPECT_EQ(m_xml.ReadBool("V", !bExpected), bExpected) << pText;
        EXPECT_EQ(m_xml.ReadBoolAttribute("b", !bExpected), bExpected) << pText;
    }
    EXPECT_TRUE(m_xml.ReadBool("Missing", true));
    EXPECT_FALSE(m_xml.ReadBool("Missing", false));
}

TEST_F(XMLInterfaceTest, DefaultsOnlyForMissingElementsAndAttributes)
{
    // The attribute e and the element E are present but empty. They are the border between
    // "missing", which gives the default, and "present", which is converted whatever it holds.
    Load("<Root e=\"\"><E/><T>x</T></Root>");
    EXPECT_EQ(m_xml.ReadFloat("Missing", 5.0f), 5.0f);
    // Empty text is converted like any other text without digits and gives 0, not the default 5.
    EXPECT_EQ(m_xml.ReadFloat("E", 5.0f), 0.0f);
    EXPECT_EQ(m_xml.ReadDouble("Missing", 5.0), 5.0);
    EXPECT_EQ(m_xml.ReadDouble("E", 5.0), 0.0);
    EXPECT_EQ(m_xml.ReadInt("Missing", 5), 5);
    EXPECT_EQ(m_xml.ReadInt("E", 5), 0);
    EXPECT_EQ(m_xml.ReadString("Missing", "d"), "d");
    EXPECT_EQ(m_xml.ReadString("E", "d"), "");
    EXPECT_EQ(m_xml.ReadChar("Missing", 'd'), 'd');
    // The exception to the rule: an empty element has no first character to return, so ReadChar
    // gives the default although the element exists.
    EXPECT_EQ(m_xml.ReadChar("E", 'd'), 'd');
    EXPECT_EQ(m_xml.ReadChar("T", 'd'), 'x');

    EXPECT_EQ(m_xml.ReadFloatAttribute("missing", 5.0f), 5.0f);
    EXPECT_EQ(m_xml.ReadFloatAttribute("e", 5.0f), 0.0f);
    EXPECT_EQ(m_xml.ReadIntAttribute("missing", 5), 5);
    EXPECT_EQ(m_xml.ReadIntAttribute("e", 5), 0);
    EXPECT_EQ(m_xml.ReadStringAttribute("missing", "d"), "d");
    EXPECT_EQ(m_xml.ReadStringAttribute("e", "d"), "");
    // An empty attribute is a present one that does not say "true", hence false against a default
    // of true.
    EXPECT_FALSE(m_xml.ReadBoolAttribute("e", true));
}

TEST_F(XMLInterfaceTest, RepeatedWritesAppendAndReadsTakeTheFirst)
{
    m_xml.NewData("Root", "");
    EXPECT_TRUE(m_xml.WriteInt("V", 1));
    // Writing does not look for an existing element of the name. A caller who writes a value twice
    // keeps both, and the readers go on returning the older one.
    EXPECT_TRUE(m_xml.WriteInt("V", 2));
    EXPECT_TRUE(m_xml.WriteStringAttribute("a", "first"));
    // Attributes are appended in the same way. XML allows an attribute name just once in an
    // element, so a document meant for other readers needs distinct names.
    EXPECT_TRUE(m_xml.WriteStringAttribute("a", "second"));
    EXPECT_TRUE(m_xml.WriteIntAttribute("i", -3));
    EXPECT_TRUE(m_xml.WriteBoolAttribute("b", true));
    EXPECT_EQ(m_xml.SaveDataToString(),
              kDeclaration +
                  "<Root a=\"first\" a=\"second\" i=\"-3\" b=\"true\">\n\t<V>1</V>\n\t<V>2</V>\n</Root>\n");
    EXPECT_EQ(m_xml.ReadInt("V", 0), 1);
    EXPECT_EQ(m_xml.ReadStringAttribute("a", ""), "first");
    EXPECT_EQ(m_xml.ReadIntAttribute("i", 0), -3);
    EXPECT_TRUE(m_xml.ReadBoolAttribute("b", false));
}

TEST_F(XMLInterfaceTest, TextAndAttributesComeBackExactlyFromEveryForm)
{
    // The texts that a plain writer and parser would change. An XML parser turns a raw "\r\n" into
    // "\n" and a raw tab or line break in an attribute into a space, and text of nothing but white
    // space is often dropped. They survive if the writer escapes them and the loader keeps white
    // space.
    const std::string aTexts[] = {"a\rb",     "\r\n",
                                  "x\r\ny\r", "  ",
                                  "\t",       " \n ",
                                  "\n",       "\t lead and trail \n",
                                  "a\tb\nc",  std::string("\x01\x1f")};
    m_xml.NewData("Root", "");
    for (const std::string& strText : aTexts)
    {
        m_xml.AddAndMoveToChildNode("Item");
        m_xml.WriteStringAttribute("a", strText);
        m_xml.WriteString("T", strText);
        m_xml.MoveToParent();
    }
    const std::string strPlain = m_dir.File("plain.xml");
    const std::string strGzip = m_dir.File("packed.xml");
    ASSERT_TRUE(m_xml.SaveDataToFile(strPlain, false));
    ASSERT_TRUE(m_xml.SaveDataToFile(strGzip, true));
    unsigned nSize = 0;
    // The caller owns the returned block and frees it with delete[], which the unique_ptr for
    // arrays does. The size comes back through nSize.
    const std::unique_ptr<char[]> pBlock(m_xml.SaveDataToMemory(nSize, true));
    const std::string strText = m_xml.SaveDataToString();

    // An independent reader that keeps an element's white space finds the same texts.
    pugi::xml_document document;
    // Without parse_ws_pcdata_single pugixml drops text that consists of white space, and items
    // such as "\t" would read as empty.
    ASSERT_TRUE(document.load_file(strPlain.c_str(), pugi::parse_default | pugi::parse_ws_pcdata_single));
    pugi::xml_node hItem = document.document_element().child("Item");
    for (const std::string& strExpected : aTexts)
    {
        EXPECT_EQ(hItem.attribute("a").value(), strExpected);
        EXPECT_EQ(hItem.child_value("T"), strExpected);
        hItem = hItem.next_sibling("Item");
    }

    // The loaders refer to the files and the block made above, so these have to live until the
    // loop is done.
    const std::pair<const char*, std::function<bool(OrlMasterXMLInterface&)>> aLoads[] = {
        {"plain file", [&](auto& x) { return x.LoadDataFromFile(strPlain); }},
        {"gzip file", [&](auto& x) { return x.LoadDataFromFile(strGzip); }},
        {"string", [&](auto& x) { return x.LoadDataFromString(strText); }},
        {"snapshot", [&](auto& x) { return x.LoadDataFromMemory(pBlock.get(), nSize); }},
    };
    for (const auto& [pWhat, load] : aLoads)
    {
        SCOPED_TRACE(pWhat);
        OrlMasterXMLInterface loaded;
        ASSERT_TRUE(load(loaded)) << loaded.GetLastError();
        // The first Item belongs to the first text. One sibling step per round keeps the cursor
        // and the list in step.
        ASSERT_TRUE(loaded.MoveToChildNode("Item"));
        for (const std::string& strExpected : aTexts)
        {
            EXPECT_EQ(loaded.ReadStringAttribute("a", "?"), strExpected);
            EXPECT_EQ(loaded.ReadString("T", "?"), strExpected);
            loaded.MoveToNextSibling();
        }
        // Saved again, the document is the same text after the declaration, which a load does not keep.
        const std::string strAgain = loaded.SaveDataToString();
        // Both texts are compared from the first line break on, which is where each declaration
        // ends.
        EXPECT_EQ(strAgain.substr(strAgain.find('\n')), strText.substr(strText.find('\n')));
    }
}

TEST_F(XMLInterfaceTest, CursorWalksTheDocument)
{
    Load("<Root><A>text</A><B><C/></B><D/></Root>");
    EXPECT_EQ(m_xml.GetRootNodeName(), "Root");
    EXPECT_TRUE(m_xml.HasData("B"));
    // C is a grandchild. Lookups by name see the direct children of the cursor's element and go no
    // deeper.
    EXPECT_FALSE(m_xml.HasData("C"));
    EXPECT_FALSE(m_xml.MoveToChildNode("C"));
    // A failed move leaves the cursor where it was; callers can try a name and go on from the same
    // element.
    EXPECT_EQ(m_xml.GetNodeName(), "Root");

    ASSERT_TRUE(m_xml.MoveToChildNode("A"));
    EXPECT_EQ(m_xml.GetNodeContent(), "text");
    // Text is a node of its own that the cursor can stand on. Its name is empty and its content is
    // the text, the same that GetNodeContent gives on the element around it.
    ASSERT_TRUE(m_xml.MoveToFirstChildNode());
    EXPECT_EQ(m_xml.GetNodeName(), "");
    EXPECT_EQ(m_xml.GetNodeContent(), "text");
    EXPECT_FALSE(m_xml.MoveToFirstChildNode());
    EXPECT_FALSE(m_xml.AddChildNode("X")) << "a text node has no children";
    ASSERT_TRUE(m_xml.MoveToParent());
    EXPECT_FALSE(m_xml.MoveToPreviousSibling());
    ASSERT_TRUE(m_xml.MoveToNextSibling());
    EXPECT_EQ(m_xml.GetNodeName(), "B");
    // B has an element inside but no text, so its content is empty.
    EXPECT_EQ(m_xml.GetNodeContent(), "");
    ASSERT_TRUE(m_xml.MoveToNextSibling());
    EXPECT_EQ(m_xml.GetNodeName(), "D");
    EXPECT_FALSE(m_xml.MoveToNextSibling());
    // From D back to B, because C is to be reached from its own parent.
    ASSERT_TRUE(m_xml.MoveToPreviousSibling());
    ASSERT_TRUE(m_xml.MoveToChildNode("C"));
    ASSERT_TRUE(m_xml.MoveToParent());
    ASSERT_TRUE(m_xml.MoveToParent());
    EXPECT_EQ(m_xml.GetNodeName(), "Root");
    EXPECT_FALSE(m_xml.MoveToParent());
    EXPECT_EQ(m_xml.GetNodeName(), "Root");
    // Beside the root there is nothing to walk to, and nothing above it.
    EXPECT_FALSE(m_xml.MoveToNextSibling());
    EXPECT_FALSE(m_xml.MoveToPreviousSibling());

    ASSERT_TRUE(m_xml.AddAndMoveToChildNode("E"));
    EXPECT_TRUE(m_xml.AddChildNode("F"));
    // AddChildNode left the cursor on E, so F is a child of E, as the move after this confirms.
    EXPECT_EQ(m_xml.GetNodeName(), "E");
    EXPECT_TRUE(m_xml.MoveToChildNode("F"));
}

// The one-walk reading of several children gives what the cursor walk gives: the text of the first
// child of each name ("" for an empty one), null for a name no child bears, text nodes never named.
TEST_F(XMLInterfaceTest, ChildTextsAreThoseOfTheFirstChildOfEachName)
{
    // B stands before A although the names are asked for in the other order, and it occurs twice.
    // The loose texts "lead" and "tail" lie beside the elements, where a walk over the children
    // meets them too.
    Load("<Root>lead<B>two</B><A>one</A><B>second</B><E/><C><A>inner</A></C>tail</Root>");
    const char* const aszNames[] = {"A", "B", "E", "Missing", "C"};
    // The entries start as "x", so one that the call failed to write would be noticed. That
    // matters most for the missing name, whose entry must be set to null.
    const char* apTexts[5] = {"x", "x", "x", "x", "x"};
    m_xml.FindChildTexts(aszNames, 5, apTexts);
    ASSERT_NE(apTexts[0], nullptr);
    EXPECT_STREQ(apTexts[0], "one");
    ASSERT_NE(apTexts[1], nullptr);
    EXPECT_STREQ(apTexts[1], "two");
    ASSERT_NE(apTexts[2], nullptr);
    EXPECT_STREQ(apTexts[2], "");
    EXPECT_EQ(apTexts[3], nullptr);
    ASSERT_NE(apTexts[4], nullptr);
    EXPECT_STREQ(apTexts[4], "") << "an element's text is its own, not that of its children";
    EXPECT_EQ(m_xml.GetNodeName(), "Root") << "the cursor stays";
    EXPECT_TRUE(m_xml.IsNodeNamed("Root"));
    // One name shorter and one longer than "Root": the comparison has to cover the whole name, not
    // a common beginning.
    EXPECT_FALSE(m_xml.IsNodeNamed("Roo"));
    EXPECT_FALSE(m_xml.IsNodeNamed("Root2"));
    ASSERT_TRUE(m_xml.MoveToFirstChildNode());
    EXPECT_TRUE(m_xml.IsNodeNamed("")) << "a text node's name is empty";

    m_xml.CloseData();
    // The array still holds the earlier results. Without a document every entry has to be
    // overwritten with null.
    m_xml.FindChildTexts(aszNames, 5, apTexts);
    for (const char* pText : apTexts)
        EXPECT_EQ(pText, nullptr);
    // Without a document the node name counts as empty, in agreement with GetNodeName.
    EXPECT_TRUE(m_xml.IsNodeNamed(""));
    EXPECT_FALSE(m_xml.IsNodeNamed("Root"));
}

TEST_F(XMLInterfaceTest, LockedRootConfinesTheCursor)
{
    Load("<Root><Object><Inner/></Object><Other/></Root>");
    ASSERT_TRUE(m_xml.MoveToChildNode("Object"));
    // Makes the element under the cursor the root for GetRootNodeName, MoveToRootNode and
    // MoveToParent. Other, its sibling in the real document, is out of reach by way of the parent
    // until the root is unlocked.
    ASSERT_TRUE(m_xml.LockRoot());
    EXPECT_FALSE(m_xml.LockRoot()) << "a second lock";
    EXPECT_EQ(m_xml.GetRootNodeName(), "Object");
    EXPECT_FALSE(m_xml.MoveToParent());
    EXPECT_EQ(m_xml.GetNodeName(), "Object");

    ASSERT_TRUE(m_xml.MoveToChildNode("Inner"));
    ASSERT_TRUE(m_xml.MoveToRootNode());
    EXPECT_EQ(m_xml.GetNodeName(), "Object");
    ASSERT_TRUE(m_xml.MoveToChildNode("Inner"));
    EXPECT_TRUE(m_xml.MoveToParent());
    EXPECT_FALSE(m_xml.MoveToParent());
    // Leaves the cursor below the locked root, so that the next checks can tell whether unlocking
    // moves it.
    ASSERT_TRUE(m_xml.MoveToChildNode("Inner"));

    EXPECT_TRUE(m_xml.UnlockRoot());
    // Unlocking puts the cursor on the element that was locked, not on the real root and not where
    // it was before.
    EXPECT_EQ(m_xml.GetNodeName(), "Object");
    EXPECT_EQ(m_xml.GetRootNodeName(), "Root");
    EXPECT_TRUE(m_xml.MoveToParent());
    EXPECT_EQ(m_xml.GetNodeName(), "Root");
    // Unlocking with nothing locked succeeds and leaves the cursor alone, so a caller may unlock
    // without asking first. Without a document the same call returns false.
    EXPECT_TRUE(m_xml.UnlockRoot()) << "nothing locked";
    EXPECT_EQ(m_xml.GetNodeName(), "Root");
}

TEST_F(XMLInterfaceTest, PositionStackRestoresCursorsLastInFirstOut)
{
    Load("<Root><A><B/></A></Root>");
    // A pop without a matching push reports failure and is not an error that stops anything.
    EXPECT_FALSE(m_xml.PopPosition());
    EXPECT_TRUE(m_xml.PushPosition());
    m_xml.MoveToChildNode("A");
    EXPECT_TRUE(m_xml.PushPosition());
    m_xml.MoveToChildNode("B");
    EXPECT_TRUE(m_xml.PopPosition());
    EXPECT_EQ(m_xml.GetNodeName(), "A");
    EXPECT_TRUE(m_xml.PopPosition());
    EXPECT_EQ(m_xml.GetNodeName(), "Root");
    EXPECT_FALSE(m_xml.PopPosition());

    // This position points into a document that is closed next. The new document has a root of the
    // same name, so only an emptied stack can make the pop below fail.
    m_xml.PushPosition();
    m_xml.CloseData();
    m_xml.NewData("Root", "");
    EXPECT_FALSE(m_xml.PopPosition()) << "positions belong to the closed document";
}

TEST_F(XMLInterfaceTest, WithoutDocumentNothingActs)
{
    // The first round uses an interface that has never held a document, the second one whose
    // document was closed. Both states have to answer alike.
    for (int nRound = 0; nRound < 2; ++nRound)
    {
        if (nRound == 1)
        {
            m_xml.NewData("Root", "");
            m_xml.CloseData();
        }
        // Known bytes in the buffer show that a refused ReadData does not write to it.
        char acBuffer[4] = {1, 2, 3, 4};
        EXPECT_FALSE(m_xml.IsValid());
        EXPECT_FALSE(m_xml.MoveToRootNode());
        EXPECT_FALSE(m_xml.MoveToChildNode("A"));
        EXPECT_FALSE(m_xml.MoveToFirstChildNode());
        EXPECT_FALSE(m_xml.MoveToNextSibling());
        EXPECT_FALSE(m_xml.MoveToPreviousSibling());
        EXPECT_FALSE(m_xml.MoveToParent());
        EXPECT_FALSE(m_xml.AddChildNode("A"));
        EXPECT_FALSE(m_xml.AddAndMoveToChildNode("A"));
        EXPECT_FALSE(m_xml.HasData("A"));
        EXPECT_FALSE(m_xml.PushPosition());
        EXPECT_FALSE(m_xml.PopPosition());
        EXPECT_FALSE(m_xml.LockRoot());
        EXPECT_FALSE(m_xml.UnlockRoot());
        EXPECT_FALSE(m_xml.WriteInt("A", 1));
        EXPECT_FALSE(m_xml.WriteFloatAttribute("a", 1.0f));
        EXPECT_FALSE(m_xml.WriteData("A", acBuffer, 4));
        EXPECT_FALSE(m_xml.ReadData("A", acBuffer, 4));
        EXPECT_EQ(acBuffer[0], 1);
        EXPECT_EQ(m_xml.ReadInt("A", 9), 9);
        EXPECT_EQ(m_xml.ReadStringAttribute("a", "d"), "d");
        EXPECT_EQ(m_xml.GetRootNodeName(), "");
        EXPECT_EQ(m_xml.GetNodeName(), "");
        EXPECT_EQ(m_xml.GetNodeContent(), "");
        EXPECT_EQ(m_xml.SaveDataToString(), "");
        EXPECT_FALSE(m_xml.SaveDataToFile(m_dir.File("none.xml"), false));
        // A refused save must not even create an empty file.
        EXPECT_FALSE(std::filesystem::exists(m_dir.File("none.xml")));
    }
}

TEST(XMLInterfaceBase64, EncodesKnownVectors)
{
    // Texts whose lengths leave each remainder of the division by three, so each form of padding
    // occurs. The three zero bytes are given with their length because the literal alone would end
    // at the first. FB EF BE splits into four groups of 62, hence "++++".
    const std::pair<std::string, std::string> aCases[] = {{"", ""},
                                                          {"\x40", "QA=="},
                                                          {"f", "Zg=="},
                                                          {"fo", "Zm8="},
                                                          {"foo", "Zm9v"},
                                                          {"foob", "Zm9vYg=="},
                                                          {"fooba", "Zm9vYmE="},
                                                          {"foobar", "Zm9vYmFy"},
                                                          {std::string("\0\0\0", 3), "AAAA"},
                                                          {"\xFF\xFF\xFF", "////"},
                                                          {"\xFB\xEF\xBE", "++++"}};
    for (const auto& [strBytes, strText] : aCases)
    {
        // Old content shows whether Base64Encode replaces the string, as it must, or appends to
        // it.
        std::string strOut = "stale";
        EXPECT_TRUE(
            OrlXMLInterface::Base64Encode(strBytes.data(), static_cast<unsigned>(strBytes.size()), strOut));
        EXPECT_EQ(strOut, strText);
        // The buffer has exactly the size of the original: the caller has to know the size, since
        // the decoder is told it and does not report one.
        std::string strBack(strBytes.size(), '?');
        EXPECT_TRUE(
            OrlXMLInterface::Base64Decode(strText, strBack.data(), static_cast<unsigned>(strBack.size())));
        EXPECT_EQ(strBack, strBytes);
    }
}

TEST(XMLInterfaceBase64, UsesTheStandardAlphabetInOrder)
{
    const std::string strAlphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    for (unsigned nValue = 0; nValue < 64; ++nValue)
    {
        // Shifting by two puts the value into the first six bits of the byte and leaves the other
        // two zero. The value 1 becomes the byte 4 and encodes as "BA==", so the first character
        // is the alphabet entry itself.
        const char acByte[1] = {static_cast<char>(nValue << 2)};
        std::string strText;
        OrlXMLInterface::Base64Encode(acByte, 1, strText);
        EXPECT_EQ(strText, std::string(1, strAlphabet[nValue]) + "A==");
    }
    // Every byte outside the alphabet and '=' stops a decode at once, with nothing decoded.
    for (int nByte = 0; nByte < 256; ++nByte)
    {
        const char c = static_cast<char>(nByte);
        // This decoder takes '=' for a digit of value zero in any place, so it belongs to the
        // accepted bytes.
        const bool bDigit = strAlphabet.find(c) != std::string::npos || c == '=';
        char acOut[3] = {1, 1, 1};
        EXPECT_EQ(OrlXMLInterface::Base64Decode(std::string(1, c) + "AAA", acOut, 3), bDigit) << nByte;
        if (!bDigit)
        {
            // The buffer started as ones. A zero shows that a text long enough for the size has
            // the buffer cleared before its first character is examined.
            EXPECT_EQ(acOut[0], 0) << nByte;
        }
    }
}

TEST(XMLInterfaceBase64, AgreesWithQtOnRandomBlocks)
{
    std::mt19937 random(3);
    // Sizes from 0 to 299 pass through each remainder modulo three a hundred times.
    for (unsigned nSize = 0; nSize < 300; ++nSize)
    {
        QByteArray bytes(static_cast<int>(nSize), '\0');
        for (char& c : bytes)
            c = static_cast<char>(random());
        std::string strText;
        OrlXMLInterface::Base64Encode(bytes.constData(), nSize, strText);
        ASSERT_EQ(QByteArray::fromStdString(strText), bytes.toBase64());
        QByteArray back(static_cast<int>(nSize), '\0');
        ASSERT_TRUE(OrlXMLInterface::Base64Decode(strText, back.data(), nSize));
        ASSERT_EQ(back, bytes);
    }
}

TEST(XMLInterfaceBase64, DecodeExaminesOnlyTheCharactersItNeeds)
{
    char acTwo[2] = {7, 7};
    // Two bytes need 16 bits and so three characters of six bits. Two characters are refused
    // before anything is written.
    EXPECT_FALSE(OrlXMLInterface::Base64Decode("QQ", acTwo, 2)) << "too short";
    EXPECT_EQ(acTwo[0], 7) << "a too short text leaves the buffer untouched";

    char acOne[1] = {7};
    // One byte takes the first two characters; what follows may be padding, a line break or
    // nonsense.
    EXPECT_TRUE(OrlXMLInterface::Base64Decode("QQ==\n!! not base64", acOne, 1));
    EXPECT_EQ(acOne[0], 'A');
    // 'Q' is 16 and 'R' is 17: 010000 010001. The first eight bits are 01000001, the letter A, and
    // the remaining 0001 is dropped.
    EXPECT_TRUE(OrlXMLInterface::Base64Decode("QR", acOne, 1)) << "bits past the last byte are ignored";
    EXPECT_EQ(acOne[0], 'A');

    // '=' counts as a zero digit wherever it stands.
    char acPadded[2] = {7, 7};
    // Two bytes use "Q==": the 16 of 'Q' gives 0x40 in the first byte, and the two zero digits
    // give the rest.
    EXPECT_TRUE(OrlXMLInterface::Base64Decode("Q===", acPadded, 2));
    EXPECT_EQ(acPadded[0], 0x40);
    EXPECT_EQ(acPadded[1], 0);

    // A line break among the needed characters fails, keeping what was decoded before it.
    char acSix[6] = {7, 7, 7, 7, 7, 7};
    // Six bytes need eight characters, and the line break is the fifth of them. The first group is
    // complete by then, and the last three bytes stay at the zeros they were cleared to.
    EXPECT_FALSE(OrlXMLInterface::Base64Decode("Zm9v\nYmFy", acSix, 6));
    EXPECT_EQ(std::string(acSix, 6), std::string("foo\0\0\0", 6));
    char acThree[3] = {7, 7, 7};
    EXPECT_FALSE(OrlXMLInterface::Base64Decode("Zm\xC3\xA4", acThree, 3));
    // 'Z' is 25 and 'm' is 38: 011001 100110. Eight bits make 'f', and the four that are left go
    // to the top of the next byte, giving 0x60, the back quote.
    EXPECT_EQ(std::string(acThree, 3), std::string("f`\0", 3)) << "the bits of 'm' are placed";
    EXPECT_TRUE(OrlXMLInterface::Base64Decode("Zm9v\nYmFy", acThree, 3)) << "the line break is not needed";
}

TEST(XMLInterfaceBase64, ExactDecodeTakesOnlyTheTextThatEncodeWrites)
{
    // m_strBytes also sets the size asked for, so a refused row states the size with which the
    // text was tried.
    struct SCase
    {
        const char* m_szText;
        std::string m_strBytes;
        bool m_bTaken;
    };
    // The exact decoder accepts one spelling for each sequence of bytes. "Zh==" differs from
    // "Zg==" just in bits past the last byte: the lenient decoder gives 'f' for both, this one
    // takes the second alone.
    const SCase aCases[] = {
        {"Zm9v", "foo", true},
        {"Zm8=", "fo", true},
        {"Zg==", "f", true},
        {"", "", true},
        {"Zm9vYg==", "foob", true},
        // '=' inside the text, even where the lenient decoding reads it as a zero digit.
        {"Zm=v", "foo", false},
        {"Z===", "f", false},
        {"Zm9vYg==Zm9v", "foob", false},
        // Bits after the last byte, missing or surplus padding, other lengths, foreign characters.
        {"Zh==", "f", false},
        {"Zg", "f", false},
        {"Zg=", "f", false},
        {"Zm9vZm9v", "foo", false},
        {"Zm9", "foo", false},
        {"Zm9v\n", "foo", false},
        {" Zm9v", "foo", false},
        {"Zm-v", "foo", false},
    };
    for (const SCase& sCase : aCases)
    {
        std::string strOut(sCase.m_strBytes.size(), '\x07');
        EXPECT_EQ(OrlXMLInterface::Base64DecodeExact(sCase.m_szText, strOut.data(),
                                                     static_cast<unsigned>(strOut.size())),
                  sCase.m_bTaken)
            << sCase.m_szText;
        // Refusal is all that is asked of the other rows. What the buffer then holds is left open,
        // so callers cannot rely on it.
        if (sCase.m_bTaken)
        {
            EXPECT_EQ(strOut, sCase.m_strBytes) << sCase.m_szText;
        }
    }
}

TEST_F(XMLInterfaceTest, DataElementsHoldBase64)
{
    const char acOne[1] = {0x40};
    const char acTwo[2] = {'\x12', '\xFE'};
    char acSixteen[16];
    // From i = 4 on the products pass 127, and from i = 7 on they pass 255, so the bytes cover
    // both halves of the range.
    for (int i = 0; i < 16; ++i)
        acSixteen[i] = static_cast<char>(i * 37);
    m_xml.NewData("Root", "");
    m_xml.WriteData("One", acOne, 1);
    m_xml.WriteData("Two", acTwo, 2);
    m_xml.WriteData("Sixteen", acSixteen, 16);
    // A block of no bytes still writes its element, with empty text.
    m_xml.WriteData("Zero", acOne, 0);
    const std::string strXml = m_xml.SaveDataToString();
    EXPECT_EQ(ElementText(strXml, "One"), "QA==");
    const std::string strTwo = ElementText(strXml, "Two");
    EXPECT_EQ(strTwo.size(), 4u);
    // Two bytes make three digits and one '='.
    EXPECT_EQ(strTwo.find('='), 3u);
    const std::string strSixteen = ElementText(strXml, "Sixteen");
    // Sixteen bytes are five whole groups of three and one byte over: six groups of four
    // characters, the last with two '='.
    EXPECT_EQ(strSixteen.size(), 24u);
    EXPECT_EQ(strSixteen.substr(22), "==");
    EXPECT_EQ(ElementText(strXml, "Zero"), "");

    Load(strXml);
    char acBack[16] = {};
    EXPECT_TRUE(m_xml.ReadData("One", acBack, 1));
    EXPECT_EQ(acBack[0], 0x40);
    EXPECT_TRUE(m_xml.ReadData("Two", acBack, 2));
    EXPECT_EQ(std::string(acBack, 2), std::string(acTwo, 2));
    EXPECT_TRUE(m_xml.ReadData("Sixteen", acBack, 16));
    EXPECT_EQ(std::string(acBack, 16), std::string(acSixteen, 16));
    // ReadData reports an element with empty text as a failure even for size 0, where Base64Decode
    // on the same text succeeds. Reading back an empty block therefore gives false.
    EXPECT_FALSE(m_xml.ReadData("Zero", acBack, 0)) << "empty text";
    EXPECT_FALSE(m_xml.ReadData("Missing", acBack, 1));
    // Four bytes would need six characters and "QA==" has four.
    EXPECT_FALSE(m_xml.ReadData("One", acBack, 4)) << "too short for the size";
}

// A gzip file's trailer states only its last member's size: a file of two members, the first large
// and the last small, reads whole all the same.
TEST_F(XMLInterfaceTest, AGzipFileOfTwoMembersReadsWhole)
{
    WriteSampleDocument(m_xml, 2000);
    const std::string strText = m_xml.SaveDataToString();
    // The second member holds the last 40 bytes. A reader that trusted the trailer would expect a
    // text of 40 bytes in all.
    const std::size_t nSplit = strText.size() - 40;
    std::string strFile;
    for (const std::string& strPart : {strText.substr(0, nSplit), strText.substr(nSplit)})
    {
        const std::string strMember = m_dir.File("member.gz");
        gzFile pFile = gzopen(strMember.c_str(), "wb");
        ASSERT_NE(pFile, nullptr);
        ASSERT_EQ(gzwrite(pFile, strPart.data(), static_cast<unsigned>(strPart.size())),
                  static_cast<int>(strPart.size()));
        ASSERT_EQ(gzclose(pFile), Z_OK);
        // The gzip format allows members one after the other, so joining the two files gives a
        // valid one.
        strFile += dvtest::ReadFile(strMember);
    }
    const std::string strPath = m_dir.WriteFile("two-members.xml", strFile);
    OrlMasterXMLInterface loaded;
    ASSERT_TRUE(loaded.LoadDataFromFile(strPath)) << loaded.GetLastError();
    // The expected text comes from a loaded document too, because the sample's own declaration and
    // comment do not survive a load.
    OrlMasterXMLInterface reference;
    ASSERT_TRUE(reference.LoadDataFromString(strText));
    EXPECT_EQ(loaded.SaveDataToString(), reference.SaveDataToString());
}

TEST_F(XMLInterfaceTest, PlainAndGzipFilesReadAlike)
{
    // More than one 131072-byte read.
    WriteSampleDocument(m_xml, 3000);
    const std::string strText = m_xml.SaveDataToString();
    // Makes sure that the sample fills more than three reads, whatever later changes do to its
    // items.
    ASSERT_GT(strText.size(), 3u * 131072u);
    const std::string strPlain = m_dir.File("plain.xml");
    const std::string strGzip = m_dir.File("packed.xml");
    ASSERT_TRUE(m_xml.SaveDataToFile(strPlain, false)) << m_xml.GetLastError();
    ASSERT_TRUE(m_xml.SaveDataToFile(strGzip, true)) << m_xml.GetLastError();
    // A successful save leaves the error text empty, so the text can be tested after either
    // outcome.
    EXPECT_EQ(m_xml.GetLastError(), "");

    // Read back by independent readers.
    EXPECT_EQ(dvtest::ReadFile(strPlain), strText);
    const std::string strPacked = dvtest::ReadFile(strGzip);
    ASSERT_GE(strPacked.size(), 2u);
    // The two bytes that open every gzip file: the saved file is really packed and not plain text
    // under another name.
    EXPECT_EQ(strPacked.substr(0, 2), "\x1F\x8B");
    EXPECT_LT(strPacked.size(), strText.size() / 2);
    bool bOk = false;
    EXPECT_EQ(dvtest::GunzipFile(strGzip, bOk), strText);
    EXPECT_TRUE(bOk);
    pugi::xml_document document;
    ASSERT_TRUE(document.load_file(strPlain.c_str()));
    EXPECT_EQ(document.document_element().child("Items").attribute("Count").as_int(), 3000);

    for (const std::string& strPath : {strPlain, strGzip})
    {
        OrlMasterXMLInterface loaded;
        ASSERT_TRUE(loaded.LoadDataFromFile(strPath)) << loaded.GetLastError();
        EXPECT_EQ(loaded.GetRootNodeName(), "Model");
        ASSERT_TRUE(loaded.MoveToChildNode("Items"));
        EXPECT_EQ(loaded.ReadIntAttribute("Count", 0), 3000);
        ASSERT_TRUE(loaded.MoveToFirstChildNode());
        int nItems = 1;
        while (loaded.MoveToNextSibling())
            ++nItems;
        EXPECT_EQ(nItems, 3000);
        // The last sibling move failed and left the cursor on the last Item. Its index is 2999, so
        // its Value is 1 / (2999 + 3), read back without any rounding.
        EXPECT_EQ(loaded.ReadDouble("Value", 0.0), 1.0 / 3002);
        uint32_t anData[4] = {};
        EXPECT_TRUE(loaded.ReadData("Data", reinterpret_cast<char*>(anData), sizeof(anData)));
        EXPECT_EQ(anData[1], 2999u * 7919u);
        loaded.MoveToRootNode();
        EXPECT_EQ(loaded.ReadString("Name", ""), "tree & <bush> \"quoted\" 'single' \xC3\xA4\xE2\x82\xAC");
        // The loader keeps no declaration or comment: pugixml writes its own declaration.
        OrlMasterXMLInterface reference;
        ASSERT_TRUE(reference.LoadDataFromString(strText));
        EXPECT_EQ(loaded.SaveDataToString(), reference.SaveDataToString());
    }
}

namespace
{
// The one gzip member of the bytes, inflated by zlib; bWhole when the member ends exactly at their end.
std::string InflateOneMember(const std::string& strPacked, bool& bWhole)
{
    std::string strText;
    z_stream sStream{};
    bWhole = false;
    // 15 is the largest window, and the added 16 makes zlib accept a gzip wrapper and nothing
    // else.
    if (inflateInit2(&sStream, 15 + 16) != Z_OK)
        return strText;
    // zlib declares the input pointer without const but does not write through it when inflating.
    sStream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(strPacked.data()));
    sStream.avail_in = static_cast<uInt>(strPacked.size());
    std::vector<char> vOut(1 << 16);
    int nResult = Z_OK;
    // Each round empties the output buffer into the text. The loop ends with Z_STREAM_END at the
    // end of the member, or with an error code when the data is damaged or runs out, so it cannot
    // go round without progress.
    while (nResult == Z_OK)
    {
        sStream.next_out = reinterpret_cast<Bytef*>(vOut.data());
        sStream.avail_out = static_cast<uInt>(vOut.size());
        nResult = inflate(&sStream, Z_NO_FLUSH);
        strText.append(vOut.data(), vOut.size() - sStream.avail_out);
    }
    // Input left over would mean a second member or stray bytes behind the first, which a plain
    // gunzip might hide.
    bWhole = nResult == Z_STREAM_END && sStream.avail_in == 0;
    inflateEnd(&sStream);
    return strText;
}

// zlib's own gzip stream of the text at its default level, in one call.
std::string ZlibGzip(const std::string& strText)
{
    z_stream sStream{};
    std::string strPacked;
    // The level, window, memory level 8 and strategy are zlib's defaults. A different value for
    // any of them can change the packed bytes and break the byte for byte comparison that uses
    // this function.
    if (deflateInit2(&sStream, Z_DEFAULT_COMPRESSION, Z_DEFLATED, 15 + 16, 8, Z_DEFAULT_STRATEGY) != Z_OK)
        return strPacked;
    // deflateBound is an upper limit for the packed size, so the single call with Z_FINISH has
    // room to complete. The string is cut to the real length afterwards.
    strPacked.resize(deflateBound(&sStream, static_cast<uLong>(strText.size())));
    sStream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(strText.data()));
    sStream.avail_in = static_cast<uInt>(strText.size());
    sStream.next_out = reinterpret_cast<Bytef*>(strPacked.data());
    sStream.avail_out = static_cast<uInt>(strPacked.size());
    EXPECT_EQ(deflate(&sStream, Z_FINISH), Z_STREAM_END);
    strPacked.resize(strPacked.size() - sStream.avail_out);
    deflateEnd(&sStream);
    return strPacked;
}
} // namespace

// A compressed save is deflated in blocks on every core: a text of several blocks gives one gzip member
// that zlib reads whole, with the same bytes on any number of threads; a text within one block gives
// exactly zlib's own stream.
TEST_F(XMLInterfaceTest, ACompressedSaveIsOneMemberAndTheSameOnAnyThreadCount)
{
    // The setting is global to the process, so it is remembered here and put back once the saves
    // of each document are done.
    const int nThreadsBefore = omp_get_max_threads();
    for (const int nItems : {3000, 40000})
    {
        OrlMasterXMLInterface xml;
        WriteSampleDocument(xml, nItems);
        const std::string strText = xml.SaveDataToString();
        SCOPED_TRACE(strText.size());
        std::string strFirst;
        // The save on one thread comes first and becomes the reference for the other two.
        for (const int nThreads : {1, 3, 16})
        {
            omp_set_num_threads(nThreads);
            const std::string strPath = m_dir.File("packed" + std::to_string(nThreads) + ".gz");
            ASSERT_TRUE(xml.SaveDataToFile(strPath, true)) << xml.GetLastError();
            const std::string strPacked = dvtest::ReadFile(strPath);
            if (strFirst.empty())
                strFirst = strPacked;
            // A plain comparison instead of EXPECT_EQ keeps a failure from printing megabytes of
            // binary data.
            EXPECT_TRUE(strPacked == strFirst) << nThreads << " threads";
        }
        omp_set_num_threads(nThreadsBefore);
        bool bWhole = false;
        // Inflated by zlib in one go and not by the interface's own loader, so a fault shared by
        // its writer and reader cannot hide.
        EXPECT_TRUE(InflateOneMember(strFirst, bWhole) == strText);
        EXPECT_TRUE(bWhole);
        // Below 1 MiB the file has to equal zlib's single stream. Otherwise the text must be
        // larger than 3 MiB, which guards the test against a sample that shrank until it no longer
        // spans several blocks.
        if (strText.size() < (size_t(1) << 20))
            EXPECT_TRUE(strFirst == ZlibGzip(strText));
        else
            EXPECT_GT(strText.size(), size_t(3) << 20);
        EXPECT_LT(strFirst.size(), strText.size() / 2);
    }
}

TEST_F(XMLInterfaceTest, SavingReplacesTheTargetAndLeavesNoTemporaryFile)
{
    const std::string strPath = m_dir.WriteFile("doc.xml", "old content");
    m_xml.NewData("Root", "");
    m_xml.WriteInt("A", 1);
    // The plain save replaces the old content, and the packed one then replaces the plain file
    // under the same name. Loading works without being told which form it finds.
    for (bool bGzip : {false, true})
    {
        ASSERT_TRUE(m_xml.SaveDataToFile(strPath, bGzip)) << m_xml.GetLastError();
        // Any leftover temporary file in the folder would appear in this listing beside the
        // document.
        EXPECT_EQ(dvtest::ListFolder(m_dir.Path()), "doc.xml");
        OrlMasterXMLInterface loaded;
        ASSERT_TRUE(loaded.LoadDataFromFile(strPath));
        EXPECT_EQ(loaded.ReadInt("A", 0), 1);
    }
}

TEST_F(XMLInterfaceTest, FailedSaveKeepsTheOldFileAndSaysWhy)
{
    const std::string strOld = "<Old>precious</Old>";
    const std::string strPath = m_dir.WriteFile("doc.xml", strOld);
    // Past the limit within the last buffer, and past it long before the end.
    for (int nItems : {30, 2000})
    {
        WriteSampleDocument(m_xml, nItems);
        for (bool bGzip : {false, true})
        {
            // The full size is measured in a separate folder, so that m_dir goes on holding just
            // the old document.
            dvtest::TempDir scratch;
            ASSERT_TRUE(m_xml.SaveDataToFile(scratch.File("whole.xml"), bGzip));
            const size_t nWhole = dvtest::ReadFile(scratch.File("whole.xml")).size();
            {
                // Half of the complete size is bound to be passed while writing. The block around
                // it lifts the limit again before the old file is read and checked.
                dvtest::ScopedFileSizeLimit limit(nWhole / 2);
                EXPECT_FALSE(m_xml.SaveDataToFile(strPath, bGzip))
                    << "gzip " << bGzip << ", bytes " << nWhole;
            }
            // The message names the file the caller asked for and ends with the system's own text
            // for the error.
            EXPECT_EQ(m_xml.GetLastError(), "Cannot write \"" + strPath + "\": File too large");
            EXPECT_EQ(dvtest::ReadFile(strPath), strOld);
            EXPECT_EQ(dvtest::ListFolder(m_dir.Path()), "doc.xml");
        }
    }

    // The folder "missing" does not exist, so the save cannot even begin to write beside its
    // target.
    const std::string strNowhere = m_dir.File("missing/doc.xml");
    EXPECT_FALSE(m_xml.SaveDataToFile(strNowhere, false));
    EXPECT_THAT(m_xml.GetLastError(), HasSubstr(strNowhere));
    EXPECT_FALSE(m_xml.SaveDataToFile(m_dir.Path(), true)) << "a folder is no file";
    EXPECT_TRUE(std::filesystem::is_directory(m_dir.Path()));
}

TEST_F(XMLInterfaceTest, EndMarkerCountsOnlyOutsideTheRootElement)
{
    // The tail contains a zero byte, so its length is taken from the array. Subtracting one leaves
    // out the terminator that the compiler adds.
    const char acTail[] = "DVR 06.0.0\0\x01<binary>\xFF</x>";
    const std::string strTail(acTail, sizeof(acTail) - 1);
    struct Case
    {
        const char* pWhat;
        std::string strFile;
        bool bLoads;
        std::string strText; // of the element T when it loads
    };
    // The marker ends the document when it stands after the root element. Within the root, be it
    // in text, an attribute, a comment or CDATA, it is ordinary content. Ahead of the root it
    // leaves nothing to load. In the unfinished document the root is still open at the marker, so
    // nothing is cut off and the parse fails.
    const Case aCases[] = {
        {"marker after the root", "<Root><T>kept</T></Root>\n" + strTail, true, "kept"},
        {"marker right after the root", "<Root><T>kept</T></Root>" + strTail, true, "kept"},
        {"no marker", "<Root><T>kept</T></Root>\n", true, "kept"},
        {"marker at the start", strTail + "<Root><T>x</T></Root>", false, ""},
        {"only the marker", "DVR 06.0.0", false, ""},
        {"white space, then the marker", " \n" + strTail + "<Root><T>x</T></Root>", false, ""},
        {"marker before the root", "<?xml version=\"1.0\"?>\nDVR 06.0.0<Root><T>x</T></Root>", false, ""},
        {"marker in text", "<Root><T>a DVR 06.0.0 b</T></Root>", true, "a DVR 06.0.0 b"},
        {"marker in text and after the root", "<Root><T>DVR 06.0.0</T></Root>" + strTail, true, "DVR 06.0.0"},
        {"marker in an attribute, comment and CDATA",
         "<Root a=\"DVR 06.0.0>\"><!-- DVR 06.0.0 --><T><![CDATA[DVR 06.0.0</T>]]></T></Root>" + strTail,
         true, "DVR 06.0.0</T>"},
        {"marker in an unfinished document", "<Root><T>DVR 06.0.0</T>", false, ""},
        {"zero byte inside the root", std::string("<Root><T>x\0</T></Root>", 22), false, ""},
    };
    for (const Case& c : aCases)
    {
        for (bool bGzip : {false, true})
        {
            const std::string strPath = m_dir.WriteFile("marker.xml", c.strFile);
            if (bGzip)
            {
                // Writes the packed form over the plain file of the same path; both forms have to
                // give the same answer.
                gzFile pFile = gzopen(strPath.c_str(), "wb");
                gzwrite(pFile, c.strFile.data(), static_cast<unsigned>(c.strFile.size()));
                gzclose(pFile);
            }
            EXPECT_EQ(m_xml.LoadDataFromFile(strPath), c.bLoads) << c.pWhat << " " << m_xml.GetLastError();
            // m_xml may still hold the document of the case before. A failed load has to drop it
            // and not leave it looking valid.
            EXPECT_EQ(m_xml.IsValid(), c.bLoads) << c.pWhat;
            if (c.bLoads)
                EXPECT_EQ(m_xml.ReadString("T", ""), c.strText) << c.pWhat;
            else
                EXPECT_THAT(m_xml.GetLastError(), HasSubstr(strPath)) << c.pWhat;
        }
    }
}

TEST_F(XMLInterfaceTest, ManyMarkersInsideTextAreKept)
{
    // 200000 repeats of 11 characters make 2.2 million, and the text goes into both an element and
    // an attribute. A search that started over at each marker would take very long here, and one
    // that stopped at the first would cut the document.
    std::string strText;
    for (int i = 0; i < 200000; ++i)
        strText += "DVR 06.0.0 ";
    m_xml.NewData("Root", "");
    m_xml.WriteString("T", strText);
    m_xml.AddAndMoveToChildNode("Group");
    m_xml.WriteStringAttribute("a", strText);
    const std::string strPath = m_dir.WriteFile("many.xml", m_xml.SaveDataToString() + "DVR 06.0.0<<<\0");
    ASSERT_TRUE(m_xml.LoadDataFromFile(strPath)) << m_xml.GetLastError();
    EXPECT_EQ(m_xml.ReadString("T", ""), strText);
    ASSERT_TRUE(m_xml.MoveToChildNode("Group"));
    EXPECT_EQ(m_xml.ReadStringAttribute("a", ""), strText);
}

TEST_F(XMLInterfaceTest, BadFilesFailWithAClearMessage)
{
    std::string strGzip;
    {
        WriteSampleDocument(m_xml, 200);
        ASSERT_TRUE(m_xml.SaveDataToFile(m_dir.File("whole.xml"), true));
        strGzip = dvtest::ReadFile(m_dir.File("whole.xml"));
    }
    std::string strFlipped = strGzip;
    // Inverts 64 bytes from one third of the file on. The header stays intact, so the damage has
    // to be found while inflating or by the checksum.
    for (size_t i = strFlipped.size() / 3; i < strFlipped.size() / 3 + 64; ++i)
        strFlipped[i] = static_cast<char>(~strFlipped[i]);
    std::string strGarbage(4096, '\0');
    std::mt19937 random(5);
    for (char& c : strGarbage)
        c = static_cast<char>(random());

    struct Case
    {
        const char* pWhat;
        std::string strBytes;
        const char* pReason;
    };
    // The trailer is the last 8 bytes, the checksum and the length. Without it all the text can
    // still be unpacked, yet the file counts as truncated. Ten bytes are just the fixed gzip
    // header.
    const Case aCases[] = {
        {"empty file", "", "empty"},
        {"white space", " \n\t ", "No document element"},
        {"unfinished element", "<Root><A>1</A>", "at byte"},
        {"unfinished tag", "<Root><A", "at byte"},
        {"not XML", "just some words", "No document element"},
        {"zero byte first", std::string("\0<Root/>", 8), "no document"},
        {"binary garbage", strGarbage, "Cannot read"},
        {"gzip cut in half", strGzip.substr(0, strGzip.size() / 2), "truncated"},
        {"gzip without its trailer", strGzip.substr(0, strGzip.size() - 8), "truncated"},
        {"gzip damaged", strFlipped, "damaged"},
        {"gzip header only", strGzip.substr(0, 10), "truncated"},
    };
    for (const Case& c : aCases)
    {
        // A valid document before each load shows that a failure leaves the interface empty and
        // does not keep the previous content.
        m_xml.NewData("Previous", "");
        const std::string strPath = m_dir.WriteFile("bad.xml", c.strBytes);
        EXPECT_FALSE(m_xml.LoadDataFromFile(strPath)) << c.pWhat;
        EXPECT_FALSE(m_xml.IsValid()) << c.pWhat;
        EXPECT_THAT(m_xml.GetLastError(), HasSubstr("\"" + strPath + "\"")) << c.pWhat;
        // The message has to tell the causes apart, such as a file cut short and a damaged one;
        // the path alone is not enough.
        EXPECT_THAT(m_xml.GetLastError(), HasSubstr(c.pReason)) << c.pWhat;
    }

    EXPECT_FALSE(m_xml.LoadDataFromFile(m_dir.File("missing.xml")));
    EXPECT_THAT(m_xml.GetLastError(), HasSubstr("No such file or directory"));
    EXPECT_FALSE(m_xml.LoadDataFromFile(m_dir.Path()));
    EXPECT_THAT(m_xml.GetLastError(), HasSubstr("directory"));

    // A good load clears the message.
    ASSERT_TRUE(m_xml.LoadDataFromFile(m_dir.File("whole.xml")));
    EXPECT_EQ(m_xml.GetLastError(), "");
}

TEST_F(XMLInterfaceTest, OnlyRegularFilesAreRead)
{
    // Opening a named pipe by default waits for the other end, so a loader that did not look at
    // the kind of file could hang here.
    const dvtest::ScopedPipe pipe(m_dir.Path());
    const std::pair<std::string, const char*> aCases[] = {
        {pipe.Path(), "it is a pipe, socket or device, not a regular file"},
        {"/dev/null", "it is a pipe, socket or device, not a regular file"},
        {m_dir.Path(), "Is a directory"},
    };
    for (const auto& [strPath, pReason] : aCases)
    {
        m_xml.NewData("Previous", "");
        EXPECT_FALSE(m_xml.LoadDataFromFile(strPath)) << strPath;
        EXPECT_FALSE(m_xml.IsValid()) << strPath;
        // The whole message is compared. /dev/null would otherwise read like an empty file, but
        // the reason given has to be its kind.
        EXPECT_EQ(m_xml.GetLastError(), "Cannot read \"" + strPath + "\": " + pReason);
    }
}

TEST_F(XMLInterfaceTest, TextPastTheLimitIsNeitherReadNorExpanded)
{
    // The lambda below subtracts 13, the length of "<Root></Root>", to land on exactly n bytes. It
    // therefore needs n to be at least 13, because a smaller unsigned value would wrap round.
    constexpr size_t nLimit = 100000;
    // A document of exactly n bytes: the root element padded with spaces.
    const auto Document = [](size_t n) { return "<Root>" + std::string(n - 13, ' ') + "</Root>"; };
    const auto WriteGzip = [&](const std::string& strName, const std::string& strText)
    {
        const std::string strPath = m_dir.File(strName);
        gzFile pFile = gzopen(strPath.c_str(), "wb");
        gzwrite(pFile, strText.data(), static_cast<unsigned>(strText.size()));
        gzclose(pFile);
        return strPath;
    };
    struct Case
    {
        const char* pWhat;
        std::string strPath;
        bool bLoads;
    };
    // The files are written while this array is filled. The limit is counted on the unpacked text:
    // the packed file of 100001 characters, nearly all spaces, is far smaller than the limit and
    // is refused all the same.
    const Case aCases[] = {
        {"plain, at the limit", m_dir.WriteFile("plain.xml", Document(nLimit)), true},
        {"plain, past the limit", m_dir.WriteFile("large.xml", Document(nLimit + 1)), false},
        {"gzip, at the limit", WriteGzip("packed.xml", Document(nLimit)), true},
        {"gzip, past the limit", WriteGzip("bomb.xml", Document(nLimit + 1)), false},
        {"gzip, far past the limit", WriteGzip("big.xml", Document(100 * nLimit)), false},
    };
    for (const Case& c : aCases)
    {
        EXPECT_EQ(m_xml.LoadDataFromFile(c.strPath, nLimit), c.bLoads)
            << c.pWhat << ": " << m_xml.GetLastError();
        if (!c.bLoads)
        {
            // The number in the message is the limit passed to the call, not the built-in one.
            EXPECT_EQ(m_xml.GetLastError(), "Cannot read \"" + c.strPath +
                                                "\": it holds more than 100000 bytes of text, the most a "
                                                "document may have");
        }
    }

    // A plain file past the real limit is refused by its size before anything is read.
    const std::string strHuge = m_dir.File("huge.xml");
    // Growing the file to one byte past the limit needs no data to be written, and many file
    // systems reserve no space for the gap. The test can so use the real limit of 1 GiB.
    std::filesystem::resize_file(m_dir.WriteFile("huge.xml", "<Root>"),
                                 OrlMasterXMLInterface::c_nMaxTextSize + 1);
    EXPECT_FALSE(m_xml.LoadDataFromFile(strHuge));
    EXPECT_THAT(m_xml.GetLastError(), HasSubstr("more than 1073741824 bytes"));
}

TEST_F(XMLInterfaceTest, ACompressedFileExpandsAtMostTwoHundredTimesItsSizeAboveSixteenMebibytes)
{
    // The root element around nPadding bytes of the filler, compressed piece by piece.
    const auto WriteGzip =
        [&](const std::string& strName, size_t nPadding, const std::function<char(size_t)>& fnFill)
    {
        const std::string strPath = m_dir.File(strName);
        gzFile pFile = gzopen(strPath.c_str(), "wb");
        gzputs(pFile, "<Root>");
        // Pieces of 1 MiB keep the memory use small while files of up to 64 MiB of text are
        // produced.
        std::string strPiece(size_t(1) << 20, ' ');
        for (size_t nDone = 0; nDone < nPadding; nDone += strPiece.size())
        {
            // Shortens the last piece to what is left. The step of the loop adds the shortened
            // size, so nDone ends exactly at nPadding.
            strPiece.resize(std::min(strPiece.size(), nPadding - nDone));
            // The filler gets the index in the whole text, so a sequence continues across pieces
            // and does not repeat with each one.
            for (size_t i = 0; i < strPiece.size(); ++i)
                strPiece[i] = fnFill(nDone + i);
            gzwrite(pFile, strPiece.data(), static_cast<unsigned>(strPiece.size()));
        }
        gzputs(pFile, "</Root>");
        gzclose(pFile);
        return strPath;
    };
    const auto Spaces = [](size_t) { return ' '; };
    // Digits of a simple sequence: text that compresses only a few times.
    const auto Digits = [](size_t i) { return static_cast<char>('0' + (i * 2654435761u >> 13) % 10); };
    // 8 MiB of spaces stay below the floor of 16 MiB and load whatever their ratio. 17 MiB of
    // digits are above it but shrink little. 64 MiB of spaces are both above the floor and packed
    // at far more than 200 to 1, so they alone are refused.
    const struct
    {
        const char* m_pszWhat;
        std::string m_strPath;
        bool m_bLoads;
    } aCases[] = {
        // A thousand times smaller than its text but below the floor.
        {"small bomb", WriteGzip("small.xml.gz", size_t(8) << 20, Spaces), true},
        {"large text, little compression", WriteGzip("large.xml.gz", size_t(17) << 20, Digits), true},
        {"bomb", WriteGzip("bomb.xml.gz", size_t(64) << 20, Spaces), false},
    };
    for (const auto& sCase : aCases)
    {
        EXPECT_EQ(m_xml.LoadDataFromFile(sCase.m_strPath), sCase.m_bLoads)
            << sCase.m_pszWhat << ": " << m_xml.GetLastError();
        if (!sCase.m_bLoads)
        {
            EXPECT_THAT(m_xml.GetLastError(), HasSubstr("\"" + sCase.m_strPath + "\": its "));
            // The message states the ratio that was passed, which tells this refusal from the one
            // for the limit on text size.
            EXPECT_THAT(m_xml.GetLastError(), HasSubstr("more than 200 times their size"));
            EXPECT_THAT(m_xml.GetLastError(), HasSubstr("compression bomb"));
        }
    }
}

TEST_F(XMLInterfaceTest, DocumentsNestedTooDeeplyAreRefused)
{
    // Each level holds text and an empty element before the next level, which the depth does not count.
    const auto Nested = [](unsigned nLevels)
    {
        // For two levels the result is "<a>t<e/><a></a></a>". The text and the empty element vary
        // the children beside the chain without making it deeper.
        std::string strText;
        for (unsigned i = 0; i < nLevels; ++i)
            strText += i == 0 ? "<a>" : "t<e/><a>";
        for (unsigned i = 0; i < nLevels; ++i)
            strText += "</a>";
        return strText;
    };
    const std::string strReason =
        ": its elements are nested more than 1000 levels deep, deeper than any document may be";
    // The limit itself, one past it, and a depth at which code that recurses once per level could
    // run out of stack.
    for (unsigned nLevels :
         {OrlMasterXMLInterface::c_nMaxDepth, OrlMasterXMLInterface::c_nMaxDepth + 1, 100000u})
    {
        SCOPED_TRACE(nLevels);
        const std::string strText = Nested(nLevels);
        const bool bLoads = nLevels <= OrlMasterXMLInterface::c_nMaxDepth;
        const std::string strPath = m_dir.WriteFile("deep.xml", strText);
        EXPECT_EQ(m_xml.LoadDataFromFile(strPath), bLoads);
        if (!bLoads)
        {
            EXPECT_EQ(m_xml.GetLastError(), "Cannot read \"" + strPath + "\"" + strReason);
        }
        // The three ways to load share the limit. File and string name their source differently in
        // the message, so each has its own expected text.
        EXPECT_EQ(m_xml.LoadDataFromString(strText), bLoads);
        if (!bLoads)
        {
            EXPECT_EQ(m_xml.GetLastError(), "Cannot read the XML text" + strReason);
        }
        // Qt's compressed layout is the one that LoadDataFromMemory reads, so the test can make a
        // snapshot of a document that the interface itself refuses to load.
        const QByteArray block = qCompress(QByteArray::fromStdString(strText));
        EXPECT_EQ(m_xml.LoadDataFromMemory(block.constData(), static_cast<unsigned>(block.size())), bLoads);
        EXPECT_EQ(m_xml.IsValid(), bLoads);
    }
    // Elements side by side are no nesting.
    std::string strWide = "<Root>";
    // 5000 elements in a row are still three levels, so a counter that failed to step back at an
    // end tag would refuse them.
    for (int i = 0; i < 5000; ++i)
        strWide += "<a><b/></a>";
    EXPECT_TRUE(m_xml.LoadDataFromString(strWide + "</Root>"));
}

// A large document's elements below the second level are checked on a team: the depth limit and the
// joined texts come out as a small document's do, wherever they are and on any number of threads.
TEST_F(XMLInterfaceTest, LargeDocumentsAreCheckedAndJoinedAsSmallOnesAreOnAnyNumberOfThreads)
{
    // Nothing but nested elements, so the depth of the chain is exactly nLevels.
    const auto Chain = [](unsigned nLevels)
    {
        std::string strText;
        for (unsigned i = 0; i < nLevels; ++i)
            strText += "<a>";
        for (unsigned i = 0; i < nLevels; ++i)
            strText += "</a>";
        return strText;
    };
    // Many elements at level 3 with the case's element among them, at the place given.
    const auto Large = [](const std::string& strInside, int nAt)
    {
        // Root and List each begin with text that a comment divides, so joining is tested at the
        // upper levels as well as in the inserted element.
        std::string strText = "<Root>r1<!--c-->r2<List>l1<!--c-->l2";
        for (int i = 0; i < 2000; ++i)
            strText += i == nAt ? strInside : "<E><v>" + std::to_string(i) + "</v></E>";
        return strText + "</List></Root>";
    };
    // The limit is 1000. Root and List take the levels 1 and 2, so a chain of 998 ends at level
    // 1000 and one of 999 at level 1001.
    const unsigned nMax = OrlMasterXMLInterface::c_nMaxDepth;
    struct SCase
    {
        const char* m_szName;
        std::string m_strInside;
        bool m_bLoads;
    };
    // The chain starts at level 3: nMax - 2 of its elements reach the limit.
    const SCase asCases[] = {
        {"a chain to the limit", Chain(nMax - 2), true},
        {"a chain past the limit", Chain(nMax - 1), false},
        {"text to join deep inside", "<J><F><G>one<!--c-->two</G></F></J>", true},
        {"text to join right below", "<J>one<!--c-->two</J>", true},
    };
    // Kept for the end of the test, as the thread count stays set for whatever runs afterwards in
    // the process.
    const int nWas = omp_get_max_threads();
    for (int nThreads : {1, 16})
    {
        omp_set_num_threads(nThreads);
        for (const SCase& sCase : asCases)
        {
            // The first, an inner and the last place among the 2000 elements, so that the special
            // element falls to different parts of the divided work.
            for (int nAt : {0, 1234, 1999})
            {
                SCOPED_TRACE(std::string(sCase.m_szName) + " at " + std::to_string(nAt) + " on " +
                             std::to_string(nThreads));
                const std::string strText = Large(sCase.m_strInside, nAt);
                ASSERT_EQ(m_xml.LoadDataFromString(strText), sCase.m_bLoads);
                if (!sCase.m_bLoads)
                    continue;
                // Every text run is one node, at the first three levels and inside.
                const auto FirstChildText = [this]()
                { return m_xml.MoveToFirstChildNode() ? m_xml.GetNodeContent() : std::string("<none>"); };
                // FirstChildText moves the cursor onto the text, so each check starts again from
                // the root.
                m_xml.MoveToRootNode();
                EXPECT_EQ(FirstChildText(), "r1r2");
                m_xml.MoveToRootNode();
                ASSERT_TRUE(m_xml.MoveToChildNode("List"));
                EXPECT_EQ(FirstChildText(), "l1l2");
                m_xml.MoveToRootNode();
                ASSERT_TRUE(m_xml.MoveToChildNode("List"));
                // The chain has no J and skips this block. Of the other two cases just the deeper
                // one has F and G, hence the nested test.
                if (m_xml.MoveToChildNode("J"))
                {
                    if (m_xml.MoveToChildNode("F"))
                    {
                        ASSERT_TRUE(m_xml.MoveToChildNode("G"));
                    }
                    EXPECT_EQ(FirstChildText(), "onetwo");
                    // The cursor stands on the joined text. A sibling behind it would be the
                    // second half, left as a node of its own.
                    EXPECT_FALSE(m_xml.MoveToNextSibling());
                }
                const std::string strSaved = m_xml.SaveDataToString();
                // Comments are gone from the tree, not just passed over when reading, so the saved
                // text has to be free of them.
                EXPECT_EQ(strSaved.find("<!--"), std::string::npos);
                OrlMasterXMLInterface again;
                ASSERT_TRUE(again.LoadDataFromString(strSaved));
                EXPECT_EQ(again.SaveDataToString(), strSaved);
            }
        }
    }
    omp_set_num_threads(nWas);
}

TEST_F(XMLInterfaceTest, RepeatedReadsOfANameFollowTheCursorAndTheDocument)
{
    // Another name for m_xml: the later calls of Load replace the document that xml refers to.
    OrlMasterXMLInterface& xml = Load("<Root><A><V>1</V></A><B><V>2</V><W>3</W></B></Root>");
    ASSERT_TRUE(xml.MoveToChildNode("A"));
    EXPECT_TRUE(xml.HasData("V"));
    EXPECT_EQ(xml.ReadInt("V", 0), 1);
    // A later element of the name leaves the first the one read; a missing name stays missing.
    xml.WriteInt("V", 5);
    // The new V stands behind the one that was loaded, and the first is still the one to be read.
    EXPECT_EQ(xml.ReadInt("V", 0), 1);
    EXPECT_EQ(xml.ReadInt("W", -1), -1);
    // The read before this found no W. If a lookup remembered that result, it would have to forget
    // it on this write, or the next read would miss the new element.
    xml.WriteInt("W", 6);
    EXPECT_EQ(xml.ReadInt("W", -1), 6);
    // Another element answers with its own children.
    ASSERT_TRUE(xml.MoveToParent());
    ASSERT_TRUE(xml.MoveToChildNode("B"));
    EXPECT_EQ(xml.ReadInt("V", 0), 2);
    EXPECT_EQ(xml.ReadInt("W", 0), 3);
    // A document loaded anew, alike in shape, answers with its own values.
    for (int i = 0; i < 3; ++i)
    {
        const std::string strValue = std::to_string(10 + i);
        // The three documents have the same shape and may reuse the same memory, so an answer kept
        // from the document before would look plausible and be wrong.
        Load("<Root><B><V>" + strValue + "</V><W>3</W></B></Root>");
        ASSERT_TRUE(xml.MoveToChildNode("B"));
        EXPECT_EQ(xml.ReadString("V", ""), strValue);
        EXPECT_EQ(xml.ReadInt("V", 0), 10 + i);
    }
    // An element read under many names answers each with its first child of the name, names alike in
    // their first characters included, and takes children written after the reads.
    Load("<Root><C><Ya>1</Ya><X>2</X><Yb>3</Yb><X>4</X><Y>6</Y><Ya>7</Ya></C></Root>");
    ASSERT_TRUE(xml.MoveToChildNode("C"));
    // The second round has to repeat the answers of the first: asking for names in turn must not
    // change what is found.
    for (int nRound = 0; nRound < 2; ++nRound)
    {
        EXPECT_EQ(xml.ReadInt("Ya", 0), 1);
        EXPECT_EQ(xml.ReadInt("X", 0), 2);
        EXPECT_EQ(xml.ReadInt("Yb", 0), 3);
        EXPECT_EQ(xml.ReadInt("Y", 0), 6);
        EXPECT_EQ(xml.ReadInt("Yd", -1), -1);
        // No child has an empty name, so the default comes back.
        EXPECT_EQ(xml.ReadString("", "none"), "none");
    }
    xml.WriteInt("Yd", 8);
    xml.WriteInt("X", 9);
    // One written name was missing before and one existed already. The first now answers with 8,
    // while X keeps the 2 of its first element.
    EXPECT_EQ(xml.ReadInt("Yd", -1), 8);
    EXPECT_EQ(xml.ReadInt("X", 0), 2);
    ASSERT_TRUE(xml.MoveToParent());
    // X is a child of C and not of Root, so from here it is missing although it has just been
    // read.
    EXPECT_EQ(xml.ReadInt("X", -1), -1);
    ASSERT_TRUE(xml.MoveToChildNode("C"));
    EXPECT_EQ(xml.ReadInt("Yd", -1), 8);
    xml.NewData("Root", "");
    // B existed in the loaded document. After NewData a lookup must not reach back to it.
    EXPECT_FALSE(xml.HasData("B"));
    xml.CloseData();
    EXPECT_EQ(xml.ReadInt("V", -1), -1);
}

TEST_F(XMLInterfaceTest, TextThatCommentsInterruptReadsAsOneText)
{
    struct SCase
    {
        const char* m_szName;
        std::string m_strText;
    };
    // A parser leaves one text node on each side of a comment or instruction. The rows place such
    // breaks in a value, between elements and far down, where the nodes have to be joined into
    // one.
    const SCase asCases[] = {
        {"a comment in the root's value", "<Root><A>one<!--c-->two</A></Root>"},
        {"comments and an instruction", "<Root><A>one<!--c--><?pi x?>two<!--d-->three</A></Root>"},
        {"text beside elements",
         "<Root><A>one<!--c-->two<B>inner<!--c-->text</B>three<!--c-->four</A></Root>"},
        {"deep inside", "<Root><X><Y><Z><A>one<!--c-->two</A></Z></Y></X></Root>"},
    };
    for (const SCase& sCase : asCases)
    {
        SCOPED_TRACE(sCase.m_szName);
        // The loop below goes down by first children until the current element has a child A. In
        // the deep row that leads through X and Y to Z; in the others Root has it at once.
        OrlMasterXMLInterface& xml = Load(sCase.m_strText);
        // Down to the element A wherever it is.
        while (!xml.HasData("A") && xml.MoveToFirstChildNode())
        {
        }
        ASSERT_TRUE(xml.MoveToChildNode("A"));
        ASSERT_TRUE(xml.MoveToFirstChildNode());
        const std::string strFirst = xml.GetNodeContent();
        // Each row starts with "one" and "two" around a comment, so six characters are common to
        // all of them, and what follows differs.
        EXPECT_EQ(strFirst.substr(0, 6), "onetwo");
        // The joined text is one node: what follows it is an element or nothing.
        if (xml.MoveToNextSibling())
        {
            // This branch is taken by the row with elements beside the text. Its second run,
            // "three" and "four", has to be joined separately and must not run together with the
            // first across B.
            EXPECT_EQ(xml.GetNodeName(), "B");
            ASSERT_TRUE(xml.MoveToNextSibling());
            EXPECT_EQ(xml.GetNodeContent(), "threefour");
            EXPECT_FALSE(xml.MoveToNextSibling());
        }
        // Saved and read again, the document reads the same.
        const std::string strSaved = xml.SaveDataToString();
        OrlMasterXMLInterface again;
        ASSERT_TRUE(again.LoadDataFromString(strSaved));
        EXPECT_EQ(again.SaveDataToString(), strSaved);
    }
    // The second row, read by pugixml from the saved text, shows that all three parts are written
    // as one.
    const std::string strText = Load(asCases[1].m_strText).SaveDataToString();
    EXPECT_EQ(ElementText(strText, "A"), "onetwothree");
}

TEST_F(XMLInterfaceTest, ParseErrorsGiveDescriptionAndOffset)
{
    EXPECT_FALSE(m_xml.LoadDataFromString("<Root><A></B></Root>"));
    // Offsets count from zero: "<Root>" fills 0 to 5, "<A>" 6 to 8 and "</" 9 and 10, so the wrong
    // name B is byte 11.
    EXPECT_EQ(m_xml.GetLastError(), "Cannot read the XML text: Start-end tags mismatch at byte 11");
    const std::string strPath = m_dir.WriteFile("mismatch.xml", "<Root>\n<A x=1/></Root>");
    EXPECT_FALSE(m_xml.LoadDataFromFile(strPath));
    // The line break counts as a byte too. The unquoted 1 after "x=" is byte 12, where a quote was
    // expected.
    EXPECT_EQ(m_xml.GetLastError(),
              "Cannot read \"" + strPath + "\": Error parsing element attribute at byte 12");
}

TEST_F(XMLInterfaceTest, SnapshotRoundTripsInQtsCompressedLayout)
{
    WriteSampleDocument(m_xml, 100);
    const std::string strText = m_xml.SaveDataToString();
    // An arbitrary start value, which the call has to overwrite with the size of the block.
    unsigned nSize = 1234;
    std::unique_ptr<char[]> pBlock(m_xml.SaveDataToMemory(nSize, false));
    ASSERT_NE(pBlock, nullptr);
    ASSERT_GT(nSize, 4u);
    const QByteArray block(pBlock.get(), static_cast<int>(nSize));
    const auto* pBytes = reinterpret_cast<const unsigned char*>(pBlock.get());
    // The block starts with the length of the text in four bytes, highest first, followed by the
    // zlib stream. This is the layout of qCompress.
    EXPECT_EQ(uint32_t(pBytes[0]) << 24 | uint32_t(pBytes[1]) << 16 | uint32_t(pBytes[2]) << 8 | pBytes[3],
              strText.size());
    EXPECT_EQ(qUncompress(block).toStdString(), strText);
    // Byte for byte the result of Qt at its default level, which is stricter than being readable
    // by qUncompress.
    EXPECT_EQ(block, qCompress(QByteArray::fromStdString(strText)));
    // The fastest level keeps the layout and the text.
    unsigned nFastSize = 0;
    // The third argument selects level 1, as the comparison with Qt's level 1 confirms.
    const std::unique_ptr<char[]> pFast(m_xml.SaveDataToMemory(nFastSize, true, true));
    ASSERT_NE(pFast, nullptr);
    const QByteArray fast(pFast.get(), static_cast<int>(nFastSize));
    EXPECT_EQ(fast, qCompress(QByteArray::fromStdString(strText), 1));
    EXPECT_EQ(qUncompress(fast).toStdString(), strText);

    OrlMasterXMLInterface copy;
    ASSERT_TRUE(copy.LoadDataFromMemory(pBlock.get(), nSize)) << copy.GetLastError();
    OrlMasterXMLInterface reference;
    ASSERT_TRUE(reference.LoadDataFromString(strText));
    // Compared with a loaded document, because neither side then has the original comment and
    // declaration.
    EXPECT_EQ(copy.SaveDataToString(), reference.SaveDataToString());
    OrlMasterXMLInterface fastCopy;
    ASSERT_TRUE(fastCopy.LoadDataFromMemory(pFast.get(), nFastSize)) << fastCopy.GetLastError();
    EXPECT_EQ(fastCopy.SaveDataToString(), reference.SaveDataToString());

    // A block made by Qt loads too.
    const QByteArray fromQt = qCompress(QByteArray("<Root><A>5</A></Root>"), 9);
    ASSERT_TRUE(copy.LoadDataFromMemory(fromQt.constData(), static_cast<unsigned>(fromQt.size())));
    EXPECT_EQ(copy.ReadInt("A", 0), 5);
}

// A packer that keeps its stream and buffers between blocks gives every block as a fresh one would:
// small after large, each level after the other, and a document-less interface between.
TEST_F(XMLInterfaceTest, OnePackerMakesEveryBlockAsAFreshOneWould)
{
    // One packer for all the rows, so whatever a block leaves behind in it is present for the
    // next.
    OrlSnapshotPacker cPacker;
    const struct
    {
        // Zero elements means that no document is opened at all. The size drops from 400 to 3 and
        // then to 0, where remains of a longer text would show, and the rows change between the
        // two levels.
        int nElements;
        bool bFastest;
    } aCases[] = {{400, true}, {3, true}, {0, true}, {250, false}, {1, false}, {60, true}};
    for (const auto& sCase : aCases)
    {
        OrlMasterXMLInterface cXml;
        if (sCase.nElements > 0)
        {
            WriteSampleDocument(cXml, sCase.nElements);
        }
        std::string strText;
        cXml.SerialiseInto(strText);
        unsigned nSize = 0;
        const std::unique_ptr<char[]> pFresh(cXml.SaveDataToMemory(nSize, true, sCase.bFastest));
        ASSERT_NE(pFresh, nullptr);
        // Pack has to replace what the string holds, not add to it.
        std::string strBlock = "left over";
        ASSERT_TRUE(cPacker.Pack(cXml, sCase.bFastest, strBlock)) << sCase.nElements;
        EXPECT_EQ(strBlock, std::string(pFresh.get(), nSize)) << sCase.nElements;
        // The level -1 stands for zlib's default. The text from SerialiseInto has to be the very
        // text that went into the block.
        EXPECT_EQ(strBlock,
                  qCompress(QByteArray::fromStdString(strText), sCase.bFastest ? 1 : -1).toStdString())
            << sCase.nElements;
    }
}

TEST_F(XMLInterfaceTest, DamagedSnapshotsFail)
{
    const QByteArray good = qCompress(QByteArray("<Root><A>5</A></Root>"));
    QByteArray flipped = good;
    // Bytes 0 to 3 are the stated length and 4 and 5 the zlib header. Leaving those six as they
    // are makes the damage lie in the compressed data itself.
    for (int i = 6; i < flipped.size(); ++i)
        flipped[i] = static_cast<char>(~flipped[i]);
    QByteArray wrongSize = good;
    // The highest byte of the length now claims more than two billion bytes for a text of 21. A
    // loader that relied on it would ask for that much memory or reject the block.
    wrongSize[0] = '\x7F';
    // Among the rows: three bytes cannot hold the length, four zero bytes state an empty text, and
    // a length without a stream has nothing to inflate. The last row unpacks correctly and fails
    // as XML.
    const std::pair<const char*, QByteArray> aCases[] = {
        {"nothing", QByteArray()},
        {"three bytes", QByteArray("\0\0\1", 3)},
        {"empty text", QByteArray(4, '\0')},
        {"cut", good.left(good.size() - 3)},
        {"damaged", flipped},
        {"no stream", QByteArray("\0\0\0\x10", 4)},
        {"not XML", qCompress(QByteArray("plain words"))},
    };
    for (const auto& [pWhat, block] : aCases)
    {
        // The earlier document has to be gone after the failure, as with files.
        m_xml.NewData("Previous", "");
        EXPECT_FALSE(m_xml.LoadDataFromMemory(block.constData(), static_cast<unsigned>(block.size())))
            << pWhat;
        EXPECT_FALSE(m_xml.IsValid()) << pWhat;
        EXPECT_THAT(m_xml.GetLastError(), HasSubstr("snapshot")) << pWhat;
    }
    EXPECT_FALSE(m_xml.LoadDataFromMemory(nullptr, 0));

    // The stated size is a hint only, as for qUncompress.
    ASSERT_TRUE(m_xml.LoadDataFromMemory(wrongSize.constData(), static_cast<unsigned>(wrongSize.size())));
    EXPECT_EQ(m_xml.ReadInt("A", 0), 5);

    // Without a document the snapshot holds only pugixml's declaration and does not load.
    m_xml.CloseData();
    unsigned nSize = 0;
    std::unique_ptr<char[]> pBlock(m_xml.SaveDataToMemory(nSize, true));
    // Saving without a document still returns a block, so a caller cannot recognise the empty
    // state by a null pointer.
    ASSERT_NE(pBlock, nullptr);
    EXPECT_EQ(qUncompress(QByteArray(pBlock.get(), static_cast<int>(nSize))), "<?xml version=\"1.0\"?>\n");
    // The text unpacks but has no root element, so the load is refused.
    EXPECT_FALSE(m_xml.LoadDataFromMemory(pBlock.get(), nSize));
}

// Binary blocks of a deferred document are kept as their bytes and encoded only as the text is written: a
// document of blocks of every length around the Base64 groups, around the pieces the writer hands on and
// beyond the chunks the bytes are kept in, with bytes of every value (float bits of NaN, infinities,
// denormals and -0 among them) and markup around them, saves to the same files, plain and compressed, as
// the one written directly; read back, every block gives its bytes, also read from the deferred document
// itself once it is saved.
TEST_F(XMLInterfaceTest, DeferredBlocksSaveAsTheirBase64Text)
{
    const float afSpecial[] = {
        std::numeric_limits<float>::quiet_NaN(),  -std::numeric_limits<float>::quiet_NaN(),
        std::numeric_limits<float>::infinity(),   -std::numeric_limits<float>::infinity(),
        std::numeric_limits<float>::denorm_min(), -0.0f,
        std::numeric_limits<float>::max(),        std::numeric_limits<float>::lowest(),
        std::numeric_limits<float>::min()};
    // The fixed seed keeps the blocks the same from run to run, so a wrong byte can be found
    // again.
    std::mt19937 cRandom(11);
    std::vector<std::string> vBlocks;
    // 48 bytes make exactly 64 characters and 0xC000 bytes exactly 65536, both without padding.
    // One byte less or more needs padding and shifts all that follows. The largest block is one
    // byte longer than 4 MiB.
    for (const size_t nSize : {size_t(0), size_t(1), size_t(2), size_t(3), size_t(4), size_t(5), size_t(47),
                               size_t(48), size_t(49), size_t(0xC000 - 1), size_t(0xC000), size_t(0xC001),
                               size_t(1) << 20, (size_t(4) << 20) + 1})
    {
        std::string strBlock(nSize, '\0');
        for (char& c : strBlock)
            c = static_cast<char>(cRandom());
        vBlocks.push_back(strBlock);
    }
    vBlocks.emplace_back(reinterpret_cast<const char*>(afSpecial), sizeof(afSpecial));
    // One function writes both documents, so any difference between the files comes from the
    // deferred form and not from the calls.
    const auto Write = [&](OrlMasterXMLInterface& x)
    {
        x.WriteStringAttribute("Kind", "blocks & <text>");
        for (size_t i = 0; i < vBlocks.size(); ++i)
        {
            // Each block gets a Part of its own, with a text before and a number after it. Bytes
            // written in the wrong place would therefore spoil a neighbour.
            x.AddAndMoveToChildNode("Part");
            x.WriteIntAttribute("Index", static_cast<int>(i));
            x.WriteString("Before", "a\r<b>");
            EXPECT_TRUE(x.WriteData("Bytes", vBlocks[i].data(), static_cast<unsigned>(vBlocks[i].size())));
            x.WriteFloat("After", 0.1f);
            x.MoveToParent();
        }
    };
    OrlMasterXMLInterface cDirect;
    cDirect.NewData("Doc", "");
    Write(cDirect);
    OrlMasterXMLInterface cDeferred;
    cDeferred.NewDeferredData("Doc", "");
    Write(cDeferred);
    // The saves and the comparison come before any read, because reading makes the deferred
    // document build its nodes, and the files would then no longer come from the deferred form.
    for (const bool bGzip : {false, true})
    {
        SCOPED_TRACE(bGzip ? "compressed" : "plain");
        const std::string strDirect = m_dir.File(bGzip ? "direct.gz" : "direct.xml");
        const std::string strDeferred = m_dir.File(bGzip ? "deferred.gz" : "deferred.xml");
        ASSERT_TRUE(cDirect.SaveDataToFile(strDirect, bGzip)) << cDirect.GetLastError();
        ASSERT_TRUE(cDeferred.SaveDataToFile(strDeferred, bGzip)) << cDeferred.GetLastError();
        EXPECT_TRUE(dvtest::ReadFile(strDeferred) == dvtest::ReadFile(strDirect));
    }
    EXPECT_TRUE(cDeferred.SaveDataToString() == cDirect.SaveDataToString());

    // Read back from the saved file and from the deferred document, which builds its nodes now.
    OrlMasterXMLInterface cLoaded;
    ASSERT_TRUE(cLoaded.LoadDataFromFile(m_dir.File("deferred.gz"))) << cLoaded.GetLastError();
    for (OrlMasterXMLInterface* pXml : {&cLoaded, &cDeferred})
    {
        ASSERT_TRUE(pXml->MoveToRootNode());
        ASSERT_TRUE(pXml->MoveToFirstChildNode());
        for (const std::string& strBlock : vBlocks)
        {
            ASSERT_TRUE(pXml->IsNodeNamed("Part"));
            EXPECT_EQ(pXml->ReadString("Before", ""), "a\r<b>");
            std::string strRead(strBlock.size(), '\0');
            // The empty block reads as false, as it does in a document written directly; for the
            // others success is required.
            EXPECT_EQ(pXml->ReadData("Bytes", strRead.data(), static_cast<unsigned>(strRead.size())),
                      !strBlock.empty());
            EXPECT_TRUE(strRead == strBlock) << strBlock.size() << " bytes";
            pXml->MoveToNextSibling();
        }
    }
}

// A document written in deferred form is the one written directly: every write and move answers the
// same, the nodes built at any point (here by a read between two operations) take the cursor, the saved
// positions and the locked root along, and the saved text and packed block are the same bytes.
TEST_F(XMLInterfaceTest, ADeferredDocumentIsTheDocumentWrittenDirectly)
{
    const uint32_t anData[3] = {7u, 0xFFFFFFFFu, 0x80u};
    using Step = std::function<bool(OrlMasterXMLInterface&)>;
    // The steps work on a shared cursor and are meaningful just in this order. Some are to fail,
    // such as the second LockRoot and the move to "Missing": what counts is that both forms fail
    // alike.
    const std::vector<Step> vSteps = {
        [](OrlMasterXMLInterface& x) { return x.WriteString("Name", "tree & <bush> \"q\"\r\n"); },
        [](OrlMasterXMLInterface& x) { return x.WriteStringAttribute("Kind", "a\tb <c>"); },
        [](OrlMasterXMLInterface& x) { return x.AddAndMoveToChildNode("List"); },
        [](OrlMasterXMLInterface& x) { return x.PushPosition(); },
        [](OrlMasterXMLInterface& x) { return x.AddAndMoveToChildNode("Item") && x.WriteInt("N", -1); },
        [](OrlMasterXMLInterface& x) { return x.MoveToParent(); },
        [](OrlMasterXMLInterface& x) { return x.AddAndMoveToChildNode("Item") && x.WriteDouble("V", 0.1); },
        [](OrlMasterXMLInterface& x) { return x.LockRoot(); },
        [](OrlMasterXMLInterface& x) { return x.LockRoot(); },
        [](OrlMasterXMLInterface& x) { return x.AddChildNode("Inner"); },
        [](OrlMasterXMLInterface& x) { return x.MoveToRootNode(); },
        [](OrlMasterXMLInterface& x) { return x.MoveToParent(); },
        [](OrlMasterXMLInterface& x)
        { return x.MoveToChildNode("Inner") && x.WriteFloatAttribute("F", 0.5f); },
        [](OrlMasterXMLInterface& x) { return x.UnlockRoot(); },
        [](OrlMasterXMLInterface& x) { return x.PopPosition(); },
        [](OrlMasterXMLInterface& x) { return x.MoveToChildNode("Item") && x.WriteBool("First", true); },
        [](OrlMasterXMLInterface& x) { return x.MoveToRootNode() && !x.MoveToParent(); },
        [](OrlMasterXMLInterface& x) { return x.MoveToChildNode("Missing"); },
        [](OrlMasterXMLInterface& x) { return x.MoveToChildNode("List"); },
        [&](OrlMasterXMLInterface& x)
        { return x.WriteData("D", reinterpret_cast<const char*>(anData), sizeof(anData)); },
        [](OrlMasterXMLInterface& x) { return x.AddAndMoveToChildNode("") && x.WriteString("E", ""); },
        [](OrlMasterXMLInterface& x) { return x.MoveToParent() && x.WriteChar("C", 'z'); },
        // A name that no element written bears: looked for in the built document.
        [](OrlMasterXMLInterface& x) { return x.MoveToChildNode(""); },
        [](OrlMasterXMLInterface& x) { return x.PopPosition(); },
        [](OrlMasterXMLInterface& x)
        { return x.WriteIntAttribute("Last", 3) && x.WriteBoolAttribute("B", 0); },
        [](OrlMasterXMLInterface& x) { return x.MoveToChildNode("Name") && x.AddChildNode("Under"); },
        [](OrlMasterXMLInterface& x) { return x.MoveToParent() && x.AddAndMoveToChildNode("Deep"); },
        [](OrlMasterXMLInterface& x)
        { return x.AddAndMoveToChildNode("Deeper") && x.WriteString("T", std::string("\x01\t\"'>]]>", 7)); },
        [](OrlMasterXMLInterface& x) { return x.WriteStringAttribute("", "\n\"&"); },
    };
    // After every step but this one the document may still be unbuilt; the last run leaves it out and
    // reads nothing, so that its text and block come from the deferred form itself.
    constexpr size_t c_nBuildingStep = 22;
    // Plays the steps and returns one digit for each, 1 for success and 0 for failure. The name of
    // the current node is put in brackets where the read happens, and that read is what makes a
    // deferred document build its nodes. Equal traces mean equal answers in every step.
    const auto Run = [&](OrlMasterXMLInterface& x, size_t nReadAt)
    {
        std::string strTrace;
        for (size_t i = 0; i < vSteps.size(); ++i)
        {
            if (i == nReadAt)
                strTrace += "[" + x.GetNodeName() + "]";
            // Left out for the direct document as well, since both runs get the same nReadAt and
            // have to do the same work to be comparable.
            if (nReadAt == vSteps.size() && i == c_nBuildingStep)
                continue;
            strTrace += vSteps[i](x) ? '1' : '0';
        }
        return strTrace;
    };
    // The count includes vSteps.size(), for which no index matches: that last round performs no
    // read at all.
    for (size_t nReadAt = 0; nReadAt <= vSteps.size(); ++nReadAt)
    {
        SCOPED_TRACE("built before step " + std::to_string(nReadAt));
        OrlMasterXMLInterface cDirect;
        // XML forbids "--" inside a comment and a hyphen at its end. However the text is made
        // valid, both forms have to do it in the same way.
        cDirect.NewData("Doc", "a -- comment-");
        OrlMasterXMLInterface cDeferred;
        cDeferred.NewDeferredData("Doc", "a -- comment-");
        EXPECT_TRUE(cDeferred.IsValid());
        EXPECT_EQ(Run(cDeferred, nReadAt), Run(cDirect, nReadAt));
        if (nReadAt == vSteps.size())
        {
            // Nothing was read: packed straight from the deferred form, as the held copies are.
            unsigned nDirect = 0;
            // The blocks are taken before SaveDataToString is called, so nothing has touched the
            // deferred document but the steps.
            unsigned nDeferred = 0;
            const std::unique_ptr<char[]> pDirect(cDirect.SaveDataToMemory(nDirect, true));
            const std::unique_ptr<char[]> pDeferred(cDeferred.SaveDataToMemory(nDeferred, true));
            ASSERT_NE(pDirect, nullptr);
            ASSERT_NE(pDeferred, nullptr);
            EXPECT_EQ(std::string(pDeferred.get(), nDeferred), std::string(pDirect.get(), nDirect));
        }
        const std::string strText = cDirect.SaveDataToString();
        // A check on the script itself: the attribute reached Inner through the locked root. Two
        // equally wrong documents would otherwise pass as equal.
        EXPECT_THAT(strText, HasSubstr("<Inner F=\"0.5\" />"));
        EXPECT_EQ(cDeferred.SaveDataToString(), strText);
    }

    // Without a comment, and closed or replaced before anything was built.
    OrlMasterXMLInterface cPlain;
    cPlain.NewData("Root", "");
    cPlain.WriteInt("A", 1);
    OrlMasterXMLInterface cDeferred;
    cDeferred.NewDeferredData("Root", "");
    cDeferred.WriteInt("A", 1);
    EXPECT_EQ(cDeferred.SaveDataToString(), cPlain.SaveDataToString());
    // Replaces a document that had content. Its A must not turn up in anything that follows.
    cDeferred.NewDeferredData("Other", "");
    // This position belongs to a document that is closed while still in its deferred form, so
    // closing has to empty the stack in that state too.
    cDeferred.PushPosition();
    cDeferred.CloseData();
    EXPECT_FALSE(cDeferred.IsValid());
    EXPECT_FALSE(cDeferred.MoveToRootNode());
    EXPECT_FALSE(cDeferred.AddChildNode("X"));
    cDeferred.NewDeferredData("Root", "");
    EXPECT_FALSE(cDeferred.PopPosition()) << "positions belong to the closed document";
    // The default shows that neither earlier document left an A behind. The read also builds the
    // nodes, so the next write goes into a built document.
    EXPECT_EQ(cDeferred.ReadInt("A", 5), 5);
    EXPECT_TRUE(cDeferred.WriteInt("A", 1));
    // The same text results although the nodes were built before the write and not after it.
    EXPECT_EQ(cDeferred.SaveDataToString(), cPlain.SaveDataToString());
}
