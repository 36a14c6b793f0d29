#pragma once
// CAxis: the orientation tripod of a model's scene (red X, green Y and blue Z with their letters), owned by
// the model and drawn in the upper right corner of every view, turned with the view's camera. It takes no
// part in the scene's extents (so framing leaves it out) nor in fast picking, and draws nothing in
// shadow passes, screenshots and beauty renders.
//
// Threading: GUI thread only, drawn with the view's context current.

#include "framework/OrlDisplayObject.h"
#include "framework/OrlGuid.h"

#include <memory>
#include <string>

class CTreeModel;
class OrlCameraDescription;
class OrlTextureText;

class CAxis : public OrlDisplayObject
{
public:
    // pModel owns the axis object.
    explicit CAxis(CTreeModel* pModel);
    ~CAxis() override;

    // The letters' text: size 10, left edge at the anchor and vertically centred.
    void InitOpenGL() override;
    void DestroyOpenGL() override {}
    ORL_GUID GetClassID() const override;
    std::string GetType() const override { return "Axis"; }
    bool IsPropertyVisible(OrlProperty* /*pProperty*/) const override { return true; }
    bool ContributesToSceneExtents() const override { return false; }
    bool CanDraw3D() const override { return true; }
    // The tripod, in the first pass of a viewed scene only, when the view's icon style shows it.
    void Draw3D(unsigned int nLimit, bool bSkip, const OrlCameraDescription* pCamera,
                bool bSecondPass) override;
    bool AllowHighPerformancePicking() override { return false; }
    bool AddToFront() override { return true; }

    // The tripod in its square of 65 pixels times the display scaling near the view's upper right
    // corner. Afterwards the viewport is the view's again and the depth range 0 to 1; the depth test
    // is left as it was. Nothing is drawn for a view without width or height.
    void DrawAsOverlay(const OrlCameraDescription* pCamera);

    CTreeModel* GetModel() const { return m_pModel; }
    const OrlTextureText& GetText() const { return *m_pText; }

private:
    CTreeModel* m_pModel;
    std::unique_ptr<OrlTextureText> m_pText;
};
