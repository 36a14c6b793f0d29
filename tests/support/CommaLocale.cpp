/*
 * Tries German and French locale names until one really gives a decimal comma, otherwise restores
 * the previous locale.
 */
#include "tests/support/CommaLocale.h"

#include <clocale>

namespace dvtest
{
ScopedCommaLocale::ScopedCommaLocale()
{
    const char* pPrevious = std::setlocale(LC_NUMERIC, nullptr);
    // Copied because later setlocale calls may overwrite the returned text.
    m_strPrevious = pPrevious ? pPrevious : "C";
    for (const char* pName : {"de_DE.UTF-8", "de_DE.utf8", "de_DE", "fr_FR.UTF-8", "fr_FR.utf8"})
    {
        if (std::setlocale(LC_NUMERIC, pName) && std::localeconv()->decimal_point[0] == ',')
        {
            m_bActive = true;
            return;
        }
    }
    std::setlocale(LC_NUMERIC, m_strPrevious.c_str());
}

ScopedCommaLocale::~ScopedCommaLocale()
{
    std::setlocale(LC_NUMERIC, m_strPrevious.c_str());
}
} // namespace dvtest
