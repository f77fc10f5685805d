#pragma once
// A test double of the picture cache: keeps pictures in memory by name and records "load"
// {"name"} and "store" {"name", "format"}. It answers at once, or, while `holdAnswers` is
// set, keeps its answers until the test calls answerHeld(), as a cache that reads off the
// main thread answers in a later frame.
#include <map>
#include <vector>

#include "platform/call_log.h"
#include "platform/picture/picture_cache.h"

namespace plum {

class MemoryPictureCache : public PictureCache {
public:
    void load(const std::string& name, Found found) override {
        calls.record("load", {{"name", name}});
        std::shared_ptr<const Picture> picture;
        if (auto it = kept.find(name); it != kept.end()) picture = it->second;
        if (holdAnswers)
            held_.push_back([found = std::move(found), picture] { found(picture); });
        else
            found(picture);
    }
    void store(const std::string& name, std::shared_ptr<const Picture> picture,
               PictureFormat format) override {
        calls.record("store", {{"name", name}, {"format", format == PictureFormat::Png ? "png" : "jpeg"}});
        if (isCacheableName(name) && picture) kept[name] = std::move(picture);
    }

    // Delivers the answers kept back, oldest first; how many there were.
    std::size_t answerHeld() {
        std::vector<std::function<void()>> answers;
        answers.swap(held_);
        for (auto& answer : answers) answer();
        return answers.size();
    }

    std::map<std::string, std::shared_ptr<const Picture>> kept;
    bool holdAnswers = false;
    CallLog calls;

private:
    std::vector<std::function<void()>> held_;
};

}  // namespace plum
