#pragma once
// Points of the scene found in a grab of the view that drew it: a world point through the view's last
// matrices and viewport to its pixel of the grab, and whether a pixel of a kind (the selection's yellow)
// lies near a point. For the window tests that check a drawing stands where its object puts it.

#include "framework/OrlCameraDescription.h"
#include "framework/OrlVector.h"

#include <QColor>
#include <QImage>
#include <QPoint>

#include <GL/glu.h>

#include <cmath>
#include <cstdlib>

namespace dvtest
{
// What a view drew last: its matrices and viewport, and the height of the grab of it.
struct SGrabProjection
{
    OrlCameraDescription m_cRecord;
    int m_nImageHeight = 0;

    SGrabProjection(const OrlCameraDescription& cRecord, int nImageHeight)
        : m_cRecord(cRecord), m_nImageHeight(nImageHeight)
    {
    }

    // The grab's pixel of the point (rows from the top); false behind the camera or outside the view
    // (three pixels in from its edges).
    bool Project(const OrlVec3& v, QPoint& cAt) const
    {
        double x = 0.0, y = 0.0, z = 0.0;
        if (gluProject(v.x, v.y, v.z, m_cRecord.m_adModelView, m_cRecord.m_adProjection,
                       m_cRecord.m_aiViewport, &x, &y, &z) != GL_TRUE ||
            z <= 0.0 || z >= 1.0)
            return false;
        const int* pView = m_cRecord.m_aiViewport;
        cAt = QPoint(static_cast<int>(std::lround(x)), m_nImageHeight - 1 - static_cast<int>(std::lround(y)));
        return x >= pView[0] + 3 && x < pView[0] + pView[2] - 3 && y >= pView[1] + 3 &&
               y < pView[1] + pView[3] - 3;
    }
};

// The selection's yellow as the views draw it (lit, smoothed or blended over the background).
inline bool IsSelectionYellow(const QColor& c)
{
    return c.red() > 150 && c.green() > 150 && c.blue() < 110 && std::abs(c.red() - c.green()) < 60;
}

// Whether a pixel within r of the point is of the kind.
template <typename FnKind>
bool NearPixelOfKind(const QImage& cImage, const QPoint& c, int r, FnKind fnKind)
{
    for (int y = c.y() - r; y <= c.y() + r; ++y)
        for (int x = c.x() - r; x <= c.x() + r; ++x)
            if (cImage.valid(x, y) && fnKind(cImage.pixelColor(x, y)))
                return true;
    return false;
}
} // namespace dvtest
