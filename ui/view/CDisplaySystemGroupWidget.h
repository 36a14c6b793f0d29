#pragma once
// CDisplaySystemGroupWidget: what a document tab (and the generation editor's dock) shows of a display
// system: a tool bar on top, a "Ribbon" row of tool widgets below it, and a sunken frame holding the
// OpenGL widget that hosts (and owns) the display system.
//
// Threading: GUI thread only.

#include <QWidget>

class CDisplaySystemWidget;
class OrlDisplaySystem;
class QOpenGLWidget;
class QSurfaceFormat;
class QToolBar;

class CDisplaySystemGroupWidget : public QWidget
{
    Q_OBJECT

public:
    CDisplaySystemGroupWidget(OrlDisplaySystem* pSystem, QWidget* pParent, const QSurfaceFormat* pFormat,
                              QOpenGLWidget* pShare = nullptr);

    CDisplaySystemWidget* GetDisplaySystemWidget() const { return m_pDisplayWidget; }
    OrlDisplaySystem* GetDisplaySystem() const;
    QToolBar* GetToolBar() const { return m_pToolBar; }
    QWidget* GetRibbon() const { return m_pRibbon; }

    QSize sizeHint() const override { return QSize(300, 400); }

protected:
    // The tab closes the widget; it never closes itself.
    void closeEvent(QCloseEvent* pEvent) override;

private:
    QToolBar* m_pToolBar = nullptr;
    QWidget* m_pRibbon = nullptr;
    CDisplaySystemWidget* m_pDisplayWidget = nullptr;
};
