// The application as the map model and the catalogue see it, fetching through the program's
// own fetch path (an HTTP transaction, error documents shown): data requests reach a real
// server. Records what was fetched.
#pragma once

#include "datasource/remote_fetch.h"
#include "tests/mapmodel/fake_services.h"

#include <string>
#include <string_view>

namespace testsupport {

class CFetchingFrame : public fakes::FakeMainFrame {
public:
    int FetchToLocalFile(const std::string& location, std::string& localFile, bool& temporary,
        std::span<const std::uint8_t> body, int mode) override
    {
        const std::string_view text(reinterpret_cast<const char*>(body.data()), body.size());
        fetches.push_back({location, std::string(text), mode});
        return FetchRemoteToLocalFile(location, localFile, temporary, text, {}, mode);
    }
};

class CFetchingApp : public IMapApp {
public:
    IMainFrame* GetMainFrame() override { return closing ? nullptr : &frame; }
    bool GetVersionString(const std::string&, std::string& text) override
    {
        text = "1.0.0";
        return true;
    }

    CFetchingFrame frame;
    bool closing = false;
};

} // namespace testsupport
