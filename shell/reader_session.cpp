#include "shell/reader_session.h"

#include <algorithm>

#include "sources/history.h"

namespace yomira {

void ReaderSession::ClearDisplayLines() {
  ForgetPlace();
  yomira::ClearDisplayLines(s_.displayLines);
}

std::optional<int> ReaderSession::NextView() const {
  if (!PageMovesAllowed() || s_.currentPage >= ViewCount()) return std::nullopt;
  return s_.currentPage + 1;
}

std::optional<int> ReaderSession::PreviousView() const {
  if (!PageMovesAllowed() || s_.currentPage <= 1) return std::nullopt;
  return s_.currentPage - 1;
}

std::optional<int> ReaderSession::ViewOfTypedPage(int n) const {
  n = std::min(n, ViewCount());
  if (n <= 0) return std::nullopt;
  return n;
}

int32_t ReaderSession::CurrentSourceLine() const {
  const int64_t count = static_cast<int64_t>(s_.displayLines.size());
  const int64_t first = s_.option.GetFirstLineIndex(s_.currentPage, 1, 1);
  return first >= 0 && first < count ? s_.displayLines[static_cast<size_t>(first)].GetFirstSourceLine() : 0;
}

std::optional<int> ReaderSession::ViewOfTypedLine(int64_t line) const {
  // 64 bits: "-2147483648" - 1 must not wrap.
  const int64_t target = std::min<int64_t>(line - 1, static_cast<int64_t>(s_.sourceLines.size()) - 1);
  if (target < 0) return std::nullopt;
  const int64_t found = FindSourcePosition(s_.displayLines, static_cast<int32_t>(target), 0);
  if (found < 0) return std::nullopt;
  // Every view holds the same number of lines, so a short last view cannot pull the line
  // into the view after it (views x i / lines would).
  return std::min(ViewOfLineIndex(found, s_.option), ViewCount());
}

std::optional<SourcePlace> ReaderSession::PlaceToKeep() const {
  if (!IsLaidOut()) return std::nullopt;
  // The views as laid out: the record may hold the next layout's numbers already.
  const int64_t perView = s_.viewLines > 0 ? s_.viewLines : LinesPerView(s_.option);
  if (kept_ && ViewOfPlace(s_.displayLines, perView, *kept_) == s_.currentPage) return kept_;
  // A view past the end has no place of its own: the caller's rule applies.
  return PlaceOfView(s_.displayLines, perView, s_.currentPage);
}

Landing ReaderSession::KeepingPlace(const Landing& otherwise) const {
  const std::optional<SourcePlace> place = PlaceToKeep();
  return place ? Landing::At(*place) : otherwise;
}

Landing ReaderSession::SavedPosition() const { return Landing::AtRate(GetHistoryPosition(RecentFiles)); }

void ReaderSession::Landed(const Landing& asked) {
  if (asked.kind == Landing::kPlace && IsLaidOut()) kept_ = asked.place;
  else kept_.reset();
}

void ReaderSession::BeginHeldFit() {
  // A hold stands while the record keeps the values it fitted; then the stored ones stay.
  if (!HoldStands()) held_ = HeldFit{FitValuesOf(s_.option), {}};
}

void ReaderSession::EndHeldFit() {
  if (held_) held_->fitted = FitValuesOf(s_.option);
}

TYomiraOption ReaderSession::StoredOption() const {
  TYomiraOption o = s_.option;
  if (HoldStands()) {
    o.f_size = held_->stored.f_size;
    o.ruby_size = held_->stored.ruby_size;
    o.c_size = held_->stored.c_size;
    o.v_size = held_->stored.v_size;
  }
  return o;
}

void ReaderSession::HoldPlaceForReload() {
  reload_.reset();
  if (std::optional<SourcePlace> place = PlaceToKeep()) reload_ = HeldPlace{*place, s_.sourceLines};
}

std::optional<SourcePlace> ReaderSession::TakeReloadPlace() {
  if (!reload_) return std::nullopt;
  std::optional<SourcePlace> place;
  if (reload_->lines == s_.sourceLines) place = reload_->place;
  reload_.reset();
  return place;
}

}  // namespace yomira
