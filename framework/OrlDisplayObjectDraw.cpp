// The default drawing of a display object that does not draw itself: a cube, the "selected" brackets of
// its extents and a coloured square in 2D, in immediate mode on the current context.
#include "framework/OrlDisplayObject.h"

#include "framework/OrlPrimitives.h"

#include <GL/gl.h>
#include <GL/glext.h>

#include <cstring>

namespace
{
// Whole names only: one extension's name may begin another's.
bool HasExtension(const char* szName)
{
    const char* szList = reinterpret_cast<const char*>(glGetString(GL_EXTENSIONS));
    if (!szList)
    {
        return false;
    }
    const size_t nLength = std::strlen(szName);
    for (const char* szAt = std::strstr(szList, szName); szAt; szAt = std::strstr(szAt + 1, szName))
    {
        const bool bStarts = szAt == szList || szAt[-1] == ' ';
        const bool bEnds = szAt[nLength] == ' ' || szAt[nLength] == '\0';
        if (bStarts && bEnds)
        {
            return true;
        }
    }
    return false;
}

// The six faces of the cube from (-1, -1, -1) to (1, 1, 1), counter-clockwise seen from outside.
constexpr float c_aafCubeCorners[24][3] = {{-1, -1, 1},  {1, -1, 1},   {1, 1, 1},   {-1, 1, 1},   // +z
                                           {1, -1, -1},  {-1, -1, -1}, {-1, 1, -1}, {1, 1, -1},   // -z
                                           {1, -1, 1},   {1, -1, -1},  {1, 1, -1},  {1, 1, 1},    // +x
                                           {-1, -1, -1}, {-1, -1, 1},  {-1, 1, 1},  {-1, 1, -1},  // -x
                                           {-1, 1, 1},   {1, 1, 1},    {1, 1, -1},  {-1, 1, -1},  // +y
                                           {-1, -1, -1}, {1, -1, -1},  {1, -1, 1},  {-1, -1, 1}}; // -y

// Each bracket line is this share of the box along its axis.
constexpr float c_fBracketShare = 0.1f;
} // namespace

void OrlDisplayObject::Draw3D(unsigned int, bool bSkip, const OrlCameraDescription*, bool)
{
    if (bSkip)
    {
        return;
    }
    glColor4f(0.2f, 1.0f, 0.5f, 1.0f);
    glBegin(GL_QUADS);
    for (const float* pCorner : c_aafCubeCorners)
    {
        glVertex3fv(pCorner);
    }
    glEnd();
}

void OrlDisplayObject::Draw3DSelected(unsigned int, bool bSkip, const OrlCameraDescription*)
{
    if (bSkip)
    {
        return;
    }
    const OrlBox3& cBox = GetExtents();
    if (!cBox.IsValid())
    {
        return;
    }
    glPushAttrib(GL_ENABLE_BIT | GL_LINE_BIT | GL_CURRENT_BIT);
    glDisable(GL_LIGHTING);
    glDisable(GL_TEXTURE_2D);
    glDisable(GL_FOG);
    // Asked only where the driver has them: disabling an unknown capability raises a GL error.
    if (HasExtension("GL_ARB_vertex_program"))
    {
        glDisable(GL_VERTEX_PROGRAM_ARB);
    }
    if (HasExtension("GL_ARB_fragment_program"))
    {
        glDisable(GL_FRAGMENT_PROGRAM_ARB);
    }
    glLineWidth(2.0f);
    glColor4f(1.0f, 1.0f, 0.0f, 1.0f);
    const float afMin[3] = {cBox.m_vecMin.x, cBox.m_vecMin.y, cBox.m_vecMin.z};
    const float afMax[3] = {cBox.m_vecMax.x, cBox.m_vecMax.y, cBox.m_vecMax.z};
    glBegin(GL_LINES);
    for (int nCorner = 0; nCorner < 8; ++nCorner)
    {
        float afCorner[3];
        float afInwards[3];
        for (int i = 0; i < 3; ++i)
        {
            const bool bAtMax = (nCorner >> i) & 1;
            afCorner[i] = bAtMax ? afMax[i] : afMin[i];
            const float fLength = c_fBracketShare * (afMax[i] - afMin[i]);
            afInwards[i] = bAtMax ? -fLength : fLength;
        }
        for (int nAxis = 0; nAxis < 3; ++nAxis)
        {
            float afEnd[3] = {afCorner[0], afCorner[1], afCorner[2]};
            afEnd[nAxis] += afInwards[nAxis];
            glVertex3fv(afCorner);
            glVertex3fv(afEnd);
        }
    }
    glEnd();
    glPopAttrib();
}

void OrlDisplayObject::Draw2D()
{
    glBegin(GL_TRIANGLE_STRIP);
    glColor3f(1.0f, 0.0f, 0.0f);
    glVertex2f(0.0f, 0.0f);
    glColor3f(0.0f, 1.0f, 0.0f);
    glVertex2f(0.0f, 1.0f);
    glColor3f(0.0f, 0.0f, 1.0f);
    glVertex2f(1.0f, 0.0f);
    glColor3f(0.0f, 1.0f, 1.0f);
    glVertex2f(1.0f, 1.0f);
    glEnd();
}
