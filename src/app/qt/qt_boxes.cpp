#include "app/qt/qt_boxes.h"

#include <QApplication>
#include <QMessageBox>
#include <clocale>

#include "host/window_services.h"

namespace veltra {

QtBoxes::~QtBoxes() = default;

void QtBoxes::startQt() {
  if (app_) return;
  // The boxes go where the saver's windows are.
  qputenv("QT_QPA_PLATFORM", "xcb");
  app_ = std::make_unique<QApplication>(argc_, argv_);
  qunsetenv("QT_QPA_PLATFORM");
  // QApplication takes the locale from the environment; numbers are read and written in C.
  std::setlocale(LC_NUMERIC, "C");
  QApplication::setApplicationName(kApplicationTitle);
}

void QtBoxes::information(const std::string& text) {
  startQt();
  QMessageBox box(QMessageBox::Information, "Information", QString::fromLocal8Bit(text.c_str()), QMessageBox::Ok);
  box.exec();
}

void QtBoxes::error(const std::string& text) {
  startQt();
  QMessageBox box(QMessageBox::Critical, kApplicationTitle, QString::fromLocal8Bit(text.c_str()), QMessageBox::Ok);
  box.exec();
}

}  // namespace veltra
