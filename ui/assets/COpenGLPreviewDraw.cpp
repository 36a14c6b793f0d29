// The asset preview's drawing: the shared material model, the background, the material, image and map kinds, and the preview picture.

// The blend function of GL 1.4 and the program switch of GL 2.0, which Qt's headers would include without
// their prototypes.
#define GL_GLEXT_PROTOTYPES
#include "ui/assets/COpenGLPreview.h"

#include "ui/view/CViewCursors.h"
#include "ui/widgets/FlatDrawingGl.h"

#include "export/core/CExportManager.h"
#include "model/tree/CTreeModel.h"

#include "geometry/CSkin.h"
#include "geometry/CTreeBuffer.h"

#include "framework/CShaderConstants.h"
#include "framework/Orl3dCamera.h"
#include "framework/OrlSysApp.h"

#include <QImage>
#include <QMouseEvent>
#include <QOpenGLContext>
#include <QOpenGLFramebufferObject>
#include <QSurfaceFormat>
#include <QWheelEvent>

#include <GL/gl.h>
#include <GL/glext.h>
#include <GL/glu.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

namespace
{
// The three parts of the material model, shared by every preview: filled once from their skin files.
struct SMaterialModel
{
    CTreeBuffer m_cCenter{1024, 1024};
    CTreeBuffer m_cRing{1024, 1024};
    CTreeBuffer m_cBase{1024, 1024};
};

// The holder is a function-local static, so it exists from the first call and the buffers only
// once DrawMaterial fills it. It hands out the pointer itself by reference, so that DrawMaterial
// can build the model, ReleaseStaticOpenGLInfo can reset it and HasStaticOpenGLInfo can test it
// without a separate flag.
std::unique_ptr<SMaterialModel>& MaterialModel()
{
    static std::unique_ptr<SMaterialModel> s_pModel;
    return s_pModel;
}

std::string ExePath()
{
    return OrlSysApp::m_pOrlSysApp != nullptr ? OrlSysApp::m_pOrlSysApp->GetExePath() : std::string();
}

// A skin that does not load adds nothing, but the buffer is still finished. DrawPart skips a
// buffer that reports itself empty, so one missing skin file costs one part of the model and not
// the whole picture. The load is not tried again on later paints, because the model then counts as
// built until ReleaseStaticOpenGLInfo drops it.
void FillFromSkin(CTreeBuffer& cBuffer, const char* pszFile)
{
    CSkin cSkin;
    if (cSkin.LoadBinarySkin(ExePath() + "/../app_data/Asset Bars/" + pszFile))
        cBuffer.Add(&cSkin, 0, false);
    cBuffer.Finish();
}

// The texture slot of a map layer and whether it holds one channel.
void MapSlot(EMapLayer eLayer, int& nSlot, bool& bGrey)
{
    // Both tables are indexed by the layer's enum value and must keep its order and length.
    // Several layers share one texture slot: entries 2 and 3 both name slot 1, the first as colour
    // and the second as a single channel.
    static const int c_anSlots[MAP_COUNT] = {0, 0, 1, 1, 2, 2, 3, 3, 4, 5, 4, 5};
    static const bool c_abGrey[MAP_COUNT] = {false, true, false, true, false, true,
                                             false, true, true,  true, false, false};
    // Layers outside this range use slot 0 as colour and do not reach the tables.
    if (eLayer < MAP_OPACITY || eLayer > MAP_CUSTOM2)
    {
        nSlot = 0;
        bGrey = false;
        return;
    }
    nSlot = c_anSlots[eLayer];
    bGrey = c_abGrey[eLayer];
}

// Starts the material shader anew for each part, because the ring and base flags differ between
// the three calls. It does not stop the shader: DrawMaterial does that once, after the last part.
void DrawPart(CTreeModel& cModel, CTreeBuffer& cBuffer, int nMaterialId, bool bRing, bool bBase,
              const OrlVec3& vecCamera)
{
    if (cBuffer.Empty())
        return;
    cModel.StartMaterialAssetShader(nMaterialId, bRing, bBase, vecCamera);
    cBuffer.BindVertexBuffer();
    cBuffer.BindIndexBuffer();
    cBuffer.DrawIndexed();
    // Both bindings must go before other drawing: while a vertex buffer is bound, GL takes client
    // array pointers as offsets into that buffer.
    CTreeBuffer::UnBindIndexBuffer();
    CTreeBuffer::UnBindVertexBuffer();
}

// Null loads the identity as projection. The matrix mode is left at GL_MODELVIEW, so that a
// caller's next scale or translation does not land in the projection.
void SetMatrices(const float* pProjection)
{
    glMatrixMode(GL_PROJECTION);
    if (pProjection != nullptr)
        glLoadMatrixf(pProjection);
    else
        glLoadIdentity();
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
}
} // namespace

void COpenGLPreview::ReleaseStaticOpenGLInfo()
{
    MaterialModel().reset();
}

bool COpenGLPreview::HasStaticOpenGLInfo()
{
    return MaterialModel() != nullptr;
}

// A drawable of 200 x 100 gives a viewport at x 50, y 0 with side 100. DrawMaterial's aspect ratio
// of 1.0 and the proportions of the missing-file cross in DrawImage depend on this square.
void COpenGLPreview::SetCentredSquareViewport() const
{
    const SSquare sSquare = CentredSquare(m_nWidth, m_nHeight);
    glViewport(sSquare.m_nX, sSquare.m_nY, sSquare.m_nSide, sSquare.m_nSide);
}

void COpenGLPreview::DrawBackground() const
{
    // The lighter pair of greys needs an actual roughness record. The kind alone, with a null
    // record, keeps the darker pair.
    const bool bRoughness = m_uiKind == KIND_ROUGHNESS && m_pAsset != nullptr;
    const float fClear = bRoughness ? 0.92f : 0.45f;
    const float fChecker = bRoughness ? 0.82f : 0.55f;
    glViewport(0, 0, m_nWidth, m_nHeight);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    // The projection spans exactly m_nWidth by m_nHeight units, so one unit is one pixel and the
    // checker's cell size can be given in pixels.
    glOrtho(-1.0, m_nWidth - 1.0, -1.0, m_nHeight - 1.0, -1.0, 1.0);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glClearColor(fClear, fClear, fClear, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);

    DrawCheckerboard(m_nWidth, m_nHeight, c_nCheckerCell, fChecker);
    // Leaves both matrices at identity. DrawX and DrawImage rely on this, since neither of them
    // sets the projection.
    SetMatrices(nullptr);
}

void COpenGLPreview::paintGL()
{
    // The enable bits cover depth test, blending, alpha test and texturing, so the kinds may
    // return early with any of them switched on. DrawMaterial, for example, enables the depth test
    // before it checks for a model. Keep every path below running to the matching glPopAttrib, or
    // the attribute stack grows with each paint.
    glPushAttrib(GL_ENABLE_BIT | GL_LIGHTING_BIT);
    DisableShading();
    // The ARB program switches are unknown to a core of GL 2.1 without the extension: their errors go.
    while (glGetError() != GL_NO_ERROR)
    {
    }

    // A displacement or mask record's picture, when the preview shows one.
    const auto DrawImageRecord = [this](const auto* pRecord)
    {
        if (pRecord != nullptr)
            DrawImage(pRecord->m_pImage, pRecord->m_nImageWidth, pRecord->m_nImageHeight,
                      pRecord->m_strFilename);
    };
    DrawBackground();
    // A kind that changed leaves the other kind's object: it goes, and this kind's is made anew.
    if (m_uiGLObject != 0 && m_bGLObjectIsList != (m_uiKind == KIND_MESH))
    {
        // List names and texture names are separate number spaces, so a list's name must not reach
        // glBindTexture. With a mesh list held and the mask kind shown, the flag is true and the
        // kind test false, and the list goes. From roughness to mask both are false, and the
        // texture name is kept and refilled.
        DeleteGLObject();
        m_bReload = true;
    }
    // During an export the kinds are not drawn at all and the checkerboard stands alone.
    if (!IsExportRunning())
    {
        switch (m_uiKind)
        {
            case KIND_MATERIAL:
                DrawMaterial();
                break;
            case KIND_MESH:
                DrawMesh();
                break;
            case KIND_ROUGHNESS:
                DrawImageRecord(static_cast<const CAssets::SRoughness*>(m_pAsset));
                break;
            case KIND_MASK:
                DrawImageRecord(static_cast<const CAssets::SMask*>(m_pAsset));
                break;
            case KIND_TEXTURE:
                DrawTexture();
                break;
            default:
                break;
        }
    }
    glPopAttrib();
}

// Expects an identity projection and draws within x -0.4 to 0.4 and y -0.6 to 0.6 of the current
// viewport. The pushed matrix keeps that scale from reaching later drawing.
void COpenGLPreview::DrawX() const
{
    glPushMatrix();
    glScalef(0.4f, 0.6f, 1.0f);
    glColor4f(0.8f, 0.2f, 0.2f, 1.0f);
    // Each row is one triangle as three x, y pairs, so corner k sits at entries 2k and 2k + 1.
    static const float c_afCorners[7][6] = {
        {-1.0f, 1.0f, -0.3f, 1.0f, -0.3f, 0.0f}, {-1.0f, -1.0f, -0.3f, -1.0f, -0.3f, 0.0f},
        {1.0f, 1.0f, 0.3f, 1.0f, 0.3f, 0.0f},    {1.0f, -1.0f, 0.3f, -1.0f, 0.3f, 0.0f},
        {0.3f, 1.0f, 0.3f, -1.0f, -0.3f, 0.0f},  {-0.3f, 1.0f, -0.3f, 0.0f, 0.0f, 0.5f},
        {-0.3f, -1.0f, -0.3f, 0.0f, 0.0f, -0.5f}};
    glBegin(GL_TRIANGLES);
    for (const auto& afTriangle : c_afCorners)
    {
        for (int k = 0; k < 3; ++k)
            glVertex2f(afTriangle[2 * k], afTriangle[2 * k + 1]);
    }
    glEnd();
    glPopMatrix();
}

void COpenGLPreview::DrawMaterial()
{
    SetCentredSquareViewport();
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    gluPerspective(45.0, 1.0, 0.001, 10.0);
    const float a = m_matView[0];
    const float e = m_matView[1];
    const OrlVec3 vecTarget(0.0f, 0.0f, 0.9f);
    // The camera circles the target at distance 2.75, with m_matView holding azimuth and elevation
    // in its first two entries for this kind. With the defaults, a = -1.5708 and e = -1.7279, both
    // sines are negative, and the camera stands at about (0, 2.72, 0.47), a little below the
    // target's height of 0.9.
    const OrlVec3 vecCamera(std::cos(a) * std::sin(e) * 2.75f, std::sin(a) * std::sin(e) * 2.75f,
                            std::cos(e) * 2.75f + 0.9f);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    gluLookAt(vecCamera.x, vecCamera.y, vecCamera.z, vecTarget.x, vecTarget.y, vecTarget.z, 0.0, 0.0, 1.0);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LESS);

    // The material is drawn by its identifier: the record it was set from may have moved since (the
    // library's list grows or an undo replaces it) before the owner sets it again.
    if (m_pModel == nullptr || m_pAsset == nullptr)
        return;
    const int nMaterialId = m_nMaterialId;
    std::unique_ptr<SMaterialModel>& pParts = MaterialModel();
    // Built here and not in a constructor, because filling the buffers needs a current GL context,
    // which a paint has.
    if (pParts == nullptr)
    {
        pParts = std::make_unique<SMaterialModel>();
        FillFromSkin(pParts->m_cCenter, "material_tex.skd");
        FillFromSkin(pParts->m_cRing, "material_notex.skd");
        FillFromSkin(pParts->m_cBase, "material_base.skd");
    }
    DrawPart(*m_pModel, pParts->m_cCenter, nMaterialId, false, false, vecCamera);
    DrawPart(*m_pModel, pParts->m_cRing, nMaterialId, true, false, vecCamera);
    DrawPart(*m_pModel, pParts->m_cBase, nMaterialId, false, true, vecCamera);
    m_pModel->StopMaterialAssetShader();
}

void COpenGLPreview::DrawImage(const std::shared_ptr<std::vector<float>>& pImage, int nImageWidth,
                               int nImageHeight, const std::string& strFilename)
{
    // Both sides are checked and widened before they are multiplied: 50000 x 50000 would overflow
    // an int. A zero or negative side gives 0 pixels.
    const std::size_t uiPixels =
        nImageWidth > 0 && nImageHeight > 0
            ? static_cast<std::size_t>(nImageWidth) * static_cast<std::size_t>(nImageHeight)
            : 0;
    // The early returns leave m_bReload set, so pixels that arrive later are uploaded by the next
    // paint that finds them.
    if (pImage == nullptr || pImage->empty())
    {
        if (!strFilename.empty())
        {
            SetCentredSquareViewport();
            DrawX();
        }
        return;
    }
    // An image whose size is 0, or that holds fewer values than its size, has nothing to fit.
    if (uiPixels == 0 || pImage->size() < uiPixels)
        return;
    if (m_uiGLObject == 0 || m_bReload)
    {
        std::vector<unsigned char> vBytes(uiPixels);
        const float* pValues = pImage->data();
        for (std::size_t i = 0; i < uiPixels; ++i)
            vBytes[i] = ValueToByte(pValues[i]);
        // On a reload the existing name is used again, so no second texture is created for the new
        // pixels.
        if (m_uiGLObject == 0)
            glGenTextures(1, &m_uiGLObject);
        glPushClientAttrib(GL_CLIENT_PIXEL_STORE_BIT);
        glPushAttrib(GL_PIXEL_MODE_BIT);
        glBindTexture(GL_TEXTURE_2D, m_uiGLObject);
        // The bytes are packed without row padding. With GL's default alignment of 4, an image 5
        // pixels wide would be read as 8 bytes per row and come out skewed.
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        gluBuild2DMipmaps(GL_TEXTURE_2D, 1, nImageWidth, nImageHeight, GL_LUMINANCE, GL_UNSIGNED_BYTE,
                          vBytes.data());
        glPopAttrib();
        glPopClientAttrib();
        m_bReload = false;
    }

    float gx = 1.0f;
    float gy = 1.0f;
    if (!FitImage(static_cast<float>(m_nWidth), static_cast<float>(m_nHeight),
                  static_cast<float>(nImageWidth), static_cast<float>(nImageHeight), gx, gy))
        return;
    const float z = ClampView(gx, gy);

    glViewport(0, 0, m_nWidth, m_nHeight);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    // The orthographic matrix goes into the modelview, which works because the projection is still
    // the identity from DrawBackground. For a square image in a 200 x 100 drawable, gx is 2 and gy
    // is 1, so the quad from -1 to 1 fills the height and the middle half of the width.
    glOrtho(-gx, gx, -gy, gy, -1.0, 1.0);
    glTranslatef(gx * m_matView[1], gy * m_matView[2], 0.0f);
    glScalef(z, z, 1.0f);

    glEnable(GL_TEXTURE_2D);
    glBindTexture(GL_TEXTURE_2D, m_uiGLObject);
    glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
    glBegin(GL_QUADS);
    // Texture row 0 is at the bottom of the quad, so the first row of the image's values is shown
    // lowest.
    glTexCoord2f(0.0f, 0.0f);
    glVertex2f(-1.0f, -1.0f);
    glTexCoord2f(1.0f, 0.0f);
    glVertex2f(1.0f, -1.0f);
    glTexCoord2f(1.0f, 1.0f);
    glVertex2f(1.0f, 1.0f);
    glTexCoord2f(0.0f, 1.0f);
    glVertex2f(-1.0f, 1.0f);
    glEnd();
    glDisable(GL_TEXTURE_2D);
    glBindTexture(GL_TEXTURE_2D, 0);
    glLoadIdentity();
}

// The zoom is settled first, because the pan's limits depend on it. All three values are written
// back to m_matView, so the stored view agrees with what was drawn.
float COpenGLPreview::ClampView(float fExtentX, float fExtentY)
{
    const float z = std::max(m_matView[0], 1.0f);
    m_matView[0] = z;
    m_matView[1] = ClampPan(m_matView[1], z, fExtentX);
    m_matView[2] = ClampPan(m_matView[2], z, fExtentY);
    return z;
}

void COpenGLPreview::DrawTexture()
{
    auto* pMaterial = static_cast<CAssets::SMaterial*>(m_pAsset);
    if (m_pModel == nullptr || pMaterial == nullptr)
        return;
    // An invalid layer falls back to the colour map here, while MapSlot falls back to slot 0 by
    // its own range check.
    const int nLayer = m_eMapLayer >= MAP_COLOR && m_eMapLayer < MAP_COUNT ? m_eMapLayer : MAP_COLOR;
    const CAssets::SMaterial::SMap& sMap = pMaterial->m_aMaps[nLayer];
    // A map with any of the LOAD_RESULT bits set gets the cross, and the load call below is not
    // reached for it.
    if ((sMap.m_uiLoadState & CAssets::SMaterial::SMap::LOAD_RESULT) != 0)
    {
        glViewport(0, 0, m_nWidth, m_nHeight);
        DrawX();
        return;
    }
    // The record's sMap is held by reference, so the size read below is the one the record has
    // after this call.
    m_pModel->GetAssets()->EnsureMaterialMapsLoaded(*pMaterial);
    int nSlot = 0;
    bool bGrey = false;
    MapSlot(m_eMapLayer, nSlot, bGrey);

    const float fWidth = static_cast<float>(m_nWidth);
    const float fHeight = static_cast<float>(m_nHeight);
    float gx = 1.0f;
    float gy = 1.0f;
    // A map whose size is not known yet (its image still loading) has no fit: the background stays.
    if (!FitImage(fWidth, fHeight, sMap.m_vecTexSize.x, sMap.m_vecTexSize.y, gx, gy))
        return;
    // While m_bFitTexture is set, the stored zoom is overwritten on each paint, before the clamp.
    if (m_bFitTexture)
        m_matView[0] = FittedMapZoom(fWidth, fHeight, sMap.m_vecTexSize.x, sMap.m_vecTexSize.y);
    const float z = ClampView(gx, gy);

    glViewport(0, 0, m_nWidth, m_nHeight);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glOrtho(-gx, gx, -gy, gy, -1.0, 1.0);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glScalef(z, z, 1.0f);
    glTranslatef(gx * m_matView[1], gy * m_matView[2], 0.0f);

    const unsigned int uiTexture = pMaterial->m_aTextures[nSlot].m_uiTexture;
    glEnable(GL_TEXTURE_2D);
    CShaderConstants::BindTexture(uiTexture, 0, false, false);
    glBindTexture(GL_TEXTURE_2D, uiTexture);
    // The wrap mode belongs to the texture object and not to the attributes paintGL saves. It must
    // be set back to GL_REPEAT by hand after drawing, or other users of the same texture would
    // draw it clamped.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP);

    float afMap[16];
    CAssets::PackMapToConstant(sMap, afMap, true, bGrey);
    const OrlMatrix4 matIdentity;
    float* pBlock = g_cShaderConstants.Data();
    std::memcpy(pBlock + CShaderConstants::c_nMapMatrices, matIdentity.m_afData, sizeof(afMap));
    std::memcpy(pBlock + CShaderConstants::c_nMapMatrices + 16, matIdentity.m_afData, sizeof(afMap));
    std::memcpy(pBlock + CShaderConstants::c_nMapMatrices, afMap, sizeof(afMap));
    std::memcpy(pBlock + CShaderConstants::c_nMapMatrices + 16, afMap, sizeof(afMap));
    OrlVec3 vecTint(1.0f, 1.0f, 1.0f);
    // A single-channel map keeps only the x of its colour, spread over all three channels: (0.5,
    // 0.2, 0.1) tints with (0.5, 0.5, 0.5).
    if (m_bUseMapColor)
        vecTint = bGrey ? OrlVec3(sMap.m_vecColor.x, sMap.m_vecColor.x, sMap.m_vecColor.x) : sMap.m_vecColor;

    m_pModel->StartTexturePreviewShader();
    static const float c_afCorners[4][2] = {{-1.0f, -1.0f}, {1.0f, -1.0f}, {1.0f, 1.0f}, {-1.0f, 1.0f}};
    static const float c_afTexCoords[4][2] = {{0.0f, 0.0f}, {1.0f, 0.0f}, {1.0f, 1.0f}, {0.0f, 1.0f}};
    glColor4f(vecTint.x, vecTint.y, vecTint.z, 1.0f);
    glBegin(GL_QUADS);
    for (int i = 0; i < 4; ++i)
    {
        // Immediate mode takes the current attribute values at the glVertex call, so the
        // attributes must be set before it for each corner.
        glVertexAttrib4f(4, c_afTexCoords[i][0], c_afTexCoords[i][1], 0.0f, 1.0f);
        glVertexAttrib4f(5, 0.0f, 0.0f, 0.0f, 1.0f);
        glVertexAttrib4f(11, vecTint.x, vecTint.y, vecTint.z, 1.0f);
        glVertex4f(c_afCorners[i][0], c_afCorners[i][1], 0.0f, 1.0f);
    }
    glEnd();
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
    glDisable(GL_ALPHA_TEST);
    glDisable(GL_BLEND);
    glDisable(GL_TEXTURE_2D);
    glBindTexture(GL_TEXTURE_2D, 0);
    m_pModel->StopTexturePreviewShader();
    SetMatrices(nullptr);
}

// Needs a current context. For the mesh kind m_uiGLObject is only the first name, and all
// c_nMeshLists lists of the range go together. Name and flag are cleared together, so a second
// call does nothing.
void COpenGLPreview::DeleteGLObject()
{
    if (m_uiGLObject == 0)
        return;
    if (m_bGLObjectIsList)
        glDeleteLists(m_uiGLObject, c_nMeshLists);
    else
        glDeleteTextures(1, &m_uiGLObject);
    m_uiGLObject = 0;
    m_bGLObjectIsList = false;
}

QPixmap COpenGLPreview::RenderPreviewImage()
{
    // A preview that was never shown has no context of its own: the application's shared one draws.
    if (OrlSysApp::m_pOrlSysApp == nullptr || !OrlSysApp::m_pOrlSysApp->MakeOpenGLCurrent() ||
        QOpenGLContext::currentContext() == nullptr)
        return QPixmap();
    const int n = c_nPreviewImageSize;
    if (m_pOffscreenBuffer == nullptr)
    {
        QOpenGLFramebufferObjectFormat cFormat;
        cFormat.setMipmap(false);
        cFormat.setSamples(0);
        // DrawMaterial depends on the depth test, which has no effect in a framebuffer without a
        // depth attachment.
        cFormat.setAttachment(QOpenGLFramebufferObject::Depth);
        cFormat.setTextureTarget(GL_TEXTURE_2D);
        cFormat.setInternalTextureFormat(GL_RGBA);
        m_pOffscreenBuffer = std::make_unique<QOpenGLFramebufferObject>(n, n, cFormat);
        m_pPreviewImage = std::make_unique<QImage>(n, n, QImage::Format_ARGB32);
    }
    if (!m_pOffscreenBuffer->isValid() || !m_pOffscreenBuffer->bind())
        return QPixmap();
    glPushClientAttrib(GL_CLIENT_PIXEL_STORE_BIT);
    // Rows of 50 pixels at 4 bytes are 200 bytes without padding, which is also the row length of
    // the 32-bit QImage that receives them.
    glPixelStorei(GL_PACK_ROW_LENGTH, n);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    // The drawing code takes its viewports and fits from m_nWidth and m_nHeight, so these stand at
    // 50 x 50 for the one paint and are then put back for the widget's own paints.
    const int nWidth = m_nWidth;
    const int nHeight = m_nHeight;
    m_nWidth = n;
    m_nHeight = n;
    paintGL();
    glFinish();
    // Must run while the off-screen buffer is still bound, since glReadPixels reads from the bound
    // framebuffer.
    glReadPixels(0, 0, n, n, GL_BGRA, GL_UNSIGNED_BYTE, m_pPreviewImage->bits());
    glFinish();
    m_nWidth = nWidth;
    m_nHeight = nHeight;
    glPopClientAttrib();
    // GL reads the bottom row first.
    *m_pPreviewImage = m_pPreviewImage->mirrored(false, true);
    m_pOffscreenBuffer->release();
    return QPixmap::fromImage(*m_pPreviewImage);
}
