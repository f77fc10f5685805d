#pragma once
// Test names from each table case's description ("what"), so a failure names its case.
#include <gtest/gtest.h>

#include <cctype>
#include <string>

namespace plum::test {

template <class Case>
std::string caseName(const ::testing::TestParamInfo<Case>& info) {
    std::string name = info.param.what;
    for (char& ch : name)
        if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
    return name;
}

}  // namespace plum::test
