// The Windows platform pieces under the portable core: the settings store, the pictures
// through WIC, the GDI glyphs and the MCI player's refusals. Run under wine.
#include <gtest/gtest.h>
#include <objbase.h>
#include <wincodec.h>
#include <windows.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "host/error.h"
#include "host/font.h"
#include "host/glyph_set.h"
#include "host/win32/dib.h"
#include "host/win32/gdi_font.h"
#include "host/win32/mci_player.h"
#include "host/win32/wide.h"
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

// --- Names outside the ANSI code page.

// Cyrillic, Greek and CJK: none of them has a byte in the code page Western Windows uses.
const std::string kCyrillicFolder = "\xD0\x94\xD0\xBC\xD0\xB8\xD1\x82\xD1\x80\xD0\xB8\xD0\xB9";  // Дмитрий
const std::string kGreekName = "\xCE\x95\xCE\xBB\xCE\xBB\xCE\xAC\xCE\xB4\xCE\xB1.bmp";  // Ελλάδα.bmp
const std::string kCjkName = "\xE5\x86\x99\xE7\x9C\x9F.wav";                            // 写真.wav
const std::string kBom = "\xEF\xBB\xBF";

// A folder below `dir` named in UTF-8, made through the wide call.
std::string makeFolder(const test::TempDir& dir, const std::string& name) {
  const std::string folder = native(dir.path()) + "\\" + name + "\\";
  EXPECT_TRUE(CreateDirectoryW(widen(folder).c_str(), nullptr)) << GetLastError();
  return folder;
}

void writeFile(const std::string& path, const std::string& bytes) {
  HANDLE h = CreateFileW(widen(path).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
  ASSERT_NE(h, INVALID_HANDLE_VALUE) << path;
  DWORD written = 0;
  WriteFile(h, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
  CloseHandle(h);
}

// A small uncompressed BMP of one colour.
std::string bmpOf(int w, int h, uint8_t r, uint8_t g, uint8_t b) {
  const uint32_t rowBytes = (uint32_t(w) * 3 + 3) & ~3u, size = 54 + rowBytes * uint32_t(h);
  std::string f(size, '\0');
  auto put = [&f](size_t at, uint32_t v, int n) {
    for (int i = 0; i < n; ++i) f[at + i] = static_cast<char>(v >> (8 * i));
  };
  f[0] = 'B', f[1] = 'M';
  put(2, size, 4), put(10, 54, 4), put(14, 40, 4), put(18, uint32_t(w), 4), put(22, uint32_t(h), 4);
  put(26, 1, 2), put(28, 24, 2);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) put(54 + y * rowBytes + x * 3, b | (g << 8) | (r << 16), 3);
  return f;
}

// A second of 8-bit mono silence.
std::string wavOfSilence() {
  std::string f = "RIFF....WAVEfmt ";
  auto put = [&f](uint32_t v, int n) {
    for (int i = 0; i < n; ++i) f += static_cast<char>(v >> (8 * i));
  };
  put(16, 4), put(1, 2), put(1, 2), put(8000, 4), put(8000, 4), put(1, 2), put(8, 2);
  f += "data";
  put(8000, 4);
  f += std::string(8000, '\x80');
  const uint32_t riff = static_cast<uint32_t>(f.size() - 8);
  for (int i = 0; i < 4; ++i) f[4 + i] = static_cast<char>(riff >> (8 * i));
  return f;
}

std::string settingsListing(const std::string& music, const std::string& picture) {
  return "1 0 1\r\nFixedsys\r\n13 1\r\n255 255 255\r\n0 128 0\r\n0 0 0\r\n1 1 1\r\n" +
         (music.empty() ? "" : music + "\r\n") + "endMusic\r\n" + picture + "\r\nendPictures\r\n";
}

// Pictures and tracks named in Cyrillic, Greek and CJK: saved as UTF-8 behind the mark, read
// back with every name, found on disk, decoded and opened.
TEST(Win32WideNames, ListsOutsideTheCodePageAreSavedLoadedAndOpened) {
  test::TempDir dir;
  const std::string folder = makeFolder(dir, kCyrillicFolder);
  const std::string picture = folder + kGreekName, track = folder + kCjkName;
  writeFile(picture, bmpOf(8, 6, 200, 40, 40));
  writeFile(track, wavOfSilence());
  const std::string path = folder + "VeltraTarnith.dat";
  const std::string text = settingsListing(track, picture);
  writeSettingsFile(path, text);
  EXPECT_EQ(readSettingsBytes(path), kBom + text);
  EXPECT_EQ(readSettingsFile(path), text);

  Settings v;
  parseSettings(readSettingsFile(path), v, regularFileExists);
  ASSERT_EQ(v.picturesBox.markerIndex(), 1u);
  ASSERT_EQ(v.musicBox.markerIndex(), 1u);
  EXPECT_EQ(v.picturesBox[0], picture);
  EXPECT_EQ(v.musicBox[0], track);
  // Saved again from what was read: the same bytes.
  writeSettingsFile(path, formatSettings(v));
  EXPECT_EQ(readSettingsBytes(path), kBom + text);

  PictureBuffer shown;
  loadPicture(picture, shown);
  ASSERT_EQ(shown.width(), 8);
  EXPECT_EQ(shown.pixel(3, 3), rgb(200, 40, 40));
  MciPlayer player;
  player.fileName = track;
  EXPECT_NO_THROW(player.open());
  EXPECT_TRUE(player.isOpen());
}

// A file with code-page names only stays in the code page, byte for byte; one saved as
// UTF-8 without a mark (Notepad's default) loads with its names.
TEST(Win32WideNames, CodePageFilesStayAsTheyAreAndNotepadsUtf8Loads) {
  if (GetACP() != 1252) GTEST_SKIP() << "the code page here is " << GetACP() << ", not 1252";
  test::TempDir dir;
  const std::string cafeUtf8 = native(dir.path()) + "\\caf\xC3\xA9.bmp";
  const std::string cafeAnsi = native(dir.path()) + "\\caf\xE9.bmp";
  writeFile(cafeUtf8, bmpOf(2, 2, 0, 0, 0));
  const std::string path = native(dir.path() / "VeltraTarnith.dat");
  writeSettingsFile(path, settingsListing("", cafeUtf8));
  EXPECT_EQ(readSettingsBytes(path), settingsListing("", cafeAnsi));
  // A code-page file written by an earlier version reads with its name and is written back
  // byte for byte.
  Settings v;
  parseSettings(readSettingsFile(path), v, regularFileExists);
  ASSERT_EQ(v.picturesBox.markerIndex(), 1u);
  EXPECT_EQ(v.picturesBox[0], cafeUtf8);
  writeSettingsFile(path, formatSettings(v));
  EXPECT_EQ(readSettingsBytes(path), settingsListing("", cafeAnsi));

  const std::string folder = makeFolder(dir, kCyrillicFolder);
  const std::string picture = folder + kGreekName;
  writeFile(picture, bmpOf(2, 2, 0, 0, 0));
  writeFile(path, settingsListing("", picture + "\r\n" + cafeUtf8));
  Settings notepad;
  parseSettings(readSettingsFile(path), notepad, regularFileExists);
  ASSERT_EQ(notepad.picturesBox.markerIndex(), 2u);
  EXPECT_EQ(notepad.picturesBox[0], picture);
  EXPECT_EQ(notepad.picturesBox[1], cafeUtf8);
}

// A program kept in a folder named outside the code page keeps its file beside itself.
TEST(Win32WideNames, AProgramFolderOutsideTheCodePageHoldsItsFile) {
  test::TempDir dir;
  const std::string folder = makeFolder(dir, kCyrillicFolder);
  EXPECT_EQ(settingsPathFor(folder, "C:\\Users\\u\\AppData\\Roaming"), folder + "VeltraTarnith.dat");
  writeSettingsFile(folder + "VeltraTarnith.dat", defaultSettingsText());
  EXPECT_FALSE(settingsFileMissing(folder + "VeltraTarnith.dat"));
  EXPECT_EQ(readSettingsBytes(folder + "VeltraTarnith.dat"), defaultSettingsText());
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

// A face that lacks some of the 256 characters (DejaVu Math TeX Gyre, Debian's
// fonts-dejavu-extra: no card suits, smileys, box corners...): each character it lacks is
// drawn with a face that has it, as GDI's glyph indices say, and every cell that is no blank
// draws a glyph other than the face's placeholder. (Wine draws a missing glyph from a face of
// its own choosing; Windows draws the face's placeholder box, hence the choice of face.)
TEST(GdiGlyphs, CharactersTheFaceLacksComeFromAFaceThatHasThem) {
  Font font;
  font.name = "DejaVu Math TeX Gyre";
  font.height = 24;
  const CellCharacters& characters = defaultGlyphSet().characters;
  HDC dc = CreateCompatibleDC(nullptr);
  // Whether the face GDI reports by this name has a glyph for the character.
  const auto has = [dc](const std::string& face, char32_t c) {
    HFONT f = CreateFontW(24, 0, 0, 0, FW_NORMAL, 0, 0, 0, DEFAULT_CHARSET, 0, 0, 0, 0, widen(face).c_str());
    HGDIOBJ old = SelectObject(dc, f);
    const wchar_t ch = static_cast<wchar_t>(c);
    WORD index = 0;
    const bool known = GetGlyphIndicesW(dc, &ch, 1, &index, GGI_MARK_NONEXISTING_GLYPHS) != GDI_ERROR;
    SelectObject(dc, old);
    DeleteObject(f);
    return known && index != 0xFFFF;
  };
  const std::array<std::string, 256> faces = cellFaceNames(font, characters);
  int lacking = 0;
  for (int code = 0; code < 256; ++code) {
    const char32_t c = characters[code];
    if (c <= 0x20 || c == 0xA0) continue;
    SCOPED_TRACE(testing::Message() << "code " << code << ", U+" << std::hex << uint32_t(c));
    if (has(font.name, c)) {
      EXPECT_EQ(faces[code], font.name);
    } else {
      ++lacking;
      EXPECT_NE(faces[code], font.name);
      EXPECT_TRUE(has(faces[code], c)) << faces[code];
    }
  }
  DeleteDC(dc);
  ASSERT_GT(lacking, 0) << "the face lacks nothing here: the test proves nothing";

  // Every cell draws ink. A set that no face covers (an unassigned code point throughout) is
  // never drawn as the faces' placeholder boxes: it comes out as the classic set.
  static GlyphSet nothing{"nothing", {}};
  nothing.characters.fill(U'\u0378');
  const RenderedGlyphs& set = FontEngine::instance().glyphs(font, defaultGlyphSet());
  const RenderedGlyphs& uncovered = FontEngine::instance().glyphs(font, nothing);
  for (int code = 0; code < 256; ++code) {
    SCOPED_TRACE(testing::Message() << "code " << code);
    const Glyph& g = set.glyphs[code];
    const Glyph& u = uncovered.glyphs[code];
    EXPECT_TRUE(u.left == g.left && u.top == g.top && u.width == g.width && u.rows == g.rows &&
                u.coverage == g.coverage);
    if (characters[code] <= 0x20 || characters[code] == 0xA0) continue;
    EXPECT_FALSE(g.coverage.empty());
  }
}

// A cell's coverage, advance x cell height, row by row.
std::vector<uint8_t> cellOf(const Glyph& g, int cellHeight) {
  std::vector<uint8_t> cell(static_cast<size_t>(g.advance) * cellHeight, 0);
  for (int y = 0; y < cellHeight; ++y)
    if (const uint8_t* row = g.boxRow(y))
      for (int x = 0; x < g.width && g.left + x < g.advance; ++x)
        cell[static_cast<size_t>(y) * g.advance + g.left + x] = row[x];
  return cell;
}

// One character drawn straight through GDI's wide call, white on black, in the face at a cell
// height: its advance and its cell's grey levels.
struct DirectGlyph {
  int advance = 0;
  std::vector<uint8_t> cell;
};
DirectGlyph drawnByGdi(const std::string& face, int cellHeight, wchar_t ch) {
  HFONT f =
      CreateFontW(cellHeight, 0, 0, 0, FW_NORMAL, 0, 0, 0, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS,
                  CLIP_DEFAULT_PRECIS, ANTIALIASED_QUALITY, FIXED_PITCH | FF_MODERN, widen(face).c_str());
  HDC dc = CreateCompatibleDC(nullptr);
  HGDIOBJ oldFont = SelectObject(dc, f);
  SIZE size{};
  GetTextExtentPoint32W(dc, &ch, 1, &size);
  DirectGlyph out{static_cast<int>(size.cx), {}};
  const BITMAPINFO bi = topDownDib(out.advance * 2, cellHeight);
  void* bits = nullptr;
  HBITMAP bitmap = CreateDIBSection(dc, &bi, DIB_RGB_COLORS, &bits, nullptr, 0);
  HGDIOBJ oldBitmap = SelectObject(dc, bitmap);
  SetTextColor(dc, RGB(255, 255, 255));
  SetBkColor(dc, RGB(0, 0, 0));
  const RECT all{0, 0, out.advance * 2, cellHeight};
  ExtTextOutW(dc, 0, 0, ETO_OPAQUE, &all, &ch, 1, nullptr);
  GdiFlush();
  const auto* pixels = static_cast<const uint32_t*>(bits);
  for (int y = 0; y < cellHeight; ++y)
    for (int x = 0; x < out.advance; ++x) {
      const uint32_t p = pixels[static_cast<size_t>(y) * out.advance * 2 + x];
      out.cell.push_back(static_cast<uint8_t>(std::max({p & 0xFF, (p >> 8) & 0xFF, (p >> 16) & 0xFF})));
    }
  SelectObject(dc, oldBitmap);
  SelectObject(dc, oldFont);
  DeleteObject(bitmap);
  DeleteObject(f);
  DeleteDC(dc);
  return out;
}

// The half-width katakana through GDI's wide calls. Wine has none of the Windows faces that
// hold them (MS Gothic, Yu Gothic, Meiryo), but it lists the system's IPAGothic
// (fonts-ipafont-gothic): named, it draws every cell. Each cell is the character GDI draws for
// that code point (an 8-bit call would draw '?' or a Latin letter in its place, a character
// cut to 8 bits another one); mirrored, the exact mirror of it.
TEST(GdiGlyphs, KatakanaCellsShowTheirCharactersAndMirroredIsTheirMirror) {
  const std::string face = "IPAGothic";
  ASSERT_EQ(FontEngine::instance().resolveFamily(face), face) << "wine does not list " << face;
  Font font;
  font.name = face;
  font.height = 20;
  const GlyphSet upright = glyphSetFor({GlyphSetKind::Katakana, false, ""});
  const GlyphSet mirrored = glyphSetFor({GlyphSetKind::Katakana, true, ""});
  const RenderedGlyphs& set = FontEngine::instance().glyphs(font, upright);
  const RenderedGlyphs& flipped = FontEngine::instance().glyphs(font, mirrored);
  ASSERT_FALSE(set.classicInstead);
  ASSERT_EQ(set.cellHeight, 20);
  ASSERT_EQ(flipped.cellHeight, 20);
  std::set<std::vector<uint8_t>> distinct;
  // Codes 1 to 66 show each of the set's 56 katakana and ten digits once.
  for (int code = 1; code <= 66; ++code) {
    const char32_t c = upright.characters[code];
    SCOPED_TRACE(testing::Message() << "code " << code << ", U+" << std::hex << uint32_t(c));
    const Glyph& g = set.glyphs[code];
    const DirectGlyph want = drawnByGdi(face, set.cellHeight, static_cast<wchar_t>(c));
    ASSERT_EQ(g.advance, want.advance);
    const std::vector<uint8_t> cell = cellOf(g, set.cellHeight);
    EXPECT_EQ(cell, want.cell);
    EXPECT_GT(std::count_if(cell.begin(), cell.end(), [](uint8_t a) { return a > 128; }), 4) << "no ink";
    distinct.insert(cell);
    const Glyph& m = flipped.glyphs[code];
    ASSERT_EQ(m.advance, g.advance);
    const std::vector<uint8_t> mirroredCell = cellOf(m, set.cellHeight);
    for (int y = 0; y < set.cellHeight; ++y)
      for (int x = 0; x < g.advance; ++x)
        ASSERT_EQ(mirroredCell[static_cast<size_t>(y) * g.advance + x],
                  cell[static_cast<size_t>(y) * g.advance + (g.advance - 1 - x)])
            << x << "," << y;
  }
  EXPECT_EQ(distinct.size(), 66u) << "characters drawn alike";
  EXPECT_TRUE(set.glyphs[0].coverage.empty()) << "code 0 is the blank";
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
