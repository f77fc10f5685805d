#pragma once
// The parts of automation's "state" answer: each part of the game adds the section it owns,
// under its own key, with the function that describes it; the program only collects them.
// A screen or service that joins adds its own section rather than lines elsewhere.
#include <functional>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace plum {

class StateSections {
public:
    using Describe = std::function<nlohmann::json()>;

    // Adds a section; one added again under the same key replaces the earlier one.
    void add(const std::string& key, Describe describe);

    // Every section under its key; a section that describes itself as null (nothing to
    // show yet) is left out.
    nlohmann::json describe() const;

private:
    struct Section {
        std::string key;
        Describe describe;
    };
    std::vector<Section> sections_;
};

}  // namespace plum
