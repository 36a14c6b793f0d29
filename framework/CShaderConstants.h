#pragma once
// CShaderConstants: the one block of constants that every GLSL program of the system reads, as an array
// "CB" of 169 four-float registers (register r is floats 4r to 4r + 3). Drawing code writes its values
// into the block (camera, light, material, wind) and binding a program uploads the whole block, so
// switching programs never loses a value. The float positions are the contract between this program and
// its shader files; there is exactly one instance, g_cShaderConstants.
//
// The block also carries the texture-binding operation that all texture-reading drawing code uses.
// Threading: GUI thread only, where the drawing context is current.

#include <cstddef>

class CShaderConstants
{
public:
    // Floats in the block (2712 bytes); only the first c_nUploadedFloats reach a program.
    static constexpr int c_nFloats = 678;
    static constexpr int c_nRegisters = 169;
    static constexpr int c_nUploadedFloats = c_nRegisters * 4;

    // Float positions of the material values that the asset library writes.
    static constexpr int c_nMaterialValues = 139;
    static constexpr int c_nMapMatrices = 178;
    static constexpr int c_nVisibilityLookup = 406;
    static constexpr int c_nAoValues = 407;
    static constexpr int c_nGroundValues = 411;
    static constexpr int c_nFlipBackside = 418;
    // Float positions that the 3D views write: the fog values of the view being drawn (start distance,
    // scale, exponent, 0) and the views' background colour.
    static constexpr int c_nFogValues = 446;
    static constexpr int c_nBackgroundColor = 450;
    // The scene light's environment: 1 while the environment image is bound (0 for the three-colour
    // fallback), its directional tint, specular scale and subsurface scale. The specular scale has a float
    // of its own: 397, beside the tint, is the light's ground weight, which the view writes in the same
    // paint.
    static constexpr int c_nEnvironmentFlag = 395;
    static constexpr int c_nEnvironmentTint = 396;
    static constexpr int c_nEnvironmentSpecular = 379;
    static constexpr int c_nEnvironmentSubsurface = 417;
    // The light's "Shadows:Ground weight", written by the view while shadows are on.
    static constexpr int c_nGroundWeight = 397;

    // The defaults: every float 0, the two 3 x 3 transforms identity and the 25-point disc kernel of
    // the shaders' soft sampling.
    CShaderConstants();

    // Float i of the block; i from 0 to c_nFloats - 1.
    float& operator[](std::size_t i) { return m_afData[i]; }
    float operator[](std::size_t i) const { return m_afData[i]; }
    float* Data() { return m_afData; }
    const float* Data() const { return m_afData; }

    // Uploads the first c_nRegisters registers to the array at m_iCurrentShaderUniformRegister of the
    // bound program. The three matrices that the shaders read in the other order (float positions 0,
    // 32 and 48) are transposed in place for the upload and back afterwards, so the block reads as
    // written. Location -1 changes no program. Needs a current context.
    void Commit();
    // Location of "CB" in the program bound last; set by whoever binds a program.
    static int m_iCurrentShaderUniformRegister;

    // Makes texture unit GL_TEXTURE0 + uiUnit active, binds the texture to its 2D target and, with
    // bSetFilters, sets linear magnification and linear (bNoMipmaps) or linear-between-mipmaps
    // minification; unit 0 is active again afterwards. Needs a current context.
    static void BindTexture(unsigned int uiTexture, unsigned int uiUnit, bool bSetFilters, bool bNoMipmaps);
    // The ground clip of image renders: with bOn, clip plane 0 leaves out what the programs place below
    // the ground (their clip vertex is the point in the world, so the plane is set with no transform);
    // without, the plane is off. Clipping the geometry rather than discarding fragments keeps the
    // programs free of discards, which would cost the early depth test of every frame. Needs a current
    // context.
    static void SetGroundClipPlane(bool bOn);

private:
    float m_afData[c_nFloats];
};

// The block that every program reads.
extern CShaderConstants g_cShaderConstants;
