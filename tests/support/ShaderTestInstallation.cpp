/*
 * Builds a throwaway copy of the shader folders, edits files in it, and draws vertices through a
 * program that the caller binds. The edits go through Write, which replaces a whole file, so
 * ReplaceLine and SetPickLine read the text first and hand back a changed copy. The transform,
 * material and light setters write into the global g_cShaderConstants, so their values stay there
 * for later draws until something overwrites them.
 */
#include "tests/support/ShaderTestInstallation.h"

#include "framework/CShaderConstants.h"
#include "tests/support/GlWindowHost.h"

#define GL_GLEXT_PROTOTYPES
#include <GL/gl.h>
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>

namespace fs = std::filesystem;

namespace dvtest
{
ShaderTestInstallation::ShaderTestInstallation(TestSysApp& cApp) : m_cApp(cApp)
{
    fs::create_directories(m_cDir.File("bin"));
    for (const char* pszFolder : {"standard_shaders", "render_modes"})
        fs::copy(std::string(DV_DATA_SOURCE_DIR) + "/" + pszFolder, m_cDir.File(pszFolder),
                 fs::copy_options::recursive);
    m_cApp.SetExePath(m_cDir.File("bin"));
}

ShaderTestInstallation::~ShaderTestInstallation()
{
    // Runs before the member m_cDir is destroyed, so the services stop pointing at bin/ before the
    // folder goes. With an empty path TestSysApp::GetExePath answers from its base class again.
    m_cApp.SetExePath(std::string());
}

void ShaderTestInstallation::Write(const std::string& strName, const std::string& strText) const
{
    std::ofstream(m_cDir.File(strName), std::ios::binary) << strText;
}

void ShaderTestInstallation::ReplaceLine(const std::string& strName, int nLine,
                                         const std::string& strLine) const
{
    std::ifstream cIn(m_cDir.File(strName));
    std::string strText, strRead;
    // Counts lines from 1 and ends each with a newline, even a last line that had none. A number
    // outside the file changes no line.
    for (int i = 1; std::getline(cIn, strRead); ++i)
        strText += (i == nLine ? strLine : strRead) + "\n";
    // Write truncates this same file, so reading has to be over first.
    cIn.close();
    Write(strName, strText);
}

void ShaderTestInstallation::SetPickLine(bool bBroken) const
{
    const std::string strLine = "    gl_FragColor = v_vPickColor;";
    std::ifstream cFile(m_cDir.File("standard_shaders/fs.fx"));
    std::string strRead;
    int nLine = 0;
    // Stops at the first line that matches exactly, with or without the "@", so breaking a broken
    // line or mending a mended one changes nothing. When the fifth line matches, nLine becomes 5
    // and ends the loop.
    for (int n = 1; nLine == 0 && std::getline(cFile, strRead); ++n)
        nLine = strRead == strLine || strRead == "@" + strLine ? n : 0;
    cFile.close();
    // On failure ASSERT_GT returns from this function, so the file is left as it was.
    ASSERT_GT(nLine, 0) << "fs.fx writes no pick colour";
    ReplaceLine("standard_shaders/fs.fx", nLine, bBroken ? "@" + strLine : strLine);
}

void ShaderTestInstallation::Touch(const std::string& strName)
{
    // The offset grows by 5 with each call, to 5, 10, 15 seconds ahead of the clock, so touches in
    // quick succession still get distinct, rising times.
    m_nTouches += 5;
    fs::last_write_time(m_cDir.File(strName),
                        fs::file_time_type::clock::now() + std::chrono::seconds(m_nTouches));
}

QImage DrawThroughProgram(GlWindowHost& cHost, unsigned int uiTexture, unsigned int ePrimitive,
                          const std::vector<SShaderVertex>& vVertices, const std::function<bool()>& fnBind,
                          const std::function<void()>& fnUnBind)
{
    return cHost.Draw(
        [&]
        {
            CShaderConstants::BindTexture(uiTexture, 0, false, true);
            EXPECT_TRUE(fnBind());
            const GLsizei nStride = sizeof(SShaderVertex);
            // The pointers lead into the first vertex and the stride of one SShaderVertex reaches
            // the others, so vVertices must not be empty and must stay unchanged until
            // glDrawArrays has read it.
            const struct
            {
                GLuint uiLocation;
                GLint nSize;
                const float* pfData;
            } aArrays[] = {{0, 3, vVertices[0].m_afPosition},
                           {1, 3, vVertices[0].m_afNormal},
                           {4, 4, vVertices[0].m_afTexCoords},
                           {11, 4, vVertices[0].m_afColour}};
            for (const auto& a : aArrays)
            {
                glEnableVertexAttribArray(a.uiLocation);
                glVertexAttribPointer(a.uiLocation, a.nSize, GL_FLOAT, GL_FALSE, nStride, a.pfData);
            }
            glDrawArrays(static_cast<GLenum>(ePrimitive), 0, GLsizei(vVertices.size()));
            for (const auto& a : aArrays)
                glDisableVertexAttribArray(a.uiLocation);
            fnUnBind();
            EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
        });
}

void SetTestTransform()
{
    // Column-major, with the offset in elements 12 to 14: the corner (-0.9, -0.8) lands at 0.8 *
    // -0.9 + 0.1 = -0.62 and 0.8 * -0.8 - 0.05 = -0.69.
    const float afMatrix[16] = {0.8f, 0, 0, 0, 0, 0.8f, 0, 0, 0, 0, 1, 0, 0.1f, -0.05f, 0, 1};
    for (int i = 0; i < 16; ++i)
        g_cShaderConstants[std::size_t(i)] = afMatrix[i];
}

std::string DataSourceFolder()
{
    return DV_DATA_SOURCE_DIR;
}

void SetWhiteMaterial()
{
    // The colour (floats 140 to 142) and the opacity value (143) of a new material.
    for (std::size_t i = 140; i <= 143; ++i)
        g_cShaderConstants[i] = 1.0f;
}

std::vector<SShaderVertex> LitTriangle()
{
    SetTestTransform();
    SetWhiteMaterial();
    // The light travels down and away; the corners' normals turn from it by different amounts, so the
    // Lambert term shades the vertex colours across the triangle.
    g_cShaderConstants[106] = 0.3f;
    g_cShaderConstants[107] = 0.2f;
    g_cShaderConstants[108] = -0.9f;
    return {{{-0.9f, -0.8f, 0}, {0, 0, 1}, {0, 0, 0, 0}, {1, 0.2f, 0.2f, 1}},
            {{0.8f, -0.7f, 0}, {0.6f, 0, 0.8f}, {1, 0, 0, 0}, {0.2f, 1, 0.2f, 1}},
            {{-0.3f, 0.9f, 0}, {0, -0.8f, 0.6f}, {0, 1, 0, 0}, {0.2f, 0.2f, 1, 1}}};
}
} // namespace dvtest
