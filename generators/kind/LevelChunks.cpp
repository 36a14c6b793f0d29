/*
 * Hands a level's skins to the compiled geometry through one chunk record: the constructor fills
 * what the whole level shares, and Add overwrites the rest for each skin.
 */
#include "generators/kind/LevelChunks.h"

#include "generators/kind/KindLevels.h"

#include "geometry/CSkin.h"

namespace dvkind
{
CLevelChunks::CLevelChunks(CTreeGeometry& cGeometry, CNode& cNode, const void* pLodRecord,
                           std::uint32_t uiBone)
    : m_cGeometry(cGeometry), m_uiBone(uiBone)
{
    SetChunkOwners(m_sChunk, cNode);
    m_sChunk.m_pLodRecord = pLodRecord;
}

void CLevelChunks::Add(int eType, int nSubIndex, int nMaterial, float fUnwrapValue, CSkin& cSkin)
{
    if (cSkin.GetNumVertices() == 0)
    {
        return;
    }
    m_sChunk.m_eGeometryType = eType;
    m_sChunk.m_nSubIndex = nSubIndex;
    m_sChunk.m_nMaterial = nMaterial;
    m_sChunk.m_fUnwrapValue = fUnwrapValue;
    m_sChunk.m_pSkin = &cSkin;
    // The bone goes into the skin itself, before the geometry receives the chunk.
    cSkin.SetBoneID(m_uiBone);
    m_cGeometry.AddChunk(m_sChunk);
}
} // namespace dvkind
