#include "game/pc/result.h"

#include <gtest/gtest.h>

#include <string>

namespace vexar {
namespace {

Result<int> half(int n) {
  if (n % 2 != 0) return Failure{std::to_string(n) + " is odd"};
  return n / 2;
}

TEST(Result, AValueOrAFailureWithItsReason) {
  const Result<int> value = half(8);
  ASSERT_TRUE(value);
  EXPECT_EQ(*value, 4);
  EXPECT_EQ(value.reason(), "");

  const Result<int> failure = half(7);
  ASSERT_FALSE(failure);
  EXPECT_EQ(failure.reason(), "7 is odd");
  // Taking the value of a failure is a fault of the caller's, not an expected failure.
  EXPECT_THROW((void)failure.value(), pc::PlatformError);

  const Result<void> done;
  EXPECT_TRUE(done);
  const Result<void> refused = Failure{"the disk is full"};
  EXPECT_FALSE(refused);
  EXPECT_EQ(refused.reason(), "the disk is full");
  EXPECT_THROW((void)done.failure(), pc::PlatformError);
}

// A failure of its own type: its line as the reason, and what else it carries beside it.
struct Refusal {
  std::string reason;
  int line = 0;
};

TEST(Result, AFailureOfItsOwnTypeKeepsWhatItCarries) {
  const Result<int, Refusal> refused = Refusal{"an empty line", 3};
  ASSERT_FALSE(refused);
  EXPECT_EQ(refused.reason(), "an empty line");
  EXPECT_EQ(refused.failure().line, 3);
  const Result<int, Refusal> value = 5;
  EXPECT_EQ(*value, 5);
  EXPECT_THROW((void)value.failure(), pc::PlatformError);
}

}  // namespace
}  // namespace vexar
