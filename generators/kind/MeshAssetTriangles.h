#pragma once
// The triangles and quads of a mesh asset's level as a kind takes them into its skin: a damaged asset's
// triangles that name vertices the level does not have are left out whole, with a warning, and a quad
// entry past the level's vertices names vertex 0.
#include <cstddef>
#include <string>
#include <vector>

namespace dvkind
{
// Whether the corners a, b and c are all vertices of a level of uiVertices vertices.
inline bool NamesLevelVertices(int a, int b, int c, unsigned int uiVertices)
{
    return !(a < 0 || b < 0 || c < 0 || static_cast<unsigned int>(a) >= uiVertices ||
             static_cast<unsigned int>(b) >= uiVertices || static_cast<unsigned int>(c) >= uiVertices);
}

// Calls fnKeep(a, b, c) in order for every whole triangle of vTriangles (three entries each; a last
// incomplete one is passed over) whose corners are all vertices of the level; the number of triangles left
// out.
template <typename FKeep>
std::size_t ForEachLevelTriangle(const std::vector<int>& vTriangles, unsigned int uiVertices, FKeep fnKeep)
{
    const int* const pTriangles = vTriangles.data();
    const std::size_t uiEntries = vTriangles.size();
    std::size_t uiDropped = 0;
    for (std::size_t i = 0; i + 2 < uiEntries; i += 3)
    {
        const int a = pTriangles[i], b = pTriangles[i + 1], c = pTriangles[i + 2];
        if (!NamesLevelVertices(a, b, c, uiVertices))
        {
            ++uiDropped;
            continue;
        }
        fnKeep(static_cast<unsigned int>(a), static_cast<unsigned int>(b), static_cast<unsigned int>(c));
    }
    return uiDropped;
}

// A quad entry as a vertex of a level of uiVertices vertices: itself, or 0 where it names none of them.
inline unsigned int LevelQuadCorner(int nIndex, unsigned int uiVertices)
{
    return nIndex >= 0 && static_cast<unsigned int>(nIndex) < uiVertices ? static_cast<unsigned int>(nIndex)
                                                                         : 0u;
}

// Warns that uiDropped triangles of level nLevel of the asset strName were left out (nothing for none);
// szWhat names the asset's kind in the message ("mesh", "zone mesh").
void WarnDroppedTriangles(const char* szWhat, const std::string& strName, std::size_t uiDropped, int nLevel);
} // namespace dvkind
