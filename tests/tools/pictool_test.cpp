// pictool dump on metafiles: the record listing goes to standard output, every failure to
// standard error, and a failure sets the exit status.
#include "tests/main/test_support.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// The two output streams are kept apart, because the tests check which of them a message went to.
struct Dump {
    int status = -1;
    std::string out, err;
};

// Runs the tool twice, since RunCommand collects standard output alone. The first run drops the
// errors and gives the status. In the second, the order of the redirections matters: 2>&1 first
// points the errors at the captured output, then >/dev/null drops the listing. The other way
// round, both would be lost.
Dump RunDump(const std::string& file)
{
    const std::string command = std::string(MAPDESK_BIN_DIR) + "/pictool dump '" + file + "'";
    Dump dump;
    dump.status = testsupport::RunCommand(command + " 2>/dev/null", &dump.out);
    testsupport::RunCommand(command + " 2>&1 >/dev/null", &dump.err);
    return dump;
}

TEST(PictoolDump, AMetafileFailureGoesToStandardError)
{
    testsupport::ScratchDir dir;
    const std::vector<unsigned char> wmf
        = testsupport::ReadBytes(testsupport::Fixture("metafile/libreoffice_shapes.wmf"));
    const std::vector<unsigned char> emf
        = testsupport::ReadBytes(testsupport::Fixture("metafile/libreoffice_shapes.emf"));
    struct Case {
        const char* name;
        std::vector<unsigned char> bytes;
        const char* failure;
    };
    // One file loses its second half, one is plain text under an .emf name, and one lacks just its
    // last two bytes.
    const Case cases[] = {
        {"cut.wmf", {wmf.begin(), wmf.begin() + long(wmf.size() / 2)}, "not a sound Windows metafile"},
        {"text.emf", {'n', 'o', 't', ' ', 'a', 'n', ' ', 'E', 'M', 'F'}, "not an enhanced metafile"},
        {"cut.emf", {emf.begin(), emf.end() - 2}, "damaged record at the end"},
    };
    for (const Case& c : cases) {
        testsupport::WriteBytes(dir / c.name, c.bytes);
        const Dump dump = RunDump((dir / c.name).string());
        EXPECT_EQ(dump.status, 1) << c.name;
        // The message has to begin with the file it is about, as in "cut.wmf: not a sound Windows
        // metafile".
        EXPECT_NE(dump.err.find(std::string(c.name) + ": " + c.failure), std::string::npos) << c.name << "\n"
                                                                                            << dump.err;
        EXPECT_EQ(dump.out.find(c.failure), std::string::npos) << c.name << "\n" << dump.out;
    }

    // The counterpart: a sound file must leave standard error wholly empty, so warnings count as
    // failures too.
    const Dump good = RunDump(testsupport::Fixture("metafile/inkscape_shapes.wmf").string());
    EXPECT_EQ(good.status, 0);
    EXPECT_EQ(good.err, "");
    EXPECT_NE(good.out.find("POLYPOLYGON"), std::string::npos) << good.out;
    EXPECT_NE(good.out.find("import 0:"), std::string::npos) << good.out;
}

} // namespace
