#include "cli.h"

#include <cstring>

namespace vv {

bool IsCommandLineMode(int argc, char **argv)
{
    (void)argc;
    (void)argv;
    return false;
}

int RunCommandLine(const QStringList &arguments)
{
    (void)arguments;
    return 2;
}

} // namespace vv
