#include "framework/OrlImage.h"

bool OrlImage::Create(std::uint32_t uiWidth, std::uint32_t uiHeight, std::uint32_t uiDepth)
{
    Clear();
    if (uiWidth == 0 || uiHeight == 0 || uiDepth == 0 || uiWidth > c_uiMaxSide || uiHeight > c_uiMaxSide ||
        uiDepth > c_uiMaxDepth)
        return false;
    m_vPixels.assign(std::size_t(uiWidth) * uiHeight * uiDepth, 0);
    m_uiWidth = uiWidth;
    m_uiHeight = uiHeight;
    m_uiDepth = uiDepth;
    return true;
}

void OrlImage::Clear()
{
    m_vPixels.clear();
    m_vPixels.shrink_to_fit();
    m_uiWidth = m_uiHeight = m_uiDepth = 0;
}
