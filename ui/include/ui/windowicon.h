// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QIcon>
#include <QString>

namespace vv {

// The configurator's own icon (the clock with the eight outputs), for the
// window and the application. Made from pixels prepared at build time, so
// that start-up decodes no image; a null icon if they are missing.
QIcon WindowIcon();

// The window's title while no program file names it, and the title of its
// own questions.
inline const QString kAppTitle = QStringLiteral("Vorevudoder");

} // namespace vv
