// The GL half of the DDS reader: what the context offers, and the upload of the levels.
#include "framework/CEktDDS.h"
#include "framework/OrlGlErrors.h"

#define GL_GLEXT_PROTOTYPES
#include <GL/gl.h>

#include <cstring>

namespace
{
// Whether the space-separated extension list names the extension as a whole word.
bool HasExtension(const char* szExtensions, const char* szName)
{
    // With no list at all the extension counts as absent, so a failed glGetString ends up as "not
    // supported".
    if (szExtensions == nullptr)
        return false;
    const std::size_t uiLength = std::strlen(szName);
    // The search resumes one character after a rejected hit, because a longer name may precede the
    // wanted one: looking for "GL_EXT_texture" in "GL_EXT_texture3D GL_EXT_texture", the first hit
    // is followed by '3' and fails bEnds, the second passes.
    for (const char* p = std::strstr(szExtensions, szName); p != nullptr; p = std::strstr(p + 1, szName))
    {
        const bool bStarts = p == szExtensions || p[-1] == ' ';
        const bool bEnds = p[uiLength] == '\0' || p[uiLength] == ' ';
        if (bStarts && bEnds)
            return true;
    }
    return false;
}

// Meant for formats that passed IsCompressed: the default branch maps every value other than DXT1
// and DXT3 to DXT5.
GLenum CompressedFormat(CEktDDS::EFormat eFormat)
{
    switch (eFormat)
    {
        case CEktDDS::EFormat::DXT1:
            return GL_COMPRESSED_RGBA_S3TC_DXT1_EXT;
        case CEktDDS::EFormat::DXT3:
            return GL_COMPRESSED_RGBA_S3TC_DXT3_EXT;
        default:
            return GL_COMPRESSED_RGBA_S3TC_DXT5_EXT;
    }
}

GLenum PixelFormat(CEktDDS::EFormat eFormat)
{
    switch (eFormat)
    {
        case CEktDDS::EFormat::LUMINANCE:
            return GL_LUMINANCE;
        case CEktDDS::EFormat::LUMINANCE_ALPHA:
            return GL_LUMINANCE_ALPHA;
        case CEktDDS::EFormat::BGR:
            return GL_BGR;
        default:
            return GL_BGRA;
    }
}

} // namespace

// Needs a current GL context on the calling thread, since every value is queried from it.
CEktDDS::SGlSupport CEktDDS::SGlSupport::Current()
{
    SGlSupport sSupport;
    const char* szExtensions = reinterpret_cast<const char*>(glGetString(GL_EXTENSIONS));
    sSupport.m_bCompression = HasExtension(szExtensions, "GL_ARB_texture_compression");
    sSupport.m_bS3tc = HasExtension(szExtensions, "GL_EXT_texture_compression_s3tc");
    GLint nMaxSide = 0;
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &nMaxSide);
    // A query that yields nothing leaves 0, and the size test in LoadFromData then turns down
    // every picture with a non-zero side.
    sSupport.m_uiMaxSide = nMaxSide > 0 ? static_cast<std::uint32_t>(nMaxSide) : 0;
    return sSupport;
}

std::uint32_t CEktDDS::LoadFromData(std::uint8_t* pData, std::size_t uiLength, unsigned int eMinFilter,
                                    unsigned int eMagFilter, std::uint16_t& uiWidth, std::uint16_t& uiHeight,
                                    bool bFlip)
{
    // Queries the context on each call; a caller loading many textures can query once and use the
    // other overload.
    return LoadFromData(pData, uiLength, eMinFilter, eMagFilter, uiWidth, uiHeight, bFlip,
                        SGlSupport::Current());
}

std::uint32_t CEktDDS::LoadFromData(std::uint8_t* pData, std::size_t uiLength, unsigned int eMinFilter,
                                    unsigned int eMagFilter, std::uint16_t& uiWidth, std::uint16_t& uiHeight,
                                    bool bFlip, const SGlSupport& sSupport)
{
    // Cleared first so that each failing return leaves both sizes at 0; they are set only after
    // every level is up.
    uiWidth = 0;
    uiHeight = 0;
    SLayout sLayout;
    if (!sSupport.m_bCompression || !ReadLayout(pData, uiLength, sLayout))
        return 0;
    const bool bCompressed = IsCompressed(sLayout.m_eFormat);
    // S3TC is required only for block formats, while the size limit holds for all.
    if ((bCompressed && !sSupport.m_bS3tc) || sLayout.m_uiWidth > sSupport.m_uiMaxSide ||
        sLayout.m_uiHeight > sSupport.m_uiMaxSide)
        return 0;
    // Whole blocks can only be moved: a picture whose rows end inside a block row would come out
    // shifted, so the picture library decodes it instead.
    if (bFlip && bCompressed && sLayout.m_uiHeight % 4 != 0)
        return 0;

    // Earlier errors are not this upload's.
    OrlDiscardGlErrors();
    GLuint uiTexture = 0;
    glGenTextures(1, &uiTexture);
    if (uiTexture == 0)
        return 0;
    glEnable(GL_TEXTURE_2D);
    glBindTexture(GL_TEXTURE_2D, uiTexture);
    // Unpack settings are context state that earlier code may have changed. Alignment 1 matches
    // tightly packed rows: a BGR row 3 pixels wide takes 9 bytes, where an alignment of 4 would
    // make the GL step 12.
    glPixelStorei(GL_UNPACK_LSB_FIRST, 0);
    glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
    glPixelStorei(GL_UNPACK_SKIP_ROWS, 0);
    glPixelStorei(GL_UNPACK_SKIP_PIXELS, 0);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    // The GL makes the levels a mipmapped file does not store; regenerating a stored chain from level 0
    // would only be overwritten (and costs ten times the upload).
    const bool bGenerate =
        sLayout.m_bMipmapped && sLayout.m_vLevels.size() < ChainLevels(sLayout.m_uiWidth, sLayout.m_uiHeight);
    // Has to precede the upload of level 0, which is what triggers generation; stored lower levels
    // then replace the generated ones.
    glTexParameteri(GL_TEXTURE_2D, GL_GENERATE_MIPMAP, bGenerate ? GL_TRUE : GL_FALSE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
    // Without mipmaps a mipmapping min filter would leave the texture incomplete, so the caller's
    // filters are ignored for GL_LINEAR.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER,
                    sLayout.m_bMipmapped ? static_cast<GLint>(eMinFilter) : GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER,
                    sLayout.m_bMipmapped ? static_cast<GLint>(eMagFilter) : GL_LINEAR);

    // Covers the setup calls too: a filter value the GL rejects ends the load before any level is
    // sent.
    bool bUploaded = glGetError() == GL_NO_ERROR;
    GLint nLevel = 0;
    for (const SLevel& sLevel : sLayout.m_vLevels)
    {
        if (!bUploaded)
            break;
        // Points into the caller's buffer, and the flip is done there without a copy, so pData
        // must be writable and is not left as it was passed.
        std::uint8_t* pLevel = pData + sLevel.m_uiOffset;
        if (bFlip)
            FlipLevel(pLevel, sLayout.m_eFormat, sLevel.m_uiWidth, sLevel.m_uiHeight);
        const auto nWidth = static_cast<GLsizei>(sLevel.m_uiWidth);
        const auto nHeight = static_cast<GLsizei>(sLevel.m_uiHeight);
        // For plain pixels UnitBytes serves as the internal format, where the GL accepts a
        // component count of 1 to 4, such as 3 for BGR.
        if (bCompressed)
            glCompressedTexImage2D(GL_TEXTURE_2D, nLevel, CompressedFormat(sLayout.m_eFormat), nWidth,
                                   nHeight, 0, static_cast<GLsizei>(sLevel.m_uiBytes), pLevel);
        else
            glTexImage2D(GL_TEXTURE_2D, nLevel, static_cast<GLint>(UnitBytes(sLayout.m_eFormat)), nWidth,
                         nHeight, 0, PixelFormat(sLayout.m_eFormat), GL_UNSIGNED_BYTE, pLevel);
        bUploaded = glGetError() == GL_NO_ERROR;
        ++nLevel;
    }
    // Done before the result is tested, so success and failure both leave no 2D texture bound.
    glDisable(GL_TEXTURE_2D);
    glBindTexture(GL_TEXTURE_2D, 0);
    if (!bUploaded)
    {
        glDeleteTextures(1, &uiTexture);
        return 0;
    }
    uiWidth = static_cast<std::uint16_t>(sLayout.m_uiWidth);
    uiHeight = static_cast<std::uint16_t>(sLayout.m_uiHeight);
    return uiTexture;
}
