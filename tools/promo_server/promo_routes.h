#pragma once
// The promotion service's answer for development: GET /cross/?title=..&platform=..&lang=..
// answers "<picture address>|<link>" for a banner of our own, GET /promo/<name> serves the
// picture and GET /more-games the page the link opens.
#include <httplib.h>

#include <functional>
#include <string>

namespace plum::promo {

struct PromoBanner {
    std::string origin;       // the server's own "https://127.0.0.1:PORT"
    std::string pictureName;  // the file name the game caches it under
    std::string picture;      // PNG bytes
};

// The answer to a banner request, as the game splits it.
std::string bannerAnswer(const PromoBanner& banner);

void addPromoRoutes(httplib::Server& server, const PromoBanner& banner);

}  // namespace plum::promo
