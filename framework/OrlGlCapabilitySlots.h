#pragma once
// Numbered fixed-function GL capabilities (the lights, the user clipping planes) handed out as slots
// through GL's own enable state rather than a counter: a slot is free while its capability is disabled,
// its user takes the lowest free one and enables it, and the frame start disables them all. A slot that
// its user never enabled is handed out again to the next caller. Needs a current context; GUI thread.

namespace OrlGlCapabilitySlots
{
// The answer when every slot is taken (all bits set).
constexpr unsigned int c_uiNoSlot = ~0u;

// The first of uiCount capabilities from uiFirst on (uiFirst, uiFirst + 1, ...) that is not enabled;
// c_uiNoSlot when all are, with szAllTaken as a warning on the console. Enables nothing.
unsigned int FirstFree(unsigned int uiFirst, unsigned int uiCount, const char* szAllTaken);
// Disables the uiCount capabilities from uiFirst on.
void FreeAll(unsigned int uiFirst, unsigned int uiCount);
} // namespace OrlGlCapabilitySlots
