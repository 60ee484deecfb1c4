// The main window as the shell tests drive it: over a private data folder and a scripted
// desktop. FormSetup is the set-up a test adds to; MainWindowTest makes the window at SetUp.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

#include "shell/main_window.h"
#include "tests/shell/fake_shell_env.h"
#include "tests/support/test_support.h"

namespace yomira::test {

inline TForm1::Setup FormSetup(FakeShellEnv& env, const std::filesystem::path& dataFolder) {
  TForm1::Setup s;
  s.env = &env;
  s.dataFolder = dataFolder.string();
  return s;
}
inline TForm1::Setup FormSetup(FakeShellEnv& env, const TempDir& home) { return FormSetup(env, home.path()); }

class MainWindowTest : public ::testing::Test {
 protected:
  void SetUp() override { form_ = std::make_unique<TForm1>(FormSetup(env_, home_)); }
  // An action run as its menu entry or key runs it.
  void Run(const char* action) { form_->actions().at(action).run(nullptr); }

  TempDir home_;
  FakeShellEnv env_;
  std::unique_ptr<TForm1> form_;  // made last, destroyed first
};

}  // namespace yomira::test
