/*
 * Checks the page that edits a map's link definitions: their names, target addresses, modes and
 * the layer and value pairs. Tests put definitions straight into the page's list, initialise it
 * and then work through the widgets, comparing the list with what is shown. The page holds one
 * definition in its fields at a time, so the tests concentrate on the moments when the fields must
 * be written back: opening the list, moving the selection, deleting and leaving the page. The
 * layer chooser is replaced by a lambda that takes the first name offered.
 */
#include "platform/messages/message_ids.h"
#include "ui/mapprops/link_definition_page.h"

#include "mapmodel/layers/map_layer.h"
#include "tests/ui/mapprops/map_properties_fixture.h"
#include "ui/mapprops/storing_combo_box.h"

#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>

namespace {

using mappropstest::Child;

class LinkPage : public mappropstest::MapPropertiesTest {
protected:
    void SetUp() override
    {
        map_ = OpenSample();
        // The page gets a bare pointer, so map_ has to outlive its use; it is declared before
        // page_ and therefore destroyed after it.
        page_.mapData = map_.get();
        // Each list of names is recorded before the answer, so a test can follow how the offer
        // shrinks. The empty string stands for no choice and keeps front() from being called on an
        // empty vector.
        page_.chooseLayer = [this](const std::vector<std::string>& names) {
            offered_.push_back(names);
            return names.empty() ? std::string() : names.front();
        };
    }

    // The page takes ownership of the definition. Adding does not touch the widgets, so a test
    // calls this before OnInitDialog.
    void Add(
        const std::string& name, const std::string& target, int mode = 0, std::vector<CLinkPair> pairs = {})
    {
        auto d = std::make_unique<CLinkDefinition>();
        d->SetName(name);
        d->SetTargetAddress(target);
        d->SetMode(mode);
        d->SetPairs(pairs);
        page_.definitions.push_back(std::move(d));
    }

    CStoringComboBox& Combo() { return Child<CStoringComboBox>(page_, "definitionCombo"); }
    QLineEdit& Edit(const char* name) { return Child<QLineEdit>(page_, name); }
    QListWidget& Pairs() { return Child<QListWidget>(page_, "pairList"); }
    void Click(const char* name) { QTest::mouseClick(&Child<QPushButton>(page_, name), Qt::LeftButton); }
    void Type(const char* name, const QString& text)
    {
        Edit(name).clear();
        QTest::keyClicks(&Edit(name), text);
    }
    void TypeName(const QString& text)
    {
        // The old name is removed by a key press as a user would do it, so the field receives a
        // key event even when the new text is empty and no characters follow.
        Combo().lineEdit()->selectAll();
        QTest::keyClick(Combo().lineEdit(), Qt::Key_Backspace);
        QTest::keyClicks(Combo().lineEdit(), text);
    }
    bool Enabled(const char* name) { return Child<QWidget>(page_, name).isEnabled(); }
    std::vector<std::string> Names() const
    {
        std::vector<std::string> names;
        for (const auto& d : page_.definitions)
            names.push_back(d->GetName());
        return names;
    }
    // The pairs' layers: the sample map's selectable layers, in draw order.
    std::vector<std::string> SelectableLayers() const
    {
        std::vector<std::string> names;
        CLayerIterator it(*map_);
        while (CMapLayer* layer = it.Next())
            if (layer->IsSelectable())
                names.push_back(layer->GetSettings().name);
        return names;
    }

    std::unique_ptr<CMapData> map_;
    CLinkDefinitionPage page_;
    std::vector<std::vector<std::string>> offered_;
};

TEST_F(LinkPage, AMapWithoutDefinitionsOffersOnlyTheNewButton)
{
    page_.OnInitDialog();
    // With nothing to edit, every control but the one that creates a definition has to be
    // disabled.
    for (const char* name : {"definitionCombo", "deleteDefinitionButton", "targetEdit", "secondEdit",
             "modeCombo", "everyLayerEdit", "pairList", "pairValueEdit", "addPairButton", "deletePairButton"})
        EXPECT_FALSE(Enabled(name)) << name;
    EXPECT_TRUE(Enabled("newDefinitionButton"));

    Click("newDefinitionButton");
    EXPECT_EQ(Names(), std::vector<std::string> {"Link 1"});
    EXPECT_EQ(Combo().currentText(), "Link 1");
    // The proposed name is selected, so that typing replaces it at once.
    EXPECT_EQ(Combo().lineEdit()->selectedText(), "Link 1");
    EXPECT_TRUE(Enabled("targetEdit"));
    EXPECT_TRUE(Enabled("addPairButton"));
    // A new definition starts in per-layer mode: pairs can be added, and the field for all layers
    // is off.
    EXPECT_FALSE(Enabled("everyLayerEdit"));
    // The proposed number moves on past the name already in use, giving Link 2.
    Click("newDefinitionButton");
    EXPECT_EQ(Names(), (std::vector<std::string> {"Link 1", "Link 2"}));
}

TEST_F(LinkPage, TheFieldsAreStoredWhenTheListOpensOrTheSelectionMoves)
{
    Add("Facts", "https://example.org/facts");
    Add("Photos", "https://example.org/photos", 1);
    page_.OnInitDialog();
    Type("targetEdit", "https://example.org/other");
    Type("secondEdit", "zweiter");
    TypeName("Fakten");
    Combo().showPopup(); // opening the list stores and renames
    Combo().hidePopup();
    EXPECT_EQ(Names(), (std::vector<std::string> {"Fakten", "Photos"}));
    EXPECT_EQ(page_.definitions[0]->GetTargetAddress(), "https://example.org/other");
    EXPECT_EQ(page_.definitions[0]->GetSecondText(), "zweiter");

    // The arrow keys move the selection without opening the list: still stored first.
    Type("targetEdit", "https://example.org/third");
    // Set from code to get the same index change as with the arrow keys. The typed target must
    // land in definition 0 before the fields are filled from definition 1.
    Combo().setCurrentIndex(1);
    EXPECT_EQ(page_.definitions[0]->GetTargetAddress(), "https://example.org/third");
    EXPECT_EQ(Edit("targetEdit").text(), "https://example.org/photos");
    // Photos was added with mode 1, so the two groups of controls swap their state compared with a
    // mode 0 definition.
    EXPECT_TRUE(Enabled("everyLayerEdit"));
    EXPECT_FALSE(Enabled("addPairButton"));

    // The name of another definition, in any letter case, renames nothing.
    TypeName("FAKTEN");
    Combo().showPopup();
    Combo().hidePopup();
    EXPECT_EQ(Names(), (std::vector<std::string> {"Fakten", "Photos"}));
}

TEST_F(LinkPage, DeletingShowsThePreviousDefinitionAndTheLastOneEmptiesThePage)
{
    for (const char* name : {"A", "B", "C", "D", "E"})
        Add(name, std::string("https://example.org/") + name);
    page_.OnInitDialog();
    // Deleting C at index 2 moves to B at index 1. Deleting A at index 0 has no predecessor, so
    // the new first one, again B, is shown.
    Combo().setCurrentIndex(2);
    Click("deleteDefinitionButton");
    EXPECT_EQ(Names(), (std::vector<std::string> {"A", "B", "D", "E"}));
    EXPECT_EQ(Combo().currentText(), "B");
    EXPECT_EQ(Edit("targetEdit").text(), "https://example.org/B");
    Combo().setCurrentIndex(0);
    Click("deleteDefinitionButton");
    EXPECT_EQ(Combo().currentText(), "B");
    // B, D and E are left, so three clicks empty the list.
    for (int i = 0; i < 3; ++i)
        Click("deleteDefinitionButton");
    EXPECT_TRUE(page_.definitions.empty());
    EXPECT_FALSE(Enabled("targetEdit"));
    EXPECT_TRUE(Edit("targetEdit").text().isEmpty());
}

TEST_F(LinkPage, PairsAreOfferedForEverySelectableLayerOnce)
{
    const std::vector<std::string> layers = SelectableLayers();
    ASSERT_GE(layers.size(), 2u);
    Add("Facts", "https://example.org/facts");
    page_.OnInitDialog();
    // The lambda takes the first name each time, and a layer that has a pair is not offered again.
    // With three layers the offers hold three, two and one names, so the first offer is the full
    // list and the last just the final layer.
    for (std::size_t i = 0; i < layers.size(); ++i)
        Click("addPairButton");
    EXPECT_EQ(offered_.front(), layers);
    EXPECT_EQ(offered_.back(), std::vector<std::string> {layers.back()});
    EXPECT_TRUE(messages_.Shown().empty());
    // One click more than there are layers: the page says that none is left and adds no pair.
    Click("addPairButton");
    EXPECT_EQ(messages_.ShownIds(), std::vector<int> {kMsgNoLayerToPair});
    ASSERT_EQ(Pairs().count(), static_cast<int>(layers.size()));
    // The new pair is the current one, and its proposed value carries its number: with three
    // layers the field shows value3.
    EXPECT_EQ(Edit("pairValueEdit").text().toStdString(), "value" + std::to_string(layers.size()));

    Pairs().setCurrentRow(0);
    Type("pairValueEdit", "iso_code");
    // Moving to another row must store the typed value in row 0. Deleting row 1 then returns to
    // row 0, where the text shows whether it was kept.
    Pairs().setCurrentRow(1);
    Click("deletePairButton");
    EXPECT_EQ(Pairs().currentRow(), 0);
    EXPECT_EQ(Edit("pairValueEdit").text(), "iso_code");
    // Leaving the page writes the pairs back, so the definition is read only after this call.
    ASSERT_TRUE(page_.OnKillActive());
    const auto& pairs = page_.definitions[0]->GetPairs();
    ASSERT_EQ(pairs.size(), layers.size() - 1);
    EXPECT_EQ(pairs[0], (CLinkPair {layers[0], "iso_code"}));

    // The every-layer mode keeps the pairs for a return to per-layer mode.
    Child<QComboBox>(page_, "modeCombo").setCurrentIndex(1);
    EXPECT_FALSE(Enabled("pairList"));
    Child<QComboBox>(page_, "modeCombo").setCurrentIndex(0);
    EXPECT_TRUE(Enabled("pairList"));
    EXPECT_EQ(Pairs().count(), static_cast<int>(layers.size()) - 1);
}

// The definition that cannot be stored is shown, with the message, and the page stays.
TEST_F(LinkPage, ADefinitionNeedsANameAndATargetBeforeThePageIsLeft)
{
    struct Case {
        const char* what;
        std::function<void()> edit;
        int message;
        const char* shown;
    };
    // Each edit leaves one definition that cannot be stored; shown is the text expected in the
    // combo box after the refusal.
    const Case cases[] = {
        {"second without target",
            [this] {
                Combo().setCurrentIndex(1);
                Type("targetEdit", "");
                // Moving back to A must not complain: the message list is compared as a whole and
                // holds one entry, which comes from leaving the page. That step also has to bring
                // B back into view, although A was current.
                Combo().setCurrentIndex(0);
            },
            kMsgLinkDefinitionWithoutTarget, "B"},
        {"new one left empty", [this] { Click("newDefinitionButton"); }, kMsgLinkDefinitionWithoutTarget,
            "Link 1"},
        {"name emptied",
            [this] {
                TypeName("");
                Type("targetEdit", "https://example.org/x");
            },
            kMsgLinkDefinitionWithoutName, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The page object is shared by the cases, so the definitions are replaced first and the
        // widgets rebuilt from them by OnInitDialog.
        page_.definitions.clear();
        Add("A", "https://example.org/A");
        Add("B", "https://example.org/B");
        page_.OnInitDialog();
        messages_.Clear();
        c.edit();
        EXPECT_FALSE(page_.OnKillActive());
        EXPECT_EQ(messages_.ShownIds(), std::vector<int> {c.message});
        EXPECT_EQ(Combo().currentText(), c.shown);
    }
}

} // namespace
