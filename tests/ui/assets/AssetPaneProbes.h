#pragma once
// What the asset panes' tests read back: the undo labels the test services recorded, in order, and an
// entry of a pane's copy/paste menu by its data.

#include "tests/support/TestSysApp.h"
#include "tests/support/UndoLabels.h"

#include <QAction>
#include <QToolButton>

#include <string>
#include <vector>

namespace dvtest
{
inline std::vector<std::string> UndoLabels()
{
    return dvtest::RecordedUndoLabels();
}

// The menu entry with the data (0 Copy, 1 Paste, 2 Paste new, 3 Duplicate); null without one.
inline QAction* MenuAction(const QToolButton& cButton, int nData)
{
    for (QAction* pAction : cButton.actions())
    {
        if (pAction->data().toInt() == nData)
            return pAction;
    }
    return nullptr;
}
} // namespace dvtest
