#pragma once
// CSplineEditorDialog: the shared curve editor of the property rows. This form only keeps how often it
// re-read its curves; the editing comes with the curve rows.
//
// Threading: GUI thread only.

#include <QDialog>

class CSplineEditorDialog : public QDialog
{
    Q_OBJECT

public:
    explicit CSplineEditorDialog(QWidget* pParent = nullptr) : QDialog(pParent) {}

    // Reads the edited curves again from their properties (after an undo, say).
    void RereadPoints() { ++m_nRereads; }
    int GetRereads() const { return m_nRereads; }

private:
    int m_nRereads = 0;
};
