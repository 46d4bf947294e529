#pragma once
#include <functional>
#include <string>

namespace veltra {

class SaverPlatform;

// How a saver run goes on a given host.
struct SaverRunOptions {
  std::string programDir;
  // The font rules file; empty where the host has none.
  std::string fontRules;
  // Stand-alone, input ends the saver. Otherwise (under a daemon, a locker, a settings panel)
  // the saver only draws, on the screens the host offers (the one window it was given, or
  // every output of a connection a locker handed over), and the music still moves on.
  bool watchInput = true;
  // Several copies run at once (a daemon's, a locker's): true when this one may lead, that is
  // play the music and keep the settings file; asked again every second while it follows.
  // Unset: the copy leads.
  std::function<bool()> tryLead;
  // A preview: it never leads.
  bool preview = false;
};

// The saver, once for every host: the settings, a window and a form on every screen (the
// main one's form reads the file and leads, the others draw the rain and follow), the loop,
// and the end: the settings file rewritten however the run ends, by input, a signal, the
// window's owner, or the display going away. Returns the exit code.
int runSaver(SaverPlatform& platform, const SaverRunOptions& options);

}  // namespace veltra
