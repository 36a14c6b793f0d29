#pragma once
// OrlNode: the link of the framework chain between the transform and the display object. It adds the
// object's axis-aligned bounding box in local space with the bounding radius around the local origin,
// and the two hidden states: hidden (the object's own) and isolate hidden (set while the user isolates
// other objects). It has no parent and no children; the scene graph belongs to OrlDisplayObject.
//
// Threading: the hidden states may be read from worker threads while the GUI thread changes them.

#include "framework/OrlPrimitives.h"
#include "framework/OrlTransform.h"

#include <atomic>

class OrlNode : public OrlTransform
{
public:
    // An empty box, radius FLT_MAX, not hidden.
    OrlNode();
    // A new, default transform part, then the assignment below.
    OrlNode(const OrlNode& cSource);
    // Copies the hidden states, the box and the radius; nothing of the transform part.
    OrlNode& operator=(const OrlNode& cSource);
    ~OrlNode() override;

    virtual void Hide(bool bHide);
    virtual void ToggleHidden();
    // Hidden or isolate hidden.
    virtual bool IsHidden() const;
    // The hidden state alone.
    virtual bool IsHiddenRaw() const;
    // False; objects that hide their children with themselves answer true.
    virtual bool AreChildrenHiddenWithParent() const;
    virtual void IsolateHide(bool bHide);
    virtual bool IsIsolateHidden() const;
    virtual bool ContributesToSceneExtents() const;
    virtual unsigned int GetMinimumPixelThreshold() const;
    // True when the pixel size is at least GetMinimumPixelThreshold().
    virtual bool IsAboveMinimumPixelThreshold(unsigned int nPixels) const;
    // (1, 0, 0) and (0, 1, 1).
    virtual void GetLookVectors(OrlVec3& vecFirst, OrlVec3& vecSecond) const;

    const OrlBox3& GetExtents() const { return m_cExtents; }
    // Stores the box and recomputes the bounding radius: the largest distance of its corners from the
    // origin, 0 for a box that is not valid (empty, inverted or with a NaN). A box equal to the stored
    // one changes nothing.
    void SetExtents(const OrlBox3& cExtents);
    float GetBoundingRadius() const { return m_fBoundingRadius; }

    // Hooks of derived objects; nothing here.
    void AddNodeProperties(bool bFirst, bool bSecond, bool bThird, bool bFourth);
    void UpdateVisibleProperty();

private:
    OrlBox3 m_cExtents;
    float m_fBoundingRadius;
    std::atomic<bool> m_bHidden{false};
    std::atomic<bool> m_bIsolateHidden{false};
};
