#pragma once
// CCombinedExportDialog: the export dialog. The user chooses Game or VFX mode, a file type, a preset and
// the export options; the dialog keeps the options in its 61 option properties (property i is member i
// of SExportOptions::EExportProperties), in the settings store (group "ExportMeshDialogCombined"), in
// preset files and in options files. The dialog exports nothing: its caller reads the options
// (SaveTo(SExportOptions&)) and the usage data (GetAnalyticsData) and starts the export.
//
// The shown set is the set of options that the chosen file type's exporter shows, with the dialog's own
// additions; options outside it hold their mode's defaults and are neither stored nor reported.
//
// The command-line export builds the dialog, never shows it, and calls PrepareForCommandLine. No path of
// that use opens a window or waits for a user.
//
// Programmatic changes of the widgets are bracketed by PauseGUI and ResumeGUI, a counted switch that
// disconnects and reconnects the dialog's reactions to its own widgets.

#include "geometry/SExportOptions.h"
#include "ui/uvtools/CAtlasPreview.h"

#include "framework/OrlPropertyContainer.h"

#include <QDialog>
#include <QString>

#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

class CNewPresetDialog;
class CScrollableToolboxItem;
class CTexturePackingDialog;
class CVertexColorPacking;
class CTreeGeometry;
class CTreeModel;
class OrlProperty;
class QSettings;
class QTimer;
class Ui_CCombinedExportDialog;

class CCombinedExportDialog : public QDialog, public OrlPropertyContainer
{
    Q_OBJECT
public:
    using EP = SExportOptions::EExportProperties;

    // The models must hold at least one; they are not owned.
    CCombinedExportDialog(QWidget* parent, const std::vector<CTreeModel*>& vModels);
    ~CCombinedExportDialog() override;
    CCombinedExportDialog(const CCombinedExportDialog&) = delete;
    CCombinedExportDialog& operator=(const CCombinedExportDialog&) = delete;

    ORL_GUID GetClassID() const override { return ORL_GUID{}; }
    std::string GetType() const override { return "ExportContainer"; }
    void Calculate() override;
    void ButtonPressed(OrlProperty* pProperty) override;
    bool IsPropertyButton(OrlProperty* pProperty) const override;

    // --- Options between the dialog, records and stores ---
    // Fills a record: the mode's defaults, then the shown and editable options.
    void SaveTo(SExportOptions& sOptions);
    // Pushes a whole record into the dialog.
    void LoadFrom(const SExportOptions& sOptions);
    // A default record; for a game export the four fields that differ in Game mode.
    static void MakeDefaults(SExportOptions& sOptions, bool bGame);
    // Writes mode, file type, the shown and editable options and (Game mode) the vertex-colour keys.
    void SaveTo(QSettings& cStore);
    // Reads a store into the dialog, starting from a default record. Values are checked first: a value
    // outside its option's list or range refuses the whole store, with a message naming the key in
    // pError (when given) and on the console; nothing is loaded then.
    bool LoadFrom(const QSettings& cStore, bool bShowDescription, bool bLoadFiletype,
                  std::string* pError = nullptr);

    // --- Presets and options files ---
    // The installed (false) or the user's (true) preset folder of the current mode, ending in "/".
    QString PresetDirectory(bool bUser) const;
    void LoadPresets();
    void MakeCustomPreset();
    // Writes the options to an INI file; false when it cannot be written.
    bool SaveTo(const QString& strPath);
    // Switches to the mode and reads an options file (ReadExportOptionsFile); false, with a message per
    // fault naming its line, when the file cannot be read, holds a fault or a value outside a shown
    // option's list.
    bool LoadFrom(const QString& strPath, bool bGame, std::string* pError = nullptr);
    // Writes a user preset under the name and selects it. Editing (bNew false) writes the new file
    // before the current preset's file is deleted. Names that are empty or hold a separator or ".." are
    // refused (false, with a message).
    bool WritePreset(const QString& strName, const QString& strDescription, bool bNew,
                     std::string* pError = nullptr);
    // Deletes the current user preset's file and reloads the list; false when the current entry is not a
    // user preset.
    bool DeleteCurrentPreset();

    // --- Command line ---
    // Sets the mode, the file type of the output's exporter and, with an options path, that file's
    // options over the defaults. False, with a message per fault naming its line, when the options file
    // cannot be read, holds a line that is no entry, a key that no store holds, a value that cannot be
    // read as its option's type, or a number outside its option's range.
    bool PrepareForCommandLine(bool bGame, const QString& strOutput, const QString& strOptions,
                               std::string* pError = nullptr);

    // Rewrites the stored group "ExportMeshDialogCombined": panel, mode, preset, file type and options,
    // which the next dialog starts from.
    void SaveDialogState();

    // --- Usage data ---
    void GetAnalyticsData(std::map<std::string, std::string>& mapData);

    // --- Rows, reactions, warnings ---
    void PauseGUI();
    void ResumeGUI();
    bool AreReactionsConnected() const { return m_bConnected; }
    CScrollableToolboxItem* MakeControl(const std::string& strName, OrlProperty* pProperty, bool bRadio,
                                        bool bLabelOnly = false);
    void UpdateWarning();

    bool IsGameMode() const;
    const std::set<EP>& GetShown() const { return m_setShown; }
    OrlProperty* Prop(EP eMember) const;
    // The vertex colour popup; null before the first press of its button.
    CVertexColorPacking* GetVertexColorPopup() const { return m_pVertexColorPacking; }
    // The output file chosen on acceptance (or given on the command line).
    const QString& GetFilename() const { return m_strFilename; }
    // How acceptance asks for the output file (caption, the file type's filter entry, the suggested
    // name; an empty answer is a cancel). Without one it asks the application's save dialog.
    using TAskFilename =
        std::function<std::string(const std::string&, const std::string&, const std::string&)>;
    void SetFilenameAsker(TAskFilename fnAsk) { m_fnAskFilename = std::move(fnAsk); }
    // A document's name for exported files: its file name without folder and extension, the window's
    // name for a document that was never saved.
    static std::string DocumentBaseName(const std::string& strDocumentPath, const std::string& strWindowName);
    // The caller's stored adjustments of the active model. Until a recompute of the atlas pane has applied
    // them they are what GetAtlasAdjustments answers; afterwards the preview's are.
    // The path, with "." and the extension appended unless its file name ends with them (in any case):
    // the export finds its exporter by the output's extension.
    static QString WithExtension(const QString& strPath, const QString& strExtension);
    void SetAtlasAdjustments(const std::map<std::string, SAtlasTransform>& mapAdjustments);
    void GetAtlasAdjustments(std::map<std::string, SAtlasTransform>& mapAdjustments) const;
    // The wait between the first of a burst of atlas-shaping changes and the recompute (500 ms).
    void SetAtlasRecomputeDelay(int nMilliseconds) { m_nAtlasDelay = nMilliseconds; }
    int GetAtlasRecomputeCount() const { return m_nAtlasRecomputes; }
    // The geometry the preview shows; null before the first recompute.
    const CTreeGeometry* GetAtlasGeometry() const { return m_pAtlasGeometry.get(); }

public slots:
    void GameVFX();
    void FiletypeChange(int nIndex);
    void ShowOptions(bool bAdjustPosition = true);
    void ShowAtlas();
    void RefillProperties();
    void VertexColorChanged(int nIndex);
    void UpdateTimer();
    void PresetChosen(int nIndex);
    void PresetMenu();
    void AdjustPosition(bool bCenterX, bool bCenterY);
    void OnAccept();
    void FillTexturePacking(std::string strNew = std::string());
    void SavePreset();
    void AtlasNeedsRecompute();
    void RecomputeAtlas();
    void AtlasNameChanged(int nIndex);
    void AtlasToolChanged();
    void AtlasToolButton(bool bChecked);

protected:
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void CreateOptionProperties();
    // The popup's four lists take the channel choices.
    void SetPopupChoices();
    void SetMode(bool bGame);
    void ConnectReactions(bool bConnect);
    // The current file-type entry's extension and name.
    QString CurrentExtension() const;
    QString CurrentFiletypeName() const;
    // Whether the store's values of the shown options (with bEveryOption the numbers of every option)
    // are numbers in their ranges and entries of their lists; the first fault in strError, with the key's
    // line when mapLines knows it.
    bool CheckStore(const QSettings& cStore, std::string& strError, bool bEveryOption = false,
                    const std::map<std::string, unsigned>& mapLines = {});
    void ReportError(const std::string& strError, std::string* pError) const;
    // Removes adjustments holding a value that is no finite number, with one console line naming them.
    static void DropUnusableAdjustments(std::map<std::string, SAtlasTransform>& mapAdjustments);
    // Reports every fault on the console; pError gets them all, one a line.
    void ReportFaults(const std::vector<std::string>& vFaults, std::string* pError) const;

    Ui_CCombinedExportDialog* m_pUi = nullptr;
    std::vector<CTreeModel*> m_vModels;
    std::map<std::string, CScrollableToolboxItem*> m_mapControls;
    std::set<EP> m_setShown;
    CNewPresetDialog* m_pNewPresetDialog = nullptr;
    // Made on the first choice of "New texture packing..."; its rows and name stay for the next.
    std::unique_ptr<CTexturePackingDialog> m_pTexturePackingDialog;
    // The vertex colour popup, a child made on the first press of the vertex colour button.
    CVertexColorPacking* m_pVertexColorPacking = nullptr;
    int m_nLastTexturePacking = -1;
    bool m_bIgnoreButtonPress = false;
    bool m_bConnected = false;
    QTimer* m_pAtlasTimer = nullptr;
    int m_nAtlasDelay = 500;
    int m_nAtlasRecomputes = 0;
    // The preview's geometries: one per model for a combined atlas, and the one it shows.
    std::vector<std::unique_ptr<CTreeGeometry>> m_vAtlasGeometries;
    std::unique_ptr<CTreeGeometry> m_pAtlasGeometry;
    std::map<std::string, SAtlasTransform> m_mapAtlasAdjustments;
    int m_aVertexColor[4] = {2, 3, 4, 5};
    QString m_strFilename;
    TAskFilename m_fnAskFilename;
    int m_nPauseCount = 1;
};
