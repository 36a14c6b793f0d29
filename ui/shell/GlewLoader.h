#pragma once
// Loads the OpenGL entry points through GLEW in the current context. Kept apart from the Qt OpenGL
// headers, which GLEW's own header may not precede or follow.

#include <string>

// False with GLEW's reason when the entry points cannot be loaded. Under EGL, GLEW's answer that it
// finds no GLX display is not a failure: the entry points are loaded all the same.
bool LoadGlEntryPoints(std::string& strReason);
