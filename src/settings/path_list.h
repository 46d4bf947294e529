#pragma once
// The picture list and the music list: full paths in play order, each list closed by its
// marker entry. The list, its marker, its count and the walks up to the marker, for the
// settings file, the dialog and the saver.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace veltra {

inline constexpr std::string_view kMusicMarker = "endMusic";
inline constexpr std::string_view kPicturesMarker = "endPictures";

// The list walks keep a 16-bit index: a list holds at most this many entries before its
// marker.
inline constexpr size_t kMaxListEntries = 65535;

class PathList {
 public:
  explicit PathList(std::string_view marker) : marker_(marker) {}

  std::string_view marker() const { return marker_; }

  // The entries as held: the paths, the marker, and whatever a second load appended after
  // it (only the part before the first marker is ever walked).
  const std::vector<std::string>& entries() const { return entries_; }
  size_t size() const { return entries_.size(); }
  bool empty() const { return entries_.empty(); }
  const std::string& operator[](size_t index) const { return entries_[index]; }
  const std::string& back() const { return entries_.back(); }
  using const_iterator = std::vector<std::string>::const_iterator;
  using iterator = const_iterator;
  const_iterator begin() const { return entries_.begin(); }
  const_iterator end() const { return entries_.end(); }
  bool operator==(const std::vector<std::string>& entries) const { return entries_ == entries; }
  bool operator==(const PathList&) const = default;

  // The number of entries before the first marker (the whole list's size when it lacks one).
  size_t markerIndex() const {
    return static_cast<size_t>(std::find(entries_.begin(), entries_.end(), marker_) - entries_.begin());
  }
  // The entry at index; an index past the list reads as the marker, so a walk over a list
  // that lost its entries still ends.
  const std::string& entryOrMarker(size_t index) const {
    return index < entries_.size() ? entries_[index] : marker_;
  }
  // The entries from `start` up to the marker, then from the first up to start - 1: the list
  // as the next run walks it from `start`. A start past the marker starts at the marker.
  template <typename Visit>
  void forEachFrom(size_t start, Visit visit) const {
    const size_t end = markerIndex();
    start = std::min(start, end);
    for (size_t i = start; i < end; ++i) visit(entries_[i]);
    for (size_t i = 0; i < start; ++i) visit(entries_[i]);
  }

  // --- Changes. The count is left to the caller but where said.

  void append(std::string entry) { entries_.push_back(std::move(entry)); }
  void appendMarker() { entries_.push_back(marker_); }
  // Removes every entry; the count becomes 0.
  void clear() {
    entries_.clear();
    count = 0;
  }
  // Exactly these entries (the marker among them, where there is one); the count becomes
  // the marker's index.
  void assign(std::vector<std::string> entries) {
    entries_ = std::move(entries);
    count = static_cast<int32_t>(markerIndex());
  }
  void erase(size_t index) { entries_.erase(entries_.begin() + static_cast<std::ptrdiff_t>(index)); }
  // Appends `paths` before the marker, up to kMaxListEntries entries before it, and closes
  // the list with the marker again; the count becomes the marker's index. Returns how many
  // paths did not fit.
  size_t addBeforeMarker(const std::vector<std::string>& paths);

  // pictureCount / musicCount: the entries before the marker, as the loader counted them
  // (from -1, every entry it appended, the marker included) and the dialog's editing keeps it.
  int32_t count = 0;

 private:
  std::string marker_;
  std::vector<std::string> entries_;
};

inline size_t PathList::addBeforeMarker(const std::vector<std::string>& paths) {
  if (count >= 0 && static_cast<size_t>(count) < entries_.size()) erase(static_cast<size_t>(count));
  const size_t room = static_cast<size_t>(
      std::max<int32_t>(0, static_cast<int32_t>(kMaxListEntries) - std::max(count, int32_t{0})));
  const size_t taken = std::min(paths.size(), room);
  entries_.insert(entries_.end(), paths.begin(), paths.begin() + static_cast<std::ptrdiff_t>(taken));
  appendMarker();
  count = static_cast<int32_t>(markerIndex());
  return paths.size() - taken;
}

}  // namespace veltra
