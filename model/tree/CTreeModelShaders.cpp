// The model's immediate-mode shader calls: the solid colour and the stage shaders, through the stage
// drawing that the render layer installs, and plain fixed-function state without it.

#define GL_GLEXT_PROTOTYPES
#include "model/tree/CTreeModel.h"

#include "model/node/BlendMasks.h"
#include "model/services/CStageDrawServices.h"
#include "scene/CFan.h"

#include "framework/OrlFolderListing.h"
#include "framework/OrlSysApp.h"

#include <GL/gl.h>
#include <GL/glext.h>

#include <cstdio>
#include <string>

// Sets the colour twice, as OpenGL's current colour for fixed-function drawing and in the stage
// drawing services for the shaders, so both paths agree.
void CTreeModel::SetSolidColor(const OrlVec4& vecColour)
{
    glColor4f(vecColour.x, vecColour.y, vecColour.z, vecColour.w);
    const float afColour[4] = {vecColour.x, vecColour.y, vecColour.z, vecColour.w};
    StageDrawServices().SetSolidColour(afColour);
}

void CTreeModel::StartShader(int nStage, bool bDepth, bool bSolid, bool bSecondSolid)
{
    // Depth wins over solid and solid over normal: with bDepth and bSolid both set, the depth
    // shader is taken. Either solid flag is enough for the solid one.
    const int eKind = bDepth                   ? SRenderStage::SHADER_DEPTH
                      : bSolid || bSecondSolid ? SRenderStage::SHADER_SOLID
                                               : SRenderStage::SHADER_NORMAL;
    // A stage outside 0..c_nNumRenderStages - 1 gets shader 0 instead of an index past the array.
    // BindShader is still called, with the stage number as it was given.
    const unsigned int uiShader =
        nStage >= 0 && nStage < c_nNumRenderStages ? m_asRenderStages[nStage].m_auiShaders[eKind] : 0u;
    StageDrawServices().BindShader(this, nStage, eKind, uiShader);
}

// The arguments are ignored: whatever is bound gets unbound, whichever stage started it.
void CTreeModel::StopShader(int /*nStage*/, bool /*bFlag*/)
{
    StageDrawServices().UnbindShader();
}

// --- The model's programs -----------------------------------------------------------------------------------

void CTreeModel::LoadShaders()
{
    StageDrawServices().LoadShaders(this);
}

// Builds preprocessor text, one define per line, from the application's settings and the wind
// state. The text is a snapshot: a later change of wind mode, options or fan shows up only when it
// is built again.
std::string CTreeModel::MakeBaseShaderDefines() const
{
    using SLegacy = Dravolith::CWindStateMgr::SConfigLegacy;

    // Without an application object one shadow sample is assumed, giving "#define
    // NUM_SHADOW_SAMPLES 1".
    const int nSamples =
        OrlSysApp::m_pOrlSysApp != nullptr ? OrlSysApp::m_pOrlSysApp->GetNumShadowSamples() : 1;
    std::string strDefines = "#define NUM_SHADOW_SAMPLES " + std::to_string(nSamples) + "\n";
    strDefines += "#define DV_OPENGL 1\n#define DV_WIND_REDAVEV 1\n#define DV_WIND_CODE_GPU\n";
    const int nMode = m_cWindStateMgr.GetMode();
    // Only modes from 0 up to, but not including, c_nModeSdk get the option defines; for other
    // modes the names stay undefined.
    if (nMode >= 0 && nMode < Dravolith::CWindStateMgr::c_nModeSdk)
    {
        const SLegacy& sLegacy = m_cWindStateMgr.GetConfigLegacy();
        for (int i = 0; i < SLegacy::OPTION_COUNT; ++i)
        {
            bool bOn = sLegacy.m_abOptions[i];
            // A fan with rolling disabled turns this one option off in the text, while the stored
            // configuration keeps its value.
            if (i == SLegacy::ROLLING && m_pFan != nullptr && m_pFan->IsRollingDisabled())
                bOn = false;
            // The name is defined whether the option is on or off, so shader code has to test the
            // value; #ifdef would hold in both cases.
            strDefines += std::string("#define DV_WIND_LEGACY_") + SLegacy::OptionName(i) +
                          (bOn ? " true\n" : " false\n");
        }
    }
    // Unlike the wind options, this is defined only when on; there is no false form.
    if (m_avecScreenshotAssist[0].x > 0.0f)
        strDefines += "#define SCREENSHOT_ASSIST true\n";
    return strDefines;
}

void CTreeModel::StartMeshShader(int nMaterialId, const OrlCameraDescription* /*pCamera*/,
                                 const OrlMatrix4& matWorld, bool /*bFlag*/, bool bSolid,
                                 const OrlVec4& vecColour)
{
    m_cAssets.ApplyMaterial(nMaterialId);
    // vecColour counts only with bSolid. Otherwise white is set, so that a colour left by an
    // earlier draw does not carry over.
    SetSolidColor(bSolid ? vecColour : OrlVec4(1.0f, 1.0f, 1.0f, 1.0f));
    StageDrawServices().StartMeshShader(this, matWorld, bSolid);
}

void CTreeModel::StopMeshShader()
{
    StageDrawServices().UnbindShader();
}

void CTreeModel::StartTexturePreviewShader()
{
    StageDrawServices().StartTexturePreviewShader(this);
}

void CTreeModel::StopTexturePreviewShader()
{
    StageDrawServices().UnbindShader();
}

void CTreeModel::StartMaterialAssetShader(int nMaterialId, bool bRing, bool bBase, const OrlVec3& vecLight)
{
    StageDrawServices().StartMaterialAssetShader(this, nMaterialId, bRing, bBase, vecLight);
}

void CTreeModel::StopMaterialAssetShader()
{
    StageDrawServices().UnbindShader();
}

void CTreeModel::BindBlendMask(int nIndex, bool bSecond)
{
    // The dvnode:: qualifier is essential: without it the name would find this method and call it
    // without end.
    dvnode::BindBlendMask(nIndex, bSecond);
}

// Starts the shader again for the current technique, used as the stage number. The shadow pass
// selects the depth shader, otherwise the normal one; the solid one is never chosen here.
void CTreeModel::UpdateTechnique()
{
    StartShader(m_nCurrentTechnique, m_bInShadowPass, false, false);
}

void CTreeModel::ReportGraphicsCardError()
{
    // Starting from 0 means that a query OpenGL does not answer counts as below the limits.
    GLint iVaryings = 0;
    GLint iUniforms = 0;
    glGetIntegerv(GL_MAX_VARYING_FLOATS, &iVaryings);
    glGetIntegerv(GL_MAX_VERTEX_UNIFORM_COMPONENTS, &iUniforms);
    // GL 2.1 answers floats; four make a vector.
    iVaryings /= 4;
    // glGetString returns null on an error, for instance without a current context, hence the
    // substitute name below.
    const GLubyte* pRenderer = glGetString(GL_RENDERER);
    std::string strReport = "The shaders failed to load on [";
    strReport += pRenderer != nullptr ? reinterpret_cast<const char*>(pRenderer) : "unknown renderer";
    strReport += "]:\n";
    char szLine[160];
    // The limit is in vectors: 32 floats give 8 and pass, 24 give 6 and add the line.
    if (iVaryings < 7)
    {
        std::snprintf(szLine, sizeof(szLine),
                      "-Must have GL_MAX_VARYING_VECTORS value of %d or higher, this card has [%d]\n", 7,
                      static_cast<int>(iVaryings));
        strReport += szLine;
    }
    if (iUniforms < 368)
    {
        std::snprintf(szLine, sizeof(szLine),
                      "-Must have GL_MAX_VERTEX_UNIFORM_COMPONENTS of %d or higher, this card has [%d]", 368,
                      static_cast<int>(iUniforms));
        strReport += szLine;
    }
    // Nothing shows the report.
    (void)strReport;
}

void CTreeModel::DisableVertexBufferFormats()
{
    glDisableClientState(GL_VERTEX_ARRAY);
    glDisableClientState(GL_COLOR_ARRAY);
    glDisableClientState(GL_NORMAL_ARRAY);
    // OpenGL 2.1 is the least the program runs on: client texture units and generic attributes exist.
    for (int i = 7; i >= 0; --i)
    {
        glClientActiveTexture(static_cast<GLenum>(GL_TEXTURE0 + i));
        glDisableClientState(GL_TEXTURE_COORD_ARRAY);
    }
    // Attributes 1 and 4 to 7 are not touched here.
    for (GLuint uiAttribute : {0u, 2u, 3u, 8u, 9u, 10u, 11u, 12u, 13u, 14u, 15u})
        glDisableVertexAttribArray(uiAttribute);
}

// Fills two parallel lists, display names and file paths, in which the same index means the same
// mask. The standard folder is listed before the custom one, so custom masks come after the
// standard ones.
void CTreeModel::InitBlendMasks()
{
    // Filled lists are not read again. If nothing was found, the next call searches anew.
    if (!m_vBlendMaskNames.empty())
        return;
    const std::string strExe =
        OrlSysApp::m_pOrlSysApp != nullptr ? OrlSysApp::m_pOrlSysApp->GetExePath() : "";
    if (strExe.empty())
        return;
    for (const char* szFolder : {"/../blend_masks/standard/", "/../blend_masks/custom/"})
    {
        const std::string strFolder = strExe + szFolder;
        for (const SOrlFolderEntry& sEntry : OrlListFolder(strFolder, false))
        {
            if (sEntry.m_bFolder)
                continue;
            std::string strName = sEntry.m_strPath;
            // Only the last extension goes: "oak.leaf.png" becomes "oak.leaf".
            const std::size_t uiDot = strName.rfind('.');
            if (uiDot != std::string::npos)
                strName.erase(uiDot);
            // Both kinds of slash are accepted, and only what follows the last one is kept.
            const std::size_t uiSlash = strName.find_last_of("/\\");
            if (uiSlash != std::string::npos)
                strName.erase(0, uiSlash + 1);
            m_vBlendMaskNames.push_back(strName);
            // The path keeps its folder and extension. Both lists must grow together, or the
            // indices would drift apart.
            m_vBlendMaskFilenames.push_back(strFolder + sEntry.m_strPath);
        }
    }
}
