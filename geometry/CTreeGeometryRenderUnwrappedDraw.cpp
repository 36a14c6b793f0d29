// The drawing of one unwrapped map layer: the groups' triangles at their places in texture space, each
// corner at its own texture coordinate of the material's texture for the layer, into an offscreen
// framebuffer that is read back. One small program draws: the layer's map file (its colour, or its
// source channel spread to grey), else the layer's channel of the material's texture on the graphics card
// (its colour in RGB, or its alpha spread to grey), times the layer's colour; a map with neither is drawn
// in its constant colour; the map's adjustments (value range, inversion, brightness and contrast,
// saturation, colour shifts, output range) change what the texture gives as they change the map in the
// texture exports; colour layers take the material's colour variation in exports that include variations.
// The layer's values come from the texture-preview constants of the shared block (BindMaterialMap),
// which the drawing puts back as it found them. Blend skins left on their chunks are drawn over them the same way in their blend material,
// mixed by their blend values, or by their blend masks (which the model binds to their texture units)
// where the chunk asks for them.
#include "framework/CShaderConstants.h"
#include "framework/OrlGlErrors.h"
#include "framework/OrlString.h"
#include "framework/OrlSysApp.h"
#include "geometry/CSkin.h"
#include "geometry/CTreeGeometry.h"
#include "geometry/SBillboardData.h"
#include "geometry/SCaptureServices.h"

#include <QCoreApplication>
#include <QImage>
#include <QOpenGLContext>
#include <QOpenGLFramebufferObject>
#include <QOpenGLFunctions>
#include <QOpenGLShaderProgram>
#include <QString>

#include <GL/gl.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <string>

namespace
{
// The texture slot of a layer and whether the layer is the slot's alpha.
struct SLayerSource
{
    int m_nSlot;
    bool m_bAlpha;
};

SLayerSource LayerSource(int nLayer)
{
    static const SLayerSource c_asSources[MAP_COUNT] = {
        {0, false}, {0, true}, {1, false}, {1, true}, {2, false}, {2, true},
        {3, false}, {3, true}, {4, true},  {5, true}, {4, false}, {5, false},
    };
    return nLayer >= 0 && nLayer < MAP_COUNT ? c_asSources[nLayer] : SLayerSource{0, false};
}

// Layers whose value is one number: their colour is the map's first component.
bool IsScalarLayer(int nLayer)
{
    return nLayer == MAP_OPACITY || nLayer == MAP_NORMAL || nLayer == MAP_GLOSS || nLayer == MAP_METALLIC ||
           nLayer == MAP_SUBSURFACE_AMOUNT || nLayer == MAP_AO || nLayer == MAP_HEIGHT;
}

// The texture-preview constants of a layer, as float positions in the shared block: the layer colour,
// the inverse normal scale, the variation amount and colour, and the four map matrices (the two layer
// colour matrices, the normal map's and the Custom map's).
constexpr int c_nLayerColour = 140;
constexpr int c_nInverseNormalScale = 144;
constexpr int c_nVariationAmount = 163;
constexpr int c_nVariationColour = 164;
constexpr int c_nFirstLayerMatrix = CShaderConstants::c_nMapMatrices;
constexpr int c_nSecondLayerMatrix = CShaderConstants::c_nMapMatrices + 16;
constexpr int c_nNormalMatrix = CShaderConstants::c_nMapMatrices + 32;
constexpr int c_nCustomMatrix = CShaderConstants::c_nMapMatrices + 128;

// Whether a packed map matrix changes a value: anything but the identity, the single-channel marker
// (element (2, 0)) and the to-linear flag aside. The flag tells the colour space the map's picture is
// in, which an atlas keeps: the atlas takes the map's place with the same flag.
bool AdjustsValues(const float* afMatrix)
{
    for (int i = 0; i < 16; ++i)
    {
        const float fValue = i == 12 ? static_cast<float>(static_cast<int>(afMatrix[i]) & 7) : afMatrix[i];
        if (i != 8 && fValue != (i % 5 == 0 ? 1.0f : 0.0f))
            return true;
    }
    return false;
}

// The texture units the model binds its two blend masks to.
constexpr GLenum c_aeMaskUnits[2] = {GL_TEXTURE0 + 9, GL_TEXTURE0 + 10};

// Puts back, whatever way the drawing ends, the state it changed: attributes, client state, the matrices,
// the program, the framebuffer binding, the viewport, the masks' texture units and the shared constants.
class CDrawStateGuard
{
public:
    CDrawStateGuard()
    {
        QOpenGLFunctions* pFunctions = QOpenGLContext::currentContext()->functions();
        std::copy_n(g_cShaderConstants.Data(), CShaderConstants::c_nFloats, m_afConstants.begin());
        glGetIntegerv(GL_CURRENT_PROGRAM, &m_nProgram);
        glGetIntegerv(GL_FRAMEBUFFER_BINDING, &m_nFramebuffer);
        glGetIntegerv(GL_ACTIVE_TEXTURE, &m_nActiveTexture);
        for (int i = 0; i < 2; ++i)
        {
            pFunctions->glActiveTexture(c_aeMaskUnits[i]);
            glGetIntegerv(GL_TEXTURE_BINDING_2D, &m_anMasks[i]);
        }
        pFunctions->glActiveTexture(static_cast<GLenum>(m_nActiveTexture));
        glPushAttrib(GL_ALL_ATTRIB_BITS);
        glPushClientAttrib(GL_CLIENT_ALL_ATTRIB_BITS);
        glMatrixMode(GL_TEXTURE);
        glPushMatrix();
        glMatrixMode(GL_PROJECTION);
        glPushMatrix();
        glMatrixMode(GL_MODELVIEW);
        glPushMatrix();
    }
    ~CDrawStateGuard()
    {
        QOpenGLFunctions* pFunctions = QOpenGLContext::currentContext()->functions();
        pFunctions->glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(m_nFramebuffer));
        pFunctions->glUseProgram(static_cast<GLuint>(m_nProgram));
        for (int i = 0; i < 2; ++i)
        {
            pFunctions->glActiveTexture(c_aeMaskUnits[i]);
            glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(m_anMasks[i]));
        }
        pFunctions->glActiveTexture(static_cast<GLenum>(m_nActiveTexture));
        glMatrixMode(GL_TEXTURE);
        glPopMatrix();
        glMatrixMode(GL_PROJECTION);
        glPopMatrix();
        glMatrixMode(GL_MODELVIEW);
        glPopMatrix();
        glPopClientAttrib();
        glPopAttrib();
        std::copy(m_afConstants.begin(), m_afConstants.end(), g_cShaderConstants.Data());
    }
    CDrawStateGuard(const CDrawStateGuard&) = delete;
    CDrawStateGuard& operator=(const CDrawStateGuard&) = delete;

private:
    GLint m_nProgram = 0;
    GLint m_nFramebuffer = 0;
    GLint m_nActiveTexture = GL_TEXTURE0;
    GLint m_anMasks[2] = {0, 0};
    std::array<float, CShaderConstants::c_nFloats> m_afConstants{};
};

// The drawing of a layer. Its colour is the layer's texture (its colour, or its alpha spread to grey)
// times the corner's colour, or the corner's colour alone; a colour layer of a material with a colour
// variation is moved toward the variation colour as the texture exports move it (the hue of the moved
// colour, saturation and value mixed by the amount). Its alpha is the corner's own, or for a blend skin
// drawn through its blend masks the masks' grey. A mask is a grey picture that rises from black at its
// bottom to white at its top, the edge between them shaped by the mask; a corner reads it at its own
// texture U across and its blend value up, so a mask that rises evenly gives the blend value itself.
// With one mask that mask's grey is the blend; with two the first's toward the band's full end (blend
// value 1) and the second's toward its empty end, mixed by the blend value.
const char* const c_pszLayerVertexShader = R"(#version 120
varying vec2 v_vecTexCoord;
varying vec2 v_vecMaskCoord;
varying vec4 v_vecColour;
void main()
{
    gl_Position = gl_ModelViewProjectionMatrix * gl_Vertex;
    v_vecTexCoord = gl_MultiTexCoord0.xy;
    v_vecMaskCoord = gl_MultiTexCoord1.xy;
    v_vecColour = gl_Color;
}
)";
// The text follows the standard shaders' maps.h (the map adjustments and the variation blend), which
// LayerFragmentShader puts before it.
const char* const c_pszLayerFragmentShader = R"(
uniform sampler2D g_samLayer;
uniform sampler2D g_samMask0;
uniform sampler2D g_samMask1;
uniform float g_fTextured;
uniform float g_fAlphaChannel;
uniform float g_fMasks;
uniform float g_fVariation;
uniform vec3 g_vecVariation;
uniform float g_fAdjusted;
uniform vec4 g_avecMap[4];
uniform float g_fNormalLayer;
uniform float g_fInverseNormalScale;
varying vec2 v_vecTexCoord;
varying vec2 v_vecMaskCoord;
varying vec4 v_vecColour;
// The map's adjustments as the texture exports apply them (AdjustedMap of the standard shaders' maps.h);
// the to-linear flag names the picture's colour space, which the atlas keeps.
vec3 Adjusted(vec3 c)
{
    return AdjustedMap(c, g_avecMap[0], g_avecMap[1], g_avecMap[2], g_avecMap[3], g_fNormalLayer > 0.5,
                       g_fInverseNormalScale);
}
void main()
{
    vec4 vecTexel = texture2D(g_samLayer, v_vecTexCoord);
    vec3 vecLayer = mix(vecTexel.rgb, vec3(vecTexel.a), g_fAlphaChannel);
    if (g_fAdjusted > 0.5)
        vecLayer = Adjusted(vecLayer);
    vec3 vecColour = v_vecColour.rgb * mix(vec3(1.0), vecLayer, g_fTextured);
    if (g_fVariation > 0.0)
        vecColour = VariedColor(vecColour, g_vecVariation, g_fVariation);
    float fFull = texture2D(g_samMask0, v_vecMaskCoord).r;
    float fEmpty = texture2D(g_samMask1, v_vecMaskCoord).r;
    float fMasked = mix(fFull, mix(fEmpty, fFull, clamp(v_vecMaskCoord.y, 0.0, 1.0)), step(1.5, g_fMasks));
    gl_FragColor = vec4(vecColour, mix(v_vecColour.a, fMasked, step(0.5, g_fMasks)));
}
)";

// The layer program's fragment text: the standard shaders' map adjustments (maps.h of the installation's
// standard_shaders folder, which the view's programs include too) before the layer's own text. False, with
// the reason in strError, when the file cannot be read.
bool LayerFragmentShader(std::string& strText, std::string& strError)
{
    const OrlSysApp* pApp = OrlSysApp::m_pOrlSysApp;
    const std::string strExe =
        pApp != nullptr ? pApp->GetExePath() : QCoreApplication::applicationDirPath().toStdString();
    const std::string strPath = strExe + "/../standard_shaders/maps.h";
    std::ifstream cFile(strPath, std::ios::binary);
    std::ostringstream cText;
    cText << cFile.rdbuf();
    if (!cFile.is_open() || cText.str().empty())
    {
        strError = "the unwrapped maps cannot be drawn: the shader file " + strPath + " cannot be read.";
        return false;
    }
    strText = "#version 120\n" + cText.str() + "\n" + c_pszLayerFragmentShader;
    return true;
}

// The map's file as the texture of a layer: its colour for the layers a slot holds in its colour (the
// normal map among them), the map's source channel spread to grey for those it holds in its alpha
// (luminance for RGB). A null image when the map names no file that loads.
QImage MapImage(const CAssets::SMaterial::SMap& sMap, bool bScalar)
{
    if (!sMap.HasFlag(CAssets::SMaterial::SMap::FLAG_ENABLED) || sMap.m_strTexFilename.empty() ||
        sMap.m_sGenerate.m_nType != SGenerateMap::TYPE_FILE)
        return QImage();
    QImage cImage(QString::fromStdString(sMap.m_strTexFilename));
    if (cImage.isNull())
        return cImage;
    cImage = cImage.convertToFormat(QImage::Format_RGBA8888);
    if (!bScalar)
        return cImage;
    for (int y = 0; y < cImage.height(); ++y)
    {
        std::uint8_t* p = cImage.scanLine(y);
        for (int x = 0; x < cImage.width(); ++x, p += 4)
        {
            std::uint8_t uiValue = 0;
            switch (sMap.m_nTexSource)
            {
                case MAP_SOURCE_RED:
                    uiValue = p[0];
                    break;
                case MAP_SOURCE_GREEN:
                    uiValue = p[1];
                    break;
                case MAP_SOURCE_BLUE:
                    uiValue = p[2];
                    break;
                case MAP_SOURCE_ALPHA:
                    uiValue = p[3];
                    break;
                default:
                    uiValue = static_cast<std::uint8_t>((299 * p[0] + 587 * p[1] + 114 * p[2] + 500) / 1000);
                    break;
            }
            p[0] = p[1] = p[2] = uiValue;
        }
    }
    return cImage;
}

// The textures made from map files for one drawing, deleted with it.
class CMapTextures
{
public:
    CMapTextures() = default;
    CMapTextures(const CMapTextures&) = delete;
    CMapTextures& operator=(const CMapTextures&) = delete;
    ~CMapTextures()
    {
        for (const auto& sEntry : m_mapTextures)
        {
            if (sEntry.second != 0)
                glDeleteTextures(1, &sEntry.second);
        }
    }
    // The texture of the material's map for the layer; 0 when its file does not load.
    GLuint Get(int nMaterial, const CAssets::SMaterial::SMap& sMap, bool bScalar)
    {
        const auto it = m_mapTextures.find(nMaterial);
        if (it != m_mapTextures.end())
            return it->second;
        GLuint uiTexture = 0;
        const QImage cImage = MapImage(sMap, bScalar);
        if (!cImage.isNull())
        {
            glGenTextures(1, &uiTexture);
            glBindTexture(GL_TEXTURE_2D, uiTexture);
            glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
            glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
            glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, cImage.width(), cImage.height(), 0, GL_RGBA,
                         GL_UNSIGNED_BYTE, cImage.constBits());
        }
        m_mapTextures[nMaterial] = uiTexture;
        return uiTexture;
    }

private:
    std::map<int, GLuint> m_mapTextures;
};

// The material drawn for an identifier: the geometry's, or the default one for an identifier it lacks.
const CAssets::SMaterial& DrawnMaterial(const CTreeGeometry::MaterialMap& mapMaterials, int nMaterial)
{
    static const CAssets::SMaterial s_sDefault;
    const auto it = mapMaterials.find(nMaterial);
    return it != mapMaterials.end() ? it->second : s_sDefault;
}

// The place of a texture coordinate of a group in the image: its atlas cell, or the whole image for the
// one group of a UDIM tile.
OrlVec2 ImagePlace(const SChunkGroup& sGroup, const OrlVec2& vecUv)
{
    OrlVec2 p = PlaceTexCoord(sGroup, vecUv);
    if (sGroup.m_nTile > 0)
    {
        const int nTile = sGroup.m_nTile - 1001;
        p = OrlVec2(p.x - static_cast<float>(nTile % 10), p.y - static_cast<float>(nTile / 10));
    }
    return p;
}
} // namespace

void CTreeGeometry::BindMaterialMap(int nMaterialId, int nLayer, bool bAlpha, bool bDisplacement,
                                    bool bDisplacementPass) const
{
    const CAssets::SMaterial& sMaterial = DrawnMaterial(m_mapMaterials, nMaterialId);
    const CAssets::SMaterial::SMap& sMap = sMaterial.m_aMaps[std::clamp(nLayer, 0, MAP_COUNT - 1)];
    float* pBlock = g_cShaderConstants.Data();
    CAssets::PackMapToConstant(sMap, pBlock + c_nFirstLayerMatrix, true, bAlpha);
    CAssets::PackMapToConstant(sMap, pBlock + c_nSecondLayerMatrix, true, bAlpha);
    OrlVec3 vecColour = sMap.m_vecColor;
    if (IsScalarLayer(nLayer))
        vecColour = OrlVec3(vecColour.x, vecColour.x, vecColour.x);
    const bool bWhite = bDisplacement && bDisplacementPass;
    if (bWhite)
        vecColour = OrlVec3(1.0f, 1.0f, 1.0f);
    pBlock[c_nLayerColour] = vecColour.x;
    pBlock[c_nLayerColour + 1] = vecColour.y;
    pBlock[c_nLayerColour + 2] = vecColour.z;
    CAssets::PackMapToConstant(sMaterial.m_aMaps[MAP_NORMAL], pBlock + c_nNormalMatrix, false, false);
    const float fNormal = sMaterial.m_aMaps[MAP_NORMAL].m_vecColor.x;
    pBlock[c_nInverseNormalScale] = fNormal > 0.001f ? 1.0f / fNormal : 999.99994f;
    CAssets::PackMapToConstant(sMaterial.m_aMaps[MAP_CUSTOM], pBlock + c_nCustomMatrix, false, false);
    if (bWhite)
    {
        // The displacement pair.
        pBlock[c_nFirstLayerMatrix + 14] = 1.0f;
        pBlock[c_nFirstLayerMatrix + 15] = 1.0f;
    }
    // The colour layers of an export with variations take the material's first variation colour.
    pBlock[c_nVariationAmount] = 0.0f;
    if (!bAlpha && (nLayer == MAP_COLOR || nLayer == MAP_SUBSURFACE_COLOR) && m_sOptions.TextureVariations)
    {
        for (int k = 0; k < 3; ++k)
        {
            const float* pTriplet = sMaterial.m_afVariations + 3 * k;
            if (pTriplet[0] >= 0.0f)
            {
                pBlock[c_nVariationAmount] = sMaterial.m_fVariationAmount;
                std::copy_n(pTriplet, 3, pBlock + c_nVariationColour);
                break;
            }
        }
    }
}

bool CTreeGeometry::DrawUnwrappedMap(const std::vector<const SChunkGroup*>& vGroups, int nLayer, int nWidth,
                                     int nHeight, bool bDisplacement, QImage& cImage, std::string& strError)
{
    if (!Capture::MakeContextCurrent() || QOpenGLContext::currentContext() == nullptr)
    {
        strError = c_pszNoDisplayMessage;
        return false;
    }
    QOpenGLFunctions* pFunctions = QOpenGLContext::currentContext()->functions();
    OrlDiscardGlErrors();
    CDrawStateGuard cGuard;

    QOpenGLFramebufferObjectFormat cFormat;
    cFormat.setAttachment(QOpenGLFramebufferObject::CombinedDepthStencil);
    cFormat.setSamples(0);
    cFormat.setMipmap(false);
    cFormat.setTextureTarget(GL_TEXTURE_2D);
    cFormat.setInternalTextureFormat(GL_RGBA8);
    auto pFramebuffer = std::make_unique<QOpenGLFramebufferObject>(nWidth, nHeight, cFormat);
    if (!pFramebuffer->isValid() || !pFramebuffer->bind())
    {
        strError = OrlFormatString("no framebuffer of %d x %d pixels can be made for the unwrapped maps.",
                                   nWidth, nHeight);
        return false;
    }
    glViewport(0, 0, nWidth, nHeight);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_ALPHA_TEST);
    glDisable(GL_LIGHTING);
    glDisable(GL_CULL_FACE);
    glDisable(GL_BLEND);
    glDisable(GL_SCISSOR_TEST);
    glMatrixMode(GL_TEXTURE);
    glLoadIdentity();
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glOrtho(0.0, 1.0, 0.0, 1.0, -2.0, 2.0);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    const bool bDisplacementLayer = nLayer == c_nDisplacementLayer;
    const float* afClear =
        BillboardLayer(static_cast<EMapLayer>(std::min(nLayer, MAP_COUNT - 1))).m_afClearColor;
    if (bDisplacementLayer)
        glClearColor(1.0f, 1.0f, 1.0f, 1.0f);
    else
        glClearColor(afClear[0], afClear[1], afClear[2], 1.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);

    const SLayerSource sSource = LayerSource(nLayer);
    pFunctions->glActiveTexture(GL_TEXTURE0);
    CMapTextures cFiles;
    // The program every layer is drawn with.
    QOpenGLShaderProgram cProgram;
    std::string strFragment;
    if (!LayerFragmentShader(strFragment, strError))
        return false;
    if (!cProgram.addShaderFromSourceCode(QOpenGLShader::Vertex, c_pszLayerVertexShader) ||
        !cProgram.addShaderFromSourceCode(QOpenGLShader::Fragment, strFragment.c_str()) || !cProgram.link() ||
        !cProgram.bind())
    {
        strError = "the unwrapped maps cannot be drawn: " + cProgram.log().toStdString();
        return false;
    }
    cProgram.setUniformValue("g_samLayer", 0);
    cProgram.setUniformValue("g_samMask0", 9);
    cProgram.setUniformValue("g_samMask1", 10);
    cProgram.setUniformValue("g_fMasks", 0.0f);
    // Sets up the drawing of the layer of one material: its texture, and from its texture-preview
    // constants its colour (into vecColour), its map's adjustments and its colour variation; the colour's
    // alpha is each corner's own.
    auto fnBindMaterial = [&](int nMaterial, OrlVec3& vecColour)
    {
        const CAssets::SMaterial& sMaterial = DrawnMaterial(m_mapMaterials, nMaterial);
        // The textures on the graphics card: the library's record of the material, or the geometry's own
        // where the records carry them.
        const CAssets::SMaterial* pLoaded = nullptr;
        if (m_bMaterialsCarryTextures)
            pLoaded = &sMaterial;
        else if (m_pAssets != nullptr && nMaterial > 0)
            pLoaded = m_pAssets->FindMaterial(nMaterial % 1000);
        const CAssets::SMaterial::SMap& sMap = sMaterial.m_aMaps[std::min(nLayer, MAP_COUNT - 1)];
        // The map's own file first, else the material's texture on the card.
        const GLuint uiFile = bDisplacementLayer ? 0u : cFiles.Get(nMaterial, sMap, sSource.m_bAlpha);
        const GLuint uiCard = pLoaded != nullptr ? pLoaded->m_aTextures[sSource.m_nSlot].m_uiTexture : 0u;
        const GLuint uiTexture = uiFile != 0 ? uiFile : uiCard;
        const bool bAlphaChannel = uiFile == 0 && sSource.m_bAlpha;
        const bool bTextured =
            uiTexture != 0 && sMap.HasFlag(CAssets::SMaterial::SMap::FLAG_ENABLED) && !bDisplacementLayer;
        if (bTextured)
        {
            glBindTexture(GL_TEXTURE_2D, uiTexture);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
        }
        BindMaterialMap(nMaterial, nLayer, sSource.m_bAlpha, bDisplacement, bDisplacementLayer);
        const float* pBlock = g_cShaderConstants.Data();
        vecColour = OrlVec3(pBlock[c_nLayerColour], pBlock[c_nLayerColour + 1], pBlock[c_nLayerColour + 2]);
        if (nLayer == MAP_NORMAL)
            vecColour = bTextured ? OrlVec3(1.0f, 1.0f, 1.0f) : OrlVec3(0.5f, 0.5f, 1.0f);
        cProgram.setUniformValue("g_fTextured", bTextured ? 1.0f : 0.0f);
        cProgram.setUniformValue("g_fAlphaChannel", bTextured && bAlphaChannel ? 1.0f : 0.0f);
        // A texture that is not adjusted is drawn as it is read.
        const float* pMatrix = pBlock + c_nFirstLayerMatrix;
        const bool bNormalScaled = nLayer == MAP_NORMAL && pBlock[c_nInverseNormalScale] != 1.0f;
        cProgram.setUniformValue("g_fAdjusted",
                                 bTextured && (AdjustsValues(pMatrix) || bNormalScaled) ? 1.0f : 0.0f);
        cProgram.setUniformValueArray("g_avecMap", pMatrix, 4, 4);
        cProgram.setUniformValue("g_fNormalLayer", nLayer == MAP_NORMAL ? 1.0f : 0.0f);
        cProgram.setUniformValue("g_fInverseNormalScale", pBlock[c_nInverseNormalScale]);
        cProgram.setUniformValue("g_fVariation", pBlock[c_nVariationAmount]);
        cProgram.setUniformValue("g_vecVariation", pBlock[c_nVariationColour], pBlock[c_nVariationColour + 1],
                                 pBlock[c_nVariationColour + 2]);
    };
    // The triangles of a skin (the chunk's range of the chunk's own skin, the whole of a blend skin), each
    // corner at its place and its own texture coordinate; a blend skin's corners carry their blend value
    // as alpha.
    auto fnDrawSkin = [&](const SChunkGroup& sGroup, const STreeGeometryChunk& sChunk, bool bBlendSkin,
                          const OrlVec3& vecColour)
    {
        const CSkin* pSkin = bBlendSkin ? sChunk.m_pBlendSkin : sChunk.m_pSkin;
        if (pSkin == nullptr || pSkin->GetVertices() == nullptr || pSkin->GetIndices() == nullptr)
            return;
        const CSkinVertex* pVertices = pSkin->GetVertices();
        const unsigned int* pIndices = pSkin->GetIndices();
        const unsigned int uiCount = pSkin->GetNumVertices();
        const long long nIndices = pSkin->GetNumIndices();
        const int nFirst = bBlendSkin ? 0 : std::max(sChunk.m_nFirstTriangleIndex, 0);
        const int nEnd = static_cast<int>(std::min<long long>(
            bBlendSkin || sChunk.m_nEndTriangleIndex < 0 ? nIndices : sChunk.m_nEndTriangleIndex, nIndices));
        for (int k = nFirst; k + 3 <= nEnd; k += 3)
        {
            if (pIndices[k] >= uiCount || pIndices[k + 1] >= uiCount || pIndices[k + 2] >= uiCount)
                continue;
            OrlVec2 avecPlaces[3];
            for (int c = 0; c < 3; ++c)
            {
                const unsigned int i = pIndices[k + c];
                avecPlaces[c] =
                    ImagePlace(sGroup, bBlendSkin ? BlendTexCoord(sChunk, i, sGroup.m_bUnwrapped)
                                                  : ChunkTexCoord(sChunk, i, sGroup.m_bUnwrapped));
            }
            if (m_bBlendCapture)
            {
                // A blend map shows one turn of the texture: each triangle whole, moved by whole turns to
                // where its middle falls in it.
                const OrlVec2 vecTurns(
                    std::floor((avecPlaces[0].x + avecPlaces[1].x + avecPlaces[2].x) / 3.0f),
                    std::floor((avecPlaces[0].y + avecPlaces[1].y + avecPlaces[2].y) / 3.0f));
                for (OrlVec2& p : avecPlaces)
                    p = OrlVec2(p.x - vecTurns.x, p.y - vecTurns.y);
            }
            for (int c = 0; c < 3; ++c)
            {
                const unsigned int i = pIndices[k + c];
                const OrlVec2& p = avecPlaces[c];
                const float fAlpha = bBlendSkin ? std::clamp(pVertices[i].m_fLodValue, 0.0f, 1.0f) : 1.0f;
                glColor4f(vecColour.x, vecColour.y, vecColour.z, fAlpha);
                glTexCoord2f(pVertices[i].m_fU, pVertices[i].m_fV);
                // Where the masks are read: across at the corner's U, up at its blend value.
                if (bBlendSkin)
                    glMultiTexCoord2f(GL_TEXTURE1, pVertices[i].m_fU, fAlpha);
                glVertex3f(p.x, p.y, 0.0f);
            }
        }
    };
    for (const SChunkGroup* pGroup : vGroups)
    {
        // The material of the group's first chunk: every chunk of a group shares it.
        const int nMaterial = pGroup->m_vecChunks.empty() ? 0 : pGroup->m_vecChunks.front()->m_nMaterial;
        OrlVec3 vecColour;
        fnBindMaterial(nMaterial, vecColour);
        glColor4f(vecColour.x, vecColour.y, vecColour.z, 1.0f);

        glBegin(GL_TRIANGLES);
        if (pGroup->m_bFillRect || pGroup->m_bFullHeight)
        {
            // The whole cell: the group's bounds as texture coordinates.
            const float fLow = pGroup->m_bFullHeight ? 0.0f : pGroup->m_vecMin.y;
            const float fHigh = pGroup->m_bFullHeight ? 1.0f : pGroup->m_vecMax.y;
            const OrlVec2 avecCorners[4] = {
                OrlVec2(pGroup->m_vecMin.x, fLow), OrlVec2(pGroup->m_vecMax.x, fLow),
                OrlVec2(pGroup->m_vecMax.x, fHigh), OrlVec2(pGroup->m_vecMin.x, fHigh)};
            for (int k : {0, 1, 2, 0, 2, 3})
            {
                const OrlVec2 p = ImagePlace(*pGroup, avecCorners[k]);
                glTexCoord2f(avecCorners[k].x, avecCorners[k].y);
                glVertex3f(p.x, p.y, 0.0f);
            }
        }
        if (!pGroup->m_bFullHeight)
        {
            for (const STreeGeometryChunk* pChunk : pGroup->m_vecChunks)
                fnDrawSkin(*pGroup, *pChunk, false, vecColour);
        }
        glEnd();
        if (pGroup->m_bFullHeight || bDisplacementLayer)
            continue;
        // The blend skins left on the group's chunks (an unwrapped group keeps them) over the chunks, in
        // their blend material, by their blend values; the alpha written stays the chunks' own.
        for (const STreeGeometryChunk* pChunk : pGroup->m_vecChunks)
        {
            if (pChunk->m_pBlendSkin == nullptr)
                continue;
            OrlVec3 vecBlendColour;
            fnBindMaterial(pChunk->m_nBlendMaterial, vecBlendColour);
            const bool bMasked = pChunk->m_bBlendMasks && pChunk->m_nBlendMaskSlot0 >= 0;
            const bool bTwoMasks = bMasked && pChunk->m_nBlendMaskSlot1 >= 0;
            if (bMasked)
            {
                // Nothing left bound from another chunk: a mask that does not load reads black.
                for (int i = 0; i < 2; ++i)
                {
                    pFunctions->glActiveTexture(c_aeMaskUnits[i]);
                    glBindTexture(GL_TEXTURE_2D, 0);
                }
                pFunctions->glActiveTexture(GL_TEXTURE0);
                Capture::BindBlendMask(pChunk->m_nBlendMaskSlot0, false);
                if (bTwoMasks)
                    Capture::BindBlendMask(pChunk->m_nBlendMaskSlot1, true);
                for (int i = 0; i < 2; ++i)
                {
                    pFunctions->glActiveTexture(c_aeMaskUnits[i]);
                    // Across, the mask repeats with the texture; up, the blend value ends at 0 and 1, where
                    // a repeating mask would mix its top into its bottom.
                    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
                    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
                }
                pFunctions->glActiveTexture(GL_TEXTURE0);
            }
            cProgram.setUniformValue("g_fMasks", bTwoMasks ? 2.0f : (bMasked ? 1.0f : 0.0f));
            glEnable(GL_BLEND);
            pFunctions->glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ZERO, GL_ONE);
            glBegin(GL_TRIANGLES);
            fnDrawSkin(*pGroup, *pChunk, true, vecBlendColour);
            glEnd();
            glDisable(GL_BLEND);
            cProgram.setUniformValue("g_fMasks", 0.0f);
        }
    }
    glFinish();

    cImage = QImage(nWidth, nHeight, QImage::Format_RGB32);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glPixelStorei(GL_PACK_ROW_LENGTH, 0);
    glPixelStorei(GL_PACK_SKIP_ROWS, 0);
    glPixelStorei(GL_PACK_SKIP_PIXELS, 0);
    for (int y = 0; y < nHeight; ++y)
    {
        // The framebuffer's first row is V = 0, the image's first row V = 1.
        glReadPixels(0, y, nWidth, 1, GL_BGRA, GL_UNSIGNED_BYTE, cImage.scanLine(nHeight - 1 - y));
    }
    for (int y = 0; y < nHeight; ++y)
    {
        QRgb* pRow = reinterpret_cast<QRgb*>(cImage.scanLine(y));
        for (int x = 0; x < nWidth; ++x)
            pRow[x] |= 0xFF000000u;
    }
    const GLenum eError = glGetError();
    pFramebuffer->release();
    if (eError != GL_NO_ERROR)
    {
        strError = OrlFormatString("drawing the unwrapped maps failed (OpenGL error 0x%x).", eError);
        return false;
    }
    return true;
}
