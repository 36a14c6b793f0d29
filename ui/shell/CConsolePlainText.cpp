// The console's tags read as the Output dock reads them, written out as plain text.
#include "ui/shell/CConsolePlainText.h"

#include "ui/shell/CConsoleView.h"

std::string CConsolePlainText::Convert(const std::string& strMessage, bool& bFlush)
{
    bFlush = false;
    std::string strOut;
    strOut.reserve(strMessage.size());
    for (std::size_t i = 0; i < strMessage.size(); ++i)
    {
        const char c = strMessage[i];
        if (!m_bReadingTag)
        {
            if (c == '<')
            {
                m_strTagName.clear();
                m_bReadingTag = true;
                m_bTagAtMessageStart = i == 0;
            }
            else
                strOut += c;
            continue;
        }
        if (c == '>')
        {
            m_bReadingTag = false;
            strOut += TagText(bFlush);
            continue;
        }
        // A line feed ends the line whatever tag it interrupts, and a name no tag can grow into is text.
        m_strTagName += c;
        if (c == '\n' || !CConsoleView::IsTagPrefix(m_strTagName))
        {
            m_bReadingTag = false;
            strOut += '<';
            strOut += m_strTagName;
        }
    }
    return strOut;
}

std::string CConsolePlainText::TagText(bool& bFlush) const
{
    const std::string& n = m_strTagName;
    if (n == "note")
        return "[NOTE] ";
    if (n == "warning")
        return "[WARNING] ";
    if (n == "error")
        return "[ERROR] ";
    if (n == "alert" && m_bTagAtMessageStart)
        return "[ALERT] ";
    if (n == "fatal" && m_bTagAtMessageStart)
        return "[FATAL ERROR] ";
    if (n == "flush")
    {
        bFlush = true;
        return std::string();
    }
    if (n == "b" || n == "i" || n == "ul" || n == "t+" || n == "t-" || n.rfind("fc", 0) == 0 ||
        n.rfind("bc", 0) == 0)
        return std::string();
    return "<" + n + ">";
}
