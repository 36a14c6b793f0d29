// The billboard atlas drawn through OpenGL: one framebuffer of the atlas's size, each layer rendered in
// place (one viewport per card) through its render mode and read back once, the cards outlined from the
// opacity render, the transparent texels of the other layers padded from it, and every layer written as
// an uncompressed TIFF into the geometry's private temporary folder. What the capture changes (the GL
// state, the model's render mode and flags, a shader constant) is put back on every path, cancellation
// and failures included.

#include "geometry/CCaptureContextScope.h"
#include "geometry/CTreeGeometry.h"
#include "geometry/SBillboardData.h"
#include "geometry/SCaptureServices.h"

#include "framework/CShaderConstants.h"
#include "framework/OrlCameraDescription.h"
#include "framework/OrlConsole.h"
#include "framework/OrlGlErrors.h"
#include "framework/OrlGlPixelStore.h"
#include "framework/OrlSaveFile.h"

#define GL_GLEXT_PROTOTYPES
#include <FreeImage.h>
#include <GL/gl.h>
#include <GL/glext.h>
#include <QImage>
#include <QOpenGLContext>
#include <QOpenGLFramebufferObject>
#include <QOpenGLFramebufferObjectFormat>
#include <QOpenGLFunctions>

#include <cstdint>
#include <cstring>
#include <memory>
#include <new>
#include <string>
#include <vector>

namespace
{
// The material float that turns texture variations off while set (float 162: byte 648 of the block).
constexpr int c_nNoVariationsConstant = 648 / 4;
// The mode the model is left in when it had none.
constexpr const char* c_pszStandardRenderMode = "_____Standard.fx";

struct SBitmapRelease
{
    void operator()(FIBITMAP* pBitmap) const { FreeImage_Unload(pBitmap); }
};
using BitmapPtr = std::unique_ptr<FIBITMAP, SBitmapRelease>;

struct SMemoryRelease
{
    void operator()(FIMEMORY* pMemory) const { FreeImage_CloseMemory(pMemory); }
};

// Everything the capture changes, taken when it starts and put back when it ends, however it ends: the
// context's enable, colour, depth, viewport, current and transform state, its pixel store and both
// matrices, the framebuffer, the model's render mode and flags, and the variations constant.
class CBillboardCaptureScope
{
public:
    CBillboardCaptureScope(CTreeModel* pModel, int nRes, bool bNoVariations)
        : m_pModel(pModel), m_fVariations(g_cShaderConstants.Data()[c_nNoVariationsConstant])
    {
        QOpenGLFramebufferObjectFormat cFormat;
        cFormat.setSamples(0);
        cFormat.setMipmap(false);
        cFormat.setAttachment(QOpenGLFramebufferObject::Depth);
        cFormat.setTextureTarget(GL_TEXTURE_2D);
        cFormat.setInternalTextureFormat(GL_RGBA);
        glGetIntegerv(GL_FRAMEBUFFER_BINDING, &m_nFramebuffer);
        m_pFramebuffer = std::make_unique<QOpenGLFramebufferObject>(nRes, nRes, cFormat);
        if (!m_pFramebuffer->isValid() || !m_pFramebuffer->bind())
            return;
        m_bBound = true;
        glPushClientAttrib(GL_CLIENT_PIXEL_STORE_BIT);
        glPushAttrib(GL_ENABLE_BIT | GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_VIEWPORT_BIT |
                     GL_CURRENT_BIT | GL_TRANSFORM_BIT);
        glMatrixMode(GL_PROJECTION);
        glPushMatrix();
        glMatrixMode(GL_MODELVIEW);
        glPushMatrix();
        OrlSetReadBackPixelStore(nRes);
        glViewport(0, 0, nRes, nRes);
        glClearColor(0.0f, 0.0f, 0.0f, 0.0f);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        glEnable(GL_DEPTH_TEST);
        glEnable(GL_TEXTURE_2D);
        glDisable(GL_BLEND);
        glDisable(GL_CULL_FACE);
        m_sModel = Capture::BeginModelCapture(m_pModel);
        m_bModel = true;
        if (bNoVariations)
            g_cShaderConstants.Data()[c_nNoVariationsConstant] = 1.0f;
    }
    ~CBillboardCaptureScope()
    {
        g_cShaderConstants.Data()[c_nNoVariationsConstant] = m_fVariations;
        if (m_bModel)
        {
            // A model without a mode of its own is left in the standard one.
            if (m_sModel.m_strRenderMode.empty())
                m_sModel.m_strRenderMode = c_pszStandardRenderMode;
            Capture::EndModelCapture(m_pModel, m_sModel);
        }
        if (m_bBound)
        {
            Capture::MakeContextCurrent();
            glMatrixMode(GL_PROJECTION);
            glPopMatrix();
            glMatrixMode(GL_MODELVIEW);
            glPopMatrix();
            glDepthFunc(GL_LESS);
            glPopAttrib();
            glPopClientAttrib();
        }
        m_pFramebuffer.reset();
        // The framebuffer that was bound before (a window's, during its paint) is bound again.
        if (QOpenGLContext* pContext = QOpenGLContext::currentContext())
            pContext->functions()->glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(m_nFramebuffer));
    }
    CBillboardCaptureScope(const CBillboardCaptureScope&) = delete;
    CBillboardCaptureScope& operator=(const CBillboardCaptureScope&) = delete;

    bool IsReady() const { return m_bBound; }
    // Makes the context current and binds the atlas's framebuffer again (drawing may have bound others).
    void Bind() const
    {
        Capture::MakeContextCurrent();
        m_pFramebuffer->bind();
    }

private:
    CTreeModel* m_pModel;
    float m_fVariations;
    std::unique_ptr<QOpenGLFramebufferObject> m_pFramebuffer;
    GLint m_nFramebuffer = 0;
    bool m_bBound = false;
    bool m_bModel = false;
    SModelCaptureState m_sModel;
};

// The camera of a card: orthographic over the card, standing 2d in front of its centre and seeing from
// d to 3d, drawing into the card's cell of the atlas.
OrlCameraDescription CardCamera(const SBillboardData& sCard, int nRes, float fTopDownHeight)
{
    const float d = sCard.m_fDepth;
    OrlMatrix4 matProjection;
    matProjection.Ortho(-0.5f * sCard.m_fWidth, 0.5f * sCard.m_fWidth, -0.5f * sCard.m_fHeight,
                        0.5f * sCard.m_fHeight, d, 3.0f * d);
    const OrlVec3 vecPosition = sCard.m_vecCenter - sCard.m_vecDirection * (2.0f * d);
    OrlMatrix4 matView;
    matView.LookAt(vecPosition, sCard.m_vecCenter, sCard.m_vecUp);

    OrlCameraDescription sCamera;
    sCamera.SetMatrices(matView, matProjection);
    sCamera.m_matCameraToWorld = matView;
    sCamera.m_matCameraToWorld.Invert();
    sCamera.m_vecPosition = vecPosition;
    sCamera.m_vecLook = sCard.m_vecDirection;
    sCamera.m_vecRight = sCard.m_vecRight;
    sCamera.m_vecUp = sCard.m_vecUp;
    sCamera.m_fNearPlane = d;
    sCamera.m_fFarPlane = 3.0f * d;
    sCamera.m_bOrthographic = true;
    sCamera.m_fBillboardTopDownHeight = fTopDownHeight;
    const float fRes = static_cast<float>(nRes);
    sCamera.m_aiViewport[0] = static_cast<int>(fRes * sCard.m_vecCellPos.x);
    sCamera.m_aiViewport[1] = static_cast<int>(fRes * sCard.m_vecCellPos.y);
    sCamera.m_aiViewport[2] = static_cast<int>(fRes * sCard.m_vecCellSize.x);
    sCamera.m_aiViewport[3] = static_cast<int>(fRes * sCard.m_vecCellSize.y);
    for (int i = 0; i < 4; ++i)
        sCamera.m_aiViewRect[i] = sCamera.m_aiViewport[i];
    sCamera.m_nWindowWidth = nRes;
    sCamera.m_nWindowHeight = nRes;
    return sCamera;
}

// A card that can be drawn: a cell of at least a pixel and a camera with depth.
bool IsDrawable(const OrlCameraDescription& sCamera, const SBillboardData& sCard)
{
    return sCamera.m_aiViewport[2] > 0 && sCamera.m_aiViewport[3] > 0 && sCard.m_fWidth > 0.0f &&
           sCard.m_fHeight > 0.0f && sCard.m_fDepth > 0.0f;
}

// Reads the bound framebuffer into pOut (nRes rows of nRes pixels, bottom-up, without padding); false
// when OpenGL reported an error.
bool ReadPixels(int nRes, GLenum eFormat, void* pOut)
{
    glFinish();
    OrlDiscardGlErrors();
    glReadPixels(0, 0, nRes, nRes, eFormat, GL_UNSIGNED_BYTE, pOut);
    glFinish();
    return glGetError() == GL_NO_ERROR;
}

// Writes the bitmap as an uncompressed TIFF through a save file; false with the reason in strError.
bool SaveTiff(FIBITMAP* pBitmap, const std::string& strPath, std::string& strError)
{
    std::unique_ptr<FIMEMORY, SMemoryRelease> pMemory(FreeImage_OpenMemory());
    BYTE* pData = nullptr;
    DWORD uiSize = 0;
    if (!pMemory || !FreeImage_SaveToMemory(FIF_TIFF, pBitmap, pMemory.get(), TIFF_NONE) ||
        !FreeImage_AcquireMemory(pMemory.get(), &pData, &uiSize))
    {
        strError = "The billboard image \"" + strPath + "\" could not be encoded as TIFF";
        return false;
    }
    OrlSaveFile cFile(strPath);
    if (!cFile.Open(false) || !cFile.Write(reinterpret_cast<const char*>(pData), uiSize) || !cFile.Commit())
    {
        strError = cFile.GetError();
        return false;
    }
    return true;
}
} // namespace

bool CTreeGeometry::CaptureBillboards(const std::vector<EMapLayer>& vLayers, CAssets::SMaterial& sMaterial,
                                      std::vector<SBillboardData>& vBillboards)
{
    m_strCaptureFailure.clear();
    const CCaptureContextScope cContext;
    if (!cContext.IsCurrent())
    {
        m_strCaptureFailure = c_pszNoDisplayMessage;
        return false;
    }
    // A side the context cannot hold is held to its largest, and the cards are packed again for it.
    const int nMaxSide = Capture::MaxTextureSize();
    if (nMaxSide > 0 && m_sOptions.TextureBillboardResolution > nMaxSide)
    {
        OrlWarning("The billboard atlas of %d pixels a side is held to %d, the largest this display draws.\n",
                   m_sOptions.TextureBillboardResolution, nMaxSide);
        m_sOptions.TextureBillboardResolution = nMaxSide;
        if (!MakeBillboardCards(vBillboards))
            return false;
    }
    const int nRes = m_sOptions.TextureBillboardResolution;
    const std::size_t uiPixels = static_cast<std::size_t>(nRes) * static_cast<std::size_t>(nRes);

    CBillboardCaptureScope cScope(m_pModel, nRes, !m_sOptions.TextureVariations);
    if (!cScope.IsReady())
    {
        m_strCaptureFailure = "No framebuffer of " + std::to_string(nRes) + " x " + std::to_string(nRes) +
                              " pixels could be made for the billboard images";
        return false;
    }

    std::vector<OrlCameraDescription> vCameras;
    for (const SBillboardData& sCard : vBillboards)
        vCameras.push_back(CardCamera(sCard, nRes, m_sOptions.BillboardTopDownHeight));
    // A side the context draws may still be more than this process can hold: the read-back buffers and
    // the streak map (three ints a pixel) are asked for here.
    std::vector<std::uint8_t> vPixels;
    BitmapPtr pBitmap;
    QImage cOpacity;
    std::vector<int> vStreakMap;
    try
    {
        vPixels.resize(uiPixels * 3u);
        pBitmap.reset(FreeImage_Allocate(nRes, nRes, 24));
        cOpacity = QImage(nRes, nRes, QImage::Format_RGB32);
        if (!pBitmap || cOpacity.isNull())
            throw std::bad_alloc();

        const std::size_t uiLayers = vLayers.size();
        for (std::size_t i = 0; i < uiLayers; ++i)
        {
            if (Capture::WasCancelled())
                break;
            Capture::SetProgress("Generating billboards",
                                 static_cast<float>(i) / static_cast<float>(uiLayers));
            const EMapLayer eLayer = vLayers[i];
            const SBillboardLayer& sLayer = BillboardLayer(eLayer);
            Capture::LoadRenderMode(m_pModel, sLayer.m_pszRenderMode);
            cScope.Bind();
            glViewport(0, 0, nRes, nRes);
            glClearColor(sLayer.m_afClearColor[0], sLayer.m_afClearColor[1], sLayer.m_afClearColor[2],
                         sLayer.m_afClearColor[3]);
            glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
            for (std::size_t c = 0; c < vBillboards.size(); ++c)
            {
                if (!IsDrawable(vCameras[c], vBillboards[c]))
                    continue;
                cScope.Bind();
                Capture::DrawModel(m_pModel, vCameras[c]);
            }

            cScope.Bind();
            glViewport(0, 0, nRes, nRes);
            OrlSetReadBackPixelStore(nRes);
            const std::string strPath = TemporaryFilePath(BillboardImageName(eLayer));
            const bool bOpacity = eLayer == MAP_OPACITY;
            if ((bOpacity && !ReadPixels(nRes, GL_BGRA, cOpacity.bits())) ||
                !ReadPixels(nRes, GL_BGR, vPixels.data()))
            {
                m_strCaptureFailure = "The billboard image \"" + strPath + "\" could not be read from OpenGL";
                return false;
            }
            if (bOpacity)
            {
                Capture::MakeStreakMap(cOpacity, vStreakMap);
                // The opacity mode draws the opacity in green alone; the image carries it in every channel,
                // so that the outline (which reads the first byte) and any channel a material reads find it.
                for (std::size_t p = 0; p < uiPixels; ++p)
                    vPixels[3u * p] = vPixels[3u * p + 2u] = vPixels[3u * p + 1u];
                ComputeBillboardOutlines(vPixels.data(), nRes, vBillboards);
            }
            const std::size_t uiRow = static_cast<std::size_t>(nRes) * 3u;
            for (int y = 0; y < nRes; ++y)
                std::memcpy(FreeImage_GetScanLine(pBitmap.get(), y), vPixels.data() + uiRow * y, uiRow);
            if (!bOpacity)
                Capture::ApplyStreakMap(pBitmap.get(), cOpacity, vStreakMap);

            if (strPath.empty())
            {
                m_strCaptureFailure = "No temporary folder could be made for the billboard image \"" +
                                      BillboardImageName(eLayer) + "\"";
                return false;
            }
            if (!SaveTiff(pBitmap.get(), strPath, m_strCaptureFailure))
                return false;
            CAssets::SMaterial::SMap& sMap = sMaterial.m_aMaps[eLayer];
            sMap.m_vecColor = OrlVec3(1.0f, 1.0f, 1.0f);
            sMap.m_uiFlags |= CAssets::SMaterial::SMap::FLAG_ENABLED;
            sMap.m_strTexFilename = strPath;
        }
    }
    catch (const std::bad_alloc&)
    {
        m_strCaptureFailure = "No memory for the billboard images of " + std::to_string(nRes) + " x " +
                              std::to_string(nRes) + " pixels";
        return false;
    }
    return true;
}
