// The property bar's rebuilds, offscreen on one core: the 300-row page of one object refilled with warm
// pools and for the first time, a page of 500 property records of mixed kinds, a selection change between
// two objects with tabs, and a keystroke in the search field that refills 300 rows. Each measured step
// ends with the paint that lays the page out and places the controls in view.
#include "ui/properties/CPropertyBar.h"
#include "ui/properties/CScrollableToolbox.h"

#include "framework/OrlGuid.h"
#include "framework/OrlProperty.h"
#include "framework/OrlPropertyContainer.h"
#include "model/base/CDravolithBaseObject.h"

#include "bench/support/OffscreenApplication.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>

#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

namespace
{
// A model object with tabs, as a generator is.
class CBenchObject : public OrlPropertyContainer, public CDravolithBaseObject
{
public:
    explicit CBenchObject(const std::string& strType) : m_strType(strType) {}
    ORL_GUID GetClassID() const override { return ORL_GUID(); }
    std::string GetType() const override { return m_strType; }
    bool IsPropertyVisible(OrlProperty* /*pProperty*/) const override { return true; }
    void GetFilterGroups(std::vector<SFilterGroup>& vGroups, const std::vector<OrlProperty*>*) override
    {
        vGroups.push_back({"Gen", "Generation:", "", ""});
        vGroups.push_back({"Spine", "Spine:|Shape:", "", ""});
        vGroups.push_back({"Skin", "Skin:", "", ""});
    }

private:
    std::string m_strType;
};

// nRows Real rows in groups of ten; with bMixed every fourth row is a check box, a list or a colour.
std::unique_ptr<CBenchObject> MakeObject(const std::string& strType, int nRows, bool bMixed)
{
    auto pObject = std::make_unique<CBenchObject>(strType);
    const char* const apGroups[] = {"Generation", "Spine", "Skin", "Shape"};
    for (int i = 0; i < nRows; ++i)
    {
        const std::string strName = std::string(apGroups[(i / 10) % 4]) + ":Group " + std::to_string(i / 10) +
                                    ":Value " + std::to_string(i);
        const int nKind = bMixed ? i % 4 : 0;
        const OrlDataType eType = nKind == 1   ? ORL_BOOLEAN
                                  : nKind == 2 ? ORL_INTEGER
                                  : nKind == 3 ? ORL_COLOR
                                               : ORL_REAL;
        OrlProperty* pProperty = pObject->CreateProperty(strName, eType, true);
        if (nKind == 2)
            pProperty->SetEnumerationNames({"One", "Two", "Three"}, {});
    }
    return pObject;
}

std::unique_ptr<CPropertyBar> MakeBar()
{
    auto pBar = std::make_unique<CPropertyBar>();
    pBar->resize(420, 900);
    pBar->show();
    return pBar;
}

void Paint(CPropertyBar& cBar)
{
    cBar.GetToolbox()->viewport()->repaint();
}

// Refills of the page of one object with warm pools.
void RunWarmRefills(benchmark::State& state, int nRows, bool bMixed)
{
    dvbench::EnsureOffscreenApplication();
    auto pObject = MakeObject("Branch", nRows, bMixed);
    auto pBar = MakeBar();
    pBar->SelectionChanged({pObject.get()}, false);
    Paint(*pBar);
    for (auto _ : state)
    {
        pBar->Refill();
        Paint(*pBar);
    }
}

void BM_PropertyBarRefill300RowsWarm(benchmark::State& state)
{
    RunWarmRefills(state, 300, false);
}
BENCHMARK(BM_PropertyBarRefill300RowsWarm)->Unit(benchmark::kMillisecond);

void BM_PropertyBarRefill300RowsFirstTime(benchmark::State& state)
{
    dvbench::EnsureOffscreenApplication();
    auto pObject = MakeObject("Branch", 300, false);
    for (auto _ : state)
    {
        state.PauseTiming();
        auto pBar = MakeBar();
        state.ResumeTiming();
        pBar->SelectionChanged({pObject.get()}, false);
        Paint(*pBar);
        state.PauseTiming();
        pBar.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_PropertyBarRefill300RowsFirstTime)->Unit(benchmark::kMillisecond);

void BM_PropertyBarRefill500MixedRecordsWarm(benchmark::State& state)
{
    RunWarmRefills(state, 500, true);
}
BENCHMARK(BM_PropertyBarRefill500MixedRecordsWarm)->Unit(benchmark::kMillisecond);

void BM_PropertyBarSelectionChangeBetweenTwoObjects(benchmark::State& state)
{
    dvbench::EnsureOffscreenApplication();
    auto pBranch = MakeObject("Branch", 300, true);
    auto pLeaf = MakeObject("Leaf", 300, true);
    auto pBar = MakeBar();
    bool bBranch = true;
    pBar->SelectionChanged({pLeaf.get()}, false);
    Paint(*pBar);
    for (auto _ : state)
    {
        pBar->SelectionChanged({bBranch ? pBranch.get() : pLeaf.get()}, false);
        Paint(*pBar);
        bBranch = !bBranch;
    }
}
BENCHMARK(BM_PropertyBarSelectionChangeBetweenTwoObjects)->Unit(benchmark::kMillisecond);

void BM_PropertyBarSearchKeystroke300Rows(benchmark::State& state)
{
    dvbench::EnsureOffscreenApplication();
    auto pObject = MakeObject("Branch", 300, false);
    auto pBar = MakeBar();
    pBar->SelectionChanged({pObject.get()}, false);
    pBar->m_pFilterString->setText(QStringLiteral("Value"));
    Paint(*pBar);
    bool bType = true;
    for (auto _ : state)
    {
        // A letter that keeps every row, then its removal.
        QKeyEvent cPress(QEvent::KeyPress, bType ? Qt::Key_E : Qt::Key_Backspace, Qt::NoModifier,
                         bType ? QStringLiteral("e") : QString());
        QApplication::sendEvent(pBar->m_pFilterString, &cPress);
        Paint(*pBar);
        bType = !bType;
    }
}
BENCHMARK(BM_PropertyBarSearchKeystroke300Rows)->Unit(benchmark::kMillisecond);
} // namespace
