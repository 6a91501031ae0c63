// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/devicesfile.h"

#include <QDate>
#include <QDialog>
#include <QLocale>
#include <QStringList>
#include <QWidget>

#include <functional>
#include <optional>

class QComboBox;
class QDateEdit;
class QLabel;
class QPushButton;

namespace vv {

// Writes the devices file at path as edit() makes it from its bytes, through
// the safe save, on a worker while the calling thread's events go on.
// Empty when it was written, else why not in the operator's words
// (refused: when edit() gives nothing).
QString RewriteDevicesFile(const QString &path,
                           const std::function<std::optional<QByteArray>(const QByteArray &)> &edit,
                           const QString &refused);

// Twelve months from the first day of `first`'s month, one row each, every
// day coloured by the program file due on it; a click chooses a day.
class YearStrip : public QWidget {
    Q_OBJECT
public:
    explicit YearStrip(QWidget *parent = nullptr);

    void showDevice(const FleetDevice &device, const QDate &first);
    QDate chosenDay() const { return m_chosen; }
    void chooseDay(const QDate &day);
    // The files in the order of their colours.
    const QStringList &files() const { return m_files; }
    static QColor FileColour(int index);
    // Where a day is drawn (tests click there).
    QRect dayRect(const QDate &day) const;
    QSize sizeHint() const override;

signals:
    void dayChosen(const QDate &day);

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;

private:
    QDate dayAt(const QPoint &point) const;

    FleetDevice m_device;
    QDate m_first;
    QDate m_chosen;
    QStringList m_files;
};

// The year of one device of a devices file: its strip, and the changes of
// file the operator adds from a day, for a period (then back to the file
// before) or removes. Each edit is written at once into the devices file
// through the safe save, every other line of it kept as it was.
class DeviceYearDialog : public QDialog {
    Q_OBJECT
public:
    // Its dates are said in `locale`.
    DeviceYearDialog(const QString &devicesPath, const QString &device, const QLocale &locale = QLocale(),
                     QWidget *parent = nullptr);

    // Whether the devices file was changed (the Devices window reads it again).
    bool changed() const { return m_changed; }

private:
    void reload();
    void addChange();
    void addPeriod();
    void removeChange();
    // Writes the devices file as edit() makes it, and shows the outcome.
    void rewrite(const std::function<std::optional<QByteArray>(const QByteArray &)> &edit);

    QString m_path;
    QString m_device;
    bool m_changed = false;
    YearStrip *m_strip = nullptr;
    QLabel *m_legend = nullptr;
    QLabel *m_dayText = nullptr;
    QComboBox *m_file = nullptr;
    QDateEdit *m_periodEnd = nullptr;
    QPushButton *m_remove = nullptr;
    QLabel *m_problem = nullptr;
};

} // namespace vv
