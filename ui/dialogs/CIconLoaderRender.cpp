// The mesh preview drawn into the icon loader's 512 x 512 target and read back.

#include "ui/dialogs/CIconLoader.h"

#include "ui/widgets/PreviewLightingGl.h"

#include "assets/CAssets.h"
#include "framework/OrlImageFile.h"
#include "framework/OrlXMLInterface.h"
#include "platform/file/OrlReadFile.h"

#include <FreeImage.h>

#include <QFileInfo>
#include <QMutexLocker>
#include <QOpenGLContext>
#include <QOpenGLFramebufferObject>

#include <GL/gl.h>
#include <GL/glu.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace
{
// The bitmap of the 512 x 512 preview target after drawing.
TSharedBitmap ReadBackPreview()
{
    const int nSide = CIconLoader::c_nThumbnailSide;
    // A failed allocation returns before any pixel-store setting is changed, so there is nothing
    // to put back.
    TSharedBitmap pBitmap = ShareBitmap(FreeImage_Allocate(nSide, nSide, 32));
    if (!pBitmap)
        return pBitmap;
    glPixelStorei(GL_UNPACK_LSB_FIRST, GL_FALSE);
    glPixelStorei(GL_PACK_ROW_LENGTH, nSide);
    glPixelStorei(GL_PACK_SKIP_ROWS, 0);
    glPixelStorei(GL_PACK_SKIP_PIXELS, 0);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    // The bitmap's rows are 512 * 4 bytes without padding, bottom row first as GL gives them.
    glReadPixels(0, 0, nSide, nSide, GL_BGRA, GL_UNSIGNED_BYTE, FreeImage_GetBits(pBitmap.get()));
    glFinish();
    // Pixel-store settings are client state, which the caller's glPopAttrib does not restore;
    // these are set back to GL's defaults by hand for the drawing that follows elsewhere.
    glPixelStorei(GL_PACK_ROW_LENGTH, 0);
    glPixelStorei(GL_PACK_ALIGNMENT, 4);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    return pBitmap;
}

void SetPreviewState()
{
    dvpreview::SetWhiteMeshLighting(true);
    glEnable(GL_LIGHTING);
    glDisable(GL_LINE_SMOOTH);
    // GL_MULTISAMPLE entered OpenGL with version 1.3; enabling it on an older context would raise
    // a GL error.
    const QOpenGLContext* pContext = QOpenGLContext::currentContext();
    if (pContext != nullptr && pContext->format().version() >= qMakePair(1, 3))
        glEnable(GL_MULTISAMPLE);
}
} // namespace

TSharedBitmap CIconLoader::RenderMeshPreview(const SMeshInfo::SLod& sLod,
                                             std::unique_ptr<QOpenGLFramebufferObject>& pTarget)
{
    const int nSide = c_nThumbnailSide;
    // The caller keeps the target, so later previews reuse it. One that turned out invalid is kept
    // as well, and each later call then returns null at the check below.
    if (!pTarget)
    {
        QOpenGLFramebufferObjectFormat cFormat;
        cFormat.setSamples(0);
        cFormat.setMipmap(false);
        cFormat.setAttachment(QOpenGLFramebufferObject::CombinedDepthStencil);
        cFormat.setTextureTarget(GL_TEXTURE_2D);
        cFormat.setInternalTextureFormat(GL_RGBA);
        pTarget = std::make_unique<QOpenGLFramebufferObject>(nSide, nSide, cFormat);
    }
    if (!pTarget->isValid() || !pTarget->bind())
        return TSharedBitmap();
    // Saved before SetPreviewState, so that lighting, colours, viewport and line settings all
    // return with the glPopAttrib at the end.
    glPushAttrib(GL_ALL_ATTRIB_BITS);
    SetPreviewState();

    const std::size_t uiVertices = sLod.m_vVertices.size();
    OrlVec3 vecCentre(0.0f, 0.0f, 0.0f);
    if (sLod.m_cExtents.IsValid())
        vecCentre = (sLod.m_cExtents.m_vecMin + sLod.m_cExtents.m_vecMax) * 0.5f;
    float fRadius = 0.0f;
    for (const SMeshAssetVertex& sVertex : sLod.m_vVertices)
    {
        const OrlVec3 d = sVertex.m_vecPosition - vecCentre;
        // A NaN distance loses the comparison inside std::max and is ignored; an infinite one is
        // kept and caught by isfinite below.
        fRadius = std::max(fRadius, std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z));
    }
    // Scales the farthest vertex to distance 1: a cube from -1 to 1 has radius 1.732 and scale
    // 0.577. Zero marks a mesh without usable size, which is not drawn.
    const float fScale = fRadius > 0.0f && std::isfinite(fRadius) ? 1.0f / fRadius : 0.0f;

    glViewport(0, 0, nSide, nSide);
    glMatrixMode(GL_PROJECTION);
    glPushMatrix();
    glLoadIdentity();
    // From a distance of 6.283 a half angle of 10 degrees takes in a sphere of radius 6.283 *
    // sin(10) = 1.09, so the unit sphere around the mesh fits with a small margin.
    gluPerspective(20.0, 1.0, 0.01, 100.0);
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    glLoadIdentity();
    // With minus Z as up, the mesh's +Z end lands in the bottom rows, which GL returns first. Read
    // with the first row on top, as normalised thumbnails are laid out, the picture shows +Z
    // upwards.
    gluLookAt(0.0, 6.2831855, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0, -1.0);
    // The later call acts on the vertices first: they are centred on the origin, then scaled.
    glScalef(fScale, fScale, fScale);
    glTranslatef(-vecCentre.x, -vecCentre.y, -vecCentre.z);
    glClearColor(0.2f, 0.3f, 0.4f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);

    // Only whole triangles whose corners all name vertices of the level reach the drawing.
    std::vector<unsigned int> vCorners;
    vCorners.reserve(sLod.m_vTriangles.size());
    // Indices left over after the last full triple are dropped: seven indices give two triangles.
    for (std::size_t i = 0; i + 3 <= sLod.m_vTriangles.size(); i += 3)
    {
        const int* pTriangle = &sLod.m_vTriangles[i];
        if (std::all_of(pTriangle, pTriangle + 3,
                        [&](int n) { return n >= 0 && static_cast<std::size_t>(n) < uiVertices; }))
            vCorners.insert(vCorners.end(), pTriangle, pTriangle + 3);
    }
    // Without anything to draw the cleared background is still read back, so an empty mesh gives a
    // plain picture, not null. A non-empty corner list also proves that vertex 0 exists for the
    // pointers below.
    if (fScale > 0.0f && !vCorners.empty())
    {
        const GLsizei iStride = static_cast<GLsizei>(sizeof(SMeshAssetVertex));
        const GLsizei iCount = static_cast<GLsizei>(vCorners.size());
        glPushClientAttrib(GL_CLIENT_VERTEX_ARRAY_BIT);
        glEnableClientState(GL_VERTEX_ARRAY);
        glVertexPointer(3, GL_FLOAT, iStride, &sLod.m_vVertices[0].m_vecPosition.x);
        glEnableClientState(GL_NORMAL_ARRAY);
        glNormalPointer(GL_FLOAT, iStride, &sLod.m_vVertices[0].m_vecNormal.x);
        glColor4f(0.75f, 0.75f, 0.75f, 1.0f);
        // The offset pushes the filled faces slightly back in depth, so that the wires drawn over
        // the same triangles are not hidden by them.
        glEnable(GL_POLYGON_OFFSET_FILL);
        glPolygonOffset(0.5f, 1.0f);
        glDrawElements(GL_TRIANGLES, iCount, GL_UNSIGNED_INT, vCorners.data());
        glDisable(GL_POLYGON_OFFSET_FILL);
        // With lighting off, the wires take the dark glColor4f value as it stands.
        glDisable(GL_LIGHTING);

        glDisableClientState(GL_NORMAL_ARRAY);
        glColor4f(0.1f, 0.1f, 0.1f, 1.0f);
        glPolygonMode(GL_FRONT_AND_BACK, GL_LINE);
        glLineWidth(1.5f);
        glDrawElements(GL_TRIANGLES, iCount, GL_UNSIGNED_INT, vCorners.data());
        glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
        glPopClientAttrib();
    }
    glFinish();
    TSharedBitmap pBitmap = ReadBackPreview();

    // The matrix stacks are not part of the saved attributes, so each is popped in its own mode
    // before glPopAttrib brings back the caller's matrix mode.
    glMatrixMode(GL_PROJECTION);
    glPopMatrix();
    glMatrixMode(GL_MODELVIEW);
    glPopMatrix();
    glPopAttrib();
    pTarget->release();
    return pBitmap;
}
