// SPDX-License-Identifier: GPL-3.0-or-later
#include "startmode.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace vv {
namespace {

// Which arguments open the window and which go to the command line, where
// an unknown option is a usage error instead of a window that cannot start.
TEST(StartMode, WindowOptionsAndAProgramFileOpenTheWindowAnythingElseIsACommand)
{
    const struct {
        std::vector<std::string> arguments;
        bool commandLine;
    } cases[] = {
        {{}, false},
        {{"-platform", "offscreen"}, false},
        {{"--platform=offscreen", "-style", "fusion", "-geometry", "640x480+0+0", "-reverse"}, false},
        {{"week.dat"}, false},
        {{"-style", "fusion", "/home/op/WEEK.DAT"}, false},
        {{"-x"}, true},
        {{"--bogus", "week.dat"}, true},
        {{"-platform", "offscreen", "-x"}, true},
        {{"-v"}, true},
        {{"-V"}, true},
        {{"--version"}, true},
        {{"-q", "list", "week.dat"}, true},
        {{"upload", "week.dat"}, true},
        {{"week.dat", "other.dat"}, true},
        {{"week"}, true},
        {{".dat"}, true},
    };
    for (const auto &c : cases) {
        std::vector<char *> argv{const_cast<char *>("vorevudoder")};
        std::string shown;
        for (const std::string &argument : c.arguments) {
            argv.push_back(const_cast<char *>(argument.c_str()));
            shown += argument + ' ';
        }
        argv.push_back(nullptr);
        EXPECT_EQ(IsCommandLineMode(int(argv.size() - 1), argv.data()), c.commandLine) << shown;
    }
}

} // namespace
} // namespace vv
