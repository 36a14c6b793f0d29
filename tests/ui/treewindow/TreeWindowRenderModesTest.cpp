// The tree window's render modes without a widget: the menu made from a shipped and a user folder laid
// out in temporary folders (order, labels, key hints, sub-menus, check marks, separators), the Ctrl+digit
// keys, and what a choice hands the model.

#include "ui/treewindow/CTreeWindow.h"

#include "model/tree/CTreeModel.h"

#include "framework/OrlCameraDescription.h"

#include "tests/support/TempDir.h"
#include "tests/support/TestSysApp.h"

#include <QAction>
#include <QByteArray>
#include <QDir>
#include <QKeyEvent>
#include <QMenu>

#include <gtest/gtest.h>

#include <algorithm>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace
{
using dvtest::SysApp;

// The menu as lines: "label=name" for a mode (a "*" after a checked one), "---" for a separator and
// "label>" for a sub-menu, whose lines follow indented by two blanks.
void Describe(const QMenu& cMenu, const std::string& strIndent, std::vector<std::string>& vLines)
{
    for (const QAction* pAction : cMenu.actions())
    {
        if (pAction->isSeparator())
            vLines.push_back(strIndent + "---");
        else if (pAction->menu() != nullptr)
        {
            vLines.push_back(strIndent + pAction->text().toStdString() + ">");
            Describe(*pAction->menu(), strIndent + "  ", vLines);
        }
        else
            vLines.push_back(strIndent + pAction->text().toStdString() + "=" +
                             pAction->data().toString().toStdString() + (pAction->isChecked() ? "*" : ""));
    }
}

std::vector<std::string> Describe(const QMenu& cMenu)
{
    std::vector<std::string> vLines;
    Describe(cMenu, std::string(), vLines);
    return vLines;
}

QAction* FindEntry(const QMenu& cMenu, const QString& strName)
{
    for (QAction* pAction : cMenu.actions())
    {
        if (pAction->menu() != nullptr)
        {
            if (QAction* pFound = FindEntry(*pAction->menu(), strName))
                return pFound;
        }
        else if (!pAction->isSeparator() && pAction->data().toString() == strName)
            return pAction;
    }
    return nullptr;
}

// A shipped folder ("render_modes" beside the program's folder "bin") and a user data folder, both
// temporary; the program's folder and the user's data location point at them while the fixture lives.
class TreeWindowRenderModes : public testing::Test
{
protected:
    void SetUp() override
    {
        SysApp().Clear();
        QDir().mkpath(QString::fromStdString(m_cRoot.File("bin")));
        SysApp().SetExePath(m_cRoot.File("bin"));
        m_strOldDataHome = qgetenv("XDG_DATA_HOME");
        m_bHadDataHome = qEnvironmentVariableIsSet("XDG_DATA_HOME");
        qputenv("XDG_DATA_HOME", QByteArray::fromStdString(m_cRoot.File("data")));
        GetModel().m_bShadersNeedLoading = false;
        GetModel().ClearNeedsCompute();
    }
    void TearDown() override
    {
        if (m_bHadDataHome)
            qputenv("XDG_DATA_HOME", m_strOldDataHome);
        else
            qunsetenv("XDG_DATA_HOME");
        SysApp().Clear();
    }

    CTreeModel& GetModel() { return m_cWindow.GetModel(); }
    // Empty files at the paths, relative to the shipped or the user's folder.
    static void Write(const QString& strFolder, const std::vector<std::string>& vFiles)
    {
        for (const std::string& strFile : vFiles)
        {
            const std::string strPath = strFolder.toStdString() + "/" + strFile;
            std::filesystem::create_directories(std::filesystem::path(strPath).parent_path());
            std::ofstream(strPath) << "gl_FragColor = vec4(1.0);\n";
        }
    }
    void Ship(const std::vector<std::string>& vFiles)
    {
        Write(CTreeWindow::ShippedRenderModeFolder(), vFiles);
    }
    void ForUser(const std::vector<std::string>& vFiles)
    {
        Write(CTreeWindow::UserRenderModeFolder(), vFiles);
    }
    std::vector<std::string> Menu()
    {
        QMenu cMenu;
        m_cWindow.FillMenuWithRenderMode(&cMenu);
        return Describe(cMenu);
    }
    // Ctrl and the digit, as the keyboard hands it on.
    void CtrlDigit(int nDigit)
    {
        SysApp().SetModifiers(false, true, false);
        QKeyEvent cEvent(QEvent::KeyPress, Qt::Key_1 + nDigit - 1, Qt::ControlModifier);
        m_cWindow.KeyPressEvent(&cEvent);
        SysApp().SetModifiers(false, false, false);
    }

    dvtest::TempDir m_cRoot;
    CTreeWindow m_cWindow;
    QByteArray m_strOldDataHome;
    bool m_bHadDataHome = false;
};
} // namespace

TEST_F(TreeWindowRenderModes, TheFoldersAreUnderTheProgramsFolderAndTheUsersDataLocation)
{
    EXPECT_EQ(QDir::cleanPath(CTreeWindow::ShippedRenderModeFolder()),
              QString::fromStdString(m_cRoot.File("render_modes")));
    EXPECT_TRUE(
        CTreeWindow::UserRenderModeFolder().startsWith(QString::fromStdString(m_cRoot.File("data/"))));
    EXPECT_TRUE(CTreeWindow::UserRenderModeFolder().endsWith("/render_modes/"));
}

TEST_F(TreeWindowRenderModes, TheMenuListsTheModesInOrderWithLabelsHintsSubMenusAndSeparators)
{
    const struct
    {
        const char* m_pszCase;
        std::vector<std::string> m_vShipped;
        std::vector<std::string> m_vUser;
        const char* m_pszCurrent;
        std::vector<std::string> m_vMenu;
    } aCases[] = {
        {"order by lower-case name, no separator at the end without a user folder",
         {"B.fx", "a.fx", "_c.fx"},
         {},
         "",
         {"c\tCtrl+1=_c.fx", "a\tCtrl+2=a.fx", "B\tCtrl+3=B.fx"}},
        {"only an fx extension in any case makes a mode",
         {"Mode.fxb", "fx", "Readme.txt", "Mode.FX", ".Hidden.fx"},
         {},
         "",
         {"Mode\tCtrl+1=Mode.FX"}},
        {"leading underscores go, further ones become blanks; folders keep theirs",
         {"_____Standard.fx", "_Material/__Subsurface_Amount.fx", "_Material/Deep_Er/x.y.fx"},
         {},
         "_Material/__Subsurface_Amount.fx",
         {"Standard\tCtrl+1=_____Standard.fx", "---", "Material>",
          "  Subsurface Amount=_Material/__Subsurface_Amount.fx*", "  Deep_Er>",
          "    x.y=_Material/Deep_Er/x.y.fx"}},
        {"a user mode of a shipped name is checked with it and gets no hint",
         {"_____Standard.fx", "___AO.fx"},
         {"___AO.fx", "My_Mode.fx", "_Mine/a.fx"},
         "___AO.fx",
         {"Standard\tCtrl+1=_____Standard.fx", "AO\tCtrl+2=___AO.fx*", "---", "AO=___AO.fx*",
          "My Mode=My_Mode.fx", "---", "Mine>", "  a=_Mine/a.fx"}},
        {"hints stop after the eighth top-level mode",
         {"m1.fx", "m2.fx", "m3.fx", "m4.fx", "m5.fx", "m6.fx", "m7.fx", "m8.fx", "m9.fx"},
         {},
         "m9.fx",
         {"m1\tCtrl+1=m1.fx", "m2\tCtrl+2=m2.fx", "m3\tCtrl+3=m3.fx", "m4\tCtrl+4=m4.fx", "m5\tCtrl+5=m5.fx",
          "m6\tCtrl+6=m6.fx", "m7\tCtrl+7=m7.fx", "m8\tCtrl+8=m8.fx", "m9=m9.fx*"}},
        {"a name of underscores alone keeps them; a tab in a name is no key hint",
         {"___.fx", "t\tab.fx"},
         {},
         "",
         {"___\tCtrl+1=___.fx", "t ab\tCtrl+2=t\tab.fx"}},
        {"without a shipped folder only the user's modes", {}, {"u&v.fx"}, "", {"---", "u&&v=u&v.fx"}},
    };
    for (const auto& sCase : aCases)
    {
        SCOPED_TRACE(sCase.m_pszCase);
        dvtest::TempDir cRoot;
        QDir().mkpath(QString::fromStdString(cRoot.File("bin")));
        SysApp().SetExePath(cRoot.File("bin"));
        qputenv("XDG_DATA_HOME", QByteArray::fromStdString(cRoot.File("data")));
        Ship(sCase.m_vShipped);
        ForUser(sCase.m_vUser);
        GetModel().SetRenderMode(sCase.m_pszCurrent);
        EXPECT_EQ(sCase.m_vMenu, Menu());
    }
}

TEST_F(TreeWindowRenderModes, LinksAndUnreadableFilesAreNotListed)
{
    Ship({"b.fx"});
    const std::string strFolder = QDir::cleanPath(CTreeWindow::ShippedRenderModeFolder()).toStdString();
    std::filesystem::create_symlink(strFolder + "/b.fx", strFolder + "/a.fx");
    std::filesystem::create_directory_symlink(m_cRoot.Path(), strFolder + "/_Linked");
    Ship({"c.fx"});
    std::filesystem::permissions(strFolder + "/c.fx", std::filesystem::perms::none);
    // An account that reads every file (the super-user) lists it.
    if (::access((strFolder + "/c.fx").c_str(), R_OK) == 0)
        EXPECT_EQ((std::vector<std::string>{"b\tCtrl+1=b.fx", "c\tCtrl+2=c.fx"}), Menu());
    else
        EXPECT_EQ((std::vector<std::string>{"b\tCtrl+1=b.fx"}), Menu());
}

// A name the loader would refuse or could not find again is no entry, and the keys count without it, so
// that a hint still names its key.
TEST_F(TreeWindowRenderModes, NamesTheLoaderCouldNotOpenAgainAreLeftOutOfTheMenuAndTheKeys)
{
    Ship({"a.fx", "b:c.fx", "..\\up.fx", "\xff\xfe.fx", "d.fx", "x\\../m.fx", "_Ok/n.fx"});
    EXPECT_EQ((std::vector<std::string>{"a\tCtrl+1=a.fx", "d\tCtrl+2=d.fx", "---", "Ok>", "  n=_Ok/n.fx"}),
              Menu());
    CtrlDigit(2);
    EXPECT_EQ("d.fx", GetModel().GetRenderMode());
    GetModel().m_bShadersNeedLoading = false;
    CtrlDigit(3);
    EXPECT_EQ("d.fx", GetModel().GetRenderMode());
    EXPECT_FALSE(GetModel().m_bShadersNeedLoading);
    // The temporary folder's own clean-up reads names as text and would leave the non-UTF-8 one behind.
    std::filesystem::remove_all(CTreeWindow::ShippedRenderModeFolder().toStdString());
}

// A folder handed in by path is named relative to the root, without hints; one outside the root adds
// nothing rather than modes that the loader would look for in the root.
TEST_F(TreeWindowRenderModes, AFolderByPathIsNamedRelativeToTheRootAndOneOutsideItAddsNothing)
{
    Ship({"_Material/x.fx", "top.fx"});
    const QString strShipped = CTreeWindow::ShippedRenderModeFolder();
    Write(strShipped + "../elsewhere", {"stray.fx"});
    const struct
    {
        const char* m_pszCase;
        QString m_strFolder;
        std::vector<std::string> m_vMenu;
    } aCases[] = {
        {"a sub-folder", strShipped + "_Material", {"x=_Material/x.fx"}},
        {"the root itself, not as the top level",
         strShipped,
         {"top=top.fx", "Material>", "  x=_Material/x.fx"}},
        {"a folder beside the root", strShipped + "../elsewhere", {}},
        {"a way out through the sub-folder", strShipped + "_Material/../../elsewhere", {}},
        {"a missing folder", strShipped + "_Missing", {}},
    };
    for (const auto& sCase : aCases)
    {
        SCOPED_TRACE(sCase.m_pszCase);
        QMenu cMenu;
        m_cWindow.FillMenuWithRenderModeRecursive(&cMenu, false, sCase.m_strFolder);
        EXPECT_EQ(sCase.m_vMenu, Describe(cMenu));
    }
}

TEST_F(TreeWindowRenderModes, ChoosingAnEntryHandsTheModelTheNameItsFlagsAndAReload)
{
    Ship({"_____Standard.fx", "_Material/x_LightMap.fx", "Outline_Scribed.fx"});
    QMenu cMenu;
    m_cWindow.FillMenuWithRenderMode(&cMenu);
    CTreeModel& cModel = GetModel();

    // A lightmap mode: the unwrapped coordinates are pending, a compute and fresh display lists follow.
    FindEntry(cMenu, "_Material/x_LightMap.fx")->trigger();
    EXPECT_EQ("_Material/x_LightMap.fx", cModel.GetRenderMode());
    EXPECT_EQ("_Material/x_LightMap.fx", cModel.m_strRenderModeName);
    EXPECT_TRUE(cModel.m_bLightmap);
    EXPECT_FALSE(cModel.m_bScribed);
    EXPECT_TRUE(cModel.m_bUnwrapStale);
    EXPECT_TRUE(cModel.IsComputeNeeded());
    EXPECT_TRUE(cModel.m_bDisplayListsDirty);
    EXPECT_TRUE(cModel.m_bClearDisplayLists);
    EXPECT_TRUE(cModel.m_bShadersNeedLoading);
    EXPECT_EQ(1, SysApp().ActiveDisplayRedraws());

    // A scribed mode after it: the lightmap goes, and so does the pending layout.
    cModel.ClearNeedsCompute();
    cModel.m_bShadersNeedLoading = false;
    FindEntry(cMenu, "Outline_Scribed.fx")->trigger();
    EXPECT_TRUE(cModel.m_bScribed);
    EXPECT_FALSE(cModel.m_bLightmap);
    EXPECT_FALSE(cModel.m_bUnwrapStale);
    EXPECT_TRUE(cModel.IsComputeNeeded());
    EXPECT_TRUE(cModel.m_bShadersNeedLoading);

    // The lightmap flag unchanged: no compute, no display lists.
    cModel.ClearNeedsCompute();
    cModel.m_bDisplayListsDirty = false;
    cModel.m_bClearDisplayLists = false;
    FindEntry(cMenu, "_____Standard.fx")->trigger();
    EXPECT_EQ("_____Standard.fx", cModel.GetRenderMode());
    EXPECT_FALSE(cModel.m_bScribed);
    EXPECT_FALSE(cModel.IsComputeNeeded());
    EXPECT_FALSE(cModel.m_bDisplayListsDirty);
    EXPECT_FALSE(cModel.m_bClearDisplayLists);
    EXPECT_EQ(3, SysApp().ActiveDisplayRedraws());

    // Called without an entry, the slot does nothing.
    cModel.m_bShadersNeedLoading = false;
    m_cWindow.SlotSetRenderMode();
    EXPECT_EQ("_____Standard.fx", cModel.GetRenderMode());
    EXPECT_FALSE(cModel.m_bShadersNeedLoading);
    EXPECT_EQ(3, SysApp().ActiveDisplayRedraws());
}

TEST_F(TreeWindowRenderModes, CtrlAndADigitChooseTheShippedTopLevelModesOnly)
{
    // A folder and a text file among the files, which are not counted; eight modes.
    Ship({"_Aaa/deep.fx", "m1.fx", "m2.fx", "m3.fx", "m4.fx", "m5.fx", "m6.fx", "m7.fx", "m8_lightmap.fx",
          "notes.txt"});
    ForUser({"m0.fx"});
    CTreeModel& cModel = GetModel();
    cModel.m_bDisplayListsDirty = false;
    cModel.m_bClearDisplayLists = false;
    const struct
    {
        int m_nDigit;
        const char* m_pszMode;
    } aCases[] = {{1, "m1.fx"}, {3, "m3.fx"}, {8, "m8_lightmap.fx"}, {9, "m8_lightmap.fx"}};
    int nRedraws = 0;
    for (const auto& sCase : aCases)
    {
        SCOPED_TRACE(sCase.m_nDigit);
        cModel.m_bShadersNeedLoading = false;
        CtrlDigit(sCase.m_nDigit);
        EXPECT_EQ(sCase.m_pszMode, cModel.GetRenderMode());
        // Ctrl+9 with eight modes changes nothing and asks for no paint.
        const bool bChosen = sCase.m_nDigit != 9;
        EXPECT_EQ(bChosen, cModel.m_bShadersNeedLoading);
        nRedraws += bChosen ? 1 : 0;
        EXPECT_EQ(nRedraws, SysApp().ActiveDisplayRedraws());
    }
    // The lightmap mode came by key: pending coordinates and a compute, but no display-list refresh.
    EXPECT_TRUE(cModel.m_bLightmap);
    EXPECT_TRUE(cModel.m_bUnwrapStale);
    EXPECT_TRUE(cModel.IsComputeNeeded());
    EXPECT_FALSE(cModel.m_bDisplayListsDirty);
    EXPECT_FALSE(cModel.m_bClearDisplayLists);

    // A ninth mode is Ctrl+9's although the menu shows no hint for it.
    Ship({"m9.fx"});
    CtrlDigit(9);
    EXPECT_EQ("m9.fx", cModel.GetRenderMode());
    m_cWindow.RenderModeKeyCombo(-1);
    m_cWindow.RenderModeKeyCombo(9);
    EXPECT_EQ("m9.fx", cModel.GetRenderMode());
}

TEST_F(TreeWindowRenderModes, TheRenderButtonsMenuAndTheRightClickMenuOfferTheModes)
{
    Ship({"_____Standard.fx", "___AO.fx"});
    CTreeModel& cModel = GetModel();
    std::vector<std::string> vShown;
    const auto fnLook = [&](QMenu& cMenu) -> QAction*
    {
        vShown = Describe(cMenu);
        return nullptr;
    };

    // Closed without a choice: the current mode's files are read again.
    m_cWindow.m_fnExecMenu = fnLook;
    m_cWindow.SlotNewRenderModeMenu();
    EXPECT_EQ((std::vector<std::string>{"Standard\tCtrl+1=_____Standard.fx", "AO\tCtrl+2=___AO.fx"}), vShown);
    EXPECT_TRUE(cModel.m_bShadersNeedLoading);
    EXPECT_EQ(1, SysApp().ActiveDisplayRedraws());

    // A choice, triggered as the menu's own loop does.
    m_cWindow.m_fnExecMenu = [](QMenu& cMenu) -> QAction*
    {
        QAction* pAction = FindEntry(cMenu, "___AO.fx");
        pAction->trigger();
        return pAction;
    };
    m_cWindow.SlotNewRenderModeMenu();
    EXPECT_EQ("___AO.fx", cModel.GetRenderMode());
    EXPECT_EQ(2, SysApp().ActiveDisplayRedraws());

    // The right-click menu of a view 400 by 300 pixels: a "Render mode" sub-menu with the same entries,
    // then a separator.
    m_cWindow.WindowResized(400, 300);
    OrlCameraDescription* pRecord = m_cWindow.DisplaySystem().GetCurrentCameraDescription();
    pRecord->m_aiViewRect[2] = 400;
    pRecord->m_aiViewRect[3] = 300;
    m_cWindow.m_fnExecMenu = fnLook;
    OrlMouseState cMouse;
    cMouse.SetCoords(OrlVec2(200.0f, 150.0f));
    cMouse.SetEventButton(OrlMouseState::MOUSE_BUTTON_RIGHT);
    cMouse.SetButtonDown(OrlMouseState::MOUSE_BUTTON_RIGHT, true);
    m_cWindow.MouseButtonPress(cMouse);
    const std::vector<std::string> vRenderModes = {"Render mode>", "  Standard\tCtrl+1=_____Standard.fx",
                                                   "  AO\tCtrl+2=___AO.fx*", "---"};
    const auto itRenderModes =
        std::search(vShown.begin(), vShown.end(), vRenderModes.begin(), vRenderModes.end());
    EXPECT_NE(vShown.end(), itRenderModes) << vShown.size() << " entries";
}
