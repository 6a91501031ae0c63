// SPDX-License-Identifier: GPL-3.0-or-later
#include "suncli.h"

#include "clicommon.h"
#include "consoleui.h"

#include "base/csvwriter.h"
#include "core/appstate.h"
#include "core/exchange.h"
#include "core/programfilecommands.h"
#include "programs/schedulereport.h"
#include "sun/sunrule.h"

#include <QCoreApplication>
#include <QDateTime>

#include <optional>


namespace vv {

namespace {

// Runs the sun command in one of two modes: it prints a table of sun times, or it applies rules to
// a program table read from one file and saves the result to another. The options are first
// gathered into one SunCommandInput, which RunSun checks before it does any work. A helper that
// fails prints its own message and returns an empty optional, so its caller only passes on the
// exit code. Both modes settle the time zone before the date, because the default date is today in
// that zone.
struct SunCliText {
    Q_DECLARE_TR_FUNCTIONS(vv::SunCli)
};

constexpr int kExitOk = ExitOk;
constexpr int kExitUsage = ExitUsage;
constexpr int kDefaultDays = 7;
constexpr int kMostDays = 3660;

// What the sun command was given.
struct SunCommandInput {
    QStringList files; // IN.dat OUT.dat, or none with --times
    QStringList rules; // every --rule
    bool times = false;
    bool csv = false;
    // Unset means that the option was not given. One given with an empty text is still set, so it
    // reaches the checks and is not taken for the default.
    std::optional<QString> week;
    std::optional<QString> zone;
    std::optional<QString> place;
    std::optional<QString> from;
    std::optional<QString> days;
};

std::optional<QTimeZone> ZoneOption(const SunCommandInput &input)
{
    if (!input.zone)
        return QTimeZone::systemTimeZone();
    const QTimeZone zone(input.zone->toUtf8());
    if (!zone.isValid()) {
        printError(SunCliText::tr("--zone %1 is not a time zone the system knows, such as Europe/Budapest")
                       .arg(*input.zone));
        return std::nullopt;
    }
    return zone;
}

// Without a text the answer is today as the zone sees it, not as the PC does: at 23:30 UTC on 1
// May it is already 2 May in Europe/Budapest.
std::optional<QDate> DateOption(const std::optional<QString> &text, const char *option, const QTimeZone &zone)
{
    if (!text)
        return QDateTime::currentDateTime().toTimeZone(zone).date();
    const QDate date = QDate::fromString(*text, Qt::ISODate);
    // The length check refuses text that goes on after the date, such as 2024-05-01T12:00, which
    // the ISO parse alone may let through.
    if (!date.isValid() || text->size() != 10) {
        printError(SunCliText::tr("--%1 takes a date YYYY-MM-DD").arg(QLatin1String(option)));
        return std::nullopt;
    }
    return date;
}

// An event that does not happen on a day gives an empty text: an empty field in the CSV, dashes in
// the plain table.
QString TimeText(const std::optional<qint64> &at, const QTimeZone &zone)
{
    return at ? QDateTime::fromSecsSinceEpoch(*at, zone).toString(QStringLiteral("HH:mm:ss")) : QString();
}

int PrintTimes(const SunCommandInput &input)
{
    if (!input.files.isEmpty() || !input.rules.isEmpty() || input.week) {
        printError(SunCliText::tr("--times takes no files, --rule or --week"));
        return kExitUsage;
    }
    if (!input.place) {
        printError(SunCliText::tr("--times needs --place LAT,LON"));
        return kExitUsage;
    }
    // The place is read as a rule reads it.
    const SunRuleParse parsed = ParseSunRule(
        QStringLiteral("outputs=1;place=%1;on=00:00;off=00:00;rows=1-01").arg(QString(*input.place).remove(QLatin1Char(';'))));
    // Semicolons were taken out of the place so that it stays one field of the rule text:
    // 47.5,19;rows=5 goes in as 47.5,19rows=5. The other fields are fixed, so a problem is
    // reported under --place.
    if (!parsed.rule) {
        printError(QStringLiteral("--place: ") + parsed.problem);
        return kExitUsage;
    }
    const std::optional<QTimeZone> zone = ZoneOption(input);
    if (!zone)
        return kExitUsage;
    const std::optional<QDate> from = DateOption(input.from, "from", *zone);
    if (!from)
        return kExitUsage;
    int days = kDefaultDays;
    if (input.days) {
        bool ok = false;
        days = input.days->toInt(&ok);
        // Text that is no number, or a number too large for an int, leaves ok false. The upper
        // limit also bounds the table, which is held in memory whole.
        if (!ok || days < 1 || days > kMostDays) {
            printError(SunCliText::tr("--days takes a number 1 to %1").arg(kMostDays));
            return kExitUsage;
        }
    }
    const std::vector<SunDay> table = SunTimesOfDays(*from, days, parsed.rule->place, *zone);
    // Both headings below name the columns in this order, so a change here must be made in them
    // too.
    const SunEvent order[] = {SunEvent::Sunrise, SunEvent::Sunset, SunEvent::CivilDawn, SunEvent::CivilDusk};
    std::string out;
    if (input.csv) {
        CsvWriter csv;
        csv.field("date").field("sunrise").field("sunset").field("civil_dawn").field("civil_dusk").endLine();
        for (const SunDay &day : table) {
            csv.field(day.date.toString(Qt::ISODate));
            for (SunEvent event : order)
                csv.field(TimeText(day.at(event), *zone));
            csv.endLine();
        }
        out = WithCrLf(csv.text());
    } else {
        QString text = SunCliText::tr("date        sunrise   sunset    dawn      dusk") + QLatin1Char('\n');
        for (const SunDay &day : table) {
            QString line = day.date.toString(Qt::ISODate);
            for (SunEvent event : order) {
                const QString time = TimeText(day.at(event), *zone);
                // The dashes are as wide as HH:mm:ss. Each time takes 2 + 8 = 10 places after the
                // 10 of the date, which is how the heading is spaced.
                line += QStringLiteral("  ") + (time.isEmpty() ? QStringLiteral("--:--:--") : time);
            }
            text += line + QLatin1Char('\n');
        }
        out = text.toStdString();
    }
    printBytes(out);
    return kExitOk;
}

int RunSun(AppState &state, ConsoleUi &ui, const SunCommandInput &input)
{
    if (input.times)
        return PrintTimes(input);
    // Options of the other mode are refused, not ignored, so that a forgotten --times is noticed.
    if (input.csv || input.place || input.from || input.days) {
        printError(SunCliText::tr("--csv, --place, --from and --days go with --times"));
        return kExitUsage;
    }
    if (input.files.size() != 2) {
        printError(SunCliText::tr("sun needs IN.dat OUT.dat, or --times"));
        return kExitUsage;
    }
    if (input.rules.isEmpty()) {
        printError(SunCliText::tr("sun needs at least one --rule"));
        return kExitUsage;
    }
    // All rules are parsed before the program file is read, so one bad rule stops the run with
    // nothing touched.
    std::vector<SunRule> rules;
    for (const QString &line : input.rules) {
        const SunRuleParse parsed = ParseSunRule(line);
        if (!parsed.rule) {
            printError(SunCliText::tr("--rule %1: %2").arg(line, parsed.problem));
            return kExitUsage;
        }
        rules.push_back(*parsed.rule);
    }
    const std::optional<QTimeZone> zone = ZoneOption(input);
    if (!zone)
        return kExitUsage;
    const std::optional<QDate> week = DateOption(input.week, "week", *zone);
    if (!week)
        return kExitUsage;
    const QString &in = input.files.at(0);
    std::optional<ProgramTable> table = ReadProgramTable(in);
    if (!table) {
        printError(SunCliText::tr("cannot read the program file %1").arg(in));
        return kExitUsage;
    }
    // This same table goes into the state below, so a failed apply has to return before that.
    const SunApplied applied = ApplySunRules(*table, rules, *week, *zone);
    if (!applied.ok) {
        printError(applied.problem);
        printError(SunCliText::tr("nothing written"));
        return kExitUsage;
    }
    // Notes go out the way errors do, which keeps them apart from normal output, but they do not
    // stop the save or change the exit code.
    for (const SunWeek &computed : applied.weeks) {
        for (const QString &note : SunWeekNotes(computed))
            printError(note);
    }
    // The save is handed the state and not the table, so the table must be in place there first.
    state.Programs = *table;
    if (!SaveProgramFileTo(state, ui, input.files.at(1)))
        return kExitUsage;
    // The count passed to tr() fills %n and picks the plural form; arg() then fills %1 with the
    // Monday of the first computed week, whichever day --week named.
    printNote(SunCliText::tr("the week of %1 written into %n row(s)", nullptr, int(applied.rows.size()))
                       .arg(applied.weeks.front().monday.toString(Qt::ISODate)));
    return kExitOk;
}

} // namespace

int runSun(Invocation &in)
{
    SunCommandInput input;
    input.files = in.files;
    input.rules = in.parser.values(QStringLiteral("rule"));
    input.times = in.isSet(QStringLiteral("times"));
    input.csv = in.isSet(QStringLiteral("csv"));
    // Each pair holds a pointer into input, so writing through it fills the field itself although
    // the pairs are copies.
    for (auto [name, value] : {std::pair{"week", &input.week}, std::pair{"zone", &input.zone},
                               std::pair{"place", &input.place}, std::pair{"from", &input.from},
                               std::pair{"days", &input.days}}) {
        if (in.isSet(QLatin1String(name)))
            *value = in.value(QLatin1String(name));
    }
    return RunSun(in.state, in.ui, input);
}

} // namespace vv
