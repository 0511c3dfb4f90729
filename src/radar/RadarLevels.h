#pragma once

// The radar's two user settings, sensitivity and notice level (0..4 each),
// as the parameters they stand for.

#include <algorithm>
#include <cstdint>

namespace hv {

struct TRadarNoticeLevel {
  std::uint8_t NoticeLevel;  // a block counts as hard to see above this level
  float NoticeRatio;         // a notice is due once this share of blocks counts
};

inline constexpr int DefaultRadarSensitivityLevel = 2;
inline constexpr int DefaultRadarNoticeLevel = 3;

// The check methods' Factor; the level is clamped to 0..4.
inline float RadarSensitivityForLevel(int Level) {
  constexpr float Table[] = {0.25f, 0.5f, 1.0f, 2.0f, 4.0f};
  return Table[std::clamp(Level, 0, 4)];
}

// Level 0 gives NoticeLevel 255, which no block can exceed: no notices.
inline TRadarNoticeLevel RadarNoticeForLevel(int Level) {
  constexpr TRadarNoticeLevel Table[] = {{255, 0.06f}, {240, 0.04f}, {230, 0.02f}, {220, 0.01f}, {200, 0.005f}};
  return Table[std::clamp(Level, 0, 4)];
}

}  // namespace hv
