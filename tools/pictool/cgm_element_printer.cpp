/*
 * Turns the encoded parameters of one CGM element into a line of text. A table gives the element's
 * layout as a string of letters, and a printer walks that string, taking one value per letter from
 * a cursor over the bytes. The cursor decodes under the reader state handed in, which also decides
 * how colours and sizes are stored. Once the cursor has failed no further values are read, and the
 * text ends with a mark.
 */
#include "tools/pictool/cgm_element_printer.h"

#include "graphics/cgm/cgm_parameter_cursor.h"
#include "platform/text/stored_text.h"

#include <charconv>
#include <cstdio>

namespace {

// Parameter layouts by element. S string, I integer, X index, E enumerated, R real, V VDC,
// P point, C colour (by selection mode), K colour index, D direct colour, W/M/G line width,
// marker size and edge width (by their modes), F the metric scale factor,
// L a point count followed by that many points, B the rest as a byte count. '*' repeats
// what follows it to the end of the parameters.
struct Layout {
    int elementClass;
    int id;
    const char* format;
};

// The letters are consumed from left to right: "PES" prints a point, an enumerated value and a
// string, and "I*XX" an integer and then pairs of indexes to the end. Everything after '*' belongs
// to the repeated group, so nothing can follow it.
constexpr Layout kLayouts[] = {
    {0, 1, "S"},
    {0, 3, "S"},
    {0, 21, "SS"},
    {1, 1, "I"},
    {1, 2, "S"},
    {1, 3, "E"},
    {1, 4, "I"},
    {1, 5, "EII"},
    {1, 6, "I"},
    {1, 7, "I"},
    {1, 8, "I"},
    {1, 9, "K"},
    {1, 10, "DD"},
    {1, 11, "I*XX"},
    {1, 12, "B"},
    {1, 13, "*S"},
    {1, 14, "*ES"},
    {1, 15, "E"},
    {1, 16, "I"},
    {1, 17, "PP"},
    {1, 19, "X"},
    {2, 1, "EF"},
    {2, 2, "E"},
    {2, 3, "E"},
    {2, 4, "E"},
    {2, 5, "E"},
    {2, 6, "PP"},
    {2, 7, "D"},
    {3, 1, "I"},
    {3, 2, "EII"},
    {3, 3, "C"},
    {3, 4, "E"},
    {3, 5, "PP"},
    {3, 6, "E"},
    {3, 7, "E"},
    {3, 8, "E"},
    {3, 9, "E"},
    {3, 19, "R"},
    {4, 1, "*P"},
    {4, 2, "*P"},
    {4, 3, "*P"},
    {4, 4, "PES"},
    {4, 5, "VVPES"},
    {4, 6, "ES"},
    {4, 7, "*P"},
    {4, 8, "*PE"},
    {4, 9, "PPPIIEB"},
    {4, 10, "ILS"},
    {4, 11, "PP"},
    {4, 12, "PV"},
    {4, 13, "PPP"},
    {4, 14, "PPPE"},
    {4, 15, "PVVVVV"},
    {4, 16, "PVVVVVE"},
    {4, 17, "PPP"},
    {4, 18, "PPPVVVV"},
    {4, 19, "PPPVVVVE"},
    {5, 1, "X"},
    {5, 2, "X"},
    {5, 3, "W"},
    {5, 4, "C"},
    {5, 5, "X"},
    {5, 6, "X"},
    {5, 7, "M"},
    {5, 8, "C"},
    {5, 9, "X"},
    {5, 10, "X"},
    {5, 11, "E"},
    {5, 12, "R"},
    {5, 13, "R"},
    {5, 14, "C"},
    {5, 15, "V"},
    {5, 16, "VVVV"},
    {5, 17, "E"},
    {5, 18, "EERR"},
    {5, 19, "X"},
    {5, 20, "X"},
    {5, 21, "X"},
    {5, 22, "E"},
    {5, 23, "C"},
    {5, 24, "X"},
    {5, 25, "X"},
    {5, 26, "X"},
    {5, 27, "X"},
    {5, 28, "G"},
    {5, 29, "C"},
    {5, 30, "E"},
    {5, 31, "P"},
    {5, 32, "B"},
    {5, 33, "VVVV"},
    {5, 34, "K*D"},
    {5, 35, "*EE"},
    {5, 37, "XX"},
    {5, 38, "X"},
    {5, 44, "XX"},
    {5, 45, "X"},
    {6, 1, "IS"},
    {7, 1, "ES"},
    {7, 2, "IS"},
};

const char* FindLayout(int elementClass, int id)
{
    for (const Layout& l : kLayouts) {
        if (l.elementClass == elementClass && l.id == id)
            return l.format;
    }
    // An element without a layout still gets a line, with its parameters shown as a byte count.
    return "B";
}

// to_chars writes the shortest text that reads back as the same double, whatever the locale; 32
// characters are enough for it.
void AppendNumber(std::string* out, double value)
{
    char text[32];
    const auto result = std::to_chars(text, text + sizeof text, value);
    out->append(text, result.ptr);
}

void AppendInteger(std::string* out, int64_t value)
{
    // The longest value, the lowest int64_t, takes 20 characters.
    char text[24];
    const auto result = std::to_chars(text, text + sizeof text, value);
    out->append(text, result.ptr);
}

// Control characters are escaped so that a string cannot break the one-line-per-element output: a
// line feed becomes \x0A. Bytes from 0x80 up pass unchanged, which keeps UTF-8 sequences whole.
void AppendQuoted(std::string* out, std::string_view stored)
{
    out->push_back('"');
    for (const unsigned char c : StoredToUtf8(stored)) {
        if (c == '"' || c == '\\') {
            out->push_back('\\');
            out->push_back(char(c));
        } else if (c < 0x20 || c == 0x7F) {
            char escape[8];
            std::snprintf(escape, sizeof escape, "\\x%02X", c);
            out->append(escape);
        } else {
            out->push_back(char(c));
        }
    }
    out->push_back('"');
}

std::string ByteCount(const char* before, size_t count, const char* after)
{
    std::string text = before;
    text += std::to_string(count);
    text += after;
    return text;
}

// Prints the parameters of one element by its layout.
class CParameterPrinter {
public:
    // Keeps references, so cursor and options must outlive the printer. It is meant for one
    // element, since Print does not clear the text it starts with.
    CParameterPrinter(CCgmParameterCursor& cursor, const CgmPrintOptions& options)
        : cursor_(cursor)
        , options_(options)
    {
    }

    // Single values come first, then the repeated group if there is one. What the layout leaves
    // unread is reported: three bytes too many add " +3 bytes".
    std::string Print(const char* format)
    {
        const char* repeat = nullptr;
        for (const char* f = format; *f; ++f) {
            if (*f == '*') {
                repeat = f + 1;
                break;
            }
            PrintValue(*f);
        }
        if (repeat && *repeat)
            PrintRepeated(repeat);
        if (cursor_.Failed())
            out_ += " <short>";
        else if (!cursor_.AtEnd())
            Append(ByteCount("+", cursor_.Remaining(), " bytes"));
        return out_;
    }

private:
    void Append(const std::string& text)
    {
        out_ += ' ';
        out_ += text;
    }

    // PrintValue can only append to out_, so the text so far is set aside and out_ serves as
    // scratch space for one group at a time. All groups are decoded even when few are shown, which
    // makes the count a true total: ten points with shownItems 8 give " [10]", eight points and "
    // ...". A group must consume bytes or make the cursor fail, or the loop would not end.
    void PrintRepeated(const char* group)
    {
        const std::string prefix = std::move(out_);
        std::string items;
        size_t count = 0;
        while (!cursor_.AtEnd() && !cursor_.Failed()) {
            out_.clear();
            for (const char* f = group; *f; ++f)
                PrintValue(*f);
            if (options_.full || count < options_.shownItems)
                items += out_;
            ++count;
        }
        out_ = prefix + " [" + std::to_string(count) + "]" + items;
        if (!options_.full && count > options_.shownItems)
            out_ += " ...";
    }

    void PrintPoint()
    {
        // x and y are read in separate statements because their order in the data matters, and the
        // evaluation order of function arguments is not fixed.
        const double x = cursor_.Vdc();
        const double y = cursor_.Vdc();
        std::string text = "(";
        AppendNumber(&text, x);
        text += ',';
        AppendNumber(&text, y);
        text += ')';
        Append(text);
    }

    void PrintReal(double value)
    {
        std::string text;
        AppendNumber(&text, value);
        Append(text);
    }

    void PrintInteger(int64_t value)
    {
        std::string text;
        AppendInteger(&text, value);
        Append(text);
    }

    // For an indexed colour the cursor's index arrives in the red member, so that alone is
    // printed.
    void PrintColor(const CgmColor& color, bool direct)
    {
        if (!direct) {
            PrintInteger(color.red);
            return;
        }
        Append("rgb(" + std::to_string(color.red) + "," + std::to_string(color.green) + ","
            + std::to_string(color.blue) + ")");
    }

    // In mode 1 a size is stored as a real scale factor; otherwise it is a length in VDC.
    void PrintSize(int mode) { PrintReal(mode == 1 ? cursor_.Real() : cursor_.Vdc()); }

    void PrintPointList()
    {
        const int32_t count = cursor_.Integer();
        PrintInteger(count);
        // The count comes from the data, so the loop also stops when the cursor fails; a large
        // count in a damaged element cannot keep it running. A negative count prints no points.
        for (int32_t i = 0; i < count && !cursor_.Failed(); ++i)
            PrintPoint();
    }

    // After a failure the remaining letters print nothing. The value whose read failed has already
    // been appended, just before the " <short>" mark.
    void PrintValue(char kind)
    {
        if (cursor_.Failed())
            return;
        const CgmReaderState& s = cursor_.State();
        switch (kind) {
        case 'S': {
            std::string text;
            AppendQuoted(&text, cursor_.String());
            Append(text);
            break;
        }
        case 'I':
            PrintInteger(cursor_.Integer());
            break;
        case 'X':
            PrintInteger(cursor_.Index());
            break;
        case 'E':
            PrintInteger(cursor_.Enumerated());
            break;
        case 'R':
            PrintReal(cursor_.Real());
            break;
        case 'V':
            PrintReal(cursor_.Vdc());
            break;
        case 'P':
            PrintPoint();
            break;
        case 'C':
            PrintColor(cursor_.Color(), s.colorSelectionMode == 1);
            break;
        case 'K':
            PrintInteger(cursor_.ColorIndex());
            break;
        case 'D':
            PrintColor(cursor_.DirectColor(), true);
            break;
        case 'W':
            PrintSize(s.lineWidthMode);
            break;
        case 'M':
            PrintSize(s.markerSizeMode);
            break;
        case 'G':
            PrintSize(s.edgeWidthMode);
            break;
        case 'F': {
            // The factor may be absent, and that is not reported as a short element.
            if (cursor_.AtEnd())
                break;
            // The factor is read as IEEE floating point even under a fixed-point real precision;
            // the state only chooses between double and single.
            const bool wide = s.realPrecision == kCgmIeeeDouble || s.realPrecision == kCgmFixed32;
            PrintReal(cursor_.Real(wide ? kCgmIeeeDouble : kCgmIeeeSingle));
            break;
        }
        case 'L':
            PrintPointList();
            break;
        default:
            if (!cursor_.AtEnd())
                Append(ByteCount("[", cursor_.Remaining(), " bytes]"));
            // Moves the cursor to the end, so Print does not report the same bytes again as left
            // over.
            cursor_.Skip(cursor_.Remaining());
            break;
        }
    }

    CCgmParameterCursor& cursor_;
    const CgmPrintOptions& options_;
    // The text built so far; PrintRepeated borrows it for single groups.
    std::string out_;
};

} // namespace

// The state has to be the one in force before the element was read, because the element itself may
// change it.
std::string FormatCgmParameters(int elementClass, int id, std::span<const uint8_t> parameters,
    const CgmReaderState& state, const CgmPrintOptions& options)
{
    CCgmParameterCursor cursor(parameters, state);
    CParameterPrinter printer(cursor, options);
    return printer.Print(FindLayout(elementClass, id));
}
