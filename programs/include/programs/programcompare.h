// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "programs/programtable.h"

#include <QString>

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace vv {

class TextTable;

// The six values of a slot that the device keeps, in the order in which
// reports name them.
enum class SlotField { Outputs, Days, Hour, Minute, Second, Duration };
inline constexpr std::array<SlotField, 6> kSlotFields = {SlotField::Outputs, SlotField::Days,   SlotField::Hour,
                                                         SlotField::Minute,  SlotField::Second, SlotField::Duration};

// The fixed English word of a field in machine-readable reports:
// "outputs", "days", "hour", "minute", "second", "duration".
const char *SlotFieldName(SlotField field);

// The field's value as a number: the switch-on values, which the device
// stores.
int32_t SlotFieldValue(const ProgramSlot &slot, SlotField field);

struct FieldDifference {
    SlotField field;
    int32_t pc;
    int32_t device;
};

// One program whose PC and device copies disagree, with every one of the
// six fields that differs, in field order.
struct SlotDifference {
    int slot; // 0..99
    std::vector<FieldDifference> fields;
};

// Two copies of a program agree when both are empty (output mask 0),
// whatever their other values, or when all six fields are equal as numbers.
bool SlotsAgree(const ProgramSlot &pc, const ProgramSlot &device);

// The programs 0..99 that disagree, in slot order; empty when all agree.
std::vector<SlotDifference> CompareTables(const ProgramTable &pc, const ProgramTable &device);

// The field's name in the program's language (translated, UseTextLanguage).
QString SlotFieldCaption(SlotField field);

// One program's differences in the program's language, for the operator:
// "1-03: hour PC 7, Device 8; minute PC 30, Device 31".
QString DifferenceLine(const SlotDifference &difference);
// The same with other names for the two copies: "1-03: hour a.dat 7, b.dat 8".
QString DifferenceLine(const SlotDifference &difference, const QString &first, const QString &second);

// The differences for scripts: a header "program,bank,row,field,FIRST,SECOND"
// (the two copies' column names), then one line per differing field; lines
// end with LF.
std::string DifferencesCsv(const std::vector<SlotDifference> &differences, const char *first, const char *second);

// The comparison table's columns: a program's values as the program list
// shows them, the time as hh:mm:ss, the days by their names, the outputs by
// number and the duration in seconds.
enum class ComparedField { Time, Days, Outputs, Duration };
inline constexpr std::array<ComparedField, 4> kComparedFields = {ComparedField::Time, ComparedField::Days,
                                                                 ComparedField::Outputs, ComparedField::Duration};

// The caption of a compared field (translated, UseTextLanguage).
QString ComparedFieldCaption(ComparedField field);

// One program that two copies disagree on, both copies' fields side by
// side, and which of them differ. An empty program shows "empty" as its
// time and nothing else.
struct ComparisonRow {
    int slot = 0; // 0..99
    std::array<QString, kComparedFields.size()> first;
    std::array<QString, kComparedFields.size()> second;
    std::array<bool, kComparedFields.size()> differs{};
};

// The programs 0..99 that disagree (as CompareTables finds them), in slot
// order.
std::vector<ComparisonRow> ComparisonRows(const ProgramTable &first, const ProgramTable &second);

} // namespace vv
