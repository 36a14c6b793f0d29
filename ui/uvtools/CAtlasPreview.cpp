#include "ui/uvtools/CAtlasPreview.h"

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
    mapAdjustments = m_mapAdjustments;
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
