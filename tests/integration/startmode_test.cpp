// SPDX-License-Identifier: GPL-3.0-or-later
#include "startmode.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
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

// The desktop hands over a full path whatever the file is called: an
// existing file opens in the window; a bare word, or a path to nothing or
// to a folder, stays with the command line.
TEST(StartMode, AnExistingPathWithoutTheExtensionOpensTheWindow)
{
    const std::string folder = ::testing::TempDir() + "startmode-" + std::to_string(::getpid());
    ASSERT_EQ(::mkdir(folder.c_str(), 0700), 0);
    const std::string file = folder + "/WEEK PROGRAM";
    std::fclose(std::fopen(file.c_str(), "w"));
    const struct {
        std::vector<std::string> arguments;
        bool commandLine;
    } cases[] = {
        {{file}, false},
        {{"-style", "fusion", file}, false},
        {{folder}, true},
        {{folder + "/missing"}, true},
        {{"upload", file}, true},
        {{file, file}, true},
    };
    for (const auto &c : cases) {
        std::vector<char *> argv{const_cast<char *>("vorevudoder")};
        for (const std::string &argument : c.arguments)
            argv.push_back(const_cast<char *>(argument.c_str()));
        argv.push_back(nullptr);
        EXPECT_EQ(IsCommandLineMode(int(argv.size() - 1), argv.data()), c.commandLine) << c.arguments.back();
    }
    std::remove(file.c_str());
    ::rmdir(folder.c_str());
}

} // namespace
} // namespace vv
