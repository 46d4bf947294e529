#include "host/qt/message_hook.h"

#include <QEvent>

#include "app/form.h"

namespace veltra {

bool MessageHook::eventFilter(QObject*, QEvent*) {
  // Translated into the form's messages by the input watch.
  return false;
}

}  // namespace veltra
