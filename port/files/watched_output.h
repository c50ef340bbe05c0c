#pragma once

#include <streambuf>

namespace vexar::port::files {

// An output watched: whatever the program prints must arrive, and a full disk or a closed pipe
// is an error of the run, as for any program that prints (`vexar --help > /dev/full`). The
// first write that fails keeps the system's reason here: the C library drops what it could not
// write, and the reason with it. Wraps the stream buffer it writes to, which it does not own.
class WatchedOutput : public std::streambuf {
 public:
  explicit WatchedOutput(std::streambuf* target) : target_(target) {}
  int error() const { return error_; }  // 0, or the errno of the first write that failed

 protected:
  int_type overflow(int_type c) override;
  std::streamsize xsputn(const char* text, std::streamsize count) override;
  int sync() override;

 private:
  int_type failed();

  std::streambuf* target_;
  int error_ = 0;
};

}  // namespace vexar::port::files
