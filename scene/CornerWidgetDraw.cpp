#include "scene/CornerWidget.h"

#include <GL/gl.h>

void CornerWidgetLighting()
{
    for (GLenum eLight = GL_LIGHT0; eLight < GL_LIGHT7; ++eLight)
        glDisable(eLight);
    const float afWhite[4] = {1.0f, 1.0f, 1.0f, 1.0f};
    const float afOrigin[4] = {0.0f, 0.0f, 0.0f, 1.0f};
    glEnable(GL_LIGHT7);
    glLightfv(GL_LIGHT7, GL_POSITION, afOrigin);
    glLightfv(GL_LIGHT7, GL_DIFFUSE, afWhite);
    glLightfv(GL_LIGHT7, GL_AMBIENT, afWhite);
    glLightfv(GL_LIGHT7, GL_SPECULAR, afWhite);
    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);
    glEnable(GL_DEPTH_TEST);
}
