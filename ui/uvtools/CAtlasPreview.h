#pragma once
// CAtlasPreview: the texture-atlas preview of the export dialog. This share holds the atlas choice, the
// current tool and the manual adjustments per atlas item, which the dialog hands in and takes back.

#include <QWidget>

#include <map>
#include <string>

// A manual adjustment of one atlas item: a move, a turn (radians) and a scale.
struct SAtlasTransform
{
    float m_fTranslateX = 0.0f;
    float m_fTranslateY = 0.0f;
    float m_fRotate = 0.0f;
    float m_fScaleX = 1.0f;
    float m_fScaleY = 1.0f;
};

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
