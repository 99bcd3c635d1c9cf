// Numbers shown to and typed by the user, in the conventions of a locale (the user's unless a
// caller gives another): decimals, leading zero, group size, separators and where the minus
// sign goes. A caller may change the current settings for one use; ResetToLocale puts the
// locale's back. Texts are UTF-8.
#pragma once

#include <QLocale>

#include <string>
#include <string_view>

// The current settings as one record, the separators pointing into the formatter.
struct NumberFormat {
    unsigned digits = 0;
    unsigned leadingZero = 0;
    unsigned grouping = 0;
    const char* decimalSeparator = nullptr;
    const char* thousandSeparator = nullptr;
    unsigned negativeOrder = 0;
};

class CNumberFormatter {
public:
    // Options of NormaliseText; they may be combined.
    enum { kNormaliseDecimal = 1, kNormaliseThousands = 2 };
    // Negative orders: 0 "(1.1)", 1 "-1.1", 2 "- 1.1", 3 "1.1-", 4 "1.1 -".
    enum { kNegativeParentheses = 0, kNegativeLeadingMinus = 1 };

    explicit CNumberFormatter(const QLocale& locale = QLocale());

    // Reads the six values of the locale as current and as the locale's values; 1 when read.
    int LoadLocale();
    int ResetToLocale();
    // The current settings; none while the locale values are not read.
    const NumberFormat* GetNumberFormat();

    // A plain number text (an optional '-', digits, an optional '.' and digits) in the current
    // settings (useLocaleDefaults 0) or the locale's (1); rounded half away from zero. A text
    // that is no plain number, or a result longer than 31 characters, comes back unchanged.
    std::string FormatText(std::string_view plainText, int useLocaleDefaults) const;
    // The value printed as a plain "C" text, then FormatText.
    std::string FormatDouble(double value, int useLocaleDefaults = 0) const;
    // The locale's settings with the given decimals, then FormatDouble.
    std::string FormatWithDigits(double value, int decimals);

    // Drops blanks and TABs; with kNormaliseDecimal the first decimal separator becomes '.' and
    // later ones are dropped; with kNormaliseThousands thousand separators are dropped. Empty
    // while the locale values are not read.
    std::string NormaliseText(std::string_view text, int options) const;
    // True when the whole text is one finite number in the current settings (thousand
    // separators and blanks allowed); the value is stored in any case. A zero is accepted only
    // when the text begins with the digit 0, so "", "-0" and ".0" are refused.
    bool ParseDouble(std::string_view text, double& value) const;

    bool IsValid() const { return valid_ != 0; }
    int GetDigits() const { return digits_; }
    void SetDigits(int digits) { digits_ = digits; }
    int GetLeadingZero() const { return leadingZero_; }
    void SetLeadingZero(int leadingZero) { leadingZero_ = leadingZero; }
    int GetGrouping() const { return grouping_; }
    void SetGrouping(int grouping) { grouping_ = grouping; }
    int GetNegativeOrder() const { return negativeOrder_; }
    void SetNegativeOrder(int order) { negativeOrder_ = order; }
    const std::string& GetDecimalSeparator() const { return decimalSeparator_; }
    void SetDecimalSeparator(const std::string& separator) { decimalSeparator_ = separator; }
    // An empty thousand separator switches grouping off.
    const std::string& GetThousandSeparator() const { return thousandSeparator_; }
    void SetThousandSeparator(const std::string& separator) { thousandSeparator_ = separator; }
    const std::string& GetLocaleThousandSeparator() const { return localeThousandSeparator_; }

private:
    struct Settings {
        int digits;
        int leadingZero;
        int grouping;
        int negativeOrder;
        const std::string& decimalSeparator;
        const std::string& thousandSeparator;
    };
    Settings Current() const;
    Settings LocaleDefaults() const;

    QLocale locale_;
    int valid_ = 0;
    NumberFormat numberFormat_;
    std::string decimalSeparator_;
    std::string thousandSeparator_;
    int digits_ = 0;
    int leadingZero_ = 0;
    int grouping_ = 0;
    int negativeOrder_ = 0;
    std::string localeDecimalSeparator_;
    std::string localeThousandSeparator_;
    int localeDigits_ = 0;
    int localeLeadingZero_ = 0;
    int localeGrouping_ = 0;
    int localeNegativeOrder_ = 0;
};
