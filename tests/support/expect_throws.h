#pragma once
// A step that must fail in one way: the exception's type and what it says.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>

namespace torvelin::testing {

// A value as a failure shows it: an enumerator by its number.
template <typename Value>
std::string shownValue(const Value& value) {
  if constexpr (std::is_enum_v<Value>) {
    return ::testing::PrintToString(static_cast<std::underlying_type_t<Value>>(value));
  } else {
    return ::testing::PrintToString(value);
  }
}

// Whether `action` throws an E of which `seen` gives `expected`: for
// EXPECT_TRUE, which then tells what it gave instead, or that nothing was
// thrown. An exception of another type passes out and fails the test.
template <typename E, typename Action, typename Seen, typename Expected>
::testing::AssertionResult throwsSuch(Action&& action, Seen seen, const Expected& expected) {
  try {
    action();
  } catch (const E& thrown) {
    const auto got = std::invoke(seen, thrown);
    if (got == expected) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "threw " << shownValue(got) << ", expected " << shownValue(expected);
  }
  return ::testing::AssertionFailure() << "threw nothing, expected " << shownValue(expected);
}

// Whether `action` throws an E whose what() is `message`.
template <typename E, typename Action>
::testing::AssertionResult throwsWithMessage(Action&& action, std::string_view message) {
  return throwsSuch<E>(
      std::forward<Action>(action), [](const E& thrown) { return std::string(thrown.what()); }, std::string(message));
}

}  // namespace torvelin::testing
