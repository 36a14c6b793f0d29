#pragma once
// CAtlasPreview: the OpenGL view of the texture atlas in the export dialog. It shows the chunk groups
// that the export's packing placed, each with its material's colour texture, lets the user select groups
// (a click; Ctrl toggles or adds) and move, turn and scale the selection with the current tool (W, E, R
// switch tools and report it with ToolChanged), and hands the manual adjustments back by group name
// (GetAtlasAdjustments), so that they find their groups again after the atlas is packed anew. Selected
// groups get a yellow border outside their filled area (a stencil pass); a pick pass draws every group of
// the current atlas in its own colour into a small off-screen image that clicks are looked up in.
//
// The dialog assigns the groups (a copy, adjustments and selection included), the model and the geometry
// directly and repaints. Adjustments handed in for names that no group bears are kept and handed out
// again, so that an atlas not packed yet loses nothing.
//
// A group is drawn as its triangles where its layout holds them (TakeLayoutsFromChunks reads them from the
// chunks' meshes), else as its bounding rectangle in the packed cell; a group that wraps in V spans the
// atlas height, and one of zero extent is drawn at its packed position. Materials are looked up without changing the geometry's list; a click outside the
// pick image, or before the first paint, picks nothing.
//
// Threading: GUI thread only.

#include "assets/CAssets.h"
#include "geometry/SAtlasTransform.h"
#include "geometry/SChunkGroup.h"

#include "framework/OrlVector.h"

#include <QImage>
#include <QOpenGLWidget>

#include <map>
#include <memory>
#include <string>
#include <vector>

class CTreeGeometry;
class CTreeModel;
class QOpenGLFramebufferObject;

class CAtlasPreview : public QOpenGLWidget
{
    Q_OBJECT
public:
    enum ETool
    {
        TOOL_TRANSLATE = 0,
        TOOL_ROTATE = 1,
        TOOL_SCALE_UNIFORM = 2,
        TOOL_SCALE = 3
    };
    // The pick colour of the first group of the current atlas.
    static constexpr int c_nFirstPickColour = 16;
    // How far from identity an adjustment must be to count.
    static constexpr float c_fAdjusted = 1e-5f;

    explicit CAtlasPreview(QWidget* parent = nullptr);
    ~CAtlasPreview() override;

    // Selects the atlas to draw by name (empty: the default atlas) and clears every selection.
    void SetAtlas(std::string strName);
    const std::string& GetAtlas() const { return m_strAtlas; }
    // Does not report ToolChanged.
    void SetCurrentTool(ETool eTool);
    ETool GetCurrentTool() const { return m_eCurrentTool; }
    // The adjusted groups by name (offset, scale or rotation 1e-5 or more from identity), and the kept
    // adjustments of names no group bears.
    void GetAtlasAdjustments(std::map<std::string, SAtlasTransform>& mapAdjustments) const;
    // Keeps the adjustments and gives them to the groups of their names.
    void SetAtlasAdjustments(const std::map<std::string, SAtlasTransform>& mapAdjustments);
    // Selects by the pick image at a widget point (y down): the group under it alone, or with Ctrl held
    // toggled (bAdd: added) with the others kept.
    void Pick(const QPoint& cPoint, bool bAdd);

    // Whether the group is drawn: the geometry's "AtlasAllowSeparate" is off, or it belongs to the
    // current atlas.
    bool IsShown(const SChunkGroupKey& sKey) const;
    bool BelongsToCurrentAtlas(const SChunkGroupKey& sKey) const;
    float GetZoom() const { return m_fZoom; }
    const OrlVec2& GetPan() const { return m_vecPan; }
    const QImage& GetPickImage() const { return m_cPickImage; }
    // The side of the pick image for a widget of the size: the power of two above a quarter of the
    // smaller side (1 for a side under 4).
    static int PickSide(int nWidth, int nHeight);

    // The triangles of a group: three layout points a triangle, in the group's own texture space (before
    // its packing rotation), each with its texture coordinate.
    struct SGroupLayout
    {
        std::vector<OrlVec2> m_vPoints;
        std::vector<OrlVec2> m_vTexCoords;
    };
    // Fills the layouts of the groups from their chunks' meshes as the geometry places the chunks'
    // texture coordinates (nothing without a geometry); replaces the layouts held before.
    void TakeLayoutsFromChunks();

    ChunkGroupMap m_mapGroups;
    // By group; a group without one is drawn as its rectangle.
    std::map<SChunkGroupKey, SGroupLayout> m_mapLayouts;
    CTreeModel* m_pModel = nullptr;
    CTreeGeometry* m_pGeometry = nullptr;

public slots:
    void ResetAtlasAdjustments();

signals:
    void ToolChanged();

protected:
    void paintGL() override;
    void mousePressEvent(QMouseEvent* pEvent) override;
    void mouseMoveEvent(QMouseEvent* pEvent) override;
    void mouseReleaseEvent(QMouseEvent* pEvent) override;
    void mouseDoubleClickEvent(QMouseEvent* pEvent) override;
    void wheelEvent(QWheelEvent* pEvent) override;
    void keyReleaseEvent(QKeyEvent* pEvent) override;

private:
    // The material of a group: the geometry's for an id above 0, else the library's default; null when
    // neither is there.
    const CAssets::SMaterial* MaterialOf(const SChunkGroupKey& sKey) const;
    // The group's triangles; null when it has none.
    const SGroupLayout* LayoutOf(const SChunkGroupKey& sKey) const;
    void ViewExtents(float& fEx, float& fEy) const;
    void ClampPan();
    void SetUpView(float fEx, float fEy) const;
    // Fills m_pPaint from the groups shown now.
    void CollectPaintGroups();
    // Draws from m_pPaint, which CollectPaintGroups filled for this paint.
    void DrawPickPass(float fEx, float fEy);
    void EditSelection(float fDx, float fDy);

    struct SPaintGroups;
    std::unique_ptr<SPaintGroups> m_pPaint;

    QOpenGLFramebufferObject* m_pPickBuffer = nullptr;
    QImage m_cPickImage;
    bool m_bPickPending = false;
    int m_nLastX = 0;
    int m_nLastY = 0;
    std::string m_strAtlas;
    ETool m_eCurrentTool = TOOL_TRANSLATE;
    OrlVec2 m_vecPan;
    float m_fZoom = 1.0f;
    // Adjustments of names that no group bears.
    std::map<std::string, SAtlasTransform> m_mapAdjustments;
};

// Draws one group in atlas space ([-1, 1] across the atlas), textured with its texture coordinates in
// attribute 4, or plain: its triangles where the layout holds some, else its rectangle.
void DrawGroup(const SChunkGroup* pGroup, bool bTextured,
               const CAtlasPreview::SGroupLayout* pLayout = nullptr);
