#pragma once
// The open rule that level doors and blockers share: a negative level is
// always open, else the level's completion opens; a list of levels or a star
// count, when given, decides instead.

#include <string>

namespace scripts::hub {

bool isUnlocked(double unlockLevel, const std::string& unlockLevels, double unlockStars);

}  // namespace scripts::hub
