/*
 * Carries the parts of a generator that deal with its template node, its generated nodes, its
 * place in the generator tree and its saved values. The template node supplies the type, the class
 * id and the clones from which nodes are made, and it answers style, filter and library questions
 * from this generator's derived property list. The generated nodes sit in one list, which the
 * visibility, reset, collection and undo functions walk. Parent and child generators point at each
 * other, and both directions are updated together. Saving and loading meet through the names of
 * the values, so a name changed on one side must change on the other. Template node and
 * application object may both be null, and the code here tests them before calling into them.
 */
#include "model/generator/CGenerator.h"

#include "model/node/CNode.h"
#include "model/node/CNodeChildren.h"
#include "model/node/SerialForgetters.h"

#include "framework/OrlProperty.h"
#include "framework/OrlSysApp.h"
#include "framework/OrlXMLInterface.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <vector>

void CGenerator::AddSerialForgetter(SerialForgetter pForget)
{
    dvnode::AddSerialForgetter(pForget);
}

void CGenerator::ReportNew(EMessage eId, SMessageReporterObject* pObject)
{
    GetReporter()->ReportNew(eId, pObject);
}

void CGenerator::AddToUndoBuffer(const std::string& strLabel, bool bCreated)
{
    if (OrlSysApp::m_pOrlSysApp != nullptr)
    {
        OrlSysApp::m_pOrlSysApp->AddToUndoBuffer(this, strLabel, bCreated);
    }
}

// The class id is the template node's, so it is a default-constructed one while the generator has
// no template.
ORL_GUID CGenerator::GetClassID() const
{
    return m_pTemplateNode != nullptr ? m_pTemplateNode->GetGeneratorGuid() : ORL_GUID{};
}

std::string CGenerator::GetType() const
{
    return m_pTemplateNode != nullptr ? m_pTemplateNode->GetType() : std::string();
}

void CGenerator::MarkAsDirty()
{
    // Children passes on many threads mark their children, and so this generator, one after another:
    // a flag already up is only read.
    if (!m_bGeneratorChanged.load(std::memory_order_relaxed))
    {
        m_bGeneratorChanged.store(true);
    }
    // Tested on every call, even when the changed flag was already up, so a generator that is
    // dirty already still records an edit made in a non-zero edit mode.
    if (OrlSysApp::m_pOrlSysApp != nullptr && static_cast<int>(OrlSysApp::m_pOrlSysApp->GetEditMode()) != 0)
    {
        m_bEditedInEditMode.store(true);
    }
}

// The caller owns the clone. Without a template the result is null, after a console error when
// there is an application to print it, so callers must test it.
std::unique_ptr<CNode> CGenerator::CreateNodeFromTemplate() const
{
    if (m_pTemplateNode == nullptr)
    {
        if (OrlSysApp::m_pOrlSysApp != nullptr)
        {
            OrlSysApp::m_pOrlSysApp->PrintToConsole(
                "<error>Attempting to create nodes from an invalid generator %s\n", GetName().c_str());
        }
        return nullptr;
    }
    return m_pTemplateNode->Clone();
}

// Null detaches the generator and leaves it without a parent. With A the parent of B and B the
// parent of C, giving A the parent C walks C, B, A, meets this generator and returns with every
// link as it was.
void CGenerator::SetParentGenerator(CGenerator* pParent)
{
    // A parent that would make the generator its own ancestor is refused. Only this function sets the
    // parent pointers, so they never form a cycle, and the walk up them takes one step per ancestor.
    for (const CGenerator* pAncestor = pParent; pAncestor != nullptr;
         pAncestor = pAncestor->m_pParentGenerator)
    {
        if (pAncestor == this)
        {
            return;
        }
    }
    if (m_pParentGenerator != nullptr)
    {
        // The old parent's entry goes before the new one is added, so a child is never listed
        // twice. Setting the same parent again therefore moves the generator to the end of its
        // siblings.
        std::vector<CGenerator*>& vSiblings = m_pParentGenerator->m_vChildGenerators;
        vSiblings.erase(std::remove(vSiblings.begin(), vSiblings.end(), this), vSiblings.end());
    }
    m_pParentGenerator = pParent;
    if (pParent != nullptr)
    {
        pParent->m_vChildGenerators.push_back(this);
    }
}

// --- Node start data and profiles ------------------------------------------------------------------------

bool CGenerator::GetRayPlacedHit(int i, SRayHitLocation& sOut) const
{
    // An index outside the list leaves sOut untouched. The sign is tested before the cast, because
    // the comparison with the list size is unsigned.
    if (i < 0 || static_cast<size_t>(i) >= m_vRayPlacedHits.size())
    {
        return false;
    }
    sOut = m_vRayPlacedHits[static_cast<size_t>(i)];
    return true;
}

bool CGenerator::ComputeMeshAlignAxis(OrlVec3& vecAxis, const OrlVec3& vecNormal, const OrlVec3& vecBinormal,
                                      const OrlVec3& vecTangent, const OrlMatrix3& matOrientation) const
{
    const int nAlignment = GetMeshAlignment();
    // Values 1 to 3 choose a vector of the passed frame, and 2 is the tangent and 3 the binormal,
    // which is not the order of the parameters. Values 7 to 9 choose a fixed world axis.
    switch (nAlignment)
    {
        case 1:
            vecAxis = vecNormal;
            return true;
        case 2:
            vecAxis = vecTangent;
            return true;
        case 3:
            vecAxis = vecBinormal;
            return true;
        case 4:
        case 5:
        case 6:
            // Values 4, 5 and 6 become columns 0, 1 and 2 of the orientation, so 5 gives
            // Column(1).
            vecAxis = matOrientation.Column(nAlignment - 4);
            return true;
        case 7:
            vecAxis = OrlVec3::kUnitX;
            return true;
        case 8:
            vecAxis = OrlVec3::kUnitY;
            return true;
        case 9:
            vecAxis = OrlVec3::kUnitZ;
            return true;
        default:
            // Any other value means no alignment axis; vecAxis keeps what the caller put there.
            return false;
    }
}

// --- Generator object, node lists and persistence --------------------------------------------------------

namespace
{
// The generator's own saved values that a document reads with the current value as default.
const char* const c_szForegroundColor[4] = {"m_vecForegroundIconColor_r", "m_vecForegroundIconColor_g",
                                            "m_vecForegroundIconColor_b", "m_vecForegroundIconColor_a"};
const char* const c_szBackgroundColor[4] = {"m_vecBackgroundIconColor_r", "m_vecBackgroundIconColor_g",
                                            "m_vecBackgroundIconColor_b", "m_vecBackgroundIconColor_a"};

// Pointers to the four components in the order of the name tables, so one index pairs a saved name
// with its component in both saving and loading: index 3 is the name ending in _a and the
// component w.
float OrlVec4::*const c_apComponents[4] = {&OrlVec4::x, &OrlVec4::y, &OrlVec4::z, &OrlVec4::w};

void SaveColor(OrlXMLInterface* pXml, const char* const (&aszNames)[4], const OrlVec4& vecColor)
{
    for (int i = 0; i < 4; ++i)
    {
        pXml->WriteFloat(aszNames[i], vecColor.*c_apComponents[i]);
    }
}

// Printf-style formatting into a string.
template <class... Args>
std::string Format(const char* szFormat, Args... args)
{
    char szBuffer[256];
    // Text longer than 255 characters is cut, not overrun, and stays terminated. Arguments go
    // through varargs, so they must be plain values that match the format, not std::string
    // objects.
    std::snprintf(szBuffer, sizeof(szBuffer), szFormat, args...);
    return szBuffer;
}
} // namespace

void CGenerator::OnDelete()
{
    // The generated nodes are deleted before the base class runs its own deletion step.
    DeleteGeneratedNodes();
    OrlInput::OnDelete();
}

void CGenerator::Draw3D(unsigned int /*nLimit*/, bool /*bSkip*/, const OrlCameraDescription* /*pCamera*/,
                        bool /*bTranslucent*/)
{
}

// The caller's property list is ignored; the groups are always built from this generator's own
// derived properties.
void CGenerator::GetFilterGroups(std::vector<SFilterGroup>& vGroups,
                                 const std::vector<OrlProperty*>* /*pProperties*/)
{
    if (m_pTemplateNode != nullptr)
    {
        m_pTemplateNode->GetFilterGroups(vGroups, &m_vDerivedProperties);
    }
}

// Rebuilds the list from scratch in node order. It is a snapshot: a node hidden or shown later is
// wrong in it until the next call.
void CGenerator::UpdateVisibleNodes()
{
    m_vVisibleNodes.clear();
    for (CNode* pNode : m_vNodes)
    {
        if (!pNode->IsHidden())
        {
            m_vVisibleNodes.push_back(pNode);
        }
    }
}

void CGenerator::Reset()
{
    // A generator at level 0 has nothing reset.
    if (m_nLevel != 0)
    {
        ResetOffsetsOfGeneratedNodes();
    }
}

// Besides losing its offsets, each node stops counting as hand drawn, so hand-made shapes are
// given up too. The parent generator's nodes are told once, before the loop, that their children
// must be redone.
void CGenerator::ResetOffsetsOfGeneratedNodes()
{
    MarkParentGeneratorNodeChildrenAsDirty();
    for (CNode* pNode : m_vNodes)
    {
        pNode->ResetOffsets();
        pNode->CeaseBeingHandDrawn();
    }
}

void CGenerator::AppendGeneratedNodes(std::vector<CNode*>& vOut) const
{
    vOut.insert(vOut.end(), m_vNodes.begin(), m_vNodes.end());
}

// Fills a vector that the caller has already sized, and advances uiIndex so that several
// generators can write into it one after another. With 5 slots, uiIndex at 3 and 4 nodes, slots 3
// and 4 are written and the call ends with uiIndex at 5; the vector never grows.
void CGenerator::CollectNodes(unsigned int& uiIndex, std::vector<CNode*>& vOut) const
{
    for (CNode* pNode : m_vNodes)
    {
        if (uiIndex >= vOut.size())
        {
            return;
        }
        vOut[uiIndex++] = pNode;
    }
}

// Nodes flagged as deleted are left out even when they still carry edits.
unsigned int CGenerator::NumGeneratedNodesWithEdits() const
{
    return static_cast<unsigned int>(
        std::count_if(m_vNodes.begin(), m_vNodes.end(),
                      [](const CNode* pNode) { return pNode->HasNodeEdits() && !pNode->m_bDeleted.load(); }));
}

CNode* CGenerator::GetParentTemplateNode() const
{
    const CGenerator* pParent = ParentOf(*this);
    return pParent != nullptr ? pParent->m_pTemplateNode : nullptr;
}

void CGenerator::PreserveNodeEditsForUndo(const std::string& strLabel)
{
    OrlSysApp* pApp = OrlSysApp::m_pOrlSysApp;
    if (pApp == nullptr)
    {
        return;
    }
    // Parents before their children; the undo brings a node back once its parent is there.
    std::vector<CNode*> vStack;
    // Pushed in reverse so that they are popped in list order. For nodes A and B, where A has
    // children a1 and a2, the records come out as A, a1, a2, B. The explicit stack keeps a deep
    // tree from using up the call stack.
    for (auto it = m_vNodes.rbegin(); it != m_vNodes.rend(); ++it)
    {
        vStack.push_back(*it);
    }
    while (!vStack.empty())
    {
        CNode* pNode = vStack.back();
        vStack.pop_back();
        pApp->AddToUndoBuffer(pNode, strLabel, false);
        std::vector<CNode*> vChildren;
        dvnode::ForEachChildNode(*pNode, [&](CNode& cChild) { vChildren.push_back(&cChild); });
        vStack.insert(vStack.end(), vChildren.rbegin(), vChildren.rend());
    }
}

// Copies from this generator to pOther. Null or the generator itself changes nothing.
void CGenerator::MatchBasics(CGenerator* pOther) const
{
    if (pOther == nullptr || pOther == this)
    {
        return;
    }
    const bool bHidden = IsHiddenRaw();
    // Only a real change of the hidden state pays for rebuilding vertex buffers and dirtying every
    // node's frame.
    if (pOther->IsHiddenRaw() != bHidden)
    {
        pOther->Hide(bHidden);
        pOther->m_bRebuildVertexBuffers.store(true);
        for (CNode* pNode : pOther->m_vNodes)
        {
            pNode->m_bGeometryReported.store(false);
            pNode->MarkFrameAsDirty();
        }
    }
    pOther->SetName(GetName());
    pOther->m_bCollapsed = m_bCollapsed;
    pOther->m_bHiddenByCollapse = m_bHiddenByCollapse;
    pOther->m_bHasDescendants = m_bHasDescendants;
    // Not copied: the other generator is put back into the compute whatever the state of this one.
    pOther->m_bExcludedFromCompute.store(false);
}

void CGenerator::MatchStyles(CGenerator* pOther)
{
    // Both generators must use the very same template node object; otherwise their property lists
    // are not matched and nothing happens.
    if (pOther != nullptr && m_pTemplateNode != nullptr && pOther->m_pTemplateNode == m_pTemplateNode)
    {
        m_pTemplateNode->MatchStyles(m_vDerivedProperties, pOther->m_vDerivedProperties);
    }
}

std::string CGenerator::TreeLibraryCheck()
{
    std::string strReport;
    const unsigned int uiEdited = NumGeneratedNodesWithEdits();
    const unsigned int uiCount = GetNumGeneratedNodes();
    // Warns above a quarter, not at it: of 8 nodes, 2 edited ones pass and 3 are reported.
    // Multiplying instead of dividing also lets a generator without nodes through, since 0 is not
    // above 0.
    if (static_cast<float>(uiEdited) > 0.25f * static_cast<float>(uiCount))
    {
        strReport += Format("<warning>%u of %u nodes are node edited, probably won't randomize well\n",
                            uiEdited, uiCount);
    }
    // The generation mode is judged only below the top level and only for templates that are not
    // auto generated.
    if (m_pTemplateNode != nullptr && !m_pTemplateNode->IsAutoGenerated() && m_nLevel > 0)
    {
        if (m_nCurrentAlgorithm == 0)
        {
            strReport += "<error>'Classic' generation algorithm in use\n";
        }
        else if (m_nCurrentAlgorithm == 2)
        {
            strReport +=
                "<warning>'Porportional steps' generation algorithm in use, consider 'Interval' instead\n";
        }
    }
    if (m_pTemplateNode != nullptr)
    {
        // The template appends its own findings to the same text, after those of the generator.
        m_pTemplateNode->TreeLibraryCheck(strReport, m_vDerivedProperties);
    }
    return strReport;
}

// strWhat is a phrase without a closing full stop, which is added here together with the
// generator's name.
void CGenerator::WarnDocument(const std::string& strWhat) const
{
    if (OrlSysApp::m_pOrlSysApp != nullptr)
    {
        OrlSysApp::m_pOrlSysApp->PrintToConsole("<warning>Generator '%s': %s.\n", GetName().c_str(),
                                                strWhat.c_str());
    }
}

void CGenerator::Save(OrlXMLInterface* pXml)
{
    if (pXml == nullptr)
    {
        return;
    }
    pXml->WriteBool("m_bHasDescendants", m_bHasDescendants);
    pXml->WriteBool("m_bHandDrawn", m_bHandDrawn);
    pXml->WriteBool("m_bHandDrawnTarget", m_bHandDrawnTarget);
    pXml->WriteBool("m_bHandDrawnSource", m_bHandDrawnSource);
    pXml->WriteBool("m_bEverBeenLinked", m_bEverBeenLinked);
    pXml->WriteBool("m_bCollapsed", m_bCollapsed);
    pXml->WriteBool("m_bHiddenByCollapse", m_bHiddenByCollapse);
    pXml->WriteInt("m_eFadePolicy", m_eFadePolicy);
    pXml->WriteInt("m_nOrderValue", m_nOrderValue);
    pXml->WriteInt("m_nMaPass", m_nMaPass);
    pXml->WriteBool("m_bSetForegroundIconColor", m_bSetForegroundIconColor);
    SaveColor(pXml, c_szForegroundColor, m_vecForegroundIconColor);
    pXml->WriteBool("m_bSetBackgroundIconColor", m_bSetBackgroundIconColor);
    SaveColor(pXml, c_szBackgroundColor, m_vecBackgroundIconColor);
    if (m_pBatchNode != nullptr)
    {
        // The position is restored even when the child element could not be added, so whatever is
        // written next lands on the generator's element again.
        pXml->PushPosition();
        if (pXml->AddAndMoveToChildNode("Batched"))
        {
            pXml->WriteStringAttribute("Type", m_pBatchNode->GetType());
            m_pBatchNode->Save(pXml);
        }
        pXml->PopPosition();
    }
}

// Each value is read with the current one as its default, so a value missing from the document
// leaves the member alone.
void CGenerator::Load(OrlXMLInterface* pXml)
{
    if (pXml == nullptr)
    {
        return;
    }
    // Older documents kept the level here; newer ones only on the generator element.
    const int nLevel = pXml->ReadInt("Level", -1);
    // -1 stands for a missing level and passes silently. Any other value outside the range, such
    // as -2, is reported and the level stays as it is.
    if (nLevel >= 0 && nLevel <= c_nMaxLevel)
    {
        SetLevel(nLevel);
    }
    else if (nLevel != -1)
    {
        WarnDocument("\"Level\" " + std::to_string(nLevel) + " is not in 0.." + std::to_string(c_nMaxLevel) +
                     " and was not loaded");
    }
    m_bHasDescendants = pXml->ReadBool("m_bHasDescendants", m_bHasDescendants);
    m_bHandDrawn = pXml->ReadBool("m_bHandDrawn", m_bHandDrawn);
    m_bCollapsed = pXml->ReadBool("m_bCollapsed", m_bCollapsed);
    m_bHiddenByCollapse = pXml->ReadBool("m_bHiddenByCollapse", m_bHiddenByCollapse);
    const int nFadePolicy = pXml->ReadInt("m_eFadePolicy", m_eFadePolicy);
    // A value outside the range is reported and the present policy kept, so a damaged document
    // cannot bring in a policy the program does not know.
    if (nFadePolicy >= 0 && nFadePolicy <= 3)
    {
        m_eFadePolicy = nFadePolicy;
    }
    else
    {
        WarnDocument("\"m_eFadePolicy\" " + std::to_string(nFadePolicy) +
                     " is not in 0..3 and was not loaded");
    }
    // A paste or an import keeps the hand-drawing flags of the generator it lands on.
    const OrlSysApp* pSysApp = OrlSysApp::m_pOrlSysApp;
    if (pSysApp != nullptr && (pSysApp->IsUndoing() || pSysApp->IsActualFileLoad()))
    {
        m_bHandDrawnTarget = pXml->ReadBool("m_bHandDrawnTarget", m_bHandDrawnTarget);
        m_bEverBeenLinked = pXml->ReadBool("m_bEverBeenLinked", m_bEverBeenLinked);
        m_bHandDrawnSource = pXml->ReadBool("m_bHandDrawnSource", m_bHandDrawnSource);
    }
    m_nOrderValue = pXml->ReadInt("m_nOrderValue", m_nOrderValue);
    m_nMaPass = pXml->ReadInt("m_nMaPass", m_nMaPass);
    // Each component is judged alone: if only the green value is not finite, green keeps its
    // present value while red, blue and alpha still load.
    const auto LoadColor =
        [&](const char* const(&aszNames)[4], bool& bSet, OrlVec4& vecColor, const char* szFlag)
    {
        bSet = pXml->ReadBool(szFlag, bSet);
        for (int i = 0; i < 4; ++i)
        {
            float& fComponent = vecColor.*c_apComponents[i];
            const float fValue = pXml->ReadFloat(aszNames[i], fComponent);
            if (std::isfinite(fValue))
            {
                fComponent = fValue;
            }
            else
            {
                WarnDocument(std::string("\"") + aszNames[i] +
                             "\" is not a finite number and was not loaded");
            }
        }
    };
    LoadColor(c_szForegroundColor, m_bSetForegroundIconColor, m_vecForegroundIconColor,
              "m_bSetForegroundIconColor");
    LoadColor(c_szBackgroundColor, m_bSetBackgroundIconColor, m_vecBackgroundIconColor,
              "m_bSetBackgroundIconColor");
    LoadBatchNode(pXml);
}
