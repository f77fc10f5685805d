#pragma once
// The web client of the machine the program is built for, as the program holds it: the
// game's HttpClient and the automation's "http" service in one. The build picks the one
// client it compiles (libcurl's on the desktop, the browser's fetch in the page), so the
// program names neither.
#include <memory>

#include "platform/call_log.h"
#include "platform/http/http_client.h"

namespace plum {

class ServicePump;

class SteeredHttpClient : public HttpClient, public SteeredService {};

// Defined by the built client (platform/http/curl_http_client.cpp, or
// platform/web/fetch_http_client.cpp in the page). Its poller runs on `pump`.
std::unique_ptr<SteeredHttpClient> makeMachineHttpClient(ServicePump& pump, HttpOptions options);

}  // namespace plum
