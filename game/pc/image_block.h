#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace vexar::pc {

// One image buffer: a fixed number of 16-bit words holding an image block as the PC did.
//
// The block's byte layout: bytes 0-1 the width in pixels (little-endian), bytes 2-3 the height
// in rows, then the rows, top first, each ceil(width / 4) bytes, four 2-bit pixels to a byte with
// the leftmost pixel in bits 7-6; the unused low bits of a row's last byte are 0. The first byte
// of the block is the low half of word 0, so words 0 and 1 are the width and the height.
class ImageBuffer {
 public:
  ImageBuffer(std::string name, std::size_t capacity_words)
      : name_(std::move(name)), words_(capacity_words, 0) {}

  const std::string& name() const { return name_; }
  std::size_t capacityWords() const { return words_.size(); }
  std::vector<uint16_t>& words() { return words_; }
  const std::vector<uint16_t>& words() const { return words_; }

  int width() const { return words_.empty() ? 0 : words_[0]; }
  int height() const { return words_.size() < 2 ? 0 : words_[1]; }
  static int rowBytes(int width) { return (width + 3) / 4; }
  static std::size_t blockBytes(int width, int height) {
    return 4 + static_cast<std::size_t>(height) * static_cast<std::size_t>(rowBytes(width));
  }

  // Byte `i` of the block (0 = low byte of the width).
  uint8_t byte(std::size_t i) const {
    const uint16_t word = words_[i / 2];
    return static_cast<uint8_t>(i % 2 == 0 ? word & 0xFF : word >> 8);
  }
  void setByte(std::size_t i, uint8_t value) {
    uint16_t& word = words_[i / 2];
    word = i % 2 == 0 ? static_cast<uint16_t>((word & 0xFF00) | value)
                      : static_cast<uint16_t>((word & 0x00FF) | (value << 8));
  }

  // The colour (0-3) of the block's pixel at (x, y), 0 <= x < width, 0 <= y < height.
  int pixel(int x, int y) const {
    const std::size_t at = 4 + static_cast<std::size_t>(y) * rowBytes(width()) + x / 4;
    return (byte(at) >> (6 - 2 * (x % 4))) & 3;
  }

 private:
  std::string name_;
  std::vector<uint16_t> words_;
};

}  // namespace vexar::pc
