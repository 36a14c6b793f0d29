/*
 * Renders a material's source maps through a packer shader into combined textures, and reports for
 * the outputs it makes whether they became a file, a constant colour or nothing.
 * CTexturePacker::Prepare comes first: it reads the XML definition, builds the shader and records
 * the result, and PackTextures refuses to work until that has succeeded. PackTextures then merges
 * the map layers into six sources, draws one quad per wanted output, reads the pixels back and
 * lets AnalysePackedOutput decide how little can be stored. The shader gets its inputs from the
 * global constant block, which CPackingGlState restores together with the GL state.
 * PackGameMaterial and PackGameMaterialFirstTwo add the game file's XML entry on top.
 */
#include "export/core/TexturePacking.h"

#include "export/core/ExportTextures.h"
#include "export/core/GameMaterialFile.h"
#include "framework/CShaderConstants.h"
#include "framework/OrlConsole.h"
#include "framework/OrlSysApp.h"
#include "framework/OrlXMLInterface.h"
#include "geometry/CTreeGeometry.h"
#include "render/display/CShader.h"
#include "render/display/ShaderSources.h"

#include <FreeImage.h>
#include <QOpenGLContext>
#include <QOpenGLFramebufferObject>
#include <QOpenGLFunctions>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <memory>
#include <new>

namespace
{
// Float positions of the packer values in the shared block: register 98 z and w, register 99 x and y.
constexpr int c_nPackerValues = 394;
// Opacity from which a pixel counts as opaque. AnalysePackedOutput compares it with the alpha of
// the first source, not with the alpha of the packed output.
constexpr float c_fOpaque = 0.3333f;
// Sources per material; source k sits on texture unit k, so the same count sizes the layer table
// and the loop that unbinds the units afterwards.
constexpr int c_nSources = 6;

// The lengths are compared first, which keeps the index within both strings. The casts to unsigned
// char are needed because std::tolower is undefined for negative values other than EOF, which a
// plain char above 127 can become.
bool EqualsIgnoringCase(const std::string& strA, const char* pszB)
{
    const std::size_t uiLength = std::strlen(pszB);
    if (strA.size() != uiLength)
        return false;
    for (std::size_t i = 0; i < uiLength; ++i)
        if (std::tolower(static_cast<unsigned char>(strA[i])) !=
            std::tolower(static_cast<unsigned char>(pszB[i])))
            return false;
    return true;
}

std::string Lower(std::string str)
{
    for (char& c : str)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return str;
}

struct SBitmapRelease
{
    void operator()(FIBITMAP* p) const
    {
        if (p != nullptr)
            FreeImage_Unload(p);
    }
};
using BitmapPtr = std::unique_ptr<FIBITMAP, SBitmapRelease>;

// Clears floats 394 to 397 in the block in memory only; nothing is committed to a shader here, so
// a program sees the zeros with the next Commit.
void ResetPackerValues()
{
    for (int i = 0; i < 4; ++i)
        g_cShaderConstants[static_cast<std::size_t>(c_nPackerValues + i)] = 0.0f;
}

// One sample per pixel, because glReadPixels cannot read a multisampled framebuffer. No depth
// buffer is needed for a single quad drawn with the depth test off, and eight bits per channel
// match the bytes read back.
std::unique_ptr<QOpenGLFramebufferObject> MakeFramebuffer(int nWidth, int nHeight)
{
    QOpenGLFramebufferObjectFormat cFormat;
    cFormat.setAttachment(QOpenGLFramebufferObject::NoAttachment);
    cFormat.setSamples(0);
    cFormat.setMipmap(false);
    cFormat.setTextureTarget(GL_TEXTURE_2D);
    cFormat.setInternalTextureFormat(GL_RGBA8);
    return std::make_unique<QOpenGLFramebufferObject>(nWidth, nHeight, cFormat);
}

// PackTextures gets its framebuffer through this pointer, so SetPackingFramebufferMaker can put
// another maker in place. A maker may return null or an invalid framebuffer: PackTextures reports
// that and fails.
PackingFramebufferMaker s_fnMakeFramebuffer = MakeFramebuffer;

// The GL state that packing changes, put back on every way out.
class CPackingGlState
{
public:
    // The attribute stacks do not hold the framebuffer binding or the current program, so those
    // are read separately. The first 16 floats of the constant block are kept too, because packing
    // overwrites them with its own projection.
    CPackingGlState()
    {
        glPushAttrib(GL_ALL_ATTRIB_BITS);
        glPushClientAttrib(GL_CLIENT_ALL_ATTRIB_BITS);
        glGetIntegerv(GL_FRAMEBUFFER_BINDING, &m_nFramebuffer);
        glGetIntegerv(GL_CURRENT_PROGRAM, &m_nProgram);
        glGetIntegerv(GL_ACTIVE_TEXTURE, &m_nActiveTexture);
        for (int i = 0; i < 16; ++i)
            m_afProjection[i] = g_cShaderConstants[static_cast<std::size_t>(i)];
        m_nRegister = CShaderConstants::m_iCurrentShaderUniformRegister;
    }
    // Needs the context that was current at construction. The six units are unbound before the
    // active unit is restored and the textures are deleted. The attribute stacks are popped last,
    // in the reverse order of the pushes. The constant block is put back in memory without a
    // Commit.
    ~CPackingGlState()
    {
        QOpenGLFunctions* pGl = QOpenGLContext::currentContext()->functions();
        for (unsigned int uiUnit = 0; uiUnit < c_nSources; ++uiUnit)
        {
            pGl->glActiveTexture(GL_TEXTURE0 + uiUnit);
            glBindTexture(GL_TEXTURE_2D, 0);
        }
        pGl->glActiveTexture(static_cast<GLenum>(m_nActiveTexture));
        if (!m_vTextures.empty())
            glDeleteTextures(static_cast<GLsizei>(m_vTextures.size()), m_vTextures.data());
        pGl->glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(m_nFramebuffer));
        pGl->glUseProgram(static_cast<GLuint>(m_nProgram));
        CShaderConstants::m_iCurrentShaderUniformRegister = m_nRegister;
        for (int i = 0; i < 16; ++i)
            g_cShaderConstants[static_cast<std::size_t>(i)] = m_afProjection[i];
        ResetPackerValues();
        glPopClientAttrib();
        glPopAttrib();
    }
    // A copy would pop the attribute stacks and delete the textures a second time.
    CPackingGlState(const CPackingGlState&) = delete;
    CPackingGlState& operator=(const CPackingGlState&) = delete;

    // Filled by PackTextures and deleted by the destructor. Entries still 0 do no harm there,
    // since glDeleteTextures ignores the name 0.
    std::vector<GLuint> m_vTextures;

private:
    GLint m_nFramebuffer = 0;
    GLint m_nProgram = 0;
    GLint m_nActiveTexture = GL_TEXTURE0;
    int m_nRegister = -1;
    float m_afProjection[16] = {};
};

// The channels a file keeps, from the analysis.
enum class EStored
{
    Red,
    Rgb,
    Rgba,
};

// The image to save: the read-back (B, G, R, A bytes, bottom row first) converted to the stored channels,
// as floats for EXR.
BitmapPtr MakeBitmap(const std::vector<unsigned char>& vPixels, int nWidth, int nHeight, EStored eStored,
                     bool bExr)
{
    BitmapPtr pBitmap;
    if (bExr)
    {
        // The float types hold one, three or four floats per pixel, which is the stride used when
        // the pixels are written below.
        const FREE_IMAGE_TYPE eType = eStored == EStored::Red   ? FIT_FLOAT
                                      : eStored == EStored::Rgb ? FIT_RGBF
                                                                : FIT_RGBAF;
        pBitmap.reset(FreeImage_AllocateT(eType, nWidth, nHeight));
    }
    else
    {
        const int nBpp = eStored == EStored::Red ? 8 : eStored == EStored::Rgb ? 24 : 32;
        pBitmap.reset(nBpp == 32 ? FreeImage_Allocate(nWidth, nHeight, 32, FI_RGBA_RED_MASK,
                                                      FI_RGBA_GREEN_MASK, FI_RGBA_BLUE_MASK)
                                 : FreeImage_Allocate(nWidth, nHeight, nBpp));
        // An 8-bit bitmap stores palette indices. The grey ramp maps index i to grey i, so a red
        // byte of 128 stored as an index shows as grey 128.
        if (pBitmap && nBpp == 8)
        {
            RGBQUAD* pPalette = FreeImage_GetPalette(pBitmap.get());
            for (int i = 0; i < 256; ++i)
                pPalette[i].rgbRed = pPalette[i].rgbGreen = pPalette[i].rgbBlue = static_cast<BYTE>(i);
        }
    }
    if (!pBitmap)
        return pBitmap;
    for (int y = 0; y < nHeight; ++y)
    {
        // Both the read-back and FreeImage count rows from the bottom, so row y goes to scan line
        // y without a flip. The product is formed in std::size_t because width x height x 4 can
        // exceed an int.
        const unsigned char* pRow =
            vPixels.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(nWidth) * 4;
        BYTE* pLine = FreeImage_GetScanLine(pBitmap.get(), y);
        for (int x = 0; x < nWidth; ++x)
        {
            const unsigned char* p = pRow + 4 * x;
            if (bExr)
            {
                float* pf = reinterpret_cast<float*>(pLine);
                // Bytes become floats by division alone, 255 giving exactly 1; no colour curve is
                // applied.
                if (eStored == EStored::Red)
                    pf[x] = p[2] / 255.0f;
                else
                {
                    const int nStride = eStored == EStored::Rgb ? 3 : 4;
                    pf[nStride * x + 0] = p[2] / 255.0f;
                    pf[nStride * x + 1] = p[1] / 255.0f;
                    pf[nStride * x + 2] = p[0] / 255.0f;
                    if (nStride == 4)
                        pf[nStride * x + 3] = p[3] / 255.0f;
                }
            }
            else if (eStored == EStored::Red)
                pLine[x] = p[2];
            else
            {
                const int nStride = eStored == EStored::Rgb ? 3 : 4;
                // The position of red, green and blue within a FreeImage pixel depends on the
                // platform, so the library's own indices are used instead of copying the B, G, R,
                // A order of the read-back.
                pLine[nStride * x + FI_RGBA_RED] = p[2];
                pLine[nStride * x + FI_RGBA_GREEN] = p[1];
                pLine[nStride * x + FI_RGBA_BLUE] = p[0];
                if (nStride == 4)
                    pLine[nStride * x + FI_RGBA_ALPHA] = p[3];
            }
        }
    }
    return pBitmap;
}
} // namespace

// Returns the maker that was in place, so that a caller can put it back later. The pointer is a
// plain static without a lock.
PackingFramebufferMaker SetPackingFramebufferMaker(PackingFramebufferMaker fnMaker)
{
    const PackingFramebufferMaker fnPrevious = s_fnMakeFramebuffer;
    s_fnMakeFramebuffer = fnMaker;
    return fnPrevious;
}

// The name is joined to a folder path, so separators and ".." are refused to keep it a name within
// that folder. The ".." test covers the whole string: "a..b" is refused, while "a.b" passes.
bool IsPlainPackerName(const std::string& strName)
{
    if (strName.empty() || strName.find_first_of("/\\") != std::string::npos)
        return false;
    return strName.find("..") == std::string::npos;
}

bool ReadTexturePackerDefinition(const std::string& strFile, STexturePackerDefinition& sOut,
                                 std::string& strError)
{
    // Reset first, so a failed read leaves a default definition rather than values from an earlier
    // attempt. strError is written only on failure.
    sOut = STexturePackerDefinition();
    OrlMasterXMLInterface cXml;
    if (!cXml.LoadDataFromFile(strFile))
    {
        strError = cXml.GetLastError();
        return false;
    }
    if (cXml.GetRootNodeName() != "DravolithTexturePacker")
    {
        strError =
            strFile + " is no texture-packer definition (its root is \"" + cXml.GetRootNodeName() + "\")";
        return false;
    }
    cXml.MoveToRootNode();
    sOut.m_strShader = cXml.ReadStringAttribute("Shader", std::string());
    sOut.m_bForceTextures = cXml.ReadBoolAttribute("ForceTextures", false);
    for (int i = 0; i < c_nPackedOutputs; ++i)
    {
        STexturePackerOutput& sOutput = sOut.m_aOutputs[i];
        if (!cXml.MoveToChildNode("Texture" + std::to_string(i)))
            continue;
        sOutput.m_bPresent = true;
        sOutput.m_bSkip = cXml.ReadBoolAttribute("Skip", false);
        sOutput.m_strSuffix = cXml.ReadStringAttribute("Suffix", std::string());
        sOutput.m_strMipGenerationFlag = cXml.ReadStringAttribute("MipGenerationFlag", std::string());
        // Only Color, FullTexture and Texture change what PackTextures does; with another value,
        // such as this default, the analysis of the pixels decides alone.
        sOutput.m_strType = cXml.ReadStringAttribute("Type", "Auto");
        cXml.MoveToParent();
        // The highest index present plus one, not a count: with only Texture0 and Texture2 in the
        // file this ends at 3, and output 1 keeps its place with m_bPresent unset. Skipped outputs
        // count too, so positions keep matching the numbers in the file.
        sOut.m_nOutputs = i + 1;
    }
    return true;
}

bool LoadTexturePackerDefinition(const SShaderFolders& sFolders, const std::string& strName,
                                 STexturePackerDefinition& sOut, std::string& strError)
{
    if (!IsPlainPackerName(strName))
    {
        strError = "the texture packer \"" + strName + "\" is not a plain file name";
        return false;
    }
    // The installed folder is tried before the user's, so an installed definition wins over a
    // user's one of the same name. Its error is kept apart because the second read writes
    // strError, and the caller should see both reasons if neither file works.
    std::string strInstalled;
    if (ReadTexturePackerDefinition(sFolders.TexturePackingFolder() + strName + ".xml", sOut, strInstalled))
        return true;
    if (ReadTexturePackerDefinition(sFolders.UserTexturePackingFolder() + strName + ".xml", sOut, strError))
        return true;
    strError = strInstalled + "; " + strError;
    return false;
}

// Replaces the last four characters of the material name with the suffix: "Bark_Mat" with "_Color"
// and "TGA" gives "Bark_Color.tga". A name of four characters or fewer leaves an empty base, so
// the result starts with the suffix.
std::string PackedTextureName(const std::string& strMaterial, const std::string& strSuffix,
                              const std::string& strFormat)
{
    const std::string strBase =
        strMaterial.size() > 4 ? strMaterial.substr(0, strMaterial.size() - 4) : std::string();
    return strBase + strSuffix + "." + Lower(strFormat);
}

// The order is fixed by the float positions the shader reads: output index, two-sided, baked,
// billboard. A baked material counts as two-sided whatever its own flag says. Output 2 of a
// two-sided material that is neither baked nor a billboard gives 2, 1, 0, 0.
void PackerValues(const CAssets::SMaterial& sMaterial, int nOutput, float afValues[4])
{
    const bool bBaked = IsAtlasMaterial(sMaterial);
    afValues[0] = static_cast<float>(nOutput);
    afValues[1] = bBaked || sMaterial.m_bTwoSided ? 1.0f : 0.0f;
    afValues[2] = bBaked ? 1.0f : 0.0f;
    afValues[3] = IsBillboardMaterial(sMaterial) ? 1.0f : 0.0f;
}

// Compares the output's pixels with one reference pixel to find which channels vary. pPixels holds
// B, G, R, A bytes and pSource four floats per pixel, with the opacity last. The two images may
// differ in size; the source is then sampled at the nearest lower row and column.
SPackAnalysis AnalysePackedOutput(const unsigned char* pPixels, int nWidth, int nHeight, const float* pSource,
                                  int nSourceWidth, int nSourceHeight)
{
    SPackAnalysis sResult;
    if (nWidth <= 0 || nHeight <= 0 || nSourceWidth <= 0 || nSourceHeight <= 0)
        return sResult;
    // The reference is the first opaque pixel in row order, whatever the threads: each row finds its own
    // first opaque pixel, and the lowest such row gives the reference. The flags are then decided per row
    // against it.
    std::vector<int> vFirstOpaque(static_cast<std::size_t>(nHeight), -1);
    const auto fnSourceRow = [&](int y)
    {
        const int nRow = std::min(static_cast<int>(static_cast<long long>(nSourceHeight) * y / nHeight),
                                  nSourceHeight - 1);
        return pSource + static_cast<std::size_t>(nRow) * static_cast<std::size_t>(nSourceWidth) * 4;
    };
    // The source column of each pixel column, as the offset of its opacity.
    std::vector<int> vColumns(static_cast<std::size_t>(nWidth));
    // Worked out once, since the columns are the same for all rows. With a source 512 wide and an
    // output 1024 wide, x = 1023 gives column 511 and offset 4 x 511 + 3 = 2047. The product is
    // 64-bit so that large sizes do not overflow.
    for (int x = 0; x < nWidth; ++x)
        vColumns[static_cast<std::size_t>(x)] =
            4 * std::min(static_cast<int>(static_cast<long long>(nSourceWidth) * x / nWidth),
                         nSourceWidth - 1) +
            3;
    const int* pColumns = vColumns.data();
#pragma omp parallel for schedule(static)
    // A row writes only its own element of vFirstOpaque, so the threads need no lock.
    for (int y = 0; y < nHeight; ++y)
    {
        const float* pRow = fnSourceRow(y);
        for (int x = 0; x < nWidth; ++x)
            if (pRow[pColumns[x]] >= c_fOpaque)
            {
                vFirstOpaque[static_cast<std::size_t>(y)] = x;
                break;
            }
    }
    int nReferenceRow = -1;
    for (int y = 0; y < nHeight && nReferenceRow < 0; ++y)
        if (vFirstOpaque[static_cast<std::size_t>(y)] >= 0)
            nReferenceRow = y;
    // Without an opaque pixel there is nothing to compare with, and the result goes back as
    // constructed.
    if (nReferenceRow < 0)
        return sResult;
    const int nReferenceX = vFirstOpaque[static_cast<std::size_t>(nReferenceRow)];
    const std::size_t uiRowBytes = static_cast<std::size_t>(nWidth) * 4;
    std::memcpy(sResult.m_aucReference,
                pPixels + uiRowBytes * static_cast<std::size_t>(nReferenceRow) + 4 * nReferenceX, 4);
    sResult.m_bReference = true;
    const unsigned char* pRef = sResult.m_aucReference;

    int nRed = 0;
    int nGreenBlue = 0;
    int nAlpha = 0;
    // Pixels before the reference do not count for alpha: in row order it is met first.
#pragma omp parallel for schedule(static) reduction(| : nRed, nGreenBlue, nAlpha)
    for (int y = nReferenceRow; y < nHeight; ++y)
    {
        const unsigned char* pRow = pPixels + uiRowBytes * static_cast<std::size_t>(y);
        const float* pSourceRow = fnSourceRow(y);
        const int nFirst = y == nReferenceRow ? nReferenceX : 0;
        for (int x = nFirst; x < nWidth; ++x)
        {
            const unsigned char* p = pRow + 4 * x;
            // Alpha is compared before the opacity test, so transparent pixels count for it, while
            // colour is compared only where the source is opaque. A cut-out with alpha 255 inside
            // and 0 outside therefore varies in alpha, but a different colour in its transparent
            // surroundings does not make red, green or blue vary.
            nAlpha |= p[3] != pRef[3] ? 1 : 0;
            if (pSourceRow[pColumns[x]] < c_fOpaque)
                continue;
            nRed |= p[2] != pRef[2] ? 1 : 0;
            nGreenBlue |= (p[1] != pRef[1] || p[0] != pRef[0]) ? 1 : 0;
        }
    }
    sResult.m_bRedVaries = nRed != 0;
    sResult.m_bGreenBlueVaries = nGreenBlue != 0;
    sResult.m_bAlphaVaries = nAlpha != 0;
    return sResult;
}

CTexturePacker::CTexturePacker(CTreeGeometry& cGeometry) : m_cGeometry(cGeometry) {}

// The packer values live in the global block and would otherwise outlast the packer.
CTexturePacker::~CTexturePacker()
{
    ResetPackerValues();
}

bool CTexturePacker::Prepare()
{
    if (m_bPrepared)
        return m_bReady;
    // Set before anything can fail, so a failure is also remembered: later calls return false at
    // once without repeating the warning or the shader build.
    m_bPrepared = true;
    const std::string& strName = m_cGeometry.m_sOptions.TexturePacking;
    // No packer chosen: the materials carry no maps, and nothing needs saying.
    if (strName.empty())
        return false;
    std::string strError;
    if (!LoadTexturePackerDefinition(SShaderFolders::FromApplication(), strName, m_sDefinition, strError))
    {
        OrlWarning("Texture packing is off for this export: %s\n", strError.c_str());
        return false;
    }
    // This name comes from the definition file and not from the export options, so the check made
    // on the packer's own name does not cover it.
    if (!IsPlainPackerName(m_sDefinition.m_strShader))
    {
        OrlWarning(
            "Texture packing is off for this export: the packer code \"%s\" of \"%s\" is not a plain file "
            "name\n",
            m_sDefinition.m_strShader.c_str(), strName.c_str());
        return false;
    }
    // Packing renders on the program's context: the window's, or the command line's offscreen one.
    if (QOpenGLContext::currentContext() == nullptr && OrlSysApp::m_pOrlSysApp != nullptr)
        OrlSysApp::m_pOrlSysApp->MakeOpenGLCurrent();
    if (QOpenGLContext::currentContext() == nullptr)
    {
        OrlWarning("Texture packing is off for this export: no OpenGL context to render \"%s\" with\n",
                   strName.c_str());
        return false;
    }
    CShader cShader;
    int nResult = 0;
    // The loader asks the user (with a window) whether to try again; its answer 1 after a report means
    // retry, and a loader without a window answers at once, so one more failure ends it.
    for (int nTry = 0; nTry < 8; ++nTry)
    {
        nResult = cShader.LoadTexturePacker(m_sDefinition.m_strShader, true);
        if (nResult != 1)
            break;
    }
    // Only 0 counts as built. After eight answers of 1 the loop ends with nResult still 1, which
    // is reported here like other failures.
    if (nResult != 0 || !cShader.IsValid())
    {
        OrlWarning("Texture packing is off for this export: the packer code \"%s\" of \"%s\" did not build\n",
                   m_sDefinition.m_strShader.c_str(), strName.c_str());
        return false;
    }
    m_uiProgram = cShader.GetProgram();
    m_iRegister = cShader.GetShaderUniformRegister();
    m_bReady = true;
    return true;
}

// Returns false if Prepare has not succeeded or if a step fails. Outputs are handled in order, so
// after a late failure vPacked can be partly filled, and earlier outputs have already been saved
// and added to the summaries.
bool CTexturePacker::PackTextures(const CAssets::SMaterial& sMaterial, const std::string& strExportPath,
                                  std::vector<SPackedTexture>& vPacked, bool bForceTextures,
                                  std::vector<std::string>* pSuffixes, CExportTransaction* pFiles)
{
    vPacked.clear();
    if (!m_bReady)
        return false;
    const STexturePackerDefinition& sDef = m_sDefinition;
    // The position in vPacked is the output's number. Absent and skipped outputs keep a default
    // entry, whose m_bUsed is false.
    vPacked.resize(static_cast<std::size_t>(sDef.m_nOutputs));
    if (pSuffixes != nullptr)
    {
        pSuffixes->assign(c_nPackedOutputs, std::string());
        for (int i = 0; i < c_nPackedOutputs; ++i)
            (*pSuffixes)[static_cast<std::size_t>(i)] = sDef.m_aOutputs[i].m_strSuffix;
    }

    // In each row the first layer supplies the colour and the second the alpha of one source. The
    // row number is also the texture unit, so reordering the rows changes what the packer shader
    // reads, and row 0 must keep the opacity that the analysis uses.
    static const EMapLayer c_aeLayers[c_nSources][2] = {
        {MAP_COLOR, MAP_OPACITY},     {MAP_NORMAL, MAP_GLOSS},
        {MAP_SPECULAR, MAP_METALLIC}, {MAP_SUBSURFACE_COLOR, MAP_SUBSURFACE_AMOUNT},
        {MAP_CUSTOM, MAP_AO},         {MAP_CUSTOM2, MAP_HEIGHT},
    };
    STextureData asSources[c_nSources];
    int nWidth = 0;
    int nHeight = 0;
    // Raised only around the loads, and lowered before the first return below, so that it does not
    // stay set after a failed load.
    m_cGeometry.m_bPackingTextures = true;
    for (int k = 0; k < c_nSources; ++k)
    {
        LoadMergedTexture(m_cGeometry, sMaterial, c_aeLayers[k][0], c_aeLayers[k][1], true, asSources[k]);
        // Width and height grow independently: sources of 1024 x 512 and 512 x 2048 give outputs
        // of 1024 x 2048.
        nWidth = std::max(nWidth, asSources[k].m_nWidth);
        nHeight = std::max(nHeight, asSources[k].m_nHeight);
    }
    m_cGeometry.m_bPackingTextures = false;
    // Keeps the trailing separator. Without a separator find_last_of gives npos, npos + 1 wraps to
    // 0, and the folder is empty.
    const std::string strFolder = strExportPath.substr(0, strExportPath.find_last_of("/\\") + 1);
    const STextureData& sFirst = asSources[0];
    // Only the first source is required. It must have four channels because AnalysePackedOutput
    // steps through it in fours and reads the fourth as opacity.
    if (nWidth <= 0 || nHeight <= 0 || !sFirst.HasPixels() || sFirst.m_nChannels != 4)
    {
        OrlError("The maps of %s could not be loaded for packing its textures beside %s\n",
                 sMaterial.m_strName.c_str(), strExportPath.c_str());
        return false;
    }

    QOpenGLContext* pContext = QOpenGLContext::currentContext();
    if (pContext == nullptr)
    {
        OrlError("No OpenGL context to pack the textures of %s beside %s\n", sMaterial.m_strName.c_str(),
                 strExportPath.c_str());
        return false;
    }
    QOpenGLFunctions* pGl = pContext->functions();
    // Errors left by earlier drawing are not this render's (bounded: a lost context may never clear).
    for (int i = 0; i < 64 && glGetError() != GL_NO_ERROR; ++i)
    {
    }
    // Made after the context check, because its destructor uses the current context, and before
    // the first change of GL state, so that the returns below restore everything.
    CPackingGlState cState;
    cState.m_vTextures.resize(c_nSources, 0);
    glGenTextures(c_nSources, cState.m_vTextures.data());
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glPixelStorei(GL_UNPACK_LSB_FIRST, GL_FALSE);
    glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
    for (int k = 0; k < c_nSources; ++k)
    {
        const STextureData& sSource = asSources[k];
        pGl->glActiveTexture(GL_TEXTURE0 + static_cast<GLenum>(k));
        glBindTexture(GL_TEXTURE_2D, cState.m_vTextures[static_cast<std::size_t>(k)]);
        const bool bAlpha = sSource.m_nChannels == 4;
        if (sSource.HasPixels())
            glTexImage2D(GL_TEXTURE_2D, 0, bAlpha ? GL_RGBA8 : GL_RGB8, sSource.m_nWidth, sSource.m_nHeight,
                         0, bAlpha ? GL_RGBA : GL_RGB, GL_FLOAT, sSource.m_vecPixels.data());
        // The default minifying filter expects mipmaps, which are not made here. Nearest sampling
        // also keeps texel values unblended when a smaller source is stretched over the output.
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 0);
    }
    pGl->glActiveTexture(GL_TEXTURE0);

    // Declared after cState and therefore destroyed before it, so the earlier framebuffer binding
    // is restored once this framebuffer is gone.
    const std::unique_ptr<QOpenGLFramebufferObject> pFramebuffer = s_fnMakeFramebuffer(nWidth, nHeight);
    if (!pFramebuffer || !pFramebuffer->isValid())
    {
        OrlError("No %d x %d framebuffer for packing the textures of %s beside %s\n", nWidth, nHeight,
                 sMaterial.m_strName.c_str(), strExportPath.c_str());
        return false;
    }
    QOpenGLFramebufferObject& cFramebuffer = *pFramebuffer;
    std::vector<unsigned char> vPixels;
    // The buffer can be very large: 16384 x 16384 pixels take 1 GiB. Running out of memory fails
    // this material with a message instead of ending the export with an exception.
    try
    {
        vPixels.resize(static_cast<std::size_t>(nWidth) * static_cast<std::size_t>(nHeight) * 4);
    }
    catch (const std::bad_alloc&)
    {
        OrlError("No memory to read back the packed textures of %s (%d x %d) beside %s\n",
                 sMaterial.m_strName.c_str(), nWidth, nHeight, strExportPath.c_str());
        return false;
    }

    const SExportOptions& sOptions = m_cGeometry.m_sOptions;
    const bool bExr = sOptions.TextureSaveFormat == "EXR";
    for (int nOutput = 0; nOutput < sDef.m_nOutputs; ++nOutput)
    {
        const STexturePackerOutput& sOutput = sDef.m_aOutputs[nOutput];
        if (!sOutput.m_bPresent || sOutput.m_bSkip)
            continue;
        glDisable(GL_LIGHTING);
        glDisable(GL_BLEND);
        glDisable(GL_ALPHA_TEST);
        glDisable(GL_DEPTH_TEST);
        glEnable(GL_TEXTURE_2D);
        glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
        for (int k = 0; k < c_nSources; ++k)
            CShaderConstants::BindTexture(cState.m_vTextures[static_cast<std::size_t>(k)],
                                          static_cast<unsigned int>(k), false, true);
        float afValues[4];
        PackerValues(sMaterial, nOutput, afValues);
        for (int i = 0; i < 4; ++i)
            g_cShaderConstants[static_cast<std::size_t>(c_nPackerValues + i)] = afValues[i];
        // Orthographic 0..1 in x and y, rows as the block holds them: the translation in the last row.
        static const float c_afProjection[16] = {2, 0, 0, 0, 0, 2, 0, 0, 0, 0, -1, 0, -1, -1, 0, 1};
        // Maps 0..1 to clip space as 2x - 1: corner (0, 0) goes to (-1, -1) and (1, 1) to (1, 1),
        // so the quad covers the whole viewport.
        for (int i = 0; i < 16; ++i)
            g_cShaderConstants[static_cast<std::size_t>(i)] = c_afProjection[i];

        cFramebuffer.bind();
        glViewport(0, 0, nWidth, nHeight);
        glClearColor(0.0f, 0.0f, 0.0f, 0.0f);
        glClear(GL_COLOR_BUFFER_BIT);
        pGl->glUseProgram(m_uiProgram);
        // Commit takes no arguments, so the program and its register have to be current before it
        // is called, and the projection and packer values must already be in the block.
        CShaderConstants::m_iCurrentShaderUniformRegister = m_iRegister;
        g_cShaderConstants.Commit();
        static const float c_afCorners[4][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
        glBegin(GL_QUADS);
        for (const float* pCorner : c_afCorners)
        {
            // Between glBegin and glEnd, setting attribute 0 emits the vertex, so the texture
            // coordinate in attribute 4 has to be set before it.
            pGl->glVertexAttrib4f(4, pCorner[0], pCorner[1], 0.0f, 0.0f);
            pGl->glVertexAttrib3f(0, pCorner[0], pCorner[1], 0.0f);
        }
        glEnd();
        pGl->glUseProgram(0);
        glFinish();
        // Rows are packed without padding, because the analysis and MakeBitmap both step through
        // the buffer by width x 4 bytes.
        glPixelStorei(GL_PACK_ROW_LENGTH, nWidth);
        glPixelStorei(GL_PACK_SKIP_ROWS, 0);
        glPixelStorei(GL_PACK_SKIP_PIXELS, 0);
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glReadPixels(0, 0, nWidth, nHeight, GL_BGRA, GL_UNSIGNED_BYTE, vPixels.data());
        cFramebuffer.release();
        const GLenum eError = glGetError();
        const std::string strFile =
            PackedTextureName(sMaterial.m_strName, sOutput.m_strSuffix, sOptions.TextureSaveFormat);
        if (eError != GL_NO_ERROR)
        {
            OrlError("Rendering the packed texture %s%s failed (GL error 0x%x)\n", strFolder.c_str(),
                     strFile.c_str(), static_cast<unsigned int>(eError));
            return false;
        }

        SPackAnalysis sAnalysis = AnalysePackedOutput(
            vPixels.data(), nWidth, nHeight, sFirst.m_vecPixels.data(), sFirst.m_nWidth, sFirst.m_nHeight);
        // The type overrides the measured flags. Color treats the output as constant, represented
        // by the reference pixel, and FullTexture as varying in all channels, which leads to a
        // full-size RGBA file even for a flat image.
        if (EqualsIgnoringCase(sOutput.m_strType, "Color"))
            sAnalysis.m_bRedVaries = sAnalysis.m_bGreenBlueVaries = sAnalysis.m_bAlphaVaries = false;
        else if (EqualsIgnoringCase(sOutput.m_strType, "FullTexture"))
            sAnalysis.m_bRedVaries = sAnalysis.m_bGreenBlueVaries = sAnalysis.m_bAlphaVaries = true;
        const unsigned char* pRef = sAnalysis.m_aucReference;
        SPackedTexture& sPacked = vPacked[static_cast<std::size_t>(nOutput)];
        bool bFile = false;
        bool bSmall = false;
        EStored eStored = EStored::Rgba;
        if (!sAnalysis.m_bRedVaries && !sAnalysis.m_bGreenBlueVaries && !sAnalysis.m_bAlphaVaries)
        {
            // A constant output is written as a file only when something asks for it; 4 x 4 pixels
            // are then enough to carry the value.
            if (sDef.m_bForceTextures || bForceTextures || EqualsIgnoringCase(sOutput.m_strType, "Texture"))
            {
                bFile = true;
                bSmall = true;
            }
            else if (pRef[0] != 0 || pRef[1] != 0 || pRef[2] != 0 || pRef[3] != 0)
            {
                // The reference is in B, G, R, A order and the colour in R, G, B, A: bytes 0, 128,
                // 255, 255 become (1, 0.502, 0, 1). A reference of four zeros does not get here,
                // and the output stays unused.
                sPacked.m_bUsed = true;
                sPacked.m_vColor =
                    OrlVec4{pRef[2] / 255.0f, pRef[1] / 255.0f, pRef[0] / 255.0f, pRef[3] / 255.0f};
            }
        }
        else
            bFile = true;
        if (bFile)
        {
            sPacked.m_bUsed = true;
            sPacked.m_strFilename = strFile;
            sPacked.m_vColor = OrlVec4{1.0f, 1.0f, 1.0f, 1.0f};
            // Channels are dropped only if they are constantly zero. Zero green, blue and alpha
            // leave Red, zero alpha alone leaves Rgb, and a constant alpha of 255 still needs Rgba
            // because its value would be lost.
            const bool bAlphaZero = !sAnalysis.m_bAlphaVaries && pRef[3] == 0;
            const bool bGreenBlueZero = !sAnalysis.m_bGreenBlueVaries && pRef[1] == 0 && pRef[0] == 0;
            eStored = bAlphaZero && bGreenBlueZero ? EStored::Red : bAlphaZero ? EStored::Rgb : EStored::Rgba;
        }
        // With writing switched off, the entry in vPacked is already filled in, so the game files
        // can still name the texture; no summary is added for it.
        if (!bFile || sOptions.TextureSkipWriting)
            continue;
        BitmapPtr pBitmap = MakeBitmap(vPixels, nWidth, nHeight, eStored, bExr);
        // FreeImage_Rescale returns a new bitmap, and reset releases the old one only after that
        // call is done. If scaling fails the pointer becomes null, which the save check below
        // reports.
        if (pBitmap && bSmall)
            pBitmap.reset(FreeImage_Rescale(pBitmap.get(), 4, 4, FILTER_BOX));
        const CTreeGeometry::EMipHandling eMip =
            EqualsIgnoringCase(sOutput.m_strMipGenerationFlag, "AlphaIsOpacity")
                ? CTreeGeometry::MIP_HANDLING_FOLIAGE_ALBEDO
            : EqualsIgnoringCase(sOutput.m_strMipGenerationFlag, "RgbIsNormal")
                ? CTreeGeometry::MIP_HANDLING_NORMAL_MAP
                : CTreeGeometry::MIP_HANDLING_PLAIN;
        STextureSummary sSummary;
        sSummary.m_nMaterialID = sMaterial.m_nId;
        if (!pBitmap || !DoActualImageSave(pBitmap.get(), strFolder + strFile, eMip, &sSummary, pFiles))
        {
            OrlError("The packed texture %s%s could not be written\n", strFolder.c_str(), strFile.c_str());
            return false;
        }
        m_cGeometry.m_vecTextureSummaries.push_back(sSummary);
    }
    return true;
}

// Passes true for bForceTextures, so constant outputs become small files here instead of colours.
// The XML entry is written only after packing has succeeded, so a failed material leaves none from
// this call.
bool PackGameMaterial(CTexturePacker& cPacker, const CTreeGeometry& cGeometry, OrlFastXMLWriter& cWriter,
                      const CAssets::SMaterial& sMaterial, const std::string& strExportPath,
                      std::vector<SPackedTexture>& vPacked, std::vector<std::string>* pSuffixes,
                      CExportTransaction* pFiles)
{
    if (!cPacker.PackTextures(sMaterial, strExportPath, vPacked, true, pSuffixes, pFiles))
        return false;
    WriteGamePack(cGeometry, cWriter, sMaterial, vPacked, IsBillboardMaterial(sMaterial));
    return true;
}

bool PackGameMaterialFirstTwo(CTexturePacker& cPacker, const CTreeGeometry& cGeometry,
                              OrlFastXMLWriter& cWriter, const CAssets::SMaterial& sMaterial,
                              const std::string& strExportPath, std::vector<SPackedTexture>& vPacked,
                              CExportTransaction* pFiles)
{
    if (!PackGameMaterial(cPacker, cGeometry, cWriter, sMaterial, strExportPath, vPacked, nullptr, pFiles))
        return false;
    // Cut only after WriteGamePack has received the full list, so the XML is not shortened. The
    // caller gets exactly two entries: if the definition has one output, the second is a default
    // entry with m_bUsed false.
    vPacked.resize(2);
    return true;
}
