// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "sun/sunrule.h"

#include <QDate>
#include <QString>

#include <cstdint>
#include <optional>
#include <vector>

namespace vv {

inline const QString kDevicesFileName = QStringLiteral("vorevudoder.devices");

// A devices file lists a few dozen devices; anything past this is not one.
inline constexpr int64_t kMaxDevicesFileBytes = 1024 * 1024;

// One time switch of a fleet: its port and the program files it should run.
struct FleetDevice {
    QString name;     // the section's name, as the operator wrote it
    QString port;     // COM1..COM9, a device path, socket://HOST:PORT or rfc2217://HOST:PORT
    QString programs; // the program file before the first dated switch, as written
    // "from-YYYY-MM-DD=FILE" keys: the file that holds from that day on,
    // sorted by day.
    struct Switch {
        QDate from;
        QString file;
    };
    std::vector<Switch> switches;
    // "sun=RULE" keys: rows of the due file computed for the week of the day
    // served, in the order written.
    std::vector<SunRule> sunRules;
    int line = 0;     // the line of the section's header, for messages
    int portLine = 0; // the line of its port
};

// A devices file: one INI section per device, in the file's order.
struct DevicesFile {
    QString folder; // relative program file names are taken from here
    std::vector<FleetDevice> devices;
};

// Why a devices file was refused: the line (0: the file as a whole) and a
// sentence in English.
struct DevicesFileError {
    int line = 0;
    QString message;
};

// Reads a devices file:
//
//   # comment (also ';')
//   [gym]
//   port=rfc2217://10.0.0.5:2001
//   programs=gym.dat
//   from-2026-12-21=gym-holidays.dat
//   sun=outputs=2;place=47.4979,19.0402;on=sunset+15m;off=sunrise-10m;rows=2-44..2-50
//
// Blanks around names, keys and values are ignored. A network port must be
// well formed (a host and a port from 1 to 65535, nothing after it), and no
// port may carry a comment after it. `port` and `programs` are required in
// every section; `from-YYYY-MM-DD` keys and `sun` rules (as ParseSunRule
// reads them, any number) are optional. Any
// other key, a key before the first section, a key or a dated day given
// twice, a section named twice (in any letter case) and a name that cannot
// be a folder's (empty, "." or "..", or holding / \ : or a control
// character) are refused with their line. The file is UTF-8; CR bytes are
// dropped and a Ctrl-Z ends it, as in every text file of the program.
std::optional<DevicesFile> ReadDevicesFile(const QString &path, DevicesFileError *error);

// The program file (as written in the devices file) that is due on a day:
// that of the latest dated switch not after it, else `programs`.
QString DueProgramFile(const FleetDevice &device, const QDate &day);

// A program file name of the devices file as a path: relative names are
// taken from the devices file's folder.
QString ProgramFilePath(const DevicesFile &file, const QString &name);

} // namespace vv
