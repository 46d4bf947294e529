/*
 * Gives tests a temporary folder, a form wired to doubles, and a window that rebuilds the screen
 * from the reports it receives. FormFixture builds the form on the folder, and start() runs its
 * two opening steps. Once a surface is mirrored, each report copies just the reported pixels into
 * `shown`, so a change that was never reported stays visible as a difference when samePixels()
 * compares the two.
 */
#include "test_support.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <cstring>
#include <fstream>
#include <sstream>

#include "host/font.h"
#ifdef _WIN32
#include <process.h>  // _getpid
#endif

namespace veltra::test {

TempDir::TempDir() {
#ifdef _WIN32
  // No mkdtemp in the Windows C runtime: a made-up name, made with a call that fails when it exists.
  static unsigned counter = 0;
  const auto base = std::filesystem::temp_directory_path();
  for (;;) {
    const auto candidate =
        base / ("veltra-test-" + std::to_string(_getpid()) + "-" + std::to_string(++counter));
    // False means the folder already exists, so the loop tries the next number; true means this
    // call made it and no other test process shares it.
    if (std::filesystem::create_directory(candidate)) {
      path_ = candidate;
      return;
    }
  }
#else
  std::string templ = (std::filesystem::temp_directory_path() / "veltra-test-XXXXXX").string();
  // mkdtemp replaces the X's inside the buffer, so templ holds the real name afterwards.
  if (!mkdtemp(templ.data())) throw std::runtime_error("mkdtemp failed");
  path_ = templ;
#endif
}

TempDir::~TempDir() {
  std::error_code ec;
  // A test may have left the folder read-only, and its entries could then not be deleted. The
  // error_code forms keep the destructor from throwing.
  std::filesystem::permissions(path_, std::filesystem::perms::owner_all, std::filesystem::perm_options::add,
                               ec);
  std::filesystem::remove_all(path_, ec);
}

std::filesystem::path TempDir::write(const std::string& name, const std::string& content) const {
  const auto file = path_ / name;
  std::filesystem::create_directories(file.parent_path());
  std::ofstream out(file, std::ios::binary);
  out << content;
  // The stream closes on return, so the content is flushed before the caller uses the path.
  return file;
}

// A file that cannot be opened reads as an empty string.
std::string TempDir::read(const std::string& name) const {
  std::ifstream in(path_ / name, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

FormFixture::FormFixture(MediaPlayer* customPlayer, PixelStore* store) {
  // Set before the form is built, so surfaceStore() already answers with it during construction.
  window.store = store;
  form = std::make_unique<TForm1>(Host{window, clock, customPlayer ? *customPlayer : player, &window}, dir.dir());
}

void FormFixture::writeSettings(const std::vector<std::string>& lines) const {
  std::string text;
  for (const auto& line : lines) text += line + "\r\n";
  dir.write("VeltraTarnith.dat", text);
}

void FormFixture::start(bool saverMode) {
  // Each step has its own guard, so an error shown by FormCreate does not keep FormShow from
  // running.
  form->guarded([&] { form->FormCreate(saverMode); });
  form->guarded([&] { form->FormShow(); });
}

void FakeWindow::showWhole() {
  if (!surface) return;
  shown.setSize(surface->width(), surface->height());
  shown.canvas().draw(0, 0, *surface);
}

void FakeWindow::invalidateRects(const std::vector<Rect>& changed) {
  // Counted and recorded even when no surface is mirrored.
  ++invalidations;
  rects.insert(rects.end(), changed.begin(), changed.end());
  if (!surface) return;
  shown.setSize(surface->width(), surface->height());
  for (size_t i = 0; i < changed.size(); ++i) {
    const Rect& r = changed[i];
    const bool inside = !r.empty() && clippedTo(r, {surface->width(), surface->height()}) == r;
    bool ordered = true;
    if (i > 0) {
      const Rect& p = changed[i - 1];
      // Each rectangle is held against the one before it: either further right in the same band,
      // or wholly below. After 10x5 at (0, 0), (10, 0) with height 5 or (3, 5) passes, while (4,
      // 3) fails.
      ordered = (r.y == p.y && r.height == p.height && r.x >= p.x + p.width) || r.y >= p.y + p.height;
    }
    // Only the first fault is kept, since later ones may follow from it.
    if (badRects.empty() && (!inside || !ordered))
      badRects = "rectangle " + std::to_string(i) + " of " + std::to_string(changed.size()) + " at " +
                 std::to_string(r.x) + "," + std::to_string(r.y) + " size " + std::to_string(r.width) + "x" +
                 std::to_string(r.height) +
                 (inside ? " overlaps or is out of order" : " is empty or outside");
    // A faulty rectangle is still copied, so it is clipped first to keep memcpy inside the rows.
    const Rect c = clippedTo(r, {surface->width(), surface->height()});
    for (int y = c.y; y < c.y + c.height; ++y)
      std::memcpy(shown.row(y) + c.x, surface->row(y) + c.x, sizeof(Pixel) * size_t(c.width));
  }
}

bool samePixels(const Bitmap& a, const Bitmap& b) {
  if (a.width() != b.width() || a.height() != b.height()) return false;
  for (int y = 0; y < a.height(); ++y)
    if (std::memcmp(a.row(y), b.row(y), sizeof(uint32_t) * a.width()) != 0) return false;
  return true;
}

bool sameColours(const Bitmap& a, const Bitmap& b) {
  if (a.width() != b.width() || a.height() != b.height()) return false;
  for (int y = 0; y < a.height(); ++y)
    for (int x = 0; x < a.width(); ++x)
      if (fromNative(a.row(y)[x]) != fromNative(b.row(y)[x])) return false;
  return true;
}

Pixel* ZeroFilledStore::allocate(size_t count) {
  allocations.push_back(count);
  // calloc supplies the zeros that zeroFilled() promises and pairs with the std::free in
  // release().
  void* p = std::calloc(count, sizeof(Pixel));
  if (!p) throw std::bad_alloc();
  return static_cast<Pixel*>(p);
}

namespace {
// Every test executable draws with the project's own font rules.
class FontRulesEnvironment : public ::testing::Environment {
 public:
  void SetUp() override { FontEngine::setRulesFile(VELTRA_FONTS_CONF); }
};
// Registered during static initialisation, before main() runs the tests. GoogleTest owns the
// object and deletes it, so nothing here may.
const auto* const kFontRules = ::testing::AddGlobalTestEnvironment(new FontRulesEnvironment);
}  // namespace

}  // namespace veltra::test
