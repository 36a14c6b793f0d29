#pragma once
// CTopoHelper ("Edit Helper"): the small scene object that stands for one region point of a mesh converter
// (0 the top point T, 1 the bottom point B, 2 the custom point) in the views. The user selects and moves it
// like any scene object, places it by holding 'T' and clicking on the mesh (the helper then jumps to the
// point centred inside the mesh under the click), or uses its buttons "Actions:Center", "Actions:Copy
// placement" and "Actions:Paste placement". Every move the helper makes of itself or is given reaches its
// node (HelperMoved), which keeps the point; a computed node turns the T and B helpers to the course's
// frame at their end. It draws a camera-facing textured square 40 pixels wide at size 1.
//
// The helper is owned by the tree window it was added to (CModelViewNotices::AddDisplayObject), which
// destroys it when it closes; the node keeps a plain pointer that the helper's destruction clears
// (CancelHelper), and a node that goes first asks that window to remove and destroy its helpers.
//
// It also holds the program's placement clipboard, shared with the stitch's "Copy placement" and "Paste
// placement": a position, an orientation and whether anything was copied. The clipboard lives as long as
// the program and is never cleared.
//
// Threading: user-interface thread only; no lock.

#include "model/base/CDravolithBaseObject.h"
#include "model/document/CMessageReporter.h"

#include "framework/OrlDisplayObject.h"
#include "framework/OrlMatrix.h"
#include "framework/OrlVector.h"

#include <string>

class CNode;
class OrlProperty;

class CTopoHelper : public OrlDisplayObject, public CDravolithBaseObject
{
public:
    // A helper of point nIndex of pNode (which may be null), drawn at fSize in vecColor while not
    // selected; named "Conversion Tools Helper", with its three buttons and the translation and rotation
    // properties, and the placement hint in its messages.
    CTopoHelper(CNode* pNode, int nIndex, float fSize, const OrlVec3& vecColor);
    // Tells the node that the helper is gone.
    ~CTopoHelper() override;
    CTopoHelper(const CTopoHelper&) = delete;
    CTopoHelper& operator=(const CTopoHelper&) = delete;

    static ORL_GUID ClassId();
    ORL_GUID GetClassID() const override;
    // "Edit Helper".
    std::string GetType() const override;

    // Becoming selected turns the helper to its node's course first.
    void Select(bool bSelected) override;
    void Calculate() override;
    void ButtonPressed(OrlProperty* pProperty) override;
    bool IsPropertyButton(OrlProperty* pProperty) const override;
    bool IsPropertyVisible(OrlProperty* pProperty) const override;
    // Reports the helper's place to the node, then turns it to the course, unless the helper is moving
    // itself.
    void ObjectTransformed(bool bFromParent) override;
    // Moving a helper records no undo step of its own.
    bool AllowTransformUndo() const override { return false; }
    bool ContributesToSceneExtents() const override { return false; }
    bool CanDraw3D() const override { return true; }
    // The camera-facing square in the colour of the helper (yellow while selected), in front of
    // everything, textured by its point's image (CTopoHelperDraw.cpp).
    void Draw3D(unsigned int nPass, bool bFlag, const OrlCameraDescription* pCamera, bool bDraw) override;
    bool AllowHighPerformancePicking() override { return false; }
    void StartManipulating() override {}
    bool IsHelper() const override { return true; }
    // A click on the node's source (or the node): the helper jumps to the point centred inside the mesh
    // under the click, and the node takes that point.
    void ReactToClickMove(const OrlVec3& vecFrom, const OrlVec3& vecTo, bool bFlag, OrlDisplayObject* pObject,
                          OrlLine& cLine) override;
    CMessageReporter* GetReporter() override { return &m_cReporter; }

    // The three buttons.
    // Moves the helper to its point centred across the node's course; nothing when centring fails.
    void Center();
    // The helper's place and orientation into the clipboard.
    void Copy();
    // The clipboard's place and orientation onto the helper; nothing while the clipboard is empty.
    void Paste();

    // The node lets go of the helper (it is being destroyed).
    void ForgetNode() { m_pNode = nullptr; }
    CNode* GetNode() const { return m_pNode; }
    int GetIndex() const { return m_nIndex; }
    // Moves or turns the helper without reporting it to the node.
    void PlaceQuietly(const OrlVec3& vecPosition);
    void TurnQuietly(const OrlVec4& vecAxisAngle);

    static OrlVec3 m_vecPosBuffer;
    static OrlMatrix3 m_matOrientBuffer;
    static bool m_bBufferValid;

    CNode* m_pNode;
    OrlVec3 m_vecColor;
    float m_fSize;
    int m_nIndex;
    // The node's drawing answer of the last pass that was not a picking pass.
    bool m_bValidToDraw = false;
    // Set while the helper moves or turns itself.
    bool m_bUpdating = false;
    OrlProperty* m_pCenterProperty = nullptr;
    OrlProperty* m_pCopyProperty = nullptr;
    OrlProperty* m_pPasteProperty = nullptr;
    CMessageReporter m_cReporter;
};
