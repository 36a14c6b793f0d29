#pragma once
// The labels of the undo entries that the test application recorded, in the order they came: what a test
// compares with the steps a person's edits should have left.

#include "tests/support/TestSysApp.h"

#include <string>
#include <vector>

namespace dvtest
{
inline std::vector<std::string> RecordedUndoLabels()
{
    std::vector<std::string> vLabels;
    for (const TestSysApp::SUndoCall& sCall : SysApp().UndoCalls())
        vLabels.push_back(sCall.m_strLabel);
    return vLabels;
}
} // namespace dvtest
