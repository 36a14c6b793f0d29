#pragma once
// CDisplaySystemWidget: the OpenGL widget that puts one display system (a tree window, the generation
// editor) on screen. It owns the display system and deletes it with itself. It loads the GL entry points
// once per process, forwards the GL life cycle (created, resized, paint; the first four paints only clear
// to grey while the window settles), and turns Qt's mouse events into the framework's mouse records with
// whole-pixel positions whose y axis points up (the bottom row is y = 1): one press or release call for
// each button whose state changed, in the order left, middle, right, also when Qt reports the change with
// a move event. Keys, focus, leave, drags and drops go to the display system when it is also a
// CQtGuiLayer. Drags are accepted only when they carry one of the program's asset formats.
//
// After MultisampleInOwnBuffer the format's multisampling is not given to Qt: the widget keeps its own
// multisampled buffer of that many samples, draws each frame into it and resolves it into the widget's
// buffer, except while the display system says its camera is moving (IsCameraMoving). Those frames are
// drawn single-sampled straight into the widget's buffer, which a software rasteriser draws several times
// faster, and the full frame follows once the motion ends. The first frame after the warm-up is drawn so
// too (the rasteriser prepares the moving frames' programs while the document opens), and the full frame
// follows it at the next rest check.
//
// Threading: GUI thread only.

#include "framework/OrlInputState.h"

#include <QOpenGLWidget>

#include <memory>
#include <string>

class OrlDisplaySystem;
class QOpenGLFramebufferObject;
class QSurfaceFormat;
class QTimer;

class CDisplaySystemWidget : public QOpenGLWidget
{
public:
    // Loads the GL entry points in the current context; false with the reason when it cannot.
    using EntryPointLoader = bool (*)(std::string& strReason);

    // The MIME formats of the drags a view accepts, in the order they are asked for.
    static const char* const c_apszDragFormats[5];

    CDisplaySystemWidget(QWidget* pParent, const QSurfaceFormat* pFormat);
    // pShare is not used: the program's contexts are shared application-wide.
    CDisplaySystemWidget(QWidget* pParent, const QSurfaceFormat* pFormat, QOpenGLWidget* pShare);
    ~CDisplaySystemWidget() override;

    // No display system, no re-base, mouse tracking, all buttons up, four warm-up paints, strong focus,
    // drops accepted.
    void Initialize();

    // Takes the format's multisampling into a buffer of the widget's own (see above). Only before the
    // widget is first shown, and only for a display system that draws with GL alone: the resolve would
    // cover what a QPainter painted into the widget's buffer.
    void MultisampleInOwnBuffer();

    // The hosted display system; the widget owns it from now on (a previous one is deleted).
    void SetDisplaySystem(OrlDisplaySystem* pDisplaySystem);
    OrlDisplaySystem* GetDisplaySystem() const { return m_pDisplaySystem; }

    // The process-wide loader of the GL entry points that the first widget runs; set by the program at
    // start-up. Without one, the entry points are taken as GL's own exports.
    static void SetEntryPointLoader(EntryPointLoader pfnLoader);
    // True once a widget loaded the entry points.
    static bool AreEntryPointsLoaded();

    // Writes the event's position (x rounded, y = height - rounded y) and the three buttons' down state
    // into the running mouse state.
    void UpdateMouseState(QMouseEvent* pEvent);
    // The event button: left when the Qt button has the left bit, else right with the right bit, else
    // middle.
    void SetButtonEvent(Qt::MouseButton eButton);

    const OrlMouseState& GetMouseState() const { return m_cMouseState; }
    int GetWarmUpPaints() const { return m_nWarmUpPaints; }
    // The samples of the widget's own buffer (0: none, also once the driver refused it), and those of the
    // last frame drawn into it (0 for a single-sampled one; -1 before the first).
    int GetSampleCount() const { return m_nSamples; }
    int GetLastFrameSamples() const { return m_nLastFrameSamples; }

    bool event(QEvent* pEvent) override;

protected:
    void initializeGL() override;
    void resizeGL(int nWidth, int nHeight) override;
    void paintGL() override;
    void mouseMoveEvent(QMouseEvent* pEvent) override;
    void mouseDoubleClickEvent(QMouseEvent* pEvent) override;
    void wheelEvent(QWheelEvent* pEvent) override;
    void keyPressEvent(QKeyEvent* pEvent) override;
    void keyReleaseEvent(QKeyEvent* pEvent) override;
    void focusInEvent(QFocusEvent* pEvent) override;
    void focusOutEvent(QFocusEvent* pEvent) override;
    void leaveEvent(QEvent* pEvent) override;
    void dragEnterEvent(QDragEnterEvent* pEvent) override;
    void dragMoveEvent(QDragMoveEvent* pEvent) override;
    void dropEvent(QDropEvent* pEvent) override;

private:
    // The mouse position of an event in the widget's pixels, y up.
    OrlVec2 ConvertPosition(const QPoint& cPosition) const;
    // Binds the multisampled buffer, made again at the widget's size in device pixels when that changed;
    // false, and no multisampling from then on, when the driver refuses it.
    bool BindMultisampleBuffer(int nWidth, int nHeight);
    // Resolves the multisampled buffer into the widget's own.
    void ResolveMultisampleBuffer(int nWidth, int nHeight);
    // After a single-sampled frame: draws the full frame once the display system's camera rests.
    void CheckCameraRest();

    OrlDisplaySystem* m_pDisplaySystem = nullptr;
    OrlMouseState m_cMouseState;
    bool m_bRebase = false;
    int m_nWarmUpPaints = 4;
    bool m_bPainting = false;
    bool m_abButtonDown[3] = {false, false, false};
    int m_nWidth = 0;
    int m_nHeight = 0;
    int m_nSamples = 0;
    int m_nLastFrameSamples = -1;
    // Whether a frame (after the warm-up) has been drawn single-sampled.
    bool m_bDrawnSingleSampled = false;
    std::unique_ptr<QOpenGLFramebufferObject> m_pMultisampleBuffer;
    // Single-shot: asks after a single-sampled frame whether the camera rests.
    QTimer* m_pRestTimer = nullptr;

    static EntryPointLoader m_pfnLoader;
    static bool m_bEntryPointsLoaded;
};
