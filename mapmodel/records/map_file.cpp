/*
 * Moves a whole map between CMapData and a compound file, and single layers to and from files of
 * their own. ReadFile takes the header first, then the password check, the settings and the
 * sub-storages in the order of their number suffixes; WriteFile gives the parts the names which
 * that order relies on. SaveMapFile works in two stages: WriteFile makes a working copy, which the
 * map then keeps for its layers' stored pictures, and a compressed replacement made from it takes
 * the target's name last. Failures are reported as CStorageException codes.
 */
#include "mapmodel/records/map_file.h"

#include "compress/compressed_file.h"
#include "compress/pack_status.h"
#include "mapmodel/layers/map_layer.h"
#include "mapmodel/map_data.h"
#include "mapmodel/map_data_messages.h"
#include "mapmodel/records/legacy_header.h"
#include "mapmodel/services/map_services.h"
#include "mapmodel/storage_exception.h"
#include "platform/messages/message_ids.h"
#include "platform/messages/resource_text.h"
#include "platform/storage/compound_file.h"
#include "platform/storage/replacement_file.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <filesystem>

namespace {

using namespace mapfile;

void Throw(int code)
{
    throw CStorageException(code);
}

// The number after a name's prefix, for putting elements back into their stored order (the
// storage library lists them in an order of its own); names without one sort last.
long long SuffixNumber(std::string_view name, std::size_t prefixLength)
{
    long long value = 0;
    // The minimum keeps substr from throwing when the name is shorter than the prefix.
    std::string_view digits = name.substr(std::min(prefixLength, name.size()));
    auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
    // The whole rest must be a number that fits: "12" gives 12, while an empty rest, "12a" and an
    // overflowing run of digits give -1.
    return error == std::errc() && end == digits.data() + digits.size() ? value : -1;
}

// Compares by value, not by text, so suffix 10 comes after 2.
void SortBySuffix(std::vector<StorageElement>& elements, std::size_t prefixLength)
{
    std::stable_sort(elements.begin(), elements.end(), [&](const StorageElement& a, const StorageElement& b) {
        auto key = [&](const StorageElement& e) {
            long long n = SuffixNumber(e.name, prefixLength);
            return n < 0 ? std::numeric_limits<long long>::max() : n;
        };
        return key(a) < key(b);
    });
}

std::unique_ptr<CompoundStream> CreateStreamOrThrow(CompoundStorage& storage, std::string_view name)
{
    auto stream = storage.CreateStream(name);
    if (!stream)
        Throw(CStorageException::kStreamMissing);
    // The stream is a member of a local result object, so only an explicit move hands over its
    // ownership.
    return std::move(stream.value);
}

// Progress of a save in the main frame's panes.
class SaveProgress {
public:
    // At least 1, because Step divides by it.
    explicit SaveProgress(int total)
        : total_(std::max(total, 1))
    {
    }
    ~SaveProgress()
    {
        // Also runs when a save throws, so the panes do not keep a stale percentage. The frame is
        // looked up on each use and may be absent.
        if (IMainFrame* frame = GetMainFrame()) {
            frame->SetInfoText0("");
            frame->SetProgress(0, "");
        }
    }

    void Step(const std::string& text)
    {
        if (IMainFrame* frame = GetMainFrame()) {
            frame->SetInfoText0(text);
            // With three layers and link definitions but no access or command entries, the total
            // is 5: the title step shows 20, the layers 40, 60 and 80, the link definitions 100.
            int percent = 100 * step_ / total_;
            frame->SetProgress(percent, "Saved " + std::to_string(percent) + "%");
        }
        ++step_;
    }

private:
    int total_;
    int step_ = 1;
};

} // namespace

// The :: in the call picks the free function; without it the member of the same name would hide it
// and the call would not compile. The other stream wrappers here do the same.
void CMapData::WriteHeaderStream(CompoundStream& stream)
{
    if (!header_)
        Throw(CStorageException::kWriteFailed);
    ::WriteHeaderStream(*header_, stream);
}

void CMapData::ReadHeaderStream(CompoundStream& stream)
{
    ::ReadHeaderStream(*header_, stream);
}

// An unsupported projection is told to the user but does not stop the load; the returned 0 makes
// ReadFile discard the layers' pictures.
int CMapData::ReadLegacyHeaderStream(CompoundStream& stream)
{
    std::string message;
    int usable = ::ReadLegacyHeaderStream(*header_, stream, &message);
    if (!usable && messages_)
        messages_->Show(kMsgLegacyProjectionUnsupported, message, IMapMessages::kOk);
    return usable;
}

void CMapData::WriteSettingsStream(CompoundStream& stream) const
{
    ::WriteSettingsStream(commandEntries_, stream);
}

void CMapData::ReadSettingsStream(CompoundStream& stream)
{
    ::ReadSettingsStream(commandEntries_, stream);
}

// Asks until the user gives the password exactly or cancels.
bool CMapData::AskForPassword()
{
    // Without a way to ask, the answer counts as a refusal, so ReadFile does not open a map that
    // has a password.
    if (!messages_)
        return false;
    while (true) {
        std::string text;
        // A cancelled prompt and a wrong password both lead to the retry question, and only its
        // answer ends the loop without success.
        if (messages_->AskPassword(text) == IMapMessages::kAnswerOk && text == header_->password)
            return true;
        if (messages_->Show(kMsgMapPasswordNotCorrect, LoadResourceString(kMsgMapPasswordNotCorrect),
                IMapMessages::kRetryCancel)
            != IMapMessages::kAnswerRetry)
            return false;
    }
}

// A throw midway leaves what was already read in the map.
void CMapData::ReadFile(const std::string& fileName)
{
    if (!header_)
        header_ = std::make_unique<MapHeader>();
    if (!IsCompoundFile(fileName))
        Throw(CStorageException::kNotCompoundFile);
    // Kept open for the layers' pictures, which the first drawing reads from the same file.
    auto opened = pictureFile_.Open(fileName);
    if (!opened)
        Throw(CStorageException::kNotCompoundFile);
    CompoundStorage& root = *opened.value;

    bool picturesUsable = true;
    // This stream decides the layout: the current header is looked for only when the legacy one
    // cannot be opened.
    if (auto legacy = root.OpenStream(kLegacyHeaderStream)) {
        picturesUsable = ReadLegacyHeaderStream(*legacy.value) != 0;
    } else {
        auto header = root.OpenStream(kHeaderStream);
        if (!header)
            Throw(CStorageException::kStreamMissing);
        ReadHeaderStream(*header.value);
    }
    // Asked before the settings and layers are read, so a refusal stops the load with only the
    // header taken in.
    if (!header_->password.empty() && !AskForPassword())
        Throw(CStorageException::kPasswordCancelled);
    if (auto settings = root.OpenStream(kSettingsStream))
        ReadSettingsStream(*settings.value);

    auto elements = root.Elements();
    if (!elements)
        Throw(CStorageException::kNotCompoundFile);
    SortBySuffix(elements.value, kLayerPrefix.size());
    int error = 0;
    for (const StorageElement& element : elements.value) {
        if (element.type != ElementType::Storage)
            continue;
        auto sub = root.OpenStorage(element.name);
        if (!sub) {
            error = CStorageException::kSubStorage;
            break;
        }
        try {
            if (StorageNameHasPrefix(element.name, kLayerPrefix)) {
                // A null layer is passed over and the rest still load, unlike a thrown error.
                if (std::unique_ptr<CMapLayer> layer = CMapLayer::ReadFromStorage(this, *sub.value)) {
                    layer->SetStorageNames(fileName, element.name);
                    if (!picturesUsable)
                        layer->DiscardPicture();
                    InsertLayer(std::move(layer));
                }
            } else if (StorageNamesEqual(element.name, kLinkDefinitionStorage)) {
                ReadLinkDefinitions(*sub.value);
            } else if (StorageNamesEqual(element.name, kAccessEntryStorage)) {
                ReadAccessEntries(*sub.value);
            }
        } catch (const CStorageException& e) {
            // A layer's exception goes on as it is; one from the other storages is reduced to its
            // code and thrown after the loop. Either way the remaining elements are not read.
            if (StorageNameHasPrefix(element.name, kLayerPrefix))
                throw;
            error = e.GetCode();
            break;
        }
    }
    if (error)
        Throw(error);
}

void CMapData::ReadLinkDefinitions(CompoundStorage& storage)
{
    auto elements = storage.Elements();
    if (!elements)
        Throw(CStorageException::kReadFailed);
    SortBySuffix(elements.value, kLinkDefinitionPrefix.size());
    for (const StorageElement& element : elements.value) {
        // Any foreign element fails the read, whereas ReadAccessEntries takes streams with unknown
        // names in as entries of no kind.
        if (element.type != ElementType::Stream || !StorageNameHasPrefix(element.name, kLinkDefinitionPrefix))
            Throw(CStorageException::kStreamMissing);
        auto stream = storage.OpenStream(element.name);
        if (!stream)
            Throw(CStorageException::kStreamMissing);
        auto definition = std::make_unique<CLinkDefinition>();
        definition->ReadFromStream(*stream.value);
        linkDefinitions_.push_back(std::move(definition));
    }
}

void CMapData::ReadAccessEntries(CompoundStorage& storage)
{
    auto elements = storage.Elements();
    if (!elements)
        Throw(CStorageException::kReadFailed);
    // Standard entries first, each kind in its counter's order, as they were written.
    std::vector<StorageElement> standard, named, other;
    for (const StorageElement& element : elements.value) {
        if (StorageNameHasPrefix(element.name, kStandardEntryPrefix))
            standard.push_back(element);
        else if (StorageNameHasPrefix(element.name, kNamedEntryPrefix))
            named.push_back(element);
        else
            other.push_back(element);
    }
    SortBySuffix(standard, kStandardEntryPrefix.size());
    SortBySuffix(named, kNamedEntryPrefix.size());
    auto read = [&](const std::vector<StorageElement>& list, std::int32_t kind) {
        for (const StorageElement& element : list) {
            if (element.type != ElementType::Stream)
                Throw(CStorageException::kStreamMissing);
            auto stream = storage.OpenStream(element.name);
            if (!stream)
                Throw(CStorageException::kStreamMissing);
            auto entry = std::make_unique<CAccessEntry>();
            // The kind comes from the prefix of the stream's name, which is why WriteFile chooses
            // the prefix by kind.
            entry->SetKind(kind);
            entry->ReadFromStream(*stream.value);
            accessEntries_.push_back(std::move(entry));
        }
    };
    read(standard, CAccessEntry::kStandard);
    read(named, CAccessEntry::kNamed);
    read(other, CAccessEntry::kNone);
}

// Every link definition's pairs must name layers of the map; the user may save anyway.
bool CMapData::ConfirmLinks()
{
    std::vector<CMapLayer*> layers = GetLayers();
    for (const auto& definition : linkDefinitions_)
        for (const CLinkPair& pair : definition->GetPairs()) {
            bool found = std::any_of(layers.begin(), layers.end(),
                [&](CMapLayer* layer) { return layer->GetSettings().name == pair.layerName; });
            // Without messages a missing layer is accepted silently. With them, each missing pair
            // asks its own question, and the first answer other than yes stops the save.
            if (found || !messages_)
                continue;
            const std::string text
                = FormatResourceString(kMsgLinkLayerMissing, {definition->GetName(), pair.layerName});
            if (messages_->Show(kMsgLinkLayerMissing, text, IMapMessages::kYesNo) != IMapMessages::kAnswerYes)
                return false;
        }
    return true;
}

// On a throw the map still refers to its former working copy, and a partly written file may remain
// under fileName; SaveMapFile removes it.
void CMapData::WriteFile(const std::string& fileName)
{
    if (!header_)
        Throw(CStorageException::kWriteFailed);
    // Writing over the working copy would destroy the stored pictures the layers copy from it.
    std::error_code same;
    if (!temporaryName_.empty() && std::filesystem::equivalent(fileName, temporaryName_, same))
        Throw(CStorageException::kNotCompoundFile);
    if (!ConfirmLinks())
        Throw(CStorageException::kSaveCancelled);
    if (header_->password.empty() && messages_
        && messages_->Show(kMsgSaveWithoutPassword, LoadResourceString(kMsgSaveWithoutPassword),
               IMapMessages::kYesNoCancel)
            != IMapMessages::kAnswerYes)
        Throw(CStorageException::kSaveCancelled);

    std::vector<CMapLayer*> layers = GetLayers();
    SaveProgress progress(static_cast<int>(layers.size()) + 1 + !linkDefinitions_.empty()
        + !accessEntries_.empty() + !commandEntries_.empty());
    progress.Step("Saving " + header_->title + "...");

    auto created = CreateCompoundFile(fileName);
    if (!created)
        Throw(CStorageException::kNotCompoundFile);
    CompoundStorage& root = *created.value;
    std::vector<std::pair<CMapLayer*, std::string>> storageNames;
    {
        // The blocks end each stream's life before the next is created; the sub-storages made
        // further down are likewise gone by the time root is closed.
        auto header = CreateStreamOrThrow(root, kHeaderStream);
        WriteHeaderStream(*header);
    }
    {
        auto settings = CreateStreamOrThrow(root, kSettingsStream);
        WriteSettingsStream(*settings);
    }
    int counter = 0;
    for (CMapLayer* layer : layers) {
        progress.Step("Saving the layer " + layer->GetSettings().name + "...");
        std::string name = std::string(kLayerPrefix) + std::to_string(counter);
        // Three layers get the suffixes 0, 2 and 4. The gaps do not matter to ReadFile, which only
        // sorts by the numbers.
        counter += 2;
        auto sub = root.CreateStorage(name);
        if (!sub)
            Throw(CStorageException::kSubStorage);
        layer->WriteToStorage(*sub.value, true);
        // Names are only collected here. Setting them now would point the layers at an unfinished
        // file, and a later failure would leave them there.
        storageNames.emplace_back(layer, name);
    }
    if (!linkDefinitions_.empty()) {
        auto storage = root.CreateStorage(kLinkDefinitionStorage);
        if (!storage)
            Throw(CStorageException::kWriteFailed);
        progress.Step("Saving the link definitions...");
        for (std::size_t i = 0; i < linkDefinitions_.size(); ++i) {
            auto stream
                = CreateStreamOrThrow(*storage.value, std::string(kLinkDefinitionPrefix) + std::to_string(i));
            try {
                linkDefinitions_[i]->WriteToStream(*stream);
            } catch (const CStorageException&) {
                Throw(CStorageException::kWriteFailed);
            }
        }
    }
    if (!accessEntries_.empty()) {
        auto storage = root.CreateStorage(kAccessEntryStorage);
        if (!storage)
            Throw(CStorageException::kSubStorage);
        progress.Step("Saving the access entries...");
        // Each kind has its own counter: standard, named, standard get the suffixes 0, 0 and 1,
        // and ReadAccessEntries returns the two standard entries before the named one. Entries of
        // neither kind get no stream.
        int standard = 0, named = 0;
        for (const auto& entry : accessEntries_) {
            std::string name;
            if (entry->GetKind() == CAccessEntry::kStandard)
                name = std::string(kStandardEntryPrefix) + std::to_string(standard++);
            else if (entry->GetKind() == CAccessEntry::kNamed)
                name = std::string(kNamedEntryPrefix) + std::to_string(named++);
            else
                continue;
            auto stream = CreateStreamOrThrow(*storage.value, name);
            entry->WriteToStream(*stream);
        }
    }
    // The directory and the small streams reach the file only now.
    if (!root.Close())
        Throw(CStorageException::kWriteFailed);

    // Only a complete file becomes the working copy the layers read their pictures from.
    DeleteTemporaryCopy();
    // Replaced only after DeleteTemporaryCopy, so that the former name is still there during that
    // call.
    temporaryName_ = fileName;
    for (auto& [layer, name] : storageNames)
        layer->SetStorageNames(fileName, name);
}

CMapLayer* CMapData::AddLayerFromFile(const std::string& fileName)
{
    if (!IsCompoundFile(fileName))
        Throw(CStorageException::kNotCompoundFile);
    auto root = OpenCompoundFile(fileName);
    if (!root)
        Throw(CStorageException::kNotCompoundFile);
    // A layer file holds its one layer directly in the root, as WriteLayerFile writes it, not in a
    // numbered sub-storage.
    std::unique_ptr<CMapLayer> layer = CMapLayer::ReadFromStorage(this, *root.value);
    if (!layer)
        Throw(CStorageException::kReadFailed);
    // Taken before the move, which empties layer. The map owns the object from then on; the caller
    // gets a plain pointer to it.
    CMapLayer* added = layer.get();
    InsertLayer(std::move(layer));
    return added;
}

void WriteLayerFile(const std::string& fileName, CMapLayer& layer)
{
    auto root = CreateCompoundFile(fileName);
    if (!root)
        Throw(CStorageException::kNotCompoundFile);
    layer.WriteToStorage(*root.value, false);
    // Closed explicitly, because the last data reach the file only then and a failure has to be
    // reported.
    if (!root.value->Close())
        Throw(CStorageException::kWriteFailed);
}

namespace {

// A new empty file of our own (mode 0600) whose name starts with the given one.
std::string MakeUniqueFile(const std::string& stem)
{
    std::string pattern = stem + "XXXXXX";
    // mkstemp replaces the six X in the string itself, so it needs the writable buffer. It also
    // creates the file, which reserves the name.
    int fd = mkstemp(pattern.data());
    if (fd < 0)
        Throw(CStorageException::kWriteFailed);
    close(fd);
    return pattern;
}

std::string NewWorkingCopyName()
{
    std::string name;
    // When the registry is missing or fails, the system's temporary directory is used instead.
    ITempFileRegistry* registry = GetMapModelServices().tempFiles;
    if (registry && registry->CreateTempFile(name))
        return name;
    return MakeUniqueFile((std::filesystem::temp_directory_path() / "mapdesk-map-").string());
}

int Compress(const std::string& source, const std::string& target)
{
    if (IMainFrame* frame = GetMainFrame())
        return frame->CompressFile(source, target, true);
    return CompressFile(source, target);
}

// What a save writes beside the map before it takes the map's name.
constexpr const char* kSavingTag = "saving";

} // namespace

void RemoveStaleSaves(const std::string& target)
{
    // Goes by the same tag that SaveMapFile gives its replacement file; with different tags the
    // leftovers would not be found.
    RemoveStaleReplacements(target, kSavingTag);
}

// The new content takes the target's name only in PutInPlace, so a failure before that leaves the
// old map file in place.
void SaveMapFile(CMapData& map, const std::string& target)
{
    std::string workingCopy = NewWorkingCopyName();
    try {
        map.WriteFile(workingCopy);
    } catch (...) {
        std::error_code ignored;
        // Only a failed WriteFile removes the working copy. Once it has returned, the layers read
        // their pictures from that file, so later failures must leave it. The error_code keeps a
        // failed removal from replacing the exception that is being passed on.
        std::filesystem::remove(workingCopy, ignored);
        throw;
    }
    RemoveStaleSaves(target);
    CReplacementFile partial(target, kSavingTag);
    if (!partial.Ok())
        throw CStorageException(CStorageException::kWriteFailed, partial.Error());
    const int compressed = Compress(workingCopy, partial.Name());
    // Lack of space is passed on as ENOSPC; other pack errors pass 0 in its place.
    if (compressed != 0)
        throw CStorageException(CStorageException::kWriteFailed, compressed == kPackNoSpace ? ENOSPC : 0);
    if (!partial.PutInPlace())
        throw CStorageException(CStorageException::kWriteFailed, partial.Error());
}
