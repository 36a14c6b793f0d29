#pragma once
// CCodeEdit: the program's plain-text code editor, a QPlainTextEdit in the system's fixed-width font with
// a column of line numbers on its left, followed by a 5-pixel gap before the text. Lines never wrap and
// Tab is typed rather than moving the focus. Over a selection of several lines Tab and Shift+Tab indent
// and unindent every line in one undo step; Return starts the new line with the blanks that begin the
// current one; Ctrl+Return emits Apply; Left and Right collapse a selection to its start or end; a
// Ctrl-click selects the word or the run of blanks under the pointer, and dragging back from it keeps
// that whole word selected. A user that only shows code (the shader error dialog) makes it read-only;
// the rule script pane colours its document with a highlighter of its own.
//
// Editors with more to show in the column derive from it and override its width and painting, which the
// editor keeps up to date as lines are added, removed and scrolled.
//
// Threading: GUI thread only.

#include <QPlainTextEdit>
#include <QPoint>

class QKeyEvent;
class QMouseEvent;
class QPaintEvent;
class QResizeEvent;

class CCodeEdit : public QPlainTextEdit
{
    Q_OBJECT
public:
    // The gap between the number column and the text, in pixels.
    static constexpr int c_nNumberGap = 5;

    explicit CCodeEdit(QWidget* pParent = nullptr);

    // The number column, owned by the editor.
    QWidget* LineNumberArea() const { return m_pLineNumberArea; }
    // The column's width: one advance of '9' more than the digits of the line count.
    virtual int LineNumberAreaWidth() const;
    // Paints the part of the column the event names: dark grey, with the numbers of the visible lines
    // (1 for the first) in light grey, right-aligned 4 pixels in from the column's right edge.
    virtual void LineNumberAreaPaintEvent(QPaintEvent* pEvent);
    // The Ctrl-click selection at a press point in viewport pixels: the run of blanks at the cursor (or
    // just left of it when the point lies left of the cursor), else the word under the cursor.
    void SelectUnderCursor(const QPoint& ptPress);

signals:
    // Ctrl+Return or Ctrl+Enter: the text is to be applied.
    void Apply();

public slots:
    // Makes room for the column again; a derived editor calls it when its column's width changes (and
    // once in its constructor, where the base could not yet call the override).
    void UpdateLineNumberAreaWidth(int nUnused = 0);
    // Follows the editor's scrolling and repainting in the column.
    void UpdateLineNumberArea(const QRect& cRect, int nScrolledY);

protected:
    void keyPressEvent(QKeyEvent* pEvent) override;
    void mousePressEvent(QMouseEvent* pEvent) override;
    void mouseMoveEvent(QMouseEvent* pEvent) override;
    void resizeEvent(QResizeEvent* pEvent) override;

private:
    // The column over the left of the frame's contents, as wide as LineNumberAreaWidth.
    void PlaceLineNumberArea();
    // Tab (bIndent) or Shift+Tab over every line the selection touches, as one undo step.
    void IndentSelectedLines(bool bIndent);

    QWidget* m_pLineNumberArea = nullptr;
    // Where the last press happened, in viewport pixels.
    QPoint m_ptPress;
    // The last press made a Ctrl-click selection that no move has extended yet.
    bool m_bCtrlSelection = false;
};
