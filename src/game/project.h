#pragma once
// The game's identity: its name as windows and reminders show it, its id and version.
namespace plum {

inline constexpr const char* PROJECT_NAME = "Plum Parade";
inline constexpr const char* PROJECT_ID = "plumparade";
inline constexpr const char* PROJECT_VERSION = "1.3.3";

}  // namespace plum
