/*
 * Registers GET handlers tied together by one banner: the text answer names the picture and page
 * paths that the other handlers serve, so both sides must change together.
 */
#include "promo_routes.h"

namespace plum::promo {

// With origin O and picture name a.png this gives "O/promo/a.png|O/more-games".
std::string bannerAnswer(const PromoBanner& banner) {
    return banner.origin + "/promo/" + banner.pictureName + "|" + banner.origin + "/more-games";
}

// The handlers hold a reference to `banner`, so it must outlive the serving.
void addPromoRoutes(httplib::Server& server, const PromoBanner& banner) {
    // The game's browser page asks from another origin: every answer allows any.
    server.set_default_headers({{"Access-Control-Allow-Origin", "*"}});
    server.Get("/cross/", [&banner](const httplib::Request& request, httplib::Response& response) {
        if (!request.has_param("title") || !request.has_param("lang")) {
            response.status = 400;
            response.set_content("needs title, platform and lang", "text/plain");
            return;
        }
        response.set_content(bannerAnswer(banner), "text/plain");
    });
    // The name is fixed into the route here, while bannerAnswer reads it per request: a later
    // rename would break the link.
    server.Get("/promo/" + banner.pictureName,
               [&banner](const httplib::Request&, httplib::Response& response) {
                   response.set_content(banner.picture, "image/png");
               });
    server.Get("/more-games", [](const httplib::Request&, httplib::Response& response) {
        response.set_content(
            "<!doctype html><title>Plum Orchard</title>"
            "<h1>Plum Orchard</h1><p>A new free game of ours.</p>",
            "text/html");
    });
}

}  // namespace plum::promo
