// The Windows platform pieces under the portable core: the settings store, the pictures
// through WIC, the GDI glyphs and the MCI player's refusals. Run under wine.
#include <gtest/gtest.h>
#include <objbase.h>
#include <wincodec.h>
#include <windows.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "host/error.h"
#include "host/font.h"
#include "host/win32/mci_player.h"
#include "settings/settings_file.h"
#include "slideshow/picture_decode.h"
#include "test_support.h"

namespace veltra {
namespace {

namespace fs = std::filesystem;

std::string native(const fs::path& p) { return p.string(); }

// --- The settings store.

TEST(Win32SettingsStore, WritesAtomicallyReadsBackAndLeavesNoTemporary) {
  test::TempDir dir;
  const std::string path = native(dir.path() / "VeltraTarnith.dat");
  const std::string text = "0 0 0\r\nFixedsys\r\n";
  writeSettingsFile(path, text);
  EXPECT_EQ(readSettingsFile(path), text);
  writeSettingsFile(path, "shorter\r\n");  // over an existing file
  EXPECT_EQ(readSettingsFile(path), "shorter\r\n");
  EXPECT_EQ(std::distance(fs::directory_iterator(dir.path()), fs::directory_iterator()), 1);
}

TEST(Win32SettingsStore, RefusesWhatIsNotAWritableFile) {
  test::TempDir dir;
  const fs::path folder = dir.path() / "VeltraTarnith.dat";
  fs::create_directory(folder);
  EXPECT_THROW(readSettingsFile(native(folder)), Error);
  EXPECT_THROW(writeSettingsFile(native(folder), "x"), Error);
  EXPECT_FALSE(regularFileExists(native(folder)));

  const std::string readOnly = native(dir.path() / "locked.dat");
  writeSettingsFile(readOnly, "kept\r\n");
  ASSERT_TRUE(SetFileAttributesA(readOnly.c_str(), FILE_ATTRIBUTE_READONLY));
  EXPECT_THROW(writeSettingsFile(readOnly, "lost\r\n"), Error);
  EXPECT_EQ(readSettingsFile(readOnly), "kept\r\n");
  SetFileAttributesA(readOnly.c_str(), FILE_ATTRIBUTE_NORMAL);
}

TEST(Win32SettingsStore, MissingIsOnlyAFileThatIsNotThere) {
  test::TempDir dir;
  const std::string path = native(dir.path() / "VeltraTarnith.dat");
  EXPECT_TRUE(settingsFileMissing(path));
  EXPECT_TRUE(settingsFileMissing(native(dir.path() / "no-folder" / "VeltraTarnith.dat")));
  EXPECT_THROW(readSettingsFile(path), Error);
  writeSettingsFile(path, "x");
  EXPECT_FALSE(settingsFileMissing(path));
  EXPECT_TRUE(regularFileExists(path));
}

TEST(Win32SettingsStore, NetworkPathsAreNoFilesOfTheLists) {
  // Refused from their form alone: nothing is asked of a network.
  for (const char* path : {"\\\\server\\share\\a.bmp", "//server/share/a.mp3", "\\\\.\\pipe\\x"})
    EXPECT_FALSE(regularFileExists(path)) << path;
  Settings v;
  parseSettings(
      "0 0 1\r\nFixedsys\r\n13 1\r\n255 255 255\r\n0 128 0\r\n0 0 0\r\n1 1 1\r\n"
      "\\\\server\\share\\t.mp3\r\nendMusic\r\nendPictures\r\n",
      v, regularFileExists);
  EXPECT_EQ(v.musicBox, std::vector<std::string>{"endMusic"});
}

TEST(Win32SettingsStore, BesideTheProgramElseInTheApplicationDataFolder) {
  test::TempDir dir;
  const std::string programDir = native(dir.path()) + "\\";
  EXPECT_EQ(settingsPathFor(programDir, "C:\\Users\\u\\AppData\\Roaming"), programDir + "VeltraTarnith.dat");
  // A folder nothing can be made in: the user's own folder takes the file.
  const std::string gone = native(dir.path() / "not-there") + "\\";
  EXPECT_EQ(settingsPathFor(gone, "C:\\Users\\u\\AppData\\Roaming"),
            "C:\\Users\\u\\AppData\\Roaming\\Veltra Tarnith\\VeltraTarnith.dat");
  EXPECT_EQ(settingsPathFor(gone, ""), gone + "VeltraTarnith.dat");
}

TEST(Win32SettingsStore, RemovesOnlyStaleTemporariesOfItsOwnFile) {
  test::TempDir dir;
  const std::string path = native(dir.path() / "VeltraTarnith.dat");
  const auto make = [&](const std::string& name, bool stale) {
    const std::string p = native(dir.path() / name);
    std::ofstream(p) << "x";
    if (!stale) return;
    HANDLE h = CreateFileA(p.c_str(), FILE_WRITE_ATTRIBUTES, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    FILETIME old{};
    GetSystemTimeAsFileTime(&old);
    ULARGE_INTEGER t{{old.dwLowDateTime, old.dwHighDateTime}};
    t.QuadPart -= 3600ull * 10000000;  // an hour ago
    old = {t.LowPart, t.HighPart};
    SetFileTime(h, nullptr, nullptr, &old);
    CloseHandle(h);
  };
  make("VeltraTarnith.dat.a1B2c3", true);    // stale: goes
  make("VeltraTarnith.dat.d4E5f6", false);   // a write under way: stays
  make("VeltraTarnith.dat.toolong1", true);  // not one of ours
  make("Other.dat.a1B2c3", true);
  EXPECT_EQ(removeStaleTemporaries(path), 1u);
  EXPECT_FALSE(fs::exists(dir.path() / "VeltraTarnith.dat.a1B2c3"));
  EXPECT_TRUE(fs::exists(dir.path() / "VeltraTarnith.dat.d4E5f6"));
  EXPECT_TRUE(fs::exists(dir.path() / "VeltraTarnith.dat.toolong1"));
  EXPECT_TRUE(fs::exists(dir.path() / "Other.dat.a1B2c3"));
}

// --- Pictures through WIC. The fixtures are written with WIC's own encoders.

std::string encode(const GUID& container, int width, int height, uint32_t bgra) {
  CoInitializeEx(nullptr, COINIT_MULTITHREADED);
  IWICImagingFactory* factory = nullptr;
  EXPECT_EQ(CoCreateInstance(CLSID_WICImagingFactory, nullptr, CLSCTX_INPROC_SERVER, IID_IWICImagingFactory,
                             reinterpret_cast<void**>(&factory)),
            S_OK);
  IStream* stream = nullptr;
  CreateStreamOnHGlobal(nullptr, TRUE, &stream);
  IWICBitmapEncoder* encoder = nullptr;
  factory->CreateEncoder(container, nullptr, &encoder);
  encoder->Initialize(stream, WICBitmapEncoderNoCache);
  IWICBitmapFrameEncode* frame = nullptr;
  encoder->CreateNewFrame(&frame, nullptr);
  frame->Initialize(nullptr);
  frame->SetSize(width, height);
  WICPixelFormatGUID format = GUID_WICPixelFormat24bppBGR;
  frame->SetPixelFormat(&format);
  EXPECT_TRUE(IsEqualGUID(format, GUID_WICPixelFormat24bppBGR));
  std::vector<BYTE> rows(static_cast<size_t>(width) * 3 * height);
  for (size_t i = 0; i < rows.size(); i += 3) {
    rows[i] = bgra & 0xFF;
    rows[i + 1] = (bgra >> 8) & 0xFF;
    rows[i + 2] = (bgra >> 16) & 0xFF;
  }
  frame->WritePixels(height, width * 3, static_cast<UINT>(rows.size()), rows.data());
  frame->Commit();
  encoder->Commit();
  HGLOBAL memory = nullptr;
  GetHGlobalFromStream(stream, &memory);
  STATSTG stat{};
  stream->Stat(&stat, STATFLAG_NONAME);
  const auto* bytes = static_cast<const char*>(GlobalLock(memory));
  std::string out(bytes, bytes + stat.cbSize.QuadPart);
  GlobalUnlock(memory);
  frame->Release();
  encoder->Release();
  stream->Release();
  factory->Release();
  return out;
}

std::span<const uint8_t> bytesOf(const std::string& s) {
  return {reinterpret_cast<const uint8_t*>(s.data()), s.size()};
}

bool closeTo(Color a, Color b) {
  for (int shift : {0, 8, 16})
    if (std::abs(int((a >> shift) & 0xFF) - int((b >> shift) & 0xFF)) > 6) return false;
  return true;
}

TEST(WicPictures, JpegAndPngDecodeToTheirColoursAndOnlyTheKeptPart) {
  struct Case {
    const char* name;
    GUID container;
    void (*decode)(std::span<const uint8_t>, PictureBuffer&, int64_t, std::optional<Size>);
  };
  for (const Case& c : {Case{"jpeg", GUID_ContainerFormatJpeg, decodeJpeg},
                        Case{"png", GUID_ContainerFormatPng, decodePng}}) {
    SCOPED_TRACE(c.name);
    const std::string file = encode(c.container, 64, 48, 0x2850C8);  // R 0x28, G 0x50, B 0xC8 in BGR order
    PictureBuffer whole;
    c.decode(bytesOf(file), whole, kMaxPicturePixels, std::nullopt);
    ASSERT_EQ(whole.width(), 64);
    ASSERT_EQ(whole.height(), 48);
    EXPECT_TRUE(closeTo(whole.pixel(10, 10), rgb(0x28, 0x50, 0xC8))) << std::hex << whole.pixel(10, 10);
    PictureBuffer part;
    c.decode(bytesOf(file), part, kMaxPicturePixels, Size{32, 40});
    EXPECT_EQ(part.width(), 32);
    EXPECT_EQ(part.height(), 40);
    EXPECT_THROW(c.decode(bytesOf(file), whole, 64 * 48 - 1, std::nullopt), Error);  // over the pixel cap
  }
}

TEST(WicPictures, RefusesGarbageEmptyAndTheWrongFormat) {
  PictureBuffer out;
  const std::string garbage(300, '\x5A');
  EXPECT_THROW(decodeJpeg(bytesOf(garbage), out), Error);
  EXPECT_THROW(decodePng(bytesOf(std::string()), out), Error);
  // A PNG named .jpg is not read as a JPEG.
  const std::string png = encode(GUID_ContainerFormatPng, 8, 8, 0);
  EXPECT_THROW(decodeJpeg(bytesOf(png), out), Error);
  EXPECT_EQ(out.width(), 0);
  // Cut short: refused, never read beyond the end.
  const std::string jpeg = encode(GUID_ContainerFormatJpeg, 64, 64, 0x808080);
  EXPECT_THROW(decodeJpeg(bytesOf(jpeg.substr(0, 20)), out), Error);
}

// --- GDI glyphs.

TEST(GdiGlyphs, CellsAsAskedCodeZeroBlankLettersInked) {
  Font font;
  font.name = "Courier New";
  font.height = 20;  // the cell's height
  const RenderedGlyphs& set = FontEngine::instance().glyphs(font, defaultGlyphSet());
  EXPECT_EQ(set.cellHeight, 20);
  EXPECT_TRUE(set.glyphs[0].coverage.empty());
  const Glyph& a = set.glyphs['A'];
  EXPECT_GT(a.advance, 0);
  ASSERT_FALSE(a.coverage.empty());
  EXPECT_LE(a.left + a.width, a.advance);
  EXPECT_LE(a.top + a.rows, set.cellHeight);
  // The same font is rendered once.
  EXPECT_EQ(&FontEngine::instance().glyphs(font, defaultGlyphSet()), &set);
  // Absurd heights are held to the largest cell.
  font.height = 100000;
  EXPECT_EQ(FontEngine::instance().glyphs(font, defaultGlyphSet()).cellHeight, FontEngine::kMaxCellHeight);
}

// --- MCI.

TEST(MciPlayer, RefusesMissingFilesNetworkPathsAndPlaylistsWithoutOpening) {
  test::TempDir dir;
  const std::string playlist =
      native(dir.write("list.ASX", "<asx><entry><ref href=\"http://x/\"/></entry></asx>"));
  MciPlayer player;
  player.fileName = playlist;
  EXPECT_THROW(player.open(), Error);
  EXPECT_FALSE(player.isOpen());
  for (const char* name :
       {"C:\\no\\such\\track.mp3", "\\\\server\\share\\track.mp3", "//server/share/t.mp3"}) {
    SCOPED_TRACE(name);
    player.fileName = name;
    EXPECT_THROW(player.open(), Error);
    EXPECT_FALSE(player.isOpen());
    EXPECT_EQ(player.position(), 0);
  }
}

}  // namespace
}  // namespace veltra
