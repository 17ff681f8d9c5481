#pragma once
// A step that must fail in one way: the exception's type and what it says.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <string_view>
#include <utility>

namespace torvelin::testing {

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
    return ::testing::AssertionFailure() << "threw " << ::testing::PrintToString(got) << ", expected "
                                         << ::testing::PrintToString(expected);
  }
  return ::testing::AssertionFailure() << "threw nothing, expected " << ::testing::PrintToString(expected);
}

// Whether `action` throws an E whose what() is `message`.
template <typename E, typename Action>
::testing::AssertionResult throwsWithMessage(Action&& action, std::string_view message) {
  return throwsSuch<E>(
      std::forward<Action>(action), [](const E& thrown) { return std::string(thrown.what()); }, std::string(message));
}

}  // namespace torvelin::testing
