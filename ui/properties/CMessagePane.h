#pragma once
// CMessagePane: a scrolling pane that lists model messages (errors, warnings, notes), one row a message
// with its icon and the number of objects that report it. No window of the program creates it yet.
//
// SetObjects rebuilds the pane for a selection without reading it and shows "No messages";
// SetGeneratorMessages fills the pane from the consolidated messages of the given model objects.
//
// Threading: GUI thread only.

#include <QString>
#include <QWidget>

#include <map>
#include <set>
#include <vector>

class CDravolithBaseObject;
class OrlPropertyContainer;
namespace Ui
{
class CMessagePane;
}

class CMessagePane : public QWidget
{
    Q_OBJECT

public:
    explicit CMessagePane(QWidget* pParent = nullptr);
    ~CMessagePane() override;

    // Rebuilds the rows; 2 when the pane shows "No messages", 1 when an error or warning row was built,
    // 0 otherwise. The objects are not read.
    int SetObjects(std::vector<OrlPropertyContainer*>& vObjects);
    // Rebuilds the rows from the consolidated messages of the objects' reporters: one row per message
    // (its severity digit, 0 error, 1 warning, 2 note, in front of its title), counting every object
    // that reports it. Answers as SetObjects.
    int SetGeneratorMessages(const std::vector<CDravolithBaseObject*>& vObjects);

    // The rows' keys and the objects reporting each.
    const std::map<QString, std::set<void*>>& Messages() const { return m_mapMessages; }
    QWidget* MessagesWidget() const;

public slots:
    void LabelClicked();

private:
    // Empties the list and builds a row per map entry, or "No messages", then the closing spacer.
    int Refill();

    Ui::CMessagePane* m_pUi;
    std::map<QString, std::set<void*>> m_mapMessages;
};
