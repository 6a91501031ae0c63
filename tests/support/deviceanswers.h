// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "device/devicecommands.h"
#include "programs/programtable.h"

#include "support/bytes.h"

#include <QByteArray>

namespace vv::test {

// The acknowledgement byte alone.
inline QByteArray Ack()
{
    return QByteArray(1, char(AckByte));
}

// The device's answer to a program read of `table`: the acknowledgement,
// the 800 image bytes (0xFF everywhere for a device that was never
// programmed) and their sum.
inline QByteArray ReadAnswer(const ProgramTable &table, bool neverProgrammed = false)
{
    QByteArray image;
    for (int s = 0; s < kSlotCount; ++s) {
        for (uint8_t b : EncodeSlotRecord(table[size_t(s)]))
            image.append(char(neverProgrammed ? 0xFF : b));
    }
    return Ack() + WithSum(image);
}

// The same with a sum that does not match.
inline QByteArray BadReadAnswer(const ProgramTable &table)
{
    QByteArray answer = ReadAnswer(table);
    answer[answer.size() - 1] = char(answer.back() ^ 1);
    return answer;
}

} // namespace vv::test
