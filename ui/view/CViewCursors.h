#pragma once
// CViewCursors: the main window's own pointer shapes (size-all and rotate) as the views below the shell
// reach them. The shell installs the main window's; while none is installed, Qt's size-all and open-hand
// shapes stand in, as they do in the main window when its cursor pictures are missing.
//
// Threading: GUI thread only.

#include <QCursor>

class CViewCursors
{
public:
    virtual ~CViewCursors() = default;
    virtual QCursor GetSizeAllCursor() const;
    virtual QCursor GetRotateCursor() const;

    // The installed cursors (not owned; null: the stand-ins). The object must outlive its installation.
    static void Install(const CViewCursors* pCursors);
    static const CViewCursors& Get();
};
