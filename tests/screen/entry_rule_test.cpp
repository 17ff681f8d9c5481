#include <gtest/gtest.h>

#include "screen/entry_rule.h"

namespace torvelin {
namespace {

TEST(EntryRule, AcceptsOneItemAndRefusesMore) {
  struct Case {
    std::string_view entry;
    bool acceptable;
  } cases[] = {
      {"", true},
      {"anything at all", true},
      {"  \t leading blanks", true},
      {"\"quoted, with comma\"", true},
      {"\"quoted\"  \t", true},
      {"\"unterminated, runs to the end", true},
      {"  \"quoted after blanks\" ", true},
      {"one,two", false},
      {",", false},
      {"\"quoted\" more", false},
      {"\"quoted\",", false},
      {"text \"with quote\", comma", false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.acceptable, isAcceptableEntry(c.entry)) << '[' << c.entry << ']';
  }
}

}  // namespace
}  // namespace torvelin
