// Material textures and drawing: the six packed textures of each material requested from the texture
// streamer, uploaded with their mipmap chains, the placeholders captured from the uploads, the material
// made current for drawing through the shader constants, and textures deleted or read back as images.
#include "assets/AnisotropyNotice.h"
#include "assets/CAssets.h"
#include "assets/CTextureStreamer.h"

#include "framework/CShaderConstants.h"
#include "framework/OrlConsole.h"
#include "framework/OrlImage.h"
#include "framework/OrlSysApp.h"
#include "framework/OrlTexture.h"

#define GL_GLEXT_PROTOTYPES
#include <GL/gl.h>
#include <GL/glext.h>

#include <QImage>
#include <QOpenGLContext>
#include <QSettings>
#include <QVariant>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>

namespace
{
using SMap = CAssets::SMaterial::SMap;

// The colour and alpha layers of each slot.
const EMapLayer c_aSlotLayers[GL_TEXTURES_COUNT][2] = {
    {MAP_COLOR, MAP_OPACITY},     {MAP_NORMAL, MAP_GLOSS},
    {MAP_SPECULAR, MAP_METALLIC}, {MAP_SUBSURFACE_COLOR, MAP_SUBSURFACE_AMOUNT},
    {MAP_CUSTOM, MAP_AO},         {MAP_CUSTOM2, MAP_HEIGHT}};

// The colours of the built-in textures, 0xRRGGBBAA, in EBuiltInTexture order.
const std::uint32_t c_auiBuiltInColors[CAssets::TEXTURE_BUILT_IN_COUNT] = {
    0xFFFFFFFFu, 0x8080FFFFu, 0xFFFFFF00u, 0x00000000u, 0x000000FFu, 0x303030FFu, 0xFFFFFF80u};

// Texture levels whose sides are both above this are uploaded; smaller ones are not.
constexpr int c_nSmallestUploadedSide = 8;
// Uploads whose first level is larger than this in both directions refresh the material's placeholders.
constexpr int c_nPlaceholderSide = 16;
// The 16 x 16 placeholder pixels given with a request.
constexpr std::size_t c_uiPlaceholderPixels = 16 * 16;
// Float positions in the shader constants.
constexpr int c_nTwoSided = 139;
// A colour takes three floats, so it fills 140 to 142 and the single opacity value follows at 143.
// The other layers are spaced in the same way.
constexpr int c_nColor = 140;
constexpr int c_nOpacity = 143;
constexpr int c_nInverseNormal = 144;
constexpr int c_nGloss = 145;
constexpr int c_nSpecular = 146;
constexpr int c_nMetallic = 149;
constexpr int c_nSubsurfaceColor = 150;
constexpr int c_nSubsurfaceAmount = 153;
constexpr int c_nCustom = 154;
constexpr int c_nAo = 157;
constexpr int c_nCustom2 = 158;
constexpr int c_nHeight = 161;
constexpr int c_nVariationAmount = 163;
// Three variation colours of three floats each fill 164 to 172, right up to the pair of ones at
// 173 and 174.
constexpr int c_nVariations = 164;
constexpr int c_nOnes = 173;
constexpr int c_nSlot0Size = 175;
constexpr int c_nCleared = 430;
constexpr int c_nClearedCount = 8;

// Decodes one sRGB channel: 0.5 gives ((0.5 + 0.055) / 1.055) ^ 2.4, about 0.214, while 0 and 1
// stay as they are. Input is not clamped. Negative values take the straight branch, so pow() does
// not get a negative base from them.
float sRgbComponentToLinear(float c)
{
    return c <= 0.04045f ? c / 12.92f : std::pow((c + 0.055f) / 1.055f, 2.4f);
}

void WriteVec3(int nAt, const OrlVec3& vec)
{
    g_cShaderConstants[nAt] = vec.x;
    g_cShaderConstants[nAt + 1] = vec.y;
    g_cShaderConstants[nAt + 2] = vec.z;
}

bool IsMarked(const SMap& sMap, unsigned uiBit)
{
    return (sMap.m_uiLoadState & uiBit) != 0;
}

void SetBit(SMap& sMap, unsigned uiBit, bool bOn)
{
    sMap.m_uiLoadState = bOn ? (sMap.m_uiLoadState | uiBit) : (sMap.m_uiLoadState & ~uiBit);
}

// Uploads a request's levels into the slot's texture (made when the slot has none) and refreshes the
// material's placeholders from the smallest uploaded level. Only the levels that the pixel buffer
// holds in full are uploaded.
void StreamInTexture(CAssets::SMaterial& sMaterial, const STextureLoad& sLoad, float fAnisotropy)
{
    CAssets::SMaterial::STextureSlot& sSlot = sMaterial.m_aTextures[sLoad.m_eTextures];
    // The texture name is kept for the life of the slot, and a later upload replaces the images
    // under the same name. DeleteSlotTexture sets it back to 0, which makes the next upload create
    // a new one.
    if (sSlot.m_uiTexture == 0)
    {
        GLuint uiTexture = 0;
        glGenTextures(1, &uiTexture);
        sSlot.m_uiTexture = uiTexture;
    }
    glBindTexture(GL_TEXTURE_2D, sSlot.m_uiTexture);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
    // Unpack settings belong to the context, not to the texture, and ReadTextureImage leaves the
    // alignment at 1. Row length 0 means that the rows of each level lie directly one after the
    // other.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);

    const int nWidth = static_cast<int>(sLoad.m_fTextureWidth);
    const int nHeight = static_cast<int>(sLoad.m_fTextureHeight);
    const std::vector<std::uint32_t>& vPixels = sLoad.m_vPixels;
    int nLastWidth = 0;
    int nLastHeight = 0;
    std::size_t uiLastOffset = 0;
    if (nWidth > c_nSmallestUploadedSide && nHeight > c_nSmallestUploadedSide)
    {
        std::size_t uiOffset = 0;
        int nLevel = 0;
        // The levels lie one after another in the pixel buffer, largest first. A 64 x 32 texture
        // uploads 64 x 32 from offset 0 and 32 x 16 from offset 2048, then stops, because the next
        // level, 16 x 8, has a side that is not above 8.
        for (int w = nWidth, h = nHeight; w > c_nSmallestUploadedSide && h > c_nSmallestUploadedSide;
             w /= 2, h /= 2)
        {
            // The offset grows only by counts that have passed this test, so it cannot exceed the
            // buffer size and the unsigned subtraction cannot wrap.
            const std::size_t uiCount = std::size_t(w) * std::size_t(h);
            if (uiCount > vPixels.size() - uiOffset)
                break;
            // GL_BGRA read as bytes means that on a little-endian machine each word is 0xAARRGGBB.
            // The colour constants for LoadSolidRGBATexture use the other order, 0xRRGGBBAA.
            glTexImage2D(GL_TEXTURE_2D, nLevel, GL_RGBA8, w, h, 0, GL_BGRA, GL_UNSIGNED_BYTE,
                         vPixels.data() + uiOffset);
            nLastWidth = w;
            nLastHeight = h;
            uiLastOffset = uiOffset;
            uiOffset += uiCount;
            ++nLevel;
        }
        // The chain ends well before 1 x 1. With a mipmapping minification filter the texture
        // would be incomplete, and so not sampled properly, unless its last level is declared
        // here. A 16 x 16 placeholder has one level and gets 0.
        if (nLevel > 0)
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, nLevel - 1);
    }

    // A 16 x 16 placeholder passes through this function too, and the strict comparison keeps it
    // from being captured again as if it were a picture. The last level of a full chain has a
    // smaller side of 9 to 16, so it fails the test as well when it is uploaded later as a
    // placeholder.
    if (nLastWidth > 0 && nWidth > c_nPlaceholderSide && nHeight > c_nPlaceholderSide)
    {
        const std::uint32_t* pLevel = vPixels.data() + uiLastOffset;
        // The centre pixel stands for the whole picture: in a 32 x 16 level it is row 8, column
        // 16, index 8 * 32 + 16 = 272.
        const std::uint32_t uiCentre = pLevel[std::size_t(nLastHeight / 2) * nLastWidth + nLastWidth / 2];
        switch (sLoad.m_eTextures)
        {
            case GL_TEXTURES_COLOR_OPACITY:
            {
                // Slot 0 keeps the whole small level instead of one colour. It is stored as bytes,
                // four to a pixel, and PlaceholderPixels depends on the size and the bytes being
                // stored together.
                sMaterial.m_vecPlaceholderSize =
                    OrlVec2(static_cast<float>(nLastWidth), static_cast<float>(nLastHeight));
                const auto* pBytes = reinterpret_cast<const std::uint8_t*>(pLevel);
                sMaterial.m_vPlaceholder.assign(pBytes, pBytes + std::size_t(nLastWidth) * nLastHeight * 4);
                break;
            }
            case GL_TEXTURES_NORMAL_GLOSS:
                sMaterial.m_uiNormalGloss = uiCentre;
                break;
            case GL_TEXTURES_SPECULAR_METALLIC:
                sMaterial.m_uiSpecularMetal = uiCentre;
                break;
            case GL_TEXTURES_SUBSURFACE:
                sMaterial.m_uiSubsurface = uiCentre;
                break;
            default:
                break;
        }
    }

    // The blank maps of a material without pictures are of one colour.
    const std::size_t uiUploaded = uiLastOffset + std::size_t(nLastWidth) * std::size_t(nLastHeight);
    // The levels are contiguous, so the test covers everything from the start of the buffer to the
    // end of the last uploaded level: 2048 + 512 = 2560 pixels for 64 x 32. If nothing was
    // uploaded the range is empty, the result is true and front() is not called.
    sSlot.m_bOneColour =
        uiUploaded <= vPixels.size() &&
        std::all_of(vPixels.begin(), vPixels.begin() + static_cast<std::ptrdiff_t>(uiUploaded),
                    [&](std::uint32_t uiPixel) { return uiPixel == vPixels.front(); });
    // This acts on whichever texture is bound, so it has to come before the unbinding below. The
    // flag is stored in the slot so that StreamInTextures can filter again later without the
    // pixels.
    CAssets::FilterBoundTexture(sSlot.m_bOneColour, fAnisotropy);
    glBindTexture(GL_TEXTURE_2D, 0);
    glDisable(GL_TEXTURE_2D);
}

// The placeholder pixels that a request of the slot shows until its texture arrives; none for slot 4
// and for a slot-0 picture that the material does not hold in full.
std::vector<std::uint32_t> PlaceholderPixels(const CAssets::SMaterial& sMaterial, EGlTextures eSlot,
                                             float& fWidth, float& fHeight)
{
    std::uint32_t uiColor = 0;
    switch (eSlot)
    {
        case GL_TEXTURES_COLOR_OPACITY:
        {
            const float fPlaceholderWidth = sMaterial.m_vecPlaceholderSize.x;
            const float fPlaceholderHeight = sMaterial.m_vecPlaceholderSize.y;
            // The test is written as a negation so that a NaN size is rejected too. The upper
            // bound keeps the conversions to int below within range.
            if (!(fPlaceholderWidth >= 1.0f && fPlaceholderHeight >= 1.0f && fPlaceholderWidth <= 65536.0f &&
                  fPlaceholderHeight <= 65536.0f))
                return {};
            const std::size_t uiWords =
                std::size_t(static_cast<int>(fPlaceholderWidth)) * static_cast<int>(fPlaceholderHeight);
            // The stored placeholder is counted in bytes and the result in words: 32 x 16 pixels
            // need 2048 bytes. Checking first keeps memcpy from reading past the end.
            if (sMaterial.m_vPlaceholder.size() < uiWords * 4)
                return {};
            std::vector<std::uint32_t> vPixels(uiWords);
            std::memcpy(vPixels.data(), sMaterial.m_vPlaceholder.data(), uiWords * 4);
            // The truncated sizes are handed back, not the stored floats, so that width times
            // height matches the number of pixels returned.
            fWidth = static_cast<float>(static_cast<int>(fPlaceholderWidth));
            fHeight = static_cast<float>(static_cast<int>(fPlaceholderHeight));
            return vPixels;
        }
        case GL_TEXTURES_NORMAL_GLOSS:
            uiColor = sMaterial.m_uiNormalGloss;
            break;
        case GL_TEXTURES_SPECULAR_METALLIC:
            uiColor = sMaterial.m_uiSpecularMetal;
            break;
        case GL_TEXTURES_SUBSURFACE:
            uiColor = sMaterial.m_uiSubsurface;
            break;
        case GL_TEXTURES_CUSTOM2_HEIGHT:
            // White with alpha 0x80 in the word order of the uploads. Alpha carries the height
            // layer of this slot, so the placeholder stands at half height, like the built-in
            // texture bound to this unit for the default material.
            uiColor = 0x80FFFFFFu;
            break;
        default:
            // The width and height arguments are left untouched here, and the empty result tells
            // GenerateGlTexture that there is nothing to upload yet.
            return {};
    }
    fWidth = 16.0f;
    fHeight = 16.0f;
    return std::vector<std::uint32_t>(c_uiPlaceholderPixels, uiColor);
}
} // namespace

OrlVec3 sRgbToLinear(const OrlVec3& vecColor)
{
    return OrlVec3(sRgbComponentToLinear(vecColor.x), sRgbComponentToLinear(vecColor.y),
                   sRgbComponentToLinear(vecColor.z));
}

// Sets up the two materials held outside the material list. The error material replaces one whose
// maps failed to load, and the default material is used when an id is not found. Their textures
// are not requested here but when they are first applied to a draw.
CAssets::CAssets() : m_pStreamer(std::make_unique<CTextureStreamer>())
{
    const std::string strExePath =
        OrlSysApp::m_pOrlSysApp != nullptr ? OrlSysApp::m_pOrlSysApp->GetExePath() : std::string();
    m_sErrorMaterial.m_strName = "Error";
    m_sErrorMaterial.m_bTwoSided = true;
    m_sErrorMaterial.m_aMaps[MAP_COLOR].m_vecColor = OrlVec3(1.0f, 0.0f, 0.0f);
    m_sErrorMaterial.m_aMaps[MAP_COLOR].m_strTexFilename = strExePath + "/../app_data/MaterialError.png";
    m_sErrorMaterial.m_aMaps[MAP_GLOSS].m_vecColor = OrlVec3(1.0f, 0.0f, 0.0f);
    m_sErrorMaterial.m_aMaps[MAP_SPECULAR].m_vecColor = OrlVec3(1.0f, 1.0f, 0.0f);
    m_sDefaultMaterial.m_strName = "Default";
    m_sDefaultMaterial.m_nId = -1;
    m_sDefaultMaterial.m_bTwoSided = true;
    m_sDefaultMaterial.m_aMaps[MAP_COLOR].m_vecColor = OrlVec3(0.8f, 0.8f, 0.8f);
    m_sDefaultMaterial.m_aMaps[MAP_GLOSS].m_vecColor = OrlVec3(0.25f, 1.0f, 1.0f);
}

// The streamer is released after Clear(), so it still exists while the assets are being cleared.
CAssets::~CAssets()
{
    Clear();
    m_pStreamer.reset();
}

// The slot indexes the table directly, so it must be from 0 to GL_TEXTURES_COUNT - 1. The same
// holds for SlotAlphaLayer.
EMapLayer CAssets::SlotColorLayer(EGlTextures eSlot)
{
    return c_aSlotLayers[eSlot][0];
}

EMapLayer CAssets::SlotAlphaLayer(EGlTextures eSlot)
{
    return c_aSlotLayers[eSlot][1];
}

// Turns a material's resolution choice into a limit in pixels. Choice 1 asks the graphics driver
// and so needs a current context, 2 to 6 halve from 4096 down to 256, and any other value falls
// back to the user's preference, 2048 when none is stored.
int CAssets::MaxTextureResolution(int nResolution)
{
    switch (nResolution)
    {
        case 1:
        {
            GLint nLargest = 0;
            glGetIntegerv(GL_MAX_TEXTURE_SIZE, &nLargest);
            // If the query yields nothing, the large number acts as no practical limit.
            return nLargest > 0 ? nLargest : 999999;
        }
        case 2:
            return 4096;
        case 3:
            return 2048;
        case 4:
            return 1024;
        case 5:
            return 512;
        case 6:
            return 256;
        default:
        {
            const QSettings cSettings;
            return cSettings.value("preferences/m_nMaxTextureResolution", 2048).toInt();
        }
    }
}

// Requests textures for the slots with a marked map. The draw methods call it before binding, so
// marking a map is enough to have it rebuilt at the next draw with the material. A context must be
// current, since a request may upload at once.
void CAssets::EnsureMaterialMapsLoaded(SMaterial& sMaterial)
{
    bool bRequested = false;
    for (int nSlot = 0; nSlot < GL_TEXTURES_COUNT; ++nSlot)
    {
        const auto eSlot = static_cast<EGlTextures>(nSlot);
        SMap& sColor = sMaterial.m_aMaps[SlotColorLayer(eSlot)];
        SMap& sAlpha = sMaterial.m_aMaps[SlotAlphaLayer(eSlot)];
        // Both layers share one packed texture, so a change to either of them rebuilds the whole
        // slot.
        if (!IsMarked(sColor, SMap::LOAD_REGENERATE) && !IsMarked(sAlpha, SMap::LOAD_REGENERATE))
            continue;
        // The height data is read back from this slot's texture, so it is always loaded at once.
        if (eSlot == GL_TEXTURES_CUSTOM2_HEIGHT)
            SetBit(sAlpha, SMap::LOAD_AT_ONCE, true);
        GenerateGlTexture(sMaterial, eSlot, SlotColorLayer(eSlot), SlotAlphaLayer(eSlot));
        // Clearing the marks once the request is made keeps the next draw from requesting the same
        // slot again.
        SetBit(sColor, SMap::LOAD_REGENERATE, false);
        SetBit(sAlpha, SMap::LOAD_REGENERATE, false);
        bRequested = true;
    }
    // Without the bRequested test, each draw of a material would ask for another preview redraw
    // even when nothing had changed.
    if (bRequested && OrlSysApp::m_pOrlSysApp != nullptr)
        OrlSysApp::m_pOrlSysApp->RedrawMaterialPreview();
}

// Builds one request from the two layers of a slot and passes it to the streamer. Queued results
// come back through StreamInTextures, while loads marked to run at once are applied before this
// returns.
void CAssets::GenerateGlTexture(SMaterial& sMaterial, EGlTextures eSlot, EMapLayer eColorLayer,
                                EMapLayer eAlphaLayer)
{
    const SMap& sColor = sMaterial.m_aMaps[eColorLayer];
    const SMap& sAlpha = sMaterial.m_aMaps[eAlphaLayer];
    STextureLoad sLoad;
    // The id travels as an unsigned number and StreamInTextures converts it back: the default
    // material's -1 becomes 0xFFFFFFFF and then -1 again.
    sLoad.m_uiMaterialId = static_cast<std::uint32_t>(sMaterial.m_nId);
    sLoad.m_eTextures = eSlot;
    sLoad.m_nMaxResolution = MaxTextureResolution(sMaterial.m_nResolution);
    sLoad.m_vecMaterialSize = MaterialTextureSize(sMaterial.m_nId);
    sLoad.m_eLayer = eColorLayer;
    // A disabled layer leaves its file name and generator settings at the request's defaults, so
    // its picture is not asked for although the map still holds the name.
    if (sColor.HasFlag(SMap::FLAG_ENABLED))
    {
        sLoad.m_strFilename = sColor.m_strTexFilename;
        sLoad.m_sGenerate = sColor.m_sGenerate;
    }
    sLoad.m_eLayer2 = eAlphaLayer;
    sLoad.m_nChannel2 = sAlpha.m_nTexSource;
    if (sAlpha.HasFlag(SMap::FLAG_ENABLED))
    {
        sLoad.m_strFilename2 = sAlpha.m_strTexFilename;
        sLoad.m_sGenerate2 = sAlpha.m_sGenerate;
    }
    sLoad.m_vPixels = PlaceholderPixels(sMaterial, eSlot, sLoad.m_fTextureWidth, sLoad.m_fTextureHeight);

    const bool bAtOnce = IsMarked(sColor, SMap::LOAD_AT_ONCE) || IsMarked(sAlpha, SMap::LOAD_AT_ONCE);
    m_pStreamer->Load(sLoad, bAtOnce);
    // For a queued request this uploads the placeholder, and only if the slot has no texture yet.
    // A texture already on show therefore stays until its replacement arrives instead of flashing
    // back to the placeholder.
    if (!sLoad.m_vPixels.empty() && (bAtOnce || sMaterial.m_aTextures[eSlot].m_uiTexture == 0))
        ApplyTextureLoad(sMaterial, sLoad);
}

// Takes over a finished load, or a placeholder, into the material. It uploads to OpenGL and so
// needs a current context, and it empties the pixels of sLoad, which callers must not expect to
// find afterwards.
void CAssets::ApplyTextureLoad(SMaterial& sMaterial, STextureLoad& sLoad)
{
    SMap& sColor = sMaterial.m_aMaps[sLoad.m_eLayer];
    SMap& sAlpha = sMaterial.m_aMaps[sLoad.m_eLayer2];
    // The failure marks are written both ways, so a later successful load removes them.
    // ApplyMaterial reads them to decide whether to draw the error material.
    SetBit(sColor, SMap::LOAD_RESULT, sLoad.m_bFailed);
    SetBit(sAlpha, SMap::LOAD_RESULT, sLoad.m_bFailed2);
    // Sizes and image statistics change only for a load flagged as loaded. Anything else passing
    // through here leaves the earlier values in place.
    if (sLoad.m_bLoaded)
    {
        sColor.m_vecTexSize = OrlVec2(sLoad.m_fWidth, sLoad.m_fHeight);
        sAlpha.m_vecTexSize = OrlVec2(sLoad.m_fWidth2, sLoad.m_fHeight2);
        sAlpha.m_fImageMin = sLoad.m_fMin;
        sAlpha.m_fImageMax = sLoad.m_fMax;
        sAlpha.m_fImageValue = sLoad.m_fAverage;
        sMaterial.m_aTextures[sLoad.m_eTextures].m_fWidth = sLoad.m_fTextureWidth;
        sMaterial.m_aTextures[sLoad.m_eTextures].m_fHeight = sLoad.m_fTextureHeight;
    }
    // If either layer failed, the slot keeps the texture it had.
    if (!sLoad.m_bFailed && !sLoad.m_bFailed2)
        StreamInTexture(sMaterial, sLoad, m_fAnisotropy);
    // The default material is recognised by address and left out. The out-of-date mark is set
    // before the listener is called, so the listener already sees it. This runs for failed height
    // loads too.
    if (&sMaterial != &m_sDefaultMaterial && sLoad.m_eLayer2 == MAP_HEIGHT)
    {
        sMaterial.m_bHeightDataOutOfDate = true;
        if (m_pListener != nullptr)
            m_pListener->RoughnessAssetsChanged(true, true, true);
    }
    sLoad.m_vPixels.clear();
    // clear() alone keeps the capacity, so this asks for the memory of a possibly large mipmap
    // chain to be given back.
    sLoad.m_vPixels.shrink_to_fit();
}

namespace
{
// Kept on the current context: whether it is taken for a software rasteriser; on its share group: whether
// the console was told that the anisotropy is held.
const char* const c_szSoftwareRasteriserKey = "dvSoftwareRasteriser";
} // namespace

// Matches part of the name without regard to case, so a renderer string with further details after
// "llvmpipe" is still recognised. A null name counts as hardware.
bool CAssets::IsSoftwareRendererName(const char* szRenderer)
{
    if (szRenderer == nullptr)
        return false;
    const QString strRenderer = QString::fromLatin1(szRenderer);
    for (const char* szName : {"llvmpipe", "softpipe", "swrast", "Software Rasterizer", "GDI Generic"})
    {
        if (strRenderer.contains(QLatin1String(szName), Qt::CaseInsensitive))
            return true;
    }
    return false;
}

bool CAssets::IsSoftwareRasteriser()
{
    QOpenGLContext* pContext = QOpenGLContext::currentContext();
    if (pContext != nullptr)
    {
        // A property that was not set gives an invalid QVariant, which tells "not yet asked" from
        // a stored false. The renderer name is thus examined once per context, unless
        // SetSoftwareRasteriser has already stored an answer.
        const QVariant vKept = pContext->property(c_szSoftwareRasteriserKey);
        if (vKept.isValid())
            return vKept.toBool();
    }
    const bool bSoftware = IsSoftwareRendererName(reinterpret_cast<const char*>(glGetString(GL_RENDERER)));
    if (pContext != nullptr)
        pContext->setProperty(c_szSoftwareRasteriserKey, bSoftware);
    return bSoftware;
}

// Overrides the detection for the current context by filling the same property that
// IsSoftwareRasteriser reads first. Without a current context it has no effect.
void CAssets::SetSoftwareRasteriser(bool bSoftware)
{
    if (QOpenGLContext* pContext = QOpenGLContext::currentContext())
        pContext->setProperty(c_szSoftwareRasteriserKey, bSoftware);
}

// Sets the anisotropy of the texture bound to GL_TEXTURE_2D, which the caller must have bound.
// Without the extension the texture is left as it is.
void CAssets::FilterBoundTexture(bool bOneColour, float fAnisotropy)
{
    const char* pExtensions = reinterpret_cast<const char*>(glGetString(GL_EXTENSIONS));
    if (pExtensions == nullptr || std::strstr(pExtensions, "GL_EXT_texture_filter_anisotropic") == nullptr)
        return;
    GLfloat fLargest = 1.0f;
    glGetFloatv(GL_MAX_TEXTURE_MAX_ANISOTROPY_EXT, &fLargest);
    // A request for 16 on hardware that allows 8 gives 8. A texture of one colour gets 1, since
    // extra samples could not change what is seen. The inner max keeps the bounds of std::clamp in
    // order, which it requires.
    float fApplied = bOneColour ? 1.0f : std::clamp(fAnisotropy, 1.0f, std::max(fLargest, 1.0f));
    // The value is compared first, so the renderer is looked up only when the limit would lower
    // something.
    if (fApplied > c_fSoftwareRasteriserAnisotropy && IsSoftwareRasteriser())
    {
        fApplied = c_fSoftwareRasteriserAnisotropy;
        // Said once for the contexts that share their textures: the views and the asset panes' previews
        // draw the same textures, each through a context of its own.
        QOpenGLContext* pContext = QOpenGLContext::currentContext();
        QObject* pGroup = pContext != nullptr ? static_cast<QObject*>(pContext->shareGroup()) : nullptr;
        // The mark is kept on the share group. Without a group there is nowhere to keep it, and
        // the line is printed each time.
        if (pGroup == nullptr || !pGroup->property(c_pszAnisotropyNoticeKey).toBool())
        {
            if (pGroup != nullptr)
                pGroup->setProperty(c_pszAnisotropyNoticeKey, true);
            const GLubyte* pRenderer = glGetString(GL_RENDERER);
            OrlPrint("Textures are drawn without anisotropic filtering on the software rasteriser [%s].\n",
                     pRenderer != nullptr ? reinterpret_cast<const char*>(pRenderer) : "unknown");
        }
    }
    glTexParameterf(GL_TEXTURE_2D, GL_TEXTURE_MAX_ANISOTROPY_EXT, fApplied);
}

// Stores the setting without touching OpenGL, so no context is needed here. StreamInTextures
// applies it to the existing textures, and later uploads read it directly.
void CAssets::SetAnisotropy(float fAnisotropy)
{
    // Written as a negation so that NaN also becomes 1.
    if (!(fAnisotropy >= 1.0f))
        fAnisotropy = 1.0f;
    if (fAnisotropy == m_fAnisotropy)
        return;
    m_fAnisotropy = fAnisotropy;
    m_bAnisotropyChanged = true;
}

// Brings textures up to date with the context current: first a changed anisotropy is applied to
// the existing ones, then finished loads are taken from the streamer until none is left.
void CAssets::StreamInTextures()
{
    if (m_bAnisotropyChanged)
    {
        m_bAnisotropyChanged = false;
        const auto Refilter = [this](SMaterial& sMaterial)
        {
            for (const SMaterial::STextureSlot& sSlot : sMaterial.m_aTextures)
            {
                if (sSlot.m_uiTexture == 0)
                    continue;
                glBindTexture(GL_TEXTURE_2D, sSlot.m_uiTexture);
                FilterBoundTexture(sSlot.m_bOneColour, m_fAnisotropy);
            }
        };
        for (SMaterial& sMaterial : m_vMaterials)
            Refilter(sMaterial);
        // These two materials are not in m_vMaterials and would otherwise keep the old filtering.
        Refilter(m_sErrorMaterial);
        Refilter(m_sDefaultMaterial);
        glBindTexture(GL_TEXTURE_2D, 0);
    }
    STextureLoad sLoad;
    while (m_pStreamer->CheckLoad(sLoad))
    {
        // The material may have been deleted while its load was under way. The lookup by id then
        // finds nothing and the result is dropped.
        SMaterial* pMaterial = FindMaterial(static_cast<int>(sLoad.m_uiMaterialId));
        const bool bLayersKnown = sLoad.m_eLayer >= 0 && sLoad.m_eLayer < MAP_COUNT && sLoad.m_eLayer2 >= 0 &&
                                  sLoad.m_eLayer2 < MAP_COUNT && sLoad.m_eTextures >= 0 &&
                                  sLoad.m_eTextures < GL_TEXTURES_COUNT;
        // The range check has to stand before the marks, because they index the map array with the
        // layers from the request. Slots marked to load at once were already applied by
        // GenerateGlTexture, so a queued result must not overwrite them.
        if (pMaterial != nullptr && bLayersKnown &&
            !IsMarked(pMaterial->m_aMaps[sLoad.m_eLayer], SMap::LOAD_AT_ONCE) &&
            !IsMarked(pMaterial->m_aMaps[sLoad.m_eLayer2], SMap::LOAD_AT_ONCE))
            ApplyTextureLoad(*pMaterial, sLoad);
        sLoad.m_vPixels.clear();
    }
}

// Only marks the maps. The requests are made by EnsureMaterialMapsLoaded when the redraw asked for
// below applies the material.
void CAssets::ReloadMaterialMaps(int nMaterialId)
{
    if (SMaterial* pMaterial = FindMaterial(nMaterialId))
        for (SMap& sMap : pMaterial->m_aMaps)
            SetBit(sMap, SMap::LOAD_REGENERATE, true);
    if (OrlSysApp::m_pOrlSysApp != nullptr)
        OrlSysApp::m_pOrlSysApp->RedrawActiveDisplaySystem();
}

bool CAssets::IsLoadingTextures(float* pfFraction) const
{
    return m_pStreamer->IsLoading(pfFraction);
}

// Makes a 4 x 4 texture from a 0xRRGGBBAA colour and returns its name, which the caller owns.
// 0x8080FFFF is uploaded as the bytes 80 80 FF FF, a flat normal with full alpha. The texture
// stays bound and GL_TEXTURE_2D enabled.
unsigned int CAssets::LoadSolidRGBATexture(std::uint32_t uiColor)
{
    GLuint uiTexture = 0;
    glGenTextures(1, &uiTexture);
    glEnable(GL_TEXTURE_2D);
    glBindTexture(GL_TEXTURE_2D, uiTexture);
    // A filter without mipmaps makes the single level a complete texture.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    const std::uint8_t aTexel[4] = {
        static_cast<std::uint8_t>(uiColor >> 24), static_cast<std::uint8_t>(uiColor >> 16),
        static_cast<std::uint8_t>(uiColor >> 8), static_cast<std::uint8_t>(uiColor)};
    std::uint8_t aTexels[4 * 4 * 4];
    for (int i = 0; i < 16; ++i)
        std::memcpy(aTexels + 4 * i, aTexel, 4);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 4, 4, 0, GL_RGBA, GL_UNSIGNED_BYTE, aTexels);
    return uiTexture;
}

// OpenGL ignores the name 0, so an empty slot may be passed. With bFinish the call waits until the
// driver has carried out all commands issued so far.
void CAssets::DeleteSlotTexture(SMaterial::STextureSlot& sSlot, bool bFinish)
{
    const GLuint uiTexture = sSlot.m_uiTexture;
    glDeleteTextures(1, &uiTexture);
    sSlot.m_uiTexture = 0;
    if (bFinish)
        glFinish();
}

// Reads level 0 back as RGBA bytes, with rows in OpenGL's order and no flip. The texture stays
// bound. cImage is replaced before the read, so a false result does not mean it is unchanged.
bool CAssets::ReadTextureImage(unsigned int uiTexture, QImage& cImage)
{
    // Errors left by earlier calls are removed first, so that the check at the end reports on this
    // read alone.
    while (glGetError() != GL_NO_ERROR)
    {
    }
    glBindTexture(GL_TEXTURE_2D, uiTexture);
    GLint nWidth = 0;
    GLint nHeight = 0;
    GLint nAlphaBits = 0;
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_WIDTH, &nWidth);
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_HEIGHT, &nHeight);
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_ALPHA_SIZE, &nAlphaBits);
    if (nAlphaBits != 8 || nWidth <= 0 || nHeight <= 0 ||
        nWidth > static_cast<GLint>(OrlImage::c_uiMaxSide) ||
        nHeight > static_cast<GLint>(OrlImage::c_uiMaxSide))
        return false;
    glPixelStorei(GL_UNPACK_LSB_FIRST, GL_FALSE);
    // Rows are packed without gaps. That fits the QImage, whose lines are aligned to 4 bytes: at
    // four bytes a pixel, 100 pixels take exactly 400.
    glPixelStorei(GL_PACK_ROW_LENGTH, nWidth);
    glPixelStorei(GL_PACK_SKIP_ROWS, 0);
    glPixelStorei(GL_PACK_SKIP_PIXELS, 0);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    cImage = QImage(nWidth, nHeight, QImage::Format_RGBA8888);
    if (cImage.isNull())
        return false;
    glGetTexImage(GL_TEXTURE_2D, 0, GL_RGBA, GL_UNSIGNED_BYTE, cImage.bits());
    // Row length is context state. Left at this width, it would space out the rows of later reads
    // of other sizes.
    glPixelStorei(GL_PACK_ROW_LENGTH, 0);
    if (glGetError() != GL_NO_ERROR)
        return false;
    return true;
}

// Needs a current context and must run before ApplyDefaultMaterial, which binds the built-in
// textures made here. If the grid picture cannot be loaded, its texture name stays 0.
void CAssets::InitOpenGL()
{
    for (int i = 0; i < TEXTURE_BUILT_IN_COUNT; ++i)
        m_auiBuiltIn[i] = LoadSolidRGBATexture(c_auiBuiltInColors[i]);
    const std::string strExePath =
        OrlSysApp::m_pOrlSysApp != nullptr ? OrlSysApp::m_pOrlSysApp->GetExePath() : std::string();
    m_pLightmapGrid = std::make_unique<OrlTexture>();
    m_uiLightmapGrid = 0;
    if (m_pLightmapGrid->LoadFromFile(strExePath + "/../app_data/lightmap_grid.tga", true))
    {
        m_pLightmapGrid->Bind();
        m_uiLightmapGrid = m_pLightmapGrid->GetGlTexture();
    }
}

// Writes the material's own values into the shader constants. Single-value layers keep their
// number in the x component of the colour and are passed as they are, while colours are converted
// to linear first.
void CAssets::WriteMaterialConstants(const SMaterial& sMaterial)
{
    const auto Value = [&sMaterial](EMapLayer eLayer) { return sMaterial.m_aMaps[eLayer].m_vecColor.x; };
    const auto Linear = [&sMaterial](EMapLayer eLayer)
    { return sRgbToLinear(sMaterial.m_aMaps[eLayer].m_vecColor); };
    g_cShaderConstants[c_nTwoSided] = sMaterial.m_bTwoSided ? 1.0f : 0.0f;
    WriteVec3(c_nColor, Linear(MAP_COLOR));
    g_cShaderConstants[c_nOpacity] = Value(MAP_OPACITY);
    const float fNormal = Value(MAP_NORMAL);
    // The shader gets the reciprocal: a strength of 0.5 gives 2. At 0.001 or below a fixed value
    // just under 1000 is used, which avoids dividing by zero and joins up with 1 / 0.001.
    g_cShaderConstants[c_nInverseNormal] = fNormal > 0.001f ? 1.0f / fNormal : 999.99994f;
    g_cShaderConstants[c_nGloss] = Value(MAP_GLOSS);
    WriteVec3(c_nSpecular, Linear(MAP_SPECULAR));
    g_cShaderConstants[c_nMetallic] = Value(MAP_METALLIC);
    WriteVec3(c_nSubsurfaceColor, Linear(MAP_SUBSURFACE_COLOR));
    g_cShaderConstants[c_nSubsurfaceAmount] = Value(MAP_SUBSURFACE_AMOUNT);
    WriteVec3(c_nCustom, Linear(MAP_CUSTOM));
    g_cShaderConstants[c_nAo] = Value(MAP_AO);
    WriteVec3(c_nCustom2, Linear(MAP_CUSTOM2));
    g_cShaderConstants[c_nHeight] = Value(MAP_HEIGHT);
    g_cShaderConstants[c_nVariationAmount] = sMaterial.m_fVariationAmount;
    for (int i = 0; i < 3; ++i)
    {
        const OrlVec3 vecVariation(sMaterial.m_afVariations[3 * i], sMaterial.m_afVariations[3 * i + 1],
                                   sMaterial.m_afVariations[3 * i + 2]);
        WriteVec3(c_nVariations + 3 * i, sRgbToLinear(vecVariation));
    }
    g_cShaderConstants[c_nOnes] = 1.0f;
    g_cShaderConstants[c_nOnes + 1] = 1.0f;
    for (int nSlot = 0; nSlot < GL_TEXTURES_COUNT; ++nSlot)
    {
        const auto eSlot = static_cast<EGlTextures>(nSlot);
        // Each slot has 32 floats, a 4 x 4 matrix for the colour layer and one for the alpha
        // layer. Slot 2 writes at 64 and 80 past the start, and slot 5 ends at 191, the last of
        // the 192 that BeginMaterial resets.
        float* pColor = g_cShaderConstants.Data() + CShaderConstants::c_nMapMatrices + 32 * nSlot;
        PackMapToConstant(sMaterial.m_aMaps[SlotColorLayer(eSlot)], pColor, false, false);
        PackMapToConstant(sMaterial.m_aMaps[SlotAlphaLayer(eSlot)], pColor + 16, false, false);
    }
    g_cShaderConstants[CShaderConstants::c_nVisibilityLookup] =
        m_sDrawState.m_bVisibilityLookup ? 1.0f : 0.0f;
    g_cShaderConstants[CShaderConstants::c_nFlipBackside] = m_sDrawState.m_bFlipBacksideNormals ? 1.0f : 0.0f;
    for (int i = 0; i < c_nClearedCount; ++i)
        g_cShaderConstants[c_nCleared + i] = 0.0f;
}

void CAssets::BeginMaterial()
{
    // Resets the twelve matrices, two for each of six slots, to identity: within each group of 16
    // the multiples of 5, namely 0, 5, 10 and 15, are the diagonal.
    for (int i = 0; i < 12 * 16; ++i)
        g_cShaderConstants[CShaderConstants::c_nMapMatrices + i] = (i % 16) % 5 == 0 ? 1.0f : 0.0f;
    for (int i = 0; i < 4; ++i)
    {
        g_cShaderConstants[CShaderConstants::c_nAoValues + i] = m_sDrawState.m_afAoValues[i];
        g_cShaderConstants[CShaderConstants::c_nGroundValues + i] = m_sDrawState.m_afGroundValues[i];
    }
}

// Draws with the built-in textures instead of the material's own, so it looks right before
// anything has loaded. It does not call BeginMaterial, which both of its callers do first.
void CAssets::ApplyDefaultMaterial()
{
    EnsureMaterialMapsLoaded(m_sDefaultMaterial);
    glDisable(GL_CULL_FACE);
    // In unit order: the normal unit needs a flat normal instead of white, and the last unit needs
    // half alpha because its alpha is the height.
    const EBuiltInTexture aUnits[GL_TEXTURES_COUNT] = {TEXTURE_WHITE, TEXTURE_FLAT_NORMAL,
                                                       TEXTURE_WHITE, TEXTURE_WHITE,
                                                       TEXTURE_WHITE, TEXTURE_HALF_ALPHA_WHITE};
    for (int nUnit = 0; nUnit < GL_TEXTURES_COUNT; ++nUnit)
        CShaderConstants::BindTexture(m_auiBuiltIn[aUnits[nUnit]], static_cast<unsigned>(nUnit), false,
                                      false);
    WriteMaterialConstants(m_sDefaultMaterial);
}

// Makes a material current for drawing. False means the id was not found and the default material
// is in use. A material whose maps failed still returns true, although the error material is drawn
// in its place.
bool CAssets::ApplyMaterial(int nMaterialId)
{
    BeginMaterial();
    SMaterial* pMaterial = FindMaterial(nMaterialId);
    if (pMaterial == nullptr)
    {
        ApplyDefaultMaterial();
        return false;
    }
    EnsureMaterialMapsLoaded(*pMaterial);
    // This comes after the maps are requested, because a load done at once can set or clear the
    // failure marks in that same call. One failed map is enough to replace the whole material.
    const bool bFailed = std::any_of(std::begin(pMaterial->m_aMaps), std::end(pMaterial->m_aMaps),
                                     [](const SMap& sMap) { return IsMarked(sMap, SMap::LOAD_RESULT); });
    SMaterial& sDrawn = bFailed ? m_sErrorMaterial : *pMaterial;
    if (bFailed)
        EnsureMaterialMapsLoaded(m_sErrorMaterial);
    // The draw hint can force back-face culling on a two-sided material, but it cannot switch
    // culling off for a one-sided one.
    if (!sDrawn.m_bTwoSided || (m_sDrawState.m_uiDrawHints & SMaterialDrawState::c_uiHintOneSided) != 0)
    {
        glEnable(GL_CULL_FACE);
        glCullFace(GL_BACK);
    }
    else
    {
        glDisable(GL_CULL_FACE);
    }
    for (int nSlot = 0; nSlot < GL_TEXTURES_COUNT; ++nSlot)
        CShaderConstants::BindTexture(sDrawn.m_aTextures[nSlot].m_uiTexture, static_cast<unsigned>(nSlot),
                                      false, false);
    // These are the sizes recorded by ApplyTextureLoad for a loaded texture. The size of a
    // placeholder is not stored there.
    g_cShaderConstants[c_nSlot0Size] = sDrawn.m_aTextures[0].m_fWidth;
    g_cShaderConstants[c_nSlot0Size + 1] = sDrawn.m_aTextures[0].m_fHeight;
    WriteMaterialConstants(sDrawn);
    return true;
}

// Starts from the default material and then overrides single constants. The overrides must come
// last, because ApplyDefaultMaterial writes the same floats.
void CAssets::ApplyBranchPassThroughMaterial()
{
    BeginMaterial();
    ApplyDefaultMaterial();
    g_cShaderConstants[c_nTwoSided] = 1.0f;
    g_cShaderConstants[c_nVariationAmount] = 0.0f;
    // The colour is already linear and is written without conversion: 0.21404114 is sRGB 0.5,
    // while 0 and 1 are the same in both.
    WriteVec3(c_nColor, OrlVec3(0.21404114f, 0.0f, 1.0f));
    g_cShaderConstants[c_nOpacity] = 1.0f;
    g_cShaderConstants[c_nAo] = 1.0f;
    // Float 377 is the view's shadow switch, not the material's: branches without a material take their
    // shadows, and so does whatever the frame draws after them.
}
