#pragma once

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <string_view>

namespace vv::test {

// A scratch folder for one test, removed afterwards.
class TempDir {
public:
    QString path(const QString &name) const { return m_dir.filePath(name); }

    QString write(const QString &name, std::string_view bytes) const
    {
        const QString p = path(name);
        QFile f(p);
        if (f.open(QIODevice::WriteOnly))
            f.write(bytes.data(), qsizetype(bytes.size()));
        return p;
    }

    QByteArray read(const QString &name) const
    {
        QFile f(path(name));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

    bool exists(const QString &name) const { return QFile::exists(path(name)); }

private:
    QTemporaryDir m_dir;
};

} // namespace vv::test
