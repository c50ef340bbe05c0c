/*
 * Passes each write and flush on to the wrapped buffer, clearing errno beforehand, and lets
 * failed() keep the first error so that a later one cannot replace it.
 */
#include "port/files/watched_output.h"

#include <cerrno>

namespace vexar::port::files {

WatchedOutput::int_type WatchedOutput::overflow(int_type c) {
  if (traits_type::eq_int_type(c, traits_type::eof())) return sync() == 0 ? 0 : c;
  errno = 0;
  if (traits_type::eq_int_type(target_->sputc(traits_type::to_char_type(c)), traits_type::eof())) {
    return failed();
  }
  return c;
}

std::streamsize WatchedOutput::xsputn(const char* text, std::streamsize count) {
  errno = 0;
  const std::streamsize written = target_->sputn(text, count);
  if (written != count) failed();
  return written;
}

int WatchedOutput::sync() {
  errno = 0;
  if (target_->pubsync() == 0) return 0;
  failed();
  return -1;
}

WatchedOutput::int_type WatchedOutput::failed() {
  // EIO stands in when errno stayed 0, so error() is nonzero after a failure.
  if (error_ == 0) error_ = errno != 0 ? errno : EIO;
  return traits_type::eof();
}

}  // namespace vexar::port::files
