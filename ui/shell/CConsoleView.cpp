/*
 * Turns tagged console messages into a small HTML-like markup text and shows that text in the pane
 * in batches. Appending may happen on any thread: it parses the characters under m_cLock, extends
 * m_strText and leaves requests (raise, flush, alert, fatal) in members. DeliverRequests then
 * collects those requests on the GUI thread, where the widget is updated through RefreshStep and
 * RenderFragment. Positions in the text are absolute, counted from the first byte ever written,
 * with m_uiTrimmed as the number of bytes already dropped, so they stay valid when old lines go.
 * The lock is not recursive and is released before any widget or message box is touched.
 */
#include "ui/shell/CConsoleView.h"

#include "ui/shell/CSaveFilenameHost.h"

#include "framework/OrlSaveFile.h"
#include "framework/OrlSysApp.h"

#include <QAction>
#include <QContextMenuEvent>
#include <QDockWidget>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QMenu>
#include <QMessageBox>
#include <QPointer>
#include <QScrollBar>
#include <QSettings>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QThread>
#include <QTimer>

#include <omp.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace
{
const char* const c_szWordWrapKey = "Console/WordWrap";
const char* const c_szNewLine = "<br/>&gt;&nbsp;";
// RenderFragment understands just the markup written by this class; a new tag or entity added here
// or in ExecuteSavedCommand needs a branch there too.
const char* const c_szIndent = "&nbsp;&nbsp;&nbsp;";
// Names a tag may grow into; colour tags ("fc", "bc") are acceptable up to this length.
const char* const c_aszTagNames[] = {"b",    "i",       "ul",    "t+",    "t-",   "flush",
                                     "note", "warning", "error", "alert", "fatal"};
// Room for "fc" or "bc" with six more characters; the longest listed name, "warning", has seven.
const size_t c_uiLongestTagName = 8;
// Deeper indentation shows nothing more on a console's width; a run of "<t+>" in a message of any size
// must not make every later line megabytes long.
const int c_nMaxIndentation = 40;
// Lines beyond the kept ones are dropped from the text in batches, so that dropping costs little per line.
const size_t c_uiTrimBatch = 1000;

bool StartsWith(const std::string& strText, size_t uiAt, const char* szPrefix)
{
    // Text that ends before the prefix does compares as unequal. uiAt must not lie beyond the end
    // of the text, or compare throws.
    return strText.compare(uiAt, std::strlen(szPrefix), szPrefix) == 0;
}

std::string Label(const char* szColor, const char* szLabel)
{
    // The label is inserted as markup, not escaped, which lets the alert and fatal labels carry
    // their own bold tags.
    return std::string("<font color=\"") + szColor + "\">" + szLabel + "</font>&nbsp;";
}
} // namespace

CConsoleView::CConsoleView(QWidget* pParent) : QPlainTextEdit(pParent)
{
    m_pRefreshTimer = new QTimer(this);
    m_pRefreshTimer->setSingleShot(true);
    connect(m_pRefreshTimer, &QTimer::timeout, this, &CConsoleView::UpdateConsole);
    // Started here so that the first elapsed() in DeliverRequests reads a running clock.
    m_cLastRefresh.start();
    // The pane never holds more lines than the text; the limit also turns the undo history off.
    document()->setMaximumBlockCount(c_nMaxLines);
    // Any stored value other than 1 counts as no wrapping.
    m_nWordWrap = QSettings().value(c_szWordWrapKey, 0).toInt() == 1 ? 1 : 0;
    ApplyWordWrap();
}

CConsoleView::~CConsoleView()
{
    delete m_pRefreshTimer;
    // The wrap choice is written to the settings here and not when it is toggled.
    QSettings().setValue(c_szWordWrapKey, m_nWordWrap);
}

// --- Appending ---------------------------------------------------------------------------------------------

void CConsoleView::AddString(const std::string& strText)
{
    // Append releases the lock on return; DeliverRequests takes it again and would deadlock if it
    // were still held.
    Append(strText);
    DeliverRequests();
}

void CConsoleView::Append(const std::string& strText)
{
    // Held for the whole message, so messages from two threads cannot mix their characters. The
    // tag state outlives the call, though: a tag left open is continued by whichever message comes
    // next.
    std::lock_guard<std::mutex> cGuard(m_cLock);
    for (size_t i = 0; i < strText.size(); ++i)
        AddChar(strText[i], i == 0);
    TrimLines();
}

void CConsoleView::AddChar(char c, bool bMessageStart)
{
    // True means the character was used up by tag reading, including the case where it was already
    // written out as text.
    if (AssembleCommand(c, bMessageStart))
        return;
    // A line break is written when the next line gets its first content, not when the line feed
    // arrives. With "a\n\nb" the first line feed marks a break as pending, the second writes it
    // and marks another, and 'b' writes that one, which leaves one empty line between them.
    NewLineIfNeeded();
    if (c == '\n')
    {
        m_bNewLinePending = true;
        // An alert's text runs from its tag to the end of the line. The finished line moves to
        // m_vAlerts, from where DeliverRequests takes it to a box.
        if (m_bAlertPending)
        {
            m_bAlertPending = false;
            m_vAlerts.push_back(m_strAlertText);
            m_strAlertText.clear();
        }
        return;
    }
    AppendLiteral(c);
}

// Feeds one character to the tag reader and returns false when the caller must treat it as
// ordinary text. Names are checked as they grow, so "<5" is given back as text at the '5' instead
// of holding up output until a '>' arrives. A second '<' does not begin a new tag: in "<<b>" the
// name "<" fails the check and the whole is shown as written.
bool CConsoleView::AssembleCommand(char c, bool bMessageStart)
{
    if (!m_bReadingTag)
    {
        if (c != '<')
            return false;
        m_strTagName.clear();
        m_bReadingTag = true;
        m_bTagAtMessageStart = bMessageStart;
        return true;
    }
    if (c == '>')
    {
        m_bReadingTag = false;
        // Indentation tags leave a pending break pending, so in "a\n<t+>b" the line with 'b'
        // already gets the deeper indentation. The other tags open the line first, so that their
        // markup lands after the prompt.
        if (m_strTagName == "t+")
            m_nIndentation = std::min(c_nMaxIndentation, m_nIndentation + 1);
        else if (m_strTagName == "t-")
            m_nIndentation = std::max(0, m_nIndentation - 1);
        else
        {
            NewLineIfNeeded();
            ExecuteSavedCommand();
        }
        return true;
    }
    // A line feed ends the line whatever tag it interrupts: the name read so far is shown and the line
    // feed does its own work.
    if (c == '\n')
    {
        m_bReadingTag = false;
        NewLineIfNeeded();
        AppendLiteral("<" + m_strTagName);
        // Returning false passes the line feed on to AddChar, which ends the line with it.
        return false;
    }
    m_strTagName += c;
    if (IsTagPrefix(m_strTagName))
        return true;
    m_bReadingTag = false;
    NewLineIfNeeded();
    AppendLiteral("<" + m_strTagName);
    return true;
}

// Tells whether the characters read so far can still become a known tag. CConsolePlainText uses
// the same test, so the terminal and the pane agree on what is a tag.
bool CConsoleView::IsTagPrefix(const std::string& strName)
{
    if (strName.size() > c_uiLongestTagName)
        return false;
    // Colour names need both letters to match here; a lone "f" or "b" passes through the list
    // below, thanks to "flush" and "b", and that is how "fc" and "bc" can be reached.
    if (StartsWith(strName, 0, "fc") || StartsWith(strName, 0, "bc"))
        return true;
    for (const char* szName : c_aszTagNames)
    {
        if (strName.size() <= std::strlen(szName) &&
            std::strncmp(szName, strName.c_str(), strName.size()) == 0)
            return true;
    }
    return false;
}

// Carries out the finished tag in m_strTagName. Runs under m_cLock on whatever thread appended the
// message, so it only records what the GUI thread must do and opens nothing itself.
void CConsoleView::ExecuteSavedCommand()
{
    const std::string& n = m_strTagName;
    const auto Toggle = [this](bool& bState, const char* szOpen, const char* szClose)
    {
        // There are no closing tags in messages: the same tag switches a style on and off again,
        // and the state carries over lines and messages.
        bState = !bState;
        m_strText += bState ? szOpen : szClose;
    };
    // A box or the end of the program only for a tag that opens its message: the same words inside a
    // message (a file name, a document's own text) are shown as they are.
    const bool bMayAct = m_bTagAtMessageStart;
    if (n == "ul")
        Toggle(m_bUnderline, "<u>", "</u>");
    else if (n == "b")
        Toggle(m_bBold, "<b>", "</b>");
    else if (n == "i")
        Toggle(m_bItalic, "<i>", "</i>");
    else if (n == "flush")
        m_bFlushRequested = true;
    else if (n == "note")
    {
        m_strText += Label("#1252C8", "[NOTE]");
        m_bRaiseRequested = true;
    }
    else if (n == "warning")
    {
        ++m_nWarningCount;
        m_strText += Label("#E0990A", "[WARNING]");
        m_bRaiseRequested = true;
    }
    else if (n == "error")
    {
        ++m_nErrorCount;
        m_strText += Label("#C80A0A", "[ERROR]");
        m_bRaiseRequested = true;
    }
    else if (n == "alert" && bMayAct)
    {
        // Alerts and fatal errors count as errors too.
        ++m_nErrorCount;
        m_bAlertPending = true;
        // Starts collecting; AppendLiteral copies the characters that follow until the line feed.
        m_strAlertText.clear();
        m_strText += Label("#C80A0A", "<b>[ALERT]</b>");
        m_bRaiseRequested = true;
    }
    else if (n == "fatal" && bMayAct)
    {
        ++m_nErrorCount;
        m_strText += Label("#C80A0A", "<b>[FATAL ERROR]</b>");
        m_bFatalPending = true;
    }
    else if (StartsWith(n, 0, "fc") || StartsWith(n, 0, "bc"))
    {
        // Colour tags show nothing.
    }
    else
    {
        // Reached by an empty name, by an unfinished one such as "no" in "<no>", and by "alert" or
        // "fatal" inside a message; they appear as written.
        AppendLiteral("<" + n);
        m_strText += "&gt;";
        if (m_bAlertPending)
            m_strAlertText += '>';
    }
}

// Writes the break, the prompt and the indentation for a pending line. Callers run it before
// adding content, and it does nothing when no break is pending.
void CConsoleView::NewLineIfNeeded()
{
    if (!m_bNewLinePending)
        return;
    // The recorded offset points at the break itself, so text cut there starts with a complete
    // line. The style is stored with it because the opening tags may lie in earlier text.
    m_vLineStarts.push_back({m_uiTrimmed + m_strText.size(), CurrentStyle()});
    m_strText += c_szNewLine;
    for (int i = 0; i < m_nIndentation; ++i)
        m_strText += c_szIndent;
    m_bNewLinePending = false;
}

void CConsoleView::AppendLiteral(char c)
{
    // Escaped because RenderFragment would otherwise read these two as the start of markup.
    if (c == '&')
        m_strText += "&amp;";
    else if (c == '<')
        m_strText += "&lt;";
    else
        m_strText += c;
    // The alert keeps the raw character, since its box shows plain text.
    if (m_bAlertPending)
        m_strAlertText += c;
}

void CConsoleView::AppendLiteral(const std::string& strText)
{
    for (const char c : strText)
        AppendLiteral(c);
}

void CConsoleView::TrimLines()
{
    if (m_vLineStarts.size() <= c_nMaxLines + c_uiTrimBatch)
        return;
    // Trimming starts once more than 1000 surplus lines have gathered, and then goes back to
    // exactly c_nMaxLines, so the costly erase at the front of the string is rare.
    const size_t uiDrop = m_vLineStarts.size() - c_nMaxLines;
    const size_t uiFront = m_vLineStarts[uiDrop].m_uiOffset;
    // The absolute offset becomes a count of bytes by taking off those dropped earlier: with 500
    // already gone and the first kept line at 1700, 1200 bytes are erased. m_uiTrimmed must
    // therefore be updated after this, not before.
    m_strText.erase(0, uiFront - m_uiTrimmed);
    m_uiTrimmed = uiFront;
    m_vLineStarts.erase(m_vLineStarts.begin(), m_vLineStarts.begin() + static_cast<std::ptrdiff_t>(uiDrop));
}

unsigned CConsoleView::CurrentStyle() const
{
    return (m_bBold ? STYLE_BOLD : 0u) | (m_bItalic ? STYLE_ITALIC : 0u) |
           (m_bUnderline ? STYLE_UNDERLINE : 0u);
}

// --- The GUI thread's part ------------------------------------------------------------------------------

void CConsoleView::DeliverRequests()
{
    // Inside a parallel region the GUI thread is one of the loop's workers: no event loop of a box may
    // run there either.
    if (QThread::currentThread() != thread() || omp_in_parallel())
    {
        {
            // One queued call serves a whole burst of messages, so a busy worker cannot flood the
            // event queue. The lock's scope ends before the call is posted.
            std::lock_guard<std::mutex> cGuard(m_cLock);
            if (m_bDeliveryQueued)
                return;
            m_bDeliveryQueued = true;
        }
        QMetaObject::invokeMethod(
            this,
            [this]()
            {
                {
                    std::lock_guard<std::mutex> cGuard(m_cLock);
                    // Cleared before the delivery reads anything, so a message appended from now
                    // on queues a call of its own and is not missed.
                    m_bDeliveryQueued = false;
                }
                DeliverRequests();
            },
            Qt::QueuedConnection);
        return;
    }

    bool bRaise = false;
    bool bFlush = false;
    bool bChanged = false;
    std::vector<std::string> vAlerts;
    {
        // The requests are taken and reset in one step. Nothing below runs under this lock,
        // because the refresh takes it again and an open box would block the workers that append.
        std::lock_guard<std::mutex> cGuard(m_cLock);
        std::swap(bRaise, m_bRaiseRequested);
        std::swap(bFlush, m_bFlushRequested);
        vAlerts.swap(m_vAlerts);
        // Compares absolute ends, which still works after lines were trimmed. A pending fatal
        // error counts as a change even without new text, as its box is opened by the refresh.
        bChanged = m_uiShown != m_uiTrimmed + m_strText.size() || m_bFatalPending;
    }
    if (bRaise)
        RaiseDock();
    // A flush shows everything, and an alert's line is on screen when its box comes up.
    if (bFlush || !vAlerts.empty())
        ShowEverything();
    else if (bChanged && m_cLastRefresh.elapsed() > c_nRefreshMs)
    {
        // The refresh happens now, so a waiting one is cancelled. Messages arriving sooner after
        // the last refresh use the timer, which is not restarted while it runs; a steady stream
        // therefore cannot keep putting the refresh off.
        m_pRefreshTimer->stop();
        UpdateConsole();
    }
    else if (bChanged && !m_pRefreshTimer->isActive())
        m_pRefreshTimer->start(c_nRefreshMs);
    if (!vAlerts.empty())
        ShowAlerts(std::move(vAlerts));
}

void CConsoleView::UpdateConsole()
{
    // With more lines waiting, a zero timeout continues after the event loop has had a turn, so
    // the window stays responsive during a flood of output.
    if (RefreshStep())
        m_pRefreshTimer->start(0);
}

void CConsoleView::ShowEverything()
{
    // Unlike UpdateConsole, this loops until everything is in the pane, without going back to the
    // event loop between the steps.
    m_pRefreshTimer->stop();
    while (RefreshStep())
    {
    }
}

// Shows the next batch and returns whether more is waiting. The piece of text is copied out under
// the lock and rendered after its release, so other threads can go on appending while the widget
// works.
bool CConsoleView::RefreshStep()
{
    std::string strNew;
    unsigned uStyle = 0;
    bool bFatal = false;
    bool bMore = false;
    {
        std::lock_guard<std::mutex> cGuard(m_cLock);
        // Text may have been trimmed before it was shown; reading then begins at the first byte
        // still held.
        size_t uiFrom = std::max(m_uiShown, m_uiTrimmed);
        uStyle = m_uShownStyle;
        // Text that left the kept lines before it was shown is never shown.
        if (m_vLineStarts.size() > c_nMaxLines)
        {
            const SLineStart& sFirst = m_vLineStarts[m_vLineStarts.size() - c_nMaxLines];
            if (sFirst.m_uiOffset > uiFrom)
            {
                uiFrom = sFirst.m_uiOffset;
                uStyle = sFirst.m_uStyle;
            }
        }
        // At most c_nLinesPerRefresh new lines; the next step shows the ones after them.
        const auto itNext = std::upper_bound(m_vLineStarts.begin(), m_vLineStarts.end(), uiFrom,
                                             [](size_t uiOffset, const SLineStart& sLine)
                                             { return uiOffset < sLine.m_uiOffset; });
        const size_t uiEnd = m_uiTrimmed + m_strText.size();
        size_t uiTo = uiEnd;
        unsigned uToStyle = CurrentStyle();
        // itNext is the first line starting after uiFrom, so the batch ends where the line after
        // the c_nLinesPerRefresh new ones begins.
        if (m_vLineStarts.end() - itNext > c_nLinesPerRefresh)
        {
            const SLineStart& sStop = *(itNext + c_nLinesPerRefresh);
            uiTo = sStop.m_uiOffset;
            uToStyle = sStop.m_uStyle;
            bMore = true;
        }
        // Both ends lie on a line start or at an end of the text, and markup is written whole
        // under the lock, so no tag or entity is split between two batches.
        strNew = m_strText.substr(uiFrom - m_uiTrimmed, uiTo - uiFrom);
        m_uiShown = uiTo;
        // The style in force where this batch stops becomes the starting style of the next one,
        // whose text does not repeat the opening tags.
        m_uShownStyle = uToStyle;
        // The fatal box comes once its line is on screen.
        if (!bMore)
            std::swap(bFatal, m_bFatalPending);
    }
    if (!strNew.empty())
        RenderFragment(strNew, uStyle);
    // Each refresh moves the widget's cursor to the end, which also gives up a selection the user
    // had made.
    moveCursor(QTextCursor::End);
    ensureCursorVisible();
    // The last line shows, from its start: the cursor at the end of a long line would scroll every
    // line's start out of view.
    horizontalScrollBar()->setValue(horizontalScrollBar()->minimum());
    m_cLastRefresh.restart();
    emit Refreshed();

    if (bFatal)
    {
        QMessageBox::critical(this, tr("Error"), tr("A fatal error has occured"));
        if (OrlSysApp::m_pOrlSysApp != nullptr)
            OrlSysApp::m_pOrlSysApp->EndAfterFatalError(1);
        else
        {
            // _Exit runs no destructors or exit handlers and need not write out buffered output,
            // so the streams are flushed first.
            std::fflush(nullptr);
            std::_Exit(1);
        }
    }
    return bMore;
}

void CConsoleView::RenderFragment(const std::string& strFragment, unsigned uStyle)
{
    // The fragment holds only the markup this view writes, so a small reader of exactly that turns it
    // into lines and character formats, much faster than the toolkit's HTML reader and without its
    // one-paragraph-per-document shape.
    QTextCursor cCursor(document());
    // A separate cursor does the inserting; the widget's own cursor and selection are not used for
    // it.
    cCursor.movePosition(QTextCursor::End);
    // Groups the insertions into one edit, so the document does not update its layout for every
    // run.
    cCursor.beginEditBlock();
    int nBold = (uStyle & STYLE_BOLD) ? 1 : 0;
    int nItalic = (uStyle & STYLE_ITALIC) ? 1 : 0;
    int nUnderline = (uStyle & STYLE_UNDERLINE) ? 1 : 0;
    // A stack of colours: the innermost open font tag decides, and closing it brings back the one
    // outside.
    std::vector<QColor> vColors;
    std::string strRun;
    // Inserts the characters gathered so far in the format that applies to them. It has to run
    // before any change of style or colour, or earlier text would take on the new look.
    const auto FlushRun = [&]()
    {
        if (strRun.empty())
            return;
        QTextCharFormat cFormat;
        cFormat.setFontWeight(nBold > 0 ? QFont::Bold : QFont::Normal);
        cFormat.setFontItalic(nItalic > 0);
        cFormat.setFontUnderline(nUnderline > 0);
        if (!vColors.empty())
            cFormat.setForeground(vColors.back());
        // Bytes are gathered and converted as a run, which keeps a UTF-8 character of several
        // bytes together.
        cCursor.insertText(QString::fromUtf8(strRun.data(), static_cast<int>(strRun.size())), cFormat);
        strRun.clear();
    };
    const auto Step = [&](int& nDepth, int nChange)
    {
        FlushRun();
        // Never below zero, so a closing tag without its opening one does no harm to later tags.
        nDepth = std::max(0, nDepth + nChange);
    };
    const size_t uiSize = strFragment.size();
    size_t i = 0;
    while (i < uiSize)
    {
        const char c = strFragment[i];
        if (c == '<')
        {
            if (StartsWith(strFragment, i, "<br/>"))
            {
                // The widget opens a block for a line feed of the inserted text: a run of plain lines is
                // one insertion.
                strRun += '\n';
                i += 5;
            }
            else if (StartsWith(strFragment, i, "<b>"))
                Step(nBold, 1), i += 3;
            else if (StartsWith(strFragment, i, "</b>"))
                Step(nBold, -1), i += 4;
            else if (StartsWith(strFragment, i, "<i>"))
                Step(nItalic, 1), i += 3;
            else if (StartsWith(strFragment, i, "</i>"))
                Step(nItalic, -1), i += 4;
            else if (StartsWith(strFragment, i, "<u>"))
                Step(nUnderline, 1), i += 3;
            else if (StartsWith(strFragment, i, "</u>"))
                Step(nUnderline, -1), i += 4;
            else if (StartsWith(strFragment, i, "<font color=\""))
            {
                FlushRun();
                // 13 is the length of the opening text up to and including the quote, so the
                // colour runs from here to the next quote, as in "#C80A0A".
                const size_t uiColor = i + 13;
                const size_t uiEnd = strFragment.find('>', uiColor);
                const size_t uiQuote = strFragment.find('"', uiColor);
                vColors.push_back(QColor(
                    QString::fromLatin1(strFragment.data() + uiColor, static_cast<int>(uiQuote - uiColor))));
                i = uiEnd == std::string::npos ? uiSize : uiEnd + 1;
            }
            else if (StartsWith(strFragment, i, "</font>"))
            {
                FlushRun();
                if (!vColors.empty())
                    vColors.pop_back();
                i += 7;
            }
            else
            {
                // A '<' that begins none of the known tags is kept as text.
                strRun += c;
                ++i;
            }
        }
        else if (c == '&')
        {
            // Undoes the escaping of AppendLiteral; the non-breaking space becomes its two UTF-8
            // bytes.
            if (StartsWith(strFragment, i, "&lt;"))
                strRun += '<', i += 4;
            else if (StartsWith(strFragment, i, "&gt;"))
                strRun += '>', i += 4;
            else if (StartsWith(strFragment, i, "&amp;"))
                strRun += '&', i += 5;
            else if (StartsWith(strFragment, i, "&nbsp;"))
                strRun += "\xC2\xA0", i += 6;
            else
                strRun += c, ++i;
        }
        else
        {
            // A carriage return would open a block of its own in the widget.
            if (c != '\r')
                strRun += c;
            ++i;
        }
    }
    // The last run has no tag after it to trigger its insertion.
    FlushRun();
    cCursor.endEditBlock();
}

void CConsoleView::RaiseDock()
{
    // In export mode the dock is left as it is.
    if (OrlSysApp::m_pOrlSysApp != nullptr && OrlSysApp::m_pOrlSysApp->IsExportMode())
        return;
    // Climbs the parents to the nearest dock widget; a view outside a dock is simply not raised.
    for (QWidget* pParent = parentWidget(); pParent != nullptr; pParent = pParent->parentWidget())
    {
        if (QDockWidget* pDock = qobject_cast<QDockWidget*>(pParent))
        {
            pDock->show();
            pDock->raise();
            return;
        }
    }
}

void CConsoleView::ShowAlerts(std::vector<std::string> vAlerts)
{
    // Queued before the test below, so the call that has a box open finds the new alerts in its
    // own loop.
    m_vWaitingAlerts.insert(m_vWaitingAlerts.end(), vAlerts.begin(), vAlerts.end());
    // An alert that arrives while a box is open waits for it to close.
    if (m_bShowingAlert)
        return;
    m_bShowingAlert = true;
    QPointer<CConsoleView> pSelf(this);
    while (pSelf != nullptr && !m_vWaitingAlerts.empty())
    {
        const QString strText = QString::fromStdString(m_vWaitingAlerts.front());
        // Removed before the box opens, because the box runs an event loop in which further alerts
        // can be added to this list.
        m_vWaitingAlerts.erase(m_vWaitingAlerts.begin());
        QMessageBox cBox(QMessageBox::Warning, tr("Alert"), strText, QMessageBox::Ok, this);
        // Messages name files and objects; none of their text is markup.
        cBox.setTextFormat(Qt::PlainText);
        cBox.exec();
    }
    if (pSelf != nullptr)
        m_bShowingAlert = false;
}

// --- Commands -------------------------------------------------------------------------------------------

std::string CConsoleView::GetText() const
{
    std::lock_guard<std::mutex> cGuard(m_cLock);
    if (m_vLineStarts.size() <= c_nMaxLines)
        return m_strText;
    return m_strText.substr(m_vLineStarts[m_vLineStarts.size() - c_nMaxLines].m_uiOffset - m_uiTrimmed);
}

// The getters take the lock because appending threads change these values.
int CConsoleView::GetWarningCount() const
{
    std::lock_guard<std::mutex> cGuard(m_cLock);
    return m_nWarningCount;
}

int CConsoleView::GetErrorCount() const
{
    std::lock_guard<std::mutex> cGuard(m_cLock);
    return m_nErrorCount;
}

int CConsoleView::GetIndentation() const
{
    std::lock_guard<std::mutex> cGuard(m_cLock);
    return m_nIndentation;
}

void CConsoleView::Reset()
{
    {
        std::lock_guard<std::mutex> cGuard(m_cLock);
        // The dropped length is added instead of starting again from zero, so offsets keep
        // growing: with 1000 bytes trimmed and 200 held, the next byte has offset 1200. Text not
        // shown yet is dropped as well.
        m_uiTrimmed += m_strText.size();
        m_strText.clear();
        m_vLineStarts.clear();
        m_uiShown = m_uiTrimmed;
        // Styles still switched on apply to what follows, although their opening tags are gone.
        // The counts, the indentation and waiting alerts are not touched.
        m_uShownStyle = CurrentStyle();
    }
    clear();
    document()->setMaximumBlockCount(c_nMaxLines);
}

void CConsoleView::ResetErrors()
{
    std::lock_guard<std::mutex> cGuard(m_cLock);
    m_nWarningCount = 0;
    m_nErrorCount = 0;
}

void CConsoleView::ToggleLineWrap(bool bEnabled)
{
    m_nWordWrap = bEnabled ? 1 : 0;
    ApplyWordWrap();
}

void CConsoleView::ApplyWordWrap()
{
    setLineWrapMode(m_nWordWrap != 0 ? QPlainTextEdit::WidgetWidth : QPlainTextEdit::NoWrap);
}

void CConsoleView::Save()
{
    const QString strCaption = tr("Save Console Text");
    const QString strFilter = QStringLiteral("Text files (*.txt);;HTML files (*.htm *.html);;");
    QString strPath;
    // A main window that offers its own file question is asked first; otherwise Qt's dialog is
    // used. An empty path means the user cancelled.
    if (CSaveFilenameHost* pWindow = dynamic_cast<CSaveFilenameHost*>(window()))
        strPath = pWindow->AskSaveFilename(this, strCaption, strFilter, QString());
    else
        strPath = QFileDialog::getSaveFileName(this, strCaption, QString(), strFilter);
    if (strPath.isEmpty())
        return;
    SaveTo(strPath);
}

bool CConsoleView::SaveTo(const QString& strPath)
{
    // The comparison is case-sensitive, and anything but "txt", including no suffix, is written as
    // HTML.
    const bool bPlain = QFileInfo(strPath).suffix() == QLatin1String("txt");
    // Saves what the pane holds, so lines still waiting for a refresh are not included.
    const QByteArray aBytes = (bPlain ? toPlainText() : document()->toHtml()).toUtf8();
    OrlSaveFile cFile(QFile::encodeName(strPath).toStdString());
    const bool bOpened = cFile.Open(true);
    // The steps run in order and stop at the first failure, so one box covers opening, writing and
    // committing, with the file's own error text as the detail.
    if (bOpened && cFile.Write(aBytes.constData(), static_cast<size_t>(aBytes.size())) && cFile.Commit())
        return true;
    QMessageBox cBox(QMessageBox::Warning, tr("File error"),
                     tr("The selected output file could not be opened"), QMessageBox::Ok, this);
    cBox.setInformativeText(QString::fromStdString(cFile.GetError()));
    cBox.exec();
    return false;
}

// The caller owns the returned menu and must delete it.
QMenu* CConsoleView::CreateContextMenu(const QPoint& cPosition)
{
    QMenu* pMenu = createStandardContextMenu(cPosition);
    pMenu->addAction(tr("Save..."), this, &CConsoleView::Save);
    pMenu->addAction(tr("Clear"), this, &CConsoleView::Reset);
    pMenu->addSeparator();
    QAction* pWrap = pMenu->addAction(tr("Word wrap"));
    pWrap->setCheckable(true);
    // Set before the signal is connected, so building the menu does not run ToggleLineWrap.
    pWrap->setChecked(m_nWordWrap != 0);
    connect(pWrap, &QAction::toggled, this, &CConsoleView::ToggleLineWrap);
    return pMenu;
}

void CConsoleView::contextMenuEvent(QContextMenuEvent* pEvent)
{
    QMenu* pMenu = CreateContextMenu(pEvent->pos());
    // Blocks until the menu closes; the chosen action has run by then, so the menu can be deleted.
    pMenu->exec(pEvent->globalPos());
    delete pMenu;
}
