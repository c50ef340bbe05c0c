#include "port/menu/menu_drawing.h"

#include <algorithm>

#include "game/pc/screen.h"

namespace vexar::port {

namespace {

using pc::kBlack;
using pc::kCyan;
using pc::kMagenta;
using pc::kWhite;
constexpr int kCell = Overlay::kCell_px;

// The menu's box: the whole picture but a four-pixel margin, so it reads as lying over it.
constexpr int kBoxMargin_px = 4;

// A black box with the game's double rule around it: cyan outside, magenta one pixel in.
void drawBox(Overlay& overlay, int x, int y, int width, int height) {
  overlay.fillBox(x, y, width, height, kBlack);
  overlay.drawFrame(x, y, width, height, kCyan);
  overlay.drawFrame(x + 2, y + 2, width - 4, height - 4, kMagenta);
}

// A magenta rule across the box through the middle of a text row.
void drawRule(Overlay& overlay, int row) {
  const int x = kBoxMargin_px + 8;
  overlay.fillBox(x, Overlay::rowY_px(row) + kCell / 2 - 1, Overlay::kWidth - 2 * x, 1, kMagenta);
}

std::string cut(std::string_view text, std::size_t width) {
  return std::string(text.substr(0, std::min(text.size(), width)));
}

// The widest value an adjustable entry can show.
std::size_t widestValue(const MenuEntry& entry) {
  std::size_t width = entry.valueText().size();
  if (std::holds_alternative<ToggleEntry>(entry.kind)) {
    width = std::max({width, kOnText.size(), kOffText.size()});
  } else if (const auto* choice = std::get_if<ChoiceEntry>(&entry.kind)) {
    for (const auto& name : choice->names) width = std::max(width, name.size());
  } else if (const auto* number = std::get_if<NumberEntry>(&entry.kind)) {
    const auto& range = number->range;
    for (int end : {range.minimum, range.maximum}) {
      width = std::max(width, range.format ? range.format(end).size() : std::to_string(end).size());
    }
  }
  return width;
}

// The values of a page share one field, as wide as the widest any of them can show: the arrows
// stand in one column and stay put while the player cycles through the values.
int valueFieldWidth(const std::vector<MenuEntry>& entries) {
  std::size_t width = 0;
  for (const MenuEntry& entry : entries) {
    if (entry.adjustable()) width = std::max(width, widestValue(entry));
  }
  return static_cast<int>(std::min(width, static_cast<std::size_t>(MenuLayout::kMaxValueColumns)));
}

// The value of an adjustable entry on the right, "< amber >", centred in its field, with an
// arrow only where the value can go (a number at the end of its range loses that arrow).
// Gives the column of the left arrow.
int drawAdjustableValue(Overlay& overlay, int row, const MenuEntry& entry, int field, bool chosen) {
  bool canDecrease = true;
  bool canIncrease = true;
  if (const auto* number = std::get_if<NumberEntry>(&entry.kind)) {
    const int value = number->value.get();
    canDecrease = stepNumber(number->range, value, -1) != value;
    canIncrease = stepNumber(number->range, value, +1) != value;
  }
  const std::string value = cut(entry.valueText(), static_cast<std::size_t>(field));
  const int rightArrowColumn = MenuLayout::kLastColumn;
  const int fieldColumn = rightArrowColumn - 1 - field;
  const int leftArrowColumn = fieldColumn - 2;
  const int arrows = chosen ? kWhite : kMagenta;
  overlay.drawTextAtCell(row, fieldColumn + (field - static_cast<int>(value.size())) / 2, value,
                         kWhite);
  if (canDecrease) overlay.drawTextAtCell(row, leftArrowColumn, "<", arrows);
  if (canIncrease) overlay.drawTextAtCell(row, rightArrowColumn, ">", arrows);
  return leftArrowColumn;
}

void drawEntry(Overlay& overlay, int row, const MenuEntry& entry, int field, bool chosen) {
  const auto* info = std::get_if<InfoEntry>(&entry.kind);
  if (info != nullptr && info->heading) {
    const auto width =
        static_cast<std::size_t>(MenuLayout::kLastColumn - MenuLayout::kHeadingColumn + 1);
    overlay.drawTextAtCell(row, MenuLayout::kHeadingColumn, cut(entry.label, width), kMagenta);
    return;
  }

  // The value first: the label gets what room is left of it.
  int valueColumn = MenuLayout::kLastColumn + 1;
  if (entry.adjustable()) {
    valueColumn = drawAdjustableValue(overlay, row, entry, field, chosen);
  } else if (info != nullptr && !info->detail.empty()) {
    const std::string detail =
        cut(info->detail, static_cast<std::size_t>(MenuLayout::kMaxValueColumns));
    valueColumn = MenuLayout::kLastColumn + 1 - static_cast<int>(detail.size());
    overlay.drawTextAtCell(row, valueColumn, detail, kWhite);
  }
  const int labelRoom = std::max(0, valueColumn - 1 - MenuLayout::kLabelColumn);
  const int labelColour = chosen ? kWhite : kCyan;
  overlay.drawTextAtCell(row, MenuLayout::kLabelColumn,
                         cut(entry.label, static_cast<std::size_t>(labelRoom)), labelColour);
  if (chosen) overlay.drawTextAtCell(row, MenuLayout::kMarkerColumn, {&kPointerGlyph, 1}, kWhite);
}

void drawStatus(Overlay& overlay, const std::string& status) {
  const auto lines = wrapText(status, MenuLayout::kStatusColumns, 2);
  for (std::size_t i = 0; i < lines.size(); ++i) {
    overlay.drawTextAtCell(MenuLayout::kStatusRow + static_cast<int>(i), MenuLayout::kMarkerColumn,
                           lines[i], kWhite);
  }
}

}  // namespace

std::vector<std::string> wrapText(std::string_view text, std::size_t width, std::size_t maxLines) {
  std::vector<std::string> lines;
  if (width == 0 || maxLines == 0) return lines;
  while (!text.empty()) {
    if (lines.size() + 1 == maxLines && text.size() > width) {
      // No room for the rest: the last line says that it goes on.
      const std::size_t kept = width > 3 ? width - 3 : 0;
      lines.push_back(std::string(text.substr(0, kept)) + std::string(width - kept, '.'));
      break;
    }
    if (text.size() <= width) {
      lines.emplace_back(text);
      break;
    }
    // The last space (dropped) or '/' (kept) within the width; a hard cut if there is neither.
    std::size_t take = width;
    std::size_t skip = 0;
    for (std::size_t i = width; i > 0; --i) {
      if (text[i] == ' ') {
        take = i;
        skip = 1;
        break;
      }
      if (text[i - 1] == '/') {
        take = i;
        break;
      }
    }
    lines.emplace_back(text.substr(0, take));
    text.remove_prefix(take + skip);
  }
  return lines;
}

void drawMenu(const PortMenu& menu, Overlay& overlay) {
  if (!menu.isOpen()) return;
  drawBox(overlay, kBoxMargin_px, kBoxMargin_px, Overlay::kWidth - 2 * kBoxMargin_px,
          Overlay::kHeight - 2 * kBoxMargin_px);

  const MenuPage& page = menu.currentPage();
  overlay.drawTextCentred(Overlay::rowY_px(MenuLayout::kTitleRow), page.title(), kWhite);
  drawRule(overlay, MenuLayout::kTitleRow + 1);
  drawRule(overlay, MenuLayout::kStatusRow - 1);

  const auto& entries = page.entries();
  const std::size_t top = menu.firstVisible();
  const auto chosen = menu.cursor();
  const int field = valueFieldWidth(entries);
  const std::size_t shown =
      std::min(entries.size() - std::min(top, entries.size()), PortMenu::kVisibleEntries);
  for (std::size_t i = 0; i < shown; ++i) {
    const std::size_t index = top + i;
    drawEntry(overlay, MenuLayout::kFirstEntryRow + static_cast<int>(i), entries[index], field,
              chosen == index);
  }
  if (top > 0) {
    overlay.drawTextAtCell(MenuLayout::kFirstEntryRow - 1, MenuLayout::kLastColumn,
                           {&kMoreAboveGlyph, 1}, kWhite, kBlack);
  }
  if (top + shown < entries.size()) {
    overlay.drawTextAtCell(MenuLayout::kLastEntryRow + 1, MenuLayout::kLastColumn,
                           {&kMoreBelowGlyph, 1}, kWhite, kBlack);
  }
  drawStatus(overlay, menu.status());
}

void drawPaused(Overlay& overlay) {
  constexpr std::string_view kText = "Paused";
  constexpr int kPadding_px = 12;
  const int width = Overlay::textWidth_px(kText) + 2 * kPadding_px;
  const int height = kCell + 2 * (kPadding_px - kCell / 2);
  const int textY = (Overlay::kHeight - kCell) / 2;
  drawBox(overlay, (Overlay::kWidth - width) / 2, textY - (height - kCell) / 2, width, height);
  overlay.drawTextCentred(textY, kText, kWhite);
}

void drawTimedMessage(const TimedMessage& message, int64_t now_ns, Overlay& overlay) {
  if (!message.isShown(now_ns)) return;
  constexpr std::size_t kMaxLines = 3;
  constexpr int kLastRow = 24;
  constexpr int kPadding_px = 4;
  const auto lines =
      wrapText(message.text(), static_cast<std::size_t>(Overlay::kTextColumns - 2), kMaxLines);
  std::size_t widest = 0;
  for (const auto& line : lines) widest = std::max(widest, line.size());

  // The box around the widest line, where drawTextCentred puts it on the grid.
  const int firstY = Overlay::rowY_px(kLastRow - static_cast<int>(lines.size()) + 1);
  const int textWidth = static_cast<int>(widest) * kCell;
  const int textX = (Overlay::kWidth - textWidth) / 2 / kCell * kCell;
  const int x = textX - kPadding_px;
  const int y = firstY - kPadding_px;
  const int width = textWidth + 2 * kPadding_px;
  const int height = static_cast<int>(lines.size()) * kCell + 2 * kPadding_px;
  overlay.fillBox(x, y, width, height, kBlack);
  overlay.drawFrame(x, y, width, height, kCyan);
  for (std::size_t i = 0; i < lines.size(); ++i) {
    overlay.drawTextCentred(firstY + static_cast<int>(i) * kCell, lines[i], kWhite);
  }
}

void drawPortOverlay(const OverlayContent& content, Overlay& overlay) {
  Overlay drawn;
  const bool menuOpen = content.menu != nullptr && content.menu->isOpen();
  if (content.practice != nullptr) drawPractice(*content.practice, drawn);
  if (menuOpen) drawMenu(*content.menu, drawn);
  if (content.paused && !menuOpen) drawPaused(drawn);
  if (content.message != nullptr) drawTimedMessage(*content.message, content.now_ns, drawn);
  overlay.copyFrom(drawn);
}

}  // namespace vexar::port
