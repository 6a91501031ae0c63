// SPDX-License-Identifier: GPL-3.0-or-later
// The network ports' module as the installed command line finds it: only
// beside the program (or in the installation's module folder), and a port
// open that fails plainly when it is missing or is not the module.

#include "support/tempdir.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>

#include <gtest/gtest.h>

namespace vv {
namespace {

struct ModuleCase {
    const char *name;
    enum { Missing, Foreign, Real } beside;
    bool moduleMissingSaid;
};

TEST(NetworkPortsModule, APortOpenSaysWhenTheModuleBesideTheProgramIsMissingOrForeign)
{
    const ModuleCase cases[] = {
        {"no module beside the program", ModuleCase::Missing, true},
        {"a file of that name that is no module", ModuleCase::Foreign, true},
        {"the module", ModuleCase::Real, false},
    };
    for (const ModuleCase &c : cases) {
        SCOPED_TRACE(c.name);
        const test::TempDir dir;
        // A copy of the program in a folder of its own: it looks for the
        // module there and in the installation's folder beside it, nowhere else.
        const QString program = dir.path("bin/vorevudoder");
        ASSERT_TRUE(QDir().mkpath(dir.path("bin")));
        ASSERT_TRUE(QFile::copy(QStringLiteral(VV_APP_PATH), program));
        const QString module = dir.path("bin/vorevudoder-net.so");
        if (c.beside == ModuleCase::Foreign)
            dir.write("bin/vorevudoder-net.so", "not a module\n");
        if (c.beside == ModuleCase::Real) {
            ASSERT_TRUE(QFile::copy(QStringLiteral(VV_NETPORT_MODULE_PATH), module));
        }

        QProcess run;
        run.setWorkingDirectory(dir.path("."));
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), dir.path("config"));
        env.insert(QStringLiteral("XDG_DATA_HOME"), dir.path("data"));
        run.setProcessEnvironment(env);
        run.start(program,
                  {QStringLiteral("set-clock"), QStringLiteral("--port"), QStringLiteral("socket://127.0.0.1:9")});
        ASSERT_TRUE(run.waitForFinished(30000));
        const QString err = QString::fromUtf8(run.readAllStandardError());
        EXPECT_EQ(run.exitCode(), 1) << err.toStdString();
        EXPECT_TRUE(err.contains(QStringLiteral("socket://127.0.0.1:9"))) << err.toStdString();
        EXPECT_EQ(err.contains(QStringLiteral("(vorevudoder-net)")), c.moduleMissingSaid) << err.toStdString();
    }
}

} // namespace
} // namespace vv
