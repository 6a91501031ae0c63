// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/settings.h"
#include "programs/programtable.h"

#include <QDateTime>
#include <QString>

#include <array>
#include <cstdint>
#include <optional>

namespace vv {

struct AppState;
class OperatorPrompts;
class OperatorUi;
class OperatorWait;
class SerialLink;
class SystemClock;
class TextTable;
class TransferDisplay;

inline constexpr uint8_t FrameStart = 0xAA;
inline constexpr uint8_t AckByte = 0x37;
inline constexpr uint8_t CmdWriteTexts = 0xEC;
inline constexpr uint8_t CmdSetClock = 0xED;
inline constexpr uint8_t CmdReadPrograms = 0xEE;
inline constexpr uint8_t CmdWritePrograms = 0xEF;

// Everything a device command works with: the operator's three parts
// (messages and questions, the info panel's display, the modal wait of the
// clock question) come from one operator interface.
struct DeviceContext {
    DeviceContext(AppState &appState, SerialLink &serialLink, OperatorUi &ui, SystemClock &systemClock);

    AppState &state;
    SerialLink &link;
    OperatorPrompts &prompts;
    TransferDisplay &display;
    OperatorWait &wait;
    SystemClock &clock;
};

// The 8-byte wire record of a slot, and its decoding by the download's rules
// (numbers, switch-off copies, text copies, mode). The record carries the
// output mask, day code, hour, minute, second, the duration high byte first
// and the end mark 0xFF; every value is sent as its low 8 bits.
inline constexpr int kSlotRecordSize = 8;
inline constexpr int kProgramImageSize = kSlotCount * kSlotRecordSize; // 800
std::array<uint8_t, 8> EncodeSlotRecord(const ProgramSlot &slot);
void DecodeSlotRecord(const uint8_t *record, ProgramSlot &slot);

struct ClockValues {
    int month = 1;
    int day = 1;
    int weekday = 0; // Monday 0 .. Sunday 6
    int hour = 0;
    int minute = 0;
    int second = 0;
};

// Month, day, weekday and time of day, all from the one reading given.
ClockValues ReadClockValues(const QDateTime &now);

// " %s %02d/%02d    %s %02d:%02d    " with texts 100 and 101, then the
// weekday's name (text 30 + weekday). The texts are inserted as they are,
// whatever their length or content.
QString ClockPromptLine(const TextTable &texts, const ClockValues &values);

// The clock values of a prompt line the operator edited: the date after
// text 100 (MM/DD; today's when missing, as when the operator typed the five
// characters "HH:MM" over the line), the time after text 101 (HH:MM, or
// HH:MM:SS) and a weekday name. The year is that of `now`; a weekday name other than the
// one of `now` is the operator's choice, otherwise the weekday is the
// date's. The seconds are 0 unless typed. nullopt when the line holds no
// valid date and time.
std::optional<ClockValues> ParseClockPromptLine(const TextTable &texts, const QString &line, const QDateTime &now);

// The question of the clock menu command, before SendClock: the prompt,
// whose time runs with the PC clock until the operator edits it, and its
// wait. On OK the PC clock's values at that
// moment, or the edited ones; nullopt otherwise (a line that does not read
// as a date and time is refused with a message).
std::optional<ClockValues> AskClock(DeviceContext &ctx);

// Sends the clock values; shows text 53, 54 or 55. True on text 54.
bool SendClock(DeviceContext &ctx, const ClockValues &values);

// Whether every slot's six device values fit the device's bytes, and the
// first slot does not send the hour byte 0xFF that marks an empty device
// (FitsDeviceAt). When some do not, shows text 111 followed by their
// bank-row names ("2-07, 2-17") and returns false.
bool CheckProgramsFitDevice(const AppState &state, OperatorPrompts &ui);

// The device commands below (and SendClock) hold the port between
// TransferDisplay::deviceWorkStarts and deviceWorkEnds; those that retry report
// each attempt to TransferDisplay::transferAttempt. Neither reaches the device.

// Sends the whole table. True only when the device acknowledged both halves.
// A table that CheckProgramsFitDevice refuses is not sent at all: nothing
// goes to the port.
// Silence is retried (at most four attempts, 2000 ms apart); a wrong byte
// after the second half ends the upload at once with texts 63 and 55, like
// silence after the last attempt. Progress goes to
// TransferDisplay::transferProgress after every record.
// With tellSuccess false the acknowledgement's message (text 54) is left to
// the caller, which says more after a read-back; everything else is the same.
bool UploadPrograms(DeviceContext &ctx, bool tellSuccess = true);

// How far an upload got. A device that acknowledged the first half and not
// the second keeps the new programs in bank 1 beside its old bank 2. A first
// half that went out whole and was answered with silence (the line or the
// connection dropped, or the answer was lost) may have been stored all the
// same: nobody can tell until the device is read.
enum class UploadEnd {
    NothingTaken,         // the device took no half: it holds what it held
    FirstHalfUnconfirmed, // bank 1 may be new, bank 2 old
    FirstHalfOnly,        // bank 1 new, bank 2 old
    Sent,                 // both halves acknowledged
};

// UploadPrograms, telling how far it got.
UploadEnd UploadProgramsEnd(DeviceContext &ctx, bool tellSuccess = true);

// Reads the whole table. True when the table was replaced (all 100 slots at
// once); every failure leaves it as it was.
bool DownloadPrograms(DeviceContext &ctx);

enum class DownloadResult {
    Loaded,      // target holds the device's 100 programs
    DeviceEmpty, // the device was never programmed: its image is 0xFF throughout
    Failed,      // no complete, checked image; the message was shown
};

// Whether an 800-byte program image is that of a device never programmed:
// 0xFF in every byte.
bool NeverProgrammedImage(const uint8_t *image);

// The download of DownloadPrograms, with the same bytes, messages and info
// panel states, into a table of the caller's: target is replaced (all 100
// slots at once) only when the result is Loaded. Unlike DownloadPrograms it
// takes an image with 0xFF in the first hour byte as programs when the rest
// of it holds any, so that verify and backup never take a device holding
// programs for empty.
DownloadResult DownloadProgramsInto(DeviceContext &ctx, ProgramTable &target);

// Sends bytes 0..63 of the four device text blocks. True when acknowledged.
// Silence is retried like the upload's; a wrong byte ends the command at
// once with texts 63 and 55.
bool UploadDeviceTexts(DeviceContext &ctx);

// The operator picked port index 0..8: records it, switches the link, and
// writes the settings file, whether or not the new port opened. An index
// outside 0..8 changes nothing.
void ChoosePort(AppState &state, SerialLink &link, OperatorPrompts &ui, int index,
                const QString &settingsPath = SettingsPath());

} // namespace vv
