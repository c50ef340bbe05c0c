// Host keys to menu actions: every key the menu listens to, and the rest ignored.
#include <gtest/gtest.h>

#include "port/menu/menu_action.h"

namespace vexar::port {
namespace {

TEST(MenuKeys, EachKeyGivesItsAction) {
  struct Case {
    MenuKey key;
    std::optional<MenuAction> action;
  };
  const Case cases[] = {
      {MenuKey::Up, MenuAction::Up},        {MenuKey::Down, MenuAction::Down},
      {MenuKey::Left, MenuAction::Left},    {MenuKey::Right, MenuAction::Right},
      {MenuKey::Enter, MenuAction::Choose}, {MenuKey::Space, MenuAction::Choose},
      {MenuKey::Escape, MenuAction::Back},  {MenuKey::Backspace, MenuAction::Back},
      {MenuKey::F1, MenuAction::Close},     {MenuKey::Other, std::nullopt},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(menuActionForKey(c.key), c.action) << static_cast<int>(c.key);
  }
}

}  // namespace
}  // namespace vexar::port
