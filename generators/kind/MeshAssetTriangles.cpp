/*
 * Reports on the console how many triangles of a mesh level were skipped, a count such as
 * ForEachLevelTriangle returns; zero prints nothing.
 */
#include "generators/kind/MeshAssetTriangles.h"

#include "framework/OrlConsole.h"

namespace dvkind
{
void WarnDroppedTriangles(const char* szWhat, const std::string& strName, std::size_t uiDropped, int nLevel)
{
    if (uiDropped > 0)
    {
        OrlWarning("The %s \"%s\" has %zu triangles naming vertices it does not have at level %d; they are "
                   "left out.\n",
                   szWhat, strName.c_str(), uiDropped, nLevel);
    }
}
} // namespace dvkind
