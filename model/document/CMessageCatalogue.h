#pragma once
// The model-message catalogue: a fixed table of the messages that nodes and generators can report when a
// part of the model did not come out as asked (a weld failed, a curve did not fit, a force removed a
// branch). Each entry has a severity, a priority that orders consolidated lists, a one-line title and an
// explanation. Reports name an entry by its number (EMessage); CMessageReporter gathers them.
//
// Threading: the table is constant data built before main; it may be read from any thread.

// A model-message number: 0 to c_nMessageCount - 1 index the catalogue. The underlying type is fixed so
// that the name can be declared ahead where only the number travels.
enum EMessage : int
{
    // The answer of the reporter's queries when there is no message.
    MESSAGE_NONE = -2,
    // Reported by an object to withdraw every message it reported earlier.
    MESSAGE_WITHDRAW = -1,
    // A fault of the message system itself; stands in for a number that names no entry.
    MESSAGE_SYSTEM_ERROR = 0,
};

// The number of catalogue entries.
constexpr int c_nMessageCount = 122;

// Severities of the catalogue entries.
constexpr int c_nSeveritySevereError = 0;
constexpr int c_nSeverityError = 1;
constexpr int c_nSeverityWarning = 2;
constexpr int c_nSeverityNote = 3;

// One catalogue entry.
struct SMessageData
{
    // c_nSeveritySevereError or c_nSeverityError: an error; c_nSeverityWarning; c_nSeverityNote.
    int m_nSeverity;
    // Sort key of a consolidated list: lower values come first.
    int m_nPriority;
    // One-line title.
    const char* m_szTitle;
    // Explanation shown under the title; may hold the rich-text tags "<b>" and "</b>" and lists.
    const char* m_szText;
};

// The entry of a message number from 0 to c_nMessageCount - 1; null for any other number. The entry
// lives as long as the program.
const SMessageData* GetMessageCatalogueEntry(EMessage eId);
