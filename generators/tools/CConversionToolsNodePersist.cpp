/*
 * Stores nine floats, three for each of the three points, after the base class has handled its own
 * data. Save and Load pair one shared name list with a value list by index, so the names and both
 * value lists must keep the same order.
 */
#include "generators/tools/CConversionToolsNode.h"

#include "framework/OrlXMLInterface.h"

#include <cmath>

// The mesh converter's part of its node element: the region's top and bottom and the custom point.

namespace
{
const char* const c_aszDocumentFloats[9] = {"REGION_top_x",    "REGION_top_y",    "REGION_top_z",
                                            "REGION_bottom_x", "REGION_bottom_y", "REGION_bottom_z",
                                            "CUSTOM_X",        "CUSTOM_Y",        "CUSTOM_Z"};
} // namespace

void CConversionToolsNode::Save(OrlXMLInterface* pXml)
{
    CNode::Save(pXml);
    if (pXml == nullptr)
    {
        return;
    }
    const float afValues[9] = {m_vecRegionTop.x,    m_vecRegionTop.y,    m_vecRegionTop.z,
                               m_vecRegionBottom.x, m_vecRegionBottom.y, m_vecRegionBottom.z,
                               m_vecCustomPoint.x,  m_vecCustomPoint.y,  m_vecCustomPoint.z};
    for (int i = 0; i < 9; ++i)
    {
        pXml->WriteFloat(c_aszDocumentFloats[i], afValues[i]);
    }
}

void CConversionToolsNode::Load(OrlXMLInterface* pXml)
{
    CNode::Load(pXml);
    if (pXml != nullptr)
    {
        // These point at the members themselves, so the loop can hand over each present value and
        // overwrite it in place.
        float* apValues[9] = {&m_vecRegionTop.x,    &m_vecRegionTop.y,    &m_vecRegionTop.z,
                              &m_vecRegionBottom.x, &m_vecRegionBottom.y, &m_vecRegionBottom.z,
                              &m_vecCustomPoint.x,  &m_vecCustomPoint.y,  &m_vecCustomPoint.z};
        for (int i = 0; i < 9; ++i)
        {
            const float fValue = pXml->ReadFloat(c_aszDocumentFloats[i], *apValues[i]);
            // A value that is not a number keeps what the node had.
            if (std::isfinite(fValue))
            {
                *apValues[i] = fValue;
            }
        }
    }
    // Marked after the points are in, and also when pXml is null, so a frame worked out from the
    // earlier points is not kept.
    MarkFrameAsDirty();
}
