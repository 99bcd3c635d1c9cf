// Compound files through libgsf, checked against independent implementations: olefile reads
// what we write, and we read what OLE::Storage_Lite wrote.
#include "platform/storage/compound_file.h"
#include "platform/storage/sibling_chains.h"
#include "tests/main/test_support.h"
#include "tests/platform/malformed_compound_file.h"
#include "tests/platform/storage_tree.h"

#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <sstream>

namespace {

using storagetest::Entry;
using storagetest::Pattern;
using testsupport::ScratchDir;

// The Debian python3 that has olefile (a python3 earlier on PATH may not).
std::string OlefilePython()
{
    for (const char* python : {"/usr/bin/python3", "python3"})
        if (testsupport::RunCommand(std::string(python) + " -c 'import olefile' 2>/dev/null") == 0)
            return python;
    return {};
}

std::string Hex(const std::vector<std::uint8_t>& bytes)
{
    static const char digits[] = "0123456789abcdef";
    std::string out;
    for (auto b : bytes) {
        out += digits[b >> 4];
        out += digits[b & 15];
    }
    return out;
}

// What a script that opens the file as o prints.
std::string RunOlefileScript(
    const std::string& python, const std::string& body, const std::filesystem::path& file)
{
    const std::string script = "import olefile,sys\no=olefile.OleFileIO(sys.argv[1])\n" + body;
    std::string out;
    EXPECT_EQ(testsupport::RunCommand(python + " -c \"" + script + "\" '" + file.string() + "'", &out), 0);
    return out;
}

// Every entry olefile finds: path, type and the bytes of streams, one line each.
std::string OlefileListing(const std::string& python, const std::filesystem::path& file)
{
    return RunOlefileScript(python,
        "for e in sorted(o.listdir(streams=True,storages=True)):\n"
        "  p='/'.join(e)\n"
        "  if o.get_type(e)==olefile.STGTY_STORAGE: print(p+'\\tstorage')\n"
        "  else: print(p+'\\tstream\\t'+o.openstream(e).read().hex())\n",
        file);
}

std::string ExpectedListing(std::vector<Entry> entries)
{
    std::sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) {
        return a.path < b.path; // olefile sorts its name lists the same way for ASCII names
    });
    std::ostringstream out;
    for (const auto& e : entries) {
        if (e.type == ElementType::Storage)
            out << e.path << "\tstorage\n";
        else
            out << e.path << "\tstream\t" << Hex(e.bytes) << "\n";
    }
    return out.str();
}

TEST(CompoundFile, OlefileReadsWhatWeWrite)
{
    std::string python = OlefilePython();
    REQUIRE_ORACLE(!python.empty(), "python3-olefile");
    ScratchDir dir;
    auto tree = storagetest::SampleTree();
    auto root = CreateCompoundFile(dir / "tree.cfb");
    ASSERT_TRUE(root.ok());
    storagetest::WriteTree(*root.value, tree);
    ASSERT_TRUE(root.value->Close());

    // olefile lists the non-ASCII name in code point order, as does the byte sort of UTF-8.
    EXPECT_EQ(OlefileListing(python, dir / "tree.cfb"), ExpectedListing(tree));
}

TEST(CompoundFile, AFileOfAnotherWriterReads)
{
    // Written by OLE::Storage_Lite: tests/fixtures/mapmodel/make_storage_lite_cfb.pl.
    using enum ElementType;
    const std::vector<Entry> expected = {
        {"Big", Stream, Pattern(20000, 2)},
        {"Empty", Stream, {}},
        {"Größe", Stream, Pattern(5, 5)},
        {"Header", Stream, Pattern(10, 1)},
        {"LAYER0", Storage, {}},
        {"LAYER0/Class0", Storage, {}},
        {"LAYER0/Class0/Item1", Stream, Pattern(64, 8)},
        {"LAYER0/Class0/Item2", Stream, Pattern(9000, 9)},
        {"LAYER0/settings", Stream, Pattern(300, 7)},
        {"Nothing", Storage, {}},
    };
    // The fixture folder of this program (testsupport::Fixture is built without it).
    auto path = std::filesystem::path(MAPDESK_FIXTURES) / "mapmodel/storage_lite.cfb";
    ASSERT_TRUE(IsCompoundFile(path));
    auto root = OpenCompoundFile(path);
    ASSERT_TRUE(root.ok());
    EXPECT_EQ(storagetest::ReadTree(*root.value), storagetest::Sorted(expected));
    auto layer = root.value->OpenStorage("Layer0");
    ASSERT_TRUE(layer.ok());
    EXPECT_TRUE(layer.value->OpenStream("SETTINGS").ok());
}

TEST(CompoundFile, AStreamOlefileRewroteReadsBack)
{
    std::string python = OlefilePython();
    REQUIRE_ORACLE(!python.empty(), "python3-olefile");
    ScratchDir dir;
    auto file = dir / "tree.cfb";
    auto root = CreateCompoundFile(file);
    storagetest::WriteTree(*root.value, storagetest::SampleTree());
    ASSERT_TRUE(root.value->Close());

    // olefile rewrites a stream in place (same size), one small and one large.
    std::string script = "import olefile,sys\n"
                         "o=olefile.OleFileIO(sys.argv[1],write_mode=True)\n"
                         "o.write_stream('Layer0/Settings',bytes((44+i)%256 for i in range(300)))\n"
                         "o.write_stream('Big',bytes(i%251 for i in range(100000)))\n"
                         "o.close()\n";
    ASSERT_EQ(testsupport::RunCommand(python + " -c \"" + script + "\" '" + file.string() + "'"), 0);

    auto read = OpenCompoundFile(file);
    ASSERT_TRUE(read.ok());
    auto settings = read.value->OpenStorage("Layer0").value->OpenStream("Settings");
    std::vector<std::uint8_t> expected(300);
    for (int i = 0; i < 300; ++i)
        expected[i] = static_cast<std::uint8_t>(44 + i);
    EXPECT_EQ(ReadWholeStream(*settings.value), expected);
    auto big = ReadWholeStream(*read.value->OpenStream("Big").value);
    ASSERT_TRUE(big);
    ASSERT_EQ(big->size(), 100000u);
    EXPECT_EQ((*big)[99999], 99999 % 251);
}

// A storage of many elements: names of every length up to the limit, in both cases, with
// non-ASCII letters, and a nested storage of its own.
std::vector<Entry> ManyElements()
{
    using enum ElementType;
    std::vector<Entry> entries;
    const std::string letters = "aBcDeFgHiJkLmNoPqRsTuVwXyZ";
    for (unsigned i = 0; i < 300; ++i) {
        std::string name = std::string(1 + i % 31, letters[i % letters.size()]) + std::to_string(i);
        if (name.size() > 31)
            name.erase(0, name.size() - 31);
        if (i % 7 == 0)
            name = "Ö" + name.substr(2);
        entries.push_back({name, Stream, Pattern(i % 5 == 0 ? 5000 : i % 90, i)});
    }
    entries.push_back({"Nested", Storage, {}});
    for (unsigned i = 0; i < 40; ++i)
        entries.push_back({"Nested/é" + std::to_string(i * 37 % 101), Stream, Pattern(i, i + 1)});
    return entries;
}

// For every storage olefile reads: its name, how many children its tree holds, whether an in-order
// walk of the tree meets them in the format's order (length, then the upper-case names), and
// whether the tree is a chain from the greatest child through left links.
std::string OlefileSiblingTrees(const std::string& python, const std::filesystem::path& file)
{
    return RunOlefileScript(python,
        "d=o.direntries\n"
        "N=olefile.NOSTREAM\n"
        "for e in d:\n"
        "  if e is None or e.entry_type not in (1,5): continue\n"
        "  seen=[];stack=[];n=e.sid_child\n"
        "  while n!=N or stack:\n"
        "    while n!=N: stack.append(n);n=d[n].sid_left\n"
        "    n=stack.pop();seen.append(d[n]);n=d[n].sid_right\n"
        "  k=[(len(c.name.encode('utf-16-le')),c.name.upper()) for c in seen]\n"
        "  ordered=all(a<b for a,b in zip(k,k[1:]))\n"
        "  chain=all(c.sid_right==N for c in seen)\n"
        "  print(e.name,len(seen),'ordered' if ordered else 'unordered',"
        "'left chain' if chain else 'tree')\n",
        file);
}

// Each storage's children are linked from the greatest through left links, so a reader that
// sorts them as it meets them puts each at the head of its list; the tree still holds the
// format's order for readers that search it, and olefile and we read every element back.
TEST(CompoundFile, ManyElementsAreChainedFromTheGreatestAndReadBack)
{
    std::string python = OlefilePython();
    REQUIRE_ORACLE(!python.empty(), "python3-olefile");
    ScratchDir dir;
    const auto tree = ManyElements();
    const std::string trees = "Root Entry 301 ordered left chain\nNested 40 ordered left chain\n";
    {
        auto root = CreateCompoundFile(dir / "on disk.cfb");
        ASSERT_TRUE(root.ok());
        storagetest::WriteTree(*root.value, tree);
        ASSERT_TRUE(root.value->Close());
    }
    std::vector<std::uint8_t> bytes;
    {
        auto root = CreateCompoundBytes(bytes);
        storagetest::WriteTree(*root, tree);
        ASSERT_TRUE(root->Close());
        testsupport::WriteBytes(dir / "in memory.cfb", bytes);
    }
    for (const char* name : {"on disk.cfb", "in memory.cfb"}) {
        SCOPED_TRACE(name);
        EXPECT_EQ(OlefileSiblingTrees(python, dir / name), trees);
        EXPECT_EQ(OlefileListing(python, dir / name), ExpectedListing(tree));
        auto read = OpenCompoundFile(dir / name);
        ASSERT_TRUE(read.ok());
        EXPECT_EQ(storagetest::ReadTree(*read.value), storagetest::Sorted(tree));
    }
}

// A file larger than the allocation sectors the header can list (109 of them, about 7 MB)
// lists the rest in sectors of their own: the chains are made there too.
TEST(CompoundFile, AFileBeyondTheHeadersAllocationListIsChainedToo)
{
    std::string python = OlefilePython();
    REQUIRE_ORACLE(!python.empty(), "python3-olefile");
    ScratchDir dir;
    using enum ElementType;
    const std::vector<Entry> tree
        = {{"Big", Stream, Pattern(9'000'000, 1)}, {"Small", Stream, Pattern(100, 2)}, {"Layer", Storage, {}},
            {"Layer/Settings", Stream, Pattern(50, 3)}, {"Layer/Data", Stream, Pattern(70, 4)}};
    auto root = CreateCompoundFile(dir / "large.cfb");
    ASSERT_TRUE(root.ok());
    storagetest::WriteTree(*root.value, tree);
    ASSERT_TRUE(root.value->Close());
    ASSERT_GT(storagetest::LittleEndian(testsupport::ReadBytes(dir / "large.cfb"), 0x2C, 4), 109u);

    EXPECT_EQ(OlefileSiblingTrees(python, dir / "large.cfb"),
        "Root Entry 3 ordered left chain\nLayer 2 ordered left chain\n");
    auto read = OpenCompoundFile(dir / "large.cfb");
    ASSERT_TRUE(read.ok());
    EXPECT_EQ(storagetest::ReadTree(*read.value), storagetest::Sorted(tree));
}

// Another writer's trees, chained again, read as before.
TEST(CompoundFile, AnotherWritersTreesChainedReadAsBefore)
{
    std::string python = OlefilePython();
    REQUIRE_ORACLE(!python.empty(), "python3-olefile");
    ScratchDir dir;
    std::vector<std::uint8_t> bytes
        = testsupport::ReadBytes(std::filesystem::path(MAPDESK_FIXTURES) / "mapmodel/storage_lite.cfb");
    testsupport::WriteBytes(dir / "before.cfb", bytes);
    ASSERT_EQ(ChainSiblingsFromTheGreatest(std::span(bytes)), SiblingChains::Rewritten);
    testsupport::WriteBytes(dir / "after.cfb", bytes);
    EXPECT_EQ(OlefileListing(python, dir / "after.cfb"), OlefileListing(python, dir / "before.cfb"));
    // That writer links siblings in an order of its own, not the format's: the chains keep it.
    EXPECT_EQ(OlefileSiblingTrees(python, dir / "before.cfb"),
        "Root Entry 6 unordered tree\nLAYER0 2 unordered left chain\nNothing 0 ordered left chain\n"
        "Class0 2 ordered left chain\n");
    EXPECT_EQ(OlefileSiblingTrees(python, dir / "after.cfb"),
        "Root Entry 6 unordered left chain\nLAYER0 2 unordered left chain\nNothing 0 ordered left chain\n"
        "Class0 2 ordered left chain\n");
    auto before = OpenCompoundFile(dir / "before.cfb");
    auto after = OpenCompoundFile(dir / "after.cfb");
    ASSERT_TRUE(before.ok() && after.ok());
    EXPECT_EQ(storagetest::ReadTree(*after.value), storagetest::ReadTree(*before.value));
}

// Runs the writer in a child process whose files may not grow beyond limit bytes; returns
// the child's report: 'w' a write failed, 'c' Close failed, 'k' everything succeeded.
char WriteUnderSizeLimit(
    const std::filesystem::path& file, rlim_t limit, std::size_t streams, std::size_t streamSize)
{
    int pipeFds[2];
    if (::pipe(pipeFds) != 0)
        return '?';
    pid_t child = ::fork();
    if (child == 0) {
        ::close(pipeFds[0]);
        std::signal(SIGXFSZ, SIG_IGN);
        rlimit rl {limit, limit};
        ::setrlimit(RLIMIT_FSIZE, &rl);
        char report = 'k';
        auto root = CreateCompoundFile(file);
        for (std::size_t i = 0; i < streams && report == 'k'; ++i) {
            auto stream = root.value->CreateStream("S" + std::to_string(i));
            if (!stream.ok() || !stream.value->Write(Pattern(streamSize, unsigned(i)))
                || !stream.value->Close())
                report = 'w';
        }
        if (report == 'k' && !root.value->Close())
            report = 'c';
        ssize_t ignored = ::write(pipeFds[1], &report, 1);
        (void)ignored;
        ::_exit(0);
    }
    ::close(pipeFds[1]);
    char report = '?';
    if (::read(pipeFds[0], &report, 1) != 1)
        report = '?';
    ::close(pipeFds[0]);
    int status = 0;
    ::waitpid(child, &status, 0);
    return report;
}

TEST(CompoundFile, AWriteErrorAnywhereIsReportedAndCommitsNothing)
{
    ScratchDir dir;
    // Large streams reach the disk as they are written (through the C library's buffer, so
    // the failure shows in a write or at the latest in Close).
    EXPECT_NE(WriteUnderSizeLimit(dir / "large.cfb", 20000, 3, 50000), 'k');
    // Small streams and the directory are written only when the root closes.
    EXPECT_EQ(WriteUnderSizeLimit(dir / "small.cfb", 4096, 20, 1000), 'c');
    EXPECT_FALSE(std::filesystem::exists(dir / "large.cfb"));
    EXPECT_FALSE(std::filesystem::exists(dir / "small.cfb"));
    // No temporary file is left behind either.
    EXPECT_TRUE(std::filesystem::is_empty(dir.Path()));
    // The same write without the limit succeeds.
    EXPECT_EQ(WriteUnderSizeLimit(dir / "small.cfb", RLIM_INFINITY, 20, 1000), 'k');
    EXPECT_TRUE(IsCompoundFile(dir / "small.cfb"));
}

TEST(CompoundFile, AFailedSaveKeepsTheOldFile)
{
    ScratchDir dir;
    auto file = dir / "map.cfb";
    testsupport::WriteBytes(file, {'o', 'l', 'd'});
    {
        auto root = CreateCompoundFile(file);
        ASSERT_TRUE(root.ok());
        auto stream = root.value->CreateStream("Header");
        ASSERT_TRUE(stream.value->Write(Pattern(100, 1)));
    } // dropped without Close
    EXPECT_EQ(testsupport::ReadBytes(file), (std::vector<unsigned char> {'o', 'l', 'd'}));

    // A target that cannot be replaced fails the Close.
    std::filesystem::create_directory(dir / "folder.cfb");
    std::filesystem::create_directory(dir / "folder.cfb" / "inside");
    auto root = CreateCompoundFile(dir / "folder.cfb");
    ASSERT_TRUE(root.ok());
    EXPECT_FALSE(root.value->Close());
    EXPECT_TRUE(std::filesystem::is_directory(dir / "folder.cfb"));
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.Path()), {}), 2);

    EXPECT_FALSE(CreateCompoundFile(dir / "missing" / "map.cfb").ok());
}

TEST(CompoundFile, ModesOfNewAndReplacedFiles)
{
    ScratchDir dir;
    mode_t old = ::umask(027);
    auto root = CreateCompoundFile(dir / "new.cfb");
    ASSERT_TRUE(root.value->Close());
    ::umask(old);
    struct stat info;
    ASSERT_EQ(::stat((dir / "new.cfb").c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0640u);

    ASSERT_EQ(::chmod((dir / "new.cfb").c_str(), 0600), 0);
    root = CreateCompoundFile(dir / "new.cfb");
    ASSERT_TRUE(root.value->Close());
    ASSERT_EQ(::stat((dir / "new.cfb").c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600u);
}

TEST(CompoundFile, BytesThatAreNoCompoundFileAreRefused)
{
    std::vector<std::uint8_t> good;
    auto root = CreateCompoundBytes(good);
    storagetest::WriteTree(*root, storagetest::SampleTree());
    ASSERT_TRUE(root->Close());
    ASSERT_TRUE(IsCompoundBytes(good));

    EXPECT_EQ(OpenCompoundBytes(std::vector<std::uint8_t> {1, 2, 3}).status, StorageStatus::NotCompound);
    EXPECT_EQ(OpenCompoundBytes({}).status, StorageStatus::NotCompound);
    std::vector<std::uint8_t> head(good.begin(), good.begin() + 100);
    EXPECT_EQ(OpenCompoundBytes(head).status, StorageStatus::Failed);

    ScratchDir dir;
    testsupport::WriteBytes(dir / "text.cfb", {'h', 'e', 'l', 'l', 'o'});
    EXPECT_FALSE(IsCompoundFile(dir / "text.cfb"));
    EXPECT_EQ(OpenCompoundFile(dir / "text.cfb").status, StorageStatus::NotCompound);
    EXPECT_EQ(OpenCompoundFile(dir / "absent.cfb").status, StorageStatus::Failed);
}

// libgsf keeps a first directory entry that is no root storage on every open: such a file is no
// compound file to us, refused before libgsf reads it. olefile, reading the same bytes, agrees
// that they are broken.
TEST(CompoundFile, AFirstDirectoryEntryThatIsAStreamIsRefused)
{
    std::vector<std::uint8_t> good;
    auto root = CreateCompoundBytes(good);
    storagetest::WriteTree(*root, storagetest::SampleTree());
    ASSERT_TRUE(root->Close());
    const std::vector<std::uint8_t> broken = storagetest::WithStreamAsRootEntry(good);
    EXPECT_EQ(OpenCompoundBytes(broken).status, StorageStatus::NotCompound);
    ScratchDir dir;
    testsupport::WriteBytes(dir / "broken.cfb", {broken.begin(), broken.end()});
    EXPECT_EQ(OpenCompoundFile(dir / "broken.cfb").status, StorageStatus::NotCompound);
    // The good file still opens.
    EXPECT_EQ(OpenCompoundBytes(good).status, StorageStatus::Ok);

    const std::string python = OlefilePython();
    if (python.empty())
        return;
    const std::string script = "import olefile,sys\n"
                               "o=olefile.OleFileIO(sys.argv[1])\n"
                               "sys.exit(0 if o.root.entry_type == olefile.STGTY_ROOT else 3)\n";
    EXPECT_NE(testsupport::RunCommand(
                  python + " -c \"" + script + "\" '" + (dir / "broken.cfb").string() + "' 2>/dev/null"),
        0);
}

} // namespace
