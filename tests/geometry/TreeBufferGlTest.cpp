#include "geometry/CTreeBuffer.h"

#include "geometry/CSkin.h"

#include "tests/support/GlContext.h"
#include "tests/support/GlFramebuffer.h"
#include "tests/support/TestSysApp.h"

#include <gtest/gtest.h>

#include <QOpenGLShaderProgram>

#include <GL/gl.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <string>
#include <vector>

namespace
{
constexpr int c_nSize = 32;

// Two triangles filling the square (x0, y0)..(x1, y1) of the framebuffer's pixel view.
CSkin MakeSquare(float fX0, float fY0, float fX1, float fY1)
{
    CSkin cSkin;
    cSkin.SetNumVertices(4);
    cSkin.GetVertices()[0].m_vecPosition = OrlVec3(fX0, fY0, 0.0f);
    cSkin.GetVertices()[1].m_vecPosition = OrlVec3(fX1, fY0, 0.0f);
    cSkin.GetVertices()[2].m_vecPosition = OrlVec3(fX1, fY1, 0.0f);
    cSkin.GetVertices()[3].m_vecPosition = OrlVec3(fX0, fY1, 0.0f);
    cSkin.SetNumIndices(6);
    const unsigned int auiIndices[6] = {0, 1, 2, 2, 3, 0};
    for (unsigned int i = 0; i < 6; ++i)
    {
        cSkin.GetIndices()[i] = auiIndices[i];
    }
    return cSkin;
}

unsigned int PickAt(const std::vector<unsigned char>& vPixels, int nX, int nY)
{
    return CTreeBuffer::PickIndexOfPixel(&vPixels[static_cast<std::size_t>(nY * c_nSize + nX) * 4]);
}

class TreeBufferGl : public ::testing::Test
{
protected:
    void SetUp() override
    {
        dvtest::SysApp().Clear();
        ASSERT_TRUE(m_cGl.IsValid()) << m_cGl.Error();
        m_pFramebuffer = std::make_unique<dvtest::GlFramebuffer>(c_nSize);
        ASSERT_TRUE(m_pFramebuffer->IsComplete());
        m_pFramebuffer->Begin();
        // The background is no pick index.
        glClearColor(1.0f, 1.0f, 1.0f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT);
    }
    void TearDown() override { dvtest::SysApp().Clear(); }

    dvtest::GlContext m_cGl;
    std::unique_ptr<dvtest::GlFramebuffer> m_pFramebuffer;
};
} // namespace

TEST_F(TreeBufferGl, NodesDrawInTheirPickColoursFromBufferObjectsAndClientArrays)
{
    for (const bool bBufferObjects : {true, false})
    {
        SCOPED_TRACE(bBufferObjects ? "buffer objects" : "client arrays");
        dvtest::SysApp().SetVBOsActive(bBufferObjects);
        glClear(GL_COLOR_BUFFER_BIT);
        CTreeBuffer cBuffer;
        CSkin cLeft = MakeSquare(0, 0, 16, 32);
        CSkin cRight = MakeSquare(16, 0, 24, 32);
        cBuffer.Add(&cLeft, 3, false);
        cBuffer.Add(&cRight, 0x020100, false);
        cBuffer.Finish();
        EXPECT_EQ(cBuffer.IsUploaded(), bBufferObjects);

        cBuffer.DrawIndexed(CTreeBuffer::COLOUR_PICK);
        const std::vector<unsigned char> vPixels = m_pFramebuffer->ReadPixels();
        EXPECT_EQ(PickAt(vPixels, 4, 10), 3u);
        EXPECT_EQ(PickAt(vPixels, 20, 10), 0x020100u);
        EXPECT_EQ(PickAt(vPixels, 28, 10), CTreeBuffer::c_uiNoPickIndex);
    }
}

TEST_F(TreeBufferGl, AnUploadedIndexListDrawsOnlyItsTriangles)
{
    CTreeBuffer cBuffer;
    CSkin cLeft = MakeSquare(0, 0, 16, 32);
    CSkin cRight = MakeSquare(16, 0, 32, 32);
    cBuffer.Add(&cLeft, 1, false);
    const unsigned int uiStart = cBuffer.Add(&cRight, 2, false);
    cBuffer.Finish();

    std::vector<unsigned int> vList;
    cBuffer.AddIndicesInRange(vList, uiStart, cBuffer.NumIndices());
    unsigned int uiName = 0;
    std::string strError;
    ASSERT_TRUE(CTreeBuffer::UploadIndexList(uiName, vList, strError)) << strError;
    ASSERT_NE(uiName, 0u);

    cBuffer.DrawIndexedInRange(uiName, static_cast<unsigned int>(vList.size()), nullptr,
                               CTreeBuffer::COLOUR_PICK);
    const std::vector<unsigned char> vPixels = m_pFramebuffer->ReadPixels();
    EXPECT_EQ(PickAt(vPixels, 4, 10), CTreeBuffer::c_uiNoPickIndex);
    EXPECT_EQ(PickAt(vPixels, 24, 10), 2u);
    CTreeBuffer::FreeBufferObject(uiName);
    EXPECT_EQ(uiName, 0u);
}

// A list whose upload fails keeps no buffer with old or missing content: the name comes back 0 with the
// reason, and the list then draws from memory as it would have from the buffer.
TEST_F(TreeBufferGl, AFailedListUploadDropsTheBufferAndTheListDrawsFromMemory)
{
    CTreeBuffer cBuffer;
    CSkin cLeft = MakeSquare(0, 0, 16, 32);
    CSkin cRight = MakeSquare(16, 0, 32, 32);
    cBuffer.Add(&cLeft, 1, false);
    const unsigned int uiStart = cBuffer.Add(&cRight, 2, false);
    cBuffer.Finish();
    std::vector<unsigned int> vOld;
    cBuffer.AddIndicesInRange(vOld, 0, uiStart);
    std::vector<unsigned int> vList;
    cBuffer.AddIndicesInRange(vList, uiStart, cBuffer.NumIndices());

    struct SCase
    {
        GLenum m_eError;
        const char* m_szReason;
    };
    for (const SCase& sCase : {SCase{GL_OUT_OF_MEMORY, "OpenGL failed to allocate 0.0 MB of video RAM\n"},
                               SCase{GL_INVALID_VALUE, "invalid value\n"}})
    {
        unsigned int uiName = 0;
        std::string strError;
        ASSERT_TRUE(CTreeBuffer::UploadIndexList(uiName, vOld, strError)) << strError;
        EXPECT_FALSE(CTreeBuffer::UploadIndexList(uiName, vList, strError, sCase.m_eError));
        EXPECT_EQ(strError, sCase.m_szReason);
        EXPECT_EQ(uiName, 0u);

        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        cBuffer.DrawIndexedInRange(uiName, static_cast<unsigned int>(vList.size()),
                                   uiName == 0 ? vList.data() : nullptr, CTreeBuffer::COLOUR_PICK);
        const std::vector<unsigned char> vPixels = m_pFramebuffer->ReadPixels();
        EXPECT_EQ(PickAt(vPixels, 4, 10), CTreeBuffer::c_uiNoPickIndex);
        EXPECT_EQ(PickAt(vPixels, 24, 10), 2u);
    }
}

TEST_F(TreeBufferGl, LinesLeaveTheInsideOfATriangleUndrawn)
{
    CTreeBuffer cBuffer;
    CSkin cSquare = MakeSquare(2, 2, 30, 30);
    cBuffer.Add(&cSquare, 0, false);
    cBuffer.Finish();
    cBuffer.DrawAsLines(CTreeBuffer::COLOUR_PICK);
    const std::vector<unsigned char> vPixels = m_pFramebuffer->ReadPixels();
    EXPECT_EQ(PickAt(vPixels, 24, 8), CTreeBuffer::c_uiNoPickIndex);
    GLint anMode[2] = {0, 0};
    glGetIntegerv(GL_POLYGON_MODE, anMode);
    EXPECT_EQ(anMode[0], GL_FILL);
}

// A GLSL program that binds the twelve attribute names shows what each vertex attribute delivers: the
// colour, the pick colour, or texture coordinates, a wind value and the occlusion; the anchor moves the
// position. Drawn from buffer objects and from client arrays, at stride 164.
TEST_F(TreeBufferGl, ShaderAttributesReadEveryWordAtItsOffset)
{
    const char* const szVertex = R"(#version 120
attribute vec4 in_vPosition;
attribute vec4 in_vTexCoords;
attribute vec4 in_vBranchWindGamma;
attribute vec4 in_vAnchor;
attribute vec4 in_vPickIndex;
attribute vec4 in_vColor;
uniform int u_nShow;
varying vec4 v_vColour;
void main()
{
    gl_Position = gl_ModelViewProjectionMatrix * vec4(in_vPosition.xyz + in_vAnchor.xyz, 1.0);
    if (u_nShow == 0)
        v_vColour = in_vColor;
    else if (u_nShow == 1)
        v_vColour = in_vPickIndex;
    else
        v_vColour = vec4(in_vTexCoords.xy, in_vBranchWindGamma.w, in_vPosition.w);
})";
    const char* const szFragment = R"(#version 120
varying vec4 v_vColour;
void main()
{
    gl_FragColor = v_vColour;
})";
    QOpenGLShaderProgram cProgram;
    ASSERT_TRUE(cProgram.addShaderFromSourceCode(QOpenGLShader::Vertex, szVertex))
        << cProgram.log().toStdString();
    ASSERT_TRUE(cProgram.addShaderFromSourceCode(QOpenGLShader::Fragment, szFragment));
    CTreeBuffer::BindVertexAttributes(cProgram.programId());
    ASSERT_TRUE(cProgram.link()) << cProgram.log().toStdString();
    for (int nLocation = 0; nLocation < 12; ++nLocation)
    {
        const int nBound = cProgram.attributeLocation(CTreeBuffer::c_aszAttributeNames[nLocation]);
        EXPECT_TRUE(nBound == -1 || nBound == nLocation) << CTreeBuffer::c_aszAttributeNames[nLocation];
    }

    // The square's vertices sit at the left; the skin's anchor moves them 16 to the right.
    CSkin cSquare = MakeSquare(0, 0, 16, 32);
    cSquare.SetPositionOffset(OrlVec3(16.0f, 0.0f, 0.0f), true);
    for (unsigned int i = 0; i < 4; ++i)
    {
        CSkinVertex& cVertex = cSquare.GetVertices()[i];
        const unsigned char aucColour[4] = {10, 20, 30, 255};
        std::memcpy(cVertex.m_aucColor, aucColour, 4);
        cVertex.m_fU = 0.5f;
        cVertex.m_fV = 0.25f;
        cVertex.m_sWindData.m_afData[11] = 0.75f;
        cSquare.GetExtras()[i].m_vecAmbientOcclusion.w = 1.0f;
    }
    struct SCase
    {
        int m_nShow;
        std::array<int, 4> m_anExpected;
    };
    const SCase asCases[] = {{0, {10, 20, 30, 255}}, {1, {4, 3, 0, 255}}, {2, {128, 64, 191, 255}}};
    for (const bool bBufferObjects : {true, false})
    {
        SCOPED_TRACE(bBufferObjects ? "buffer objects" : "client arrays");
        dvtest::SysApp().SetVBOsActive(bBufferObjects);
        CTreeBuffer cBuffer;
        cBuffer.Add(&cSquare, 0x0304, false);
        cBuffer.Finish();
        for (const SCase& sCase : asCases)
        {
            SCOPED_TRACE(sCase.m_nShow);
            glClear(GL_COLOR_BUFFER_BIT);
            ASSERT_TRUE(cProgram.bind());
            cProgram.setUniformValue("u_nShow", sCase.m_nShow);
            cBuffer.BindVertexBuffer();
            glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(cBuffer.NumIndices()), GL_UNSIGNED_INT,
                           cBuffer.GetIndices().data());
            CTreeBuffer::UnBindVertexBuffer();
            cProgram.release();
            const std::vector<unsigned char> vPixels = m_pFramebuffer->ReadPixels();
            const unsigned char* pInside = &vPixels[static_cast<std::size_t>(10 * c_nSize + 24) * 4];
            for (int k = 0; k < 4; ++k)
            {
                EXPECT_NEAR(pInside[k], sCase.m_anExpected[static_cast<std::size_t>(k)], 1)
                    << "channel " << k;
            }
            // Nothing is drawn where the vertices sit without their anchor.
            EXPECT_EQ(vPixels[static_cast<std::size_t>(10 * c_nSize + 8) * 4 + 3], 255);
            EXPECT_EQ(vPixels[static_cast<std::size_t>(10 * c_nSize + 8) * 4], 255);
        }
    }
}

namespace
{
void SetColour(CSkin& cSkin, unsigned char ucRed, unsigned char ucGreen, unsigned char ucBlue)
{
    for (unsigned int i = 0; i < cSkin.GetNumVertices(); ++i)
    {
        const unsigned char aucColour[4] = {ucRed, ucGreen, ucBlue, 255};
        std::memcpy(cSkin.GetVertices()[i].m_aucColor, aucColour, 4);
    }
}

// Nothing but the background: every pixel white.
bool AllBackground(const std::vector<unsigned char>& vPixels)
{
    return std::all_of(vPixels.begin(), vPixels.end(), [](unsigned char uc) { return uc == 255; });
}
} // namespace

// Whatever the buffer draws from, the picture is the same: copies of triangles and quads in vertex and
// pick colours, the wireframe, a range of indices, a line list and a skin drawn directly.
TEST_F(TreeBufferGl, BufferObjectsAndClientArraysDrawTheSamePixels)
{
    std::vector<unsigned char> avPictures[2];
    for (const bool bBufferObjects : {true, false})
    {
        SCOPED_TRACE(bBufferObjects ? "buffer objects" : "client arrays");
        dvtest::SysApp().SetVBOsActive(bBufferObjects);
        glClear(GL_COLOR_BUFFER_BIT);

        CTreeBuffer cTriangles;
        CSkin cLeft = MakeSquare(1, 1, 9, 15);
        CSkin cRight = MakeSquare(10, 1, 15, 15);
        SetColour(cLeft, 200, 40, 10);
        SetColour(cRight, 10, 90, 250);
        cTriangles.Add(&cLeft, 7, false);
        const unsigned int uiSecond = cTriangles.Add(&cRight, 8, false);
        cTriangles.Finish();
        ASSERT_EQ(cTriangles.IsUploaded(), bBufferObjects);
        cTriangles.DrawIndexed(CTreeBuffer::COLOUR_VERTEX);

        CTreeBuffer cQuads;
        CSkin cQuad = MakeSquare(17, 1, 31, 15);
        cQuad.CopyQuadIndices({0, 1, 2, 3}, true);
        SetColour(cQuad, 30, 220, 60);
        cQuads.Add(&cQuad, 0x123456, false);
        cQuads.Finish();
        cQuads.DrawIndexed(CTreeBuffer::COLOUR_PICK);
        glColor3ub(250, 250, 0);
        cQuads.DrawAsLines();

        // The second square again, through an index list, shifted up by the model view.
        std::vector<unsigned int> vRange;
        cTriangles.AddIndicesInRange(vRange, uiSecond, cTriangles.NumIndices());
        glPushMatrix();
        glTranslatef(0.0f, 16.0f, 0.0f);
        cTriangles.DrawIndexedInRange(0, static_cast<unsigned int>(vRange.size()), vRange.data(),
                                      CTreeBuffer::COLOUR_PICK);
        cTriangles.DrawAsLines(CTreeBuffer::COLOUR_VERTEX);
        glPopMatrix();

        CTreeBuffer cLines;
        CSkin cSegments = MakeSquare(17, 18, 31, 30);
        SetColour(cSegments, 90, 0, 180);
        cLines.Add(&cSegments, 0, false);
        cLines.m_bLineList = true;
        cLines.Finish();
        cLines.DrawIndexed(CTreeBuffer::COLOUR_VERTEX);

        CTreeBuffer cDirect;
        CSkin cOwn = MakeSquare(20, 20, 28, 28);
        SetColour(cOwn, 255, 128, 0);
        cDirect.AddAndUseDirectly(&cOwn, 0u, false);
        cDirect.Finish();
        EXPECT_EQ(cDirect.IsUploaded(), bBufferObjects);
        cDirect.DrawIndexed(CTreeBuffer::COLOUR_VERTEX);

        avPictures[bBufferObjects ? 0 : 1] = m_pFramebuffer->ReadPixels();
    }
    ASSERT_FALSE(AllBackground(avPictures[0]));
    // Spots of each draw, so that a picture that lost some of them fails here as well.
    EXPECT_EQ(PickAt(avPictures[0], 24, 8), 0x123456u);
    EXPECT_EQ(PickAt(avPictures[0], 13, 20), 8u);
    EXPECT_EQ(avPictures[0][static_cast<std::size_t>(4 * c_nSize + 4) * 4], 200);
    EXPECT_TRUE(avPictures[0] == avPictures[1]) << "the client arrays draw another picture";
}

// A line list draws its pairs of indices as lines, and has no wireframe of its own.
TEST_F(TreeBufferGl, ALineListDrawsItsPairsAndNoWireframe)
{
    CTreeBuffer cBuffer;
    // Indices (0, 1, 2, 2, 3, 0) as pairs: the bottom edge, a point that draws nothing, the left edge.
    CSkin cSquare = MakeSquare(4.5f, 4.5f, 28.5f, 28.5f);
    cBuffer.Add(&cSquare, 5, false);
    cBuffer.m_bLineList = true;
    cBuffer.Finish();

    cBuffer.DrawAsLines(CTreeBuffer::COLOUR_PICK);
    EXPECT_TRUE(AllBackground(m_pFramebuffer->ReadPixels()));

    cBuffer.DrawIndexed(CTreeBuffer::COLOUR_PICK);
    const std::vector<unsigned char> vPixels = m_pFramebuffer->ReadPixels();
    EXPECT_EQ(PickAt(vPixels, 16, 4), 5u);
    EXPECT_EQ(PickAt(vPixels, 4, 16), 5u);
    // The right edge (1, 2), the top edge (2, 3) and the inside are no pairs.
    EXPECT_EQ(PickAt(vPixels, 28, 16), CTreeBuffer::c_uiNoPickIndex);
    EXPECT_EQ(PickAt(vPixels, 16, 28), CTreeBuffer::c_uiNoPickIndex);
    EXPECT_EQ(PickAt(vPixels, 16, 16), CTreeBuffer::c_uiNoPickIndex);
}

// Smoothing shapes points and lines only: a draw of filled polygons finds it as it left it, and polygons
// drawn as lines keep it, so that their edges come out smoothed (pixels between the line's colour and the
// background).
TEST_F(TreeBufferGl, SmoothingIsKeptAroundFilledDrawsAndForPolygonLines)
{
    CTreeBuffer cBuffer;
    CSkin cSquare = MakeSquare(4.3f, 4.3f, 27.7f, 27.7f);
    cBuffer.Add(&cSquare, 0, false);
    cBuffer.Finish();
    glEnable(GL_POINT_SMOOTH);
    glEnable(GL_LINE_SMOOTH);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glColor4f(0.0f, 0.0f, 0.0f, 1.0f);
    const auto Greys = [](const std::vector<unsigned char>& vPixels)
    {
        int nGreys = 0;
        for (std::size_t i = 0; i + 4 <= vPixels.size(); i += 4)
        {
            nGreys += vPixels[i] > 0 && vPixels[i] < 255 ? 1 : 0;
        }
        return nGreys;
    };
    int anGreys[2] = {0, 0};
    for (const GLenum eMode : {GL_FILL, GL_LINE})
    {
        SCOPED_TRACE(eMode == GL_FILL ? "filled" : "as lines");
        glClear(GL_COLOR_BUFFER_BIT);
        glPolygonMode(GL_FRONT_AND_BACK, eMode);
        cBuffer.DrawIndexed(CTreeBuffer::COLOUR_CURRENT);
        EXPECT_EQ(glIsEnabled(GL_POINT_SMOOTH), GL_TRUE);
        EXPECT_EQ(glIsEnabled(GL_LINE_SMOOTH), GL_TRUE);
        const std::vector<unsigned char> vPixels = m_pFramebuffer->ReadPixels();
        EXPECT_EQ(vPixels[static_cast<std::size_t>(10 * c_nSize + 20) * 4], eMode == GL_FILL ? 0 : 255);
        anGreys[eMode == GL_FILL ? 0 : 1] = Greys(vPixels);
    }
    // Filled, the square's edges are whole pixels; as lines they are smoothed.
    EXPECT_EQ(anGreys[0], 0);
    EXPECT_GT(anGreys[1], 0);
    glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
    glDisable(GL_BLEND);
    glDisable(GL_LINE_SMOOTH);
    glDisable(GL_POINT_SMOOTH);
}

// The wireframe of a quad is its four edges, not the diagonal of two triangles.
TEST_F(TreeBufferGl, AQuadsWireframeIsItsFourEdges)
{
    for (const bool bBufferObjects : {true, false})
    {
        SCOPED_TRACE(bBufferObjects ? "buffer objects" : "client arrays");
        dvtest::SysApp().SetVBOsActive(bBufferObjects);
        glClear(GL_COLOR_BUFFER_BIT);
        CTreeBuffer cBuffer;
        CSkin cQuad = MakeSquare(4.5f, 4.5f, 28.5f, 28.5f);
        cQuad.CopyQuadIndices({0, 1, 2, 3}, true);
        cBuffer.Add(&cQuad, 9, false);
        cBuffer.Finish();
        cBuffer.DrawAsLines(CTreeBuffer::COLOUR_PICK);
        const std::vector<unsigned char> vPixels = m_pFramebuffer->ReadPixels();
        EXPECT_EQ(PickAt(vPixels, 16, 4), 9u);
        EXPECT_EQ(PickAt(vPixels, 28, 16), 9u);
        EXPECT_EQ(PickAt(vPixels, 16, 28), 9u);
        EXPECT_EQ(PickAt(vPixels, 4, 16), 9u);
        EXPECT_EQ(PickAt(vPixels, 16, 16), CTreeBuffer::c_uiNoPickIndex);
        EXPECT_EQ(PickAt(vPixels, 10, 10), CTreeBuffer::c_uiNoPickIndex);
        // Later client-array draws read their indices from memory again.
        GLint nElements = -1;
        glGetIntegerv(GL_ELEMENT_ARRAY_BUFFER_BINDING, &nElements);
        EXPECT_EQ(nElements, 0);
    }
}

// Vertices changed in place reach the picture from buffer objects only after RefreshVB; from memory at
// once, also when buffer objects are turned off after the upload.
TEST_F(TreeBufferGl, InPlaceEditsShowAfterRefreshOrWhenDrawingFromMemory)
{
    CTreeBuffer cBuffer;
    CSkin cSquare = MakeSquare(0, 0, 32, 32);
    SetColour(cSquare, 10, 20, 30);
    cBuffer.AddAndUseDirectly(&cSquare, 0u, false);
    ASSERT_TRUE(cBuffer.FinishVBOs());
    EXPECT_EQ(cBuffer.UploadedIndices(), 6u);
    EXPECT_EQ(cBuffer.UploadedVertexBytes(), 4u * 164u);
    SetColour(cSquare, 200, 100, 50);

    const auto RedAfterDraw = [&]()
    {
        glClear(GL_COLOR_BUFFER_BIT);
        cBuffer.DrawIndexed(CTreeBuffer::COLOUR_VERTEX);
        return static_cast<int>(
            m_pFramebuffer->ReadPixels()[static_cast<std::size_t>(16 * c_nSize + 16) * 4]);
    };
    EXPECT_EQ(RedAfterDraw(), 10);
    cBuffer.RefreshVB();
    EXPECT_EQ(RedAfterDraw(), 200);

    SetColour(cSquare, 77, 0, 0);
    dvtest::SysApp().SetVBOsActive(false);
    EXPECT_EQ(RedAfterDraw(), 77);
    EXPECT_TRUE(dvtest::SysApp().VBOFailures().empty());
}

// A failed upload is told to the application once, with the size that did not fit for out of memory
// and the error's text otherwise; the buffer then draws from memory, and further uploads wait until the
// application has buffer objects in use again.
TEST_F(TreeBufferGl, AFailedUploadIsReportedOnceAndTheNextDrawUsesMemory)
{
    struct SCase
    {
        unsigned int eError;
        std::string strReason;
    };
    // 131072 triangles of 4-byte indices fail first: 1.5 MB.
    const SCase asCases[] = {{GL_OUT_OF_MEMORY, "OpenGL failed to allocate 1.5 MB of video RAM\n"},
                             {GL_INVALID_VALUE, "invalid value\n"}};
    for (const SCase& sCase : asCases)
    {
        SCOPED_TRACE(sCase.strReason);
        dvtest::SysApp().Clear();
        glClear(GL_COLOR_BUFFER_BIT);
        CSkin cMany = MakeSquare(0, 0, 16, 32);
        std::vector<unsigned int> vIndices;
        for (int i = 0; i < 65536; ++i)
        {
            vIndices.insert(vIndices.end(), {0, 1, 2, 2, 3, 0});
        }
        cMany.CopyIndices(vIndices);
        CTreeBuffer cBuffer;
        cBuffer.Add(&cMany, 4, false);
        cBuffer.SetUploadErrorForTest(sCase.eError);
        cBuffer.Finish();
        EXPECT_FALSE(cBuffer.IsUploaded());
        EXPECT_EQ(cBuffer.UploadedIndices(), 0u);
        EXPECT_EQ(dvtest::SysApp().VBOFailures(), std::vector<std::string>{sCase.strReason});
        EXPECT_FALSE(CTreeBuffer::VBOsActive());

        cBuffer.DrawIndexed(CTreeBuffer::COLOUR_PICK);
        EXPECT_EQ(PickAt(m_pFramebuffer->ReadPixels(), 8, 16), 4u);

        // Nothing more is tried, so nothing more is told.
        cBuffer.Finish();
        cBuffer.DrawAsLines();
        cBuffer.RefreshVB();
        EXPECT_EQ(dvtest::SysApp().VBOFailures().size(), 1u);
    }
}

// The previews' own draw calls: the bound vertices and the index pointer fit each other in both modes.
TEST_F(TreeBufferGl, BoundBuffersDrawWithThePreviewsOwnCalls)
{
    for (const bool bBufferObjects : {true, false})
    {
        SCOPED_TRACE(bBufferObjects ? "buffer objects" : "client arrays");
        dvtest::SysApp().SetVBOsActive(bBufferObjects);
        glClear(GL_COLOR_BUFFER_BIT);
        CTreeBuffer cBuffer;
        CSkin cSquare = MakeSquare(0, 0, 16, 32);
        cBuffer.Add(&cSquare, 6, false);
        cBuffer.Finish();
        EXPECT_EQ(cBuffer.IndexPointer() == nullptr, bBufferObjects);

        const char* const szVertex = R"(#version 120
attribute vec4 in_vPosition;
attribute vec4 in_vPickIndex;
varying vec4 v_vColour;
void main()
{
    gl_Position = gl_ModelViewProjectionMatrix * vec4(in_vPosition.xyz, 1.0);
    v_vColour = in_vPickIndex;
})";
        const char* const szFragment = R"(#version 120
varying vec4 v_vColour;
void main()
{
    gl_FragColor = v_vColour;
})";
        QOpenGLShaderProgram cProgram;
        ASSERT_TRUE(cProgram.addShaderFromSourceCode(QOpenGLShader::Vertex, szVertex));
        ASSERT_TRUE(cProgram.addShaderFromSourceCode(QOpenGLShader::Fragment, szFragment));
        CTreeBuffer::BindVertexAttributes(cProgram.programId());
        ASSERT_TRUE(cProgram.link()) << cProgram.log().toStdString();
        ASSERT_TRUE(cProgram.bind());
        ASSERT_TRUE(cBuffer.BindVertexBuffer());
        ASSERT_TRUE(cBuffer.BindIndexBuffer());
        glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(cBuffer.NumIndices()), GL_UNSIGNED_INT,
                       cBuffer.IndexPointer());
        CTreeBuffer::UnBindIndexBuffer();
        CTreeBuffer::UnBindVertexBuffer();
        cProgram.release();
        const std::vector<unsigned char> vPixels = m_pFramebuffer->ReadPixels();
        EXPECT_EQ(PickAt(vPixels, 8, 16), 6u);
        EXPECT_EQ(PickAt(vPixels, 24, 16), CTreeBuffer::c_uiNoPickIndex);
        GLint nElements = -1;
        glGetIntegerv(GL_ELEMENT_ARRAY_BUFFER_BINDING, &nElements);
        EXPECT_EQ(nElements, 0);
    }
}
