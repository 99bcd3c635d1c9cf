// The small dialogs as their menu commands run them in the program: the options reach the
// running program and the profile, the favourites organiser deletes favourites from the profile
// and the menu, and the view's width and scale commands show the map as asked or refuse what
// the zoom limits cannot show.
#include "app/command_ids.h"
#include "app/map_child_frame.h"
#include "app/map_document.h"
#include "app/navigation/navigator.h"
#include "app/progress_status_bar.h"
#include "app/view/coordinate_display.h"
#include "app/view/map_view.h"
#include "graphics/graphics_library.h"
#include "mapmodel/services/map_services.h"
#include "platform/messages/resource_text.h"
#include "tests/app/app_test_support.h"
#include "tests/app/map_view_test_support.h"
#include "tests/main/dialog_widgets.h"
#include "ui/dialogs/bounded_value_dialog.h"
#include "ui/dialogs/list_organize_dialog.h"
#include "ui/dialogs/minimum_value_dialog.h"
#include "ui/dialogs/options_dialog.h"
#include "ui/layerprops/data_link_page.h"
#include "ui/settings_dialogs.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QTest>
#include <QToolBar>

#include <gtest/gtest.h>

#include <cmath>

using namespace apptest;
using testsupport::Child;
using testsupport::Press;
using testsupport::Tick;
using testsupport::Type;

namespace {

QString Value(QSettings& profile, const char* key)
{
    profile.sync();
    return profile.value(key).toString();
}

class SmallDialogCommands : public ::testing::Test {
protected:
    SmallDialogCommands()
    {
        QLocale::setDefault(QLocale::c());
        StartGraphicsLibrary();
    }
    ~SmallDialogCommands() override
    {
        started_.reset();
        // The options' cached values go back to what a run without a profile has.
        coordinate_display::Replace(false);
        CDataLinkPage::SetDefaultServerLocation("");
        StopGraphicsLibrary();
        QLocale::setDefault(QLocale::system());
    }

    // A started program over the profile as it stands, with its window shown.
    StartedApp& Start()
    {
        started_ = std::make_unique<StartedApp>(folders_);
        EXPECT_TRUE(started_->started);
        started_->Frame().resize(900, 700);
        started_->Frame().show();
        QApplication::processEvents();
        return *started_;
    }
    CMapView& OpenSample()
    {
        EXPECT_NE(started_->app.OpenDocumentFile(viewtest::SampleMap()), nullptr);
        CMapChildFrame* frame = started_->Frame().ActiveMapFrame();
        EXPECT_NE(frame, nullptr);
        CMapView& view = frame->View();
        EXPECT_TRUE(WaitForPass(view, 1));
        return view;
    }
    static bool WaitForPass(CMapView& view, int count)
    {
        return viewtest::WaitFor([&] { return view.GetPassCount() >= count && view.CanUseMap(); });
    }
    QString ScaleText() { return started_->Frame().InfoBar()->PaneText(3); }
    QString RatioText() { return started_->Frame().InfoBar()->PaneText(2); }
    // The visible width on the ground, in metres.
    static double GroundWidth(CMapView& view) { return view.GetVisibleWidth() * view.GetUnitsFactor(); }

    AppFolders folders_;
    CScriptedMessageSink messages_;
    std::unique_ptr<StartedApp> started_;
};

// Every option changed in the dialog reaches the running program and the profile: the units
// the scale text of the view and the style dialogs, the tool bar its variant, the pointer's
// coordinates and the default server of new data links their cached values. A second start
// shows the stored values in the dialog.
TEST_F(SmallDialogCommands, OptionsReachTheProgramAndTheProfile)
{
    StartedApp& started = Start();
    CMapView& view = OpenSample();
    ASSERT_TRUE(viewtest::WaitFor([&] { return !ScaleText().isEmpty(); }));
    EXPECT_TRUE(ScaleText().contains("miles") || ScaleText().contains("feet")) << ScaleText().toStdString();
    CSettingsDialogs* dialogs = &started.app.SettingsDialogs();
    EXPECT_FALSE(dialogs->MetricUnits());
    const qsizetype toolsBefore = started.Frame().ToolBar()->actions().size();
    const int passes = view.GetPassCount();
    coordinate_display::Replace(false);

    const std::string home = viewtest::SampleMap() + "#view:lat=48.1&lon=11.5&width=20000";
    OptionsValues shown;
    ASSERT_TRUE(RunCommandDialog<COptionsDialog>(started.Frame(), cmd::kOptions, [&](COptionsDialog& dialog) {
        shown = dialog.values;
        QComboBox* homes = Child<QComboBox>(dialog, "home_1013");
        ASSERT_GE(homes->count(), 1);
        EXPECT_EQ(homes->itemText(0).toStdString(), viewtest::SampleMap());
        homes->lineEdit()->selectAll();
        QTest::keyClicks(homes->lineEdit(), QString::fromStdString(home));
        Child<QComboBox>(dialog, "units_1015")->setCurrentIndex(1);
        Tick(Child<QCheckBox>(dialog, "oneWindow_1012"));
        Tick(Child<QCheckBox>(dialog, "maximise_1016"));
        Tick(Child<QCheckBox>(dialog, "toolbar_1028"));
        Tick(Child<QCheckBox>(dialog, "coordinates_1263"));
        Type(dialog, "server_1264", "https://data.example.org/cgi");
        Press(dialog, QDialogButtonBox::Ok);
    }));
    // What the program handed in: its defaults.
    EXPECT_EQ(shown.oneWindowPerMap, 0);
    EXPECT_EQ(shown.homeEntry, "");
    EXPECT_EQ(shown.unitIndex, 0);
    EXPECT_EQ(shown.maximiseWindows, 1);
    EXPECT_EQ(shown.toolbarVariant, 1);
    EXPECT_EQ(shown.coordinateDisplay, 0);
    EXPECT_EQ(shown.defaultServer, "http://127.0.0.1:8080/data");
    EXPECT_TRUE(messages_.Shown().empty());

    EXPECT_EQ(started.app.MetricUnits(), 1);
    EXPECT_TRUE(dialogs->MetricUnits());
    EXPECT_TRUE(started.app.OneWindowPerMap());
    EXPECT_FALSE(started.app.MaximizeMapWindows());
    std::string homeLocation;
    started.app.GetHomeLocation(homeLocation);
    EXPECT_EQ(homeLocation, viewtest::SampleMap());
    EXPECT_EQ(started.app.HomeViewRequest(), "#view:lat=48.1&lon=11.5&width=20000");
    EXPECT_EQ(started.app.ToolbarVariant(), 0);
    EXPECT_LT(started.Frame().ToolBar()->actions().size(), toolsBefore);
    EXPECT_TRUE(coordinate_display::IsOn());
    EXPECT_EQ(CDataLinkPage::DefaultServerLocation(), "https://data.example.org/cgi");
    // The active map is drawn again, its scale text in metric units.
    ASSERT_TRUE(WaitForPass(view, passes + 1));
    ASSERT_TRUE(viewtest::WaitFor([&] { return ScaleText().contains("metres"); }))
        << ScaleText().toStdString();

    QSettings& profile = *started.profile;
    EXPECT_EQ(Value(profile, "Settings/MetricUnits"), "1");
    EXPECT_EQ(Value(profile, "Settings/OneWindowPerMap"), "1");
    EXPECT_EQ(Value(profile, "Settings/MaximizeMapWindows"), "0");
    EXPECT_EQ(Value(profile, "Settings/Home").toStdString(), home);
    EXPECT_EQ(Value(profile, "Settings/ToolbarVariant"), "0");
    EXPECT_EQ(Value(profile, "Settings/CoordinateDisplay"), "1");
    EXPECT_EQ(Value(profile, "Settings/DataServer"), "https://data.example.org/cgi");

    started_.reset();
    StartedApp& again = Start();
    EXPECT_EQ(again.app.MetricUnits(), 1);
    ASSERT_TRUE(RunCommandDialog<COptionsDialog>(again.Frame(), cmd::kOptions, [&](COptionsDialog& dialog) {
        EXPECT_EQ(Child<QComboBox>(dialog, "home_1013")->currentText().toStdString(), home);
        EXPECT_EQ(Child<QComboBox>(dialog, "units_1015")->currentIndex(), 1);
        EXPECT_TRUE(Child<QCheckBox>(dialog, "oneWindow_1012")->isChecked());
        EXPECT_FALSE(Child<QCheckBox>(dialog, "maximise_1016")->isChecked());
        EXPECT_FALSE(Child<QCheckBox>(dialog, "toolbar_1028")->isChecked());
        EXPECT_TRUE(Child<QCheckBox>(dialog, "coordinates_1263")->isChecked());
        EXPECT_EQ(Child<QLineEdit>(dialog, "server_1264")->text(), "https://data.example.org/cgi");
        Press(dialog, QDialogButtonBox::Cancel);
    }));
    // Cancel leaves the home map of the profile where it is (a second start would open it).
    again.app.GetHomeLocation(homeLocation);
    EXPECT_EQ(homeLocation, viewtest::SampleMap());
}

// Only what the user changed is written; Cancel writes nothing at all, and a server location
// that is no HTTP location is refused with a message while the dialog stays open.
TEST_F(SmallDialogCommands, OptionsWriteOnlyWhatChanged)
{
    StartedApp& started = Start();
    const auto keys = [&] {
        started.profile->sync();
        QStringList settings;
        for (const QString& key : started.profile->allKeys())
            if (key.startsWith("Settings/") && !key.startsWith("Settings/TempFile"))
                settings << key;
        return settings;
    };
    const QStringList before = keys();
    ASSERT_TRUE(RunCommandDialog<COptionsDialog>(started.Frame(), cmd::kOptions, [&](COptionsDialog& dialog) {
        Child<QComboBox>(dialog, "units_1015")->setCurrentIndex(1);
        Press(dialog, QDialogButtonBox::Cancel);
    }));
    EXPECT_EQ(keys(), before);
    EXPECT_EQ(started.app.MetricUnits(), 0);

    ASSERT_TRUE(RunCommandDialog<COptionsDialog>(started.Frame(), cmd::kOptions,
        [&](COptionsDialog& dialog) { Press(dialog, QDialogButtonBox::Ok); }));
    EXPECT_EQ(keys(), before);

    ASSERT_TRUE(RunCommandDialog<COptionsDialog>(started.Frame(), cmd::kOptions, [&](COptionsDialog& dialog) {
        Tick(Child<QCheckBox>(dialog, "coordinates_1263"));
        Type(dialog, "server_1264", "file:///etc/passwd");
        Press(dialog, QDialogButtonBox::Ok);
        EXPECT_TRUE(dialog.isVisible());
        EXPECT_EQ(messages_.ShownIds(), std::vector<int> {62620});
        Type(dialog, "server_1264", "http://127.0.0.1:8080/data");
        Press(dialog, QDialogButtonBox::Ok);
        EXPECT_FALSE(dialog.isVisible());
    }));
    QStringList expected = before;
    expected << "Settings/CoordinateDisplay";
    expected.sort();
    QStringList after = keys();
    after.sort();
    EXPECT_EQ(after, expected);
}

// An empty default server in the options means the built-in one, for new data links too.
TEST_F(SmallDialogCommands, AnEmptyDefaultServerMeansTheBuiltInOne)
{
    StartedApp& started = Start();
    const std::string builtIn = LoadResourceString(62102);
    ASSERT_FALSE(builtIn.empty());
    ASSERT_TRUE(RunCommandDialog<COptionsDialog>(started.Frame(), cmd::kOptions, [&](COptionsDialog& dialog) {
        Type(dialog, "server_1264", "https://data.example.org/cgi");
        Press(dialog, QDialogButtonBox::Ok);
    }));
    EXPECT_EQ(CDataLinkPage::DefaultServerLocation(), "https://data.example.org/cgi");
    ASSERT_TRUE(RunCommandDialog<COptionsDialog>(started.Frame(), cmd::kOptions, [&](COptionsDialog& dialog) {
        Type(dialog, "server_1264", "");
        EXPECT_TRUE(Press(dialog, QDialogButtonBox::Ok));
    }));
    EXPECT_TRUE(messages_.Shown().empty());
    EXPECT_EQ(CDataLinkPage::DefaultServerLocation(), builtIn);
    EXPECT_EQ(Value(*started.profile, "Settings/DataServer"), "");
    // The next start serves new links from the built-in server as well.
    started_.reset();
    Start();
    EXPECT_EQ(CDataLinkPage::DefaultServerLocation(), builtIn);
}

// Deleting favourites and confirming renumbers the rest from 1 in their order, in the profile
// and in the favourites menu; Cancel after deleting changes nothing.
TEST_F(SmallDialogCommands, TheOrganizerDeletesFavouritesFromTheProfileAndTheMenu)
{
    const std::vector<std::string> stored
        = {"North,/maps/a.mdmap#view:lat=1&lon=2&width=3", "East,/maps/b.mdmap#view:lat=4&lon=5&width=6",
            "South,/maps/c.mdmap#view:lat=7&lon=8&width=9", "West,/maps/d.mdmap#view:lat=1&lon=1&width=1"};
    {
        auto profile = folders_.OpenProfile();
        profile->setValue("Favourites/Count", int(stored.size()));
        for (std::size_t i = 0; i < stored.size(); ++i)
            profile->setValue(
                QString("Favourites/Favourite%1").arg(i + 1), QString::fromStdString(stored[i]));
    }
    StartedApp& started = Start();
    CNavigator& favourites = started.Frame().Navigation();
    const auto names = [](QListWidget* list) {
        QStringList rows;
        for (int row = 0; row < list->count(); ++row)
            rows << list->item(row)->text();
        return rows;
    };
    const auto deleteRows = [&](CListOrganizeDialog& dialog, std::initializer_list<int> rows) {
        QListWidget* list = Child<QListWidget>(dialog, "list_1026");
        QPushButton* remove = Child<QPushButton>(dialog, "delete_1027");
        EXPECT_FALSE(remove->isEnabled());
        for (int row : rows)
            list->item(row)->setSelected(true);
        EXPECT_TRUE(remove->isEnabled());
        QTest::mouseClick(remove, Qt::LeftButton);
        EXPECT_FALSE(remove->isEnabled());
        return names(list);
    };

    ASSERT_TRUE(RunCommandDialog<CListOrganizeDialog>(
        started.Frame(), cmd::kOrganizeFavourites, [&](CListOrganizeDialog& dialog) {
            EXPECT_EQ(names(Child<QListWidget>(dialog, "list_1026")).join('|').toStdString(),
                "North|East|South|West");
            deleteRows(dialog, {0, 1, 2});
            Press(dialog, QDialogButtonBox::Cancel);
        }));
    ASSERT_EQ(favourites.GetFavouriteCount(), 4);
    for (int i = 1; i <= 4; ++i) {
        std::string text;
        EXPECT_TRUE(favourites.ReadFavourite(i, text, 0x400));
        EXPECT_EQ(text, stored[i - 1]);
    }

    ASSERT_TRUE(RunCommandDialog<CListOrganizeDialog>(
        started.Frame(), cmd::kOrganizeFavourites, [&](CListOrganizeDialog& dialog) {
            EXPECT_EQ(deleteRows(dialog, {0, 2}).join('|').toStdString(), "East|West");
            Press(dialog, QDialogButtonBox::Ok);
        }));
    auto profile = folders_.OpenProfile();
    EXPECT_EQ(profile->value("Favourites/Count").toInt(), 2);
    EXPECT_EQ(profile->value("Favourites/Favourite1").toString().toStdString(), stored[1]);
    EXPECT_EQ(profile->value("Favourites/Favourite2").toString().toStdString(), stored[3]);
    for (const char* emptied : {"Favourites/Favourite3", "Favourites/Favourite4"})
        EXPECT_TRUE(profile->value(emptied).toString().isEmpty()) << emptied;

    // The favourites menu lists what is left, favourite i as command 32802 + i.
    QMenu* menu = nullptr;
    for (int index = 0; started.Frame().Menu(index); ++index)
        if (started.Frame().Menu(index)->actions().contains(
                started.Frame().Commands().Action(cmd::kAddFavourite)))
            menu = started.Frame().Menu(index);
    ASSERT_NE(menu, nullptr);
    Q_EMIT menu->aboutToShow();
    QStringList entries;
    std::vector<int> ids;
    for (QAction* action : menu->actions())
        if (const int id = action->data().toInt(); id >= cmd::kFirstFavourite && id <= cmd::kLastFavourite) {
            entries << action->text();
            ids.push_back(id);
        }
    EXPECT_EQ(entries.join('|').toStdString(), "East|West");
    EXPECT_EQ(ids, (std::vector<int> {32803, 32804}));
}

// The width command shows the visible width in the display unit; a new width shows the map that
// wide around the same centre (and can be zoomed back), the same width changes nothing, and
// widths the zoom limit or the field's range cannot show are refused with their message.
TEST_F(SmallDialogCommands, TheWidthCommandShowsTheMapAcrossTheTypedWidth)
{
    {
        auto profile = folders_.OpenProfile();
        profile->setValue("Settings/MetricUnits", 1);
    }
    StartedApp& started = Start();
    CMapView& view = OpenSample();
    const double whole = GroundWidth(view);
    ASSERT_GT(whole, 2000); // shown in kilometres
    const ExtentInUnits shown = view.GetExtentInUnits();
    ASSERT_EQ(shown.unit, LengthUnit::Kilometres);

    struct Case {
        QString typed;
        std::vector<int> messages; // none: accepted
    };
    const double minimumKm = whole * 1e-4 / 1000;
    const Case refused[] = {
        {"0", {}}, // the field's own range message (its number is the class library's)
        {QString::number(minimumKm / 2, 'f', 6), {62393}},
        {"99999999999", {}},
    };
    for (const Case& c : refused) {
        SCOPED_TRACE(c.typed.toStdString());
        messages_.Clear();
        const double before = GroundWidth(view);
        ASSERT_TRUE(RunCommandDialog<CBoundedValueDialog>(
            started.Frame(), cmd::kViewWidth, [&](CBoundedValueDialog& dialog) {
                Type(dialog, "value_1020", c.typed);
                Press(dialog, QDialogButtonBox::Ok);
                EXPECT_TRUE(dialog.isVisible());
                Press(dialog, QDialogButtonBox::Cancel);
            }));
        ASSERT_EQ(messages_.Shown().size(), 1u);
        if (!c.messages.empty())
            EXPECT_EQ(messages_.ShownIds(), c.messages);
        EXPECT_DOUBLE_EQ(GroundWidth(view), before);
        EXPECT_FALSE(view.IsBusy());
    }

    QString offered, unit;
    const int passes = view.GetPassCount();
    ASSERT_TRUE(RunCommandDialog<CBoundedValueDialog>(
        started.Frame(), cmd::kViewWidth, [&](CBoundedValueDialog& dialog) {
            offered = Child<QLineEdit>(dialog, "value_1020")->text();
            unit = Child<QLineEdit>(dialog, "name_1023")->text();
            EXPECT_TRUE(view.IsBusy());
            Type(dialog, "value_1020", "25");
            Press(dialog, QDialogButtonBox::Ok);
        }));
    EXPECT_EQ(offered, QString::number(shown.width, 'f', 1));
    EXPECT_EQ(unit, "kilometres");
    EXPECT_NEAR(GroundWidth(view), 25000, 1);
    EXPECT_FALSE(view.IsBusy());
    ASSERT_TRUE(WaitForPass(view, passes + 1));
    EXPECT_TRUE(ScaleText().startsWith("25.0 x ")) << ScaleText().toStdString();
    EXPECT_TRUE(started.Frame().Commands().QueryState(cmd::kZoomBack).IsEnabled());

    // OK on the width as shown changes nothing, not even the history.
    ASSERT_TRUE(started.Frame().Commands().Execute(cmd::kZoomBack));
    EXPECT_NEAR(GroundWidth(view), whole, whole * 1e-6);
    ASSERT_TRUE(RunCommandDialog<CBoundedValueDialog>(started.Frame(), cmd::kViewWidth,
        [&](CBoundedValueDialog& dialog) { Press(dialog, QDialogButtonBox::Ok); }));
    EXPECT_NEAR(GroundWidth(view), whole, whole * 1e-6);
    EXPECT_FALSE(started.Frame().Commands().QueryState(cmd::kZoomBack).IsEnabled());
}

// The scale command offers the current scale; any scale from the zoom limit up is shown (as the
// information bar's ratio says), one below it is refused, and OK always adds a step to go back.
TEST_F(SmallDialogCommands, TheScaleCommandShowsTheMapAtTheTypedScale)
{
    StartedApp& started = Start();
    CMapView& view = OpenSample();
    ASSERT_TRUE(viewtest::WaitFor([&] { return !RatioText().isEmpty(); }));
    const QString ratio = RatioText();
    const double whole = view.GetScale(0);
    const double minimum = view.GetScale(1) * 1e-4;

    QString offered, second;
    ASSERT_TRUE(RunCommandDialog<CMinimumValueDialog>(
        started.Frame(), cmd::kViewScale, [&](CMinimumValueDialog& dialog) {
            offered = Child<QLineEdit>(dialog, "value_1047")->text();
            second = Child<QLineEdit>(dialog, "second_1051")->text();
            Type(dialog, "value_1047", QString::number(minimum * 0.9, 'f', 1));
            Press(dialog, QDialogButtonBox::Ok);
            EXPECT_TRUE(dialog.isVisible());
            Press(dialog, QDialogButtonBox::Cancel);
        }));
    EXPECT_EQ(offered, QString::number(whole, 'f', 1));
    EXPECT_EQ(second.remove(','), QString::number(whole, 'f', 1));
    EXPECT_EQ(messages_.ShownIds(), std::vector<int> {62395});
    EXPECT_DOUBLE_EQ(view.GetScale(0), whole);

    struct Case {
        double scale;
        QString ratio; // as the information bar shows it
    };
    const Case cases[] = {{50000, "1:50000"}, {1234567, "1:1234567"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.scale);
        const int passes = view.GetPassCount();
        ASSERT_TRUE(RunCommandDialog<CMinimumValueDialog>(
            started.Frame(), cmd::kViewScale, [&](CMinimumValueDialog& dialog) {
                Type(dialog, "value_1047", QString::number(c.scale, 'f', 0));
                Press(dialog, QDialogButtonBox::Ok);
            }));
        EXPECT_NEAR(view.GetScale(0), c.scale, c.scale * 1e-4);
        ASSERT_TRUE(WaitForPass(view, passes + 1));
        EXPECT_EQ(RatioText().toStdString(), c.ratio.toStdString());
    }
    // OK on the same scale still adds a step: back goes to the scale before it.
    ASSERT_TRUE(RunCommandDialog<CMinimumValueDialog>(started.Frame(), cmd::kViewScale,
        [&](CMinimumValueDialog& dialog) { Press(dialog, QDialogButtonBox::Ok); }));
    ASSERT_TRUE(started.Frame().Commands().Execute(cmd::kZoomBack));
    EXPECT_NEAR(view.GetScale(0), 1234567, 1234567 * 1e-4);
    ASSERT_TRUE(started.Frame().Commands().Execute(cmd::kZoomBack));
    EXPECT_NEAR(view.GetScale(0), 50000, 50000 * 1e-4);
    EXPECT_NE(ratio, RatioText());
}

} // namespace
