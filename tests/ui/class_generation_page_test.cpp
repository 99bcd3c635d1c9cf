// Classes generated on the classification page from the data server's answers to its
// statements over the sample database, compared with the same classes computed in python3
// from sqlite3's rows; what a cancelled login, a refused statement and a short reply leave.
#include "tests/ui/layer_sheet_fixture.h"

#include "datasource/map_model_data_services.h"
#include "graphics/color_table.h"
#include "graphics/window_surface.h"
#include "mapmodel/area_style.h"
#include "mapmodel/classification.h"
#include "mapmodel/map_feature.h"
#include "mapmodel/records/map_header.h"
#include "tests/datasource/data_server_oracle.h"
#include "tests/ui/datasource/dialog_driver.h"
#include "ui/controls/integer_edit.h"
#include "ui/layerprops/generate_classes_dialog.h"

#include <QApplication>
#include <QComboBox>
#include <QJsonArray>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <cstdlib>
#include <map>
#include <set>
#include <sstream>

namespace {

using testsupport::LayerSheetOnServer;

// Equal counts of the column's non-null values in ascending order, as the classification page
// makes them: every per-th row and the last close a class, which starts where the previous ended.
const char* kEqualCounts = R"(
import sqlite3, sys
db, table, column, n = sys.argv[1], sys.argv[2], sys.argv[3], int(sys.argv[4])
rows = [r[0] for r in sqlite3.connect(db).execute(
    f'SELECT "{column}" FROM "{table}" WHERE "{column}" IS NOT NULL ORDER BY "{column}"')]
per = -(-len(rows) // n)
low = None
for j, v in enumerate(rows):
    if j == 0:
        low = v
    elif len(rows) - j == 1 or (j + 1) % per == 0:
        print(low, v)
        low = v
)";

class GeneratedOnThePage : public LayerSheetOnServer {
protected:
    void SetUp() override
    {
        LayerSheetOnServer::SetUp();
        SetUpLink();
    }
    // The countries on the test's server, their first classification by ranges of their areas.
    void SetUpLink()
    {
        LinkToServer(Layer(0));
        CClassification& c = *Layer(0).GetClassifications().GetAt(0);
        c.SetKind(CClassification::kValueRanges);
        c.SetValueColumnName("area_km2");
        c.SetValueColumnType(4);
    }

    // The value column typed into the classification's link dialog.
    void ChooseValueColumn(CLayerPropertySheet& sheet, const QString& column)
    {
        uitest::WhenModal([=](QWidget* dialog) {
            dialog->findChild<QLineEdit*>("valueColumn_1283")->setText(column);
            QMetaObject::invokeMethod(dialog, "accept");
        });
        sheet.Sheet().SelectPage(1);
        Field<QPushButton>(sheet, "linkButton")->click();
    }

    // The colours of the whole map drawn, with their pixel counts; kept as a picture when the
    // run asks for pictures. Pictures are asked for in the program's own request form.
    std::map<QRgb, int> DrawnColours(const std::string& name)
    {
        struct DataServices : CMapModelDataServices {
            std::string FormatClassItemLabel(const std::string&, const std::string&, int, int, bool) override
            {
                return {};
            }
        } dataServices;
        ScopedMapModelServices drawing({&app_, &host_.tempFiles, &dataServices});
        CWindowSurface surface(true);
        headless::FitWholeMap(surface, view_, *map_->GetHeader(), 1600, 800);
        headless::CountingMonitor monitor;
        map_->Draw(&surface, &monitor, true);
        surface.EndIfCurrent();
        const QImage picture = surface.FrontImage().convertToFormat(QImage::Format_RGB32);
        if (const char* folder = std::getenv("MAPDESK_TEST_PICTURES"))
            picture.save(QString::fromLocal8Bit(folder) + "/" + QString::fromStdString(name));
        std::map<QRgb, int> pixels;
        for (int y = 0; y < picture.height(); ++y)
            for (int x = 0; x < picture.width(); ++x)
                ++pixels[picture.pixel(x, y) | 0xff000000u];
        return pixels;
    }

    // Clicks Generate; the dialog, once shown, gets the method, the count and the colour
    // indexes and is confirmed.
    void Generate(CLayerPropertySheet& sheet, int method, const QString& count, int from, int to)
    {
        uitest::WhenModal([=](QWidget* dialog) {
            dialog->findChild<QComboBox*>("methodList")->setCurrentIndex(method);
            dialog->findChild<CIntegerEdit*>("countEdit")->SetText(count.toStdString());
            dialog->findChild<QComboBox*>("startColorList")->setCurrentIndex(from);
            dialog->findChild<QComboBox*>("endColorList")->setCurrentIndex(to);
            QMetaObject::invokeMethod(dialog, "accept");
        });
        sheet.Sheet().SelectPage(1);
        Field<QPushButton>(sheet, "generateButton")->click();
    }
};

TEST_F(GeneratedOnThePage, EqualCountsOfTheCountriesAreasAsSqliteCountsThem)
{
    std::istringstream expected(dataserver::RunPython(
        kEqualCounts, {dataserver::SampleDatabase().string(), "countries", "area_km2", "5"}));
    std::vector<std::pair<std::string, std::string>> bounds;
    for (std::string low, high; expected >> low >> high;)
        bounds.emplace_back(low, high);
    ASSERT_EQ(bounds.size(), 5u);

    transfers_.AnswerCredentials(std::pair<std::string, std::string> {"demo", "demo"});
    messages_.Answer({kAnswerYes});
    const int verdict
        = Confirm(Layer(0), false, [&](CLayerPropertySheet& s) { Generate(s, 1, "5", 8, 200); });
    EXPECT_EQ(messages_.ShownIds(), (std::vector<int> {61218}));
    EXPECT_EQ(verdict, 1);

    const CClassification& c = *Layer(0).GetClassifications().GetAt(0);
    ASSERT_EQ(c.GetItemCount(), 6);
    std::set<int> colours;
    for (int i = 1; i < c.GetItemCount(); ++i) {
        SCOPED_TRACE(i);
        const auto& item = dynamic_cast<const CAreaStyle&>(*c.GetItem(i));
        EXPECT_EQ(item.GetLowValue(), bounds[static_cast<std::size_t>(i - 1)].first);
        EXPECT_EQ(item.GetHighValue(), bounds[static_cast<std::size_t>(i - 1)].second);
        EXPECT_FALSE(item.GetLabel().empty());
        colours.insert(item.GetFillColor());
    }
    // The ramp from code 56 to code 248, one colour a class.
    EXPECT_EQ(dynamic_cast<const CAreaStyle&>(*c.GetItem(1)).GetFillColor(), 56);
    EXPECT_EQ(dynamic_cast<const CAreaStyle&>(*c.GetItem(5)).GetFillColor(), 248);
    EXPECT_EQ(colours.size(), 5u);

    // The generated classes reach the map file.
    const std::string file = (dir_ / "generated.cfb").string();
    map_->WriteFile(file);
    CMapData read(&view_);
    read.ReadFile(file);
    const CClassification& back = *read.GetLayers().at(0)->GetClassifications().GetAt(0);
    ASSERT_EQ(back.GetItemCount(), 6);
    for (int i = 1; i < 6; ++i)
        EXPECT_EQ(back.GetItem(i)->GetHighValue(), c.GetItem(i)->GetHighValue());
}

// Five classes by equal counts, of the column the stored picture was made for and of another
// one chosen in the link dialog: the map drawn afterwards shows each class's colour, and no
// country keeps the default colour, not even the one with the most neighbours or the largest
// area, whose value closes the top class. A picture for the other column comes from the
// server with that column's values, as sqlite3 reads them.
TEST_F(GeneratedOnThePage, TheMapIsDrawnInTheNewColours)
{
    for (const char* column : {"neighbours", "area_km2"}) {
        SCOPED_TRACE(column);
        OpenSample(std::string(column) + ".cfb");
        SetUpLink();
        Layer(0).GetClassifications().GetAt(0)->SetValueColumnName("neighbours");
        transfers_.AnswerCredentials(std::pair<std::string, std::string> {"demo", "demo"});
        messages_.Answer({kAnswerYes});
        ASSERT_EQ(Confirm(Layer(0), false,
                      [&](CLayerPropertySheet& s) {
                          ChooseValueColumn(s, column);
                          Generate(s, 1, "5", 8, 200);
                      }),
            1);
        const CClassification& after = *Layer(0).GetClassifications().GetAt(0);
        ASSERT_EQ(after.GetValueColumnName(), column);
        ASSERT_EQ(after.GetItemCount(), 6);

        std::map<QRgb, int> pixels = DrawnColours(std::string("generated_classes_") + column + ".png");
        auto pixelsOf = [&](int item) {
            const ColorEntry& e = CColorTable::Defaults().GetEntry(
                dynamic_cast<const CAreaStyle&>(*after.GetItem(item)).GetFillColor());
            return pixels[qRgb(e.red, e.green, e.blue)];
        };
        for (int i = 1; i < after.GetItemCount(); ++i)
            EXPECT_GT(pixelsOf(i), 0) << "class " << i;
        EXPECT_EQ(pixelsOf(0), 0);

        const QJsonArray rows = dataserver::SqliteRows(
            dataserver::SampleDatabase(), std::string("SELECT name, ") + column + " FROM countries")["rows"]
                                    .toArray();
        std::map<std::string, std::string> expected;
        for (const QJsonValue& row : rows)
            expected[row.toArray()[0].toString().toStdString()]
                = std::to_string(row.toArray()[1].toInteger());
        int compared = 0;
        CLayerChildIterator features(Layer(0));
        while (CMapFeature* feature = features.Next()) {
            auto found = expected.find(feature->GetKey());
            if (found == expected.end())
                continue;
            EXPECT_EQ(feature->GetValue(), found->second) << feature->GetKey();
            ++compared;
        }
        EXPECT_GT(compared, 150);
    }
}

// A picture asked for with a column the server's table does not have: the server's error is
// shown and the layer stays empty, rather than classed by the column's name as a text.
TEST_F(GeneratedOnThePage, AColumnTheServerDoesNotHaveIsReportedWhenThePictureIsFetched)
{
    for (const char* column : {"no_such_column", "name\"; --"}) {
        SCOPED_TRACE(column);
        OpenSample("unknown column.cfb");
        SetUpLink();
        Layer(0).GetClassifications().GetAt(0)->SetValueColumnName(column);
        Layer(0).DiscardPicture();
        messages_.Clear();
        DrawnColours("unknown_column.png");
        ASSERT_EQ(messages_.Shown().size(), 1u);
        EXPECT_NE(messages_.Shown()[0].caption.find("1005"), std::string::npos)
            << messages_.Shown()[0].caption;
        CLayerChildIterator features(Layer(0));
        EXPECT_EQ(features.Next(), nullptr);
    }
}

TEST_F(GeneratedOnThePage, UniqueValuesOfTheNeighbourCounts)
{
    CClassification& c = *Layer(0).GetClassifications().GetAt(0);
    c.SetKind(CClassification::kUniqueValues);
    c.SetValueColumnName("neighbours");
    const QJsonArray rows = dataserver::SqliteRows(dataserver::SampleDatabase(),
        "SELECT DISTINCT neighbours FROM countries WHERE neighbours IS NOT NULL ORDER BY neighbours")["rows"]
                                .toArray();
    transfers_.AnswerCredentials(std::pair<std::string, std::string> {"demo", "demo"});
    messages_.Answer({kAnswerYes});
    EXPECT_EQ(Confirm(Layer(0), false, [&](CLayerPropertySheet& s) { Generate(s, 0, "", 0, 10); }), 1);
    const CClassification& after = *Layer(0).GetClassifications().GetAt(0);
    ASSERT_EQ(after.GetItemCount(), rows.size() + 1);
    for (int i = 1; i < after.GetItemCount(); ++i)
        EXPECT_EQ(after.GetItem(i)->GetLowValue(), std::to_string(rows[i - 1].toArray()[0].toInteger()));
}

TEST_F(GeneratedOnThePage, WhatFailuresLeave)
{
    struct Case {
        const char* what;
        std::optional<std::pair<std::string, std::string>> credentials;
        const char* table;
        int items; // in the classification afterwards
        int verdict;
        std::vector<int> messages; // the question before the classes go, then what went wrong
    };
    const Case cases[] = {
        // The old classes were deleted before the login was asked for: a change all the same.
        {"login cancelled", std::nullopt, "countries", 1, 1, {61218}},
        {"account refused", std::pair<std::string, std::string> {"demo", "wrong"}, "countries", 1, 1,
            {61218, 62382}},
        {"no such table", std::pair<std::string, std::string> {"demo", "demo"}, "nowhere", 1, 1,
            {61218, 62408}},
        {"a name that is no identifier", std::pair<std::string, std::string> {"demo", "demo"}, "coun\ttries",
            1, 1, {61218, 61220}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        OpenSample(std::string("failure ") + std::to_string(&c - cases) + ".cfb");
        SetUpLink();
        Layer(0).GetClassifications().GetAt(0)->SetTableName(c.table);
        transfers_.AnswerCredentials(c.credentials);
        messages_.Answer({kAnswerYes});
        EXPECT_EQ(
            Confirm(Layer(0), false, [&](CLayerPropertySheet& s) { Generate(s, 1, "5", 8, 4); }), c.verdict);
        EXPECT_EQ(Layer(0).GetClassifications().GetAt(0)->GetItemCount(), c.items);
        EXPECT_EQ(messages_.ShownIds(), c.messages);
        messages_.Clear();
    }
}

TEST_F(GeneratedOnThePage, TheCountIsCheckedInTheDialog)
{
    CLayerPropertySheet sheet(Layer(0), false);
    sheet.Sheet().show();
    messages_.Answer({kAnswerYes});
    uitest::WhenModal([this](QWidget* dialog) {
        for (const char* text : {"0", "1001", "five", ""}) {
            dialog->findChild<CIntegerEdit*>("countEdit")->SetText(text);
            QMetaObject::invokeMethod(dialog, "accept");
            EXPECT_TRUE(dialog->isVisible()) << text;
        }
        EXPECT_EQ(messages_.ShownIds(), (std::vector<int> {61218, 61714, 61714, 61714, 61714}));
        QMetaObject::invokeMethod(dialog, "reject");
    });
    sheet.Sheet().SelectPage(1);
    Field<QPushButton>(sheet, "generateButton")->click();
    EXPECT_EQ(transfers_.CredentialPrompts().size(), 0u);
}

// The count is a whole-number edit from 1 to 1000 whose arrows step by one; unique values have
// no count.
TEST(GenerateClassesDialog, TheCountStepsByOneFromOneToAThousand)
{
    CGenerateClassesDialog dialog;
    dialog.show();
    auto* count = dialog.findChild<CIntegerEdit*>("countEdit");
    ASSERT_NE(count, nullptr);
    EXPECT_EQ(count->GetText(), "5");
    struct Step {
        const char* text;
        Qt::Key key;
        const char* after;
    };
    const Step steps[] = {
        {"5", Qt::Key_Up, "6"},
        {"5", Qt::Key_Down, "4"},
        {"1000", Qt::Key_Up, "1000"},
        {"1", Qt::Key_Down, "1"},
        {"0", Qt::Key_Down, "1"},
        {"2000", Qt::Key_Up, "1000"},
    };
    for (const Step& step : steps) {
        count->SetText(step.text);
        QTest::keyClick(count, step.key);
        EXPECT_EQ(count->GetText(), step.after) << step.text;
    }
    count->SetText("12");
    QMetaObject::invokeMethod(&dialog, "accept");
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(dialog.GetClassCount(), 12);

    CGenerateClassesDialog unique;
    unique.SetClassCount(-1);
    unique.show();
    EXPECT_FALSE(unique.findChild<QWidget*>("countEdit")->isEnabled());
    QMetaObject::invokeMethod(&unique, "accept");
    EXPECT_EQ(unique.GetClassCount(), -1);
    EXPECT_EQ(unique.GetMethodIndex(), -1);
}

} // namespace
