#include "framework/OrlString.h"

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <limits>

std::string OrlFormatString(const char* format, ...)
{
    std::string result;
    va_list arguments;
    va_start(arguments, format);
    OrlFormatStringV(result, format, arguments);
    va_end(arguments);
    return result;
}

bool OrlFormatStringV(std::string& result, const char* format, va_list arguments)
{
    result.clear();
    if (!format)
        return false;

    // First pass measures, second pass writes; each consumes its own copy of the arguments.
    va_list measure;
    va_copy(measure, arguments);
    const int length = std::vsnprintf(nullptr, 0, format, measure);
    va_end(measure);
    if (length < 0)
        return false;

    result.resize(static_cast<std::size_t>(length));
    va_list write;
    va_copy(write, arguments);
    const int written = std::vsnprintf(&result[0], result.size() + 1, format, write);
    va_end(write);
    if (written != length)
    {
        result.clear();
        return false;
    }
    return true;
}

std::string OrlFormatInt(int value)
{
    // Through the unsigned magnitude, so that the most negative int has one too.
    const unsigned int magnitude =
        value < 0 ? 0u - static_cast<unsigned int>(value) : static_cast<unsigned int>(value);
    const std::string digits = std::to_string(magnitude);

    std::string result;
    result.reserve(digits.size() + digits.size() / 3 + 1);
    if (value < 0)
        result += '-';
    for (std::size_t i = 0; i < digits.size(); ++i)
    {
        if (i > 0 && (digits.size() - i) % 3 == 0)
            result += ',';
        result += digits[i];
    }
    return result;
}

bool OrlStrcmpi(const std::string& a, const std::string& b)
{
    if (a.size() != b.size())
        return false;
    // ASCII only, whatever the locale.
    const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
    for (std::size_t i = 0; i < a.size(); ++i)
    {
        if (lower(a[i]) != lower(b[i]))
            return false;
    }
    return true;
}

std::string OrlExtension(const std::string& text, char separator)
{
    const std::size_t position = text.rfind(separator);
    return position == std::string::npos ? std::string() : text.substr(position + 1);
}

std::string OrlNoExtension(const std::string& text, char separator)
{
    const std::size_t position = text.rfind(separator);
    return position == std::string::npos ? text : text.substr(0, position);
}

std::string OrlPath(const std::string& path, const std::string& separators)
{
    const std::size_t position = path.find_last_of(separators);
    return position == std::string::npos ? std::string() : path.substr(0, position + 1);
}

std::string OrlNoPath(const std::string& path, const std::string& separators)
{
    const std::size_t position = path.find_last_of(separators);
    return position == std::string::npos ? path : path.substr(position + 1);
}

namespace
{
bool IsDigit(char c)
{
    return c >= '0' && c <= '9';
}

// Decides for a number text that does not fit the type whether it is too large (rather than too
// close to zero): the decimal position of its first significant digit plus its exponent is positive.
bool IsTooLarge(const char* first, const char* last)
{
    long long position = 0;
    bool significant = false;
    bool fraction = false;
    const char* p = first;
    for (; p != last && (IsDigit(*p) || *p == '.'); ++p)
    {
        if (*p == '.')
        {
            fraction = true;
            continue;
        }
        if (!significant && *p != '0')
        {
            significant = true;
            position = fraction ? position - 1 : 0;
        }
        else if (significant && !fraction)
            ++position;
        else if (!significant && fraction)
            --position;
    }

    long long exponent = 0;
    if (p != last && (*p == 'e' || *p == 'E'))
    {
        ++p;
        bool negative = false;
        if (p != last && (*p == '-' || *p == '+'))
            negative = *p++ == '-';
        // Saturated: far beyond any type's range, and no overflow of the count itself.
        for (; p != last && IsDigit(*p); ++p)
            exponent = std::min(exponent * 10 + (*p - '0'), 1000000000LL);
        if (negative)
            exponent = -exponent;
    }
    return position + exponent > 0;
}
} // namespace

template <typename T>
T OrlAtof(const char* text)
{
    if (!text)
        return 0;
    const char* p = text;
    while (*p == ' ' || *p == '\t' || *p == '\n' || *p == '\r')
        ++p;

    bool negative = false;
    if (*p == '-' || *p == '+')
        negative = *p++ == '-';
    // Only digits or a point may follow: no second sign, no "inf" or "nan", no hexadecimal.
    if (!IsDigit(*p) && !(*p == '.' && IsDigit(p[1])))
        return 0;

    const char* last = p;
    while (*last)
        ++last;
    T value = 0;
    const std::from_chars_result parsed = std::from_chars(p, last, value, std::chars_format::general);
    if (parsed.ec == std::errc::result_out_of_range)
        value = IsTooLarge(p, parsed.ptr) ? std::numeric_limits<T>::infinity() : T(0);
    else if (parsed.ec != std::errc())
        value = 0;
    return negative ? -value : value;
}

template float OrlAtof<float>(const char*);
template double OrlAtof<double>(const char*);
