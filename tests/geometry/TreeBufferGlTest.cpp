#include "geometry/CTreeBuffer.h"

#include "geometry/CSkin.h"

#include "tests/support/GlContext.h"
#include "tests/support/GlFramebuffer.h"

#include <gtest/gtest.h>

#include <GL/gl.h>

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
