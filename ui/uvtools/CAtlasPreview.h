#pragma once
// CAtlasPreview: the texture-atlas preview of the export dialog. This share holds the atlas choice, the
// current tool and the manual adjustments per atlas item, which the dialog hands in and takes back.

#include "geometry/SAtlasTransform.h"

#include <QWidget>

#include <map>
#include <string>

class CAtlasPreview : public QWidget
{
    Q_OBJECT
public:
    enum ETool
    {
        TOOL_TRANSLATE = 0,
        TOOL_ROTATE = 1,
        TOOL_SCALE_UNIFORM = 2,
        TOOL_SCALE = 3
    };

    explicit CAtlasPreview(QWidget* parent = nullptr);

    // Selects the atlas to draw by name (empty: the default atlas).
    void SetAtlas(std::string strName);
    const std::string& GetAtlas() const { return m_strAtlas; }
    void SetCurrentTool(ETool eTool);
    ETool GetCurrentTool() const { return m_eCurrentTool; }
    // The adjustments, by group name, whose offset, scale or rotation differ from identity by 1e-5 or more.
    void GetAtlasAdjustments(std::map<std::string, SAtlasTransform>& mapAdjustments) const;
    void SetAtlasAdjustments(const std::map<std::string, SAtlasTransform>& mapAdjustments);

public slots:
    void ResetAtlasAdjustments();

signals:
    void ToolChanged();

private:
    std::string m_strAtlas;
    ETool m_eCurrentTool = TOOL_TRANSLATE;
    std::map<std::string, SAtlasTransform> m_mapAdjustments;
};
