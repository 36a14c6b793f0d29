#pragma once
// What Assimp, an independent reader, reads of an exported file, triangulated: the meshes, faces and
// vertices, the faces of each material, and the meshes' bones with their vertex weights. The export tests
// compare these counts.

#include <assimp/Importer.hpp>
#include <assimp/postprocess.h>
#include <assimp/scene.h>

#include <cstddef>
#include <map>
#include <string>

namespace dvtest
{
struct SRead
{
    bool m_bRead = false;
    std::string m_strError;
    std::size_t m_uiMeshes = 0;
    std::size_t m_uiFaces = 0;
    std::size_t m_uiVertices = 0;
    std::size_t m_uiBones = 0;
    std::size_t m_uiWeights = 0;
    // The faces by the name of their mesh's material.
    std::map<std::string, std::size_t> m_mapMaterialFaces;
};

inline SRead ReadBack(const std::string& strPath)
{
    SRead sRead;
    Assimp::Importer cImporter;
    const aiScene* pScene = cImporter.ReadFile(strPath, aiProcess_Triangulate);
    sRead.m_bRead = pScene != nullptr;
    if (pScene == nullptr)
    {
        sRead.m_strError = cImporter.GetErrorString();
        return sRead;
    }
    sRead.m_uiMeshes = pScene->mNumMeshes;
    for (unsigned int i = 0; i < pScene->mNumMeshes; ++i)
    {
        const aiMesh* pMesh = pScene->mMeshes[i];
        sRead.m_uiFaces += pMesh->mNumFaces;
        sRead.m_uiVertices += pMesh->mNumVertices;
        sRead.m_uiBones += pMesh->mNumBones;
        if (pMesh->mMaterialIndex < pScene->mNumMaterials)
            sRead.m_mapMaterialFaces[pScene->mMaterials[pMesh->mMaterialIndex]->GetName().C_Str()] +=
                pMesh->mNumFaces;
        for (unsigned int b = 0; b < pMesh->mNumBones; ++b)
            sRead.m_uiWeights += pMesh->mBones[b]->mNumWeights;
    }
    return sRead;
}
} // namespace dvtest
