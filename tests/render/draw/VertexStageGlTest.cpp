// The vertex stage of the standard programs: vertices drawn one at a time as a point through a stage's
// program, with a render mode that writes the moved position (or normal) into a floating-point target,
// are read back with the pixel they landed on. The wind is compared with where the CPU wind of exports
// moves the same compiled vertex (legacy option sets and the effects mode), camera-facing cards with the
// camera's axes, and the photo lens with the focus plane.
#include "render/display/CShader.h"

#include "geometry/CSkin.h"
#include "geometry/CSkinVertex.h"
#include "geometry/CTreeGeometry.h"
#include "geometry/SBranchWindData.h"
#include "scene/CFan.h"
#include "scene/CWindStateMgr.h"
#include "scene/ExportWind.h"
#include "scene/WindLegacy.h"
#include "scene/WindVfx.h"

#include "model/tree/CTreeModel.h"

#include "framework/OrlCameraDescription.h"

#include "framework/CShaderConstants.h"
#include "tests/support/GlStandardProgram.h"
#include "tests/support/GlWindowHost.h"
#include "tests/support/ShaderTestInstallation.h"
#include "tests/support/TestSysApp.h"

#define GL_GLEXT_PROTOTYPES
#include <GL/gl.h>
#include <GL/glext.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstddef>
#include <string>
#include <vector>

namespace
{
using SLegacy = Dravolith::CWindStateMgr::SConfigLegacy;

constexpr int c_nTarget = 64;
// The view spans -c_fExtent to c_fExtent in x and y.
constexpr float c_fExtent = 32.0f;
constexpr int c_nWindFirst = 578;

// A small deterministic generator of values in [fLow, fHigh).
class CValues
{
public:
    explicit CValues(unsigned int uiSeed) : m_uiState(uiSeed) {}
    float Next(float fLow, float fHigh)
    {
        m_uiState = m_uiState * 1664525u + 1013904223u;
        return fLow + (fHigh - fLow) * static_cast<float>(m_uiState >> 8) / 16777216.0f;
    }
    OrlVec3 Direction()
    {
        OrlVec3 v(Next(-1.0f, 1.0f), Next(-1.0f, 1.0f), Next(-1.0f, 1.0f));
        v.Normalize();
        return v;
    }

private:
    unsigned int m_uiState;
};

// The stage kinds whose programs move vertices: the define, the chunk's geometry type and leaf group.
struct SKind
{
    const char* m_szDefine;
    int m_eGeometryType;
    bool m_bLeafGroup2;
};

const SKind c_asKinds[] = {
    {"TREE_GEOM_BRANCH", GEOMETRY_BRANCHES, false},
    {"TREE_GEOM_FROND", GEOMETRY_FRONDS, false},
    {"TREE_GEOM_LEAF1", GEOMETRY_LEAVES, false},
    {"TREE_GEOM_LEAF2", GEOMETRY_LEAVES, true},
    {"TREE_GEOM_FACINGLEAF1", GEOMETRY_CAMERA_FACING_LEAVES, false},
    {"TREE_GEOM_FACINGLEAF2", GEOMETRY_CAMERA_FACING_LEAVES, true},
};

bool IsLeaf(const SKind& sKind)
{
    return sKind.m_eGeometryType == GEOMETRY_LEAVES || sKind.m_eGeometryType == GEOMETRY_CAMERA_FACING_LEAVES;
}

// A legacy option set: the options that are on.
struct SLegacyCase
{
    const char* m_szName;
    std::vector<int> m_vOptions;
};

const SLegacyCase c_asLegacyCases[] = {
    {"global kept shape, simple and directional branches, vertex-normal ripple, tumble and twitch",
     {SLegacy::GLOBAL_WIND, SLegacy::GLOBAL_PRESERVE_SHAPE, SLegacy::BRANCH_1_SIMPLE, SLegacy::BRANCH_1_WHIP,
      SLegacy::BRANCH_1_OSC_COMPLEX, SLegacy::BRANCH_2_DIRECTIONAL, SLegacy::BRANCH_2_TURBULENCE,
      SLegacy::LEAF_RIPPLE_VERTEX_NORMAL_1, SLegacy::LEAF_TUMBLE_1, SLegacy::LEAF_TWITCH_1,
      SLegacy::LEAF_OCCLUSION_1, SLegacy::LEAF_RIPPLE_COMPUTED_2, SLegacy::FROND_RIPPLE_ONE_SIDED}},
    {"global sway, frond-style and simple branches, computed ripple, second group tumbling",
     {SLegacy::GLOBAL_WIND, SLegacy::BRANCH_1_DIRECTIONAL_FROND, SLegacy::BRANCH_1_TURBULENCE,
      SLegacy::BRANCH_1_WHIP, SLegacy::BRANCH_2_SIMPLE, SLegacy::LEAF_RIPPLE_COMPUTED_1,
      SLegacy::LEAF_RIPPLE_VERTEX_NORMAL_2, SLegacy::LEAF_TUMBLE_2, SLegacy::LEAF_TWITCH_2,
      SLegacy::LEAF_OCCLUSION_2, SLegacy::FROND_RIPPLE_TWO_SIDED}},
    {"no options: nothing moves", {}},
};

// The compiler's log of the standard program with the defines, for a failure message.
std::string BuildLog(const std::string& strDefines)
{
    dvtest::GlStandardProgram cProgram;
    cProgram.Build(dvtest::ComposeRenderModeSources("_____Standard.fx", strDefines));
    return cProgram.Log();
}

// Where the CPU puts a vertex, and its normal.
struct SExpected
{
    OrlVec3 m_vecPosition;
    OrlVec3 m_vecNormal;
};

class VertexStageGl : public testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_cHost.IsValid()) << m_cHost.Error();
        m_cHost.MakeCurrent();
        m_cSaved = g_cShaderConstants;
        g_cShaderConstants = CShaderConstants();
        // An orthographic view of the scene with depth over -100 to 100.
        g_cShaderConstants[0] = 1.0f / c_fExtent;
        g_cShaderConstants[5] = 1.0f / c_fExtent;
        g_cShaderConstants[10] = 0.01f;
        g_cShaderConstants[15] = 1.0f;
        // Camera-facing cards keep their own frame, as the CPU wind sees them.
        for (int i = 0; i < 4; ++i)
            g_cShaderConstants[64 + 5 * i] = 1.0f;
        m_cInstall.Write("render_modes/Other/Test_WindPosition.fx",
                         "vec4 RenderModeColor(vec4 vBaseColor, vec3 vNormal)\n{\n"
                         "    return vec4(v_vWorldPosition, 1.0);\n}\n");
        m_cInstall.Write("render_modes/Other/Test_WindNormal.fx",
                         "vec4 RenderModeColor(vec4 vBaseColor, vec3 vNormal)\n{\n"
                         "    return vec4(v_vNormal, 1.0);\n}\n");
        MakeTarget();
    }

    void TearDown() override
    {
        m_cHost.MakeCurrent();
        CShader::UnBind();
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        if (m_uiFramebuffer != 0)
            glDeleteFramebuffers(1, &m_uiFramebuffer);
        if (m_uiTexture != 0)
            glDeleteTextures(1, &m_uiTexture);
        CShader::FlushCache(false);
        g_cShaderConstants = m_cSaved;
        dvtest::SysApp().Clear();
    }

    void MakeTarget()
    {
        glGenTextures(1, &m_uiTexture);
        glBindTexture(GL_TEXTURE_2D, m_uiTexture);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA32F_ARB, c_nTarget, c_nTarget, 0, GL_RGBA, GL_FLOAT, nullptr);
        glBindTexture(GL_TEXTURE_2D, 0);
        glGenFramebuffers(1, &m_uiFramebuffer);
        glBindFramebuffer(GL_FRAMEBUFFER, m_uiFramebuffer);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, m_uiTexture, 0);
        m_bTarget = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
    }

    // The base defines of a model in the mode, with the options on for a legacy mode, and the stage's.
    static std::string Defines(int nMode, const std::vector<int>& vOptions, const char* szGeometry)
    {
        std::string strDefines = "#define NUM_SHADOW_SAMPLES 1\n#define DV_OPENGL 1\n#define DV_WIND_REDAVEV "
                                 "1\n#define DV_WIND_CODE_GPU\n";
        if (nMode <= Dravolith::LEGACY_PALM)
            for (int i = 0; i < SLegacy::OPTION_COUNT; ++i)
            {
                bool bOn = false;
                for (int nOption : vOptions)
                    bOn = bOn || nOption == i;
                strDefines += std::string("#define DV_WIND_LEGACY_") + SLegacy::OptionName(i) +
                              (bOn ? " true\n" : " false\n");
            }
        strDefines += CFan::GetAlgorithmDefine(nMode) + "\n#define TONEMAP_NONE\n";
        return strDefines + "#define " + szGeometry + "\n#define SHADER_RENDER_MODE\n";
    }

    // Draws the vertex alone as a point and reads back the colour of the one pixel it covered; false
    // when no pixel or more than one was written.
    bool DrawPoint(const CShader& cShader, const CSkinVertex& sVertex, float afOut[4], int* pPixel = nullptr)
    {
        glBindFramebuffer(GL_FRAMEBUFFER, m_uiFramebuffer);
        glViewport(0, 0, c_nTarget, c_nTarget);
        glClearColor(0.0f, 0.0f, 0.0f, 0.0f);
        glClear(GL_COLOR_BUFFER_BIT);
        glDisable(GL_DEPTH_TEST);
        glDisable(GL_BLEND);
        glPointSize(1.0f);
        if (!cShader.Bind())
            return false;
        // The tree buffers' layout: locations 0-11 over the 164-byte vertex.
        struct SAttribute
        {
            GLint m_nSize;
            GLenum m_eType;
            std::size_t m_uiOffset;
        };
        const SAttribute asAttributes[12] = {
            {4, GL_FLOAT, 0},   {4, GL_FLOAT, 16},  {4, GL_FLOAT, 32},          {3, GL_FLOAT, 48},
            {4, GL_FLOAT, 60},  {4, GL_FLOAT, 76},  {4, GL_FLOAT, 92},          {4, GL_FLOAT, 108},
            {4, GL_FLOAT, 124}, {4, GL_FLOAT, 140}, {4, GL_UNSIGNED_BYTE, 156}, {4, GL_UNSIGNED_BYTE, 160}};
        const unsigned char* pBase = reinterpret_cast<const unsigned char*>(&sVertex);
        for (GLuint i = 0; i < 12; ++i)
        {
            glEnableVertexAttribArray(i);
            glVertexAttribPointer(i, asAttributes[i].m_nSize, asAttributes[i].m_eType,
                                  asAttributes[i].m_eType == GL_UNSIGNED_BYTE ? GL_TRUE : GL_FALSE,
                                  static_cast<GLsizei>(sizeof(CSkinVertex)),
                                  pBase + asAttributes[i].m_uiOffset);
        }
        glDrawArrays(GL_POINTS, 0, 1);
        for (GLuint i = 0; i < 12; ++i)
            glDisableVertexAttribArray(i);
        CShader::UnBind();
        std::vector<float> vPixels(4 * c_nTarget * c_nTarget);
        glReadPixels(0, 0, c_nTarget, c_nTarget, GL_RGBA, GL_FLOAT, vPixels.data());
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        int nWritten = 0;
        for (int i = 0; i < c_nTarget * c_nTarget; ++i)
            if (vPixels[4 * i + 3] > 0.5f)
            {
                ++nWritten;
                if (pPixel != nullptr)
                    *pPixel = i;
                for (int k = 0; k < 4; ++k)
                    afOut[k] = vPixels[4 * i + k];
            }
        return nWritten == 1 && glGetError() == GL_NO_ERROR;
    }

    dvtest::GlWindowHost m_cHost{64, 64};
    dvtest::ShaderTestInstallation m_cInstall;
    CShaderConstants m_cSaved;
    GLuint m_uiTexture = 0;
    GLuint m_uiFramebuffer = 0;
    bool m_bTarget = false;
};

// A vertex of the kind with wind values in the ranges the generators give: a legacy record (two levels
// of weight-and-phase with a packed direction) or an effects record (four levels of packed anchor,
// packed direction and weight), and the kind's extras.
CSkinVertex MakeVertex(CValues& cValues, const SKind& sKind, bool bEffects)
{
    CSkinVertex v;
    CSkinVertex::SetDefaultValues(&v);
    v.m_vecPosition = OrlVec3(cValues.Next(-3.0f, 3.0f), cValues.Next(-3.0f, 3.0f), cValues.Next(0.5f, 9.0f));
    v.m_fPositionW = 1.0f;
    v.m_vecNormal = cValues.Direction();
    v.m_vecBinormal = cValues.Direction();
    v.m_vecTangent = cValues.Direction();
    v.m_fU = cValues.Next(0.0f, 1.0f);
    v.m_fV = cValues.Next(0.0f, 1.0f);
    const bool bLeaf = IsLeaf(sKind);
    const bool bFrond = sKind.m_eGeometryType == GEOMETRY_FRONDS;
    v.m_vecAnchor = bLeaf || bFrond
                        ? v.m_vecPosition + OrlVec3(cValues.Next(-0.4f, 0.4f), cValues.Next(-0.4f, 0.4f),
                                                    cValues.Next(-0.4f, 0.4f))
                        : OrlVec3(0.0f, 0.0f, 0.0f);
    float* w = v.m_sWindData.m_afData;
    if (!bEffects)
    {
        for (int k = 0; k < 2; ++k)
        {
            w[2 * k] = std::floor(cValues.Next(50.0f, 900.0f)) + cValues.Next(0.0f, 0.99f);
            w[2 * k + 1] = PackNormalizedFloat(cValues.Direction());
        }
        if (bLeaf)
        {
            v.m_fWindExtraX = cValues.Next(0.2f, 1.0f);
            v.m_fWindExtraY = PackNormalizedFloat(cValues.Direction());
            v.m_fWindExtraZ = PackNormalizedFloat(cValues.Direction());
        }
        else
        {
            v.m_fWindExtraX = PackNormalizedFloat(cValues.Direction());
            v.m_fWindExtraY = cValues.Next(0.0f, 1.0f);
            v.m_fWindExtraZ = cValues.Next(0.2f, 1.0f);
        }
        return v;
    }
    // A chain of four levels up the tree, the vertex's weight falling off along it.
    OrlVec3 vecAnchor(cValues.Next(-0.2f, 0.2f), cValues.Next(-0.2f, 0.2f), cValues.Next(0.2f, 0.5f));
    const float afMaxLength[4] = {8.0f, 4.0f, 2.0f, 1.0f};
    const int nLevels = 1 + static_cast<int>(cValues.Next(0.0f, 3.99f));
    for (int k = 0; k < 4; ++k)
    {
        const OrlVec3 vecDirection = cValues.Direction();
        w[3 * k] = PackArbitraryVector(vecAnchor);
        w[3 * k + 1] = PackNormalizedFloat(vecDirection);
        w[3 * k + 2] = k < nLevels ? cValues.Next(0.1f, 1.0f) * afMaxLength[k] : 0.0f;
        vecAnchor = vecAnchor + OrlVec3(vecDirection.x, vecDirection.y, std::fabs(vecDirection.z)) * 1.5f;
    }
    if (bLeaf)
    {
        v.m_fWindExtraX = cValues.Next(0.2f, 1.0f);
        v.m_fWindExtraY = PackNormalizedFloat(cValues.Direction());
        v.m_fWindExtraZ = 0.0f;
        v.m_fBinormalW = cValues.Next(0.0f, 1.0f);
    }
    else
    {
        v.m_fWindExtraX = PackNormalizedFloat(cValues.Direction());
        v.m_fWindExtraY = cValues.Next(0.2f, 1.0f);
        v.m_fWindExtraZ = 0.0f;
    }
    return v;
}

// The export vertex that compiling the skin vertex into a batch gives, in the wind mode.
SExportVertex Compiled(const CSkinVertex& sVertex, const SKind& sKind, Dravolith::EWindMode eMode)
{
    CSkin cSkin;
    cSkin.SetNumVertices(1);
    cSkin.GetVertices()[0] = sVertex;
    STreeGeometryChunk sChunk;
    sChunk.m_eGeometryType = sKind.m_eGeometryType;
    sChunk.m_bWindLeaf2 = sKind.m_bLeafGroup2;
    SExportVertex v;
    STreeGeometryBatch::MakeVertex(v, 0, &cSkin, &sChunk, eMode, false, true);
    return v;
}

// A legacy block (rows 0-14) in the ranges the manager writes.
std::vector<float> LegacyBlock(CValues& cValues)
{
    std::vector<float> vBlock(SWindInputLegacy::c_nBlock);
    for (float& f : vBlock)
        f = cValues.Next(0.0f, 1.0f);
    const OrlVec3 vecWind =
        OrlVec3(0.8f, 0.55f, 0.12f) * (1.0f / std::sqrt(0.8f * 0.8f + 0.55f * 0.55f + 0.12f * 0.12f));
    vBlock[0] = vecWind.x;
    vBlock[1] = vecWind.y;
    vBlock[2] = vecWind.z;
    vBlock[3] = 0.6f;
    // Row 1: the point the frond-style motion pulls towards, and a turbulence time.
    vBlock[4] = 4.0f;
    vBlock[5] = 2.5f;
    vBlock[6] = 6.0f;
    vBlock[7] = 3.7f;
    // Row 2: the global phase, distance, height and exponent; row 3: the height share.
    vBlock[8] = 2.3f;
    vBlock[9] = 0.3f;
    vBlock[10] = 9.0f;
    vBlock[11] = 1.5f;
    vBlock[12] = 0.02f;
    // Branch phases and distances of both levels.
    vBlock[16] = 1.7f;
    vBlock[17] = 0.4f;
    vBlock[19] = 2.2f;
    vBlock[24] = 3.1f;
    vBlock[25] = 0.25f;
    vBlock[27] = 1.6f;
    // Leaf ripple and tumble phases, twitch sharpness and phase of both groups.
    for (int nRow : {8, 11})
    {
        vBlock[4 * nRow] = cValues.Next(0.0f, 10.0f);
        vBlock[4 * nRow + 3] = cValues.Next(0.0f, 10.0f);
        vBlock[4 * nRow + 8] = cValues.Next(0.5f, 3.0f);
        vBlock[4 * nRow + 9] = cValues.Next(0.0f, 10.0f);
    }
    // The frond ripple: phase, distance, tile.
    vBlock[56] = 3.3f;
    vBlock[57] = 0.2f;
    vBlock[58] = 1.8f;
    return vBlock;
}

// An effects block (84 floats) in the ranges the manager writes.
std::vector<float> EffectsBlock(CValues& cValues)
{
    std::vector<float> vBlock(84);
    for (float& f : vBlock)
        f = cValues.Next(0.0f, 0.6f);
    const OrlVec3 vecWind =
        OrlVec3(0.7f, -0.6f, 0.2f) * (1.0f / std::sqrt(0.7f * 0.7f + 0.6f * 0.6f + 0.2f * 0.2f));
    vBlock[0] = vecWind.x;
    vBlock[1] = vecWind.y;
    vBlock[2] = vecWind.z;
    vBlock[3] = 0.55f;
    vBlock[4] = 1.0f / 9.0f;
    const float afMaxLength[4] = {8.0f, 4.0f, 2.0f, 1.0f};
    for (int k = 0; k < 4; ++k)
        vBlock[8 + k] = afMaxLength[k];
    // Noise offsets of the levels, fronds and leaf groups.
    for (int nRow : {3, 5, 7, 9, 11, 13, 15, 16, 18, 19})
        for (int k = 0; k < 3; ++k)
            vBlock[4 * nRow + k] = cValues.Next(-20.0f, 20.0f);
    return vBlock;
}

void ExpectNear(const float afGpu[4], const OrlVec3& vecCpu, float fTolerance, const std::string& strWhat)
{
    const float fError = std::sqrt((afGpu[0] - vecCpu.x) * (afGpu[0] - vecCpu.x) +
                                   (afGpu[1] - vecCpu.y) * (afGpu[1] - vecCpu.y) +
                                   (afGpu[2] - vecCpu.z) * (afGpu[2] - vecCpu.z));
    EXPECT_LE(fError, fTolerance) << strWhat << ": GPU (" << afGpu[0] << ", " << afGpu[1] << ", " << afGpu[2]
                                  << ") CPU (" << vecCpu.x << ", " << vecCpu.y << ", " << vecCpu.z << ")";
}

// Positions agree to this distance (model units; the fixture's tree is about 10 high): the programs'
// float wave, fraction and noise arithmetic differs from the CPU's in the last bits, which packed
// directions and phases magnify.
constexpr float c_fPositionTolerance = 2e-3f;
constexpr float c_fNormalTolerance = 2e-3f;
constexpr int c_nVerticesPerKind = 12;
} // namespace

// Every kind of tree geometry under each legacy option set moves as the CPU's legacy wind moves the
// same compiled vertex (positions only: the legacy wind leaves the frame as it is).
TEST_F(VertexStageGl, LegacyWindMovesVerticesAsTheCpuDoes)
{
    ASSERT_TRUE(m_bTarget) << "no floating-point target";
    CValues cValues(17u);
    for (const SLegacyCase& sCase : c_asLegacyCases)
    {
        const std::vector<float> vBlock = LegacyBlock(cValues);
        for (std::size_t i = 0; i < vBlock.size(); ++i)
            g_cShaderConstants[c_nWindFirst + i] = vBlock[i];
        for (const SKind& sKind : c_asKinds)
        {
            const std::string strWhat = std::string(sCase.m_szName) + ", " + sKind.m_szDefine;
            CShader cShader;
            ASSERT_EQ(cShader.Load("Other/Test_WindPosition.fx",
                                   Defines(Dravolith::LEGACY_BEST, sCase.m_vOptions, sKind.m_szDefine),
                                   false),
                      0)
                << strWhat << "\n"
                << BuildLog(Defines(Dravolith::LEGACY_BEST, sCase.m_vOptions, sKind.m_szDefine));
            int nMoved = 0;
            for (int n = 0; n < c_nVerticesPerKind; ++n)
            {
                const CSkinVertex sVertex = MakeVertex(cValues, sKind, false);
                SWindInputLegacy sInput;
                std::copy(vBlock.begin(), vBlock.end(), sInput.m_afBlock);
                for (int nOption : sCase.m_vOptions)
                    if (nOption < SWindInputLegacy::c_nOptions)
                        sInput.m_abOptions[nOption] = true;
                sInput.SetVertex(Compiled(sVertex, sKind, Dravolith::LEGACY_BEST));
                const OrlVec3 vecExpected = sInput.m_vecPosition + WindLegacy(sInput);
                float afGpu[4] = {};
                ASSERT_TRUE(DrawPoint(cShader, sVertex, afGpu)) << strWhat << ", vertex " << n;
                ExpectNear(afGpu, vecExpected, c_fPositionTolerance,
                           strWhat + ", vertex " + std::to_string(n));
                if (sCase.m_vOptions.empty())
                    ExpectNear(afGpu, sVertex.m_vecPosition, 0.0f, strWhat + ", unmoved");
                nMoved +=
                    (vecExpected - sVertex.m_vecPosition).Length() > 10.0f * c_fPositionTolerance ? 1 : 0;
            }
            // The fixture is no still life: the options move most vertices well beyond the tolerance.
            if (!sCase.m_vOptions.empty())
            {
                EXPECT_GE(nMoved, c_nVerticesPerKind / 2) << strWhat;
            }
        }
    }
}

// In the effects mode every kind moves its position and turns its normal as the CPU's effects wind
// does for the same compiled vertex.
TEST_F(VertexStageGl, EffectsWindMovesVerticesAndTurnsNormalsAsTheCpuDoes)
{
    ASSERT_TRUE(m_bTarget) << "no floating-point target";
    CValues cValues(29u);
    const std::vector<float> vBlock = EffectsBlock(cValues);
    for (std::size_t i = 0; i < vBlock.size(); ++i)
        g_cShaderConstants[c_nWindFirst + i] = vBlock[i];
    for (const SKind& sKind : c_asKinds)
    {
        const std::string strWhat = sKind.m_szDefine;
        CShader cPosition;
        CShader cNormal;
        ASSERT_EQ(cPosition.Load("Other/Test_WindPosition.fx", Defines(Dravolith::VFX, {}, sKind.m_szDefine),
                                 false),
                  0)
            << strWhat << "\n"
            << BuildLog(Defines(Dravolith::VFX, {}, sKind.m_szDefine));
        ASSERT_EQ(
            cNormal.Load("Other/Test_WindNormal.fx", Defines(Dravolith::VFX, {}, sKind.m_szDefine), false), 0)
            << strWhat;
        int nMoved = 0;
        for (int n = 0; n < c_nVerticesPerKind; ++n)
        {
            const CSkinVertex sVertex = MakeVertex(cValues, sKind, true);
            const SExportVertex sCompiled = Compiled(sVertex, sKind, Dravolith::VFX);
            // The compiled vertex holds the four anchors, the four directions and the four weights in
            // that order, which is the order the effects evaluation reads.
            SWindInputVfx sInput;
            std::copy(vBlock.begin(), vBlock.end(), sInput.m_afBlock);
            sInput.m_fGeometryType = WindGeometryTypeVfx(sCompiled);
            sInput.m_vecPosition = sCompiled.Position();
            sInput.m_vecAnchor = sCompiled.m_vecAnchor;
            sInput.m_vecNormal = sCompiled.m_vecNormal;
            sInput.m_vecBinormal = sCompiled.m_vecBinormal;
            sInput.m_vecTangent = sCompiled.m_vecTangent;
            std::copy(sCompiled.m_afWind, sCompiled.m_afWind + 12, sInput.m_afBranchWind);
            std::copy(sCompiled.m_afWind + 12, sCompiled.m_afWind + 16, sInput.m_afExtras);
            WindVfx(sInput);
            float afGpu[4] = {};
            const std::string strVertex = strWhat + ", vertex " + std::to_string(n);
            ASSERT_TRUE(DrawPoint(cPosition, sVertex, afGpu)) << strVertex;
            ExpectNear(afGpu, sInput.m_vecPosition, c_fPositionTolerance, strVertex + ", position");
            ASSERT_TRUE(DrawPoint(cNormal, sVertex, afGpu)) << strVertex;
            ExpectNear(afGpu, sInput.m_vecNormal, c_fNormalTolerance, strVertex + ", normal");
            nMoved += (sInput.m_vecPosition - sVertex.m_vecPosition).Length() > 10.0f * c_fPositionTolerance
                          ? 1
                          : 0;
        }
        EXPECT_GE(nMoved, c_nVerticesPerKind / 2) << strWhat;
    }
}

// A camera-facing card turns its corners and frame about its anchor to face the camera: for each view
// direction, the corner's offset along the card's own z comes out pointing at the camera, its y up the
// screen and its x to the right, by the facing matrix the model computes for that camera.
TEST_F(VertexStageGl, CameraFacingCardsTurnTowardTheCamera)
{
    ASSERT_TRUE(m_bTarget) << "no floating-point target";
    CTreeModel cModel;
    const OrlVec3 avecLooks[] = {
        {0.0f, 1.0f, 0.0f}, {1.0f, 0.0f, 0.0f}, {-0.6f, 0.8f, 0.0f}, {0.48f, 0.64f, -0.6f}};
    for (const char* szKind : {"TREE_GEOM_FACINGLEAF1", "TREE_GEOM_FACINGLEAF2"})
    {
        CShader cPosition;
        CShader cNormal;
        ASSERT_EQ(cPosition.Load("Other/Test_WindPosition.fx", Defines(Dravolith::OFF, {}, szKind), false),
                  0);
        ASSERT_EQ(cNormal.Load("Other/Test_WindNormal.fx", Defines(Dravolith::OFF, {}, szKind), false), 0);
        for (const OrlVec3& vecLook : avecLooks)
        {
            OrlCameraDescription sCamera;
            sCamera.m_vecLook = vecLook;
            cModel.SetupFacingData(&sCamera);
            const OrlMatrix4& matFacing = cModel.GetFacingMatrix();
            for (int i = 0; i < 16; ++i)
                g_cShaderConstants[64 + i] = matFacing.m_afData[i];
            // The screen's right and up for a camera with +z up.
            OrlVec3 vecRight = vecLook.Cross(OrlVec3(0.0f, 0.0f, 1.0f));
            vecRight.Normalize();
            const OrlVec3 vecUp = vecRight.Cross(vecLook);
            const OrlVec3 vecAnchor(1.0f, -2.0f, 3.0f);
            const struct
            {
                OrlVec3 m_vecCorner;
                OrlVec3 m_vecExpected;
            } asCorners[] = {{{0.0f, 0.0f, 2.0f}, vecLook * -2.0f},
                             {{0.0f, 1.5f, 0.0f}, vecUp * 1.5f},
                             {{1.0f, 0.0f, 0.0f}, vecRight}};
            const std::string strWhat = std::string(szKind) + ", look (" + std::to_string(vecLook.x) + ", " +
                                        std::to_string(vecLook.y) + ", " + std::to_string(vecLook.z) + ")";
            for (const auto& sCorner : asCorners)
            {
                CSkinVertex sVertex;
                CSkinVertex::SetDefaultValues(&sVertex);
                sVertex.m_vecAnchor = vecAnchor;
                sVertex.m_vecPosition = vecAnchor + sCorner.m_vecCorner;
                sVertex.m_vecNormal = OrlVec3(0.0f, 0.0f, 1.0f);
                float afGpu[4] = {};
                ASSERT_TRUE(DrawPoint(cPosition, sVertex, afGpu)) << strWhat;
                ExpectNear(afGpu, vecAnchor + sCorner.m_vecExpected, 1e-4f, strWhat + ", corner");
                ASSERT_TRUE(DrawPoint(cNormal, sVertex, afGpu)) << strWhat;
                ExpectNear(afGpu, vecLook * -1.0f, 1e-4f, strWhat + ", normal");
            }
        }
    }
}

// During a photo's lens pass the viewpoint moves within the lens while the focus plane stays: a point at
// the focus distance stays on its pixel, nearer points shift against the lens offset and farther ones
// with it; outside lens passes and in the shadow pass nothing shifts.
TEST_F(VertexStageGl, ThePhotoLensShiftsPointsOffTheFocusPlaneOnly)
{
    ASSERT_TRUE(m_bTarget) << "no floating-point target";
    // A perspective looking along +z: clip w is the distance; the view's right is +x and its up +y.
    g_cShaderConstants[0] = 1.0f;
    g_cShaderConstants[5] = 1.0f;
    g_cShaderConstants[10] = 0.0f;
    g_cShaderConstants[11] = 1.0f;
    g_cShaderConstants[14] = 0.01f;
    g_cShaderConstants[15] = 0.0f;
    for (int i = 0; i < 4; ++i)
        g_cShaderConstants[16 + 5 * i] = 1.0f;
    CShader cProgram;
    ASSERT_EQ(
        cProgram.Load("Other/Test_WindPosition.fx", Defines(Dravolith::OFF, {}, "TREE_GEOM_BRANCH"), false),
        0);
    const auto fnColumn = [&](float fDistance)
    {
        CSkinVertex sVertex;
        CSkinVertex::SetDefaultValues(&sVertex);
        sVertex.m_vecPosition = OrlVec3(0.1f * fDistance, 0.05f * fDistance, fDistance);
        float afGpu[4] = {};
        int nPixel = -1;
        EXPECT_TRUE(DrawPoint(cProgram, sVertex, afGpu, &nPixel)) << fDistance;
        // The lens moves where the point is drawn, not the point.
        ExpectNear(afGpu, sVertex.m_vecPosition, 1e-5f, "position");
        return nPixel % c_nTarget;
    };
    const float afDistances[3] = {5.0f, 10.0f, 20.0f};
    int anStill[3];
    for (int i = 0; i < 3; ++i)
        anStill[i] = fnColumn(afDistances[i]);
    // Focus at 10, aperture 2, range exponent 1, the lens sample on the right.
    g_cShaderConstants[420] = 10.0f;
    g_cShaderConstants[421] = 1.0f;
    g_cShaderConstants[422] = 2.0f;
    g_cShaderConstants[423] = 1.0f;
    struct SCase
    {
        const char* m_szName;
        float m_fLensPass;
        float m_fShadowPass;
        bool m_bShifts;
    };
    const SCase asCases[] = {{"lens pass", 1.0f, 0.0f, true},
                             {"no lens pass", 0.0f, 0.0f, false},
                             {"shadow pass", 1.0f, 1.0f, false}};
    for (const SCase& sCase : asCases)
    {
        SCOPED_TRACE(sCase.m_szName);
        g_cShaderConstants[416] = sCase.m_fLensPass;
        g_cShaderConstants[376] = sCase.m_fShadowPass;
        const int nNear = fnColumn(afDistances[0]);
        const int nFocus = fnColumn(afDistances[1]);
        const int nFar = fnColumn(afDistances[2]);
        EXPECT_EQ(nFocus, anStill[1]);
        if (sCase.m_bShifts)
        {
            // Near: half the lens offset (1 model unit) at distance 5 is 6.4 pixels to the left; far: the
            // whole offset (2 units) the other way at distance 20, 3.2 pixels.
            EXPECT_NEAR(nNear, anStill[0] - 6, 1);
            EXPECT_NEAR(nFar, anStill[2] + 3, 1);
        }
        else
        {
            EXPECT_EQ(nNear, anStill[0]);
            EXPECT_EQ(nFar, anStill[2]);
        }
    }
}
