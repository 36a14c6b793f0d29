/*
 * Implements the naming, identity, selection and console reporting that framework objects inherit,
 * along with the neutral defaults of their hooks. Construction passes up the chain: the base sets
 * the name, then the icon part draws an identifier unless a deferral scope is open on the current
 * thread. Copying differs by level, since icons copy name and flags while plug-ins copy nothing.
 * Identifier creation and console output both go through the published OrlSysApp object and
 * degrade quietly when there is none.
 */
#include "framework/OrlBase.h"

#include "framework/OrlPrimitives.h"
#include "framework/OrlSysApp.h"
#include "framework/OrlVariant.h"
#include "framework/OrlVector.h"

#include <cstdarg>

// OrlBase

OrlBase::OrlBase() = default;

// The qualified call names the base version, since overrides in derived classes cannot run during
// construction.
OrlBase::OrlBase(const std::string& name)
{
    OrlBase::SetName(name);
}

OrlBase::OrlBase(const OrlBase& other)
{
    OrlBase::SetName(other.GetName());
}

// Unlike the copy constructor, this calls SetName virtually, so a derived class can refuse the new
// name; the result is ignored and the assignment still returns normally.
OrlBase& OrlBase::operator=(const OrlBase& other)
{
    if (this != &other)
        SetName(other.GetName());
    return *this;
}

OrlBase::~OrlBase() = default;

const std::string& OrlBase::GetName() const
{
    // A function-local static gives the returned reference an object that outlives the call.
    static const std::string c_strNoName = "undefined";
    return m_strName.empty() ? c_strNoName : m_strName;
}

bool OrlBase::SetName(const std::string& name)
{
    m_strName = name;
    return true;
}

void OrlBase::OnDelete() {}

void OrlBase::OnObjectDeletion(OrlBase*) {}

void OrlBase::PostObjectDeletion() {}

// OrlSandboxIcon

namespace
{
// The deferral scopes open on this thread (OrlSandboxIcon::CDeferredIdentifiers).
thread_local int t_nDeferredIdentifiers = 0;

// Both icon constructors draw through here, so deferral covers copies as well as new objects.
// Direct calls to NewIdentifier ignore the deferral count.
ORL_GUID NewGuid()
{
    return t_nDeferredIdentifiers == 0 ? OrlSandboxIcon::NewIdentifier() : ORL_GUID();
}
} // namespace

ORL_GUID OrlSandboxIcon::NewIdentifier()
{
    return OrlSysApp::m_pOrlSysApp ? OrlSysApp::m_pOrlSysApp->CreateUuid() : ORL_GUID();
}

// Counting rather than setting a flag lets scopes nest: two open scopes give 2, closing the inner
// one gives 1, and drawing resumes only at 0. The count is per thread, so a scope must end on the
// thread where it began.
OrlSandboxIcon::CDeferredIdentifiers::CDeferredIdentifiers()
{
    ++t_nDeferredIdentifiers;
}

OrlSandboxIcon::CDeferredIdentifiers::~CDeferredIdentifiers()
{
    --t_nDeferredIdentifiers;
}

OrlSandboxIcon::OrlSandboxIcon() : m_cGuid(NewGuid()) {}

OrlSandboxIcon::OrlSandboxIcon(const OrlSandboxIcon& other)
    : OrlBase(other), m_cGuid(NewGuid()), m_bSelected(other.m_bSelected), m_bIconVisible(other.m_bIconVisible)
{
}

// m_cGuid is left out on purpose of identity: after assignment the two objects still have
// different identifiers to be told apart by.
OrlSandboxIcon& OrlSandboxIcon::operator=(const OrlSandboxIcon& other)
{
    if (this != &other)
    {
        OrlBase::operator=(other);
        m_bSelected = other.m_bSelected;
        m_bIconVisible = other.m_bIconVisible;
    }
    return *this;
}

void OrlSandboxIcon::InitOpenGL() {}

void OrlSandboxIcon::DestroyOpenGL() {}

void OrlSandboxIcon::DrawSandboxIcon() {}

void OrlSandboxIcon::DrawSandboxIconImage(const OrlVec2&, const OrlVec2&) const {}

void OrlSandboxIcon::SetIconPosition(const OrlVec2&) {}

OrlTexture* OrlSandboxIcon::GetSandboxIconTexture() const
{
    return nullptr;
}

std::string OrlSandboxIcon::GetIconDescription() const
{
    return std::string();
}

const OrlVec4& OrlSandboxIcon::GetIconColor() const
{
    return OrlVec4::kOne;
}

OrlBox2 OrlSandboxIcon::GetIconExtents() const
{
    return OrlBox2(OrlVec2::kZero, OrlVec2::kZero);
}

void OrlSandboxIcon::SetIconExtents(const OrlBox2&) {}

// Differs from GetIconExtents, whose box is a single point at the origin; this one has its minimum
// above its maximum and so contains no point.
OrlBox2 OrlSandboxIcon::GetTransformedIconExtents() const
{
    return OrlBox2();
}

void OrlSandboxIcon::Select(bool selected)
{
    m_bSelected = selected;
}

bool OrlSandboxIcon::IsIconVisible() const
{
    return m_bIconVisible;
}

void OrlSandboxIcon::SetIconVisibility(bool visible)
{
    m_bIconVisible = visible;
}

void OrlSandboxIcon::OnTimer(unsigned int) {}

bool OrlSandboxIcon::CustomCommand(const std::string&, const std::vector<OrlVariant>&)
{
    return false;
}

const std::vector<std::string>& OrlSandboxIcon::GetCustomCommands() const
{
    static const std::vector<std::string> vCommands;
    return vCommands;
}

void OrlSandboxIcon::LabelIcon(OrlTextureText*) const {}

OrlVec2 OrlSandboxIcon::GetIconPosition() const
{
    return OrlVec2::kZero;
}

void OrlSandboxIcon::FillExtraPlayerFiles(std::vector<std::string>&) {}

// Not virtual: a call through an OrlSandboxIcon pointer ends here even when the object is a
// plug-in with its own Save.
void OrlSandboxIcon::Save(OrlXMLInterface*) {}

void OrlSandboxIcon::Load(OrlXMLInterface*) {}

void OrlSandboxIcon::PrintWarning(const char* format, ...) const
{
    va_list arguments;
    va_start(arguments, format);
    PrintTagged("<warning>", format, arguments);
    va_end(arguments);
}

void OrlSandboxIcon::PrintError(const char* format, ...) const
{
    va_list arguments;
    va_start(arguments, format);
    PrintTagged("<error>", format, arguments);
    va_end(arguments);
}

void OrlSandboxIcon::PrintTagged(const char* tag, const char* format, va_list arguments) const
{
    const OrlSysApp* services = OrlSysApp::m_pOrlSysApp;
    // Without a services object the message is dropped before any formatting is done.
    if (!services)
        return;
    std::string text = tag + GetName();
    std::string message;
    // The tests run in order, so a null or empty format never reaches the formatter. If formatting
    // fails, the tag and name are still printed.
    if (format && *format && OrlFormatStringV(message, format, arguments))
        text += " - " + message;
    // text starts with the tag and is never empty, so back() is valid. For a name "Cam" and
    // message "low 3", the result is "<warning>Cam - low 3", a line break, then "<flush>".
    if (text.back() != '\n')
        text += '\n';
    text += "<flush>";
    // The text form: the name and the message must not be formatted a second time.
    services->PrintToConsole(text);
}

// OrlPlugin

OrlPlugin::OrlPlugin(const OrlPlugin&) : OrlSandboxIcon() {}

// The target keeps its own name, flags and identifier, because the icon part's assignment is not
// called either.
OrlPlugin& OrlPlugin::operator=(const OrlPlugin&)
{
    return *this;
}

std::string OrlPlugin::GetHelpFilename() const
{
    return std::string();
}

bool OrlPlugin::Advance()
{
    return false;
}

void OrlPlugin::Save(OrlXMLInterface*) {}

void OrlPlugin::Load(OrlXMLInterface*) {}

const std::vector<OrlDataType>& OrlPlugin::GetSupportedConnectionTypes() const
{
    static const std::vector<OrlDataType> vEmpty;
    return vEmpty;
}

void OrlPlugin::GetSupportedFileExtensions(std::vector<OrlPlugin::SFileExtension>&) {}

void OrlPlugin::MakeDefaultConnections(const std::vector<OrlProperty*>&) {}

void OrlPlugin::OpenDataFile(const std::string&) {}

void OrlPlugin::TakeDefaultDataFileAction() {}

std::string OrlPlugin::GetIconDescription() const
{
    return GetType();
}
