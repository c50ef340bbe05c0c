/*
 * Maps each voice to its name and back; the search compares against voiceName's own strings, so an
 * unknown or differently cased name gives nullopt.
 */
#include "port/sound/voice.h"

namespace vexar::port {

std::string_view voiceName(Voice voice) {
  switch (voice) {
    case Voice::Clean: return "clean";
    case Voice::Speaker: return "speaker";
    case Voice::Raw: return "raw";
  }
  return "clean";
}

std::optional<Voice> findVoice(std::string_view name) {
  for (Voice voice : {Voice::Clean, Voice::Speaker, Voice::Raw}) {
    if (voiceName(voice) == name) return voice;
  }
  return std::nullopt;
}

}  // namespace vexar::port
