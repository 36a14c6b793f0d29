// The view grid drawn in the scene.

#include "render/camera/CViewGrid.h"

#include "framework/OrlGrid.h"

#include <GL/gl.h>

#include <algorithm>
#include <cmath>

void CViewGrid::Draw3D()
{
    if (m_bPlaneFrame)
    {
        glMatrixMode(GL_MODELVIEW);
        glPushMatrix();
        glMultMatrixf(m_matPlaneFrame.Data());
    }
    if (m_pFrameworkGrid != nullptr)
        m_pFrameworkGrid->Draw3D();
    else
        DrawOwnLines();
    if (m_bPlaneFrame)
    {
        glMatrixMode(GL_MODELVIEW);
        glPopMatrix();
    }
}

void CViewGrid::DrawOwnLines()
{
    if (!m_cView.IsValid())
    {
        return;
    }
    const OrlVec2& vecMin = m_cView.m_vecMin;
    const OrlVec2& vecMax = m_cView.m_vecMax;
    const float fStep = LineStep(m_fTransIncrement, std::max(vecMax.x - vecMin.x, vecMax.y - vecMin.y));
    if (fStep == 0.0f)
    {
        return;
    }
    const int nMajor = std::max(1, static_cast<int>(m_fSpacing));
    // The lines' alpha blends them over the scene whatever blend function the last drawing left.
    glPushAttrib(GL_COLOR_BUFFER_BIT | GL_CURRENT_BIT);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glBegin(GL_LINES);
    // Lines at whole multiples of the step inside the box, counted from the origin so that the brighter
    // lines stay on the same world positions whatever the box.
    for (int nAxis = 0; nAxis < 2; ++nAxis)
    {
        const float fLow = nAxis == 0 ? vecMin.x : vecMin.y;
        const float fHigh = nAxis == 0 ? vecMax.x : vecMax.y;
        const float fOtherLow = nAxis == 0 ? vecMin.y : vecMin.x;
        const float fOtherHigh = nAxis == 0 ? vecMax.y : vecMax.x;
        const long nFirst = static_cast<long>(std::ceil(fLow / fStep - 1e-4f));
        const long nLast = static_cast<long>(std::floor(fHigh / fStep + 1e-4f));
        for (long n = nFirst; n <= nLast; ++n)
        {
            const float fAt = static_cast<float>(n) * fStep;
            if (n % nMajor == 0)
                glColor4f(0.75f, 0.75f, 0.75f, 0.9f);
            else
                glColor4f(0.5f, 0.5f, 0.5f, 0.6f);
            if (nAxis == 0)
            {
                glVertex3f(fAt, fOtherLow, 0.0f);
                glVertex3f(fAt, fOtherHigh, 0.0f);
            }
            else
            {
                glVertex3f(fOtherLow, fAt, 0.0f);
                glVertex3f(fOtherHigh, fAt, 0.0f);
            }
        }
    }
    glEnd();
    glPopAttrib();
}
