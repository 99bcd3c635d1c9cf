/*
 * Turns numbers into text and back by the conventions of a QLocale. LoadLocale reads the
 * conventions into two parallel sets, a current one that setters may change and a locale one that
 * ResetToLocale copies back. Formatting works on decimal digit strings: FormatDouble prints the
 * double as plain text, and FormatText splits, rounds, groups and signs it. Parsing goes the other
 * way: NormaliseText strips blanks and separators, and ParseDouble maps what is left to the form
 * std::from_chars reads.
 */
#include "platform/locale/number_formatter.h"

#include "platform/text/utf8.h"

#include <charconv>
#include <cmath>
#include <cstdlib>

namespace {

constexpr std::size_t kMaxFormattedCharacters = 31;
// More decimals than this never fit the formatted text, whatever the number.
constexpr int kMaxDigits = static_cast<int>(kMaxFormattedCharacters) - 1;
// Decimals of the intermediate "C" text: more than any digits setting, fewer than a double holds.
constexpr int kPlainTextDecimals = 15;

// The group size the locale uses: the digits after the last group separator of a long number;
// 0 when the locale does not group.
int GroupSizeOf(const QLocale& locale)
{
    // With "1,234,567,890" the size is 13 and the last separator is at 9, so the group size is 13
    // - 9 - 1 = 3. Grouped uses this one size for every group.
    QString grouped = locale.toString(1234567890LL);
    QString separator = locale.groupSeparator();
    int last = separator.isEmpty() ? -1 : grouped.lastIndexOf(separator);
    return last < 0 ? 0 : static_cast<int>(grouped.size() - last - separator.size());
}

// 3 when the locale puts its minus sign after a negative number, else 1.
int NegativeOrderOf(const QLocale& locale)
{
    QString negative = locale.toString(-1);
    return negative.startsWith(locale.negativeSign()) ? 1 : 3;
}

// The digits of a number without sign or point. Either string may be empty: ".5" leaves integer
// empty, "5" leaves fraction empty.
struct PlainNumber {
    bool negative = false;
    std::string integer;
    std::string fraction;
};

bool IsDigit(char c)
{
    return c >= '0' && c <= '9';
}

// Succeeds only when the whole text is consumed and holds at least one digit, so "5." passes while
// "-", ".", "+1" and "1e5" fail. After a failure the number may be partly filled.
bool ReadPlainNumber(std::string_view text, PlainNumber& number)
{
    std::size_t pos = 0;
    if (pos < text.size() && text[pos] == '-') {
        number.negative = true;
        ++pos;
    }
    while (pos < text.size() && IsDigit(text[pos]))
        number.integer += text[pos++];
    if (pos < text.size() && text[pos] == '.') {
        ++pos;
        while (pos < text.size() && IsDigit(text[pos]))
            number.fraction += text[pos++];
    }
    return pos == text.size() && !(number.integer.empty() && number.fraction.empty());
}

// Rounds to the decimals, half away from zero, on the decimal digits themselves.
void RoundTo(PlainNumber& number, int decimals)
{
    // The caller must have ruled out negative decimals, since the cast would turn them into a huge
    // size; FormatText does so.
    std::size_t keep = static_cast<std::size_t>(decimals);
    if (number.fraction.size() <= keep) {
        number.fraction.append(keep - number.fraction.size(), '0');
        return;
    }
    bool up = number.fraction[keep] >= '5';
    number.fraction.resize(keep);
    if (!up)
        return;
    // Integer and fraction are joined so that a carry can cross the point. 9.995 to 2 decimals:
    // "999" becomes "000", a '1' goes in front, and "1000" splits into "10" and "00".
    std::string digits = number.integer + number.fraction;
    int i = static_cast<int>(digits.size()) - 1;
    for (; i >= 0 && digits[i] == '9'; --i)
        digits[i] = '0';
    if (i < 0)
        digits.insert(digits.begin(), '1');
    else
        ++digits[i];
    number.integer = digits.substr(0, digits.size() - keep);
    number.fraction = digits.substr(digits.size() - keep);
}

std::string Grouped(const std::string& integer, int grouping, const std::string& separator)
{
    if (grouping <= 0 || separator.empty())
        return integer;
    std::string out;
    std::size_t size = integer.size();
    for (std::size_t i = 0; i < size; ++i) {
        // A separator goes where the digits still to come fill whole groups: for "1234567" and 3
        // that is before index 1 and 4. The test i > 0 keeps "123456" from starting with one.
        if (i > 0 && (size - i) % static_cast<std::size_t>(grouping) == 0)
            out += separator;
        out += integer[i];
    }
    return out;
}

// FormatText lets only orders 0 to 4 through, so the default branch stands for order 1.
std::string WithNegativeOrder(const std::string& number, int order)
{
    switch (order) {
    case 0:
        return "(" + number + ")";
    case 2:
        return "- " + number;
    case 3:
        return number + "-";
    case 4:
        return number + " -";
    default:
        return "-" + number;
    }
}

bool IsBlank(char32_t c)
{
    return c == ' ' || c == '\t';
}

// Gives 0 for an empty text, which NormaliseText takes as "no such separator". Of a longer
// separator only the first character counts when reading, though formatting writes it whole.
char32_t FirstCharacter(const std::string& text)
{
    std::size_t pos = 0;
    return text.empty() ? 0 : NextCharacter(text, pos);
}

} // namespace

CNumberFormatter::CNumberFormatter(const QLocale& locale)
    : locale_(locale)
{
    LoadLocale();
}

// Two decimals and a leading zero are fixed here; the other four values come from QLocale. An
// empty decimal separator marks the formatter as not valid.
int CNumberFormatter::LoadLocale()
{
    localeDigits_ = digits_ = 2;
    localeLeadingZero_ = leadingZero_ = 1;
    localeGrouping_ = grouping_ = GroupSizeOf(locale_);
    localeDecimalSeparator_ = decimalSeparator_ = locale_.decimalPoint().toStdString();
    localeThousandSeparator_ = thousandSeparator_ = locale_.groupSeparator().toStdString();
    localeNegativeOrder_ = negativeOrder_ = NegativeOrderOf(locale_);
    valid_ = decimalSeparator_.empty() ? 0 : 1;
    return valid_;
}

int CNumberFormatter::ResetToLocale()
{
    // A valid formatter restores its stored copy without asking QLocale again.
    if (!valid_)
        return LoadLocale();
    digits_ = localeDigits_;
    leadingZero_ = localeLeadingZero_;
    grouping_ = localeGrouping_;
    decimalSeparator_ = localeDecimalSeparator_;
    thousandSeparator_ = localeThousandSeparator_;
    negativeOrder_ = localeNegativeOrder_;
    return 1;
}

// Each call refills the same record. Its separator pointers lead into the current strings, so a
// later change of a separator can leave them dangling; fetch the record again after such a change.
const NumberFormat* CNumberFormatter::GetNumberFormat()
{
    if (!valid_)
        return nullptr;
    numberFormat_.digits = static_cast<unsigned>(digits_);
    numberFormat_.leadingZero = static_cast<unsigned>(leadingZero_);
    numberFormat_.grouping = static_cast<unsigned>(grouping_);
    numberFormat_.decimalSeparator = decimalSeparator_.c_str();
    numberFormat_.thousandSeparator = thousandSeparator_.c_str();
    numberFormat_.negativeOrder = static_cast<unsigned>(negativeOrder_);
    return &numberFormat_;
}

// The values are positional and must follow the member order of Settings, which differs from that
// of NumberFormat. The separators are references, so the result must not outlive the formatter.
CNumberFormatter::Settings CNumberFormatter::Current() const
{
    return {digits_, leadingZero_, grouping_, negativeOrder_, decimalSeparator_, thousandSeparator_};
}

CNumberFormatter::Settings CNumberFormatter::LocaleDefaults() const
{
    return {localeDigits_, localeLeadingZero_, localeGrouping_, localeNegativeOrder_, localeDecimalSeparator_,
        localeThousandSeparator_};
}

std::string CNumberFormatter::FormatText(std::string_view plainText, int useLocaleDefaults) const
{
    std::string unchanged(plainText);
    Settings settings = useLocaleDefaults ? LocaleDefaults() : Current();
    PlainNumber number;
    if (settings.digits < 0 || settings.digits > kMaxDigits || settings.negativeOrder < 0
        || settings.negativeOrder > 4 || !ReadPlainNumber(plainText, number))
        return unchanged;
    // Rounding comes before the zeros are stripped and the sign is decided, because a carry can
    // lengthen the integer part and rounding can turn the number into zero.
    RoundTo(number, settings.digits);
    // "007" becomes "7"; an empty or all-zero integer part becomes a single "0".
    std::size_t firstNonZero = number.integer.find_first_not_of('0');
    number.integer = firstNonZero == std::string::npos ? "0" : number.integer.substr(firstNonZero);
    // Judged on the rounded digits, so -0.001 with 2 decimals is shown as zero without a minus
    // sign.
    bool isZero = number.integer == "0" && number.fraction.find_first_not_of('0') == std::string::npos;

    std::string text;
    // The lone "0" is left out only when decimals follow; otherwise zero would give an empty text.
    if (!(number.integer == "0" && settings.leadingZero == 0 && settings.digits > 0))
        text = Grouped(number.integer, settings.grouping, settings.thousandSeparator);
    if (settings.digits > 0)
        text += settings.decimalSeparator + number.fraction;
    if (number.negative && !isZero)
        text = WithNegativeOrder(text, settings.negativeOrder);
    // Characters are counted, not bytes, so a separator of several UTF-8 bytes counts once. Sign
    // and separators are part of the count.
    return DecodeUtf8(text).size() > kMaxFormattedCharacters ? unchanged : text;
}

std::string CNumberFormatter::FormatDouble(double value, int useLocaleDefaults) const
{
    // The largest double has 309 integer digits; with sign, point and 15 decimals that is 326
    // characters, which fits. Infinities and NaN print as words, which FormatText hands back
    // unchanged.
    char buffer[512];
    auto result
        = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, kPlainTextDecimals);
    // Rounding to 15 decimals first hides the binary error: 1.005 is stored slightly lower but
    // prints as 1.005000000000000, so 2 decimals give 1.01.
    std::string plain = result.ec == std::errc() ? std::string(buffer, result.ptr) : std::string();
    return FormatText(plain, useLocaleDefaults);
}

std::string CNumberFormatter::FormatWithDigits(double value, int decimals)
{
    // Discards any settings the caller had changed, and the new number of decimals stays in force
    // after the call.
    ResetToLocale();
    digits_ = decimals;
    return FormatDouble(value, 0);
}

std::string CNumberFormatter::NormaliseText(std::string_view text, int options) const
{
    if (!valid_)
        return {};
    char32_t decimal = FirstCharacter(decimalSeparator_);
    char32_t thousands = FirstCharacter(thousandSeparator_);
    bool decimalSeen = false;
    std::string out;
    for (std::size_t pos = 0; pos < text.size();) {
        char32_t c = NextCharacter(text, pos);
        // Blanks go before the separators are compared, so a space used as thousand separator is
        // dropped whatever the options.
        if (IsBlank(c))
            continue;
        // The decimal test comes first and wins if both separators are the same. With ',' as
        // decimal and '.' as thousand separator, both options turn "1.234,56" into "1234.56".
        if ((options & kNormaliseDecimal) && decimal != 0 && c == decimal) {
            if (!decimalSeen)
                out += '.';
            decimalSeen = true;
        } else if ((options & kNormaliseThousands) && thousands != 0 && c == thousands) {
            continue;
        } else {
            AppendUtf8(out, c);
        }
    }
    return out;
}

bool CNumberFormatter::ParseDouble(std::string_view text, double& value) const
{
    // Only thousand separators are removed here; the decimal separator must survive for the loop
    // below to translate it.
    std::string normalised = NormaliseText(text, kNormaliseThousands);
    // Read as the locale reads it: its decimal separator is the point, a point that is not
    // its separator ends the number, its minus sign is a minus.
    char32_t decimal = FirstCharacter(decimalSeparator_);
    char32_t minus = FirstCharacter(locale_.negativeSign().toStdString());
    std::string c;
    for (std::size_t pos = 0; pos < normalised.size();) {
        char32_t ch = NextCharacter(normalised, pos);
        if (ch == decimal)
            c += '.';
        else if (ch == '.')
            c += '?';
        else if (ch == minus)
            c += '-';
        else
            AppendUtf8(c, ch);
    }
    value = 0;
    if (c.empty())
        return false;
    // Taken before a '+' is skipped, so "+0" fails the zero check further down.
    char first = c.front();
    const char* begin = c.data();
    const char* end = c.data() + c.size();
    const char* number = begin;
    // std::from_chars accepts no leading '+', so it is skipped here; "+-5" keeps its plus and is
    // refused.
    if (*number == '+' && c.size() > 1 && c[1] != '-')
        ++number;
    // A number followed by other characters still stores its leading part: "12?5" leaves 12 in
    // value, and the comparison with end then returns false.
    auto [rest, ec] = std::from_chars(number, end, value, std::chars_format::general);
    // std::from_chars also reads "inf" and "nan", hence the test for a finite value.
    if (ec != std::errc() || !std::isfinite(value))
        return false;
    if (value == 0 && first != '0')
        return false;
    return rest == end;
}
