#pragma once
// The label factory every screen uses for its texts.
#include <memory>
#include <string>

#include "runtime/geometry.h"
#include "runtime/node.h"
#include "runtime/ui.h"

namespace plum {

// A new, unattached node with a best-fit text label that lets pointer hits through.
// A font_size of 0 or less keeps the label's default size and best-fit maximum.
std::unique_ptr<Node> CreateLabel(const std::string& font, const std::string& label, int font_size,
                                  Color color, Vec2 label_size, TextAnchor anchor,
                                  float line_space);

}  // namespace plum
