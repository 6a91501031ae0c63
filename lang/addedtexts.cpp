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
    {111, "A készülék nem tudja tárolni ezeket a programokat:"},
};

} // namespace

QString AddedText(const TextTable &texts, int id)
{
    QString text = texts.text(id);
    if (!text.isEmpty())
        return text;
    for (const BuiltInText &builtIn : kBuiltInTexts) {
        if (builtIn.id == id)
            return QString::fromUtf8(builtIn.text);
    }
    return text;
}

} // namespace vv
