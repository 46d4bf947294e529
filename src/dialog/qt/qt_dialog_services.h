#pragma once
// The modal dialogs of the settings dialog as Qt's: colour, font, file-open, about box.
#include <QFont>
#include <QRect>
#include <QString>
#include <QStringList>

#include "dialog/dialog_services.h"

class QFileDialog;
class QFontDialog;
class QWidget;

namespace veltra {

// The file dialogs' filters, in Qt's notation; the one that shows every playable or
// showable file comes first, so that the dialog opens with it.
QStringList pictureFilters();
QStringList musicFilters();

// The font dialog as the settings dialog wants it: face, style and size, and the sample.
void prepareFontDialog(QFontDialog& dialog);

// A file-open dialog of the given kind: several existing files, the kind's filters, the
// picture preview, and a size within `available` at which its columns and its list of
// file types show whole.
void prepareOpenDialog(QFileDialog& dialog, FileDialogKind kind, const QRect& available,
                       const std::string& lastFolder = {});
// Where a file dialog opens: the folder of the list's last entry while it exists, else the
// user's Pictures or Music folder (XDG_PICTURES_DIR, XDG_MUSIC_DIR) while it exists; empty
// (the toolkit's choice) else.
QString openingFolder(FileDialogKind kind, const std::string& lastFolder);

// The names typed into a file dialog's name box: the whole text, or, when it holds double
// quotes, every quoted name.
QStringList typedFileNames(const QString& text);

// What the user chose in a confirmed file dialog: every typed name that is an existing file
// (also one the current filter hides), in the typed order; without one, the selection.
QStringList chosenFiles(const QFileDialog& dialog);

// A font as Qt shows it: the installed face the name stands for, the height in pixels as a
// size in points at 96 dots per inch.
QFont qFontOf(const Font& font);
// The font a Qt font dialog returned, over the font it was opened with: a character
// height (negative), as the classic dialogs give it; the face keeps its classic name
// when the user left it as it was.
Font fontFromDialog(const QFont& chosen, const Font& opened);

class QtDialogServices : public DialogServices {
 public:
  explicit QtDialogServices(QWidget* owner) : owner_(owner) {}
  bool executeColorDialog(Color& color) override;
  bool executeFontDialog(Font& font) override;
  void executeOpenDialog(FileDialogKind kind, FileDialogState& dialog) override;
  void showAboutBox() override;

 private:
  QWidget* owner_;
};

}  // namespace veltra
