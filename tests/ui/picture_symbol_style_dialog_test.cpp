// The picture-symbol style dialog and the naming of imported pictures, driven through their
// widgets: the layer's pictures and the stored one, colour codes, own or chosen colours, the
// size, pictures imported from symbol library files, enhanced and Windows metafiles (ours and
// other programs') and from the clipboard as our own copy fills it, the layer's library with an
// imported picture written and read back, refused files and names, and an edit through the map
// model's item.
#include "ui/itemstyle/picture_symbol_style_dialog.h"
#include "ui/itemstyle/symbol_name_dialog.h"

#include "graphics/color_table.h"
#include "graphics/symbol_definition.h"
#include "graphics/symbol_instance.h"
#include "mapmodel/classification.h"
#include "mapmodel/labelled_symbol_instance.h"
#include "mapmodel/layers/layer_symbol_library.h"
#include "mapmodel/layers/map_layer.h"
#include "mapmodel/picture_symbol_style.h"
#include "platform/messages/resource_text.h"
#include "platform/messages/scripted_message_sink.h"
#include "platform/storage/memory_storage.h"
#include "tests/graphics/cgm_test_bytes.h"
#include "tests/main/dialog_widgets.h"
#include "tests/main/test_support.h"
#include "tests/ui/datasource/dialog_driver.h"
#include "ui/controls/color_index_combo.h"
#include "ui/controls/picture_symbol_preview.h"
#include "ui/itemstyle/style_dialogs.h"
#include "ui/itemstyle/style_edit.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QMimeData>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

using namespace cgmtest;

namespace {

// The search is by name and type: a widget of that name but of another class also gives null, and
// the failure then names it.
template <class W> W* Child(QWidget& dialog, const char* name)
{
    W* w = dialog.findChild<W*>(name);
    EXPECT_NE(w, nullptr) << name;
    return w;
}

std::filesystem::path Metafile(const std::string& name)
{
    return std::filesystem::path(MAPDESK_FIXTURES) / "metafile" / name;
}

// A symbol library file as our writer makes one: the signature, then two pictures.
Bytes LibraryFile(bool cut = false)
{
    // Element takes the class and number of a binary CGM element. 0/1 and 0/2 begin and end the
    // file, 0/3 to 0/5 enclose each picture, and the description 1/2 carries the signature. "Dot"
    // holds a rectangle (4/11), "Line" a polyline (4/1).
    Bytes file = Join({Element(0, 1, Str("lib")), Element(1, 1, I16(1)),
        Element(1, 2, Str("MapDesk symbol library 1")), Element(1, 5, Join({I16(0), I16(9), I16(23)})),
        Element(1, 8, I16(16)), Element(0, 3, Str("Dot")), Element(0, 4),
        Element(4, 11, Points16({0, 0, 32767, 16383})), Element(0, 5), Element(0, 3, Str("Line")),
        Element(0, 4), Element(4, 1, Points16({0, 0, 100, 100})), Element(0, 5), Element(0, 2)});
    // The last 12 bytes are the ends of the file and of the picture, two bytes each, and the eight
    // bytes of the line's two points. "Dot" stays whole, so the reader meets the damage only after
    // a good picture.
    if (cut)
        file.resize(file.size() - 12); // inside the second picture
    return file;
}

// A layer whose library holds two pictures. A new library already contains "Square", so "Tower"
// becomes item 1 and a count of 2 means that nothing was added. A stored name joins the source
// file and the picture's own name with a tab.
struct Layer {
    Layer()
    {
        layer.SetSymbolLibrary(std::make_unique<CLayerSymbolLibrary>());
        library().Add(new CSymbolDefinition("city.cgm\tTower", &library()));
    }
    CLayerSymbolLibrary& library() { return *layer.GetSymbolLibrary(); }
    CMapLayer layer;
};

PictureSymbolStyleDialogFields Fields(Layer& layer, const std::string& picture = "Square")
{
    // The four colours differ, so a mix-up between line, fill, edge and text shows in the results.
    // The fields hold only a pointer to the layer, which must outlive the dialog.
    PictureSymbolStyleDialogFields f;
    f.lineColor = 60;
    f.fillColor = 61;
    f.edgeColor = 62;
    f.textColor = 63;
    f.applyColors = true;
    f.pictureName = picture;
    f.layer = &layer.layer;
    f.size = 0.005f;
    // The class goes from the low value 1 to the high value 5 and is labelled "small"; a test
    // below types a low value of 9 to break that order.
    f.values = {"1", "5", "small", 1, 4, false};
    return f;
}

// Answers the next name dialog: the entry (or -1 to keep the offered one), the name, OK.
void AnswerNameDialog(int entry, const QString& name)
{
    // Must be called before the action that opens the name dialog, because that action blocks
    // until the dialog is closed. The timer then fires inside the dialog's own event loop.
    QTimer::singleShot(0, [entry, name] {
        auto* names = qobject_cast<CSymbolNameDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(names, nullptr);
        auto* list = names->findChild<QComboBox*>("nameList");
        // The entry is chosen before the name is typed, since choosing an entry of an editable
        // list overwrites its text.
        if (entry >= 0)
            list->setCurrentIndex(entry);
        if (!name.isEmpty())
            list->setEditText(name);
        // A refused name leaves the dialog open, and the caller would wait for ever. Rejecting it
        // then lets the test go on and fail.
        names->accept();
        if (names->isVisible())
            names->reject();
    });
}

TEST(PictureSymbolStyleDialog, ShowsTheLayersPicturesAndTheStoredOne)
{
    Layer layer;
    CPictureSymbolStyleDialog dialog(Fields(layer, "city.cgm\tTower"), true);
    dialog.show();
    auto* pictures = Child<QComboBox>(dialog, "pictureList");
    ASSERT_EQ(pictures->count(), 2);
    EXPECT_EQ(pictures->itemText(1), "city.cgm - Tower");
    EXPECT_EQ(pictures->currentIndex(), 1);
    auto* preview = Child<CPictureSymbolPreview>(dialog, "preview");
    ASSERT_NE(preview->GetSample(), nullptr);
    EXPECT_EQ(preview->GetSample()->GetSymbol()->GetName(), "city.cgm\tTower");
    // The preview's flag is the reverse of applyColors: with chosen colours applied, the picture's
    // own attributes are off.
    EXPECT_EQ(preview->GetOverrides()->GetUseOwnAttributes(), 0);
    dialog.accept();
    ASSERT_EQ(dialog.result(), QDialog::Accepted);
    // The result carries the stored name with its tab, not the text with " - " that the list
    // shows.
    EXPECT_EQ(dialog.Fields().pictureName, "city.cgm\tTower");
    EXPECT_EQ(dialog.Fields().values.label, "small");
}

TEST(PictureSymbolStyleDialog, AnUnknownPictureKeepsItsNameAndColoursOutsideThePaletteBecomeTheFirst)
{
    Layer layer;
    PictureSymbolStyleDialogFields f = Fields(layer, "gone");
    // 48 is the lowest palette colour and stays. 3 and 400 lie outside 48 to 303 and both become
    // 48, although the colour list by itself would take a code below 48 as if 48 were added, here
    // 51.
    f.lineColor = 48;
    f.fillColor = 3;
    f.edgeColor = 400;
    f.applyColors = false;
    CPictureSymbolStyleDialog dialog(f, false);
    dialog.show();
    // No entry is selected and no sample drawn for an unknown picture, but OK still returns its
    // name, so opening and closing the dialog does not lose the reference.
    EXPECT_EQ(Child<QComboBox>(dialog, "pictureList")->currentIndex(), -1);
    EXPECT_EQ(Child<CPictureSymbolPreview>(dialog, "preview")->GetSample(), nullptr);
    // With recolouring off the colour lists and their labels are disabled. Their colours are
    // returned on OK all the same.
    for (const char* name : {"lineColorList", "fillColorList", "edgeColorList", "textColorList",
             "lineColorLabel", "textColorLabel"})
        EXPECT_FALSE(Child<QWidget>(dialog, name)->isEnabled()) << name;
    EXPECT_EQ(Child<QLabel>(dialog, "unitCaption")->text(), "in");
    dialog.accept();
    ASSERT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(dialog.Fields().pictureName, "gone");
    EXPECT_EQ(dialog.Fields().lineColor, 48);
    EXPECT_EQ(dialog.Fields().fillColor, 48);
    EXPECT_EQ(dialog.Fields().edgeColor, 48);
    EXPECT_EQ(dialog.Fields().textColor, 63);
    // 0.005 is about 0.19685 inch and is shown as 0.197, which reads back as 0.0050038. The
    // tolerance is half of the last decimal shown, converted from inches.
    EXPECT_NEAR(dialog.Fields().size, 0.005, 0.0254 * 0.0005); // shown with three decimals of an inch
}

TEST(PictureSymbolStyleDialog, OwnColoursOrTheChosenOnesInThePreview)
{
    Layer layer;
    PictureSymbolStyleDialogFields f = Fields(layer);
    f.applyColors = false;
    CPictureSymbolStyleDialog dialog(f, true);
    dialog.show();
    auto* preview = Child<CPictureSymbolPreview>(dialog, "preview");
    EXPECT_EQ(preview->GetOverrides()->GetUseOwnAttributes(), 1);
    Child<QCheckBox>(dialog, "recolorCheck")->click();
    EXPECT_EQ(preview->GetOverrides()->GetUseOwnAttributes(), 0);
    EXPECT_TRUE(Child<QWidget>(dialog, "fillColorList")->isEnabled());
    auto* fills = Child<CColorIndexCombo>(dialog, "fillColorList");
    // setCurrentIndex does not send activated(), which Qt keeps for a choice by the user, so the
    // test sends it itself. Item 30 stands for colour 30 + 48 = 78.
    fills->setCurrentIndex(30);
    Q_EMIT fills->activated(30);
    EXPECT_EQ(preview->GetOverrides()->GetFillOverride().GetColorIndex(), 78);
    dialog.accept();
    EXPECT_TRUE(dialog.Fields().applyColors);
    EXPECT_EQ(dialog.Fields().fillColor, 78);
}

// What the preview shows once Qt has painted it.
QImage Painted(CPictureSymbolPreview& preview)
{
    return preview.grab().toImage().convertToFormat(QImage::Format_RGB32);
}

// Pixels of the default colour table's entry.
int CountPixels(const QImage& image, int colorIndex)
{
    // Only exact matches count, so pixels blended at an edge are left out. The mask drops the
    // alpha byte.
    const ColorEntry& c = CColorTable::Defaults().GetEntry(colorIndex);
    int n = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            n += (image.pixel(x, y) & 0xFFFFFF) == (qRgb(c.red, c.green, c.blue) & 0xFFFFFF);
    return n;
}

// The default square of a layer's library is filled and edged in colour 51; chosen colours
// replace those on the screen at the click of the check box, and its own colours come back.
TEST(PictureSymbolStyleDialog, TheRecolourCheckShowsTheChosenColoursAtOnce)
{
    Layer layer;
    PictureSymbolStyleDialogFields f = Fields(layer);
    f.applyColors = false;
    CPictureSymbolStyleDialog dialog(f, true);
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    auto* preview = Child<CPictureSymbolPreview>(dialog, "preview");
    auto* check = Child<QCheckBox>(dialog, "recolorCheck");
    // The picture's own colour has to be visible before the first click, or its absence afterwards
    // would prove nothing.
    EXPECT_GT(CountPixels(Painted(*preview), 51), 0);
    struct Step {
        bool recolour;
        std::vector<int> shown, absent;
    };
    // Each step is one click on the same check box, so their order matters. 61 and 62 are the
    // chosen fill and edge colours; the line and text colours 60 and 63 are not looked for, as the
    // square is only filled and edged.
    const Step steps[] = {{true, {61, 62}, {51}}, {false, {51}, {61, 62}}, {true, {61, 62}, {51}}};
    for (const Step& step : steps) {
        testsupport::Tick(check);
        ASSERT_EQ(check->isChecked(), step.recolour);
        // Both the picture the preview supplies and the widget as painted are examined. A preview
        // that changed its picture but kept painting the old one would fail on the second.
        for (const QImage& picture : {preview->Picture(), Painted(*preview)}) {
            for (int color : step.shown)
                EXPECT_GT(CountPixels(picture, color), 0) << color << " recolour " << step.recolour;
            for (int color : step.absent)
                EXPECT_EQ(CountPixels(picture, color), 0) << color << " recolour " << step.recolour;
        }
    }
}

// The check box reads the dialog's fields as OK does and says what is wrong with them; the
// colour lists follow it all the same.
TEST(PictureSymbolStyleDialog, TheRecolourCheckChecksTheFields)
{
    struct Case {
        const char* field;
        const char* typed;
        std::vector<int> messages;
    };
    // Uses the decimal separator of the default locale, as the size edit would expect it. The
    // string has to outlive the table, which keeps only a pointer to its characters.
    const std::string half = QLocale().toString(0.5).toStdString(); // as the user types it
    // 50 is a number outside the size's range and "abc" is none; both give the number edit's
    // message. The last case is valid and must show no message at all.
    const Case cases[] = {
        {"sizeEdit", "50", {61715}},
        {"sizeEdit", "abc", {61715}},
        {"lowEdit", "9", {62533}}, // above the high value 5
        {"sizeEdit", half.c_str(), {}},
    };
    CScriptedMessageSink messages;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.field) + " " + c.typed);
        messages.Clear();
        Layer layer;
        PictureSymbolStyleDialogFields f = Fields(layer);
        f.applyColors = false;
        CPictureSymbolStyleDialog dialog(f, true);
        dialog.show();
        auto* field = Child<QWidget>(dialog, c.field);
        // A field is either a line edit itself or a control that contains one, so both forms are
        // tried.
        QLineEdit* text = qobject_cast<QLineEdit*>(field);
        if (!text)
            text = field->findChild<QLineEdit*>();
        ASSERT_NE(text, nullptr);
        text->selectAll();
        QTest::keyClicks(text, c.typed);
        testsupport::Tick(Child<QCheckBox>(dialog, "recolorCheck"));
        EXPECT_EQ(messages.ShownIds(), c.messages);
        // These checks hold for the refused fields too: a message about a field neither undoes the
        // click nor closes the dialog.
        EXPECT_TRUE(Child<QWidget>(dialog, "fillColorList")->isEnabled());
        EXPECT_EQ(Child<CPictureSymbolPreview>(dialog, "preview")->GetOverrides()->GetUseOwnAttributes(), 0);
        EXPECT_TRUE(dialog.isVisible());
    }
}

// The file dialog of Load offers its initial file name.
TEST(PictureSymbolStyleDialog, LoadOffersTheInitialFileName)
{
    const std::string initial = LoadResourceString(62024);
    // Without this an empty resource text and an empty file name would count as a match.
    ASSERT_FALSE(initial.empty());
    Layer layer;
    CPictureSymbolStyleDialog dialog(Fields(layer), true);
    dialog.show();
    // This start value keeps apart a file dialog that never opened and one that offered an empty
    // name.
    QString offered = "(no file dialog)";
    // Set up before the click, which returns only when the file dialog is closed. The rejection is
    // queued so that the callback can finish before the dialog goes away.
    uitest::WhenModal(
        [&offered](QWidget* files) {
            if (auto* name = files->findChild<QLineEdit*>("fileNameEdit"))
                offered = name->text();
            QMetaObject::invokeMethod(files, "reject", Qt::QueuedConnection);
        },
        &dialog);
    Child<QPushButton>(dialog, "loadButton")->click();
    EXPECT_EQ(offered.toStdString(), initial);
    EXPECT_EQ(layer.library().GetCount(), 2);
}

TEST(PictureSymbolStyleDialog, PicturesAreImportedFromFilesUnderTheirFileNames)
{
    testsupport::ScratchDir dir;
    testsupport::WriteBytes(dir / "symbols.cgm", LibraryFile());
    std::filesystem::copy_file(Metafile("libemf_gdi_shapes.emf"), dir / "shapes.pic");
    struct Case {
        std::filesystem::path file;
        int entry;
        const char* typed;
        std::string stored;
    };
    // The typed name replaces the picture's own: entry 0 is "Dot" but is stored as "Round". With
    // entry -1 and no text the offered name stays, which for the metafiles is "Picture". The part
    // before the tab is always the file's name without its folder.
    const Case cases[] = {
        {dir / "symbols.cgm", 1, "", "symbols.cgm\tLine"},
        {dir / "symbols.cgm", 0, "Round", "symbols.cgm\tRound"},
        {Metafile("inkscape_shapes.wmf"), -1, "Shapes", "inkscape_shapes.wmf\tShapes"},
        {Metafile("libreoffice_shapes.wmf"), -1, "", "libreoffice_shapes.wmf\tPicture"},
        {Metafile("libreoffice_shapes.emf"), -1, "", "libreoffice_shapes.emf\tPicture"},
        {dir / "shapes.pic", -1, "", "shapes.pic\tPicture"}, // no known extension: an enhanced metafile
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored);
        Layer layer;
        CPictureSymbolStyleDialog dialog(Fields(layer), true);
        dialog.show();
        // The answer is scheduled first, because ImportPictureFile waits for the name dialog.
        AnswerNameDialog(c.entry, c.typed);
        ASSERT_TRUE(dialog.ImportPictureFile(c.file.string()));
        CSymbolDefinition* added = layer.library().Find(c.stored);
        ASSERT_NE(added, nullptr);
        EXPECT_GT(added->Children().GetCount(), 0u);
        EXPECT_EQ(layer.library().GetCount(), 3);
        auto* pictures = Child<QComboBox>(dialog, "pictureList");
        // The new picture is added behind the two existing ones and selected at once, so OK
        // without a further choice stores it.
        EXPECT_EQ(pictures->currentIndex(), 2);
        EXPECT_EQ(Child<CPictureSymbolPreview>(dialog, "preview")->GetSample()->GetSymbol(), added);
        dialog.accept();
        EXPECT_EQ(dialog.Fields().pictureName, c.stored);

        // The layer's library as the map file keeps it, read back.
        MemoryCompoundFile file;
        auto root = file.Create();
        auto storage = root->CreateStorage("Symbols");
        ASSERT_EQ(layer.library().SaveToStorage(*storage.value), 0);
        // The inner storage is closed before the root, and the file is then opened anew, so the
        // library is read from what was written and not from objects still open.
        ASSERT_TRUE(storage.value->Close());
        ASSERT_TRUE(root->Close());
        // The start value differs from the expected 0, so the constructor has to report its
        // result.
        int result = -1;
        CLayerSymbolLibrary read(*file.Open()->OpenStorage("Symbols").value, &result);
        EXPECT_EQ(result, 0);
        EXPECT_EQ(read.GetCount(), 3);
        const CSymbolDefinition* kept = read.Find(c.stored);
        ASSERT_NE(kept, nullptr);
        FloatRect box {}, readBox {};
        added->GetBoundingBox(box);
        kept->GetBoundingBox(readBox);
        EXPECT_NEAR(readBox.x0, box.x0, 1e-3);
        EXPECT_NEAR(readBox.y1, box.y1, 1e-3);
    }
}

TEST(PictureSymbolStyleDialog, FilesThatHoldNoPictureAreRefusedAndNothingIsAdded)
{
    testsupport::ScratchDir dir;
    testsupport::WriteBytes(dir / "cut.cgm", LibraryFile(true));
    Bytes emf = testsupport::ReadBytes(Metafile("inkscape_shapes.emf"));
    // Half of the file keeps the start that marks it as an enhanced metafile but lacks its last
    // records. It therefore counts as damaged, while the plain text is not recognised at all.
    emf.resize(emf.size() / 2);
    testsupport::WriteBytes(dir / "half.emf", emf);
    testsupport::WriteBytes(dir / "text.emf", Bytes {'n', 'o', ' ', 'p', 'i', 'c', 't', 'u', 'r', 'e'});
    std::filesystem::copy_file(Metafile("inkscape_shapes.wmf"), dir / "windows.pic");
    struct Case {
        std::filesystem::path file;
        int message;
    };
    // 62029 stands for a file of another kind than expected. 62028 stands for one that gives no
    // picture for other reasons: it is cut, missing or holds nothing that can be imported. An
    // unknown extension is read as an enhanced metafile, so the Windows metafile renamed to .pic
    // gets 62029.
    const Case cases[] = {
        {dir / "cut.cgm", 62028},
        {std::filesystem::path(MAPDESK_FIXTURES) / "cgm" / "gnuplot_lines.cgm", 62029}, // not a library
        {dir / "half.emf", 62028}, // damaged
        {dir / "text.emf", 62029},
        {dir / "windows.pic", 62029}, // only a known extension makes a Windows metafile
        {dir / "none.wmf", 62028},
        {Metafile("inkscape_shapes.emf"), 62028}, // only paths, which the import leaves out
    };
    CScriptedMessageSink messages;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file.filename().string());
        messages.Clear();
        Layer layer;
        CPictureSymbolStyleDialog dialog(Fields(layer), true);
        dialog.show();
        // No answer is scheduled for the name dialog, so the refusal has to come before it would
        // open; otherwise the test would wait there.
        EXPECT_FALSE(dialog.ImportPictureFile(c.file.string()));
        EXPECT_EQ(messages.ShownIds(), std::vector<int> {c.message});
        EXPECT_EQ(layer.library().GetCount(), 2);
        EXPECT_EQ(Child<QComboBox>(dialog, "pictureList")->count(), 2);
    }
}

TEST(SymbolNameDialog, RefusesEmptyTooLongAndTakenNames)
{
    Layer layer;
    CSymbolLibrary imported;
    imported.Add(new CSymbolDefinition("Picture", &imported));
    imported.Add(new CSymbolDefinition("Other", &imported));
    CScriptedMessageSink messages;
    struct Case {
        std::string name;
        int message;
    };
    // Names are compared together with the source file and without regard to case, so "TOWER" from
    // city.cgm clashes with the stored "Tower".
    const Case cases[] = {
        {"", 62397},
        {"TOWER", 62090}, // the layer holds city.cgm TAB Tower
        {std::string(32767, 'x'), 62032},
    };
    for (const Case& c : cases) {
        messages.Clear();
        CSymbolNameDialog names(imported, layer.library(), "city.cgm");
        names.show();
        names.findChild<QComboBox*>("nameList")->setEditText(QString::fromStdString(c.name));
        names.accept();
        EXPECT_NE(names.result(), QDialog::Accepted) << c.message;
        EXPECT_EQ(messages.ShownIds(), std::vector<int> {c.message});
        // A refused name must not have been written to the picture already.
        EXPECT_EQ(imported.Find("Picture")->GetName(), "Picture");
    }
    CSymbolNameDialog names(imported, layer.library(), "city.cgm");
    names.show();
    auto* list = names.findChild<QComboBox*>("nameList");
    EXPECT_EQ(list->count(), 2);
    EXPECT_EQ(list->currentText(), "Picture");
    // Selects "Other" before typing, so the new name goes to that picture and "Picture" keeps its
    // own.
    list->setCurrentIndex(1);
    list->setEditText("Church");
    names.accept();
    ASSERT_EQ(names.result(), QDialog::Accepted);
    EXPECT_EQ(names.ChosenPicture()->GetName(), "Church");
    EXPECT_EQ(imported.Find("Picture")->GetName(), "Picture");
    EXPECT_GT(names.SampleScale(), 0.0f);
}

void FillClipboardAsOurCopy(bool withMetafile)
{
    auto data = std::make_unique<QMimeData>();
    if (withMetafile) {
        const Bytes wmf = testsupport::ReadBytes(Metafile("libreoffice_shapes.wmf"));
        // QByteArray copies the bytes, so the vector may end with this block.
        data->setData(
            "image/x-wmf", QByteArray(reinterpret_cast<const char*>(wmf.data()), qsizetype(wmf.size())));
    }
    data->setData("image/svg+xml", "<svg xmlns=\"http://www.w3.org/2000/svg\"/>");
    data->setData("image/png", QByteArray("\x89PNG", 4));
    // The clipboard takes ownership of the data, hence the release().
    QGuiApplication::clipboard()->setMimeData(data.release());
}

TEST(PictureSymbolStyleDialog, PicturesArePastedFromTheClipboardWithFreeNames)
{
    Layer layer;
    // Filled before the dialog is made, so the first check shows the button's state on opening.
    // The later changes show that the button follows the clipboard while the dialog is open.
    FillClipboardAsOurCopy(false);
    CScriptedMessageSink messages;
    CPictureSymbolStyleDialog dialog(Fields(layer), true);
    dialog.show();
    auto* paste = Child<QPushButton>(dialog, "pasteButton");
    EXPECT_FALSE(paste->isEnabled()) << "SVG and PNG alone are no metafile";
    FillClipboardAsOurCopy(true);
    EXPECT_TRUE(paste->isEnabled());
    AnswerNameDialog(-1, "");
    paste->click();
    // Again the offered name is kept. As "Picture" from the clipboard is now taken, the dialog has
    // to offer "Picture 1" by itself; no message about a taken name may appear.
    AnswerNameDialog(-1, "");
    paste->click();
    EXPECT_TRUE(messages.ShownIds().empty());
    EXPECT_NE(layer.library().Find("Clipboard\tPicture"), nullptr);
    ASSERT_NE(layer.library().Find("Clipboard\tPicture 1"), nullptr);
    EXPECT_GT(layer.library().Find("Clipboard\tPicture 1")->Children().GetCount(), 0u);
    EXPECT_EQ(Child<QComboBox>(dialog, "pictureList")->currentText(), "Clipboard - Picture 1");

    QGuiApplication::clipboard()->setText("no picture");
    EXPECT_FALSE(paste->isEnabled());
    // The button is off; a paste that finds nothing all the same says so.
    paste->setEnabled(true);
    paste->click();
    EXPECT_EQ(messages.ShownIds(), std::vector<int> {62031});
    // Square, Tower and the two pasted pictures; the failed paste added nothing.
    EXPECT_EQ(layer.library().GetCount(), 4);
}

TEST(PictureSymbolStyleDialog, APictureClassIsEditedThroughItsDialog)
{
    CStyleDialogs dialogs;
    Layer layer;
    CPictureSymbolStyle item;
    item.SetPictureName("Square");
    // Schedules the answer to the style dialog and therefore has to run before EditClassItem,
    // which returns only after the dialog is closed. The picture number is captured by value
    // because the timer fires after this call has ended.
    auto press = [](int picture) {
        QTimer::singleShot(0, [picture] {
            auto* dialog = qobject_cast<CPictureSymbolStyleDialog*>(QApplication::activeModalWidget());
            ASSERT_NE(dialog, nullptr);
            auto* list = dialog->findChild<QComboBox*>("pictureList");
            if (picture >= 0)
                list->setCurrentIndex(picture);
            dialog->accept();
        });
    };
    int changed = -1;
    press(1);
    EXPECT_EQ(EditClassItem(dialogs, item, nullptr, &layer.layer, changed), 1);
    EXPECT_EQ(changed, 1);
    EXPECT_EQ(item.GetPictureName(), "city.cgm\tTower");
    // Pressing OK without a change still returns 1 for an accepted dialog, but "changed" becomes
    // 0. A caller must look at both to know whether the item differs.
    press(-1);
    EXPECT_EQ(EditClassItem(dialogs, item, nullptr, &layer.layer, changed), 1);
    EXPECT_EQ(changed, 0);
}

} // namespace
