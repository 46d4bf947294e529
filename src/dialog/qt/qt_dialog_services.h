#pragma once
// The modal dialogs of the settings dialog as Qt's: colour, font, file-open, about box.
#include <QFont>
#include <QString>
#include <QStringList>

#include "dialog/dialog_services.h"

class QWidget;

namespace veltra {

// The file dialogs' filters, in Qt's notation.
QStringList pictureFilters();
QStringList musicFilters();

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
