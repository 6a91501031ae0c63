#include "displaytables.h"

#include "texttable.h"

namespace vv {

DisplayTables::DisplayTables()
{
    // TODO: built-in strings
}

void DisplayTables::SwitchDaysToLanguage(const TextTable &texts)
{
    for (int i = 0; i < 16; ++i)
        EarlyDayTexts[size_t(i)] = texts.raw(120 + i);
    for (int i = 0; i < 8; ++i)
        LateDayTexts[size_t(i)] = texts.raw(136 + i);
}

} // namespace vv
