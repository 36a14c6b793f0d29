/*
 * Shows a numeric property as a combo box or a spin box, the latter with a slider, a thumb wheel
 * or a randomize button beside it, and writes the user's changes back. UpdateControls calls
 * CreateControls once for a newly bound row, lays the controls out, and calls FillValues when the
 * values must be read again. Each input has its own slot, which changes the bound properties
 * through ForEachBound and then updates the display. The slots return early while m_bUpdating is
 * set, which keeps values loaded by the program from being written back as edits.
 */
#include "ui/properties/CStiNumber.h"

#include "ui/properties/CScrollableToolbox.h"
#include "ui/properties/CStiSpline.h"
#include "ui/widgets/CDoubleSpinBox.h"
#include "ui/widgets/CNoWheelComboBox.h"
#include "ui/widgets/CThumbWheel.h"
#include "ui/widgets/SpinFieldWiring.h"

#include "assets/CAssets.h"
#include "framework/OrlProperty.h"
#include "framework/OrlPropertyContainer.h"
#include "framework/OrlSysApp.h"
#include "model/node/CNode.h"
#include "model/tree/CTreeModel.h"

#include <QEvent>
#include <QPushButton>
#include <QSlider>

#include <algorithm>
#include <cfloat>
#include <climits>
#include <cmath>

namespace
{
// The node colour of a row whose value differs from the default 0.
const QColor c_cNodeHighlight(124, 117, 88);

// A null container also gives false, since dynamic_cast of a null pointer yields null.
bool IsNode(OrlProperty* pProperty)
{
    return pProperty != nullptr && dynamic_cast<CNode*>(pProperty->GetContainer()) != nullptr;
}
} // namespace

CStiNumber::CStiNumber() = default;

// Gives an empty string when no property is bound, so that the path searches in ComboChange simply
// find no match.
std::string CStiNumber::Path() const
{
    return m_vProperties.empty() || m_vProperties.front() == nullptr ? std::string()
                                                                     : m_vProperties.front()->GetName();
}

// Width of the spin box within nWidth pixels of value area: up to 100 in a narrow row, a third in
// a middle one, 140 in a wide one. The steps join without a jump: 299 and 300 both give 100, 360
// gives 120, and 422 and 423 both give 140. A row of 80 is filled whole.
int CStiNumber::SpinWidth(int nWidth)
{
    const int d = nWidth - 1;
    if (d < 299)
        return std::min(nWidth, 100);
    if (nWidth < 423)
        return nWidth / 3;
    return 140;
}

// Mixed values win over the node highlight. The invalid colour returned for a plain row tells
// FillValues to clear the style sheet, which also removes the colour of an earlier state.
QColor CStiNumber::Background(const QPalette& cPalette, bool bMixed, bool bHighlight)
{
    if (bMixed)
        return cPalette.color(QPalette::Disabled, QPalette::Window).darker(110);
    if (bHighlight)
        return c_cNodeHighlight;
    return QColor();
}

QWidget* CStiNumber::GetTabControl()
{
    return m_pGroupButton;
}

void CStiNumber::Clear()
{
    ForgetSliderControls();
    // UpdateControls lays out any mask label it finds, so a reused row must not keep the one of
    // its former property.
    m_pMaskLabel = nullptr;
    CStiProperty::Clear();
}

// Chooses the controls from the first property alone, which must exist. An enumerated property
// gets a combo box and no companion; any other gets a spin box and exactly one companion, tried in
// the order randomize button, slider, thumb wheel.
void CStiNumber::CreateControls()
{
    OrlProperty* pFirst = m_vProperties.front();
    const std::string strPath = pFirst->GetName();
    if (pFirst->IsEnumerated())
    {
        auto* pCombo = m_pToolbox->GetCachedControl<CNoWheelComboBox>(QStringLiteral("NumberCombo"));
        connect(pCombo, QOverload<int>::of(&QComboBox::currentIndexChanged), this, &CStiNumber::ComboChange);
        m_pGroupButton = pCombo;
        // For these paths the name itself becomes a flat button, placed over the name column, so
        // that a click on it reaches NameClick.
        if (strPath.find("Masks:") != std::string::npos)
        {
            m_pMaskLabel = m_pToolbox->GetCachedControl<QPushButton>(QStringLiteral("MaskLabel"));
            m_pMaskLabel->setText(m_strName);
            m_pMaskLabel->setToolTip(m_strName);
            m_pMaskLabel->setCursor(Qt::PointingHandCursor);
            m_pMaskLabel->setFlat(true);
            m_pMaskLabel->show();
            connect(m_pMaskLabel, &QPushButton::clicked, this, &CStiNumber::NameClick);
        }
        return;
    }
    // Integer and Real spin boxes come from pools of their own: a spin box keeps the limits it was
    // first given.
    const bool bInteger = pFirst->GetDataType() == ORL_INTEGER;
    auto* pSpin = m_pToolbox->GetCachedControl<CDoubleSpinBox>(bInteger ? QStringLiteral("NumberInteger")
                                                                        : QStringLiteral("NumberReal"));
    // Done before the signals are connected, so that a value change caused by the setup does not
    // reach the row's slots.
    SetSpinBoxKind(pSpin, bInteger);
    dvforms::ConnectSpinField(pSpin, this, &CStiNumber::ValueChanged, &CStiNumber::EditingFinished,
                              &CStiNumber::StartSpin, &CStiNumber::EndSpin);
    m_pGroupButton = pSpin;

    if (QPushButton* pRandomize = RandomizeButtonFor(pFirst))
    {
        m_pRandomizeButton = pRandomize;
        m_pRandomizeButton->show();
        connect(m_pRandomizeButton, &QPushButton::clicked, this, &CStiNumber::Randomize);
    }
    else if (CanPropertyBeASlider(pFirst))
    {
        m_pSlider = m_pToolbox->GetCachedControl<QSlider>(QStringLiteral("NumberSlider"));
        m_pSlider->installEventFilter(this);
        // The slider only knows positions from 0 to 1000; SetSliderFromProperty and
        // SetPropertyFromSlider convert between them and the property's value.
        m_pSlider->setRange(0, 1000);
        m_pSlider->setOrientation(Qt::Horizontal);
        m_pSlider->setTracking(true);
        connect(m_pSlider, &QSlider::valueChanged, this, &CStiNumber::SlotSliderMoved);
        connect(m_pSlider, &QSlider::sliderPressed, this, &CStiNumber::StartSpin);
        connect(m_pSlider, &QSlider::sliderReleased, this, &CStiNumber::EndSpin);
        m_pSlider->show();
    }
    else
    {
        m_pThumbWheel = m_pToolbox->GetCachedControl<CThumbWheel>(QStringLiteral("NumberWheel"));
        m_pThumbWheel->Reset();
        connect(m_pThumbWheel, &CThumbWheel::SignalValueChanged, this, &CStiNumber::SlotThumbWheelMoved);
        connect(m_pThumbWheel, &CThumbWheel::SignalStartSpin, this, &CStiNumber::StartSpin);
        connect(m_pThumbWheel, &CThumbWheel::SignalEndSpin, this, &CStiNumber::EndSpin);
        m_pThumbWheel->show();
    }
}

// Layout happens on each call that gets past the two early returns, but the values are read again
// only on a refresh, so moving a row does not overwrite what its controls show.
void CStiNumber::UpdateControls(int iDepth, bool bRefresh)
{
    // The slider and the wheel are shown by the layout below.
    if (!BeginUpdate(bRefresh, {m_pGroupButton, m_pRandomizeButton, m_pMaskLabel, m_pSlider, m_pThumbWheel},
                     {m_pGroupButton, m_pRandomizeButton, m_pMaskLabel}))
        return;
    if (RefreshOwnControlsOnly(iDepth, bRefresh))
        return;
    if (m_pGroupButton == nullptr)
    {
        CreateControls();
        m_pGroupButton->show();
        // New controls hold no value of this property yet, so they must be filled whatever the
        // caller asked for.
        bRefresh = true;
    }

    const int nLeft = m_pToolbox->m_iNameWidth + 5;
    // The right edge leaves room for the indent, the spline area and, where there is one, the
    // randomize button, which is placed in that strip further down.
    const int nRight = m_rectRow.right() - m_pToolbox->m_iMaxIndent - m_iSplineWidth -
                       (m_pRandomizeButton != nullptr ? m_pToolbox->Scale(24) : 0);
    const int nTop = m_rectRow.top() + 1;
    const int nBottom = m_rectRow.bottom() - 1;
    // Both edges are inclusive, so the width is d + 1. With nLeft 105 and nRight 404, d is 299 and
    // w is 100: the spin box takes 305 to 404 and its companion 105 to 300, with four pixels
    // between them.
    const int d = nRight - nLeft;
    const int w = SpinWidth(d + 1);
    const bool bEnabled = m_vProperties.front()->IsGuiEditable() && !CStiSpline::m_bEditingVariance;
    // The companion needs some useful width of its own. With w at 100 it appears from d = 119 on;
    // below that it is hidden and the spin box stands alone.
    const bool bBeside = w < d - 18;

    const bool bCompanion = m_pSlider != nullptr || m_pThumbWheel != nullptr;
    // Without a slider or wheel the control starts at the left edge and fills the value area. With
    // one it is aligned right, even while the companion is hidden.
    m_pGroupButton->setGeometry(
        QRect(QPoint(bCompanion ? nRight - w + 1 : nLeft, nTop), QPoint(nRight, nBottom)));
    m_pGroupButton->setEnabled(bEnabled);
    m_pGroupButton->lower();
    if (m_pSlider != nullptr)
    {
        m_pSlider->setGeometry(QRect(QPoint(nLeft, nTop), QPoint(nRight - w - 4, nBottom)));
        m_pSlider->setVisible(bBeside);
        m_pSlider->setEnabled(bEnabled);
        m_pSlider->lower();
    }
    if (m_pThumbWheel != nullptr)
    {
        m_pThumbWheel->setGeometry(QRect(QPoint(nLeft, nTop + 4), QPoint(nRight - w - 4, nBottom - 4)));
        m_pThumbWheel->setVisible(bBeside);
        m_pThumbWheel->setEnabled(bEnabled);
        m_pThumbWheel->lower();
    }
    if (m_pMaskLabel != nullptr)
    {
        const QRect rectLabel(QPoint(m_rectRow.left() - 2, m_rectRow.top()),
                              QPoint(m_pToolbox->m_iNameWidth + 2, m_rectRow.bottom()));
        m_pMaskLabel->setGeometry(rectLabel);
        // The text is fitted to the column again at each layout because the column's width can
        // change; the tooltip keeps the full name.
        m_pMaskLabel->setText(Elliditide(m_strName, m_pMaskLabel->fontMetrics(), rectLabel));
    }
    if (m_pRandomizeButton != nullptr)
    {
        m_pRandomizeButton->setGeometry(QRect(QPoint(nRight + 2, m_rectRow.top()),
                                              QPoint(nRight + m_pToolbox->Scale(24), m_rectRow.bottom())));
        m_pRandomizeButton->setEnabled(bEnabled);
        m_pRandomizeButton->lower();
    }
    if (bRefresh)
        FillValues();
    m_bUpdating = false;
}

// Loads the controls from the first property and colours the main one. The caller must have
// m_bUpdating set, because clearing and filling a combo box or setting a spin box emits the same
// signals as a user's edit.
void CStiNumber::FillValues()
{
    OrlProperty* pFirst = m_vProperties.front();
    const std::string strPath = pFirst->GetName();
    bool bHighlight = false;
    if (auto* pCombo = qobject_cast<CNoWheelComboBox*>(m_pGroupButton))
    {
        std::vector<std::string> vNames;
        std::vector<int> vValues;
        pFirst->GetEnumerationNames(vNames, vValues);
        const int nValue = pFirst->GetAsInt();
        pCombo->clear();
        // Stays 0 when no entry matches the value, so the first entry is then shown.
        int nCurrent = 0;
        for (size_t i = 0; i < vNames.size(); ++i)
        {
            // The name "-" stands for a separator. Qt limits the position 9999 to the end of the
            // list, so the line is appended. The index i still advances, which keeps names and
            // values paired.
            if (vNames[i] == "-")
            {
                pCombo->insertSeparator(9999);
                continue;
            }
            QString strText = QString::fromStdString(vNames[i]);
            int nLead = 0;
            // Leading underscores are not displayed: "__Wood" appears as "Wood".
            while (nLead < strText.size() && strText[nLead] == QLatin1Char('_'))
                ++nLead;
            // A name without a value of its own gets its position in the name list as value.
            const int nData = i < vValues.size() ? vValues[i] : static_cast<int>(i);
            pCombo->addItem(strText.mid(nLead), nData);
            if (nData == nValue)
                nCurrent = pCombo->count() - 1;
        }
        // The import entry is no real choice: its data is a marker that ComboChange recognises. It
        // comes last, so the positions of the real entries do not change.
        if (strPath.find(c_strMaterialName) != std::string::npos)
            pCombo->addItem(QStringLiteral("----Import new material----"), c_nImportMaterial);
        else if (strPath.find(c_strMeshName) != std::string::npos &&
                 strPath.find(c_strGeneration) == std::string::npos &&
                 strPath.find(p_strMeshExcludes) == std::string::npos)
            pCombo->addItem(QStringLiteral("----Import new mesh----"), c_nImportMesh);
        pCombo->setCurrentIndex(nCurrent);
        // For a combo box the highlight depends on the position in the list, not on the value: any
        // entry but the first counts as changed.
        bHighlight = IsNode(pFirst) && nCurrent != 0;
    }
    else if (auto* pSpin = qobject_cast<CDoubleSpinBox*>(m_pGroupButton))
    {
        const double dValue = pFirst->GetDataType() == ORL_INTEGER ? static_cast<double>(pFirst->GetAsInt())
                                                                   : pFirst->GetAsDouble();
        pSpin->setValue(dValue);
        bHighlight = IsNode(pFirst) && dValue != 0.0;
        if (m_pSlider != nullptr)
            SetSliderFromProperty(pFirst, m_pSlider);
    }
    else
        return;

    // Integers and enumerations are compared as doubles too, which is exact for 32-bit values.
    const double dFirst = pFirst->GetAsDouble();
    const bool bMixed =
        OthersDiffer(pFirst, [dFirst](OrlProperty& cOther) { return cOther.GetAsDouble() != dFirst; });
    const QColor cBackground = Background(m_pToolbox->palette(), bMixed, bHighlight);
    m_pGroupButton->setStyleSheet(cBackground.isValid() ? QStringLiteral("background-color:rgb(%1,%2,%3);")
                                                              .arg(cBackground.red())
                                                              .arg(cBackground.green())
                                                              .arg(cBackground.blue())
                                                        : QString());
}

// Stops the running computation after an edit and, if bRedraw is set, redraws the display and the
// property bars. The slider passes false, so its moves do not cause a redraw here.
void CStiNumber::AfterChange(bool bRedraw)
{
    OrlSysApp* pApp = OrlSysApp::m_pOrlSysApp;
    if (pApp == nullptr)
        return;
    pApp->BreakQuantumCompute();
    if (bRedraw)
    {
        pApp->RedrawActiveDisplaySystem();
        pApp->RedrawPropertyBars(false, false);
    }
}

// Takes the value from the spin box, limits it, writes it to each bound property, and then reads
// the first one back, so that the row shows what the property actually holds.
void CStiNumber::EditingFinished()
{
    auto* pSpin = qobject_cast<CDoubleSpinBox*>(m_pGroupButton);
    if (m_bUpdating || pSpin == nullptr || m_vProperties.empty())
        return;
    const double v = pSpin->value();
    // Must come before the limits: min and max do not reliably remove a NaN, and an infinity would
    // turn into the largest allowed value.
    if (!std::isfinite(v))
        return;
    // The limits are applied before the later cast, because converting a double outside the range
    // of int is undefined. The fraction is cut towards zero: 3.9 gives 3 and -3.9 gives -3.
    const double dInteger = std::trunc(std::min(std::max(v, -c_dIntegerLimit), c_dIntegerLimit));
    // Kept within the range of float, so that the value stays finite if it is stored in single
    // precision.
    const double dReal = std::min(std::max(v, -static_cast<double>(FLT_MAX)), static_cast<double>(FLT_MAX));
    ForEachBound(
        [&](OrlProperty& cProperty)
        {
            // While spinning, this slot adds no undo entries; otherwise each step of one drag
            // would become an entry of its own.
            if (!m_bSpinning)
                RecordUndo(cProperty, "property change");
            if (cProperty.GetDataType() == ORL_INTEGER)
            {
                cProperty.SetAsInt(static_cast<int>(dInteger));
                cProperty.GetAsInt();
            }
            else
            {
                cProperty.SetAsDouble(dReal);
                cProperty.GetAsDouble();
            }
        });
    if (OrlSysApp::m_pOrlSysApp != nullptr)
        OrlSysApp::m_pOrlSysApp->BreakQuantumCompute();
    OrlProperty* pFirst = m_vProperties.front();
    if (pFirst != nullptr)
    {
        if (pFirst->GetDataType() == ORL_INTEGER)
        {
            // The field is rewritten only if the property did not keep the number: if 12 was
            // written and 10 is read back, the field changes to 10.
            const int nValue = pFirst->GetAsInt();
            if (static_cast<double>(nValue) != dInteger)
                ShowValue(nValue);
        }
        else
            ShowValue(pFirst->GetAsDouble());
        if (m_pSlider != nullptr)
        {
            // Moving the slider emits valueChanged. Without the guard SlotSliderMoved would write
            // the value back rounded to a slider position, and the exact number typed would be
            // lost.
            m_bUpdating = true;
            SetSliderFromProperty(pFirst, m_pSlider);
            m_bUpdating = false;
        }
    }
    if (OrlSysApp::m_pOrlSysApp != nullptr)
    {
        OrlSysApp::m_pOrlSysApp->RedrawActiveDisplaySystem();
        OrlSysApp::m_pOrlSysApp->RedrawPropertyBars(false, false);
    }
}

void CStiNumber::SlotSliderMoved(int)
{
    auto* pSlider = qobject_cast<QSlider*>(sender());
    if (m_bUpdating || pSlider == nullptr)
        return;
    double dShown = 0.0;
    ForEachBound(
        [&](OrlProperty& cProperty)
        {
            // The position is converted for each property separately, so the conversion can depend
            // on that property. The field then shows the value read back last.
            SetPropertyFromSlider(&cProperty, pSlider);
            dShown = cProperty.GetAsDouble();
        });
    AfterChange(false);
    ShowValue(dShown);
}

void CStiNumber::SlotThumbWheelMoved(int nDelta)
{
    if (m_bUpdating || m_vProperties.empty())
        return;
    // Read once before the loop, so that all integer properties move by the same number of steps.
    const int nSteps = m_pThumbWheel != nullptr ? m_pThumbWheel->GetSteps() : 0;
    bool bAnyInteger = false;
    ForEachBound(
        [&](OrlProperty& cProperty)
        {
            if (cProperty.GetDataType() == ORL_INTEGER)
            {
                bAnyInteger = true;
                cProperty.SetAsInt(AddSaturated(cProperty.GetAsInt(), nSteps));
                cProperty.GetAsInt();
            }
            else
            {
                // Reals move by hundredths of nDelta: from 1.0, a delta of 25 leads to 1.25.
                // Integers use the whole steps instead, as such fractions would be lost on them.
                const double dValue = cProperty.GetAsDouble() + static_cast<double>(nDelta) / 100.0;
                cProperty.SetAsDouble(
                    std::min(std::max(dValue, -static_cast<double>(FLT_MAX)), static_cast<double>(FLT_MAX)));
                cProperty.GetAsDouble();
            }
        });
    AfterChange(true);
    if (OrlProperty* pFirst = m_vProperties.front())
        ShowValue(bAnyInteger ? static_cast<double>(pFirst->GetAsInt()) : pFirst->GetAsDouble());
}

void CStiNumber::Randomize()
{
    if (m_bUpdating)
        return;
    // Drawn once outside the loop, so that all bound objects receive the same number.
    const int r = RandomSeed(c_nRandomRange);
    ForEachBound(
        [r](OrlProperty& cProperty)
        {
            RecordUndo(cProperty, "randomize");
            cProperty.SetAsInt(r);
        });
    ShowValue(r);
    if (OrlSysApp* pApp = OrlSysApp::m_pOrlSysApp)
    {
        pApp->RedrawPropertyBars(false, false);
        pApp->RedrawActiveDisplaySystem();
    }
}

void CStiNumber::ComboChange(int iItem)
{
    auto* pCombo = qobject_cast<CNoWheelComboBox*>(m_pGroupButton);
    // Qt reports index -1 when a combo box loses its selection, and there is no item data to read
    // for it.
    if (m_bUpdating || pCombo == nullptr || m_vProperties.empty() || iItem < 0)
        return;
    OrlSysApp* pApp = OrlSysApp::m_pOrlSysApp;
    int v = pCombo->itemData(iItem).toInt();
    const std::string strPath = Path();
    // The marker counts only together with a matching path, so that an ordinary enumeration that
    // uses the same number is not taken for an import.
    const bool bMaterial = v == c_nImportMaterial && strPath.find(c_strMaterialName) != std::string::npos;
    const bool bMesh = v == c_nImportMesh && strPath.find(c_strMeshName) != std::string::npos;
    if (bMaterial || bMesh)
    {
        CTreeModel* pModel = ModelOf(m_vProperties.front());
        std::vector<SAssetInfo> vBefore, vAfter;
        if (pModel != nullptr && pApp != nullptr)
        {
            auto List = [&](std::vector<SAssetInfo>& vList)
            {
                if (bMaterial)
                    pModel->GetAssets()->GetMaterialAssets(vList);
                else
                    pModel->GetAssets()->GetMeshAssets(vList);
            };
            // The import calls return nothing that is used here, so the result is found by
            // comparing the asset list before and after.
            List(vBefore);
            if (bMaterial)
                pApp->ImportMaterialAsset();
            else
                pApp->ImportMeshAssetFromAssetMenu();
            List(vAfter);
        }
        // Without a model or an application both lists stay empty, so that case ends here as well
        // and no marker is ever written to a property.
        if (vAfter.size() <= vBefore.size())
        {
            // Cancelled (or nothing to import into): the list shows the property's value again.
            if (pApp != nullptr)
                pApp->RedrawPropertyBars(true, false);
            // The combo box still stands on the import entry. FillValues selects the real value
            // again, and the guard keeps that selection from calling this slot anew.
            m_bUpdating = true;
            FillValues();
            m_bUpdating = false;
            return;
        }
        // The first asset the import added, wherever the library lists it.
        v = vAfter[vBefore.size()].m_nId;
        // The list need not be in order of creation. If the ids were 3 and 7 and are now 3, 5 and
        // 7, the entry at the old count is 7, which is not new; the search finds 5. The value set
        // above remains only if no new id turns up.
        for (const SAssetInfo& sAfter : vAfter)
            if (std::none_of(vBefore.begin(), vBefore.end(),
                             [&](const SAssetInfo& sBefore) { return sBefore.m_nId == sAfter.m_nId; }))
            {
                v = sAfter.m_nId;
                break;
            }
    }
    ForEachBound(
        [v](OrlProperty& cProperty)
        {
            RecordUndo(cProperty, "property change");
            cProperty.SetAsInt(v);
            cProperty.GetAsInt();
        });
    AfterChange(true);
}

void CStiNumber::NameClick()
{
    if (m_bUpdating || m_vProperties.empty() || m_vProperties.front() == nullptr)
        return;
    const int nValue = m_vProperties.front()->GetAsInt();
    // The value is used as the id of the asset to show; 0 means that none is chosen, so the click
    // does nothing.
    if (nValue != 0 && OrlSysApp::m_pOrlSysApp != nullptr)
        OrlSysApp::m_pOrlSysApp->EnsureAssetShowing(4, nValue, false);
}
