// What a Base node draws: the marker point of a selected node and the generator icon, a texture read
// once from the application's data. Drawing needs a current OpenGL context and runs on the GUI thread.

#include "generators/base/CBaseNode.h"

#include "model/generator/CGenerator.h"
#include "model/services/AppServices.h"

#include "framework/OrlConsole.h"

#include <FreeImage.h>
#include <GL/gl.h>

#include <string>

namespace
{
const char* const c_strIconFile = "/../app_data/generator_base_node.tga";

using dvmodel::App;

// A 32-bit RGBA texture from an image file; 0 when the file cannot be read.
GLuint LoadTextureFromFile(const std::string& strPath)
{
    const FREE_IMAGE_FORMAT eFormat = FreeImage_GetFileType(strPath.c_str(), 0);
    if (eFormat == FIF_UNKNOWN)
    {
        return 0;
    }
    FIBITMAP* pImage = FreeImage_Load(eFormat, strPath.c_str(), 0);
    if (pImage == nullptr)
    {
        return 0;
    }
    FIBITMAP* pRgba = FreeImage_ConvertTo32Bits(pImage);
    FreeImage_Unload(pImage);
    if (pRgba == nullptr)
    {
        return 0;
    }
    GLuint uiTexture = 0;
    glGenTextures(1, &uiTexture);
    glBindTexture(GL_TEXTURE_2D, uiTexture);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    // FreeImage keeps 32-bit pixels as B, G, R, A on little-endian machines, rows bottom up as GL does.
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, static_cast<GLsizei>(FreeImage_GetWidth(pRgba)),
                 static_cast<GLsizei>(FreeImage_GetHeight(pRgba)), 0, GL_BGRA, GL_UNSIGNED_BYTE,
                 FreeImage_GetBits(pRgba));
    FreeImage_Unload(pRgba);
    return uiTexture;
}
} // namespace

void CBaseNode::DrawImmediateModeExtras(bool bRecurse, int nLevel, EHintFlags eHints,
                                        const OrlCameraDescription* pCamera)
{
    if (m_bCulled.load() || m_bPruned.load() || m_bDeleted.load())
    {
        return;
    }
    const bool bGeneratorHidden = m_pGenerator != nullptr && m_pGenerator->IsHidden();
    if (!IsHidden() && !bGeneratorHidden && IsSelected())
    {
        glColor4f(1.0f, 0.5f, 0.0f, 1.0f);
        glPointSize(8.0f);
        glBegin(GL_POINTS);
        glVertex3fv(&m_vecStartPosition.x);
        glEnd();
    }
    if (bRecurse)
    {
        CNode::DrawImmediateModeExtras(true, nLevel, eHints, pCamera);
    }
}

void CBaseNode::BindGeneratorIconTexture(const PropertyList& /*vProperties*/)
{
    BindIconTexture();
}

bool CBaseNode::BindIconTexture()
{
    // One texture for every Base node, made in the context that is current when it first loads.
    static GLuint s_uiTexture = 0;
    static bool s_bWarned = false;
    if (s_uiTexture == 0)
    {
        const std::string strPath = (App() != nullptr ? App()->GetExePath() : std::string()) + c_strIconFile;
        s_uiTexture = LoadTextureFromFile(strPath);
        if (s_uiTexture == 0)
        {
            if (!s_bWarned)
            {
                OrlWarning("The generator icon %s could not be loaded.\n", strPath.c_str());
            }
            s_bWarned = true;
            CNode::BindGeneratorIconTexture({});
            return false;
        }
    }
    glBindTexture(GL_TEXTURE_2D, s_uiTexture);
    return true;
}
