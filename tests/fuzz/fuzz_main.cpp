// The fuzz targets without libFuzzer (the project's own compiler): every file of the corpus
// folders as it is, then --cases inputs made from them by random edits (bytes flipped, put in,
// cut, repeated; lines of two files spliced; words the parsers know), all drawn from --seed, so
// the same cases run on every machine. The hour of coverage-guided fuzzing is
// tests/fuzz/run-libfuzzer.sh's.
//
//   vexar_fuzz_script [--cases N] [--seed S] [--write-case K FILE] CORPUS_FOLDER...
//
// A case that breaks a check aborts; its number is printed first, and --write-case K FILE
// writes that input to FILE (then runs nothing), for the table tests.
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#ifndef __has_feature
#define __has_feature(x) 0
#endif
#if defined(__SANITIZE_ADDRESS__) || __has_feature(address_sanitizer)
#include <sanitizer/common_interface_defs.h>
#endif

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);

namespace {

// Words worth putting in: what the script and TOML parsers branch on.
constexpr std::string_view kWords[] = {"\n",          "\r\n",
                                       "\"",          "\\",
                                       "\\x",         "\\x00",
                                       "#",           " ",
                                       "\t",          "=",
                                       "[",           "]",
                                       "[[",          "{",
                                       "}",           ".",
                                       "'''",         "\"\"\"",
                                       "key ",        "type \"",
                                       "wait ",       "frames ",
                                       "until ",      " within ",
                                       "expect ",     "pixel ",
                                       "text ",       "screenshot ",
                                       "dump ",       "quit",
                                       "snapshot ",   "restore ",
                                       "scene",       "time",
                                       "frame",       "hash",
                                       "lastKey",     ">=",
                                       "!=",          "<",
                                       "ENTER",       "UP",
                                       "-1",          "0",
                                       "86400",       "86401",
                                       "1e300",       "nan",
                                       "inf",         "9223372036854775808",
                                       "0.000000001", "1.0000000001",
                                       "true",        "false",
                                       "version = 1", "[display]",
                                       "[sound]",     "[controls]",
                                       "[paths]",     "palette",
                                       "volume = ",   "\xEF\xBB\xBF",
                                       "\xFF",        "\x00",
                                       "\xC3\xA9",    "\xF0\x9F"};

using Input = std::string;

std::vector<Input> readCorpus(int argc, char** argv, int first) {
  std::vector<Input> corpus;
  for (int i = first; i < argc; ++i) {
    std::vector<std::filesystem::path> files;
    for (const auto& entry : std::filesystem::directory_iterator(argv[i])) {
      if (entry.is_regular_file()) files.push_back(entry.path());
    }
    std::sort(files.begin(), files.end());  // the same order on every machine
    for (const auto& file : files) {
      std::ifstream in(file, std::ios::binary);
      corpus.emplace_back(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
  }
  if (corpus.empty()) corpus.emplace_back();
  return corpus;
}

class Mutator {
 public:
  Mutator(const std::vector<Input>& corpus, uint64_t seed) : corpus_(corpus), random_(seed) {}

  Input next() {
    Input input = pick();
    const int edits = 1 + below(8);
    for (int i = 0; i < edits; ++i) edit(input);
    if (input.size() > kLargest) input.resize(kLargest);
    return input;
  }

 private:
  static constexpr std::size_t kLargest = 1 << 16;

  int below(int n) { return static_cast<int>(random_() % static_cast<uint64_t>(n)); }
  std::size_t at(const Input& input) { return input.empty() ? 0 : random_() % (input.size() + 1); }
  const Input& pick() { return corpus_[random_() % corpus_.size()]; }

  void edit(Input& input) {
    const std::size_t where = at(input);
    switch (below(7)) {
      case 0:  // flip a bit
        if (!input.empty()) input[where % input.size()] ^= static_cast<char>(1 << below(8));
        break;
      case 1:  // a random byte
        input.insert(where, 1, static_cast<char>(random_()));
        break;
      case 2: {  // cut a stretch
        const std::size_t length = std::min<std::size_t>(input.size() - where, 1 + below(64));
        input.erase(where, length);
        break;
      }
      case 3: {  // repeat a stretch
        const std::size_t length = std::min<std::size_t>(input.size() - where, 1 + below(64));
        const Input copy = input.substr(where, length);
        for (int times = 1 + below(4); times > 0; --times) input.insert(where, copy);
        break;
      }
      case 4: {  // a word a parser knows
        const std::string_view word = kWords[random_() % std::size(kWords)];
        input.insert(where, word);
        break;
      }
      case 5: {  // lines of another file
        const Input& other = pick();
        const std::size_t from = at(other);
        const std::size_t start =
            other.rfind('\n', from) == Input::npos ? 0 : other.rfind('\n', from);
        input.insert(where, other.substr(start, 1 + below(200)));
        break;
      }
      default: {  // a number, digits on digits
        input.insert(where, std::to_string(random_() >> below(64)));
        break;
      }
    }
  }

  const std::vector<Input>& corpus_;
  std::mt19937_64 random_;
};

void run(const Input& input) {
  LLVMFuzzerTestOneInput(reinterpret_cast<const uint8_t*>(input.data()), input.size());
}

// The case running now (-1: the corpus's own files), for the line a crash leaves.
volatile long long currentCase = -1;

// Async-signal-safe: a number and a line, by write().
extern "C" void sayWhichCase(int) {
  char line[128] = "vexar fuzz: case ";
  std::size_t length = std::strlen(line);
  long long number = currentCase;
  if (number < 0) {
    const char corpus[] = "(a corpus file)";
    std::memcpy(line + length, corpus, sizeof corpus - 1);
    length += sizeof corpus - 1;
  } else {
    char digits[24];
    int count = 0;
    do {
      digits[count++] = static_cast<char>('0' + number % 10);
      number /= 10;
    } while (number > 0);
    while (count > 0) line[length++] = digits[--count];
  }
  const char tail[] = " broke a check; --write-case writes its input\n";
  std::memcpy(line + length, tail, sizeof tail - 1);
  length += sizeof tail - 1;
  (void)!::write(2, line, length);
}

extern "C" void sayWhichCaseAndDie(int signal) {
  sayWhichCase(signal);
  std::signal(signal, SIG_DFL);
  std::raise(signal);
}

}  // namespace

int main(int argc, char** argv) {
  long long cases = 10000;
  uint64_t seed = 1;
  long long writeCase = -1;
  std::string writePath;
  int first = 1;
  for (; first < argc; ++first) {
    const std::string_view arg = argv[first];
    if (arg == "--cases" && first + 1 < argc) {
      cases = std::atoll(argv[++first]);
    } else if (arg == "--seed" && first + 1 < argc) {
      seed = std::strtoull(argv[++first], nullptr, 10);
    } else if (arg == "--write-case" && first + 2 < argc) {
      writeCase = std::atoll(argv[++first]);
      writePath = argv[++first];
    } else {
      break;
    }
  }
  if (first >= argc) {
    std::fprintf(stderr,
                 "usage: %s [--cases N] [--seed S] [--write-case K FILE] CORPUS_FOLDER...\n",
                 argv[0]);
    return 2;
  }
  const std::vector<Input> corpus = readCorpus(argc, argv, first);
  Mutator mutator(corpus, seed);
  if (writeCase >= 0) {
    Input input;
    for (long long k = 0; k <= writeCase; ++k) input = mutator.next();
    std::ofstream(writePath, std::ios::binary) << input;
    return 0;
  }
  for (const int signal : {SIGABRT, SIGSEGV, SIGBUS, SIGFPE})
    std::signal(signal, sayWhichCaseAndDie);
#if defined(__SANITIZE_ADDRESS__) || __has_feature(address_sanitizer)
  __sanitizer_set_death_callback([] { sayWhichCase(0); });
#endif
  for (const Input& input : corpus) run(input);
  for (long long k = 0; k < cases; ++k) {
    const Input input = mutator.next();
    currentCase = k;
    run(input);
  }
  std::printf("%zu corpus files and %lld cases from seed %llu: no check failed\n", corpus.size(),
              cases, static_cast<unsigned long long>(seed));
  return 0;
}
