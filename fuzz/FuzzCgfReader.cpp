// The tests' own reader of chunk files (tests/support/readers), which checks the files the game export
// writes: whatever the bytes, it reads them or refuses them with a message, and what it reads holds
// together. The same bytes read twice give the same file.

#include "fuzz/FuzzTargets.h"

#include "tests/support/readers/CgfReader.h"

#include <cstdint>
#include <string>
#include <vector>

// Hands one copy of the input to ReadCgf twice, each time with a fresh file and message. A refusal
// needs only its message, while an accepted file has its chunk table checked first and then the
// arrays of each mesh. The second read must repeat the outcome and the message, and for an
// accepted file also the node names and the number of chunks.
void FuzzCgfFile(const std::uint8_t* pData, std::size_t nSize)
{
    const std::vector<std::uint8_t> vBytes(pData, pData + nSize);
    dvreaders::SCgfFile sFile;
    std::string strError;
    const bool bRead = dvreaders::ReadCgf(vBytes, sFile, strError);
    FuzzCheck(bRead || !strError.empty(), "a refused file says why");
    std::size_t uiSeen = 0;
    if (bRead)
    {
        FuzzCheck(sFile.m_vChunks.size() ==
                      sFile.m_vMaterials.size() + sFile.m_vNodes.size() + sFile.m_vMeshes.size(),
                  "every chunk is of one kind");
        for (std::size_t i = 0; i < sFile.m_vChunks.size(); ++i)
        {
            const dvreaders::SCgfChunkEntry& sEntry = sFile.m_vChunks[i];
            FuzzCheck(sEntry.m_uiId == i && sEntry.m_uiOffset % 4 == 0, "ids are positions, offsets aligned");
            // The sum is taken in 64 bits, since in 32 bits an offset of 0xFFFFFFFC with a size of
            // 8 would wrap to 4 and pass.
            FuzzCheck(sEntry.m_uiOffset + std::uint64_t(sEntry.m_uiSize) <= nSize,
                      "a chunk lies in the file");
            uiSeen += sEntry.m_uiSize;
        }
        for (const dvreaders::SCgfMeshChunk& sMesh : sFile.m_vMeshes)
        {
            // Positions set the vertex count for the other arrays: 12 values mean 4 vertices,
            // hence 12 normal values and 8 texture coordinates.
            const std::size_t uiVertices = sMesh.m_vPositions.size() / 3;
            FuzzCheck(sMesh.m_vNormals.size() == 3 * uiVertices &&
                          sMesh.m_vTexCoords.size() == 2 * uiVertices && sMesh.m_vFaces.size() % 4 == 0,
                      "the arrays follow the counts");
            // Faces are stored in fours, and the last value of each is not held to the vertex
            // range.
            for (std::size_t i = 0; i < sMesh.m_vFaces.size(); ++i)
                FuzzCheck(i % 4 == 3 || static_cast<std::size_t>(sMesh.m_vFaces[i]) < uiVertices,
                          "faces name the mesh's vertices");
        }
    }
    dvreaders::SCgfFile sAgain;
    std::string strAgain;
    FuzzCheck(dvreaders::ReadCgf(vBytes, sAgain, strAgain) == bRead && strAgain == strError,
              "a second read gives the same");
    if (bRead)
        FuzzCheck(sAgain.NodeNames() == sFile.NodeNames() &&
                      sAgain.m_vChunks.size() == sFile.m_vChunks.size(),
                  "a second read gives the same file");
    (void)uiSeen;
}
