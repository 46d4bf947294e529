// The list type: the walks up to the first marker, and the editing that keeps the marker
// last and the count at its index. Both the settings file's and the slide show's headers are
// included: they share the one definition of the markers.
#include "settings/path_list.h"

#include <gtest/gtest.h>

#include "settings/settings_file.h"
#include "slideshow/slide_common.h"

namespace veltra {
namespace {

using Lines = std::vector<std::string>;

PathList listOf(std::string_view marker, Lines entries) {
  PathList list(marker);
  list.assign(std::move(entries));
  return list;
}

TEST(PathList, EntriesCountUpToTheFirstMarker) {
  EXPECT_EQ(listOf(kMusicMarker, {"/a", "/b", "endMusic"}).markerIndex(), 2u);
  EXPECT_EQ(listOf(kMusicMarker, {"endMusic", "/a", "endMusic"}).markerIndex(), 0u);
  // The other list's marker is an entry like any other.
  EXPECT_EQ(listOf(kPicturesMarker, {"endMusic", "/a", "endPictures"}).markerIndex(), 2u);
  // A list that lost its marker counts whole.
  EXPECT_EQ(listOf(kPicturesMarker, {"/a", "/b"}).markerIndex(), 2u);
  EXPECT_EQ(listOf(kPicturesMarker, {}).markerIndex(), 0u);
}

TEST(PathList, AnIndexPastTheListReadsAsTheMarker) {
  PathList pictures(kPicturesMarker);
  pictures.assign({"/a.bmp", "endPictures"});
  EXPECT_EQ(pictures.entryOrMarker(0), "/a.bmp");
  EXPECT_EQ(pictures.entryOrMarker(1), kPicturesMarker);
  EXPECT_EQ(pictures.entryOrMarker(7), kPicturesMarker);
  EXPECT_EQ(PathList(kMusicMarker).entryOrMarker(0), kMusicMarker);
}

// The walk the exit rewrite writes: from the start up to the marker, then round from the
// first; nothing at or after the marker is visited.
TEST(PathList, WalkFromAStartGoesRoundUpToTheMarker) {
  const PathList list = listOf(kMusicMarker, {"/a", "/b", "/c", "endMusic", "/after"});
  struct Case {
    size_t start;
    Lines visited;
  };
  for (const Case& c : {Case{0, {"/a", "/b", "/c"}}, Case{2, {"/c", "/a", "/b"}}, Case{3, {"/a", "/b", "/c"}},
                        Case{60000, {"/a", "/b", "/c"}}}) {
    Lines visited;
    list.forEachFrom(c.start, [&](const std::string& entry) { visited.push_back(entry); });
    EXPECT_EQ(visited, c.visited) << "start " << c.start;
  }
}

TEST(PathList, AddingGoesBeforeTheMarkerUpToTheLimit) {
  PathList list = listOf(kPicturesMarker, {"/a", "endPictures"});
  EXPECT_EQ(list.addBeforeMarker({"/b", "/c"}), 0u);
  EXPECT_EQ(list, (Lines{"/a", "/b", "/c", "endPictures"}));
  EXPECT_EQ(list.count, 3);

  // One place left: the rest is reported, the marker stays last.
  list.assign(Lines(kMaxListEntries - 1, "/x"));
  list.appendMarker();
  EXPECT_EQ(list.addBeforeMarker({"/y", "/z", "/w"}), 2u);
  EXPECT_EQ(list.count, static_cast<int32_t>(kMaxListEntries));
  EXPECT_EQ(list[kMaxListEntries - 1], "/y");
  EXPECT_EQ(list.back(), kPicturesMarker);

  // Cleared: no entries and a count of 0.
  list.clear();
  EXPECT_TRUE(list.empty());
  EXPECT_EQ(list.count, 0);
}

}  // namespace
}  // namespace veltra
