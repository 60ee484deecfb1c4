/*
 * Keeps the recent-document list, newest at index 0 and at most kHistoryMax long. Local files are
 * keyed by Path, web entries by GetLocation(). AddHistory inserts an entry at the top and removes
 * any older entry with the same key, the lookups search by that key, and RecentMenuItems turns the
 * list into menu captions showing each reading position.
 */
#include "sources/history.h"

#include <memory>

#include "platform/datafolder.h"
#include "platform/path/path_parts.h"
#include "sources/data_files.h"

namespace yomira {
namespace {

// An entry of any other kind never matches a key, so it is never found or replaced.
bool HasKey(const TFileItem& item, std::string_view key) {
  if (item.Kind == fkLocalFile) return item.Path == key;
  if (item.Kind == fkWeb) return item.GetLocation() == key;
  return false;
}

// Example: "A&B" becomes "A&&B", so the caption shows a literal ampersand rather than a mnemonic
// marker.
std::string DoubleAmpersands(std::string_view s) {
  std::string out;
  out.reserve(s.size());
  for (char c : s) {
    if (c == '&') out += '&';
    out += c;
  }
  return out;
}

}  // namespace

void AddHistory(FileItemList& list, int kind, double time, const std::string& title, const std::string& ext,
                const std::string& baseUrl, const std::string& href, const std::string& path, int rate) {
  // Built first: the arguments may be fields of the entry removed below.
  auto item = std::make_unique<TFileItem>();
  item->Kind = static_cast<int16_t>(kind);
  item->Time = time;
  item->Title = title;
  item->Ext = ext;
  item->BaseUrl = baseUrl;
  item->Href = href;
  item->Path = path;
  item->Rate = rate;
  // An entry of another kind is built and then dropped; the list stays unchanged.
  if (kind != fkLocalFile && kind != fkWeb) return;

  // The old index is found before the insert, and the insert shifts it by one; an old entry at
  // index 3 is erased at index 4.
  const int d = FindHistory(list, kind == fkLocalFile ? item->Path : item->GetLocation());
  list.insert(list.begin(), std::move(item));
  if (d >= 0) list.erase(list.begin() + d + 1);
  while (list.size() > static_cast<size_t>(kHistoryMax)) list.pop_back();
}

int FindHistory(const FileItemList& list, std::string_view key) {
  for (size_t i = 0; i < list.size(); ++i)
    if (list[i] && HasKey(*list[i], key)) return static_cast<int>(i);
  return -1;
}

int FindHistoryPosition(const FileItemList& list, const TFileItem& entry, std::string_view clipboardPath) {
  // The clipboard document never has a stored position (-1). A document not in the list starts at
  // 0.
  if (entry.Path == clipboardPath) return -1;
  for (const auto& item : list) {
    if (!item || item->Kind != entry.Kind) continue;
    if (entry.Kind == fkLocalFile && item->Path == entry.Path) return item->Rate;
    if (entry.Kind == fkWeb && item->GetLocation() == entry.GetLocation()) return item->Rate;
  }
  return 0;
}

int FindHistoryPosition(const FileItemList& list, const TFileItem& entry) {
  return FindHistoryPosition(list, entry, DataPath(kClipboardFileName));
}

int GetHistoryPosition(const FileItemList& list) {
  return list.empty() || !list[0] ? -1 : list[0]->Rate;
}

std::string GetCurrentFileName(const FileItemList& list) {
  return list.empty() || !list[0] ? std::string() : list[0]->Path;
}

void SetHistoryPosition(FileItemList& list, int index, int rate) {
  if (index < 0 || index >= static_cast<int>(list.size()) || !list[index]) return;
  list[index]->Rate = rate;
}

void ListHistoryURLs(const FileItemList& list, std::vector<std::string>& strings) {
  strings.clear();
  for (const auto& item : list)
    if (item && item->Kind == fkWeb) strings.push_back(item->GetLocation());
}

// Example: n 2 with Rate 4567 gives "&2 name", a TAB and "45%". The current document (n 0) has no
// percent.
std::string RecentCaption(const TFileItem& entry, int n) {
  std::string name;
  if (entry.Kind == fkLocalFile) {
    name = FileNamePart(entry.Path);
  } else if (entry.Kind == fkWeb) {
    name = entry.Href;
  }
  // Appended piece by piece: GCC 12 warns falsely on "literal" + std::string&&.
  std::string caption = "&";
  caption += std::to_string(n);
  caption += ' ';
  caption += DoubleAmpersands(name);
  if (n > 0) {
    caption += '\t';
    caption += std::to_string(entry.Rate / 100);
    caption += '%';
  }
  return caption;
}

std::array<RecentMenuItem, kHistoryMax> RecentMenuItems(const FileItemList& list) {
  std::array<RecentMenuItem, kHistoryMax> items;
  for (int n = 0; n < kHistoryMax; ++n) {
    // Slots past the list's end, or holding a null entry, keep their default value.
    if (n < static_cast<int>(list.size()) && list[n]) items[n] = {RecentCaption(*list[n], n), true};
  }
  return items;
}

}  // namespace yomira
