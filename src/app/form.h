#pragma once
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "app/input_watch.h"
#include "app/message.h"
#include "app/music_playlist.h"
#include "app/run_mode.h"
#include "dialog/dialog_model.h"
#include "effect/effect_stage.h"
#include "host/bitmap.h"
#include "host/error.h"
#include "host/media_player.h"
#include "host/timer.h"
#include "host/window_services.h"
#include "rain/random.h"
#include "session/saver_session.h"
#include "settings/settings.h"

namespace veltra {

struct SettingsReport;

// What the main window is built on: the window system, the timers' driver and the player;
// where the window can also be the settings dialog, that window.
struct Host {
  WindowServices& window;
  TimerDriver& timers;
  MediaPlayer& player;
  DialogWindow* dialog = nullptr;
};

// The main window: the settings dialog in one mode, the saver's window in the other. The
// saver's run (its surface, timers, phases and effects) is the session's; the handlers keep
// the names the rest of the program knows them by and forward to it. Two TForm1 objects
// share nothing.
class TForm1 : private SessionOwner {
 public:
  static constexpr const char* kApplicationTitle = veltra::kApplicationTitle;
  static constexpr const char* kCaption = kWindowCaption;
  static constexpr int kDialogClientWidth = veltra::kDialogClientWidth;
  static constexpr int kDialogClientHeight = veltra::kDialogClientHeight;
  static constexpr Color kBtnFace = 0xF0F0F0;  // the system button-face colour

  TForm1(Host host, std::string programDir);
  ~TForm1();
  TForm1(const TForm1&) = delete;
  TForm1& operator=(const TForm1&) = delete;

  // Runs a handler the way the host runs every handler: an error ends the handler, is
  // shown in the error box, and the program runs on in the state reached.
  void guarded(const std::function<void()>& handler);

  // --- Program entry and run modes (app/form.cpp).
  void FormCreate(bool saverMode);
  void FormShow();
  void FormClose();
  // Closes the main window: FormClose, then the host ends the program.
  void Close();

  // --- More screens, more copies, and saver windows that change size (app/saver_screens.cpp).
  // Starts this form as the saver of one more screen, once `primary` has started: the code
  // rain with the primary's settings, its own field and random sequence (`screenNumber`,
  // 1 and up, keeps the seeds apart); a follower, with no input watch.
  void startOnOtherScreen(TForm1& primary, uint32_t screenNumber);
  // A follower becomes the form that plays the music and keeps the settings file.
  void takeTheLead();
  // The saver window has a new size: the current effect starts again at that size.
  void screenResized();
  // Set on the saver forms that leave the music and the settings file to another one: the
  // forms of the other screens, and the copies a screen-saver daemon runs besides the first.
  bool follower = false;
  // The glyph set the command line chose for this run, in place of the second file's; set
  // before FormCreate. Nothing of it is written to any file.
  std::optional<GlyphsForRun> glyphsForThisRun;

  // --- Settings file (app/form_settings.cpp, on the file functions of settings/).
  std::string settingsPath() const;
  void writeDefaultSettings();
  void loadSettings();
  void saveSettings();
  void rewriteSettings();

  // --- The saver's phases and effects (session/).
  void dopTimerTimer() { session.dopTimerTimer(); }

  // --- Input watch, music (app/).
  void deactivateScrSaver(const Message& message);
  void startMusic();
  void checkMusicEnd();

  // --- Dialog (dialog/): the dialog model edits its own copy of the settings, taken from
  // the window's state when the dialog starts (app/form_dialog.cpp).
  void fillDialogControls();      // the settings into the dialog, then its start-up
  void customization() override;  // redraws the live preview
  // The dialog's way back to this window: boxes, screen size, SAVE and the phase timer.
  class DialogSide : public DialogHost {
   public:
    explicit DialogSide(TForm1& form) : form_(form) {}
    Size screenSize() override;
    void informationBox(const std::string& text) override;
    void errorBox(const std::string& text) override;
    void saveSettings(const Settings& settings) override;
    void redrawPreviewSoon() override;

   private:
    TForm1& form_;
  };
  DialogSide dialogSide{*this};
  DialogModel dialog{dialogSide};

  // --- What the handlers work on.
  // The settings as loaded, with what the saver derives from them: what every effect reads.
  RunSettings run;
  // This screen's random sequence.
  Random random;
  // The program's folder, with its trailing separator.
  std::string programDir;
  // The program runs as the settings dialog.
  bool configMode = false;
  // The running saver's start position and the messages that end it.
  InputWatch inputWatch;
  // Where the music list stands and the search for its next playable track.
  MusicPlaylist music;

 private:
  Host host_;

 public:
  // The saver's run: the window's surface, the timers, the phases and the effects.
  SaverSession session;
  // The window's own canvas: what is on the screen, client-area sized.
  Bitmap& windowSurface() { return session.windowSurface(); }
  Canvas& canvas() { return session.canvas(); }
  Host& host() { return host_; }
  // The phase timer also redraws the dialog's preview a tick after a control changed.
  Timer& dopTimer{session.dopTimer};

 private:
  void settingsFileCheck();
  void startSettings();
  // Puts the settings and lists this text reads as into the window's state.
  SettingsReport useSettings(std::string_view bytes);
  void findWidestGlyph();
  void chooseFieldGlyphs();
  void reloadSettings() override;
  // What the last whole reading of the file keeps for the exit rewrite (SettingsReport): the
  // settings lines as read, and each list's lines passed over unread.
  std::string settingsPartRead, musicUnread, picturesUnread;

 public:
  // Set when the last loadSettings put settings and both lists in place: all the file held,
  // or, from a file that could not be read whole, what was read and the defaults for the rest.
  bool settingsLoaded = false;
  // Set when the last loadSettings read the whole file without an error: only then may the
  // exit rewrite replace it (a file read in part would lose what was not read).
  bool settingsFileRead = false;
};

}  // namespace veltra
