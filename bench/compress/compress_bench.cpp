// LZH coding speed (MB/s of original bytes) and ratio (stream / original) on text, binaries,
// a compound file, random bytes and long runs, in the same run beside gzip -6 (both ways) and
// beside lhasa decoding the same stream. The peers run as programs on files in a scratch
// folder; their times include starting the program (about a millisecond).
#include <benchmark/benchmark.h>
#include <gsf/gsf.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "compress/lzh_memory.h"
#include "compress/pack_status.h"
#include "tests/compress/lha_level0.h"

namespace {

using Bytes = std::vector<std::uint8_t>;
namespace fs = std::filesystem;

// 4 << 20 is 4194304 bytes. The gathered, random and run corpora stop at this size, and a gathered
// one may stay below it; the compound file's size follows from its loop counts instead, so rates
// are worked out from the corpus's own length.
constexpr std::size_t kCorpusSize = 4 << 20;

// A file that cannot be opened reads as an empty vector, which lets Gather pass over unreadable
// files without a check.
Bytes ReadFile(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The stream is a temporary, closed at the end of the statement, so the bytes are out before
// Corpora starts gzip on the file.
void WriteFile(const fs::path& path, const Bytes& bytes)
{
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// Concatenates readable regular files under folder until size bytes are collected.
Bytes Gather(const fs::path& folder, const std::string& nameHas, std::size_t size)
{
    Bytes bytes;
    std::error_code error;
    for (auto it
         = fs::recursive_directory_iterator(folder, fs::directory_options::skip_permission_denied, error);
         it != fs::recursive_directory_iterator() && bytes.size() < size; it.increment(error)) {
        if (error || !it->is_regular_file(error) || it->path().string().find(nameHas) == std::string::npos)
            continue;
        const Bytes part = ReadFile(it->path());
        bytes.insert(bytes.end(), part.begin(), part.end());
    }
    // The last file is appended whole, so the collection can overshoot and is cut here; the
    // minimum keeps a short collection at its own length instead of padding it with zeros.
    bytes.resize(std::min(bytes.size(), size));
    return bytes;
}

Bytes MakeRandom()
{
    // The fixed seed gives the same bytes in each run, so ratios can be compared between runs.
    std::mt19937_64 random(42);
    Bytes bytes(kCorpusSize);
    for (auto& b : bytes)
        b = static_cast<std::uint8_t>(random());
    return bytes;
}

Bytes MakeRuns()
{
    std::mt19937 random(3);
    Bytes bytes;
    // A run is 64 to 4063 bytes long. In one case of three its byte is drawn at random, otherwise
    // it is zero, so zero runs dominate. The last run may pass the end and is cut by the resize
    // below.
    while (bytes.size() < kCorpusSize)
        bytes.insert(
            bytes.end(), 64 + random() % 4000, static_cast<std::uint8_t>(random() % 3 == 0 ? random() : 0));
    bytes.resize(kCorpusSize);
    return bytes;
}

// A compound file like a map file's inside: header and settings records, layer pictures of
// coordinate records, attribute texts.
Bytes MakeCompoundFile(const fs::path& scratch)
{
    gsf_init();
    const fs::path path = scratch / "sample.cfb";
    GError* error = nullptr;
    GsfOutput* sink = gsf_output_stdio_new(path.c_str(), &error);
    if (!sink)
        return {};
    GsfOutfile* root = gsf_outfile_msole_new(sink);
    std::mt19937 random(5);
    for (int layer = 0; layer < 12; ++layer) {
        GsfOutfile* storage
            = GSF_OUTFILE(gsf_outfile_new_child(root, ("Layer" + std::to_string(layer)).c_str(), TRUE));
        GsfOutput* picture = gsf_outfile_new_child(storage, "Picture", FALSE);
        float x = 500000.0f;
        float y = 5200000.0f;
        for (int i = 0; i < 24000; ++i) {
            x += static_cast<float>(random() % 200) - 100.0f;
            y += static_cast<float>(random() % 200) - 100.0f;
            // The record is 12 bytes: two fixed ones, x at offset 2, y at 6, a value from 0 to 16
            // at 10, and a last byte left zero. The floats sit at unaligned offsets, hence memcpy.
            // 12 layers of 24000 records make 3456000 bytes of pictures.
            std::uint8_t record[12] = {0x40, 0x28};
            std::memcpy(record + 2, &x, 4);
            std::memcpy(record + 6, &y, 4);
            record[10] = static_cast<std::uint8_t>(i % 17);
            gsf_output_write(picture, sizeof record, record);
        }
        gsf_output_close(picture);
        g_object_unref(picture);
        GsfOutput* texts = gsf_outfile_new_child(storage, "Attributes", FALSE);
        for (int i = 0; i < 3000; ++i) {
            const std::string line = "feature " + std::to_string(i * 7 + layer) + "\tRoad "
                + std::to_string(random() % 900) + "\tclass " + std::to_string(random() % 6) + "\n";
            gsf_output_write(texts, line.size(), reinterpret_cast<const guint8*>(line.data()));
        }
        gsf_output_close(texts);
        g_object_unref(texts);
        gsf_output_close(GSF_OUTPUT(storage));
        g_object_unref(storage);
    }
    // Streams are closed before their storage and the storages before the root, because closing
    // the root completes the compound file's tables. The sink is released before the file is read
    // back, so that nothing is left in its buffer.
    gsf_output_close(GSF_OUTPUT(root));
    g_object_unref(root);
    g_object_unref(sink);
    return ReadFile(path);
}

// One sample with its coded forms. When coding does not pay, lhaFile stays an empty path, and the
// decoding benchmarks test for that or for an empty stream before they start.
struct Corpus {
    Bytes data;
    Bytes stream; // our LZH stream, empty when coding does not pay
    fs::path file;
    fs::path gzipFile;
    fs::path lhaFile;
};

fs::path ScratchFolder()
{
    // The static makes the folder once, at the first call, and later calls return the same path.
    // mkdtemp replaces the six X in place, so the pattern must be a writable string.
    static const fs::path folder = [] {
        std::string pattern = (fs::temp_directory_path() / "mapdesk-bench-XXXXXX").string();
        if (!mkdtemp(pattern.data()))
            std::abort();
        return fs::path(pattern);
    }();
    return folder;
}

const std::map<std::string, Corpus>& Corpora()
{
    // Built once by the first benchmark that asks, ahead of its timed loop, so the preparation is
    // not measured. The map is const afterwards, and the references the benchmarks take stay
    // valid.
    static const std::map<std::string, Corpus> corpora = [] {
        std::map<std::string, Corpus> all;
        const fs::path scratch = ScratchFolder();
        Bytes text = Gather("/usr/share/doc", "copyright", kCorpusSize);
        if (text.size() < kCorpusSize / 4)
            text = Gather("/usr/share/common-licenses", "", kCorpusSize);
        all["text"].data = std::move(text);
        all["binary"].data = Gather("/usr/bin", "", kCorpusSize);
        all["compound"].data = MakeCompoundFile(scratch);
        all["random"].data = MakeRandom();
        all["runs"].data = MakeRuns();
        for (auto& [name, corpus] : all) {
            bool stored = false;
            LzhEncodeBuffer(corpus.data, corpus.stream, stored);
            corpus.file = scratch / name;
            WriteFile(corpus.file, corpus.data);
            corpus.gzipFile = scratch / (name + ".gz");
            std::system(
                ("gzip -6 -c '" + corpus.file.string() + "' > '" + corpus.gzipFile.string() + "'").c_str());
            if (!stored) {
                corpus.lhaFile = scratch / (name + ".lzh");
                WriteFile(corpus.lhaFile, lha::WrapLevel0(corpus.data, corpus.stream));
            }
        }
        return all;
    }();
    return corpora;
}

void SetThroughput(benchmark::State& state, const Corpus& corpus, double ratio)
{
    // Original bytes are counted for coding and decoding alike, so the speeds of both directions
    // and of the peers are comparable: 10 rounds over 4194304 bytes count as 41943040, however
    // small the stream is.
    state.SetBytesProcessed(
        static_cast<std::int64_t>(state.iterations()) * static_cast<std::int64_t>(corpus.data.size()));
    state.counters["ratio"] = ratio;
    state.counters["bytes"] = static_cast<double>(corpus.data.size());
}

double Ratio(std::size_t coded, std::size_t original)
{
    // An empty original counts as 1.0 instead of dividing by zero. A stream of 1048576 bytes for
    // 4194304 gives 0.25; smaller is better.
    return original == 0 ? 1.0 : static_cast<double>(coded) / static_cast<double>(original);
}

void BM_LzhEncode(benchmark::State& state, const std::string& name)
{
    const Corpus& corpus = Corpora().at(name);
    Bytes stream;
    bool stored = false;
    for (auto _ : state) {
        LzhEncodeBuffer(corpus.data, stream, stored);
        benchmark::DoNotOptimize(stream.data());
    }
    // A stored buffer would be kept as it is, so its ratio is 1.0 whatever length the stream has.
    SetThroughput(state, corpus, stored ? 1.0 : Ratio(stream.size(), corpus.data.size()));
    state.SetLabel(stored ? "stored: coding does not pay" : "");
}

void BM_LzhDecode(benchmark::State& state, const std::string& name)
{
    const Corpus& corpus = Corpora().at(name);
    if (corpus.stream.empty()) {
        state.SkipWithError("stored: no stream to decode");
        return;
    }
    Bytes out;
    for (auto _ : state) {
        // The stream is decoded to the known original length, and both the status and the length
        // obtained are checked. The contents are not compared here.
        if (LzhDecodeBuffer(corpus.stream, corpus.data.size(), out) != kPackOk
            || out.size() != corpus.data.size())
            state.SkipWithError("decoding failed");
        benchmark::DoNotOptimize(out.data());
    }
    SetThroughput(state, corpus, Ratio(corpus.stream.size(), corpus.data.size()));
}

// Runs a peer program; the iteration time is the wall time it took.
void RunPeer(benchmark::State& state, const std::string& command)
{
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        if (std::system(command.c_str()) != 0) {
            state.SkipWithError(("failed: " + command).c_str());
            return;
        }
        // The benchmarks that come here are registered with UseManualTime, which needs this call
        // in each finished round; the value is in seconds.
        state.SetIterationTime(
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    }
}

void BM_GzipEncode(benchmark::State& state, const std::string& name)
{
    const Corpus& corpus = Corpora().at(name);
    RunPeer(state, "gzip -6 -c '" + corpus.file.string() + "' > /dev/null");
    // The timed command writes to /dev/null, so the size comes from the .gz file that Corpora made
    // with the same -6 level.
    SetThroughput(state, corpus, Ratio(fs::file_size(corpus.gzipFile), corpus.data.size()));
}

void BM_GzipDecode(benchmark::State& state, const std::string& name)
{
    const Corpus& corpus = Corpora().at(name);
    RunPeer(state, "gzip -d -c '" + corpus.gzipFile.string() + "' > /dev/null");
    SetThroughput(state, corpus, Ratio(fs::file_size(corpus.gzipFile), corpus.data.size()));
}

void BM_LhasaDecode(benchmark::State& state, const std::string& name)
{
    const Corpus& corpus = Corpora().at(name);
    if (corpus.lhaFile.empty()) {
        state.SkipWithError("stored: no stream to decode");
        return;
    }
    RunPeer(state, "lha pq '" + corpus.lhaFile.string() + "' > /dev/null");
    // The ratio uses the bare stream, without the level 0 header that WrapLevel0 adds to the file,
    // so it equals the one in the LzhDecode row.
    SetThroughput(state, corpus, Ratio(corpus.stream.size(), corpus.data.size()));
}

void RegisterAll()
{
    for (const std::string name : {"text", "binary", "compound", "random", "runs"}) {
        benchmark::RegisterBenchmark(("LzhEncode/" + name).c_str(), BM_LzhEncode, name)
            ->Unit(benchmark::kMillisecond);
        // A peer works in a child process, whose processor time is not in this thread's; without
        // manual time the rate would be far too high.
        benchmark::RegisterBenchmark(("GzipEncode/" + name).c_str(), BM_GzipEncode, name)
            ->UseManualTime()
            ->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark(("LzhDecode/" + name).c_str(), BM_LzhDecode, name)
            ->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark(("LhasaDecode/" + name).c_str(), BM_LhasaDecode, name)
            ->UseManualTime()
            ->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark(("GzipDecode/" + name).c_str(), BM_GzipDecode, name)
            ->UseManualTime()
            ->Unit(benchmark::kMillisecond);
    }
}

} // namespace

int main(int argc, char** argv)
{
    // Registration must come before RunSpecifiedBenchmarks, which applies the command line's
    // filter to the names known by then.
    RegisterAll();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    std::error_code ignored;
    // Runs after the last benchmark, since the peers read their input from this folder. If no
    // benchmark asked for it, the call creates the folder and removes it at once.
    fs::remove_all(ScratchFolder(), ignored);
    return 0;
}
