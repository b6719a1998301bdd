// Acting on a modal Qt dialog from inside its own event loop.
#ifndef LUMENFOLD_TESTS_GUI_WHEN_SHOWN_H_
#define LUMENFOLD_TESTS_GUI_WHEN_SHOWN_H_

#include <QApplication>
#include <QDialog>
#include <QTest>
#include <QTimer>
#include <functional>

namespace lumenfold::testing {

// Runs `act` on the modal dialog of type T once it shows. Whatever `act`
// does, a failed check included, the dialog does not stay open.
template <class T>
void WhenShown(std::function<void(T*)> act) {
  QTimer::singleShot(0, [act] {
    auto* dialog = qobject_cast<T*>(QApplication::activeModalWidget());
    QVERIFY(dialog);
    act(dialog);
    if (dialog->isVisible()) dialog->reject();
  });
}

// Closes a message box that shows before the event loop next runs idle, so
// that a box a dialog raises unexpectedly fails the test instead of
// waiting for a click that never comes.
inline void DismissUnexpectedBox() {
  QTimer::singleShot(0, [] {
    if (auto* box = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        box && box->inherits("QMessageBox")) {
      box->reject();
    }
  });
}

}  // namespace lumenfold::testing

#endif  // LUMENFOLD_TESTS_GUI_WHEN_SHOWN_H_
