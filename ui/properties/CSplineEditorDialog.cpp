/*
 * Runs a popup that edits one curve of the first selected property and gives the others the same
 * shape. EditSplines filters the request, picks profile or parent level, hands the first property
 * to the widget and fills the title and level list. Edits then come back through SaveUndo, which
 * records the containers, and ApplyChanges, which copies the curve, marks the properties dirty and
 * redraws; presets instead change each curve directly. m_bUpdating is shared by these paths: while
 * it is set, changes the code makes to its own controls are not taken for user edits. SaveUndo
 * also does nothing then, so a record must be made before the flag is raised.
 */
#include "ui/properties/CSplineEditorDialog.h"

#include "ui/properties/CStiProperty.h"
#include "ui/properties/Ui_CSplineEditorDialog.h"
#include "ui/widgets/CBezierSplineEditor.h"
#include "ui/widgets/CDoubleSpinBox.h"
#include "ui/widgets/CNoWheelComboBox.h"
#include "ui/widgets/SpinFieldWiring.h"

#include "framework/CSplineProperty.h"
#include "framework/OrlPropertyContainer.h"
#include "framework/OrlSysApp.h"
#include "model/generator/CGenerator.h"
#include "model/tree/CTreeModel.h"

#include <QEvent>
#include <QLabel>
#include <QPushButton>
#include <QTimer>

#include <algorithm>
#include <cmath>

namespace
{
// The path is built from the executable's directory, not the working directory, so icons are found
// wherever the program is started from. Without an application object the prefix is empty.
QString ImagePath(const char* pName)
{
    const OrlSysApp* pApp = OrlSysApp::m_pOrlSysApp;
    const std::string strExe = pApp != nullptr ? pApp->GetExePath() : std::string();
    return QString::fromStdString(strExe) + QStringLiteral("/../app_data/Property Bar/") +
           QString::fromLatin1(pName);
}

// The ancestors of the property's generator, nearest first; empty for other containers.
std::vector<CGenerator*> Ancestors(const CSplineProperty* pProperty)
{
    std::vector<CGenerator*> vAncestors;
    // A null property and a container that is not a generator both end as a null pointer here, so
    // callers get an empty list without checking first.
    auto* pGenerator = dynamic_cast<CGenerator*>(pProperty != nullptr ? pProperty->GetContainer() : nullptr);
    if (pGenerator != nullptr && pGenerator->GetModel() != nullptr)
        pGenerator->GetModel()->GetAllAncestorsOf(pGenerator, vAncestors);
    return vAncestors;
}
} // namespace

CSplineEditorDialog::CSplineEditorDialog(QWidget* pParent)
    : CClickAwayDialog(pParent), m_pUi(std::make_unique<Ui_CSplineEditorDialog>())
{
    // Raised until construction ends, so a SetXY callback or an EditSplines request in between
    // returns at once.
    m_bUpdating = true;
    m_pUi->setupUi(this);
    hide();
    setFocusPolicy(Qt::StrongFocus);
    m_pwEditor = m_pUi->m_pwEditor;
    m_pUi->m_pParentLabel->setText(QString());
    m_pUi->m_pParentLabel->setPixmap(QPixmap(ImagePath("ParentCurve.png")));
    m_pUi->m_pParentLabel->setScaledContents(true);
    // Entry 0 is the resting header and holds only an icon. The entries from 1 up are cast
    // straight to EPreset in Preset, so their order in the form must match that enumeration.
    m_pUi->m_pwPresets->setItemText(0, QString());
    m_pUi->m_pwPresets->setItemIcon(0, QIcon(ImagePath("Presets.png")));
    for (int i = 1; i < Ui_CSplineEditorDialog::c_nPresetCount; ++i)
        if (const char* pIcon = Ui_CSplineEditorDialog::PresetIcon(i))
            m_pUi->m_pwPresets->setItemIcon(i, QIcon(ImagePath(pIcon)));
    m_pUi->m_pwPresets->SetIconOnly();
    m_pUi->m_pwPin->setIcon(QIcon(ImagePath("pin.png")));
    // The widget reports its edits through this pointer, so it is set before EditSplines can hand
    // over a curve.
    m_pwEditor->m_pDialog = this;
    Connect();
    m_pUi->m_pwPin->setChecked(m_bPinned);
    m_bUpdating = false;
}

CSplineEditorDialog::~CSplineEditorDialog()
{
    // The timer is a child of the dialog. Deleting it here takes it off the child list, so the
    // base destructor does not delete it again.
    delete m_pWindTimer;
    m_pWindTimer = nullptr;
    m_setSplines.clear();
}

// Called after the lists are filled, so filling them reaches no slot. Pin listens to clicked,
// which setChecked does not emit, so Pin can set its own button without calling itself. Draw
// listens to toggled, which setChecked does emit, so code that sets it must raise m_bUpdating
// first.
void CSplineEditorDialog::Connect()
{
    Ui_CSplineEditorDialog& ui = *m_pUi;
    connect(ui.m_pwParent, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            &CSplineEditorDialog::Parent);
    connect(ui.m_pwPresets, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            &CSplineEditorDialog::Preset);
    for (CDoubleSpinBox* pField : {ui.m_pwX, ui.m_pwY})
        dvforms::ConnectSpinField(pField, this, &CSplineEditorDialog::XYValueChanged,
                                  &CSplineEditorDialog::XYEditingFinished,
                                  &CSplineEditorDialog::XYStartScroll, [this]() { m_bXYSpinning = false; });
    connect(ui.m_pwPin, &QPushButton::clicked, this, &CSplineEditorDialog::Pin);
    connect(ui.m_pDraw, &QPushButton::toggled, this, &CSplineEditorDialog::ToggledDraw);
}

// The pin button is left out, so it stays usable while the others are disabled.
std::vector<QWidget*> CSplineEditorDialog::Controls() const
{
    const Ui_CSplineEditorDialog& ui = *m_pUi;
    return {ui.m_pwParent,     ui.m_pwPresets, ui.m_pwX,   ui.m_pwY,  m_pwEditor,
            ui.m_pParentLabel, ui.label_3,     ui.label_4, ui.m_pDraw};
}

int CSplineEditorDialog::DeriveParentLevels(const std::vector<CEditSpline>& vSplines,
                                            std::vector<std::string>& vNames, std::vector<bool>& vInteresting)
{
    vNames.clear();
    vInteresting.clear();
    // With several curves, or none, there is no single chain of names to show, so only a count is
    // returned: the longest ancestor chain, at least 1. Generators with 2, 5 and 0 ancestors give
    // 5.
    if (vSplines.size() != 1)
    {
        int nLevels = 1;
        for (const CEditSpline& cSpline : vSplines)
            nLevels = std::max(nLevels, static_cast<int>(Ancestors(cSpline.m_pProperty).size()));
        return nLevels;
    }
    CSplineProperty* pProperty = vSplines.front().m_pProperty;
    std::vector<CGenerator*> vAncestors = Ancestors(pProperty);
    // Dropping the nearest ancestor keeps names and curves in step: with ancestors A, B and C the
    // names become B and C, and these go with parent curves 0 and 1.
    if (pProperty != nullptr && pProperty->m_bSkipFirstParentLevel && !vAncestors.empty())
        vAncestors.erase(vAncestors.begin());
    if (vAncestors.empty())
        return 1;
    for (size_t i = 0; i < vAncestors.size(); ++i)
    {
        vNames.push_back(vAncestors[i]->GetName());
        OrlBezierSpline* pCurve = pProperty->GetParentSpline(static_cast<int>(i));
        vInteresting.push_back(pCurve != nullptr && !pCurve->IsMaxCurve());
    }
    return static_cast<int>(vAncestors.size());
}

void CSplineEditorDialog::EditSplines(const std::vector<CEditSpline>& vSplines, int nKind,
                                      const QPoint& ptPos, float fMin, float fMax, int nLevel)
{
    if (m_bUpdating)
        return;
    if (m_pWindTimer != nullptr)
        m_pWindTimer->stop();
    // Stays up while the controls are filled, because clearing the level list, adding entries and
    // setting Draw all emit signals that would otherwise run Parent or ToggledDraw.
    m_bUpdating = true;
    m_bWindCurve = false;
    m_fMin = fMin;
    m_fMax = fMax;
    Ui_CSplineEditorDialog& ui = *m_pUi;

    // Each property once, in the callers' order.
    std::vector<CEditSpline> vSet;
    // Null properties and repeats are dropped and the first occurrence wins: A, B, null, A becomes
    // A, B.
    for (const CEditSpline& cSpline : vSplines)
        if (cSpline.m_pProperty != nullptr &&
            std::none_of(vSet.begin(), vSet.end(),
                         [&](const CEditSpline& c) { return c.m_pProperty == cSpline.m_pProperty; }))
            vSet.push_back(cSpline);
    // The properties are brought to the largest level count among them, so a level shown for the
    // first one can be edited on the others too. Counts of 1, 3 and 2 lead to a request for 3 on
    // the first and last.
    int nMostLevels = 0;
    for (const CEditSpline& cSpline : vSet)
        nMostLevels = std::max(nMostLevels, cSpline.m_pProperty->GetNumParentSplines());
    for (const CEditSpline& cSpline : vSet)
        if (cSpline.m_pProperty->GetNumParentSplines() < nMostLevels)
            cSpline.m_pProperty->AllocateParentLevels(nMostLevels);

    std::vector<std::string> vNames;
    std::vector<bool> vInteresting;
    const int nLevels = DeriveParentLevels(vSet, vNames, vInteresting);

    CTreeModel* pModel = vSet.empty() ? nullptr : CStiProperty::ModelOf(vSet.front().m_pProperty);
    m_pwEditor->m_fResolution = pModel != nullptr ? pModel->GetResolution() : 0.0f;

    // Another value keeps the last choice, but ReleaseSplines resets that to parent, so after a
    // deactivation such a request starts from parent curves.
    if (nKind == c_nKindParent)
        m_bProfile = false;
    else if (nKind == c_nKindProfile)
        m_bProfile = true;
    // Level 0 is what a profile, or a property without parent curves, passes on to the widget.
    int nChosen = 0;

    CSplineProperty* pFirst = vSet.empty() ? nullptr : vSet.front().m_pProperty;
    if (pFirst == nullptr)
    {
        m_pwEditor->SetSpline(CEditSpline{nullptr}, false, false);
        m_pwEditor->UpdateParameters();
        m_pwEditor->Zoom(false);
        for (QWidget* pControl : Controls())
            pControl->setEnabled(false);
    }
    else
    {
        for (QWidget* pControl : Controls())
            pControl->setEnabled(true);
        // Read before SetSpline replaces them. Zoom is reset only if the property or the kind of
        // curve differs, so reopening the same curve keeps the user's view.
        const CSplineProperty* pWasProperty = m_pwEditor->m_pProperty;
        const bool bWasProfile = m_pwEditor->m_bEditProfile;
        if (!pFirst->m_bParentCurve && !pFirst->m_bProfileCurve)
        {
            m_pwEditor->SetSpline(CEditSpline{nullptr}, m_bProfile, false);
            m_pwEditor->UpdateParameters();
            m_pwEditor->Zoom(false);
        }
        else
        {
            // What the property has overrides what was asked for: a parent request on a property
            // with only a profile curve opens the profile.
            if (pFirst->m_bProfileCurve && !pFirst->m_bParentCurve)
                m_bProfile = true;
            else if (pFirst->m_bParentCurve && !pFirst->m_bProfileCurve)
                m_bProfile = false;
            if (pFirst->m_bParentCurve)
            {
                // The search is limited to the levels the generator has ancestors for, or to one
                // level for other containers.
                auto* pGenerator = dynamic_cast<CGenerator*>(pFirst->GetContainer());
                const int nSearch = pGenerator != nullptr ? static_cast<int>(Ancestors(pFirst).size()) : 1;
                pFirst->GetFirstInterestingParentCurve(nChosen, nSearch);
            }
            m_pwEditor->SetSpline(vSet.front(), m_bProfile, pFirst->m_bSkipFirstParentLevel);
            m_pwEditor->ShowParentLevel(nChosen);
            m_pwEditor->UpdateParameters();
            if (bWasProfile != m_bProfile || pWasProperty != pFirst)
                m_pwEditor->Zoom(false);
        }
    }
    m_setSplines = vSet;
    m_pwEditor->update();

    // The title is built in parts: one property "Length" of "Branch" gives "Curve -
    // Branch.Length.Profile", and three selected parent curves give "Curve - (3 selected).Parent".
    QString strTitle = QStringLiteral("Curve");
    if (pFirst != nullptr)
    {
        if (m_setSplines.size() == 1)
        {
            const OrlPropertyContainer* pContainer = pFirst->GetContainer();
            strTitle +=
                QStringLiteral(" - ") +
                QString::fromStdString(pContainer != nullptr ? pContainer->GetName() : std::string()) +
                QStringLiteral(".") + QString::fromStdString(pFirst->GetName());
        }
        else
            strTitle += QStringLiteral(" - (%1 selected)").arg(m_setSplines.size());
        if (!m_bProfile)
            strTitle += QStringLiteral(".Parent");
        else if (pFirst->m_bDistributionCurve)
            strTitle += QStringLiteral(".Distribution");
        else
            strTitle += QStringLiteral(".Profile");
        m_bWindCurve = pFirst->m_bWindCurve;
        // The parent curve may be null, in which case Draw is shown unchecked.
        const OrlBezierSpline* pCurrent =
            m_bProfile ? pFirst->AllocateProfileSpline() : pFirst->GetParentSpline(nChosen);
        ui.m_pDraw->setChecked(pCurrent != nullptr && pCurrent->IsDrawingMode());
    }
    setWindowTitle(strTitle);

    ui.m_pwParent->clear();
    // Only compound parent curves have levels to choose from; otherwise the list stays empty and
    // disabled.
    const bool bLevels = pFirst != nullptr && !m_bProfile && pFirst->m_bCompoundParentSplines;
    ui.m_pwParent->setEnabled(bLevels);
    ui.m_pParentLabel->setEnabled(bLevels);
    if (bLevels)
    {
        for (int i = 0; i < nLevels; ++i)
        {
            // A named entry ends in its marker, as in "2 - Trunk*", and UpdateParentCombo later
            // rewrites that last character in place.
            if (i < static_cast<int>(vNames.size()))
                ui.m_pwParent->addItem(QStringLiteral("%1 - %2%3")
                                           .arg(i + 1)
                                           .arg(QString::fromStdString(vNames[static_cast<size_t>(i)]))
                                           .arg(vInteresting[static_cast<size_t>(i)] ? QStringLiteral("*")
                                                                                     : QStringLiteral(" ")));
            else
                ui.m_pwParent->addItem(QStringLiteral("  %1").arg(i + 1));
        }
        if (nChosen >= 0 && nChosen < nLevels)
            ui.m_pwParent->setCurrentIndex(nChosen);
    }
    // Lowered before nLevel is selected below, because that selection relies on the signal
    // reaching Parent, which allocates and shows the level. If nLevel is already the current entry
    // no signal comes, and none is needed.
    m_bUpdating = false;
    // Undoes the suspension set by ReleaseSplines.
    m_pwEditor->m_bSuspended = false;

    if (!m_bPinned)
    {
        move(ptPos);
        AdjustPosition();
    }
    if (nKind == c_nKindParent && bLevels && nLevel >= 0 && nLevel < nLevels)
        ui.m_pwParent->setCurrentIndex(nLevel);
    showNormal();
    raise();
    activateWindow();
    setFocus(Qt::ActiveWindowFocusReason);
    if (m_bWindCurve)
    {
        // Created for the first wind curve and reused after that. The next EditSplines or a
        // release stops it, so it does not tick for an ordinary curve.
        if (m_pWindTimer == nullptr)
        {
            m_pWindTimer = new QTimer(this);
            connect(m_pWindTimer, &QTimer::timeout, this, &CSplineEditorDialog::UpdateWindStrength);
        }
        m_pWindTimer->start(c_nWindInterval);
    }
}

void CSplineEditorDialog::ReleaseSplines()
{
    if (m_pWindTimer != nullptr)
        m_pWindTimer->stop();
    // With the set empty, a late SaveUndo or ApplyChanges has no property left to change.
    m_setSplines.clear();
    m_bProfile = false;
    m_pwEditor->m_bSuspended = true;
    m_pwEditor->update();
}

bool CSplineEditorDialog::event(QEvent* pEvent)
{
    // Losing activation while IsMenuActive reports a menu does not count as leaving the dialog, so
    // the curves stay.
    if (pEvent->type() == QEvent::WindowDeactivate && !IsMenuActive())
    {
        ReleaseSplines();
        if (m_bPinned)
        {
            for (QWidget* pControl : Controls())
                if (pControl != m_pUi->m_pDraw)
                    pControl->setEnabled(false);
            setWindowTitle(QStringLiteral("Curve Editor"));
        }
        else
            hide();
    }
    return CClickAwayDialog::event(pEvent);
}

// Allocates although it is const: the change is in the property, not the dialog. Levels count from
// 0, so showing level 2 asks for 3 levels, and a negative level is read as 0.
OrlBezierSpline* CSplineEditorDialog::CurrentSpline(const CEditSpline& cSpline) const
{
    if (cSpline.m_pProperty == nullptr)
        return nullptr;
    if (m_bProfile)
        return cSpline.m_pProperty->AllocateProfileSpline();
    const int nLevel = std::max(m_pwEditor->m_nParentLevel, 0);
    cSpline.m_pProperty->AllocateParentLevels(nLevel + 1);
    return cSpline.m_pProperty->GetParentSpline(nLevel);
}

void CSplineEditorDialog::UpdateParentCombo(bool bInteresting)
{
    // Profile curves have no entry in the level list.
    if (m_bProfile)
        return;
    const int nItem = m_pwEditor->m_nParentLevel;
    if (nItem < 0 || nItem >= m_pUi->m_pwParent->count())
        return;
    QString strText = m_pUi->m_pwParent->itemText(nItem);
    if (strText.size() <= 1)
        return;
    strText[strText.size() - 1] = bInteresting ? QLatin1Char('*') : QLatin1Char(' ');
    m_pUi->m_pwParent->setItemText(nItem, strText);
}

void CSplineEditorDialog::Redraw()
{
    if (OrlSysApp* pApp = OrlSysApp::m_pOrlSysApp)
    {
        pApp->RedrawPropertyBars(false, false);
        pApp->RedrawActiveDisplaySystem();
    }
}

void CSplineEditorDialog::Parent(int iItem)
{
    // Clearing the list reports index -1, which is not a level.
    if (m_bUpdating || iItem < 0)
        return;
    // Each edited property gets the level before the widget shows it, so later copies find a curve
    // there.
    for (const CEditSpline& cSpline : m_setSplines)
        cSpline.m_pProperty->AllocateParentLevels(iItem + 1);
    m_pwEditor->ShowParentLevel(iItem);
    m_pwEditor->update();
    Redraw();
}

void CSplineEditorDialog::Preset(int iItem)
{
    // The header entry (0) is where the list rests; it applies nothing.
    if (m_bUpdating || iItem < 1 || iItem >= Ui_CSplineEditorDialog::c_nPresetCount)
        return;
    // Must come before m_bUpdating is raised below, since SaveUndo records nothing while it is
    // set, and before any curve is changed.
    SaveUndo();
    m_pwEditor->UnselectAll();
    for (const CEditSpline& cSpline : m_setSplines)
    {
        if (OrlBezierSpline* pCurve = CurrentSpline(cSpline))
        {
            // A preset replaces a freehand curve, so drawing mode is left first; the Draw button
            // follows below.
            pCurve->SetDrawingMode(false);
            pCurve->SelectPreset(static_cast<OrlBezierSpline::EPreset>(iItem));
        }
        cSpline.m_pProperty->MarkAsDirty();
        cSpline.m_pProperty->GetAsDouble();
    }
    m_bUpdating = true;
    m_pUi->m_pDraw->setChecked(false);
    m_pwEditor->UpdateParameters();
    m_pwEditor->Zoom(false);
    m_pwEditor->update();
    // Back to the header, so choosing the same preset again counts as a change and applies it
    // again.
    m_pUi->m_pwPresets->setCurrentIndex(0);
    m_bUpdating = false;
    UpdateParentCombo(iItem != OrlBezierSpline::PRESET_MAX);
    Redraw();
}

// Records first, then switches the mode on the current curve of each edited property, not just the
// one the widget shows.
void CSplineEditorDialog::ToggledDraw(bool bDraw)
{
    if (m_bUpdating)
        return;
    SaveUndo();
    for (const CEditSpline& cSpline : m_setSplines)
        if (OrlBezierSpline* pCurve = CurrentSpline(cSpline))
            pCurve->SetDrawingMode(bDraw);
    m_pwEditor->UpdateParameters();
    m_pwEditor->Zoom(false);
    m_pwEditor->update();
}

void CSplineEditorDialog::Pin()
{
    // The flag, not the button, decides the state; the button and the hiding on deactivation are
    // then set from it.
    m_bPinned = !m_bPinned;
    m_pUi->m_pwPin->setChecked(m_bPinned);
    m_bHideOnDeactivate = !m_bPinned;
}

void CSplineEditorDialog::UpdateWindStrength()
{
    m_pwEditor->repaint();
}

void CSplineEditorDialog::SaveUndo()
{
    OrlSysApp* pApp = OrlSysApp::m_pOrlSysApp;
    if (m_bUpdating || pApp == nullptr)
        return;
    for (const CEditSpline& cSpline : m_setSplines)
        if (OrlPropertyContainer* pContainer = cSpline.m_pProperty->GetContainer())
            pApp->AddToUndoBuffer(pContainer, "curve edit", false);
}

// Maps the widget's x onto the field's range: with [10, 30], 0.25 shows as 15. Values that are not
// finite leave the field's old number. The flag keeps setValue from coming back as a typed edit.
void CSplineEditorDialog::SetXY(bool bXEnabled, float fX, bool bYEnabled, float fY)
{
    if (m_bUpdating)
        return;
    m_bUpdating = true;
    m_pUi->m_pwX->setEnabled(bXEnabled);
    m_pUi->m_pwY->setEnabled(bYEnabled);
    const double dX =
        static_cast<double>(m_fMin) + static_cast<double>(fX) * (static_cast<double>(m_fMax) - m_fMin);
    if (std::isfinite(dX))
        m_pUi->m_pwX->setValue(dX);
    if (std::isfinite(fY))
        m_pUi->m_pwY->setValue(static_cast<double>(fY));
    m_bUpdating = false;
}

float CSplineEditorDialog::CurveX() const
{
    const double dX = m_pUi->m_pwX->value();
    const double dRange = static_cast<double>(m_fMax) - static_cast<double>(m_fMin);
    // Written as a negated comparison so that a NaN range is caught too. Otherwise this is the
    // inverse of SetXY: on [10, 30], 15 gives 0.25.
    if (!(dRange > 0.0) || !std::isfinite(dRange))
        return static_cast<float>(dX);
    return static_cast<float>((dX - static_cast<double>(m_fMin)) / dRange);
}

void CSplineEditorDialog::MoveSelectedPoints()
{
    // On [10, 30] a typed 40 gives 1.5, which is held to 1. An x that is not finite becomes 0,
    // while such a y cancels the move.
    float x = CurveX();
    // The curve's axis is [0, 1]: X typed beyond the range reaches the widget as the curve's end.
    x = std::isfinite(x) ? std::min(std::max(x, 0.0f), 1.0f) : 0.0f;
    const float y = static_cast<float>(m_pUi->m_pwY->value());
    if (!std::isfinite(y))
        return;
    // Callbacks during the move are filtered: SaveUndo does nothing, as the callers have already
    // recorded the edit, and SetXY does not overwrite the fields being read. ApplyChanges does not
    // test the flag, so the move still reaches the properties.
    m_bUpdating = true;
    m_pwEditor->MoveSelectedPoints(x, y);
    m_pwEditor->repaint();
    m_bUpdating = false;
}

void CSplineEditorDialog::XYStartScroll()
{
    if (m_bUpdating)
        return;
    // One record covers the whole drag: once m_bXYSpinning is set, XYValueChanged skips its own
    // until the drag's end clears it.
    SaveUndo();
    m_bXYSpinning = true;
}

void CSplineEditorDialog::XYValueChanged(double)
{
    if (m_bUpdating)
        return;
    // A committed value that no drag on the field recorded is an edit of its own: the record comes before
    // the widget moves the points.
    if (!m_bXYSpinning)
        SaveUndo();
    MoveSelectedPoints();
}

void CSplineEditorDialog::XYEditingFinished()
{
    if (m_bUpdating)
        return;
    // The value was recorded and applied when it changed; this places the points there once more.
    MoveSelectedPoints();
}

void CSplineEditorDialog::ApplyChanges(bool bNotMax, bool /*bPasted*/)
{
    OrlSysApp* pApp = OrlSysApp::m_pOrlSysApp;
    if (pApp != nullptr)
        pApp->BreakQuantumCompute();
    // While the left button is held and the model has degradation enabled, copying, dirty marks
    // and redraws are skipped, leaving that work to a call made with the button up.
    if (pApp != nullptr && pApp->IsMouseButtonDown(OrlMouseState::MOUSE_BUTTON_LEFT) && !m_setSplines.empty())
    {
        CTreeModel* pModel = CStiProperty::ModelOf(m_setSplines.front().m_pProperty);
        if (pModel != nullptr && pModel->m_sDegradation.m_bEnabled)
            return;
    }
    if (m_setSplines.size() > 1)
    {
        // CurrentSpline picks the same kind and level on each property, so only the curve being
        // edited is overwritten and the others keep their own shapes.
        const OrlBezierSpline* pFirst = CurrentSpline(m_setSplines.front());
        for (size_t i = 1; i < m_setSplines.size(); ++i)
        {
            OrlBezierSpline* pCurve = CurrentSpline(m_setSplines[i]);
            if (pFirst != nullptr && pCurve != nullptr && pCurve != pFirst)
                *pCurve = *pFirst;
        }
    }
    // Two passes on purpose: the whole set is marked dirty before the first value is read, so no
    // evaluation runs while another edited property is still unmarked.
    for (const CEditSpline& cSpline : m_setSplines)
        cSpline.m_pProperty->MarkAsDirty();
    for (const CEditSpline& cSpline : m_setSplines)
        cSpline.m_pProperty->GetAsDouble();
    UpdateParentCombo(bNotMax);
    if (!m_setSplines.empty())
    {
        const OrlBezierSpline* pCurrent = CurrentSpline(m_setSplines.front());
        // The old value is restored, not just cleared, because this can run inside
        // MoveSelectedPoints, which needs the flag to stay up until its repaint is done.
        const bool bWas = m_bUpdating;
        m_bUpdating = true;
        m_pUi->m_pDraw->setChecked(pCurrent != nullptr && pCurrent->IsDrawingMode());
        m_bUpdating = bWas;
    }
    if (pApp != nullptr)
    {
        pApp->RedrawActiveDisplaySystem();
        pApp->RedrawPropertyBars(false, false);
    }
}

void CSplineEditorDialog::RereadPoints()
{
    // Counts the calls for GetRereads; nothing in the dialog depends on it.
    ++m_nRereads;
    m_pwEditor->UpdateParameters();
    m_pwEditor->update();
}
