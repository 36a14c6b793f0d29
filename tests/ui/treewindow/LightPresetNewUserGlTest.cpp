// A new user changes the lighting in the program's own window on the test display: with the sample open
// they click the scene light's corner widget in the tree's view to select it, press its preset button
// in the property bar and choose a preset in the menu that pops up at the pointer. A three-colour preset
// gives the light its sky, horizon and ground and the tree is lit by them; the preset with an
// environment image lights the tree by the image and the light's corner widget reads the preset's
// intensity; Ctrl+Z brings the previous light back. The mouse is the X server's (XTest), the menu the
// program's own, chosen with the keys.
#include "ui/shell/MainWindow.h"

#include "ui/properties/CPropertyBar.h"
#include "ui/properties/CScrollableToolbox.h"
#include "ui/properties/CStiButton.h"
#include "ui/treewindow/CTreeWindow.h"
#include "ui/view/CDisplaySystemWidget.h"

#include "framework/OrlProperty.h"
#include "model/tree/CTreeModel.h"
#include "scene/OrlLight.h"

#include "tests/support/GlReferenceImage.h"
#include "tests/support/ModalDialogDriver.h"
#include "tests/support/XTestInput.h"
#include "tests/ui/properties/PropertyBarWindowFixture.h"
#include "tests/ui/widgets/PopupMenuChooser.h"

#include <QAbstractButton>
#include <QApplication>
#include <QImage>
#include <QMessageBox>
#include <QPoint>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace
{
class LightPresetNewUser : public dvtest::PropertyBarWindowTest
{
protected:
    // A click on the light's corner widget in the tree's view selects the light alone; true once the
    // bar shows it.
    static bool SelectLight(dvtest::XTestPointer& cPointer, MainWindow& cWindow, CTreeWindow& cTree,
                            OrlLight& cLight)
    {
        const QWidget* pView = cTree.GetViewWidget();
        const int nSize = OrlLight::OverlaySize();
        Click(cPointer, pView->mapToGlobal(QPoint(pView->width() - nSize / 2, nSize / 2)));
        return Shows(*cWindow.GetPropertyBar(), {&cLight});
    }

    // Presses the light's preset button in the bar and chooses the entry of that name in the menu that
    // opens; true once the menu offered it and it was chosen.
    static bool ChoosePreset(dvtest::XTestPointer& cPointer, MainWindow& cWindow, const QString& strPreset)
    {
        CPropertyBar& cBar = *cWindow.GetPropertyBar();
        auto* pRow =
            dynamic_cast<CStiButton*>(Row(*cBar.GetToolbox(), QStringLiteral("Environment:Preset...")));
        EXPECT_NE(pRow, nullptr);
        if (pRow == nullptr)
            return false;
        auto* pButton = qobject_cast<QPushButton*>(pRow->GetTabControl());
        EXPECT_NE(pButton, nullptr);
        if (pButton == nullptr)
            return false;
        dvtest::PopupMenuChooser cChooser(strPreset);
        const QPoint ptPress = Centre(pButton);
        Click(cPointer, ptPress);
        for (int i = 0; i < 30 && !cChooser.Opened(); ++i)
            Run(100);
        Run(300);
        EXPECT_TRUE(cChooser.Opened());
        // The menu opens at the pointer (a corner on it, whichever way the screen's edge turns it) and
        // lists the installation's presets in file order.
        EXPECT_TRUE(cChooser.Geometry().adjusted(-1, -1, 1, 1).contains(ptPress))
            << "menu at " << cChooser.Geometry().x() << "," << cChooser.Geometry().y() << ", pointer at "
            << ptPress.x() << "," << ptPress.y();
        const std::vector<QString> vPresets = {
            QStringLiteral("Default"), QStringLiteral("Overcast"), QStringLiteral("Warm evening"),
            QStringLiteral("Clear sky (image)"), QStringLiteral("Dusk (image)")};
        EXPECT_EQ(cChooser.Order(), vPresets);
        return cChooser.Opened() && cChooser.Chosen();
    }

    // The corner widget's square of a frame, top right.
    static QImage Corner(const QImage& cFrame)
    {
        const int nSize = OrlLight::OverlaySize();
        return cFrame.copy(cFrame.width() - nSize, 0, nSize, nSize);
    }

    // The window closed as the user leaves it: the light was edited, and they do not save it.
    static void Close(MainWindow& cWindow) { EXPECT_TRUE(CloseWithoutSaving(cWindow)); }

    static unsigned int Colour(OrlLight& cLight, const char* pszName)
    {
        return static_cast<unsigned int>(cLight.GetProperty(pszName)->GetAsColor()) & 0xFFFFFFu;
    }
};
} // namespace

TEST_F(LightPresetNewUser, AThreeColourPresetChosenInTheMenuLightsTheTreeWithItsSkyColours)
{
    dvtest::XTestPointer cPointer(Display());
    ASSERT_TRUE(cPointer.IsOpen());
    std::unique_ptr<MainWindow> pWindow = OpenSample();
    MainWindow& cWindow = *pWindow;
    CTreeWindow* pTree = cWindow.GetActiveTreeWindow(false);
    ASSERT_NE(pTree, nullptr);
    OrlLight& cLight = *pTree->GetModel().GetLight();
    Settled(*pTree);
    ASSERT_TRUE(SelectLight(cPointer, cWindow, *pTree, cLight));
    const QImage cBefore = Settled(*pTree);
    const unsigned int uiSkyBefore = Colour(cLight, "Environment:Ambient:Sky");

    ASSERT_TRUE(ChoosePreset(cPointer, cWindow, QStringLiteral("Warm evening")));
    const QImage cEvening = Settled(*pTree, cBefore);
    // The preset's sky, horizon and ground (#4a5a9a, #f0a060, #403028), red in the lowest byte.
    EXPECT_EQ(Colour(cLight, "Environment:Ambient:Sky"), 0x9A5A4Au);
    EXPECT_EQ(Colour(cLight, "Environment:Ambient:Horizon"), 0x60A0F0u);
    EXPECT_EQ(Colour(cLight, "Environment:Ambient:Ground"), 0x283040u);
    EXPECT_NE(Colour(cLight, "Environment:Ambient:Sky"), uiSkyBefore);
    EXPECT_EQ(cLight.GetProperty("Environment:Ambient:Type")->GetAsInt(), 0);
    EXPECT_GT(dvtest::GlReferenceImage::DifferingPixels(cEvening, cBefore, 2), 1000);
    EXPECT_TRUE(dvtest::GlReferenceImage("treewindow/light_preset_evening", 2, 200).Matches(cEvening));
    Close(cWindow);
}

TEST_F(LightPresetNewUser,
       TheImagePresetLightsTheTreeTheCornerReadsItsIntensityAndUndoBringsThePreviousLightBack)
{
    dvtest::XTestPointer cPointer(Display());
    ASSERT_TRUE(cPointer.IsOpen());
    std::unique_ptr<MainWindow> pWindow = OpenSample();
    MainWindow& cWindow = *pWindow;
    CTreeWindow* pTree = cWindow.GetActiveTreeWindow(false);
    ASSERT_NE(pTree, nullptr);
    OrlLight& cLight = *pTree->GetModel().GetLight();
    Settled(*pTree);
    ASSERT_TRUE(SelectLight(cPointer, cWindow, *pTree, cLight));
    const QImage cSelected = Settled(*pTree);
    const double dIntensity = cLight.GetProperty("Environment:Directional:Intensity")->GetAsDouble();
    const int nType = cLight.GetProperty("Environment:Ambient:Type")->GetAsInt();
    const unsigned int uiSky = Colour(cLight, "Environment:Ambient:Sky");
    // The light's corner widget, top right, with its intensity under it.
    EXPECT_TRUE(
        dvtest::GlReferenceImage("treewindow/light_preset_corner_before", 2, 0).Matches(Corner(cSelected)));

    ASSERT_TRUE(ChoosePreset(cPointer, cWindow, QStringLiteral("Clear sky (image)")));
    const QImage cImage = Settled(*pTree, cSelected);
    EXPECT_EQ(cLight.GetProperty("Environment:Ambient:Type")->GetAsInt(), 1);
    EXPECT_FLOAT_EQ(
        static_cast<float>(cLight.GetProperty("Environment:Directional:Intensity")->GetAsDouble()), 1.8f);
    EXPECT_TRUE(cLight.HasEnvironment());
    EXPECT_EQ(cLight.OverlayLabel(), "1.80");
    // The tree is lit anew; the corner reads the preset's intensity.
    EXPECT_GT(dvtest::GlReferenceImage::DifferingPixels(cImage, cSelected, 2), 1000);
    EXPECT_TRUE(dvtest::GlReferenceImage("treewindow/light_preset_image", 2, 200).Matches(cImage));
    EXPECT_GT(dvtest::GlReferenceImage::DifferingPixels(Corner(cImage), Corner(cSelected), 2), 0);
    EXPECT_TRUE(
        dvtest::GlReferenceImage("treewindow/light_preset_corner_image", 2, 0).Matches(Corner(cImage)));

    // Ctrl+Z: the light as it was, drawn as before.
    QTest::keyClick(pTree->GetViewWidget(), Qt::Key_Z, Qt::ControlModifier);
    Run(300);
    const QImage cUndone = Settled(*pTree, cImage);
    EXPECT_DOUBLE_EQ(cLight.GetProperty("Environment:Directional:Intensity")->GetAsDouble(), dIntensity);
    EXPECT_EQ(cLight.GetProperty("Environment:Ambient:Type")->GetAsInt(), nType);
    EXPECT_EQ(Colour(cLight, "Environment:Ambient:Sky"), uiSky);
    EXPECT_LT(dvtest::GlReferenceImage::DifferingPixels(cUndone, cSelected, 2), 200);
    EXPECT_TRUE(
        dvtest::GlReferenceImage("treewindow/light_preset_corner_before", 2, 0).Matches(Corner(cUndone)));
    Close(cWindow);
}
