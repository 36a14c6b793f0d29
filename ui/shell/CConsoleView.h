#pragma once
// CConsoleView: the read-only console of the Output dock, where every subsystem's messages appear.
// Messages arrive as byte strings carrying a small tag language between "<" and ">": the severities
// "note", "warning", "error", "alert" (a message box at the line's end) and "fatal" (a box, then the
// program ends), the immediate refresh "flush", the style toggles "b", "i" and "ul", the indentation
// steps "t+" and "t-", and colour tags ("fc"/"bc" and up to six characters) that show nothing. Any other
// name is shown literally, and so is "alert" or "fatal" anywhere but at the very start of a message: a
// file name or a document's own text inside a message can never raise a box or end the program.
//
// The view keeps its content as an HTML fragment (GetText): every line opens with "<br/>&gt;&nbsp;" and
// three non-breaking spaces per indentation level. Only the last c_nMaxLines lines are kept, in the
// fragment and in the widget; a refresh hands the widget only what arrived since the last one, so that a
// refresh costs what it adds, not what the console holds, and adds at most c_nLinesPerRefresh lines: the
// lines after them follow at once on the next pass of the event loop, so that the window keeps answering
// during a long burst, and lines that leave the kept ones before their turn are never laid out. The pane is a plain-text view with character
// formats, which drops its first lines without laying the others out again, as a console of many lines
// needs. Refreshes are throttled: an append refreshes at
// once only when more than 50 ms have passed since the last refresh, otherwise a single-shot timer
// refreshes 50 ms later. Warning and error counts are kept; a severity tag shows and raises the dock the
// view lives in.
//
// Threading: Append (and so AddString) may be called from any thread, worker threads of the parallel
// loops included; it only changes the text and records what the widget must do, under the view's lock.
// Everything the widget does (refreshes, the timer, the alert and fatal boxes, raising the dock) runs on
// the GUI thread: at once when the append was made there outside a parallel region, otherwise through a
// queued call. No box is ever shown while the lock is held.

#include <QElapsedTimer>
#include <QPlainTextEdit>

#include <deque>
#include <mutex>
#include <string>
#include <vector>

class QMenu;
class QTimer;

class CConsoleView : public QPlainTextEdit
{
    Q_OBJECT

public:
    // The word-wrap mode is read from "Console/WordWrap" (0 no wrapping, the default; 1 at the widget's
    // width).
    explicit CConsoleView(QWidget* pParent = nullptr);
    // Writes the word-wrap mode back to "Console/WordWrap".
    ~CConsoleView() override;

    // The entry point: Append, then DeliverRequests.
    void AddString(const std::string& strText);
    // Feeds every byte of the message, in order, through the tag reader into the text. Any thread.
    void Append(const std::string& strText);
    // Carries out what the appends asked of the widget: on the GUI thread at once (the dock raised, the
    // refresh now or by the timer, the alert boxes in order), from any other thread through one queued
    // call.
    void DeliverRequests();

    // The kept content as an HTML fragment.
    std::string GetText() const;
    int GetWarningCount() const;
    int GetErrorCount() const;
    int GetIndentation() const;

    // Writes the widget's plain text when the file name's suffix is exactly "txt", its HTML otherwise,
    // through a save file that replaces the target only when complete. A file that cannot be written
    // shows the "File error" box and leaves the target as it was; false then.
    bool SaveTo(const QString& strPath);
    // The text view's standard context menu with "Save...", "Clear", a separator and the checkable
    // "Word wrap"; the caller owns it.
    QMenu* CreateContextMenu(const QPoint& cPosition);

    // True while the name read after a "<" may still grow into a tag: a prefix of one of the tag names,
    // or a colour tag ("fc" or "bc" first) of at most eight characters.
    static bool IsTagPrefix(const std::string& strName);

    // Lines kept in the text and in the widget.
    static constexpr int c_nMaxLines = 20000;
    // The shortest time between two refreshes, in milliseconds.
    static constexpr int c_nRefreshMs = 50;
    // The most lines one refresh adds to the pane.
    static constexpr int c_nLinesPerRefresh = 150;

public slots:
    // Hands the next part of the text that arrived since the last refresh to the widget (the rest follows
    // through the refresh timer at once), moves the cursor to the end and makes it visible. Once a fatal
    // tag's line is shown it shows the "Error" box and ends the program with status 1, the backups of
    // modified documents written first (OrlSysApp::EndAfterFatalError).
    void UpdateConsole();
    // Refreshes until everything that arrived is in the widget.
    void ShowEverything();
    // Empties the text and the widget; indentation, styles, pending states and counts stay.
    void Reset();
    // Asks for a file ("Save Console Text") and writes the console into it (SaveTo).
    void Save();
    void ToggleLineWrap(bool bEnabled);
    void ResetErrors();

signals:
    // After every refresh of the pane.
    void Refreshed();

protected:
    void contextMenuEvent(QContextMenuEvent* pEvent) override;

private:
    // Style bits of the toggles.
    enum EStyle : unsigned
    {
        STYLE_BOLD = 1,
        STYLE_ITALIC = 2,
        STYLE_UNDERLINE = 4
    };
    struct SLineStart
    {
        // Position of the line's "<br/>", counted from the first byte the view ever held.
        size_t m_uiOffset;
        // The toggles in force where the line starts.
        unsigned m_uStyle;
    };

    // The steps of one byte; the lock is held.
    void AddChar(char c, bool bMessageStart);
    bool AssembleCommand(char c, bool bMessageStart);
    void ExecuteSavedCommand();
    void NewLineIfNeeded();
    // Text of the message as the fragment holds it: "&" and "<" escaped, so that no byte of a message
    // reads as markup; ">" stays as it is.
    void AppendLiteral(char c);
    void AppendLiteral(const std::string& strText);
    void TrimLines();
    unsigned CurrentStyle() const;

    // One refresh of at most c_nLinesPerRefresh lines; true when more wait.
    bool RefreshStep();
    // Adds the fragment to the end of the widget, its toggles starting as uStyle.
    void RenderFragment(const std::string& strFragment, unsigned uStyle);
    void RaiseDock();
    void ShowAlerts(std::vector<std::string> vAlerts);
    void ApplyWordWrap();

    mutable std::mutex m_cLock;

    std::string m_strText;
    std::string m_strTagName;
    std::string m_strAlertText;
    bool m_bAlertPending = false;
    int m_nIndentation = 0;
    bool m_bBold = false;
    bool m_bUnderline = false;
    bool m_bItalic = false;
    bool m_bNewLinePending = true;
    bool m_bReadingTag = false;
    QElapsedTimer m_cLastRefresh;
    QTimer* m_pRefreshTimer = nullptr;
    bool m_bFatalPending = false;
    int m_nWarningCount = 0;
    int m_nErrorCount = 0;

    // The tag being read began at the first byte of its message.
    bool m_bTagAtMessageStart = false;
    // Bytes dropped from the front of the text, the first being m_strText[0]'s position.
    size_t m_uiTrimmed = 0;
    std::deque<SLineStart> m_vLineStarts;
    // The text up to this position is in the widget; the toggles in force there.
    size_t m_uiShown = 0;
    unsigned m_uShownStyle = 0;

    // Requests of the appends to the GUI thread.
    bool m_bRaiseRequested = false;
    bool m_bFlushRequested = false;
    bool m_bDeliveryQueued = false;
    std::vector<std::string> m_vAlerts;

    // GUI thread only.
    bool m_bShowingAlert = false;
    std::vector<std::string> m_vWaitingAlerts;
    int m_nWordWrap = 0;
};
