// CIntegerEdit: the edit of whole numbers (class counts, line widths, result counts) with its
// range and the step of the arrows. A text that is not a whole number of the 32-bit range, or
// a number beyond the edit's range, is refused when the dialog saves.
#pragma once

#include "ui/controls/subclassed_edit.h"

#include <cstdint>

class CDataExchange;

class CIntegerEdit : public CSubclassedEdit {
    Q_OBJECT

public:
    // Ten characters: every count, width and range the dialogs ask for, with its sign.
    static constexpr int kTextLimit = 10;

    explicit CIntegerEdit(QWidget* parent = nullptr);

    // Shows the value as plain decimal digits.
    void SetValue(int value);
    // The text trimmed and read as a decimal integer with an optional sign; true only when all
    // of it was read. The value is written in any case: what could be read (0 for nothing),
    // limited to the 32-bit range.
    bool GetValue(int& value) const;
    void SetRange(int minimum, int maximum);
    int GetMinimum() const { return minimum_; }
    int GetMaximum() const { return maximum_; }
    // Steps below 1 count as 1.
    void SetStep(int step);
    bool IsInRange(int value) const { return minimum_ <= value && value <= maximum_; }

    // On save: a text that is not a number, or a number outside the range, shows the range
    // message and fails the exchange.
    bool ExchangeValue(CDataExchange& exchange);

    int StepByKey(int key, int count) override;

private:
    std::int32_t minimum_ = 0;
    std::int32_t maximum_ = 1000000;
    std::int32_t step_ = 1;
};
