/*
 * Writes the property tables of each kind in a fixed list out as text and prints a 64-bit digest
 * per kind, so the output of two runs can be compared line by line. The object factory makes a
 * node from each name, DescribeKind turns its seeds, records, display order and name map into
 * text, and Digest hashes that text. When DV_RECORD_DUMP names a file, the same texts go there in
 * list order, which shows where two differing digests part.
 */
#include "generators/GeneratorKinds.h"

#include "model/document/CObjectManager.h"
#include "model/node/CNode.h"
#include "model/node/SPropertyRec.h"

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
// Hexadecimal bits keep apart values that rounded decimals could print alike: 1.0f gives 3f800000,
// and -0.0f gives 80000000 where 0.0f gives 00000000.
std::string Bits(float f)
{
    std::uint32_t u = 0;
    std::memcpy(&u, &f, sizeof(u));
    char acText[16];
    std::snprintf(acText, sizeof(acText), "%08x", u);
    return acText;
}

// The digits alone do not tell a float from an integer; Describe writes the record's data type
// just before them.
std::string Bits(const OrlVariant& cValue)
{
    char acText[16];
    std::snprintf(acText, sizeof(acText), "%08x", cValue.GetUnsigned());
    return acText;
}

// Every field of one record, flags as one string of 0 and 1 in declaration order.
std::string Describe(const SPropertyRec& r)
{
    std::ostringstream s;
    s << r.m_strName << "|" << r.m_strDisplayName << "|t" << static_cast<int>(r.m_eDataType) << "|d"
      << Bits(r.m_cDefault) << "|v" << Bits(r.m_cVariance) << "|s" << r.m_nSeedIndex << "|x"
      << r.m_nDisplacementIndex << "|" << Bits(r.m_fMin) << "," << Bits(r.m_fMax) << "|e" << Bits(r.m_fExtra)
      << "|p" << static_cast<int>(r.m_eParentCurvePreset) << "," << static_cast<int>(r.m_eProfileCurvePreset)
      << "|i" << r.m_nPropertyIndex << "|a" << r.m_nAltValueIndex << "|c" << r.m_nCompanionIndex << "|";
    // A flag's place here is its place in the text, so inserting or moving one changes the
    // digests, and a flag added to SPropertyRec stays unseen until it is listed.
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
    // The closing semicolon marks where each entry ends: "a" and "b" give a;b; while an empty list
    // leaves nothing between its markers.
    for (const std::string& strName : r.m_vEnumerationNames)
    {
        s << strName << ";";
    }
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

// The built tables of one kind as text: seeds, records, display order and name map.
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
        // The index is written because the display order and the name map below refer to records
        // by it.
        s << "rec " << i << " " << Describe(vRecs[i]) << "\n";
    }
    s << "order";
    for (int n : cNode.GetPropertyOrder())
    {
        s << " " << n;
    }
    s << "\nmap";
    // The map iterates in key order, so the order of insertion does not reach the text.
    for (const auto& sEntry : cNode.GetPropertyRecIndexMap())
    {
        s << " " << sEntry.first << "=" << sEntry.second;
    }
    s << "\n";
    return s.str();
}

// This is 64-bit FNV-1a: XOR the byte in, then multiply, wrapping modulo 2^64. Empty text returns
// the starting value.
std::uint64_t Digest(const std::string& strText)
{
    std::uint64_t uiHash = 14695981039346656037ull;
    // Bytes from 0x80 up must not be sign-extended, or the XOR would also flip the upper bits of
    // the hash.
    for (unsigned char c : strText)
    {
        uiHash = (uiHash ^ c) * 1099511628211ull;
    }
    return uiHash;
}

// These are the type names the factory looks up, and their order is the order of the output.
const char* const c_aszKinds[] = {"Branch", "Leaf Mesh", "BatchedLeaf", "Frond", "Cap",  "Fin",
                                  "Knot",   "BranchMesh", "Conversion-Tools", "Stitch", "Target", "Zone",
                                  "Card",   "Cage",       "MeshDetail", "Decal", "Base", "Spine",
                                  "Leaf",   "Proxy",      "SubDiv"};

TEST(KindRecordRows, EveryKindBuildsTheRecordsItAlwaysBuilt)
{
    RegisterGeneratorKinds();
    const char* szDump = std::getenv("DV_RECORD_DUMP");
    std::string strAll;
    for (const char* szKind : c_aszKinds)
    {
        std::unique_ptr<CNode> pNode = CObjectManager::CreateNode(std::string(szKind));
        // A missing kind ends the test here, before any dump is written.
        ASSERT_NE(nullptr, pNode) << szKind;
        const std::string strKind = DescribeKind(*pNode);
        strAll += strKind;
        std::printf("%s %016llx\n", szKind, static_cast<unsigned long long>(Digest(strKind)));
    }
    if (szDump != nullptr)
    {
        // Mode "w" replaces an earlier dump; if the file cannot be opened, the digests are already
        // printed.
        if (FILE* pFile = std::fopen(szDump, "w"))
        {
            std::fputs(strAll.c_str(), pFile);
            std::fclose(pFile);
        }
    }
}
} // namespace
