// The map view's context menu, opened by a right click on the map of the real application: the
// point's commands and the menus of the map (not File or Window), its items running their
// commands, the favourites that show a view, Ctrl going back without a menu, and only Stop while
// the map is busy.
#include "app/command_ids.h"
#include "app/main_frame.h"
#include "app/map_child_frame.h"
#include "app/navigation/favourites.h"
#include "app/view/map_view.h"
#include "graphics/graphics_library.h"
#include "tests/app/app_test_support.h"
#include "tests/app/map_tool_test_support.h"
#include "tests/app/map_view_test_support.h"

#include <QApplication>
#include <QMenu>

#include <gtest/gtest.h>

using namespace apptest;

namespace {

// Every command id the menu and its popups hold, and the names of the items without one.
struct MenuContents {
    std::vector<int> ids;
    std::vector<std::string> others;
    int popups = 0;
    bool Holds(int id) const { return std::find(ids.begin(), ids.end(), id) != ids.end(); }
};

void Collect(const QMenu& menu, MenuContents& contents)
{
    for (QAction* action : menu.actions()) {
        if (action->isSeparator())
            continue;
        if (QMenu* popup = action->menu()) {
            ++contents.popups;
            Collect(*popup, contents);
        } else if (action->data().isValid()) {
            contents.ids.push_back(action->data().toInt());
        } else {
            contents.others.push_back(action->text().toStdString());
        }
    }
}

QAction* FindItem(const QMenu& menu, int id)
{
    for (QAction* action : menu.actions()) {
        if (QMenu* popup = action->menu()) {
            if (QAction* found = FindItem(*popup, id))
                return found;
        } else if (!action->isSeparator() && action->data().toInt() == id) {
            return action;
        }
    }
    return nullptr;
}

class MapViewContextMenuTest : public ::testing::Test {
protected:
    MapViewContextMenuTest()
    {
        StartGraphicsLibrary();
        started_.Frame().resize(800, 600);
        started_.Frame().show();
    }
    ~MapViewContextMenuTest() override
    {
        if (QWidget* popup = QApplication::activePopupWidget())
            popup->close();
        StopGraphicsLibrary();
    }

    CMapView& OpenSample()
    {
        EXPECT_NE(started_.app.OpenDocumentFile(viewtest::SampleMap()), nullptr);
        CMapChildFrame* frame = started_.Frame().ActiveMapFrame();
        EXPECT_NE(frame, nullptr);
        CMapView& view = frame->View();
        EXPECT_TRUE(viewtest::WaitFor([&] { return view.GetPassCount() > 0 && view.CanUseMap(); }));
        return view;
    }
    double SettledWidth(CMapView& view)
    {
        viewtest::WaitFor([&] { return view.CanUseMap(); });
        return view.GetVisibleWidth();
    }
    // The menu that a right click at the view's centre opens, or none.
    QMenu* RightClick(CMapView& view, Qt::KeyboardModifiers keys = {})
    {
        tooltest::Mouse(view).Click(view.rect().center(), Qt::RightButton, keys);
        QApplication::processEvents();
        return qobject_cast<QMenu*>(QApplication::activePopupWidget());
    }
    CCommandTable& Commands() { return started_.Frame().Commands(); }

    AppFolders folders_;
    CScriptedMessageSink messages_;
    StartedApp started_ {folders_};
};

TEST_F(MapViewContextMenuTest, ARightClickOffersThePointsCommandsAndTheMenusOfTheMap)
{
    CMapView& view = OpenSample();
    QMenu* menu = RightClick(view);
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(menu->objectName(), "mapViewMenu");
    MenuContents contents;
    Collect(*menu, contents);
    for (int id :
        {cmd::kPlaceSearch, cmd::kMapProperties, cmd::kStorePosition, cmd::kEditCopy, cmd::kCopyPosition,
            cmd::kZoomIn, cmd::kZoomWhole, cmd::kZoomBack, cmd::kAddFavourite, cmd::kToolMeasure,
            cmd::kSelectByClass, cmd::kClearSelection, cmd::kGoBack, cmd::kReload, cmd::kAppAbout})
        EXPECT_TRUE(contents.Holds(id)) << id;
    // Opening, saving, the history and the window arrangement are not commands of a point.
    for (int id : {cmd::kFileOpen, cmd::kFileSave, cmd::kAppExit, cmd::kWindowCascade})
        EXPECT_FALSE(contents.Holds(id)) << id;
    EXPECT_GE(contents.popups, 5);
    EXPECT_TRUE(contents.others.empty());
    // A letter reaches one item, in the menu and in each popup.
    apptest::ExpectOneItemPerLetter(menu->actions(), "context menu");
    for (QAction* item : menu->actions())
        if (item->menu())
            apptest::ExpectOneItemPerLetter(item->menu()->actions(), item->text().toStdString());
    // The items carry the states of their commands.
    EXPECT_TRUE(FindItem(*menu, cmd::kZoomIn)->isEnabled());
    EXPECT_FALSE(FindItem(*menu, cmd::kStop)->isEnabled());
    menu->close();
}

TEST_F(MapViewContextMenuTest, ItsItemsRunTheirCommandsOnTheView)
{
    CMapView& view = OpenSample();
    ASSERT_TRUE(Commands().Execute(cmd::kZoomWhole));
    const double whole = SettledWidth(view);
    ASSERT_GT(whole, 0);
    struct Case {
        int id;
        double widthAfter; // a share of the whole width
    };
    for (const Case& c : {Case {cmd::kZoomIn, 0.5}, Case {cmd::kZoomIn, 0.25}, Case {cmd::kZoomBack, 0.5},
             Case {cmd::kZoomWhole, 1.0}}) {
        SCOPED_TRACE(c.id);
        QMenu* menu = RightClick(view);
        ASSERT_NE(menu, nullptr);
        QAction* item = FindItem(*menu, c.id);
        ASSERT_NE(item, nullptr);
        ASSERT_TRUE(item->isEnabled());
        item->trigger();
        menu->close();
        EXPECT_NEAR(SettledWidth(view), whole * c.widthAfter, whole * 1e-6);
    }
}

TEST_F(MapViewContextMenuTest, FavouritesThatShowAViewGetAnItemThatOpensIt)
{
    CMapView& view = OpenSample();
    const double whole = SettledWidth(view);
    double latitude = 0, longitude = 0;
    const QPoint centre = view.rect().center();
    ASSERT_TRUE(view.PixelToGeographic(centre.x(), centre.y(), latitude, longitude));
    const std::string sample = viewtest::SampleMap();
    const std::string request
        = testsupport::FormatInC("#view:lat=%.6f&lon=%.6f&width=1&unit=km", latitude, longitude);
    struct Case {
        std::string text;
        bool item;
    };
    const std::vector<Case> cases = {
        {"Harbour," + sample + request, true}, {"Plain," + sample, false}, // no view request
        {std::string("Nameless") + request, false}, // no comma
        {std::string("Early") + request + "," + sample, false}, // the request before the comma
        {"", false}, {"Town,/maps/a,b.mdmap" + std::string(request), true}, // a location with a comma
    };
    QSettings& profile = started_.app.Profile();
    profile.setValue(favourites::kCountKey, int(cases.size()));
    for (std::size_t i = 0; i < cases.size(); ++i)
        profile.setValue(
            favourites::kEntryPrefix + QString::number(i + 1), QString::fromStdString(cases[i].text));

    QMenu* menu = RightClick(view);
    ASSERT_NE(menu, nullptr);
    for (std::size_t i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE(cases[i].text);
        const int id = favourites::kCommandBase + int(i) + 1;
        QAction* item = FindItem(*menu, id);
        EXPECT_EQ(item != nullptr, cases[i].item);
        if (item)
            EXPECT_EQ(item->text().toStdString(), cases[i].text.substr(0, cases[i].text.find(',')));
    }
    // The first favourite shows 1 km of the map this window shows; the view before it is one
    // zoom back.
    FindItem(*menu, favourites::kCommandBase + 1)->trigger();
    menu->close();
    EXPECT_TRUE(viewtest::WaitFor([&] { return view.CanUseMap() && view.GetVisibleWidth() < whole / 2; }));
    EXPECT_EQ(started_.Frame().findChildren<CMapChildFrame*>().size(), 1);
    ASSERT_TRUE(Commands().Execute(cmd::kZoomBack));
    EXPECT_NEAR(SettledWidth(view), whole, whole * 1e-6);
}

TEST_F(MapViewContextMenuTest, ARightClickWithCtrlGoesBackWithoutAMenu)
{
    CMapView& view = OpenSample();
    ASSERT_TRUE(Commands().Execute(cmd::kZoomWhole));
    const double whole = SettledWidth(view);
    ASSERT_TRUE(Commands().Execute(cmd::kZoomIn));
    ASSERT_NEAR(SettledWidth(view), whole / 2, whole * 1e-6);
    EXPECT_EQ(RightClick(view, Qt::ControlModifier), nullptr);
    EXPECT_NEAR(SettledWidth(view), whole, whole * 1e-6);
}

TEST_F(MapViewContextMenuTest, WhileTheMapIsBusyOnlyStopIsOffered)
{
    CMapView& view = OpenSample();
    started_.Frame().SetBusy(true);
    QMenu* menu = RightClick(view);
    ASSERT_NE(menu, nullptr);
    MenuContents contents;
    Collect(*menu, contents);
    EXPECT_EQ(contents.ids, std::vector<int> {cmd::kStop});
    EXPECT_EQ(contents.popups, 0);
    ASSERT_EQ(contents.others.size(), 1u);
    QAction* stop = FindItem(*menu, cmd::kStop);
    ASSERT_TRUE(stop->isEnabled());
    stop->trigger();
    menu->close();
    EXPECT_EQ(started_.Frame().IsCancelRequested(), 1);
    started_.Frame().SetBusy(false);
}

} // namespace
