/*
 * Draws debug axes, segments and labelled points with fixed-function OpenGL and works out the
 * label size. DrawHelp takes the text size from LabelSize, which projects the mean of the points
 * to the window and measures a pixel span back in model units; DrawLabels turns all its texts into
 * one array of quads. The matrices, viewport and context that are current apply, so they have to
 * be set before the call.
 */
#define GL_GLEXT_PROTOTYPES
#include "render/draw/DebugDrawing.h"

#include "framework/OrlDrawBatch.h"
#include "framework/OrlTextureText.h"

#include <GL/gl.h>
#include <GL/glext.h>
#include <GL/glu.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace DebugDrawing
{
void DrawHelp(const CDrawHelp& cHelp)
{
    cHelp.DrawAxes(c_fLineWidth, true);
    cHelp.DrawSegments(c_fLineWidth, true);
    if (!cHelp.GetPoints().empty())
        cHelp.DrawPoints(true, LabelSize(cHelp, c_fLabelPixels));
}

float LabelSize(const CDrawHelp& cHelp, float fPixels)
{
    const std::vector<CDrawHelp::SPoint>& vPoints = cHelp.GetPoints();
    if (vPoints.empty())
        return 1.0f;
    double adCentre[3] = {0.0, 0.0, 0.0};
    for (const CDrawHelp::SPoint& sPoint : vPoints)
    {
        for (int i = 0; i < 3; ++i)
            adCentre[i] += static_cast<double>(sPoint.m_vecPosition[i]) / static_cast<double>(vPoints.size());
    }
    GLdouble adModelView[16];
    GLdouble adProjection[16];
    GLint aiViewport[4];
    glGetDoublev(GL_MODELVIEW_MATRIX, adModelView);
    glGetDoublev(GL_PROJECTION_MATRIX, adProjection);
    glGetIntegerv(GL_VIEWPORT, aiViewport);
    double dX = 0.0, dY = 0.0, dZ = 0.0;
    // A mean outside the near and far planes has no usable size; the range test is negated so that
    // a NaN depth also ends in the fallback.
    if (gluProject(adCentre[0], adCentre[1], adCentre[2], adModelView, adProjection, aiViewport, &dX, &dY,
                   &dZ) != GL_TRUE ||
        !(dZ > 0.0 && dZ < 1.0))
        return 1.0f;
    // adNear is the mean itself and adFar the place fPixels to its right at the same depth, so
    // their distance is the length across the view: in an orthographic view of 10 units over 500
    // pixels, 12 pixels give 0.24.
    double adFar[3] = {0.0, 0.0, 0.0};
    double adNear[3] = {0.0, 0.0, 0.0};
    if (gluUnProject(dX, dY, dZ, adModelView, adProjection, aiViewport, &adNear[0], &adNear[1], &adNear[2]) !=
            GL_TRUE ||
        gluUnProject(dX + static_cast<double>(fPixels), dY, dZ, adModelView, adProjection, aiViewport,
                     &adFar[0], &adFar[1], &adFar[2]) != GL_TRUE)
        return 1.0f;
    const double dLength = std::sqrt((adFar[0] - adNear[0]) * (adFar[0] - adNear[0]) +
                                     (adFar[1] - adNear[1]) * (adFar[1] - adNear[1]) +
                                     (adFar[2] - adNear[2]) * (adFar[2] - adNear[2]));
    return std::isfinite(dLength) && dLength > 0.0 ? static_cast<float>(dLength) : 1.0f;
}

void DrawLabels(const std::vector<const CDrawHelp::SPoint*>& vPoints, float fTextSize)
{
    OrlTextureText cText;
    cText.SetSize(fTextSize);
    cText.SetAlignment(TEXT_ALIGN_BOTTOM_LEFT);
    // Texture coordinates, colour, normal and place of a glyph's corner, in GL_T2F_C4F_N3F_V3F's order.
    struct SCorner
    {
        float m_afValues[12];
    };
    std::vector<SCorner> vCorners;
    std::vector<OrlQuadCorner> vGlyphs;
    for (const CDrawHelp::SPoint* pPoint : vPoints)
    {
        if (pPoint == nullptr || pPoint->m_strLabel.empty())
            continue;
        vGlyphs.clear();
        cText.LayOut(pPoint->m_strLabel, 0.0f, 0.0f, 0.0f, vGlyphs);
        const OrlVec3& vecAt = pPoint->m_vecPosition;
        const OrlVec4& vecColor = pPoint->m_vecColor;
        // The text is laid out at the origin and moved to its point here; only x and y vary, so a
        // label lies in the plane of its point's z.
        for (const OrlQuadCorner& sGlyph : vGlyphs)
            vCorners.push_back({{sGlyph.m_fU, sGlyph.m_fV, vecColor.x, vecColor.y, vecColor.z, vecColor.w,
                                 0.0f, 0.0f, 1.0f, vecAt.x + sGlyph.m_fX, vecAt.y + sGlyph.m_fY, vecAt.z}});
    }
    if (vCorners.empty())
        return;
    glPushAttrib(GL_ENABLE_BIT | GL_COLOR_BUFFER_BIT | GL_TEXTURE_BIT | GL_CURRENT_BIT);
    cText.PrepareForDrawing(true);
    // The pushed state holds the caller's arrays and array buffer: the corners are in memory.
    glPushClientAttrib(GL_CLIENT_VERTEX_ARRAY_BIT);
    // With a buffer bound, the pointer below would be taken as an offset into it.
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    glInterleavedArrays(GL_T2F_C4F_N3F_V3F, 0, vCorners.data());
    // The cap keeps the count within GLsizei and, being a multiple of four, does not cut a quad
    // apart.
    glDrawArrays(GL_QUADS, 0, static_cast<GLsizei>(std::min<std::size_t>(vCorners.size(), 1u << 30)));
    glPopClientAttrib();
    glPopAttrib();
}
} // namespace DebugDrawing
