/*
 * Runs the mesh export dialog: it turns the export options into property rows, keeps them in step
 * with mode, file type and preset, and ends with a chosen output filename. A mode change refills
 * the file types, a file type change decides which options are shown, and a short timer then
 * rebuilds the rows. Calculate evaluates option edits and updates dependent options, warnings and
 * the atlas timer. Changes the dialog makes itself are bracketed by PauseGUI and ResumeGUI, so
 * that they do not count as the user's. The atlas preview borrows geometry the dialog owns and
 * must be emptied before that geometry is deleted.
 */
#include "ui/export/CCombinedExportDialog.h"

#include "ui/export/CCombinedExportDialogFields.h"
#include "ui/export/CCombinedExportDialogUi.h"
#include "ui/export/CTexturePackingDialog.h"
#include "ui/export/CVertexColorPacking.h"
#include "ui/properties/CStiButton.h"
#include "ui/properties/CStiCheckbox.h"
#include "ui/properties/CStiMultiGroup.h"
#include "ui/properties/CStiNumber.h"
#include "ui/properties/CStiRadio.h"
#include "ui/properties/CStiString.h"
#include "ui/widgets/CNewPresetDialog.h"
#include "ui/widgets/CSVGIconEngine.h"

#include "export/core/CExportManager.h"
#include "export/core/CTreeGeometryExporter.h"
#include "framework/CAppPreferences.h"
#include "framework/OrlProperty.h"
#include "framework/OrlSysApp.h"
#include "geometry/CTreeGeometry.h"
#include "model/document/CTreeDocument.h"
#include "model/services/AppServices.h"
#include "model/tree/CTreeModel.h"
#include "scene/CFan.h"

#include <QCoreApplication>
#include <QCursor>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QIcon>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QSettings>
#include <QSignalBlocker>
#include <QStandardPaths>
#include <QTimer>

#include <cmath>

using dvmodel::App;

namespace
{
const char* const c_pGroup = "ExportMeshDialogCombined";

// The dialog's icons. A plain themed icon stands in until the SVG icon engine is available.
QIcon SvgIcon(const QString& strName, const QColor& cTint)
{
    // The icon owns its engine.
    return QIcon(new CSVGIconEngine(strName, cTint));
}

// Factor for the pixel sizes written as constants in this dialog; without an application object
// they are used unscaled.
float DisplayScaling()
{
    return App() != nullptr ? App()->GetDisplayScaling(false) : 1.0f;
}

QString ExeFolder()
{
    return App() != nullptr ? QString::fromStdString(App()->GetExePath())
                            : QCoreApplication::applicationDirPath();
}

// Only the last suffix is cut, so "Standard.v2.xml" is listed as "Standard.v2". A folder that does
// not exist gives an empty list, not an error.
QStringList XmlBaseNames(const QString& strFolder)
{
    QStringList vNames;
    const QFileInfoList vFiles = QDir(strFolder).entryInfoList({QStringLiteral("*.xml")}, QDir::Files);
    for (const QFileInfo& cFile : vFiles)
        vNames.push_back(cFile.completeBaseName());
    return vNames;
}

void SetNames(OrlProperty* pProperty, const QStringList& vNames, const std::vector<int>& vValues = {})
{
    std::vector<std::string> vTexts;
    for (const QString& strName : vNames)
        vTexts.push_back(strName.toStdString());
    pProperty->SetEnumerationNames(vTexts, vValues);
}
} // namespace

// The order matters here: the form comes first, then the option properties, then the mode and file
// type that decide which options are shown, and only then the stored preset or options, which
// would otherwise be written before their properties and lists exist.
CCombinedExportDialog::CCombinedExportDialog(QWidget* parent, const std::vector<CTreeModel*>& vModels)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                          Qt::WindowCloseButtonHint),
      m_vModels(vModels)
{
    m_pUi = new Ui_CCombinedExportDialog();
    m_pUi->setupUi(this);
    m_pUi->m_pShowAtlas->setChecked(false);
    m_pUi->m_pAtlas->hide();
    resize(400, 0);

    m_pUi->m_pToolbox->m_bNameInteraction = false;
    m_pUi->m_pToolbox->m_bShowMenuButtons = false;
    m_pUi->m_pToolbox->m_iNamePadding = 20;
    m_pUi->m_pToolbox->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    m_pUi->m_pToolbox->SetSlamming(false);

    const QColor cWhite(Qt::white);
    m_pUi->m_pGame->setIcon(SvgIcon("game-controller", cWhite));
    m_pUi->m_pVFX->setIcon(SvgIcon("film-slate", cWhite));
    m_pUi->m_pSavePreset->setIcon(SvgIcon("dots-three-vertical", cWhite));
    m_pUi->m_pTranslate->setIcon(SvgIcon("arrows-out-cardinal", cWhite));
    m_pUi->m_pRotate->setIcon(SvgIcon("arrows-clockwise", cWhite));
    m_pUi->m_pScaleUniform->setIcon(SvgIcon("frame-corners-square", cWhite));
    m_pUi->m_pScale->setIcon(SvgIcon("frame-corners-tall", cWhite));
    m_pUi->m_pReset->setIcon(SvgIcon("clock-counter-clockwise", cWhite));
    m_pUi->m_pWarningIcon->setIcon(SvgIcon("warning-fill", QColor("#da9747")));

    // GameVFX, UpdateWarning and Calculate all reach options through Prop, so the properties have
    // to exist before any of them runs.
    CreateOptionProperties();

    QSettings cSettings;
    cSettings.beginGroup(c_pGroup);
    if (cSettings.value("OptionsExpanded", false).toBool())
        m_pUi->m_pShowOptions->setChecked(true);
    ShowOptions(true);
    SetMode(cSettings.value("Game", false).toBool());
    GameVFX();
    InvokeCalculate();

    // Three cases. A stored preset name is selected again and applied. An empty stored name means
    // the last export ran without a preset, so the options saved beside it are loaded and no
    // preset is selected. No key at all means nothing was saved yet, and PresetChosen runs with an
    // empty text. PresetChosen is called directly, so it does not depend on the combo box sending
    // a change signal.
    if (cSettings.contains("Preset"))
    {
        const QString strPreset = cSettings.value("Preset").toString();
        if (!strPreset.isEmpty())
        {
            m_pUi->m_pPreset->setCurrentText(strPreset);
            PresetChosen(0);
        }
        else
        {
            LoadFrom(cSettings, false, true);
            m_pUi->m_pPreset->setCurrentIndex(-1);
        }
    }
    else
    {
        m_pUi->m_pPreset->setCurrentText(QString());
        PresetChosen(0);
    }
    cSettings.endGroup();

    // With no popup made yet, this only turns the current channel choices into the text on the
    // vertex colour button.
    VertexColorChanged(0);
    InvokeCalculate();

    if (QPushButton* pOk = m_pUi->m_pButtonBox->button(QDialogButtonBox::Ok))
    {
        pOk->setText(tr("Export"));
        pOk->setDefault(true);
    }
    if (m_pUi->m_pButtonBox->layout() != nullptr)
        m_pUi->m_pButtonBox->layout()->setContentsMargins(20, 10, 20, 0);

    connect(m_pUi->m_pButtonBox, &QDialogButtonBox::accepted, this, &CCombinedExportDialog::OnAccept);
    connect(m_pUi->m_pButtonBox, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(m_pUi->m_pShowOptions, &QPushButton::clicked, this, [this]() { ShowOptions(); });
    connect(m_pUi->m_pShowAtlas, &QPushButton::clicked, this, &CCombinedExportDialog::ShowAtlas);
    connect(m_pUi->m_pReset, &QToolButton::clicked, m_pUi->m_pAtlasPreview,
            &CAtlasPreview::ResetAtlasAdjustments);
    connect(m_pUi->m_pAtlasPreview, &CAtlasPreview::ToolChanged, this,
            &CCombinedExportDialog::AtlasToolChanged);
    for (QToolButton* pTool :
         {m_pUi->m_pTranslate, m_pUi->m_pRotate, m_pUi->m_pScaleUniform, m_pUi->m_pScale})
        connect(pTool, &QToolButton::toggled, this, &CCombinedExportDialog::AtlasToolButton);
    connect(m_pUi->m_pAtlasChoice, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            &CCombinedExportDialog::AtlasNameChanged);

    AdjustPosition(true, true);
    ResumeGUI();
    // Checks the tool button that matches the preview's current tool. The toggled connections
    // already exist, so the same tool is handed back to the preview once.
    AtlasToolChanged();
    UpdateWarning();
}

// m_mapControls holds plain pointers to toolbox items, so it is emptied together with the toolbox.
// The toolbox is reached through m_pUi, which is why the form object is deleted last.
CCombinedExportDialog::~CCombinedExportDialog()
{
    m_setShown.clear();
    m_mapControls.clear();
    m_pUi->m_pToolbox->Clear();
    delete m_pUi;
}

void CCombinedExportDialog::CreateOptionProperties()
{
    // One property is made per option, in enum order, because Prop uses the enum value as the
    // property index. A property created in between would shift every option after it.
    for (int i = 0; i < c_nOptionCount; ++i)
    {
        const SExportOptions::SPropertyInfo sInfo = SExportOptions::GetPropertyInfo(static_cast<EP>(i));
        CreateProperty(sInfo.m_pName, sInfo.m_eType, true);
    }
    for (int i = 0; i < c_nOptionCount; ++i)
    {
        const EP eMember = static_cast<EP>(i);
        // Options without fixed texts are skipped here; those whose choices depend on folders or
        // on numbers get their lists below.
        const int nTexts = SExportOptions::GetEnumTextCount(eMember);
        if (nTexts == 0)
            continue;
        QStringList vNames;
        for (int j = 0; j < nTexts; ++j)
            vNames.push_back(QString::fromLatin1(SExportOptions::GetEnumText(eMember, j)));
        SetNames(Prop(eMember), vNames);
    }
    QStringList vFormats = {"BMP", "DDS", "EXR", "JPEG", "PNG", "TGA", "TIFF"};
    if (QFileInfo::exists(QStringLiteral("%SCE_PROSPERO_SDK_DIR%/host_tools/bin/image2gnf.exe")))
        vFormats.push_back(QStringLiteral("GNF"));
    SetNames(Prop(EP::TextureSaveFormat), vFormats);
    // The second list makes the stored value the resolution itself: choosing "2048" stores 2048,
    // not its position 3. The two lists must keep the same length and order, and "Original" is
    // stored as a number above every listed size.
    SetNames(Prop(EP::TextureMaxResolution), {"Original", "8192", "4096", "2048", "1024", "512", "256"},
             {99999999, 8192, 4096, 2048, 1024, 512, 256});
    for (EP eMember : {EP::TextureAtlasResolution, EP::TextureBillboardResolution})
        SetNames(Prop(eMember), {"8192", "4096", "2048", "1024", "512", "256"},
                 {8192, 4096, 2048, 1024, 512, 256});
    // Builds the choices 3 to 16, each stored as its own number, so the first entry yields 3 and
    // not 0.
    QStringList vCounts;
    std::vector<int> vCountValues;
    for (int n = 3; n <= 16; ++n)
    {
        vCounts.push_back(QString::number(n));
        vCountValues.push_back(n);
    }
    SetNames(Prop(EP::BillboardCount), vCounts, vCountValues);
    const QStringList vPackings = XmlBaseNames(ExeFolder() + "/../vertex_packing");
    SetNames(Prop(EP::SDKVertexPacking), vPackings);
    SetNames(Prop(EP::SDKBillboardVertexPacking), vPackings);
    FillTexturePacking();
    Prop(EP::BillboardTopDownHeight)->SetClamp(0.0f, 1.0f);
    Prop(EP::AnimationWindStrength)->SetClamp(0.0f, 1.0f);
    // Every option starts at its default, so that a shown option that no store names exports as the
    // defaults say (a new property alone would read false or 0).
    SExportOptions sDefaults;
    MakeDefaults(sDefaults, false);
    for (int i = 0; i < c_nOptionCount; ++i)
        PushField(Prop(static_cast<EP>(i)), sDefaults, i, IsPropertyButton(Prop(static_cast<EP>(i))));
}

// The enum value doubles as the property index. This holds as long as CreateOptionProperties adds
// the options first and in enum order.
OrlProperty* CCombinedExportDialog::Prop(EP eMember) const
{
    return GetProperty(static_cast<unsigned int>(eMember));
}

bool CCombinedExportDialog::IsGameMode() const
{
    return m_pUi->m_pGame->isChecked();
}

// Marks the one option that is shown as a push button although it holds a text. MakeControl picks
// the row type by it, and the calls to PushField pass it along.
bool CCombinedExportDialog::IsPropertyButton(OrlProperty* pProperty) const
{
    return pProperty != nullptr && pProperty == Prop(EP::VertexColor);
}

// setChecked emits no clicked signal, and GameVFX is connected to clicked, so this only sets the
// buttons. A caller that wants the file types and rows to follow has to call GameVFX itself, as
// the constructor does.
void CCombinedExportDialog::SetMode(bool bGame)
{
    PauseGUI();
    // The buttons are exclusive: checking one unchecks the other.
    (bGame ? m_pUi->m_pGame : m_pUi->m_pVFX)->setChecked(true);
    ResumeGUI();
}

// --- Reactions ---

void CCombinedExportDialog::ConnectReactions(bool bConnect)
{
    // Connecting twice would run each handler twice per change, so a request for the state already
    // in force is ignored.
    if (bConnect == m_bConnected)
        return;
    m_bConnected = bConnect;
    if (!bConnect)
    {
        // With null for signal and slot, this drops everything connected from the widget to the
        // dialog. A further connection from one of these five widgets has to be made in this
        // method too, or it is lost at the first pause.
        disconnect(m_pUi->m_pGame, nullptr, this, nullptr);
        disconnect(m_pUi->m_pVFX, nullptr, this, nullptr);
        disconnect(m_pUi->m_pFileType, nullptr, this, nullptr);
        disconnect(m_pUi->m_pSavePreset, nullptr, this, nullptr);
        disconnect(m_pUi->m_pPreset, nullptr, this, nullptr);
        return;
    }
    connect(m_pUi->m_pGame, &QPushButton::clicked, this, &CCombinedExportDialog::GameVFX);
    connect(m_pUi->m_pVFX, &QPushButton::clicked, this, &CCombinedExportDialog::GameVFX);
    connect(m_pUi->m_pFileType, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            &CCombinedExportDialog::FiletypeChange);
    connect(m_pUi->m_pSavePreset, &QPushButton::clicked, this, &CCombinedExportDialog::PresetMenu);
    connect(m_pUi->m_pPreset, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            &CCombinedExportDialog::PresetChosen);
}

// Pauses nest by counting. An outer pause takes the count from 0 to 1 and disconnects, an inner
// pair goes to 2 and back to 1 without touching the connections, and the last resume reaches 0 and
// reconnects. Calculate and FiletypeChange also read the count: zero means a change is treated as
// the user's own and turns the preset into a custom one.
void CCombinedExportDialog::PauseGUI()
{
    if (m_nPauseCount == 0)
        ConnectReactions(false);
    ++m_nPauseCount;
}

void CCombinedExportDialog::ResumeGUI()
{
    // A resume without a matching pause is ignored, which keeps the count from going negative and
    // a later pause from being missed.
    if (m_nPauseCount <= 0)
        return;
    if (--m_nPauseCount == 0)
        ConnectReactions(true);
}

// --- Mode and file type ---

QString CCombinedExportDialog::CurrentExtension() const
{
    // Takes the text between "(*." and the last character. For "FBX (*.fbx)" the marker is at 4
    // and the size is 11, so mid(7, 3) gives "fbx". An entry without the marker, or one that ends
    // right after it, gives an empty string.
    const QString strEntry = m_pUi->m_pFileType->currentText();
    const int nAt = strEntry.indexOf(QStringLiteral("(*."));
    if (nAt < 0 || strEntry.size() < nAt + 4)
        return QString();
    return strEntry.mid(nAt + 3, strEntry.size() - 1 - (nAt + 3));
}

QString CCombinedExportDialog::CurrentFiletypeName() const
{
    const QString strEntry = m_pUi->m_pFileType->currentText();
    const int nAt = strEntry.indexOf(QStringLiteral("(*."));
    // Cuts one character before the marker as well, the space: "FBX (*.fbx)" gives "FBX".
    return nAt > 0 ? strEntry.left(nAt - 1) : QString();
}

// Rebuilds everything that depends on the mode. The rows are dropped first, since the display
// names and choices they show are about to change; FiletypeChange then schedules the new rows, and
// the presets are loaded once the file type is settled.
void CCombinedExportDialog::GameVFX()
{
    m_pUi->m_pToolbox->Clear();
    m_mapControls.clear();
    const bool bGame = IsGameMode();
    if (bGame)
    {
        m_pUi->m_pShowAtlas->show();
        // The part before the colon is the group the row is filed under, so this option moves
        // between the "Atlas" and "Textures" groups with the mode.
        Prop(EP::AtlasAllowSeparate)->SetDisplayName("Atlas:Allow separate atlases");
        SetNames(Prop(EP::IncludeVertexBlends), {"Exclude", "Include"});
    }
    else
    {
        m_pUi->m_pShowAtlas->setChecked(false);
        m_pUi->m_pShowAtlas->hide();
        // The button has just been unchecked, so ShowAtlas takes its closing branch, hides the
        // panel and narrows the dialog.
        if (m_pUi->m_pAtlas->isVisible())
            ShowAtlas();
        Prop(EP::AtlasAllowSeparate)->SetDisplayName("Textures:Allow separate atlases");
        SetNames(Prop(EP::IncludeVertexBlends), {"Exclude", "Include", "Separate"});
    }
    // Clearing and refilling the combo box changes its index several times. The pause keeps
    // FiletypeChange from running for each step, and it is called once by hand after the resume.
    PauseGUI();
    const QString strFilters = QString::fromStdString(CTreeGeometryExporter::GetExportFilenameFilters(bGame));
    m_pUi->m_pFileType->clear();
    m_pUi->m_pFileType->addItems(strFilters.split(QStringLiteral(";;"), Qt::SkipEmptyParts));
    m_pUi->m_pFileType->setCurrentIndex(0);
    ResumeGUI();
    FiletypeChange(0);
    QCoreApplication::processEvents();
    LoadPresets();
}

// Works out which options the chosen file type offers. The exporter names its own, the dialog adds
// those for its mode, and every option left out goes back to its default. The index is not used;
// the type is read from the combo box text.
void CCombinedExportDialog::FiletypeChange(int /*nIndex*/)
{
    m_pUi->m_pToolbox->Clear();
    m_mapControls.clear();
    const bool bGame = IsGameMode();
    // Exporters are looked up by filename, so a made-up name carries the extension: "fbx" becomes
    // "test.fbx".
    const std::string strTest = "test." + CurrentExtension().toStdString();
    CTreeGeometryExporter* pExporter = CTreeGeometryExporter::GetExporterForFilename(strTest, bGame);
    m_setShown.clear();
    // Without an exporter (an empty registry) only the dialog's own options are shown.
    if (pExporter != nullptr)
        pExporter->SetupCombinedDialog(m_setShown);
    m_setShown.insert(EP::ShowSummary);
    m_setShown.insert(EP::TextureSkipWriting);
    if (bGame)
    {
        m_setShown.insert(EP::GroupingLod);
        // The combined options only make sense for two or more models, so a single tree does not
        // offer them.
        if (m_vModels.size() >= 2)
        {
            m_setShown.insert(EP::CombinedExport);
            m_setShown.insert(EP::CombinedAtlasFilename);
            m_setShown.insert(EP::CombinedTreeFilenames);
        }
        m_setShown.erase(EP::GroupingOnlySelected);
    }
    else
    {
        m_setShown.insert(EP::Grouping);
        m_setShown.insert(EP::GroupingHierarchyLevel);
        // Erased first because an exporter may have asked for it; in this mode it is shown only
        // while the active model has a selection.
        m_setShown.erase(EP::GroupingOnlySelected);
        if (App() != nullptr && App()->HasActiveModelSelection())
            m_setShown.insert(EP::GroupingOnlySelected);
    }

    // A hidden option would otherwise keep the value set under the previous file type and take it
    // into the export, with no row on which the user could see it.
    SExportOptions sDefaults;
    MakeDefaults(sDefaults, bGame);
    for (int i = 0; i < c_nOptionCount; ++i)
    {
        const EP eMember = static_cast<EP>(i);
        if (m_setShown.count(eMember) == 0)
            PushField(Prop(eMember), sDefaults, i, IsPropertyButton(Prop(eMember)));
    }
    // Only a change of type outside a pause counts as the user leaving the preset.
    if (m_nPauseCount == 0)
        MakeCustomPreset();
    UpdateWarning();
    // The rows are built after the current event has been handled. RefillProperties reads
    // m_setShown when the timer fires, so several quick changes all end with the rows of the
    // latest type.
    QTimer::singleShot(10, this, &CCombinedExportDialog::RefillProperties);
}

// --- Recalculation ---

void CCombinedExportDialog::Calculate()
{
    // During a pause the options are being written by the dialog, so they neither mark the preset
    // as custom nor start an atlas recompute. The dependent states further down are still brought
    // up to date.
    if (m_nPauseCount == 0)
    {
        bool bCustom = false;
        bool bAtlas = false;
        for (int i = 0; i < c_nOptionCount; ++i)
        {
            if (!Prop(static_cast<EP>(i))->HasChanged())
                continue;
            if (!bCustom)
            {
                bCustom = true;
                MakeCustomPreset();
            }
            // These are raw positions in the option enum: the options whose change calls for a new
            // atlas layout. Inserting or reordering enum members shifts them, so the list has to
            // be adjusted along with the enum.
            static const std::set<int> c_setAtlas = {0, 5, 12, 28, 31, 32, 33, 34, 35};
            if (!bAtlas && c_setAtlas.count(i) != 0)
            {
                bAtlas = true;
                AtlasNeedsRecompute();
            }
        }
    }
    // Checked outside the pause test, because the warnings must also follow these options when
    // they are written during a pause.
    if (Prop(EP::CombinedExport)->HasChanged() || Prop(EP::AnimationWind)->HasChanged() ||
        Prop(EP::AnimationGrowth)->HasChanged())
        UpdateWarning();

    // Leaf references rule out both animations. The local flags combine that rule with the user's
    // choice, so with leaf references on, the frame rate and cache options are locked even though
    // wind may still be ticked.
    const bool bLeaf = static_cast<bool>(*Prop(EP::IncludeLeafReferences));
    const bool bWind = !bLeaf && static_cast<bool>(*Prop(EP::AnimationWind));
    const bool bGrowth = !bLeaf && static_cast<bool>(*Prop(EP::AnimationGrowth));
    const int nFrom = Prop(EP::AnimationWindStrengthFrom)->GetAsInt();
    Prop(EP::GroupingHierarchyLevel)->SetGuiEditable(Prop(EP::Grouping)->GetAsInt() == 0);
    Prop(EP::AnimationWind)->SetGuiEditable(!bLeaf);
    Prop(EP::AnimationGrowth)->SetGuiEditable(!bLeaf);
    for (EP eMember : {EP::AnimationWindLoop, EP::AnimationWindGusting, EP::AnimationWindStrengthFrom})
        Prop(eMember)->SetGuiEditable(bWind);
    // The strength can be typed only with source 1. With source 0 it is overwritten below from the
    // model, so an entry would not last.
    Prop(EP::AnimationWindStrength)->SetGuiEditable(bWind && nFrom == 1);
    for (EP eMember : {EP::AnimationFPS, EP::CacheVelocities, EP::AnimationTotalFrames,
                       EP::FBXCacheCompatible, EP::FBXCacheFilePerFrame, EP::FBXCacheFormat})
        Prop(eMember)->SetGuiEditable(bWind || bGrowth);
    Prop(EP::AnimationLength)->SetGuiEditable(bWind && !bGrowth && nFrom != 2);
    Prop(EP::FBXBonesSmooth)->SetGuiEditable(static_cast<bool>(*Prop(EP::IncludeBones)));

    // Written on each run, so the shown strength follows the model. Only the first model is asked,
    // even when several are exported.
    if (nFrom == 0 && !m_vModels.empty() && m_vModels[0] != nullptr)
    {
        bool bFromTimeline = false;
        Prop(EP::AnimationWindStrength)->SetAsDouble(m_vModels[0]->GetWindStrength(bFromTimeline));
    }

    const float fManHeight = App() != nullptr ? App()->GetManHeight() : 6.0f;
    Prop(EP::TransformSceneUnit)
        ->SetAsString(CAppPreferences::HeightToString(CAppPreferences::HeightFtoE(fManHeight)));

    // Both values are read through their clamps.
    const double dFrames =
        std::ceil(static_cast<double>(static_cast<float>(Prop(EP::AnimationFPS)->GetAsDouble()) *
                                      static_cast<float>(Prop(EP::AnimationLength)->GetAsDouble())));
    // A length of 2.5 at 25 frames per second gives 62.5, which ceil has raised to 63. The limit
    // lies below the largest int (2147483647), since casting a larger double is undefined; such a
    // product, or one that is not finite, shows as 0.
    const int nFrames = std::isfinite(dFrames) && std::fabs(dFrames) < 2.0e9 ? static_cast<int>(dFrames) : 0;
    Prop(EP::AnimationTotalFrames)->SetAsString(std::to_string(nFrames));

    // "New texture packing..." makes a packer in its own modal dialog, which only a user can answer;
    // without one, or when nothing was made, the choice returns to the previous entry.
    OrlProperty* pPacking = Prop(EP::TexturePacking);
    if (pPacking->HasChanged() && pPacking->GetAsInt() == c_nNewTexturePacking)
    {
        std::string strMade;
        if (App() != nullptr && !App()->IsGuiSuppressed() && m_nPauseCount == 0)
        {
            if (m_pTexturePackingDialog == nullptr)
                m_pTexturePackingDialog = std::make_unique<CTexturePackingDialog>();
            if (m_pTexturePackingDialog->exec() == QDialog::Accepted)
                strMade = m_pTexturePackingDialog->MakePacker();
        }
        // The refill also selects the packer just made, since its name is passed in.
        if (!strMade.empty())
            FillTexturePacking(strMade);
        else
            pPacking->SetAsInt(m_nLastTexturePacking);
    }
    // Remembers the settled choice. By this point the "new" entry has been replaced by a real
    // packer or by the previous one, so the next cancelled attempt has something to return to.
    m_nLastTexturePacking = pPacking->GetAsInt();

    // Delayed so that the rows are refreshed after this calculation has returned, not from within
    // it.
    QTimer::singleShot(10, this, &CCombinedExportDialog::UpdateTimer);
}

void CCombinedExportDialog::UpdateTimer()
{
    m_pUi->m_pToolbox->UpdateAllControls();
}

void CCombinedExportDialog::AtlasNeedsRecompute()
{
    // A request made while the panel is closed can be dropped, because ShowAtlas asks again when
    // the panel is opened.
    if (!m_pUi->m_pShowAtlas->isChecked() || !IsGameMode())
        return;
    if (m_pAtlasTimer == nullptr)
    {
        m_pAtlasTimer = new QTimer(this);
        m_pAtlasTimer->setObjectName(QStringLiteral("m_pAtlasTimer"));
        m_pAtlasTimer->setSingleShot(true);
        connect(m_pAtlasTimer, &QTimer::timeout, this, &CCombinedExportDialog::RecomputeAtlas);
    }
    // A burst of changes gives one recompute, counted from the first of them.
    if (!m_pAtlasTimer->isActive())
        m_pAtlasTimer->start(m_nAtlasDelay);
}

// Packs the atlas anew from the current options and gives the result to the preview. The steps
// depend on each other: read the adjustments, empty the preview, delete the old geometry, gather
// and unwrap the new one, then hand it over.
void CCombinedExportDialog::RecomputeAtlas()
{
    if (m_vModels.empty() || m_vModels.front() == nullptr)
        return;
    ++m_nAtlasRecomputes;
    SExportOptions sOptions;
    SaveTo(sOptions);
    // The adjustments to pack with: the stored ones until they were applied once, then the preview's,
    // so that an option change keeps what the user moved by hand.
    std::map<std::string, SAtlasTransform> mapAdjustments;
    // Has to come before the preview is emptied below, because after the first recompute the
    // preview is where the adjustments are kept.
    GetAtlasAdjustments(mapAdjustments);
    DropUnusableAdjustments(mapAdjustments);

    // The preview lets go of the old geometry before it is deleted: the wait cursor and the gathering may
    // let it paint.
    CAtlasPreview* pPreview = m_pUi->m_pAtlasPreview;
    pPreview->m_mapGroups.clear();
    pPreview->m_mapLayouts.clear();
    pPreview->m_pGeometry = nullptr;
    pPreview->m_pModel = nullptr;
    m_vAtlasGeometries.clear();
    m_pAtlasGeometry.reset();

    CTreeModel* pFirst = m_vModels.front();
    // Used for the single or combined geometry and for each model of a combined export, so that
    // all are laid out with the same settings. The three fields set at the end must follow the
    // copy of the export manager's settings, which would overwrite them.
    auto MakeGeometry = [&sOptions](CTreeModel* pModel)
    {
        auto pGeometry = std::make_unique<CTreeGeometry>(
            pModel, sOptions, pModel->GetAssets(),
            static_cast<Dravolith::EWindMode>(pModel->m_cWindStateMgr.GetMode()));
        SUnwrapSettings& sSettings = pGeometry->m_sUnwrapSettings;
        if (const SUnwrapSettings* pSettings = CExportManager::Get()->GetUnwrapSettings())
            sSettings = *pSettings;
        // A game export lays its atlas out by material at the export's atlas size.
        sSettings.m_bAtlas = true;
        sSettings.m_nControlBy = SUnwrapSettings::CONTROL_BY_MATERIAL;
        sSettings.m_nSize = sOptions.TextureAtlasResolution;
        return pGeometry;
    };
    std::unique_ptr<CTreeGeometry> pGeometry = MakeGeometry(pFirst);

    // The packing reads where the geometry lies, which the ambient occlusion does not shape: the models
    // keep the occlusion they hold rather than render it again for every recompute.
    constexpr CTreeModel::EGatherOcclusion c_eOcclusion = CTreeModel::EGatherOcclusion::KEPT;
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    // Billboard-only exports and exports without an atlas have nothing to pack. The new geometry
    // is then handed to the preview without any gathered data.
    if (sOptions.GroupingLod != SExportOptions::GROUPING_LOD_BILLBOARD_ONLY &&
        sOptions.AtlasInclude != SExportOptions::ATLAS_INCLUDE_NOTHING)
    {
        std::string strError;
        bool bUnwrapped = false;
        if (m_vModels.size() >= 2 && sOptions.CombinedExport)
        {
            std::vector<CTreeGeometry*> vGeometries;
            for (CTreeModel* pModel : m_vModels)
            {
                if (pModel == nullptr)
                    continue;
                // The member vector owns the geometries, while vGeometries lends plain pointers to
                // CombineModels and Unwrap. Since the vector holds unique_ptrs, those addresses
                // stay valid when it grows.
                m_vAtlasGeometries.push_back(MakeGeometry(pModel));
                pModel->GatherExportData(*m_vAtlasGeometries.back(), c_eOcclusion);
                vGeometries.push_back(m_vAtlasGeometries.back().get());
            }
            CExportManager::Get()->CombineModels(pGeometry.get(), vGeometries, sOptions);
            // The shared set's records keep their models' textures.
            pGeometry->m_bMaterialsCarryTextures = true;
            bUnwrapped =
                pGeometry->Unwrap(std::string(), &vGeometries, false, true, &mapAdjustments, strError);
        }
        else
        {
            pFirst->GatherExportData(*pGeometry, c_eOcclusion);
            pGeometry->PreProcessMaterials(nullptr);
            bUnwrapped = pGeometry->Unwrap(std::string(), nullptr, false, true, &mapAdjustments, strError);
        }
        // A failed packing is only reported; the geometry still goes to the preview. The message
        // ends in a full stop when there is no error text, otherwise in a colon and the text.
        if (!bUnwrapped && App() != nullptr)
            App()->PrintToConsole("<dravolith error> The atlas preview could not be packed%s\n",
                                  strError.empty() ? "." : (": " + strError).c_str());
    }
    // Must be reached once for each override above, so an early return added in between would
    // leave the wait cursor on.
    QGuiApplication::restoreOverrideCursor();

    // The stored adjustments have been applied once; from here on the preview holds them.
    m_mapAtlasAdjustments.clear();
    // The dialog keeps ownership and the preview gets a plain pointer, which is why the next
    // recompute clears that pointer before resetting m_pAtlasGeometry.
    m_pAtlasGeometry = std::move(pGeometry);
    pPreview->m_mapGroups = m_pAtlasGeometry->m_mapChunkGroups;
    pPreview->m_pModel = pFirst;
    pPreview->m_pGeometry = m_pAtlasGeometry.get();
    pPreview->TakeLayoutsFromChunks();
    // Passes back the same map that was used for packing. The stored one is now empty, so
    // GetAtlasAdjustments reads from the preview from here on.
    pPreview->SetAtlasAdjustments(mapAdjustments);

    // Clearing the list and adding the first entry both change the index, so AtlasNameChanged runs
    // and the preview returns to the default atlas after each recompute. The set below sorts the
    // names and lists a shared name once; empty names are covered by "Default".
    m_pUi->m_pAtlasChoice->clear();
    m_pUi->m_pAtlasChoice->addItem(QStringLiteral("Default"));
    std::set<std::string> setNames;
    for (const auto& rName : m_pAtlasGeometry->m_mapAtlasNames)
        if (!rName.second.empty())
            setNames.insert(rName.second);
    for (const std::string& strName : setNames)
        m_pUi->m_pAtlasChoice->addItem(QString::fromStdString(strName));
    pPreview->update();
}

void CCombinedExportDialog::AtlasNameChanged(int /*nIndex*/)
{
    // The default atlas is known to the preview by an empty name, the others by the text in the
    // list.
    const QString strName = m_pUi->m_pAtlasChoice->currentText();
    m_pUi->m_pAtlasPreview->SetAtlas(strName == QStringLiteral("Default") ? std::string()
                                                                          : strName.toUtf8().toStdString());
}

void CCombinedExportDialog::AtlasToolChanged()
{
    // The array order has to match CAtlasPreview::ETool, here and in AtlasToolButton. Checking a
    // button calls AtlasToolButton, which sets the same tool on the preview; checking it again
    // emits nothing, so the exchange ends there.
    QToolButton* aButtons[] = {m_pUi->m_pTranslate, m_pUi->m_pRotate, m_pUi->m_pScaleUniform,
                               m_pUi->m_pScale};
    const int nTool = static_cast<int>(m_pUi->m_pAtlasPreview->GetCurrentTool());
    if (nTool >= 0 && nTool < 4)
        aButtons[nTool]->setChecked(true);
}

void CCombinedExportDialog::AtlasToolButton(bool bChecked)
{
    // Switching tools toggles two buttons, one off and one on. Only the one that goes on sets the
    // tool.
    if (!bChecked)
        return;
    QToolButton* aButtons[] = {m_pUi->m_pTranslate, m_pUi->m_pRotate, m_pUi->m_pScaleUniform,
                               m_pUi->m_pScale};
    for (int i = 0; i < 4; ++i)
        if (aButtons[i]->isChecked())
            m_pUi->m_pAtlasPreview->SetCurrentTool(static_cast<CAtlasPreview::ETool>(i));
}

// The map waits here until showEvent has asked the user and the first recompute has used it.
void CCombinedExportDialog::SetAtlasAdjustments(const std::map<std::string, SAtlasTransform>& mapAdjustments)
{
    m_mapAtlasAdjustments = mapAdjustments;
}

void CCombinedExportDialog::GetAtlasAdjustments(std::map<std::string, SAtlasTransform>& mapAdjustments) const
{
    if (!m_mapAtlasAdjustments.empty())
        mapAdjustments = m_mapAtlasAdjustments;
    else
        m_pUi->m_pAtlasPreview->GetAtlasAdjustments(mapAdjustments);
}

// A NaN or infinite value in any of the five fields removes the whole entry before it can reach
// the packing. The names are collected for one console message; without an application the entries
// are still removed, only silently.
void CCombinedExportDialog::DropUnusableAdjustments(std::map<std::string, SAtlasTransform>& mapAdjustments)
{
    std::vector<std::string> vDropped;
    for (auto it = mapAdjustments.begin(); it != mapAdjustments.end();)
    {
        const SAtlasTransform& s = it->second;
        const bool bFinite = std::isfinite(s.m_fTranslateX) && std::isfinite(s.m_fTranslateY) &&
                             std::isfinite(s.m_fScaleX) && std::isfinite(s.m_fScaleY) &&
                             std::isfinite(s.m_fRotate);
        if (bFinite)
        {
            ++it;
            continue;
        }
        vDropped.push_back(it->first);
        // erase returns the next valid iterator, so the loop must not advance again for a removed
        // entry.
        it = mapAdjustments.erase(it);
    }
    if (vDropped.empty() || App() == nullptr)
        return;
    std::string strNames;
    for (const std::string& strName : vDropped)
        strNames += (strNames.empty() ? "\"" : ", \"") + strName + "\"";
    App()->PrintToConsole("<dravolith warning> Atlas adjustments that are no numbers were ignored: %s.\n",
                          strNames.c_str());
}

// --- Panels and position ---

void CCombinedExportDialog::ShowOptions(bool bAdjustPosition)
{
    // Sets the smallest height that fits the open panels. At a scaling of 1.5 the tall layout
    // needs 748 * 1.5 = 1122 pixels and the collapsed one 334 (334.5 cut down), plus the height of
    // the preset description and of a visible warning.
    const bool bShown = m_pUi->m_pShowOptions->isChecked();
    m_pUi->m_pShowOptions->setIcon(SvgIcon(bShown ? "caret-down" : "caret-right", QColor(Qt::white)));
    m_pUi->m_pOptions->setVisible(bShown);
    const bool bTall = m_pUi->m_pShowAtlas->isChecked() || bShown;
    int nHeight = static_cast<int>((bTall ? 748.0f : 223.0f) * DisplayScaling());
    nHeight += m_pUi->m_pPresetDescription->height();
    if (m_pUi->m_pWarning->isVisible())
        nHeight += m_pUi->m_pWarning->height();
    setMinimumHeight(nHeight);
    // Asks for height 0 so that Qt stops at the minimum just set, which shrinks the dialog as far
    // as it can go.
    if (!bShown)
        resize(width(), 0);
    if (bAdjustPosition)
        AdjustPosition(false, !m_pUi->m_pShowAtlas->isChecked());
}

void CCombinedExportDialog::ShowAtlas()
{
    ShowOptions(true);
    // Measured before the resize, so that the option column keeps its width whether the atlas
    // panel opens or closes.
    const int nOptions = m_pUi->layoutWidget->width();
    if (m_pUi->m_pShowAtlas->isChecked())
    {
        m_pUi->m_pAtlas->show();
        // The atlas gets 500 scaled pixels, or the width of the option column if that is larger.
        // With unscaled pixels and a column of 400 the dialog becomes 900 wide; with a column of
        // 620 it becomes 1240.
        const int nAtlas = std::max(static_cast<int>(500.0f * DisplayScaling()), nOptions);
        resize(nOptions + nAtlas, height());
        updateGeometry();
        m_pUi->m_pSplitter->updateGeometry();
        m_pUi->m_pSplitter->setSizes({nOptions, nAtlas});
    }
    else
    {
        m_pUi->m_pAtlas->hide();
        m_pUi->m_pSplitter->updateGeometry();
        updateGeometry();
        // Lets the pending layout work run first, so that the hidden panel's minimum width no
        // longer stops the dialog from becoming narrower.
        QCoreApplication::processEvents();
        resize(nOptions, height());
    }
    AdjustPosition(true, false);
    AtlasNeedsRecompute();
}

// Moves the dialog inside the screen area less a margin of 20 pixels. With a right limit of 1899,
// a frame reaching from 1000 to 2099 is 200 too far and moves to 800. Centring on an axis replaces
// that correction. A hidden dialog is left where it is.
void CCombinedExportDialog::AdjustPosition(bool bCenterX, bool bCenterY)
{
    if (!isVisible())
        return;
    QScreen* pScreen = parentWidget() != nullptr ? parentWidget()->screen() : screen();
    if (pScreen == nullptr)
        return;
    const QRect cArea = pScreen->availableGeometry();
    const int nLeft = cArea.left() + 20, nRight = cArea.right() - 20;
    const int nTop = cArea.top() + 20, nBottom = cArea.bottom() - 20;
    const QRect cFrame = frameGeometry();
    QPoint cPos = cFrame.topLeft();
    cPos.rx() -= std::max(0, cFrame.right() - nRight);
    cPos.rx() += std::max(0, nLeft - cFrame.left());
    cPos.ry() += std::max(0, nTop - cFrame.top());
    cPos.ry() -= std::max(0, cFrame.bottom() - nBottom);
    if (bCenterX)
        cPos.setX(nLeft + (nRight - nLeft - cFrame.width()) / 2);
    if (bCenterY)
        cPos.setY(nTop + (nBottom - nTop - cFrame.height()) / 2);
    move(cPos);
}

void CCombinedExportDialog::showEvent(QShowEvent* event)
{
    // A non-empty map means adjustments were handed in and no recompute has used them yet. Yes
    // opens the atlas panel and so asks for a recompute with them; No discards them, and
    // GetAtlasAdjustments then falls back to the preview.
    if (!m_mapAtlasAdjustments.empty())
    {
        const QMessageBox::StandardButton eAnswer = QMessageBox::question(
            this, tr("Atlas Adjustments"),
            tr("Manual atlas adjustments were made on this tree previously.\n\nDo you wish to use these "
               "adjustments again?"),
            QMessageBox::Yes | QMessageBox::No);
        if (eAnswer == QMessageBox::Yes)
        {
            PauseGUI();
            m_pUi->m_pShowAtlas->setChecked(true);
            ResumeGUI();
            ShowAtlas();
        }
        else
        {
            m_mapAtlasAdjustments.clear();
        }
    }
    QDialog::showEvent(event);
}

void CCombinedExportDialog::resizeEvent(QResizeEvent* event)
{
    // ShowOptions may itself resize the dialog and so lead back here. That ends once the size no
    // longer changes, as Qt sends no event for an equal size. While the options are collapsed, a
    // height dragged larger snaps back to the minimum.
    QDialog::resizeEvent(event);
    ShowOptions(false);
}

// --- Warnings ---

void CCombinedExportDialog::UpdateWarning()
{
    // Indexed by the wind algorithm number, so the order must match the values that
    // GetWindAlgorithm returns.
    static const char* const c_apAlgorithms[] = {"Visual Effects", "Games", "Legacy UE4/Tolva", "Lumberyard"};
    QString strText;
    auto Append = [&strText](const QString& strMessage)
    {
        if (!strText.isEmpty())
            strText += QStringLiteral("\n\n");
        strText += strMessage;
    };
    // A missing model or fan counts as algorithm 0, the "Visual Effects" one.
    auto Algorithm = [](CTreeModel* pModel)
    { return pModel != nullptr && pModel->GetFan() != nullptr ? pModel->GetFan()->GetWindAlgorithm() : 0; };
    if (IsGameMode())
    {
        const std::string strTest = "test." + CurrentExtension().toStdString();
        CTreeGeometryExporter* pExporter = CTreeGeometryExporter::GetGameExporterForFilename(strTest);
        // Without an exporter the value is 4, which lies outside the name table, so the test below
        // skips the comparison and the table is not read past its end.
        const int nWanted = pExporter != nullptr ? pExporter->GetWantedWindAlgorithm() : 4;
        if (nWanted >= 0 && nWanted < 4 && !m_vModels.empty())
        {
            const bool bFirst = Algorithm(m_vModels[0]) == nWanted;
            bool bOthers = true;
            // The other models count only in a combined export. Otherwise the loop stops at once
            // and bOthers stays true, which leaves the first model to decide alone.
            for (size_t i = 1; i < m_vModels.size(); ++i)
            {
                if (!static_cast<bool>(*Prop(EP::CombinedExport)))
                    break;
                bOthers = bOthers && Algorithm(m_vModels[i]) == nWanted;
            }
            const QString strName = QString::fromLatin1(c_apAlgorithms[nWanted]);
            if (!bFirst)
                Append(
                    tr("This tree is not set to the '%1' wind algorithm expected by the '%2' file type. Wind "
                       "effects may not work correctly.")
                        .arg(strName, CurrentFiletypeName()));
            else if (!bOthers)
                Append(
                    tr("One or more trees are not set to the '%1' wind algorithm expected by the '%2' file "
                       "type. Wind effects may not work correctly.")
                        .arg(strName, CurrentFiletypeName()));
        }
    }
    else if (!m_vModels.empty())
    {
        OrlProperty* pWind = Prop(EP::AnimationWind);
        // Wind has to be offered, unlocked and switched on before its warning applies, since a
        // ticked but locked option does not export wind.
        if (Algorithm(m_vModels[0]) != 0 && m_setShown.count(EP::AnimationWind) != 0 &&
            pWind->IsGuiEditable() && static_cast<bool>(*pWind))
            Append(
                tr("This tree is not set to the 'Visual Effects' wind algorithm. Wind animation point caches "
                   "may not work correctly."));
        if (m_setShown.count(EP::AnimationGrowth) != 0 && static_cast<bool>(*Prop(EP::AnimationGrowth)))
        {
            for (CTreeModel* pModel : m_vModels)
            {
                if (pModel != nullptr && !pModel->GetTimelineData().m_bGrowth)
                {
                    Append(tr("Growth is being exported, but one or more trees is not set up for growth."));
                    break;
                }
            }
        }
    }
    if (strText.isEmpty())
    {
        m_pUi->m_pWarning->hide();
    }
    else
    {
        m_pUi->m_pWarning->show();
        // The label receives HTML, in which a plain line break would collapse into a space. The
        // text is inserted by the last arg call, so a percent sign in it is not taken for a
        // placeholder.
        strText.replace(QStringLiteral("\n"), QStringLiteral("<br/>"));
        m_pUi->m_pWarningText->setText(QStringLiteral("<p style=\"line-height:%1px;\">%2</p>")
                                           .arg(static_cast<int>(16.0f * DisplayScaling()))
                                           .arg(strText));
    }
    // The warning's height is part of the minimum height, so that is worked out again whenever the
    // warning appears or goes.
    ShowOptions(false);
}

// --- Vertex colours and texture packing ---

void CCombinedExportDialog::ButtonPressed(OrlProperty* pProperty)
{
    // The dialog's own write of the button text is reported as a press; that one is swallowed.
    if (!m_bIgnoreButtonPress && pProperty == Prop(EP::VertexColor))
    {
        // The popup is made at the first press and then kept, so its lists are connected only
        // once.
        if (m_pVertexColorPacking == nullptr)
        {
            m_pVertexColorPacking = new CVertexColorPacking(this);
            for (QComboBox* pList : {m_pVertexColorPacking->m_pRed, m_pVertexColorPacking->m_pGreen,
                                     m_pVertexColorPacking->m_pBlue, m_pVertexColorPacking->m_pAlpha})
                connect(pList, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
                        &CCombinedExportDialog::VertexColorChanged);
        }
        PauseGUI();
        SetPopupChoices();
        if (!m_pVertexColorPacking->isVisible())
            m_pVertexColorPacking->Edit(QCursor::pos());
        ResumeGUI();
    }
    // Cleared on each call, so the flag swallows a single press and the next real one gets
    // through.
    m_bIgnoreButtonPress = false;
}

void CCombinedExportDialog::SetPopupChoices()
{
    if (m_pVertexColorPacking == nullptr)
        return;
    QComboBox* apLists[] = {m_pVertexColorPacking->m_pRed, m_pVertexColorPacking->m_pGreen,
                            m_pVertexColorPacking->m_pBlue, m_pVertexColorPacking->m_pAlpha};
    // Setting the lists is no choice of the user's.
    for (int c = 0; c < 4; ++c)
    {
        const QSignalBlocker cBlock(apLists[c]);
        // The channels hold list positions 0 to 9, one for each name in VertexColorChanged. Values
        // outside that range are pulled to the nearest end.
        apLists[c]->setCurrentIndex(std::max(0, std::min(m_aVertexColor[c], 9)));
    }
}

void CCombinedExportDialog::VertexColorChanged(int /*nIndex*/)
{
    // A change in one list reads all four back. Until the popup exists, the stored choices are
    // used as they are.
    if (m_pVertexColorPacking != nullptr)
    {
        m_aVertexColor[0] = m_pVertexColorPacking->m_pRed->currentIndex();
        m_aVertexColor[1] = m_pVertexColorPacking->m_pGreen->currentIndex();
        m_aVertexColor[2] = m_pVertexColorPacking->m_pBlue->currentIndex();
        m_aVertexColor[3] = m_pVertexColorPacking->m_pAlpha->currentIndex();
    }
    static const char* const c_apNames[] = {"0", "1", "R", "G", "B", "Blend", "AO", "R*AO", "G*AO", "B*AO"};
    auto Name = [](int n) { return std::string(c_apNames[std::max(0, std::min(n, 9))]); };
    const int nR = m_aVertexColor[0], nG = m_aVertexColor[1], nB = m_aVertexColor[2];
    std::string strText;
    // Common colour triples get a short name and alpha is added after it: 2, 3, 4 with alpha 6
    // reads "RGB,AO". Anything else is spelled out, so 2, 2, 2 with alpha 1 reads "R,R,R,1".
    if (nR == 2 && nG == 3 && nB == 4)
        strText = "RGB,";
    else if (nR == 7 && nG == 8 && nB == 9)
        strText = "RGB*AO,";
    else if (nR == 6 && nG == 6 && nB == 6)
        strText = "AO,";
    else
        strText = Name(nR) + "," + Name(nG) + "," + Name(nB) + ",";
    strText += Name(m_aVertexColor[3]);
    // Has to be set before the write, because ButtonPressed would otherwise open the popup in
    // response to the dialog's own text.
    m_bIgnoreButtonPress = true;
    Prop(EP::VertexColor)->SetAsString(strText);
    m_pUi->m_pToolbox->UpdateAllControls();
}

// Lists the installed packers, then the user's, then a separator and the entry for making a new
// one. A name in strNew is looked up among the user's packers and selected; an empty one leaves
// the current choice alone.
void CCombinedExportDialog::FillTexturePacking(std::string strNew)
{
    QStringList vNames = XmlBaseNames(ExeFolder() + "/../texture_packing");
    const int nInstalled = vNames.size();
    const QString strData = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    const QStringList vUser = XmlBaseNames(strData + "/texture_packing");
    int nMatch = -1;
    for (int i = 0; i < vUser.size(); ++i)
        if (vUser[i].toStdString() == strNew && !strNew.empty())
            nMatch = nInstalled + i;
    vNames += vUser;
    std::vector<int> vValues;
    for (int i = 0; i < vNames.size(); ++i)
        vValues.push_back(i);
    vNames.push_back(QStringLiteral("-"));
    vValues.push_back(-1);
    vNames.push_back(QString::fromLatin1(c_pNewTexturePacking));
    vValues.push_back(c_nNewTexturePacking);
    SetNames(Prop(EP::TexturePacking), vNames, vValues);
    if (nMatch >= 0)
        Prop(EP::TexturePacking)->SetAsInt(nMatch);
}

// --- Rows ---

CScrollableToolboxItem* CCombinedExportDialog::MakeControl(const std::string& strName, OrlProperty* pProperty,
                                                           bool bRadio, bool bLabelOnly)
{
    // Finds or makes the row for a display name, along with the groups named before its colons.
    // "Textures:Allow separate atlases" first gets the group "Textures" and then a row labelled
    // "Allow separate atlases" inside it. Radio rows skip the lookup, because one option needs
    // several rows under the same name.
    if (!bRadio)
    {
        auto it = m_mapControls.find(strName);
        if (it != m_mapControls.end())
            return it->second;
    }
    CScrollableToolboxItem* pGroup = nullptr;
    std::string strShown = strName;
    const size_t nColon = strName.rfind(':');
    // Splits at the last colon and recurses on the rest, so "A:B:c" makes A, then B within A, then
    // c. The groups are found again by their full path, which lets later options join them.
    if (nColon != std::string::npos)
    {
        pGroup = MakeControl(strName.substr(0, nColon), nullptr, false);
        strShown = strName.substr(nColon + 1);
    }
    CScrollableToolbox* pToolbox = m_pUi->m_pToolbox;
    CScrollableToolboxItem* pItem = nullptr;
    // A call without a property comes from the recursion and makes a group heading.
    if (pProperty == nullptr)
        pItem = pToolbox->GetCachedItem<CStiProperty>();
    else if (bLabelOnly)
    {
        auto* pLabel = pToolbox->GetCachedItem<CStiString>();
        pLabel->m_bLabelOnly = true;
        pItem = pLabel;
    }
    else if (pProperty->IsMultiProperty())
        pItem = pToolbox->GetCachedItem<CStiMultiGroup>();
    else
    {
        switch (pProperty->GetDataType())
        {
            case ORL_BOOLEAN:
                pItem = IsPropertyButton(pProperty)
                            ? static_cast<CScrollableToolboxItem*>(pToolbox->GetCachedItem<CStiButton>())
                            : pToolbox->GetCachedItem<CStiCheckbox>();
                break;
            case ORL_INTEGER:
            case ORL_REAL:
                // Only a numeric option that has named choices becomes a radio row; without names
                // there would be nothing to pick from.
                pItem = bRadio && pProperty->IsEnumerated()
                            ? static_cast<CScrollableToolboxItem*>(pToolbox->GetCachedItem<CStiRadio>())
                            : pToolbox->GetCachedItem<CStiNumber>();
                break;
            case ORL_STRING:
                pItem = IsPropertyButton(pProperty)
                            ? static_cast<CScrollableToolboxItem*>(pToolbox->GetCachedItem<CStiButton>())
                            : pToolbox->GetCachedItem<CStiString>();
                break;
            default:
                pItem = pToolbox->GetCachedItem<CStiProperty>();
                break;
        }
    }
    pItem->SetName(QString::fromStdString(strShown));
    pItem->SetValueText(QString());
    m_mapControls[strName] = pItem;
    if (pGroup != nullptr)
        pGroup->AddItem(pItem);
    else
        pToolbox->AddItem(pItem);
    return pItem;
}

void CCombinedExportDialog::RefillProperties()
{
    // The map has to be emptied along with the toolbox, otherwise MakeControl would return rows
    // that are no longer in it.
    m_mapControls.clear();
    m_pUi->m_pToolbox->Clear();
    for (int i = 0; i < c_nOptionCount; ++i)
    {
        const EP eMember = static_cast<EP>(i);
        if (m_setShown.count(eMember) == 0)
            continue;
        OrlProperty* pProperty = Prop(eMember);
        const std::string strName = pProperty->GetDisplayName();
        // These options show their choices side by side: one row per choice, all bound to the same
        // property.
        if (eMember == EP::Grouping || eMember == EP::GroupingLod || eMember == EP::AtlasInclude)
        {
            std::vector<std::string> vNames;
            std::vector<int> vValues;
            pProperty->GetEnumerationNames(vNames, vValues);
            for (size_t j = 0; j < vNames.size(); ++j)
            {
                // The cast is unchecked, so each item type that MakeControl creates for a property
                // has to derive from CStiProperty.
                auto* pRow = static_cast<CStiProperty*>(MakeControl(strName, pProperty, true));
                pRow->SetProperties({pProperty});
                // The row stands for the choice's stored value, or for its position when the list
                // carries no values.
                if (auto* pRadio = dynamic_cast<CStiRadio*>(pRow))
                    pRadio->m_iChoice = j < vValues.size() ? vValues[j] : static_cast<int>(j);
                // The option's name stands beside the first choice only.
                if (j > 0)
                    pRow->SetName(QString());
            }
            continue;
        }
        // Calculate writes these two texts itself, so they are shown without a field to edit.
        const bool bLabelOnly = eMember == EP::TransformSceneUnit || eMember == EP::AnimationTotalFrames;
        auto* pRow = static_cast<CStiProperty*>(MakeControl(strName, pProperty, false, bLabelOnly));
        pRow->SetProperties({pProperty});
    }
    m_pUi->m_pToolbox->UpdateAllControls();
}

// --- Acceptance ---

std::string CCombinedExportDialog::DocumentBaseName(const std::string& strDocumentPath,
                                                    const std::string& strWindowName)
{
    // When there is no separator, find_last_of returns npos and adding 1 wraps to 0, which keeps
    // the whole name. "trees/Oak.v2.tree" gives "Oak.v2"; a path that leaves nothing, such as
    // ".tree" or an empty one, gives the window name.
    std::string strName = strDocumentPath.substr(strDocumentPath.find_last_of("/\\") + 1);
    const std::string::size_type uiDot = strName.rfind('.');
    if (uiDot != std::string::npos)
        strName.erase(uiDot);
    return strName.empty() ? strWindowName : strName;
}

QString CCombinedExportDialog::WithExtension(const QString& strPath, const QString& strExtension)
{
    // Looks only at the last path component, so a dot in a folder name does not count.
    // "out/Oak.v2" with "fbx" becomes "out/Oak.v2.fbx", while "Oak.FBX" stays as it is because
    // case is ignored.
    const QString strName = strPath.mid(std::max(strPath.lastIndexOf('/'), strPath.lastIndexOf('\\')) + 1);
    if (strExtension.isEmpty() || strName.isEmpty() ||
        strName.endsWith('.' + strExtension, Qt::CaseInsensitive))
        return strPath;
    return strPath + '.' + strExtension;
}

void CCombinedExportDialog::OnAccept()
{
    // The output file is asked for of the active document; without one, or without a user to ask, the
    // dialog stays open.
    OrlSysApp* pApp = App();
    if (pApp == nullptr || pApp->IsGuiSuppressed())
        return;
    const CTreeDocument* pDocument = dynamic_cast<const CTreeDocument*>(pApp->GetActiveDisplaySystem());
    if (pDocument == nullptr)
        return;
    const std::string strBase = DocumentBaseName(pDocument->GetCurrentFilename(), pDocument->GetName());
    const QString strEntry = m_pUi->m_pFileType->currentText();
    const std::string strSuggested = strBase + "." + CurrentExtension().toStdString();
    // A callback, if one is set, answers in place of the application's file dialog and gets the
    // same three arguments.
    const std::string strFile =
        m_fnAskFilename ? m_fnAskFilename("Export Mesh", strEntry.toStdString(), strSuggested)
                        : pApp->GetSaveFilename("Export Mesh", strEntry.toStdString(), strSuggested);
    // A cancelled file dialog leaves the export dialog open with its settings unsaved.
    if (strFile.empty())
        return;
    // Qt's own save dialog adds no extension; a name without one would find no exporter.
    m_strFilename = WithExtension(QString::fromStdString(strFile), CurrentExtension());
    // The settings are stored only once a filename is known, and before accept closes the dialog.
    SaveDialogState();
    accept();
}

void CCombinedExportDialog::SaveDialogState()
{
    QSettings cSettings;
    // The whole group is removed first, so an entry that is no longer written does not survive
    // from an earlier export.
    cSettings.remove(c_pGroup);
    cSettings.beginGroup(c_pGroup);
    cSettings.setValue("OptionsExpanded", m_pUi->m_pShowOptions->isChecked());
    cSettings.setValue("Game", IsGameMode());
    // An empty name records that no preset was selected; the constructor then loads the options
    // saved below instead of a preset.
    cSettings.setValue("Preset",
                       m_pUi->m_pPreset->currentIndex() >= 0 ? m_pUi->m_pPreset->currentText() : QString());
    SaveTo(cSettings);
    cSettings.endGroup();
}
