#include "ui/uvtools/CAtlasPreview.h"

#include <algorithm>
#include <cmath>
#include <iterator>

CAtlasPreview::CAtlasPreview(QWidget* parent) : QWidget(parent)
{
    setMinimumSize(64, 64);
}

void CAtlasPreview::SetAtlas(std::string strName)
{
    m_strAtlas = std::move(strName);
    update();
}

void CAtlasPreview::SetCurrentTool(ETool eTool)
{
    m_eCurrentTool = eTool;
}

void CAtlasPreview::GetAtlasAdjustments(std::map<std::string, SAtlasTransform>& mapAdjustments) const
{
    mapAdjustments.clear();
    for (const auto& sEntry : m_mapAdjustments)
    {
        const SAtlasTransform& s = sEntry.second;
        const float afFromIdentity[] = {s.m_fTranslateX, s.m_fTranslateY, s.m_fScaleX - 1.0f,
                                        s.m_fScaleY - 1.0f, s.m_fRotate};
        const bool bMoved = std::any_of(std::begin(afFromIdentity), std::end(afFromIdentity),
                                        [](float f) { return !(std::fabs(f) < 1e-5f); });
        if (bMoved)
            mapAdjustments.insert(sEntry);
    }
}

void CAtlasPreview::SetAtlasAdjustments(const std::map<std::string, SAtlasTransform>& mapAdjustments)
{
    m_mapAdjustments = mapAdjustments;
    update();
}

void CAtlasPreview::ResetAtlasAdjustments()
{
    m_mapAdjustments.clear();
    update();
}
