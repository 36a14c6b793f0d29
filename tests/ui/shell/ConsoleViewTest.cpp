// The console view on its own: the tag reader and the fragment it writes, counts, boxes, the throttled
// refresh, appends from many threads, the kept lines, saving, clearing and word wrap.
#include "ui/shell/CConsoleView.h"

#include "ui/shell/CSaveFilenameHost.h"

#include "tests/support/ModalDialogDriver.h"
#include "tests/support/TempDir.h"
#include "tests/support/TestSysApp.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QDockWidget>
#include <QFile>
#include <QFileInfo>
#include <QMainWindow>
#include <QMenu>
#include <QMessageBox>
#include <QSettings>
#include <QTest>
#include <QTextBlock>
#include <QTextDocument>

#include <gtest/gtest.h>
#include <omp.h>

#include <atomic>
#include <memory>
#include <set>
#include <string>
#include <thread>
#include <vector>

namespace
{
const std::string c_strLine = "<br/>&gt;&nbsp;";
const std::string c_strIndent = "&nbsp;&nbsp;&nbsp;";

class ConsoleView : public testing::Test
{
protected:
    void SetUp() override
    {
        QSettings().clear();
        dvtest::SysApp().Clear();
    }
    void TearDown() override { QSettings().clear(); }
};

// Every message shown so far, as the widget holds it.
QString Shown(CConsoleView& cView)
{
    return cView.document()->toPlainText();
}

// The Qt warnings of a scope (a timer started on the wrong thread, a widget touched from one).
class CQtWarnings
{
public:
    CQtWarnings() : m_pPrevious(qInstallMessageHandler(&CQtWarnings::Handle)) { s_vMessages.clear(); }
    ~CQtWarnings() { qInstallMessageHandler(m_pPrevious); }
    std::vector<std::string> Messages() const { return s_vMessages; }

private:
    static void Handle(QtMsgType eType, const QMessageLogContext&, const QString& strMessage)
    {
        if (eType != QtDebugMsg)
            s_vMessages.push_back(strMessage.toStdString());
    }
    static std::vector<std::string> s_vMessages;
    QtMessageHandler m_pPrevious;
};
std::vector<std::string> CQtWarnings::s_vMessages;
} // namespace

// Messages are fed in parts where the case has several: a tag left open at a message's end goes on in
// the next. Line starts, labels, literals and escapes are those of the fragment the widget is made from.
TEST_F(ConsoleView, TheTagReaderWritesTheFragmentAndCountsSeverities)
{
    struct SCase
    {
        std::vector<std::string> m_vParts;
        std::string m_strText;
        int m_nWarnings;
        int m_nErrors;
    };
    const SCase aCases[] = {
        {{"<warning>Low memory\n"},
         c_strLine + "<font color=\"#E0990A\">[WARNING]</font>&nbsp;Low memory",
         1,
         0},
        {{"<note>Saved\n"}, c_strLine + "<font color=\"#1252C8\">[NOTE]</font>&nbsp;Saved", 0, 0},
        {{"<error>Bad\n"}, c_strLine + "<font color=\"#C80A0A\">[ERROR]</font>&nbsp;Bad", 0, 1},
        // A blank after "<" is no tag.
        {{"a < b"}, c_strLine + "a &lt; b", 0, 0},
        // An unfinished or unknown name is shown with its brackets; a broken one up to where it broke.
        {{"<war>"}, c_strLine + "&lt;war&gt;", 0, 0},
        {{"<t>", "<>"}, c_strLine + "&lt;t&gt;&lt;&gt;", 0, 0},
        {{"<br>"}, c_strLine + "&lt;br>", 0, 0},
        // Colour tags of up to eight characters show nothing; a ninth character breaks them.
        {{"<fc123456>x"}, c_strLine + "x", 0, 0},
        {{"<bc00FF00>y"}, c_strLine + "y", 0, 0},
        {{"<fc1234567>x"}, c_strLine + "&lt;fc1234567>x", 0, 0},
        // Indentation applies to the lines opened after it; it never drops below 0.
        {{"a\n<t+><t+>b"}, c_strLine + "a" + c_strLine + c_strIndent + c_strIndent + "b", 0, 0},
        {{"a<t+>b\nc"}, c_strLine + "ab" + c_strLine + c_strIndent + "c", 0, 0},
        {{"<t-><t->a\nb"}, c_strLine + "a" + c_strLine + "b", 0, 0},
        // A style tag first opens the pending line.
        {{"<b>x"}, c_strLine + "<b>x", 0, 0},
        {{"<i>a<i>b<ul>c<ul>"}, c_strLine + "<i>a</i>b<u>c</u>", 0, 0},
        {{"a\n\nb"}, c_strLine + "a" + c_strLine + c_strLine + "b", 0, 0},
        // A tag split between two messages.
        {{"<war", "ning>x"}, c_strLine + "<font color=\"#E0990A\">[WARNING]</font>&nbsp;x", 1, 0},
        // Text never reads as markup: "&" and a second "<" are escaped.
        {{"x & y"}, c_strLine + "x &amp; y", 0, 0},
        {{"<<b>"}, c_strLine + "&lt;&lt;b>", 0, 0},
        // A line feed inside a tag still ends the line.
        {{"a <war\nb"}, c_strLine + "a &lt;war" + c_strLine + "b", 0, 0},
        // A box or the end of the program only at the start of a message.
        {{"File [<fatal>.dvm] cannot be found.\n"},
         c_strLine + "File [&lt;fatal&gt;.dvm] cannot be found.",
         0,
         0},
        {{"Disk <alert>full\n"}, c_strLine + "Disk &lt;alert&gt;full", 0, 0},
    };
    for (const SCase& c : aCases)
    {
        CConsoleView cView;
        for (const std::string& strPart : c.m_vParts)
            cView.Append(strPart);
        EXPECT_EQ(c.m_strText, cView.GetText()) << c.m_vParts.front();
        EXPECT_EQ(c.m_nWarnings, cView.GetWarningCount()) << c.m_vParts.front();
        EXPECT_EQ(c.m_nErrors, cView.GetErrorCount()) << c.m_vParts.front();
    }

    CConsoleView cView;
    cView.Append("<t+><t+><t+><t->");
    EXPECT_EQ(2, cView.GetIndentation());
    {
        // A hostile run of steps is bounded.
        CConsoleView cDeep;
        std::string strSteps;
        for (int i = 0; i < 100000; ++i)
            strSteps += "<t+>";
        cDeep.Append(strSteps + "\nx");
        EXPECT_EQ(40, cDeep.GetIndentation());
        EXPECT_LT(cDeep.GetText().size(), 2000u);
    }
    cView.Append("<warning>a\n<error>b\n<warning>c\n");
    EXPECT_EQ(2, cView.GetWarningCount());
    EXPECT_EQ(1, cView.GetErrorCount());
    cView.ResetErrors();
    EXPECT_EQ(0, cView.GetWarningCount());
    EXPECT_EQ(0, cView.GetErrorCount());
}

TEST_F(ConsoleView, AnAlertLineShowsItsTextInABoxAtItsEnd)
{
    CConsoleView cView;
    QString strTitle;
    QString strText;
    dvtest::ModalDialogDriver<QMessageBox> cDriver(
        [&](QMessageBox& cBox)
        {
            strTitle = cBox.windowTitle();
            strText = cBox.text();
            // The line is on screen behind its box.
            EXPECT_TRUE(Shown(cView).contains("Disk full"));
            cBox.accept();
        });
    // Tags inside the line are not part of the box's text; literal ones are.
    cView.AddString("<alert>Disk <b>full<b> for [<x>]\n");
    EXPECT_TRUE(cDriver.Acted());
    EXPECT_EQ("Alert", strTitle);
    EXPECT_EQ("Disk full for [<x>]", strText);
    EXPECT_EQ(1, cView.GetErrorCount());
    EXPECT_TRUE(dvtest::SysApp().FatalEnds().empty());
}

TEST_F(ConsoleView, AFatalTagAtAMessagesStartEndsTheProgramAfterItsBoxAndNowhereElse)
{
    CConsoleView cView;
    {
        dvtest::ModalDialogDriver<QMessageBox> cDriver([](QMessageBox& cBox) { cBox.accept(); });
        cView.AddString("A document named [<fatal>.dvm]\n<flush>");
        QTest::qWait(100);
        EXPECT_FALSE(cDriver.Acted());
        EXPECT_TRUE(dvtest::SysApp().FatalEnds().empty());
        EXPECT_TRUE(Shown(cView).contains("[<fatal>.dvm]"));
    }
    QString strTitle;
    QString strText;
    dvtest::ModalDialogDriver<QMessageBox> cDriver(
        [&](QMessageBox& cBox)
        {
            strTitle = cBox.windowTitle();
            strText = cBox.text();
            cBox.accept();
        });
    cView.AddString("<fatal>Out of memory\n<flush>");
    EXPECT_TRUE(cDriver.Acted());
    EXPECT_EQ("Error", strTitle);
    EXPECT_EQ("A fatal error has occured", strText);
    EXPECT_EQ(std::vector<int>{1}, dvtest::SysApp().FatalEnds());
    EXPECT_EQ(1, cView.GetErrorCount());
    EXPECT_TRUE(Shown(cView).contains("[FATAL ERROR] Out of memory"));
}

TEST_F(ConsoleView, RefreshesAreThrottledToOneIn50MillisecondsUnlessFlushed)
{
    CConsoleView cView;
    QTest::qWait(CConsoleView::c_nRefreshMs + 20);
    cView.AddString("first\n");
    EXPECT_TRUE(Shown(cView).contains("first"));
    cView.AddString("second\n");
    EXPECT_FALSE(Shown(cView).contains("second"));
    ASSERT_TRUE(QTest::qWaitFor([&]() { return Shown(cView).contains("second"); }, 1000));
    cView.AddString("third\n<flush>");
    EXPECT_TRUE(Shown(cView).contains("third"));
}

// Workers of a parallel loop and a thread of its own append while the GUI thread does: every message
// arrives once and whole, and nothing but the GUI thread touches the widget or its timer.
TEST_F(ConsoleView, AppendsFromWorkersAndThreadsArriveWholeAndOnlyTheGuiThreadRefreshes)
{
    CQtWarnings cWarnings;
    CConsoleView cView;
    constexpr int c_nWorkerMessages = 2000;
    constexpr int c_nThreadMessages = 500;
    std::atomic<bool> bThreadDone{false};
    std::thread cThread(
        [&]()
        {
            for (int i = 0; i < c_nThreadMessages; ++i)
                cView.AddString("<warning>thread " + std::to_string(i) + "\n");
            bThreadDone = true;
        });
#pragma omp parallel for num_threads(8) schedule(dynamic, 7)
    for (int i = 0; i < c_nWorkerMessages; ++i)
        cView.AddString("worker " + std::to_string(i) + " of " + std::to_string(omp_get_thread_num()) + "\n");
    for (int i = 0; i < 100; ++i)
        cView.AddString("gui " + std::to_string(i) + "\n");
    cThread.join();
    ASSERT_TRUE(QTest::qWaitFor(
        [&]() { return Shown(cView).contains("thread " + QString::number(c_nThreadMessages - 1)); }, 2000));
    QTest::qWait(2 * CConsoleView::c_nRefreshMs);

    std::set<std::string> vSeen;
    int nLines = 0;
    for (QTextBlock cBlock = cView.document()->begin(); cBlock.isValid(); cBlock = cBlock.next())
    {
        const std::string strBlock = cBlock.text().toStdString();
        if (strBlock.empty())
            continue;
        ++nLines;
        // Each line is one message: the marker, then one message's words and nothing of another's.
        ASSERT_EQ(0u, strBlock.rfind(">\xC2\xA0", 0)) << strBlock;
        const std::string strWords = strBlock.substr(3);
        EXPECT_TRUE(strWords.rfind("worker ", 0) == 0 || strWords.rfind("gui ", 0) == 0 ||
                    strWords.rfind("[WARNING]\xC2\xA0thread ", 0) == 0)
            << strBlock;
        EXPECT_EQ(std::string::npos, strWords.find("worker", 1)) << strBlock;
        const std::string strKey = strWords.substr(0, strWords.find(" of "));
        EXPECT_TRUE(vSeen.insert(strKey).second) << strBlock;
    }
    EXPECT_EQ(c_nWorkerMessages + c_nThreadMessages + 100, nLines);
    EXPECT_EQ(c_nThreadMessages, cView.GetWarningCount());
    EXPECT_TRUE(bThreadDone);
    EXPECT_TRUE(cWarnings.Messages().empty()) << cWarnings.Messages().front();
}

TEST_F(ConsoleView, OnlyTheLast20000LinesAreKeptInTheTextAndTheWidget)
{
    CConsoleView cView;
    // Shown twice, once in the middle, as a long run of work shows them.
    for (int i = 0; i < 200000; ++i)
    {
        cView.Append("line " + std::to_string(i) + "\n");
        if (i == 99999)
            cView.ShowEverything();
    }
    cView.ShowEverything();
    const std::string strText = cView.GetText();
    size_t uiBreaks = 0;
    for (size_t uiAt = strText.find("<br/>"); uiAt != std::string::npos;
         uiAt = strText.find("<br/>", uiAt + 1))
        ++uiBreaks;
    EXPECT_EQ(static_cast<size_t>(CConsoleView::c_nMaxLines), uiBreaks);
    EXPECT_EQ(0u, strText.rfind(c_strLine + "line 180000<br/>", 0));
    const QTextDocument* pDocument = cView.document();
    EXPECT_EQ(CConsoleView::c_nMaxLines, pDocument->blockCount());
    EXPECT_EQ(QString::fromUtf8(">\xC2\xA0line 180000"), pDocument->firstBlock().text());
    EXPECT_EQ(QString::fromUtf8(">\xC2\xA0line 199999"), pDocument->lastBlock().text());
}

// A refresh adds a bounded number of lines; the rest follow at once through the event loop, and a flush
// shows everything.
TEST_F(ConsoleView, ARefreshAddsABoundedPartAndTheRestFollowsAtOnce)
{
    CConsoleView cView;
    const int nLines = 3 * CConsoleView::c_nLinesPerRefresh + 10;
    for (int i = 0; i < nLines; ++i)
        cView.Append("<warning>line " + std::to_string(i) + "\n");
    cView.Append("<b>last");
    cView.UpdateConsole();
    const int nFirst = cView.document()->blockCount();
    EXPECT_GE(nFirst, CConsoleView::c_nLinesPerRefresh);
    EXPECT_LE(nFirst, CConsoleView::c_nLinesPerRefresh + 2);
    ASSERT_TRUE(QTest::qWaitFor([&]() { return Shown(cView).endsWith("last"); }, 2000));
    EXPECT_EQ(nLines + 2, cView.document()->blockCount());
    // Every line whole across the parts, its label in colour, the bold of the last line where it began.
    QTextBlock cBlock = cView.document()->firstBlock().next();
    for (int i = 0; i < nLines; ++i, cBlock = cBlock.next())
        ASSERT_EQ(QString::fromUtf8(">\xC2\xA0[WARNING]\xC2\xA0line %1").arg(i), cBlock.text());
    QTextCursor cCursor(cBlock);
    cCursor.movePosition(QTextCursor::EndOfBlock);
    EXPECT_EQ(QFont::Bold, cCursor.charFormat().fontWeight());

    cView.Reset();
    for (int i = 0; i < nLines; ++i)
        cView.Append("line " + std::to_string(i) + "\n");
    cView.AddString("<flush>");
    EXPECT_GE(cView.document()->blockCount(), nLines);
}

// The widget is given only what arrived since its last refresh, so the toggles in force where a refresh
// stopped carry on into the next part.
TEST_F(ConsoleView, StylesAndColoursCarryAcrossRefreshesAndClearingKeepsThem)
{
    CConsoleView cView;
    cView.Append("<b>bold");
    cView.UpdateConsole();
    cView.Append(" still<b> plain <ul>under\n<warning>w");
    cView.UpdateConsole();
    const auto FormatAt = [&](const QString& strWord)
    {
        const QString strAll = cView.document()->toPlainText();
        QTextCursor cCursor(cView.document());
        cCursor.setPosition(strAll.indexOf(strWord) + 1);
        return cCursor.charFormat();
    };
    EXPECT_EQ(QFont::Bold, FormatAt("bold").fontWeight());
    EXPECT_EQ(QFont::Bold, FormatAt("still").fontWeight());
    EXPECT_EQ(QFont::Normal, FormatAt("plain").fontWeight());
    EXPECT_TRUE(FormatAt("under").fontUnderline());
    EXPECT_TRUE(FormatAt(" w").fontUnderline());
    EXPECT_EQ(QColor("#E0990A"), FormatAt("[WARNING]").foreground().color());

    // Clear empties the pane; the toggles, indentation and counts stay, so the next "<b>" closes bold.
    cView.Append("<b>");
    cView.Reset();
    EXPECT_TRUE(cView.document()->toPlainText().isEmpty());
    EXPECT_EQ("", cView.GetText());
    EXPECT_EQ(1, cView.GetWarningCount());
    cView.Append("<b>after");
    EXPECT_EQ("</b>after", cView.GetText());
    cView.UpdateConsole();
    EXPECT_EQ(QString("after"), cView.document()->toPlainText());
    EXPECT_EQ(QFont::Normal, FormatAt("after").fontWeight());
    EXPECT_TRUE(FormatAt("after").fontUnderline());
}

TEST_F(ConsoleView, SavesPlainTextOnlyForTheExactTxtSuffixAndRefusesAnUnwritableFile)
{
    dvtest::TempDir cDir;
    CConsoleView cView;
    cView.Append("<warning>Low memory\nsecond\n");
    cView.UpdateConsole();
    const QString strPlain = QString::fromStdString(cDir.Path() + "/console.txt");
    const QString strHtml = QString::fromStdString(cDir.Path() + "/console.TXT");
    ASSERT_TRUE(cView.SaveTo(strPlain));
    ASSERT_TRUE(cView.SaveTo(strHtml));
    QFile cPlain(strPlain);
    ASSERT_TRUE(cPlain.open(QIODevice::ReadOnly));
    EXPECT_EQ(cView.toPlainText().toUtf8(), cPlain.readAll());
    // The plain text has blanks where the pane shows non-breaking spaces.
    EXPECT_TRUE(cView.toPlainText().endsWith("\n> [WARNING] Low memory\n> second"))
        << cView.toPlainText().toStdString();
    QFile cHtml(strHtml);
    ASSERT_TRUE(cHtml.open(QIODevice::ReadOnly));
    const QByteArray aHtml = cHtml.readAll();
    EXPECT_TRUE(aHtml.startsWith("<!DOCTYPE HTML")) << aHtml.left(40).toStdString();
    EXPECT_TRUE(aHtml.contains("#e0990a")) << aHtml.toStdString();

    // A folder in the target's place: the box, and the folder stays.
    const QString strFolder = QString::fromStdString(cDir.Path() + "/taken.txt");
    ASSERT_TRUE(QDir().mkdir(strFolder));
    QString strTitle;
    QString strText;
    dvtest::ModalDialogDriver<QMessageBox> cDriver(
        [&](QMessageBox& cBox)
        {
            strTitle = cBox.windowTitle();
            strText = cBox.text();
            cBox.accept();
        });
    EXPECT_FALSE(cView.SaveTo(strFolder));
    EXPECT_TRUE(cDriver.Acted());
    EXPECT_EQ("File error", strTitle);
    EXPECT_EQ("The selected output file could not be opened", strText);
    EXPECT_TRUE(QFileInfo(strFolder).isDir());
    const QStringList vExpected = {"console.TXT", "console.txt", "taken.txt"};
    EXPECT_EQ(vExpected, QDir(QString::fromStdString(cDir.Path()))
                             .entryList(QDir::NoDotAndDotDot | QDir::AllEntries, QDir::Name));
}

// A window that answers save names (as the main window does) is asked for the file, with the console as
// the dialog's parent; a cancelled choice writes nothing.
TEST_F(ConsoleView, SaveAsksTheWindowThatAnswersSaveNamesForTheFile)
{
    class CAskingWindow : public QWidget, public CSaveFilenameHost
    {
    public:
        QString AskSaveFilename(QWidget* pParent, const QString& strCaption, const QString& strFilter,
                                const QString& strStart) override
        {
            m_pParent = pParent;
            m_strCaption = strCaption;
            m_strFilter = strFilter;
            m_strStart = strStart;
            ++m_nAsked;
            return m_strAnswer;
        }
        QWidget* m_pParent = nullptr;
        QString m_strCaption;
        QString m_strFilter;
        QString m_strStart = QStringLiteral("unset");
        QString m_strAnswer;
        int m_nAsked = 0;
    };
    dvtest::TempDir cDir;
    CAskingWindow cWindow;
    CConsoleView* pView = new CConsoleView(&cWindow);
    pView->AddString("kept line\n<flush>");
    cWindow.m_strAnswer = QString::fromStdString(cDir.Path() + "/asked.txt");
    pView->Save();
    EXPECT_EQ(1, cWindow.m_nAsked);
    EXPECT_EQ(pView, cWindow.m_pParent);
    EXPECT_EQ("Save Console Text", cWindow.m_strCaption);
    EXPECT_EQ("Text files (*.txt);;HTML files (*.htm *.html);;", cWindow.m_strFilter);
    EXPECT_TRUE(cWindow.m_strStart.isEmpty());
    QFile cFile(cWindow.m_strAnswer);
    ASSERT_TRUE(cFile.open(QIODevice::ReadOnly));
    EXPECT_EQ(pView->toPlainText().toUtf8(), cFile.readAll());

    cWindow.m_strAnswer.clear();
    pView->Save();
    EXPECT_EQ(2, cWindow.m_nAsked);
    const QStringList vExpected = {"asked.txt"};
    EXPECT_EQ(vExpected, QDir(QString::fromStdString(cDir.Path()))
                             .entryList(QDir::NoDotAndDotDot | QDir::AllEntries, QDir::Name));
}

TEST_F(ConsoleView, TheContextMenuSavesClearsAndSwitchesWordWrapWhichIsStored)
{
    QSettings().setValue("Console/WordWrap", 1);
    {
        CConsoleView cView;
        EXPECT_EQ(QPlainTextEdit::WidgetWidth, cView.lineWrapMode());
        cView.AddString("text\n<flush>");
        std::unique_ptr<QMenu> pMenu(cView.CreateContextMenu(QPoint(1, 1)));
        QStringList vTexts;
        for (QAction* pAction : pMenu->actions())
            vTexts << (pAction->isSeparator() ? QStringLiteral("|") : pAction->text());
        ASSERT_GE(vTexts.size(), 4);
        EXPECT_EQ((QStringList{"Save...", "Clear", "|", "Word wrap"}), vTexts.mid(vTexts.size() - 4));
        QAction* pWrap = pMenu->actions().last();
        EXPECT_TRUE(pWrap->isCheckable());
        EXPECT_TRUE(pWrap->isChecked());
        pWrap->trigger();
        EXPECT_EQ(QPlainTextEdit::NoWrap, cView.lineWrapMode());
        pMenu->actions().at(vTexts.size() - 3)->trigger();
        EXPECT_TRUE(cView.toPlainText().isEmpty());
    }
    EXPECT_EQ(0, QSettings().value("Console/WordWrap").toInt());
    // A stored value that is no mode reads as none.
    QSettings().setValue("Console/WordWrap", 7);
    CConsoleView cView;
    EXPECT_EQ(QPlainTextEdit::NoWrap, cView.lineWrapMode());
}

TEST_F(ConsoleView, ASeverityTagShowsAndRaisesTheDockTheConsoleIsIn)
{
    QMainWindow cWindow;
    QDockWidget* pDock = new QDockWidget("Output", &cWindow);
    CConsoleView* pView = new CConsoleView(pDock);
    pDock->setWidget(pView);
    cWindow.addDockWidget(Qt::RightDockWidgetArea, pDock);
    cWindow.show();
    pDock->hide();
    pView->AddString("plain words\n<b>bold<b>\n<flush>");
    EXPECT_FALSE(pDock->isVisible());
    dvtest::ModalDialogDriver<QMessageBox> cDriver([](QMessageBox& cBox) { cBox.accept(); });
    pView->AddString("<fatal>\n");
    EXPECT_FALSE(pDock->isVisible());
    for (const char* szMessage : {"<note>n\n", "<warning>w\n", "<error>e\n"})
    {
        pDock->hide();
        pView->AddString(szMessage);
        EXPECT_TRUE(pDock->isVisible()) << szMessage;
    }
    // From another thread the dock comes up once the GUI thread gets to it.
    pDock->hide();
    std::thread cThread([pView]() { pView->AddString("<error>from a worker\n"); });
    cThread.join();
    EXPECT_FALSE(pDock->isVisible());
    ASSERT_TRUE(QTest::qWaitFor([&]() { return pDock->isVisible(); }, 1000));
}
