#pragma once

#include <QString>

namespace vv {

class TextTable;

// A caption or message of a feature added beside the original screens:
// the loaded language file's entry id, or the built-in text when the file
// leaves that entry empty or holds only the placeholder "-" there (a file
// written before the feature existed). An id without a built-in text gives
// the entry as it is.
QString AddedText(const TextTable &texts, int id);

} // namespace vv
