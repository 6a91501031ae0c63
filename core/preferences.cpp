#include "core/preferences.h"

#include "core/settings.h"

#include <QDir>
#include <QFileInfo>

namespace vv {

QString PreferencesPath()
{
    return QFileInfo(kSettingsFileName).absoluteDir().absoluteFilePath(kPreferencesFileName);
}

} // namespace vv
