/*
 * Keeps the two ends of a connection between generators and renews the link's name whenever an end
 * is set. Deletion passes the change on to both generators before the base class handles its own
 * part. Either end may be null, so each use checks it first.
 */
#include "model/generator/CLink.h"

#include "framework/OrlGuidBytes.h"
#include "model/generator/CGenerator.h"
#include "model/node/CNode.h"

CLink::CLink(CTreeModel* pModel) : m_pModel(pModel) {}

CLink::~CLink() = default;

void CLink::OnDelete()
{
    if (m_pTargetGenerator != nullptr)
    {
        m_pTargetGenerator->DeleteGeneratedNodes();
    }
    if (m_pSourceGenerator != nullptr)
    {
        m_pSourceGenerator->m_bRebuildVertexBuffers = true;
        for (CNode* pNode : m_pSourceGenerator->GetNodes())
        {
            pNode->MarkFrameAsDirty();
        }
    }
    OrlInput::OnDelete();
}

ORL_GUID CLink::GetClassID() const
{
    static const unsigned char s_aBytes[16] = {0xde, 0x91, 0xf5, 0x91, 0x54, 0x01, 0x57, 0x4c,
                                               0x87, 0x38, 0xc8, 0x59, 0x91, 0x19, 0x90, 0x4f};
    return GuidFromBytes(s_aBytes);
}

std::string CLink::GetType() const
{
    return "Link";
}

void CLink::Calculate()
{
    OrlInput::Calculate();
}

std::string CLink::GetPropertyDescription(const OrlProperty* pProperty) const
{
    return OrlInput::GetPropertyDescription(pProperty);
}

bool CLink::IsPropertyVisible(OrlProperty* pProperty) const
{
    // The qualified call matters: an unqualified one would enter this override again without end.
    return CDravolithBaseObject::IsPropertyVisible(pProperty);
}

void CLink::SetSourceGenerator(CGenerator* pSource)
{
    m_pSourceGenerator = pSource;
    MakeName();
}

void CLink::SetTargetGenerator(CGenerator* pTarget)
{
    m_pTargetGenerator = pTarget;
    MakeName();
}

void CLink::MakeName()
{
    std::string strName;
    if (m_pSourceGenerator != nullptr)
    {
        // The arrow comes with the source, so ends "A" and "B" give "A->B", while a target alone
        // has no arrow.
        strName = m_pSourceGenerator->GetName() + "->";
    }
    if (m_pTargetGenerator != nullptr)
    {
        strName += m_pTargetGenerator->GetName();
    }
    SetName(strName);
}
