/*
 * Turns figures and cells into the aligned text that the readable reports are built from.
 */
#include "par/report_text.h"

#include <cmath>
#include <cstdio>

namespace plum::par {

std::string figure(double value) {
    if (std::isnan(value)) return "n/a";
    char text[32];
    std::snprintf(text, sizeof text, "%.12g", value);
    return text;
}

std::string tableLine(const std::vector<std::string>& cells, int labelWidth, int columnWidth) {
    std::string line = "  ";
    for (std::size_t i = 0; i < cells.size(); ++i) {
        line += cells[i];
        if (i + 1 == cells.size()) break;
        const std::size_t width = static_cast<std::size_t>(i == 0 ? labelWidth : columnWidth);
        // Comparing first keeps the unsigned subtraction from wrapping: in a width of 32, 3
        // characters get 29 spaces and 40 get one.
        line.append(cells[i].size() < width ? width - cells[i].size() : 1, ' ');
    }
    return line + "\n";
}

}  // namespace plum::par
