#pragma once
// Small text helpers shared by the whole program: printf-style formatting into std::string, counts
// with thousands separators, case-insensitive comparison, splitting at the last separator, and a
// number parser that ignores the process locale. None of them keeps state; all are thread-safe.

#include <cstdarg>
#include <string>

#if defined(__GNUC__) || defined(__clang__)
// Lets the compiler check the arguments of a printf-style function against its format.
#define ORL_PRINTF_FORMAT(formatIndex, firstArgument)                                                        \
    __attribute__((format(printf, formatIndex, firstArgument)))
#else
#define ORL_PRINTF_FORMAT(formatIndex, firstArgument)
#endif

// printf into a string of any length; the empty string for a null format or when formatting fails.
std::string OrlFormatString(const char* format, ...) ORL_PRINTF_FORMAT(1, 2);

// The va_list form: true and the text in result, or false (result emptied) for a null format or when
// formatting fails. The arguments are not consumed from the caller's list.
bool OrlFormatStringV(std::string& result, const char* format, va_list arguments) ORL_PRINTF_FORMAT(2, 0);

// Decimal digits in groups of three separated by commas: 1234567 gives "1,234,567", -1234 "-1,234".
std::string OrlFormatInt(int value);

// True when both texts have the same length and are equal ignoring ASCII case.
bool OrlStrcmpi(const std::string& a, const std::string& b);

// The text after the last separator; empty when the separator does not occur.
std::string OrlExtension(const std::string& text, char separator);

// The text before the last separator; the whole text when the separator does not occur.
std::string OrlNoExtension(const std::string& text, char separator);

// The folder part of a path: everything up to and including the last character that is one of
// separators (callers pass "/\\" for both slashes); empty when none occurs.
std::string OrlPath(const std::string& path, const std::string& separators);

// The name part of a path: everything after the last character that is one of separators; the whole
// path when none occurs. OrlPath(p, s) + OrlNoPath(p, s) is p.
std::string OrlNoPath(const std::string& path, const std::string& separators);

// Parses a number from the start of the text, whatever the process locale: leading tabs, line breaks
// and spaces are skipped, then an optional sign, digits, an optional fraction and an optional exponent.
// Parsing stops at the first character that does not fit; a text without digits (including a null
// text, "inf" and "nan") gives 0. Magnitudes beyond the type's range give infinity, below it zero.
// Instantiated for float and double.
template <typename T>
T OrlAtof(const char* text);
