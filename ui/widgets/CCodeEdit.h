#pragma once
// CCodeEdit: the program's plain-text code editor, a QPlainTextEdit with a margin of line numbers on its
// left, in a fixed-pitch font. It edits like any plain-text editor; a user that only shows code (the
// shader error dialog) makes it read-only. Editors with more to show in the margin (markers, the current
// line of a script) derive from it and override the margin's width and painting, which the editor keeps
// up to date as lines are added, removed and scrolled.

#include <QPlainTextEdit>

class QPaintEvent;
class QResizeEvent;

class CCodeEdit : public QPlainTextEdit
{
    Q_OBJECT
public:
    explicit CCodeEdit(QWidget* pParent = nullptr);

    // The margin widget, owned by the editor.
    QWidget* LineNumberArea() const { return m_pLineNumberArea; }
    // The width the margin needs for the widest line number of the document, in pixels.
    virtual int LineNumberAreaWidth() const;
    // Paints the margin's part that the event names: the numbers of the visible blocks, 1 for the first.
    virtual void LineNumberAreaPaintEvent(QPaintEvent* pEvent);

protected:
    void resizeEvent(QResizeEvent* pEvent) override;
    // Makes room for the margin again; a derived editor calls it when its margin's width changes (and
    // once in its constructor, where the base could not yet call the override).
    void UpdateLineNumberAreaWidth();

private:
    // The margin over the left of the frame's contents, as wide as LineNumberAreaWidth.
    void PlaceLineNumberArea();
    // Follows the editor's scrolling and repainting in the margin.
    void UpdateLineNumberArea(const QRect& cRect, int nScrolledY);

    QWidget* m_pLineNumberArea = nullptr;
};
