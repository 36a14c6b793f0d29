#include "framework/OrlNode.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

OrlNode::OrlNode() : m_fBoundingRadius(FLT_MAX) {}

OrlNode::OrlNode(const OrlNode& cSource) : OrlTransform(), m_fBoundingRadius(FLT_MAX)
{
    *this = cSource;
}

OrlNode& OrlNode::operator=(const OrlNode& cSource)
{
    if (this != &cSource)
    {
        m_bHidden.store(cSource.m_bHidden.load());
        m_bIsolateHidden.store(cSource.m_bIsolateHidden.load());
        m_cExtents = cSource.m_cExtents;
        m_fBoundingRadius = cSource.m_fBoundingRadius;
    }
    return *this;
}

OrlNode::~OrlNode() = default;

void OrlNode::Hide(bool bHide)
{
    m_bHidden.store(bHide);
}

void OrlNode::ToggleHidden()
{
    m_bHidden.store(!m_bHidden.load());
}

bool OrlNode::IsHidden() const
{
    return m_bHidden.load() || m_bIsolateHidden.load();
}

bool OrlNode::IsHiddenRaw() const
{
    return m_bHidden.load();
}

bool OrlNode::AreChildrenHiddenWithParent() const
{
    return false;
}

void OrlNode::IsolateHide(bool bHide)
{
    m_bIsolateHidden.store(bHide);
}

bool OrlNode::IsIsolateHidden() const
{
    return m_bIsolateHidden.load();
}

bool OrlNode::ContributesToSceneExtents() const
{
    return true;
}

unsigned int OrlNode::GetMinimumPixelThreshold() const
{
    return 0;
}

bool OrlNode::IsAboveMinimumPixelThreshold(unsigned int nPixels) const
{
    return nPixels >= GetMinimumPixelThreshold();
}

void OrlNode::GetLookVectors(OrlVec3& vecFirst, OrlVec3& vecSecond) const
{
    vecFirst = OrlVec3(1.0f, 0.0f, 0.0f);
    vecSecond = OrlVec3(0.0f, 1.0f, 1.0f);
}

void OrlNode::SetExtents(const OrlBox3& cExtents)
{
    // Exact comparison: any NaN makes the boxes differ, so a NaN box is always stored.
    if (cExtents.m_vecMin == m_cExtents.m_vecMin && cExtents.m_vecMax == m_cExtents.m_vecMax)
    {
        return;
    }
    m_cExtents = cExtents;
    if (!m_cExtents.IsValid())
    {
        m_fBoundingRadius = 0.0f;
        return;
    }
    float fLargest = 0.0f;
    for (int nCorner = 0; nCorner < 8; ++nCorner)
    {
        const OrlVec3 vecCorner((nCorner & 1) ? m_cExtents.m_vecMax.x : m_cExtents.m_vecMin.x,
                                (nCorner & 2) ? m_cExtents.m_vecMax.y : m_cExtents.m_vecMin.y,
                                (nCorner & 4) ? m_cExtents.m_vecMax.z : m_cExtents.m_vecMin.z);
        fLargest = std::max(fLargest, vecCorner.Length());
    }
    m_fBoundingRadius = fLargest;
}

void OrlNode::AddNodeProperties(bool, bool, bool, bool) {}

void OrlNode::UpdateVisibleProperty() {}
