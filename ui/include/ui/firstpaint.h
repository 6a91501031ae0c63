// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <functional>

class QWidget;

namespace vv {

// Runs `work` on the widget's thread once the widget has been painted for
// the first time, from a zero-time timer, so that it starts after the paint
// has reached the screen. Work that the first picture does not need (the
// system's ports, the journal) waits for it this way instead of competing
// with it. Nothing runs when the widget goes before its first paint.
void AfterFirstPaint(QWidget &widget, std::function<void()> work);

} // namespace vv
