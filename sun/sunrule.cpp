// SPDX-License-Identifier: GPL-3.0-or-later
#include "sun/sunrule.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QRegularExpression>

#include <algorithm>
#include <cmath>
#include <map>
#include <set>

namespace vv {

namespace {

// Turns one-line sun rules into timed programs for the device. ParseSunRule checks a line and
// builds a SunRule, and WriteSunRule puts one back into text. ComputeSunWeek asks MomentOfDay for
// each day's on and off moments, rounds them to minutes and folds equal days into shared programs,
// keeping the sun's days it has worked out in a map that lives for that one call. ApplySunRules
// runs every check and computes every week before it writes the first slot, so a refusal leaves
// the table as it was. SunWeekNotes then words the days that were capped or left out.
struct SunRuleText {
    Q_DECLARE_TR_FUNCTIONS(vv::SunRule)
};

constexpr int kMaxOffset = 12 * 3600;
constexpr int kMaxDuration = 65535;
constexpr int kOutputCount = 8;
constexpr int kNoon = 12 * 3600;

struct NamedEvent {
    SunEvent event;
    const char *name;
};
// One table for reading and writing, so a name that ParseTime accepts is the name EventName gives
// back. These are words of the rule line and are not translated.
constexpr NamedEvent kEventNames[] = {
    {SunEvent::Sunrise, "sunrise"},
    {SunEvent::Sunset, "sunset"},
    {SunEvent::CivilDawn, "civil-dawn"},
    {SunEvent::CivilDusk, "civil-dusk"},
};

QString EventName(SunEvent event)
{
    for (const auto &known : kEventNames) {
        if (known.event == event)
            return QLatin1String(known.name);
    }
    return {};
}

// Tries the clock form first, then a moment with an offset; nullopt covers bad syntax, an unknown
// name and a value out of range alike. "23:00" gives no event and 82800; "sunrise-1h30m" gives
// Sunrise and -5400.
std::optional<SunRuleTime> ParseTime(const QString &text)
{
    static const QRegularExpression fixed(QStringLiteral("^(\\d{1,2}):(\\d{2})(?::(\\d{2}))?$"));
    // The name may itself hold a hyphen, so it is matched as short as possible and grows only
    // until the rest fits: "civil-dawn-10m" ends up as civil-dawn, minus, 10m. Hours, minutes and
    // seconds are each optional but must come in that order.
    static const QRegularExpression moment(
        QStringLiteral("^([a-z-]+?)(?:([+-])(?:(\\d+)h)?(?:(\\d+)m)?(?:(\\d+)s)?)?$"));
    if (const QRegularExpressionMatch m = fixed.match(text); m.hasMatch()) {
        const int hour = m.captured(1).toInt();
        const int minute = m.captured(2).toInt();
        const int second = m.captured(3).isEmpty() ? 0 : m.captured(3).toInt();
        if (hour > 23 || minute > 59 || second > 59)
            return std::nullopt;
        return SunRuleTime{std::nullopt, hour * 3600 + minute * 60 + second};
    }
    const QRegularExpressionMatch m = moment.match(text);
    if (!m.hasMatch())
        return std::nullopt;
    std::optional<SunEvent> event;
    for (const auto &known : kEventNames) {
        if (m.captured(1) == QLatin1String(known.name))
            event = known.event;
    }
    if (!event)
        return std::nullopt;
    const bool signed_ = !m.captured(2).isEmpty();
    const bool anyPart = !m.captured(3).isEmpty() || !m.captured(4).isEmpty() || !m.captured(5).isEmpty();
    // The pattern lets a bare sign through, as in "sunset+", because every part after it is
    // optional; this refuses it.
    if (signed_ != anyPart)
        return std::nullopt;
    // Parts of up to five digits, so that the sum cannot overflow before
    // the limit is checked.
    for (int part = 3; part <= 5; ++part) {
        // Even 99999 in all three parts sums to 366,096,339, which fits an int. Leading zeros
        // count as digits here.
        if (m.captured(part).size() > 5)
            return std::nullopt;
    }
    int offset = m.captured(3).toInt() * 3600 + m.captured(4).toInt() * 60 + m.captured(5).toInt();
    if (offset > kMaxOffset)
        return std::nullopt;
    if (m.captured(2) == QLatin1String("-"))
        offset = -offset;
    return SunRuleTime{event, offset};
}

// Slots count on through both banks from 0: with 50 rows to a bank, "1-05" is slot 4 and "2-44" is
// 50 + 44 - 1 = 93.
std::optional<int> ParseBankRow(const QString &text)
{
    static const QRegularExpression bankRow(QStringLiteral("^([12])-(\\d{1,2})$"));
    const QRegularExpressionMatch m = bankRow.match(text.trimmed());
    if (!m.hasMatch())
        return std::nullopt;
    const int row = m.captured(2).toInt();
    if (row < 1 || row > kBankSize)
        return std::nullopt;
    return (m.captured(1).toInt() - 1) * kBankSize + row - 1;
}

// Keeps the order written and does not look for duplicates; ParseSunRule does that. An empty text
// is refused, since splitting it still yields one empty item.
std::optional<std::vector<int>> ParseRows(const QString &text)
{
    std::vector<int> rows;
    for (const QString &item : text.split(QLatin1Char(','))) {
        const QStringList ends = item.split(QStringLiteral(".."));
        if (ends.size() > 2)
            return std::nullopt;
        // An item without ".." splits into one piece, which is then both ends, so a single row is
        // a range of one. As slots run on from bank 1 to bank 2, a range may cross between them; a
        // descending one is refused.
        const std::optional<int> first = ParseBankRow(ends.front());
        const std::optional<int> last = ParseBankRow(ends.back());
        if (!first || !last || *last < *first)
            return std::nullopt;
        for (int slot = *first; slot <= *last; ++slot)
            rows.push_back(slot);
    }
    return rows;
}

std::optional<double> ParseDegrees(const QString &text, double limit)
{
    bool ok = false;
    const double value = text.trimmed().toDouble(&ok);
    if (!ok || !std::isfinite(value) || std::abs(value) > limit)
        return std::nullopt;
    return value;
}

SunRuleParse Refused(const QString &problem)
{
    return SunRuleParse{std::nullopt, problem};
}

QString Degrees(double value)
{
    QString text = QString::number(value, 'f', 6);
    while (text.endsWith(QLatin1Char('0')))
        text.chop(1);
    if (text.endsWith(QLatin1Char('.')))
        text.chop(1);
    return text;
}

// The offset plays no part for a sun moment: sunset+8h is still of the evening, even though it
// falls after midnight.
bool OfTheMorning(const SunRuleTime &time)
{
    if (time.event)
        return *time.event == SunEvent::Sunrise || *time.event == SunEvent::CivilDawn;
    return time.seconds < kNoon;
}

// When `at` is set, the offset is already in it. When it is empty, `stays` says why, for the
// operator's notes.
struct Moment {
    std::optional<qint64> at;
    SunStays stays = SunStays::Crosses;
};

// The map is keyed by the date alone, so one map must serve only one place and one zone. The
// references returned stay valid while more days are added, because a std::map does not move its
// elements; MomentOfDay relies on that when it holds two days at once.
const SunDay &SunDayOf(const QDate &date, const SunPlace &place, const QTimeZone &zone,
                       std::map<qint64, SunDay> &days)
{
    auto found = days.find(date.toJulianDay());
    if (found == days.end())
        found = days.emplace(date.toJulianDay(), SunTimesOfDay(date, place, zone)).first;
    return found->second;
}

// A setting moment that comes before the same day's rising one is the
// night before's, fallen past midnight.
bool SetBeforeRise(const SunDay &day, SunEvent set)
{
    const SunEvent rise = set == SunEvent::Sunset ? SunEvent::Sunrise : SunEvent::CivilDawn;
    // Both moments must exist; with either missing the answer is false, and the set is not taken
    // for the night before's.
    return day.at(set) && day.at(rise) && *day.at(set) < *day.at(rise);
}

// The rule's time on a local day: a fixed time of that day (a time the
// clocks skip is moved on by the skip, as QDateTime does), or the day's
// sun moment moved by the offset. A day's sunset and civil dusk are those
// of its evening: far north in summer they fall after midnight, on the
// next date, before that date's rise; the one on the day's own date before
// its rise is the night before's.
Moment MomentOfDay(const SunRuleTime &time, const QDate &date, const SunPlace &place, const QTimeZone &zone,
                   std::map<qint64, SunDay> &days)
{
    if (!time.event)
        return Moment{QDateTime(date, QTime(0, 0).addSecs(time.seconds), zone).toSecsSinceEpoch()};
    const SunDay &day = SunDayOf(date, place, zone, days);
    const bool setting = *time.event == SunEvent::Sunset || *time.event == SunEvent::CivilDusk;
    // The date's own set is of no use when it is missing or is the night before's, so the
    // evening's is looked for just after midnight on the next date. If the 10th has sunset at
    // 00:20 before its sunrise at 02:00, its evening sunset is the one early on the 11th.
    if (setting && (!day.at(*time.event) || SetBeforeRise(day, *time.event))) {
        const SunDay &next = SunDayOf(date.addDays(1), place, zone, days);
        if (SetBeforeRise(next, *time.event))
            return Moment{*next.at(*time.event) + time.seconds};
        // The set found on this date belongs to the night before, and the next date has none
        // before its rise. Without this return, the code below would hand out the wrong night's
        // set.
        if (day.at(*time.event))
            return Moment{std::nullopt, SunStays::Crosses};
    }
    if (const std::optional<qint64> at = day.at(*time.event))
        return Moment{*at + time.seconds};
    return Moment{std::nullopt, day.stays[size_t(*time.event)]};
}

// The clock reading, not the seconds elapsed since midnight: 20:00 is 72000 even on a day of 23
// hours.
int SecondOfLocalDay(qint64 at, const QTimeZone &zone)
{
    const QTime time = QDateTime::fromSecsSinceEpoch(at, zone).time();
    return time.msecsSinceStartOfDay() / 1000;
}

// On and off get the same time and days; the length is carried by Duration alone. Second 80220
// becomes 22:17:00. The outputs and mode 'i' set here are also what ApplySunRules looks at to take
// a program for the rule's own on the next computation.
void WriteSlot(ProgramSlot &slot, int outputs, const SunProgram &program)
{
    slot.OnHour = slot.OffHour = program.second / 3600;
    slot.OnMinute = slot.OffMinute = program.second / 60 % 60;
    slot.OnSecond = slot.OffSecond = program.second % 60;
    slot.OnDays = slot.OffDays = program.days;
    slot.Outputs = outputs;
    slot.Duration = program.duration;
    slot.Mode = 'i';
    PrintSlotTexts(slot);
}

} // namespace

// Keys may come in any order, but each exactly once, and the first problem met ends the reading.
// Empty parts are skipped, so a trailing semicolon does no harm.
SunRuleParse ParseSunRule(const QString &line)
{
    SunRule rule;
    std::set<QString> seen;
    for (const QString &part : line.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
        const qsizetype equals = part.indexOf(QLatin1Char('='));
        const QString key = part.left(equals).trimmed();
        const QString value = part.mid(equals + 1).trimmed();
        // With no equals sign the index is -1, for which left() and mid() above just return the
        // whole part, so testing only now is enough.
        if (equals < 0)
            return Refused(SunRuleText::tr("\"%1\" is not key=value").arg(part.trimmed()));
        if (!seen.insert(key).second)
            return Refused(SunRuleText::tr("%1 is given twice").arg(key));
        if (key == QLatin1String("outputs")) {
            rule.outputs = 0;
            for (const QString &item : value.split(QLatin1Char(','))) {
                bool ok = false;
                const int output = item.trimmed().toInt(&ok);
                if (!ok || output < 1 || output > kOutputCount)
                    return Refused(SunRuleText::tr("outputs takes numbers 1 to 8, such as 2,3"));
                // Output k sets bit k-1: "2,3" gives 2 + 4 = 6. An output named twice sets the
                // same bit again.
                rule.outputs |= 1 << (output - 1);
            }
        } else if (key == QLatin1String("place")) {
            const QStringList parts = value.split(QLatin1Char(','));
            const std::optional<double> latitude = ParseDegrees(parts.value(0), 90);
            const std::optional<double> longitude = ParseDegrees(parts.value(1), 180);
            // value() gives an empty string for a part that is not there, which ParseDegrees
            // refuses; the size test is what catches a third part.
            if (parts.size() != 2 || !latitude || !longitude)
                return Refused(SunRuleText::tr("place takes latitude,longitude in degrees (north and east positive), "
                                               "such as 47.4979,19.0402"));
            rule.place = SunPlace{*latitude, *longitude};
        } else if (key == QLatin1String("on") || key == QLatin1String("off")) {
            const std::optional<SunRuleTime> time = ParseTime(value);
            if (!time)
                return Refused(SunRuleText::tr("%1 takes a time such as 23:00, or sunrise, sunset, civil-dawn or "
                                               "civil-dusk with an offset of at most 12 hours such as +15m or -1h30m")
                                   .arg(key));
            (key == QLatin1String("on") ? rule.on : rule.off) = *time;
        } else if (key == QLatin1String("rows")) {
            const std::optional<std::vector<int>> rows = ParseRows(value);
            if (!rows)
                return Refused(SunRuleText::tr("rows takes rows and ranges of rows such as 2-44..2-50 or 1-05,1-07"));
            // Sorting brings duplicates side by side, also those from overlapping ranges such as
            // 1-01..1-05,1-03. It is done on a copy because the order written decides which row
            // gets which program.
            std::vector<int> sorted = *rows;
            std::sort(sorted.begin(), sorted.end());
            if (std::adjacent_find(sorted.begin(), sorted.end()) != sorted.end())
                return Refused(SunRuleText::tr("rows names a row twice"));
            rule.rows = *rows;
        } else {
            return Refused(SunRuleText::tr("unknown key %1").arg(key));
        }
    }
    // All five keys are required, so no default value of SunRule can pass for something the line
    // said.
    for (const char *key : {"outputs", "place", "on", "off", "rows"}) {
        if (!seen.contains(QLatin1String(key)))
            return Refused(SunRuleText::tr("%1 is missing").arg(QLatin1String(key)));
    }
    return SunRuleParse{rule, {}};
}

QString WriteSunRuleTime(const SunRuleTime &time)
{
    if (!time.event)
        return time.seconds % 60 ? QTime(0, 0).addSecs(time.seconds).toString(QStringLiteral("HH:mm:ss"))
                                 : QTime(0, 0).addSecs(time.seconds).toString(QStringLiteral("HH:mm"));
    QString text = EventName(*time.event);
    if (time.seconds == 0)
        return text;
    // The sign is written once and the parts come from the absolute value; parts that are zero are
    // dropped. -5400 gives "-1h30m" and 90 gives "+1m30s". Zero has already returned, so a sign is
    // followed by at least one part.
    const int offset = std::abs(time.seconds);
    text += time.seconds < 0 ? QLatin1Char('-') : QLatin1Char('+');
    if (offset / 3600)
        text += QStringLiteral("%1h").arg(offset / 3600);
    if (offset / 60 % 60)
        text += QStringLiteral("%1m").arg(offset / 60 % 60);
    if (offset % 60)
        text += QStringLiteral("%1s").arg(offset % 60);
    return text;
}

QString WriteSunRule(const SunRule &rule)
{
    QStringList outputs;
    for (int output = 1; output <= kOutputCount; ++output) {
        if (rule.outputs & (1 << (output - 1)))
            outputs << QString::number(output);
    }
    QStringList rows;
    for (size_t i = 0; i < rule.rows.size();) {
        size_t j = i;
        // Extends the run while each slot is exactly one above the last. Slots 93 to 99 become one
        // range; 5,4 stays two items, so the order survives being read back.
        while (j + 1 < rule.rows.size() && rule.rows[j + 1] == rule.rows[j] + 1)
            ++j;
        const QString first = QString::fromStdString(BankRowName(rule.rows[i]));
        rows << (j == i ? first : first + QStringLiteral("..") + QString::fromStdString(BankRowName(rule.rows[j])));
        i = j + 1;
    }
    return QStringLiteral("outputs=%1;place=%2,%3;on=%4;off=%5;rows=%6")
        .arg(outputs.join(QLatin1Char(',')), Degrees(rule.place.latitude), Degrees(rule.place.longitude),
             WriteSunRuleTime(rule.on), WriteSunRuleTime(rule.off), rows.join(QLatin1Char(',')));
}

SunWeek ComputeSunWeek(const SunRule &rule, const QDate &date, const QTimeZone &zone)
{
    SunWeek week;
    // dayOfWeek() runs from 1 for Monday to 7 for Sunday: a Wednesday goes back 1 - 3 = -2 days.
    week.monday = date.addDays(1 - date.dayOfWeek());
    std::map<qint64, SunDay> sunDays;
    // As soon as either time follows the sun, morning and evening decide: sunset to 01:00 ends the
    // next day, sunset to 23:00 the same day. Two fixed times are compared directly; equal ones,
    // such as 08:00 to 08:00, mean the next day, and that span is then capped.
    const bool nextDay = rule.on.event || rule.off.event ? !OfTheMorning(rule.on) && OfTheMorning(rule.off)
                                                         : rule.off.seconds <= rule.on.seconds;
    for (int d = 0; d < 7; ++d) {
        SunWeekDay day;
        day.date = week.monday.addDays(d);
        const Moment on = MomentOfDay(rule.on, day.date, rule.place, zone, sunDays);
        if (!on.at) {
            day.outcome = SunDayOutcome::LeftOut;
            day.missing = rule.on.event;
            day.sunStays = on.stays;
            week.days.push_back(day);
            continue;
        }
        // Rounds to the nearest minute, with 30 s going up. Off is rounded the same way, so an
        // uncapped duration is a multiple of 60 and at most 65520 s, which is 18 h 12 min.
        day.on = qint64(std::llround(double(*on.at) / 60.0)) * 60;
        const Moment off = MomentOfDay(rule.off, day.date.addDays(nextDay ? 1 : 0), rule.place, zone, sunDays);
        if (off.at) {
            day.off = qint64(std::llround(double(*off.at) / 60.0)) * 60;
            // Compared after rounding, so two moments that round to the same minute also leave the
            // day out. `missing` stays empty, which is how SunWeekNotes tells this case from a
            // moment that does not happen.
            if (*day.off <= *day.on) {
                day.outcome = SunDayOutcome::LeftOut;
                week.days.push_back(day);
                continue;
            }
            // Both ends are absolute seconds, so 22:00 to 06:00 over the night the clocks go back
            // an hour is 32400 s, not 28800. The minimum is taken in 64 bits before the narrowing
            // to int.
            day.duration = int(std::min<qint64>(*day.off - *day.on, kMaxDuration));
            if (*day.off - *day.on > kMaxDuration)
                day.outcome = SunDayOutcome::Capped;
        } else {
            day.outcome = SunDayOutcome::Capped;
            day.missing = rule.off.event;
            day.sunStays = off.stays;
            day.duration = kMaxDuration;
        }
        week.days.push_back(day);

        const QDateTime local = QDateTime::fromSecsSinceEpoch(*day.on, zone);
        const int second = SecondOfLocalDay(*day.on, zone);
        // The weekday comes from the rounded moment in local time, not from day.date: an on moment
        // at 23:59:40 on Tuesday rounds to 00:00 and sets Wednesday's bit.
        const int dayBit = 1 << (local.date().dayOfWeek() - 1);
        // Time and duration must both agree. Sunset shifts from day to day, so a rule that follows
        // it can need up to seven programs, while two fixed times usually need one.
        auto same = std::find_if(week.programs.begin(), week.programs.end(), [&](const SunProgram &program) {
            return program.second == second && program.duration == day.duration;
        });
        if (same != week.programs.end())
            same->days |= dayBit;
        else
            week.programs.push_back(SunProgram{second, dayBit, day.duration});
    }
    return week;
}

SunApplied ApplySunRules(ProgramTable &table, const std::vector<SunRule> &rules, const QDate &date,
                         const QTimeZone &zone, SunOtherPrograms others)
{
    SunApplied applied;
    std::map<int, size_t> owner;
    for (size_t r = 0; r < rules.size(); ++r) {
        for (int slot : rules[r].rows) {
            // emplace leaves an existing entry alone, so at->second is still the first rule that
            // named the row. Rules are numbered from 1 in the message.
            const auto [at, fresh] = owner.emplace(slot, r);
            if (!fresh) {
                applied.problem = SunRuleText::tr("rules %1 and %2 both name row %3")
                                      .arg(at->second + 1)
                                      .arg(r + 1)
                                      .arg(QString::fromStdString(BankRowName(slot)));
                return applied;
            }
        }
    }
    if (others == SunOtherPrograms::Refuse) {
        QStringList names;
        for (const SunRule &rule : rules) {
            for (int slot : rule.rows) {
                const ProgramSlot &program = table[size_t(slot)];
                // Outputs of 0 mark a row that is free to use. Otherwise only outputs and mode are
                // compared: a timed program on the rule's own outputs counts as the rule's,
                // whatever its times or days.
                if (program.Outputs != 0 && (program.Outputs != rule.outputs || program.Mode != 'i')) {
                    applied.others.push_back(slot);
                    names << QString::fromStdString(BankRowName(slot));
                }
            }
        }
        if (!names.isEmpty()) {
            applied.problem =
                SunRuleText::tr("%n row(s) of the rules (%1) hold programs that no sun rule wrote (other outputs, "
                                "or not timed): they are left as they are and nothing was computed",
                                nullptr, int(names.size()))
                    .arg(names.join(QStringLiteral(", ")));
            return applied;
        }
    }
    // A pass of its own, before any writing: a later rule with too few rows must not leave earlier
    // rules already stored.
    for (const SunRule &rule : rules) {
        SunWeek week = ComputeSunWeek(rule, date, zone);
        if (week.programs.size() > rule.rows.size()) {
            applied.problem = SunRuleText::tr("the rule %1 needs %2 rows for the week of %3, and names %4")
                                  .arg(WriteSunRule(rule))
                                  .arg(week.programs.size())
                                  .arg(week.monday.toString(Qt::ISODate))
                                  .arg(rule.rows.size());
            // A refused result carries no weeks, not even those of the rules that did fit.
            applied.weeks.clear();
            return applied;
        }
        applied.weeks.push_back(std::move(week));
    }
    for (size_t r = 0; r < rules.size(); ++r) {
        const SunRule &rule = rules[r];
        // Programs fill the rows in the order the rule names them. With seven rows and three
        // programs, the first three are written and the other four emptied, so nothing from an
        // earlier week goes on running.
        for (size_t i = 0; i < rule.rows.size(); ++i) {
            const int slot = rule.rows[i];
            if (i < applied.weeks[r].programs.size())
                WriteSlot(table[size_t(slot)], rule.outputs, applied.weeks[r].programs[i]);
            else
                ResetSlot(table, slot);
            applied.rows.push_back(slot);
        }
    }
    applied.ok = true;
    return applied;
}

QStringList SunWeekNotes(const SunWeek &week)
{
    QStringList notes;
    for (const SunWeekDay &day : week.days) {
        if (day.outcome == SunDayOutcome::Programmed)
            continue;
        QString why;
        // `missing` is set only when a sun moment did not happen, whether on or off; a fixed time
        // has a moment on every date. Without it, the outcome alone gives the reason.
        if (day.missing) {
            const bool up = day.sunStays == SunStays::Up;
            const bool civil = *day.missing == SunEvent::CivilDawn || *day.missing == SunEvent::CivilDusk;
            // Crosses here means that the sun did pass the height, but the moment belongs to
            // another date, so neither "does not set" nor "does not rise" would be true.
            why = day.sunStays == SunStays::Crosses
                      ? SunRuleText::tr("the sun's %1 falls on another day").arg(EventName(*day.missing))
                  : up ? (civil ? SunRuleText::tr("the sky stays lighter than civil dusk")
                                : SunRuleText::tr("the sun does not set"))
                       : (civil ? SunRuleText::tr("the sky stays darker than civil dawn")
                                : SunRuleText::tr("the sun does not rise"));
        } else if (day.outcome == SunDayOutcome::LeftOut) {
            why = SunRuleText::tr("the off time comes before the on time");
        } else {
            why = SunRuleText::tr("on for longer than 65535 s");
        }
        const QString date = day.date.toString(QStringLiteral("ddd yyyy-MM-dd"));
        notes << (day.outcome == SunDayOutcome::Capped
                      ? SunRuleText::tr("%1: capped at 65535 s, %2").arg(date, why)
                      : SunRuleText::tr("%1: left out, %2").arg(date, why));
    }
    return notes;
}

} // namespace vv
