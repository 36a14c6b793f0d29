// The tree window's settings: the 103 properties at their slots with their defaults, ranges and choices,
// and what the property bar asks of them (visibility, tooltips, filter tabs, buttons, file filters).
#include "ui/treewindow/CTreeWindow.h"

#include "framework/OrlImage.h"
#include "framework/OrlProperty.h"
#include "framework/OrlSysApp.h"

#include <algorithm>
#include <cfloat>
#include <cstring>
#include <map>

namespace
{
// Builds the window's properties from one static table and carries their values into the display
// system, the tree model and the manipulator. CreateSettings makes the properties and stores them
// by slot, and Real, Int, Bool and Changed read them back through GetSetting. On each Calculate
// the changed values are pushed out first, then the manipulator and the layout property are
// brought into line, and the background is applied last. The remaining methods answer the property
// bar, recognising a property by its slot's pointer or by its full name, so slot numbers and name
// texts have to stay in step across the table, the tooltips and the hidden lists.
constexpr double c_dOpenMin = -FLT_MAX;
constexpr double c_dOpenMax = FLT_MAX;
// Equal to c_dOpenMax, so an upper end written with either name counts as open. A row such as
// 0.0001 to c_dFltMax is still a ranged row, because its lower end lies above c_dOpenMin.
constexpr double c_dFltMax = FLT_MAX;

// Sets a number, Boolean or colour property from a value of the settings table (a colour as its packed
// word); other types are left alone.
void SetNumber(OrlProperty& cProperty, double dValue)
{
    // Table values are doubles whatever the property's type, so each type converts its own way:
    // integers drop a fraction, Booleans take any nonzero value as true, and colours go back to
    // their 32-bit word. File names and display objects fall to the default case, so the 0 in
    // their rows is never written.
    switch (cProperty.GetDataType())
    {
        case ORL_INTEGER:
            cProperty.SetAsInt(static_cast<int>(dValue));
            break;
        case ORL_REAL:
            cProperty.SetAsDouble(dValue);
            break;
        case ORL_BOOLEAN:
            cProperty.SetAsBool(dValue != 0.0);
            break;
        case ORL_COLOR:
            cProperty.SetAsColor(static_cast<unsigned int>(dValue));
            break;
        default:
            break;
    }
}

// A colour as the packed word of its RGBA bytes.
constexpr double Rgba(unsigned int r, unsigned int g, unsigned int b, unsigned int a)
{
    // Red sits in the lowest byte and alpha in the highest, the order PackedColor unpacks.
    // Rgba(111, 126, 142, 255) gives 0xFF8E7E6F. A double holds every 32-bit integer exactly, so
    // the word survives the trip through the table unchanged. The arguments are not masked, so
    // each must stay within 0 to 255 or it spills into the next byte.
    return static_cast<double>(r | (g << 8) | (b << 16) | (a << 24));
}

using S = CTreeWindow::SSetting;
// One-letter names for the property types, used in the third column of the settings table to keep
// its rows short; the unnamed namespace keeps them local to this source.
constexpr OrlDataType B = ORL_BOOLEAN;
constexpr OrlDataType I = ORL_INTEGER;
constexpr OrlDataType R = ORL_REAL;
constexpr OrlDataType C = ORL_COLOR;
constexpr OrlDataType F = ORL_FILENAME;
constexpr OrlDataType D = ORL_DISPLAY_OBJECT;

// Cuts a table row's choice text at each bar: "Lines|Points|Crosshairs" becomes three names. The
// text must not be null, which CreateSettings checks before calling.
std::vector<std::string> SplitChoices(const char* szChoices)
{
    std::vector<std::string> vNames;
    std::string strName;
    for (const char* p = szChoices; *p != '\0'; ++p)
    {
        if (*p == '|')
        {
            vNames.push_back(strName);
            strName.clear();
        }
        else
        {
            strName += *p;
        }
    }
    // The last name has no bar after it, so it is added here. An empty text therefore yields one
    // empty name, and a text ending in a bar yields an empty name at the end.
    vNames.push_back(strName);
    return vNames;
}

// Slots hidden from the property bar whatever their names.
bool IsHiddenSlot(int nSlot)
{
    // Both ends of each pair are included: 14 to 23 hides slot 23, while 24 stays visible. The
    // numbers are table slots, so moving a setting to another slot means changing these pairs too,
    // and a new slot is shown unless it is covered here or IsPropertyVisible rejects its name.
    static const int c_aiRanges[][2] = {{0, 0},   {3, 5},   {7, 7},   {14, 23}, {27, 28}, {30, 33},
                                        {39, 47}, {49, 60}, {62, 64}, {69, 75}, {94, 97}, {101, 108}};
    for (const auto& aiRange : c_aiRanges)
    {
        if (nSlot >= aiRange[0] && nSlot <= aiRange[1])
            return true;
    }
    return false;
}

// Maps full property names to their tooltip text. A key has to match the name in the settings
// table letter for letter, since GetPropertyDescription looks it up exactly; a renamed setting
// without a renamed key falls back to the container's own description.
const std::map<std::string, std::string>& Tooltips()
{
    static const std::map<std::string, std::string> c_mapTooltips = {
        {"General Rendering:3D icons", "Determines when 3D icons are rendered"},
        {"General Rendering:3D icon scale", "Scales the size of all 3D icons"},
        {"General Rendering:Frustum culling", "Enables optimizations based on visibility"},
        {"General Rendering:Level of detail",
         "Enables Level-of-Detail optimizations for those objects that use it"},
        {"General Rendering:Initialize", "Controls which render states are reset per frame"},
        {"General Rendering:Render States:Lighting", "Enables lighting"},
        {"General Rendering:Render States:Wireframe", "Enables wireframe (lines only) rendering"},
        {"General Rendering:Render States:Texture mapping", "Enables texture mapping"},
        {"General Rendering:Render States:Blending", "Enables blending (a must for transparency)"},
        {"General Rendering:Render States:Backface culling",
         "Enables rendering optimizations based on polygon visibility"},
        {"General Rendering:Render States:Line width", "Controls the width of lines"},
        {"General Rendering:Render States:Line smooth", "Enables anti-aliasing for lines"},
        {"General Rendering:Render States:Point size", "Controls the size of points"},
        {"General Rendering:Render States:Point smooth", "Enables anti-aliasing for points"},
        {"General Rendering:Render States:Alpha test", "Enables alpha testing"},
        {"General Rendering:Alpha test value", "Sets the value used for the alpha test"},
        {"Manipulator:Mode", "Sets the type of mouse-controlled manipulation currently in use"},
        {"Manipulator:Coordinate system",
         "Sets the coordinate system used for mouse-controlled manipulation"},
        {"Manipulator:Show text", "Enables text displaying transformation information on the manipulator"},
        {"Manipulator:Smooth lines", "Enables anti-aliasing of manipulator lines"},
        {"Manipulator:Size scale", "Controls the size of the manipulator"},
        {"Frustum:Automatic clipping planes", "Determines how near and far clipping planes are computed"},
        {"Frustum:Update automatic planes now",
         "Resets the automatic near and far clipping planes based on current scene extents"},
        {"Frustum:Manual near clipping plane", "User controlled near clipping plane value"},
        {"Frustum:Manual far clipping plane", "User controlled far clipping plane value"},
        {"Frustum:Near clipping plane scale", "Multiplier used on the automatically computed near clipping "
                                              "plane (should stay near 1.0 for most scenes)"},
        {"Frustum:Far clipping plane scale",
         "Multiplier used on the automatically computed far clipping plane "
         "(should stay near 1.0 for most scenes)"},
        {"Viewport:Layout", "Determines the number of viewports visible"},
        {"Viewport:Background:Color", "Sets the background color"},
        {"Viewport:Grid lines color", "Sets the grid color"},
        {"Viewport:Label color", "Sets the color of the viewport labels"},
        {"Viewport:Show labels", "Controls when viewports are labelled"},
        {"Viewport:Show grid", "Enables the rendering of grid lines"},
        {"Viewport:Grid:Line style", "Sets the style used for the grid"},
        {"Viewport:Grid:Translation snap enabled", "Enables translation snapping"},
        {"Viewport:Grid:Translation snap spacing", "Smallest unit of movement when snapping is enabled"},
        {"Viewport:Grid spacing", "Number of snap units between each grid line"},
        {"Viewport:Grid:Rotation snap enabled", "Enables rotation snapping"},
        {"Viewport:Grid:Rotation snap units", "Smallest degrees of rotation when snap is enabled"},
        {"Viewport:Grid:Scale snap enabled", "Enables scale snapping"},
        {"Viewport:Grid:Scale snap units", "Smallest amount of scaling when snap is enabled"},
        {"Viewport:Grid:Apply changes to all projections",
         "When enabled, changes go to all viewports -- not just the active one"},
        {"Hover:Object", "The object under the pointer"},
        {"Hover:X", "The X coordinate of the pointer relative to the window (measured in pixels)"},
        {"Hover:Y", "The Y coordinate of the pointer relative to the window (measured in pixels)"},
        {"Hover:X percent",
         "The X coordinate of the pointer relative to the window (a percentage in the range "
         "[0.0, 1.0])"},
        {"Hover:Y percent",
         "The Y coordinate of the pointer relative to the window (a percentage in the range "
         "[0.0, 1.0])"},
        {"Miscellaneous:Print scene graph", "Prints the scene graph to the console each frame"},
        {"Miscellaneous:Zoom selected bias",
         "Scales how far away cameras are placed from target objects during zoom operations"},
        {"Miscellaneous:Check for OpenGL errors on each object",
         "Enables OpenGL error checking per object (incurring a performance penalty)"},
    };
    // The map is built on the first call and lives until the program ends, so the returned
    // reference and the iterators into it stay valid for callers.
    return c_mapTooltips;
}
} // namespace

// The slot in a row's first column, not the row's position, decides where its property is stored,
// so rows can be reordered for creation without renumbering slots. In rows with choices the range
// runs from 0 to one less than the number of names: four layouts give 0 to 3. A name added to such
// a row needs its upper end raised as well.
const std::vector<CTreeWindow::SSetting>& CTreeWindow::Settings()
{
    // Rows in creation order; the manual far plane's range starts at the near plane's default (below).
    static const std::vector<SSetting> c_vSettings = {
        S{36, "Viewport:Layout", I, 0, 0, 3, "One|Four|Two (over under)|Two (side by side)", true},
        S{74, "Viewport:Camera FBX file", F, 0, c_dOpenMin, c_dOpenMax, nullptr, false},
        S{38, "Viewport:Grid lines color", C, Rgba(0, 0, 0, 28), c_dOpenMin, c_dOpenMax, nullptr, true},
        S{39, "Viewport:Label color", C, Rgba(255, 255, 255, 89), c_dOpenMin, c_dOpenMax, nullptr, false},
        S{40, "Viewport:Show labels", I, 1, 0, 2, "Always|Only when multiple viewports are visible|Never",
          false},
        S{42, "Viewport:Show overlay", B, 1, c_dOpenMin, c_dOpenMax, nullptr, false},
        S{64, "Viewport:Report vertices", B, 0, c_dOpenMin, c_dOpenMax, nullptr, false},
        S{41, "Viewport:Show light", B, 1, c_dOpenMin, c_dOpenMax, nullptr, false},
        S{73, "Viewport:Show height", B, 1, c_dOpenMin, c_dOpenMax, nullptr, false},
        S{75, "Viewport:Show axis indicator", B, 1, c_dOpenMin, c_dOpenMax, nullptr, false},
        S{62, "Viewport:Show ground", B, 1, c_dOpenMin, c_dOpenMax, nullptr, false},
        S{44, "Viewport:Show grid", B, 1, c_dOpenMin, c_dOpenMax, nullptr, false},
        S{45, "Viewport:Grid:Line style", I, 0, 0, 2, "Lines|Points|Crosshairs", false},
        S{46, "Viewport:Grid:Translation snap enabled", B, 0, c_dOpenMin, c_dOpenMax, nullptr, false},
        S{47, "Viewport:Grid:Translation snap spacing", R, 1, 0.0001, c_dFltMax, nullptr, false},
        S{48, "Viewport:Grid spacing", I, 10, 1, 1073741823, nullptr, true},
        S{49, "Viewport:Grid:Rotation snap enabled", B, 0, c_dOpenMin, c_dOpenMax, nullptr, false},
        S{50, "Viewport:Grid:Rotation snap units", R, 5, 0.0001, c_dFltMax, nullptr, false},
        S{51, "Viewport:Grid:Scale snap enabled", B, 0, c_dOpenMin, c_dOpenMax, nullptr, false},
        S{52, "Viewport:Grid:Scale snap units", R, 0.1, 0.0001, c_dFltMax, nullptr, false},
        S{53, "Viewport:Grid:Apply changes to all projections", B, 1, c_dOpenMin, c_dOpenMax, nullptr, false},
        S{43, "Viewport:Reset to defaults", B, 0, c_dOpenMin, c_dOpenMax, nullptr, false},
        S{93, "Viewport:Lightmap view %", R, 0.3, 0, 1, nullptr, true},
        S{77, "Viewport:Background:Style", I, 0, 0, 5,
          "Ambient light|Solid color|Full frame image|Letterboxed image|Stretched image|Spherical panorama",
          true},
        S{37, "Viewport:Background:Color", C, Rgba(111, 126, 142, 255), c_dOpenMin, c_dOpenMax, nullptr,
          true},
        S{76, "Viewport:Background:Image", F, 0, c_dOpenMin, c_dOpenMax, nullptr, true},
        S{98, "Viewport:Background:Panorama Adjustments:Brightness", R, 0, -1, 1, nullptr, true},
        S{99, "Viewport:Background:Panorama Adjustments:Contrast", R, 0, -1, 1, nullptr, true},
        S{100, "Viewport:Background:Panorama Adjustments:Rotation", R, 0, c_dOpenMin, c_dOpenMax, nullptr,
          true},
        S{3, "General Rendering:Frustum culling", B, 1, c_dOpenMin, c_dOpenMax, nullptr, false},
        S{4, "General Rendering:Level of detail", B, 1, c_dOpenMin, c_dOpenMax, nullptr, false},
        S{5, "General Rendering:Initialize", I, 0, 0, 1, "Common render states|No render states", false},
        S{7, "General Rendering:Render States:Lighting", B, 1, c_dOpenMin, c_dOpenMax, nullptr, false},
        S{24, "General Rendering:Transparency", I, 0, 0, 4,
          "Best available (A2C if possible)|Alpha test only|Blending only|Alpha test and blending|None",
          true},
        S{23, "General Rendering:Alpha test value", R, 0.333, c_dOpenMin, c_dOpenMax, nullptr, false},
        S{6, "General Rendering:Anisotropic filtering", I, 4, 0, 4, "None|x2|x4|x8|x16", true},
        S{63, "General Rendering:Conserve graphics card memory", B, 0, c_dOpenMin, c_dOpenMax, nullptr,
          false},
        S{14, "General Rendering:Render States:Wireframe", B, 0, c_dOpenMin, c_dOpenMax, nullptr, false},
        S{15, "General Rendering:Render States:Texture mapping", B, 1, c_dOpenMin, c_dOpenMax, nullptr,
          false},
        S{17, "General Rendering:Render States:Backface culling", B, 0, c_dOpenMin, c_dOpenMax, nullptr,
          false},
        S{18, "General Rendering:Render States:Line width", R, 1, 0.0001, c_dFltMax, nullptr, false},
        S{19, "General Rendering:Render States:Line smooth", B, 1, c_dOpenMin, c_dOpenMax, nullptr, false},
        S{20, "General Rendering:Render States:Point size", R, 3, 0.0001, c_dFltMax, nullptr, false},
        S{21, "General Rendering:Render States:Point smooth", B, 1, c_dOpenMin, c_dOpenMax, nullptr, false},
        S{22, "General Rendering:Render States:Alpha test", B, 1, c_dOpenMin, c_dOpenMax, nullptr, false},
        S{16, "General Rendering:Render States:Blending", B, 1, c_dOpenMin, c_dOpenMax, nullptr, false},
        S{0, "General Rendering:3D icons", I, 2, 0, 2, "None|Selected only|All", false},
        S{1, "General Rendering:3D icon scale", R, 2, 0.0001, c_dFltMax, nullptr, true},
        S{2, "General Rendering:Normals scale", R, 1, c_dOpenMin, c_dOpenMax, nullptr, true},
        S{25, "Manipulator:Mode", I, 1, 0, 3, "None|Translate|Rotate|Scale", true},
        S{26, "Manipulator:Coordinate system", I, 0, 0, 2, "Global|Parent|Local", true},
        S{27, "Manipulator:Show text", B, 0, c_dOpenMin, c_dOpenMax, nullptr, false},
        S{28, "Manipulator:Smooth lines", B, 1, c_dOpenMin, c_dOpenMax, nullptr, false},
        S{29, "Manipulator:Size scale", R, 1, 0.05, c_dFltMax, nullptr, true},
        S{30, "Frustum:Automatic clipping planes", B, 1, c_dOpenMin, c_dOpenMax, nullptr, false},
        S{31, "Frustum:Update automatic planes now", B, 0, c_dOpenMin, c_dOpenMax, nullptr, false},
        S{34, "Frustum:Near clipping plane scale", R, 1, 0.0001, c_dFltMax, nullptr, false},
        S{35, "Frustum:Far clipping plane scale", R, 1, 0.0001, c_dFltMax, nullptr, false},
        S{32, "Frustum:Manual near clipping plane", R, 0.1, 0.0001, c_dFltMax, nullptr, false},
        S{33, "Frustum:Manual far clipping plane", R, 100.0, 0.1001, c_dFltMax, nullptr, false},
        S{78, "Frustum:Fog start", R, 0.5, -1, 1, nullptr, false},
        S{79, "Frustum:Fog exponent", R, 1, 0, c_dFltMax, nullptr, false},
        S{54, "Hover:Object", D, 0, c_dOpenMin, c_dOpenMax, nullptr, false},
        S{55, "Hover:X", I, 0, c_dOpenMin, c_dOpenMax, nullptr, false},
        S{56, "Hover:Y", I, 0, c_dOpenMin, c_dOpenMax, nullptr, false},
        S{57, "Hover:X percent", R, 0, c_dOpenMin, c_dOpenMax, nullptr, false},
        S{58, "Hover:Y percent", R, 0, c_dOpenMin, c_dOpenMax, nullptr, false},
        S{80, "Screenshot Safe Frame:Show", B, 0, c_dOpenMin, c_dOpenMax, nullptr, true},
        S{81, "Screenshot Safe Frame:Width", I, 1024, 16, 4096, nullptr, true},
        S{82, "Screenshot Safe Frame:Height", I, 1024, 16, 4096, nullptr, true},
        S{59, "Miscellaneous:Print scene graph", B, 0, c_dOpenMin, c_dOpenMax, nullptr, false},
        S{60, "Miscellaneous:Zoom selected bias", R, 1, 0.0001, c_dFltMax, nullptr, false},
        S{61, "Miscellaneous:Check for OpenGL errors on each object", B, 0, c_dOpenMin, c_dOpenMax, nullptr,
          false},
        S{83, "Screenshot Assist:Enabled", B, 0, c_dOpenMin, c_dOpenMax, nullptr, false},
        S{84, "Screenshot Assist:Seed", I, 42, c_dOpenMin, c_dOpenMax, nullptr, false},
        S{85, "Screenshot Assist:Variations:Hue", R, 0, -1, 1, nullptr, false},
        S{86, "Screenshot Assist:Variations:Saturation", R, 0, -1, 1, nullptr, false},
        S{87, "Screenshot Assist:Variations:Value", R, 0, -1, 1, nullptr, false},
        S{88, "Screenshot Assist:Variations:Chance", R, 1, 0, 1, nullptr, false},
        S{89, "Screenshot Assist:Boosts:Hue", R, 0, -1, 1, nullptr, false},
        S{90, "Screenshot Assist:Boosts:Saturation", R, 0, -1, 1, nullptr, false},
        S{91, "Screenshot Assist:Boosts:Value", R, 0, -1, 1, nullptr, false},
        S{92, "Screenshot Assist:Boosts:Normal", R, 0, -1, 1, nullptr, false},
        S{65, "User Shader Constant 1:X", R, 1, c_dOpenMin, c_dOpenMax, nullptr, true},
        S{66, "User Shader Constant 1:Y", R, 0, c_dOpenMin, c_dOpenMax, nullptr, true},
        S{67, "User Shader Constant 1:Z", R, 0, c_dOpenMin, c_dOpenMax, nullptr, true},
        S{68, "User Shader Constant 1:W", R, 0, c_dOpenMin, c_dOpenMax, nullptr, true},
        S{69, "User Shader Constant 2:X", R, 0, c_dOpenMin, c_dOpenMax, nullptr, false},
        S{70, "User Shader Constant 2:Y", R, 0, c_dOpenMin, c_dOpenMax, nullptr, false},
        S{71, "User Shader Constant 2:Z", R, 0, c_dOpenMin, c_dOpenMax, nullptr, false},
        S{72, "User Shader Constant 2:W", R, 0, c_dOpenMin, c_dOpenMax, nullptr, false},
        S{94, "Sequence Camera:Left X", R, 0, c_dOpenMin, c_dOpenMax, nullptr, false},
        S{95, "Sequence Camera:Left Y", R, 0, c_dOpenMin, c_dOpenMax, nullptr, false},
        S{96, "Sequence Camera:Right X", R, 0, c_dOpenMin, c_dOpenMax, nullptr, false},
        S{97, "Sequence Camera:Right Y", R, 0, c_dOpenMin, c_dOpenMax, nullptr, false},
        S{101, "Capture Camera:Style", I, 0, 0, 2, "Disabled|Interactive|Sequence render", false},
        S{102, "Capture Camera:Left X", R, 0, c_dOpenMin, c_dOpenMax, nullptr, false},
        S{103, "Capture Camera:Left Y", R, 0, c_dOpenMin, c_dOpenMax, nullptr, false},
        S{104, "Capture Camera:Middle X", R, 0, c_dOpenMin, c_dOpenMax, nullptr, false},
        S{105, "Capture Camera:Middle Y", R, 0, c_dOpenMin, c_dOpenMax, nullptr, false},
        S{106, "Capture Camera:Light azimuth", R, 0, c_dOpenMin, c_dOpenMax, nullptr, false},
        S{107, "Capture Camera:Light pitch", R, 0, c_dOpenMin, c_dOpenMax, nullptr, false},
        S{108, "Force debug:Enabled", B, 0, c_dOpenMin, c_dOpenMax, nullptr, false},
    };
    // Each call returns the same vector, which is why iterators taken from separate calls, as in
    // ButtonPressed, can be compared with each other.
    return c_vSettings;
}

// Works in two passes over the table: the first creates the properties and files them by slot, the
// second gives them ranges and defaults. m_vProperties must already be large enough for the
// highest slot, 108, because the slots are written without a bounds check.
void CTreeWindow::CreateSettings()
{
    const std::vector<SSetting>& vSettings = Settings();
    for (const SSetting& sSetting : vSettings)
    {
        OrlProperty* pProperty = CreateProperty(sSetting.m_szName, sSetting.m_eType, true);
        // A property that could not be created is skipped and its slot is not written. The second
        // pass and the readers test for null, so a missing setting reads as zero or false instead
        // of stopping the window.
        if (pProperty == nullptr)
            continue;
        // Only rows with a choice text become named lists; the test also keeps a null text out of
        // SplitChoices, which would read through it.
        if (sSetting.m_szChoices != nullptr)
            pProperty->SetEnumerationNames(SplitChoices(sSetting.m_szChoices), std::vector<int>());
        m_vProperties[static_cast<size_t>(sSetting.m_nSlot)] = pProperty;
    }

    // Defaults and ranges once every property exists.
    for (const SSetting& sSetting : vSettings)
    {
        OrlProperty* pProperty = m_vProperties[static_cast<size_t>(sSetting.m_nSlot)];
        if (pProperty == nullptr)
            continue;
        // A row counts as ranged when at least one end differs from the open limits. Integer rows
        // need both ends finite or both open: converting FLT_MAX to int is undefined, so an
        // integer row with only one finite end must not reach the clamp below.
        const bool bRange = sSetting.m_dMin > c_dOpenMin || sSetting.m_dMax < c_dOpenMax;
        if (sSetting.m_eType == ORL_INTEGER && bRange)
            pProperty->SetClamp(static_cast<int>(sSetting.m_dMin), static_cast<int>(sSetting.m_dMax));
        else if (sSetting.m_eType == ORL_REAL && sSetting.m_nSlot == PROP_MANUAL_FAR)
        {
            // From the near plane as it is now; a later near plane leaves it.
            const float fNear = Real(PROP_MANUAL_NEAR);
            // With the near plane's default of 0.1 the far plane may go down to 0.1001. This
            // relies on the near plane's row standing before the far plane's in the table, so that
            // its default has already been set when it is read here.
            pProperty->SetClamp(fNear + 0.0001f, FLT_MAX);
        }
        else if (sSetting.m_eType == ORL_REAL && bRange)
            pProperty->SetClamp(static_cast<float>(sSetting.m_dMin), static_cast<float>(sSetting.m_dMax));
        // The default is written after the clamp, so the range is already in place when the
        // property gets its first value from the table.
        SetNumber(*pProperty, sSetting.m_dDefault);
    }
    // The hover values report the pointer, so the user may read but not edit them. The loop walks
    // from the first hover slot to the last, which needs these slots to stay consecutive, with no
    // other setting placed between them.
    for (int nSlot = PROP_HOVER_OBJECT; nSlot <= PROP_HOVER_Y_PERCENT; ++nSlot)
    {
        if (OrlProperty* pProperty = GetSetting(nSlot))
            pProperty->SetGuiEditable(false);
    }
}

// The single checked way into m_vProperties: a negative slot, one past the end or one with no
// property gives null. Callers must allow for null unless Changed has just returned true for the
// same slot.
OrlProperty* CTreeWindow::GetSetting(int nSlot) const
{
    if (nSlot < 0 || static_cast<size_t>(nSlot) >= m_vProperties.size())
        return nullptr;
    return m_vProperties[static_cast<size_t>(nSlot)];
}

// Reads the value as a double and narrows it to float; a slot without a property gives 0, so a
// caller that divides by the result has to check it first.
float CTreeWindow::Real(int nSlot) const
{
    OrlProperty* pProperty = GetSetting(nSlot);
    return pProperty != nullptr ? static_cast<float>(pProperty->GetAsDouble()) : 0.0f;
}

// A missing property reads as 0, which for the settings with choices is the same as the first
// choice.
int CTreeWindow::Int(int nSlot) const
{
    OrlProperty* pProperty = GetSetting(nSlot);
    return pProperty != nullptr ? pProperty->GetAsInt() : 0;
}

// A missing property reads as false, so a switch whose property does not exist behaves as turned
// off.
bool CTreeWindow::Bool(int nSlot) const
{
    OrlProperty* pProperty = GetSetting(nSlot);
    return pProperty != nullptr && static_cast<bool>(*pProperty);
}

// Copies the layout the views really have back into the property, the opposite direction to
// ApplyLayoutSetting, so that the property bar follows a layout changed elsewhere.
void CTreeWindow::UpdateActiveViewportProperties()
{
    OrlProperty* pLayout = GetSetting(PROP_LAYOUT);
    // Marks the setting changed only when the layout differs.
    if (pLayout != nullptr)
        pLayout->SetAsInt(static_cast<int>(m_c3dDisplaySystem.GetLayout()));
}

void CTreeWindow::UpdateProblemProperties()
{
    UpdateActiveViewportProperties();
}

// Takes the layout from the property to the views. A number outside the known layouts is ignored,
// and an equal layout does nothing, so a value written back by UpdateActiveViewportProperties
// causes neither a second switch nor another redraw.
void CTreeWindow::ApplyLayoutSetting()
{
    const int nLayout = Int(PROP_LAYOUT);
    if (nLayout >= C3dDisplaySystem::LAYOUT_ONE_VIEW && nLayout <= C3dDisplaySystem::LAYOUT_SIDE_BY_SIDE &&
        nLayout != static_cast<int>(m_c3dDisplaySystem.GetLayout()))
    {
        m_c3dDisplaySystem.SetLayout(static_cast<C3dDisplaySystem::ELayout>(nLayout));
        Redraw();
    }
}

// The order matters: changed settings go out before UpdateProblemProperties copies the current
// layout back. The other way round, a layout just chosen by the user would be overwritten with the
// old one before the views had seen it.
void CTreeWindow::Calculate()
{
    CTreeDocument::Calculate();
    ApplyChangedSettings();
    CManipulator& cManipulator = m_c3dDisplaySystem.m_cManipulator;
    const int nMode = Int(PROP_MANIPULATOR_MODE);
    // The mode picks which handles the manipulator offers: 1 translation, 2 rotation, 3 scale.
    // Mode 0, and any other number, gives an empty mask and so no parts. The default of 1 starts
    // the window with the translation parts.
    cManipulator.SetPartMask(nMode == 1   ? CManipulator::c_uiTranslationParts
                             : nMode == 2 ? CManipulator::c_uiRotationParts
                             : nMode == 3 ? CManipulator::c_uiScaleParts
                                          : 0u);
    const int nSystem = Int(PROP_MANIPULATOR_COORDINATES);
    // The number is checked before the cast, so a value outside the enumeration falls back to
    // global coordinates instead of becoming an invalid enumerator.
    cManipulator.SetCoordinateSystem(nSystem >= CManipulator::COORDINATES_GLOBAL &&
                                             nSystem <= CManipulator::COORDINATES_LOCAL
                                         ? static_cast<CManipulator::ECoordinateSystem>(nSystem)
                                         : CManipulator::COORDINATES_GLOBAL);
    cManipulator.m_bShowText = Bool(PROP_MANIPULATOR_SHOW_TEXT);
    cManipulator.m_bSmoothLines = Bool(PROP_MANIPULATOR_SMOOTH_LINES);
    cManipulator.SetSizeScale(Real(PROP_MANIPULATOR_SIZE));
    UpdateProblemProperties();
    // Set on every pass, whether or not a manipulator setting changed, because the lines above
    // write the manipulator's state each time without comparing it.
    m_bManipulatorStatusDirty = true;
    ApplyBackgroundSettings();
}

namespace
{
// Unpacks a colour word into four floats from 0 to 1, lowest byte first, matching Rgba. The grid
// lines' default alpha of 28 becomes 28 / 255, about 0.11, and a byte of 255 becomes exactly 1.
OrlVec4 PackedColor(unsigned int uiColor)
{
    return OrlVec4(static_cast<float>(uiColor & 0xFFu) / 255.0f,
                   static_cast<float>((uiColor >> 8) & 0xFFu) / 255.0f,
                   static_cast<float>((uiColor >> 16) & 0xFFu) / 255.0f,
                   static_cast<float>((uiColor >> 24) & 0xFFu) / 255.0f);
}

// Looked for inside the image's path rather than compared with the whole of it, so a path with
// folders in front still matches, as long as it uses forward slashes.
constexpr const char* c_pszGradientImage = "app_data/background_gradient.png";
} // namespace

// True only for a property that exists and reports a change. The callers below rely on this: after
// Changed returns true they use GetSetting's pointer for the same slot without another null test.
bool CTreeWindow::Changed(int nSlot) const
{
    const OrlProperty* pProperty = GetSetting(nSlot);
    return pProperty != nullptr && pProperty->HasChanged();
}

// Pushes each changed setting to the object that uses it and leaves the others alone, so a value
// set directly on the display system stays until its own property changes. The background is not
// handled here; ApplyBackgroundSettings writes it on every pass.
void CTreeWindow::ApplyChangedSettings()
{
    C3dDisplaySystem& cView = m_c3dDisplaySystem;
    const OrlSysApp* pApp = OrlSysApp::m_pOrlSysApp;
    const bool bLoading = pApp != nullptr && pApp->IsLoading();
    // The grid's settings wait while a document loads; whether changes go to every view does not.
    if (!bLoading)
    {
        // The casts to enumerations here and for the 3D icons do no checking of their own; they
        // depend on the table's ranges to keep the numbers among the named choices.
        if (Changed(PROP_GRID_LINE_STYLE))
            cView.SetCurrentGridLinesType(static_cast<OrlGrid::EGridType>(Int(PROP_GRID_LINE_STYLE)));
        if (Changed(PROP_SHOW_GRID))
            cView.SetCurrentGridRendering(Bool(PROP_SHOW_GRID));
    }
    if (Changed(PROP_LAYOUT))
        ApplyLayoutSetting();
    if (Changed(PROP_PRINT_SCENE_GRAPH))
        cView.m_bPrintSceneGraph = Bool(PROP_PRINT_SCENE_GRAPH);
    if (Changed(PROP_LABEL_COLOR))
        cView.m_cLabelColor = PackedColor(GetSetting(PROP_LABEL_COLOR)->GetAsColor());
    if (Changed(PROP_GRID_LINES_COLOR))
        cView.SetGridLinesColor(PackedColor(GetSetting(PROP_GRID_LINES_COLOR)->GetAsColor()));
    if (!bLoading)
    {
        if (Changed(PROP_TRANSLATION_SNAP))
            cView.SetCurrentTransSnap(Bool(PROP_TRANSLATION_SNAP));
        if (Changed(PROP_TRANSLATION_SNAP_SPACING))
            cView.SetCurrentTransSnapUnits(Real(PROP_TRANSLATION_SNAP_SPACING));
        if (Changed(PROP_GRID_SPACING))
            cView.SetCurrentSnapsPerTick(Int(PROP_GRID_SPACING));
        if (Changed(PROP_ROTATION_SNAP))
            cView.SetCurrentRotSnap(Bool(PROP_ROTATION_SNAP));
        if (Changed(PROP_ROTATION_SNAP_UNITS))
            cView.SetCurrentRotSnapUnits(Real(PROP_ROTATION_SNAP_UNITS));
        if (Changed(PROP_SCALE_SNAP))
            cView.SetCurrentScaleSnap(Bool(PROP_SCALE_SNAP));
        if (Changed(PROP_SCALE_SNAP_UNITS))
            cView.SetCurrentScaleSnapUnits(Real(PROP_SCALE_SNAP_UNITS));
    }
    if (Changed(PROP_APPLY_TO_ALL))
        cView.SetApplyViewportSettingsToAllProjections(Bool(PROP_APPLY_TO_ALL));
    if (Changed(PROP_3D_ICONS))
        cView.SetRender3dIcons(static_cast<OrlCameraDescription::E3dIconStyle>(Int(PROP_3D_ICONS)));
    if (Changed(PROP_3D_ICON_SCALE))
        cView.Set3dIconScale(Real(PROP_3D_ICON_SCALE));
    // The display system's own switches and values: the clipping planes, the render states the views
    // start every frame with, fog and what the views show.
    const struct
    {
        // Pairs a slot with the display system's member it drives. A plain on/off setting that
        // needs no extra action is added as one more row; the loop below copies only the switches
        // that changed.
        int m_nSlot;
        bool* m_pSwitch;
    } asSwitches[] = {{PROP_AUTOMATIC_CLIPPING, &cView.m_bAutomaticClipping},
                      {PROP_FRUSTUM_CULLING, &cView.m_bFrustumCulling},
                      {PROP_RS_LIGHTING, &cView.m_bLighting},
                      {PROP_RS_WIREFRAME, &cView.m_bWireframe},
                      {PROP_RS_TEXTURE_MAPPING, &cView.m_bTextureMapping},
                      {PROP_RS_BACKFACE_CULLING, &cView.m_bBackfaceCulling},
                      {PROP_RS_LINE_SMOOTH, &cView.m_bLineSmooth},
                      {PROP_RS_POINT_SMOOTH, &cView.m_bPointSmooth},
                      {PROP_SHOW_LIGHT, &cView.m_bShowLight},
                      {PROP_SHOW_AXIS, &cView.m_bShowAxis}};
    for (const auto& sSwitch : asSwitches)
    {
        if (Changed(sSwitch.m_nSlot))
            *sSwitch.m_pSwitch = Bool(sSwitch.m_nSlot);
    }
    const struct
    {
        // The same pairing for number settings. Both planes are copied by this loop before the
        // check on their distance, which has to see the new values.
        int m_nSlot;
        float* m_pValue;
    } asValues[] = {{PROP_ZOOM_SELECTED_BIAS, &cView.m_fZoomSelectedBias},
                    {PROP_NEAR_SCALE, &cView.m_fNearScale},
                    {PROP_FAR_SCALE, &cView.m_fFarScale},
                    {PROP_MANUAL_NEAR, &cView.m_fManualNear},
                    {PROP_MANUAL_FAR, &cView.m_fManualFar},
                    {PROP_RS_LINE_WIDTH, &cView.m_fLineWidth},
                    {PROP_RS_POINT_SIZE, &cView.m_fPointSize},
                    {PROP_FOG_START, &cView.m_fFogStart},
                    {PROP_FOG_EXPONENT, &cView.m_fFogExponent}};
    for (const auto& sValue : asValues)
    {
        if (Changed(sValue.m_nSlot))
            *sValue.m_pValue = Real(sValue.m_nSlot);
    }
    // The far plane's clamp follows the near plane only when the settings are made, so a near plane
    // raised later could pass the far one: the views always get a far plane beyond the near one.
    if (Changed(PROP_MANUAL_NEAR) || Changed(PROP_MANUAL_FAR))
        cView.m_fManualFar = std::max(cView.m_fManualFar, cView.m_fManualNear * 1.001f);
    if (Changed(PROP_INITIALIZE))
        cView.m_nRenderStateInit = Int(PROP_INITIALIZE);
    CTreeModel& cModel = GetModel();
    // Addresses the four components as the first slot plus 0 to 3, so X, Y, Z and W have to keep
    // consecutive slots in that order.
    for (int i = 0; i < 4; ++i)
    {
        if (Changed(PROP_USER_CONSTANT_1 + i))
            cModel.m_afUserShaderConstants[i] = Real(PROP_USER_CONSTANT_1 + i);
    }
    // Without a start node there is no tree to rebuild, so the change needs no action. Otherwise
    // the model is invalidated before the redraw is asked for, so that the redraw finds it already
    // marked.
    if (Changed(PROP_CONSERVE_MEMORY) && cModel.GetStartNode() != nullptr)
    {
        cModel.Invalidate();
        Redraw();
    }
    if (Changed(PROP_SHOW_LABELS))
        cView.m_nShowLabels = Int(PROP_SHOW_LABELS);
    if (Changed(PROP_SHOW_OVERLAY))
    {
        // Vertices can be reported only as part of the overlay's settings in the property bar:
        // turning the overlay off locks this property against editing but keeps its value.
        if (OrlProperty* pReport = GetSetting(PROP_REPORT_VERTICES))
            pReport->SetGuiEditable(Bool(PROP_SHOW_OVERLAY));
    }
    // The capture camera's style and four rates go together; its light's two angles are read by the
    // capture step itself.
    bool bCapture = Changed(PROP_CAPTURE_STYLE);
    // One change among the five is enough to send them all, because the display system takes them
    // in a single call. The four rates are read as consecutive slots: left X, left Y, middle X,
    // middle Y.
    for (int nSlot = PROP_CAPTURE_LEFT_X; nSlot < PROP_CAPTURE_LEFT_X + 4; ++nSlot)
        bCapture = bCapture || Changed(nSlot);
    // The first argument is true only for style 1, "Interactive". Style 2, "Sequence render",
    // passes false here, and StepSequence reads the rates from the properties itself for each
    // step.
    if (bCapture)
        cView.SetCaptureCameraData(Int(PROP_CAPTURE_STYLE) == 1, Real(PROP_CAPTURE_LEFT_X),
                                   Real(PROP_CAPTURE_LEFT_X + 1), Real(PROP_CAPTURE_LEFT_X + 2),
                                   Real(PROP_CAPTURE_LEFT_X + 3));
    if (Changed(PROP_FORCE_DEBUG))
        cModel.m_bForceDebugEnabled = Bool(PROP_FORCE_DEBUG);
    if (Changed(PROP_CHECK_GL_ERRORS))
        cView.m_bCheckGlErrors = Bool(PROP_CHECK_GL_ERRORS);
    if (Changed(PROP_CAMERA_FBX_FILE))
        LoadCameraFbxFile(GetSetting(PROP_CAMERA_FBX_FILE)->GetAsString());

    // Whatever changed: the manual planes are editable exactly when the automatic ones are off.
    const bool bAutomatic = Bool(PROP_AUTOMATIC_CLIPPING);
    // Runs on every call, not only after a change, so the editable state is right from the first
    // pass on. The scales and the update button act on the automatic planes and are therefore
    // locked while the manual ones are in use.
    for (int nSlot : {int{PROP_UPDATE_PLANES_NOW}, int{PROP_NEAR_SCALE}, int{PROP_FAR_SCALE}})
    {
        if (OrlProperty* pProperty = GetSetting(nSlot))
            pProperty->SetGuiEditable(bAutomatic);
    }
    for (int nSlot : {int{PROP_MANUAL_NEAR}, int{PROP_MANUAL_FAR}})
    {
        if (OrlProperty* pProperty = GetSetting(nSlot))
            pProperty->SetGuiEditable(!bAutomatic);
    }
}

// Reads the property rather than the display system, so a background colour set only on the views
// does not show here. Without the property the packed word is 0, which gives black with zero
// alpha.
OrlVec4 CTreeWindow::GetClearColor()
{
    OrlProperty* pColor = GetSetting(PROP_BACKGROUND_COLOR);
    return PackedColor(pColor != nullptr ? pColor->GetAsColor() : 0u);
}

// Empties the image setting when it names the built-in gradient and the style draws no picture. A
// picture chosen by the user does not match the gradient's path and is kept for when an image
// style is selected again.
void CTreeWindow::UpdateGradientBackground()
{
    OrlProperty* pImage = GetSetting(PROP_BACKGROUND_IMAGE);
    if (pImage == nullptr)
        return;
    const int nStyle = Int(PROP_BACKGROUND_STYLE);
    if ((nStyle == C3dDisplaySystem::BACKGROUND_AMBIENT || nStyle == C3dDisplaySystem::BACKGROUND_SOLID) &&
        pImage->GetAsString().find(c_pszGradientImage) != std::string::npos)
        pImage->SetAsString(std::string());
}

// Writes colour, style, ground and height to the views on every pass without looking for changes,
// so a direct change to one of these on the display system lasts only until the next Calculate.
// The panorama values and the image are compared first, and passed on only when they differ.
void CTreeWindow::ApplyBackgroundSettings()
{
    C3dDisplaySystem& cView = m_c3dDisplaySystem;
    OrlProperty* pColor = GetSetting(PROP_BACKGROUND_COLOR);
    if (pColor != nullptr)
        cView.SetBackgroundColor(PackedColor(pColor->GetAsColor()));
    cView.SetBackgroundStyle(Int(PROP_BACKGROUND_STYLE));
    cView.m_bShowGround = Bool(PROP_SHOW_GROUND);
    cView.m_bShowHeight = Bool(PROP_SHOW_HEIGHT);
    const float fContrast = Real(PROP_PANORAMA_CONTRAST);
    const float fBrightness = Real(PROP_PANORAMA_BRIGHTNESS);
    const float fRotation = Real(PROP_PANORAMA_ROTATION);
    // The comparison is exact on purpose: the aim is to notice a changed setting, not to judge
    // whether two values are close. One difference sends all three values together.
    if (fContrast != cView.m_fPanoramaContrast || fBrightness != cView.m_fPanoramaBrightness ||
        fRotation != cView.m_fPanoramaRotation)
        cView.SetBackgroundAdjustments(fContrast, fBrightness, fRotation);
    OrlProperty* pImage = GetSetting(PROP_BACKGROUND_IMAGE);
    const std::string strImage = pImage != nullptr ? pImage->GetAsString() : std::string();
    // The flag forces the first request. Without it, a first image name equal to the initial
    // content of m_strBackgroundImageApplied would look already applied and never be requested.
    if (!m_bBackgroundImageApplied || strImage != m_strBackgroundImageApplied)
    {
        m_bBackgroundImageApplied = true;
        // The name is stored before the request, so the same name is asked for once and not on
        // each Calculate. A request that fails is therefore not repeated until the name changes.
        m_strBackgroundImageApplied = strImage;
        cView.RequestBackgroundImage(strImage);
    }
}

// Tests the name first and the slot second. The name test covers settings the slot list leaves
// out: the two fog settings in slots 78 and 79 are hidden because their names contain "Frustum".
// Searching the whole name also hides "General Rendering:Frustum culling", while "Screenshot Safe
// Frame" does not match "Screenshot Assist" and stays visible.
bool CTreeWindow::IsPropertyVisible(OrlProperty* pProperty) const
{
    if (pProperty == nullptr)
        return false;
    const std::string strName = pProperty->GetName();
    for (const char* szHidden : {"Frustum", "Miscellaneous", "Screenshot Assist"})
    {
        if (strName.find(szHidden) != std::string::npos)
            return false;
    }
    // Finds the slot by comparing pointers. A property that belongs to none of the window's slots
    // passes through the loop and is shown.
    for (size_t nSlot = 0; nSlot < m_vProperties.size(); ++nSlot)
    {
        if (m_vProperties[nSlot] == pProperty)
            return !IsHiddenSlot(static_cast<int>(nSlot));
    }
    return true;
}

// Returns the tooltip whose key equals the property's full name. A null property and a name
// without a tooltip both go to the container's version.
std::string CTreeWindow::GetPropertyDescription(const OrlProperty* pProperty) const
{
    if (pProperty != nullptr)
    {
        const auto it = Tooltips().find(pProperty->GetName());
        if (it != Tooltips().end())
            return it->second;
    }
    return OrlPropertyContainer::GetPropertyDescription(pProperty);
}

void CTreeWindow::GetFilterGroups(std::vector<SFilterGroup>& vGroups,
                                  const std::vector<OrlProperty*>* /*pProperties*/)
{
    // The caller's list is replaced, not extended, so repeated calls do not pile up tabs. The
    // second text of each group holds the beginnings of setting names separated by bars, so
    // renaming a section in the table means changing it here too.
    vGroups.clear();
    vGroups.push_back(SFilterGroup{"Rendering", "General Rendering:|Shadow Mapping:|Frustum:|Misc", "", ""});
    vGroups.push_back(SFilterGroup{"Viewport", "Viewport:|Screenshot", "", ""});
    vGroups.push_back(SFilterGroup{"Interaction", "Manipulator:|Hand Draw", "", ""});
}

bool CTreeWindow::IsPropertyButton(OrlProperty* pProperty) const
{
    // The null test is needed for more than the comparison's sake: a slot without a property also
    // gives null, and a null argument would then count as a button.
    return pProperty != nullptr && (pProperty == GetSetting(PROP_UPDATE_PLANES_NOW) ||
                                    pProperty == GetSetting(PROP_RESET_TO_DEFAULTS));
}

// Handles the two settings that IsPropertyButton names and ignores the rest. The null check comes
// first, as there, so that null cannot match a slot that has no property.
void CTreeWindow::ButtonPressed(OrlProperty* pProperty)
{
    OrlSysApp* pApp = OrlSysApp::m_pOrlSysApp;
    if (pProperty == nullptr)
        return;
    if (pProperty == GetSetting(PROP_UPDATE_PLANES_NOW))
    {
        // Computes the planes before asking for the redraw, so the new frame uses them. The planes
        // are computed even when there is no application object to redraw.
        m_c3dDisplaySystem.ComputeClippingPlanes();
        if (pApp != nullptr)
            pApp->RedrawActiveDisplaySystem();
        return;
    }
    if (pProperty != GetSetting(PROP_RESET_TO_DEFAULTS))
        return;
    // These go back to their defaults; the layout, the height ruler, the axis, the ground, the vertex
    // report, the camera file, the background's style and picture, the light-map view and the panorama
    // keep their values.
    static const int c_anReset[] = {
        PROP_BACKGROUND_COLOR, PROP_GRID_LINES_COLOR, PROP_LABEL_COLOR,         PROP_SHOW_LABELS,
        PROP_SHOW_GRID,        PROP_GRID_LINE_STYLE,  PROP_TRANSLATION_SNAP,    PROP_TRANSLATION_SNAP_SPACING,
        PROP_GRID_SPACING,     PROP_ROTATION_SNAP,    PROP_ROTATION_SNAP_UNITS, PROP_SCALE_SNAP,
        PROP_SCALE_SNAP_UNITS, PROP_APPLY_TO_ALL,     PROP_SHOW_LIGHT,          PROP_SHOW_OVERLAY};
    // Takes the defaults from the same table CreateSettings used, so a changed default applies to
    // both. Only the properties are written; the views receive the values when
    // ApplyChangedSettings and ApplyBackgroundSettings next run. The listed settings are all
    // numbers, switches or colours; a file name added to the list would stay as it is, since
    // SetNumber does not write that type.
    for (int nSlot : c_anReset)
    {
        OrlProperty* pSetting = GetSetting(nSlot);
        const auto it = std::find_if(Settings().begin(), Settings().end(),
                                     [nSlot](const SSetting& sSetting) { return sSetting.m_nSlot == nSlot; });
        if (pSetting != nullptr && it != Settings().end())
            SetNumber(*pSetting, it->m_dDefault);
    }
}

// Offers image file types for the background picture only. Other file settings, the camera file
// among them, get the container's filter.
std::string CTreeWindow::GetPropertyFilenameFilter(OrlProperty* pProperty) const
{
    if (pProperty != nullptr && pProperty == GetSetting(PROP_BACKGROUND_IMAGE))
        return OrlImage::GetQtFilenameFilters();
    return OrlPropertyContainer::GetPropertyFilenameFilter(pProperty);
}

// Reads the property directly, so a switch just made in the property bar counts at once, without
// waiting for Calculate.
bool CTreeWindow::IsOverlayOn() const
{
    return Bool(PROP_SHOW_OVERLAY);
}
