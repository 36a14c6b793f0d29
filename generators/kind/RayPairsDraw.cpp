/*
 * Draws in immediate mode, passing over the list twice because points and lines need separate
 * glBegin blocks.
 */
#include "generators/kind/RayPairsDraw.h"

#include <GL/gl.h>

#include <cstddef>

namespace dvkind
{
namespace
{
void Vertex(const OrlVec3& vec)
{
    glVertex3f(vec.x, vec.y, vec.z);
}
} // namespace

void DrawRayPairs(const std::vector<OrlVec3>& vRays)
{
    glColor4f(1.0f, 0.0f, 0.0f, 1.0f);
    glPointSize(10.0f);
    glBegin(GL_POINTS);
    // Written as i + 1 < size so that an empty list does not wrap below zero.
    for (std::size_t i = 0; i + 1 < vRays.size(); i += 2)
    {
        Vertex(vRays[i]);
    }
    glEnd();
    glBegin(GL_LINES);
    for (std::size_t i = 0; i + 1 < vRays.size(); i += 2)
    {
        Vertex(vRays[i]);
        Vertex(vRays[i + 1]);
    }
    glEnd();
}
} // namespace dvkind
