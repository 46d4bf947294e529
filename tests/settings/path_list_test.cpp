// The list markers and the walk up to them. Both the settings file's and the slide show's
// headers are included: they share the one definition of the markers.
#include "settings/path_list.h"

#include <gtest/gtest.h>

#include "settings/settings_file.h"
#include "slideshow/slide_common.h"

namespace veltra {
namespace {

TEST(PathList, EntriesCountUpToTheFirstMarker) {
  using List = std::vector<std::string>;
  EXPECT_EQ(markerIndex(List{"/a", "/b", "endMusic"}, kMusicMarker), 2u);
  EXPECT_EQ(markerIndex(List{"endMusic", "/a", "endMusic"}, kMusicMarker), 0u);
  // The other list's marker is an entry like any other.
  EXPECT_EQ(markerIndex(List{"endMusic", "/a", "endPictures"}, kPicturesMarker), 2u);
  // A list that lost its marker counts whole.
  EXPECT_EQ(markerIndex(List{"/a", "/b"}, kPicturesMarker), 2u);
  EXPECT_EQ(markerIndex(List{}, kPicturesMarker), 0u);
}

TEST(PathList, APictureIndexPastTheListReadsAsTheMarker) {
  FieldState s;
  s.picturesBox = {"/a.bmp", "endPictures"};
  EXPECT_EQ(pictureEntry(s, 0), "/a.bmp");
  EXPECT_EQ(pictureEntry(s, 1), kPicturesMarker);
  EXPECT_EQ(pictureEntry(s, 7), kPicturesMarker);
}

}  // namespace
}  // namespace veltra
