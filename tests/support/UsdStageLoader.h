#pragma once
// The tests' independent USD loader: tinyusdz from the npm registry (pinned, installed by scripts/setup
// into the build's test folder), run under the machine's Node.js. A layer load parses the file; a stage
// load also composes it into meshes and materials.

#include <string>
#include <vector>

namespace dvtest
{
struct SUsdLoadResult
{
    bool m_bOk = false;
    std::string m_strError;
    // Absolute prim paths, face counts and material indices of the loaded meshes.
    std::vector<std::string> m_vMeshes;
    std::vector<int> m_vFaces;
    std::vector<int> m_vMaterialIds;
    int m_nMaterials = 0;
};

// Whether the loader and Node.js are there; the reason otherwise.
bool UsdLoaderAvailable(std::string& strWhy);
// Loads the file as a layer (bStage false) or a stage.
SUsdLoadResult LoadUsd(const std::string& strPath, bool bStage);
// Expects the file to load as a layer and as a stage with nMaterials materials, every mesh bound to one of
// them, and a mesh whose prim name is each of vMeshNames. Fails the test when the loader is missing.
void ExpectStageLoads(const std::string& strPath, const std::vector<std::string>& vMeshNames, int nMaterials);
} // namespace dvtest
