// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/dialogs.h"

#include "core/languageload.h"
#include "lang/languagefile.h"

#include <QDialog>
#include <QFileDialog>
#include <QGridLayout>
#include <QMessageBox>
#include <QRegularExpression>
#include <QSpacerItem>
#include <QStringList>

#include <algorithm>

namespace vv {

namespace {

// A pattern list of the "*.dat;*.txt" kind in the form the toolkit reads:
// blank-separated, and "*.*" (every file, with or without a dot) as "*".
QString QtPatterns(const QString &patterns)
{
    QStringList out;
    for (const QString &p : patterns.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
        const QString trimmed = p.trimmed();
        if (trimmed.isEmpty())
            continue;
        out << (trimmed == QLatin1String("*.*") ? QStringLiteral("*") : trimmed);
    }
    return out.isEmpty() ? QStringLiteral("*") : out.join(QLatin1Char(' '));
}

// Room that a window frame takes beside its title: the icon and the
// minimise, maximise and close buttons.
constexpr int kTitleBarRoom = 150;
constexpr int kMinimumBoxWidth = 260;

// A short or empty message makes a box narrower than its title, which the
// frame then cuts short: the box is made wide enough for the title.
void KeepTitleWhole(QMessageBox &box)
{
    auto *grid = qobject_cast<QGridLayout *>(box.layout());
    if (!grid)
        return;
    QFont titleFont = box.font();
    titleFont.setBold(true);
    const int width =
        std::max(kMinimumBoxWidth, QFontMetrics(titleFont).horizontalAdvance(box.windowTitle()) + kTitleBarRoom);
    grid->addItem(new QSpacerItem(width, 0, QSizePolicy::Minimum, QSizePolicy::Minimum), grid->rowCount(), 0, 1,
                  grid->columnCount());
}

} // namespace

QString QtFileFilter(const QString &pipeFilter)
{
    const QStringList parts = pipeFilter.split(QLatin1Char('|'));
    // The toolkit takes the patterns from the last bracket of each entry,
    // so a bracket already in the description is replaced by the real one.
    static const QRegularExpression trailingBracket(QStringLiteral("\\s*\\([^()]*\\)\\s*$"));
    QStringList entries;
    for (int i = 0; i + 1 < parts.size(); i += 2) {
        QString description = parts[i];
        description.remove(trailingBracket);
        entries << description + QStringLiteral(" (") + QtPatterns(parts[i + 1]) + QLatin1Char(')');
    }
    return entries.join(QStringLiteral(";;"));
}

std::optional<QString> Dialogs::saveFileAndFilter(QWidget *parent, const QString &filter, int &chosenFilter)
{
    chosenFilter = -1;
    return saveFile(parent, filter);
}

int Dialogs::run(QDialog &dialog)
{
    return dialog.exec();
}

void QtDialogs::message(QWidget *parent, const QString &title, const QString &text)
{
    // Without a parent (before the window is shown) the box is centred on
    // the screen.
    QMessageBox box(QMessageBox::NoIcon, title, text, QMessageBox::Ok, parent);
    KeepTitleWhole(box);
    box.exec();
}

bool QtDialogs::question(QWidget *parent, const QString &title, const QString &text)
{
    QMessageBox box(QMessageBox::Question, title, text, QMessageBox::Yes | QMessageBox::No, parent);
    box.setDefaultButton(QMessageBox::Yes);
    KeepTitleWhole(box);
    return box.exec() == QMessageBox::Yes;
}

std::optional<bool> QtDialogs::questionOrCancel(QWidget *parent, const QString &title, const QString &text)
{
    QMessageBox box(QMessageBox::Question, title, text, QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel,
                    parent);
    box.setDefaultButton(QMessageBox::Yes);
    box.setEscapeButton(QMessageBox::Cancel);
    KeepTitleWhole(box);
    const int answer = box.exec();
    if (answer == QMessageBox::Cancel)
        return std::nullopt;
    return answer == QMessageBox::Yes;
}

std::optional<QString> QtDialogs::saveFile(QWidget *parent, const QString &filter)
{
    const QString name = QFileDialog::getSaveFileName(parent, QString(), QString(), QtFileFilter(filter), nullptr,
                                                      QFileDialog::DontConfirmOverwrite);
    if (name.isEmpty())
        return std::nullopt;
    return name;
}

std::optional<QString> QtDialogs::saveFileAndFilter(QWidget *parent, const QString &filter, int &chosenFilter)
{
    // Replacing a file is asked by the command, after it has added the
    // chosen format's extension.
    const QString filters = QtFileFilter(filter);
    QString selected;
    const QString name = QFileDialog::getSaveFileName(parent, QString(), QString(), filters, &selected,
                                                      QFileDialog::DontConfirmOverwrite);
    if (name.isEmpty())
        return std::nullopt;
    chosenFilter = int(filters.split(QStringLiteral(";;")).indexOf(selected));
    return name;
}

std::optional<QString> QtDialogs::openFile(QWidget *parent, const QString &filter)
{
    QFileDialog dialog(parent);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::AnyFile); // a missing file is refused by the load with its message
    dialog.setNameFilter(QtFileFilter(filter));
    // Language files are chosen where the program's own are installed, not
    // in whatever folder it was started from.
    if (filter == kLanguageFileFilter) {
        if (const QString folder = LanguageFolder(); !folder.isEmpty())
            dialog.setDirectory(folder);
    }
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return std::nullopt;
    const QString name = dialog.selectedFiles().constFirst();
    if (name.isEmpty())
        return std::nullopt;
    return name;
}

} // namespace vv
