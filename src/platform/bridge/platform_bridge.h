#pragma once
// Static method calls on a platform-side class, by class and method name, with text and
// whole-number arguments; a 32-bit and a 64-bit number stay apart, as the platform side's
// method signatures tell them apart. A failing call throws std::runtime_error to its caller.
#include <cstdint>
#include <string>
#include <variant>
#include <vector>

namespace plum {

using BridgeArg = std::variant<std::string, std::int32_t, std::int64_t>;

class PlatformBridge {
public:
    virtual ~PlatformBridge() = default;
    virtual void callStatic(const std::string& className, const std::string& method,
                            const std::vector<BridgeArg>& args) = 0;
};

}  // namespace plum
