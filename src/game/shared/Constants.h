#pragma once
// Identifiers the whole game keys on: ship classes (catalogue, stored ownership, networked
// template names, cloud save), the networking application versions and the game version.
#include <array>
#include <string_view>

namespace game::Constants {

inline constexpr std::string_view ETRUSCAN = "Etruscan";  // the starter ship, always owned
inline constexpr std::string_view GREEK_SCOUT = "greek_scout";
inline constexpr std::string_view DYING_GULL = "dying_gull";
inline constexpr std::string_view CHINESE_JUNK = "chinese_junk";
inline constexpr std::string_view NINA = "nina";
inline constexpr std::string_view EMPRESS = "empress";
inline constexpr std::string_view HMS_SURPRISE = "hms_surprise";
inline constexpr std::string_view BLACK_PEARL = "black_pearl";
inline constexpr std::string_view FLYING_DUTCHMAN = "flying_dutchman";
inline constexpr std::string_view ROTTERDAM = "rotterdam";
inline constexpr std::string_view ARMYSHIP = "armyship";
inline constexpr std::string_view ARMYSHIP2 = "armyship2";
inline constexpr std::string_view ARMYSHIP3 = "armyship3";
inline constexpr std::string_view ARMYSHIP4 = "armyship4";
inline constexpr std::string_view ARMYSHIP5 = "armyship5";

// The catalogue order: menu, ownership test, every per-ship list.
inline constexpr std::array<std::string_view, 15> SHIPS = {
    ETRUSCAN, GREEK_SCOUT,     DYING_GULL, CHINESE_JUNK, NINA,      EMPRESS,   HMS_SURPRISE, BLACK_PEARL,
    FLYING_DUTCHMAN, ROTTERDAM, ARMYSHIP, ARMYSHIP2,    ARMYSHIP3, ARMYSHIP4, ARMYSHIP5,
};

// Template name prefix of AI-captained ships.
inline constexpr std::string_view AI_PREFIX = "AI_";

// Only devices that connect with the same version meet, so the two modes never mix.
inline constexpr std::string_view PHOTON_VERSION = "FreeForAll2.2";     // free-for-all, offline scenes
inline constexpr std::string_view PHOTON_TEAM_BATTLE = "TeamBattle2.2";  // team battle
inline constexpr std::string_view GAME_VERSION = "2.1";

}  // namespace game::Constants
