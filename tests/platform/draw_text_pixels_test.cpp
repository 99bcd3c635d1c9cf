// Labels drawn pixel for pixel as in the stored pictures of tests/fixtures/text: many faces,
// sizes, angles, alignments and positions (whole pixels and the places between them that a
// turned text reaches), across the edges of the picture and of a clip region, in transparent
// and opaque background mode, each label in a colour of its own so that the order counts too.
#include "platform/draw/painter_context.h"
#include "platform/draw/realised_font.h"
#include "tests/platform/draw_test_support.h"

#include <QDir>
#include <QImage>
#include <QString>

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

using namespace drawtest;

namespace {

struct Face {
    const char* name;
    int weight;
    bool italic;
};

constexpr Face kFaces[]
    = {{"Arial", 400, false}, {"DejaVu Sans", 400, false}, {"Times New Roman", 400, false},
        {"Arial", 700, false}, {"Arial", 400, true}, {"DejaVu Sans", 700, false}};
constexpr int kHeights[] = {-8, -11, -14, -15, -22, 30};
const char* const kTexts[]
    = {"Label of a place", "Hauptstra\u00DFe 12, Z\u00FCrich \u2013 Gro\u00DFm\u00FCnster",
        "Wolf ffij Kyiv; \u00C6r\u00F8", "0 neighbours 7 or more", "Sint-Truiden"};
constexpr ColorRef kColours[] = {kBlack, kRed, kBlue, MakeColorRef(0, 120, 40), MakeColorRef(90, 60, 20)};
constexpr unsigned kAligns[] = {TextAlign::Left | TextAlign::Baseline, TextAlign::Center | TextAlign::Top,
    TextAlign::Right | TextAlign::Bottom, TextAlign::Center | TextAlign::Baseline};

constexpr int kWidth = 1100, kHeight = 600;

struct Label {
    Face face;
    int height;
    int width;
    int escapement;
    unsigned align;
    QPoint anchor;
    const char* text;
    ColorRef colour;
};

void Draw(CDeviceContext& dc, const Label& label)
{
    LogicalFont font;
    font.faceName = label.face.name;
    font.weight = label.face.weight;
    font.italic = label.face.italic;
    font.height = label.height;
    font.width = label.width;
    font.escapement = label.escapement;
    dc.SelectFont(font);
    dc.SetTextAlign(label.align);
    dc.SetTextColor(label.colour);
    dc.TextOut(label.anchor, label.text);
}

// Anchors spread over the picture, with runs near x = 256, 512 and 1024 and y = 256 and 512.
QPoint AnchorOf(int i)
{
    switch (i % 5) {
    case 0:
        return {1016 + i % 17, 40 + (i * 37) % 520};
    case 1:
        return {505 + i % 13, 500 + (i * 7) % 24};
    case 2:
        return {250 + (i * 3) % 11, 250 + i % 13};
    default:
        return {5 + (i * 97) % 1080, 12 + (i * 53) % 580};
    }
}

// Every face at every size, in turn with the texts, alignments and colours, at the given angles;
// every fourth label stretched or narrowed.
std::vector<Label> LabelsAt(std::initializer_list<int> escapements)
{
    std::vector<Label> labels;
    int i = 0;
    for (int escapement : escapements) {
        for (const Face& face : kFaces) {
            for (int height : kHeights) {
                const int width = i % 4 == 3 ? (i % 8 == 3 ? 12 : 4) : 0;
                labels.push_back({face, height, width, escapement, kAligns[i % 4], AnchorOf(i), kTexts[i % 5],
                    kColours[i % 5]});
                ++i;
            }
        }
    }
    return labels;
}

// One text at 40 neighbouring anchors, so its glyphs fall on every place between pixels that
// the angle gives them.
std::vector<Label> OneTextStepByStep(int escapement, int y)
{
    std::vector<Label> labels;
    for (int step = 0; step < 40; ++step)
        labels.push_back({kFaces[1], -11, 0, escapement, kAligns[0],
            QPoint(60 + 25 * step + step % 7, y + step % 3), kTexts[3], kColours[step % 5]});
    return labels;
}

struct Scene {
    std::string name;
    std::function<void(CDeviceContext&)> draw;
};

void DrawAll(CDeviceContext& dc, const std::vector<Label>& labels)
{
    for (const Label& label : labels)
        Draw(dc, label);
}

std::vector<Scene> Scenes()
{
    std::vector<Scene> scenes;
    scenes.push_back({"upright", [](CDeviceContext& dc) {
                          dc.SetBackgroundMode(BackgroundMode::Transparent);
                          DrawAll(dc, LabelsAt({0, 1, -1}));
                      }});
    scenes.push_back({"turned", [](CDeviceContext& dc) {
                          dc.SetBackgroundMode(BackgroundMode::Transparent);
                          DrawAll(dc, LabelsAt({300, 900, -450, 123, 1800, 2715, 3599}));
                      }});
    scenes.push_back({"step-by-step", [](CDeviceContext& dc) {
                          dc.SetBackgroundMode(BackgroundMode::Transparent);
                          DrawAll(dc, OneTextStepByStep(0, 40));
                          DrawAll(dc, OneTextStepByStep(300, 200));
                          DrawAll(dc, OneTextStepByStep(-123, 330));
                          DrawAll(dc, OneTextStepByStep(900, 560));
                      }});
    scenes.push_back({"edges-and-clip", [](CDeviceContext& dc) {
                          dc.SetBackgroundMode(BackgroundMode::Transparent);
                          std::vector<Label> labels = LabelsAt({0, 300, -900});
                          const QPoint edges[] = {{-30, 100}, {1080, 300}, {500, 4}, {700, 598}, {-8, -3},
                              {1090, 590}, {40, 300}, {600, 30}, {210, 150}, {390, 290}};
                          for (size_t i = 0; i < labels.size(); ++i)
                              labels[i].anchor = edges[i % std::size(edges)] + QPoint(int(i % 9), int(i % 5));
                          DrawAll(dc, std::vector<Label>(labels.begin(), labels.begin() + 40));
                          dc.SelectClipRect(GdiRect {40, 30, 700, 500});
                          dc.ExcludeClipRect(GdiRect {200, 100, 400, 300});
                          DrawAll(dc, std::vector<Label>(labels.begin() + 40, labels.end()));
                      }});
    scenes.push_back({"opaque", [](CDeviceContext& dc) {
                          dc.SetBackgroundMode(BackgroundMode::Opaque);
                          dc.SetBackgroundColor(MakeColorRef(255, 240, 120));
                          std::vector<Label> labels = LabelsAt({0, 300});
                          labels.resize(48);
                          DrawAll(dc, labels);
                      }});
    return scenes;
}

QImage DrawScene(const Scene& scene, QImage::Format format = QImage::Format_RGB32)
{
    QImage image(kWidth, kHeight, format);
    image.fill(Qt::white);
    {
        CPainterContext dc(image);
        scene.draw(dc);
    }
    return image.convertToFormat(QImage::Format_RGB32);
}

QString PicturePath(const std::string& scene)
{
    return QString::fromStdString(std::string(MAPDESK_FIXTURES) + "/text/" + scene + ".png");
}

// Empty when the pictures are equal; otherwise how many pixels differ and where the first is,
// and the picture is kept in the temporary folder to be looked at.
std::string Difference(const QImage& drawn, const std::string& scene, const std::string& what)
{
    const QImage stored = QImage(PicturePath(scene)).convertToFormat(QImage::Format_RGB32);
    if (stored.isNull())
        return "no stored picture " + PicturePath(scene).toStdString();
    if (stored.size() != drawn.size())
        return "the stored picture has another size";
    int count = 0;
    QPoint first;
    for (int y = 0; y < drawn.height(); ++y) {
        for (int x = 0; x < drawn.width(); ++x) {
            if (drawn.pixel(x, y) != stored.pixel(x, y) && count++ == 0)
                first = QPoint(x, y);
        }
    }
    if (count == 0)
        return {};
    const QString kept
        = QDir::temp().filePath(QString::fromStdString("mapdesk-text-" + scene + "-" + what + ".png"));
    drawn.save(kept);
    return std::to_string(count) + " pixels differ, the first at " + std::to_string(first.x()) + ", "
        + std::to_string(first.y()) + "; drawn: " + kept.toStdString();
}

// MAPDESK_WRITE_TEXT_PICTURES=FOLDER writes the pictures instead of comparing with them.
bool WritePictures()
{
    const QByteArray folder = qgetenv("MAPDESK_WRITE_TEXT_PICTURES");
    if (folder.isEmpty())
        return false;
    for (const Scene& scene : Scenes())
        DrawScene(scene).save(
            QDir(QString::fromUtf8(folder)).filePath(QString::fromStdString(scene.name + ".png")));
    return true;
}

TEST(TextPixels, LabelsMatchTheirStoredPictures)
{
    if (WritePictures())
        GTEST_SKIP() << "pictures written";
    for (const Scene& scene : Scenes())
        EXPECT_EQ(Difference(DrawScene(scene), scene.name, "first"), "") << scene.name;
}

TEST(TextPixels, LabelsDrawnAgainKeepTheirPixels)
{
    for (const Scene& scene : Scenes()) {
        // Over the first drawing in the same context, and in a new context on a new picture.
        QImage image(kWidth, kHeight, QImage::Format_RGB32);
        image.fill(Qt::white);
        {
            CPainterContext dc(image);
            scene.draw(dc);
            dc.SelectClipRect(std::nullopt);
            scene.draw(dc);
        }
        EXPECT_EQ(Difference(image, scene.name, "twice"), "") << scene.name;
        EXPECT_EQ(Difference(DrawScene(scene), scene.name, "again"), "") << scene.name;
    }
}

// A picture without raster operations fills the outlines through the painter: the same pixels.
TEST(TextPixels, PicturesOfOtherFormatsHaveTheSamePixels)
{
    for (const Scene& scene : Scenes())
        EXPECT_EQ(Difference(DrawScene(scene, QImage::Format_ARGB32_Premultiplied), scene.name, "argb"), "")
            << scene.name;
}

// One label on a picture of its own, through the kept pixels (RGB32: the first drawing fills
// the glyphs, the second keeps their pixels, the third takes those) or the painter (ARGB32).
QImage DrawLabel(const Label& label, QImage::Format format)
{
    QImage image(300, 200, format);
    image.fill(Qt::white);
    {
        CPainterContext dc(image);
        dc.SetBackgroundMode(BackgroundMode::Transparent);
        for (int time = 0; time < 3; ++time)
            Draw(dc, label);
    }
    return image.convertToFormat(QImage::Format_RGB32);
}

// The same glyphs again and again, each time with one thing changed, every drawing after the
// first finding pixels kept by the ones before: each has the painter's pixels.
TEST(TextPixels, KeptPixelsFollowFontSizeAngleAndPlace)
{
    const Label base {kFaces[0], -11, 0, 0, kAligns[0], QPoint(120, 100), "ababab", kBlack};
    struct Case {
        const char* what;
        Label label;
    };
    std::vector<Case> cases = {{"first", base}};
    const auto with = [&](const char* what, auto change) {
        Label label = base;
        change(label);
        cases.push_back({what, label});
    };
    with("same again", [](Label&) {});
    with("other face", [](Label& l) { l.face = kFaces[1]; });
    with("bold", [](Label& l) { l.face = kFaces[3]; });
    with("a pixel larger", [](Label& l) { l.height = -12; });
    with("stretched", [](Label& l) { l.width = 9; });
    with("turned", [](Label& l) { l.escapement = 300; });
    with("turned a tenth more", [](Label& l) { l.escapement = 301; });
    with("turned, a pixel right", [](Label& l) { l.escapement = 300, l.anchor += QPoint(1, 0); });
    with("turned, a pixel down", [](Label& l) { l.escapement = 300, l.anchor += QPoint(0, 1); });
    with("a pixel right", [](Label& l) { l.anchor += QPoint(1, 0); });
    with("centred", [](Label& l) { l.align = kAligns[1]; });
    with("across x = 128", [](Label& l) { l.anchor = QPoint(110, 100); });
    with("across y = 128", [](Label& l) { l.anchor = QPoint(120, 132); });
    with("turned across x = 128", [](Label& l) { l.escapement = 300, l.anchor = QPoint(100, 110); });
    for (const Case& c : cases) {
        const QImage kept = DrawLabel(c.label, QImage::Format_RGB32);
        const QImage painted = DrawLabel(c.label, QImage::Format_ARGB32_Premultiplied);
        EXPECT_GT(InkCount(painted), 20) << c.what;
        EXPECT_TRUE(kept == painted) << c.what;
    }
}

// Turned text at ever new places between pixels, each label drawn twice (as on a window and its
// back buffer), keeps pixels of ever new placements: they stay within the bound, and what is
// drawn after the kept pixels were let go is still right.
TEST(TextPixels, KeptGlyphPixelsStayWithinTheirBound)
{
    LogicalFont font;
    font.faceName = "DejaVu Sans";
    font.height = -28;
    font.escapement = 307;
    const auto realised = CRealisedFont::Realise(font);
    QImage window(kWidth, kHeight, QImage::Format_RGB32),
        painted(kWidth, kHeight, QImage::Format_ARGB32_Premultiplied);
    window.fill(Qt::white);
    painted.fill(Qt::white);
    QImage buffer = window.copy();
    size_t most = 0;
    bool letGo = false;
    {
        CPainterContext windowDc(window), bufferDc(buffer), paintedDc(painted);
        for (CPainterContext* dc : {&windowDc, &bufferDc, &paintedDc}) {
            dc->SetBackgroundMode(BackgroundMode::Transparent);
            dc->SelectFont(font);
        }
        for (int i = 0; i < 500; ++i) {
            const QPoint anchor(10 + (i * 37) % 1000, 20 + (i * 11) % 560);
            const std::string text = "Mp " + std::to_string(i * 7919);
            for (CPainterContext* dc : {&windowDc, &bufferDc, &paintedDc})
                dc->TextOut(anchor, text);
            const size_t runs = realised->KeptRunCount();
            ASSERT_LE(runs, CRealisedFont::kMaxKeptRuns);
            letGo = letGo || runs < most;
            most = std::max(most, runs);
        }
    }
    EXPECT_TRUE(letGo);
    EXPECT_GT(most, CRealisedFont::kMaxKeptRuns / 2);
    EXPECT_TRUE(window == painted.convertToFormat(QImage::Format_RGB32));
    EXPECT_TRUE(buffer == window);
}

} // namespace
