/*
 * Keeps the describe functions in the order they were added and calls them on each request, so the
 * answer shows the state at that moment.
 */
#include "runtime/state_sections.h"

#include <algorithm>

namespace plum {

void StateSections::add(const std::string& key, Describe describe) {
    // The search keeps keys unique, so no section overwrites another in describe.
    auto same = std::find_if(sections_.begin(), sections_.end(),
                             [&](const Section& s) { return s.key == key; });
    if (same != sections_.end())
        same->describe = std::move(describe);
    else
        sections_.push_back({key, std::move(describe)});
}

nlohmann::json StateSections::describe() const {
    nlohmann::json all = nlohmann::json::object();
    for (const Section& s : sections_) {
        nlohmann::json part = s.describe();
        if (!part.is_null()) all[s.key] = std::move(part);
    }
    return all;
}

}  // namespace plum
