/*
 * Sets light 0 and the material for an untextured white mesh, and changes the current context's
 * state without restoring it. GL_LIGHTING itself is not touched here.
 */
#include "ui/widgets/PreviewLightingGl.h"

#include <GL/gl.h>

namespace dvpreview
{
void SetWhiteMeshLighting(bool bTwoSided)
{
    glDisable(GL_TEXTURE_2D);
    glEnable(GL_DEPTH_TEST);
    glEnable(GL_LIGHT0);
    // Normals are rescaled to unit length after the model-view transform; otherwise a scaled mesh
    // would be lit too bright or too dark.
    glEnable(GL_NORMALIZE);
    glLightModeli(GL_LIGHT_MODEL_TWO_SIDE, bTwoSided ? GL_TRUE : GL_FALSE);
    const GLfloat afWhite[4] = {1.0f, 1.0f, 1.0f, 1.0f};
    const GLfloat afAmbient[4] = {0.25f, 0.25f, 0.25f, 1.0f};
    const GLfloat afNone[4] = {0.0f, 0.0f, 0.0f, 0.0f};
    const GLfloat afBlack[4] = {0.0f, 0.0f, 0.0f, 1.0f};
    glLightfv(GL_LIGHT0, GL_DIFFUSE, afWhite);
    glLightfv(GL_LIGHT0, GL_AMBIENT, afAmbient);
    glLightfv(GL_LIGHT0, GL_SPECULAR, afNone);
    glMaterialfv(GL_FRONT_AND_BACK, GL_AMBIENT_AND_DIFFUSE, afWhite);
    glMaterialfv(GL_FRONT_AND_BACK, GL_SPECULAR, afBlack);
    glMaterialfv(GL_FRONT_AND_BACK, GL_EMISSION, afBlack);
    glMaterialf(GL_FRONT_AND_BACK, GL_SHININESS, 30.0f);
}
} // namespace dvpreview
