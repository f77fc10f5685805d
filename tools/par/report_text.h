#pragma once
// Text pieces shared by the readable reports.
#include <string>
#include <vector>

namespace plum::par {

// 12 significant digits, or "n/a" for NaN (a figure without data).
std::string figure(double value);

// "  " and the cells, the first padded to labelWidth and the others but the last to
// columnWidth characters, with at least one space between cells; ends with a newline.
std::string tableLine(const std::vector<std::string>& cells, int labelWidth, int columnWidth);

}  // namespace plum::par
