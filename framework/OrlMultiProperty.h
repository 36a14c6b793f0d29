#pragma once
// OrlMultiProperty: a property that holds a table of other properties of the same container. The columns
// are fixed at construction, each a name pattern holding "%d" and a data type; the rows ("groups") come
// and go. Adding a group creates one ordinary property per column through the container (or, for the
// custom types 22 and above, through the application services); removing a group deletes them again.
// Material groups, force behaviours, texture lists and masks are multi-properties.
//
// A child is named after the multi-property and its column: the multi-property's name followed by the
// column's pattern, with the group number in place of the pattern's first "%d" (Mat + ":%d:Material"
// gives Mat:1:Material for group 1). Display names are made the same way from the multi-property's
// display name when the group is added, and are not renumbered later.
//
// The column lists are checked once, at construction. An invalid multi-property prints an error, keeps
// no columns and stays inert: it never gets a group, its getters answer null or empty lists.
//
// Ownership: the container owns the children; the multi-property only points at them and deletes none
// when it is destroyed. While the multi-property is in its container's list it hears of every deletion
// there (OnObjectDeletion): a child deleted by other code leaves a hole in its group, which the getters
// report as null (GetProperty, GetRawProperty) or leave out (GetPropertiesInGroup answers an empty list
// for a group with a hole, GetAllProperties skips the hole). No cell ever points at a deleted property.
//
// Threading: the value itself carries no meaning (an Integer property). Adding and removing groups,
// defaults and enumerations belong to the container's thread and must not overlap any other use of the
// multi-property or its container.

#include "framework/OrlProperty.h"
#include "framework/OrlVariant.h"

#include <map>
#include <string>
#include <vector>

class OrlMultiProperty : public OrlProperty
{
public:
    // An Integer property of the container with the saved flag and copies of both column lists, without
    // groups, defaults or enumerations, no group limit, user-resizable. It does not add itself to the
    // container (OrlPropertyContainer::CreateMultiPropertyGroup does). Invalid column lists print
    // "<error>Multiproperty [name] in container [container] is invalid" and are emptied; lists of
    // different lengths are invalid too.
    OrlMultiProperty(const std::string& name, OrlPropertyContainer* container,
                     const std::vector<std::string>& childNames, const std::vector<OrlDataType>& childTypes,
                     bool saved);
    // Two multi-properties never share children.
    OrlMultiProperty(const OrlMultiProperty&) = delete;
    OrlMultiProperty& operator=(const OrlMultiProperty&) = delete;
    // Deletes no child: the container owns them.
    ~OrlMultiProperty() override;

    // A child of a group was deleted by someone else: its cell becomes a hole.
    void OnObjectDeletion(OrlBase* deleted) override;
    // Passes the flag to every child, group by group and column by column; the multi-property's own flag
    // stays as it is.
    void SetGuiEditable(bool editable) override;
    bool IsMultiProperty() const override;

    // Appends a group of new children, with the column defaults and enumerations, and returns its first
    // child. Null, and no group, without a container, on an invalid multi-property, or when a column's
    // property cannot be made (the children already made for the group are deleted again). Except
    // without a container or when invalid, the multi-property is marked changed and the container dirty
    // (value and history marks), whatever the outcome.
    OrlProperty* AddPropertyGroup();
    // Deletes the children of a group through the container and drops the group: the last group for -1,
    // else group g, after which the later groups move down and their children are renamed for their new
    // numbers (their display names keep the old numbers). Any other number removes nothing. Except
    // without a container or when invalid, the multi-property is marked changed and the container dirty,
    // even when nothing was removed.
    void RemovePropertyGroup(int group);

    // The child in a cell; null when invalid, out of range, or for a hole.
    OrlProperty* GetProperty(unsigned int group, unsigned int column) const;
    // A group's children in column order; empty when invalid, out of range, or for a group with a hole.
    std::vector<OrlProperty*> GetPropertiesInGroup(unsigned int group) const;
    // Every child, group by group, in column order within a group; holes are left out.
    std::vector<OrlProperty*> GetAllProperties() const;
    // The child in group i / n and column i mod n, n being the number of columns; null when invalid, past
    // the last cell, or for a hole.
    OrlProperty* GetRawProperty(unsigned int index) const;

    // Documents store this number; the property bar compares it with m_nMaxGroups.
    unsigned int GetNumGroups() const { return static_cast<unsigned int>(m_vGroups.size()); }
    unsigned int GetNumColumns() const { return static_cast<unsigned int>(m_vChildTypes.size()); }
    bool IsValid() const { return m_bValid; }

    // One value per column becomes the start value of every group added later (existing groups keep
    // their values); any other count prints an error and keeps the old defaults. Columns of the custom
    // types take no default.
    void SetChildDefaultValues(const std::vector<OrlVariant>& values);
    // Gives an Integer column an enumeration: every group added later gets it, and so does the column's
    // child in every existing group unless keepExisting is true at the column's index (the caller then
    // updates those children itself). keepExisting replaces the whole per-column list. A column out of
    // range or not Integer prints an error and changes nothing.
    void SetChildEnumerationNames(unsigned int column, const std::vector<std::string>& names,
                                  const std::vector<int>& values, const std::vector<bool>& keepExisting);

    // Set by creators right after they add their first groups; honoured by the property bar only.
    // The largest number of groups the user may create; -1 for no limit.
    int m_nMaxGroups = -1;
    // The user may add and remove groups in the property bar.
    bool m_bUserResizable = true;

private:
    // The column's pattern with the group number in place of its first "%d", after the prefix. The
    // prefix and the rest of the pattern are copied literally, never read as a format.
    std::string ChildName(const std::string& prefix, unsigned int column, unsigned int group) const;
    // Makes the property of a column for a group; null when it cannot be made.
    OrlProperty* CreateChild(OrlPropertyContainer* container, unsigned int column, unsigned int group);
    // Marks the multi-property changed and the container dirty after a change of the table.
    void TableChanged(OrlPropertyContainer* container);

    std::vector<std::vector<OrlProperty*>> m_vGroups;
    std::vector<std::string> m_vChildNames;
    std::vector<OrlDataType> m_vChildTypes;
    std::vector<OrlVariant> m_vChildDefaults;
    std::vector<bool> m_vKeepExistingEnumerations;
    std::map<unsigned int, std::vector<std::string>> m_mapChildEnumerationNames;
    std::map<unsigned int, std::vector<int>> m_mapChildEnumerationValues;
    bool m_bValid = false;
};
