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
};

} // namespace

QString AddedText(const TextTable &texts, int id)
{
    // Language files written for the original screens fill the entries
    // nothing showed with the placeholder "-": that counts as empty too.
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
