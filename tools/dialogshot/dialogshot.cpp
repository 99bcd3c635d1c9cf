// dialogshot: shows a dialog of the program on the screen, as a user sees it, and saves a
// picture of the screen area of its window once it has been drawn.
//
//     dialogshot NAME OUT.png
//
// NAME: about, font, controls, lists, or one of the small dialogs: open, options, places, name,
// organise, links, bounded, scale, layers, password; access shows the search-service page.
//
// "lists" shows the controls with the colour, hatch and line-type lists opened one below the
// other, and takes the whole screen.
#include "graphics/graphics_library.h"
#include "mapmodel/link_definition.h"
#include "ui/access/access_entry_page.h"
#include "ui/controls/area_style_preview.h"
#include "ui/controls/color_index_combo.h"
#include "ui/controls/double_edit.h"
#include "ui/controls/hatch_style_combo.h"
#include "ui/controls/integer_edit.h"
#include "ui/controls/line_preview_window.h"
#include "ui/controls/line_style_combo.h"
#include "ui/controls/symbol_preview.h"
#include "ui/dialogs/about_dialog.h"
#include "ui/dialogs/bounded_value_dialog.h"
#include "ui/dialogs/favourite_store.h"
#include "ui/dialogs/link_definition_choice_dialog.h"
#include "ui/dialogs/list_choice_dialog.h"
#include "ui/dialogs/list_organize_dialog.h"
#include "ui/dialogs/minimum_value_dialog.h"
#include "ui/dialogs/name_entry_dialog.h"
#include "ui/dialogs/options_dialog.h"
#include "ui/dialogs/remembered_text_dialog.h"
#include "ui/dialogs/text_choice_dialog.h"
#include "ui/dialogs/text_entry_dialog.h"
#include "ui/style/font_choice_dialog.h"

#include <QApplication>
#include <QDialog>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QScreen>
#include <QTimer>

#include <cstdio>
#include <cstring>
#include <map>
#include <memory>

namespace {

// Time for the window to be mapped and painted before the picture is taken.
constexpr int kSettleMilliseconds = 700;

// Every control of the settings dialogs in one window, set up as a style dialog would.
std::unique_ptr<QDialog> MakeControlsDialog()
{
    auto dialog = std::make_unique<QDialog>();
    dialog->setWindowTitle("Controls");
    // Created without a parent, like the controls and previews below; the dialog takes them over
    // when the layouts are added to its own at the end.
    auto* form = new QFormLayout;
    auto* colors = new CColorIndexCombo;
    // Each list is filled before a value is selected in it, so there is an item to select.
    colors->FillColorNumbers();
    colors->SelectValue(60);
    auto* hatches = new CHatchStyleCombo;
    hatches->FillItems();
    hatches->SelectValue(3);
    auto* lines = new CLineStyleCombo;
    lines->FillItems();
    lines->SelectValue(3);
    auto* count = new CIntegerEdit;
    // The range is set first, so the value is entered with the limits in force.
    count->SetRange(1, 64);
    count->SetValue(5);
    auto* size = new CDoubleEdit;
    size->SetDecimals(2);
    size->SetValue(12345.5);
    form->addRow("Colour:", colors);
    form->addRow("Hatch:", hatches);
    form->addRow("Line type:", lines);
    form->addRow("Classes:", count);
    form->addRow("Size:", size);

    auto* previews = new QHBoxLayout;
    auto* area = new CAreaStylePreview;
    // The three previews are set up alike: the first settings are made with the dirty flag at 0,
    // and the last one follows after it is back at 1. Put further settings between the two
    // SetDirty calls.
    area->SetDirty(0);
    area->SetInteriorStyle(2);
    area->SetHatchIndex(5);
    area->SetFillColor(60);
    area->SetEdgeWidth(3);
    area->SetDirty(1);
    area->SetEdgeColor(52);
    auto* line = new CLinePreviewWindow;
    line->SetDirty(0);
    line->SetLineWidth(3);
    line->SetDirty(1);
    line->SetLineType(3);
    auto* text = new CSymbolPreview;
    text->SetDirty(0);
    text->SetSize(0.006);
    text->SetFontFace("Liberation Serif");
    text->SetHorizontalAlignment(1);
    text->SetVerticalAlignment(2);
    text->SetShowAnchorLines(1);
    text->SetDirty(1);
    text->SetText("Quay");
    // The list type is spelled out because three different pointer types give no common type to
    // deduce.
    for (QWidget* w : std::initializer_list<QWidget*> {area, line, text}) {
        w->setMinimumSize(110, 110);
        previews->addWidget(w);
    }
    auto* layout = new QVBoxLayout(dialog.get());
    layout->addLayout(form);
    layout->addLayout(previews);
    return dialog;
}

// Three favourites, the second without a view.
class SampleFavourites : public IFavouriteStore {
public:
    int GetFavouriteCount() const override { return int(texts_.size()); }
    // The samples are fixed: a new count is ignored, and WriteFavourite reports success without
    // storing anything.
    void SetFavouriteCount(int) override { }
    bool ReadFavourite(int number, std::string& text) const override
    {
        // Numbers start at 1. For an unknown number the text is emptied and the result is false,
        // so no old text is left in the caller's string.
        auto it = texts_.find(number);
        text = it == texts_.end() ? std::string() : it->second;
        return !text.empty();
    }
    bool WriteFavourite(int, const std::string&) override { return true; }

private:
    // Each text is a name, a comma and a map path, with an optional part after '|'; the second
    // entry shows the form without it.
    std::map<int, std::string> texts_ {{1, "Harbour,/maps/city.mdmap|1,2,3"}, {2, "Home,/maps/home.mdmap"},
        {3, "Old town,/maps/city.mdmap|4,5,6"}};
};

// The search-service page in a window of its own, with a standard and a named service.
std::unique_ptr<QDialog> MakeAccessPage()
{
    // The page is made without a parent and belongs to the dialog once it is in the layout. Its
    // entries are handed over by move, so named and standard are null afterwards.
    auto dialog = std::make_unique<QDialog>();
    dialog->setWindowTitle("Search Services");
    auto* page = new CAccessEntryPage;
    auto named = std::make_unique<CAccessEntry>();
    // The named entry carries a name and two query texts, the standard one only an address, so the
    // picture shows both kinds.
    named->SetKind(CAccessEntry::kNamed);
    named->SetName("Gazetteer");
    named->SetServerAddress("https://places.example.org/search");
    named->SetFirstQueryText("name");
    named->SetSecondQueryText("country");
    page->entries.push_back(std::move(named));
    auto standard = std::make_unique<CAccessEntry>();
    standard->SetKind(CAccessEntry::kStandard);
    standard->SetServerAddress("https://data.example.org/places");
    page->entries.push_back(std::move(standard));
    auto* layout = new QVBoxLayout(dialog.get());
    layout->addWidget(page);
    return dialog;
}

// Makes the dialog for one name and fills it with sample data through its public members before it
// is shown. An unknown name gives null, which main reports.
std::unique_ptr<QDialog> MakeSmallDialog(const char* name)
{
    // Static because the organise and links dialogs are given pointers to these objects and are
    // still in use after this function returns.
    static SampleFavourites favourites;
    static CLinkDefinition streets, owners;
    streets.SetName("Streets");
    owners.SetName("Owners of the parcel");
    // A std::string, so that == below compares the characters and not the pointers.
    const std::string n = name;
    if (n == "open") {
        // This text goes in through a global, set before the dialog is constructed, and not
        // through a member of the dialog.
        g_openByNameText = "https://maps.example.org/city.mdmap";
        return std::make_unique<CRememberedTextDialog>();
    }
    if (n == "options") {
        auto d = std::make_unique<COptionsDialog>();
        d->values.homeEntry = "/maps/home.mdmap";
        d->values.unitIndex = 1;
        d->values.oneWindowPerMap = 1;
        d->values.defaultServer = "https://data.example.org/";
        d->historyEntries = {"/maps/city.mdmap"};
        return d;
    }
    if (n == "places") {
        auto d = std::make_unique<CListChoiceDialog>();
        d->names = {"Lyon", "Lyons", "Lyonnais"};
        return d;
    }
    if (n == "name") {
        auto d = std::make_unique<CNameEntryDialog>();
        d->name = "Harbour";
        return d;
    }
    if (n == "organise")
        return std::make_unique<CListOrganizeDialog>(&favourites);
    if (n == "links") {
        auto d = std::make_unique<CLinkDefinitionChoiceDialog>();
        d->definitions = {&streets, &owners};
        return d;
    }
    if (n == "bounded") {
        auto d = std::make_unique<CBoundedValueDialog>();
        d->name = "Scale";
        d->value = 25000;
        return d;
    }
    if (n == "scale") {
        auto d = std::make_unique<CMinimumValueDialog>();
        d->value = 25000;
        d->secondValue = 1234567;
        return d;
    }
    if (n == "layers") {
        auto d = std::make_unique<CTextChoiceDialog>();
        d->texts = {"Countries", "Rivers", "Cities"};
        return d;
    }
    // Given no sample text, so the picture shows the dialog as it is constructed.
    if (n == "password")
        return std::make_unique<CTextEntryDialog>();
    if (n == "access")
        return MakeAccessPage();
    return nullptr;
}

// Handles the larger dialogs itself and passes other names on to MakeSmallDialog, whose null
// result for an unknown name comes back unchanged.
std::unique_ptr<QDialog> MakeDialog(const char* name)
{
    if (std::strcmp(name, "about") == 0)
        return std::make_unique<CAboutDialog>(MAPDESK_VERSION);
    if (std::strcmp(name, "font") == 0) {
        auto font = std::make_unique<CFontChoiceDialog>();
        font->fontFace = "Liberation Serif";
        font->fontWeight = 700;
        font->italic = 1;
        return font;
    }
    // Both names give the same window; for "lists" main opens the drop-down lists later, once the
    // window is shown.
    if (std::strcmp(name, "controls") == 0 || std::strcmp(name, "lists") == 0)
        return MakeControlsDialog();
    return MakeSmallDialog(name);
}

} // namespace

int main(int argc, char** argv)
{
    // Constructed before the arguments are counted, because QApplication takes Qt's own options
    // such as -platform out of argc and argv.
    QApplication app(argc, argv);
    if (argc != 3) {
        std::fprintf(stderr, "usage: dialogshot NAME OUT.png\n");
        return 2;
    }
    // Must run before the first dialog is made; its counterpart at the end comes after the dialog
    // is gone.
    if (!StartGraphicsLibrary()) {
        std::fprintf(stderr, "dialogshot: the graphics library cannot be started\n");
        return 1;
    }
    std::unique_ptr<QDialog> dialog = MakeDialog(argv[1]);
    if (!dialog) {
        std::fprintf(stderr, "dialogshot: no dialog %s\n", argv[1]);
        return 2;
    }
    const QString out = QString::fromLocal8Bit(argv[2]);
    // Stays 1 until a picture is saved, so a window closed too early ends the program with a
    // failure.
    int result = 1;
    const bool lists = std::strcmp(argv[1], "lists") == 0;
    // show returns at once, unlike exec, so the timers below can be set before the event loop
    // starts.
    dialog->show();
    if (lists) {
        // Opened at 350 ms, when the window should be in place, which leaves the lists another 350
        // ms to be painted before the picture.
        QTimer::singleShot(kSettleMilliseconds / 2, [&] {
            for (auto* combo : dialog->findChildren<COwnerDrawCombo*>())
                if (qobject_cast<CColorIndexCombo*>(combo))
                    combo->showPopup();
        });
    }
    // The lambdas capture locals by reference; this works because app.exec runs inside main while
    // they are alive.
    QTimer::singleShot(kSettleMilliseconds, [&] {
        // Opened lists are windows of their own and can reach beyond the dialog, so the whole
        // screen is taken for them. frameGeometry includes the title bar and borders, which
        // geometry would leave out.
        const QRect frame = lists ? dialog->screen()->geometry() : dialog->frameGeometry();
        // Window 0 means the screen itself, so the picture has the window frame and whatever lies
        // over the dialog, which rendering the widget would not give.
        const QPixmap shot
            = dialog->screen()->grabWindow(0, frame.x(), frame.y(), frame.width(), frame.height());
        result = shot.save(out, "PNG") ? 0 : 1;
        if (result != 0)
            std::fprintf(stderr, "dialogshot: %s cannot be written\n", argv[2]);
        // Ends app.exec below, whether or not the file could be written.
        app.quit();
    });
    app.exec();
    // Destroyed here by hand; left to the end of main, the dialog would outlive the graphics
    // library.
    dialog.reset();
    StopGraphicsLibrary();
    return result;
}
