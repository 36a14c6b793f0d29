#pragma once
// Small helpers of the shared controls' tests: waiting for what the event loop brings (WaitUntil), and a
// receiver of the colour picker's string-form connection that keeps every colour it is told.

#include "tests/support/WaitUntil.h"

#include <QColor>
#include <QObject>

#include <vector>

namespace dvtest
{
class CColorReceiver : public QObject
{
    Q_OBJECT
public:
    std::vector<QColor> m_vColors;
public slots:
    void ColorChanged(QColor cColor) { m_vColors.push_back(cColor); }
};
} // namespace dvtest
