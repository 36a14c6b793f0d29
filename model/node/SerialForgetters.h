#pragma once
// Functions that every generator's destructor calls with its serial, so that data kept per generator
// outside it (the kinds' tables keyed by CNodeHost::GetSerial) goes with it. A function is registered once
// (a repeat is ignored) and never removed; the registry is never destroyed, since a generator held by a
// static of the program may go at exit after it would have.
#include <cstdint>

namespace dvnode
{
using SerialForgetter = void (*)(std::uint64_t uiSerial);
void AddSerialForgetter(SerialForgetter pForget);
// Calls every registered function with uiSerial, in the order registered.
void ForgetSerial(std::uint64_t uiSerial);
} // namespace dvnode
