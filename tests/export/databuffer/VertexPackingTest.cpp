/*
 * Drives the vertex packer from XML definition text and Lua source down to the packed bytes. The
 * usual path parses the definition into streams and attributes, prepares the program, runs it for
 * one vertex and packs the values it set into one buffer per stream; a failed parse, prepare or
 * run leaves a message for the failure tests to compare. Attributes are numbered through all
 * streams, from 0 in the definition and from 1 in Lua. The last tests run one program over several
 * vertices, because its globals live on and can affect later runs.
 */
#include "export/databuffer/VertexPacking.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

using namespace VertexPacking;

namespace
{
std::string Definition(const std::string& strStreams, const std::string& strRootAttributes = std::string())
{
    return "<?xml version=\"1.0\"?>\n<DravolithVertexPacker Program=\"p.lua\"" + strRootAttributes + ">" +
           strStreams + "</DravolithVertexPacker>";
}

// The count goes into the text unchecked, so that out-of-range values such as -3 reach the parser.
std::string OneAttribute(const std::string& strType, int nCount)
{
    return "<Stream Name=\"s\"><Attribute Type=\"" + strType + "\" Count=\"" + std::to_string(nCount) +
           "\"/></Stream>";
}

// Runs the program once over a default vertex and answers the bytes of each stream.
struct SPacked
{
    // Becomes true only at the end of PackOne, so false means that one of the steps before failed
    // and the error string tells why. The data and the batch are then left unfilled.
    bool m_bOk = false;
    std::string m_strError;
    std::vector<std::vector<unsigned char>> m_vecData;
    SVertexBatch m_sBatch;
};

// Keeps the order the class needs: Prepare loads the source, Run executes it for one set of
// inputs, and Pack then writes the values that this run set. The definition is parsed separately
// and only meets the program in Pack, so a program can fail before its attributes are ever matched
// with a stream.
SPacked PackOne(const std::string& strDefinition, const std::string& strProgram,
                const SVertexInputs& sInputs = SVertexInputs())
{
    SPacked sOut;
    SDefinition sDefinition;
    if (!ReadDefinitionText(strDefinition, sDefinition, sOut.m_strError))
        return sOut;
    CVertexProgram cProgram;
    if (!cProgram.Prepare(strProgram, "p.lua", sOut.m_strError) || !cProgram.Run(sInputs, sOut.m_strError))
        return sOut;
    // Each buffer is exactly one vertex long. The 0xcd filler makes any byte that Pack skips stand
    // out, so an expected 0x00 proves that a zero was written.
    for (const SStream& sStream : sDefinition.m_vecStreams)
        sOut.m_vecData.emplace_back(sStream.m_uiStride, 0xcd);
    cProgram.Pack(sDefinition.m_vecStreams, sOut.m_vecData, 0);
    // The single run above leaves its record at the back of the list. Reading it before a
    // successful run could mean calling back() on an empty vector.
    sOut.m_sBatch = cProgram.GetBatches().back();
    sOut.m_bOk = true;
    return sOut;
}

TEST(VertexPacking, WorkedExampleBytes)
{
    // The Other and Ignored elements check that unknown tags are skipped and neither end the parse
    // nor take an attribute number.
    const std::string strDefinition = Definition(
        "<Stream Name=\"main\"><Attribute Type=\"float\" Count=\"3\" Description=\"pos\"/>"
        "<Attribute Type=\"ubyte\" Count=\"4\" Normalize=\"true\"/></Stream>"
        "<Other/><Stream Name=\"extra\"><Ignored/><Attribute Type=\"half\" Count=\"2\"/></Stream>");
    SDefinition sDefinition;
    std::string strError;
    ASSERT_TRUE(ReadDefinitionText(strDefinition, sDefinition, strError)) << strError;
    ASSERT_EQ(sDefinition.m_vecStreams.size(), 2u);
    // Three floats and four ubytes make 12 + 4 = 16 bytes; the second stream has two halves, 2 * 2
    // = 4. No padding is added.
    EXPECT_EQ(sDefinition.m_vecStreams[0].m_uiStride, 16u);
    EXPECT_EQ(sDefinition.m_vecStreams[1].m_uiStride, 4u);
    // Numbering runs on across streams, so the first attribute of the second stream is number 2,
    // which the program addresses as attribute 3.
    EXPECT_EQ(sDefinition.m_vecStreams[1].m_vecAttributes[0].m_nNumber, 2);
    EXPECT_TRUE(sDefinition.m_vecStreams[0].m_vecAttributes[1].m_bNormalize);
    EXPECT_EQ(sDefinition.m_vecStreams[0].m_vecAttributes[0].m_strDescription, "pos");

    const SPacked sPacked = PackOne(strDefinition, "set_attribute(1, 1, 1.0) set_attribute(1, 2, 2.0)\n"
                                                   "set_attribute(1, 3, 3.0)\n"
                                                   "set_attribute(2, 1, 0.5) set_attribute(2, 2, 1.0)\n"
                                                   "set_attribute(2, 3, 0.0) set_attribute(2, 4, 0.25)\n"
                                                   "set_attribute(3, 1, 1.5)\n");
    ASSERT_TRUE(sPacked.m_bOk) << sPacked.m_strError;
    // After the floats 1, 2 and 3 come the ubytes, scaled by 255 and truncated: 0.5 gives 127.5
    // and so 0x7f, and 0.25 gives 63.75 and so 0x3f.
    const std::vector<unsigned char> vMain = {0x00, 0x00, 0x80, 0x3f, 0x00, 0x00, 0x00, 0x40,
                                              0x00, 0x00, 0x40, 0x40, 0x7f, 0xff, 0x00, 0x3f};
    // Half 1.5 is 0x3e00, stored low byte first. The program never sets the second component,
    // which is packed as zero.
    const std::vector<unsigned char> vExtra = {0x00, 0x3e, 0x00, 0x00};
    EXPECT_EQ(sPacked.m_vecData[0], vMain);
    EXPECT_EQ(sPacked.m_vecData[1], vExtra);
}

// One conversion: a single component of the given type, the program that sets it and the bytes it
// must turn into. The name becomes part of the test's name.
struct SConversionCase
{
    const char* m_pszName;
    const char* m_pszType;
    const char* m_pszProgram;
    // Low byte first, so the half for 2.5, which is 0x4100, is listed as 0x00, 0x41. The length
    // also checks the size of the type, since the whole buffer is compared.
    std::vector<unsigned char> m_vBytes;
};

class VertexPackingConversion : public ::testing::TestWithParam<SConversionCase>
{
};

// The table fixes what NaN becomes for each type tried: set_attribute gives the upper limit on
// half, float and ubyte, while set_attribute_integer gives 0 on a short.
TEST_P(VertexPackingConversion, WritesTheBytes)
{
    const SConversionCase& sCase = GetParam();
    const SPacked sPacked = PackOne(Definition(OneAttribute(sCase.m_pszType, 1)), sCase.m_pszProgram);
    ASSERT_TRUE(sPacked.m_bOk) << sPacked.m_strError;
    EXPECT_EQ(sPacked.m_vecData[0], sCase.m_vBytes);
}

// The setter decides the conversion. set_attribute spreads 0 to 1 over an integer type's whole
// range: on a byte, v * 255 - 128 turns 0.0 into 0x80 and 1.0 into 0x7f, and on a short 0.5 lands
// on -0.5, which truncates to 0. set_attribute_integer stores the number itself, clamped to the
// type: 300 becomes 0xff on ubyte and 0x7f on byte. Type names ignore case for float, and an
// unknown type is packed as a byte. The g case ends at 7, not 14, because the body runs once per
// vertex.
const SConversionCase c_aConversions[] = {
    {"UnsetByteIsZero", "byte", "", {0x00}},
    {"ZeroDoubleOnByte", "byte", "set_attribute(1, 1, 0.0)", {0x80}},
    {"OneDoubleOnByte", "byte", "set_attribute(1, 1, 1.0)", {0x7f}},
    {"UbyteClampsDouble", "ubyte", "set_attribute(1, 1, 2.5)", {0xff}},
    {"HalfOfTwoAndAHalf", "half", "set_attribute(1, 1, 2.5)", {0x00, 0x41}},
    {"HalfClampsLarge", "half", "set_attribute(1, 1, 1e9)", {0xfe, 0x7b}},
    {"HalfOfNaN", "half", "set_attribute(1, 1, 0/0)", {0xfe, 0x7b}},
    {"HalfNegative", "half", "set_attribute(1, 1, -2.0)", {0x00, 0xc0}},
    {"HalfOfInteger", "half", "set_attribute_integer(1, 1, 3)", {0x00, 0x42}},
    {"IntegerOnUbyteClamps", "ubyte", "set_attribute_integer(1, 1, 300)", {0xff}},
    {"IntegerOnByteClamps", "byte", "set_attribute_integer(1, 1, 300)", {0x7f}},
    {"IntegerNegativeOnUbyte", "ubyte", "set_attribute_integer(1, 1, -5)", {0x00}},
    {"NumberRoundsUpNearInteger", "int", "set_attribute_integer(1, 1, 2.999)", {0x03, 0x00, 0x00, 0x00}},
    {"NegativeNumberTruncates", "int", "set_attribute_integer(1, 1, -1.5)", {0xff, 0xff, 0xff, 0xff}},
    {"HugeNumberSaturates", "int", "set_attribute_integer(1, 1, 1e300)", {0xff, 0xff, 0xff, 0x7f}},
    {"NaNNumberIsZero", "short", "set_attribute_integer(1, 1, 0/0)", {0x00, 0x00}},
    {"ShortOfHalfTruncatesTowardZero", "short", "set_attribute(1, 1, 0.5)", {0x00, 0x00}},
    {"UshortOfOne", "ushort", "set_attribute(1, 1, 1.0)", {0xff, 0xff}},
    {"UintOfOne", "uint", "set_attribute(1, 1, 1.0)", {0xff, 0xff, 0xff, 0xff}},
    {"IntOfZero", "int", "set_attribute(1, 1, 0.0)", {0x00, 0x00, 0x00, 0x80}},
    {"NaNOnUbyteIsOne", "ubyte", "set_attribute(1, 1, 0/0)", {0xff}},
    {"FloatClampsInfinity", "float", "set_attribute(1, 1, 1/0)", {0xff, 0xff, 0x7f, 0x7f}},
    {"FloatOfNaN", "float", "set_attribute(1, 1, 0/0)", {0xff, 0xff, 0x7f, 0x7f}},
    {"CapitalisedFloat", "Float", "set_attribute(1, 1, 1.0)", {0x00, 0x00, 0x80, 0x3f}},
    {"UpperCaseFloat", "FLOAT", "set_attribute(1, 1, 1.0)", {0x00, 0x00, 0x80, 0x3f}},
    {"UnknownTypeIsByte", "vec3", "set_attribute(1, 1, 1.0)", {0x7f}},
    {"DoubleKeepsValue",
     "double",
     "set_attribute(1, 1, 0.1)",
     {0x9a, 0x99, 0x99, 0x99, 0x99, 0x99, 0xb9, 0x3f}},
    {"GlobalsPersist", "ubyte", "g = (g or 0) + 7 set_attribute_integer(1, 1, g)", {0x07}},
};

// gtest accepts only letters, digits and underscores in these names and needs them unique, so new
// table entries must follow that.
INSTANTIATE_TEST_SUITE_P(Slots, VertexPackingConversion, ::testing::ValuesIn(c_aConversions),
                         [](const ::testing::TestParamInfo<SConversionCase>& sInfo)
                         { return sInfo.param.m_pszName; });

// Tests the bare conversion, which lacks the clamping done on the packing path: here 65536 becomes
// infinity and NaN becomes 0x7fff, whereas a packed half ends at 0x7bfe for both a huge value and
// NaN.
TEST(VertexPacking, HalfConversionEdges)
{
    struct SCase
    {
        float m_fIn;
        std::uint16_t m_uiOut;
    };
    // Extra bits are cut off, not rounded: 65535 stays at 0x7bff, although rounding to nearest
    // would reach infinity. 2^-14 is the smallest normal half, 2^-24 the smallest subnormal, and
    // 2^-25 falls to zero. Negative zero keeps its sign bit.
    const SCase aCases[] = {
        {0.0f, 0x0000},
        {-0.0f, 0x8000},
        {1.0f, 0x3c00},
        {65504.0f, 0x7bff},
        {65535.0f, 0x7bff},
        {65536.0f, 0x7c00},
        {-70000.0f, 0xfc00},
        {std::ldexp(1.0f, -14), 0x0400},
        {std::ldexp(1.0f, -24), 0x0001},
        {std::ldexp(1.0f, -25), 0x0000},
        {1.0009765625f * 1.0004f, 0x3c01},
        {std::numeric_limits<float>::quiet_NaN(), 0x7fff},
    };
    for (const SCase& sCase : aCases)
        EXPECT_EQ(ConvertFloatToHalfFloat(sCase.m_fIn), sCase.m_uiOut) << sCase.m_fIn;
}

// Counts outside 1 to 4 are pulled to the nearer limit and do not make the definition fail. The
// stride must follow the clamped count: 5 floats become 4, so 16 bytes and not 20.
TEST(VertexPacking, CountIsClamped)
{
    struct SCase
    {
        int m_nCount;
        int m_nExpected;
    };
    for (const SCase& sCase : {SCase{0, 1}, SCase{-3, 1}, SCase{2, 2}, SCase{5, 4}})
    {
        SDefinition sDefinition;
        std::string strError;
        ASSERT_TRUE(
            ReadDefinitionText(Definition(OneAttribute("float", sCase.m_nCount)), sDefinition, strError));
        EXPECT_EQ(sDefinition.m_vecStreams[0].m_vecAttributes[0].m_nCount, sCase.m_nExpected);
        EXPECT_EQ(sDefinition.m_vecStreams[0].m_uiStride, 4u * static_cast<unsigned>(sCase.m_nExpected));
    }
}

// A definition text that must not parse, with a fragment of the message it should give.
struct SRefusedDefinition
{
    const char* m_pszName;
    std::string m_strText;
    const char* m_pszReason;
};

class VertexPackingRefusedDefinition : public ::testing::TestWithParam<SRefusedDefinition>
{
};

TEST_P(VertexPackingRefusedDefinition, IsRefusedWithItsReason)
{
    SDefinition sDefinition;
    std::string strError;
    EXPECT_FALSE(ReadDefinitionText(GetParam().m_strText, sDefinition, strError));
    // Searches for a fragment, so the wording around the reason may change without breaking the
    // test.
    EXPECT_NE(strError.find(GetParam().m_pszReason), std::string::npos) << strError;
}

// Leaves out Count, which then defaults to one component, so each attribute takes four bytes in
// the stream.
std::string Attributes(int nCount)
{
    std::string strOut = "<Stream Name=\"s\">";
    for (int i = 0; i < nCount; ++i)
        strOut += "<Attribute Type=\"float\"/>";
    return strOut + "</Stream>";
}

// The limit on attributes holds for the whole definition: 9 + 8 = 17 is refused although neither
// stream is over it alone. One stream without attributes is enough to refuse the text, even beside
// a good one. A Program value with folders and a missing Program share one message, as both fail
// the plain name check.
const SRefusedDefinition c_aRefusedDefinitions[] = {
    {"OtherRoot", "<DravolithTexturePacker Program=\"p.lua\">" + Attributes(1) + "</DravolithTexturePacker>",
     "root"},
    {"NoStream", Definition("<Other/>"), "no stream"},
    {"StreamWithoutAttributes", Definition(Attributes(1) + "<Stream Name=\"empty\"/>"),
     "\"empty\" has no attributes"},
    {"SeventeenAttributes", Definition(Attributes(9) + Attributes(8)), "17 attributes"},
    {"ProgramWithFolder",
     "<DravolithVertexPacker Program=\"../../x.lua\">" + Attributes(1) + "</DravolithVertexPacker>",
     "not a plain file name"},
    {"ProgramMissing", "<DravolithVertexPacker>" + Attributes(1) + "</DravolithVertexPacker>",
     "not a plain file name"},
    {"NotXml", "function x() end", ""},
};

INSTANTIATE_TEST_SUITE_P(Definitions, VertexPackingRefusedDefinition,
                         ::testing::ValuesIn(c_aRefusedDefinitions),
                         [](const ::testing::TestParamInfo<SRefusedDefinition>& sInfo)
                         { return sInfo.param.m_pszName; });

// The counterpart of the 17-attribute refusal: 10 + 6 spread over two streams is exactly the
// limit.
TEST(VertexPacking, SixteenAttributesAreAccepted)
{
    SDefinition sDefinition;
    std::string strError;
    ASSERT_TRUE(ReadDefinitionText(Definition(Attributes(10) + Attributes(6)), sDefinition, strError))
        << strError;
    EXPECT_EQ(sDefinition.m_vecStreams[1].m_vecAttributes.back().m_nNumber, 15);
    const SPacked sPacked = PackOne(Definition(Attributes(10) + Attributes(6)), "set_attribute(16, 1, 2.0)");
    ASSERT_TRUE(sPacked.m_bOk) << sPacked.m_strError;
    float fLast = 0.0f;
    // Attribute 16 is the sixth of the second stream, so five floats of four bytes come before it
    // and it starts at byte 20.
    std::memcpy(&fLast, sPacked.m_vecData[1].data() + 20, 4);
    EXPECT_EQ(fLast, 2.0f);
}

// A program that must fail, with the complete message expected from it.
struct SProgramErrorCase
{
    const char* m_pszName;
    const char* m_pszProgram;
    const char* m_pszMessage;
};

class VertexPackingProgramError : public ::testing::TestWithParam<SProgramErrorCase>
{
};

TEST_P(VertexPackingProgramError, RaisesTheMessage)
{
    const SPacked sPacked = PackOne(Definition(Attributes(1)), GetParam().m_pszProgram);
    EXPECT_FALSE(sPacked.m_bOk);
    // Compares the whole message, so a change of wording in the packer, or in Lua's own errors,
    // breaks this test.
    EXPECT_EQ(sPacked.m_strError, GetParam().m_pszMessage);
}

// Errors raised by the packer's functions begin with "line N:", those from Lua itself with
// "p.lua:N:"; leading newlines in a program show that N is counted from its first line. The
// integer setter already refuses attribute 11, while set_attribute goes up to 16. A missing
// argument is reported as a wrong type, an extra one as a wrong number. A string as the attribute
// index reads as 0 and so is out of bounds. The io and os libraries and dofile must not exist for
// a program.
const SProgramErrorCase c_aProgramErrors[] = {
    {"IntegerAttributeEleven", "\nset_attribute_integer(11, 1, 1)", "line 2: Attribute index out of bounds"},
    {"AttributeSeventeen", "set_attribute(17, 1, 1)", "line 1: Attribute index out of bounds"},
    {"SwizzleFive", "set_attribute(1, 5, 1)", "line 1: Swizzle index out of bounds"},
    {"TwoArguments", "set_attribute(1, 1)",
     "line 1: Incorrect type of argument 3 to set_attribute (should be number or integer)"},
    {"FourArguments", "set_attribute(1, 1, 1, 1)",
     "line 1: Incorrect number of arguments to set_attribute (should be 3)"},
    {"IntegralFloatAttribute", "set_attribute(2.0, 1, 1)",
     "line 1: Incorrect type of argument 1 to set_attribute (should be integer)"},
    {"StringAttributeReadsZero", "set_attribute('a', 1, 1)", "line 1: Attribute index out of bounds"},
    {"FloatComponent", "set_attribute_integer(1, 1.5, 1)", "line 1: Swizzle index out of bounds"},
    {"StringValue", "set_attribute_integer(1, 1, 'x')",
     "line 1: Incorrect type of argument 3 to set_attribute_integer (should be number or integer)"},
    {"BatchTypeFloat", "\n\nset_batch_type(1.5)",
     "line 3: Incorrect type of argument 1 to set_batch_type (should be integer)"},
    {"BatchTypeNone", "set_batch_type()",
     "line 1: Incorrect type of argument 1 to set_batch_type (should be integer)"},
    {"PriorityTwo", "set_batch_priority(1, 2)",
     "line 1: Incorrect number of arguments to set_batch_priority (should be 1)"},
    {"PriorityString", "set_batch_priority('x')",
     "line 1: Incorrect type of argument 1 to set_batch_priority (should be number or integer)"},
    {"KillWithArgument", "kill(1)", "line 1: Incorrect number of arguments to kill (should be 0)"},
    {"RunTimeOnFirstLine", "local x = nil + 1", "p.lua:1: attempt to perform arithmetic on a nil value"},
    {"SyntaxOnSecondLine", "local a = 1\nlocal = 2", "p.lua:2: <name> expected near '='"},
    {"NoIo", "io.write('x')", "p.lua:1: attempt to index a nil value (global 'io')"},
    {"NoOs", "os.exit(1)", "p.lua:1: attempt to index a nil value (global 'os')"},
    {"NoDofile", "dofile('/etc/passwd')", "p.lua:1: attempt to call a nil value (global 'dofile')"},
};

INSTANTIATE_TEST_SUITE_P(Programs, VertexPackingProgramError, ::testing::ValuesIn(c_aProgramErrors),
                         [](const ::testing::TestParamInfo<SProgramErrorCase>& sInfo)
                         { return sInfo.param.m_pszName; });

// A loop without end has to be stopped by the instruction budget and come back as an ordinary
// failed run; otherwise the export would hang.
TEST(VertexPacking, EndlessProgramStopsWithItsLine)
{
    const SPacked sPacked = PackOne(Definition(Attributes(1)), "local n = 0\nwhile true do\nn = n + 1\nend");
    EXPECT_FALSE(sPacked.m_bOk);
    // rfind with position 0 matches only at the start of the string. The line number is left open,
    // since the budget may run out on any line of the loop.
    EXPECT_EQ(sPacked.m_strError.rfind("p.lua:", 0), 0u) << sPacked.m_strError;
    EXPECT_NE(sPacked.m_strError.find("instruction budget"), std::string::npos) << sPacked.m_strError;
}

// kill() only sets a flag in the batch record. The run still succeeds and the vertex is still
// packed, so whoever reads the batches has to act on the flag.
TEST(VertexPacking, BatchingRecord)
{
    const SPacked sPacked =
        PackOne(Definition(Attributes(1)), "set_batch_type(2) set_batch_priority(1.5) kill()");
    ASSERT_TRUE(sPacked.m_bOk) << sPacked.m_strError;
    EXPECT_EQ(sPacked.m_sBatch.m_uiType, 2u);
    EXPECT_EQ(sPacked.m_sBatch.m_fPriority, 1.5f);
    EXPECT_TRUE(sPacked.m_sBatch.m_bKilled);
    const SPacked sDefault = PackOne(Definition(Attributes(1)), "");
    EXPECT_EQ(sDefault.m_sBatch.m_uiType, 0u);
    EXPECT_FALSE(sDefault.m_sBatch.m_bKilled);
}

// Passes inputs that differ from their neighbours through the program and reads them back from the
// packed bytes, which shows that each one used arrives under its Lua name.
TEST(VertexPacking, ArgumentsReachTheProgram)
{
    SVertexInputs sInputs;
    // Lua arrays start at 1, so this element is in_anchor[3] in the program. With in_texcoord[2],
    // which is m_afTexcoord[1], the sum is 3.0 + 0.25 = 3.25.
    sInputs.m_afAnchor[2] = 3.0f;
    sInputs.m_afTexcoord[1] = 0.25f;
    sInputs.m_fWindRipple = 0.5f;
    sInputs.m_nBoneId = 7;
    sInputs.m_bTwoSided = true;
    sInputs.m_nGeometryType = 4;
    sInputs.m_nOriginalGeometryType = 5;
    sInputs.m_afTreeExtents[5] = 9.0f;
    const SPacked sPacked = PackOne(
        Definition("<Stream Name=\"s\"><Attribute Type=\"float\" Count=\"4\"/>"
                   "<Attribute Type=\"ubyte\" Count=\"4\"/></Stream>"),
        "set_attribute(1, 1, in_anchor[3] + in_texcoord[2]) set_attribute(1, 2, in_wind_ripple)\n"
        "set_attribute(1, 3, in_tree_extents[6]) set_attribute(1, 4, #in_tree_extents)\n"
        "set_attribute_integer(2, 1, in_bone_id) set_attribute_integer(2, 2, in_two_sided and 1 or 0)\n"
        "set_attribute_integer(2, 3, in_geometry_type) set_attribute_integer(2, 4, "
        "in_original_geometry_type)",
        sInputs);
    ASSERT_TRUE(sPacked.m_bOk) << sPacked.m_strError;
    float afValues[4] = {};
    std::memcpy(afValues, sPacked.m_vecData[0].data(), 16);
    EXPECT_EQ(afValues[0], 3.25f);
    EXPECT_EQ(afValues[1], 0.5f);
    EXPECT_EQ(afValues[2], 9.0f);
    // The length operator sees all six extents, so the Lua table has no gap.
    EXPECT_EQ(afValues[3], 6.0f);
    // The four floats fill bytes 0 to 15, and the ubyte attribute takes the remaining four. The
    // integer setter stores the ids unscaled.
    const std::vector<unsigned char> vTail(sPacked.m_vecData[0].begin() + 16, sPacked.m_vecData[0].end());
    EXPECT_EQ(vTail, (std::vector<unsigned char>{7, 1, 4, 5}));
}

TEST(VertexPacking, ProgramTextEndsAtItsFirstNul)
{
    // The explicit length carries the text past the embedded NUL, where a plain literal would end:
    // 30 characters of program, the NUL, 15 more characters and the literal's own terminator make
    // 47. The tail would be a syntax error if it were read.
    const std::string strProgram = std::string("set_attribute_integer(1, 1, 9)\0this is not Lua", 47);
    const SPacked sPacked = PackOne(Definition(OneAttribute("ubyte", 1)), strProgram);
    ASSERT_TRUE(sPacked.m_bOk) << sPacked.m_strError;
    EXPECT_EQ(sPacked.m_vecData[0], std::vector<unsigned char>{9});
}

// Plain names have no slash of either kind and no two dots in a row, even inside a word as in
// x..y. A single dot and leading underscores are allowed.
TEST(VertexPacking, PlainNames)
{
    EXPECT_TRUE(IsPlainName("standard.lua"));
    EXPECT_TRUE(IsPlainName("__Std"));
    for (const char* pszName : {"", "a/b", "a\\b", "..", "x..y", "/abs"})
        EXPECT_FALSE(IsPlainName(pszName)) << pszName;
}
} // namespace

namespace
{
// Runs the program over two vertices; answers the second run's result.
bool RunTwice(const std::string& strProgram, std::string& strError)
{
    // The same object is used for both runs, so globals that the first run changes are still there
    // in the second. If Prepare or the first run fails, that error is the one returned.
    CVertexProgram cProgram;
    if (!cProgram.Prepare(strProgram, "p.lua", strError))
        return false;
    if (!cProgram.Run(SVertexInputs(), strError))
        return false;
    return cProgram.Run(SVertexInputs(), strError);
}

TEST(VertexPacking, HostileProgramsFailWithAMessage)
{
    struct SCase
    {
        const char* m_pszProgram;
        const char* m_pszMessage;
    };
    // The first run takes away the function that is called for each vertex, so the fault can only
    // show when the second run looks it up. A normal look-up would enter the endless __index
    // function.
    const SCase aCases[] = {
        // The function removed and the globals' look-up made endless: the exporter reads it raw.
        {"process_vertex = nil setmetatable(_G, {__index = function() while true do end end})",
         "process_vertex is not a function"},
    };
    for (const SCase& sCase : aCases)
    {
        std::string strError;
        EXPECT_FALSE(RunTwice(sCase.m_pszProgram, strError)) << sCase.m_pszProgram;
        // The message tells this failure from others, such as an exhausted instruction budget,
        // which would also make RunTwice return false.
        EXPECT_NE(strError.find(sCase.m_pszMessage), std::string::npos) << strError;
    }
}

TEST(VertexPacking, MemoryHeldAtTheLimitBetweenVerticesNeverEndsTheProcess)
{
    // Each vertex fills the memory up to the limit and keeps it; building the next vertex's arguments
    // may then fail, and must fail as a message.
    CVertexProgram cProgram;
    std::string strError;
    // pcall catches the out-of-memory error inside the program, so the run can end normally while
    // the global g still holds the memory.
    ASSERT_TRUE(cProgram.Prepare("pcall(function() g = g or {} while true do g[#g + 1] = {} end end)",
                                 "p.lua", strError));
    // Either result of a run is accepted. What counts is that the loop finishes: a Lua error
    // raised outside a protected call would abort the whole process.
    for (int i = 0; i < 4; ++i)
    {
        if (!cProgram.Run(SVertexInputs(), strError))
        {
            EXPECT_NE(strError.find("memory limit"), std::string::npos) << strError;
        }
    }
}
} // namespace
