// srcprobe: looks at the document sources from a terminal: code-page detection, decoding
// to cp932 source lines, picture loading, and the opening roads traced without a window.
//
//   srcprobe detect FILE...
//   srcprobe decode [--cc N] FILE
//   srcprobe picture [--pixel X,Y]... FILE
//   srcprobe picture --resource NAME [--type TYPE] [--pixel X,Y]...
//   srcprobe open [--cc N] [--filter N] [--force] [--no-rebuild] [SHARED] [--reopen] [--recent N] PATH...
//   srcprobe params [--filter-def C=M]... [--apply N [--layout L,T,P] [--pending R] [--page P]] -- ARG...
//   srcprobe forward [SHARED] [--drop] -- ARG...
//   srcprobe html [--cc N] [--parse 0|1] [--links 0|1] [--ruby-tag 0|1] [--web URL] [--hold] FILE
//   srcprobe filter [--deadline-ms N] [--max-bytes N] [--html] [--quiet] PROGRAM PARAM FILE
//   srcprobe expand [--no-document] [--web URL] [--line N] [--element-line N] [--char N] TEMPLATE PATH
//   srcprobe fetch [--timeout S] [--agent TEXT] [--max-bytes N] [--stall-ms N] [--total-ms N] URL
//   srcprobe url URL...
//
// SHARED: [--filter-def CAPTION=MASKS]... [--parse-html 0|1] [--order name|ext|time] [--desc]
//         [--record-rate R]
//
// Output is UTF-8 lines ending in LF (except the cp932 lines of decode and filter on stdout). A usage
// error prints the usage on stderr and exits 2.
#include <QCoreApplication>
#include <QImage>

#include <array>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/file/regular_file.h"
#include "engine/core/option_defaults.h"
#include "sources/arguments.h"
#include "sources/codepage.h"
#include "sources/document_sources.h"
#include "sources/external_filter.h"
#include "sources/tool_template.h"
#include "sources/history.h"
#include "sources/html_import.h"
#include "sources/file_item.h"
#include "sources/picture.h"
#include "sources/web_fetch.h"
#include "platform/path/path_parts.h"
#include "tools/tool_help.h"

namespace yomira {
namespace {

// Printed in full after every usage error and by the help check in main, so each new subcommand or
// option needs a line here as well as a branch in its handler.
constexpr char kUsage[] =
    "usage: srcprobe detect FILE...\n"
    "       srcprobe decode [--cc N] FILE\n"
    "       srcprobe picture [--pixel X,Y]... FILE\n"
    "       srcprobe picture --resource NAME [--type TYPE] [--pixel X,Y]...\n"
    "       srcprobe open [--cc N] [--filter N] [--force] [--no-rebuild] [SHARED] [--reopen] [--recent N] PATH...\n"
    "       srcprobe params [--filter-def C=M]... [--apply N [--layout L,T,P] [--pending R] [--page P]] -- ARG...\n"
    "       srcprobe forward [SHARED] [--drop] -- ARG...\n"
    "       srcprobe html [--cc N] [--parse 0|1] [--links 0|1] [--ruby-tag 0|1] [--web URL] [--hold] FILE\n"
    "       srcprobe filter [--deadline-ms N] [--max-bytes N] [--html] [--quiet] PROGRAM PARAM FILE\n"
    "       srcprobe expand [--no-document] [--web URL] [--line N] [--element-line N] [--char N] TEMPLATE PATH\n"
    "       srcprobe fetch [--timeout S] [--agent TEXT] [--max-bytes N] [--stall-ms N] [--total-ms N] URL\n"
    "       srcprobe url URL...\n"
    "  SHARED: [--filter-def CAPTION=MASKS]... [--parse-html 0|1] [--order name|ext|time] [--desc]\n"
    "          [--record-rate R]\n";

// Thrown for any bad command line; main turns it into the message, the usage text and exit code 2,
// while other exceptions exit 1 without the usage.
struct UsageError {
  std::string message;
};

// A free text for one output line: backslash, line ends, tabs and other control bytes are
// escaped; inside double quotes the quote too.
std::string Escape(std::string_view text, bool quoted = false) {
  // Bytes 0x80 and above pass through unchanged, so UTF-8 text stays readable; only ASCII controls
  // are rewritten. For example, a tab becomes the two characters \t and byte 0x01 becomes \x01.
  std::string out;
  for (const char ch : text) {
    const auto c = static_cast<unsigned char>(ch);
    switch (c) {
      case '\\': out += "\\\\"; break;
      case '\n': out += "\\n"; break;
      case '\r': out += "\\r"; break;
      case '\t': out += "\\t"; break;
      // Outside quotes a double quote is kept as is; with quoted set it becomes \" so a value
      // printed between quotes cannot end the quoted field early.
      case '"':
        out += quoted ? "\\\"" : "\"";
        break;
      default:
        if (c < 0x20 || c == 0x7F) {
          char buf[8];
          std::snprintf(buf, sizeof buf, "\\x%02X", c);
          out += buf;
        } else {
          out += ch;
        }
    }
  }
  return out;
}

// Options and operands of a subcommand. "--" ends the options.
class ArgReader {
 public:
  // Skips the program name and subcommand; handlers pass first = 2, so args_ starts at the first
  // option or operand.
  ArgReader(int argc, char** argv, int first) : args_(argv + first, argv + argc) {}

  // Calls onOption(name, next) for each option; next() yields its value.
  void Parse(const std::function<void(std::string_view, const std::function<std::string()>&)>& onOption) {
    // Options and operands may come in any order; everything after "--" is an operand even if it
    // starts with a dash.
    for (size_t i = 0; i < args_.size(); ++i) {
      const std::string& arg = args_[i];
      if (arg == "--") {
        // The remaining arguments are taken verbatim, which lets params and forward receive
        // arguments such as "-x" that would otherwise be read as options.
        operands_.insert(operands_.end(), args_.begin() + static_cast<long>(i) + 1, args_.end());
        return;
      }
      // A lone "-" has size 1 and so counts as an operand, not an option.
      if (arg.size() > 1 && arg[0] == '-') {
        // next captures i by reference, so taking a value advances the loop past it; the copied
        // name keeps the option text for the error message.
        const auto next = [&, name = arg]() -> std::string {
          if (i + 1 >= args_.size()) throw UsageError{name + " needs a value"};
          return args_[++i];
        };
        // The callback decides whether the option takes a value; a flag that never calls next
        // leaves the following argument to be read normally.
        onOption(arg, next);
        continue;
      }
      operands_.push_back(arg);
    }
  }
  const std::vector<std::string>& operands() const { return operands_; }

 private:
  std::vector<std::string> args_;
  std::vector<std::string> operands_;
};

// Used for every numeric option; the option name goes into the error so the user sees which value
// was rejected.
int ParseInt(const std::string& text, const std::string& option) {
  char* end = nullptr;
  // strtol sets errno only on failure, so it is cleared first to tell an overflow apart from a
  // stale error.
  errno = 0;
  const long v = std::strtol(text.c_str(), &end, 10);
  // An empty text is rejected because strtol returns 0 for it; *end != '\0' rejects trailing text
  // such as "12x"; the range check keeps values that fit a long but not an int32, for example
  // 3000000000, from being truncated.
  if (text.empty() || *end != '\0' || errno == ERANGE || v < INT32_MIN || v > INT32_MAX)
    throw UsageError{option + ": not a number: " + text};
  return static_cast<int>(v);
}

// Marked noreturn so the option lambdas can end in it without a value on that path.
[[noreturn]] void Unknown(std::string_view option) { throw UsageError{"unknown option " + std::string(option)}; }

// Prints one line per file, "CODEPAGE PATH", in operand order; an unreadable file prints "error
// PATH" and makes the exit code 1, but later files are still checked.
int Detect(int argc, char** argv) {
  ArgReader args(argc, argv, 2);
  args.Parse([](std::string_view name, const auto&) { Unknown(name); });
  if (args.operands().empty()) throw UsageError{"detect needs a file"};
  int rc = 0;
  for (const auto& path : args.operands()) {
    std::string bytes;
    // Reads at most kMaxTextFileBytes; any status other than Ok, whatever its cause, gets the same
    // error line.
    if (ReadRegularFile(path, kMaxTextFileBytes, bytes) != ReadFileStatus::Ok) {
      std::printf("error %s\n", Escape(path).c_str());
      rc = 1;
      continue;
    }
    std::printf("%d %s\n", DetectCodePage(bytes), Escape(path).c_str());
  }
  return rc;
}

// Decoded lines as raw cp932 on stdout, each ending in LF; the summary on stderr.
void PrintDecoded(const std::vector<std::string>& lines, int codePage) {
  // Lines are written with fwrite and no conversion, so the cp932 bytes reach stdout untouched;
  // only the summary goes to stderr, which keeps stdout comparable byte for byte.
  for (const auto& line : lines) {
    std::fwrite(line.data(), 1, line.size(), stdout);
    std::fputc('\n', stdout);
  }
  std::fprintf(stderr, "codepage %d lines %zu\n", codePage, lines.size());
}

// With no --cc, cc stays 0 and is passed as the requested character code; the code page actually
// used comes back through codePage and is shown in the summary.
int Decode(int argc, char** argv) {
  ArgReader args(argc, argv, 2);
  int cc = 0;
  args.Parse([&](std::string_view name, const auto& next) {
    if (name == "--cc")
      cc = ParseInt(next(), "--cc");
    else
      Unknown(name);
  });
  if (args.operands().size() != 1) throw UsageError{"decode needs exactly one file"};
  TFileItem item;
  item.Path = args.operands()[0];
  std::vector<std::string> lines;
  int codePage = 0;
  try {
    // The two false arguments are the link-collecting and HTML-parsing switches, in the order Html
    // passes links and parse, so decode always reads the file as plain text.
    if (!LoadTextFile(item, lines, cc, false, false, codePage)) {
      std::fprintf(stderr, "error %s\n", Escape(item.Path).c_str());
      return 1;
    }
  } catch (const ConvertError& e) {
    std::fprintf(stderr, "%s\n", Escape(e.what()).c_str());
    return 1;
  }
  PrintDecoded(lines, codePage);
  return 0;
}

// Prints "ok WIDTH HEIGHT" followed by one "X,Y=VALUE" per --pixel, or "fail" with exit 1 when the
// loader reports failure.
int Picture(int argc, char** argv) {
  ArgReader args(argc, argv, 2);
  std::optional<std::string> resource;
  // The resource type defaults to GIF; typeGiven only records whether --type was written, so it
  // can be refused without --resource.
  std::string type = "GIF";
  bool typeGiven = false;
  std::vector<std::pair<int, int>> pixels;
  args.Parse([&](std::string_view name, const auto& next) {
    if (name == "--resource") {
      resource = next();
    } else if (name == "--type") {
      type = next();
      typeGiven = true;
    } else if (name == "--pixel") {
      const std::string xy = next();
      // Only the first comma splits the pair, so "3,4,5" gives X = 3 and a Y text of "4,5", which
      // ParseInt then rejects.
      const size_t comma = xy.find(',');
      if (comma == std::string::npos) throw UsageError{"--pixel needs X,Y"};
      pixels.emplace_back(ParseInt(xy.substr(0, comma), "--pixel"), ParseInt(xy.substr(comma + 1), "--pixel"));
    } else {
      Unknown(name);
    }
  });
  QImage image;
  bool ok;
  if (resource) {
    if (!args.operands().empty()) throw UsageError{"picture --resource takes no file"};
    ok = LoadResourcePicture(*resource, type, image);
  } else {
    if (typeGiven) throw UsageError{"--type goes with --resource"};
    if (args.operands().size() != 1) throw UsageError{"picture needs exactly one file"};
    ok = LoadPicture(args.operands()[0], image);
  }
  if (!ok) {
    std::printf("fail\n");
    return 1;
  }
  std::string line = "ok ";
  line += std::to_string(image.width()) + ' ' + std::to_string(image.height());
  for (const auto& [x, y] : pixels) {
    line += ' ' + std::to_string(x) + ',' + std::to_string(y) + '=';
    // Coordinates outside the image print "none" instead of reading a pixel, so a probe may ask
    // for any point.
    if (image.valid(x, y)) {
      char buf[16];
      // The QRgb value is printed as eight hex digits, alpha first; for example, opaque red prints
      // ffff0000.
      std::snprintf(buf, sizeof buf, "%08x", image.pixel(x, y));
      line += buf;
    } else {
      line += "none";
    }
  }
  std::printf("%s\n", line.c_str());
  return 0;
}

// --- The opening roads, traced -------------------------------------------------------------

const char* Bit(bool b) { return b ? "1" : "0"; }

// The main window as a trace: every host call prints one line.
class TraceHost : public SourcesHost {
 public:
  // Holds a reference to the fields the DocumentSources under test also uses, so the fields must
  // outlive this host.
  explicit TraceHost(OwnedSourcesFields& f) : f_(f) {}

  void ShowMessage(const std::string& text) override { std::printf("message \"%s\"\n", Escape(text, true).c_str()); }
  void Relayout(bool force, bool rebuild) override {
    // The call is printed before the DocumentLoaded check, so a relayout requested with nothing
    // loaded still appears in the trace.
    std::printf("relayout force=%s rebuild=%s PendingRate=%d\n", Bit(force), Bit(rebuild), f_.PendingRate);
    // What the relayout driver does with the state, without laying anything out.
    if (!f_.DocumentLoaded) return;
    // Mirrors the state changes of a finished layout: the document counts as laid out, the pending
    // rate returns to -1 and the start parameters are cleared.
    f_.LaidOut = true;
    f_.PendingRate = -1;
    f_.StartParams.Reset();
    // Writes the rate only when --record-rate was given, and only into history position 0.
    if (recordRate) SetHistoryPosition(f_.RecentFiles, 0, *recordRate);
  }
  void ClearDisplayLines() override { std::printf("clear-display-lines\n"); }
  void ForceForeground() override { std::printf("foreground\n"); }
  bool IsFullScreen() override { return fullScreen; }
  void ExecuteFullScreen() override {
    std::printf("full-screen\n");
    // Toggles the flag so a later IsFullScreen call sees the result, as a real window switching
    // mode would.
    fullScreen = !fullScreen;
  }
  void CheckReOpenCharset() override { std::printf("check-reopen-charset %d\n", f_.DocumentCodePage); }
  void UpdateRecentMenu() override { std::printf("update-recent-menu\n"); }
  void SetMomentaryToggles(bool autIndent, bool reWrap, bool toRuby) override {
    std::printf("toggles aut_indent=%s re_wrap=%s toRuby=%s\n", Bit(autIndent), Bit(reWrap), Bit(toRuby));
  }
  void BuildFilterActions() override { std::printf("build-filter-actions ActiveFilter=%d\n", f_.ActiveFilter); }
  void LoadTurnSound(TYomiraOption& record) override {
    std::printf("load-turn-sound %s\n", Escape(record.SoundPath).c_str());
  }
  FileListOrder GetFileListOrder() override { return order; }
  void ApplyStyleIndex(int index) override { std::printf("apply-style-index %d\n", index); }
  void ApplyStyleName(const std::string& name) override { std::printf("apply-style-name %s\n", Escape(name).c_str()); }
  // There is never a book window, so the book paths of the sources always take their no-book
  // branch.
  bool BookExists() override { return false; }
  bool BookVisible() override { return false; }
  int BookTabIndex() override { return 0; }
  void ScanFileList(const std::string& folder) override { std::printf("scan-file-list %s\n", Escape(folder).c_str()); }
  bool LinkListHeld() override { return linkListHeld; }
  void BuildLinkList() override { std::printf("build-link-list\n"); }
  void RefreshBookTab() override { std::printf("refresh-book-tab\n"); }

  // Empty unless --record-rate is given; Relayout reads it.
  std::optional<int> recordRate;
  FileListOrder order;
  bool fullScreen = false;
  bool linkListHeld = false;

 private:
  OwnedSourcesFields& f_;
};

// The state and options every probe of the roads starts from, and its hooks.
struct Probe {
  // fields is declared before host and sources, so it is constructed first; both take references
  // to it, and reordering the members would hand them an unconstructed object.
  Probe() : host(fields), sources(fields.Fields(), host) {
    fields.Option = DefaultOptions();
    // Fixed starting options, HTML parsing on and the three momentary toggles off, so a trace
    // depends only on the command line; Html and Fetch reset the options to the defaults
    // afterwards.
    fields.Option.ParseHTML = 1;
    fields.Option.aut_indent = 0;
    fields.Option.re_wrap = 0;
    fields.Option.toRuby = 0;
    sources.RunFilter = [](TFileItem& item, std::vector<std::string>& lines, int& codePage, bool isHtml, bool,
                           int index) {
      std::printf("run-filter index=%d isHtml=%s %s\n", index, Bit(isHtml), Escape(item.Path).c_str());
      lines.clear();
      codePage = 932;
      return true;
    };
    // Each URL open prints and returns false, so every road that reaches the network stops there.
    sources.OpenUrl = [](const std::string& url, int rate) {
      std::printf("open-url rate=%d %s\n", rate, Escape(url).c_str());
      return false;
    };
    // The import only prints its two switches; it leaves the lines and the item unchanged.
    sources.ImportHtml = [](std::vector<std::string>&, TFileItem&, bool parse, bool collectLinks) {
      std::printf("import-html parse=%s collectLinks=%s\n", Bit(parse), Bit(collectLinks));
    };
  }

  // The options every road subcommand shares; false when name is not one of them.
  bool SharedOption(std::string_view name, const std::function<std::string()>& next) {
    if (name == "--filter-def") {
      const std::string def = next();
      // Only the first '=' splits the definition, so the masks may contain '='; for example,
      // "Text=*.txt" gives the caption Text and the masks *.txt.
      const size_t eq = def.find('=');
      if (eq == std::string::npos) throw UsageError{"--filter-def needs CAPTION=MASKS"};
      TToolItem item;
      item.Caption = def.substr(0, eq);
      item.Filter = def.substr(eq + 1);
      // Filters are appended in the order given, which sets the index a later --filter number
      // refers to.
      fields.Filters.push_back(item);
    } else if (name == "--parse-html") {
      const int v = ParseInt(next(), "--parse-html");
      if (v != 0 && v != 1) throw UsageError{"--parse-html takes 0 or 1"};
      fields.Option.ParseHTML = static_cast<uint8_t>(v);
    } else if (name == "--order") {
      const std::string v = next();
      if (v != "name" && v != "ext" && v != "time") throw UsageError{"--order takes name, ext or time"};
      // Exactly one of the three order flags ends up true; --desc only clears OrderUp, so it
      // combines with any of them.
      host.order.OrderName = v == "name";
      host.order.OrderExt = v == "ext";
      host.order.OrderTime = v == "time";
    } else if (name == "--desc") {
      host.order.OrderUp = false;
    } else if (name == "--record-rate") {
      host.recordRate = ParseInt(next(), "--record-rate");
    } else {
      return false;
    }
    return true;
  }

  void PrintState() const {
    const OwnedSourcesFields& f = fields;
    std::printf(
        "state DocumentLoaded=%s LaidOut=%s DocumentCodePage=%d ActiveFilter=%d PendingRate=%d HtmlImported=%s "
        "SourceLines=%zu\n",
        Bit(f.DocumentLoaded), Bit(f.LaidOut), f.DocumentCodePage, f.ActiveFilter, f.PendingRate, Bit(f.HtmlImported),
        f.SourceLines.size());
    std::printf("option bg_image=%s bg_image_str=%s\n", Bit(f.Option.bg_image), Escape(f.Option.bg_image_str).c_str());
    std::printf("option UseSound=%s SoundPath=%s\n", Bit(f.Option.UseSound), Escape(f.Option.SoundPath).c_str());
    // Prints the history in list order after each step, so a trace shows where an open placed or
    // moved an entry.
    for (size_t i = 0; i < f.RecentFiles.size(); ++i) {
      const TFileItem& e = *f.RecentFiles[i];
      std::printf("history %zu kind=%d rate=%d %s\n", i, e.Kind, e.Rate, Escape(e.GetLocation()).c_str());
    }
  }

  void PrintParams() const {
    const TParamOption& p = fields.StartParams;
    std::printf("FullScreen=%s StartCharCode=%d StartFilter=%d StartPage=%d StartLine=%d StartPos=%d StartRate=%d\n",
                Bit(p.FullScreen), p.StartCharCode, p.StartFilter, p.StartPage, p.StartLine, p.StartPos, p.StartRate);
  }

  OwnedSourcesFields fields;
  TraceHost host;
  DocumentSources sources;
};

// Every path is opened with the same force, filter and code-page options, and the state is printed
// after each; --reopen and then --recent run only after all paths, whatever their place on the
// command line.
int Open(int argc, char** argv) {
  ArgReader args(argc, argv, 2);
  Probe probe;
  int cc = 0;
  // -1 is passed as the filter index when --filter is absent, the same value the --reopen step
  // passes.
  int filter = -1;
  bool force = false;
  bool rebuild = true;
  bool reopen = false;
  std::optional<int> recent;
  args.Parse([&](std::string_view name, const auto& next) {
    if (name == "--cc")
      cc = ParseInt(next(), "--cc");
    else if (name == "--filter")
      filter = ParseInt(next(), "--filter");
    else if (name == "--force")
      force = true;
    else if (name == "--no-rebuild")
      rebuild = false;
    else if (name == "--reopen")
      reopen = true;
    else if (name == "--recent")
      recent = ParseInt(next(), "--recent");
    else if (!probe.SharedOption(name, next))
      Unknown(name);
  });
  if (args.operands().empty()) throw UsageError{"open needs a path"};
  for (const auto& path : args.operands()) {
    std::printf("open %s force=%s filter=%d charCode=%d\n", Escape(path).c_str(), Bit(force), filter, cc);
    TFileItem item;
    // Operands always become local file items, even when they look like URLs.
    item.Kind = fkLocalFile;
    item.Path = path;
    probe.sources.OpenFileItem(item, force, filter, cc, false, rebuild);
    probe.PrintState();
  }
  if (reopen) {
    std::printf("reopen force=0 filter=-1\n");
    probe.sources.ReopenCurrent(false, -1);
    probe.PrintState();
  }
  if (recent) {
    std::printf("recent %d\n", *recent);
    probe.sources.RecentMenuClick(*recent);
    probe.PrintState();
  }
  return 0;
}

// "A,B,C" as three numbers.
std::array<int, 3> ParseTriple(const std::string& text, const std::string& option) {
  // The condition requires a comma after the first two numbers and none after the third; for
  // example, "5,1,1" gives {5, 1, 1}, while "5,1" and "5,1,1,2" are both refused.
  std::array<int, 3> out{};
  size_t start = 0;
  for (int i = 0; i < 3; ++i) {
    const size_t comma = text.find(',', start);
    if ((i < 2) == (comma == std::string::npos)) throw UsageError{option + " needs L,T,P"};
    out[static_cast<size_t>(i)] = ParseInt(text.substr(start, comma - start), option);
    // When the third search finds no comma, start becomes npos + 1, which wraps to 0, but the loop
    // has already ended.
    start = comma + 1;
  }
  return out;
}

// Of the shared options only --filter-def is accepted here; the other options exist only to set up
// the optional ApplyParamPosition step.
int Params(int argc, char** argv) {
  ArgReader args(argc, argv, 2);
  Probe probe;
  std::optional<int> apply;
  // The defaults become c_size, Colum and Page when --layout is not given.
  std::array<int, 3> layout{5, 1, 1};
  int pending = -1;
  int page = 1;
  // Set by any of the three detail options, so they can be refused when --apply is missing.
  bool applyDetails = false;
  args.Parse([&](std::string_view name, const auto& next) {
    if (name == "--filter-def") {
      probe.SharedOption(name, next);
    } else if (name == "--apply") {
      apply = ParseInt(next(), "--apply");
      if (*apply < 0) throw UsageError{"--apply needs a count of lines"};
    } else if (name == "--layout") {
      layout = ParseTriple(next(), "--layout");
      applyDetails = true;
    } else if (name == "--pending") {
      pending = ParseInt(next(), "--pending");
      applyDetails = true;
    } else if (name == "--page") {
      page = ParseInt(next(), "--page");
      applyDetails = true;
    } else {
      Unknown(name);
    }
  });
  if (applyDetails && !apply) throw UsageError{"--layout, --pending and --page go with --apply"};
  // All operands are parsed into the same StartParams without a reset, so each printed line shows
  // the result of that argument and every argument before it.
  for (const auto& arg : args.operands()) {
    probe.sources.ParseParam(arg);
    std::printf("param \"%s\" ", Escape(arg, true).c_str());
    probe.PrintParams();
  }
  if (apply) {
    // Line i belongs to source line i / 2 and holds one text of 40 bytes at column 1 or 41.
    DisplayLines lines(static_cast<size_t>(*apply));
    for (size_t i = 0; i < lines.size(); ++i) {
      lines[i].source_line = static_cast<int32_t>(i / 2);
      AddElement(lines[i].elements,
                 {.kind = kText, .first = static_cast<int32_t>(i / 2), .column = static_cast<int32_t>(1 + 40 * (i % 2)),
                  .length = 40});
    }
    OwnedSourcesFields& f = probe.fields;
    // Marks the document as loaded and laid out so the sources treat the synthetic lines as the
    // current layout.
    f.DocumentLoaded = true;
    f.LaidOut = true;
    f.Option.c_size = layout[0];
    f.Option.Colum = layout[1];
    f.Option.Page = layout[2];
    f.PendingRate = pending;
    probe.sources.ApplyParamPosition(page, lines);
    // PendingRate is printed after the call to show whether applying the position changed or
    // cleared it.
    std::printf("apply page=%d PendingRate=%d\n", page, f.PendingRate);
  }
  return 0;
}

// With --drop all operands go to WMDropFiles in one call; otherwise each is classified for the
// trace and passed to WMCopyData on its own, in order.
int Forward(int argc, char** argv) {
  ArgReader args(argc, argv, 2);
  Probe probe;
  bool drop = false;
  args.Parse([&](std::string_view name, const auto& next) {
    if (name == "--drop")
      drop = true;
    else if (!probe.SharedOption(name, next))
      Unknown(name);
  });
  if (drop) {
    std::printf("drop %zu\n", args.operands().size());
    probe.sources.WMDropFiles(args.operands());
  } else {
    for (const auto& arg : args.operands()) {
      // The classification is only printed; WMCopyData receives the raw argument.
      const ClassifiedArgument c = ClassifyArgument(arg);
      std::printf("arg %s %s\n", ArgumentKindName(c.kind), Escape(c.path).c_str());
      probe.sources.WMCopyData(arg);
    }
  }
  std::printf("params ");
  probe.PrintParams();
  probe.PrintState();
  return 0;
}

// Accepts exactly 0 or 1; any other number is a usage error.
int ParseFlag(const std::string& text, const std::string& option) {
  const int v = ParseInt(text, option);
  if (v != 0 && v != 1) throw UsageError{option + " takes 0 or 1"};
  return v;
}

// The HTML import of one file, as an open with the real import: the lines on stdout (cp932),
// the code page, title, base URL and links on stderr.
// The links an HTML import collected, one "link" line each on stderr.
void PrintLinks(const FileItemList& pageLinks) {
  // The index is the position in the list after the import, which includes any entry placed there
  // in advance by --hold.
  for (size_t i = 0; i < pageLinks.size(); ++i) {
    const TFileItem& link = *pageLinks[i];
    std::fprintf(stderr, "link %zu kind=%d location=%s title=\"%s\"\n", i, link.Kind,
                 Escape(link.GetLocation()).c_str(), Escape(link.Title, true).c_str());
  }
}

int Html(int argc, char** argv) {
  ArgReader args(argc, argv, 2);
  Probe probe;
  int cc = 0;
  bool parse = true, links = true, hold = false;
  std::optional<std::string> web;
  // Replaces the probe's fixed options with the defaults before the options are parsed, so
  // --ruby-tag changes the default set.
  probe.fields.Option = DefaultOptions();
  args.Parse([&](std::string_view name, const auto& next) {
    if (name == "--cc")
      cc = ParseInt(next(), "--cc");
    else if (name == "--parse")
      parse = ParseFlag(next(), "--parse");
    else if (name == "--links")
      links = ParseFlag(next(), "--links");
    else if (name == "--ruby-tag")
      probe.fields.Option.ruby_tag = static_cast<uint8_t>(ParseFlag(next(), "--ruby-tag"));
    else if (name == "--web")
      web = next();
    else if (name == "--hold")
      hold = true;
    else
      Unknown(name);
  });
  if (args.operands().size() != 1) throw UsageError{"html needs exactly one file"};
  TFileItem item;
  if (web) {
    // With --web the item is a web item: the operand stays the local file to read and the URL
    // becomes its Href.
    item.Kind = fkWeb;
    item.Path = args.operands()[0];
    item.Href = *web;
  } else {
    // A local operand is made absolute, so the item and any relative links resolve against a full
    // path.
    item.Path = AbsoluteCleanPath(args.operands()[0]);
  }
  FileItemList pageLinks;
  // Puts one entry in the list before the import and tells the host the list is held, so the
  // output shows what the import does with a list that already has content.
  if (hold) {
    auto held = std::make_unique<TFileItem>();
    held->Kind = fkWeb;
    held->Href = "http://held/";
    pageLinks.push_back(std::move(held));
  }
  probe.host.linkListHeld = hold;
  // The import writes links into pageLinks and clears it through the lambda; pageLinks, the
  // options and the host are all declared before it and outlive it.
  HtmlImport import(pageLinks, [&pageLinks] { pageLinks.clear(); }, probe.fields.Option, probe.host);
  const HtmlImportHook hook = [&import](std::vector<std::string>& lines, TFileItem& it, bool p, bool c) {
    import.ImportHtml(lines, it, p, c);
  };
  std::vector<std::string> lines;
  int codePage = 0;
  try {
    // Here the links and parse flags reach LoadTextFile, and the hook calls the real import.
    if (!LoadTextFile(item, lines, cc, links, parse, codePage, hook)) {
      std::fprintf(stderr, "error %s\n", Escape(item.Path).c_str());
      return 1;
    }
  } catch (const ConvertError& e) {
    std::fprintf(stderr, "%s\n", Escape(e.what()).c_str());
    return 1;
  }
  PrintDecoded(lines, codePage);
  std::fprintf(stderr, "title %s\n", Escape(item.Title).c_str());
  std::fprintf(stderr, "base %s\n", Escape(item.BaseUrl).c_str());
  PrintLinks(pageLinks);
  return 0;
}

// The messages of a filter run go to stderr, apart from the filter's lines on stdout.
class FilterHost : public TraceHost {
 public:
  using TraceHost::TraceHost;
  // Only messages change destination, so stdout holds nothing but the filter's cp932 lines and
  // stays byte-comparable.
  void ShowMessage(const std::string& text) override {
    std::fprintf(stderr, "message \"%s\"\n", Escape(text, true).c_str());
  }
};

// Runs one external program as the only filter, at index 0, on one local file under the given time
// and output limits, and prints its lines as decode does.
int Filter(int argc, char** argv) {
  ArgReader args(argc, argv, 2);
  RunLimits limits;
  bool isHtml = false;
  bool quiet = false;
  args.Parse([&](std::string_view name, const auto& next) {
    if (name == "--deadline-ms") {
      limits.deadlineMs = ParseInt(next(), "--deadline-ms");
      if (limits.deadlineMs < 0) throw UsageError{"--deadline-ms needs a count of milliseconds"};
    } else if (name == "--max-bytes") {
      // The byte limit goes through ParseInt, so it cannot exceed INT32_MAX bytes.
      const int n = ParseInt(next(), "--max-bytes");
      if (n < 0) throw UsageError{"--max-bytes needs a count of bytes"};
      limits.maxOutputBytes = static_cast<uint64_t>(n);
    } else if (name == "--html") {
      isHtml = true;
    } else if (name == "--quiet") {
      quiet = true;
    } else {
      Unknown(name);
    }
  });
  if (args.operands().size() != 3) throw UsageError{"filter needs PROGRAM, PARAM and FILE"};
  TToolItem filter;
  filter.Caption = "probe";
  filter.FilePath = args.operands()[0];
  filter.Param = args.operands()[1];
  const ToolItemList filters{filter};
  TFileItem item;
  item.Kind = fkLocalFile;
  item.Path = args.operands()[2];
  // Declared before the host and the import, which hold references to it; the host also traces
  // relayout and other calls to stdout.
  OwnedSourcesFields fields;
  fields.Option = DefaultOptions();
  FilterHost host(fields);
  // --html: the page's links come from the real import, as the reader collects them.
  FileItemList pageLinks;
  HtmlImport import(pageLinks, [&pageLinks] { pageLinks.clear(); }, fields.Option, host);
  const HtmlImportHook hook = [&import](std::vector<std::string>& lines, TFileItem& it, bool parse, bool collect) {
    import.ImportHtml(lines, it, parse, collect);
  };
  const FilterContext context{filters, host, hook, limits};
  std::vector<std::string> lines;
  int codePage = 0;
  // --quiet clears the fifth argument; the 0 selects the single filter in filters.
  if (!RunFilter(item, lines, codePage, isHtml, !quiet, 0, context)) {
    std::fprintf(stderr, "fail\n");
    return 1;
  }
  PrintDecoded(lines, codePage);
  // Links are printed only for --html, since only then can the import have collected any.
  if (isHtml) PrintLinks(pageLinks);
  return 0;
}

int Expand(int argc, char** argv) {
  ArgReader args(argc, argv, 2);
  bool document = true;
  std::optional<std::string> web;
  // The position placeholders default to 1 when not given.
  int line = 1, elementLine = 1, character = 1;
  args.Parse([&](std::string_view name, const auto& next) {
    if (name == "--no-document")
      document = false;
    else if (name == "--web")
      web = next();
    else if (name == "--line")
      line = ParseInt(next(), "--line");
    else if (name == "--element-line")
      elementLine = ParseInt(next(), "--element-line");
    else if (name == "--char")
      character = ParseInt(next(), "--char");
    else
      Unknown(name);
  });
  if (args.operands().size() != 2) throw UsageError{"expand needs TEMPLATE and PATH"};
  const std::string& path = args.operands()[1];
  PlaceholderValues values;
  // The values map placeholder letters to the file path, its folder, the URL (the path unless
  // --web), the line, the element line and the character; with --no-document the map stays empty.
  if (document)
    values = {{'F', path},
              {'D', ExtractFilePath(path)},
              {'U', web ? *web : path},
              {'L', std::to_string(line)},
              {'C', std::to_string(elementLine)},
              {'N', std::to_string(character)}};
  // Each resulting argument is printed on its own line with its index, so the split between
  // arguments is visible.
  const std::vector<std::string> expanded = ExpandTemplate(args.operands()[0], values);
  for (size_t i = 0; i < expanded.size(); ++i) std::printf("arg %zu %s\n", i, Escape(expanded[i]).c_str());
  return 0;
}

// The window as the fetch sees it: the captions are printed, nothing waits.
class TraceWebHost : public WebHost {
 public:
  // Takes the proposed URL as is, so a fetch never stops to ask.
  std::optional<std::string> PromptUrl(const std::string& proposed) override { return proposed; }
  void SetCaption(const std::string& text) override { std::printf("caption %s\n", Escape(text).c_str()); }
  void SetInputEnabled(bool) override {}
  // Returns true on every call, so a fetch that pumps events never sees a request to stop from the
  // window side.
  bool PumpEvents() override { return true; }
};

// Like ParseInt but for 64-bit counts, with negative values refused.
long long ParseCount(const std::string& text, const std::string& option) {
  char* end = nullptr;
  errno = 0;
  const long long v = std::strtoll(text.c_str(), &end, 10);
  if (text.empty() || *end != '\0' || errno == ERANGE || v < 0) throw UsageError{option + ": not a count: " + text};
  return v;
}

int Fetch(int argc, char** argv) {
  // The transfer runs on Qt's event loop.
  int appArgc = 1;
  // Created before the fetch and parsing, as the transfer needs an application object for its
  // event loop.
  QCoreApplication app(appArgc, argv);
  ArgReader args(argc, argv, 2);
  Probe probe;
  TraceWebHost web;
  WebFetch fetch(probe.sources, probe.host, web);
  // Reset to the defaults after WebFetch is built; the fetch receives the sources, not a copy of
  // the options, and the parsed options then set timeout and agent on the defaults.
  probe.fields.Option = DefaultOptions();
  args.Parse([&](std::string_view name, const auto& next) {
    if (name == "--timeout")
      probe.fields.Option.TimeOut = ParseInt(next(), "--timeout");
    else if (name == "--agent")
      probe.fields.Option.HTTPAgent = next();
    else if (name == "--max-bytes")
      fetch.MaxBytes = static_cast<uint64_t>(ParseCount(next(), "--max-bytes"));
    else if (name == "--stall-ms")
      fetch.StallMs = static_cast<long>(ParseCount(next(), "--stall-ms"));
    else if (name == "--total-ms")
      fetch.TotalMs = static_cast<long>(ParseCount(next(), "--total-ms"));
    else
      Unknown(name);
  });
  if (args.operands().size() != 1) throw UsageError{"fetch needs one URL"};
  TWebContentKind kind = wcOther;
  WebFetchResult r;
  // The URL is normalized first, so the fetch sees the same form the url subcommand prints; on
  // failure kind keeps whatever the fetch set, starting from wcOther.
  if (!fetch.FetchUrl(WebFetch::NormalizeUrl(args.operands()[0]), kind, r)) {
    std::printf("fail kind=%d reason=%s\n", kind, r.reason.c_str());
    return 1;
  }
  std::printf("ok kind=%d code=%ld bytes=%llu cache=%s final=%s charset=%s\n", kind, r.httpCode,
              static_cast<unsigned long long>(r.bytes), Escape(r.cachePath).c_str(), Escape(r.finalUrl).c_str(),
              r.charset.empty() ? "-" : Escape(r.charset).c_str());
  return 0;
}

int Url(int argc, char** argv) {
  ArgReader args(argc, argv, 2);
  args.Parse([&](std::string_view name, const auto&) { Unknown(name); });
  for (const auto& url : args.operands()) {
    // The host is taken from the normalized form, not from the raw operand.
    const std::string n = WebFetch::NormalizeUrl(url);
    std::printf("normalized=%s host=%s\n", Escape(n).c_str(), Escape(WebFetch::HostOfUrl(n)).c_str());
  }
  return 0;
}

int Run(int argc, char** argv) {
  struct Command {
    std::string_view name;
    int (*run)(int, char**);
  };
  // Each handler receives the full argv and reads its own options from argv[2] onward.
  static const Command commands[] = {{"detect", Detect}, {"decode", Decode},   {"picture", Picture},
                                     {"open", Open},     {"params", Params}, {"forward", Forward},
                                     {"filter", Filter}, {"expand", Expand},
                                     {"fetch", Fetch},   {"url", Url},       {"html", Html}};
  if (argc < 2) throw UsageError{"no subcommand"};
  for (const auto& c : commands)
    if (argv[1] == c.name) return c.run(argc, argv);
  throw UsageError{"unknown subcommand " + std::string(argv[1])};
}

}  // namespace
}  // namespace yomira

int main(int argc, char** argv) {
  // Help is checked before anything else, so asking for help never reaches a subcommand.
  if (yomira::tools::PrintHelpIfAsked(argc, argv, yomira::kUsage)) return 0;
  try {
    return yomira::Run(argc, argv);
  } catch (const yomira::UsageError& e) {
    // The message is escaped because it can contain user arguments; the usage follows for every
    // usage error.
    std::fprintf(stderr, "srcprobe: %s\n%s", yomira::Escape(e.message).c_str(), yomira::kUsage);
    return 2;
  } catch (const std::exception& e) {
    // Any other exception ends with exit 1 and no usage, keeping it distinct from command-line
    // errors.
    std::fprintf(stderr, "srcprobe: %s\n", yomira::Escape(e.what()).c_str());
    return 1;
  }
}
