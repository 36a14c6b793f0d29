// Mesh files of the asset library: the library's own text format and Wavefront OBJ, read the way a mesh
// asset's level of detail is read, written by the library and read again.

#include "fuzz/FuzzTargets.h"

#include "assets/CAssets.h"
#include "framework/OrlTextScanner.h"

#include <string>

namespace
{
enum class EMeshFile
{
    DVH,
    OBJ
};

SMeshInfo::SLod ReadMesh(EMeshFile eKind, const std::string& strPath)
{
    SMeshInfo::SLod sLod;
    sLod.m_strFilename = strPath;
    OrlTextScanner cScanner;
    cScanner.SetReadIntsAsFloats(true);
    cScanner.SetSpaceDelimiter(true);
    cScanner.SetQuotesDelimitStrings(true);
    FuzzCheck(cScanner.Open(strPath.c_str()), "mesh file: cannot open a written file");
    if (eKind == EMeshFile::DVH)
        CAssets::LoadDVHFile(cScanner, nullptr, sLod);
    else
        CAssets::LoadOBJFile(cScanner, nullptr, sLod);
    cScanner.Close();
    return sLod;
}

// Every index of a list names a vertex of the level.
void CheckIndices(const SMeshInfo::SLod& sLod, const std::vector<int>& vIndices, const std::string& strWhat)
{
    for (int nIndex : vIndices)
        FuzzCheck(nIndex >= 0 && static_cast<std::size_t>(nIndex) < sLod.m_vVertices.size(),
                  strWhat + ": an index outside the vertices");
}

void FuzzMeshFile(EMeshFile eKind, const std::uint8_t* pData, std::size_t nSize)
{
    const char* szExtension = eKind == EMeshFile::DVH ? ".dvh" : ".obj";
    const std::string strWhat = eKind == EMeshFile::DVH ? "mesh text file" : "OBJ mesh";
    const std::string strPath = FuzzInputFile(std::string("mesh") + szExtension, pData, nSize);
    const SMeshInfo::SLod sRead = ReadMesh(eKind, strPath);
    FuzzCheck(sRead.m_vTriangles.size() % 3 == 0, strWhat + ": a partial triangle");
    CheckIndices(sRead, sRead.m_vTriangles, strWhat);
    CheckIndices(sRead, sRead.m_vQuads, strWhat);
    if (sRead.m_vTriangles.empty())
        return;

    // What was read is written in the same format and read again with the same triangles.
    CAssets::SMesh sMesh;
    const std::string strCopy = FuzzTempPath(std::string("mesh-copy") + szExtension);
    FuzzCheck(CAssets::SaveMesh(sMesh, sRead, strCopy, false), strWhat + ": a read mesh cannot be written");
    const SMeshInfo::SLod sCopy = ReadMesh(eKind, strCopy);
    FuzzCheck(sCopy.m_vTriangles.size() == sRead.m_vTriangles.size(),
              strWhat + ": the written mesh reads with other triangles");
    CheckIndices(sCopy, sCopy.m_vTriangles, strWhat + " (written)");
}
} // namespace

void FuzzMeshDvh(const std::uint8_t* pData, std::size_t nSize)
{
    FuzzMeshFile(EMeshFile::DVH, pData, nSize);
}

void FuzzMeshObj(const std::uint8_t* pData, std::size_t nSize)
{
    FuzzMeshFile(EMeshFile::OBJ, pData, nSize);
}
