#pragma once
// CColorButton: a push button that shows a colour as a rounded swatch (over a checkerboard when the
// colour is translucent), the button every colour editor of the interface uses. Its right-click menu
// copies the colour into one buffer shared by every colour button of the process and pastes it from
// there ("Copy color", "Paste color"); colours can also be dropped on it. Colours come in and go out as
// QColor or as packed ABGR values (red in bits 0-7, green 8-15, blue 16-23, alpha 24-31).
//
// Threading: GUI thread only.

#include <QColor>
#include <QPushButton>

#include <cstdint>

class CColorButton : public QPushButton
{
    Q_OBJECT
public:
    explicit CColorButton(QWidget* pParent = nullptr, const QColor& cColor = Qt::gray);

    // Store and repaint; no signal.
    void SetColor(const QColor& cColor);
    void SetColorABGR(std::uint32_t uABGR);
    // The colour packed as ABGR; opaque black (0xff000000) while the colour is not valid.
    std::uint32_t GetColorABGR() const;
    const QColor& GetColor() const { return m_cColor; }

    // Packed ABGR to the toolkit's packed ARGB and back (the same swap of bytes 0 and 2).
    static std::uint32_t SwapRedBlue(std::uint32_t uValue);
    // The inset of the swatch from the button's edge: the display scaling rounded, at least 2.
    static int SwatchInset();

    // Whether some colour button copied a colour in this process, and the colour it copied.
    static bool HasCopiedColor();
    static QColor CopiedColor();

    QColor m_cColor;

signals:
    // A colour was dropped on the button.
    void colorChanged(QColor cColor);
    // A colour was pasted from the button's menu.
    void pasteColor(QColor cColor);

protected:
    void mousePressEvent(QMouseEvent* pEvent) override;
    void paintEvent(QPaintEvent* pEvent) override;
    void dragEnterEvent(QDragEnterEvent* pEvent) override;
    void dropEvent(QDropEvent* pEvent) override;
};
