#include "ui/controls/integer_edit.h"

#include "platform/messages/message_ids.h"
#include "ui/controls/data_exchange.h"

#include <algorithm>
#include <limits>
#include <string_view>

namespace {

bool IsBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f';
}

std::string_view Trimmed(std::string_view s)
{
    while (!s.empty() && IsBlank(s.front()))
        s.remove_prefix(1);
    while (!s.empty() && IsBlank(s.back()))
        s.remove_suffix(1);
    return s;
}

constexpr std::int64_t kIntMin = std::numeric_limits<std::int32_t>::min();
constexpr std::int64_t kIntMax = std::numeric_limits<std::int32_t>::max();

// An optional sign and decimal digits from the start, 0 without digits; the value saturates just
// beyond the 32-bit range, so that it still compares as beyond it. True when all was read.
bool ReadInteger(std::string_view text, std::int64_t& value)
{
    size_t at = 0;
    bool negative = false;
    if (at < text.size() && (text[at] == '+' || text[at] == '-'))
        negative = text[at++] == '-';
    const size_t digitsStart = at;
    std::int64_t magnitude = 0;
    for (; at < text.size() && text[at] >= '0' && text[at] <= '9'; ++at)
        magnitude = std::min(kIntMax + 2, magnitude * 10 + (text[at] - '0'));
    value = negative ? -magnitude : magnitude;
    return text.empty() || (at > digitsStart && at == text.size());
}

} // namespace

CIntegerEdit::CIntegerEdit(QWidget* parent)
    : CSubclassedEdit(parent)
{
    SetTextLimit(kTextLimit);
}

void CIntegerEdit::SetValue(int value)
{
    SetText(std::to_string(value));
}

bool CIntegerEdit::GetValue(int& value) const
{
    std::int64_t read = 0;
    const bool whole = ReadInteger(Trimmed(GetText()), read);
    value = int(std::clamp(read, kIntMin, kIntMax));
    return whole && value == read;
}

void CIntegerEdit::SetRange(int minimum, int maximum)
{
    minimum_ = minimum;
    maximum_ = maximum;
}

void CIntegerEdit::SetStep(int step)
{
    step_ = std::max(step, 1);
}

bool CIntegerEdit::ExchangeValue(CDataExchange& exchange)
{
    if (!exchange.IsSaving())
        return true;
    int value = 0;
    // A text that is no number fails as such: "minimum - 1" would wrap at the 32-bit minimum.
    const bool acceptable = GetValue(value) && IsInRange(value);
    return CheckOnSave(
        exchange, acceptable, kMsgIntegerRange, std::to_string(minimum_), std::to_string(maximum_));
}

int CIntegerEdit::StepByKey(int key, int)
{
    if (key != Qt::Key_Up && key != Qt::Key_Down)
        return 0;
    std::int64_t v = 0;
    ReadInteger(Trimmed(GetText()), v);
    const std::int64_t s = step_;
    const std::int64_t remainder = v % s; // the sign of v
    std::int64_t next;
    if (key == Qt::Key_Up)
        next = v > maximum_ ? maximum_ : v - remainder + s;
    else if (v < minimum_)
        next = minimum_;
    else
        next = remainder == 0 ? v - s : v - (remainder + s) % s; // else the multiple below
    if (next < minimum_ || next > maximum_)
        return 1;
    SetValue(int(next));
    SelectAllText();
    return 1;
}
