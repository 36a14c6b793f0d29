#include "generators/batched/CBatchedTwigNode.h"

#include "framework/CSplineProperty.h"

#include <algorithm>
#include <cmath>

ORL_GUID CBatchedTwigNode::ClassId()
{
    return ORL_GUID{0xACA2EE8Fu, 0x7A68u, 0x4F17u, {0x95, 0xDB, 0x18, 0x6C, 0xC4, 0x75, 0x3F, 0x05}};
}

ORL_GUID CBatchedTwigNode::GeneratorGuid()
{
    return ORL_GUID{0x6DC5E22Au, 0x49B5u, 0x4518u, {0x84, 0x0F, 0x4A, 0x3A, 0x00, 0x19, 0x1F, 0x67}};
}

const char* CBatchedTwigNode::TypeName()
{
    return "BatchedTwig";
}

std::string CBatchedTwigNode::GetGeneratorName() const
{
    return "Batched Twig";
}

CBatchedTwigNode::CBatchedTwigNode() = default;

CBatchedTwigNode::~CBatchedTwigNode() = default;

CBatchedTwigNode::STwigShape CBatchedTwigNode::ShapeFor(int nLengthSegments, float fRadialSegments)
{
    constexpr int c_nMaxSegments = 100000;
    STwigShape sShape;
    const int k = std::min(nLengthSegments, c_nMaxSegments);
    sShape.m_uiRings = k >= 1 ? static_cast<std::uint32_t>(k) + 1u : 2u;
    // The stored value, rounded, within the record's range; a value that is no number gives the least.
    const float fRadial = std::isfinite(fRadialSegments)
                              ? std::min(static_cast<float>(c_nMaxSegments), std::max(0.0f, fRadialSegments))
                              : 0.0f;
    const std::uint32_t uiRingSize = static_cast<std::uint32_t>(0.5f + fRadial) + 1u;
    sShape.m_uiRingSize = std::max(4u, uiRingSize);
    return sShape;
}

void CBatchedTwigNode::Calculate()
{
    if (m_bSuppressCalculate.load())
    {
        return;
    }
    CNode::Calculate();
}
