// The paint brush's textures under the share group of the current context: made on first use in a
// group, forgotten with the group, the map texture uploaded again only when its layers changed.
#include "ui/editing/CPaintTextures.h"

#include "ui/widgets/TextureGl.h"

#include "model/node/CNodeRecords.h"

#include <QImage>
#include <QObject>
#include <QOpenGLContext>
#include <QString>

#include <GL/gl.h>

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstring>

namespace
{
// One slot for each target that IconFile names, 0 to 2; a new target needs both a case there and a
// larger count here.
constexpr int c_nIcons = 3;

// Linear filtering, clamped at the edges: the icon is drawn at about its own size, the map at exactly it.
void MakeTexture(GLuint& uiTexture, GLint nFilter)
{
    // The filter is the caller's choice: Icon passes GL_LINEAR, MapTexture GL_NEAREST. The texture
    // is left bound, which the upload that follows depends on.
    dvtexture::MakeBoundTexture2D(uiTexture, nFilter, GL_CLAMP_TO_EDGE);
}

// The whole texture, or nRows of it from nFirst on, from tightly packed RGBA texels.
void Upload(const unsigned char* pRgba, int nWidth, int nHeight)
{
    // The unpack settings are saved and put back, so the caller's own pixel transfers are not
    // affected by the tight packing set here.
    glPushClientAttrib(GL_CLIENT_PIXEL_STORE_BIT);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, nWidth, nHeight, 0, GL_RGBA, GL_UNSIGNED_BYTE, pRgba);
    glPopClientAttrib();
}

void UploadRows(const unsigned char* pRgba, int nWidth, int nFirst, int nRows)
{
    glPushClientAttrib(GL_CLIENT_PIXEL_STORE_BIT);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
    // Replaces rows in place: the bound texture must already have storage of this width that
    // reaches row nFirst + nRows.
    glTexSubImage2D(GL_TEXTURE_2D, 0, 0, nFirst, nWidth, nRows, GL_RGBA, GL_UNSIGNED_BYTE, pRgba);
    glPopClientAttrib();
}
} // namespace

// The texture names of one share group, which mean nothing in the contexts of another. A name of 0
// stands for a texture not made yet.
struct CPaintTextures::SGroup
{
    const QOpenGLContextGroup* m_pGroup = nullptr;
    // Kept so that the destructor can cut the connection, whose handler uses the CPaintTextures
    // object.
    QMetaObject::Connection m_cGone;
    std::array<GLuint, c_nIcons> m_auiIcons{};
    GLuint m_uiMap = 0;
    // The values of the layers the map texture was made from.
    std::vector<std::vector<float>> m_vMapLayers;

    // Needs a context of this very group to be current, as the names would otherwise refer to
    // another group's textures.
    void Delete()
    {
        for (GLuint& uiIcon : m_auiIcons)
        {
            if (uiIcon != 0)
                glDeleteTextures(1, &uiIcon);
            uiIcon = 0;
        }
        if (m_uiMap != 0)
            glDeleteTextures(1, &m_uiMap);
        m_uiMap = 0;
        m_vMapLayers.clear();
    }
};

CPaintTextures::CPaintTextures() = default;

CPaintTextures::~CPaintTextures()
{
    const QOpenGLContext* pContext = QOpenGLContext::currentContext();
    for (const std::unique_ptr<SGroup>& pGroup : m_vGroups)
    {
        // Done for every group, current or not: a group that outlives this object would otherwise
        // call a handler with a dangling pointer.
        QObject::disconnect(pGroup->m_cGone);
        // Only the current context's group can have its textures deleted here; those of other
        // groups stay until their group goes.
        if (pContext != nullptr && pContext->shareGroup() == pGroup->m_pGroup)
            pGroup->Delete();
    }
}

const char* CPaintTextures::IconFile(int nTarget)
{
    switch (nTarget)
    {
        case 0:
            return "displacement_brush_icon.png";
        case 1:
            return "vertex_edit_icon.png";
        case 2:
            return "vertexcolor_brush_icon.png";
        default:
            return nullptr;
    }
}

std::size_t CPaintTextures::GroupCount() const
{
    return m_vGroups.size();
}

// Finds the record of the current share group or adds one; null without a current context. The
// records are held by pointer, so one already handed out stays valid when the list grows.
CPaintTextures::SGroup* CPaintTextures::CurrentGroup()
{
    const QOpenGLContext* pContext = QOpenGLContext::currentContext();
    QOpenGLContextGroup* pShareGroup = pContext != nullptr ? pContext->shareGroup() : nullptr;
    if (pShareGroup == nullptr)
        return nullptr;
    const auto it = std::find_if(m_vGroups.begin(), m_vGroups.end(),
                                 [pShareGroup](const std::unique_ptr<SGroup>& pGroup)
                                 { return pGroup->m_pGroup == pShareGroup; });
    if (it != m_vGroups.end())
        return it->get();
    auto pGroup = std::make_unique<SGroup>();
    pGroup->m_pGroup = pShareGroup;
    // The group's contexts release its textures with it: only the names are forgotten here.
    pGroup->m_cGone =
        QObject::connect(pShareGroup, &QObject::destroyed,
                         [this, pShareGroup]()
                         {
                             m_vGroups.erase(std::remove_if(m_vGroups.begin(), m_vGroups.end(),
                                                            [pShareGroup](const auto& p)
                                                            { return p->m_pGroup == pShareGroup; }),
                                             m_vGroups.end());
                         });
    m_vGroups.push_back(std::move(pGroup));
    return m_vGroups.back().get();
}

unsigned int CPaintTextures::Icon(int nTarget, const std::string& strFolder)
{
    const char* pszFile = IconFile(nTarget);
    // The target is checked first, so an unknown one neither adds a group record nor indexes past
    // the icon slots.
    SGroup* pGroup = pszFile != nullptr ? CurrentGroup() : nullptr;
    if (pGroup == nullptr)
        return 0;
    // A reference, so that MakeTexture writes the new name straight into the group's slot.
    GLuint& uiIcon = pGroup->m_auiIcons[static_cast<std::size_t>(nTarget)];
    // Once loaded, the icon is returned whatever strFolder says.
    if (uiIcon != 0)
        return uiIcon;
    const QImage cFile(QString::fromStdString(strFolder) + QString::fromLatin1(pszFile));
    // The slot stays 0 after a failed load, so the next call tries the file again.
    if (cFile.isNull())
        return 0;
    // The file's top row is the texture's last: the quad's t runs up.
    const QImage cImage = cFile.convertToFormat(QImage::Format_RGBA8888).mirrored();
    MakeTexture(uiIcon, GL_LINEAR);
    Upload(cImage.constBits(), cImage.width(), cImage.height());
    glBindTexture(GL_TEXTURE_2D, 0);
    return uiIcon;
}

unsigned int
CPaintTextures::MapTexture(const SFreeHandPaint* const* apLayers, int nLayers, int nWidth, int nHeight,
                           const std::function<void(int, int, std::vector<unsigned char>&)>& fnRows)
{
    // Width here is the length of one row of values: DrawPaintMap passes the layers' height for it
    // and their width as the number of rows. Each layer must hold nWidth x nHeight values.
    SGroup* pGroup = CurrentGroup();
    if (pGroup == nullptr || nLayers <= 0 || nWidth <= 0 || nHeight <= 0)
        return 0;
    const std::size_t uiRow = static_cast<std::size_t>(nWidth);
    const std::size_t uiValues = uiRow * static_cast<std::size_t>(nHeight);
    // The rows that differ from the last upload: all of them for a new texture or another size.
    int nFirst = 0;
    int nEnd = nHeight;
    // A change of layer count, such as from one grey layer to three colour layers, remakes the
    // whole texture.
    bool bWhole = pGroup->m_uiMap == 0 || pGroup->m_vMapLayers.size() != static_cast<std::size_t>(nLayers);
    for (int c = 0; c < nLayers && !bWhole; ++c)
        bWhole = pGroup->m_vMapLayers[static_cast<std::size_t>(c)].size() != uiValues;
    if (!bWhole)
    {
        // Starts as an empty range that each differing row widens. If rows 3 and 7 changed, it
        // ends as 3 to 8 and five rows are uploaded, the unchanged ones between them included.
        nFirst = nHeight;
        nEnd = 0;
        for (int c = 0; c < nLayers; ++c)
        {
            const float* pKept = pGroup->m_vMapLayers[static_cast<std::size_t>(c)].data();
            const float* pNow = apLayers[c]->m_pData.get();
            for (int r = 0; r < nHeight; ++r)
            {
                const std::size_t uiAt = static_cast<std::size_t>(r) * uiRow;
                // Compared as bytes, so a value that is not a number equals its own copy and does
                // not cause an upload at each draw.
                if (std::memcmp(pKept + uiAt, pNow + uiAt, uiRow * sizeof(float)) != 0)
                {
                    nFirst = std::min(nFirst, r);
                    nEnd = std::max(nEnd, r + 1);
                }
            }
        }
        if (nFirst >= nEnd)
            return pGroup->m_uiMap;
    }
    std::vector<unsigned char> vRgba;
    fnRows(nFirst, nEnd - nFirst, vRgba);
    // Returns before the kept values are touched, so the same difference is found again at the
    // next call. Until then a partial update goes on showing the earlier texture.
    if (vRgba.size() != uiRow * static_cast<std::size_t>(nEnd - nFirst) * 4)
        return bWhole ? 0 : pGroup->m_uiMap;
    if (bWhole)
    {
        // An existing name is reused; Upload gives it new storage.
        if (pGroup->m_uiMap == 0)
            MakeTexture(pGroup->m_uiMap, GL_NEAREST);
        else
            glBindTexture(GL_TEXTURE_2D, pGroup->m_uiMap);
        Upload(vRgba.data(), nWidth, nHeight);
        pGroup->m_vMapLayers.assign(static_cast<std::size_t>(nLayers), std::vector<float>());
    }
    else
    {
        glBindTexture(GL_TEXTURE_2D, pGroup->m_uiMap);
        UploadRows(vRgba.data(), nWidth, nFirst, nEnd - nFirst);
    }
    glBindTexture(GL_TEXTURE_2D, 0);
    // Counts real uploads, not calls: an unchanged map returned earlier.
    ++m_nMapUploads;
    for (int c = 0; c < nLayers; ++c)
    {
        std::vector<float>& vKept = pGroup->m_vMapLayers[static_cast<std::size_t>(c)];
        const float* pNow = apLayers[c]->m_pData.get();
        // The kept values follow what was just uploaded. A partial update copies only its rows:
        // with 100 values a row, rows 3 to 8 are values 300 to 799.
        if (bWhole)
            vKept.assign(pNow, pNow + uiValues);
        else
            std::copy(pNow + static_cast<std::size_t>(nFirst) * uiRow,
                      pNow + static_cast<std::size_t>(nEnd) * uiRow,
                      vKept.begin() + static_cast<std::ptrdiff_t>(static_cast<std::size_t>(nFirst) * uiRow));
    }
    return pGroup->m_uiMap;
}
