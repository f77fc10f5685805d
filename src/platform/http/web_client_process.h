#pragma once
// The web client's own process. CurlHttpClient runs its transfers in a child started from
// the program's own file with a reserved first argument, so libcurl, its TLS library and
// what they allocate never enter the game's process: the module (curl_transfers.h) is
// loaded in the child, and a request's answer crosses a socket (web_client_frames.h).
// Every program that makes a CurlHttpClient answers that argument at the very top of its
// main, before anything else is set up:
//     plum::runWebClientProcessIfAsked(argc, argv);

namespace plum {

// The reserved first argument; the rest are the socket's descriptor and the parent's id.
inline constexpr const char* kWebClientProcessArg = "--web-client-process";
// Set in the child's environment: a program that does not answer the argument and so runs
// as itself starts no child of its own.
inline constexpr const char* kWebClientProcessEnv = "PLUM_WEB_CLIENT_PROCESS";
// The descriptor the child finds its end of the socket on.
inline constexpr int kWebClientProcessFd = 3;

// When argv asks for the child: runs it, and the process ends there. Returns otherwise.
void runWebClientProcessIfAsked(int argc, char** argv);

}  // namespace plum
