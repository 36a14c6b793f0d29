/*
 * Draws two triangles through buffer objects, main memory, immediate mode and fixed-function
 * arrays and holds the results against one reference image, so the drawing paths must agree. Other
 * tests read the GL buffers back to check the packed records byte by byte, or compare the messages
 * gathered by the test application services. A buffer is filled with attributes and vertices,
 * closed by FinishVertices, given indices, closed by FinishIndices and then drawn.
 * GL_GLEXT_PROTOTYPES must be defined before the GL headers, or the buffer and shader functions
 * are not declared.
 */
#define GL_GLEXT_PROTOTYPES
#include "framework/OrlGeometryBuffer.h"
#include "framework/OrlGeometryBufferDef.h"

#include "tests/support/GlReferenceImage.h"
#include "tests/support/GlWindowHost.h"
#include "tests/support/TestSysApp.h"

#include <QImage>

#include <GL/gl.h>
#include <GL/glext.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace
{
// The tests probe pixels of this 64 x 64 window. Column 16 lies near clip x -0.5, inside the left
// triangle, column 48 near 0.5, inside the right one, and column 32 in the gap between them. Row
// 40 lies near y -0.27, where both triangles are about half a unit wide.
constexpr int c_nSide = 64;

// A program that draws generic attribute 0 as the clip-space position and the first three components
// of another attribute (3, the colour, unless told) as the colour.
class CColourProgram
{
public:
    // Returns whether the program linked. The compile results are not asked for separately,
    // because a shader that failed to compile makes the link fail as well.
    bool Build(GLuint uiColourAttribute = 3)
    {
        const char* pszVertex = "#version 120\n"
                                "attribute vec4 aPosition;\n"
                                "attribute vec3 aColour;\n"
                                "varying vec4 vColour;\n"
                                "void main() { gl_Position = aPosition; vColour = vec4(aColour, 1.0); }\n";
        const char* pszFragment = "#version 120\n"
                                  "varying vec4 vColour;\n"
                                  "void main() { gl_FragColor = vColour; }\n";
        const GLuint uiVertex = Compile(GL_VERTEX_SHADER, pszVertex);
        const GLuint uiFragment = Compile(GL_FRAGMENT_SHADER, pszFragment);
        m_uiProgram = glCreateProgram();
        glAttachShader(m_uiProgram, uiVertex);
        glAttachShader(m_uiProgram, uiFragment);
        // Attribute locations take effect at the next link, so both must be bound before
        // glLinkProgram. Without them the linker would choose the numbers itself, and the data the
        // buffers send to fixed attributes might not reach the shader.
        glBindAttribLocation(m_uiProgram, 0, "aPosition");
        glBindAttribLocation(m_uiProgram, uiColourAttribute, "aColour");
        glLinkProgram(m_uiProgram);
        // A shader still attached to a program is only marked for deletion and goes away with the
        // program, so it is right to let go of both here.
        glDeleteShader(uiVertex);
        glDeleteShader(uiFragment);
        GLint nLinked = 0;
        glGetProgramiv(m_uiProgram, GL_LINK_STATUS, &nLinked);
        return nLinked != 0;
    }
    ~CColourProgram()
    {
        // Needs a current GL context, as does each GL call of the class.
        if (m_uiProgram != 0)
            glDeleteProgram(m_uiProgram);
    }
    void Use() const { glUseProgram(m_uiProgram); }

private:
    // Hands the shader back whether or not it compiled; Build learns of a failure from the link.
    static GLuint Compile(GLenum eKind, const char* pszSource)
    {
        const GLuint uiShader = glCreateShader(eKind);
        glShaderSource(uiShader, 1, &pszSource, nullptr);
        glCompileShader(uiShader);
        return uiShader;
    }
    GLuint m_uiProgram = 0;
};

// The application services of a program that draws without shaders, published while they live.
class CFixedFunctionSysApp : public dvtest::TestSysApp
{
public:
    // Remembers the services published before and puts itself in their place; the destructor puts
    // the earlier ones back. Nested objects must therefore end in the reverse order of their
    // creation. Copying is deleted because the copy's destructor would write the shared pointer
    // too.
    CFixedFunctionSysApp() : m_pPrevious(OrlSysApp::m_pOrlSysApp) { OrlSysApp::m_pOrlSysApp = this; }
    ~CFixedFunctionSysApp() override { OrlSysApp::m_pOrlSysApp = m_pPrevious; }
    CFixedFunctionSysApp(const CFixedFunctionSysApp&) = delete;
    CFixedFunctionSysApp& operator=(const CFixedFunctionSysApp&) = delete;

    bool ShadersInUse() override { return false; }

private:
    OrlSysApp* m_pPrevious;
};

// Two triangles: a red one on the left (vertices 0-2), a blue one on the right (3-5).
struct SVertex
{
    // Plain floats, so that a member can be passed to the calls that take a pointer. The tests
    // also pass the colour as a normal or as three texture coordinates, which uses its first three
    // floats.
    float m_afPosition[3];
    float m_afColour[4];
};
// The positions are already in clip space and the shader passes them on untouched, so no matrix
// takes part. The triangles span x from -0.9 to -0.1 and from 0.1 to 0.9, which leaves a black gap
// around 0.
const SVertex c_asTriangles[6] = {
    {{-0.9f, -0.8f, 0.0f}, {1, 0, 0, 1}}, {{-0.1f, -0.8f, 0.0f}, {1, 0, 0, 1}},
    {{-0.5f, 0.8f, 0.0f}, {1, 0, 0, 1}},  {{0.1f, -0.8f, 0.0f}, {0, 0, 1, 1}},
    {{0.9f, -0.8f, 0.0f}, {0, 0, 1, 1}},  {{0.5f, 0.8f, 0.0f}, {0, 0, 1, 1}},
};

// Colour and normal come before the position because a vertex takes the attributes that are
// current when it is added. With the position first, vertex 3 would still be red.
void FillTriangles(OrlImmediateModeBuffer& cBuffer)
{
    for (const SVertex& s : c_asTriangles)
    {
        cBuffer.Color4v(s.m_afColour);
        cBuffer.Normal(0.0f, 0.0f, 1.0f);
        cBuffer.Vertex3v(s.m_afPosition);
    }
}

// The count is cast to the type of the indices, since the calls in these tests give both arguments
// the same type.
void AddIndices(OrlGeometryBuffer& cBuffer, const std::vector<unsigned int>& vIndices)
{
    cBuffer.AddIndices(vIndices.data(), static_cast<unsigned int>(vIndices.size()));
}

// Copies the first nBytes of a GL buffer out. The context must be current and the buffer at least
// that long, or GL raises an error and the vector keeps its zeros. The target is left with no
// buffer bound, not with the one it had before.
std::vector<std::uint8_t> ReadBuffer(GLenum eTarget, GLuint uiBuffer, std::size_t nBytes)
{
    std::vector<std::uint8_t> vBytes(nBytes);
    glBindBuffer(eTarget, uiBuffer);
    glGetBufferSubData(eTarget, 0, static_cast<GLsizeiptr>(nBytes), vBytes.data());
    glBindBuffer(eTarget, 0);
    return vBytes;
}

// Copies the bytes out with memcpy, so the offset needs no alignment and no pointer is cast to
// another type. The caller must keep nOffset + sizeof(T) within the vector.
template <typename T>
T At(const std::vector<std::uint8_t>& vBytes, std::size_t nOffset)
{
    T value;
    std::memcpy(&value, vBytes.data() + nOffset, sizeof(T));
    return value;
}

// The limits leave room for rounding and blending in the drawn colour while still telling red,
// blue and black apart.
bool IsRed(QRgb c)
{
    return qRed(c) > 200 && qGreen(c) < 40 && qBlue(c) < 40;
}
bool IsBlue(QRgb c)
{
    return qBlue(c) > 200 && qRed(c) < 40 && qGreen(c) < 40;
}
bool IsBlack(QRgb c)
{
    return qRed(c) < 40 && qGreen(c) < 40 && qBlue(c) < 40;
}

// Gives each test its own window, GL context and colour program. A failed assertion in SetUp stops
// the test body from running, so the tests can count on a linked program. The recorded application
// state is cleared on both sides of a test, so messages from one are not counted in another.
class GeometryBuffer : public testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_cHost.IsValid()) << m_cHost.Error();
        m_cHost.MakeCurrent();
        dvtest::SysApp().Clear();
        ASSERT_TRUE(m_cProgram.Build());
    }
    void TearDown() override
    {
        m_cHost.MakeCurrent();
        dvtest::SysApp().Clear();
    }

    // Draws the buffer's indices with the colour program; the grab.
    QImage DrawIndexed(const OrlGeometryBuffer& cBuffer, int nFirst = 0, int nCount = -1,
                       bool bProgram = true)
    {
        // The default count of -1 stands for the whole index list. Without bProgram no shader is
        // bound, as the fixed-function path needs. The program is unbound again inside the paint,
        // so it does not stay in force for later GL work.
        return m_cHost.Draw(
            [&]
            {
                if (bProgram)
                    m_cProgram.Use();
                cBuffer.DrawIndexed(PRIMITIVE_TRIANGLES, nFirst, nCount, true, true);
                glUseProgram(0);
            });
    }

    // The window the tests draw in; its context is current for the GL calls outside a paint.
    dvtest::GlWindowHost m_cHost{c_nSide, c_nSide};
    // Declared after the window, so it is destroyed first, while the context its destructor needs
    // still exists.
    CColourProgram m_cProgram;
};
} // namespace

TEST_F(GeometryBuffer, ThreeVerticesAfterRedAndANormalPackThirtyTwoByteRecords)
{
    // The totals are static and shared by all buffers, so the tests compare differences from a
    // starting value and not absolute numbers.
    const std::uint64_t uiVerticesBefore = OrlGeometryBufferDef::m_uiTotalVertexMemory;
    {
        // The inner block ends the buffer's life before the last check, which expects the
        // destructor to take its 96 bytes off the total.
        OrlImmediateModeBuffer cBuffer(200);
        EXPECT_TRUE(cBuffer.Empty());
        cBuffer.Color3(1.0f, 0.0f, 0.0f);
        cBuffer.Normal(0.0f, 0.0f, 1.0f);
        cBuffer.Vertex3(1.0f, 2.0f, 3.0f);
        cBuffer.Vertex3(4.0f, 5.0f, 6.0f);
        cBuffer.Vertex3(7.0f, 8.0f, 9.0f);
        EXPECT_EQ(cBuffer.NumVertices(), 3);
        cBuffer.FinishVertices();
        cBuffer.AddIndex(0u);
        EXPECT_FALSE(cBuffer.Empty());

        const OrlGeometryBufferDef& d = cBuffer.GeometryDef();
        // Three coordinates are stored as four floats with w = 1, which takes 16 bytes. The packed
        // colour adds 4 and the normal 12: 32 bytes a record, 96 for three vertices.
        EXPECT_EQ(cBuffer.VertexSize(), 32);
        EXPECT_EQ(d.m_nPositionCount, 4);
        EXPECT_EQ(d.m_nPositionOffset, 0);
        EXPECT_EQ(d.m_nColorOffset, 16);
        EXPECT_EQ(d.m_nNormalOffset, 20);
        ASSERT_NE(d.m_uiVertexBuffer, 0u);
        EXPECT_EQ(OrlGeometryBufferDef::m_uiTotalVertexMemory, uiVerticesBefore + 96);
        EXPECT_EQ(cBuffer.NumVertices(), 3);
        EXPECT_TRUE(cBuffer.ImmediateDef().m_vPositions.empty()) << "the records live in the vertex buffer";

        const std::vector<std::uint8_t> vBytes = ReadBuffer(GL_ARRAY_BUFFER, d.m_uiVertexBuffer, 96);
        for (int v = 0; v < 3; ++v)
        {
            const std::size_t n = 32 * static_cast<std::size_t>(v);
            EXPECT_EQ(At<float>(vBytes, n), 1.0f + 3.0f * static_cast<float>(v));
            EXPECT_EQ(At<float>(vBytes, n + 8), 3.0f + 3.0f * static_cast<float>(v));
            EXPECT_EQ(At<float>(vBytes, n + 12), 1.0f) << "w";
            // Red is in the low byte and alpha in the high one, so opaque red (1, 0, 0, 1) packs
            // to 0xFF0000FF.
            EXPECT_EQ(At<std::uint32_t>(vBytes, n + 16), 0xFF0000FFu);
            EXPECT_EQ(At<float>(vBytes, n + 20), 0.0f);
            EXPECT_EQ(At<float>(vBytes, n + 28), 1.0f);
        }
    }
    EXPECT_EQ(OrlGeometryBufferDef::m_uiTotalVertexMemory, uiVerticesBefore)
        << "the destroyed buffer's share";
    EXPECT_TRUE(dvtest::SysApp().Messages().empty());
}

TEST_F(GeometryBuffer, AttributesGivenLateOrWidenedKeepOneEntryForEveryVertex)
{
    // A colour first given after two vertices fills them with it; layer 1 widened from two coordinates
    // to three keeps its earlier entries with a third coordinate of 0.
    OrlImmediateModeBuffer cBuffer;
    // Two coordinates now and three at the next call for the same layer: the layer's earlier
    // entries have to grow, or the records would not share one layout.
    cBuffer.TexCoord2(1, 0.25f, 0.5f);
    cBuffer.Vertex3(0.0f, 0.0f, 0.0f);
    cBuffer.Vertex3(1.0f, 0.0f, 0.0f);
    cBuffer.Color3(0.0f, 1.0f, 0.0f);
    cBuffer.TexCoord3(1, 1.0f, 2.0f, 3.0f);
    cBuffer.Vertex3(2.0f, 0.0f, 0.0f);
    cBuffer.FinishVertices();

    const OrlGeometryBufferDef& d = cBuffer.GeometryDef();
    EXPECT_EQ(d.m_anTexCoordCounts[1], 3);
    // Position 16, colour 4, layer 1 12.
    ASSERT_EQ(cBuffer.VertexSize(), 32);
    EXPECT_EQ(d.m_nColorOffset, 16);
    // An offset of -1 marks an attribute that was not given. The record leaves no room for it, so
    // layer 1 follows the colour directly at 16 + 4 = 20.
    EXPECT_EQ(d.m_nNormalOffset, -1);
    EXPECT_EQ(d.m_anTexCoordOffsets[1], 20);
    const std::vector<std::uint8_t> vBytes = ReadBuffer(GL_ARRAY_BUFFER, d.m_uiVertexBuffer, 96);
    const float afExpected[3][3] = {{0.25f, 0.5f, 0.0f}, {0.25f, 0.5f, 0.0f}, {1.0f, 2.0f, 3.0f}};
    for (std::size_t v = 0; v < 3; ++v)
    {
        EXPECT_EQ(At<float>(vBytes, 32 * v), static_cast<float>(v));
        // Opaque green for all three vertices, although the colour came only after the second.
        EXPECT_EQ(At<std::uint32_t>(vBytes, 32 * v + 16), 0xFF00FF00u) << "vertex " << v;
        for (std::size_t c = 0; c < 3; ++c)
            EXPECT_EQ(At<float>(vBytes, 32 * v + 20 + 4 * c), afExpected[v][c]) << "vertex " << v;
    }
}

// Layers just past the end, below 0 and well past the end are tried through three different calls.
// Each warning carries the name of the call that was made, so the texts differ in more than the
// number.
TEST_F(GeometryBuffer, ALayerOutOfRangeWarnsAndChangesNothing)
{
    OrlImmediateModeBuffer cBuffer;
    cBuffer.TexCoord1(8, 1.0f);
    cBuffer.TexCoord4(-1, 1.0f, 2.0f, 3.0f, 4.0f);
    const float afCoords[3] = {1.0f, 2.0f, 3.0f};
    cBuffer.TexCoord3v(12, afCoords);
    cBuffer.Vertex3(0.0f, 0.0f, 0.0f);
    cBuffer.FinishVertices();
    // Only the four position floats are left in the record; a refused layer takes up no space.
    EXPECT_EQ(cBuffer.VertexSize(), 16);
    for (int n = 0; n < OrlGeometryBuffer::c_nTextureLayers; ++n)
    {
        EXPECT_EQ(cBuffer.GeometryDef().m_anTexCoordCounts[n], 0);
        EXPECT_FALSE(cBuffer.ImmediateDef().m_abLayerGiven[n]);
    }
    const std::vector<std::string> vMessages = dvtest::SysApp().Messages();
    ASSERT_EQ(vMessages.size(), 3u);
    EXPECT_EQ(vMessages[0], "<warning> Texture layer 8 passed to TexCoord1 exceeds range of [0,7]\n");
    EXPECT_EQ(vMessages[1], "<warning> Texture layer -1 passed to TexCoord4 exceeds range of [0,7]\n");
    EXPECT_EQ(vMessages[2], "<warning> Texture layer 12 passed to TexCoord3v exceeds range of [0,7]\n");
}

// Here whole arrays are appended, and a position given with three coordinates stays three floats,
// without the w that the immediate buffer adds. The last check also shows that channels round
// down: 0.5 * 255 is 127.5 and is stored as 0x7F.
TEST_F(GeometryBuffer, TightlyPackedArraysPackTheirColoursAndCoordinates)
{
    OrlTightlyPackedBuffer cBuffer;
    const float afPositions[9] = {0, 0, 0, 1, 0, 0, 0, 1, 0};
    const float afColours[8] = {1, 0, 0, 1, 0, 0, 1, 1};
    const float afCoords[6] = {0.5f, 0.25f, 0.75f, 1.0f, 0.0f, 0.125f};
    cBuffer.AppendVertices(3, 3, afPositions);
    cBuffer.AppendColors(2, afColours);
    cBuffer.AppendTexCoords(3, 0, 2, afCoords);
    // Layer 9 does not exist. The call must leave only a warning, and the 24-byte record checked
    // below shows that it added nothing.
    cBuffer.AppendTexCoords(3, 9, 2, afCoords);
    EXPECT_EQ(cBuffer.NumVertices(), 3);
    cBuffer.FinishVertices();
    // Position 12, colour 4, layer 0 8. The third vertex has no colour of its own: it takes the current one.
    ASSERT_EQ(cBuffer.VertexSize(), 24);
    const OrlGeometryBufferDef& d = cBuffer.GeometryDef();
    const std::vector<std::uint8_t> vBytes = ReadBuffer(GL_ARRAY_BUFFER, d.m_uiVertexBuffer, 72);
    EXPECT_EQ(At<std::uint32_t>(vBytes, 12), 0xFF0000FFu);
    // With 24-byte records, vertex v keeps its colour at 24 * v + 12 and its layer 0 pair at 24 *
    // v + 16. Vertex 1 is opaque blue, 0xFFFF0000. Vertex 2 gets opaque black, the current colour
    // of a buffer in which none was set.
    EXPECT_EQ(At<std::uint32_t>(vBytes, 24 + 12), 0xFFFF0000u);
    EXPECT_EQ(At<std::uint32_t>(vBytes, 48 + 12), 0xFF000000u);
    EXPECT_EQ(At<float>(vBytes, 48 + 16), 0.0f);
    EXPECT_EQ(At<float>(vBytes, 48 + 20), 0.125f);
    EXPECT_EQ(At<float>(vBytes, 48 + 4), 1.0f);
    EXPECT_TRUE(dvtest::SysApp().Contains(
        "<warning> Texture layer 9 passed to AppendTexCoords exceeds range of [0,7]\n"));
    // Channels outside 0 to 1 are held to it.
    EXPECT_EQ(OrlImmediateModeBufferDef::PackColor(2.0f, -1.0f, 0.5f, 1.0f), 0xFF7F00FFu);
}

// Uses 70,000 indices so that the values outgrow both 8 and 16 bits. Index 69,999 is stored as 111
// in one byte, as 4,463 in two and whole in four. Narrowing is silent, so whoever picks the index
// size must know the highest index in use.
TEST_F(GeometryBuffer, IndicesAreTruncatedToTheirSizeAndCounted)
{
    struct SCase
    {
        EIndexSize m_eSize;
        int m_nBytes;
    };
    for (const SCase sCase : {SCase{INDEX_SIZE_8, 1}, SCase{INDEX_SIZE_16, 2}, SCase{INDEX_SIZE_32, 4}})
    {
        SCOPED_TRACE(sCase.m_nBytes);
        // Read anew for each size, after the buffer of the previous round has been destroyed.
        const std::uint64_t uiIndicesBefore = OrlGeometryBufferDef::m_uiTotalIndexMemory;
        OrlImmediateModeBuffer cBuffer;
        std::vector<long> vIndices(70000);
        for (std::size_t i = 0; i < vIndices.size(); ++i)
            vIndices[i] = static_cast<long>(i);
        cBuffer.AddIndices(vIndices.data(), static_cast<long>(vIndices.size()));
        cBuffer.FinishIndices(sCase.m_eSize);
        EXPECT_EQ(cBuffer.NumIndices(), 70000);
        const OrlGeometryBufferDef& d = cBuffer.GeometryDef();
        // Once uploaded, the indices exist only in the GL buffer, yet NumIndices still reports
        // them.
        EXPECT_TRUE(d.m_vPendingIndices.empty());
        ASSERT_NE(d.m_uiIndexBuffer, 0u);
        EXPECT_EQ(OrlGeometryBufferDef::m_uiTotalIndexMemory, uiIndicesBefore + 70000u * sCase.m_nBytes);
        const std::vector<std::uint8_t> vBytes = ReadBuffer(
            GL_ELEMENT_ARRAY_BUFFER, d.m_uiIndexBuffer, 70000u * static_cast<std::size_t>(sCase.m_nBytes));
        for (const std::uint32_t uiIndex : {0u, 255u, 256u, 65535u, 65536u, 69999u})
        {
            // Starts at zero because memcpy fills only the low one, two or four bytes, on a
            // little-endian machine; the others must not hold leftovers.
            std::uint32_t uiStored = 0;
            std::memcpy(&uiStored, vBytes.data() + uiIndex * static_cast<std::uint32_t>(sCase.m_nBytes),
                        static_cast<std::size_t>(sCase.m_nBytes));
            // Four bytes need their own case, since shifting a 32-bit value by 32 is undefined.
            // For two bytes the mask is (1 << 16) - 1 = 0xFFFF.
            const std::uint32_t uiMask =
                sCase.m_nBytes == 4 ? 0xFFFFFFFFu : (1u << (8 * sCase.m_nBytes)) - 1u;
            EXPECT_EQ(uiStored, uiIndex & uiMask) << "index " << uiIndex;
        }
        // Clear has to take the buffer's share off the total itself; the destructor has not run
        // yet.
        cBuffer.Clear();
        EXPECT_EQ(OrlGeometryBufferDef::m_uiTotalIndexMemory, uiIndicesBefore);
        EXPECT_TRUE(cBuffer.Empty());
    }
    // A count of 0 or less adds nothing.
    OrlImmediateModeBuffer cBuffer;
    const int anIndices[2] = {1, 2};
    cBuffer.AddIndices(anIndices, 0);
    cBuffer.AddIndices(anIndices, -4);
    EXPECT_TRUE(cBuffer.Empty());
}

// Passes values outside the enumerations, once together and once singly, and compares the exact
// messages. A refused draw must also leave the picture black and the GL client state balanced.
TEST_F(GeometryBuffer, BadPrimitivesAndIndexSizesAreReportedAndDrawNothing)
{
    OrlImmediateModeBuffer cBuffer;
    FillTriangles(cBuffer);
    cBuffer.FinishVertices();
    AddIndices(cBuffer, {0, 1, 2});
    // Before FinishIndices nothing is drawn and nothing said.
    m_cHost.Draw([&] { EXPECT_TRUE(cBuffer.DrawIndexed(PRIMITIVE_TRIANGLES, 0, -1, true, true)); });
    EXPECT_TRUE(dvtest::SysApp().Messages().empty());

    // The value 3 names none of the three sizes, so this call reports an error and no index type
    // is set. The draws that follow then complain about the type as well.
    cBuffer.FinishIndices(static_cast<EIndexSize>(3));
    QImage cGrab = m_cHost.Draw(
        [&]
        {
            m_cProgram.Use();
            cBuffer.DrawIndexed(PRIMITIVE_TRIANGLES, 0, -1, true, true);
            cBuffer.DrawIndexed(static_cast<EPrimitiveType>(9), 0, -1, true, true);
            glUseProgram(0);
        });
    std::vector<std::string> vMessages = dvtest::SysApp().Messages();
    // One message comes from FinishIndices and one from the first draw. The second draw leaves
    // two, the primitive first and then the index type, so one wrong argument does not hide the
    // other.
    ASSERT_EQ(vMessages.size(), 4u);
    EXPECT_EQ(vMessages[0], "<error> Invalid switch/case in CEktGeometryBuffer::FinishIndices()");
    EXPECT_EQ(vMessages[1], "<error> Invalid index type switch/case in CEktGeometryBuffer::DrawIndexed() - "
                            "FinishIndices() not called?\n");
    EXPECT_EQ(vMessages[2], "<error> Invalid primitive switch/case in CEktGeometryBuffer::DrawIndexed()\n");
    EXPECT_EQ(vMessages[3], vMessages[1]);
    // The indices 0 to 2 are the left triangle, so this pixel would be red if either draw had gone
    // through.
    EXPECT_TRUE(IsBlack(cGrab.pixel(16, 40)));

    // A valid size with primitive 9: only the primitive message, nothing drawn.
    dvtest::SysApp().Clear();
    // Empties the buffer so that it can be filled and finished again, this time with a valid index
    // size.
    cBuffer.Clear();
    FillTriangles(cBuffer);
    cBuffer.FinishVertices();
    AddIndices(cBuffer, {0, 1, 2});
    cBuffer.FinishIndices(INDEX_SIZE_16);
    cGrab = m_cHost.Draw(
        [&]
        {
            m_cProgram.Use();
            EXPECT_FALSE(cBuffer.DrawIndexed(static_cast<EPrimitiveType>(9), 0, -1, true, true));
            glUseProgram(0);
        });
    vMessages = dvtest::SysApp().Messages();
    ASSERT_EQ(vMessages.size(), 1u);
    EXPECT_EQ(vMessages[0], "<error> Invalid primitive switch/case in CEktGeometryBuffer::DrawIndexed()\n");
    EXPECT_TRUE(IsBlack(cGrab.pixel(16, 40)));
    // Arrays: a count below 1 draws nothing, primitive 9 is reported.
    dvtest::SysApp().Clear();
    m_cHost.Draw(
        [&]
        {
            EXPECT_TRUE(cBuffer.DrawArrays(PRIMITIVE_TRIANGLES, 0, 0, true, true));
            EXPECT_FALSE(cBuffer.DrawArrays(static_cast<EPrimitiveType>(9), 0, 3, true, true));
        });
    EXPECT_EQ(dvtest::SysApp().Messages(),
              std::vector<std::string>{"<error> Invalid switch/case in CEktGeometryBuffer::DrawArrays()"});
    // The client state pushed by the binding was popped again.
    GLint nDepth = -1;
    // The depth is 0 only when each push had its pop, including on the paths that left early with
    // an error.
    glGetIntegerv(GL_CLIENT_ATTRIB_STACK_DEPTH, &nDepth);
    EXPECT_EQ(nDepth, 0);
}

// One list of triangles is drawn three ways, and each grab is matched against the same reference
// image. The pixel checks come first, so a wrong picture fails with a plain colour before the
// image comparison.
TEST_F(GeometryBuffer, ATriangleListLooksTheSameThroughBufferObjectsAndWithoutThem)
{
    // With buffer objects: finished and drawn from them.
    OrlImmediateModeBuffer cVbo(200);
    FillTriangles(cVbo);
    cVbo.FinishVertices();
    AddIndices(cVbo, {0, 1, 2, 3, 4, 5});
    cVbo.FinishIndices(INDEX_SIZE_16);
    const QImage cWithVbos = DrawIndexed(cVbo);
    ASSERT_FALSE(cWithVbos.isNull()) << m_cHost.Error();
    EXPECT_TRUE(IsRed(cWithVbos.pixel(16, 40)));
    EXPECT_TRUE(IsBlue(cWithVbos.pixel(48, 40)));
    EXPECT_TRUE(IsBlack(cWithVbos.pixel(32, 40)));
    EXPECT_TRUE(dvtest::GlReferenceImage("framework/geometry_buffer_triangles", 2).Matches(cWithVbos));

    // Without: finishing does nothing, and the recorded vertices are drawn through immediate mode. An
    // index past the vertices is skipped.
    dvtest::SysApp().SetVBOsActive(false);
    OrlImmediateModeBuffer cImmediate;
    FillTriangles(cImmediate);
    cImmediate.FinishVertices();
    // The bad indices 99 and 1000000 are dropped one by one, not with their triangle, so the six
    // left still group as 0, 1, 2 and 3, 4, 5. They are dropped while drawing: NumIndices still
    // counts all 8.
    AddIndices(cImmediate, {0, 1, 2, 99, 3, 4, 5, 1000000});
    cImmediate.FinishIndices(INDEX_SIZE_16);
    EXPECT_EQ(cImmediate.GeometryDef().m_uiVertexBuffer, 0u);
    EXPECT_EQ(cImmediate.GeometryDef().m_uiIndexBuffer, 0u);
    EXPECT_EQ(cImmediate.NumIndices(), 8);
    // Six vertices of four floats. Without buffer objects the lists must survive FinishVertices,
    // because immediate mode draws from them.
    EXPECT_EQ(cImmediate.ImmediateDef().m_vPositions.size(), 24u);
    const QImage cWithout = DrawIndexed(cImmediate);
    EXPECT_TRUE(dvtest::GlReferenceImage("framework/geometry_buffer_triangles", 2).Matches(cWithout));

    // The buffer finished with buffer objects, drawn through fixed-function arrays.
    dvtest::SysApp().SetVBOsActive(true);
    // Declared outside the block so that the grab outlives cFixed, whose end puts the usual
    // services back before the comparison.
    QImage cFixedFunction;
    {
        CFixedFunctionSysApp cFixed;
        // No program is bound here, so the colours can only arrive through the fixed-function
        // colour array.
        cFixedFunction = DrawIndexed(cVbo, 0, -1, false);
    }
    EXPECT_TRUE(dvtest::GlReferenceImage("framework/geometry_buffer_triangles", 2).Matches(cFixedFunction));
}

// The normal uses generic attribute 2 and texture layer n uses 8 + n, so layer 7 ends at 15. The
// picture comes out right only if the data arrives at exactly the attribute the program reads.
// Both buffer objects and immediate mode have to keep to these numbers.
TEST_F(GeometryBuffer, TheNormalAndTheLayersReachTheirGenericAttributes)
{
    // The triangles' colours carried as the normal (attribute 2) or as the coordinates of layer 0, 3 or 7
    // (attributes 8, 11, 15), drawn by a program that reads that attribute as the colour.
    struct SCase
    {
        int m_nLayer; // -1: the normal
        GLuint m_uiAttribute;
    };
    for (const SCase sCase : {SCase{-1, 2}, SCase{0, 8}, SCase{3, 11}, SCase{7, 15}})
    {
        SCOPED_TRACE(testing::Message() << "attribute " << sCase.m_uiAttribute);
        CColourProgram cProgram;
        ASSERT_TRUE(cProgram.Build(sCase.m_uiAttribute));
        for (const bool bVbos : {true, false})
        {
            SCOPED_TRACE(bVbos ? "buffer objects" : "immediate mode");
            dvtest::SysApp().SetVBOsActive(bVbos);
            OrlImmediateModeBuffer cBuffer;
            // No colour is set at all, so the triangles cannot turn red and blue through the usual
            // attribute 3.
            for (const SVertex& sVertex : c_asTriangles)
            {
                if (sCase.m_nLayer < 0)
                    cBuffer.Normalv(sVertex.m_afColour);
                else
                    cBuffer.TexCoord3v(sCase.m_nLayer, sVertex.m_afColour);
                cBuffer.Vertex3v(sVertex.m_afPosition);
            }
            cBuffer.FinishVertices();
            AddIndices(cBuffer, {0, 1, 2, 3, 4, 5});
            cBuffer.FinishIndices(INDEX_SIZE_16);
            const QImage cGrab = m_cHost.Draw(
                [&]
                {
                    cProgram.Use();
                    cBuffer.DrawIndexed(PRIMITIVE_TRIANGLES, 0, -1, true, true);
                    glUseProgram(0);
                });
            EXPECT_TRUE(dvtest::GlReferenceImage("framework/geometry_buffer_triangles", 2).Matches(cGrab));
        }
    }
}

// Follows the two bind calls through the stages of a buffer. Binding the vertices needs records
// and at least one index. Binding the indices needs a finished index buffer, except without buffer
// objects, where the list in memory is enough.
TEST_F(GeometryBuffer, NothingIsBoundWithoutIndicesOrRecords)
{
    OrlImmediateModeBuffer cBuffer;
    FillTriangles(cBuffer);
    cBuffer.FinishVertices();
    EXPECT_FALSE(cBuffer.BindVertexBuffer()) << "no indices";
    EXPECT_FALSE(cBuffer.BindIndexBuffer());
    AddIndices(cBuffer, {0, 1, 2});
    EXPECT_FALSE(cBuffer.BindIndexBuffer()) << "no index buffer yet";
    // The indices are still pending at this point; that there are some is enough for the vertices
    // to bind.
    ASSERT_TRUE(cBuffer.BindVertexBuffer());
    // Must follow a successful bind, which pushes client state that this call pops. The bind calls
    // that returned false get no such call, and the depth of 0 checked at the end shows that they
    // pushed nothing.
    OrlGeometryBuffer::UnBindVertexBuffer();
    // Without buffer objects the recorded vertices have no records to bind; the indices need no buffer.
    dvtest::SysApp().SetVBOsActive(false);
    OrlImmediateModeBuffer cMemory;
    FillTriangles(cMemory);
    AddIndices(cMemory, {0, 1, 2});
    EXPECT_FALSE(cMemory.BindVertexBuffer());
    EXPECT_TRUE(cMemory.BindIndexBuffer());
    GLint nDepth = -1;
    glGetIntegerv(GL_CLIENT_ATTRIB_STACK_DEPTH, &nDepth);
    EXPECT_EQ(nDepth, 0);
}

TEST_F(GeometryBuffer, ARangeOfIndicesIsClampedToTheIndicesThereAre)
{
    // First 3 with a count far past the end draws the second triangle only, with and without buffer
    // objects; a first past the end draws nothing.
    for (const bool bVbos : {true, false})
    {
        SCOPED_TRACE(bVbos ? "buffer objects" : "immediate mode");
        dvtest::SysApp().SetVBOsActive(bVbos);
        OrlImmediateModeBuffer cBuffer;
        FillTriangles(cBuffer);
        cBuffer.FinishVertices();
        AddIndices(cBuffer, {0, 1, 2, 3, 4, 5});
        cBuffer.FinishIndices(INDEX_SIZE_32);
        // From index 3 only three are left, so the count of 1,000,000 shrinks to 3 and the right
        // triangle alone is drawn. The left pixel must stay black.
        const QImage cGrab = DrawIndexed(cBuffer, 3, 1000000);
        ASSERT_FALSE(cGrab.isNull()) << m_cHost.Error();
        EXPECT_TRUE(IsBlack(cGrab.pixel(16, 40)));
        EXPECT_TRUE(IsBlue(cGrab.pixel(48, 40)));
        // With six indices, 6 is the first position past the end, so nothing is left to draw.
        const QImage cNothing = DrawIndexed(cBuffer, 6, 3);
        EXPECT_TRUE(IsBlack(cNothing.pixel(48, 40)));
    }
    // Clamping is silent: neither the large count nor the late start leaves a message.
    EXPECT_TRUE(dvtest::SysApp().Messages().empty());
}

TEST_F(GeometryBuffer, AFailedUploadIsReportedAndTheBufferStillDraws)
{
    OrlImmediateModeBuffer cBuffer;
    // Has to be set before FinishVertices, where the upload takes place and the made-up GL error
    // is met.
    cBuffer.GeometryDef().m_eUploadErrorForTest = GL_OUT_OF_MEMORY;
    FillTriangles(cBuffer);
    cBuffer.FinishVertices();
    const std::vector<std::string> vFailures = dvtest::SysApp().VBOFailures();
    ASSERT_EQ(vFailures.size(), 1u);
    // Six records of 32 bytes are 192 bytes, far below a tenth of a megabyte, hence 0.0 MB.
    EXPECT_EQ(vFailures[0], "OpenGL failed to allocate 0.0 MB of video RAM\n");
    // One failed upload turns buffer objects off for the whole application, not just for this
    // buffer. FinishIndices and the draw below therefore take the path without them.
    EXPECT_FALSE(dvtest::SysApp().VBOsActive());
    // The packed records are kept in main memory, and the lists for immediate drawing.
    EXPECT_EQ(cBuffer.GeometryDef().m_vClientVertexData.size(), 6u * 32u);
    AddIndices(cBuffer, {0, 1, 2, 3, 4, 5});
    cBuffer.FinishIndices(INDEX_SIZE_16);
    const QImage cGrab = DrawIndexed(cBuffer);
    EXPECT_TRUE(dvtest::GlReferenceImage("framework/geometry_buffer_triangles", 2).Matches(cGrab));
}

// The caller lays out the records and only describes them to the buffer. Stride first, then
// offsets, then the maximum, because the room is worked out as stride times number of vertices: 16
// * 6 = 96 bytes.
TEST_F(GeometryBuffer, InterleavedRecordsDrawAsTheImmediateOnes)
{
    // The caller's records: position (3 floats), colour (4 bytes), 16 bytes a record.
    struct SRecord
    {
        float m_afPosition[3];
        std::uint32_t m_uiColour;
    };
    std::vector<SRecord> vRecords;
    // Packs the float colours into the four-byte form that the immediate buffer stores, so both
    // kinds of buffer should give the same picture.
    for (const SVertex& s : c_asTriangles)
        vRecords.push_back({{s.m_afPosition[0], s.m_afPosition[1], s.m_afPosition[2]},
                            OrlImmediateModeBufferDef::PackColor(s.m_afColour[0], s.m_afColour[1],
                                                                 s.m_afColour[2], s.m_afColour[3])});
    for (const bool bVbos : {true, false})
    {
        SCOPED_TRACE(bVbos ? "buffer objects" : "main memory");
        dvtest::SysApp().SetVBOsActive(bVbos);
        OrlInterleavedBuffer cBuffer(true);
        cBuffer.SetStride(sizeof(SRecord));
        cBuffer.SetVertexOffset(3, 0);
        cBuffer.SetColorOffset(12);
        cBuffer.SetMaxNumVertices(6);
        EXPECT_EQ(cBuffer.NumVertices(), 6);
        // The first triangle at the start, the second at byte offset 48.
        cBuffer.SetBuffer(vRecords.data(), 3, 0);
        // The last argument counts bytes and not vertices: three records of 16 bytes come before
        // this one, so it is 48.
        cBuffer.SetBuffer(vRecords.data() + 3, 3, 48);
        AddIndices(cBuffer, {0, 1, 2, 3, 4, 5});
        cBuffer.FinishIndices(INDEX_SIZE_8);
        const QImage cArrays = m_cHost.Draw(
            [&]
            {
                m_cProgram.Use();
                EXPECT_TRUE(cBuffer.DrawArrays(PRIMITIVE_TRIANGLES, 0, 6, true, true));
                glUseProgram(0);
            });
        EXPECT_TRUE(dvtest::GlReferenceImage("framework/geometry_buffer_triangles", 2).Matches(cArrays));
        if (bVbos)
        {
            const QImage cIndexed = DrawIndexed(cBuffer);
            EXPECT_TRUE(dvtest::GlReferenceImage("framework/geometry_buffer_triangles", 2).Matches(cIndexed));
        }
        else
        {
            // Without buffer objects the room is a 96-byte copy in main memory, and DrawArrays
            // above has drawn from it.
            EXPECT_EQ(cBuffer.GeometryDef().m_vClientVertexData.size(), 96u);
        }
    }
    EXPECT_TRUE(dvtest::SysApp().Messages().empty());
}

// Makes the wrong calls in a fixed order and compares the whole list of messages at the end, so a
// changed check, text or order shows up there. In between it checks that a refused call left the
// layout as it was.
TEST_F(GeometryBuffer, InterleavedLayoutsAndRecordsOutsideTheRoomAreRefused)
{
    OrlInterleavedBuffer cBuffer;
    const std::vector<std::uint8_t> vData(16 * 10, 7);
    // Before a stride.
    cBuffer.SetMaxNumVertices(8);
    // The two calls made before the stride is set account for the first three messages of the
    // expected list.
    cBuffer.SetBuffer(vData.data(), 1, 0);
    cBuffer.SetStride(16);
    cBuffer.SetVertexOffset(4, 0);
    // Two coordinates are refused and the earlier layout of four at offset 0 stays; the checks
    // below would otherwise see 2 and 8.
    cBuffer.SetVertexOffset(2, 8);
    cBuffer.SetTexCoordOffset(8, 2, 0);
    cBuffer.SetTexCoordOffset(1, 5, 0);
    EXPECT_EQ(cBuffer.GeometryDef().m_nPositionCount, 4);
    EXPECT_EQ(cBuffer.GeometryDef().m_nPositionOffset, 0);
    EXPECT_EQ(cBuffer.GeometryDef().m_anTexCoordCounts[1], 0);
    const std::uint64_t uiVerticesBefore = OrlGeometryBufferDef::m_uiTotalVertexMemory;
    // Eight records of 16 bytes make room for 128 bytes, which is also what the total grows by.
    cBuffer.SetMaxNumVertices(8);
    EXPECT_EQ(OrlGeometryBufferDef::m_uiTotalVertexMemory, uiVerticesBefore + 128);
    // A second maximum replaces the first in the total.
    cBuffer.SetMaxNumVertices(8);
    EXPECT_EQ(OrlGeometryBufferDef::m_uiTotalVertexMemory, uiVerticesBefore + 128);
    // Ten records need 160 bytes and the room has 128.
    cBuffer.SetBuffer(vData.data(), 10, 0);
    cBuffer.SetBuffer(nullptr, 1, 0);
    // Eight records at byte 4 would end 4 bytes past the room, though 8 + 4 / 16 is 8.
    cBuffer.SetBuffer(vData.data(), 8, 4);
    // Ends exactly at the limit, 16 + 7 * 16 = 128, so it is accepted and adds no message.
    cBuffer.SetBuffer(vData.data(), 7, 16);

    const std::vector<std::string> vMessages = dvtest::SysApp().Messages();
    const std::vector<std::string> vExpected = {
        "<error> OrlInterleavedBuffer::SetMaxNumVertices(), vertex size not yet set\n",
        "<error> OrlInterleavedBuffer::SetBuffer() called before vertex size specified\n",
        "<error> OrlInterleavedBuffer::SetBuffer() called before vertex size specified\n",
        "<warning> Vertex coord count must be either 3 or 4\n",
        "<warning> Texture layer 8 passed to SetTexCoordOffset exceeds range of [0,7]\n",
        "<warning> Texture coord count must be in range of [1,4]\n",
        "<error> OrlInterleavedBuffer::SetBuffer() - too many vertices + offset, greater than [8] "
        "specified\n",
        "<error> NULL buffer passed to OrlInterleavedBuffer::SetBuffer()\n",
        "<error> OrlInterleavedBuffer::SetBuffer() - too many vertices + offset, greater than [8] "
        "specified\n",
    };
    EXPECT_EQ(vMessages, vExpected);

    // The same checks hold for the copy in main memory.
    dvtest::SysApp().Clear();
    dvtest::SysApp().SetVBOsActive(false);
    OrlInterleavedBuffer cMemory;
    cMemory.SetStride(16);
    cMemory.SetMaxNumVertices(8);
    ASSERT_EQ(cMemory.GeometryDef().m_vClientVertexData.size(), 128u);
    cMemory.SetBuffer(vData.data(), 8, 4);
    // Fills only the last record, bytes 112 to 127. Byte 111 is still 0, which also shows that the
    // refused call before it copied nothing, not even the part that would have fitted.
    cMemory.SetBuffer(vData.data(), 1, 112);
    EXPECT_EQ(cMemory.GeometryDef().m_vClientVertexData.size(), 128u);
    EXPECT_EQ(cMemory.GeometryDef().m_vClientVertexData[111], 0);
    EXPECT_EQ(cMemory.GeometryDef().m_vClientVertexData[127], 7);
    EXPECT_EQ(dvtest::SysApp().Count("too many vertices + offset"), 1);
    cMemory.Clear();
    EXPECT_EQ(cMemory.NumVertices(), 0);
    EXPECT_TRUE(cMemory.GeometryDef().m_vClientVertexData.empty());
}

// The product is 2^51 bytes, which would come out as 0 in 32 bits and look like a small request.
// The size therefore has to be worked out in 64 bits, and the failure to get that much memory must
// end in a message.
TEST_F(GeometryBuffer, AMaximumNoMemoryCanHoldIsRefusedWithItsMessage)
{
    // 2^31 records of 1 MiB: no room is made, nothing is counted, and records set later are refused.
    for (const bool bVbos : {true, false})
    {
        SCOPED_TRACE(bVbos ? "buffer objects" : "main memory");
        // Cleared in each round, because the messages are compared as a complete list.
        dvtest::SysApp().Clear();
        dvtest::SysApp().SetVBOsActive(bVbos);
        const std::uint64_t uiVerticesBefore = OrlGeometryBufferDef::m_uiTotalVertexMemory;
        OrlInterleavedBuffer cBuffer;
        cBuffer.SetStride(1u << 20);
        cBuffer.SetMaxNumVertices(1u << 31);
        EXPECT_EQ(cBuffer.NumVertices(), 0);
        EXPECT_EQ(OrlGeometryBufferDef::m_uiTotalVertexMemory, uiVerticesBefore);
        EXPECT_EQ(dvtest::SysApp().Messages(),
                  std::vector<std::string>{"<error> OrlInterleavedBuffer::SetMaxNumVertices() - no room for "
                                           "2147483648 vertices of 1048576 bytes\n"});
        // A full record of 1 MiB, so the pointer and the data are valid and only the limit, still
        // 0, can refuse it.
        const std::vector<std::uint8_t> vRecord(1u << 20, 1);
        cBuffer.SetBuffer(vRecord.data(), 1, 0);
        EXPECT_EQ(dvtest::SysApp().Count("too many vertices + offset, greater than [0] specified"), 1);
    }
}

TEST_F(GeometryBuffer, TheMemoryReportShowsBothTotals)
{
    // The report reads the shared static totals, so the test puts known values there and restores
    // the real ones before its first check. Otherwise buffers counted later would work from wrong
    // numbers.
    const std::uint64_t uiVertex = OrlGeometryBufferDef::m_uiTotalVertexMemory;
    const std::uint64_t uiIndex = OrlGeometryBufferDef::m_uiTotalIndexMemory;
    OrlGeometryBufferDef::m_uiTotalVertexMemory = 3u * 1024u * 1024u + 512u * 1024u;
    // Whole-number division gives 104,857 bytes, a little under a tenth of a megabyte, which the
    // report rounds to 0.1.
    OrlGeometryBufferDef::m_uiTotalIndexMemory = 1024u * 1024u / 10u;
    OrlGeometryBufferDef::ReportMemoryUsage("after load");
    OrlGeometryBufferDef::m_uiTotalVertexMemory = uiVertex;
    OrlGeometryBufferDef::m_uiTotalIndexMemory = uiIndex;
    EXPECT_EQ(dvtest::SysApp().Messages(),
              std::vector<std::string>{"after load, total vertex: 3.5 MB, total index: 0.1 MB\n"});

    // Shares past 4 GiB are counted whole, and taken off again.
    {
        OrlImmediateModeBuffer cBuffer;
        // The value is widened before the shift, since 5 << 30 does not fit in 32 bits. A total
        // kept in 32 bits would grow by 1 GiB instead of 5.
        cBuffer.GeometryDef().CountVertexBytes(std::int64_t(5) << 30);
        EXPECT_EQ(OrlGeometryBufferDef::m_uiTotalVertexMemory, uiVertex + (std::uint64_t(5) << 30));
    }
    // The buffer has been destroyed, and its destructor must take off the same full 5 GiB.
    EXPECT_EQ(OrlGeometryBufferDef::m_uiTotalVertexMemory, uiVertex);
}
