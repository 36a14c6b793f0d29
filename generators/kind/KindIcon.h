#pragma once
// The generator icon of a kind: one texture per icon file for the whole process, taken from the texture
// cache (OrlTexture) when first needed and tried again while the file cannot be read. The textures are
// never freed, since they outlive every context's models.
//
// Threading: user-interface thread, with a current OpenGL context.

#include <string>

namespace dvkind
{
// Binds the icon strFile below the program's folder (the application's executable path followed by
// strFile, which starts with "/"). True when it is bound; false, with nothing bound, when the file cannot
// be loaded (with bWarn, the texture cache prints its warning).
bool BindKindIcon(const std::string& strFile, bool bWarn);
} // namespace dvkind
