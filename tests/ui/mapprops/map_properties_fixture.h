// What the tests of the map properties sheet share: a copy of the sample map opened with the
// map model's services faked, a scripted message sink, and the widgets of a page by name.
#pragma once

#include "compress/compressed_file.h"
#include "mapmodel/map_data.h"
#include "mapmodel/map_data_messages.h"
#include "platform/messages/scripted_message_sink.h"
#include "tests/main/test_support.h"
#include "tests/mapmodel/fake_services.h"

#include <QWidget>
#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace mappropstest {

// Answers every question of the map data with Yes (saving without a password, links).
class YesMessages : public IMapMessages {
public:
    int Show(int id, const std::string&, Buttons) override
    {
        shown.push_back(id);
        return kAnswerYes;
    }
    // The password the test gives, once.
    int AskPassword(std::string& text) override
    {
        text = password;
        password.clear();
        return kAnswerOk;
    }
    std::vector<int> shown;
    std::string password;
};

template <class T> T& Child(QWidget& parent, const char* name)
{
    T* child = parent.findChild<T*>(name);
    if (!child)
        throw std::runtime_error(std::string("no widget ") + name);
    return *child;
}

class MapPropertiesTest : public ::testing::Test {
protected:
    MapPropertiesTest()
        : temp_(dir_.Path())
        , services_(MapModelServices {&app_, &temp_, nullptr})
    {
    }

    std::string Path(const std::string& name) const { return (dir_ / name).string(); }

    // The sample map, opened from a working copy of its own.
    std::unique_ptr<CMapData> OpenSample()
    {
        const std::string working = Path("sample-working.cfb");
        if (DecompressFile(std::string(MAPDESK_DATA_DIR) + "/sample.mdmap", working) != 0)
            throw std::runtime_error("the sample map cannot be expanded");
        auto map = std::make_unique<CMapData>(nullptr, &answers_);
        map->Open("sample.mdmap", working);
        return map;
    }

    // Saves the map uncompressed and reads it into a new map data object, giving the password
    // when asked.
    std::unique_ptr<CMapData> SaveAndReopen(CMapData& map, const std::string& password = {})
    {
        const std::string file = Path("saved.cfb");
        map.WriteFile(file);
        if (!password.empty())
            answers_.password = password;
        auto read = std::make_unique<CMapData>(nullptr, &answers_);
        read->ReadFile(file);
        return read;
    }

    testsupport::ScratchDir dir_;
    fakes::FakeMapApp app_;
    fakes::FakeTempFiles temp_;
    ScopedMapModelServices services_;
    YesMessages answers_;
    CScriptedMessageSink messages_;
};

} // namespace mappropstest
