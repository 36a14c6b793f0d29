/*
 * Builds the QApplication base first, then passes the style and the name constants defined here to
 * Qt's application-wide settings.
 */
#include "app/CApplication.h"

#include <QStyleFactory>

const char* const CApplication::c_szOrganisation = "Ekt, Inc.";
const char* const CApplication::c_szOrganisationDomain = "ekt-inc.example";
const char* const CApplication::c_szApplication = "DravolithRedavev9";
const char* const CApplication::c_szVersion = "9.0.0";

CApplication::CApplication(int& argc, char** argv) : QApplication(argc, argv)
{
    // The application takes ownership of the created style, so nothing here deletes it.
    setStyle(QStyleFactory::create("Fusion"));
    setOrganizationName(c_szOrganisation);
    setOrganizationDomain(c_szOrganisationDomain);
    setApplicationName(c_szApplication);
    setApplicationVersion(c_szVersion);
}

CApplication::~CApplication() = default;
