/*
 * Shares OpenGL textures among handles through a reference-counted cache, and builds the mipmap
 * chain for pictures that are not uploaded as DDS. A handle keeps the GL name and a copy of the
 * entry's size and flags, not the path, so counting a reference means searching the cache for that
 * name. Dropping references makes no GL call: entries at 0 and queued names wait for FlushCache,
 * which must run with the context current. The cache, the delete queue and the check flag are
 * shared by all handles without a lock.
 */
#include "framework/OrlTexture.h"

#include "framework/CEktDDS.h"
#include "framework/OrlConsole.h"
#include "framework/OrlGlErrors.h"
#include "framework/OrlImage.h"

#include <GL/gl.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <map>
#include <vector>

namespace
{
struct SCacheEntry
{
    std::uint32_t m_uiTexture = 0;
    // At 0 the entry stays usable, and a later load of the same path revives it, until FlushCache
    // removes it.
    unsigned int m_uiReferences = 0;
    unsigned int m_uiWidth = 0;
    unsigned int m_uiHeight = 0;
    bool m_bHasAlpha = false;
    bool m_bCompressed = false;
    bool m_bCubeMap = false;
};

// The file textures by path, and names waiting for deletion that no entry knows. Used on the GUI thread
// only; never destroyed, so that handles that outlive main can still drop their references.
std::map<std::string, SCacheEntry>& Cache()
{
    static auto* s_pCache = new std::map<std::string, SCacheEntry>();
    return *s_pCache;
}

std::vector<std::uint32_t>& DeleteQueue()
{
    static auto* s_pQueue = new std::vector<std::uint32_t>();
    return *s_pQueue;
}

// Set when an entry is added or loses a reference; a flush without force looks at the entries only then.
bool& NeedsCheck()
{
    static bool s_bNeedsCheck = false;
    return s_bNeedsCheck;
}

// Whether the text after the path's last "." is "dds" in any case.
bool IsDdsPath(const std::string& strPath)
{
    const std::size_t uiDot = strPath.rfind('.');
    // The dot counts among the 4: in "a.dds" it is at index 1 of 5 characters, and 5 - 1 = 4.
    if (uiDot == std::string::npos || strPath.size() - uiDot != 4)
        return false;
    std::string strExtension = strPath.substr(uiDot + 1);
    // The unsigned char parameter matters: tolower is undefined for the negative values a plain
    // char can have in a UTF-8 path.
    std::transform(strExtension.begin(), strExtension.end(), strExtension.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return strExtension == "dds";
}

// Does nothing for a name that no entry holds, so a copy of such a handle is not counted anywhere.
void IncrementReference(std::uint32_t uiTexture)
{
    if (uiTexture == 0)
        return;
    for (auto& [strPath, sEntry] : Cache())
    {
        if (sEntry.m_uiTexture == uiTexture)
        {
            ++sEntry.m_uiReferences;
            return;
        }
    }
}

void DecrementReference(std::uint32_t uiTexture)
{
    if (uiTexture == 0)
        return;
    for (auto& [strPath, sEntry] : Cache())
    {
        if (sEntry.m_uiTexture == uiTexture)
        {
            if (sEntry.m_uiReferences > 0)
                --sEntry.m_uiReferences;
            NeedsCheck() = true;
            return;
        }
    }
    // No entry knows the name, as after a forced flush, so it is queued for the next FlushCache;
    // deleting it here would need a current context, which a destructor cannot count on.
    DeleteQueue().push_back(uiTexture);
}
} // namespace

// The member initialisers make this an empty handle first, so the assignment finds no reference to
// drop.
OrlTexture::OrlTexture(const OrlTexture& cOther)
{
    *this = cOther;
}

OrlTexture& OrlTexture::operator=(const OrlTexture& cOther)
{
    if (this == &cOther)
        return *this;
    // Between two handles on the same texture the count ends where it began, going from 2 to 3 and
    // back, though the check flag is set all the same.
    IncrementReference(cOther.m_uiTexture);
    DecrementReference(m_uiTexture);
    m_uiTexture = cOther.m_uiTexture;
    m_uiWidth = cOther.m_uiWidth;
    m_uiHeight = cOther.m_uiHeight;
    m_bHasAlpha = cOther.m_bHasAlpha;
    m_bCompressed = cOther.m_bCompressed;
    m_bCubeMap = cOther.m_bCubeMap;
    return *this;
}

OrlTexture::~OrlTexture()
{
    DecrementReference(m_uiTexture);
}

void OrlTexture::Release()
{
    // One reference drops: assigning an empty handle would drop it a second time.
    DecrementReference(m_uiTexture);
    Forget();
}

// After a forced flush this has to come before the handle is destroyed, assigned or reloaded,
// since each of these would put the stale name in the delete queue.
void OrlTexture::Forget()
{
    m_uiTexture = 0;
    m_uiWidth = m_uiHeight = 0;
    m_bHasAlpha = m_bCompressed = m_bCubeMap = false;
}

bool OrlTexture::LoadFromFile(const std::string& strPath, bool bWarn)
{
    // Reloading the path the handle already holds is cheap: the count may fall from 1 to 0, but
    // the entry stays in the cache and is found again just below.
    Release();
    auto it = strPath.empty() ? Cache().end() : Cache().find(strPath);
    if (it != Cache().end())
    {
        ++it->second.m_uiReferences;
    }
    else
    {
        SCacheEntry sEntry;
        if (IsDdsPath(strPath))
        {
            std::uint16_t uiWidth = 0;
            std::uint16_t uiHeight = 0;
            sEntry.m_uiTexture =
                CEktDDS::LoadFromFile(strPath, GL_LINEAR_MIPMAP_LINEAR, GL_LINEAR, uiWidth, uiHeight, true);
            sEntry.m_uiWidth = uiWidth;
            sEntry.m_uiHeight = uiHeight;
            sEntry.m_bHasAlpha = sEntry.m_bCompressed = sEntry.m_uiTexture != 0;
        }
        if (sEntry.m_uiTexture == 0)
        {
            // Every other picture, and DDS files that the DDS reader refuses.
            OrlImage cImage;
            if (cImage.LoadFromFile(strPath))
                sEntry.m_uiTexture = CreateTexture(cImage);
            sEntry.m_uiWidth = cImage.GetWidth();
            sEntry.m_uiHeight = cImage.GetHeight();
            sEntry.m_bHasAlpha = cImage.GetDepth() == 4;
            sEntry.m_bCompressed = false;
        }
        // A failure leaves no entry behind, so the next call for the path tries the file again.
        if (sEntry.m_uiTexture == 0)
        {
            if (bWarn)
                OrlPrint("<warning> Texture [%s] failed to load\n", strPath.c_str());
            return false;
        }
        sEntry.m_uiReferences = 1;
        it = Cache().insert_or_assign(strPath, sEntry).first;
        NeedsCheck() = true;
    }
    m_uiTexture = it->second.m_uiTexture;
    m_uiWidth = it->second.m_uiWidth;
    m_uiHeight = it->second.m_uiHeight;
    m_bHasAlpha = it->second.m_bHasAlpha;
    m_bCompressed = it->second.m_bCompressed;
    m_bCubeMap = it->second.m_bCubeMap;
    return true;
}

bool OrlTexture::AdoptTexture(const std::string& strKey, std::uint32_t uiTexture, unsigned int uiWidth,
                              unsigned int uiHeight, bool bHasAlpha, bool bCubeMap)
{
    // Runs before the checks, so the old texture is let go even when the new one is refused. After
    // a refusal the caller still owns uiTexture. An entry with no references still occupies its
    // key until a flush removes it.
    Release();
    if (uiTexture == 0 || Cache().count(strKey) > 0)
        return false;
    SCacheEntry sEntry;
    sEntry.m_uiTexture = uiTexture;
    sEntry.m_uiReferences = 1;
    sEntry.m_uiWidth = uiWidth;
    sEntry.m_uiHeight = uiHeight;
    sEntry.m_bHasAlpha = bHasAlpha;
    sEntry.m_bCubeMap = bCubeMap;
    Cache().emplace(strKey, sEntry);
    NeedsCheck() = true;
    m_uiTexture = uiTexture;
    m_uiWidth = uiWidth;
    m_uiHeight = uiHeight;
    m_bHasAlpha = bHasAlpha;
    m_bCompressed = false;
    m_bCubeMap = bCubeMap;
    return true;
}

bool OrlTexture::Bind() const
{
    glBindTexture(m_bCubeMap ? GL_TEXTURE_CUBE_MAP : GL_TEXTURE_2D, m_uiTexture);
    return m_uiTexture != 0;
}

void OrlTexture::Unbind()
{
    glDisable(GL_TEXTURE_2D);
    glBindTexture(GL_TEXTURE_2D, 0);
    glBindTexture(GL_TEXTURE_CUBE_MAP, 0);
}

void OrlTexture::FlushCache(bool bForce)
{
    auto& mapCache = Cache();
    if (NeedsCheck() || bForce)
    {
        for (auto it = mapCache.begin(); it != mapCache.end();)
        {
            // With force, entries in use go as well, and their handles keep a name that is no
            // longer valid until Forget clears it.
            if (bForce || it->second.m_uiReferences == 0)
            {
                const GLuint uiTexture = it->second.m_uiTexture;
                glDeleteTextures(1, &uiTexture);
                it = mapCache.erase(it);
            }
            else
            {
                ++it;
            }
        }
        NeedsCheck() = false;
    }
    // Runs on every call, whatever the flag says, because queuing a name does not set it.
    for (const std::uint32_t uiTexture : DeleteQueue())
    {
        const GLuint uiName = uiTexture;
        glDeleteTextures(1, &uiName);
    }
    DeleteQueue().clear();
}

bool OrlTexture::NeedsCacheCheck()
{
    return NeedsCheck();
}

void OrlTexture::GetCacheUsage(unsigned int& uiEntries, unsigned int& uiUnused)
{
    uiEntries = static_cast<unsigned int>(Cache().size());
    uiUnused = static_cast<unsigned int>(std::count_if(Cache().begin(), Cache().end(),
                                                       [](const auto& cEntry)
                                                       { return cEntry.second.m_uiReferences == 0; }));
}

const std::string& OrlTexture::GetFilenameFilters()
{
    // Description and pattern alternate between bars, and two bars end the list. A new format has
    // to be added to the Images group and as an entry of its own, here and in the Qt list.
    static const std::string c_strFilters =
        "Images|*.bmp;*.dds;*.gif;*.jpg;*.jpeg;*.png;*.tga;*.tif;*.tiff|Bitmap (*.bmp)|*.bmp|Direct Draw "
        "Surface "
        "(*.dds)|*.dds|Compuserve GIF (*.gif)|*.gif|JPEG (*.jpg,*.jpeg)|*.jpg;*.jpeg|PNG (*.png)|*.png|Targa "
        "(*.tga)|*.tga|TIFF (*.tif,*.tiff)|*.tif;*.tiff|All (*.*)|*.*||";
    return c_strFilters;
}

const std::string& OrlTexture::GetQtFilenameFilters()
{
    static const std::string c_strFilters =
        "Images (*.bmp *.dds *.gif *.jpg *.jpeg *.png *.tga *.tif *.tiff);;Bitmap (*.bmp);;Direct Draw "
        "Surface "
        "(*.dds);;Compuserve GIF (*.gif);;JPEG (*.jpg *.jpeg);;PNG (*.png);;Targa (*.tga);;TIFF (*.tif "
        "*.tiff);;All (*.*);;";
    return c_strFilters;
}

unsigned int OrlTexture::MaxTextureSide()
{
    // Stays 0 if the query writes nothing; the result is then 0 and CreateTexture refuses every
    // image.
    GLint nMax = 0;
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &nMax);
    return std::min(nMax > 0 ? static_cast<unsigned int>(nMax) : 0u, CEktDDS::c_uiMaxSide);
}

unsigned int OrlTexture::GetCacheSize()
{
    return static_cast<unsigned int>(Cache().size());
}

unsigned int OrlTexture::GetReferenceCount(const std::string& strPath)
{
    const auto it = Cache().find(strPath);
    return it != Cache().end() ? it->second.m_uiReferences : 0u;
}

// Expects tightly packed rows and writes them the same way. An odd last column or row is ignored:
// 5 x 4 becomes 2 x 2 from the first four columns. With a side of 1 nothing is written. The target
// must be a separate buffer, since with parallel rows one worker could overwrite pixels that
// another has yet to read.
void OrlTexture::HalveImage(const std::uint8_t* pSource, unsigned int uiWidth, unsigned int uiHeight,
                            unsigned int uiDepth, std::uint8_t* pTarget)
{
    const unsigned int uiHalfWidth = uiWidth / 2;
    const unsigned int uiHalfHeight = uiHeight / 2;
    const std::size_t uiRow = std::size_t(uiWidth) * uiDepth;
    // Each byte's share, b / 255 in single precision: the same values as the division, looked up.
    static const std::array<float, 256> c_afShare = []
    {
        std::array<float, 256> afShare{};
        for (int i = 0; i < 256; ++i)
            afShare[static_cast<std::size_t>(i)] = static_cast<float>(i) / 255.0f;
        return afShare;
    }();
    // Fetched before the loop, so the table is complete when workers start. A 512 x 512 source
    // halves to exactly 65536 pixels and still runs on one thread.
    const float* pShare = c_afShare.data();
    // Rows are independent; large levels split them among the workers.
#pragma omp parallel for schedule(static) if (std::size_t(uiHalfWidth) * uiHalfHeight > 65536)
    for (int nY = 0; nY < static_cast<int>(uiHalfHeight); ++nY)
    {
        const auto y = static_cast<unsigned int>(nY);
        for (unsigned int x = 0; x < uiHalfWidth; ++x)
        {
            // For a width of 8, 4 channels, x = 1 and y = 2, a row is 32 bytes, so the block
            // starts at 4 * 32 + 8 = 136 and its result goes to (2 * 4 + 1) * 4 = 36.
            const std::uint8_t* pA = pSource + 2 * y * uiRow + std::size_t(2 * x) * uiDepth;
            const std::uint8_t* pB = pA + uiDepth;
            const std::uint8_t* pC = pA + uiRow;
            const std::uint8_t* pD = pC + uiDepth;
            std::uint8_t* pOut = pTarget + (std::size_t(y) * uiHalfWidth + x) * uiDepth;
            for (unsigned int c = 0; c < uiDepth; ++c)
            {
                float fSum = 0.0f;
                fSum += pShare[pA[c]];
                fSum += pShare[pB[c]];
                fSum += pShare[pC[c]];
                fSum += pShare[pD[c]];
                // 63.75 is 255 / 4, which averages and scales back in one step: 10, 20, 30 and 41
                // give 25.25, stored as 25. Regrouping the additions may change the rounding and
                // so the byte.
                pOut[c] = static_cast<std::uint8_t>(fSum * 63.75f);
            }
        }
    }
}

std::uint32_t OrlTexture::CreateTexture(const OrlImage& cImage)
{
    const unsigned int uiDepth = cImage.GetDepth();
    if (!cImage.IsValid() || (uiDepth != 3 && uiDepth != 4))
        return 0;
    // A texture GL cannot hold would get a name without an image.
    const unsigned int uiMaxSide = MaxTextureSide();
    if (cImage.GetWidth() > uiMaxSide || cImage.GetHeight() > uiMaxSide)
        return 0;
    // Earlier errors are not this upload's.
    OrlDiscardGlErrors();
    glPixelStorei(GL_UNPACK_LSB_FIRST, 0);
    glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
    glPixelStorei(GL_UNPACK_SKIP_ROWS, 0);
    glPixelStorei(GL_UNPACK_SKIP_PIXELS, 0);
    // Rows are packed: 5 pixels of 3 channels take 15 bytes, where the default alignment of 4
    // would make GL step 16 and skew the picture.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    GLuint uiTexture = 0;
    glGenTextures(1, &uiTexture);
    if (uiTexture == 0)
        return 0;
    glBindTexture(GL_TEXTURE_2D, uiTexture);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
    const GLint nInternal = uiDepth == 4 ? GL_RGBA8 : GL_RGB8;
    const GLenum eFormat = uiDepth == 4 ? GL_BGRA : GL_BGR;
    unsigned int uiWidth = cImage.GetWidth();
    unsigned int uiHeight = cImage.GetHeight();
    // Level 0 is the image itself; each next level is made from the one before into a buffer of its own.
    const std::uint8_t* pLevel = cImage.GetRawData();
    std::vector<std::uint8_t> vLevel;
    std::vector<std::uint8_t> vNext;
    GLint nLevel = 0;
    bool bUploaded = true;
    while (true)
    {
        glTexImage2D(GL_TEXTURE_2D, nLevel, nInternal, static_cast<GLsizei>(uiWidth),
                     static_cast<GLsizei>(uiHeight), 0, eFormat, GL_UNSIGNED_BYTE, pLevel);
        bUploaded = glGetError() == GL_NO_ERROR;
        // Stops before a level would get a side of 1: an 8 x 8 image gets levels of 8, 4 and 2,
        // and a 16 x 4 image gets 16 x 4 and 8 x 2.
        if (!bUploaded || uiWidth / 2 <= 1 || uiHeight / 2 <= 1)
            break;
        vNext.resize(std::size_t(uiWidth / 2) * (uiHeight / 2) * uiDepth);
        HalveImage(pLevel, uiWidth, uiHeight, uiDepth, vNext.data());
        // pLevel has to point into vLevel, never vNext, because the next round resizes and fills
        // vNext while still reading pLevel.
        vLevel.swap(vNext);
        pLevel = vLevel.data();
        uiWidth /= 2;
        uiHeight /= 2;
        ++nLevel;
    }
    // The chain ends short of 1 x 1, so GL must be told its last level; with the default limit the
    // texture would be incomplete under mipmap filtering and not be sampled.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, nLevel);
    glDisable(GL_TEXTURE_2D);
    glBindTexture(GL_TEXTURE_2D, 0);
    if (!bUploaded)
    {
        // One failed level discards the whole texture, including the levels already uploaded.
        glDeleteTextures(1, &uiTexture);
        return 0;
    }
    return uiTexture;
}
