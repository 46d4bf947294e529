// The modal boxes the saver's own host asks the Qt module for: the application object is
// made at the first box, so only a run that shows one ever starts Qt.
#include <QApplication>
#include <QMessageBox>
#include <QSocketNotifier>
#include <clocale>
#include <memory>

#include "app/xcb/qt_module.h"
#include "host/window_services.h"

extern "C" __attribute__((visibility("default"))) void veltraQtBox(int kind, const char* text, int endFd) {
  static int argc = 1;
  static char name[] = "veltra-tarnith";
  static char* argv[] = {name, nullptr};
  // Never destroyed: at exit Qt's own globals may be gone before it.
  static QApplication* app = nullptr;
  if (!app) {
    // The boxes go where the saver's windows are.
    qputenv("QT_QPA_PLATFORM", "xcb");
    app = new QApplication(argc, argv);
    qunsetenv("QT_QPA_PLATFORM");
    // QApplication takes the locale from the environment; numbers are read and written in C.
    std::setlocale(LC_NUMERIC, "C");
    QApplication::setApplicationName(veltra::kApplicationTitle);
  }
  const bool information = kind == veltra::QtModule::kInformationBox;
  QMessageBox box(information ? QMessageBox::Information : QMessageBox::Critical,
                  information ? "Information" : veltra::kApplicationTitle, QString::fromLocal8Bit(text),
                  QMessageBox::Ok);
  // The program is asked to end (a termination signal waits there): the box goes unanswered.
  std::unique_ptr<QSocketNotifier> end;
  if (endFd >= 0) {
    end = std::make_unique<QSocketNotifier>(endFd, QSocketNotifier::Read);
    QObject::connect(end.get(), &QSocketNotifier::activated, &box, [&box, &end] {
      end->setEnabled(false);
      box.done(QMessageBox::Ok);
    });
  }
  box.exec();
}
