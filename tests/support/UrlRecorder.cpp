/*
 * Registers this object's Open slot, by name, for each listed scheme on construction; the
 * destructor unregisters the same list, so no handler outlives its receiver.
 */
#include "tests/support/UrlRecorder.h"

#include <QDesktopServices>

namespace dvtest
{
namespace
{
const char* const c_apszSchemes[] = {"http", "https", "file"};
}

UrlRecorder::UrlRecorder()
{
    for (const char* pszScheme : c_apszSchemes)
        QDesktopServices::setUrlHandler(QString::fromLatin1(pszScheme), this, "Open");
}

UrlRecorder::~UrlRecorder()
{
    for (const char* pszScheme : c_apszSchemes)
        QDesktopServices::unsetUrlHandler(QString::fromLatin1(pszScheme));
}
} // namespace dvtest
