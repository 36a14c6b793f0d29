// The background's drawing: its picture, the ambient panorama, the ground plane, the height indicator and
// the target lines.

#include "ui/treewindow/C3dDisplaySystem.h"

#include "ui/treewindow/C3dDisplaySystemOwner.h"
#include "ui/widgets/TextureGl.h"

#include "render/camera/CViewGrid.h"
#include "render/draw/ModelShaders.h"

#include "assets/CAssets.h"

#include "model/tree/CTreeModel.h"

#include "framework/CShaderConstants.h"
#include "framework/OrlImageFile.h"
#include "framework/OrlMathConstants.h"
#include "framework/OrlSysApp.h"
#include "model/services/AppServices.h"

#define GL_GLEXT_PROTOTYPES
#include <GL/gl.h>
#include <GL/glext.h>
#include <GL/glu.h>

#include <FreeImage.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>

using dvmodel::App;

namespace
{
// What the tree window asks for when its image path is empty: no picture.
constexpr const char* c_pszNoImage = "-*-";

// Float positions in the shared constants that the background writes (the shader files read them by the
// same positions, data/standard_shaders/variables.h).
constexpr int c_nTransform = 0;
constexpr int c_nWorld = 32;
constexpr int c_nShadowTransform = 48;
// The fourth float, at 101, is set to 1 after the background is drawn.
constexpr int c_nCameraPosition = 98;
// Twelve floats, three colours of four each, so the third colour starts at 118.
constexpr int c_nAmbient = 110;
constexpr int c_nLightColour = 123;
constexpr int c_nBackgroundMapping = 173;
// A single float used as a flag: 1 for the solid style, 0 for the others.
constexpr int c_nSolidBackground = 416;

// Changes only the shared array in memory. The drawing functions below finish their writes before
// they call ModelShaders::Bind.
void WriteFloats(int nFirst, const float* pValues, int nCount)
{
    for (int i = 0; i < nCount; ++i)
        g_cShaderConstants[static_cast<std::size_t>(nFirst + i)] = pValues[i];
}

void WriteVec4(int nFirst, const OrlVec4& vec)
{
    const float af[4] = {vec.x, vec.y, vec.z, vec.w};
    WriteFloats(nFirst, af, 4);
}

void WriteMatrix(int nFirst, const OrlMatrix4& mat)
{
    WriteFloats(nFirst, mat.m_afData, 16);
}

// Floats saved across a drawing that changes them for its own program (at most 32).
struct SSavedFloats
{
    // Copies the values at construction, so an object must be made before the first write it is to
    // undo. There is no destructor that restores: the owner has to call Restore itself. The clamp
    // keeps the count within m_af.
    SSavedFloats(int nFirst, int nCount) : m_nFirst(nFirst), m_nCount(std::clamp(nCount, 0, 32))
    {
        for (int i = 0; i < m_nCount; ++i)
            m_af[i] = g_cShaderConstants[static_cast<std::size_t>(nFirst + i)];
    }
    void Restore() const { WriteFloats(m_nFirst, m_af, m_nCount); }
    int m_nFirst;
    int m_nCount;
    float m_af[32] = {};
};

// The transform from clip space back to the world of a view; identity when it cannot be inverted.
OrlMatrix4 InverseViewProjection(const OrlCameraDescription& cCamera)
{
    // The view is applied first and the projection second, so the inverse leads from clip space
    // straight to the world.
    OrlMatrix4 mat = cCamera.m_matProjection * cCamera.m_matView;
    if (!mat.Invert())
        return OrlMatrix4();
    return mat;
}

// Multiplies a clip-space point by a matrix stored by columns, then divides by w.
OrlVec3 ClipToWorld(const OrlMatrix4& matInverse, float fX, float fY, float fZ)
{
    const float* m = matInverse.m_afData;
    const float afOut[4] = {
        m[0] * fX + m[4] * fY + m[8] * fZ + m[12], m[1] * fX + m[5] * fY + m[9] * fZ + m[13],
        m[2] * fX + m[6] * fY + m[10] * fZ + m[14], m[3] * fX + m[7] * fY + m[11] * fZ + m[15]};
    // A w of zero or one that is not finite is replaced by 1, so the division itself cannot fail.
    const float fW = afOut[3] != 0.0f && std::isfinite(afOut[3]) ? afOut[3] : 1.0f;
    return OrlVec3(afOut[0] / fW, afOut[1] / fW, afOut[2] / fW);
}

// The state every background, ground and ruler drawing starts from: the enable bits pushed, no
// texturing, lighting or alpha test, blending by the source alpha (alpha added).
void BeginOverlayState(GLbitfield uiMore)
{
    // Every caller must end with glPopAttrib. uiMore names the further state groups it changes,
    // such as GL_LINE_BIT for line widths.
    glPushAttrib(GL_ENABLE_BIT | uiMore);
    glDisable(GL_TEXTURE_2D);
    glDisable(GL_LIGHTING);
    glDisable(GL_ALPHA_TEST);
    glDisable(GL_SAMPLE_ALPHA_TO_COVERAGE);
    glEnable(GL_BLEND);
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE);
}

// A missing projection counts as no plane view; the callers combine the answer with the camera's
// own orthographic flag.
bool IsPlaneView(const CProjection* pProjection)
{
    if (pProjection == nullptr)
        return false;
    const CProjection::EType eType = pProjection->GetType();
    return eType == CProjection::XY_PLANE || eType == CProjection::XZ_PLANE || eType == CProjection::YZ_PLANE;
}
} // namespace

// Carries out a pending picture request, then draws the background whether or not there was one.
// It needs a current OpenGL context, which is why the request waits in a string until a view is
// drawn.
void C3dDisplaySystem::HandleBackgroundImage(CProjection* pProjection)
{
    if (!m_sBackgroundRequest.empty())
    {
        // The old texture goes before the new one is tried. After a failed load there is none, and
        // SetupBackgroundRendering uses the solid texture.
        if (m_uiBackgroundTexture != 0)
            glDeleteTextures(1, &m_uiBackgroundTexture);
        m_uiBackgroundTexture = 0;
        m_nBackgroundWidth = 1;
        m_nBackgroundHeight = 1;
        // The request is copied and cleared before loading, so a picture that fails is tried and
        // reported once, not at every redraw.
        const std::string strRequest = m_sBackgroundRequest;
        m_sBackgroundRequest.clear();
        if (strRequest != c_pszNoImage)
        {
            SBackgroundPixels sPixels;
            std::string strReason;
            GLint nMaxTextureSize = 0;
            // Passed on so that the loader shrinks the picture to a size the driver accepts. If
            // the query leaves it at zero, the loader applies no limit to the sides.
            glGetIntegerv(GL_MAX_TEXTURE_SIZE, &nMaxTextureSize);
            bool bLoaded = LoadBackgroundPixels(strRequest, sPixels, strReason, nMaxTextureSize);
            if (!bLoaded)
            {
                // The path is tried as given first, then as a name in the light presets folder
                // beside the program's. The second reason is not reported, so the warning explains
                // why the path the user gave failed.
                const std::string strExe = App() != nullptr ? App()->GetExePath() : std::string();
                std::string strSecond;
                bLoaded = LoadBackgroundPixels(strExe + "/../app_data/light_presets/" + strRequest, sPixels,
                                               strSecond, nMaxTextureSize);
            }
            if (bLoaded)
            {
                dvtexture::MakeBoundTexture2D(m_uiBackgroundTexture, GL_LINEAR, GL_REPEAT);
                // Filtered as the material textures are, at the first bind.
                m_fBackgroundAnisotropy = 0.0f;
                // Rows are packed floats of 12 bytes a pixel, so every row length is a multiple of
                // 4 and this alignment adds no padding.
                glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
                // A half-float format keeps values above 1, which an 8-bit texture would cut off.
                glTexImage2D(GL_TEXTURE_2D, 0, GL_RGB16F, sPixels.m_nTextureWidth, sPixels.m_nTextureHeight,
                             0, GL_RGB, GL_FLOAT, sPixels.m_vPixels.data());
                glBindTexture(GL_TEXTURE_2D, 0);
                // A refused upload shows only as an OpenGL error. The texture is then deleted and
                // the case handled like a failed load.
                if (glGetError() != GL_NO_ERROR)
                {
                    glDeleteTextures(1, &m_uiBackgroundTexture);
                    m_uiBackgroundTexture = 0;
                    strReason = "the graphics driver refused its texture";
                    bLoaded = false;
                }
                else
                {
                    // The picture's own size is kept, not the texture's: a 1000 x 600 picture
                    // stored as 1024 x 1024 must still be mapped with proportions of 5 to 3.
                    m_nBackgroundWidth = sPixels.m_nWidth;
                    m_nBackgroundHeight = sPixels.m_nHeight;
                }
            }
            if (!bLoaded && m_pOwner != nullptr)
                m_pOwner->PrintWarning("The background image \"" + strRequest +
                                       "\" cannot be shown: " + strReason + ".\n");
        }
    }
    DrawAmbientBackground(pProjection);
}

// Writes the constants that the background and the ground disc share: map matrices, picture
// mapping, background colour, solid flag and, outside the ambient style, the ambient colours. It
// restores nothing, so a caller must save beforehand what it wants back.
void C3dDisplaySystem::SetupBackgroundRendering(const OrlCameraDescription* pCamera)
{
    if (pCamera == nullptr)
        return;
    const CProjection* pProjection = m_apProjections[m_nDrawViewport].get();
    const int nStyle =
        EffectiveBackgroundStyle(m_nBackgroundStyle, pCamera->m_bOrthographic || IsPlaneView(pProjection));
    const OrlMatrix4 matIdentity;
    const float* pIdentity = matIdentity.m_afData;
    // Relies on the picture styles being numbered after the solid one. A picture style without a
    // loaded texture takes the other branch.
    if (nStyle > BACKGROUND_SOLID && m_uiBackgroundTexture != 0)
    {
        CShaderConstants::BindTexture(m_uiBackgroundTexture, 0, false, false);
        // The "General Rendering:Anisotropic filtering" setting, as the model's material textures have it.
        const float fAnisotropy = m_pModel != nullptr ? m_pModel->GetAssets()->GetAnisotropy() : 1.0f;
        // The filter is set only when the setting differs from the one last applied. Loading a
        // picture resets the stored value to 0, so that a new texture gets its filter too.
        if (fAnisotropy != m_fBackgroundAnisotropy)
        {
            CAssets::FilterBoundTexture(false, fAnisotropy);
            m_fBackgroundAnisotropy = fAnisotropy;
        }
        // U repeats, so a rotated panorama runs on across the picture's left and right edges. V is
        // clamped, so the top row does not blend with the bottom row.
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        const float k = PanoramaContrastFactor(m_fPanoramaContrast);
        const float b = m_fPanoramaBrightness;
        // Read by columns, this matrix gives y' = k * y + b * z and leaves the other components
        // alone. With z = 1, k = 3 and b = 0.1, a y of 0.2 becomes 0.7.
        const float afMap[16] = {1, 0, 0, 0, 0, k, 0, 0, 0, b, 1, 0, 0, 0, 0, 1};
        WriteFloats(CShaderConstants::c_nMapMatrices, afMap, 16);
    }
    else
    {
        CShaderConstants::BindTexture(m_uiSolidTexture, 0, false, false);
        // The identity turns off contrast and brightness, which apply only to a picture.
        WriteFloats(CShaderConstants::c_nMapMatrices, pIdentity, 16);
    }
    WriteFloats(CShaderConstants::c_nMapMatrices + 16, pIdentity, 16);
    WriteVec4(c_nBackgroundMapping,
              BackgroundMapping(nStyle, m_fPanoramaRotation, pCamera->m_aiViewport[2],
                                pCamera->m_aiViewport[3], m_nBackgroundWidth, m_nBackgroundHeight));

    // The chosen colour is a display value and is made linear here, as the picture's pixels are.
    // Its alpha is passed on unchanged.
    const OrlVec4 vecLinear(LinearFromDisplay(m_cBackgroundColor.x), LinearFromDisplay(m_cBackgroundColor.y),
                            LinearFromDisplay(m_cBackgroundColor.z), m_cBackgroundColor.w);
    WriteVec4(CShaderConstants::c_nBackgroundColor, vecLinear);
    // Cleared first and set again only for the solid style, so no value is left over from a view
    // drawn earlier.
    g_cShaderConstants[c_nSolidBackground] = 0.0f;
    if (nStyle != BACKGROUND_AMBIENT)
    {
        // Outside the ambient style the background colour replaces all three of the light's
        // ambient colours.
        for (int i = 0; i < 3; ++i)
            WriteVec4(c_nAmbient + 4 * i, vecLinear);
    }
    if (nStyle == BACKGROUND_SOLID)
    {
        g_cShaderConstants[c_nSolidBackground] = 1.0f;
        // This has to follow the loop above, which writes the same four floats at 118.
        WriteVec4(c_nAmbient + 8, OrlVec4(-1.0f, -1.0f, -1.0f, 0.0f));
    }

    // Labels stay readable on a dark solid colour.
    const bool bDark = nStyle == BACKGROUND_SOLID && vecLinear.x < 0.13f;
    // The test looks at the red channel after it was made linear. A linear 0.13 is a display value
    // of about 0.40, so a solid grey of 0.3 gets the light labels and one of 0.5 the dark ones.
    const OrlVec4 vecInactive =
        bDark ? OrlVec4(0.75f, 0.75f, 0.75f, 1.0f) : OrlVec4(0.25f, 0.25f, 0.25f, 1.0f);
    const OrlVec4 vecActive = bDark ? OrlVec4(0.8f, 0.8f, 0.5f, 1.0f) : OrlVec4(0.25f, 0.25f, 0.15f, 1.0f);
    // The colours go to every projection, not only to the one being drawn, so the last view set up
    // decides them.
    for (auto& pEach : m_apProjections)
        pEach->SetLabelColors(vecInactive, vecActive);
}

// Draws the background with the model's environment program, as a quad for flat views and as a
// cube around the camera for perspective ones. Without a model, camera or program it draws
// nothing.
void C3dDisplaySystem::DrawAmbientBackground(CProjection* pProjection)
{
    if (pProjection == nullptr || !pProjection->GetShowBackground() || m_pModel == nullptr)
        return;
    const unsigned int uiProgram = m_pModel->GetModelShader(CTreeModel::MODEL_SHADER_ENVIRONMENT);
    if (ModelShaders::Find(uiProgram) == nullptr)
        return;
    const OrlCameraDescription* pCamera = pProjection->GetCameraDescription();
    if (pCamera == nullptr)
        return;

    // This fills the shared constants for the camera, so it comes before the copies below are
    // taken: what they put back are the model's values for this view.
    m_pModel->SetupGlobalShaderVariables(pCamera);
    WriteMatrix(c_nTransform, pCamera->m_matProjection * pCamera->m_matView);
    WriteMatrix(c_nShadowTransform, m_pModel->m_matLightViewProjection);
    // The copies are taken here, before SetupBackgroundRendering and the orthographic case
    // overwrite these floats.
    const SSavedFloats sSolid(c_nSolidBackground, 1);
    const SSavedFloats sAmbient(c_nAmbient, 12);
    const SSavedFloats sCamera(c_nCameraPosition, 4);
    const SSavedFloats sLight(c_nLightColour, 4);
    const SSavedFloats sEnvironment(CShaderConstants::c_nEnvironmentFlag, 1);
    // The picture's adjustments take the places of the colour and opacity maps' matrices, which the
    // model's programs apply: they go back after the background.
    const SSavedFloats sMaps(CShaderConstants::c_nMapMatrices, 32);
    const bool bOrthographic = pCamera->m_bOrthographic || IsPlaneView(pProjection);
    // A flat view has no light colour and places the camera at the origin, whatever the real
    // camera says.
    if (bOrthographic)
    {
        const float afZero[4] = {0.0f, 0.0f, 0.0f, 0.0f};
        WriteFloats(c_nLightColour, afZero, 4);
        const float afOrigin[4] = {0.0f, 0.0f, 0.0f, 1.0f};
        WriteFloats(c_nCameraPosition, afOrigin, 4);
    }
    SetupBackgroundRendering(pCamera);
    // Only the ambient style shows the light's environment picture.
    if (bOrthographic || m_nBackgroundStyle != 0)
        g_cShaderConstants[CShaderConstants::c_nEnvironmentFlag] = 0.0f;
    // Bound only after all constants for this drawing are written.
    ModelShaders::Bind(uiProgram);

    glPushAttrib(GL_ENABLE_BIT | GL_POLYGON_BIT | GL_DEPTH_BUFFER_BIT);
    // The cube is seen from the inside, so its faces must not be culled.
    glDisable(GL_CULL_FACE);
    glDisable(GL_BLEND);
    glDisable(GL_ALPHA_TEST);
    glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
    // The background leaves no depth behind, so whatever is drawn later covers it, however near
    // the cube's faces are.
    glDepthMask(GL_FALSE);
    if (bOrthographic)
    {
        // One quad over the whole view, in the middle of its depth range.
        const OrlMatrix4 matInverse = InverseViewProjection(*pCamera);
        static const float c_afCorners[4][2] = {{-1.0f, -1.0f}, {1.0f, -1.0f}, {1.0f, 1.0f}, {-1.0f, 1.0f}};
        glBegin(GL_QUADS);
        for (const auto& afCorner : c_afCorners)
        {
            // The corners are taken from clip space back to the world because the program applies
            // the view's transform again, which brings them exactly to the edges of the view.
            const OrlVec3 vec = ClipToWorld(matInverse, afCorner[0], afCorner[1], 0.0f);
            glVertex3f(vec.x, vec.y, vec.z);
        }
        glEnd();
    }
    else
    {
        // A cube around the camera between its near and far planes, so that every direction of the view
        // meets one of its faces.
        const float s = (pCamera->m_fNearPlane + pCamera->m_fFarPlane) * 0.25f;
        // Centred on the camera, the cube moves with it. With a near plane of 1 and a far plane of
        // 1000, s is 250.25 and the corners are about 433 away, still within the far plane.
        const OrlVec3 c = pCamera->m_vecPosition;
        // Six faces of four corners each. The entries are only signs, scaled by s and added to the
        // camera's position.
        static const signed char c_aiCorners[24][3] = {
            {-1, -1, -1}, {-1, 1, -1}, {1, 1, -1},   {1, -1, -1}, {-1, -1, 1},  {1, -1, 1},
            {1, 1, 1},    {-1, 1, 1},  {-1, -1, -1}, {-1, -1, 1}, {-1, 1, 1},   {-1, 1, -1},
            {1, -1, -1},  {1, 1, -1},  {1, 1, 1},    {1, -1, 1},  {-1, -1, -1}, {1, -1, -1},
            {1, -1, 1},   {-1, -1, 1}, {-1, 1, -1},  {-1, 1, 1},  {1, 1, 1},    {1, 1, -1}};
        glBegin(GL_QUADS);
        for (const auto& aiCorner : c_aiCorners)
            glVertex3f(c.x + s * aiCorner[0], c.y + s * aiCorner[1], c.z + s * aiCorner[2]);
        glEnd();
    }
    glDepthMask(GL_TRUE);
    glPopAttrib();
    glUseProgram(0);
    // Reset together with dropping the program, as everywhere in these drawing functions; keep the
    // two lines together.
    CShaderConstants::m_iCurrentShaderUniformRegister = 0;

    // The restoring waits until the drawing is done, since the program needs the changed values.
    sLight.Restore();
    sSolid.Restore();
    sMaps.Restore();
    sAmbient.Restore();
    sCamera.Restore();
    // The fourth float of the camera position is set to 1 whatever was saved.
    g_cShaderConstants[c_nCameraPosition + 3] = 1.0f;
}

// Draws the ground as a triangle fan at z = 0 with the model's ground program. It needs both
// ground switches on, and draws nothing if the program cannot be found.
void C3dDisplaySystem::DrawGroundPlane(const OrlCameraDescription* pCamera)
{
    if (!m_bGroundEnabled || !m_bShowGround || m_pModel == nullptr || pCamera == nullptr)
        return;
    const unsigned int uiProgram = m_pModel->GetModelShader(CTreeModel::MODEL_SHADER_GROUND);
    if (ModelShaders::Find(uiProgram) == nullptr)
        return;
    const SGroundDisc sDisc = ComputeGroundDisc(m_cGroundExtents);

    BeginOverlayState(GL_STENCIL_BUFFER_BIT | GL_POLYGON_BIT);
    glDisable(GL_STENCIL_TEST);
    glStencilOp(GL_ZERO, GL_ZERO, GL_ZERO);
    // The rim runs anticlockwise seen from above, so with OpenGL's default culling the disc
    // disappears when seen from below.
    glEnable(GL_CULL_FACE);
    glEnable(GL_POLYGON_OFFSET_FILL);
    // A positive offset moves the disc slightly back in depth, so parts of the model lying at z =
    // 0 do not flicker against it.
    glPolygonOffset(1.0f, 2.0f);

    m_pModel->SetupGlobalShaderVariables(pCamera);
    const SSavedFloats sSolid(c_nSolidBackground, 1);
    const SSavedFloats sMaps(CShaderConstants::c_nMapMatrices, 32);
    // Uses the same background settings as the backdrop, so that the disc can fade into what is
    // drawn behind it.
    SetupBackgroundRendering(pCamera);
    // The disc lies in the world as it is given.
    WriteMatrix(c_nWorld, OrlMatrix4());
    ModelShaders::Bind(uiProgram);

    glBegin(GL_TRIANGLE_FAN);
    // The attribute is 1 at the centre and 0 on the rim, so it falls off evenly across the disc.
    // It must be set before glVertex3f, which takes the current values with it.
    glVertexAttrib4f(4, 1.0f, 1.0f, 0.0f, 0.0f);
    glVertex3f(sDisc.m_fCentreX, sDisc.m_fCentreY, 0.0f);
    glTexCoord2f(0.0f, 0.0f);
    for (int i = 0; i < sDisc.m_nPoints; ++i)
    {
        // Dividing by one less than the number of points puts the last point at a full turn, on
        // top of the first, which closes the fan. With 20 points the step is about 18.9 degrees.
        const float fAngle = static_cast<float>(i) / static_cast<float>(sDisc.m_nPoints - 1) * c_fTwoPi;
        glVertexAttrib4f(4, 0.0f, 0.0f, 0.0f, 0.0f);
        glVertex3f(sDisc.m_fCentreX + sDisc.m_fRadius * std::cos(fAngle),
                   sDisc.m_fCentreY + sDisc.m_fRadius * std::sin(fAngle), 0.0f);
    }
    glEnd();

    glUseProgram(0);
    CShaderConstants::m_iCurrentShaderUniformRegister = 0;
    glPopAttrib();
    sSolid.Restore();
    sMaps.Restore();
}

// Draws the ruler, its ticks, the base line, the reference figure and the height as text, all with
// the fixed pipeline. ShowsHeightIndicator has already made sure that there is a model with valid
// extents.
void C3dDisplaySystem::DrawHeightIndicator()
{
    if (!ShowsHeightIndicator())
        return;
    const OrlBox3 cBox = m_pModel->GetExtents();
    const OrlVec3& vecMax = cBox.m_vecMax;
    const OrlGrid& cGrid = *m_apGrids[ActiveSlot()];
    // The grid spacing sets the distance between ticks and also the tick length and the ruler's
    // gap to the model.
    const float t = static_cast<float>(cGrid.GetSpacing());
    const OrlVec4 vecColor = cGrid.GetGridColor();
    // Without an application the height is 0, and then no figure is drawn.
    const float h = App() != nullptr ? App()->GetManHeight() : 0.0f;
    const bool bSmall = UsesSmallFigure(h, vecMax.z);
    const OrlCameraDescription& cCamera = *m_apCameraDescriptions[m_nDrawViewport];

    BeginOverlayState(GL_LINE_BIT | GL_CURRENT_BIT | GL_DEPTH_BUFFER_BIT | GL_TEXTURE_BIT);
    glDisable(GL_LINE_SMOOTH);
    glUseProgram(0);
    CShaderConstants::m_iCurrentShaderUniformRegister = 0;
    glLineWidth(2.0f);

    // The ruler stands just outside the largest x. With a spacing of 1 the gap is 0.15, or 0.0375
    // beside the small figure.
    const float x = vecMax.x + (bSmall ? 0.5f : 2.0f) * 0.075f * t;
    glColor4f(vecColor.x, vecColor.y, vecColor.z, vecColor.w);
    glBegin(GL_LINES);
    glVertex3f(x, 0.0f, 0.0f);
    glVertex3f(x, 0.0f, vecMax.z);
    // No more ticks than a ruler can show; a step that is not positive draws none.
    if (t > 0.0f && std::isfinite(t) && vecMax.z / t < 10000.0f)
    {
        // Ticks stop below the top: a spacing of 0.5 and a height of 1.8 give ticks at 0.5, 1.0
        // and 1.5. Each is computed from its index, so rounding errors do not add up.
        for (int i = 1; static_cast<float>(i) * t < vecMax.z; ++i)
        {
            const float z = static_cast<float>(i) * t;
            glVertex3f(x, 0.0f, z);
            glVertex3f(x + 0.075f * t, 0.0f, z);
        }
    }
    glEnd();
    // The line width cannot change between glBegin and glEnd, so the thicker base line needs a
    // batch of its own.
    glLineWidth(3.0f);
    glBegin(GL_LINES);
    glVertex3f(0.0f, 0.0f, 0.0f);
    glVertex3f(x, 0.0f, 0.0f);
    glEnd();

    double adWindow[3] = {0.0, 0.0, 0.0};
    // Finds where the ruler's top lands in the window, from the camera's own matrices. If that
    // fails, the label is left out.
    const bool bProjected =
        gluProject(x, 0.0, vecMax.z, cCamera.m_adModelView, cCamera.m_adProjection, cCamera.m_aiViewport,
                   &adWindow[0], &adWindow[1], &adWindow[2]) == GL_TRUE;

    const OrlTexture& cFigure = bSmall ? m_cSquirrelTexture : m_cManTexture;
    if (h > 0.0f && cFigure.IsValid())
    {
        // The picture's quad is a little taller than the figure's height and starts slightly below
        // the ground. A height of 1.8 gives f of about 1.905, from -0.063 up to 1.842, and half of
        // f as the width.
        const float f = h / 0.945f;
        float fAngle = 0.0f;
        // Turns the quad about the vertical so that its width follows the camera's right direction
        // on the ground and it faces the viewer. The factor converts radians to the degrees
        // glRotatef takes: a right vector along y gives 90. Without a horizontal part the angle
        // stays 0.
        if (cCamera.m_vecRight.x != 0.0f || cCamera.m_vecRight.y != 0.0f)
            fAngle = std::atan2(cCamera.m_vecRight.y, cCamera.m_vecRight.x) * 57.295776f;
        glMatrixMode(GL_MODELVIEW);
        glPushMatrix();
        glTranslatef(x, 0.0f, 0.0f);
        glRotatef(fAngle, 0.0f, 0.0f, 1.0f);
        // The quad writes no depth, so its transparent parts do not hide what is drawn behind it
        // later.
        glDepthMask(GL_FALSE);
        glEnable(GL_TEXTURE_2D);
        glActiveTexture(GL_TEXTURE0);
        cFigure.Bind();
        // The figure is multiplied by the current colour, still the grid colour set for the ruler.
        glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
        glBegin(GL_QUADS);
        glTexCoord2f(0.0f, 0.0f);
        glVertex3f(-0.042f * f, 0.0f, -0.033f * f);
        glTexCoord2f(0.0f, 1.0f);
        glVertex3f(-0.042f * f, 0.0f, f - 0.033f * f);
        glTexCoord2f(1.0f, 1.0f);
        glVertex3f(0.5f * f - 0.042f * f, 0.0f, f - 0.033f * f);
        glTexCoord2f(1.0f, 0.0f);
        glVertex3f(0.5f * f - 0.042f * f, 0.0f, -0.033f * f);
        glEnd();
        glDepthMask(GL_TRUE);
        glDisable(GL_TEXTURE_2D);
        glPopMatrix();
    }

    if (bProjected && std::isfinite(adWindow[0]) && std::isfinite(adWindow[1]))
    {
        glMatrixMode(GL_PROJECTION);
        glPushMatrix();
        glLoadIdentity();
        // One unit is one pixel from here on, so the text keeps its size at any distance. The
        // lower limit of 1 avoids an empty range, which OpenGL rejects.
        gluOrtho2D(0.0, static_cast<double>(std::max(1, cCamera.m_aiViewport[2])), 0.0,
                   static_cast<double>(std::max(1, cCamera.m_aiViewport[3])));
        glMatrixMode(GL_MODELVIEW);
        glPushMatrix();
        glLoadIdentity();
        char szHeight[48];
        // Two decimals, so 3.14159 reads 3.14. The buffer holds even the largest float, which has
        // 39 digits before the point.
        std::snprintf(szHeight, sizeof(szHeight), "%4.2f", static_cast<double>(vecMax.z));
        m_cText.SetAlignment(TEXT_ALIGN_BOTTOM_CENTER);
        m_cText.SetSize(12.0f);
        m_cText.PrepareForDrawing(true);
        glColor4f(0.0f, 0.0f, 0.0f, 0.5f);
        // gluProject counts from the window's corner, this projection from the viewport's. A top
        // at x 650 in a viewport that starts at 400 is drawn at 250.
        glTranslatef(static_cast<float>(adWindow[0]) - static_cast<float>(cCamera.m_aiViewport[0]),
                     static_cast<float>(adWindow[1]) - static_cast<float>(cCamera.m_aiViewport[1]), 0.0f);
        m_cText.Draw(szHeight, 0.0f);
        // glPopMatrix acts on the current stack only, so each mode is selected before its pop. The
        // modelview mode is left current.
        glMatrixMode(GL_PROJECTION);
        glPopMatrix();
        glMatrixMode(GL_MODELVIEW);
        glPopMatrix();
    }
    glPopAttrib();
}

// Joins the picked point to the four corners of the ground region at z = 0. Two passes, a wide
// coloured one and a narrower white one, give white lines with a coloured edge.
void C3dDisplaySystem::DrawTargetLines()
{
    const OrlBox3& cRegion = m_cGroundExtents;
    if (!cRegion.IsValid())
        return;
    BeginOverlayState(GL_LINE_BIT | GL_CURRENT_BIT | GL_DEPTH_BUFFER_BIT);
    glEnable(GL_CULL_FACE);
    // The first pass writes no depth; otherwise the white lines, at the same depth, could be
    // rejected by a strict depth test.
    glDepthMask(GL_FALSE);
    glUseProgram(0);
    CShaderConstants::m_iCurrentShaderUniformRegister = 0;
    const OrlVec3& p = m_vecPickPoint;
    const OrlVec3 avecCorners[4] = {OrlVec3(cRegion.m_vecMin.x, cRegion.m_vecMin.y, 0.0f),
                                    OrlVec3(cRegion.m_vecMin.x, cRegion.m_vecMax.y, 0.0f),
                                    OrlVec3(cRegion.m_vecMax.x, cRegion.m_vecMax.y, 0.0f),
                                    OrlVec3(cRegion.m_vecMax.x, cRegion.m_vecMin.y, 0.0f)};
    // Shared by both passes, so they draw exactly the same vertices and differ only in colour,
    // width and depth writing.
    auto lines = [&]()
    {
        glBegin(GL_LINES);
        for (const OrlVec3& vecCorner : avecCorners)
        {
            glVertex3f(p.x, p.y, p.z);
            glVertex3f(vecCorner.x, vecCorner.y, vecCorner.z);
        }
        glEnd();
    };
    const bool bFocus = m_pOwner != nullptr && m_pOwner->GetPendingPickPurpose() == 1;
    // Purpose 1 gives cyan, any other purpose or a missing owner yellow.
    glColor4f(bFocus ? 0.0f : 1.0f, 1.0f, bFocus ? 1.0f : 0.0f, 1.0f);
    glLineWidth(4.0f);
    lines();
    glDepthMask(GL_TRUE);
    glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
    // Two pixels of white over four of colour leave about one coloured pixel on each side.
    glLineWidth(2.0f);
    lines();
    glPopAttrib();
}
