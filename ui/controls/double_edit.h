// CDoubleEdit: the edit of real numbers (coordinates, sizes) shown and read in the user's
// locale, with its range, the step of the arrows and the decimals it shows. The locale is the
// widget's (the user's unless set otherwise); a change of it reformats the text.
#pragma once

#include "platform/locale/number_formatter.h"
#include "ui/controls/subclassed_edit.h"

#include <memory>

class CDataExchange;

class CDoubleEdit : public CSubclassedEdit {
    Q_OBJECT

public:
    static constexpr int kTextLimit = 20;

    explicit CDoubleEdit(QWidget* parent = nullptr);
    ~CDoubleEdit() override;

    // Shows the value with the decimals set, grouped with the locale's separator unless
    // grouping is off.
    void SetValue(double value);
    // The text read as one finite number in the locale, thousand separators allowed; the value is
    // written in any case.
    bool GetValue(double& value) const;
    void SetRange(double minimum, double maximum);
    void GetRange(double& minimum, double& maximum) const;
    // Steps that are not positive and finite count as 1.
    void SetStep(double step);
    void SetDecimals(int decimals);
    void SetGrouping(bool grouping) { grouping_ = grouping; }
    // False for a value that does not compare (not a number).
    bool IsInRange(double value) const { return minimum_ <= value && value <= maximum_; }

    // On save: a text that is not a number, or a number outside the range, shows the range
    // message and fails the exchange.
    bool ExchangeValue(CDataExchange& exchange);

    int StepByKey(int key, int count) override;

protected:
    void changeEvent(QEvent* event) override;

private:
    void MakeFormatter();

    double minimum_;
    double maximum_;
    double step_ = 1.0;
    int decimals_ = 0;
    bool grouping_ = true;
    std::unique_ptr<CNumberFormatter> formatter_;
    std::string thousandSeparator_;
};
