// Names of the files the document sources keep in the data folder beside the settings, keys,
// styles, bookmarks and colours: the clipboard document and the files of a run.
#pragma once

#include <array>

namespace yomira {

// The clipboard's text as a document; it stays between runs.
inline constexpr const char* kClipboardFileName = "ClipBord.txt";
// The web cache: the last fetched page, as HTML or as text.
inline constexpr const char* kWebHtmlCacheName = "yomira_web.html";
inline constexpr const char* kWebTextCacheName = "yomira_web.txt";
// The files that go with a run: deleted when the main window goes.
inline constexpr std::array<const char*, 3> kTemporaryFileNames{"yomira.html", kWebHtmlCacheName,
                                                                kWebTextCacheName};

}  // namespace yomira
