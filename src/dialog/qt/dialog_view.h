#pragma once
// The settings dialog on screen: Qt widgets at their fixed places on the main window,
// mirroring the dialog model's controls and reporting every user action to its handler.
#include <QWidget>
#include <functional>
#include <memory>
#include <vector>

#include "dialog/dialog_services.h"

class QComboBox;
class QLineEdit;

class QAbstractButton;
class QCheckBox;
class QListWidget;
class QRadioButton;
class QSlider;

namespace veltra {

class DialogModel;
struct Control;
struct ListBox;
class PictureWidget;
class SwatchWidget;

class DialogView : public QWidget {
  Q_OBJECT
 public:
  // Covers the parent's client area. Without services of its own the view answers the
  // modal dialogs with Qt's (colour, font, file dialogs and the about box).
  DialogView(DialogModel& model, QWidget* parent, DialogServices* services = nullptr);
  ~DialogView() override;

  // Brings every widget in line with the controls' state.
  void sync();

  // Maps the classic face names to installed families, for every widget of the process.
  static void installFontSubstitutions();

 protected:
  void mouseMoveEvent(QMouseEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  // Runs a handler as the host runs every handler, then shows what it changed.
  void run(const std::function<void()>& handler);
  void build();
  QWidget* container(const char* name, QWidget* widget, int x, int y, int w, int h, const Control& control);
  void bind(QWidget* widget, const Control& control);
  void syncList(QListWidget* widget, const ListBox& list, uint64_t& revision);

  DialogModel& model_;
  std::unique_ptr<DialogServices> ownServices_;
  std::vector<std::pair<QWidget*, const Control*>> bindings_;
  // What the Backspace and Delete keys do in each list.
  struct ListKeys {
    QListWidget* list;
    std::function<void()> onBackspace;
    std::function<void()> onDelete;
  };
  std::vector<ListKeys> listKeys_;

  PictureWidget* preview_ = nullptr;
  QRadioButton* screenRadio_ = nullptr;
  QRadioButton* showRadio_ = nullptr;
  QCheckBox* solid_ = nullptr;
  QCheckBox* fitPictures_ = nullptr;
  QCheckBox* muzon_ = nullptr;
  QCheckBox* autoFont_ = nullptr;
  QComboBox* glyphSet_ = nullptr;
  QCheckBox* glyphsMirrored_ = nullptr;
  QLineEdit* glyphsText_ = nullptr;
  QListWidget* pictures_ = nullptr;
  QListWidget* music_ = nullptr;
  uint64_t picturesRevision_ = ~uint64_t{0};
  uint64_t musicRevision_ = ~uint64_t{0};
  QSlider* intensity_ = nullptr;
  QSlider* xtensity_ = nullptr;
  QSlider* speed_ = nullptr;
  SwatchWidget* firstSwatch_ = nullptr;
  SwatchWidget* fontSwatch_ = nullptr;
  SwatchWidget* backSwatch_ = nullptr;
  QAbstractButton* defaultButton_ = nullptr;
};

}  // namespace veltra
