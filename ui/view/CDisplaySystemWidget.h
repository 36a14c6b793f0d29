#pragma once
// CDisplaySystemWidget: the OpenGL widget that hosts one display system and owns it. It hands the display
// system the GL life cycle (created, resized, drawn) and its mouse presses and releases with the y axis
// pointing up.
//
// Threading: GUI thread only.

#include "framework/OrlInputState.h"

#include <QOpenGLWidget>

class OrlDisplaySystem;

class CDisplaySystemWidget : public QOpenGLWidget
{
    Q_OBJECT

public:
    // The surface format is the document windows' one; contexts are shared application-wide, so the share
    // widget is not used.
    CDisplaySystemWidget(QWidget* pParent, const QSurfaceFormat* pFormat, QOpenGLWidget* pShare = nullptr);
    ~CDisplaySystemWidget() override;

    // The hosted display system, owned from now on (null: none).
    void SetDisplaySystem(OrlDisplaySystem* pSystem) { m_pDisplaySystem = pSystem; }
    OrlDisplaySystem* GetDisplaySystem() const { return m_pDisplaySystem; }

protected:
    void initializeGL() override;
    void resizeGL(int nWidth, int nHeight) override;
    void paintGL() override;
    bool event(QEvent* pEvent) override;

private:
    OrlDisplaySystem* m_pDisplaySystem = nullptr;
    OrlMouseState m_cMouseState;
    bool m_abButtonDown[3] = {false, false, false};
    bool m_bPainting = false;
    int m_nWidth = 0;
    int m_nHeight = 0;
};
