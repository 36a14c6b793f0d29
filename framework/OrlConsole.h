#pragma once
// Console output for every layer: plain lines, warnings, errors and internal errors with the tags that
// the console reads, and a soft check that reports a broken assumption and lets the caller recover.
// Each call goes to the published application-services object (OrlSysApp::m_pOrlSysApp) and does
// nothing while none is published (tests that clear it, tools). Messages bring their own line break.
//
// Threading: every function may be called from worker threads, as OrlSysApp::PrintToConsole.

#include "framework/OrlString.h"

#include <string>

// The text as it is.
void OrlPrint(const char* format, ...) ORL_PRINTF_FORMAT(1, 2);
void OrlPrint(const std::string& text);

// "<warning>" followed by the text.
void OrlWarning(const char* format, ...) ORL_PRINTF_FORMAT(1, 2);
void OrlWarning(const std::string& text);

// "<error>" followed by the text.
void OrlError(const char* format, ...) ORL_PRINTF_FORMAT(1, 2);
void OrlError(const std::string& text);

// A fault of the program rather than of its input: "<error>[INTERNAL ERROR - where]" followed by the
// text, or "<error>[INTERNAL ERROR]" when where is empty. where names the object or the place, quoted
// as the caller wants it.
void OrlInternalError(const std::string& where, const char* format, ...) ORL_PRINTF_FORMAT(2, 3);
void OrlInternalError(const std::string& where, const std::string& text);

// Answers condition. When it is false, reports an internal error naming the file (without its folders)
// and the line, "<error>[INTERNAL ERROR - file:line]what\n", so that the caller can take its recovery.
bool OrlSoftCheck(bool condition, const char* file, int line, const char* what);

// Checks the condition; when it fails, reports it with this file and line and runs the recovery in the
// caller's scope (return, continue, break or any statement), instead of stopping the program.
//     ORL_SOFT_CHECK(nIndex < nCount, return false);
#define ORL_SOFT_CHECK(condition, recovery)                                                                  \
    if (!OrlSoftCheck(static_cast<bool>(condition), __FILE__, __LINE__, "Check failed: " #condition))        \
    {                                                                                                        \
        recovery;                                                                                            \
    }                                                                                                        \
    else                                                                                                     \
        static_cast<void>(0)
