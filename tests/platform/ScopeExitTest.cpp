/*
 * Counts how often a scope guard's action runs when the scope is left by return or by exception,
 * with or without Release, and after the guard has moved.
 */
#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <stdexcept>
#include <utility>

#include "platform/ScopeExit.h"

namespace quarn::platform {
namespace {

// How a scope is left, and whether its clean-up was released first.
enum class Leave { Return, Raise, ReleaseThenReturn, ReleaseThenRaise };

int RunsOfCleanUp(Leave leave) {
  int runs = 0;
  try {
    ScopeExit cleanUp([&] { ++runs; });
    if (leave == Leave::ReleaseThenReturn || leave == Leave::ReleaseThenRaise) cleanUp.Release();
    if (leave == Leave::Raise || leave == Leave::ReleaseThenRaise) throw std::runtime_error("step failed");
  } catch (const std::runtime_error&) {
  }
  // Read after the try block, when the guard's destructor has already run; inside it the count
  // would still be 0.
  return runs;
}

TEST(ScopeExitTest, RunsOnceOnEveryWayOutUnlessReleased) {
  EXPECT_EQ(RunsOfCleanUp(Leave::Return), 1);
  EXPECT_EQ(RunsOfCleanUp(Leave::Raise), 1);
  EXPECT_EQ(RunsOfCleanUp(Leave::ReleaseThenReturn), 0);
  EXPECT_EQ(RunsOfCleanUp(Leave::ReleaseThenRaise), 0);
}

TEST(ScopeExitTest, MovedGuardRunsOnlyFromItsNewOwner) {
  int runs = 0;
  // Declared outside the block so that the moved guard outlives first.
  std::optional<ScopeExit<std::function<void()>>> moved;
  {
    ScopeExit<std::function<void()>> first([&] { ++runs; });
    moved.emplace(std::move(first));
  }
  EXPECT_EQ(runs, 0);
  moved.reset();
  EXPECT_EQ(runs, 1);
}

}  // namespace
}  // namespace quarn::platform
