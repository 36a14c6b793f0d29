#pragma once
// The OpenGL error flags before a call whose own error is checked: errors left by earlier drawing are not
// that call's; and the text by which a failed buffer upload is told to the application.

#include <cstdint>
#include <string>

// Empties the current context's error flags (a driver sets a few at most; the reading stops after 16, so
// that a driver that answers an error for ever cannot hold the caller). Needs a current context.
void OrlDiscardGlErrors();

// What the application is told (OrlSysApp::NotifyThatVBOsFailed) of a buffer upload of uiBytes that
// failed with eError: "OpenGL failed to allocate %.1f MB of video RAM\n" for out of memory, else the GLU
// text of the error and a line break.
std::string OrlBufferUploadFailureText(unsigned int eError, std::uint64_t uiBytes);
