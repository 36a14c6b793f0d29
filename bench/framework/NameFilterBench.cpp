// The name filter: Check over many names, for one term and for a pattern of operators and a group.
#include "framework/CStringValidator.h"

#include <QString>
#include <QStringList>

#include <benchmark/benchmark.h>

namespace
{
// 100,000 names of 30 characters, a few of them holding the benchmark's words, the same on every run.
QStringList Names()
{
    static const char* const c_aszWords[] = {"oak", "pine", "fir", "Oak", "FIR"};
    QStringList vNames;
    vNames.reserve(100000);
    unsigned int uiState = 12345;
    for (int i = 0; i < 100000; ++i)
    {
        QString strName;
        while (strName.size() < 30)
        {
            uiState = uiState * 1664525u + 1013904223u;
            const unsigned int uiPick = uiState >> 24;
            if (uiPick < 12)
                strName += QLatin1String(c_aszWords[uiPick % 5]);
            else
                strName += QChar(QLatin1Char(static_cast<char>('a' + uiPick % 26)));
        }
        strName.truncate(30);
        vNames.append(strName);
    }
    return vNames;
}

void CheckNames(benchmark::State& state, const char* szPattern)
{
    static const QStringList c_vNames = Names();
    const CStringValidator cValidator(QString::fromUtf8(szPattern), false, true);
    long long nAccepted = 0;
    for (auto _ : state)
    {
        for (const QString& strName : c_vNames)
            nAccepted += cValidator.Check(strName) ? 1 : 0;
    }
    benchmark::DoNotOptimize(nAccepted);
    // One thread: the rate is the names per second of one core.
    state.counters["names/s"] = benchmark::Counter(static_cast<double>(state.iterations()) * c_vNames.size(),
                                                   benchmark::Counter::kIsRate);
}

void BM_NameFilterOneTerm(benchmark::State& state)
{
    CheckNames(state, "oak");
}
BENCHMARK(BM_NameFilterOneTerm)->Unit(benchmark::kMillisecond);

void BM_NameFilterNotGroupAnd(benchmark::State& state)
{
    CheckNames(state, "!(oak|pine)&fir");
}
BENCHMARK(BM_NameFilterNotGroupAnd)->Unit(benchmark::kMillisecond);
} // namespace
