/*
 * Checks the float block of CShaderConstants in two ways: by reading its defaults on the CPU, and
 * by uploading it to a live GL context and reading back rendered pixels. Commit sends the block to
 * the location held in a static member, so a test must make a program current and store its "CB"
 * location before calling it. RegisterProgram turns one register into a colour and PaintCentre
 * brings that colour back as bytes. The texture test shares the same fixture and checks bindings,
 * filters and the active unit.
 */
#include "framework/CShaderConstants.h"

#include "tests/support/GlContext.h"
#include "tests/support/GlFramebuffer.h"

#define GL_GLEXT_PROTOTYPES
#include <GL/gl.h>
#include <gtest/gtest.h>

#include <cstddef>
#include <string>
#include <vector>

TEST(ShaderConstantsTest, DefaultsHoldTheIdentityTransformsAndTheDiscKernel)
{
    const CShaderConstants cBlock;
    EXPECT_EQ(sizeof(CShaderConstants), 2712u);
    // The 3 x 3 transforms at bytes 320 and 356.
    for (int i = 0; i < 9; ++i)
    {
        // Float indices are byte offsets divided by 4, so 320 becomes 80 and 356 becomes 89. The
        // nine floats are packed without padding, and i % 4 == 0 picks the diagonal entries 0, 4
        // and 8.
        EXPECT_EQ(cBlock[80 + i], i % 4 == 0 ? 1.0f : 0.0f) << i;
        EXPECT_EQ(cBlock[89 + i], i % 4 == 0 ? 1.0f : 0.0f) << i;
    }
    // The kernel at byte 1912: first and last points, z and w zero; inside the unit disc.
    EXPECT_FLOAT_EQ(cBlock[478], 0.220582902f);
    EXPECT_FLOAT_EQ(cBlock[479], 0.507134676f);
    EXPECT_EQ(cBlock[480], 0.0f);
    // Each point takes four floats, so the last of the 25 starts 24 * 4 = 96 floats after the
    // first.
    EXPECT_FLOAT_EQ(cBlock[478 + 96], -0.634170175f);
    EXPECT_FLOAT_EQ(cBlock[478 + 97], -0.747004211f);
    for (int i = 0; i < 25; ++i)
    {
        const float x = cBlock[478 + 4 * i];
        const float y = cBlock[479 + 4 * i];
        EXPECT_LT(x * x + y * y, 1.0f) << i;
    }
    // Material values and map matrices start at zero.
    EXPECT_EQ(cBlock[CShaderConstants::c_nMaterialValues], 0.0f);
    EXPECT_EQ(cBlock[CShaderConstants::c_nMapMatrices], 0.0f);
    EXPECT_EQ(cBlock[CShaderConstants::c_nFloats - 1], 0.0f);
}

class ShaderConstantsGl : public testing::Test
{
protected:
    // A fatal failure in SetUp makes gtest skip the test body, so no GL call is made there without
    // a valid context.
    void SetUp() override { ASSERT_TRUE(m_cGl.IsValid()) << m_cGl.Error(); }

    // Returns the 2D texture bound to a unit. The query only sees the active unit, so this
    // switches to it and then leaves unit 0 active, whichever unit was active before.
    static GLint Bound(GLenum eUnit)
    {
        glActiveTexture(eUnit);
        GLint nTexture = 0;
        glGetIntegerv(GL_TEXTURE_BINDING_2D, &nTexture);
        glActiveTexture(GL_TEXTURE0);
        return nTexture;
    }

    // gtest creates a fixture object for each test, so this member is constructed before SetUp and
    // destroyed after the test.
    dvtest::GlContext m_cGl;
};

TEST_F(ShaderConstantsGl, BindTextureBindsToTheUnitAndRestoresUnitZero)
{
    GLuint auiTextures[2] = {0, 0};
    glGenTextures(2, auiTextures);
    // Filters untouched without the flag; linear or linear between mipmaps with it.
    const struct
    {
        bool bSetFilters;
        bool bNoMipmaps;
        GLint nMinFilter;
    } aCases[] = {{false, false, GL_NEAREST_MIPMAP_LINEAR},
                  {true, true, GL_LINEAR},
                  {true, false, GL_LINEAR_MIPMAP_LINEAR}};
    for (const auto& c : aCases)
    {
        // Filters belong to the texture object and outlive each pass, so they are reset here;
        // otherwise the linear filters of one case would still be set in the next.
        glBindTexture(GL_TEXTURE_2D, auiTextures[1]);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST_MIPMAP_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
        // A different texture on unit 0 reveals whether BindTexture disturbs that binding while it
        // works on unit 3.
        glBindTexture(GL_TEXTURE_2D, auiTextures[0]);
        CShaderConstants::BindTexture(auiTextures[1], 3, c.bSetFilters, c.bNoMipmaps);
        // The active unit must be read before Bound is called, since Bound itself selects unit 0
        // and would hide a wrong result.
        GLint nActive = 0;
        glGetIntegerv(GL_ACTIVE_TEXTURE, &nActive);
        EXPECT_EQ(nActive, GL_TEXTURE0);
        EXPECT_EQ(Bound(GL_TEXTURE3), static_cast<GLint>(auiTextures[1]));
        EXPECT_EQ(Bound(GL_TEXTURE0), static_cast<GLint>(auiTextures[0]));
        // Parameter queries go to the texture on the active unit, so unit 3 is selected for them.
        // Unit 0 must be active again before the next pass binds its textures.
        glActiveTexture(GL_TEXTURE3);
        GLint nMin = 0;
        GLint nMag = 0;
        glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, &nMin);
        glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, &nMag);
        glActiveTexture(GL_TEXTURE0);
        EXPECT_EQ(nMin, c.nMinFilter);
        EXPECT_EQ(nMag, c.bSetFilters ? GL_LINEAR : GL_NEAREST);
    }
    glDeleteTextures(2, auiTextures);
}

namespace
{
// A program that paints every fragment with one register of "CB".
GLuint RegisterProgram(int nRegister)
{
    const char* pVertex = "#version 120\nvoid main() { gl_Position = gl_Vertex; }\n";
    // The register index is written into the source as a constant and must lie between 0 and 168.
    // Using CB in the output also keeps the uniform active, so its location can be found.
    const std::string strFragment = "#version 120\nuniform vec4 CB[169];\nvoid main() { gl_FragColor = CB[" +
                                    std::to_string(nRegister) + "]; }\n";
    const char* pFragment = strFragment.c_str();
    const GLuint uiVertex = glCreateShader(GL_VERTEX_SHADER);
    glShaderSource(uiVertex, 1, &pVertex, nullptr);
    glCompileShader(uiVertex);
    const GLuint uiFragment = glCreateShader(GL_FRAGMENT_SHADER);
    glShaderSource(uiFragment, 1, &pFragment, nullptr);
    glCompileShader(uiFragment);
    const GLuint uiProgram = glCreateProgram();
    glAttachShader(uiProgram, uiVertex);
    glAttachShader(uiProgram, uiFragment);
    glLinkProgram(uiProgram);
    GLint nLinked = 0;
    glGetProgramiv(uiProgram, GL_LINK_STATUS, &nLinked);
    // Shaders attached to a program are only marked for deletion here and go away together with
    // the program.
    glDeleteShader(uiVertex);
    glDeleteShader(uiFragment);
    // A shader that failed to compile also ends up here, because the program then cannot link;
    // callers test for 0.
    return nLinked != 0 ? uiProgram : 0;
}

// Draws a quad over the whole framebuffer with the program and reads the centre pixel.
std::vector<unsigned char> PaintCentre(dvtest::GlFramebuffer& cFramebuffer)
{
    cFramebuffer.Begin();
    glBegin(GL_QUADS);
    // The vertex shader passes positions through unchanged, so corners at -1 and 1 cover the whole
    // viewport.
    glVertex2f(-1.0f, -1.0f);
    glVertex2f(1.0f, -1.0f);
    glVertex2f(1.0f, 1.0f);
    glVertex2f(-1.0f, 1.0f);
    glEnd();
    const std::vector<unsigned char> vPixels = cFramebuffer.ReadPixels();
    // Rows are Size() pixels long with 4 bytes per pixel: for size 8 the offset is (4 * 8 + 4) * 4
    // = 144.
    const std::size_t uiCentre =
        (std::size_t(cFramebuffer.Size() / 2) * cFramebuffer.Size() + cFramebuffer.Size() / 2) * 4;
    return std::vector<unsigned char>(vPixels.begin() + static_cast<std::ptrdiff_t>(uiCentre),
                                      vPixels.begin() + static_cast<std::ptrdiff_t>(uiCentre + 4));
}
} // namespace

TEST_F(ShaderConstantsGl, CommitUploadsTheBlockWithThreeMatricesTransposed)
{
    dvtest::GlFramebuffer cFramebuffer(8);
    ASSERT_TRUE(cFramebuffer.IsComplete());
    CShaderConstants cBlock;
    // Distinct values in the transposed matrix at float 0 and the plain one at float 16.
    for (int i = 0; i < 16; ++i)
    {
        // Float i becomes the byte i * 16 in an 8-bit channel. The largest, 15 * 16 = 240, stays
        // below 255, so no value is clamped and all 16 remain distinct.
        cBlock[i] = static_cast<float>(i) * 16.0f / 255.0f;
        cBlock[16 + i] = static_cast<float>(i) * 16.0f / 255.0f;
    }
    // Register 0 shows floats 0, 4, 8 and 12 of the transposed matrix, hence steps of 64. Register
    // 4 shows floats 16 to 19 in their stored order, hence steps of 16.
    const struct
    {
        int nRegister;
        unsigned char aExpected[4];
    } aCases[] = {{0, {0, 64, 128, 192}}, {4, {0, 16, 32, 48}}};
    for (const auto& c : aCases)
    {
        const GLuint uiProgram = RegisterProgram(c.nRegister);
        ASSERT_NE(uiProgram, 0u);
        glUseProgram(uiProgram);
        // The location belongs to this program and is looked up again for each one. The program
        // must already be current, because glUniform calls act on the current program.
        CShaderConstants::m_iCurrentShaderUniformRegister = glGetUniformLocation(uiProgram, "CB");
        ASSERT_GE(CShaderConstants::m_iCurrentShaderUniformRegister, 0);
        cBlock.Commit();
        const std::vector<unsigned char> vPixel = PaintCentre(cFramebuffer);
        for (int k = 0; k < 4; ++k)
            EXPECT_NEAR(vPixel[static_cast<std::size_t>(k)], c.aExpected[k], 1) << c.nRegister << " " << k;
        // A program still in use would only be marked for deletion, so it is released first.
        glUseProgram(0);
        glDeleteProgram(uiProgram);
    }
    // The block reads as written after the upload.
    for (int i = 0; i < 16; ++i)
        EXPECT_EQ(cBlock[i], static_cast<float>(i) * 16.0f / 255.0f) << i;
    // Location -1 changes nothing in the bound program.
    const GLuint uiProgram = RegisterProgram(0);
    glUseProgram(uiProgram);
    CShaderConstants::m_iCurrentShaderUniformRegister = glGetUniformLocation(uiProgram, "CB");
    cBlock.Commit();
    CShaderConstants cOther;
    cOther[0] = 1.0f;
    // GL silently ignores uniform uploads to location -1, so no error is expected either.
    CShaderConstants::m_iCurrentShaderUniformRegister = -1;
    cOther.Commit();
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    // Green is float 4 of the first block, 64 / 255, still in place from the earlier Commit.
    EXPECT_EQ(PaintCentre(cFramebuffer)[1], 64);
    glUseProgram(0);
    glDeleteProgram(uiProgram);
    // The static outlives this test; left at -1, it would turn a later Commit that sets no
    // location into a no-op.
    CShaderConstants::m_iCurrentShaderUniformRegister = 0;
}
