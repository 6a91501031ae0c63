// SPDX-License-Identifier: GPL-3.0-or-later
// The device commands on a port whose device sends the input's bytes: the
// first byte picks the command (download, upload, clock, device texts).
// A download either replaces the table with a consistent one or leaves it
// exactly as it was; the others never touch the table, and when they report
// success the last blocks on the wire carry the right bytes and sums.

#include "core/appstate.h"
#include "device/devicecommands.h"
#include "device/seriallink.h"

#include "support/fakeserial.h"
#include "support/recordingui.h"

#include "fuzzcheck.h"

#include <QByteArray>

namespace {

using namespace vv;

// Goes through the numbers, the mode and the texts one by one, so a command that rewrites only a
// text is caught as well. A field not named here could change without being noticed.
bool SameTable(const ProgramTable &a, const ProgramTable &b)
{
    for (size_t s = 0; s < a.size(); ++s) {
        const ProgramSlot &x = a[s];
        const ProgramSlot &y = b[s];
        if (x.OnHour != y.OnHour || x.OnMinute != y.OnMinute || x.OnSecond != y.OnSecond || x.OffHour != y.OffHour
            || x.OffMinute != y.OffMinute || x.OffSecond != y.OffSecond || x.OnDays != y.OnDays
            || x.OffDays != y.OffDays || x.Outputs != y.Outputs || x.Duration != y.Duration || x.Mode != y.Mode
            || x.OnHourText != y.OnHourText || x.OnMinuteText != y.OnMinuteText || x.OnSecondText != y.OnSecondText
            || x.OffHourText != y.OffHourText || x.OffMinuteText != y.OffMinuteText
            || x.OffSecondText != y.OffSecondText || x.OnDaysText != y.OnDaysText || x.OffDaysText != y.OffDaysText
            || x.OutputsText != y.OutputsText || x.DurationText != y.DurationText)
            return false;
    }
    return true;
}

// A block of the wire and its two sum bytes, high byte first.
bool SumMatches(const QByteArray &blockAndSum)
{
    // Needs the two sum bytes at least, as they are read by their distance from the end. Only the
    // low 16 bits of the sum count: 64 bytes each of 0x41, 0x42, 0x43 and 0x44 add up to 0x4280,
    // so the block ends in 0x42, 0x80.
    uint32_t sum = 0;
    for (qsizetype i = 0; i + 2 < blockAndSum.size(); ++i)
        sum += uint8_t(blockAndSum[i]);
    const qsizetype n = blockAndSum.size();
    return uint8_t(blockAndSum[n - 2]) == ((sum >> 8) & 0xFF) && uint8_t(blockAndSum[n - 1]) == (sum & 0xFF);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    // An empty input has no byte to pick a command, and size - 1 below would wrap round.
    if (size == 0)
        return 0;
    // One clock serves both the backend and the commands, so they agree on the time.
    test::VirtualClock clock;
    test::FakeBackend backend(clock);
    backend.queue(QByteArray(reinterpret_cast<const char *>(data + 1), qsizetype(size - 1)));
    test::RecordingUi ui;
    SerialLink link(backend, ui);
    link.setPortName(QStringLiteral("/dev/fuzz"));
    AppState state;
    // Neighbouring slots differ, so a record sent from the wrong slot shows: slot 25 gets hour 1,
    // outputs 25 and duration 15325.
    for (int slot = 0; slot < kSlotCount; ++slot) {
        ResetSlot(state.Programs, slot);
        state.Programs[size_t(slot)].OnHour = slot % 24;
        state.Programs[size_t(slot)].Outputs = slot;
        state.Programs[size_t(slot)].Duration = slot * 613;
    }
    for (size_t k = 0; k < state.Blocks.size(); ++k)
        state.Blocks[k].fill(uint8_t(0x41 + k));
    // Copied once the table is filled and before any command runs; the checks below compare
    // against it.
    const ProgramTable before = state.Programs;
    DeviceContext ctx{state, link, ui, clock};

    switch (data[0] % 4) {
    case 0:
        // The input may break off or go wrong at any byte, so a failure is a valid outcome as long
        // as no slot was half replaced.
        if (!DownloadPrograms(ctx)) {
            FUZZ_CHECK(SameTable(state.Programs, before));
            break;
        }
        for (int slot = 0; slot < kSlotCount; ++slot) {
            const ProgramSlot &s = state.Programs[size_t(slot)];
            FUZZ_CHECK(FitsDevice(s));
            // A downloaded slot has its off time and days equal to its on ones, and its mode
            // follows from whether it has outputs.
            FUZZ_CHECK(s.OffHour == s.OnHour && s.OffMinute == s.OnMinute && s.OffSecond == s.OnSecond
                       && s.OffDays == s.OnDays);
            FUZZ_CHECK(s.Mode == (s.Outputs != 0 ? 'i' : 'n'));
            FUZZ_CHECK(s.OnHourText == PrintNumber(s.OnHour, 2) && s.DurationText == PrintNumber(s.Duration, 3)
                       && s.OutputsText == PrintNumber(s.Outputs, 3) && s.OnDaysText == PrintNumber(s.OnDays, 2));
        }
        break;
    case 1:
        if (UploadPrograms(ctx)) {
            const QByteArray w = backend.written;
            // Two blocks of 402 bytes and at least two bytes before them; this also keeps the
            // start of the first block from going negative.
            FUZZ_CHECK(w.size() >= 806);
            const QByteArray first = w.mid(w.size() - 804, 402);
            const QByteArray second = w.right(402);
            FUZZ_CHECK(SumMatches(first) && SumMatches(second));
            for (int slot = 0; slot < kSlotCount; ++slot) {
                const auto record = EncodeSlotRecord(state.Programs[size_t(slot)]);
                // A slot's place restarts in the second block: slot kBankSize + 1 is at byte 8
                // there.
                const QByteArray &block = slot < kBankSize ? first : second;
                FUZZ_CHECK(block.mid((slot % kBankSize) * 8, 8)
                           == QByteArray(reinterpret_cast<const char *>(record.data()), 8));
            }
        }
        // Outside the condition, so that a failed upload is held to it too.
        FUZZ_CHECK(SameTable(state.Programs, before));
        break;
    case 2: {
        ClockValues values;
        values.month = 3;
        values.day = 14;
        values.weekday = 2;
        values.hour = 9;
        if (SendClock(ctx, values))
            FUZZ_CHECK(SumMatches(backend.written.right(8)));
        FUZZ_CHECK(SameTable(state.Programs, before));
        break;
    }
    case 3:
        if (UploadDeviceTexts(ctx)) {
            // Four texts of 64 bytes and the sum; the text for k = 2 is bytes 128 to 191, all
            // 0x43.
            const QByteArray sent = backend.written.right(258);
            FUZZ_CHECK(SumMatches(sent));
            for (int k = 0; k < 4; ++k)
                FUZZ_CHECK(sent.mid(k * 64, 64) == QByteArray(64, char(0x41 + k)));
        }
        FUZZ_CHECK(SameTable(state.Programs, before));
        break;
    }
    return 0;
}
