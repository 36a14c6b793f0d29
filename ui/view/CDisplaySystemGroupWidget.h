#pragma once
// CDisplaySystemGroupWidget: what a document tab (and the generation editor's dock) shows of a display
// system: a tool bar on top, a "Ribbon" row of tool widgets in a flow layout below it, and a sunken frame
// holding the GL widget that hosts the display system. The window that owns the display system fills the
// tool bar and the ribbon. The group never closes itself; its tab closes it.
//
// Threading: GUI thread only.

#include <QWidget>

class CDisplaySystemWidget;
class OrlDisplaySystem;
class QFrame;
class QOpenGLWidget;
class QSurfaceFormat;
class QToolBar;

class CDisplaySystemGroupWidget : public QWidget
{
    Q_OBJECT

public:
    // The GL widget hosts pDisplaySystem and owns it from then on; pShare may be null.
    CDisplaySystemGroupWidget(OrlDisplaySystem* pDisplaySystem, QWidget* pParent,
                              const QSurfaceFormat* pFormat, QOpenGLWidget* pShare = nullptr);

    // 300 x 400.
    QSize sizeHint() const override;

    QToolBar* GetToolBar() const { return m_pToolBar; }
    QWidget* GetRibbon() const { return m_pRibbon; }
    QFrame* GetFrame() const { return m_pFrame; }
    CDisplaySystemWidget* GetGlWidget() const { return m_pGlWidget; }
    // The display system the GL widget hosts.
    OrlDisplaySystem* GetDisplaySystem() const;

protected:
    void closeEvent(QCloseEvent* pEvent) override;

private:
    QToolBar* m_pToolBar = nullptr;
    QWidget* m_pRibbon = nullptr;
    QFrame* m_pFrame = nullptr;
    CDisplaySystemWidget* m_pGlWidget = nullptr;
};
