#pragma once
// CGenerationAlgorithm: one placement mode of a generator ("Generation:Mode" 0 Classic ... 9 Parent).
// A generator owns one object per mode and asks the current one where to place its nodes. The modes
// themselves live above the model: each registers a creator here under its mode index, and the
// generator makes its objects through that table without knowing their classes. A mode without a
// creator gets this base object, which creates no properties and places nothing.
//
// Threading: the creator table is locked and may be used from any thread; an algorithm object
// belongs to its generator's thread.

#include <memory>

class CGenerator;
class OrlProperty;

class CGenerationAlgorithm
{
public:
    // The number of generation modes; mode indices run from 0 to c_nNumModes - 1.
    static constexpr int c_nNumModes = 10;

    // pGenerator owns the object; it is not owned here.
    explicit CGenerationAlgorithm(CGenerator* pGenerator) : m_pGenerator(pGenerator) {}
    virtual ~CGenerationAlgorithm();
    CGenerationAlgorithm(const CGenerationAlgorithm&) = delete;
    CGenerationAlgorithm& operator=(const CGenerationAlgorithm&) = delete;

    // Creates the mode's own properties on the generator; nothing here.
    virtual void CreateProperties();
    // Gives the mode's properties their defaults; nothing here.
    virtual void SetDefaults();

    CGenerator* GetGenerator() const { return m_pGenerator; }

    // --- Property bar and property reaction ---
    // True hides pProperty in the property bar. bPlacement: the generator's placement switch (root
    // level, hand drawn, auto-generated or placing on anchors); bCurrent: this is the mode in use.
    // False here.
    virtual bool ShouldHideProperty(OrlProperty* pProperty, bool bPlacement, bool bCurrent) const;
    // The current mode's reaction to a change of the generator's properties, asked by the generator's
    // Calculate; then the three answers below say what else must be redone (false here).
    virtual void HandleCalculate();
    virtual bool ShouldMarkNodeChildrenAsDirty() const;
    virtual bool ShouldMarkParentNodeChildrenAsDirty() const;
    virtual bool ShouldRefreshPropertyBars() const;
    // --- end of property bar and property reaction ---

    // --- Mode table -----------------------------------------------------------------------------------
    // Makes the object of one mode for a generator; the caller owns it.
    using Creator = std::unique_ptr<CGenerationAlgorithm> (*)(CGenerator* pGenerator);
    // Registers the creator of mode nMode, replacing an earlier one. A mode outside 0..c_nNumModes - 1
    // or a null creator registers nothing.
    static void RegisterMode(int nMode, Creator pCreate);
    // The object of mode nMode for the generator: the registered creator's, or a base object when the
    // mode has no creator. Null for a mode outside 0..c_nNumModes - 1.
    static std::unique_ptr<CGenerationAlgorithm> Create(int nMode, CGenerator* pGenerator);

private:
    CGenerator* m_pGenerator;
};
