#pragma once
// The fixed-function material that the scene's own objects are lit with: the icons, the corner widgets
// and the collision objects.
//
// Threading: GUI thread, with the drawing view's context current (or a display list being compiled).

// Sets the front and back material: the ambient, diffuse, specular and emission colours (RGBA) and the
// shininess.
void SetFixedMaterial(const float afAmbient[4], const float afDiffuse[4], const float afSpecular[4],
                      const float afEmission[4], float fShininess);
// The icons' material: the ambient and diffuse colours given, an opaque grey specular of 0.352, no
// emission and a shininess of 64.
void SetIconMaterial(const float afAmbient[4], const float afDiffuse[4]);
