// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QAnyStringView>
#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <string_view>

namespace vv::test {

// A scratch folder for one test, removed afterwards.
class TempDir {
public:
    // Names come as literals (UTF-8) or QStrings alike.
    QString path(QAnyStringView name) const { return m_dir.filePath(name.toString()); }

    QString write(QAnyStringView name, std::string_view bytes) const
    {
        QString p = path(name);
        QFile f(p);
        if (f.open(QIODevice::WriteOnly))
            f.write(bytes.data(), qsizetype(bytes.size()));
        return p;
    }

    QByteArray read(QAnyStringView name) const
    {
        QFile f(path(name));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

    bool exists(QAnyStringView name) const { return QFile::exists(path(name)); }

private:
    QTemporaryDir m_dir;
};

// A scratch folder that is the working folder while it lives, as the
// window and the command line read and write their files there; the
// previous working folder comes back when it goes.
//
// The user's configuration, data and cache folders (QStandardPaths, through
// the XDG variables) are folders of the scratch folder meanwhile, so that no
// test reads or writes the real ones.
class WorkingFolder : public TempDir {
public:
    WorkingFolder()
        : m_previous(QDir::currentPath())
        , m_entered(QDir::setCurrent(path(QString())))
        , m_config(qgetenv("XDG_CONFIG_HOME"))
        , m_data(qgetenv("XDG_DATA_HOME"))
        , m_cache(qgetenv("XDG_CACHE_HOME"))
    {
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(path("user-config")));
        qputenv("XDG_DATA_HOME", QFile::encodeName(path("user-data")));
        qputenv("XDG_CACHE_HOME", QFile::encodeName(path("user-cache")));
    }
    ~WorkingFolder()
    {
        QDir::setCurrent(m_previous);
        restore("XDG_CONFIG_HOME", m_config);
        restore("XDG_DATA_HOME", m_data);
        restore("XDG_CACHE_HOME", m_cache);
    }
    WorkingFolder(const WorkingFolder &) = delete;
    WorkingFolder &operator=(const WorkingFolder &) = delete;

    bool entered() const { return m_entered; }

    // The user's configuration folder of the program while it lives.
    QString userConfig() const { return path("user-config/vorevudoder"); }

private:
    static void restore(const char *name, const QByteArray &value)
    {
        if (value.isNull())
            qunsetenv(name);
        else
            qputenv(name, value);
    }

    QString m_previous;
    bool m_entered;
    QByteArray m_config;
    QByteArray m_data;
    QByteArray m_cache;
};

} // namespace vv::test
