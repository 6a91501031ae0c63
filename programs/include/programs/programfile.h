// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "programs/programtable.h"

#include <QString>

#include <string>

namespace vv {

class TextReader;

inline const QString kProgramFileFilter = QStringLiteral("Data files (*.dat)|*.dat|All files (*.*)|*.*");
inline constexpr char kProgramFileHeader[] = "ZentavoraVorevudoder";

// The save command's name rule: an extension other than .dat (in any letter
// case) is replaced by ".dat", a missing one is added.
QString WithDatExtension(const QString &path);

// The whole file as written: the header line and the 100 records, '\n'
// line ends (the writer turns them into CR LF).
std::string ComposeProgramFile(const ProgramTable &table);

// The window title for a program file: "Vorevudoder - <file name>".
QString ProgramFileTitle(const QString &path);

enum class ProgramFileResult {
    Read,      // all 100 records read
    NotOpened, // the file could not be opened
    BadHeader, // the first word is not the header
    FileEnded, // the file ended part-way through the records
    BadWord,   // a word that is not an integer
};

struct ProgramFileRead {
    ProgramFileResult result = ProgramFileResult::Read;
    std::string badWord; // the refused word, for BadWord
};

// Reads the records of path straight into the table. A file that ends or
// holds a bad word part-way leaves the earlier slots with the file's values
// and the later ones, the failing record's slot included, as they were (so
// every slot's numbers and texts agree).
ProgramFileRead ReadProgramFile(const QString &path, ProgramTable &table);
ProgramFileRead ReadProgramFile(TextReader &reader, ProgramTable &table);

} // namespace vv
