/*
 * Turns a real number into locale text and back through one formatter, which SetValue, GetValue
 * and the arrow keys share. The formatter belongs to one locale, so a locale change reads the text
 * with the old one before replacing it. The setters of range, step and decimals only store; the
 * text on show stays until the next SetValue or accepted key.
 */
#include "ui/controls/double_edit.h"

#include "platform/messages/message_ids.h"
#include "ui/controls/data_exchange.h"
#include "ui/controls/number_field.h"

#include <QEvent>

#include <algorithm>
#include <cfloat>
#include <cmath>

namespace {

// A value within this fraction of a step from a multiple of the step lies on the step grid;
// steps from off the grid go to the next multiple in their direction.
constexpr double kGridTolerance = 1e-9;

} // namespace

CDoubleEdit::CDoubleEdit(QWidget* parent)
    : CSubclassedEdit(parent)
    , minimum_(-DBL_MAX)
    , maximum_(DBL_MAX)
{
    SetTextLimit(kTextLimit);
    MakeFormatter();
}

CDoubleEdit::~CDoubleEdit() = default;

void CDoubleEdit::MakeFormatter()
{
    formatter_ = std::make_unique<CNumberFormatter>(locale());
    formatter_->SetNegativeOrder(CNumberFormatter::kNegativeLeadingMinus);
    thousandSeparator_ = formatter_->GetThousandSeparator();
}

void CDoubleEdit::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::LocaleChange) {
        double value = 0;
        const bool shown = GetValue(value);
        MakeFormatter();
        // A text that could not be read as a number is left as typed.
        if (shown)
            SetValue(value);
    }
    CSubclassedEdit::changeEvent(event);
}

void CDoubleEdit::SetValue(double value)
{
    formatter_->SetDigits(decimals_);
    // An empty separator turns grouping off. This overwrites the formatter's own separator, which
    // is why MakeFormatter keeps a copy.
    formatter_->SetThousandSeparator(grouping_ ? thousandSeparator_ : std::string());
    SetText(formatter_->FormatDouble(value));
}

bool CDoubleEdit::GetValue(double& value) const
{
    return formatter_->ParseDouble(GetText(), value);
}

void CDoubleEdit::SetRange(double minimum, double maximum)
{
    minimum_ = minimum;
    maximum_ = maximum;
}

void CDoubleEdit::GetRange(double& minimum, double& maximum) const
{
    minimum = minimum_;
    maximum = maximum_;
}

void CDoubleEdit::SetStep(double step)
{
    step_ = std::isfinite(step) && step > 0 ? step : 1.0;
}

void CDoubleEdit::SetDecimals(int decimals)
{
    decimals_ = std::max(decimals, 0);
}

bool CDoubleEdit::ExchangeValue(CDataExchange& exchange)
{
    if (!exchange.IsSaving())
        return true;
    double value = 0;
    // A text that is no number fails as such: "minimum - 1" is the minimum itself at -DBL_MAX.
    const bool acceptable = GetValue(value) && IsInRange(value);
    return CheckOnSave(exchange, acceptable, kMsgNumberRange, RangeBoundText(locale(), minimum_),
        RangeBoundText(locale(), maximum_));
}

int CDoubleEdit::StepByKey(int key, int)
{
    if (key != Qt::Key_Up && key != Qt::Key_Down)
        return 0;
    double v = 0;
    GetValue(v);
    const double q = v / step_;
    const double n = std::round(q);
    // 0.3 / 0.1 comes out just below 3; compared exactly, 0.3 would count as off the grid and Up
    // would give 0.3 again. The tolerance grows with the quotient, as its rounding error does.
    const bool onGrid = std::fabs(q - n) <= kGridTolerance * std::max(1.0, std::fabs(q));
    double next;
    // With step 5, Up takes 12 to 15 and 10 to 15; Down takes 12 to 10 and 10 to 5.
    if (key == Qt::Key_Up)
        next = v > maximum_ ? maximum_ : (onGrid ? n + 1 : std::ceil(q)) * step_;
    else
        next = v < minimum_ ? minimum_ : (onGrid ? n - 1 : std::floor(q)) * step_;
    // A target outside the range leaves the text alone, yet the key still returns 1 like a
    // completed step.
    if (!IsInRange(next))
        return 1;
    SetValue(next);
    SelectAllText();
    return 1;
}
