/*
 * Builds the widget tree of the mesh export dialog and fills in its texts. setupUi creates a
 * splitter with the settings pane on the left and the atlas pane on the right, puts a separator
 * and the button box below it, and ends by calling retranslateUi. That second method relies on the
 * pointers stored by the first, so it cannot run before it. No signals are connected here, so
 * toggling panes, choosing tools and closing the dialog are left to the code that uses the form.
 */
#pragma once
// The form of the export dialog: its widgets, their layout and texts.

#include "ui/properties/CScrollableToolbox.h"
#include "ui/uvtools/CAtlasPreview.h"
#include "ui/widgets/CNoWheelComboBox.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSplitter>
#include <QToolButton>
#include <QVBoxLayout>

// Holds plain pointers and has no destructor. The widgets belong to Qt's parent chain under the
// dialog passed to setupUi, so they are destroyed with that dialog and the pointers here must not
// be used afterwards.
class Ui_CCombinedExportDialog
{
public:
    // Every pointer is null until setupUi has run. Layouts that nothing needs to reach later are
    // locals in setupUi instead of fields.
    QVBoxLayout* verticalLayout_6 = nullptr;
    QSplitter* m_pSplitter = nullptr;
    QWidget* layoutWidget = nullptr;
    QVBoxLayout* verticalLayout = nullptr;
    QVBoxLayout* verticalLayout_3 = nullptr;
    QWidget* m_pWarning = nullptr;
    QWidget* m_pWarningBox = nullptr;
    QPushButton* m_pWarningIcon = nullptr;
    QLabel* m_pWarningText = nullptr;
    QLabel* label_3 = nullptr;
    QPushButton* m_pGame = nullptr;
    QPushButton* m_pVFX = nullptr;
    QLabel* label = nullptr;
    QComboBox* m_pPreset = nullptr;
    QPushButton* m_pSavePreset = nullptr;
    QLabel* m_pPresetDescription = nullptr;
    QFrame* line_2 = nullptr;
    QPushButton* m_pShowOptions = nullptr;
    QPushButton* m_pShowAtlas = nullptr;
    QWidget* m_pOptions = nullptr;
    QLabel* label_2 = nullptr;
    QComboBox* m_pFileType = nullptr;
    CScrollableToolbox* m_pToolbox = nullptr;
    QWidget* m_pAtlas = nullptr;
    QLabel* label_4 = nullptr;
    CNoWheelComboBox* m_pAtlasChoice = nullptr;
    QToolButton* m_pTranslate = nullptr;
    QToolButton* m_pRotate = nullptr;
    QToolButton* m_pScaleUniform = nullptr;
    QToolButton* m_pScale = nullptr;
    QToolButton* m_pReset = nullptr;
    CAtlasPreview* m_pAtlasPreview = nullptr;
    QFrame* line = nullptr;
    QDialogButtonBox* m_pButtonBox = nullptr;

    // Meant to run once per dialog. A second call would overwrite the stored pointers while the
    // first set of widgets still lives under the dialog, and Qt refuses to install a second
    // top-level layout on a widget that already has one.
    void setupUi(QDialog* pDialog)
    {
        pDialog->setObjectName(QStringLiteral("CCombinedExportDialog"));
        pDialog->resize(953, 726);
        verticalLayout_6 = new QVBoxLayout(pDialog);
        verticalLayout_6->setSpacing(0);
        verticalLayout_6->setContentsMargins(0, 0, 0, 12);
        m_pSplitter = Named(new QSplitter(Qt::Horizontal, pDialog), "m_pSplitter");
        // Keeps the user from dragging a pane down to zero width; a pane can still be hidden from
        // code.
        m_pSplitter->setChildrenCollapsible(false);
        // Stretch 1 gives the splitter the spare height, so the separator and button box added
        // later stay at their natural height.
        verticalLayout_6->addWidget(m_pSplitter, 1);

        // A widget created with a splitter as parent becomes a pane of it at once, in creation
        // order. This one is therefore the left pane and m_pAtlas the right; swapping the two
        // creations would swap the sides.
        layoutWidget = Named(new QWidget(m_pSplitter), "layoutWidget");
        verticalLayout = new QVBoxLayout(layoutWidget);
        verticalLayout->setSpacing(0);
        verticalLayout->setContentsMargins(0, 0, 0, 0);
        // Starts without a parent and joins the pane through addLayout further down. The widgets
        // placed in it name layoutWidget as their parent, because a detached layout has no widget
        // to hand them to.
        verticalLayout_3 = new QVBoxLayout();
        verticalLayout_3->setSpacing(0);
        verticalLayout_3->setSizeConstraint(QLayout::SetMinimumSize);
        // A margin of -1 means unset, so Qt picks the default for that side instead of a fixed
        // pixel count.
        verticalLayout_3->setContentsMargins(0, 10, 0, -1);

        // The outer widget carries the margins and the inner box the content, so hiding m_pWarning
        // also removes the 20 pixel gap beneath it. The icon starts 20 + 10 = 30 pixels from the
        // pane's left edge, while the controls below start at 20.
        m_pWarning = Named(new QWidget(layoutWidget), "m_pWarning");
        auto* verticalLayout_4 = new QVBoxLayout(m_pWarning);
        verticalLayout_4->setSpacing(0);
        verticalLayout_4->setContentsMargins(20, 0, 20, 20);
        m_pWarningBox = Named(new QWidget(m_pWarning), "m_pWarningBox");
        m_pWarningBox->setMinimumHeight(20);
        auto* horizontalLayout_3 = new QHBoxLayout(m_pWarningBox);
        horizontalLayout_3->setSpacing(5);
        horizontalLayout_3->setContentsMargins(10, 10, 10, 10);
        m_pWarningIcon = Named(new QPushButton(m_pWarningBox), "m_pWarningIcon");
        m_pWarningText = Named(new QLabel(m_pWarningBox), "m_pWarningText");
        m_pWarningText->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
        m_pWarningText->setWordWrap(true);
        horizontalLayout_3->addWidget(m_pWarningIcon);
        horizontalLayout_3->addWidget(m_pWarningText, 1);
        verticalLayout_4->addWidget(m_pWarningBox);
        verticalLayout_3->addWidget(m_pWarning);

        auto* gridLayout = new QGridLayout();
        gridLayout->setHorizontalSpacing(0);
        gridLayout->setVerticalSpacing(2);
        gridLayout->setContentsMargins(20, -1, 20, 20);
        label_3 = Named(new QLabel(layoutWidget), "label_3");
        gridLayout->addWidget(label_3, 0, 0, 1, 2);
        m_pGame = Named(new QPushButton(layoutWidget), "m_pGame");
        m_pGame->setCheckable(true);
        m_pGame->setChecked(true);
        // Auto-exclusive buttons with the same parent act as one radio group: checking m_pVFX
        // unchecks m_pGame, and clicking the checked one does not clear it. With m_pGame checked
        // at the start, one of the two is always selected.
        m_pGame->setAutoExclusive(true);
        gridLayout->addWidget(m_pGame, 1, 0);
        m_pVFX = Named(new QPushButton(layoutWidget), "m_pVFX");
        m_pVFX->setCheckable(true);
        m_pVFX->setAutoExclusive(true);
        gridLayout->addWidget(m_pVFX, 1, 1);
        verticalLayout_3->addLayout(gridLayout);

        auto* gridLayout_2 = new QGridLayout();
        gridLayout_2->setSpacing(2);
        gridLayout_2->setContentsMargins(20, -1, 20, 10);
        label = Named(new QLabel(layoutWidget), "label");
        gridLayout_2->addWidget(label, 0, 0, 1, 2);
        m_pPreset = Named(new QComboBox(layoutWidget), "m_pPreset");
        gridLayout_2->addWidget(m_pPreset, 1, 0);
        m_pSavePreset = Named(new QPushButton(layoutWidget), "m_pSavePreset");
        gridLayout_2->addWidget(m_pSavePreset, 1, 1);
        m_pPresetDescription = Named(new QLabel(layoutWidget), "m_pPresetDescription");
        m_pPresetDescription->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        m_pPresetDescription->setWordWrap(true);
        gridLayout_2->addWidget(m_pPresetDescription, 2, 0, 1, 2);
        gridLayout_2->setRowStretch(0, 1);
        gridLayout_2->setRowStretch(1, 1);
        // Column 0 takes the spare width, so the preset box grows while the save button keeps its
        // natural width. The label above and the description below span both columns.
        gridLayout_2->setColumnStretch(0, 1);
        verticalLayout_3->addLayout(gridLayout_2);

        line_2 = Named(new QFrame(layoutWidget), "line_2");
        line_2->setFrameShape(QFrame::HLine);
        line_2->setFrameShadow(QFrame::Sunken);
        verticalLayout_3->addWidget(line_2);

        auto* horizontalLayout = new QHBoxLayout();
        horizontalLayout->setSpacing(0);
        horizontalLayout->setContentsMargins(20, 10, 20, -1);
        m_pShowOptions = Named(new QPushButton(layoutWidget), "m_pShowOptions");
        // Shares a parent with the export type buttons but is not auto-exclusive, so it stays
        // outside their group. It and m_pShowAtlas toggle independently, and both start unchecked.
        m_pShowOptions->setCheckable(true);
        horizontalLayout->addWidget(m_pShowOptions);
        horizontalLayout->addStretch(1);
        m_pShowAtlas = Named(new QPushButton(layoutWidget), "m_pShowAtlas");
        m_pShowAtlas->setCheckable(true);
        horizontalLayout->addWidget(m_pShowAtlas);
        verticalLayout_3->addLayout(horizontalLayout);
        // Takes up the spare height when m_pOptions is hidden, keeping the controls above at the
        // top of the pane. While m_pOptions is visible, its own stretch factor claims that height.
        verticalLayout_3->addStretch(1);
        verticalLayout->addLayout(verticalLayout_3);

        m_pOptions = Named(new QWidget(layoutWidget), "m_pOptions");
        auto* verticalLayout_2 = new QVBoxLayout(m_pOptions);
        verticalLayout_2->setSpacing(0);
        // Zero margins let the toolbox run the full width of the pane; the file type row gets its
        // 20 pixel inset from its own grid.
        verticalLayout_2->setContentsMargins(0, 0, 0, 0);
        auto* gridLayout_3 = new QGridLayout();
        gridLayout_3->setHorizontalSpacing(0);
        gridLayout_3->setVerticalSpacing(2);
        gridLayout_3->setContentsMargins(20, 13, 20, 20);
        label_2 = Named(new QLabel(m_pOptions), "label_2");
        gridLayout_3->addWidget(label_2, 0, 0);
        m_pFileType = Named(new QComboBox(m_pOptions), "m_pFileType");
        gridLayout_3->addWidget(m_pFileType, 1, 0);
        verticalLayout_2->addLayout(gridLayout_3);
        m_pToolbox = Named(new CScrollableToolbox(m_pOptions), "m_pToolbox");
        verticalLayout_2->addWidget(m_pToolbox, 1);
        verticalLayout->addWidget(m_pOptions, 1);

        m_pAtlas = Named(new QWidget(m_pSplitter), "m_pAtlas");
        auto* verticalLayout_5 = new QVBoxLayout(m_pAtlas);
        verticalLayout_5->setSpacing(5);
        verticalLayout_5->setContentsMargins(20, 20, 20, 10);
        label_4 = Named(new QLabel(m_pAtlas), "label_4");
        verticalLayout_5->addWidget(label_4);
        auto* horizontalLayout_5 = new QHBoxLayout();
        horizontalLayout_5->setSpacing(4);
        m_pAtlasChoice = Named(new CNoWheelComboBox(m_pAtlas), "m_pAtlasChoice");
        horizontalLayout_5->addWidget(m_pAtlasChoice, 1);
        horizontalLayout_5->addStretch();
        // The four tools share m_pAtlas as parent and so form one exclusive group, separate from
        // the export type pair. None is checked here, so the group has no selection until a tool
        // is clicked or checked from code.
        m_pTranslate = Tool(m_pAtlas, "m_pTranslate", horizontalLayout_5);
        m_pRotate = Tool(m_pAtlas, "m_pRotate", horizontalLayout_5);
        m_pScaleUniform = Tool(m_pAtlas, "m_pScaleUniform", horizontalLayout_5);
        m_pScale = Tool(m_pAtlas, "m_pScale", horizontalLayout_5);
        horizontalLayout_5->addSpacing(16);
        // Built without Tool because it is a one-shot action: it must neither stay pressed nor
        // uncheck the active tool.
        m_pReset = Named(new QToolButton(m_pAtlas), "m_pReset");
        horizontalLayout_5->addWidget(m_pReset);
        verticalLayout_5->addLayout(horizontalLayout_5);
        m_pAtlasPreview = Named(new CAtlasPreview(m_pAtlas), "m_pAtlasPreview");
        verticalLayout_5->addWidget(m_pAtlasPreview, 1);

        line = Named(new QFrame(pDialog), "line");
        line->setFrameShape(QFrame::HLine);
        line->setFrameShadow(QFrame::Sunken);
        verticalLayout_6->addWidget(line);
        m_pButtonBox = Named(new QDialogButtonBox(pDialog), "m_pButtonBox");
        m_pButtonBox->setStandardButtons(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
        verticalLayout_6->addWidget(m_pButtonBox);

        retranslateUi(pDialog);
    }

    // Can be called again after a language change. Each call puts the default text back into
    // m_pWarningText, so a specific message shown there has to be set again afterwards. The combo
    // box entries, the preset description and the save button get no text here.
    void retranslateUi(QDialog* pDialog)
    {
        pDialog->setWindowTitle(Tr("Export Mesh"));
        m_pWarningText->setText(Tr("Warning"));
        label_3->setText(Tr("Export type"));
        m_pGame->setText(Tr("Games"));
        m_pVFX->setText(Tr("VFX"));
        label->setText(Tr("Preset"));
        m_pShowOptions->setText(Tr("Options"));
        m_pShowAtlas->setText(Tr("Show atlas"));
        label_2->setText(Tr("File type"));
        label_4->setText(Tr("Atlas preview"));
        // Rich text collapses ordinary spaces, so non-breaking ones keep the gap before the key
        // letter. The letter is just text; no shortcut is registered here. The whole string,
        // markup included, is the lookup key for translation.
        m_pTranslate->setToolTip(
            Tr("<html><head/><body><p>Translate tool&nbsp;&nbsp;&nbsp;&nbsp;W</p></body></html>"));
        m_pRotate->setToolTip(
            Tr("<html><head/><body><p>Rotate tool&nbsp;&nbsp;&nbsp;&nbsp;E</p></body></html>"));
        m_pScaleUniform->setToolTip(
            Tr("<html><head/><body><p>Scale uniform tool&nbsp;&nbsp;&nbsp;&nbsp;R</p></body></html>"));
        m_pScale->setToolTip(
            Tr("<html><head/><body><p>Scale tool&nbsp;&nbsp;&nbsp;&nbsp;R</p></body></html>"));
        m_pReset->setToolTip(Tr("Remove all manual edits"));
    }

private:
    // The context string is part of the lookup, so changing it would orphan existing translations.
    // Where none is found, Qt returns the source text itself.
    static QString Tr(const char* pText)
    {
        return QCoreApplication::translate("CCombinedExportDialog", pText);
    }
    // Returns the pointer with its own type, so creation, naming and assignment fit in one
    // expression. The names given match the field names and are what findChild and style sheet
    // selectors go by, so renaming one can break such lookups.
    template <class T>
    static T* Named(T* pWidget, const char* pName)
    {
        pWidget->setObjectName(QString::fromLatin1(pName));
        return pWidget;
    }
    // The parent decides which exclusive group the button joins, and the order of calls decides
    // its position in the layout.
    static QToolButton* Tool(QWidget* pParent, const char* pName, QHBoxLayout* pLayout)
    {
        auto* pButton = Named(new QToolButton(pParent), pName);
        pButton->setCheckable(true);
        pButton->setAutoExclusive(true);
        pLayout->addWidget(pButton);
        return pButton;
    }
};
