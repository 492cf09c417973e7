#pragma once

#include "core/number_text.h"

#include <array>
#include <optional>
#include <string>

namespace uhr {

// The field texts of the time sheet, UTF-8, and the two colour flags.
struct WorkTimeFields {
    std::string kommt_h, kommt_min, geht_h, geht_min, pause_min, Arbeitszeit;
    std::string diff_h;
    bool diff_h_red = false;
    std::array<std::string, 5> txt_woche, lbl_Minuten;
    std::string gesamt, lbl_gesamtmin;
    bool gesamt_red = false;
};

enum class FieldProblem {
    NotANumber, // the text does not read as a number
    OutOfRange, // the value is so large that the result leaves the range of a double
};

// The field that stopped a computation: its name ("pause_min", "txt_woche(2)") and its text.
struct FieldError {
    std::string field;
    std::string text;
    FieldProblem problem = FieldProblem::NotANumber;
};

// The day's balance into diff_h (hours worked less the target) and the minutes of the five day
// balances. On an error nothing is written after the failing read.
std::optional<FieldError> CALC(WorkTimeFields& fields, const NumberFormat& format);

// The week's totals into gesamt (cut down to hundredths) and lbl_gesamtmin.
std::optional<FieldError> Addi(WorkTimeFields& fields, const NumberFormat& format);

// What "calc" does after CALC: diff_h into the row's txt_woche (0 Monday ... 4 Friday), the row's
// minutes, then Addi. rowRed: the filed balance is negative. On an error nothing is written.
std::optional<FieldError> FileBalance(WorkTimeFields& fields, std::size_t row,
                                      const NumberFormat& format, bool& rowRed);

// A day's balance as the weekly list takes it: a text of three characters or more rounded to two
// places, halves away from zero; a shorter text as it reads. Nothing when it is no number.
[[nodiscard]] std::optional<double> DayValue(std::string_view dayText, const NumberFormat& format);

// The hours column of the five day lines of the weekly list: PrintNumberText of the target
// (Arbeitszeit) plus the day's value. On an error nothing is written.
std::optional<FieldError> ListHours(const WorkTimeFields& fields, std::array<std::string, 5>& hours,
                                    const NumberFormat& format);

} // namespace uhr
