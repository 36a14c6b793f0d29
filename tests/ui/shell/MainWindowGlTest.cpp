#include "ui/shell/MainWindow.h"

#include "ui/treewindow/CTreeWindow.h"

#include "tests/support/GlContext.h"
#include "tests/support/GlFramebuffer.h"
#include "tests/support/TempDir.h"
#include "tests/support/TestSysApp.h"
#include "tests/support/framework/TgaBytes.h"

#include "framework/OrlTexture.h"

#include "render/display/CShader.h"
#include "render/display/ShaderCache.h"

#include "geometry/CSkin.h"
#include "geometry/CTreeBuffer.h"

#include <QOpenGLContext>

#include <GL/gl.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace
{
class CommandLineGl : public testing::Test
{
protected:
    void TearDown() override { OrlSysApp::m_pOrlSysApp = &dvtest::SysApp(); }
};
} // namespace

TEST_F(CommandLineGl, MakesAnOffscreenContextCurrentAndDrawsIntoAFramebuffer)
{
    MainWindow cWindow(false, true);
    cWindow.NewCommandLineTreeWindow();
    testing::internal::CaptureStdout();
    ASSERT_TRUE(cWindow.MakeOpenGLCurrent());
    QOpenGLContext* pContext = QOpenGLContext::currentContext();
    ASSERT_NE(nullptr, pContext);
    // The context is made once and made current again on every call.
    pContext->doneCurrent();
    EXPECT_EQ(nullptr, QOpenGLContext::currentContext());
    ASSERT_TRUE(cWindow.MakeOpenGLCurrent());
    EXPECT_EQ(pContext, QOpenGLContext::currentContext());
    cWindow.MakeActiveWindowGlContextCurrent();
    EXPECT_EQ(pContext, QOpenGLContext::currentContext());
    EXPECT_EQ("", testing::internal::GetCapturedStdout());

    dvtest::GlFramebuffer cTarget(8);
    ASSERT_TRUE(cTarget.IsComplete());
    cTarget.Begin();
    glColor3f(0.0f, 1.0f, 0.0f);
    glBegin(GL_QUADS);
    glVertex2f(0.0f, 0.0f);
    glVertex2f(4.0f, 0.0f);
    glVertex2f(4.0f, 8.0f);
    glVertex2f(0.0f, 8.0f);
    glEnd();
    const std::vector<unsigned char> vPixels = cTarget.ReadPixels();
    ASSERT_EQ(8u * 8u * 4u, vPixels.size());
    const auto Pixel = [&](int x, int y) { return &vPixels[static_cast<size_t>((y * 8 + x) * 4)]; };
    EXPECT_EQ(255, Pixel(1, 4)[1]);
    EXPECT_EQ(0, Pixel(1, 4)[0]);
    EXPECT_EQ(0, Pixel(6, 4)[1]);
}

// Textures of closed documents leave video memory when their window closes, every texture at shut-down.
TEST_F(CommandLineGl, ClosingADocumentWindowFlushesUnusedTexturesAndShutDownFlushesAll)
{
    dvtest::TempDir cDir;
    const std::string strUnused = cDir.WriteFile("unused.tga", dvtest::SolidTgaBytes(4, 4, 1, 2, 3, 255));
    const std::string strHeld = cDir.WriteFile("held.tga", dvtest::SolidTgaBytes(4, 4, 4, 5, 6, 255));
    OrlTexture cHeld;
    {
        MainWindow cWindow(false, true);
        cWindow.NewCommandLineTreeWindow();
        ASSERT_TRUE(cWindow.MakeOpenGLCurrent());
        OrlTexture::FlushCache(true);
        {
            OrlTexture cUnused;
            ASSERT_TRUE(cUnused.LoadFromFile(strUnused, true));
        }
        ASSERT_TRUE(cHeld.LoadFromFile(strHeld, true));
        ASSERT_EQ(OrlTexture::GetCacheSize(), 2u);
        // Replacing the document window closes the old one.
        cWindow.NewCommandLineTreeWindow();
        EXPECT_EQ(OrlTexture::GetCacheSize(), 1u);
        EXPECT_EQ(OrlTexture::GetReferenceCount(strHeld), 1u);
        EXPECT_EQ(OrlTexture::GetReferenceCount(strUnused), 0u);
    }
    EXPECT_EQ(OrlTexture::GetCacheSize(), 0u);
    // The handle that outlived the window queues its name; a flush in a context of its own empties the
    // queue without touching another test's textures.
    cHeld.Release();
    dvtest::GlContext cGl;
    ASSERT_TRUE(cGl.IsValid()) << cGl.Error();
    OrlTexture::FlushCache(false);
}

// A render buffer's upload that runs out of video memory in a command-line run: the window prints its
// block of nine lines once, the buffer draws from memory, and the run goes on without buffer objects.
TEST_F(CommandLineGl, AnUploadOutOfMemoryPrintsTheFailureBlockOnceAndDrawsFromMemory)
{
    MainWindow cWindow(false, true);
    CTreeWindow* pTree = cWindow.NewCommandLineTreeWindow();
    ASSERT_TRUE(cWindow.MakeOpenGLCurrent());
    dvtest::GlFramebuffer cTarget(8);
    ASSERT_TRUE(cTarget.IsComplete());
    cTarget.Begin();
    ASSERT_TRUE(CTreeBuffer::VBOsActive());

    CSkin cSkin;
    cSkin.SetNumVertices(4);
    cSkin.GetVertices()[0].m_vecPosition = OrlVec3(0.0f, 0.0f, 0.0f);
    cSkin.GetVertices()[1].m_vecPosition = OrlVec3(4.0f, 0.0f, 0.0f);
    cSkin.GetVertices()[2].m_vecPosition = OrlVec3(4.0f, 8.0f, 0.0f);
    cSkin.GetVertices()[3].m_vecPosition = OrlVec3(0.0f, 8.0f, 0.0f);
    // 2^18 quads of 4-byte indices: 4 MB.
    std::vector<unsigned int> vQuads;
    for (int i = 0; i < (1 << 18); ++i)
    {
        vQuads.insert(vQuads.end(), {0, 1, 2, 3});
    }
    cSkin.CopyQuadIndices(vQuads, true);
    CTreeBuffer cBuffer;
    cBuffer.Add(&cSkin, 0x00ff00, false);
    cBuffer.SetUploadErrorForTest(GL_OUT_OF_MEMORY);

    testing::internal::CaptureStdout();
    cBuffer.Finish();
    cBuffer.Finish();
    cBuffer.DrawIndexed(CTreeBuffer::COLOUR_PICK);
    const std::string strOut = testing::internal::GetCapturedStdout();
    EXPECT_EQ("<error>High speed rendering has failed.\n"
              "<error>\n"
              "<error>reason: OpenGL failed to allocate 4.0 MB of video RAM\n\n"
              "<error>\n"
              "<error>The application may be in an unstable state.  Please save your work.\n"
              "<error>Consider using the tree_window setting 'Conserve graphics card memory'\n"
              "<error>on this tree if it is a high polygon model.'\n"
              "<error>\n"
              "<error>Immediate mode rendering will be used for the rest of the session.\n\n",
              strOut);
    EXPECT_FALSE(cWindow.VBOsActive());
    EXPECT_TRUE(pTree->m_bImmediateMode);
    EXPECT_FALSE(cBuffer.IsUploaded());

    const std::vector<unsigned char> vPixels = cTarget.ReadPixels();
    const auto Pixel = [&](int x, int y) { return &vPixels[static_cast<size_t>((y * 8 + x) * 4)]; };
    EXPECT_EQ(255, Pixel(1, 4)[1]);
    EXPECT_EQ(0, Pixel(1, 4)[0]);
    EXPECT_EQ(0, Pixel(6, 4)[1]);
}

// Closing the window keeps the run's shader programs in the program-binary cache file, unless the
// preference is off or its clearing was asked; in every case the programs are released.
TEST_F(CommandLineGl, ClosingWritesOrDeletesTheShaderCache)
{
    struct SCase
    {
        const char* m_pszName;
        bool m_bKeep;
        bool m_bClear;
        bool m_bWritten;
    };
    const SCase aCases[] = {
        {"kept", true, false, true},
        {"preference off", false, false, false},
        {"clearing asked", true, true, false},
    };
    for (const SCase& c : aCases)
    {
        std::string strPath;
        {
            MainWindow cWindow(false, true);
            cWindow.Preferences().m_bCacheShadersToDisk = c.m_bKeep;
            if (c.m_bClear)
                cWindow.RequestShaderCacheClearing();
            ASSERT_TRUE(cWindow.MakeOpenGLCurrent()) << c.m_pszName;
            // Programs that an earlier test of the run left in the process-wide map, or in a cache file that
            // a window of an earlier test wrote where this one looks, are not this run's.
            CShader::FlushCache(false);
            std::filesystem::remove(CShader::CachePath());
            CShader cShader;
            ASSERT_EQ(cShader.Load("_____Standard.fx",
                                   "#define TREE_GEOM_BRANCH\n#define SHADER_RENDER_MODE\n", true),
                      0)
                << c.m_pszName;
            strPath = CShader::CachePath();
        }
        OrlSysApp::m_pOrlSysApp = &dvtest::SysApp();
        EXPECT_EQ(std::filesystem::exists(strPath), c.m_bWritten) << c.m_pszName << ": " << strPath;
        TShaderProgramMap mapFile;
        EXPECT_EQ(ReadShaderCacheFile(strPath, mapFile), c.m_bWritten ? 1u : 0u) << c.m_pszName;
    }
}
