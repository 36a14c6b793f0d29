#pragma once
// CExportUi: what the export manager asks of the user interface during an export: the modal progress
// dialog (message, fraction, cancel flag), the wait cursor, the failure box and the summary window. The
// window layer implements it with its widgets and hands it to the manager once at start-up
// (CExportManager::SetUi); on the command line none is set and the manager reports on standard output.
//
// Threading: GUI thread only.

#include <QString>

#include <string>

class CExportUi
{
public:
    virtual ~CExportUi() = default;

    // --- Progress dialog ---
    // Message "Exporting mesh", fraction 0, cancel flag cleared.
    virtual void ClearProgress() = 0;
    virtual void ShowProgress() = 0;
    virtual void CloseProgress() = 0;
    virtual bool IsProgressVisible() const = 0;
    virtual QString GetProgressMessage() const = 0;
    virtual void SetProgressMessage(const QString& strMessage) = 0;
    // The dialog clamps the fraction to 0..1.
    virtual void SetProgressFraction(float fFraction) = 0;
    virtual void RepaintProgress() = 0;
    // Set by the dialog's Cancel button.
    virtual bool IsProgressCancelled() const = 0;

    // --- Cursor ---
    virtual void SetWaitCursor() = 0;
    virtual void RestoreCursor() = 0;

    // --- Messages ---
    // The warning box of a failed export of the file; returns when the user closed it.
    // The "Save Image" dialog of the node texture exports: the chosen file, empty when cancelled or
    // without a user to ask (the default).
    virtual QString GetSaveImageFilename(const QString& /*strTitle*/, const QString& /*strFilter*/,
                                         const QString& /*strSuggested*/,
                                         const QString& /*strSelectedFilter*/)
    {
        return QString();
    }
    // A Yes/No question of a long export step: true for Yes (go on). Without a user to ask (the
    // default) Yes.
    virtual bool AskToContinue(const QString& /*strTitle*/, const QString& /*strQuestion*/) { return true; }
    // Holds back (or lets again) the main window's idle redraws while a texture capture runs.
    virtual void HoldIdleRedraws(bool /*bHold*/) {}

    virtual void ShowExportFailure(const QString& strPath) = 0;
    // The read-only summary window with the text (UTF-8); returns when the user closed it.
    virtual void ShowSummary(const std::string& strText) = 0;
};
