/*
 * Exercises the dialog that shows a shader compiler's message above the shader source: its form,
 * the line number it picks out of the message, the selection and scrolling that follow from it,
 * and the answer it returns. Most tests build the dialog from a message and a source, then fetch
 * its widgets by object name and read their state. NumberedSource writes each line's own number
 * into it, so the selected text proves which line was chosen. Ask blocks until the dialog closes,
 * so its test creates a driver first to press the buttons from inside the modal loop.
 */
#include "ui/dialogs/CShaderErrorDialog.h"

#include "ui/widgets/CCodeEdit.h"

#include "tests/support/GlReferenceImage.h"
#include "tests/support/ModalDialogDriver.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QFontDatabase>
#include <QGroupBox>
#include <QImage>
#include <QLabel>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>
#include <QTextBlock>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <string>

namespace
{
// "line N" on every line, 1-based; line nLong (when given) carries a tail far wider than the view.
QString NumberedSource(int nLines, int nLong = -1)
{
    QString strSource;
    // The last line ends in a newline too, so the editor holds one more, empty, block:
    // NumberedSource(9) gives ten blocks, of which nine carry text.
    for (int n = 1; n <= nLines; ++n)
    {
        strSource += QStringLiteral("line %1").arg(n);
        if (n == nLong)
            strSource += QStringLiteral(" // ") + QString(400, QLatin1Char('x'));
        strSource += QLatin1Char('\n');
    }
    return strSource;
}

template <class T>
T* Child(const QWidget& cParent, const char* szName)
{
    // findChild searches all levels below the parent and also matches on T, so a widget of the
    // right name but another class counts as missing. A miss is recorded as a failure, yet the
    // null pointer is still returned; a test that goes on to use it needs its own ASSERT.
    T* pChild = cParent.findChild<T*>(QLatin1String(szName));
    EXPECT_NE(nullptr, pChild) << szName;
    return pChild;
}

// The 1-based line the editor's cursor stands on, and the text it selects.
int CursorLine(const CCodeEdit& cEdit)
{
    // Blocks count from 0 and source lines from 1, hence the added one. A block is a whole source
    // line, so the result doesn't depend on wrapping.
    return cEdit.textCursor().blockNumber() + 1;
}

void ExpectMargins(const QLayout* pLayout, int nLeft, int nTop, int nRight, int nBottom, int nSpacing)
{
    // A fatal failure leaves only this helper; the calling test carries on with its next
    // statement.
    ASSERT_NE(nullptr, pLayout);
    SCOPED_TRACE(pLayout->objectName().toStdString());
    EXPECT_EQ(QMargins(nLeft, nTop, nRight, nBottom), pLayout->contentsMargins());
    EXPECT_EQ(nSpacing, pLayout->spacing());
}
} // namespace

TEST(ShaderErrorDialog, TheFormHasItsNamesSizesLayoutsAndFlags)
{
    CShaderErrorDialog cDialog("0:1(1): error", "void main() {}\n");
    EXPECT_EQ("CShaderErrorDialog", cDialog.objectName());
    EXPECT_EQ("Shader Error", cDialog.windowTitle());
    EXPECT_EQ(QSize(878, 438), cDialog.size());
    EXPECT_EQ(Qt::ApplicationModal, cDialog.windowModality());
    EXPECT_TRUE(cDialog.windowFlags().testFlag(Qt::WindowTitleHint));
    EXPECT_TRUE(cDialog.windowFlags().testFlag(Qt::WindowSystemMenuHint));
    // The hints share the flags word with the window type, so they are masked off before the
    // comparison. Equality is needed because Qt::Dialog consists of several bits, some shared with
    // other window types.
    EXPECT_EQ(Qt::Dialog, cDialog.windowFlags() & Qt::WindowType_Mask);

    auto* pLayout = qobject_cast<QVBoxLayout*>(cDialog.layout());
    ASSERT_NE(nullptr, pLayout);
    EXPECT_EQ("verticalLayout", pLayout->objectName());
    ExpectMargins(pLayout, 4, 4, 4, 4, 4);

    auto* pErrorBox = Child<QGroupBox>(cDialog, "groupBox_2");
    auto* pDetailsBox = Child<QGroupBox>(cDialog, "m_pDetailsBox");
    auto* pButtons = Child<QDialogButtonBox>(cDialog, "buttonBox");
    // Child only records a miss, so this stops the test before the pointers are dereferenced
    // below.
    ASSERT_TRUE(pErrorBox && pDetailsBox && pButtons);
    EXPECT_EQ("Error", pErrorBox->title());
    EXPECT_EQ("Shader Source", pDetailsBox->title());
    ExpectMargins(pErrorBox->layout(), 6, 0, 6, 6, 6);
    EXPECT_EQ("verticalLayout_3", pErrorBox->layout()->objectName());
    ExpectMargins(pDetailsBox->layout(), 4, 0, 4, 4, 4);
    EXPECT_EQ("verticalLayout_2", pDetailsBox->layout()->objectName());

    // The source box takes the extra height; the error and the buttons keep theirs.
    ASSERT_EQ(3, pLayout->count());
    EXPECT_EQ(pErrorBox, pLayout->itemAt(0)->widget());
    EXPECT_EQ(pDetailsBox, pLayout->itemAt(1)->widget());
    EXPECT_EQ(pButtons, pLayout->itemAt(2)->widget());
    EXPECT_EQ(0, pLayout->stretch(0));
    EXPECT_EQ(1, pLayout->stretch(1));
    EXPECT_EQ(0, pLayout->stretch(2));

    // Searching from each group box rather than from the dialog also proves that the label and the
    // editor sit inside the right box.
    auto* pError = Child<QLabel>(*pErrorBox, "m_pError");
    auto* pDetails = Child<CCodeEdit>(*pDetailsBox, "m_pDetails");
    ASSERT_TRUE(pError && pDetails);
    EXPECT_EQ("0:1(1): error", pError->text());
    EXPECT_EQ("void main() {}\n", pDetails->toPlainText());
    EXPECT_TRUE(pDetails->isReadOnly());
    EXPECT_EQ(QPlainTextEdit::NoWrap, pDetails->lineWrapMode());

    EXPECT_EQ(Qt::Horizontal, pButtons->orientation());
    EXPECT_EQ(QDialogButtonBox::Retry | QDialogButtonBox::Abort, pButtons->standardButtons());
}

// The line is the second whole number among the message's words, or the only one when it is the last
// word; anything else names no line.
TEST(ShaderErrorDialog, TheFailingLineIsTheSecondNumberOrALastOnlyNumber)
{
    const struct
    {
        const char* m_szMessage;
        int m_nLine;
    } aCases[] = {
        {"0:12(7): error: syntax error, unexpected NEW_IDENTIFIER", 12},
        {"Failed to compile fragment shader: 0:12(7): error: syntax error", 12},
        {"ERROR: 0:31: 'x' : undeclared identifier", 31},
        {"Failed to compile vertex shader", -1},
        {"", -1},
        {"error in line 7", 7},
        {"line 7 is wrong", -1},
        {"3 4 5", 4},
        {"0:0(0): error", 0},
        // A number too large for an int is no number.
        {"99999999999 5", 5},
        {"_1 2", 2},
    };
    for (const auto& sCase : aCases)
    {
        // FailingLine knows nothing of the source, so "0:0(0)" gives 0 although no such line
        // exists. Rejecting numbers outside the source is left to the dialog, which a later test
        // covers.
        EXPECT_EQ(sCase.m_nLine, CShaderErrorDialog::FailingLine(QString::fromUtf8(sCase.m_szMessage)))
            << sCase.m_szMessage;
    }
}

TEST(ShaderErrorDialog, SelectsTheLineTheMessageNames)
{
    CShaderErrorDialog cDialog("Failed to compile fragment shader: 0:12(7): error: syntax error",
                               NumberedSource(30));
    const CCodeEdit* pDetails = Child<CCodeEdit>(cDialog, "m_pDetails");
    ASSERT_NE(nullptr, pDetails);
    EXPECT_EQ(12, CursorLine(*pDetails));
    EXPECT_EQ("line 12", pDetails->textCursor().selectedText());
    cDialog.show();
    // hasFocus is true only in an active window, which show() doesn't guarantee. The dialog's
    // focusWidget names the child that gets the focus once the window is activated, so either one
    // will do.
    EXPECT_TRUE(pDetails->hasFocus() || cDialog.focusWidget() == pDetails);
}

TEST(ShaderErrorDialog, AnOnlyNumberAsTheLastWordSelectsThatLine)
{
    CShaderErrorDialog cDialog("syntax error in line 5", NumberedSource(9));
    const CCodeEdit* pDetails = Child<CCodeEdit>(cDialog, "m_pDetails");
    ASSERT_NE(nullptr, pDetails);
    EXPECT_EQ(5, CursorLine(*pDetails));
    EXPECT_EQ("line 5", pDetails->textCursor().selectedText());
}

// No number, and numbers that name no line of the source (0, or past its end), leave the cursor at the
// start of the source with nothing selected.
TEST(ShaderErrorDialog, AMessageThatNamesNoLineOfTheSourceLeavesTheCursorAtTheStart)
{
    for (const char* szMessage : {"Failed to compile vertex shader", "0:0(3): error", "0:40(1): error"})
    {
        SCOPED_TRACE(szMessage);
        CShaderErrorDialog cDialog(szMessage, NumberedSource(9));
        // Showing scrolls the view to the cursor, so the cursor is checked afterwards to cover
        // that step as well.
        cDialog.show();
        const CCodeEdit* pDetails = Child<CCodeEdit>(cDialog, "m_pDetails");
        ASSERT_NE(nullptr, pDetails);
        EXPECT_EQ(0, pDetails->textCursor().position());
        EXPECT_FALSE(pDetails->textCursor().hasSelection());
    }
}

TEST(ShaderErrorDialog, AnEmptySourceHidesTheSourceBox)
{
    CShaderErrorDialog cDialog("Failed to read [/missing/fs.fx]\n", QString());
    // A child of a window that isn't shown is never visible, so without this call the check on the
    // source box would prove nothing and the two after it would fail.
    cDialog.show();
    const QGroupBox* pDetailsBox = Child<QGroupBox>(cDialog, "m_pDetailsBox");
    ASSERT_NE(nullptr, pDetailsBox);
    EXPECT_FALSE(pDetailsBox->isVisible());
    EXPECT_TRUE(Child<QLabel>(cDialog, "m_pError")->isVisible());
    EXPECT_TRUE(Child<QDialogButtonBox>(cDialog, "buttonBox")->isVisible());
}

// Shown, the selected line stands in the middle of the view and the view starts at the left edge, also
// when the selected line reaches far to the right.
TEST(ShaderErrorDialog, ShowingCentresTheSelectedLineAndScrollsBackToTheLeft)
{
    CShaderErrorDialog cDialog("0:120(3): error", NumberedSource(240, 120));
    cDialog.show();
    // The viewport's height is read below, so the window must be laid out and on screen first.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&cDialog));
    const CCodeEdit* pDetails = Child<CCodeEdit>(cDialog, "m_pDetails");
    ASSERT_NE(nullptr, pDetails);
    EXPECT_EQ(120, CursorLine(*pDetails));
    const int nMiddle = pDetails->viewport()->height() / 2;
    const int nLineHeight = pDetails->fontMetrics().height();
    // The editor scrolls vertically by whole lines, so the line can miss the exact middle; one
    // line height is allowed. Both values are in viewport coordinates.
    EXPECT_NEAR(nMiddle, pDetails->cursorRect().center().y(), nLineHeight);
    const QScrollBar* pBar = pDetails->horizontalScrollBar();
    // Proves there is something to scroll to on the right; with an empty range the next check
    // would pass by itself.
    EXPECT_GT(pBar->maximum(), 0);
    EXPECT_EQ(pBar->minimum(), pBar->value());
}

TEST(ShaderErrorDialog, RetryAcceptsAbortAndEscapeReject)
{
    const struct
    {
        const char* m_szName;
        std::function<void(CShaderErrorDialog&)> m_fnAct;
        // What Ask returns: 1 for Retry, 2 for both Abort and Escape, so its caller can't tell
        // those two apart.
        int m_nAnswer;
    } aCases[] = {
        {"Retry",
         [](CShaderErrorDialog& cDialog)
         {
             QTest::mouseClick(
                 cDialog.findChild<QDialogButtonBox*>("buttonBox")->button(QDialogButtonBox::Retry),
                 Qt::LeftButton);
         },
         1},
        {"Abort",
         [](CShaderErrorDialog& cDialog)
         {
             QTest::mouseClick(
                 cDialog.findChild<QDialogButtonBox*>("buttonBox")->button(QDialogButtonBox::Abort),
                 Qt::LeftButton);
         },
         2},
        {"Escape",
         [](CShaderErrorDialog& cDialog)
         {
             // The key goes to the child that has the focus, as it would for a user, so this also
             // shows that the child lets Escape through to the dialog.
             QWidget* pFocus = cDialog.focusWidget();
             QTest::keyClick(pFocus != nullptr ? pFocus : &cDialog, Qt::Key_Escape);
         },
         2},
    };
    for (const auto& sCase : aCases)
    {
        SCOPED_TRACE(sCase.m_szName);
        QWidget cMainWindow;
        // Must exist before Ask is called, because Ask doesn't return until something has closed
        // the dialog.
        dvtest::ModalDialogDriver<CShaderErrorDialog> cDriver(sCase.m_fnAct);
        EXPECT_EQ(sCase.m_nAnswer, CShaderErrorDialog::Ask("0:2(1): error", NumberedSource(4), &cMainWindow));
        EXPECT_TRUE(cDriver.Acted());
        EXPECT_EQ(&cMainWindow, cDriver.DialogParent());
    }
}

TEST(ShaderErrorDialog, TheShownDialogMatchesItsReference)
{
    // The platform's look, which a main window made earlier in the same program replaces by its theme.
    qApp->setStyleSheet(QString());
    // Style sheet and font belong to the whole application, so they are set before the dialog is
    // built and measured with them.
    QApplication::setFont(QFontDatabase::systemFont(QFontDatabase::GeneralFont));
    // The seventh line holds the incomplete expression, matching the 7 in "0:7(29)", so the
    // picture includes a selected line.
    const QString strSource = QStringLiteral("#version 120\n"
                                             "uniform vec4 CB[169];\n"
                                             "varying vec4 vColor;\n"
                                             "\n"
                                             "void main()\n"
                                             "{\n"
                                             "    gl_FragColor = vColor *;\n"
                                             "}\n");
    CShaderErrorDialog cDialog("Failed to compile fragment shader: 0:7(29): error: syntax error, "
                               "unexpected ';'",
                               strSource);
    cDialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&cDialog));
    EXPECT_TRUE(dvtest::GlReferenceImage("dialogs/shader_error_dialog").Matches(cDialog.grab().toImage()));
}
