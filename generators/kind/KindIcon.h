#pragma once
// The generator icon of a kind: one texture per icon file for the whole process, taken from the texture
// cache (OrlTexture) when first needed and tried again while the file cannot be read. The textures
// outlive every context's models and are let go only on request (ReleaseKindIcons).
//
// Threading: user-interface thread, with a current OpenGL context.

#include <string>

namespace dvkind
{
// Binds the icon strFile below the program's folder (the application's executable path followed by
// strFile, which starts with "/"). True when it is bound; false, with nothing bound, when the file cannot
// be loaded (with bWarn, the texture cache prints its warning).
bool BindKindIcon(const std::string& strFile, bool bWarn);
// Lets go of every kind's icon texture, so that the next bind loads it again (for a program, or a test,
// whose contexts with those textures are gone); the cache frees them at its next forced flush.
void ReleaseKindIcons();
} // namespace dvkind
