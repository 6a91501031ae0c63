// SPDX-License-Identifier: GPL-3.0-or-later
#include "startmode.h"

#include <sys/stat.h>

#include <cctype>
#include <string>
#include <string_view>

namespace vv {

namespace {

// The options that Qt takes for a window (QGuiApplication and
// QApplication), with one dash or two; those that take a value are marked.
struct WindowOption {
    const char *name;
    bool takesValue;
};
constexpr WindowOption kWindowOptions[] = {
    {"platform", true},      {"platformpluginpath", true},
    {"platformtheme", true}, {"plugin", true},
    {"qmljsdebugger", true}, {"qwindowgeometry", true},
    {"qwindowicon", true},   {"qwindowtitle", true},
    {"reverse", false},      {"session", true},
    {"style", true},         {"stylesheet", true},
    {"widgetcount", false},  {"geometry", true},
    {"display", true},       {"title", true},
    {"name", true},          {"icon", true},
    {"nograb", false},       {"dograb", false},
    {"sync", false},         {"visual", true},
    {"ncols", true},         {"cmap", false},
};

// The window option an argument is ("-style", "--style=fusion"), if any.
const WindowOption *windowOption(std::string_view argument)
{
    if (argument.starts_with("--"))
        argument.remove_prefix(2);
    else if (argument.starts_with("-"))
        argument.remove_prefix(1);
    else
        return nullptr;
    argument = argument.substr(0, argument.find('='));
    for (const WindowOption &option : kWindowOptions) {
        if (argument == option.name)
            return &option;
    }
    return nullptr;
}

bool endsWithDat(std::string_view word)
{
    if (word.size() < 5)
        return false;
    std::string tail(word.substr(word.size() - 4));
    for (char &c : tail)
        c = char(std::tolower(static_cast<unsigned char>(c)));
    return tail == ".dat";
}

// A path to an existing file, as the desktop hands one over (%f gives the
// full path), whatever its extension. A bare word is left to the command
// line even when a file of that name lies in the working folder: it is a
// command, or a misspelt one.
bool isExistingFilePath(const char *word)
{
    if (std::string_view(word).find('/') == std::string_view::npos)
        return false;
    struct stat info {};
    return ::stat(word, &info) == 0 && S_ISREG(info.st_mode);
}

} // namespace

bool IsCommandLineMode(int argc, char **argv)
{
    // Qt's own window options, with their values, lead to the window; so
    // does nothing, or a program file to open. Any other first word is a
    // command, known or not (a misspelt command must not open the window),
    // and any other option is the command line's (an unknown one is a
    // usage error there, not a window that cannot start).
    for (int i = 1; i < argc; ++i) {
        const std::string_view argument(argv[i]);
        if (const WindowOption *option = windowOption(argument)) {
            if (option->takesValue && argument.find('=') == std::string_view::npos)
                ++i;
            continue;
        }
        if (argument.starts_with("-"))
            return true;
        return !((endsWithDat(argument) || isExistingFilePath(argv[i])) && i == argc - 1);
    }
    return false;
}

} // namespace vv
