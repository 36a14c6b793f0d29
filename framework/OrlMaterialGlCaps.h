#pragma once
// What the fixed-function materials (OrlMaterialInterface, OrlMaterial) ask of the current GL context:
// multitexturing, cube maps, edge clamping and the number of fixed-function texture units. Read from the
// version and extension strings of the context each time, so that materials drawn in several contexts
// never use another context's answer. Also the one report of texture layers beyond the units.
//
// Threading: GUI thread, with the drawing context current.

#include <string>

struct SMaterialGlCaps
{
    // Texture units may be selected (OpenGL 1.3, or GL_ARB_multitexture).
    bool m_bMultitexture = false;
    // The cube-map target exists (OpenGL 1.3, or GL_ARB_texture_cube_map).
    bool m_bCubeMap = false;
    // GL_CLAMP_TO_EDGE exists (OpenGL 1.2, or GL_EXT_texture_edge_clamp).
    bool m_bEdgeClamp = false;
    // The context offers OpenGL 1.2.
    bool m_bVersion12 = false;
    // GL_MAX_TEXTURE_UNITS with OpenGL 1.2 (at least 1), else 1.
    unsigned int m_uiTextureUnits = 1;

    // The answers of the current context.
    static SMaterialGlCaps Query();
};

// Whether the space-separated extension list (null: none) names the extension exactly.
bool GlExtensionListHas(const char* szList, const char* szName);

// The layers (rows) that a material applies: all of them up to the unit count. When some are left out and
// the count differs from uiReported, prints once, through the console, which were left out, and keeps the
// count in uiReported (0 again once all fit). szClass names the material class in the message.
unsigned int MaterialLayersToApply(unsigned int uiLayers, unsigned int uiUnits, unsigned int& uiReported,
                                   const char* szClass);

// Leaves the current texture unit as a material found it: no texture bound on the 2D (and cube-map)
// target, both disabled, no coordinate generation and an identity texture matrix; the modelview matrix
// is the current matrix afterwards.
void ResetMaterialTextureUnit(const SMaterialGlCaps& sCaps);
