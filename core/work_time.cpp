/*
 * Works out a day's balance from the sheet's texts, files it into a row of the week, and adds up
 * the week. Fields stay texts throughout: each step reads them as numbers, stops at the first that
 * is none, and writes its result back as text for the next step. CALC leaves the balance in
 * diff_h, which FileBalance copies into the row before Addi renews the totals. CALC and Addi write
 * as they go, while FileBalance and ListHours change their output only on success.
 */
#include "core/work_time.h"

#include <cmath>
#include <initializer_list>

namespace uhr {

namespace {

std::string DayField(const char* name, int day) {
    return std::string(name) + "(" + std::to_string(day) + ")";
}

// A field that has been read: its name, text and value.
struct ReadField {
    std::string name;
    std::string_view text;
    double value = 0;
};

// Reads one field into `into`; the error names the field.
std::optional<FieldError> Read(std::string name, std::string_view text, const NumberFormat& format,
                               ReadField& into) {
    const std::optional<double> value = NumberFromText(text, format);
    if (!value) {
        return FieldError{std::move(name), std::string(text), FieldProblem::NotANumber};
    }
    into = {std::move(name), text, *value};
    return std::nullopt;
}

// A result left the double range: blame the largest of the values that went into it.
template <typename Fields>
FieldError Overflow(const Fields& fields) {
    // The fields must not be empty. On equal sizes the earlier field is named.
    const ReadField* largest = &*fields.begin();
    for (const ReadField& field : fields) {
        if (std::fabs(field.value) > std::fabs(largest->value)) {
            largest = &field;
        }
    }
    return {largest->name, std::string(largest->text), FieldProblem::OutOfRange};
}

bool IsNegative(const std::string& text, double fallback, const NumberFormat& format) {
    return NumberFromText(text, format).value_or(fallback) < 0;
}

} // namespace

std::optional<FieldError> CALC(WorkTimeFields& fields, const NumberFormat& format) {
    // The order here decides which unreadable field is reported first, and the names bound to in
    // below must follow it.
    std::array<ReadField, 6> in;
    const std::array<std::pair<const char*, const std::string*>, 6> order{{
        {"geht_h", &fields.geht_h},
        {"kommt_h", &fields.kommt_h},
        {"geht_min", &fields.geht_min},
        {"kommt_min", &fields.kommt_min},
        {"pause_min", &fields.pause_min},
        {"Arbeitszeit", &fields.Arbeitszeit},
    }};
    for (std::size_t i = 0; i < order.size(); ++i) {
        if (auto error = Read(order[i].first, *order[i].second, format, in[i])) {
            return error;
        }
    }
    const auto& [Lh, Ah, Lm, Am, P, T] = in;

    // In minutes until the last step: 17:32 less 08:02 is 1052 - 482 = 570, less a break of 45 is
    // 525, which is 8.75 h; with a target of 7 the balance is 1.75.
    const double leave = Lh.value * 60 + Lm.value;
    const double arrive = Ah.value * 60 + Am.value;
    const double worked = leave - arrive - P.value;
    const double balance = worked / 60 - T.value;
    // One check is enough, since an infinity or NaN from an earlier step carries through to
    // balance. No field has been written yet.
    if (!std::isfinite(balance)) {
        return Overflow(in);
    }
    fields.diff_h = ExactNumberText(balance, format);
    // The colour follows the text as written, so the two agree; the number decides only if the
    // text cannot be read back.
    fields.diff_h_red = IsNegative(fields.diff_h, balance, format);

    // Renews the minutes of all five rows from their hours. An error here leaves diff_h and the
    // rows before it already written.
    for (int i = 0; i < 5; ++i) {
        const auto day = static_cast<std::size_t>(i);
        ReadField balanceOfDay;
        if (auto error =
                Read(DayField("txt_woche", i), fields.txt_woche[day], format, balanceOfDay)) {
            return error;
        }
        const double minutes = balanceOfDay.value * 60;
        if (!std::isfinite(minutes)) {
            return Overflow(std::initializer_list<ReadField>{balanceOfDay});
        }
        fields.lbl_Minuten[day] = NumberText(minutes, format);
    }
    return std::nullopt;
}

std::optional<FieldError> Addi(WorkTimeFields& fields, const NumberFormat& format) {
    // Sums the five texts of one column in day order.
    auto sum = [&format](const char* name, const std::array<std::string, 5>& texts,
                         double& total) -> std::optional<FieldError> {
        std::array<ReadField, 5> days;
        total = 0;
        for (int i = 0; i < 5; ++i) {
            const auto day = static_cast<std::size_t>(i);
            if (auto error = Read(DayField(name, i), texts[day], format, days[day])) {
                return error;
            }
            total += days[day].value;
        }
        if (!std::isfinite(total)) {
            return Overflow(days);
        }
        return std::nullopt;
    };

    double hours = 0;
    if (auto error = sum("txt_woche", fields.txt_woche, hours)) {
        return error;
    }
    // Written before the minutes are summed, so an error in that column leaves this unrounded sum
    // in gesamt.
    fields.gesamt = NumberText(hours, format);

    double minutes = 0;
    if (auto error = sum("lbl_Minuten", fields.lbl_Minuten, minutes)) {
        return error;
    }
    fields.lbl_gesamtmin = NumberText(minutes, format);

    const double shown = NumberFromText(fields.gesamt, format).value_or(hours);
    fields.gesamt_red = shown < 0;
    // Rounds down, not to the nearest: 1.239 becomes 1.23 and -1.255 becomes -1.26. If the
    // multiplication overflows, the value stays unrounded.
    const double hundredths = std::floor(shown * 100);
    fields.gesamt = NumberText(std::isfinite(hundredths) ? hundredths / 100 : shown, format);
    return std::nullopt;
}

std::optional<FieldError> FileBalance(WorkTimeFields& fields, std::size_t row,
                                      const NumberFormat& format, bool& rowRed) {
    // All work is done on a copy, because Addi may fail after writing gesamt. A row beyond the
    // week throws at the at() call, with fields still untouched.
    WorkTimeFields f = fields;
    f.txt_woche.at(row) = f.diff_h;
    const std::optional<double> balance = NumberFromText(f.txt_woche[row], format);
    if (!balance) {
        return FieldError{DayField("txt_woche", static_cast<int>(row)), f.txt_woche[row],
                          FieldProblem::NotANumber};
    }
    f.lbl_Minuten[row] = NumberText(*balance * 60, format);
    // The totals read all five rows, so an unreadable text in another row also stops the filing.
    if (auto error = Addi(f, format)) {
        return error;
    }
    fields = std::move(f);
    rowRed = *balance < 0;
    return std::nullopt;
}

std::optional<double> DayValue(std::string_view dayText, const NumberFormat& format) {
    const std::optional<double> value = NumberFromText(dayText, format);
    // A text of fewer than three characters counts as read; a longer one is rounded to two
    // decimals, so 1.756 counts as 1.76.
    if (!value || CharacterCount(dayText) < 3) {
        return value;
    }
    return RoundHalfAwayFromZero(*value, 2);
}

std::optional<FieldError> ListHours(const WorkTimeFields& fields, std::array<std::string, 5>& hours,
                                    const NumberFormat& format) {
    ReadField target;
    if (auto error = Read("Arbeitszeit", fields.Arbeitszeit, format, target)) {
        return error;
    }
    std::array<std::string, 5> texts;
    for (int i = 0; i < 5; ++i) {
        const auto day = static_cast<std::size_t>(i);
        const std::string& dayText = fields.txt_woche[day];
        const std::optional<double> value = DayValue(dayText, format);
        if (!value) {
            return FieldError{DayField("txt_woche", i), dayText, FieldProblem::NotANumber};
        }
        // The list shows hours worked, not the balance: a target of 7 and a day of -0.5 give 6.5.
        const double worked = target.value + *value;
        if (!std::isfinite(worked)) {
            return Overflow(std::array<ReadField, 2>{
                target, ReadField{DayField("txt_woche", i), dayText, *value}});
        }
        texts[day] = PrintNumberText(worked);
    }
    // Handed over only once all five days succeeded, so the caller's array is never half filled.
    hours = texts;
    return std::nullopt;
}

} // namespace uhr
