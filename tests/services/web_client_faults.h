#pragma once
// What a test sets to have the next web client process it starts break (see
// web_client_test_main.cpp): one of "dies", "huge", "garbled", "over_limit", "unknown",
// "silent" (answers nothing) and "no_start" (never says it is ready).
namespace plum::test {

inline constexpr const char* kWebClientFaultEnv = "PLUM_TEST_WEB_CLIENT_FAULT";
// Where the broken process writes its id, for a test that looks for it afterwards.
inline constexpr const char* kWebClientPidFileEnv = "PLUM_TEST_WEB_CLIENT_PID_FILE";

}  // namespace plum::test
