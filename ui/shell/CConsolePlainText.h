#pragma once
// CConsolePlainText: the console's messages as a terminal shows them. The window copies every message to
// standard output as well as to the Output dock; the dock reads the messages' tags into its formatting,
// and this reader turns the same tags into plain text: the severities into their labels ("[WARNING] ",
// "[ERROR] ", "[NOTE] ", and "[ALERT] " and "[FATAL ERROR] " as a message's first tag), "flush" into a
// request to flush at once, the style, colour and indentation tags into nothing. Any other text between
// "<" and ">" stays as it was written, as the dock shows it. A tag left open at the end of one message
// continues with the next.
//
// Threading: not safe for concurrent use; the caller serialises the messages (the console's critical
// section does).

#include <string>

class CConsolePlainText
{
public:
    // The message as plain text; bFlush is set when the message asked for an immediate flush.
    std::string Convert(const std::string& strMessage, bool& bFlush);

private:
    // The text that stands for the finished tag m_strTagName.
    std::string TagText(bool& bFlush) const;

    std::string m_strTagName;
    bool m_bReadingTag = false;
    // The tag being read began at the first byte of its message.
    bool m_bTagAtMessageStart = false;
};
