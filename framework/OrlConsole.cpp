/*
 * Turns each report into a prefix plus text and passes it to the published OrlSysApp. The
 * printf-style functions go through the va_list form of Send, which formats first, while the
 * string forms skip formatting, so a percent sign in them stays literal. OrlSoftCheck builds a
 * file and line label and reports through OrlInternalError. No state is kept here.
 */
#include "framework/OrlConsole.h"

#include "framework/OrlSysApp.h"

#include <cstdarg>
#include <string_view>

namespace
{
const char* const c_szWarningTag = "<warning>";
const char* const c_szErrorTag = "<error>";
const char* const c_szInternalErrorTag = "<error>[INTERNAL ERROR";

// Hands the prefix and the formatted text to the console; nothing without a published services object,
// a format or a successful formatting.
void Send(const std::string& prefix, const char* format, va_list arguments) ORL_PRINTF_FORMAT(2, 0);

void Send(const std::string& prefix, const char* format, va_list arguments)
{
    // The pointer is read once, so the null test and the call use the same object.
    const OrlSysApp* app = OrlSysApp::m_pOrlSysApp;
    std::string text;
    if (app != nullptr && OrlFormatStringV(text, format, arguments))
        app->PrintToConsole(prefix + text);
}

void Send(const std::string& prefix, const std::string& text)
{
    if (const OrlSysApp* app = OrlSysApp::m_pOrlSysApp)
        app->PrintToConsole(prefix + text);
}

std::string InternalErrorPrefix(const std::string& where)
{
    // The bracket opened by the tag is closed below in both cases: where "Mesh" gives
    // "<error>[INTERNAL ERROR - Mesh]".
    std::string prefix = c_szInternalErrorTag;
    if (!where.empty())
        prefix += " - " + where;
    prefix += ']';
    return prefix;
}
} // namespace

void OrlPrint(const char* format, ...)
{
    va_list arguments;
    va_start(arguments, format);
    Send(std::string(), format, arguments);
    va_end(arguments);
}

void OrlPrint(const std::string& text)
{
    Send(std::string(), text);
}

void OrlWarning(const char* format, ...)
{
    va_list arguments;
    va_start(arguments, format);
    Send(c_szWarningTag, format, arguments);
    va_end(arguments);
}

void OrlWarning(const std::string& text)
{
    Send(c_szWarningTag, text);
}

void OrlError(const char* format, ...)
{
    va_list arguments;
    va_start(arguments, format);
    Send(c_szErrorTag, format, arguments);
    va_end(arguments);
}

void OrlError(const std::string& text)
{
    Send(c_szErrorTag, text);
}

void OrlInternalError(const std::string& where, const char* format, ...)
{
    va_list arguments;
    va_start(arguments, format);
    Send(InternalErrorPrefix(where), format, arguments);
    va_end(arguments);
}

void OrlInternalError(const std::string& where, const std::string& text)
{
    Send(InternalErrorPrefix(where), text);
}

bool OrlSoftCheck(bool condition, const char* file, int line, const char* what)
{
    if (condition)
        return true;
    std::string_view name = file != nullptr ? file : "";
    // Both separators count, since __FILE__ may hold either: "src/a\b.cpp" is cut to "b.cpp", and
    // a name without a separator stays whole.
    const std::size_t slash = name.find_last_of("/\\");
    if (slash != std::string_view::npos)
        name.remove_prefix(slash + 1);
    // what goes in as an argument, not as the format, because the text of a condition such as "n %
    // 2 == 0" contains a percent sign.
    OrlInternalError(std::string(name) + ':' + std::to_string(line), "%s\n", what != nullptr ? what : "");
    return false;
}
