#pragma once
// A NURBS curve attribute (a "Geometry" record of type "NurbsCurve"): its order, dimension, form,
// control points (x, y, z, weight) and knot vector. An open curve of order k with n control points
// has n + k knots.

#include "platform/fbx/FbxCreatable.h"
#include "platform/fbx/FbxGeometry.h"

#include <vector>

namespace fbxsdk
{
class FbxNurbsCurve : public FbxCreatable<FbxNurbsCurve, FbxGeometry>
{
public:
    enum EDimension
    {
        e2D = 2,
        e3D = 3
    };
    enum EType
    {
        eOpen,
        eClosed,
        ePeriodic
    };

    FbxNurbsCurve(FbxManager& rManager, const char* pName);

    // Sets the number of control points and the form; the knot vector is sized to match (zeros).
    void InitControlPoints(int nCount, EType eType);
    void SetOrder(int nOrder);
    int GetOrder() const { return m_nOrder; }
    void SetDimension(EDimension eDimension) { m_eDimension = eDimension; }
    EDimension GetDimension() const { return m_eDimension; }
    EType GetType() const { return m_eType; }
    // Open curves: control points + order.
    int GetKnotCount() const { return static_cast<int>(m_vKnots.size()); }
    double* GetKnotVector() { return m_vKnots.data(); }
    const double* GetKnotVector() const { return m_vKnots.data(); }

    FbxNodeAttribute::EType GetAttributeType() const override { return FbxNodeAttribute::eNurbsCurve; }
    const char* GetRecordName() const override { return "Geometry"; }
    std::string GetRecordType() const override { return "NurbsCurve"; }
    const char* GetTemplateName() const override { return "FbxNurbsCurve"; }
    bool ReadContent(const CFbxRecord& cRecord, CFbxSceneReader& rReader) override;
    void WriteContent(CFbxRecord& rRecord, CFbxSceneWriter& rWriter) const override;

private:
    void ResizeKnots();

    int m_nOrder = 4;
    EDimension m_eDimension = e3D;
    FbxNurbsCurve::EType m_eType = eOpen;
    std::vector<double> m_vKnots;
};
} // namespace fbxsdk
