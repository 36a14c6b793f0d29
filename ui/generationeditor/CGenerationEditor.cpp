#include "ui/generationeditor/CGenerationEditor.h"

#include "framework/OrlString.h"

#include <GL/gl.h>

namespace
{
const char* GlText(GLenum eName)
{
    const GLubyte* pText = glGetString(eName);
    return pText != nullptr ? reinterpret_cast<const char*>(pText) : "";
}
} // namespace

CGenerationEditor::CGenerationEditor()
{
    SetName("Generation Editor");
}

ORL_GUID CGenerationEditor::GetClassID() const
{
    return ORL_GUID{0x3D91A6E4u, 0x57B2u, 0x4C0Fu, {0x9E, 0x18, 0x62, 0xA5, 0x0B, 0xC7, 0x3F, 0xD1}};
}

void CGenerationEditor::InitOpenGL()
{
    m_strGraphicsLine = OrlFormatString("GPU: %s %s,  OpenGL: %s", GlText(GL_VENDOR), GlText(GL_RENDERER),
                                        GlText(GL_VERSION));
}
