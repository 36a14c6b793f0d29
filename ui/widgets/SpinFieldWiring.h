#pragma once
// The wiring of a number field that edits a value of its owner: every change of the value, the end of
// typing (Return, Enter, focus out) and the start and end of a spin (the arrows held and dragged, the wheel),
// which owners use to make one undo entry of a whole spin.
//
// Threading: GUI thread only.

#include "ui/widgets/CDoubleSpinBox.h"

namespace dvforms
{
// Connects pSpin's value changes to fnChanged, its editingFinished() to fnDone and its StartSpin() and
// EndSpin() to fnStart and fnEnd, each in pReceiver's context. Each handler is a member function of the
// receiver or a callable, as QObject::connect takes them.
template <class TReceiver, class FChanged, class FDone, class FStart, class FEnd>
void ConnectSpinField(CDoubleSpinBox* pSpin, TReceiver* pReceiver, FChanged fnChanged, FDone fnDone,
                      FStart fnStart, FEnd fnEnd)
{
    QObject::connect(pSpin, qOverload<double>(&QDoubleSpinBox::valueChanged), pReceiver, fnChanged);
    QObject::connect(pSpin, &QDoubleSpinBox::editingFinished, pReceiver, fnDone);
    QObject::connect(pSpin, &CDoubleSpinBox::StartSpin, pReceiver, fnStart);
    QObject::connect(pSpin, &CDoubleSpinBox::EndSpin, pReceiver, fnEnd);
}
} // namespace dvforms
