#pragma once

#include <QString>

namespace vv {

// The preferences of features added beside the original screens (window
// geometry and the like) live in vorevudoder.ini beside the settings file,
// read and written through QSettings in INI format; vorevudoder.cfg keeps
// its two lines.
inline const QString kPreferencesFileName = QStringLiteral("vorevudoder.ini");

// The preferences file's path, in the folder of the settings file (the
// working folder).
QString PreferencesPath();

} // namespace vv
