// The asset library's element of a model document, read as a document reads it (the cursor on the
// "Assets" element below the root, the library emptied first, file names taken against the document's
// folder), written as a document writes it and read again: the second writing must equal the first.
// The folder holds a small mesh file and a small picture under the names the seeds use, so that mesh
// levels, roughness and mask images load from it.

#include "fuzz/FuzzTargets.h"

#include "assets/CAssets.h"
#include "framework/OrlPrimitives.h"
#include "framework/OrlXMLInterface.h"
#include "scene/CMeshQueries.h"

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

namespace
{
// A 4 x 4 grey picture as an uncompressed TGA file: 18 header bytes, then one byte a pixel.
std::string GreyPicture()
{
    std::string strBytes(18, '\0');
    strBytes[2] = 3;
    strBytes[12] = 4;
    strBytes[14] = 4;
    strBytes[16] = 8;
    for (int i = 0; i < 16; ++i)
        strBytes += static_cast<char>(i * 16);
    return strBytes;
}

// The document's folder, with the files the seeds name; made on first use.
const std::string& LibraryFolder()
{
    static const std::string c_strFolder = []
    {
        const std::string strFolder = FuzzTempPath("library");
        std::filesystem::create_directories(strFolder);
        const std::string strMesh = "v 0 0 0\nv 1 0 0\nv 1 1 0\nv 0 1 0\nvt 0 0\nvt 1 0\nvt 1 1\nvt 0 1\n"
                                    "f 1/1 2/2 3/3 4/4\n";
        FuzzWriteFile(strFolder + "/leaf.obj", strMesh.data(), strMesh.size());
        const std::string strPicture = GreyPicture();
        FuzzWriteFile(strFolder + "/grey.tga", strPicture.data(), strPicture.size());
        return strFolder;
    }();
    return c_strFolder;
}

// Reads the library from the "Assets" element below the document's root; false when the text is no
// document with one.
bool ReadLibrary(const std::string& strText, CAssets& rAssets)
{
    OrlMasterXMLInterface cXml;
    if (!cXml.LoadDataFromString(strText) || !cXml.MoveToRootNode() || !cXml.MoveToChildNode("Assets"))
        return false;
    FuzzCheck(cXml.LockRoot(), "asset library: the element cannot be made the root");
    rAssets.LoadSpecial(&cXml, nullptr, nullptr, LibraryFolder());
    FuzzCheck(cXml.GetNodeName() == "Assets", "asset library: the reader leaves the cursor elsewhere");
    cXml.UnlockRoot();
    return true;
}

std::string WriteLibrary(CAssets& rAssets)
{
    OrlMasterXMLInterface cXml;
    cXml.NewData("Document", "");
    cXml.AddAndMoveToChildNode("Assets");
    FuzzCheck(cXml.LockRoot(), "asset library: the written element cannot be made the root");
    rAssets.SaveSpecial(&cXml, false, false, LibraryFolder(), true);
    cXml.UnlockRoot();
    return cXml.SaveDataToString();
}

// The library of the text, read, written and read again: the second writing must equal the first.
void CheckLibrary(const std::string& strText)
{
    // Mesh levels with anchors are placed through the scene layer's mesh queries.
    InstallMeshQueries();
    CAssets cFirst;
    if (!ReadLibrary(strText, cFirst))
        return;
    const std::string strWritten = WriteLibrary(cFirst);
    CAssets cSecond;
    FuzzCheck(ReadLibrary(strWritten, cSecond), "asset library: the written document is refused");
    FuzzCheck(cSecond.Materials().size() == cFirst.Materials().size() &&
                  cSecond.Meshes().size() == cFirst.Meshes().size() &&
                  cSecond.RoughnessAssets().size() == cFirst.RoughnessAssets().size() &&
                  cSecond.Masks().size() == cFirst.Masks().size(),
              "asset library: the written library reads with other assets");
    FuzzCheck(WriteLibrary(cSecond) == strWritten, "asset library: the written library writes differently");
}

// The bytes taken from the front of an input, as far as it reaches.
class CInputBytes
{
public:
    CInputBytes(const std::uint8_t* pData, std::size_t nSize) : m_pData(pData), m_nLeft(nSize) {}

    std::uint8_t Byte() { return m_nLeft > 0 ? (--m_nLeft, *m_pData++) : 0; }
    // Two bytes, the low one first.
    std::int16_t Count()
    {
        const unsigned uiLow = Byte();
        return static_cast<std::int16_t>(uiLow | unsigned(Byte()) << 8);
    }
    std::string Bytes(std::size_t nCount)
    {
        nCount = std::min(nCount, m_nLeft);
        std::string strBytes(reinterpret_cast<const char*>(m_pData), nCount);
        m_pData += nCount;
        m_nLeft -= nCount;
        return strBytes;
    }

private:
    const std::uint8_t* m_pData;
    std::size_t m_nLeft;
};

// One stored list of an embedded level: its block, the count attribute that sizes it and its record size
// (the vertices' in the current form).
struct SEmbeddedList
{
    const char* m_szBlock;
    const char* m_szCount;
    std::size_t m_nRecordSize;
};

const SEmbeddedList c_asEmbeddedLists[] = {
    {"Vertices", "NumVertices", sizeof(SMeshAssetVertex)},
    {"Indices", "NumIndices", sizeof(int)},
    {"QuadIndices", "NumQuadIndices", sizeof(int)},
    {"Anchors", "NumAnchors", sizeof(SMeshInfo::SAnchor)},
    {"OrientedAnchors", "NumOrientedAnchors", sizeof(SMeshInfo::SOrientedAnchor)},
    {"Anchors3D", "NumAnchors3D", sizeof(SMeshInfo::S3dAnchor)},
};
} // namespace

void FuzzAssetLibrary(const std::uint8_t* pData, std::size_t nSize)
{
    CheckLibrary(std::string(reinterpret_cast<const char*>(pData), nSize));
}

void FuzzEmbeddedMesh(const std::uint8_t* pData, std::size_t nSize)
{
    // The input: a byte of choices (bits 0-1 the block's form, bit 2 a second level with the same
    // block, bits 3-5 the list whose text gets a character outside Base64, 6 and 7 for none), the
    // position of that character, then per list a signed 16-bit count and a signed byte of records more
    // or fewer than the count that its block holds, the layers' count and their records more or fewer,
    // the two stored boxes and the scale, and the lists' bytes, in the order above.
    CInputBytes cInput(pData, nSize);
    const std::uint8_t uiChoices = cInput.Byte();
    const std::uint8_t uiDamagePosition = cInput.Byte();
    // The block's forms with their vertex records' sizes: the current one, two older ones.
    static const std::pair<const char*, std::size_t> c_asForms[] = {
        {"EmbeddedData_v7", sizeof(SMeshAssetVertex)},
        {"EmbeddedData_v6", 76},
        {"EmbeddedData", 56},
        {"EmbeddedData_v7", sizeof(SMeshAssetVertex)}};
    const char* szForm = c_asForms[uiChoices & 3u].first;
    const std::size_t nVertexSize = c_asForms[uiChoices & 3u].second;
    const std::size_t nDamaged = (uiChoices >> 3) & 7u;

    constexpr std::size_t c_nLists = std::size(c_asEmbeddedLists);
    std::int16_t anCounts[c_nLists + 1];
    std::int8_t anMore[c_nLists + 1];
    for (std::size_t i = 0; i <= c_nLists; ++i)
    {
        anCounts[i] = cInput.Count();
        anMore[i] = static_cast<std::int8_t>(cInput.Byte());
    }
    const std::string strBoxes = cInput.Bytes(2 * sizeof(OrlBox3));
    const std::string strScale = std::to_string(static_cast<int>(cInput.Byte()) - 100);

    // The level's count attributes and blocks (name and Base64 text), as the input makes them.
    std::vector<std::pair<std::string, int>> vCounts;
    std::vector<std::pair<std::string, std::string>> vBlocks;
    for (std::size_t i = 0; i < c_nLists; ++i)
    {
        const SEmbeddedList& sList = c_asEmbeddedLists[i];
        vCounts.emplace_back(sList.m_szCount, anCounts[i]);
        const long nRecords = std::max(0L, long(anCounts[i]) + anMore[i]);
        const std::size_t nRecordSize = i == 0 ? nVertexSize : sList.m_nRecordSize;
        vBlocks.emplace_back(sList.m_szBlock, cInput.Bytes(static_cast<std::size_t>(nRecords) * nRecordSize));
    }
    const int nLayers = std::clamp<int>(anCounts[c_nLists], -1, 4);
    vCounts.emplace_back("NumLayers", nLayers);
    const long nLayerValues = std::max(0L, long(std::max<std::int16_t>(anCounts[0], 0)) + anMore[c_nLists]);
    for (int n = 0; n < nLayers; ++n)
        vBlocks.emplace_back("Layer" + std::to_string(n),
                             cInput.Bytes(static_cast<std::size_t>(nLayerValues) * sizeof(float)));
    vBlocks.emplace_back("Extents", strBoxes.substr(0, std::min(strBoxes.size(), sizeof(OrlBox3))));
    if (strBoxes.size() > sizeof(OrlBox3))
        vBlocks.emplace_back("OrigExtents", strBoxes.substr(sizeof(OrlBox3)));
    for (std::size_t i = 0; i < vBlocks.size(); ++i)
    {
        std::string strText;
        const std::string& strBytes = vBlocks[i].second;
        OrlXMLInterface::Base64Encode(strBytes.data(), static_cast<unsigned>(strBytes.size()), strText);
        if (i == nDamaged && !strText.empty())
            strText[uiDamagePosition % strText.size()] = '*';
        vBlocks[i].second = strText;
    }
    const auto WriteLevel = [&](OrlXMLInterface& rXml)
    {
        rXml.AddAndMoveToChildNode(szForm);
        for (const auto& [strName, nCount] : vCounts)
            rXml.WriteIntAttribute(strName, nCount);
        for (const auto& [strName, strText] : vBlocks)
            rXml.WriteString(strName, strText);
        rXml.WriteString("OrigScale", strScale);
        rXml.MoveToParent();
    };

    OrlMasterXMLInterface cXml;
    cXml.NewData("Document", "");
    cXml.AddAndMoveToChildNode("Assets");
    cXml.AddAndMoveToChildNode("Mesh");
    cXml.WriteIntAttribute("ID", 1);
    cXml.WriteStringAttribute("Name", "Embedded");
    cXml.WriteBool("Embedded", true);
    WriteLevel(cXml);
    if (uiChoices & 4u)
    {
        cXml.AddAndMoveToChildNode("Lod_1");
        WriteLevel(cXml);
    }
    CheckLibrary(cXml.SaveDataToString());
}
