#include "render/draw/DebugDrawing.h"

#include "framework/OrlTextureText.h"

#include <GL/gl.h>
#include <GL/glu.h>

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
    if (gluProject(adCentre[0], adCentre[1], adCentre[2], adModelView, adProjection, aiViewport, &dX, &dY,
                   &dZ) != GL_TRUE ||
        !(dZ > 0.0 && dZ < 1.0))
        return 1.0f;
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

void DrawLabel(const CDrawHelp::SPoint& sPoint, float fTextSize)
{
    if (sPoint.m_strLabel.empty())
        return;
    OrlTextureText cText;
    cText.SetSize(fTextSize);
    cText.SetAlignment(TEXT_ALIGN_BOTTOM_LEFT);
    glPushAttrib(GL_ENABLE_BIT | GL_COLOR_BUFFER_BIT | GL_TEXTURE_BIT | GL_CURRENT_BIT);
    cText.PrepareForDrawing(true);
    glColor4f(sPoint.m_vecColor.x, sPoint.m_vecColor.y, sPoint.m_vecColor.z, sPoint.m_vecColor.w);
    glPushMatrix();
    glTranslatef(sPoint.m_vecPosition.x, sPoint.m_vecPosition.y, sPoint.m_vecPosition.z);
    cText.Draw(sPoint.m_strLabel, 0.0f);
    glPopMatrix();
    glPopAttrib();
}
} // namespace DebugDrawing
