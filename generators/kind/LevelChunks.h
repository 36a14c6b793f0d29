#pragma once
// The export chunks of one level of a node: each skin that has vertices goes to the compiled geometry as
// its own chunk of the node (its parent and generator beside it), with its type, sub-index, material and
// unwrap weight, moving with one bone.
#include "geometry/CTreeGeometry.h"

#include <cstdint>

class CNode;
class CSkin;

namespace dvkind
{
class CLevelChunks
{
public:
    CLevelChunks(CTreeGeometry& cGeometry, CNode& cNode, const void* pLodRecord, std::uint32_t uiBone);

    // Adds cSkin as a chunk of type eType and sub-index nSubIndex; nothing for a skin without vertices.
    void Add(int eType, int nSubIndex, int nMaterial, float fUnwrapValue, CSkin& cSkin);

private:
    CTreeGeometry& m_cGeometry;
    STreeGeometryChunk m_sChunk;
    std::uint32_t m_uiBone;
};
} // namespace dvkind
