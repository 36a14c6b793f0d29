#include "geometry/CTreeBuffer.h"

#include "geometry/CSkin.h"

#include "tests/support/GlContext.h"
#include "tests/support/GlFramebuffer.h"

#include <gtest/gtest.h>

#include <QOpenGLShaderProgram>

#include <GL/gl.h>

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
        ASSERT_TRUE(m_cGl.IsValid()) << m_cGl.Error();
        m_pFramebuffer = std::make_unique<dvtest::GlFramebuffer>(c_nSize);
        ASSERT_TRUE(m_pFramebuffer->IsComplete());
        m_pFramebuffer->Begin();
        // The background is no pick index.
        glClearColor(1.0f, 1.0f, 1.0f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT);
    }
    void TearDown() override { CTreeBuffer::SetUseVertexBufferObjects(true); }

    dvtest::GlContext m_cGl;
    std::unique_ptr<dvtest::GlFramebuffer> m_pFramebuffer;
};
} // namespace

TEST_F(TreeBufferGl, NodesDrawInTheirPickColoursFromBufferObjectsAndClientArrays)
{
    for (const bool bBufferObjects : {true, false})
    {
        SCOPED_TRACE(bBufferObjects ? "buffer objects" : "client arrays");
        CTreeBuffer::SetUseVertexBufferObjects(bBufferObjects);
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
        CTreeBuffer::SetUseVertexBufferObjects(bBufferObjects);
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
            CTreeBuffer::UnbindVertexBuffer();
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
