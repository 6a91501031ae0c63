// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>

namespace vv {

// What ends a modal wait: the button or list handler that answered sets it.
// The values are those of the wait code byte; Pending while the wait runs.
enum class WaitEnd : uint8_t {
    Pending = 0,
    Ok = 1,          // info panel OK
    Cancel = 2,      // info panel Cancel
    RowSelected = 3, // a row of the program list was clicked
    Store = 4,       // the list's store button
    Exit = 5,        // the list's exit button, or a close request
    Delete = 6,      // the list's delete button
};

// The modal wait: a running command waits for the operator's answer while
// the window keeps working.
class OperatorWait {
public:
    virtual ~OperatorWait() = default;

    // Sets the wait code to Pending and processes window events until a
    // handler sets it; returns that code.
    virtual WaitEnd modalWait() = 0;
};

} // namespace vv
