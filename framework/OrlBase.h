#pragma once
// The first three links of the framework's object chain, from which every framework object descends:
//
//   OrlBase         a name and the deletion notices;
//   OrlSandboxIcon  a fresh identifier per object, the selected and icon-visible flags, custom
//                   commands, tagged console warnings and errors, and empty icon hooks;
//   OrlPlugin       class identity (GetClassID, GetType), Save and Load through the XML interface,
//                   and empty plug-in hooks.
//
// OrlPropertyContainer continues the chain (then the transform, the scene node and the display object);
// OrlProperty derives from OrlBase only. Most virtual operations here are hooks whose default is empty,
// null, false or an empty list, so that a derived class overrides exactly what it uses. The order of the
// virtual operations is part of the interface: derived classes add theirs after these.
//
// Threading: nothing is locked. PrintWarning and PrintError may be called from worker threads; all other
// operations belong to the thread that owns the object.

#include "framework/OrlGuid.h"
#include "framework/OrlString.h"

#include <string>
#include <vector>

enum OrlDataType : int;
struct OrlBox2;
class OrlProperty;
class OrlTexture;
class OrlTextureText;
class OrlVariant;
struct OrlVec2;
struct OrlVec4;
class OrlXMLInterface;

class OrlBase
{
public:
    // No name: GetName reports "undefined".
    OrlBase();
    // Named through SetName.
    explicit OrlBase(const std::string& name);
    // The copy takes the source's GetName through its own SetName, so a source without a name gives the
    // copy the name "undefined".
    OrlBase(const OrlBase& other);
    OrlBase& operator=(const OrlBase& other);

    virtual ~OrlBase();
    // The name, or the shared text "undefined" when none is set. The reference stays valid until the
    // name is next set.
    virtual const std::string& GetName() const;
    // An empty text clears the name; any other text is copied. Returns true; derived classes may refuse.
    virtual bool SetName(const std::string& name);
    // The object is about to be deleted by its owner.
    virtual void OnDelete();
    // Another object is being deleted.
    virtual void OnObjectDeletion(OrlBase* deleted);
    // A batch of deletions has finished.
    virtual void PostObjectDeletion();

private:
    std::string m_strName; // empty: no name
};

class OrlSandboxIcon : public OrlBase
{
public:
    // A fresh identifier from OrlSysApp::CreateUuid (all zeros when no services object is published),
    // icon visible, not selected.
    OrlSandboxIcon();
    // Copies the name and the flags; the copy gets a fresh identifier.
    OrlSandboxIcon(const OrlSandboxIcon& other);
    // Copies the name and the flags; the identifier stays the target's own.
    OrlSandboxIcon& operator=(const OrlSandboxIcon& other);

    virtual void InitOpenGL();
    virtual void DestroyOpenGL();
    virtual void DrawSandboxIcon();
    virtual void DrawSandboxIconImage(const OrlVec2& position, const OrlVec2& size) const;
    virtual void SetIconPosition(const OrlVec2& position);
    // Null: no icon texture.
    virtual OrlTexture* GetSandboxIconTexture() const;
    // Empty here; OrlPlugin gives its type name.
    virtual std::string GetIconDescription() const;
    // The shared opaque white (1, 1, 1, 1).
    virtual const OrlVec4& GetIconColor() const;
    // The zero box.
    virtual OrlBox2 GetIconExtents() const;
    virtual void SetIconExtents(const OrlBox2& extents);
    // The empty box: minimum (FLT_MAX, FLT_MAX), maximum (-FLT_MAX, -FLT_MAX).
    virtual OrlBox2 GetTransformedIconExtents() const;
    virtual void Select(bool selected);
    virtual bool IsIconVisible() const;
    virtual void SetIconVisibility(bool visible);
    virtual void OnTimer(unsigned int timer);
    // Runs a named command with arguments; false when the object does not know it (the default).
    virtual bool CustomCommand(const std::string& command, const std::vector<OrlVariant>& arguments);
    // The names of the commands that CustomCommand knows; a shared empty list by default.
    virtual const std::vector<std::string>& GetCustomCommands() const;
    virtual void LabelIcon(OrlTextureText* text) const;

    // The zero vector.
    OrlVec2 GetIconPosition() const;
    void FillExtraPlayerFiles(std::vector<std::string>& files);

    const ORL_GUID& GetGuid() const { return m_cGuid; }
    // Gives the object a stored identifier (documents that keep identifiers when they are read).
    void SetGuid(const ORL_GUID& cGuid) { m_cGuid = cGuid; }
    // A fresh identifier, as a new icon draws it (all zeros when no services object is published).
    static ORL_GUID NewIdentifier();

    // While one lives, icons made on its thread draw no identifier (theirs stays all zeros): code that
    // makes objects on worker threads, whose draws would follow the threads' timing, gives them their
    // identifiers afterwards in an order of its own (NewIdentifier). Scopes nest.
    class CDeferredIdentifiers
    {
    public:
        CDeferredIdentifiers();
        ~CDeferredIdentifiers();
        CDeferredIdentifiers(const CDeferredIdentifiers&) = delete;
        CDeferredIdentifiers& operator=(const CDeferredIdentifiers&) = delete;
    };
    bool IsSelected() const { return m_bSelected; }
    void ToggleSelected() { m_bSelected = !m_bSelected; }

    // Plain members that do nothing; OrlPlugin declares the virtual pair.
    void Save(OrlXMLInterface* xml);
    void Load(OrlXMLInterface* xml);

    // Print "<warning>" (or "<error>") and the object's name, then " - " and the printf-formatted
    // message when the format is neither null nor empty, a line break when the text has none, and
    // "<flush>" to the console. The name and the message are never read as a format. Thread-safe.
    void PrintWarning(const char* format, ...) const ORL_PRINTF_FORMAT(2, 3);
    void PrintError(const char* format, ...) const ORL_PRINTF_FORMAT(2, 3);

private:
    void PrintTagged(const char* tag, const char* format, va_list arguments) const ORL_PRINTF_FORMAT(3, 0);

    ORL_GUID m_cGuid;
    bool m_bSelected = false;
    bool m_bIconVisible = true;
};

class OrlPlugin : public OrlSandboxIcon
{
public:
    // A file type that a plug-in can open; nothing fills it in this program.
    struct SFileExtension
    {
        std::string m_strExtension;
        std::string m_strDescription;
    };

    OrlPlugin() = default;
    // A new object part: fresh identifier, no name, default flags. Nothing is copied.
    OrlPlugin(const OrlPlugin& other);
    // Copies nothing.
    OrlPlugin& operator=(const OrlPlugin& other);

    // The class's fixed identifier, one constant per class.
    virtual ORL_GUID GetClassID() const = 0;
    // The class's type name.
    virtual std::string GetType() const = 0;
    virtual std::string GetHelpFilename() const;
    virtual bool Advance();
    // Write and read the object through the XML interface; nothing by default.
    virtual void Save(OrlXMLInterface* xml);
    virtual void Load(OrlXMLInterface* xml);
    // The data types this object accepts connections of; a shared empty list by default.
    virtual const std::vector<OrlDataType>& GetSupportedConnectionTypes() const;
    virtual void GetSupportedFileExtensions(std::vector<OrlPlugin::SFileExtension>& extensions);
    virtual void MakeDefaultConnections(const std::vector<OrlProperty*>& properties);
    virtual void OpenDataFile(const std::string& filename);
    virtual void TakeDefaultDataFileAction();

    // GetType.
    std::string GetIconDescription() const override;
};
