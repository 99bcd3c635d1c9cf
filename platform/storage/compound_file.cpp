/*
 * Reads and writes compound files through libgsf behind the storage and stream interfaces. For
 * reading, the whole file is held in memory, checked by signature and root entry, and wrapped in a
 * GsfReadStorage that indexes its children on first use. For writing, the root storage and all
 * elements below it share one WriteFile, which tracks open children and the first failure. Closing
 * the root commits: children are closed, then the root, and the result replaces the target file or
 * fills the caller's vector. Destroying an unclosed root discards everything.
 */
#include "platform/storage/compound_file.h"

#include "platform/storage/sibling_chains.h"

#include <gsf/gsf.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <unordered_map>
#include <unordered_set>
#include <utility>

namespace {

constexpr std::array<std::uint8_t, 8> kSignature = {0xD0, 0xCF, 0x11, 0xE0, 0xA1, 0xB1, 0x1A, 0xE1};

// Owns one GObject reference.
template <class T> class GRef {
public:
    GRef() = default;
    // Takes over a reference the caller already holds and adds none. A borrowed pointer needs
    // g_object_ref first, or the destructor would release somebody else's reference.
    explicit GRef(T* object)
        : object_(object)
    {
    }
    GRef(const GRef&) = delete;
    GRef& operator=(const GRef&) = delete;
    GRef(GRef&& other) noexcept
        : object_(std::exchange(other.object_, nullptr))
    {
    }
    // Swapping leaves the old object to the other GRef, whose destructor releases it, and makes a
    // move to itself harmless.
    GRef& operator=(GRef&& other) noexcept
    {
        std::swap(object_, other.object_);
        return *this;
    }
    ~GRef()
    {
        if (object_)
            g_object_unref(object_);
    }
    T* get() const { return object_; }
    explicit operator bool() const { return object_ != nullptr; }

private:
    T* object_ = nullptr;
};

void DropError(GError* error)
{
    if (error)
        g_error_free(error);
}

GSeekType ToGSeek(SeekOrigin origin)
{
    switch (origin) {
    case SeekOrigin::Begin:
        return G_SEEK_SET;
    case SeekOrigin::Current:
        return G_SEEK_CUR;
    case SeekOrigin::End:
        return G_SEEK_END;
    }
    return G_SEEK_SET;
}

// Whether a seek lands within 0..size.
bool SeekStaysWithin(std::int64_t position, std::int64_t size, std::int64_t offset, SeekOrigin origin)
{
    // The bounds are compared without adding offset to base, so a huge offset cannot overflow.
    // With position 10 and size 100, a seek from the current position accepts offsets from -10 to
    // 90.
    std::int64_t base = origin == SeekOrigin::Begin ? 0 : origin == SeekOrigin::Current ? position : size;
    return offset >= -base && offset <= size - base;
}

// ---- reading ---------------------------------------------------------------------------------

class GsfReadStream final : public ReadingStream {
public:
    explicit GsfReadStream(GRef<GsfInput> input)
        : input_(std::move(input))
    {
    }

    std::optional<std::uint64_t> Size() override
    {
        gsf_off_t size = gsf_input_size(input_.get());
        if (size < 0)
            return std::nullopt;
        return static_cast<std::uint64_t>(size);
    }

    // Gives a short count near the end and 0 at the end; nullopt is kept for errors. With 4 bytes
    // left, a buffer of 10 gets 4.
    std::optional<std::size_t> Read(std::span<std::uint8_t> out) override
    {
        gsf_off_t remaining = gsf_input_remaining(input_.get());
        if (remaining < 0)
            return std::nullopt;
        std::size_t count = static_cast<std::size_t>(std::min<std::uint64_t>(out.size(), remaining));
        if (count == 0)
            return 0;
        if (!gsf_input_read(input_.get(), count, out.data()))
            return std::nullopt;
        return count;
    }

    bool Seek(std::int64_t offset, SeekOrigin origin) override
    {
        if (!SeekStaysWithin(gsf_input_tell(input_.get()), gsf_input_size(input_.get()), offset, origin))
            return false;
        return !gsf_input_seek(input_.get(), offset, ToGSeek(origin)); // TRUE means failure
    }

    std::optional<std::uint64_t> Tell() override
    {
        gsf_off_t position = gsf_input_tell(input_.get());
        if (position < 0)
            return std::nullopt;
        return static_cast<std::uint64_t>(position);
    }

private:
    GRef<GsfInput> input_;
};

class GsfReadStorage final : public ReadingStorage {
public:
    explicit GsfReadStorage(GRef<GsfInfile> infile)
        : infile_(std::move(infile))
    {
    }

    // Fails as a whole when one child could not be named or made, so a caller does not take a
    // partial list for a complete one.
    StorageResult<std::vector<StorageElement>> Elements() override
    {
        ChildIndex& index = Index();
        if (index.failed)
            return {StorageStatus::Failed, {}};
        std::vector<StorageElement> elements;
        elements.reserve(index.children.size());
        for (const Child& child : index.children) {
            if (!child.opened)
                return {StorageStatus::Failed, {}};
            elements.push_back({child.name, child.type});
        }
        return {StorageStatus::Ok, std::move(elements)};
    }

    StorageResult<std::unique_ptr<CompoundStorage>> OpenStorage(std::string_view name) override
    {
        auto [status, child] = Lookup(name, ElementType::Storage);
        if (status != StorageStatus::Ok)
            return {status, nullptr};
        GRef<GsfInfile> infile(GSF_INFILE(child.get()));
        // The cast adds no reference, and child releases its own when this function returns, so
        // the new owner needs a second one.
        g_object_ref(infile.get());
        return {StorageStatus::Ok, std::make_unique<GsfReadStorage>(std::move(infile))};
    }

    StorageResult<std::unique_ptr<CompoundStream>> OpenStream(std::string_view name) override
    {
        auto [status, child] = Lookup(name, ElementType::Stream);
        if (status != StorageStatus::Ok)
            return {status, nullptr};
        return {StorageStatus::Ok, std::make_unique<GsfReadStream>(std::move(child))};
    }

private:
    // An empty storage reports 0 children, not a negative count, and so still counts as a storage.
    static ElementType TypeOf(GsfInput* child)
    {
        // Streams of a compound file are infiles too, but without children (-1).
        return GSF_IS_INFILE(child) && gsf_infile_num_children(GSF_INFILE(child)) >= 0 ? ElementType::Storage
                                                                                       : ElementType::Stream;
    }

    // libgsf reaches a child by its index through a walk of its list of children, so a storage
    // of many elements would cost a walk per element for every listing and every open. The
    // children are made once, in one pass: a storage is handed out again each time it is
    // opened, a stream (which has a position) once, and made anew for a later open.
    struct Child {
        std::string name;
        ElementType type = ElementType::Stream;
        bool opened = false; // false: libgsf could not make the element
        // Empty for a stream once it has been handed out, so whether the element could be made is
        // asked of opened, not of this.
        GRef<GsfInput> kept;
    };
    struct ChildIndex {
        std::vector<Child> children;
        std::unordered_map<std::u32string, int> byKey; // the first child of each name key
        bool failed = false; // a count or a name libgsf could not give
    };

    // Builds the index on the first call and returns the same one afterwards, failures included;
    // nothing is retried.
    ChildIndex& Index()
    {
        if (index_)
            return *index_;
        index_ = std::make_unique<ChildIndex>();
        int count = gsf_infile_num_children(infile_.get());
        index_->failed = count < 0;
        // A negative count leaves the list empty and the loop below does not run.
        index_->children.resize(std::size_t(std::max(count, 0)));
        for (int i = 0; i < count; ++i) {
            Child& child = index_->children[std::size_t(i)];
            child.kept = GRef<GsfInput>(gsf_infile_child_by_index(infile_.get(), i));
            child.opened = bool(child.kept);
            // A child that could not be made still gets its name from the parent, so a lookup can
            // answer Failed instead of NotFound.
            const char* name = child.opened ? gsf_input_name(child.kept.get())
                                            : gsf_infile_name_by_index(infile_.get(), i);
            if (!name) {
                // Listing will fail from now on, but the loop goes on so that the other children
                // can still be opened by name.
                index_->failed = true;
                continue;
            }
            child.name = name;
            if (child.opened)
                child.type = TypeOf(child.kept.get());
            // A name that is not valid UTF-8 is listed but gets no key and cannot be opened by
            // name. When two names share a key, try_emplace keeps the earlier child.
            if (g_utf8_validate(name, -1, nullptr))
                index_->byKey.try_emplace(StorageNameKey(name), i);
        }
        return *index_;
    }

    // libgsf looks names up case-sensitively; compound files compare them without case.
    std::pair<StorageStatus, GRef<GsfInput>> Lookup(std::string_view name, ElementType type)
    {
        if (!IsValidStorageName(name))
            return {StorageStatus::InvalidName, GRef<GsfInput>()};
        ChildIndex& index = Index();
        auto found = index.byKey.find(StorageNameKey(name));
        if (found == index.byKey.end())
            return {StorageStatus::NotFound, GRef<GsfInput>()};
        Child& child = index.children[std::size_t(found->second)];
        if (!child.opened)
            return {StorageStatus::Failed, GRef<GsfInput>()};
        if (child.type != type)
            return {StorageStatus::WrongType, GRef<GsfInput>()};
        if (type == ElementType::Storage) {
            g_object_ref(child.kept.get());
            return {StorageStatus::Ok, GRef<GsfInput>(child.kept.get())};
        }
        // Moving empties kept, so the next open of this stream comes past here and gets a fresh
        // input with its own position. Two open streams of one element therefore do not move each
        // other.
        if (child.kept)
            return {StorageStatus::Ok, std::move(child.kept)};
        GRef<GsfInput> again(gsf_infile_child_by_index(infile_.get(), found->second));
        if (!again)
            return {StorageStatus::Failed, GRef<GsfInput>()};
        return {StorageStatus::Ok, std::move(again)};
    }

    GRef<GsfInfile> infile_;
    std::unique_ptr<ChildIndex> index_;
};

// Whether the first directory entry is a stream, where the root storage must be: libgsf keeps
// such an entry on every open, so the file is refused before libgsf reads its directory. The
// header gives the sector size (shift at 0x1E) and the first directory sector (at 0x30); an
// entry's object type is its byte 66. What cannot be read is left to libgsf to refuse.
bool HasStreamAsRootEntry(GsfInput* input)
{
    constexpr gsf_off_t kHeaderBytes = 512;
    constexpr unsigned kStreamObject = 2;
    // With a null buffer libgsf returns its own memory, which a later read may replace, so both
    // header values are taken before the type byte is read.
    const guint8* header = gsf_input_read(input, kHeaderBytes, nullptr);
    if (!header)
        return false;
    const unsigned sectorShift = header[0x1E] | header[0x1F] << 8;
    const std::uint32_t firstSector = std::uint32_t(header[0x30]) | std::uint32_t(header[0x31]) << 8
        | std::uint32_t(header[0x32]) << 16 | std::uint32_t(header[0x33]) << 24;
    bool stream = false;
    // These limits also keep the shift below within range: a 32-bit sector number shifted by at
    // most 16 fits easily in 64 bits.
    if (sectorShift >= 7 && sectorShift <= 16 && firstSector < 0xFFFFFFFAu) {
        // The added 1 skips the header, which takes the place of one sector. With shift 9 and
        // first sector 2 the entry starts at 3 * 512 = 1536 and its type byte is at 1602.
        const gsf_off_t entry = (gsf_off_t(firstSector) + 1) << sectorShift;
        guint8 type = 0;
        stream = gsf_input_seek(input, entry + 66, G_SEEK_SET) == FALSE && gsf_input_read(input, 1, &type)
            && type == kStreamObject;
    }
    // The same input is given to libgsf next, so it goes back to the start whatever was found.
    gsf_input_seek(input, 0, G_SEEK_SET);
    return stream;
}

// Takes over the caller's reference on every path, failures included. A null input, as from a
// constructor that failed, gives Failed.
StorageResult<std::unique_ptr<CompoundStorage>> OpenInput(GsfInput* rawInput)
{
    GRef<GsfInput> input(rawInput);
    if (!input)
        return {StorageStatus::Failed, nullptr};
    if (HasStreamAsRootEntry(input.get()))
        return {StorageStatus::NotCompound, nullptr};
    GError* error = nullptr;
    GRef<GsfInfile> root(gsf_infile_msole_new(input.get(), &error));
    DropError(error);
    if (!root)
        return {StorageStatus::Failed, nullptr};
    return {StorageStatus::Ok, std::make_unique<GsfReadStorage>(std::move(root))};
}

// ---- writing ---------------------------------------------------------------------------------

// The state of one file being written, shared by its root and every element created in it.
struct WriteFile {
    GRef<GsfOutput> sink;
    GRef<GsfOutfile> root;
    std::vector<GsfOutput*> openChildren; // created and not yet closed, in creation order
    bool streamOpen = false; // libgsf lets one large stream at a time reach the sink
    // Never cleared once set: one failed write or close anywhere makes the whole file
    // uncommittable.
    bool failed = false;
    // Set by Commit or Discard, whichever comes first. After that, elements refuse further writing
    // and the destructor has nothing left to do.
    bool finished = false;
    // Keeps the outcome of Commit, so that later calls of Close can repeat it.
    bool committed = false;

    // On disk: a temporary file beside the target.
    FILE* file = nullptr;
    // The name that the temporary file takes over in FinishFile; until that rename an existing
    // target stays untouched.
    std::filesystem::path target;
    std::filesystem::path temporary;
    // In memory.
    std::vector<std::uint8_t>* memoryOut = nullptr;

    // Covers a file given up before its root storage took charge of it.
    ~WriteFile()
    {
        if (!finished)
            Discard();
    }

    // Closes a child at most once: one that is no longer in the list was closed earlier. The
    // result speaks for the whole file, so an earlier failure elsewhere also gives false.
    bool CloseChild(GsfOutput* child)
    {
        auto it = std::find(openChildren.begin(), openChildren.end(), child);
        if (it == openChildren.end())
            return !failed;
        openChildren.erase(it);
        if (!gsf_output_close(child) || gsf_output_error(child))
            failed = true;
        return !failed;
    }

    // Goes from the newest to the oldest. A storage is listed before the elements created in it,
    // so those are closed before it. CloseChild removes the entry even when closing fails, so the
    // loop ends.
    void CloseOpenChildren()
    {
        while (!openChildren.empty())
            CloseChild(openChildren.back());
        streamOpen = false;
    }

    bool Commit()
    {
        CloseOpenChildren();
        // libgsf completes the file's structure when the root is closed, so the children must be
        // closed before this and the sink's bytes may be used only after it.
        if (!gsf_output_close(GSF_OUTPUT(root.get())) || gsf_output_error(sink.get()))
            failed = true;
        finished = true;
        if (memoryOut) {
            // The caller's vector is changed only on success; after a failure it keeps what it
            // held.
            if (!failed) {
                auto* memory = GSF_OUTPUT_MEMORY(sink.get());
                const guint8* bytes = gsf_output_memory_get_bytes(memory);
                gsf_off_t size = gsf_output_size(sink.get());
                memoryOut->assign(bytes, bytes + size);
                ChainSiblingsFromTheGreatest(*memoryOut);
            }
            return committed = !failed;
        }
        // The chaining step works on the descriptor, beneath stdio, so buffered bytes must reach
        // the file first. Of its results only WriteFailed stops the commit.
        if (!failed
            && (std::fflush(file) != 0
                || ChainSiblingsFromTheGreatestInFile(fileno(file)) == SiblingChains::WriteFailed))
            failed = true;
        // Called after a failure too, since it also closes the stream and removes the temporary
        // file.
        return committed = FinishFile(!failed);
    }

    // Still closes the children and the root so that libgsf can wind up its objects, but ignores
    // the results. The target is not touched; in memory, the caller's vector is not either.
    void Discard()
    {
        finished = true;
        if (sink)
            gsf_output_set_error(sink.get(), 0, "discarded");
        CloseOpenChildren();
        if (root)
            gsf_output_close(GSF_OUTPUT(root.get()));
        if (file)
            FinishFile(false);
    }

    // Flushes, syncs and renames the temporary file over the target; removes it when anything
    // failed.
    bool FinishFile(bool keep)
    {
        // The data is synced before the rename, so that a crash should leave the target name with
        // the complete old file or the complete new one.
        bool ok = keep && std::fflush(file) == 0 && !std::ferror(file) && ::fsync(fileno(file)) == 0;
        // fclose stands on the left so that it runs even when ok is already false; otherwise the
        // stream would leak.
        ok = std::fclose(file) == 0 && ok;
        file = nullptr;
        // mkostemp creates files that just the owner can read and write, so the mode is set here.
        // This must come before the rename, because NewFileMode looks at the old target.
        ok = ok && ::chmod(temporary.c_str(), NewFileMode()) == 0;
        ok = ok && std::rename(temporary.c_str(), target.c_str()) == 0;
        if (!ok) {
            ::unlink(temporary.c_str());
            return false;
        }
        // Makes the rename itself durable. By now the new file is in place, so a failure to sync
        // the folder does not change the result.
        SyncFolder(target.parent_path());
        return true;
    }

    // An existing target keeps its mode; a new file gets the usual 0666 less the umask.
    mode_t NewFileMode() const
    {
        struct stat info;
        if (::stat(target.c_str(), &info) == 0)
            return info.st_mode & 07777;
        // With a umask of 022 this gives 0644.
        return 0666 & ~CurrentUmask();
    }

    static mode_t CurrentUmask()
    {
        // Read without umask(), which would change it for a moment.
        std::ifstream status("/proc/self/status");
        std::string line;
        // The number follows the six characters of "Umask:"; strtoul skips the tab and reads
        // octal, so "0022" becomes 022.
        while (std::getline(status, line))
            if (line.rfind("Umask:", 0) == 0)
                return static_cast<mode_t>(std::strtoul(line.c_str() + 6, nullptr, 8));
        // Used when the status file cannot be read or has no such line.
        return 022;
    }

    static void SyncFolder(const std::filesystem::path& folder)
    {
        // A target given as a bare file name has an empty parent path, which stands for the
        // current folder.
        int fd = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (fd >= 0) {
            ::fsync(fd);
            ::close(fd);
        }
    }
};

// Owns the reference that libgsf returned for the new child, while WriteFile lists the bare
// pointer. The destructor's Close takes it off that list before the reference is released.
class GsfWriteStream final : public WritingStream {
public:
    GsfWriteStream(std::shared_ptr<WriteFile> file, GsfOutput* output)
        : file_(std::move(file))
        , output_(output)
    {
        // From here until Close, creating any element in the same file answers Busy.
        file_->streamOpen = true;
    }
    ~GsfWriteStream() override { Close(); }

    std::optional<std::uint64_t> Size() override
    {
        if (closed_)
            return std::nullopt;
        return static_cast<std::uint64_t>(gsf_output_size(output_.get()));
    }

    bool Write(std::span<const std::uint8_t> bytes) override
    {
        if (closed_ || file_->finished) {
            // A write that comes too late marks the file as failed, so that a commit still to come
            // cannot succeed with data missing.
            file_->failed = true;
            return false;
        }
        if (bytes.empty())
            return true;
        if (!gsf_output_write(output_.get(), bytes.size(), bytes.data())) {
            file_->failed = true;
            return false;
        }
        return true;
    }

    bool Seek(std::int64_t offset, SeekOrigin origin) override
    {
        if (closed_ || file_->finished)
            return false;
        // Seeking past the end is refused, so a stream cannot get a gap of bytes that were never
        // written.
        if (!SeekStaysWithin(gsf_output_tell(output_.get()), gsf_output_size(output_.get()), offset, origin))
            return false;
        // Returns TRUE on success, the opposite of gsf_input_seek.
        return gsf_output_seek(output_.get(), offset, ToGSeek(origin));
    }

    std::optional<std::uint64_t> Tell() override
    {
        if (closed_ || file_->finished)
            return std::nullopt;
        return static_cast<std::uint64_t>(gsf_output_tell(output_.get()));
    }

    bool Close() override
    {
        if (closed_)
            return !file_->failed;
        closed_ = true;
        // Commit or Discard has already closed this child, so the answer is whether the whole file
        // was kept.
        if (file_->finished)
            return file_->committed;
        file_->streamOpen = false;
        return file_->CloseChild(output_.get());
    }

private:
    std::shared_ptr<WriteFile> file_;
    GRef<GsfOutput> output_;
    bool closed_ = false;
};

// One class for the root and the storages below it. Closing the root commits the file, while
// closing another storage just closes its own output.
class GsfWriteStorage final : public WritingStorage {
public:
    GsfWriteStorage(std::shared_ptr<WriteFile> file, GsfOutfile* outfile, bool isRoot)
        : file_(std::move(file))
        , outfile_(outfile)
        , isRoot_(isRoot)
    {
    }
    ~GsfWriteStorage() override
    {
        // A root destroyed without Close, for example on an early return after an error, must not
        // leave a half-written target, so it discards.
        if (isRoot_ && !file_->finished)
            file_->Discard();
        else
            Close();
    }

    StorageResult<std::unique_ptr<CompoundStorage>> CreateStorage(std::string_view name) override
    {
        auto [status, child] = Add(name, true);
        if (status != StorageStatus::Ok)
            return {status, nullptr};
        return {StorageStatus::Ok, std::make_unique<GsfWriteStorage>(file_, GSF_OUTFILE(child), false)};
    }

    StorageResult<std::unique_ptr<CompoundStream>> CreateStream(std::string_view name) override
    {
        auto [status, child] = Add(name, false);
        if (status != StorageStatus::Ok)
            return {status, nullptr};
        return {StorageStatus::Ok, std::make_unique<GsfWriteStream>(file_, child)};
    }

    bool Close() override
    {
        // A second Close of the root does not commit again but repeats the first outcome.
        if (isRoot_)
            return file_->finished ? file_->committed : file_->Commit();
        if (closed_ || file_->finished)
            return !file_->failed;
        closed_ = true;
        return file_->CloseChild(GSF_OUTPUT(outfile_.get()));
    }

private:
    // Creates a storage or stream for CreateStorage and CreateStream. The returned pointer carries
    // a reference that the caller must wrap in an owner at once.
    std::pair<StorageStatus, GsfOutput*> Add(std::string_view name, bool isStorage)
    {
        if (file_->finished || closed_)
            return {StorageStatus::Failed, nullptr};
        if (!IsValidStorageName(name))
            return {StorageStatus::InvalidName, nullptr};
        if (file_->streamOpen)
            return {StorageStatus::Busy, nullptr};
        // The same key that reading uses to look names up, so two names that a reader could not
        // tell apart are refused here.
        std::u32string key = StorageNameKey(name);
        if (keys_.contains(key))
            return {StorageStatus::AlreadyExists, nullptr};
        // A string_view need not end in a zero, which libgsf's C string requires.
        std::string text(name);
        GsfOutput* child = gsf_outfile_new_child(outfile_.get(), text.c_str(), isStorage);
        if (!child)
            return {StorageStatus::Failed, nullptr};
        // Recorded only once the child exists, so a failed creation leaves the name free for
        // another try.
        keys_.insert(std::move(key));
        file_->openChildren.push_back(child);
        return {StorageStatus::Ok, child};
    }

    std::shared_ptr<WriteFile> file_;
    GRef<GsfOutfile> outfile_; // the root's reference is held by the file
    bool isRoot_;
    bool closed_ = false;
    std::unordered_set<std::u32string> keys_; // of the names created here
};

std::unique_ptr<CompoundStorage> StartWriting(std::shared_ptr<WriteFile> file)
{
    file->root = GRef<GsfOutfile>(gsf_outfile_msole_new(file->sink.get()));
    // Fetched before the return statement moves file away and leaves it empty.
    GsfOutfile* root = file->root.get();
    g_object_ref(root); // the root storage's own reference
    return std::make_unique<GsfWriteStorage>(std::move(file), root, true);
}

} // namespace

// The length is tested first, so fewer than eight bytes give false without a read past the end.
bool IsCompoundBytes(std::span<const std::uint8_t> bytes)
{
    return bytes.size() >= kSignature.size()
        && std::equal(kSignature.begin(), kSignature.end(), bytes.begin());
}

bool IsCompoundFile(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::array<std::uint8_t, kSignature.size()> head {};
    in.read(reinterpret_cast<char*>(head.data()), head.size());
    // A file that is missing, unreadable or shorter than the signature gives a smaller count and
    // so false.
    return in.gcount() == static_cast<std::streamsize>(head.size()) && IsCompoundBytes(head);
}

StorageResult<std::unique_ptr<CompoundStorage>> OpenCompoundFile(const std::filesystem::path& path)
{
    // A regular file without the signature is NotCompound; a missing path or a folder is Failed.
    if (!IsCompoundFile(path))
        return {std::filesystem::is_regular_file(path) ? StorageStatus::NotCompound : StorageStatus::Failed,
            nullptr};
    // Read whole: the library seeks before each block it reads, which on a file is a system
    // call each, and every element it opens shares the bytes.
    gchar* bytes = nullptr;
    gsize size = 0;
    GError* error = nullptr;
    const bool read = g_file_get_contents(path.c_str(), &bytes, &size, &error);
    DropError(error);
    if (!read)
        return {StorageStatus::Failed, nullptr};
    // TRUE hands the buffer to the input, which frees it, so it must not be freed here.
    return OpenInput(gsf_input_memory_new(reinterpret_cast<guint8*>(bytes), gsf_off_t(size), TRUE));
}

StorageResult<std::unique_ptr<CompoundStorage>> OpenCompoundBytes(std::span<const std::uint8_t> bytes)
{
    if (!IsCompoundBytes(bytes))
        return {StorageStatus::NotCompound, nullptr};
    // Works on a copy, so the caller's bytes need not outlive the returned storage.
    return OpenInput(gsf_input_memory_new_clone(bytes.data(), static_cast<gsf_off_t>(bytes.size())));
}

StorageResult<std::unique_ptr<CompoundStorage>> CreateCompoundFile(const std::filesystem::path& path)
{
    auto file = std::make_shared<WriteFile>();
    file->target = path;
    std::filesystem::path folder = path.parent_path();
    std::string leaf = path.filename().string();
    // For "/a/b.doc" the pattern becomes "/a/.b.doc.XXXXXX", and mkostemp overwrites the X's in
    // place with the name it chose. Being in the target's folder keeps the later rename within one
    // file system.
    leaf.insert(0, 1, '.');
    leaf.append(".XXXXXX");
    std::string pattern = (folder / leaf).string();
    int fd = ::mkostemp(pattern.data(), O_CLOEXEC);
    if (fd < 0)
        return {StorageStatus::Failed, nullptr};
    file->temporary = pattern;
    file->file = ::fdopen(fd, "wb");
    if (!file->file) {
        ::close(fd);
        ::unlink(pattern.c_str());
        return {StorageStatus::Failed, nullptr};
    }
    // TRUE keeps the FILE open when libgsf closes the sink, because FinishFile still has to flush,
    // sync and close it.
    file->sink = GRef<GsfOutput>(gsf_output_stdio_new_FILE(path.c_str(), file->file, TRUE));
    if (!file->sink) {
        // Set first so that the destructor does not try to discard a file that is already closed
        // and removed here.
        file->finished = true;
        file->FinishFile(false);
        return {StorageStatus::Failed, nullptr};
    }
    return {StorageStatus::Ok, StartWriting(std::move(file))};
}

// Only the address of out is kept, and it is filled when the root is closed, so the vector must
// stay alive until then.
std::unique_ptr<CompoundStorage> CreateCompoundBytes(std::vector<std::uint8_t>& out)
{
    auto file = std::make_shared<WriteFile>();
    file->memoryOut = &out;
    file->sink = GRef<GsfOutput>(gsf_output_memory_new());
    return StartWriting(std::move(file));
}
