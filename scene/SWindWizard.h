#pragma once
// The wind wizard's plain records: what its dialog is opened with, what the user answered, and what the
// model tells the wizard about each of its generators. The wind object reads and writes only these, so
// it needs no widget and no model header; tests fill them directly.

#include <cstddef>
#include <string>
#include <vector>

class CSplineProperty;

// One leaf-generator row of the dialog: the generator's name and the choice shown first (0
// "Leaves/Needles", 1 "Fruit", 2 "Flowers", 3 "Stationary object").
struct SWindWizardLeafRow
{
    std::string m_strName;
    int m_nChoice = 0;
};

// What the dialog is opened with: whether the "Individually modeled leaves/needles" row shows, and one
// row per leaf-representing generator in the model's order.
struct SWindWizardSetup
{
    bool m_bShowIndividualLeaves = true;
    std::vector<SWindWizardLeafRow> m_vLeafRows;
};

// The answers of an accepted dialog, by the index of each combo box (-1: no entry chosen).
struct SWindWizardAnswers
{
    // A leaf row whose field holds no combo box.
    static constexpr int c_nNoCombo = -2;

    // 0 "Stately shade tree", 1 "Tall pine tree", 2 "Ornamental, cultivated tree", 3 "Palm tree", 4 "Bush",
    // 5 "Grass", 6 "Fern".
    int m_nTreeKind = 0;
    // 0 "Set them for me", 1 "Do nothing, mine are fine".
    int m_nWeightsAndLevels = 0;
    // 0 "Breezy" ... 4 "Stormy", 5 "Do nothing (my conditions are fine)".
    int m_nConditions = 0;
    // 0 small rustly leaves, 1 large floppy leaves, 2 pine needles, 3 wide flat fronds, 4 long narrow
    // leaves.
    int m_nLeafDescription = 0;
    bool m_bIndividualLeaves = false;
    // False when the leaves group holds no form layout: no leaf row is read then.
    bool m_bHasLeafRows = true;
    // One entry per leaf row, in row order: the combo's index or c_nNoCombo.
    std::vector<int> m_vLeafChoices;

    // The answer of leaf row nRow; c_nNoCombo past the rows.
    int LeafChoice(std::size_t nRow) const
    {
        return nRow < m_vLeafChoices.size() ? m_vLeafChoices[nRow] : c_nNoCombo;
    }
};

// What the model tells the wizard about one generator; a list of these follows the model's generator
// list, and the indices below point into that list.
struct SWindWizardGenerator
{
    std::string m_strName;
    bool m_bCapableOfBranchWind = false;
    bool m_bRepresentsLeaves = false;
    bool m_bLeaf = false;
    bool m_bFrond = false;
    bool m_bMakesGeometry = true;
    int m_nLevel = 0;
    // The generator's type name ("Frond", "Branch", ...).
    std::string m_strType;
    // The largest branch wind level its nodes report at their start, never below 0.
    int m_nWindLevel = 0;
    // Its ancestors, the generators it links to and those that link to it, in the model's answer order.
    std::vector<int> m_vAncestors;
    std::vector<int> m_vLinkedFrom;
    std::vector<int> m_vLinkedTo;
    // Its wind weight curve; null when its kind has none.
    CSplineProperty* m_pWindWeight = nullptr;
    bool m_bHasNodes = false;
    // Some node is larger than 0.15 times its parent node (a node without a parent node does not count).
    bool m_bThick = false;
    // Some node's box reaches below the ground plane (z < 0).
    bool m_bBelowGround = false;
    // The valid nodes, and the sum of the largest box side of those whose box is set.
    int m_nValidNodes = 0;
    float m_fLargestSideSum = 0.0f;
};
