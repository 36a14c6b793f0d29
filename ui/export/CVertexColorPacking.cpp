#include "ui/export/CVertexColorPacking.h"

#include <QFormLayout>
#include <QLabel>

CVertexColorPacking::CVertexColorPacking(QWidget* parent) : CClickAwayDialog(parent)
{
    setObjectName(QStringLiteral("CVertexColorPacking"));
    resize(268, 164);
    setWindowTitle(tr("Edit Vertex Color"));
    auto* pLayout = new QFormLayout(this);
    pLayout->setObjectName(QStringLiteral("formLayout"));
    pLayout->setLabelAlignment(Qt::AlignRight | Qt::AlignVCenter);
    pLayout->setHorizontalSpacing(5);
    pLayout->setVerticalSpacing(5);
    pLayout->setContentsMargins(5, 5, 5, 5);
    const QStringList vSources = {QStringLiteral("0.0"),        QStringLiteral("1.0"),
                                  QStringLiteral("Red"),        QStringLiteral("Green"),
                                  QStringLiteral("Blue"),       QStringLiteral("Blend"),
                                  QStringLiteral("AO"),         QStringLiteral("Red * AO"),
                                  QStringLiteral("Green * AO"), QStringLiteral("Blue * AO")};
    struct SRow
    {
        const char* m_pLabel;
        const char* m_pName;
        QComboBox** m_ppList;
    } const aRows[] = {{"Red", "m_pRed", &m_pRed},
                       {"Green", "m_pGreen", &m_pGreen},
                       {"Blue", "m_pBlue", &m_pBlue},
                       {"Alpha", "m_pAlpha", &m_pAlpha}};
    for (const SRow& sRow : aRows)
    {
        auto* pList = new QComboBox(this);
        pList->setObjectName(QString::fromLatin1(sRow.m_pName));
        pList->setSizeAdjustPolicy(QComboBox::AdjustToContents);
        pList->addItems(vSources);
        // The owner sets the choices; until then every list shows the first entry.
        pList->setCurrentIndex(0);
        pLayout->addRow(new QLabel(tr(sRow.m_pLabel), this), pList);
        *sRow.m_ppList = pList;
    }
    hide();
    setFocusPolicy(Qt::StrongFocus);
}

void CVertexColorPacking::Edit(QPoint cPosition)
{
    // The size the shown popup takes: polished and laid out first, or the frame grows after it was placed.
    ensurePolished();
    if (layout() != nullptr)
        layout()->activate();
    resize(minimumSizeHint());
    move(cPosition);
    AdjustPosition();
    showNormal();
    // A frame that still changed on showing is placed again.
    AdjustPosition();
    raise();
    activateWindow();
    setFocus();
}
