// The rules every compound-storage backend keeps: the libgsf file, the libgsf byte buffer and
// the in-memory twin.
#include "platform/storage/compound_file.h"
#include "platform/storage/memory_storage.h"
#include "tests/main/test_support.h"
#include "tests/platform/storage_tree.h"

#include <gtest/gtest.h>

namespace {

// Runs one set of storage rules against three backends. Each backend owns the place its data is
// committed to, so a root made by Create can be written, closed and dropped, and a later Open
// finds what was committed. The fixture picks the backend from the test parameter, and the tests
// speak only to the common interface. Most follow the same path: create a root, write and close
// its streams, close the root, then open again and compare.
class Backend {
public:
    virtual ~Backend() = default;
    virtual std::unique_ptr<CompoundStorage> Create() = 0;
    virtual std::unique_ptr<CompoundStorage> Open() = 0;
};

class FileBackend : public Backend {
public:
    std::unique_ptr<CompoundStorage> Create() override
    {
        auto result = CreateCompoundFile(path_);
        EXPECT_TRUE(result.ok()) << StorageStatusText(result.status);
        return std::move(result.value);
    }
    // The status is dropped and a failed open becomes a null pointer, so a test has to check the
    // pointer before it can blame anything else.
    std::unique_ptr<CompoundStorage> Open() override
    {
        auto result = OpenCompoundFile(path_);
        return result.ok() ? std::move(result.value) : nullptr;
    }

private:
    testsupport::ScratchDir dir_;
    // Built from the scratch folder, so it must stay declared after it: members are initialised in
    // order of declaration.
    std::filesystem::path path_ = dir_ / "test.cfb";
};

// The buffer is a member because it has to outlive the root that writes into it and still be there
// for Open.
class BytesBackend : public Backend {
public:
    std::unique_ptr<CompoundStorage> Create() override { return CreateCompoundBytes(bytes_); }
    std::unique_ptr<CompoundStorage> Open() override
    {
        auto result = OpenCompoundBytes(bytes_);
        return result.ok() ? std::move(result.value) : nullptr;
    }

private:
    std::vector<std::uint8_t> bytes_;
};

class MemoryBackend : public Backend {
public:
    std::unique_ptr<CompoundStorage> Create() override { return file_.Create(); }
    std::unique_ptr<CompoundStorage> Open() override { return file_.Open(); }

private:
    MemoryCompoundFile file_;
};

// A new kind needs a case in SetUp, a value in the instantiation at the end and a name there.
enum class Kind { File, Bytes, Memory };

class StorageContract : public testing::TestWithParam<Kind> {
protected:
    void SetUp() override
    {
        // There is no default case: a kind without one would leave the backend null and the first
        // Create would crash.
        switch (GetParam()) {
        case Kind::File:
            backend_ = std::make_unique<FileBackend>();
            break;
        case Kind::Bytes:
            backend_ = std::make_unique<BytesBackend>();
            break;
        case Kind::Memory:
            backend_ = std::make_unique<MemoryBackend>();
            break;
        }
    }

    // Writes one stream in a fresh root and commits it.
    void WriteOne(const std::string& name, const std::vector<std::uint8_t>& bytes)
    {
        auto root = backend_->Create();
        auto stream = root->CreateStream(name);
        ASSERT_TRUE(stream.ok());
        ASSERT_TRUE(stream.value->Write(bytes));
        // The stream is closed before the root, whose Close is what commits the file.
        ASSERT_TRUE(stream.value->Close());
        ASSERT_TRUE(root->Close());
    }

    std::unique_ptr<Backend> backend_;
};

TEST_P(StorageContract, TreeReadsBackAsWritten)
{
    auto tree = storagetest::SampleTree();
    auto root = backend_->Create();
    storagetest::WriteTree(*root, tree);
    ASSERT_TRUE(root->Close());

    auto read = backend_->Open();
    ASSERT_TRUE(read);
    // The expected list is sorted, so the order in which the sample was written does not matter.
    EXPECT_EQ(storagetest::ReadTree(*read), storagetest::Sorted(tree));
}

TEST_P(StorageContract, NamesAreLookedUpWithoutCase)
{
    auto root = backend_->Create();
    storagetest::WriteTree(*root, storagetest::SampleTree());
    ASSERT_TRUE(root->Close());
    auto read = backend_->Open();

    auto header = read->OpenStream("HEADER");
    ASSERT_TRUE(header.ok());
    EXPECT_EQ(header.value->Size(), 10u);
    auto sub = read->OpenStorage("layer0");
    ASSERT_TRUE(sub.ok());
    EXPECT_TRUE(sub.value->OpenStream("sETTINGS").ok());
    EXPECT_TRUE(read->OpenStream("GRÖSSE").status == StorageStatus::NotFound); // ß has no one-letter capital
    EXPECT_TRUE(read->OpenStream("GRößE").ok());

    // A name that exists as the other kind of element is told apart from a name that does not
    // exist.
    EXPECT_EQ(read->OpenStream("Layer0").status, StorageStatus::WrongType);
    EXPECT_EQ(read->OpenStorage("Header").status, StorageStatus::WrongType);
    EXPECT_EQ(read->OpenStream("Missing").status, StorageStatus::NotFound);
}

TEST_P(StorageContract, NamesTheFormatCannotHoldAreRefused)
{
    struct Case {
        std::string name;
        bool valid;
    };
    const std::string emoji = "\xF0\x9F\x97\xBA"; // outside the BMP: two UTF-16 units
    // The limit is 31 UTF-16 units, not bytes: 29 letters and the emoji are 29 + 2 = 31 units and
    // pass, though they take 33 bytes, while 30 letters and the emoji are 32 units and fail. The
    // valid names must differ from each other, as all go into one root.
    const Case cases[] = {
        {std::string(31, 'a'), true},
        {std::string(32, 'a'), false},
        {std::string(29, 'a') + emoji, true},
        {std::string(30, 'a') + emoji, false},
        {std::string(31, 'a').replace(0, 2, "\xC3\xA9"), true}, // é is one unit
        {"", false},
        {"a/b", false},
        {"a\\b", false},
        {"a:b", false},
        {"a!b", false},
        {"bad\xFFutf8", false},
    };
    auto root = backend_->Create();
    for (const auto& c : cases) {
        auto stream = root->CreateStream(c.name);
        EXPECT_EQ(stream.ok(), c.valid) << c.name;
        // A stream left open would make the next creation fail as Busy, whatever its name.
        if (stream.ok())
            EXPECT_TRUE(stream.value->Close());
        if (!c.valid) {
            EXPECT_EQ(stream.status, StorageStatus::InvalidName) << c.name;
            EXPECT_EQ(root->CreateStorage(c.name).status, StorageStatus::InvalidName) << c.name;
        }
    }
    // Refused names leave the root usable: it still commits.
    EXPECT_TRUE(root->Close());
}

TEST_P(StorageContract, AnElementIsCreatedOnceWhateverTheCase)
{
    auto root = backend_->Create();
    ASSERT_TRUE(root->CreateStorage("Layer0").ok());
    // Streams and storages share one set of names, so a stream cannot take the name of a storage
    // either.
    EXPECT_EQ(root->CreateStream("LAYER0").status, StorageStatus::AlreadyExists);
    EXPECT_EQ(root->CreateStorage("layer0").status, StorageStatus::AlreadyExists);
    EXPECT_TRUE(root->Close());
}

TEST_P(StorageContract, OneStreamAtATimeIsWritten)
{
    auto root = backend_->Create();
    auto first = root->CreateStream("First");
    ASSERT_TRUE(first.ok());
    ASSERT_TRUE(first.value->Write(std::vector<std::uint8_t>(5000, 1)));
    // While a stream is being written its root accepts no other element, a storage included;
    // closing the stream lifts this.
    EXPECT_EQ(root->CreateStream("Second").status, StorageStatus::Busy);
    EXPECT_EQ(root->CreateStorage("Sub").status, StorageStatus::Busy);
    ASSERT_TRUE(first.value->Close());
    auto second = root->CreateStream("Second");
    ASSERT_TRUE(second.ok());
    ASSERT_TRUE(second.value->Write(std::vector<std::uint8_t>(5000, 2)));
    second.value.reset(); // closed by its destructor
    ASSERT_TRUE(root->Close());

    auto read = backend_->Open();
    auto bytes = ReadWholeStream(*read->OpenStream("Second").value);
    EXPECT_EQ(bytes, std::vector<std::uint8_t>(5000, 2));
}

TEST_P(StorageContract, ReadingAndWritingStoragesStayApart)
{
    auto root = backend_->Create();
    EXPECT_EQ(root->Elements().status, StorageStatus::WriteOnly);
    EXPECT_EQ(root->OpenStream("x").status, StorageStatus::WriteOnly);
    auto stream = root->CreateStream("Data");
    // A real one-byte buffer, so the read can only be refused because the stream is being written.
    std::uint8_t byte = 0;
    EXPECT_FALSE(stream.value->Read(std::span(&byte, 1)));
    ASSERT_TRUE(stream.value->Write(std::vector<std::uint8_t> {1, 2, 3}));
    ASSERT_TRUE(stream.value->Close());
    ASSERT_TRUE(root->Close());

    auto read = backend_->Open();
    EXPECT_EQ(read->CreateStream("New").status, StorageStatus::ReadOnly);
    EXPECT_EQ(read->CreateStorage("New").status, StorageStatus::ReadOnly);
    auto data = read->OpenStream("Data");
    EXPECT_FALSE(data.value->Write(std::vector<std::uint8_t> {9}));
}

TEST_P(StorageContract, SeekAndTellStayWithinTheStream)
{
    std::vector<std::uint8_t> digits = {'0', '1', '2', '3', '4', '5', '6', '7', '8', '9'};
    auto root = backend_->Create();
    auto out = root->CreateStream("Digits");
    ASSERT_TRUE(out.value->Write(digits));
    // Overwrites in the middle: the content becomes 01AB456789, the position goes from 2 to 4 and
    // the size stays 10.
    ASSERT_TRUE(out.value->Seek(2, SeekOrigin::Begin));
    EXPECT_EQ(out.value->Tell(), 2u);
    ASSERT_TRUE(out.value->Write(std::vector<std::uint8_t> {'A', 'B'}));
    EXPECT_EQ(out.value->Tell(), 4u);
    // The end, 10, is the last position allowed; 11 is past it.
    EXPECT_FALSE(out.value->Seek(11, SeekOrigin::Begin));
    EXPECT_TRUE(out.value->Seek(0, SeekOrigin::End));
    EXPECT_EQ(out.value->Size(), 10u);
    ASSERT_TRUE(out.value->Close());
    ASSERT_TRUE(root->Close());

    auto read = backend_->Open();
    auto in = read->OpenStream("Digits");
    std::vector<std::uint8_t> got(3);
    ASSERT_TRUE(in.value->Seek(-3, SeekOrigin::End));
    EXPECT_EQ(in.value->Read(got), 3u);
    EXPECT_EQ(got, (std::vector<std::uint8_t> {'7', '8', '9'}));
    EXPECT_EQ(in.value->Read(got), 0u); // at the end
    // From the end, 10 - 8 = 2, where the overwritten bytes start; reading three gives A, B and
    // the untouched 4, and leaves the position at 5.
    ASSERT_TRUE(in.value->Seek(-8, SeekOrigin::Current));
    EXPECT_EQ(in.value->Tell(), 2u);
    EXPECT_EQ(in.value->Read(got), 3u);
    EXPECT_EQ(got, (std::vector<std::uint8_t> {'A', 'B', '4'}));
    EXPECT_FALSE(in.value->Seek(-1, SeekOrigin::Begin));
    EXPECT_FALSE(in.value->Seek(1, SeekOrigin::End));
    EXPECT_EQ(in.value->Tell(), 5u); // a refused seek does not move
    got.resize(20);
    ASSERT_TRUE(in.value->Seek(0, SeekOrigin::Begin));
    EXPECT_EQ(in.value->Read(got), 10u); // short only at the end
}

TEST_P(StorageContract, ARootDroppedWithoutCloseCommitsNothing)
{
    // Something must be committed first, to show that the dropped root neither replaces nor
    // damages it.
    WriteOne("Old", {1, 2, 3});
    {
        // The inner block destroys the stream and then the root, neither of them closed, before
        // the file is opened again.
        auto root = backend_->Create();
        auto stream = root->CreateStream("New");
        ASSERT_TRUE(stream.value->Write(std::vector<std::uint8_t>(10000, 7)));
    }
    auto read = backend_->Open();
    ASSERT_TRUE(read);
    EXPECT_TRUE(read->OpenStream("Old").ok());
    EXPECT_EQ(read->OpenStream("New").status, StorageStatus::NotFound);
}

TEST_P(StorageContract, AStreamIsCopiedFromAnotherFile)
{
    std::vector<std::uint8_t> picture(150000);
    // The second term shifts each run of 256 bytes by one, so byte 0 is 0 and byte 256 is 1792 +
    // 1, stored as 1. Without it all runs would be equal and a block copied twice or out of place
    // would go unnoticed.
    for (std::size_t i = 0; i < picture.size(); ++i)
        picture[i] = static_cast<std::uint8_t>(i * 7 + i / 256);
    MemoryCompoundFile old;
    old.PutStream("Layer0/Picture", picture);
    // The root and the storage are temporaries that are gone after this statement, so an opened
    // stream has to stay readable without them. The source is the in-memory twin whatever backend
    // is under test.
    auto source = old.Open()->OpenStorage("Layer0").value->OpenStream("Picture");

    auto root = backend_->Create();
    auto layer = root->CreateStorage("Layer2");
    auto target = layer.value->CreateStream("Picture");
    EXPECT_EQ(CopyStream(*source.value, *target.value), picture.size());
    // Closed from the inside out: the stream, its storage, then the root that commits them.
    ASSERT_TRUE(target.value->Close());
    ASSERT_TRUE(layer.value->Close());
    ASSERT_TRUE(root->Close());

    auto read = backend_->Open();
    auto copied = read->OpenStorage("Layer2").value->OpenStream("Picture");
    EXPECT_EQ(ReadWholeStream(*copied.value), picture);
}

// The last argument names each run after its backend instead of a number, so a failure shows which
// one broke the rule.
INSTANTIATE_TEST_SUITE_P(
    Backends, StorageContract, testing::Values(Kind::File, Kind::Bytes, Kind::Memory), [](const auto& info) {
        switch (info.param) {
        case Kind::File:
            return std::string("File");
        case Kind::Bytes:
            return std::string("Bytes");
        case Kind::Memory:
            return std::string("Memory");
        }
        // Not reached for the three kinds above; it only gives the function a value on every path.
        return std::string();
    });

} // namespace
