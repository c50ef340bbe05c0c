#pragma once

#include <optional>
#include <string_view>

namespace vexar::port {

// How the speaker's tone timeline is turned into sound. All three are rendered from the same
// tones at the same loudness.
enum class Voice {
  Clean,    // the band-limited square wave (the default)
  Speaker,  // the same through a small cone in a metal case: no deep bass, no sizzle
  Raw,      // the hard square at the output rate, without clicks between tones
};

std::string_view voiceName(Voice voice);
std::optional<Voice> findVoice(std::string_view name);
inline constexpr std::string_view kVoiceNameList = "clean, speaker, raw";

}  // namespace vexar::port
