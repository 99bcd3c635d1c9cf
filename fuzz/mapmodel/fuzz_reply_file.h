// Shared by the fuzz targets of reply readers: the input as a reply file in a private folder, read
// with a host that expands replies in the compressed-file form as the main frame does, or
// (expand off) reads every reply as it is.
#pragma once

#include "compress/compressed_file.h"
#include "tests/mapmodel/fake_services.h"

#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <string>

namespace fuzzsupport {

class ReplyFile {
public:
    ReplyFile(const std::uint8_t* data, std::size_t size, bool expand = true)
    {
        Host().app.frame.decompress = nullptr;
        if (expand)
            Host().app.frame.decompress = [](const std::string& source, const std::string& target) {
                return DecompressFile(source, target) == 0 ? 0 : -1;
            };
        std::string pattern = Folder() + "/reply-XXXXXX";
        int fd = mkstemp(pattern.data());
        if (fd < 0)
            abort();
        if (size && write(fd, data, size) != static_cast<ssize_t>(size))
            abort();
        close(fd);
        name_ = pattern;
    }
    ~ReplyFile()
    {
        unlink(name_.c_str());
        for (const auto& expanded : Host().tempFiles.created)
            unlink(expanded.c_str());
        Host().tempFiles.created.clear();
    }
    ReplyFile(const ReplyFile&) = delete;
    ReplyFile& operator=(const ReplyFile&) = delete;

    const std::string& Name() const { return name_; }

private:
    static const std::string& Folder()
    {
        struct Private {
            std::string path;
            Private()
            {
                char pattern[] = "/tmp/mapdesk-fuzz-datasource-XXXXXX";
                path = mkdtemp(pattern) ? pattern : "/tmp";
            }
            ~Private() { rmdir(path.c_str()); }
        };
        static Private folder;
        return folder.path;
    }
    static fakes::FakeHost& Host()
    {
        static fakes::FakeHost host(Folder());
        return host;
    }

    std::string name_;
};

} // namespace fuzzsupport
