/*
 * Turns rows of list choices into a packer's two files. Add puts rows into the form's layout and
 * Rows reads them back from there, so the layout is the one record of which rows exist and in what
 * order. WritePacker walks these rows, has GetCode turn each channel's two list positions into a
 * shader expression, and commits both files; MakePacker wraps it with messages. A position in
 * TextureSources is the shared key: the source lists are filled from that table, and GetCode,
 * FixChannel and the default choices index into it, so its order matters to them all.
 */
#include "ui/export/CTexturePackingDialog.h"

#include "ui/export/CTexturePackingDialogUi.h"

#include "export/core/TexturePacking.h"
#include "framework/OrlFastXMLWriter.h"
#include "framework/OrlSaveFile.h"
#include "framework/OrlSysApp.h"

#include <QDir>
#include <QKeyEvent>
#include <QMessageBox>
#include <QStandardPaths>
#include <QToolButton>

namespace
{
// Add's message spells this limit out as 16, so the two must change together.
constexpr int c_nMaxTextures = 16;
// Indexed by the position in the form's type list, so the order must match there. The written word
// can differ from the shown one: the list says "Full Texture", the file "FullTexture".
const char* const c_apTypeNames[] = {"Auto", "Color", "Texture", "FullTexture"};
const char* const c_apChannelNames[] = {".r = ", ".g = ", ".b = ", ".a = "};

// The derived values the source expressions use, each line starting with a tab.
const char* const c_pSetup =
    "\tconst float3 vBlack = float3(0,0,0);\n"
    "\tconst float3 vWhite = float3(1,1,1);\n"
    "\tconst float3 vFlippedGreenNormal = float3(sInput.m_vNormal.r, 1.0 - "
    "sInput.m_vNormal.g, sInput.m_vNormal.b);\n"
    "\tconst float3 vCombinedSubsurface = sInput.m_vSubsurfaceColor * "
    "sInput.m_fSubsurfaceAmount;\n"
    "\tconst float fNoisyOpacity = sInput.m_fOpacity * (sInput.m_fNoise * 2.0 + 1.0) "
    "/ 3.0;\n";

QString HelpUrl()
{
    const OrlSysApp* pApp = OrlSysApp::m_pOrlSysApp;
    const std::string strExe = pApp != nullptr ? pApp->GetExePath() : std::string();
    return QString::fromStdString("file://" + strExe + "/../app_data/Docs/texture-packing.html");
}

// Shows a message box unless the application runs without a user.
void Tell(QWidget* pParent, QMessageBox::Icon eIcon, const QString& strTitle, const QString& strText)
{
    const OrlSysApp* pApp = OrlSysApp::m_pOrlSysApp;
    // exec() waits for a click, so with the GUI suppressed the box would hold up the run for good.
    if (pApp != nullptr && pApp->IsGuiSuppressed())
        return;
    QMessageBox cBox(eIcon, strTitle, strText, QMessageBox::Ok, pParent);
    cBox.exec();
}
} // namespace

// Built on the first call and never changed afterwards, so references and pointers into the table
// stay valid; FixChannel relies on this.
const std::vector<STextureValue>& TextureSources()
{
    // The first flag must fit the expression's type, as GetCode appends a component to vectors
    // only. The names matter beyond display: WritePacker looks for "Opacity" and "Normal" in them
    // to choose the mip flag.
    static const std::vector<STextureValue> c_vSources = {
        {true, true, "Empty / Black", "vBlack"},
        {true, true, "White", "vWhite"},
        {true, true, "Color", "sInput.m_vColor"},
        {false, false, "Opacity", "sInput.m_fOpacity"},
        {false, false, "Opacity (noisy)", "fNoisyOpacity"},
        {true, false, "Normal", "sInput.m_vNormal"},
        {true, false, "Normal (flipped green)", "vFlippedGreenNormal"},
        {false, false, "Gloss", "sInput.m_fGloss"},
        {false, false, "Gloss^2", "sInput.m_fGloss * sInput.m_fGloss"},
        {false, false, "Roughness (1-Gloss)", "1.0 - sInput.m_fGloss"},
        {false, false, "Roughness (1-Gloss^2)", "1.0 - sInput.m_fGloss * sInput.m_fGloss"},
        {true, true, "Specular", "sInput.m_vSpecularColor"},
        {false, false, "Metallic", "sInput.m_fMetallic"},
        {true, true, "Subsurface Color", "sInput.m_vSubsurfaceColor"},
        {false, false, "Subsurface Amount", "sInput.m_fSubsurfaceAmount"},
        {true, true, "Subsurface (color*amount)", "vCombinedSubsurface"},
        {false, false, "Ambient Occlusion", "sInput.m_fAmbientOcclusion"},
        {false, false, "Height", "sInput.m_fHeight"},
        {true, true, "Custom", "sInput.m_vCustom"},
        {true, true, "Custom2", "sInput.m_vCustom2"},
    };
    return c_vSources;
}

QString GetCode(int nSource, int nComponent)
{
    const std::vector<STextureValue>& vSources = TextureSources();
    if (nSource < 0 || nSource >= static_cast<int>(vSources.size()))
        return QString();
    const STextureValue& sValue = vSources[static_cast<size_t>(nSource)];
    const QString strCode = QString::fromStdString(sValue.m_strCode);
    // A single value has no components, so the choice is ignored: source 9 gives "1.0 -
    // sInput.m_fGloss" for each of them.
    if (!sValue.m_bVector)
        return strCode;
    static const char* const c_apComponents[] = {".r", ".g", ".b"};
    // The component is appended without parentheses, so a vector source's expression has to be a
    // plain name. That is why computed vectors get a variable in c_pSetup: source 6 with component
    // 1 gives "vFlippedGreenNormal.g".
    if (nComponent >= 0 && nComponent < 3)
        return strCode + QLatin1String(c_apComponents[nComponent]);
    // Gray (3), like a position outside 0 to 3, takes the luminance: source 2 gives
    // "Luminance(sInput.m_vColor)".
    return QStringLiteral("Luminance(") + strCode + QStringLiteral(")");
}

// --- A texture row ---

int CTexturePackingTexture::m_iNextTexture = 0;

CTexturePackingTexture::CTexturePackingTexture(QWidget* parent) : QWidget(parent)
{
    m_pUi = new Ui_CTexturePackingTexture();
    m_pUi->setupUi(this);
    m_pDelete = new QToolButton(this);
    m_pDelete->setObjectName(QStringLiteral("m_pDelete"));
    m_pDelete->setText(QStringLiteral("X"));
    m_pDelete->move(0, 0);
    QStringList vNames;
    for (const STextureValue& sValue : TextureSources())
        vNames.push_back(QString::fromStdString(sValue.m_strName));
    for (CNoWheelComboBox* pFrom : m_pUi->m_apFrom)
        pFrom->addItems(vNames);
    // Position 2 is "Color" and position 3, set for alpha below, is "Opacity". With the form's
    // component defaults a new row therefore packs colour into RGB and opacity into A.
    for (int c = 0; c < 3; ++c)
        m_pUi->m_apFrom[c]->setCurrentIndex(2);
    m_pUi->m_apFrom[3]->setCurrentIndex(3);
    m_pUi->m_pSrgb->setChecked(true);
    // The first row keeps an empty suffix and the second gets "_tex2". The counter does not go
    // down when a row is deleted, so a later row does not take up a number already handed out.
    if (m_iNextTexture > 0)
        m_pUi->m_pSuffix->setText(QStringLiteral("_tex%1").arg(m_iNextTexture + 1));
    ++m_iNextTexture;
    connect(m_pDelete, &QToolButton::clicked, this, &CTexturePackingTexture::Delete);
    // Connected only after the lists are filled and preset, so that those changes do not run
    // FixChannel.
    for (CNoWheelComboBox* pFrom : m_pUi->m_apFrom)
        connect(pFrom, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
                &CTexturePackingTexture::FixChannel);
    // Sets the initial state of the component lists: enabled for the three Color channels,
    // disabled for Opacity. The red list is not the sender here, so the sRGB box stays as set
    // above.
    FixChannel(0);
    // The delete button sits in no layout and overlaps the group box, so it has to be on top to be
    // seen and clicked.
    m_pDelete->raise();
}

CTexturePackingTexture::~CTexturePackingTexture()
{
    // The form object holds only pointers; the widgets themselves are children of this row and go
    // with it.
    delete m_pUi;
}

void CTexturePackingTexture::Delete()
{
    // The slot runs inside a click signal of the row's own button, so deleting the row here would
    // destroy the sender in mid-signal. Until the event loop deletes it, the row remains in the
    // layout and Rows() still returns it.
    deleteLater();
}

void CTexturePackingTexture::FixChannel(int /*nIndex*/)
{
    const std::vector<STextureValue>& vSources = TextureSources();
    // Gives null when the list has no current entry (-1), which the uses below check for.
    auto SourceOf = [&vSources](const QComboBox* pList)
    {
        const int n = pList->currentIndex();
        return n >= 0 && n < static_cast<int>(vSources.size()) ? &vSources[static_cast<size_t>(n)] : nullptr;
    };
    // Only a new red source decides whether the texture holds colour.
    if (sender() == m_pUi->m_apFrom[0])
        if (const STextureValue* pRed = SourceOf(m_pUi->m_apFrom[0]))
            m_pUi->m_pSrgb->setChecked(pRed->m_bColor);
    // All four are set again whichever list changed. A disabled list keeps its choice, which
    // GetCode ignores for a single value.
    for (int c = 0; c < 4; ++c)
    {
        const STextureValue* pSource = SourceOf(m_pUi->m_apFrom[c]);
        m_pUi->m_apChannel[c]->setEnabled(pSource != nullptr && pSource->m_bVector);
    }
}

// --- The dialog ---

CTexturePackingDialog::CTexturePackingDialog(QWidget* parent) : QDialog(parent)
{
    m_pUi = new Ui_CTexturePackingDialog();
    m_pUi->setupUi(this, HelpUrl());
    connect(m_pUi->m_pAdd, &QPushButton::clicked, this, &CTexturePackingDialog::Add);
    // Reset before the first Add, so that the new dialog's first row starts without a suffix.
    CTexturePackingTexture::m_iNextTexture = 0;
    Add();
}

CTexturePackingDialog::~CTexturePackingDialog()
{
    delete m_pUi;
}

QString CTexturePackingDialog::UserFolder()
{
    return QStandardPaths::writableLocation(QStandardPaths::AppDataLocation) +
           QStringLiteral("/texture_packing/");
}

std::vector<CTexturePackingTexture*> CTexturePackingDialog::Rows() const
{
    std::vector<CTexturePackingTexture*> vRows;
    QVBoxLayout* pLayout = m_pUi->m_pTexturesLayout;
    // The trailing spacer's item has no widget, so the cast yields null and it is skipped.
    for (int i = 0; i < pLayout->count(); ++i)
        if (auto* pRow = qobject_cast<CTexturePackingTexture*>(pLayout->itemAt(i)->widget()))
            vRows.push_back(pRow);
    return vRows;
}

void CTexturePackingDialog::Add()
{
    QVBoxLayout* pLayout = m_pUi->m_pTexturesLayout;
    // The rows and the trailing spacer.
    const int nCount = pLayout->count();
    // The count includes the spacer: 15 rows make 16 items and one more row is allowed, while 16
    // rows make 17 items and are refused.
    if (nCount > c_nMaxTextures)
    {
        Tell(this, QMessageBox::Warning, QString(),
             tr("There is a limit of 16 textures during texture packing"));
        return;
    }
    // The position before the spacer keeps the spacer last: with 15 rows, the new one goes to
    // index 15.
    pLayout->insertWidget(nCount - 1, new CTexturePackingTexture(this));
}

void CTexturePackingDialog::Help()
{
    if (OrlSysApp* pApp = OrlSysApp::m_pOrlSysApp)
        pApp->OpenURLInNativeBrowser(HelpUrl().toStdString());
}

void CTexturePackingDialog::keyPressEvent(QKeyEvent* pEvent)
{
    // Return and Enter belong to the name and suffix fields; they neither accept nor reject.
    if (pEvent->key() == Qt::Key_Return || pEvent->key() == Qt::Key_Enter)
    {
        pEvent->accept();
        return;
    }
    // Other keys keep QDialog's handling, such as Escape rejecting the dialog.
    QDialog::keyPressEvent(pEvent);
}

std::string CTexturePackingDialog::MakePacker(std::string* pError)
{
    std::string strError;
    const std::string strName = WritePacker(strError);
    // An empty name can stand for failure because WritePacker refuses an empty packer name itself.
    if (strName.empty())
    {
        if (pError != nullptr)
            *pError = strError;
        // The console gets the reason even when Tell stays silent. It is passed as an argument and
        // not as the format, so a percent sign in a path is printed as it is.
        if (OrlSysApp* pApp = OrlSysApp::m_pOrlSysApp)
            pApp->PrintToConsole("<dravolith error> %s\n", strError.c_str());
        Tell(this, QMessageBox::Warning, tr("Texture Packer"), QString::fromStdString(strError));
        return std::string();
    }
    Tell(this, QMessageBox::Information, tr("Texture Packer"),
         tr("New texture packer \"%1\" written to\n\n%2")
             .arg(QString::fromStdString(strName), UserFolder() + m_pUi->m_pName->text() + ".xml"));
    return strName;
}

std::string CTexturePackingDialog::WritePacker(std::string& strError) const
{
    // Stores the reason and yields the empty string, so each failing step can leave with a single
    // return.
    auto Refuse = [&strError](const QString& strReason)
    {
        strError = strReason.toStdString();
        return std::string();
    };
    // The name becomes the files' name: it may neither leave the folder nor be empty.
    const std::string strName = m_pUi->m_pName->text().toUtf8().toStdString();
    if (!IsPlainPackerName(strName))
        return Refuse(tr("The texture packer's name \"%1\" cannot be a file name: it must not be empty, hold "
                         "'/' or '\\' or be \"..\". Nothing was written.")
                          .arg(m_pUi->m_pName->text()));
    const QString strFolder = UserFolder();
    // mkpath also makes missing parent folders and succeeds if the folder is already there.
    if (!QDir().mkpath(strFolder))
        return Refuse(
            tr("The folder \"%1\" cannot be made; the texture packer was not written.").arg(strFolder));
    const std::string strBase = (strFolder + m_pUi->m_pName->text()).toUtf8().toStdString();
    const std::string strDefinition = strBase + ".xml";

    // Both files are written beside their targets and put in place together: a packer is there whole or
    // not at all.
    OrlSaveFile cXmlFile(strDefinition);
    OrlSaveFile cShaderFile(strBase + ".fx");
    if (!cXmlFile.Open(false))
        return Refuse(QString::fromStdString(cXmlFile.GetError()));
    if (!cShaderFile.Open(true))
        return Refuse(QString::fromStdString(cShaderFile.GetError()));
    OrlFastXMLWriter cXml;
    cXml.Open(cXmlFile, "Dravolith Texture Packer", false);
    cXml.StartTag("DravolithTexturePacker");
    // Only the file's name is stored, without a folder.
    cXml.WriteAttribute("Shader", strName + ".fx");

    std::string strShader = "void TexturePacking(STexturePackingInput sInput, inout STexturePackingOutput "
                            "sOutput)\n{\n";
    // Declared ahead of the rows, whose expressions use these names. As an example, opacity 0.9
    // with noise 0.5 gives an fNoisyOpacity of 0.9 * 2 / 3 = 0.6.
    strShader += c_pSetup;
    strShader += "\n";
    const std::vector<STextureValue>& vSources = TextureSources();
    auto NameOf = [&vSources](const QComboBox* pList)
    {
        const int n = pList->currentIndex();
        return n >= 0 && n < static_cast<int>(vSources.size()) ? vSources[static_cast<size_t>(n)].m_strName
                                                               : std::string();
    };
    const std::vector<CTexturePackingTexture*> vRows = Rows();
    for (size_t i = 0; i < vRows.size(); ++i)
    {
        const Ui_CTexturePackingTexture* pRow = vRows[i]->Form();
        // The row's place in the layout numbers both the tag and the shader output, so "Texture0"
        // describes sOutput.m_vTexture0. Deleted rows leave no gap.
        cXml.StartTag("Texture" + std::to_string(i));
        cXml.WriteAttribute("Suffix", pRow->m_pSuffix->text().toUtf8().toStdString());
        const int nType = pRow->m_pType->currentIndex();
        // A list without a current entry falls back to "Auto".
        cXml.WriteAttribute("Type", c_apTypeNames[nType >= 0 && nType < 4 ? nType : 0]);
        // Alpha is tested first and only one flag is written: a row with Normal in red and Opacity
        // in alpha gets "AlphaIsOpacity". The search also matches the variants "Opacity (noisy)"
        // and "Normal (flipped green)".
        if (NameOf(pRow->m_apFrom[3]).find("Opacity") != std::string::npos)
            cXml.WriteAttribute("MipGenerationFlag", "AlphaIsOpacity");
        else if (NameOf(pRow->m_apFrom[0]).find("Normal") != std::string::npos)
            cXml.WriteAttribute("MipGenerationFlag", "RgbIsNormal");
        cXml.EndTag();

        const std::string strTexture = "sOutput.m_vTexture" + std::to_string(i);
        // For an untouched first row this writes "sOutput.m_vTexture0.r = sInput.m_vColor.r;",
        // likewise green and blue, and "sOutput.m_vTexture0.a = sInput.m_fOpacity;".
        for (int c = 0; c < 4; ++c)
            strShader += "\t" + strTexture + c_apChannelNames[c] +
                         GetCode(pRow->m_apFrom[c]->currentIndex(), pRow->m_apChannel[c]->currentIndex())
                             .toStdString() +
                         ";\n";
        // Clamped to 0..1 before the sRGB conversion below, which leaves alpha as it is.
        strShader += "\t" + strTexture + " = saturate(" + strTexture + ");\n";
        if (pRow->m_pSrgb->isChecked())
            strShader += "\t" + strTexture + ".rgb = LinearTosRgb(" + strTexture + ".rgb);\n";
        strShader += "\n";
    }
    strShader += "}\n";
    cShaderFile.Write(strShader.data(), strShader.size());
    std::string strFailure;
    // The definition has to be complete before it is committed, so a failed Close skips the commit
    // of both files.
    if (!cXml.Close())
        strFailure = cXml.GetLastError();
    else if (!OrlSaveFile::CommitTogether({&cXmlFile, &cShaderFile}, strFailure) && strFailure.empty())
        strFailure = "The texture packer could not be written.";
    // An empty strFailure means success from here on, which is why a failed commit that gives no
    // reason gets a general one above.
    if (!strFailure.empty())
        return Refuse(QString::fromStdString(strFailure) + tr(" The texture packer was not written."));
    return strName;
}
