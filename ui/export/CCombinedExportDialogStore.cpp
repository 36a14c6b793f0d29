// The export dialog's options in records, settings stores, presets, options files, the command line and
// the usage data.
#include "ui/export/CCombinedExportDialog.h"

#include "ui/export/CCombinedExportDialogFields.h"
#include "ui/export/CCombinedExportDialogUi.h"
#include "ui/widgets/CNewPresetDialog.h"
#include "ui/widgets/Ui_CNewPresetDialog.h"

#include "export/core/CTreeGeometryExporter.h"
#include "export/core/ExportOptionsFile.h"
#include "framework/OrlProperty.h"
#include "framework/OrlSysApp.h"

#include <QCoreApplication>
#include <QCursor>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSettings>
#include <QStandardPaths>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <iterator>
#include <set>
#include <string>
#include <system_error>

namespace
{
using EP = SExportOptions::EExportProperties;

// The value of a list property's entry named by the text; else the text as a number (the current value
// when the key is absent, 0 when the text is no number).
int ReadListInt(const QSettings& cStore, const char* pKey, int nCurrent, OrlProperty* pProperty)
{
    if (pProperty != nullptr && pProperty->IsEnumerated())
    {
        // An absent key reads as "&&&", which is expected to match no entry, so control falls
        // through to the last line and nCurrent comes back. A stored "2" on a list with no entry
        // called "2" takes the same way and gives 2, so stores may hold either an entry's name or
        // its number.
        const std::string strText = cStore.value(pKey, QStringLiteral("&&&")).toString().toStdString();
        int nValue = 0;
        if (pProperty->GetValueForEnumerationString(strText, nValue))
            return nValue;
    }
    return cStore.value(pKey, nCurrent).toInt();
}

// Whether a list property offers the value.
bool ListHolds(OrlProperty* pProperty, int nValue)
{
    std::vector<std::string> vNames;
    std::vector<int> vValues;
    pProperty->GetEnumerationNames(vNames, vValues);
    // A list with explicit values accepts exactly those. One without them counts its entries from
    // 0: with three names 0, 1 and 2 pass, while -1 and 3 do not.
    if (!vValues.empty())
        return std::find(vValues.begin(), vValues.end(), nValue) != vValues.end();
    return nValue >= 0 && nValue < static_cast<int>(vNames.size());
}

std::string FloatText(float fValue)
{
    // Six significant digits hide the rounding noise of the widening to double: 0.1f is reported
    // as "0.1", not as 0.10000000149.
    return QString::number(static_cast<double>(fValue), 'g', 6).toStdString();
}

// The options' lists as the dialog's option properties hold them, for the reading of options files.
class CDialogOptionLists : public IExportOptionLists
{
public:
    // Keeps a reference only, so the dialog must outlive it. Each question is answered from the
    // property as it is at that moment, which means the mode and the file type must be set before
    // a file is read through this object.
    explicit CDialogOptionLists(const CCombinedExportDialog& cDialog) : m_cDialog(cDialog) {}

    bool IsList(int nOption) const override
    {
        const OrlProperty* pProperty = m_cDialog.Prop(static_cast<EP>(nOption));
        return pProperty != nullptr && pProperty->IsEnumerated();
    }
    bool EntryValue(int nOption, const std::string& strName, int& nValue) const override
    {
        const OrlProperty* pProperty = m_cDialog.Prop(static_cast<EP>(nOption));
        // The tests run in this order so that nValue is touched only for an option that has a
        // property and a list.
        return pProperty != nullptr && pProperty->IsEnumerated() &&
               pProperty->GetValueForEnumerationString(strName, nValue);
    }

private:
    const CCombinedExportDialog& m_cDialog;
};

// " (line N)" when the key's line is known.
std::string LineOf(const std::map<std::string, unsigned>& mapLines, const std::string& strKey)
{
    const auto it = mapLines.find(strKey);
    return it == mapLines.end() ? std::string() : " (line " + std::to_string(it->second) + ")";
}
} // namespace

void CCombinedExportDialog::ReportError(const std::string& strError, std::string* pError) const
{
    if (pError != nullptr)
        *pError = strError;
    // The message goes through "%s" because it can quote text from a file, where a percent sign
    // would otherwise be taken as a format.
    if (OrlSysApp::m_pOrlSysApp != nullptr)
        OrlSysApp::m_pOrlSysApp->PrintToConsole("<dravolith error> %s\n", strError.c_str());
}

void CCombinedExportDialog::ReportFaults(const std::vector<std::string>& vFaults, std::string* pError) const
{
    std::string strAll;
    for (const std::string& strFault : vFaults)
    {
        // ReportError replaces the content of pError on each call, so it gets nullptr here and the
        // joined text is handed over once after the loop. The faults are separated by line breaks
        // with none at the end; an empty list leaves pError empty.
        ReportError(strFault, nullptr);
        strAll += (strAll.empty() ? "" : "\n") + strFault;
    }
    if (pError != nullptr)
        *pError = strAll;
}

// --- Records ---

void CCombinedExportDialog::MakeDefaults(SExportOptions& sOptions, bool bGame)
{
    // Assigning a fresh record first drops whatever the caller had in it, so no field of an
    // earlier export can leak through.
    sOptions = SExportOptions();
    if (bGame)
    {
        sOptions.GameMode = true;
        sOptions.TextureVariations = false;
        sOptions.AtlasAllowVWrapping = true;
        sOptions.TextureMaxResolution = 2048;
    }
}

void CCombinedExportDialog::SaveTo(SExportOptions& sOptions)
{
    // Editability follows the values: let a pending recalculation run first.
    CalculateIfDirty();
    MakeDefaults(sOptions, IsGameMode());
    for (int i = 0; i < c_nOptionCount; ++i)
    {
        OrlProperty* pProperty = Prop(static_cast<EP>(i));
        // A skipped option keeps the value MakeDefaults gave it. An option that is hidden or
        // greyed out therefore cannot influence the export, even though its property still holds
        // what the user last set.
        if (m_setShown.count(static_cast<EP>(i)) == 0 || !pProperty->IsGuiEditable())
            continue;
        const SOptionField& sField = OptionField(i);
        if (sField.m_pBool != nullptr)
        {
            // A button property has no state to read, so its bool field stays at the default.
            if (!IsPropertyButton(pProperty))
                sOptions.*sField.m_pBool = static_cast<bool>(*pProperty);
        }
        else if (sField.m_pInt != nullptr)
            sOptions.*sField.m_pInt = pProperty->GetAsInt();
        else if (sField.m_pFloat != nullptr)
            sOptions.*sField.m_pFloat = static_cast<float>(pProperty->GetAsDouble());
        else
            sOptions.*sField.m_pText =
                pProperty->IsEnumerated() ? pProperty->GetEnumerationString() : pProperty->GetAsString();
    }
    // Set after the loop, so the record's mode is the dialog's whatever the options wrote. The
    // four channels come from m_aVertexColor, not from a property, and are filled in both modes.
    sOptions.GameMode = IsGameMode();
    sOptions.VertexColorRed = m_aVertexColor[0];
    sOptions.VertexColorGreen = m_aVertexColor[1];
    sOptions.VertexColorBlue = m_aVertexColor[2];
    sOptions.VertexColorAlpha = m_aVertexColor[3];
}

void CCombinedExportDialog::LoadFrom(const SExportOptions& sOptions)
{
    for (int i = 0; i < c_nOptionCount; ++i)
    {
        // Every option is pushed, shown or not. Hidden properties thus take the record's values
        // too and keep nothing from an earlier file type or preset.
        OrlProperty* pProperty = Prop(static_cast<EP>(i));
        PushField(pProperty, sOptions, i, IsPropertyButton(pProperty));
    }
    // The channels must be in m_aVertexColor before SetPopupChoices hands them to the popup's
    // lists. The rows are refreshed last, when all properties have their new values.
    m_aVertexColor[0] = sOptions.VertexColorRed;
    m_aVertexColor[1] = sOptions.VertexColorGreen;
    m_aVertexColor[2] = sOptions.VertexColorBlue;
    m_aVertexColor[3] = sOptions.VertexColorAlpha;
    SetPopupChoices();
    VertexColorChanged(0);
    m_pUi->m_pToolbox->UpdateAllControls();
}

// --- Settings stores ---

void CCombinedExportDialog::SaveTo(QSettings& cStore)
{
    // Going through a record applies the pending recalculation and the numeric conversions in one
    // place; the loop below then repeats the shown and editable test, because the record alone
    // cannot tell a chosen value from a default. Nothing is removed from the store here: a key
    // left by an option that is no longer shown survives unless the caller clears the store first,
    // as WritePreset and SaveTo(const QString&) do.
    SExportOptions sOptions;
    SaveTo(sOptions);
    cStore.setValue("Type", IsGameMode() ? QStringLiteral("Game") : QStringLiteral("VFX"));
    cStore.setValue("Filetype", m_pUi->m_pFileType->currentText());
    for (int i = 0; i < c_nOptionCount; ++i)
    {
        OrlProperty* pProperty = Prop(static_cast<EP>(i));
        if (!HasExportOptionKey(i) || m_setShown.count(static_cast<EP>(i)) == 0 ||
            !pProperty->IsGuiEditable())
            continue;
        const char* pKey = SExportOptions::GetPropertyKey(static_cast<EP>(i));
        const SOptionField& sField = OptionField(i);
        // Asked before the field's type, since a list can sit on an int field. Its entry is stored
        // by name, which ReadListInt turns back into the value, so a store does not depend on the
        // numbering of the list.
        if (pProperty->IsEnumerated())
            cStore.setValue(pKey, QString::fromStdString(pProperty->GetEnumerationString()));
        else if (sField.m_pBool != nullptr)
            cStore.setValue(pKey, sOptions.*sField.m_pBool);
        else if (sField.m_pInt != nullptr)
            cStore.setValue(pKey, sOptions.*sField.m_pInt);
        else if (sField.m_pFloat != nullptr)
            cStore.setValue(pKey, static_cast<double>(sOptions.*sField.m_pFloat));
        else
            cStore.setValue(pKey, QString::fromStdString(sOptions.*sField.m_pText));
    }
    if (IsGameMode())
        for (int c = 0; c < 4; ++c)
            cStore.setValue(c_apExportChannelKeys[c], m_aVertexColor[c]);
}

bool CCombinedExportDialog::CheckStore(const QSettings& cStore, std::string& strError, bool bEveryOption,
                                       const std::map<std::string, unsigned>& mapLines)
{
    // Stops at the first fault, and changes neither the dialog nor the store. A key that is absent
    // is no fault, because LoadFrom then uses the default.
    for (int i = 0; i < c_nOptionCount; ++i)
    {
        const EP eMember = static_cast<EP>(i);
        const char* pKey = SExportOptions::GetPropertyKey(eMember);
        const bool bShown = m_setShown.count(eMember) != 0;
        if (!HasExportOptionKey(i) || !(bShown || bEveryOption) || !cStore.contains(pKey))
            continue;
        OrlProperty* pProperty = Prop(eMember);
        const SOptionField& sField = OptionField(i);
        // The entries of a list depend on the mode and the format: only a shown one's are known.
        if (sField.m_pInt != nullptr && pProperty->IsEnumerated() && bShown)
        {
            // The 0 passed as the current value is never used, as the key is known to be present.
            const int nValue = ReadListInt(cStore, pKey, 0, pProperty);
            if (!ListHolds(pProperty, nValue))
            {
                strError = std::string("The option ") + pKey + LineOf(mapLines, pKey) + " holds " +
                           cStore.value(pKey).toString().toStdString() + ", which is not one of its choices.";
                return false;
            }
        }
        else if (sField.m_pFloat != nullptr)
        {
            // The flag separates the two messages: "abc" fails the conversion and is called no
            // number, while a readable number that IsExportOptionNumberInRange refuses is called
            // out of range.
            bool bNumber = false;
            const float fValue = cStore.value(pKey, 0.0f).toFloat(&bNumber);
            if (!bNumber || !IsExportOptionNumberInRange(eMember, fValue))
            {
                strError = std::string("The option ") + pKey + LineOf(mapLines, pKey) + " holds " +
                           cStore.value(pKey).toString().toStdString() +
                           (bNumber ? ", which is out of its range." : ", which is not a number.");
                return false;
            }
        }
    }
    // The frame count follows from the rate and the length, each as this store leaves them.
    const bool bRate = m_setShown.count(EP::AnimationFPS) != 0 && cStore.contains("AnimationFPS");
    const bool bLength = m_setShown.count(EP::AnimationLength) != 0 && cStore.contains("AnimationLength");
    // A missing partner comes from a default record and not from the dialog's present value,
    // because LoadFrom also starts from such a record. A store with a rate of 60 and no length is
    // thus judged as 60 times the default length.
    SExportOptions sDefaults;
    const double dRate = bRate ? cStore.value("AnimationFPS").toDouble() : sDefaults.AnimationFPS;
    const double dLength = bLength ? cStore.value("AnimationLength").toDouble() : sDefaults.AnimationLength;
    // Without either key there is nothing to judge. The product may equal the limit; only more is
    // refused. When the store holds both, the message names the rate.
    if ((bRate || bLength) && dRate * dLength > c_dMaxExportAnimationFrames)
    {
        strError = std::string("The option ") + (bRate ? "AnimationFPS" : "AnimationLength") +
                   " makes the animation longer than " +
                   std::to_string(static_cast<long>(c_dMaxExportAnimationFrames)) + " frames.";
        return false;
    }
    return true;
}

bool CCombinedExportDialog::LoadFrom(const QSettings& cStore, bool bShowDescription, bool bLoadFiletype,
                                     std::string* pError)
{
    SExportOptions sOptions;
    if (bLoadFiletype)
    {
        // The file type has to be settled before CheckStore and the reading loop, since both go by
        // the options shown for it. An entry name that the list does not have leaves the current
        // file type.
        const int nIndex = m_pUi->m_pFileType->findText(cStore.value("Filetype", QString()).toString());
        if (nIndex >= 0)
            m_pUi->m_pFileType->setCurrentIndex(nIndex);
        // Called directly because the combo box may bring no signal: its reactions can be paused,
        // and choosing the index it already has changes nothing.
        FiletypeChange(0);
    }
    std::string strError;
    if (!CheckStore(cStore, strError))
    {
        ReportError(strError, pError);
        return false;
    }
    // Read after the check, so a refused store leaves the description on display as it was.
    const QString strDescription = cStore.value("Description", QString()).toString();
    if (bShowDescription)
    {
        const float fScaling =
            OrlSysApp::m_pOrlSysApp != nullptr ? OrlSysApp::m_pOrlSysApp->GetDisplayScaling(false) : 1.0f;
        // The line height follows the display: a scaling of 1.25 gives 20 pixels, and 1.3 gives
        // 20.8, cut to 20. The description is filled in last, so a "%1" in its text is not taken
        // as a place for the height.
        m_pUi->m_pPresetDescription->setText(QStringLiteral("<p style=\"line-height:%1px;\">%2</p>")
                                                 .arg(static_cast<int>(16.0f * fScaling))
                                                 .arg(strDescription));
    }
    else
    {
        m_pUi->m_pPresetDescription->clear();
    }
    for (int i = 0; i < c_nOptionCount; ++i)
    {
        const EP eMember = static_cast<EP>(i);
        // Options passed over here stay at the record's defaults and are pushed with the rest at
        // the end. A key in the store for an option that is not shown is thus ignored.
        if (!HasExportOptionKey(i) || m_setShown.count(eMember) == 0)
            continue;
        const char* pKey = SExportOptions::GetPropertyKey(eMember);
        const SOptionField& sField = OptionField(i);
        // Each read names the record's own value as the fallback, so an absent key means the
        // default, not what the dialog held before. For a bool stored as text, "false", "0" and an
        // empty text read as false and other texts as true.
        if (sField.m_pInt != nullptr)
            sOptions.*sField.m_pInt = ReadListInt(cStore, pKey, sOptions.*sField.m_pInt, Prop(eMember));
        else if (sField.m_pBool != nullptr)
            sOptions.*sField.m_pBool = cStore.value(pKey, sOptions.*sField.m_pBool).toBool();
        else if (sField.m_pFloat != nullptr)
            sOptions.*sField.m_pFloat = cStore.value(pKey, sOptions.*sField.m_pFloat).toFloat();
        else
        {
            const std::string strText =
                cStore.value(pKey, QString::fromStdString(sOptions.*sField.m_pText)).toString().toStdString();
            // The entry that makes a new texture packer opens a dialog: a store never selects it.
            if (!(eMember == EP::TexturePacking && strText == c_pNewTexturePacking))
                sOptions.*sField.m_pText = strText;
        }
    }
    int* apColors[] = {&sOptions.VertexColorRed, &sOptions.VertexColorGreen, &sOptions.VertexColorBlue,
                       &sOptions.VertexColorAlpha};
    // Channel numbers are forced into 0 to 9 instead of being refused: 12 becomes 9, -1 becomes 0,
    // and a text that is no number also becomes 0. They are read in both modes, although SaveTo
    // writes them in Game mode only.
    for (int c = 0; c < 4; ++c)
        *apColors[c] = std::max(0, std::min(cStore.value(c_apExportChannelKeys[c], *apColors[c]).toInt(), 9));
    LoadFrom(sOptions);
    return true;
}

// --- Presets ---

QString CCombinedExportDialog::PresetDirectory(bool bUser) const
{
    // Depends on the current mode, so the mode must be set before presets are listed or written.
    const QString strMode = IsGameMode() ? QStringLiteral("Games/") : QStringLiteral("VFX/");
    if (bUser)
        return QStandardPaths::writableLocation(QStandardPaths::AppDataLocation) + "/export_presets/" +
               strMode;
    const std::string strExe =
        OrlSysApp::m_pOrlSysApp != nullptr ? OrlSysApp::m_pOrlSysApp->GetExePath() : std::string();
    return QString::fromStdString(strExe) + "/.." + "/export_presets/" + strMode;
}

void CCombinedExportDialog::LoadPresets()
{
    // Clearing and filling the combo box moves its current index, and each move could load a
    // preset. With the reactions paused, only the explicit PresetChosen call at the end loads one.
    // Reloading the list therefore replaces the dialog's options with those of the first preset.
    PauseGUI();
    m_pUi->m_pPreset->clear();
    for (bool bUser : {false, true})
    {
        QFileInfoList vFiles =
            QDir(PresetDirectory(bUser)).entryInfoList({QStringLiteral("*.ini")}, QDir::Files, QDir::NoSort);
        std::sort(vFiles.begin(), vFiles.end(),
                  [](const QFileInfo& a, const QFileInfo& b)
                  {
                      QString strA = a.fileName(), strB = b.fileName();
                      // Turning "_" into "#" moves it ahead of digits, letters and the dot:
                      // "Tree_A.ini" comes before "Tree2.ini", whereas a plain comparison would
                      // put it after. Only the copies are changed.
                      strA.replace('_', '#');
                      strB.replace('_', '#');
                      return strA.compare(strB, Qt::CaseInsensitive) < 0;
                  });
        if (bUser && !vFiles.isEmpty())
            m_pUi->m_pPreset->insertSeparator(m_pUi->m_pPreset->count());
        for (const QFileInfo& cFile : vFiles)
        {
            // The last extension alone is cut, so "Pine_v1.2.ini" is shown as "Pine v1.2". A file
            // name that begins with "_" sorts to the front, and trimming removes the blank this
            // would leave in the shown name.
            const QString strShown = cFile.completeBaseName().replace('_', ' ').trimmed();
            // The item's data is the file's full path, and a "&" in front marks a user preset.
            // Code that opens or deletes the file must strip that mark; editing and deleting are
            // allowed only where it is present.
            m_pUi->m_pPreset->addItem(strShown,
                                      (bUser ? QStringLiteral("&") : QString()) + cFile.absoluteFilePath());
        }
    }
    m_pUi->m_pPreset->setCurrentIndex(0);
    PresetChosen(0);
    ResumeGUI();
}

void CCombinedExportDialog::PresetChosen(int /*nIndex*/)
{
    // The data is empty when no entry is current or the current one is a separator; the options
    // then stay as they are.
    QString strPath = m_pUi->m_pPreset->currentData().toString();
    if (strPath.isEmpty())
        return;
    if (strPath.startsWith('&'))
        strPath.remove(0, 1);
    QSettings cStore(strPath, QSettings::IniFormat);
    // Loading pushes values into many properties, so the reactions are off until InvokeCalculate
    // has brought dependent state up to date. The pause is counted, which lets this run inside the
    // pause of LoadPresets without reconnecting too early.
    PauseGUI();
    LoadFrom(cStore, true, true);
    InvokeCalculate();
    ResumeGUI();
    // Queued events are handled before the rows are rebuilt, so other slots may run at this point.
    QCoreApplication::processEvents();
    ShowOptions(false);
}

void CCombinedExportDialog::MakeCustomPreset()
{
    if (m_pUi->m_pPreset->count() == 0)
        return;
    // Index -1 means that the options no longer match a preset. Should this reach PresetChosen, it
    // finds no data and returns, so the user's options are kept. GetAnalyticsData then reports an
    // empty preset name.
    m_pUi->m_pPreset->setCurrentIndex(-1);
    m_pUi->m_pPresetDescription->clear();
    QCoreApplication::processEvents();
    ShowOptions(false);
}

void CCombinedExportDialog::PresetMenu()
{
    // The menu blocks until the user answers, so it must not open when the interface is
    // suppressed. The test also covers the later uses of m_pOrlSysApp in this method.
    if (OrlSysApp::m_pOrlSysApp == nullptr || OrlSysApp::m_pOrlSysApp->IsGuiSuppressed())
        return;
    const bool bUserPreset = m_pUi->m_pPreset->currentData().toString().startsWith('&');
    QMenu cMenu(this);
    QAction* pNew = cMenu.addAction(tr("Save new preset..."));
    QAction* pEdit = cMenu.addAction(tr("Edit preset name/description..."));
    QAction* pDelete = cMenu.addAction(tr("Delete preset"));
    pEdit->setEnabled(bUserPreset);
    pDelete->setEnabled(bUserPreset);
    cMenu.addSeparator();
    QAction* pLoad = cMenu.addAction(tr("Load options..."));
    QAction* pSave = cMenu.addAction(tr("Save options..."));
    // A dismissed menu returns null, which equals none of the actions, so nothing happens.
    QAction* pChosen =
        cMenu.exec(m_pUi->m_pSavePreset->mapToGlobal(m_pUi->m_pSavePreset->rect().bottomLeft()));
    if (pChosen == pNew || pChosen == pEdit)
    {
        // The dialog is made once and kept. Its buttons are connected here and not at each
        // opening, since a second connection would make one click save twice.
        if (m_pNewPresetDialog == nullptr)
        {
            m_pNewPresetDialog = new CNewPresetDialog(this);
            connect(m_pNewPresetDialog->m_pUi->m_pCancel, &QPushButton::clicked, m_pNewPresetDialog,
                    &QDialog::reject);
            connect(m_pNewPresetDialog->m_pUi->m_pOk, &QPushButton::clicked, this,
                    &CCombinedExportDialog::SavePreset);
        }
        const bool bNew = pChosen == pNew;
        // Tells SavePreset, which runs later from the Ok button, whether to add a preset or to
        // replace the current one.
        m_pNewPresetDialog->m_bNewPreset = bNew;
        m_pNewPresetDialog->m_pUi->m_pName->setText(bNew ? tr("New preset")
                                                         : m_pUi->m_pPreset->currentText());
        QString strDescription;
        if (!bNew)
        {
            // Editing is enabled only for user presets, so the first character is known to be the
            // "&" mark.
            QSettings cStore(m_pUi->m_pPreset->currentData().toString().mid(1), QSettings::IniFormat);
            strDescription = cStore.value("Description").toString();
        }
        m_pNewPresetDialog->m_pUi->m_pDescription->setPlainText(strDescription);
        m_pNewPresetDialog->Show(QCursor::pos());
    }
    else if (pChosen == pLoad)
    {
        const std::string strPath = OrlSysApp::m_pOrlSysApp->GetOpenFilename(tr("Load options").toStdString(),
                                                                             "Dravolith options (*.ini)");
        // Passing the current mode means that loading from the menu does not switch between Game
        // and VFX.
        if (!strPath.empty())
            LoadFrom(QString::fromStdString(strPath), IsGameMode());
    }
    else if (pChosen == pSave)
    {
        const std::string strPath = OrlSysApp::m_pOrlSysApp->GetSaveFilename(
            tr("Save options").toStdString(), "Dravolith options (*.ini)", "Options.ini");
        if (!strPath.empty())
            SaveTo(QString::fromStdString(strPath));
    }
    else if (pChosen == pDelete &&
             QMessageBox::question(this, tr("Delete preset"),
                                   tr("Are you sure you wish to delete the current preset?"),
                                   QMessageBox::Yes | QMessageBox::Cancel) == QMessageBox::Yes)
    {
        DeleteCurrentPreset();
    }
}

void CCombinedExportDialog::SavePreset()
{
    if (m_pNewPresetDialog == nullptr)
        return;
    m_pNewPresetDialog->close();
    WritePreset(m_pNewPresetDialog->m_pUi->m_pName->text(),
                m_pNewPresetDialog->m_pUi->m_pDescription->toPlainText(), m_pNewPresetDialog->m_bNewPreset);
}

bool CCombinedExportDialog::WritePreset(const QString& strName, const QString& strDescription, bool bNew,
                                        std::string* pError)
{
    // The name becomes part of a path, so anything that could lead out of the preset folder is
    // refused. "Oak.v2" passes, "Oak..v2" and "a/b" do not.
    if (strName.trimmed().isEmpty() || strName.contains('/') || strName.contains('\\') ||
        strName.contains("..") || strName.contains(':'))
    {
        ReportError("The preset name \"" + strName.toStdString() + "\" cannot name a file.", pError);
        return false;
    }
    // Taken now because LoadPresets refills the list and moves its current entry. The path is also
    // compared with the new one before deletion: an edit that keeps the name writes to the same
    // file, which must then not be removed.
    const QString strOld = bNew ? QString() : m_pUi->m_pPreset->currentData().toString();
    // The user's folder need not exist before the first preset is saved.
    QDir().mkpath(PresetDirectory(true));
    const QString strPath = PresetDirectory(true) + strName + ".ini";
    {
        // The inner scope ends the store before the list is read again. Clearing it drops the keys
        // of a preset that already had this name, and sync forces the write at once, so that
        // status can tell a failure while the old preset still exists.
        QSettings cStore(strPath, QSettings::IniFormat);
        cStore.clear();
        cStore.setValue("Description", strDescription);
        SaveTo(cStore);
        cStore.sync();
        if (cStore.status() != QSettings::NoError)
        {
            ReportError("The preset file " + strPath.toStdString() + " cannot be written.", pError);
            return false;
        }
    }
    // The old file goes only once the new one stands.
    if (strOld.startsWith('&') && QFileInfo(strOld.mid(1)) != QFileInfo(strPath))
        QFile::remove(strOld.mid(1));
    LoadPresets();
    const int nIndex = m_pUi->m_pPreset->findText(strName);
    if (nIndex >= 0)
        m_pUi->m_pPreset->setCurrentIndex(nIndex);
    return true;
}

bool CCombinedExportDialog::DeleteCurrentPreset()
{
    const QString strData = m_pUi->m_pPreset->currentData().toString();
    // Covers both an installed preset and no current entry, as neither has data that starts with
    // the mark.
    if (!strData.startsWith('&'))
        return false;
    QFile::remove(strData.mid(1));
    LoadPresets();
    return true;
}

bool CCombinedExportDialog::SaveTo(const QString& strPath)
{
    QSettings cStore(strPath, QSettings::IniFormat);
    // Without this, keys already in the file would remain beside the new ones and be read back
    // with them.
    cStore.clear();
    SaveTo(cStore);
    cStore.sync();
    return cStore.status() == QSettings::NoError;
}

bool CCombinedExportDialog::LoadFrom(const QString& strPath, bool bGame, std::string* pError)
{
    // The switch comes before the file is read, because the entry names are looked up in the lists
    // of the dialog as it then stands.
    if (bGame != IsGameMode())
    {
        SetMode(bGame);
        GameVFX();
    }
    const CDialogOptionLists cLists(*this);
    SExportOptionsFile sFile;
    if (!ReadExportOptionsFile(strPath.toStdString(), &cLists, sFile))
    {
        ReportFaults(sFile.m_vFaults, pError);
        return false;
    }
    // Loads the file type named in the file as well, and clears the preset description, since
    // these options come from no preset.
    return LoadFrom(*sFile.m_pStore, false, true, pError);
}

// --- Command line ---

bool CCombinedExportDialog::PrepareForCommandLine(bool bGame, const QString& strOutput,
                                                  const QString& strOptions, std::string* pError)
{
    SetMode(bGame);
    GameVFX();
    CTreeGeometryExporter* pExporter =
        CTreeGeometryExporter::GetExporterForFilename(strOutput.toStdString(), bGame);
    if (pExporter != nullptr)
    {
        // Must be built exactly like the entries of the file-type list, for example "Name
        // (*.ext)", or the search finds nothing and the file type stays. The same holds when the
        // output's extension has no exporter.
        const QString strEntry =
            QString::fromStdString(pExporter->GetName() + " (*." + pExporter->GetExtension() + ")").trimmed();
        const int nIndex = m_pUi->m_pFileType->findText(strEntry);
        if (nIndex >= 0)
            m_pUi->m_pFileType->setCurrentIndex(nIndex);
        FiletypeChange(0);
    }
    if (strOptions.isEmpty())
        return true;
    // Every fault of the file is told; none of its options is used then, since an export with other
    // options than the ones asked for would hide the mistake.
    const CDialogOptionLists cLists(*this);
    SExportOptionsFile sFile;
    if (!ReadExportOptionsFile(strOptions.toStdString(), &cLists, sFile))
    {
        ReportFaults(sFile.m_vFaults, pError);
        return false;
    }
    std::string strError;
    // Wider than the check inside LoadFrom: the numbers of options that this file type does not
    // show are checked too, and a fault is told with its line. List values are still checked only
    // for shown options, whose entries are known.
    if (!CheckStore(*sFile.m_pStore, strError, true, sFile.m_mapLines))
    {
        ReportError(strError, pError);
        return false;
    }
    // The file type is not taken from the options file, as the output's extension has already
    // decided it.
    return LoadFrom(*sFile.m_pStore, false, false, pError);
}

// --- Usage data ---

void CCombinedExportDialog::GetAnalyticsData(std::map<std::string, std::string>& mapData)
{
    // Filling the record first also runs a pending recalculation, so the editable test below sees
    // the current state.
    SExportOptions sOptions;
    SaveTo(sOptions);
    mapData["Type"] = IsGameMode() ? "Game" : "VFX";
    mapData["Filetype"] = m_pUi->m_pFileType->currentText().toStdString();
    mapData["Preset"] =
        m_pUi->m_pPreset->currentIndex() >= 0 ? m_pUi->m_pPreset->currentText().toStdString() : std::string();
    if (m_setShown.count(EP::VertexColor) != 0)
        mapData["VertexColor"] = Prop(EP::VertexColor)->GetAsString();
    for (int i = 0; i < c_nOptionCount; ++i)
    {
        OrlProperty* pProperty = Prop(static_cast<EP>(i));
        // The same test as in SaveTo(QSettings&), so the usage data names the options that a store
        // would hold. Entries already in mapData under other keys are left alone.
        if (!HasExportOptionKey(i) || m_setShown.count(static_cast<EP>(i)) == 0 ||
            !pProperty->IsGuiEditable())
            continue;
        const std::string strKey = SExportOptions::GetPropertyKey(static_cast<EP>(i));
        const SOptionField& sField = OptionField(i);
        if (pProperty->IsEnumerated())
            mapData[strKey] = pProperty->GetEnumerationString();
        else if (sField.m_pBool != nullptr)
            mapData[strKey] = sOptions.*sField.m_pBool ? "true" : "false";
        else if (sField.m_pInt != nullptr)
            mapData[strKey] = std::to_string(sOptions.*sField.m_pInt);
        else if (sField.m_pFloat != nullptr)
            mapData[strKey] = FloatText(sOptions.*sField.m_pFloat);
        else
            mapData[strKey] = sOptions.*sField.m_pText;
    }
}
