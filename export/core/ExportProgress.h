#pragma once
// The export manager's progress and cancellation channel as the exporters and export steps that it runs
// use it: CExportManager::SetProgress, WasCancelled and NoteWritten of the one manager, which implements
// them.
//
// Threading: GUI thread only, as every export.
#include <string>

// Shows the step's text and its done fraction (0 to 1) in the export's progress.
void ReportExportProgress(const char* pszText, float fDone);
// Whether the person cancelled the running export.
bool ExportWasCancelled();
// Tells the running export that a file of its own has been put in place at the path.
void ReportExportWritten(const std::string& strPath);
