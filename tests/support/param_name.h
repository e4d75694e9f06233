// Readable names for the cases of parameterized tests, so that ctest and gtest list
// "Cases/ResolvePathTest.Resolves/2_src_gen_parser_c" rather than the raw bytes of a struct:
// the case's index, then a field of it (or the value itself) with everything but letters
// and digits turned into "_". The index keeps names unique.
//
//   INSTANTIATE_TEST_SUITE_P(Cases, ResolvePathTest, ::testing::Values(...),
//                            orvix::test::NameFrom<&ResolveCase::relative>);
//   INSTANTIATE_TEST_SUITE_P(Texts, MalformedGuid, ::testing::Values(...),
//                            orvix::test::NameFromValue);
#pragma once

#include <gtest/gtest.h>

#include <cctype>
#include <string>
#include <string_view>
#include <type_traits>

namespace orvix::test {

// "12_" followed by the text's letters and digits, other runs of characters as one "_",
// at most 48 characters of it.
inline std::string CaseName(std::size_t index, std::string_view text) {
    std::string name = std::to_string(index);
    bool gap = true;
    for (char c : text) {
        if (name.size() >= 52)
            break;
        if (std::isalnum(static_cast<unsigned char>(c))) {
            if (gap)
                name += '_';
            name += c;
            gap = false;
        } else {
            gap = true;
        }
    }
    return name;
}

template <class T> std::string TextOf(const T& value) {
    if constexpr (std::is_convertible_v<const T&, std::string_view>)
        return std::string(std::string_view(value));
    else if constexpr (std::is_enum_v<T>)
        return std::to_string(static_cast<long long>(value));
    else if constexpr (std::is_arithmetic_v<T>)
        return std::to_string(value);
    else
        return ::testing::PrintToString(value);
}

// The case's index and the named field.
template <auto Field> struct NameFromField {
    template <class Param>
    std::string operator()(const ::testing::TestParamInfo<Param>& info) const {
        return CaseName(info.index, TextOf(info.param.*Field));
    }
};
template <auto Field> inline constexpr NameFromField<Field> NameFrom{};

// The case's index and the value itself (a text, a number or an enum).
struct NameFromValueFn {
    template <class Param>
    std::string operator()(const ::testing::TestParamInfo<Param>& info) const {
        return CaseName(info.index, TextOf(info.param));
    }
};
inline constexpr NameFromValueFn NameFromValue{};

} // namespace orvix::test
