// CGenerationEditor: one frame of the editor (OpenGL with blending, in view space) and the editor's font
// and default texture. The frame reads the model and its generators afresh and changes nothing in them
// but the fades that end. Every icon-sized picture is a textured quad. The quads, texts and curves of a
// frame with a model are gathered into the frame's batch and drawn at its end in few calls, in an order
// that keeps every overlap as it was drawn.

// Before Qt's OpenGL header includes GL's, so that the entry points past 1.1 are declared.
#define GL_GLEXT_PROTOTYPES

#include "ui/generationeditor/CGenerationEditor.h"

#include "ui/view/CDisplaySystemWidget.h"
#include "ui/widgets/CMiniColorDialog.h"

#include "model/document/CMessageCatalogue.h"
#include "model/document/CMessageReporter.h"
#include "model/generator/CGenerator.h"
#include "model/node/CNode.h"
#include "model/tree/CTreeModel.h"

#include "platform/file/OrlReadFile.h"

#include "framework/OrlImage.h"
#include "framework/OrlString.h"
#include "framework/OrlSysApp.h"
#include "model/services/AppServices.h"

#include <QColor>
#include <QPalette>

#include <GL/gl.h>
#include <GL/glext.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>
#include <unistd.h>
#include <vector>

using dvmodel::App;

namespace
{
// Colours of the editor (RGBA in 0..1).
const OrlVec4 c_vecGeneratorSelectionColor(1.0f, 1.0f, 0.0f, 1.0f);
// Used for the icons, while the equal colour above is used for the names, so either can be changed
// alone.
const OrlVec4 c_vecGenSelectedColor(1.0f, 1.0f, 0.0f, 1.0f);
const OrlVec4 c_vecTextColor(0.1f, 0.1f, 0.1f, 1.0f);
const OrlVec4 c_vecShapeColor(0.3f, 0.5f, 0.65f, 1.0f);
// Hit positions of the force and collision-object group icons.
const OrlVec2 c_vecForceGroupPos(-1.98f, -1.875f);
// The mirror image of the force group's position; Draw copies both into members at each frame.
const OrlVec2 c_vecCollisionObjectGroupPos(1.98f, -1.875f);

// A font file larger than this is no font of ours; it is refused before it is read.
constexpr long long c_nMaxFontBytes = 256ll * 1024 * 1024;

// Without an application the message is dropped.
void PrintMessage(const std::string& strText)
{
    if (App() != nullptr)
        App()->PrintToConsole(strText);
}

// The current colour as the editor last set it, kept across a badge that draws in its own. The editor
// keeps its own copy: reading GL's current colour makes the driver flush its batch of vertices.
class CSavedColour
{
public:
    explicit CSavedColour(std::array<float, 4>& afColour) : m_afColour(afColour), m_afSaved(afColour) {}
    // Writes back both the editor's copy and GL's colour, since batched quads read the first and
    // direct drawing reads the second.
    ~CSavedColour()
    {
        m_afColour = m_afSaved;
        glColor4fv(m_afColour.data());
    }
    // A copy would restore the same colour a second time, at the end of another scope.
    CSavedColour(const CSavedColour&) = delete;
    CSavedColour& operator=(const CSavedColour&) = delete;

private:
    // Refers to the editor's own array, so the guard must end before the editor does; used as a
    // local in a drawing method it does.
    std::array<float, 4>& m_afColour;
    std::array<float, 4> m_afSaved;
};
} // namespace

// The way to change colour in the editor: setting GL's colour alone would leave the batch, which
// takes m_afColour, with the previous one.
void CGenerationEditor::SetColour(float fR, float fG, float fB, float fA)
{
    m_afColour = {fR, fG, fB, fA};
    glColor4f(fR, fG, fB, fA);
}

// Landscape turns the editor by a quarter: (3, 4) becomes (4, -3), and FromView brings (4, -3)
// back to (3, 4). The two must stay inverses of each other.
OrlVec2 CGenerationEditor::ToView(const OrlVec2& vecEditor)
{
    return m_bLandScapeMode ? OrlVec2(vecEditor.y, -vecEditor.x) : vecEditor;
}

OrlVec2 CGenerationEditor::FromView(const OrlVec2& vecView)
{
    return m_bLandScapeMode ? OrlVec2(-vecView.y, vecView.x) : vecView;
}

// Moves an editor position by an offset meant in view space. In landscape (x - dy, y + dx) passes
// through ToView as (y + dx, -x + dy), which is the icon's view position plus (dx, dy), so badges
// keep their side of the icon in both orientations.
OrlVec2 CGenerationEditor::ViewOffset(const OrlVec2& vecPosition, float fDx, float fDy)
{
    return m_bLandScapeMode ? OrlVec2(vecPosition.x - fDy, vecPosition.y + fDx)
                            : OrlVec2(vecPosition.x + fDx, vecPosition.y + fDy);
}

// Returns an offset and not a position: the caller adds it to the icon's centre. The landscape
// pair is the portrait pair passed through FromView.
OrlVec2 CGenerationEditor::ComputeMessageIconPosition(const OrlVec2& /*vecPosition*/) const
{
    // 1.1 units from the centre at 160 degrees in view space.
    return m_bLandScapeMode ? OrlVec2(-0.37622207f, -1.033662f) : OrlVec2(-1.0336618f, 0.37622225f);
}

// Leaves the generator's picture bound, or the default image if it has no icon texture, no
// template or just the plain one. DrawQuad later reads this binding back from GL.
void CGenerationEditor::BindIconImage(CGenerator* pGenerator)
{
    CNode* pTemplate = pGenerator->GetTemplateNode();
    if (!pGenerator->m_bHasIconTexture || pTemplate == nullptr)
    {
        Bind(m_cDefaultIconTexture);
        return;
    }
    // A kind without a picture of its own binds the node base's plain white texture: the editor's default
    // image stands for it then.
    if (m_nPlainIconTexture < 0)
    {
        // The qualified call bypasses overrides and binds the base class's texture, whose name is
        // then read from GL. Draw resets the stored value to -1, so this is measured at most once
        // a frame.
        GLint nPlain = 0;
        pTemplate->CNode::BindGeneratorIconTexture(CNode::PropertyList());
        glGetIntegerv(GL_TEXTURE_BINDING_2D, &nPlain);
        m_nPlainIconTexture = nPlain;
    }
    const GLint nPlain = m_nPlainIconTexture;
    pGenerator->BindGeneratorIconTexture();
    GLint nBound = 0;
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &nBound);
    // The comparison of texture names is what tells a kind without its own picture.
    if (nBound == nPlain)
        Bind(m_cDefaultIconTexture);
}

// While the colour dialog is visible, a selected icon is drawn in its own colours, so that the
// effect of a colour can be seen.
bool CGenerationEditor::HasSelectedLook(const CGenerator* pGenerator) const
{
    return pGenerator->IsSelected() && !(m_pMiniColorDialog != nullptr && m_pMiniColorDialog->isVisible());
}

// --- Font and default texture ------------------------------------------------------------------------------

void CGenerationEditor::InitializeFont()
{
    // Loads the font, collects the GL description and prepares the white fallback texture. A
    // failed font is reported and the rest still runs; the text methods then draw nothing as long
    // as m_bFontLoaded is false.
    const std::string strPath =
        (App() != nullptr ? App()->GetExePath() : std::string()) + "/../app_data/verdana_large.fnt";
    m_bFontLoaded = false;
    std::string strReason;
    long long nSize = 0;
    const int nFile = OrlOpenRegularFile(strPath, strReason, nSize);
    if (nFile < 0)
    {
        PrintMessage(OrlFormatString("<error>Font load failure - failed to load file '%s' [%s]\n",
                                     strPath.c_str(), strReason.c_str()));
    }
    else if (nSize <= 0 || nSize > c_nMaxFontBytes)
    {
        // The file is open in this branch, so it must be closed here as well as after reading.
        PrintMessage(OrlFormatString("<error>Font load failure - file seek failed on '%s' [%s]\n",
                                     strPath.c_str(),
                                     nSize <= 0 ? "the file is empty" : "the file is too large for a font"));
        OrlCloseFile(nFile);
    }
    else
    {
        std::vector<char> vBytes(static_cast<size_t>(nSize));
        size_t uiRead = 0;
        // The reason reported when read returns 0, which sets no errno.
        std::string strError = "end of file";
        while (uiRead < vBytes.size())
        {
            // read may deliver less than was asked for, so the loop continues at uiRead. An
            // interruption by a signal is repeated and does not count as a failure.
            const ssize_t nGot = ::read(nFile, vBytes.data() + uiRead, vBytes.size() - uiRead);
            if (nGot < 0 && errno == EINTR)
                continue;
            if (nGot <= 0)
            {
                if (nGot < 0)
                    strError = std::strerror(errno);
                break;
            }
            uiRead += static_cast<size_t>(nGot);
        }
        OrlCloseFile(nFile);
        // A file that shrinks from 1000 to 600 bytes after its size was taken ends here with "only
        // read 600 of 1000".
        if (uiRead < vBytes.size())
        {
            PrintMessage(OrlFormatString("<error>Font load failure - only read %d of %d from %s [%s]\n",
                                         static_cast<int>(uiRead), static_cast<int>(nSize), strPath.c_str(),
                                         strError.c_str()));
        }
        else if (OrlTextureText::Initialize(vBytes.data(), static_cast<unsigned int>(vBytes.size())))
        {
            m_cFont.SetUseTranslation(false);
            m_bFontLoaded = true;
        }
        else
        {
            PrintMessage(
                OrlFormatString("<error>Font load failure - '%s' is no font file\n", strPath.c_str()));
        }
    }

    const auto Text = [](GLenum eName)
    {
        // glGetString returns null on an error; the empty text keeps a null pointer away from the
        // %s below.
        const GLubyte* pText = glGetString(eName);
        return pText != nullptr ? reinterpret_cast<const char*>(pText) : "";
    };
    m_strGraphicsInfo =
        OrlFormatString("GPU: %s %s,  OpenGL: %s", Text(GL_VENDOR), Text(GL_RENDERER), Text(GL_VERSION));

    // A picture that failed to load draws opaque white: the editor's own white texture stands in for it.
    // GL's default texture is left alone, as every context of the shared group holds it.
    const char* const c_pszWhiteKey = ":generation editor white";
    if (!m_cWhiteTexture.IsValid())
    {
        OrlImage cWhite;
        cWhite.Create(4, 4, 4);
        // 4 by 4 pixels of 4 bytes each are 64 bytes of 255, which is opaque white.
        std::fill_n(cWhite.GetRawData(), 4 * 4 * 4, std::uint8_t(255));
        GLuint uiWhite = OrlTexture::CreateTexture(cWhite);
        // Another editor's, still cached, is shared instead.
        if (!m_cWhiteTexture.AdoptTexture(c_pszWhiteKey, uiWhite, 4, 4, true, false))
        {
            // The new texture was not adopted and still belongs to this method, so it is deleted
            // before the cached one is fetched under the same key.
            glDeleteTextures(1, &uiWhite);
            m_cWhiteTexture.LoadFromFile(c_pszWhiteKey, false);
        }
    }
}

void CGenerationEditor::Bind(const OrlTexture& cTexture) const
{
    if (!cTexture.Bind())
        Bind(m_cWhiteTexture);
}

// --- Frame -------------------------------------------------------------------------------------------------

void CGenerationEditor::Draw()
{
    // The hover targets belong to a single frame and are gathered anew while drawing.
    m_vHoverClicks.clear();
    m_pHoverClick = nullptr;
    m_nPlainIconTexture = -1;
    // Asked once and kept as 1 or 0 for the frame, as each icon needs the answer. It returns to -1
    // at the end, so that calls between frames ask the model itself.
    m_nWindShown = m_pTreeModel != nullptr && m_pTreeModel->IsWindEnabled() ? 1 : 0;
    m_fDisplayScaling = App() != nullptr ? App()->GetDisplayScaling(true) : 1.0f;

    unsigned int uiWidth = 0;
    unsigned int uiHeight = 0;
    GetWindowSize(uiWidth, uiHeight, false);
    int nPixelWidth = static_cast<int>(uiWidth);
    int nPixelHeight = static_cast<int>(uiHeight);
    if (m_pWidget != nullptr)
    {
        // The widget's context must be current before the first GL call below.
        m_pWidget->makeCurrent();
        const qreal dRatio = m_pWidget->devicePixelRatioF();
        // The viewport is given in device pixels: a widget 800 wide at a ratio of 1.5 needs 1200.
        nPixelWidth = static_cast<int>(std::lround(m_pWidget->width() * dRatio));
        nPixelHeight = static_cast<int>(std::lround(m_pWidget->height() * dRatio));
    }
    SuspendSwap(false);
    // What follows uses the fixed pipeline with its matrix stacks, which a shader program still in
    // use would override.
    glUseProgram(0);
    glViewport(0, 0, nPixelWidth, nPixelHeight);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();

    // The orientation has to be settled before the first position goes through ToView, or one
    // frame would mix both.
    if (m_bAutoOrientation)
        AutoLandscape();
    m_vecForceGroupPos = c_vecForceGroupPos;
    m_vecCollisionObjectGroupPos = c_vecCollisionObjectGroupPos;

    const QPalette cPalette = m_pWidget != nullptr ? m_pWidget->palette() : QPalette();
    const QColor cWindow = cPalette.color(QPalette::Window);
    if (m_pTreeModel != nullptr)
        glClearColor(141.0f / 255.0f, 158.0f / 255.0f, 176.0f / 255.0f, 1.0f);
    else
        glClearColor(static_cast<float>(cWindow.redF()), static_cast<float>(cWindow.greenF()),
                     static_cast<float>(cWindow.blueF()), 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);

    // Saves the enable switches alone. The glPopAttrib at the end brings those back, but not the
    // blend function or the clear colour set here.
    glPushAttrib(GL_ENABLE_BIT);
    glDisable(GL_LIGHTING);
    glEnable(GL_LINE_SMOOTH);
    glEnable(GL_BLEND);
    // Colour blends as usual while alpha adds up. Half-transparent ink over the opaque background
    // gives 0.5 + 1, clamped to 1; the usual factors would give 0.5 * 0.5 + 1 * 0.5 = 0.75 and
    // leave the picture itself partly transparent.
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE);
    glDisable(GL_TEXTURE_2D);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_ALPHA_TEST);
    glDisable(GL_SAMPLE_ALPHA_TO_COVERAGE);

    if (m_bZoomAllPending)
    {
        // A requested zoom waits for a frame, where the context is current and the orientation is
        // known. The flag is lowered first, so a request made during the zoom would survive for
        // the next frame.
        m_bZoomAllPending = false;
        Zoom(ZOOM_ALL);
    }
    if (m_pTreeModel == nullptr)
    {
        // Without a model the view spans 1.1 times the window, so one unit is close to one window
        // unit and the invitation's sizes can be given on that scale.
        const float fW = static_cast<float>(uiWidth);
        const float fH = static_cast<float>(uiHeight);
        m_cGrid.ZoomAll(OrlBox2(OrlVec2(-0.55f * fW, -0.55f * fH), OrlVec2(0.55f * fW, 0.55f * fH)));
    }
    m_cGrid.Draw();
    // Begun after the pending zoom and the grid, so that the batch gets the view this frame really
    // uses.
    m_cBatch.Begin(m_cGrid.GetCurrentView(), nPixelWidth, nPixelHeight);

    if (m_pTreeModel != nullptr)
    {
        // Drawn directly and not through the batch, which puts the ground band beneath everything
        // gathered later.
        DrawBeforeEffects();
        m_cFont.SetSize(0.75f);
        glEnable(GL_TEXTURE_2D);
        // From here on the order is back to front: ground, shapes, links, icons, then the late
        // indicators and effects. Moving a call changes what covers what.
        DrawGround();
        DrawGeneratorsShapes();
        DrawLinks();
        DrawGenerators();
        DrawMeshForceIndicatorsLate();
        DrawAfterEffects();
        // Up to this call the quads were only collected; direct drawing after it lies on top of
        // them.
        m_cBatch.Draw();
        // The batch's colours leave GL's current colour undefined.
        glColor4fv(m_afColour.data());
    }
    else
    {
        DrawInvitation();
    }
    DrawCustomGridOverlay();
    glPopAttrib();
    m_nWindShown = -1;
}

void CGenerationEditor::DrawInvitation()
{
    if (!m_bFontLoaded)
        return;
    const QPalette cPalette = m_pWidget != nullptr ? m_pWidget->palette() : QPalette();
    const QColor cWindow = cPalette.color(QPalette::Window);
    // The text follows the theme. A window grey of 0.94 darkens to 0.47, whose length over three
    // channels is 0.81, and is kept. A grey of 0.2 darkens to 0.1 with length 0.17, below 0.5, so
    // the lighter 0.4 is taken.
    QColor cText = cWindow.darker(200);
    const double dLength = std::sqrt(cText.redF() * cText.redF() + cText.greenF() * cText.greenF() +
                                     cText.blueF() * cText.blueF());
    if (dLength < 0.5)
        cText = cWindow.lighter(200);
    m_cFont.PrepareForDrawing(true);
    m_cFont.SetAlignment(TEXT_ALIGN_BOTTOM_CENTER);
    m_cFont.SetSize(20.0f);
    SetColour(static_cast<float>(cText.redF()), static_cast<float>(cText.greenF()),
              static_cast<float>(cText.blueF()), 1.0f);
    glPushMatrix();
    // The lower line comes first; the upper one follows 25 units higher, above the 20 units of the
    // text size.
    m_cFont.Draw("to view its generators.", 0.0f);
    glTranslatef(0.0f, 25.0f, 0.0f);
    m_cFont.Draw("Please load or create a tree", 0.0f);
    glPopMatrix();
}

// Fills the part of the view below the ground line. Nothing is drawn if the view does not reach
// beyond it.
void CGenerationEditor::DrawBeforeEffects()
{
    // With texturing on, the rectangle would be coloured by whatever texture is bound. Draw
    // enables it again afterwards.
    glDisable(GL_TEXTURE_2D);
    SetColour(110.0f / 255.0f, 125.0f / 255.0f, 144.0f / 255.0f, 1.0f);
    const OrlBox2 cView = m_cGrid.GetCurrentView();
    if (!m_bLandScapeMode)
    {
        if (cView.m_vecMin.y < 0.0f)
            glRectf(cView.m_vecMin.x, cView.m_vecMin.y, cView.m_vecMax.x, 0.0f);
    }
    else if (cView.m_vecMin.x < 0.0f)
    {
        // In landscape the editor's y runs along the view's x, so the part below the ground lies
        // to the left of x = 0.
        glRectf(cView.m_vecMin.x, cView.m_vecMin.y, 0.0f, cView.m_vecMax.y);
    }
}

void CGenerationEditor::DrawGround()
{
    Bind(m_cGroundTexture);
    SetColour(1.0f, 1.0f, 1.0f, 0.35f);
    DrawQuad({OrlQuadCorner{0.0f, 0.0f, -5.0f, -2.0f}, OrlQuadCorner{0.0f, 1.0f, -5.0f, 0.5f},
              OrlQuadCorner{1.0f, 1.0f, 5.0f, 0.5f}, OrlQuadCorner{1.0f, 0.0f, 5.0f, -2.0f}},
             false);
}

// Takes the texture from GL's binding and the colour from m_afColour at the moment of the call, so
// Bind and SetColour must come first.
void CGenerationEditor::DrawQuad(const std::array<OrlQuadCorner, 4>& asCorners, bool bClampTexture)
{
    GLint nBound = 0;
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &nBound);
    m_cBatch.AddQuads(static_cast<std::uint32_t>(nBound), bClampTexture, m_afColour, asCorners.data(), 1);
}

// Lays the text out in view coordinates, four corners to a glyph, hence the division. Size and
// alignment are whatever the font was last given. m_vTextCorners is kept as a member so that its
// storage serves again for the next text.
void CGenerationEditor::DrawText(float fX, float fY, const std::string& strText, float fLimit)
{
    m_vTextCorners.clear();
    m_cFont.LayOut(strText, fLimit, fX, fY, m_vTextCorners);
    m_cBatch.AddQuads(OrlTextureText::GetFontTexture(), false, m_afColour, m_vTextCorners.data(),
                      m_vTextCorners.size() / 4);
}

void CGenerationEditor::DrawGeneratorsShapes()
{
    // Bound once for the whole loop; DrawGeneratorShape binds nothing itself and depends on it.
    Bind(m_cShadowTexture);
    for (CGenerator* pGenerator : m_pTreeModel->GetGenerators())
        DrawGeneratorShape(pGenerator);
}

void CGenerationEditor::DrawGeneratorShape(CGenerator* pGenerator)
{
    if (pGenerator->m_bBeingDragged || !pGenerator->IsShaping())
        return;
    SetColour(c_vecShapeColor.x, c_vecShapeColor.y, c_vecShapeColor.z, c_vecShapeColor.w);
    const OrlVec2 vecPosition = pGenerator->GetGenIconPosition(m_fAnimation);
    // Three layers on one spot make the soft texture denser: a pixel of alpha 0.3 ends at 1 - 0.7
    // * 0.7 * 0.7 = 0.657.
    for (int i = 0; i < 3; ++i)
        DrawTexturedQuad(vecPosition, 3.0f, 1.0f, 0.0f);
}

// Draws the bound texture around an editor position. fSize is the width, fAspect scales the
// height, and fAngle turns the quad counter-clockwise in degrees.
void CGenerationEditor::DrawTexturedQuad(const OrlVec2& vecCentre, float fSize, float fAspect, float fAngle)
{
    const float fH = fSize / 2.0f;
    const float fK = fH * fAspect;
    const OrlVec2 vecView = ToView(vecCentre);
    m_cLastQuadBox =
        OrlBox2(OrlVec2(vecView.x - fK, vecView.y - fK), OrlVec2(vecView.x + fK, vecView.y + fK));
    // Most icons are not turned; an angle of 0 skips the trigonometry.
    float fCos = 1.0f;
    float fSin = 0.0f;
    if (fAngle != 0.0f)
    {
        const float fRadians = fAngle * 3.14159265358979f / 180.0f;
        fCos = std::cos(fRadians);
        fSin = std::sin(fRadians);
    }
    // The rotation is applied around the centre after ToView, so pictures stay upright in
    // landscape. At 90 degrees the corner (1, -1) moves to (1, 1).
    const auto Corner = [&](float fU, float fV, float fX, float fY) {
        return OrlQuadCorner{fU, fV, vecView.x + fX * fCos - fY * fSin, vecView.y + fX * fSin + fY * fCos};
    };
    DrawQuad({Corner(0.0f, 0.0f, -fH, -fK), Corner(0.0f, 1.0f, -fH, fK), Corner(1.0f, 1.0f, fH, fK),
              Corner(1.0f, 0.0f, fH, -fK)},
             true);
}

void CGenerationEditor::DrawGenerators()
{
    const std::vector<CGenerator*>& vGenerators = m_pTreeModel->GetGenerators();
    // The names follow in a loop of their own, so that no icon drawn later covers the name of an
    // earlier one.
    for (CGenerator* pGenerator : vGenerators)
        DrawGenerator(pGenerator);
    if (!m_bFontLoaded)
        return;
    // Set again because the badges of DrawGenerator leave the font at their own sizes and
    // alignments.
    m_cFont.SetSize(0.75f);
    m_cFont.SetAlignment(TEXT_ALIGN_BOTTOM_CENTER);
    m_cFont.PrepareForDrawing(true);
    for (CGenerator* pGenerator : vGenerators)
        LabelGenerator(pGenerator);
}

// The caller sets colour, size and alignment beforehand; this converts the position and skips the
// text when no font is loaded.
void CGenerationEditor::DrawBadgeText(const OrlVec2& vecPosition, const std::string& strText)
{
    if (!m_bFontLoaded)
        return;
    const OrlVec2 vecView = ToView(vecPosition);
    DrawText(vecView.x, vecView.y, strText, 0.0f);
}

// Stacks an icon from back to front: shadow, highlight, disc, picture, border, then the badges.
// fA, the fade value, goes into the alpha of the layers, so the whole icon fades together.
void CGenerationEditor::DrawGenerator(CGenerator* pGenerator)
{
    if (pGenerator->m_eFadePolicy == 2 || pGenerator->m_bBeingDragged)
        return;
    const OrlVec2 vecP = pGenerator->GetGenIconPosition(m_fAnimation);
    const float fA = pGenerator->GetFadeValue(m_fAnimation);
    const bool bSelectedLook = HasSelectedLook(pGenerator);
    const OrlVec4 vecS = c_vecGenSelectedColor;
    const OrlVec4 vecFg = pGenerator->GetForegroundIconColor();
    const OrlVec4 vecBg = pGenerator->GetBackgroundIconColor();

    // Shadow, then the highlight of selected nodes or forces.
    Bind(m_cShadowTexture);
    SetColour(0.0f, 0.0f, 0.0f, 0.5f * fA);
    // At 2.2 slightly wider than the disc of 2.0, so that its rim shows. The highlight of 2.3 also
    // lies under the disc for that reason.
    DrawTexturedQuad(OrlVec2(vecP.x, vecP.y - 0.15f), 2.2f, 1.0f, 0.0f);
    if (pGenerator->AnyForcesSelected() || pGenerator->m_bHasSelectedNodes)
    {
        Bind(m_cHighlightTexture);
        SetColour(1.0f, 1.0f, 0.0f, fA);
        DrawTexturedQuad(vecP, 2.3f, 1.0f, 0.0f);
    }

    // Background disc and icon image, dimmed under a wind digit.
    Bind(m_cBlankTexture);
    // The selected look is a black disc with a yellow picture; otherwise the generator's own two
    // colours are used.
    if (bSelectedLook)
        SetColour(0.0f, 0.0f, 0.0f, fA);
    else
        SetColour(vecBg.x, vecBg.y, vecBg.z, fA);
    DrawTexturedQuad(vecP, 2.0f, 1.0f, 0.0f);

    const std::string strWind = GetWindBadgeText(pGenerator);
    // Only the colour is dimmed, not the alpha: under a digit the yellow (1, 1, 0) becomes (0.2,
    // 0.2, 0) and stays as opaque as before.
    const float fBright = strWind.empty() ? 1.0f : 0.2f;
    BindIconImage(pGenerator);
    if (bSelectedLook)
        SetColour(vecS.x * fBright, vecS.y * fBright, vecS.z * fBright, fA * vecS.w);
    else
        SetColour(vecFg.x * fBright, vecFg.y * fBright, vecFg.z * fBright, fA);
    DrawTexturedQuad(vecP, 2.0f, 1.0f, 0.0f);

    // The border's colour stays current for the hidden badge.
    Bind(m_cBorderTexture);
    if (bSelectedLook)
        SetColour(vecS.x * fBright, vecS.y * fBright, vecS.z * fBright, fA * vecS.w);
    else
        SetColour(0.0f, 0.0f, 0.0f, fA);
    DrawTexturedQuad(vecP, 2.0f, 1.0f, 0.0f);

    if (!strWind.empty())
    {
        // Gives the border's colour back at the end of the block for the hidden badge; the hover
        // ring below does the same.
        const CSavedColour cSaved(m_afColour);
        Bind(m_cBlankTexture);
        SetColour(0.0f, 0.0f, 0.0f, fA);
        DrawTexturedQuad(vecP, 2.0f, 1.0f, 0.0f);
        // Asks for the plain selection and not for the selected look, so the digit stays yellow
        // while the colour dialog is open.
        if (pGenerator->IsSelected())
            SetColour(vecS.x, vecS.y, vecS.z, fA * vecS.w);
        else
            SetColour(1.0f, 1.0f, 1.0f, fA);
        m_cFont.SetSize(1.5f);
        m_cFont.SetAlignment(TEXT_ALIGN_MIDDLE_CENTER);
        // Twice on the same spot, which makes it more opaque.
        DrawBadgeText(vecP, strWind);
        DrawBadgeText(vecP, strWind);
    }

    if (pGenerator == m_pHoverGenerator)
    {
        const CSavedColour cSaved(m_afColour);
        Bind(m_cRingTexture);
        SetColour(1.0f, 1.0f, 1.0f, fA);
        DrawTexturedQuad(vecP, 2.0f, 1.0f, 0.0f);
    }
    if (pGenerator->IsHidden())
    {
        Bind(m_cHiddenTexture);
        // Sets no colour: it is drawn in the border's, which the guards above have restored.
        DrawTexturedQuad(vecP, 2.0f, 1.0f, 0.0f);
    }

    if (pGenerator->m_bCollapsed)
    {
        SetColour(1.0f, 1.0f, 1.0f, fA);
        // One unit below the icon as seen on screen, in either orientation.
        const OrlVec2 vecBadge = ViewOffset(vecP, 0.0f, -1.0f);
        std::vector<CGenerator*> vDescendants;
        m_pTreeModel->GetAllDescendantsOf(pGenerator, vDescendants);
        // A selected descendant may be out of sight while the group is collapsed, so the badge
        // shows it in its place.
        bool bAnySelected = false;
        for (const CGenerator* pDescendant : vDescendants)
            bAnySelected = bAnySelected || pDescendant->IsSelected();
        Bind(bAnySelected ? m_cGroupTopSelectedTexture : m_cGroupTopTexture);
        DrawTexturedQuad(vecBadge, 2.0f, 0.5f, 0.0f);
        Bind(bAnySelected ? m_cGroupBottomSelectedTexture : m_cGroupBottomTexture);
        DrawTexturedQuad(vecBadge, 2.0f, 0.5f, 0.0f);
    }

    if (CMessageReporter* pReporter = pGenerator->GetReporter())
    {
        int nCount = 0;
        // The first message is asked for only when the list of new ones is not empty.
        const EMessage eMessage =
            pReporter->GetNewMessages().empty() ? MESSAGE_NONE : pReporter->GetFirstNewMessage(nCount);
        if (eMessage != MESSAGE_NONE)
        {
            const SMessageData* pData = CMessageReporter::GetMessageData(eMessage);
            // A message without data counts as an error, so it gets the most striking icon and not
            // the note.
            const int nSeverity = pData != nullptr ? pData->m_nSeverity : c_nSeverityError;
            if (nSeverity == c_nSeveritySevereError || nSeverity == c_nSeverityError)
                Bind(m_cErrorTexture);
            else if (nSeverity == c_nSeverityWarning)
                Bind(m_cWarningTexture);
            else
                Bind(m_cNoteTexture);
            if (pGenerator == m_pMessageHoverGenerator)
                SetColour(1.0f, 1.0f, 0.5f, fA);
            else
                SetColour(1.0f, 1.0f, 1.0f, fA);
            // The offset is already in editor coordinates, so it is added directly and not through
            // ViewOffset.
            const OrlVec2 vecOffset = ComputeMessageIconPosition(vecP);
            DrawTexturedQuad(OrlVec2(vecP.x + vecOffset.x, vecP.y + vecOffset.y), 1.0f, 1.0f, 0.0f);
        }
    }

    if (pGenerator->m_bHandDrawn)
    {
        SetColour(1.0f, 1.0f, 1.0f, fA);
        Bind(m_cHandDrawnTexture);
        DrawTexturedQuad(ViewOffset(vecP, 0.5f, -0.5f), 2.0f, 1.0f, 0.0f);
        // The target mark is drawn over the hand-drawn badge at the same place and appears only
        // together with it.
        if (pGenerator->m_bHandDrawnTarget)
        {
            Bind(m_cTargetTexture);
            DrawTexturedQuad(ViewOffset(vecP, 0.5f, -0.5f), 2.0f, 1.0f, 0.0f);
        }
    }
    // Marks the absence of the flag: a generator that is a hand-drawn source gets no badge here.
    if (!pGenerator->m_bHandDrawnSource)
    {
        SetColour(1.0f, 1.0f, 1.0f, fA);
        Bind(m_cNotHandDrawnSourceTexture);
        DrawTexturedQuad(ViewOffset(vecP, -0.75f, -0.5f), 1.0f, 1.0f, 0.0f);
    }
    if (const CNode* pTemplate = pGenerator->GetTemplateNode())
    {
        if (pTemplate->IsUnsupported())
        {
            SetColour(1.0f, 1.0f, 1.0f, fA);
            Bind(m_cLockTexture);
            DrawTexturedQuad(vecP, 2.0f, 1.0f, 0.0f);
        }
        if (pTemplate->IsBeta())
        {
            SetColour(1.0f, 1.0f, 1.0f, fA);
            Bind(m_cBetaTexture);
            DrawTexturedQuad(vecP, 2.0f, 1.0f, 0.0f);
        }
    }

    // Passes count from 0 and the first is not labelled; a value of 1 is shown as "pass 2".
    if (pGenerator->GetCurrentPass() != 0)
    {
        const CSavedColour cSaved(m_afColour);
        SetColour(0.0f, 0.0f, 0.0f, fA);
        m_cFont.SetSize(0.4f);
        m_cFont.SetAlignment(TEXT_ALIGN_TOP_RIGHT);
        DrawBadgeText(ViewOffset(vecP, -0.8f, -0.8f),
                      OrlFormatString("pass %d", pGenerator->GetCurrentPass() + 1));
    }

    const std::string strStatistic = GetStatisticText(pGenerator);
    if (!strStatistic.empty())
    {
        const CSavedColour cSaved(m_afColour);
        SetColour(0.0f, 0.0f, 0.0f, fA);
        m_cFont.SetSize(0.4f);
        m_cFont.SetAlignment(TEXT_ALIGN_TOP_RIGHT);
        // In portrait this is 0.4 above the pass label, the height of one line of this text, so
        // both can be shown.
        const OrlVec2 vecAt =
            m_bLandScapeMode ? ViewOffset(vecP, -0.4f, -0.8f) : ViewOffset(vecP, -0.8f, -0.4f);
        DrawBadgeText(vecAt, strStatistic);
    }
}

// An empty text means that no badge is drawn. That holds for generators of level 0 or less,
// whatever statistic is chosen.
std::string CGenerationEditor::GetStatisticText(const CGenerator* pGenerator) const
{
    if (pGenerator->GetLevel() <= 0)
        return std::string();
    switch (m_eStatistics)
    {
        case STATISTICS_TOTAL_TIME:
            return OrlFormatString("%.1f ms", static_cast<double>(pGenerator->GetLastComputeTime()));
        case STATISTICS_AVERAGE_TIME:
            return OrlFormatString("%.1f ms", static_cast<double>(pGenerator->GetAverageComputeTime()));
        case STATISTICS_POLYGON_COUNT:
            return OrlFormatInt(pGenerator->GetPolygonCount()) + " polys";
        case STATISTICS_NONE:
            break;
    }
    return std::string();
}

std::string CGenerationEditor::GetWindBadgeText(const CGenerator* pGenerator) const
{
    // During a frame the stored answer is used; outside one m_nWindShown is -1 and the model is
    // asked.
    if (m_pTreeModel == nullptr || !(m_nWindShown >= 0 ? m_nWindShown == 1 : m_pTreeModel->IsWindEnabled()))
        return std::string();
    const int nLevel = pGenerator->GetWindLevel();
    // Levels outside 1 to 4 have no badge, which also leaves the icon undimmed in DrawGenerator.
    if (nLevel < 1 || nLevel > 4)
        return std::string();
    // In this mode the level is not shown, just that the generator has one.
    if (m_pTreeModel->m_cWindStateMgr.GetMode() == Dravolith::ENGINE)
        return "W";
    return OrlFormatString("%d", nLevel);
}

// Writes the name if all names are shown or if the generator is selected or hovered. A dragged
// icon has none.
void CGenerationEditor::LabelGenerator(CGenerator* pGenerator)
{
    if (pGenerator->m_bBeingDragged)
        return;
    const bool bSelected = pGenerator->IsSelected();
    const bool bHovered = pGenerator == m_pHoverGenerator;
    if (!m_bShowAllNames && !bSelected && !bHovered)
        return;
    const float fA = pGenerator->GetFadeValue(m_fAnimation);
    const OrlVec2 vecView = ToView(pGenerator->GetGenIconPosition(m_fAnimation));
    // Added after ToView, so the name stands above the icon in landscape too.
    const float fY = vecView.y + 0.9f;
    const OrlVec4& vecColour = bSelected ? c_vecGeneratorSelectionColor : c_vecTextColor;
    SetColour(vecColour.x, vecColour.y, vecColour.z, vecColour.w * fA);
    const std::string& strName = pGenerator->GetName();
    DrawText(vecView.x, fY, strName, bSelected || bHovered ? 0.0f : 4.0f);
    // A second layer strengthens the selected name: an edge pixel of alpha 0.5 ends at 0.75.
    if (bSelected)
        DrawText(vecView.x, fY, strName, 0.0f);
}
