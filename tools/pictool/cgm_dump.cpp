/*
 * Lists a CGM file element by element and closes with totals. Each turn of the loop reads an
 * element, joins its partitions into one parameter list and has the element printer turn that into
 * text. An error confined to one element is noted on its line and reading goes on; any other error
 * ends the loop. The totals are printed in both cases, and the exit status is 1 after any error.
 */
#include "tools/pictool/cgm_dump.h"

#include "graphics/cgm/cgm_element_names.h"
#include "graphics/cgm/cgm_reader.h"
#include "tools/pictool/cgm_element_printer.h"

#include <map>
#include <utility>
#include <vector>

namespace {

// Codes after which the element's framing is intact and reading can go on.
bool ElementLevelCode(int code)
{
    return code == kCgmUnknownElement || code == kCgmBadParameter || code == kCgmBadVersion;
}

std::string ElementLabel(int elementClass, int id)
{
    const char* name = CgmElementName(elementClass, id);
    return std::to_string(elementClass) + "/" + std::to_string(id) + " "
        + (name ? name : "(unknown element)");
}

void ReportError(const std::string& path, const CCgmReader& reader, int code)
{
    std::fprintf(stderr, "pictool: %s: offset %llu: element %d/%d: %s (%d)\n", path.c_str(),
        static_cast<unsigned long long>(reader.ElementOffset()), reader.ElementClass(), reader.ElementId(),
        CgmReaderCodeText(code), code);
}

// The whole parameter list: the first partition and every continuation.
int CollectParameters(CCgmReader& reader, std::vector<uint8_t>* bytes)
{
    // Parameters() covers only the latest partition, so each is copied before the next is read.
    // After a failure the bytes gathered so far remain, and the caller still prints them.
    bytes->assign(reader.Parameters(), reader.Parameters() + reader.ParameterLength());
    while (reader.MorePartitions()) {
        const int code = reader.ReadContinuation();
        if (code != kCgmOk)
            return code;
        bytes->insert(bytes->end(), reader.Parameters(), reader.Parameters() + reader.ParameterLength());
    }
    return kCgmOk;
}

} // namespace

int DumpCgmFile(const std::string& path, const CgmDumpOptions& options, std::FILE* out)
{
    int code = 0;
    CCgmReader reader(path, &code);
    if (code != kCgmOk) {
        std::fprintf(stderr, "pictool: %s: %s (%d)\n", path.c_str(), CgmReaderCodeText(code), code);
        return 1;
    }
    CgmPrintOptions print;
    print.full = options.full;
    std::map<std::pair<int, int>, long> counts;
    long elements = 0, errors = 0;
    bool ended = false;
    std::vector<uint8_t> parameters;
    while (!ended) {
        // An element that changes a precision would otherwise be decoded under the setting it
        // introduces.
        const CgmReaderState before = reader.State(); // parameters are encoded under it
        code = reader.ReadElement();
        if (code != kCgmOk && !ElementLevelCode(code)) {
            ReportError(path, reader, code);
            ++errors;
            break;
        }
        const int elementClass = reader.ElementClass(), id = reader.ElementId();
        // Done even for an element with an error, so that its continuations are consumed before
        // the next ReadElement.
        const int more = CollectParameters(reader, &parameters);
        std::string line = ElementLabel(elementClass, id);
        line += FormatCgmParameters(elementClass, id, parameters, before, print);
        if (code != kCgmOk) {
            line += " ! " + std::to_string(code) + " " + CgmReaderCodeText(code);
            // Only the first such error is also written to standard error; later ones appear on
            // their lines and in the total.
            if (errors++ == 0)
                ReportError(path, reader, code);
        }
        std::fprintf(out, "%s\n", line.c_str());
        ++elements;
        ++counts[{elementClass, id}];
        if (more != kCgmOk) {
            ReportError(path, reader, more);
            ++errors;
            break;
        }
        // Class 0, id 2 is END METAFILE; anything after it in the file is not read.
        ended = elementClass == 0 && id == 2;
    }
    if (errors > 1)
        std::fprintf(stderr, "pictool: %s: %ld errors in all\n", path.c_str(), errors);
    std::fprintf(out, "-- %ld elements, %ld errors\n", elements, errors);
    // The pair key orders the summary by class, then by id.
    for (const auto& [key, count] : counts)
        std::fprintf(out, "-- %ld %s\n", count, ElementLabel(key.first, key.second).c_str());
    return errors == 0 ? 0 : 1;
}
