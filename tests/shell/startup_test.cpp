/*
 * Drives RunStartupArguments through a StartupOps double that records each call as text, so every
 * test compares an exact call sequence. From the expectations: switches before the first document
 * go to ParseParam, the first file, folder or URL takes its own open call, and later arguments are
 * dropped. Each run that had arguments ends with ParseParam("-null"). With that reset done, the
 * last document is reopened only when nothing was laid out and the start did not fail.
 */
#include "shell/startup.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "tests/support/test_support.h"

namespace yomira {
namespace {

// Records the calls in a readable form; "-c<n>" sets the start code page as the real parser does.
class RecordingOps : public StartupOps {
 public:
  // The log that each test compares whole against its expected sequence.
  std::vector<std::string> calls;
  bool laidOut = false, reopen = false, urlOk = true;
  int charCode = 0, filter = -1;

  // The -c value and the filter are read back through StartCharCode and StartFilter when a file is
  // opened; the "-c2" case shows code page 2 reaching OpenFileItem.
  void ResetStartParams() override {
    charCode = 0;
    filter = -1;
  }
  int StartFilter() const override { return filter; }
  int StartCharCode() const override { return charCode; }
  void SetPendingRate(int rate) override { calls.push_back("PendingRate(" + std::to_string(rate) + ")"); }
  void OpenFileItem(const std::string& path, bool force, int f, int cc, bool keep, bool rebuild) override {
    calls.push_back("OpenFileItem(" + path + ", " + std::to_string(force) + ", " + std::to_string(f) + ", " +
                    std::to_string(cc) + ", " + std::to_string(keep) + ", " + std::to_string(rebuild) + ")");
  }
  void OpenDirectory(const std::string& folder, int cc, int f) override {
    calls.push_back("OpenDirectory(" + folder + ", " + std::to_string(cc) + ", " + std::to_string(f) + ")");
  }
  bool OpenUrl(const std::string& url, int rate) override {
    calls.push_back("OpenUrl(" + url + ", " + std::to_string(rate) + ")");
    return urlOk;
  }
  void ParseParam(const std::string& arg) override {
    calls.push_back("ParseParam(" + arg + ")");
    // rfind at position 0 is a starts-with test; the size check keeps a bare "-c" from reaching
    // stoi.
    if (arg.rfind("-c", 0) == 0 && arg.size() > 2) charCode = std::stoi(arg.substr(2));
  }
  bool IsLaidOut() const override { return laidOut; }
  bool ReopenAtStart() const override { return reopen; }
  void ActionFileRecent0Execute() override { calls.push_back("Reopen"); }
};

class Startup : public ::testing::Test {
 protected:
  // Relative arguments such as "a.txt" resolve against the working directory, so it is moved into
  // the temporary folder for the test.
  void SetUp() override {
    std::ofstream(t_ / "a.txt") << "a";
    std::filesystem::create_directory(t_ / "folder");
    old_ = std::filesystem::current_path();
    std::filesystem::current_path(t_.path());
  }
  // The working directory is process-wide, so it must be restored before the temporary folder goes
  // away.
  void TearDown() override { std::filesystem::current_path(old_); }
  // The absolute temporary path, used to build the expected file and folder calls.
  std::string T() const { return t_.path().string(); }

  test::TempDir t_;
  std::filesystem::path old_;
};

using Calls = std::vector<std::string>;

TEST_F(Startup, EachKindOfArgumentTakesItsRoad) {
  struct Case {
    std::vector<std::string> args;
    Calls calls;
  } cases[] = {
      {{"file://" + T() + "/a.txt"},
       {"PendingRate(-1)", "OpenFileItem(" + T() + "/a.txt, 1, -1, 0, 0, 1)", "ParseParam(-null)"}},
      {{"-c2", "a.txt"}, {"ParseParam(-c2)", "PendingRate(-1)", "OpenFileItem(a.txt, 1, -1, 2, 0, 1)", "ParseParam(-null)"}},
      {{T() + "/folder"}, {"OpenDirectory(" + T() + "/folder, 0, -1)", "ParseParam(-null)"}},
      {{"http://h/x"}, {"OpenUrl(http://h/x, 0)", "ParseParam(-null)"}},
      {{"a.txt", "-c1"}, {"PendingRate(-1)", "OpenFileItem(a.txt, 1, -1, 0, 0, 1)", "ParseParam(-null)"}},
      // Not a switch and not there: the open road tells the user, as for a file.
      {{"-c1", "nosuch.txt", "a.txt"},
       {"ParseParam(-c1)", "PendingRate(-1)", "OpenFileItem(nosuch.txt, 1, -1, 1, 0, 1)", "ParseParam(-null)"}},
      {{" -p3", ""}, {"ParseParam( -p3)", "ParseParam()", "ParseParam(-null)"}},
  };
  // A fresh recorder for each case, so no log or code page carries over between cases.
  for (const Case& c : cases) {
    RecordingOps ops;
    EXPECT_TRUE(RunStartupArguments(c.args, ops));
    EXPECT_EQ(ops.calls, c.calls) << c.args[0];
  }
}

// First run: after "-c1" and the "-null" reset, nothing opened and reopen is set, so the last
// document is reopened. The second and third runs show that empty arguments make no calls at all,
// not even the reset.
TEST_F(Startup, ReopensTheLastDocumentWhenNothingWasLaidOut) {
  RecordingOps ops;
  ops.reopen = true;
  EXPECT_TRUE(RunStartupArguments({"-c1"}, ops));
  EXPECT_EQ(ops.calls, (Calls{"ParseParam(-c1)", "ParseParam(-null)", "Reopen"}));

  RecordingOps none;
  EXPECT_TRUE(RunStartupArguments({}, none));
  EXPECT_TRUE(none.calls.empty());

  RecordingOps shown;
  shown.reopen = true;
  shown.laidOut = true;
  EXPECT_TRUE(RunStartupArguments({}, shown));
  EXPECT_TRUE(shown.calls.empty());
}

// A URL that fails to open makes the run return false, and the reopen is skipped even though
// reopen is set.
TEST_F(Startup, AFailedUrlEndsTheStartWithoutReopen) {
  RecordingOps ops;
  ops.reopen = true;
  ops.urlOk = false;
  EXPECT_FALSE(RunStartupArguments({"http://h/x"}, ops));
  EXPECT_EQ(ops.calls, (Calls{"OpenUrl(http://h/x, 0)", "ParseParam(-null)"}));
}

// The start-up sweep takes only these names' temporary files.
TEST(OwnDataFileNames, AreTheFilesTheProgramWrites) {
  // Names match exactly and by case: "YOMIRA.INI" and "yomira.ini.bak" are refused.
  for (const char* name : {"yomira.ini", "yomira_key.ini", "bookmark.dat", "favorite.dat", "ClipBord.txt",
                           "yomira_web.html", "yomira_web.txt", "yomira.html"})
    EXPECT_TRUE(IsOwnDataFileName(name)) << name;
  for (const char* name : {"notes.txt", "yomira", "yomira.ini.bak", "YOMIRA.INI", "a.ini", "Style", ""})
    EXPECT_FALSE(IsOwnDataFileName(name)) << name;
  // A style file is any name with a non-empty stem and the .ini suffix; ".ini" alone has no stem.
  EXPECT_TRUE(IsOwnStyleFileName("縦書き.ini"));
  EXPECT_TRUE(IsOwnStyleFileName("a.ini"));
  for (const char* name : {".ini", "a.txt", "a.ini.bak", "notes"}) EXPECT_FALSE(IsOwnStyleFileName(name)) << name;
}

}  // namespace
}  // namespace yomira
