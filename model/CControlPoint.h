#pragma once
// CControlPoint: a point shown in the view for direct editing of one node (a hand-drawn spine's control
// point, for one). The model owns its control points; a point knows the node it edits (not owned) and
// its kind. This share is what the model's selection reads: the node, the kind, the selected bit.
//
// Threading: GUI thread only.

#include "framework/OrlDisplayObject.h"
#include "framework/OrlGuid.h"

#include <string>

class CNode;

class CControlPoint : public OrlDisplayObject
{
public:
    // The kinds of point.
    enum EKind
    {
        KIND_POINT = 0,
        // A point at the centre of a node's control polygon.
        KIND_CENTER = 1
    };

    // pNode: the node the point edits (not owned; may be null).
    CControlPoint(CNode* pNode, int nKind) : m_pNode(pNode), m_nKind(nKind) {}

    ORL_GUID GetClassID() const override { return ORL_GUID{}; }
    std::string GetType() const override { return "Control Point"; }

    CNode* GetNode() const { return m_pNode; }
    int GetKind() const { return m_nKind; }

private:
    CNode* m_pNode;
    int m_nKind;
};
