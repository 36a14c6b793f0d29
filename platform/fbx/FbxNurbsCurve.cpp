/*
 * Keeps a curve's knot vector in step with its control points, order and form, and converts the
 * curve to and from its file record. When a curve is built in code, each change of points or order
 * resizes the knots; when it is read, the knots come from the record as they are.
 */
#include "platform/fbx/FbxNurbsCurve.h"

#include "platform/fbx/FbxManager.h"
#include "platform/fbx/FbxRecord.h"
#include "platform/fbx/FbxSceneReader.h"

#include <climits>

namespace fbxsdk
{
FbxNurbsCurve::FbxNurbsCurve(FbxManager& rManager, const char* pName) : FbxCreatable(rManager, pName) {}

void FbxNurbsCurve::InitControlPoints(int nCount, EType eType)
{
    // The base sets the point count and the next line the form; ResizeKnots depends on both, so it
    // comes last.
    FbxGeometryBase::InitControlPoints(nCount);
    m_eType = eType;
    ResizeKnots();
}

void FbxNurbsCurve::SetOrder(int nOrder)
{
    // Orders below 1 are raised to 1.
    m_nOrder = nOrder > 0 ? nOrder : 1;
    ResizeKnots();
}

void FbxNurbsCurve::ResizeKnots()
{
    const int nPoints = GetControlPointsCount();
    // With 4 points and order 4, an open curve gets 4 + 4 = 8 knots, a closed or periodic one 4 +
    // 8 - 1 = 11.
    const int nKnots = m_eType == eOpen ? nPoints + m_nOrder : nPoints + 2 * m_nOrder - 1;
    // Knots already set keep their values when the vector grows, and added ones are zero. Without
    // points there are no knots.
    m_vKnots.resize(nPoints > 0 ? static_cast<std::size_t>(nKnots) : 0, 0.0);
}

bool FbxNurbsCurve::ReadContent(const CFbxRecord& cRecord, CFbxSceneReader& rReader)
{
    if (const CFbxRecord* pOrder = cRecord.FindChild("Order"); pOrder && pOrder->GetValueCount() > 0)
    {
        const std::int64_t nOrder = pOrder->GetValue(0).GetInt64();
        // Checked as a 64-bit number before narrowing, so a huge value cannot wrap into the range.
        if (nOrder < 1 || nOrder > 64)
            return rReader.Fail(*pOrder, "curve order " + std::to_string(nOrder) + " is outside 1 to 64");
        m_nOrder = static_cast<int>(nOrder);
    }
    if (const CFbxRecord* pDimension = cRecord.FindChild("Dimension");
        pDimension && pDimension->GetValueCount() > 0)
        m_eDimension = pDimension->GetValue(0).GetInt64() == 2 ? e2D : e3D;
    if (const CFbxRecord* pForm = cRecord.FindChild("Form"); pForm && pForm->GetValueCount() > 0)
    {
        const std::string& strForm = pForm->GetValue(0).GetString();
        m_eType = strForm == "Closed" ? eClosed : strForm == "Periodic" ? ePeriodic : eOpen;
    }
    std::vector<double> vPoints;
    if (!rReader.ReadArray(cRecord, "Points", vPoints, false))
        return false;
    // Points are counted with int elsewhere, hence the upper limit. A failure here implies a
    // non-empty array, so the "Points" record looked up for the message exists.
    if (vPoints.size() % 4 != 0 || vPoints.size() / 4 > static_cast<std::size_t>(INT_MAX))
    {
        return rReader.Fail(*cRecord.FindChild("Points"), "point array of " + std::to_string(vPoints.size()) +
                                                              " numbers is not x, y, z, w quadruples");
    }
    m_vControlPoints.resize(vPoints.size() / 4);
    for (std::size_t i = 0; i < m_vControlPoints.size(); ++i)
        m_vControlPoints[i] =
            FbxVector4(vPoints[4 * i], vPoints[4 * i + 1], vPoints[4 * i + 2], vPoints[4 * i + 3]);
    return rReader.ReadArray(cRecord, "KnotVector", m_vKnots, false);
}

void FbxNurbsCurve::WriteContent(CFbxRecord& rRecord, CFbxSceneWriter& /*rWriter*/) const
{
    static const char* const c_apForms[] = {"Open", "Closed", "Periodic"};
    rRecord.AddChild("Type").AddValue(CFbxValue::String("NurbsCurve"));
    rRecord.AddChild("NurbsCurveVersion").AddValue(CFbxValue::Int32(100));
    rRecord.AddChild("Order").AddValue(CFbxValue::Int32(m_nOrder));
    rRecord.AddChild("Dimension").AddValue(CFbxValue::Int32(static_cast<std::int32_t>(m_eDimension)));
    // The form indexes the name table, so the table must keep the order of EType.
    rRecord.AddChild("Form").AddValue(CFbxValue::String(c_apForms[m_eType]));
    rRecord.AddChild("Rational").AddValue(CFbxValue::Int32(0));
    std::vector<double> vPoints;
    vPoints.reserve(m_vControlPoints.size() * 4);
    for (const FbxVector4& v : m_vControlPoints)
        vPoints.insert(vPoints.end(), {v[0], v[1], v[2], v[3]});
    rRecord.AddChild("Points").AddValue(CFbxValue::DoubleArray(std::move(vPoints)));
    rRecord.AddChild("KnotVector").AddValue(CFbxValue::DoubleArray(m_vKnots));
}
} // namespace fbxsdk
