// The paint brush's textures under the share group of the current context: made on first use in a
// group, forgotten with the group, the map texture uploaded again only when its layers changed.
#include "ui/editing/CPaintTextures.h"

#include "model/node/CNodeRecords.h"

#include <QImage>
#include <QObject>
#include <QOpenGLContext>
#include <QString>

#include <GL/gl.h>

#include <algorithm>
#include <array>
#include <cstring>

namespace
{
constexpr int c_nIcons = 3;

// Linear filtering, clamped at the edges: the icon is drawn at about its own size, the map at exactly it.
void MakeTexture(GLuint& uiTexture, GLint nFilter)
{
    glGenTextures(1, &uiTexture);
    glBindTexture(GL_TEXTURE_2D, uiTexture);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, nFilter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, nFilter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
}

void Upload(const unsigned char* pRgba, int nWidth, int nHeight)
{
    glPushClientAttrib(GL_CLIENT_PIXEL_STORE_BIT);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, nWidth, nHeight, 0, GL_RGBA, GL_UNSIGNED_BYTE, pRgba);
    glPopClientAttrib();
}
} // namespace

struct CPaintTextures::SGroup
{
    const QOpenGLContextGroup* m_pGroup = nullptr;
    QMetaObject::Connection m_cGone;
    std::array<GLuint, c_nIcons> m_auiIcons{};
    GLuint m_uiMap = 0;
    // The layers the map texture was made from: their sizes and values.
    std::vector<std::pair<int, std::vector<float>>> m_vMapLayers;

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
        QObject::disconnect(pGroup->m_cGone);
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
    SGroup* pGroup = pszFile != nullptr ? CurrentGroup() : nullptr;
    if (pGroup == nullptr)
        return 0;
    GLuint& uiIcon = pGroup->m_auiIcons[static_cast<std::size_t>(nTarget)];
    if (uiIcon != 0)
        return uiIcon;
    const QImage cFile(QString::fromStdString(strFolder) + QString::fromLatin1(pszFile));
    if (cFile.isNull())
        return 0;
    // The file's top row is the texture's last: the quad's t runs up.
    const QImage cImage = cFile.convertToFormat(QImage::Format_RGBA8888).mirrored();
    MakeTexture(uiIcon, GL_LINEAR);
    Upload(cImage.constBits(), cImage.width(), cImage.height());
    glBindTexture(GL_TEXTURE_2D, 0);
    return uiIcon;
}

unsigned int CPaintTextures::MapTexture(const SFreeHandPaint* const* apLayers, int nLayers, int nWidth,
                                        int nHeight,
                                        const std::function<void(std::vector<unsigned char>&)>& fnImage)
{
    SGroup* pGroup = CurrentGroup();
    if (pGroup == nullptr || nLayers <= 0 || nWidth <= 0 || nHeight <= 0)
        return 0;
    const auto fnSame = [&]()
    {
        if (pGroup->m_uiMap == 0 || pGroup->m_vMapLayers.size() != static_cast<std::size_t>(nLayers))
            return false;
        for (int c = 0; c < nLayers; ++c)
        {
            const SFreeHandPaint& sLayer = *apLayers[c];
            const auto& sKept = pGroup->m_vMapLayers[static_cast<std::size_t>(c)];
            const std::size_t uiValues =
                static_cast<std::size_t>(sLayer.m_nWidth) * static_cast<std::size_t>(sLayer.m_nHeight);
            if (sKept.first != sLayer.m_nWidth || sKept.second.size() != uiValues ||
                std::memcmp(sKept.second.data(), sLayer.m_pData.get(), uiValues * sizeof(float)) != 0)
                return false;
        }
        return true;
    };
    if (fnSame())
        return pGroup->m_uiMap;
    std::vector<unsigned char> vRgba;
    fnImage(vRgba);
    if (vRgba.size() != static_cast<std::size_t>(nWidth) * static_cast<std::size_t>(nHeight) * 4)
        return 0;
    if (pGroup->m_uiMap == 0)
        MakeTexture(pGroup->m_uiMap, GL_NEAREST);
    else
        glBindTexture(GL_TEXTURE_2D, pGroup->m_uiMap);
    Upload(vRgba.data(), nWidth, nHeight);
    glBindTexture(GL_TEXTURE_2D, 0);
    ++m_nMapUploads;
    pGroup->m_vMapLayers.resize(static_cast<std::size_t>(nLayers));
    for (int c = 0; c < nLayers; ++c)
    {
        const SFreeHandPaint& sLayer = *apLayers[c];
        auto& sKept = pGroup->m_vMapLayers[static_cast<std::size_t>(c)];
        sKept.first = sLayer.m_nWidth;
        sKept.second.assign(sLayer.m_pData.get(),
                            sLayer.m_pData.get() + static_cast<std::size_t>(sLayer.m_nWidth) *
                                                       static_cast<std::size_t>(sLayer.m_nHeight));
    }
    return pGroup->m_uiMap;
}
