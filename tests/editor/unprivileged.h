#pragma once
// Permission failures that root never meets. When the tests run as root, Body runs in a forked child
// that has given up root (it becomes the user and group 65534, "nobody"); otherwise it runs directly.
// A failure of Body in the child fails the calling test. The result is empty when Body ran, else the
// reason it could not (the caller then skips with that reason): also when the child cannot reach the
// test's directory Reach, as when TMPDIR lies inside a directory only root may enter.
#include <grp.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <functional>
#include <string>

inline std::string RunUnprivileged(const std::string& Reach, const std::function<void()>& Body) {
  constexpr int kCannotDropRoot = 77;
  constexpr int kCannotReach = 78;
  constexpr uid_t kNobody = 65534;
  if (::geteuid() != 0) {
    Body();
    return {};
  }
  std::fflush(nullptr);
  const pid_t child = ::fork();
  if (child < 0) return "cannot fork a process that gives up root";
  if (child == 0) {
    if (::setgroups(0, nullptr) != 0 || ::setgid(kNobody) != 0 || ::setuid(kNobody) != 0) ::_exit(kCannotDropRoot);
    if (::access(Reach.c_str(), X_OK) != 0) ::_exit(kCannotReach);
    Body();
    std::fflush(nullptr);
    // No destructors or exit handlers: they belong to the parent's test run.
    ::_exit(::testing::Test::HasFailure() ? 1 : 0);
  }
  int status = 0;
  while (::waitpid(child, &status, 0) < 0) {
  }
  if (WIFEXITED(status) && WEXITSTATUS(status) == kCannotDropRoot) return "running as root and cannot give root up";
  if (WIFEXITED(status) && WEXITSTATUS(status) == kCannotReach) {
    return "a process that gave up root cannot reach the test's files in " + Reach +
           " (TMPDIR or a directory above it is closed to other users)";
  }
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the unprivileged part failed (see above)";
  return {};
}
