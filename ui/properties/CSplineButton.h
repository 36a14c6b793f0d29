#pragma once
// CSplineButton: the small push button that shows a thumbnail of a curve of one or more curve properties
// (the first one's is drawn): the profile curve, or the first parent-level curve that is not the flat
// Max shape within the levels the generator has, with a badge of its level when that is not the first.
// Its right button offers Copy and Paste through the copy buffers it shares with the curve editor
// widget; a left click is an ordinary click for the owner, which opens the curve editor.
//
// The thumbnail is sampled once per work column from the curve's lookup table, drawn four times larger
// and scaled down smoothly (which smooths the line's edges), and cached until the button is resized, enabled or disabled, or given properties
// again (owners call SetSplineProperty on every refresh). A button too small for a curve draws its
// background and frame only; values that are not finite are left out of the line.
//
// Threading: GUI thread only.

#include <QImage>
#include <QPushButton>

#include <cstdint>
#include <vector>

class CSplineProperty;
class OrlBezierSpline;
class OrlProperty;
class QMenu;

// A parent curve: opaque RGB 157, 192, 113.
inline constexpr std::uint32_t g_clParentColor = 0xff9dc071u;
// A profile curve: opaque RGB 124, 149, 164.
inline constexpr std::uint32_t g_clProfileColor = 0xff7c95a4u;

class CSplineButton : public QPushButton
{
    Q_OBJECT

public:
    explicit CSplineButton(QWidget* pParent = nullptr);
    ~CSplineButton() override;

    // The curve properties among vProperties (others are skipped, order kept), which kind of curve is
    // shown, and whether their curves differ; drops the thumbnail and repaints.
    void SetSplineProperty(const std::vector<OrlProperty*>& vProperties, bool bProfile, bool bMixed);
    const std::vector<CSplineProperty*>& GetSplines() const { return m_vSplines; }

    // The context menu's entries: "Copy", and "Paste", disabled while the buffer of the button's kind is
    // empty. Returns the two actions.
    std::pair<QAction*, QAction*> FillMenu(QMenu& cMenu);
    // Copies the first property's curves of the button's kind into the shared buffer.
    void Copy();
    // Gives every property the buffered curves, with one "curve edit" undo entry each.
    void Paste();
    bool CanPaste() const;

    // The values 1 - y of the curve at nSamples evenly spaced x in [0, 1], clamped to [0, 1] with bClamp.
    // A value that is not finite is kept as it is for the caller to skip.
    static std::vector<float> SampleCurve(OrlBezierSpline& cCurve, int nSamples, bool bClamp);
    // The rows (from the top) of the curve's line in a work image nHeight pixels high: the values'
    // range, which always covers [0, 1], fills the image but for 4 pixels and a half above and 3 and a
    // half below. Values that are not finite stay so.
    static std::vector<float> WorkRows(OrlBezierSpline& cCurve, int nSamples, int nHeight, bool bClamp);
    // The curve colour of the first property (grey while disabled), packed ARGB.
    std::uint32_t CurveColor() const;
    // Builds the thumbnail now (the paint does when it is missing); null when the button is too small.
    const QImage& Thumbnail();
    // The parent level whose curve the thumbnail shows (0-based); 0 for profile buttons.
    int GetShownLevel() const { return m_nShownLevel; }

    std::vector<CSplineProperty*> m_vSplines;
    QImage m_cThumbnail;
    bool m_bProfile = true;
    bool m_bMixed = false;

protected:
    bool event(QEvent* pEvent) override;
    bool eventFilter(QObject* pObject, QEvent* pEvent) override;
    void mousePressEvent(QMouseEvent* pEvent) override;
    void paintEvent(QPaintEvent* pEvent) override;

private:
    struct SGeometry
    {
        int m_nMargin = 1;
        int m_nRight = 0;
        int m_nBottom = 0;
        float m_fScaling = 1.0f;
    };
    SGeometry Geometry() const;
    QColor BackgroundColor() const;
    // The number of parent levels the first property's generator has (1 for other containers).
    int ParentLevels() const;
    void RebuildThumbnail();

    int m_nShownLevel = 0;
    bool m_bThumbnailBuilt = false;
};
