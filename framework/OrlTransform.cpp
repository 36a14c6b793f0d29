/*
 * Stores a placement as up to three groups of numeric properties, with a cached matrix derived
 * from them. Setters, assignment and the reset buttons write slots and raise one atomic flag,
 * Calculate raises it for edited slots, and a later matrix read clears it and rebuilds. The slot
 * table is null until a group is created, and its entries are null for absent groups, so code has
 * to allow for both. The mutex covers the cached matrix, and ObjectTransformed is called after the
 * caller's own lock scope has ended.
 */
#include "framework/OrlTransform.h"

#include "framework/OrlMatrix.h"
#include "framework/OrlProperty.h"
#include "framework/OrlSysApp.h"

#include <algorithm>
#include <cmath>

namespace
{
// Indexed by slot, so the order must follow ETransformProperty. The length comes from
// TRANSFORM_PROPERTY_COUNT, so a forgotten name would still compile and leave a null pointer in
// the last entry.
const char* const c_apTransformPropertyNames[OrlTransform::TRANSFORM_PROPERTY_COUNT] = {
    "Transform:Translation:X",
    "Transform:Translation:Y",
    "Transform:Translation:Z",
    "Transform:Translation:Reset translation",
    "Transform:Rotation:Axis X",
    "Transform:Rotation:Axis Y",
    "Transform:Rotation:Axis Z",
    "Transform:Rotation:Angle",
    "Transform:Rotation:Reset rotation",
    "Transform:Scale:X",
    "Transform:Scale:Y",
    "Transform:Scale:Z",
    "Transform:Scale:Uniform",
    "Transform:Scale:Reset scaling",
};

// The groups: their value properties take the slots from m_nFirst up to the reset button.
struct SGroup
{
    // HasGroup tests this slot to tell whether the group exists. The scale values, for example,
    // take slots 9 to 12 and their button slot 13.
    int m_nFirst;
    int m_nButton;
};
constexpr SGroup c_sTranslation = {OrlTransform::TRANSFORM_TRANSLATION_X,
                                   OrlTransform::TRANSFORM_RESET_TRANSLATION};
constexpr SGroup c_sRotation = {OrlTransform::TRANSFORM_ROTATION_AXIS_X,
                                OrlTransform::TRANSFORM_RESET_ROTATION};
constexpr SGroup c_sScale = {OrlTransform::TRANSFORM_SCALE_X, OrlTransform::TRANSFORM_RESET_SCALING};

// The rotation that an axis and an angle describe: the unit axis and the angle, or false when they turn
// nothing usable (a zero axis, or a value that is not finite).
bool UnitRotation(const OrlVec3& vecAxis, float fAngle, OrlVec4& vecRotation)
{
    const float fLengthSquared = vecAxis.LengthSquared();
    // The negated comparison makes a NaN length fail too. An extreme axis also counts as unusable:
    // a component of 1e20 squares to 1e40, beyond the range of float. On false the output is left
    // unwritten.
    if (!(fLengthSquared > 0.0f) || !std::isfinite(fLengthSquared) || !std::isfinite(fAngle))
    {
        return false;
    }
    OrlVec3 vecUnit = vecAxis;
    vecUnit.Normalize();
    vecRotation = OrlVec4(vecUnit.x, vecUnit.y, vecUnit.z, fAngle);
    return true;
}

// Scalar triple product: zero when the columns lie in one plane, negative when the matrix mirrors.
// Columns (2, 0, 0), (0, 3, 0), (0, 0, 4) give 24, and negating the first gives -24.
float Determinant3(const OrlMatrix4& mat)
{
    return mat.Column(0).Dot(mat.Column(1).Cross(mat.Column(2)));
}

void SetColumn3(OrlMatrix4& mat, int nColumn, const OrlVec3& vec)
{
    mat(0, nColumn) = vec.x;
    mat(1, nColumn) = vec.y;
    mat(2, nColumn) = vec.z;
}

// Gives every all-zero column of the 3x3 block a direction, so that orthonormalising yields a frame: the
// cross product of the other two columns when that is not zero, else the unit axis of the column.
void FillZeroColumns(OrlMatrix4& mat)
{
    for (int c = 0; c < 3; ++c)
    {
        if (mat.Column(c) != OrlVec3(0.0f, 0.0f, 0.0f))
        {
            continue;
        }
        // Taking the other columns in cyclic order makes the filled frame right-handed. Columns
        // filled earlier are reused: if only column 2 is set, to (0, 0, 5), column 0 falls back to
        // (1, 0, 0) and column 1 becomes (0, 5, 0).
        OrlVec3 vecFill = mat.Column((c + 1) % 3).Cross(mat.Column((c + 2) % 3));
        if (vecFill.LengthSquared() == 0.0f)
        {
            vecFill = OrlVec3(0.0f, 0.0f, 0.0f);
            vecFill[c] = 1.0f;
        }
        SetColumn3(mat, c, vecFill);
    }
}
} // namespace

const char* OrlTransform::GetTransformPropertyName(ETransformProperty eSlot)
{
    if (eSlot < 0 || eSlot >= TRANSFORM_PROPERTY_COUNT)
    {
        return "";
    }
    return c_apTransformPropertyNames[eSlot];
}

OrlTransform::OrlTransform() = default;

OrlTransform::OrlTransform(const OrlTransform& cSource) : OrlPropertyContainer(cSource)
{
    // m_pProperties starts null, so this object must create its own properties before the
    // assignment can copy values into them. ObjectTransformed calls made here reach this class's
    // empty version, as no derived part exists yet.
    AddTransformProperties(cSource.HasGroup(c_sTranslation.m_nFirst), cSource.HasGroup(c_sRotation.m_nFirst),
                           cSource.HasGroup(c_sScale.m_nFirst));
    *this = cSource;
}

OrlTransform& OrlTransform::operator=(const OrlTransform& cSource)
{
    if (this == &cSource || !m_pProperties || !cSource.m_pProperties)
    {
        return *this;
    }
    for (const SGroup& sGroup : {c_sTranslation, c_sRotation, c_sScale})
    {
        for (int nSlot = sGroup.m_nFirst; nSlot < sGroup.m_nButton; ++nSlot)
        {
            OrlProperty* pSource = (*cSource.m_pProperties)[nSlot];
            OrlProperty* pTarget = (*m_pProperties)[nSlot];
            if (pSource && pTarget)
            {
                pTarget->SetAsDouble(pSource->GetAsDouble());
            }
        }
    }
    MarkTransformOutOfDate();
    return *this;
}

OrlTransform::~OrlTransform() = default;

void OrlTransform::Calculate()
{
    if (IsTransformOutOfDate() || !m_pProperties)
    {
        return;
    }
    for (const SGroup& sGroup : {c_sTranslation, c_sScale, c_sRotation})
    {
        if (HasGroup(sGroup.m_nFirst) && AnyChanged(sGroup.m_nFirst, sGroup.m_nButton))
        {
            MarkTransformOutOfDate();
        }
    }
}

void OrlTransform::ButtonPressed(OrlProperty* pProperty)
{
    // The null test does more than prevent a dereference: a group that was not created has a null
    // button slot, which a null pProperty would match.
    if (!m_pProperties || !pProperty)
    {
        return;
    }
    const PropertyTable& aTable = *m_pProperties;
    if (pProperty == aTable[TRANSFORM_RESET_TRANSLATION])
    {
        ResetGroup("reset translation", TRANSFORM_TRANSLATION_X, {0.0, 0.0, 0.0});
    }
    else if (pProperty == aTable[TRANSFORM_RESET_ROTATION])
    {
        ResetGroup("reset rotation", TRANSFORM_ROTATION_AXIS_X, {0.0, 0.0, 1.0, 0.0});
    }
    else if (pProperty == aTable[TRANSFORM_RESET_SCALING])
    {
        ResetGroup("reset scaling", TRANSFORM_SCALE_X, {1.0, 1.0, 1.0, 1.0});
    }
}

std::string OrlTransform::GetPropertyDescription(const OrlProperty*) const
{
    return std::string();
}

bool OrlTransform::IsPropertyButton(OrlProperty* pProperty) const
{
    if (!m_pProperties || !pProperty)
    {
        return false;
    }
    const PropertyTable& aTable = *m_pProperties;
    return pProperty == aTable[c_sTranslation.m_nButton] || pProperty == aTable[c_sRotation.m_nButton] ||
           pProperty == aTable[c_sScale.m_nButton];
}

bool OrlTransform::AllowAnalogTranslation()
{
    return false;
}

bool OrlTransform::AllowTranslationManipulation() const
{
    return true;
}

void OrlTransform::ObjectTransformed(bool) {}

bool OrlTransform::UsesTransforms() const
{
    return true;
}

bool OrlTransform::AllowTransformUndo() const
{
    return true;
}

void OrlTransform::AddTransformProperties(bool bTranslation, bool bRotation, bool bScale)
{
    if (!bTranslation && !bRotation && !bScale)
    {
        return;
    }
    if (!m_pProperties)
    {
        m_pProperties = std::make_unique<PropertyTable>();
        m_pProperties->fill(nullptr);
    }
    auto fnCreateGroup = [this](const SGroup& sGroup)
    {
        for (int nSlot = sGroup.m_nFirst; nSlot <= sGroup.m_nButton; ++nSlot)
        {
            OrlProperty*& pSlot = (*m_pProperties)[nSlot];
            if (!pSlot)
            {
                pSlot = CreateProperty(c_apTransformPropertyNames[nSlot],
                                       nSlot == sGroup.m_nButton ? ORL_BOOLEAN : ORL_REAL, true);
            }
        }
    };
    if (bTranslation)
    {
        fnCreateGroup(c_sTranslation);
    }
    if (bRotation)
    {
        fnCreateGroup(c_sRotation);
        // Must follow the creation of the slots, or WriteSlots would find no group. It runs
        // whenever the group is requested, so an existing rotation returns to neutral too, as
        // scale does below.
        SetRotation(OrlVec4(0.0f, 0.0f, 1.0f, 0.0f));
    }
    if (bScale)
    {
        fnCreateGroup(c_sScale);
        SetScale(OrlVec3(1.0f, 1.0f, 1.0f));
    }
    MarkTransformOutOfDate();
}

OrlProperty* OrlTransform::GetTransformProperty(ETransformProperty eSlot) const
{
    if (!m_pProperties || eSlot < 0 || eSlot >= TRANSFORM_PROPERTY_COUNT)
    {
        return nullptr;
    }
    return (*m_pProperties)[eSlot];
}

void OrlTransform::SetTranslation(const OrlVec3& vecTranslation)
{
    if (WriteSlots(TRANSFORM_TRANSLATION_X, {vecTranslation.x, vecTranslation.y, vecTranslation.z}))
    {
        AnnounceChange();
    }
}

void OrlTransform::SetRotation(const OrlVec4& vecAxisAngle)
{
    OrlVec3 vecAxis(vecAxisAngle.x, vecAxisAngle.y, vecAxisAngle.z);
    if (vecAxis == OrlVec3(0.0f, 0.0f, 0.0f))
    {
        vecAxis = OrlVec3(1.0f, 0.0f, 0.0f);
    }
    else
    {
        vecAxis.Normalize();
    }
    if (WriteSlots(TRANSFORM_ROTATION_AXIS_X, {vecAxis.x, vecAxis.y, vecAxis.z, vecAxisAngle.w}))
    {
        AnnounceChange();
    }
}

void OrlTransform::SetScale(const OrlVec3& vecScale)
{
    // Writing 1 to the uniform slot makes vecScale the effective scale. With an old uniform value
    // of 2 left there, GetScale would answer twice the requested scale.
    if (WriteSlots(TRANSFORM_SCALE_X, {vecScale.x, vecScale.y, vecScale.z, 1.0}))
    {
        AnnounceChange();
    }
}

void OrlTransform::SetTransform(const OrlVec3& vecTranslation, const OrlVec4& vecAxisAngle,
                                const OrlVec3& vecScale)
{
    // Each step announces itself, so an ObjectTransformed override may run three times, and before
    // the last call it sees some parts at their old values.
    SetTranslation(vecTranslation);
    SetRotation(vecAxisAngle);
    SetScale(vecScale);
}

void OrlTransform::SetTransform(const OrlMatrix4& matTransform)
{
    if (!EnsureCachedTransform())
    {
        return;
    }
    {
        // When groups exist this copy is provisional: the setters below raise the out-of-date
        // mark, and the next read replaces it with a matrix rebuilt from the properties.
        std::lock_guard<std::recursive_mutex> cLock(m_cTransformMutex);
        *m_pTransform = matTransform;
    }

    const bool bScaleGroup = HasGroup(c_sScale.m_nFirst);
    const bool bMirror = Determinant3(matTransform) < 0.0f;
    if (bScaleGroup)
    {
        OrlVec3 vecScale(matTransform.Column(0).Length(), matTransform.Column(1).Length(),
                         matTransform.Column(2).Length());
        // Column lengths 2, 4 and 6 give a uniform scale of 2 and ratios 1, 2 and 3. Lengths 0, 3
        // and 5 cannot be divided by the smallest, so they stay as the per-axis scale.
        const float fUniform = std::min({vecScale.x, vecScale.y, vecScale.z});
        if (fUniform != 0.0f)
        {
            vecScale /= fUniform;
        }
        // A reflection is carried by the X scale so that the rebuilt matrix mirrors as well.
        if (bMirror)
        {
            vecScale.x = -vecScale.x;
        }
        SetScale(vecScale);
        // With a flattened axis the uniform scale stays 1: a uniform 0 would flatten every axis.
        if (fUniform != 0.0f)
        {
            // Has to follow SetScale, which writes 1 to this slot.
            SetSlotValue(TRANSFORM_SCALE_UNIFORM, fUniform);
        }
    }

    SetTranslation(OrlVec3(matTransform[12], matTransform[13], matTransform[14]));

    OrlMatrix4 matFrame = matTransform;
    if (Determinant3(matFrame) == 0.0f)
    {
        FillZeroColumns(matFrame);
    }
    matFrame.OrthoNormalize();
    if (bMirror)
    {
        // With the scale group the reflection went to the X scale, so one column flips back; without it
        // the reflection cannot be kept and the whole frame is turned into the nearest rotation.
        for (int c = 0; c < (bScaleGroup ? 1 : 3); ++c)
        {
            for (int r = 0; r < 4; ++r)
            {
                // Column 0 is flipped in both cases. With the scale group its minus cancels
                // against the negative X scale on rebuild. Flipping one column or three turns a
                // determinant of -1 into 1.
                matFrame(r, c) = -matFrame(r, c);
            }
        }
    }
    // A proper rotation has determinant 1, so the limit of 0.5 leaves room for rounding while
    // rejecting collapsed, mirrored and non-finite frames.
    const float fDeterminant = Determinant3(matFrame);
    if (std::isfinite(fDeterminant) && fDeterminant > 0.5f)
    {
        SetRotation(matFrame.ConvertToAxisAngle());
    }
    else
    {
        // Columns that stay parallel give no frame to turn to.
        SetRotation(OrlVec4(1.0f, 0.0f, 0.0f, 0.0f));
    }
    ObjectTransformed(false);
}

OrlVec3 OrlTransform::GetTranslation() const
{
    return OrlVec3(static_cast<float>(GetSlotValue(TRANSFORM_TRANSLATION_X, 0.0)),
                   static_cast<float>(GetSlotValue(TRANSFORM_TRANSLATION_Y, 0.0)),
                   static_cast<float>(GetSlotValue(TRANSFORM_TRANSLATION_Z, 0.0)));
}

OrlVec4 OrlTransform::GetRotation() const
{
    if (!HasGroup(c_sRotation.m_nFirst))
    {
        return OrlVec4(1.0f, 0.0f, 0.0f, 0.0f);
    }
    const OrlVec3 vecAxis(static_cast<float>(GetSlotValue(TRANSFORM_ROTATION_AXIS_X, 0.0)),
                          static_cast<float>(GetSlotValue(TRANSFORM_ROTATION_AXIS_Y, 0.0)),
                          static_cast<float>(GetSlotValue(TRANSFORM_ROTATION_AXIS_Z, 0.0)));
    OrlVec4 vecRotation;
    if (!UnitRotation(vecAxis, static_cast<float>(GetSlotValue(TRANSFORM_ROTATION_ANGLE, 0.0)), vecRotation))
    {
        return OrlVec4(1.0f, 0.0f, 0.0f, 0.0f);
    }
    return vecRotation;
}

OrlVec3 OrlTransform::GetScale() const
{
    const double dUniform = GetSlotValue(TRANSFORM_SCALE_UNIFORM, 1.0);
    return OrlVec3(static_cast<float>(GetSlotValue(TRANSFORM_SCALE_X, 1.0) * dUniform),
                   static_cast<float>(GetSlotValue(TRANSFORM_SCALE_Y, 1.0) * dUniform),
                   static_cast<float>(GetSlotValue(TRANSFORM_SCALE_Z, 1.0) * dUniform));
}

void OrlTransform::GetTransform(OrlVec3& vecTranslation, OrlVec4& vecAxisAngle, OrlVec3& vecScale) const
{
    vecTranslation = GetTranslation();
    vecAxisAngle = GetRotation();
    vecScale = GetScale();
}

void OrlTransform::GetTransform(OrlMatrix4& matTransform)
{
    // Runs before the lock is taken, for the reason given in UpdateTransform. A true answer forces
    // a rebuild without relying on Calculate to have spotted a changed slot.
    if (CalculateIfDirty())
    {
        MarkTransformOutOfDate();
    }
    {
        // An up-to-date transform, the common case of a scene's every frame, is read under one lock.
        std::lock_guard<std::recursive_mutex> cLock(m_cTransformMutex);
        if (!m_pTransform)
        {
            if (!UsesTransforms())
            {
                return;
            }
            m_pTransform = std::make_unique<OrlMatrix4>(true);
        }
        // The flag is cleared before the build, not after, so a mark raised while the matrix is
        // being built survives and causes another rebuild. Clearing it afterwards would lose that
        // change.
        if (!m_bTransformOutOfDate.exchange(false))
        {
            matTransform = *m_pTransform;
            return;
        }
        *m_pTransform = BuildLocalTransform();
    }
    ObjectTransformed(false);
    // The callback ran without this function's lock, so another thread may have rebuilt the matrix
    // meanwhile. The copy therefore locks again and may be newer than the build above.
    std::lock_guard<std::recursive_mutex> cLock(m_cTransformMutex);
    matTransform = *m_pTransform;
}

float OrlTransform::GetMaxScale()
{
    UpdateTransform();
    if (!HasGroup(c_sScale.m_nFirst))
    {
        return 1.0f;
    }
    const OrlVec3 vecScale = GetScale();
    return std::max({std::fabs(vecScale.x), std::fabs(vecScale.y), std::fabs(vecScale.z)});
}

void OrlTransform::UpdateTransform()
{
    // Bring the properties up to date before taking the lock: the container's calculation may read the
    // transform itself, and a reader inside the lock must never wait for a calculation on another thread.
    CalculateIfDirty();
    {
        std::lock_guard<std::recursive_mutex> cLock(m_cTransformMutex);
        // EnsureCachedTransform locks the same mutex again, which the recursive type permits. It
        // is tested first so that an object without a cached matrix does not use up the flag.
        if (!EnsureCachedTransform() || !m_bTransformOutOfDate.exchange(false))
        {
            return;
        }
        *m_pTransform = BuildLocalTransform();
    }
    ObjectTransformed(false);
}

double OrlTransform::GetSlotValue(int nSlot, double dDefault) const
{
    OrlProperty* pProperty = m_pProperties ? (*m_pProperties)[nSlot] : nullptr;
    return pProperty ? pProperty->GetAsDouble() : dDefault;
}

void OrlTransform::SetSlotValue(int nSlot, double dValue)
{
    OrlProperty* pProperty = m_pProperties ? (*m_pProperties)[nSlot] : nullptr;
    if (pProperty)
    {
        pProperty->SetAsDouble(dValue);
    }
}

bool OrlTransform::WriteSlots(int nFirstSlot, std::initializer_list<double> ilValues)
{
    // Testing the first slot is enough, since AddTransformProperties creates a group as a whole.
    if (!HasGroup(nFirstSlot))
    {
        return false;
    }
    // The list must fit the group, as no end is checked: four values from slot 4 fill slots 4 to
    // 7, and a fifth would write to the reset button in slot 8.
    int nSlot = nFirstSlot;
    for (double dValue : ilValues)
    {
        SetSlotValue(nSlot++, dValue);
    }
    return true;
}

void OrlTransform::ResetGroup(const char* szUndoLabel, int nFirstSlot, std::initializer_list<double> ilValues)
{
    // The undo request comes before the write, while the slots still hold the old values. Without
    // an application object the reset still happens, but no undo record is requested.
    if (OrlSysApp::m_pOrlSysApp)
    {
        OrlSysApp::m_pOrlSysApp->AddToUndoBuffer(this, szUndoLabel, false);
    }
    WriteSlots(nFirstSlot, ilValues);
    MarkTransformOutOfDate();
}

void OrlTransform::AnnounceChange()
{
    MarkTransformOutOfDate();
    ObjectTransformed(false);
}

bool OrlTransform::HasGroup(int nFirstSlot) const
{
    return m_pProperties && (*m_pProperties)[nFirstSlot];
}

bool OrlTransform::AnyChanged(int nFirstSlot, int nEndSlot) const
{
    for (int nSlot = nFirstSlot; nSlot < nEndSlot; ++nSlot)
    {
        const OrlProperty* pProperty = (*m_pProperties)[nSlot];
        if (pProperty && pProperty->HasChanged())
        {
            return true;
        }
    }
    return false;
}

bool OrlTransform::EnsureCachedTransform()
{
    std::lock_guard<std::recursive_mutex> cLock(m_cTransformMutex);
    if (!m_pTransform && UsesTransforms())
    {
        m_pTransform = std::make_unique<OrlMatrix4>(true);
    }
    return m_pTransform != nullptr;
}

OrlMatrix4 OrlTransform::BuildLocalTransform() const
{
    // Each call applies its step on the right, so scale, the last, acts on a point first. With
    // translation (5, 0, 0), 180 degrees about Z and scale 2, the point (1, 0, 0) goes to (2, 0,
    // 0), (-2, 0, 0) and finally (3, 0, 0).
    OrlMatrix4 matLocal(true);
    const OrlVec3 vecTranslation = GetTranslation();
    matLocal.Translate(vecTranslation.x, vecTranslation.y, vecTranslation.z);

    // A zero axis turns nothing (GetRotation answers no rotation for it).
    const OrlVec4 vecRotation = GetRotation();
    matLocal.Rotate(vecRotation);

    const OrlVec3 vecScale = GetScale();
    matLocal.Scale(vecScale.x, vecScale.y, vecScale.z);
    return matLocal;
}
