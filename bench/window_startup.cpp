// SPDX-License-Identifier: GPL-3.0-or-later
// The configurator's window started by the same code as the program
// (start-up sequence, settings, language file, port), ended at its first
// paint.

#include "firstshown.h"

#include "ui/windowapp.h"

#include <memory>

int main(int argc, char **argv)
{
    QElapsedTimer sinceStart;
    sinceStart.start();
    std::unique_ptr<vv::bench::FirstShown> probe;
    return vv::RunWindow(argc, argv,
                         [&](QWidget &window) { probe = std::make_unique<vv::bench::FirstShown>(window, sinceStart); });
}
