/*
 * Pins the property tables that the node kinds build and the rules by which a row becomes a
 * record. The first test creates each listed kind by name, turns its seeds, records and display
 * order into text, and compares a hash of that text with a stored digest, so a change in a
 * described value shows up as a mismatch for that kind. The same text goes to the dump file, which
 * makes a mismatch readable as a text difference. The other tests feed small hand-made inputs
 * straight to MakeRecord and IsPermutation and register no kinds.
 */
#include "generators/kind/SKindRecordRow.h"
#include "generators/GeneratorKinds.h"

#include "model/document/CObjectManager.h"
#include "model/node/CNode.h"
#include "model/node/SPropertyRec.h"
#include "model/tree/CTreeModel.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace
{
// Writes the bit pattern as eight hex digits rather than a decimal, so no rounding enters the
// digest: 0.5f gives 3f000000, and 0.0f and -0.0f give different text.
std::string Bits(float f)
{
    std::uint32_t u = 0;
    std::memcpy(&u, &f, sizeof(u));
    char acText[16];
    std::snprintf(acText, sizeof(acText), "%08x", u);
    return acText;
}

// Reads the value through GetUnsigned whatever the record's data type is; the type itself is
// written separately, after the "t" in the record's text.
std::string Bits(const OrlVariant& cValue)
{
    char acText[16];
    std::snprintf(acText, sizeof(acText), "%08x", cValue.GetUnsigned());
    return acText;
}

// Every field of one record as built, flags as one string of 0 and 1 in declaration order.
std::string Describe(const SPropertyRec& r)
{
    std::ostringstream s;
    // Labels, separators and field order are part of the hashed text, so changing one of them
    // changes the digest of every kind that has records, even when no record changed. Enumerations
    // are written as integers, so renumbering one does the same.
    s << r.m_strName << "|" << r.m_strDisplayName << "|t" << static_cast<int>(r.m_eDataType) << "|d"
      << Bits(r.m_cDefault) << "|v" << Bits(r.m_cVariance) << "|s" << r.m_nSeedIndex << "|x"
      << r.m_nDisplacementIndex << "|" << Bits(r.m_fMin) << "," << Bits(r.m_fMax) << "|e" << Bits(r.m_fExtra)
      << "|p" << static_cast<int>(r.m_eParentCurvePreset) << "," << static_cast<int>(r.m_eProfileCurvePreset)
      << "|a" << r.m_nAltValueIndex << "|c" << r.m_nCompanionIndex << "|";
    // In the text a flag is known only by its position. Adding, removing or moving an entry here
    // alters the text of every record, and the stored digests must then be taken anew.
    const bool abFlags[] = {r.m_bProfileCurve,
                            r.m_bParentCurve,
                            r.m_bDistributionCurve,
                            r.m_bLodCurve,
                            r.m_bHasVariance,
                            r.m_bHasValue,
                            r.m_bDirtiesFrame,
                            r.m_bDirtiesSkin,
                            r.m_bMaterialAsset,
                            r.m_bMaterialGroup,
                            r.m_bGeometryColumn,
                            r.m_bCardsOption,
                            r.m_bSimpleLeafOption,
                            r.m_bRoughnessAsset,
                            r.m_bPlainEnumeration,
                            r.m_bRefreshesPropertyBars,
                            r.m_bUpdatesGui,
                            r.m_bParentValueByStart,
                            r.m_bDirtiesParentGeneratorChildren,
                            r.m_bStopsHighlighting,
                            r.m_bCurveWithoutCurves,
                            r.m_bClampParentCurve,
                            r.m_bClampProfileCurve,
                            r.m_bAltGeneratorValue,
                            r.m_bSaved,
                            r.m_bResamplesHandDrawn,
                            r.m_bSpikesOption,
                            r.m_bButton,
                            r.m_bInheritOption,
                            r.m_bTypeProperty,
                            r.m_bResolutionCurve,
                            r.m_bInvalidatesModel,
                            r.m_bLodOnly,
                            r.m_bRandomSeed,
                            r.m_bMeshColumn,
                            r.m_bDirtiesParentNodes,
                            r.m_bUvPatchColumn};
    for (bool b : abFlags)
    {
        s << (b ? '1' : '0');
    }
    s << "|n";
    // Choices that are the model's blend masks are whatever masks were loaded when the kind first built
    // its tables (none in a test process that read no shaders before): they are not the kind's own.
    const bool bBlendMasks =
        !r.m_vEnumerationNames.empty() && r.m_vEnumerationNames == CTreeModel::m_vBlendMaskNames;
    // One arm is a temporary, so the expression yields a vector of its own, which the range loop
    // keeps alive until it ends.
    for (const std::string& strName : bBlendMasks ? std::vector<std::string>() : r.m_vEnumerationNames)
    {
        s << strName << ";";
    }
    // The values are written even where the names were left out as blend masks.
    s << "|nv";
    for (int n : r.m_vEnumerationValues)
    {
        s << n << ";";
    }
    s << "|xv";
    for (float f : r.m_vExtraValues)
    {
        s << Bits(f) << ";";
    }
    return s.str();
}

// The built tables of one kind as text: seeds, records and display order. What a node or a generator
// writes into the shared tables when it first uses them (the records' property positions, the name map)
// is left out, so that the text does not depend on what ran before in the process.
std::string DescribeKind(CNode& cNode)
{
    std::ostringstream s;
    s << "kind " << cNode.GetType() << "\n";
    for (const std::string& strSeed : cNode.GetSeedNames())
    {
        s << "seed " << strSeed << "\n";
    }
    const std::vector<SPropertyRec>& vRecs = cNode.GetPropertyRecs();
    for (std::size_t i = 0; i < vRecs.size(); ++i)
    {
        // The index ties a line of the dump to the numbers in the order line. A record inserted in
        // the middle therefore changes the lines of all records after it.
        s << "rec " << i << " " << Describe(vRecs[i]) << "\n";
    }
    s << "order";
    for (int n : cNode.GetPropertyOrder())
    {
        s << " " << n;
    }
    s << "\n";
    return s.str();
}

// 64-bit FNV-1a: each byte is XORed in before the multiplication, and the product wraps modulo
// 2^64. Empty text gives the starting value.
std::uint64_t Digest(const std::string& strText)
{
    std::uint64_t uiHash = 14695981039346656037ull;
    // Read as unsigned char so that bytes above 127 are not sign-extended into the upper bits of
    // the hash where char is signed.
    for (unsigned char c : strText)
    {
        uiHash = (uiHash ^ c) * 1099511628211ull;
    }
    return uiHash;
}

// The digest of each kind's built tables. A deliberate change of a record changes its kind's digest: run
// the test with DV_RECORD_DUMP=<file> before and after the change and compare the two texts.
struct SKindDigest
{
    const char* m_szKind;
    std::uint64_t m_uiDigest;
};

// Each digest covers the text of its own kind alone; the order of the entries only sets the order
// of the kinds in the dump.
const SKindDigest c_aDigests[] = {
    {"Branch", 0x55c26fefe2a8e76bull},
    {"Leaf Mesh", 0xa9099e1fc235eb91ull},
    {"BatchedLeaf", 0x974777be6a0e37d4ull},
    {"Frond", 0x8f05f7f4053fc7edull},
    {"Cap", 0xc9408f62e3bcca4dull},
    {"Fin", 0x568ceefbeef4b8a3ull},
    {"Knot", 0xffd46806492ce596ull},
    {"BranchMesh", 0xee2874a3aedfa7d3ull},
    {"Conversion-Tools", 0x0a7610cda92ae9b3ull},
    {"Stitch", 0xe89a14137633b5dfull},
    {"Target", 0xb55219bdd95481a6ull},
    {"Zone", 0xa7bd0b4feba08d74ull},
    {"Card", 0x29c878526800bcceull},
    {"Cage", 0x6aada38028f1ca89ull},
    {"MeshDetail", 0xa9de615dbb5d27daull},
    {"Decal", 0x868574787b1e1465ull},
    {"Base", 0xe01536c106c15cabull},
    {"Spine", 0xc4bc6e92eddb4dc5ull},
    {"Leaf", 0x628168044b3658edull},
    {"Proxy", 0xc3ccb5bf78b0d42cull},
    {"SubDiv", 0x705948ab9844a248ull},
};

TEST(KindRecordRows, EveryKindBuildsTheTablesThatDocumentsWereWrittenWith)
{
    // Must come before the first CreateNode, which has only a name to go by.
    RegisterGeneratorKinds();
    std::string strAll;
    for (const SKindDigest& sKind : c_aDigests)
    {
        std::unique_ptr<CNode> pNode = CObjectManager::CreateNode(std::string(sKind.m_szKind));
        // A null node ends the test here, before it is dereferenced below; no dump is written in
        // that case.
        ASSERT_NE(nullptr, pNode) << sKind.m_szKind;
        const std::string strKind = DescribeKind(*pNode);
        strAll += strKind;
        // A mismatch does not stop the loop, so one run reports every kind that differs and still
        // reaches the dump.
        EXPECT_EQ(sKind.m_uiDigest, Digest(strKind)) << sKind.m_szKind;
    }
    if (const char* szDump = std::getenv("DV_RECORD_DUMP"))
    {
        if (FILE* pFile = std::fopen(szDump, "w"))
        {
            std::fputs(strAll.c_str(), pFile);
            std::fclose(pFile);
        }
    }
}

TEST(KindRecordRows, ChoicesCarryTheirValuesOnlyWhereTheyAreNotInSequence)
{
    struct SCase
    {
        const char* m_szChoices;
        std::vector<std::string> m_vNames;
        std::vector<int> m_vValues;
    };
    // In "0=A|1=B" the numbers equal the positions, so the value list stays empty. In
    // "0=A|2=B|5=C" the 2 stands at position 1, so all three values are kept, the matching 0
    // included. Text before "=" that is no number, as in "Left=right", stays part of the name.
    const SCase aCases[] = {
        {"A|B|C", {"A", "B", "C"}, {}},
        {"0=A|1=B", {"A", "B"}, {}},
        {"0=A|2=B|5=C", {"A", "B", "C"}, {0, 2, 5}},
        {"-1=None|0=A", {"None", "A"}, {-1, 0}},
        {"Left=right|B", {"Left=right", "B"}, {}},
    };
    for (const SCase& sCase : aCases)
    {
        dvkind::SKindRecordRow sRow{"Choice",         dvkind::INT, 0.0f,         0.0f,         dvkind::OPEN,
                                    dvkind::OPEN,     -1,          dvkind::KEEP, dvkind::KEEP, 0,
                                    sCase.m_szChoices};
        const SPropertyRec sRec = dvkind::MakeRecord(sRow);
        EXPECT_EQ(sCase.m_vNames, sRec.m_vEnumerationNames) << sCase.m_szChoices;
        EXPECT_EQ(sCase.m_vValues, sRec.m_vEnumerationValues) << sCase.m_szChoices;
    }
}

TEST(KindRecordRows, ARowSetsEveryNamedSwitchAndLeavesTheRestAsANewRecordHasThem)
{
    // An untouched record serves as the reference, so the expectations follow its defaults instead
    // of repeating them as numbers.
    const SPropertyRec sNew;
    dvkind::SKindRecordRow sRow{"Plain", dvkind::REAL, 0.5f,         0.25f, dvkind::OPEN, dvkind::OPEN,
                                2,       dvkind::KEEP, dvkind::KEEP, 0};
    SPropertyRec sRec = dvkind::MakeRecord(sRow);
    // No flags: no variance, but a value, saved, and the new record's clamp and presets.
    EXPECT_FALSE(sRec.m_bHasVariance);
    // The row's switches for value and saving are negative (NO_VALUE, UNSAVED), so flags of 0
    // leave both on.
    EXPECT_TRUE(sRec.m_bHasValue);
    EXPECT_TRUE(sRec.m_bSaved);
    EXPECT_EQ(sNew.m_fMin, sRec.m_fMin);
    EXPECT_EQ(sNew.m_fMax, sRec.m_fMax);
    EXPECT_EQ(sNew.m_eParentCurvePreset, sRec.m_eParentCurvePreset);
    EXPECT_EQ(sNew.m_eProfileCurvePreset, sRec.m_eProfileCurvePreset);
    EXPECT_EQ(2, sRec.m_nSeedIndex);
    // The amount is carried over although the VARIANCE flag is off; the flag decides
    // m_bHasVariance, not the amount.
    EXPECT_EQ(0.25f, sRec.m_cVariance.GetFloat());

    // The row is reused with new settings, and MakeRecord builds a second record from it.
    sRow.m_uiFlags = dvkind::NO_VALUE | dvkind::UNSAVED | dvkind::VARIANCE | dvkind::ASSET | dvkind::STYLED;
    sRow.m_fMin = -1.0f;
    sRow.m_fMax = 2.0f;
    sRow.m_nProfilePreset = dvkind::ROUND;
    sRec = dvkind::MakeRecord(sRow);
    EXPECT_FALSE(sRec.m_bHasValue);
    EXPECT_FALSE(sRec.m_bSaved);
    EXPECT_TRUE(sRec.m_bHasVariance);
    EXPECT_TRUE(sRec.m_bMaterialAsset);
    // ASSET sets the material asset switch without the material group switch.
    EXPECT_FALSE(sRec.m_bMaterialGroup);
    EXPECT_EQ(-1.0f, sRec.m_fMin);
    EXPECT_EQ(2.0f, sRec.m_fMax);
    EXPECT_EQ(OrlBezierSpline::PRESET_ROUND, sRec.m_eProfileCurvePreset);
}

TEST(KindRecordRows, ADisplayOrderIsAPermutationOfTheRecords)
{
    struct SCase
    {
        std::vector<int> m_vOrder;
        bool m_bPermutation;
    };
    // The failing cases are a duplicate (0 twice, 2 absent), an index equal to the size (3 among
    // three entries) and a negative index. An empty order counts as a permutation.
    const SCase aCases[] = {
        {{0, 1, 2}, true},  {{2, 0, 1}, true},   {{0, 0, 1}, false},
        {{0, 1, 3}, false}, {{-1, 0, 1}, false}, {{}, true},
    };
    for (const SCase& sCase : aCases)
    {
        // For the empty order data() may be null, so the function must cope with a null pointer
        // when the size is 0.
        EXPECT_EQ(sCase.m_bPermutation, dvkind::IsPermutation(sCase.m_vOrder.data(), sCase.m_vOrder.size()));
    }
}
} // namespace
