/*
 * Feeds FBX ASCII text to CFbxAsciiReader and checks the record tree or the error message that
 * comes back. ReadText hands text from a fixture file or from string literals to the static Read,
 * which fills a CFbxRecordTree on success and an error string on failure. Tests of accepted text
 * look records up by name or index and compare typed values, while tests of refused text match
 * part of the message, mostly with its line number. IsText, which tells ASCII FBX from other
 * content, is checked on its own and before the fixture is read.
 */
#include "FbxTestFiles.h"

#include "platform/fbx/FbxAsciiReader.h"
#include "platform/fbx/FbxRecord.h"

#include <gtest/gtest.h>

#include <cstring>

using namespace fbxsdk;

namespace
{
// Passes the length explicitly, so the reader is given the end of the text and need not look for a
// terminator. Callers stream strError into their assertions, so a failed read shows the reader's
// own reason.
bool ReadText(const std::string& strText, CFbxRecordTree& rTree, std::string& strError)
{
    return CFbxAsciiReader::Read(strText.data(), strText.size(), rTree, strError);
}
} // namespace

TEST(FbxAsciiReader, AssimpFixtureReadsWithItsVersionAndObjects)
{
    const std::string strText = fbxtest::ReadFixture("assimp_pair.fbx");
    ASSERT_TRUE(CFbxAsciiReader::IsText(strText.data(), strText.size()));
    CFbxRecordTree cTree;
    std::string strError;
    ASSERT_TRUE(ReadText(strText, cTree, strError)) << strError;
    EXPECT_EQ(cTree.GetVersion(), 7500u);
    EXPECT_TRUE(cTree.IsText());
    const CFbxRecord* pObjects = cTree.GetRoot().FindChild("Objects");
    ASSERT_NE(pObjects, nullptr);
    std::vector<std::vector<double>> vVertexArrays;
    for (const CFbxRecord& rObject : pObjects->GetChildren())
    {
        if (rObject.GetName() != "Geometry")
            continue;
        std::vector<double> vVertices;
        ASSERT_TRUE(rObject.FindChild("Vertices")->GetValue(0).GetArray(vVertices));
        vVertexArrays.push_back(vVertices);
    }
    // The Geometry records are compared in file order: twelve numbers make four corners, nine make
    // three. Exact equality is fine here because 2.5 and 0.5 have exact binary forms.
    ASSERT_EQ(vVertexArrays.size(), 2u);
    EXPECT_EQ(vVertexArrays[0], (std::vector<double>{0, 0, 0, 1, 0, 0, 1, 1, 0, 0, 1, 0}));
    EXPECT_EQ(vVertexArrays[1], (std::vector<double>{2, 0, 0, 3, 0, 0, 2.5, 1, 0.5}));
    const CFbxRecord* pConnections = cTree.GetRoot().FindChild("Connections");
    ASSERT_NE(pConnections, nullptr);
    // Must stop the test when the list is empty, since front() on an empty container is undefined.
    ASSERT_FALSE(pConnections->GetChildren().empty());
    const CFbxRecord& rFirst = pConnections->GetChildren().front();
    EXPECT_EQ(rFirst.GetName(), "C");
    EXPECT_EQ(rFirst.GetValue(0).GetString(), "OO");
    EXPECT_TRUE(rFirst.GetValue(1).IsNumber());
}

TEST(FbxAsciiReader, ReadsValuesAcrossLinesCommentsAndNestedLists)
{
    const std::string strText = "; FBX 7.4.0 project file\n"
                                "Header: {\n"
                                "\tCount: 3 ; trailing comment\n"
                                "\tList: 1, -2.5e1,\n"
                                "\t\t\"text, with comma\", T\n"
                                "\tEmpty: {\n"
                                "\t}\n"
                                "\tContent: , \n"
                                "\t\t\"abc\"\n"
                                "\tQuote: \"say &quot;hi&quot;\"\n"
                                "\tBig: 9000000000\n"
                                "}\n"
                                "Node: \"Model::A\", \"Mesh\" {\n"
                                "\tInts: *3 {\n"
                                "\t\ta: 1,2,\n"
                                "-3\n"
                                "\t} \n"
                                "\tReals: *2 {\n\t\ta: 1,0.5\n\t}\n"
                                "\tWide: *2 {\n\t\ta: 1,4294967296\n\t}\n"
                                "\tNone: *0 {\n\t}\n"
                                "}\n";
    CFbxRecordTree cTree;
    std::string strError;
    ASSERT_TRUE(ReadText(strText, cTree, strError)) << strError;
    // The only version in this text is in the leading comment, so 7.4.0 there has to become 7400.
    EXPECT_EQ(cTree.GetVersion(), 7400u);
    const CFbxRecord& rHeader = cTree.GetRoot().GetChildren().at(0);
    EXPECT_EQ(rHeader.GetPosition(), 2u);
    EXPECT_EQ(rHeader.FindChild("Count")->GetValue(0), CFbxValue::Int32(3));
    const CFbxRecord* pList = rHeader.FindChild("List");
    ASSERT_EQ(pList->GetValueCount(), 4u);
    EXPECT_EQ(pList->GetValue(0), CFbxValue::Int32(1));
    // A point or exponent makes the number a double even when its value is whole: -2.5e1 is -25.0,
    // while the plain 1 before it stays Int32.
    EXPECT_EQ(pList->GetValue(1), CFbxValue::Double(-25.0));
    EXPECT_EQ(pList->GetValue(2), CFbxValue::String("text, with comma"));
    EXPECT_EQ(pList->GetValue(3), CFbxValue::String("T"));
    EXPECT_TRUE(rHeader.FindChild("Empty")->HasNestedList());
    EXPECT_FALSE(rHeader.FindChild("Count")->HasNestedList());
    // The comma right after the colon adds no empty value, and the value on the following line
    // still belongs to Content, so exactly one string remains.
    EXPECT_EQ(rHeader.FindChild("Content")->GetValues(), std::vector<CFbxValue>{CFbxValue::String("abc")});
    EXPECT_EQ(rHeader.FindChild("Quote")->GetValue(0).GetString(), "say \"hi\"");
    // 9000000000 is above the Int32 maximum of 2147483647, so the value widens to Int64.
    EXPECT_EQ(rHeader.FindChild("Big")->GetValue(0), CFbxValue::Int64(9000000000));

    const CFbxRecord& rNode = cTree.GetRoot().GetChildren().at(1);
    EXPECT_EQ(rNode.GetPosition(), 13u);
    EXPECT_EQ(rNode.GetValue(0).GetString(), "Model::A");
    // One element type is chosen for the whole array from its contents: 1,2,-3 fits Int32, a
    // single 0.5 turns the 1 beside it into a double, and 4294967296 (2^32) widens its neighbour
    // to Int64.
    EXPECT_EQ(rNode.FindChild("Ints")->GetValue(0), CFbxValue::Int32Array({1, 2, -3}));
    EXPECT_EQ(rNode.FindChild("Reals")->GetValue(0), CFbxValue::DoubleArray({1.0, 0.5}));
    EXPECT_EQ(rNode.FindChild("Wide")->GetValue(0), CFbxValue::Int64Array({1, 4294967296}));
    EXPECT_EQ(rNode.FindChild("None")->GetValue(0).GetArraySize(), 0u);
    // The braces after a *count belong to the array value and do not count as a nested list,
    // unlike the empty braces of Empty above.
    EXPECT_FALSE(rNode.FindChild("Ints")->HasNestedList());
}

// One refused input. m_pName becomes the suffix of the test name, so it must be unique and hold
// only letters, digits or underscores. m_pMessage needs to be only a part of the reported error.
struct SBadText
{
    const char* m_pName;
    const char* m_pText;
    const char* m_pMessage;
};

class FbxAsciiReaderBad : public testing::TestWithParam<SBadText>
{
};

TEST_P(FbxAsciiReaderBad, FailsWithAMessageNamingTheLine)
{
    CFbxRecordTree cTree;
    std::string strError;
    EXPECT_FALSE(ReadText(GetParam().m_pText, cTree, strError));
    EXPECT_NE(strError.find(GetParam().m_pMessage), std::string::npos) << strError;
    EXPECT_TRUE(cTree.GetRoot().GetChildren().empty());
}

INSTANTIATE_TEST_SUITE_P(
    Cases, FbxAsciiReaderBad,
    testing::Values(
        SBadText{"MissingClose", "A: {\n B: 1\n",
                 "the file ends inside a nested list (a \"}\" is missing) at line 3"},
        SBadText{"ExtraClose", "A: 1\n}\n", "\"}\" without a nested list to close at line 2"},
        SBadText{"OpenQuote", "A: {\n B: \"abc\n}\n", "quoted text without its closing quote"},
        SBadText{"OpenQuoteAtTop", "A: \"abc\n", "quoted text without its closing quote"},
        SBadText{"NameWithoutColon", "A: 1\nB 2\n", "expected a record name followed by \":\" at line 2"},
        SBadText{"TooFewElements", "A: *3 {\n a: 1,2\n}\n",
                 "array holds 2 elements but its count is 3 at line 3"},
        SBadText{"TooManyElements", "A: *1 {\n a: 1,2\n}\n",
                 "array holds more than its 1 elements at line 2"},
        SBadText{"HugeCountFewElements", "A: *4000000000 {\n a: 1\n}\n",
                 "array count 4000000000 cannot fit in the 9 bytes left in the file at line 1"},
        SBadText{"BadCount", "A: *x {\n a: 1\n}\n", "array count \"*x\" is not a count at line 1"},
        SBadText{"NoBraceAfterCount", "A: *1 a: 1\n", "expected \"{\" after the array count"},
        SBadText{"NoA", "A: *1 {\n b: 1\n}\n", "expected \"a:\" inside an array at line 2"},
        SBadText{"TextElement", "A: *1 {\n a: \"x\"\n}\n", "array element is not a number at line 2"},
        SBadText{"EmptyElement", "A: *2 {\n a: 1,,2\n}\n", "empty element in an array"},
        SBadText{"TrailingComma", "A: *1 {\n a: 1,\n}\n", "array ends with a \",\""},
        SBadText{"ArrayCut", "A: *2 {\n a: 1,2\n", "the file ends inside an array"},
        SBadText{"TwoRecordsOnALine", "A: 1, B: 2\n",
                 "record \"B\" starts on the line of another record's values"},
        // A number beyond the largest double has no value: 0 or infinity in its place would be a lie.
        SBadText{"ValueTooLarge", "A: {\n B: 1, 1e309\n}\n",
                 "the number 1e309 is too large for a double at line 2"},
        SBadText{"ElementTooLarge", "A: *2 {\n a: 0.5,\n -2E+400\n}\n",
                 "the number -2E+400 is too large for a double at line 3"}),
    [](const testing::TestParamInfo<SBadText>& info) { return info.param.m_pName; });

TEST(FbxAsciiReader, NumbersBelowTheSmallestDoubleReadAsZeroAndLongOnesAboveTheLargestAreRefused)
{
    CFbxRecordTree cTree;
    std::string strError;
    // This is 1e-401 written without an exponent, below the smallest positive double (about
    // 4.9e-324). The third value's exponent does not fit in 64 bits, so both the digits and the
    // exponent can drive a number to zero.
    const std::string strTiny = "0." + std::string(400, '0') + "1";
    ASSERT_TRUE(ReadText("A: 1e-400, " + strTiny + ", -1e-99999999999999999999\n", cTree, strError))
        << strError;
    const CFbxRecord& rRecord = cTree.GetRoot().GetChildren().at(0);
    ASSERT_EQ(rRecord.GetValueCount(), 3u);
    for (std::size_t i = 0; i < 3; ++i)
        EXPECT_EQ(rRecord.GetValue(i), CFbxValue::Double(0.0)) << i;

    // The first number has 401 digits before its point and no exponent, so its size shows only in
    // the digit count. The second has an exponent too long for a 64-bit integer.
    for (const std::string& strHuge :
         {"-1" + std::string(400, '0') + ".5", std::string("1e99999999999999999999")})
    {
        CFbxRecordTree cRefused;
        EXPECT_FALSE(ReadText("A: 1\nB: " + strHuge + "\n", cRefused, strError));
        EXPECT_NE(strError.find("is too large for a double at line 2"), std::string::npos) << strError;
    }
}

TEST(FbxAsciiReader, RefusesNestingDeeperThanTheLimit)
{
    // Tries both sides of the limit: 65 nested records are read and 66 are refused, so the
    // outermost record does not count towards the depth of 64.
    for (int nDepth : {CFbxAsciiReader::c_nMaxDepth + 1, CFbxAsciiReader::c_nMaxDepth + 2})
    {
        std::string strText;
        for (int i = 0; i < nDepth; ++i)
            strText += "N: {\n";
        for (int i = 0; i < nDepth; ++i)
            strText += "}\n";
        CFbxRecordTree cTree;
        std::string strError;
        const bool bRead = ReadText(strText, cTree, strError);
        EXPECT_EQ(bRead, nDepth <= CFbxAsciiReader::c_nMaxDepth + 1) << strError;
        if (!bRead)
        {
            EXPECT_NE(strError.find("nested deeper than 64 at line 66"), std::string::npos) << strError;
        }
    }
}

TEST(FbxAsciiReader, TellsTextFromOtherFiles)
{
    // A UTF-8 byte order mark and leading blanks may precede the first name, and no space is
    // needed after the colon. The blanks also end the last hex escape, which would otherwise take
    // in the F that follows.
    for (const char* pText : {"; FBX 7.5.0 project file\n", "\xef\xbb\xbf  FBXHeaderExtension:  {\n", "A:1"})
        EXPECT_TRUE(CFbxAsciiReader::IsText(pText, std::strlen(pText))) << pText;
    // A name alone is not enough: "A" has no colon, and the binary header begins with a word
    // followed by another word.
    for (const char* pText : {"", "   \n", "Kaydara FBX Binary  ", "<xml>", "A"})
        EXPECT_FALSE(CFbxAsciiReader::IsText(pText, std::strlen(pText))) << pText;
}
