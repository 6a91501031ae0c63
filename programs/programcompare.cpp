// SPDX-License-Identifier: GPL-3.0-or-later
#include "programs/programcompare.h"

#include "base/csvwriter.h"
#include "programs/schedulereport.h"

#include <QCoreApplication>
#include <QStringList>

namespace vv {

// Compares two program tables slot by slot and presents what differs as text lines, as CSV or as
// rows of display texts. SlotsAgree decides for both CompareTables and ComparisonRows which slots
// are reported, so the two pick the same slots. CompareTables gathers raw numbers, which
// DifferenceLine and DifferencesCsv then format; ComparisonRows builds its texts at once. The
// tables are only read, and nothing is kept between calls.
const char *SlotFieldName(SlotField field)
{
    switch (field) {
    case SlotField::Outputs:
        return "outputs";
    case SlotField::Days:
        return "days";
    case SlotField::Hour:
        return "hour";
    case SlotField::Minute:
        return "minute";
    case SlotField::Second:
        return "second";
    case SlotField::Duration:
        return "duration";
    }
    return "";
}

// Takes the slot's numbers, not its texts, so two slots whose texts differ but convert to the same
// number count as equal. Mode and the Off values have no case here and play no part in a
// comparison.
int32_t SlotFieldValue(const ProgramSlot &slot, SlotField field)
{
    switch (field) {
    case SlotField::Outputs:
        return slot.Outputs;
    case SlotField::Days:
        return slot.OnDays;
    case SlotField::Hour:
        return slot.OnHour;
    case SlotField::Minute:
        return slot.OnMinute;
    case SlotField::Second:
        return slot.OnSecond;
    case SlotField::Duration:
        return slot.Duration;
    }
    return 0;
}

bool SlotsAgree(const ProgramSlot &pc, const ProgramSlot &device)
{
    // Without outputs a slot is empty, whatever its other fields still hold: Outputs 0 with hour 7
    // agrees with Outputs 0 with hour 0. Without this test such leftovers would be reported as
    // differences.
    if (pc.Outputs == 0 && device.Outputs == 0)
        return true;
    for (SlotField field : kSlotFields) {
        if (SlotFieldValue(pc, field) != SlotFieldValue(device, field))
            return false;
    }
    return true;
}

// The result is in ascending slot order with at most one entry per slot, and empty when the tables
// agree.
std::vector<SlotDifference> CompareTables(const ProgramTable &pc, const ProgramTable &device)
{
    std::vector<SlotDifference> differences;
    for (int slot = 0; slot < kSlotCount; ++slot) {
        const ProgramSlot &a = pc[size_t(slot)];
        const ProgramSlot &b = device[size_t(slot)];
        if (SlotsAgree(a, b))
            continue;
        // SlotsAgree has found at least one unequal field, so the list filled below never stays
        // empty. If just one side is empty, its leftover numbers are listed too wherever they
        // differ.
        SlotDifference difference{slot, {}};
        for (SlotField field : kSlotFields) {
            const int32_t x = SlotFieldValue(a, field);
            const int32_t y = SlotFieldValue(b, field);
            if (x != y)
                difference.fields.push_back({field, x, y});
        }
        differences.push_back(std::move(difference));
    }
    return differences;
}

// The translated counterpart of SlotFieldName, whose fixed English words go into the CSV.
QString SlotFieldCaption(SlotField field)
{
    switch (field) {
    case SlotField::Outputs:
        return QCoreApplication::translate("ProgramCompare", "outputs");
    case SlotField::Days:
        return QCoreApplication::translate("ProgramCompare", "days");
    case SlotField::Hour:
        return QCoreApplication::translate("ProgramCompare", "hour");
    case SlotField::Minute:
        return QCoreApplication::translate("ProgramCompare", "minute");
    case SlotField::Second:
        return QCoreApplication::translate("ProgramCompare", "second");
    case SlotField::Duration:
        return QCoreApplication::translate("ProgramCompare", "duration");
    }
    return QString();
}

QString DifferenceLine(const SlotDifference &difference)
{
    //: the PC's value of a field, after the field: "hour PC 7, Device 8"
    const QString pc = QCoreApplication::translate("ProgramCompare", "PC");
    //: the device's value of a field: "hour PC 7, Device 8"
    const QString device = QCoreApplication::translate("ProgramCompare", "Device");
    return DifferenceLine(difference, pc, device);
}

// With the labels "PC" and "Device", hours 7 and 8 and durations 3 and 5 give, after the row name,
// "hour PC 7, Device 8; duration PC 3, Device 5".
QString DifferenceLine(const SlotDifference &difference, const QString &pc, const QString &device)
{
    QStringList parts;
    for (const FieldDifference &field : difference.fields)
        parts << QStringLiteral("%1 %2 %3, %4 %5")
                     .arg(SlotFieldCaption(field.field), pc, QString::number(field.pc), device,
                          QString::number(field.device));
    return QString::fromStdString(BankRowName(difference.slot)) + QStringLiteral(": ")
           + parts.join(QStringLiteral("; "));
}

// Writes one line per differing field, so a slot with three differences takes three lines; without
// differences only the header line remains. The names first and second head the two value columns.
std::string DifferencesCsv(const std::vector<SlotDifference> &differences, const char *first, const char *second)
{
    CsvWriter table;
    for (const char *column : {"program", "bank", "row", "field", first, second})
        table.field(column);
    table.endLine();
    for (const SlotDifference &difference : differences) {
        for (const FieldDifference &field : difference.fields) {
            // Slots count from 0 but programs from 1: slot 0 is written as program 1.
            table.field(difference.slot + 1).field(BankOfSlot(difference.slot)).field(RowOfSlot(difference.slot));
            table.field(SlotFieldName(field.field)).field(field.pc).field(field.device).endLine();
        }
    }
    return table.text();
}

// Hour, minute and second share one caption here, as they are shown and marked as a single time.
QString ComparedFieldCaption(ComparedField field)
{
    switch (field) {
    case ComparedField::Time:
        return QCoreApplication::translate("ProgramCompare", "time");
    case ComparedField::Days:
        return QCoreApplication::translate("ProgramCompare", "days");
    case ComparedField::Outputs:
        return QCoreApplication::translate("ProgramCompare", "outputs");
    case ComparedField::Duration:
        return QCoreApplication::translate("ProgramCompare", "duration");
    }
    return QString();
}

namespace {

// A program's compared fields as the list shows them.
std::array<QString, kComparedFields.size()> ComparedTexts(const ProgramSlot &slot)
{
    // An empty slot shows its one word in the time place and blanks in the rest, so leftover
    // values stay hidden.
    if (slot.Outputs == 0)
        return {QCoreApplication::translate("ProgramCompare", "empty"), QString(), QString(), QString()};
    return {QString::fromStdString(TimeText(slot)), QString::fromStdString(DayList(slot.OnDays)),
            QString::fromStdString(OutputList(slot.Outputs)),
            QString::number(slot.Duration) + QLatin1Char(' ') + SecondsUnit()};
}

} // namespace

std::vector<ComparisonRow> ComparisonRows(const ProgramTable &first, const ProgramTable &second)
{
    std::vector<ComparisonRow> rows;
    for (int slot = 0; slot < kSlotCount; ++slot) {
        const ProgramSlot &a = first[size_t(slot)];
        const ProgramSlot &b = second[size_t(slot)];
        if (SlotsAgree(a, b))
            continue;
        ComparisonRow row;
        row.slot = slot;
        row.first = ComparedTexts(a);
        row.second = ComparedTexts(b);
        // True when exactly one of the two slots is empty.
        const bool oneEmpty = (a.Outputs == 0) != (b.Outputs == 0);
        const bool timeDiffers = a.OnHour != b.OnHour || a.OnMinute != b.OnMinute || a.OnSecond != b.OnSecond;
        // The order must match that of ComparedTexts: time, days, outputs, duration. An empty side
        // shows no values, so oneEmpty marks a field even where the numbers happen to be equal:
        // Outputs 0 against 5, both with hour 7, still marks the time. Outputs need no such help,
        // as 0 already differs from any other mask.
        row.differs = {oneEmpty || timeDiffers, oneEmpty || a.OnDays != b.OnDays, a.Outputs != b.Outputs,
                       oneEmpty || a.Duration != b.Duration};
        rows.push_back(std::move(row));
    }
    return rows;
}

} // namespace vv
