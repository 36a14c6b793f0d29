/*
 * Maps a message severity to the path of its picture below the application's folder; it does not
 * check that the picture exists.
 */
#include "ui/dialogs/MessageIcons.h"

#include "model/document/CMessageCatalogue.h"

#include "framework/OrlSysApp.h"

QString MessageIconPath(int nSeverity)
{
    const char* pFile = nullptr;
    if (nSeverity == c_nSeveritySevereError || nSeverity == c_nSeverityError)
        pFile = "error.png";
    else if (nSeverity == c_nSeverityWarning)
        pFile = "warning.png";
    else if (nSeverity == c_nSeverityNote)
        pFile = "Note.png";
    // Leaving here keeps an unlisted severity from yielding a bare folder path, so callers can
    // test for an empty string.
    if (pFile == nullptr)
        return QString();
    OrlSysApp* pApp = OrlSysApp::m_pOrlSysApp;
    return QString::fromStdString(pApp != nullptr ? pApp->GetExePath() : std::string()) +
           QStringLiteral("/../app_data/Property Bar/") + QString::fromLatin1(pFile);
}
