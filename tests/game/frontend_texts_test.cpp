// The front end's own wording must fit its place on the screen exactly: a 40-character row
// carries on into the next without a line end, so one character too many or too few shifts
// every text after it.
#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "game/frontend/texts.h"

namespace vexar {
namespace {

struct TextCase {
  const char* where;
  std::string_view text;
  std::size_t length;
};

TEST(FrontendTexts, KeepTheLengthsOfTheirPlaces) {
  const TextCase cases[] = {
      {"credits row 7", texts::kCreditLine, 38},
      {"credits row 9", texts::kShareNotice[0], 40},
      {"credits row 10", texts::kShareNotice[1], 40},
      {"credits row 11", texts::kShareNotice[2], 18},
      {"credits row 12", texts::kFeedbackNotice[0], 40},
      {"credits row 13", texts::kFeedbackNotice[1], 40},
      {"credits row 14", texts::kFeedbackNotice[2], 40},
      {"credits row 15", texts::kFeedbackNotice[3], 39},
      {"credits row 17", texts::kCreditLines[0], 40},
      {"credits row 18", texts::kCreditLines[1], 40},
      {"credits row 19", texts::kCreditLines[2], 40},
      {"credits row 22", texts::kReleaseLine, 39},
      {"menu row 21", texts::kMenuCreditLine, 25},
      {"menu row 22 label", texts::kMenuCreditLabel, 18},
      {"menu row 22 name", texts::kMenuCreditName, 10},
      {"story row 9 end", texts::kAcronymEndOfRow9, 11},
      {"story row 10 start", texts::kAcronymStartOfRow10, 16},
  };
  for (const TextCase& c : cases) {
    EXPECT_EQ(c.text.size(), c.length) << c.where << ": \"" << c.text << "\"";
    for (char ch : c.text) EXPECT_TRUE(ch >= ' ' && ch <= '~') << c.where << " prints only ASCII";
  }
}

TEST(FrontendTexts, CreditTheGameAndItsTeam) {
  std::string credits;
  for (std::string_view line : texts::kCreditLines) credits += line;
  EXPECT_NE(credits.find("VEXAR"), std::string::npos);
  EXPECT_NE(credits.find("VEXAR team"), std::string::npos);
  EXPECT_NE(texts::kCreditLine.find("the VEXAR team"), std::string::npos);
  EXPECT_EQ(std::string(texts::kMenuCreditLabel) + std::string(texts::kMenuCreditName),
            "Programmed by the VEXAR team");
}

// The letters in brackets spell the hero's name in order, and the expansion ends with a full
// stop.
TEST(FrontendTexts, AcronymSpellsTheHerosName) {
  const std::string acronym =
      std::string(texts::kAcronymEndOfRow9) + std::string(texts::kAcronymStartOfRow10);
  std::string spelt;
  bool inBrackets = false;
  for (char ch : acronym) {
    if (ch == '(')
      inBrackets = true;
    else if (ch == ')')
      inBrackets = false;
    else if (inBrackets)
      spelt += ch;
  }
  EXPECT_EQ(spelt, "VEXAR");
  EXPECT_EQ(acronym.back(), '.');
}

}  // namespace
}  // namespace vexar
