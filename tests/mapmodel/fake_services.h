// Fakes of the services the map model asks of the application and the data-source code, for
// tests and fuzz targets. Header-only so that a fuzz target can use it.
#pragma once

#include "mapmodel/layers/feature_layer.h"
#include "mapmodel/services/map_services.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace fakes {

// A main frame that records what it is asked and expands files with a function the test gives.
class FakeMainFrame : public IMainFrame {
public:
    void SetInfoText0(const std::string& text) override { infoTexts.push_back(text); }
    void SetProgress(int value, const std::string& text) override { progress.push_back({value, text}); }
    int IsCancelRequested() override { return cancel ? 1 : 0; }
    // Answers with the location itself as the local file and marks it as not temporary, so the
    // code under test works directly on the file the test named. The outputs are set and the call
    // is recorded whatever fetchResult holds.
    int FetchToLocalFile(const std::string& location, std::string& localFile, bool& temporary,
        std::span<const std::uint8_t> body, int transferMode) override
    {
        // The span only borrows the caller's bytes, so they are copied; building the string from
        // the whole range keeps zero bytes as well.
        fetches.push_back({location, std::string(body.begin(), body.end()), transferMode});
        localFile = location;
        temporary = false;
        return fetchResult;
    }
    int DecompressFile(const std::string& source, const std::string& target, bool) override
    {
        decompressCalls.push_back(source);
        // With no function set the answer is -1, but the source is already in decompressCalls, so
        // a test can still see the attempt.
        return decompress ? decompress(source, target) : -1;
    }
    int CompressFile(const std::string& source, const std::string& target, bool) override
    {
        return compress ? compress(source, target) : -1;
    }

    struct Fetch {
        std::string location;
        std::string body;
        int transferMode;
    };
    std::vector<std::string> infoTexts;
    std::vector<std::pair<int, std::string>> progress;
    std::vector<Fetch> fetches;
    std::vector<std::string> decompressCalls;
    bool cancel = false;
    int fetchResult = 0;
    std::function<int(const std::string&, const std::string&)> decompress;
    std::function<int(const std::string&, const std::string&)> compress;
};

// While closing is set the application has no main frame to give, yet frame itself lives on and
// keeps its records for the test to read.
class FakeMapApp : public IMapApp {
public:
    IMainFrame* GetMainFrame() override { return closing ? nullptr : &frame; }
    bool GetVersionString(const std::string& valueName, std::string& text) override
    {
        // Any other value name fails and leaves text as it was.
        if (valueName != "ProductVersion")
            return false;
        text = "1.0.0";
        return true;
    }

    FakeMainFrame frame;
    bool closing = false;
};

// Registers temporary files in a folder of the test and removes them when it goes.
class FakeTempFiles : public ITempFileRegistry {
public:
    explicit FakeTempFiles(std::filesystem::path folder)
        : folder_(std::move(folder))
    {
    }
    ~FakeTempFiles() override
    {
        for (const auto& name : created) {
            // The overload with an error code takes a failed removal without throwing; an
            // exception leaving this destructor would end the test program.
            std::error_code ignored;
            std::filesystem::remove(name, ignored);
        }
    }
    bool CreateTempFile(std::string& name) override
    {
        if (fail)
            return false;
        // The number is the count of names given so far, tmp0.tmp and then tmp1.tmp, so names
        // differ within one registry.
        name = (folder_ / ("tmp" + std::to_string(created.size()) + ".tmp")).string();
        // Opening for writing and closing at once leaves an empty file on disk and truncates a
        // leftover of the same name.
        if (std::FILE* f = std::fopen(name.c_str(), "wb"))
            std::fclose(f);
        created.push_back(name);
        return true;
    }

    std::vector<std::string> created;
    bool fail = false;

private:
    std::filesystem::path folder_;
};

class FakeDataSource : public IDataSourceServices {
public:
    std::string ScrambleRequestText(std::string_view text) override
    {
        std::string out(text);
        // Flipping one bit per character keeps the length and undoes itself when applied twice:
        // "aB" becomes "Ab" and then "aB" again. A space becomes a zero byte, so the result must
        // be handled by its length.
        for (auto& c : out)
            c = static_cast<char>(c ^ 0x20);
        return out;
    }
    void OpenDocumentWithAssociatedProgram(const std::string& location, bool) override
    {
        opened.push_back(location);
    }
    int ShowReplyError(const std::string&, int) override { return replyErrorResult; }
    std::string QuoteSqlText(std::string_view text) override
    {
        // Wraps the text in single quotes and doubles those inside it: it's becomes 'it''s', and
        // an empty text becomes two quotes.
        std::string out = "'";
        for (char c : text) {
            out += c;
            if (c == '\'')
                out += c;
        }
        return out + "'";
    }
    int RunCredentialsDialog(CredentialsDialogFields& fields) override
    {
        // The fields are filled whatever credentialsAnswer is, so a test of another answer still
        // finds them changed.
        fields.userName = userName;
        fields.password = password;
        return credentialsAnswer;
    }
    std::string FormatClassItemLabel(
        const std::string& low, const std::string& high, int kind, int, bool isDefault) override
    {
        // The default flag wins over the kind, and kind 2 shows the low value alone. Other kinds
        // need both ends: "1" and "5" give "1 - 5", while one empty end gives an empty label.
        if (isDefault)
            return "Other";
        if (kind == 2)
            return low;
        return low.empty() || high.empty() ? std::string() : low + " - " + high;
    }

    std::vector<std::string> opened;
    int replyErrorResult = 1;
    std::string userName = "user";
    std::string password = "secret";
    int credentialsAnswer = 1;
};

// A map view with settable rectangles, scale and surface.
class FakeMapView : public IMapView {
public:
    // The double and float getters read the same float arrays, so changing extent or visible once
    // changes the answer of both forms.
    void GetExtentRect(double rect[4]) override { std::copy(extent, extent + 4, rect); }
    void GetVisibleWorldRect(double rect[4]) override { std::copy(visible, visible + 4, rect); }
    void GetFloatExtent(float rect[4]) override { std::copy(extent, extent + 4, rect); }
    void GetVisibleRect(float rect[4]) override { std::copy(visible, visible + 4, rect); }
    void MapToSurface(const double mapPoint[2], float surfacePoint[2]) override
    {
        // The mapping is the identity, so surface coordinates can be compared with map coordinates
        // directly.
        surfacePoint[0] = static_cast<float>(mapPoint[0]);
        surfacePoint[1] = static_cast<float>(mapPoint[1]);
    }
    double GetScale(int flag) override { return flag ? extentScale : scale; }
    double GetVisibleWidth() override { return visible[2] - visible[0]; }
    double GetZoomRatio() override { return zoomRatio; }
    bool GetSurfaceGeometry(float devicePixels[4], double& pixelsPerUnit) override
    {
        // The outputs are written even when hasSurface is false; the return value alone tells the
        // caller that there is no surface.
        std::copy(surface, surface + 4, devicePixels);
        pixelsPerUnit = pixelsPerMetre;
        return hasSurface;
    }

    float extent[4] = {0, 0, 1000, 1000};
    float visible[4] = {0, 0, 1000, 1000};
    float surface[4] = {0, 0, 500, 500};
    double pixelsPerMetre = 4000;
    bool hasSurface = true;
    double scale = 10000;
    double extentScale = 10000;
    double zoomRatio = 1;
};

// A map layer as its items and features see it.
class FakeFeatureLayer : public IFeatureLayer {
public:
    IMapView* GetDocumentView() override { return view; }
    CClassification* GetCurrentClassification() override { return classification; }
    CSymbolDefinition* FindSymbol(std::string_view name) override
    {
        // The comparison is exact, including case. The first of two equal names wins, and an
        // unknown name gives null.
        for (auto& [symbolName, symbol] : symbols)
            if (symbolName == name)
                return symbol;
        return nullptr;
    }

    // The layer borrows these pointers and deletes none of them; the test keeps the objects alive
    // and may leave the pointers null.
    IMapView* view = nullptr;
    CClassification* classification = nullptr;
    std::vector<std::pair<std::string, CSymbolDefinition*>> symbols;
};

// All fakes installed for one test.
class FakeHost {
public:
    explicit FakeHost(std::filesystem::path tempFolder = std::filesystem::temp_directory_path())
        : tempFiles(std::move(tempFolder))
        , scope_({&app, &tempFiles, &dataSource})
    {
    }

    FakeMapApp app;
    FakeTempFiles tempFiles;
    FakeDataSource dataSource;

private:
    // Must stay the last member: it is then built after the fakes whose addresses it takes and
    // destroyed before them.
    ScopedMapModelServices scope_;
};

} // namespace fakes
