#pragma once
// CUVMeshWidget: the OpenGL canvas of the UV mesh dialog. It shows a material's colour or opacity
// texture, the UV area being edited as a translucent quadrilateral with four numbered corner handles
// (corner 0 is the pivot), and on request the material's other UV areas. The left button drags a corner
// or the whole area; the edit mode decides how the other corners follow: "Vertical" keeps an upright
// rectangle, "Box" a rectangle that may turn (dragging corner 0 moves it), "Free" moves the one corner.
// After every drag step the canvas emits AreaTransformed. The middle button pans, left and middle
// together or the wheel zoom (never below 1); the pan is clamped at every paint.
//
// Texture aspect factors of 0 or that are not finite count as 1, a drag that would give a box a zero
// side keeps the corners, and a singular view keeps the last one, so that no corner becomes NaN.
//
// Threading: GUI thread only.

#include "assets/CAssets.h"

#include "framework/OrlMatrix.h"
#include "framework/OrlTextureText.h"
#include "framework/OrlVector.h"

#include <QOpenGLWidget>

#include <functional>
#include <vector>

class CUVMeshWidget : public QOpenGLWidget
{
    Q_OBJECT
public:
    enum EMode : int
    {
        MODE_VERTICAL = 0,
        MODE_BOX = 1,
        MODE_FREE = 2
    };
    // Hot handle values besides the corners 0 to 3.
    static constexpr int c_nNoHandle = -1;
    static constexpr int c_nWholeArea = -2;
    // Radius of the corner handles and their hit distance, pixels at display scale 1.
    static constexpr float c_fHandleRadius = 7.0f;

    explicit CUVMeshWidget(QWidget* pParent = nullptr);
    ~CUVMeshWidget() override;

    // The material whose texture is shown (not owned; null: none), whether its opacity map is shown, and
    // the edited area's index when the other areas are shown (-1: only the edited one).
    void SetMaterial(CAssets::SMaterial* pMaterial, bool bShowOpacity, int nShownArea);
    CAssets::SMaterial* GetMaterial() const { return m_pMaterial; }
    void ResetPanZoom();

    // Brings zoom and pan up to date for a widget of the size and makes the two matrices; every paint
    // begins with it.
    void UpdateView(int nWidth, int nHeight);
    // The texture's share of the widget's width and height at zoom 1, from the material's aspect factors.
    void TextureFractions(int nWidth, int nHeight, float& fTx, float& fTy) const;
    const OrlMatrix4& GetTextureToScreen() const { return m_matTextureToScreen; }
    const OrlMatrix4& GetScreenToTexture() const { return m_matScreenToTexture; }
    float GetZoom() const { return m_fZoom; }
    const OrlVec2& GetPan() const { return m_vecPan; }
    int GetHotHandle() const { return m_nHotHandle; }
    int GetShownArea() const { return m_nShownArea; }
    bool IsShowingOpacity() const { return m_bShowOpacity; }

    // The edited area's corners in texture space (z 0); the dialog writes and reads them.
    std::vector<OrlVec3> m_vCorners;
    int m_nMode = MODE_VERTICAL;
    bool m_bClamp = true;
    // Called first at every paint, so that an owner that holds the material by its ID can hand over
    // the record where it is now (SetMaterial) before it is drawn.
    std::function<void()> m_fnBeforePaint;

signals:
    void AreaTransformed();

protected:
    void initializeGL() override;
    void paintGL() override;
    void mousePressEvent(QMouseEvent* pEvent) override;
    void mouseReleaseEvent(QMouseEvent* pEvent) override;
    void mouseMoveEvent(QMouseEvent* pEvent) override;
    void wheelEvent(QWheelEvent* pEvent) override;

private:
    // The texture's aspect factors, (1, 1) without a material or for unusable sizes.
    void AspectFactors(float& fAx, float& fAy) const;
    float DisplayScale() const;
    OrlVec3 ToScreen(const OrlVec3& vecTexture) const { return m_matTextureToScreen * vecTexture; }
    OrlVec3 ToTexture(const OrlVec3& vecScreen) const { return m_matScreenToTexture * vecScreen; }
    // The handle under a screen point (y up) when no button drags.
    int HandleAt(const OrlVec3& vecScreen) const;
    // One drag step to the screen point (y up).
    void DragTo(const OrlVec3& vecScreen);
    void MoveArea(const OrlVec3& vecTexture);
    void DragVertical(int nCorner, const OrlVec3& vecTexture);
    void DragBox(int nCorner, const OrlVec3& vecScreen);
    // Paint steps.
    void DrawOverlay(int nWidth, int nHeight);
    void DrawCircle(const OrlVec3& vecCentre, float fRadius, const OrlVec4& vecColour,
                    const OrlVec4& vecOutline);

    int m_nLastX = 0;
    int m_nLastY = 0;
    bool m_bDragging = false;
    int m_nHotHandle = c_nNoHandle;
    int m_nShownArea = -1;
    CAssets::SMaterial* m_pMaterial = nullptr;
    bool m_bShowOpacity = false;
    OrlMatrix4 m_matScreenToTexture;
    OrlMatrix4 m_matTextureToScreen;
    OrlTextureText m_cLabels;
    float m_fZoom = 1.0f;
    float m_fZoomDelta = 0.0f;
    OrlVec2 m_vecPan;
    // The disc and its outline, compiled on first use in this widget's context.
    unsigned int m_uiCircleLists = 0;
};
