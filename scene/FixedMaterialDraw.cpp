/*
 * Sends a material to the current OpenGL context, where it persists for later lit draws; the icon
 * variant only fills in fixed values first.
 */
#include "scene/FixedMaterial.h"

#include <GL/gl.h>

void SetFixedMaterial(const float afAmbient[4], const float afDiffuse[4], const float afSpecular[4],
                      const float afEmission[4], float fShininess)
{
    glMaterialfv(GL_FRONT_AND_BACK, GL_AMBIENT, afAmbient);
    glMaterialfv(GL_FRONT_AND_BACK, GL_DIFFUSE, afDiffuse);
    glMaterialfv(GL_FRONT_AND_BACK, GL_SPECULAR, afSpecular);
    glMaterialfv(GL_FRONT_AND_BACK, GL_EMISSION, afEmission);
    glMaterialf(GL_FRONT_AND_BACK, GL_SHININESS, fShininess);
}

void SetIconMaterial(const float afAmbient[4], const float afDiffuse[4])
{
    const float afSpecular[4] = {0.352f, 0.352f, 0.352f, 1.0f};
    // Sent although black, because an emission left by an earlier material would otherwise stay in
    // effect.
    const float afEmission[4] = {0.0f, 0.0f, 0.0f, 1.0f};
    SetFixedMaterial(afAmbient, afDiffuse, afSpecular, afEmission, 64.0f);
}
