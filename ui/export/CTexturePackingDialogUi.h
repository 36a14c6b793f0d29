/*
 * Builds the two widget trees and keeps pointers to the parts that the dialog code fills, reads
 * and connects. The pointers are null until setupUi has run, so it must come before any other use
 * of a form. The forms own nothing: the widgets belong to the dialog or row passed in through Qt's
 * parent chain. Two things here are relied on elsewhere: the spacer that ends the row layout, and
 * the order of the entries in the type and component lists.
 */
#pragma once
// The forms of the texture-packing dialog and of its texture rows: widgets, layouts and texts.

#include "ui/dialogs/DialogFormTools.h"
#include "ui/widgets/CNoWheelComboBox.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QSpacerItem>
#include <QVBoxLayout>
#include <QWidget>

// Has no destructor of its own: deleting the form leaves the widgets to the dialog.
class Ui_CTexturePackingDialog
{
public:
    QVBoxLayout* verticalLayout = nullptr;
    QLabel* m_pAdvanced = nullptr;
    QGroupBox* m_pSettings = nullptr;
    // Its text becomes the base name of both files; it is not checked while typing but when the
    // packer is written.
    QLineEdit* m_pName = nullptr;
    QScrollArea* m_pScrollArea = nullptr;
    QWidget* m_pTextures = nullptr;
    // Holds the texture rows followed by one spacer, which has to stay the last item.
    QVBoxLayout* m_pTexturesLayout = nullptr;
    QPushButton* m_pAdd = nullptr;
    QDialogButtonBox* buttonBox = nullptr;

    void setupUi(QDialog* pDialog, const QString& strHelpUrl)
    {
        pDialog->setObjectName(QStringLiteral("CTexturePackingDialog"));
        pDialog->resize(565, 412);
        pDialog->setModal(true);
        pDialog->setWindowTitle(
            QCoreApplication::translate("CTexturePackingDialog", "Texture Packing Setup"));
        verticalLayout = new QVBoxLayout(pDialog);
        verticalLayout->setSpacing(5);
        verticalLayout->setContentsMargins(5, 5, 5, 5);

        m_pAdvanced = new QLabel(pDialog);
        m_pAdvanced->setObjectName(QStringLiteral("m_pAdvanced"));
        m_pAdvanced->setTextFormat(Qt::RichText);
        m_pAdvanced->setWordWrap(true);
        // The label opens the link itself, so no signal needs connecting.
        m_pAdvanced->setOpenExternalLinks(true);
        m_pAdvanced->setText(
            QStringLiteral(
                "<p align=\"center\">More advanced handling can be achieved by editing the texture "
                "packing shaders directly.</p><p align=\"center\">See <a href=\"%1\"><span "
                "style=\"text-decoration: underline; color:#e3ffd2;\">the documentation</span></a> "
                "for more information.</p>")
                .arg(strHelpUrl));
        verticalLayout->addWidget(m_pAdvanced);

        m_pSettings = new QGroupBox(pDialog);
        m_pSettings->setObjectName(QStringLiteral("m_pSettings"));
        m_pSettings->setTitle(QCoreApplication::translate("CTexturePackingDialog", "Settings"));
        auto* pSettingsLayout = new QVBoxLayout(m_pSettings);
        pSettingsLayout->setSpacing(5);
        pSettingsLayout->setContentsMargins(5, 5, 5, 5);
        auto* pNameRow = new QHBoxLayout();
        pNameRow->addWidget(
            new QLabel(QCoreApplication::translate("CTexturePackingDialog", "Name"), m_pSettings));
        m_pName = new QLineEdit(m_pSettings);
        m_pName->setObjectName(QStringLiteral("m_pName"));
        m_pName->setText(QStringLiteral("New Texture Packer"));
        // The stretch of 1 gives the spare width to the field, and the label keeps its own.
        pNameRow->addWidget(m_pName, 1);
        pSettingsLayout->addLayout(pNameRow);

        m_pScrollArea = new QScrollArea(m_pSettings);
        m_pScrollArea->setObjectName(QStringLiteral("m_pScrollArea"));
        // A bar that is always shown keeps the rows from changing width once they no longer fit.
        m_pScrollArea->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
        m_pScrollArea->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        // Lets the content follow the area's width and grow as rows are added; otherwise it would
        // keep its own size.
        m_pScrollArea->setWidgetResizable(true);
        m_pScrollArea->setSizeAdjustPolicy(QAbstractScrollArea::AdjustToContents);
        // Made without a parent, since setWidget below takes ownership. Its layout has to be in
        // place before that call for the content to show.
        auto* pContent = new QWidget();
        auto* pContentLayout = new QVBoxLayout(pContent);
        pContentLayout->setSpacing(0);
        pContentLayout->setContentsMargins(0, 0, 0, 0);
        m_pTextures = new QWidget(pContent);
        m_pTextures->setObjectName(QStringLiteral("m_pTextures"));
        m_pTexturesLayout = new QVBoxLayout(m_pTextures);
        m_pTexturesLayout->setSpacing(5);
        m_pTexturesLayout->setContentsMargins(5, 5, 5, 5);
        // Takes up the free height so that a few rows stay at the top. Add counts this item in its
        // limit and inserts in front of it, so removing it would put both off by one.
        m_pTexturesLayout->addItem(new QSpacerItem(20, 40, QSizePolicy::Minimum, QSizePolicy::Expanding));
        pContentLayout->addWidget(m_pTextures);
        m_pScrollArea->setWidget(pContent);
        pSettingsLayout->addWidget(m_pScrollArea, 1);

        auto* pAddRow = new QHBoxLayout();
        pAddRow->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
        m_pAdd = new QPushButton(m_pSettings);
        m_pAdd->setObjectName(QStringLiteral("m_pAdd"));
        m_pAdd->setText(QCoreApplication::translate("CTexturePackingDialog", "Add Texture"));
        pAddRow->addWidget(m_pAdd);
        pAddRow->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
        // The shares 1:2:1 centre the button at about half the width: of 400 pixels it gets around
        // 200, with 100 on either side, less the spacing.
        pAddRow->setStretch(0, 1);
        pAddRow->setStretch(1, 2);
        pAddRow->setStretch(2, 1);
        pSettingsLayout->addLayout(pAddRow);
        // Only the settings group stretches, so extra height goes to the list of rows and not to
        // the help text or the buttons.
        verticalLayout->addWidget(m_pSettings, 1);

        buttonBox = dvforms::NewOkCancelBox(pDialog, "buttonBox");
        verticalLayout->addWidget(buttonBox);
    }
};

// One row's widgets. Each CTexturePackingTexture makes its own form and hands it out through
// Form(), from which WritePacker reads the choices.
class Ui_CTexturePackingTexture
{
public:
    QGroupBox* m_pGroup = nullptr;
    QLineEdit* m_pSuffix = nullptr;
    CNoWheelComboBox* m_pType = nullptr;
    QCheckBox* m_pSrgb = nullptr;
    // Red, green, blue, alpha.
    CNoWheelComboBox* m_apFrom[4] = {};
    // Shares its index with m_apFrom. The position chosen goes to GetCode as the component: 0 to 2
    // pick red, green or blue, 3 the luminance.
    CNoWheelComboBox* m_apChannel[4] = {};

    void setupUi(QWidget* pRow)
    {
        pRow->setObjectName(QStringLiteral("CTexturePackingTexture"));
        pRow->resize(475, 207);
        pRow->setWindowTitle(QStringLiteral("Form"));
        auto* pLayout = new QVBoxLayout(pRow);
        pLayout->setSpacing(5);
        pLayout->setContentsMargins(5, 5, 5, 5);
        // Comes before the first call of List, which makes its lists as children of this group.
        m_pGroup = new QGroupBox(pRow);
        m_pGroup->setObjectName(QStringLiteral("m_pGroup"));
        m_pGroup->setCheckable(false);
        auto* pGroupLayout = new QVBoxLayout(m_pGroup);
        pGroupLayout->setSpacing(5);
        pGroupLayout->setContentsMargins(5, 5, 5, 5);

        auto* pFirst = new QHBoxLayout();
        pFirst->addWidget(
            new QLabel(QCoreApplication::translate("CTexturePackingTexture", "Suffix"), m_pGroup));
        m_pSuffix = new QLineEdit(m_pGroup);
        m_pSuffix->setObjectName(QStringLiteral("m_pSuffix"));
        pFirst->addWidget(m_pSuffix, 3);
        // The position and not the text decides what is written, so the order must match
        // c_apTypeNames.
        m_pType = List(QStringLiteral("m_pType"), {"Auto", "Color", "Texture", "Full Texture"});
        pFirst->addWidget(m_pType);
        m_pSrgb = new QCheckBox(QStringLiteral("sRGB"), m_pGroup);
        m_pSrgb->setObjectName(QStringLiteral("m_pSrgb"));
        // Right to left puts the caption in front of the box, like the other labels of the row.
        m_pSrgb->setLayoutDirection(Qt::RightToLeft);
        // Only the form's starting state: the row's constructor checks the box right after
        // setupUi.
        m_pSrgb->setChecked(false);
        pFirst->addWidget(m_pSrgb);
        pFirst->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
        // Index 4 is the spacer, after the label, the suffix, the type list and the box. A widget
        // inserted before it would shift the index.
        pFirst->setStretch(4, 1);
        pGroupLayout->addLayout(pFirst);

        const char* const apLabels[] = {"R", "G", "B", "A"};
        const char* const apFrom[] = {"m_pFromR", "m_pFromG", "m_pFromB", "m_pFromA"};
        const char* const apChannel[] = {"m_pChannelR", "m_pChannelG", "m_pChannelB", "m_pChannelA"};
        // The loop index is the channel number used throughout, 0 for red to 3 for alpha, so the
        // three name tables above must keep that order.
        for (int c = 0; c < 4; ++c)
        {
            auto* pLine = new QHBoxLayout();
            pLine->addItem(new QSpacerItem(50, 20, QSizePolicy::Fixed, QSizePolicy::Minimum));
            pLine->addWidget(new QLabel(QString::fromLatin1(apLabels[c]), m_pGroup));
            // Left empty here; the row's constructor fills it from TextureSources, so the entries
            // match the positions GetCode expects.
            m_apFrom[c] = List(QString::fromLatin1(apFrom[c]), {});
            pLine->addWidget(m_apFrom[c], 3);
            m_apChannel[c] = List(QString::fromLatin1(apChannel[c]), {"Red", "Green", "Blue", "Gray"});
            // Each channel starts with its own component, and alpha with Gray. Switching alpha's
            // source to Color thus yields the colour's luminance until another component is
            // chosen.
            m_apChannel[c]->setCurrentIndex(c);
            pLine->addWidget(m_apChannel[c], 1);
            pGroupLayout->addLayout(pLine);
        }
        pLayout->addWidget(m_pGroup);
    }

private:
    // Makes a list as a child of the group; the caller still has to add it to a layout.
    CNoWheelComboBox* List(const QString& strName, const QStringList& vItems)
    {
        auto* pList = new CNoWheelComboBox(m_pGroup);
        pList->setObjectName(strName);
        // The width follows the widest entry, including those added after this call, as happens
        // with the source lists.
        pList->setSizeAdjustPolicy(QComboBox::AdjustToContents);
        pList->addItems(vItems);
        return pList;
    }
};
