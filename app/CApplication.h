#pragma once
// CApplication: the program's Qt application object. It holds no state of its own: its constructor sets
// the widget style ("Fusion") and the names that decide where every settings store of the program reads
// and writes (organisation "Ekt, Inc.", application "DravolithRedavev9"), with the organisation domain
// and the application version.
//
// main hands it an argument count of 0, so that Qt never sees the program's own arguments.

#include <QApplication>

class CApplication : public QApplication
{
    Q_OBJECT
public:
    // argc must outlive the application object (Qt keeps the reference).
    CApplication(int& argc, char** argv);
    ~CApplication() override;

    static const char* const c_szOrganisation;
    static const char* const c_szOrganisationDomain;
    static const char* const c_szApplication;
    static const char* const c_szVersion;
};
