// The asset library's element of a model document, read as a document reads it (the cursor on the
// "Assets" element below the root, the library emptied first, file names taken against the document's
// folder), written as a document writes it and read again: the second writing must equal the first.
// The folder holds a small mesh file and a small picture under the names the seeds use, so that mesh
// levels, roughness and mask images load from it.

#include "fuzz/FuzzTargets.h"

#include "assets/CAssets.h"
#include "framework/OrlXMLInterface.h"
#include "scene/CMeshQueries.h"

#include <cstdint>
#include <filesystem>
#include <string>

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
} // namespace

void FuzzAssetLibrary(const std::uint8_t* pData, std::size_t nSize)
{
    // Mesh levels with anchors are placed through the scene layer's mesh queries.
    InstallMeshQueries();
    CAssets cFirst;
    if (!ReadLibrary(std::string(reinterpret_cast<const char*>(pData), nSize), cFirst))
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
