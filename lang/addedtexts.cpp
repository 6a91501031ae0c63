#include "lang/addedtexts.h"

#include "lang/textids.h"
#include "lang/texttable.h"

namespace vv {
namespace {

struct BuiltInText {
    int id;
    const char *text; // UTF-8
};

// The built-in texts of the added entries, one row per entry, by number.
// Both shipped language files carry every one of them.
constexpr BuiltInText kBuiltInTexts[] = {
    {0, ""},
    {txt::FindingUnsendable, "a készülék bájtjaiba nem férő érték (a feltöltés elutasítja)"},
    {txt::FindingNoDays, "egy napon sem kapcsol"},
    {txt::FindingBadTime, "érvénytelen időpont: sosem kapcsol"},
    {txt::FindingBadDuration, "érvénytelen időtartam (1..65535 mp)"},
    {txt::FindingNotTimed, "nem időzített (a lista vonalakat mutat), mégis kapcsol"},
    {txt::FindingSameTime, "egy időben kapcsol ezzel:"},
    {txt::FindingOverlap, "átfedésben van ezzel:"},
    {txt::MenuWeekView, "&Heti nézet"},
    {txt::WeekViewTitle, "Heti nézet"},
    {txt::FilterBothBanks, "Mindkét bank"},
    {txt::FilterBank1, "1. bank"},
    {txt::FilterBank2, "2. bank"},
    {txt::FindingsHeading, "Észrevételek"},
    {txt::AgendaHeading, "Napi menetrend"},
    {txt::NoFindings, "Nincs észrevétel"},
    {txt::WholeWeek, "Egész hét"},
    {txt::MenuPrint, "&Nyomtatás..."},
    {txt::MenuExport, "&Exportálás..."},
    {txt::MenuUndo, "&Visszavonás"},
    {txt::MenuRedo, "&Újra"},
    {txt::OutputsLabel, "Kimenetek"},
    {txt::DurationLabel, "Időtartam"},
    {txt::SecondsUnit, "mp"},
    {txt::ExportNotWritten, "A fájl nem írható!"},
    {txt::TimeLabel, "Idő"},
    {txt::ProgramLabel, "Program"},
    {78, "Programok ellenőrzése"},
    {79, "A készülék programjai azonosak a PC programjaival."},
    {80, "Ezek a programok eltérnek a készüléken:"},
    {81, "Program"},
    {82, "Mező"},
    {83, "PC"},
    {84, "Készülék"},
    {85, "kimenetek"},
    {86, "napok"},
    {87, "óra"},
    {88, "perc"},
    {89, "másodperc"},
    {90, "időzítés"},
    {94, "Ellenőrzési hiba: a készülék nem azt tárolta, amit a PC küldött."},
    {95, "Ellenőrzés feltöltés után"},
    {96, "Mentés feltöltés előtt"},
    {102, "A készülék programjairól nem készült mentés. Feltölti mégis?"},
    {103, "Portok…"},
    {104, "A rendszer soros portjai:"},
    {105, "jelen van"},
    {106, "nincs jelen"},
    {107, "A portfájl nem írható."},
    {111, "A készülék nem tudja tárolni ezeket a programokat:"},
    {118, "Hiányzik a nyomtatómodul: nem lehet nyomtatni. Exportálással PDF készíthető."},
};

} // namespace

QString AddedText(const TextTable &texts, int id)
{
    // Language files written for the original screens hold "-" on the
    // entries those screens left unused: such an entry counts as empty.
    QString text = texts.text(id);
    if (!text.isEmpty() && text != QLatin1String("-"))
        return text;
    for (const BuiltInText &builtIn : kBuiltInTexts) {
        if (builtIn.id == id)
            return QString::fromUtf8(builtIn.text);
    }
    return text;
}

} // namespace vv
