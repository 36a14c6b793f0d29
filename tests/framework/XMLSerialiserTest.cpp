/*
 * Compares the text of OrlSerialiseXml with pugixml's own save, byte for byte, over an empty
 * document and 500 random ones. The remaining tests cover the two places where the layouts part:
 * carriage returns, which must survive a read, and indentation, which stops growing at a limit.
 * Both writers deliver into the same string collector, so a difference can come only from the
 * serialisers. The results of those two tests are also parsed back with pugixml, which shows that
 * the text still means the same document.
 */
#include "framework/OrlXMLSerialiser.h"

#include <pugixml.hpp>

#include <gtest/gtest.h>

#include <random>
#include <string>

namespace
{
// Gathers the output in memory. A serialiser may deliver it in several chunks without a
// terminating null, so each chunk is appended by its length.
class CStringWriter : public pugi::xml_writer
{
public:
    void write(const void* pData, size_t nSize) override
    {
        m_strText.append(static_cast<const char*>(pData), nSize);
    }

    std::string m_strText;
};

std::string Serialised(const pugi::xml_document& document)
{
    CStringWriter writer;
    OrlSerialiseXml(document, writer);
    return writer.m_strText;
}

// pugixml's own indented output, the layout the documents keep.
std::string PugixmlText(const pugi::xml_document& document)
{
    // With the default format pugixml adds an XML declaration when the document has none, so even
    // an empty document gives some text to compare.
    CStringWriter writer;
    document.save(writer, "\t", pugi::format_default, pugi::encoding_auto);
    return writer.m_strText;
}

// Random documents of every node kind, with texts full of characters that need escaping or breaking
// (but no carriage return, which the documents write differently).
class CRandomDocuments
{
public:
    // A fixed seed repeats the same documents on each run with one standard library. The
    // distribution's algorithm is left to the library, so another one may give other documents.
    explicit CRandomDocuments(unsigned nSeed) : m_random(nSeed) {}

    void Fill(pugi::xml_document& document)
    {
        // The caller reuses one document, so the nodes of the previous round go first. Handles to
        // them are invalid from here on.
        document.reset();
        if (Pick(3) == 0)
        {
            pugi::xml_node hDeclaration = document.append_child(pugi::node_declaration);
            hDeclaration.append_attribute("version").set_value("1.0");
            if (Pick(2))
                hDeclaration.append_attribute("encoding").set_value(Text().c_str());
        }
        if (Pick(3) == 0)
            document.append_child(pugi::node_comment).set_value(Text().c_str());
        if (Pick(4) == 0)
            document.append_child(pugi::node_doctype).set_value(Pick(2) ? "root" : "");
        pugi::xml_node hRoot = document.append_child(Name().c_str());
        FillElement(hRoot, 0);
        if (Pick(3) == 0)
            document.append_child(pugi::node_pi).set_name(Name().c_str());
    }

private:
    // Both bounds of the distribution are inclusive, hence the minus one: Pick(3) gives 0, 1 or 2.
    // nCount must be at least 1.
    int Pick(int nCount) { return std::uniform_int_distribution<int>(0, nCount - 1)(m_random); }

    std::string Name()
    {
        // The empty name is deliberate input: pugixml writes a node without a name as
        // ":anonymous", and the serialiser has to agree.
        static const char* const apNames[] = {"a", "Item", "ns:x", "_y", ""};
        return apNames[Pick(5)];
    }

    std::string Text()
    {
        // Bytes are drawn singly, so the two bytes of the last character can also appear apart or
        // swapped, which gives malformed UTF-8.
        static const char acAlphabet[] = "ab -]>?<&\"'\t\n\x01\x1f\x7f\xC3\xA4";
        std::string strText;
        // A quarter of the texts are empty outright and the others have 0 to 11 bytes, so 5 in 16
        // start out empty.
        const int nLength = Pick(4) == 0 ? 0 : Pick(12);
        // sizeof counts the terminating null. It must not be drawn, because c_str() would then end
        // the text early.
        for (int i = 0; i < nLength; ++i)
            strText += acAlphabet[Pick(sizeof(acAlphabet) - 1)];
        // "]]>" may not stand inside a CDATA section nor "--" inside a comment, so a writer has to
        // break them up. Random bytes alone would seldom form them.
        if (Pick(6) == 0)
            strText += Pick(2) ? "]]>" : "--";
        return strText;
    }

    // Recursion dies out by itself: an element has two children on average and 2 in 7 of them are
    // elements, about 0.57 a level. Below depth 5 there is at most one child.
    void FillElement(pugi::xml_node hElement, int nDepth)
    {
        for (int i = Pick(3); i > 0; --i)
            hElement.append_attribute(Name().c_str()).set_value(Text().c_str());
        const int nChildren = nDepth > 5 ? Pick(2) : Pick(5);
        for (int i = 0; i < nChildren; ++i)
        {
            switch (Pick(7))
            {
                // Text takes two of the seven cases because it changes the layout: pugixml leaves
                // out line breaks and indentation next to it, so mixed content needs frequent
                // testing.
                case 0:
                case 1:
                    hElement.append_child(pugi::node_pcdata).set_value(Text().c_str());
                    break;
                case 2:
                    hElement.append_child(pugi::node_cdata).set_value(Text().c_str());
                    break;
                case 3:
                    hElement.append_child(pugi::node_comment).set_value(Text().c_str());
                    break;
                case 4:
                {
                    pugi::xml_node hPi = hElement.append_child(pugi::node_pi);
                    hPi.set_name(Name().c_str());
                    hPi.set_value(Text().c_str());
                    break;
                }
                default:
                    FillElement(hElement.append_child(Name().c_str()), nDepth + 1);
            }
        }
    }

    std::mt19937 m_random;
};
} // namespace

TEST(XMLSerialiserTest, WritesThePugixmlLayoutOfEveryNodeKind)
{
    pugi::xml_document document;
    EXPECT_EQ(Serialised(document), PugixmlText(document)) << "an empty document";
    CRandomDocuments documents(17);
    for (int i = 0; i < 500; ++i)
    {
        // The generator runs on from document to document, so repeating document i means filling
        // those before it too.
        documents.Fill(document);
        ASSERT_EQ(Serialised(document), PugixmlText(document)) << "document " << i;
    }
}

TEST(XMLSerialiserTest, CarriageReturnsInTextComeBackThroughAnyReader)
{
    pugi::xml_document document;
    pugi::xml_node hRoot = document.append_child("Root");
    hRoot.append_attribute("a").set_value("x\ry\r\n");
    hRoot.append_child("T").text().set("a\rb\r\nc\n");
    const std::string strText = Serialised(document);
    // A carriage return becomes &#13; in attribute and text alike, since a parser turns a raw one
    // into a line feed. The line feed is escaped only in the attribute, where a parser would make
    // it a space.
    EXPECT_EQ(
        strText,
        "<?xml version=\"1.0\"?>\n<Root a=\"x&#13;y&#13;&#10;\">\n\t<T>a&#13;b&#13;\nc\n</T>\n</Root>\n");

    pugi::xml_document copy;
    ASSERT_TRUE(copy.load_string(strText.c_str()));
    EXPECT_STREQ(copy.child("Root").attribute("a").value(), "x\ry\r\n");
    EXPECT_STREQ(copy.child("Root").child_value("T"), "a\rb\r\nc\n");

    for (const char* pText : {"\r", "\r\n", " \r ", "\r\r\n\n", "x\r\ny\r"})
    {
        SCOPED_TRACE(testing::PrintToString(std::string(pText)));
        document.reset();
        hRoot = document.append_child("Root");
        hRoot.append_attribute("a").set_value(pText);
        hRoot.text().set(pText);
        // The default parse drops text nodes of raw white space alone. The added flag keeps one
        // that is its element's only child, so the comparison doesn't depend on how much of the
        // text was escaped.
        ASSERT_TRUE(copy.load_string(Serialised(document).c_str(),
                                     pugi::parse_default | pugi::parse_ws_pcdata_single));
        EXPECT_STREQ(copy.child("Root").attribute("a").value(), pText);
        EXPECT_STREQ(copy.child_value("Root"), pText);
    }
}

TEST(XMLSerialiserTest, IndentationStopsGrowingAtItsLimit)
{
    constexpr int nLevels = 3000;
    pugi::xml_document document;
    pugi::xml_node hNode = document.append_child("L");
    // Each level but the deepest holds an empty E and then the next L, so start tags, end tags and
    // empty elements all occur at full depth.
    for (int i = 1; i < nLevels; ++i)
    {
        hNode.append_child("E");
        hNode = hNode.append_child("L");
    }
    hNode.text().set("deepest");
    const std::string strText = Serialised(document);
    // A start and an end tag of 1 + 64 + 4 characters a level, an empty element of 70.
    EXPECT_LT(strText.size(), size_t(nLevels) * 220);
    // The first two searches find tags at exactly the limit, the last one makes sure that no line
    // has a single tab more. The deepest L stands on one line because it holds only text.
    const std::string strIndent(c_nMaxXmlIndent, '\t');
    EXPECT_NE(strText.find("\n" + strIndent + "<L>\n"), std::string::npos);
    EXPECT_NE(strText.find("\n" + strIndent + "<L>deepest</L>\n" + strIndent + "</L>\n"), std::string::npos);
    EXPECT_EQ(strText.find("\n" + strIndent + "\t"), std::string::npos);

    pugi::xml_document copy;
    ASSERT_TRUE(copy.load_string(strText.c_str()));
    int nDepth = 0;
    for (pugi::xml_node hLevel = copy.child("L"); hLevel; hLevel = hLevel.child("L"))
    {
        ++nDepth;
        // A level without an E is allowed only at the bottom, where there is no further L.
        ASSERT_TRUE(hLevel.child("E") || !hLevel.child("L"));
    }
    EXPECT_EQ(nDepth, nLevels);
}
