#pragma once
// CPopupFrame: what the frameless popups share (the click-away popup and the tool dialog): the scale unit,
// the hover zones of the edges and corners with their cursors, moving and resizing by a left-button drag
// with the left and top edges held at the size of the first show, the engraved grip lines beside the
// title, and the placing inside the screen. Their base, CFramelessDialog, owns one and hands it its mouse
// events.
//
// Drag modes: 0 moves the whole window; 1 to 8 run clockwise from the left edge: 1 left, 2 top-left,
// 3 top, 4 top-right, 5 right, 6 bottom-right, 7 bottom, 8 bottom-left.
//
// Threading: GUI thread only.

#include <QPoint>
#include <QRect>
#include <Qt>

class QMouseEvent;
class QPainter;
class QWidget;

class CPopupFrame
{
public:
    // Where the grip and the title go: the line heights are taken from nStrip, the lines are nStrip / 10
    // pixels wide; the title is centred in rectTitle and the gap opens around nCentre; the right group of
    // lines ends at nRightEnd; the dark pass is drawn nDarkOffset and the light pass nLightOffset pixels
    // below the line heights.
    struct SGripLayout
    {
        int m_nStrip = 0;
        int m_nCentre = 0;
        QRect m_rectTitle;
        int m_nRightEnd = 0;
        int m_nDarkOffset = 0;
        int m_nLightOffset = 0;
    };

    explicit CPopupFrame(QWidget& cWidget);

    // The display scale factor of the application services (1 without them).
    static float DisplayScaling();
    // The unit s of the edges, corners and margins: four pixels times the display scaling, truncated.
    static int ScaleUnit();
    // The drag mode of the hover zone under a point of a window of the size (the table above).
    static int HoverMode(const QPoint& ptLocal, int nWidth, int nHeight, int nUnit);
    static Qt::CursorShape CursorOf(int eMode);
    // Moves the window so that its frame lies 20 pixels inside the available area of its owner window's
    // screen (the screen under the window without an owner) on every side; its size never changes.
    static void AdjustPosition(QWidget& cWindow);

    // A press of any button records the point and the geometry; the mode follows the point, as hovering
    // there would have set it.
    void Press(const QMouseEvent& cEvent);
    // Ends the press and restores the arrow cursor.
    void Release();
    // Without the left button: the hover mode and its cursor. With it, after a recorded press: the new
    // geometry, applied; true then.
    bool Move(const QMouseEvent& cEvent);
    // The geometry a drag to the global point gives, from the press's geometry and the mode.
    QRect DragGeometry(const QPoint& ptGlobal) const;
    // At a show: the size limits of the left and top edges are taken once, from the first show.
    void RecordFirstShow();
    // The two passes of the grip and the title, in the window's font and palette.
    void PaintGrip(QPainter& cPainter, const SGripLayout& sLayout) const;

    // The local point of the last press, (-1, -1) while none is active.
    QPoint m_ptPress = QPoint(-1, -1);
    // The window's geometry at that press.
    QRect m_rectPress;
    // The size at the first show: the limits of the left and top edges.
    int m_nMinWidth = 0;
    int m_nMinHeight = 0;
    int m_eDragMode = 0;

private:
    QWidget& m_cWidget;
};
