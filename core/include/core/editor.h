// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

#include <array>

namespace vv {

struct AppState;
class OperatorPrompts;

// What the program editor panel shows and the operator enters. The window
// copies its controls into and out of this; the logic never sees a widget.
struct EditorFields {
    QString Caption;               // ProgBox: slot number 1..100
    QString OnHour;                // Editbeora
    QString OnMinute;              // Editbeperc
    QString OnSecond;              // Editbemp
    QString OffHour;               // Editkiora (never shown)
    QString OffMinute;             // Editkiperc (never shown)
    QString OffSecond;             // Editkimp (never shown)
    QString Duration;              // Editidozites
    std::array<bool, 7> Days{};    // CLBweekbe, Monday first
    std::array<bool, 8> Outputs{}; // CLBrele, output 1 first
    QString OutputValue;           // Labelkimdec
};

// Shows slot CurrentSlot in the fields. A slot whose day or output text does
// not convert shows no checks and an output value of 000.
void LoadEditor(const AppState &state, EditorFields &fields);

// Checks the fields and writes slot CurrentSlot. Returns false after
// showing the first failed check's message.
bool StoreEditor(AppState &state, OperatorPrompts &ui, const EditorFields &fields);

// Text 77, ": " and the mask with at least three digits.
QString ShowOutputValue(const AppState &state, int mask);

// The mask of the checked outputs (bit i for output i+1).
int OutputMask(const EditorFields &fields);

// The three day buttons: Monday to Friday, Saturday and Sunday, every day.
void CheckWorkdays(EditorFields &fields);
void CheckWeekend(EditorFields &fields);
void CheckAllDays(EditorFields &fields);

} // namespace vv
