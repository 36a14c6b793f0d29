/*
 * Fills the shared constant block with its defaults, uploads it to the bound program, and sets
 * texture and clip plane state for drawing code. The constructor only writes memory, so the global
 * block can be built before a context exists. Commit uploads to whichever program is current, so
 * the program must be bound and its location stored first.
 */
#include "framework/CShaderConstants.h"

#define GL_GLEXT_PROTOTYPES
#include <GL/gl.h>

#include <algorithm>
#include <iterator>
#include <utility>

CShaderConstants g_cShaderConstants;
int CShaderConstants::m_iCurrentShaderUniformRegister = 0;

namespace
{
// Float positions of the two 3 x 3 transforms of image rendering and of the disc kernel.
constexpr int c_nFirstTransform = 80;
constexpr int c_nSecondTransform = 89;
constexpr int c_nDiscKernel = 478;
// Float positions of the matrices uploaded transposed.
constexpr int c_anTransposed[3] = {0, 32, 48};

// Swapping only above the diagonal makes this its own inverse: floats 1 and 4 trade places, and a
// second call trades them back.
void Transpose(float* pMatrix)
{
    for (int r = 0; r < 4; ++r)
        for (int c = r + 1; c < 4; ++c)
            std::swap(pMatrix[4 * r + c], pMatrix[4 * c + r]);
}

// Sample offsets inside the unit disc (x, y; z and w stay 0).
const float c_afDiscKernel[25][2] = {
    {0.220582902f, 0.507134676f},   {0.722004175f, 0.459627301f},    {0.442734092f, 0.763049126f},
    {-0.0539484099f, 0.321692586f}, {0.270600706f, 0.107292898f},    {0.05938356f, 0.949689686f},
    {-0.0948752016f, 0.644342482f}, {0.645307779f, 0.151530102f},    {-0.482804388f, 0.396805495f},
    {-0.389108002f, 0.814584196f},  {-0.232336804f, -0.0625534728f}, {-0.773656607f, -0.154341593f},
    {-0.491957396f, 0.0911713466f}, {0.0229236707f, -0.472869307f},  {-0.349480689f, -0.593163371f},
    {-0.461037397f, -0.268781185f}, {-0.838212729f, 0.351250291f},   {-0.807709396f, -0.45657751f},
    {0.154366001f, -0.173007697f},  {0.971588671f, 0.134290606f},    {0.858188212f, -0.326403886f},
    {0.430489898f, -0.67993772f},   {0.531932712f, -0.238138705f},   {0.00985608343f, -0.799642026f},
    {-0.634170175f, -0.747004211f}};
} // namespace

CShaderConstants::CShaderConstants()
{
    std::fill(std::begin(m_afData), std::end(m_afData), 0.0f);
    // Each transform is nine packed floats, so its diagonal is every fourth one: 80, 84, 88 and
    // 89, 93, 97.
    for (const int nStart : {c_nFirstTransform, c_nSecondTransform})
        for (int i = 0; i < 3; ++i)
            m_afData[nStart + 4 * i] = 1.0f;
    for (int i = 0; i < 25; ++i)
    {
        m_afData[c_nDiscKernel + 4 * i] = c_afDiscKernel[i][0];
        m_afData[c_nDiscKernel + 4 * i + 1] = c_afDiscKernel[i][1];
    }
}

void CShaderConstants::Commit()
{
    for (const int nAt : c_anTransposed)
        Transpose(m_afData + nAt);
    glUniform4fv(m_iCurrentShaderUniformRegister, c_nRegisters, m_afData);
    // The upload has copied the values by now; without this second pass the next Commit would send
    // the matrices untransposed.
    for (const int nAt : c_anTransposed)
        Transpose(m_afData + nAt);
}

void CShaderConstants::SetGroundClipPlane(bool bOn)
{
    if (!bOn)
    {
        glDisable(GL_CLIP_PLANE0);
        return;
    }
    GLint nMode = GL_MODELVIEW;
    glGetIntegerv(GL_MATRIX_MODE, &nMode);
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    // glClipPlane transforms the plane by the inverse of the current modelview matrix; identity
    // keeps it as z >= 0.
    glLoadIdentity();
    const GLdouble adAboveGround[4] = {0.0, 0.0, 1.0, 0.0};
    glClipPlane(GL_CLIP_PLANE0, adAboveGround);
    glPopMatrix();
    glMatrixMode(static_cast<GLenum>(nMode));
    glEnable(GL_CLIP_PLANE0);
}

void CShaderConstants::BindTexture(unsigned int uiTexture, unsigned int uiUnit, bool bSetFilters,
                                   bool bNoMipmaps)
{
    glActiveTexture(GL_TEXTURE0 + uiUnit);
    glBindTexture(GL_TEXTURE_2D, uiTexture);
    if (bSetFilters)
    {
        // Filters belong to the texture object, so they persist for later binds that leave
        // bSetFilters off.
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER,
                        bNoMipmaps ? GL_LINEAR : GL_LINEAR_MIPMAP_LINEAR);
    }
    glActiveTexture(GL_TEXTURE0);
}
