// The light's GL resources: the environment texture's upload and binding, the fallback environment, the
// overlay's texture, meshes and label.
#define GL_GLEXT_PROTOTYPES
#include "scene/OrlLight.h"

#include "assets/CAssets.h"
#include "framework/CShaderConstants.h"
#include "framework/OrlProperty.h"
#include "framework/OrlSysApp.h"
#include "framework/OrlTexture.h"
#include "framework/OrlTextureText.h"

#include <GL/gl.h>
#include <GL/glext.h>

namespace
{
// The null check lets GL setup run without an application object; the result is then an empty
// string.
std::string ExePath()
{
    return OrlSysApp::m_pOrlSysApp != nullptr ? OrlSysApp::m_pOrlSysApp->GetExePath() : std::string();
}

// The order is the index into m_auiOverlayLists, and InitOpenGL loops over exactly these four
// entries, so the table, the loop bound and the array must change together.
const char* const c_apszOverlayMeshes[4] = {"Light.dvh", "LightDiffuse.dvh", "LightAmbient.dvh",
                                            "LightSpecular.dvh"};
} // namespace

// Retires the current texture into the stale list, then deletes the whole list in one call. It
// needs the GL context current. The id becomes 0, which makes BindHDRI use the fallback until
// another upload; pending pixels are left alone.
void OrlLight::DeleteEnvironmentTexture()
{
    if (m_uiEnvironmentTexture != 0)
    {
        m_vStaleTextures.push_back(m_uiEnvironmentTexture);
        m_uiEnvironmentTexture = 0;
    }
    if (!m_vStaleTextures.empty())
    {
        glDeleteTextures(static_cast<GLsizei>(m_vStaleTextures.size()), m_vStaleTextures.data());
        m_vStaleTextures.clear();
    }
}

void OrlLight::UploadPendingEnvironment()
{
    if (!m_vStaleTextures.empty())
    {
        glDeleteTextures(static_cast<GLsizei>(m_vStaleTextures.size()), m_vStaleTextures.data());
        m_vStaleTextures.clear();
    }
    // An empty vector means that nothing is waiting, so the texture in use stays as it is.
    if (m_vPendingEnvironment.empty())
    {
        return;
    }
    // The 2D binding of the active unit is remembered and put back after the upload, so the
    // caller's texture state survives.
    GLint nBound = 0;
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &nBound);
    GLuint uiTexture = 0;
    glGenTextures(1, &uiTexture);
    glBindTexture(GL_TEXTURE_2D, uiTexture);
    // Only level 0 is uploaded. GL's default minifying filter expects mipmaps, and without this
    // line the texture would be incomplete.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    // The tiles are stacked vertically in one image. GL reads width * height * 3 floats from the
    // vector, so it must hold c_nEnvironmentSize squared * c_nEnvironmentTiles * 3 values.
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGB16F, c_nEnvironmentSize, c_nEnvironmentSize * c_nEnvironmentTiles, 0,
                 GL_RGB, GL_FLOAT, m_vPendingEnvironment.data());
    glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(nBound));
    m_uiEnvironmentTexture = uiTexture;
    // Swapping with a temporary frees the memory, which clear() would keep, and marks the upload
    // as done. GL has already copied the pixels by now.
    std::vector<float>().swap(m_vPendingEnvironment);
}

// Chooses between the uploaded environment and the fallback image, then sets the shader constants
// and the texture unit to match. The upload comes before the id is read, so pixels that are
// waiting are already used by this call.
void OrlLight::BindHDRI()
{
    RunPendingWork();
    UploadPendingEnvironment();
    unsigned int uiTexture = 0;
    // Both conditions must hold: with a type of 1 but no texture yet, the fallback is bound and
    // the flag below is 0.
    const bool bEnvironment = Integer("Environment:Ambient:Type") != 0 && m_uiEnvironmentTexture != 0;
    if (bEnvironment)
    {
        uiTexture = m_uiEnvironmentTexture;
    }
    else
    {
        if (!m_pFallbackTexture)
        {
            m_pFallbackTexture = std::make_unique<OrlTexture>();
        }
        // The fallback is loaded on first need, and the load is tried again on each such call
        // while the texture is not valid.
        if (!m_pFallbackTexture->IsValid())
        {
            m_pFallbackTexture->LoadFromFile(ExePath() + "/../app_data/ambient3color.exr", true);
        }
        uiTexture = m_pFallbackTexture->GetGlTexture();
    }
    g_cShaderConstants[CShaderConstants::c_nEnvironmentFlag] = bEnvironment ? 1.0f : 0.0f;
    g_cShaderConstants[CShaderConstants::c_nEnvironmentTint] = Real("Environment:Ambient:Directional tint");
    g_cShaderConstants[CShaderConstants::c_nEnvironmentSpecular] = Real("Environment:Ambient:Specular scale");
    g_cShaderConstants[CShaderConstants::c_nEnvironmentSubsurface] =
        Real("Environment:Ambient:Subsurface scale");
    CShaderConstants::BindTexture(uiTexture, c_uiEnvironmentUnit, true, true);
    // glTexParameteri acts on the texture bound to the active unit, so the unit must be selected
    // first. Wrapping belongs to the texture object: the vertical clamp set here replaces the
    // GL_REPEAT given at upload.
    glActiveTexture(GL_TEXTURE0 + c_uiEnvironmentUnit);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glActiveTexture(GL_TEXTURE0);
}

// May be called repeatedly: each resource is made only if it is missing.
void OrlLight::InitOpenGL()
{
    OrlLightObject::InitOpenGL();
    const std::string strFolder = ExePath() + "/../app_data/Scene Objects/";
    if (!m_pOverlayTexture)
    {
        m_pOverlayTexture = std::make_unique<OrlTexture>();
    }
    if (!m_pOverlayTexture->IsValid())
    {
        m_pOverlayTexture->LoadFromFile(strFolder + "LightMap.dds", true);
    }
    for (int i = 0; i < 4; ++i)
    {
        // A list id of 0 means not built, so a mesh that yielded no list is tried again on the
        // next call.
        if (m_auiOverlayLists[i] == 0)
        {
            m_auiOverlayLists[i] = CAssets::MakeDisplayListFromDVHFile(strFolder + c_apszOverlayMeshes[i]);
        }
    }
    if (!m_pLabel)
    {
        m_pLabel = std::make_unique<OrlTextureText>();
        m_pLabel->SetSize(1.0f);
        m_pLabel->SetAlignment(TEXT_ALIGN_TOP_LEFT);
    }
}

// Releases the light's own GL names before the base class, the reverse of InitOpenGL. Zeroing each
// list id is what lets a later InitOpenGL build the meshes again.
void OrlLight::DestroyOpenGL()
{
    DeleteEnvironmentTexture();
    for (unsigned int& uiList : m_auiOverlayLists)
    {
        if (uiList != 0)
        {
            glDeleteLists(uiList, 1);
            uiList = 0;
        }
    }
    OrlLightObject::DestroyOpenGL();
}
