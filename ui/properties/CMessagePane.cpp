/*
 * Collects model messages into a map and turns that map into rows of widgets. Both setters clear
 * m_mapMessages first and end in Refill, so each call replaces the earlier content. A key is one
 * severity digit followed by the title, and since the map is sorted, error rows come before
 * warnings and warnings before notes. The value is the set of reporting objects, of which Refill
 * uses just the size.
 */
#include "ui/properties/CMessagePane.h"
#include "ui_CMessagePane.h"

#include "ui/dialogs/MessageIcons.h"
#include "ui/widgets/FormBuilder.h"

#include "model/base/CDravolithBaseObject.h"
#include "model/document/CMessageReporter.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPixmap>
#include <QVBoxLayout>

namespace
{
// The pane's severity digit of a catalogue severity: 0 error, 1 warning, 2 note.
QChar SeverityDigit(int nSeverity)
{
    // The comparison is "at or below", so a severity under the error constant also counts as an
    // error; one that is neither that nor a warning becomes a note.
    if (nSeverity <= c_nSeverityError)
        return QLatin1Char('0');
    return nSeverity == c_nSeverityWarning ? QLatin1Char('1') : QLatin1Char('2');
}
} // namespace

CMessagePane::CMessagePane(QWidget* pParent) : QWidget(pParent), m_pUi(new Ui::CMessagePane)
{
    m_pUi->setupUi(this);
}

CMessagePane::~CMessagePane()
{
    delete m_pUi;
}

QWidget* CMessagePane::MessagesWidget() const
{
    return m_pUi->m_pMessages;
}

void CMessagePane::LabelClicked() {}

int CMessagePane::SetObjects(std::vector<OrlPropertyContainer*>& /*vObjects*/)
{
    m_mapMessages.clear();
    return Refill();
}

int CMessagePane::SetGeneratorMessages(const std::vector<CDravolithBaseObject*>& vObjects)
{
    m_mapMessages.clear();
    for (CDravolithBaseObject* pObject : vObjects)
    {
        CMessageReporter* pReporter = pObject != nullptr ? pObject->GetReporter() : nullptr;
        // A null object and an object without a reporter are both skipped here.
        if (pReporter == nullptr)
            continue;
        for (const CMessageReporter::SNewMessage& sMessage : pReporter->GetNewMessages())
        {
            const SMessageData* pData = CMessageReporter::GetMessageData(sMessage.m_eMessage);
            if (pData == nullptr)
                continue;
            // A warning titled "No leaves" gets the key "1No leaves". Messages with the same
            // severity and title share a key and so end up in one row.
            const QString strKey =
                QString(SeverityDigit(pData->m_nSeverity)) + QString::fromUtf8(pData->m_szTitle);
            // The set spans all the given objects, so an object that reports the same message
            // through two reporters counts once.
            std::set<void*>& setObjects = m_mapMessages[strKey];
            for (SMessageReporterObject* pReporting : sMessage.m_setObjects)
                setObjects.insert(pReporting);
        }
    }
    return Refill();
}

int CMessagePane::Refill()
{
    QWidget* pMessages = m_pUi->m_pMessages;
    QLayout* pLayout = pMessages->layout();
    if (pLayout == nullptr)
    {
        auto* pBox = new QVBoxLayout(pMessages);
        pBox->setContentsMargins(4, 4, 4, 4);
        pBox->setSpacing(4);
        pLayout = pBox;
    }
    // takeAt hands over the item, but the item does not own its widget, so both are deleted, the
    // widget first because it is reached through the item. For the spacer widget() is null and its
    // delete does nothing.
    while (QLayoutItem* pItem = pLayout->takeAt(0))
    {
        delete pItem->widget();
        delete pItem;
    }
    auto* pBox = static_cast<QVBoxLayout*>(pLayout);
    int nResult = 0;
    for (const auto& [strKey, setObjects] : m_mapMessages)
    {
        // A key of one character is a digit with an empty title and gets no row.
        if (strKey.size() <= 1 || strKey.at(0) == QLatin1Char('3'))
            continue;
        auto* pRow = new QWidget(pMessages);
        auto* pRowBox = new QHBoxLayout(pRow);
        pRowBox->setContentsMargins(0, 0, 0, 0);
        pRowBox->setSpacing(2);
        auto* pIcon = dvforms::NewNamed<QLabel>(pRow, "Icon");
        pIcon->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        auto* pMessage = dvforms::NewNamed<QWidget>(pRow, "Message");
        auto* pMessageBox = new QHBoxLayout(pMessage);
        pMessageBox->setContentsMargins(8, 4, 8, 4);
        pMessageBox->setSpacing(4);
        pMessageBox->setAlignment(Qt::AlignCenter);
        auto* pText = dvforms::Named(new QLabel(strKey.mid(1), pMessage), "Text");
        pText->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        pText->setWordWrap(true);
        auto* pCount = dvforms::NewNamed<QLabel>(pMessage, "Count");
        pCount->setMinimumWidth(20);
        pCount->setAlignment(Qt::AlignRight | Qt::AlignTop);
        // The count appears from two objects on: one leaves the label blank, three show "3".
        if (setObjects.size() > 1)
            pCount->setText(QString::number(setObjects.size()));
        pMessageBox->addWidget(pText, 1);
        pMessageBox->addWidget(pCount, 0);
        pRowBox->addWidget(pIcon, 0);
        pRowBox->addWidget(pMessage, 1);

        const QChar cDigit = strKey.at(0);
        const int nSeverity = cDigit == QLatin1Char('0')   ? c_nSeverityError
                              : cDigit == QLatin1Char('1') ? c_nSeverityWarning
                                                           : c_nSeverityNote;
        if (cDigit == QLatin1Char('0') || cDigit == QLatin1Char('1'))
            nResult = 1;
        const QPixmap cIcon(MessageIconPath(nSeverity));
        // An icon that cannot be loaded leaves its label empty, and the row is still added.
        if (!cIcon.isNull())
            pIcon->setPixmap(cIcon.scaledToHeight(32, Qt::SmoothTransformation));
        pBox->addWidget(pRow);
    }
    if (m_mapMessages.empty())
    {
        auto* pNone = new QLabel(tr("No messages"), pMessages);
        pBox->addWidget(pNone);
        nResult = 2;
    }
    // The stretching spacer takes the spare height and keeps the rows at the top; the next refill
    // removes it with them.
    pBox->addItem(new QSpacerItem(0, 0, QSizePolicy::Expanding, QSizePolicy::Expanding));
    return nResult;
}
