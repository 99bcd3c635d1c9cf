/*
 * Holds a compound file as a tree of nodes whose committed root sits in a State shared by the file
 * object, its readers and its writers. Create starts a WriteSession with a tree of its own; write
 * storages and streams fill it through raw node pointers, and the root's Close makes it the
 * committed one. Readers keep the tree that was committed when they were opened, so a later commit
 * does not disturb them. Faults are looked up in the shared State during each operation, so
 * switching one on also affects storages and streams already open.
 */
#include "platform/storage/memory_storage.h"

#include <algorithm>

// One element of the tree. The default type is Storage, so a plain new node can serve as an empty
// root.
struct MemoryCompoundFile::Node {
    ElementType type = ElementType::Storage;
    std::vector<std::uint8_t> bytes;
    // In order of creation. Shared pointers let a reader hold on to a part of the tree after the
    // committed root has been swapped.
    std::vector<std::pair<std::string, std::shared_ptr<Node>>> children;

    // A linear search under the format's case rule. Where unchecked content holds two equal names,
    // the first one added is found.
    std::shared_ptr<Node> Find(std::string_view name) const
    {
        for (const auto& [childName, child] : children)
            if (StorageNamesEqual(childName, name))
                return child;
        return nullptr;
    }
};

struct MemoryCompoundFile::State {
    // Starts as an empty storage, so a file can be opened before anything was committed.
    std::shared_ptr<Node> committed = std::make_shared<Node>();
    MemoryStorageFaults faults;
    int writes = 0;

    // With a limit of 2, the counter lets writes 0 and 1 through and refuses the third and later
    // ones. It belongs to the file, not to a session, so writes of successive roots add up; with a
    // negative limit nothing is counted.
    bool WriteAllowed() { return faults.writesBeforeFailure < 0 || writes++ < faults.writesBeforeFailure; }
};

namespace {

using Node = MemoryCompoundFile::Node;
using State = MemoryCompoundFile::State;

// One write of a new root: the tree being built and what the file's rules need to know.
struct WriteSession {
    std::shared_ptr<State> state;
    // Built apart from the committed tree, so dropping the session without a commit leaves the
    // file unchanged.
    std::shared_ptr<Node> root = std::make_shared<Node>();
    // Set while a write stream is open: creating elements then gives Busy, and the root refuses to
    // commit.
    bool streamOpen = false;
    // Set by a refused write and never cleared, so one failure in any stream keeps the whole root
    // from committing.
    bool failed = false;
    bool committed = false;
};

// Seeks a position within 0..size.
bool SeekWithin(std::uint64_t& position, std::uint64_t size, std::int64_t offset, SeekOrigin origin)
{
    // The base is never above size, since positions stay within 0..size; size - base below
    // therefore cannot wrap.
    std::uint64_t base = origin == SeekOrigin::Begin ? 0 : origin == SeekOrigin::Current ? position : size;
    // A negative offset is measured as -(offset + 1), because negating the smallest int64 directly
    // would overflow. From base 10, offset -3 gives 2, which is below 10, and the position becomes
    // 10 - 2 - 1 = 7; from base 2 the same offset is refused. The position is left alone on
    // refusal.
    if (offset < 0 ? static_cast<std::uint64_t>(-(offset + 1)) >= base
                   : static_cast<std::uint64_t>(offset) > size - base)
        return false;
    position = offset < 0 ? base - static_cast<std::uint64_t>(-(offset + 1)) - 1
                          : base + static_cast<std::uint64_t>(offset);
    return true;
}

class MemoryReadStream final : public ReadingStream {
public:
    MemoryReadStream(std::shared_ptr<State> state, std::shared_ptr<const Node> node)
        : state_(std::move(state))
        , node_(std::move(node))
    {
    }

    std::optional<std::uint64_t> Size() override
    {
        if (state_->faults.failSize)
            return std::nullopt;
        return node_->bytes.size();
    }

    std::optional<std::size_t> Read(std::span<std::uint8_t> out) override
    {
        if (state_->faults.failRead)
            return std::nullopt;
        // Cannot wrap: seeks and reads keep the position within the size, and a committed node's
        // bytes are not changed afterwards.
        std::size_t available = node_->bytes.size() - static_cast<std::size_t>(position_);
        std::size_t count = std::min(out.size(), available);
        // Takes the byte off what would really be delivered. With one byte left this returns 0,
        // which a caller such as CopyStream takes for the end of the stream.
        if (state_->faults.shortRead && count > 0)
            --count;
        std::copy_n(node_->bytes.begin() + static_cast<std::ptrdiff_t>(position_), count, out.begin());
        position_ += count;
        return count;
    }

    bool Seek(std::int64_t offset, SeekOrigin origin) override
    {
        return !state_->faults.failSeek && SeekWithin(position_, node_->bytes.size(), offset, origin);
    }

    std::optional<std::uint64_t> Tell() override { return position_; }

private:
    std::shared_ptr<State> state_;
    std::shared_ptr<const Node> node_;
    std::uint64_t position_ = 0;
};

class MemoryWriteStream final : public WritingStream {
public:
    MemoryWriteStream(std::shared_ptr<WriteSession> session, Node* node)
        : session_(std::move(session))
        , node_(node)
    {
        session_->streamOpen = true;
    }
    // Closing here frees the session for the next stream even when the caller never called Close.
    ~MemoryWriteStream() override { Close(); }

    std::optional<std::uint64_t> Size() override
    {
        if (session_->state->faults.failSize)
            return std::nullopt;
        return node_->bytes.size();
    }

    bool Write(std::span<const std::uint8_t> bytes) override
    {
        // The closed test comes first, so a write to a closed stream does not use up the fault
        // counter. Either refusal marks the session failed and leaves the data as it was.
        if (closed_ || !session_->state->WriteAllowed()) {
            session_->failed = true;
            return false;
        }
        auto& data = node_->bytes;
        std::size_t at = static_cast<std::size_t>(position_);
        // Writing overwrites in place and grows the stream only past its end: 5 bytes at position
        // 8 of a 10-byte stream make it 13 bytes long. Bytes after a shorter overwrite stay.
        if (data.size() < at + bytes.size())
            data.resize(at + bytes.size());
        std::copy(bytes.begin(), bytes.end(), data.begin() + static_cast<std::ptrdiff_t>(at));
        position_ += bytes.size();
        return true;
    }

    bool Seek(std::int64_t offset, SeekOrigin origin) override
    {
        if (closed_ || session_->state->faults.failSeek)
            return false;
        return SeekWithin(position_, node_->bytes.size(), offset, origin);
    }

    std::optional<std::uint64_t> Tell() override
    {
        if (closed_)
            return std::nullopt;
        return position_;
    }

    bool Close() override
    {
        // Only the first Close clears the flag. By a second call, or the destructor's, another
        // stream may be open, and its flag must stay set.
        if (!closed_) {
            closed_ = true;
            session_->streamOpen = false;
        }
        // Reports on the whole session, so an earlier stream's failed write makes this false as
        // well.
        return !session_->failed;
    }

private:
    std::shared_ptr<WriteSession> session_;
    Node* node_;
    std::uint64_t position_ = 0;
    bool closed_ = false;
};

class MemoryReadStorage final : public ReadingStorage {
public:
    MemoryReadStorage(std::shared_ptr<State> state, std::shared_ptr<const Node> node)
        : state_(std::move(state))
        , node_(std::move(node))
    {
    }

    StorageResult<std::vector<StorageElement>> Elements() override
    {
        if (state_->faults.failEnumeration)
            return {StorageStatus::Failed, {}};
        std::vector<StorageElement> elements;
        for (const auto& [name, child] : node_->children)
            elements.push_back({name, child->type});
        // Sorted by the bytes of the names, so the listing does not depend on the order of
        // creation.
        std::sort(
            elements.begin(), elements.end(), [](const auto& a, const auto& b) { return a.name < b.name; });
        return {StorageStatus::Ok, std::move(elements)};
    }

    StorageResult<std::unique_ptr<CompoundStorage>> OpenStorage(std::string_view name) override
    {
        auto [status, child] = Lookup(name, ElementType::Storage);
        if (status != StorageStatus::Ok)
            return {status, nullptr};
        return {StorageStatus::Ok, std::make_unique<MemoryReadStorage>(state_, child)};
    }

    StorageResult<std::unique_ptr<CompoundStream>> OpenStream(std::string_view name) override
    {
        auto [status, child] = Lookup(name, ElementType::Stream);
        if (status != StorageStatus::Ok)
            return {status, nullptr};
        return {StorageStatus::Ok, std::make_unique<MemoryReadStream>(state_, child)};
    }

private:
    // The injected open fault is tested last, so a bad name, a missing element or a wrong type
    // keeps its own status while the fault is on.
    std::pair<StorageStatus, std::shared_ptr<const Node>> Lookup(
        std::string_view name, ElementType type) const
    {
        if (!IsValidStorageName(name))
            return {StorageStatus::InvalidName, nullptr};
        auto child = node_->Find(name);
        if (!child)
            return {StorageStatus::NotFound, nullptr};
        if (child->type != type)
            return {StorageStatus::WrongType, nullptr};
        if (state_->faults.failOpen)
            return {StorageStatus::Failed, nullptr};
        return {StorageStatus::Ok, child};
    }

    std::shared_ptr<State> state_;
    std::shared_ptr<const Node> node_;
};

class MemoryWriteStorage final : public WritingStorage {
public:
    MemoryWriteStorage(std::shared_ptr<WriteSession> session, Node* node, bool isRoot)
        : session_(std::move(session))
        , node_(node)
        , isRoot_(isRoot)
    {
    }

    StorageResult<std::unique_ptr<CompoundStorage>> CreateStorage(std::string_view name) override
    {
        auto [status, child] = Add(name, ElementType::Storage);
        if (status != StorageStatus::Ok)
            return {status, nullptr};
        return {StorageStatus::Ok, std::make_unique<MemoryWriteStorage>(session_, child, false)};
    }

    StorageResult<std::unique_ptr<CompoundStream>> CreateStream(std::string_view name) override
    {
        auto [status, child] = Add(name, ElementType::Stream);
        if (status != StorageStatus::Ok)
            return {status, nullptr};
        return {StorageStatus::Ok, std::make_unique<MemoryWriteStream>(session_, child)};
    }

    bool Close() override
    {
        // Closing an inner storage commits nothing. Repeating Close on a committed root skips the
        // commit, so it cannot put this tree back over a later one.
        if (!isRoot_ || session_->committed)
            return !session_->failed;
        // A refusal changes nothing in the session. Once the open stream is closed or the commit
        // fault is switched off, Close can be called again; after a failed write it keeps
        // refusing.
        if (session_->streamOpen || session_->failed || session_->state->faults.failCommit)
            return false;
        // The commit is one pointer assignment. From here the tree is visible to readers, which is
        // why Add refuses every further element.
        session_->state->committed = session_->root;
        session_->committed = true;
        return true;
    }

private:
    // Checks everything before touching the tree, so a refused element leaves no trace. The stream
    // flag belongs to the session, so a stream open in one storage also blocks creation in its
    // siblings and parents.
    std::pair<StorageStatus, Node*> Add(std::string_view name, ElementType type)
    {
        if (session_->committed)
            return {StorageStatus::Failed, nullptr};
        if (!IsValidStorageName(name))
            return {StorageStatus::InvalidName, nullptr};
        if (session_->streamOpen)
            return {StorageStatus::Busy, nullptr};
        if (node_->Find(name))
            return {StorageStatus::AlreadyExists, nullptr};
        if (session_->state->faults.failCreate)
            return {StorageStatus::Failed, nullptr};
        auto child = std::make_shared<Node>();
        child->type = type;
        node_->children.emplace_back(std::string(name), child);
        // The raw pointer stays good while more children are added: a growing vector moves the
        // shared pointers, not the nodes.
        return {StorageStatus::Ok, child.get()};
    }

    std::shared_ptr<WriteSession> session_;
    Node* node_; // kept alive by the session's tree
    bool isRoot_;
};

// Copies the whole subtree, sharing no node with the source, so changes to the copy cannot reach
// readers of the original.
std::shared_ptr<Node> DeepCopy(const Node& node)
{
    auto copy = std::make_shared<Node>();
    copy->type = node.type;
    copy->bytes = node.bytes;
    for (const auto& [name, child] : node.children)
        copy->children.emplace_back(name, DeepCopy(*child));
    return copy;
}

// The parts are views into path and must not outlive its text. A trailing slash adds no part
// ("a/b/" gives a and b), while a doubled one gives an empty name between.
std::vector<std::string_view> SplitPath(std::string_view path)
{
    std::vector<std::string_view> parts;
    while (!path.empty()) {
        auto slash = path.find('/');
        parts.push_back(path.substr(0, slash));
        if (slash == std::string_view::npos)
            break;
        path.remove_prefix(slash + 1);
    }
    return parts;
}

// The node at a path, created with the storages on its way when create is set.
std::shared_ptr<Node> Walk(
    const std::shared_ptr<Node>& root, std::string_view path, bool create, ElementType leafType)
{
    auto parts = SplitPath(path);
    std::shared_ptr<Node> node = root;
    for (std::size_t i = 0; i < parts.size(); ++i) {
        // Only the last part can get leafType; everything created before it is a storage. A node
        // that already exists keeps its type, and an empty path yields the root itself.
        bool leaf = i + 1 == parts.size();
        auto child = node->Find(parts[i]);
        if (!child) {
            if (!create)
                return nullptr;
            child = std::make_shared<Node>();
            child->type = leaf ? leafType : ElementType::Storage;
            node->children.emplace_back(std::string(parts[i]), child);
        }
        node = child;
    }
    return node;
}

} // namespace

MemoryCompoundFile::MemoryCompoundFile()
    : state_(std::make_shared<State>())
{
}
MemoryCompoundFile::~MemoryCompoundFile() = default;

// The new root starts empty, not from the committed content. Several roots may be built side by
// side, each with its own session; the last to commit decides the content.
std::unique_ptr<CompoundStorage> MemoryCompoundFile::Create()
{
    auto session = std::make_shared<WriteSession>();
    session->state = state_;
    Node* root = session->root.get();
    return std::make_unique<MemoryWriteStorage>(std::move(session), root, true);
}

std::unique_ptr<CompoundStorage> MemoryCompoundFile::Open() const
{
    return std::make_unique<MemoryReadStorage>(state_, state_->committed);
}

MemoryStorageFaults& MemoryCompoundFile::Faults()
{
    return state_->faults;
}

void MemoryCompoundFile::PutStream(std::string_view path, std::vector<std::uint8_t> bytes)
{
    // A new tree, so that storages opened before keep what they saw.
    auto copy = DeepCopy(*state_->committed);
    auto node = Walk(copy, path, true, ElementType::Stream);
    // Walk sets the type only on nodes it creates, so a storage already at this path has to be
    // turned into a stream here.
    node->type = ElementType::Stream;
    node->bytes = std::move(bytes);
    state_->committed = copy;
}

void MemoryCompoundFile::PutStorage(std::string_view path)
{
    auto copy = DeepCopy(*state_->committed);
    Walk(copy, path, true, ElementType::Storage);
    state_->committed = copy;
}

std::optional<std::vector<std::uint8_t>> MemoryCompoundFile::StreamBytes(std::string_view path) const
{
    // With create off, the walk adds nothing, so the committed tree can be searched without a
    // copy.
    auto node = Walk(state_->committed, path, false, ElementType::Stream);
    if (!node || node->type != ElementType::Stream)
        return std::nullopt;
    return node->bytes;
}
