#pragma once
// CErrorDialog: the message list of one tree window, a click-away popup that lists the model messages
// (errors, warnings, notes) of the current selection, or of the whole model when nothing that reports is
// selected, with the explanation of the chosen message and three buttons that select the objects behind
// it. It also tells the window's overlay which message to draw (GetWindowMessage).
//
// The window hands itself as its document (the model and the top-level display objects) and its
// select-all command. The objects of a message are kept in the model's order (generators in list order,
// then their nodes in list order, the window's objects, the library's assets) and are read only while
// the model still holds them: the buttons look each one up among the model's live objects at the click,
// so that a deletion or an undo between the last Update and the click selects nothing that is gone.
//
// Threading: GUI thread only.

#include "ui/widgets/CClickAwayDialog.h"

#include "model/document/CMessageCatalogue.h"

#include <QIcon>

#include <array>
#include <functional>
#include <map>
#include <set>
#include <vector>

class CTreeDocument;
struct SMessageReporterObject;
struct Ui_CErrorDialog;

class CErrorDialog : public CClickAwayDialog
{
    Q_OBJECT

public:
    // What the first object of a message is, found while it was live.
    enum EObjectKind : int
    {
        KIND_NONE = 0,
        // A model object that is neither a generator nor a node (the conversion tools' placement object).
        KIND_MODEL_OBJECT,
        KIND_NODE,
        KIND_GENERATOR,
        // An asset record or any other reporting object.
        KIND_OTHER,
    };

    // The objects of one message of the list.
    struct SMessageObjects
    {
        // The objects the message applies to (not owned), for membership.
        std::set<SMessageReporterObject*> m_setObjects;
        // The same objects in the model's order.
        std::vector<SMessageReporterObject*> m_vObjects;
        // In generator mode: the reporting objects of the message summed over the listed generators.
        int m_nNodes = 0;
        EObjectKind m_eFirstKind = KIND_NONE;
    };

    // Lower catalogue priority first, equal priorities by message number.
    struct CMessageSortFunctor
    {
        bool operator()(EMessage eA, EMessage eB) const;
    };
    using TMessageMap = std::map<EMessage, SMessageObjects, CMessageSortFunctor>;

    // pTreeWindow may be null (an empty list); pParent is the window's group widget.
    CErrorDialog(CTreeDocument* pTreeWindow, QWidget* pParent);
    ~CErrorDialog() override;

    // The window's select-all command (false deselects everything of the window); without one the
    // model and the window's objects are deselected directly.
    void SetSelectAll(std::function<void(bool)> fnSelectAll) { m_fnSelectAll = std::move(fnSelectAll); }

    // Rebuilds the list for the window's selection; nothing while the interface is suppressed.
    void Update();
    // The overlay's message: the first message's number, or -2 for none or one the window style hides;
    // nObjects and nSelected are its object count and the selection count (untouched for an empty list).
    int GetWindowMessage(int& nObjects, int& nSelected) const;

    const TMessageMap& GetMessages() const { return m_mapMessages; }
    int GetSelectedCount() const { return m_nSelected; }

public slots:
    void SelectionChanged();
    void FullMessage();
    void IconOnly();
    void WindowStyle(int nWhich);
    void SelectOne();
    void SelectAll();
    void SelectGenerator();

protected:
    void showEvent(QShowEvent* pEvent) override;

private:
    // The objects of the first selected row's message that the model still holds, in the model's order,
    // and the message into *pMessage when asked; empty when there is nothing to act on (no row, no
    // objects, or all of them gone, when the list is refreshed).
    std::vector<SMessageReporterObject*> ClickedObjects(EMessage* pMessage = nullptr);
    // Selects the first live object of the clicked row (bEvery false; one the model does not draw is shown
    // in its asset pane instead) or every live one that the model draws, after deselecting all.
    void SelectClicked(bool bEvery);
    void DeselectAll();
    // Tells the application of the new selection and lists its messages.
    void FinishSelection();
    const QIcon& TypeIcon(int nSeverity);

    Ui_CErrorDialog* m_pUi = nullptr;
    CTreeDocument* m_pTreeWindow = nullptr;
    TMessageMap m_mapMessages;
    int m_nSelected = 0;
    std::function<void(bool)> m_fnSelectAll;
    // The error, warning and note icons, read at first use.
    std::array<QIcon, 3> m_aIcons;
    bool m_bIconsLoaded = false;
};
