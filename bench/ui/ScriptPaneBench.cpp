// The rule script pane's editor and rows: the Lua highlighter over a 10,000-line script, one keystroke in
// a shown editor of a 1,000-line script (typed, highlighted again and repainted), and the pane's refill
// of 500 rules from a compiled script with the toolbox's paint that lays them out.
#include "ui/properties/CScrollableToolbox.h"
#include "ui/script/CLuaHighlighter.h"
#include "ui/script/CScriptPane.h"
#include "ui/widgets/CCodeEdit.h"

#include "framework/OrlSysApp.h"
#include "model/document/CTreeDocument.h"
#include "model/services/SModelServices.h"
#include "model/tree/CTreeModel.h"
#include "script/CRuleScript.h"

#include "bench/support/OffscreenApplication.h"

#include <QKeyEvent>
#include <QTextDocument>

#include <benchmark/benchmark.h>

#include <memory>
#include <string>

namespace
{
// Services whose active display system is the benchmark's document, published while a benchmark runs.
class CScriptBenchApp : public OrlSysApp
{
public:
    explicit CScriptBenchApp(OrlDisplaySystem* pActive)
        : m_pPrevious(OrlSysApp::m_pOrlSysApp), m_pActive(pActive)
    {
        OrlSysApp::m_pOrlSysApp = this;
    }
    ~CScriptBenchApp() override { OrlSysApp::m_pOrlSysApp = m_pPrevious; }
    CScriptBenchApp(const CScriptBenchApp&) = delete;
    CScriptBenchApp& operator=(const CScriptBenchApp&) = delete;
    void PrintToConsole(const std::string& /*strText*/) const override {}
    void RedrawActiveDisplaySystem() override {}
    OrlDisplaySystem* GetActiveDisplaySystem() override { return m_pActive; }

private:
    OrlSysApp* m_pPrevious;
    OrlDisplaySystem* m_pActive;
};

// Counts the paint events of the widgets it watches.
class CPaintCounter : public QObject
{
public:
    bool eventFilter(QObject* /*pWatched*/, QEvent* pEvent) override
    {
        m_nPaints += pEvent->type() == QEvent::Paint ? 1 : 0;
        return false;
    }
    int m_nPaints = 0;
};

// nLines lines of a script as people write them: rules, conditions, strings, numbers and comments, with
// a long string and a block comment every 50 lines.
QString Script(int nLines)
{
    const char* const apLines[] = {
        "local count = rule_int('Branches:Count', 12, 1, 40) -- how many",
        "if count > 0x10 then set_property_value('Branch*', 'Frequency', count * 0.5) end",
        "local name = \"it's a \\\"quoted\\\" name\" .. 'and more'",
        "for i = 1, 3 do print(i, nil, true) end",
        "s = [[a long string",
        "that ends here]] x = 1.25",
        "--[[ a block comment",
        "over two lines ]] local y = rule_check('Big', false)",
    };
    QStringList vLines;
    for (int n = 0; n < nLines; ++n)
        vLines << QString::fromLatin1(apLines[n % 50 < 4 ? 4 + n % 4 : n % 4]);
    return vLines.join(QLatin1Char('\n'));
}

void BM_HighlightTenThousandLines(benchmark::State& state)
{
    dvbench::EnsureOffscreenApplication();
    QTextDocument cDocument;
    cDocument.setPlainText(Script(10000));
    CLuaHighlighter cHighlighter(&cDocument);
    for (auto _ : state)
        cHighlighter.rehighlight();
}
BENCHMARK(BM_HighlightTenThousandLines)->Unit(benchmark::kMillisecond);

void BM_KeystrokeInAThousandLineScript(benchmark::State& state)
{
    dvbench::EnsureOffscreenApplication();
    CCodeEdit cEditor;
    CLuaHighlighter cHighlighter(cEditor.document());
    cEditor.resize(600, 800);
    cEditor.setPlainText(Script(1000));
    cEditor.show();
    QTextCursor cCursor(cEditor.document()->findBlockByNumber(500));
    cCursor.movePosition(QTextCursor::EndOfBlock);
    cEditor.setTextCursor(cCursor);
    cEditor.centerCursor();
    QCoreApplication::processEvents();
    // The paints are counted, so that a run that paints nothing does not pass for a fast one.
    CPaintCounter cPaints;
    cEditor.viewport()->installEventFilter(&cPaints);
    bool bType = true;
    for (auto _ : state)
    {
        // A letter typed, then taken back, so that every step edits the same text.
        QKeyEvent cKey(QEvent::KeyPress, bType ? Qt::Key_X : Qt::Key_Backspace, Qt::NoModifier,
                       bType ? QStringLiteral("x") : QString());
        QCoreApplication::sendEvent(&cEditor, &cKey);
        cEditor.viewport()->repaint();
        cEditor.LineNumberArea()->repaint();
        bType = !bType;
    }
    if (cPaints.m_nPaints < static_cast<int>(state.iterations()))
        state.SkipWithError("the editor did not repaint");
}
BENCHMARK(BM_KeystrokeInAThousandLineScript)->Unit(benchmark::kMillisecond);

void BM_RefillFiveHundredRules(benchmark::State& state)
{
    dvbench::EnsureOffscreenApplication();
    SModelServices sServices = ModelServices();
    sServices.m_pRuleScriptCreator = &CRuleScript::CreateForModel;
    const CModelServicesScope cServices(sServices);
    CTreeDocument cDocument;
    const CScriptBenchApp cApp(&cDocument);
    auto* pScript = dynamic_cast<CRuleScript*>(cDocument.GetModel().GetRuleScript());
    if (pScript == nullptr)
    {
        state.SkipWithError("no rule script");
        return;
    }
    pScript->Compile("for i = 1, 500 do rule('Group ' .. (i % 10) .. ':Rule ' .. i, i, 0, 1000) end");
    CScriptPane cPane;
    cPane.resize(463, 561);
    cPane.SetTreeModel(&cDocument.GetModel());
    cPane.show();
    QCoreApplication::processEvents();
    // The rows are laid out by the toolbox's next paint, which the refill's cost includes.
    auto* pToolbox = cPane.findChild<CScrollableToolbox*>("m_pToolbox");
    CPaintCounter cPaints;
    pToolbox->viewport()->installEventFilter(&cPaints);
    for (auto _ : state)
    {
        cPane.RefillProperties();
        pToolbox->viewport()->repaint();
    }
    if (cPaints.m_nPaints < static_cast<int>(state.iterations()))
        state.SkipWithError("the toolbox did not repaint");
}
BENCHMARK(BM_RefillFiveHundredRules)->Unit(benchmark::kMillisecond);
} // namespace
