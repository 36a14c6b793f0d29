// The wind wizard's driver: the engine-mode explanation, the dialog with one row per leaf generator
// preselected from its name, the undo records, the preset of the current mode and tree kind, wind on
// and the conditions. Also the leaf-row and frond steps the presets share, and the selection of the
// generators at a wind level.

#include "scene/CFan.h"

#include "scene/FanCurves.h"
#include "scene/SWindWizard.h"

#include "framework/OrlProperty.h"
#include "framework/OrlSysApp.h"

#include <cctype>
#include <string>
#include <vector>

namespace
{
// One set of callbacks for the whole program, shared by the wind objects. Entries may be null: the
// information text is then dropped and the wizard ends without a dialog.
CFan::SWizardUi g_sWizardUi;

// Words that name what a leaf generator stands for, found anywhere in its lower-cased name.
const char* const apszFruitNames[] = {
    "apple",   "pear",      "peach",     "lemon",   "cone",        "blueberr",  "cherr",  "coconut",
    "mango",   "olive",     "persimmon", "plum",    "pomegranate", "pecan",     "walnut", "orange",
    "lime",    "banana",    "plantain",  "fruit",   "apricot",     "carambola", "abiu",   "almond",
    "avocado", "cashew",    "durian",    "guava",   "grape",       "jujube",    "kiwi",   "lychee",
    "medlar",  "nectarine", "sapodilla", "soursop", "tamarillo",   "bud",       "acorn",  nullptr};
const char* const apszStationaryNames[] = {"clip", "thorn", "branch", "bare", "twig", "holder", nullptr};
const char* const apszFlowerNames[] = {"flower", "petal", "blossom", nullptr};

// The lists carry no length; the walk stops at their closing nullptr, so that entry must stay
// last. Matching is by substring, so \"pineapple\" is found through \"apple\".
bool HoldsAnyOf(const std::string& strName, const char* const* ppszWords)
{
    for (; *ppszWords != nullptr; ++ppszWords)
    {
        if (strName.find(*ppszWords) != std::string::npos)
            return true;
    }
    return false;
}

void Inform(const char* szTitle, const char* szText)
{
    if (g_sWizardUi.m_pInformation != nullptr)
        g_sWizardUi.m_pInformation(szTitle, szText);
}
} // namespace

void CFan::SetWizardUi(const SWizardUi& sUi)
{
    g_sWizardUi = sUi;
}

// Hands out the shared set itself, so a caller that keeps the reference also sees later changes by
// SetWizardUi.
const CFan::SWizardUi& CFan::GetWizardUi()
{
    return g_sWizardUi;
}

// Guesses the initial choice of a leaf row from the generator's name: 1 for fruit, 2 for flowers,
// 3 for stationary parts, 0 when no word matches. The order of the tests decides names that match
// several lists: \"Lime blossom\" holds both \"lime\" and \"blossom\" and becomes 1.
int CFan::PreselectLeafRow(const std::string& strName)
{
    // Only ASCII letters are lowered: bytes of other scripts stay as they are.
    std::string strLower(strName);
    for (char& c : strLower)
    {
        // Plain char may be signed, and std::tolower is undefined for negative values other than
        // EOF, hence the unsigned copy.
        const unsigned char uc = static_cast<unsigned char>(c);
        if (uc < 0x80)
            c = static_cast<char>(std::tolower(uc));
    }
    if (HoldsAnyOf(strLower, apszFruitNames))
        return 1;
    if (HoldsAnyOf(strLower, apszFlowerNames))
        return 2;
    if (HoldsAnyOf(strLower, apszStationaryNames))
        return 3;
    return 0;
}

// The list is emptied first, so without a model or host callback the caller gets an empty list
// rather than an old one.
void CFan::WizardGenerators(std::vector<SWindWizardGenerator>& vOut) const
{
    vOut.clear();
    if (m_pModel != nullptr && GetHost().m_pWizardGenerators != nullptr)
        GetHost().m_pWizardGenerators(m_pModel, vOut);
}

// Applies the dialog's leaf choices to the generators and returns pairs of generator index and
// choice for the presets. Rows count leaf generators only: with trunk, leaf, branch, leaf, rows 0
// and 1 belong to generators 1 and 3. The list must therefore have the same leaf generators in the
// same order as the one the dialog was built from.
std::vector<std::pair<size_t, int>> CFan::ApplyLeafRows(const SWindWizardAnswers& sAnswers,
                                                        const std::vector<SWindWizardGenerator>& vGenerators,
                                                        int (*pGroup)(int nChoice), bool bFlag)
{
    std::vector<std::pair<size_t, int>> vRows;
    if (!sAnswers.m_bHasLeafRows)
        return vRows;
    const SHost& sHost = GetHost();
    size_t nRow = 0;
    for (size_t i = 0; i < vGenerators.size(); ++i)
    {
        const SWindWizardGenerator& sGenerator = vGenerators[i];
        if (!sGenerator.m_bRepresentsLeaves)
            continue;
        // A row without a combo still takes its place.
        const int nChoice = sAnswers.LeafChoice(nRow++);
        if (nChoice == SWindWizardAnswers::c_nNoCombo)
            continue;
        vRows.emplace_back(i, nChoice);
        // pGroup lets each preset map a choice to its own wind group; it is called only when the
        // host can set groups.
        if (sHost.m_pSetLeafWindGroup != nullptr)
            sHost.m_pSetLeafWindGroup(m_pModel, static_cast<int>(i), pGroup(nChoice), bFlag);
        // Choice 3 is the one preselected for names such as \"thorn\" or \"twig\". Its wind weight
        // is set to zero in addition to the group assignment.
        if (nChoice == 3 && sGenerator.m_pWindWeight != nullptr)
            fancurves::SetValue(sGenerator.m_pWindWeight, 0.0f);
    }
    return vRows;
}

// The weights are reset before the generators are listed, so the list describes the model after
// the reset. It returns false, with an empty list, when there is no model.
bool CFan::ResetWindWeightsAndList(std::vector<SWindWizardGenerator>& vGenerators)
{
    vGenerators.clear();
    if (m_pModel == nullptr)
        return false;
    if (GetHost().m_pResetWindWeights != nullptr)
        GetHost().m_pResetWindWeights(m_pModel);
    WizardGenerators(vGenerators);
    return true;
}

void CFan::SetFrondRippleWeights(const std::vector<SWindWizardGenerator>& vGenerators, bool bWide)
{
    const SHost& sHost = GetHost();
    for (size_t i = 0; i < vGenerators.size(); ++i)
    {
        const SWindWizardGenerator& sGenerator = vGenerators[i];
        if (!sGenerator.m_bFrond || sGenerator.m_vLinkedTo.empty())
            continue;
        // The first link is used as an index into this same list, so the list must be complete and
        // unsorted. An index outside it counts as a parent that makes geometry.
        const int nParent = sGenerator.m_vLinkedTo.front();
        const bool bMakes = nParent >= 0 && nParent < static_cast<int>(vGenerators.size())
                                ? vGenerators[static_cast<size_t>(nParent)].m_bMakesGeometry
                                : true;
        if (sHost.m_pSetFrondRippleWeight != nullptr)
            sHost.m_pSetFrondRippleWeight(m_pModel, static_cast<int>(i), bMakes, bWide);
    }
}

void CFan::ComputeToEndWithAnchor()
{
    if (m_pModel == nullptr)
        return;
    if (GetHost().m_pComputeToEnd != nullptr)
        GetHost().m_pComputeToEnd(m_pModel);
    if (GetHost().m_pComputeWindAnchor != nullptr)
        GetHost().m_pComputeWindAnchor(m_pModel);
}

// Gathers the setup, runs the dialog and passes the answers on. Nothing in the model or the
// properties changes until the dialog has been accepted, so cancelling leaves no undo record
// either.
void CFan::DoWindWizard()
{
    OrlSysApp* pApp = OrlSysApp::m_pOrlSysApp;
    // A modal dialog would wait for a user who is not there.
    if (pApp != nullptr && pApp->IsGuiSuppressed())
        return;
    const int nMode = GetWindAlgorithm();
    // This mode has no presets; the user gets an explanation instead, even if no dialog callback
    // is installed.
    if (nMode == 3)
    {
        const std::string strText =
            std::string("For vertex color wind, simply check the ") + "\"Wind:Apply\"" +
            " property on the branch levels where branch bending should apply. Use the windcurves to adjust "
            "how wind motion is distributed across the geometry." +
            "\n\n" + "Custom vertex colors can be computed by enabling " + "\"Compute Flags:Vertex color\"" +
            " on the 'Tree' generator and using each generator's vertex color properties.";
        Inform("Wind Wizard", strText.c_str());
        return;
    }
    if (g_sWizardUi.m_pRunDialog == nullptr)
        return;

    SWindWizardSetup sSetup;
    sSetup.m_bShowIndividualLeaves = nMode != 0;
    std::vector<SWindWizardGenerator> vGenerators;
    WizardGenerators(vGenerators);
    // Rows are added in generator order, which is what ApplyLeafRows relies on when it counts them
    // again.
    for (const SWindWizardGenerator& sGenerator : vGenerators)
    {
        if (sGenerator.m_bRepresentsLeaves)
            sSetup.m_vLeafRows.push_back({sGenerator.m_strName, PreselectLeafRow(sGenerator.m_strName)});
    }
    SWindWizardAnswers sAnswers;
    if (!g_sWizardUi.m_pRunDialog(sSetup, sAnswers))
        return;
    ApplyWizardAnswers(sAnswers);
}

// Turns the answers into property values: undo records, the preset of the current mode and tree
// kind, then enabling and conditions. It takes no part in the dialog, so it can also be called
// with prepared answers.
void CFan::ApplyWizardAnswers(const SWindWizardAnswers& sAnswers)
{
    // Every record is written before anything changes, so one undo brings all of it back.
    if (m_pModel != nullptr && GetHost().m_pRecordGeneratorUndo != nullptr)
        GetHost().m_pRecordGeneratorUndo(m_pModel, "Wind wizard");
    if (OrlSysApp* pApp = OrlSysApp::m_pOrlSysApp)
        pApp->AddToUndoBuffer(this, "Wind wizard", false);

    const int nMode = GetWindAlgorithm();
    const int nKind = sAnswers.m_nTreeKind;
    if (nMode == 0)
    {
        // Scalars, switches and chaos go to fixed values before the preset runs, so it starts from
        // the same base whatever was tuned before. This happens even for a tree kind outside 0 to
        // 6, for which no preset follows.
        for (OrlProperty* pScalar : m_apVfxBranchScalars)
            pScalar->SetAsDouble(1.0);
        m_asVfxBranches[0].m_pDisable->SetAsBool(false);
        m_asVfxBranches[0].m_pChaos->SetAsDouble(1.0);
        m_asVfxBranches[1].m_pDisable->SetAsBool(false);
        m_asVfxBranches[1].m_pChaos->SetAsDouble(1.0);
        using FnPreset = void (CFan::*)(const SWindWizardAnswers&);
        // Indexed directly by the tree kind, so the order is part of the meaning: kind 3 is the
        // palm and kind 5 the grass. The range test below guards the lookup.
        static const FnPreset s_afnVfx[7] = {&CFan::VfxStatelyShadeTree,
                                             &CFan::VfxTallPineTree,
                                             &CFan::VfxOrnamentalTree,
                                             &CFan::VfxPalmTree,
                                             &CFan::VfxBush,
                                             &CFan::VfxGrass,
                                             &CFan::VfxFern};
        if (nKind >= 0 && nKind <= 6)
            (this->*s_afnVfx[nKind])(sAnswers);
    }
    else if (nMode == 1)
    {
        // Grass has a method of its own in this mode; the other kinds share SdkPreset, which
        // receives the kind as a parameter.
        if (nKind == 5)
            SdkGrass(sAnswers);
        else if (nKind >= 0 && nKind <= 6)
            SdkPreset(nKind, sAnswers);
    }
    else if (nMode == 2)
    {
        if (nKind >= 0 && nKind <= 6)
            LegacyPreset(nKind, sAnswers);
    }

    // Done after the preset and for every mode, so finishing the wizard leaves wind switched on
    // even if no preset matched.
    m_pEnabled->SetAsBool(true);
    m_pEnabled->PullData();
    SetConditions(static_cast<EConditions>(sAnswers.m_nConditions));
}

void CFan::SelectAtLevel(int nLevel)
{
    std::vector<int> vGenerators;
    if (m_pModel != nullptr && GetHost().m_pGeneratorsAtWindLevel != nullptr)
        GetHost().m_pGeneratorsAtWindLevel(m_pModel, nLevel, vGenerators);
    // The list also stays empty without a model or host callback, so those cases end in the same
    // message. Returning here, before SelectAll, keeps the user's current selection.
    if (vGenerators.empty())
    {
        Inform("Wind level selction", "No generators currently use this wind level.");
        return;
    }
    OrlSysApp* pApp = OrlSysApp::m_pOrlSysApp;
    if (pApp != nullptr)
        pApp->SelectAll(false, true);
    if (GetHost().m_pSelectGenerators != nullptr)
        GetHost().m_pSelectGenerators(m_pModel, vGenerators);
    // Reported once, after the host has selected the generators, so that listeners see the final
    // selection.
    if (pApp != nullptr)
        pApp->SelectionChanged(false);
}
