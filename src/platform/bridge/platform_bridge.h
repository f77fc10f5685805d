#pragma once
// Static method calls on a platform-side class, by class and method name, with text and
// whole-number arguments; a 32-bit and a 64-bit number stay apart, as the platform side's
// method signatures tell them apart. A failing call says why to its caller.
#include <cstdint>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace plum {

using BridgeArg = std::variant<std::string, std::int32_t, std::int64_t>;

class PlatformBridge {
public:
    virtual ~PlatformBridge() = default;
    // None when the call was made; else why it failed (no such class or method, ...).
    virtual std::optional<std::string> callStatic(const std::string& className,
                                                  const std::string& method,
                                                  const std::vector<BridgeArg>& args) = 0;
};

}  // namespace plum
