#include "lang/addedtexts.h"
#include "lang/textids.h"
#include "lang/texttable.h"

#include <gtest/gtest.h>

namespace vv {
namespace {

// A language file written before an added feature leaves its entry empty
// or holds the placeholder "-" there; either way the built-in text shows.
TEST(AddedText, FallsBackToTheBuiltInTextForAnEmptyOrPlaceholderEntry)
{
    TextTable texts;
    EXPECT_EQ(AddedText(texts, txt::WeekViewTitle).toStdString(), "Heti nézet");
    texts.store(txt::WeekViewTitle, "-");
    EXPECT_EQ(AddedText(texts, txt::WeekViewTitle).toStdString(), "Heti nézet");
    texts.store(txt::WeekViewTitle, "Week view");
    EXPECT_EQ(AddedText(texts, txt::WeekViewTitle).toStdString(), "Week view");
    texts.store(txt::WeekViewTitle, "--");
    EXPECT_EQ(AddedText(texts, txt::WeekViewTitle).toStdString(), "--");
}

} // namespace
} // namespace vv
