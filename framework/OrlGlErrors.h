#pragma once
// The OpenGL error flags before a call whose own error is checked: errors left by earlier drawing are not
// that call's.

// Empties the current context's error flags (a driver sets a few at most; the reading stops after 16, so
// that a driver that answers an error for ever cannot hold the caller). Needs a current context.
void OrlDiscardGlErrors();
