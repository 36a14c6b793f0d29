// CGenerationEditor: the object, its settings, the view set-up, zoom, the icon animation and the display
// options.

#include "ui/generationeditor/CGenerationEditor.h"

#include "ui/view/CDisplaySystemWidget.h"
#include "ui/widgets/CMiniColorDialog.h"
#include "ui/widgets/FlatGrid.h"

#include "model/generator/CGenerator.h"
#include "model/tree/CTreeModel.h"

#include "framework/Orl3dCamera.h"
#include "framework/OrlGuidBytes.h"
#include "framework/OrlSysApp.h"
#include "model/services/AppServices.h"

#include <QAction>
#include <QBitmap>
#include <QCursor>
#include <QDir>
#include <QSettings>

#include <algorithm>

using dvmodel::App;

// These initial values hold only while the settings store has no matching key; the constructor
// overwrites them from the store. Being static, they are shared by every editor object and outlive
// each one.
bool CGenerationEditor::m_bLandScapeMode = false;
bool CGenerationEditor::m_bAutoOrientation = true;
bool CGenerationEditor::m_bShowAllNames = true;
bool CGenerationEditor::m_bCompact = false;

namespace
{
// Every redraw the code below asks for goes through here, so the null test lets the editor be
// built and used before an application object exists.
void RequestRedraw()
{
    if (App() != nullptr)
        App()->RedrawGenerationEditor(false);
}

// Writes one value under the same key that the constructor reads back. The two spellings must stay
// equal, or a choice made in a menu would be lost at the next start.
void StoreSetting(const char* pszKey, const QVariant& cValue)
{
    QSettings cSettings;
    cSettings.setValue(QString::fromLatin1(pszKey), cValue);
}

// The length of the ease-out that Animate starts and Advance evaluates, in the unit of the
// application's GetTime.
constexpr double c_dAnimationSeconds = 0.2;
} // namespace

CGenerationEditor::CGenerationEditor()
{
    SetName("Generation Editor");

    // A key listed later wins over an earlier one; the keys beginning "generation_editor_" are only read.
    QSettings cSettings;
    // Each key is paired with the static flag it fills, and the loop walks the table in order. An
    // absent key leaves its flag as it is, so the order of the rows decides which of two keys for
    // one flag has the last word.
    const struct
    {
        const char* m_pszKey;
        bool* m_pbValue;
    } asFlags[] = {{"preferences/generation_editor_landscape", &m_bLandScapeMode},
                   {"preferences/generation_editor_auto_landscape", &m_bAutoOrientation},
                   {"preferences/gen_ed_show_all_names", &m_bShowAllNames},
                   {"preferences/gen_ed_compact", &m_bCompact},
                   {"preferences/gen_ed_landscape", &m_bLandScapeMode},
                   {"preferences/gen_ed_auto_orient", &m_bAutoOrientation}};
    for (const auto& sFlag : asFlags)
    {
        const QString strKey = QString::fromLatin1(sFlag.m_pszKey);
        if (cSettings.contains(strKey))
            *sFlag.m_pbValue = cSettings.value(strKey).toBool();
    }
    // The statistic is an integer and belongs to this object, so it is read apart from the flag
    // table. A stored number goes through StatisticsFromValue before it becomes an enumerator.
    const QString strTimes = QStringLiteral("preferences/gen_ed_times");
    if (cSettings.contains(strTimes))
        m_eStatistics = StatisticsFromValue(cSettings.value(strTimes).toInt());

    m_fDisplayScaling = App() != nullptr ? App()->GetDisplayScaling(true) : 1.0f;
    // Made without a parent, so no Qt parent will delete it; the destructor does.
    m_pMiniColorDialog = new CMiniColorDialog(nullptr);
}

// Frees only what the editor owns: the colour dialog and the two cursors. The cursors are still
// null when WindowCreated never ran, and deleting null does nothing. The model and the view widget
// belong to others.
CGenerationEditor::~CGenerationEditor()
{
    delete m_pMiniColorDialog;
    delete m_pPointCursor;
    delete m_pGrabCursor;
}

ORL_GUID CGenerationEditor::GetClassID() const
{
    return GuidFromHalves(0x4290E5F9934FCCF0ull, 0x7193D30D542CA086ull);
}

// The test relies on STATISTICS_NONE and STATISTICS_POLYGON_COUNT being the lowest and highest
// enumerators: 2 gives the average time, while -1 or 7 gives none. A statistic added after the
// last one needs the upper bound moved too.
CGenerationEditor::EStatistics CGenerationEditor::StatisticsFromValue(int nValue)
{
    if (nValue < STATISTICS_NONE || nValue > STATISTICS_POLYGON_COUNT)
        return STATISTICS_NONE;
    return static_cast<EStatistics>(nValue);
}

void CGenerationEditor::SetViewWidget(CDisplaySystemWidget* pWidget)
{
    m_pWidget = pWidget;
    SetHostWidget(pWidget);
}

// --- Model -----------------------------------------------------------------------------------------------

void CGenerationEditor::SetTreeModel(CTreeModel* pModel)
{
    // Every generator kept from before goes, whichever model comes.
    m_pTreeModel = pModel;
    m_pHoverGenerator = nullptr;
    m_pMessageHoverGenerator = nullptr;
    m_pPressedGenerator = nullptr;
    m_bDragCandidate = false;
    // The pointer goes before the list is emptied, since a pointer to one of its entries would not
    // survive the clear.
    m_pHoverClick = nullptr;
    m_vHoverClicks.clear();
    m_pHoverForce = nullptr;
    m_setDragSet.clear();
    m_vDropTargets.clear();
    if (m_pTreeModel != nullptr)
        LayoutGenerators();
    // Comes after the layout because the zoom frames the extents that the layout has just
    // recorded.
    Zoom(ZOOM_ALL);
}

// Takes a CTreeModel member function without arguments, so that callers can pass a command on
// without testing for a model themselves.
void CGenerationEditor::ModelAction(void (CTreeModel::*pfnAction)())
{
    if (m_pTreeModel != nullptr)
        (m_pTreeModel->*pfnAction)();
}

// Kept pointers may already refer to deleted generators, so they are only compared by address with
// the model's current list and never dereferenced. Without a model the set stays empty and every
// kept generator is dropped.
void CGenerationEditor::ForgetLostGenerators()
{
    std::set<const CGenerator*> setListed;
    if (m_pTreeModel != nullptr)
        setListed.insert(m_pTreeModel->GetGenerators().begin(), m_pTreeModel->GetGenerators().end());
    const auto Keep = [&setListed](CGenerator*& pGenerator)
    {
        if (pGenerator != nullptr && setListed.count(pGenerator) == 0)
            pGenerator = nullptr;
    };
    Keep(m_pHoverGenerator);
    Keep(m_pMessageHoverGenerator);
    Keep(m_pPressedGenerator);
    // Erasing invalidates the iterator, so the loop goes on from the one that erase returns and
    // steps forward only when an entry stays.
    for (auto it = m_setDragSet.begin(); it != m_setDragSet.end();)
    {
        if (setListed.count(it->m_pGenerator) == 0)
            it = m_setDragSet.erase(it);
        else
            ++it;
    }
    // Forces are not in the generator set; ListedForce makes the same check against the forces the
    // model holds.
    if (ListedForce(m_pHoverForce) == nullptr)
        m_pHoverForce = nullptr;
}

// --- Display system ----------------------------------------------------------------------------------------

void CGenerationEditor::WindowCreated()
{
    // A widget moved to another window makes its context anew: the new view frames the graph again.
    m_bZoomAllPending = true;
    m_cGrid.New();
    m_cGrid.SetClippingPlanes(-1.0f, 1.0f);
    m_cGrid.CalcAspectRatio();
    SetFreeFlatGrid(m_cGrid, 5, OrlVec4(1.0f, 1.0f, 1.0f, 0.0f));
    // The view can never become narrower or lower than about one icon.
    m_cGrid.SetZoomThreshold(2.0f);
    // The starting view is 20 units wide and 33 high. With levels 4 units apart and icons of
    // radius 1, level 7 is centred at 28 and reaches 29, so levels 0 to 7 fit in portrait.
    m_cGrid.ZoomTo(OrlBox2(OrlVec2(-10.0f, -3.0f), OrlVec2(10.0f, 30.0f)), 0.0f, 0.0f);

    const std::string strData = (App() != nullptr ? App()->GetExePath() : std::string()) + "/../app_data/";
    const struct
    {
        OrlTexture* m_pTexture;
        const char* m_pszFile;
    } asTextures[] = {{&m_cGroundTexture, "generation_ground.png"},
                      {&m_cShadowTexture, "generator_shadow.png"},
                      {&m_cRingTexture, "generator_ring.png"},
                      {&m_cLinkTexture, "generator_link.png"},
                      {&m_cHighlightTexture, "generator_highlight.tga"},
                      {&m_cArrowTexture, "arrow.png"},
                      {&m_cHandDrawnTexture, "generator_hand-drawn.png"},
                      {&m_cTargetTexture, "generator_target.png"},
                      {&m_cNotHandDrawnSourceTexture, "generator_not_hand_drawn_source.png"},
                      {&m_cHiddenTexture, "generator_hidden.png"},
                      {&m_cDropTexture, "generator_drop.png"},
                      {&m_cGroupTopTexture, "generator_group_top.png"},
                      {&m_cGroupTopSelectedTexture, "generator_group_top_selected.png"},
                      {&m_cGroupBottomTexture, "generator_group_bottom.png"},
                      {&m_cGroupBottomSelectedTexture, "generator_group_bottom_selected.png"},
                      {&m_cCrosshairTexture, "generator_crosshair.png"},
                      {&m_cDefaultIconTexture, "zzz.tga"},
                      {&m_cDotTexture, "dot.png"},
                      {&m_cBlankTexture, "generator_blank.tga"},
                      {&m_cBorderTexture, "generator_border.tga"},
                      {&m_cErrorTexture, "Property Bar/error.png"},
                      {&m_cWarningTexture, "Property Bar/warning.png"},
                      {&m_cNoteTexture, "Property Bar/Note.png"},
                      {&m_cBetaTexture, "beta_overlay.png"},
                      {&m_cLockTexture, "lock_overlay.png"}};
    // The result of a load is not looked at: Bind puts the white texture in place of one that
    // holds no picture, so a missing file does not stop the set-up.
    for (const auto& sTexture : asTextures)
        sTexture.m_pTexture->LoadFromFile(strData + sTexture.m_pszFile, true);

    InitializeFont();

    // Builds a cursor from a picture and its mask, which Qt requires to be the same size. The hot
    // spot is 5 pixels from the left on the top edge. The caller owns the result.
    const auto MakeCursor = [&strData](const char* pszImage, const char* pszMask)
    {
        const QString strFolder = QString::fromStdString(strData) + QStringLiteral("Generation ToolBar/");
        const QBitmap cImage(strFolder + QString::fromLatin1(pszImage));
        const QBitmap cMask(strFolder + QString::fromLatin1(pszMask));
        // A missing picture leaves the standard pointing hand rather than an invisible cursor.
        if (cImage.isNull() || cMask.isNull() || cImage.size() != cMask.size())
            return new QCursor(Qt::PointingHandCursor);
        return new QCursor(cImage, cMask, 5, 0);
    };
    // This method runs again when the widget gets a new context, so the cursors of the previous
    // run are freed before they are replaced. On the first run both are null.
    delete m_pPointCursor;
    delete m_pGrabCursor;
    m_pPointCursor = MakeCursor("hand_point.bmp", "hand_point_mask.bmp");
    m_pGrabCursor = MakeCursor("hand_grab.bmp", "hand_grab_mask.bmp");

    const std::string strExe = App() != nullptr ? App()->GetExePath() : std::string();
    m_strTemplateFolder = QString::fromStdString(strExe + "/../templates/Combined");
    // The Combined sub-folder is preferred; without it the templates folder itself becomes the
    // root of the template menus.
    if (!QDir(m_strTemplateFolder).exists())
        m_strTemplateFolder = QString::fromStdString(strExe + "/../templates");
}

// The grid must learn the new pixel size before it adjusts its aspect ratio, or it would fit the
// view to the old window shape.
void CGenerationEditor::WindowResized(unsigned int uiWidth, unsigned int uiHeight)
{
    OrlDisplaySystem::WindowResized(uiWidth, uiHeight);
    m_cGrid.SetMapDimensions(static_cast<int>(uiWidth), static_cast<int>(uiHeight));
    m_cGrid.AdjustAspectRatio();
}

// Landscape draws (x, y) at (y, -x). The negation reverses the order along x, so the largest x
// supplies the lower bound: extents (-2, -1) to (6, 9) become (-1, -6) to (9, 2). Taking the
// corners over unswapped would give an inverted box.
OrlBox2 CGenerationEditor::ZoomAllBox(const OrlBox2& cExtents)
{
    if (!m_bLandScapeMode)
        return cExtents;
    return OrlBox2(OrlVec2(cExtents.m_vecMin.y, -cExtents.m_vecMax.x),
                   OrlVec2(cExtents.m_vecMax.y, -cExtents.m_vecMin.x));
}

void CGenerationEditor::Zoom(EZoomTypes /*eType*/)
{
    // The grid keeps its view for an empty or inverted box.
    m_cGrid.ZoomAll(ZoomAllBox(m_cExtents));
    RequestRedraw();
}

void CGenerationEditor::MouseWheelMotion(const OrlMouseState& /*cMouse*/, short nDelta)
{
    // GetReverseStates fills all three flags, but only the zoom one matters for the wheel.
    bool bTranslate = false;
    bool bRotate = false;
    bool bZoom = false;
    Orl3dCamera::GetReverseStates(bTranslate, bRotate, bZoom);
    // The two reversal settings combine as an exclusive or: either one alone turns the wheel
    // round, and both together cancel out.
    if (App() != nullptr && App()->ShouldReverseWheelZoom())
        bZoom = !bZoom;
    // A delta of 120 becomes 30 steps, or -30 when reversed.
    int nStep = nDelta / 4;
    if (bZoom)
        nStep = -nStep;
    m_cGrid.CursorZoom(0, nStep);
    RequestRedraw();
}

void CGenerationEditor::Redraw()
{
    RequestRedraw();
}

// --- Animation ---------------------------------------------------------------------------------------------

void CGenerationEditor::Animate()
{
    m_fAnimation = 0.0f;
    m_dAnimationStart = App() != nullptr ? App()->GetTime() : 0.0;
    m_dAnimationEnd = m_dAnimationStart + c_dAnimationSeconds;
}

// Maps the elapsed time to progress from 0 to 1. While the animation runs it asks for no redraw
// itself; the true result tells the caller that icons are still moving.
bool CGenerationEditor::Advance()
{
    const double dNow = App() != nullptr ? App()->GetTime() : 0.0;
    if (dNow < m_dAnimationEnd)
    {
        const double dE = (dNow - m_dAnimationStart) / (m_dAnimationEnd - m_dAnimationStart);
        if (dE < 0.0)
            m_fAnimation = 0.0f;
        else if (dE < 1.0)
            m_fAnimation = static_cast<float>(1.0 - (1.0 - dE) * (1.0 - dE));
        else
            m_fAnimation = 1.0f;
        return true;
    }
    // The last step taken in time usually falls short of 1, so one more redraw shows the icons in
    // their final state. Later idle calls find 1 and ask for nothing.
    if (m_fAnimation != 1.0f)
        RequestRedraw();
    m_fAnimation = 1.0f;
    return false;
}

// --- Display options ---------------------------------------------------------------------------------------

void CGenerationEditor::SlotShowAllNames()
{
    m_bShowAllNames = true;
    StoreSetting("preferences/gen_ed_show_all_names", true);
}

void CGenerationEditor::SlotShowSelectedNames()
{
    m_bShowAllNames = false;
    StoreSetting("preferences/gen_ed_show_all_names", false);
}

// The flag must change before the layout runs, because the layout places the icons in the style
// the flag names.
void CGenerationEditor::SlotStandard()
{
    m_bCompact = false;
    LayoutGenerators();
    StoreSetting("preferences/gen_ed_compact", false);
}

void CGenerationEditor::SlotCompact()
{
    m_bCompact = true;
    LayoutGenerators();
    StoreSetting("preferences/gen_ed_compact", true);
}

void CGenerationEditor::SlotTimes()
{
    // sender() is null when the slot is called directly rather than through a signal, and the cast
    // gives null for a sender that is not an action.
    const QAction* pAction = qobject_cast<const QAction*>(sender());
    if (pAction == nullptr)
        return;
    // Missing or non-numeric data converts to 0, which is STATISTICS_NONE.
    const int nValue = pAction->data().toInt();
    m_eStatistics = StatisticsFromValue(nValue);
    RequestRedraw();
    // The number is stored as the action gave it; the constructor applies the same range test when
    // it reads it back.
    StoreSetting("preferences/gen_ed_times", nValue);
}
