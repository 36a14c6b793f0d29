#pragma once
// CAddTemplateDialog: the popup "Add Geometry" that offers the generator templates of the installation's
// templates folder as a grid of icon buttons, one group for the folder itself and one for each immediate
// sub-folder. A click hands the template's absolute path to the adder the main window installs (the
// generation editor's AddTemplate) and the popup stays open; a click elsewhere or Escape hides it.
//
// The templates are read from disk once per run, by the first popup, and kept for every later one; a
// template's description file gives its tool tip (at most its first 64 KiB), its picture its icon, and
// a template without a readable picture shows app_data/dravolith.png.
//
// CTemplateButton: one template's tool button over its word-wrapped label, as tall as the label needs.
//
// Threading: GUI thread only; the folder is read synchronously in the constructor.

#include "ui/widgets/CClickAwayDialog.h"

#include <QIcon>
#include <QString>
#include <QWidget>

#include <functional>
#include <string>
#include <vector>

class QLabel;
class QLayout;
class QPoint;
class QResizeEvent;
class QToolButton;
class QVBoxLayout;

class CAddTemplateDialog : public CClickAwayDialog
{
    Q_OBJECT

public:
    // One template file.
    struct STemplate
    {
        // The file name without its leading underscores, other underscores as spaces, and without its
        // last four characters (the extension).
        std::string m_strLabel;
        // The absolute path of the file.
        std::string m_strFilename;
        // The description file's text (at most c_nMaxDescriptionBytes of it), or empty.
        std::string m_strDescription;
        QIcon m_icon;
    };
    // One folder of templates; the templates folder itself has the empty name.
    struct STemplateGroup
    {
        std::string m_strName;
        std::vector<STemplate> m_aTemplates;
    };

    // The most of a description file that is read.
    static constexpr qint64 c_nMaxDescriptionBytes = 64 * 1024;

    explicit CAddTemplateDialog(QWidget* pParent);
    ~CAddTemplateDialog() override;

    // The receiver of a clicked template's path (UTF-8); a click does nothing without one.
    void SetTemplateAdder(std::function<void(const std::string&)> fnAdd)
    {
        m_fnAddTemplate = std::move(fnAdd);
    }

    // Shows the popup with its top-left corner at the global point, kept on the screen, active.
    void Show(const QPoint& ptGlobal);

    // Fills m_aGroups from the installation's templates folder when it is empty.
    static void LoadTemplates();
    // Rebuilds the button grids from m_aGroups.
    void LayoutTemplates();

    // The groups of the templates folder strFolder: the folder's own templates first, then one group per
    // immediate sub-folder by name ignoring case; templates without a readable picture get cDefaultIcon.
    // A missing folder gives the one empty first group.
    static std::vector<STemplateGroup> ReadTemplates(const QString& strFolder, const QIcon& cDefaultIcon);
    // The label of a template file name.
    static std::string TemplateLabel(const QString& strFileName);

    // The groups read by the first popup of the run.
    static std::vector<STemplateGroup> m_aGroups;

public slots:
    void AddTemplate();

private:
    QVBoxLayout* m_pTemplateLayout = nullptr;
    std::function<void(const std::string&)> m_fnAddTemplate;
};

class CTemplateButton : public QWidget
{
public:
    CTemplateButton(QWidget* pParent, const CAddTemplateDialog::STemplate& sTemplate);

    QToolButton* m_pButton = nullptr;
    QLabel* m_pLabel = nullptr;

protected:
    void resizeEvent(QResizeEvent* pEvent) override;
};
