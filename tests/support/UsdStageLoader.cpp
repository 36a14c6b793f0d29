/*
 * Checks a USD file by running a Node.js script in a child process and parsing the keyed text
 * lines it prints. ExpectStageLoads first makes sure that the package and node are present, then
 * loads the file twice, as a layer and as a stage, and compares the stage's meshes and materials
 * with what the test expects. Each load starts its own process, so nothing carries over between
 * them.
 */
#include "tests/support/UsdStageLoader.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <sstream>

namespace dvtest
{
namespace
{
// Makes one shell word: a quote inside closes the string, adds an escaped quote and reopens it, so
// it's becomes 'it'\''s'.
std::string Quoted(const std::string& str)
{
    std::string strOut = "'";
    for (const char ch : str)
        strOut += ch == '\'' ? std::string("'\\''") : std::string(1, ch);
    return strOut + "'";
}
} // namespace

bool UsdLoaderAvailable(std::string& strWhy)
{
    const std::string strPackage = std::string(DV_TINYUSDZ_DIR) + "/node_modules/tinyusdz/package.json";
    if (!std::ifstream(strPackage))
    {
        strWhy = "tinyusdz is not installed in " + std::string(DV_TINYUSDZ_DIR) + ": run scripts/setup";
        return false;
    }
    if (std::system("node --version >/dev/null 2>&1") != 0)
    {
        strWhy = "Node.js is not on the path";
        return false;
    }
    return true;
}

SUsdLoadResult LoadUsd(const std::string& strPath, bool bStage)
{
    SUsdLoadResult sResult;
    // Error output joins the same pipe, so the failure text below can quote it; lines with an
    // unknown key are skipped by the parser.
    const std::string strCommand = "node " + Quoted(DV_TINYUSDZ_SCRIPT) + " " + Quoted(DV_TINYUSDZ_DIR) +
                                   " " + (bStage ? "stage " : "layer ") + Quoted(strPath) + " 2>&1";
    FILE* pPipe = popen(strCommand.c_str(), "r");
    if (pPipe == nullptr)
    {
        sResult.m_strError = "cannot run node";
        return sResult;
    }
    std::string strOutput;
    char acBuffer[4096];
    std::size_t uiRead = 0;
    while ((uiRead = std::fread(acBuffer, 1, sizeof(acBuffer), pPipe)) > 0)
        strOutput.append(acBuffer, uiRead);
    const int nStatus = pclose(pPipe);
    std::istringstream cLines(strOutput);
    std::string strLine;
    while (std::getline(cLines, strLine))
    {
        std::istringstream cLine(strLine);
        std::string strKey;
        cLine >> strKey;
        if (strKey == "ok")
        {
            int n = 0;
            cLine >> n;
            sResult.m_bOk = n == 1;
        }
        else if (strKey == "error")
        {
            sResult.m_strError = strLine.substr(6);
        }
        else if (strKey == "mesh")
        {
            std::string strMesh;
            int nFaces = 0;
            // Stays -1 when the line ends before the id, which ExpectStageLoads then reports as
            // out of range.
            int nMaterial = -1;
            cLine >> strMesh >> nFaces >> nMaterial;
            sResult.m_vMeshes.push_back(strMesh);
            sResult.m_vFaces.push_back(nFaces);
            sResult.m_vMaterialIds.push_back(nMaterial);
        }
        else if (strKey == "materials")
        {
            cLine >> sResult.m_nMaterials;
        }
    }
    // An error line from the script takes precedence; the raw output serves only when the process
    // failed without one.
    if (nStatus != 0 && sResult.m_strError.empty())
    {
        sResult.m_bOk = false;
        sResult.m_strError = "the loader failed: " + strOutput;
    }
    return sResult;
}

void ExpectStageLoads(const std::string& strPath, const std::vector<std::string>& vMeshNames, int nMaterials)
{
    std::string strWhy;
    if (!UsdLoaderAvailable(strWhy))
    {
        ADD_FAILURE() << strWhy;
        return;
    }
    const SUsdLoadResult sLayer = LoadUsd(strPath, false);
    EXPECT_TRUE(sLayer.m_bOk) << strPath << ": " << sLayer.m_strError;
    const SUsdLoadResult sStage = LoadUsd(strPath, true);
    ASSERT_TRUE(sStage.m_bOk) << strPath << ": " << sStage.m_strError;
    EXPECT_EQ(sStage.m_nMaterials, nMaterials) << strPath;
    // Ids must lie in 0 to nMaterials - 1, so with nMaterials 0 every mesh fails.
    for (std::size_t i = 0; i < sStage.m_vMeshes.size(); ++i)
    {
        EXPECT_GE(sStage.m_vMaterialIds[i], 0) << sStage.m_vMeshes[i];
        EXPECT_LT(sStage.m_vMaterialIds[i], nMaterials) << sStage.m_vMeshes[i];
    }
    for (const std::string& strName : vMeshNames)
    {
        bool bFound = false;
        // Compares the last path part: /Root/Chair gives Chair. Without a slash, rfind's npos plus
        // 1 wraps to 0 and the whole name is compared.
        for (const std::string& strMesh : sStage.m_vMeshes)
            bFound = bFound || strMesh.substr(strMesh.rfind('/') + 1) == strName;
        EXPECT_TRUE(bFound) << strPath << " has no mesh " << strName;
    }
}
} // namespace dvtest
