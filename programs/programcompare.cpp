#include "programs/programcompare.h"

#include "lang/addedtexts.h"
#include "lang/textids.h"

#include <QStringList>

namespace vv {

const char *SlotFieldName(SlotField field)
{
    switch (field) {
    case SlotField::Outputs: return "outputs";
    case SlotField::Days: return "days";
    case SlotField::Hour: return "hour";
    case SlotField::Minute: return "minute";
    case SlotField::Second: return "second";
    case SlotField::Duration: return "duration";
    }
    return "";
}

int32_t SlotFieldValue(const ProgramSlot &slot, SlotField field)
{
    switch (field) {
    case SlotField::Outputs: return slot.Outputs;
    case SlotField::Days: return slot.OnDays;
    case SlotField::Hour: return slot.OnHour;
    case SlotField::Minute: return slot.OnMinute;
    case SlotField::Second: return slot.OnSecond;
    case SlotField::Duration: return slot.Duration;
    }
    return 0;
}

bool SlotsAgree(const ProgramSlot &pc, const ProgramSlot &device)
{
    if (pc.Outputs == 0 && device.Outputs == 0)
        return true;
    for (SlotField field : kSlotFields) {
        if (SlotFieldValue(pc, field) != SlotFieldValue(device, field))
            return false;
    }
    return true;
}

std::vector<SlotDifference> CompareTables(const ProgramTable &pc, const ProgramTable &device)
{
    std::vector<SlotDifference> differences;
    for (int slot = 0; slot < kSlotCount; ++slot) {
        const ProgramSlot &a = pc[size_t(slot)];
        const ProgramSlot &b = device[size_t(slot)];
        if (SlotsAgree(a, b))
            continue;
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

QString SlotFieldCaption(const TextTable &texts, SlotField field)
{
    return AddedText(texts, txt::FieldOutputs + int(field));
}

QString DifferenceLine(const TextTable &texts, const SlotDifference &difference)
{
    const QString pc = AddedText(texts, txt::VerifyColumnPc);
    const QString device = AddedText(texts, txt::VerifyColumnDevice);
    QStringList parts;
    for (const FieldDifference &field : difference.fields)
        parts << QStringLiteral("%1 %2 %3, %4 %5")
                     .arg(SlotFieldCaption(texts, field.field), pc, QString::number(field.pc), device,
                          QString::number(field.device));
    return QString::fromStdString(BankRowName(difference.slot)) + QStringLiteral(": ") + parts.join(QStringLiteral("; "));
}

} // namespace vv
